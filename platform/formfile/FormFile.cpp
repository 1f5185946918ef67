#include "formfile/FormFile.h"

#include "formfile/FormBinary.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

namespace {

// ---- Helpers --------------------------------------------------------------------------

enum : uint8_t { IdentStart = 1, Digit = 2, Space = 4, Hex = 8 };

// What each byte can be, looked up once per byte in the reader's loops.
constexpr std::array<uint8_t, 256> CharClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        // Bytes above 127 belong to identifiers written in UTF-8 or a code page.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80) classes[c] |= IdentStart;
        if (c >= '0' && c <= '9') classes[c] |= Digit | Hex;
        if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) classes[c] |= Hex;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') classes[c] |= Space;
    }
    return classes;
}();

bool IsIdentStart(unsigned char c) { return CharClasses[c] & IdentStart; }
bool IsIdentChar(unsigned char c) { return CharClasses[c] & (IdentStart | Digit); }
bool IsDigit(unsigned char c) { return CharClasses[c] & Digit; }
bool IsSpace(unsigned char c) { return CharClasses[c] & Space; }

// A hexadecimal digit's value, 16 for any other byte.
constexpr std::array<uint8_t, 256> HexValues = [] {
    std::array<uint8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[c] = uint8_t(c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 16);
    return values;
}();

