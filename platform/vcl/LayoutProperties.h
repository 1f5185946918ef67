// The layout properties that controls publish as objects of their own (Margins.Left,
// AnchorSideLeft.Control, ChildSizing.Layout, …), as the platforms' form files name them.
// A control makes each of them when it is first set (vcl/Controls.h), so that the many
// controls that leave them as they are spend nothing on them; a new one, of no control, has
// the defaults that the writer leaves out.
#pragma once

#include "rtl/Classes.h"
#include "vcl/Layout.h"

class TControl;
class TWinControl;

// Part of a control's layout: a change lays the control out anew.
class TLayoutPart : public TPersistent {
    QEV_DECLARE_CLASS(TLayoutPart)
public:
    explicit TLayoutPart(TControl* Control = nullptr) : FControl(Control) {}
    TControl* Control() const { return FControl; }

protected:
    void Changed();

private:
    TControl* FControl;
};

// Space on each side; Margins start at 3 pixels, Padding at none.
class TMargins : public TLayoutPart {
    QEV_DECLARE_CLASS(TMargins)
public:
    explicit TMargins(TControl* Control = nullptr, TSpacing Initial = {3, 3, 3, 3}) : TLayoutPart(Control), FValue(Initial) {}
    const TSpacing& Value() const { return FValue; }
    int Left() const { return FValue.Left; }
    void SetLeft(int Value) { Set(&TSpacing::Left, Value); }
    int Top() const { return FValue.Top; }
    void SetTop(int Value) { Set(&TSpacing::Top, Value); }
    int Right() const { return FValue.Right; }
    void SetRight(int Value) { Set(&TSpacing::Right, Value); }
    int Bottom() const { return FValue.Bottom; }
    void SetBottom(int Value) { Set(&TSpacing::Bottom, Value); }

private:
    void Set(int TSpacing::*Field, int Value);
    TSpacing FValue;
};

class TPadding : public TMargins {
    QEV_DECLARE_CLASS(TPadding)
public:
    explicit TPadding(TControl* Control = nullptr) : TMargins(Control, {}) {}
};

// A control's size constraints; 0 leaves a bound free. Negative values are taken as 0.
class TSizeConstraints : public TLayoutPart {
    QEV_DECLARE_CLASS(TSizeConstraints)
public:
    using TLayoutPart::TLayoutPart;
    const TSizeLimits& Value() const { return FValue; }
    int MaxHeight() const { return FValue.MaxHeight; }
    void SetMaxHeight(int Value) { Set(&TSizeLimits::MaxHeight, Value); }
    int MaxWidth() const { return FValue.MaxWidth; }
    void SetMaxWidth(int Value) { Set(&TSizeLimits::MaxWidth, Value); }
    int MinHeight() const { return FValue.MinHeight; }
    void SetMinHeight(int Value) { Set(&TSizeLimits::MinHeight, Value); }
    int MinWidth() const { return FValue.MinWidth; }
    void SetMinWidth(int Value) { Set(&TSizeLimits::MinWidth, Value); }

private:
    void Set(int TSizeLimits::*Field, int Value);
    TSizeLimits FValue;
};

class TControlBorderSpacing : public TLayoutPart {
    QEV_DECLARE_CLASS(TControlBorderSpacing)
public:
    // Initial: the space its control's class keeps (TControl::DefaultBorderSpacing), which
    // the writer leaves out.
    explicit TControlBorderSpacing(TControl* Control = nullptr, TBorderSpacing Initial = {})
        : TLayoutPart(Control), FValue(Initial), FDefault(Initial)
    {
    }
    const TBorderSpacing& Value() const { return FValue; }
    int Left() const { return FValue.Left; }
    void SetLeft(int Value) { Set(&TBorderSpacing::Left, Value); }
    int Top() const { return FValue.Top; }
    void SetTop(int Value) { Set(&TBorderSpacing::Top, Value); }
    int Right() const { return FValue.Right; }
    void SetRight(int Value) { Set(&TBorderSpacing::Right, Value); }
    int Bottom() const { return FValue.Bottom; }
    void SetBottom(int Value) { Set(&TBorderSpacing::Bottom, Value); }
    int Around() const { return FValue.Around; }
    void SetAround(int Value) { Set(&TBorderSpacing::Around, Value); }
    int InnerBorder() const { return FValue.InnerBorder; }
    void SetInnerBorder(int Value) { Set(&TBorderSpacing::InnerBorder, Value); }
    TControlCellAlign CellAlignHorizontal() const { return FValue.CellAlignHorizontal; }
    void SetCellAlignHorizontal(TControlCellAlign Value);
    TControlCellAlign CellAlignVertical() const { return FValue.CellAlignVertical; }
    void SetCellAlignVertical(TControlCellAlign Value);

