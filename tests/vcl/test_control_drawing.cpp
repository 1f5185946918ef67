#include "vcl/UnknownControls.h"
#include "vcl/ActnList.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/ControlDrawing.h"
#include "vcl/EditControls.h"
#include "vcl/Forms.h"
#include "vcl/GraphicControls.h"
#include "vcl/ItemViews.h"
#include "vcl/ListControls.h"
#include "vcl/ImgList.h"
#include "vcl/ToolBars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

// What lay on the canvas before the control was drawn; see-through parts keep it.
constexpr TColor Beneath = 0x123456;
const TColor White = 0xFFFFFF, Face = ColorToRGB(clBtnFace), Shadow = ColorToRGB(clBtnShadow),
             DarkShadow = ColorToRGB(cl3DDkShadow), Black = 0;

struct TDrawn {
    std::unique_ptr<TBitmap> Bitmap;
    TColor At(int x, int y) const { return Bitmap->Canvas()->Pixels(x, y); }
    int Count(TColor colour, TRect area) const
    {
        return CountNear(colour, area, 0);
    }
    // Pixels within Tolerance of the colour in each channel (text is smoothed at its edges).
    int CountNear(TColor colour, TRect area, int tolerance) const
    {
        int n = 0;
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x) {
                TColor p = At(x, y);
                n += std::abs(GetRValue(p) - GetRValue(colour)) <= tolerance &&
                     std::abs(GetGValue(p) - GetGValue(colour)) <= tolerance &&
                     std::abs(GetBValue(p) - GetBValue(colour)) <= tolerance;
            }
        return n;
    }
};

TDrawn Draw(TControl& control)
{
    TDrawn drawn{std::make_unique<TBitmap>(control.Width(), control.Height())};
    drawn.Bitmap->Canvas()->Brush()->SetColor(Beneath);
    drawn.Bitmap->Canvas()->FillRect(control.ClientRect());
    DrawControl(control, *drawn.Bitmap->Canvas());
    return drawn;
}

// A control on a form, as a form file puts it.
template <class T>
T* Make(TForm& form, int width, int height, const std::function<void(T&)>& setUp = nullptr)
{
    auto* control = new T(&form);
    control->SetParent(&form);
    control->SetBounds(0, 0, width, height);
    if (setUp) setUp(*control);
    return control;
}

}  // namespace

