// Pictures of the designer for a person without a display: the main window, the
// inspector with a colour drop-down open and each page of the colour dialog.
#pragma once

#include <QStringList>

class TMainWindow;

// Shows Window with its form, the row of the planner header's colour current in the
// inspector, and writes a PNG of it to File. EFCreateError when it can't be written;
// EPropertyError when the selection has no such property.
void WriteMainWindowScreenshot(TMainWindow& window, const QString& file);
// The same as main-window.png in Dir (made when missing), then the inspector with the
// colour's drop-down open and each page of its colour dialog; returns the paths.
QStringList WriteScreenshots(TMainWindow& window, const QString& dir);
