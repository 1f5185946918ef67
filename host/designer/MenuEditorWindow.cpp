#include "designer/MenuEditorWindow.h"

#include "designer/QtBridge.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

TMenuEditorWindow::TMenuEditorWindow(TMenu& menu, QWidget* parent) : QDialog(parent), FMenu(&menu)
{
    setObjectName(QStringLiteral("MenuEditorWindow"));
    setWindowTitle(ToQString(menu.Name() + u" - Menu Designer"));
    setModal(false);
    FTree = new QTreeWidget;
    FTree->setObjectName(QStringLiteral("MenuItems"));
    FTree->setHeaderHidden(true);
    auto button = [](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    FAdd = button("&Add Item", "AddItemButton");
    FAddInside = button("Add &Sub-item", "AddSubItemButton");
    FDelete = button("&Delete", "DeleteItemButton");
    FUp = button("Move &Up", "MoveItemUpButton");
    FDown = button("Move Do&wn", "MoveItemDownButton");
    connect(FAdd, &QPushButton::clicked, this, [this] { Add(false); });
    connect(FAddInside, &QPushButton::clicked, this, [this] { Add(true); });
    connect(FDelete, &QPushButton::clicked, this, [this] {
        if (TMenuItem* item = CurrentItem(); item && DeleteItem) {
            FCurrent = nullptr;
            DeleteItem(item);
        }
    });
    connect(FUp, &QPushButton::clicked, this, [this] {
        if (TMenuItem* item = CurrentItem(); item && MoveItem) MoveItem(item, -1);
    });
    connect(FDown, &QPushButton::clicked, this, [this] {
        if (TMenuItem* item = CurrentItem(); item && MoveItem) MoveItem(item, 1);
    });
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        if (FFilling) return;
        FCurrent = ItemOf(row);
        UpdateButtons();
        emit ItemSelected(FCurrent ? static_cast<TComponent*>(FCurrent) : FMenu);
    });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {FAdd, FAddInside, FDelete, FUp, FDown}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FTree, 1);
    layout->addLayout(buttons);
    resize(420, 320);
    Refresh();
}

TMenuItem* TMenuEditorWindow::ItemOf(const QTreeWidgetItem* row)
{
    return row ? reinterpret_cast<TMenuItem*>(row->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

TMenuItem* TMenuEditorWindow::CurrentItem() const
{
    return ItemOf(FTree->currentItem());
}

void TMenuEditorWindow::Forget()
{
    FFilling = true;
    FTree->clear();
    FFilling = false;
    UpdateButtons();
}

void TMenuEditorWindow::Refresh()
{
    FFilling = true;
    FTree->clear();
    QTreeWidgetItem* current = nullptr;
    std::function<void(QTreeWidgetItem*, const TMenuItem*)> add = [&](QTreeWidgetItem* parent, const TMenuItem* holder) {
        for (int i = 0; i < holder->Count(); ++i) {
            TMenuItem* item = holder->Items(i);
            auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
            row->setText(0, item->IsLine() ? QStringLiteral("———") : ToQString(item->Caption()));
            row->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
            if (item == FCurrent) current = row;
            add(row, item);
        }
    };
    add(nullptr, FMenu->Items());
    FTree->expandAll();
    if (current) FTree->setCurrentItem(current);
    else FCurrent = nullptr;
    FFilling = false;
    UpdateButtons();
}

void TMenuEditorWindow::Add(bool inside)
{
    if (!AddItem) return;
    // After the current item, among its neighbours; inside it, last; at the end of the menu
    // when there is none.
    TMenuItem* current = CurrentItem();
    TComponent* holder = FMenu;
    int index = FMenu->Items()->Count();
    if (current && inside) {
        holder = current;
        index = current->Count();
    } else if (current) {
        holder = current->GetParentComponent();
        index = current->Parent()->IndexOf(current) + 1;
    }
    if (TMenuItem* added = AddItem(holder, index)) {
        FCurrent = added;
        Refresh();
        emit ItemSelected(added);
    }
}

void TMenuEditorWindow::UpdateButtons()
{
    TMenuItem* item = CurrentItem();
    int at = item && item->Parent() ? item->Parent()->IndexOf(item) : -1;
    FAddInside->setEnabled(item != nullptr);
    FDelete->setEnabled(item != nullptr);
    FUp->setEnabled(at > 0);
    FDown->setEnabled(item && item->Parent() && at + 1 < item->Parent()->Count());
}
