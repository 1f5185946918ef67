// The platform's form files as a tree that keeps every byte it was read from: the object text
// format ("object Button1: TButton … end") and the binary form stream ("TPF0" …, with or
// without the IDE's resource header before it; formfile/FormBinary.h) read into the same tree.
// Writing an unchanged tree gives the file back byte for byte, in its format; a value whose
// original bytes were dropped (because an editor changed it) is written in the format's
// canonical layout at the place of the old one (in text, at the same indentation).
//
// The file's text is kept once, by the TFormFile; the nodes read from it refer to spans of
// it (and live no longer than their file, or a copy of it). Values are checked when the
// text is read but decoded only when asked for, and an object's properties are made from
// its text only when asked for (and let go of again by Fold while they are as read), so a
// tree costs little more than its text. A tree is one thread's at a time.
//
// Quoted text is kept as bytes in whatever encoding the file has (UTF-8 with or without a
// byte order mark, or a legacy 8-bit code page); only the decoded values are Unicode. In a
// binary file, the parts' "text" is their bytes in the stream: a node knows which format its
// bytes are in, and a writer keeps only those of its own format, writing the others anew.
#pragma once

#include "formfile/FormEncoding.h"
#include "rtl/System.h"
#include "rtl/TypInfo.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Bounds on what a file can make the reader do: larger files and deeper nesting are refused
// with EReadError before they can exhaust memory or the stack.
constexpr size_t MaxFormFileSize = size_t(64) << 20;
constexpr int MaxFormNesting = 128;  // objects, collections and lists inside each other

enum class TFormValueKind : uint8_t { vaInteger, vaFloat, vaString, vaIdent, vaSet, vaList, vaCollection, vaBinary };

enum class TFormFormat : uint8_t { ffText, ffBinary };

// The format of a form file's bytes, told by their first bytes: the binary signature (after
// the resource header, if any), or text that starts with 'object', 'inherited' or 'inline'.
// Raises EReadError saying what the bytes are when they are neither ("not a form file: a PNG
// image").
TFormFormat FormFormatOf(std::string_view bytes);

struct TFormProperty;
struct TFormNames;

// The bytes before a part as read, possibly none ("'x'C = 1" has none before C); absent for a
// part made anew or moved, which then starts a line of its own at the canonical indentation.
// An optional text, in the room of a pointer and a length.
class TFormLayoutText {
public:
    TFormLayoutText() = default;
    TFormLayoutText(std::string_view text) : FData(text.data() ? text.data() : ""), FSize(uint32_t(text.size())) {}

    bool has_value() const { return FData != nullptr; }
    explicit operator bool() const { return has_value(); }
    std::string_view operator*() const { return {FData ? FData : "", FSize}; }
    std::string_view value_or(std::string_view absent) const { return has_value() ? **this : absent; }
    void reset() { *this = {}; }

private:
    const char* FData = nullptr;
    uint32_t FSize = 0;  // a file is far smaller than 4 GiB (MaxFormFileSize)
};

// One "item … end" of a collection value.
struct TFormItem {
    std::vector<TFormProperty> Properties;

    // The line break and indentation before "item"; "item" as read, in its case (empty:
    // written as "item"); the same for its "end".
    TFormLayoutText Leading() const;
    std::string_view Head() const { return {FHead ? FHead : "", FHead ? ItemSize : 0}; }
    TFormLayoutText EndLeading() const;
    std::string_view End() const { return {FEnd ? FEnd : "", FEnd ? EndSize : 0}; }
    // Forgets where the item and its end stood, so that they start lines of their own.
    void DropLeadings() { FLeadingSize = FEndLeadingSize = NoLeading; }
    // Forgets all of its own layout as read (its properties keep theirs).
    void DropLayout()
    {
        FHead = FEnd = nullptr;
        DropLeadings();
    }

    TFormProperty* FindProperty(StringView name);
    const TFormProperty* FindProperty(StringView name) const;

private:
    friend class TFormParser;
    static constexpr uint32_t NoLeading = UINT32_MAX;
    // Each of "item" and "end" follows its leading text in the file: kept as where it
    // starts and the leading's size; the keywords' own sizes are known.
    static constexpr size_t ItemSize = 4, EndSize = 3;
    const char* FHead = nullptr;
    const char* FEnd = nullptr;
    uint32_t FLeadingSize = NoLeading;
    uint32_t FEndLeadingSize = NoLeading;
};

