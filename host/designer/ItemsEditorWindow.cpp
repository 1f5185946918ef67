/*
 * A dialog that lists the items of a collection and lets the user add, delete and select them.
 * FEditor holds the items and the selection, and the list widget is a copy that Refresh rebuilds
 * after an add or delete. A row the user picks goes through SelectRow to FEditor, and ItemSelected
 * then announces the current item.
 */
#include "designer/ItemsEditorWindow.h"

#include "designer/ErrorReport.h"
#include "designer/QtBridge.h"
#include "rtl/SysUtils.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TItemsEditorWindow::TItemsEditorWindow(const TCollectionEditor& editor, QWidget* parent)
    : QDialog(parent), FEditor(editor)
{
    setObjectName(QStringLiteral("ItemsEditor"));
    setWindowTitle(ToQString(FEditor.Caption()));
    // Closing destroys the dialog, so it must be created with new and not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("ItemList"));
    FAdd = new QPushButton(QStringLiteral("&Add"), this);
    FAdd->setObjectName(QStringLiteral("AddButton"));
    FDelete = new QPushButton(QStringLiteral("&Delete"), this);
    FDelete->setObjectName(QStringLiteral("DeleteButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FAdd);
    buttons->addWidget(FDelete);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(FList, 1);
    resize(300, 320);

    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FRefreshing) SelectRow(row);
    });
    connect(FAdd, &QPushButton::clicked, this, [this] { AddItem(); });
    connect(FDelete, &QPushButton::clicked, this, [this] { DeleteItem(); });
    Refresh();
}

void TItemsEditorWindow::Refresh()
{
    // Clearing and refilling move the current row; unguarded, those signals would reach SelectRow
    // and overwrite the selection restored below.
    FRefreshing = true;
    FList->clear();
    for (int i = 0; i < FEditor.Count(); ++i) FList->addItem(ToQString(FEditor.ItemText(i)));
    FList->setCurrentRow(FEditor.Selected());
    FDelete->setEnabled(FEditor.Selected() >= 0);
    FRefreshing = false;
}

void TItemsEditorWindow::SelectRow(int row)
{
    FEditor.Select(row);
    FDelete->setEnabled(row >= 0);
    emit ItemSelected(FEditor.SelectedItem());
}

void TItemsEditorWindow::AddItem()
{
    try {
        RunStep(u"Add Item", [&] { FEditor.Add(); });
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
    // Also runs after a failed add, so the list shows what FEditor really holds. Refresh silences
    // SelectRow, hence the explicit signal after it.
    Refresh();
    emit ItemSelected(FEditor.SelectedItem());
}

void TItemsEditorWindow::DeleteItem()
{
    int row = FEditor.Selected();
    if (row < 0) return;
    // Nothing may show the item while it goes.
    emit ItemSelected(nullptr);
    try {
        RunStep(u"Delete Item " + IntToStr(row), [&] { FEditor.Delete(row); });
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
    Refresh();
    // If the deletion failed, this brings back the item that the nullptr above took from view.
    emit ItemSelected(FEditor.SelectedItem());
}
