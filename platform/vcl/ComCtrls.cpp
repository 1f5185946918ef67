#include "vcl/ComCtrls.h"

#include "vcl/Forms.h"

#include <algorithm>

PTypeInfo TypeInfoTTrackBarOrientation()
{
    static const TTypeInfo info = EnumerationTypeInfo(u"TTrackBarOrientation", {u"trHorizontal", u"trVertical"});
    return &info;
}

PTypeInfo TypeInfoTabChangingEvent()
{
    static const TTypeInfo info{TTypeKind::tkMethod, u"TTabChangingEvent"};
    return &info;
}

// ---- TTrackBar ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TTrackBar, TWinControl,
                 {Property(u"Frequency", TypeInfoInteger(), &TTrackBar::Frequency, &TTrackBar::SetFrequency, int64_t(1)),
                  Property(u"LineSize", TypeInfoInteger(), &TTrackBar::LineSize, &TTrackBar::SetLineSize, int64_t(1)),
                  Property(u"Max", TypeInfoInteger(), &TTrackBar::Max, &TTrackBar::SetMax, int64_t(10)),
                  Property(u"Min", TypeInfoInteger(), &TTrackBar::Min, &TTrackBar::SetMin, int64_t(0)),
                  Property(u"Orientation", TypeInfoTTrackBarOrientation(), &TTrackBar::Orientation,
                           &TTrackBar::SetOrientation, int64_t(0)),
                  Property(u"PageSize", TypeInfoInteger(), &TTrackBar::PageSize, &TTrackBar::SetPageSize, int64_t(2)),
                  Property(u"Position", TypeInfoInteger(), &TTrackBar::Position, &TTrackBar::SetPosition, int64_t(0)),
                  Property(u"OnChange", TypeInfoNotifyEvent(), &TTrackBar::OnChange)})

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 45);
    SetParentColor(true);
    SetTabStop(true);
}

// While the form is read the values are kept as given; Loaded checks them together.
void TTrackBar::SetMin(int Value)
{
    if (IsLoading()) FMin = Value;
    else SetParams(FPosition, Value, FMax);
}

void TTrackBar::SetMax(int Value)
{
    if (IsLoading()) FMax = Value;
    else SetParams(FPosition, FMin, Value);
}

void TTrackBar::SetPosition(int Value)
{
    if (IsLoading()) FPosition = Value;
    else SetParams(Value, FMin, FMax);
}

void TTrackBar::CheckRange(int AMin, int AMax) const
{
    if (AMin > AMax)
        throw EInvalidOperation(u"Track bar " + Name() + u": Min (" + IntToStr(AMin) + u") must not be greater than Max (" +
                                IntToStr(AMax) + u")");
}

void TTrackBar::SetParams(int APosition, int AMin, int AMax)
{
    CheckRange(AMin, AMax);
    APosition = std::clamp(APosition, AMin, AMax);
    bool changed = APosition != FPosition;
    bool rangeChanged = AMin != FMin || AMax != FMax;
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    if (changed || rangeChanged) NotifyView(TControlChange::ccChanged);
    if (changed && OnChange) OnChange(this);
}

void TTrackBar::Loaded()
{
    TWinControl::Loaded();
    CheckRange(FMin, FMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
}

void TTrackBar::SetFrequency(int Value)
{
    FFrequency = Value;
    NotifyView(TControlChange::ccChanged);
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
    FOrientation = Value;
    NotifyView(TControlChange::ccChanged);
}

void TTrackBar::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    int target;
    switch (Key) {
    case VK_LEFT: case VK_UP: target = FPosition - FLineSize; break;
    case VK_RIGHT: case VK_DOWN: target = FPosition + FLineSize; break;
    case VK_PRIOR: target = FPosition - FPageSize; break;
    case VK_NEXT: target = FPosition + FPageSize; break;
    case VK_HOME: target = FMin; break;
    case VK_END: target = FMax; break;
    default: return;
    }
    Key = 0;
    SetPosition(target);
}

// ---- TTabSheet ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TTabSheet, TWinControl,
                 {Property(u"Caption", TypeInfoString(), &TTabSheet::Caption, &TTabSheet::SetCaption),
                  Property(u"ImageIndex", TypeInfoInteger(), &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex, int64_t(0))})

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    SetParentColor(true);
}

TPageControl* TTabSheet::PageControl() const
{
    return Is<TPageControl>(Parent());
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    SetParent(Value);
}

int TTabSheet::PageIndex() const
{
    TPageControl* pages = PageControl();
    if (!pages) return -1;
    return int(std::find(pages->FPages.begin(), pages->FPages.end(), this) - pages->FPages.begin());
}

void TTabSheet::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (TPageControl* pages = PageControl()) {
        TRect r = pages->DisplayRect();
        TWinControl::SetBounds(r.Left, r.Top, r.Width(), r.Height());
    } else {
        TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    }
}

// ---- TPageControl ---------------------------------------------------------------------

