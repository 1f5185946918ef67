#include "formfile/FormFile.h"

#include "rtl/SysUtils.h"
#include "CorpusFiles.h"
#include "EditReadBack.h"
#include "FpcForms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A one-property form, so that a case only has to give the property.
std::string FormWith(const std::string& property)
{
    return "object Form1: TForm1\r\n  " + property + "\r\nend\r\n";
}

const TFormValue& ValueOf(const TFormFile& file)
{
    return file.Root.Properties().at(0).Value;
}

struct ValueCase {
    const char* property;
    TFormValueKind kind;
    // The decoded value in a comparable form: integers and reals as their number, strings
    // as UTF-8, identifiers and sets as written, lists as their items joined with '|',
    // collections as their item count, binary as hexadecimal.
    std::string decoded;
};

std::string Decoded(const TFormValue& v)
{
    switch (v.Kind) {
    case TFormValueKind::vaInteger: return std::to_string(v.Integer());
    case TFormValueKind::vaFloat: return std::to_string(double(v.Float()));
    case TFormValueKind::vaString: return StringToUtf8(v.Str());
    case TFormValueKind::vaIdent: return StringToUtf8(v.Str());
    case TFormValueKind::vaSet: {
        std::string s;
        for (const String& e : v.Elements()) s += (s.empty() ? "" : ",") + StringToUtf8(e);
        return "[" + s + "]";
    }
    case TFormValueKind::vaList: {
        std::string s;
        for (const TFormValue& item : v.List()) s += (s.empty() ? "" : "|") + Decoded(item);
        return s;
    }
    case TFormValueKind::vaCollection: return std::to_string(v.Items().size()) + " items";
    case TFormValueKind::vaBinary: {
        std::string s;
        for (uint8_t b : v.Bytes()) s += "0123456789ABCDEF"[b >> 4], s += "0123456789ABCDEF"[b & 15];
        return s;
    }
    }
    return {};
}

const ValueCase valueCases[] = {
    {"Left = 8", TFormValueKind::vaInteger, "8"},
    {"Font.Height = -11", TFormValueKind::vaInteger, "-11"},
    {"Color = $00FF80FF", TFormValueKind::vaInteger, "16744703"},
    {"Mask = -$10", TFormValueKind::vaInteger, "-16"},
    {"Big = 9223372036854775807", TFormValueKind::vaInteger, "9223372036854775807"},
    {"Ratio = 1.5", TFormValueKind::vaFloat, "1.500000"},
    {"Ratio = 40273.000000000000000000", TFormValueKind::vaFloat, "40273.000000"},
    {"Ratio = -2.5E-3", TFormValueKind::vaFloat, "-0.002500"},
    {"Ratio = 3E2", TFormValueKind::vaFloat, "300.000000"},
    {"Ratio = 1.25s", TFormValueKind::vaFloat, "1.250000"},
    {"Caption = 'Hello'", TFormValueKind::vaString, "Hello"},
    {"Caption = ''", TFormValueKind::vaString, ""},
    {"Caption = 'It''s'", TFormValueKind::vaString, "It's"},
    {"Caption = #39'quoted'#39", TFormValueKind::vaString, "'quoted'"},
    {"Caption = 'a'#13#10'b'", TFormValueKind::vaString, "a\r\nb"},
    {"Caption = #$41#$62'c'", TFormValueKind::vaString, "Abc"},
    {"Caption = #20320#22909", TFormValueKind::vaString, "\xE4\xBD\xA0\xE5\xA5\xBD"},
    {"Caption = #128512", TFormValueKind::vaString, "\xF0\x9F\x98\x80"},
    {"Caption = 'ab' +\r\n    'cd' + #33", TFormValueKind::vaString, "abcd!"},
    {"Hint = \r\n    'one ' +\r\n    'two'", TFormValueKind::vaString, "one two"},
    {"Caption = '\xC3\xA4'", TFormValueKind::vaString, "\xC3\xA4"},
    {"Visible = False", TFormValueKind::vaIdent, "False"},
    {"Color = clBtnFace", TFormValueKind::vaIdent, "clBtnFace"},
    {"DataSource = DataModule1.DataSource1", TFormValueKind::vaIdent, "DataModule1.DataSource1"},
    {"Font.Style = []", TFormValueKind::vaSet, "[]"},
    {"Anchors = [akRight, akBottom]", TFormValueKind::vaSet, "[akRight,akBottom]"},
    {"Bytes = [0, 7]", TFormValueKind::vaSet, "[0,7]"},
    {"Items.Strings = (\r\n    'a'\r\n    'b''c')", TFormValueKind::vaList, "a|b'c"},
    {"ColWidths = (\r\n    64\r\n    -1)", TFormValueKind::vaList, "64|-1"},
    {"Empty = ()", TFormValueKind::vaList, ""},
    {"Columns = <>", TFormValueKind::vaCollection, "0 items"},
    {"Columns = <\r\n    item\r\n      Width = 10\r\n    end\r\n    item\r\n    end>", TFormValueKind::vaCollection, "2 items"},
    {"Picture.Data = {\r\n    0A0b\r\n    FF}", TFormValueKind::vaBinary, "0A0BFF"},
    {"Picture.Data = {}", TFormValueKind::vaBinary, ""},
};

}  // namespace

