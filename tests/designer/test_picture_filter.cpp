// The open-picture dialog's filter in Qt's form: what the file dialog offers and matches.
#include "designer/PictureFileDialog.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
    const char16_t* Filter;
    QStringList Expected;
};

TEST(PictureFilter, TranslatesPairsToQtFilters)
{
    const FilterCase cases[] = {
        // The picture editor's own filter, all five pairs.
        {u"All (*.jpg;*.jpeg;*.gif;*.bmp)|*.jpg;*.jpeg;*.gif;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
         u"JPEG Image File (*.jpeg)|*.jpeg|GIF files (*.gif)|*.gif|Bitmap files (*.bmp)|*.bmp|",
         {"All (*.jpg *.jpeg *.gif *.bmp)", "JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)",
          "GIF files (*.gif)", "Bitmap files (*.bmp)"}},
        // No closing bar, and a description without its own pattern list.
        {u"Pictures|*.png;*.bmp", {"Pictures (*.png *.bmp)"}},
        // A description whose parentheses disagree with the patterns: the patterns win.
        {u"Images (*.x)|*.png", {"Images (*.png)"}},
        // Blanks around patterns and empty patterns between semicolons are dropped.
        {u"A| *.a ;;*.b |", {"A (*.a *.b)"}},
        // No description: the patterns name the entry.
        {u"|*.gif|", {"*.gif (*.gif)"}},
        // A description without a pattern ends the list.
        {u"A|*.a|B||C|*.c|", {"A (*.a)"}},
        {u"", {}},
        {u"Lonely", {}},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(ToQtNameFilters(c.Filter), c.Expected) << QString::fromUtf16(c.Filter).toStdString();
}

}  // namespace
