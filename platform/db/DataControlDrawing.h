// How the data-aware controls that look unlike the control they are built on are drawn at
// design time, before they have data: a grid with its columns' titles, a navigator with
// its buttons.
#pragma once

#include "vcl/Controls.h"

void DrawDBGrid(const TControl& Grid, TCanvas& Canvas);
void DrawDBNavigator(const TControl& Navigator, TCanvas& Canvas);
