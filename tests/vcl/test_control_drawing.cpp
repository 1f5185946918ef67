#include "vcl/UnknownControls.h"
#include "vcl/ActnList.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/ControlDrawing.h"
#include "vcl/EditControls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/GraphicControls.h"
#include "vcl/ItemViews.h"
#include "vcl/ListControls.h"
#include "vcl/ImgList.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/ToolBars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

// What lay on the canvas before the control was drawn; see-through parts keep it.
constexpr TColor Beneath = 0x123456;
// Pixels hold plain RGB values, so the system colours are resolved before they are compared with
// any.
const TColor White = 0xFFFFFF, Face = ColorToRGB(clBtnFace), Shadow = ColorToRGB(clBtnShadow),
             DarkShadow = ColorToRGB(cl3DDkShadow), Black = 0;

// Owns the bitmap of one drawing. It is a snapshot: changing or redrawing the control afterwards
// leaves it as it was, so two states of one control can be compared.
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
        // Right and Bottom are exclusive: Rect(2, 2, 118, 19) covers 116 × 17 pixels.
        int n = 0;
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x) {
                TColor p = At(x, y);
                // All three channels must be near for the pixel to count; the comparison then adds
                // 1, otherwise 0.
                n += std::abs(GetRValue(p) - GetRValue(colour)) <= tolerance &&
                     std::abs(GetGValue(p) - GetGValue(colour)) <= tolerance &&
                     std::abs(GetBValue(p) - GetBValue(colour)) <= tolerance;
            }
        return n;
    }
};

// The bitmap is as large as the control, so this suits controls of ordinary size; the test of huge
// controls makes its own 64 × 64 raster instead.
TDrawn Draw(TControl& control)
{
    TDrawn drawn{std::make_unique<TBitmap>(control.Width(), control.Height())};
    drawn.Bitmap->Canvas()->Brush()->SetColor(Beneath);
    // The fill has to come before DrawControl: it gives the see-through parts a known colour to
    // keep.
    drawn.Bitmap->Canvas()->FillRect(control.ClientRect());
    DrawControl(control, *drawn.Bitmap->Canvas());
    return drawn;
}

// A control on a form, as a form file puts it.
template <class T>
T* Make(TForm& form, int width, int height, const std::function<void(T&)>& setUp = nullptr)
{
    // The form is both owner and parent. As the owner it frees the control, so callers hold a
    // plain pointer and may use it no longer than the form lives.
    auto* control = new T(&form);
    control->SetParent(&form);
    control->SetBounds(0, 0, width, height);
    // Runs last, so a colour or font set here replaces what the control took from its parent, and
    // the bounds are already in place.
    if (setUp) setUp(*control);
    return control;
}

// Sets a published property by name, as a form file does.
void SetOrd(TObject& object, const char16_t* name, int64_t value)
{
    SetOrdProp(&object, GetPropInfo(object.ClassType(), name), value);
}

TStringList* Tabs(TObject& object)
{
    return dynamic_cast<TStringList*>(GetObjectProp(&object, GetPropInfo(object.ClassType(), u"Tabs")));
}

// An image list of 4 × 4 images: red, then green.
TImageList* RedGreenImages(TForm& form)
{
    auto* images = new TImageList(&form);
    images->SetWidth(4);
    images->SetHeight(4);
    TBytes stream{'L', 'i', 2, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0};
    for (uint32_t bgra : {0xFFFF0000u, 0xFF00FF00u})  // bytes blue, green, red, alpha
        for (int i = 0; i < 16; ++i)
            for (int shift : {0, 8, 16, 24}) stream.push_back(uint8_t(bgra >> shift));
    images->SetBitmap(stream);
    return images;
}

}  // namespace