int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Control characters and characters that show nothing (byte order mark, zero-width and
// direction marks, lone surrogates), which a message gives by their code instead.
bool IsInvisible(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

String PlaceText(int line, TFormFormat format)
{
    return (format == TFormFormat::ffBinary ? u"Byte " : u"Line ") + IntToStr(line) + u": ";
}

String ReadableText(StringView text)
{
    String out;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) {
            out += c;
            out += text[++i];
        } else if (IsInvisible(c)) {
            out += u"#$" + IntToHex(c, 4);
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

bool IsKeyword(std::string_view ident, std::string_view keyword)
{
    if (ident.size() != keyword.size()) return false;
    for (size_t i = 0; i < ident.size(); ++i)
        if ((ident[i] | 0x20) != keyword[i]) return false;
    return true;
}

bool IsObjectKeyword(std::string_view ident)
{
    return IsKeyword(ident, "object") || IsKeyword(ident, "inherited") || IsKeyword(ident, "inline");
}

template <class Node>
Node* FindByName(std::vector<Node>& list, StringView name)
{
    for (Node& node : list)
        if (SameText(node.Name(), name)) return &node;
    return nullptr;
}

// The elements of Stack from Base on, moved into a vector of their own that is no larger
// than they need; Stack is left as it was before them.
template <class T>
std::vector<T> TakeFrom(std::vector<T>& stack, size_t base)
{
    std::vector<T> taken(std::make_move_iterator(stack.begin() + ptrdiff_t(base)), std::make_move_iterator(stack.end()));
    stack.erase(stack.begin() + ptrdiff_t(base), stack.end());
    return taken;
}

struct TNumber {
    bool Real = false;
    int64_t Integer = 0;
    long double Float = 0;
};

// Names made in code, kept once each for as long as the program runs: they come from the
// classes' property tables, so there are few.
const String* MadeName(const String& name)
{
    static std::mutex lock;
    static std::unordered_set<String> names;
    std::lock_guard guard(lock);
    return &*names.insert(name).first;
}

}  // namespace

struct TFormFile::TText {
    std::string Source;
    TFormNames Names;
};

// ---- Reader ---------------------------------------------------------------------------

// Reads a whole file into its tree, checking every value; then, for a value's own text
// (checked already), decodes what it holds when asked.
class TFormParser {
public:
    // Names go into Names when given, else among the names made in code.
    TFormParser(std::string_view text, TFormEncoding encoding, TFormNames* names = nullptr) : FText(text), FEncoding(encoding), FNames(names) {}

    // Checks the whole text; objects keep where their properties are, to make them when asked.
    void Parse(TFormFile& file)
    {
        FKeep = false;
        file.Encoding = file.StringsEncoding = FEncoding;
        size_t eol = FText.find('\n');
        if (eol != std::string_view::npos) file.LineBreak = eol > 0 && FText[eol - 1] == '\r' ? "\r\n" : "\n";
        else if (FText.find('\r') != std::string_view::npos) file.LineBreak = "\r";
        if (FText.starts_with("\xEF\xBB\xBF")) FPos = 3;
        SkipSpace();
        if (!IsObjectKeyword(PeekIdent())) Fail(u"expected 'object', 'inherited' or 'inline'");
        ParseObject(file.Root, FText.substr(0, FPos));
        file.Trailing = SkipSpace();
        if (FPos < FText.size()) Fail(u"expected the end of the text after the last 'end'");
    }

    // The Count properties of an object, from the text that Parse found them in, which starts
    // on Line: made in place without room to spare, since an object may hold millions.
    std::vector<TFormProperty> ParseProperties(int line, size_t count)
    {
        FLine = line;
        FChecked = true;
        std::vector<TFormProperty> properties;
        properties.reserve(count);
        for (;;) {
            std::string_view space = SkipSpace();
            if (AtEnd()) break;
            ParseProperty(space, properties);
        }
        return properties;
    }

    String DecodeString()
    {
        String s;
        ScanString(&s);
        return s;
    }
    TNumber DecodeNumber() { return ScanNumber(); }
    std::vector<String> DecodeSet()
    {
        std::vector<String> elements;
        ScanSet(&elements);
        return elements;
    }
    std::vector<TFormValue> DecodeList()
    {
        std::vector<TFormValue> values;
        ScanList(&values);
        return values;
    }
    TBytes DecodeBinary()
    {
        FChecked = true;
        TBytes bytes;
        ScanBinary(&bytes);
        return bytes;
    }
    String Decode(std::string_view bytes) const { return DecodeFormBytes(bytes, FEncoding); }

private:
    [[noreturn]] void Fail(const String& what) const { throw EReadError(PlaceText(FLine) + what); }

    bool AtEnd() const { return FPos >= FText.size(); }
    unsigned char Peek(size_t ahead = 0) const
    {
        return FPos + ahead < FText.size() ? static_cast<unsigned char>(FText[FPos + ahead]) : 0;
    }

    // Advances over white space, counting lines (CR LF, LF or a lone CR end one).
    std::string_view SkipSpace()
    {
        size_t start = FPos;
        const size_t size = FText.size();
        while (FPos < size) {
            unsigned char c = static_cast<unsigned char>(FText[FPos]);
            if (!IsSpace(c)) break;
            if (c == '\n' || (c == '\r' && (FPos + 1 == size || FText[FPos + 1] != '\n'))) ++FLine;
            ++FPos;
        }
        return FText.substr(start, FPos - start);
    }

    std::string_view PeekIdent() const
    {
        size_t end = FPos;
        if (end < FText.size() && IsIdentStart(static_cast<unsigned char>(FText[end])))
            while (end < FText.size() && IsIdentChar(static_cast<unsigned char>(FText[end]))) ++end;
        return FText.substr(FPos, end - FPos);
    }

    std::string_view ReadIdent(const char16_t* what)
    {
        std::string_view ident = PeekIdent();
        if (ident.empty()) Fail(String(u"expected ") + what);
        FPos += ident.size();
        return ident;
    }

    // Identifiers joined by dots: "Font.Name", "Frame1.Button1".
    std::string_view ReadDottedIdent(const char16_t* what)
    {
        size_t start = FPos;
        ReadIdent(what);
        while (Peek() == '.' && IsIdentStart(Peek(1))) {
            ++FPos;
            ReadIdent(what);
        }
        return FText.substr(start, FPos - start);
    }

    void Enter()
    {
        if (++FDepth > MaxFormNesting) Fail(u"nesting deeper than " + IntToStr(MaxFormNesting) + u" levels");
    }
    void Leave() { --FDepth; }

    void ParseObject(TFormObject& object, std::string_view leading)
    {
        Enter();
        object.FHead = leading.data() + leading.size();
        object.FLeadingSize = uint32_t(leading.size());
        object.Line = FLine;
        size_t headStart = FPos;
        std::string_view keyword = ReadIdent(u"'object'");
        object.Kind = IsKeyword(keyword, "object")      ? TFormObjectKind::okObject
                      : IsKeyword(keyword, "inherited") ? TFormObjectKind::okInherited
                                                        : TFormObjectKind::okInline;
        if (!IsSpace(Peek())) Fail(u"expected a name after '" + AsciiToString(keyword) + u"'");
        SkipSpace();
        std::string_view first = ReadDottedIdent(u"a component name");
        size_t afterFirst = FPos;
        int lineAfterFirst = FLine;
        SkipSpace();
        if (Peek() == ':') {
            ++FPos;
            SkipSpace();
            object.FNameText = first.data();
            object.FNameSize = uint32_t(first.size());
            if (IsKeyword(PeekIdent(), "end")) Fail(u"expected a class name after ':'");
            std::string_view className = ReadDottedIdent(u"a class name after ':'");
            object.FClassNameText = className.data();
            object.FClassNameSize = uint32_t(className.size());
        } else {
            FPos = afterFirst;
            FLine = lineAfterFirst;
            object.FClassNameText = first.data();
            object.FClassNameSize = uint32_t(first.size());
        }
        object.FEncoding = object.FStringsEncoding = FEncoding;
        size_t headEnd = FPos;
        int lineAfterHead = FLine;
        SkipSpace();
        if (Peek() == '[') {
            ++FPos;
            SkipSpace();
            size_t digits = FPos;
            while (IsDigit(Peek())) ++FPos;
            auto [end, ec] = std::from_chars(FText.data() + digits, FText.data() + FPos, object.Index);
            if (FPos == digits || ec != std::errc()) Fail(u"expected a child order index after '['");
            SkipSpace();
            if (Peek() != ']') Fail(u"expected ']'");
            ++FPos;
            headEnd = FPos;
            lineAfterHead = FLine;
        } else {
            FPos = headEnd;
            FLine = lineAfterHead;
        }
        object.FHeadSize = uint32_t(headEnd - headStart);

        const int propertiesLine = FLine;
        uint32_t propertyCount = 0;
        bool childrenStarted = false;
        // The properties end where the space before the first child or "end" starts.
        auto fold = [&](std::string_view space) {
            object.FPropertyText = FText.data() + headEnd;
            object.FPropertyTextSize = uint32_t(size_t(space.data() - FText.data()) - headEnd);
            object.FPropertyCount = propertyCount;
            object.FPropertyLine = propertiesLine;
            object.FNames = FNames;
            object.FFolded = true;
        };
        for (;;) {
            std::string_view space = SkipSpace();
            if (AtEnd()) Fail(u"expected 'end'");
            std::string_view ident = PeekIdent();
            if (IsKeyword(ident, "end")) {
                if (!childrenStarted) fold(space);
                object.FEnd = ident.data();
                object.FEndLeadingSize = uint32_t(space.size());
                FPos += ident.size();
                break;
            }
            if (IsObjectKeyword(ident)) {
                if (!childrenStarted) fold(space);
                childrenStarted = true;
                auto child = std::make_unique<TFormObject>();
                ParseObject(*child, space);
                object.Children.push_back(std::move(child));
                continue;
            }
            if (childrenStarted || ident.empty()) Fail(u"expected 'end'");
            ParseProperty(space, FItemProperties);
            ++propertyCount;
        }
        object.Children.shrink_to_fit();
        Leave();
    }

    // Reads one property onto Into, where its object or item collects it (when kept).
    void ParseProperty(std::string_view leading, std::vector<TFormProperty>& into)
    {
        const int line = FLine;
        const size_t start = FPos;
        std::string_view name = ReadDottedIdent(u"a property name");
        SkipSpace();
        if (Peek() != '=') Fail(u"expected '=' after " + ReadableText(Decode(name)));
        ++FPos;
        SkipSpace();
        TFormProperty prop;
        ParseValue(prop.Value);
        if (!FKeep) return;
        prop.Line = line;
        prop.FName = Name(name);
        prop.FHead = FText.data() + start;
        prop.FLeadingSize = uint32_t(leading.size());
        into.push_back(std::move(prop));
    }

    const String* Name(std::string_view bytes)
    {
        if (!FNames) return MadeName(Decode(bytes));
        auto [at, added] = FNames->ByBytes.try_emplace(bytes);
        if (added) at->second = Decode(bytes);
        return &at->second;
    }

    bool AtNumber() const
    {
        unsigned char c = Peek();
        return IsDigit(c) || c == '$' || ((c == '-' || c == '+') && (IsDigit(Peek(1)) || Peek(1) == '$'));
    }

    void ParseValue(TFormValue& value)
    {
        Enter();
        size_t start = FPos;
        value.FEncoding = FEncoding;
        unsigned char c = Peek();
        if (c == '\'' || c == '#') {
            value.Kind = TFormValueKind::vaString;
            ScanString(nullptr);
        } else if (AtNumber()) {
            value.Kind = ScanNumber().Real ? TFormValueKind::vaFloat : TFormValueKind::vaInteger;
        } else if (c == '[') {
            value.Kind = TFormValueKind::vaSet;
            ScanSet(nullptr);
        } else if (c == '(') {
            value.Kind = TFormValueKind::vaList;
            ScanList(nullptr);
        } else if (c == '<') {
            ParseCollection(value);
        } else if (c == '{') {
            value.Kind = TFormValueKind::vaBinary;
            ScanBinary(nullptr);
        } else if (IsIdentStart(c)) {
            std::string_view ident = PeekIdent();
            if (IsKeyword(ident, "end") || IsObjectKeyword(ident)) Fail(u"expected a value");
            value.Kind = TFormValueKind::vaIdent;
            ReadDottedIdent(u"a value");
        } else {
            Fail(u"expected a value");
        }
        value.SetText(FText.substr(start, FPos - start));
        Leave();
    }

    // 'quoted' parts ('' is a quote), #13 and #$0D characters, and " + " joining pieces
    // across lines; decoded into Out when it is given.
    void ScanString(String* out)
    {
        std::string quoted;  // quoted bytes are decoded together: a multi-byte character may be split
        auto flush = [&] {
            if (out && !quoted.empty()) *out += Decode(quoted);
            quoted.clear();
        };
        for (;;) {
            if (Peek() == '\'') {
                ++FPos;
                for (;;) {
                    size_t run = FPos;
                    while (FPos < FText.size() && FText[FPos] != '\'' && FText[FPos] != '\r' && FText[FPos] != '\n') ++FPos;
                    if (out) quoted.append(FText.substr(run, FPos - run));
                    if (AtEnd() || Peek() != '\'') Fail(u"unterminated string");
                    if (Peek(1) != '\'') break;
                    if (out) quoted += '\'';
                    FPos += 2;
                }
                ++FPos;
            } else if (Peek() == '#') {
                ++FPos;
                flush();
                char32_t code = 0;
                size_t digits = 0;
                bool hex = Peek() == '$';
                if (hex) ++FPos;
                for (;;) {
                    int d = hex ? HexDigit(Peek()) : (IsDigit(Peek()) ? Peek() - '0' : -1);
                    if (d < 0) break;
                    code = code * (hex ? 16 : 10) + char32_t(d);
                    if (code > 0x10FFFF) Fail(u"character code out of range");
                    ++FPos;
                    ++digits;
                }
                if (digits == 0) Fail(u"expected a character code after '#'");
                if (out) AppendCodePoint(*out, code);
            } else {
                // The string may go on after a '+', on this line or the next.
                size_t save = FPos;
                int saveLine = FLine;
                SkipSpace();
                if (Peek() != '+') {
                    FPos = save;
                    FLine = saveLine;
                    break;
                }
                ++FPos;
                SkipSpace();
                if (Peek() != '\'' && Peek() != '#') Fail(u"expected a string after '+'");
            }
        }
        flush();
    }

    TNumber ScanNumber()
    {
        TNumber number;
        size_t start = FPos;
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') {
            negative = Peek() == '-';
            ++FPos;
        }
        if (Peek() == '$') {
            ++FPos;
            uint64_t v = 0;
            size_t digits = 0;
            for (int d; (d = HexDigit(Peek())) >= 0; ++FPos, ++digits) {
                if (digits == 16) Fail(u"integer out of range");
                v = v * 16 + uint64_t(d);
            }
            if (digits == 0) Fail(u"expected hexadecimal digits after '$'");
            if (v > uint64_t(INT64_MAX)) Fail(u"integer out of range");
            number.Integer = negative ? -int64_t(v) : int64_t(v);
            return number;
        }
        size_t digitsStart = FPos;
        while (IsDigit(Peek())) ++FPos;
        if (FPos == digitsStart) Fail(u"expected a number");
        if (Peek() == '.' && IsDigit(Peek(1))) {
            number.Real = true;
            ++FPos;
            while (IsDigit(Peek())) ++FPos;
        }
        if ((Peek() == 'e' || Peek() == 'E') && (IsDigit(Peek(1)) || ((Peek(1) == '-' || Peek(1) == '+') && IsDigit(Peek(2))))) {
            number.Real = true;
            FPos += 2;
            while (IsDigit(Peek())) ++FPos;
        }
        std::string_view text = FText.substr(start, FPos - start);
        if (text.front() == '+') text.remove_prefix(1);
        // A suffix says which real type wrote it (single, currency, date); "12c" is a real too.
        const char suffix = char(Peek() | 0x20);
        if ((suffix == 's' || suffix == 'c' || suffix == 'd') && !IsIdentChar(Peek(1))) {
            number.Real = true;
            ++FPos;
        }
        if (number.Real) {
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number.Float);
            if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(number.Float))
                Fail(u"real number out of range");
            // A currency's text counts its ten-thousandths.
            if (suffix == 'c') number.Float /= 10000;
        } else {
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number.Integer);
            if (ec != std::errc() || end != text.data() + text.size()) Fail(u"integer out of range");
        }
        if (IsIdentChar(Peek())) Fail(u"expected a number");
        return number;
    }

    void ScanSet(std::vector<String>* out)
    {
        ++FPos;
        SkipSpace();
        if (Peek() == ']') {
            ++FPos;
            return;
        }
        for (;;) {
            SkipSpace();
            // Sets of small integers hold numbers.
            std::string_view element;
            if (IsDigit(Peek())) {
                size_t start = FPos;
                while (IsDigit(Peek())) ++FPos;
                element = FText.substr(start, FPos - start);
            } else {
                element = ReadIdent(u"a set element");
            }
            if (out) out->push_back(Decode(element));
            SkipSpace();
            if (Peek() == ']') break;
            if (Peek() != ',') Fail(u"expected ',' or ']'");
            ++FPos;
        }
        ++FPos;
    }

    void ScanList(std::vector<TFormValue>* out)
    {
        ++FPos;
        for (;;) {
            SkipSpace();
            if (AtEnd()) Fail(u"expected ')'");
            if (Peek() == ')') break;
            TFormValue value;
            ParseValue(value);
            if (out) out->push_back(std::move(value));
        }
        ++FPos;
    }

    void ParseCollection(TFormValue& value)
    {
        value.Kind = TFormValueKind::vaCollection;
        ++FPos;
        size_t itemBase = FItems.size();
        for (;;) {
            std::string_view space = SkipSpace();
            if (Peek() == '>') {
                if (FKeep) value.CloseLeading() = space;
                break;
            }
            std::string_view ident = PeekIdent();
            if (!IsKeyword(ident, "item")) Fail(u"expected 'item' or '>'");
            Enter();
            TFormItem item;
            item.FHead = ident.data();
            item.FLeadingSize = uint32_t(space.size());
            FPos += ident.size();
            size_t base = FItemProperties.size();
            for (;;) {
                std::string_view inner = SkipSpace();
                if (AtEnd()) Fail(u"expected 'end'");
                std::string_view name = PeekIdent();
                if (IsKeyword(name, "end")) {
                    item.FEnd = name.data();
                    item.FEndLeadingSize = uint32_t(inner.size());
                    FPos += name.size();
                    break;
                }
                if (name.empty()) Fail(u"expected 'end'");
                ParseProperty(inner, FItemProperties);
            }
            Leave();
            if (!FKeep) continue;
            item.Properties = TakeFrom(FItemProperties, base);
            FItems.push_back(std::move(item));
        }
        if (FKeep) value.Items() = TakeFrom(FItems, itemBase);
        ++FPos;
    }

    // Hexadecimal digits in pairs, white space between them anywhere.
    void ScanBinary(TBytes* out)
    {
        if (FChecked) return ScanCheckedBinary(out);
        ++FPos;
        const char* text = FText.data();
        const size_t size = FText.size();
        size_t digits = 0;
        unsigned high = 0;
        for (;; ++FPos) {
            if (FPos == size) Fail(u"expected '}'");
            unsigned char c = static_cast<unsigned char>(text[FPos]);
            uint8_t cls = CharClasses[c];
            if (cls & Hex) {
                if (out) {
                    unsigned d = unsigned(HexDigit(c));
                    if (digits % 2 == 0) high = d;
                    else out->push_back(uint8_t(high << 4 | d));
                }
                ++digits;
            } else if (cls & Space) {
                if (c == '\n' || (c == '\r' && (FPos + 1 == size || text[FPos + 1] != '\n'))) ++FLine;
            } else if (c == '}') {
                break;
            } else {
                Fail(u"expected hexadecimal digits or '}'");
            }
        }
        if (digits % 2 != 0) Fail(u"odd number of hexadecimal digits in binary data");
        ++FPos;
    }

    // The same over text that Parse checked (binary data runs to megabytes: pictures, image
    // lists): its end is found at once, its lines counted, its digits decoded when asked.
    void ScanCheckedBinary(TBytes* out)
    {
        ++FPos;
        const size_t end = FText.find('}', FPos);
        const std::string_view data = FText.substr(FPos, end - FPos);
        FLine += int(std::count(data.begin(), data.end(), '\n'));
        for (size_t cr = data.find('\r'); cr != std::string_view::npos; cr = data.find('\r', cr + 1))
            if (cr + 1 == data.size() || data[cr + 1] != '\n') ++FLine;  // a lone CR ends a line too
        FPos = end + 1;
        if (!out) return;
        out->resize(data.size() / 2);
        uint8_t* to = out->data();
        unsigned high = 16;
        for (unsigned char c : data) {
            const unsigned digit = HexValues[c];
            if (digit == 16) continue;
            if (high == 16) {
                high = digit;
            } else {
                *to++ = uint8_t(high << 4 | digit);
                high = 16;
            }
        }
        out->resize(size_t(to - out->data()));
    }

    std::string_view FText;
    TFormEncoding FEncoding;
    TFormNames* FNames;
    bool FChecked = false;  // the text was checked by Parse before: values need not be checked again
    size_t FPos = 0;
    int FLine = 1;
    int FDepth = 0;
    bool FKeep = true;  // false: values are checked, but properties and items not made
    // The properties and items read so far of the collection items still open; each takes
    // its own when it ends, so that it holds them without room to spare.
    std::vector<TFormProperty> FItemProperties;
    std::vector<TFormItem> FItems;
};

