// package-info and registrations on files that are not sound packages: each is refused with
// a one-line message before anything of it is loaded, and nothing waits on a FIFO.
#include "host/ShellRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(PackageCommands, RefuseWhatIsNotASoundPackageWithAMessage)
{
    const fs::path dir = fs::path(QEV_BINARY_DIR) / "tests/host/package_commands";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string package = QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl";
    const std::string truncated = (dir / "truncated.bpl").string(), fifo = (dir / "fifo.bpl").string(),
                      text = (dir / "text.bpl").string();
    fs::copy_file(package, truncated);
    fs::resize_file(truncated, fs::file_size(truncated) / 3);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(text) << "object Form1: TForm\nend\n";
    const struct {
        std::string file, reason;
    } cases[] = {
        {truncated, "the file is truncated or damaged"},
        {fifo, "not a regular file"},
        {text, "not an ELF file"},
        {QEV_BINARY_DIR "/tests/designide/qevstub_malformed.bpl", "its package information is malformed"},
    };
    const std::string err = (dir / "stderr.txt").string();
    for (const char* command : {"package-info", "registrations"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(command) + " " + c.file);
            // A program that waited on the FIFO would be stopped (status 124) instead of
            // holding up the tests.
            ShellResult r = RunShell("timeout 20 " + ShellQuote(QEV_BINARY_DIR "/bin/qevplan") + " " + command + " " +
                                     ShellQuote(c.file) + " 2>" + ShellQuote(err));
            std::stringstream read;
            read << std::ifstream(err).rdbuf();
            const std::string message = read.str();
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            const std::string start = "qevplan: Can't load package " + c.file + ": ";
            EXPECT_EQ(message.substr(0, start.size()), start);
            EXPECT_NE(message.find(c.reason, start.size()), std::string::npos) << message;
            EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        }
}

}  // namespace
