/*
 * Plays scripted input into a modal form without a window. RunModal hands the next queued script a
 * THeadlessUser, whose actions check that the form and control can still be acted on and then pass
 * through Act, which runs them as user actions of the application. Mouse presses, moves and
 * releases share FCaptured and FButtons, so a press needs its release before another control can
 * receive mouse input.
 */
#include "vcl/HeadlessDriver.h"

#include "vcl/ComCtrls.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"

namespace {

TShiftState ButtonBit(TMouseButton button)
{
    switch (button) {
    case TMouseButton::mbLeft: return ssLeft;
    case TMouseButton::mbRight: return ssRight;
    case TMouseButton::mbMiddle: return ssMiddle;
    }
    return 0;
}

String NameOf(const TControl* control)
{
    // An unnamed control is shown by its class in parentheses, such as (TButton).
    return control->Name().empty() ? u"(" + control->ClassName() + u")" : control->Name();
}

}  // namespace

// ---- THeadlessUser --------------------------------------------------------------------

bool THeadlessUser::Open() const
{
    return FForm->Visible() && FForm->ModalResult() == mrNone;
}

void THeadlessUser::Check(TControl* Control) const
{
    // The form is tested before the control, so a script that runs on after closing the form gets
    // this message whatever control it names.
    if (!Open()) throw EInvalidOperation(u"Form " + FForm->Name() + u" is no longer shown");
    // Null stands for an action on the form as a whole, such as a key press or closing it.
    if (!Control) return;
    if (GetParentForm(Control) != FForm)
        throw EInvalidOperation(u"Control " + NameOf(Control) + u" is not on form " + FForm->Name());
    if (!Control->Showing()) throw EInvalidOperation(u"Control " + NameOf(Control) + u" is not showing");
}

void THeadlessUser::Act(TControl* Control, const std::function<void()>& Action)
{
    // Stays outside RunUserAction, so that a script's mistake reaches the script's caller instead
    // of being reported like a handler's exception.
    Check(Control);
    Application()->RunUserAction(Action);
}

void THeadlessUser::MouseDown(TControl* Control, TMouseButton Button, int X, int Y, TShiftState Keys)
{
    // Act checks again, but a refused press must not leave FCaptured or FButtons changed.
    Check(Control);
    // A second button pressed during a hold keeps the first control as the target.
    if (!FCaptured) FCaptured = Control;
    TControl* target = FCaptured;
    // Goes through form coordinates: with Control at 100, 50 and the target at 20, 10 on the form,
    // point 5, 5 becomes 105, 55 and then 85, 45.
    TPoint p = target->FormToClient(Control->ClientToForm({X, Y}));
    FButtons |= ButtonBit(Button);
    TShiftState shift = TShiftState(Keys | FButtons);
    Act(Control, [&] { target->MouseDown(Button, shift, p.X, p.Y); });
}

void THeadlessUser::MouseMove(TControl* Control, int X, int Y, TShiftState Keys)
{
    Check(Control);
    TControl* target = FCaptured ? FCaptured : Control;
    TPoint p = target->FormToClient(Control->ClientToForm({X, Y}));
    TShiftState shift = TShiftState(Keys | FButtons);
    Act(Control, [&] { target->MouseMove(shift, p.X, p.Y); });
}

void THeadlessUser::MouseUp(TControl* Control, TMouseButton Button, int X, int Y, TShiftState Keys)
{
    Check(Control);
    TControl* target = FCaptured ? FCaptured : Control;
    TPoint p = target->FormToClient(Control->ClientToForm({X, Y}));
    // Cleared before the shift state is built, so a release does not carry its own button. The
    // capture ends once no button is left; target still holds the control for this event.
    FButtons &= TShiftState(~ButtonBit(Button));
    if (!FButtons) FCaptured = nullptr;
    TShiftState shift = TShiftState(Keys | FButtons);
    Act(Control, [&] { target->MouseUp(Button, shift, p.X, p.Y); });
}