TEST(ControlDrawing, BordersAndMarksOfEachControlLieWhereTheClassicLookHasThem)
{
    // One pixel of one control. At is in the control's own coordinates, from (0, 0) to width - 1
    // and height - 1: the bottom-right corner of a 75 × 25 button is (74, 24).
    struct TCase {
        const char* What;
        // Builds the control on the form it is given and leaves it there; the loop below supplies
        // a fresh form for each row.
        std::function<TControl*(TForm&)> Make;
        TPoint At;
        TColor Expected;
    };
    // Several rows check one point in two states, such as (7, 9) of a check box, white when
    // unchecked and black when checked, so that a pass can't come from a colour that is there in
    // both. Sums in the points show the layout they rest on: 120 - 2 - 17 = 101 is where the
    // right-hand 17 columns begin inside a 2-pixel edge. An up-down 22 high has its lower button
    // begin at y = 11, half way.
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
                 // With the caption on the left the box takes the last 13 columns: 97 - 13 + 6 =
                 // 90 is the column looked at, 6 into the box.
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
                 // The second column is there for its light left edge: the first is 60 wide and
                 // begins after a 2-pixel border, so this one starts at x = 62.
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
        // A new form for each row frees that row's control and keeps settings from reaching the
        // next row.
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
    // Smoothing leaves many text pixels only near red. A tolerance of 60 and a low minimum prove
    // that there is writing without fixing the shape of the letters.
    EXPECT_GT(drawn.CountNear(ColorToRGB(clRed), label->ClientRect(), 60), 20);
    // The same text without the mark draws the same pixels: the '&' itself isn't drawn.
    auto* plain = Make<TLabel>(form, 120, 20, [](TLabel& l) {
        l.SetCaption(u"Name");
        l.Font()->SetColor(clRed);
    });
    // Equal bitmaps also rule out an underline beneath the accelerator letter. The comparison
    // needs both labels to have the same size, font and colour.
    EXPECT_EQ(Draw(*plain).Bitmap->Pixels(), drawn.Bitmap->Pixels());

    // An empty edit shows its hint in grey.
    auto* edit = Make<TEdit>(form, 120, 21, [](TEdit& e) { e.SetTextHint(u"Search"); });
    TDrawn hint = Draw(*edit);
    // The rectangle leaves out the two lines of the sunken border, so only what is inside the edit
    // is counted.
    EXPECT_GT(hint.CountNear(ColorToRGB(clGrayText), Rect(2, 2, 118, 19), 30), 5);
    EXPECT_EQ(hint.CountNear(Black, Rect(2, 2, 118, 19), 40), 0);
    // Once there is text it is written in the dark text colour, which the hint did not use.
    edit->SetText(u"x");
    EXPECT_GT(Draw(*edit).CountNear(Black, Rect(2, 2, 118, 19), 40), 0);

    // A disabled button writes in grey, an enabled one in the font's colour.
    auto* button = Make<TButton>(form, 75, 25, [](TButton& b) { b.SetCaption(u"OK"); });
    EXPECT_GT(Draw(*button).CountNear(Black, Rect(2, 2, 73, 23), 40), 5);
    // The same button is drawn again, but on a new bitmap, so nothing of the enabled caption can
    // remain in the count.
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
    // Finds the row of the frame's top edge by going down column 2, which lies to the left of the
    // caption. The row depends on the height of the font, so it is looked up; -1 means that none
    // of the first 20 rows had it.
    int lineY = -1;
    for (int y = 0; y < 20 && lineY < 0; ++y)
        if (drawn.At(2, y) == Shadow) lineY = y;
    // Asserted, not just expected, because lineY is a pixel coordinate in the checks that follow.
    ASSERT_GT(lineY, 0) << "the etched top edge begins below the caption's top";
    // x = 120 is to the right of the short caption, where the edge goes on; x = 12 is within the
    // caption, where it must be broken.
    EXPECT_EQ(drawn.At(120, lineY), Shadow);
    EXPECT_NE(drawn.At(12, lineY), Shadow) << "the caption lies over the top edge";
    EXPECT_EQ(drawn.At(0, 70), Shadow);
}