// ---- Values ---------------------------------------------------------------------------

struct TFormValue::TExtra {
    std::vector<TFormItem> Items;
    std::string_view CloseLeading;
    std::optional<TFormEncoding> NamesEncoding;  // of a list of a binary stream, where not FEncoding
    // The value made in code or detached, of its kind (a string for vaString and vaIdent).
    std::variant<std::monostate, int64_t, long double, String, std::vector<String>, std::vector<TFormValue>, TBytes> Decoded;

    template <class T>
    T DecodedAs() const
    {
        const T* value = std::get_if<T>(&Decoded);
        return value ? *value : T();
    }
};

TFormValue::TFormValue() = default;
TFormValue::TFormValue(const TFormValue& other)
    : FText(other.FText), FExtra(other.FExtra ? std::make_unique<TExtra>(*other.FExtra) : nullptr),
      FTextSize(other.FTextSize), Kind(other.Kind), FDecoded(other.FDecoded), FEncoding(other.FEncoding), FBinary(other.FBinary)
{
}
TFormValue::TFormValue(TFormValue&& other) noexcept = default;
TFormValue& TFormValue::operator=(const TFormValue& other)
{
    if (this != &other) *this = TFormValue(other);
    return *this;
}
TFormValue& TFormValue::operator=(TFormValue&& other) noexcept = default;
TFormValue::~TFormValue() = default;

