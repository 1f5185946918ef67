/*
 * Checks the web colour table and the conversions between colour numbers and names. The table is
 * tested first for its size, unique names and byte order, then the lookup by name, and then both
 * directions of conversion, including a round trip over many numbers. The lookup knows names only,
 * while StringToIWColor also accepts numbers and answers clNone for anything else.
 */
#include "iwcolor/Iwcolor.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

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
