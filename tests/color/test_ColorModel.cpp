// The picker's colour model: conversions between red/green/blue and hue/saturation/
// brightness in extended precision, and the mappings between steps and field pixels.
#include "color/IWQEVPLANDsnColorDialog.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Form = TIWQEVPLANColorForm;

struct TRGB {
    int R, G, B;
    friend bool operator==(const TRGB&, const TRGB&) = default;
};

TRGB Split(TColor c)
{
    EXPECT_EQ(c & 0xFF000000, 0) << "top byte of " << c;
    return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
}

void PrintTo(const TRGB& c, std::ostream* os) { *os << c.R << "," << c.G << "," << c.B; }

// While it lives, an operation that raises the invalid-operation exception (an ordered
// comparison with a NaN, a conversion out of range) stops the program with SIGFPE instead
// of setting a flag that nobody reads. Results are checked after it, so that reporting a
// failure runs without traps.
class TInvalidOperationTraps {
public:
    TInvalidOperationTraps()
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(FE_INVALID);
    }
    ~TInvalidOperationTraps()
    {
        fedisableexcept(FE_INVALID);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    TInvalidOperationTraps(const TInvalidOperationTraps&) = delete;
    TInvalidOperationTraps& operator=(const TInvalidOperationTraps&) = delete;
};

TRGB FromSteps(int hue, int sat, int bright)
{
    return Split(Form::HSBtoRGB((long double)hue / HueRange, (long double)sat / SatRange,
                                (long double)bright / BrightRange));
}

TEST(ColorModel, ScalesOfThePicker)
{
    EXPECT_EQ(HueRange, 200);
    EXPECT_EQ(SatRange, 200);
    EXPECT_EQ(BrightRange, 200);
    EXPECT_EQ(RedRange, 256);
    EXPECT_EQ(GreenRange, 256);
    EXPECT_EQ(BlueRange, 256);
}

