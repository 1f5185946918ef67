#include "planner/Iwwebplanimg.h"

#include "formfile/FormFile.h"
#include "planner/PictureSamples.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <filesystem>
#include <functional>

using namespace samples;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255}, Black{0, 0, 0};

uint32_t Opaque(Rgb c) { return RGBAPixel(c[0], c[1], c[2]); }

struct TPixel {
    int X, Y;
    uint32_t RGBA;
};

// Pixels is a sample, not the whole picture: a position left out of the list is not checked.
// Tolerance applies to alpha as well as to the colours.
struct TGoodCase {
    std::string Name;
    Bytes File;
    int Width, Height;
    std::vector<TPixel> Pixels;
    int Tolerance = 0;  // per channel, for the lossy kinds
};

// Fixed-seed noise gives the same picture on every run. It compresses badly, so the coded pixels
// far outweigh the headers and a cut at seven tenths of the file falls among them.
Bytes NoisyJpeg(int side)
{
    Bytes pixels;
    uint32_t seed = 12345;
    for (int i = 0; i < side * side * 3; ++i) {
        seed = seed * 1103515245 + 12345;
        pixels.push_back(uint8_t(seed >> 16));
    }
    return Jpeg(side, side, pixels, TJPF_RGB);
}

// A JPEG whose frame header claims another size.
Bytes JpegClaiming(int width, int height)
{
    // Must stay a baseline JPEG: the search is for marker FF C0, and a progressive file has FF C2
    // instead. After the marker come two length bytes and one precision byte, then height before
    // width, high byte first.
    Bytes b = SolidJpeg(8, 8, Red);
    for (size_t i = 0; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 5] = uint8_t(height >> 8), b[i + 6] = uint8_t(height);
            b[i + 7] = uint8_t(width >> 8), b[i + 8] = uint8_t(width);
            return b;
        }
    throw std::runtime_error("no frame header");
}

// A PNG whose header claims another size, with a correct checksum.
Bytes PngClaiming(uint32_t width, uint32_t height)
{
    // The header chunk's type starts at byte 12, its width at 16, its height at 20 and its
    // checksum at 29. The checksum covers the 4 type bytes and 13 data bytes, hence 17, and has to
    // be computed after both sizes are patched, or the file would be refused for its checksum and
    // not for its size.
    Bytes b = Png(1, 1, {1, 2, 3, 255});
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    put(29, uint32_t(crc32(0, b.data() + 12, 17)));
    return b;
}

// The frame fills the screen: red, green, blue above white, blue, green. Other cases alter one or
// two fields of it, so changing the indices or colours here shifts their expected pixels and byte
// counts too.
Gif SmallGif()
{
    Gif g;
    g.ScreenWidth = g.Width = 3;
    g.ScreenHeight = g.Height = 2;
    g.GlobalColors = {Red, Green, Blue, White};
    g.Indices = {0, 1, 2, 3, 2, 1};
    return g;
}

// Pixels go in as stored, each row padded to 4 bytes and the bottom row first unless height is
// negative. The palette may be shorter than the depth allows, since Encode writes its real length
// into the header.
Bmp PalettedBmp(uint16_t bits, int32_t width, int32_t height, std::vector<Rgb> palette, Bytes pixels)
{
    Bmp b;
    b.Bits = bits;
    b.Width = width;
    b.Height = height;
    b.Palette = std::move(palette);
    b.Pixels = std::move(pixels);
    return b;
}

// A 1 x 1 bitmap. Masks, when given, must number at least three, because Encode reads three
// without checking when the header is 40 bytes and puts them after it; a longer header holds them
// inside.
Bmp FieldsBmp(uint16_t bits, uint32_t headerSize, std::vector<uint32_t> masks, Bytes pixels)
{
    Bmp b;
    b.Bits = bits;
    b.Width = 1;
    b.Height = 1;
    b.HeaderSize = headerSize;
    b.Compression = masks.empty() ? 0 : 3;
    b.Masks = std::move(masks);
    b.Pixels = std::move(pixels);
    return b;
}

// Compression 1 goes with 8-bit indices and 2 with 4-bit ones. Index 0 is black, so a pixel the
// stream skips, expected as 0 with no alpha, can be told from one painted with index 0.
Bmp RleBmp(uint32_t compression, int32_t width, int32_t height, Bytes stream)
{
    Bmp b = PalettedBmp(compression == 1 ? 8 : 4, width, height, {Black, Red, Green, Blue}, std::move(stream));
    b.Compression = compression;
    return b;
}

