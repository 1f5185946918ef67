// One-line edits with more to them: with buttons at their ends, and spin edits.
#pragma once

#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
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


    TNotifyEvent OnLeftButtonClick;
    TNotifyEvent OnRightButtonClick;

protected:
    void Notification(TComponent* Component, TOperation Operation) override;

private:
    std::unique_ptr<TEditButton> FLeftButton = std::make_unique<TEditButton>(this);
    std::unique_ptr<TEditButton> FRightButton = std::make_unique<TEditButton>(this);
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

QEV_ENUM(TLabelPosition, int, lpAbove, lpBelow, lpLeft, lpRight)
QEV_ENUM(TFileDialogKind, int, dkOpen, dkSave, dkPictureOpen, dkPictureSave)
QEV_ENUM(TDefaultDateEditIcons, int, dtiDefault, dtiNone)
QEV_EVENT_NAME(TAcceptFileNameEvent)
QEV_EVENT_NAME(TAcceptDateEvent)

class TLabeledEdit;

// A side of a labeled edit's label that the LCL's form files tie to a control
// (EditLabel.AnchorSideTop.Control = Edit1): kept for the file, since the label's place
// follows LabelPosition. The control is forgotten when it goes.
class TBoundLabelSide : public TPersistent {
    QEV_DECLARE_CLASS(TBoundLabelSide)
public:
    explicit TBoundLabelSide(TLabeledEdit* Edit = nullptr) : FEdit(Edit) {}
    TControl* Target() const { return FTarget; }
    void SetTarget(TControl* Value);
    TAnchorSideReference Side() const { return FSide; }
    void SetSide(TAnchorSideReference Value) { FSide = Value; }

private:
    TLabeledEdit* FEdit;
    TControl* FTarget = nullptr;
    TAnchorSideReference FSide = TAnchorSideReference::asrTop;
};

// The label of a labeled edit, as form files give it (EditLabel.Caption …): a part of the
// edit, drawn beside it at LabelPosition. The place the file gives (the LCL writes its Left
// and Top) is kept, not followed.
class TBoundLabel : public TPersistent {
    QEV_DECLARE_CLASS(TBoundLabel)
public:
    explicit TBoundLabel(TLabeledEdit* Edit = nullptr) : FEdit(Edit) {}
    const String& Caption() const { return FCaption; }
    TFont* Font() { return &FFont; }
    void Assign(TPersistent* Source) override;

    // The sides tied to a control: nullptr until one is set.
    TBoundLabelSide* Side(int Index) const { return FSides[Index].get(); }
    TBoundLabelSide* MakeSide(int Index);
    // Forgets Component wherever a side refers to it.
    void Forget(const TComponent* Component);

    TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;

private:
    template <int Index>
    TBoundLabelSide* SideAt() const { return Side(Index); }
    template <int Index>
    TBoundLabelSide* MakeSideAt() { return MakeSide(Index); }
    TLabeledEdit* FEdit;
    String FCaption;
    TFont FFont;
    TColor FColor = clBtnFace;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0, FTag = 0;
    int FExplicitLeft = 0, FExplicitTop = 0, FExplicitWidth = 0, FExplicitHeight = 0;
    TTextLayout FLayout = TTextLayout::tlTop;
    bool FParentFont = true, FParentColor = true, FTransparent = false, FWordWrap = false, FShowAccelChar = true;
    std::unique_ptr<TBoundLabelSide> FSides[4];  // left, top, right, bottom
};

// An edit whose text follows EditMask.
class TMaskEdit : public TEdit {
    QEV_DECLARE_CLASS(TMaskEdit)
public:
    explicit TMaskEdit(TComponent* AOwner = nullptr);
};

// An edit with a label of its own at LabelPosition, LabelSpacing away.
class TLabeledEdit : public TEdit {
    QEV_DECLARE_CLASS(TLabeledEdit)
public:
    explicit TLabeledEdit(TComponent* AOwner = nullptr);
    TBoundLabel* EditLabel() { return &FEditLabel; }

protected:
    void Notification(TComponent* Component, TOperation Operation) override;

private:
    TBoundLabel FEditLabel{this};
};

// An edit of a real number between MinValue and MaxValue, with arrows that step it by Increment.
class TFloatSpinEdit : public TEdit {
    QEV_DECLARE_CLASS(TFloatSpinEdit)
public:
    explicit TFloatSpinEdit(TComponent* AOwner = nullptr);
};

// Lazarus's edit with a button at its end (its TEditButton), and the base of its edits whose
// button opens a dialog.
class TEditWithButton : public TEdit {
    QEV_DECLARE_CLASS(TEditWithButton)
public:
    explicit TEditWithButton(TComponent* AOwner = nullptr);
};

// Lazarus's edit of a file name with a button that opens a file dialog.
class TFileNameEdit : public TEditWithButton {
    QEV_DECLARE_CLASS(TFileNameEdit)
public:
    explicit TFileNameEdit(TComponent* AOwner = nullptr);
};

// Lazarus's edit of a folder with a button that opens a folder dialog.
class TDirectoryEdit : public TEditWithButton {
    QEV_DECLARE_CLASS(TDirectoryEdit)
public:
    explicit TDirectoryEdit(TComponent* AOwner = nullptr);
};

// Lazarus's edit of a date with a button that drops down a calendar.
class TDateEdit : public TEditWithButton {
    QEV_DECLARE_CLASS(TDateEdit)
public:
    explicit TDateEdit(TComponent* AOwner = nullptr);
};

// Lazarus's edit of a time of day with a button.
class TTimeEdit : public TEditWithButton {
    QEV_DECLARE_CLASS(TTimeEdit)
public:
    explicit TTimeEdit(TComponent* AOwner = nullptr);
};

// Lazarus's edit of a number with a button that opens a calculator.
class TCalcEdit : public TEditWithButton {
    QEV_DECLARE_CLASS(TCalcEdit)
public:
    explicit TCalcEdit(TComponent* AOwner = nullptr);
};
