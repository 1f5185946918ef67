#include "formfile/Streaming.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/HeadlessDriver.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The two texts differ in OldCreateOrder alone. ActivePage names Sheet2 before that object appears
// in the text, so the reader must settle the reference later, and Track asks for Position 250 with
// a Max of 199. The tests count on these numbers: moving Box or EditHue, for instance, changes the
// coordinates expected of a captured mouse move.
std::string Resource(bool oldCreateOrder)
{
    return std::string(R"(object TestForm: TTestForm
  Caption = 'Test'
  ClientHeight = 200
  ClientWidth = 300
  OldCreateOrder = )") + (oldCreateOrder ? "True" : "False") + R"(
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  object Pages: TPageControl
    Left = 0
    Top = 0
    Width = 300
    Height = 150
    ActivePage = Sheet2
    TabOrder = 0
    object Sheet1: TTabSheet
      Caption = 'One'
      object Grid: TDrawGrid
        Left = 0
        Top = 0
        Width = 100
        Height = 100
        ColCount = 3
        DefaultColWidth = 24
        FixedCols = 0
        RowCount = 3
        FixedRows = 0
        TabOrder = 0
        OnSelectCell = GridSelectCell
      end
    end
    object Sheet2: TTabSheet
      Caption = 'Two'
      ImageIndex = 1
      object Box: TPaintBox
        Left = 10
        Top = 10
        Width = 50
        Height = 50
        OnMouseDown = BoxMouseDown
        OnMouseMove = BoxMouseMove
        OnMouseUp = BoxMouseDown
        OnPaint = BoxPaint
      end
      object EditHue: TEdit
        Left = 80
        Top = 10
        Width = 33
        Height = 21
        TabOrder = 0
        OnChange = EditHueChange
      end
      object Track: TTrackBar
        Left = 120
        Top = 0
        Width = 33
        Height = 100
        Max = 199
        Orientation = trVertical
        Frequency = 10
        Position = 250
        TabOrder = 1
        OnChange = TrackChange
      end
    end
  end
  object ButtonOK: TButton
    Left = 100
    Top = 160
    Width = 75
    Height = 25
    Anchors = [akRight, akBottom]
    Caption = '&OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object ButtonCancel: TButton
    Left = 180
    Top = 160
    Width = 75
    Height = 25
    Caption = '&Cancel'
    Cancel = True
    ModalResult = 2
    TabOrder = 2
  end
  object ButtonRaise: TButton
    Left = 10
    Top = 160
    Caption = 'Raise'
    TabOrder = 3
    OnClick = ButtonRaiseClick
  end
end
)";
}

// A form class as the package's dialogs are written: its resource binds its controls and
// handlers; its handlers log what they see.
class TTestForm : public TForm {
    QEV_DECLARE_CLASS(TTestForm)
public:
    // The read stands in the constructor body because the member initialisers have run by then;
    // any earlier, their null pointers would overwrite the controls that the reader has bound.
    explicit TTestForm(TComponent* AOwner, bool oldCreateOrder = false, std::vector<std::string>* log = nullptr)
        : TForm(AOwner), Log(log)
    {
        ReadFormResource(Resource(oldCreateOrder));
        // Set after the read, so that an OnCreate fired during the read finds false and one fired
        // from AfterConstruction finds true.
        Constructed = true;
    }
    ~TTestForm() override
    {
        // The log belongs to the test and must outlive the form. This entry marks the end of the
        // sequence, after the one from OnDestroy.
        if (Log) Log->push_back("destructor");
    }

    // Null until the resource is read. The reader finds each pointer by the object's name in the
    // property table of QEV_DEFINE_CLASS, so a new control needs an object in the resource, a
    // member here and an entry there.
    TPageControl* Pages = nullptr;
    TDrawGrid* Grid = nullptr;
    TPaintBox* Box = nullptr;
    TEdit* EditHue = nullptr;
    TTrackBar* Track = nullptr;
    TButton* ButtonOK = nullptr;
    TButton* ButtonCancel = nullptr;
    TButton* ButtonRaise = nullptr;

