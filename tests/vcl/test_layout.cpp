// Each platform's layout rules, on forms read as that platform's files. The LCL's figures
// are what the LCL itself gives these forms (its Qt widget set, at 96 pixels per inch).
#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<TForm> Read(const TLayoutRules& rules, const std::string& text)
{
    auto form = std::make_unique<TForm>();
    form->SetLayoutRules(rules);
    form->ReadFormResource(text);
    return form;
}

TControl* Child(const TComponent& form, const char16_t* name)
{
    return static_cast<TControl*>(form.FindComponent(name));
}

// Left, Top, Width, Height, as the platforms' inspectors give them.
struct TBounds {
    int Left, Top, Width, Height;
    friend bool operator==(const TBounds&, const TBounds&) = default;
};

TBounds BoundsOf(const TComponent& form, const char16_t* name)
{
    const TControl* c = Child(form, name);
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}

void PrintTo(const TBounds& b, std::ostream* os)
{
    *os << b.Left << "," << b.Top << " " << b.Width << "x" << b.Height;
}

std::string Panel(const char* name, const char* place, const char* more = "")
{
    return std::string("  object ") + name + ": TPanel\n" + place + more + "  end\n";
}

}  // namespace

TEST(LclLayout, AlignedControlsKeepTheLargerOfTheSpacesThatMeetAndTieLaterFirst)
{
    auto form = Read(LclLayout(),
                     "object F: TForm\n  Width = 400\n  Height = 300\n  ChildSizing.LeftRightSpacing = 4\n"
                     "  ChildSizing.TopBottomSpacing = 7\n  ChildSizing.VerticalSpacing = 3\n" +
                         Panel("B", "    Top = 100\n    Height = 20\n    Align = alTop\n") +
                         Panel("A", "    Top = 10\n    Height = 20\n    Align = alTop\n",
                               "    BorderSpacing.Top = 5\n    BorderSpacing.Bottom = 2\n") +
                         Panel("C", "    Top = 0\n    Height = 20\n    Align = alTop\n",
                               "    BorderSpacing.Around = 1\n    BorderSpacing.Left = 10\n") +
                         Panel("D", "    Top = 200\n    Height = 20\n    Align = alBottom\n") +
                         Panel("E", "    Top = 250\n    Height = 20\n    Align = alBottom\n", "    BorderSpacing.Bottom = 4\n") +
                         Panel("T1", "    Top = 150\n    Height = 5\n    Align = alTop\n") +
                         Panel("T2", "    Top = 150\n    Height = 6\n    Align = alTop\n") +
                         Panel("L1", "    Left = 300\n    Width = 40\n    Align = alLeft\n") +
                         Panel("L2", "    Left = 100\n    Width = 40\n    Align = alLeft\n", "    BorderSpacing.Right = 6\n") +
                         Panel("R1", "    Left = 300\n    Width = 40\n    Align = alRight\n") +
                         Panel("R2", "    Left = 340\n    Width = 40\n    Align = alRight\n") +
                         Panel("X", "    Align = alClient\n", "    BorderSpacing.Around = 2\n") + "end\n");
    const std::pair<const char16_t*, TBounds> expected[] = {
        {u"C", {11, 7, 385, 20}},  {u"A", {4, 32, 392, 20}},  {u"B", {4, 55, 392, 20}},   {u"T2", {4, 78, 392, 6}},
        {u"T1", {4, 87, 392, 5}},  {u"E", {4, 273, 392, 20}}, {u"D", {4, 250, 392, 20}},  {u"L2", {4, 95, 40, 152}},
        {u"L1", {50, 95, 40, 152}}, {u"R2", {356, 95, 40, 152}}, {u"R1", {316, 95, 40, 152}}, {u"X", {92, 95, 222, 152}},
    };
    for (const auto& [name, bounds] : expected) EXPECT_EQ(BoundsOf(*form, name), bounds) << StringToUtf8(name);
}

