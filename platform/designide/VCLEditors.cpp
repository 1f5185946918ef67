#include "designide/VCLEditors.h"

#include <algorithm>

namespace {

void DrawCellText(TCanvas* Canvas, const TRect& Rect, const String& Text)
{
    Canvas->TextRect(Rect, Rect.Left + 1, Rect.Top + 1, Text);
}

}  // namespace

void DefaultPropertyDrawValue(TPropertyEditor* Prop, TCanvas* Canvas, const TRect& Rect)
{
    DrawCellText(Canvas, Rect, Prop->GetVisualValue());
}

void DefaultPropertyListDrawValue(const String& Value, TCanvas* Canvas, const TRect& Rect, bool)
{
    DrawCellText(Canvas, Rect, Value);
}

void DefaultPropertyDrawName(TPropertyEditor* Prop, TCanvas* Canvas, const TRect& Rect)
{
    DrawCellText(Canvas, Rect, Prop->GetName());
}

// ---- TColorProperty -------------------------------------------------------------------

QEV_DEFINE_CLASS(TColorProperty, TIntegerProperty)

bool TColorProperty::QueryInterface(const TGUID& iid, void** result)
{
    // Each interface is a separate base with its own address, so the cast must name the one asked
    // for. The added reference belongs to the caller.
    if (iid == ICustomPropertyListDrawing::IID) {
        *result = static_cast<ICustomPropertyListDrawing*>(this);
        _AddRef();
        return true;
    }
    if (iid == ICustomPropertyDrawing::IID) {
        *result = static_cast<ICustomPropertyDrawing*>(this);
        _AddRef();
        return true;
    }
    return TIntegerProperty::QueryInterface(iid, result);
}

TPropertyAttributes TColorProperty::GetAttributes()
{
    return Attr(paMultiSelect) | Attr(paDialog) | Attr(paValueList) | Attr(paRevertable);
}

String TColorProperty::GetValue()
{
    return ColorToString(TColor(GetOrdValue()));
}

void TColorProperty::GetValues(const TGetStrProc& Proc)
{
    GetColorValues(Proc);
}

void TColorProperty::SetValue(const String& Value)
{
    // StringToColor reads the whole 32-bit range, so no further range check is needed.
    SetOrdValue(StringToColor(Value));
}

void TColorProperty::ListMeasureWidth(const String&, TCanvas* ACanvas, int& AWidth)
{
    // Reserves a square as wide as the minimum item height: a text height of 13 adds 15.
    AWidth += ACanvas->TextHeight(u"M") + 2;
}

void TColorProperty::ListMeasureHeight(const String&, TCanvas* ACanvas, int& AHeight)
{
    AHeight = std::max(AHeight, ACanvas->TextHeight(u"M") + 2);
}

void TColorProperty::ListDrawValue(const String& Value, TCanvas* ACanvas, const TRect& ARect, bool ASelected)
{
    // A cell with Left 10 and height 16 has its swatch end at 26, where the text cell begins.
    int swatchRight = ARect.Left + ARect.Height();
    TColor pen = ACanvas->Pen()->Color(), brush = ACanvas->Brush()->Color();
    TColor color;
    // Text that is neither a colour name nor a number gets no swatch and the full rectangle.
    bool known = IdentToColor(Value, color) || TryStrToInt(Value, color);
    if (known) {
        // Pen and brush now match, so this rectangle paints a plain background square that leaves
        // a one-pixel margin around the framed colour.
        ACanvas->Pen()->SetColor(brush);
        ACanvas->Rectangle(ARect.Left, ARect.Top, swatchRight, ARect.Bottom);
        ACanvas->Brush()->SetColor(color);
        ACanvas->Pen()->SetColor(clBlack);
        ACanvas->Rectangle(ARect.Left + 1, ARect.Top + 1, swatchRight - 1, ARect.Bottom - 1);
        // Restored before the text is drawn, which would otherwise use the swatch's colour as its
        // background.
        ACanvas->Brush()->SetColor(brush);
        ACanvas->Pen()->SetColor(pen);
    }
    DefaultPropertyListDrawValue(Value, ACanvas, known ? Rect(swatchRight, ARect.Top, ARect.Right, ARect.Bottom) : ARect,
                                 ASelected);
}

void TColorProperty::PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool)
{
    DefaultPropertyDrawName(this, ACanvas, ARect);
}

void TColorProperty::PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected)
{
    // The qualified call below uses this class's ListDrawValue even if a descendant overrides it.
    String value = GetVisualValue();
    if (value.empty())
        DefaultPropertyDrawValue(this, ACanvas, ARect);
    else
        TColorProperty::ListDrawValue(value, ACanvas, ARect, ASelected);
}

QEV_DEFINE_CLASS(TFontProperty, TClassProperty)

TPropertyAttributes TFontProperty::GetAttributes()
{
    return TClassProperty::GetAttributes() | Attr(paDialog);
}

void TFontProperty::Edit()
{
    auto* font = Is<TFont>(GetObjectValue());
    if (!font) return;
    TFont chosen;
    chosen.Assign(font);
    if (!ShowFontDialog(chosen)) return;
    // Through the property's setter, as the form reader sets it: a control's own font is no
    // longer its parent's.
    for (int i = 0; i < PropCount(); ++i) SetObjectProp(GetComponent(i), GetPropInfoAt(i), &chosen);
    Modified();
}
