#include "vcl/LayoutProperties.h"

#include "vcl/Controls.h"

QEV_ENUM_TYPEINFO(TAnchorSideReference)
QEV_ENUM_TYPEINFO(TControlCellAlign)
QEV_ENUM_TYPEINFO(TChildControlResizeStyle)
QEV_ENUM_TYPEINFO(TControlChildrenLayout)

QEV_DEFINE_CLASS(TLayoutPart, TPersistent)

void TLayoutPart::Changed()
{
    if (FControl) FControl->LayoutChanged();
}

QEV_DEFINE_CLASS(TMargins, TLayoutPart,
                 {Property(u"Left", TypeInfoInteger(), &TMargins::Left, &TMargins::SetLeft),
                  Property(u"Top", TypeInfoInteger(), &TMargins::Top, &TMargins::SetTop),
                  Property(u"Right", TypeInfoInteger(), &TMargins::Right, &TMargins::SetRight),
                  Property(u"Bottom", TypeInfoInteger(), &TMargins::Bottom, &TMargins::SetBottom)})

void TMargins::Set(int TSpacing::*Field, int Value)
{
    if (FValue.*Field == Value) return;
    FValue.*Field = Value;
    Changed();
}

QEV_DEFINE_CLASS(TPadding, TMargins)

QEV_DEFINE_CLASS(TSizeConstraints, TLayoutPart,
                 {Property(u"MaxHeight", TypeInfoInteger(), &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight),
                  Property(u"MaxWidth", TypeInfoInteger(), &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth),
                  Property(u"MinHeight", TypeInfoInteger(), &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight),
                  Property(u"MinWidth", TypeInfoInteger(), &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth)})

void TSizeConstraints::Set(int TSizeLimits::*Field, int Value)
{
    Value = std::max(Value, 0);
    if (FValue.*Field == Value) return;
    FValue.*Field = Value;
    Changed();
}

QEV_DEFINE_CLASS(TControlBorderSpacing, TLayoutPart,
                 {Property(u"Left", TypeInfoInteger(), &TControlBorderSpacing::Left, &TControlBorderSpacing::SetLeft),
                  Property(u"Top", TypeInfoInteger(), &TControlBorderSpacing::Top, &TControlBorderSpacing::SetTop),
                  Property(u"Right", TypeInfoInteger(), &TControlBorderSpacing::Right, &TControlBorderSpacing::SetRight),
                  Property(u"Bottom", TypeInfoInteger(), &TControlBorderSpacing::Bottom, &TControlBorderSpacing::SetBottom),
                  StoredWhen(NoDefault(Property(u"Around", TypeInfoInteger(), &TControlBorderSpacing::Around,
                                                &TControlBorderSpacing::SetAround)),
                             &TControlBorderSpacing::AroundStored),
                  Property(u"InnerBorder", TypeInfoInteger(), &TControlBorderSpacing::InnerBorder,
                           &TControlBorderSpacing::SetInnerBorder),
                  Property(u"CellAlignHorizontal", &TControlBorderSpacing::CellAlignHorizontal,
                           &TControlBorderSpacing::SetCellAlignHorizontal),
                  Property(u"CellAlignVertical", &TControlBorderSpacing::CellAlignVertical,
                           &TControlBorderSpacing::SetCellAlignVertical)})

void TControlBorderSpacing::Set(int TBorderSpacing::*Field, int Value)
{
    if (FValue.*Field == Value) return;
    FValue.*Field = Value;
    Changed();
}

void TControlBorderSpacing::SetCellAlignHorizontal(TControlCellAlign Value)
{
    if (FValue.CellAlignHorizontal == Value) return;
    FValue.CellAlignHorizontal = Value;
    Changed();
}

void TControlBorderSpacing::SetCellAlignVertical(TControlCellAlign Value)
{
    if (FValue.CellAlignVertical == Value) return;
    FValue.CellAlignVertical = Value;
    Changed();
}

QEV_DEFINE_CLASS(TAnchorSide, TLayoutPart,
                 {Property(u"Control", &TAnchorSide::TargetComponent, &TAnchorSide::SetTargetComponent),
                  Property(u"Side", &TAnchorSide::Side, &TAnchorSide::SetSide)})

void TAnchorSide::SetTarget(TControl* Value)
{
    if (Value == Control()) Value = nullptr;  // a side can't follow the control itself
    if (Value == FTarget) return;
    TControl* old = FTarget;
    FTarget = Value;
    if (Control()) Control()->AnchorTargetChanged(old, Value);
    Changed();
}

TComponent* TAnchorSide::TargetComponent() const
{
    return FTarget;
}

void TAnchorSide::SetTargetComponent(TComponent* Value)
{
    auto* control = dynamic_cast<TControl*>(Value);
    if (Value && !control) throw EPropertyError(Value->Name() + u" is not a control, which a side could follow");
    SetTarget(control);
}

void TAnchorSide::SetSide(TAnchorSideReference Value)
{
    if (Value == FSide) return;
    FSide = Value;
    Changed();
}

QEV_DEFINE_CLASS(TControlChildSizing, TLayoutPart,
                 {Property(u"LeftRightSpacing", TypeInfoInteger(), &TControlChildSizing::LeftRightSpacing,
                           &TControlChildSizing::SetLeftRightSpacing),
                  Property(u"TopBottomSpacing", TypeInfoInteger(), &TControlChildSizing::TopBottomSpacing,
                           &TControlChildSizing::SetTopBottomSpacing),
                  Property(u"HorizontalSpacing", TypeInfoInteger(), &TControlChildSizing::HorizontalSpacing,
                           &TControlChildSizing::SetHorizontalSpacing),
                  Property(u"VerticalSpacing", TypeInfoInteger(), &TControlChildSizing::VerticalSpacing,
                           &TControlChildSizing::SetVerticalSpacing),
                  Property(u"EnlargeHorizontal", &TControlChildSizing::EnlargeHorizontal,
                           &TControlChildSizing::SetEnlargeHorizontal),
                  Property(u"EnlargeVertical", &TControlChildSizing::EnlargeVertical, &TControlChildSizing::SetEnlargeVertical),
                  Property(u"ShrinkHorizontal", &TControlChildSizing::ShrinkHorizontal, &TControlChildSizing::SetShrinkHorizontal),
                  Property(u"ShrinkVertical", &TControlChildSizing::ShrinkVertical, &TControlChildSizing::SetShrinkVertical),
                  Property(u"Layout", &TControlChildSizing::Layout, &TControlChildSizing::SetLayout),
                  Property(u"ControlsPerLine", TypeInfoInteger(), &TControlChildSizing::ControlsPerLine,
                           &TControlChildSizing::SetControlsPerLine)})
