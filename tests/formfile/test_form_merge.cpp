#include "BinaryStreams.h"
#include "CorpusFiles.h"
#include "host/ShellRun.h"
#include "formfile/FormMatch.h"
#include "formfile/FormMerge.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace {

TFormMergeResult Merge(const std::string& base, const std::string& ours, const std::string& theirs)
{
    std::optional<TFormFile> b;
    if (!base.empty()) b = TFormFile::Parse(base);
    return MergeForms(b ? &*b : nullptr, TFormFile::Parse(ours), TFormFile::Parse(theirs));
}

// A form of a panel holding two buttons, as the designer writes it.
const std::string Base = "object Form1: TForm1\n"
                         "  Left = 10\n"
                         "  Caption = 'Main'\n"
                         "  object Panel1: TPanel\n"
                         "    Left = 0\n"
                         "    object Button1: TButton\n"
                         "      Left = 8\n"
                         "      Top = 8\n"
                         "      Caption = 'OK'\n"
                         "      TabOrder = 0\n"
                         "    end\n"
                         "    object Button2: TButton\n"
                         "      Left = 96\n"
                         "      Top = 8\n"
                         "      TabOrder = 1\n"
                         "    end\n"
                         "  end\n"
                         "  object Panel2: TPanel\n"
                         "    Top = 50\n"
                         "    Anchors = [akLeft, akTop]\n"
                         "  end\n"
                         "end\n";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct TCase {
    const char* Name;
    std::string Ours, Theirs, Result;
};

}  // namespace

