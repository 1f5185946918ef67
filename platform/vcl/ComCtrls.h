// Track bars, page controls with their tab sheets, status bars, date and time pickers and
// progress bars.
#pragma once

#include "vcl/Controls.h"
#include "vcl/ListControls.h"

QEV_ENUM(TTrackBarOrientation, int, trHorizontal, trVertical)
QEV_ENUM(TTickMark, int, tmBottomRight, tmTopLeft, tmBoth)
QEV_ENUM(TTickStyle, int, tsNone, tsAuto, tsManual)
QEV_ENUM(TTrackBarScalePos, int, trLeft, trRight, trTop, trBottom)
QEV_ENUM(TPositionToolTip, int, ptNone, ptTop, ptLeft, ptBottom, ptRight)
QEV_ENUM(TTabStyle, int, tsTabs, tsButtons, tsFlatButtons)
QEV_ENUM(TTabPosition, int, tpTop, tpBottom, tpLeft, tpRight)
QEV_ENUM(TCTabControlOption, int, nboShowCloseButtons, nboMultiLine, nboHidePageListPopup, nboKeyboardTabSwitch,
         nboShowAddTabButton, nboDoChangeOnSetIndex)
PTypeInfo TypeInfoTCTabControlOptions();
QEV_ENUM(TDTCalAlignment, int, dtaLeft, dtaRight)
QEV_ENUM(TDTDateMode, int, dmComboBox, dmUpDown, dmNone)
QEV_ENUM(TDateDisplayOrder, int, ddoDMY, ddoMDY, ddoYMD, ddoTryDefault)
QEV_ENUM(TDateTimePart, int, dtpDay, dtpMonth, dtpYear, dtpHour, dtpMinute, dtpSecond, dtpMiliSec, dtpAMPM)
PTypeInfo TypeInfoTDateTimeParts();
QEV_ENUM(TTimeDisplay, int, tdHM, tdHMS, tdHMSMs)
QEV_ENUM(TTimeFormat, int, tf12, tf24)
QEV_ENUM(TProgressBarState, int, pbsNormal, pbsError, pbsPaused)
QEV_ENUM(TProgressBarStyle, int, pbstNormal, pbstMarquee)
QEV_EVENT_NAME(TDrawTabEvent)
QEV_EVENT_NAME(TTabGetImageEvent)
QEV_EVENT_NAME(TDrawPanelEvent)

// A slider whose Position stays within Min … Max: a value beyond either end becomes that
// end. OnChange fires whenever Position changes, whatever changed it (the user, code, or a
// new Min or Max); not while the form is being read, which checks the range at its end.
// The keys move it as the platform's slider does: Left and Up by −LineSize, Right and Down
// by +LineSize, Page Up and Page Down by PageSize, Home to Min, End to Max.
class TTrackBar : public TWinControl {
    QEV_DECLARE_CLASS(TTrackBar)
public:
    explicit TTrackBar(TComponent* AOwner = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    // Raise EInvalidOperation when Min would exceed Max.
    void SetMin(int Value);
    void SetMax(int Value);
    int Position() const { return FPosition; }
    // The user's drag and code both come here.
    void SetPosition(int Value);
    int Frequency() const { return FFrequency; }
    void SetFrequency(int Value);
    int LineSize() const { return FLineSize; }
    void SetLineSize(int Value) { FLineSize = Value; }
    int PageSize() const { return FPageSize; }
    void SetPageSize(int Value) { FPageSize = Value; }
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation Value);

    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void Loaded() override;

    TNotifyEvent OnChange;

private:
    void CheckRange(int AMin, int AMax) const;
    void SetParams(int APosition, int AMin, int AMax);
    int FMin = 0, FMax = 10, FPosition = 0;
    int FFrequency = 1, FLineSize = 1, FPageSize = 2;
    TTrackBarOrientation FOrientation = TTrackBarOrientation::trHorizontal;
};

class TPageControl;

// One page of a page control. Its parent is the page control, which lays it out over its
// page area (everything below the tabs); only the active page is visible.
class TTabSheet : public TWinControl {
    QEV_DECLARE_CLASS(TTabSheet)
public:
    explicit TTabSheet(TComponent* AOwner = nullptr);

    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* Value);
    // Its index among the pages, −1 when on no page control.
    int PageIndex() const;
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }

    // A page takes its page control's page area; one not yet shown keeps the client size
    // its file gives, as the LCL lays out only the page it shows (so its file keeps each
    // hidden page as it was when last shown), and takes the page area once shown.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void FileClientSize(bool Horizontal, int Value) override;

private:
    int FImageIndex = 0;
    bool FShown = false;
};

QEV_EVENT(TTabChangingEvent, void(TObject* Sender, bool& AllowChange))

