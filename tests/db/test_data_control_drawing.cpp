#include "db/DBCtrls.h"
#include "vcl/ControlDrawing.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// The control drawn on a canvas of its size.
std::unique_ptr<TBitmap> Draw(TControl& control)
{
    auto bitmap = std::make_unique<TBitmap>(control.Width(), control.Height());
    DrawControl(control, *bitmap->Canvas());
    return bitmap;
}

template <class T>
T* Make(TForm& form, int width, int height)
{
    auto* control = new T(&form);
    control->SetParent(&form);
    control->SetBounds(0, 0, width, height);
    return control;
}

void SetOrd(TObject& object, const char16_t* name, int64_t value)
{
    SetOrdProp(&object, GetPropInfo(object.ClassType(), name), value);
}

// A grid's column, as a form file gives it.
void AddColumn(TDBGrid& grid, const String& fieldName, const String& title, int width, bool visible = true)
{
    TCollectionItem* column = grid.Columns()->Add();
    SetStrProp(column, GetPropInfo(column->ClassType(), u"FieldName"), fieldName);
    TObject* caption = GetObjectProp(column, GetPropInfo(column->ClassType(), u"Title"));
    SetStrProp(caption, GetPropInfo(caption->ClassType(), u"Caption"), title);
    SetOrd(*column, u"Width", width);
    SetOrd(*column, u"Visible", visible);
}

}  // namespace

// Each data-aware control looks like the control it is built on, as the designer shows it
// before it has data.
TEST(DataControlDrawing, DataControlsAreDrawnAsTheControlsTheyAreBuiltOn)
{
    RegisterDataControls();
    TForm form;
    struct TCase {
        std::function<TControl*()> Data, Plain;
    };
    const TCase cases[] = {
        {[&] { return Make<TDBEdit>(form, 100, 21); }, [&] { return Make<TEdit>(form, 100, 21); }},
        {[&] { return Make<TDBMemo>(form, 100, 60); }, [&] { return Make<TMemo>(form, 100, 60); }},
        {[&] { return Make<TDBCheckBox>(form, 100, 17); }, [&] { return Make<TCheckBox>(form, 100, 17); }},
        {[&] { return Make<TDBComboBox>(form, 100, 21); }, [&] { return Make<TComboBox>(form, 100, 21); }},
        {[&] { return Make<TDBLookupComboBox>(form, 100, 21); }, [&] { return Make<TComboBox>(form, 100, 21); }},
        {[&] { return Make<TDBListBox>(form, 100, 60); }, [&] { return Make<TListBox>(form, 100, 60); }},
        {[&] { return Make<TDBRadioGroup>(form, 100, 60); }, [&] { return Make<TRadioGroup>(form, 100, 60); }},
        {[&] { return Make<TDBGroupBox>(form, 100, 60); }, [&] { return Make<TGroupBox>(form, 100, 60); }},
        {[&] { return Make<TDBDateEdit>(form, 100, 21); }, [&] { return Make<TDateEdit>(form, 100, 21); }},
        {[&] { return Make<TDBCtrlGrid>(form, 100, 60); }, [&] { return Make<TPanel>(form, 100, 60); }},
    };
    for (const TCase& c : cases) {
        TControl* data = c.Data();
        SCOPED_TRACE(StringToUtf8(data->ClassName()));
        EXPECT_TRUE(DrawsAsItself(*data));
        EXPECT_EQ(Draw(*data)->Pixels(), Draw(*c.Plain())->Pixels());
    }
}

