// The planner as the design surface shows it, drawn on our canvas from its properties:
// the background picture, the header, the side bar with the hours, the bands, the
// position columns and the items in their colours.
#pragma once

#include "planner/Iwwebplanner.h"

#include <memory>

// The largest side of the raster a planner is drawn on; a form file may give any size.
constexpr int MaxPlannerSide = 4096;

// Where the parts of a planner of the given size lie, in its own pixels.
struct TPlannerLayout {
    TRect Header;    // empty when the header is hidden
    TRect SideBar;   // empty when the side bar is hidden
    TRect Grid;      // the rows of the positions
    int FirstMinute = 0, LastMinute = 0;  // the span of the day shown, in minutes
    int PositionWidth = 0;

    // The y of a time of the day (minutes after midnight), unclamped.
    int MinuteToY(int minute) const;
    // The rectangle of an item (position and time span), clipped to the grid; empty when
    // it lies outside the positions or the shown span.
    TRect ItemRect(const TPlannerItem* item, int positionCount) const;
};

TPlannerLayout LayoutPlanner(const TKAVCustomWebPlanner* planner, int width, int height);

// A raster of the planner's size (each side 1 … MaxPlannerSide) with the planner on it.
std::unique_ptr<TBitmap> PaintPlanner(const TKAVCustomWebPlanner* planner);