TEST(LclLayout, AnchorSidesFollowSiblingsAndTheParentThroughAResize)
{
    auto form = Read(LclLayout(), R"(object F: TForm
  Width = 400
  Height = 300
  ChildSizing.HorizontalSpacing = 2
  object A: TLabel
    Left = 10
    Top = 10
    Width = 50
    Height = 20
    AutoSize = False
    BorderSpacing.Right = 3
  end
  object B: TEdit
    AnchorSideLeft.Control = A
    AnchorSideLeft.Side = asrBottom
    AnchorSideTop.Control = A
    AnchorSideTop.Side = asrCenter
    AnchorSideRight.Control = Owner
    AnchorSideRight.Side = asrBottom
    Width = 100
    Height = 23
    Anchors = [akTop, akLeft, akRight]
    BorderSpacing.Left = 1
    BorderSpacing.Right = 8
  end
  object C: TButton
    AnchorSideTop.Control = B
    AnchorSideTop.Side = asrBottom
    AnchorSideRight.Control = B
    AnchorSideRight.Side = asrBottom
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    BorderSpacing.Top = 6
  end
  object D: TButton
    AnchorSideTop.Control = C
    AnchorSideRight.Control = C
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    BorderSpacing.Right = 4
  end
  object E: TButton
    AnchorSideLeft.Control = Owner
    AnchorSideLeft.Side = asrCenter
    AnchorSideTop.Control = Owner
    AnchorSideTop.Side = asrCenter
    Width = 75
    Height = 25
  end
  object G: TButton
    Left = 100
    Top = 250
    Width = 75
    Height = 25
    Anchors = []
  end
  object H: TButton
    AnchorSideLeft.Control = Owner
    AnchorSideTop.Control = Owner
    Left = 100
    Top = 200
    Width = 75
    Height = 25
    BorderSpacing.Around = 6
  end
  object I: TButton
    AnchorSideTop.Control = J
    AnchorSideTop.Side = asrBottom
    Left = 10
    Top = 150
    Width = 50
    Height = 20
  end
  object J: TButton
    AnchorSideTop.Control = I
    AnchorSideTop.Side = asrBottom
    Left = 70
    Top = 150
    Width = 50
    Height = 20
  end
end
)");
    struct TCase {
        const char16_t* Name;
        TBounds Stored, Grown;  // by 40 × 30
    };
    const TCase cases[] = {
        {u"A", {10, 10, 50, 20}, {10, 10, 50, 20}},   {u"B", {63, 9, 329, 23}, {63, 9, 369, 23}},
        {u"C", {317, 38, 75, 25}, {357, 38, 75, 25}}, {u"D", {238, 38, 75, 25}, {278, 38, 75, 25}},
        {u"E", {163, 138, 75, 25}, {183, 153, 75, 25}}, {u"G", {100, 250, 75, 25}, {114, 276, 75, 25}},
        {u"H", {6, 6, 75, 25}, {6, 6, 75, 25}},
        // Sides that follow each other in a circle stay where they are.
        {u"I", {10, 150, 50, 20}, {10, 150, 50, 20}}, {u"J", {70, 150, 50, 20}, {70, 150, 50, 20}},
    };
    for (const TCase& c : cases) EXPECT_EQ(BoundsOf(*form, c.Name), c.Stored) << StringToUtf8(c.Name);
    form->SetClientWidth(440);
    form->SetClientHeight(330);
    for (const TCase& c : cases) EXPECT_EQ(BoundsOf(*form, c.Name), c.Grown) << StringToUtf8(c.Name);
    // A sibling that moves takes what follows it along.
    Child(*form, u"A")->SetLeft(20);
    EXPECT_EQ(BoundsOf(*form, u"B"), (TBounds{73, 9, 359, 23}));
}

