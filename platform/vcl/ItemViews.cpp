#include "vcl/ItemViews.h"

QEV_ENUM_TYPEINFO(TViewStyle)

QEV_DEFINE_CLASS(TListColumn, TCollectionItem,
                 {Property(u"AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize),
                  Property(u"Caption", &TListColumn::Caption, &TListColumn::SetCaption),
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
                  Property(u"ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle)})

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner), FColumns(std::make_unique<TListColumns>(this))
{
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
                  Property(u"OnChange", &TTreeView::OnChange)})

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
}