TFormValue::TExtra& TFormValue::Extra()
{
    if (!FExtra) FExtra = std::make_unique<TExtra>();
    return *FExtra;
}

void TFormValue::SetText(std::string_view text)
{
    FText = text.data();
    FTextSize = uint32_t(text.size());
}

TFormEncoding TFormValue::NamesEncoding() const
{
    return FExtra && FExtra->NamesEncoding ? *FExtra->NamesEncoding : FEncoding;
}

void TFormValue::SetNamesEncoding(TFormEncoding encoding)
{
    if (encoding != FEncoding) Extra().NamesEncoding = encoding;
}

std::vector<TFormItem>& TFormValue::Items() { return Extra().Items; }
const std::vector<TFormItem>& TFormValue::Items() const
{
    static const std::vector<TFormItem> none;
    return FExtra ? FExtra->Items : none;
}
std::string_view& TFormValue::CloseLeading() { return Extra().CloseLeading; }
std::string_view TFormValue::CloseLeading() const { return FExtra ? FExtra->CloseLeading : std::string_view(); }

// A value's bytes as read decode by their format: a binary value's Text is never empty.

int64_t TFormValue::Integer() const
{
    if (Kind != TFormValueKind::vaInteger) return 0;
    if (FDecoded) return FExtra->DecodedAs<int64_t>();
    return FBinary ? TBinaryFormParser::Integer(Text()) : TFormParser(Text(), FEncoding).DecodeNumber().Integer;
}

long double TFormValue::Float() const
{
    if (Kind != TFormValueKind::vaFloat) return 0;
    if (FDecoded) return FExtra->DecodedAs<long double>();
    return FBinary ? TBinaryFormParser::Float(Text()) : TFormParser(Text(), FEncoding).DecodeNumber().Float;
}

bool TFormValue::IsCurrency() const
{
    if (Kind != TFormValueKind::vaFloat) return false;
    if (FBinary) return BinaryRealSuffix(FBinary & ~BinaryRead) == "c";
    return !Text().empty() && BinaryRealType(Text().back()) == BinaryRealType('c');
}

String TFormValue::Str() const
{
    if (FDecoded) return FExtra->DecodedAs<String>();
    if (Kind != TFormValueKind::vaString && Kind != TFormValueKind::vaIdent) return {};
    if (FBinary) return TBinaryFormParser::Str(Text(), FEncoding);
    if (Kind == TFormValueKind::vaString) return TFormParser(Text(), FEncoding).DecodeString();
    return TFormParser(Text(), FEncoding).Decode(Text());
}

std::vector<String> TFormValue::Elements() const
{
    if (FDecoded) return FExtra->DecodedAs<std::vector<String>>();
    if (Kind != TFormValueKind::vaSet) return {};
    return FBinary ? TBinaryFormParser::Elements(Text(), FEncoding) : TFormParser(Text(), FEncoding).DecodeSet();
}

std::vector<TFormValue> TFormValue::List() const
{
    if (FDecoded) return FExtra->DecodedAs<std::vector<TFormValue>>();
    if (Kind != TFormValueKind::vaList) return {};
    return FBinary ? TBinaryFormParser::List(Text(), NamesEncoding(), FEncoding) : TFormParser(Text(), FEncoding).DecodeList();
}

TBytes TFormValue::Bytes() const
{
    if (FDecoded) return FExtra->DecodedAs<TBytes>();
    if (Kind != TFormValueKind::vaBinary) return {};
    return FBinary ? TBinaryFormParser::Bytes(Text()) : TFormParser(Text(), FEncoding).DecodeBinary();
}

void TFormValue::Detach()
{
    if (Kind == TFormValueKind::vaCollection) {
        if (FExtra) FExtra->CloseLeading = {};
        for (TFormItem& item : Items()) {
            item.DropLayout();
            for (TFormProperty& prop : item.Properties) {
                prop.SetName(prop.Name());  // from the file's names to those made in code
                prop.DropLayout();
                prop.Value.Detach();
            }
        }
    } else if (!FDecoded) {
        auto& decoded = Extra().Decoded;
        switch (Kind) {
        case TFormValueKind::vaInteger: decoded = Integer(); break;
        case TFormValueKind::vaFloat:
            decoded = Float();
            // The type that its text's suffix gave stays (a currency is written as one).
            if (uint8_t type = !FBinary && !Text().empty() ? BinaryRealType(Text().back()) : 0) FBinary = BinaryRead | type;
            break;
        case TFormValueKind::vaString:
        case TFormValueKind::vaIdent: decoded = Str(); break;
        case TFormValueKind::vaSet: decoded = Elements(); break;
        case TFormValueKind::vaList: {
            std::vector<TFormValue> list = List();
            for (TFormValue& element : list) element.Detach();
            decoded = std::move(list);
            break;
        }
        case TFormValueKind::vaBinary: decoded = Bytes(); break;
        case TFormValueKind::vaCollection: break;
        }
        FDecoded = true;
    }
    SetText({});
}

// ---- Writer ---------------------------------------------------------------------------