void THeadlessUser::Click(TControl* Control, int X, int Y)
{
    MouseDown(Control, TMouseButton::mbLeft, X, Y);
    // A press that closed the form gets no release.
    if (Open()) MouseUp(Control, TMouseButton::mbLeft, X, Y);
}

void THeadlessUser::Click(TControl* Control)
{
    Click(Control, Control->Width() / 2, Control->Height() / 2);
}

void THeadlessUser::Press(TButton* Button)
{
    Click(Button);
}

void THeadlessUser::ClickCell(TDrawGrid* Grid, int ACol, int ARow)
{
    Check(Grid);
    TRect cell = Grid->CellRect(ACol, ARow);
    if (cell.Width() == 0 && cell.Height() == 0)
        throw EInvalidOperation(u"Cell " + IntToStr(ACol) + u", " + IntToStr(ARow) + u" of " + NameOf(Grid) + u" is not shown");
    // The midpoint, in grid coordinates: a cell from 65 to 129 is clicked at 97.
    Click(Grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
}

void THeadlessUser::PressKey(uint16_t Key, TShiftState Shift)
{
    // One action for the whole stroke: the key-up is sent whether or not the key-down was used,
    // but an exception from an earlier step skips it.
    Act(nullptr, [&] {
        bool used = FForm->DispatchKeyDown(Key, Shift);
        if (!used && Key == VK_BACK) FForm->DispatchKeyPress(u'\b');
        FForm->DispatchKeyUp(Key, Shift);
    });
}

void THeadlessUser::Focus(TWinControl* Control)
{
    Act(Control, [&] {
        if (Control->CanFocus()) Control->SetFocus();
    });
}

void THeadlessUser::Type(TEdit* Edit, StringView Text)
{
    Focus(Edit);
    for (char16_t c : Text) {
        // A handler of the previous character may have closed the form or hidden the edit, which
        // raises here; losing just the focus ends the typing quietly.
        Check(Edit);
        if (!Edit->Focused()) return;  // disabled, or a handler moved the focus away
        Act(Edit, [&] { FForm->DispatchKeyPress(c); });
    }
}

void THeadlessUser::Clear(TEdit* Edit)
{
    Focus(Edit);
    Check(Edit);
    if (!Edit->Focused()) return;
    Act(Edit, [&] {
        Edit->SelectAll();
        FForm->DispatchKeyDown(VK_DELETE, 0);
        FForm->DispatchKeyUp(VK_DELETE, 0);
    });
}

void THeadlessUser::MoveTrackBar(TTrackBar* TrackBar, int Position)
{
    Act(TrackBar, [&] {
        if (!TrackBar->CanFocus()) return;
        if (!TrackBar->Focused()) TrackBar->SetFocus();
        TrackBar->SetPosition(Position);
    });
}

void THeadlessUser::SelectPage(TPageControl* PageControl, int Index)
{
    Check(PageControl);
    if (Index < 0 || Index >= PageControl->PageCount())
        throw EInvalidOperation(NameOf(PageControl) + u" has no page " + IntToStr(Index));
    Act(PageControl, [&] { PageControl->TabClicked(Index); });
}

void THeadlessUser::CloseForm()
{
    Act(nullptr, [&] { FForm->Close(); });
}

// ---- THeadlessDriver ------------------------------------------------------------------

THeadlessDriver::THeadlessDriver(TScript Script)
{
    // An empty script is not queued, since calling an empty std::function throws.
    if (Script) FScripts.push_back(std::move(Script));
    FScope.emplace(*this);
}

// FScope is the last member and so is destroyed first, while the scripts and messages still exist.
THeadlessDriver::~THeadlessDriver() = default;

TModalResult THeadlessDriver::RunModal(TCustomForm* Form)
{
    // The form's first paint, as when its window appears.
    Application()->ProcessMessages();
    if (!FScripts.empty()) {
        // Taken off the queue before it runs, so a ShowModal nested in this script gets the next
        // one.
        TScript script = std::move(FScripts.front());
        FScripts.pop_front();
        THeadlessUser user(Form);
        script(user);
    }
    return Form->ModalResult() != mrNone ? Form->ModalResult() : mrCancel;
}
