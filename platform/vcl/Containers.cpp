#include "vcl/Containers.h"

QEV_ENUM_TYPEINFO(TColumnLayout)



// ---- TPanel ---------------------------------------------------------------------------

QEV_DEFINE_CLASS(TPanel, TWinControl,
                 {Property(u"Alignment", &TPanel::Alignment, &TPanel::SetAlignment),
                  Property(u"BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner),
                  Property(u"BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter),
                  Property(u"BevelWidth", TypeInfoInteger(), &TPanel::BevelWidth, &TPanel::SetBevelWidth),
                  Property(u"BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle),
                  Property(u"BorderWidth", TypeInfoInteger(), &TPanel::BorderWidth, &TPanel::SetBorderWidth),
                  StoredWhen(Property(u"Caption", &TPanel::Caption, &TPanel::SetCaption), &TControl::CaptionStored),
                  RareProperty(u"BevelColor", TypeInfoTColor(), int64_t(clDefault)),
                  RareProperty(u"FullRepaint", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Locked", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ShowCaption", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"VerticalAlignment", TypeInfo<TVerticalAlignment>(), int64_t(TVerticalAlignment::taVerticalCenter)),
                  RareProperty(u"WordWrap", TypeInfoBoolean(), int64_t(0))})

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

// ---- TGroupBox ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TGroupBox, TWinControl, {StoredWhen(Property(u"Caption", &TGroupBox::Caption, &TGroupBox::SetCaption),
                                                              &TControl::CaptionStored)})

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 105);
    SetParentColor(true);
}

// ---- TRadioGroup ----------------------------------------------------------------------

QEV_DEFINE_CLASS(TRadioGroup, TGroupBox,
                 {Property(u"Columns", TypeInfoInteger(), &TRadioGroup::Columns, &TRadioGroup::SetColumns),
                  Property(u"ItemIndex", TypeInfoInteger(), &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex),
                  Property(u"Items", TStringList::StaticClass()->ClassTypeInfo(), &TRadioGroup::Items,
                           &TRadioGroup::SetItems),
                  RareProperty(u"AutoFill", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ColumnLayout", TypeInfo<TColumnLayout>(), int64_t(TColumnLayout::clHorizontalThenVertical)),
                  RareProperty(u"WordWrap", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnItemClick", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnSelectionChanged", TypeInfo<TNotifyEvent>(), TMethodValue())})

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner) {}

// ---- TScrollBox -----------------------------------------------------------------------

QEV_DEFINE_CLASS(TScrollBox, TWinControl,
                 {Property(u"BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle),
                  Property(u"HorzScrollBar", &TScrollBox::FHorzScrollBar),
                  Property(u"VertScrollBar", &TScrollBox::FVertScrollBar),
                  RareProperty(u"AutoScroll", TypeInfoBoolean(), int64_t(1))})

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}
