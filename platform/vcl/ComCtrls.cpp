#include "vcl/ComCtrls.h"

#include "vcl/Forms.h"
#include "vcl/ToolBars.h"

#include <algorithm>
#include <chrono>
#include <cmath>

QEV_ENUM_TYPEINFO(TTrackBarOrientation)
QEV_ENUM_TYPEINFO(TTickMark)
QEV_ENUM_TYPEINFO(TTickStyle)
QEV_ENUM_TYPEINFO(TTrackBarScalePos)
QEV_ENUM_TYPEINFO(TPositionToolTip)
QEV_ENUM_TYPEINFO(TTabStyle)
QEV_ENUM_TYPEINFO(TTabPosition)
QEV_ENUM_TYPEINFO(TCTabControlOption)
QEV_ENUM_TYPEINFO(TDTCalAlignment)
QEV_ENUM_TYPEINFO(TDTDateMode)
QEV_ENUM_TYPEINFO(TDateDisplayOrder)
QEV_ENUM_TYPEINFO(TDateTimePart)
QEV_ENUM_TYPEINFO(TTimeDisplay)
QEV_ENUM_TYPEINFO(TTimeFormat)
QEV_ENUM_TYPEINFO(TProgressBarState)
QEV_ENUM_TYPEINFO(TProgressBarStyle)
QEV_EVENT_TYPEINFO(TDrawTabEvent)
QEV_EVENT_TYPEINFO(TTabGetImageEvent)
QEV_EVENT_TYPEINFO(TDrawPanelEvent)

PTypeInfo TypeInfoTCTabControlOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TCTabControlOptions", TypeInfo<TCTabControlOption>());
    return &info;
}

PTypeInfo TypeInfoTDateTimeParts()
{
    static const TTypeInfo info = SetTypeInfo(u"TDateTimeParts", TypeInfo<TDateTimePart>());
    return &info;
}

QEV_EVENT_TYPEINFO(TTabChangingEvent)

// ---- TTrackBar ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TTrackBar, TWinControl,
                 {Property(u"Frequency", TypeInfoInteger(), &TTrackBar::Frequency, &TTrackBar::SetFrequency),
                  Property(u"LineSize", TypeInfoInteger(), &TTrackBar::LineSize, &TTrackBar::SetLineSize),
                  Property(u"Max", TypeInfoInteger(), &TTrackBar::Max, &TTrackBar::SetMax),
                  Property(u"Min", TypeInfoInteger(), &TTrackBar::Min, &TTrackBar::SetMin),
                  Property(u"Orientation", &TTrackBar::Orientation, &TTrackBar::SetOrientation),
                  Property(u"PageSize", TypeInfoInteger(), &TTrackBar::PageSize, &TTrackBar::SetPageSize),
                  Property(u"Position", TypeInfoInteger(), &TTrackBar::Position, &TTrackBar::SetPosition),
                  Property(u"OnChange", &TTrackBar::OnChange),
                  RareProperty(u"PositionToolTip", TypeInfo<TPositionToolTip>(), int64_t(TPositionToolTip::ptNone)),
                  RareProperty(u"Reversed", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ScalePos", TypeInfo<TTrackBarScalePos>(), int64_t(TTrackBarScalePos::trTop)),
                  RareProperty(u"SelEnd", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"SelStart", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"ShowSelRange", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"SliderVisible", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"ThumbLength", TypeInfoInteger(), int64_t(20)),
                  RareProperty(u"TickMarks", TypeInfo<TTickMark>(), int64_t(TTickMark::tmBottomRight)),
                  RareProperty(u"TickStyle", TypeInfo<TTickStyle>(), int64_t(TTickStyle::tsAuto)),
                  RareProperty(u"OnTracking", TypeInfo<TNotifyEvent>(), TMethodValue())})

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 45);
    SetParentColor(true);
    SetTabStop(true);
}

// While the form is read the values are kept as given; Loaded checks them together.
void TTrackBar::SetMin(int Value)
{
    // File order may pass through an impossible range: Min 20 followed by Max 30 would fail at its
    // first line against the default Max of 10.
    if (IsLoading()) FMin = Value;
    else SetParams(FPosition, Value, FMax);
}

void TTrackBar::SetMax(int Value)
{
    // Lowering Max can move the position: at Position 8 a Max of 5 gives Position 5 and fires
    // OnChange.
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
    // Min equal to Max passes and leaves a single possible position.
    if (AMin > AMax)
        throw EInvalidOperation(u"Track bar " + Name() + u": Min (" + IntToStr(AMin) + u") must not be greater than Max (" +
                                IntToStr(AMax) + u")");
}

