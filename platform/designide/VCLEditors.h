// The inspector's drawing defaults and the host's colour property editor.
#pragma once

#include "designide/DesignEditors.h"

// The inspector's value cell: the editor's visual value in the window text colour on the
// current brush, left aligned, one pixel in.
void DefaultPropertyDrawValue(TPropertyEditor* Prop, TCanvas* Canvas, const TRect& Rect);
// A list item's text in Rect; selected items in the highlight colours.
void DefaultPropertyListDrawValue(const String& Value, TCanvas* Canvas, const TRect& Rect, bool Selected);
// The name cell: the property's name.
void DefaultPropertyDrawName(TPropertyEditor* Prop, TCanvas* Canvas, const TRect& Rect);

// TColor properties: platform identifiers or "$" and eight hexadecimal digits, a value
// list of the identifiers with a swatch before each name, and a dialog button.
class TColorProperty : public TIntegerProperty, public ICustomPropertyListDrawing, public ICustomPropertyDrawing {
    QEV_DECLARE_CLASS(TColorProperty)
public:
    bool QueryInterface(const TGUID& iid, void** result) override;
    TPropertyAttributes GetAttributes() override;  // multi-select, dialog, value list, revertable
    String GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    // A platform identifier, else StrToInt of the text.
    void SetValue(const String& Value) override;

    void ListMeasureWidth(const String& Value, TCanvas* ACanvas, int& AWidth) override;
    void ListMeasureHeight(const String& Value, TCanvas* ACanvas, int& AHeight) override;
    void ListDrawValue(const String& Value, TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
    void PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
    void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
};
