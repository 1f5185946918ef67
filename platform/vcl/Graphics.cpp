#include "vcl/Graphics.h"

#include "formfile/Streaming.h"
#include "vcl/BitmapFile.h"
#include "vcl/FontRenderer.h"

#include <png.h>

#include <algorithm>
#include <utility>

// ---- Type information -----------------------------------------------------------------

// Form files give colours and charsets by name (clRed, DEFAULT_CHARSET): a type's first use,
// which comes before any value of it is read or written, registers its names.

PTypeInfo TypeInfoTColor()
{
    static const TTypeInfo info{TTypeKind::tkInteger, u"TColor", MinInt, MaxInt};
    [[maybe_unused]] static const bool named = (RegisterIntegerConsts(&info, IdentToColor, ColorToIdent), true);
    return &info;
}

QEV_ENUM_TYPEINFO(TFontStyle)

PTypeInfo TypeInfoTFontStyles()
{
    static const TTypeInfo info = SetTypeInfo(u"TFontStyles", TypeInfo<TFontStyle>());
    return &info;
}

PTypeInfo TypeInfoTFontCharset()
{
    static const TTypeInfo info{TTypeKind::tkInteger, u"TFontCharset", 0, 255};
    [[maybe_unused]] static const bool named = (RegisterIntegerConsts(&info, IdentToCharset, CharsetToIdent), true);
    return &info;
}

// ---- Colour identifiers and the system colour theme -----------------------------------

