#include "formfile/FormBinary.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The value types of the stream, by their type byte. 21 is Delphi's double (Free Pascal
// gives it to UTF-16 strings, but never writes it to a form); 22 is Free Pascal's unsigned
// 64-bit integer.
enum : uint8_t {
    vtNull, vtList, vtInt8, vtInt16, vtInt32, vtExtended, vtString, vtIdent, vtFalse, vtTrue, vtBinary, vtSet,
    vtLString, vtNil, vtCollection, vtSingle, vtCurrency, vtDate, vtWString, vtInt64, vtUTF8String, vtDouble, vtQWord
};

constexpr std::string_view Signature = "TPF0";
// The resource header's type: FF and RT_RCDATA (10) as a 16-bit number.
constexpr std::string_view ResourceType("\xFF\x0A\x00", 3);
// Object flags: the prefix byte is $F0 with these.
constexpr uint8_t FlagsPrefix = 0xF0, ffInherited = 1, ffChildPos = 2, ffInline = 4;
constexpr uint16_t ResourceFlags = 0x1030;  // moveable, pure, discardable: what the IDE writes

TFormValueKind KindOf(uint8_t type)
{
    switch (type) {
    case vtInt8:
    case vtInt16:
    case vtInt32:
    case vtInt64:
    case vtQWord: return TFormValueKind::vaInteger;
    case vtExtended:
    case vtSingle:
    case vtCurrency:
    case vtDate:
    case vtDouble: return TFormValueKind::vaFloat;
    case vtString:
    case vtLString:
    case vtWString:
    case vtUTF8String: return TFormValueKind::vaString;
    case vtSet: return TFormValueKind::vaSet;
    case vtList: return TFormValueKind::vaList;
    case vtCollection: return TFormValueKind::vaCollection;
    case vtBinary: return TFormValueKind::vaBinary;
    default: return TFormValueKind::vaIdent;  // identifiers, False, True, nil, Null
    }
}

uint64_t LittleEndian(std::string_view bytes)
{
    uint64_t v = 0;
    for (size_t i = bytes.size(); i-- > 0;) v = v << 8 | uint8_t(bytes[i]);
    return v;
}

void PutLittleEndian(std::string& out, uint64_t v, size_t size)
{
    for (size_t i = 0; i < size; ++i, v >>= 8) out += char(v & 0xFF);
}

// The 80-bit extended real: 64 bits of mantissa with an explicit integer bit, a 15-bit
// exponent biased by 16383 and the sign. Worked out arithmetically, so that it reads the
// same wherever long double is wider or narrower than it.
constexpr int ExtendedBias = 16383, ExtendedMantissaBits = 63;

// Zero or a finite normal number, whose integer bit is set: what the text format reads back
// (it has no denormals), and what the processor takes (not the unnormals of the 8087).
bool ExtendedInRange(std::string_view bytes)
{
    unsigned exponent = unsigned(LittleEndian(bytes.substr(8, 2))) & 0x7FFF;
    uint64_t mantissa = LittleEndian(bytes.substr(0, 8));
    return exponent != 0x7FFF && (exponent == 0 ? mantissa == 0 : (mantissa >> 63) != 0);
}

long double ExtendedValue(std::string_view bytes)
{
    uint64_t mantissa = LittleEndian(bytes.substr(0, 8));
    unsigned top = unsigned(LittleEndian(bytes.substr(8, 2)));
    int exponent = int(top & 0x7FFF);
    long double v = std::ldexp((long double)mantissa, (exponent == 0 ? 1 : exponent) - ExtendedBias - ExtendedMantissaBits);
    return top & 0x8000 ? -v : v;
}

// False when V is too large for the format (which long double may be, where it is wider).
bool PutExtended(std::string& out, long double v)
{
    uint64_t mantissa = 0;
    unsigned exponent = 0;
    long double magnitude = std::fabs(v);
    if (magnitude != 0) {
        int e = 0;
        long double fraction = std::frexp(magnitude, &e);  // magnitude = fraction × 2^e, fraction in [0.5, 1)
        int biased = e - 1 + ExtendedBias;
        if (biased >= 0x7FFF) return false;
        if (biased >= 1) {
            mantissa = uint64_t(std::ldexp(fraction, 64));
            exponent = unsigned(biased);
        } else {
            mantissa = uint64_t(std::ldexp(magnitude, ExtendedBias - 1 + ExtendedMantissaBits));
        }
    }
    PutLittleEndian(out, mantissa, 8);
    PutLittleEndian(out, exponent | (std::signbit(v) ? 0x8000u : 0), 2);
    return true;
}

