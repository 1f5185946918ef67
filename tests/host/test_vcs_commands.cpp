#include "TestFiles.h"
#include "CorpusFiles.h"
#include "formfile/FormFile.h"
#include "host/ShellRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string Qevplan = QEV_BINARY_DIR "/bin/qevplan";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A folder of its own for a test, empty.
fs::path Folder(const std::string& name)
{
    const fs::path dir = fs::path(QEV_BINARY_DIR) / "tests" / "host" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

ShellResult Qev(const std::string& args, const fs::path& dir)
{
    return RunShell("cd " + ShellQuote(dir.string()) + " && " + ShellQuote(Qevplan) + " " + args + " 2>&1");
}

const std::string Form = "object Form1: TForm1\r\n"
                         "  Caption = 'Main'\r\n"
                         "  object Button1: TButton\r\n"
                         "    Left = 8\r\n"
                         "    Top = 8\r\n"
                         "    Caption = 'OK'\r\n"
                         "  end\r\n"
                         "end\r\n";

}  // namespace

TEST(DiffCommand, ExitsAsDiffDoes)
{
    const fs::path dir = Folder("diff_command");
    WriteFile(dir / "a.dfm", Form);
    WriteFile(dir / "b.dfm", Replace(Form, "'OK'", "'Go'"));
    WriteFile(dir / "broken.dfm", "object Form1: TForm1\r\n  Caption = 'Main\r\nend\r\n");
    struct Case {
        std::string Args;
        int Status;
        std::string Out;
    };
    const Case cases[] = {
        {"diff a.dfm a.dfm", 0, ""},
        {"diff a.dfm b.dfm", 1, "~ Button1.Caption: 'OK' -> 'Go'\n"},
        {"diff /dev/null a.dfm", 1,
         "+ Form1: TForm1\n+ Form1.Caption: 'Main'\n+ Button1: TButton in Form1\n+ Button1.Left: 8\n+ Button1.Top: 8\n"
         "+ Button1.Caption: 'OK'\n"},
        {"diff a.dfm broken.dfm", 2, "qevplan: broken.dfm: Line 2: unterminated string\n"},
        {"diff a.dfm none.dfm", 2, "qevplan: Cannot open file \"none.dfm\": No such file or directory\n"},
        // As git calls an external diff: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE.
        {"diff Form.dfm a.dfm 1111 100644 b.dfm 2222 100644", 0, "diff --form a/Form.dfm b/Form.dfm\n~ Button1.Caption: 'OK' -> 'Go'\n"},
        // As git's textconv: the form as text.
        {"diff a.dfm", 0, Form},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args);
        const ShellResult r = Qev(c.Args, dir);
        EXPECT_EQ(r.status, c.Status);
        EXPECT_EQ(r.out, c.Out);
    }
}

TEST(MergeCommand, WritesTheResultOverOursOrOutAndNothingWhenItCannot)
{
    const fs::path dir = Folder("merge_command");
    const std::string ours = Replace(Form, "    Left = 8\r\n", "    Left = 12\r\n");
    const std::string theirs = Replace(Form, "    Top = 8\r\n", "    Top = 20\r\n");
    const std::string merged = Replace(ours, "    Top = 8\r\n", "    Top = 20\r\n");
    WriteFile(dir / "base.dfm", Form);
    WriteFile(dir / "theirs.dfm", theirs);

    WriteFile(dir / "ours.dfm", ours);
    ShellResult r = Qev("merge base.dfm ours.dfm theirs.dfm -o out.dfm", dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadFile(dir / "out.dfm"), merged);
    EXPECT_EQ(ReadFile(dir / "ours.dfm"), ours);
    r = Qev("merge base.dfm ours.dfm theirs.dfm", dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadFile(dir / "ours.dfm"), merged);

    // A conflict: both versions marked, the line named, status 1.
    WriteFile(dir / "ours.dfm", Replace(Form, "'OK'", "'Yes'"));
    WriteFile(dir / "theirs.dfm", Replace(Form, "'OK'", "'Sure'"));
    r = Qev("merge base.dfm ours.dfm theirs.dfm --name Form.dfm", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "CONFLICT Form.dfm:6: Button1.Caption: changed on both sides\n");
    EXPECT_EQ(ReadFile(dir / "ours.dfm"),
              Replace(Form, "    Caption = 'OK'\r\n", "<<<<<<< ours\r\n    Caption = 'Yes'\r\n=======\r\n    Caption = 'Sure'\r\n>>>>>>> theirs\r\n"));

    r = Qev("merge base.dfm ours.dfm theirs.dfm --conflict-style xml", dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.starts_with("qevplan: --conflict-style takes merge, diff3, zdiff3 or git, not 'xml'\n")) << r.out;

    // Unreadable inputs: a message, status 2, OURS as it was.
    WriteFile(dir / "ours.dfm", ours);
    WriteFile(dir / "broken.dfm", "object Form1: TForm1\r\n  Caption = \r\nend\r\n");
    struct stat before {};
    ::stat((dir / "ours.dfm").c_str(), &before);
    for (const char* args : {"merge base.dfm ours.dfm broken.dfm", "merge broken.dfm ours.dfm theirs.dfm",
                                    "merge base.dfm ours.dfm none.dfm"}) {
        SCOPED_TRACE(args);
        r = Qev(args, dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find("; nothing was written"), std::string::npos) << r.out;
        EXPECT_EQ(ReadFile(dir / "ours.dfm"), ours);
    }
    struct stat after {};
    ::stat((dir / "ours.dfm").c_str(), &after);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(before.st_ino, after.st_ino);

    // A binary form's result is binary: what theirs' text adds that a stream can't hold is
    // refused, and ours stays.
    const std::string binaryForm = TFormFile::Parse(Replace(Form, "'Main'", "'Start'")).TextAs(TFormFormat::ffBinary);
    WriteFile(dir / "base.dfm", TFormFile::Parse(Form).TextAs(TFormFormat::ffBinary));
    WriteFile(dir / "ours.dfm", binaryForm);
    const std::string longClass = "T" + std::string(255, 'x');
    WriteFile(dir / "theirs.dfm", Replace(Form, "end\r\nend\r\n", "end\r\n  object Timer1: " + longClass + "\r\n  end\r\nend\r\n"));
    r = Qev("merge base.dfm ours.dfm theirs.dfm", dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "qevplan: Cannot write the form as a binary stream: the class name '" + longClass +
                         "' is longer than the 255 bytes a stream holds; nothing was written\n");
    EXPECT_EQ(ReadFile(dir / "ours.dfm"), binaryForm);
}

