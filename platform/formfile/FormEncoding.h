// How the 8-bit text of a form file (its quoted strings and names) decodes: UTF-8, or the
// Windows code page its author's system wrote in. A file doesn't name that code page; the
// character set of its fonts does ("Font.Charset = GB2312_CHARSET": code page 936).
#pragma once

#include "rtl/System.h"

#include <string>
#include <string_view>

enum class TFormEncoding : uint8_t {
    Utf8,
    Cp1252,
    Cp874,
    Cp932,
    Cp936,
    Cp949,
    Cp950,
    Cp1250,
    Cp1251,
    Cp1253,
    Cp1254,
    Cp1255,
    Cp1256,
    Cp1257,
    Cp1258,
};

// "UTF-8", "code page 936": for messages.
String FormEncodingName(TFormEncoding encoding);

// The code page of a file's 8-bit text that isn't UTF-8: the one that the first character
// set of its fonts (any property named Charset, by name or number) other than the Western
// ones names, else 1252. Text is a file of either format, as read.
TFormEncoding FormEncodingOf(std::string_view text, bool binary);

// Whether Bytes hold one beyond ASCII.
bool BeyondAscii(std::string_view bytes);

// Bytes of a file's strings and names as characters. A byte (or pair) that the code page
// doesn't define stands for itself, one byte a character.
String DecodeFormBytes(std::string_view bytes, TFormEncoding encoding);

// Text in the encoding, such that it decodes as Text again; false (and Out undefined) when
// the code page can't hold a character of it.
bool EncodeFormBytes(const String& text, TFormEncoding encoding, std::string& out);
