// Modal display without windows: a script acts on the shown form as a user would.
#pragma once

#include "vcl/Forms.h"

#include <deque>
#include <optional>

class TEdit;
class TButton;
class TTrackBar;
class TDrawGrid;
class TPageControl;

// A user at a shown form. Each action goes through the same entry points that a window
// system's input takes (the controls' mouse and key entry points, the form's key dispatch)
// and through the application's RunUserAction, so an exception from a handler is reported
// and the form stays shown; after each action the application paints what was invalidated.
//
// Mistakes of the script itself raise EInvalidOperation and end the display: acting after
// the form closed, on a control of another form, or on a control that is not showing (on a
// page that is not active, for instance). A disabled control ignores input, as for a user.
class THeadlessUser {
public:
    explicit THeadlessUser(TCustomForm* Form) : FForm(Form) {}
    TCustomForm* Form() const { return FForm; }
    // Whether the form is still shown (no modal result yet).
    bool Open() const;

    // Mouse actions, in the control's coordinates. The shift state of each event carries
    // the buttons held (and the given keys): a left press includes ssLeft. While a button
    // is held, moves and the release go to the control that was pressed, as the window
    // system captures the mouse.
    void MouseDown(TControl* Control, TMouseButton Button, int X, int Y, TShiftState Keys = 0);
    void MouseMove(TControl* Control, int X, int Y, TShiftState Keys = 0);
    void MouseUp(TControl* Control, TMouseButton Button, int X, int Y, TShiftState Keys = 0);
    // A left press and release at one point.
    void Click(TControl* Control, int X, int Y);
    // A click in the middle of the control.
    void Click(TControl* Control);
    // A click in the middle of a cell; raises EInvalidOperation for a cell not shown.
    void ClickCell(TDrawGrid* Grid, int ACol, int ARow);

    // Keys go to the focused control. A key that the platform turns into a character
    // (backspace) also sends that character when no one used the key.
    void PressKey(uint16_t Key, TShiftState Shift = 0);
    void PressEnter() { PressKey(VK_RETURN); }
    void PressEscape() { PressKey(VK_ESCAPE); }
    // Focuses the control as a click on it would (without the click's other effects).
    void Focus(TWinControl* Control);
    // Focuses the edit, then types the characters one at a time: each is one change.
    void Type(TEdit* Edit, StringView Text);
    // Focuses the edit, selects all and deletes it: one change when it held text.
    void Clear(TEdit* Edit);

    // Drags the slider's thumb to Position (clamped by the track bar).
    void MoveTrackBar(TTrackBar* TrackBar, int Position);
    // Clicks the tab of page Index.
    void SelectPage(TPageControl* PageControl, int Index);
    // Clicks the button.
    void Press(TButton* Button);
    // The window's close box.
    void CloseForm();

private:
    void Act(TControl* Control, const std::function<void()>& Action);
    void Check(TControl* Control) const;
    TCustomForm* FForm;
    TControl* FCaptured = nullptr;
    TShiftState FButtons = 0;
};

// The front end for tests and the command line: each ShowModal runs the next script with
// a user at the form; a script that ends without a modal result cancels, as does a
// ShowModal with no script left. Exceptions that handlers raised are collected. Open
// dialogs get the answer given to AnswerOpenDialogs, else are cancelled. Constructing one
// installs it (through a TVclFrontEndScope) for its lifetime.
class THeadlessDriver : public IVclFrontEnd {
public:
    using TScript = std::function<void(THeadlessUser& User)>;
    // Acts as the user at an open dialog: true when it chose a file (put in the dialog's
    // FileName).
    using TOpenDialogAnswer = std::function<bool(TOpenDialog& Dialog)>;

    explicit THeadlessDriver(TScript Script = {});
    virtual ~THeadlessDriver();
    THeadlessDriver(const THeadlessDriver&) = delete;
    THeadlessDriver& operator=(const THeadlessDriver&) = delete;

    // A script for a later ShowModal.
    void AddScript(TScript Script) { FScripts.push_back(std::move(Script)); }
    // How every later open dialog is answered.
    void AnswerOpenDialogs(TOpenDialogAnswer Answer) { FOpenDialogAnswer = std::move(Answer); }
    // The messages of the exceptions reported while it was installed, oldest first.
    const std::vector<String>& Messages() const { return FMessages; }

    TModalResult RunModal(TCustomForm* Form) override;
    void ShowException(const String& Message) override { FMessages.push_back(Message); }
    bool ExecuteOpenDialog(TOpenDialog& Dialog) override { return FOpenDialogAnswer && FOpenDialogAnswer(Dialog); }

private:
    friend class TApplication;
    struct TDefault {};
    // The application's own default front end, which installs nothing.
    explicit THeadlessDriver(TDefault) {}
    std::deque<TScript> FScripts;
    TOpenDialogAnswer FOpenDialogAnswer;
    std::vector<String> FMessages;
    std::optional<TVclFrontEndScope> FScope;
};
