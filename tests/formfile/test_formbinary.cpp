#include "formfile/FormBinary.h"

#include "BinaryStreams.h"
#include "CorpusFiles.h"
#include "EditReadBack.h"
#include "formfile/FormDiff.h"
#include "formfile/FormMerge.h"
#include "FpcForms.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string Stream(const std::string& properties, const std::string& children = "")
{
    return "TPF0" + Short("TForm1") + Short("Form1") + properties + '\0' + children + '\0';
}

std::string WithHeader(const std::string& stream)
{
    return ResourceHeader("TFORM1", stream.size()) + stream;
}

const TFormValue& ValueOf(const TFormFile& file)
{
    return file.Root.Properties().at(0).Value;
}

std::string Decoded(const TFormValue& v)
{
    switch (v.Kind) {
    case TFormValueKind::vaInteger: return std::to_string(v.Integer());
    case TFormValueKind::vaFloat: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.21Lg", v.Float());
        return buffer;
    }
    case TFormValueKind::vaString:
    case TFormValueKind::vaIdent: return StringToUtf8(v.Str());
    case TFormValueKind::vaSet: {
        std::string s;
        for (const String& e : v.Elements()) s += (s.empty() ? "" : ",") + StringToUtf8(e);
        return "[" + s + "]";
    }
    case TFormValueKind::vaList: {
        std::string s;
        for (const TFormValue& item : v.List()) s += (s.empty() ? "" : "|") + Decoded(item);
        return "(" + s + ")";
    }
    case TFormValueKind::vaCollection: {
        std::string s;
        for (const TFormItem& item : v.Items()) {
            s += "<";
            for (const TFormProperty& p : item.Properties) s += StringToUtf8(p.Name()) + "=" + Decoded(p.Value) + ";";
            s += ">";
        }
        return s;
    }
    case TFormValueKind::vaBinary: {
        std::string s;
        for (uint8_t b : v.Bytes()) s += "0123456789ABCDEF"[b >> 4], s += "0123456789ABCDEF"[b & 15];
        return s;
    }
    }
    return {};
}

struct BinaryValueCase {
    const char* name;
    std::string value;  // type byte and payload
    TFormValueKind kind;
    std::string decoded;
    std::string text;  // the value in text, as a conversion writes it
};

const BinaryValueCase binaryCases[] = {
    {"Int8", Bytes({2, 0xF6}), TFormValueKind::vaInteger, "-10", "-10"},
    {"Int16", Bytes({3}) + LittleEndian(uint16_t(-200), 2), TFormValueKind::vaInteger, "-200", "-200"},
    {"Int32", Bytes({4}) + LittleEndian(100000, 4), TFormValueKind::vaInteger, "100000", "100000"},
    {"Int64", Bytes({19}) + LittleEndian(10000000000, 8), TFormValueKind::vaInteger, "10000000000", "10000000000"},
    {"QWord", Bytes({22}) + LittleEndian(5, 8), TFormValueKind::vaInteger, "5", "5"},
    // 1.5 as extended: mantissa $C000000000000000, exponent 16383.
    {"Extended", Bytes({5}) + LittleEndian(0xC000000000000000, 8) + LittleEndian(0x3FFF, 2), TFormValueKind::vaFloat, "1.5",
     "1.500000000000000000"},
    {"Negative", Bytes({5}) + LittleEndian(0xA000000000000000, 8) + LittleEndian(0xC000, 2), TFormValueKind::vaFloat, "-2.5",
     "-2.500000000000000000"},
    {"Single", Bytes({15}) + Float32(0.1f), TFormValueKind::vaFloat, "0.100000001490116119385",
     "0.100000001490116119385s"},
    {"Double", Bytes({21}) + Float64(3.5), TFormValueKind::vaFloat, "3.5", "3.500000000000000000"},
    {"Currency", Bytes({16}) + LittleEndian(125000, 8), TFormValueKind::vaFloat, "12.5", "125000c"},
    {"Date", Bytes({17}) + Float64(40273.25), TFormValueKind::vaFloat, "40273.25", "40273.250000000000000000d"},
    {"Short", Bytes({6}) + Short("It's"), TFormValueKind::vaString, "It's", "'It'#39's'"},
    {"Long", Long(12, "abc", 3), TFormValueKind::vaString, "abc", "'abc'"},
    {"Utf8", Long(20, "caf\xC3\xA9", 5), TFormValueKind::vaString, "caf\xC3\xA9", "'caf'#233"},
    {"Wide", Long(18, Bytes({'a', 0, 0x60, 0x4F}), 2), TFormValueKind::vaString, "a\xE4\xBD\xA0", "'a'#20320"},
    {"Ident", Bytes({7}) + Short("alClient"), TFormValueKind::vaIdent, "alClient", "alClient"},
    {"Dotted", Bytes({7}) + Short("Module1.Source1"), TFormValueKind::vaIdent, "Module1.Source1", "Module1.Source1"},
    {"False", Bytes({8}), TFormValueKind::vaIdent, "False", "False"},
    {"True", Bytes({9}), TFormValueKind::vaIdent, "True", "True"},
    {"Nil", Bytes({13}), TFormValueKind::vaIdent, "nil", "nil"},
    {"Null", Bytes({0}), TFormValueKind::vaIdent, "Null", "Null"},
    {"Set", Bytes({11}) + Short("akLeft") + Short("akTop") + '\0', TFormValueKind::vaSet, "[akLeft,akTop]",
     "[akLeft, akTop]"},
    {"EmptySet", Bytes({11, 0}), TFormValueKind::vaSet, "[]", "[]"},
    {"List", Bytes({1, 2, 64}) + Bytes({6}) + Short("x") + '\0', TFormValueKind::vaList, "(64|x)",
     "(\r\n    64\r\n    'x')"},
    {"Collection", Bytes({14, 1}) + Short("Width") + Bytes({2, 10, 0, 1, 0, 0}), TFormValueKind::vaCollection,
     "<Width=10;><>", "<\r\n    item\r\n      Width = 10\r\n    end\r\n    item\r\n    end>"},
    {"Binary", Long(10, Bytes({0x0A, 0xFF}), 2), TFormValueKind::vaBinary, "0AFF", "{0AFF}"},
};

}  // namespace

