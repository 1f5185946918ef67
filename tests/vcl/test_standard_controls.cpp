#include "formfile/Streaming.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/EditControls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/GraphicControls.h"
#include "vcl/Grids.h"
#include "vcl/ItemViews.h"
#include "vcl/ListControls.h"
#include "vcl/StdCtrls.h"
#include "vcl/ToolBars.h"

#include <gtest/gtest.h>

namespace {

// Every published property of the standard controls that form files commonly give; the
// resource reader is strict, so a property the class doesn't publish fails the read.
const char StandardControlsResource[] =
    "object F: TForm\n"
    "  object Panel1: TPanel\n"
    "    Left = 8\n    Top = 8\n    Width = 300\n    Height = 200\n"
    "    Alignment = taLeftJustify\n    BevelInner = bvLowered\n    BevelOuter = bvNone\n"
    "    BevelWidth = 2\n    BorderWidth = 3\n    BorderStyle = bsSingle\n    Caption = 'Panel'\n"
    "    object Group1: TGroupBox\n"
    "      Left = 4\n      Top = 4\n      Width = 120\n      Height = 90\n      Caption = '&Options'\n"
    "      object Check1: TCheckBox\n"
    "        Left = 8\n        Top = 20\n        Caption = 'Check'\n        Checked = True\n"
    "        AllowGrayed = True\n        Alignment = taLeftJustify\n"
    "      end\n"
    "      object Check2: TCheckBox\n        State = cbGrayed\n      end\n"
    "      object Radio1: TRadioButton\n        Caption = 'One'\n        Checked = True\n      end\n"
    "      object Radio2: TRadioButton\n        Caption = 'Two'\n        Checked = True\n      end\n"
    "    end\n"
    "    object Radios: TRadioGroup\n"
    "      Caption = 'Pick'\n      Columns = 2\n      ItemIndex = 1\n"
    "      Items.Strings = (\n        'a'\n        'b'\n        'c')\n"
    "    end\n"
    "    object Scroll1: TScrollBox\n      BorderStyle = bsNone\n    end\n"
    "  end\n"
    "  object Combo1: TComboBox\n"
    "    Style = csDropDownList\n    ItemIndex = 0\n    DropDownCount = 12\n    Text = 'x'\n"
    "    Items.Strings = (\n      'first'\n      'second')\n"
    "  end\n"
    "  object List1: TListBox\n    ItemHeight = 16\n    Items.Strings = (\n      'l1')\n  end\n"
    "  object Memo1: TMemo\n"
    "    ReadOnly = True\n    ScrollBars = ssBoth\n    WordWrap = False\n"
    "    Lines.Strings = (\n      'line 1'\n      'line 2')\n"
    "  end\n"
    "  object Speed1: TSpeedButton\n    Caption = 'S'\n    Flat = True\n    Down = True\n    GroupIndex = 1\n  end\n"
    "  object Bit1: TBitBtn\n    Caption = 'OK'\n    Default = True\n    ModalResult = 1\n  end\n"
    "  object Bevel1: TBevel\n    Shape = bsTopLine\n    Style = bsRaised\n  end\n"
    "  object Shape1: TShape\n"
    "    Shape = stCircle\n    Brush.Color = clRed\n    Brush.Style = bsClear\n    Pen.Color = clBlue\n    Pen.Width = 3\n"
    "  end\n"
    "  object Image1: TImage\n"
    "    Center = True\n    Stretch = True\n    Proportional = True\n    Transparent = True\n"
    "    Picture.Data = {0454426D70AABBCC}\n"
    "  end\n"
    "  object Splitter1: TSplitter\n    MinSize = 40\n  end\n"
    "end\n";

// Looks a component up on the root by its name and casts it to the wanted class. Nesting does not
// matter: Check1 sits in Group1 inside Panel1, yet the form finds it directly, because the lookup
// goes by name and not by parent.
template <class T>
T* Find(TComponent* root, const char16_t* name)
{
    return As<T>(root->FindComponent(name));
}

}  // namespace