TEST(FormMerge, ChangesToDifferentThingsMergeCleanly)
{
    const std::string button3 = "    object Button3: TButton\n      Left = 180\n      TabOrder = 2\n    end\n";
    const std::string label1 = "    object Label1: TLabel\n      Caption = 'Name'\n    end\n";
    const TCase cases[] = {
        {"neighbouring lines",  //
         Replace(Base, "      Left = 8\n", "      Left = 12\n"), Replace(Base, "      Top = 8\n      Caption", "      Top = 20\n      Caption"),
         Replace(Replace(Base, "      Left = 8\n", "      Left = 12\n"), "      Top = 8\n      Caption", "      Top = 20\n      Caption")},
        {"objects added at one place are both kept, ours first",  //
         Replace(Base, "    end\n  end\n", "    end\n" + button3 + "  end\n"), Replace(Base, "    end\n  end\n", "    end\n" + label1 + "  end\n"),
         Replace(Base, "    end\n  end\n", "    end\n" + button3 + label1 + "  end\n")},
        {"a move to another parent keeps the other side's edit, indented where it lands",
         Replace(Base, "      Caption = 'OK'\n", "      Caption = 'Go'\n"),
         Replace(Replace(Base,
                         "    object Button1: TButton\n      Left = 8\n      Top = 8\n      Caption = 'OK'\n      TabOrder = 0\n    end\n", ""),
                 "akTop]\n", "akTop]\n    object Button1: TButton\n      Left = 8\n      Top = 8\n      Caption = 'OK'\n      TabOrder = 0\n    end\n"),
         Replace(Replace(Base,
                         "    object Button1: TButton\n      Left = 8\n      Top = 8\n      Caption = 'OK'\n      TabOrder = 0\n    end\n", ""),
                 "akTop]\n", "akTop]\n    object Button1: TButton\n      Left = 8\n      Top = 8\n      Caption = 'Go'\n      TabOrder = 0\n    end\n")},
        {"a rename keeps the other side's edit",  //
         Replace(Base, "object Button2: TButton", "object btnCancel: TButton"), Replace(Base, "      Left = 96\n", "      Left = 100\n"),
         Replace(Replace(Base, "object Button2: TButton", "object btnCancel: TButton"), "      Left = 96\n", "      Left = 100\n")},
        {"a reference by the old name follows a rename",  //
         Replace(Base, "object Button2: TButton", "object btnCancel: TButton"),
         Replace(Base, "  Left = 10\n", "  Left = 10\n  ActiveControl = Button2\n"),
         Replace(Replace(Base, "object Button2: TButton", "object btnCancel: TButton"), "  Left = 10\n",
                 "  Left = 10\n  ActiveControl = btnCancel\n")},
        {"a removal and an edit elsewhere",  //
         Replace(Base, "  object Panel2: TPanel\n    Top = 50\n    Anchors = [akLeft, akTop]\n  end\n", ""),
         Replace(Base, "  Left = 10\n", "  Left = 11\n"),
         Replace(Replace(Base, "  object Panel2: TPanel\n    Top = 50\n    Anchors = [akLeft, akTop]\n  end\n", ""), "  Left = 10\n",
                 "  Left = 11\n")},
        {"a property added on each side",  //
         Replace(Base, "    Top = 50\n", "    Top = 50\n    Width = 200\n"), Replace(Base, "    Top = 50\n", "    Top = 50\n    Height = 30\n"),
         Replace(Base, "    Top = 50\n", "    Top = 50\n    Width = 200\n    Height = 30\n")},
        {"both made the same change",  //
         Replace(Base, "'Main'", "'Start'"), Replace(Replace(Base, "'Main'", "'Start'"), "    Top = 50\n", "    Top = 51\n"),
         Replace(Replace(Base, "'Main'", "'Start'"), "    Top = 50\n", "    Top = 51\n")},
        {"a set's elements",  //
         Replace(Base, "[akLeft, akTop]", "[akLeft, akTop, akRight]"), Replace(Base, "[akLeft, akTop]", "[akTop, akBottom]"),
         Replace(Base, "[akLeft, akTop]", "[akTop, akRight, akBottom]")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFormMergeResult r = Merge(Base, c.Ours, c.Theirs);
        EXPECT_TRUE(r.Conflicts.empty());
        EXPECT_EQ(r.Text, c.Result);
        EXPECT_NO_THROW(TFormFile::Parse(r.Text));
    }
}

namespace {

struct TConflictCase {
    const char* Name;
    std::string Ours, Theirs, Result;
    const char16_t* Path;
    int Line;
    std::string BasePart;  // the base's version of what the conflict is about
};

std::vector<TConflictCase> ConflictCases()
{
    const std::string button3 = "    object Button3: TButton\n      Left = 180\n    end\n";
    return {
        {"one property changed on both sides; theirs' other edit is kept",  //
         Replace(Base, "'OK'", "'Go'"), Replace(Replace(Base, "'OK'", "'Stop'"), "      Left = 96\n", "      Left = 90\n"),
         Replace(Replace(Base, "      Caption = 'OK'\n",
                         "<<<<<<< ours\n      Caption = 'Go'\n=======\n      Caption = 'Stop'\n>>>>>>> theirs\n"),
                 "      Left = 96\n", "      Left = 90\n"),
         u"Button1.Caption", 9, "      Caption = 'OK'\n"},
        {"removed by theirs, changed by ours",  //
         Replace(Base, "    Top = 50\n", "    Top = 60\n"), Replace(Base, "  object Panel2: TPanel\n    Top = 50\n    Anchors = [akLeft, akTop]\n  end\n", ""),
         Replace(Base, "  object Panel2: TPanel\n    Top = 50\n    Anchors = [akLeft, akTop]\n  end\n",
                 "<<<<<<< ours\n  object Panel2: TPanel\n    Top = 60\n    Anchors = [akLeft, akTop]\n  end\n=======\n>>>>>>> theirs\n"),
         u"Panel2", 18, "  object Panel2: TPanel\n    Top = 50\n    Anchors = [akLeft, akTop]\n  end\n"},
        {"removed by theirs, named by ours' change",  //
         Replace(Base, "  Left = 10\n", "  Left = 10\n  ActiveControl = Button2\n"),
         Replace(Base, "    object Button2: TButton\n      Left = 96\n      Top = 8\n      TabOrder = 1\n    end\n", ""),
         Replace(Replace(Base, "  Left = 10\n", "  Left = 10\n  ActiveControl = Button2\n"),
                 "    object Button2: TButton\n      Left = 96\n      Top = 8\n      TabOrder = 1\n    end\n",
                 "<<<<<<< ours\n    object Button2: TButton\n      Left = 96\n      Top = 8\n      TabOrder = 1\n    end\n=======\n>>>>>>> "
                 "theirs\n"),
         u"Button2", 13, "    object Button2: TButton\n      Left = 96\n      Top = 8\n      TabOrder = 1\n    end\n"},
        {"a name added on both sides", Replace(Base, "    end\n  end\n", "    end\n" + button3 + "  end\n"),
         Replace(Base, "akTop]\n", "akTop]\n    object Button3: TButton\n      Left = 4\n    end\n"),
         Replace(Replace(Base, "    end\n  end\n", "    end\n" + button3 + "  end\n"), "    Top = 50\n    Anchors = [akLeft, akTop]\n",
                 "    Top = 50\n    Anchors = [akLeft, akTop]\n<<<<<<< ours\n=======\n    object Button3: TButton\n      Left = 4\n    end\n>>>>>>> theirs\n"),
         u"Button3", 24, ""},
        {"renamed on both sides",  //
         Replace(Base, "Button2: TButton", "btnCancel: TButton"), Replace(Base, "Button2: TButton", "btnClose: TButton"),
         Replace(Base, "    object Button2: TButton\n",
                 "<<<<<<< ours\n    object btnCancel: TButton\n=======\n    object btnClose: TButton\n>>>>>>> theirs\n"),
         u"btnCancel", 12, "    object Button2: TButton\n"},
    };
}

}  // namespace

TEST(FormMerge, AConflictIsMarkedAroundWhatBothChangedAlone)
{
    for (const TConflictCase& c : ConflictCases()) {
        SCOPED_TRACE(c.Name);
        const TFormMergeResult r = Merge(Base, c.Ours, c.Theirs);
        EXPECT_EQ(r.Text, c.Result);
        ASSERT_EQ(r.Conflicts.size(), 1u);
        EXPECT_EQ(r.Conflicts[0].Path, c.Path);
        EXPECT_EQ(r.Conflicts[0].Line, c.Line);
        // The reader refuses the file, naming the conflict's line, until it is resolved.
        try {
            TFormFile::Parse(r.Text);
            ADD_FAILURE() << "a form with conflict markers was read";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), u"Line " + IntToStr(c.Line) +
                                       u": an unresolved merge conflict: keep the lines of one side between '<<<<<<<' and "
                                       u"'>>>>>>>' and remove the marker lines");
        }
        EXPECT_NO_THROW(TFormFile::Parse(TakeConflictSide(r.Text, TMergeSide::msOurs)));
        EXPECT_NO_THROW(TFormFile::Parse(TakeConflictSide(r.Text, TMergeSide::msTheirs)));
    }
}

