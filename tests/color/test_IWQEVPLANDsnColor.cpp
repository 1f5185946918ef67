#include "color/IWQEVPLANDsnColor.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A planner part with a web colour property, as the inspector sees one.
class TSwatchPart : public TComponent {
    QEV_DECLARE_CLASS(TSwatchPart)
public:
    explicit TSwatchPart(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    // Colour numbers hold blue, green and red from the high byte down, so 0xFFF8F0 is red 0xF0,
    // green 0xF8, blue 0xFF, which the editor shows as clWebAliceBlue.
    TIWColor Color = 0xFFF8F0;
};
QEV_DEFINE_CLASS(TSwatchPart, TComponent, {NoDefault(Property(u"Color", TypeInfoTIWColor(), &TSwatchPart::Color))})

// Draws on a raster and remembers every rectangle and text with the colours in force.
class TRecordingCanvas : public TCanvas {
public:
    struct TCall {
        char Kind;  // 'R' Rectangle, 'T' TextRect
        TRect Where;
        TColor Pen, Brush;
        String Text;
    };
    explicit TRecordingCanvas(TBitmap* target) : TCanvas(target) {}
    using TCanvas::Rectangle;
    // Without the using-declaration above, this override would hide any other Rectangle overloads
    // of the base class.
    void Rectangle(int X1, int Y1, int X2, int Y2) override
    {
        // The colours are copied at the moment of the call because the editor changes pen and
        // brush between calls and restores them at the end. The base call that follows does the
        // real painting, which the pixel checks need.
        Calls.push_back({'R', {X1, Y1, X2, Y2}, Pen()->Color(), Brush()->Color(), {}});
        TCanvas::Rectangle(X1, Y1, X2, Y2);
    }
    void TextRect(const TRect& rect, int X, int Y, const String& text) override
    {
        Calls.push_back({'T', rect, Pen()->Color(), Brush()->Color(), text});
        TCanvas::TextRect(rect, X, Y, text);
    }
    std::vector<TCall> Calls;
};

// Neither value occurs among the swatch or frame colours the tests expect, so a pen or brush that
// was not put back shows up at once.
constexpr TColor InitialPen = 0x00ABCDEF, InitialBrush = 0x00102030;

class ColorEditorTest : public ::testing::Test {
protected:
    // As the package registers it for the planner's parts.
    static void SetUpTestSuite()
    {
        // Runs once, before the first fixture object exists, so the registration is in place for
        // each Editor() call.
        RegisterPropertyEditor(TypeInfoTIWColor(), TSwatchPart::StaticClass(), u"", TIWQEVPLANColorEditor::StaticClass());
    }
    ColorEditorTest() : Canvas(&Bitmap)
    {
        Canvas.Pen()->SetColor(InitialPen);
        Canvas.Brush()->SetColor(InitialBrush);
    }
    TIntf<IProperty> Editor(std::vector<TPersistent*> selection = {})
    {
        // An empty selection stands for First alone. Tests that need several parts pass them
        // explicitly.
        if (selection.empty()) selection = {&First};
        return CreatePropertyEditor(selection, &Designer, GetPropInfo(TSwatchPart::StaticClass(), u"Color"));
    }
    static TIWQEVPLANColorEditor* Of(const TIntf<IProperty>& editor)
    {
        // The drawing methods are not reached through IProperty, so the tests go to the class
        // itself. The result is null if another editor class was created, which the first test
        // checks for.
        return dynamic_cast<TIWQEVPLANColorEditor*>(editor.get());
    }
    TColor InnerFramePen() const
    {
        EXPECT_GE(Canvas.Calls.size(), 2u);
        // EXPECT_GE records a failure but does not return, so the size is tested again before
        // indexing. Call 1 is the inner square, whose pen draws the frame.
        return Canvas.Calls.size() >= 2 ? Canvas.Calls[1].Pen : -1;
    }
    void ExpectColoursRestored()
    {
        EXPECT_EQ(Canvas.Pen()->Color(), InitialPen);
        EXPECT_EQ(Canvas.Brush()->Color(), InitialBrush);
    }