TEST(FormBinary, DecodesEveryKindOfValueKeepsItsBytesAndConvertsIt)
{
    for (bool header : {false, true}) {
        for (const BinaryValueCase& c : binaryCases) {
            SCOPED_TRACE(std::string(c.name) + (header ? " with the resource header" : ""));
            std::string stream = Stream(Short(c.name) + c.value);
            if (header) stream = WithHeader(stream);
            TFormFile file = TFormFile::Parse(stream);
            EXPECT_EQ(file.Format, TFormFormat::ffBinary);
            const TFormValue& v = ValueOf(file);
            EXPECT_EQ(v.Kind, c.kind);
            EXPECT_EQ(Decoded(v), c.decoded);
            EXPECT_EQ(file.Text(), stream);
            std::string text = file.TextAs(TFormFormat::ffText);
            EXPECT_EQ(text, "object Form1: TForm1\r\n  " + std::string(c.name) + " = " + c.text + "\r\nend\r\n");
            // Back from the text, the value is the same, and a real keeps its type.
            TFormFile again = TFormFile::Parse(TFormFile::Parse(text).TextAs(TFormFormat::ffBinary));
            EXPECT_EQ(Decoded(ValueOf(again)), c.decoded);
            if (c.kind == TFormValueKind::vaFloat && std::strcmp(c.name, "Double") != 0) {
                EXPECT_EQ(again.TextAs(TFormFormat::ffText), text);
            }
        }
    }
}