TEST(ControlDrawing, BordersAndMarksOfEachControlLieWhereTheClassicLookHasThem)
{
    struct TCase {
        const char* What;
        std::function<TControl*(TForm&)> Make;
        TPoint At;
        TColor Expected;
    };
    const TCase cases[] = {
        {"button: raised, light top-left", [](TForm& f) { return Make<TButton>(f, 75, 25); }, {0, 0}, White},
        {"button: raised, dark bottom-right", [](TForm& f) { return Make<TButton>(f, 75, 25); }, {74, 24}, DarkShadow},
        {"button: its face", [](TForm& f) { return Make<TButton>(f, 75, 25); }, {4, 4}, Face},
        {"default button: a dark frame round it", [](TForm& f) { return Make<TButton>(f, 75, 25, [](TButton& b) { b.SetDefault(true); }); },
         {0, 0}, ColorToRGB(clWindowFrame)},
        {"edit: sunken", [](TForm& f) { return Make<TEdit>(f, 100, 21); }, {0, 0}, Shadow},
        {"edit: sunken, inner dark line", [](TForm& f) { return Make<TEdit>(f, 100, 21); }, {1, 1}, DarkShadow},
        {"edit: white inside", [](TForm& f) { return Make<TEdit>(f, 100, 21); }, {90, 10}, White},
        {"check box: unchecked box is white", [](TForm& f) { return Make<TCheckBox>(f, 97, 17); }, {7, 9}, White},
        {"check box: checked box has the mark", [](TForm& f) { return Make<TCheckBox>(f, 97, 17, [](TCheckBox& c) { c.SetChecked(true); }); },
         {7, 9}, Black},
        {"check box: caption on the left puts the box right",
         [](TForm& f) {
             return Make<TCheckBox>(f, 97, 17, [](TCheckBox& c) {
                 c.SetChecked(true);
                 c.SetAlignment(TAlignment::taLeftJustify);
             });
         },
         {97 - 13 + 6, 9}, Black},
        {"radio button: unchecked is white", [](TForm& f) { return Make<TRadioButton>(f, 113, 17); }, {6, 8}, White},
        {"radio button: checked has the dot",
         [](TForm& f) { return Make<TRadioButton>(f, 113, 17, [](TRadioButton& r) { r.SetChecked(true); }); }, {6, 8}, Black},
        {"panel: raised by default", [](TForm& f) { return Make<TPanel>(f, 100, 40); }, {0, 0}, White},
        {"panel: raised, shadow bottom-right", [](TForm& f) { return Make<TPanel>(f, 100, 40); }, {99, 39}, Shadow},
        {"panel: lowered",
         [](TForm& f) { return Make<TPanel>(f, 100, 40, [](TPanel& p) { p.SetBevelOuter(TBevelCut::bvLowered); }); }, {0, 0}, Shadow},
        {"panel: its colour",
         [](TForm& f) { return Make<TPanel>(f, 100, 40, [](TPanel& p) { p.SetColor(clRed); }); }, {5, 5}, ColorToRGB(clRed)},
        {"bevel line: shadow, then light", [](TForm& f) { return Make<TBevel>(f, 50, 10, [](TBevel& b) { b.SetShape(TBevelShape::bsBottomLine); }); },
         {20, 8}, Shadow},
        {"bevel line: light below", [](TForm& f) { return Make<TBevel>(f, 50, 10, [](TBevel& b) { b.SetShape(TBevelShape::bsBottomLine); }); },
         {20, 9}, White},
        {"bevel: see-through elsewhere", [](TForm& f) { return Make<TBevel>(f, 50, 10, [](TBevel& b) { b.SetShape(TBevelShape::bsBottomLine); }); },
         {20, 3}, Beneath},
        {"circle: its brush in the middle",
         [](TForm& f) {
             return Make<TShape>(f, 40, 40, [](TShape& s) {
                 s.SetShape(TShapeType::stCircle);
                 s.Brush()->SetColor(clRed);
             });
         },
         {20, 20}, ColorToRGB(clRed)},
        {"circle: see-through in its corners",
         [](TForm& f) { return Make<TShape>(f, 40, 40, [](TShape& s) { s.SetShape(TShapeType::stCircle); }); }, {1, 1}, Beneath},
        {"rectangle: the pen's outline", [](TForm& f) { return Make<TShape>(f, 40, 40); }, {0, 20}, Black},
        {"combo box: the drop-down button's face", [](TForm& f) { return Make<TComboBox>(f, 120, 21); }, {106, 5}, Face},
        {"memo: a vertical scroll bar",
         [](TForm& f) { return Make<TMemo>(f, 120, 80, [](TMemo& m) { m.SetScrollBars(TScrollStyle::ssVertical); }); }, {110, 40},
         ColorToRGB(clScrollBar)},
        {"image: a dashed frame at design time", [](TForm& f) { return Make<TImage>(f, 40, 40); }, {0, 0}, Black},
        {"image: the next dash's gap", [](TForm& f) { return Make<TImage>(f, 40, 40); }, {1, 0}, Beneath},
        {"tool button: pressed while Down", [](TForm& f) { return Make<TToolButton>(f, 23, 22, [](TToolButton& b) { b.SetDown(true); }); },
         {0, 0}, Shadow},
        {"tool divider: an etched line in its middle",
         [](TForm& f) { return Make<TToolButton>(f, 8, 22, [](TToolButton& b) { b.SetStyle(TToolButtonStyle::tbsDivider); }); },
         {3, 10}, Shadow},
        {"up-down: two raised buttons, the lower one's top edge light",
         [](TForm& f) { return Make<TUpDown>(f, 17, 22); }, {8, 11}, White},
        {"up-down: the upper arrow's tip", [](TForm& f) { return Make<TUpDown>(f, 17, 22); }, {8, 4}, ColorToRGB(clBtnText)},
        {"check list: a box before each item",
         [](TForm& f) { return Make<TCheckListBox>(f, 100, 60, [](TCheckListBox& l) { l.Items()->Add(u"x"); }); }, {4, 2},
         Shadow},
        {"list view, report style: a header of columns",
         [](TForm& f) {
             return Make<TListView>(f, 200, 100, [](TListView& v) {
                 v.SetViewStyle(TViewStyle::vsReport);
                 static_cast<TListColumn*>(v.Columns()->Add())->SetWidth(60);
                 v.Columns()->Add();
             });
         },
         {2 + 60, 5}, White},
        {"list view, icons: white to the top", [](TForm& f) { return Make<TListView>(f, 200, 100); }, {62, 5}, White},
        {"list view, report style: the header's face",
         [](TForm& f) {
             return Make<TListView>(f, 200, 100, [](TListView& v) {
                 v.SetViewStyle(TViewStyle::vsReport);
                 v.Columns()->Add();
             });
         },
         {150, 5}, Face},
        {"buttoned edit: its right button's place",
         [](TForm& f) { return Make<TButtonedEdit>(f, 120, 21, [](TButtonedEdit& e) { e.RightButton()->SetVisible(true); }); },
         {120 - 2 - 17 + 2, 4}, Shadow},
        {"buttoned edit: no button, white", [](TForm& f) { return Make<TButtonedEdit>(f, 120, 21); }, {120 - 2 - 17 + 2, 4}, White},
        {"spin edit: raised arrows at the right", [](TForm& f) { return Make<TSpinEdit>(f, 120, 21); }, {120 - 2 - 17, 2}, White},
        {"colour box: the selected colour's swatch",
         [](TForm& f) { return Make<TColorBox>(f, 145, 22, [](TColorBox& c) { c.SetSelected(clLime); }); }, {8, 10},
         ColorToRGB(clLime)},
        {"image: see-through inside", [](TForm& f) { return Make<TImage>(f, 40, 40); }, {20, 20}, Beneath},
    };
    for (const TCase& c : cases) {
        TForm form;
        TControl* control = c.Make(form);
        EXPECT_EQ(Draw(*control).At(c.At.X, c.At.Y), c.Expected) << c.What;
    }
}

