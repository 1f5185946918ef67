// Data access: a data set lists the names of its fields; a data source points a data-aware
// component at a data set. The fields a form file gives a data set (persistent fields) are
// components of the form that lie inside their data set.
#pragma once

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "vcl/Controls.h"

QEV_EXCEPTION(EDatabaseError, Exception)

QEV_ENUM(TFieldKind, int, fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate)
QEV_ENUM(TProviderFlag, int, pfInUpdate, pfInWhere, pfInKey, pfHidden, pfRefreshOnInsert, pfRefreshOnUpdate)
PTypeInfo TypeInfoTProviderFlags();
QEV_ENUM(TAutoRefreshFlag, int, arNone, arAutoInc, arDefault)
QEV_ENUM(TFilterOption, int, foCaseInsensitive, foNoPartialCompare)
PTypeInfo TypeInfoTFilterOptions();
QEV_ENUM(TBlobType, int, ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
         ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle,
         ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference,
         ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd,
         ftFixedWideChar, ftWideMemo)
QEV_EVENT_NAME(TFieldNotifyEvent)
QEV_EVENT_NAME(TFieldGetTextEvent)
QEV_EVENT_NAME(TFieldSetTextEvent)
QEV_EVENT_NAME(TDataSetNotifyEvent)
QEV_EVENT_NAME(TDataSetErrorEvent)
QEV_EVENT_NAME(TFilterRecordEvent)

class TDataSet;
class TField;

QEV_EVENT(TDataChangeEvent, void(TObject* Sender, TField* Field))

// A field of a data set, as its form file gives it: its name in the data set, how it shows
// and what it accepts. Rarely set properties are kept in a block made when first set.
class TField : public TComponent {
    QEV_DECLARE_CLASS(TField)
public:
    using TComponent::TComponent;
    ~TField() override;

    const String& FieldName() const { return FFieldName; }
    void SetFieldName(const String& value) { FFieldName = value; }
    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* value);

    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* value) override;
    const TRareValues* RareValues() const override { return FRare.get(); }
    TRareValues& MakeRareValues() override;

private:
    friend class TDataSet;
    String FFieldName;
    TDataSet* FDataSet = nullptr;
    std::unique_ptr<TRareValues> FRare;
};

// The field classes of both platforms: each publishes what its kind of value shows and
// accepts.
#define QEV_FIELD_CLASS(Name, Parent)  \
    class Name : public Parent {       \
        QEV_DECLARE_CLASS(Name)        \
    public:                            \
        using Parent::Parent;          \
    };
QEV_FIELD_CLASS(TStringField, TField)
QEV_FIELD_CLASS(TWideStringField, TStringField)
QEV_FIELD_CLASS(TGuidField, TStringField)
QEV_FIELD_CLASS(TNumericField, TField)
QEV_FIELD_CLASS(TIntegerField, TNumericField)
QEV_FIELD_CLASS(TSmallintField, TIntegerField)
QEV_FIELD_CLASS(TShortintField, TIntegerField)
QEV_FIELD_CLASS(TByteField, TIntegerField)
QEV_FIELD_CLASS(TWordField, TIntegerField)
QEV_FIELD_CLASS(TLongWordField, TIntegerField)
QEV_FIELD_CLASS(TAutoIncField, TIntegerField)
QEV_FIELD_CLASS(TLargeintField, TNumericField)
QEV_FIELD_CLASS(TFloatField, TNumericField)
QEV_FIELD_CLASS(TCurrencyField, TFloatField)
QEV_FIELD_CLASS(TExtendedField, TNumericField)
QEV_FIELD_CLASS(TSingleField, TNumericField)
QEV_FIELD_CLASS(TBCDField, TNumericField)
QEV_FIELD_CLASS(TFMTBCDField, TNumericField)
QEV_FIELD_CLASS(TBooleanField, TField)
QEV_FIELD_CLASS(TDateTimeField, TField)
QEV_FIELD_CLASS(TDateField, TDateTimeField)
QEV_FIELD_CLASS(TTimeField, TDateTimeField)
QEV_FIELD_CLASS(TSQLTimeStampField, TField)
QEV_FIELD_CLASS(TBinaryField, TField)
QEV_FIELD_CLASS(TBytesField, TBinaryField)
QEV_FIELD_CLASS(TVarBytesField, TBytesField)
QEV_FIELD_CLASS(TBlobField, TField)
QEV_FIELD_CLASS(TMemoField, TBlobField)
QEV_FIELD_CLASS(TWideMemoField, TBlobField)
QEV_FIELD_CLASS(TGraphicField, TBlobField)
QEV_FIELD_CLASS(TVariantField, TField)
QEV_FIELD_CLASS(TAggregateField, TField)
#undef QEV_FIELD_CLASS

// A data set of some kind; what it reads from is up to the kind. It holds the fields that
// its form file gives it, in their order.
class TDataSet : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TDataSet)
public:
    using TNonVisualComponent::TNonVisualComponent;
    ~TDataSet() override;
    // Fills List with the names of the data set's fields, in the data set's own order.
    // Raises EDatabaseError, leaving List as it was, when it can't say what they are. The
    // default gives the names of the fields it holds.
    virtual void GetFieldNames(TStringList* List);

    int FieldCount() const { return int(FFields.size()); }
    TField* Fields(int index) const;

    const TRareValues* RareValues() const override { return FRare.get(); }
    TRareValues& MakeRareValues() override;

private:
    friend class TField;
    std::vector<TField*> FFields;
    std::unique_ptr<TRareValues> FRare;
};

// The data sets of the platforms' palettes that a design names by their published
// properties, which at design time read no data: their fields are those the file gives.
#define QEV_DATASET_CLASS(Name)           \
    class Name : public TDataSet {        \
        QEV_DECLARE_CLASS(Name)           \
    public:                               \
        using TDataSet::TDataSet;         \
    };
QEV_DATASET_CLASS(TClientDataSet)
QEV_DATASET_CLASS(TTable)
QEV_DATASET_CLASS(TQuery)
QEV_DATASET_CLASS(TSQLQuery)
QEV_DATASET_CLASS(TBufDataset)
QEV_DATASET_CLASS(TMemDataset)
QEV_DATASET_CLASS(TDbf)
#undef QEV_DATASET_CLASS

class TDataSource : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TDataSource)
public:
    using TNonVisualComponent::TNonVisualComponent;
    TDataSet* DataSet() const { return FDataSet; }
    // Follows the data set's life: freeing it leaves the data source without one.
    void SetDataSet(TDataSet* value);

    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

private:
    TDataSet* FDataSet = nullptr;
    bool FAutoEdit = true, FEnabled = true;
};

// Puts the field, data set and data source classes in the class list.
void RegisterDataClasses();
