// Reading the platform's bitmap files (device-independent bitmaps), as glyphs, menu item
// bitmaps and the IDE's image lists store them.
#pragma once

#include "rtl/System.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Little-endian fields of a run of bytes; reading past its end gives false and moves nothing.
class TBytesReader {
public:
    TBytesReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool Skip(size_t n) { return n <= FSize - FPos ? (FPos += n, true) : false; }
    template <class T>
    bool Read(T& value)
    {
        if (sizeof(T) > FSize - FPos) return false;
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v |= uint64_t(FData[FPos + i]) << (8 * i);
        value = T(v);
        FPos += sizeof(T);
        return true;
    }
    size_t Pos() const { return FPos; }
    void Seek(size_t pos) { FPos = std::min(pos, FSize); }
    // The N bytes at Pos, or nullptr when there aren't as many.
    const uint8_t* At(size_t pos, size_t n) const { return pos <= FSize && n <= FSize - pos ? FData + pos : nullptr; }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// A bitmap's pixels from the top row down, each $AABBGGRR: AA is 255 unless the file's
// 32-bit pixels carry an alpha of their own (HasAlpha).
struct TBitmapPixels {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    bool HasAlpha = false;
};

// Reads the bitmap file (uncompressed, 1, 4, 8, 24 or 32 bits a pixel) at the reader's
// position and leaves the reader after its pixels; false, with nothing read, for anything
// else or a file that doesn't hold what its header says.
bool ReadBitmapFile(TBytesReader& In, TBitmapPixels& Out);
