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
    int FWidth = 50;
    bool FAutoSize = false;
};

class TListColumns : public TCollection {
    QEV_DECLARE_CLASS(TListColumns)
public:
    explicit TListColumns(TPersistent* Owner = nullptr) : TCollection(TListColumn::StaticClass(), Owner) {}
    TListColumn* Items(int Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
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

private:
    std::unique_ptr<TListColumns> FColumns;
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

private:
    int FIndent = 19;
    bool FReadOnly = false, FShowRoot = true, FShowLines = true, FShowButtons = true;
};
