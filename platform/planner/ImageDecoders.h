// The picture decoders behind TIPicture: each takes a whole file in memory and gives an
// RGBA image, or raises EInvalidGraphic with the reason (the caller adds the file name).
#pragma once

#include "vcl/Graphics.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Caps checked against a file's header before anything large is allocated. A form file
// stores a picture's bytes as hexadecimal text, a little over two characters a byte with its
// line breaks and indentation: a picture of at most 24 MiB leaves the form room under the
// form-file cap (MaxFormFileSize, 64 MiB), so that a form that holds it can be opened again.
constexpr size_t MaxPictureFileSize = size_t(24) << 20;
// "24 MiB", as messages give the cap.
String MaxPictureFileSizeText();
constexpr int64_t MaxPictureSide = 16384;
constexpr int64_t MaxPicturePixels = 32'000'000;

// Rows top to bottom; each pixel $AABBGGRR (red in the low byte, as TColor has it, and
// alpha on top, 255 opaque), so the bytes in memory read R, G, B, A.
struct TRGBAImage {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
};

// Raises EInvalidGraphic unless both sides are positive and within the caps.
void CheckPictureSize(int64_t width, int64_t height);
// Checks the size, then allocates the pixels, all transparent black.
TRGBAImage NewRGBAImage(int64_t width, int64_t height);

inline uint32_t RGBAPixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return r | g << 8 | b << 16 | a << 24;
}

// The kind is chosen by the first bytes, never by the file name; errors begin with the
// kind ("GIF: the file holds no image").
TRGBAImage DecodePicture(const uint8_t* data, size_t size);

TRGBAImage DecodeJPEG(const uint8_t* data, size_t size);
TRGBAImage DecodeGIF(const uint8_t* data, size_t size);
TRGBAImage DecodePNG(const uint8_t* data, size_t size);
TRGBAImage DecodeBMP(const uint8_t* data, size_t size);