// git's diff3 style shows the base's version between the sides; a merge made as a base for git
// (of two merge bases) takes that version at each conflict, unmarked, which is the common
// version of the diff3 text too.
TEST(FormMerge, ConflictsInTheDiff3StyleShowTheBaseAndABaseForGitTakesIt)
{
    for (const TConflictCase& c : ConflictCases()) {
        SCOPED_TRACE(c.Name);
        const TFormFile base = TFormFile::Parse(Base);
        TFormMergeOptions options;
        options.Style = TConflictStyle::csDiff3;
        const TFormMergeResult diff3 = MergeForms(&base, TFormFile::Parse(c.Ours), TFormFile::Parse(c.Theirs), options);
        const size_t open = c.Result.find("<<<<<<< ours\n"), middle = c.Result.find("=======\n", open);
        const size_t close = c.Result.find(">>>>>>> theirs\n", middle) + 15;
        std::string expected = c.Result;
        expected.insert(middle, "||||||| base\n" + c.BasePart);
        EXPECT_EQ(diff3.Text, expected);
        ASSERT_EQ(diff3.Conflicts.size(), 1u);
        EXPECT_EQ(diff3.Conflicts[0].Line, c.Line);
        EXPECT_EQ(TakeConflictSide(diff3.Text, TMergeSide::msTheirs), TakeConflictSide(c.Result, TMergeSide::msTheirs));

        options.Style = TConflictStyle::csBase;
        const TFormMergeResult forGit = MergeForms(&base, TFormFile::Parse(c.Ours), TFormFile::Parse(c.Theirs), options);
        const std::string common = c.Result.substr(0, open) + c.BasePart + c.Result.substr(close);
        EXPECT_EQ(forGit.Text, common);
        EXPECT_EQ(forGit.Conflicts.size(), 1u);
        EXPECT_NO_THROW(TFormFile::Parse(forGit.Text));
        EXPECT_EQ(CommonVersionOfConflicts(diff3.Text), common);
    }
    // git's merge of merge bases makes its markers two longer; a form without conflicts has none.
    const TFormFile base = TFormFile::Parse(Base);
    TFormMergeOptions options;
    options.Style = TConflictStyle::csDiff3;
    options.MarkerSize = 9;
    const TFormMergeResult r = MergeForms(&base, TFormFile::Parse(Replace(Base, "'OK'", "'Go'")), TFormFile::Parse(Replace(Base, "'OK'", "'No'")), options);
    EXPECT_NE(r.Text.find("\n<<<<<<<<< ours\n"), std::string::npos);
    EXPECT_EQ(CommonVersionOfConflicts(r.Text), Base);
    EXPECT_EQ(CommonVersionOfConflicts(Base), std::nullopt);
}

