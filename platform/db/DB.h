// Data access: a data set lists the names of its fields; a data source points a data-aware
// component at a data set.
#pragma once

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

QEV_EXCEPTION(EDatabaseError, Exception)

// A data set of some kind; what it reads from is up to the kind.
class TDataSet : public TComponent {
    QEV_DECLARE_CLASS(TDataSet)
public:
    using TComponent::TComponent;
    // Fills List with the names of the data set's fields, in the data set's own order.
    // Raises EDatabaseError, leaving List as it was, when it can't say what they are.
    virtual void GetFieldNames(TStringList* List) = 0;
};

class TDataSource : public TComponent {
    QEV_DECLARE_CLASS(TDataSource)
public:
    using TComponent::TComponent;
    TDataSet* DataSet() const { return FDataSet; }
    // Follows the data set's life: freeing it leaves the data source without one.
    void SetDataSet(TDataSet* value);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TDataSet* FDataSet = nullptr;
};
