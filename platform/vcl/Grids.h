// Draw grids: cells that the owner paints.
#pragma once

#include "vcl/Controls.h"

QEV_EXCEPTION(EInvalidGridOperation, Exception)

// Bit n is the option of ordinal n: both platforms' options, the IDE's first.
QEV_PLAIN_ENUM(TGridOption, uint8_t, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
               goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
               goAlwaysShowEditor, goThumbTracking, goFixedColClick, goFixedRowClick, goFixedHotTrack, goAutoAddRows,
               goColSpanning, goRelaxedRowSelect, goDblClickAutoSize, goSmoothScroll, goFixedRowNumbering,
               goScrollKeepVisible, goHeaderHotTracking, goHeaderPushedLook, goSelectionActive, goFixedColSizing,
               goDontScrollPartCell, goCellHints, goTruncCellHints, goCellEllipsis, goAutoAddRowsSkipContentCheck,
               goRowHighlight)
using TGridOptions = uint64_t;
constexpr TGridOptions GridOptionBit(TGridOption option) { return TGridOptions(1) << option; }
PTypeInfo TypeInfoTGridOptions();

enum TGridDrawStateFlag : uint8_t { gdSelected = 1 << 0, gdFocused = 1 << 1, gdFixed = 1 << 2 };
using TGridDrawState = uint8_t;

struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

QEV_ENUM(TAutoAdvance, int, aaNone, aaDown, aaRight, aaLeft, aaRightDown, aaLeftDown, aaRightUp, aaLeftUp)
QEV_ENUM(TMouseWheelOption, int, mwCursor, mwGrid)
QEV_ENUM(TTitleStyle, int, tsLazarus, tsStandard, tsNative)
QEV_ENUM(TRangeSelectMode, int, rsmSingle, rsmMulti)
QEV_ENUM(TGridDrawingStyle, int, gdsClassic, gdsThemed, gdsGradient)
QEV_EVENT_NAME(THdrEvent)
QEV_EVENT_NAME(TOnPrepareCanvasEvent)
QEV_EVENT_NAME(TOnSelectEvent)
QEV_EVENT_NAME(TOnCompareCells)
QEV_EVENT_NAME(TGetEditEvent)
QEV_EVENT_NAME(TSetEditEvent)
QEV_EVENT_NAME(TMovedEvent)
QEV_ENUM(TColumnButtonStyle, int, cbsAuto, cbsEllipsis, cbsNone, cbsPickList, cbsCheckboxColumn, cbsButton,
         cbsButtonColumn)

// The title of a grid's column.
class TGridColumnTitle : public TPersistent {
    QEV_DECLARE_CLASS(TGridColumnTitle)
public:
    TGridColumnTitle() = default;
    const String& Caption() const { return FCaption; }
    void Assign(TPersistent* Source) override;

private:
    String FCaption;
    TFont FFont;
    TColor FColor = clBtnFace;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    int FImageIndex = -1;
    bool FMultiLine = false;
};

// A column of a grid, as the LCL's grids keep them (Columns = <item …>): its title, its
// width and how its cells show and edit; a column's width wins over the grid's ColWidths.
class TGridColumn : public TCollectionItem {
    QEV_DECLARE_CLASS(TGridColumn)
public:
    TGridColumn() = default;
    TGridColumnTitle* Title() { return &FTitle; }
    int Width() const { return FWidth; }
    bool Visible() const { return FVisible; }
    String DisplayName() const override
    {
        return FTitle.Caption().empty() ? TCollectionItem::DisplayName() : FTitle.Caption();
    }

private:
    TGridColumnTitle FTitle;
    TFont FFont;
    TStringList FPickList;
    TColor FColor = clWindow;
    int FWidth = 64, FDropDownRows = 7, FMinSize = 10, FMaxSize = 0, FSizePriority = 1, FTag = 0;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TColumnButtonStyle FButtonStyle = TColumnButtonStyle::cbsAuto;
    bool FVisible = true, FReadOnly = false, FExpanded = true;
};

QEV_EVENT(TDrawCellEvent, void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State))
QEV_EVENT(TSelectCellEvent, void(TObject* Sender, int ACol, int ARow, bool& CanSelect))

