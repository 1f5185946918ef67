#include "formfile/FormDiff.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string Old = "object Form1: TForm1\n"
                        "  Caption = 'Main'\n"
                        "  object Panel1: TPanel\n"
                        "    object btnOK: TButton\n"
                        "      Caption = 'OK'\n"
                        "      Left = 8\n"
                        "    end\n"
                        "    object btnCancel: TButton\n"
                        "      Caption = 'Cancel'\n"
                        "    end\n"
                        "  end\n"
                        "  object Panel2: TPanel\n"
                        "  end\n"
                        "  object ListView1: TListView\n"
                        "    Columns = <\n"
                        "      item\n        Caption = 'Name'\n        Width = 100\n      end>\n"
                        "  end\n"
                        "end\n";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::vector<String> Diff(const std::string& before, const std::string& after)
{
    std::optional<TFormFile> a, b;
    if (!before.empty()) a = TFormFile::Parse(before);
    if (!after.empty()) b = TFormFile::Parse(after);
    return DiffForms(a ? &*a : nullptr, b ? &*b : nullptr);
}

}  // namespace

TEST(FormDiff, SaysWhatChangedByObjectsAndProperties)
{
    const std::string cancel = "    object btnCancel: TButton\n      Caption = 'Cancel'\n    end\n";
    struct Case {
        const char* Name;
        std::string New;
        std::vector<String> Lines;
    };
    const Case cases[] = {
        {"nothing", Old, {}},
        {"layout alone", Replace(Replace(Old, "  Caption = 'Main'\n", "  Caption =\n    'M'#97'in'\n"), "\n", "\r\n"), {}},
        {"a property changed, added and removed",
         Replace(Replace(Old, "'OK'", "'Go'"), "      Left = 8\n", "      Hint = 'Press'\n"),
         {u"~ btnOK.Caption: 'OK' -> 'Go'", u"+ btnOK.Hint: 'Press'", u"- btnOK.Left: 8"}},
        {"an object added",
         Replace(Old, cancel, cancel + "    object btnHelp: TButton\n      Caption = 'Help'#13#10'me'\n    end\n"),
         {u"+ btnHelp: TButton in Panel1", u"+ btnHelp.Caption: 'Help'#13#10'me'"}},
        {"an object removed", Replace(Old, cancel, ""), {u"- btnCancel: TButton in Panel1"}},
        {"renamed", Replace(Old, "btnOK: TButton", "btnGo: TButton"), {u"~ btnOK: renamed to btnGo"}},
        {"class changed", Replace(Old, "btnOK: TButton", "btnOK: TBitBtn"), {u"~ btnOK: class TButton -> TBitBtn"}},
        {"moved to another parent", Replace(Replace(Old, cancel, ""), "  object Panel2: TPanel\n", "  object Panel2: TPanel\n" + cancel),
         {u"> btnCancel: moved from Panel1 to Panel2"}},
        {"moved among its siblings", Replace(Replace(Old, cancel, ""), "    object btnOK", cancel + "    object btnOK"),
         {u"> btnCancel: moved from position 1 to 0 in Panel1"}},
        {"collection items", Replace(Old, "        Width = 100\n      end>", "        Width = 120\n      end\n      item\n        Caption = 'Size'\n      end>"),
         {u"~ ListView1.Columns[0].Width: 100 -> 120", u"+ ListView1.Columns[1]", u"+ ListView1.Columns[1].Caption: 'Size'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Diff(Old, c.New), c.Lines);
    }
    EXPECT_EQ(Diff("", "object Form1: TForm1\n  Caption = 'A'\nend\n"), (std::vector<String>{u"+ Form1: TForm1", u"+ Form1.Caption: 'A'"}));
}

TEST(FormDiff, SummarisesValuesOnOneLine)
{
    const TFormFile file = TFormFile::Parse("object A: TA\n"
                                            "  S = 'it''s'#9 +\n    'more'\n"
                                            "  L = (\n    'a'\n    1)\n"
                                            "  B = {0102}\n"
                                            "  C = <\n    item\n    end>\n"
                                            "  E = [x, y]\n"
                                            "end\n");
    std::vector<String> summaries;
    for (const TFormProperty& prop : file.Root.Properties()) summaries.push_back(FormValueSummary(prop.Value));
    EXPECT_EQ(summaries, (std::vector<String>{u"'it''s'#9'more'", u"('a', 1)", u"{2 bytes #ED74208A}", u"<1 item>", u"[x, y]"}));
}

TEST(FormDiff, ComparesBinaryFormsByWhatTheyHold)
{
    // 2592 and 2573 are stored as the bytes 20 0A and 0D 0A: white space in a text, but not here.
    auto binary = [](int left) {
        return TFormFile::Parse(TFormFile::Parse("object Form1: TForm1\n  Left = " + std::to_string(left) + "\nend\n").TextAs(TFormFormat::ffBinary));
    };
    const TFormFile a = binary(2592), b = binary(2573);
    EXPECT_EQ(DiffForms(&a, &b), (std::vector<String>{u"~ Form1.Left: 2592 -> 2573"}));
}