// Steps as the dialog forms them: step ÷ scale in extended precision.
TEST(ColorModel, HSBtoRGBWorkedExamples)
{
    struct {
        int Hue, Sat, Bright;
        TRGB Expected;
    } cases[] = {
        {0, 0, 150, {191, 191, 191}},    // the dialog's starting colour
        {50, 100, 150, {143, 191, 96}},  // field pixel (51, 100)
        {0, 199, 150, {191, 1, 1}},      // field pixel (1, 1)
        // 120 ÷ 200 in extended lies just above 0.6, so p × 255 + 0.5 falls just below 77.
        {0, 120, 150, {191, 76, 76}},
        {0, 0, 199, {254, 254, 254}},    // white is out of reach from the steps the edits take
        {200, 200, 200, {255, 0, 0}},    // steps may reach the scale: hue 1 wraps to red
        {0, 0, 0, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromSteps(c.Hue, c.Sat, c.Bright), c.Expected) << c.Hue << "," << c.Sat << "," << c.Bright;
}

TEST(ColorModel, RGBToHSBWorkedExamples)
{
    struct {
        TRGB Input;
        long double Hue, Sat, Bright;
        int HueStep, SatStep, BrightStep;
        TRGB Back;
    } cases[] = {
        {{255, 0, 0}, 0, 1, 1, 0, 200, 200, {255, 0, 0}},
        {{0, 255, 0}, 1.0L / 3, 1, 1, 67, 200, 200, {0, 255, 3}},
        {{0, 0, 255}, 2.0L / 3, 1, 1, 133, 200, 200, {0, 3, 255}},
        {{255, 255, 255}, 0, 0, 1, 0, 0, 200, {255, 255, 255}},
        {{0, 0, 0}, 0, 0, 0, 0, 0, 0, {0, 0, 0}},
        {{128, 128, 128}, 0, 0, 128.0L / 255, 0, 0, 100, {128, 128, 128}},
        {{255, 0, 1}, 1 - 1.0L / 1530, 1, 1, 200, 200, 200, {255, 0, 0}},
        {{200, 100, 50}, 1.0L / 18, 0.75L, 200.0L / 255, 11, 150, 157, {200, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Input));
        long double hue = -1, sat = -1, bright = -1;
        Form::RGBToHSB(c.Input.R, c.Input.G, c.Input.B, hue, sat, bright);
        EXPECT_NEAR(double(hue), double(c.Hue), 1e-15);
        EXPECT_NEAR(double(sat), double(c.Sat), 1e-15);
        EXPECT_NEAR(double(bright), double(c.Bright), 1e-15);
        int hueStep = int(Round(HueRange * hue)), satStep = int(Round(SatRange * sat)),
            brightStep = int(Round(BrightRange * bright));
        EXPECT_EQ(hueStep, c.HueStep);
        EXPECT_EQ(satStep, c.SatStep);
        EXPECT_EQ(brightStep, c.BrightStep);
        EXPECT_EQ(FromSteps(hueStep, satStep, brightStep), c.Back);
    }
}

// Black, white and every grey have hue and saturation exactly 0; a shared maximum gives
// the same hue whichever channel the test order picks.
TEST(ColorModel, RGBToHSBExactZerosAndTies)
{
    for (int v : {0, 1, 127, 254, 255}) {
        long double hue = -1, sat = -1, bright = -1;
        Form::RGBToHSB(v, v, v, hue, sat, bright);
        EXPECT_EQ(hue, 0.0L);
        EXPECT_EQ(sat, 0.0L);
        EXPECT_EQ(bright, (long double)v / 255);
    }
    long double hue, sat, bright;
    Form::RGBToHSB(255, 255, 0, hue, sat, bright);
    EXPECT_EQ(hue, 1.0L / 6);
    Form::RGBToHSB(0, 255, 255, hue, sat, bright);
    EXPECT_EQ(hue, 3.0L / 6);
    Form::RGBToHSB(255, 0, 255, hue, sat, bright);
    EXPECT_EQ(hue, 5.0L / 6);
}

TEST(ColorModel, SaturationZeroIsGreyWhateverTheHue)
{
    for (long double hue : {0.0L, 0.3L, 0.5L, 0.999L, 7.25L, -3.5L})
        EXPECT_EQ(Split(Form::HSBtoRGB(hue, 0, 0.75L)), (TRGB{191, 191, 191})) << double(hue);
}

TEST(ColorModel, HueWrapsToItsFractionalPart)
{
    const TRGB quarter = Split(Form::HSBtoRGB(0.25L, 0.5L, 0.75L));
    for (long double hue : {1.25L, 5.25L, -0.75L, -2.75L})
        EXPECT_EQ(Split(Form::HSBtoRGB(hue, 0.5L, 0.75L)), quarter) << double(hue);
}

// One hue from each sector picks its channels from the sector's row.
TEST(ColorModel, HSBtoRGBSectors)
{
    struct {
        long double Hue;
        TRGB Expected;
    } cases[] = {
        {0.0L / 6, {255, 0, 0}}, {1.0L / 6, {255, 255, 0}}, {2.0L / 6, {0, 255, 0}},
        {3.0L / 6, {0, 255, 255}}, {4.0L / 6, {0, 0, 255}}, {5.0L / 6, {255, 0, 255}},
        {0.5L / 6, {255, 128, 0}}, {1.5L / 6, {128, 255, 0}}, {2.5L / 6, {0, 255, 128}},
        {3.5L / 6, {0, 128, 255}}, {4.5L / 6, {128, 0, 255}}, {5.5L / 6, {255, 0, 128}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(Form::HSBtoRGB(c.Hue, 1, 1)), c.Expected) << double(c.Hue);
}

TEST(ColorModel, FieldMappings)
{
    for (int step = 0; step < HueRange; ++step) {
        EXPECT_EQ(Form::HueToX(step), step + 1);
        EXPECT_EQ(Form::XToHue(Form::HueToX(step)), step);
    }
    for (int step = 0; step < SatRange; ++step) {
        EXPECT_EQ(Form::SatToY(step), SatRange - step);
        EXPECT_EQ(Form::YToSat(Form::SatToY(step)), step);
    }
    EXPECT_EQ(Form::XToHue(1), 0);
    EXPECT_EQ(Form::XToHue(200), 199);
    EXPECT_EQ(Form::YToSat(1), 199);
    EXPECT_EQ(Form::YToSat(200), 0);
    // Steps of the scale itself land on the field's frame.
    EXPECT_EQ(Form::HueToX(200), 201);
    EXPECT_EQ(Form::SatToY(200), 0);
}

// The model gives a colour for every input, and raises nothing on the way, also with traps
// on: a hue with no fractional part to take is hue 0.
TEST(ColorModel, HSBtoRGBNeverRaises)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double hues[] = {nan, inf, -inf, 1e30L, -1e30L, 0x1p63L, -0x1p64L};
    const long double sats[] = {0.995L, 0.5L, 0.0L};
    const long double wilds[] = {nan, -nan, inf, -inf, 1e30L, -1e30L};
    std::vector<TColor> wildHue, hueZero;
    {
        TInvalidOperationTraps traps;
        for (long double hue : hues)
            for (long double sat : sats) {
                wildHue.push_back(Form::HSBtoRGB(hue, sat, 0.75L));
                hueZero.push_back(Form::HSBtoRGB(0, sat, 0.75L));
            }
        for (long double wild : wilds) {
            Form::HSBtoRGB(0.3L, wild, 0.75L);
            Form::HSBtoRGB(0.3L, 0.5L, wild);
            Form::HSBtoRGB(0.3L, 0.0L, wild);
        }
    }
    EXPECT_EQ(wildHue, hueZero);
}

// The field as the dialog paints it, pixel for pixel against the model, at brightness
// values that put channels on both sides of every half, and at brightness values out of
// range (channels past their byte, negative, none at all), with traps on; the frame stays
// as it was.
TEST(ColorModel, FieldIsTheModelPixelForPixel)
{
    constexpr uint32_t untouched = 0x00ABCDEF;
    const int size = HueRange + 2;
    const long double inf = std::numeric_limits<long double>::infinity();
    for (long double bright : {0.75L, 0.0L, 1.0L, 0.5L, 1.0L / 3, 199.0L / 200, 37.0L / 200, 0.1L, 1.5L, 1.0L + 0x1p-63L,
                               -0.5L, -0x1p-64L, 300.0L, 1e30L, inf, -inf, std::numeric_limits<long double>::quiet_NaN()}) {
        TBitmap field(size, size);
        std::fill(field.Pixels().begin(), field.Pixels().end(), untouched);
        std::vector<uint32_t> expected(field.Pixels().size(), untouched);
        {
            TInvalidOperationTraps traps;
            Form::DrawHueSatField(field, bright);
            for (int y = 1; y <= SatRange; ++y)
                for (int x = 1; x <= HueRange; ++x)
                    expected[size_t(y) * size + x] = uint32_t(Form::HSBtoRGB(
                        (long double)Form::XToHue(x) / HueRange, (long double)Form::YToSat(y) / SatRange, bright));
        }
        int wrong = 0;
        for (size_t at = 0; at < expected.size(); ++at)
            if (field.Pixels()[at] != expected[at] && ++wrong <= 3)
                ADD_FAILURE() << "brightness " << double(bright) << ", pixel " << at % size << "," << at / size;
        EXPECT_EQ(wrong, 0) << "brightness " << double(bright);
    }
}

// A raster smaller than the field gets the part that lies on it.
TEST(ColorModel, FieldOnASmallerRasterIsClipped)
{
    for (auto [w, h] : {std::pair{50, 30}, {1, 1}, {0, 0}, {202, 10}, {7, 202}}) {
        TBitmap field(w, h);
        Form::DrawHueSatField(field, 0.75L);
        for (int y = 1; y < h && y <= SatRange; ++y)
            for (int x = 1; x < w && x <= HueRange; ++x)
                ASSERT_EQ(field.Pixels()[size_t(y) * w + x],
                          uint32_t(Form::HSBtoRGB((long double)Form::XToHue(x) / HueRange,
                                                  (long double)Form::YToSat(y) / SatRange, 0.75L)))
                    << w << "x" << h << " at " << x << "," << y;
    }
}

}  // namespace
