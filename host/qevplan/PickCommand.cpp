// qevplan pick: the colour dialog of a web colour property, worked by a headless user.
#include "Commands.h"

#include "rtl/SysUtils.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Grids.h"
#include "vcl/HeadlessDriver.h"
#include "vcl/StdCtrls.h"

#include <iostream>

namespace {

// Says how Perform carries out an action. Several words share a kind when only their control
// differs, as the three grids do under Cell and the six edits under Type.
enum class TActionKind { Cell, Add, Type, Field, State, Ok, Cancel };

// The actions a user can take, with the dialog control each one works on.
struct TActionSyntax {
    const char* Name;
    TActionKind Kind;
    // How many words after the name belong to the action; ParseActions steps over exactly that
    // many.
    int ArgCount;
    // Null for state alone, which concerns the whole dialog; Perform returns before it would look
    // this name up.
    const char16_t* Control;
};

// ActionUsage and the command's help text repeat these words by hand, so a new action has to be
// added there as well.
constexpr TActionSyntax ActionSyntax[] = {
    {"web", TActionKind::Cell, 2, u"WebColorsGrid"},
    {"sys", TActionKind::Cell, 2, u"SysColorsGrid"},
    {"custom", TActionKind::Cell, 2, u"GridCustomColors"},
    {"add", TActionKind::Add, 0, u"ButtonAdd"},
    {"hue", TActionKind::Type, 1, u"EditHue"},
    {"sat", TActionKind::Type, 1, u"EditSat"},
    {"bright", TActionKind::Type, 1, u"EditBright"},
    {"red", TActionKind::Type, 1, u"editRed"},
    {"green", TActionKind::Type, 1, u"editGreen"},
    {"blue", TActionKind::Type, 1, u"editBlue"},
    {"field", TActionKind::Field, 2, u"PaintBoxColor"},
    {"state", TActionKind::State, 0, nullptr},
    {"ok", TActionKind::Ok, 0, u"Button1"},
    {"cancel", TActionKind::Cancel, 0, u"Button2"},
};

constexpr const char16_t* ActionUsage =
    u"web COL ROW, sys COL ROW, custom COL ROW, add, hue N, sat N, bright N, red N, green N, blue N, "
    u"field X Y, state, ok or cancel";

// One parsed action. Syntax points into the constant table above, so it stays valid however the
// vector of actions is moved or copied.
struct TPickAction {
    const TActionSyntax* Syntax;
    int X = 0, Y = 0;  // a cell's column and row, or a point of the field
    String Text;       // the keys typed into an edit
};

// Reads the whole list before anything is shown, so that a mistake in it opens no dialog.
std::vector<TPickAction> ParseActions(const TCommandArgs& Args)
{
    std::vector<TPickAction> actions;
    // The index moves on by a whole action at a time: for "web 2 3 ok" it is 0, then 3, then 4,
    // which ends the loop.
    for (size_t i = 0; i < Args.size();) {
        const String name = Utf8ToString(Args[i]);
        const TActionSyntax* syntax = nullptr;
        for (const TActionSyntax& s : ActionSyntax)
            if (Args[i] == s.Name) syntax = &s;
        if (!syntax) throw EInvalidOperation(u"Unknown dialog action '" + name + u"' (expected " + ActionUsage + u")");
        // The previous action is looked at before the next one is added, so ok or cancel can only
        // stand last. A list with neither is accepted.
        if (!actions.empty() &&
            (actions.back().Syntax->Kind == TActionKind::Ok || actions.back().Syntax->Kind == TActionKind::Cancel))
            throw EInvalidOperation(u"Nothing can follow " + Utf8ToString(actions.back().Syntax->Name) +
                                    u": the dialog is closed by then");
        // The index is below the size here, so the subtraction can't wrap. If the list ends in
        // "web 2", one word is left where two are needed and the action is refused.
        if (Args.size() - i - 1 < size_t(syntax->ArgCount))
            throw EInvalidOperation(u"Dialog action '" + name + u"' needs " + IntToStr(syntax->ArgCount) +
                                    (syntax->ArgCount == 1 ? u" value" : u" values"));
        TPickAction action{syntax};
        // Takes an index into Args without a bounds check of its own; the count check above has
        // already shown that both values exist.
        auto number = [&](size_t at) {
            int32_t value;
            if (!TryStrToInt(Utf8ToString(Args[at]), value))
                throw EConvertError(u"Dialog action '" + name + u"': '" + Utf8ToString(Args[at]) +
                                    u"' is not a valid integer value");
            return value;
        };
        // The word is kept as text and not checked as a number: "hue abc" parses and its keys go
        // to the edit, while "web abc 1" is refused below.
        if (syntax->Kind == TActionKind::Type) action.Text = Utf8ToString(Args[i + 1]);
        if (syntax->ArgCount == 2) {
            action.X = number(i + 1);
            action.Y = number(i + 2);
        }
        actions.push_back(std::move(action));
        i += 1 + syntax->ArgCount;
    }
    return actions;
}

// Turns a missing control into an error that names it, so callers use the result without a null
// check.
TComponent* DialogComponent(TCustomForm* Dialog, StringView Name)
{
    TComponent* component = Dialog->FindComponent(Name);
    if (!component) throw EInvalidOperation(u"The colour dialog has no control " + String(Name));
    return component;
}

// Does for the form's published properties what DialogComponent does for its controls: a missing
// one is an error, not a null.
const TPropInfo* DialogState(TCustomForm* Dialog, StringView Name)
{
    const TPropInfo* prop = GetPropInfo(Dialog->ClassType(), Name);
    if (!prop) throw EInvalidOperation(u"The colour dialog does not publish " + String(Name));
    return prop;
}

String ColorText(int64_t Color)
{
    // The cast keeps the low 32 bits, so -1 prints as $FFFFFFFF.
    return u'$' + IntToHex(int32_t(Color), 8);
}

// A user reaches a control on another page by clicking that page's tab first.
void BringToFront(THeadlessUser& User, TControl* Control)
{
    // Goes up to the outermost parent, so a control inside nested page controls gets each of its
    // pages selected, the innermost first. A page that is already active is not selected again.
    for (TWinControl* parent = Control->Parent(); parent; parent = parent->Parent())
        if (auto* sheet = Is<TTabSheet>(parent); sheet && sheet->PageControl()->ActivePage() != sheet)
            User.SelectPage(sheet->PageControl(), sheet->PageIndex());
}

// Prints the state as key=value lines. The step values come from the form's published properties
// and the .text lines from the edits, so the output shows when the two differ.
void PrintState(TCustomForm* Dialog)
{
    auto ord = [&](StringView name) { return GetOrdProp(Dialog, DialogState(Dialog, name)); };
    auto text = [&](StringView control) { return As<TControl>(DialogComponent(Dialog, control))->Text(); };
    const struct {
        const char16_t* Key;
        const char16_t* Field;
        const char16_t* Edit;
    } steps[] = {{u"hue", u"Hue", u"EditHue"},   {u"sat", u"Sat", u"EditSat"},       {u"bright", u"Bright", u"EditBright"},
                 {u"red", u"Red", u"editRed"}, {u"green", u"Green", u"editGreen"}, {u"blue", u"Blue", u"editBlue"}};
    for (const auto& s : steps) {
        PrintLine(String(s.Key) + u"=" + IntToStr(ord(s.Field)));
        PrintLine(String(s.Key) + u".text=" + text(s.Edit));
    }
    PrintLine(u"track=" + IntToStr(As<TTrackBar>(DialogComponent(Dialog, u"TrackBright"))->Position()));
    PrintLine(u"picked=" + ColorText(ord(u"PickedColor")));
    PrintLine(u"marker=" + IntToStr(ord(u"MarkerX")) + u"," + IntToStr(ord(u"MarkerY")));
    PrintLine(u"selected=" + GetStrProp(Dialog, DialogState(Dialog, u"SelectedIdentifier")));
    PrintLine(u"selected.color=" + ColorText(ord(u"SelectedColor")));
    PrintLine(u"label=" + text(u"LabelIdent"));
    PrintLine(u"page=" + IntToStr(As<TPageControl>(DialogComponent(Dialog, u"PageControl1"))->ActivePageIndex()));
    PrintLine(u"status=" + As<TStatusBar>(DialogComponent(Dialog, u"StatusBar1"))->SimpleText());
    String slots;
    auto* list = As<TStringList>(GetObjectProp(Dialog, DialogState(Dialog, u"CustomColors")));
    // The comma depends on the index and not on whether the text is still empty, so an empty first
    // slot keeps its place: an empty slot followed by X gives ",X".
    for (int i = 0; i < list->Count(); ++i) slots += (i ? u"," : u"") + list->Strings(i);
    PrintLine(u"slots=" + slots);
}

// Carries out one action on the open dialog. A missing control throws out of the driver's
// callback, so the actions after it are not taken.
void Perform(THeadlessUser& User, const TPickAction& Action)
{
    TCustomForm* dialog = User.Form();
    // Comes first because state has no control to look up, and because bringing a page to the
    // front would change the very state to be printed.
    if (Action.Syntax->Kind == TActionKind::State) {
        PrintState(dialog);
        return;
    }
    auto* control = As<TControl>(DialogComponent(dialog, Action.Syntax->Control));
    BringToFront(User, control);
    switch (Action.Syntax->Kind) {
    case TActionKind::Cell: {
        auto* grid = As<TDrawGrid>(control);
        // A person's pointer passes over the cell on its way to the click, which shows the
        // cell's hint; a cell that is not shown is left to ClickCell to refuse.
        if (TRect cell = grid->CellRect(Action.X, Action.Y); cell.Width() > 0)
            User.MouseMove(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        User.ClickCell(grid, Action.X, Action.Y);
        break;
    }
    case TActionKind::Type: {
        auto* edit = As<TEdit>(control);
        // Emptied first, so that the typed keys make up the whole new text and nothing of the old
        // value remains.
        User.Clear(edit);
        User.Type(edit, Action.Text);
        break;
    }
    case TActionKind::Field: User.Click(control, Action.X, Action.Y); break;
    case TActionKind::Add:
    case TActionKind::Ok:
    case TActionKind::Cancel: User.Press(As<TButton>(control)); break;
    // Not reached, as state has returned above; it is listed so that the switch names each kind.
    case TActionKind::State: break;
    }
}

// Remembers how the dialog ended.
class TPickDriver : public THeadlessDriver {
public:
    using THeadlessDriver::THeadlessDriver;
    // Shown is set before the dialog runs, so it holds even if the base call throws. Result is
    // stored only once that call returns and stays mrNone until then.
    TModalResult RunModal(TCustomForm* Form) override
    {
        Shown = true;
        Result = THeadlessDriver::RunModal(Form);
        return Result;
    }
    bool Shown = false;
    TModalResult Result = mrNone;
};

int Run(const TCommandLine& Line)
{
    const std::vector<TPickAction> actions = ParseActions(ActionArguments(Line, 2));
    const std::string& form = Line.Args()[0];
    TDesignSession& session = OpenFormSession(Line, form, TFileLock::ForWriting);
    const String path = Utf8ToString(Line.Args()[1]);
    TIntf<IProperty> prop = session.FindProperty(path);
    if (TPropertyEditor* editor = EditorOf(prop); editor->ClassName() != u"TIWQEVPLANColorEditor")
        throw EInvalidOperation(path + u" is not edited with the colour dialog (its editor is " + editor->ClassName() +
                                u")");

    String selected;
    TPickDriver driver([&](THeadlessUser& user) {
        if (user.Form()->ClassName() != u"TIWQEVPLANColorForm")
            throw EInvalidOperation(path + u" opened " + user.Form()->ClassName() + u", not the colour dialog");
        for (const TPickAction& action : actions) Perform(user, action);
        selected = GetStrProp(user.Form(), DialogState(user.Form(), u"SelectedIdentifier"));
    });
    prop->Edit();
    for (const String& message : driver.Messages()) std::cerr << "qevplan: in the dialog: " << StringToUtf8(message) << '\n';
    if (!driver.Shown) throw EInvalidOperation(path + u": no dialog was shown");
    // The result is printed once it is in the file.
    if (driver.Result == mrOk) SaveFormIfModified(session, form);
    PrintLine(u"selected=" + selected);
    PrintLine(driver.Result == mrOk ? u"result=ok" : u"result=cancel");
    return 0;
}

const TOption Options[] = {
    {"--actions", "FILE", "Reads the actions from FILE (- for standard input), however many."},
    VerboseOption, QuietOption, WaitOption, UnitPathOption,
};

}  // namespace

extern const TCommand PickCommand{
    "pick", "FORM COMP.PROP [ACTION...]",
    "Opens the colour dialog of a web colour property, headless, and takes the actions in order:\n"
    "web COL ROW, sys COL ROW, custom COL ROW (click a cell), add, hue N, sat N, bright N,\n"
    "red N, green N, blue N (clear the edit, type N), field X Y (click the hue/saturation field),\n"
    "state (print the dialog's state), ok, cancel. Prints the selected identifier; saves the\n"
    "form when the dialog ended with OK.",
    2, size_t(-1), Options, Run};
