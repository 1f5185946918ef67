#include "vcl/Buttons.h"

#include <algorithm>
#include "vcl/Forms.h"

QEV_ENUM_TYPEINFO(TCheckBoxState)
QEV_ENUM_TYPEINFO(TButtonLayout)
QEV_ENUM_TYPEINFO(TButtonStyle)
QEV_ENUM_TYPEINFO(TUDAlignButton)
QEV_EVENT_TYPEINFO(TUDChangingEvent)
QEV_EVENT_TYPEINFO(TUDClickEvent)

// ---- TCheckBox ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TCheckBox, TWinControl,
                 {Property(u"Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment),
                  Property(u"AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed),
                  StoredWhen(Property(u"Caption", &TCheckBox::Caption, &TCheckBox::SetCaption),
                                      &TControl::CaptionStored),
                  Property(u"Checked", &TCheckBox::Checked, &TCheckBox::SetChecked),
                  NotStored(Property(u"State", &TCheckBox::State, &TCheckBox::SetState)),
                  RareProperty(u"WordWrap", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnChange", TypeInfo<TNotifyEvent>(), TMethodValue())})

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner)
{
    // Constructor values hold until a form file or code sets others.
    SetBounds(0, 0, 97, 17);
    SetColor(clBtnFace);
    SetTabStop(true);
}

void TCheckBox::SetState(TCheckBoxState Value)
{
    // SetChecked also ends here, so either property leads to one change and one notification.
    // Going from cbGrayed to Checked False is a real change, to cbUnchecked. AllowGrayed is not
    // consulted.
    if (Value == FState) return;
    FState = Value;
    // The field is stored first, so a view that reads State during the call gets the new value.
    NotifyView(TControlChange::ccChanged);
}

void TCheckBox::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    NotifyView(TControlChange::ccChanged);
}

// ---- TRadioButton ---------------------------------------------------------------------

QEV_DEFINE_CLASS(TRadioButton, TWinControl,
                 {Property(u"Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment),
                  StoredWhen(Property(u"Caption", &TRadioButton::Caption, &TRadioButton::SetCaption),
                                      &TControl::CaptionStored),
                  Property(u"Checked", &TRadioButton::Checked, &TRadioButton::SetChecked),
                  RareProperty(u"WordWrap", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnChange", TypeInfo<TNotifyEvent>(), TMethodValue())})

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 113, 17);
    SetColor(clBtnFace);
    SetTabStop(true);
}

void TRadioButton::SetChecked(bool Value)
{
    // This return also keeps the work on siblings short: those already unchecked do nothing and
    // send nothing.
    if (Value == FChecked) return;
    FChecked = Value;
    // Only checking reaches the siblings; unchecking leaves the group with none checked. Say A is
    // checked and B gets True: B stores it, A gets False, skips this loop because its own value is
    // now False, and notifies; B notifies last. Without a parent there are no siblings to visit,
    // and during loading each button keeps its own value from the file.
    if (FChecked && !IsLoading() && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* sibling = Is<TRadioButton>(Parent()->Controls(i)); sibling && sibling != this) sibling->SetChecked(false);
    NotifyView(TControlChange::ccChanged);
}

void TRadioButton::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    NotifyView(TControlChange::ccChanged);
}

// ---- TSpeedButton ---------------------------------------------------------------------

QEV_DEFINE_CLASS(TSpeedButton, TControl,
                 {StoredWhen(Property(u"Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption),
                                      &TControl::CaptionStored),
                  Property(u"Down", &TSpeedButton::Down, &TSpeedButton::SetDown),
                  Property(u"Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat),
                  Property(u"GroupIndex", TypeInfoInteger(), &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex),
                  MadeWhenSet(u"Glyph", &TSpeedButton::Glyph, &TSpeedButton::MakeGlyph),
                  RareProperty(u"NumGlyphs", TypeInfoInteger(), int64_t(1)),
                  RareProperty(u"Layout", TypeInfo<TButtonLayout>(), int64_t(TButtonLayout::blGlyphLeft)),
                  RareProperty(u"Margin", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"Spacing", TypeInfoInteger(), int64_t(4)),
                  RareProperty(u"AllowAllUp", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"DisabledImageIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"DisabledImageName", TypeInfoString(), String()),
                  RareProperty(u"HotImageIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"HotImageName", TypeInfoString(), String()),
                  StoredWhen(RareProperty(u"ImageIndex", TypeInfoInteger(), int64_t(-1)), &TSpeedButton::ImageIndexStored),
                  RareProperty(u"ImageName", TypeInfoString(), String()),
                  RareProperty(u"ImageWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"PressedImageIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"PressedImageName", TypeInfoString(), String()),
                  RareProperty(u"SelectedImageIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"SelectedImageName", TypeInfoString(), String()),
                  RareProperty(u"ShowCaption", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Transparent", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"OnPaint", TypeInfo<TNotifyEvent>(), TMethodValue())})

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner)
{
    // The base is TControl, not TWinControl, and no tab stop is set, in keeping with a button that
    // takes no focus.
    SetBounds(0, 0, 23, 22);
    SetColor(clBtnFace);
}

void TSpeedButton::SetFlat(bool Value)
{
    if (Value == FFlat) return;
    FFlat = Value;
    NotifyView(TControlChange::ccChanged);
}

void TSpeedButton::SetDown(bool Value)
{
    if (Value == FDown) return;
    FDown = Value;
    NotifyView(TControlChange::ccChanged);
}

namespace {

const TPropInfo* SpeedButtonProperty(const char16_t* name)
{
    return GetPropInfo(TSpeedButton::StaticClass(), name);
}

}  // namespace

TCustomImageList* TSpeedButton::Images() const
{
    static const TPropInfo* images = SpeedButtonProperty(u"Images");
    return static_cast<TCustomImageList*>(GetObjectProp(this, images));
}

void TSpeedButton::SetImages(TCustomImageList* Value)
{
    static const TPropInfo* images = SpeedButtonProperty(u"Images");
    SetObjectProp(this, images, Value);
    NotifyView(TControlChange::ccChanged);
}

int TSpeedButton::ImageIndex() const
{
    static const TPropInfo* index = SpeedButtonProperty(u"ImageIndex");
    return int(GetOrdProp(this, index));
}

void TSpeedButton::SetImageIndex(int Value)
{
    static const TPropInfo* index = SpeedButtonProperty(u"ImageIndex");
    SetOrdProp(this, index, Value);
    NotifyView(TControlChange::ccChanged);
}

int TSpeedButton::NumGlyphs() const
{
    static const TPropInfo* glyphs = SpeedButtonProperty(u"NumGlyphs");
    return int(GetOrdProp(this, glyphs));
}

bool TSpeedButton::ImageIndexStored() const
{
    return !LinkedAction() || ImageIndex() != LinkedAction()->ImageIndex();
}

void TSpeedButton::ActionChange(const TCustomAction* Action, bool Reading)
{
    TControl::ActionChange(Action, Reading);
    if (!Reading || ImageIndex() == -1) SetImageIndex(Action->ImageIndex());
    if (!Reading || !FDown) SetDown(Action->Checked());
}

TBitmap* TSpeedButton::MakeGlyph()
{
    if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
    return FGlyph.get();
}

void TSpeedButton::SetNumGlyphs(int Value)
{
    static const TPropInfo* glyphs = SpeedButtonProperty(u"NumGlyphs");
    SetOrdProp(this, glyphs, std::clamp(Value, 1, 4));
    NotifyView(TControlChange::ccChanged);
}

// ---- TUpDown -------------------------------------------------------------------------

QEV_ENUM_TYPEINFO(TUDOrientation)

QEV_DEFINE_CLASS(TUpDown, TWinControl,
                 {Property(u"Associate", TWinControl::StaticClass()->ClassTypeInfo(), &TUpDown::Associate,
                           &TUpDown::SetAssociate),
                  Property(u"Max", TypeInfoInteger(), &TUpDown::Max, &TUpDown::SetMax),
                  Property(u"Min", TypeInfoInteger(), &TUpDown::Min, &TUpDown::SetMin),
                  Property(u"Orientation", &TUpDown::Orientation, &TUpDown::SetOrientation),
                  Property(u"Position", TypeInfoInteger(), &TUpDown::Position, &TUpDown::SetPosition),
                  Property(u"Thousands", &TUpDown::Thousands, &TUpDown::SetThousands),
                  Property(u"Wrap", &TUpDown::Wrap, &TUpDown::SetWrap),
                  RareProperty(u"AlignButton", TypeInfo<TUDAlignButton>(), int64_t(TUDAlignButton::udRight)),
                  RareProperty(u"ArrowKeys", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Increment", TypeInfoInteger(), int64_t(1)),
                  RareProperty(u"OnChanging", TypeInfo<TUDChangingEvent>(), TMethodValue()),
                  RareProperty(u"OnChangingEx", TypeInfo<TUDChangingEvent>(), TMethodValue()),
                  RareProperty(u"OnClick", TypeInfo<TUDClickEvent>(), TMethodValue())})

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 17, 21);
    SetColor(clBtnFace);
}

void TUpDown::Notification(TComponent* Component, TOperation Operation)
{
    TWinControl::Notification(Component, Operation);
    // Dropping the pointer when the associated control is removed keeps Associate from returning a
    // destroyed object. Removal of any other component leaves it alone, and the base class has
    // handled the notice first in both cases.
    if (Operation == TOperation::opRemove && Component == FAssociate) FAssociate = nullptr;
}

// ---- TBitBtn --------------------------------------------------------------------------

QEV_ENUM_TYPEINFO(TBitBtnKind)

TBitmap* TBitBtn::MakeGlyph()
{
    if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
    return FGlyph.get();
}

void TBitBtn::SetNumGlyphs(int Value)
{
    FNumGlyphs = std::clamp(Value, 1, 4);
    NotifyView(TControlChange::ccChanged);
}

QEV_DEFINE_CLASS(TBitBtn, TButton,
                 {StoredWhen(Property(u"Caption", &TBitBtn::Caption, &TBitBtn::SetCaption), &TBitBtn::OwnCaptionStored),
                  StoredWhen(Property(u"Default", &TBitBtn::Default, &TBitBtn::SetDefault), &TBitBtn::IsCustom),
                  StoredWhen(Property(u"Cancel", &TBitBtn::Cancel, &TBitBtn::SetCancel), &TBitBtn::IsCustom),
                  StoredWhen(Property(u"ModalResult", TypeInfoTModalResult(), &TBitBtn::ModalResult, &TBitBtn::SetModalResult),
                             &TBitBtn::IsCustom),
                  Property(u"DefaultCaption", &TBitBtn::DefaultCaption, &TBitBtn::SetDefaultCaption),
                  Property(u"Kind", &TBitBtn::Kind, &TBitBtn::SetKind),
                  MadeWhenSet(u"Glyph", &TBitBtn::Glyph, &TBitBtn::MakeGlyph),
                  Property(u"NumGlyphs", TypeInfoInteger(), &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs),
                  RareProperty(u"Layout", TypeInfo<TButtonLayout>(), int64_t(TButtonLayout::blGlyphLeft)),
                  RareProperty(u"Margin", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"Spacing", TypeInfoInteger(), int64_t(4)),
                  RareProperty(u"GlyphShowMode", TypeInfo<TGlyphShowMode>(), int64_t(TGlyphShowMode::gsmApplication)),
                  RareProperty(u"Style", TypeInfo<TButtonStyle>(), int64_t(TButtonStyle::bsAutoDetect))})

String TBitBtn::KindCaption(TBitBtnKind Kind)
{
    static const char16_t* const captions[] = {u"",       u"OK",     u"Cancel", u"&Help",   u"&Yes",  u"&No",
                                               u"&Close", u"Abort",  u"&Retry", u"&Ignore", u"&All"};
    return captions[size_t(Kind)];
}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    if (Value == FKind) return;
    FKind = Value;
    if (Value == TBitBtnKind::bkCustom) return;
    static const TModalResult results[] = {mrNone, mrOk, mrCancel, mrNone, mrYes, mrNo, mrNone, mrAbort, mrRetry, mrIgnore, mrAll};
    SetDefault(Value == TBitBtnKind::bkOK || Value == TBitBtnKind::bkYes);
    SetCancel(Value == TBitBtnKind::bkCancel || Value == TBitBtnKind::bkNo);
    SetModalResult(results[size_t(Value)]);
    // A form read gives its own caption before the kind, when it has one.
    if (FDefaultCaption || (ComponentState() & csLoading) == 0 || Caption().empty()) SetCaption(KindCaption(Value));
}

void TBitBtn::SetDefaultCaption(bool Value)
{
    FDefaultCaption = Value;
    if (Value && FKind != TBitBtnKind::bkCustom) SetCaption(KindCaption(FKind));
}

void TBitBtn::Click()
{
    TButton::Click();
    // A Close button closes its form, as the platform's does.
    if (FKind == TBitBtnKind::bkClose)
        if (auto* form = GetParentForm(this)) form->Close();
}

QEV_DEFINE_CLASS(TToggleBox, TCheckBox)
