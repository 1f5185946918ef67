#include "designer/ComponentTree.h"

#include "designer/DesignSurface.h"
#include "designer/QtBridge.h"
#include "vcl/Controls.h"

#include <QDropEvent>
#include <QMimeData>

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

void CollectOwned(const TComponent* owner, std::vector<TComponent*>& out)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        out.push_back(owner->Components(i));
        CollectOwned(owner->Components(i), out);
    }
}

}  // namespace

TComponentTree::TComponentTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ComponentTree"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (FFilling) return;
        TDesignerSelections selection;
        for (QTreeWidgetItem* item : selectedItems()) selection.push_back(ComponentOf(item));
        emit SelectionChosen(selection);
    });
}

TComponent* TComponentTree::ComponentOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TComponent*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TComponentTree::Fill(TComponent* root, const TDesignerSelections& selection)
{
    FFilling = true;
    clear();
    FRoot = root;
    if (root) {
        // What each component holds: a container's controls in their order, then the rest.
        std::vector<TComponent*> all;
        CollectOwned(root, all);
        std::unordered_map<const TComponent*, std::vector<TComponent*>> held;
        for (TComponent* c : all)
            if (!Is<TControl>(c) || !static_cast<TControl*>(c)->Parent()) {
                TComponent* holder = c->GetParentComponent();
                held[holder ? holder : root].push_back(c);
            }
        std::function<void(QTreeWidgetItem*, TComponent*)> add = [&](QTreeWidgetItem* parentItem, TComponent* component) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, ToQString(component->Name() + u": " + component->ClassName()));
            item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(component)));
            // Only the form and containers take a drop; everything but the form can be dragged.
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (component != root) flags |= Qt::ItemIsDragEnabled;
            if (AsContainer(component, root) == component) flags |= Qt::ItemIsDropEnabled;
            item->setFlags(flags);
            if (parentItem) parentItem->addChild(item);
            else addTopLevelItem(item);
            if (auto* container = Is<TWinControl>(component))
                for (int i = 0; i < container->ControlCount(); ++i) add(item, container->Controls(i));
            if (auto it = held.find(component); it != held.end())
                for (TComponent* c : it->second)
                    if (c != root) add(item, c);
        };
        add(nullptr, root);
        expandAll();
    }
    FFilling = false;
    MarkSelection(selection);
}

void TComponentTree::MarkSelection(const TDesignerSelections& selection)
{
    FFilling = true;
    for (QTreeWidgetItem* item : Rows())
        item->setSelected(std::find(selection.begin(), selection.end(), ComponentOf(item)) != selection.end());
    FFilling = false;
}

QTreeWidgetItem* TComponentTree::ItemOf(const TComponent* component) const
{
    for (QTreeWidgetItem* item : Rows())
        if (ComponentOf(item) == component) return item;
    return nullptr;
}

std::vector<QTreeWidgetItem*> TComponentTree::Rows() const
{
    std::vector<QTreeWidgetItem*> rows;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        rows.push_back(item);
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i) walk(topLevelItem(i));
    return rows;
}

TComponent* TComponentTree::TargetAt(QPoint point) const
{
    TComponent* target = ComponentOf(itemAt(point));
    return target && AsContainer(target, FRoot) == target ? target : nullptr;
}

bool TComponentTree::OwnRows(const QMimeData* data) const
{
    // The tree's own rows come as the rows of its model; nothing else is taken.
    return data && data->hasFormat(model()->mimeTypes().value(0));
}

void TComponentTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (OwnRows(event->mimeData()) && TargetAt(event->position().toPoint())) event->acceptProposedAction();
    else event->ignore();
}

void TComponentTree::dropEvent(QDropEvent* event)
{
    TComponent* target = OwnRows(event->mimeData()) ? TargetAt(event->position().toPoint()) : nullptr;
    // The tree shows the move once it is made: Qt moves no row itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!target) return;
    std::vector<TComponent*> dragged;
    for (QTreeWidgetItem* item : selectedItems())
        if (ComponentOf(item) != FRoot) dragged.push_back(ComponentOf(item));
    if (!dragged.empty()) emit DroppedInto(dragged, target);
}
