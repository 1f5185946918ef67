// qevplan pick: the colour dialog of a form's web colour property, worked from the command line.
#include "TestFiles.h"
#include "iwcolor/Iwcolor.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct TRun {
    int Status = -1;
    std::string Out, Err;
};

std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class PickCommand : public testing::Test {
protected:
    void SetUp() override
    {
        Dir = fs::path(QEV_BINARY_DIR) / "tests" / "host" / "pick" /
              testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Form = (Dir / "planner.dfm").string();
        fs::copy_file(fs::path(QEV_SOURCE_DIR) / "tests/data/host/planner.dfm", Form);
        Original = ReadFile(Form);
    }

    // Runs qevplan with Args, its standard input read from Input when one is given.
    TRun Run(const std::vector<std::string>& Args, const std::string& Input = "")
    {
        std::string command = Quote(QEV_BINARY_DIR "/bin/qevplan");
        for (const std::string& a : Args) command += ' ' + Quote(a);
        const std::string errFile = (Dir / "stderr.txt").string();
        command += " 2>" + Quote(errFile);
        if (!Input.empty()) command += " <" + Quote(Input);
        TRun run;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.Out.append(buffer, n);
        int status = pclose(pipe);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Err = ReadFile(errFile);
        return run;
    }

    // qevplan pick FORM PROPERTY ACTIONS…
    TRun Pick(std::vector<std::string> Actions, const std::string& Property = "Planner1.Header.Color")
    {
        Actions.insert(Actions.begin(), {"pick", Form, Property});
        return Run(Actions);
    }

    // The header colour's value text as the form now holds it.
    std::string StoredColor() { return Run({"get", Form, "Planner1.Header.Color"}).Out; }

    // The form's text with the header colour's line left out.
    static std::string WithoutColorLine(std::string text)
    {
        size_t at = text.find("Header.Color = ");
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
        return text;
    }

    fs::path Dir;
    std::string Form, Original;
};