std::vector<TGoodCase> GoodCases()
{
    std::vector<TGoodCase> cases;
    cases.push_back({"jpeg rgb", SolidJpeg(16, 8, {200, 40, 40}), 16, 8, {{0, 0, Opaque({200, 40, 40})}, {15, 7, Opaque({200, 40, 40})}}, 3});
    cases.push_back({"jpeg progressive", SolidJpeg(8, 8, {10, 200, 100}, TJFLAG_PROGRESSIVE), 8, 8, {{3, 3, Opaque({10, 200, 100})}}, 3});
    cases.push_back({"jpeg grey", Jpeg(8, 8, Bytes(64, 100), TJPF_GRAY), 8, 8, {{7, 0, Opaque({100, 100, 100})}}, 2});
    {
        Bytes cmyk;
        // Each expected colour is its sample times the fourth one over 255: 200 * 128 / 255 is
        // about 100, 100 gives 50 and 50 gives 25.
        for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {200, 100, 50, 128});
        cases.push_back({"jpeg cmyk", Jpeg(8, 8, cmyk, TJPF_CMYK), 8, 8, {{4, 4, Opaque({100, 50, 25})}}, 4});
    }
    // Colours are expected unscaled by alpha: the pixel with alpha 0 still has its full blue.
    cases.push_back({"png", Png(2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255}), 2, 2,
                     {{0, 0, RGBAPixel(255, 0, 0, 255)}, {1, 0, RGBAPixel(0, 255, 0, 128)}, {0, 1, RGBAPixel(0, 0, 255, 0)},
                      {1, 1, RGBAPixel(10, 20, 30, 255)}}});
    cases.push_back({"gif", SmallGif().Encode(), 3, 2,
                     {{0, 0, Opaque(Red)}, {1, 0, Opaque(Green)}, {2, 0, Opaque(Blue)}, {0, 1, Opaque(White)}, {2, 1, Opaque(Green)}}});
    {
        Gif g;
        g.ScreenWidth = g.Width = 1;
        g.ScreenHeight = g.Height = 10;
        g.GlobalColors = {Red, Green, Blue, White};
        g.Interlaced = true;
        // The rows are stored in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. A decoder that took them
        // as they come would paint row 1 with row 8's red where green is expected.
        for (int y = 0; y < 10; ++y) g.Indices.push_back(uint8_t(y % 4));
        TGoodCase c{"gif interlaced", g.Encode(), 1, 10, {}};
        for (int y = 0; y < 10; ++y) c.Pixels.push_back({0, y, Opaque(g.GlobalColors[size_t(y % 4)])});
        cases.push_back(c);
    }
    {
        Gif g = SmallGif();
        g.Transparent = 1;
        cases.push_back({"gif transparent", g.Encode(), 3, 2, {{0, 0, Opaque(Red)}, {1, 0, 0}, {2, 1, 0}}});
    }
    {
        Gif g;
        g.ScreenWidth = g.ScreenHeight = 4;
        g.LocalColors = {Blue, White};
        // The frame covers only (1,2) and (2,2) of a 4 x 4 screen; the rest of the screen must
        // come out as 0.
        g.Left = 1, g.Top = 2, g.Width = 2, g.Height = 1;
        g.Indices = {0, 1};
        cases.push_back({"gif local map, offset frame", g.Encode(), 4, 4, {{1, 2, Opaque(Blue)}, {2, 2, Opaque(White)}, {0, 0, 0}, {3, 3, 0}}});
    }
    {
        Gif g;
        g.ScreenWidth = g.Width = 300;
        g.ScreenHeight = g.Height = 1;
        for (int i = 0; i < 256; ++i) g.GlobalColors.push_back({uint8_t(i), uint8_t(255 - i), 7});
        // 300 pixels force a second clear code after 254 indices, and 303 codes of 9 bits fill 341
        // bytes, so the data also spans two blocks. Pixel 299 has index 43, hence green 255 - 43 =
        // 212.
        for (int x = 0; x < 300; ++x) g.Indices.push_back(uint8_t(x % 256));
        cases.push_back({"gif 256 colours", g.Encode(), 300, 1, {{255, 0, Opaque({255, 0, 7})}, {299, 0, Opaque({43, 212, 7})}}});
    }
    cases.push_back({"bmp 24 bits, bottom-up, padded",
                     Bmp{3, 2, 24, 40, 0, {}, {}, {255, 255, 255, 0, 0, 0, 30, 20, 10, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}}.Encode(),
                     3, 2, {{0, 0, Opaque(Red)}, {1, 0, Opaque(Green)}, {2, 0, Opaque(Blue)}, {0, 1, Opaque(White)}, {2, 1, Opaque({10, 20, 30})}}});
    // Ten pixels run into a second byte, highest bit first: 0xAA, 0x80 gives white at 0 and 8,
    // black at 1 and 9.
    cases.push_back({"bmp 1 bit, top-down", PalettedBmp(1, 10, -2, {Black, White}, {0xAA, 0x80, 0, 0, 0x00, 0x40, 0, 0}).Encode(), 10, 2,
                     {{0, 0, Opaque(White)}, {1, 0, Opaque(Black)}, {8, 0, Opaque(White)}, {9, 0, Opaque(Black)}, {9, 1, Opaque(White)}, {8, 1, Opaque(Black)}}});
    cases.push_back({"bmp 4 bits, short palette", PalettedBmp(4, 3, 1, {Red, Green, Blue}, {0x12, 0x00, 0, 0}).Encode(), 3, 1,
                     {{0, 0, Opaque(Green)}, {1, 0, Opaque(Blue)}, {2, 0, Opaque(Red)}}});
    cases.push_back({"bmp 8 bits", PalettedBmp(8, 2, 2, {Red, Green, Blue, White}, {3, 2, 0, 0, 0, 1, 0, 0}).Encode(), 2, 2,
                     {{0, 0, Opaque(Red)}, {1, 0, Opaque(Green)}, {0, 1, Opaque(White)}, {1, 1, Opaque(Blue)}}});
    // Little-endian words 0x7C00, 0x001F and 0x4210. The last has 16 in each five-bit field, and
    // 16 * 255 / 31 rounds to 132.
    cases.push_back({"bmp 16 bits, 5-5-5", Bmp{3, 1, 16, 40, 0, {}, {}, {0x00, 0x7C, 0x1F, 0x00, 0x10, 0x42, 0, 0}}.Encode(), 3, 1,
                     {{0, 0, Opaque(Red)}, {1, 0, Opaque(Blue)}, {2, 0, Opaque({132, 132, 132})}}});
    cases.push_back({"bmp 16 bits, 5-6-5 fields", FieldsBmp(16, 40, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0, 0}).Encode(), 1, 1, {{0, 0, Opaque(Green)}}});
    cases.push_back({"bmp 32 bits, alpha field", FieldsBmp(32, 108, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {0, 0, 255, 128}).Encode(), 1, 1,
                     {{0, 0, RGBAPixel(255, 0, 0, 128)}}});
    // No mask names an alpha field, so the fourth byte, 0 here, must not make the pixel
    // transparent.
    cases.push_back({"bmp 32 bits, no alpha", FieldsBmp(32, 124, {}, {30, 20, 10, 0}).Encode(), 1, 1, {{0, 0, Opaque({10, 20, 30})}}});
    // Bottom row: a run of red; middle: a literal run; top: a move, then a run clipped at the edge.
    cases.push_back({"bmp rle8",
                     RleBmp(1, 4, 3, {4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 2, 0, 5, 3, 0, 1}).Encode(), 4, 3,
                     {{0, 2, Opaque(Red)}, {3, 2, Opaque(Red)}, {0, 1, Opaque(Green)}, {1, 1, Opaque(Blue)}, {2, 1, Opaque(Green)},
                      {3, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, Opaque(Blue)}, {3, 0, Opaque(Blue)}}});
    // The run alternates its two nibbles: red, green, red, green. The literal run then has three
    // pixels with room for one, so only its first, blue, is kept.
    cases.push_back({"bmp rle4", RleBmp(2, 5, 1, {4, 0x12, 0, 3, 0x31, 0x00, 0, 1}).Encode(), 5, 1,
                     {{0, 0, Opaque(Red)}, {1, 0, Opaque(Green)}, {3, 0, Opaque(Green)}, {4, 0, Opaque(Blue)}}});
    return cases;
}