TEST(ControlDrawing, CaptionsAreWrittenInTheControlsFontWithoutTheAcceleratorMark)
{
    TForm form;
    auto* label = Make<TLabel>(form, 120, 20, [](TLabel& l) {
        l.SetCaption(u"&Name");
        l.Font()->SetColor(clRed);
    });
    TDrawn drawn = Draw(*label);
    EXPECT_GT(drawn.CountNear(ColorToRGB(clRed), label->ClientRect(), 60), 20);
    // The same text without the mark draws the same pixels: the '&' itself isn't drawn.
    auto* plain = Make<TLabel>(form, 120, 20, [](TLabel& l) {
        l.SetCaption(u"Name");
        l.Font()->SetColor(clRed);
    });
    EXPECT_EQ(Draw(*plain).Bitmap->Pixels(), drawn.Bitmap->Pixels());

    // An empty edit shows its hint in grey.
    auto* edit = Make<TEdit>(form, 120, 21, [](TEdit& e) { e.SetTextHint(u"Search"); });
    TDrawn hint = Draw(*edit);
    EXPECT_GT(hint.CountNear(ColorToRGB(clGrayText), Rect(2, 2, 118, 19), 30), 5);
    EXPECT_EQ(hint.CountNear(Black, Rect(2, 2, 118, 19), 40), 0);
    edit->SetText(u"x");
    EXPECT_GT(Draw(*edit).CountNear(Black, Rect(2, 2, 118, 19), 40), 0);

    // A disabled button writes in grey, an enabled one in the font's colour.
    auto* button = Make<TButton>(form, 75, 25, [](TButton& b) { b.SetCaption(u"OK"); });
    EXPECT_GT(Draw(*button).CountNear(Black, Rect(2, 2, 73, 23), 40), 5);
    button->SetEnabled(false);
    TDrawn grey = Draw(*button);
    EXPECT_EQ(grey.CountNear(Black, Rect(2, 2, 73, 23), 40), 0);
    EXPECT_GT(grey.CountNear(ColorToRGB(clGrayText), Rect(2, 2, 73, 23), 30), 5);
}

