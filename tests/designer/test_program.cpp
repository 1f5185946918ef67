// qevplan-designer as a person starts it: help, clear messages for forms it can't open,
// and pictures instead of windows where there is no display.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Status is the exit code of the shell command, or -1 when the pipe could not be opened or the
// command did not exit normally, so a failed start can't pass for an expected 0 or 1.
struct TRun {
    int Status;
    std::string Output;  // standard output and error together
};

// Runs the designer in Folder with the display variables removed; Environment adds some.
TRun RunDesigner(const fs::path& folder, const std::string& arguments, const std::string& environment = {})
{
    // The shell reads arguments and environment unquoted, so a test may pass several words or a
    // $(...) substitution. Env first drops the three variables and then applies environment, which
    // can therefore set QT_QPA_PLATFORM again or put a command such as timeout 8 in front of the
    // program.
    std::string command = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                          environment + " '" QEV_BINARY_DIR "/bin/qevplan-designer' " + arguments + " 2>&1";
    TRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Output is read to its end before pclose, since closing the pipe early would lose the rest.
    // The length n is needed because the buffer has no terminating zero.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.Output.append(buffer, n);
    int status = ::pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Gives each test a new folder with the two example files and a broken form. The process id in its
// name keeps test programs that run side by side apart.
class DesignerProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / ("qevplan-designer-program-" + std::to_string(::getpid()));
        // A run that was cut short may have left a folder under the same process id, and copy_file
        // fails on a file that already exists.
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        for (const char* name : {"planner.dfm", "planner.db"})
            fs::copy_file(fs::path(QEV_SOURCE_DIR) / "examples" / name, Folder / name);
        // The string has no closing quote and the object no end, so reading must fail. The
        // temporary stream closes at the end of this statement, so the text is on disk before the
        // designer starts.
        std::ofstream(Folder / "broken.dfm", std::ios::binary) << "object Form1: TForm\r\n  Caption = 'open\r\n";
    }
    void TearDown() override { fs::remove_all(Folder); }
    fs::path Folder;
};

TEST_F(DesignerProgramTest, AnswersWithHelpOrAClearMessage)
{
    struct Case {
        std::string Arguments, Environment;
        int Status;
        std::string Said;
    };
    const Case cases[] = {
        {"--help", "", 0, "Usage: qevplan-designer [FORM] [--screenshot OUT.png | --screenshot DIR] [--force]"},
        {"missing.dfm --screenshot shot.png", "", 1, "missing.dfm"},
        {"broken.dfm --screenshot shot.png", "", 1, "broken.dfm: Line "},
        {"--bogus", "", 1, "unknown option --bogus"},
        {"--screenshot", "", 1, "--screenshot needs a folder"},
        {"planner.dfm broken.dfm", "", 1, "one form file at a time"},
        // Control characters of a name are shown by their code, never sent to the terminal.
        {"\"$(printf 'a\\033[31m.dfm')\" --screenshot shot.png", "", 1, "\"a#$001B[31m.dfm\""},
        {"\"$(printf -- '--\\033x')\"", "", 1, "unknown option --#$001Bx"},
    };
    for (const Case& c : cases) {
        TRun run = RunDesigner(Folder, c.Arguments, c.Environment);
        EXPECT_EQ(run.Status, c.Status) << c.Arguments << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.Said), std::string::npos) << c.Arguments << "\n" << run.Output;
        EXPECT_EQ(run.Output.find('\x1b'), std::string::npos) << c.Arguments << "\n" << run.Output;
    }
}

TEST_F(DesignerProgramTest, AFormThatCannotBeOpenedIsReportedAndTheWindowStays)
{
    // The window waits for the person (here: until the run is stopped after a while).
    TRun run = RunDesigner(Folder, "broken.dfm", "QT_QPA_PLATFORM=offscreen timeout 8");
    // Timeout exits with 124 when it had to stop the command itself. Had the designer closed after
    // the error, its own exit code would be here instead.
    EXPECT_EQ(run.Status, 124) << run.Output;
    EXPECT_NE(run.Output.find("qevplan-designer: "), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("broken.dfm: Line "), std::string::npos) << run.Output;
}

TEST_F(DesignerProgramTest, DrawsTheMainWindowIntoAPicture)
{
    TRun run = RunDesigner(Folder, "planner.dfm --screenshot window.png");
    ASSERT_EQ(run.Status, 0) << run.Output;
    // The argument was relative, but the message must name the full path.
    EXPECT_NE(run.Output.find((Folder / "window.png").string()), std::string::npos) << run.Output;
    EXPECT_EQ(QImage(QString::fromStdString((Folder / "window.png").string())).size(), QSize(1280, 760));
    // A name ending in .png is the picture itself. Were it taken for a folder, the main window
    // would be found inside it.
    EXPECT_FALSE(fs::exists(Folder / "window.png" / "main-window.png"));
}