TEST(ControlDrawing, ARadioGroupDrawsOneButtonPerItemAndChecksTheItemIndex)
{
    TForm form;
    auto* group = Make<TRadioGroup>(form, 200, 100, [](TRadioGroup& g) {
        // Items fill a column from top to bottom before the next one begins: a and b go left, c
        // and d right, so index 3 is d.
        for (const char16_t* item : {u"a", u"b", u"c", u"d"}) g.Items()->Add(item);
        g.SetColumns(2);
        g.SetItemIndex(3);
    });
    TDrawn drawn = Draw(*group);
    // Two columns of two: the fourth item is at the bottom of the right column.
    int dots = 0, checkedX = -1, checkedY = -1;
    // A filled dot is told from the thin strokes of circles and letters by a black pixel whose
    // four neighbours are black too. The scan goes row by row and keeps the last such pixel, which
    // has to lie in the lower right quarter of the 200 × 100 box.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (drawn.At(x, y) == Black && drawn.At(x - 1, y) == Black && drawn.At(x + 1, y) == Black &&
                drawn.At(x, y - 1) == Black && drawn.At(x, y + 1) == Black) {
                // Counts pixels of this kind, not marks: one dot may hold several, so the check
                // below asks for more than none and not for exactly one.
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
    // A colour unlike the usual button face, so that a box that takes its parent's colour can be
    // told from one with a default colour.
    form.SetColor(clYellow);
    auto* unknown = new TUnknownControl(u"TSynEdit", {});
    unknown->SetName(u"Editor1");
    // The constructor was given no owner, so the form is made the owner here and frees the
    // control.
    form.InsertComponent(unknown);
    unknown->SetParent(&form);
    unknown->SetBounds(0, 0, 160, 40);
    EXPECT_FALSE(DrawsAsItself(*unknown));
    TDrawn drawn = Draw(*unknown);
    EXPECT_EQ(drawn.At(0, 0), Shadow);
    EXPECT_EQ(drawn.At(80, 35), ColorToRGB(clYellow)) << "the box has its parent's colour";
    // The label is written in the shadow colour, the same as the frame; starting at 2 keeps the
    // frame out of the count.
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
    // RegisteredClasses lists what was registered before, so the call above has to come first.
    // Taking the classes from the registry brings a newly registered control into this test
    // without a change here.
    for (TClass cls : RegisteredClasses()) {
        // Leaves out components that aren't controls, forms, and abstract classes, which can't be
        // created.
        if (!cls->InheritsFrom(TControl::StaticClass()) || cls->InheritsFrom(TCustomForm::StaticClass()) || cls->IsAbstract())
            continue;
        TForm form;
        auto* control = As<TControl>(CreateComponent(cls, &form));
        control->SetParent(&form);
        // With its left edge at 0 the control's right edge is MaxInt - 10, still a valid int; an
        // overflow could then come only from sums made while drawing.
        control->SetBounds(0, 0, MaxInt - 10, MaxInt - 10);
        // Is gives null for a control of another class, so these three lines touch just the
        // classes that have such a setting.
        if (auto* panel = Is<TPanel>(control)) panel->SetBevelWidth(MaxInt);
        if (auto* shape = Is<TShape>(control)) shape->Pen()->SetWidth(MaxInt);
        if (auto* track = Is<TTrackBar>(control)) track->SetMax(MaxInt);
        TBitmap raster(64, 64);
        raster.Canvas()->Brush()->SetColor(Beneath);
        raster.Canvas()->FillRect(Rect(0, 0, 64, 64));
        // No pixel is compared: the test passes when the call returns, in reasonable time and
        // without throwing.
        DrawControl(*control, *raster.Canvas());
        ++drawn;
    }
    // Guards against an empty or nearly empty registry, with which the loop would pass without
    // drawing anything.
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

// A button shows image ImageIndex of its Images, else the piece of its Glyph strip for its
// state (up, disabled, down, held down; a lone glyph greyed when disabled), the strip's
// bottom-left colour left out; a bit button's picture takes the place of its kind's.
TEST(ControlDrawing, ButtonsShowTheirImageOrTheirGlyphsPieceForTheirState)
{
    TForm form;
    TImageList* images = RedGreenImages(form);
    const TColor pieces[] = {clRed, clLime, clBlue, clYellow};
    auto setGlyph = [&](TBitmap* glyph, int count) {  // 6 × 6 pieces in a see-through fuchsia border
        glyph->SetSize(8 * count, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8 * count; ++x)
                glyph->Pixels()[size_t(y * 8 * count + x)] =
                    uint32_t(y == 0 || y == 7 || x % 8 == 0 || x % 8 == 7 ? clFuchsia : pieces[x / 8]);
    };
    const struct {
        const char* Name;
        std::function<TControl*()> Make;
        TColor Centre;
    } cases[] = {
        {"speed, image 0", [&] { return Make<TSpeedButton>(form, 30, 30, [&](TSpeedButton& b) { b.SetImages(images); b.SetImageIndex(0); }); }, clRed},
        {"speed, image 1", [&] { return Make<TSpeedButton>(form, 30, 30, [&](TSpeedButton& b) { b.SetImages(images); b.SetImageIndex(1); }); }, clLime},
        {"speed, no such image: the glyph", [&] { return Make<TSpeedButton>(form, 30, 30, [&](TSpeedButton& b) { b.SetImages(images); b.SetImageIndex(5); setGlyph(b.MakeGlyph(), 1); }); }, clRed},
        {"speed, glyph up", [&] { return Make<TSpeedButton>(form, 30, 30, [&](TSpeedButton& b) { setGlyph(b.MakeGlyph(), 4); b.SetNumGlyphs(4); }); }, clRed},
        {"speed, glyph disabled", [&] { return Make<TSpeedButton>(form, 30, 30, [&](TSpeedButton& b) { setGlyph(b.MakeGlyph(), 4); b.SetNumGlyphs(4); b.SetEnabled(false); }); }, clLime},
        {"speed, glyph held down", [&] { return Make<TSpeedButton>(form, 30, 30, [&](TSpeedButton& b) { setGlyph(b.MakeGlyph(), 4); b.SetNumGlyphs(4); b.SetDown(true); }); }, clYellow},
        {"speed, three glyphs, down", [&] { return Make<TSpeedButton>(form, 30, 30, [&](TSpeedButton& b) { setGlyph(b.MakeGlyph(), 3); b.SetNumGlyphs(3); b.SetDown(true); }); }, clBlue},
        {"speed, lone glyph disabled", [&] { return Make<TSpeedButton>(form, 30, 30, [&](TSpeedButton& b) { setGlyph(b.MakeGlyph(), 1); b.SetEnabled(false); }); }, clBtnShadow},
        {"button, image 1", [&] { return Make<TButton>(form, 30, 30, [&](TButton& b) { b.SetImages(images); b.SetImageIndex(1); }); }, clLime},
        {"bit button of a kind with a glyph", [&] { return Make<TBitBtn>(form, 30, 30, [&](TBitBtn& b) { b.SetKind(TBitBtnKind::bkOK); b.SetCaption(u""); setGlyph(b.MakeGlyph(), 1); }); }, clRed},
        {"bit button of a kind with an image", [&] { return Make<TBitBtn>(form, 30, 30, [&](TBitBtn& b) { b.SetKind(TBitBtnKind::bkOK); b.SetCaption(u""); b.SetImages(images); b.SetImageIndex(1); }); }, clLime},
    };
    for (const auto& c : cases) {
        TControl* button = c.Make();
        button->SetCaption(u"");
        TDrawn drawn = Draw(*button);
        EXPECT_EQ(drawn.At(15, 15), ColorToRGB(c.Centre)) << c.Name;
        EXPECT_EQ(drawn.Count(ColorToRGB(clFuchsia), button->ClientRect()), 0) << c.Name;
    }
    // Beside a caption, the picture comes first and the two are centred together.
    auto* captioned = Make<TSpeedButton>(form, 80, 30, [&](TSpeedButton& b) { setGlyph(b.MakeGlyph(), 1); b.SetCaption(u"Go"); });
    TDrawn drawn = Draw(*captioned);
    int red = -1, ink = -1;
    for (int x = 79; x >= 0; --x) {
        if (red < 0 && drawn.Count(ColorToRGB(clRed), Rect(x, 0, x + 1, 30)) > 0) red = x;
        if (ink < 0 && drawn.CountNear(Black, Rect(x, 3, x + 1, 27), 60) > 0) ink = x;
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(ink, red + 4) << "the caption right of the glyph";
    EXPECT_LT(ink, 60);
}

// The remaining standard controls of both platforms are drawn as themselves, not as the
// labelled box of a class the library doesn't know.
TEST(ControlDrawing, TheRemainingStandardControlsAreDrawnAsThemselves)
{
    TForm form;
    const std::function<TControl*()> makers[] = {
        [&] { return Make<TToggleBox>(form, 80, 25, [](TToggleBox& c) { c.SetCaption(u"Bold"); }); },
        [&] { return Make<TStaticText>(form, 80, 25, [](TStaticText& c) { c.SetCaption(u"Text"); SetOrd(c, u"BorderStyle", 2); }); },
        [&] { return Make<TScrollBar>(form, 120, 17); },
        [&] { return Make<TLinkLabel>(form, 120, 20, [](TLinkLabel& c) { c.SetCaption(u"See <a href=\"x\">this</a>"); }); },
        [&] { return Make<TLabeledEdit>(form, 120, 21); },
        [&] { return Make<THotKey>(form, 120, 21); },
        [&] { return Make<TTabSet>(form, 200, 21, [](TTabSet& c) { Tabs(c)->Add(u"One"); }); },
        [&] { return Make<TTabControl>(form, 200, 100, [](TTabControl& c) { Tabs(c)->Add(u"One"); }); },
        [&] { return Make<TCheckGroup>(form, 120, 80, [](TCheckGroup& c) { c.SetCaption(u"Options"); }); },
        [&] { return Make<TDividerBevel>(form, 200, 17, [](TDividerBevel& c) { c.SetCaption(u"Section"); }); },
        [&] { return Make<THeaderControl>(form, 200, 20); },
        [&] { return Make<TButtonPanel>(form, 300, 40); },
        [&] { return Make<TMaskEdit>(form, 120, 21); },
        [&] { return Make<TFloatSpinEdit>(form, 120, 21); },
        [&] { return Make<TFileNameEdit>(form, 120, 21); },
        [&] { return Make<TDirectoryEdit>(form, 120, 21); },
        [&] { return Make<TDateEdit>(form, 120, 21); },
        [&] { return Make<TTimeEdit>(form, 120, 21); },
        [&] { return Make<TCalcEdit>(form, 120, 21); },
        [&] { return Make<TComboBoxEx>(form, 120, 21); },
        [&] { return Make<TDriveComboBox>(form, 120, 21); },
        [&] { return Make<TFilterComboBox>(form, 120, 21); },
        [&] { return Make<TDirectoryListBox>(form, 120, 80); },
        [&] { return Make<TFileListBox>(form, 120, 80); },
        [&] { return Make<TFlowPanel>(form, 120, 80); },
        [&] { return Make<TGridPanel>(form, 120, 80); },
        [&] { return Make<TStackPanel>(form, 120, 80); },
        [&] { return Make<TValueListEditor>(form, 120, 80); },
        [&] { return Make<TControlBar>(form, 120, 30); },
        [&] { return Make<TCoolBar>(form, 120, 30); },
        [&] { return Make<TMonthCalendar>(form, 191, 154); },
        [&] { return Make<TActivityIndicator>(form, 32, 32); },
    };
    for (const auto& make : makers) {
        TControl* control = make();
        control->SetName(u"C" + IntToStr(form.ComponentCount()));
        SCOPED_TRACE(StringToUtf8(control->ClassName()));
        EXPECT_TRUE(DrawsAsItself(*control));
        auto* box = new TUnknownControl(control->ClassName(), {});
        box->SetName(control->Name() + u"Box");
        form.InsertComponent(box);
        box->SetParent(&form);
        box->SetBounds(0, 0, control->Width(), control->Height());
        EXPECT_NE(Draw(*control).Bitmap->Pixels(), Draw(*box).Bitmap->Pixels());
    }
}

// Each shows what it holds: a toggle box pressed while checked, a scroll bar's thumb where
// its position is, a link label's links blue with the tags left out, a hot key's shortcut,
// a tab set's tab in front at its index, an edit's dialog button.
TEST(ControlDrawing, TheRemainingControlsShowWhatTheyHold)
{
    TForm form;
    auto* toggle = Make<TToggleBox>(form, 80, 25);
    EXPECT_NE(Draw(*toggle).At(0, 0), Shadow);
    toggle->SetChecked(true);
    EXPECT_EQ(Draw(*toggle).At(0, 0), Shadow) << "pressed";

    auto* bar = Make<TScrollBar>(form, 200, 17, [](TScrollBar& c) { SetOrd(c, u"PageSize", 10); });
    const TColor track = ColorToRGB(clScrollBar);
    EXPECT_EQ(Draw(*bar).At(25, 8), Face) << "the thumb at the start";
    EXPECT_EQ(Draw(*bar).At(175, 8), track);
    SetOrd(*bar, u"Position", 100);
    EXPECT_EQ(Draw(*bar).At(25, 8), track);
    EXPECT_EQ(Draw(*bar).At(175, 8), Face) << "the thumb at the end";

    auto* link = Make<TLinkLabel>(form, 200, 20, [](TLinkLabel& c) { c.SetCaption(u"Visit <a href=\"https://example.org\">our site</a>"); });
    TDrawn drawn = Draw(*link);
    int right = -1;
    for (int x = 0; x < 200; ++x)
        if (drawn.CountNear(ColorToRGB(link->Color()), Rect(x, 0, x + 1, 20), 0) < 20) right = x;
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(link->Font());
    EXPECT_LE(right, measure.Canvas()->TextWidth(u"Visit our site") + 1) << "no tags drawn";
    EXPECT_GT(drawn.CountNear(ColorToRGB(clHotLight), link->ClientRect(), 60), 10) << "the link in blue";

    auto* key = Make<THotKey>(form, 120, 21);
    std::vector<uint32_t> none = Draw(*key).Bitmap->Pixels();
    SetOrd(*key, u"HotKey", scCtrl | 'S');
    EXPECT_NE(Draw(*key).Bitmap->Pixels(), none);

    auto* tabs = Make<TTabSet>(form, 200, 21, [](TTabSet& c) {
        Tabs(c)->Add(u"One");
        Tabs(c)->Add(u"Two");
    });
    SetOrd(*tabs, u"TabIndex", 0);
    std::vector<uint32_t> first = Draw(*tabs).Bitmap->Pixels();
    SetOrd(*tabs, u"TabIndex", 1);
    EXPECT_NE(Draw(*tabs).Bitmap->Pixels(), first);

    auto* file = Make<TFileNameEdit>(form, 120, 21);
    auto* plain = Make<TEdit>(form, 120, 21);
    EXPECT_EQ(Draw(*file).At(110, 10), Face) << "the dialog button";
    EXPECT_NE(Draw(*plain).At(110, 10), Face);
}

// A tree view shows its root nodes as the file stores them (Items.Data), collapsed: each
// with its image of Images and its text, a button where it has children.
TEST(ControlDrawing, ATreeViewShowsItsRootNodesWithTheirImages)
{
    RegisterVclClasses();
    TForm form;
    // Two roots: "Parent" (image 0, one child "Child" of image 1) and "Leaf" (image 1).
    form.ReadFormResource(
        "object F: TForm\n  object T: TTreeView\n    Width = 150\n    Height = 80\n    Items.Data = {\n"
        "      020000001F0000000000000000000000FFFFFFFFFFFFFFFF000000000100000006506172656E74\n"
        "      1E0000000100000001000000FFFFFFFFFFFFFFFF0000000000000000054368696C64\n"
        "      1D0000000100000001000000FFFFFFFFFFFFFFFF0000000000000000044C656166}\n  end\nend\n");
    auto* tree = As<TTreeView>(form.FindComponent(u"T"));
    ASSERT_NE(tree, nullptr);
    SetObjectProp(tree, GetPropInfo(tree->ClassType(), u"Images"), RedGreenImages(form));
    TDrawn drawn = Draw(*tree);
    auto rowsOf = [&](TColor colour) {
        std::vector<int> rows;
        for (int y = 0; y < 80; ++y)
            if (drawn.Count(ColorToRGB(colour), Rect(0, y, 150, y + 1)) > 0) rows.push_back(y);
        return rows;
    };
    std::vector<int> red = rowsOf(clRed), green = rowsOf(clLime);
    ASSERT_EQ(red.size(), 4u) << "Parent's image";
    ASSERT_EQ(green.size(), 4u) << "Leaf's image, and none for the hidden child";
    EXPECT_GT(green.front(), red.back());
    int lineHeight = green.front() - red.front();
    EXPECT_GT(drawn.CountNear(Black, Rect(0, red.front() - 2, 150, red.front() + lineHeight - 2), 60), 10) << "the text";
    EXPECT_EQ(drawn.CountNear(Black, Rect(0, green.front() + lineHeight, 150, 78), 60), 0) << "nothing below the roots";
    EXPECT_GT(drawn.Count(Shadow, Rect(2, red.front() - 4, 18, red.front() + 6)), 8) << "the button of the node with children";
    EXPECT_EQ(drawn.Count(Shadow, Rect(2, green.front() - 4, 18, green.front() + 6)), 0);
}

// A page control's tabs show their sheets' images of its Images, left of their captions.
TEST(ControlDrawing, APageControlsTabsShowTheirSheetsImages)
{
    TForm form;
    auto* pages = Make<TPageControl>(form, 200, 80);
    for (int index : {1, 0, 7}) {
        auto* sheet = new TTabSheet(&form);
        sheet->SetPageControl(pages);
        sheet->SetCaption(u"Tab");
        sheet->SetImageIndex(index);
    }
    const TRect tabs = Rect(0, 0, 200, TPageControl::TabHeight);
    EXPECT_EQ(Draw(*pages).Count(ColorToRGB(clLime), tabs), 0) << "no images without Images";
    SetObjectProp(pages, GetPropInfo(pages->ClassType(), u"Images"), RedGreenImages(form));
    TDrawn drawn = Draw(*pages);
    auto firstColumn = [&](TColor colour) {
        for (int x = 0; x < 200; ++x)
            if (drawn.Count(ColorToRGB(colour), Rect(x, 0, x + 1, tabs.Bottom)) > 0) return x;
        return -1;
    };
    EXPECT_EQ(drawn.Count(ColorToRGB(clLime), tabs), 16);
    EXPECT_EQ(drawn.Count(ColorToRGB(clRed), tabs), 16);
    EXPECT_LT(firstColumn(clLime), firstColumn(clRed)) << "the first tab's image is the first sheet's";
}

// A month calendar shows the month of its Date in weeks from Sunday, the date in the
// selection's colour in its weekday's column of the first week when it is the first.
TEST(ControlDrawing, AMonthCalendarShowsItsDatesMonthInWeeksFromSunday)
{
    TForm form;
    auto* calendar = Make<TMonthCalendar>(form, 191, 154);
    const TColor selected = ColorToRGB(clHighlight);
    struct TCase {
        const char* Date;
        long double Value;  // days since 30 December 1899
        int Column;         // Sunday 0
    };
    const TCase cases[] = {{"Friday 1 March 2024", 45352, 5}, {"Sunday 1 September 2024", 45536, 0},
                           {"Saturday 1 June 2024", 45444, 6}};
    std::vector<uint32_t> before;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Date);
        SetFloatProp(calendar, GetPropInfo(calendar->ClassType(), u"Date"), c.Value);
        TDrawn drawn = Draw(*calendar);
        int left = 191, right = -1, top = 154;
        for (int y = 0; y < 154; ++y)
            for (int x = 0; x < 191; ++x)
                if (drawn.At(x, y) == selected) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                }
        ASSERT_GE(right, left) << "the date is marked";
        EXPECT_EQ((left + right) / 2 * 7 / 191, c.Column);
        EXPECT_LT(top, 77) << "in the first week";
        EXPECT_NE(drawn.Bitmap->Pixels(), before) << "each month its own";
        before = drawn.Bitmap->Pixels();
    }
}