    bool AroundStored() const { return FValue.Around != FDefault.Around; }

private:
    void Set(int TBorderSpacing::*Field, int Value);
    TBorderSpacing FValue, FDefault;
};

// One side of a control that follows a side of another control.
class TAnchorSide : public TLayoutPart {
    QEV_DECLARE_CLASS(TAnchorSide)
public:
    using TLayoutPart::TLayoutPart;
    // A sibling, or the control's parent; nullptr for none. Cleared when it goes.
    TControl* Target() const { return FTarget; }
    void SetTarget(TControl* Value);
    // The published Control, typed as a component (the control class's own table names
    // this class); EPropertyError for a component that isn't a control.
    TComponent* TargetComponent() const;
    void SetTargetComponent(TComponent* Value);
    TAnchorSideReference Side() const { return FSide; }
    void SetSide(TAnchorSideReference Value);

private:
    friend class TControl;
    TControl* FTarget = nullptr;
    TAnchorSideReference FSide = TAnchorSideReference::asrTop;
};

class TControlChildSizing : public TLayoutPart {
    QEV_DECLARE_CLASS(TControlChildSizing)
public:
    using TLayoutPart::TLayoutPart;
    const TChildSizing& Value() const { return FValue; }
    int LeftRightSpacing() const { return FValue.LeftRightSpacing; }
    void SetLeftRightSpacing(int Value) { Set(&TChildSizing::LeftRightSpacing, Value); }
    int TopBottomSpacing() const { return FValue.TopBottomSpacing; }
    void SetTopBottomSpacing(int Value) { Set(&TChildSizing::TopBottomSpacing, Value); }
    int HorizontalSpacing() const { return FValue.HorizontalSpacing; }
    void SetHorizontalSpacing(int Value) { Set(&TChildSizing::HorizontalSpacing, Value); }
    int VerticalSpacing() const { return FValue.VerticalSpacing; }
    void SetVerticalSpacing(int Value) { Set(&TChildSizing::VerticalSpacing, Value); }
    TChildControlResizeStyle EnlargeHorizontal() const { return FValue.EnlargeHorizontal; }
    void SetEnlargeHorizontal(TChildControlResizeStyle Value) { Set(&TChildSizing::EnlargeHorizontal, Value); }
    TChildControlResizeStyle EnlargeVertical() const { return FValue.EnlargeVertical; }
    void SetEnlargeVertical(TChildControlResizeStyle Value) { Set(&TChildSizing::EnlargeVertical, Value); }
    TChildControlResizeStyle ShrinkHorizontal() const { return FValue.ShrinkHorizontal; }
    void SetShrinkHorizontal(TChildControlResizeStyle Value) { Set(&TChildSizing::ShrinkHorizontal, Value); }
    TChildControlResizeStyle ShrinkVertical() const { return FValue.ShrinkVertical; }
    void SetShrinkVertical(TChildControlResizeStyle Value) { Set(&TChildSizing::ShrinkVertical, Value); }
    TControlChildrenLayout Layout() const { return FValue.Layout; }
    void SetLayout(TControlChildrenLayout Value) { Set(&TChildSizing::Layout, Value); }
    int ControlsPerLine() const { return FValue.ControlsPerLine; }
    void SetControlsPerLine(int Value) { Set(&TChildSizing::ControlsPerLine, Value); }

private:
    template <class V>
    void Set(V TChildSizing::*Field, V Value)
    {
        if (FValue.*Field == Value) return;
        FValue.*Field = Value;
        Changed();
    }
    TChildSizing FValue;
};
