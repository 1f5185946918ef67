#include "vcl/Forms.h"

#include "formfile/Streaming.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/Dialogs.h"
#include "vcl/EditControls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ExtDlgs.h"
#include "vcl/GraphicControls.h"
#include "vcl/Grids.h"
#include "vcl/HeadlessDriver.h"
#include "vcl/ImageCollections.h"
#include "vcl/ItemViews.h"
#include "vcl/ListControls.h"
#include "vcl/StdActns.h"
#include "vcl/StdCtrls.h"
#include "vcl/ToolBars.h"
#include "vcl/UnknownControls.h"

#include <algorithm>
#include <utility>

QEV_ENUM_TYPEINFO(TFormBorderStyle)

QEV_ENUM_TYPEINFO(TPosition)
QEV_ENUM_TYPEINFO(TBorderIcon)
QEV_ENUM_TYPEINFO(TFormStyle)
QEV_ENUM_TYPEINFO(TWindowState)
QEV_ENUM_TYPEINFO(TDefaultMonitor)
QEV_ENUM_TYPEINFO(TPopupMode)
QEV_ENUM_TYPEINFO(TPrintScale)
QEV_ENUM_TYPEINFO(TShowInTaskbar)
QEV_EVENT_TYPEINFO(TCloseEvent)
QEV_EVENT_TYPEINFO(TCloseQueryEvent)
QEV_EVENT_TYPEINFO(THelpEvent)
QEV_EVENT_TYPEINFO(TShortCutEvent)
QEV_EVENT_TYPEINFO(TMonitorDpiChangedEvent)
QEV_EVENT_TYPEINFO(TDropFilesEvent)

PTypeInfo TypeInfoTBorderIcons()
{
    static const TTypeInfo info = SetTypeInfo(u"TBorderIcons", TypeInfo<TBorderIcon>());
    return &info;
}

void RegisterVclClasses()
{
    for (TClass cls : {TForm::StaticClass(), TLabel::StaticClass(), TEdit::StaticClass(), TButton::StaticClass(),
                       TTrackBar::StaticClass(), TPageControl::StaticClass(), TTabSheet::StaticClass(),
                       TStatusBar::StaticClass(), TPaintBox::StaticClass(), TDrawGrid::StaticClass(),
                       TCheckBox::StaticClass(), TRadioButton::StaticClass(), TSpeedButton::StaticClass(),
                       TBitBtn::StaticClass(), TComboBox::StaticClass(), TListBox::StaticClass(), TMemo::StaticClass(),
                       TPanel::StaticClass(), TGroupBox::StaticClass(), TRadioGroup::StaticClass(),
                       TScrollBox::StaticClass(), TBevel::StaticClass(), TShape::StaticClass(), TImage::StaticClass(),
                       TSplitter::StaticClass(), TToolBar::StaticClass(), TToolButton::StaticClass(),
                       TUpDown::StaticClass(), TCheckListBox::StaticClass(), TStringGrid::StaticClass(),
                       TListView::StaticClass(), TTreeView::StaticClass(), TButtonedEdit::StaticClass(),
                       TSpinEdit::StaticClass(), TColorBox::StaticClass(), TRichEdit::StaticClass(),
                       TDateTimePicker::StaticClass(), TProgressBar::StaticClass(), TMainMenu::StaticClass(),
                       TPopupMenu::StaticClass(), TMenuItem::StaticClass(), TActionList::StaticClass(),
                       TAction::StaticClass(), TImageList::StaticClass(), TTimer::StaticClass(),
                       TIdleTimer::StaticClass(), TEditWithButton::StaticClass(),
                       TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TSelectDirectoryDialog::StaticClass(),
                       TOpenPictureDialog::StaticClass(), TSavePictureDialog::StaticClass(), TFontDialog::StaticClass(),
                       TColorDialog::StaticClass(), TFindDialog::StaticClass(), TReplaceDialog::StaticClass(),
                       TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass(), TPageSetupDialog::StaticClass(),
                       TImageCollection::StaticClass(), TVirtualImageList::StaticClass(), TStaticText::StaticClass(),
                       TScrollBar::StaticClass(), TToggleBox::StaticClass(), TMaskEdit::StaticClass(),
                       TLabeledEdit::StaticClass(), TFloatSpinEdit::StaticClass(), TFileNameEdit::StaticClass(),
                       TDirectoryEdit::StaticClass(), TDateEdit::StaticClass(), TTimeEdit::StaticClass(),
                       TCalcEdit::StaticClass(), TLinkLabel::StaticClass(), TFlowPanel::StaticClass(),
                       TGridPanel::StaticClass(), TStackPanel::StaticClass(), TControlBar::StaticClass(),
                       TDividerBevel::StaticClass(), TButtonPanel::StaticClass(), TCheckGroup::StaticClass(),
                       TTrayIcon::StaticClass(), TApplicationEvents::StaticClass(), TBalloonHint::StaticClass(),
                       THotKey::StaticClass(), TTabControl::StaticClass(), TComboBoxEx::StaticClass(),
                       THeaderControl::StaticClass(), TMonthCalendar::StaticClass(), TCoolBar::StaticClass(),
                       TTabSet::StaticClass(), TActivityIndicator::StaticClass(), TFileListBox::StaticClass(),
                       TDirectoryListBox::StaticClass(), TDriveComboBox::StaticClass(), TFilterComboBox::StaticClass(),
                       TValueListEditor::StaticClass()})
        RegisterClass(cls);
    RegisterStandardActions();
    RegisterUnknownControl([](String className, TKeptSet kept) -> TComponent* {
        return new TUnknownControl(std::move(className), std::move(kept));
    });
}