struct TFormValue {
private:
    // First, so that Kind and the flags pack beside the text's size.
    const char* FText = nullptr;
    struct TExtra;
    std::unique_ptr<TExtra> FExtra;
    uint32_t FTextSize = 0;

public:
    TFormValueKind Kind = TFormValueKind::vaIdent;

    // The value's bytes as read; empty for a value made in code or changed, which is then
    // written in the canonical layout. Collections are written from their items instead, so
    // that an item keeps its own text.
    std::string_view Text() const { return {FText ? FText : "", FTextSize}; }
    // The format of Text.
    TFormFormat Format() const { return FBinary ? TFormFormat::ffBinary : TFormFormat::ffText; }

    TFormValue();
    TFormValue(const TFormValue& other);
    TFormValue(TFormValue&& other) noexcept;
    TFormValue& operator=(const TFormValue& other);
    TFormValue& operator=(TFormValue&& other) noexcept;
    ~TFormValue();

    // vaCollection: the items, and the bytes before '>'.
    std::vector<TFormItem>& Items();
    const std::vector<TFormItem>& Items() const;
    std::string_view& CloseLeading();
    std::string_view CloseLeading() const;

    // The decoded value, of the kind that Kind says.
    int64_t Integer() const;              // vaInteger
    long double Float() const;            // vaFloat
    // vaFloat: whether it is a currency (a stream's type, a text's suffix "c"), which a file
    // gives by its count of ten-thousandths.
    bool IsCurrency() const;
    String Str() const;                   // vaString: the decoded text; vaIdent: the identifier (may be dotted)
    std::vector<String> Elements() const;  // vaSet
    std::vector<TFormValue> List() const;  // vaList
    TBytes Bytes() const;                  // vaBinary

    static TFormValue FromInteger(int64_t value);
    static TFormValue FromFloat(long double value);
    static TFormValue FromString(String value);
    static TFormValue FromIdent(String ident);
    static TFormValue FromSet(std::vector<String> elements);
    static TFormValue FromList(std::vector<TFormValue> values);
    static TFormValue FromCollection(std::vector<TFormItem> items);
    static TFormValue FromBinary(TBytes bytes);

    // The value decoded once, so that it refers to no file's text or names any more and
    // may outlive its file: Text is then empty, and a collection's items are laid out anew.
    void Detach();

private:
    friend class TFormParser;
    friend class TBinaryFormParser;
    friend class TBinaryFormWriter;
    friend class TFormWriter;
    friend struct TFormProperty;
    // TExtra holds what only some values need: a collection's items, or the decoded value
    // of one made in code or detached from its text.
    template <class T>
    static TFormValue Made(TFormValueKind kind, T decoded);
    TExtra& Extra();
    void SetText(std::string_view text);
    // How the names in a list of a binary stream decode: FEncoding, unless set apart (where
    // the stream's names and 8-bit strings differ in encoding).
    TFormEncoding NamesEncoding() const;
    void SetNamesEncoding(TFormEncoding encoding);
    bool FDecoded = false;  // FExtra holds the value, not Text
    // How the quoted bytes of Text decode; in a binary stream, an identifier's or a set's
    // names, other values' 8-bit strings.
    TFormEncoding FEncoding = TFormEncoding::Utf8;
    // Of a value read from a binary stream, BinaryRead | its type byte there: Text is that
    // stream's bytes. Kept when the value is detached or replaced by one of its kind, so that
    // a binary writer keeps the file's choice (a single, a wide string) for the new value.
    static constexpr uint8_t BinaryRead = 0x80;
    uint8_t FBinary = 0;
};

// "Name = value"; Name may be dotted ("Font.Name", "Items.Strings").
struct TFormProperty {
    TFormValue Value;

    // The names of a file are kept once each however many properties have them.
    const String& Name() const { return *FName; }
    void SetName(const String& name);

    // The line break and indentation before the name; the name up to and including '=', as
    // read (empty: written as "Name ="); the bytes between '=' and the value, as read.
    TFormLayoutText Leading() const;
    std::string_view Head() const;
    std::string_view Gap() const;
    // Forgets where the property stood, so that it starts a line of its own.
    void DropLeading() { FLeadingSize = NoLeading; }
    // Forgets all of its layout as read: it is written anew in the canonical one.
    void DropLayout();

