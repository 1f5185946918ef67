// The platform's binary form stream, read into the tree of formfile/FormFile.h and written
// from it; TFormFile::Parse and TFormFile::Text use it for a binary file, so that callers see
// one tree whatever the format.
//
// The stream is the signature "TPF0" and the root object, optionally after the 16-bit
// resource header that the IDE writes before it (FF 0A 00, the resource's name, its flags and
// the size of what follows). An object is an optional flags byte ($F0 with inherited, child
// position and inline as its low bits, then the child position as an integer value), its class
// name and its name as short strings, its properties (name and value) up to a zero byte, and
// its children up to a zero byte. A value is a type byte and what that type holds: integers of
// 1, 2, 4 and 8 bytes, reals as extended, single, double, currency and date, strings of 8-bit
// characters (short and long), UTF-8 and UTF-16 strings, identifiers, False, True, nil and
// Null, sets of names, lists of values and collections of items, each up to a zero byte, and
// binary data with its length.
//
// Each part keeps its bytes in the stream, as a text part keeps its text: an unchanged tree
// writes the stream back byte for byte, and a changed value's bytes are the only ones written
// anew (with the size in the resource header). Values read from either format are written in
// the other's canonical form when a file is converted.
//
// Names (of objects, classes and properties, identifiers and set elements) and 8-bit strings
// are bytes in an encoding the stream doesn't give. Names decode as UTF-8 when all of them are
// valid UTF-8, else in the code page of the file (formfile/FormEncoding.h), as a text of the
// stream, which holds them byte for byte, then reads (its strings are written by their
// character codes); 8-bit strings the same way, on their own.
// A currency is a 64-bit count of ten-thousandths, in text too, with the suffix "c"
// ("125000c" is twelve and a half), as the platforms' conversions write and read it.
#pragma once

#include "formfile/FormFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The property names of one file, by their bytes in it.
struct TFormNames {
    std::unordered_map<std::string_view, String> ByBytes;
};

// Whether Bytes start as a binary form stream: with the signature or the resource header.
bool IsBinaryForm(std::string_view bytes);

// The suffix that a real of a binary value type has in text, as the platform writes it: "s"
// single, "c" currency, "d" date; none for extended and double.
std::string_view BinaryRealSuffix(uint8_t type);
// The type of a real whose text ends with Suffix (either case), as BinaryRealSuffix gives it;
// 0 when it is no such suffix.
uint8_t BinaryRealType(char suffix);

// The ten-thousandths that a currency value counts, exactly: a stream's own, the whole number
// that its text gives, or those of a value made in code; none when it is no whole number of
// them or out of a currency's range (a text's "12.5c", a value of 0.00001), which is then
// written as an extended real, to keep the value.
std::optional<int64_t> CurrencyUnits(const TFormValue& value);

// Reads a stream, checking every part of it; the decoders then read a checked value's own
// bytes. Failures raise EReadError "Byte 1234: …", the byte's offset in the file.
class TBinaryFormParser {
public:
    // Bytes from Offset on (Offset in the file, for messages and Line), whose names and 8-bit
    // strings decode in those encodings; names go into Names when given, else among the names
    // made in code.
    TBinaryFormParser(std::string_view bytes, size_t offset, TFormEncoding namesEncoding, TFormEncoding stringsEncoding,
                      TFormNames* names = nullptr)
        : FBytes(bytes), FOffset(offset), FNamesEncoding(namesEncoding), FStringsEncoding(stringsEncoding), FNames(names)
    {
    }

    // The whole file: objects keep where their properties are, to make them when asked.
    void Parse(TFormFile& file);
    // The Count properties that Bytes hold (an object's, as Parse found them).
    std::vector<TFormProperty> ParseProperties(size_t count);

    // A value's decoded contents, from its bytes (type byte first).
    static int64_t Integer(std::string_view value);
    static long double Float(std::string_view value);
    static String Str(std::string_view value, TFormEncoding encoding);  // an identifier's in the names' encoding
    static std::vector<String> Elements(std::string_view value, TFormEncoding encoding);
    static std::vector<TFormValue> List(std::string_view value, TFormEncoding namesEncoding, TFormEncoding stringsEncoding);
    static TBytes Bytes(std::string_view value);

    // The encodings that a checked stream's names and its 8-bit strings read in: none for
    // those that are ASCII throughout.
    struct TEncodings {
        std::optional<TFormEncoding> Names, Strings;
    };
    static TEncodings Encodings(std::string_view stream);

private:
    [[noreturn]] void Fail(size_t at, const String& what) const;
    void Need(size_t count, const char16_t* what) const;
    uint8_t Byte(const char16_t* what);
    uint64_t Unsigned(size_t size, const char16_t* what);
    std::string_view Take(size_t size, const char16_t* what);
    std::string_view ShortString(const char16_t* what);
    std::string_view Identifier(const char16_t* what, bool dotted, bool mayBeEmpty = false);
    void NameBytes(std::string_view bytes);
    void StringBytes(std::string_view bytes);
    void Enter();
    void Leave() { --FDepth; }
    void Header(size_t& dataEnd);
    void Object(TFormObject& object, size_t leadingStart);
    void Property(std::vector<TFormProperty>* into);
    void Value(TFormValue* into);
    void Collection(TFormValue* into);
    String Where() const;
    const String* Name(std::string_view bytes);
    uint8_t Peek() const { return FPos < FBytes.size() ? uint8_t(FBytes[FPos]) : 0; }

    std::string_view FBytes;
    size_t FOffset;
    TFormEncoding FNamesEncoding, FStringsEncoding;
    TFormNames* FNames;
    size_t FPos = 0;
    int FDepth = 0;
    bool FAllNamesUtf8 = true;    // every name read is valid UTF-8
    bool FAllStringsUtf8 = true;  // every 8-bit string read is
    bool FNamesBeyondAscii = false, FStringsBeyondAscii = false;
    std::string_view FProperty;  // the name of the property whose value is being read
};

// Writes a tree as a stream: the parts read from a stream as they were, the others anew.
// What it writes reads back as the tree: what a stream can't hold as it is (a name longer than
// 255 bytes or not an identifier, a character that the stream's 8-bit names can't hold, names
// or 8-bit strings that would read back in another encoding) raises EWriteError, before
// anything is written.
class TBinaryFormWriter {
public:
    // How names and 8-bit strings written anew are encoded (the file's).
    TBinaryFormWriter(TFormEncoding namesEncoding, TFormEncoding stringsEncoding)
        : FNamesEncoding(namesEncoding), FStringsEncoding(stringsEncoding)
    {
    }

    std::string File(const TFormFile& file);
    void Object(std::string& out, const TFormObject& object);
    void Properties(std::string& out, const std::vector<TFormProperty>& props);
    void Value(std::string& out, const TFormValue& value);

private:
    enum class TNameKind : uint8_t { nkIdentifier, nkComponentName, nkSetElement };
    std::string Name(const String& text, const char16_t* what, TNameKind kind) const;
    void ShortString(std::string& out, const String& text, const char16_t* what, TNameKind kind);
    void Integer(std::string& out, int64_t value);
    void Float(std::string& out, const TFormValue& value);
    void Str(std::string& out, const String& text, uint8_t kept);

    TFormEncoding FNamesEncoding, FStringsEncoding;
};
