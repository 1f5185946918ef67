// Text of the canvas: FreeType glyphs from the faces that fontconfig sorts for a font, each
// character from the first face that has it, blended onto a raster. Faces are loaded once
// and kept until the program ends.
#pragma once

#include "vcl/Graphics.h"

// The advance of the text in pixels.
int FontTextWidth(const TFont& font, StringView text);
// The height of a line of the font in pixels (ascent plus descent).
int FontTextHeight(const TFont& font);
// Draws the text with the top left of its line at (X, Y) in Color (an explicit colour),
// antialiased, touching only pixels inside Clip and the raster. Returns the rectangle that
// holds every pixel it touched (empty when none).
TRect FontDrawText(const TFont& font, StringView text, int X, int Y, TColor color, const TRect& clip,
                  std::vector<uint32_t>& pixels, int width, int height);
// The file of the face that text in this font is drawn with (its line's), or that draws the
// character (empty when no face has it).
std::string FontFileName(const TFont& font, char32_t character = 0);
// The pixels of the font's line above the baseline.
int FontAscent(const TFont& font);
