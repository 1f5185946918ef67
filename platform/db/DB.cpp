/*
 * Keeps a data source's pointer to its data set from dangling: the setter stores it through
 * SetComponentReference, and a removal notice for that very component clears it.
 */
#include "db/DB.h"

QEV_DEFINE_CLASS(TDataSet, TComponent)

QEV_DEFINE_CLASS(TDataSource, TComponent,
                 {Property(u"DataSet", TDataSet::StaticClass()->ClassTypeInfo(), &TDataSource::DataSet,
                           &TDataSource::SetDataSet)})

void TDataSource::SetDataSet(TDataSet* value)
{
    SetComponentReference(FDataSet, value);
}

void TDataSource::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FDataSet) FDataSet = nullptr;
}
