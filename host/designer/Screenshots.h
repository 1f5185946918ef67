// Pictures of the designer for a person without a display: the main window, the
// inspector with a colour drop-down open and each page of the colour dialog.
#pragma once

#include "OutputFile.h"

#include <QStringList>

class TMainWindow;

// Shows Window with its form and writes a PNG of it to File; where the form has a web
// colour property (a planner header's colour first), its component is selected and its
// row current in the inspector. EFCreateError when the picture can't be written or Output
// refuses the file (the form, another form, a file that is not a PNG picture).
void WriteMainWindowScreenshot(TMainWindow& window, const QString& file, const TOutputRule& output = PngOutput({}, false));
// The same as main-window.png in Dir (made when missing), then, where there is a web
// colour property, the inspector with its drop-down open and each page of its colour
// dialog; returns the paths.
QStringList WriteScreenshots(TMainWindow& window, const QString& dir, const TOutputRule& output = PngOutput({}, false));