TEST(FormMerge, ControlsAddedOnBothSidesGetTabOrdersOfTheirOwn)
{
    const std::string ours = Replace(Base, "    end\n  end\n", "    end\n    object Edit1: TEdit\n      TabOrder = 2\n    end\n  end\n");
    const std::string theirs = Replace(Base, "      TabOrder = 1\n    end\n", "      TabOrder = 1\n    end\n    object Edit2: TEdit\n      TabOrder = 2\n    end\n");
    const TFormMergeResult r = Merge(Base, ours, theirs);
    EXPECT_TRUE(r.Conflicts.empty());
    EXPECT_EQ(r.Text, Replace(Base, "    end\n  end\n",
                              "    end\n    object Edit1: TEdit\n      TabOrder = 2\n    end\n    object Edit2: TEdit\n      TabOrder = 3\n    end\n  end\n"));
    ASSERT_EQ(r.Notes.size(), 1u);
    EXPECT_EQ(r.Notes[0], u"Edit2.TabOrder made 3 (theirs gave it 2, which another control has)");
}

TEST(FormMerge, CollectionItemsMergeByItem)
{
    const std::string base = "object Form1: TForm1\n"
                             "  object ListView1: TListView\n"
                             "    Columns = <\n"
                             "      item\n        Caption = 'Name'\n        Width = 100\n      end\n"
                             "      item\n        Caption = 'Size'\n        Width = 60\n      end>\n"
                             "  end\n"
                             "end\n";
    const TCase cases[] = {
        {"one side edits an item, the other adds one",  //
         Replace(base, "Width = 100", "Width = 120"),
         Replace(base, "      end>\n", "      end\n      item\n        Caption = 'Date'\n      end>\n"),
         Replace(Replace(base, "Width = 100", "Width = 120"), "      end>\n", "      end\n      item\n        Caption = 'Date'\n      end>\n")},
        {"both edit one item, each another property",  //
         Replace(base, "Width = 60", "Width = 70"), Replace(base, "'Size'", "'Bytes'"),
         Replace(Replace(base, "Width = 60", "Width = 70"), "'Size'", "'Bytes'")},
        {"one side removes an item the other leaves",  //
         Replace(base, "      item\n        Caption = 'Name'\n        Width = 100\n      end\n", ""), Replace(base, "Width = 60", "Width = 65"),
         Replace(Replace(base, "      item\n        Caption = 'Name'\n        Width = 100\n      end\n", ""), "Width = 60", "Width = 65")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFormMergeResult r = Merge(base, c.Ours, c.Theirs);
        EXPECT_TRUE(r.Conflicts.empty());
        EXPECT_EQ(r.Text, c.Result);
    }
}

TEST(FormMerge, KeepsOursLineBreaksAndTakesTheirsBytes)
{
    auto crlf = [](std::string s) {
        std::string out;
        for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    // Theirs' file has LF line breaks (a checkout that converted them); its new property
    // comes in ours' CR LF.
    const std::string ours = crlf(Replace(Base, "  Left = 10\n", "  Left = 12\n"));
    const std::string theirs = Replace(Base, "    Top = 50\n", "    Top = 50\n    Caption = #1055#1088'x'\n");
    const TFormMergeResult r = Merge(crlf(Base), ours, theirs);
    EXPECT_TRUE(r.Conflicts.empty());
    EXPECT_EQ(r.Text, crlf(Replace(Replace(Base, "  Left = 10\n", "  Left = 12\n"), "    Top = 50\n", "    Top = 50\n    Caption = #1055#1088'x'\n")));
}

TEST(FormMerge, RefusesSidesWhoseTextIsInTwoEncodings)
{
    // Ours' new caption in UTF-8, theirs' in a code page: one would read as something else.
    const std::string ours = Replace(Base, "'Main'", "'Caf\xC3\xA9'"), theirs = Replace(Base, "'OK'", "'Caf\xE9'");
    EXPECT_THROW(Merge(Base, ours, theirs), EReadError);
    // Beyond ASCII on one side only, the result is in that side's encoding.
    const TFormMergeResult r = Merge(Base, Replace(Base, "  Left = 10\n", "  Left = 11\n"), theirs);
    EXPECT_TRUE(r.Conflicts.empty());
    EXPECT_EQ(TFormFile::Parse(r.Text).Encoding, TFormEncoding::Cp1252);
}

// Text in a code page tells it by its bytes alone: a result that would read otherwise is
// refused. A stream's values from a version whose 8-bit strings are in another encoding are
// written anew in ours'.
TEST(FormMerge, NothingTheVersionsHoldReadsOtherwiseInTheResult)
{
    // "Ã©" in code page 1252 reads as UTF-8 once the bytes that UTF-8 can't read are gone.
    const std::string base = "object Form1: TForm1\n  Caption = '\xE9'\n  Hint = '\xC3\xA9'\n  HelpKeyword = '\xE8'\nend\n";
    try {
        Merge(base, Replace(base, "'\xE9'", "'x'"), Replace(base, "'\xE8'", "'y'"));
        ADD_FAILURE() << "merged";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), u"The merged form would read in UTF-8, not in code page 1252 as its versions do");
    }

    auto stream = [](const std::string& caption, int tag) {
        return "TPF0" + Short("TForm1") + Short("Form1") + Short("Caption") + Bytes({6}) + Short(caption) + Short("Tag") +
               Bytes({2, tag}) + '\0' + '\0';
    };
    const TFormFile baseStream = TFormFile::Parse(stream("\xE9", 0));
    const TFormFile ours = TFormFile::Parse(stream("\xE9", 1));
    const TFormFile theirs = TFormFile::Parse(stream("\xC3\xA9t\xC3\xA9", 0));  // "été" in UTF-8
    ASSERT_NE(ours.StringsEncoding, theirs.StringsEncoding);
    const TFormMergeResult r = MergeForms(&baseStream, ours, theirs);
    ASSERT_TRUE(r.Conflicts.empty());
    const TFormFile merged = TFormFile::Parse(r.Text);
    EXPECT_EQ(merged.Root.Properties()[0].Value.Str(), u"\u00E9t\u00E9");
    EXPECT_EQ(merged.Root.Properties()[1].Value.Integer(), 1);
}

