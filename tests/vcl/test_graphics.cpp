#include "vcl/FontRenderer.h"
#include "vcl/Graphics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace {

using ::testing::HasSubstr;

// As the raster stores it, to compare with Pixels() directly.
constexpr uint32_t White = 0xFFFFFF;

// The pixels of the bitmap that differ from white, as points.
std::set<std::pair<int, int>> Painted(const TBitmap& bitmap)
{
    // Drawing in white leaves no trace here, so tests that use this draw in some other colour. The
    // raster is one vector, row after row from the top, hence the index y * width + x.
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixels()[size_t(y * bitmap.Width() + x)] != White) points.insert({x, y});
    return points;
}

std::set<std::pair<int, int>> RectPoints(int left, int top, int right, int bottom)
{
    // Right and bottom are left out, as in the canvas calls; a rectangle with right at or before
    // left gives the empty set.
    std::set<std::pair<int, int>> points;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) points.insert({x, y});
    return points;
}

std::vector<String> PlatformIdentifiers()
{
    std::vector<String> names;
    // The names come one at a time through the callback, and their order is kept because one test
    // compares it.
    GetColorValues([&](const String& s) { names.push_back(s); });
    return names;
}

// ---- Colour services ------------------------------------------------------------------

TEST(ColorIdentifiers, ListThePlatformColoursInTheirOrder)
{
    const std::vector<String> expected = {
        u"clBlack", u"clMaroon", u"clGreen", u"clOlive", u"clNavy", u"clPurple", u"clTeal", u"clGray",
        u"clSilver", u"clRed", u"clLime", u"clYellow", u"clBlue", u"clFuchsia", u"clAqua", u"clWhite",
        u"clMoneyGreen", u"clSkyBlue", u"clCream", u"clMedGray", u"clActiveBorder", u"clActiveCaption",
        u"clAppWorkSpace", u"clBackground", u"clBtnFace", u"clBtnHighlight", u"clBtnShadow", u"clBtnText",
        u"clCaptionText", u"clDefault", u"clGradientActiveCaption", u"clGradientInactiveCaption",
        u"clGrayText", u"clHighlight", u"clHighlightText", u"clHotLight", u"clInactiveBorder",
        u"clInactiveCaption", u"clInactiveCaptionText", u"clInfoBk", u"clInfoText", u"clMenu", u"clMenuBar",
        u"clMenuHighlight", u"clMenuText", u"clNone", u"clScrollBar", u"cl3DDkShadow", u"cl3DLight",
        u"clWindow", u"clWindowFrame", u"clWindowText"};
    // Compares whole vectors, so a name that is added, missing or moved fails.
    EXPECT_EQ(PlatformIdentifiers(), expected);
}

TEST(ColorIdentifiers, EveryIdentifierRoundTripsThroughItsNumber)
{
    std::set<TColor> seen;
    for (const String& name : PlatformIdentifiers()) {
        // A number no identifier is expected to have, so a lookup that reports success without
        // storing anything fails in the steps below.
        TColor color = 12345;
        ASSERT_TRUE(IdentToColor(name, color)) << StringToUtf8(name);
        // Numbers must be unique, or the way back from number to name could not tell two
        // identifiers apart.
        EXPECT_TRUE(seen.insert(color).second) << "two identifiers share " << color;
        String back;
        ASSERT_TRUE(ColorToIdent(color, back));
        EXPECT_EQ(back, name);
        EXPECT_EQ(ColorToString(color), name);
        EXPECT_EQ(StringToColor(name), color);
    }
}

TEST(ColorIdentifiers, LookupIgnoresCaseAndRefusesOtherText)
{
    TColor color = 0;
    EXPECT_TRUE(IdentToColor(u"CLBTNFACE", color));
    EXPECT_EQ(color, clBtnFace);
    // The match is on the whole name apart from case: a trailing space, a missing prefix or a
    // number is refused. Numbers are accepted by StringToColor, not here.
    for (StringView text : {u"", u"clRed ", u"Red", u"255", u"$000000FF", u"clWebRed"}) {
        color = 77;
        EXPECT_FALSE(IdentToColor(text, color)) << StringToUtf8(text);
        EXPECT_EQ(color, 77) << "a failed lookup leaves the colour alone";
    }
    String ident;
    EXPECT_FALSE(ColorToIdent(0x123456, ident));
}

TEST(ColorText, NumbersWithoutIdentifierAreEightHexDigits)
{
    EXPECT_EQ(ColorToString(0x123456), u"$00123456");
    // Negative colours are written as their 32-bit pattern, and the same text reads back as -2
    // rather than overflowing.
    EXPECT_EQ(ColorToString(-2), u"$FFFFFFFE");
    EXPECT_EQ(StringToColor(u"$00123456"), 0x123456);
    // 255 is 0x0000FF, and red is the low byte.
    EXPECT_EQ(StringToColor(u"255"), clRed);
    EXPECT_EQ(StringToColor(u"$FFFFFFFE"), -2);
    try {
        StringToColor(u"purple-ish");
        // Reached when nothing was raised. FAIL records the failure and returns from the test; it
        // doesn't throw, so the handler below can't swallow it.
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'purple-ish' is not a valid integer value");
    }
}