// Children count from their parent's client area: inside the frame the file's designer drew
// where the file gives both sizes, else inside the LCL's own frames.
TEST(LclLayout, ChildrenCountFromTheClientAreasOfGroupBoxesScrollBoxesAndPages)
{
    auto form = Read(LclLayout(), R"(object F: TForm
  Width = 400
  Height = 300
  object Drawn: TGroupBox
    Left = 10
    Top = 10
    Width = 248
    Height = 225
    Caption = 'Given'
    ClientWidth = 244
    ClientHeight = 207
    object InDrawn: TPanel
      Align = alClient
    end
  end
  object Plain: TGroupBox
    Left = 260
    Top = 10
    Width = 130
    Height = 120
    object InPlain: TPanel
      Align = alClient
    end
  end
  object Box: TScrollBox
    Left = 260
    Top = 140
    Width = 130
    Height = 100
    object InBox: TButton
      Left = 5
      Top = 5
      Width = 30
      Height = 20
    end
  end
end
)");
    EXPECT_EQ(static_cast<TWinControl*>(Child(*form, u"Drawn"))->ClientArea(), Rect(2, 16, 246, 223));
    EXPECT_EQ(BoundsOf(*form, u"InDrawn"), (TBounds{0, 0, 244, 207}));
    EXPECT_EQ(Child(*form, u"InDrawn")->ClientToForm({0, 0}), Point(12, 26));
    // Without a caption the Qt frame is 6 at the top and 3 elsewhere.
    EXPECT_EQ(BoundsOf(*form, u"InPlain"), (TBounds{0, 0, 124, 111}));
    EXPECT_EQ(Child(*form, u"InPlain")->ClientToForm({0, 0}), Point(263, 16));
    EXPECT_EQ(Child(*form, u"InBox")->ClientToForm({0, 0}), Point(266, 146));
}

TEST(VclLayout, AlignedControlsAddTheirMarginsInsideThePaddingWithinTheirConstraints)
{
    auto form = Read(VclLayout(), "object F: TForm\n  BorderStyle = bsNone\n  ClientWidth = 300\n  ClientHeight = 200\n"
                                  "  Padding.Left = 10\n  Padding.Top = 5\n" +
                                      Panel("Top1", "    Top = 0\n    Height = 20\n    Align = alTop\n",
                                            "    AlignWithMargins = True\n") +
                                      Panel("Top2", "    Top = 0\n    Height = 20\n    Align = alTop\n") +
                                      Panel("Bottom1", "    Top = 150\n    Height = 30\n    Align = alBottom\n",
                                            "    AlignWithMargins = True\n    Margins.Bottom = 8\n") +
                                      Panel("Bottom2", "    Top = 150\n    Height = 30\n    Align = alBottom\n") +
                                      Panel("Rest", "    Align = alClient\n",
                                            "    AlignWithMargins = True\n    Constraints.MaxWidth = 100\n") +
                                      "end\n");
    // Of two at the same place the earlier in the file goes nearer the top, the later nearer
    // the bottom; margins add up with what the control beside them leaves.
    const std::pair<const char16_t*, TBounds> read[] = {
        {u"Top1", {13, 8, 284, 20}},      {u"Top2", {10, 31, 290, 20}}, {u"Bottom2", {10, 170, 290, 30}},
        {u"Bottom1", {13, 132, 284, 30}}, {u"Rest", {13, 54, 100, 72}},
    };
    for (const auto& [name, bounds] : read) EXPECT_EQ(BoundsOf(*form, name), bounds) << StringToUtf8(name);
    form->SetClientWidth(400);
    EXPECT_EQ(BoundsOf(*form, u"Top1"), (TBounds{13, 8, 384, 20}));
    EXPECT_EQ(BoundsOf(*form, u"Rest"), (TBounds{13, 54, 100, 72}));
    // Moved to where another lies, a control goes first there.
    Child(*form, u"Top2")->SetBounds(10, 0, 390, 20);
    EXPECT_EQ(BoundsOf(*form, u"Top2"), (TBounds{10, 5, 390, 20}));
    EXPECT_EQ(BoundsOf(*form, u"Top1"), (TBounds{13, 28, 384, 20}));
}

