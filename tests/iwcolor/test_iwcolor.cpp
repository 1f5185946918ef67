#include "iwcolor/Iwcolor.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace {

// Gathers the names in the order in which the lister calls back, so the result can also be used to
// check order.
std::vector<String> Collect(void (*lister)(const TGetStrProc&))
{
    std::vector<String> names;
    lister([&](const String& s) { names.push_back(s); });
    return names;
}

TEST(WebColors, TableHoldsTheNamedColoursOnceEach)
{
    ASSERT_EQ(std::size(IWColors), 143u);
    // Identifiers are matched without regard to case, so names are compared in upper case to catch
    // two that differ in case only.
    std::set<String> upper;
    for (const TIWColorEntry& entry : IWColors) {
        String name = entry.Name;
        SCOPED_TRACE(StringToUtf8(name));
        EXPECT_EQ(name.substr(0, 5), u"clWeb");
        EXPECT_TRUE(upper.insert(UpperCase(name)).second) << "identifier twice";
        EXPECT_EQ(uint32_t(entry.Value) >> 24, 0u) << "an explicit colour";
        TColor platform;
        EXPECT_FALSE(IdentToColor(name, platform)) << "also a platform identifier";
        // No table value has its high byte set, so -1 can't pass for a colour that was found.
        TIWColor color = -1;
        ASSERT_TRUE(IdentToIWColor(name, color));
        EXPECT_EQ(color, entry.Value);
    }
}

TEST(WebColors, ValuesAreStoredBlueGreenRed)
{
    // The lowest byte is red. AliceBlue is red F0, green F8, blue FF and is therefore stored as
    // 0xFFF8F0; OrangeRed, with red FF, green 45 and blue 00, becomes 0x0045FF.
    const struct {
        const char16_t* Name;
        TIWColor Value;
    } cases[] = {
        {u"clWebAliceBlue", 0xFFF8F0}, {u"clWebRebeccaPurple", 0x993366}, {u"clWebOrangeRed", 0x0045FF},
        {u"clWebBlack", 0x000000}, {u"clWebWhite", 0xFFFFFF}, {u"clWebGrey", 0x808080},
        {u"clWebLightGrey", 0xD3D3D3}, {u"clWebYellowGreen", 0x32CD9A}, {u"clWebCyan", 0xFFFF00},
    };
    for (const auto& c : cases) {
        TIWColor color = -1;
        EXPECT_TRUE(IdentToIWColor(c.Name, color)) << StringToUtf8(c.Name);
        EXPECT_EQ(color, c.Value) << StringToUtf8(c.Name);
    }
    EXPECT_EQ(StringView(IWColors[0].Name), u"clWebAliceBlue");
    EXPECT_EQ(StringView(IWColors[142].Name), u"clWebYellowGreen");
    TIWColor unused;
    EXPECT_FALSE(IdentToIWColor(u"clWebDarkSlateGrey", unused)) << "compound grey spellings are left out";
}

