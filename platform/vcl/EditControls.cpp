/*
 * Registers the properties of the edit buttons and of the two edits built on TEdit. A buttoned
 * edit owns its two buttons for as long as it lives. Setting LeftButton or RightButton goes
 * through Assign, which copies the settings into the button already there, so pointers to the
 * buttons stay valid.
 */
#include "vcl/EditControls.h"

// The last arguments repeat the values the fields start with, -1 and false; change both together.
QEV_DEFINE_CLASS(TEditButton, TPersistent,
                 {Property(u"ImageIndex", TypeInfoInteger(), &TEditButton::ImageIndex, &TEditButton::SetImageIndex, int64_t(-1)),
                  Property(u"Visible", TypeInfoBoolean(), &TEditButton::Visible, &TEditButton::SetVisible, int64_t(0))})

void TEditButton::Assign(TPersistent* Source)
{
    auto* other = Is<TEditButton>(Source);
    // A source that is not an edit button is left to the base class, and nothing is copied here.
    if (!other) return TPersistent::Assign(Source);
    FVisible = other->FVisible;
    FImageIndex = other->FImageIndex;
}

QEV_DEFINE_CLASS(TButtonedEdit, TEdit,
                 {Property(u"LeftButton", TEditButton::StaticClass()->ClassTypeInfo(), &TButtonedEdit::LeftButton,
                           &TButtonedEdit::SetLeftButton),
                  Property(u"RightButton", TEditButton::StaticClass()->ClassTypeInfo(), &TButtonedEdit::RightButton,
                           &TButtonedEdit::SetRightButton),
                  Property(u"OnLeftButtonClick", TypeInfoNotifyEvent(), &TButtonedEdit::OnLeftButtonClick),
                  Property(u"OnRightButtonClick", TypeInfoNotifyEvent(), &TButtonedEdit::OnRightButtonClick)})

QEV_DEFINE_CLASS(TSpinEdit, TEdit,
                 {Property(u"Increment", TypeInfoInteger(), &TSpinEdit::Increment, &TSpinEdit::SetIncrement, int64_t(1)),
                  Property(u"MaxValue", TypeInfoInteger(), &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue, int64_t(0)),
                  Property(u"MinValue", TypeInfoInteger(), &TSpinEdit::MinValue, &TSpinEdit::SetMinValue, int64_t(0)),
                  Property(u"Value", TypeInfoInteger(), &TSpinEdit::Value, &TSpinEdit::SetValue, int64_t(0))})