namespace {

// The platform's identifiers in the platform's order: the sixteen basic colours, the four
// extra ones, then the system colours and the two special values by name.
constexpr TIdentMapEntry ColorIdents[] = {
    {clBlack, u"clBlack"}, {clMaroon, u"clMaroon"}, {clGreen, u"clGreen"}, {clOlive, u"clOlive"},
    {clNavy, u"clNavy"}, {clPurple, u"clPurple"}, {clTeal, u"clTeal"}, {clGray, u"clGray"},
    {clSilver, u"clSilver"}, {clRed, u"clRed"}, {clLime, u"clLime"}, {clYellow, u"clYellow"},
    {clBlue, u"clBlue"}, {clFuchsia, u"clFuchsia"}, {clAqua, u"clAqua"}, {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"}, {clSkyBlue, u"clSkyBlue"}, {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"}, {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"}, {clBackground, u"clBackground"}, {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"}, {clBtnShadow, u"clBtnShadow"}, {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"}, {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"}, {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"}, {clHighlightText, u"clHighlightText"}, {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"}, {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"}, {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"}, {clMenu, u"clMenu"}, {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"}, {clMenuText, u"clMenuText"}, {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"}, {cl3DDkShadow, u"cl3DDkShadow"}, {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"}, {clWindowFrame, u"clWindowFrame"}, {clWindowText, u"clWindowText"},
};

// The LCL's own identifier of the form colour, which its form files give: read and written
// by name, but not among the platform's values that an inspector offers.
constexpr TIdentMapEntry LclColorIdents[] = {{clForm, u"clForm"}};

// The one theme that system colours resolve through: the classic light desktop theme
// (grey 240 faces, white windows, black text, a light blue highlight), indexed by the low
// byte of the system colour. Index 25 names no colour and stays black.
constexpr TColor Theme[] = {
    0xC8C8C8,  //  0 scroll bar
    0x000000,  //  1 desktop background
    0xD1B499,  //  2 active caption
    0xDBCDBF,  //  3 inactive caption
    0xF0F0F0,  //  4 menu
    0xFFFFFF,  //  5 window
    0x646464,  //  6 window frame
    0x000000,  //  7 menu text
    0x000000,  //  8 window text
    0x000000,  //  9 caption text
    0xB4B4B4,  // 10 active border
    0xFCF7F4,  // 11 inactive border
    0xABABAB,  // 12 application work space
    0xFF9933,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 grey text
    0x000000,  // 18 button text
    0x000000,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3D dark shadow
    0xE3E3E3,  // 22 3D light
    0x000000,  // 23 info text
    0xE1FFFF,  // 24 info background
    0x000000,  // 25 (none)
    0xCC6600,  // 26 hot light
    0xEAD1B9,  // 27 gradient active caption
    0xF2E4D7,  // 28 gradient inactive caption
    0xFF9933,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
    0xF0F0F0,  // 31 form (the LCL's)
};

}  // namespace

// Turns any colour value into one that can be stored as a pixel, with red in the low byte. A
// system colour has the top byte 0xFF and its theme index in the low byte: clBtnFace, 0xFF00000F,
// gives Theme[15], which is 0xF0F0F0.
TColor ColorToRGB(TColor color)
{
    // The two special values name no colour of their own, so they are settled before the top byte
    // is looked at; here both come out white.
    if (color == clNone) return clWhite;
    if (color == clDefault) return Theme[clWindow & 0xFF];
    if ((uint32_t(color) >> 24) == 0xFF) {
        uint32_t index = uint32_t(color) & 0xFF;
        // An index past the end of the theme gives black instead of reading beyond the table.
        return index < std::size(Theme) ? Theme[index] : clBlack;
    }
    // Other top bytes are dropped: 0x02123456 becomes 0x123456.
    return TColor(uint32_t(color) & 0xFFFFFF);
}

bool IdentToColor(StringView ident, TColor& color)
{
    return IdentToInt(ident, color, ColorIdents) || IdentToInt(ident, color, LclColorIdents);
}

bool ColorToIdent(TColor color, String& ident)
{
    return IntToIdent(color, ident, ColorIdents) || IntToIdent(color, ident, LclColorIdents);
}

String ColorToString(TColor color)
{
    String ident;
    if (ColorToIdent(color, ident)) return ident;
    // A colour without a name is written as eight hex digits after a dollar sign, so 0x123456
    // becomes $00123456.
    return u'$' + IntToHex(color, 8);
}

TColor StringToColor(StringView text)
{
    TColor color;
    // Names are tried before numbers, and color is read only when a name was found. Text that is
    // neither fails inside StrToInt, and that error goes to the caller.
    if (IdentToColor(text, color)) return color;
    return StrToInt(text);
}

void GetColorValues(const TGetStrProc& Proc)
{
    // The order is that of the table, basic colours first, and clNone and clDefault are listed
    // too.
    for (const TIdentMapEntry& entry : ColorIdents) Proc(entry.Name);
}

// ---- Character sets -------------------------------------------------------------------

namespace {

constexpr TIdentMapEntry CharsetIdents[] = {
    {0, u"ANSI_CHARSET"}, {1, u"DEFAULT_CHARSET"}, {2, u"SYMBOL_CHARSET"}, {77, u"MAC_CHARSET"},
    {128, u"SHIFTJIS_CHARSET"}, {129, u"HANGEUL_CHARSET"}, {130, u"JOHAB_CHARSET"},
    {134, u"GB2312_CHARSET"}, {136, u"CHINESEBIG5_CHARSET"}, {161, u"GREEK_CHARSET"},
    {162, u"TURKISH_CHARSET"}, {163, u"VIETNAMESE_CHARSET"}, {177, u"HEBREW_CHARSET"},
    {178, u"ARABIC_CHARSET"}, {186, u"BALTIC_CHARSET"}, {204, u"RUSSIAN_CHARSET"},
    {222, u"THAI_CHARSET"}, {238, u"EASTEUROPE_CHARSET"}, {255, u"OEM_CHARSET"},
};

}  // namespace

bool IdentToCharset(StringView ident, int& charset)
{
    return IdentToInt(ident, charset, CharsetIdents);
}

// Only the character sets in the table have a name. For another number the result is false, and
// the caller has to write the number itself.
bool CharsetToIdent(int charset, String& ident)
{
    return IntToIdent(charset, ident, CharsetIdents);
}

// ---- Pen, brush, font -----------------------------------------------------------------

QEV_ENUM_TYPEINFO(TBrushStyle)

QEV_DEFINE_CLASS(TPen, TPersistent,
                 {Property(u"Color", TypeInfoTColor(), &TPen::Color, &TPen::SetColor),
                  Property(u"Width", TypeInfoInteger(), &TPen::Width, &TPen::SetWidth)})
QEV_DEFINE_CLASS(TBrush, TPersistent,
                 {Property(u"Color", TypeInfoTColor(), &TBrush::Color, &TBrush::SetColor),
                  Property(u"Style", &TBrush::Style, &TBrush::SetStyle)})
QEV_DEFINE_CLASS(TFont, TPersistent,
                 {Property(u"Charset", TypeInfoTFontCharset(), &TFont::Charset, &TFont::SetCharset),
                  Property(u"Color", TypeInfoTColor(), &TFont::Color, &TFont::SetColor),
                  NoDefault(Property(u"Height", TypeInfoInteger(), &TFont::Height, &TFont::SetHeight)),
                  Property(u"Name", &TFont::Name, &TFont::SetName),
                  NotStored(NoDefault(Property(u"Size", TypeInfoInteger(), &TFont::Size, &TFont::SetSize))),
                  Property(u"Style", TypeInfoTFontStyles(), &TFont::Style, &TFont::SetStyle),
                  Property(u"Orientation", TypeInfoInteger(), &TFont::Orientation, &TFont::SetOrientation),
                  Property(u"Pitch", &TFont::Pitch, &TFont::SetPitch),
                  Property(u"Quality", &TFont::Quality, &TFont::SetQuality)})

QEV_ENUM_TYPEINFO(TFontPitch)
QEV_ENUM_TYPEINFO(TFontQuality)

namespace {

// a × b / c rounded half away from zero, as the platform scales font sizes.
int MulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits so that it cannot overflow. Division drops the fraction, so
    // half of c is added first, and a negative product is rounded as a positive one and negated.
    // MulDiv(8, 96, 72) is (768 + 36) / 72, which gives 11.
    int64_t p = int64_t(a) * b;
    return int(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

constexpr int PixelsPerInch = 96;

}  // namespace

TFont::TFont()
{
    // Never freed: its first user is this function, which lasts as long as the program.
    static TData* const defaults = new TData();
    // New fonts share one record of default values and only count themselves as users of it. The
    // count held by the static pointer keeps the record alive when the last font is gone.
    FData = defaults;
    ++FData->Users;
}

TFont::~TFont()
{
    if (--FData->Users == 0) delete FData;
}

int TFont::Height() const
{
    // Points are 1/72 inch and pixels 1/96 inch, so size 8 gives a height of -11. The negative
    // sign is the platform's mark for a character height, as opposed to a cell height.
    return -MulDiv(Size(), PixelsPerInch, 72);
}

void TFont::SetHeight(int value)
{
    // The sign is dropped, so 11 and -11 both become (792 + 48) / 96, which is size 8.
    SetSize(MulDiv(value < 0 ? -value : value, 72, PixelsPerInch));
}

void TFont::Assign(TPersistent* Source)
{
    if (auto* font = Is<TFont>(Source)) {
        // The new user is counted before the old one is released. When a font is assigned to
        // itself, its count goes from 1 to 2 and back to 1; the other order would delete the
        // record while it is still needed.
        ++font->FData->Users;
        if (--FData->Users == 0) delete FData;
        FData = font->FData;
        return;
    }
    TPersistent::Assign(Source);
}

// ---- Canvas ---------------------------------------------------------------------------

QEV_DEFINE_CLASS(TCanvas, TPersistent)

namespace {

uint32_t Resolved(TColor color)
{
    return uint32_t(ColorToRGB(color)) & 0xFFFFFF;
}

// Paints the pixels of Rect that lie on the raster with F(pixel, x, y).
template <class F>
void ForEachPixel(TBitmap* target, const TRect& rect, F&& f)
{
    // Clips once and then visits each remaining pixel exactly once, row by row. The callback gets
    // raster coordinates, so callers that need an offset subtract the corner of their unclipped
    // rectangle. The whole clipped rectangle is noted as changed, even if the callback leaves some
    // pixels alone.
    if (!target) return;
    int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    int right = std::min(rect.Right, target->Width()), bottom = std::min(rect.Bottom, target->Height());
    target->Changed({left, top, right, bottom});
    auto& pixels = target->Pixels();
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) f(pixels[size_t(y) * size_t(target->Width()) + size_t(x)], x, y);
}

// Sets Count pixels from First to Value. Written four at a time, so that the compiler
// stores them as one vector even at -O2; fills are most of what a first paint does.
void FillPixels(uint32_t* first, size_t count, uint32_t value)
{
    // A count of 10 takes two rounds of four and then two single stores; a count of 0 writes
    // nothing.
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        first[i] = value;
        first[i + 1] = value;
        first[i + 2] = value;
        first[i + 3] = value;
    }
    for (; i < count; ++i) first[i] = value;
}

void Fill(TBitmap* target, const TRect& rect, TColor color)
{
    if (!target) return;
    int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    int right = std::min(rect.Right, target->Width()), bottom = std::min(rect.Bottom, target->Height());
    // This must come before the fill: a negative width turned into size_t would be an enormous
    // count. A rectangle that is empty from top to bottom needs no such check, because the row
    // loop does not run and Changed ignores it.
    if (left >= right) return;
    target->Changed({left, top, right, bottom});
    uint32_t value = Resolved(color);
    for (int y = top; y < bottom; ++y)
        FillPixels(target->Pixels().data() + size_t(y) * size_t(target->Width()) + size_t(left), size_t(right - left),
                   value);
}

// A pixel as the pen draws it, the pen's colour resolved once per drawing.
class TPenInk {
public:
    explicit TPenInk(const TPen& pen) : FInvert(pen.Mode() == TPenMode::pmNot), FColor(Resolved(pen.Color())) {}
    // Inverting keeps to the low 24 bits, so 0x123456 becomes 0xEDCBA9 and inverting again
    // restores it. That is why the pen's callers must touch each pixel once per drawing.
    void Draw(uint32_t& pixel) const { pixel = FInvert ? ~pixel & 0xFFFFFF : FColor; }

private:
    bool FInvert;
    uint32_t FColor;
};

}  // namespace