TEST(FormFile, DecodesEveryKindOfValueAndWritesItBackUnchanged)
{
    for (const ValueCase& c : valueCases) {
        SCOPED_TRACE(c.property);
        std::string text = FormWith(c.property);
        TFormFile file = TFormFile::Parse(text);
        const TFormValue& v = ValueOf(file);
        EXPECT_EQ(v.Kind, c.kind);
        EXPECT_EQ(Decoded(v), c.decoded);
        EXPECT_EQ(file.Text(), text);
    }
}

TEST(FormFile, CanonicalTextOfEveryValueReadsBackToTheSameValue)
{
    for (const ValueCase& c : valueCases) {
        SCOPED_TRACE(c.property);
        TFormFile file = TFormFile::Parse(FormWith(c.property));
        TFormValue original = ValueOf(file);
        file.Root.Properties()[0].SetValue(original);
        TFormFile again = TFormFile::Parse(file.Text());
        EXPECT_EQ(ValueOf(again).Kind, original.Kind);
        EXPECT_EQ(Decoded(ValueOf(again)), Decoded(original));
    }
}

// A string's display text shows its printable characters as themselves; what isn't one
// (a control character, a quote, half a surrogate pair) keeps its code. Read as a form file's
// value, the display text is the value it shows.
TEST(FormFile, DisplayTextShowsCharactersAndReadsBackToTheValue)
{
    struct TCase {
        const char* File;
        const char* Shown;
    };
    for (const TCase& c : {TCase{"#37197#32622", "'\xE9\x85\x8D\xE7\xBD\xAE'"}, TCase{"'a'#13#10'b'", "'a'#13#10'b'"},
                           TCase{"'It'#39's'", "'It'#39's'"}, TCase{"#55357#56832'!'", "'\xF0\x9F\x98\x80!'"},
                           TCase{"#55357'x'", "#55357'x'"}, TCase{"#160#128", "'\xC2\xA0'#128"}, TCase{"42", "42"}}) {
        SCOPED_TRACE(c.File);
        TFormFile file = TFormFile::Parse(FormWith(std::string("A = ") + c.File));
        std::string shown = FormValueDisplayText(ValueOf(file));
        EXPECT_EQ(shown, c.Shown);
        TFormFile again = TFormFile::Parse(FormWith("A = " + shown));
        EXPECT_EQ(Decoded(ValueOf(again)), Decoded(ValueOf(file)));
    }
}

TEST(FormFile, ReadsObjectHeadsNestingAndChildOrder)
{
    const std::string text =
        "inherited Frame1: TFrame1\n"
        "  object Panel1: TPanel\n"
        "    inline Sub: TSubFrame [2]\n"
        "      inherited Button1: TButton\n"
        "      end\n"
        "    end\n"
        "  end\n"
        "  object TGutterMarks\n"
        "  end\n"
        "end";
    TFormFile file = TFormFile::Parse(text);
    EXPECT_EQ(file.LineBreak, "\n");
    EXPECT_EQ(file.Text(), text);
    const TFormObject& root = file.Root;
    EXPECT_EQ(root.Kind, TFormObjectKind::okInherited);
    EXPECT_EQ(root.Name(), u"Frame1");
    ASSERT_EQ(root.Children.size(), 2u);
    const TFormObject& sub = *root.Children[0]->Children.at(0);
    EXPECT_EQ(sub.Kind, TFormObjectKind::okInline);
    EXPECT_EQ(sub.ClassName(), u"TSubFrame");
    EXPECT_EQ(sub.Index, 2);
    EXPECT_EQ(sub.Line, 3);
    EXPECT_EQ(sub.Children.at(0)->Kind, TFormObjectKind::okInherited);
    EXPECT_EQ(root.Children[1]->Name(), u"");
    EXPECT_EQ(root.Children[1]->ClassName(), u"TGutterMarks");
}

