#include "vcl/ExtCtrls.h"

QEV_DEFINE_CLASS(TPaintBox, TControl, {Property(u"OnPaint", &TPaintBox::OnPaint)})

TPaintBox::TPaintBox(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
    SetParentColor(true);
    CreateRaster();
}

void TPaintBox::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Parent() ? Parent()->Color() : Color());
    canvas->FillRect(ClientRect());
    // Set after the fill, so that the handler starts with the box's own colour and not the
    // parent's.
    canvas->Brush()->SetColor(Color());
    canvas->Font()->Assign(Font());
    if (OnPaint) OnPaint(this);
}

QEV_DEFINE_CLASS(TTimer, TNonVisualComponent,
                 {Property(u"Enabled", &TTimer::FEnabled),
                  Property(u"Interval", TypeInfoInteger(), &TTimer::FInterval),
                  Property(u"OnStartTimer", &TTimer::OnStartTimer),
                  Property(u"OnStopTimer", &TTimer::OnStopTimer),
                  Property(u"OnTimer", &TTimer::OnTimer)})

QEV_ENUM_TYPEINFO(TIdleTimerAutoEvent)

QEV_DEFINE_CLASS(TIdleTimer, TTimer,
                 {Property(u"AutoEnabled", &TIdleTimer::FAutoEnabled),
                  Property(u"AutoEndEvent", &TIdleTimer::FAutoEndEvent),
                  Property(u"AutoStartEvent", &TIdleTimer::FAutoStartEvent),
                  Property(u"FireOnIdle", &TIdleTimer::FFireOnIdle)})

QEV_ENUM_TYPEINFO(TFlowStyle)
QEV_ENUM_TYPEINFO(TExpandStyle)
QEV_ENUM_TYPEINFO(TStackPanelOrientation)
QEV_ENUM_TYPEINFO(TStackPanelControlHorizontalPositioning)
QEV_ENUM_TYPEINFO(TStackPanelControlVerticalPositioning)
QEV_ENUM_TYPEINFO(TPanelButton)
QEV_ENUM_TYPEINFO(TButtonOrder)
QEV_ENUM_TYPEINFO(TGrabStyle)
QEV_ENUM_TYPEINFO(TBalloonFlags)
QEV_ENUM_TYPEINFO(TBalloonHintStyle)
QEV_EVENT_TYPEINFO(TSysLinkEvent)
QEV_EVENT_TYPEINFO(TExceptionNotifyEvent)
QEV_EVENT_TYPEINFO(TIdleEvent)
QEV_EVENT_TYPEINFO(TMessageEvent)
QEV_EVENT_TYPEINFO(TShowHintEvent)
QEV_EVENT_TYPEINFO(TActionEventName)

PTypeInfo TypeInfoTPanelButtons()
{
    static const TTypeInfo info = SetTypeInfo(u"TPanelButtons", TypeInfo<TPanelButton>());
    return &info;
}

QEV_DEFINE_CLASS(TPanelItem, TCollectionItem,
                 {Property(u"AutoSize", &TPanelItem::FAutoSize),
                  Property(u"Column", TypeInfoInteger(), &TPanelItem::FColumn),
                  Property(u"ColumnSpan", TypeInfoInteger(), &TPanelItem::FColumnSpan),
                  Property(u"Control", TControl::StaticClass()->ClassTypeInfo(), &TPanelItem::FControl),
                  Property(u"HorizontalPositioning", &TPanelItem::FHorizontalPositioning),
                  Property(u"Row", TypeInfoInteger(), &TPanelItem::FRow),
                  Property(u"RowSpan", TypeInfoInteger(), &TPanelItem::FRowSpan),
                  Property(u"SizeStyle", TypeInfoInteger(), &TPanelItem::FSizeStyle),
                  Property(u"Value", TypeInfoExtended(), &TPanelItem::FValue),
                  Property(u"VerticalPositioning", &TPanelItem::FVerticalPositioning)})

QEV_DEFINE_CLASS(TPanelBitBtn, TPersistent,
                 {Property(u"Caption", &TPanelBitBtn::FCaption),
                  Property(u"DefaultCaption", &TPanelBitBtn::FDefaultCaption),
                  Property(u"Enabled", &TPanelBitBtn::FEnabled),
                  Property(u"Hint", &TPanelBitBtn::FHint),
                  Property(u"Name", &TPanelBitBtn::FName),
                  Property(u"ShowHint", &TPanelBitBtn::FShowHint),
                  Property(u"OnClick", &TPanelBitBtn::FOnClick)})