TEST(ColorToRGB, ResolvesThroughTheOneTheme)
{
    // clNone and clDefault have no colour of their own and come out as white. In 0x12345678 the
    // top byte is dropped, which leaves 0x345678.
    const struct {
        TColor In, Out;
    } cases[] = {
        {clBtnFace, 0xF0F0F0}, {clWindow, 0xFFFFFF}, {clWindowText, 0x000000}, {clHighlight, 0xFF9933},
        {clHighlightText, 0xFFFFFF}, {clGrayText, 0x6D6D6D}, {clInfoBk, 0xE1FFFF}, {clMenuBar, 0xF0F0F0},
        {clNone, clWhite}, {clDefault, 0xFFFFFF},
        {0x00123456, 0x00123456}, {0x12345678, 0x00345678},  // explicit: low 24 bits
        {SystemColor(25), 0}, {SystemColor(200), 0},         // no such system colour
    };
    for (const auto& c : cases) EXPECT_EQ(ColorToRGB(c.In), c.Out) << std::hex << c.In;
}

TEST(ColorToRGB, EverySystemIdentifierResolvesToAnExplicitColour)
{
    for (const String& name : PlatformIdentifiers()) {
        TColor color = StringToColor(name);
        // A top byte of zero means the result is a plain colour that can go to the raster, with no
        // symbolic value left in it.
        EXPECT_EQ(uint32_t(ColorToRGB(color)) >> 24, 0u) << StringToUtf8(name);
    }
}

// ---- Canvas drawing rules -------------------------------------------------------------

TEST(Canvas, LineToLeavesOutItsEndPointAndMovesThePen)
{
    // Covers both directions of a row, a column, both diagonals, and shallow and steep slopes.
    const struct {
        int X1, Y1, X2, Y2;
    } lines[] = {{1, 1, 8, 1}, {8, 1, 1, 1}, {2, 0, 2, 9}, {0, 0, 7, 7}, {7, 0, 0, 7}, {1, 2, 8, 5}, {1, 1, 3, 9}};
    for (const auto& l : lines) {
        TBitmap bitmap(10, 10);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Pen()->SetColor(clBlack);
        canvas->MoveTo(l.X1, l.Y1);
        canvas->LineTo(l.X2, l.Y2);
        auto points = Painted(bitmap);
        SCOPED_TRACE(testing::Message() << l.X1 << "," << l.Y1 << " to " << l.X2 << "," << l.Y2);
        // One pixel for each step along the longer side. From 1,2 to 8,5 the sides are 7 and 3, so
        // 7 pixels are painted: the start counts and the end doesn't. Since the pen then stands on
        // the unpainted end, a following LineTo paints that joint once.
        EXPECT_EQ(int(points.size()), std::max(std::abs(l.X2 - l.X1), std::abs(l.Y2 - l.Y1)));
        EXPECT_TRUE(points.count({l.X1, l.Y1}));
        EXPECT_FALSE(points.count({l.X2, l.Y2}));
        EXPECT_EQ(canvas->PenPos(), Point(l.X2, l.Y2));
    }
}

TEST(Canvas, LineToAlongADiagonalPaintsTheDiagonal)
{
    TBitmap bitmap(6, 6);
    bitmap.Canvas()->MoveTo(5, 0);
    bitmap.Canvas()->LineTo(0, 5);
    // Five points for a side of five; the end at 0,5 is missing. The pen is left at its default
    // colour, which must differ from white.
    EXPECT_EQ(Painted(bitmap), (std::set<std::pair<int, int>>{{5, 0}, {4, 1}, {3, 2}, {2, 3}, {1, 4}}));
}

TEST(Canvas, PenModeNotInvertsEachCoveredPixelOnce)
{
    TBitmap bitmap(10, 10);
    TCanvas* canvas = bitmap.Canvas();
    // The background is neither black nor white and has three different bytes, so inverting it
    // gives a distinct value: 0xFFFFFF - 0x102030 = 0xEFDFCF.
    canvas->Brush()->SetColor(0x102030);
    canvas->FillRect(Rect(0, 0, 10, 10));
    canvas->Pen()->SetMode(TPenMode::pmNot);
    canvas->Pen()->SetColor(clRed);  // the colour plays no part
    canvas->MoveTo(0, 5);
    canvas->LineTo(10, 5);
    // Without this the rectangles would fill their inside and spoil the comparison with the
    // background.
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);
    // Drawing the shared row twice would invert it back and leave the background, as if nothing
    // had been drawn.
    canvas->Rectangle(2, 2, 8, 3);  // a one-row rectangle: its top and bottom rows coincide
    canvas->Rectangle(1, 7, 4, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The row at 5 is whole because the line's end at x = 10 is both left out and off the
            // raster. The last rectangle is 3 by 3, so its one inner pixel, 2,8, keeps the
            // background.
            bool inverted = y == 5 || (y == 2 && x >= 2 && x < 8) ||
                            (x >= 1 && x < 4 && y >= 7 && y < 10 && !(x == 2 && y == 8));
            EXPECT_EQ(uint32_t(canvas->Pixels(x, y)), inverted ? 0xEFDFCFu : 0x102030u) << x << "," << y;
        }
}

