// The colour dialog's palettes, hints, selection and custom slots, driven as a user drives them.
#include "color/ColorDialogFixture.h"

#include "iwcolor/Iwcolor.h"

namespace {

uint32_t PixelOf(const TControl* Control, int X, int Y)
{
    const TBitmap* raster = Control->Raster();
    return raster->Pixels()[size_t(Y) * raster->Width() + X];
}

// Inside a cell: a pixel off both diagonals and off the outline, and one on each diagonal.
uint32_t CellFill(const TDrawGrid* Grid, int Col, int Row)
{
    TRect r = Grid->CellRect(Col, Row);
    return PixelOf(Grid, r.Left + 12, r.Top + 4);
}

bool CellCrossed(const TDrawGrid* Grid, int Col, int Row)
{
    TRect r = Grid->CellRect(Col, Row);
    return PixelOf(Grid, r.Left + 5, r.Top + 5) == 0 && PixelOf(Grid, r.Right - 5, r.Top + 5) == 0 &&
           PixelOf(Grid, r.Left + 12, r.Top + 12) == 0;
}

TPoint CellCentre(const TDrawGrid* Grid, int Col, int Row)
{
    TRect r = Grid->CellRect(Col, Row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

void HoverCell(THeadlessUser& User, TDrawGrid* Grid, int Col, int Row)
{
    TPoint p = CellCentre(Grid, Col, Row);
    User.MouseMove(Grid, p.X, p.Y);
}

class ColorDialogPalettes : public ColorDialogTest {
protected:
    // The picker's whole state, to show that something left it alone.
    struct TPicker {
        int32_t Hue, Sat, Bright, Red, Green, Blue;
        TColor Picked;
        int32_t MarkerX, MarkerY;
        friend bool operator==(const TPicker&, const TPicker&) = default;
    };
    TPicker Picker() const
    {
        return {Form->Hue(),  Form->Sat(),         Form->Bright(),  Form->Red(),    Form->Green(),
                Form->Blue(), Form->PickedColor(), Form->MarkerX(), Form->MarkerY()};
    }
};

// Web cells: index = row × 12 + column, colours up to index 142, a cross on the last cell.
TEST_F(ColorDialogPalettes, WebColorsGrid)
{
    struct {
        int Col, Row;
        int Entry;  // −1: no colour
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 12}, {5, 7, 89}, {10, 11, 142}, {11, 11, -1}};
    Form->WebColorsGrid->SetColor(clAqua);  // what the grid paints under each cell
    Show([&](THeadlessUser& u) {
        u.SelectPage(Form->PageControl1, 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "column " << c.Col << ", row " << c.Row);
            TDrawGrid* grid = Form->WebColorsGrid;
            // Some hint and some selection first, so that a cell without a colour shows it
            // clears the one and keeps the other.
            HoverCell(u, grid, 3, 3);
            u.ClickCell(grid, 3, 3);
            const String before = Form->SelectedIdentifier();
            HoverCell(u, grid, c.Col, c.Row);
            u.ClickCell(grid, c.Col, c.Row);
            EXPECT_EQ(grid->Col(), c.Col);
            EXPECT_EQ(grid->Row(), c.Row);
            if (c.Entry >= 0) {
                const TIWColorEntry& entry = IWColors[c.Entry];
                EXPECT_EQ(CellFill(grid, c.Col, c.Row), uint32_t(entry.Value));
                EXPECT_EQ(Form->StatusBar1->SimpleText(), entry.Name);
                EXPECT_EQ(Form->SelectedIdentifier(), entry.Name);
                EXPECT_EQ(Form->SelectedColor(), entry.Value);
                EXPECT_EQ(Form->LabelIdent->Caption(), String(u"Identifier: ") + entry.Name);
            } else {
                EXPECT_TRUE(CellCrossed(grid, c.Col, c.Row));
                EXPECT_EQ(CellFill(grid, c.Col, c.Row), uint32_t(clAqua));  // nothing filled
                EXPECT_EQ(Form->StatusBar1->SimpleText(), u"");
                EXPECT_EQ(Form->SelectedIdentifier(), before);
            }
        }
    });
    EXPECT_TRUE(Messages.empty());
}

// The arrow keys move the current cell through the same select handlers as the mouse: a
// web cell without a colour keeps the selection, and Add writes the slot moved to.
TEST_F(ColorDialogPalettes, ArrowKeysSelectLikeTheMouse)
{
    Show([&](THeadlessUser& u) {
        u.SelectPage(Form->PageControl1, 0);
        TDrawGrid* web = Form->WebColorsGrid;
        u.ClickCell(web, 10, 11);
        u.PressKey(VK_RIGHT);
        EXPECT_EQ(web->Col(), 11);
        EXPECT_EQ(Form->SelectedIdentifier(), IWColors[142].Name);
        u.PressKey(VK_UP);
        EXPECT_EQ(web->Row(), 10);
        EXPECT_EQ(Form->SelectedIdentifier(), IWColors[131].Name);
        EXPECT_EQ(Form->LabelIdent->Caption(), String(u"Identifier: ") + IWColors[131].Name);

        u.SelectPage(Form->PageControl1, 2);
        TDrawGrid* custom = Form->GridCustomColors;
        u.ClickCell(custom, 0, 0);
        u.PressKey(VK_RIGHT);
        u.PressKey(VK_DOWN);
        EXPECT_EQ(custom->Col(), 1);
        EXPECT_EQ(custom->Row(), 1);
        u.Press(Form->ButtonAdd);
        EXPECT_EQ(Slots.Strings(15), u"$00BFBFBF");
        EXPECT_EQ(Form->SelectedIdentifier(), IWColors[131].Name);  // empty slots select nothing
    });
    EXPECT_TRUE(Messages.empty());
}

// System cells: the platform's identifiers in its order; cells past the list are crossed.
TEST_F(ColorDialogPalettes, SysColorsGrid)
{
    const int count = Form->SysColors()->Count();
    ASSERT_LT(count, 54) << "cells past the list need a shorter list";
    Form->SysColorsGrid->SetColor(clAqua);
    Show([&](THeadlessUser& u) {
        u.SelectPage(Form->PageControl1, 1);
        TDrawGrid* grid = Form->SysColorsGrid;
        for (int index = 0; index < 54; ++index) {
            int col = index % 9, row = index / 9;
            SCOPED_TRACE(testing::Message() << "cell " << index);
            HoverCell(u, grid, 0, 0);
            u.ClickCell(grid, 0, 0);
            HoverCell(u, grid, col, row);
            u.ClickCell(grid, col, row);
            if (index < count) {
                const String& ident = Form->SysColors()->Strings(index);
                TColor color = 0;
                ASSERT_TRUE(IdentToColor(ident, color));
                EXPECT_EQ(CellFill(grid, col, row), uint32_t(ColorToRGB(color)));
                EXPECT_EQ(Form->StatusBar1->SimpleText(), ident);
                EXPECT_EQ(Form->SelectedIdentifier(), ident);
                EXPECT_EQ(Form->SelectedColor(), color);
            } else {
                EXPECT_TRUE(CellCrossed(grid, col, row));
                EXPECT_EQ(CellFill(grid, col, row), uint32_t(clAqua));
                EXPECT_EQ(Form->StatusBar1->SimpleText(), u"");
                EXPECT_EQ(Form->SelectedIdentifier(), Form->SysColors()->Strings(0));
            }
            EXPECT_EQ(grid->Col(), col);
            EXPECT_EQ(grid->Row(), row);
            EXPECT_EQ(Form->PageControl1->ActivePageIndex(), 1);  // an identifier loads no picker
        }
    });
}

// The hint follows the pointer over the two hinted grids, is cleared over the form's own
// surface and over no cell, and stays over everything else.
TEST_F(ColorDialogPalettes, HintsInTheStatusBar)
{
    Show([&](THeadlessUser& u) {
        u.SelectPage(Form->PageControl1, 0);
        HoverCell(u, Form->WebColorsGrid, 0, 0);
        EXPECT_EQ(Form->StatusBar1->SimpleText(), IWColors[0].Name);
        u.MouseMove(Form->PageControl1, 360, 5);
        u.MouseMove(Form->LabelIdent, 2, 2);
        EXPECT_EQ(Form->StatusBar1->SimpleText(), IWColors[0].Name);
        u.MouseMove(Form->WebColorsGrid, 302, 100);  // beyond the last column: no cell
        EXPECT_EQ(Form->StatusBar1->SimpleText(), u"");

        HoverCell(u, Form->WebColorsGrid, 1, 0);
        u.MouseMove(Form, 4, 350);
        EXPECT_EQ(Form->StatusBar1->SimpleText(), u"");

        u.SelectPage(Form->PageControl1, 1);
        HoverCell(u, Form->SysColorsGrid, 0, 0);
        EXPECT_EQ(Form->StatusBar1->SimpleText(), Form->SysColors()->Strings(0));
        u.MouseMove(Form->SysColorsGrid, 100, 151);  // below the last row
        EXPECT_EQ(Form->StatusBar1->SimpleText(), u"");
    });
}

TEST_F(ColorDialogPalettes, EmptySlotIsWhiteWithACrossAndBecomesCurrent)
{
    Form->GridCustomColors->SetColor(clAqua);
    Show([&](THeadlessUser& u) {
        TDrawGrid* grid = Form->GridCustomColors;
        for (int col : {0, 13}) {
            EXPECT_TRUE(CellCrossed(grid, col, 1));
            EXPECT_EQ(CellFill(grid, col, 1), 0xFFFFFFu);  // filled white first
        }
        u.ClickCell(grid, 3, 1);
        EXPECT_EQ(grid->Col(), 3);
        EXPECT_EQ(grid->Row(), 1);
        EXPECT_EQ(Form->SelectedIdentifier(), u"");
        EXPECT_EQ(TextOf(Form->LabelIdent), "Identifier:");

        u.Press(Form->ButtonAdd);  // fills the slot just made current
        EXPECT_EQ(Slots.Strings(17), u"$00BFBFBF");
        EXPECT_EQ(CellFill(grid, 3, 1), uint32_t(RGB(191, 191, 191)));
        EXPECT_FALSE(CellCrossed(grid, 3, 1));
        EXPECT_EQ(Form->SelectedIdentifier(), u"");  // Add selects nothing
    });
}

TEST_F(ColorDialogPalettes, AddWritesTheCurrentSlotAndReplacesIt)
{
    Show([&](THeadlessUser& u) {
        auto typeRGB = [&](const char16_t* r, const char16_t* g, const char16_t* b) {
            for (auto [edit, text] : {std::pair{Form->editRed, r}, {Form->editGreen, g}, {Form->editBlue, b}}) {
                u.Clear(edit);
                u.Type(edit, text);
            }
        };
        typeRGB(u"255", u"0", u"0");
        u.Press(Form->ButtonAdd);  // no cell chosen yet: slot 0
        EXPECT_EQ(Slots.Strings(0), u"$000000FF");
        EXPECT_EQ(CellFill(Form->GridCustomColors, 0, 0), uint32_t(RGB(255, 0, 0)));

        typeRGB(u"0", u"0", u"255");
        u.Press(Form->ButtonAdd);
        EXPECT_EQ(Slots.Strings(0), u"$00FF0000");
        EXPECT_EQ(CellFill(Form->GridCustomColors, 0, 0), uint32_t(RGB(0, 0, 255)));
        for (int i = 1; i < Slots.Count(); ++i) EXPECT_EQ(Slots.Strings(i), u"") << i;
    });
}

TEST_F(ColorDialogPalettes, SelectingASlotLoadsThePicker)
{
    const String slot = u'$' + IntToHex(RGB(32, 64, 128), 8);
    ASSERT_EQ(slot, u"$00804020");
    Slots.Put(20, slot);
    long double hue, sat, bright;
    TIWQEVPLANColorForm::RGBToHSB(32, 64, 128, hue, sat, bright);
    Show([&](THeadlessUser& u) {
        u.ClickCell(Form->GridCustomColors, 6, 1);
        EXPECT_EQ(Form->SelectedIdentifier(), slot);
        EXPECT_EQ(Form->LabelIdent->Caption(), u"Identifier: " + slot);
        EXPECT_EQ(Form->SelectedColor(), RGB(32, 64, 128));
        EXPECT_EQ(Form->PageControl1->ActivePageIndex(), 2);
        EXPECT_EQ(Form->Red(), 32);
        EXPECT_EQ(Form->Green(), 64);
        EXPECT_EQ(Form->Blue(), 128);
        EXPECT_EQ(Form->PickedColor(), RGB(32, 64, 128));
        EXPECT_EQ(Form->Hue(), Round(200 * hue));
        EXPECT_EQ(Form->Sat(), Round(200 * sat));
        EXPECT_EQ(Form->Bright(), Round(200 * bright));
        ExpectPickerInStep();
        // A selection does not move the marker.
        EXPECT_EQ(Form->MarkerX(), 1);
        EXPECT_EQ(Form->MarkerY(), 200);
        EXPECT_EQ(PixelOf(Form->PaintBoxSelection, 0, 0), uint32_t(RGB(32, 64, 128)));
        EXPECT_EQ(PixelOf(Form->PaintBoxSelection, 23, 23), uint32_t(RGB(32, 64, 128)));
        EXPECT_EQ(PixelOf(Form->PaintBoxPickedColor, 23, 23), uint32_t(RGB(32, 64, 128)));
    });
}

TEST_F(ColorDialogPalettes, WebColourChangesOnlyLabelAndSwatch)
{
    Show([&](THeadlessUser& u) {
        u.Click(Form->PaintBoxColor, 51, 100);
        const TPicker before = Picker();
        u.SelectPage(Form->PageControl1, 0);
        u.ClickCell(Form->WebColorsGrid, 4, 2);
        EXPECT_EQ(Form->SelectedIdentifier(), IWColors[28].Name);
        EXPECT_EQ(PixelOf(Form->PaintBoxSelection, 10, 10), uint32_t(IWColors[28].Value));
        EXPECT_TRUE(Picker() == before);
        EXPECT_EQ(Form->PageControl1->ActivePageIndex(), 0);
    });
}

// The selection swatch: nothing before the first selection, then the colour on all but
// the box's last column and row.
TEST_F(ColorDialogPalettes, SelectionSwatch)
{
    Show([&](THeadlessUser& u) {
        const uint32_t background = PixelOf(Form->PaintBoxSelection, 0, 0);
        EXPECT_EQ(background, uint32_t(ColorToRGB(Form->Color())));  // see-through: nothing drawn
        u.SelectPage(Form->PageControl1, 0);
        u.ClickCell(Form->WebColorsGrid, 0, 0);
        const uint32_t colour = uint32_t(ColorToRGB(IWColors[0].Value));
        ASSERT_NE(colour, background);
        for (int i = 0; i < 24; ++i) {
            EXPECT_EQ(PixelOf(Form->PaintBoxSelection, i, 23), colour);
            EXPECT_EQ(PixelOf(Form->PaintBoxSelection, 23, i), colour);
            EXPECT_EQ(PixelOf(Form->PaintBoxSelection, 24, i), background);
            EXPECT_EQ(PixelOf(Form->PaintBoxSelection, i, 24), background);
        }
    });
}

// Number texts: the Custom Colors page comes to the front and the picker takes red, green
// and blue; the top byte goes to the swatch only.
TEST_F(ColorDialogPalettes, NumberTextsLoadThePicker)
{
    struct {
        const char16_t* Text;
        TColor Selected;
        int Red, Green, Blue;
    } cases[] = {
        {u"255", 0x000000FF, 255, 0, 0},
        {u"$000000FF", 0x000000FF, 255, 0, 0},
        {u"-16777201", TColor(0xFF00000F), 15, 0, 0},  // top byte $FF: a system colour number
        {u"$00804020", RGB(32, 64, 128), 32, 64, 128},
    };
    for (const auto& c : cases) {
        Recreate();
        SCOPED_TRACE(Utf8(c.Text));
        Show([&](THeadlessUser& u) {
            u.SelectPage(Form->PageControl1, 0);
            Form->SetSelectedIdentifier(c.Text);
            Application()->ProcessMessages();
            EXPECT_EQ(Form->SelectedColor(), c.Selected);
            EXPECT_EQ(Form->PageControl1->ActivePageIndex(), 2);
            EXPECT_EQ(Form->Red(), c.Red);
            EXPECT_EQ(Form->Green(), c.Green);
            EXPECT_EQ(Form->Blue(), c.Blue);
            EXPECT_EQ(Form->PickedColor(), RGB(c.Red, c.Green, c.Blue));
            EXPECT_EQ(PixelOf(Form->PaintBoxSelection, 5, 5), uint32_t(ColorToRGB(c.Selected)));
            ExpectPickerInStep();
        });
    }
}

// A text that is neither an identifier nor a number: the identifier and its label show it,
// nothing else changes, and the conversion error reaches the caller.
TEST_F(ColorDialogPalettes, UnreadableTextFailsAfterTheLabel)
{
    Show([&](THeadlessUser& u) {
        u.SelectPage(Form->PageControl1, 0);
        u.ClickCell(Form->WebColorsGrid, 2, 0);
        const TPicker before = Picker();
        const uint32_t swatch = PixelOf(Form->PaintBoxSelection, 5, 5);
        try {
            Form->SetSelectedIdentifier(u"no colour");
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), u"'no colour' is not a valid integer value");
        }
        Application()->ProcessMessages();
        EXPECT_EQ(Form->SelectedIdentifier(), u"no colour");
        EXPECT_EQ(TextOf(Form->LabelIdent), "Identifier: no colour");
        EXPECT_EQ(Form->SelectedColor(), IWColors[2].Value);
        EXPECT_EQ(Form->PageControl1->ActivePageIndex(), 0);
        EXPECT_TRUE(Picker() == before);
        EXPECT_EQ(PixelOf(Form->PaintBoxSelection, 5, 5), swatch);
    });
}

}  // namespace
