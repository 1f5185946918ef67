#include "db/DataControlDrawing.h"

#include "db/DBCtrls.h"
#include "vcl/ControlDrawing.h"

#include <cmath>

namespace {

bool HasOption(const TControl& control, const char16_t* property, int option)
{
    const TPropInfo* prop = GetPropInfo(control.ClassType(), property);
    return prop && (GetOrdProp(&control, prop) >> option & 1);
}

// A column's title: its Title.Caption, else the name of its field.
TTitledColumn TitleOf(const TCollectionItem& column)
{
    TTitledColumn title;
    title.Width = int(GetOrdProp(&column, GetPropInfo(column.ClassType(), u"Width")));
    if (auto* caption = GetObjectProp(&column, GetPropInfo(column.ClassType(), u"Title")))
        title.Caption = GetStrProp(caption, GetPropInfo(caption->ClassType(), u"Caption"));
    if (title.Caption.empty()) title.Caption = GetStrProp(&column, GetPropInfo(column.ClassType(), u"FieldName"));
    return title;
}

// The pixels of a navigator button's sign, as offsets from the button's centre.
std::vector<TPoint> SignOf(TNavigateBtn button)
{
    std::vector<TPoint> sign;
    auto span = [&](int from, int to, int dy) {
        for (int dx = from; dx <= to; ++dx) sign.push_back(Point(dx, dy));
    };
    auto triangle = [&](int tip, int direction) {  // pointing left (−1) or right (+1) from dx Tip
        for (int col = 0; col < 4; ++col) {
            int dx = tip - direction * col;
            for (int dy = -col; dy <= col; ++dy) sign.push_back(Point(dx, dy));
        }
    };
    auto bar = [&](int dx) {
        for (int dy = -3; dy <= 3; ++dy) span(dx, dx + 1, dy);
    };
    switch (button) {
    case TNavigateBtn::nbFirst: bar(-4); triangle(-1, -1); break;
    case TNavigateBtn::nbPrior: triangle(-2, -1); break;
    case TNavigateBtn::nbNext: triangle(1, 1); break;
    case TNavigateBtn::nbLast: triangle(0, 1); bar(2); break;
    case TNavigateBtn::nbInsert:
        span(-4, 3, -1);
        span(-4, 3, 0);
        for (int dy = -4; dy <= 3; ++dy) span(-1, 0, dy);
        break;
    case TNavigateBtn::nbDelete:
        span(-4, 3, -1);
        span(-4, 3, 0);
        break;
    case TNavigateBtn::nbEdit:  // a triangle pointing up
        for (int row = 0; row < 4; ++row) span(-row, row, row - 2);
        break;
    case TNavigateBtn::nbPost:
    case TNavigateBtn::nbApplyUpdates:  // a tick, the updates' underlined
        for (int d = 0; d < 3; ++d) span(-3 + d, -2 + d, d);
        for (int d = 0; d < 5; ++d) span(d, d + 1, 1 - d);
        if (button == TNavigateBtn::nbApplyUpdates) span(-4, 5, 4);
        break;
    case TNavigateBtn::nbCancel:
    case TNavigateBtn::nbCancelUpdates:  // a cross, the updates' underlined
        for (int d = -3; d <= 3; ++d) {
            sign.push_back(Point(d, d));
            sign.push_back(Point(-d, d));
        }
        if (button == TNavigateBtn::nbCancelUpdates) span(-4, 4, 5);
        break;
    case TNavigateBtn::nbRefresh:  // a ring open at the top right, where its arrow's head is
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (std::lround(std::hypot(dx, dy)) == 3 && !(dx > 0 && dy < 0)) sign.push_back(Point(dx, dy));
        span(0, 3, -1);
        span(2, 3, -2);
        break;
    }
    return sign;
}

}  // namespace

void DrawDBGrid(const TControl& Grid, TCanvas& Canvas)
{
    const auto& grid = static_cast<const TDBGrid&>(Grid);
    const TPropInfo* fontProp = GetPropInfo(grid.ClassType(), u"TitleFont");
    auto* titleFont = fontProp ? dynamic_cast<TFont*>(GetObjectProp(&grid, fontProp)) : nullptr;
    std::vector<TTitledColumn> columns;
    for (int i = 0; i < grid.Columns()->Count(); ++i) {
        const TCollectionItem* column = grid.Columns()->Items(i);
        if (GetOrdProp(column, GetPropInfo(column->ClassType(), u"Visible"))) columns.push_back(TitleOf(*column));
    }
    if (columns.empty()) columns.push_back({});  // a grid of no columns shows one empty one
    Canvas.Font()->Assign(titleFont ? titleFont : grid.Font());
    DrawTitledGrid(grid, Canvas, columns, HasOption(grid, u"Options", int(TDBGridOption::dgTitles)),
                   HasOption(grid, u"Options", int(TDBGridOption::dgIndicator)),
                   HasOption(grid, u"Options", int(TDBGridOption::dgColLines)));
}

// The visible buttons side by side across the navigator, each a raised face with its sign.
void DrawDBNavigator(const TControl& Navigator, TCanvas& Canvas)
{
    TRect r = Navigator.ClientRect();
    std::vector<TNavigateBtn> buttons;
    for (int b = 0; b <= int(TNavigateBtn::nbCancelUpdates); ++b)
        if (HasOption(Navigator, u"VisibleButtons", b)) buttons.push_back(TNavigateBtn(b));
    Canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    Canvas.Brush()->SetColor(clBtnFace);
    Canvas.FillRect(r);
    TColor ink = Navigator.Enabled() ? clBtnText : clGrayText;
    for (size_t i = 0; i < buttons.size(); ++i) {
        TRect face = Rect(int(r.Width() * i / buttons.size()), 0, int(r.Width() * (i + 1) / buttons.size()), r.Bottom);
        DrawRaisedBorder(Canvas, face);
        int cx = face.Left + face.Width() / 2, cy = face.Top + face.Height() / 2;
        for (const TPoint& p : SignOf(buttons[i])) Canvas.SetPixels(cx + p.X, cy + p.Y, ink);
    }
}
