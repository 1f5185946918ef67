#include "db/DB.h"

#include <algorithm>

QEV_ENUM_TYPEINFO(TFieldKind)
QEV_ENUM_TYPEINFO(TProviderFlag)
QEV_ENUM_TYPEINFO(TAutoRefreshFlag)
QEV_ENUM_TYPEINFO(TFilterOption)
QEV_ENUM_TYPEINFO(TBlobType)
QEV_EVENT_TYPEINFO(TFieldNotifyEvent)
QEV_EVENT_TYPEINFO(TFieldGetTextEvent)
QEV_EVENT_TYPEINFO(TFieldSetTextEvent)
QEV_EVENT_TYPEINFO(TDataSetNotifyEvent)
QEV_EVENT_TYPEINFO(TDataSetErrorEvent)
QEV_EVENT_TYPEINFO(TFilterRecordEvent)
QEV_EVENT_TYPEINFO(TDataChangeEvent)

PTypeInfo TypeInfoTProviderFlags()
{
    static const TTypeInfo info = SetTypeInfo(u"TProviderFlags", TypeInfo<TProviderFlag>());
    return &info;
}

PTypeInfo TypeInfoTFilterOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TFilterOptions", TypeInfo<TFilterOption>());
    return &info;
}

namespace {

TPropInfo Flag(const char16_t* name, bool fallback)
{
    return RareProperty(name, TypeInfoBoolean(), int64_t(fallback));
}

TPropInfo Number(const char16_t* name, int64_t fallback = 0)
{
    return RareProperty(name, TypeInfoInteger(), fallback);
}

TPropInfo Text(const char16_t* name)
{
    return RareProperty(name, TypeInfoString(), String());
}

TPropInfo Real(const char16_t* name, long double fallback = 0)
{
    return RareProperty(name, TypeInfoExtended(), fallback);
}

template <class E>
TPropInfo Choice(const char16_t* name, E fallback)
{
    return RareProperty(name, TypeInfo<E>(), int64_t(fallback));
}

TPropInfo Event(const char16_t* name, PTypeInfo type)
{
    return RareProperty(name, type, TMethodValue());
}

}  // namespace

// ---- TField ---------------------------------------------------------------------------

QEV_DEFINE_CLASS(TField, TComponent,
                 {Property(u"FieldName", &TField::FieldName, &TField::SetFieldName),
                  Choice(u"Alignment", TAlignment::taLeftJustify), Choice(u"AutoGenerateValue", TAutoRefreshFlag::arNone),
                  Text(u"ConstraintErrorMessage"), Text(u"CustomConstraint"), Text(u"DefaultExpression"),
                  Text(u"DisplayLabel"), Number(u"DisplayWidth"), Text(u"EditMask"), Choice(u"FieldKind", TFieldKind::fkData),
                  Text(u"ImportedConstraint"), Text(u"KeyFields"), Flag(u"LookupCache", false),
                  RareProperty(u"LookupDataSet", TDataSet::StaticClass()->ClassTypeInfo(), TValue()),
                  Text(u"LookupKeyFields"), Text(u"LookupResultField"), Text(u"Origin"),
                  RareProperty(u"ProviderFlags", TypeInfoTProviderFlags(), int64_t(3)), Flag(u"ReadOnly", false),
                  Flag(u"Required", false), Flag(u"Visible", true), Event(u"OnChange", TypeInfo<TFieldNotifyEvent>()),
                  Event(u"OnGetText", TypeInfo<TFieldGetTextEvent>()), Event(u"OnSetText", TypeInfo<TFieldSetTextEvent>()),
                  Event(u"OnValidate", TypeInfo<TFieldNotifyEvent>())})

TField::~TField()
{
    SetDataSet(nullptr);
}

TRareValues& TField::MakeRareValues()
{
    if (!FRare) FRare = std::make_unique<TRareValues>();
    return *FRare;
}

void TField::SetDataSet(TDataSet* value)
{
    if (value == FDataSet) return;
    if (FDataSet) std::erase(FDataSet->FFields, this);
    FDataSet = value;
    if (FDataSet) FDataSet->FFields.push_back(this);
}

