#include "host/ShellRun.h"
#include "CorpusFiles.h"
#include "FpcForms.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

ShellResult CheckForms(const std::vector<std::string>& args)
{
    // Each argument is quoted by itself, so a path with spaces reaches the program as one word.
    std::string command = ShellQuote(QEV_BINARY_DIR "/bin/qevplan") + " check-forms";
    for (const std::string& a : args) command += ' ' + ShellQuote(a);
    return RunShell(command + " 2>&1");
}

const std::string forms = QEV_SOURCE_DIR "/tests/data/vcl/forms";

}  // namespace

TEST(CheckForms, ReportsEachFileAndTheCounts)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // A refused file isn't counted as read, whether it fails to parse or to open, and one refusal
    // is enough for status 1.
    const Case cases[] = {
        {{forms},
         1,
         "refused     " + forms + "/broken.lfm: Line 3: unterminated string\n"
         "identical   " + forms + "/good.dfm\n"
         "1 read, 1 identical, 0 equivalent, 1 refused\n"},
        {{forms + "/good.dfm"}, 0, "identical   " + forms + "/good.dfm\n1 read, 1 identical, 0 equivalent, 0 refused\n"},
        {{forms + "/none.dfm"},
         1,
         "refused     " + forms + "/none.dfm: Cannot open file \"" + forms +
             "/none.dfm\": No such file or directory\n0 read, 0 identical, 0 equivalent, 1 refused\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ShellResult r = CheckForms(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(CheckForms, AFolderItCannotReadIsSaidAndFailsTheRun)
{
    const fs::path dir = fs::path(QEV_BINARY_DIR) / "tests" / "host" / "check_forms_unreadable";
    fs::remove_all(dir);
    fs::create_directories(dir / "closed");
    fs::copy_file(forms + "/good.dfm", dir / "good.dfm");
    fs::permissions(dir / "closed", fs::perms::none);
    // The superuser reads any folder: the run is made as the user nobody then.
    std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    ShellResult r = RunShell(as + ShellQuote(QEV_BINARY_DIR "/bin/qevplan") + " check-forms " +
                             ShellQuote(dir.string()) + " 2>&1");
    // Restored before the skip and the checks, so that the folder can be cleared again however the
    // test ends.
    fs::permissions(dir / "closed", fs::perms::owner_all);
    // A shell gives 126 or 127 when a command can't be run or found; without the setpriv prefix
    // that is a failure, not a reason to skip.
    if (!as.empty() && (r.status == 126 || r.status == 127)) GTEST_SKIP() << "the user nobody can't run the program here";
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("qevplan: Cannot read folder \"" + (dir / "closed").string() + "\": Permission denied\n"),
              std::string::npos)
        << r.out;
    // The unreadable folder is not counted as refused, and the good file beside it is still
    // checked.
    EXPECT_NE(r.out.find("1 read, 1 identical, 0 equivalent, 0 refused\n"), std::string::npos) << r.out;
}

TEST(CheckForms, EveryCorpusFileReadsAndComesBackIdentical)
{
    const size_t files = CorpusFiles().size();
    if (files == 0) GTEST_SKIP() << NoCorpusMessage();
    ShellResult r = CheckForms({CorpusDir().string()});
    EXPECT_EQ(r.status, 0) << r.out;
    std::string n = std::to_string(files);
    // The leading line break pins the number down: without it "12 read" would also match the end
    // of "112 read".
    EXPECT_TRUE(r.out.ends_with("\n" + n + " read, " + n + " identical, 0 equivalent, 0 refused\n")) << r.out;
}

// The corpus made binary by Free Pascal, with the IDE's resource header and without: every
// file reads and a save would write it back byte for byte.
TEST(CheckForms, EveryCorpusFileMadeBinaryReadsAndComesBackIdentical)
{
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << NoCorpusMessage();
    if (!HaveFpc()) GTEST_SKIP() << NoFpcMessage();
    const fs::path dir = fs::path(QEV_BINARY_DIR) / "tests" / "host" / "check_forms_binary";
    fs::remove_all(dir);
    FpcConvert("text-to-resource", files, dir / "resource", "");
    FpcConvert("text-to-binary", files, dir / "plain", "");
    ShellResult r = CheckForms({dir.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    std::string n = std::to_string(2 * files.size());
    EXPECT_TRUE(r.out.ends_with("\n" + n + " read, " + n + " identical, 0 equivalent, 0 refused\n")) << r.out;
}