TEST(Canvas, FillRectLeavesOutRightAndBottomAndIsClipped)
{
    // The second and third rectangles are cut to the 8 by 8 raster. A rectangle with no width, or
    // with its corners swapped, paints nothing; it is not turned round.
    const struct {
        TRect R;
        std::set<std::pair<int, int>> Expected;
    } cases[] = {
        {Rect(2, 3, 5, 6), RectPoints(2, 3, 5, 6)},
        {Rect(-3, -2, 2, 1), RectPoints(0, 0, 2, 1)},
        {Rect(6, 6, 20, 20), RectPoints(6, 6, 8, 8)},
        {Rect(4, 4, 4, 9), {}},
        {Rect(5, 5, 3, 3), {}},
        {Rect(-10, 0, -1, 8), {}},
    };
    for (const auto& c : cases) {
        TBitmap bitmap(8, 8);
        bitmap.Canvas()->Brush()->SetColor(clNavy);
        bitmap.Canvas()->FillRect(c.R);
        EXPECT_EQ(Painted(bitmap), c.Expected) << c.R.Left << "," << c.R.Top << "," << c.R.Right << "," << c.R.Bottom;
        for (auto [x, y] : c.Expected) EXPECT_EQ(bitmap.Canvas()->Pixels(x, y), clNavy);
    }
}

TEST(Canvas, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    TBitmap bitmap(10, 10);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Pen()->SetColor(clRed);
    canvas->Brush()->SetColor(clBtnFace);  // resolved when drawn
    canvas->Rectangle(1, 2, 6, 8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 1 && x < 6 && y >= 2 && y < 8;
            // The outline lies inside the rectangle: with right 6 and bottom 8 left out, its last
            // column is 5 and its last row 7.
            bool edge = inside && (x == 1 || x == 5 || y == 2 || y == 7);
            TColor expected = !inside ? clWhite : edge ? clRed : 0xF0F0F0;
            EXPECT_EQ(canvas->Pixels(x, y), expected) << x << "," << y;
        }
}

TEST(Canvas, RectangleOfOnePixelAndInvertedRectangles)
{
    TBitmap bitmap(6, 6);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Pen()->SetColor(clBlack);
    canvas->Rectangle(2, 2, 3, 3);
    EXPECT_EQ(Painted(bitmap), (std::set<std::pair<int, int>>{{2, 2}}));
    // Neither swapped corners nor a height of zero adds a pixel, so the count stays at the one
    // painted above.
    canvas->Rectangle(5, 5, 1, 1);
    canvas->Rectangle(1, 4, 4, 4);
    EXPECT_EQ(Painted(bitmap).size(), 1u) << "an inverted or empty rectangle covers nothing";
}

TEST(Canvas, FrameRectUsesTheBrush)
{
    TBitmap bitmap(6, 6);
    bitmap.Canvas()->Brush()->SetColor(clGreen);
    bitmap.Canvas()->FrameRect(Rect(1, 1, 5, 4));
    // A frame one pixel wide: the 4 by 3 area less its inner 2 by 1 leaves 10 points.
    auto expected = RectPoints(1, 1, 5, 4);
    for (auto p : RectPoints(2, 2, 4, 3)) expected.erase(p);
    EXPECT_EQ(Painted(bitmap), expected);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), clGreen);
}

TEST(Canvas, ClearBrushFillsNothing)
{
    TBitmap bitmap(6, 6);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clBlack);
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);
    canvas->FillRect(Rect(0, 0, 6, 6));
    canvas->Pen()->SetColor(clRed);
    canvas->Rectangle(0, 0, 4, 4);
    // The inside stays white although the brush colour is black, while the pen still draws the
    // outline.
    EXPECT_EQ(canvas->Pixels(1, 1), clWhite);
    EXPECT_EQ(canvas->Pixels(0, 0), clRed);
}

TEST(Canvas, PixelsOutsideTheRasterAndWithoutTarget)
{
    TBitmap bitmap(3, 2);
    TCanvas* canvas = bitmap.Canvas();
    canvas->SetPixels(2, 1, clHighlight);
    // Reading gives the resolved colour, not the symbolic one that was set.
    EXPECT_EQ(canvas->Pixels(2, 1), 0xFF9933);
    // Each coordinate has to be checked by itself. In this 3 by 2 raster, the point 3,0 would come
    // to index 3, which is the first pixel of the second row.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
        canvas->SetPixels(x, y, clBlack);
        EXPECT_EQ(canvas->Pixels(x, y), -1);
    }
    // A point off the raster never lands on a neighbouring row.
    EXPECT_EQ(bitmap.Pixels(), (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFF9933}));
    // A canvas without a raster ignores drawing and reads -1, but it still measures text and moves
    // its pen. TextOut leaves the pen at the end of the text on its own row, so the final position
    // starts from 0,0 and not from the end of the line at 4,4.
    TCanvas detached;
    detached.Rectangle(0, 0, 5, 5);
    detached.MoveTo(0, 0);
    detached.LineTo(4, 4);
    detached.TextOut(0, 0, u"x");
    EXPECT_EQ(detached.Pixels(0, 0), -1);
    EXPECT_EQ(detached.PenPos(), Point(detached.TextWidth(u"x"), 0));
}

TEST(Canvas, WidePenCoversASquareAroundEachPoint)
{
    TBitmap bitmap(10, 10);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Pen()->SetWidth(3);
    canvas->MoveTo(2, 5);
    canvas->LineTo(7, 5);
    // The line's points run from x = 2 to 6 at row 5, and a width of 3 adds one pixel on each
    // side: columns 1 to 7 and rows 4 to 6.
    EXPECT_EQ(Painted(bitmap), RectPoints(1, 4, 8, 7));
}