namespace {

// Whether Next, written right after Out with nothing between, would read as part of Out's
// last token. Identifiers, numbers and keywords run on into a name; a character code
// ("#1089", "#$4F") only into what could be more of its digits.
bool RunsInto(std::string_view out, std::string_view next)
{
    if (out.empty() || next.empty() || !IsIdentChar(static_cast<unsigned char>(out.back()))) return false;
    auto digitsBefore = [&](auto isDigit) {
        size_t i = out.size();
        while (i > 0 && isDigit(static_cast<unsigned char>(out[i - 1]))) --i;
        return i;
    };
    auto decimal = [](unsigned char c) { return c >= '0' && c <= '9'; };
    auto hex = [](unsigned char c) { return HexDigit(c) >= 0; };
    unsigned char first = static_cast<unsigned char>(next.front());
    size_t d = digitsBefore(decimal);
    if (d < out.size() && d > 0 && out[d - 1] == '#') return decimal(first);
    size_t h = digitsBefore(hex);
    if (h < out.size() && h > 1 && out[h - 1] == '$' && out[h - 2] == '#') return hex(first);
    return true;
}

constexpr size_t LineLength = 64;

// The indentation that Leading ends with, or Fallback when the node was made anew or
// shares its line with the one before.
int IndentOf(const TFormLayoutText& leading, int fallback)
{
    if (!leading || (*leading).find_first_of("\r\n") == std::string::npos) return fallback;
    std::string_view s = *leading;
    size_t n = 0;
    while (n < s.size() && (s[s.size() - 1 - n] == ' ' || s[s.size() - 1 - n] == '\t')) ++n;
    return int(n);
}

}  // namespace

// Writes a tree as text: the parts read from text as they were, the others (made anew, or
// read from a binary stream) in the canonical layout of the file's platform. The LCL's closes
// lists and binary data on a line of their own, ends "<" and each item but the last with the
// property's indentation in spaces, and keeps a string on one line however long.
class TFormWriter {
public:
    TFormWriter(std::string_view lineBreak, TFormEncoding encoding, bool readable = false,
                TFormPlatform platform = TFormPlatform::fpVcl)
        : FLineBreak(lineBreak), FEncoding(encoding), FReadable(readable), FLcl(platform == TFormPlatform::fpLcl)
    {
    }

    void Properties(std::string& out, const std::vector<TFormProperty>& props, int indent)
    {
        for (const TFormProperty& prop : props) Property(out, prop, indent);
    }

    void Object(std::string& out, const TFormObject& object, int indent)
    {
        std::string made;
        out += Head(object, made);
        if (TFormLayoutText folded = object.FoldedText(); folded && object.Format() == TFormFormat::ffText) out += *folded;
        else
            for (const TFormProperty& prop : object.Properties()) Property(out, prop, indent + 2);
        for (const auto& child : object.Children) {
            int childIndent = Leading(out, child->Leading(), indent + 2, Head(*child, made));
            Object(out, *child, childIndent);
        }
        End(out, object.EndLeading(), object.End(), indent);
    }

    void Value(std::string& out, const TFormValue& value, int indent)
    {
        switch (value.Kind) {
        case TFormValueKind::vaInteger: out += std::to_string(value.Integer()); break;
        case TFormValueKind::vaFloat:
            // A currency by its count of ten-thousandths, which a long double may not hold
            // exactly; one that no such count gives, as the real it is.
            if (std::optional<int64_t> units = value.IsCurrency() ? CurrencyUnits(value) : std::nullopt)
                out += std::to_string(*units) + "c";
            else {
                Float(out, value.Float());
                if (!value.IsCurrency()) out += RealSuffix(value);
            }
            break;
        case TFormValueKind::vaString: Str(out, value.Str(), indent); break;
        case TFormValueKind::vaIdent: out += Encode(value.Str()); break;
        case TFormValueKind::vaSet: {
            out += '[';
            std::vector<String> elements = value.Elements();
            for (size_t i = 0; i < elements.size(); ++i) {
                if (i > 0) out += ", ";
                out += Encode(elements[i]);
            }
            out += ']';
            break;
        }
        case TFormValueKind::vaList:
            out += '(';
            for (const TFormValue& item : value.List()) {
                NewLine(out, indent + 2);
                Value(out, item, indent + 2);
            }
            if (FLcl && value.List().empty()) out.append(size_t(indent), ' ');
            else if (FLcl) NewLine(out, indent);
            out += ')';
            break;
        case TFormValueKind::vaCollection: Collection(out, value, indent); break;
        case TFormValueKind::vaBinary: {
            static constexpr char digits[] = "0123456789ABCDEF";
            // Less than a line's worth stays on the property's line.
            TBytes bytes = value.Bytes();
            bool multiLine = FLcl || bytes.size() >= LineLength / 2;
            out += '{';
            for (size_t i = 0; i < bytes.size(); ++i) {
                if (multiLine && i % (LineLength / 2) == 0) NewLine(out, indent + 2);
                out += digits[bytes[i] >> 4];
                out += digits[bytes[i] & 15];
            }
            if (FLcl) NewLine(out, indent);
            out += '}';
            break;
        }
        }
    }

    // A name that the file's code page can't hold, written as UTF-8, which the file won't
    // read back as that: none when every name fitted.
    const std::optional<String>& NameBeyondEncoding() const { return FNameBeyondEncoding; }

private:
    void NewLine(std::string& out, int indent)
    {
        out += FLineBreak;
        out.append(size_t(indent), ' ');
    }

    // The suffix that says which real type a value read from a binary stream was.
    static std::string_view RealSuffix(const TFormValue& value)
    {
        return value.FBinary ? BinaryRealSuffix(value.FBinary & ~TFormValue::BinaryRead) : std::string_view();
    }

    // The object's head as read, or one made from its fields in Made.
    std::string_view Head(const TFormObject& object, std::string& made)
    {
        if (!object.Head().empty() && object.Format() == TFormFormat::ffText) return object.Head();
        made = object.Kind == TFormObjectKind::okObject      ? "object "
               : object.Kind == TFormObjectKind::okInherited ? "inherited "
                                                             : "inline ";
        if (String name = object.Name(); !name.empty()) made += Encode(name) + ": ";
        made += Encode(object.ClassName());
        if (object.Index >= 0) made += " [" + std::to_string(object.Index) + "]";
        return made;
    }

    void End(std::string& out, const TFormLayoutText& leading, std::string_view end, int indent)
    {
        std::string_view keyword = end.empty() ? std::string_view("end") : end;
        Leading(out, leading, indent, keyword);
        out += keyword;
    }

    // Writes the kept leading text, or a line break and Fallback spaces for a node made
    // anew; gives the indentation that the node has. A node read right after the token
    // before it ("'x'C = 1") stays there unless what now comes before would run into
    // Next, its first token ("5C"), as after a changed value or a part made anew or removed.
    int Leading(std::string& out, const TFormLayoutText& leading, int fallback, std::string_view next)
    {
        if (!leading || ((*leading).empty() && RunsInto(out, next))) {
            NewLine(out, fallback);
            return fallback;
        }
        out += *leading;
        return IndentOf(leading, fallback);
    }