    // Replaces the value; the writer then writes it in the canonical layout. A new value of
    // the kind the old one read as keeps the type it was read as: a binary stream's type, a
    // real's suffix in text (a single stays a single).
    void SetValue(TFormValue value);

private:
    friend class TFormParser;
    friend class TBinaryFormParser;
    static constexpr uint32_t NoLeading = UINT32_MAX;
    static const String NoName;
    const String* FName = &NoName;
    // Leading, Head and Gap follow each other in the file: they are kept as the start of
    // Head and the leading's size. Head ends at the first '=' and Gap at the value's
    // first byte, which the file's text (never changed while the tree lives) still shows.
    const char* FHead = nullptr;
    uint32_t FLeadingSize = NoLeading;

public:
    int Line = 0;  // last, so that it packs beside the leading's size; in a binary stream, the byte offset
};

enum class TFormObjectKind : uint8_t { okObject, okInherited, okInline };

// The fields are in an order that leaves no holes: a form may hold 100,000 objects.
struct TFormObject {
    std::vector<std::unique_ptr<TFormObject>> Children;
    int Index = -1;  // the child order index "[n]", −1 when absent
    int Line = 0;    // in a binary stream, the byte offset
    TFormObjectKind Kind = TFormObjectKind::okObject;

    // Everything before the keyword (for the root: a byte order mark too); "object Name:
    // TClass [n]" as read (empty: written from the fields); the bytes before "end", and "end"
    // as read, in its case (empty: written as "end").
    TFormLayoutText Leading() const;
    std::string_view Head() const { return {FHead ? FHead : "", FHeadSize}; }
    TFormLayoutText EndLeading() const;
    std::string_view End() const { return {FEnd ? FEnd : "", FEnd ? EndSize : 0}; }
    // Forgets where the object and its end stood, so that they start lines of their own.
    void DropLeadings() { FLeadingSize = FEndLeadingSize = NoLeading; }
    // Forgets the head as read: it is written from the fields (the leading stays).
    void DropHead() { FHeadSize = 0; }
    // Forgets all of its own layout as read (its properties keep theirs).
    void DropLayout()
    {
        FHead = FEnd = nullptr;
        FHeadSize = 0;
        DropLeadings();
    }

    // The name (empty in "object TClass") and the class name, as the file gives them or as
    // set since.
    String Name() const;
    String ClassName() const;
    void SetName(String name);
    void SetClassName(String className);

    // The properties. Those of an object read from a file are made from its text when first
    // asked for, and again after Fold.
    std::vector<TFormProperty>& Properties();
    const std::vector<TFormProperty>& Properties() const;
    // Lets go of the properties when they are as read, so that the object costs little more
    // than its text until they are asked for again; whether it did. Nothing may hold on to
    // a property across a Fold.
    bool Fold();
    // The properties' text as read while they are folded (written as it stands), else none.
    TFormLayoutText FoldedText() const
    {
        return FFolded ? TFormLayoutText({FPropertyText, FPropertyTextSize}) : TFormLayoutText();
    }

    TFormProperty* FindProperty(StringView name);
    const TFormProperty* FindProperty(StringView name) const;
    TFormObject* FindChild(StringView name);

    // The format of the bytes the object's parts were read from.
    TFormFormat Format() const { return FBinary ? TFormFormat::ffBinary : TFormFormat::ffText; }

private:
    friend class TFormParser;
    friend class TBinaryFormParser;
    friend class TBinaryFormWriter;
    static constexpr uint32_t NoLeading = UINT32_MAX;
    static constexpr size_t EndSize = 3;
    struct TNames {
        String Name, ClassName;
    };
    // First, beside Kind: how the file's names and (apart, in a binary stream) its 8-bit strings
    // read, and whether FProperties is still to be made from FPropertyText.
    TFormEncoding FEncoding = TFormEncoding::Utf8;
    TFormEncoding FStringsEncoding = TFormEncoding::Utf8;
    mutable bool FFolded = false;
    bool FBinary = false;
    // The head and "end" follow their leading texts in the file: kept as where they start
    // and the leadings' sizes.
    const char* FHead = nullptr;
    const char* FEnd = nullptr;
    uint32_t FHeadSize = 0;
    uint32_t FLeadingSize = NoLeading;
    uint32_t FEndLeadingSize = NoLeading;
    // The names' bytes in the file, until one of them is set (then both are in FNamesSet).
    uint32_t FNameSize = 0;
    const char* FNameText = nullptr;
    const char* FClassNameText = nullptr;
    uint32_t FClassNameSize = 0;
    int FPropertyLine = 0;  // the line FPropertyText starts on (in a binary stream: its offset)
    std::unique_ptr<TNames> FNamesSet;
    // Where the properties were read from: the text from the end of the head to the bytes
    // before the first child or "end" (none for an object made in code), and how many
    // properties it holds.
    const char* FPropertyText = nullptr;
    uint32_t FPropertyTextSize = 0;
    uint32_t FPropertyCount = 0;
    TFormNames* FNames = nullptr;
    mutable std::vector<TFormProperty> FProperties;
};

