#include "planner_editors/PlannerPainter.h"

#include <algorithm>

namespace {

constexpr int MinutesPerDay = 24 * 60;

// The picture repeated over Area from its top-left corner, its alpha laid over what the
// raster holds there (a web page repeats a background image the same way).
void TilePicture(TBitmap& bitmap, const TIPicture& picture, const TRect& area)
{
    int pw = picture.Width(), ph = picture.Height();
    if (pw <= 0 || ph <= 0) return;
    const std::vector<uint32_t>& source = picture.Pixels();
    std::vector<uint32_t>& target = bitmap.Pixels();
    int left = std::max(area.Left, 0), top = std::max(area.Top, 0);
    int right = std::min(area.Right, bitmap.Width()), bottom = std::min(area.Bottom, bitmap.Height());
    for (int y = top; y < bottom; ++y) {
        const uint32_t* row = source.data() + size_t((y - area.Top) % ph) * size_t(pw);
        uint32_t* out = target.data() + size_t(y) * size_t(bitmap.Width());
        for (int x = left; x < right; ++x) {
            uint32_t s = row[(x - area.Left) % pw], d = out[x];
            uint32_t a = s >> 24, blended = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t c = (((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a) + 127) / 255;
                blended |= c << shift;
            }
            out[x] = blended;
        }
    }
}

void Fill(TCanvas* canvas, const TRect& rect, TIWColor color)
{
    canvas->Brush()->SetColor(color);
    canvas->FillRect(rect);
}

void Line(TCanvas* canvas, int x1, int y1, int x2, int y2, TIWColor color)
{
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

// Text clipped to Rect, on whatever is there already.
void Text(TCanvas* canvas, const TRect& rect, int x, int y, const String& text, TIWColor color)
{
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    canvas->Font()->SetColor(color);
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);
    canvas->TextRect(rect, x, y, text);
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
}

String HourText(int minute)
{
    String minutes = IntToStr(minute % 60);
    if (minutes.size() < 2) minutes.insert(0, 1, u'0');
    return IntToStr(minute / 60) + u":" + minutes;
}

}  // namespace

int TPlannerLayout::MinuteToY(int minute) const
{
    int64_t span = std::max(LastMinute - FirstMinute, 1);
    return Grid.Top + int(int64_t(minute - FirstMinute) * Grid.Height() / span);
}

TRect TPlannerLayout::ItemRect(const TPlannerItem* item, int positionCount) const
{
    if (item->Position() < 0 || item->Position() >= positionCount) return {};
    int start = std::max(item->StartTime(), FirstMinute), end = std::min(item->EndTime(), LastMinute);
    if (end <= start) return {};
    int64_t left = int64_t(Grid.Left) + int64_t(item->Position()) * PositionWidth;
    if (left >= Grid.Right) return {};
    int right = int(std::min<int64_t>(left + PositionWidth, Grid.Right));
    return Rect(int(left), MinuteToY(start), right, MinuteToY(end));
}

TPlannerLayout LayoutPlanner(const TKAVCustomWebPlanner* planner, int width, int height)
{
    TPlannerLayout layout;
    const TPlannerHeader* header = planner->Header();
    const TPlannerSideBar* sideBar = planner->SideBar();
    const TPlannerDisplay* display = planner->Display();
    int headerHeight = header->Visible() ? std::clamp(header->Height(), 0, height) : 0;
    int sideWidth = sideBar->Visible() ? std::clamp(sideBar->Width(), 0, width) : 0;
    if (headerHeight > 0) layout.Header = Rect(0, 0, width, headerHeight);
    if (sideWidth > 0) layout.SideBar = Rect(0, headerHeight, sideWidth, height);
    layout.Grid = Rect(sideWidth, headerHeight, width, height);
    // Hours of the day; an empty or reversed span shows the one hour from its start.
    layout.FirstMinute = std::clamp(display->DisplayStart(), 0, 23) * 60;
    layout.LastMinute = std::clamp(display->DisplayEnd(), 0, 24) * 60;
    if (layout.LastMinute <= layout.FirstMinute) layout.LastMinute = std::min(layout.FirstMinute + 60, MinutesPerDay);
    layout.PositionWidth = std::max(planner->Positions()->Width(), 1);
    return layout;
}