void TPanelBitBtn::Assign(TPersistent* Source)
{
    auto* other = Is<TPanelBitBtn>(Source);
    if (!other) return TPersistent::Assign(Source);
    for (const TPropInfo* prop : GetPropInfos(StaticClass())) prop->Set(this, prop->Get(other));
}

QEV_DEFINE_CLASS(TLinkLabel, TWinControl,
                 {StoredWhen(Property(u"Caption", &TLinkLabel::Caption, &TLinkLabel::SetCaption), &TControl::CaptionStored),
                  RareProperty(u"Alignment", TypeInfo<TAlignment>(), int64_t(TAlignment::taLeftJustify)),
                  RareProperty(u"UseVisualStyle", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnLinkClick", TypeInfo<TSysLinkEvent>(), TMethodValue())})

TLinkLabel::TLinkLabel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 53, 17);
    SetTabStop(true);
}

QEV_DEFINE_CLASS(TFlowPanel, TPanel,
                 {Property(u"ControlCollection", &TFlowPanel::FControlCollection),
                  RareProperty(u"AutoWrap", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"FlowStyle", TypeInfo<TFlowStyle>(), int64_t(TFlowStyle::fsLeftRightTopBottom))})

TFlowPanel::TFlowPanel(TComponent* AOwner) : TPanel(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetPlacesOwnChildren(true);  // its own way, not by the children's Align
}

QEV_DEFINE_CLASS(TGridPanel, TPanel,
                 {Property(u"ColumnCollection", &TGridPanel::FColumnCollection),
                  Property(u"ControlCollection", &TGridPanel::FControlCollection),
                  RareProperty(u"ExpandStyle", TypeInfo<TExpandStyle>(), int64_t(TExpandStyle::emAddRows)),
                  Property(u"RowCollection", &TGridPanel::FRowCollection)})

TGridPanel::TGridPanel(TComponent* AOwner) : TPanel(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetPlacesOwnChildren(true);  // its own way, not by the children's Align
}

QEV_DEFINE_CLASS(TStackPanel, TPanel,
                 {Property(u"ControlCollection", &TStackPanel::FControlCollection),
                  RareProperty(u"HorizontalPositioning", TypeInfo<TStackPanelControlHorizontalPositioning>(), int64_t(TStackPanelControlHorizontalPositioning::sphpLeft)),
                  RareProperty(u"Orientation", TypeInfo<TStackPanelOrientation>(), int64_t(TStackPanelOrientation::spoVertical)),
                  RareProperty(u"Spacing", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"VerticalPositioning", TypeInfo<TStackPanelControlVerticalPositioning>(), int64_t(TStackPanelControlVerticalPositioning::spvpTop))})

TStackPanel::TStackPanel(TComponent* AOwner) : TPanel(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetPlacesOwnChildren(true);  // its own way, not by the children's Align
}

QEV_DEFINE_CLASS(TControlBar, TWinControl,
                 {RareProperty(u"AutoDock", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"AutoDrag", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"DrawingStyle", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"GradientEndColor", TypeInfoTColor(), int64_t(clWindow)),
                  RareProperty(u"GradientStartColor", TypeInfoTColor(), int64_t(clWindow)),
                  RareProperty(u"RowSize", TypeInfoInteger(), int64_t(26)),
                  RareProperty(u"RowSnap", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"OnBandDrag", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnBandMove", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnBandPaint", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnPaint", TypeInfo<TNotifyEvent>(), TMethodValue())})

TControlBar::TControlBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 100, 50);
    SetPlacesOwnChildren(true);  // its own way, not by the children's Align
}

QEV_DEFINE_CLASS(TDividerBevel, TControl,
                 {StoredWhen(Property(u"Caption", &TDividerBevel::Caption, &TDividerBevel::SetCaption), &TControl::CaptionStored),
                  RareProperty(u"BevelStyle", TypeInfo<TBevelStyle>(), int64_t(TBevelStyle::bsLowered)),
                  RareProperty(u"BevelWidth", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"CaptionSpacing", TypeInfoInteger(), int64_t(10)),
                  RareProperty(u"LeftIndent", TypeInfoInteger(), int64_t(10)),
                  RareProperty(u"Orientation", TypeInfo<TTrackBarOrientation>(), int64_t(TTrackBarOrientation::trHorizontal)),
                  RareProperty(u"Style", TypeInfo<TGrabStyle>(), int64_t(TGrabStyle::gsSimple)),
                  RareProperty(u"Transparent", TypeInfoBoolean(), int64_t(1))})

TDividerBevel::TDividerBevel(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 150, 15);
}

QEV_DEFINE_CLASS(TButtonPanel, TWinControl,
                 {Property(u"CancelButton", &TButtonPanel::FCancelButton),
                  Property(u"CloseButton", &TButtonPanel::FCloseButton),
                  Property(u"HelpButton", &TButtonPanel::FHelpButton),
                  Property(u"OKButton", &TButtonPanel::FOKButton),
                  RareProperty(u"ButtonOrder", TypeInfo<TButtonOrder>(), int64_t(TButtonOrder::boDefault)),
                  RareProperty(u"DefaultButton", TypeInfo<TPanelButton>(), int64_t(TPanelButton::pbOK)),
                  RareProperty(u"ShowButtons", TypeInfoTPanelButtons(), int64_t(15)),
                  RareProperty(u"ShowGlyphs", TypeInfoTPanelButtons(), int64_t(15)),
                  RareProperty(u"Spacing", TypeInfoInteger(), int64_t(6)),
                  RareProperty(u"ShowBevel", TypeInfoBoolean(), int64_t(1))})

TButtonPanel::TButtonPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 300, 34);
    SetAlign(DefaultAlign());
}

