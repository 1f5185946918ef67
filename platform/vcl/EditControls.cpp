#include "vcl/EditControls.h"

QEV_DEFINE_CLASS(TEditButton, TPersistent,
                 {Property(u"DisabledImageIndex", TypeInfoInteger(), &TEditButton::FDisabledImageIndex),
                  Property(u"DisabledImageName", &TEditButton::FDisabledImageName),
                  Property(u"DropDownMenu", &TEditButton::DropDownMenu, &TEditButton::SetDropDownMenu),
                  Property(u"Enabled", &TEditButton::FEnabled),
                  Property(u"Hint", &TEditButton::FHint),
                  Property(u"HotImageIndex", TypeInfoInteger(), &TEditButton::FHotImageIndex),
                  Property(u"HotImageName", &TEditButton::FHotImageName),
                  Property(u"ImageIndex", TypeInfoInteger(), &TEditButton::ImageIndex, &TEditButton::SetImageIndex),
                  Property(u"ImageName", &TEditButton::FImageName),
                  Property(u"PressedImageIndex", TypeInfoInteger(), &TEditButton::FPressedImageIndex),
                  Property(u"PressedImageName", &TEditButton::FPressedImageName),
                  Property(u"Visible", &TEditButton::Visible, &TEditButton::SetVisible)})

void TEditButton::SetDropDownMenu(TPopupMenu* Value)
{
    FDropDownMenu = Value;
    if (FEdit) FEdit->FreeNotification(Value);
}

void TEditButton::Assign(TPersistent* Source)
{
    auto* other = Is<TEditButton>(Source);
    if (!other) return TPersistent::Assign(Source);
    for (const TPropInfo* prop : GetPropInfos(StaticClass())) prop->Set(this, prop->Get(other));
}

void TButtonedEdit::Notification(TComponent* Component, TOperation Operation)
{
    TEdit::Notification(Component, Operation);
    if (Operation != TOperation::opRemove) return;
    for (TEditButton* button : {FLeftButton.get(), FRightButton.get()})
        if (button->FDropDownMenu == Component) button->FDropDownMenu = nullptr;
}

QEV_DEFINE_CLASS(TButtonedEdit, TEdit,
                 {Property(u"LeftButton", TEditButton::StaticClass()->ClassTypeInfo(), &TButtonedEdit::LeftButton,
                           &TButtonedEdit::SetLeftButton),
                  Property(u"RightButton", TEditButton::StaticClass()->ClassTypeInfo(), &TButtonedEdit::RightButton,
                           &TButtonedEdit::SetRightButton),
                  Property(u"OnLeftButtonClick", &TButtonedEdit::OnLeftButtonClick),
                  Property(u"OnRightButtonClick", &TButtonedEdit::OnRightButtonClick),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue())})

QEV_DEFINE_CLASS(TSpinEdit, TEdit,
                 {Property(u"Increment", TypeInfoInteger(), &TSpinEdit::Increment, &TSpinEdit::SetIncrement),
                  Property(u"MaxValue", TypeInfoInteger(), &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue),
                  Property(u"MinValue", TypeInfoInteger(), &TSpinEdit::MinValue, &TSpinEdit::SetMinValue),
                  Property(u"Value", TypeInfoInteger(), &TSpinEdit::Value, &TSpinEdit::SetValue)})

QEV_ENUM_TYPEINFO(TLabelPosition)
QEV_ENUM_TYPEINFO(TFileDialogKind)
QEV_ENUM_TYPEINFO(TDefaultDateEditIcons)
QEV_EVENT_TYPEINFO(TAcceptFileNameEvent)
QEV_EVENT_TYPEINFO(TAcceptDateEvent)

QEV_DEFINE_CLASS(TBoundLabelSide, TPersistent,
                 {Property(u"Control", &TBoundLabelSide::Target, &TBoundLabelSide::SetTarget),
                  Property(u"Side", &TBoundLabelSide::Side, &TBoundLabelSide::SetSide)})

void TBoundLabelSide::SetTarget(TControl* Value)
{
    FTarget = Value;
    if (FEdit) FEdit->FreeNotification(Value);
}