TEST(FormMerge, ABinaryFormsResultIsBinaryAndKeepsItsBytes)
{
    // A stream without the resource header, which a conversion from text would add.
    std::string stream = TFormFile::Parse(Base).TextAs(TFormFormat::ffBinary);
    stream.erase(0, stream.find("TPF0"));
    auto edited = [&](const std::function<void(TFormFile&)>& edit) {
        TFormFile tree = TFormFile::Parse(stream);
        edit(tree);
        return tree.Text();
    };
    auto caption = [](TFormFile& f) { f.Root.FindChild(u"Panel1")->FindChild(u"Button1")->FindProperty(u"Caption")->SetValue(TFormValue::FromString(u"Go")); };
    auto top = [](TFormFile& f) { f.Root.FindChild(u"Panel2")->FindProperty(u"Top")->SetValue(TFormValue::FromInteger(60)); };
    auto added = [](TFormFile& f) {
        auto label = std::make_unique<TFormObject>();
        label->SetName(u"Label1");
        label->SetClassName(u"TLabel");
        f.Root.Children.push_back(std::move(label));
    };
    const TFormFile base = TFormFile::Parse(stream);
    const TFormFile ours = TFormFile::Parse(edited(caption));
    const TFormFile theirs = TFormFile::Parse(edited([&](TFormFile& f) { top(f), added(f); }));
    const TFormMergeResult r = MergeForms(&base, ours, theirs);
    EXPECT_TRUE(r.Conflicts.empty());
    EXPECT_EQ(r.Text, edited([&](TFormFile& f) { caption(f), top(f), added(f); }));

    // A conflict is text, marked for a person to resolve.
    const TFormFile other = TFormFile::Parse(edited([](TFormFile& f) {
        f.Root.FindChild(u"Panel1")->FindChild(u"Button1")->FindProperty(u"Caption")->SetValue(TFormValue::FromString(u"Stop"));
    }));
    const TFormMergeResult conflicted = MergeForms(&base, ours, other);
    ASSERT_EQ(conflicted.Conflicts.size(), 1u);
    EXPECT_NE(conflicted.Text.find("<<<<<<< ours\r\n      Caption = 'Go'\r\n=======\r\n      Caption = 'Stop'\r\n>>>>>>> theirs"),
              std::string::npos);
}

