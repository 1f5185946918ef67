#include "vcl/Grids.h"

#include <algorithm>

QEV_ENUM_TYPEINFO(TGridOption)

PTypeInfo TypeInfoTGridOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TGridOptions", TypeInfo<TGridOption>());
    return &info;
}

QEV_ENUM_TYPEINFO(TAutoAdvance)
QEV_ENUM_TYPEINFO(TMouseWheelOption)
QEV_ENUM_TYPEINFO(TTitleStyle)
QEV_ENUM_TYPEINFO(TRangeSelectMode)
QEV_ENUM_TYPEINFO(TGridDrawingStyle)
QEV_EVENT_TYPEINFO(THdrEvent)
QEV_EVENT_TYPEINFO(TOnPrepareCanvasEvent)
QEV_EVENT_TYPEINFO(TOnSelectEvent)
QEV_EVENT_TYPEINFO(TOnCompareCells)
QEV_EVENT_TYPEINFO(TGetEditEvent)
QEV_EVENT_TYPEINFO(TSetEditEvent)
QEV_EVENT_TYPEINFO(TMovedEvent)
QEV_EVENT_TYPEINFO(TDrawCellEvent)
QEV_EVENT_TYPEINFO(TSelectCellEvent)

QEV_ENUM_TYPEINFO(TColumnButtonStyle)

QEV_DEFINE_CLASS(TGridColumnTitle, TPersistent,
                 {Property(u"Alignment", &TGridColumnTitle::FAlignment), Property(u"Caption", &TGridColumnTitle::FCaption),
                  Property(u"Color", TypeInfoTColor(), &TGridColumnTitle::FColor), Property(u"Font", &TGridColumnTitle::FFont),
                  Property(u"ImageIndex", TypeInfoInteger(), &TGridColumnTitle::FImageIndex),
                  Property(u"MultiLine", &TGridColumnTitle::FMultiLine)})

void TGridColumnTitle::Assign(TPersistent* Source)
{
    if (!Source || !Source->InheritsFrom(ClassType())) return TPersistent::Assign(Source);
    for (const TPropInfo* prop : GetPropInfos(ClassType()))
        if (prop->Set) prop->Set(this, prop->Get(Source));
}

QEV_DEFINE_CLASS(TGridColumn, TCollectionItem,
                 {Property(u"Alignment", &TGridColumn::FAlignment), Property(u"ButtonStyle", &TGridColumn::FButtonStyle),
                  Property(u"Color", TypeInfoTColor(), &TGridColumn::FColor),
                  Property(u"DropDownRows", TypeInfoInteger(), &TGridColumn::FDropDownRows),
                  Property(u"Expanded", &TGridColumn::FExpanded), Property(u"Font", &TGridColumn::FFont),
                  Property(u"MaxSize", TypeInfoInteger(), &TGridColumn::FMaxSize),
                  Property(u"MinSize", TypeInfoInteger(), &TGridColumn::FMinSize), Property(u"PickList", &TGridColumn::FPickList),
                  Property(u"ReadOnly", &TGridColumn::FReadOnly),
                  Property(u"SizePriority", TypeInfoInteger(), &TGridColumn::FSizePriority),
                  Property(u"Tag", TypeInfoInteger(), &TGridColumn::FTag), Property(u"Title", &TGridColumn::FTitle),
                  Property(u"Visible", &TGridColumn::FVisible), Property(u"Width", TypeInfoInteger(), &TGridColumn::FWidth)})

