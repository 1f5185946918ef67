// Small picture files made in memory for the tests: JPEG and PNG by their libraries, GIF and
// bitmaps byte by byte so that a test can shape every field, malformed ones included.
#pragma once

#include <png.h>
#include <turbojpeg.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace samples {

using Bytes = std::vector<uint8_t>;
using Rgb = std::array<uint8_t, 3>;

inline void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
inline void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Pixels as interleaved channels (3 for Rgb, 1 for grey, 4 for CMYK) of Width x Height.
inline Bytes Jpeg(int width, int height, const Bytes& pixels, int format, int flags = 0)
{
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int subsampling = format == TJPF_GRAY ? TJSAMP_GRAY : TJSAMP_444;
    if (tjCompress2(tj, pixels.data(), width, 0, height, format, &out, &size, subsampling, 95, flags) != 0)
        throw std::runtime_error(tjGetErrorStr2(tj));
    Bytes bytes(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

inline Bytes SolidJpeg(int width, int height, Rgb color, int flags = 0)
{
    Bytes pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), color.begin(), color.end());
    return Jpeg(width, height, pixels, TJPF_RGB, flags);
}

// RGBA bytes, 8 bits a channel.
inline Bytes Png(int width, int height, const Bytes& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    Bytes bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    bytes.resize(size);
    return bytes;
}

// A GIF of one frame. Indices are given row by row, top to bottom, and written in stream
// order (pass order when interlaced) with LZW codes that never grow the dictionary's width.
struct Gif {
    int ScreenWidth = 0, ScreenHeight = 0;
    std::vector<Rgb> GlobalColors;  // empty: no global colour map
    std::vector<Rgb> LocalColors;   // empty: no local colour map
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Interlaced = false;
    int Transparent = -1;
    int CodeSize = 0;  // LZW minimum code size; 0: from the colour map
    std::vector<uint8_t> Indices;
    bool WithImage = true;

    static void PutColors(Bytes& b, const std::vector<Rgb>& colors)
    {
        for (const Rgb& c : colors) b.insert(b.end(), c.begin(), c.end());
    }
    // Colour maps hold a power of two of at least 2 entries.
    static int SizeBits(size_t count)
    {
        int bits = 1;
        while ((size_t(1) << bits) < count) ++bits;
        return bits;
    }

    Bytes Encode() const
    {
        Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
        Put16(b, uint32_t(ScreenWidth));
        Put16(b, uint32_t(ScreenHeight));
        const int globalBits = SizeBits(GlobalColors.size());
        b.push_back(uint8_t(GlobalColors.empty() ? 0 : 0x80 | (globalBits - 1)));
        b.push_back(0);  // background
        b.push_back(0);  // aspect
        PutColors(b, GlobalColors);
        if (!WithImage) {
            b.push_back(0x3B);
            return b;
        }
        if (Transparent >= 0) b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(Transparent), 0});
        b.push_back(0x2C);
        Put16(b, uint32_t(Left));
        Put16(b, uint32_t(Top));
        Put16(b, uint32_t(Width));
        Put16(b, uint32_t(Height));
        const int localBits = SizeBits(LocalColors.size());
        b.push_back(uint8_t((LocalColors.empty() ? 0 : 0x80 | (localBits - 1)) | (Interlaced ? 0x40 : 0)));
        PutColors(b, LocalColors);

        const int mapBits = LocalColors.empty() ? globalBits : localBits;
        const int minSize = CodeSize ? CodeSize : std::max(2, mapBits);
        b.push_back(uint8_t(minSize));
        std::vector<int> order;
        if (Interlaced) {
            const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < Height; y += step[pass]) order.push_back(y);
        } else {
            for (int y = 0; y < Height; ++y) order.push_back(y);
        }
        const int clear = 1 << minSize, width = minSize + 1;
        Bytes data;
        uint32_t acc = 0;
        int bits = 0;
        auto code = [&](int c) {
            acc |= uint32_t(c) << bits;
            bits += width;
            while (bits >= 8) {
                data.push_back(uint8_t(acc));
                acc >>= 8;
                bits -= 8;
            }
        };
        code(clear);
        int sinceClear = 0;
        for (int y : order)
            for (int x = 0; x < Width; ++x) {
                if (sinceClear == clear - 2) {
                    code(clear);
                    sinceClear = 0;
                }
                code(Indices[size_t(y * Width + x)]);
                ++sinceClear;
            }
        code(clear + 1);
        if (bits > 0) data.push_back(uint8_t(acc));
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = std::min<size_t>(255, data.size() - at);
            b.push_back(uint8_t(n));
            b.insert(b.end(), data.begin() + long(at), data.begin() + long(at + n));
        }
        b.push_back(0);
        b.push_back(0x3B);
        return b;
    }
};

// A Windows bitmap; the fields a test leaves alone describe a valid file.
struct Bmp {
    int32_t Width = 0, Height = 0;  // Height < 0: top-down
    uint16_t Bits = 24;
    uint32_t HeaderSize = 40;
    uint32_t Compression = 0;
    std::vector<uint32_t> Masks;  // bit fields (red, green, blue[, alpha])
    std::vector<Rgb> Palette;
    Bytes Pixels;                 // as stored: rows bottom-up unless top-down, padded
    int64_t PixelOffset = -1;     // −1: right after the headers
    uint32_t ColorsUsed = 0xFFFFFFFF;  // all ones: the palette's size

    Bytes Encode() const
    {
        const bool masksAfter = HeaderSize == 40 && Compression == 3;
        const uint32_t headers = 14 + HeaderSize + (masksAfter ? 12 : 0) + uint32_t(Palette.size() * 4);
        Bytes b = {'B', 'M'};
        Put32(b, headers + uint32_t(Pixels.size()));
        Put32(b, 0);
        Put32(b, PixelOffset < 0 ? headers : uint32_t(PixelOffset));
        Put32(b, HeaderSize);
        Put32(b, uint32_t(Width));
        Put32(b, uint32_t(Height));
        Put16(b, 1);
        Put16(b, Bits);
        Put32(b, Compression);
        Put32(b, Compression == 1 || Compression == 2 ? uint32_t(Pixels.size()) : 0);
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, ColorsUsed == 0xFFFFFFFF ? uint32_t(Palette.size()) : ColorsUsed);
        Put32(b, 0);
        if (HeaderSize > 40) {
            for (size_t i = 0; i < 4; ++i) Put32(b, i < Masks.size() ? Masks[i] : 0);
            b.resize(14 + HeaderSize, 0);
        } else if (masksAfter) {
            for (size_t i = 0; i < 3; ++i) Put32(b, Masks[i]);
        }
        for (const Rgb& c : Palette) b.insert(b.end(), {c[2], c[1], c[0], 0});
        b.insert(b.end(), Pixels.begin(), Pixels.end());
        return b;
    }
};

// A 24-bit bitmap of one colour, rows padded.
inline Bytes SolidBmp(int width, int height, Rgb color)
{
    Bmp bmp;
    bmp.Width = width;
    bmp.Height = height;
    const int stride = (width * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int channel : {2, 1, 0}) bmp.Pixels.push_back(color[channel]);
        bmp.Pixels.resize(size_t((y + 1) * stride), 0);
    }
    return bmp.Encode();
}

}  // namespace samples