struct TBadCase {
    std::string Name;
    Bytes File;
    const char* Error;
};

std::vector<TBadCase> BadCases()
{
    std::vector<TBadCase> cases;
    const std::string text = "Meeting notes, not a picture\n";
    cases.push_back({"text named .jpg", Bytes(text.begin(), text.end()), "not a JPEG, GIF, PNG or bitmap"});
    cases.push_back({"empty", {}, "empty"});
    {
        Bytes jpeg = NoisyJpeg(64);
        jpeg.resize(jpeg.size() * 7 / 10);
        cases.push_back({"truncated jpeg", jpeg, "JPEG"});
    }
    // The opening bytes are enough to be taken for a JPEG, so the complaint is about the size and
    // not about the kind.
    cases.push_back({"jpeg header only", Bytes{0xFF, 0xD8, 0xFF, 0xE0}, "no size"});
    cases.push_back({"jpeg side over the cap", JpegClaiming(20000, 20000), "too large"});
    cases.push_back({"jpeg pixels over the cap", JpegClaiming(6000, 6000), "too large"});
    {
        Gif g = SmallGif();
        g.WithImage = false;
        cases.push_back({"gif without frames", g.Encode(), "no image"});
    }
    {
        Gif g = SmallGif();
        // The code size falls back to 2, so indices 0 to 3 still encode properly and only the
        // colour map is lacking.
        g.GlobalColors.clear();
        cases.push_back({"gif without colour map", g.Encode(), "no colour map"});
    }
    {
        Gif g = SmallGif();
        g.GlobalColors = {Red, Green};
        // Two colours would give a code size of 2, too narrow for index 200. With 8, the index is
        // a proper code and only the map is too small for it.
        g.CodeSize = 8;
        g.Indices = {0, 1, 200, 1, 0, 1};
        cases.push_back({"gif index outside the map", g.Encode(), "outside the colour map"});
    }
    {
        Bytes gif = SmallGif().Encode();
        // The file ends with a count byte of 4, four data bytes, the block terminator and the
        // trailer. Dropping six bytes leaves the count with no data behind it.
        gif.resize(gif.size() - 6);
        cases.push_back({"truncated gif", gif, "GIF"});
    }
    {
        Gif g = SmallGif();
        g.ScreenWidth = g.ScreenHeight = 0;
        cases.push_back({"gif screen of no size", g.Encode(), "no size"});
    }
    {
        Gif g = SmallGif();
        g.Width = 20000;
        g.Height = 1;
        // Encode reads Width * Height indices, so the list has to grow with the frame.
        g.Indices.assign(20000, 0);
        cases.push_back({"gif frame over the cap", g.Encode(), "too large"});
    }
    {
        Bytes png = Png(4, 4, Bytes(64, 90));
        // 40 bytes hold the signature and the whole header chunk (33 bytes) and stop inside the
        // next chunk's first 8. The copy is taken before the next step flips a byte of the
        // header's checksum.
        cases.push_back({"truncated png", Bytes(png.begin(), png.begin() + 40), "PNG"});
        png[30] ^= 0xFF;
        cases.push_back({"png checksum", png, "PNG"});
    }
    cases.push_back({"png over the cap", PngClaiming(20000, 20000), "too large"});
    // This bitmap and the next carry no pixels at all, so the size has to be judged before the
    // length of the data, or the message would say truncated.
    cases.push_back({"bmp side over the cap", Bmp{100000, 1}.Encode(), "too large"});
    cases.push_back({"bmp pixels over the cap", Bmp{6000, 6000}.Encode(), "too large"});
    cases.push_back({"bmp negative width", Bmp{-4, 4}.Encode(), "no size"});
    // INT32_MIN has no positive counterpart in 32 bits, so plain negation of a top-down height
    // would overflow.
    cases.push_back({"bmp most negative height", Bmp{4, INT32_MIN}.Encode(), "too large"});
    {
        Bytes bmp = SolidBmp(10, 10, Red);
        bmp.resize(bmp.size() - 10);
        cases.push_back({"bmp truncated pixels", bmp, "truncated"});
        cases.push_back({"bmp truncated header", Bytes(bmp.begin(), bmp.begin() + 30), "truncated"});
    }
    cases.push_back({"bmp index outside the palette", PalettedBmp(8, 2, 1, {Red, Green}, {1, 5, 0, 0}).Encode(), "outside the palette"});
    cases.push_back({"bmp core header", Bmp{1, 1, 24, 12}.Encode(), "unsupported header"});
    cases.push_back({"bmp 2 bits", Bmp{1, 1, 2}.Encode(), "unsupported depth"});
    cases.push_back({"bmp rle8 at 24 bits", Bmp{1, 1, 24, 40, 1}.Encode(), "unsupported compression"});
    // Red and green share bit 11. In the next case red is split into bits 12-15 and 0-3 without
    // touching the others, and in the one after it lies above bit 15.
    cases.push_back({"bmp overlapping fields", FieldsBmp(16, 40, {0xF800, 0x0FE0, 0x001F}, {0, 0, 0, 0}).Encode(), "overlap"});
    cases.push_back({"bmp broken field", FieldsBmp(16, 40, {0xF00F, 0x07E0, 0x0010}, {0, 0, 0, 0}).Encode(), "one run"});
    cases.push_back({"bmp field outside the pixel", FieldsBmp(16, 40, {0xF0000, 0x07E0, 0x001F}, {0, 0, 0, 0}).Encode(), "outside the pixel"});
    cases.push_back({"bmp rle without end", RleBmp(1, 4, 2, {4, 1, 0, 0}).Encode(), "end marker"});
    cases.push_back({"bmp rle top-down", RleBmp(1, 4, -1, {4, 1, 0, 1}).Encode(), "top-down"});
    cases.push_back({"bmp rle literal past the end", RleBmp(1, 4, 1, {0, 4, 1, 1}).Encode(), "end marker"});
    {
        Bmp b = PalettedBmp(1, 1, 1, {Black, White}, {0, 0, 0, 0});
        b.ColorsUsed = 3;
        cases.push_back({"bmp palette larger than the depth", b.Encode(), "more colours"});
    }
    {
        Bmp b = Bmp{1, 1, 24, 40, 0, {}, {}, {0, 0, 0, 0}};
        b.PixelOffset = 5000;
        cases.push_back({"bmp pixel offset outside", b.Encode(), "offset"});
    }
    return cases;
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/qev_picture_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
    }
    void TearDown() override { fs::remove_all(Dir); }

    String Write(const std::string& name, const Bytes& bytes)
    {
        WriteFile((Dir / name).string(), bytes);
        return Utf8ToString((Dir / name).string());
    }

    // Loading FileName fails with E whose message names the file and holds Reason; the
    // picture keeps what it held.
    template <class E>
    void ExpectRefused(TIPicture& picture, const String& fileName, const char* reason)
    {
        // These are copies taken before the load, so they can show a change made by a load that
        // fails halfway. An exception of a type other than E is not caught here and fails the
        // test.
        const TBytes data = picture.Data();
        const std::vector<uint32_t> pixels = picture.Pixels();
        try {
            picture.LoadFromFile(fileName);
            ADD_FAILURE() << "no error";
        } catch (const E& e) {
            EXPECT_THAT(e.what(), HasSubstr(StringToUtf8(fileName)));
            EXPECT_THAT(e.what(), HasSubstr(reason));
        }
        EXPECT_EQ(picture.Data(), data);
        EXPECT_EQ(picture.Pixels(), pixels);
    }

    fs::path Dir;
};

}  // namespace

