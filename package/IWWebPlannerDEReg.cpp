#include "package/IWWebPlannerDEReg.h"

#include "color/IWQEVPLANDsnColor.h"
#include "planner/Iwdbwebplanner.h"
#include "planner/Iwwebplanimg.h"
#include "planner/Iwwebplanner.h"
#include "planner_editors/IWWebPlannerDE.h"
#include "planner_editors/PlannerDesignAdapters.h"

void Register()
{
    // Type, class and property name together limit this to a single property. The six field
    // properties share one editor class, so a further field needs a call of its own.
    RegisterPropertyEditor(TypeInfoString(), TKAVDBItemSource::StaticClass(), u"StartTimeField",
                           TPlannerFieldNameProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), TKAVDBItemSource::StaticClass(), u"EndTimeField",
                           TPlannerFieldNameProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), TKAVDBItemSource::StaticClass(), u"KeyField",
                           TPlannerFieldNameProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), TKAVDBItemSource::StaticClass(), u"NotesField",
                           TPlannerFieldNameProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), TKAVDBItemSource::StaticClass(), u"SubjectField",
                           TPlannerFieldNameProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), TKAVDBItemSource::StaticClass(), u"ResourceField",
                           TPlannerFieldNameProperty::StaticClass());
    // A registration also covers descendants of the named class, so planners derived from this one
    // get the same picture editor.
    RegisterPropertyEditor(TIPicture::StaticClass()->ClassTypeInfo(), TKAVCustomWebPlanner::StaticClass(),
                           u"Background", TKAVPlanImageProperty::StaticClass());
    RegisterComponentEditor(TKAVWebPlanner::StaticClass(), TIWWebPlannerEditor::StaticClass());
    // An empty property name matches every property of this type in the class, so a new colour
    // property in one of these seven classes gets the colour dialog without a change here. A
    // colour in another class needs its own call.
    RegisterPropertyEditor(TypeInfoTIWColor(), TPopupEdit::StaticClass(), u"", TIWQEVPLANColorEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoTIWColor(), TBands::StaticClass(), u"", TIWQEVPLANColorEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoTIWColor(), TPositionProp::StaticClass(), u"", TIWQEVPLANColorEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoTIWColor(), TPlannerSideBar::StaticClass(), u"", TIWQEVPLANColorEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoTIWColor(), TPlannerDisplay::StaticClass(), u"", TIWQEVPLANColorEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoTIWColor(), TPlannerHeader::StaticClass(), u"", TIWQEVPLANColorEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoTIWColor(), TPlannerItem::StaticClass(), u"", TIWQEVPLANColorEditor::StaticClass());
}

namespace {

// Shared by the unit's initialisation and finalisation, so that each acts once however
// often the run-time library calls them.
int InitCount = 0;

}  // namespace

// Register makes the editors' registrations and nothing else; how the designer shows and
// wires the planner's classes is told it when the unit starts. The host takes the adapters
// back with the package.
void IWWebPlannerDERegInitialization()
{
    if (--InitCount != -1) return;
    RegisterPlannerDesignAdapters();
}

void IWWebPlannerDERegFinalization()
{
    ++InitCount;  // nothing to release
}
