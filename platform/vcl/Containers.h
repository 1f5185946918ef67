// Controls that hold other controls: panels, group boxes, radio groups and scroll boxes.
// Their children's Left and Top count from the container's top-left corner.
#pragma once

#include "vcl/Controls.h"

#include <memory>

// A control's own border: none or a single sunken line.

// A raised (or lowered) area with a caption in its middle. The bevels are drawn outer
// first, each BevelWidth wide, with BorderWidth of the panel's colour between them.
QEV_ENUM(TColumnLayout, int, clHorizontalThenVertical, clVerticalThenHorizontal)

class TPanel : public TWinControl {
    QEV_DECLARE_CLASS(TPanel)
public:
    explicit TPanel(TComponent* AOwner = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value) { FBevelInner = Value; AlignControls(); }
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value) { FBevelOuter = Value; AlignControls(); }
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value) { FBevelWidth = Value < 1 ? 1 : Value; AlignControls(); }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value) { FBorderWidth = Value < 0 ? 0 : Value; AlignControls(); }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value) { FBorderStyle = Value; }

private:
    TAlignment FAlignment = TAlignment::taCenter;
    TBevelCut FBevelInner = TBevelCut::bvNone;
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
};

// An etched frame with its caption in the top edge.
class TGroupBox : public TWinControl {
    QEV_DECLARE_CLASS(TGroupBox)
public:
    explicit TGroupBox(TComponent* AOwner = nullptr);
};

// A group box of radio buttons, one for each of Items, in Columns columns; the one at
// ItemIndex is checked (−1: none).
class TRadioGroup : public TGroupBox {
    QEV_DECLARE_CLASS(TRadioGroup)
public:
    explicit TRadioGroup(TComponent* AOwner = nullptr);

    TStringList* Items() const { return FItems.get(); }
    void SetItems(TStringList* Value) { FItems->Assign(Value); }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value) { FItemIndex = Value; }
    int Columns() const { return FColumns; }
    // At least 1.
    void SetColumns(int Value) { FColumns = Value < 1 ? 1 : Value; }

private:
    std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
    int FItemIndex = -1;
    int FColumns = 1;
};

// An area whose controls may reach past its edges (a user scrolls to them).
class TScrollBox : public TWinControl {
    QEV_DECLARE_CLASS(TScrollBox)
public:
    explicit TScrollBox(TComponent* AOwner = nullptr);

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value) { FBorderStyle = Value; }

private:
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    TControlScrollBar FHorzScrollBar, FVertScrollBar;
};