QEV_DEFINE_CLASS(TDrawGrid, TWinControl,
                 {Property(u"ColCount", TypeInfoInteger(), &TDrawGrid::ColCount, &TDrawGrid::SetColCount),
                  Property(u"Columns", &TDrawGrid::FColumns),
                  Property(u"ColWidths", &TDrawGrid::FColWidths),
                  Property(u"RowHeights", &TDrawGrid::FRowHeights),
                  Property(u"DefaultColWidth", TypeInfoInteger(), &TDrawGrid::DefaultColWidth,
                           &TDrawGrid::SetDefaultColWidth),
                  Property(u"DefaultDrawing", &TDrawGrid::DefaultDrawing, &TDrawGrid::SetDefaultDrawing),
                  Property(u"DefaultRowHeight", TypeInfoInteger(), &TDrawGrid::DefaultRowHeight,
                           &TDrawGrid::SetDefaultRowHeight),
                  Property(u"FixedColor", TypeInfoTColor(), &TDrawGrid::FixedColor, &TDrawGrid::SetFixedColor),
                  Property(u"FixedCols", TypeInfoInteger(), &TDrawGrid::FixedCols, &TDrawGrid::SetFixedCols),
                  Property(u"RowCount", TypeInfoInteger(), &TDrawGrid::RowCount, &TDrawGrid::SetRowCount),
                  Property(u"FixedRows", TypeInfoInteger(), &TDrawGrid::FixedRows, &TDrawGrid::SetFixedRows),
                  Property(u"GridLineWidth", TypeInfoInteger(), &TDrawGrid::GridLineWidth,
                           &TDrawGrid::SetGridLineWidth),
                  Property(u"Options", TypeInfoTGridOptions(), &TDrawGrid::Options, &TDrawGrid::SetOptions),
                  Property(u"OnDrawCell", &TDrawGrid::OnDrawCell),
                  Property(u"OnSelectCell", &TDrawGrid::OnSelectCell),
                  RareProperty(u"AutoAdvance", TypeInfo<TAutoAdvance>(), int64_t(TAutoAdvance::aaRight)),
                  RareProperty(u"AutoEdit", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"AutoFillColumns", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"BorderStyle", TypeInfo<TBorderStyle>(), int64_t(TBorderStyle::bsSingle)),
                  RareProperty(u"DrawingStyle", TypeInfo<TGridDrawingStyle>(), int64_t(TGridDrawingStyle::gdsThemed)),
                  RareProperty(u"ExtendedSelect", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Flat", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"FixedHotColor", TypeInfoTColor(), int64_t(cl3DLight)),
                  RareProperty(u"GradientEndColor", TypeInfoTColor(), int64_t(clWhite)),
                  RareProperty(u"GradientStartColor", TypeInfoTColor(), int64_t(clWhite)),
                  RareProperty(u"MouseWheelOption", TypeInfo<TMouseWheelOption>(), int64_t(TMouseWheelOption::mwCursor)),
                  RareProperty(u"RangeSelectMode", TypeInfo<TRangeSelectMode>(), int64_t(TRangeSelectMode::rsmSingle)),
                  RareProperty(u"ScrollBars", TypeInfo<TScrollStyle>(), int64_t(TScrollStyle::ssBoth)),
                  RareProperty(u"SelectedColor", TypeInfoTColor(), int64_t(clHighlight)),
                  RareProperty(u"TitleStyle", TypeInfo<TTitleStyle>(), int64_t(TTitleStyle::tsLazarus)),
                  RareProperty(u"OnColumnMoved", TypeInfo<TMovedEvent>(), TMethodValue()),
                  RareProperty(u"OnCompareCells", TypeInfo<TOnCompareCells>(), TMethodValue()),
                  RareProperty(u"OnFixedCellClick", TypeInfo<THdrEvent>(), TMethodValue()),
                  RareProperty(u"OnGetEditMask", TypeInfo<TGetEditEvent>(), TMethodValue()),
                  RareProperty(u"OnGetEditText", TypeInfo<TGetEditEvent>(), TMethodValue()),
                  RareProperty(u"OnHeaderClick", TypeInfo<THdrEvent>(), TMethodValue()),
                  RareProperty(u"OnHeaderSized", TypeInfo<THdrEvent>(), TMethodValue()),
                  RareProperty(u"OnHeaderSizing", TypeInfo<THdrEvent>(), TMethodValue()),
                  RareProperty(u"OnPrepareCanvas", TypeInfo<TOnPrepareCanvasEvent>(), TMethodValue()),
                  RareProperty(u"OnRowMoved", TypeInfo<TMovedEvent>(), TMethodValue()),
                  RareProperty(u"OnSelectEditor", TypeInfo<TOnSelectEvent>(), TMethodValue()),
                  RareProperty(u"OnSelection", TypeInfo<TOnSelectEvent>(), TMethodValue()),
                  RareProperty(u"OnSetEditText", TypeInfo<TSetEditEvent>(), TMethodValue()),
                  RareProperty(u"OnTopLeftChanged", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnValidateEntry", TypeInfo<TSetEditEvent>(), TMethodValue())})

TDrawGrid::TDrawGrid(TComponent* AOwner) : TDrawGrid(AOwner, TGridColumn::StaticClass()) {}

TDrawGrid::TDrawGrid(TComponent* AOwner, TClass ColumnClass) : TWinControl(AOwner), FColumns(ColumnClass, this)
{
    FColumns.SetPropName(u"Columns");
    FColWidths.OnChange = [this](TObject*) { Invalidate(); };
    FRowHeights.OnChange = [this](TObject*) { Invalidate(); };
    SetBounds(0, 0, 320, 120);
    SetTabStop(true);
    CreateRaster();
}

void TDrawGrid::SetColCount(int Value)
{
    Value = std::max(Value, 1);
    if (Value == FColCount) return;
    FColCount = Value;
    // The fixed columns shrink first, leaving at least one ordinary column and giving std::clamp a
    // lower bound no greater than its upper one. Going from 5 columns with 2 fixed and column 4
    // current to 2 columns gives 1 fixed and column 1 current.
    FFixedCols = std::min(FFixedCols, Value - 1);
    FCol = std::clamp(FCol, FFixedCols, Value - 1);
    Invalidate();
    NotifyView(TControlChange::ccChanged);
}

void TDrawGrid::SetRowCount(int Value)
{
    Value = std::max(Value, 1);
    if (Value == FRowCount) return;
    FRowCount = Value;
    FFixedRows = std::min(FFixedRows, Value - 1);
    FRow = std::clamp(FRow, FFixedRows, Value - 1);
    Invalidate();
    NotifyView(TControlChange::ccChanged);
}

void TDrawGrid::SetFixedCols(int Value)
{
    // An unchanged value returns early and so leaves the current cell where it is; any accepted
    // change resets it. Unlike the counts, a value out of range throws instead of being clamped.
    if (Value == FFixedCols) return;
    if (Value < 0 || Value >= FColCount)
        throw EInvalidGridOperation(u"Fixed column count must be less than column count");
    FFixedCols = Value;
    ResetCurrent();
}

void TDrawGrid::SetFixedRows(int Value)
{
    if (Value == FFixedRows) return;
    if (Value < 0 || Value >= FRowCount) throw EInvalidGridOperation(u"Fixed row count must be less than row count");
    FFixedRows = Value;
    ResetCurrent();
}

// Moves to the first cell that is not fixed, on both axes: changing the fixed columns also resets
// the current row.
void TDrawGrid::ResetCurrent()
{
    FCol = FFixedCols;
    FRow = FFixedRows;
    Invalidate();
    NotifyView(TControlChange::ccChanged);
}

void TDrawGrid::SetDefaultColWidth(int Value)
{
    FDefaultColWidth = std::max(Value, 0);
    Invalidate();
    NotifyView(TControlChange::ccChanged);
}

void TDrawGrid::SetDefaultRowHeight(int Value)
{
    FDefaultRowHeight = std::max(Value, 0);
    Invalidate();
    NotifyView(TControlChange::ccChanged);
}

void TDrawGrid::SetGridLineWidth(int Value)
{
    FGridLineWidth = std::max(Value, 0);
    Invalidate();
    NotifyView(TControlChange::ccChanged);
}

void TDrawGrid::SetOptions(TGridOptions Value)
{
    FOptions = Value;
    Invalidate();
    NotifyView(TControlChange::ccChanged);
}

void TDrawGrid::SetFixedColor(TColor Value)
{
    // A colour moves no cell, so a repaint is enough and the view is not notified.
    FFixedColor = Value;
    Invalidate();
}

void TDrawGrid::SetDefaultDrawing(bool Value)
{
    FDefaultDrawing = Value;
    Invalidate();
}

int TDrawGrid::ColWidth(int ACol) const
{
    const std::vector<int>& widths = FColWidths.Items();
    return ACol >= 0 && ACol < int(widths.size()) ? std::max(widths[ACol], 0) : FDefaultColWidth;
}

int TDrawGrid::RowHeight(int ARow) const
{
    const std::vector<int>& heights = FRowHeights.Items();
    return ARow >= 0 && ARow < int(heights.size()) ? std::max(heights[ARow], 0) : FDefaultRowHeight;
}

namespace {

// The cell of an axis that Position lies in (cells of Size(i) followed by a line Line wide), −1 for none.
template <class F>
int CellAt(int position, int count, int line, F size)
{
    if (position < 0) return -1;
    for (int i = 0, start = 0; i < count; ++i) {
        int extent = size(i) + line;
        if (position < start + extent) return i;
        start += extent;
    }
    return -1;
}

// Where cell Index of an axis starts.
template <class F>
int CellStart(int index, int line, F size)
{
    int start = 0;
    for (int i = 0; i < index; ++i) start += size(i) + line;
    return start;
}

}  // namespace

// A grid line follows every cell of an axis when that axis's lines are on.
int TDrawGrid::ColumnAt(int X) const
{
    if (X >= Width()) return -1;
    return CellAt(X, FColCount, FOptions & GridOptionBit(goVertLine) ? FGridLineWidth : 0,
                  [this](int c) { return ColWidth(c); });
}

int TDrawGrid::RowAt(int Y) const
{
    if (Y >= Height()) return -1;
    return CellAt(Y, FRowCount, FOptions & GridOptionBit(goHorzLine) ? FGridLineWidth : 0,
                  [this](int r) { return RowHeight(r); });
}

void TDrawGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    ACol = ColumnAt(X);
    ARow = RowAt(Y);
    // A miss on one axis voids both, so callers never see a half-valid cell.
    if (ACol < 0 || ARow < 0) ACol = ARow = -1;
}

TRect TDrawGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount) return {};
    int left = CellStart(ACol, FOptions & GridOptionBit(goVertLine) ? FGridLineWidth : 0, [this](int c) { return ColWidth(c); });
    int top = CellStart(ARow, FOptions & GridOptionBit(goHorzLine) ? FGridLineWidth : 0, [this](int r) { return RowHeight(r); });
    if (left >= Width() || top >= Height()) return {};
    return Rect(left, top, left + ColWidth(ACol), top + RowHeight(ARow));
}

void TDrawGrid::Paint()
{
    TCanvas* canvas = Canvas();
    bool focused = Focused();
    int vertLine = FOptions & GridOptionBit(goVertLine) ? FGridLineWidth : 0;
    int horzLine = FOptions & GridOptionBit(goHorzLine) ? FGridLineWidth : 0;
    // Silver lines would vanish on a silver grid. The colour is resolved first so that a system
    // colour that comes out as silver is caught as well.
    TColor lineColor = ColorToRGB(Color()) == clSilver ? clGray : clSilver;
    auto isFixed = [&](int c, int r) { return c < FFixedCols || r < FFixedRows; };

    // What lies beyond the cells, then the lines after each cell.
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c) {
            TRect cell = CellRect(c, r);
            // Both sides must be zero to skip: a column of width 0 still gets its line.
            if (cell.Width() == 0 && cell.Height() == 0) continue;
            bool fixed = isFixed(c, r);
            // The fixed options only choose whether to draw; the space comes from goVertLine and
            // goHorzLine. Without goVertLine, vertLine is 0 and a fixed cell's vertical line
            // covers nothing.
            if (FOptions & GridOptionBit(fixed ? goFixedVertLine : goVertLine)) {
                canvas->Brush()->SetColor(fixed ? clBlack : lineColor);
                canvas->FillRect(Rect(cell.Right, cell.Top, cell.Right + vertLine, cell.Bottom + horzLine));
            }
            if (FOptions & GridOptionBit(fixed ? goFixedHorzLine : goHorzLine)) {
                canvas->Brush()->SetColor(fixed ? clBlack : lineColor);
                canvas->FillRect(Rect(cell.Left, cell.Bottom, cell.Right + vertLine, cell.Bottom + horzLine));
            }
        }

    // A second pass, so that whatever a cell handler paints over a line is not covered by lines
    // drawn later.
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c) {
            TRect cell = CellRect(c, r);
            if (cell.Width() == 0 && cell.Height() == 0) continue;
            TGridDrawState state = 0;
            if (isFixed(c, r)) state |= gdFixed;
            if (c == FCol && r == FRow) state |= focused ? gdSelected | gdFocused : gdSelected;
            if (FDefaultDrawing) {
                // Without focus the current cell is highlighted. With focus it keeps the normal
                // colours, marked by the focus frame alone, unless goDrawFocusSelected or
                // goRowSelect is on.
                bool highlight = (state & gdSelected) &&
                                 (!(state & gdFocused) || (FOptions & (GridOptionBit(goDrawFocusSelected) | GridOptionBit(goRowSelect))));
                // Assigned anew for every cell, since the highlight or a handler may have changed
                // the canvas font. Setting the colour afterwards splits the shared font data, so
                // the grid's own font keeps its colour.
                canvas->Font()->Assign(Font());
                if (highlight) canvas->Font()->SetColor(clHighlightText);
                canvas->Brush()->SetColor(state & gdFixed ? FFixedColor : highlight ? clHighlight : Color());
                canvas->FillRect(cell);
            }
            // Runs over the finished background and before the focus frame, which therefore stays
            // visible on top. Without DefaultDrawing the handler finds just the grid colour and
            // the lines.
            if (OnDrawCell) OnDrawCell(this, c, r, cell, state);
            if (FDefaultDrawing && (state & gdFocused) && !(FOptions & GridOptionBit(goRowSelect))) {
                // The focus frame: every other pixel of the cell's outline inverted.
                auto invert = [&](int x, int y) {
                    // The exclusive or flips the 24 colour bits: $FF9933 becomes $0066CC. Pixels
                    // beyond the raster are clipped on writing.
                    if ((x + y) % 2 == 0) canvas->SetPixels(x, y, TColor(uint32_t(ColorToRGB(canvas->Pixels(x, y))) ^ 0xFFFFFFu));
                };
                for (int x = cell.Left; x < cell.Right; ++x) {
                    invert(x, cell.Top);
                    // In a cell one pixel high both edges are the same row, and inverting it twice
                    // would undo the frame. The loop below leaves out the corners for the same
                    // reason.
                    if (cell.Bottom - 1 > cell.Top) invert(x, cell.Bottom - 1);
                }
                for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y) {
                    invert(cell.Left, y);
                    if (cell.Right - 1 > cell.Left) invert(cell.Right - 1, y);
                }
            }
        }
}