TEST_F(PictureTest, DecodesEveryKind)
{
    for (const TGoodCase& c : GoodCases()) {
        SCOPED_TRACE(c.Name);
        TIPicture picture;
        EXPECT_TRUE(picture.Empty());
        // The extension names no picture kind, so the kind has to be found from the contents.
        picture.LoadFromFile(Write("picture.any", c.File));
        EXPECT_FALSE(picture.Empty());
        // The sizes are asserted, not just expected, because the pixel indexing below relies on
        // them; a mismatch ends the test and skips the remaining cases.
        ASSERT_EQ(picture.Width(), c.Width);
        ASSERT_EQ(picture.Height(), c.Height);
        ASSERT_EQ(picture.Pixels().size(), size_t(c.Width * c.Height));
        EXPECT_EQ(picture.Data(), TBytes(c.File.begin(), c.File.end()));
        for (const TPixel& p : c.Pixels) {
            const uint32_t got = picture.Pixels()[size_t(p.Y * c.Width + p.X)];
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_NEAR(int(got >> shift & 255), int(p.RGBA >> shift & 255), c.Tolerance)
                    << "pixel " << p.X << "," << p.Y << " channel " << shift / 8;
        }
    }
}

TEST_F(PictureTest, MalformedFilesRaiseAndKeepThePicture)
{
    TIPicture picture;
    // Starts from a loaded picture so that keeping it can be observed. The same object then goes
    // through every bad case, each under a .jpg name whatever its contents.
    picture.LoadFromFile(Write("good.bmp", SolidBmp(2, 2, Green)));
    for (const TBadCase& c : BadCases()) {
        SCOPED_TRACE(c.Name);
        ExpectRefused<EInvalidGraphic>(picture, Write("bad.jpg", c.File), c.Error);
    }
}

