#include "vcl/Menus.h"

#include "rtl/SysUtils.h"

#include <algorithm>

QEV_ENUM_TYPEINFO(TMenuBreak)
QEV_ENUM_TYPEINFO(TMenuAutoFlag)
QEV_ENUM_TYPEINFO(TMenuItemAutoFlag)
QEV_ENUM_TYPEINFO(TPopupAlignment)
QEV_ENUM_TYPEINFO(TTrackButton)
QEV_ENUM_TYPEINFO(TMenuAnimations)
QEV_ENUM_TYPEINFO(TGlyphShowMode)

PTypeInfo TypeInfoTMenuAnimation()
{
    static const TTypeInfo info = SetTypeInfo(u"TMenuAnimation", TypeInfo<TMenuAnimations>());
    return &info;
}

QEV_EVENT_TYPEINFO(TMenuDrawItemEvent)
QEV_EVENT_TYPEINFO(TAdvancedMenuDrawItemEvent)
QEV_EVENT_TYPEINFO(TMenuMeasureItemEvent)

// ---- TMenuItem ------------------------------------------------------------------------

QEV_DEFINE_CLASS(
    TMenuItem, TComponent,
    {Property(u"Action", &TMenuItem::Action, &TMenuItem::SetAction),
     Property(u"AutoCheck", &TMenuItem::FAutoCheck),
     Property(u"AutoHotkeys", &TMenuItem::FAutoHotkeys),
     Property(u"AutoLineReduction", &TMenuItem::FAutoLineReduction),
     MadeWhenSet(u"Bitmap", &TMenuItem::Bitmap, &TMenuItem::MakeBitmap),
     Property(u"Break", &TMenuItem::FBreak),
     StoredWhen(Property(u"Caption", &TMenuItem::Caption, &TMenuItem::SetCaption), &TMenuItem::CaptionStored),
     StoredWhen(Property(u"Checked", &TMenuItem::Checked, &TMenuItem::SetChecked), &TMenuItem::CheckedStored),
     Property(u"Default", &TMenuItem::Default, &TMenuItem::SetDefault),
     StoredWhen(Property(u"Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled), &TMenuItem::EnabledStored),
     Property(u"GlyphShowMode", &TMenuItem::FGlyphShowMode),
     Property(u"GroupIndex", TypeInfoInteger(), &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex),
     StoredWhen(Property(u"HelpContext", TypeInfoInteger(), &TMenuItem::HelpContext, &TMenuItem::SetHelpContext),
                &TMenuItem::HelpContextStored),
     StoredWhen(Property(u"Hint", &TMenuItem::Hint, &TMenuItem::SetHint), &TMenuItem::HintStored),
     StoredWhen(Property(u"ImageIndex", TypeInfoInteger(), &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex),
                &TMenuItem::ImageIndexStored),
     RareProperty(u"ImageName", TypeInfoString(), String()),
     Property(u"RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem),
     RareProperty(u"RightJustify", TypeInfoBoolean(), int64_t(0)),
     StoredWhen(Property(u"ShortCut", TypeInfoTShortCut(), &TMenuItem::ShortCut, &TMenuItem::SetShortCut),
                &TMenuItem::ShortCutStored),
     RareProperty(u"ShortCutKey2", TypeInfoTShortCut(), int64_t(0)),
     RareProperty(u"ShowAlwaysCheckable", TypeInfoBoolean(), int64_t(0)),
     Property(u"SubMenuImages", &TMenuItem::SubMenuImages, &TMenuItem::SetSubMenuImages),
     RareProperty(u"SubMenuImagesWidth", TypeInfoInteger(), int64_t(0)),
     StoredWhen(Property(u"Visible", &TMenuItem::Visible, &TMenuItem::SetVisible), &TMenuItem::VisibleStored),
     Property(u"OnClick", &TMenuItem::OnClick),
     RareProperty(u"OnAdvancedDrawItem", TypeInfo<TAdvancedMenuDrawItemEvent>(), TMethodValue()),
     RareProperty(u"OnDrawItem", TypeInfo<TMenuDrawItemEvent>(), TMethodValue()),
     RareProperty(u"OnMeasureItem", TypeInfo<TMenuMeasureItemEvent>(), TMethodValue())})

const TMenuItem::TExtras TMenuItem::NoExtras;

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    if (FParent) FParent->Remove(this);
    // The items go with it, as the platform's do, whoever owns them.
    while (FItems && !FItems->empty()) delete FItems->back();
}

TMenuItem::TExtras& TMenuItem::OwnExtras()
{
    if (!FExtras) FExtras = std::make_unique<TExtras>();
    return *FExtras;
}

void TMenuItem::SetChecked(bool Value)
{
    if (Value == FChecked) return;
    FChecked = Value;
    if (Value && FRadioItem && FParent && !(ComponentState() & csLoading))
        for (TMenuItem* sibling : *FParent->FItems)
            if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex) sibling->FChecked = false;
}

const String& TMenuItem::Hint() const
{
    return Extras().Hint;
}

void TMenuItem::SetHint(const String& Value)
{
    if (Value != Hint()) OwnExtras().Hint = Value;
}

void TMenuItem::SetHelpContext(int Value)
{
    if (Value != HelpContext()) OwnExtras().HelpContext = Value;
}

TBitmap* TMenuItem::Bitmap() const
{
    return Extras().Bitmap.get();
}

TBitmap* TMenuItem::MakeBitmap()
{
    std::unique_ptr<TBitmap>& bitmap = OwnExtras().Bitmap;
    if (!bitmap) bitmap = std::make_unique<TBitmap>();
    return bitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value)
{
    if (Value) MakeBitmap()->Assign(Value);
    else if (FExtras) FExtras->Bitmap.reset();
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value)
{
    if (Value == SubMenuImages()) return;
    OwnExtras().SubMenuImages = Value;
    FreeNotification(Value);
}

TCustomImageList* TMenuItem::Images() const
{
    for (const TMenuItem* parent = FParent; parent; parent = parent->FParent) {
        if (parent->SubMenuImages()) return parent->SubMenuImages();
        if (parent->FMenu) return parent->FMenu->Images();
    }
    return nullptr;
}

void TMenuItem::SetAction(TBasicAction* Value)
{
    TBasicAction* old = Extras().Action;
    if (Value == old) return;
    // An action that is going no longer keeps its clients.
    if (auto* linked = Is<TCustomAction>(old); linked && !(old->ComponentState() & csDestroying)) linked->RemoveClient(this);
    if (Value || FExtras) OwnExtras().Action = Value;
    if (!Value) return;
    FreeNotification(Value);
    if (auto* action = Is<TCustomAction>(Value)) action->AddClient(this, &TMenuItem::ActionChanged);
}

// Takes the action's shared properties; while the form is read, only where the item has
// its own default (what the file gave it stays).
void TMenuItem::ActionChanged(TComponent* Client, const TCustomAction* Action)
{
    auto* item = static_cast<TMenuItem*>(Client);
    const bool reading = (item->ComponentState() & csLoading) != 0;
    if (!reading || item->FCaption.empty()) item->FCaption = Action->Caption();
    if (!reading || !item->FChecked) item->FChecked = Action->Checked();
    if (!reading || item->FEnabled) item->FEnabled = Action->Enabled();
    if (!reading || item->HelpContext() == 0) item->SetHelpContext(Action->HelpContext());
    if (!reading || item->Hint().empty()) item->SetHint(Action->Hint());
    if (!reading || item->FImageIndex == -1) item->FImageIndex = Action->ImageIndex();
    if (!reading || item->FShortCut == 0) item->FShortCut = Action->ShortCut();
    if (!reading || item->FVisible) item->FVisible = Action->Visible();
}

bool TMenuItem::CaptionStored() const
{
    return !LinkedAction() || FCaption != LinkedAction()->Caption();
}

bool TMenuItem::CheckedStored() const
{
    return !LinkedAction() || FChecked != LinkedAction()->Checked();
}

bool TMenuItem::EnabledStored() const
{
    return !LinkedAction() || FEnabled != LinkedAction()->Enabled();
}

bool TMenuItem::HelpContextStored() const
{
    return !LinkedAction() || HelpContext() != LinkedAction()->HelpContext();
}

bool TMenuItem::HintStored() const
{
    return !LinkedAction() || Hint() != LinkedAction()->Hint();
}

bool TMenuItem::ImageIndexStored() const
{
    return !LinkedAction() || FImageIndex != LinkedAction()->ImageIndex();
}

bool TMenuItem::ShortCutStored() const
{
    return !LinkedAction() || FShortCut != LinkedAction()->ShortCut();
}

bool TMenuItem::VisibleStored() const
{
    return !LinkedAction() || FVisible != LinkedAction()->Visible();
}

TMenuItem* TMenuItem::Items(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EMenuError(u"Menu index out of range (" + IntToStr(Index) + u")");
    return (*FItems)[size_t(Index)];
}

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (!Item) return;
    if (Item->FParent) throw EMenuError(u"Menu inserted twice");
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == Item) throw EMenuError(u"A menu item can't hold itself");
    if (!FItems) FItems = std::make_unique<std::vector<TMenuItem*>>();
    Index = std::clamp(Index, 0, Count());
    FItems->insert(FItems->begin() + Index, Item);
    Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item)
{
    int at = IndexOf(Item);
    if (at < 0) return;
    FItems->erase(FItems->begin() + at);
    Item->FParent = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    if (!FItems) return -1;
    auto it = std::find(FItems->begin(), FItems->end(), Item);
    return it == FItems->end() ? -1 : int(it - FItems->begin());
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    while (item->FParent) item = item->FParent;
    return item->FMenu;
}

