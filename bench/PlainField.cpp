/*
 * Turns each hue and saturation of the field into a pixel at a fixed brightness of 0.75, in a
 * function whose name a macro can replace, so that one source yields both fills.
 */
#include "PlainField.h"

#include "color/IWQEVPLANDsnColorDialog.h"

#include <cmath>

#ifndef PLAIN_FIELD_FILL
#define PLAIN_FIELD_FILL PlainFieldFill
#endif

namespace {

uint32_t PlainHSBtoRGB(long double hue, long double sat, long double bright)
{
    // Rounds by adding a half and truncating: 0.75 * 255 + 0.5 = 191.75 gives 191.
    auto channel = [](long double x) { return int32_t(int64_t(x * 255 + 0.5L)); };
    int32_t r, g, b;
    if (sat == 0) {
        r = g = b = channel(bright);
    } else {
        // Dropping the whole part makes hue wrap: 1.25 acts as 0.25, so h6 is 1.5, which is case 1
        // with f = 0.5.
        long double h6 = (hue - floorl(hue)) * 6;
        long double f = h6 - floorl(h6);
        long double p = bright * (1 - sat);
        long double q = bright * (1 - sat * f);
        long double t = bright * (1 - sat * (1 - f));
        long double rr = 0, gg = 0, bb = 0;
        switch (int64_t(h6)) {
        case 0: rr = bright, gg = t, bb = p; break;
        case 1: rr = q, gg = bright, bb = p; break;
        case 2: rr = p, gg = bright, bb = t; break;
        case 3: rr = p, gg = q, bb = bright; break;
        case 4: rr = t, gg = p, bb = bright; break;
        case 5: rr = bright, gg = p, bb = q; break;
        }
        r = channel(rr), g = channel(gg), b = channel(bb);
    }
    // Red goes in the low byte, blue in the third.
    return uint32_t(b << 16 & 0xFFFFFF) | uint32_t(g << 8) | uint32_t(r);
}

}  // namespace

void PLAIN_FIELD_FILL(std::vector<uint32_t>& pixels)
{
    const size_t width = HueRange + 2;
    for (int n = SatRange - 1; n >= 0; --n)
        for (int i = 0; i < HueRange; ++i)
            pixels[size_t(SatRange - n) * width + size_t(i + 1)] =
                PlainHSBtoRGB((long double)i / HueRange, (long double)n / SatRange, 150.0L / 200);
}
