#include "designer/ErrorReport.h"

#include "designer/QtBridge.h"
#include "formfile/FormFile.h"
#include "rtl/SysUtils.h"

#include <QMessageBox>

#include <cstdio>

void ShowErrorMessage(QWidget* parent, const String& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("qevplan designer"), ToQString(message), QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("ErrorMessage"));
    box.exec();
}

void PrintErrorLine(StringView message)
{
    std::fprintf(stderr, "qevplan-designer: %s\n", StringToUtf8(ReadableText(message)).c_str());
}

void ReportException(QWidget* parent, const std::exception& error)
{
    ShowErrorMessage(parent, ExceptionMessage(error));
}
