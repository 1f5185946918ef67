#include "vcl/ExtCtrls.h"

QEV_DEFINE_CLASS(TPaintBox, TControl, {Property(u"OnPaint", &TPaintBox::OnPaint)})

TPaintBox::TPaintBox(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
    SetParentColor(true);
    CreateRaster();
}

void TPaintBox::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Parent() ? Parent()->Color() : Color());
    canvas->FillRect(ClientRect());
    canvas->Brush()->SetColor(Color());
    canvas->Font()->Assign(Font());
    if (OnPaint) OnPaint(this);
}

QEV_DEFINE_CLASS(TTimer, TNonVisualComponent,
                 {Property(u"Enabled", &TTimer::FEnabled),
                  Property(u"Interval", TypeInfoInteger(), &TTimer::FInterval),
                  Property(u"OnStartTimer", &TTimer::OnStartTimer),
                  Property(u"OnStopTimer", &TTimer::OnStopTimer),
                  Property(u"OnTimer", &TTimer::OnTimer)})