TEST(Bitmap, ResizeKeepsTheOverlapAndWhitensTheRest)
{
    TBitmap bitmap(2, 2);
    bitmap.Canvas()->SetPixels(1, 1, clRed);
    // The pixel at 1,1 is index 3 in a raster two wide and index 4 in one three wide, so resizing
    // must move pixels by their coordinates.
    bitmap.SetSize(3, 3);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 2), clWhite);
    bitmap.SetSize(1, 1);
    EXPECT_EQ(bitmap.Pixels().size(), 1u);
    TBitmap copy;
    copy.Assign(&bitmap);
    EXPECT_EQ(copy.Width(), 1);
    EXPECT_EQ(copy.Pixels(), bitmap.Pixels());
}

TEST(Bitmap, DrawCopiesAndStretchDrawScalesByNearestPixel)
{
    TBitmap source(2, 2);
    source.Canvas()->SetPixels(0, 0, clRed);
    source.Canvas()->SetPixels(1, 1, clBlue);
    TBitmap target(6, 6);
    // Twice the size, so each source pixel becomes a 2 by 2 block: target 1,1 comes from 0,0,
    // target 2,1 from the white 1,0 and target 3,3 from 1,1. Point 4,4 is past the right and
    // bottom edges.
    target.Canvas()->StretchDraw(Rect(0, 0, 4, 4), source);
    EXPECT_EQ(target.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(target.Canvas()->Pixels(2, 1), clWhite);
    EXPECT_EQ(target.Canvas()->Pixels(3, 3), clBlue);
    EXPECT_EQ(target.Canvas()->Pixels(4, 4), clWhite);
    target.Canvas()->Draw(5, 5, source);  // clipped to the one pixel that fits
    EXPECT_EQ(target.Canvas()->Pixels(5, 5), clRed);
}

// ---- Text -----------------------------------------------------------------------------

TEST(Text, InkStaysInTheTextCellInTheFontColour)
{
    TBitmap bitmap(120, 30);
    TCanvas* canvas = bitmap.Canvas();
    // Without a background, what differs from white is ink alone. Its edges may be blended with
    // white, so the colour check asks for at least one pixel in full black.
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);
    canvas->Font()->SetColor(clBlack);
    canvas->TextOut(10, 5, u"Hello");
    int width = canvas->TextWidth(u"Hello"), height = canvas->TextHeight(u"Hello");
    EXPECT_GT(width, 20);
    EXPECT_LT(width, 40);
    auto ink = Painted(bitmap);
    // Stops here on an empty set, which would let the loop below pass without checking anything.
    ASSERT_FALSE(ink.empty());
    bool black = false;
    for (auto [x, y] : ink) {
        EXPECT_TRUE(x >= 10 && x < 10 + width && y >= 5 && y < 5 + height) << x << "," << y;
        black = black || canvas->Pixels(x, y) == clBlack;
    }
    EXPECT_TRUE(black) << "the stems are fully covered";
    EXPECT_EQ(canvas->PenPos(), Point(10 + width, 5));
}

TEST(Text, OpaqueBackgroundFillsTheTextCell)
{
    TBitmap bitmap(80, 30);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clYellow);
    canvas->Font()->SetColor(clBlue);
    canvas->TextOut(3, 4, u"Wq");
    // The corner of the cell holds no ink, so it shows the brush; the first column and the first
    // row past the cell stay white.
    EXPECT_EQ(canvas->Pixels(3, 4), clYellow);
    EXPECT_EQ(canvas->Pixels(3 + canvas->TextWidth(u"Wq"), 4), clWhite);
    EXPECT_EQ(canvas->Pixels(3, 4 + canvas->TextHeight(u"Wq")), clWhite);
}

TEST(Text, TextRectClipsToItsRectangle)
{
    TBitmap bitmap(60, 30);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clSilver);
    canvas->Font()->SetColor(clBlack);
    canvas->TextRect(Rect(5, 5, 20, 12), 5, 5, u"WWWWWWWW");
    // The text is far wider than the 15 pixels allowed. The silver fill makes each pixel of the
    // rectangle count as painted, so equality shows both that the fill is complete and that no ink
    // got out.
    EXPECT_EQ(Painted(bitmap), RectPoints(5, 5, 20, 12));
    bool ink = false;
    for (auto [x, y] : RectPoints(5, 5, 20, 12)) ink = ink || canvas->Pixels(x, y) != clSilver;
    EXPECT_TRUE(ink);
    canvas->TextRect(Rect(40, 5, 30, 12), 40, 5, u"W");  // left beyond right: nothing
    EXPECT_EQ(Painted(bitmap), RectPoints(5, 5, 20, 12));
}

TEST(Text, DrawingIsDeterministic)
{
    auto draw = [] {
        auto bitmap = std::make_unique<TBitmap>(100, 20);
        bitmap->Canvas()->Font()->SetStyle(FontStyleBit(TFontStyle::fsBold));
        bitmap->Canvas()->TextOut(1, 1, u"clWebAliceBlue \u00e9\U0001F600");
        return bitmap->Pixels();
    };
    EXPECT_EQ(draw(), draw());
}

TEST(Text, SizeIsInPointsAtNinetySixDpi)
{
    // Measuring works with no raster behind the canvas.
    TCanvas canvas;
    canvas.Font()->SetSize(8);
    int small = canvas.TextHeight(u"M"), smallWidth = canvas.TextWidth(u"MMMM");
    canvas.Font()->SetSize(16);
    // The sizes are rounded to whole pixels, so doubling is checked with some slack: 8 points are
    // about 10.7 pixels and 16 about 21.3.
    EXPECT_NEAR(canvas.TextHeight(u"M"), 2 * small, 2);
    EXPECT_NEAR(canvas.TextWidth(u"MMMM"), 2 * smallWidth, 4);
    EXPECT_EQ(canvas.TextWidth(u""), 0);
    EXPECT_GE(small, 11);  // 8 pt is 10.7 pixels of em
    EXPECT_LE(small, 16);
}