    // May be null, as it is for forms from MakeForm; the handlers and the destructor test it
    // before each entry.
    std::vector<std::string>* Log;
    bool Constructed = false;
    bool CreateSawConstructed = false;
    // Has to be set between the constructor and AfterConstruction to have an effect, since the
    // constructor gives no way to pass it.
    bool RaiseInCreate = false;
    int Hue = 0, EditChanges = 0, TrackChanges = 0, Paints = 0;
    // One entry for each mouse or cell event, in the order they arrive; the shift state is written
    // as its number.
    std::vector<std::string> Mouse;

    void FormCreate(TObject*)
    {
        // Asks for both halves of a finished construction: the constructor has reached its end and
        // the controls are bound.
        CreateSawConstructed = Constructed && EditHue != nullptr;
        if (Log) Log->push_back("OnCreate");
        if (RaiseInCreate) throw EInvalidOperation(u"create failed");
    }
    void FormDestroy(TObject*)
    {
        // Reads the name through the control itself, which shows that the children still exist
        // when OnDestroy fires.
        if (Log) Log->push_back(EditHue->Name() == u"EditHue" ? "OnDestroy" : "OnDestroy without controls");
    }
    // As the colour dialog's hue edit: a value out of range puts the last one back.
    void EditHueChange(TObject*)
    {
        ++EditChanges;
        int v = 0;
        // Clearing the edit is allowed on the way to a new number, so an empty text is not put
        // back and Hue keeps its last value.
        if (EditHue->Text().empty()) return;
        if (TryStrToInt(EditHue->Text(), v) && v >= 0 && v < 200) Hue = v;
        // Runs for accepted values as well, where it sets the text already there and fires no
        // change. With Hue at 20 and the text "200", it puts back "20", which calls this handler a
        // second time; that inner call accepts 20, sets the same text and so ends the recursion.
        EditHue->SetText(IntToStr(Hue));
    }
    void TrackChange(TObject*) { ++TrackChanges; }
    void BoxPaint(TObject*) { ++Paints; }
    void BoxMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
    {
        // The resource binds this to OnMouseUp too, so a release is logged like a press. The shift
        // number tells them apart: a plain left press gives 8 and its release 0.
        Mouse.push_back((Button == TMouseButton::mbLeft ? "left " : "other ") + std::to_string(Shift) + " " +
                        std::to_string(X) + "," + std::to_string(Y));
    }
    void BoxMouseMove(TObject*, TShiftState Shift, int X, int Y)
    {
        Mouse.push_back("move " + std::to_string(Shift) + " " + std::to_string(X) + "," + std::to_string(Y));
    }
    void GridSelectCell(TObject*, int ACol, int ARow, bool&) { Mouse.push_back("cell " + std::to_string(ACol) + "," + std::to_string(ARow)); }
    void ButtonRaiseClick(TObject*) { throw EConvertError(u"'x' is not a valid integer value"); }
};

// The names here are what the resource text is matched against: the first table binds objects to
// members, the second binds event values such as FormCreate to handlers. Sheet1 and Sheet2 have no
// entry, and the tests reach them through Pages.
QEV_DEFINE_CLASS(TTestForm, TForm,
                 {Property(u"Pages", TPageControl::StaticClass()->ClassTypeInfo(), &TTestForm::Pages),
                  Property(u"Grid", TDrawGrid::StaticClass()->ClassTypeInfo(), &TTestForm::Grid),
                  Property(u"Box", TPaintBox::StaticClass()->ClassTypeInfo(), &TTestForm::Box),
                  Property(u"EditHue", TEdit::StaticClass()->ClassTypeInfo(), &TTestForm::EditHue),
                  Property(u"Track", TTrackBar::StaticClass()->ClassTypeInfo(), &TTestForm::Track),
                  Property(u"ButtonOK", TButton::StaticClass()->ClassTypeInfo(), &TTestForm::ButtonOK),
                  Property(u"ButtonCancel", TButton::StaticClass()->ClassTypeInfo(), &TTestForm::ButtonCancel),
                  Property(u"ButtonRaise", TButton::StaticClass()->ClassTypeInfo(), &TTestForm::ButtonRaise)},
                 {Method(u"FormCreate", &TTestForm::FormCreate), Method(u"FormDestroy", &TTestForm::FormDestroy),
                  Method(u"EditHueChange", &TTestForm::EditHueChange), Method(u"TrackChange", &TTestForm::TrackChange),
                  Method(u"BoxPaint", &TTestForm::BoxPaint), Method(u"BoxMouseDown", &TTestForm::BoxMouseDown),
                  Method(u"BoxMouseMove", &TTestForm::BoxMouseMove), Method(u"GridSelectCell", &TTestForm::GridSelectCell),
                  Method(u"ButtonRaiseClick", &TTestForm::ButtonRaiseClick)})

