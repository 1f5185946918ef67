#include "rtl/SysUtils.h"

#include <limits>
#include <type_traits>

// FUtf8 is converted from the member, as the parameter has been moved from by then; this needs
// FMessage declared before FUtf8.
Exception::Exception(String message) : FMessage(std::move(message)), FUtf8(StringToUtf8(FMessage)) {}

namespace {

int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Decimal within the range of T, or hexadecimal ("$FF", "0xFF", "xFF") of up to as many
// digits as T holds, giving its bit pattern.
template <class T>
bool TryStrToSigned(StringView text, T& value)
{
    using U = std::make_unsigned_t<T>;
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16, ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16, i += 2;
    } else if (i < text.size() && (text[i] == u'x' || text[i] == u'X')) {
        base = 16, ++i;
    }
    if (i == text.size()) return false;
    const U limit = U(std::numeric_limits<T>::max()) + 1;  // the magnitude of the lowest
    U magnitude = 0;
    size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        int d = DigitValue(text[i]);
        if (d < 0 || d >= base) return false;
        if (base == 16 && digits == sizeof(T) * 2) return false;
        if (base == 10 && magnitude > (limit - U(d)) / 10) return false;
        magnitude = U(magnitude * U(base) + U(d));
    }
    if (base == 16) {
        value = T(negative ? U(0) - magnitude : magnitude);
        return true;
    }
    if (!negative && magnitude == limit) return false;
    value = negative ? T(U(0) - magnitude) : T(magnitude);
    return true;
}

}  // namespace

bool TryStrToInt(StringView text, int32_t& value)
{
    return TryStrToSigned(text, value);
}

bool TryStrToInt64(StringView text, int64_t& value)
{
    return TryStrToSigned(text, value);
}

int32_t StrToInt(StringView text)
{
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(u"'" + String(text) + u"' is not a valid integer value");
    return value;
}

int64_t StrToInt64(StringView text)
{
    int64_t value = 0;
    if (!TryStrToInt64(text, value))
        throw EConvertError(u"'" + String(text) + u"' is not a valid integer value");
    return value;
}

String IntToStr(int64_t value)
{
    return AsciiToString(std::to_string(value));
}

String IntToHex(int32_t value, int digits)
{
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    uint32_t pattern = uint32_t(value);
    String out;
    // Runs once even for 0, giving "0"; the unsigned shift brings in zeros, so negatives end after
    // eight digits.
    do {
        out.insert(out.begin(), hex[pattern & 15]);
        pattern >>= 4;
    } while (pattern != 0);
    if (int(out.size()) < digits) out.insert(0, size_t(digits) - out.size(), u'0');
    return out;
}

static char16_t FoldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

int CompareText(StringView a, StringView b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int d = int(FoldAscii(a[i])) - int(FoldAscii(b[i]));
        if (d != 0) return d;
    }
    // When one text begins the other, the shorter comes first.
    return int(a.size()) - int(b.size());
}

bool SameText(StringView a, StringView b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

String UpperCase(StringView s)
{
    String out(s);
    for (auto& c : out) c = FoldAscii(c);
    return out;
}

String Trim(StringView s)
{
    // Control characters such as tabs and line ends go too; a blank text gives an empty one.
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= u' ') ++b;
    while (e > b && s[e - 1] <= u' ') --e;
    return String(s.substr(b, e - b));
}

String ExceptionMessage(const std::exception& e)
{
    // Message() is UTF-16 already; the bytes of other exceptions are read as UTF-8.
    if (auto p = dynamic_cast<const Exception*>(&e)) return p->Message();
    return Utf8ToString(e.what());
}
