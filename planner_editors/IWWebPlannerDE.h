// The planner's design editors: the component editor of the planner, the drop-down of field
// names for the item source and the editor of the planner's background picture.
#pragma once

#include "designide/DesignEditors.h"

class TIPicture;

// A double-click on a planner opens the editor of its ITEMS property.
class TIWWebPlannerEditor : public TDefaultEditor {
    QEV_DECLARE_CLASS(TIWWebPlannerEditor)
protected:
    // Takes the property whose whole name is "ITEMS" in any case, opens its editor and stops
    // the offering; leaves every other property alone.
    void EditProperty(const TIntf<IProperty>& Prop, bool& Continue) override;
};

// The field names of the data set behind the item source's data source.
class TPlannerFieldNameProperty : public TStringProperty {
    QEV_DECLARE_CLASS(TPlannerFieldNameProperty)
public:
    TPropertyAttributes GetAttributes() override;  // value list, sorted list
    // In the data set's order (the host sorts them); none without a data source or data set.
    void GetValues(const TGetStrProc& Proc) override;
};

// The open-picture dialog's filter: all four kinds together, then each on its own.
extern const char16_t PlannerPictureFilter[];

// "(None)" or "(TPicture)"; the dialog loads a file into the picture, the empty text empties it.
class TKAVPlanImageProperty : public TClassProperty {
    QEV_DECLARE_CLASS(TKAVPlanImageProperty)
public:
    void Edit() override;
    TPropertyAttributes GetAttributes() override;  // dialog
    String GetValue() override;
    void SetValue(const String& Value) override;

private:
    // The property's picture object, changed in place and never replaced.
    TIPicture* Picture();
};

// The unit's entries in the package's unit table.
void IWWebPlannerDEInitialization();
void IWWebPlannerDEFinalization();