TEST(ControlDrawing, AGroupBoxCaptionInterruptsItsFrame)
{
    TForm form;
    auto* group = Make<TGroupBox>(form, 150, 80, [](TGroupBox& g) { g.SetCaption(u"Options"); });
    TDrawn drawn = Draw(*group);
    int lineY = -1;
    for (int y = 0; y < 20 && lineY < 0; ++y)
        if (drawn.At(2, y) == Shadow) lineY = y;
    ASSERT_GT(lineY, 0) << "the etched top edge begins below the caption's top";
    EXPECT_EQ(drawn.At(120, lineY), Shadow);
    EXPECT_NE(drawn.At(12, lineY), Shadow) << "the caption lies over the top edge";
    EXPECT_EQ(drawn.At(0, 70), Shadow);
}

TEST(ControlDrawing, ARadioGroupDrawsOneButtonPerItemAndChecksTheItemIndex)
{
    TForm form;
    auto* group = Make<TRadioGroup>(form, 200, 100, [](TRadioGroup& g) {
        for (const char16_t* item : {u"a", u"b", u"c", u"d"}) g.Items()->Add(item);
        g.SetColumns(2);
        g.SetItemIndex(3);
    });
    TDrawn drawn = Draw(*group);
    // Two columns of two: the fourth item is at the bottom of the right column.
    int dots = 0, checkedX = -1, checkedY = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (drawn.At(x, y) == Black && drawn.At(x - 1, y) == Black && drawn.At(x + 1, y) == Black &&
                drawn.At(x, y - 1) == Black && drawn.At(x, y + 1) == Black) {
                ++dots;
                checkedX = x;
                checkedY = y;
            }
    EXPECT_GT(dots, 0);
    EXPECT_GT(checkedX, 100);
    EXPECT_GT(checkedY, 50);
}

TEST(ControlDrawing, ControlsOfOtherLibrariesAreBoxesLabelledWithNameAndClass)
{
    TForm form;
    form.SetColor(clYellow);
    auto* unknown = new TUnknownControl(u"TSynEdit", {});
    unknown->SetName(u"Editor1");
    form.InsertComponent(unknown);
    unknown->SetParent(&form);
    unknown->SetBounds(0, 0, 160, 40);
    EXPECT_FALSE(DrawsAsItself(*unknown));
    TDrawn drawn = Draw(*unknown);
    EXPECT_EQ(drawn.At(0, 0), Shadow);
    EXPECT_EQ(drawn.At(80, 35), ColorToRGB(clYellow)) << "the box has its parent's colour";
    EXPECT_GT(drawn.Count(Shadow, Rect(2, 2, 158, 20)), 20) << "the label";
    TButton button(&form);
    EXPECT_TRUE(DrawsAsItself(button));
}

