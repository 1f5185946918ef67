// StrToInt on any text: either a 32-bit value or EConvertError with the platform's message.
// An accepted text must follow the grammar (spaces, sign, hexadecimal prefix, digits); an
// accepted decimal text must give its exact value, and a grammatical one that fits must be
// accepted; every value reads back from the texts IntToStr and IntToHex make of it.
#include "FuzzCheck.h"
#include "rtl/SysUtils.h"

#include <algorithm>

namespace {

struct TIntegerText {
    bool Grammatical = false;
    bool Hexadecimal = false;
    bool Negative = false;
    size_t Digits = 0;
    // The digits' value, held at Cap once it passes it (no 32-bit value comes near).
    static constexpr uint64_t Cap = uint64_t(1) << 40;
    uint64_t Magnitude = 0;
};

int Digit(char16_t c, int base)
{
    int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10
          : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
    return d < base ? d : -1;
}

TIntegerText Analyse(const String& s)
{
    TIntegerText t;
    size_t i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) t.Negative = s[i++] == u'-';
    if (i < s.size() && s[i] == u'$') t.Hexadecimal = true, i += 1;
    else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) t.Hexadecimal = true, i += 2;
    else if (i < s.size() && (s[i] == u'x' || s[i] == u'X')) t.Hexadecimal = true, i += 1;
    int base = t.Hexadecimal ? 16 : 10;
    for (; i < s.size(); ++i, ++t.Digits) {
        int d = Digit(s[i], base);
        if (d < 0) return t;
        t.Magnitude = std::min(t.Magnitude * uint64_t(base) + uint64_t(d), TIntegerText::Cap);
    }
    t.Grammatical = t.Digits > 0;
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String text = FuzzText(data, size);
    const TIntegerText t = Analyse(text);
    int32_t tried = 0;
    const bool accepted = TryStrToInt(text, tried);
    try {
        const int32_t value = StrToInt(text);
        FUZZ_CHECK(accepted && value == tried);
        FUZZ_CHECK(t.Grammatical);
        if (t.Hexadecimal) {
            FUZZ_CHECK(t.Digits <= 8);
            FUZZ_CHECK(uint32_t(value) == (t.Negative ? 0u - uint32_t(t.Magnitude) : uint32_t(t.Magnitude)));
        } else {
            FUZZ_CHECK(int64_t(value) == (t.Negative ? -int64_t(t.Magnitude) : int64_t(t.Magnitude)));
        }
        FUZZ_CHECK(StrToInt(IntToStr(value)) == value);
        FUZZ_CHECK(StrToInt(u'$' + IntToHex(value, 8)) == value);
    } catch (const EConvertError& e) {
        FUZZ_CHECK(!accepted);
        FUZZ_CHECK(e.Message() == u"'" + text + u"' is not a valid integer value");
        // A decimal text in the grammar is refused only when its value leaves 32 bits.
        if (t.Grammatical && !t.Hexadecimal) {
            const int64_t exact = t.Negative ? -int64_t(t.Magnitude) : int64_t(t.Magnitude);
            FUZZ_CHECK(exact < MinInt || exact > MaxInt);
        }
    }
    return 0;
}
