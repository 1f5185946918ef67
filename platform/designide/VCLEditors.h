// The inspector's drawing defaults and the host's colour and font property editors.
#pragma once

#include "designide/DesignEditors.h"

// The drawing defaults use the canvas's brush and font as the inspector set them (for a
// selected list item the list has already chosen the highlight colours) and change no
// canvas setting; the text is clipped to Rect, one pixel in from its top left corner, on
// Rect filled with the brush.
// The inspector's value cell: the editor's visual value.
void DefaultPropertyDrawValue(TPropertyEditor* Prop, TCanvas* Canvas, const TRect& Rect);
// A list item's text.
void DefaultPropertyListDrawValue(const String& Value, TCanvas* Canvas, const TRect& Rect, bool Selected);
// The name cell: the property's name.
void DefaultPropertyDrawName(TPropertyEditor* Prop, TCanvas* Canvas, const TRect& Rect);

// TColor properties: platform identifiers or "$" and eight hexadecimal digits, a value
// list of the identifiers with a swatch before each name, and a dialog button. The swatch
// is a square as wide as the item is high, framed in black.
class TColorProperty : public TIntegerProperty, public ICustomPropertyListDrawing, public ICustomPropertyDrawing {
    QEV_DECLARE_CLASS(TColorProperty)
public:
    bool QueryInterface(const TGUID& iid, void** result) override;
    TPropertyAttributes GetAttributes() override;  // multi-select, dialog, value list, revertable
    String GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    // A platform identifier, else StrToInt of the text (EConvertError quoting the text).
    void SetValue(const String& Value) override;

    // The width grows by the swatch, the height is at least a line of text and its margin.

    void ListMeasureWidth(const String& Value, TCanvas* ACanvas, int& AWidth) override;
    void ListMeasureHeight(const String& Value, TCanvas* ACanvas, int& AHeight) override;
    void ListDrawValue(const String& Value, TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
    void PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
    void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
};

// TFont properties: "(TFont)" with the font's own properties below it, and a dialog button
// that shows the front end's font dialog on the first object's font; what the dialog gives
// goes to the fonts of every selected object.
class TFontProperty : public TClassProperty {
    QEV_DECLARE_CLASS(TFontProperty)
public:
    TPropertyAttributes GetAttributes() override;  // multi-select, sub-properties, dialog, read-only
    void Edit() override;
};
