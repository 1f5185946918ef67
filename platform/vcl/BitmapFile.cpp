#include "vcl/BitmapFile.h"

#include <cstdlib>

namespace {

// Sides past this are no glyph or image strip: a corrupt header can't ask for gigabytes.
constexpr int32_t MaxSide = 1 << 16;
constexpr int64_t MaxPixels = int64_t(1) << 26;

}  // namespace

bool ReadBitmapFile(TBytesReader& In, TBitmapPixels& Out)
{
    const size_t start = In.Pos();
    uint16_t type = 0, planes = 0, bits = 0;
    uint32_t fileSize = 0, offBits = 0, headerSize = 0, compression = 0, sizeImage = 0, colorsUsed = 0;
    int32_t width = 0, height = 0;
    bool header = In.Read(type) && type == 0x4D42 && In.Read(fileSize) && In.Skip(4) && In.Read(offBits) &&
                  In.Read(headerSize) && headerSize >= 40 && In.Read(width) && In.Read(height) && In.Read(planes) &&
                  In.Read(bits) && In.Read(compression) && In.Read(sizeImage) && In.Skip(8) && In.Read(colorsUsed);
    In.Seek(start);
    const bool plain = compression == 0 || (compression == 3 && bits == 32);
    if (!header || !plain || width <= 0 || height == 0 || width > MaxSide || std::abs(int64_t(height)) > MaxSide ||
        int64_t(width) * std::abs(int64_t(height)) > MaxPixels ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    const int rows = int(std::abs(int64_t(height)));
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        const size_t entries = colorsUsed ? std::min<size_t>(colorsUsed, 256) : size_t(1) << bits;
        const uint8_t* p = In.At(start + 14 + headerSize, entries * 4);
        if (!p) return false;
        for (size_t i = 0; i < entries; ++i)
            palette.push_back(0xFF000000u | p[4 * i + 2] | p[4 * i + 1] << 8 | uint32_t(p[4 * i]) << 16);
    }
    const uint8_t* pixels = In.At(start + offBits, stride * size_t(rows));
    if (!pixels) return false;
    Out.Width = width;
    Out.Height = rows;
    Out.HasAlpha = false;
    Out.Pixels.assign(size_t(width) * size_t(rows), 0);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = pixels + stride * size_t(height > 0 ? rows - 1 - y : y);  // bottom-up unless negative
        uint32_t* out = &Out.Pixels[size_t(y) * size_t(width)];
        for (int x = 0; x < width; ++x) {
            if (bits >= 24) {
                const uint8_t* p = row + size_t(x) * (bits / 8);
                const uint32_t alpha = bits == 32 ? p[3] : 255;
                Out.HasAlpha = Out.HasAlpha || (bits == 32 && alpha != 0);
                out[x] = alpha << 24 | p[2] | p[1] << 8 | uint32_t(p[0]) << 16;
            } else {
                const size_t bit = size_t(x) * bits;
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                out[x] = index < palette.size() ? palette[index] : 0xFF000000u;
            }
        }
    }
    if (bits == 32 && !Out.HasAlpha)  // 32 bits without alpha: every pixel shows
        for (uint32_t& p : Out.Pixels) p |= 0xFF000000u;
    In.Seek(start + offBits + stride * size_t(rows));
    return true;
}
