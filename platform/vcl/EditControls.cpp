#include "vcl/EditControls.h"

QEV_DEFINE_CLASS(TEditButton, TPersistent,
                 {Property(u"ImageIndex", TypeInfoInteger(), &TEditButton::ImageIndex, &TEditButton::SetImageIndex),
                  Property(u"Visible", &TEditButton::Visible, &TEditButton::SetVisible)})

void TEditButton::Assign(TPersistent* Source)
{
    auto* other = Is<TEditButton>(Source);
    if (!other) return TPersistent::Assign(Source);
    FVisible = other->FVisible;
    FImageIndex = other->FImageIndex;
}

QEV_DEFINE_CLASS(TButtonedEdit, TEdit,
                 {Property(u"LeftButton", TEditButton::StaticClass()->ClassTypeInfo(), &TButtonedEdit::LeftButton,
                           &TButtonedEdit::SetLeftButton),
                  Property(u"RightButton", TEditButton::StaticClass()->ClassTypeInfo(), &TButtonedEdit::RightButton,
                           &TButtonedEdit::SetRightButton),
                  Property(u"OnLeftButtonClick", &TButtonedEdit::OnLeftButtonClick),
                  Property(u"OnRightButtonClick", &TButtonedEdit::OnRightButtonClick)})

QEV_DEFINE_CLASS(TSpinEdit, TEdit,
                 {Property(u"Increment", TypeInfoInteger(), &TSpinEdit::Increment, &TSpinEdit::SetIncrement),
                  Property(u"MaxValue", TypeInfoInteger(), &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue),
                  Property(u"MinValue", TypeInfoInteger(), &TSpinEdit::MinValue, &TSpinEdit::SetMinValue),
                  Property(u"Value", TypeInfoInteger(), &TSpinEdit::Value, &TSpinEdit::SetValue)})
