#include "host/ShellRun.h"
#include "CorpusFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

ShellResult CheckForms(const std::vector<std::string>& args)
{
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

TEST(CheckForms, EveryCorpusFileReadsAndComesBackIdentical)
{
    const size_t files = CorpusFiles().size();
    if (files == 0) GTEST_SKIP() << NoCorpusMessage();
    ShellResult r = CheckForms({CorpusDir().string()});
    EXPECT_EQ(r.status, 0) << r.out;
    std::string n = std::to_string(files);
    EXPECT_TRUE(r.out.ends_with("\n" + n + " read, " + n + " identical, 0 equivalent, 0 refused\n")) << r.out;
}