QEV_DEFINE_CLASS(TBoundLabel, TPersistent,
                 {LclOnly(MadeWhenSet(u"AnchorSideLeft", &TBoundLabel::SideAt<0>, &TBoundLabel::MakeSideAt<0>)),
                  LclOnly(MadeWhenSet(u"AnchorSideTop", &TBoundLabel::SideAt<1>, &TBoundLabel::MakeSideAt<1>)),
                  LclOnly(MadeWhenSet(u"AnchorSideRight", &TBoundLabel::SideAt<2>, &TBoundLabel::MakeSideAt<2>)),
                  LclOnly(MadeWhenSet(u"AnchorSideBottom", &TBoundLabel::SideAt<3>, &TBoundLabel::MakeSideAt<3>)),
                  Property(u"Left", TypeInfoInteger(), &TBoundLabel::FLeft),
                  Property(u"Top", TypeInfoInteger(), &TBoundLabel::FTop),
                  Property(u"Caption", &TBoundLabel::FCaption),
                  Property(u"Color", TypeInfoTColor(), &TBoundLabel::FColor),
                  VclOnly(NotStored(Property(u"ExplicitHeight", TypeInfoInteger(), &TBoundLabel::FExplicitHeight))),
                  VclOnly(NotStored(Property(u"ExplicitLeft", TypeInfoInteger(), &TBoundLabel::FExplicitLeft))),
                  VclOnly(NotStored(Property(u"ExplicitTop", TypeInfoInteger(), &TBoundLabel::FExplicitTop))),
                  VclOnly(NotStored(Property(u"ExplicitWidth", TypeInfoInteger(), &TBoundLabel::FExplicitWidth))),
                  Property(u"Font", &TBoundLabel::FFont),
                  NoDefault(Property(u"Height", TypeInfoInteger(), &TBoundLabel::FHeight)),
                  Property(u"Layout", &TBoundLabel::FLayout),
                  Property(u"ParentColor", &TBoundLabel::FParentColor),
                  Property(u"ParentFont", &TBoundLabel::FParentFont),
                  Property(u"ShowAccelChar", &TBoundLabel::FShowAccelChar),
                  Property(u"Transparent", &TBoundLabel::FTransparent),
                  NoDefault(Property(u"Width", TypeInfoInteger(), &TBoundLabel::FWidth)),
                  Property(u"WordWrap", &TBoundLabel::FWordWrap),
                  Property(u"Tag", TypeInfoInteger(), &TBoundLabel::FTag),
                  Property(u"OnClick", &TBoundLabel::OnClick),
                  Property(u"OnDblClick", &TBoundLabel::OnDblClick),
                  Property(u"OnMouseEnter", &TBoundLabel::OnMouseEnter),
                  Property(u"OnMouseLeave", &TBoundLabel::OnMouseLeave)})

void TBoundLabel::Assign(TPersistent* Source)
{
    auto* other = Is<TBoundLabel>(Source);
    if (!other) return TPersistent::Assign(Source);
    for (const TPropInfo* prop : GetPropInfos(StaticClass()))
        if (prop->Set) prop->Set(this, prop->Get(other));
    for (int i = 0; i < 4; ++i) {
        const TBoundLabelSide* side = other->Side(i);
        if (!side && !Side(i)) continue;
        MakeSide(i)->SetTarget(side ? side->Target() : nullptr);
        MakeSide(i)->SetSide(side ? side->Side() : TAnchorSideReference::asrTop);
    }
}

TBoundLabelSide* TBoundLabel::MakeSide(int Index)
{
    if (!FSides[Index]) FSides[Index] = std::make_unique<TBoundLabelSide>(FEdit);
    return FSides[Index].get();
}

void TBoundLabel::Forget(const TComponent* Component)
{
    for (const auto& side : FSides)
        if (side && side->Target() == Component) side->SetTarget(nullptr);
}

QEV_DEFINE_CLASS(TMaskEdit, TEdit,
                 {RareProperty(u"EditMask", TypeInfoString(), String())})

TMaskEdit::TMaskEdit(TComponent* AOwner) : TEdit(AOwner)
{
    SetBounds(0, 0, 121, 21);
}

QEV_DEFINE_CLASS(TLabeledEdit, TEdit,
                 {Property(u"EditLabel", &TLabeledEdit::FEditLabel),
                  RareProperty(u"LabelPosition", TypeInfo<TLabelPosition>(), int64_t(TLabelPosition::lpAbove)),
                  RareProperty(u"LabelSpacing", TypeInfoInteger(), int64_t(3))})

TLabeledEdit::TLabeledEdit(TComponent* AOwner) : TEdit(AOwner)
{
    SetBounds(0, 0, 121, 21);
}

void TLabeledEdit::Notification(TComponent* Component, TOperation Operation)
{
    TEdit::Notification(Component, Operation);
    if (Operation == TOperation::opRemove) FEditLabel.Forget(Component);
}

QEV_DEFINE_CLASS(TFloatSpinEdit, TEdit,
                 {RareProperty(u"DecimalPlaces", TypeInfoInteger(), int64_t(2)),
                  RareProperty(u"Increment", TypeInfoExtended(), (long double)1),
                  RareProperty(u"MaxValue", TypeInfoExtended(), (long double)100),
                  RareProperty(u"MinValue", TypeInfoExtended(), (long double)0),
                  RareProperty(u"Value", TypeInfoExtended(), (long double)0),
                  RareProperty(u"EditorEnabled", TypeInfoBoolean(), int64_t(1))})

TFloatSpinEdit::TFloatSpinEdit(TComponent* AOwner) : TEdit(AOwner)
{
    SetBounds(0, 0, 121, 21);
}

