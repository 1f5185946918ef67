// The menu designer: a main or popup menu's items as a tree (each its caption, a separator
// "-"), with buttons that add an item after the current one, one inside it, delete it and
// move it up or down among its neighbours; the current item is what the inspector shows.
// The window makes no change itself: each button asks the main window, which makes it a step.
#pragma once

#include "vcl/Menus.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TMenuEditorWindow : public QDialog {
    Q_OBJECT
public:
    TMenuEditorWindow(TMenu& menu, QWidget* parent);

    TMenu* Menu() const { return FMenu; }
    // Shows the items again (after the form changed), the current one current again.
    void Refresh();
    // Lets go of the items (they may go); Refresh shows them again.
    void Forget();
    QTreeWidget* ItemTree() const { return FTree; }
    QPushButton* AddButton() const { return FAdd; }
    QPushButton* AddInsideButton() const { return FAddInside; }
    QPushButton* DeleteButton() const { return FDelete; }
    QPushButton* UpButton() const { return FUp; }
    QPushButton* DownButton() const { return FDown; }
    // The item of a row; nullptr for none.
    static TMenuItem* ItemOf(const QTreeWidgetItem* row);
    TMenuItem* CurrentItem() const;

    // What the buttons ask for: a new item inside Holder (the menu, or an item) at Index, the
    // item made returned; an item taken away; an item moved By places among its neighbours.
    std::function<TMenuItem*(TComponent* holder, int index)> AddItem;
    std::function<void(TMenuItem* item)> DeleteItem;
    std::function<void(TMenuItem* item, int by)> MoveItem;

signals:
    // The inspector is to show Item; nullptr: the menu.
    void ItemSelected(TComponent* item);

private:
    void Add(bool inside);
    void UpdateButtons();
    TMenu* FMenu;
    TMenuItem* FCurrent = nullptr;  // kept by identity across a Refresh
    QTreeWidget* FTree;
    QPushButton* FAdd;
    QPushButton* FAddInside;
    QPushButton* FDelete;
    QPushButton* FUp;
    QPushButton* FDown;
    bool FFilling = false;
};
