#include "planner/Iwdbwebplanner.h"

QEV_DEFINE_CLASS(TKAVDBItemSource, TComponent,
                 {Property(u"DataSource", TDataSource::StaticClass()->ClassTypeInfo(),
                           &TKAVDBItemSource::GetDataSource, &TKAVDBItemSource::SetDataSource),
                  Property(u"StartTimeField", &TKAVDBItemSource::StartTimeField, &TKAVDBItemSource::SetStartTimeField),
                  Property(u"EndTimeField", &TKAVDBItemSource::EndTimeField, &TKAVDBItemSource::SetEndTimeField),
                  Property(u"KeyField", &TKAVDBItemSource::KeyField, &TKAVDBItemSource::SetKeyField),
                  Property(u"NotesField", &TKAVDBItemSource::NotesField, &TKAVDBItemSource::SetNotesField),
                  Property(u"SubjectField", &TKAVDBItemSource::SubjectField, &TKAVDBItemSource::SetSubjectField),
                  Property(u"ResourceField", &TKAVDBItemSource::ResourceField, &TKAVDBItemSource::SetResourceField)})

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
