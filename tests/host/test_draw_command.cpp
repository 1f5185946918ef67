#include "host/ShellRun.h"
#include "vcl/Graphics.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The form of the command line tests: Planner1.Header.Color is $FF0000 (clWebBlue).
const std::string Form = QEV_SOURCE_DIR "/tests/data/host/planner.dfm";

class DrawCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder bears the test's name, so tests running at the same time don't share an
        // out.png.
        dir = fs::path(QEV_BINARY_DIR) / "tests" / "host_draw" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        png = (dir / "out.png").string();
    }

    int Run(const std::vector<std::string>& args)
    {
        std::string command = ShellQuote(QEV_BINARY_DIR "/bin/qevplan") + " draw";
        for (const std::string& a : args) command += ' ' + ShellQuote(a);
        // Messages go to a file beside the picture, where a test can read them after the run; the
        // caller gets just the status.
        return RunShell(command + " 2>" + ShellQuote((dir / "stderr.txt").string())).status;
    }

    static std::string ReadText(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The picture as colour numbers, row by row; empty when it can't be read.
    std::vector<TColor> Read(int& width, int& height)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, png.c_str())) return {};
        // Asking for RGB makes libpng convert the file's own format to three bytes a pixel. The
        // row stride of 0 below means rows without padding, which the loop's step of 3 relies on.
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
        width = int(image.width);
        height = int(image.height);
        std::vector<TColor> pixels;
        for (size_t i = 0; i < rgb.size(); i += 3) pixels.push_back(RGB(rgb[i], rgb[i + 1], rgb[i + 2]));
        return pixels;
    }

    fs::path dir;
    std::string png;
};

TEST_F(DrawCommand, ValueCellShowsTheSwatchOfThePropertysColour)
{
    ASSERT_EQ(Run({Form, "Planner1.Header.Color", "--rect", "0,0,120,16", "--png", png}), 0);
    int width = 0, height = 0;
    std::vector<TColor> pixels = Read(width, height);
    // These must stop the test: after a failed read the width is 0 and the vector empty, and at()
    // would index past its end. With 120 columns, at(8, 8) is element 968.
    ASSERT_EQ(width, 120);
    ASSERT_EQ(height, 16);
    auto at = [&](int x, int y) { return pixels[size_t(y * width + x)]; };
    EXPECT_EQ(at(0, 0), 0xFFFFFF) << "the inspector's background clears the swatch";
    EXPECT_EQ(at(1, 8), clBlack) << "blue 255 counts as light: a black frame";
    EXPECT_EQ(at(8, 8), 0xFF0000);
    // Which pixels the letters cover depends on the font, so one pixel that isn't white, right of
    // the swatch in row 8, is enough.
    bool text = false;
    for (int x = 16; x < 120; ++x) text = text || at(x, 8) != 0xFFFFFF;
    EXPECT_TRUE(text);
}

TEST_F(DrawCommand, SelectedListItemIsDrawnOnTheHighlight)
{
    // The rectangle starts at y = 2, but the picture still begins at 0 and is 18 high, so its
    // first two rows stay white. The item's corner is (0, 2) and its swatch frame starts one pixel
    // in, at (1, 3).
    ASSERT_EQ(Run({Form, "Planner1.Header.Color", "--rect", "0,2,100,18", "--list", "clWebGold", "--selected",
                   "--png", png}),
              0);
    int width = 0, height = 0;
    std::vector<TColor> pixels = Read(width, height);
    ASSERT_EQ(height, 18);
    auto at = [&](int x, int y) { return pixels[size_t(y * width + x)]; };
    EXPECT_EQ(at(0, 0), 0xFFFFFF) << "above the item";
    EXPECT_EQ(at(0, 2), ColorToRGB(clHighlight));
    EXPECT_EQ(at(1, 3), clBlack) << "a light colour gets a black frame";
    EXPECT_EQ(at(8, 10), 0x00D7FF);
    EXPECT_EQ(at(99, 10), ColorToRGB(clHighlight));
}

TEST_F(DrawCommand, BadArgumentsWriteNothing)
{
    // Mistakes in the command line are usage errors (2); a property that isn't there, a failure (1).
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{Form, "Planner1.Header.Color", "--rect", "0,0,10", "--png", png}, 2},
        {{Form, "Planner1.Header.Color", "--rect", "10,0,5,16", "--png", png}, 2},
        {{Form, "Planner1.Header.Color", "--rect", "0,0,100000,16", "--png", png}, 2},
        {{Form, "Planner1.Header.Color", "--rect", "0,0,a,16", "--png", png}, 2},
        {{Form, "Planner1.Header.Color", "--rect", "0,0,10,10", "--bogus", "--png", png}, 2},
        {{Form, "Planner1.Header.Color", "--rect", "0,0,10,10", "--selected", "--selected"}, 2},
        {{Form, "Planner1.Header.Color", "--rect", "0,0,10,10", "--png"}, 2},
        {{Form, "Planner1.NoSuchProperty", "--rect", "0,0,10,10", "--png", png}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), c.status) << c.args[3];
        EXPECT_FALSE(fs::exists(png)) << c.args[3];
    }
}

// A picture never takes the place of the form it draws from (by any of its names), of another
// form or of a file that isn't a picture; --force lets it replace the last two, never the first.
TEST_F(DrawCommand, APictureNeverReplacesAForm)
{
    const std::string form = (dir / "form.dfm").string();
    fs::copy_file(Form, form);
    const std::string original = ReadText(form);
    const std::string other = (dir / "other.lfm").string(), notes = (dir / "notes.txt").string();
    fs::copy_file(Form, other);
    { std::ofstream(notes) << "notes"; }
    fs::create_symlink("form.dfm", dir / "link.png");
    fs::create_hard_link(form, dir / "hard.png");
    ASSERT_EQ(Run({form, "Planner1.Header.Color", "--rect", "0,0,16,16", "--png", png}), 0);
    const struct {
        std::string out;
        int plain, forced;  // the status without and with --force
    } cases[] = {
        {form, 1, 1},
        {(dir / "link.png").string(), 1, 1},
        {(dir / "hard.png").string(), 1, 1},
        {(dir / "." / "form.dfm").string(), 1, 1},
        {other, 1, 0},
        {notes, 1, 0},
        {(dir / "new.lfm").string(), 1, 0},
        {png, 0, 0},  // a picture already
    };
    for (const auto& c : cases)
        for (bool force : {false, true}) {
            std::vector<std::string> args{form, "Planner1.Header.Color", "--rect", "0,0,16,16", "--png", c.out};
            if (force) args.push_back("--force");
            EXPECT_EQ(Run(args), force ? c.forced : c.plain) << c.out << (force ? " --force" : "");
            EXPECT_EQ(ReadText(form), original) << c.out;
            if (!force && c.plain) {
                EXPECT_NE(ReadText(c.out).substr(0, 4), "\x89PNG") << c.out;
            }
        }
    EXPECT_EQ(ReadText(notes).substr(0, 4), "\x89PNG");
}

TEST_F(DrawCommand, AReadOnlyPictureIsRefusedAndLeftAlone)
{
    { std::ofstream(png) << "keep"; }
    // Nothing has to restore the permissions: removing a file takes write permission on its
    // folder, not on the file, so the next SetUp can clear it.
    fs::permissions(png, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Run({Form, "Planner1.Header.Color", "--rect", "0,0,16,16", "--png", png}), 1);
    std::ifstream in(png);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep");
    std::ifstream err(dir / "stderr.txt");
    std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("the file is read-only"), std::string::npos) << message;
}

}  // namespace
