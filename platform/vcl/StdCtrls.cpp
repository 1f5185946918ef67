#include "vcl/StdCtrls.h"

#include "vcl/Forms.h"

#include <algorithm>

// ---- TLabel ---------------------------------------------------------------------------

QEV_ENUM_TYPEINFO(TTextLayout)

QEV_DEFINE_CLASS(TLabel, TControl,
                 {Property(u"Alignment", &TLabel::Alignment, &TLabel::SetAlignment),
                  Property(u"Caption", &TLabel::Caption, &TLabel::SetCaption),
                  Property(u"FocusControl", TWinControl::StaticClass()->ClassTypeInfo(), &TLabel::FocusControl,
                           &TLabel::SetFocusControl),
                  Property(u"Layout", &TLabel::Layout, &TLabel::SetLayout),
                  Property(u"Transparent", &TLabel::Transparent, &TLabel::SetTransparent),
                  Property(u"WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap)})

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
    SetAutoSize(DefaultAutoSize());
}

void TLabel::Notification(TComponent* Component, TOperation Operation)
{
    TControl::Notification(Component, Operation);
    if (Operation == TOperation::opRemove && Component == FFocusControl) FFocusControl = nullptr;
}

// ---- TEdit ----------------------------------------------------------------------------

QEV_DEFINE_CLASS(TEdit, TWinControl,
                 {Property(u"Text", &TEdit::Text, &TEdit::SetText),
                  Property(u"MaxLength", TypeInfoInteger(), &TEdit::MaxLength, &TEdit::SetMaxLength),
                  Property(u"ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly),
                  Property(u"TextHint", &TEdit::TextHint, &TEdit::SetTextHint),
                  Property(u"OnChange", &TEdit::OnChange)})

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetAutoSize(DefaultAutoSize());
}

void TEdit::SetSelStart(int Value)
{
    FSelStart = std::clamp(Value, 0, int(Text().size()));
    FSelLength = std::min(FSelLength, int(Text().size()) - FSelStart);
    NotifyView(TControlChange::ccChanged);
}

void TEdit::SetSelLength(int Value)
{
    FSelLength = std::clamp(Value, 0, int(Text().size()) - FSelStart);
    NotifyView(TControlChange::ccChanged);
}

String TEdit::SelText() const
{
    return Text().substr(size_t(FSelStart), size_t(FSelLength));
}

void TEdit::SelectAll()
{
    FSelStart = 0;
    FSelLength = int(Text().size());
    NotifyView(TControlChange::ccChanged);
}

void TEdit::TextChanged()
{
    // Code that set the text leaves the caret at its end; a handler that changes the text
    // again while the user types wins over the user's caret.
    FSelStart = FTypingCaret >= 0 ? FTypingCaret : int(Text().size());
    FSelStart = std::min(FSelStart, int(Text().size()));
    FTypingCaret = -1;
    FSelLength = 0;
    TWinControl::TextChanged();
    if (!IsLoading() && OnChange) OnChange(this);
}

void TEdit::ReplaceText(const String& Value, int Caret)
{
    if (Value == Text()) {
        FSelStart = Caret;
        FSelLength = 0;
        NotifyView(TControlChange::ccChanged);
        return;
    }
    FTypingCaret = Caret;
    SetText(Value);
}

void TEdit::KeyPress(char16_t& Key)
{
    TWinControl::KeyPress(Key);
    if (Key == 0 || FReadOnly) return;
    const String& text = Text();
    if (Key == u'\b') {
        if (FSelLength > 0) ReplaceText(text.substr(0, size_t(FSelStart)) + text.substr(size_t(FSelStart + FSelLength)), FSelStart);
        else if (FSelStart > 0) ReplaceText(text.substr(0, size_t(FSelStart - 1)) + text.substr(size_t(FSelStart)), FSelStart - 1);
        return;
    }
    if (Key < u' ' || Key == 0x7F) return;
    if (FMaxLength > 0 && int(text.size()) - FSelLength + 1 > FMaxLength) return;
    ReplaceText(text.substr(0, size_t(FSelStart)) + Key + text.substr(size_t(FSelStart + FSelLength)), FSelStart + 1);
}

void TEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    int length = int(Text().size());
    switch (Key) {
    case VK_DELETE:
        if (FReadOnly) break;
        if (FSelLength > 0) ReplaceText(Text().substr(0, size_t(FSelStart)) + Text().substr(size_t(FSelStart + FSelLength)), FSelStart);
        else if (FSelStart < length) ReplaceText(Text().substr(0, size_t(FSelStart)) + Text().substr(size_t(FSelStart + 1)), FSelStart);
        Key = 0;
        break;
    case VK_LEFT: SetSelLength(0); SetSelStart(FSelStart - 1); Key = 0; break;
    case VK_RIGHT: SetSelLength(0); SetSelStart(FSelStart + 1); Key = 0; break;
    case VK_HOME: SetSelLength(0); SetSelStart(0); Key = 0; break;
    case VK_END: SetSelLength(0); SetSelStart(length); Key = 0; break;
    default: break;
    }
}

// ---- TButton --------------------------------------------------------------------------

QEV_DEFINE_CLASS(TButton, TWinControl,
                 {Property(u"Caption", &TButton::Caption, &TButton::SetCaption),
                  Property(u"Default", &TButton::Default, &TButton::SetDefault),
                  Property(u"Cancel", &TButton::Cancel, &TButton::SetCancel),
                  Property(u"ModalResult", TypeInfoTModalResult(), &TButton::ModalResult, &TButton::SetModalResult)})

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
    SetTabStop(true);
}

void TButton::SetDefault(bool Value)
{
    if (Value == FDefault) return;
    FDefault = Value;
    NotifyView(TControlChange::ccChanged);
}

void TButton::Click()
{
    if (!EnabledInTree()) return;
    if (FModalResult != mrNone)
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    if (Key == VK_SPACE) {
        Key = 0;
        Click();
    }
}
