// The inspector's editor for TIWColor properties: web colour identifiers beside the
// platform's, a swatch in front of every value, and the colour dialog.
#pragma once

#include "designide/VCLEditors.h"
#include "iwcolor/Iwcolor.h"

class TIWQEVPLANColorEditor : public TColorProperty {
    QEV_DECLARE_CLASS(TIWQEVPLANColorEditor)
public:
    // The platform's identifiers, then the web colour identifiers, neither filtered nor merged.
    void GetValues(const TGetStrProc& Proc) override;
    String GetValue() override;
    // A web (or platform) identifier is stored directly; any other text goes to the base.
    void SetValue(const String& Value) override;
    // The colour dialog, opened on the value text; OK sets the identifier chosen there. The
    // dialog is freed however this ends; its custom slots stay in the unit's shared list.
    void Edit() override;

    // A square swatch as wide as the item is high, cleared to the brush colour, with an
    // inner rectangle in the value's colour, then the text to its right.
    void ListDrawValue(const String& Value, TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
    void PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
    // The visual value drawn as a selected list item; the default drawing when it is empty.
    void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;
};

// The unit's entries in the package's unit table: the initialisation makes the custom colour
// slot list that every dialog of this load borrows; the finalisation frees it.
void IWQEVPLANDsnColorInitialization();
void IWQEVPLANDsnColorFinalization();