    void Property(std::string& out, const TFormProperty& prop, int fallback)
    {
        std::string made;
        std::string_view head = prop.Head();
        if (head.empty()) head = made = Encode(prop.Name()) + " =";
        int indent = Leading(out, prop.Leading(), fallback, head);
        out += head;
        const bool asRead = !prop.Value.Text().empty() && prop.Value.Format() == TFormFormat::ffText;
        const std::string_view gap = asRead && !prop.Head().empty() ? prop.Gap() : std::string_view(" ");
        if (prop.Value.Kind == TFormValueKind::vaCollection) {
            // Items keep their own text, so a collection is always written from them.
            out += gap;
            Collection(out, prop.Value, indent);
        } else if (asRead) {
            out += gap;
            out += prop.Value.Text();
        } else {
            out += ' ';
            Value(out, prop.Value, indent);
        }
    }

    void Collection(std::string& out, const TFormValue& value, int indent)
    {
        out += '<';
        for (const TFormItem& item : value.Items()) {
            std::string_view head = item.Head().empty() ? std::string_view("item") : item.Head();
            if (FLcl && !item.Leading()) out.append(size_t(indent), ' ');
            int itemIndent = Leading(out, item.Leading(), indent + 2, head);
            out += head;
            for (const TFormProperty& prop : item.Properties) Property(out, prop, itemIndent + 2);
            End(out, item.EndLeading(), item.End(), itemIndent);
        }
        out += value.CloseLeading();
        out += '>';
    }

    // The platform's layout: 18 significant digits shown with 18 decimals
    // ("2.500000000000000000"). A value that needs more digits to read back exactly gets
    // them, and one too large for the layout is written in the shortest exact form.
    static void Float(std::string& out, long double v)
    {
        char buffer[64];
        for (int digits : {18, 21}) {
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, digits - 1);
            if (ec != std::errc()) break;
            std::string_view text(buffer, size_t(end - buffer));
            size_t e = text.find('e');
            int exponent = std::stoi(std::string(text.substr(e + 1)));
            if (exponent >= 18 || exponent < -18) break;
            bool negative = text[0] == '-';
            std::string mantissa;
            for (char c : text.substr(0, e))
                if (c >= '0' && c <= '9') mantissa += c;
            // mantissa is d.ddd… × 10^exponent: place the point.
            std::string whole, fraction;
            if (exponent >= 0) {
                whole = mantissa.substr(0, size_t(exponent) + 1);
                fraction = mantissa.substr(size_t(exponent) + 1);
            } else {
                whole = "0";
                fraction = std::string(size_t(-exponent - 1), '0') + mantissa;
            }
            if (fraction.size() < 18) fraction.append(18 - fraction.size(), '0');
            std::string fixed = (negative ? "-" : "") + whole + "." + fraction;
            long double back = 0;
            std::from_chars(fixed.data(), fixed.data() + fixed.size(), back);
            if (back == v) {
                out += fixed;
                return;
            }
        }
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
        // A real needs a point or an exponent, or it reads back as an integer.
        if (text.find_first_of(".e") == std::string::npos) text += ".0";
        out += text;
    }

    // Printable ASCII in quotes, everything else (quotes too) as #code; long texts start on
    // the next line and go on in pieces of 64 characters joined with " +". Readable: other
    // printable characters too in quotes, as themselves (a pair of surrogates as one).
    void Str(std::string& out, const String& s, int indent)
    {
        if (s.empty()) {
            out += "''";
            return;
        }
        // The LCL keeps a string on one line.
        const size_t lineLength = FLcl ? std::string::npos : LineLength;
        if (s.size() > lineLength) NewLine(out, indent + 2);
        int lineIndent = indent + 2;
        size_t i = 0, lineStart = 0;
        auto plain = [&](size_t at) {
            char16_t c = s[at];
            if (c >= u' ' && c != u'\'' && c <= 127) return true;
            if (!FReadable || c < 0xA0) return false;
            if (c >= 0xD800 && c <= 0xDBFF) return at + 1 < s.size() && s[at + 1] >= 0xDC00 && s[at + 1] <= 0xDFFF;
            if (c >= 0xDC00 && c <= 0xDFFF) return at > 0 && s[at - 1] >= 0xD800 && s[at - 1] <= 0xDBFF;
            return true;
        };
        while (i < s.size()) {
            bool lineBreak = false;
            if (plain(i)) {
                size_t j = i;
                do ++i;
                while (i < s.size() && plain(i) && (i - lineStart < lineLength || (s[i] >= 0xDC00 && s[i] <= 0xDFFF)));
                if (i - lineStart >= lineLength) lineBreak = true;
                out += '\'';
                out += StringToUtf8(StringView(s).substr(j, i - j));
                out += '\'';
            } else {
                out += '#';
                out += std::to_string(unsigned(s[i]));
                ++i;
                if (i - lineStart >= lineLength) lineBreak = true;
            }
            if (lineBreak && i < s.size()) {
                out += " +";
                NewLine(out, lineIndent);
                lineStart = i;
            }
        }
    }

    // Names in the file's encoding, as the reader decodes them.
    std::string Encode(const String& name)
    {
        std::string out;
        if (EncodeFormBytes(name, FEncoding, out)) return out;
        if (!FNameBeyondEncoding) FNameBeyondEncoding = name;
        return StringToUtf8(name);
    }

    std::string_view FLineBreak;
    TFormEncoding FEncoding;
    bool FReadable;
    bool FLcl;  // the LCL's layout for what is written anew
    std::optional<String> FNameBeyondEncoding;
};

// ---- Nodes ----------------------------------------------------------------------------

TFormLayoutText TFormItem::Leading() const
{
    if (FLeadingSize == NoLeading) return {};
    return std::string_view(FHead ? FHead - FLeadingSize : "", FHead ? FLeadingSize : 0);
}

TFormLayoutText TFormItem::EndLeading() const
{
    if (FEndLeadingSize == NoLeading) return {};
    return std::string_view(FEnd ? FEnd - FEndLeadingSize : "", FEnd ? FEndLeadingSize : 0);
}

TFormProperty* TFormItem::FindProperty(StringView name) { return FindByName(Properties, name); }
const TFormProperty* TFormItem::FindProperty(StringView name) const
{
    return const_cast<TFormItem*>(this)->FindProperty(name);
}
std::vector<TFormProperty>& TFormObject::Properties()
{
    return const_cast<std::vector<TFormProperty>&>(std::as_const(*this).Properties());
}

const std::vector<TFormProperty>& TFormObject::Properties() const
{
    if (FFolded) {
        const std::string_view text(FPropertyText, FPropertyTextSize);
        FProperties = FBinary ? TBinaryFormParser(text, size_t(FPropertyLine), FEncoding, FStringsEncoding, FNames).ParseProperties(FPropertyCount)
                              : TFormParser(text, FEncoding, FNames).ParseProperties(FPropertyLine, FPropertyCount);
        FFolded = false;
    }
    return FProperties;
}

bool TFormObject::Fold()
{
    if (FFolded) return true;
    if (!FPropertyText) return false;
    // As read when they write the text they were read from (a property made anew is
    // written with a line break of its own, which this text then holds as well).
    std::string written;
    const std::string_view text(FPropertyText, FPropertyTextSize);
    written.reserve(text.size());
    if (FBinary) TBinaryFormWriter(FEncoding, FStringsEncoding).Properties(written, FProperties);
    else TFormWriter("\r\n", FEncoding).Properties(written, FProperties, 2);
    if (written != text) return false;
    FPropertyCount = uint32_t(FProperties.size());
    std::vector<TFormProperty>().swap(FProperties);
    FFolded = true;
    return true;
}