// The whole table against the CSS colour module's named colours, written as CSS writes
// them (#RRGGBB), in its order: a value taken from another standard (X11's gray, green,
// maroon and purple differ) or two entries swapped would show here.
TEST(WebColors, EveryEntryIsTheCssColourModulesValue)
{
    const struct {
        const char16_t* Name;
        const char* Css;
    } css[] = {
        {u"clWebAliceBlue", "#F0F8FF"}, {u"clWebAntiqueWhite", "#FAEBD7"}, {u"clWebAqua", "#00FFFF"},
        {u"clWebAquamarine", "#7FFFD4"}, {u"clWebAzure", "#F0FFFF"}, {u"clWebBeige", "#F5F5DC"},
        {u"clWebBisque", "#FFE4C4"}, {u"clWebBlack", "#000000"}, {u"clWebBlanchedAlmond", "#FFEBCD"},
        {u"clWebBlue", "#0000FF"}, {u"clWebBlueViolet", "#8A2BE2"}, {u"clWebBrown", "#A52A2A"},
        {u"clWebBurlyWood", "#DEB887"}, {u"clWebCadetBlue", "#5F9EA0"}, {u"clWebChartreuse", "#7FFF00"},
        {u"clWebChocolate", "#D2691E"}, {u"clWebCoral", "#FF7F50"}, {u"clWebCornflowerBlue", "#6495ED"},
        {u"clWebCornsilk", "#FFF8DC"}, {u"clWebCrimson", "#DC143C"}, {u"clWebCyan", "#00FFFF"},
        {u"clWebDarkBlue", "#00008B"}, {u"clWebDarkCyan", "#008B8B"}, {u"clWebDarkGoldenrod", "#B8860B"},
        {u"clWebDarkGray", "#A9A9A9"}, {u"clWebDarkGreen", "#006400"}, {u"clWebDarkKhaki", "#BDB76B"},
        {u"clWebDarkMagenta", "#8B008B"}, {u"clWebDarkOliveGreen", "#556B2F"}, {u"clWebDarkOrange", "#FF8C00"},
        {u"clWebDarkOrchid", "#9932CC"}, {u"clWebDarkRed", "#8B0000"}, {u"clWebDarkSalmon", "#E9967A"},
        {u"clWebDarkSeaGreen", "#8FBC8F"}, {u"clWebDarkSlateBlue", "#483D8B"}, {u"clWebDarkSlateGray", "#2F4F4F"},
        {u"clWebDarkTurquoise", "#00CED1"}, {u"clWebDarkViolet", "#9400D3"}, {u"clWebDeepPink", "#FF1493"},
        {u"clWebDeepSkyBlue", "#00BFFF"}, {u"clWebDimGray", "#696969"}, {u"clWebDodgerBlue", "#1E90FF"},
        {u"clWebFireBrick", "#B22222"}, {u"clWebFloralWhite", "#FFFAF0"}, {u"clWebForestGreen", "#228B22"},
        {u"clWebFuchsia", "#FF00FF"}, {u"clWebGainsboro", "#DCDCDC"}, {u"clWebGhostWhite", "#F8F8FF"},
        {u"clWebGold", "#FFD700"}, {u"clWebGoldenrod", "#DAA520"}, {u"clWebGray", "#808080"},
        {u"clWebGreen", "#008000"}, {u"clWebGreenYellow", "#ADFF2F"}, {u"clWebGrey", "#808080"},
        {u"clWebHoneydew", "#F0FFF0"}, {u"clWebHotPink", "#FF69B4"}, {u"clWebIndianRed", "#CD5C5C"},
        {u"clWebIndigo", "#4B0082"}, {u"clWebIvory", "#FFFFF0"}, {u"clWebKhaki", "#F0E68C"},
        {u"clWebLavender", "#E6E6FA"}, {u"clWebLavenderBlush", "#FFF0F5"}, {u"clWebLawnGreen", "#7CFC00"},
        {u"clWebLemonChiffon", "#FFFACD"}, {u"clWebLightBlue", "#ADD8E6"}, {u"clWebLightCoral", "#F08080"},
        {u"clWebLightCyan", "#E0FFFF"}, {u"clWebLightGoldenrodYellow", "#FAFAD2"}, {u"clWebLightGray", "#D3D3D3"},
        {u"clWebLightGreen", "#90EE90"}, {u"clWebLightGrey", "#D3D3D3"}, {u"clWebLightPink", "#FFB6C1"},
        {u"clWebLightSalmon", "#FFA07A"}, {u"clWebLightSeaGreen", "#20B2AA"}, {u"clWebLightSkyBlue", "#87CEFA"},
        {u"clWebLightSlateGray", "#778899"}, {u"clWebLightSteelBlue", "#B0C4DE"}, {u"clWebLightYellow", "#FFFFE0"},
        {u"clWebLime", "#00FF00"}, {u"clWebLimeGreen", "#32CD32"}, {u"clWebLinen", "#FAF0E6"},
        {u"clWebMagenta", "#FF00FF"}, {u"clWebMaroon", "#800000"}, {u"clWebMediumAquamarine", "#66CDAA"},
        {u"clWebMediumBlue", "#0000CD"}, {u"clWebMediumOrchid", "#BA55D3"}, {u"clWebMediumPurple", "#9370DB"},
        {u"clWebMediumSeaGreen", "#3CB371"}, {u"clWebMediumSlateBlue", "#7B68EE"},
        {u"clWebMediumSpringGreen", "#00FA9A"}, {u"clWebMediumTurquoise", "#48D1CC"},
        {u"clWebMediumVioletRed", "#C71585"}, {u"clWebMidnightBlue", "#191970"}, {u"clWebMintCream", "#F5FFFA"},
        {u"clWebMistyRose", "#FFE4E1"}, {u"clWebMoccasin", "#FFE4B5"}, {u"clWebNavajoWhite", "#FFDEAD"},
        {u"clWebNavy", "#000080"}, {u"clWebOldLace", "#FDF5E6"}, {u"clWebOlive", "#808000"},
        {u"clWebOliveDrab", "#6B8E23"}, {u"clWebOrange", "#FFA500"}, {u"clWebOrangeRed", "#FF4500"},
        {u"clWebOrchid", "#DA70D6"}, {u"clWebPaleGoldenrod", "#EEE8AA"}, {u"clWebPaleGreen", "#98FB98"},
        {u"clWebPaleTurquoise", "#AFEEEE"}, {u"clWebPaleVioletRed", "#DB7093"}, {u"clWebPapayaWhip", "#FFEFD5"},
        {u"clWebPeachPuff", "#FFDAB9"}, {u"clWebPeru", "#CD853F"}, {u"clWebPink", "#FFC0CB"},
        {u"clWebPlum", "#DDA0DD"}, {u"clWebPowderBlue", "#B0E0E6"}, {u"clWebPurple", "#800080"},
        {u"clWebRebeccaPurple", "#663399"}, {u"clWebRed", "#FF0000"}, {u"clWebRosyBrown", "#BC8F8F"},
        {u"clWebRoyalBlue", "#4169E1"}, {u"clWebSaddleBrown", "#8B4513"}, {u"clWebSalmon", "#FA8072"},
        {u"clWebSandyBrown", "#F4A460"}, {u"clWebSeaGreen", "#2E8B57"}, {u"clWebSeashell", "#FFF5EE"},
        {u"clWebSienna", "#A0522D"}, {u"clWebSilver", "#C0C0C0"}, {u"clWebSkyBlue", "#87CEEB"},
        {u"clWebSlateBlue", "#6A5ACD"}, {u"clWebSlateGray", "#708090"}, {u"clWebSnow", "#FFFAFA"},
        {u"clWebSpringGreen", "#00FF7F"}, {u"clWebSteelBlue", "#4682B4"}, {u"clWebTan", "#D2B48C"},
        {u"clWebTeal", "#008080"}, {u"clWebThistle", "#D8BFD8"}, {u"clWebTomato", "#FF6347"},
        {u"clWebTurquoise", "#40E0D0"}, {u"clWebViolet", "#EE82EE"}, {u"clWebWheat", "#F5DEB3"},
        {u"clWebWhite", "#FFFFFF"}, {u"clWebWhiteSmoke", "#F5F5F5"}, {u"clWebYellow", "#FFFF00"},
        {u"clWebYellowGreen", "#9ACD32"},
    };
    ASSERT_EQ(std::size(css), std::size(IWColors));
    for (size_t i = 0; i < std::size(css); ++i) {
        SCOPED_TRACE(StringToUtf8(css[i].Name));
        const uint32_t rgb = uint32_t(std::stoul(css[i].Css + 1, nullptr, 16));
        const TIWColor bgr = TIWColor((rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16);
        EXPECT_EQ(StringView(IWColors[i].Name), StringView(css[i].Name));
        EXPECT_EQ(IWColors[i].Value, bgr);
    }
}

TEST(WebColors, ValuesAreListedInTableOrder)
{
    std::vector<String> names = Collect(GetIWColorValues);
    ASSERT_EQ(names.size(), 143u);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], IWColors[i].Name);
}

