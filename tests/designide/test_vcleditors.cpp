#include "designide/DesignEditors.h"
#include "designide/VCLEditors.h"

#include <gtest/gtest.h>

namespace {

class TSwatchHolder : public TComponent {
    QEV_DECLARE_CLASS(TSwatchHolder)
public:
    explicit TSwatchHolder(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    TColor Color = clBtnFace;
};
QEV_DEFINE_CLASS(TSwatchHolder, TComponent, {NoDefault(Property(u"Color", TypeInfoTColor(), &TSwatchHolder::Color))})

class ColorPropertyTest : public ::testing::Test {
protected:
    TIntf<IProperty> Editor(std::vector<TPersistent*> selection = {})
    {
        // An empty selection stands for First alone, which lets most tests call this without
        // arguments.
        if (selection.empty()) selection = {&First};
        return CreatePropertyEditor(selection, &Designer, GetPropInfo(TSwatchHolder::StaticClass(), u"Color"));
    }
    // Gives a plain pointer that holds no reference, so it is good only while the interface is
    // held. It is null when the editor is of another class.
    TColorProperty* Base(const TIntf<IProperty>& editor) { return dynamic_cast<TColorProperty*>(editor.get()); }

    TSwatchHolder First, Second;
    TDesigner Designer;
};

TEST_F(ColorPropertyTest, TheHostMakesItForTColorWithItsAttributes)
{
    TIntf<IProperty> editor = Editor();
    ASSERT_NE(Base(editor), nullptr);
    EXPECT_EQ(editor->GetAttributes(),
              Attr(paMultiSelect) | Attr(paDialog) | Attr(paValueList) | Attr(paRevertable));
}

TEST_F(ColorPropertyTest, ValueIsTheIdentifierOrEightHexDigits)
{
    const struct {
        TColor Color;
        const char16_t* Text;
    } cases[] = {{clRed, u"clRed"}, {clBtnFace, u"clBtnFace"}, {clNone, u"clNone"}, {0x123456, u"$00123456"},
                 {-1, u"$FFFFFFFF"}, {0xD3D3D3, u"$00D3D3D3"}};
    TIntf<IProperty> editor = Editor();
    for (const auto& c : cases) {
        // The field is set behind the editor's back, so the one editor must read the property
        // afresh at each GetValue.
        First.Color = c.Color;
        EXPECT_EQ(editor->GetValue(), c.Text);
    }
}

TEST_F(ColorPropertyTest, SetValueReadsIdentifiersAndNumbers)
{
    // Identifiers match in any case, and a leading blank is accepted. Hex text may fill all 32
    // bits: $FFFFFFFF is stored as -1.
    const struct {
        const char16_t* Text;
        TColor Color;
    } cases[] = {{u"clRed", clRed},       {u"CLWINDOWTEXT", clWindowText}, {u"$00123456", 0x123456},
                 {u"255", 255},           {u"-1", -1},                     {u"$FFFFFFFF", -1},
                 {u"0x10", 16},           {u" 7", 7},                      {u"2147483647", MaxInt}};
    TIntf<IProperty> editor = Editor({&First, &Second});
    for (const auto& c : cases) {
        // Cleared for each case, so that the flag seen afterwards comes from this SetValue and not
        // from an earlier one.
        Designer.SetModified(false);
        editor->SetValue(c.Text);
        EXPECT_EQ(First.Color, c.Color) << StringToUtf8(c.Text);
        EXPECT_EQ(Second.Color, c.Color) << StringToUtf8(c.Text);
        EXPECT_TRUE(Designer.IsModified());
    }
}

TEST_F(ColorPropertyTest, BadTextRaisesQuotingItAndChangesNothing)
{
    TIntf<IProperty> editor = Editor();
    // The numbers lie just outside the 32-bit range: 4294967296 is 2^32, and -2147483649 is one
    // below the smallest int. A trailing blank is an error, although a leading one is not.
    for (const char16_t* text : {u"", u"junk", u"clWebRed", u"4294967296", u"-2147483649", u"$123456789", u"12 "}) {
        First.Color = clBtnFace;
        Designer.SetModified(false);
        try {
            editor->SetValue(text);
            ADD_FAILURE() << "no error for " << StringToUtf8(text);
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), u"'" + String(text) + u"' is not a valid integer value");
        }
        EXPECT_EQ(First.Color, clBtnFace);
        EXPECT_FALSE(Designer.IsModified());
    }
}

TEST_F(ColorPropertyTest, ValuesAreThePlatformIdentifiers)
{
    std::vector<String> offered, platform;
    Editor()->GetValues([&](const String& s) { offered.push_back(s); });
    GetColorValues([&](const String& s) { platform.push_back(s); });
    // Comparing the vectors checks the order and any repeats as well as the names.
    EXPECT_EQ(offered, platform);
}

TEST_F(ColorPropertyTest, DrawingInterfacesShareTheEditorsCount)
{
    TIntf<IProperty> editor = Editor();
    TColorProperty* object = Base(editor);
    // Counts are compared with this starting value, so the test doesn't depend on how many
    // references the editor already has.
    int before = object->RefCount();
    {
        TIntf<ICustomPropertyListDrawing> list = Supports<ICustomPropertyListDrawing>(editor.get());
        TIntf<ICustomPropertyDrawing> cell = Supports<ICustomPropertyDrawing>(editor.get());
        ASSERT_TRUE(list);
        ASSERT_TRUE(cell);
        // Each interface adds one reference to the same object; leaving the block releases both.
        EXPECT_EQ(object->RefCount(), before + 2);
        EXPECT_EQ(dynamic_cast<TColorProperty*>(list.get()), object);
        EXPECT_EQ(dynamic_cast<TColorProperty*>(cell.get()), object);
    }
    EXPECT_EQ(object->RefCount(), before);
}