// A grid of cells that OnDrawCell paints. Columns are DefaultColWidth wide and rows
// DefaultRowHeight high, unless ColWidths and RowHeights give them one by one, each followed
// by a grid line GridLineWidth wide; the first
// FixedCols columns and FixedRows rows are fixed (FixedColor, never current). The grid
// does not scroll: cells beyond its size are not shown.
//
// Painting, cell by cell: the cell's background (the highlight for the current cell, except
// when the grid has the focus and goDrawFocusSelected is off), then OnDrawCell with the
// canvas brush set to that background, then, for the current cell of a focused grid, the
// focus frame (every other pixel of the cell's outline inverted). Grid lines (silver, gray
// on a silver grid, black between fixed cells) and the area beyond the cells come first.
//
// The current cell (Col, Row) moves by a left click, a drag with the left button held,
// the arrow keys or code; each move asks OnSelectCell first, even for the cell that is
// already current, and a refusal leaves the current cell where it was.
class TDrawGrid : public TWinControl {
    QEV_DECLARE_CLASS(TDrawGrid)
public:
    explicit TDrawGrid(TComponent* AOwner = nullptr);

    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    // At least 1; fewer columns than fixed ones lowers FixedCols.
    void SetColCount(int Value);
    void SetRowCount(int Value);
    int FixedCols() const { return FFixedCols; }
    int FixedRows() const { return FFixedRows; }
    // Raise EInvalidGridOperation unless 0 ≤ Value < ColCount (RowCount); the current cell
    // goes back to the first cell that is not fixed.
    void SetFixedCols(int Value);
    void SetFixedRows(int Value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    // The widths of the first columns and heights of the first rows, as form files give them.
    TIntegerList* ColWidths() { return &FColWidths; }
    TIntegerList* RowHeights() { return &FRowHeights; }
    int ColWidth(int ACol) const;
    int RowHeight(int ARow) const;
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    // Off: the grid paints no backgrounds nor focus frame, only lines and OnDrawCell.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value);

    int Col() const { return FCol; }
    int Row() const { return FRow; }
    // Move the current cell (OnSelectCell asks first); a fixed cell or one out of range
    // raises EInvalidGridOperation "Grid index out of range".
    void SetCol(int Value) { FocusCell(Value, FRow); }
    void SetRow(int Value) { FocusCell(FCol, Value); }
    // The current cell.
    TGridRect Selection() const { return {FCol, FRow, FCol, FRow}; }

    // The cell under a point of the grid; column and row −1 when the point is on no cell.
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    // The cell's rectangle without its grid lines; empty for a cell out of range or not shown.
    TRect CellRect(int ACol, int ARow) const;

    TCanvas* Canvas() const { return RasterCanvas(); }

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

    // The LCL's columns (none in the IDE's grids): items of TGridColumn, or of the class a
    // grid made with them gives.
    TCollection* Columns() { return &FColumns; }
    const TCollection* Columns() const { return &FColumns; }

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;

protected:
    TDrawGrid(TComponent* AOwner, TClass ColumnClass);
    void Paint() override;

private:
    void FocusCell(int ACol, int ARow);
    void ResetCurrent();
    int ColumnAt(int X) const;
    int RowAt(int Y) const;
    int FColCount = 5, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
    TIntegerList FColWidths, FRowHeights;
    int FDefaultColWidth = 64, FDefaultRowHeight = 24, FGridLineWidth = 1;
    TGridOptions FOptions = GridOptionBit(goFixedVertLine) | GridOptionBit(goFixedHorzLine) |
                            GridOptionBit(goVertLine) | GridOptionBit(goHorzLine) |
                            GridOptionBit(goRangeSelect);
    TColor FFixedColor = clBtnFace;
    bool FDefaultDrawing = true;
    int FCol = 1, FRow = 1;
    bool FSelecting = false;
    TCollection FColumns;
};

// A grid whose cells hold text; at design time it is drawn as a draw grid is.
class TStringGrid : public TDrawGrid {
    QEV_DECLARE_CLASS(TStringGrid)
public:
    using TDrawGrid::TDrawGrid;
};

QEV_ENUM(TKeyOption, int, keyEdit, keyAdd, keyDelete, keyUnique)
PTypeInfo TypeInfoTKeyOptions();
QEV_ENUM(TDisplayOption, int, doColumnTitles, doAutoColResize, doKeyColFixed)
PTypeInfo TypeInfoTDisplayOptions();

// A grid of names and their values, its Strings as name=value lines.
class TValueListEditor : public TStringGrid {
    QEV_DECLARE_CLASS(TValueListEditor)
public:
    explicit TValueListEditor(TComponent* AOwner = nullptr);

private:
    TStringList FStrings, FTitleCaptions;
};
