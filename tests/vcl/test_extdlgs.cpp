#include "vcl/ExtDlgs.h"

#include <gtest/gtest.h>

TEST(OpenPictureDialogTest, ExecuteGoesThroughTheInstalledHandler)
{
    TOpenPictureDialog dialog;
    dialog.SetFilter(u"Bitmaps (*.bmp)|*.bmp|");
    EXPECT_FALSE(dialog.Execute());  // headless: cancelled
    EXPECT_TRUE(dialog.FileName().empty());

    String seenFilter;
    TOpenDialogHandler previous = SetOpenDialogHandler([&](TOpenDialog& d) {
        seenFilter = d.Filter();
        EXPECT_NE(Is<TOpenPictureDialog>(&d), nullptr);
        d.SetFileName(u"/tmp/room.bmp");
        return true;
    });
    EXPECT_FALSE(previous);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), u"/tmp/room.bmp");
    EXPECT_EQ(seenFilter, u"Bitmaps (*.bmp)|*.bmp|");

    SetOpenDialogHandler([](TOpenDialog&) { return false; });
    TOpenPictureDialog other;
    EXPECT_FALSE(other.Execute());
    EXPECT_TRUE(other.FileName().empty());

    EXPECT_TRUE(SetOpenDialogHandler(nullptr));
    EXPECT_FALSE(dialog.Execute());
}
