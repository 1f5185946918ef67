#include "db/DBCtrls.h"

#include "db/DataControlDrawing.h"
#include "vcl/ControlDrawing.h"

QEV_ENUM_TYPEINFO(TNavigateBtn)
QEV_ENUM_TYPEINFO(TDBGridOption)
QEV_EVENT_TYPEINFO(TDrawColumnCellEvent)
QEV_EVENT_TYPEINFO(TDBGridClickEvent)
QEV_EVENT_TYPEINFO(TNavClickEvent)

PTypeInfo TypeInfoTNavButtonSet()
{
    static const TTypeInfo info = SetTypeInfo(u"TNavButtonSet", TypeInfo<TNavigateBtn>());
    return &info;
}

PTypeInfo TypeInfoTDBGridOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TDBGridOptions", TypeInfo<TDBGridOption>());
    return &info;
}

namespace {

TPropInfo SourceValue(const char16_t* name)
{
    return RareProperty(name, TDataSource::StaticClass()->ClassTypeInfo(), TValue());
}

TPropInfo TextValue(const char16_t* name)
{
    return RareProperty(name, TypeInfoString(), String());
}

TPropInfo FlagValue(const char16_t* name, bool fallback)
{
    return RareProperty(name, TypeInfoBoolean(), int64_t(fallback));
}

}  // namespace

QEV_DEFINE_CLASS(TColumn, TGridColumn, {Property(u"FieldName", &TColumn::FFieldName)})

QEV_DEFINE_CLASS(TDBText, TLabel, {SourceValue(u"DataSource"), TextValue(u"DataField")})
QEV_DEFINE_CLASS(TDBEdit, TEdit, {SourceValue(u"DataSource"), TextValue(u"DataField")})
QEV_DEFINE_CLASS(TDBMemo, TMemo, {SourceValue(u"DataSource"), TextValue(u"DataField"), FlagValue(u"AutoDisplay", true)})
QEV_DEFINE_CLASS(TDBRichEdit, TRichEdit, {SourceValue(u"DataSource"), TextValue(u"DataField"), FlagValue(u"AutoDisplay", true)})
QEV_DEFINE_CLASS(TDBCheckBox, TCheckBox,
                 {SourceValue(u"DataSource"), TextValue(u"DataField"), TextValue(u"ValueChecked"), TextValue(u"ValueUnchecked")})
QEV_DEFINE_CLASS(TDBComboBox, TComboBox, {SourceValue(u"DataSource"), TextValue(u"DataField")})
QEV_DEFINE_CLASS(TDBListBox, TListBox, {SourceValue(u"DataSource"), TextValue(u"DataField")})
QEV_DEFINE_CLASS(TDBRadioGroup, TRadioGroup,
                 {SourceValue(u"DataSource"), TextValue(u"DataField"),
                  RareProperty(u"Values", TStringList::StaticClass()->ClassTypeInfo(), TValue())})
QEV_DEFINE_CLASS(TDBLookupComboBox, TComboBox,
                 {SourceValue(u"DataSource"), TextValue(u"DataField"), TextValue(u"KeyField"), TextValue(u"ListField"),
                  RareProperty(u"ListFieldIndex", TypeInfoInteger(), int64_t(0)), SourceValue(u"ListSource"),
                  FlagValue(u"NullValueKey", false)})
QEV_DEFINE_CLASS(TDBLookupListBox, TListBox,
                 {SourceValue(u"DataSource"), TextValue(u"DataField"), TextValue(u"KeyField"), TextValue(u"ListField"), SourceValue(u"ListSource")})
QEV_DEFINE_CLASS(TDBImage, TImage, {SourceValue(u"DataSource"), TextValue(u"DataField"), FlagValue(u"AutoDisplay", true),
                                    FlagValue(u"QuickDraw", true)})
QEV_DEFINE_CLASS(TDBNavigator, TPanel,
                 {SourceValue(u"DataSource"), FlagValue(u"ConfirmDelete", true), FlagValue(u"Flat", false),
                  RareProperty(u"Hints", TStringList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"VisibleButtons", TypeInfoTNavButtonSet(), int64_t(0x3FF)),
                  RareProperty(u"BeforeAction", TypeInfo<TNavClickEvent>(), TMethodValue()),
                  RareProperty(u"OnClick", TypeInfo<TNavClickEvent>(), TMethodValue())})
QEV_DEFINE_CLASS(TDBCtrlGrid, TPanel,
                 {SourceValue(u"DataSource"), RareProperty(u"ColCount", TypeInfoInteger(), int64_t(1)),
                  RareProperty(u"PanelHeight", TypeInfoInteger(), int64_t(72)),
                  RareProperty(u"PanelWidth", TypeInfoInteger(), int64_t(200)),
                  RareProperty(u"RowCount", TypeInfoInteger(), int64_t(3))})
QEV_DEFINE_CLASS(TDBDateEdit, TDateEdit, {SourceValue(u"DataSource"), TextValue(u"DataField")})
QEV_DEFINE_CLASS(TDBGroupBox, TGroupBox, {SourceValue(u"DataSource"), TextValue(u"DataField")})

QEV_DEFINE_CLASS(TDBGrid, TDrawGrid,
                 {SourceValue(u"DataSource"),
                  RareProperty(u"Options", TypeInfoTDBGridOptions(), int64_t(0xFFD)),
                  RareProperty(u"TitleFont", TFont::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"OnCellClick", TypeInfo<TDBGridClickEvent>(), TMethodValue()),
                  RareProperty(u"OnColEnter", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnColExit", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnColumnMoved", TypeInfo<TMovedEvent>(), TMethodValue()),
                  RareProperty(u"OnDrawColumnCell", TypeInfo<TDrawColumnCellEvent>(), TMethodValue()),
                  RareProperty(u"OnEditButtonClick", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnTitleClick", TypeInfo<TDBGridClickEvent>(), TMethodValue())})

TDBGrid::TDBGrid(TComponent* AOwner) : TDrawGrid(AOwner, TColumn::StaticClass()) {}

void RegisterDataControls()
{
    for (TClass cls : {TDBText::StaticClass(), TDBEdit::StaticClass(), TDBMemo::StaticClass(), TDBRichEdit::StaticClass(),
                       TDBCheckBox::StaticClass(), TDBComboBox::StaticClass(), TDBListBox::StaticClass(),
                       TDBRadioGroup::StaticClass(), TDBLookupComboBox::StaticClass(), TDBLookupListBox::StaticClass(),
                       TDBImage::StaticClass(), TDBNavigator::StaticClass(), TDBCtrlGrid::StaticClass(),
                       TDBDateEdit::StaticClass(), TDBGroupBox::StaticClass(), TDBGrid::StaticClass()}) {
        RegisterClass(cls);
        RegisterControlDrawing(cls);  // as the control it is built on
    }
    RegisterControlDrawing(TDBGrid::StaticClass(), DrawDBGrid);
    RegisterControlDrawing(TDBNavigator::StaticClass(), DrawDBNavigator);
}