TEST(Text, StylesChangeTheInk)
{
    auto draw = [](uint32_t style) {
        TBitmap bitmap(60, 20);
        bitmap.Canvas()->Font()->SetStyle(style);
        bitmap.Canvas()->TextOut(1, 1, u"Text");
        return bitmap.Pixels();
    };
    auto regular = draw(0);
    for (TFontStyle style : {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut})
        EXPECT_NE(draw(FontStyleBit(style)), regular) << int(style);
}

// Italic leans right and bold is heavier, whether the family has such faces (Liberation),
// has a bold face only and shears its outlines for italic (Tahoma, drawn from bitmaps at 8
// points, and from outlines of the regular weight, emboldened, at 20), or has bitmaps only,
// which are synthesised stroke by stroke (MS Sans Serif).
TEST(Text, ItalicLeansAndBoldThickens)
{
    struct TInk {
        long Ink = 0;  // the darkness of the text, summed
        int Top = 0, Bottom = 0;
        double TopX = 0, BottomX = 0;  // mean x of the ink in the upper and lower half of the stroke
    };
    auto ink = [](const char16_t* family, int size, uint32_t style) {
        TBitmap bitmap(40, 40);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Font()->SetName(family);
        canvas->Font()->SetSize(size);
        canvas->Font()->SetStyle(style);
        canvas->TextOut(10, 2, u"l");
        auto points = Painted(bitmap);
        TInk result{0, 40, 0};
        for (auto [x, y] : points) result.Top = std::min(result.Top, y), result.Bottom = std::max(result.Bottom, y);
        double upper = 0, lower = 0;
        for (auto [x, y] : points) {
            int dark = 255 - int(bitmap.Pixels()[size_t(y * 40 + x)] & 255);
            result.Ink += dark;
            if (2 * y < result.Top + result.Bottom) result.TopX += x * dark, upper += dark;
            else result.BottomX += x * dark, lower += dark;
        }
        result.TopX /= std::max(upper, 1.0);
        result.BottomX /= std::max(lower, 1.0);
        return result;
    };
    const struct {
        const char16_t* Family;
        int Size;
    } faces[] = {{u"Arial", 20}, {u"Tahoma", 8}, {u"Tahoma", 20}, {u"MS Sans Serif", 8}};
    for (const auto& face : faces) {
        SCOPED_TRACE(StringToUtf8(face.Family));
        TInk regular = ink(face.Family, face.Size, 0), italic = ink(face.Family, face.Size, FontStyleBit(TFontStyle::fsItalic));
        TInk bold = ink(face.Family, face.Size, FontStyleBit(TFontStyle::fsBold));
        double height = regular.Bottom - regular.Top + 1;
        EXPECT_NEAR(regular.TopX, regular.BottomX, 0.5);
        EXPECT_GT(italic.TopX - italic.BottomX, height / 20) << "the stroke of an italic l slants";
        EXPECT_NEAR(bold.TopX, bold.BottomX, 0.5);
        EXPECT_GT(bold.Ink, regular.Ink * 5 / 4);
    }
}

// The faces that forms name come out as the free faces of the same widths that the install
// script provides, whichever other fonts the machine has; a face without bitmaps at the
// size asked for gives way to the next.
TEST(Text, WindowsFacesMapToFacesOfTheirMetrics)
{
    const struct {
        const char16_t* Family;
        int Size;
        uint32_t Style;
        const char* File;
    } cases[] = {
        {u"Arial", 8, 0, "LiberationSans-Regular.ttf"},
        {u"Arial", 8, FontStyleBit(TFontStyle::fsBold) | FontStyleBit(TFontStyle::fsItalic), "LiberationSans-BoldItalic.ttf"},
        {u"Times New Roman", 10, 0, "LiberationSerif-Regular.ttf"},
        {u"Courier New", 10, 0, "LiberationMono-Regular.ttf"},
        {u"Calibri", 11, 0, "Carlito-Regular.ttf"},
        {u"Cambria", 11, 0, "Caladea-Regular.ttf"},
        {u"Tahoma", 8, 0, "tahoma.ttf"},
        {u"tahoma", 8, FontStyleBit(TFontStyle::fsBold), "tahomabd.ttf"},
        {u"MS Shell Dlg 2", 8, 0, "tahoma.ttf"},
        {u"MS Sans Serif", 8, 0, "ms_sans_serif.ttf"},
        {u"MS Sans Serif", 24, 0, "LiberationSans-Regular.ttf"},
        {u"Segoe UI", 9, 0, "FreeSans.ttf"},
        {u"Consolas", 10, 0, "Inconsolata"},
        {u"Verdana", 8, 0, "DejaVuSans.ttf"},
        {u"Marlett", 8, 0, "marlett.ttf"},
        {u"宋体", 9, 0, "DroidSansFallback"},
        {u"No Such Family 42", 8, 0, "LiberationSans-Regular.ttf"},
        {u"DejaVu Serif", 8, 0, "DejaVuSerif.ttf"},
    };
    for (const auto& c : cases) {
        TFont font;
        font.SetName(c.Family);
        font.SetSize(c.Size);
        font.SetStyle(c.Style);
        EXPECT_THAT(FontFileName(font), HasSubstr(c.File)) << StringToUtf8(c.Family) << " " << c.Size;
    }
    TFont mono;
    mono.SetName(u"Courier New");
    EXPECT_EQ(mono.Name(), u"Courier New");
    EXPECT_EQ(FontTextWidth(mono, u"iiii"), FontTextWidth(mono, u"MMMM")) << "Courier New is fixed-pitch";
}

