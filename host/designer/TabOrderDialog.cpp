#include "designer/TabOrderDialog.h"

#include "designer/QtBridge.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TTabOrderDialog::TTabOrderDialog(const TWinControl& container, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TabOrderDialog"));
    setWindowTitle(QStringLiteral("Edit Tab Order"));
    FList = new QListWidget;
    FList->setObjectName(QStringLiteral("TabOrderList"));
    for (TWinControl* control : container.TabList()) {
        auto* item = new QListWidgetItem(ToQString(control->Name() + u": " + control->ClassName()), FList);
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(control)));
    }
    FUp = new QPushButton(QStringLiteral("Move &Up"));
    FUp->setObjectName(QStringLiteral("MoveUpButton"));
    FDown = new QPushButton(QStringLiteral("Move &Down"));
    FDown->setObjectName(QStringLiteral("MoveDownButton"));
    connect(FUp, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(FDown, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    connect(FList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* moves = new QVBoxLayout;
    moves->addWidget(FUp);
    moves->addWidget(FDown);
    moves->addStretch(1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(FList, 1);
    lists->addLayout(moves);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQString(u"Controls of " + container.Name() + u" in tab order:")));
    layout->addLayout(lists, 1);
    layout->addWidget(buttons);
    if (FList->count() > 0) FList->setCurrentRow(0);
    UpdateButtons();
}

std::vector<TWinControl*> TTabOrderDialog::Order() const
{
    std::vector<TWinControl*> order;
    for (int i = 0; i < FList->count(); ++i)
        order.push_back(reinterpret_cast<TWinControl*>(FList->item(i)->data(Qt::UserRole).value<quintptr>()));
    return order;
}

void TTabOrderDialog::MoveCurrent(int by)
{
    int row = FList->currentRow(), to = row + by;
    if (row < 0 || to < 0 || to >= FList->count()) return;
    QListWidgetItem* item = FList->takeItem(row);
    FList->insertItem(to, item);
    FList->setCurrentRow(to);
}

void TTabOrderDialog::UpdateButtons()
{
    int row = FList->currentRow();
    FUp->setEnabled(row > 0);
    FDown->setEnabled(row >= 0 && row + 1 < FList->count());
}