TEST_F(PictureTest, OnlyRegularFilesOfBoundedSizeAreRead)
{
    TIPicture picture;
    picture.LoadFromFile(Write("good.gif", SmallGif().Encode()));
    ExpectRefused<EFOpenError>(picture, Utf8ToString((Dir / "missing.bmp").string()), "No such file");
    ExpectRefused<EFOpenError>(picture, Utf8ToString(Dir.string()), "not a regular file");
    // A plain open for reading would block on a pipe without a writer, so a loader that opened it
    // that way would hang here instead of failing.
    ASSERT_EQ(mkfifo((Dir / "pipe.bmp").c_str(), 0600), 0);
    ExpectRefused<EFOpenError>(picture, Utf8ToString((Dir / "pipe.bmp").string()), "not a regular file");

    const String big = Write("big.bmp", SolidBmp(1, 1, Red));
    // Extends the file to one byte over the limit without writing the data; its start is still a
    // proper bitmap, so the length alone is at issue.
    ASSERT_EQ(truncate((Dir / "big.bmp").c_str(), off_t(MaxPictureFileSize) + 1), 0);
    ExpectRefused<EInvalidGraphic>(picture, big, "larger than 24 MiB, the most a form file can store");
}

TEST_F(PictureTest, APictureAsLargeAsAPictureMayBeFitsInAFormFile)
{
    // Background.Data of a planner inside a panel of a form, as hexadecimal text.
    TFormValue data = TFormValue::FromBinary(TBytes(MaxPictureFileSize, 0xFF));
    size_t text = FormValueText(data, 6, "\r\n").size();
    // Hexadecimal text takes two characters a byte, before line breaks and indentation. The extra
    // 1 MiB is left for the rest of the form.
    EXPECT_LT(text + (size_t(1) << 20), MaxFormFileSize) << text;
}

