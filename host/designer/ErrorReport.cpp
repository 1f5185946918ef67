#include "designer/ErrorReport.h"

#include "designer/QtBridge.h"
#include "rtl/SysUtils.h"

#include <QMessageBox>

void ShowErrorMessage(QWidget* parent, const String& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("qevplan designer"), ToQString(message), QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("ErrorMessage"));
    box.exec();
}

void ReportException(QWidget* parent, const std::exception& error)
{
    ShowErrorMessage(parent, ExceptionMessage(error));
}
