// Bitmaps by a strict reader of our own: Windows headers of 40, 108 or 124 bytes; 1, 4, 8,
// 16, 24 or 32 bits a pixel; uncompressed, bit fields, RLE8 and RLE4. Every offset and size
// is checked against the file in 64-bit arithmetic before it is used.
#include "planner/ImageDecoders.h"

#include <bit>

namespace {

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

// Reasons leave out the file kind, since DecodePicture puts "bitmap: " in front of them.
[[noreturn]] void Fail(const String& reason)
{
    throw EInvalidGraphic(reason);
}

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The casts come before the shifts: p[3] would otherwise be promoted to int, and a byte of 128 or
// more shifted by 24 would reach the sign bit.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// One channel of a bit-field pixel, scaled to 0 … 255.
struct TChannel {
    uint32_t Mask = 0;
    int Shift = 0;
    uint64_t Max = 0;

    static TChannel Of(uint32_t mask, int bitsPerPixel, const char16_t* name)
    {
        TChannel c;
        // An empty mask leaves Max at 0; Value tests Mask first and so doesn't divide by it.
        if (mask == 0) return c;
        c.Mask = mask;
        c.Shift = std::countr_zero(mask);
        c.Max = (uint64_t(mask) >> c.Shift);
        // An unbroken run of ones shares no bit with the number after it: mask 0x07E0 gives shift
        // 5 and Max 63, and 63 & 64 is 0. Mask 0x0005 gives 5 & 6 = 4 and is refused.
        if ((c.Max & (c.Max + 1)) != 0) Fail(String(u"the ") + name + u" bit field is not one run of bits");
        if (bitsPerPixel < 32 && (uint64_t(mask) >> bitsPerPixel) != 0)
            Fail(String(u"the ") + name + u" bit field lies outside the pixel");
        return c;
    }
    uint32_t Value(uint32_t pixel, uint32_t absent) const
    {
        if (Mask == 0) return absent;
        // Adding half of Max rounds to the nearest step: 16 in a 5-bit channel gives (4080 + 15) /
        // 31 = 132. The product needs 64 bits, as a mask may be up to 32 bits wide.
        return uint32_t(((uint64_t(pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
    }
};

struct TPalette {
    std::vector<uint32_t> Colors;
    uint32_t At(uint32_t index) const
    {
        if (index >= Colors.size()) Fail(u"a pixel refers to a colour outside the palette");
        return Colors[index];
    }
};

// RLE8 or RLE4 into a bottom-up image; runs and moves past the edges are clipped, pixels
// never written stay transparent.
void DecodeRLE(const uint8_t* p, size_t size, bool rle4, const TPalette& palette, TRGBAImage& image)
{
    size_t at = 0;
    auto need = [&](size_t n) {
        // at can't exceed size, because each advance follows a need() for as many bytes, so the
        // subtraction doesn't wrap.
        if (size - at < n) Fail(u"the compressed pixels end before their end marker");
    };
    int64_t x = 0, y = 0;
    auto put = [&](uint32_t index) {
        // The stream counts rows from the bottom and the image stores them from the top, so y = 0
        // lands in row Height - 1.
        if (x < image.Width && y < image.Height)
            image.Pixels[size_t((image.Height - 1 - y) * image.Width + x)] = palette.At(index);
        ++x;
    };
    // Moving past the top row ends the decoding too, so an end marker is required only while rows
    // remain.
    while (y < image.Height) {
        need(2);
        const uint8_t count = p[at], value = p[at + 1];
        at += 2;
        if (count > 0) {
            // In RLE4 the two halves of the byte take turns, high half first: a count of 5 with
            // 0x3A gives 3, 10, 3, 10, 3.
            for (int i = 0; i < count && x < image.Width; ++i)
                put(rle4 ? ((i & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // move right and up
            need(2);
            x += p[at];
            y += p[at + 1];
            at += 2;
        } else {  // a literal run, padded to a 16-bit boundary
            // Five RLE4 pixels take 3 bytes, and one byte of padding makes 4.
            const size_t bytes = rle4 ? (size_t(value) + 1) / 2 : value;
            need(bytes + (bytes & 1));
            for (int i = 0; i < value && x < image.Width; ++i) {
                const uint8_t b = p[at + size_t(rle4 ? i / 2 : i)];
                put(rle4 ? ((i & 1) ? b & 15 : b >> 4) : b);
            }
            // The whole run is skipped even when the loop stopped early at the right edge, so that
            // the next pair is read from its proper place.
            at += bytes + (bytes & 1);
        }
    }
}

}  // namespace

// Goes through header, masks, palette and pixels in file order, with at marking the end of the
// parts before the pixels. The image is allocated only once those parts have passed their checks.
TRGBAImage DecodeBMP(const uint8_t* data, size_t size)
{
    constexpr size_t FileHeader = 14;
    // Eighteen bytes reach just to the end of the header-size field, which must be read before the
    // full header can be measured.
    if (size < FileHeader + 4) Fail(u"the file is truncated");
    const uint64_t pixelOffset = U32(data + 10);
    const uint32_t headerSize = U32(data + FileHeader);
    if (headerSize != 40 && headerSize != 108 && headerSize != 124)
        Fail(u"unsupported header of " + IntToStr(headerSize) + u" bytes");
    if (size < FileHeader + headerSize) Fail(u"the file is truncated");
    const uint8_t* h = data + FileHeader;
    const int64_t width = int32_t(U32(h + 4));
    const int64_t height = int32_t(U32(h + 8));
    const int bits = U16(h + 14);
    const uint32_t compression = U32(h + 16);
    const uint32_t dataSize = U32(h + 20);
    const uint32_t colorsUsed = U32(h + 32);
    if (U16(h + 12) != 1) Fail(u"the plane count is not 1");
    const bool topDown = height < 0;
    const int64_t rows = topDown ? -height : height;  // 64 bits: −2147483648 has a magnitude
    // Checked ahead of the sums below, which rely on both sides being positive and within the
    // caps.
    CheckPictureSize(width, rows);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Fail(u"unsupported depth of " + IntToStr(bits) + u" bits");
    const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    if ((compression == BI_RLE8 && bits != 8) || (compression == BI_RLE4 && bits != 4) ||
        (compression == BI_BITFIELDS && bits != 16 && bits != 32) || compression > BI_BITFIELDS)
        Fail(u"unsupported compression " + IntToStr(compression) + u" at " + IntToStr(bits) + u" bits");
    if (rle && topDown) Fail(u"a compressed bitmap can't be stored top-down");

    uint64_t at = FileHeader + headerSize;
    TChannel red, green, blue, alpha;
    if (compression == BI_BITFIELDS) {
        // The longer headers hold the masks inside themselves, at this same offset, so at moves
        // only for the 40-byte header.
        const uint8_t* masks = h + 40;
        if (headerSize == 40) {  // the masks follow the header
            if (size < at + 12) Fail(u"the file is truncated");
            masks = data + at;
            at += 12;
        }
        red = TChannel::Of(U32(masks), bits, u"red");
        green = TChannel::Of(U32(masks + 4), bits, u"green");
        blue = TChannel::Of(U32(masks + 8), bits, u"blue");
        if (headerSize > 40) alpha = TChannel::Of(U32(masks + 12), bits, u"alpha");
        if (red.Mask == 0 || green.Mask == 0 || blue.Mask == 0) Fail(u"a colour bit field is empty");
        if ((red.Mask & green.Mask) || (red.Mask & blue.Mask) || (green.Mask & blue.Mask) ||
            ((red.Mask | green.Mask | blue.Mask) & alpha.Mask))
            Fail(u"the bit fields overlap");
    } else if (bits == 16) {
        red = TChannel::Of(0x7C00, 16, u"red");
        green = TChannel::Of(0x03E0, 16, u"green");
        blue = TChannel::Of(0x001F, 16, u"blue");
    } else if (bits == 32) {
        red = TChannel::Of(0x00FF0000, 32, u"red");
        green = TChannel::Of(0x0000FF00, 32, u"green");
        blue = TChannel::Of(0x000000FF, 32, u"blue");
    }

    TPalette palette;
    if (bits <= 8) {
        // A count of 0 stands for a full palette, 256 colours at 8 bits. A shorter palette is
        // accepted, and At refuses indexes past its end.
        const uint64_t count = colorsUsed == 0 ? uint64_t(1) << bits : colorsUsed;
        if (count > (uint64_t(1) << bits)) Fail(u"the palette has more colours than the depth allows");
        if (size < at + count * 4) Fail(u"the palette is truncated");
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* q = data + at + i * 4;
            palette.Colors.push_back(RGBAPixel(q[2], q[1], q[0]));
        }
        at += count * 4;
    }
    // A gap between the parts read so far and the pixels is allowed; an overlap is not.
    if (pixelOffset < at || pixelOffset > size) Fail(u"the pixel data offset lies outside the file");

    TRGBAImage image = NewRGBAImage(width, rows);
    const uint8_t* pixels = data + pixelOffset;
    const uint64_t available = size - pixelOffset;
    if (rle) {
        if (dataSize > available) Fail(u"the compressed pixels are truncated");
        // A stored size of 0 lets the decoder read up to the end of the file.
        DecodeRLE(pixels, dataSize ? dataSize : available, compression == BI_RLE4, palette, image);
        return image;
    }

    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits make 72 bits, and (72 + 31) / 32
    // * 4 gives 12 bytes.
    const uint64_t stride = (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4;
    // One test covers all rows with their padding, so the loop below reads src without further
    // checks.
    if (stride * uint64_t(rows) > available) Fail(u"the pixel data is truncated");
    for (int64_t r = 0; r < rows; ++r) {
        const uint8_t* src = pixels + uint64_t(r) * stride;
        uint32_t* dest = &image.Pixels[size_t((topDown ? r : rows - 1 - r) * width)];
        for (int64_t x = 0; x < width; ++x) {
            switch (bits) {
            case 1: case 4: case 8: {
                const uint64_t bit = uint64_t(x) * uint64_t(bits);
                // The leftmost pixel sits in the highest bits. At 4 bits, pixel 3 starts at bit
                // 12, which is byte 1 with a shift of 8 - 4 - 4 = 0: the low half.
                const uint32_t index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                dest[x] = palette.At(index);
                break;
            }
            case 24:
                dest[x] = RGBAPixel(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            default: {
                const uint32_t v = bits == 16 ? U16(src + x * 2) : U32(src + x * 4);
                // A missing alpha mask makes the pixel opaque.
                dest[x] = RGBAPixel(red.Value(v, 0), green.Value(v, 0), blue.Value(v, 0), alpha.Value(v, 255));
            }
            }
        }
    }
    return image;
}
