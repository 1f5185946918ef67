// How the designer tells a person that something failed: a message box with the
// platform exception's message, as the IDE reports errors from editors and handlers.
#pragma once

#include "rtl/System.h"

#include <exception>

class QWidget;

void ShowErrorMessage(QWidget* parent, const String& message);
// "qevplan-designer: MESSAGE" on standard error, control characters given by their code.
void PrintErrorLine(StringView message);
void ReportException(QWidget* parent, const std::exception& error);