TComponent* TMenuItem::GetParentComponent() const
{
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value)
{
    if (FParent) FParent->Remove(this);
    if (auto* menu = Is<TMenu>(Value)) menu->Items()->Add(this);
    else if (auto* item = Is<TMenuItem>(Value)) item->Add(this);
}

// ---- TMenu ----------------------------------------------------------------------------

QEV_DEFINE_CLASS(TMenu, TNonVisualComponent,
                 {Property(u"AutoHotkeys", &TMenu::FAutoHotkeys),
                  Property(u"AutoLineReduction", &TMenu::FAutoLineReduction),
                  Property(u"Images", &TMenu::Images, &TMenu::SetImages),
                  Property(u"OwnerDraw", &TMenu::FOwnerDraw),
                  Property(u"ParentBiDiMode", &TMenu::FParentBiDiMode),
                  Property(u"OnChange", &TMenu::OnChange)})

QEV_DEFINE_CLASS(TMainMenu, TMenu, {Property(u"AutoMerge", &TMainMenu::FAutoMerge)})

QEV_DEFINE_CLASS(TPopupMenu, TMenu,
                 {Property(u"Alignment", &TPopupMenu::FAlignment),
                  Property(u"AutoPopup", &TPopupMenu::FAutoPopup),
                  Property(u"HelpContext", TypeInfoInteger(), &TPopupMenu::FHelpContext),
                  Property(u"MenuAnimation", TypeInfoTMenuAnimation(), &TPopupMenu::FMenuAnimation),
                  Property(u"TrackButton", &TPopupMenu::FTrackButton),
                  Property(u"OnClose", &TPopupMenu::OnClose),
                  Property(u"OnPopup", &TPopupMenu::OnPopup)})

