// The form's components as a tree, as the structure views of form designers show them: the
// form at the top, each control under the control that holds it in the order they lie there
// (the one at the back first), every other component under what holds it or the form. Each
// row reads "Button1: TButton". A component dragged onto a container (the form, a panel, a
// group box, a scroll box, a page) is to move into it.
#pragma once

#include "designide/DesignEditors.h"

#include <QTreeWidget>

class QMimeData;

#include <vector>

class TComponentTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TComponentTree(QWidget* parent = nullptr);

    // Shows Root's components afresh (none for nullptr), Selection marked.
    void Fill(TComponent* root, const TDesignerSelections& selection);
    // Marks the rows of Selection, and only those.
    void MarkSelection(const TDesignerSelections& selection);
    // The component of a row, and the row of a component (nullptr when it has none).
    static TComponent* ComponentOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* ItemOf(const TComponent* component) const;
    // Every row, from the top down, as the tree shows them open.
    std::vector<QTreeWidgetItem*> Rows() const;

signals:
    // The user chose these rows (a click, a rubber band, the keys).
    void SelectionChosen(const TDesignerSelections& selection);
    // Components were dragged onto the row of Target.
    void DroppedInto(const std::vector<TComponent*>& components, TComponent* target);

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The container whose row is at the point of a drop, else nullptr.
    TComponent* TargetAt(QPoint point) const;
    bool OwnRows(const QMimeData* data) const;
    TComponent* FRoot = nullptr;
    bool FFilling = false;
};
