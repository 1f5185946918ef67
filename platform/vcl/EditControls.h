// One-line edits with more to them: with buttons at their ends, and spin edits.
#pragma once

#include "vcl/StdCtrls.h"

#include <memory>

class TButtonedEdit;

// A button at one end of a buttoned edit, shown when Visible; its pictures are images of
// the edit's Images.
class TEditButton : public TPersistent {
    QEV_DECLARE_CLASS(TEditButton)
public:
    explicit TEditButton(TButtonedEdit* Edit = nullptr) : FEdit(Edit) {}
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    // The menu that drops down from the button; the edit hears of its going.
    TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(TPopupMenu* Value);
    void Assign(TPersistent* Source) override;

private:
    friend class TButtonedEdit;
    TButtonedEdit* FEdit;
    TPopupMenu* FDropDownMenu = nullptr;
    String FHint, FImageName, FDisabledImageName, FHotImageName, FPressedImageName;
    int FImageIndex = -1, FDisabledImageIndex = -1, FHotImageIndex = -1, FPressedImageIndex = -1;
    bool FVisible = false, FEnabled = true;
};

class TButtonedEdit : public TEdit {
    QEV_DECLARE_CLASS(TButtonedEdit)
public:
    explicit TButtonedEdit(TComponent* AOwner = nullptr) : TEdit(AOwner) {}

    TEditButton* LeftButton() const { return FLeftButton.get(); }
    void SetLeftButton(TEditButton* Value) { FLeftButton->Assign(Value); }
    TEditButton* RightButton() const { return FRightButton.get(); }
    void SetRightButton(TEditButton* Value) { FRightButton->Assign(Value); }

    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    TNotifyEvent OnLeftButtonClick;
    TNotifyEvent OnRightButtonClick;

protected:
    void Notification(TComponent* Component, TOperation Operation) override;

private:
    std::unique_ptr<TEditButton> FLeftButton = std::make_unique<TEditButton>(this);
    std::unique_ptr<TEditButton> FRightButton = std::make_unique<TEditButton>(this);
    TCustomImageList* FImages = nullptr;
};

// An edit of a number between MinValue and MaxValue (both 0: no bounds), with arrows that
// step it by Increment.
class TSpinEdit : public TEdit {
    QEV_DECLARE_CLASS(TSpinEdit)
public:
    explicit TSpinEdit(TComponent* AOwner = nullptr) : TEdit(AOwner) {}

    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value) { FMinValue = Value; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value) { FMaxValue = Value; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int Value) { FIncrement = Value; }
    int Value() const { return FValue; }
    void SetValue(int Value) { FValue = Value; }

private:
    int FMinValue = 0, FMaxValue = 0, FIncrement = 1, FValue = 0;
};
