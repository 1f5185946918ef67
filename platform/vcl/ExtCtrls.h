// Paint boxes and timers.
#pragma once

#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/GraphicControls.h"

// A surface that its OnPaint handler draws. Its canvas draws on a raster of the control's
// size that keeps its pixels between paints, so a handler may also draw outside OnPaint
// (an inverted marker, for instance). A paint first fills the raster with the parent's
// colour (the control itself is see-through), sets the canvas brush to Color and the
// canvas font to Font, then fires OnPaint.
class TPaintBox : public TControl {
    QEV_DECLARE_CLASS(TPaintBox)
public:
    explicit TPaintBox(TComponent* AOwner = nullptr);

    TCanvas* Canvas() const { return RasterCanvas(); }

    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

// Fires OnTimer every Interval milliseconds while Enabled, when a program runs; at design
// time it is a component of the form and no more.
class TTimer : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TTimer)
public:
    using TNonVisualComponent::TNonVisualComponent;
    bool Enabled() const { return FEnabled; }
    int Interval() const { return FInterval; }

    TNotifyEvent OnTimer;
    TNotifyEvent OnStartTimer;
    TNotifyEvent OnStopTimer;

private:
    int FInterval = 1000;
    bool FEnabled = true;
};

QEV_ENUM(TIdleTimerAutoEvent, int, itaOnIdle, itaOnIdleEnd, itaOnUserInput)

// The LCL's timer that starts and stops itself with the application's idle time
// (AutoEnabled): from AutoStartEvent to AutoEndEvent.
class TIdleTimer : public TTimer {
    QEV_DECLARE_CLASS(TIdleTimer)
public:
    using TTimer::TTimer;

private:
    TIdleTimerAutoEvent FAutoStartEvent = TIdleTimerAutoEvent::itaOnIdle;
    TIdleTimerAutoEvent FAutoEndEvent = TIdleTimerAutoEvent::itaOnUserInput;
    bool FAutoEnabled = false, FFireOnIdle = false;
};

QEV_ENUM(TFlowStyle, int, fsLeftRightTopBottom, fsRightLeftTopBottom, fsLeftRightBottomTop, fsRightLeftBottomTop,
         fsTopBottomLeftRight, fsBottomTopLeftRight, fsTopBottomRightLeft, fsBottomTopRightLeft)
QEV_ENUM(TExpandStyle, int, emAddRows, emAddColumns, emFixedSize)
QEV_ENUM(TStackPanelOrientation, int, spoVertical, spoHorizontal)
QEV_ENUM(TStackPanelControlHorizontalPositioning, int, sphpDefault, sphpLeft, sphpCenter, sphpRight, sphpFill)
QEV_ENUM(TStackPanelControlVerticalPositioning, int, spvpDefault, spvpTop, spvpCenter, spvpBottom, spvpFill)
QEV_ENUM(TPanelButton, int, pbOK, pbCancel, pbClose, pbHelp)
PTypeInfo TypeInfoTPanelButtons();
QEV_ENUM(TButtonOrder, int, boDefault, boCloseCancelOK, boCloseOKCancel)
QEV_ENUM(TGrabStyle, int, gsSimple, gsDouble, gsHorLines, gsVerLines, gsGripper, gsButton)
QEV_ENUM(TBalloonFlags, int, bfNone, bfInfo, bfWarning, bfError)
QEV_ENUM(TBalloonHintStyle, int, bhsStandard, bhsBalloon)
QEV_EVENT_NAME(TSysLinkEvent)
QEV_EVENT_NAME(TExceptionNotifyEvent)
QEV_EVENT_NAME(TIdleEvent)
QEV_EVENT_NAME(TMessageEvent)
QEV_EVENT_NAME(TShowHintEvent)
QEV_EVENT_NAME(TActionEventName)

// The items of a panel that places its controls (a flow, grid or stack panel), kept as the
// file gives them.
class TPanelItem : public TCollectionItem {
    QEV_DECLARE_CLASS(TPanelItem)
public:
    TPanelItem() = default;

private:
    TControl* FControl = nullptr;
    int FColumn = 0, FRow = 0, FColumnSpan = 1, FRowSpan = 1;
    long double FValue = 0;
    int FSizeStyle = 0;
    TStackPanelControlHorizontalPositioning FHorizontalPositioning = TStackPanelControlHorizontalPositioning::sphpDefault;
    TStackPanelControlVerticalPositioning FVerticalPositioning = TStackPanelControlVerticalPositioning::spvpDefault;
    bool FAutoSize = false;
};