namespace {

// A git repository of its own, which no user or system configuration reaches.
class TRepository {
public:
    explicit TRepository(const std::string& name) : FDir(Folder(name))
    {
        fs::create_directories(FDir / "home");
        Git("init -q -b main");
        Git("config user.email test@example.com");
        Git("config user.name Test");
    }

    ShellResult Git(const std::string& args) const
    {
        return RunShell("cd " + ShellQuote(FDir.string()) + " && HOME=" + ShellQuote((FDir / "home").string()) +
                        " GIT_CONFIG_NOSYSTEM=1 git " + args + " 2>&1");
    }
    ShellResult Commit(const std::string& file, const std::string& text, const std::string& message) const
    {
        WriteFile(FDir / file, text);
        Git("add " + ShellQuote(file));
        return Git("commit -q -m " + ShellQuote(message));
    }
    const fs::path& Dir() const { return FDir; }

private:
    fs::path FDir;
};

std::string CorpusForm(const std::string& name)
{
    for (const std::string& file : CorpusFiles())
        if (fs::path(file).filename() == name) return ReadFile(file);
    return {};
}

}  // namespace

// In a real repository with the driver set up, on a form from the corpus: the cases of
// git merge that people meet.
TEST(GitDriver, MergesAndDiffsFormsInARepository)
{
    const std::string base = CorpusForm("HeidiSQL__HeidiSQL__source__about.dfm");
    if (base.empty()) GTEST_SKIP() << NoCorpusMessage();
    TRepository repo("git_driver");
    ShellResult r = Qev("git-setup", repo.Dir());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("*.[dD][fF][mM] merge=qevplan diff=qevplan"), std::string::npos) << r.out;
    EXPECT_EQ(repo.Git("config merge.qevplan.driver").out,
              fs::canonical(Qevplan).string() + " merge %O %A %B --marker-size %L --name %P --conflict-style git\n");
    const std::string attributes = ReadFile(repo.Dir() / ".gitattributes");
    r = Qev("git-setup", repo.Dir());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Already set up"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(repo.Dir() / ".gitattributes"), attributes);
    repo.Git("add .gitattributes");
    ASSERT_EQ(repo.Commit("about.dfm", base, "base").status, 0);
    repo.Git("tag base");

    // Each case: ours on main, theirs on a branch, both from the base.
    struct Case {
        const char* Name;
        std::string Ours, Theirs;
        bool Clean;
    };
    const std::string label = "  object lblAppVersion: TLabel\r\n";
    const Case cases[] = {
        {"neighbouring edits of one control",  //
         Replace(base, "    Left = 117\r\n    Top = 43\r\n", "    Left = 120\r\n    Top = 43\r\n"),
         Replace(base, "    Left = 117\r\n    Top = 43\r\n", "    Left = 117\r\n    Top = 44\r\n"), true},
        {"components added on both sides",  //
         Replace(base, label, "  object lblOurs: TLabel\r\n    Caption = 'ours'\r\n  end\r\n" + label),
         Replace(base, label, "  object lblTheirs: TLabel\r\n    Caption = 'theirs'\r\n  end\r\n" + label), true},
        {"one property changed on both sides",  //
         Replace(base, "Caption = 'lblAppVersion'", "Caption = 'Version (ours)'"),
         Replace(Replace(base, "Caption = 'lblAppVersion'", "Caption = 'Version (theirs)'"), "  Left = 478\r\n", "  Left = 500\r\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(repo.Git("checkout -q main").status, 0);
        repo.Git("checkout -q -B theirs");
        repo.Commit("about.dfm", c.Theirs, "theirs");
        repo.Git("checkout -q main");
        ASSERT_EQ(repo.Commit("about.dfm", c.Ours, "ours").status, 0);
        // What plain git makes of it: a conflict, every time.
        WriteFile(repo.Dir() / "o", c.Ours);
        WriteFile(repo.Dir() / "b", base);
        WriteFile(repo.Dir() / "t", c.Theirs);
        EXPECT_NE(repo.Git("merge-file -p o b t").status, 0);

        r = repo.Git("merge -q --no-edit theirs");
        const std::string merged = ReadFile(repo.Dir() / "about.dfm");
        if (c.Clean) {
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(Qev("check-forms about.dfm", repo.Dir()).status, 0);
        } else {
            EXPECT_NE(r.status, 0);
            // The conflict is the one property, and theirs' other edit is in.
            const size_t open = merged.find("<<<<<<< ours"), close = merged.find(">>>>>>> theirs");
            ASSERT_NE(open, std::string::npos);
            ASSERT_NE(close, std::string::npos);
            EXPECT_EQ(merged.substr(open, close - open),
                      "<<<<<<< ours\r\n    Caption = 'Version (ours)'\r\n=======\r\n    Caption = 'Version (theirs)'\r\n");
            EXPECT_NE(merged.find("  Left = 500\r\n"), std::string::npos);
            // The form is refused, by the conflict's line, until it is resolved.
            const int line = 1 + int(std::count(merged.begin(), merged.begin() + ptrdiff_t(open), '\n'));
            r = Qev("check-forms about.dfm", repo.Dir());
            EXPECT_NE(r.out.find("about.dfm: Line " + std::to_string(line) + ": an unresolved merge conflict"), std::string::npos)
                << r.out;
            repo.Git("merge --abort");
        }
        if (std::string(c.Name) == "components added on both sides") {
            EXPECT_LT(merged.find("object lblOurs"), merged.find("object lblTheirs"));
            EXPECT_NE(merged.find("object lblTheirs"), std::string::npos);
        }
        repo.Git("reset -q --hard base");
    }

    // A binary form: merged by objects, the result binary; git diff shows its objects too.
    auto binaryWith = [&](const std::vector<std::pair<const char16_t*, TFormValue>>& values) {
        TFormFile tree = TFormFile::Parse(TFormFile::Parse(base).TextAs(TFormFormat::ffBinary));
        for (const auto& [path, value] : values) {
            const String p(path);
            TFormObject* object = p.starts_with(u"lbl") ? tree.Root.FindChild(p.substr(0, p.find(u'.'))) : &tree.Root;
            object->FindProperty(p.substr(p.find(u'.') + 1))->SetValue(value);
        }
        return tree.Text();
    };
    const std::pair<const char16_t*, TFormValue> caption{u"AboutBox.Caption", TFormValue::FromString(u"About it")},
        top{u"lblAppVersion.Top", TFormValue::FromInteger(44)};
    repo.Commit("binary.dfm", binaryWith({}), "binary base");
    repo.Git("tag binary-base");
    repo.Git("checkout -q -B theirs");
    repo.Commit("binary.dfm", binaryWith({top}), "theirs");
    repo.Git("checkout -q main");
    repo.Commit("binary.dfm", binaryWith({caption}), "ours");
    r = repo.Git("merge -q --no-edit theirs");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadFile(repo.Dir() / "binary.dfm"), binaryWith({caption, top}));
    WriteFile(repo.Dir() / "binary.dfm", binaryWith({caption}));
    r = repo.Git("diff");
    EXPECT_NE(r.out.find("~ lblAppVersion.Top: 44 -> 43"), std::string::npos) << r.out;
    r = repo.Git("log -p -1 theirs");
    EXPECT_NE(r.out.find("+    Top = 44"), std::string::npos) << r.out;
    repo.Git("reset -q --hard base");

    // git diff shows the form's objects; git log -p its text, with the object in each hunk's head.
    WriteFile(repo.Dir() / "about.dfm", Replace(base, "Caption = 'About'", "Caption = 'About HeidiSQL'"));
    r = repo.Git("diff");
    EXPECT_NE(r.out.find("~ AboutBox.Caption: 'About' -> 'About HeidiSQL'"), std::string::npos) << r.out;
    repo.Git("commit -q -a -m caption");
    r = repo.Git("log -p -1");
    EXPECT_NE(r.out.find("@@ object AboutBox: TAboutBox"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("+  Caption = 'About HeidiSQL'"), std::string::npos) << r.out;
    EXPECT_EQ(Qev("diff about.dfm about.dfm", repo.Dir()).status, 0);
}

// git's diff3 and zdiff3 conflict styles, and a criss-cross history (two merge bases, which git
// merges into one with the driver first), in a real repository with the driver set up.
TEST(GitDriver, FollowsTheConflictStyleAndMergesOverSeveralMergeBases)
{
    TRepository repo("git_styles");
    ASSERT_EQ(Qev("git-setup", repo.Dir()).status, 0);
    EXPECT_EQ(repo.Git("config merge.qevplan.recursive").out, "qevplan-bases\n");
    repo.Git("add .gitattributes");
    ASSERT_EQ(repo.Commit("f.dfm", Form, "base").status, 0);
    repo.Git("tag base");

    repo.Git("checkout -q -b theirs");
    repo.Commit("f.dfm", Replace(Form, "'OK'", "'Sure'"), "theirs");
    repo.Git("checkout -q main");
    repo.Commit("f.dfm", Replace(Form, "'OK'", "'Yes'"), "ours");
    for (const std::string style : {"merge", "diff3", "zdiff3"}) {
        SCOPED_TRACE(style);
        repo.Git("config merge.conflictStyle " + style);
        EXPECT_NE(repo.Git("merge -q --no-edit theirs").status, 0);
        const std::string base = style == "merge" ? "" : "||||||| base\r\n    Caption = 'OK'\r\n";
        EXPECT_EQ(ReadFile(repo.Dir() / "f.dfm"),
                  Replace(Form, "    Caption = 'OK'\r\n",
                          "<<<<<<< ours\r\n    Caption = 'Yes'\r\n" + base + "=======\r\n    Caption = 'Sure'\r\n>>>>>>> theirs\r\n"));
        repo.Git("merge --abort");
    }
    repo.Git("config --unset merge.conflictStyle");

    // B and C set Left apart; D merges C into B and E merges B into C, each settling Left
    // and making an edit of its own. D and E have two merge bases, B and C, whose merge
    // conflicts: git merges D and E over it all the same.
    auto crissCross = [&](const std::string& leftOfE) {
        repo.Git("reset -q --hard base");
        repo.Git("checkout -q -B b");
        repo.Commit("f.dfm", Replace(Form, "Left = 8", "Left = 10"), "B");
        repo.Git("checkout -q -B c base");
        repo.Commit("f.dfm", Replace(Form, "Left = 8", "Left = 20"), "C");
        repo.Git("checkout -q -B d b");
        repo.Git("merge -q --no-edit c");
        repo.Commit("f.dfm", Replace(Replace(Form, "Left = 8", "Left = 12"), "Top = 8", "Top = 30"), "D");
        repo.Git("checkout -q -B e c");
        repo.Git("merge -q --no-edit b");
        repo.Commit("f.dfm", Replace(Replace(Form, "Left = 8", "Left = " + leftOfE), "'OK'", "'Go'"), "E");
        repo.Git("checkout -q d");
        return repo.Git("merge --no-edit e");
    };
    // As git-setup makes it, and as an earlier one did, without the driver for merge bases.
    for (bool bases : {true, false}) {
        SCOPED_TRACE(bases ? "with the driver for merge bases" : "without it");
        if (!bases) repo.Git("config --unset merge.qevplan.recursive");
        ShellResult r = crissCross("12");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(ReadFile(repo.Dir() / "f.dfm"), Replace(Replace(Replace(Form, "Left = 8", "Left = 12"), "Top = 8", "Top = 30"), "'OK'", "'Go'"));
        repo.Git("merge --abort");
        // Settled apart, Left is a conflict of its own; the other edits merge.
        r = crissCross("14");
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_EQ(ReadFile(repo.Dir() / "f.dfm"),
                  Replace(Replace(Replace(Form, "    Left = 8\r\n", "<<<<<<< ours\r\n    Left = 12\r\n=======\r\n    Left = 14\r\n>>>>>>> theirs\r\n"),
                                  "Top = 8", "Top = 30"),
                          "'OK'", "'Go'"));
        repo.Git("merge --abort");
    }
}