TMenu::TMenu(TComponent* AOwner) : TNonVisualComponent(AOwner), FItems(std::make_unique<TMenuItem>())
{
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    // Items that others own (the form reads them with the form as owner) go with the menu, as
    // the platform's do.
    FItems.reset();
}

void TMenu::SetImages(TCustomImageList* Value)
{
    FImages = Value;
    FreeNotification(Value);
}

// ---- Short cuts -----------------------------------------------------------------------

namespace {

struct TKeyName {
    uint8_t Key;
    const char16_t* Name;
};

constexpr TKeyName KeyNames[] = {
    {8, u"BkSp"}, {9, u"Tab"}, {13, u"Enter"}, {27, u"Esc"}, {32, u"Space"}, {33, u"PgUp"}, {34, u"PgDn"},
    {35, u"End"}, {36, u"Home"}, {37, u"Left"}, {38, u"Up"}, {39, u"Right"}, {40, u"Down"}, {45, u"Ins"},
    {46, u"Del"}, {0x6A, u"Num *"}, {0x6B, u"Num +"}, {0x6D, u"Num -"}, {0x6E, u"Num ."}, {0x6F, u"Num /"},
    {0xBA, u";"}, {0xBB, u"="}, {0xBC, u","}, {0xBD, u"-"}, {0xBE, u"."}, {0xBF, u"/"}, {0xC0, u"`"},
    {0xDB, u"["}, {0xDC, u"\\"}, {0xDD, u"]"}, {0xDE, u"'"}};

String KeyText(uint8_t key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, char16_t(key));
    if (key >= 0x60 && key <= 0x69) return u"Num " + String(1, char16_t(u'0' + key - 0x60));
    if (key >= 0x70 && key <= 0x87) return u"F" + IntToStr(key - 0x70 + 1);
    for (const TKeyName& k : KeyNames)
        if (k.Key == key) return k.Name;
    return {};
}

}  // namespace

String ShortCutToText(TShortCut ShortCut)
{
    String key = KeyText(uint8_t(ShortCut & 0xFF));
    if (key.empty()) return {};
    String text;
    if (ShortCut & scShift) text += u"Shift+";
    if (ShortCut & scCtrl) text += u"Ctrl+";
    if (ShortCut & scAlt) text += u"Alt+";
    return text + key;
}

TShortCut TextToShortCut(StringView Text)
{
    TShortCut shift = 0;
    for (;;) {
        auto take = [&](StringView prefix, TShortCut bit) {
            if (Text.size() <= prefix.size() || !SameText(Text.substr(0, prefix.size()), prefix)) return false;
            Text.remove_prefix(prefix.size());
            shift |= bit;
            return true;
        };
        if (!take(u"Shift+", scShift) && !take(u"Ctrl+", scCtrl) && !take(u"Alt+", scAlt)) break;
    }
    for (int key = 1; key < 256; ++key)
        if (!KeyText(uint8_t(key)).empty() && SameText(KeyText(uint8_t(key)), Text)) return TShortCut(shift | key);
    return 0;
}
