/*
 * Registers the list view, its columns and the tree view with the class system, and gives new
 * views their starting size. Each property entry ties a name and type to a getter and setter.
 * Where an entry ends in an int64_t, that number equals the initial value of the field in the
 * header, so the two should change together.
 */
#include "vcl/ItemViews.h"

PTypeInfo TypeInfoTViewStyle()
{
    // Names stand in the order of the enumerators: vsReport has ordinal 3 and is the fourth name.
    // The static keeps the returned pointer valid after the call.
    static const TTypeInfo info = EnumerationTypeInfo(u"TViewStyle", {u"vsIcon", u"vsSmallIcon", u"vsList", u"vsReport"});
    return &info;
}

// Width ends in 50, the value FWidth starts with; Caption has no such number.
QEV_DEFINE_CLASS(TListColumn, TCollectionItem,
                 {Property(u"AutoSize", TypeInfoBoolean(), &TListColumn::AutoSize, &TListColumn::SetAutoSize, int64_t(0)),
                  Property(u"Caption", TypeInfoString(), &TListColumn::Caption, &TListColumn::SetCaption),
                  Property(u"Width", TypeInfoInteger(), &TListColumn::Width, &TListColumn::SetWidth, int64_t(50))})

QEV_DEFINE_CLASS(TListColumns, TCollection)

// ---- TListView ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TListView, TWinControl,
                 {Property(u"ColumnClick", TypeInfoBoolean(), &TListView::ColumnClick, &TListView::SetColumnClick, int64_t(1)),
                  Property(u"Columns", TListColumns::StaticClass()->ClassTypeInfo(), &TListView::Columns, &TListView::SetColumns),
                  Property(u"HideSelection", TypeInfoBoolean(), &TListView::HideSelection, &TListView::SetHideSelection,
                           int64_t(1)),
                  Property(u"ReadOnly", TypeInfoBoolean(), &TListView::ReadOnly, &TListView::SetReadOnly, int64_t(0)),
                  Property(u"RowSelect", TypeInfoBoolean(), &TListView::RowSelect, &TListView::SetRowSelect, int64_t(0)),
                  Property(u"ViewStyle", TypeInfoTViewStyle(), &TListView::ViewStyle, &TListView::SetViewStyle,
                           int64_t(TViewStyle::vsIcon))})

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner), FColumns(std::make_unique<TListColumns>(this))
{
    // The column collection already exists here, made in the initializer list with this view as
    // its owner, so Columns() is not null from the start.
    SetBounds(0, 0, 250, 150);
    SetTabStop(true);
}

// ---- TTreeView ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TTreeView, TWinControl,
                 {Property(u"Indent", TypeInfoInteger(), &TTreeView::Indent, &TTreeView::SetIndent, int64_t(19)),
                  Property(u"ReadOnly", TypeInfoBoolean(), &TTreeView::ReadOnly, &TTreeView::SetReadOnly, int64_t(0)),
                  Property(u"ShowButtons", TypeInfoBoolean(), &TTreeView::ShowButtons, &TTreeView::SetShowButtons, int64_t(1)),
                  Property(u"ShowLines", TypeInfoBoolean(), &TTreeView::ShowLines, &TTreeView::SetShowLines, int64_t(1)),
                  Property(u"ShowRoot", TypeInfoBoolean(), &TTreeView::ShowRoot, &TTreeView::SetShowRoot, int64_t(1)),
                  Property(u"OnChange", TypeInfoNotifyEvent(), &TTreeView::OnChange)})

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner)
{
    // Width 121 and height 97 at position 0, 0, until the bounds are set again.
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
}