TCanvas::TCanvas(TBitmap* target) : FTarget(target) {}

void TCanvas::MoveTo(int X, int Y)
{
    FPenPos = {X, Y};
}

void TCanvas::LineTo(int X, int Y)
{
    // Bresenham from the pen position, leaving out the end point.
    const TPoint from = FPenPos;
    // The position moves even when there is no bitmap, so a chain of LineTo calls stays
    // consistent.
    FPenPos = {X, Y};
    if (!FTarget) return;
    auto walk = [&](auto&& plot) {
        int x = from.X, y = from.Y;
        const int dx = std::abs(X - x), dy = -std::abs(Y - y);
        const int sx = x < X ? 1 : -1, sy = y < Y ? 1 : -1;
        // The error term decides which axis steps next. From (0, 0) to (4, 2), dx is 4, dy is -2
        // and err starts at 2; the points plotted are (0, 0), (1, 1), (2, 1) and (3, 2). A line of
        // no length plots nothing.
        int err = dx + dy;
        while (x != X || y != Y) {
            plot(x, y);
            // Both tests use the error from before either step; taking it again between them would
            // bend the line.
            const int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += sx; }
            if (e2 <= dx) { err += dx; y += sy; }
        }
    };
    // The pen's square is centred on the point as far as whole pixels allow: width 3 covers -1 to
    // +1, width 4 covers -1 to +2.
    const int w = FPen.Width(), offset = (w - 1) / 2;
    const int width = FTarget->Width(), height = FTarget->Height();
    uint32_t* pixels = FTarget->Pixels().data();
    const TPenInk ink(FPen);
    // This box covers the square at both ends, and Changed clips it to the bitmap.
    FTarget->Changed({std::min(from.X, X) - offset, std::min(from.Y, Y) - offset, std::max(from.X, X) - offset + w,
                      std::max(from.Y, Y) - offset + w});
    auto draw = [&](int x, int y) {
        // Clipping is done for each pixel because a line may leave the raster and come back within
        // its width, and its stepping must not depend on the edges.
        if (x >= 0 && y >= 0 && x < width && y < height) ink.Draw(pixels[size_t(y) * size_t(width) + size_t(x)]);
    };
    // A one-pixel pen never visits a pixel twice, so it paints as it goes. A wider pen
    // paints a square around each point; every covered pixel is painted once, so pmNot
    // inverts it once.
    if (w == 1) {
        walk(draw);
        return;
    }
    std::vector<TPoint> points;
    walk([&](int x, int y) {
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < w; ++j) points.push_back({x - offset + i, y - offset + j});
    });
    // Sorting by row and then column brings equal points together, which std::unique needs in
    // order to remove the repeats.
    std::sort(points.begin(), points.end(), [](TPoint a, TPoint b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (TPoint p : points) draw(p.X, p.Y);
}

TColor TCanvas::Pixels(int X, int Y) const
{
    // Outside the bitmap the result is -1, which no stored pixel can equal, as pixels have 24
    // bits.
    if (!FTarget || X < 0 || Y < 0 || X >= FTarget->Width() || Y >= FTarget->Height()) return -1;
    return TColor(FTarget->Pixels()[size_t(Y) * size_t(FTarget->Width()) + size_t(X)]);
}

void TCanvas::SetPixels(int X, int Y, TColor color)
{
    // Markers and focus frames are drawn a pixel at a time: one bounds check, one store.
    if (!FTarget || X < 0 || Y < 0 || X >= FTarget->Width() || Y >= FTarget->Height()) return;
    FTarget->Pixels()[size_t(Y) * size_t(FTarget->Width()) + size_t(X)] = Resolved(color);
    FTarget->Changed({X, Y, X + 1, Y + 1});
}

void TCanvas::FillRect(const TRect& rect)
{
    if (FBrush.Style() == TBrushStyle::bsClear) return;
    Fill(FTarget, rect, FBrush.Color());
}

void TCanvas::FrameRect(const TRect& rect)
{
    // Draws a frame one pixel thick in the brush's colour, whatever the brush style; the pen plays
    // no part.
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    TColor color = FBrush.Color();
    Fill(FTarget, {rect.Left, rect.Top, rect.Right, rect.Top + 1}, color);
    Fill(FTarget, {rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, color);
    // The side strips leave out the top and bottom rows, which are already painted. For {0, 0, 4,
    // 3} they cover only row 1, at columns 0 and 3; in a frame one or two rows high they are
    // empty.
    Fill(FTarget, {rect.Left, rect.Top + 1, rect.Left + 1, rect.Bottom - 1}, color);
    Fill(FTarget, {rect.Right - 1, rect.Top + 1, rect.Right, rect.Bottom - 1}, color);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    TRect r{X1, Y1, X2, Y2};
    int w = FPen.Width();
    // The border lies wholly within the rectangle: with a pen of width 2, columns 0 to 10 leave an
    // inside from 2 to 8. If two borders are wider than the rectangle, no pixel is inside and the
    // pen covers all of it.
    TRect inside{r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
    bool fill = FBrush.Style() == TBrushStyle::bsSolid;
    uint32_t brush = Resolved(FBrush.Color());
    const TPenInk ink(FPen);
    ForEachPixel(FTarget, r, [&](uint32_t& pixel, int x, int y) {
        if (inside.Contains({x, y})) {
            // A clear brush leaves the inside as it was, so what lay beneath stays visible.
            if (fill) pixel = brush;
        } else {
            ink.Draw(pixel);
        }
    });
}

void TCanvas::DrawText(const TRect& clip, int X, int Y, const String& text)
{
    if (!FTarget) return;
    TColor color = Resolved(FFont.Color());
    FTarget->Changed(FontDrawText(FFont, text, X, Y, color, clip, FTarget->Pixels(), FTarget->Width(), FTarget->Height()));
    uint32_t style = FFont.Style();
    if ((style & (FontStyleBit(TFontStyle::fsUnderline) | FontStyleBit(TFontStyle::fsStrikeOut))) == 0) return;
    int width = FontTextWidth(FFont, text), baseline = Y + FontAscent(FFont);
    auto rule = [&](int y) {
        TRect line{std::max(X, clip.Left), std::max(y, clip.Top), std::min(X + width, clip.Right),
                   std::min(y + 1, clip.Bottom)};
        Fill(FTarget, line, color);
    };
    if (style & FontStyleBit(TFontStyle::fsUnderline)) rule(baseline + 1);
    if (style & FontStyleBit(TFontStyle::fsStrikeOut)) rule(baseline - FontAscent(FFont) / 3);
}

void TCanvas::TextOut(int X, int Y, const String& text)
{
    int width = FontTextWidth(FFont, text);
    if (FBrush.Style() == TBrushStyle::bsSolid)
        Fill(FTarget, {X, Y, X + width, Y + FontTextHeight(FFont)}, FBrush.Color());
    // The clip starts at the text's corner and is open to the right and below, where the bitmap's
    // own edges end the drawing. The pen then moves to the end of the text, so the next output can
    // continue from there.
    DrawText({X, Y, MaxInt, MaxInt}, X, Y, text);
    FPenPos = {X + width, Y};
}

void TCanvas::TextRect(const TRect& rect, int X, int Y, const String& text)
{
    // The background fills the whole rectangle, not just the width of the text, and unlike TextOut
    // this leaves the pen position alone.
    if (FBrush.Style() == TBrushStyle::bsSolid) Fill(FTarget, rect, FBrush.Color());
    DrawText(rect, X, Y, text);
}

int TCanvas::TextWidth(const String& text)
{
    return FontTextWidth(FFont, text);
}

int TCanvas::TextHeight(const String&)
{
    // The height is that of the font, so it is the same for an empty string.
    return FontTextHeight(FFont);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap)
{
    const TRect& r = rect;
    int w = r.Width(), h = r.Height();
    // An empty source has no pixel to read and an empty target would divide by zero, so both end
    // here.
    if (bitmap.Width() == 0 || bitmap.Height() == 0 || w <= 0 || h <= 0) return;
    const auto& source = bitmap.Pixels();
    ForEachPixel(FTarget, r, [&](uint32_t& pixel, int x, int y) {
        // Takes the nearest source pixel to the left, without blending: a source 2 wide drawn 6
        // wide gives columns 0 to 2 pixel 0 and columns 3 to 5 pixel 1. As x - r.Left stays below
        // w, the index stays below the source width. The product is 64-bit to avoid overflow.
        size_t sx = size_t(int64_t(x - r.Left) * bitmap.Width() / w);
        size_t sy = size_t(int64_t(y - r.Top) * bitmap.Height() / h);
        pixel = source[sy * size_t(bitmap.Width()) + sx];
    });
}

void TCanvas::Draw(int X, int Y, const TBitmap& bitmap)
{
    const auto& source = bitmap.Pixels();
    ForEachPixel(FTarget, {X, Y, X + bitmap.Width(), Y + bitmap.Height()}, [&](uint32_t& pixel, int x, int y) {
        // The source position counts from X and Y, so a bitmap placed partly off the left or top
        // edge shows its remaining part in the right place.
        pixel = source[size_t(y - Y) * size_t(bitmap.Width()) + size_t(x - X)];
    });
}

// ---- Bitmap ---------------------------------------------------------------------------

namespace {

PTypeInfo BitmapDataType()
{
    static const TTypeInfo info{TTypeKind::tkBinary, u"TBitmapData"};
    return &info;
}

}  // namespace

QEV_DEFINE_CLASS(TBitmap, TPersistent, {Property(u"Data", BitmapDataType(), &TBitmap::Data, &TBitmap::SetData)})

TBitmap::TBitmap() : FCanvas(new TCanvas(this)) {}

TBitmap::TBitmap(int width, int height) : TBitmap()
{
    // The delegated constructor has already made the canvas; the new area comes out white.
    SetSize(width, height);
}

TBitmap::~TBitmap()
{
    delete FCanvas;
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Setting the present size again keeps the pixels and the pending changes.
    if (width == FWidth && height == FHeight) return;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    FillPixels(pixels.data(), pixels.size(), uint32_t(clWhite));
    // The top left part that both sizes share is kept. From 4 by 3 to 6 by 2, the first four
    // pixels of rows 0 and 1 are copied, and columns 4 and 5 stay white.
    const size_t kept = size_t(std::min(width, FWidth));
    for (int y = 0; y < std::min(height, FHeight); ++y)
        std::copy_n(FPixels.begin() + ptrdiff_t(size_t(y) * size_t(FWidth)), kept,
                    pixels.begin() + ptrdiff_t(size_t(y) * size_t(width)));
    FPixels = std::move(pixels);
    FWidth = width;
    FHeight = height;
    // Rectangles noted for the old size may lie outside the new one, so they are replaced by the
    // whole bitmap. Changed clips to FWidth and FHeight, which therefore have to be set first.
    FChanges.clear();
    Changed({0, 0, FWidth, FHeight});
}

void TBitmap::Changed(const TRect& rect)
{
    // A handful is enough for a marker's old and new place and a few swatches.
    constexpr size_t MaxChanges = 8;
    TRect r{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, FWidth), std::min(rect.Bottom, FHeight)};
    if (r.Left >= r.Right || r.Top >= r.Bottom) return;
    auto merge = [](TRect& into, const TRect& more) {
        into = {std::min(into.Left, more.Left), std::min(into.Top, more.Top), std::max(into.Right, more.Right),
                std::max(into.Bottom, more.Bottom)};
    };
    for (TRect& change : FChanges)
        if (r.Left <= change.Right && change.Left <= r.Right && r.Top <= change.Bottom && change.Top <= r.Bottom) {
            merge(change, r);
            return;
        }
    FChanges.push_back(r);
    if (FChanges.size() > MaxChanges) {
        // The ninth separate rectangle folds the list into one box around them all, which keeps it
        // short at the price of repainting more.
        for (const TRect& change : FChanges) merge(FChanges.front(), change);
        FChanges.resize(1);
    }
}

std::vector<TRect> TBitmap::TakeChanges()
{
    // The list is handed over and left empty, so a change is reported to one taker only.
    return std::exchange(FChanges, {});
}

void TBitmap::SaveToPNG(const std::string& fileName) const
{
    if (FWidth == 0 || FHeight == 0)
        throw EInvalidGraphic(u"An empty bitmap cannot be saved as a PNG image");
    std::vector<uint8_t> rgb(size_t(FWidth) * size_t(FHeight) * 3);
    for (size_t i = 0; i < FPixels.size(); ++i) {
        // A pixel has red in its low byte, then green, then blue, while PNG wants the three bytes
        // in that order: 0x0000FF is written as FF 00 00.
        rgb[3 * i] = uint8_t(FPixels[i]);
        rgb[3 * i + 1] = uint8_t(FPixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(FPixels[i] >> 16);
    }
    // libpng requires the structure to be zeroed before its version and sizes are filled in.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(FWidth);
    image.height = png_uint_32(FHeight);
    image.format = PNG_FORMAT_RGB;
    // The stride of 0 tells libpng that the rows are packed without padding.
    if (!png_image_write_to_file(&image, fileName.c_str(), 0, rgb.data(), 0, nullptr)) {
        // The message is copied before the image is released, and the exception carries it with
        // the file name.
        String reason = Utf8ToString(image.message);
        png_image_free(&image);
        throw EFCreateError(u"Cannot create file \"" + Utf8ToString(fileName) + u"\": " + reason);
    }
}

void TBitmap::SetData(const TBytes& Value)
{
    TBytesReader in(Value.data(), Value.size());
    uint32_t size = 0;
    TBitmapPixels read;
    if (!in.Read(size) || size > Value.size() - 4 || !ReadBitmapFile(in, read))
        throw EInvalidGraphic(u"The bitmap data can't be read");
    FData = Value;
    SetSize(read.Width, read.Height);
    for (size_t i = 0; i < FPixels.size(); ++i) FPixels[i] = read.Pixels[i] & 0xFFFFFF;
    Changed({0, 0, FWidth, FHeight});
}

void TBitmap::Assign(TPersistent* Source)
{
    if (auto* bitmap = Is<TBitmap>(Source)) {
        FWidth = bitmap->FWidth;
        FHeight = bitmap->FHeight;
        FPixels = bitmap->FPixels;
        FData = bitmap->FData;
        FChanges = {{0, 0, FWidth, FHeight}};
        return;
    }
    TPersistent::Assign(Source);
}