TComponent* TField::GetParentComponent() const
{
    return FDataSet;
}

void TField::SetParentComponent(TComponent* value)
{
    SetDataSet(Is<TDataSet>(value));
}

QEV_DEFINE_CLASS(TStringField, TField,
                 {Flag(u"FixedChar", false), Number(u"Size", 20), Flag(u"Transliterate", true)})
QEV_DEFINE_CLASS(TWideStringField, TStringField)
QEV_DEFINE_CLASS(TGuidField, TStringField)
QEV_DEFINE_CLASS(TNumericField, TField, {Text(u"DisplayFormat"), Text(u"EditFormat")})
QEV_DEFINE_CLASS(TIntegerField, TNumericField, {Number(u"MaxValue"), Number(u"MinValue")})
QEV_DEFINE_CLASS(TSmallintField, TIntegerField)
QEV_DEFINE_CLASS(TShortintField, TIntegerField)
QEV_DEFINE_CLASS(TByteField, TIntegerField)
QEV_DEFINE_CLASS(TWordField, TIntegerField)
QEV_DEFINE_CLASS(TLongWordField, TIntegerField)
QEV_DEFINE_CLASS(TAutoIncField, TIntegerField)
QEV_DEFINE_CLASS(TLargeintField, TNumericField,
                 {RareProperty(u"MaxValue", TypeInfoInt64(), int64_t(0)), RareProperty(u"MinValue", TypeInfoInt64(), int64_t(0))})
QEV_DEFINE_CLASS(TFloatField, TNumericField,
                 {Flag(u"Currency", false), Real(u"MaxValue"), Real(u"MinValue"), Number(u"Precision", 15)})
QEV_DEFINE_CLASS(TCurrencyField, TFloatField)
QEV_DEFINE_CLASS(TExtendedField, TNumericField,
                 {Flag(u"Currency", false), Real(u"MaxValue"), Real(u"MinValue"), Number(u"Precision", 18)})
QEV_DEFINE_CLASS(TSingleField, TNumericField,
                 {Flag(u"Currency", false), Real(u"MaxValue"), Real(u"MinValue"), Number(u"Precision", 7)})
QEV_DEFINE_CLASS(TBCDField, TNumericField,
                 {Flag(u"Currency", false), Real(u"MaxValue"), Real(u"MinValue"), Number(u"Precision"), Number(u"Size", 4)})
QEV_DEFINE_CLASS(TFMTBCDField, TNumericField,
                 {Flag(u"Currency", false), Text(u"MaxValue"), Text(u"MinValue"), Number(u"Precision", 15),
                  Number(u"Size", 8)})
QEV_DEFINE_CLASS(TBooleanField, TField, {Text(u"DisplayValues")})
QEV_DEFINE_CLASS(TDateTimeField, TField, {Text(u"DisplayFormat")})
QEV_DEFINE_CLASS(TDateField, TDateTimeField)
QEV_DEFINE_CLASS(TTimeField, TDateTimeField)
QEV_DEFINE_CLASS(TSQLTimeStampField, TField, {Text(u"DisplayFormat")})
QEV_DEFINE_CLASS(TBinaryField, TField, {Number(u"Size", 16)})
QEV_DEFINE_CLASS(TBytesField, TBinaryField)
QEV_DEFINE_CLASS(TVarBytesField, TBytesField)
QEV_DEFINE_CLASS(TBlobField, TField,
                 {Choice(u"BlobType", TBlobType::ftBlob), Flag(u"GraphicHeader", true), Number(u"Size"),
                  Flag(u"Transliterate", false)})
QEV_DEFINE_CLASS(TMemoField, TBlobField)
QEV_DEFINE_CLASS(TWideMemoField, TBlobField)
QEV_DEFINE_CLASS(TGraphicField, TBlobField)
QEV_DEFINE_CLASS(TVariantField, TField)
QEV_DEFINE_CLASS(TAggregateField, TField,
                 {Flag(u"Active", false), Text(u"DisplayFormat"), Text(u"Expression"), Text(u"GroupingLevel"),
                  Text(u"IndexName")})