TFormFrame FormFrame(TFormBorderStyle Style)
{
    switch (Style) {
    case TFormBorderStyle::bsNone: return {};
    case TFormBorderStyle::bsSizeable: return {4, 19};
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsDialog: return {3, 19};
    case TFormBorderStyle::bsToolWindow: return {3, 16};
    case TFormBorderStyle::bsSizeToolWin: return {4, 16};
    }
    // Reached only by a value outside the enumeration, which gets the same empty frame as bsNone.
    return {};
}

// ---- TCustomForm ----------------------------------------------------------------------

QEV_DEFINE_CLASS(TGlassFrame, TPersistent,
                 {Property(u"Enabled", &TGlassFrame::FEnabled), Property(u"Left", TypeInfoInteger(), &TGlassFrame::FLeft),
                  Property(u"Top", TypeInfoInteger(), &TGlassFrame::FTop),
                  Property(u"Right", TypeInfoInteger(), &TGlassFrame::FRight),
                  Property(u"Bottom", TypeInfoInteger(), &TGlassFrame::FBottom),
                  Property(u"SheetOfGlass", &TGlassFrame::FSheetOfGlass)})

QEV_DEFINE_CLASS(TCustomForm, TWinControl)

QEV_DEFINE_CLASS(TForm, TCustomForm,
                 {Property(u"ActiveControl", TWinControl::StaticClass()->ClassTypeInfo(), &TForm::ActiveControl,
                           &TForm::SetActiveControl),
                  Property(u"BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle),
                  Property(u"Caption", &TForm::Caption, &TForm::SetCaption),
                  StoredWhen(NoDefault(Property(u"ClientHeight", TypeInfoInteger(), &TForm::ClientHeight,
                                                &TForm::SetClientHeight)),
                             &TForm::ClientHeightStored),
                  StoredWhen(NoDefault(Property(u"ClientWidth", TypeInfoInteger(), &TForm::ClientWidth,
                                                &TForm::SetClientWidth)),
                             &TForm::ClientWidthStored),
                  StoredWhen(NoDefault(Property<TCustomForm, int, int>(u"Height", TypeInfoInteger(), &TForm::Height,
                                                                       &TForm::SetOuterHeight)),
                             &TForm::HeightStored),
                  Property(u"KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview),
                  NoDefault(Property(u"OldCreateOrder", &TForm::OldCreateOrder, &TForm::SetOldCreateOrder)),
                  // A form has its own font: it follows a parent's only when told to.
                  Property(u"ParentFont", &TForm::ParentFont, &TForm::SetParentFont),
                  Property(u"Position", &TForm::Position, &TForm::SetPosition),
                  NoDefault(Property(u"PixelsPerInch", TypeInfoInteger(), &TForm::PixelsPerInch,
                                     &TForm::SetPixelsPerInch)),
                  NoDefault(Property(u"TextHeight", TypeInfoInteger(), &TForm::TextHeight, &TForm::SetTextHeight)),
                  // A frame's file gives it the tab order it has in the form it goes in.
                  NotStored(Property<TCustomForm, int, int>(u"TabOrder", TypeInfoInteger(), &TForm::RootTabOrder, &TForm::SetRootTabOrder)),
                  StoredWhen(NoDefault(Property<TCustomForm, int, int>(u"Width", TypeInfoInteger(), &TForm::Width,
                                                                       &TForm::SetOuterWidth)),
                             &TForm::WidthStored),
                  Property(u"OnCreate", &TForm::OnCreate),
                  Property(u"OnDestroy", &TForm::OnDestroy),
                  Property(u"OnShow", &TForm::OnShow),
                  Property(u"BorderIcons", TypeInfoTBorderIcons(), &TForm::BorderIcons, &TForm::SetBorderIcons),
                  Property(u"FormStyle", &TForm::FFormStyle),
                  Property(u"GlassFrame", &TForm::FGlassFrame),
                  Property(u"HorzScrollBar", &TForm::FHorzScrollBar),
                  Property(u"Icon", &TForm::FIcon),
                  Property(u"Menu", &TForm::Menu, &TForm::SetMenu),
                  Property(u"VertScrollBar", &TForm::FVertScrollBar),
                  Property(u"WindowState", &TForm::FWindowState),
                  // What most forms never set.
                  RareProperty(u"AllowDropFiles", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"AlphaBlend", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"AlphaBlendValue", TypeInfoInteger(), int64_t(255)),
                  RareProperty(u"AutoScroll", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"BorderWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"DefaultMonitor", TypeInfo<TDefaultMonitor>(), int64_t(TDefaultMonitor::dmActiveForm)),
                  RareProperty(u"DesignLeft", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"DesignTimePPI", TypeInfoInteger(), int64_t(96)),
                  RareProperty(u"DesignTop", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"DockSite", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"HelpFile", TypeInfoString(), String()),
                  RareProperty(u"HorizontalOffset", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"LCLVersion", TypeInfoString(), String()),
                  RareProperty(u"PopupMode", TypeInfo<TPopupMode>(), int64_t(TPopupMode::pmNone)),
                  RareProperty(u"PopupParent", TCustomForm::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"PrintScale", TypeInfo<TPrintScale>(), int64_t(TPrintScale::poProportional)),
                  RareProperty(u"Scaled", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"ScreenSnap", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"SessionProperties", TypeInfoString(), String()),
                  RareProperty(u"ShowInTaskBar", TypeInfo<TShowInTaskbar>(), int64_t(TShowInTaskbar::stDefault)),
                  RareProperty(u"SnapBuffer", TypeInfoInteger(), int64_t(10)),
                  RareProperty(u"TransparentColor", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"TransparentColorValue", TypeInfoTColor(), int64_t(0)),
                  RareProperty(u"UseDockManager", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"VerticalOffset", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"OnActivate", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnAfterMonitorDpiChanged", TypeInfo<TMonitorDpiChangedEvent>(), TMethodValue()),
                  RareProperty(u"OnBeforeMonitorDpiChanged", TypeInfo<TMonitorDpiChangedEvent>(), TMethodValue()),
                  RareProperty(u"OnClose", TypeInfo<TCloseEvent>(), TMethodValue()),
                  RareProperty(u"OnCloseQuery", TypeInfo<TCloseQueryEvent>(), TMethodValue()),
                  RareProperty(u"OnDeactivate", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnDropFiles", TypeInfo<TDropFilesEvent>(), TMethodValue()),
                  RareProperty(u"OnHelp", TypeInfo<THelpEvent>(), TMethodValue()),
                  RareProperty(u"OnHide", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnPaint", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnShortCut", TypeInfo<TShortCutEvent>(), TMethodValue()),
                  RareProperty(u"OnWindowStateChange", TypeInfo<TNotifyEvent>(), TMethodValue())})

void TForm::SetMenu(TMainMenu* Value)
{
    if (Value == FMenu) return;
    FMenu = Value;
    FreeNotification(Value);
    NotifyView(TControlChange::ccChanged);
}

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), FFrameWidth(FormFrame(FBorderStyle).Width()), FFrameHeight(FormFrame(FBorderStyle).Height())
{
    // The frame sizes above are computed from FBorderStyle, so that field has to be declared ahead
    // of them in the class.
    SetVisible(false);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    // Taken after SetBounds, so these hold the client size of the 320 by 240 default until Loaded
    // takes them again.
    FReadClientWidth = ClientWidth();
    FReadClientHeight = ClientHeight();
    SetColor(clBtnFace);
}

TCustomForm::~TCustomForm()
{
    // The view hears of the end while the form's own members still exist, and is then let go so
    // that nothing later reaches it through FView.
    if (FView) FView->ControlChanged(this, TControlChange::ccDestroying);
    FView = nullptr;
    // Needed for a form deleted while still shown: ProcessMessages would otherwise paint through a
    // dangling pointer.
    std::erase(Application()->FShownForms, this);
    FActiveControl = nullptr;
}

void TCustomForm::ReadFormResource(std::string_view Text)
{
    RegisterVclClasses();
    ReadComponentResource(this, Text);
    // The old order raises OnCreate as soon as the components are read; otherwise it waits for
    // AfterConstruction. The flag may itself come from the text, so it is tested only after
    // reading.
    if (FOldCreateOrder) ReportHandlerError(OnCreate);
}

// Settles one dimension from what the file gave. Client 300 with outer 310 makes Frame 10 and
// keeps 310. Client 300 alone, with a StyleFrame of 8, makes Frame 8 and returns 308. Without a
// client size the outer size stands and Frame is the style's.
int TCustomForm::LoadedSide(const TSizeGiven& Given, int Outer, int StyleFrame, int& Frame)
{
    Frame = Given.Client && Given.Outer ? Outer - Given.ClientSize : StyleFrame;
    return Given.Client && !Given.Outer ? Given.ClientSize + Frame : Outer;
}

void TCustomForm::SetLayoutRules(const TLayoutRules& Value)
{
    FLayoutRules = &Value;
    TFormFrame frame = Value.FormSizeIsClientSize() ? TFormFrame{} : FormFrame(FBorderStyle);
    FFrameWidth = frame.Width();
    FFrameHeight = frame.Height();
    // A form that gives no font is drawn in its platform's default UI font: the LCL's, of
    // the systems most .lfm forms were laid out on (their self-sizing labels are as high
    // and as wide as its text), is Windows' Segoe UI 9; the VCL's is a new font's.
    if (&Value == &LclLayout()) {
        Font()->SetName(u"Segoe UI");
        Font()->SetSize(9);
    }
}

namespace {

// The widest frame a designer draws round a form's client area.
constexpr int MaxFrame = 64;

}  // namespace

void TCustomForm::SetRootTabOrder(int Value)
{
    if (IsLoading() && !Parent()) FIsFrame = true;
    SetTabOrder(Value);
}

void TCustomForm::Loaded()
{
    // Still loading: the controls keep the places the file gave them.
    TFormFrame frame = FLayoutRules->FormSizeIsClientSize() || FIsFrame ? TFormFrame{} : FormFrame(FBorderStyle);
    int frameWidth = frame.Width(), frameHeight = frame.Height();
    // The client size the VCL's designer kept tells the frame where the file gives the outer
    // size alone; else the client size that its aligned controls fill where the file puts them.
    TPoint client{-1, -1};
    if (ReadDesignSize()) client = DesignClientSize();
    else if (!FLayoutRules->FormSizeIsClientSize() && !FIsFrame) client = FLayoutRules->FilledClientSize(*this);
    if (client.X >= 0 && Width() >= client.X && Width() - client.X <= MaxFrame) frameWidth = Width() - client.X;
    if (client.Y >= 0 && Height() >= client.Y && Height() - client.Y <= MaxFrame) frameHeight = Height() - client.Y;
    int width = LoadedSide(FWidthGiven, Width(), frameWidth, FFrameWidth);
    int height = LoadedSide(FHeightGiven, Height(), frameHeight, FFrameHeight);
    // A form whose file gives it no size on an axis (an inherited one whose ancestor's file
    // isn't found) holds its controls where the file puts them.
    const bool noWidth = !FWidthGiven.Client && !FWidthGiven.Outer, noHeight = !FHeightGiven.Client && !FHeightGiven.Outer;
    if ((noWidth || noHeight) && ControlCount() > 0) {
        const TPoint held = FLayoutRules->HoldingSize(*this);
        if (noWidth) width = held.X - (Width() - ClientWidth()) + FFrameWidth;
        if (noHeight) height = held.Y - (Height() - ClientHeight()) + FFrameHeight;
    }
    SetBounds(Left(), Top(), width, height);
    FReadClientWidth = ClientWidth();
    FReadClientHeight = ClientHeight();
    TWinControl::Loaded();
}

void TCustomForm::AfterConstruction()
{
    if (!FOldCreateOrder) ReportHandlerError(OnCreate);
}

void TCustomForm::BeforeDestruction()
{
    // Set before anything else happens, the flag makes a second call, even one from within
    // OnDestroy, do nothing, so the event is raised once at most.
    if (FDestroyed) return;
    FDestroyed = true;
    // Hiding first takes the form out of FShownForms before OnDestroy runs.
    SetVisible(false);
    ReportHandlerError(OnDestroy);
}

// For forms made with new. OnDestroy runs while the object is still whole, including the parts of
// derived classes, which a destructor here could not offer.
void TCustomForm::Free()
{
    BeforeDestruction();
    delete this;
}

// A failing handler is reported instead of unwinding its caller, so creation, showing or
// destruction carries on. Exceptions not derived from std::exception still pass through.
void TCustomForm::ReportHandlerError(const TNotifyEvent& Event)
{
    if (!Event) return;
    try {
        Event(this);
    } catch (const std::exception& e) {
        Application()->HandleException(e);
    }
}

void TCustomForm::VisibleChanged()
{
    TWinControl::VisibleChanged();
    auto& shown = Application()->FShownForms;
    if (!Visible()) {
        std::erase(shown, this);
        return;
    }
    // Listed before focus and OnShow, so that a ProcessMessages call from one of their handlers
    // already paints this form.
    shown.push_back(this);
    try {
        TWinControl* first = FActiveControl;
        // FocusControl returns at once for the control that is already active. Clearing the field
        // first makes the remembered control get its OnEnter, without an OnExit, and lets
        // SelectNext start at the first tab stop if that control can't take the focus.
        FActiveControl = nullptr;
        if (first && first->CanFocus()) FocusControl(first);
        else SelectNext(true);
    } catch (const std::exception& e) {
        Application()->HandleException(e);
    }
    ReportHandlerError(OnShow);
}

TModalResult TCustomForm::ShowModal()
{
    if (Visible()) throw EInvalidOperation(u"Cannot make a visible window modal");
    FModalResult = mrNone;
    // Set before Show, so that a Close called from OnShow ends the modal run with mrCancel instead
    // of merely hiding the form.
    FModal = true;
    TModalResult result;
    try {
        Show();
        result = Application()->FrontEnd().RunModal(this);
    } catch (...) {
        // Whatever was thrown, the form is left hidden and not modal, so it can be shown again.
        FModal = false;
        SetVisible(false);
        throw;
    }
    // The front end's answer decides, not the value stored during the run; a run that ends without
    // a result counts as cancelled.
    FModalResult = result == mrNone ? mrCancel : result;
    FModal = false;
    SetVisible(false);
    return FModalResult;
}

void TCustomForm::SetModalResult(TModalResult Value)
{
    // Only stores the result and tells the view. ShowModal goes on when the front end's RunModal
    // returns.
    FModalResult = Value;
    NotifyView(TControlChange::ccChanged);
}

void TCustomForm::Close()
{
    // A modal form stays visible here and is hidden by ShowModal once the run has ended. Any other
    // form is hidden at once but not destroyed.
    if (FModal) SetModalResult(mrCancel);
    else SetVisible(false);
}

// While the form is read, the frame that a client size needs is known only at its end.
void TCustomForm::SetClientWidth(int Value)
{
    if (!IsLoading()) return SetWidth(Value + FFrameWidth);
    FWidthGiven.Client = true;
    FWidthGiven.ClientSize = Value;
}

void TCustomForm::SetClientHeight(int Value)
{
    if (!IsLoading()) return SetHeight(Value + FFrameHeight);
    FHeightGiven.Client = true;
    FHeightGiven.ClientSize = Value;
}

void TCustomForm::SetOuterWidth(int Value)
{
    // Marks the width as given by the file, since Loaded couldn't otherwise tell it from the
    // constructor's default.
    if (IsLoading()) FWidthGiven.Outer = true;
    SetWidth(Value);
}

void TCustomForm::SetOuterHeight(int Value)
{
    if (IsLoading()) FHeightGiven.Outer = true;
    SetHeight(Value);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    TFormFrame from = FormFrame(FBorderStyle), to = FormFrame(Value);
    FBorderStyle = Value;
    if (FLayoutRules->FormSizeIsClientSize()) from = to = {};
    if (!IsLoading()) {
        FFrameWidth += to.Width() - from.Width();
        FFrameHeight += to.Height() - from.Height();
        // The client area keeps its size, so the controls anchored in it stay where they are.
        TControl::SetBounds(Left(), Top(), Width() + to.Width() - from.Width(), Height() + to.Height() - from.Height());
    }
    NotifyView(TControlChange::ccChanged);
}

void TCustomForm::SetPosition(TPosition Value)
{
    FPosition = Value;
    NotifyView(TControlChange::ccChanged);
}

void TCustomForm::SetActiveControl(TWinControl* Value)
{
    if (Value && GetParentForm(Value) != this)
        throw EInvalidOperation(u"Control " + Value->Name() + u" is not on form " + Name());
    // Before the form is showing, the control is only remembered, and VisibleChanged focuses it
    // later. Null clears the field without raising OnExit.
    if (!Value || IsLoading() || !Showing()) FActiveControl = Value;
    else Value->SetFocus();
}

// Control must not be null when another control is active. The field changes between OnExit and
// OnEnter, so an OnEnter handler sees the new control as active, and an exception from it leaves
// the focus there.
void TCustomForm::FocusControl(TWinControl* Control)
{
    if (Control == FActiveControl) return;
    TWinControl* old = FActiveControl;
    // An exception from OnExit keeps the focus where it was.
    if (old && old->OnExit()) old->OnExit()(old);
    FActiveControl = Control;
    if (old) {
        old->Invalidate();
        old->NotifyView(TControlChange::ccChanged);
    }
    Control->Invalidate();
    Control->NotifyView(TControlChange::ccChanged);
    if (Control->OnEnter()) Control->OnEnter()(Control);
}

void TCustomForm::ControlLeaving(const TControl* Control)
{
    if (!FActiveControl) return;
    const auto* container = Is<TWinControl>(const_cast<TControl*>(Control));
    // Also covers a container leaving with the active control somewhere inside it. No OnExit is
    // raised.
    if (FActiveControl == Control || (container && container->ContainsControl(FActiveControl))) FActiveControl = nullptr;
}

namespace {

// The focusable controls in tab order, depth first.
void CollectTabStops(const TWinControl* parent, std::vector<TWinControl*>& out)
{
    for (TWinControl* c : parent->TabList()) {
        // A hidden or disabled container drops out with everything in it, whereas one that merely
        // isn't a tab stop is still searched.
        if (!c->Showing() || !c->EnabledInTree()) continue;
        if (c->TabStop()) out.push_back(c);
        CollectTabStops(c, out);
    }
}

// Searches depth first in the order of Controls, not in tab order; the first showing, enabled
// button that pick accepts wins.
template <class Pick>
TButton* FindButton(const TWinControl* parent, Pick pick)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Showing() || !c->EnabledInTree()) continue;
        if (auto* b = Is<TButton>(c); b && pick(b)) return b;
        if (auto* w = Is<TWinControl>(c))
            if (TButton* b = FindButton(w, pick)) return b;
    }
    return nullptr;
}

}  // namespace

void TCustomForm::SelectNext(bool Forward)
{
    std::vector<TWinControl*> stops;
    CollectTabStops(this, stops);
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), FActiveControl);
    size_t n = stops.size();
    size_t next;
    if (it == stops.end()) next = Forward ? 0 : n - 1;
    else next = (size_t(it - stops.begin()) + (Forward ? 1 : n - 1)) % n;
    FocusControl(stops[next]);
}

