#include "formfile/FormEncoding.h"

#include "rtl/SysUtils.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

struct TCodePage {
    int Number;
    const char* Name;  // iconv's
};

// By TFormEncoding.
constexpr TCodePage CodePages[] = {
    {65001, "UTF-8"}, {1252, "CP1252"}, {874, "CP874"},   {932, "CP932"},   {936, "CP936"},
    {949, "CP949"},   {950, "CP950"},   {1250, "CP1250"}, {1251, "CP1251"}, {1253, "CP1253"},
    {1254, "CP1254"}, {1255, "CP1255"}, {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"},
};
constexpr size_t CodePageCount = std::size(CodePages);
static_assert(CodePageCount == size_t(TFormEncoding::Cp1258) + 1);

// The character sets of fonts that name a code page other than the Western one, by their
// names in form files and their numbers.
constexpr struct {
    std::string_view Name;
    int Number;
    TFormEncoding Encoding;
} Charsets[] = {
    {"SHIFTJIS_CHARSET", 128, TFormEncoding::Cp932},     {"HANGEUL_CHARSET", 129, TFormEncoding::Cp949},
    {"HANGUL_CHARSET", 129, TFormEncoding::Cp949},       {"GB2312_CHARSET", 134, TFormEncoding::Cp936},
    {"CHINESEBIG5_CHARSET", 136, TFormEncoding::Cp950},  {"GREEK_CHARSET", 161, TFormEncoding::Cp1253},
    {"TURKISH_CHARSET", 162, TFormEncoding::Cp1254},     {"VIETNAMESE_CHARSET", 163, TFormEncoding::Cp1258},
    {"HEBREW_CHARSET", 177, TFormEncoding::Cp1255},      {"ARABIC_CHARSET", 178, TFormEncoding::Cp1256},
    {"BALTIC_CHARSET", 186, TFormEncoding::Cp1257},      {"RUSSIAN_CHARSET", 204, TFormEncoding::Cp1251},
    {"THAI_CHARSET", 222, TFormEncoding::Cp874},         {"EASTEUROPE_CHARSET", 238, TFormEncoding::Cp1250},
};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

const TFormEncoding* CharsetEncoding(std::string_view name, int number)
{
    for (const auto& charset : Charsets)
        if (name.empty() ? charset.Number == number : SameLetters(charset.Name, name)) return &charset.Encoding;
    return nullptr;
}

// The code page that the value after a property name ending at At names, if it is a
// character set: in text "= GB2312_CHARSET" or "= 134", in a binary stream an identifier or
// an integer.
const TFormEncoding* CharsetAt(std::string_view text, size_t at, bool binary)
{
    auto byte = [&](size_t i) { return i < text.size() ? uint8_t(text[i]) : uint8_t(0); };
    if (binary) {
        constexpr uint8_t Int8 = 2, Int16 = 3, Ident = 7;
        switch (byte(at)) {
        case Int8: return CharsetEncoding({}, int8_t(byte(at + 1)));
        case Int16: return CharsetEncoding({}, int16_t(byte(at + 1) | byte(at + 2) << 8));
        case Ident: return CharsetEncoding(text.substr(std::min(at + 2, text.size()), byte(at + 1)), 0);
        default: return nullptr;
        }
    }
    while (byte(at) == ' ' || byte(at) == '\t') ++at;
    if (byte(at) != '=') return nullptr;
    ++at;
    while (byte(at) == ' ' || byte(at) == '\t') ++at;
    size_t end = at;
    while (end < text.size() && IdentifierChar(text[end])) ++end;
    std::string_view value = text.substr(at, end - at);
    if (value.empty()) return nullptr;
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return value.size() <= 3 ? CharsetEncoding({}, std::stoi(std::string(value))) : nullptr;
    return CharsetEncoding(value, 0);
}

// Converters of iconv, opened on first use, one set a thread (a converter has state).
class TConverters {
public:
    ~TConverters()
    {
        for (auto* set : {&FDecoders, &FEncoders})
            for (iconv_t cd : *set)
                if (cd != iconv_t(-1)) iconv_close(cd);
    }

    // From the code page to UTF-16, or back; (iconv_t)-1 when the system has no converter.
    iconv_t Get(TFormEncoding encoding, bool decode)
    {
        iconv_t& cd = (decode ? FDecoders : FEncoders)[size_t(encoding)];
        if (cd == iconv_t(-1) && !(decode ? FDecodersTried : FEncodersTried)[size_t(encoding)]) {
            (decode ? FDecodersTried : FEncodersTried)[size_t(encoding)] = true;
            const char* name = CodePages[size_t(encoding)].Name;
            cd = decode ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
        }
        if (cd != iconv_t(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return cd;
    }

private:
    static std::array<iconv_t, CodePageCount> Closed()
    {
        std::array<iconv_t, CodePageCount> set;
        set.fill(iconv_t(-1));
        return set;
    }
    std::array<iconv_t, CodePageCount> FDecoders = Closed(), FEncoders = Closed();
    std::array<bool, CodePageCount> FDecodersTried{}, FEncodersTried{};
};

TConverters& Converters()
{
    thread_local TConverters converters;
    return converters;
}

}  // namespace

bool BeyondAscii(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
}

String FormEncodingName(TFormEncoding encoding)
{
    if (encoding == TFormEncoding::Utf8) return u"UTF-8";
    return u"code page " + IntToStr(CodePages[size_t(encoding)].Number);
}

TFormEncoding FormEncodingOf(std::string_view text, bool binary)
{
    constexpr std::string_view Name = "charset";
    for (size_t at = 0; at + Name.size() <= text.size(); ++at) {
        if (Lower(text[at]) != 'c' || !SameLetters(text.substr(at, Name.size()), Name)) continue;
        // The last part of a property's name: "Font.Charset", "Charset". In text the name
        // starts a line; in a binary stream it follows its length byte.
        size_t end = at + Name.size();
        char before = at > 0 ? text[at - 1] : '\n';
        if (binary) {
            if (before != '.' && uint8_t(before) != Name.size()) continue;
        } else {
            if (end < text.size() && IdentifierChar(text[end])) continue;
            size_t start = at;
            while (start > 0 && (IdentifierChar(text[start - 1]) || text[start - 1] == '.')) --start;
            if (start != at && before != '.') continue;
            while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
            if (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') continue;
        }
        if (const TFormEncoding* encoding = CharsetAt(text, end, binary)) return *encoding;
    }
    return TFormEncoding::Cp1252;
}

String DecodeFormBytes(std::string_view bytes, TFormEncoding encoding)
{
    if (encoding == TFormEncoding::Utf8) return Utf8ToString(bytes);
    String out;
    if (!BeyondAscii(bytes)) {
        out.assign(bytes.begin(), bytes.end());
        return out;
    }
    iconv_t cd = Converters().Get(encoding, true);
    std::u16string buffer(bytes.size() + 4, u'\0');  // no code page gives more than a character a byte
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    // Converts what it can; 0, or why it stopped.
    auto put = [&](bool flush) {
        char* target = reinterpret_cast<char*>(buffer.data());
        size_t targetLeft = buffer.size() * sizeof(char16_t);
        size_t result = flush ? iconv(cd, nullptr, nullptr, &target, &targetLeft) : iconv(cd, &in, &inLeft, &target, &targetLeft);
        int error = result == size_t(-1) ? errno : 0;
        out.append(buffer.data(), size_t(target - reinterpret_cast<char*>(buffer.data())) / sizeof(char16_t));
        return error;
    };
    while (inLeft > 0) {
        int error = cd == iconv_t(-1) ? EILSEQ : put(false);
        if (error != 0 && error != E2BIG) {
            // A byte the code page doesn't define, or a lead byte without its trail.
            out += char16_t(uint8_t(*in));
            ++in;
            --inLeft;
            if (cd != iconv_t(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    if (cd != iconv_t(-1)) put(true);  // a character a stateful code page still holds
    return out;
}

bool EncodeFormBytes(const String& text, TFormEncoding encoding, std::string& out)
{
    if (encoding == TFormEncoding::Utf8) {
        out = StringToUtf8(text);
        return true;
    }
    out.clear();
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
        out.assign(text.begin(), text.end());
        return true;
    }
    iconv_t cd = Converters().Get(encoding, false);
    if (cd == iconv_t(-1)) return false;
    std::string buffer(text.size() * 4 + 8, '\0');
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * sizeof(char16_t);
    char* target = buffer.data();
    size_t targetLeft = buffer.size();
    if (iconv(cd, &in, &inLeft, &target, &targetLeft) == size_t(-1) ||
        iconv(cd, nullptr, nullptr, &target, &targetLeft) == size_t(-1))
        return false;
    out.assign(buffer.data(), size_t(target - buffer.data()));
    // A converter may map a character onto a neighbour of it; only what reads back is kept.
    return DecodeFormBytes(out, encoding) == text;
}