TEST_F(DesignerProgramTest, AReadOnlyPictureIsRefusedAndLeftAlone)
{
    std::ofstream(Folder / "window.png") << "keep";
    // This replaces all permission bits, so no write permission remains for anyone. It has to
    // follow the writing of the text above.
    fs::permissions(Folder / "window.png", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TRun run = RunDesigner(Folder, "planner.dfm --screenshot window.png");
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_NE(run.Output.find("window.png\": the file is read-only"), std::string::npos) << run.Output;
    std::ifstream in(Folder / "window.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

// A picture never takes the place of the form (by any of its names), of another form or of a
// file that isn't a picture; --force lets it replace the last two.
TEST_F(DesignerProgramTest, APictureNeverReplacesAForm)
{
    auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string form = read(Folder / "planner.dfm");
    fs::create_hard_link(Folder / "planner.dfm", Folder / "hard.png");
    fs::create_symlink("planner.dfm", Folder / "link.png");
    fs::create_directory(Folder / "shots");
    fs::create_symlink("../planner.dfm", Folder / "shots" / "main-window.png");
    std::ofstream(Folder / "notes.png") << "notes";
    const struct {
        std::string Arguments;
        int Status;
    } cases[] = {
        {"planner.dfm --screenshot hard.png", 1},
        {"planner.dfm --screenshot link.png --force", 1},
        {"planner.dfm --screenshot shots", 1},
        {"planner.dfm --screenshot notes.png", 1},
        {"planner.dfm --screenshot notes.png --force", 0},
    };
    for (const auto& c : cases) {
        TRun run = RunDesigner(Folder, c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << c.Arguments << "\n" << run.Output;
        if (c.Status) {
            EXPECT_NE(run.Output.find("Cannot write file"), std::string::npos) << run.Output;
        }
        EXPECT_EQ(read(Folder / "planner.dfm"), form) << c.Arguments;
    }
    EXPECT_EQ(read(Folder / "notes.png").substr(1, 3), "PNG");
}

TEST_F(DesignerProgramTest, WritesPicturesOfEveryWindowWithoutADisplay)
{
    // The second run names no target: without a display the designer falls back to a folder of its
    // own choice below the current one.
    const std::pair<std::string, fs::path> runs[] = {
        {"planner.dfm --screenshot shots", Folder / "shots"},
        {"planner.dfm", Folder / "qevplan-designer-screenshots"},  // no display at all
    };
    for (const auto& [arguments, folder] : runs) {
        TRun run = RunDesigner(Folder, arguments);
        ASSERT_EQ(run.Status, 0) << run.Output;
        for (const char* name : {"main-window.png", "inspector-colour-list.png", "colour-dialog-web-colors.png",
                                 "colour-dialog-system-colors.png", "colour-dialog-custom-colors.png"}) {
            fs::path file = folder / name;
            EXPECT_NE(run.Output.find(file.string()), std::string::npos) << arguments << ": " << name << "\n" << run.Output;
            // QImage is null for a file that is absent or can't be decoded, so this one check
            // covers both.
            QImage image(QString::fromStdString(file.string()));
            EXPECT_FALSE(image.isNull()) << file;
            // The dialog's pictures are its client area, as its form resource sizes it.
            if (std::string(name).rfind("colour-dialog", 0) == 0) {
                // The search above is held to position 0 and so tests for a prefix: three of the
                // five pictures are measured here.
                EXPECT_EQ(image.size(), QSize(385, 453)) << name;
            }
        }
    }
}

TEST_F(DesignerProgramTest, PicturesLeaveThePersonsSettingsAsTheyWere)
{
    // The settings as a person left them, and the runs that only take pictures.
    const fs::path config = Folder / "config";
    const fs::path settings = config / "qevplan" / "qevplan designer.conf";
    const std::string kept = "[General]\nrecentFiles=/home/someone/earlier.dfm\n";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings, std::ios::binary) << kept;
    const std::string environment = "XDG_CONFIG_HOME='" + config.string() + "'";
    // The three ways to take pictures are one file, a named folder and the fallback without a
    // display. They share one settings file, so a change made by any of them shows in the
    // comparison after the loop.
    for (const char* arguments : {"planner.dfm --screenshot window.png", "planner.dfm --screenshot shots", "planner.dfm"}) {
        TRun run = RunDesigner(Folder, arguments, environment);
        ASSERT_EQ(run.Status, 0) << arguments << "\n" << run.Output;
    }
    std::ifstream in(settings, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
    // Folders may appear, but a second file, such as a lock or a new settings file left behind,
    // fails the test.
    for (const auto& entry : fs::recursive_directory_iterator(config))
        EXPECT_TRUE(entry.is_directory() || entry.path() == settings) << entry.path();
}

}  // namespace