// ---- TDataSet -------------------------------------------------------------------------

QEV_DEFINE_CLASS(TDataSet, TNonVisualComponent,
                 {Flag(u"Active", false), Flag(u"AutoCalcFields", true), Text(u"Filter"), Flag(u"Filtered", false),
                  RareProperty(u"FilterOptions", TypeInfoTFilterOptions(), int64_t(0)),
                  Event(u"AfterCancel", TypeInfo<TDataSetNotifyEvent>()), Event(u"AfterClose", TypeInfo<TDataSetNotifyEvent>()),
                  Event(u"AfterDelete", TypeInfo<TDataSetNotifyEvent>()), Event(u"AfterEdit", TypeInfo<TDataSetNotifyEvent>()),
                  Event(u"AfterInsert", TypeInfo<TDataSetNotifyEvent>()), Event(u"AfterOpen", TypeInfo<TDataSetNotifyEvent>()),
                  Event(u"AfterPost", TypeInfo<TDataSetNotifyEvent>()), Event(u"AfterRefresh", TypeInfo<TDataSetNotifyEvent>()),
                  Event(u"AfterScroll", TypeInfo<TDataSetNotifyEvent>()), Event(u"BeforeCancel", TypeInfo<TDataSetNotifyEvent>()),
                  Event(u"BeforeClose", TypeInfo<TDataSetNotifyEvent>()), Event(u"BeforeDelete", TypeInfo<TDataSetNotifyEvent>()),
                  Event(u"BeforeEdit", TypeInfo<TDataSetNotifyEvent>()), Event(u"BeforeInsert", TypeInfo<TDataSetNotifyEvent>()),
                  Event(u"BeforeOpen", TypeInfo<TDataSetNotifyEvent>()), Event(u"BeforePost", TypeInfo<TDataSetNotifyEvent>()),
                  Event(u"BeforeRefresh", TypeInfo<TDataSetNotifyEvent>()), Event(u"BeforeScroll", TypeInfo<TDataSetNotifyEvent>()),
                  Event(u"OnCalcFields", TypeInfo<TDataSetNotifyEvent>()), Event(u"OnDeleteError", TypeInfo<TDataSetErrorEvent>()),
                  Event(u"OnEditError", TypeInfo<TDataSetErrorEvent>()), Event(u"OnFilterRecord", TypeInfo<TFilterRecordEvent>()),
                  Event(u"OnNewRecord", TypeInfo<TDataSetNotifyEvent>()), Event(u"OnPostError", TypeInfo<TDataSetErrorEvent>())})

TDataSet::~TDataSet()
{
    for (TField* field : FFields) field->FDataSet = nullptr;
}

void TDataSet::GetFieldNames(TStringList* List)
{
    TStringList names;
    for (const TField* field : FFields) names.Add(field->FieldName());
    List->Assign(&names);
}

TField* TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return FFields[size_t(index)];
}

TRareValues& TDataSet::MakeRareValues()
{
    if (!FRare) FRare = std::make_unique<TRareValues>();
    return *FRare;
}

namespace {

TPropInfo Source(const char16_t* name)
{
    return RareProperty(name, TDataSource::StaticClass()->ClassTypeInfo(), TValue());
}

}  // namespace

QEV_DEFINE_CLASS(TClientDataSet, TDataSet,
                 {Flag(u"AggregatesActive", false), Text(u"CommandText"), Flag(u"DisableStringTrim", false),
                  Text(u"FileName"), Flag(u"FetchOnDemand", true), Text(u"IndexFieldNames"), Text(u"IndexName"),
                  Text(u"MasterFields"), Source(u"MasterSource"), Number(u"PacketRecords", -1), Text(u"ProviderName"),
                  Flag(u"ReadOnly", false), Flag(u"StoreDefs", false)})
