#include "vcl/FormFile.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// ---- Helpers --------------------------------------------------------------------------

String LineText(int line)
{
    return u"Line " + IntToStr(line) + u": ";
}

bool IsIdentStart(unsigned char c)
{
    // Bytes above 127 belong to identifiers written in UTF-8 or a code page.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsIdentChar(unsigned char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Gives -1 for anything that is no hexadecimal digit. That includes the 0 that Peek returns past
// the end, so loops over digits stop there without a check of their own.
int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

template <class Node>
Node* FindByName(std::vector<Node>& list, StringView name)
{
    for (Node& node : list)
        if (SameText(node.Name, name)) return &node;
    return nullptr;
}

// ---- Reader ---------------------------------------------------------------------------

class TFormParser {
public:
    TFormParser(std::string_view text, bool utf8) : FText(text), FUtf8(utf8) {}

    TFormFile Parse()
    {
        TFormFile file;
        file.Utf8 = FUtf8;
        size_t eol = FText.find('\n');
        if (eol != std::string_view::npos) file.LineBreak = eol > 0 && FText[eol - 1] == '\r' ? "\r\n" : "\n";
        else if (FText.find('\r') != std::string_view::npos) file.LineBreak = "\r";
        if (FText.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
        std::string leading(FText.substr(0, FPos));
        leading += SkipSpace();
        std::string keyword = PeekIdent();
        if (!IsObjectKeyword(keyword)) Fail(u"expected 'object', 'inherited' or 'inline'");
        ParseObject(file.Root, std::move(leading));
        file.Trailing = SkipSpace();
        if (FPos < FText.size()) Fail(u"expected the end of the text after the last 'end'");
        return file;
    }

private:
    // Reports the line that the reader has reached, which is why code that steps FPos back must
    // put FLine back too.
    [[noreturn]] void Fail(const String& what) const { throw EReadError(LineText(FLine) + what); }

    bool AtEnd() const { return FPos >= FText.size(); }
    unsigned char Peek(size_t ahead = 0) const
    {
        // Past the end this is 0, so callers can look ahead without checking bounds. A zero byte
        // in the text looks the same; where the difference matters, AtEnd tells.
        return FPos + ahead < FText.size() ? static_cast<unsigned char>(FText[FPos + ahead]) : 0;
    }

    // Advances over white space, counting lines (CR LF, LF or a lone CR end one).
    std::string SkipSpace()
    {
        size_t start = FPos;
        while (!AtEnd() && IsSpace(Peek())) {
            if (Peek() == '\n' || (Peek() == '\r' && Peek(1) != '\n')) ++FLine;
            ++FPos;
        }
        return std::string(FText.substr(start, FPos - start));
    }

    std::string PeekIdent() const
    {
        size_t end = FPos;
        if (end < FText.size() && IsIdentStart(static_cast<unsigned char>(FText[end])))
            while (end < FText.size() && IsIdentChar(static_cast<unsigned char>(FText[end]))) ++end;
        return std::string(FText.substr(FPos, end - FPos));
    }

    String Decode(std::string_view bytes) const
    {
        if (FUtf8) return Utf8ToString(bytes);
        String out;
        out.reserve(bytes.size());
        for (unsigned char c : bytes) out += char16_t(c);
        return out;
    }

    std::string ReadIdent(const char16_t* what)
    {
        std::string ident = PeekIdent();
        if (ident.empty()) Fail(String(u"expected ") + what);
        FPos += ident.size();
        return ident;
    }

    // Identifiers joined by dots: "Font.Name", "Frame1.Button1".
    std::string ReadDottedIdent(const char16_t* what)
    {
        std::string ident = ReadIdent(what);
        while (Peek() == '.' && IsIdentStart(Peek(1))) {
            ++FPos;
            ident += '.';
            ident += ReadIdent(what);
        }
        return ident;
    }

    static bool IsKeyword(const std::string& ident, const char* keyword)
    {
        return SameText(AsciiToString(ident), AsciiToString(keyword));
    }
    static bool IsObjectKeyword(const std::string& ident)
    {
        return IsKeyword(ident, "object") || IsKeyword(ident, "inherited") || IsKeyword(ident, "inline");
    }

    // Limits how deep objects, values and collection items may recurse, which keeps a deeply
    // nested text from using up the stack. A failure skips the matching Leave, which does no harm
    // because the exception ends the parse.
    void Enter()
    {
        if (++FDepth > MaxFormNesting) Fail(u"nesting deeper than " + IntToStr(MaxFormNesting) + u" levels");
    }
    void Leave() { --FDepth; }

    void ParseObject(TFormObject& object, std::string leading)
    {
        Enter();
        if (++FObjects > MaxFormObjects) Fail(u"more than " + IntToStr(MaxFormObjects) + u" objects");
        object.Leading = std::move(leading);
        object.Line = FLine;
        size_t headStart = FPos;
        std::string keyword = ReadIdent(u"'object'");
        object.Kind = IsKeyword(keyword, "object")      ? TFormObjectKind::okObject
                      : IsKeyword(keyword, "inherited") ? TFormObjectKind::okInherited
                                                        : TFormObjectKind::okInline;
        if (!IsSpace(Peek())) Fail(u"expected a name after '" + AsciiToString(keyword) + u"'");
        SkipSpace();
        std::string first = ReadDottedIdent(u"a component name");
        size_t afterFirst = FPos;
        int lineAfterFirst = FLine;
        SkipSpace();
        if (Peek() == ':') {
            ++FPos;
            SkipSpace();
            object.Name = Decode(first);
            if (IsKeyword(PeekIdent(), "end")) Fail(u"expected a class name after ':'");
            object.ClassName = Decode(ReadDottedIdent(u"a class name after ':'"));
        } else {
            FPos = afterFirst;
            FLine = lineAfterFirst;
            object.ClassName = Decode(first);
        }
        size_t headEnd = FPos;
        int lineAfterHead = FLine;
        SkipSpace();
        if (Peek() == '[') {
            ++FPos;
            SkipSpace();
            size_t digits = FPos;
            while (Peek() >= '0' && Peek() <= '9') ++FPos;
            if (FPos == digits || FPos - digits > 9) Fail(u"expected a child order index after '['");
            object.Index = std::stoi(std::string(FText.substr(digits, FPos - digits)));
            SkipSpace();
            if (Peek() != ']') Fail(u"expected ']'");
            ++FPos;
            headEnd = FPos;
            lineAfterHead = FLine;
        } else {
            FPos = headEnd;
            FLine = lineAfterHead;
        }
        object.Head = std::string(FText.substr(headStart, headEnd - headStart));

        bool childrenStarted = false;
        for (;;) {
            std::string space = SkipSpace();
            if (AtEnd()) Fail(u"expected 'end'");
            std::string ident = PeekIdent();
            if (IsKeyword(ident, "end")) {
                object.EndLeading = std::move(space);
                object.End = ident;
                FPos += ident.size();
                break;
            }
            if (IsObjectKeyword(ident)) {
                childrenStarted = true;
                auto child = std::make_unique<TFormObject>();
                ParseObject(*child, std::move(space));
                object.Children.push_back(std::move(child));
                continue;
            }
            if (childrenStarted || ident.empty()) Fail(u"expected 'end'");
            object.Properties.push_back(ParseProperty(std::move(space)));
        }
        Leave();
    }

    TFormProperty ParseProperty(std::string leading)
    {
        TFormProperty prop;
        prop.Leading = std::move(leading);
        prop.Line = FLine;
        size_t start = FPos;
        prop.Name = Decode(ReadDottedIdent(u"a property name"));
        SkipSpace();
        if (Peek() != '=') Fail(u"expected '=' after " + prop.Name);
        ++FPos;
        prop.Head = std::string(FText.substr(start, FPos - start));
        prop.Gap = SkipSpace();
        prop.Value = ParseValue();
        return prop;
    }

    TFormValue ParseValue()
    {
        Enter();
        size_t start = FPos;
        TFormValue value;
        unsigned char c = Peek();
        if (c == '\'' || c == '#') ParseString(value);
        else if ((c >= '0' && c <= '9') || c == '$' || ((c == '-' || c == '+') && ((Peek(1) >= '0' && Peek(1) <= '9') || Peek(1) == '$')))
            ParseNumber(value);
        else if (c == '[') ParseSet(value);
        else if (c == '(') ParseList(value);
        else if (c == '<') ParseCollection(value);
        else if (c == '{') ParseBinary(value);
        else if (IsIdentStart(c)) {
            std::string ident = PeekIdent();
            if (IsKeyword(ident, "end") || IsObjectKeyword(ident)) Fail(u"expected a value");
            value.Kind = TFormValueKind::vaIdent;
            value.Str = Decode(ReadDottedIdent(u"a value"));
        } else {
            Fail(u"expected a value");
        }
        value.Text = std::string(FText.substr(start, FPos - start));
        Leave();
        return value;
    }

    // 'quoted' parts ('' is a quote), #13 and #$0D characters, and " + " joining pieces
    // across lines.
    void ParseString(TFormValue& value)
    {
        value.Kind = TFormValueKind::vaString;
        std::string quoted;  // quoted bytes are decoded together: a multi-byte character may be split
        auto flush = [&] {
            value.Str += Decode(quoted);
            quoted.clear();
        };
        for (;;) {
            if (Peek() == '\'') {
                ++FPos;
                for (;;) {
                    if (AtEnd() || Peek() == '\r' || Peek() == '\n') Fail(u"unterminated string");
                    if (Peek() == '\'') {
                        if (Peek(1) != '\'') break;
                        ++FPos;
                    }
                    quoted += FText[FPos++];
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
                    int d = hex ? HexDigit(Peek()) : (Peek() >= '0' && Peek() <= '9' ? Peek() - '0' : -1);
                    if (d < 0) break;
                    code = code * (hex ? 16 : 10) + char32_t(d);
                    if (code > 0x10FFFF) Fail(u"character code out of range");
                    ++FPos;
                    ++digits;
                }
                if (digits == 0) Fail(u"expected a character code after '#'");
                AppendCodePoint(value.Str, code);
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

    void ParseNumber(TFormValue& value)
    {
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
            value.Kind = TFormValueKind::vaInteger;
            value.Integer = negative ? -int64_t(v) : int64_t(v);
            return;
        }
        size_t digitsStart = FPos;
        while (Peek() >= '0' && Peek() <= '9') ++FPos;
        if (FPos == digitsStart) Fail(u"expected a number");
        bool real = false;
        if (Peek() == '.' && Peek(1) >= '0' && Peek(1) <= '9') {
            real = true;
            ++FPos;
            while (Peek() >= '0' && Peek() <= '9') ++FPos;
        }
        if ((Peek() == 'e' || Peek() == 'E') &&
            ((Peek(1) >= '0' && Peek(1) <= '9') || ((Peek(1) == '-' || Peek(1) == '+') && Peek(2) >= '0' && Peek(2) <= '9'))) {
            real = true;
            FPos += 2;
            while (Peek() >= '0' && Peek() <= '9') ++FPos;
        }
        std::string_view number = FText.substr(start, FPos - start);
        if (number.front() == '+') number.remove_prefix(1);
        if (real) {
            // A suffix says which real type wrote it (single, currency, date).
            if (Peek() == 's' || Peek() == 'S' || Peek() == 'c' || Peek() == 'C' || Peek() == 'd' || Peek() == 'D')
                if (!IsIdentChar(Peek(1))) ++FPos;
            long double v = 0;
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
            if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(v))
                Fail(u"real number out of range");
            value.Kind = TFormValueKind::vaFloat;
            value.Float = v;
        } else {
            int64_t v = 0;
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
            if (ec != std::errc() || end != number.data() + number.size()) Fail(u"integer out of range");
            value.Kind = TFormValueKind::vaInteger;
            value.Integer = v;
        }
        if (IsIdentChar(Peek())) Fail(u"expected a number");
    }

    void ParseSet(TFormValue& value)
    {
        value.Kind = TFormValueKind::vaSet;
        ++FPos;
        SkipSpace();
        if (Peek() == ']') {
            ++FPos;
            return;
        }
        for (;;) {
            SkipSpace();
            // Sets of small integers hold numbers.
            if (Peek() >= '0' && Peek() <= '9') {
                size_t start = FPos;
                while (Peek() >= '0' && Peek() <= '9') ++FPos;
                value.Elements.push_back(Decode(FText.substr(start, FPos - start)));
            } else {
                value.Elements.push_back(Decode(ReadIdent(u"a set element")));
            }
            SkipSpace();
            if (Peek() == ']') break;
            if (Peek() != ',') Fail(u"expected ',' or ']'");
            ++FPos;
        }
        ++FPos;
    }

    void ParseList(TFormValue& value)
    {
        value.Kind = TFormValueKind::vaList;
        ++FPos;
        for (;;) {
            SkipSpace();
            if (AtEnd()) Fail(u"expected ')'");
            if (Peek() == ')') break;
            value.List.push_back(ParseValue());
        }
        ++FPos;
    }

    void ParseCollection(TFormValue& value)
    {
        value.Kind = TFormValueKind::vaCollection;
        ++FPos;
        for (;;) {
            std::string space = SkipSpace();
            if (Peek() == '>') {
                value.CloseLeading = std::move(space);
                break;
            }
            std::string ident = PeekIdent();
            if (!IsKeyword(ident, "item")) Fail(u"expected 'item' or '>'");
            Enter();
            TFormItem item;
            item.Leading = std::move(space);
            item.Line = FLine;
            FPos += ident.size();
            item.Head = ident;
            for (;;) {
                std::string inner = SkipSpace();
                if (AtEnd()) Fail(u"expected 'end'");
                std::string name = PeekIdent();
                if (IsKeyword(name, "end")) {
                    item.EndLeading = std::move(inner);
                    item.End = name;
                    FPos += name.size();
                    break;
                }
                if (name.empty()) Fail(u"expected 'end'");
                item.Properties.push_back(ParseProperty(std::move(inner)));
            }
            Leave();
            value.Items.push_back(std::move(item));
        }
        ++FPos;
    }

    void ParseBinary(TFormValue& value)
    {
        value.Kind = TFormValueKind::vaBinary;
        ++FPos;
        int high = -1;
        for (;;) {
            SkipSpace();
            if (AtEnd()) Fail(u"expected '}'");
            if (Peek() == '}') break;
            int d = HexDigit(Peek());
            if (d < 0) Fail(u"expected hexadecimal digits or '}'");
            ++FPos;
            if (high < 0) {
                high = d;
            } else {
                value.Bytes.push_back(uint8_t(high * 16 + d));
                high = -1;
            }
        }
        if (high >= 0) Fail(u"odd number of hexadecimal digits in binary data");
        ++FPos;
    }

    std::string_view FText;
    bool FUtf8;
    size_t FPos = 0;
    int FLine = 1;
    int FDepth = 0;
    int FObjects = 0;
};

// ---- Writer ---------------------------------------------------------------------------

// Whether Next, written right after Out with nothing between, would read as part of Out's
// last token. Identifiers, numbers and keywords run on into a name; a character code
// ("#1089", "#$4F") only into what could be more of its digits.
bool RunsInto(std::string_view out, std::string_view next)
{
    // A quote or bracket ends its token by itself, so nothing runs into it.
    if (out.empty() || next.empty() || !IsIdentChar(static_cast<unsigned char>(out.back()))) return false;
    auto digitsBefore = [&](auto isDigit) {
        size_t i = out.size();
        while (i > 0 && isDigit(static_cast<unsigned char>(out[i - 1]))) --i;
        return i;
    };
    auto decimal = [](unsigned char c) { return c >= '0' && c <= '9'; };
    auto hex = [](unsigned char c) { return HexDigit(c) >= 0; };
    unsigned char first = static_cast<unsigned char>(next.front());
    // The decimal test comes first and tells "#1089" by the '#' before its digits. In "#$49" a '$'
    // stands there, so it falls through to the hexadecimal test, and "C" after it would run on.
    size_t d = digitsBefore(decimal);
    if (d < out.size() && d > 0 && out[d - 1] == '#') return decimal(first);
    size_t h = digitsBefore(hex);
    if (h < out.size() && h > 1 && out[h - 1] == '$' && out[h - 2] == '#') return hex(first);
    // Next is not looked at here: callers pass a name or a keyword, and either would join on, as
    // "C" does in "5C".
    return true;
}

// Characters of a string in one piece, and also hexadecimal digits in a line of binary data, which
// makes 32 bytes.
constexpr size_t LineLength = 64;

// The indentation that Leading ends with, or Fallback when the node was made anew or
// shares its line with the one before.
int IndentOf(const TFormLayoutText& leading, int fallback)
{
    if (!leading || leading->find_first_of("\r\n") == std::string::npos) return fallback;
    const std::string& s = *leading;
    size_t n = 0;
    while (n < s.size() && (s[s.size() - 1 - n] == ' ' || s[s.size() - 1 - n] == '\t')) ++n;
    return int(n);
}

class TFormWriter {
public:
    TFormWriter(std::string_view lineBreak, bool utf8) : FLineBreak(lineBreak), FUtf8(utf8) {}

    void Object(std::string& out, const TFormObject& object, int indent)
    {
        out += Head(object);
        for (const TFormProperty& prop : object.Properties) Property(out, prop, indent + 2);
        for (const auto& child : object.Children) {
            int childIndent = Leading(out, child->Leading, indent + 2, Head(*child));
            Object(out, *child, childIndent);
        }
        End(out, object.EndLeading, object.End, indent);
    }

    void Value(std::string& out, const TFormValue& value, int indent)
    {
        switch (value.Kind) {
        case TFormValueKind::vaInteger: out += std::to_string(value.Integer); break;
        case TFormValueKind::vaFloat: Float(out, value.Float); break;
        case TFormValueKind::vaString: Str(out, value.Str, indent); break;
        case TFormValueKind::vaIdent: out += Encode(value.Str); break;
        case TFormValueKind::vaSet:
            out += '[';
            for (size_t i = 0; i < value.Elements.size(); ++i) {
                if (i > 0) out += ", ";
                out += Encode(value.Elements[i]);
            }
            out += ']';
            break;
        case TFormValueKind::vaList:
            out += '(';
            for (const TFormValue& item : value.List) {
                NewLine(out, indent + 2);
                Value(out, item, indent + 2);
            }
            out += ')';
            break;
        case TFormValueKind::vaCollection: Collection(out, value, indent); break;
        case TFormValueKind::vaBinary: {
            static constexpr char digits[] = "0123456789ABCDEF";
            // Less than a line's worth stays on the property's line.
            bool multiLine = value.Bytes.size() >= LineLength / 2;
            out += '{';
            for (size_t i = 0; i < value.Bytes.size(); ++i) {
                if (multiLine && i % (LineLength / 2) == 0) NewLine(out, indent + 2);
                out += digits[value.Bytes[i] >> 4];
                out += digits[value.Bytes[i] & 15];
            }
            out += '}';
            break;
        }
        }
    }

private:
    void NewLine(std::string& out, int indent)
    {
        out += FLineBreak;
        out.append(size_t(indent), ' ');
    }

    // Names in the file's encoding, as the reader decodes them: UTF-8, or one byte a
    // character (a character beyond one byte can't be had there and goes as UTF-8).
    std::string Encode(const String& name) const
    {
        if (FUtf8) return StringToUtf8(name);
        std::string out;
        for (char16_t c : name) out += c <= 0xFF ? std::string(1, char(c)) : StringToUtf8(String(1, c));
        return out;
    }

    std::string Head(const TFormObject& object) const
    {
        if (!object.Head.empty()) return object.Head;
        std::string head = object.Kind == TFormObjectKind::okObject      ? "object "
                           : object.Kind == TFormObjectKind::okInherited ? "inherited "
                                                                         : "inline ";
        if (!object.Name.empty()) head += Encode(object.Name) + ": ";
        head += Encode(object.ClassName);
        if (object.Index >= 0) head += " [" + std::to_string(object.Index) + "]";
        return head;
    }

    void End(std::string& out, const TFormLayoutText& leading, const std::string& end, int indent)
    {
        std::string keyword = end.empty() ? std::string("end") : end;
        Leading(out, leading, indent, keyword);
        out += keyword;
    }

    // Writes the kept leading text, or a line break and Fallback spaces for a node made
    // anew; gives the indentation that the node has. A node read right after the token
    // before it ("'x'C = 1") stays there unless what now comes before would run into
    // Next, its first token ("5C"), as after a changed value or a part made anew or removed.
    int Leading(std::string& out, const TFormLayoutText& leading, int fallback, std::string_view next)
    {
        if (!leading || (leading->empty() && RunsInto(out, next))) {
            NewLine(out, fallback);
            return fallback;
        }
        out += *leading;
        return IndentOf(leading, fallback);
    }

    void Property(std::string& out, const TFormProperty& prop, int fallback)
    {
        std::string head = prop.Head.empty() ? Encode(prop.Name) + " =" : prop.Head;
        int indent = Leading(out, prop.Leading, fallback, head);
        out += head;
        if (prop.Value.Kind == TFormValueKind::vaCollection) {
            // Items keep their own text, so a collection is always written from them.
            out += prop.Value.Text.empty() ? std::string(" ") : prop.Gap;
            Collection(out, prop.Value, indent);
        } else if (!prop.Value.Text.empty()) {
            out += prop.Gap;
            out += prop.Value.Text;
        } else {
            out += ' ';
            Value(out, prop.Value, indent);
        }
    }

    void Collection(std::string& out, const TFormValue& value, int indent)
    {
        out += '<';
        for (const TFormItem& item : value.Items) {
            std::string head = item.Head.empty() ? std::string("item") : item.Head;
            int itemIndent = Leading(out, item.Leading, indent + 2, head);
            out += head;
            for (const TFormProperty& prop : item.Properties) Property(out, prop, itemIndent + 2);
            End(out, item.EndLeading, item.End, itemIndent);
        }
        out += value.CloseLeading;
        out += '>';
    }

    // The platform's layout: 18 significant digits shown with 18 decimals
    // ("2.500000000000000000"). A value that needs more digits to read back exactly gets
    // them, and one too large for the layout is written in the shortest exact form.
    static void Float(std::string& out, long double v)
    {
        char buffer[64];
        // Tries 18 digits first, then 21, which are enough for an 80-bit long double. Text with
        // 2.5 gives the digits 25000... and exponent 0, so "2" goes before the point and the other
        // 17 digits after it, with one zero added.
        for (int digits : {18, 21}) {
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, digits - 1);
            if (ec != std::errc()) break;
            std::string_view text(buffer, size_t(end - buffer));
            size_t e = text.find('e');
            int exponent = std::stoi(std::string(text.substr(e + 1)));
            // With 18 digits an exponent of 17 puts all of them before the point; from 18 on they
            // would not reach it, so the number goes to the shortest form below.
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
                // 0.05 has exponent -2, so one zero goes between the point and its digits.
                fraction = std::string(size_t(-exponent - 1), '0') + mantissa;
            }
            if (fraction.size() < 18) fraction.append(18 - fraction.size(), '0');
            std::string fixed = (negative ? "-" : "") + whole + "." + fraction;
            long double back = 0;
            std::from_chars(fixed.data(), fixed.data() + fixed.size(), back);
            // Accepted just when the text reads back as the same number; otherwise more digits are
            // tried.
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
    // the next line and go on in pieces of 64 characters joined with " +".
    void Str(std::string& out, const String& s, int indent)
    {
        // Without this the loop would write nothing, and the property would have no value.
        if (s.empty()) {
            out += "''";
            return;
        }
        if (s.size() > LineLength) NewLine(out, indent + 2);
        int lineIndent = indent + 2;
        // Both count characters of the string and not of the output, so a code like #1089 is one
        // of the 64.
        size_t i = 0, lineStart = 0;
        // The quote is left out here and goes as #39, so quoted parts need no doubled quotes.
        auto plain = [&](char16_t c) { return c >= u' ' && c != u'\'' && c <= 127; };
        while (i < s.size()) {
            bool lineBreak = false;
            if (plain(s[i])) {
                size_t j = i;
                // The first character is known to be plain, so a part holds at least one and the
                // loop moves on.
                do ++i;
                while (i < s.size() && plain(s[i]) && i - lineStart < LineLength);
                if (i - lineStart >= LineLength) lineBreak = true;
                out += '\'';
                for (size_t k = j; k < i; ++k) out += char(s[k]);
                out += '\'';
            } else {
                out += '#';
                // One code for each UTF-16 unit, so a character beyond U+FFFF takes two. A line
                // break between words comes out as 'one'#13#10'two'.
                out += std::to_string(unsigned(s[i]));
                ++i;
                if (i - lineStart >= LineLength) lineBreak = true;
            }
            // Just when more follows: 100 plain characters give a piece of 64 with " +" and one of
            // 36 without, while exactly 64 need no '+'.
            if (lineBreak && i < s.size()) {
                out += " +";
                NewLine(out, lineIndent);
                lineStart = i;
            }
        }
    }

    std::string_view FLineBreak;
    bool FUtf8;
};

}  // namespace

// ---- Nodes ----------------------------------------------------------------------------

TFormProperty* TFormItem::FindProperty(StringView name) { return FindByName(Properties, name); }
const TFormProperty* TFormItem::FindProperty(StringView name) const
{
    return const_cast<TFormItem*>(this)->FindProperty(name);
}
TFormProperty* TFormObject::FindProperty(StringView name) { return FindByName(Properties, name); }
const TFormProperty* TFormObject::FindProperty(StringView name) const
{
    return const_cast<TFormObject*>(this)->FindProperty(name);
}

TFormObject* TFormObject::FindChild(StringView name)
{
    for (auto& child : Children)
        if (SameText(child->Name, name)) return child.get();
    return nullptr;
}

void TFormProperty::SetValue(TFormValue value)
{
    Value = std::move(value);
    Value.Text.clear();
}

TFormValue TFormValue::FromInteger(int64_t value)
{
    TFormValue v;
    v.Kind = TFormValueKind::vaInteger;
    v.Integer = value;
    return v;
}

TFormValue TFormValue::FromFloat(long double value)
{
    TFormValue v;
    v.Kind = TFormValueKind::vaFloat;
    v.Float = value;
    return v;
}

TFormValue TFormValue::FromString(String value)
{
    TFormValue v;
    v.Kind = TFormValueKind::vaString;
    v.Str = std::move(value);
    return v;
}

TFormValue TFormValue::FromIdent(String ident)
{
    TFormValue v;
    v.Kind = TFormValueKind::vaIdent;
    v.Str = std::move(ident);
    return v;
}

TFormValue TFormValue::FromSet(std::vector<String> elements)
{
    TFormValue v;
    v.Kind = TFormValueKind::vaSet;
    v.Elements = std::move(elements);
    return v;
}

TFormValue TFormValue::FromList(std::vector<TFormValue> values)
{
    TFormValue v;
    v.Kind = TFormValueKind::vaList;
    v.List = std::move(values);
    return v;
}

TFormValue TFormValue::FromCollection(std::vector<TFormItem> items)
{
    TFormValue v;
    v.Kind = TFormValueKind::vaCollection;
    v.Items = std::move(items);
    return v;
}

TFormValue TFormValue::FromBinary(TBytes bytes)
{
    TFormValue v;
    v.Kind = TFormValueKind::vaBinary;
    v.Bytes = std::move(bytes);
    return v;
}

// ---- Comparing ------------------------------------------------------------------------

namespace {

// Declared ahead because values and properties compare each other: a collection holds properties,
// and these hold values.
bool SameProperties(const std::vector<TFormProperty>& a, const std::vector<TFormProperty>& b);

bool SameValue(const TFormValue& a, const TFormValue& b)
{
    if (a.Kind != b.Kind) return false;
    switch (a.Kind) {
    case TFormValueKind::vaInteger: return a.Integer == b.Integer;
    case TFormValueKind::vaFloat: return a.Float == b.Float;
    case TFormValueKind::vaString:
    case TFormValueKind::vaIdent: return a.Str == b.Str;
    case TFormValueKind::vaSet: return a.Elements == b.Elements;
    case TFormValueKind::vaList:
        return std::equal(a.List.begin(), a.List.end(), b.List.begin(), b.List.end(), SameValue);
    case TFormValueKind::vaCollection:
        return std::equal(a.Items.begin(), a.Items.end(), b.Items.begin(), b.Items.end(),
                          [](const TFormItem& x, const TFormItem& y) { return SameProperties(x.Properties, y.Properties); });
    case TFormValueKind::vaBinary: return a.Bytes == b.Bytes;
    }
    return false;
}

bool SameProperties(const std::vector<TFormProperty>& a, const std::vector<TFormProperty>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TFormProperty& x, const TFormProperty& y) {
        return x.Name == y.Name && SameValue(x.Value, y.Value);
    });
}

}  // namespace

