#include "vcl/Buttons.h"

QEV_ENUM_TYPEINFO(TCheckBoxState)

// ---- TCheckBox ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TCheckBox, TWinControl,
                 {Property(u"Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment),
                  Property(u"AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed),
                  StoredWhen(Property(u"Caption", &TCheckBox::Caption, &TCheckBox::SetCaption),
                                      &TControl::CaptionStored),
                  Property(u"Checked", &TCheckBox::Checked, &TCheckBox::SetChecked),
                  NotStored(Property(u"State", &TCheckBox::State, &TCheckBox::SetState))})

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 97, 17);
    SetColor(clBtnFace);
    SetTabStop(true);
}

void TCheckBox::SetState(TCheckBoxState Value)
{
    if (Value == FState) return;
    FState = Value;
    NotifyView(TControlChange::ccChanged);
}

void TCheckBox::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    NotifyView(TControlChange::ccChanged);
}

// ---- TRadioButton ---------------------------------------------------------------------

QEV_DEFINE_CLASS(TRadioButton, TWinControl,
                 {Property(u"Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment),
                  StoredWhen(Property(u"Caption", &TRadioButton::Caption, &TRadioButton::SetCaption),
                                      &TControl::CaptionStored),
                  Property(u"Checked", &TRadioButton::Checked, &TRadioButton::SetChecked)})

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 113, 17);
    SetColor(clBtnFace);
    SetTabStop(true);
}

void TRadioButton::SetChecked(bool Value)
{
    if (Value == FChecked) return;
    FChecked = Value;
    if (FChecked && !IsLoading() && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* sibling = Is<TRadioButton>(Parent()->Controls(i)); sibling && sibling != this) sibling->SetChecked(false);
    NotifyView(TControlChange::ccChanged);
}

void TRadioButton::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    NotifyView(TControlChange::ccChanged);
}

// ---- TSpeedButton ---------------------------------------------------------------------

QEV_DEFINE_CLASS(TSpeedButton, TControl,
                 {StoredWhen(Property(u"Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption),
                                      &TControl::CaptionStored),
                  Property(u"Down", &TSpeedButton::Down, &TSpeedButton::SetDown),
                  Property(u"Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat),
                  Property(u"GroupIndex", TypeInfoInteger(), &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex)})

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 23, 22);
    SetColor(clBtnFace);
}

void TSpeedButton::SetFlat(bool Value)
{
    if (Value == FFlat) return;
    FFlat = Value;
    NotifyView(TControlChange::ccChanged);
}

void TSpeedButton::SetDown(bool Value)
{
    if (Value == FDown) return;
    FDown = Value;
    NotifyView(TControlChange::ccChanged);
}

// ---- TUpDown -------------------------------------------------------------------------

QEV_ENUM_TYPEINFO(TUDOrientation)

QEV_DEFINE_CLASS(TUpDown, TWinControl,
                 {Property(u"Associate", TWinControl::StaticClass()->ClassTypeInfo(), &TUpDown::Associate,
                           &TUpDown::SetAssociate),
                  Property(u"Max", TypeInfoInteger(), &TUpDown::Max, &TUpDown::SetMax),
                  Property(u"Min", TypeInfoInteger(), &TUpDown::Min, &TUpDown::SetMin),
                  Property(u"Orientation", &TUpDown::Orientation, &TUpDown::SetOrientation),
                  Property(u"Position", TypeInfoInteger(), &TUpDown::Position, &TUpDown::SetPosition),
                  Property(u"Thousands", &TUpDown::Thousands, &TUpDown::SetThousands),
                  Property(u"Wrap", &TUpDown::Wrap, &TUpDown::SetWrap)})

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 17, 21);
    SetColor(clBtnFace);
}

void TUpDown::Notification(TComponent* Component, TOperation Operation)
{
    TWinControl::Notification(Component, Operation);
    if (Operation == TOperation::opRemove && Component == FAssociate) FAssociate = nullptr;
}

// ---- TBitBtn --------------------------------------------------------------------------

QEV_DEFINE_CLASS(TBitBtn, TButton)
