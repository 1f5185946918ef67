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

void TButtonedEdit::SetImages(TCustomImageList* Value)
{
    if (Value == FImages) return;
    FImages = Value;
    FreeNotification(Value);
    NotifyView(TControlChange::ccChanged);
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
                  Property(u"Images", &TButtonedEdit::Images, &TButtonedEdit::SetImages)})

QEV_DEFINE_CLASS(TSpinEdit, TEdit,
                 {Property(u"Increment", TypeInfoInteger(), &TSpinEdit::Increment, &TSpinEdit::SetIncrement),
                  Property(u"MaxValue", TypeInfoInteger(), &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue),
                  Property(u"MinValue", TypeInfoInteger(), &TSpinEdit::MinValue, &TSpinEdit::SetMinValue),
                  Property(u"Value", TypeInfoInteger(), &TSpinEdit::Value, &TSpinEdit::SetValue)})