bool SameFormObjects(const TFormObject& a, const TFormObject& b)
{
    return a.Kind == b.Kind && a.Name == b.Name && a.ClassName == b.ClassName && a.Index == b.Index &&
           SameProperties(a.Properties, b.Properties) &&
           std::equal(a.Children.begin(), a.Children.end(), b.Children.begin(), b.Children.end(),
                      [](const auto& x, const auto& y) { return SameFormObjects(*x, *y); });
}

// ---- File -----------------------------------------------------------------------------

TFormFile TFormFile::Parse(std::string_view text)
{
    if (text.size() > MaxFormFileSize)
        throw EReadError(u"Form text of " + IntToStr(int64_t(text.size())) + u" bytes is larger than the limit of " +
                         IntToStr(int64_t(MaxFormFileSize)) + u" bytes");
    bool utf8 = text.substr(0, 3) == "\xEF\xBB\xBF" || IsValidUtf8(text);
    return TFormParser(text, utf8).Parse();
}

std::string TFormFile::Text() const
{
    std::string out = Root.Leading.value_or("");
    TFormWriter(LineBreak, Utf8).Object(out, Root, IndentOf(Root.Leading, 0));
    out += Trailing;
    return out;
}

// Written from the contents even when the value has kept its text, and in UTF-8. Indent is that of
// the property it belongs to; further lines go two deeper.
std::string FormValueText(const TFormValue& value, int indent, std::string_view lineBreak)
{
    std::string out;
    TFormWriter(lineBreak, true).Value(out, value, indent);
    return out;
}

// Starts with the object's head, without its leading text. Indent serves the parts made anew,
// while parts that kept their layout stay as they were.
std::string FormObjectText(const TFormObject& object, int indent, std::string_view lineBreak)
{
    std::string out;
    TFormWriter(lineBreak, true).Object(out, object, indent);
    return out;
}
