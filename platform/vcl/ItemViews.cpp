#include "vcl/ItemViews.h"

QEV_ENUM_TYPEINFO(TViewStyle)
QEV_ENUM_TYPEINFO(TSortType)
QEV_ENUM_TYPEINFO(TSortDirection)
QEV_ENUM_TYPEINFO(TIconArrangement)
QEV_ENUM_TYPEINFO(TMultiSelectStyle)
QEV_ENUM_TYPEINFO(TTreeViewOption)
QEV_ENUM_TYPEINFO(TTreeViewExpandSignType)
QEV_EVENT_TYPEINFO(TLVCompareEvent)
QEV_EVENT_TYPEINFO(TLVCustomDrawEvent)
QEV_EVENT_TYPEINFO(TLVCustomDrawItemEvent)
QEV_EVENT_TYPEINFO(TLVDataEvent)
QEV_EVENT_TYPEINFO(TLVDeletedEvent)
QEV_EVENT_TYPEINFO(TLVEditedEvent)
QEV_EVENT_TYPEINFO(TLVEditingEvent)
QEV_EVENT_TYPEINFO(TLVSelectItemEvent)
QEV_EVENT_TYPEINFO(TLVChangeEvent)
QEV_EVENT_TYPEINFO(TLVChangingEvent)
QEV_EVENT_TYPEINFO(TLVColumnClickEvent)
QEV_EVENT_TYPEINFO(TTVChangedEvent)
QEV_EVENT_TYPEINFO(TTVChangingEvent)
QEV_EVENT_TYPEINFO(TTVExpandedEvent)
QEV_EVENT_TYPEINFO(TTVExpandingEvent)
QEV_EVENT_TYPEINFO(TTVCollapsingEvent)
QEV_EVENT_TYPEINFO(TTVCompareEvent)
QEV_EVENT_TYPEINFO(TTVCustomDrawEvent)
QEV_EVENT_TYPEINFO(TTVCustomDrawItemEvent)
QEV_EVENT_TYPEINFO(TTVAdvancedCustomDrawItemEvent)
QEV_EVENT_TYPEINFO(TTVEditedEvent)
QEV_EVENT_TYPEINFO(TTVEditingEvent)

PTypeInfo TypeInfoTMultiSelectStyles()
{
    static const TTypeInfo info = SetTypeInfo(u"TMultiSelectStyle", TypeInfo<TMultiSelectStyle>());
    return &info;
}

PTypeInfo TypeInfoTTreeViewOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TTreeViewOptions", TypeInfo<TTreeViewOption>());
    return &info;
}

namespace {

PTypeInfo ItemsDataType()
{
    static const TTypeInfo info{TTypeKind::tkBinary, u"TItemsData"};
    return &info;
}

// Copies what Source publishes into Dest, of the same class.
void CopyPublished(TPersistent* dest, TPersistent* source)
{
    if (!source || source->ClassType() != dest->ClassType()) return dest->TPersistent::Assign(source);
    for (const TPropInfo* prop : GetPropInfos(dest->ClassType()))
        if (prop->Set) prop->Set(dest, prop->Get(source));
}

}  // namespace

QEV_DEFINE_CLASS(TItemsData, TPersistent,
                 {Property(u"Data", ItemsDataType(), &TItemsData::FData),
                  Property(u"ItemData", ItemsDataType(), &TItemsData::FItemData),
                  Property(u"LazData", ItemsDataType(), &TItemsData::FLazData),
                  Property(u"NodeData", ItemsDataType(), &TItemsData::FNodeData),
                  Property(u"NodesData", ItemsDataType(), &TItemsData::FNodesData)})

void TItemsData::Assign(TPersistent* Source)
{
    CopyPublished(this, Source);
}

QEV_DEFINE_CLASS(TIconOptions, TPersistent,
                 {Property(u"Arrangement", &TIconOptions::FArrangement),
                  Property(u"AutoArrange", &TIconOptions::FAutoArrange),
                  Property(u"WrapText", &TIconOptions::FWrapText)})

void TIconOptions::Assign(TPersistent* Source)
{
    CopyPublished(this, Source);
}

