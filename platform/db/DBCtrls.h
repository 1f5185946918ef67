// The data-aware controls: each shows and edits its DataField of its DataSource's data set
// (a grid, its Columns); at design time they are the controls of the form with what their
// file gives them.
#pragma once

#include "db/DB.h"
#include "vcl/Buttons.h"
#include "vcl/Containers.h"
#include "vcl/EditControls.h"
#include "vcl/GraphicControls.h"
#include "vcl/Grids.h"
#include "vcl/ListControls.h"
#include "vcl/StdCtrls.h"

QEV_ENUM(TNavigateBtn, int, nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh,
         nbApplyUpdates, nbCancelUpdates)
PTypeInfo TypeInfoTNavButtonSet();
QEV_ENUM(TDBGridOption, int, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines,
         dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect,
         dgTitleClick, dgTitleHotTrack, dgAutoSizeColumns, dgAnyButtonCanSelect, dgDisableDelete, dgDisableInsert,
         dgCellHints, dgTruncCellHints, dgCellEllipsis, dgRowHighlight, dgThumbTracking, dgDblClickAutoSize,
         dgDisplayMemoText)
PTypeInfo TypeInfoTDBGridOptions();
QEV_EVENT_NAME(TDrawColumnCellEvent)
QEV_EVENT_NAME(TDBGridClickEvent)
QEV_EVENT_NAME(TNavClickEvent)

// A column of a data grid: a grid's column that shows the field FieldName.
class TColumn : public TGridColumn {
    QEV_DECLARE_CLASS(TColumn)
public:
    TColumn() = default;
    const String& FieldName() const { return FFieldName; }
    String DisplayName() const override { return FFieldName.empty() ? TGridColumn::DisplayName() : FFieldName; }

private:
    String FFieldName;
};

// The data-aware controls of both palettes, each the standard control it looks like with
// DataSource and DataField (in the control's block of rarely set values).
#define QEV_DATA_CONTROL(Name, Parent)  \
    class Name : public Parent {        \
        QEV_DECLARE_CLASS(Name)         \
    public:                             \
        using Parent::Parent;           \
    };
QEV_DATA_CONTROL(TDBText, TLabel)
QEV_DATA_CONTROL(TDBEdit, TEdit)
QEV_DATA_CONTROL(TDBMemo, TMemo)
QEV_DATA_CONTROL(TDBRichEdit, TRichEdit)
QEV_DATA_CONTROL(TDBCheckBox, TCheckBox)
QEV_DATA_CONTROL(TDBComboBox, TComboBox)
QEV_DATA_CONTROL(TDBListBox, TListBox)
QEV_DATA_CONTROL(TDBRadioGroup, TRadioGroup)
QEV_DATA_CONTROL(TDBLookupComboBox, TComboBox)
QEV_DATA_CONTROL(TDBLookupListBox, TListBox)
QEV_DATA_CONTROL(TDBImage, TImage)
QEV_DATA_CONTROL(TDBNavigator, TPanel)
QEV_DATA_CONTROL(TDBCtrlGrid, TPanel)
QEV_DATA_CONTROL(TDBDateEdit, TDateEdit)
QEV_DATA_CONTROL(TDBGroupBox, TGroupBox)
#undef QEV_DATA_CONTROL

class TDBGrid : public TDrawGrid {
    QEV_DECLARE_CLASS(TDBGrid)
public:
    explicit TDBGrid(TComponent* AOwner = nullptr);
};

// Puts the data-aware controls in the class list.
void RegisterDataControls();