TButton* TCustomForm::DefaultButton() const
{
    return FindButton(this, [](TButton* b) { return b->Default(); });
}

TButton* TCustomForm::CancelButton() const
{
    return FindButton(this, [](TButton* b) { return b->Cancel(); });
}

bool TCustomForm::DispatchKeyDown(uint16_t Key, TShiftState Shift)
{
    // An active control that can't take the focus counts as none, and the form then receives the
    // key itself even without KeyPreview.
    TWinControl* target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : nullptr;
    if (FKeyPreview || !target) {
        TWinControl::KeyDown(Key, Shift);
        // A key set to 0 has been swallowed: it goes no further and counts as handled.
        if (Key == 0) return true;
    }
    if (target) {
        target->KeyDown(Key, Shift);
        if (Key == 0) return true;
    }
    switch (Key) {
    case VK_RETURN: {
        // A focused button takes Return for itself, ahead of the default button.
        TButton* button = Is<TButton>(target);
        if (!button) button = DefaultButton();
        if (!button) return false;
        button->Click();
        return true;
    }
    case VK_ESCAPE:
        if (TButton* button = CancelButton()) {
            button->Click();
            return true;
        }
        return false;
    case VK_TAB:
        // Tab with Ctrl or Alt is left to the caller. Plain Tab counts as handled even when the
        // form has no tab stops.
        if (Shift & (ssCtrl | ssAlt)) return false;
        SelectNext(!(Shift & ssShift));
        return true;
    default:
        return false;
    }
}