QEV_DEFINE_CLASS(TListColumn, TCollectionItem,
                 {Property(u"Alignment", &TListColumn::FAlignment),
                  Property(u"AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize),
                  Property(u"Caption", &TListColumn::Caption, &TListColumn::SetCaption),
                  Property(u"ImageIndex", TypeInfoInteger(), &TListColumn::FImageIndex),
                  Property(u"MaxWidth", TypeInfoInteger(), &TListColumn::FMaxWidth),
                  Property(u"MinWidth", TypeInfoInteger(), &TListColumn::FMinWidth),
                  Property(u"Tag", TypeInfoInteger(), &TListColumn::FTag),
                  Property(u"Visible", &TListColumn::FVisible),
                  Property(u"Width", TypeInfoInteger(), &TListColumn::Width, &TListColumn::SetWidth)})

QEV_DEFINE_CLASS(TListColumns, TCollection)

// ---- TListView ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TListView, TWinControl,
                 {Property(u"ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick),
                  Property(u"Columns", TListColumns::StaticClass()->ClassTypeInfo(), &TListView::Columns,
                           &TListView::SetColumns),
                  Property(u"HideSelection", &TListView::HideSelection, &TListView::SetHideSelection),
                  Property(u"ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly),
                  Property(u"RowSelect", &TListView::RowSelect, &TListView::SetRowSelect),
                  Property(u"ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle),
                  MadeWhenSet(u"IconOptions", &TListView::IconOptions, &TListView::MakeIconOptions),
                  MadeWhenSet(u"Items", &TListView::Items, &TListView::MakeItems),
                  RareProperty(u"AllocBy", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"AutoSort", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"AutoSortIndicator", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"AutoWidthLastColumn", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"BorderStyle", TypeInfo<TBorderStyle>(), int64_t(TBorderStyle::bsSingle)),
                  RareProperty(u"BorderWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"Checkboxes", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"FlatScrollBars", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"FullDrag", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"GridLines", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"GroupView", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"HotTrack", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"HoverTime", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"LargeImages", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"LargeImagesWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"MultiSelect", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OwnerData", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OwnerDraw", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ScrollBars", TypeInfo<TScrollStyle>(), int64_t(TScrollStyle::ssBoth)),
                  RareProperty(u"ShowColumnHeaders", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"ShowWorkAreas", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"SmallImages", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"SmallImagesWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"SortColumn", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"SortDirection", TypeInfo<TSortDirection>(), int64_t(TSortDirection::sdAscending)),
                  RareProperty(u"SortType", TypeInfo<TSortType>(), int64_t(TSortType::stNone)),
                  RareProperty(u"StateImages", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"ToolTips", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"OnAdvancedCustomDraw", TypeInfo<TLVCustomDrawEvent>(), TMethodValue()),
                  RareProperty(u"OnAdvancedCustomDrawItem", TypeInfo<TLVCustomDrawItemEvent>(), TMethodValue()),
                  RareProperty(u"OnChange", TypeInfo<TLVChangeEvent>(), TMethodValue()),
                  RareProperty(u"OnChanging", TypeInfo<TLVChangingEvent>(), TMethodValue()),
                  RareProperty(u"OnColumnClick", TypeInfo<TLVColumnClickEvent>(), TMethodValue()),
                  RareProperty(u"OnCompare", TypeInfo<TLVCompareEvent>(), TMethodValue()),
                  RareProperty(u"OnCustomDraw", TypeInfo<TLVCustomDrawEvent>(), TMethodValue()),
                  RareProperty(u"OnCustomDrawItem", TypeInfo<TLVCustomDrawItemEvent>(), TMethodValue()),
                  RareProperty(u"OnCustomDrawSubItem", TypeInfo<TLVCustomDrawItemEvent>(), TMethodValue()),
                  RareProperty(u"OnData", TypeInfo<TLVDataEvent>(), TMethodValue()),
                  RareProperty(u"OnDeletion", TypeInfo<TLVDeletedEvent>(), TMethodValue()),
                  RareProperty(u"OnEdited", TypeInfo<TLVEditedEvent>(), TMethodValue()),
                  RareProperty(u"OnEditing", TypeInfo<TLVEditingEvent>(), TMethodValue()),
                  RareProperty(u"OnInsert", TypeInfo<TLVDeletedEvent>(), TMethodValue()),
                  RareProperty(u"OnItemChecked", TypeInfo<TLVDeletedEvent>(), TMethodValue()),
                  RareProperty(u"OnSelectItem", TypeInfo<TLVSelectItemEvent>(), TMethodValue())})

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner), FColumns(std::make_unique<TListColumns>(this))
{
    // The column collection already exists here, made in the initializer list with this view as
    // its owner, so Columns() is not null from the start.
    SetBounds(0, 0, 250, 150);
    SetTabStop(true);
}

// ---- TTreeView ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TTreeView, TWinControl,
                 {Property(u"Indent", TypeInfoInteger(), &TTreeView::Indent, &TTreeView::SetIndent),
                  Property(u"ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly),
                  Property(u"ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons),
                  Property(u"ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines),
                  Property(u"ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot),
                  Property(u"OnChange", &TTreeView::OnChange),
                  MadeWhenSet(u"Items", &TTreeView::Items, &TTreeView::MakeItems),
                  RareProperty(u"AutoExpand", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"BackgroundColor", TypeInfoTColor(), int64_t(clWindow)),
                  RareProperty(u"BorderStyle", TypeInfo<TBorderStyle>(), int64_t(TBorderStyle::bsSingle)),
                  RareProperty(u"ChangeDelay", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"DefaultItemHeight", TypeInfoInteger(), int64_t(18)),
                  RareProperty(u"HideSelection", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"HotTrack", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Images", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"ImagesWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"MultiSelect", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"MultiSelectStyle", TypeInfoTMultiSelectStyles(), int64_t(1)),
                  RareProperty(u"Options", TypeInfoTTreeViewOptions(), int64_t(0)),
                  RareProperty(u"RightClickSelect", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"RowSelect", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ScrollBars", TypeInfo<TScrollStyle>(), int64_t(TScrollStyle::ssBoth)),
                  RareProperty(u"SelectionColor", TypeInfoTColor(), int64_t(clHighlight)),
                  RareProperty(u"ExpandSignType", TypeInfo<TTreeViewExpandSignType>(),
                               int64_t(TTreeViewExpandSignType::tvestTheme)),
                  RareProperty(u"SortType", TypeInfo<TSortType>(), int64_t(TSortType::stNone)),
                  RareProperty(u"StateImages", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"ToolTips", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"OnAddition", TypeInfo<TTVExpandedEvent>(), TMethodValue()),
                  RareProperty(u"OnAdvancedCustomDraw", TypeInfo<TTVCustomDrawEvent>(), TMethodValue()),
                  RareProperty(u"OnAdvancedCustomDrawItem", TypeInfo<TTVAdvancedCustomDrawItemEvent>(), TMethodValue()),
                  RareProperty(u"OnChanging", TypeInfo<TTVChangingEvent>(), TMethodValue()),
                  RareProperty(u"OnCollapsed", TypeInfo<TTVExpandedEvent>(), TMethodValue()),
                  RareProperty(u"OnCollapsing", TypeInfo<TTVCollapsingEvent>(), TMethodValue()),
                  RareProperty(u"OnCompare", TypeInfo<TTVCompareEvent>(), TMethodValue()),
                  RareProperty(u"OnCustomDraw", TypeInfo<TTVCustomDrawEvent>(), TMethodValue()),
                  RareProperty(u"OnCustomDrawItem", TypeInfo<TTVCustomDrawItemEvent>(), TMethodValue()),
                  RareProperty(u"OnDeletion", TypeInfo<TTVExpandedEvent>(), TMethodValue()),
                  RareProperty(u"OnEdited", TypeInfo<TTVEditedEvent>(), TMethodValue()),
                  RareProperty(u"OnEditing", TypeInfo<TTVEditingEvent>(), TMethodValue()),
                  RareProperty(u"OnExpanded", TypeInfo<TTVExpandedEvent>(), TMethodValue()),
                  RareProperty(u"OnExpanding", TypeInfo<TTVExpandingEvent>(), TMethodValue()),
                  RareProperty(u"OnGetImageIndex", TypeInfo<TTVExpandedEvent>(), TMethodValue()),
                  RareProperty(u"OnGetSelectedIndex", TypeInfo<TTVExpandedEvent>(), TMethodValue()),
                  RareProperty(u"OnSelectionChanged", TypeInfo<TNotifyEvent>(), TMethodValue())})

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner)
{
    // Width 121 and height 97 at position 0, 0, until the bounds are set again.
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
}

TItemsData* TListView::MakeItems()
{
    if (!FItems) FItems = std::make_unique<TItemsData>();
    return FItems.get();
}

TIconOptions* TListView::MakeIconOptions()
{
    if (!FIconOptions) FIconOptions = std::make_unique<TIconOptions>();
    return FIconOptions.get();
}

TItemsData* TTreeView::MakeItems()
{
    if (!FItems) FItems = std::make_unique<TItemsData>();
    return FItems.get();
}