// Windows spaces lines by a face's Windows ascent and descent and rounds the em to whole
// pixels: the heights of self-sizing labels in forms.
TEST(Text, LinesAreAsHighAsTheAuthorsWere)
{
    const struct {
        const char16_t* Family;
        int Size, Height;
    } cases[] = {{u"Tahoma", 8, 13}, {u"Tahoma", 9, 14}, {u"MS Sans Serif", 8, 13}, {u"Segoe UI", 9, 15}};
    for (const auto& c : cases) {
        TFont font;
        font.SetName(c.Family);
        font.SetSize(c.Size);
        EXPECT_EQ(FontTextHeight(font), c.Height) << StringToUtf8(c.Family) << " " << c.Size;
    }
}

// Each character comes from the first face of the chain that has it, so no script shows as
// boxes: the face's own where it has the character (a symbol face's sign for a letter, as
// the platform draws it), then the chain's.
TEST(Text, CharactersAFaceLacksComeFromTheFallbackChain)
{
    const struct {
        const char16_t* Family;
        char32_t Character;
        const char* File;
    } cases[] = {
        {u"Tahoma", U'Ж', "tahoma.ttf"},
        {u"Courier New", U'Ж', "LiberationMono-Regular.ttf"},
        {u"Tahoma", U'中', "DroidSansFallback"},
        {u"Arial", U'这', "DroidSansFallback"},
        {u"Arial", U'ア', "DroidSansFallback"},
        {u"Arial", U'한', "DroidSansFallback"},
        {u"Arial", U'ش', "DejaVuSans.ttf"},
        {u"Arial", U'क', "FreeSans.ttf"},
        {u"Arial", U'ก', "FreeSerif.ttf"},
        {u"宋体", U'A', "LiberationSans-Regular.ttf"},
        {u"Marlett", U'r', "marlett.ttf"},  // symbol faces take letters for their signs
        {u"Wingdings", U'l', "wingding.ttf"},
        {u"Arial", U'\U0010FFFD', ""},
    };
    for (const auto& c : cases) {
        TFont font;
        font.SetName(c.Family);
        std::string file = FontFileName(font, c.Character);
        if (*c.File) EXPECT_THAT(file, HasSubstr(c.File)) << StringToUtf8(c.Family) << " U+" << std::hex << unsigned(c.Character);
        else EXPECT_EQ(file, "") << "no face has U+" << std::hex << unsigned(c.Character);
    }
}

// Chinese in a Latin face draws each character as itself: captions that differ only in the
// order of their characters differ on screen (boxes for missing characters would not).
TEST(Text, ChineseCaptionsDrawTheirCharacters)
{
    auto draw = [](const String& text) {
        TBitmap bitmap(80, 20);
        bitmap.Canvas()->TextOut(2, 2, text);
        return bitmap.Pixels();
    };
    for (const auto& [a, b] : {std::pair<String, String>{u"中文", u"文中"}, {u"确定取消", u"取消确定"}, {u"ab中", u"ab文"}}) {
        EXPECT_NE(draw(a), draw(b)) << StringToUtf8(a);
        TBitmap blank(80, 20);
        EXPECT_NE(draw(a), blank.Pixels());
    }
}

// Text drawn whole against the same characters drawn one at a time from left to right in
// the order given, each where the previous one ended: Latin has no kerning or ligatures
// (as the platform draws it), right-to-left runs are drawn reversed with their brackets
// mirrored, so the first letter of a Hebrew caption is its rightmost; Arabic letters join,
// so the word is not its isolated letters side by side.
TEST(Text, ComplexScriptsAreShapedAndRightToLeftRunsReversed)
{
    auto draw = [](const std::vector<String>& pieces) {
        TBitmap bitmap(160, 24);
        int x = 2;
        for (const String& piece : pieces) {
            bitmap.Canvas()->TextOut(x, 2, piece);
            x += bitmap.Canvas()->TextWidth(piece);
        }
        return bitmap.Pixels();
    };
    auto characters = [](const String& text) {
        std::vector<String> pieces;
        for (char16_t c : text) pieces.emplace_back(1, c);
        return pieces;
    };
    const struct {
        String Text, Visual;
        bool Same;
    } cases[] = {
        {u"AVAWfi To", u"AVAWfi To", true},
        {u"שלום", u"םולש", true},
        {u"ab שלום cd", u"ab םולש cd", true},
        {u"ab שלום 12", u"ab 12 םולש", true},  // numbers after right-to-left text join its run
        {u"א(ב)ג", u"ג(ב)א", true},
        {u"שלום", u"שלום", false},
        {u"سلام", u"مالس", false},  // joined forms, not the isolated letters
        {u"بيت", u"تيب", false},
    };
    for (const auto& c : cases) {
        auto whole = draw({c.Text});
        EXPECT_EQ(whole == draw(characters(c.Visual)), c.Same) << StringToUtf8(c.Text);
        EXPECT_NE(whole, draw({})) << StringToUtf8(c.Text);
    }
    TFont font;
    EXPECT_LT(FontTextWidth(font, u"ببب"), 3 * FontTextWidth(font, u"ب"));  // medial forms are narrower
}