// The LCL names it TEditButton, a name the IDE gives the end of a buttoned edit (whose class
// is the C++ TEditButton): its class information is written out to give it the LCL's name.
TClass TEditWithButton::StaticClass()
{
    static const TClassInfo info(
        u"TEditButton", TEdit::StaticClass(), qev_detail::FactoryOf<TEditWithButton>(),
        {RareProperty(u"ButtonCaption", TypeInfoString(), String()),
         RareProperty(u"ButtonHint", TypeInfoString(), String()),
         RareProperty(u"ButtonOnlyWhenFocused", TypeInfoBoolean(), int64_t(0)),
         RareProperty(u"ButtonWidth", TypeInfoInteger(), int64_t(23)),
         RareProperty(u"DirectInput", TypeInfoBoolean(), int64_t(1)),
         RareProperty(u"Flat", TypeInfoBoolean(), int64_t(0)),
         RareProperty(u"FocusOnButtonClick", TypeInfoBoolean(), int64_t(0)),
         RareProperty(u"ImageIndex", TypeInfoInteger(), int64_t(-1)),
         RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
         RareProperty(u"ImageWidth", TypeInfoInteger(), int64_t(0)),
         RareProperty(u"NumGlyphs", TypeInfoInteger(), int64_t(1)),
         RareProperty(u"Spacing", TypeInfoInteger(), int64_t(4)),
         RareProperty(u"OnButtonClick", TypeInfo<TNotifyEvent>(), TMethodValue())});
    return &info;
}

TEditWithButton::TEditWithButton(TComponent* AOwner) : TEdit(AOwner)
{
    SetBounds(0, 0, 80, 23);
}

QEV_DEFINE_CLASS(TFileNameEdit, TEditWithButton,
                 {                  RareProperty(u"DefaultExt", TypeInfoString(), String()),
                  RareProperty(u"DialogKind", TypeInfo<TFileDialogKind>(), int64_t(TFileDialogKind::dkOpen)),
                  RareProperty(u"DialogOptions", TypeInfoTOpenOptions(), int64_t(1 << int(TOpenOption::ofEnableSizing))),
                  RareProperty(u"DialogTitle", TypeInfoString(), String()),
                  RareProperty(u"FileName", TypeInfoString(), String()),
                  RareProperty(u"Filter", TypeInfoString(), String()),
                  RareProperty(u"FilterIndex", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"HideDirectories", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"InitialDir", TypeInfoString(), String()),
                  RareProperty(u"OnAcceptFileName", TypeInfo<TAcceptFileNameEvent>(), TMethodValue())})

TFileNameEdit::TFileNameEdit(TComponent* AOwner) : TEditWithButton(AOwner)
{
    SetBounds(0, 0, 121, 23);
}

QEV_DEFINE_CLASS(TDirectoryEdit, TEditWithButton,
                 {                  RareProperty(u"DialogTitle", TypeInfoString(), String()),
                  RareProperty(u"Directory", TypeInfoString(), String()),
                  RareProperty(u"RootDir", TypeInfoString(), String()),
                  RareProperty(u"ShowHidden", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnAcceptDirectory", TypeInfo<TAcceptFileNameEvent>(), TMethodValue())})

TDirectoryEdit::TDirectoryEdit(TComponent* AOwner) : TEditWithButton(AOwner)
{
    SetBounds(0, 0, 121, 23);
}

QEV_DEFINE_CLASS(TDateEdit, TEditWithButton,
                 {                  RareProperty(u"DateFormat", TypeInfoString(), String()),
                  RareProperty(u"DateOrder", TypeInfo<TDateDisplayOrder>(), int64_t(TDateDisplayOrder::ddoTryDefault)),
                  RareProperty(u"DefaultToday", TypeInfo<TDefaultDateEditIcons>(), int64_t(TDefaultDateEditIcons::dtiDefault)),
                  RareProperty(u"OnAcceptDate", TypeInfo<TAcceptDateEvent>(), TMethodValue())})

TDateEdit::TDateEdit(TComponent* AOwner) : TEditWithButton(AOwner)
{
    SetBounds(0, 0, 103, 23);
}

QEV_DEFINE_CLASS(TTimeEdit, TEditWithButton,
                 {                  RareProperty(u"SimpleLayout", TypeInfoBoolean(), int64_t(1))})

TTimeEdit::TTimeEdit(TComponent* AOwner) : TEditWithButton(AOwner)
{
    SetBounds(0, 0, 103, 23);
}

QEV_DEFINE_CLASS(TCalcEdit, TEditWithButton,
                 {                  RareProperty(u"AsFloat", TypeInfoExtended(), (long double)0.0),
                  RareProperty(u"DecimalPlaces", TypeInfoInteger(), int64_t(2)),
                  RareProperty(u"DialogTitle", TypeInfoString(), String())})

TCalcEdit::TCalcEdit(TComponent* AOwner) : TEditWithButton(AOwner)
{
    SetBounds(0, 0, 80, 23);
}
