// Forms, the application object and the front end that shows them.
#pragma once

#include "vcl/Controls.h"
#include "vcl/GraphicControls.h"

#include <algorithm>
#include <string_view>

class TButton;

QEV_ENUM(TFormBorderStyle, int, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
QEV_ENUM(TPosition, int, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
         poMainFormCenter, poOwnerFormCenter)

// The frame of a form's window round its client area: a border on every side and, inside
// the top one, the caption bar (with the line beneath it).
struct TFormFrame {
    int Border = 0, Caption = 0;
    // What the frame adds to the client area's width and height.
    int Width() const { return 2 * Border; }
    int Height() const { return 2 * Border + Caption; }
};
// The frame of a border style, as the platform's classic look has it: none for bsNone, a
// sizing border for the sizeable styles, a thinner fixed one for the others, and the small
// caption bar of a tool window.
TFormFrame FormFrame(TFormBorderStyle Style);

// A top-level window of controls. Its Width and Height are its outer size, frame included;
// ClientWidth and ClientHeight its client area, where its controls are placed. BorderStyle
// and Position tell a front end how to frame and place it.
//
// Life of a form class: its constructor calls ReadFormResource, which creates the controls
// of its form resource and binds their events; CreateForm then fires OnCreate, once the
// object is complete. Free fires OnDestroy while the object is still complete, then
// destroys it. (A plain delete skips OnDestroy.) With OldCreateOrder True, OnCreate fires
// inside ReadFormResource instead. Exceptions from OnCreate, OnDestroy and OnShow are
// reported through the application and go no further, as the platform does.
class TCustomForm : public TWinControl {
    QEV_DECLARE_CLASS(TCustomForm)
public:
    explicit TCustomForm(TComponent* AOwner = nullptr);
    ~TCustomForm() override;

    // Reads a form resource (the platform's object text) into this form.
    void ReadFormResource(std::string_view Text);
    // Gives the sides their outer and client sizes from what the file gave.
    void Loaded() override;
    // Fires OnCreate (unless OldCreateOrder).
    virtual void AfterConstruction();
    // Hides the form and fires OnDestroy.
    virtual void BeforeDestruction();
    void Free();

    // Show (Visible True) shows the form modelessly and fires OnShow; the first focusable
    // control (ActiveControl when it can take the focus) gets the focus.
    bool Showing() const override { return Visible(); }
    // Shows the form until its ModalResult is set and returns that; the application's modal
    // driver does the showing. Raises EInvalidOperation "Cannot make a visible window modal"
    // for a form already shown.
    TModalResult ShowModal();
    bool Modal() const { return FModal; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value);
    // A modal form closes with mrCancel; a modeless one hides.
    void Close();

    // The client size and the outer size differ by the frame: setting one changes the other
    // by as much, and a new BorderStyle keeps the client size and changes the outer size.
    // A form file gives one of them for each side, or both; the published Width and Height
    // (SetOuterWidth, SetOuterHeight) and ClientWidth and ClientHeight note which while the
    // form is read, and the writer writes what the file gave: the client size when it gave
    // neither. Once the form is read, a side the file gave one size of gets the frame of
    // the form's BorderStyle, wherever that stands in the file; a side it gave both of keeps
    // them as given, their difference being the frame of the designer that wrote them.
    // An outer size smaller than the frame leaves no client area.
    // The LCL has no frame inside a form's Width and Height: they are its client size but
    // for what its designer gave a main menu, where the file gives both sizes of a side.
    int ClientWidth() const { return std::max(0, Width() - FFrameWidth); }
    void SetClientWidth(int Value);
    int ClientHeight() const { return std::max(0, Height() - FFrameHeight); }
    void SetClientHeight(int Value);
    void SetOuterWidth(int Value);
    void SetOuterHeight(int Value);
    // Whether the client width (height) is another than the form had once read, or made.
    bool ClientWidthChanged() const { return ClientWidth() != FReadClientWidth; }
    bool ClientHeightChanged() const { return ClientHeight() != FReadClientHeight; }
    // A root whose file gives it a tab order is a frame, which goes in another form: it has
    // no window frame of its own, its Width and Height are its client size.
    int RootTabOrder() const { return TabOrder(); }
    void SetRootTabOrder(int Value);
    bool IsFrame() const { return FIsFrame; }
    bool WidthStored() const { return FWidthGiven.Outer; }
    bool HeightStored() const { return FHeightGiven.Outer; }
    bool ClientWidthStored() const { return FWidthGiven.Client || !FWidthGiven.Outer; }
    bool ClientHeightStored() const { return FHeightGiven.Client || !FHeightGiven.Outer; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value);
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
    // With KeyPreview, the form's own key events see each key before the focused control.
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int Value) { FTextHeight = Value; }

    // The control with the keyboard focus. Setting it on a shown form focuses it (raising
    // as SetFocus does); on a hidden form it is the control that gets the focus on showing.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Value);
    // Moves the focus to the next (or previous) focusable control in tab order.
    void SelectNext(bool Forward);
    // The enabled, showing button with Default (Cancel) set, or nullptr.
    TButton* DefaultButton() const;
    TButton* CancelButton() const;

    // Keyboard input entry points: a front end reports each key here. A key goes to the
    // form first with KeyPreview, then to the focused control; a key that neither used is a
    // dialog key: Enter clicks the focused button or the default button, Escape the cancel
    // button, Tab (Shift+Tab) moves the focus. DispatchKeyDown returns whether the key was used.
    bool DispatchKeyDown(uint16_t Key, TShiftState Shift);
    void DispatchKeyPress(char16_t Key);
    void DispatchKeyUp(uint16_t Key, TShiftState Shift);

    // The layout rules of the platform the form's file is for (vcl/Layout.h): the VCL's
    // unless set, which is done before the form is read. The LCL's give the form its
    // platform's default font.
    const TLayoutRules& LayoutRules() const { return *FLayoutRules; }
    void SetLayoutRules(const TLayoutRules& Value);

    // The front end that mirrors this form; nullptr for none.
    TControlView* View() const { return FView; }
    void SetView(TControlView* Value) { FView = Value; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;

protected:
    void VisibleChanged() override;

private:
    friend class TControl;
    friend class TWinControl;
    void FocusControl(TWinControl* Control);
    // The control leaves the form: the focus must not stay on it.
    void ControlLeaving(const TControl* Control);
    void ReportHandlerError(const TNotifyEvent& Event);
    // Which sizes of one side the form file gave, and the client size it gave.
    struct TSizeGiven {
        bool Client = false, Outer = false;
        int ClientSize = 0;
    };
    // The outer size of a side once the form is read; sets Frame, what the frame adds to it.
    static int LoadedSide(const TSizeGiven& Given, int Outer, int StyleFrame, int& Frame);
    TSizeGiven FWidthGiven, FHeightGiven;
    int FReadClientWidth = 0, FReadClientHeight = 0;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    // What the frame adds to the client area's width and height (after the border style,
    // which the constructor makes them from).
    int FFrameWidth, FFrameHeight;
    TPosition FPosition = TPosition::poDefaultPosOnly;
    bool FOldCreateOrder = false;
    bool FKeyPreview = false;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    TWinControl* FActiveControl = nullptr;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FDestroyed = false;
    bool FIsFrame = false;
    TControlView* FView = nullptr;
    const TLayoutRules* FLayoutRules = &VclLayout();
};

// The form class that form resources name; it publishes the form's properties.
QEV_ENUM(TBorderIcon, int, biSystemMenu, biMinimize, biMaximize, biHelp)
PTypeInfo TypeInfoTBorderIcons();
QEV_ENUM(TFormStyle, int, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop, fsSplash, fsSystemStayOnTop)
QEV_ENUM(TWindowState, int, wsNormal, wsMinimized, wsMaximized, wsFullScreen)
QEV_ENUM(TDefaultMonitor, int, dmDesktop, dmPrimary, dmMainForm, dmActiveForm)
QEV_ENUM(TPopupMode, int, pmNone, pmAuto, pmExplicit)
QEV_ENUM(TPrintScale, int, poNone, poProportional, poPrintToFit)
QEV_ENUM(TShowInTaskbar, int, stDefault, stAlways, stNever)

// Events of a form that a design names and the model never calls.
QEV_EVENT_NAME(TCloseEvent)
QEV_EVENT_NAME(TCloseQueryEvent)
QEV_EVENT_NAME(THelpEvent)
QEV_EVENT_NAME(TShortCutEvent)
QEV_EVENT_NAME(TMonitorDpiChangedEvent)
QEV_EVENT_NAME(TDropFilesEvent)

// The part of a form's window that shows the desktop behind it, as if through glass: the
// Left, Top, Right and Bottom bands when Enabled, the whole window with SheetOfGlass.
class TGlassFrame : public TPersistent {
    QEV_DECLARE_CLASS(TGlassFrame)
public:
    TGlassFrame() = default;

private:
    int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
    bool FEnabled = false, FSheetOfGlass = false;
};

class TForm : public TCustomForm {
    QEV_DECLARE_CLASS(TForm)
public:
    using TCustomForm::TCustomForm;

    // The menu bar; nullptr when none.
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* Value);
    // Which buttons the title bar has (the TBorderIcon bits).
    uint8_t BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(uint8_t Value) { FBorderIcons = Value; }
    TFormStyle FormStyle() const { return FFormStyle; }
    TWindowState WindowState() const { return FWindowState; }

    const TRareValues* RareValues() const override { return &FRare; }
    TRareValues& MakeRareValues() override { return FRare; }

private:
    TMainMenu* FMenu = nullptr;
    TControlScrollBar FHorzScrollBar, FVertScrollBar;
    TIcon FIcon;
    TGlassFrame FGlassFrame;
    TRareValues FRare;
    uint8_t FBorderIcons = 1 << int(TBorderIcon::biSystemMenu) | 1 << int(TBorderIcon::biMinimize) |
                           1 << int(TBorderIcon::biMaximize);
    TFormStyle FFormStyle = TFormStyle::fsNormal;
    TWindowState FWindowState = TWindowState::wsNormal;
};

