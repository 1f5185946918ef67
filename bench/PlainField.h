// The hue/saturation field as plain code would fill it straight from the colour model's
// rules: extended reals, casts for Trunc and floorl for Floor. PlainField.cpp is built twice:
// for the baseline x86-64 target, and with -msse3, whose fisttp truncates without switching
// the x87 rounding mode; both must give the dialog's pixels bit for bit.
#pragma once

#include <cstdint>
#include <vector>

// Pixels of a (HueRange + 2)-wide raster, rows top to bottom as the dialog paints them:
// saturation 199 at y 1 down to 0 at y 200, hue 0 at x 1; the frame is left alone.
void PlainFieldFill(std::vector<uint32_t>& pixels);
void PlainFieldFillSSE3(std::vector<uint32_t>& pixels);