// The property checks catch a value that is lost or changed on the way in. The text comparison at
// the end could not see that, since both of its texts come from the writer.
TEST(StandardControls, FormFilesSetTheirPublishedPropertiesAndTheWriterGivesThemBack)
{
    RegisterVclClasses();
    TForm form;
    // The reader fills the form it is given; the outermost object in the text, F, describes that
    // form and does not make another.
    ReadComponentResource(&form, StandardControlsResource);

    auto* panel = Find<TPanel>(&form, u"Panel1");
    EXPECT_EQ(panel->Alignment(), TAlignment::taLeftJustify);
    EXPECT_EQ(panel->BevelInner(), TBevelCut::bvLowered);
    EXPECT_EQ(panel->BevelOuter(), TBevelCut::bvNone);
    EXPECT_EQ(panel->BevelWidth(), 2);
    EXPECT_EQ(panel->BorderWidth(), 3);
    EXPECT_EQ(panel->BorderStyle(), TBorderStyle::bsSingle);
    auto* group = Find<TGroupBox>(&form, u"Group1");
    // Parents follow the nesting of the text, although each control is looked up on the form.
    EXPECT_EQ(group->Parent(), panel);
    // The ampersand stays part of the caption when it is read back.
    EXPECT_EQ(group->Caption(), u"&Options");
    auto* check = Find<TCheckBox>(&form, u"Check1");
    EXPECT_EQ(check->Parent(), group);
    EXPECT_TRUE(check->Checked());
    // The text sets only Checked for this box; State has to follow from it.
    EXPECT_EQ(check->State(), TCheckBoxState::cbChecked);
    EXPECT_TRUE(check->AllowGrayed());
    EXPECT_EQ(check->Alignment(), TAlignment::taLeftJustify);
    // Here the text gives only State. Grayed is a third state that does not count as checked.
    EXPECT_EQ(Find<TCheckBox>(&form, u"Check2")->State(), TCheckBoxState::cbGrayed);
    EXPECT_FALSE(Find<TCheckBox>(&form, u"Check2")->Checked());
    // The file's word holds while it is read, even where it checks two radio buttons.
    EXPECT_TRUE(Find<TRadioButton>(&form, u"Radio1")->Checked());
    EXPECT_TRUE(Find<TRadioButton>(&form, u"Radio2")->Checked());
    auto* radios = Find<TRadioGroup>(&form, u"Radios");
    EXPECT_EQ(radios->Columns(), 2);
    // ItemIndex stands before Items.Strings in the text, so 1 is read while the group has no items
    // yet. It has to be held until the three strings arrive, not rejected or reset for being out
    // of range.
    EXPECT_EQ(radios->ItemIndex(), 1);
    EXPECT_EQ(radios->Items()->Count(), 3);
    EXPECT_EQ(Find<TScrollBox>(&form, u"Scroll1")->BorderStyle(), TBorderStyle::bsNone);
    auto* combo = Find<TComboBox>(&form, u"Combo1");
    EXPECT_EQ(combo->Style(), TComboBoxStyle::csDropDownList);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->DropDownCount(), 12);
    // The text 'x' matches neither item, and ItemIndex 0 points at 'first', yet Text gives back
    // what the file said. Neither the drop-down list style nor the index may replace it during
    // reading.
    EXPECT_EQ(combo->Text(), u"x");
    EXPECT_EQ(combo->Items()->Strings(1), u"second");
    EXPECT_EQ(Find<TListBox>(&form, u"List1")->ItemHeight(), 16);
    auto* memo = Find<TMemo>(&form, u"Memo1");
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_EQ(memo->ScrollBars(), TScrollStyle::ssBoth);
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_EQ(memo->Lines()->Count(), 2);
    auto* speed = Find<TSpeedButton>(&form, u"Speed1");
    EXPECT_TRUE(speed->Flat());
    // Down comes before GroupIndex in the text, so the button is pressed before it has been given
    // its group. The pressed state has to last until the group is read.
    EXPECT_TRUE(speed->Down());
    EXPECT_EQ(speed->GroupIndex(), 1);
    auto* bit = Find<TBitBtn>(&form, u"Bit1");
    EXPECT_TRUE(bit->Default());
    // The text holds the plain number 1, which must equal mrOk.
    EXPECT_EQ(bit->ModalResult(), mrOk);
    EXPECT_EQ(Find<TBevel>(&form, u"Bevel1")->Shape(), TBevelShape::bsTopLine);
    EXPECT_EQ(Find<TBevel>(&form, u"Bevel1")->Style(), TBevelStyle::bsRaised);
    auto* shape = Find<TShape>(&form, u"Shape1");
    EXPECT_EQ(shape->Shape(), TShapeType::stCircle);
    EXPECT_EQ(shape->Brush()->Color(), clRed);
    EXPECT_EQ(shape->Brush()->Style(), TBrushStyle::bsClear);
    EXPECT_EQ(shape->Pen()->Color(), clBlue);
    EXPECT_EQ(shape->Pen()->Width(), 3);
    auto* image = Find<TImage>(&form, u"Image1");
    EXPECT_TRUE(image->Center() && image->Stretch() && image->Proportional() && image->Transparent());
    // Data gives back all eight bytes of the hex text unchanged, the leading one included.
    EXPECT_EQ(image->Picture()->Data(), (TBytes{0x04, 'T', 'B', 'm', 'p', 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(Find<TSplitter>(&form, u"Splitter1")->MinSize(), 40);

    // The writer's output is not compared with the text above, whose layout and property order may
    // differ. Instead a second, empty form reads that output and must write the very same text
    // again. A property that is written but read back differently, or not at all, makes the two
    // texts differ.
    std::string text = WriteComponentResource(&form);
    TForm again;
    ReadComponentResource(&again, text);
    EXPECT_EQ(WriteComponentResource(&again), text);
}

TEST(StandardControls, NewControlsWriteNothingButTheirPlaceAtTheirDefaults)
{
    // Defaults the table declares must be the values the constructors give, or a control
    // added in the designer would be saved with properties no one set.
    TForm form;
    form.SetName(u"F");
    // Only the classes named here are checked, so a new control has to be added by hand.
    for (TClass cls : {TLabel::StaticClass(), TCheckBox::StaticClass(), TRadioButton::StaticClass(), TSpeedButton::StaticClass(),
                       TBitBtn::StaticClass(), TComboBox::StaticClass(), TListBox::StaticClass(), TMemo::StaticClass(),
                       TPanel::StaticClass(), TGroupBox::StaticClass(), TRadioGroup::StaticClass(),
                       TScrollBox::StaticClass(), TBevel::StaticClass(), TShape::StaticClass(), TImage::StaticClass(),
                       TSplitter::StaticClass(), TToolBar::StaticClass(), TToolButton::StaticClass(),
                       TUpDown::StaticClass(), TCheckListBox::StaticClass(), TListView::StaticClass(),
                       TTreeView::StaticClass(), TButtonedEdit::StaticClass(), TSpinEdit::StaticClass(),
                       TColorBox::StaticClass(), TRichEdit::StaticClass()}) {
        // The control is made straight from its class, not from form text, so its properties still
        // have the values its constructor gave them. Owner and parent are both the form, which
        // puts the control into the written text one level below it.
        auto* control = As<TControl>(CreateComponent(cls, &form));
        control->SetName(u"C");
        control->SetParent(&form);
        std::string text = WriteComponentResource(&form);
        // Each name is searched for as the start of a property line, so one entry can cover
        // several properties: Bevel catches BevelInner, BevelOuter and BevelWidth, and Min catches
        // MinSize and MinValue. The search relies on the writer's CR LF line ends and on four
        // spaces of indent for a control directly on the form, so this string must change together
        // with the writer's layout. Left, Top, Width and Height are not listed because a control's
        // place is expected in the text.
        for (const char* unexpected : {"Checked", "State", "Alignment", "Bevel", "Border", "Style", "ItemIndex",
                                       "DropDownCount", "ItemHeight", "ReadOnly", "WordWrap", "ScrollBars", "Flat",
                                       "Down", "GroupIndex", "Shape", "Center", "Stretch", "MinSize", "Columns", "Button", "ShowCaptions",
                                       "Flat", "List", "Wrapable", "ImageIndex", "Min", "Max", "Position", "Wrap",
                                       "Thousands", "Orientation", "Associate", "ViewStyle", "RowSelect",
                                       "HideSelection", "ColumnClick", "Columns", "Indent", "Show", "Layout",
                                       "Transparent", "FocusControl", "TextHint", "LeftButton", "RightButton",
                                       "MinValue", "MaxValue", "Increment", "Value", "Selected"})
            EXPECT_EQ(text.find("\r\n    " + std::string(unexpected)), std::string::npos) << StringToUtf8(cls->ClassName()) << ": " << text;
        // Deleting the control frees the name C for the next pass and keeps the written text down
        // to one control.
        delete control;
    }
}

TEST(StandardControls, LabelsAndEditsSizeThemselvesUnlessTheFileSaysNot)
{
    // Both platforms store only AutoSize = False for labels and edits: one that the file
    // doesn't mention sizes itself, and one turned off must be written so.
    RegisterVclClasses();
    TForm form;
    form.SetName(u"F");
    ReadComponentResource(&form,
                          "object F: TForm\n"
                          "  object Auto: TLabel\n  end\n"
                          "  object Fixed: TLabel\n    AutoSize = False\n  end\n"
                          "  object Entry: TEdit\n  end\n"
                          "end\n");
    EXPECT_TRUE(Find<TLabel>(&form, u"Auto")->AutoSize());
    EXPECT_FALSE(Find<TLabel>(&form, u"Fixed")->AutoSize());
    EXPECT_TRUE(Find<TEdit>(&form, u"Entry")->AutoSize());

    Find<TLabel>(&form, u"Auto")->SetAutoSize(false);
    Find<TLabel>(&form, u"Fixed")->SetAutoSize(true);
    std::string text = WriteComponentResource(&form);
    EXPECT_NE(text.find("object Auto: TLabel\r\n    Left = 0\r\n    Top = 0\r\n    Width = 65\r\n    Height = 17\r\n    AutoSize = False\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("AutoSize = True"), std::string::npos) << text;
}

// Radio buttons are grouped by Parent and not by Owner: the form owns all three, but only a and b
// share a panel, so checking b clears a and leaves elsewhere alone.
TEST(StandardControls, CheckingARadioButtonUnchecksItsSiblingsOnly)
{
    TForm form;
    // These locals, like the radio buttons below, are declared after the form and so are destroyed
    // before it; none outlives its owner.
    TPanel panel(&form), other(&form);
    panel.SetParent(&form);
    other.SetParent(&form);
    TRadioButton a(&form), b(&form), elsewhere(&form);
    a.SetParent(&panel);
    b.SetParent(&panel);
    elsewhere.SetParent(&other);
    // Checked first, so that both later calls would show up here if they reached beyond their own
    // panel.
    elsewhere.SetChecked(true);
    a.SetChecked(true);
    b.SetChecked(true);
    EXPECT_FALSE(a.Checked());
    EXPECT_TRUE(b.Checked());
    EXPECT_TRUE(elsewhere.Checked());
}

TEST(StandardControls, CheckedAndStateAreOneState)
{
    TCheckBox box;
    // Code can set the grayed state without turning AllowGrayed on first.
    box.SetState(TCheckBoxState::cbGrayed);
    EXPECT_FALSE(box.Checked());
    // Setting Checked replaces the grayed state outright; no separate gray mark is left behind to
    // show up again when it is set to false.
    box.SetChecked(true);
    EXPECT_EQ(box.State(), TCheckBoxState::cbChecked);
    box.SetChecked(false);
    EXPECT_EQ(box.State(), TCheckBoxState::cbUnchecked);
}

TEST(StandardControls, ToolButtonsTakeTheirBarsButtonSizeSeparatorsKeepTheirWidth)
{
    RegisterVclClasses();
    TForm form;
    ReadComponentResource(&form,
                          "object F: TForm\n"
                          "  object Bar: TToolBar\n"
                          "    ButtonWidth = 30\n    ButtonHeight = 28\n    ShowCaptions = True\n    Flat = False\n"
                          "    object Open: TToolButton\n      Left = 0\n      Top = 0\n      Caption = 'Open'\n"
                          "      ImageIndex = 2\n      Style = tbsDropDown\n    end\n"
                          "    object Gap: TToolButton\n      Left = 30\n      Top = 0\n      Width = 8\n"
                          "      Style = tbsSeparator\n    end\n"
                          "  end\n"
                          "end\n");
    auto* bar = Find<TToolBar>(&form, u"Bar");
    EXPECT_TRUE(bar->ShowCaptions());
    EXPECT_FALSE(bar->Flat());
    auto* open = Find<TToolButton>(&form, u"Open");
    auto* gap = Find<TToolButton>(&form, u"Gap");
    EXPECT_EQ(open->ToolBar(), bar);
    // The text gives this button no Width or Height, so the 30 and 28 come from the bar's
    // ButtonWidth and ButtonHeight.
    EXPECT_EQ(open->BoundsRect(), Rect(0, 0, 30, 28));
    EXPECT_EQ(open->ImageIndex(), 2);
    EXPECT_EQ(open->Style(), TToolButtonStyle::tbsDropDown);
    // A separator takes the bar's height but not its width: left 30 plus its own 8 gives the right
    // edge 38. Width is read before Style = tbsSeparator, so the 8 has to survive from when the
    // button was not yet known to be a separator.
    EXPECT_EQ(gap->BoundsRect(), Rect(30, 0, 38, 28));
    // A later change of the bar's button width also reaches the buttons already on it, and again
    // passes over the separator.
    bar->SetButtonWidth(40);
    EXPECT_EQ(open->Width(), 40);
    EXPECT_EQ(gap->Width(), 8);
}

TEST(StandardControls, ListViewColumnsTreeViewsUpDownsAndLabelsReadFromTheFile)
{
    RegisterVclClasses();
    TForm form;
    ReadComponentResource(&form,
                          "object F: TForm\n"
                          "  object Count: TEdit\n  end\n"
                          "  object Spin: TUpDown\n"
                          "    Associate = Count\n    Min = 1\n    Max = 9\n    Position = 3\n    Wrap = True\n"
                          "    Thousands = False\n    Orientation = udHorizontal\n"
                          "  end\n"
                          "  object View: TListView\n"
                          "    ViewStyle = vsReport\n    ReadOnly = True\n    RowSelect = True\n    HideSelection = False\n"
                          "    ColumnClick = False\n"
                          "    Columns = <\n      item\n        Caption = 'Name'\n        Width = 120\n      end\n"
                          "      item\n        AutoSize = True\n        Caption = 'Size'\n      end>\n"
                          "  end\n"
                          "  object Tree: TTreeView\n"
                          "    Indent = 21\n    ReadOnly = True\n    ShowRoot = False\n    ShowLines = False\n    ShowButtons = False\n"
                          "  end\n"
                          "  object Checks: TCheckListBox\n    ItemHeight = 17\n    Items.Strings = (\n      'a')\n  end\n"
                          "  object Grid: TStringGrid\n    ColCount = 3\n  end\n"
                          "  object CountLabel: TLabel\n    FocusControl = Count\n    Alignment = taCenter\n"
                          "    Layout = tlCenter\n    WordWrap = True\n    Transparent = True\n  end\n"
                          "end\n");
    auto* spin = Find<TUpDown>(&form, u"Spin");
    // The text holds only the name Count; reading has to turn it into a pointer to that very edit.
    // The label's FocusControl below works the same way.
    EXPECT_EQ(spin->Associate(), Find<TEdit>(&form, u"Count"));
    EXPECT_EQ(spin->Min(), 1);
    EXPECT_EQ(spin->Max(), 9);
    // Min and Max are read before Position, so 3 is set with the range 1 to 9 already in place.
    EXPECT_EQ(spin->Position(), 3);
    EXPECT_TRUE(spin->Wrap());
    EXPECT_FALSE(spin->Thousands());
    EXPECT_EQ(spin->Orientation(), TUDOrientation::udHorizontal);
    auto* view = Find<TListView>(&form, u"View");
    EXPECT_EQ(view->ViewStyle(), TViewStyle::vsReport);
    EXPECT_TRUE(view->ReadOnly() && view->RowSelect());
    EXPECT_FALSE(view->HideSelection() || view->ColumnClick());
    // A fatal check, because the lines below index items 0 and 1.
    ASSERT_EQ(view->Columns()->Count(), 2);
    EXPECT_EQ(view->Columns()->Items(0)->Caption(), u"Name");
    EXPECT_EQ(view->Columns()->Items(0)->Width(), 120);
    // Each item between the angle brackets fills its own column; AutoSize is given for the second
    // one only.
    EXPECT_TRUE(view->Columns()->Items(1)->AutoSize());
    auto* tree = Find<TTreeView>(&form, u"Tree");
    EXPECT_EQ(tree->Indent(), 21);
    EXPECT_TRUE(tree->ReadOnly());
    EXPECT_FALSE(tree->ShowRoot() || tree->ShowLines() || tree->ShowButtons());
    EXPECT_EQ(Find<TCheckListBox>(&form, u"Checks")->ItemHeight(), 17);
    EXPECT_EQ(Find<TStringGrid>(&form, u"Grid")->ColCount(), 3);

    auto* label = Find<TLabel>(&form, u"CountLabel");
    EXPECT_EQ(label->FocusControl(), Find<TEdit>(&form, u"Count"));
    EXPECT_EQ(label->Alignment(), TAlignment::taCenter);
    EXPECT_EQ(label->Layout(), TTextLayout::tlCenter);
    EXPECT_TRUE(label->WordWrap() && label->Transparent());

    // The associate and focus control going away leave no dangling reference behind.
    delete Find<TEdit>(&form, u"Count");
    // Two controls pointed at the same edit, so its deletion has to reach both holders and not
    // just one. The form lives on until the end of the test and has to cope with the edit being
    // gone too.
    EXPECT_EQ(spin->Associate(), nullptr);
    EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST(StandardControls, EditsWithButtonsSpinEditsColourBoxesAndRichEditsReadFromTheFile)
{
    RegisterVclClasses();
    TForm form;
    ReadComponentResource(&form,
                          "object F: TForm\n"
                          "  object Find: TButtonedEdit\n    TextHint = 'Search'\n    RightButton.ImageIndex = 4\n"
                          "    RightButton.Visible = True\n  end\n"
                          "  object Count: TSpinEdit\n    MinValue = 1\n    MaxValue = 99\n    Increment = 5\n    Value = 7\n  end\n"
                          "  object Colour: TColorBox\n    Selected = clRed\n"
                          "    Style = [cbStandardColors, cbExtendedColors, cbSystemColors, cbPrettyNames]\n  end\n"
                          "  object Rich: TRichEdit\n    WordWrap = False\n    ScrollBars = ssVertical\n  end\n"
                          "end\n");
    auto* find = Find<TButtonedEdit>(&form, u"Find");
    EXPECT_EQ(find->TextHint(), u"Search");
    // Dotted names such as RightButton.Visible set properties of an object the edit holds itself.
    // Setting them on the right button leaves the left one hidden.
    EXPECT_TRUE(find->RightButton()->Visible());
    EXPECT_EQ(find->RightButton()->ImageIndex(), 4);
    EXPECT_FALSE(find->LeftButton()->Visible());
    auto* count = Find<TSpinEdit>(&form, u"Count");
    EXPECT_EQ(count->MinValue(), 1);
    EXPECT_EQ(count->MaxValue(), 99);
    EXPECT_EQ(count->Increment(), 5);
    // Counting from 1 in steps of 5 gives 1, 6, 11, so 7 is no such step. It is kept because it
    // lies within 1 to 99; Increment does not round a value that is read.
    EXPECT_EQ(count->Value(), 7);
    auto* colour = Find<TColorBox>(&form, u"Colour");
    EXPECT_EQ(colour->Selected(), clRed);
    // The style is a set held as bits, one per element, at the position its enum value gives. The
    // four elements in the text must equal the default set with the cbPrettyNames bit added.
    EXPECT_EQ(colour->Style(), TColorBox::DefaultStyle | 1 << cbPrettyNames);
    EXPECT_EQ(Find<TRichEdit>(&form, u"Rich")->ScrollBars(), TScrollStyle::ssVertical);

    std::string text = WriteComponentResource(&form);
    // The writer has to spell out the whole set as element names, those of the default included,
    // and not just the one that was added or a bare number.
    EXPECT_NE(text.find("Style = [cbStandardColors, cbExtendedColors, cbSystemColors, cbPrettyNames]"), std::string::npos) << text;
}

// What the LCL writes of a labeled edit's label (its place and the sides it ties to a
// control), its edits with a button, status panels' styles, a cool bar's edges, grid columns
// and the LCL's form colour read and are written back; a control that a label's side names going away
// leaves no dangling reference.
TEST(StandardControls, LabelSidesPanelStylesAndLclColoursReadAndWriteBack)
{
    RegisterVclClasses();
    const std::string resource =
        "object F: TForm\n"
        "  object Path: TLabeledEdit\n"
        "    Color = clForm\n"
        "    EditLabel.AnchorSideTop.Control = Path\n"
        "    EditLabel.AnchorSideTop.Side = asrCenter\n"
        "    EditLabel.AnchorSideRight.Control = Other\n"
        "    EditLabel.Left = 74\n"
        "    EditLabel.Top = 42\n"
        "    EditLabel.Caption = 'Path:'\n"
        "    EditLabel.Tag = 2\n"
        "  end\n"
        "  object Other: TEdit\n  end\n"
        "  object Pick: TEditButton\n    ButtonWidth = 30\n    ImageIndex = 2\n  end\n"
        "  object Status: TStatusBar\n"
        "    Panels = <\n"
        "      item\n        Alignment = taRightJustify\n        Bevel = pbNone\n        Style = psOwnerDraw\n"
        "        Width = 90\n      end>\n"
        "  end\n"
        "  object Cool: TCoolBar\n    EdgeInner = esNone\n    EdgeOuter = esRaised\n  end\n"
        "  object Grid: TStringGrid\n"
        "    Columns = <\n"
        "      item\n        Alignment = taRightJustify\n        Title.Caption = 'Time (ms)'\n        Width = 159\n"
        "      end>\n"
        "    ColWidths = (\n      159\n      40)\n"
        "    RowHeights = (\n      30)\n"
        "  end\n"
        "end\n";
    TForm form;
    ReadComponentResource(&form, resource);
    auto* edit = Find<TLabeledEdit>(&form, u"Path");
    EXPECT_EQ(edit->Color(), clForm);
    TBoundLabel* label = edit->EditLabel();
    ASSERT_NE(label->Side(1), nullptr);
    EXPECT_EQ(label->Side(1)->Target(), edit);
    EXPECT_EQ(label->Side(1)->Side(), TAnchorSideReference::asrCenter);
    EXPECT_EQ(label->Side(0), nullptr);  // never set, never made
    EXPECT_EQ(label->Side(2)->Target(), Find<TEdit>(&form, u"Other"));
    // The LCL's edit with a button, not the IDE's end of a buttoned edit of that name.
    auto* pick = Find<TEdit>(&form, u"Pick");
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->ClassName(), u"TEditButton");
    auto* panel = static_cast<TStatusPanel*>(Find<TStatusBar>(&form, u"Status")->Panels()->Items(0));
    EXPECT_EQ(panel->Width(), 90);
    TCollection* columns = Find<TStringGrid>(&form, u"Grid")->Columns();
    ASSERT_EQ(columns->Count(), 1);
    EXPECT_EQ(columns->Items(0)->DisplayName(), u"Time (ms)");
    EXPECT_EQ(static_cast<TGridColumn*>(columns->Items(0))->Width(), 159);
    // Cells take the widths and heights the file gives, the others the defaults.
    auto* grid = Find<TStringGrid>(&form, u"Grid");
    grid->SetBounds(0, 0, 400, 200);
    EXPECT_EQ(grid->CellRect(1, 1), Rect(160, 31, 200, 55));
    EXPECT_EQ(grid->CellRect(2, 0), Rect(201, 0, 265, 30));
    int col = 0, row = 0;
    grid->MouseToCell(205, 40, col, row);
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(2, 1));
    const std::string text = WriteComponentResource(&form);
    for (const char* given : {"Color = clForm", "EditLabel.AnchorSideTop.Control = Path", "EditLabel.AnchorSideTop.Side = asrCenter",
                              "EditLabel.Left = 74", "EditLabel.Tag = 2", "Bevel = pbNone", "Style = psOwnerDraw",
                              "EdgeInner = esNone", "EdgeOuter = esRaised",
                              "Title.Caption = 'Time (ms)'", "ButtonWidth = 30", "ColWidths = (\r\n      159\r\n      40)"})
        EXPECT_NE(text.find(given), std::string::npos) << given;
    for (const char* bad : {"ColWidths = ('wide')", "ColWidths = (1 2.5)", "ColWidths = 64"}) {
        TForm other;
        const std::string badGrid = std::string("object F: TForm\n  object G: TStringGrid\n    ") + bad + "\n  end\nend\n";
        EXPECT_THROW(ReadComponentResource(&other, badGrid), EReadError) << bad;
    }
    TForm again;
    ReadComponentResource(&again, text);
    EXPECT_EQ(WriteComponentResource(&again), text);

    delete Find<TEdit>(&form, u"Other");
    EXPECT_EQ(label->Side(2)->Target(), nullptr);
    EXPECT_EQ(WriteComponentResource(&form).find("AnchorSideRight"), std::string::npos);
}

// List columns' limits and images, tree views' expand signs, the LCL's idle timers and a
// form's glass frame read from a strict file and are written back as read.
TEST(StandardControls, ListColumnsTreeSignsIdleTimersAndGlassFramesReadAndWriteBack)
{
    RegisterVclClasses();
    TForm form;
    ReadComponentResource(&form,
                          "object F: TForm\n"
                          "  GlassFrame.Enabled = True\n  GlassFrame.Top = 10\n"
                          "  object View: TListView\n    Columns = <\n      item\n        Alignment = taRightJustify\n"
                          "        ImageIndex = 1\n        MaxWidth = 300\n        MinWidth = 20\n        Tag = 3\n"
                          "        Visible = False\n      end>\n  end\n"
                          "  object Tree: TTreeView\n    ExpandSignType = tvestPlusMinus\n  end\n"
                          "  object Idle: TIdleTimer\n    AutoEnabled = True\n    AutoEndEvent = itaOnIdleEnd\n  end\n"
                          "end\n");
    ASSERT_NE(Find<TIdleTimer>(&form, u"Idle"), nullptr);
    const std::string text = WriteComponentResource(&form);
    for (const char* given : {"GlassFrame.Enabled = True", "GlassFrame.Top = 10", "Alignment = taRightJustify", "MaxWidth = 300",
                              "Visible = False", "ExpandSignType = tvestPlusMinus", "AutoEndEvent = itaOnIdleEnd"})
        EXPECT_NE(text.find(given), std::string::npos) << given;
    TForm again;
    ReadComponentResource(&again, text);
    EXPECT_EQ(WriteComponentResource(&again), text);
}

// A bit button's Kind gives its caption (unless the file gives one before it, or the LCL's
// DefaultCaption says to follow the kind), its modal result and Default or Cancel, none of
// which is written back; a kind set later replaces the caption.
TEST(StandardControls, ABitButtonsKindGivesItsCaptionAndModalResult)
{
    RegisterVclClasses();
    const struct {
        const char* Properties;
        const char16_t* Caption;
        TModalResult Result;
        bool Default, Cancel;
    } cases[] = {
        {"Kind = bkOK", u"OK", mrOk, true, false},
        {"Kind = bkCancel", u"Cancel", mrCancel, false, true},
        {"Kind = bkNo", u"&No", mrNo, false, true},
        {"Kind = bkAll", u"&All", mrAll, false, false},
        {"Caption = '&Close it'\n    Kind = bkClose", u"&Close it", mrNone, false, false},
        {"Caption = 'Old'\n    DefaultCaption = True\n    Kind = bkYes", u"&Yes", mrYes, true, false},
        {"Kind = bkRetry\n    ModalResult = 5", u"&Retry", mrIgnore, false, false},
    };
    for (const auto& c : cases) {
        TForm form;
        std::string resource = std::string("object F: TForm\n  object B: TBitBtn\n    ") + c.Properties + "\n  end\nend\n";
        ReadComponentResource(&form, resource);
        auto* button = Find<TBitBtn>(&form, u"B");
        EXPECT_EQ(button->Caption(), c.Caption) << c.Properties;
        EXPECT_EQ(button->ModalResult(), c.Result) << c.Properties;
        EXPECT_EQ(button->Default(), c.Default) << c.Properties;
        EXPECT_EQ(button->Cancel(), c.Cancel) << c.Properties;
        std::string text = WriteComponentResource(&form);
        EXPECT_EQ(text.find("ModalResult"), std::string::npos) << text;
        EXPECT_EQ(text.find("Default ="), std::string::npos) << text;
        EXPECT_EQ(text.find("Caption = '" + StringToUtf8(TBitBtn::KindCaption(button->Kind())) + "'"), std::string::npos)
            << text;
        TForm again;
        ReadComponentResource(&again, text);
        EXPECT_EQ(Find<TBitBtn>(&again, u"B")->Caption(), button->Caption()) << text;
    }
    TBitBtn button;
    button.SetCaption(u"Mine");
    button.SetKind(TBitBtnKind::bkCancel);
    EXPECT_EQ(button.Caption(), u"Cancel") << "a kind chosen by a person brings its caption";
    button.SetKind(TBitBtnKind::bkCustom);
    EXPECT_EQ(button.Caption(), u"Cancel");
    EXPECT_EQ(button.ModalResult(), mrCancel) << "a custom button keeps what it had";
}
