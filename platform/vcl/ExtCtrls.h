// Paint boxes and timers.
#pragma once

#include "vcl/Controls.h"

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
