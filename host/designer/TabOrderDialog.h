// The tab order of a container's controls, as form designers edit it: the controls that
// take the focus listed in their order ("Button1: TButton"), one moved up or down at a time;
// OK keeps the order shown.
#pragma once

#include "vcl/Controls.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

class TTabOrderDialog : public QDialog {
    Q_OBJECT
public:
    TTabOrderDialog(const TWinControl& container, QWidget* parent);

    // The controls in the order shown.
    std::vector<TWinControl*> Order() const;
    QListWidget* List() const { return FList; }
    QPushButton* UpButton() const { return FUp; }
    QPushButton* DownButton() const { return FDown; }

private:
    void MoveCurrent(int by);
    void UpdateButtons();
    QListWidget* FList;
    QPushButton* FUp;
    QPushButton* FDown;
};
