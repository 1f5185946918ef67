// Menus: a form's main menu, popup menus and their items.
#pragma once

#include "rtl/SysUtils.h"
#include "vcl/ActnList.h"

#include <memory>
#include <vector>

QEV_ENUM(TMenuBreak, uint8_t, mbNone, mbBreak, mbBarBreak)
QEV_ENUM(TMenuAutoFlag, int, maAutomatic, maManual)
QEV_ENUM(TMenuItemAutoFlag, uint8_t, maAutomatic, maManual, maParent)
QEV_ENUM(TPopupAlignment, int, paLeft, paRight, paCenter)
QEV_ENUM(TTrackButton, int, tbRightButton, tbLeftButton)
QEV_ENUM(TMenuAnimations, int, maLeftToRight, maRightToLeft, maTopToBottom, maBottomToTop, maNone)
QEV_ENUM(TGlyphShowMode, uint8_t, gsmAlways, gsmNever, gsmApplication, gsmSystem)
PTypeInfo TypeInfoTMenuAnimation();  // the set of TMenuAnimations

QEV_EXCEPTION(EMenuError, Exception)

QEV_EVENT(TMenuDrawItemEvent, void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected))
QEV_EVENT(TAdvancedMenuDrawItemEvent, void(TObject* Sender, TCanvas* ACanvas, TRect ARect, uint16_t State))
QEV_EVENT(TMenuMeasureItemEvent, void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height))

class TMenu;

// An item of a menu: a command (Caption, ShortCut, OnClick), a separator (the caption "-")
// or, with items of its own, a submenu. An item with an Action follows it (ActnList.h). In
// a form file an item lies inside its parent item or its menu.
class TMenuItem : public TComponent {
    QEV_DECLARE_CLASS(TMenuItem)
public:
    explicit TMenuItem(TComponent* AOwner = nullptr);
    ~TMenuItem() override;

    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    // The separator's caption.
    bool IsLine() const { return FCaption == u"-"; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    // Checking a radio item unchecks the others of its GroupIndex among its siblings.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = uint8_t(Value); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value) { FDefault = Value; }
    const String& Hint() const;
    void SetHint(const String& Value);
    int HelpContext() const { return Extras().HelpContext; }
    void SetHelpContext(int Value);
    TBasicAction* Action() const { return Extras().Action; }
    void SetAction(TBasicAction* Value);
    // The images that ImageIndex picks from: the parent item's SubMenuImages, else the
    // menu's Images; nullptr when none.
    TCustomImageList* Images() const;
    TCustomImageList* SubMenuImages() const { return Extras().SubMenuImages; }
    void SetSubMenuImages(TCustomImageList* Value);
    // The picture beside the caption (nullptr when none); MakeBitmap gives it one to fill.
    TBitmap* Bitmap() const;
    void SetBitmap(TBitmap* Value);
    TBitmap* MakeBitmap();

    // The items of this one, in their order.
    int Count() const { return FItems ? int(FItems->size()) : 0; }
    TMenuItem* Items(int Index) const;
    void Add(TMenuItem* Item) { Insert(Count(), Item); }
    void Insert(int Index, TMenuItem* Item);
    void Remove(TMenuItem* Item);
    int IndexOf(const TMenuItem* Item) const;
    // The item that holds this one (the menu's own root item for a top item), and the menu.
    TMenuItem* Parent() const { return FParent; }
    TMenu* GetParentMenu() const;

    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

    TNotifyEvent OnClick;

    const TRareValues* RareValues() const override { return FExtras ? &FExtras->Rare : nullptr; }
    TRareValues& MakeRareValues() override { return OwnExtras().Rare; }
    // A value equal to the action's is the action's to write.
    bool CaptionStored() const;
    bool CheckedStored() const;
    bool EnabledStored() const;
    bool HelpContextStored() const;
    bool HintStored() const;
    bool ImageIndexStored() const;
    bool ShortCutStored() const;
    bool VisibleStored() const;

private:
    friend class TMenu;
    // What most items never set, made when the first of it is.
    struct TExtras {
        String Hint;
        TBasicAction* Action = nullptr;
        TCustomImageList* SubMenuImages = nullptr;
        std::unique_ptr<TBitmap> Bitmap;
        int HelpContext = 0;
        TRareValues Rare;
    };
    static const TExtras NoExtras;
    const TExtras& Extras() const { return FExtras ? *FExtras : NoExtras; }
    TExtras& OwnExtras();
    static void ActionChanged(TComponent* Client, const TCustomAction* Action);
    const TCustomAction* LinkedAction() const { return Is<TCustomAction>(Extras().Action); }

    String FCaption;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;  // of the menu's own root item
    std::unique_ptr<std::vector<TMenuItem*>> FItems;
    std::unique_ptr<TExtras> FExtras;
    int FImageIndex = -1;
    TShortCut FShortCut = 0;
    uint8_t FGroupIndex = 0;
    bool FChecked : 1 = false;
    bool FRadioItem : 1 = false;
    bool FEnabled : 1 = true;
    bool FVisible : 1 = true;
    bool FDefault : 1 = false;
    bool FAutoCheck = false;
    TMenuBreak FBreak = TMenuBreak::mbNone;
    TMenuItemAutoFlag FAutoHotkeys = TMenuItemAutoFlag::maParent;
    TMenuItemAutoFlag FAutoLineReduction = TMenuItemAutoFlag::maParent;
    TGlyphShowMode FGlyphShowMode = TGlyphShowMode::gsmApplication;
};

// A menu: its top items are the items of its root item, Items. Images gives their
// ImageIndex a picture.
class TMenu : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TMenu)
public:
    explicit TMenu(TComponent* AOwner = nullptr);
    ~TMenu() override;

    TMenuItem* Items() const { return FItems.get(); }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    TNotifyEvent OnChange;

private:
    std::unique_ptr<TMenuItem> FItems;
    TCustomImageList* FImages = nullptr;
    TMenuAutoFlag FAutoHotkeys = TMenuAutoFlag::maAutomatic;
    TMenuAutoFlag FAutoLineReduction = TMenuAutoFlag::maAutomatic;
    bool FOwnerDraw = false, FParentBiDiMode = true;
};

// The menu bar of a form (the form's Menu).
class TMainMenu : public TMenu {
    QEV_DECLARE_CLASS(TMainMenu)
public:
    using TMenu::TMenu;

private:
    bool FAutoMerge = false;
};

// A menu that pops up at the pointer: a control's PopupMenu, on a right click when
// AutoPopup.
class TPopupMenu : public TMenu {
    QEV_DECLARE_CLASS(TPopupMenu)
public:
    using TMenu::TMenu;

    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

private:
    TPopupAlignment FAlignment = TPopupAlignment::paLeft;
    TTrackButton FTrackButton = TTrackButton::tbRightButton;
    uint8_t FMenuAnimation = 0;
    int FHelpContext = 0;
    bool FAutoPopup = true;
};

// "Ctrl+Shift+S" for a short cut, "" for none; TextToShortCut reads it back (0 for a text
// that names no key).
String ShortCutToText(TShortCut ShortCut);
TShortCut TextToShortCut(StringView Text);
