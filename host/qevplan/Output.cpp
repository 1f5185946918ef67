#include "Output.h"

#include "formfile/FormFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <streambuf>

#include <unistd.h>

namespace {

bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

std::string ShownText(StringView text)
{
    // A '#' that would start a code is given by its own first, so that the codes that
    // ReadableText gives are the only ones.
    String escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'#' && i + 1 < text.size() && text[i + 1] == u'$') escaped += u"#$0023";
        else escaped += text[i];
    }
    return StringToUtf8(ReadableText(escaped));
}

std::string ShownBytes(std::string_view bytes)
{
    return ShownText(Utf8ToStringKeepingBytes(bytes));
}

std::string ShownMessage(std::string_view message)
{
    return StringToUtf8(ReadableText(Utf8ToStringKeepingBytes(message)));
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
    return JsonString(Utf8ToStringKeepingBytes(bytes));
}

TJsonArrayPrinter::TJsonArrayPrinter() : FExceptions(std::uncaught_exceptions())
{
    std::cout << '[';
}

TJsonArrayPrinter::~TJsonArrayPrinter()
{
    if (std::uncaught_exceptions() > FExceptions) return;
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