// A control of AutoSize takes the size of what it shows when that changes; the size a file
// gives it is its designer's and stays.
TEST(AutoSize, ControlsTakeTheSizeOfWhatTheyShowWhenItChanges)
{
    for (const TLayoutRules* rules : {&VclLayout(), &LclLayout()}) {
        auto form = Read(*rules, "object F: TForm\n  Width = 400\n  Height = 300\n"
                                 "  object Name: TLabel\n    Left = 200\n    Top = 10\n    Width = 90\n    Height = 30\n"
                                 "    Caption = 'Name'\n  end\n"
                                 "  object Right: TLabel\n    Left = 200\n    Top = 50\n    Width = 90\n    Height = 30\n"
                                 "    Alignment = taRightJustify\n    Anchors = [akTop, akRight]\n  end\n"
                                 "  object Fixed: TLabel\n    Left = 200\n    Top = 90\n    Width = 90\n    Height = 30\n"
                                 "    AutoSize = False\n  end\n"
                                 "  object Box: TPanel\n    Left = 10\n    Top = 10\n    Width = 150\n    Height = 150\n"
                                 "    BevelOuter = bvNone\n    AutoSize = True\n"
                                 "    object Inside: TPanel\n      Left = 5\n      Top = 5\n      Width = 40\n      Height = 30\n"
                                 "    end\n  end\nend\n");
        EXPECT_EQ(Child(*form, u"Name")->BoundsRect(), Rect(200, 10, 290, 40)) << "as the file says";
        TCanvas measure;
        measure.Font()->Assign(Child(*form, u"Name")->Font());
        const int line = measure.TextHeight(u"Ag"), width = measure.TextWidth(u"Surname");
        for (const char16_t* name : {u"Name", u"Right", u"Fixed"}) Child(*form, name)->SetCaption(u"Surname");
        EXPECT_EQ(Child(*form, u"Name")->BoundsRect(), Rect(200, 10, 200 + width, 10 + line));
        // Right-justified (the VCL) or anchored to the right alone (the LCL), it keeps its right side.
        EXPECT_EQ(Child(*form, u"Right")->BoundsRect(), Rect(290 - width, 50, 290, 50 + line));
        EXPECT_EQ(Child(*form, u"Fixed")->BoundsRect(), Rect(200, 90, 290, 120));
        Child(*form, u"Inside")->SetBounds(20, 10, 40, 30);
        EXPECT_EQ(Child(*form, u"Box")->BoundsRect(), Rect(10, 10, 70, 50)) << "what its child fills";
    }
}