QEV_DEFINE_CLASS(TCheckGroup, TWinControl,
                 {StoredWhen(Property(u"Caption", &TCheckGroup::Caption, &TCheckGroup::SetCaption), &TControl::CaptionStored),
                  RareProperty(u"AutoFill", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Columns", TypeInfoInteger(), int64_t(1)),
                  RareProperty(u"ColumnLayout", TypeInfo<TColumnLayout>(), int64_t(TColumnLayout::clHorizontalThenVertical)),
                  Property(u"Items", &TCheckGroup::FItems),
                  RareProperty(u"OnItemClick", TypeInfo<TNotifyEvent>(), TMethodValue())})

TCheckGroup::TCheckGroup(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 105);
}

QEV_DEFINE_CLASS(TTrayIcon, TNonVisualComponent,
                 {Property(u"Icon", &TTrayIcon::FIcon),
                  RareProperty(u"Animate", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"AnimateInterval", TypeInfoInteger(), int64_t(1000)),
                  RareProperty(u"BalloonFlags", TypeInfo<TBalloonFlags>(), int64_t(TBalloonFlags::bfNone)),
                  RareProperty(u"BalloonHint", TypeInfoString(), String()),
                  RareProperty(u"BalloonTimeout", TypeInfoInteger(), int64_t(10000)),
                  RareProperty(u"BalloonTitle", TypeInfoString(), String()),
                  RareProperty(u"Hint", TypeInfoString(), String()),
                  RareProperty(u"IconIndex", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"Icons", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"PopUpMenu", TPopupMenu::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"Visible", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnAnimate", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnBalloonClick", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnClick", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnDblClick", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnMouseDown", TypeInfo<TMouseEvent>(), TMethodValue()),
                  RareProperty(u"OnMouseMove", TypeInfo<TMouseMoveEvent>(), TMethodValue()),
                  RareProperty(u"OnMouseUp", TypeInfo<TMouseEvent>(), TMethodValue())})

QEV_DEFINE_CLASS(TApplicationEvents, TNonVisualComponent,
                 {RareProperty(u"OnActionExecute", TypeInfo<TActionEvent>(), TMethodValue()),
                  RareProperty(u"OnActionUpdate", TypeInfo<TActionEvent>(), TMethodValue()),
                  RareProperty(u"OnActivate", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnDeactivate", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnException", TypeInfo<TExceptionNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnHelp", TypeInfo<THelpEvent>(), TMethodValue()),
                  RareProperty(u"OnHint", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnIdle", TypeInfo<TIdleEvent>(), TMethodValue()),
                  RareProperty(u"OnMessage", TypeInfo<TMessageEvent>(), TMethodValue()),
                  RareProperty(u"OnMinimize", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnModalBegin", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnModalEnd", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnRestore", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnSettingChange", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnShortCut", TypeInfo<TShortCutEvent>(), TMethodValue()),
                  RareProperty(u"OnShowHint", TypeInfo<TShowHintEvent>(), TMethodValue())})

QEV_DEFINE_CLASS(TBalloonHint, TNonVisualComponent,
                 {RareProperty(u"Delay", TypeInfoInteger(), int64_t(500)),
                  RareProperty(u"HideAfter", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"Style", TypeInfo<TBalloonHintStyle>(), int64_t(TBalloonHintStyle::bhsStandard))})
