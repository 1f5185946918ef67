/*
 * Gives check boxes, radio buttons, speed buttons, up-down controls and picture buttons their
 * published tables, starting sizes and colours, and the setters that affect their look. Those
 * setters share one pattern: return if nothing changes, store the value, then send ccChanged
 * through NotifyView. The defaults in the tables repeat the initial values of the fields, and the
 * two must change together, because a property equal to its default is not written to a form file.
 */
#include "vcl/Buttons.h"

PTypeInfo TypeInfoTCheckBoxState()
{
    // The names must follow the order of the enumerators, since a value is looked up by position:
    // cbGrayed is 2.
    static const TTypeInfo info = EnumerationTypeInfo(u"TCheckBoxState", {u"cbUnchecked", u"cbChecked", u"cbGrayed"});
    return &info;
}

// ---- TCheckBox ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TCheckBox, TWinControl,
                 {Property(u"Alignment", TypeInfoTAlignment(), &TCheckBox::Alignment, &TCheckBox::SetAlignment,
                           int64_t(TAlignment::taRightJustify)),
                  Property(u"AllowGrayed", TypeInfoBoolean(), &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed, int64_t(0)),
                  Property(u"Caption", TypeInfoString(), &TCheckBox::Caption, &TCheckBox::SetCaption),
                  Property(u"Checked", TypeInfoBoolean(), &TCheckBox::Checked, &TCheckBox::SetChecked, int64_t(0)),
                  NotStored(Property(u"State", TypeInfoTCheckBoxState(), &TCheckBox::State, &TCheckBox::SetState,
                                     int64_t(TCheckBoxState::cbUnchecked)))})

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner)
{
    // Constructor values hold until a form file or code sets others.
    SetBounds(0, 0, 97, 17);
    SetColor(clBtnFace);
    SetTabStop(true);
}

void TCheckBox::SetState(TCheckBoxState Value)
{
    // SetChecked also ends here, so either property leads to one change and one notification.
    // Going from cbGrayed to Checked False is a real change, to cbUnchecked. AllowGrayed is not
    // consulted.
    if (Value == FState) return;
    FState = Value;
    // The field is stored first, so a view that reads State during the call gets the new value.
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
                 {Property(u"Alignment", TypeInfoTAlignment(), &TRadioButton::Alignment, &TRadioButton::SetAlignment,
                           int64_t(TAlignment::taRightJustify)),
                  Property(u"Caption", TypeInfoString(), &TRadioButton::Caption, &TRadioButton::SetCaption),
                  Property(u"Checked", TypeInfoBoolean(), &TRadioButton::Checked, &TRadioButton::SetChecked, int64_t(0))})

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 113, 17);
    SetColor(clBtnFace);
    SetTabStop(true);
}

void TRadioButton::SetChecked(bool Value)
{
    // This return also keeps the work on siblings short: those already unchecked do nothing and
    // send nothing.
    if (Value == FChecked) return;
    FChecked = Value;
    // Only checking reaches the siblings; unchecking leaves the group with none checked. Say A is
    // checked and B gets True: B stores it, A gets False, skips this loop because its own value is
    // now False, and notifies; B notifies last. Without a parent there are no siblings to visit,
    // and during loading each button keeps its own value from the file.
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
                 {Property(u"Caption", TypeInfoString(), &TSpeedButton::Caption, &TSpeedButton::SetCaption),
                  Property(u"Down", TypeInfoBoolean(), &TSpeedButton::Down, &TSpeedButton::SetDown, int64_t(0)),
                  Property(u"Flat", TypeInfoBoolean(), &TSpeedButton::Flat, &TSpeedButton::SetFlat, int64_t(0)),
                  Property(u"GroupIndex", TypeInfoInteger(), &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex,
                           int64_t(0))})

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner)
{
    // The base is TControl, not TWinControl, and no tab stop is set, in keeping with a button that
    // takes no focus.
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

PTypeInfo TypeInfoTUDOrientation()
{
    // Position gives the value here too, so udVertical is 1, the default that the table below
    // publishes.
    static const TTypeInfo info = EnumerationTypeInfo(u"TUDOrientation", {u"udHorizontal", u"udVertical"});
    return &info;
}

// Min, Max and Position are stored without being compared with each other, so a form file may give
// them in any order: Position 150 read before Max 200 stays 150.
QEV_DEFINE_CLASS(TUpDown, TWinControl,
                 {Property(u"Associate", TWinControl::StaticClass()->ClassTypeInfo(), &TUpDown::Associate, &TUpDown::SetAssociate),
                  Property(u"Max", TypeInfoInteger(), &TUpDown::Max, &TUpDown::SetMax, int64_t(100)),
                  Property(u"Min", TypeInfoInteger(), &TUpDown::Min, &TUpDown::SetMin, int64_t(0)),
                  Property(u"Orientation", TypeInfoTUDOrientation(), &TUpDown::Orientation, &TUpDown::SetOrientation,
                           int64_t(TUDOrientation::udVertical)),
                  Property(u"Position", TypeInfoInteger(), &TUpDown::Position, &TUpDown::SetPosition, int64_t(0)),
                  Property(u"Thousands", TypeInfoBoolean(), &TUpDown::Thousands, &TUpDown::SetThousands, int64_t(1)),
                  Property(u"Wrap", TypeInfoBoolean(), &TUpDown::Wrap, &TUpDown::SetWrap, int64_t(0))})

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 17, 21);
    SetColor(clBtnFace);
}

void TUpDown::Notification(TComponent* Component, TOperation Operation)
{
    TWinControl::Notification(Component, Operation);
    // Dropping the pointer when the associated control is removed keeps Associate from returning a
    // destroyed object. Removal of any other component leaves it alone, and the base class has
    // handled the notice first in both cases.
    if (Operation == TOperation::opRemove && Component == FAssociate) FAssociate = nullptr;
}

// ---- TBitBtn --------------------------------------------------------------------------

QEV_DEFINE_CLASS(TBitBtn, TButton)