// A grid without rows shows a row of its visible columns' titles (Title.Caption, else the
// field's name) as wide as each column, after the indicator's cell, above one empty row.
TEST(DataControlDrawing, AGridShowsItsColumnsTitles)
{
    RegisterDataControls();
    TForm form;
    auto* grid = Make<TDBGrid>(form, 300, 100);
    EXPECT_TRUE(DrawsAsItself(*grid));
    AddColumn(*grid, u"Name", u"Who", 40);
    AddColumn(*grid, u"Hidden", u"", 90, false);
    AddColumn(*grid, u"City", u"", 60);
    std::unique_ptr<TBitmap> drawn = Draw(*grid);
    const TColor face = ColorToRGB(clBtnFace), frame = ColorToRGB(clWindowFrame), window = ColorToRGB(clWindow);
    // Inside the two-pixel border: the indicator's 11 pixels and a line, then each column and its line.
    EXPECT_EQ(drawn->Canvas()->Pixels(13, 4), frame);
    EXPECT_EQ(drawn->Canvas()->Pixels(14 + 40, 4), frame) << "the first column's width";
    EXPECT_EQ(drawn->Canvas()->Pixels(14 + 40 + 1 + 60, 4), frame) << "the hidden column left out";
    EXPECT_EQ(drawn->Canvas()->Pixels(8, 4), face) << "the indicator's cell";
    EXPECT_EQ(drawn->Canvas()->Pixels(200, 4), window) << "nothing right of the last column";
    EXPECT_EQ(drawn->Canvas()->Pixels(20, 80), window) << "below the rows";

    // The titles: what shows of each column's title cell changes with its caption.
    auto titles = [&](TDBGrid& g) {
        std::unique_ptr<TBitmap> b = Draw(g);
        std::vector<uint32_t> row;
        for (int y = 3; y < 15; ++y)
            for (int x = 15; x < 115; ++x) row.push_back(uint32_t(b->Canvas()->Pixels(x, y)));
        return row;
    };
    auto* untitled = Make<TDBGrid>(form, 300, 100);
    AddColumn(*untitled, u"", u"", 40);
    AddColumn(*untitled, u"", u"", 60);
    auto* fieldNamed = Make<TDBGrid>(form, 300, 100);
    AddColumn(*fieldNamed, u"Name", u"", 40);
    AddColumn(*fieldNamed, u"City", u"", 60);
    EXPECT_NE(titles(*grid), titles(*untitled));
    EXPECT_NE(titles(*fieldNamed), titles(*untitled)) << "the field's name without a caption";
    EXPECT_NE(titles(*grid), titles(*fieldNamed)) << "the caption before the field's name";

    // Without dgTitles the empty row is at the top; without dgIndicator it has no indicator.
    SetOrd(*grid, u"Options", GetOrdProp(grid, GetPropInfo(grid->ClassType(), u"Options")) & ~(int64_t(1) << int(TDBGridOption::dgTitles)));
    EXPECT_EQ(Draw(*grid)->Canvas()->Pixels(30, 4), window);
    EXPECT_EQ(Draw(*grid)->Canvas()->Pixels(8, 4), face);
    SetOrd(*grid, u"Options", 0);
    EXPECT_EQ(Draw(*grid)->Canvas()->Pixels(8, 4), window);
}

// A navigator shows its VisibleButtons side by side, each with a sign of its own.
TEST(DataControlDrawing, ANavigatorShowsItsVisibleButtonsEachWithItsSign)
{
    RegisterDataControls();
    TForm form;
    auto* navigator = Make<TDBNavigator>(form, 240, 25);
    EXPECT_TRUE(DrawsAsItself(*navigator));
    std::set<std::vector<uint32_t>> signs;
    for (int b = 0; b <= int(TNavigateBtn::nbCancelUpdates); ++b) {
        SetOrd(*navigator, u"VisibleButtons", int64_t(1) << b);
        signs.insert(Draw(*navigator)->Pixels());
    }
    EXPECT_EQ(signs.size(), size_t(TNavigateBtn::nbCancelUpdates) + 1) << "no two buttons alike";

    // Two buttons split the width: each has its raised edge, the second starting half way.
    SetOrd(*navigator, u"VisibleButtons", (1 << int(TNavigateBtn::nbFirst)) | (1 << int(TNavigateBtn::nbLast)));
    std::unique_ptr<TBitmap> drawn = Draw(*navigator);
    EXPECT_EQ(drawn->Canvas()->Pixels(120, 12), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(drawn->Canvas()->Pixels(119, 12), ColorToRGB(cl3DDkShadow));
    EXPECT_NE(drawn->Canvas()->Pixels(60, 12), ColorToRGB(clBtnFace)) << "the first button's sign";
    EXPECT_NE(drawn->Canvas()->Pixels(180, 12), ColorToRGB(clBtnFace)) << "the last button's sign";
}
