/*
 * Checks a draw grid's geometry, painting and selection. The fixture builds a fresh form with an
 * edit and a 12 × 12 grid for each test, and the tests call the mouse and key methods directly.
 * Painting happens when Application()->ProcessMessages() runs, so a painting test sets its
 * OnDrawCell handler first, pumps the messages, then looks at what the handler recorded and at the
 * canvas's pixels. With 24-pixel cells and one-pixel lines, cell n starts at 25 × n.
 */
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// A grid laid out as the colour dialog's web colour grid: 12 × 12 cells of 24 × 24 with
// one-pixel lines, no fixed cells, on a shown form whose focus starts on an edit.
class GridTest : public ::testing::Test {
protected:
    // The edit is parented before the grid, so it has the focus once the form is shown and the
    // grid starts unfocused. goDrawFocusSelected is left out of the options; the painting test
    // adds it later.
    void SetUp() override
    {
        (new TEdit(&Form))->SetParent(&Form);
        Grid = new TDrawGrid(&Form);
        Grid->SetParent(&Form);
        Grid->SetBounds(0, 1, 305, 305);
        Grid->SetColCount(12);
        Grid->SetRowCount(12);
        Grid->SetDefaultColWidth(24);
        Grid->SetFixedCols(0);
        Grid->SetFixedRows(0);
        Grid->SetOptions(GridOptionBit(goFixedVertLine) | GridOptionBit(goFixedHorzLine) | GridOptionBit(goVertLine) |
                         GridOptionBit(goHorzLine));
        Form.Show();
    }

    TForm Form;
    TDrawGrid* Grid = nullptr;
};

}  // namespace

TEST_F(GridTest, MouseToCellGivesMinusOneOffTheCells)
{
    // Twelve columns of 25 pixels end at 300, so 299 is still in cell 11, while 300 to 304 lie
    // inside the grid but on no cell. One coordinate off the cells makes both results -1, as for
    // 300, 10.
    struct TCase {
        int X, Y, Col, Row;
    };
    const TCase cases[] = {
        {0, 0, 0, 0},     {23, 23, 0, 0},   {24, 0, 0, 0},   // the line after a cell belongs to it
        {25, 25, 1, 1},   {299, 299, 11, 11}, {300, 10, -1, -1}, {10, 300, -1, -1},
        {304, 304, -1, -1}, {-1, 5, -1, -1}, {5, -1, -1, -1}, {305, 5, -1, -1},
    };
    for (const TCase& c : cases) {
        int col = 7, row = 7;
        Grid->MouseToCell(c.X, c.Y, col, row);
        EXPECT_EQ(col, c.Col) << c.X << ", " << c.Y;
        EXPECT_EQ(row, c.Row) << c.X << ", " << c.Y;
    }
    EXPECT_EQ(Grid->CellRect(1, 2), Rect(25, 50, 49, 74));
    EXPECT_EQ(Grid->CellRect(12, 0), TRect{});
    // Column 3 starts at 3 × 25 = 75, past the new width of 60, so its rectangle is empty although
    // the column exists.
    Grid->SetBounds(0, 0, 60, 60);
    EXPECT_EQ(Grid->CellRect(3, 0), TRect{}) << "a cell beyond the grid's size is not shown";
}

TEST_F(GridTest, BackgroundAndLinesComeBeforeDrawCellAndTheFocusFrameAfter)
{
    // What each draw-cell call finds under its cell, and what it leaves.
    std::vector<TColor> backgrounds;
    TColor lineBelow0 = -1;
    // Cells are drawn row by row, so a cell's entry is row × 12 + column: entry 1 is column 1, row
    // 0. The pixel is read before the handler paints, so it shows the grid's own background.
    Grid->OnDrawCell = [&](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState State) {
        backgrounds.push_back(Grid->Canvas()->Pixels(R.Left + 5, R.Top + 5));
        if (ACol == 0 && ARow == 0) lineBelow0 = Grid->Canvas()->Pixels(5, R.Bottom);
        EXPECT_EQ(State & gdSelected, ACol == Grid->Col() && ARow == Grid->Row() ? gdSelected : 0);
        if (ACol == 1 && ARow == 0) {
            Grid->Canvas()->Brush()->SetColor(clRed);
            Grid->Canvas()->FillRect(R);
        }
    };
    Grid->SetCol(1);
    Application()->ProcessMessages();
    ASSERT_EQ(backgrounds.size(), 144u);
    EXPECT_EQ(backgrounds[0], ColorToRGB(clWindow));
    EXPECT_EQ(backgrounds[1], ColorToRGB(clHighlight)) << "the current cell of an unfocused grid";
    EXPECT_EQ(lineBelow0, clSilver);
    TCanvas* canvas = Grid->Canvas();
    EXPECT_EQ(canvas->Pixels(24, 5), clSilver);
    EXPECT_EQ(canvas->Pixels(302, 5), ColorToRGB(clWindow)) << "beyond the last column";
    EXPECT_EQ(canvas->Pixels(25, 0), clRed) << "no focus frame while unfocused";

    Grid->SetFocus();
    backgrounds.clear();
    Application()->ProcessMessages();
    EXPECT_EQ(backgrounds[1], ColorToRGB(clWindow)) << "focused, and no goDrawFocusSelected";
    // The frame inverts every other pixel of the cell's outline, over what the handler drew.
    EXPECT_EQ(canvas->Pixels(26, 0), clRed ^ 0xFFFFFF);
    // Seen from the cell's corner at 25, 0, the pixels at 1, 0 and 0, 1 are inverted, while 2, 0
    // keeps the red.
    EXPECT_EQ(canvas->Pixels(27, 0), clRed);
    EXPECT_EQ(canvas->Pixels(25, 1), clRed ^ 0xFFFFFF);
    EXPECT_EQ(canvas->Pixels(30, 10), clRed) << "inside the frame";

    Grid->SetOptions(Grid->Options() | GridOptionBit(goDrawFocusSelected));
    backgrounds.clear();
    Application()->ProcessMessages();
    EXPECT_EQ(backgrounds[1], ColorToRGB(clHighlight));
}