TEST(ControlDrawing, ALabelAlignsWrapsAndLaysOutItsCaption)
{
    // Where the text's pixels are: how many in each half across and down.
    struct TCase {
        const char* What;
        int Width;
        std::function<void(TLabel&)> SetUp;
        bool Left, Right, Top, Bottom;  // which halves have text
    };
    const TCase cases[] = {
        {"left and top by default", 200, [](TLabel&) {}, true, false, true, false},
        {"right justified", 200, [](TLabel& l) { l.SetAlignment(TAlignment::taRightJustify); }, false, true, true, false},
        {"at the bottom", 200, [](TLabel& l) { l.SetLayout(TTextLayout::tlBottom); }, true, false, false, true},
        {"wrapped onto a second line", 70,
         [](TLabel& l) {
             l.SetCaption(u"Wrap me around");
             l.SetWordWrap(true);
         },
         true, true, true, true},
        {"not wrapped: one line, cut at the edge", 70, [](TLabel& l) { l.SetCaption(u"Wrap me around"); }, true, true,
         true, false},
    };
    for (const TCase& c : cases) {
        TForm form;
        auto* label = Make<TLabel>(form, c.Width, 40, [&](TLabel& l) {
            l.SetAutoSize(false);  // the caption inside bounds of its own
            l.SetCaption(u"Wrap");
            l.Font()->SetColor(clBlack);
            l.SetColor(clWhite);
            c.SetUp(l);
        });
        TDrawn drawn = Draw(*label);
        int w = label->Width();
        EXPECT_EQ(drawn.CountNear(Black, Rect(0, 0, w / 2, 40), 80) > 0, c.Left) << c.What;
        EXPECT_EQ(drawn.CountNear(Black, Rect(w / 2, 0, w, 40), 80) > 0, c.Right) << c.What;
        EXPECT_EQ(drawn.CountNear(Black, Rect(0, 0, w, 20), 80) > 0, c.Top) << c.What;
        EXPECT_EQ(drawn.CountNear(Black, Rect(0, 20, w, 40), 80) > 0, c.Bottom) << c.What;
    }
    // A transparent label leaves what lies beneath it.
    TForm form;
    auto* label = Make<TLabel>(form, 100, 20, [](TLabel& l) { l.SetTransparent(true); });
    EXPECT_EQ(Draw(*label).At(90, 10), Beneath);
}

TEST(ControlDrawing, AHugeControlCostsOnlyWhatShowsOfIt)
{
    // Every control class of the library at the largest sizes a form file can give, with
    // its own counts at their ends too, drawn on a small raster: each draws the part that
    // shows and returns (no walk along a border two billion pixels long, no overflow).
    RegisterVclClasses();
    int drawn = 0;
    for (TClass cls : RegisteredClasses()) {
        if (!cls->InheritsFrom(TControl::StaticClass()) || cls->InheritsFrom(TCustomForm::StaticClass()) || cls->IsAbstract())
            continue;
        TForm form;
        auto* control = As<TControl>(CreateComponent(cls, &form));
        control->SetParent(&form);
        control->SetBounds(0, 0, MaxInt - 10, MaxInt - 10);
        if (auto* panel = Is<TPanel>(control)) panel->SetBevelWidth(MaxInt);
        if (auto* shape = Is<TShape>(control)) shape->Pen()->SetWidth(MaxInt);
        if (auto* track = Is<TTrackBar>(control)) track->SetMax(MaxInt);
        TBitmap raster(64, 64);
        raster.Canvas()->Brush()->SetColor(Beneath);
        raster.Canvas()->FillRect(Rect(0, 0, 64, 64));
        DrawControl(*control, *raster.Canvas());
        ++drawn;
    }
    EXPECT_GT(drawn, 25);
}