TFormProperty* TFormObject::FindProperty(StringView name) { return FindByName(Properties(), name); }
const TFormProperty* TFormObject::FindProperty(StringView name) const
{
    return const_cast<TFormObject*>(this)->FindProperty(name);
}

TFormLayoutText TFormObject::Leading() const
{
    if (FLeadingSize == NoLeading || !FHead) return {};
    return std::string_view(FHead - FLeadingSize, FLeadingSize);
}

TFormLayoutText TFormObject::EndLeading() const
{
    if (FEndLeadingSize == NoLeading || !FEnd) return {};
    return std::string_view(FEnd - FEndLeadingSize, FEndLeadingSize);
}

String TFormObject::Name() const
{
    return FNamesSet ? FNamesSet->Name : DecodeFormBytes({FNameText ? FNameText : "", FNameSize}, FEncoding);
}

String TFormObject::ClassName() const
{
    return FNamesSet ? FNamesSet->ClassName : DecodeFormBytes({FClassNameText ? FClassNameText : "", FClassNameSize}, FEncoding);
}

void TFormObject::SetName(String name)
{
    if (!FNamesSet) FNamesSet = std::make_unique<TNames>(TNames{String(), ClassName()});
    FNamesSet->Name = std::move(name);
}

void TFormObject::SetClassName(String className)
{
    if (!FNamesSet) FNamesSet = std::make_unique<TNames>(TNames{Name(), String()});
    FNamesSet->ClassName = std::move(className);
}

TFormObject* TFormObject::FindChild(StringView name)
{
    for (auto& child : Children)
        if (SameText(child->Name(), name)) return child.get();
    return nullptr;
}

const String TFormProperty::NoName;

void TFormProperty::SetName(const String& name)
{
    FName = MadeName(name);
}

TFormLayoutText TFormProperty::Leading() const
{
    if (FLeadingSize == NoLeading) return {};
    return std::string_view(FHead ? FHead - FLeadingSize : "", FHead ? FLeadingSize : 0);
}

std::string_view TFormProperty::Head() const
{
    if (!FHead) return {};
    // A name is an identifier or dotted ones: its '=' is the first.
    return {FHead, size_t(std::strchr(FHead, '=') - FHead) + 1};
}

std::string_view TFormProperty::Gap() const
{
    if (!FHead) return {};
    const std::string_view head = Head();
    const char* gap = FHead + head.size();
    const char* value = gap;
    while (IsSpace(static_cast<unsigned char>(*value))) ++value;  // a value follows, before the text's end
    return {gap, size_t(value - gap)};
}

void TFormProperty::DropLayout()
{
    FHead = nullptr;
    FLeadingSize = NoLeading;
}

void TFormProperty::SetValue(TFormValue value)
{
    uint8_t binary = 0;
    if (value.Kind == Value.Kind) {
        binary = Value.FBinary;
        if (uint8_t suffixed = !binary && Value.Kind == TFormValueKind::vaFloat && !Value.Text().empty()
                                   ? BinaryRealType(Value.Text().back())
                                   : 0)
            binary = TFormValue::BinaryRead | suffixed;
    }
    Value = std::move(value);
    // The items of a collection keep their own text: it is written from them.
    if (Value.Kind == TFormValueKind::vaCollection) Value.SetText({});
    else Value.Detach();
    if (!Value.FBinary) Value.FBinary = binary;
}

template <class T>
TFormValue TFormValue::Made(TFormValueKind kind, T decoded)
{
    TFormValue v;
    v.Kind = kind;
    v.Extra().Decoded = std::move(decoded);
    v.FDecoded = true;
    return v;
}

TFormValue TFormValue::FromInteger(int64_t value) { return Made(TFormValueKind::vaInteger, value); }
TFormValue TFormValue::FromFloat(long double value) { return Made(TFormValueKind::vaFloat, value); }
TFormValue TFormValue::FromString(String value) { return Made(TFormValueKind::vaString, std::move(value)); }
TFormValue TFormValue::FromIdent(String ident) { return Made(TFormValueKind::vaIdent, std::move(ident)); }
TFormValue TFormValue::FromSet(std::vector<String> elements) { return Made(TFormValueKind::vaSet, std::move(elements)); }
TFormValue TFormValue::FromList(std::vector<TFormValue> values) { return Made(TFormValueKind::vaList, std::move(values)); }
TFormValue TFormValue::FromBinary(TBytes bytes) { return Made(TFormValueKind::vaBinary, std::move(bytes)); }

TFormValue TFormValue::FromCollection(std::vector<TFormItem> items)
{
    TFormValue v;
    v.Kind = TFormValueKind::vaCollection;
    v.Items() = std::move(items);
    return v;
}

// ---- Comparing ------------------------------------------------------------------------

namespace {

bool SameProperties(const std::vector<TFormProperty>& a, const std::vector<TFormProperty>& b);

bool SameValue(const TFormValue& a, const TFormValue& b)
{
    if (a.Kind != b.Kind) return false;
    switch (a.Kind) {
    case TFormValueKind::vaInteger: return a.Integer() == b.Integer();
    case TFormValueKind::vaFloat: return a.Float() == b.Float();
    case TFormValueKind::vaString:
    case TFormValueKind::vaIdent: return a.Str() == b.Str();
    case TFormValueKind::vaSet: return a.Elements() == b.Elements();
    case TFormValueKind::vaList: {
        std::vector<TFormValue> x = a.List(), y = b.List();
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), SameValue);
    }
    case TFormValueKind::vaCollection:
        return std::equal(a.Items().begin(), a.Items().end(), b.Items().begin(), b.Items().end(),
                          [](const TFormItem& x, const TFormItem& y) { return SameProperties(x.Properties, y.Properties); });
    case TFormValueKind::vaBinary: return a.Bytes() == b.Bytes();
    }
    return false;
}

bool SameProperties(const std::vector<TFormProperty>& a, const std::vector<TFormProperty>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TFormProperty& x, const TFormProperty& y) {
        return x.Name() == y.Name() && SameValue(x.Value, y.Value);
    });
}

}  // namespace

bool SameFormValues(const TFormValue& a, const TFormValue& b) { return SameValue(a, b); }

bool SameFormObjects(const TFormObject& a, const TFormObject& b)
{
    return a.Kind == b.Kind && a.Name() == b.Name() && a.ClassName() == b.ClassName() && a.Index == b.Index &&
           SameProperties(a.Properties(), b.Properties()) &&
           std::equal(a.Children.begin(), a.Children.end(), b.Children.begin(), b.Children.end(),
                      [](const auto& x, const auto& y) { return SameFormObjects(*x, *y); });
}

// ---- File -----------------------------------------------------------------------------