struct TFormFile {
    TFormObject Root;
    std::string_view Trailing;       // the bytes after the root's "end"
    std::string LineBreak = "\r\n";  // the file's first line break; used for rewritten values
    // Quoted bytes decode as UTF-8 when the file has a byte order mark or is valid UTF-8
    // throughout; otherwise in the code page that its fonts' character set names
    // (FormEncodingOf). In a binary file the same holds of its names (formfile/FormBinary.h),
    // and of its 8-bit strings apart (StringsEncoding).
    TFormEncoding Encoding = TFormEncoding::Utf8;
    TFormEncoding StringsEncoding = TFormEncoding::Utf8;
    // The format read, which Text writes. A binary file's root has the resource header (if
    // any) and the signature before it, as its leading bytes.
    TFormFormat Format = TFormFormat::ffText;
    // The platform the file is for, whose layout the parts written anew take (a .lfm's is the
    // LCL's); the file doesn't say it.
    TFormPlatform Platform = TFormPlatform::fpVcl;

    // Reads a form file of either format (FormFormatOf). Raises EReadError "Line 12: expected
    // 'end'" for malformed text, "Byte 1234: …" for a malformed binary stream; nothing is
    // returned half-made. Characters a person can't see are shown by their code ("#$FEFF").
    static TFormFile Parse(std::string_view text);
    // The same, keeping Text itself instead of a copy: a file just read is not held twice.
    static TFormFile ParseOwned(std::string text);
    // The file in its format.
    std::string Text() const;
    // The file in Format: its own gives Text; the other writes every part anew in that
    // format's canonical layout (binary with the IDE's resource header). EWriteError when
    // the tree holds what the format can't (a name longer than a binary stream's 255 bytes).
    std::string TextAs(TFormFormat format) const;
    // "Line 12: " or, in a binary file, "Byte 1234: ": where a message about a node's Line is.
    String PlaceText(int line) const;
    // The text read, which the nodes' spans are of: for what must keep it alive (with the
    // names read from it, which values of collections refer to).
    std::shared_ptr<const std::string> Source() const;

private:
    struct TText;  // the text that the nodes' spans are of, and the property names read from it
    std::shared_ptr<TText> FText;
};

// Text for a message about a file: control characters and characters that show nothing (a
// byte order mark, zero-width and direction marks) are given by their code, as #$FEFF.
String ReadableText(StringView text);

// "Line 12: " or "Byte 1234: ", as messages about a place in a file of Format start.
String PlaceText(int line, TFormFormat format = TFormFormat::ffText);

// The same objects and properties with the same values, whatever their layout.
bool SameFormObjects(const TFormObject& a, const TFormObject& b);
// The same value, whatever its layout.
bool SameFormValues(const TFormValue& a, const TFormValue& b);

// A value in the canonical layout as it follows "Name = ", for a property indented by
// Indent spaces: long strings, lists, collections and binary data continue on the next
// lines, indented by two more. Names are written in UTF-8 here; TFormFile::Text writes
// them in the file's encoding.
std::string FormValueText(const TFormValue& value, int indent, std::string_view lineBreak);
// The value as form-file text for a person to read (UTF-8): as FormValueText gives it, but
// with the printable characters of its strings as themselves ('配置'), where a file has
// #codes (#37197#32622); it reads back as the same value.
std::string FormValueDisplayText(const TFormValue& value);
// An object with everything in it in the canonical layout, starting with its keyword.
std::string FormObjectText(const TFormObject& object, int indent, std::string_view lineBreak);