std::unique_ptr<TBitmap> PaintPlanner(const TKAVCustomWebPlanner* planner)
{
    int width = std::clamp(planner->Width(), 1, MaxPlannerSide);
    int height = std::clamp(planner->Height(), 1, MaxPlannerSide);
    auto bitmap = std::make_unique<TBitmap>(width, height);
    TCanvas* canvas = bitmap->Canvas();
    TPlannerLayout layout = LayoutPlanner(planner, width, height);
    const TRect& grid = layout.Grid;
    const TPositionProp* positions = planner->Positions();
    const TBands* bands = planner->Bands();
    const TIPicture* background = planner->Background();
    int count = std::max(positions->Count(), 0);
    int positionsRight = int(std::min<int64_t>(int64_t(grid.Left) + int64_t(count) * layout.PositionWidth, grid.Right));
    TRect columns = Rect(grid.Left, grid.Top, positionsRight, grid.Bottom);

    Fill(canvas, Rect(0, 0, width, height), planner->Color());
    // The columns: their colour, or the background picture, which shows wherever no band
    // lies over it; beyond the last position the day is not planned.
    Fill(canvas, Rect(positionsRight, grid.Top, grid.Right, grid.Bottom), planner->Display()->ColorNonActive());
    if (background->Empty()) Fill(canvas, columns, positions->Color());
    else TilePicture(*bitmap, *background, columns);
    // Bands alternate hour by hour.
    if (bands->Visible()) {
        for (int minute = layout.FirstMinute, band = 0; minute < layout.LastMinute; minute += 60, ++band) {
            TRect row = Rect(columns.Left, layout.MinuteToY(minute), columns.Right,
                             layout.MinuteToY(std::min(minute + 60, layout.LastMinute)));
            if (band % 2 == 1) Fill(canvas, row, bands->SecondaryColor());
            else if (background->Empty()) Fill(canvas, row, bands->PrimaryColor());
        }
    }
    for (int minute = layout.FirstMinute + 60; minute < layout.LastMinute; minute += 60)
        Line(canvas, columns.Left, layout.MinuteToY(minute), columns.Right, layout.MinuteToY(minute), positions->LineColor());
    for (int p = 1; p <= count; ++p) {
        int x = grid.Left + p * layout.PositionWidth - 1;
        if (x >= grid.Right) break;
        Line(canvas, x, grid.Top, x, grid.Bottom, positions->LineColor());
    }

    if (layout.Header.Width() > 0) {
        const TPlannerHeader* header = planner->Header();
        const TRect& h = layout.Header;
        Fill(canvas, h, header->Color());
        if (!planner->HeaderImage()->Empty())
            TilePicture(*bitmap, *planner->HeaderImage(), Rect(h.Left, h.Top, std::min(h.Right, h.Left + planner->HeaderImage()->Width()), h.Bottom));
        Text(canvas, Rect(h.Left, h.Top, std::max(grid.Left, h.Left + 1), h.Bottom), h.Left + 4, h.Top + 4, header->Caption(),
             header->FontColor());
        for (int p = 0; p < count; ++p) {
            int left = grid.Left + p * layout.PositionWidth;
            if (left >= grid.Right) break;
            TRect cell = Rect(left, h.Top, std::min(left + layout.PositionWidth, grid.Right), h.Bottom);
            Text(canvas, cell, cell.Left + 4, cell.Top + 4, IntToStr(p + 1), header->FontColor());
            Line(canvas, cell.Right - 1, h.Top, cell.Right - 1, h.Bottom, header->LineColor());
        }
        Line(canvas, h.Left, h.Bottom - 1, h.Right, h.Bottom - 1, header->LineColor());
    }

    if (layout.SideBar.Width() > 0) {
        const TPlannerSideBar* sideBar = planner->SideBar();
        const TRect& s = layout.SideBar;
        Fill(canvas, s, sideBar->Color());
        for (int minute = layout.FirstMinute; minute < layout.LastMinute; minute += 60) {
            int y = layout.MinuteToY(minute);
            if (minute > layout.FirstMinute) Line(canvas, s.Left, y, s.Right, y, sideBar->LineColor());
            Text(canvas, Rect(s.Left, y, s.Right, layout.MinuteToY(std::min(minute + 60, layout.LastMinute))), s.Left + 4, y + 2,
                 HourText(minute), sideBar->FontColor());
        }
        Line(canvas, s.Right - 1, s.Top, s.Right - 1, s.Bottom, sideBar->LineColor());
    }

    const TPlannerItems* items = planner->Items();
    for (int i = 0; i < items->Count(); ++i) {
        const TPlannerItem* item = items->Items(i);
        TRect r = layout.ItemRect(item, count);
        if (r.Width() <= 0 || r.Height() <= 0) continue;
        canvas->Pen()->SetColor(item->BorderColor());
        canvas->Brush()->SetColor(item->Color());
        canvas->Rectangle(r);
        Text(canvas, Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), r.Left + 4, r.Top + 2, item->Subject(),
             item->FontColor());
    }

    canvas->Brush()->SetColor(clGray);
    canvas->FrameRect(Rect(0, 0, width, height));
    return bitmap;
}