// A real's suffix in text says its type, which stays with a new value, as a binary value's
// type does.
TEST(FormBinary, ARealKeepsItsTypeThroughANewValue)
{
    struct Case {
        const char* text;
        std::string binary;   // the type byte and payload of 3 in its place
        const char* changed;  // the text of 3 in its place
    };
    const Case cases[] = {
        {"125000c", Bytes({16}) + LittleEndian(30000, 8), "30000c"},
        {"40273d", Bytes({17}) + Float64(3), "3.000000000000000000d"},
        {"2S", Bytes({15}) + Float32(3), "3.000000000000000000s"},
        {"2.5", Bytes({5}) + LittleEndian(0xC000000000000000, 8) + LittleEndian(0x4000, 2), "3.000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TFormFile file = TFormFile::Parse(std::string("object Form1: TForm1\r\n  V = ") + c.text + "\r\nend\r\n");
        file.Root.Properties()[0].SetValue(TFormValue::FromFloat(3));
        EXPECT_EQ(file.Text(), std::string("object Form1: TForm1\r\n  V = ") + c.changed + "\r\nend\r\n");
        EXPECT_EQ(file.TextAs(TFormFormat::ffBinary), WithHeader(Stream(Short("V") + c.binary)));
    }
}

TEST(FormBinary, ReadsObjectFlagsNamesAndChildren)
{
    std::string children = Bytes({0xF3, 2, 3}) + Short("TButton") + Short("Button1") + '\0' + '\0' +  // inherited, [3]
                           Bytes({0xF4}) + Short("TFrame1") + Short("Frame1") + '\0' +                 // inline
                           Short("TGutter") + Short("") + '\0' + '\0' + '\0';
    std::string stream = Stream("", children);
    TFormFile file = TFormFile::Parse(stream);
    const TFormObject& root = file.Root;
    ASSERT_EQ(root.Children.size(), 2u);
    const TFormObject& button = *root.Children[0];
    EXPECT_EQ(button.Kind, TFormObjectKind::okInherited);
    EXPECT_EQ(button.Index, 3);
    EXPECT_EQ(button.ClassName(), u"TButton");
    EXPECT_EQ(button.Name(), u"Button1");
    EXPECT_EQ(button.Line, 18);  // its byte offset
    const TFormObject& frame = *root.Children[1];
    EXPECT_EQ(frame.Kind, TFormObjectKind::okInline);
    ASSERT_EQ(frame.Children.size(), 1u);
    EXPECT_EQ(frame.Children[0]->Name(), u"");
    EXPECT_EQ(frame.Children[0]->ClassName(), u"TGutter");
    EXPECT_EQ(file.Text(), stream);
    const std::string text = file.TextAs(TFormFormat::ffText);
    EXPECT_EQ(text,
              "object Form1: TForm1\r\n"
              "  inherited Button1: TButton [3]\r\n"
              "  end\r\n"
              "  inline Frame1: TFrame1\r\n"
              "    object TGutter\r\n"
              "    end\r\n"
              "  end\r\n"
              "end\r\n");
    EXPECT_EQ(TFormFile::Parse(text).TextAs(TFormFormat::ffBinary), WithHeader(stream));
}

TEST(FormBinary, AChangedValueRewritesOnlyItsBytesAndTheHeadersSize)
{
    for (bool header : {false, true}) {
        SCOPED_TRACE(header ? "with the resource header" : "without it");
        auto form = [&](const std::string& caption, const std::string& ratio) {
            std::string stream = Stream(Short("Left") + Bytes({2, 8}) + Short("Ratio") + Bytes({15}) + ratio + Short("Caption") +
                                        caption + Short("Top") + Bytes({2, 1}));
            return header ? WithHeader(stream) : stream;
        };
        TFormFile file = TFormFile::Parse(form(Bytes({6}) + Short("Old"), Float32(1.5f)));
        file.Root.Properties()[2].SetValue(TFormValue::FromString(u"A longer caption"));
        // A real read as a single stays one.
        file.Root.Properties()[1].SetValue(TFormValue::FromFloat(2.25));
        EXPECT_EQ(file.Text(), form(Bytes({6}) + Short("A longer caption"), Float32(2.25f)));
        // Text beyond 8-bit characters goes as UTF-16.
        file.Root.Properties()[2].SetValue(TFormValue::FromString(u"\u4F60"));
        EXPECT_EQ(file.Text(), form(Long(18, Bytes({0x60, 0x4F}), 1), Float32(2.25f)));
    }
}

TEST(FormBinary, KeepsBytesAfterTheRootAndWhatTheHeaderCounts)
{
    // A header that counts two bytes of padding after the form data, which follow it.
    std::string stream = Stream(Short("Left") + Bytes({2, 8}));
    std::string padded = stream + std::string(2, '\0');
    std::string file = WithHeader(padded);
    TFormFile tree = TFormFile::Parse(file);
    EXPECT_EQ(tree.Text(), file);
    tree.Root.Properties()[0].SetValue(TFormValue::FromInteger(1000));
    EXPECT_EQ(tree.Text(), WithHeader(Stream(Short("Left") + Bytes({3}) + LittleEndian(1000, 2)) + std::string(2, '\0')));
}

TEST(FormBinary, RefusesMalformedStreamsNamingTheByte)
{
    std::string deep = "TPF0";
    for (int i = 0; i <= MaxFormNesting; ++i) deep += Short("TA") + Short("A" + std::to_string(i)) + '\0';
    struct ErrorCase {
        const char* what;
        std::string bytes;
        const char16_t* message;
    };
    const ErrorCase cases[] = {
        {"no signature", "TPF1", u"Not a form file: text that starts with 'TPF1', where a form starts with 'object', "
                                 u"'inherited' or 'inline'"},
        {"header without signature", WithHeader("TPFX"), u"Byte 16: expected the signature TPF0 after the resource header"},
        {"header larger than the file", WithHeader(Stream("")).substr(0, 30),
         u"Byte 12: the resource header gives 19 bytes of form data, but 14 follow"},
        {"data past the header's size", Bytes({0xFF, 0x0A, 0x00, 'T', 0, 0x30, 0x10}) + LittleEndian(10, 4) + Stream(""),
         u"Byte 21: the form data runs on past the 21 bytes that the resource header gives"},
        {"truncated name", "TPF0" + Short("TForm1").substr(0, 4),
         u"Byte 5: the stream ends inside a class name (6 bytes needed, 3 left)"},
        {"class name not an identifier", "TPF0" + Short("T Form") + Short("F") + '\0' + '\0',
         u"Byte 4: a class name 'T Form' is not an identifier"},
        {"unknown value type", Stream(Short("Left") + Bytes({0x30, 0})), u"Byte 22: Left: unknown value type $30"},
        {"impossible length", Stream(Short("Data") + Bytes({10}) + LittleEndian(0xFFFFFFFF, 4)),
         u"Byte 23: Data: binary data of 4294967295 bytes, longer than the 2 bytes left"},
        {"impossible wide length", Stream(Short("Caption") + Bytes({18}) + LittleEndian(0x80000000, 4)),
         u"Byte 26: Caption: a wide string of 2147483648 characters, longer than the 2 bytes left"},
        {"truncated value", "TPF0" + Short("TForm1") + Short("Form1") + Short("Left") + Bytes({4, 1, 2}),
         u"Byte 23: Left: the stream ends inside an integer (4 bytes needed, 2 left)"},
        {"no end", "TPF0" + Short("TForm1") + Short("Form1"),
         u"Byte 17: the stream ends inside a property name (1 bytes needed, 0 left)"},
        {"not-a-number real", Stream(Short("Ratio") + Bytes({5}) + LittleEndian(0xC000000000000000, 8) + LittleEndian(0x7FFF, 2)),
         u"Byte 23: Ratio: real number out of range"},
        {"denormal real", Stream(Short("Ratio") + Bytes({5}) + LittleEndian(1, 8) + LittleEndian(0, 2)),
         u"Byte 23: Ratio: real number out of range"},
        {"invalid UTF-8", Stream(Short("Caption") + Long(20, "\xC3(", 2)), u"Byte 26: Caption: a UTF-8 string that is not valid UTF-8"},
        {"unsigned too large", Stream(Short("Big") + Bytes({22}) + LittleEndian(UINT64_MAX, 8)), u"Byte 21: Big: integer out of range"},
        {"indexed item", Stream(Short("Columns") + Bytes({14, 2, 0, 1, 0, 0})),
         u"Byte 26: Columns: a collection item with an order index, which form files don't hold"},
        {"negative child position", Stream("", Bytes({0xF2, 2, 0xFF}) + Short("TA") + Short("A") + '\0' + '\0'),
         u"Byte 19: child position -1 is negative"},
        {"nesting", deep, u"Byte 1046: nesting deeper than 128 levels"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            TFormFile::Parse(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(FormBinary, EveryTruncationOfAStreamIsRefusedWithAnOffset)
{
    std::string full;
    for (const BinaryValueCase& c : binaryCases) full += Short(c.name) + c.value;
    const std::string stream = WithHeader(Stream(full, Short("TButton") + Short("B") + '\0' + '\0'));
    TFormFile::Parse(stream);
    for (size_t size = 3; size < stream.size(); ++size) {
        SCOPED_TRACE(size);
        try {
            TFormFile::Parse(stream.substr(0, size));
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.Message().starts_with(u"Byte ")) << StringToUtf8(e.Message());
        }
    }
}

TEST(FormBinary, AFileOfNeitherFormatIsSaidWhatItIs)
{
    const std::pair<std::string, const char16_t*> cases[] = {
        {"", u"the file is empty"},
        {"\x89PNG\r\n\x1A\n rest", u"a PNG image"},
        {"PK\x03\x04....", u"a ZIP archive"},
        {"\x7F" "ELF\x02\x01", u"an ELF program or library"},
        {"\xFF\xFEo\0b\0", u"text in UTF-16, which form files are not written in"},
        {Bytes({0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0}), u"a 32-bit resource file (.res)"},
        {Bytes({1, 2, 0, 0xAB}), u"binary data that is no form stream, which starts with TPF0 (it starts with 01 02 00 AB)"},
        {"unit Unit1;\r\n\r\ninterface\r\n",
         u"text that starts with 'unit Unit1;', where a form starts with 'object', 'inherited' or 'inline'"},
    };
    for (const auto& [bytes, what] : cases) {
        SCOPED_TRACE(bytes);
        try {
            FormFormatOf(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), u"Not a form file: " + String(what));
        }
    }
    EXPECT_EQ(FormFormatOf("\xEF\xBB\xBF\r\n  Inherited Form1: TForm1"), TFormFormat::ffText);
    EXPECT_EQ(FormFormatOf("TPF0"), TFormFormat::ffBinary);
    EXPECT_EQ(FormFormatOf(Bytes({0xFF, 0x0A, 0x00})), TFormFormat::ffBinary);
    // A form that a merge left conflicted at its start is said to be that.
    try {
        FormFormatOf("<<<<<<< ours\nobject A: TA\nend\n");
        ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().starts_with(u"Line 1: an unresolved merge conflict")) << StringToUtf8(e.Message());
    }
}

TEST(FormBinary, BinaryFormsDiffAndMergeAsTheirText)
{
    const std::string base = "object Form1: TForm1\r\n  Left = 1\r\n  object B: TButton\r\n    Top = 2\r\n  end\r\nend\r\n";
    auto binary = [](const std::string& text) { return TFormFile::Parse(TFormFile::Parse(text).TextAs(TFormFormat::ffBinary)); };
    std::string oursText = base, theirsText = base;
    oursText.replace(oursText.find("Left = 1"), 8, "Left = 5");
    theirsText.replace(theirsText.find("Top = 2"), 7, "Top = 9");
    const TFormFile b = binary(base), ours = binary(oursText), theirs = binary(theirsText);
    EXPECT_EQ(DiffForms(&b, &ours), (std::vector<String>{u"~ Form1.Left: 1 -> 5"}));
    TFormMergeResult merged = MergeForms(&b, ours, theirs);
    ASSERT_TRUE(merged.Conflicts.empty());
    TFormFile result = TFormFile::Parse(merged.Text);
    EXPECT_EQ(result.Format, TFormFormat::ffBinary);
    std::string both = oursText;
    both.replace(both.find("Top = 2"), 7, "Top = 9");
    EXPECT_EQ(result.TextAs(TFormFormat::ffText), both);
}

// What a stream can't hold as the tree has it is refused, saying what and why, before a byte is
// written; all else reads back as the same objects and values.
TEST(FormBinary, WritesNothingThatDoesNotReadBackAsTheTree)
{
    const std::string long256(256, 'A'), e128 = [] {
        std::string s;
        for (int i = 0; i < 128; ++i) s += "\xC3\xA9";  // 128 characters, 256 bytes
        return s;
    }();
    auto form = [](const std::string& body) { return TFormFile::Parse("\xEF\xBB\xBFobject Form1: TForm1\n" + body + "end\n"); };
    struct Refused {
        const char* what;
        TFormFile tree;
        std::u16string message;  // what follows "Cannot write the form as a binary stream: "
    };
    TFormFile latin1 = TFormFile::Parse("object Form1: TForm1\n  Caption = 'caf\xE9'\nend\n");
    latin1.Root.SetName(u"Form\u03A9");
    TFormFile emptyElement = form("  Anchors = [akLeft]\n");
    emptyElement.Root.Properties()[0].SetValue(TFormValue::FromSet({u""}));
    TFormFile digitFirst = form("  Align = alTop\n");
    digitFirst.Root.Properties()[0].SetValue(TFormValue::FromIdent(u"1st"));
    Refused refused[] = {
        {"a class name of 256 bytes in 128 characters", form("  object B: T" + e128.substr(2) + "X\n  end\n"),
         u"the class name 'T" + Utf8ToString(e128.substr(2)) + u"X' is longer than the 255 bytes a stream holds"},
        {"a component name", form("  object " + long256 + ": TButton\n  end\n"),
         u"the component name '" + Utf8ToString(long256) + u"' is longer than the 255 bytes a stream holds"},
        {"a property name", form("  " + long256 + " = 1\n"),
         u"the property name '" + Utf8ToString(long256) + u"' is longer than the 255 bytes a stream holds"},
        {"an identifier", form("  Color = " + long256 + "\n"),
         u"the identifier '" + Utf8ToString(long256) + u"' is longer than the 255 bytes a stream holds"},
        {"a set element", form("  Anchors = [" + long256 + "]\n"),
         u"the set element '" + Utf8ToString(long256) + u"' is longer than the 255 bytes a stream holds"},
        {"a name beyond the names' code page", std::move(latin1),
         u"the component name 'Form\u03A9' has characters beyond the code page that the stream's other names are in"},
        {"an empty set element", std::move(emptyElement), u"the set element '' is not an identifier"},
        {"an identifier that starts with a digit", std::move(digitFirst), u"the identifier '1st' is not an identifier"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            c.tree.TextAs(TFormFormat::ffBinary);
            ADD_FAILURE() << "written";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message(), u"Cannot write the form as a binary stream: " + c.message);
        }
    }

    // A class name of 240 bytes or more would start like a flags byte; Null, a list's end.
    const std::string readable[] = {
        "  object B: T" + std::string(238, 'b') + "\n  end\n",
        "  object B: T" + std::string(239, 'b') + "\n  end\n",
        "  object B: T" + e128.substr(0, 238) + "X\n  end\n",
        "  object B: T" + std::string(254, 'b') + "\n  end\n",
        "  inherited B: T" + std::string(254, 'b') + " [2]\n  end\n",
        "  Values = (\n    Null\n    1\n    nil)\n  Tag = Null\n",
    };
    for (const std::string& body : readable) {
        SCOPED_TRACE(body.substr(0, 40));
        const TFormFile text = form(body);
        const std::string stream = text.TextAs(TFormFormat::ffBinary);
        EXPECT_TRUE(SameFormObjects(TFormFile::Parse(stream).Root, text.Root));
    }
}

// A currency is its count of ten-thousandths, with the suffix c in text: exactly, to the ends
// of its range; its value is a ten-thousandth of that.
TEST(FormBinary, CurrencyValuesKeepEveryDigit)
{
    struct Case {
        const char* text;
        int64_t units;
        const char* back;
    };
    const Case cases[] = {
        {"125000c", 125000, "125000c"},
        {"12c", 12, "12c"},
        {"-1c", -1, "-1c"},
        {"1234.0000C", 1234, "1234c"},
        {"1.5E2c", 150, "150c"},
        {"+72500c", 72500, "72500c"},
        {"9223372036854775807c", INT64_MAX, "9223372036854775807c"},
        {"-9223372036854775808c", INT64_MIN, "-9223372036854775808c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TFormFile text = TFormFile::Parse(std::string("object Form1: TForm1\r\n  Price = ") + c.text + "\r\nend\r\n");
        const std::string stream = text.TextAs(TFormFormat::ffBinary);
        const TFormFile binary = TFormFile::Parse(stream);
        EXPECT_EQ(ValueOf(binary).Text(), Bytes({16}) + LittleEndian(uint64_t(c.units), 8));
        EXPECT_EQ(ValueOf(binary).Float(), (long double)c.units / 10000);
        EXPECT_EQ(ValueOf(text).Float(), ValueOf(binary).Float());
        EXPECT_EQ(binary.TextAs(TFormFormat::ffText), std::string("object Form1: TForm1\r\n  Price = ") + c.back + "\r\nend\r\n");
    }
    // A value set in code goes by its ten-thousandths.
    TFormFile binary = TFormFile::Parse(TFormFile::Parse("object Form1: TForm1\n  Price = 1c\nend\n").TextAs(TFormFormat::ffBinary));
    binary.Root.Properties()[0].SetValue(TFormValue::FromFloat(19.99L));
    EXPECT_EQ(ValueOf(TFormFile::Parse(binary.Text())).Text(), Bytes({16}) + LittleEndian(199900, 8));
    // One that no count of ten-thousandths gives is written as the real it is, in either format.
    binary.Root.Properties()[0].SetValue(TFormValue::FromFloat(1.00001L));
    TFormFile fraction = TFormFile::Parse("object Form1: TForm1\n  Price = 12.5c\nend\n");
    TFormFile huge = TFormFile::Parse("object Form1: TForm1\n  Price = 1e20c\nend\n");
    for (const TFormFile* file : {&binary, &fraction, &huge}) {
        const TFormFile stream = TFormFile::Parse(file->TextAs(TFormFormat::ffBinary));
        EXPECT_EQ(ValueOf(stream).Text()[0], char(5));
        EXPECT_EQ(ValueOf(stream).Float(), ValueOf(*file).Float());
        EXPECT_EQ(ValueOf(TFormFile::Parse(file->TextAs(TFormFormat::ffText))).Float(), ValueOf(*file).Float());
    }
}

// Names and 8-bit strings tell their encodings apart, as a text of the stream, which holds its
// names byte for byte and its strings by their codes, reads them.
TEST(FormBinary, NamesDecodeAsTheirOwnBytesSayWhateverTheStrings)
{
    const std::string cafeUtf8 = "Caf\xC3\xA9", cafeLatin1 = "Caf\xE9";
    struct Case {
        const char* what;
        std::string names, string;
        bool namesUtf8, stringsUtf8;
    };
    const Case cases[] = {
        {"UTF-8 names, a code page's string", cafeUtf8, "\xE9t\xE9", true, false},
        {"a code page's names, a UTF-8 string", cafeLatin1, "\xC3\xA9t\xC3\xA9", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stream = "TPF0" + Short("T" + c.names) + Short(c.names + "1") + Short(c.names) + Bytes({6}) + Short(c.string) +
                                   Short("Align") + Bytes({7}) + Short("al" + c.names) + Short("Set") + Bytes({11}) + Short(c.names) +
                                   '\0' + '\0' + '\0';
        const TFormFile binary = TFormFile::Parse(stream);
        EXPECT_EQ(binary.Root.Name(), u"Caf\u00E9" u"1");
        EXPECT_EQ(binary.Root.ClassName(), u"TCaf\u00E9");
        const std::vector<TFormProperty>& props = binary.Root.Properties();
        EXPECT_EQ(props[0].Name(), u"Caf\u00E9");
        EXPECT_EQ(props[0].Value.Str(), u"\u00E9t\u00E9");
        EXPECT_EQ(props[1].Value.Str(), u"alCaf\u00E9");
        EXPECT_EQ(props[2].Value.Elements(), std::vector<String>{u"Caf\u00E9"});
        EXPECT_EQ(binary.Encoding, c.namesUtf8 ? TFormEncoding::Utf8 : TFormEncoding::Cp1252);
        EXPECT_EQ(binary.StringsEncoding, c.stringsUtf8 ? TFormEncoding::Utf8 : TFormEncoding::Cp1252);
        const TFormFile text = TFormFile::Parse(binary.TextAs(TFormFormat::ffText));
        EXPECT_TRUE(SameFormObjects(text.Root, binary.Root));
        EXPECT_TRUE(SameFormObjects(TFormFile::Parse(text.TextAs(TFormFormat::ffBinary)).Root, binary.Root));
        // A string written anew goes in the strings' encoding: 8-bit where they are in a code page.
        TFormFile edited = TFormFile::Parse(stream);
        edited.Root.Properties()[0].SetValue(TFormValue::FromString(u"\u00E0"));
        const TFormFile again = TFormFile::Parse(edited.Text());
        EXPECT_EQ(ValueOf(again).Str(), u"\u00E0");
        EXPECT_EQ(ValueOf(again).Text()[0], c.stringsUtf8 ? 18 : 6);
    }
}

// A stream's encodings are read from its bytes and its fonts' character sets: an edit writes
// nothing that would make its other names and strings read otherwise. A new string that
// would look like UTF-8 goes as UTF-16; an edit that changes how the rest reads is refused.
TEST(FormBinary, AnEditNeverChangesHowTheRestOfTheStreamReads)
{
    auto stream = [](const std::string& name, const std::string& caption, const std::string& more) {
        return "TPF0" + Short("TForm1") + Short(name) + Short("Caption") + Bytes({6}) + Short(caption) + more + '\0' +
               Short("TButton") + Short("\xC3\xA9t\xC3\xA9") + '\0' + '\0' + '\0';
    };
    const std::string latin1Hint = Short("Hint") + Bytes({6}) + Short("\xC3\xA9");  // "Ã©" in code page 1252
    const std::string gb2312 = Short("Font.Charset") + Bytes({7}) + Short("GB2312_CHARSET");
    struct Case {
        const char* what;
        std::string stream;
        size_t property;
        TFormValue value;
        String rename;           // the root's new name, if any
        std::u16string refused;  // what follows "Cannot write the form as a binary stream: "
    };
    const Case cases[] = {
        {"a new string whose code page bytes are UTF-8 too", stream("Form1", "\xE9", ""), 0, TFormValue::FromString(u"\u00C3\u00A9"),
         u"", u""},
        {"a new string in the code page", stream("Form1", "\xE9", latin1Hint), 0, TFormValue::FromString(u"\u00E0"), u"", u""},
        {"the last string that UTF-8 can't read taken away", stream("Form1", "\xE9", latin1Hint), 0, TFormValue::FromString(u"x"), u"",
         u"its 8-bit strings would read back in UTF-8, not in code page 1252 as they are, which the stream no longer tells"},
        {"the character set that names the code page changed", stream("Form1", "\xC4\xE3\xBA\xC3", gb2312), 1,
         TFormValue::FromIdent(u"DEFAULT_CHARSET"), u"",
         u"its 8-bit strings would read back in code page 1252, not in code page 936 as they are, which the stream no longer tells"},
        {"the last name that UTF-8 can't read renamed", stream("Caf\xE9", "x", ""), 0, TFormValue::FromString(u"y"), u"Form1",
         u"its names would read back in UTF-8, not in code page 1252 as they are, which the stream no longer tells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFormFile file = TFormFile::Parse(c.stream);
        file.Root.Properties()[c.property].SetValue(c.value);
        if (!c.rename.empty()) {
            file.Root.SetName(c.rename);
            file.Root.DropHead();
        }
        ExpectReadsBackOrRefused(file, c.refused.empty() ? c.refused : u"Cannot write the form as a binary stream: " + c.refused);
    }
}

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether a value read from a binary stream is what Free Pascal's text of it says: the same,
// but for 8-bit strings, whose bytes its text gives as one character each.
bool SameAsFpc(const TFormValue& ours, const TFormValue& fpc, TFormEncoding encoding);

bool SamePropertiesAsFpc(const std::vector<TFormProperty>& ours, const std::vector<TFormProperty>& fpc, TFormEncoding encoding)
{
    return std::equal(ours.begin(), ours.end(), fpc.begin(), fpc.end(), [&](const TFormProperty& a, const TFormProperty& b) {
        return a.Name() == b.Name() && SameAsFpc(a.Value, b.Value, encoding);
    });
}

// Free Pascal gives the bytes of 8-bit strings one a character; ours are in the encoding of our file.
bool SameAsFpc(const TFormValue& ours, const TFormValue& fpc, TFormEncoding encoding)
{
    if (ours.Kind != fpc.Kind) return false;
    switch (ours.Kind) {
    case TFormValueKind::vaString: {
        String text = fpc.Str();
        if (ours.Str() == text) return true;
        std::string bytes;
        for (char16_t c : text) {
            if (c > 0xFF) return false;
            bytes += char(c);
        }
        return ours.Str() == DecodeFormBytes(bytes, IsValidUtf8(bytes) ? TFormEncoding::Utf8 : encoding);
    }
    case TFormValueKind::vaList: {
        std::vector<TFormValue> a = ours.List(), b = fpc.List();
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [&](const TFormValue& x, const TFormValue& y) { return SameAsFpc(x, y, encoding); });
    }
    case TFormValueKind::vaCollection:
        return std::equal(ours.Items().begin(), ours.Items().end(), fpc.Items().begin(), fpc.Items().end(),
                          [&](const TFormItem& a, const TFormItem& b) { return SamePropertiesAsFpc(a.Properties, b.Properties, encoding); });
    default: return Decoded(ours) == Decoded(fpc);
    }
}

bool SameObjectsAsFpc(const TFormObject& ours, const TFormObject& fpc, TFormEncoding encoding)
{
    return ours.Kind == fpc.Kind && ours.Name() == fpc.Name() && ours.ClassName() == fpc.ClassName() &&
           ours.Index == fpc.Index && SamePropertiesAsFpc(ours.Properties(), fpc.Properties(), encoding) &&
           std::equal(ours.Children.begin(), ours.Children.end(), fpc.Children.begin(), fpc.Children.end(),
                      [&](const auto& a, const auto& b) { return SameObjectsAsFpc(*a, *b, encoding); });
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// The corpus's text forms made binary by Free Pascal, with and without the resource header:
// each reads, writes back byte for byte, holds what its text holds and what Free Pascal's
// text of it holds, and converts both ways (Free Pascal reads our binary forms).
TEST(FormBinaryCorpus, FreePascalsBinaryFormsReadWriteBackAndConvertBothWays)
{
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << NoCorpusMessage();
    if (!HaveFpc()) GTEST_SKIP() << NoFpcMessage();
    const std::filesystem::path folder = std::filesystem::path(QEV_BINARY_DIR) / "tests" / "fpc-corpus";
    std::filesystem::remove_all(folder);
    const std::vector<std::string> binaries = FpcConvert("text-to-binary", files, folder, ".bin");
    const std::vector<std::string> resources = FpcConvert("text-to-resource", files, folder, ".res");
    const std::vector<std::string> fpcTexts = FpcConvert("binary-to-text", binaries, folder, ".txt");
    std::vector<std::string> ours;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        ASSERT_FALSE(binaries[i].empty() || resources[i].empty() || fpcTexts[i].empty()) << "Free Pascal refused it";
        TFormFile text = TFormFile::Parse(ReadBytes(files[i]));
        for (const std::string& path : {binaries[i], resources[i]}) {
            const std::string bytes = ReadBytes(path);
            TFormFile binary = TFormFile::Parse(bytes);
            EXPECT_EQ(binary.Format, TFormFormat::ffBinary);
            EXPECT_TRUE(binary.Text() == bytes);
            EXPECT_TRUE(SameFormObjects(binary.Root, text.Root));
            EXPECT_TRUE(SameObjectsAsFpc(binary.Root, TFormFile::Parse(ReadBytes(fpcTexts[i])).Root, binary.StringsEncoding));
            EXPECT_TRUE(SameFormObjects(TFormFile::Parse(binary.TextAs(TFormFormat::ffText)).Root, binary.Root));
        }
        ours.push_back(folder / (std::filesystem::path(files[i]).filename().string() + ".ours"));
        const std::string ourBinary = text.TextAs(TFormFormat::ffBinary);
        WriteBytes(ours.back(), ourBinary);
        EXPECT_TRUE(SameFormObjects(TFormFile::Parse(ourBinary).Root, text.Root));
        // Byte for byte Free Pascal's, but where the text quotes bytes beyond ASCII: those it
        // keeps as 8-bit strings, which we write as UTF-16, as every reader takes them.
        const std::string source = ReadBytes(files[i]);
        if (std::none_of(source.begin(), source.end(), [](char c) { return c & 0x80; })) {
            EXPECT_TRUE(ourBinary == ReadBytes(resources[i]));
        }
    }
    const std::vector<std::string> fpcOfOurs = FpcConvert("resource-to-text", ours, folder, ".txt");
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(ours[i]);
        ASSERT_FALSE(fpcOfOurs[i].empty()) << "Free Pascal refused our binary form";
        const TFormFile our = TFormFile::Parse(ReadBytes(ours[i]));
        EXPECT_TRUE(SameObjectsAsFpc(our.Root, TFormFile::Parse(ReadBytes(fpcOfOurs[i])).Root, our.StringsEncoding));
    }
}

// The LCL's conversions settle what a currency's text means, being the ones that write and
// read it ("125000c" for the stream's 125000 ten-thousandths, twelve and a half): they make of
// our text the stream we make, and of our stream the text we make.
TEST(FormBinaryLcl, TheLclConvertsCurrenciesAsWeDo)
{
    if (!HaveLcl()) GTEST_SKIP() << "the LCL was not found when the tests were built (scripts/install-deps.sh installs it)";
    const std::filesystem::path folder = std::filesystem::path(QEV_BINARY_DIR) / "tests" / "lcl-currency";
    const std::string text = "object Form1: TForm1\n  Price = 125000c\n  Whole = 12c\n  Cent = -1c\n"
                             "  Big = 123456789012345c\nend\n";
    const std::string written = TFormFile::Parse(text).TextAs(TFormFormat::ffBinary);
    const std::string stream = written.substr(written.find("TPF0"));  // without the IDE's resource header
    std::filesystem::create_directories(folder);
    WriteBytes(folder / "currency.txt", text);
    WriteBytes(folder / "currency.bin", stream);
    const std::string lclStream = LclConvert("text-to-binary", {(folder / "currency.txt").string()}, folder, ".bin")[0];
    const std::string lclText = LclConvert("binary-to-text", {(folder / "currency.bin").string()}, folder, ".txt")[0];
    ASSERT_FALSE(lclStream.empty() || lclText.empty()) << "the LCL refused a currency";
    EXPECT_EQ(ReadBytes(lclStream), stream);
    const TFormFile ours = TFormFile::Parse(TFormFile::Parse(stream).TextAs(TFormFormat::ffText));
    const TFormFile lcl = TFormFile::Parse(ReadBytes(lclText));
    const TFormFile given = TFormFile::Parse(text);
    ASSERT_EQ(lcl.Root.Properties().size(), given.Root.Properties().size());
    for (size_t i = 0; i < given.Root.Properties().size(); ++i) {
        EXPECT_EQ(ours.Root.Properties()[i].Value.Text(), given.Root.Properties()[i].Value.Text());
        EXPECT_EQ(lcl.Root.Properties()[i].Value.Text(), given.Root.Properties()[i].Value.Text());
    }
}

// Free Pascal's conversions read our streams at the format's edges as we do: names in UTF-8
// beside 8-bit strings in a code page, a class name whose length looks like a flags byte,
// Null in a list.
TEST(FormBinaryFpc, FreePascalReadsNamesAndEdgesAsWeDo)
{
    if (!HaveFpc()) GTEST_SKIP() << NoFpcMessage();
    const std::filesystem::path folder = std::filesystem::path(QEV_BINARY_DIR) / "tests" / "fpc-edges";
    std::filesystem::create_directories(folder);
    const std::string utf8Names = "TPF0" + Short("TCaf\xC3\xA9") + Short("Caf\xC3\xA9" "1") + Short("Caf\xC3\xA9") + Bytes({6}) +
                                  Short("\xE9t\xE9") + Short("Align") + Bytes({7}) + Short("alCaf\xC3\xA9") + '\0' + '\0';
    const std::string edges = TFormFile::Parse("object Form1: TForm1\r\n  Values = (\r\n    Null\r\n    1)\r\n  object B: T" +
                                               std::string(249, 'b') + "\r\n  end\r\nend\r\n")
                                  .TextAs(TFormFormat::ffBinary);
    WriteBytes(folder / "names.bin", utf8Names);
    WriteBytes(folder / "edges.res", edges);
    const std::string namesText = FpcConvert("binary-to-text", {(folder / "names.bin").string()}, folder, ".txt")[0];
    const std::string edgesText = FpcConvert("resource-to-text", {(folder / "edges.res").string()}, folder, ".txt")[0];
    ASSERT_FALSE(namesText.empty() || edgesText.empty()) << "Free Pascal refused our stream";
    const TFormFile names = TFormFile::Parse(utf8Names);
    EXPECT_EQ(names.Root.Properties()[0].Name(), u"Caf\u00E9");
    EXPECT_TRUE(SameObjectsAsFpc(names.Root, TFormFile::Parse(ReadBytes(namesText)).Root, names.StringsEncoding));
    EXPECT_TRUE(SameObjectsAsFpc(TFormFile::Parse(edges).Root, TFormFile::Parse(ReadBytes(edgesText)).Root, TFormEncoding::Utf8));
}