QEV_DEFINE_CLASS(TTable, TDataSet,
                 {Text(u"DatabaseName"), Flag(u"Exclusive", false), Text(u"IndexFieldNames"), Text(u"IndexName"),
                  Text(u"MasterFields"), Source(u"MasterSource"), Flag(u"ReadOnly", false), Text(u"SessionName"),
                  Text(u"TableName")})
QEV_DEFINE_CLASS(TQuery, TDataSet,
                 {Text(u"DatabaseName"), Source(u"DataSource"), Flag(u"RequestLive", false), Text(u"SessionName"),
                  Flag(u"UniDirectional", false)})
QEV_DEFINE_CLASS(TSQLQuery, TDataSet,
                 {RareProperty(u"Database", TComponent::StaticClass()->ClassTypeInfo(), TValue()), Source(u"DataSource"),
                  Text(u"IndexFieldNames"), Number(u"PacketRecords", 10), Flag(u"ParseSQL", true), Flag(u"ReadOnly", false),
                  RareProperty(u"Transaction", TComponent::StaticClass()->ClassTypeInfo(), TValue()),
                  Flag(u"UniDirectional", false), Flag(u"UsePrimaryKeyAsKey", true)})
QEV_DEFINE_CLASS(TBufDataset, TDataSet,
                 {Text(u"FileName"), Text(u"IndexFieldNames"), Text(u"IndexName"), Number(u"PacketRecords", 10),
                  Flag(u"ReadOnly", false)})
QEV_DEFINE_CLASS(TMemDataset, TDataSet, {Text(u"FileName")})
QEV_DEFINE_CLASS(TDbf, TDataSet,
                 {Text(u"FilePath"), Text(u"IndexName"), Text(u"MasterFields"), Source(u"MasterSource"),
                  Flag(u"ReadOnly", false), Number(u"TableLevel", 4), Text(u"TableName")})

// ---- TDataSource ----------------------------------------------------------------------

QEV_DEFINE_CLASS(TDataSource, TNonVisualComponent,
                 {Property(u"AutoEdit", &TDataSource::FAutoEdit),
                  Property(u"DataSet", TDataSet::StaticClass()->ClassTypeInfo(), &TDataSource::DataSet, &TDataSource::SetDataSet),
                  Property(u"Enabled", &TDataSource::FEnabled),
                  Property(u"OnDataChange", &TDataSource::OnDataChange),
                  Property(u"OnStateChange", &TDataSource::OnStateChange),
                  Property(u"OnUpdateData", &TDataSource::OnUpdateData)})

void TDataSource::SetDataSet(TDataSet* value)
{
    SetComponentReference(FDataSet, value);
}

void RegisterDataClasses()
{
    for (TClass cls :
         {TStringField::StaticClass(), TWideStringField::StaticClass(), TGuidField::StaticClass(),
          TIntegerField::StaticClass(), TSmallintField::StaticClass(), TShortintField::StaticClass(),
          TByteField::StaticClass(), TWordField::StaticClass(), TLongWordField::StaticClass(), TAutoIncField::StaticClass(),
          TLargeintField::StaticClass(), TFloatField::StaticClass(), TCurrencyField::StaticClass(),
          TExtendedField::StaticClass(), TSingleField::StaticClass(), TBCDField::StaticClass(), TFMTBCDField::StaticClass(),
          TBooleanField::StaticClass(), TDateTimeField::StaticClass(), TDateField::StaticClass(), TTimeField::StaticClass(),
          TSQLTimeStampField::StaticClass(), TBytesField::StaticClass(), TVarBytesField::StaticClass(),
          TBlobField::StaticClass(), TMemoField::StaticClass(), TWideMemoField::StaticClass(), TGraphicField::StaticClass(),
          TVariantField::StaticClass(), TAggregateField::StaticClass(), TClientDataSet::StaticClass(), TTable::StaticClass(),
          TQuery::StaticClass(), TSQLQuery::StaticClass(), TBufDataset::StaticClass(), TMemDataset::StaticClass(),
          TDbf::StaticClass(), TDataSource::StaticClass()})
        RegisterClass(cls);
}