TEST(FormMerge, OneSideAloneOrBothAlikeGiveThatSideByteForByte)
{
    const std::string changed = Replace(Base, "  Left = 10\n", "  Left  =  10\n\n");
    EXPECT_EQ(Merge(Base, Base, changed).Text, changed);
    EXPECT_EQ(Merge(Base, changed, Base).Text, changed);
    EXPECT_EQ(Merge(Base, changed, changed).Text, changed);
    // Both added the form alike.
    EXPECT_EQ(Merge("", changed, changed).Text, changed);
}

namespace {

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

struct TEdit {
    size_t At, Size;
    std::string Text;
};

std::string Apply(std::string text, std::vector<TEdit> edits)
{
    // From the end; at one offset, what is replaced before what is inserted there.
    std::sort(edits.begin(), edits.end(), [](const TEdit& a, const TEdit& b) { return a.At > b.At || (a.At == b.At && a.Size > b.Size); });
    for (const TEdit& e : edits) text.replace(e.At, e.Size, e.Text);
    return text;
}

// Edits of one side of a corpus form, each on its own: integer and string values changed,
// an object added after another, an object removed.
class TCorpusEdits {
public:
    explicit TCorpusEdits(const TFormFile& file, unsigned seed) : FFile(file), FRandom(seed), FObjects(file.Root)
    {
        for (size_t e = 0; e < FObjects.size(); ++e)
            for (const TFormProperty& prop : FObjects[e].Object->Properties())
                if ((prop.Value.Kind == TFormValueKind::vaInteger || prop.Value.Kind == TFormValueKind::vaString) &&
                    prop.Value.Text().find_first_of("\r\n") == std::string_view::npos)
                    FValues.push_back({int(e), &prop});
        std::shuffle(FValues.begin(), FValues.end(), FRandom);
    }

    size_t Offset(std::string_view span) const { return size_t(span.data() - FFile.Source()->data()); }

    // Up to N values of properties, changed: the first N for ours, the next N for theirs.
    std::vector<TEdit> Values(size_t from, size_t n, const std::string& text, std::vector<int>& objects)
    {
        std::vector<TEdit> edits;
        for (size_t i = from; i < std::min(from + n, FValues.size()); ++i) {
            const TFormValue& value = FValues[i].second->Value;
            const std::string made = value.Kind == TFormValueKind::vaInteger ? std::to_string(value.Integer() + 1) : text;
            edits.push_back({Offset(value.Text()), value.Text().size(), made});
            objects.push_back(FValues[i].first);
        }
        return edits;
    }

    // Whether entry E is Inner or holds it.
    bool Holds(int e, int inner) const
    {
        for (; inner >= 0; inner = FObjects[size_t(inner)].Parent)
            if (inner == e) return true;
        return false;
    }