// A bit button of a standard kind shows the kind's glyph in its colour left of the caption,
// the two centred together; each kind's glyph is its own (Yes has OK's tick).
TEST(ControlDrawing, ABitButtonOfAKindShowsItsGlyphBesideItsCaption)
{
    TForm form;
    auto make = [&](TBitBtnKind kind) {
        return Make<TBitBtn>(form, 75, 25, [kind](TBitBtn& b) { b.SetKind(kind); });
    };
    auto inkSpan = [](const TDrawn& drawn, TColor colour, int tolerance) {  // the columns where Colour shows
        int first = 75, last = -1;
        for (int x = 3; x < 72; ++x)
            if (drawn.CountNear(colour, Rect(x, 3, x + 1, 22), tolerance) > 0) first = std::min(first, x), last = x;
        return std::pair{first, last};
    };
    TDrawn ok = Draw(*make(TBitBtnKind::bkOK)), cancel = Draw(*make(TBitBtnKind::bkCancel));
    auto [tickLeft, tickRight] = inkSpan(ok, ColorToRGB(clGreen), 40);
    auto [textLeft, textRight] = inkSpan(ok, Black, 40);
    ASSERT_GE(tickRight, tickLeft) << "a green tick";
    EXPECT_GT(textLeft, tickRight) << "the caption right of the glyph";
    EXPECT_NEAR((tickLeft + textRight) / 2, 75 / 2, 4) << "glyph and caption centred together";
    EXPECT_GT(cancel.CountNear(ColorToRGB(clRed), Rect(3, 3, 72, 22), 40), 5) << "a red cross";
    EXPECT_EQ(cancel.CountNear(ColorToRGB(clGreen), Rect(3, 3, 72, 22), 40), 0);

    std::vector<std::vector<uint32_t>> seen;
    for (int kind = int(TBitBtnKind::bkOK); kind <= int(TBitBtnKind::bkAll); ++kind) {
        if (TBitBtnKind(kind) == TBitBtnKind::bkYes) continue;
        TBitBtn* button = make(TBitBtnKind(kind));
        button->SetCaption(u"");  // the glyph alone
        std::vector<uint32_t> pixels = Draw(*button).Bitmap->Pixels();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), pixels), 0) << "kind " << kind;
        seen.push_back(pixels);
    }
}

// A tool button shows its bar's image of its ImageIndex: centred, or above its caption when
// the bar shows captions; none for an index the list lacks; greyed when disabled; its
// action's when it follows one.
TEST(ControlDrawing, AToolButtonShowsItsBarsImage)
{
    TForm form;
    auto* images = new TImageList(&form);
    images->SetWidth(4);
    images->SetHeight(4);
    TBytes stream{'L', 'i', 2, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0};  // two images of 4 × 4
    for (uint32_t bgra : {0xFFFF0000u, 0xFF00FF00u})  // red, then green: bytes blue, green, red, alpha
        for (int i = 0; i < 16; ++i)
            for (int shift : {0, 8, 16, 24}) stream.push_back(uint8_t(bgra >> shift));
    images->SetBitmap(stream);
    auto* bar = Make<TToolBar>(form, 100, 40);
    bar->SetImages(images);
    const struct {
        int Index;
        TColor Centre;
    } cases[] = {{0, clRed}, {1, clLime}, {-1, Face}, {2, Face}};
    for (const auto& c : cases) {
        auto* button = new TToolButton(&form);
        button->SetParent(bar);
        button->SetImageIndex(c.Index);
        TDrawn drawn = Draw(*button);
        EXPECT_EQ(drawn.At(button->Width() / 2, button->Height() / 2), ColorToRGB(c.Centre)) << c.Index;
        if (c.Index == 0) {
            button->SetEnabled(false);
            EXPECT_NE(Draw(*button).At(button->Width() / 2, button->Height() / 2), ColorToRGB(clRed)) << "disabled";
        }
    }
    // A button that follows an action shows the action's image.
    auto* action = new TAction(&form);
    action->SetImageIndex(1);
    auto* acting = new TToolButton(&form);
    acting->SetParent(bar);
    acting->SetAction(action);
    EXPECT_EQ(Draw(*acting).At(acting->Width() / 2, acting->Height() / 2), ColorToRGB(clLime));

    bar->SetShowCaptions(true);
    bar->SetButtonHeight(36);
    auto* captioned = new TToolButton(&form);
    captioned->SetParent(bar);
    captioned->SetImageIndex(0);
    captioned->SetCaption(u"Open");
    TDrawn drawn = Draw(*captioned);
    int glyphBottom = 0, textTop = 36;
    for (int y = 0; y < 36; ++y) {
        if (drawn.Count(ColorToRGB(clRed), Rect(0, y, captioned->Width(), y + 1)) > 0) glyphBottom = y;
        if (textTop == 36 && drawn.CountNear(Black, Rect(3, y, captioned->Width() - 3, y + 1), 40) > 0) textTop = y;
    }
    EXPECT_GT(glyphBottom, 0);
    EXPECT_GT(textTop, glyphBottom) << "the caption below the image";
}