// Pages with tabs. Code that sets the active page fires no event; a click on a tab
// (TabClicked) asks OnChanging, then changes the page and fires OnChange.
class TPageControl : public TWinControl {
    QEV_DECLARE_CLASS(TPageControl)
public:
    // Where the pages go within the control: below the row of tabs.
    static constexpr int TabHeight = 24, PageMargin = 4;

    explicit TPageControl(TComponent* AOwner = nullptr);

    int PageCount() const { return int(FPages.size()); }
    // Raises EListError for an index out of range.
    TTabSheet* Pages(int Index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    // Raises EInvalidOperation for a sheet of another page control.
    void SetActivePage(TTabSheet* Value);
    // −1 when no page is active; an index out of range makes no page active.
    int ActivePageIndex() const;
    void SetActivePageIndex(int Value);
    TRect DisplayRect() const;

    // Input entry point: the user clicked the tab of page Index.
    void TabClicked(int Index);

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // The pages take the page area the file's frame leaves, once it is known.
    void Loaded() override;

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    void ControlInserted(TControl* Control) override;
    void ControlRemoved(TControl* Control) override;

private:
    friend class TTabSheet;
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
};

QEV_ENUM(TStatusPanelStyle, uint8_t, psText, psOwnerDraw)
QEV_ENUM(TStatusPanelBevel, uint8_t, pbNone, pbLowered, pbRaised)

// One panel of a status bar: its Text at Alignment, inside its Bevel, or drawn by the
// status bar's owner (psOwnerDraw).
class TStatusPanel : public TCollectionItem {
    QEV_DECLARE_CLASS(TStatusPanel)
public:
    TStatusPanel() = default;
    const String& Text() const { return FText; }
    void SetText(const String& Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);

private:
    String FText;
    int FWidth = 50;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TBiDiMode FBiDiMode = TBiDiMode::bdLeftToRight;
    TStatusPanelStyle FStyle = TStatusPanelStyle::psText;
    TStatusPanelBevel FBevel = TStatusPanelBevel::pbLowered;
    bool FParentBiDiMode = true;
};

class TStatusPanels : public TCollection {
    QEV_DECLARE_CLASS(TStatusPanels)
public:
    explicit TStatusPanels(TPersistent* Owner = nullptr) : TCollection(TStatusPanel::StaticClass(), Owner) {}
    TStatusPanel* Items(int Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
};

// A bar of panels along the bottom of a form; with SimplePanel it shows SimpleText alone.
class TStatusBar : public TWinControl {
    QEV_DECLARE_CLASS(TStatusBar)
public:
    explicit TStatusBar(TComponent* AOwner = nullptr);
    TAlign DefaultAlign() const override { return TAlign::alBottom; }

    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const String& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const String& Value);
    TStatusPanels* Panels() const { return FPanels.get(); }
    void SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }

private:
    friend class TStatusPanel;
    bool FSimplePanel = false;
    String FSimpleText;
    std::unique_ptr<TStatusPanels> FPanels;
};

QEV_ENUM(TDateTimeKind, int, dtkDate, dtkTime, dtkDateTime)
QEV_ENUM(TDTDateFormat, int, dfShort, dfLong)
// A moment as a form file gives it: days since 30 December 1899, the time of day as the
// fraction.
PTypeInfo TypeInfoTDateTime();

// A box that shows a date or a time of day and drops down a calendar (a time: has up and
// down arrows). Date gives the day and Time the time of day, each as form files give them
// (a whole moment in either, of which the picker takes its own part).
class TDateTimePicker : public TWinControl {
    QEV_DECLARE_CLASS(TDateTimePicker)
public:
    explicit TDateTimePicker(TComponent* AOwner = nullptr);

    long double Date() const { return FDate; }
    void SetDate(long double Value);
    long double Time() const { return FTime; }
    void SetTime(long double Value);
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind Value);
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat Value);
    // A pattern of its own in place of DateFormat's: d dd ddd dddd the day, M MM MMM MMMM
    // the month, y yy yyyy the year, h hh (12-hour) H HH the hour, m mm the minute, s ss
    // the second, t tt A or AM, 'text' as it is; empty for the formats of Kind and DateFormat.
    const String& Format() const { return FFormat; }
    void SetFormat(const String& Value);

    // What the box shows: the moment in Format, else the day in DateFormat (short
    // M/d/yyyy, long dddd, MMMM d, yyyy) and the time as h:mm:ss tt, as Kind asks; empty
    // for a moment outside the years 1 … 9999.
    String Text() const;

    TNotifyEvent OnChange;

private:
    long double FDate = 0, FTime = 0;
    TDateTimeKind FKind = TDateTimeKind::dtkDate;
    TDTDateFormat FDateFormat = TDTDateFormat::dfShort;
    String FFormat;
};

QEV_ENUM(TProgressBarOrientation, int, pbHorizontal, pbVertical, pbRightToLeft, pbTopDown)