TEST(IdentToIWColor, KnowsPlatformIdentifiersAndRefusesNumbers)
{
    for (const String& name : Collect(GetColorValues)) {
        // Different starting values make the comparison fail if neither lookup writes a result.
        TIWColor web = 1, platform = 2;
        ASSERT_TRUE(IdentToIWColor(name, web)) << StringToUtf8(name);
        IdentToColor(name, platform);
        EXPECT_EQ(web, platform);
    }
    TIWColor color = 0;
    EXPECT_TRUE(IdentToIWColor(u"CLWEBALICEBLUE", color));
    for (StringView text : {u"0", u"255", u"-1", u"$FF", u"$000000FF", u"0x10", u"x10", u" 12", u"+5", u"",
                            u"clWeb", u"clWebAliceBlue ", u"AliceBlue"}) {
        // Set again for each text, so that a write by an earlier lookup can't hide or imitate one
        // by this lookup.
        color = 42;
        EXPECT_FALSE(IdentToIWColor(text, color)) << StringToUtf8(text);
        EXPECT_EQ(color, 42) << "a refused text leaves the colour alone";
    }
}

TEST(IWColorToString, PrefersTheWebNameThenThePlatformNameThenANumber)
{
    // Some numbers have two web names: 0xFFFF00 is both Aqua and Cyan, and one fixed name must
    // win. Numbers without a name become eight hex digits of the 32-bit pattern, so -1 gives
    // $FFFFFFFF.
    const struct {
        TIWColor Color;
        const char16_t* Text;
    } cases[] = {
        {0x000000, u"clWebBlack"},   {0xFFFFFF, u"clWebWhite"},    {0x0000FF, u"clWebRed"},
        {0xFFFF00, u"clWebAqua"},    {0x808080, u"clWebGray"},     {clBtnFace, u"clBtnFace"},
        {clNone, u"clNone"},         {clDefault, u"clDefault"},    {clMoneyGreen, u"clMoneyGreen"},
        {0x123456, u"$00123456"},    {-1, u"$FFFFFFFF"},           {MinInt, u"$80000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(IWColorToString(c.Color), c.Text) << std::hex << c.Color;
}

TEST(IWColorToString, EveryColourNumberReadsBack)
{
    std::vector<TIWColor> sample = {0, 1, -1, MaxInt, MinInt, 0xFFFFFF, 0x1000000, clNone, clDefault,
                                    SystemColor(255), SystemColor(25)};
    for (const TIWColorEntry& entry : IWColors) sample.push_back(entry.Value);
    for (const String& name : Collect(GetColorValues)) sample.push_back(StringToColor(name));
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(20240601);
    for (int i = 0; i < 50000; ++i) sample.push_back(TIWColor(random()));
    for (TIWColor color = -300; color < 300; ++color) sample.push_back(color);
    for (TIWColor color : sample) {
        String text = IWColorToString(color);
        ASSERT_EQ(StringToIWColor(text), color) << StringToUtf8(text);
        TIWColor known = 0;
        // A text that is no identifier has to be a number that StrToInt reads too, with $FFFFFFFF
        // coming back as -1.
        if (!IdentToIWColor(text, known)) {
            ASSERT_EQ(StrToInt(text), color) << StringToUtf8(text);
        }
    }
}

TEST(StringToIWColor, ReadsIdentifiersAndNumbersElseGivesNone)
{
    // The last two numbers don't fit in 32 bits. They give clNone like an unknown word, and are
    // not cut down to their low bits.
    const struct {
        const char16_t* Text;
        TIWColor Color;
    } cases[] = {
        {u"clWebNavy", 0x800000}, {u"clwebnavy", 0x800000}, {u"clNavy", clNavy}, {u"clWindow", clWindow},
        {u"255", 255},            {u"$FF0000", 0xFF0000},   {u"-16777201", -16777201},
        {u"", clNone},            {u"navy", clNone},        {u"99999999999", clNone}, {u"$123456789", clNone},
    };
    for (const auto& c : cases) EXPECT_EQ(StringToIWColor(c.Text), c.Color) << StringToUtf8(c.Text);
}

TEST(TypeInfoTIWColor, IsAnIntegerTypeOfItsOwn)
{
    PTypeInfo type = TypeInfoTIWColor();
    // Property types are compared by address, so repeated calls must return the same object.
    EXPECT_EQ(type, TypeInfoTIWColor());
    EXPECT_NE(type, TypeInfoTColor());
    EXPECT_NE(type, TypeInfoInteger());
    EXPECT_EQ(type->Kind, TTypeKind::tkInteger);
    EXPECT_EQ(type->Name, u"TIWColor");
    EXPECT_EQ(type->MinValue, MinInt);
    EXPECT_EQ(type->MaxValue, MaxInt);
}

}  // namespace