// A form may give any size; text is drawn no larger than an em of 1,024 pixels, so that a
// huge size costs no more than that.
TEST(Text, HugeSizesAreDrawnAtTheLargestSize)
{
    TFont largest, huge;
    largest.SetSize(768);
    huge.SetSize(2000000000);
    EXPECT_EQ(FontTextWidth(huge, u"W"), FontTextWidth(largest, u"W"));
    EXPECT_EQ(FontTextHeight(huge), FontTextHeight(largest));
    TBitmap bitmap(64, 64);
    bitmap.Canvas()->Font()->Assign(&huge);
    bitmap.Canvas()->TextOut(-100, -100, u"W");
}

TEST(Font, HeightAndSizeConvertAtNinetySixDpi)
{
    const struct {
        int Height, Size;
    } cases[] = {{-11, 8}, {-13, 10}, {-16, 12}, {-12, 9}};
    // Size is the height times 72 / 96, rounded: 11 gives 8.25 and so 8, while 13 gives 9.75 and
    // so 10. The negative height must read back unchanged.
    for (const auto& c : cases) {
        TFont font;
        font.SetHeight(c.Height);
        EXPECT_EQ(font.Size(), c.Size) << c.Height;
        EXPECT_EQ(font.Height(), c.Height) << c.Size;
    }
    int charset = -1;
    EXPECT_TRUE(IdentToCharset(u"DEFAULT_CHARSET", charset));
    EXPECT_EQ(charset, 1);
    String name;
    EXPECT_TRUE(CharsetToIdent(204, name));
    EXPECT_EQ(name, u"RUSSIAN_CHARSET");
    EXPECT_FALSE(IdentToCharset(u"1", charset));
}

TEST(Font, AnAssignedFontChangesApartFromItsSource)
{
    auto same = [](const TFont& a, const TFont& b) {
        return a.Name() == b.Name() && a.Size() == b.Size() && a.Charset() == b.Charset() && a.Color() == b.Color() &&
               a.Style() == b.Style();
    };
    // Each entry moves one property away from its default. A height change shows up through Size,
    // which is what the comparison above reads.
    void (*const changes[])(TFont&) = {
        [](TFont& f) { f.SetName(u"Arial"); }, [](TFont& f) { f.SetSize(12); },       [](TFont& f) { f.SetHeight(-20); },
        [](TFont& f) { f.SetCharset(204); },   [](TFont& f) { f.SetColor(clRed); }, [](TFont& f) { f.SetStyle(1); }};
    for (size_t i = 0; i < std::size(changes); ++i) {
        // The third font is never assigned in the first half, so it shows whether a change leaked
        // into what new fonts start from.
        TFont source, copy, other;
        copy.Assign(&source);
        changes[i](source);
        EXPECT_FALSE(same(source, copy)) << i;
        EXPECT_TRUE(same(copy, other)) << i << ": neither the copy nor a new font follows";
        copy.Assign(&source);
        EXPECT_TRUE(same(copy, source)) << i;
        other.Assign(&source);
        // Takes the next change, wrapping round at the end, so the copy gets something other than
        // what the source already has.
        changes[(i + 1) % std::size(changes)](copy);
        EXPECT_FALSE(same(copy, source)) << i;
        EXPECT_TRUE(same(other, source)) << i << ": a change to one copy leaves the source and the other copy";
    }
}

TEST(Font, PublishesWhatFormFilesSet)
{
    TFont font;
    for (auto [name, type] : {std::pair{u"Charset", TypeInfoTFontCharset()}, {u"Color", TypeInfoTColor()},
                              {u"Height", TypeInfoInteger()}, {u"Name", TypeInfoString()},
                              {u"Style", TypeInfoTFontStyles()}}) {
        const TPropInfo* prop = GetPropInfo(TFont::StaticClass(), name);
        ASSERT_NE(prop, nullptr) << StringToUtf8(name);
        EXPECT_EQ(prop->PropType, type);
    }
    SetOrdProp(&font, GetPropInfo(TFont::StaticClass(), u"Style"), 3);
    EXPECT_EQ(font.Style(), FontStyleBit(TFontStyle::fsBold) | FontStyleBit(TFontStyle::fsItalic));
    EXPECT_NE(TypeInfoTColor(), TypeInfoInteger());
}

// ---- PNG ------------------------------------------------------------------------------