TEST_F(GridTest, FixedCellsArePaintedFixedAndCannotBecomeCurrent)
{
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), 1);
    std::vector<TGridDrawState> states;
    Grid->OnDrawCell = [&](TObject*, int, int, const TRect&, TGridDrawState State) { states.push_back(State); };
    Application()->ProcessMessages();
    EXPECT_EQ(states[0], gdFixed);
    // Entry 13 is 1 × 12 + 1, the cell at 1, 1, where fixing the first column and row pushed the
    // selection. Exact equality shows that no other state bit is set.
    EXPECT_EQ(states[13], gdSelected);
    EXPECT_EQ(Grid->Canvas()->Pixels(5, 5), ColorToRGB(clBtnFace));
    EXPECT_EQ(Grid->Canvas()->Pixels(24, 5), clBlack) << "lines between fixed cells";
    EXPECT_THROW(Grid->SetCol(0), EInvalidGridOperation);
    EXPECT_THROW(Grid->SetRow(12), EInvalidGridOperation);
    Grid->MouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
    EXPECT_EQ(Grid->Col(), 1) << "a click on a fixed cell selects nothing";
    EXPECT_THROW(Grid->SetFixedCols(12), EInvalidGridOperation);
}

TEST_F(GridTest, SelectCellIsAskedBeforeEveryMove)
{
    std::vector<std::pair<int, int>> asked;
    bool allow = true;
    Grid->OnSelectCell = [&](TObject*, int ACol, int ARow, bool& CanSelect) {
        asked.push_back({ACol, ARow});
        CanSelect = allow;
    };
    Grid->MouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);  // the cell already current
    Grid->MouseUp(TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_TRUE(Grid->Focused()) << "a click focuses the grid";
    Grid->MouseDown(TMouseButton::mbLeft, ssLeft, 60, 30);
    Grid->MouseMove(ssLeft, 80, 30);  // a drag moves on
    Grid->MouseMove(ssLeft, 82, 30);  // within the same cell: nothing to ask
    Grid->MouseUp(TMouseButton::mbLeft, 0, 80, 30);
    Grid->MouseMove(0, 120, 30);      // no button held
    Grid->MouseDown(TMouseButton::mbRight, ssRight, 150, 150);
    // The click on the current cell is asked about too. Then 60 / 25 gives column 2, 30 / 25 gives
    // row 1, and the drag to 80 gives column 3.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(Grid->Selection(), (TGridRect{3, 1, 3, 1}));

    struct TCase {
        uint16_t Key;
        int Col, Row;
    };
    const TCase keys[] = {{VK_LEFT, 2, 1}, {VK_UP, 2, 0}, {VK_UP, 2, 0}, {VK_RIGHT, 3, 0}, {VK_DOWN, 3, 1},
                          {VK_END, 11, 1}, {VK_RIGHT, 11, 1}, {VK_HOME, 0, 1}};
    for (const TCase& c : keys) {
        uint16_t key = c.Key;
        Grid->KeyDown(key, 0);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(Grid->Col(), c.Col) << c.Key;
        EXPECT_EQ(Grid->Row(), c.Row) << c.Key;
    }
    asked.clear();
    // Home left the selection at column 0, row 1, so the first Up asks about 0, 0 and moves there;
    // the second meets the edge. The variable is set again because KeyDown zeroed it.
    uint16_t up = VK_UP;
    Grid->KeyDown(up, 0);  // at the top edge: no move, nothing asked
    Grid->KeyDown(up = VK_UP, 0);
    EXPECT_EQ(asked.size(), 1u);

    allow = false;
    Grid->SetCol(5);
    EXPECT_EQ(Grid->Col(), 0) << "refused";
    EXPECT_EQ(asked.back(), (std::pair{5, 0}));
}

TEST_F(GridTest, MouseMoveReachesItsHandlerWithTheGridsCoordinates)
{
    std::vector<std::pair<int, int>> cells;
    Grid->SetOnMouseMove([&](TObject* Sender, TShiftState, int X, int Y) {
        int c, r;
        As<TDrawGrid>(Sender)->MouseToCell(X, Y, c, r);
        cells.push_back({c, r});
    });
    // No button is held, yet the handler gets both moves, the second past the last cell.
    Grid->MouseMove(0, 290, 290);
    Grid->MouseMove(0, 303, 10);
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{11, 11}, {-1, -1}}));
}