namespace {

// What bytes that are no form file are, for the message that refuses them.
String WhatBytesAre(std::string_view bytes)
{
    struct TMagic {
        std::string_view Start;
        const char16_t* What;
    };
    static constexpr TMagic magics[] = {
        {"\x89PNG\r\n\x1A\n", u"a PNG image"},
        {"\xFF\xD8\xFF", u"a JPEG image"},
        {"GIF87a", u"a GIF image"},
        {"GIF89a", u"a GIF image"},
        {"PK\x03\x04", u"a ZIP archive"},
        {"\x1F\x8B", u"a gzip archive"},
        {"%PDF", u"a PDF document"},
        {"\x7F" "ELF", u"an ELF program or library"},
        {std::string_view("\0\0\0\0\x20\0\0\0\xFF\xFF\0\0\xFF\xFF\0\0", 16), u"a 32-bit resource file (.res)"},
        {"\xFF\xFE", u"text in UTF-16, which form files are not written in"},
        {"\xFE\xFF", u"text in UTF-16, which form files are not written in"},
        {"<?xml", u"an XML document"},
    };
    if (bytes.empty()) return u"the file is empty";
    for (const TMagic& magic : magics)
        if (bytes.starts_with(magic.Start)) return magic.What;
    std::string_view start = bytes.substr(0, 512);
    bool text = std::none_of(start.begin(), start.end(), [](char c) {
        return (unsigned char)c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f';
    });
    if (bytes.starts_with("MZ") && !text) return u"a Windows program or library";
    if (bytes.starts_with("BM") && !text) return u"a BMP image";
    if (!text) {
        String shown;
        for (size_t i = 0; i < std::min<size_t>(bytes.size(), 8); ++i) shown += (i ? u" " : u"") + IntToHex(uint8_t(bytes[i]), 2);
        return u"binary data that is no form stream, which starts with TPF0 (it starts with " + shown + u")";
    }
    std::string_view line = bytes.substr(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t\r\n\f")));
    line = line.substr(0, std::min(line.find_first_of("\r\n"), size_t(60)));
    return u"text that starts with '" + ReadableText(DecodeFormBytes(line, IsValidUtf8(line) ? TFormEncoding::Utf8 : TFormEncoding::Cp1252)) +
           u"', where a form starts with 'object', 'inherited' or 'inline'";
}

// The first line that starts with a merge's conflict marker ("<<<<<<< ours"), or 0.
int ConflictMarkerLine(std::string_view text)
{
    int line = 1;
    for (size_t start = 0; start < text.size(); ++line) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view s = text.substr(start, end - start);
        const size_t run = std::min(s.find_first_not_of('<'), s.size());
        if (run >= 7 && (run == s.size() || s[run] == ' ')) return line;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return 0;
}

// A merge's conflict markers make any file malformed: says that, rather than what the reader
// expected where it met one.
void RefuseConflictMarkers(std::string_view text)
{
    if (int line = ConflictMarkerLine(text))
        throw EReadError(PlaceText(line) + u"an unresolved merge conflict: keep the lines of one side between "
                                           u"'<<<<<<<' and '>>>>>>>' and remove the marker lines");
}

}  // namespace

TFormFormat FormFormatOf(std::string_view bytes)
{
    if (IsBinaryForm(bytes)) return TFormFormat::ffBinary;
    size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && IsSpace(static_cast<unsigned char>(bytes[at]))) ++at;
    size_t end = at;
    while (end < bytes.size() && IsIdentChar(static_cast<unsigned char>(bytes[end]))) ++end;
    if (IsObjectKeyword(bytes.substr(at, end - at))) return TFormFormat::ffText;
    RefuseConflictMarkers(bytes);
    throw EReadError(u"Not a form file: " + WhatBytesAre(bytes));
}

namespace {

// The encoding that a text form file reads in, as it tells it: UTF-8 with a byte order mark or
// valid UTF-8 throughout, else the code page its fonts name.
TFormEncoding TextEncodingOf(std::string_view source)
{
    // Most files are ASCII throughout: only from the first byte beyond it is UTF-8 checked.
    std::string_view rest(source);
    rest.remove_prefix(size_t(std::find_if(rest.begin(), rest.end(), [](char c) { return c & 0x80; }) - rest.begin()));
    return source.starts_with("\xEF\xBB\xBF") || IsValidUtf8(rest) ? TFormEncoding::Utf8 : FormEncodingOf(source, false);
}

void RefuseLargerThanLimit(std::string_view text)
{
    if (text.size() > MaxFormFileSize)
        throw EReadError(u"Form file of " + IntToStr(int64_t(text.size())) + u" bytes is larger than the limit of " +
                         IntToStr(int64_t(MaxFormFileSize)) + u" bytes");
}

}  // namespace

TFormFile TFormFile::Parse(std::string_view text)
{
    RefuseLargerThanLimit(text);
    return ParseOwned(std::string(text));
}

TFormFile TFormFile::ParseOwned(std::string text)
{
    RefuseLargerThanLimit(text);
    const TFormFormat format = FormFormatOf(text);
    auto read = std::make_shared<TText>();
    read->Source = std::move(text);
    const std::string& source = read->Source;
    TFormFile file;
    if (format == TFormFormat::ffBinary) {
        TBinaryFormParser(source, 0, TFormEncoding::Utf8, TFormEncoding::Utf8, &read->Names).Parse(file);
    } else {
        try {
            TFormParser(source, TextEncodingOf(source), &read->Names).Parse(file);
        } catch (const EReadError&) {
            RefuseConflictMarkers(source);
            throw;
        }
    }
    file.FText = std::move(read);
    return file;
}

std::shared_ptr<const std::string> TFormFile::Source() const
{
    if (!FText) return nullptr;
    return std::shared_ptr<const std::string>(FText, &FText->Source);  // owns the names too
}

std::string TFormFile::Text() const
{
    return TextAs(Format);
}

std::string TFormFile::TextAs(TFormFormat format) const
{
    if (format == TFormFormat::ffBinary) return TBinaryFormWriter(Encoding, StringsEncoding).File(*this);
    const bool asRead = Format == TFormFormat::ffText;
    std::string out;
    // Room for what an edit adds: a text that outgrew the room would take twice the room, and
    // for a moment the old room too.
    if (FText) out.reserve(FText->Source.size() + FText->Source.size() / 16 + 4096);
    if (asRead) out += Root.Leading().value_or("");
    TFormWriter writer(LineBreak, Encoding, false, Platform);
    writer.Object(out, Root, asRead ? IndentOf(Root.Leading(), 0) : 0);
    out += asRead ? Trailing : std::string_view(LineBreak);
    // A file doesn't say its code page: it is read from its bytes and its fonts' character
    // sets, which an edit may have changed, as by taking away the last bytes that UTF-8
    // couldn't read. (Strings go beyond ASCII as character codes, which read the same in any.)
    if (Encoding != TFormEncoding::Utf8) {
        if (const std::optional<String>& name = writer.NameBeyondEncoding())
            throw EWriteError(u"Cannot write the form: the name '" + ReadableText(*name) + u"' has characters beyond " +
                              FormEncodingName(Encoding) + u", which the file is in");
        if (const TFormEncoding read = TextEncodingOf(out); read != Encoding && BeyondAscii(out))
            throw EWriteError(u"Cannot write the form: its text would read back in " + FormEncodingName(read) + u", not in " +
                              FormEncodingName(Encoding) + u" as it is, which the file no longer tells");
    }
    return out;
}

String TFormFile::PlaceText(int line) const
{
    return ::PlaceText(line, Format);
}

std::string FormValueText(const TFormValue& value, int indent, std::string_view lineBreak)
{
    std::string out;
    TFormWriter(lineBreak, TFormEncoding::Utf8).Value(out, value, indent);
    return out;
}

std::string FormValueDisplayText(const TFormValue& value)
{
    std::string out;
    TFormWriter("\n", TFormEncoding::Utf8, true).Value(out, value, 0);
    return out;
}

std::string FormObjectText(const TFormObject& object, int indent, std::string_view lineBreak)
{
    std::string out;
    TFormWriter(lineBreak, TFormEncoding::Utf8).Object(out, object, indent);
    return out;
}
