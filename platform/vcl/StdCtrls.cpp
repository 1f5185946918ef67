#include "vcl/StdCtrls.h"

#include "vcl/Forms.h"

#include <algorithm>

// ---- TLabel ---------------------------------------------------------------------------

QEV_ENUM_TYPEINFO(TTextLayout)
QEV_ENUM_TYPEINFO(TEllipsisPosition)
QEV_ENUM_TYPEINFO(TEchoMode)
QEV_ENUM_TYPEINFO(TImageAlignment)
QEV_ENUM_TYPEINFO(TCustomButtonStyle)

QEV_DEFINE_CLASS(TLabel, TControl,
                 {Property(u"Alignment", &TLabel::Alignment, &TLabel::SetAlignment),
                  StoredWhen(Property(u"Caption", &TLabel::Caption, &TLabel::SetCaption), &TControl::CaptionStored),
                  Property(u"FocusControl", TWinControl::StaticClass()->ClassTypeInfo(), &TLabel::FocusControl,
                           &TLabel::SetFocusControl),
                  Property(u"Layout", &TLabel::Layout, &TLabel::SetLayout),
                  Property(u"Transparent", &TLabel::Transparent, &TLabel::SetTransparent),
                  Property(u"WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap),
                  RareProperty(u"EllipsisPosition", TypeInfo<TEllipsisPosition>(), int64_t(TEllipsisPosition::epNone)),
                  RareProperty(u"GlowSize", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"OptimalFill", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ShowAccelChar", TypeInfoBoolean(), int64_t(1))})

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
    SetAutoSize(DefaultAutoSize());
}

void TLabel::Notification(TComponent* Component, TOperation Operation)
{
    TControl::Notification(Component, Operation);
    // Without this the label would keep a dangling pointer once the control is destroyed.
    if (Operation == TOperation::opRemove && Component == FFocusControl) FFocusControl = nullptr;
}

// ---- TEdit ----------------------------------------------------------------------------

QEV_DEFINE_CLASS(TEdit, TWinControl,
                 {Property(u"Text", &TEdit::Text, &TEdit::SetText),
                  Property(u"MaxLength", TypeInfoInteger(), &TEdit::MaxLength, &TEdit::SetMaxLength),
                  Property(u"ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly),
                  Property(u"TextHint", &TEdit::TextHint, &TEdit::SetTextHint),
                  Property(u"OnChange", &TEdit::OnChange),
                  RareProperty(u"Alignment", TypeInfo<TAlignment>(), int64_t(TAlignment::taLeftJustify)),
                  RareProperty(u"AutoSelect", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"BorderStyle", TypeInfo<TBorderStyle>(), int64_t(TBorderStyle::bsSingle)),
                  RareProperty(u"CanUndoSelText", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"CharCase", TypeInfo<TEditCharCase>(), int64_t(TEditCharCase::ecNormal)),
                  RareProperty(u"EchoMode", TypeInfo<TEchoMode>(), int64_t(TEchoMode::emNormal)),
                  RareProperty(u"HideSelection", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"NumbersOnly", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OEMConvert", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"PasswordChar", TypeInfoChar(), int64_t(0)),
                  RareProperty(u"OnSelect", TypeInfo<TNotifyEvent>(), TMethodValue())})

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetAutoSize(DefaultAutoSize());
}

void TEdit::SetSelStart(int Value)
{
    FSelStart = std::clamp(Value, 0, int(Text().size()));
    // The length shrinks so that the selection still ends inside the text: with 5 characters and 3
    // selected, moving the start to 4 leaves 1.
    FSelLength = std::min(FSelLength, int(Text().size()) - FSelStart);
    NotifyView(TControlChange::ccChanged);
}

void TEdit::SetSelLength(int Value)
{
    // The upper bound can't fall below 0, as the start never passes the text's end.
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
    // Cleared before OnChange, so that a handler setting the text again gets the caret at the end,
    // not the stale typing position.
    FTypingCaret = -1;
    FSelLength = 0;
    TWinControl::TextChanged();
    if (!IsLoading() && OnChange) OnChange(this);
}

void TEdit::ReplaceText(const String& Value, int Caret)
{
    // Typing "a" over a selected "a" changes nothing, so TextChanged wouldn't run and FTypingCaret
    // would linger until some later change; the caret is set here instead.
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
    // The base call comes first, so a key it has zeroed is dropped here.
    if (Key == 0 || FReadOnly) return;
    const String& text = Text();
    if (Key == u'\b') {
        // With "abcd", start 1 and length 2, backspace leaves "ad" and the caret at 1.
        if (FSelLength > 0) ReplaceText(text.substr(0, size_t(FSelStart)) + text.substr(size_t(FSelStart + FSelLength)), FSelStart);
        else if (FSelStart > 0) ReplaceText(text.substr(0, size_t(FSelStart - 1)) + text.substr(size_t(FSelStart)), FSelStart - 1);
        return;
    }
    // Backspace is itself below the space character, so it has to be handled before this test.
    if (Key < u' ' || Key == 0x7F) return;
    // Selected characters don't count, as they are replaced: at a limit of 5, a full text with 2
    // selected gives 5 - 2 + 1 = 4 and accepts the key; with none selected it gives 6 and refuses.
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
        // Zero marks the key as handled, even at the text's end where nothing is deleted; a
        // read-only edit leaves it as it was.
        Key = 0;
        break;
    // SetSelStart clamps, so stepping left from 0 stays at 0.
    case VK_LEFT: SetSelLength(0); SetSelStart(FSelStart - 1); Key = 0; break;
    case VK_RIGHT: SetSelLength(0); SetSelStart(FSelStart + 1); Key = 0; break;
    case VK_HOME: SetSelLength(0); SetSelStart(0); Key = 0; break;
    case VK_END: SetSelLength(0); SetSelStart(length); Key = 0; break;
    default: break;
    }
}

// ---- TButton --------------------------------------------------------------------------

QEV_DEFINE_CLASS(TButton, TWinControl,
                 {StoredWhen(Property(u"Caption", &TButton::Caption, &TButton::SetCaption), &TControl::CaptionStored),
                  Property(u"Default", &TButton::Default, &TButton::SetDefault),
                  Property(u"Cancel", &TButton::Cancel, &TButton::SetCancel),
                  Property(u"ModalResult", TypeInfoTModalResult(), &TButton::ModalResult, &TButton::SetModalResult),
                  RareProperty(u"CommandLinkHint", TypeInfoString(), String()),
                  RareProperty(u"DisabledImageIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"DisabledImageName", TypeInfoString(), String()),
                  RareProperty(u"DropDownMenu", TPopupMenu::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"ElevationRequired", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"HotImageIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"HotImageName", TypeInfoString(), String()),
                  RareProperty(u"ImageAlignment", TypeInfo<TImageAlignment>(), int64_t(TImageAlignment::iaLeft)),
                  StoredWhen(RareProperty(u"ImageIndex", TypeInfoInteger(), int64_t(-1)), &TButton::ImageIndexStored),
                  RareProperty(u"ImageName", TypeInfoString(), String()),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"PressedImageIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"PressedImageName", TypeInfoString(), String()),
                  RareProperty(u"SelectedImageIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"SelectedImageName", TypeInfoString(), String()),
                  RareProperty(u"Style", TypeInfo<TCustomButtonStyle>(), int64_t(TCustomButtonStyle::bsPushButton)),
                  RareProperty(u"StylusHotImageIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"WordWrap", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnDropDownClick", TypeInfo<TNotifyEvent>(), TMethodValue())})

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
    SetTabStop(true);
}

namespace {

const TPropInfo* ButtonProperty(const char16_t* name)
{
    return GetPropInfo(TButton::StaticClass(), name);
}

}  // namespace

TCustomImageList* TButton::Images() const
{
    static const TPropInfo* images = ButtonProperty(u"Images");
    return static_cast<TCustomImageList*>(GetObjectProp(this, images));
}

void TButton::SetImages(TCustomImageList* Value)
{
    static const TPropInfo* images = ButtonProperty(u"Images");
    SetObjectProp(this, images, Value);
    NotifyView(TControlChange::ccChanged);
}

int TButton::ImageIndex() const
{
    static const TPropInfo* index = ButtonProperty(u"ImageIndex");
    return int(GetOrdProp(this, index));
}

void TButton::SetImageIndex(int Value)
{
    static const TPropInfo* index = ButtonProperty(u"ImageIndex");
    SetOrdProp(this, index, Value);
    NotifyView(TControlChange::ccChanged);
}

bool TButton::ImageIndexStored() const
{
    return !LinkedAction() || ImageIndex() != LinkedAction()->ImageIndex();
}

void TButton::ActionChange(const TCustomAction* Action, bool Reading)
{
    TWinControl::ActionChange(Action, Reading);
    if (!Reading || ImageIndex() == -1) SetImageIndex(Action->ImageIndex());
}

void TButton::SetDefault(bool Value)
{
    if (Value == FDefault) return;
    FDefault = Value;
    NotifyView(TControlChange::ccChanged);
}

void TButton::Click()
{
    // Covers clicks made by code or by Space as well; a disabled button sets no modal result.
    if (!EnabledInTree()) return;
    if (FModalResult != mrNone)
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    if (Key == VK_SPACE) {
        // Cleared before Click, so the key counts as handled even if a handler throws.
        Key = 0;
        Click();
    }
}

QEV_ENUM_TYPEINFO(TStaticBorderStyle)
QEV_ENUM_TYPEINFO(TScrollBarKind)
QEV_EVENT_TYPEINFO(TScrollEvent)

QEV_DEFINE_CLASS(TStaticText, TWinControl,
                 {StoredWhen(Property(u"Caption", &TStaticText::Caption, &TStaticText::SetCaption), &TControl::CaptionStored),
                  RareProperty(u"Alignment", TypeInfo<TAlignment>(), int64_t(TAlignment::taLeftJustify)),
                  RareProperty(u"BorderStyle", TypeInfo<TStaticBorderStyle>(), int64_t(TStaticBorderStyle::sbsNone)),
                  RareProperty(u"FocusControl", TWinControl::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"ShowAccelChar", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Transparent", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Layout", TypeInfo<TTextLayout>(), int64_t(TTextLayout::tlTop))})

TStaticText::TStaticText(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 65, 17);
}

QEV_DEFINE_CLASS(TScrollBar, TWinControl,
                 {RareProperty(u"Kind", TypeInfo<TScrollBarKind>(), int64_t(TScrollBarKind::sbHorizontal)),
                  RareProperty(u"LargeChange", TypeInfoInteger(), int64_t(1)),
                  RareProperty(u"Max", TypeInfoInteger(), int64_t(100)),
                  RareProperty(u"Min", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"PageSize", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"Position", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"SmallChange", TypeInfoInteger(), int64_t(1)),
                  RareProperty(u"OnChange", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnScroll", TypeInfo<TScrollEvent>(), TMethodValue())})

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 17);
    SetTabStop(true);
}