TEST_F(PickCommand, StateOfTheDialogAsItOpens)
{
    TRun run = Pick({"state"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "hue=0\nhue.text=0\nsat=0\nsat.text=0\nbright=150\nbright.text=150\n"
              "red=191\nred.text=191\ngreen=191\ngreen.text=191\nblue=191\nblue.text=191\n"
              "track=150\npicked=$00BFBFBF\nmarker=1,200\n"
              "selected=clWebBlue\nselected.color=$00FF0000\nlabel=Identifier: clWebBlue\npage=2\nstatus=\n"
              "slots=,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
              "selected=clWebBlue\nresult=cancel\n");
    EXPECT_EQ(ReadFile(Form), Original);
}

// A colour built on the picker, stored with Add and selected from its slot, becomes the
// property's value; only that line of the form changes.
TEST_F(PickCommand, CustomColourChosenWithOk)
{
    TRun run = Pick({"red", "200", "green", "100", "blue", "50", "add", "custom", "0", "0", "state", "ok"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("\nmarker=12,50\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\nslots=$003264C8,,"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\nlabel=Identifier: $003264C8\n"), std::string::npos) << run.Out;
    // The result is printed once the form holds it.
    EXPECT_NE(run.Out.find("\nSaved " + Form + "\nselected=$003264C8\nresult=ok\n"), std::string::npos) << run.Out;
    EXPECT_EQ(StoredColor(), "$003264C8\n");
    EXPECT_NE(ReadFile(Form), Original);
    EXPECT_EQ(WithoutColorLine(ReadFile(Form)), WithoutColorLine(Original));
}

TEST_F(PickCommand, WebAndSystemColoursChosenWithOk)
{
    struct {
        std::vector<std::string> Actions;
        TIWColor Stored;
    } cases[] = {
        {{"web", "1", "1", "ok"}, IWColors[13].Value},
        {{"sys", "6", "2", "ok"}, clBtnFace},  // the platform's 25th identifier
        {{"field", "51", "100", "web", "0", "0", "ok"}, IWColors[0].Value},
    };
    for (const auto& c : cases) {
        fs::copy_file(fs::path(QEV_SOURCE_DIR) / "tests/data/host/planner.dfm", Form, fs::copy_options::overwrite_existing);
        TRun run = Pick(c.Actions);
        SCOPED_TRACE(c.Actions[0]);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(StoredColor(), StringToUtf8(IWColorToString(c.Stored)) + "\n");
    }
}

// A click on a cell comes with the pointer over it: the hinted grids show the cell's
// identifier, the custom grid (no hints) leaves the last hint standing.
TEST_F(PickCommand, ClickedCellsShowTheirHint)
{
    struct {
        std::vector<std::string> Actions;
        std::string Status;
    } cases[] = {
        {{"web", "1", "1", "state"}, StringToUtf8(IWColors[13].Name)},
        {{"sys", "6", "2", "state"}, "clBtnFace"},
        {{"web", "11", "11", "state"}, ""},  // the cell without a colour
        {{"web", "0", "0", "custom", "0", "0", "state"}, StringToUtf8(IWColors[0].Name)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Status);
        TRun run = Pick(c.Actions);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_NE(run.Out.find("\nstatus=" + c.Status + "\n"), std::string::npos) << run.Out;
    }
}

TEST_F(PickCommand, CancelAndClosingLeaveTheFileAlone)
{
    for (std::vector<std::string> actions : {std::vector<std::string>{"web", "2", "0", "cancel"}, {"add", "custom", "0", "0"}}) {
        TRun run = Pick(actions);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_NE(run.Out.find("result=cancel\n"), std::string::npos);
        EXPECT_EQ(run.Out.find("Saved"), std::string::npos);
        EXPECT_EQ(ReadFile(Form), Original);
    }
}

// The list is as long as a script makes it, and a point far outside the field (at the end
// of the int range) is a click beside it, which changes nothing.
TEST_F(PickCommand, TakesAnyNumberOfActionsAndPointsFarOutside)
{
    std::vector<std::string> actions = {"field", "10", "2147483647", "field", "-2147483648", "-2147483648", "state"};
    while (actions.size() < 2 * 2000) {
        actions.push_back("hue");
        actions.push_back(std::to_string(actions.size() % 360));
    }
    actions.push_back("state");
    TRun run = Pick(actions);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("\nmarker=1,200\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.rfind("hue=" + actions[actions.size() - 2] + "\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("result=cancel\n"), std::string::npos) << run.Out;
    EXPECT_EQ(ReadFile(Form), Original);

    // The same list read from a file, or from standard input, one or more words a line.
    const std::string list = (Dir / "actions.txt").string();
    {
        std::ofstream out(list);
        for (size_t i = 0; i < actions.size(); ++i) out << actions[i] << (i % 3 == 2 ? "\n" : "  ");
    }
    TRun fromFile = Pick({"--actions", list});
    EXPECT_EQ(fromFile.Status, 0) << fromFile.Err;
    EXPECT_EQ(fromFile.Out, run.Out);
    TRun fromInput = Run({"pick", Form, "Planner1.Header.Color", "--actions", "-"}, list);
    EXPECT_EQ(fromInput.Status, 0) << fromInput.Err;
    EXPECT_EQ(fromInput.Out, run.Out);
}

// Mistakes in the list are refused before the dialog opens; those the dialog finds (a cell
// it does not have) end it. Neither touches the file.
TEST_F(PickCommand, MistakesAreErrors)
{
    struct {
        std::vector<std::string> Actions;
        std::string Property;
        std::string Message;
        int Status = 1;  // 2: a usage error
    } cases[] = {
        {{"jump"}, "Planner1.Header.Color", "Unknown dialog action 'jump'"},
        {{"web", "1"}, "Planner1.Header.Color", "Dialog action 'web' needs 2 values"},
        {{"field", "1", "y"}, "Planner1.Header.Color", "Dialog action 'field': 'y' is not a valid integer value"},
        {{"hue"}, "Planner1.Header.Color", "Dialog action 'hue' needs 1 value"},
        {{"ok", "state"}, "Planner1.Header.Color", "Nothing can follow ok"},
        {{"ok"}, "Planner1.Header.Caption", "Planner1.Header.Caption is not edited with the colour dialog"},
        {{"web", "12", "0", "ok"}, "Planner1.Header.Color", "is not shown"},
        {{"--actions"}, "Planner1.Header.Color", "--actions needs FILE", 2},
        {{"--actions", "a.txt", "ok"}, "Planner1.Header.Color", "--actions takes the actions from its FILE", 2},
        {{"--actions", "/no/such/list"}, "Planner1.Header.Color",
         "Cannot open file \"/no/such/list\": No such file or directory"},
        {{"--actions", "/dev/zero"}, "Planner1.Header.Color",
         "/dev/zero is not a list of actions: it holds a word of more than 256 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        TRun run = Pick(c.Actions, c.Property);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out.find("result="), std::string::npos) << run.Out;
        EXPECT_EQ(ReadFile(Form), Original);
    }
}

}  // namespace