// A bar that fills from Min to Max as Position goes (in blocks, or Smooth); a Position
// beyond either end shows as that end.
class TProgressBar : public TWinControl {
    QEV_DECLARE_CLASS(TProgressBar)
public:
    explicit TProgressBar(TComponent* AOwner = nullptr);

    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    int Step() const { return FStep; }
    void SetStep(int Value) { FStep = Value; }
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value);
    TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation Value);

private:
    int FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
    bool FSmooth = false;
    TProgressBarOrientation FOrientation = TProgressBarOrientation::pbHorizontal;
};

QEV_ENUM(THKModifier, int, hkShift, hkCtrl, hkAlt, hkExt)
PTypeInfo TypeInfoTHKModifiers();
QEV_ENUM(THKInvalidKey, int, hcNone, hcShift, hcCtrl, hcAlt, hcShiftCtrl, hcShiftAlt, hcCtrlAlt, hcShiftCtrlAlt)
PTypeInfo TypeInfoTHKInvalidKeys();
QEV_ENUM(TComboBoxExStyle, int, csExDropDown, csExSimple, csExDropDownList)
QEV_ENUM(THeaderStyle, int, hsButtons, hsFlat)
QEV_ENUM(TTabSetTabStyle, int, tsStandard, tsOwnerDraw, tsSoftTabs, tsModernTabs, tsModernPopout)
QEV_ENUM(TActivityIndicatorColor, int, aicBlack, aicWhite)
QEV_ENUM(TActivityIndicatorSize, int, aisSmall, aisMedium, aisLarge, aisXLarge)
QEV_ENUM(TActivityIndicatorType, int, aitMomentumDots, aitRotatingSector, aitSectorRing)
QEV_EVENT_NAME(TSectionNotifyEvent)
QEV_EVENT_NAME(TTabChangeEvent)
QEV_EVENT_NAME(TDrawTabSetEvent)

// An item of a collection that a control lists (the extended combo box's ItemsEx, the
// header control's Sections, the cool bar's Bands), kept as the file gives it.
class TListedItem : public TCollectionItem {
    QEV_DECLARE_CLASS(TListedItem)
public:
    TListedItem() = default;

private:
    String FCaption, FText, FHint;
    TControl* FControl = nullptr;
    int FImageIndex = -1, FSelectedImageIndex = -1, FOverlayImageIndex = -1, FIndent = 0, FWidth = 0, FMinWidth = 0,
        FMaxWidth = 10000, FMinHeight = 25;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FAllowClick = true, FAutoSize = false, FBreak = true, FVisible = true, FFixedSize = false;
};

// An edit of a short cut, as the user presses it.
class THotKey : public TWinControl {
    QEV_DECLARE_CLASS(THotKey)
public:
    explicit THotKey(TComponent* AOwner = nullptr);
    TShortCut HotKey() const { return FHotKey; }

private:
    TShortCut FHotKey = scAlt | 'A';
};

// A row of tabs without pages of their own.
class TTabControl : public TWinControl {
    QEV_DECLARE_CLASS(TTabControl)
public:
    explicit TTabControl(TComponent* AOwner = nullptr);

private:
    TStringList FTabs;
};

// A combo box whose items have images.
class TComboBoxEx : public TComboBox {
    QEV_DECLARE_CLASS(TComboBoxEx)
public:
    explicit TComboBoxEx(TComponent* AOwner = nullptr);

private:
    TCollection FItemsEx{TListedItem::StaticClass(), this};
};

// A row of column headers, its Sections.
class THeaderControl : public TWinControl {
    QEV_DECLARE_CLASS(THeaderControl)
public:
    explicit THeaderControl(TComponent* AOwner = nullptr);

private:
    TCollection FSections{TListedItem::StaticClass(), this};
};

// A month's calendar to pick a date in.
class TMonthCalendar : public TWinControl {
    QEV_DECLARE_CLASS(TMonthCalendar)
public:
    explicit TMonthCalendar(TComponent* AOwner = nullptr);
};

// A bar of bands that hold controls.
class TCoolBar : public TWinControl {
    QEV_DECLARE_CLASS(TCoolBar)
public:
    explicit TCoolBar(TComponent* AOwner = nullptr);
    // It lies along the top of its parent unless told otherwise, as tool bars do.
    TAlign DefaultAlign() const override { return TAlign::alTop; }

private:
    TCollection FBands{TListedItem::StaticClass(), this};
};

// A row of tabs along the bottom of a form, its Tabs.
class TTabSet : public TWinControl {
    QEV_DECLARE_CLASS(TTabSet)
public:
    explicit TTabSet(TComponent* AOwner = nullptr);

private:
    TStringList FTabs;
};

// A spinning sign that something is under way.
class TActivityIndicator : public TWinControl {
    QEV_DECLARE_CLASS(TActivityIndicator)
public:
    explicit TActivityIndicator(TComponent* AOwner = nullptr);
};