struct TFreeForm {
    // Ends the form by Free, as the tests that hold a plain pointer do, so OnDestroy is fired
    // before the destructor runs.
    void operator()(TCustomForm* form) const { form->Free(); }
};
using TFormPtr = std::unique_ptr<TTestForm, TFreeForm>;

// The form is owned by Application but ends with the returned pointer. It uses the new creation
// order and keeps no log.
TFormPtr MakeForm()
{
    return TFormPtr(CreateForm<TTestForm>(Application()));
}

}  // namespace

TEST(Form, ResourceSetsControlsAndOnCreateFiresOnceConstructed)
{
    // Both orders must give one OnCreate. In the old order it fires while the constructor is still
    // reading, in the new one after the constructor has returned.
    for (bool oldOrder : {false, true}) {
        std::vector<std::string> log;
        TTestForm* form = CreateForm<TTestForm>(Application(), oldOrder, &log);
        EXPECT_EQ(form->CreateSawConstructed, !oldOrder) << "OldCreateOrder " << oldOrder;
        EXPECT_EQ(log, (std::vector<std::string>{"OnCreate"}));
        EXPECT_EQ(form->Owner(), Application());
        form->Free();
        EXPECT_EQ(log, (std::vector<std::string>{"OnCreate", "OnDestroy", "destructor"}));
    }

    TFormPtr form = MakeForm();
    EXPECT_EQ(form->Caption(), u"Test");
    EXPECT_EQ(form->ClientWidth(), 300);
    EXPECT_EQ(form->Pages->ActivePage()->Name(), u"Sheet2");
    EXPECT_EQ(form->Pages->Pages(1)->ImageIndex(), 1);
    EXPECT_EQ(form->Track->Orientation(), TTrackBarOrientation::trVertical);
    EXPECT_EQ(form->Track->Position(), 199) << "read beyond Max, kept within it";
    EXPECT_EQ(form->ButtonOK->ModalResult(), mrOk);
    EXPECT_TRUE(form->ButtonOK->Default());
    EXPECT_EQ(form->ButtonOK->Anchors(), AnchorBit(akRight) | AnchorBit(akBottom));
    EXPECT_EQ(form->Grid->Col(), 0);
    // The list follows the TabOrder values 0 to 3 and holds the form's direct children; Grid,
    // EditHue and Track belong to their sheets.
    EXPECT_EQ(form->TabList(), (std::vector<TWinControl*>{form->Pages, form->ButtonOK, form->ButtonCancel, form->ButtonRaise}));
    EXPECT_EQ(form->Track->Parent()->Name(), u"Sheet2");
    EXPECT_EQ(form->EditChanges, 0) << "no change events while the form is read";
}

TEST(Form, ExceptionsFromCreationHandlersAreReportedNotPropagated)
{
    THeadlessDriver driver;
    std::vector<std::string> log;
    // Built with new rather than CreateForm, to leave a gap in which RaiseInCreate can be set
    // before AfterConstruction fires OnCreate. The exception must end up in the driver's messages,
    // and the form must still be there to free.
    auto* form = new TTestForm(Application(), false, &log);
    form->RaiseInCreate = true;
    form->AfterConstruction();
    EXPECT_EQ(driver.Messages(), (std::vector<String>{u"create failed"}));
    form->Free();
}