QEV_DEFINE_CLASS(TPageControl, TWinControl,
                 {Property(u"ActivePage", TTabSheet::StaticClass()->ClassTypeInfo(), &TPageControl::ActivePage,
                           &TPageControl::SetActivePage),
                  Property(u"OnChange", TypeInfoNotifyEvent(), &TPageControl::OnChange),
                  Property(u"OnChanging", TypeInfoTabChangingEvent(), &TPageControl::OnChanging)})

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 289, 193);
    SetParentColor(true);
    SetTabStop(true);
}

TTabSheet* TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= PageCount())
        throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    return FPages[size_t(Index)];
}

int TPageControl::ActivePageIndex() const
{
    auto it = std::find(FPages.begin(), FPages.end(), FActivePage);
    return it == FPages.end() ? -1 : int(it - FPages.begin());
}

void TPageControl::SetActivePageIndex(int Value)
{
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[size_t(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Value)
{
    if (Value && Value->Parent() != this)
        throw EInvalidOperation(u"Tab sheet " + Value->Name() + u" is not a page of " + Name());
    if (Value == FActivePage) return;
    TTabSheet* old = FActivePage;
    FActivePage = Value;
    if (old) {
        // The focus does not stay on a page that disappears.
        TCustomForm* form = GetParentForm(this);
        if (form && form->ActiveControl() && old->ContainsControl(form->ActiveControl())) {
            if (CanFocus()) SetFocus();
            else form->SetActiveControl(nullptr);
        }
        old->SetVisible(false);
    }
    if (Value) Value->SetVisible(true);
    NotifyView(TControlChange::ccChanged);
}

TRect TPageControl::DisplayRect() const
{
    return Rect(PageMargin, TabHeight, std::max(PageMargin, Width() - PageMargin), std::max(TabHeight, Height() - PageMargin));
}

void TPageControl::TabClicked(int Index)
{
    if (!EnabledInTree()) return;
    TTabSheet* page = Pages(Index);
    if (TabStop() && CanFocus() && !Focused()) SetFocus();
    if (page == FActivePage) return;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    SetActivePage(page);
    if (OnChange) OnChange(this);
}

void TPageControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    for (TTabSheet* page : FPages) page->SetBounds(0, 0, 0, 0);  // a page takes the page area
}

void TPageControl::ControlInserted(TControl* Control)
{
    auto* page = Is<TTabSheet>(Control);
    if (!page) return;
    FPages.push_back(page);
    page->SetBounds(0, 0, 0, 0);
    if (!FActivePage) FActivePage = page;
    page->SetVisible(page == FActivePage);
}

void TPageControl::ControlRemoved(TControl* Control)
{
    // Control may be part way through destruction: compare addresses only.
    auto it = std::find_if(FPages.begin(), FPages.end(),
                           [&](TTabSheet* p) { return static_cast<const void*>(p) == static_cast<const void*>(Control); });
    if (it == FPages.end()) return;
    size_t index = size_t(it - FPages.begin());
    bool wasActive = static_cast<const void*>(FActivePage) == static_cast<const void*>(Control);
    FPages.erase(it);
    if (wasActive) {
        FActivePage = nullptr;
        if (!FPages.empty()) SetActivePage(FPages[std::min(index, FPages.size() - 1)]);
    }
}

// ---- TStatusBar -----------------------------------------------------------------------

QEV_DEFINE_CLASS(TStatusPanel, TCollectionItem,
                 {Property(u"Text", TypeInfoString(), &TStatusPanel::Text, &TStatusPanel::SetText),
                  Property(u"Width", TypeInfoInteger(), &TStatusPanel::Width, &TStatusPanel::SetWidth, int64_t(50))})

namespace {

void PanelChanged(TStatusPanel* panel)
{
    if (panel->Collection() && panel->Collection()->OnChange) panel->Collection()->OnChange(panel->Collection());
}

}  // namespace

void TStatusPanel::SetText(const String& Value)
{
    if (Value == FText) return;
    FText = Value;
    PanelChanged(this);
}

void TStatusPanel::SetWidth(int Value)
{
    if (Value == FWidth) return;
    FWidth = Value;
    PanelChanged(this);
}

QEV_DEFINE_CLASS(TStatusPanels, TCollection)

QEV_DEFINE_CLASS(TStatusBar, TWinControl,
                 {Property(u"Panels", TStatusPanels::StaticClass()->ClassTypeInfo(), &TStatusBar::Panels, &TStatusBar::SetPanels),
                  Property(u"SimplePanel", TypeInfoBoolean(), &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel, int64_t(0)),
                  Property(u"SimpleText", TypeInfoString(), &TStatusBar::SimpleText, &TStatusBar::SetSimpleText)})

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this))
{
    SetBounds(0, 0, 185, 19);
    SetColor(clBtnFace);
    FPanels->OnChange = [this](TObject*) { NotifyView(TControlChange::ccChanged); };
}

void TStatusBar::SetSimplePanel(bool Value)
{
    if (Value == FSimplePanel) return;
    FSimplePanel = Value;
    NotifyView(TControlChange::ccChanged);
}

void TStatusBar::SetSimpleText(const String& Value)
{
    if (Value == FSimpleText) return;
    FSimpleText = Value;
    NotifyView(TControlChange::ccChanged);
}