// Routed like key down, form first and then control, but with no default action afterwards and no
// word to the caller on whether the key was used.
void TCustomForm::DispatchKeyPress(char16_t Key)
{
    TWinControl* target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : nullptr;
    if (FKeyPreview || !target) {
        TWinControl::KeyPress(Key);
        if (Key == 0) return;
    }
    if (target) target->KeyPress(Key);
}

void TCustomForm::DispatchKeyUp(uint16_t Key, TShiftState Shift)
{
    TWinControl* target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : nullptr;
    if (FKeyPreview || !target) {
        TWinControl::KeyUp(Key, Shift);
        if (Key == 0) return;
    }
    if (target) target->KeyUp(Key, Shift);
}

// ---- TApplication ---------------------------------------------------------------------

QEV_DEFINE_CLASS(TApplication, TComponent)

TApplication::TApplication()
    : FDefaultFrontEnd(new THeadlessDriver(THeadlessDriver::TDefault{})), FFrontEnd(FDefaultFrontEnd.get())
{
}

TApplication::~TApplication() = default;

// Scopes may nest, but must end in the reverse order of their making, as each puts back the front
// end it found. FrontEnd has to outlive its scope.
TVclFrontEndScope::TVclFrontEndScope(IVclFrontEnd& FrontEnd)
    : FPrevious(std::exchange(Application()->FFrontEnd, &FrontEnd))
{
}

