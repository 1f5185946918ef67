// Paint boxes.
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
