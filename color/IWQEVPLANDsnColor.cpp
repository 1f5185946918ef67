#include "color/IWQEVPLANDsnColor.h"

#include "color/IWQEVPLANDsnColorDialog.h"

#include <memory>

QEV_DEFINE_CLASS(TIWQEVPLANColorEditor, TColorProperty)

void TIWQEVPLANColorEditor::GetValues(const TGetStrProc& Proc)
{
    TColorProperty::GetValues(Proc);
    GetIWColorValues(Proc);
}

String TIWQEVPLANColorEditor::GetValue()
{
    return IWColorToString(TIWColor(GetOrdValue()));
}

void TIWQEVPLANColorEditor::SetValue(const String& Value)
{
    TIWColor color;
    if (IdentToIWColor(Value, color))
        SetOrdValue(color);
    else
        TColorProperty::SetValue(Value);
}

namespace {

// The custom colour slots, from the unit's initialisation to its finalisation.
TStringList* CustomColorList = nullptr;

// A light colour (any channel above 192) gets a black frame; a darker one is framed in
// itself, which shows no frame, or in white when its item is selected.
TColor SwatchBorderColor(TColor color, bool selected)
{
    if (GetRValue(color) > 192 || GetGValue(color) > 192 || GetBValue(color) > 192) return clBlack;
    return selected ? clWhite : color;
}

}  // namespace

void TIWQEVPLANColorEditor::ListDrawValue(const String& Value, TCanvas* ACanvas, const TRect& ARect, bool ASelected)
{
    int swatchRight = ARect.Left + (ARect.Bottom - ARect.Top);
    TColor oldPen = ACanvas->Pen()->Color();
    TColor oldBrush = ACanvas->Brush()->Color();
    ACanvas->Pen()->SetColor(oldBrush);
    ACanvas->Rectangle(ARect.Left, ARect.Top, swatchRight, ARect.Bottom);
    ACanvas->Brush()->SetColor(StringToIWColor(Value));
    ACanvas->Pen()->SetColor(SwatchBorderColor(ColorToRGB(ACanvas->Brush()->Color()), ASelected));
    ACanvas->Rectangle(ARect.Left + 1, ARect.Top + 1, swatchRight - 1, ARect.Bottom - 1);
    ACanvas->Brush()->SetColor(oldBrush);
    ACanvas->Pen()->SetColor(oldPen);
    DefaultPropertyListDrawValue(Value, ACanvas, Rect(swatchRight, ARect.Top, ARect.Right, ARect.Bottom), ASelected);
}

void TIWQEVPLANColorEditor::Edit()
{
    struct TFreeForm {
        void operator()(TIWQEVPLANColorForm* Form) const { Form->Free(); }
    };
    std::unique_ptr<TIWQEVPLANColorForm, TFreeForm> dialog(
        CreateForm<TIWQEVPLANColorForm>(Application(), CustomColorList));
    dialog->SetSelectedIdentifier(GetValue());
    if (dialog->ShowModal() == mrOk) SetValue(dialog->SelectedIdentifier());
}

void TIWQEVPLANColorEditor::PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected)
{
    TColorProperty::PropDrawName(ACanvas, ARect, ASelected);
}

void TIWQEVPLANColorEditor::PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool)
{
    String value = GetVisualValue();
    if (value.empty())
        DefaultPropertyDrawValue(this, ACanvas, ARect);
    else
        TIWQEVPLANColorEditor::ListDrawValue(value, ACanvas, ARect, true);  // a value cell is drawn selected
}

// ---- Unit entries ---------------------------------------------------------------------

namespace {

// Shared by the initialisation and the finalisation, so that each acts once per load
// however often the run-time library calls them.
int InitCount = 0;

}  // namespace

void IWQEVPLANDsnColorInitialization()
{
    if (--InitCount != -1) return;
    CustomColorList = new TStringList();
}

void IWQEVPLANDsnColorFinalization()
{
    if (++InitCount != 0) return;
    delete CustomColorList;
    CustomColorList = nullptr;
}