    TSwatchPart First, Second;
    TDesigner Designer;
    // Must stay declared before Canvas, which is constructed with its address. Members are built
    // in this order and destroyed in reverse, so the canvas never outlives its bitmap.
    TBitmap Bitmap{240, 40};
    TRecordingCanvas Canvas;
};

TEST_F(ColorEditorTest, ItIsTheHostsColourEditorUnderneath)
{
    TIntf<IProperty> editor = Editor();
    ASSERT_NE(Of(editor), nullptr);
    EXPECT_EQ(editor->GetAttributes(), Attr(paMultiSelect) | Attr(paDialog) | Attr(paValueList) | Attr(paRevertable));
}

TEST_F(ColorEditorTest, SwatchGeometryFollowsTheItemHeight)
{
    // The square's side is the item height. For item (30, 4, 200, 24) that is 20, so the outer
    // square ends at x = 30 + 20 = 50, the inner one is inset by 1 on each side, and the text
    // takes the rest from x = 50.
    const struct {
        TRect Item;
        TRect Outer, Inner, Text;
    } cases[] = {
        {Rect(0, 0, 120, 16), Rect(0, 0, 16, 16), Rect(1, 1, 15, 15), Rect(16, 0, 120, 16)},
        {Rect(30, 4, 200, 24), Rect(30, 4, 50, 24), Rect(31, 5, 49, 23), Rect(50, 4, 200, 24)},
        // higher than wide: the square spans the height and the text rectangle is inverted
        {Rect(5, 0, 15, 30), Rect(5, 0, 35, 30), Rect(6, 1, 34, 29), Rect(35, 0, 15, 30)},
    };
    for (const auto& c : cases) {
        Canvas.Calls.clear();
        TIntf<IProperty> editor = Editor();
        Of(editor)->ListDrawValue(u"clWebRed", &Canvas, c.Item, false);
        ASSERT_EQ(Canvas.Calls.size(), 3u);
        const auto& outer = Canvas.Calls[0];
        const auto& inner = Canvas.Calls[1];
        const auto& text = Canvas.Calls[2];
        EXPECT_EQ(outer.Kind, 'R');
        EXPECT_EQ(outer.Where, c.Outer);
        EXPECT_EQ(outer.Pen, InitialBrush) << "the outer square is cleared to the entry brush";
        EXPECT_EQ(outer.Brush, InitialBrush);
        EXPECT_EQ(inner.Kind, 'R');
        EXPECT_EQ(inner.Where, c.Inner);
        EXPECT_EQ(inner.Brush, clRed);
        EXPECT_EQ(inner.Pen, clBlack);
        EXPECT_EQ(text.Kind, 'T');
        EXPECT_EQ(text.Where, c.Text);
        EXPECT_EQ(text.Text, u"clWebRed");
        EXPECT_EQ(text.Brush, InitialBrush);
        EXPECT_EQ(text.Pen, InitialPen);
        ExpectColoursRestored();
    }
}

TEST_F(ColorEditorTest, SwatchPixelsOfASixteenPixelItem)
{
    TIntf<IProperty> editor = Editor();
    Canvas.Font()->SetColor(clBlack);
    Of(editor)->ListDrawValue(u"clWebNavy", &Canvas, Rect(0, 0, 120, 16), true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A rectangle leaves out its right and bottom edges, so the outer square covers 0 to
            // 15 and the inner one 1 to 14. That leaves a one-pixel ring in the entry brush, then
            // the one-pixel frame, then the colour. Navy is dark and the item is selected, so the
            // frame is white.
            bool outer = x == 0 || x == 15 || y == 0 || y == 15;
            bool frame = !outer && (x == 1 || x == 14 || y == 1 || y == 14);
            TColor expected = outer ? InitialBrush : frame ? clWhite : 0x800000;
            ASSERT_EQ(Canvas.Pixels(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(Canvas.Pixels(16, 0), InitialBrush) << "text cell starts right of the swatch";
    // Row 16 lies just below the item, so it must keep the bitmap's white background.
    EXPECT_EQ(Canvas.Pixels(0, 16), clWhite);
}

TEST_F(ColorEditorTest, InnerFrameFollowsTheLightnessOfTheColour)
{
    // The pairs around 192 pin the limit: a colour counts as light as soon as one channel exceeds
    // 192. So 192,192,192 is dark, while 192,192,193 and 193,0,0 are light and get a black frame
    // whether selected or not.
    const struct {
        int R, G, B;
        bool Dark;  // framed in itself when unselected, white when selected
    } cases[] = {{255, 255, 255, false}, {240, 240, 240, false}, {192, 192, 193, false}, {192, 192, 192, true},
                 {255, 0, 0, false},     {128, 128, 128, true},  {0, 0, 128, true},      {0, 0, 0, true},
                 {193, 0, 0, false},     {0, 193, 0, false}};
    TIntf<IProperty> editor = Editor();
    for (const auto& c : cases)
        for (bool selected : {false, true}) {
            TColor color = RGB(c.R, c.G, c.B);
            Canvas.Calls.clear();
            Of(editor)->ListDrawValue(IWColorToString(color), &Canvas, Rect(0, 0, 100, 16), selected);
            TColor expected = !c.Dark ? clBlack : selected ? clWhite : color;
            EXPECT_EQ(InnerFramePen(), expected) << c.R << "," << c.G << "," << c.B << " selected " << selected;
            // x = 1 is the left edge of the inner square, and y = 8 is well away from its corners,
            // so this pixel is pure frame.
            EXPECT_EQ(Canvas.Pixels(1, 8), expected);
        }
}

TEST_F(ColorEditorTest, ValueCellIsAlwaysDrawnSelected)
{
    TIntf<IProperty> editor = Editor();
    auto cell = Supports<ICustomPropertyDrawing>(editor.get());
    ASSERT_TRUE(cell);
    const struct {
        TIWColor Color;
        TColor Frame;
    } cases[] = {{0x800000, clWhite}, {0, clWhite}, {0xC0C0C0, clWhite}, {0xFFF8F0, clBlack}, {0x0000FF, clBlack}};
    // The expected frame does not depend on the selected argument: a dark colour such as 0x800000
    // gets a white frame even when false is passed. 0xC0C0C0 has 192 in each channel and so is
    // still dark.
    for (const auto& c : cases)
        for (bool selected : {false, true}) {
            First.Color = c.Color;
            Canvas.Calls.clear();
            cell->PropDrawValue(&Canvas, Rect(0, 0, 120, 16), selected);
            EXPECT_EQ(InnerFramePen(), c.Frame) << std::hex << c.Color;
            ASSERT_EQ(Canvas.Calls.size(), 3u);
            EXPECT_EQ(Canvas.Calls[2].Text, IWColorToString(c.Color));
            ExpectColoursRestored();
        }
}

TEST_F(ColorEditorTest, SystemColoursAreResolvedForTheFrameOnly)
{
    // A system colour number holds an index, not channels. Judged by its raw low bytes, clBtnFace
    // would look almost black and get a white frame; the black one expected here shows that it was
    // resolved before its lightness was judged.
    const struct {
        TIWColor Color;
        TColor Frame;  // of the value cell
    } cases[] = {{clBtnFace, clBlack}, {clHighlight, clBlack}, {clWindowText, clWhite}, {clBtnShadow, clWhite},
                 {clNone, clBlack}};
    TIntf<IProperty> editor = Editor();
    for (const auto& c : cases) {
        First.Color = c.Color;
        Canvas.Calls.clear();
        Of(editor)->PropDrawValue(&Canvas, Rect(0, 0, 120, 16), false);
        ASSERT_EQ(Canvas.Calls.size(), 3u);
        EXPECT_EQ(Canvas.Calls[1].Brush, c.Color) << "the brush keeps the unresolved number";
        EXPECT_EQ(Canvas.Calls[1].Pen, c.Frame) << std::hex << c.Color;
        EXPECT_EQ(Canvas.Pixels(5, 5), ColorToRGB(c.Color));
    }
}

TEST_F(ColorEditorTest, EmptyVisualValueUsesTheDefaultDrawing)
{
    First.Color = 0x0000FF;
    Second.Color = 0x00FF00;
    // Two parts with different colours have no common value, so the value text is empty and there
    // is no colour to make a swatch of. The result is a single text call over the whole cell.
    TIntf<IProperty> editor = Editor({&First, &Second});
    Of(editor)->PropDrawValue(&Canvas, Rect(0, 0, 120, 16), true);
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    EXPECT_EQ(Canvas.Calls[0].Kind, 'T');
    EXPECT_EQ(Canvas.Calls[0].Where, Rect(0, 0, 120, 16));
    EXPECT_EQ(Canvas.Calls[0].Text, u"");
    for (int x = 0; x < 120; ++x) ASSERT_EQ(Canvas.Pixels(x, 8), InitialBrush) << x;
}

TEST_F(ColorEditorTest, NameCellIsTheBasesDrawing)
{
    TIntf<IProperty> editor = Editor();
    Of(editor)->PropDrawName(&Canvas, Rect(0, 0, 80, 16), true);
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    EXPECT_EQ(Canvas.Calls[0].Kind, 'T');
    EXPECT_EQ(Canvas.Calls[0].Text, u"Color");
    EXPECT_EQ(Canvas.Calls[0].Where, Rect(0, 0, 80, 16));
}

TEST_F(ColorEditorTest, BothDrawingInterfacesAreTheEditorWithOneCount)
{
    TIntf<IProperty> editor = Editor();
    TIWQEVPLANColorEditor* object = Of(editor);
    int before = object->RefCount();
    {
        auto list = Supports<ICustomPropertyListDrawing>(editor.get());
        auto cell = Supports<ICustomPropertyDrawing>(editor.get());
        ASSERT_TRUE(list);
        ASSERT_TRUE(cell);
        // Each interface reference holds one count on the same object, so two references add two.
        // Both are released at the end of the block, and the count must then be back at its start.
        EXPECT_EQ(object->RefCount(), before + 2);
        EXPECT_EQ(dynamic_cast<TIWQEVPLANColorEditor*>(list.get()), object);
        EXPECT_EQ(dynamic_cast<TIWQEVPLANColorEditor*>(cell.get()), object);
        // The list interface draws web colours, which only this editor reads.
        list->ListDrawValue(u"clWebAliceBlue", &Canvas, Rect(0, 0, 100, 16), false);
        EXPECT_EQ(Canvas.Pixels(5, 5), 0xFFF8F0);
        // Measuring is the base's.
        int width = 10, baseWidth = 10;
        list->ListMeasureWidth(u"clWebAliceBlue", &Canvas, width);
        // The qualified name calls the base version directly, past any override. Both widths start
        // at 10 because the parameter is passed in as well as out.
        object->TColorProperty::ListMeasureWidth(u"clWebAliceBlue", &Canvas, baseWidth);
        EXPECT_EQ(width, baseWidth);
    }
    EXPECT_EQ(object->RefCount(), before);
}

TEST_F(ColorEditorTest, ValuesAreThePlatformsThenTheWebColours)
{
    std::vector<String> expected, offered;
    GetColorValues([&](const String& s) { expected.push_back(s); });
    GetIWColorValues([&](const String& s) { expected.push_back(s); });
    Editor()->GetValues([&](const String& s) { offered.push_back(s); });
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(offered.front(), u"clBlack");
    EXPECT_EQ(offered.back(), u"clWebYellowGreen");
}

TEST_F(ColorEditorTest, ValueIsTheWebText)
{
    // Web names win over platform names, so 0 reads clWebBlack and not clBlack. A number without a
    // name becomes a dollar sign and eight hex digits of its 32-bit pattern, so -5 gives
    // $FFFFFFFB.
    const struct {
        TIWColor Color;
        const char16_t* Text;
    } cases[] = {{0xFFF8F0, u"clWebAliceBlue"}, {0, u"clWebBlack"}, {clBtnFace, u"clBtnFace"},
                 {0x123456, u"$00123456"},      {-5, u"$FFFFFFFB"}};
    TIntf<IProperty> editor = Editor();
    for (const auto& c : cases) {
        First.Color = c.Color;
        EXPECT_EQ(editor->GetValue(), c.Text);
    }
}

TEST_F(ColorEditorTest, SetValueStoresWebIdentifiersAndPassesTheRestToTheBase)
{
    // Names match in any letter case, and numbers may be decimal or hex. $FF00000F is taken as a
    // signed 32-bit value: 4278190095 - 4294967296 = -16777201.
    const struct {
        const char16_t* Text;
        TIWColor Color;
    } cases[] = {
        {u"clWebAliceBlue", 0xFFF8F0},  // the base alone would refuse this one
        {u"CLWEBTOMATO", 0x4763FF},     {u"clBtnFace", clBtnFace}, {u"255", 255},
        {u"$FF00000F", -16777201},      {u"-1", -1},
    };
    TIntf<IProperty> editor = Editor({&First, &Second});
    for (const auto& c : cases) {
        // Cleared for each case, so the check below proves that this very SetValue marked the
        // designer as modified.
        Designer.SetModified(false);
        editor->SetValue(c.Text);
        EXPECT_EQ(First.Color, c.Color) << StringToUtf8(c.Text);
        EXPECT_EQ(Second.Color, c.Color);
        EXPECT_TRUE(Designer.IsModified());
    }
    // Set directly on the part, past the editor. The refused text must leave both this value and
    // the cleared flag alone.
    First.Color = 7;
    Designer.SetModified(false);
    try {
        editor->SetValue(u"clWebNoSuchColour");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'clWebNoSuchColour' is not a valid integer value");
    }
    EXPECT_EQ(First.Color, 7);
    EXPECT_FALSE(Designer.IsModified());
}

TEST_F(ColorEditorTest, EveryValueTextSetsTheSameColourBack)
{
    std::vector<TIWColor> sample = {0, -1, MaxInt, MinInt, clNone, clDefault, SystemColor(99)};
    for (const TIWColorEntry& entry : IWColors) sample.push_back(entry.Value);
    GetColorValues([&](const String& s) { sample.push_back(StringToColor(s)); });
    // The fixed seed gives the same sample on every run, so a failure can be repeated. The cast
    // below turns the upper half of the 32-bit range into negative colours.
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) sample.push_back(TIWColor(random()));
    TIntf<IProperty> editor = Editor();
    for (TIWColor color : sample) {
        First.Color = color;
        String text = editor->GetValue();
        // Flipping some bits makes the stored colour differ from the wanted one, so a SetValue
        // that did nothing would fail the check.
        First.Color = color ^ 0x55;
        editor->SetValue(text);
        ASSERT_EQ(First.Color, color) << StringToUtf8(text);
    }
}

}  // namespace
