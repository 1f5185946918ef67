// Check boxes, radio buttons, speed buttons and buttons with a glyph.
#pragma once

#include "vcl/StdCtrls.h"

#include <memory>

QEV_ENUM(TCheckBoxState, int, cbUnchecked, cbChecked, cbGrayed)
QEV_ENUM(TButtonLayout, int, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)
QEV_ENUM(TButtonStyle, int, bsAutoDetect, bsWin31, bsNew)
QEV_ENUM(TUDAlignButton, int, udLeft, udRight)
QEV_EVENT_NAME(TUDChangingEvent)
QEV_EVENT_NAME(TUDClickEvent)

// A box with a check mark and its caption. Checked and State are one state: Checked is
// State == cbChecked; setting Checked False gives cbUnchecked. Alignment says on which side
// of the box the caption is (taRightJustify: right of the box, the default).
class TCheckBox : public TWinControl {
    QEV_DECLARE_CLASS(TCheckBox)
public:
    explicit TCheckBox(TComponent* AOwner = nullptr);

    bool Checked() const { return FState == TCheckBoxState::cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

private:
    TCheckBoxState FState = TCheckBoxState::cbUnchecked;
    bool FAllowGrayed = false;
    TAlignment FAlignment = TAlignment::taRightJustify;
};

// A round button and its caption; checking one unchecks the other radio buttons of its
// parent (not while the form is read, which keeps what the file says).
class TRadioButton : public TWinControl {
    QEV_DECLARE_CLASS(TRadioButton)
public:
    explicit TRadioButton(TComponent* AOwner = nullptr);

    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

private:
    bool FChecked = false;
    TAlignment FAlignment = TAlignment::taRightJustify;
};

// A button that takes no focus, drawn flat when Flat and pressed while Down.
class TSpeedButton : public TControl {
    QEV_DECLARE_CLASS(TSpeedButton)
public:
    explicit TSpeedButton(TComponent* AOwner = nullptr);

    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    // The picture: image ImageIndex of Images, else the Glyph (nullptr when none), a strip of
    // NumGlyphs pictures for the states up, disabled, down and held down (the values most
    // speed buttons never set are kept in their block).
    TCustomImageList* Images() const;
    void SetImages(TCustomImageList* Value);
    int ImageIndex() const;
    void SetImageIndex(int Value);
    bool ImageIndexStored() const;  // an action's is the action's to write
    TBitmap* Glyph() const { return FGlyph.get(); }
    TBitmap* MakeGlyph();
    int NumGlyphs() const;
    void SetNumGlyphs(int Value);

protected:
    void ActionChange(const TCustomAction* Action, bool Reading) override;

protected:
    // A new speed button shows no text: it is made for a glyph.
    bool TakesNameAsText() const override { return false; }

private:
    bool FFlat = false;
    bool FDown = false;
    int FGroupIndex = 0;
    std::unique_ptr<TBitmap> FGlyph;
};

QEV_ENUM(TUDOrientation, int, udHorizontal, udVertical)

// A pair of arrow buttons that step Position between Min and Max, usually beside the
// control it is the Associate of.
class TUpDown : public TWinControl {
    QEV_DECLARE_CLASS(TUpDown)
public:
    explicit TUpDown(TComponent* AOwner = nullptr);

    TWinControl* Associate() const { return FAssociate; }
    void SetAssociate(TWinControl* Value) { SetComponentReference(FAssociate, Value); }
    int Min() const { return FMin; }
    void SetMin(int Value) { FMin = Value; }
    int Max() const { return FMax; }
    void SetMax(int Value) { FMax = Value; }
    int Position() const { return FPosition; }
    void SetPosition(int Value) { FPosition = Value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool Value) { FWrap = Value; }
    bool Thousands() const { return FThousands; }
    void SetThousands(bool Value) { FThousands = Value; }
    TUDOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation Value) { FOrientation = Value; }

protected:
    void Notification(TComponent* Component, TOperation Operation) override;

private:
    TWinControl* FAssociate = nullptr;
    int FMin = 0, FMax = 100, FPosition = 0;
    bool FWrap = false, FThousands = true;
    TUDOrientation FOrientation = TUDOrientation::udVertical;
};

QEV_ENUM(TBitBtnKind, uint8_t, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll)

// A push button that may show a picture beside its caption. A Kind other than bkCustom
// makes a standard button: its glyph, its modal result, Default for OK and Yes, Cancel for
// Cancel and No, and its caption, unless the form being read gives one (or a person sets
// one later). With DefaultCaption (the LCL's) the caption follows the kind. What the kind
// gives is not written to forms.
class TBitBtn : public TButton {
    QEV_DECLARE_CLASS(TBitBtn)
public:
    using TButton::TButton;

    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind Value);
    bool DefaultCaption() const { return FDefaultCaption; }
    void SetDefaultCaption(bool Value);
    // The caption a kind gives ("OK", "&Yes"…; empty for bkCustom).
    static String KindCaption(TBitBtnKind Kind);

    // The picture beside the caption when the kind gives none: a strip of NumGlyphs pictures
    // for the states up, disabled, down and held down; nullptr when none.
    TBitmap* Glyph() const { return FGlyph.get(); }
    TBitmap* MakeGlyph();
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);

    void Click() override;

private:
    bool IsCustom() const { return FKind == TBitBtnKind::bkCustom; }
    // Neither the kind's caption nor its action's.
    bool OwnCaptionStored() const { return CaptionStored() && !FDefaultCaption && Caption() != KindCaption(FKind); }

    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    TBitBtnKind FKind = TBitBtnKind::bkCustom;
    bool FDefaultCaption = false;
};

// Lazarus's check box drawn as a button that stays down while checked.
class TToggleBox : public TCheckBox {
    QEV_DECLARE_CLASS(TToggleBox)
public:
    using TCheckBox::TCheckBox;
};