// Every drawing operation records where it drew, so that a view can show just that: each
// changed pixel lies in a recorded rectangle, and the rectangles lie on the raster.
TEST(Bitmap, DrawingRecordsWhatChanged)
{
    TBitmap source(4, 4);
    source.Canvas()->Brush()->SetColor(clRed);
    source.Canvas()->FillRect(Rect(0, 0, 4, 4));
    const struct {
        const char* What;
        std::function<void(TCanvas&)> Draw;
    } cases[] = {
        {"pixel", [](TCanvas& c) { c.SetPixels(3, 4, clRed); }},
        {"fill", [](TCanvas& c) { c.FillRect(Rect(-3, -3, 4, 4)); }},
        {"frame", [](TCanvas& c) { c.FrameRect(Rect(2, 2, 9, 7)); }},
        {"rectangle", [](TCanvas& c) { c.Rectangle(5, 5, 30, 12); }},
        {"line", [](TCanvas& c) { c.MoveTo(1, 18); c.LineTo(15, 2); }},
        {"wide line", [](TCanvas& c) { c.Pen()->SetWidth(3); c.MoveTo(0, 0); c.LineTo(10, 0); }},
        {"inverted cross", [](TCanvas& c) {
             // The two lines cross at 10,10, which is inverted twice and ends as it began. A
             // recorded pixel may therefore be unchanged; the reverse is not allowed.
             c.Pen()->SetMode(TPenMode::pmNot);
             c.MoveTo(10, 0); c.LineTo(10, 21); c.MoveTo(0, 10); c.LineTo(21, 10);
         }},
        {"text", [](TCanvas& c) { c.Brush()->SetStyle(TBrushStyle::bsClear); c.TextOut(2, 3, u"Ag"); }},
        {"text in a rectangle", [](TCanvas& c) { c.TextRect(Rect(4, 4, 12, 12), 2, 2, u"Wide text"); }},
        {"draw", [&](TCanvas& c) { c.Draw(17, 17, source); }},
        {"stretch", [&](TCanvas& c) { c.StretchDraw(Rect(1, 1, 9, 5), source); }},
        {"off the raster", [](TCanvas& c) { c.FillRect(Rect(30, 30, 40, 40)); c.SetPixels(-1, 2, clRed); }},
    };
    for (const auto& c : cases) {
        TBitmap bitmap(20, 20);
        bitmap.Canvas()->Brush()->SetColor(clBlue);
        // Taking the record also empties it. Without this call, the entry for the new raster would
        // cover everything and hide a drawing that recorded too little.
        bitmap.TakeChanges();  // the new raster as a whole
        const std::vector<uint32_t> before = bitmap.Pixels();
        c.Draw(*bitmap.Canvas());
        const std::vector<TRect> changes = bitmap.TakeChanges();
        for (const TRect& r : changes) {
            EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= 20 && r.Bottom <= 20 && r.Left < r.Right && r.Top < r.Bottom)
                << c.What;
        }
        int changed = 0, unrecorded = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                if (bitmap.Pixels()[size_t(y) * 20 + x] == before[size_t(y) * 20 + x]) continue;
                ++changed;
                // Counts a changed pixel that no rectangle holds; a single one fails the case.
                unrecorded += std::none_of(changes.begin(), changes.end(), [&](const TRect& r) { return r.Contains({x, y}); });
            }
        EXPECT_EQ(unrecorded, 0) << c.What;
        // Holds both ways: a drawing that changed something leaves a record, and one that changed
        // nothing leaves none.
        EXPECT_EQ(changed == 0, changes.empty()) << c.What;
        EXPECT_TRUE(bitmap.TakeChanges().empty()) << c.What;
    }
}

// Far-apart drawings stay apart up to a handful; more are gathered into rectangles that
// hold them, so the record stays small however much is drawn.
TEST(Bitmap, ManyChangesStayAFewRectangles)
{
    TBitmap bitmap(100, 10);
    bitmap.TakeChanges();
    // Eight single pixels, ten columns apart, are still kept one by one.
    for (int x = 0; x < 8; ++x) bitmap.Canvas()->SetPixels(10 * x, 5, clRed);
    EXPECT_EQ(bitmap.TakeChanges().size(), 8u);
    // Twenty points exceed what is kept apart, so some must be merged. The loop below checks that
    // merging lost none of them.
    for (int x = 0; x < 20; ++x) bitmap.Canvas()->SetPixels(5 * x, x % 10, clRed);
    const std::vector<TRect> changes = bitmap.TakeChanges();
    EXPECT_LE(changes.size(), 8u);
    for (int x = 0; x < 20; ++x)
        EXPECT_TRUE(std::any_of(changes.begin(), changes.end(), [&](const TRect& r) { return r.Contains({5 * x, x % 10}); }))
            << x;
    bitmap.SetSize(50, 50);
    // A resize records the new raster as a whole, whatever overlap was kept.
    EXPECT_EQ(bitmap.TakeChanges(), std::vector<TRect>{Rect(0, 0, 50, 50)});
}

TEST(Png, WritesTheRasterAsRgb)
{
    TBitmap bitmap(3, 2);
    bitmap.Canvas()->SetPixels(0, 0, RGB(1, 2, 3));
    bitmap.Canvas()->SetPixels(2, 1, clBtnFace);
    // The process number in the name keeps test runs at the same time from writing to one file.
    auto path = std::filesystem::temp_directory_path() / ("qev_graphics_" + std::to_string(::getpid()) + ".png");
    bitmap.SaveToPNG(path.string());
    png_image image{};
    // libpng wants the version set and the rest zero before it reads the header. The format is
    // chosen after that call, which fills it in from the file, and before the buffer is sized, as
    // PNG_IMAGE_SIZE depends on it.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.string().c_str()));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    std::filesystem::remove(path);
    // The first three bytes are the first pixel in the order red, green, blue; the last three are
    // clBtnFace, written as the resolved 0xF0F0F0. Byte 3 belongs to the second pixel, which is
    // still white.
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(rgb.end() - 3, rgb.end()), (std::vector<uint8_t>{240, 240, 240}));
    EXPECT_EQ(rgb[3], 255);
}

TEST(Png, FailuresRaise)
{
    TBitmap bitmap(2, 2);
    try {
        bitmap.SaveToPNG("/nonexistent-folder/out.png");
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        // The message has to name the path that could not be created.
        EXPECT_THAT(StringToUtf8(e.Message()), HasSubstr("/nonexistent-folder/out.png"));
    }
    // A bitmap that was never given a size has no pixels to write, which is an error of the
    // graphic and not of the file.
    TBitmap empty;
    EXPECT_THROW(empty.SaveToPNG("/tmp/never.png"), EInvalidGraphic);
}

}  // namespace