TEST_F(PictureTest, AssignCopiesOrEmpties)
{
    TIPicture source, picture;
    source.LoadFromFile(Write("a.bmp", SolidBmp(3, 1, Blue)));
    picture.Assign(&source);
    // Clearing the source first shows that the copy does not depend on it.
    source.Clear();
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Pixels()[2], Opaque(Blue));

    TStringList notAPicture;
    EXPECT_THROW(picture.Assign(&notAPicture), EConvertError);
    EXPECT_EQ(picture.Width(), 3);

    picture.Assign(nullptr);
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_TRUE(picture.Pixels().empty());
}

TEST_F(PictureTest, PublishedDataCarriesThePicture)
{
    const TPropInfo* prop = GetPropInfo(TIPicture::StaticClass(), u"Data");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->PropType->Kind, TTypeKind::tkBinary);

    TIPicture stored, restored;
    stored.LoadFromFile(Write("a.gif", SmallGif().Encode()));
    // Goes through the property's own getter and setter; the bytes alone must be enough to bring
    // back the pixels.
    prop->Set(&restored, prop->Get(&stored));
    EXPECT_EQ(restored.Pixels(), stored.Pixels());
    EXPECT_EQ(restored.Data(), stored.Data());

    EXPECT_THROW(prop->Set(&restored, TBytes{'B', 'M', 1}), EInvalidGraphic);
    EXPECT_EQ(restored.Pixels(), stored.Pixels());

    // Empty data empties the picture through the property, whereas loading an empty file raises an
    // error.
    prop->Set(&restored, TBytes{});
    EXPECT_TRUE(restored.Empty());
    EXPECT_TRUE(std::get<TBytes>(prop->Get(&restored)).empty());
}