void TTrackBar::SetParams(int APosition, int AMin, int AMax)
{
    // Must come before the clamp, since std::clamp is undefined when its low bound exceeds its
    // high one. A throw here also leaves the old values untouched.
    CheckRange(AMin, AMax);
    APosition = std::clamp(APosition, AMin, AMax);
    bool changed = APosition != FPosition;
    bool rangeChanged = AMin != FMin || AMax != FMax;
    // The three fields are stored before anyone is told, so a handler that reads them or sets one
    // again meets a consistent range.
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    // A new range alone concerns the view but not OnChange: taking Max from 10 to 20 at Position 3
    // notifies the view and fires no event.
    if (changed || rangeChanged) NotifyView(TControlChange::ccChanged);
    if (changed && OnChange) OnChange(this);
}

void TTrackBar::Loaded()
{
    TWinControl::Loaded();
    // An inverted range from the file surfaces here as an exception, which the component reader
    // catches and reports. The clamp below writes the field directly, so it fires no OnChange.
    CheckRange(FMin, FMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
}

void TTrackBar::SetFrequency(int Value)
{
    // No comparison with the old value: setting the same one again still notifies the view.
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
    // The base goes first and may change Key. If it sets Key to 0, no case matches and the slider
    // stays put.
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
    // Cleared before the move, so the key counts as used even if an OnChange handler throws. The
    // target may lie out of range, since SetPosition clamps it: Page Down at Position 9 with
    // PageSize 2 asks for 11 and gets a Max of 10.
    Key = 0;
    SetPosition(target);
}

// ---- TTabSheet ------------------------------------------------------------------------

// A page's bounds are its page control's to give: neither platform stores them.
QEV_DEFINE_CLASS(TTabSheet, TWinControl,
                 {NotStored(Property(u"Left", TypeInfoInteger(), &TTabSheet::Left, &TTabSheet::SetLeft)),
                  NotStored(Property(u"Top", TypeInfoInteger(), &TTabSheet::Top, &TTabSheet::SetTop)),
                  NotStored(Property(u"Width", TypeInfoInteger(), &TTabSheet::Width, &TTabSheet::SetWidth)),
                  NotStored(Property(u"Height", TypeInfoInteger(), &TTabSheet::Height, &TTabSheet::SetHeight)),
                  StoredWhen(Property(u"Caption", &TTabSheet::Caption, &TTabSheet::SetCaption), &TControl::CaptionStored),
                  Property(u"ImageIndex", TypeInfoInteger(), &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex),
                  RareProperty(u"BorderWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"Highlighted", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ImageName", TypeInfoString(), String()),
                  RareProperty(u"TabVisible", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"OnHide", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnShow", TypeInfo<TNotifyEvent>(), TMethodValue())})

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    SetParentColor(true);
}

TPageControl* TTabSheet::PageControl() const
{
    // The link is the parent itself, with no second pointer to keep in step. A parent of another
    // class gives null.
    return Is<TPageControl>(Parent());
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    // Sets only the parent; the page list is kept by TPageControl's ControlInserted and
    // ControlRemoved.
    SetParent(Value);
}

int TTabSheet::PageIndex() const
{
    TPageControl* pages = PageControl();
    if (!pages) return -1;
    // Counted in FPages, which is in order of insertion, so the index drops by one when an earlier
    // page is removed.
    return int(std::find(pages->FPages.begin(), pages->FPages.end(), this) - pages->FPages.begin());
}

void TTabSheet::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (TPageControl* pages = PageControl()) {
        TRect r = pages->LayoutRules().PageArea(*pages);
        FShown |= Visible() && !IsLoading();
        if (!FShown && (DesignClientGiven() & 3) == 3) r = Rect(r.Left, r.Top, r.Left + DesignClientSize().X, r.Top + DesignClientSize().Y);
        TWinControl::SetBounds(r.Left, r.Top, r.Width(), r.Height());
    } else {
        TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    }
}

void TTabSheet::FileClientSize(bool Horizontal, int Value)
{
    if (TPageControl* pages = PageControl(); pages && !pages->HasFileFrame())
        pages->SetFileFrame(Horizontal, (Horizontal ? pages->Width() : pages->Height()) - Value);
}

// ---- TPageControl ---------------------------------------------------------------------

QEV_DEFINE_CLASS(TPageControl, TWinControl,
                 {Property(u"ActivePage", TTabSheet::StaticClass()->ClassTypeInfo(), &TPageControl::ActivePage,
                           &TPageControl::SetActivePage),
                  Property(u"OnChange", &TPageControl::OnChange),
                  Property(u"OnChanging", &TPageControl::OnChanging),
                  RareProperty(u"HotTrack", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"ImagesWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"MultiLine", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Options", TypeInfoTCTabControlOptions(), int64_t(0)),
                  RareProperty(u"OwnerDraw", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"RaggedRight", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ScrollOpposite", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ShowTabs", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Style", TypeInfo<TTabStyle>(), int64_t(TTabStyle::tsTabs)),
                  RareProperty(u"TabHeight", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"TabIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"TabPosition", TypeInfo<TTabPosition>(), int64_t(TTabPosition::tpTop)),
                  RareProperty(u"TabWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"OnCloseTabClicked", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnDrawTab", TypeInfo<TDrawTabEvent>(), TMethodValue()),
                  RareProperty(u"OnGetImageIndex", TypeInfo<TTabGetImageEvent>(), TMethodValue())})

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner)
{
    // Runs this class's own SetBounds while FPages is still empty, so its loop has nothing to lay
    // out.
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
    // FActivePage may be null. The list holds no null, so the search then ends at end() and gives
    // −1.
    auto it = std::find(FPages.begin(), FPages.end(), FActivePage);
    return it == FPages.end() ? -1 : int(it - FPages.begin());
}

void TPageControl::SetActivePageIndex(int Value)
{
    // Tests the index itself rather than calling Pages, which would throw. The −1 that
    // ActivePageIndex gives for no page can therefore be set back.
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
    if (Value) {
        Value->SetVisible(true);
        Value->SetBounds(0, 0, 0, 0);
    }
    NotifyView(TControlChange::ccChanged);
}

TRect TPageControl::DisplayRect() const
{
    // The max calls keep the rectangle from turning inside out on a tiny control: at width 5 the
    // right edge would be 1, left of the margin, and becomes 4 for an empty area.
    return Rect(PageMargin, TabHeight, std::max(PageMargin, Width() - PageMargin), std::max(TabHeight, Height() - PageMargin));
}

void TPageControl::TabClicked(int Index)
{
    // A disabled control ignores the click before the index is looked at; otherwise Pages throws
    // for a bad one.
    if (!EnabledInTree()) return;
    TTabSheet* page = Pages(Index);
    // Comes before the test for the active page, so clicking the current tab still takes the
    // focus.
    if (TabStop() && CanFocus() && !Focused()) SetFocus();
    if (page == FActivePage) return;
    // Starts true, so the change goes ahead with no handler, or with one that leaves the flag
    // alone.
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    SetActivePage(page);
    // Fired after the switch, so the handler finds the new page in ActivePage.
    if (OnChange) OnChange(this);
}

void TPageControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Must come before the loop: the pages take their size from DisplayRect, which reads the new
    // Width and Height.
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    for (TTabSheet* page : FPages) page->SetBounds(0, 0, 0, 0);  // a page takes the page area
}

void TPageControl::Loaded()
{
    TWinControl::Loaded();
    for (TTabSheet* page : FPages) page->SetBounds(0, 0, 0, 0);
}

void TPageControl::ControlInserted(TControl* Control)
{
    // Other controls may be children too, but they don't count as pages.
    auto* page = Is<TTabSheet>(Control);
    if (!page) return;
    FPages.push_back(page);
    // Gives the page area only when the sheet's Parent is already this control; otherwise the
    // zeros would be taken as they are.
    page->SetBounds(0, 0, 0, 0);
    // The first page becomes active by itself; later ones stay hidden until chosen.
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
        // Cleared first so that SetActivePage finds no old page and leaves the removed sheet,
        // perhaps half destroyed, alone.
        FActivePage = nullptr;
        // The page that moves into the gap takes over, or the new last one. With A, B, C, removing
        // an active B activates C; removing an active C gives min(2, 1) = 1, which is B.
        if (!FPages.empty()) SetActivePage(FPages[std::min(index, FPages.size() - 1)]);
    }
}

// ---- TStatusBar -----------------------------------------------------------------------

QEV_ENUM_TYPEINFO(TStatusPanelStyle)
QEV_ENUM_TYPEINFO(TStatusPanelBevel)

QEV_DEFINE_CLASS(TStatusPanel, TCollectionItem,
                 {Property(u"Alignment", &TStatusPanel::FAlignment),
                  Property(u"Bevel", &TStatusPanel::FBevel),
                  Property(u"BiDiMode", &TStatusPanel::FBiDiMode),
                  Property(u"ParentBiDiMode", &TStatusPanel::FParentBiDiMode),
                  Property(u"Style", &TStatusPanel::FStyle),
                  Property(u"Text", &TStatusPanel::Text, &TStatusPanel::SetText),
                  Property(u"Width", TypeInfoInteger(), &TStatusPanel::Width, &TStatusPanel::SetWidth)})

namespace {

// Passes a panel's change up to its collection's OnChange, where the status bar listens. A panel
// outside a collection, or in one without a handler, changes silently.
void PanelChanged(TStatusPanel* panel)
{
    if (panel->Collection() && panel->Collection()->OnChange) panel->Collection()->OnChange(panel->Collection());
}

}  // namespace

void TStatusPanel::SetText(const String& Value)
{
    // An equal text stops here, so the bar isn't notified for nothing.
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
                 {Property(u"Panels", TStatusPanels::StaticClass()->ClassTypeInfo(), &TStatusBar::Panels,
                           &TStatusBar::SetPanels),
                  Property(u"SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel),
                  Property(u"SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText),
                  RareProperty(u"AutoHint", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"SizeGrip", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"UseSystemFont", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"OnDrawPanel", TypeInfo<TDrawPanelEvent>(), TMethodValue()),
                  RareProperty(u"OnHint", TypeInfo<TNotifyEvent>(), TMethodValue())})

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this))
{
    SetBounds(0, 0, 185, 19);
    SetColor(clBtnFace);
    // A virtual call in a constructor reaches this class's version, alBottom, and not an override
    // in a derived class.
    SetAlign(DefaultAlign());
    // Holds a bare this, which works because the bar owns the collection. A panel's SetText or
    // SetWidth reaches the view this way.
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

// ---- TDateTimePicker ------------------------------------------------------------------

QEV_ENUM_TYPEINFO(TDateTimeKind)

QEV_ENUM_TYPEINFO(TDTDateFormat)

PTypeInfo TypeInfoTDateTime()
{
    // Being tkFloat, such a property can be read from a form file as an integer or as a
    // floating-point number.
    static const TTypeInfo info{TTypeKind::tkFloat, u"TDateTime"};
    return &info;
}

QEV_DEFINE_CLASS(TDateTimePicker, TWinControl,
                 {Property(u"Date", TypeInfoTDateTime(), &TDateTimePicker::Date, &TDateTimePicker::SetDate),
                  Property(u"Time", TypeInfoTDateTime(), &TDateTimePicker::Time, &TDateTimePicker::SetTime),
                  Property(u"DateFormat", &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat),
                  Property(u"Format", &TDateTimePicker::Format, &TDateTimePicker::SetFormat),
                  Property(u"Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind),
                  Property(u"OnChange", &TDateTimePicker::OnChange),
                  RareProperty(u"AutoAdvance", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"AutoButtonSize", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"CalAlignment", TypeInfo<TDTCalAlignment>(), int64_t(TDTCalAlignment::dtaLeft)),
                  RareProperty(u"Cascade", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"CenturyFrom", TypeInfoInteger(), int64_t(1941)),
                  RareProperty(u"Checked", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"DateDisplayOrder", TypeInfo<TDateDisplayOrder>(), int64_t(TDateDisplayOrder::ddoTryDefault)),
                  RareProperty(u"DateMode", TypeInfo<TDTDateMode>(), int64_t(TDTDateMode::dmComboBox)),
                  RareProperty(u"DateSeparator", TypeInfoString(), String()),
                  RareProperty(u"HideDateTimeParts", TypeInfoTDateTimeParts(), int64_t(0)),
                  RareProperty(u"LeadingZeros", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"MaxDate", TypeInfoTDateTime(), (long double)0),
                  RareProperty(u"MinDate", TypeInfoTDateTime(), (long double)0),
                  RareProperty(u"MonthNames", TypeInfoString(), String()),
                  RareProperty(u"NullInputAllowed", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"ParseInput", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ShowCheckBox", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ShowMonthNames", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"TextForNullDate", TypeInfoString(), String(u"NULL")),
                  RareProperty(u"TimeDisplay", TypeInfo<TTimeDisplay>(), int64_t(TTimeDisplay::tdHMS)),
                  RareProperty(u"TimeFormat", TypeInfo<TTimeFormat>(), int64_t(TTimeFormat::tf24)),
                  RareProperty(u"TimeSeparator", TypeInfoString(), String()),
                  RareProperty(u"TrailingSeparator", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"UseDefaultSeparators", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"OnCheckBoxChange", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnCloseUp", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnDropDown", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnUserInput", TypeInfo<TNotifyEvent>(), TMethodValue())})

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 186, 21);
    SetTabStop(true);
}

void TDateTimePicker::SetDate(long double Value)
{
    // The value is kept whole; its fraction is left out only when the text is built. No OnChange
    // is fired here or in the setters below.
    FDate = Value;
    NotifyView(TControlChange::ccChanged);
}

void TDateTimePicker::SetTime(long double Value)
{
    FTime = Value;
    NotifyView(TControlChange::ccChanged);
}

void TDateTimePicker::SetKind(TDateTimeKind Value)
{
    FKind = Value;
    NotifyView(TControlChange::ccChanged);
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value)
{
    FDateFormat = Value;
    NotifyView(TControlChange::ccChanged);
}

void TDateTimePicker::SetFormat(const String& Value)
{
    FFormat = Value;
    NotifyView(TControlChange::ccChanged);
}

namespace {

// The moments a picker shows: 1 January 1 … 31 December 9999.
constexpr long double FirstDay = -693593, LastDay = 2958465;
// From the picker's day 0, 30 December 1899, to the clock's, 1 January 1970.
constexpr int UnixDay = 25569;

// Indexed by month − 1. Short names are the first three letters of these.
const char16_t* const MonthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                      u"July",    u"August",   u"September", u"October", u"November", u"December"};
// Starts with Sunday as 0 to match the weekday's c_encoding.
const char16_t* const DayNames[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

// Fills with zeros on the left, so 7 in two digits is "07"; a longer number is not cut.
String Padded(int value, int digits)
{
    String text = IntToStr(value);
    return text.size() < size_t(digits) ? String(size_t(digits) - text.size(), u'0') + text : text;
}

// Reads the pattern as runs of one character, whose length picks the form. Case matters: M is the
// month and m the minute. The range test is written as a negation so that NaN fails it too and
// gives an empty text.
String FormatMoment(const String& pattern, long double day, long double timeOfDay)
{
    // A whole moment in either property: the day's whole part, the time's fraction.
    if (!(day >= FirstDay && day <= LastDay + 1) || !(timeOfDay >= FirstDay && timeOfDay <= LastDay + 1)) return {};
    // Day 45000.75 is cut to 45000; less 25569 that is 19431 days after 1 January 1970, or 15
    // March 2023.
    std::chrono::sys_days days{std::chrono::days{int(std::trunc(day)) - UnixDay}};
    std::chrono::year_month_day date{days};
    // The fraction counts forward even before day 0: −1.25 is 6:00 in the morning of day −1, hence
    // the absolute value.
    long double fraction = std::fabs(timeOfDay - std::trunc(timeOfDay));
    // The added half millisecond lifts a second that rounding left just short of whole. The cap
    // keeps a fraction such as 0.999999999 at 23:59:59 rather than 24:00:00.
    int seconds = std::min(86399, int(std::floor(fraction * 86400 + 0.5e-3L)));
    int year = int(date.year()), month = int(unsigned(date.month())), dayOfMonth = int(unsigned(date.day()));
    int weekday = int(std::chrono::weekday{days}.c_encoding());
    // Hours 0 and 12 both become 12 on the 12-hour clock, and 13 becomes 1.
    int hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60, hour12 = (hour + 11) % 12 + 1;

    String text;
    for (size_t i = 0; i < pattern.size();) {
        char16_t c = pattern[i];
        // Tested before the opening quote, or else '' would pass for an empty quoted text and add
        // nothing.
        if (c == u'\'' && i + 1 < pattern.size() && pattern[i + 1] == u'\'') {  // '' is a quote
            text += c;
            i += 2;
            continue;
        }
        if (c == u'\'') {  // quoted text, in which '' is a quote too
            for (++i; i < pattern.size(); ++i) {
                if (pattern[i] != u'\'') text += pattern[i];
                else if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') text += pattern[++i];
                else break;
            }
            // Steps past the closing quote. Text never closed runs to the end of the pattern, and
            // the extra step then does no harm to the loop's test.
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        int n = int(run);
        switch (c) {
        case u'd':
            text += n == 1 ? IntToStr(dayOfMonth) : n == 2 ? Padded(dayOfMonth, 2)
                  : n == 3 ? String(DayNames[weekday]).substr(0, 3) : String(DayNames[weekday]);
            break;
        case u'M':
            text += n == 1 ? IntToStr(month) : n == 2 ? Padded(month, 2)
                  : n == 3 ? String(MonthNames[month - 1]).substr(0, 3) : String(MonthNames[month - 1]);
            break;
        // For 2005: y gives 5, yy gives 05, and three or more give 2005. The full year is not
        // padded.
        case u'y': text += n == 1 ? IntToStr(year % 10) : n == 2 ? Padded(year % 100, 2) : IntToStr(year); break;
        case u'h': text += n == 1 ? IntToStr(hour12) : Padded(hour12, 2); break;
        case u'H': text += n == 1 ? IntToStr(hour) : Padded(hour, 2); break;
        case u'm': text += n == 1 ? IntToStr(minute) : Padded(minute, 2); break;
        case u's': text += n == 1 ? IntToStr(second) : Padded(second, 2); break;
        case u't': text += String(hour < 12 ? u"AM" : u"PM").substr(0, n == 1 ? 1 : 2); break;
        // Separators and letters without a meaning come out as they stand, the whole run at once.
        default: text += String(run, c); break;
        }
        i += run;
    }
    return text;
}

}  // namespace

String TDateTimePicker::Text() const
{
    // A pattern of its own wins whatever Kind says. Without one, Date 45000 and Time 0.75 as
    // dtkDateTime in the short format give "3/15/2023 6:00:00 PM".
    String pattern = FFormat;
    if (pattern.empty()) {
        String day = FDateFormat == TDTDateFormat::dfLong ? u"dddd, MMMM d, yyyy" : u"M/d/yyyy";
        pattern = FKind == TDateTimeKind::dtkDate ? day : FKind == TDateTimeKind::dtkTime ? u"h:mm:ss tt" : day + u" h:mm:ss tt";
    }
    // Both values must be in range even if the pattern shows only one of them.
    return FormatMoment(pattern, FDate, FTime);
}

// ---- TProgressBar ---------------------------------------------------------------------

QEV_ENUM_TYPEINFO(TProgressBarOrientation)

QEV_DEFINE_CLASS(TProgressBar, TWinControl,
                 {Property(u"Max", TypeInfoInteger(), &TProgressBar::Max, &TProgressBar::SetMax),
                  Property(u"Min", TypeInfoInteger(), &TProgressBar::Min, &TProgressBar::SetMin),
                  Property(u"Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation),
                  Property(u"Position", TypeInfoInteger(), &TProgressBar::Position, &TProgressBar::SetPosition),
                  Property(u"Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth),
                  Property(u"Step", TypeInfoInteger(), &TProgressBar::Step, &TProgressBar::SetStep),
                  RareProperty(u"BackgroundColor", TypeInfoTColor(), int64_t(clDefault)),
                  RareProperty(u"BarColor", TypeInfoTColor(), int64_t(clDefault)),
                  RareProperty(u"MarqueeInterval", TypeInfoInteger(), int64_t(10)),
                  RareProperty(u"SmoothReverse", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"State", TypeInfo<TProgressBarState>(), int64_t(TProgressBarState::pbsNormal)),
                  RareProperty(u"Style", TypeInfo<TProgressBarStyle>(), int64_t(TProgressBarStyle::pbstNormal)),
                  RareProperty(u"BarShowText", TypeInfoBoolean(), int64_t(0))})

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 17);
}

void TProgressBar::SetMin(int Value)
{
    // Min, Max and Position are each stored as given, with no clamp and no check of their order,
    // so they may be set in any sequence.
    FMin = Value;
    NotifyView(TControlChange::ccChanged);
}

void TProgressBar::SetMax(int Value)
{
    FMax = Value;
    NotifyView(TControlChange::ccChanged);
}

void TProgressBar::SetPosition(int Value)
{
    FPosition = Value;
    NotifyView(TControlChange::ccChanged);
}

void TProgressBar::SetSmooth(bool Value)
{
    FSmooth = Value;
    NotifyView(TControlChange::ccChanged);
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value)
{
    FOrientation = Value;
    NotifyView(TControlChange::ccChanged);
}

QEV_ENUM_TYPEINFO(THKModifier)
QEV_ENUM_TYPEINFO(THKInvalidKey)
QEV_ENUM_TYPEINFO(TComboBoxExStyle)
QEV_ENUM_TYPEINFO(THeaderStyle)
QEV_ENUM_TYPEINFO(TTabSetTabStyle)
QEV_ENUM_TYPEINFO(TActivityIndicatorColor)
QEV_ENUM_TYPEINFO(TActivityIndicatorSize)
QEV_ENUM_TYPEINFO(TActivityIndicatorType)
QEV_EVENT_TYPEINFO(TSectionNotifyEvent)
QEV_EVENT_TYPEINFO(TTabChangeEvent)
QEV_EVENT_TYPEINFO(TDrawTabSetEvent)

PTypeInfo TypeInfoTHKModifiers()
{
    static const TTypeInfo info = SetTypeInfo(u"THKModifiers", TypeInfo<THKModifier>());
    return &info;
}

PTypeInfo TypeInfoTHKInvalidKeys()
{
    static const TTypeInfo info = SetTypeInfo(u"THKInvalidKeys", TypeInfo<THKInvalidKey>());
    return &info;
}

QEV_DEFINE_CLASS(TListedItem, TCollectionItem,
                 {Property(u"Alignment", &TListedItem::FAlignment),
                  Property(u"AllowClick", &TListedItem::FAllowClick),
                  Property(u"AutoSize", &TListedItem::FAutoSize),
                  Property(u"Break", &TListedItem::FBreak),
                  Property(u"Caption", &TListedItem::FCaption),
                  Property(u"Control", TControl::StaticClass()->ClassTypeInfo(), &TListedItem::FControl),
                  Property(u"FixedSize", &TListedItem::FFixedSize),
                  Property(u"Hint", &TListedItem::FHint),
                  Property(u"ImageIndex", TypeInfoInteger(), &TListedItem::FImageIndex),
                  Property(u"Indent", TypeInfoInteger(), &TListedItem::FIndent),
                  Property(u"MaxWidth", TypeInfoInteger(), &TListedItem::FMaxWidth),
                  Property(u"MinHeight", TypeInfoInteger(), &TListedItem::FMinHeight),
                  Property(u"MinWidth", TypeInfoInteger(), &TListedItem::FMinWidth),
                  Property(u"OverlayImageIndex", TypeInfoInteger(), &TListedItem::FOverlayImageIndex),
                  Property(u"SelectedImageIndex", TypeInfoInteger(), &TListedItem::FSelectedImageIndex),
                  Property(u"Text", &TListedItem::FText),
                  Property(u"Visible", &TListedItem::FVisible),
                  Property(u"Width", TypeInfoInteger(), &TListedItem::FWidth)})

QEV_DEFINE_CLASS(THotKey, TWinControl,
                 {Property(u"HotKey", TypeInfoTShortCut(), &THotKey::FHotKey),
                  RareProperty(u"InvalidKeys", TypeInfoTHKInvalidKeys(), int64_t(3)),
                  RareProperty(u"Modifiers", TypeInfoTHKModifiers(), int64_t(4)),
                  RareProperty(u"OnChange", TypeInfo<TNotifyEvent>(), TMethodValue())})

THotKey::THotKey(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 19);
    SetTabStop(true);
}

QEV_DEFINE_CLASS(TTabControl, TWinControl,
                 {Property(u"Tabs", &TTabControl::FTabs),
                  RareProperty(u"HotTrack", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"MultiLine", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OwnerDraw", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"RaggedRight", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ScrollOpposite", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Style", TypeInfo<TTabStyle>(), int64_t(TTabStyle::tsTabs)),
                  RareProperty(u"TabHeight", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"TabIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"TabPosition", TypeInfo<TTabPosition>(), int64_t(TTabPosition::tpTop)),
                  RareProperty(u"TabWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"OnChange", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnChanging", TypeInfo<TTabChangingEvent>(), TMethodValue()),
                  RareProperty(u"OnDrawTab", TypeInfo<TDrawTabEvent>(), TMethodValue()),
                  RareProperty(u"OnGetImageIndex", TypeInfo<TTabGetImageEvent>(), TMethodValue())})

TTabControl::TTabControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

QEV_DEFINE_CLASS(TComboBoxEx, TComboBox,
                 {Property(u"ItemsEx", &TComboBoxEx::FItemsEx),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"Style", TypeInfo<TComboBoxExStyle>(), int64_t(TComboBoxExStyle::csExDropDown)),
                  RareProperty(u"StyleEx", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"OnBeginEdit", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnEndEdit", TypeInfo<TNotifyEvent>(), TMethodValue())})

TComboBoxEx::TComboBoxEx(TComponent* AOwner) : TComboBox(AOwner)
{
    SetBounds(0, 0, 145, 22);
    SetTabStop(true);
}

QEV_DEFINE_CLASS(THeaderControl, TWinControl,
                 {Property(u"Sections", &THeaderControl::FSections),
                  RareProperty(u"DragReorder", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"FullDrag", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"HotTrack", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"Style", TypeInfo<THeaderStyle>(), int64_t(THeaderStyle::hsButtons)),
                  RareProperty(u"OnSectionClick", TypeInfo<TSectionNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnSectionResize", TypeInfo<TSectionNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnSectionTrack", TypeInfo<TSectionNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnDrawSection", TypeInfo<TSectionNotifyEvent>(), TMethodValue())})

THeaderControl::THeaderControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 17);
}

QEV_DEFINE_CLASS(TMonthCalendar, TWinControl,
                 {RareProperty(u"Date", TypeInfoTDateTime(), (long double)0),
                  RareProperty(u"EndDate", TypeInfoTDateTime(), (long double)0),
                  RareProperty(u"MaxDate", TypeInfoTDateTime(), (long double)0),
                  RareProperty(u"MinDate", TypeInfoTDateTime(), (long double)0),
                  RareProperty(u"MaxSelectRange", TypeInfoInteger(), int64_t(31)),
                  RareProperty(u"MultiSelect", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ShowToday", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"ShowTodayCircle", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"WeekNumbers", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnGetMonthInfo", TypeInfo<TNotifyEvent>(), TMethodValue())})

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 191, 154);
    SetTabStop(true);
}

QEV_DEFINE_CLASS(TCoolBar, TWinControl,
                 {Property(u"Bands", &TCoolBar::FBands),
                  RareProperty(u"BandBorderStyle", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"BandMaximize", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"EdgeBorders", TypeInfoTEdgeBorders(), int64_t(0b1111)),  // all four
                  RareProperty(u"EdgeInner", TypeInfo<TEdgeStyle>(), int64_t(TEdgeStyle::esRaised)),
                  RareProperty(u"EdgeOuter", TypeInfo<TEdgeStyle>(), int64_t(TEdgeStyle::esLowered)),
                  RareProperty(u"FixedOrder", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"FixedSize", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"ShowText", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Vertical", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnChange", TypeInfo<TNotifyEvent>(), TMethodValue())})

TCoolBar::TCoolBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 75);
    SetAlign(DefaultAlign());
    SetPlacesOwnChildren(true);  // its own way, not by the children's Align
}

QEV_DEFINE_CLASS(TTabSet, TWinControl,
                 {Property(u"Tabs", &TTabSet::FTabs),
                  RareProperty(u"AutoScroll", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"BackgroundColor", TypeInfoTColor(), int64_t(clBtnFace)),
                  RareProperty(u"DitherBackground", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"EndMargin", TypeInfoInteger(), int64_t(5)),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"SelectedColor", TypeInfoTColor(), int64_t(clBtnFace)),
                  RareProperty(u"SoftTop", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"StartMargin", TypeInfoInteger(), int64_t(5)),
                  RareProperty(u"Style", TypeInfo<TTabSetTabStyle>(), int64_t(TTabSetTabStyle::tsStandard)),
                  RareProperty(u"TabHeight", TypeInfoInteger(), int64_t(20)),
                  RareProperty(u"TabIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"TabPosition", TypeInfo<TTabPosition>(), int64_t(TTabPosition::tpBottom)),
                  RareProperty(u"UnselectedColor", TypeInfoTColor(), int64_t(clWindow)),
                  RareProperty(u"OnChange", TypeInfo<TTabChangeEvent>(), TMethodValue()),
                  RareProperty(u"OnDrawTab", TypeInfo<TDrawTabSetEvent>(), TMethodValue()),
                  RareProperty(u"OnGetImageIndex", TypeInfo<TTabGetImageEvent>(), TMethodValue()),
                  RareProperty(u"OnMeasureTab", TypeInfo<TDrawTabSetEvent>(), TMethodValue())})

TTabSet::TTabSet(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 21);
}

QEV_DEFINE_CLASS(TActivityIndicator, TWinControl,
                 {RareProperty(u"Animate", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"FrameDelay", TypeInfoInteger(), int64_t(50)),
                  RareProperty(u"IndicatorColor", TypeInfo<TActivityIndicatorColor>(), int64_t(TActivityIndicatorColor::aicBlack)),
                  RareProperty(u"IndicatorSize", TypeInfo<TActivityIndicatorSize>(), int64_t(TActivityIndicatorSize::aisMedium)),
                  RareProperty(u"IndicatorType", TypeInfo<TActivityIndicatorType>(), int64_t(TActivityIndicatorType::aitMomentumDots))})

TActivityIndicator::TActivityIndicator(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 32, 32);
}