TEST_F(ColorPropertyTest, MeasuringMakesRoomForTheSwatch)
{
    TIntf<IProperty> editor = Editor();
    TCanvas canvas;
    int line = canvas.TextHeight(u"M");
    // Both measures are passed in and changed. The width grows by a swatch as wide as the line is
    // high, plus 2; the height is only raised to line + 2 if it is smaller, so 3 grows and 40
    // stays.
    int width = 50, height = 3;
    Base(editor)->ListMeasureWidth(u"clRed", &canvas, width);
    Base(editor)->ListMeasureHeight(u"clRed", &canvas, height);
    EXPECT_EQ(width, 50 + line + 2);
    EXPECT_EQ(height, line + 2);
    height = 40;
    Base(editor)->ListMeasureHeight(u"clRed", &canvas, height);
    EXPECT_EQ(height, 40);
}

TEST_F(ColorPropertyTest, ListItemsShowABlackFramedSwatchThenTheName)
{
    TIntf<IProperty> editor = Editor();
    TBitmap bitmap(100, 20);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clYellow);
    canvas->Pen()->SetColor(clGreen);
    canvas->Font()->SetColor(clBlack);
    // The item is 16 pixels high, so its swatch covers 2 to 17 both ways, as right and bottom
    // edges are exclusive. From the outside in come a ring in the old brush at 2 and 17, the black
    // frame at 3 and 16, and the red from 4 to 15.
    Base(editor)->ListDrawValue(u"clRed", canvas, Rect(2, 2, 90, 18), false);
    EXPECT_EQ(canvas->Pen()->Color(), clGreen);
    EXPECT_EQ(canvas->Brush()->Color(), clYellow);
    EXPECT_EQ(canvas->Pixels(2, 2), clYellow) << "outer square in the old brush";
    EXPECT_EQ(canvas->Pixels(17, 10), clYellow);
    EXPECT_EQ(canvas->Pixels(3, 3), clBlack) << "inner frame";
    EXPECT_EQ(canvas->Pixels(16, 16), clBlack);
    EXPECT_EQ(canvas->Pixels(9, 9), clRed);
    EXPECT_EQ(canvas->Pixels(1, 1), clWhite) << "nothing outside the item";
    EXPECT_EQ(canvas->Pixels(90, 10), clWhite);
    bool text = false;
    // The search starts at 18, the first column after the swatch, so that the swatch's own pixels
    // can't pass for text.
    for (int x = 18; x < 90; ++x)
        for (int y = 2; y < 18; ++y) text = text || canvas->Pixels(x, y) != clYellow;
    EXPECT_TRUE(text);
}

TEST_F(ColorPropertyTest, ValueCellOfMixedValuesIsDrawnWithoutSwatch)
{
    First.Color = clRed;
    Second.Color = clBlue;
    TIntf<IProperty> editor = Editor({&First, &Second});
    TBitmap bitmap(60, 16);
    bitmap.Canvas()->Brush()->SetColor(clSilver);
    Base(editor)->PropDrawValue(bitmap.Canvas(), Rect(0, 0, 60, 16), true);
    // With differing values the whole cell must keep the brush colour, which rules out text as
    // well as a swatch.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(bitmap.Canvas()->Pixels(x, y), clSilver) << x << "," << y;
    // Making the values equal brings the swatch back in the same editor, which shows that the
    // blank cell came from the mix.
    Second.Color = clRed;
    Base(editor)->PropDrawValue(bitmap.Canvas(), Rect(0, 0, 60, 16), true);
    EXPECT_EQ(bitmap.Canvas()->Pixels(5, 5), clRed);
}

TEST(DefaultDrawing, DrawsTheTextOnTheBrushAndKeepsTheCanvasSettings)
{
    for (bool selected : {false, true}) {
        TBitmap bitmap(80, 16);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Brush()->SetColor(clInfoBk);
        canvas->Font()->SetColor(clMaroon);
        canvas->Pen()->SetColor(clLime);
        DefaultPropertyListDrawValue(u"clMaroon", canvas, Rect(10, 0, 70, 16), selected);
        EXPECT_EQ(canvas->Brush()->Color(), clInfoBk);
        EXPECT_EQ(canvas->Font()->Color(), clMaroon);
        EXPECT_EQ(canvas->Pen()->Color(), clLime);
        bool maroon = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 80; ++x) {
                TColor pixel = canvas->Pixels(x, y);
                // The rectangle takes in columns 10 to 69; the columns on either side must keep
                // the bitmap's white.
                if (x < 10 || x >= 70) {
                    EXPECT_EQ(pixel, clWhite) << x << "," << y;
                }
                maroon = maroon || pixel == clMaroon;
            }
        EXPECT_TRUE(maroon);
        // The pixel holds the actual colour, while the brush still reports the identifier clInfoBk
        // above.
        EXPECT_EQ(canvas->Pixels(10, 0), 0xE1FFFF) << "the brush, resolved, behind the text";
    }
}

}  // namespace