TEST(FormFile, RefusesMalformedTextNamingTheLineAndWhatWasExpected)
{
    struct ErrorCase {
        std::string text;
        const char16_t* message;
    };
    std::string deep;
    for (int i = 0; i <= MaxFormNesting; ++i) deep += "object A" + std::to_string(i) + ": TA\n";
    const ErrorCase cases[] = {
        {"object Form1: TForm1\n  Left = 1\n", u"Line 3: expected 'end'"},
        {"object Form1: TForm1\n  Left 1\nend", u"Line 2: expected '=' after Left"},
        {"object Form1: TForm1\n  Left =\nend", u"Line 3: expected a value"},
        {"object Form1: TForm1\n  Caption = 'open\n  Top = 1\nend", u"Line 2: unterminated string"},
        {"object Form1: TForm1\n  Caption = 'a' +\n  Top = 1\nend", u"Line 3: expected a string after '+'"},
        {"object Form1: TForm1\n  Caption = #\nend", u"Line 2: expected a character code after '#'"},
        {"object Form1: TForm1\n  Caption = #1114112\nend", u"Line 2: character code out of range"},
        {"object Form1: TForm1\n  Left = 9223372036854775808\nend", u"Line 2: integer out of range"},
        {"object Form1: TForm1\n  Left = $10000000000000000\nend", u"Line 2: integer out of range"},
        {"object Form1: TForm1\n  Left = 12px\nend", u"Line 2: expected a number"},
        {"object Form1: TForm1\n  Ratio = 1.0E99999\nend", u"Line 2: real number out of range"},
        {"object Form1: TForm1\n  Anchors = [akLeft akTop]\nend", u"Line 2: expected ',' or ']'"},
        {"object Form1: TForm1\n  Lines.Strings = (\n    'a'\n", u"Line 4: expected ')'"},
        {"object Form1: TForm1\n  Columns = <\n    Width = 1\n  >\nend", u"Line 3: expected 'item' or '>'"},
        {"object Form1: TForm1\n  Data = {\n    ABC}\nend", u"Line 3: odd number of hexadecimal digits in binary data"},
        {"object Form1: TForm1\n  Data = {\n    AB XY}\nend", u"Line 3: expected hexadecimal digits or '}'"},
        {"object Form1: TForm1\n  object B: TB\n  end\n  Left = 1\nend", u"Line 4: expected 'end'"},
        {"object Form1: TForm1 [x]\nend", u"Line 1: expected a child order index after '['"},
        {"object Form1: TForm1\nend\nobject Form2: TForm2\nend", u"Line 3: expected the end of the text after the last 'end'"},
        {"object Form1:\nend", u"Line 2: expected a class name after ':'"},
        {"object Form1: TForm1\n  Left = \x01\nend", u"Line 2: expected a value"},
        // The format has no comments.
        {"object Form1: TForm1\n  // Left = 1\nend", u"Line 2: expected 'end'"},
        {"object Form1: TForm1\n  Left = 1 // pixels\nend", u"Line 2: expected 'end'"},
        {deep, u"Line 129: nesting deeper than 128 levels"},
        // What a person can't see is shown by its code.
        {"object Form1: TForm1\n  \xEF\xBB\xBFLeft 1\nend", u"Line 2: expected '=' after #$FEFFLeft"},
        {"object Form1: TForm1\n  A\xE2\x80\x8B\xC2\x85 1\nend", u"Line 2: expected '=' after A#$200B#$0085"},
        {"object Form1: TForm1\n  \x81\xE9t\xE9 1\nend", u"Line 2: expected '=' after #$0081\u00E9t\u00E9"},
        {"object Form1: TForm1\n  Caf\xC3\xA9\xF0\x9F\x98\x80 1\nend", u"Line 2: expected '=' after Caf\u00E9\U0001F600"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        try {
            TFormFile::Parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(FormFile, MessagesShowInvisibleCharactersByTheirCode)
{
    const std::pair<String, String> cases[] = {
        {u"Caption", u"Caption"},
        {u"caf\u00E9 \u4F60\U0001F600", u"caf\u00E9 \u4F60\U0001F600"},
        {u"\uFEFFLeft", u"#$FEFFLeft"},
        {u"a\tb\r\n", u"a#$0009b#$000D#$000A"},
        {u"x\u0085\u00AD\u200B\u200E\u202E\u2060y", u"x#$0085#$00AD#$200B#$200E#$202E#$2060y"},
        {String(u"lone ") + char16_t(0xD800) + u"!", u"lone #$D800!"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(ReadableText(text), shown) << StringToUtf8(shown);
}

TEST(FormFile, ReadsAnyNumberOfObjectsAndItems)
{
    constexpr int count = 30000;
    std::string text = "object F: TF\n  C = <" + Repeat("\n    item\n    end", count) + ">\n";
    for (int i = 0; i < count; ++i) text += "  object A" + std::to_string(i) + ": TA\n  end\n";
    text += "end\n";
    TFormFile file = TFormFile::Parse(text);
    EXPECT_EQ(file.Root.Children.size(), size_t(count));
    EXPECT_EQ(file.Root.Children.back()->Name(), u"A29999");
    EXPECT_EQ(file.Root.Children.back()->Line, 4 * count + 1);
    EXPECT_EQ(ValueOf(file).Items().size(), size_t(count));
    EXPECT_EQ(file.Text(), text);
}

TEST(FormFile, RefusesTextLargerThanTheLimitBeforeReadingIt)
{
    std::string huge(MaxFormFileSize + 1, ' ');
    EXPECT_THROW(TFormFile::Parse(huge), EReadError);
}

// Nodes refer to their file's text; a detached value is decoded once and lives on alone.
TEST(FormFile, ADetachedValueOutlivesItsFile)
{
    std::vector<TFormValue> values;
    std::vector<std::string> canonical;
    {
        TFormFile file = TFormFile::Parse(FormWith(
            "Caption = 'caf\xC3\xA9' + #13\r\n"
            "  Lines.Strings = (\r\n    'a'\r\n    <\r\n      item\r\n        W = 1\r\n      end>)\r\n"
            "  Columns = <\r\n    item\r\n      Caption = 'x'\r\n      Data = {0A0B}\r\n    end>"));
        for (TFormProperty& prop : file.Root.Properties()) {
            values.push_back(prop.Value);
            values.back().Detach();
            canonical.push_back(FormValueText(values.back(), 0, "\n"));
        }
    }
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].Str(), u"caf\u00E9\r");
    EXPECT_EQ(values[1].List().at(1).Items().at(0).Properties.at(0).Value.Integer(), 1);
    EXPECT_EQ(values[2].Items().at(0).Properties.at(1).Value.Bytes(), (TBytes{0x0A, 0x0B}));
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_TRUE(values[i].Text().empty());
        EXPECT_EQ(FormValueText(values[i], 0, "\n"), canonical[i]);
    }
}

// A file that isn't UTF-8 is in the code page its fonts' character set names, and in
// Windows-1252 when none names one; its bytes stay as they are.
TEST(FormFile, KeepsTheBytesOfAnyEncodingAndDecodesWhatItCan)
{
    struct EncodingCase {
        std::string prefix;
        std::string quoted;  // bytes inside the quotes
        std::string fonts;   // lines after the caption
        TFormEncoding encoding;
        String decoded;
    };
    const EncodingCase cases[] = {
        {"", "\xC4\xE3\xBA\xC3", "", TFormEncoding::Cp1252, u"\u00C4\u00E3\u00BA\u00C3"},  // code page 936, unnamed
        {"", "\x93Hi\x94 \x81", "", TFormEncoding::Cp1252, u"\u201CHi\u201D \u0081"},  // a byte 1252 lacks stands for itself
        {"", "\xC4\xE3\xBA\xC3", "  Font.Charset = GB2312_CHARSET\r\n", TFormEncoding::Cp936, u"\u4F60\u597D"},
        {"", "\xC4\xE3\xBA", "  Font.Charset = GB2312_CHARSET\r\n", TFormEncoding::Cp936, u"\u4F60\u00BA"},  // a lead byte alone
        {"", "\x82\xA0", "  Font.Charset = 128\r\n", TFormEncoding::Cp932, u"\u3042"},
        {"", "\xCF\xF0\xE8", "  Font.Charset = DEFAULT_CHARSET\r\n  object B: TB\r\n    TitleFont.Charset = RUSSIAN_CHARSET\r\n  end\r\n",
         TFormEncoding::Cp1251, u"\u041F\u0440\u0438"},
        {"", "\xE0 Charset = GB2312_CHARSET", "  Hint = 'x'#13'Charset = THAI_CHARSET'\r\n", TFormEncoding::Cp1252,
         u"\u00E0 Charset = GB2312_CHARSET"},  // only a property names a character set
        {"", "caf\xC3\xA9", "  Font.Charset = GB2312_CHARSET\r\n", TFormEncoding::Utf8, u"caf\u00E9"},  // UTF-8
        {"\xEF\xBB\xBF", "caf\xC3\xA9", "", TFormEncoding::Utf8, u"caf\u00E9"},  // UTF-8 with a byte order mark
        {"", "plain", "", TFormEncoding::Utf8, u"plain"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.quoted);
        std::string text = c.prefix + "object Form1: TForm1\r\n  Caption = '" + c.quoted + "'\r\n" + c.fonts + "end\r\n";
        TFormFile file = TFormFile::Parse(text);
        EXPECT_EQ(file.Encoding, c.encoding);
        EXPECT_EQ(ValueOf(file).Str(), c.decoded);
        EXPECT_EQ(file.Text(), text);
        TFormFile binary = TFormFile::Parse(file.TextAs(TFormFormat::ffBinary));
        EXPECT_EQ(ValueOf(binary).Str(), c.decoded);
    }
}

// What is set in a file of a code page reads back as set, in both formats: what the code
// page can't hold is written as character codes, or as a wide string in a binary stream.
TEST(FormFile, ValuesSetInACodePageFileReadBackAsSet)
{
    const std::string text = "object Form1: TForm1\r\n  Caption = '\xC4\xE3'\r\n  Font.Charset = GB2312_CHARSET\r\n"
                             "  Font.Name = '\xCB\xCE\xCC\xE5'\r\nend\r\n";
    for (TFormFormat format : {TFormFormat::ffText, TFormFormat::ffBinary}) {
        for (const String& value : {String(u"\u5B8B\u4F53 \u20AC"), String(u"\u5B8B\uD55C\u00E9\U0001F600"), String(u"\u00C4")}) {
            SCOPED_TRACE(StringToUtf8(value));
            TFormFile file = TFormFile::Parse(TFormFile::Parse(text).TextAs(format));
            ASSERT_EQ(file.StringsEncoding, TFormEncoding::Cp936);  // a stream's names here are ASCII
            EXPECT_EQ(file.Root.Properties()[2].Value.Str(), u"\u5B8B\u4F53");  // the font's name
            file.Root.Properties()[0].SetValue(TFormValue::FromString(value));
            TFormFile again = TFormFile::Parse(file.Text());
            EXPECT_EQ(again.StringsEncoding, TFormEncoding::Cp936);
            EXPECT_EQ(ValueOf(again).Str(), value);
            EXPECT_EQ(again.Root.Properties()[2].Value.Str(), u"\u5B8B\u4F53");
        }
    }
}

// A file doesn't say its code page: an edit that would make the rest of it read otherwise, or
// a name the code page can't hold, is refused rather than written.
TEST(FormFile, AnEditNeverChangesHowTheRestOfACodePageFileReads)
{
    struct Case {
        const char* what;
        std::string text;
        size_t property;
        TFormValue value;
        String rename;            // the root's new name, if any
        std::u16string refused;  // what follows "Cannot write the form: "
    };
    const std::string latin1 = "object Form1: TForm1\r\n  Caption = '\xE9'\r\n  Hint = '\xC3\xA9'\r\nend\r\n";  // "Ã©"
    const std::string gb2312 = "object Form1: TForm1\r\n  Caption = '\xC4\xE3'\r\n  Font.Charset = GB2312_CHARSET\r\nend\r\n";
    const Case cases[] = {
        {"an edit that leaves bytes UTF-8 can't read", latin1, 1, TFormValue::FromString(u"\u00C3\u00A9"), u"", u""},
        {"a new name in the code page", latin1, 0, TFormValue::FromString(u"x"), u"Caf\u00E9", u""},
        {"the last bytes that UTF-8 can't read taken away", latin1, 0, TFormValue::FromString(u"x"), u"",
         u"its text would read back in UTF-8, not in code page 1252 as it is, which the file no longer tells"},
        {"the character set that names the code page changed", gb2312, 1, TFormValue::FromIdent(u"DEFAULT_CHARSET"), u"",
         u"its text would read back in code page 1252, not in code page 936 as it is, which the file no longer tells"},
        {"a name beyond the code page", latin1, 1, TFormValue::FromString(u"y"), u"Form\u03A9",
         u"the name 'Form\u03A9' has characters beyond code page 1252, which the file is in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFormFile file = TFormFile::Parse(c.text);
        file.Root.Properties()[c.property].SetValue(c.value);
        if (!c.rename.empty()) {
            file.Root.SetName(c.rename);
            file.Root.DropHead();
        }
        ExpectReadsBackOrRefused(file, c.refused.empty() ? c.refused : u"Cannot write the form: " + c.refused);
    }
}

TEST(FormFile, AChangedValueIsWrittenCanonicallyInPlaceAndNothingElseMoves)
{
    const std::string head = "object Form1: TForm1\r\n  Left = 8\r\n  object Panel1: TPanel\r\n";
    const std::string tail = "\r\n    Top = 4\r\n  end\r\nend\r\n";
    struct ChangeCase {
        std::string before;
        TFormValue value;
        std::string after;
    };
    const ChangeCase cases[] = {
        {"    Caption  =  'x'", TFormValue::FromString(u"It's"), "    Caption  = 'It'#39's'"},
        {"    Caption = 'x'", TFormValue::FromString(u"a\r\nb"), "    Caption = 'a'#13#10'b'"},
        {"    Caption = 'x'", TFormValue::FromString(String(70, u'a')),
         "    Caption = \r\n      '" + std::string(64, 'a') + "' +\r\n      'aaaaaa'"},
        {"    Width = $10", TFormValue::FromInteger(-3), "    Width = -3"},
        {"    Ratio = 1.5", TFormValue::FromFloat(0.25L), "    Ratio = 0.250000000000000000"},
        {"    Ratio = 1.5", TFormValue::FromFloat(-40273), "    Ratio = -40273.000000000000000000"},
        {"    Ratio = 1.5", TFormValue::FromFloat(1.0L / 3), "    Ratio = 0.333333333333333333342"},
        {"    Ratio = 1.5", TFormValue::FromFloat(1e30L), "    Ratio = 1e+30"},
        {"    Lines.Strings = ()", TFormValue::FromList({TFormValue::FromString(String(65, u'x'))}),
         "    Lines.Strings = (\r\n      \r\n        '" + std::string(64, 'x') + "' +\r\n        'x')"},
        {"    Anchors = []", TFormValue::FromSet({u"akLeft", u"akTop"}), "    Anchors = [akLeft, akTop]"},
        {"    Lines.Strings = ()",
         TFormValue::FromList({TFormValue::FromString(u"one"), TFormValue::FromString(u"two")}),
         "    Lines.Strings = (\r\n      'one'\r\n      'two')"},
        {"    Data = {00}", TFormValue::FromBinary(TBytes(33, 0xAB)),
         "    Data = {\r\n      " + Repeat("AB", 32) + "\r\n      AB}"},
        {"    Data = {\r\n      00}", TFormValue::FromBinary(TBytes{1, 2}), "    Data = {0102}"},
        {"    Columns = <>", TFormValue::FromCollection({TFormItem{}, TFormItem{}}),
         "    Columns = <\r\n      item\r\n      end\r\n      item\r\n      end>"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.before);
        TFormFile file = TFormFile::Parse(head + c.before + tail);
        file.Root.Children[0]->Properties()[0].SetValue(c.value);
        EXPECT_EQ(file.Text(), head + c.after + tail);
    }
}

// A value written anew takes the layout of its file's platform: a .dfm's as the VCL writes
// it, a .lfm's as the LCL does, which its own conversion of the same objects shows.
TEST(FormFile, AValueWrittenAnewTakesTheLayoutOfItsFilesPlatform)
{
    auto property = [](const char16_t* name, TFormValue value) {
        TFormProperty made;
        made.SetName(name);
        made.Value = std::move(value);
        return made;
    };
    auto strings = [](std::initializer_list<const char16_t*> items) {
        std::vector<TFormValue> values;
        for (const char16_t* item : items) values.push_back(TFormValue::FromString(item));
        return TFormValue::FromList(std::move(values));
    };
    TFormItem withList, plain;
    withList.Properties.push_back(property(u"Lines.Strings", strings({u"q"})));
    plain.Properties.push_back(property(u"Width", TFormValue::FromInteger(1)));
    struct LayoutCase {
        TFormValue value;
        std::string dfm;  // after "    X = "
    };
    const LayoutCase cases[] = {
        {strings({u"a", u"b"}), "(\n      'a'\n      'b')"},
        {strings({}), "()"},
        {TFormValue::FromList({TFormValue::FromInteger(1), strings({u"x"})}), "(\n      1\n      (\n        'x'))"},
        {TFormValue::FromBinary(TBytes{1, 2}), "{0102}"},
        {TFormValue::FromBinary(TBytes(33, 0xAB)), "{\n      " + Repeat("AB", 32) + "\n      AB}"},
        {TFormValue::FromBinary(TBytes{}), "{}"},
        {TFormValue::FromString(String(70, u'a') + u"\r\n" + String(10, u'b')),
         "\n      '" + std::string(64, 'a') + "' +\n      'aaaaaa'#13#10'bbbbbbbbbb'"},
        {TFormValue::FromCollection({plain, withList, plain}),
         "<\n      item\n        Width = 1\n      end\n      item\n        Lines.Strings = (\n          'q')\n      end\n"
         "      item\n        Width = 1\n      end>"},
        {TFormValue::FromCollection({}), "<>"},
    };
    const std::string head = "object Form1: TForm1\n  object Panel1: TPanel\n    X = 0\n";
    const std::string tail = "\n    Top = 4\n  end\nend\n";
    const std::filesystem::path folder = std::filesystem::path(QEV_BINARY_DIR) / "tests" / "lcl-layout";
    std::filesystem::create_directories(folder);
    std::vector<std::string> lfms, streams;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        TFormFile dfm = TFormFile::Parse(head + tail.substr(1));
        dfm.Root.Children[0]->Properties()[0].SetValue(cases[i].value);
        EXPECT_EQ(dfm.Text(), head.substr(0, head.size() - 2) + cases[i].dfm + tail);
        TFormFile lfm = TFormFile::Parse(dfm.Text());
        lfm.Platform = TFormPlatform::fpLcl;
        lfm.Root.Children[0]->Properties()[0].SetValue(cases[i].value);
        lfms.push_back(lfm.Text());
        EXPECT_TRUE(SameFormObjects(TFormFile::Parse(lfms.back()).Root, dfm.Root));
        streams.push_back((folder / ("case" + std::to_string(i) + ".bin")).string());
        const std::string binary = lfm.TextAs(TFormFormat::ffBinary);
        std::ofstream(streams.back(), std::ios::binary) << binary.substr(binary.find("TPF0"));
    }
    if (!HaveLcl()) GTEST_SKIP() << "the LCL was not found when the tests were built (scripts/install-deps.sh installs it)";
    const std::vector<std::string> lclTexts = LclConvert("binary-to-text", streams, folder, ".lfm");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(lclTexts[i].empty()) << "the LCL refused our stream";
        std::ifstream in(lclTexts[i], std::ios::binary);
        EXPECT_EQ(lfms[i], std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

TEST(FormFile, WritesObjectsMadeInCodeInTheCanonicalLayout)
{
    TFormObject form;
    form.SetName(u"Form1");
    form.SetClassName(u"TForm1");
    TFormProperty caption;
    caption.SetName(u"Caption");
    caption.Value = TFormValue::FromString(u"Hi");
    form.Properties().push_back(caption);
    auto child = std::make_unique<TFormObject>();
    child->Kind = TFormObjectKind::okInline;
    child->SetName(u"Frame1");
    child->SetClassName(u"TFrame1");
    child->Index = 1;
    TFormItem item;
    TFormProperty width;
    width.SetName(u"Width");
    width.Value = TFormValue::FromInteger(10);
    item.Properties.push_back(width);
    TFormProperty columns;
    columns.SetName(u"Columns");
    columns.Value = TFormValue::FromCollection({item});
    child->Properties().push_back(columns);
    form.Children.push_back(std::move(child));
    EXPECT_EQ(FormObjectText(form, 0, "\n"),
              "object Form1: TForm1\n"
              "  Caption = 'Hi'\n"
              "  inline Frame1: TFrame1 [1]\n"
              "    Columns = <\n"
              "      item\n"
              "        Width = 10\n"
              "      end>\n"
              "  end\n"
              "end");
}

// Drops every kept text, so that the writer lays out everything anew.
void DropText(std::vector<TFormProperty>& props);
void DropText(TFormValue& v)
{
    if (v.Kind == TFormValueKind::vaList) {
        std::vector<TFormValue> list = v.List();
        for (TFormValue& item : list) DropText(item);
        v = TFormValue::FromList(std::move(list));
        return;
    }
    v.Detach();
    v.CloseLeading() = {};
    for (TFormItem& item : v.Items()) {
        item.DropLayout();
        DropText(item.Properties);
    }
}
void DropText(std::vector<TFormProperty>& props)
{
    for (TFormProperty& p : props) {
        p.DropLayout();
        DropText(p.Value);
    }
}
void DropText(TFormObject& object)
{
    object.DropLayout();
    DropText(object.Properties());
    for (auto& child : object.Children) DropText(*child);
}

// Layouts a designer or a hand edit may leave: every one is written back byte for byte, and
// its canonical layout reads back to the same objects.
TEST(FormFile, WritesEveryLayoutItAcceptsBackByteForByte)
{
    const std::string layouts[] = {
        "object A: TA\r\nEND\r\n",
        "object A: TA\r\n  B = 'x'C = 1\r\nend\r\n",
        "OBJECT A: TA\r\n  Object B: TB\r\n  End\r\nEnd\r\n",
        "Inherited A: TA\r\n  INLINE B: TB [1]\r\n  eNd\r\n  iNHERITED C: TC\r\n  END\r\nend\r\n",
        "object A: TA\r\n  C = <ITEM\r\n      W = 1\r\n    END Item end>\r\nend\r\n",
        "object A: TA\r\n  C = <item W = 1 end item end>D = 2\r\nend\r\n",
        "object A: TA\r\n  C = <item W = 'x'end\r\n  >\r\nend\r\n",
        "object A: TA\r\n  S = []L = ()D = {}C = <>N = 'x'object B: TB\r\n  end\r\nend\r\n",
        "object A: TA\r\n  B = 'x'end",
        "object A: TA\r\n  B = (\r\n    'x')object C: TC B = 1.5 end end",
        "object A: TA [0]B = 1 end",
        "object A: TA [0]end",
        "object  A :TA  [ 2 ]\r\nend\r\n",
        "object A: TA\r\n  B =1\r\n  C= 2\r\n  D   =   3\r\nend\r\n",
        "object A: TA\r\n  Font.Name\t=\r\n\r\n    'x'\r\n  C = <item\r\n    D.E =\t(\r\n    1)end>\r\nend\r\n",
        "object A: TA\n\tB = 1\n\tobject C: TC\n\t\tD = <\n\t\t\titem\n\t\t\tend>\n\tend\nend\n",
        "object A: TA\r\n  B = 1 \t\r\n\r\n  C = 2\r\nend",
        "\r\n  object A: TA\r\nend\r\n\r\n  ",
        "\xEF\xBB\xBFobject A: TA\rB = 1\rend\r",
        "object A: TA\f  B = 1\vend",
        "object A: TA\r\n  Caption = 'a' +'b'+\r\n\t#13\r\nend\r\n",
        "object A: TA\r\n  B = 'a'#1089ings = (\r\n    'x')\r\n  C = #$4FHint = 1\r\nend\r\n",
    };
    for (const std::string& text : layouts) {
        SCOPED_TRACE(text);
        TFormFile file = TFormFile::Parse(text);
        EXPECT_EQ(file.Text(), text);
        TFormFile canonical = TFormFile::Parse(text);
        DropText(canonical.Root);
        EXPECT_TRUE(SameFormObjects(TFormFile::Parse(canonical.Text()).Root, file.Root));
    }
}

// A part made anew starts a line of its own; one read right after the token before it stays
// there unless what now comes before would run into it, after a change or a removal.
TEST(FormFile, PartsMadeAnewOrChangedNeverRunIntoPartsReadOnTheSameLine)
{
    struct EditCase {
        std::string before;
        std::function<void(TFormObject&)> edit;
        std::string after;
    };
    auto property = [](const char16_t* name, TFormValue value) {
        TFormProperty p;
        p.SetName(name);
        p.Value = std::move(value);
        return p;
    };
    const EditCase cases[] = {
        {"object A: TA\r\n  B = 'x'C = 1\r\nEND\r\n",
         [&](TFormObject& o) { o.Properties().insert(o.Properties().begin() + 1, property(u"D", TFormValue::FromInteger(2))); },
         "object A: TA\r\n  B = 'x'\r\n  D = 2\r\n  C = 1\r\nEND\r\n"},
        {"object A: TA\r\n  B = 'x'C = 1\r\nend\r\n", [](TFormObject& o) { o.Properties()[0].SetValue(TFormValue::FromInteger(5)); },
         "object A: TA\r\n  B = 5\r\n  C = 1\r\nend\r\n"},
        {"object A: TA\r\n  B = 'x'C = 1\r\nend\r\n", [](TFormObject& o) { o.Properties()[0].SetValue(TFormValue::FromString(u"y")); },
         "object A: TA\r\n  B = 'y'C = 1\r\nend\r\n"},
        {"object A: TA\r\n  B = 'x'End", [](TFormObject& o) { o.Properties()[0].SetValue(TFormValue::FromIdent(u"True")); },
         "object A: TA\r\n  B = True\r\nEnd"},
        {"object A: TA\r\n  B = 'x'object C: TC end end", [](TFormObject& o) { o.Properties()[0].SetValue(TFormValue::FromInteger(1)); },
         "object A: TA\r\n  B = 1\r\n  object C: TC end end"},
        {"object A: TA\r\n  B = 'x'C = 1\r\nend\r\n", [](TFormObject& o) { o.Properties().erase(o.Properties().begin()); },
         "object A: TA\r\n  C = 1\r\nend\r\n"},
        {"object A: TA\r\n  B = #$4FHint = 'x'Data = 1\r\n  E = #$4FHint = 2\r\nend\r\n",
         [](TFormObject& o) {
             o.Properties().erase(o.Properties().begin() + 1);
             o.Properties()[2].SetValue(TFormValue::FromString(u"\u00C4"));
         },
         "object A: TA\r\n  B = #$4F\r\n  Data = 1\r\n  E = #196Hint = 2\r\nend\r\n"},
        // Names in a code page file stay in its code page.
        {"object A: TA\r\n  C = cl\xC4\r\n  S = [\xC4, b]\r\nend\r\n",
         [](TFormObject& o) {
             for (TFormProperty& p : o.Properties()) p.SetValue(p.Value);
         },
         "object A: TA\r\n  C = cl\xC4\r\n  S = [\xC4, b]\r\nend\r\n"},
        {"object A: TA\r\n  C = <item W = 'x'end>\r\nend\r\n",
         [](TFormObject& o) { o.Properties()[0].Value.Items()[0].Properties.clear(); },
         "object A: TA\r\n  C = <item\r\n    end>\r\nend\r\n"},
        {"object A: TA\r\n  C = <item W = 1 END>\r\nend\r\n",
         [](TFormObject& o) {
             auto& items = o.Properties()[0].Value.Items();
             items.insert(items.begin(), TFormItem{});
             items.push_back(TFormItem{});
         },
         "object A: TA\r\n  C = <\r\n    item\r\n    end\r\n    item W = 1 END\r\n    item\r\n    end>\r\nend\r\n"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.before);
        TFormFile file = TFormFile::Parse(c.before);
        c.edit(file.Root);
        EXPECT_EQ(file.Text(), c.after);
    }
}

// Every form file of the real-world corpus reads and writes back byte for byte.
TEST(FormFileCorpus, EveryFileRoundTripsByteForByteAndReadsBackFromTheCanonicalLayout)
{
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << NoCorpusMessage();
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        std::string text = ReadBytes(path);
        TFormFile file = TFormFile::Parse(text);
        EXPECT_EQ(file.Text(), text);
        TFormFile canonical = TFormFile::Parse(text);
        DropText(canonical.Root);
        TFormFile again = TFormFile::Parse(canonical.Text());
        EXPECT_TRUE(SameFormObjects(again.Root, file.Root));
    }
}
