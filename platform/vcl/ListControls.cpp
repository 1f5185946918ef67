#include "vcl/ListControls.h"

QEV_ENUM_TYPEINFO(TComboBoxStyle)
QEV_ENUM_TYPEINFO(TScrollStyle)

// ---- TComboBox ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TComboBox, TWinControl,
                 {Property(u"DropDownCount", TypeInfoInteger(), &TComboBox::DropDownCount,
                           &TComboBox::SetDropDownCount),
                  Property(u"ItemIndex", TypeInfoInteger(), &TComboBox::ItemIndex, &TComboBox::SetItemIndex),
                  Property(u"Items", &TComboBox::Items, &TComboBox::SetItems),
                  Property(u"Style", &TComboBox::Style, &TComboBox::SetStyle),
                  Property(u"Text", &TComboBox::Text, &TComboBox::SetText),
                  Property(u"OnChange", &TComboBox::OnChange)})

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
}

QEV_ENUM_TYPEINFO(TColorBoxStyles)

PTypeInfo TypeInfoTColorBoxStyle()
{
    static const TTypeInfo info = SetTypeInfo(u"TColorBoxStyle", TypeInfo<TColorBoxStyles>());
    return &info;
}

QEV_DEFINE_CLASS(TColorBox, TComboBox,
                 {Property(u"Selected", TypeInfoTColor(), &TColorBox::Selected, &TColorBox::SetSelected),
                  Property(u"Style", TypeInfoTColorBoxStyle(), &TColorBox::Style, &TColorBox::SetStyle)})

// ---- TListBox -------------------------------------------------------------------------

QEV_DEFINE_CLASS(TListBox, TWinControl,
                 {Property(u"ItemHeight", TypeInfoInteger(), &TListBox::ItemHeight, &TListBox::SetItemHeight),
                  Property(u"Items", &TListBox::Items, &TListBox::SetItems)})

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
}

QEV_DEFINE_CLASS(TCheckListBox, TListBox, {Property(u"OnClickCheck", &TCheckListBox::OnClickCheck)})

// ---- TMemo ----------------------------------------------------------------------------

QEV_DEFINE_CLASS(TMemo, TWinControl,
                 {Property(u"Lines", &TMemo::Lines, &TMemo::SetLines),
                  Property(u"ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly),
                  Property(u"ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars),
                  Property(u"WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap),
                  Property(u"OnChange", &TMemo::OnChange)})

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
}

void TMemo::SetName(const String& Value)
{
    const TComponent* owner = Owner();
    bool follows = IsDesigning() && !IsLoading() && !(owner && (owner->ComponentState() & csLoading)) &&
                   ((FLines->Count() == 0 && Name().empty()) || (FLines->Count() == 1 && FLines->Strings(0) == Name()));
    TWinControl::SetName(Value);
    if (!follows) return;
    FLines->Clear();
    FLines->Add(Value);
    NotifyView(TControlChange::ccChanged);
}

QEV_DEFINE_CLASS(TRichEdit, TMemo)