void TDrawGrid::FocusCell(int ACol, int ARow)
{
    if (ACol < FFixedCols || ACol >= FColCount || ARow < FFixedRows || ARow >= FRowCount)
        throw EInvalidGridOperation(u"Grid index out of range");
    bool canSelect = true;
    // Asked even for the cell that is already current, and before FCol and FRow change, so a
    // handler still sees the old position. A handler that leaves canSelect alone permits the move.
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
    if (!canSelect || (ACol == FCol && ARow == FRow)) return;
    FCol = ACol;
    FRow = ARow;
    Invalidate();
    NotifyView(TControlChange::ccChanged);
}

void TDrawGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!EnabledInTree()) return;
    if (TabStop() && CanFocus() && !Focused()) SetFocus();
    if (Button == TMouseButton::mbLeft) {
        int c, r;
        MouseToCell(X, Y, c, r);
        // Since the fixed counts are not negative, this rejects a miss (−1) as well as fixed
        // cells, which FocusCell would answer with an exception.
        if (c >= FFixedCols && r >= FFixedRows) {
            FocusCell(c, r);
            FSelecting = true;
        }
    }
    TControl::MouseDown(Button, Shift, X, Y);
}

void TDrawGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    if (!EnabledInTree()) return;
    // The button state is tested too, so a drag whose release never arrived does not go on
    // selecting.
    if (FSelecting && (Shift & ssLeft)) {
        int c, r;
        MouseToCell(X, Y, c, r);
        // Skipping the current cell keeps OnSelectCell from being called for every pixel moved
        // within it.
        if (c >= FFixedCols && r >= FFixedRows && (c != FCol || r != FRow)) FocusCell(c, r);
    }
    TControl::MouseMove(Shift, X, Y);
}

void TDrawGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Done even when the grid is disabled, so that a drag cannot outlast its button.
    if (Button == TMouseButton::mbLeft) FSelecting = false;
    TControl::MouseUp(Button, Shift, X, Y);
}

void TDrawGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The inherited handling comes first and may change Key, which is passed by reference; the
    // switch acts on what is left.
    TWinControl::KeyDown(Key, Shift);
    int c = FCol, r = FRow;
    switch (Key) {
    case VK_LEFT: --c; break;
    case VK_RIGHT: ++c; break;
    case VK_UP: --r; break;
    case VK_DOWN: ++r; break;
    case VK_HOME: c = FFixedCols; break;
    case VK_END: c = FColCount - 1; break;
    default: return;
    }
    // A navigation key counts as used even at an edge where the cell cannot move.
    Key = 0;
    // Clamping keeps FocusCell from throwing: Left in column 1 with one fixed column gives 0, is
    // raised to 1 and moves nothing.
    c = std::clamp(c, FFixedCols, FColCount - 1);
    r = std::clamp(r, FFixedRows, FRowCount - 1);
    if (c != FCol || r != FRow) FocusCell(c, r);
}

QEV_DEFINE_CLASS(TStringGrid, TDrawGrid)

QEV_ENUM_TYPEINFO(TKeyOption)
QEV_ENUM_TYPEINFO(TDisplayOption)

PTypeInfo TypeInfoTKeyOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TKeyOptions", TypeInfo<TKeyOption>());
    return &info;
}

PTypeInfo TypeInfoTDisplayOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TDisplayOptions", TypeInfo<TDisplayOption>());
    return &info;
}

QEV_DEFINE_CLASS(TValueListEditor, TStringGrid,
                 {Property(u"Strings", &TValueListEditor::FStrings),
                  Property(u"TitleCaptions", &TValueListEditor::FTitleCaptions),
                  RareProperty(u"DisplayOptions", TypeInfoTDisplayOptions(), int64_t(7)),
                  RareProperty(u"KeyOptions", TypeInfoTKeyOptions(), int64_t(0)),
                  RareProperty(u"OnEditButtonClick", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnGetEditMask", TypeInfo<TGetEditEvent>(), TMethodValue()),
                  RareProperty(u"OnGetPickList", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnStringsChange", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnStringsChanging", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnValidate", TypeInfo<TSetEditEvent>(), TMethodValue())})

TValueListEditor::TValueListEditor(TComponent* AOwner) : TStringGrid(AOwner)
{
    SetBounds(0, 0, 306, 300);
    SetTabStop(true);
}
