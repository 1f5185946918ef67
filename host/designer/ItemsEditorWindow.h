// The window of the host's collection editor: the items of a collection (a planner's
// Items), with Add and Delete; the selected item is what the inspector shows.
#pragma once

#include "designide/DesignEditors.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

class TItemsEditorWindow : public QDialog {
    Q_OBJECT
public:
    TItemsEditorWindow(const TCollectionEditor& editor, QWidget* parent);

    TCollection* Collection() const { return FEditor.Collection(); }
    // Lists the items again (after the form changed).
    void Refresh();
    QListWidget* ItemList() const { return FList; }
    QPushButton* AddButton() const { return FAdd; }
    QPushButton* DeleteButton() const { return FDelete; }
    // Add and Delete run through this as one step named "Add Item" or "Delete Item 2";
    // by default the change just runs.
    std::function<void(const String& stepName, const std::function<void()>& change)> RunStep =
        [](const String&, const std::function<void()>& change) { change(); };

signals:
    // The inspector is to show Item; nullptr: the collection's owner.
    void ItemSelected(TPersistent* item);

private:
    void SelectRow(int row);
    void AddItem();
    void DeleteItem();
    TCollectionEditor FEditor;
    QListWidget* FList;
    QPushButton* FAdd;
    QPushButton* FDelete;
    bool FRefreshing = false;
};
