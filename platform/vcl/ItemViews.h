// Views of items: list views (with columns in the report style) and tree views.
#pragma once

#include "vcl/Controls.h"

#include <memory>

QEV_ENUM(TViewStyle, int, vsIcon, vsSmallIcon, vsList, vsReport)

// One column of a list view in the report style.
class TListColumn : public TCollectionItem {
    QEV_DECLARE_CLASS(TListColumn)
public:
    TListColumn() = default;
    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }

private:
    String FCaption;
    int FWidth = 50, FMinWidth = 0, FMaxWidth = 0, FImageIndex = -1, FTag = 0;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FAutoSize = false, FVisible = true;
};

// The columns of one list view. The constructor gives the base TListColumn as its item class,
// which is what the cast in Items relies on.
class TListColumns : public TCollection {
    QEV_DECLARE_CLASS(TListColumns)
public:
    explicit TListColumns(TPersistent* Owner = nullptr) : TCollection(TListColumn::StaticClass(), Owner) {}
    // The cast is unchecked: it holds as long as the collection contains nothing but TListColumn
    // items.
    TListColumn* Items(int Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
};

QEV_ENUM(TSortType, int, stNone, stData, stText, stBoth)
QEV_ENUM(TSortDirection, int, sdAscending, sdDescending)
QEV_ENUM(TIconArrangement, int, iaTop, iaLeft)
QEV_ENUM(TMultiSelectStyle, int, msControlSelect, msShiftSelect, msVisibleOnly, msSiblingOnly)
PTypeInfo TypeInfoTMultiSelectStyles();
QEV_ENUM(TTreeViewOption, int, tvoAllowMultiselect, tvoAutoExpand, tvoAutoInsertMark, tvoAutoItemHeight,
         tvoHideSelection, tvoHotTrack, tvoKeepCollapsedNodes, tvoReadOnly, tvoRightClickSelect, tvoRowSelect,
         tvoShowButtons, tvoShowLines, tvoShowRoot, tvoShowSeparators, tvoToolTips, tvoNoDoubleClickExpand,
         tvoThemedDraw, tvoEmptySpaceUnselect)
PTypeInfo TypeInfoTTreeViewOptions();
QEV_ENUM(TTreeViewExpandSignType, int, tvestTheme, tvestPlusMinus, tvestArrow, tvestArrowFill, tvestAngleBracket)
QEV_EVENT_NAME(TLVCompareEvent)
QEV_EVENT_NAME(TLVCustomDrawEvent)
QEV_EVENT_NAME(TLVCustomDrawItemEvent)
QEV_EVENT_NAME(TLVDataEvent)
QEV_EVENT_NAME(TLVDeletedEvent)
QEV_EVENT_NAME(TLVEditedEvent)
QEV_EVENT_NAME(TLVEditingEvent)
QEV_EVENT_NAME(TLVSelectItemEvent)
QEV_EVENT_NAME(TLVChangeEvent)
QEV_EVENT_NAME(TLVChangingEvent)
QEV_EVENT_NAME(TLVColumnClickEvent)
QEV_EVENT_NAME(TTVChangedEvent)
QEV_EVENT_NAME(TTVChangingEvent)
QEV_EVENT_NAME(TTVExpandedEvent)
QEV_EVENT_NAME(TTVExpandingEvent)
QEV_EVENT_NAME(TTVCollapsingEvent)
QEV_EVENT_NAME(TTVCompareEvent)
QEV_EVENT_NAME(TTVCustomDrawEvent)
QEV_EVENT_NAME(TTVCustomDrawItemEvent)
QEV_EVENT_NAME(TTVAdvancedCustomDrawItemEvent)
QEV_EVENT_NAME(TTVEditedEvent)
QEV_EVENT_NAME(TTVEditingEvent)

// The items of a list view or the nodes of a tree view as a form file stores them (in the
// platform's binary layout under Items.ItemData, Items.Data …), kept as read.
class TItemsData : public TPersistent {
    QEV_DECLARE_CLASS(TItemsData)
public:
    TItemsData() = default;
    void Assign(TPersistent* Source) override;
    // A tree view's nodes in the VCL's layout (Items.Data).
    const TBytes& Data() const { return FData; }

private:
    TBytes FItemData, FLazData, FData, FNodeData, FNodesData;
};

// How a list view lays out its icons (IconOptions.Arrangement …).
class TIconOptions : public TPersistent {
    QEV_DECLARE_CLASS(TIconOptions)
public:
    TIconOptions() = default;
    void Assign(TPersistent* Source) override;

private:
    TIconArrangement FArrangement = TIconArrangement::iaTop;
    bool FAutoArrange = false, FWrapText = true;
};

class TListView : public TWinControl {
    QEV_DECLARE_CLASS(TListView)
public:
    explicit TListView(TComponent* AOwner = nullptr);

    TListColumns* Columns() const { return FColumns.get(); }
    void SetColumns(TListColumns* Value) { FColumns->Assign(Value); }
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle Value) { FViewStyle = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool Value) { FRowSelect = Value; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value) { FHideSelection = Value; }
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool Value) { FColumnClick = Value; }
    // What the file gives of the items and the icon layout, made when first set.
    TItemsData* Items() const { return FItems.get(); }
    TItemsData* MakeItems();
    TIconOptions* IconOptions() const { return FIconOptions.get(); }
    TIconOptions* MakeIconOptions();

private:
    std::unique_ptr<TListColumns> FColumns;
    std::unique_ptr<TItemsData> FItems;
    std::unique_ptr<TIconOptions> FIconOptions;
    TViewStyle FViewStyle = TViewStyle::vsIcon;
    bool FReadOnly = false, FRowSelect = false, FHideSelection = true, FColumnClick = true;
};

class TTreeView : public TWinControl {
    QEV_DECLARE_CLASS(TTreeView)
public:
    explicit TTreeView(TComponent* AOwner = nullptr);

    int Indent() const { return FIndent; }
    void SetIndent(int Value) { FIndent = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool ShowRoot() const { return FShowRoot; }
    void SetShowRoot(bool Value) { FShowRoot = Value; }
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool Value) { FShowLines = Value; }
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool Value) { FShowButtons = Value; }

    TNotifyEvent OnChange;

    // What the file gives of the nodes, made when first set.
    TItemsData* Items() const { return FItems.get(); }
    TItemsData* MakeItems();

private:
    std::unique_ptr<TItemsData> FItems;
    // The initial values here match the numbers in the property table, where true is written as 1.
    int FIndent = 19;
    bool FReadOnly = false, FShowRoot = true, FShowLines = true, FShowButtons = true;
};
