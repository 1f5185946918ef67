/*
 * Provides the planner's design-time editors: one for the component, one for field names and one
 * for pictures. The component editor hands over to the editor of the Items property. The
 * field-name property fills its list from the dataset behind the item source, and the picture
 * property loads a chosen file into the picture object that the component already holds. That
 * object is changed in place, so the property calls Modified itself.
 */
#include "planner_editors/IWWebPlannerDE.h"

#include "db/DB.h"
#include "planner/Iwdbwebplanner.h"
#include "planner/Iwwebplanimg.h"
#include "vcl/ExtDlgs.h"

#include <memory>

// ---- TIWWebPlannerEditor ----------------------------------------------------------------

QEV_DEFINE_CLASS(TIWWebPlannerEditor, TDefaultEditor)

void TIWWebPlannerEditor::EditProperty(const TIntf<IProperty>& Prop, bool& Continue)
{
    // The comparison ignores case, so Items matches. Clearing Continue stops the default editor
    // from offering further properties; for other names nothing is opened.
    if (CompareText(Prop->GetName(), u"ITEMS") == 0) {
        Prop->Edit();
        Continue = false;
    }
}

// ---- TPlannerFieldNameProperty ----------------------------------------------------------

QEV_DEFINE_CLASS(TPlannerFieldNameProperty, TStringProperty)

TPropertyAttributes TPlannerFieldNameProperty::GetAttributes()
{
    // Without paMultiSelect the inspector hides the property when several components are selected,
    // which fits GetValues asking component 0 alone.
    return Attr(paValueList) | Attr(paSortList);
}

// An item source with no data source or no dataset gives an empty list and no error.
void TPlannerFieldNameProperty::GetValues(const TGetStrProc& Proc)
{
    auto* itemSource = As<TKAVDBItemSource>(GetComponent(0));
    TDataSource* dataSource = itemSource->GetDataSource();
    if (!dataSource) return;
    TDataSet* dataSet = dataSource->DataSet();
    if (!dataSet) return;
    auto names = std::make_unique<TStringList>();
    dataSet->GetFieldNames(names.get());
    for (int i = 0; i < names->Count(); ++i) Proc(names->Strings(i));
}

// ---- TKAVPlanImageProperty --------------------------------------------------------------

const char16_t PlannerPictureFilter[] =
    u"All (*.jpg;*.jpeg;*.gif;*.bmp)|*.jpg;*.jpeg;*.gif;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
    u"JPEG Image File (*.jpeg)|*.jpeg|GIF files (*.gif)|*.gif|Bitmap files (*.bmp)|*.bmp|";

QEV_DEFINE_CLASS(TKAVPlanImageProperty, TClassProperty)

TIPicture* TKAVPlanImageProperty::Picture()
{
    // The ordinal value of a class property is the object's address, hence the casts; it is 0 when
    // the property holds no object.
    return As<TIPicture>(reinterpret_cast<TObject*>(intptr_t(GetOrdValue())));
}

void TKAVPlanImageProperty::Edit()
{
    TPropertyEditor::Edit();
    auto dialog = std::make_unique<TOpenPictureDialog>(nullptr);
    dialog->SetFilter(PlannerPictureFilter);
    // A cancelled dialog leaves the picture as it was and does not mark the form as modified.
    if (!dialog->Execute()) return;
    const String fileName = dialog->FileName();
    TIPicture* picture = Picture();
    // The planner always holds a picture object; without one there is nothing to load into.
    if (!picture) throw EPropertyError(u"The property " + GetName() + u" holds no picture");
    // If loading throws, Modified is not reached.
    picture->LoadFromFile(fileName);
    Modified();
}

TPropertyAttributes TKAVPlanImageProperty::GetAttributes()
{
    return Attr(paDialog);
}

String TKAVPlanImageProperty::GetValue()
{
    TIPicture* picture = Picture();
    // A missing picture object and an empty one look the same here, although Edit can load only
    // into the second.
    return !picture || picture->Empty() ? u"(None)" : u"(TPicture)";
}

void TKAVPlanImageProperty::SetValue(const String& Value)
{
    TPropertyEditor::SetValue(Value);
    // Only an empty text has an effect, and it clears the picture. Any other, such as the
    // "(TPicture)" that GetValue shows, leaves it alone.
    if (!Value.empty()) return;
    TIPicture* picture = Picture();
    if (!picture) return;
    // Empties the picture but keeps the object, so a later Edit still has something to load into.
    picture->Assign(nullptr);
    Modified();
}

// ---- Unit entries -----------------------------------------------------------------------

namespace {

// Shared by the unit's initialisation and finalisation, so that each acts once however
// often the run-time library calls them.
int InitCount = 0;

}  // namespace

// Takes one from the counter, which the finalisation gives back.
void IWWebPlannerDEInitialization()
{
    --InitCount;  // nothing to set up
}

void IWWebPlannerDEFinalization()
{
    ++InitCount;  // nothing to release
}
