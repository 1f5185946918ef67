/*
 * Publishes a data source and six field names as properties, each bound to its getter and setter,
 * so that they can be reached by name. The field names are held as plain text and aren't compared
 * with the data set here. The data source is only referred to, not owned, so Notification has to
 * clear the pointer when that component goes away.
 */
#include "planner/Iwdbwebplanner.h"

QEV_DEFINE_CLASS(TKAVDBItemSource, TComponent,
                 {Property(u"DataSource", TDataSource::StaticClass()->ClassTypeInfo(), &TKAVDBItemSource::GetDataSource,
                           &TKAVDBItemSource::SetDataSource),
                  Property(u"StartTimeField", TypeInfoString(), &TKAVDBItemSource::StartTimeField,
                           &TKAVDBItemSource::SetStartTimeField),
                  Property(u"EndTimeField", TypeInfoString(), &TKAVDBItemSource::EndTimeField,
                           &TKAVDBItemSource::SetEndTimeField),
                  Property(u"KeyField", TypeInfoString(), &TKAVDBItemSource::KeyField, &TKAVDBItemSource::SetKeyField),
                  Property(u"NotesField", TypeInfoString(), &TKAVDBItemSource::NotesField,
                           &TKAVDBItemSource::SetNotesField),
                  Property(u"SubjectField", TypeInfoString(), &TKAVDBItemSource::SubjectField,
                           &TKAVDBItemSource::SetSubjectField),
                  Property(u"ResourceField", TypeInfoString(), &TKAVDBItemSource::ResourceField,
                           &TKAVDBItemSource::SetResourceField)})

void TKAVDBItemSource::SetDataSource(TDataSource* value)
{
    SetComponentReference(FDataSource, value);
}

void TKAVDBItemSource::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Without this the pointer would dangle after the data source is freed. Removals of other
    // components leave it alone.
    if (operation == TOperation::opRemove && component == FDataSource) FDataSource = nullptr;
}