TVclFrontEndScope::~TVclFrontEndScope()
{
    Application()->FFrontEnd = FPrevious;
}

void TApplication::HandleException(const std::exception& E)
{
    // An OnException handler takes the place of the front end's message; it doesn't add to it.
    if (OnException) OnException(this, E);
    else FFrontEnd->ShowException(ExceptionMessage(E));
}

void TApplication::RunUserAction(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const std::exception& e) {
        HandleException(e);
    }
    // Runs after a reported failure too, so whatever the action changed before failing is still
    // painted.
    ProcessMessages();
}

namespace {

// Paints a parent before its children. A control that fails is reported and its children and
// siblings are still painted.
void PaintTree(TControl* control)
{
    try {
        control->Update();
    } catch (const std::exception& e) {
        Application()->HandleException(e);
    }
    if (auto* w = Is<TWinControl>(control))
        for (int i = 0; i < w->ControlCount(); ++i) PaintTree(w->Controls(i));
}

}  // namespace

void TApplication::ProcessMessages()
{
    // Painting can run code that shows, hides or destroys forms, so the loop walks a copy and
    // looks each form up in the live list before touching it. A form shown meanwhile waits for the
    // next call.
    for (TCustomForm* form : std::vector<TCustomForm*>(FShownForms))
        if (std::find(FShownForms.begin(), FShownForms.end(), form) != FShownForms.end()) PaintTree(form);
}

TApplication* Application()
{
    // Made on first use and never destroyed: forms of unloaded packages may still be
    // registered with it when the program ends.
    static TApplication* application = new TApplication();
    return application;
}