// The LCL's child layouts: a table of ControlsPerLine controls a line, whose columns grow
// with their parent as the style says (the LCL's own figures for these panels grown by 40).
TEST(LclLayout, ChildLayoutsGrowTheirColumnsOrTheSpacesBetweenThem)
{
    std::string text = "object F: TForm\n  Width = 400\n  Height = 300\n";
    struct TPanelCase {
        const char* Name;
        const char* Sizing;
        TBounds A, B, C, GrownA, GrownB, GrownC;
    };
    const TPanelCase panels[] = {
        {"Columns", "    ChildSizing.Layout = cclTopToBottomThenLeftToRight\n    ChildSizing.EnlargeHorizontal = crsHomogenousChildResize\n",
         {0, 0, 100, 23}, {100, 0, 100, 23}, {200, 0, 100, 23}, {0, 0, 114, 23}, {114, 0, 114, 23}, {228, 0, 112, 23}},
        {"Rows", "    ChildSizing.Layout = cclLeftToRightThenTopToBottom\n    ChildSizing.ControlsPerLine = 2\n"
                 "    ChildSizing.EnlargeHorizontal = crsHomogenousChildResize\n",
         {0, 0, 150, 23}, {150, 0, 150, 23}, {0, 23, 150, 23}, {0, 0, 170, 23}, {170, 0, 170, 23}, {0, 23, 170, 23}},
        {"Spaces", "    ChildSizing.Layout = cclLeftToRightThenTopToBottom\n    ChildSizing.ControlsPerLine = 3\n"
                   "    ChildSizing.EnlargeHorizontal = crsHomogenousSpaceResize\n",
         {45, 0, 41, 23}, {131, 0, 41, 23}, {217, 0, 41, 23}, {55, 0, 41, 23}, {151, 0, 41, 23}, {247, 0, 41, 23}},
        {"Packed", "    ChildSizing.Layout = cclLeftToRightThenTopToBottom\n    ChildSizing.ControlsPerLine = 3\n",
         {5, 2, 41, 23}, {53, 2, 41, 23}, {101, 2, 41, 23}, {5, 2, 41, 23}, {53, 2, 41, 23}, {101, 2, 41, 23}},
    };
    int top = 0;
    auto button = [](const std::string& name, const TBounds& b) {
        return "    object " + name + ": TButton\n      Left = " + std::to_string(b.Left) + "\n      Top = " +
               std::to_string(b.Top) + "\n      Width = " + std::to_string(b.Width) + "\n      Height = " +
               std::to_string(b.Height) + "\n    end\n";
    };
    for (const TPanelCase& p : panels) {
        text += std::string("  object ") + p.Name + ": TPanel\n    Left = 0\n    Top = " + std::to_string(top) +
                "\n    Width = 300\n    Height = 60\n    Anchors = [akTop, akLeft, akRight]\n    BevelOuter = bvNone\n" +
                p.Sizing + button(std::string(p.Name) + "A", p.A) + button(std::string(p.Name) + "B", p.B) +
                button(std::string(p.Name) + "C", p.C) + "  end\n";
        top += 70;
    }
    auto form = Read(LclLayout(), text + "end\n");
    auto bounds = [&](const TPanelCase& p, char which) { return BoundsOf(*form, Utf8ToString(std::string(p.Name) + which).c_str()); };
    for (const TPanelCase& p : panels) {
        EXPECT_EQ(bounds(p, 'A'), p.A) << p.Name << " as the file says";
        EXPECT_EQ(bounds(p, 'C'), p.C) << p.Name << " as the file says";
    }
    form->SetClientWidth(440);
    for (const TPanelCase& p : panels) {
        EXPECT_EQ(bounds(p, 'A'), p.GrownA) << p.Name;
        EXPECT_EQ(bounds(p, 'B'), p.GrownB) << p.Name;
        EXPECT_EQ(bounds(p, 'C'), p.GrownC) << p.Name;
    }
}

// A container whose file gives it no size (an inherited one whose ancestor's file isn't at
// hand) holds its children where the file puts them, on either axis the file leaves out,
// rather than crushing them into its class's default size.
TEST(Layout, AContainerTheFileGivesNoSizeHoldsItsChildrenWhereTheFileSays)
{
    for (const TLayoutRules* rules : {&VclLayout(), &LclLayout()}) {
        auto form = Read(*rules, "object F: TForm\n  ClientWidth = 600\n  ClientHeight = 500\n"
                                 "  inherited Outer: TPanel\n    BevelOuter = bvNone\n"
                                 "    inherited Inner: TPanel\n      Height = 420\n      BevelOuter = bvNone\n" +
                                     Panel("Tree", "    Left = 0\n    Top = 30\n    Width = 223\n    Height = 390\n",
                                           "    Align = alClient\n") +
                                     Panel("Bar", "    Left = 0\n    Top = 0\n    Width = 223\n    Height = 30\n",
                                           "    Align = alTop\n") +
                                     "    end\n  end\nend\n");
        EXPECT_EQ(BoundsOf(*form, u"Inner"), (TBounds{0, 0, 223, 420}));
        EXPECT_EQ(BoundsOf(*form, u"Outer"), (TBounds{0, 0, 223, 420}));
        EXPECT_EQ(BoundsOf(*form, u"Tree"), (TBounds{0, 30, 223, 390}));
        EXPECT_EQ(BoundsOf(*form, u"Bar"), (TBounds{0, 0, 223, 30}));

        // A form the file gives no size holds them too.
        form = Read(*rules, "inherited F: TForm\n  BorderStyle = bsNone\n  ClientHeight = 300\n"
                            "  inherited Outer: TPanel\n    BevelOuter = bvNone\n" +
                                Panel("Tree", "    Left = 0\n    Top = 0\n    Width = 350\n    Height = 280\n",
                                      "    Align = alClient\n") +
                                "  end\nend\n");
        EXPECT_EQ(form->ClientWidth(), 350);
        EXPECT_EQ(form->ClientHeight(), 300);
        EXPECT_EQ(BoundsOf(*form, u"Tree"), (TBounds{0, 0, 350, 280}));
    }
}

