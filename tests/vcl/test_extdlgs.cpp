#include "vcl/ExtDlgs.h"
#include "vcl/HeadlessDriver.h"

#include <gtest/gtest.h>

TEST(OpenPictureDialogTest, ExecuteGoesThroughTheInstalledFrontEnd)
{
    TOpenPictureDialog dialog;
    dialog.SetFilter(u"Bitmaps (*.bmp)|*.bmp|");
    EXPECT_FALSE(dialog.Execute());  // headless: cancelled
    EXPECT_TRUE(dialog.FileName().empty());

    String seenFilter;
    {
        THeadlessDriver frontEnd;
        EXPECT_FALSE(dialog.Execute());  // no answer given: cancelled
        frontEnd.AnswerOpenDialogs([&](TOpenDialog& d) {
            seenFilter = d.Filter();
            EXPECT_NE(Is<TOpenPictureDialog>(&d), nullptr);
            d.SetFileName(u"/tmp/room.bmp");
            return true;
        });
        EXPECT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName(), u"/tmp/room.bmp");
        EXPECT_EQ(seenFilter, u"Bitmaps (*.bmp)|*.bmp|");

        TOpenPictureDialog other;
        {
            THeadlessDriver inner;  // a nested scope: its answer (none) holds while it lives
            EXPECT_FALSE(other.Execute());
            EXPECT_TRUE(other.FileName().empty());
        }
        EXPECT_TRUE(other.Execute());  // the outer one is back
    }
    dialog.SetFileName(u"");
    EXPECT_FALSE(dialog.Execute());  // and after it the default
    EXPECT_TRUE(dialog.FileName().empty());
}
