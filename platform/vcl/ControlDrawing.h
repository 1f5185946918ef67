// The controls of the widget library drawn on our canvas as a form designer shows them:
// the classic look of 3D borders, check marks and text in the control's font. Each control
// is drawn on its own, without the controls inside it, in its own coordinates (its top-left
// corner at the canvas's origin); whoever draws a form puts the children on top.
#pragma once

#include "vcl/Controls.h"

class TDrawGrid;
class TPageControl;

// Draws Control. Controls the library doesn't know (classes of other libraries) are drawn
// as a framed box labelled with their name and class.
void DrawControl(const TControl& Control, TCanvas& Canvas);

// Whether DrawControl draws Control as itself (false: as a labelled box).
bool DrawsAsItself(const TControl& Control);

// A class of another library built on the library's controls (the data-aware controls)
// is drawn as the class it derives from when Paint is null, else as Paint draws it.
using TControlPainter = void (*)(const TControl& Control, TCanvas& Canvas);
void RegisterControlDrawing(TClass Class, TControlPainter Paint = nullptr);

// A grid of columns with their titles (a data grid's, before it has rows): Grid's field,
// a row of titles when Titles, an indicator column at the left when Indicator, then one
// empty row; Lines draws the lines between the cells.
struct TTitledColumn {
    String Caption;
    int Width = 64;
};
void DrawTitledGrid(const TDrawGrid& Grid, TCanvas& Canvas, const std::vector<TTitledColumn>& Columns, bool Titles,
                    bool Indicator, bool Lines);

// Classic 3D borders: a one-pixel frame with TopLeft on the top and left edges and
// BottomRight on the others; the raised and sunken borders of buttons and edits are two
// such frames, two pixels wide together. Each returns the rectangle inside it.
TRect DrawFrame3D(TCanvas& Canvas, TRect Rect, TColor TopLeft, TColor BottomRight);
TRect DrawRaisedBorder(TCanvas& Canvas, const TRect& Rect);
TRect DrawSunkenBorder(TCanvas& Canvas, const TRect& Rect);

// Where the tab of page Index lies in a page control (its own coordinates), as it is drawn:
// the active page's stands a little larger; empty for an index out of range.
TRect PageControlTabRect(const TPageControl& Pages, int Index);

// A caption as it shows: "&x" marks the accelerator key x, "&&" is an ampersand.
String ShownCaption(const String& Caption);
// The lines of a caption: its own line breaks, and with Wrap breaks at the last space that
// lets a line fit Width (a word longer than that stays whole).
std::vector<String> CaptionLines(TCanvas& Canvas, const String& Text, bool Wrap, int Width);

// A form's menu bar, between its title bar and its client area: the captions of the menu's
// top items in a row, in the canvas's font, each with MenuItemPadding on either side.
constexpr int MenuBarHeight = 20;
constexpr int MenuItemPadding = 7;
void DrawMenuBar(TCanvas& Canvas, const TRect& Rect, const std::vector<String>& Captions);

// Text in the canvas's font, clipped to Rect: aligned across it as Alignment says and
// centred down it. The background stays as it is.
void DrawTextIn(TCanvas& Canvas, const TRect& Rect, const String& Text, TAlignment Alignment);