TEST(ModalDriver, ResultComesFromButtonsEnterEscapeAndTheEndOfTheScript)
{
    struct TCase {
        const char* Name;
        std::function<void(THeadlessUser&, TTestForm*)> Script;
        TModalResult Result;
    };
    // Each script runs inside ShowModal, and the form may close before the script ends. Enter goes
    // to a focused button first and otherwise to the default one, which is why the same key gives
    // mrCancel on ButtonCancel and mrOk in the edit. A script that ends with the form still open
    // counts as a cancel; so does the disabled OK, which neither the press nor Enter can fire.
    const TCase cases[] = {
        {"OK", [](THeadlessUser& u, TTestForm* f) { u.Press(f->ButtonOK); }, mrOk},
        {"Cancel", [](THeadlessUser& u, TTestForm* f) { u.Press(f->ButtonCancel); }, mrCancel},
        {"Enter in an edit", [](THeadlessUser& u, TTestForm* f) { u.Type(f->EditHue, u"5"); u.PressEnter(); }, mrOk},
        {"Enter on a button", [](THeadlessUser& u, TTestForm* f) { u.Focus(f->ButtonCancel); u.PressEnter(); }, mrCancel},
        {"Space on a button", [](THeadlessUser& u, TTestForm* f) { u.Focus(f->ButtonOK); u.PressKey(VK_SPACE); }, mrOk},
        {"Escape", [](THeadlessUser& u, TTestForm*) { u.PressEscape(); }, mrCancel},
        {"Tab to OK, Enter", [](THeadlessUser& u, TTestForm* f) { u.Focus(f->Track); u.PressKey(VK_TAB); u.PressEnter(); }, mrOk},
        {"close box", [](THeadlessUser& u, TTestForm*) { u.CloseForm(); }, mrCancel},
        {"nothing", [](THeadlessUser&, TTestForm*) {}, mrCancel},
        {"a disabled OK", [](THeadlessUser& u, TTestForm* f) { f->ButtonOK->SetEnabled(false); u.Press(f->ButtonOK); u.PressEnter(); }, mrCancel},
    };
    for (const TCase& c : cases) {
        TFormPtr form = MakeForm();
        // The driver takes over modal display for as long as it is in scope. It goes at the end of
        // each turn, ahead of the form its script refers to.
        THeadlessDriver driver([&](THeadlessUser& user) { c.Script(user, form.get()); });
        EXPECT_EQ(form->ShowModal(), c.Result) << c.Name;
        EXPECT_FALSE(form->Visible()) << c.Name;
        EXPECT_TRUE(driver.Messages().empty()) << c.Name;
    }
    // The drivers of the loop are gone by now, so this display falls to the one the application
    // has by default, which cancels rather than waits.
    TFormPtr form = MakeForm();
    EXPECT_EQ(form->ShowModal(), mrCancel) << "the application's own driver has no script";
}

