#include "Output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

#include <unistd.h>

namespace {

bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// What a terminal shows nothing for, or may take as a command.
bool IsInvisible(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
           IsSurrogate(c);
}

void AppendCode(std::string& out, unsigned code)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "#$";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 0xF];
}

// Bytes that are not UTF-8 become the lone surrogates U+DC80 … U+DCFF, as the escape that
// Python names surrogateescape does.
String DecodeEscapingBytes(std::string_view bytes)
{
    String text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                        : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (size_t k = 1; length && k < length; ++k) {
            const auto next = i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0;
            if ((next & 0xC0) != 0x80) length = 0;
            else cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8 either.
        static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (length && (cp < least[length] || IsSurrogate(cp) || cp > 0x10FFFF)) length = 0;
        if (!length) {
            text += char16_t(0xDC00 + lead);
            ++i;
            continue;
        }
        AppendCodePoint(text, cp);
        i += length;
    }
    return text;
}

}  // namespace

std::string ShownText(StringView text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += StringToUtf8(text.substr(i, 2));
            ++i;
        } else if (IsInvisible(c) || (c == u'#' && i + 1 < text.size() && text[i + 1] == u'$')) {
            AppendCode(out, c);
        } else if (c < 0x80) {
            out += char(c);
        } else {
            out += StringToUtf8(text.substr(i, 1));
        }
    }
    return out;
}

std::string ShownBytes(std::string_view bytes)
{
    return ShownText(DecodeEscapingBytes(bytes));
}

void PrintLine(StringView Text)
{
    std::cout << ShownText(Text) << '\n';
}

void PrintFields(std::initializer_list<StringView> Fields)
{
    std::string line;
    bool first = true;
    for (StringView field : Fields) {
        if (!first) line += '\t';
        line += ShownText(field);
        first = false;
    }
    std::cout << line << '\n';
}

std::string JsonString(StringView text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) {
            out += StringToUtf8(text.substr(i++, 2));
        } else if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c < 0x20 || IsSurrogate(c) || c == 0x7F || c == 0x2028 || c == 0x2029) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
        } else {
            out += StringToUtf8(text.substr(i, 1));
        }
    }
    return out + '"';
}

std::string JsonString(std::string_view bytes)
{
    return JsonString(DecodeEscapingBytes(bytes));
}

TJsonArrayPrinter::TJsonArrayPrinter()
{
    std::cout << '[';
}

TJsonArrayPrinter::~TJsonArrayPrinter()
{
    std::cout << (FFirst ? "]\n" : "\n]\n");
}

void TJsonArrayPrinter::Add(const std::string& Json)
{
    std::cout << (FFirst ? "\n" : ",\n") << Json;
    FFirst = false;
}

namespace {

// Standard output through write(2), so that the reason of the first write that failed is
// known when the program ends (a stdio buffer forgets it).
class TStandardOutput : public std::streambuf {
public:
    TStandardOutput() { setp(FBuffer, FBuffer + sizeof FBuffer); }

    // The reason of the first write that failed, or 0.
    int Error() const { return FError; }

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        for (const char* p = pbase(); p < pptr();) {
            const ssize_t n = ::write(STDOUT_FILENO, p, size_t(pptr() - p));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (!FError) FError = n < 0 ? errno : EIO;
                break;
            }
            p += n;
        }
        setp(FBuffer, FBuffer + sizeof FBuffer);
        return FError == 0;
    }

    char FBuffer[65536];
    int FError = 0;
};

// Never destroyed: std::cout is flushed once more after the program's statics are gone.
TStandardOutput& StandardOutput()
{
    static TStandardOutput* output = new TStandardOutput;
    return *output;
}

}  // namespace

void WriteStandardOutputDirectly()
{
    std::cout.rdbuf(&StandardOutput());
}

bool CloseStandardOutput()
{
    std::cout.flush();
    int error = StandardOutput().Error();
    if (::close(STDOUT_FILENO) != 0 && !error && errno != EINTR) error = errno;
    if (!error && std::cout) return true;
    std::cerr << "qevplan: Cannot write standard output" << (error ? std::string(": ") + std::strerror(error) : "")
              << '\n';
    return false;
}