    // An object to remove (holding none of Keep) or to add after (in none of Keep), or −1.
    int Pick(const std::vector<int>& keep, bool remove)
    {
        for (int tries = 0; tries < 20 && FObjects.size() > 1; ++tries) {
            const int e = 1 + int(FRandom() % (FObjects.size() - 1));
            const bool touches = std::any_of(keep.begin(), keep.end(), [&](int k) { return remove ? Holds(e, k) || Holds(k, e) : Holds(k, e); });
            if (!touches) return e;
        }
        return -1;
    }

    TEdit Remove(int e) const
    {
        const std::string_view text = ObjectText(*FObjects[size_t(e)].Object);
        return {Offset(text), text.size(), ""};
    }

    TEdit AddAfter(int e, const std::string& name) const
    {
        const std::string_view text = ObjectText(*FObjects[size_t(e)].Object);
        const std::string indent(size_t(FObjects[size_t(e)].Indent), ' ');
        const std::string& lb = FFile.LineBreak;
        return {Offset(text) + text.size(), 0,
                lb + indent + "object " + name + ": TLabel" + lb + indent + "  Left = 1" + lb + indent + "end"};
    }

private:
    const TFormFile& FFile;
    std::mt19937 FRandom;
    TFormObjectList FObjects;
    std::vector<std::pair<int, const TFormProperty*>> FValues;
};

}  // namespace

// On every corpus form: ours and theirs change different values (neighbouring lines among
// them, where git's line merge conflicts), ours adds an object and theirs removes another.
// The merge is clean and is the form with both sides' edits, byte for byte; where git's own
// line merge is clean too, it gives the same bytes.
TEST(FormMergeCorpus, DifferentChangesMergeToBothSidesEditsByteForByte)
{
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << NoCorpusMessage();
    const std::filesystem::path dir = std::filesystem::path(QEV_BINARY_DIR) / "tests" / "vcl" / "form_merge_corpus";
    std::filesystem::create_directories(dir);
    int gitClean = 0, gitConflicts = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const std::string baseText = ReadFile(files[i]);
        const TFormFile base = TFormFile::Parse(baseText);
        TCorpusEdits edits(base, unsigned(i));
        std::vector<int> oursObjects, theirsObjects;
        std::vector<TEdit> ours = edits.Values(0, 3, "'edited by ours'", oursObjects);
        std::vector<TEdit> theirs = edits.Values(3, 3, "'edited by theirs'", theirsObjects);
        std::vector<int> edited = oursObjects;
        edited.insert(edited.end(), theirsObjects.begin(), theirsObjects.end());
        const int removed = edits.Pick(edited, true);
        if (removed >= 0) {
            theirs.push_back(edits.Remove(removed));
            oursObjects.push_back(removed);
        }
        if (const int after = edits.Pick(oursObjects, false); after >= 0 && after != removed)
            ours.push_back(edits.AddAfter(after, "AddedByOurs"));
        const std::string oursText = Apply(baseText, ours), theirsText = Apply(baseText, theirs);
        std::vector<TEdit> both = ours;
        both.insert(both.end(), theirs.begin(), theirs.end());

        const TFormMergeResult r = MergeForms(&base, TFormFile::Parse(oursText), TFormFile::Parse(theirsText));
        EXPECT_TRUE(r.Conflicts.empty());
        EXPECT_EQ(r.Text, Apply(baseText, both));

        const std::string b = (dir / "base").string(), o = (dir / "ours").string(), t = (dir / "theirs").string();
        WriteFile(b, baseText);
        WriteFile(o, oursText);
        WriteFile(t, theirsText);
        const ShellResult git = RunShell("git merge-file -p " + ShellQuote(o) + " " + ShellQuote(b) + " " + ShellQuote(t));
        ASSERT_GE(git.status, 0) << "git merge-file did not run";
        if (git.status == 0) {
            ++gitClean;
            EXPECT_EQ(r.Text, git.out);
        } else {
            ++gitConflicts;
        }
    }
    RecordProperty("git_line_merge_clean", gitClean);
    RecordProperty("git_line_merge_conflicts", gitConflicts);
}
