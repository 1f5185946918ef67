// Labels, edits and buttons.
#pragma once

#include "vcl/Controls.h"

QEV_ENUM(TTextLayout, int, tlTop, tlCenter, tlBottom)
QEV_ENUM(TEllipsisPosition, int, epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis)
QEV_ENUM(TEchoMode, int, emNormal, emNone, emPassword)
QEV_ENUM(TImageAlignment, int, iaLeft, iaRight, iaTop, iaBottom, iaCenter)
QEV_ENUM(TCustomButtonStyle, int, bsPushButton, bsCommandLink, bsSplitButton)

// A text on its parent; it takes the parent's colour (a Transparent label shows what lies
// beneath it instead). Alignment places the text across the label, Layout down it; with
// WordWrap long lines break at spaces to fit the label's width.
class TLabel : public TControl {
    QEV_DECLARE_CLASS(TLabel)
public:
    explicit TLabel(TComponent* AOwner = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value) { FLayout = Value; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value)
    {
        FWordWrap = Value;
        AdjustSize();
    }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }
    // The control that the caption's accelerator key focuses; cleared when it goes.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value) { SetComponentReference(FFocusControl, Value); }

protected:
    void Notification(TComponent* Component, TOperation Operation) override;
    bool DefaultAutoSize() const override { return true; }

private:
    // The flags first, into the room that TControl leaves at its end.
    bool FWordWrap = false, FTransparent = false;
    TWinControl* FFocusControl = nullptr;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TTextLayout FLayout = TTextLayout::tlTop;
};

// A one-line text entry. OnChange fires once whenever the text changes: typed by the user
// or set by code; setting the text it already has fires nothing. The caret is SelStart;
// typing replaces the selection. Code that sets the text puts the caret at its end.
class TEdit : public TWinControl {
    QEV_DECLARE_CLASS(TEdit)
public:
    explicit TEdit(TComponent* AOwner = nullptr);

    // The most characters the user can type (0: no limit); text set by code is not cut.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = Value < 0 ? 0 : Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // Shown in grey while the text is empty.
    const String& TextHint() const { return FTextHint; }
    void SetTextHint(const String& Value) { FTextHint = Value; }
    // Clamped to the text.
    int SelStart() const { return FSelStart; }
    void SetSelStart(int Value);
    int SelLength() const { return FSelLength; }
    void SetSelLength(int Value);
    String SelText() const;
    void SelectAll();
    void Clear() { SetText(String()); }

    // Typed characters are inserted at the caret (backspace deletes before it); Delete,
    // Left, Right, Home and End act on the caret.
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;

    TNotifyEvent OnChange;

protected:
    void TextChanged() override;
    bool DefaultAutoSize() const override { return true; }

private:
    // The user's edit: the new text with the caret where the edit left it.
    void ReplaceText(const String& Value, int Caret);
    int FMaxLength = 0;
    bool FReadOnly = false;
    String FTextHint;
    int FSelStart = 0, FSelLength = 0;
    int FTypingCaret = -1;  // where ReplaceText puts the caret, until the change is made
};

// A push button. A click first gives its form the button's ModalResult (when not mrNone,
// which ends a modal display), then fires OnClick. Enter clicks the form's Default button
// (or the focused button), Escape its Cancel button; Space clicks the focused button.
class TButton : public TWinControl {
    QEV_DECLARE_CLASS(TButton)
public:
    explicit TButton(TComponent* AOwner = nullptr);

    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    // The picture beside the caption: image ImageIndex of Images (kept with the values most
    // buttons never set).
    TCustomImageList* Images() const;
    void SetImages(TCustomImageList* Value);
    int ImageIndex() const;
    void SetImageIndex(int Value);
    bool ImageIndexStored() const;  // an action's is the action's to write

    void Click() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

protected:
    void ActionChange(const TCustomAction* Action, bool Reading) override;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

QEV_ENUM(TStaticBorderStyle, int, sbsNone, sbsSingle, sbsSunken)
QEV_ENUM(TScrollBarKind, int, sbHorizontal, sbVertical)
QEV_EVENT_NAME(TScrollEvent)

// A text with a border of its own, whose accelerator focuses its FocusControl.
class TStaticText : public TWinControl {
    QEV_DECLARE_CLASS(TStaticText)
public:
    explicit TStaticText(TComponent* AOwner = nullptr);
};

// A scroll bar of its own, between Min and Max.
class TScrollBar : public TWinControl {
    QEV_DECLARE_CLASS(TScrollBar)
public:
    explicit TScrollBar(TComponent* AOwner = nullptr);
};