// An activity indicator at rest shows its type's sign, in black or white as it is told.
TEST(ControlDrawing, AnActivityIndicatorShowsItsTypeInItsColour)
{
    TForm form;
    auto* indicator = Make<TActivityIndicator>(form, 32, 32);
    std::set<std::vector<uint32_t>> looks;
    for (auto type : {TActivityIndicatorType::aitMomentumDots, TActivityIndicatorType::aitRotatingSector,
                      TActivityIndicatorType::aitSectorRing}) {
        SetOrd(*indicator, u"IndicatorType", int64_t(type));
        TDrawn drawn = Draw(*indicator);
        looks.insert(drawn.Bitmap->Pixels());
        EXPECT_GT(drawn.Count(Black, indicator->ClientRect()), 4);
        EXPECT_EQ(drawn.At(16, 16), Beneath) << "see-through in the middle";
    }
    EXPECT_EQ(looks.size(), 3u);
    SetOrd(*indicator, u"IndicatorColor", int64_t(TActivityIndicatorColor::aicWhite));
    TDrawn white = Draw(*indicator);
    EXPECT_EQ(white.Count(Black, indicator->ClientRect()), 0);
    EXPECT_GT(white.Count(White, indicator->ClientRect()), 4);
}

// A header control's sections show their images of its Images, left of their text.
TEST(ControlDrawing, AHeaderControlsSectionsShowTheirImages)
{
    TForm form;
    auto* header = Make<THeaderControl>(form, 200, 20);
    auto* sections = dynamic_cast<TCollection*>(GetObjectProp(header, GetPropInfo(header->ClassType(), u"Sections")));
    ASSERT_NE(sections, nullptr);
    for (int index : {1, -1, 0, 7}) {
        TCollectionItem* section = sections->Add();
        SetOrd(*section, u"Width", 50);
        SetOrd(*section, u"ImageIndex", index);
        SetStrProp(section, GetPropInfo(section->ClassType(), u"Text"), u"Col");
    }
    EXPECT_EQ(Draw(*header).Count(ColorToRGB(clLime), header->ClientRect()), 0) << "no images without Images";
    SetObjectProp(header, GetPropInfo(header->ClassType(), u"Images"), RedGreenImages(form));
    TDrawn drawn = Draw(*header);
    EXPECT_EQ(drawn.Count(ColorToRGB(clLime), Rect(0, 0, 50, 20)), 16) << "the first section's image 1";
    EXPECT_EQ(drawn.Count(ColorToRGB(clRed), Rect(50, 0, 100, 20)), 0) << "the second has none";
    EXPECT_EQ(drawn.Count(ColorToRGB(clRed), Rect(100, 0, 150, 20)), 16);
    EXPECT_EQ(drawn.Count(ColorToRGB(clLime), Rect(150, 0, 200, 20)) + drawn.Count(ColorToRGB(clRed), Rect(150, 0, 200, 20)), 0)
        << "none for an index out of range";
}