bool IsIdentStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// An identifier, or (Dotted) identifiers joined by dots, as the text format reads them.
bool IsIdentifier(std::string_view s, bool dotted)
{
    bool start = true;
    for (unsigned char c : s) {
        if (start) {
            if (!IsIdentStart(c)) return false;
            start = false;
        } else if (c == '.' && dotted) {
            start = true;
        } else if (!IsIdentStart(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return !start;
}

bool IsDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

String Utf16LittleEndian(std::string_view bytes)
{
    String out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) out[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    return out;
}

}  // namespace

bool IsBinaryForm(std::string_view bytes)
{
    return bytes.starts_with(Signature) || bytes.starts_with(ResourceType);
}

std::string_view BinaryRealSuffix(uint8_t type)
{
    return type == vtSingle ? "s" : type == vtCurrency ? "c" : type == vtDate ? "d" : "";
}

uint8_t BinaryRealType(char suffix)
{
    suffix = char(suffix | 0x20);
    return suffix == 's' ? vtSingle : suffix == 'c' ? vtCurrency : suffix == 'd' ? vtDate : 0;
}

// ---- Reader ---------------------------------------------------------------------------

void TBinaryFormParser::Fail(size_t at, const String& what) const
{
    throw EReadError(PlaceText(int(FOffset + at), TFormFormat::ffBinary) + what);
}

String TBinaryFormParser::Where() const
{
    return FProperty.empty() ? String() : ReadableText(DecodeFormBytes(FProperty, FNamesEncoding)) + u": ";
}

void TBinaryFormParser::Need(size_t count, const char16_t* what) const
{
    if (count > FBytes.size() - FPos)
        Fail(FPos, Where() + u"the stream ends inside " + what + u" (" + IntToStr(int64_t(count)) + u" bytes needed, " +
                       IntToStr(int64_t(FBytes.size() - FPos)) + u" left)");
}

uint8_t TBinaryFormParser::Byte(const char16_t* what)
{
    Need(1, what);
    return uint8_t(FBytes[FPos++]);
}

uint64_t TBinaryFormParser::Unsigned(size_t size, const char16_t* what)
{
    return LittleEndian(Take(size, what));
}

std::string_view TBinaryFormParser::Take(size_t size, const char16_t* what)
{
    Need(size, what);
    std::string_view taken = FBytes.substr(FPos, size);
    FPos += size;
    return taken;
}

std::string_view TBinaryFormParser::ShortString(const char16_t* what)
{
    size_t size = Byte(what);
    return Take(size, what);
}

std::string_view TBinaryFormParser::Identifier(const char16_t* what, bool dotted, bool mayBeEmpty)
{
    size_t at = FPos;
    std::string_view name = ShortString(what);
    if (name.empty() && mayBeEmpty) return name;
    if (!IsIdentifier(name, dotted))
        Fail(at, Where() + what + u" '" + ReadableText(DecodeFormBytes(name, FNamesEncoding)) + u"' is not an identifier");
    NameBytes(name);
    return name;
}

// The names are UTF-8 if all of them are, and so are the 8-bit strings.
void TBinaryFormParser::NameBytes(std::string_view bytes)
{
    if (!BeyondAscii(bytes)) return;
    FNamesBeyondAscii = true;
    if (FAllNamesUtf8) FAllNamesUtf8 = IsValidUtf8(bytes);
}

void TBinaryFormParser::StringBytes(std::string_view bytes)
{
    if (!BeyondAscii(bytes)) return;
    FStringsBeyondAscii = true;
    if (FAllStringsUtf8) FAllStringsUtf8 = IsValidUtf8(bytes);
}

void TBinaryFormParser::Enter()
{
    if (++FDepth > MaxFormNesting) Fail(FPos, u"nesting deeper than " + IntToStr(MaxFormNesting) + u" levels");
}

const String* TBinaryFormParser::Name(std::string_view bytes)
{
    auto [at, added] = FNames->ByBytes.try_emplace(bytes);
    if (added) at->second = DecodeFormBytes(bytes, FNamesEncoding);
    return &at->second;
}

// FF 0A 00, the name (FF and a 16-bit number, or characters up to a zero byte), 16 bits of
// flags and the size of the stream that follows.
void TBinaryFormParser::Header(size_t& dataEnd)
{
    FPos = ResourceType.size();
    if (Peek() == 0xFF) {
        Take(3, u"the resource header's name");
    } else {
        size_t end = FBytes.find('\0', FPos);
        if (end == std::string_view::npos) Fail(FPos, u"the resource header's name has no end");
        FPos = end + 1;
    }
    Take(2, u"the resource header's flags");
    size_t sizeAt = FPos;
    uint64_t size = Unsigned(4, u"the resource header's size");
    if (size > FBytes.size() - FPos)
        Fail(sizeAt, u"the resource header gives " + IntToStr(int64_t(size)) + u" bytes of form data, but " +
                         IntToStr(int64_t(FBytes.size() - FPos)) + u" follow");
    dataEnd = FPos + size_t(size);
}

void TBinaryFormParser::Parse(TFormFile& file)
{
    size_t dataEnd = FBytes.size();
    bool header = FBytes.starts_with(ResourceType);
    if (header) Header(dataEnd);
    if (FBytes.substr(FPos, Signature.size()) != Signature)
        Fail(FPos, header ? u"expected the signature TPF0 after the resource header" : u"expected the signature TPF0");
    FPos += Signature.size();
    Object(file.Root, 0);
    if (FPos > dataEnd)
        Fail(dataEnd, u"the form data runs on past the " + IntToStr(int64_t(dataEnd)) + u" bytes that the resource header gives");
    file.Trailing = FBytes.substr(FPos);
    file.Format = TFormFormat::ffBinary;
    // The encodings are known only now that every name and string was seen; where either is no
    // UTF-8, it is the file's code page.
    const TFormEncoding codePage = FAllNamesUtf8 && FAllStringsUtf8 ? TFormEncoding::Utf8 : FormEncodingOf(FBytes, true);
    file.Encoding = FAllNamesUtf8 ? TFormEncoding::Utf8 : codePage;
    file.StringsEncoding = FAllStringsUtf8 ? TFormEncoding::Utf8 : codePage;
    auto encode = [&](auto& self, TFormObject& object) -> void {
        object.FEncoding = file.Encoding;
        object.FStringsEncoding = file.StringsEncoding;
        for (auto& child : object.Children) self(self, *child);
    };
    encode(encode, file.Root);
}

void TBinaryFormParser::Object(TFormObject& object, size_t leadingStart)
{
    Enter();
    FProperty = {};
    const size_t start = FPos;
    object.FBinary = true;
    object.Line = int(FOffset + start);
    object.FHead = FBytes.data() + start;
    object.FLeadingSize = leadingStart < start ? uint32_t(start - leadingStart) : TFormObject::NoLeading;
    if ((Peek() & FlagsPrefix) == FlagsPrefix) {
        uint8_t flags = Byte(u"an object's flags") & 0x0F;
        object.Kind = flags & ffInherited ? TFormObjectKind::okInherited
                      : flags & ffInline  ? TFormObjectKind::okInline
                                          : TFormObjectKind::okObject;
        if (flags & ffChildPos) {
            size_t at = FPos;
            uint8_t type = Byte(u"an object's child position");
            size_t size = type == vtInt8 ? 1 : type == vtInt16 ? 2 : type == vtInt32 ? 4 : 0;
            if (size == 0) Fail(at, u"expected the child position as an integer");
            Take(size, u"an object's child position");
            int64_t position = Integer(FBytes.substr(at, 1 + size));
            if (position < 0) Fail(at, u"child position " + IntToStr(position) + u" is negative");
            object.Index = int(position);
        }
    }
    std::string_view className = Identifier(u"a class name", true);
    std::string_view name = Identifier(u"a component name", true, true);
    object.FClassNameText = className.data();
    object.FClassNameSize = uint32_t(className.size());
    object.FNameText = name.data();
    object.FNameSize = uint32_t(name.size());
    object.FHeadSize = uint32_t(FPos - start);

    const size_t properties = FPos;
    uint32_t count = 0;
    for (; Peek() != vtNull || FPos >= FBytes.size(); ++count) Property(nullptr);
    object.FPropertyText = FBytes.data() + properties;
    object.FPropertyTextSize = uint32_t(FPos - properties);
    object.FPropertyCount = count;
    object.FPropertyLine = int(FOffset + properties);
    object.FNames = FNames;
    object.FFolded = true;
    FProperty = {};
    ++FPos;  // the end of the properties
    while (Peek() != vtNull || FPos >= FBytes.size()) {
        auto child = std::make_unique<TFormObject>();
        Object(*child, FPos);
        object.Children.push_back(std::move(child));
    }
    ++FPos;  // the end of the children
    object.Children.shrink_to_fit();
    Leave();
}

void TBinaryFormParser::Property(std::vector<TFormProperty>* into)
{
    const size_t start = FPos;
    FProperty = {};
    std::string_view name = Identifier(u"a property name", true);
    FProperty = name;
    if (!into) return Value(nullptr);
    TFormProperty& prop = into->emplace_back();
    prop.Line = int(FOffset + start);
    if (FNames) prop.FName = Name(name);
    else prop.SetName(DecodeFormBytes(name, FNamesEncoding));  // a decoded list's items: among the names made in code
    Value(&prop.Value);
}

std::vector<TFormProperty> TBinaryFormParser::ParseProperties(size_t count)
{
    std::vector<TFormProperty> properties;
    properties.reserve(count);
    while (FPos < FBytes.size()) Property(&properties);
    return properties;
}

void TBinaryFormParser::Value(TFormValue* into)
{
    Enter();
    const size_t start = FPos;
    const uint8_t type = Byte(u"a value");
    auto length = [&](const char16_t* what, size_t unit) {
        size_t at = FPos;
        uint64_t n = Unsigned(4, what);
        if (n * unit > FBytes.size() - FPos)
            Fail(at, Where() + what + u" of " + IntToStr(int64_t(n)) + (unit == 2 ? u" characters" : u" bytes") +
                         u", longer than the " + IntToStr(int64_t(FBytes.size() - FPos)) + u" bytes left");
        return size_t(n * unit);
    };
    auto real = [&](size_t size, bool finite) {
        if (!finite) Fail(start, Where() + u"real number out of range");
        FPos += size;
    };
    switch (type) {
    case vtNull:
    case vtFalse:
    case vtTrue:
    case vtNil: break;
    case vtInt8: Take(1, u"an integer"); break;
    case vtInt16: Take(2, u"an integer"); break;
    case vtInt32: Take(4, u"an integer"); break;
    case vtInt64: Take(8, u"an integer"); break;
    case vtQWord:
        if (Unsigned(8, u"an integer") > uint64_t(std::numeric_limits<int64_t>::max()))
            Fail(start, Where() + u"integer out of range");
        break;
    case vtExtended: Need(10, u"a real number"); real(10, ExtendedInRange(FBytes.substr(FPos, 10))); break;
    case vtSingle:
        Need(4, u"a real number");
        real(4, std::isfinite(std::bit_cast<float>(uint32_t(LittleEndian(FBytes.substr(FPos, 4))))));
        break;
    case vtDouble:
    case vtDate:
        Need(8, u"a real number");
        real(8, std::isfinite(std::bit_cast<double>(LittleEndian(FBytes.substr(FPos, 8)))));
        break;
    case vtCurrency: Take(8, u"a currency value"); break;
    case vtString: StringBytes(ShortString(u"a string")); break;
    case vtLString: StringBytes(Take(length(u"a string", 1), u"a string")); break;
    case vtUTF8String: {
        size_t at = FPos;
        if (!IsValidUtf8(Take(length(u"a UTF-8 string", 1), u"a UTF-8 string")))
            Fail(at, Where() + u"a UTF-8 string that is not valid UTF-8");
        break;
    }
    case vtWString: Take(length(u"a wide string", 2), u"a wide string"); break;
    case vtIdent: Identifier(u"an identifier", true); break;
    case vtBinary: Take(length(u"binary data", 1), u"binary data"); break;
    case vtSet:
        for (;;) {
            size_t at = FPos;
            std::string_view element = ShortString(u"a set element");
            if (element.empty()) break;
            if (!IsIdentifier(element, false) && !IsDigits(element))
                Fail(at, Where() + u"set element '" + ReadableText(DecodeFormBytes(element, FNamesEncoding)) + u"' is not an identifier");
            NameBytes(element);
        }
        break;
    case vtList:
        while (Peek() != vtNull || FPos >= FBytes.size()) Value(nullptr);
        ++FPos;
        break;
    case vtCollection: Collection(into); break;
    default: Fail(start, Where() + u"unknown value type $" + IntToHex(type, 2));
    }
    if (into) {
        into->Kind = KindOf(type);
        into->FEncoding = type == vtIdent || type == vtSet ? FNamesEncoding : FStringsEncoding;
        if (type == vtList) into->SetNamesEncoding(FNamesEncoding);
        into->FBinary = TFormValue::BinaryRead | type;
        into->SetText(FBytes.substr(start, FPos - start));
    }
    Leave();
}

// Items up to a zero byte; each is a list marker and its properties up to a zero byte.
void TBinaryFormParser::Collection(TFormValue* into)
{
    std::vector<TFormItem> items;
    const std::string_view property = FProperty;
    while (Peek() != vtNull || FPos >= FBytes.size()) {
        size_t at = FPos;
        uint8_t marker = Byte(u"a collection");
        if (marker == vtInt8 || marker == vtInt16 || marker == vtInt32)
            Fail(at, Where() + u"a collection item with an order index, which form files don't hold");
        if (marker != vtList) Fail(at, Where() + u"expected an item or the end of the collection");
        Enter();
        TFormItem* item = into ? &items.emplace_back() : nullptr;
        while (Peek() != vtNull || FPos >= FBytes.size()) Property(item ? &item->Properties : nullptr);
        if (item) item->Properties.shrink_to_fit();
        FProperty = property;
        ++FPos;
        Leave();
    }
    ++FPos;
    if (into) {
        items.shrink_to_fit();
        into->Items() = std::move(items);
    }
}

// ---- Decoders -------------------------------------------------------------------------

int64_t TBinaryFormParser::Integer(std::string_view value)
{
    std::string_view payload = value.substr(1);
    switch (uint8_t(value[0])) {
    case vtInt8: return int8_t(LittleEndian(payload.substr(0, 1)));
    case vtInt16: return int16_t(LittleEndian(payload.substr(0, 2)));
    case vtInt32: return int32_t(LittleEndian(payload.substr(0, 4)));
    case vtInt64:
    case vtQWord: return int64_t(LittleEndian(payload.substr(0, 8)));
    default: return 0;
    }
}

long double TBinaryFormParser::Float(std::string_view value)
{
    std::string_view payload = value.substr(1);
    switch (uint8_t(value[0])) {
    case vtExtended: return ExtendedValue(payload);
    case vtSingle: return std::bit_cast<float>(uint32_t(LittleEndian(payload.substr(0, 4))));
    case vtDouble:
    case vtDate: return std::bit_cast<double>(LittleEndian(payload.substr(0, 8)));
    case vtCurrency: return (long double)int64_t(LittleEndian(payload.substr(0, 8))) / 10000;
    default: return 0;
    }
}

String TBinaryFormParser::Str(std::string_view value, TFormEncoding encoding)
{
    std::string_view payload = value.substr(1);
    switch (uint8_t(value[0])) {
    case vtString:
    case vtIdent: return DecodeFormBytes(payload.substr(1), encoding);
    case vtLString: return DecodeFormBytes(payload.substr(4), encoding);
    case vtUTF8String: return Utf8ToString(payload.substr(4));
    case vtWString: return Utf16LittleEndian(payload.substr(4));
    case vtFalse: return u"False";
    case vtTrue: return u"True";
    case vtNil: return u"nil";
    case vtNull: return u"Null";
    default: return {};
    }
}

std::vector<String> TBinaryFormParser::Elements(std::string_view value, TFormEncoding encoding)
{
    std::vector<String> elements;
    if (uint8_t(value[0]) != vtSet) return elements;
    for (size_t at = 1; at < value.size() && value[at] != 0; at += 1 + uint8_t(value[at]))
        elements.push_back(DecodeFormBytes(value.substr(at + 1, uint8_t(value[at])), encoding));
    return elements;
}

TBinaryFormParser::TEncodings TBinaryFormParser::Encodings(std::string_view stream)
{
    TBinaryFormParser parser(stream, 0, TFormEncoding::Utf8, TFormEncoding::Utf8);
    TFormFile file;
    parser.Parse(file);
    TEncodings encodings;
    if (parser.FNamesBeyondAscii) encodings.Names = file.Encoding;
    if (parser.FStringsBeyondAscii) encodings.Strings = file.StringsEncoding;
    return encodings;
}

std::vector<TFormValue> TBinaryFormParser::List(std::string_view value, TFormEncoding namesEncoding, TFormEncoding stringsEncoding)
{
    std::vector<TFormValue> values;
    if (uint8_t(value[0]) != vtList) return values;
    TBinaryFormParser parser(value, 0, namesEncoding, stringsEncoding);
    parser.FPos = 1;
    while (parser.Peek() != vtNull) parser.Value(&values.emplace_back());
    return values;
}

TBytes TBinaryFormParser::Bytes(std::string_view value)
{
    if (uint8_t(value[0]) != vtBinary) return {};
    std::string_view payload = value.substr(5);
    return TBytes(payload.begin(), payload.end());
}

// ---- Writer ---------------------------------------------------------------------------

namespace {

[[noreturn]] void CannotWrite(const String& what)
{
    throw EWriteError(u"Cannot write the form as a binary stream: " + what);
}

bool IsAscii(const String& text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

constexpr int64_t TenThousand = 10000;

// The ten-thousandths that a currency's text gives ("125000c" without its suffix, "1.5E2"),
// exactly: none when it is no whole number of them or out of a currency's range.
std::optional<int64_t> CurrencyOfText(std::string_view text)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
    std::string digits;
    int shift = 0;  // the count is Digits × 10^Shift
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) digits += text[i];
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, --shift) digits += text[i];
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        int exponent = 0;
        auto [end, ec] = std::from_chars(text.data() + i + (text[i + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
        if (ec != std::errc()) return std::nullopt;
        i = size_t(end - text.data());
        shift += std::clamp(exponent, -100, 100);
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    for (; shift < 0 && !digits.empty(); ++shift) {
        if (digits.back() != '0') return std::nullopt;
        digits.pop_back();
    }
    if (digits.empty()) return 0;
    if (size_t(shift) + digits.size() > 19) return std::nullopt;
    digits.append(size_t(shift), '0');
    const uint64_t magnitude = std::stoull(digits);
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0)) return std::nullopt;
    return negative ? int64_t(0 - magnitude) : int64_t(magnitude);
}

}  // namespace

std::optional<int64_t> CurrencyUnits(const TFormValue& value)
{
    const std::string_view text = value.Text();
    if (!text.empty() && value.Format() == TFormFormat::ffBinary) return int64_t(LittleEndian(text.substr(1, 8)));
    if (!text.empty()) return CurrencyOfText(text.substr(0, text.size() - 1));
    const long double rounded = std::nearbyint(value.Float() * TenThousand);
    if (!(rounded >= -0x1p63L && rounded < 0x1p63L) || (long double)int64_t(rounded) / TenThousand != value.Float())
        return std::nullopt;
    return int64_t(rounded);
}

// A name as a reader reads it back, or EWriteError: a component's may be empty; a set element
// may be digits (a set of small numbers); every other is an identifier or dotted ones, in the
// encoding of the stream's other names, and at most 255 bytes, which its length byte counts.
std::string TBinaryFormWriter::Name(const String& text, const char16_t* what, TNameKind kind) const
{
    std::string bytes;
    auto refuse = [&](const char16_t* why) { CannotWrite(String(what) + u" '" + ReadableText(text) + u"' " + why); };
    if (!EncodeFormBytes(text, FNamesEncoding, bytes))
        refuse(u"has characters beyond the code page that the stream's other names are in");
    if (bytes.size() > 255) refuse(u"is longer than the 255 bytes a stream holds");
    const bool valid = kind == TNameKind::nkSetElement ? IsIdentifier(bytes, false) || IsDigits(bytes)
                                                       : (bytes.empty() && kind == TNameKind::nkComponentName) ||
                                                             IsIdentifier(bytes, true);
    if (!valid) refuse(u"is not an identifier");
    return bytes;
}

void TBinaryFormWriter::ShortString(std::string& out, const String& text, const char16_t* what, TNameKind kind)
{
    const std::string bytes = Name(text, what, kind);
    out += char(bytes.size());
    out += bytes;
}

void TBinaryFormWriter::Integer(std::string& out, int64_t v)
{
    if (v >= INT8_MIN && v <= INT8_MAX) {
        out += char(vtInt8);
        PutLittleEndian(out, uint64_t(v), 1);
    } else if (v >= INT16_MIN && v <= INT16_MAX) {
        out += char(vtInt16);
        PutLittleEndian(out, uint64_t(v), 2);
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        out += char(vtInt32);
        PutLittleEndian(out, uint64_t(v), 4);
    } else {
        out += char(vtInt64);
        PutLittleEndian(out, uint64_t(v), 8);
    }
}

// A real in the type it was read as (a text's suffix: 's' single, 'c' currency, 'd' date),
// else as extended.
void TBinaryFormWriter::Float(std::string& out, const TFormValue& value)
{
    uint8_t type = vtExtended;
    const std::string_view text = value.Text();
    if (value.FBinary) {
        type = value.FBinary & ~TFormValue::BinaryRead;
    } else if (!text.empty()) {
        if (uint8_t suffixed = BinaryRealType(text.back())) type = suffixed;
    }
    long double v = value.Float();
    auto outOfRange = [&] {
        CannotWrite(u"the real number " + Utf8ToString(text.empty() ? FormValueText(value, 0, "\n") : std::string(text)) +
                    u" is out of range");
    };
    out += char(type);
    switch (type) {
    case vtSingle: {
        float f = float(v);
        if (!std::isfinite(f)) outOfRange();
        PutLittleEndian(out, std::bit_cast<uint32_t>(f), 4);
        break;
    }
    case vtDouble:
    case vtDate: {
        double d = double(v);
        if (!std::isfinite(d)) outOfRange();
        PutLittleEndian(out, std::bit_cast<uint64_t>(d), 8);
        break;
    }
    case vtCurrency:
        if (std::optional<int64_t> units = CurrencyUnits(value)) {
            PutLittleEndian(out, uint64_t(*units), 8);
            break;
        }
        [[fallthrough]];  // the value exactly, which a currency can't hold
    default:
        out.back() = char(vtExtended);
        if (!PutExtended(out, v)) outOfRange();
    }
}

// ASCII as 8-bit strings (short ones up to 255 bytes), as the platform writes it. Other text
// as UTF-8 when it was read as that; in the 8-bit code page of a file whose 8-bit strings
// are in one, when it fits (its bytes then stay what they were) and its bytes aren't UTF-8
// too (with them, the stream's strings could read as UTF-8); else as UTF-16, which every
// reader takes whatever its code page.
void TBinaryFormWriter::Str(std::string& out, const String& text, uint8_t kept)
{
    std::string bytes;
    uint8_t type = vtWString;
    if (IsAscii(text)) {
        bytes = StringToUtf8(text);
        type = vtString;
    } else if (kept == vtUTF8String) {
        bytes = StringToUtf8(text);
        type = vtUTF8String;
    } else if (FStringsEncoding != TFormEncoding::Utf8 && EncodeFormBytes(text, FStringsEncoding, bytes) && !IsValidUtf8(bytes)) {
        type = vtString;
    }
    if (type == vtString && bytes.size() > 255) type = vtLString;
    out += char(type);
    if (type == vtString) {
        out += char(bytes.size());
        out += bytes;
    } else if (type == vtWString) {
        PutLittleEndian(out, text.size(), 4);
        for (char16_t c : text) PutLittleEndian(out, c, 2);
    } else {
        PutLittleEndian(out, bytes.size(), 4);
        out += bytes;
    }
}

void TBinaryFormWriter::Value(std::string& out, const TFormValue& value)
{
    if (value.FBinary && !value.Text().empty() && value.Kind != TFormValueKind::vaCollection) {
        out += value.Text();
        return;
    }
    switch (value.Kind) {
    case TFormValueKind::vaInteger: Integer(out, value.Integer()); break;
    case TFormValueKind::vaFloat: Float(out, value); break;
    case TFormValueKind::vaString: Str(out, value.Str(), value.FBinary & ~TFormValue::BinaryRead); break;
    case TFormValueKind::vaIdent: {
        // Null goes as an identifier, as Free Pascal writes it: its own type byte would end a list.
        String ident = value.Str();
        if (SameText(ident, u"False")) out += char(vtFalse);
        else if (SameText(ident, u"True")) out += char(vtTrue);
        else if (SameText(ident, u"nil")) out += char(vtNil);
        else {
            out += char(vtIdent);
            ShortString(out, ident, u"the identifier", TNameKind::nkIdentifier);
        }
        break;
    }
    case TFormValueKind::vaSet:
        out += char(vtSet);
        for (const String& element : value.Elements()) ShortString(out, element, u"the set element", TNameKind::nkSetElement);
        out += char(0);
        break;
    case TFormValueKind::vaList:
        out += char(vtList);
        for (const TFormValue& element : value.List()) Value(out, element);
        out += char(vtNull);
        break;
    case TFormValueKind::vaCollection:
        out += char(vtCollection);
        for (const TFormItem& item : value.Items()) {
            out += char(vtList);
            Properties(out, item.Properties);
            out += char(vtNull);
        }
        out += char(vtNull);
        break;
    case TFormValueKind::vaBinary: {
        TBytes bytes = value.Bytes();
        out += char(vtBinary);
        PutLittleEndian(out, bytes.size(), 4);
        out.append(bytes.begin(), bytes.end());
        break;
    }
    }
}

void TBinaryFormWriter::Properties(std::string& out, const std::vector<TFormProperty>& props)
{
    for (const TFormProperty& prop : props) {
        ShortString(out, prop.Name(), u"the property name", TNameKind::nkIdentifier);
        Value(out, prop.Value);
    }
}

void TBinaryFormWriter::Object(std::string& out, const TFormObject& object)
{
    if (object.FBinary && !object.Head().empty()) {
        out += object.Head();
    } else {
        uint8_t flags = (object.Kind == TFormObjectKind::okInherited ? ffInherited : 0) |
                        (object.Kind == TFormObjectKind::okInline ? ffInline : 0) | (object.Index >= 0 ? ffChildPos : 0);
        const std::string className = Name(object.ClassName(), u"the class name", TNameKind::nkIdentifier);
        // A class name of 240 bytes or more starts with a length that reads as the flags byte:
        // it follows a flags byte of its own, with no flags.
        if (flags || (uint8_t(className.size()) & FlagsPrefix) == FlagsPrefix) out += char(FlagsPrefix | flags);
        if (object.Index >= 0) Integer(out, object.Index);
        out += char(className.size());
        out += className;
        ShortString(out, object.Name(), u"the component name", TNameKind::nkComponentName);
    }
    if (TFormLayoutText folded = object.FoldedText(); folded && object.FBinary) out += *folded;
    else Properties(out, object.Properties());
    out += char(vtNull);
    for (const auto& child : object.Children) Object(out, *child);
    out += char(vtNull);
}

std::string TBinaryFormWriter::File(const TFormFile& file)
{
    const TFormObject& root = file.Root;
    const bool asRead = root.FBinary && root.Leading();
    std::string out;
    if (asRead) {
        out = *root.Leading();
    } else {
        // The IDE's header: its name is the form's class in capitals.
        std::string name;
        for (char c : StringToUtf8(root.ClassName())) name += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        out = std::string(ResourceType) + name + '\0';
        PutLittleEndian(out, ResourceFlags, 2);
        PutLittleEndian(out, 0, 4);
        out += Signature;
    }
    const size_t leading = out.size();
    Object(out, root);
    const size_t written = out.size() - leading;
    if (file.Format == TFormFormat::ffBinary) out += file.Trailing;
    // The resource header's size follows the form data's: by as much as it changed, so that
    // whatever the header counted besides (the bytes after the root) stays counted.
    if (out.starts_with(ResourceType)) {
        const size_t sizeAt = leading - Signature.size() - 4;
        uint64_t size = Signature.size() + written;
        if (asRead) {
            size_t read = file.Source()->size() - leading - file.Trailing.size();
            size = LittleEndian(std::string_view(out).substr(sizeAt, 4)) + written - read;
        }
        if (size > UINT32_MAX) CannotWrite(u"it would be larger than a resource holds");
        std::string field;
        PutLittleEndian(field, size, 4);
        out.replace(sizeAt, 4, field);
    }
    // A stream doesn't say its encodings: they are read from its bytes (and its fonts'
    // character sets), which an edit may have changed, as by taking away the last name or
    // string that UTF-8 couldn't read.
    if (FNamesEncoding != TFormEncoding::Utf8 || FStringsEncoding != TFormEncoding::Utf8) {
        TBinaryFormParser::TEncodings back;
        try {
            back = TBinaryFormParser::Encodings(out);
        } catch (const EReadError& e) {
            CannotWrite(u"it would not read back (" + e.Message() + u")");
        }
        auto check = [](const std::optional<TFormEncoding>& read, TFormEncoding encoding, const char16_t* what) {
            if (read && *read != encoding)
                CannotWrite(String(u"its ") + what + u" would read back in " + FormEncodingName(*read) + u", not in " +
                            FormEncodingName(encoding) + u" as they are, which the stream no longer tells");
        };
        check(back.Names, FNamesEncoding, u"names");
        check(back.Strings, FStringsEncoding, u"8-bit strings");
    }
    return out;
}
