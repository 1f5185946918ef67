// The open-picture dialog of the platform as a real file dialog.
#pragma once

#include "rtl/System.h"

#include <QStringList>

// The platform's filter ("Text|*.a;*.b|Text 2|*.c|") in Qt's form, one entry per pair:
// "Text (*.a *.b)". Qt takes the patterns from the last parentheses, separated by spaces,
// so a description's own "(*.a;*.b)" is replaced by the pattern list. A description
// without a pattern ends the list, as it does on the platform.
QStringList ToQtNameFilters(StringView filter);

class TOpenDialog;

// Shows the dialog as Qt's file dialog over the active window: its title, folder, file
// name and filter; true with the chosen file in the dialog's FileName when the user opened
// one. The handler the designer installs for every open dialog.
bool RunQtFileDialog(TOpenDialog& dialog);
