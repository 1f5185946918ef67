#include "vcl/Containers.h"

PTypeInfo TypeInfoTBevelCut()
{
    static const TTypeInfo info = EnumerationTypeInfo(u"TBevelCut", {u"bvNone", u"bvLowered", u"bvRaised", u"bvSpace"});
    return &info;
}

PTypeInfo TypeInfoTBorderStyle()
{
    static const TTypeInfo info = EnumerationTypeInfo(u"TBorderStyle", {u"bsNone", u"bsSingle"});
    return &info;
}

// ---- TPanel ---------------------------------------------------------------------------

QEV_DEFINE_CLASS(TPanel, TWinControl,
                 {Property(u"Alignment", TypeInfoTAlignment(), &TPanel::Alignment, &TPanel::SetAlignment,
                           int64_t(TAlignment::taCenter)),
                  Property(u"BevelInner", TypeInfoTBevelCut(), &TPanel::BevelInner, &TPanel::SetBevelInner,
                           int64_t(TBevelCut::bvNone)),
                  Property(u"BevelOuter", TypeInfoTBevelCut(), &TPanel::BevelOuter, &TPanel::SetBevelOuter,
                           int64_t(TBevelCut::bvRaised)),
                  Property(u"BevelWidth", TypeInfoInteger(), &TPanel::BevelWidth, &TPanel::SetBevelWidth, int64_t(1)),
                  Property(u"BorderStyle", TypeInfoTBorderStyle(), &TPanel::BorderStyle, &TPanel::SetBorderStyle,
                           int64_t(TBorderStyle::bsNone)),
                  Property(u"BorderWidth", TypeInfoInteger(), &TPanel::BorderWidth, &TPanel::SetBorderWidth, int64_t(0)),
                  Property(u"Caption", TypeInfoString(), &TPanel::Caption, &TPanel::SetCaption)})

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

// ---- TGroupBox ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TGroupBox, TWinControl, {Property(u"Caption", TypeInfoString(), &TGroupBox::Caption, &TGroupBox::SetCaption)})

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 105);
    SetParentColor(true);
}

// ---- TRadioGroup ----------------------------------------------------------------------

QEV_DEFINE_CLASS(TRadioGroup, TGroupBox,
                 {Property(u"Columns", TypeInfoInteger(), &TRadioGroup::Columns, &TRadioGroup::SetColumns, int64_t(1)),
                  Property(u"ItemIndex", TypeInfoInteger(), &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex, int64_t(-1)),
                  Property(u"Items", TStringList::StaticClass()->ClassTypeInfo(), &TRadioGroup::Items, &TRadioGroup::SetItems)})

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner) {}

// ---- TScrollBox -----------------------------------------------------------------------

QEV_DEFINE_CLASS(TScrollBox, TWinControl,
                 {Property(u"BorderStyle", TypeInfoTBorderStyle(), &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle,
                           int64_t(TBorderStyle::bsSingle))})

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}