// Makes a form: constructs it (its constructor reads its resource), then fires OnCreate.
template <class TFormClass, class... Args>
TFormClass* CreateForm(Args&&... args)
{
    auto* form = new TFormClass(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}

// Registers every control class in the class list, so that form resources can name them, and
// TUnknownControl as what the form-file reader makes of an object of an unknown class that has
// bounds (vcl/UnknownControls.h). Form creation calls it; calling it again does nothing.
void RegisterVclClasses();

// ---- The application ------------------------------------------------------------------

class TOpenDialog;
class THeadlessDriver;

// What a front end supplies to the widget library: the display of modal forms, the report
// of exceptions that event handlers raised, and the common dialogs. One object implements
// it and a TVclFrontEndScope installs it. Without one, the application's default is the
// headless driver, which cancels every modal form and dialog.
class IVclFrontEnd {
public:
    // Shows Form (already visible) until its ModalResult is set, and returns the result;
    // a display that ends without one ends with mrCancel.
    virtual TModalResult RunModal(TCustomForm* Form) = 0;
    // Tells the user of an exception that an event handler raised.
    virtual void ShowException(const String& Message) = 0;
    // Shows an open dialog; true when a file was chosen, whose name it has put in Dialog's
    // FileName.
    virtual bool ExecuteOpenDialog(TOpenDialog& Dialog) = 0;

protected:
    ~IVclFrontEnd() = default;
};

// Installs a front end for its own lifetime; its end puts back the one it replaced.
// Scopes nest and must end in the reverse order of their beginning.
class TVclFrontEndScope {
public:
    explicit TVclFrontEndScope(IVclFrontEnd& FrontEnd);
    ~TVclFrontEndScope();
    TVclFrontEndScope(const TVclFrontEndScope&) = delete;
    TVclFrontEndScope& operator=(const TVclFrontEndScope&) = delete;

private:
    IVclFrontEnd* FPrevious;
};

using TExceptionEvent = TEvent<void(TObject* Sender, const std::exception& E)>;

// The application object: owner of dialogs, keeper of the front end, reporter of the
// exceptions that event handlers raise, and painter of what was invalidated.
class TApplication : public TComponent {
    QEV_DECLARE_CLASS(TApplication)
public:
    TApplication();
    ~TApplication() override;

    // The installed front end (see TVclFrontEndScope).
    IVclFrontEnd& FrontEnd() const { return *FFrontEnd; }

    // Reports an exception raised by an event handler: to OnException when assigned,
    // otherwise to the front end.
    void HandleException(const std::exception& E);
    // Runs what a user action started: an exception goes to HandleException, then the
    // application processes messages. Every front end dispatches input through it.
    void RunUserAction(const std::function<void()>& Action);
    // Paints every invalidated control of the shown forms.
    void ProcessMessages();
    // The forms now shown, in the order they were shown.
    const std::vector<TCustomForm*>& ShownForms() const { return FShownForms; }

    TExceptionEvent OnException;

private:
    friend class TCustomForm;
    friend class TVclFrontEndScope;
    std::unique_ptr<THeadlessDriver> FDefaultFrontEnd;
    IVclFrontEnd* FFrontEnd;
    std::vector<TCustomForm*> FShownForms;
};

// The one application object, made on first use.
TApplication* Application();