TEST(ModalDriver, HandlerExceptionsAreReportedAndTheFormStaysShown)
{
    TFormPtr form = MakeForm();
    bool openAfterError = false;
    // The exception from the click doesn't reach this lambda, so the script carries on. Open is
    // sampled between the two presses, as the second one closes the form.
    THeadlessDriver driver([&](THeadlessUser& user) {
        user.Press(form->ButtonRaise);
        openAfterError = user.Open();
        user.Press(form->ButtonOK);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(openAfterError);
    EXPECT_EQ(driver.Messages(), (std::vector<String>{u"'x' is not a valid integer value"}));

    // A form that is already visible can't be shown modally; this is raised to the caller, not put
    // among the messages.
    form->Show();
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
}

TEST(ModalDriver, ScriptMistakesEndTheDisplayWithAnError)
{
    struct TCase {
        const char* Name;
        std::function<void(THeadlessUser&, TTestForm*)> Script;
    };
    // Unlike an exception from a handler, a mistake in the script comes out of ShowModal, and the
    // form is hidden on the way. The first case fails because Grid sits on Sheet1 while Sheet2 is
    // active; the last because the two pages have the indexes 0 and 1.
    const TCase cases[] = {
        {"a control on a page behind", [](THeadlessUser& u, TTestForm* f) { u.ClickCell(f->Grid, 0, 0); }},
        {"after the form closed", [](THeadlessUser& u, TTestForm* f) { u.PressEscape(); u.Type(f->EditHue, u"1"); }},
        {"a control of another form", [](THeadlessUser& u, TTestForm*) { TForm other; u.Click(&other); }},
        {"a page that isn't there", [](THeadlessUser& u, TTestForm* f) { u.SelectPage(f->Pages, 2); }},
    };
    for (const TCase& c : cases) {
        TFormPtr form = MakeForm();
        THeadlessDriver driver([&](THeadlessUser& user) { c.Script(user, form.get()); });
        EXPECT_THROW(form->ShowModal(), EInvalidOperation) << c.Name;
        EXPECT_FALSE(form->Visible()) << c.Name;
    }
}

TEST(ModalDriver, TypingIsOneChangePerKeyThroughTheSameHandlers)
{
    TFormPtr form = MakeForm();
    std::vector<String> texts;
    THeadlessDriver driver([&](THeadlessUser& user) {
        // The first Clear meets an empty edit and so fires no change; the second removes "199" and
        // fires one.
        for (const char16_t* typed : {u"199", u"200"}) {
            user.Clear(form->EditHue);
            user.Type(form->EditHue, typed);
            texts.push_back(form->EditHue->Text());
        }
        // Works on the "20" that the handler put back, not on the "200" that was typed, and leaves
        // "2".
        user.PressKey(VK_BACK);
        texts.push_back(form->EditHue->Text());
        user.Clear(form->EditHue);
        texts.push_back(form->EditHue->Text());
    });
    form->ShowModal();
    // "2", "20", "200" → put back to "20"; the clear of "199" and the last clear are changes too.
    EXPECT_EQ(texts, (std::vector<String>{u"199", u"20", u"2", u""}));
    EXPECT_EQ(form->Hue, 2);
    // In order: three keys of "199", the clear, three keys of "200", the text put back, the
    // backspace and the last clear. Hue stays at 2 because the handler ignores an empty text.
    EXPECT_EQ(form->EditChanges, 3 + 1 + 3 + 1 + 1 + 1);
}

TEST(ModalDriver, MouseTrackBarAndPagesActAsAUserWould)
{
    TFormPtr form = MakeForm();
    // Starts at a value no count can have, so a script that never ran would show.
    int paintsAtStart = -1;
    THeadlessDriver driver([&](THeadlessUser& user) {
        paintsAtStart = form->Paints;
        user.MouseDown(form->Box, TMouseButton::mbLeft, 5, 6);
        user.MouseMove(form->EditHue, 1, 2);  // captured: reaches the box in its own coordinates
        // Ends the capture, so the move that follows reports no button held.
        user.MouseUp(form->Box, TMouseButton::mbLeft, 7, 8);
        user.MouseMove(form->Box, 9, 9);
        user.MouseDown(form->Box, TMouseButton::mbRight, 1, 1, ssShift);
        user.MouseUp(form->Box, TMouseButton::mbRight, 1, 1);

        // The bar starts at 199, its clamped position. Moving to 150 is one change, 250 is clamped
        // to 199 and is a second, and 260 gives 199 again, which is none.
        user.MoveTrackBar(form->Track, 150);
        user.MoveTrackBar(form->Track, 250);
        user.MoveTrackBar(form->Track, 260);

        // Must come before the click, since Grid's page is behind until then. The click also gives
        // the grid the focus, so the arrow key moves from cell 2,1 to 1,1.
        user.SelectPage(form->Pages, 0);
        user.ClickCell(form->Grid, 2, 1);
        user.PressKey(VK_LEFT);
    });
    form->ShowModal();
    EXPECT_EQ(paintsAtStart, 1) << "the form is painted when it appears";
    // The shift number is 8 for the left button, 16 for the right and 1 for Shift, hence 17. The
    // captured move lands at 80 + 1 - 10 = 71 across and 10 + 2 - 10 = 2 down, from the positions
    // of EditHue and Box on their sheet.
    EXPECT_EQ(form->Mouse, (std::vector<std::string>{"left 8 5,6", "move 8 71,2", "left 0 7,8", "move 0 9,9",
                                                     "other 17 1,1", "other 0 1,1", "cell 2,1", "cell 1,1"}));
    EXPECT_EQ(form->Track->Position(), 199);
    EXPECT_EQ(form->TrackChanges, 2);
    EXPECT_EQ(form->Pages->ActivePageIndex(), 0);
}

TEST(Focus, ExitThenEnterAndAnExitThatRaisesKeepsTheFocus)
{
    THeadlessDriver driver;
    TForm form;
    std::vector<std::string> log;
    TEdit* edits[2];
    for (int i = 0; i < 2; ++i) {
        edits[i] = new TEdit(&form);
        edits[i]->SetParent(&form);
        std::string name(1, char('a' + i));
        // The name is captured by value because it ends with this turn of the loop, while the
        // handler is called later.
        edits[i]->SetOnEnter([&log, name](TObject*) { log.push_back("enter " + name); });
        edits[i]->SetOnExit([&log, name](TObject*) { log.push_back("exit " + name); });
    }
    form.Show();
    // Acts on a form shown without ShowModal, so the test drives it directly and no script is
    // needed.
    THeadlessUser user(&form);
    user.PressKey(VK_TAB);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
    // Replaces the logging handler. When the click on the first edit asks the second to give up
    // the focus, the error stops the move and goes to the driver's messages.
    edits[1]->SetOnExit([](TObject*) { throw EConvertError(u"'b' is not a valid integer value"); });
    user.Click(edits[0]);
    EXPECT_TRUE(edits[1]->Focused());
    EXPECT_EQ(driver.Messages(), (std::vector<String>{u"'b' is not a valid integer value"}));
}

TEST(Focus, KeyPreviewSeesKeysBeforeTheFocusedControl)
{
    TForm form;
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetDefault(true);
    int clicks = 0;
    ok->SetOnClick([&](TObject*) { ++clicks; });
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    // Puts the edit ahead of the button created before it, so that Show focuses the edit and Enter
    // reaches the button as the default one rather than as the focused one.
    edit->SetTabOrder(0);
    form.SetOnKeyDown([](TObject*, uint16_t& Key, TShiftState) {
        // A key set to zero counts as used up: the dispatch still returns true, but nothing after
        // the form sees it.
        if (Key == VK_RETURN) Key = 0;
    });
    form.Show();
    ASSERT_TRUE(edit->Focused());
    EXPECT_TRUE(form.DispatchKeyDown(VK_RETURN, 0));
    EXPECT_EQ(clicks, 1) << "without KeyPreview the form's handler is not asked";
    form.SetKeyPreview(true);
    EXPECT_TRUE(form.DispatchKeyDown(VK_RETURN, 0));
    EXPECT_EQ(clicks, 1);
}

namespace {

// The lines of Text that give a size of the form (its own, at the first indent).
std::vector<std::string> SizeLines(const std::string& text)
{
    // A nested control's line is indented further, so the two-space name is found inside its
    // indent, where the character before is a space and not a line end; such matches are dropped.
    // Values stop at either line-end character and the result is sorted, so line endings and
    // property order play no part in a comparison.
    std::vector<std::string> lines;
    for (const char* name : {"  Width = ", "  Height = ", "  ClientWidth = ", "  ClientHeight = "})
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
            if (at > 0 && text[at - 1] == '\n') lines.push_back(text.substr(at, text.find_first_of("\r\n", at) - at));
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

TEST(FormSize, ReadingGivesEachSideTheFrameOfTheBorderStyleWhereverItStands)
{
    struct TCase {
        std::string Sizes;
        int Width, Height, ClientWidth, ClientHeight;
    };
    // The frame follows from these numbers: 8 by 27 for the default style, 6 by 25 for bsDialog
    // and bsSingle, 6 by 22 for bsToolWindow, 8 by 24 for bsSizeToolWin and nothing for bsNone. A
    // size smaller than its frame gives a client size of 0, not a negative one. BorderStyle may
    // come after the sizes, so the frame can't be settled until the whole form is read.
    const TCase cases[] = {
        {"ClientWidth = 400\nClientHeight = 300\n", 408, 327, 400, 300},
        {"Width = 400\nHeight = 300\n", 400, 300, 392, 273},
        {"Width = 400\nHeight = 300\nBorderStyle = bsNone\n", 400, 300, 400, 300},
        {"Width = 5\nHeight = 20\n", 5, 20, 0, 0},
        {"BorderStyle = bsDialog\nClientWidth = 400\nClientHeight = 300\n", 406, 325, 400, 300},
        {"ClientWidth = 400\nClientHeight = 300\nBorderStyle = bsSingle\n", 406, 325, 400, 300},
        {"ClientWidth = 400\nClientHeight = 300\nBorderStyle = bsToolWindow\n", 406, 322, 400, 300},
        {"Width = 400\nBorderStyle = bsSizeToolWin\nClientHeight = 300\n", 400, 324, 392, 300},
        // Both given: kept as given, the frame of the designer that wrote them.
        {"Width = 400\nHeight = 469\nClientWidth = 400\nClientHeight = 449\nBorderStyle = bsDialog\n", 400, 469, 400, 449},
    };
    for (const TCase& c : cases) {
        std::string text = "object F: TForm\n";
        // Indents each line of Sizes. Every entry must end with a line break: without one, find
        // returns npos, adding 1 wraps to 0 and the loop starts over.
        for (size_t at = 0; at < c.Sizes.size(); at = c.Sizes.find('\n', at) + 1)
            text += "  " + c.Sizes.substr(at, c.Sizes.find('\n', at) + 1 - at);
        text += "end\n";
        TForm form;
        form.ReadFormResource(text);
        EXPECT_EQ(form.Width(), c.Width) << text;
        EXPECT_EQ(form.Height(), c.Height) << text;
        EXPECT_EQ(form.ClientWidth(), c.ClientWidth) << text;
        EXPECT_EQ(form.ClientHeight(), c.ClientHeight) << text;
        // Written back: the sizes the file gave, as it gave them.
        EXPECT_EQ(SizeLines(WriteComponentResource(&form)), SizeLines(text)) << text;
    }
}

TEST(FormSize, OneSizeMovesTheOtherAndABorderStyleKeepsTheClientArea)
{
    TForm form;
    form.ReadFormResource("object F: TForm\n  Width = 400\n  Height = 300\n"
                          "  object OK: TButton\n    Left = 300\n    Top = 240\n    Width = 75\n    Height = 25\n"
                          "    Anchors = [akRight, akBottom]\n  end\nend\n");
    auto* ok = static_cast<TButton*>(form.FindComponent(u"OK"));
    ASSERT_EQ(form.ClientWidth(), 392);
    // The client area grows by 100 and so does the outer width, from 400 to 500. The height below
    // goes the other way: 350 less the frame of 27 leaves 323, which is 50 more than before and
    // moves the button from 240 to 290.
    form.SetClientWidth(492);
    EXPECT_EQ(form.Width(), 500);
    EXPECT_EQ(ok->Left(), 400) << "anchored to the right edge of the client area";
    form.SetHeight(350);
    EXPECT_EQ(form.ClientHeight(), 323);
    EXPECT_EQ(ok->Top(), 290);

    struct TCase {
        TFormBorderStyle Style;
        int Width, Height;
    };
    // The outer size is the constant 492 by 323 plus each style's frame, such as 6 by 22 for
    // bsToolWindow. The default style comes last, which returns the form to 500 by 350 for the
    // check after the loop.
    for (const TCase& c : {TCase{TFormBorderStyle::bsNone, 492, 323}, TCase{TFormBorderStyle::bsToolWindow, 498, 345},
                           TCase{TFormBorderStyle::bsDialog, 498, 348}, TCase{TFormBorderStyle::bsSizeable, 500, 350}}) {
        form.SetBorderStyle(c.Style);
        EXPECT_EQ(form.ClientWidth(), 492) << int(c.Style);
        EXPECT_EQ(form.ClientHeight(), 323) << int(c.Style);
        EXPECT_EQ(form.Width(), c.Width) << int(c.Style);
        EXPECT_EQ(form.Height(), c.Height) << int(c.Style);
        EXPECT_EQ(ok->BoundsRect(), Rect(400, 290, 475, 315)) << "the client area didn't change";
    }
    // The file gave Width and Height, so those are written with their new values, although the
    // width was changed through SetClientWidth.
    EXPECT_EQ(SizeLines(WriteComponentResource(&form)), (std::vector<std::string>{"  Height = 350", "  Width = 500"}));
}
