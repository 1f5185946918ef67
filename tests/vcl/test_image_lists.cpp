#include "vcl/ImgList.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

void Put(TBytes& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A bottom-up bitmap file of Pixels ($AABBGGRR, the top row first) at 32 bits a pixel, or at
// 1 bit a pixel (set where a pixel isn't 0) for a mask.
TBytes BitmapFile(int width, int height, const std::vector<uint32_t>& pixels, int bits)
{
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    const uint32_t palette = bits == 1 ? 8 : 0;
    TBytes out{'B', 'M'};
    Put(out, 54, 4);  // the size, as the IDE writes it: only the header's
    Put(out, 0, 4);
    Put(out, 54 + palette, 4);
    for (uint64_t v : {40, width, height}) Put(out, v, 4);
    Put(out, 1, 2);
    Put(out, bits, 2);
    for (int i = 0; i < 6; ++i) Put(out, 0, 4);
    if (bits == 1) Put(out, 0xFFFFFF00000000ull, 8);  // black, white
    for (int y = height - 1; y >= 0; --y) {
        TBytes row(stride, 0);
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[size_t(y) * width + x];
            if (bits == 32) {
                row[size_t(x) * 4] = uint8_t(p >> 16);
                row[size_t(x) * 4 + 1] = uint8_t(p >> 8);
                row[size_t(x) * 4 + 2] = uint8_t(p);
                row[size_t(x) * 4 + 3] = uint8_t(p >> 24);
            } else if (p) {
                row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The IDE's stream of Count images of 2 × 1 laid out four to a row, with a mask.
TBytes IdeStream(const std::vector<uint32_t>& strip, const std::vector<uint32_t>& mask, int count)
{
    TBytes out{'I', 'L'};
    for (uint64_t v : {0x101, count, 4, 4, 2, 1}) Put(out, v, 2);
    Put(out, 0xFFFFFFFF, 4);
    Put(out, 0x00FF, 2);  // masked
    Put(out, 0xFFFFFFFFFFFFFFFFull, 8);
    TBytes images = BitmapFile(8, 1, strip, 32), masks = BitmapFile(8, 1, mask, 1);
    out.insert(out.end(), images.begin(), images.end());
    out.insert(out.end(), masks.begin(), masks.end());
    return out;
}

// Lazarus's stream of images of Width × Height, each pixel blue, green, red, alpha.
TBytes LazarusStream(int width, int height, const std::vector<uint32_t>& pixels, bool compressed)
{
    TBytes raw;
    for (uint32_t p : pixels) Put(raw, (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16 | (p & 0xFF000000), 4);
    TBytes out{'L', uint8_t(compressed ? 'z' : 'i')};
    for (uint64_t v : {uint64_t(pixels.size()) / uint64_t(width * height), uint64_t(width), uint64_t(height)}) Put(out, v, 4);
    if (!compressed) {
        out.insert(out.end(), raw.begin(), raw.end());
        return out;
    }
    uLongf size = compressBound(uLong(raw.size()));
    TBytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, raw.data(), uLong(raw.size())), Z_OK);
    Put(out, size, 8);
    out.insert(out.end(), packed.begin(), packed.begin() + long(size));
    return out;
}

std::vector<uint32_t> Pixels(const TBitmap* image)
{
    return image ? image->Pixels() : std::vector<uint32_t>{};
}

}  // namespace

TEST(ImageLists, TheIdesStreamGivesEachImageWithItsMaskSeeThrough)
{
    // Three images, the third's first pixel masked out; the fourth place is empty room.
    std::vector<uint32_t> strip{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x123456, 0x654321, 0, 0};
    std::vector<uint32_t> mask{0, 0, 0, 0, 1, 0, 1, 1};
    TImageList list;
    list.SetWidth(2);
    list.SetHeight(1);
    list.SetBitmap(IdeStream(strip, mask, 3));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(Pixels(list.Image(0)), (std::vector<uint32_t>{0xFF0000FF, 0xFF00FF00}));
    EXPECT_EQ(Pixels(list.Image(1)), (std::vector<uint32_t>{0xFFFF0000, 0xFFFFFFFF}));
    EXPECT_EQ(Pixels(list.Image(2)), (std::vector<uint32_t>{0, 0xFF654321}));
    EXPECT_EQ(list.Image(3), nullptr);
    EXPECT_EQ(list.Image(-1), nullptr);

    // 32-bit pixels with an alpha of their own keep it, whatever the mask says.
    strip[0] = 0x800000FF;
    list.SetBitmap(IdeStream(strip, mask, 1));
    EXPECT_EQ(Pixels(list.Image(0)), (std::vector<uint32_t>{0x800000FF, 0x0000FF00}));
}

TEST(ImageLists, LazarussStreamsPlainCompressedAndAtSeveralSizes)
{
    std::vector<uint32_t> two{0xFF112233, 0x80445566, 0x00000000, 0xFFABCDEF};  // two images of 2 × 1
    for (bool compressed : {false, true}) {
        TImageList list;
        list.SetWidth(2);
        list.SetHeight(1);
        list.SetBitmap(LazarusStream(2, 1, two, compressed));
        ASSERT_EQ(list.Count(), 2) << compressed;
        EXPECT_EQ(Pixels(list.Image(0)), (std::vector<uint32_t>{0xFF112233, 0x80445566}));
        EXPECT_EQ(Pixels(list.Image(1)), (std::vector<uint32_t>{0x00000000, 0xFFABCDEF}));
    }
    // Several resolutions: the list's own size is taken.
    TBytes adv{'L', 'i'};
    Put(adv, 2, 4);
    for (const TBytes& one : {LazarusStream(1, 1, {0xFF000001}, true), LazarusStream(2, 1, {0xFF000002, 0xFF000003}, true)})
        adv.insert(adv.end(), one.begin(), one.end());
    TImageList list;
    list.SetWidth(2);
    list.SetHeight(1);
    list.SetBitmapAdv(adv);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(Pixels(list.Image(0)), (std::vector<uint32_t>{0xFF000002, 0xFF000003}));
}

TEST(ImageLists, StreamsThatDontHoldWhatTheySayGiveNoImages)
{
    std::vector<uint32_t> strip(8, 0xFF), mask(8, 0);
    TBytes ide = IdeStream(strip, mask, 2), lazarus = LazarusStream(2, 1, {1, 2}, true);
    TBytes hugeCount = LazarusStream(2, 1, {1, 2}, false);
    hugeCount[2] = 0xFF, hugeCount[3] = 0xFF, hugeCount[4] = 0xFF, hugeCount[5] = 0x7F;
    TBytes badZip = lazarus;
    badZip.back() ^= 0xFF;
    for (TBytes bytes : {TBytes(ide.begin(), ide.begin() + 40), TBytes(lazarus.begin(), lazarus.end() - 3), hugeCount,
                         badZip, TBytes{'X', 'Y', 1, 2}, TBytes{}}) {
        TImageList list;
        list.SetBitmap(bytes);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.Image(0), nullptr);
    }
}

TEST(ImageLists, DrawBlendsAnImageOverTheCanvasByItsAlpha)
{
    TImageList list;
    list.SetWidth(2);
    list.SetHeight(1);
    list.SetBitmap(LazarusStream(2, 1, {0xFF0000FF, 0x800000FF}, false));
    TBitmap canvas(3, 1);  // white
    list.Draw(canvas.Canvas(), 1, 0, 0);
    EXPECT_EQ(canvas.Pixels(), (std::vector<uint32_t>{0xFFFFFF, 0x0000FF, 0x7F7FFF}));
    list.Draw(canvas.Canvas(), 5, 0, 0);  // outside: nothing
    list.Draw(canvas.Canvas(), 0, 0, 7);  // no such image: nothing
    EXPECT_EQ(canvas.Pixels()[0], 0xFFFFFFu);
}
