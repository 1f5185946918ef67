// Pictures of the designer for a person without a display: the main window, the
// inspector with a colour drop-down open and each page of the colour dialog.
#pragma once

#include <QStringList>

class TMainWindow;

// Shows Window with its form (the first planner selected), writes the PNGs into Dir
// (made when missing) and returns their paths. EFCreateError when one can't be written;
// EPropertyError when the form has no planner whose header colour could be shown.
QStringList WriteScreenshots(TMainWindow& window, const QString& dir);