// The LCL lays out only the page it shows, so its file keeps each hidden page as it was when
// last shown: a page not yet shown keeps the client size its file gives, through a resize
// too, and takes the page area once it is shown.
TEST(LclLayout, AHiddenPageKeepsItsFilesClientSizeUntilItIsShown)
{
    auto form = Read(LclLayout(), R"(object F: TForm
  Width = 400
  Height = 300
  object Pages: TPageControl
    Left = 0
    Height = 300
    Top = 0
    Width = 400
    ActivePage = Shown
    Align = alClient
    object Shown: TTabSheet
      ClientHeight = 265
      ClientWidth = 396
    end
    object Hidden: TTabSheet
      ClientHeight = 270
      ClientWidth = 392
      object Wide: TPanel
        Left = 10
        Height = 20
        Top = 10
        Width = 372
        Anchors = [akTop, akLeft, akRight]
      end
    end
  end
end
)");
    auto* pages = static_cast<TPageControl*>(Child(*form, u"Pages"));
    EXPECT_EQ(BoundsOf(*form, u"Shown"), (TBounds{0, 0, 396, 265}));
    EXPECT_EQ(BoundsOf(*form, u"Hidden"), (TBounds{0, 0, 392, 270}));
    EXPECT_EQ(BoundsOf(*form, u"Wide"), (TBounds{10, 10, 372, 20}));
    form->SetClientWidth(440);
    EXPECT_EQ(BoundsOf(*form, u"Shown"), (TBounds{0, 0, 436, 265}));
    EXPECT_EQ(BoundsOf(*form, u"Wide"), (TBounds{10, 10, 372, 20}));
    pages->SetActivePage(static_cast<TTabSheet*>(Child(*form, u"Hidden")));
    EXPECT_EQ(BoundsOf(*form, u"Hidden"), (TBounds{0, 0, 436, 265}));
    EXPECT_EQ(BoundsOf(*form, u"Wide"), (TBounds{10, 10, 416, 20}));
    form->SetClientWidth(400);
    EXPECT_EQ(BoundsOf(*form, u"Wide"), (TBounds{10, 10, 376, 20}));
}

// A self-sizing label over the rest of its parent keeps its text's size at the rest's
// top-left corner in the VCL, and fills the rest in the LCL; one that doesn't size itself
// fills it in both.
TEST(Layout, ASelfSizingLabelOverTheRestKeepsItsSizeInTheVclAndFillsItInTheLcl)
{
    const std::string text = "object F: TForm\n  BorderStyle = bsNone\n  ClientWidth = 200\n  ClientHeight = 100\n"
                             "  object Sized: TLabel\n    Left = 0\n    Top = 0\n    Width = 60\n    Height = 15\n"
                             "    Align = alClient\n    Caption = 'Consolas 10pt'\n  end\n"
                             "  object Fixed: TLabel\n    Left = 0\n    Top = 0\n    Width = 60\n    Height = 15\n"
                             "    Align = alClient\n    AutoSize = False\n  end\nend\n";
    auto vcl = Read(VclLayout(), text);
    EXPECT_EQ(BoundsOf(*vcl, u"Sized"), (TBounds{0, 0, 60, 15}));
    EXPECT_EQ(BoundsOf(*vcl, u"Fixed"), (TBounds{0, 0, 200, 100}));
    vcl->SetClientWidth(300);
    EXPECT_EQ(BoundsOf(*vcl, u"Sized"), (TBounds{0, 0, 60, 15}));
    auto lcl = Read(LclLayout(), text);
    EXPECT_EQ(BoundsOf(*lcl, u"Sized"), (TBounds{0, 0, 200, 100}));
}