// A button of Lazarus's button panel, as form files give it (OKButton.Caption …).
class TPanelBitBtn : public TPersistent {
    QEV_DECLARE_CLASS(TPanelBitBtn)
public:
    TPanelBitBtn() = default;
    void Assign(TPersistent* Source) override;

private:
    String FName, FCaption, FHint;
    TNotifyEvent FOnClick;
    bool FDefaultCaption = true, FEnabled = true, FShowHint = false;
};

// A label whose caption holds links (<a href="…">…</a>) that OnLinkClick follows.
class TLinkLabel : public TWinControl {
    QEV_DECLARE_CLASS(TLinkLabel)
public:
    explicit TLinkLabel(TComponent* AOwner = nullptr);
};

// A panel that places its controls one after the other in FlowStyle's order.
class TFlowPanel : public TPanel {
    QEV_DECLARE_CLASS(TFlowPanel)
public:
    explicit TFlowPanel(TComponent* AOwner = nullptr);

private:
    TCollection FControlCollection{TPanelItem::StaticClass(), this};
};

// A panel that places its controls in the cells of its rows and columns.
class TGridPanel : public TPanel {
    QEV_DECLARE_CLASS(TGridPanel)
public:
    explicit TGridPanel(TComponent* AOwner = nullptr);

private:
    TCollection FControlCollection{TPanelItem::StaticClass(), this};
    TCollection FColumnCollection{TPanelItem::StaticClass(), this};
    TCollection FRowCollection{TPanelItem::StaticClass(), this};
};

// A panel that stacks its controls one below, or beside, the other.
class TStackPanel : public TPanel {
    QEV_DECLARE_CLASS(TStackPanel)
public:
    explicit TStackPanel(TComponent* AOwner = nullptr);

private:
    TCollection FControlCollection{TPanelItem::StaticClass(), this};
};

// A bar whose controls are bands a user may drag.
class TControlBar : public TWinControl {
    QEV_DECLARE_CLASS(TControlBar)
public:
    explicit TControlBar(TComponent* AOwner = nullptr);
};

// Lazarus's line across a form with a caption in it.
class TDividerBevel : public TControl {
    QEV_DECLARE_CLASS(TDividerBevel)
public:
    explicit TDividerBevel(TComponent* AOwner = nullptr);
};

// Lazarus's row of the dialog buttons OK, Cancel, Close and Help.
class TButtonPanel : public TWinControl {
    QEV_DECLARE_CLASS(TButtonPanel)
public:
    explicit TButtonPanel(TComponent* AOwner = nullptr);

protected:
    // Lazarus's button panel lies at the bottom of its parent, 6 pixels from its edges.
    TAlign DefaultAlign() const override { return TAlign::alBottom; }
    TBorderSpacing DefaultBorderSpacing() const override { return {0, 0, 0, 0, 6}; }

private:
    TPanelBitBtn FOKButton, FCancelButton, FCloseButton, FHelpButton;
};

// Lazarus's group box of check boxes, one for each of its Items.
class TCheckGroup : public TWinControl {
    QEV_DECLARE_CLASS(TCheckGroup)
public:
    explicit TCheckGroup(TComponent* AOwner = nullptr);

private:
    TStringList FItems;
};

// A tray icon: the program's icon in the system's notification area, with its hint and menu.
class TTrayIcon : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TTrayIcon)
public:
    using TNonVisualComponent::TNonVisualComponent;
    const TRareValues* RareValues() const override { return &FRare; }
    TRareValues& MakeRareValues() override { return FRare; }

private:
    TIcon FIcon;
    TRareValues FRare;
};

// The application's events, as a component of a form.
class TApplicationEvents : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TApplicationEvents)
public:
    using TNonVisualComponent::TNonVisualComponent;
    const TRareValues* RareValues() const override { return &FRare; }
    TRareValues& MakeRareValues() override { return FRare; }

private:
    TRareValues FRare;
};

// A hint shown as a balloon, which controls name as their CustomHint.
class TBalloonHint : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TBalloonHint)
public:
    using TNonVisualComponent::TNonVisualComponent;
    const TRareValues* RareValues() const override { return &FRare; }
    TRareValues& MakeRareValues() override { return FRare; }

private:
    TRareValues FRare;
};
