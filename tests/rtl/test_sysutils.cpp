#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

// value counts when valid is true; refused texts are judged by the exception's message, so their 0
// is a filler.
struct IntCase {
    const char16_t* text;
    bool valid;
    int32_t value;
};

TEST(StrToInt, ReadsThePlatformsIntegerTexts)
{
    // Decimal texts must fit a signed 32-bit integer, but hex digits may fill all 32 bits and are
    // read as a pattern: $FF00000F is 4278190095, and less 2^32 that gives -16777201. Leading
    // blanks are skipped, a trailing blank is refused.
    const IntCase cases[] = {
        {u"0", true, 0},           {u"  42", true, 42},        {u"-17", true, -17},
        {u"+5", true, 5},          {u"2147483647", true, MaxInt}, {u"-2147483648", true, MinInt},
        {u"2147483648", false, 0}, {u"-2147483649", false, 0},  {u"$FF", true, 255},
        {u"0x10", true, 16},       {u"0X1f", true, 31},         {u"x7", true, 7},
        {u"$FFFFFFFF", true, -1},  {u"$FF00000F", true, -16777201}, {u"$123456789", false, 0},
        {u"-$10", true, -16},      {u"", false, 0},             {u"   ", false, 0},
        {u"12 ", false, 0},        {u"1.5", false, 0},          {u"$", false, 0},
        {u"0x", false, 0},         {u"--1", false, 0},          {u"12a", false, 0},
        {u"\uFF11", false, 0},     // a full-width digit is not a digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        if (c.valid) {
            EXPECT_EQ(StrToInt(c.text), c.value);
        } else {
            try {
                StrToInt(c.text);
                // Reached when StrToInt returns instead of throwing; the failure is recorded and
                // the remaining rows still run.
                ADD_FAILURE() << "accepted";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), u"'" + String(c.text) + u"' is not a valid integer value");
            }
        }
    }
}

TEST(StrToInt64, ReadsSixtyFourBitsAsStrToIntReadsThirtyTwo)
{
    const struct {
        const char16_t* text;
        bool valid;
        int64_t value;
    } cases[] = {
        {u"2147483648", true, 2147483648},
        {u"9223372036854775807", true, INT64_MAX},
        {u"-9223372036854775808", true, INT64_MIN},
        {u"9223372036854775808", false, 0},
        {u"-9223372036854775809", false, 0},
        {u"99999999999999999999", false, 0},  // past what 64 bits count, too
        {u"$FFFFFFFFFFFFFFFF", true, -1},
        {u"$123456789", true, 0x123456789},
        {u"$10000000000000000", false, 0},
        {u"1.5", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        int64_t value = 0;
        EXPECT_EQ(TryStrToInt64(c.text, value), c.valid);
        if (c.valid) EXPECT_EQ(StrToInt64(c.text), c.value);
        else EXPECT_THROW(StrToInt64(c.text), EConvertError);
    }
}

TEST(IntToHex, GivesUpperCaseDigitsAndNegativesAsTheirPattern)
{
    EXPECT_EQ(IntToHex(0, 8), u"00000000");
    EXPECT_EQ(IntToHex(0xC0C0C0, 8), u"00C0C0C0");
    EXPECT_EQ(IntToHex(-1, 8), u"FFFFFFFF");
    // The digit count is a minimum: a longer number is not cut.
    EXPECT_EQ(IntToHex(0xABC, 2), u"ABC");
    EXPECT_EQ(IntToStr(-2147483648LL), u"-2147483648");
}

TEST(CompareText, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(CompareText(u"Items", u"ITEMS"), 0);
    EXPECT_LT(CompareText(u"ITEM", u"ITEMS"), 0);
    EXPECT_NE(CompareText(u"\u00E4", u"\u00C4"), 0);  // ä and Ä differ: ordinal beyond ASCII
    EXPECT_GT(CompareText(u"b", u"A"), 0);
}

TEST(Rounding, RoundsTiesToEvenAndTruncatesAndFloorsAsNamed)
{
    EXPECT_EQ(Round(0.5L), 0);
    EXPECT_EQ(Round(1.5L), 2);
    EXPECT_EQ(Round(2.5L), 2);
    EXPECT_EQ(Round(-2.5L), -2);
    EXPECT_EQ(Trunc(-1.75L), -1);
    EXPECT_EQ(Floor(-1.25L), -2);
    // The rows near 2^62 need a long double with a 64-bit significand to hold their fractions.
    // -2^62 - 1.5 truncates to -2^62 - 1 and floors to -2^62 - 2; as a tie it rounds to the
    // latter, the even neighbour.
    struct {
        long double x;
        int64_t trunc, floor, round;
    } const cases[] = {
        {-0.5L, 0, -1, 0},           {-0.0L, 0, 0, 0},
        {0.9999999999L, 0, 0, 1},    {-2.5L, -2, -3, -2},
        {-3.0L, -3, -3, -3},         {3.5L, 3, 3, 4},
        {0x1p62L + 0.5L, int64_t(1) << 62, int64_t(1) << 62, int64_t(1) << 62},  // beyond the inline path
        {-0x1p62L - 1.5L, -(int64_t(1) << 62) - 1, -(int64_t(1) << 62) - 2, -(int64_t(1) << 62) - 2},
        {0x1p62L - 0.75L, (int64_t(1) << 62) - 1, (int64_t(1) << 62) - 1, (int64_t(1) << 62) - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(double(c.x));
        EXPECT_EQ(Trunc(c.x), c.trunc);
        EXPECT_EQ(Floor(c.x), c.floor);
        EXPECT_EQ(Round(c.x), c.round);
    }
    EXPECT_THROW(Round(1e30L), EInvalidOp);
    EXPECT_THROW(Round(0x1p63L - 0.5L), EInvalidOp);  // rounds up to 2^63
    EXPECT_EQ(Floor(-0x1p63L), INT64_MIN);
    EXPECT_THROW(Trunc(NAN), EInvalidOp);
}

TEST(Utf8, RoundTripsAndReplacesBrokenSequences)
{
    String text = u"Gr\u00FC\u00DFe \U0001F600";
    EXPECT_EQ(Utf8ToString(StringToUtf8(text)), text);
    EXPECT_EQ(Utf8ToString("a\xC3"), u"a\uFFFD");       // cut short
    // Here a broken sequence gives one replacement for each of its bytes.
    EXPECT_EQ(Utf8ToString("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(Utf8ToString("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    EXPECT_EQ(StringToUtf8(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Utf8, ValidTextIsWhatReadsWithoutReplacements)
{
    // F4 90 80 80 would decode to 0x110000, one past the last code point. The literal is split
    // before "e" because a hex escape swallows any hex digit that follows it.
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"", true},          {"plain", true},         {"Gr\xC3\xBC\xC3\x9F" "e", true}, {"\xF0\x9F\x98\x80", true},
        {"a\xC3", false},    {"\xC0\xAF", false},     {"\xED\xA0\x80", false},          {"\xF4\x90\x80\x80", false},
        {"\x80", false},     {"\xE2\x82" "x", false}, {"\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
        // Replacements change the bytes, so a broken text can't survive the round trip.
        EXPECT_EQ(StringToUtf8(Utf8ToString(c.bytes)) == c.bytes, c.valid);
    }
}
