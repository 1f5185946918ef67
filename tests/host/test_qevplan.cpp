#include "TestFiles.h"
#include "host/ShellRun.h"
#include "iwcolor/Iwcolor.h"
#include "planner/PictureSamples.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The status starts at -1, so a Result that was never filled in can't pass for a successful run.
struct Result {
    int status = -1;
    std::string out, err;
};

// Builds an expected file text by changing the first occurrence of from and leaving later ones
// alone. A missing from fails the test and returns the text unchanged, so a sample that no longer
// holds the expected line shows up by itself.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a function
    // that returns a string.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Gives a test its own folder, a writable copy of the sample form and the text that copy began
// with. Tests that expect no change compare the form with original afterwards.
class Qevplan : public ::testing::Test {
protected:
    // The folder carries the test's name, so tests run side by side in separate processes don't
    // touch each other's form. Nothing is removed at the end: the files of a failed test stay for
    // a look.
    void SetUp() override
    {
        dir = fs::path(QEV_BINARY_DIR) / "tests" / "host" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an earlier run must go first: copy_file throws when its target already
        // exists.
        fs::remove_all(dir);
        fs::create_directories(dir);
        form = (dir / "planner.dfm").string();
        fs::copy_file(fs::path(QEV_SOURCE_DIR) / "tests/data/host/planner.dfm", form);
        original = ReadFile(form);
    }

    // Runs the program once and waits for it. Quoting the arguments one by one lets spaces,
    // control characters and empty strings through the shell unchanged. An empty list runs the
    // program with no arguments at all.
    Result Run(const std::vector<std::string>& args)
    {
        std::string command = ShellQuote(QEV_BINARY_DIR "/bin/qevplan");
        for (const std::string& a : args) command += ' ' + ShellQuote(a);
        std::string errFile = (dir / "stderr.txt").string();
        // Only standard output comes back from RunShell, so standard error takes a detour through
        // a file. The shell empties that file at the start of a run, so it holds the messages of
        // the latest run alone.
        ShellResult run = RunShell(command + " 2>" + ShellQuote(errFile));
        return {run.status, run.out, ReadFile(errFile)};
    }

    fs::path dir;
    std::string form, original;
};

// A usage error (2) is told apart from a failure (1), as git and coreutils do, and says what
// is wrong with the command line.
TEST_F(Qevplan, UsageErrorsAndFailuresHaveTheirOwnStatus)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{}, 2, "Usage: qevplan COMMAND [ARGUMENTS]"},
        {{"frobnicate"}, 2, "qevplan: unknown command 'frobnicate'"},
        {{"get", "x.dfm"}, 2, "qevplan: get needs 2 arguments, 1 given\nUsage: qevplan get FORM COMP.PROP [OPTIONS]\n"},
        {{"set", "x.dfm", "A.B", "1", "2"}, 2, "qevplan: set takes 3 arguments, 4 given\n"},
        {{"inspect", "x.dfm", "A", "B"}, 2, "qevplan: inspect takes at most 2 arguments, 3 given\n"},
        {{"pick", "x.dfm"}, 2, "qevplan: pick needs at least 2 arguments, 1 given\n"},
        {{"help", "frobnicate"}, 2, "qevplan: unknown command 'frobnicate'"},
        {{"help", "get", "set"}, 2, "qevplan: help takes one command name, 2 given"},
        // Unknown options are refused, whatever their form, before any file is opened.
        {{"set", form, "Planner1.Left", "-x"}, 2, "qevplan: unknown option '-x' for set"},
        {{"inspect", "--format=json", form}, 2, "qevplan: unknown option '--format' for inspect"},
        {{"set", "--json", form, "Planner1.Left", "1"}, 2, "qevplan: unknown option '--json' for set"},
        {{"get", form, "Planner1.Left", "--wait"}, 2, "qevplan: --wait needs SECONDS"},
        {{"get", form, "Planner1.Left", "--wait", "soon"}, 2, "--wait takes a number of seconds, not 'soon'"},
        {{"get", form, "Planner1.Left", "--json=yes"}, 2, "qevplan: --json takes no value"},
        {{"get", form, "Planner1.Left", "--verbose", "--quiet"}, 2, "--verbose and --quiet exclude each other"},
        {{"draw", form, "Planner1.Left", "--png", "x.png"}, 2, "qevplan: draw needs --rect L,T,R,B"},
        {{"picture", form, "Planner1.Background", "a.bmp", "--clear"}, 2, "picture takes one of FILE, --load FILE and --clear"},
        {{"set", "-", "Planner1.Left", "1"}, 2, "set may change the form, so it can't be read from standard input"},
        {{"get", "/no/such/form.dfm", "A.B"}, 1, "/no/such/form.dfm"},
        {{"package-info", "/no/such/package.bpl"}, 1, "Can't load package /no/such/package.bpl"},
        {{"get", form, "Planner1.NoSuch"}, 1, "Planner1 has no property NoSuch"},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.err;
    }
    EXPECT_EQ(ReadFile(form), original);
    Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"package-info", "registrations", "values", "inspect", "get", "set", "edit", "help"})
        EXPECT_NE(help.out.find(std::string("\n  ") + command), std::string::npos) << command;
    EXPECT_NE(help.out.find("\nExit status:\n  0 when the command did what was asked, 1 when it failed"), std::string::npos);
    EXPECT_NE(help.out.find("2 for a usage error"), std::string::npos);
}

// Negative numbers are values, and so is anything after "--"; options may stand anywhere.
TEST_F(Qevplan, NegativeNumbersAreValues)
{
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"set", form, "Planner1.Left", "-1"}, "\n    Left = -1\r\n"},
        {{"set", form, "Planner1.Left", "-$10"}, "\n    Left = -16\r\n"},
        {{"set", "--quiet", form, "Planner1.Left", "--", "-7"}, "\n    Left = -7\r\n"},
        {{"set", form, "--wait=5", "Planner1.Header.Caption", "--", "-x"}, "Header.Caption = '-x'\r\n"},
    };
    for (const auto& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(ReadFile(form).find(c.line), std::string::npos) << c.line;
    }
}

// A name or value echoed in a message can't drive the terminal: its control characters are
// shown by their code.
TEST_F(Qevplan, MessagesShowControlCharactersByTheirCode)
{
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int status;
    } cases[] = {
        {{"fr\x1b[2Job"}, "unknown command 'fr#$001B[2Job'", 2},
        {{"help", "\a"}, "unknown command '#$0007'", 2},
        {{"get", form, "Plan\x1b[31mner1.Color"}, "no component named Plan#$001B[31mner1", 1},
        {{"set", form, "Planner1.Header.Color", "\x1b[31mred"}, "'#$001B[31mred'", 1},
        {{"get", form + "\r\x1b[K", "A.B"}, "planner.dfm#$000D#$001B[K", 1},
        // A byte that isn't UTF-8 is never passed on as it is.
        {{"get", form + "\xff", "A.B"}, "planner.dfm\xef\xbf\xbd", 1},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1b\a\r"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(form), original);
    fs::copy_file(form, dir / "bad\xff.dfm");
    Result listed = Run({"check-forms", (dir / "bad\xff.dfm").string()});
    EXPECT_EQ(listed.out.rfind("identical   " + (dir / "bad#$DCFF.dfm").string() + "\n", 0), 0u) << listed.out;
    const std::string odd = (dir / "odd\x1b[2J.dfm").string();
    fs::copy_file(form, odd);
    Result saved = Run({"edit", odd, "Planner1.Items", "add"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.out.find("Saved " + (dir / "odd#$001B[2J.dfm").string() + "\n"), std::string::npos) << saved.out;
    // What the reader quotes of a file in its message is shown once, not its codes again.
    const std::string tabbed = (dir / "tabbed.dfm").string();
    std::ofstream(tabbed) << "a\tb\n";
    for (const auto& args : std::vector<std::vector<std::string>>{{"inspect", tabbed}, {"check-forms", tabbed}}) {
        Result refused = Run(args);
        EXPECT_NE((refused.err + refused.out).find("text that starts with 'a#$0009b'"), std::string::npos) << refused.err << refused.out;
    }
}

// Help as git and cmake users expect it: on standard output, with status 0, opening no file.
TEST_F(Qevplan, HelpAndVersion)
{
    const std::string setUsage = "Usage: qevplan set FORM COMP.PROP VALUE [OPTIONS]\n      Sets the property";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"help"}, "Usage: qevplan COMMAND [ARGUMENTS] [OPTIONS]\n"},
        {{"-h"}, "Usage: qevplan COMMAND [ARGUMENTS] [OPTIONS]\n"},
        {{"help", "set"}, setUsage},
        {{"set", "--help"}, setUsage},
        {{"set", "-h", "x"}, setUsage},
        {{"set", "x", "--help"}, setUsage},
        {{"inspect", "--help"}, "Usage: qevplan inspect FORM [COMP] [OPTIONS]\n"},
        {{"pick", "--help"}, "Usage: qevplan pick FORM COMP.PROP [ACTION...] [OPTIONS]\n"},
        {{"help", "check-forms"}, "Usage: qevplan check-forms DIR|FILE... [OPTIONS]\n"},
        {{"help", "draw"}, "Usage: qevplan draw FORM COMP.PROP --rect L,T,R,B --png OUT [OPTIONS]\n"},
        {{"--version"}, "qevplan 1.0.0\n"},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_FALSE(fs::exists("--help"));
    EXPECT_EQ(Run({"--version"}).out, "qevplan 1.0.0\n");
    EXPECT_NE(Run({"help"}).out.find("\n  help [COMMAND]\n"), std::string::npos);
}

// No package is named, so this also fixes which package the command describes by default. The
// whole output is compared, which makes the order of the required packages and of the units part
// of the check.
TEST_F(Qevplan, PackageInfoPrintsTheIdentity)
{
    Result r = Run({"package-info"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Name: iw14qevplandedXE2\n"
              "Description: QEV IntraWeb Planner design time support\n"
              "Flags: 0x4C300002\n"
              "Version: 1.0.0.0\n"
              "Requires: iw14qevplandXE2.bpl, Intraweb_14_DXE2.bpl, dclintraweb_14_DXE2.bpl, designide160.bpl, "
              "inet160.bpl, vcldb160.bpl, vclimg160.bpl, vclx160.bpl, vcl160.bpl\n"
              "Contains: iw14qevplandedXE2 (0x03), IWQEVPLANDsnColorDialog (0x10), SysInit (0x00), "
              "IWQEVPLANDsnColor (0x10), IWWebPlannerDEReg (0x00), IWWebPlannerDE (0x00)\n");
}

// The columns are separated by tabs and numbered from 1, so lines[6] starts with 7. A component
// editor has "-" where a type and a property would stand, while a property editor registered
// without a property name leaves that column empty, seen as two tabs in a row.
TEST_F(Qevplan, RegistrationsPrintsOneLinePerRegistrationInOrder)
{
    Result r = Run({"registrations", QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // ASSERT, because the checks below index up to lines[14] and would read past the end of a
    // shorter list.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "1\tRegisterPropertyEditor\tstring\tTKAVDBItemSource\tStartTimeField\tTPlannerFieldNameProperty");
    EXPECT_EQ(lines[6], "7\tRegisterPropertyEditor\tTIPicture\tTKAVCustomWebPlanner\tBackground\tTKAVPlanImageProperty");
    EXPECT_EQ(lines[7], "8\tRegisterComponentEditor\t-\tTKAVWebPlanner\t-\tTIWWebPlannerEditor");
    EXPECT_EQ(lines[8], "9\tRegisterPropertyEditor\tTIWColor\tTPopupEdit\t\tTIWQEVPLANColorEditor");
    EXPECT_EQ(lines[14], "15\tRegisterPropertyEditor\tTIWColor\tTPlannerItem\t\tTIWQEVPLANColorEditor");
}

// Property paths ignore case: "planner1.header.color" finds the same property as
// "Planner1.Header.Color". A set without a picture reads "(None)", and the output is compared
// whole, line break included.
TEST_F(Qevplan, GetValuesAndInspectReadThroughTheEditors)
{
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"get", form, "Planner1.Header.Caption"}, "Week plan\n"},
        {{"get", form, "planner1.header.color"}, StringToUtf8(IWColorToString(16711680)) + "\n"},
        {{"get", form, "Planner1.Items[0].Subject"}, "Standup\n"},
        {{"get", form, "Planner1.Background"}, "(None)\n"},
        {{"values", form, "Planner1.Header.Visible"}, "False\nTrue\n"},
        {{"values", form, "Source1.KeyField"}, ""},  // no data source: nothing offered
        {{"values", form, "Planner1.Header.Color"}, [] {
             // Built from the same two enumerations at run time, so the expected list follows the
             // colour tables. The order of the two calls matters, since the text is compared as a
             // whole.
             std::string values;  // the platform's identifiers, then the web colours'
             GetColorValues([&](const String& s) { values += StringToUtf8(s) + "\n"; });
             GetIWColorValues([&](const String& s) { values += StringToUtf8(s) + "\n"; });
             return values;
         }()},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[2 % c.args.size()];
    }
    // A property without a value list has no values to ask for: an error.
    Result none = Run({"values", form, "Planner1.Width"});
    // Unlike Source1.KeyField above, which has a list that happens to be empty and so succeeds
    // with no output, Width has no list at all.
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "qevplan: Planner1.Width has no list of values (its editor is TIntegerProperty)\n");
    EXPECT_NE(Run({"help", "values"}).out.find("a property without a list of values is an error"), std::string::npos);
    // Path, type, the editor the host chose, its attributes, the value text.
    const std::string header = StringToUtf8(IWColorToString(16711680));
    // Entries that end in a tab check only the columns before it and leave the attributes or the
    // value open. The others run to the line break and so fix the value text too.
    const char* const planner[] = {
        "Planner1.Name\tstring\tTComponentNameProperty\t[]\tPlanner1\n",
        "Planner1.Header.Caption\tstring\tTStringProperty\t[paMultiSelect,paRevertable]\tWeek plan\n",
        "Planner1.Items\tTPlannerItems\tTCollectionProperty\t[paDialog,paReadOnly]\t(TPlannerItems)\n",
        "Planner1.Items[0].Subject\tstring\tTStringProperty\t[paMultiSelect,paRevertable]\tStandup\n",
        "Planner1.Items[0].ShadowColor\tTColor\tTColorProperty\t",
        "Planner1.Background\tTIPicture\tTKAVPlanImageProperty\t[paDialog]\t(None)\n",
        "Planner1.HeaderImage\tTIPicture\tTClassProperty\t",
    };
    const std::string colour = "Planner1.Header.Color\tTIWColor\tTIWQEVPLANColorEditor\t"
                               "[paValueList,paDialog,paMultiSelect,paRevertable]\t" + header + "\n";
    const std::string field = "Source1.KeyField\tstring\tTPlannerFieldNameProperty\t[paValueList,paSortList]\tID\n";
    // The planner's lines must appear both when it is named and when the whole form is listed;
    // lines of Source1 may appear only in the second.
    Result one = Run({"inspect", form, "Planner1"});
    Result all = Run({"inspect", form});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(all.status, 0) << all.err;
    for (const std::string line : planner) {
        EXPECT_NE(one.out.find(line), std::string::npos) << line;
        EXPECT_NE(all.out.find(line), std::string::npos) << line;
    }
    EXPECT_NE(one.out.find(colour), std::string::npos) << colour;
    EXPECT_EQ(one.out.find("Source1."), std::string::npos);
    EXPECT_NE(all.out.find(field), std::string::npos) << field;
    EXPECT_EQ(ReadFile(form), original);
}

// Comparing the whole file, not just the changed line, shows that no other byte moved. The
// expected text is carried from step to step, because the runs change the same form one after
// another.
TEST_F(Qevplan, SetChangesOnlyThatValueInTheFile)
{
    Result r = Run({"set", form, "Planner1.Header.Caption", "Day plan"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Planner1.Header.Caption = Day plan\n");
    std::string expected = Replace(original, "'Week plan'", "'Day plan'");
    EXPECT_EQ(ReadFile(form), expected);

    // The value is typed in hexadecimal and stored in decimal: $258 is 2*256 + 5*16 + 8 = 600.
    r = Run({"set", form, "Planner1.Items[0].EndTime", "$258"});
    EXPECT_EQ(r.status, 0) << r.err;
    expected = Replace(expected, "EndTime = 555", "EndTime = 600");
    EXPECT_EQ(ReadFile(form), expected);

    // A web colour is stored by its name, any other colour as its number.
    r = Run({"set", form, "Planner1.Header.Color", "clWebTomato"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Planner1.Header.Color = clWebTomato\n");
    expected = Replace(expected, "Header.Color = 16711680", "Header.Color = clWebTomato");
    EXPECT_EQ(ReadFile(form), expected);
    r = Run({"set", form, "Planner1.Header.Color", "$00123456"});
    EXPECT_EQ(r.status, 0) << r.err;
    // $00123456 is 1193046 in decimal. It is not a web colour's value, so the name stored by the
    // previous run gives way to a number.
    EXPECT_EQ(ReadFile(form), Replace(expected, "Header.Color = clWebTomato", "Header.Color = 1193046"));
}

// set prints the new value only once the file holds it: a save that is refused prints none.
TEST_F(Qevplan, SetPrintsTheValueOnlyOnceSaved)
{
    // Takes the write permission from everyone, the owner included, so the command can read the
    // form but its save is refused.
    fs::permissions(form, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Result r = Run({"set", form, "Planner1.Header.Caption", "Day plan"});
    fs::permissions(form, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(form), original);
}

// Covers a bad value, a property, component or item that does not exist, and a path that can't be
// set. The sample has one item, so index 0 is the only valid one and Items[3] is refused.
TEST_F(Qevplan, RefusedValuesAreReportedAndLeaveTheFileAlone)
{
    struct Case {
        std::string path, value, err;
    } cases[] = {
        {"Planner1.Width", "wide", "Cannot set Planner1.Width to 'wide': 'wide' is not a valid integer value"},
        {"Planner1.Header.Visible", "Maybe", "Cannot set Planner1.Header.Visible to 'Maybe': Invalid property value"},
        {"Planner1.Header.Color", "clWebNoSuch", "'clWebNoSuch' is not a valid integer value"},
        {"Planner1.Nope", "1", "Planner1 has no property Nope"},
        {"Nobody.Width", "1", "has no component named Nobody"},
        {"Planner1.Items[3].Subject", "x", "Planner1.Items has 1 items; there is no item 3"},
        {"Planner1.Items[x].Subject", "x", "Items[x] is not NAME[INDEX]"},
        {"Planner1.Header", "x", "Planner1.Header is read-only"},
        {"Planner1", "x", "expected COMPONENT.PROPERTY"},
        // A blank name would drop every reference to the component from the file.
        {"Source1.Name", "", "Cannot set Source1.Name to '': A component on a form needs a name"},
    };
    for (const Case& c : cases) {
        Result r = Run({"set", form, c.path, c.value});
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // Checked after each case, so a value that slipped into the file is blamed on the case
        // that wrote it and not on a later one.
        EXPECT_EQ(ReadFile(form), original) << c.path;
    }
}

TEST_F(Qevplan, EditRunsTheComponentEditorAndTheCollectionEditor)
{
    // A double-click on the planner opens the editor of its Items.
    Result r = Run({"edit", form, "Planner1", "add", "select", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Saved " + form + "\nEditing Planner1.Items\n* 0 - Standup\n  1 - TPlannerItem\n");
    EXPECT_EQ(Run({"get", form, "Planner1.Items[1].StartTime"}).out, "540\n");

    r = Run({"edit", form, "Planner1.Items", "delete", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Saved " + form + "\nEditing Planner1.Items\n  0 - TPlannerItem\n");

    // A property with a value list: its Edit takes the next value.
    r = Run({"edit", form, "Planner1.Header.Visible"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Run({"get", form, "Planner1.Header.Visible"}).out, "False\n");

    // A component whose editor opens nothing says so and changes nothing.
    std::string before = ReadFile(form);
    r = Run({"edit", form, "Source1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Source1: no property editor was opened\n");
    EXPECT_EQ(ReadFile(form), before);

    const struct {
        std::vector<std::string> actions;
        std::string err;
    } mistakes[] = {
        {{"Source1", "add"}, "qevplan: No collection editor was opened for Source1, so there is nothing to add"},
        {{"Planner1", "shuffle"}, "qevplan: Unknown collection editor action 'shuffle'"},
        {{"Planner1", "add", "delete"}, "qevplan: Collection editor action 'delete' needs the number N of an item"},
        {{"Planner1", "select", "x"}, "qevplan: Collection editor action 'select': 'x' is not a valid integer value"},
    };
    for (const auto& m : mistakes) {
        std::vector<std::string> args = {"edit", form};
        args.insert(args.end(), m.actions.begin(), m.actions.end());
        r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(m.err), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(form), before);
    }
}

TEST_F(Qevplan, PictureLoadsAndClearsThroughThePictureEditor)
{
    const std::string bmp = (dir / "room.bmp").string();
    samples::WriteFile(bmp, samples::SolidBmp(3, 2, {200, 100, 50}));
    // The second load brings the same picture: the file already holds it and is not written.
    for (std::vector<std::string> load : {std::vector<std::string>{"picture", form, "Planner1.Background", bmp},
                                          std::vector<std::string>{"picture", form, "Planner1.Background", "--load", bmp}}) {
        const bool first = load.size() == 4;
        Result r = Run(load);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, (first ? "Saved " + form + "\n" : std::string()) + "Planner1.Background = (TPicture)\n");
        EXPECT_EQ(Run({"get", form, "Planner1.Background"}).out, "(TPicture)\n");
        EXPECT_NE(ReadFile(form).find("Background.Data = {"), std::string::npos);
    }
    Result r = Run({"picture", form, "Planner1.Background", "--clear"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Saved " + form + "\nPlanner1.Background = (None)\n");
    EXPECT_EQ(ReadFile(form), original);
}

TEST_F(Qevplan, RefusedPicturesLeaveTheFileAlone)
{
    const std::string notes = (dir / "notes.jpg").string();
    samples::WriteFile(notes, samples::Bytes{'n', 'o', 't', 'e', 's'});
    const std::string missing = (dir / "missing.gif").string();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"Planner1.Background", notes}, notes},
        {{"Planner1.Background", "--load", missing}, missing},
        {{"Planner1.HeaderImage", notes}, "Planner1.HeaderImage has no picture editor"},
        {{"Planner1.Header.Color", "--clear"}, "Planner1.Header.Color is not a picture property"},
    };
    for (Case& c : cases) {
        c.args.insert(c.args.begin(), {"picture", form});
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 1) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadFile(form), original) << c.err;
    }
}

// A picture that ends early or is damaged is refused, naming the file, rather than loaded
// with what the decoder could guess (grey for the missing rows of a JPEG); the same files
// whole load as before.
TEST_F(Qevplan, TruncatedOrDamagedPicturesAreRefused)
{
    const fs::path examples = fs::path(QEV_SOURCE_DIR) / "examples";
    auto read = [&](const char* name) {
        const std::string text = ReadFile(examples / name);
        return samples::Bytes(text.begin(), text.end());
    };
    const samples::Bytes jpeg = read("background.jpg"), gif = read("header.gif"), bmp = read("stripes.bmp");
    const samples::Bytes png = samples::Png(4, 4, samples::Bytes(4 * 4 * 4, 0x80));
    // Where the compressed pixels begin: the start-of-scan marker.
    const samples::Bytes startOfScan{0xFF, 0xDA};
    const auto scan = size_t(std::search(jpeg.begin(), jpeg.end(), startOfScan.begin(), startOfScan.end()) - jpeg.begin());
    ASSERT_LT(scan + 40, jpeg.size());
    auto cut = [](samples::Bytes b, size_t size) { b.resize(size); return b; };
    auto change = [](samples::Bytes b, size_t at, size_t count, uint8_t mask) {
        for (size_t i = at; i < at + count; ++i) b[i] ^= mask;
        return b;
    };
    auto drop = [](samples::Bytes b, size_t at, size_t count) {
        b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + count));
        return b;
    };
    struct Case {
        std::string name;
        samples::Bytes bytes;
        std::string err;
    } cases[] = {
        {"jpeg-cut-in-scan.jpg", cut(jpeg, (scan + jpeg.size()) / 2), "JPEG: "},
        {"jpeg-without-end.jpg", cut(jpeg, jpeg.size() - 2), "JPEG: "},
        {"jpeg-cut-in-header.jpg", cut(jpeg, scan / 2), "JPEG: "},
        {"jpeg-scan-bytes-lost.jpg", drop(jpeg, scan + 30, 8), "JPEG: "},
        {"jpeg-scan-bytes-changed.jpg", change(jpeg, scan + 20, 8, 0xA5), "JPEG: "},
        {"gif-cut-in-half.gif", cut(gif, gif.size() / 2), "GIF: "},
        {"gif-last-data-lost.gif", cut(gif, gif.size() - 2), "GIF: "},
        {"gif-data-changed.gif", change(gif, gif.size() / 2, 8, 0xA5), "GIF: "},
        {"png-cut-in-half.png", cut(png, png.size() / 2), "PNG: "},
        {"png-data-changed.png", change(png, png.size() - 20, 4, 0xA5), "PNG: "},
        {"bmp-cut-in-pixels.bmp", cut(bmp, bmp.size() - 1), "bitmap: "},
        {"bmp-cut-in-header.bmp", cut(bmp, 30), "bitmap: "},
        {"bmp-pixels-moved-away.bmp", change(bmp, 12, 1, 0xFF), "bitmap: "},
    };
    for (const Case& c : cases) {
        const std::string file = (dir / c.name).string();
        samples::WriteFile(file, c.bytes);
        Result r = Run({"picture", form, "Planner1.Background", file});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find("Cannot load picture \"" + file + "\": " + c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(ReadFile(form), original) << c.name;
    }
    for (const char* whole : {"background.jpg", "header.gif", "stripes.bmp"}) {
        Result r = Run({"picture", form, "Planner1.Background", (examples / whole).string()});
        EXPECT_EQ(r.status, 0) << whole << ": " << r.err;
    }
}

// "--" ends the options: a value or a file name that looks like an option is reached after
// it, and an option before it keeps its meaning.
TEST_F(Qevplan, ADoubleDashEndsTheOptions)
{
    struct Case {
        std::vector<std::string> args;
        std::string caption;
    } cases[] = {
        {{"set", form, "Planner1.Header.Caption", "--", "--verbose"}, "--verbose"},
        {{"set", "--", form, "Planner1.Header.Caption", "--verbose"}, "--verbose"},
        {{"set", form, "Planner1.Header.Caption", "--", "--"}, "--"},
        {{"set", "--verbose", form, "Planner1.Header.Caption", "--", "--help"}, "--help"},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Planner1.Header.Caption = " + c.caption + "\n");
        EXPECT_EQ(ReadFile(form), Replace(original, "'Week plan'", "'" + c.caption + "'"));
    }
    samples::WriteFile((dir / "--clear").string(), samples::SolidBmp(3, 2, {200, 100, 50}));
    ShellResult load = RunShell("cd " + ShellQuote(dir.string()) + " && " + ShellQuote(QEV_BINARY_DIR "/bin/qevplan") +
                                " picture planner.dfm Planner1.Background -- --clear");
    EXPECT_EQ(load.status, 0);
    EXPECT_EQ(load.out, "Saved planner.dfm\nPlanner1.Background = (TPicture)\n");
    Result edit = Run({"edit", form, "Planner1", "--", "--actions", "-"});
    EXPECT_EQ(edit.status, 1);
    EXPECT_NE(edit.err.find("Unknown collection editor action '--actions'"), std::string::npos) << edit.err;
}

// Output that could not be written is a failure, as coreutils' close_stdout makes it; what
// was done stays done.
TEST_F(Qevplan, WriteErrorsOnTheOutputAreFailures)
{
    const std::string qevplan = ShellQuote(QEV_BINARY_DIR "/bin/qevplan");
    const std::string err = ShellQuote((dir / "stderr.txt").string());
    const std::string other = (dir / "other.dfm").string();
    std::ofstream(other) << "object Other: TForm\nend\n";
    // diff's status 1 says the forms differ, so its trouble is 2.
    const struct {
        std::string args;
        int status;
    } cases[] = {{"inspect " + ShellQuote(form), 1},
                 {"get " + ShellQuote(form) + " Planner1.Left", 1},
                 {"--version", 1},
                 {"help", 1},
                 {"registrations", 1},
                 {"diff " + ShellQuote(form) + " " + ShellQuote(other), 2},
                 {"set " + ShellQuote(form) + " Planner1.Left 3", 1}};
    for (const auto& c : cases) {
        ShellResult r = RunShell(qevplan + " " + c.args + " >/dev/full 2>" + err);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(ReadFile(dir / "stderr.txt"), "qevplan: Cannot write standard output: No space left on device\n") << c.args;
    }
    ShellResult closed = RunShell(qevplan + " get " + ShellQuote(form) + " Planner1.Left >&- 2>" + err);
    EXPECT_EQ(closed.status, 1);
    EXPECT_NE(ReadFile(dir / "stderr.txt").find("Cannot write standard output"), std::string::npos);
    EXPECT_NE(ReadFile(form).find("\n    Left = 3\r\n"), std::string::npos);
}

// Text output shows every character so that it reads back: control characters and a '#'
// before '$' by their code, a '#' elsewhere as it is. --json gives the exact text, which a
// JSON parser reads back.
TEST_F(Qevplan, TextEscapingIsUnambiguousAndJsonIsExact)
{
    const std::string caption = "say \"C#\" \\ #$0041\tnext\nline\x01 \xc3\xa9 \xf0\x9f\x98\x80";
    ASSERT_EQ(Run({"set", form, "Planner1.Header.Caption", caption}).status, 0);
    Result text = Run({"get", form, "Planner1.Header.Caption"});
    EXPECT_EQ(text.out, "say \"C#\" \\ #$0023$0041#$0009next#$000Aline#$0001 \xc3\xa9 \xf0\x9f\x98\x80\n");
    Result json = Run({"get", "--json", form, "Planner1.Header.Caption"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "{\"path\": \"Planner1.Header.Caption\", \"value\": \"say \\\"C#\\\" \\\\ #$0041\\tnext\\nline\\u0001 "
                        "\xc3\xa9 \xf0\x9f\x98\x80\"}\n");
    Result line = Run({"inspect", form, "Planner1"});
    EXPECT_NE(line.out.find("Planner1.Header.Caption\tstring\tTStringProperty\t[paMultiSelect,paRevertable]\tsay \"C#\" "
                            "\\ #$0023$0041#$0009next#$000Aline#$0001"),
              std::string::npos);

    // A JSON parser reads each command's document; the values are the exact text.
    const std::string check = (dir / "check.py").string();
    std::ofstream(check) << R"(import json, sys
kind, expected = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None
doc = json.load(sys.stdin)
if kind == "inspect":
    assert all(set(p) == {"path", "type", "editor", "attributes", "value"} for p in doc)
    assert [p["value"] for p in doc if p["path"] == "Planner1.Header.Caption"] == [expected]
    print(len(doc))
elif kind == "values":
    print("\n".join(doc["values"]))
elif kind == "registrations":
    assert doc[7] == {"number": 8, "operation": "RegisterComponentEditor", "propertyType": None,
                      "componentClass": "TKAVWebPlanner", "propertyName": None, "editor": "TIWWebPlannerEditor"}
    print(len(doc))
)";
    auto parsed = [&](const std::string& args, const std::string& kind) {
        return RunShell(ShellQuote(QEV_BINARY_DIR "/bin/qevplan") + " " + args + " | python3 " + ShellQuote(check) + " " +
                        kind + " " + ShellQuote(caption));
    };
    ShellResult inspect = parsed("inspect --json " + ShellQuote(form), "inspect");
    EXPECT_EQ(inspect.status, 0);
    size_t lines = 0;
    for (char c : Run({"inspect", form}).out) lines += c == '\n';
    EXPECT_EQ(inspect.out, std::to_string(lines) + "\n");
    ShellResult values = parsed("values --json " + ShellQuote(form) + " Planner1.Header.Color", "values");
    EXPECT_EQ(values.status, 0);
    EXPECT_EQ(values.out, Run({"values", form, "Planner1.Header.Color"}).out);
    ShellResult registrations = parsed("registrations --json", "registrations");
    EXPECT_EQ(registrations.status, 0);
    EXPECT_EQ(registrations.out, "15\n");
}

// A command that only reads takes its form from standard input as "-".
TEST_F(Qevplan, AFormFromStandardInput)
{
    const std::string qevplan = ShellQuote(QEV_BINARY_DIR "/bin/qevplan"), input = " < " + ShellQuote(form);
    EXPECT_EQ(RunShell(qevplan + " get - Planner1.Header.Caption" + input).out, "Week plan\n");
    EXPECT_EQ(RunShell(qevplan + " inspect - Planner1" + input).out, Run({"inspect", form, "Planner1"}).out);
    EXPECT_EQ(RunShell(qevplan + " values - Planner1.Header.Visible" + input).out, "False\nTrue\n");
    const std::string png = (dir / "cell.png").string();
    ShellResult draw = RunShell(qevplan + " draw - Planner1.Header.Color --rect 0,0,16,16 --png " + ShellQuote(png) + input);
    EXPECT_EQ(draw.status, 0);
    EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
    ShellResult bad = RunShell("printf 'object X: TForm\\n' | " + qevplan + " get - X.Caption 2>" +
                               ShellQuote((dir / "stderr.txt").string()));
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(ReadFile(dir / "stderr.txt").rfind("qevplan: standard input: ", 0), 0u) << ReadFile(dir / "stderr.txt");
}

// The note of what the form keeps as the file gives it: one line, a line each with
// --verbose, none with --quiet.
TEST_F(Qevplan, QuietSilencesTheNoteOfKeptParts)
{
    std::ofstream(form, std::ios::binary) << Replace(original, "    Left = ", "    Frobnicate = 1\r\n    Left = ");
    struct {
        const char* option;
        std::string err;
    } cases[] = {
        {nullptr, "object or property kept as the file gives them"},
        {"--verbose", "Frobnicate"},
        {"--quiet", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"get", form, "Planner1.Header.Caption"};
        if (c.option) args.push_back(c.option);
        Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Week plan\n");
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
}

// What a writing command reports is printed only once the form holds it: a save that is
// refused prints nothing on standard output.
TEST_F(Qevplan, NothingIsSaidDoneBeforeItIsDone)
{
    const std::string bmp = (dir / "room.bmp").string();
    samples::WriteFile(bmp, samples::SolidBmp(3, 2, {200, 100, 50}));
    ASSERT_EQ(Run({"picture", form, "Planner1.Background", bmp}).status, 0);
    const std::string loaded = ReadFile(form);
    ASSERT_EQ(::chmod(form.c_str(), 0444), 0);
    const std::vector<std::string> commands[] = {
        {"picture", form, "Planner1.Background", "--clear"},
        {"edit", form, "Planner1", "add"},
        {"pick", form, "Planner1.Header.Color", "web", "3", "2", "ok"},
        {"set", form, "Planner1.Left", "-5"},
    };
    for (const auto& command : commands) {
        Result r = Run(command);
        EXPECT_EQ(r.status, 1) << command[0];
        EXPECT_EQ(r.out, "") << command[0];
        EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    }
    ::chmod(form.c_str(), 0644);
    EXPECT_EQ(ReadFile(form), loaded);
}

// A command that waits for another program's lock says so and names it; --wait gives up.
TEST_F(Qevplan, ALockWaitSaysWhatItWaitsFor)
{
    const int held = ::open(form.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    Result now = Run({"get", "--wait", "0", form, "Planner1.Left"});
    EXPECT_EQ(now.status, 1);
    EXPECT_EQ(now.err, "qevplan: Cannot lock file \"" + form + "\": another program holds its lock\n");

    const fs::path err = dir / "waiting.txt";
    FILE* writer = popen((ShellQuote(QEV_BINARY_DIR "/bin/qevplan") + " set " + ShellQuote(form) + " Planner1.Left 9 2>" +
                          ShellQuote(err.string()))
                             .c_str(),
                         "r");
    ASSERT_NE(writer, nullptr);
    std::string told;
    for (int i = 0; i < 400 && told.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        told = ReadFile(err);
    }
    EXPECT_EQ(told, "qevplan: waiting for " + form + ": process " + std::to_string(::getpid()) +
                        " (" + std::string(program_invocation_short_name).substr(0, 15) + ") holds its lock (--wait SECONDS gives up)\n");
    ::close(held);
    char buffer[256];
    std::string out;
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, writer)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(writer), 0);
    EXPECT_EQ(out, "Planner1.Left = 9\n");
}

// The man page and the completion are made from the command table that help prints: every
// command and option of help is in both, and the page renders without a warning.
TEST_F(Qevplan, ManPageAndCompletionComeFromTheCommandTable)
{
    const std::string qevplan = ShellQuote(QEV_BINARY_DIR "/bin/qevplan");
    const std::string man = RunShell(qevplan + " help --man").out;
    const std::string completion = RunShell(qevplan + " help --bash-completion").out;
    std::istringstream help(Run({"help"}).out);
    std::vector<std::string> commands;
    for (std::string line; std::getline(help, line) && line != "Common options:";)
        if (line.size() > 2 && line.starts_with("  ") && std::islower(static_cast<unsigned char>(line[2])))
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    ASSERT_GE(commands.size(), 12u);
    auto roff = [](const std::string& text) {
        std::string escaped;
        for (char c : text) escaped += c == '-' ? "\\-" : std::string(1, c);
        return escaped;
    };
    for (const std::string& command : commands) {
        EXPECT_NE(man.find("\n.B " + roff(command)), std::string::npos) << command;
        EXPECT_NE(completion.find(command == "help" ? "    help) " : "    " + command + ") options='"), std::string::npos)
            << command;
        if (command == "help") continue;
        std::istringstream usage(Run({"help", command}).out);
        for (std::string line; std::getline(usage, line);)
            if (line.starts_with("  --")) {
                const std::string option = line.substr(2, line.find(' ', 2) - 2);
                EXPECT_NE(man.find(roff(option)), std::string::npos) << command << ' ' << option;
                const size_t entry = completion.find("    " + command + ") options='");
                EXPECT_NE(completion.find(" " + option, entry), std::string::npos) << command << ' ' << option;
            }
    }
    std::ofstream(dir / "qevplan.1") << man;
    ShellResult render = RunShell("groff -man -Tutf8 -ww -z " + ShellQuote((dir / "qevplan.1").string()) + " 2>&1");
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.out, "");

    // Completions as bash gives them, in a folder with the form, a picture and a text file.
    const fs::path script = dir / "qevplan.bash";
    std::ofstream(script) << completion;
    fs::copy_file(form, dir / "other.lfm");
    std::ofstream(dir / "notes.txt") << "notes";
    auto complete = [&](const std::string& line) {
        const std::string words = line + (line.ends_with(' ') ? "''" : "");
        return RunShell("cd " + ShellQuote(dir.string()) + " && PATH=" + ShellQuote(QEV_BINARY_DIR "/bin") +
                        ":$PATH bash -c " +
                        ShellQuote("source qevplan.bash; COMP_WORDS=(" + words + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                   "_qevplan; ((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\" | sort"))
            .out;
    };
    const struct {
        std::string line, expected;
    } cases[] = {
        {"qevplan ins", "inspect\n"},
        {"qevplan he", "help\n"},
        {"qevplan help dr", "draw\n"},
        {"qevplan inspect --j", "--json\n"},
        {"qevplan set --w", "--wait\n"},
        {"qevplan get ", "other.lfm\nplanner.dfm\n"},
        {"qevplan get planner.dfm Planner1.Header.Vi", "Planner1.Header.Visible\n"},
        {"qevplan get --quiet planner.dfm Planner1.Header.Vi", "Planner1.Header.Visible\n"},
        {"qevplan inspect planner.dfm Plan", "Planner1\n"},
        {"qevplan set planner.dfm Planner1.Header.Visible ", "False\nTrue\n"},
        {"qevplan draw planner.dfm Planner1.Header.Color --png no", "notes.txt\n"},
        {"qevplan check-forms planner.dfm ot", "other.lfm\n"},
        {"qevplan get planner.dfm Planner1.Left ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(complete(c.line), c.expected) << c.line;
}

}  // namespace

// The example names its database by a path relative to the form's folder, and this test
// runs elsewhere: the data set must look beside the form, not in the working folder.
TEST_F(Qevplan, FieldNamesComeFromTheDatabaseBesideTheForm)
{
    // The command only reads, so the example in the source tree is used in place instead of a
    // copy.
    Result r = Run({"values", QEV_SOURCE_DIR "/examples/planner.dfm", "ItemSource1.SubjectField"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Color\nEndTime\nId\nNotes\nRoom\nStartTime\nSubject\n");
}

// Saving follows careful editors. A run that changes nothing writes nothing: the file keeps
// its inode (its hard links) and time stamp, and no "Saved" is printed.
TEST_F(Qevplan, ACommandThatChangesNothingWritesNothing)
{
    // The header colour stored by its name, as the colour dialog's OK stores it.
    ASSERT_EQ(Run({"set", form, "Planner1.Header.Color", "clWebBlue"}).status, 0);
    // Taken after the set above, so it is the text that the commands below must leave alone.
    const std::string text = ReadFile(form);
    struct stat before {};
    ASSERT_EQ(::stat(form.c_str(), &before), 0);
    // These ask for what the form already holds: the caption it has, a background that is already
    // empty, and the colour dialog closed with OK on the current colour.
    const std::vector<std::string> commands[] = {
        {"set", form, "Planner1.Header.Caption", "Week plan"},
        {"picture", form, "Planner1.Background", "--clear"},
        {"picture", form, "Planner1.Background", "--clear"},
        {"pick", form, "Planner1.Header.Color", "ok"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        Result r = Run(command);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("Saved"), std::string::npos) << r.out;
        struct stat after {};
        ASSERT_EQ(::stat(form.c_str(), &after), 0);
        // Two ways of writing are ruled out: a new file renamed over the form would change the
        // inode, and writing into the old one would change the time stamp, even with identical
        // bytes.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(ReadFile(form), text);
    }
}

// Read-only is the file's mode, for the superuser too.
TEST_F(Qevplan, AReadOnlyFormIsRefusedAndLeftAlone)
{
    ASSERT_EQ(::chmod(form.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(form.c_str(), &before), 0);
    Result r = Run({"set", form, "Planner1.Header.Caption", "Day plan"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("qevplan: Cannot write file \"" + form + "\": the file is read-only"), std::string::npos) << r.err;
    struct stat after {};
    ASSERT_EQ(::stat(form.c_str(), &after), 0);
    // The same inode and mode mean that the form was neither replaced by a writable file nor had
    // its permissions changed on the way.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(ReadFile(form), original);
}

// Each run locks the form for its read-change-write: of two runs at once, both changes stay.
// 200 pairs: 50 rounds on four copies of the form at a time.
TEST_F(Qevplan, ConcurrentSetsOnOneFormKeepBothChanges)
{
    std::vector<std::string> forms;
    for (int f = 0; f < 4; ++f) {
        forms.push_back((dir / ("form" + std::to_string(f) + ".dfm")).string());
        fs::copy_file(form, forms.back());
    }
    const std::string qevplan = ShellQuote(QEV_BINARY_DIR "/bin/qevplan");
    for (int i = 1; i <= 50; ++i) {
        const std::string n = std::to_string(i);
        // The commands of a round go into one shell line. Starting waits with "true" lets the loop
        // append " && wait ..." for the first form just as for the others.
        std::string pairs, waits = "true";
        for (size_t f = 0; f < forms.size(); ++f) {
            const std::string set = qevplan + " set " + ShellQuote(forms[f]), id = std::to_string(f);
            // Both sets run in the background on the same form, and $! keeps their process numbers
            // as a0, b0, a1, b1 and so on. Without a lock both could read the old form, and the
            // later save would drop the other's change.
            pairs += set + " Planner1.Header.Caption c" + n + " >/dev/null & a" + id + "=$!; " + set + " Planner1.Left " +
                     n + " >/dev/null & b" + id + "=$!; ";
            // Waiting for a process by number gives its exit status, so one failed set makes the
            // whole line fail. The waits come after all the starts, which keeps the eight
            // processes of a round running together.
            waits += " && wait $a" + id + " && wait $b" + id;
        }
        ASSERT_EQ(RunShell(pairs + waits).status, 0) << "round " << i;
        for (const std::string& f : forms) {
            const std::string text = ReadFile(f);
            // The number is new in each round, so a value left from the round before does not
            // pass, and the closing quote keeps c1 from matching c10.
            ASSERT_NE(text.find("Header.Caption = 'c" + n + "'\r\n"), std::string::npos) << "round " << i << ":\n" << text;
            // The line break and exact indent pick out the line that is just "Left", not a longer
            // property name ending in it or one nested at another depth.
            ASSERT_NE(text.find("\n    Left = " + n + "\r\n"), std::string::npos) << "round " << i << ":\n" << text;
        }
    }
}

// A command that only reads the form shares its lock with other readers, and waits while a
// writer's read-change-write holds it; a command that may write waits for the readers.
TEST_F(Qevplan, ReadersShareTheFormsLockAndWaitForAWriter)
{
    const std::string qevplan = ShellQuote(QEV_BINARY_DIR "/bin/qevplan");
    auto command = [&](const std::vector<std::string>& args) {
        std::string line = qevplan;
        for (const std::string& a : args) line += ' ' + ShellQuote(a);
        return line + " 2>/dev/null";
    };
    // Reads until the command closes its output and only then calls pclose, which waits for the
    // exit and gives its status.
    auto finish = [](FILE* run) {
        std::string out;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, run)) > 0;) out.append(buffer, n);
        EXPECT_EQ(pclose(run), 0);
        return out;
    };
    // True when half a second passes with neither output nor the end of the command, which poll
    // would both report. It reads nothing, so finish still gets the whole output.
    auto waits = [](FILE* run) {
        pollfd out{fileno(run), POLLIN, 0};
        return ::poll(&out, 1, 500) == 0;
    };
    // Not inherited by the commands, which would hold it as long as they run.
    int held = ::open(form.c_str(), O_RDONLY | O_CLOEXEC);
    // A shared lock, as another reader would hold: the commands below must get through beside it,
    // and the set after them must not.
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    const std::vector<std::string> readers[] = {
        {"get", form, "Planner1.Header.Caption"},
        {"values", form, "Planner1.Header.Visible"},
        {"inspect", form, "Planner1"},
        {"draw", form, "Planner1.Header.Color", "--rect", "0,0,16,16", "--png", (dir / "cell.png").string()},
        {"check-forms", form},
    };
    // The limit turns a blocked reader into a failure with status 124. The draw command writes a
    // file too, but that is the picture and not the form.
    for (const auto& reader : readers)  // a reader that waited would be stopped
        EXPECT_EQ(RunShell("timeout 60 " + command(reader) + " >/dev/null").status, 0) << reader[0];
    // Started with popen so that the test goes on while the command waits. Closing held afterwards
    // drops the lock, and only then can the set finish.
    FILE* writer = popen(command({"set", form, "Planner1.Header.Caption", "Day plan"}).c_str(), "r");
    EXPECT_TRUE(waits(writer));
    ::close(held);
    EXPECT_EQ(finish(writer), "Planner1.Header.Caption = Day plan\n");

    // While a writer holds it, a reader waits, and then reads what the writer saved.
    held = ::open(form.c_str(), O_RDONLY | O_CLOEXEC);
    // The form is opened again for this: the set above has saved it, and the lock must be on the
    // file that now bears the name.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    FILE* reader = popen(command({"get", form, "Planner1.Header.Caption"}).c_str(), "r");
    EXPECT_TRUE(waits(reader));
    const fs::path saved = dir / "saved.dfm";
    // Made from original, so the caption tells the files apart: a reader that kept to the file it
    // was waiting on would print "Day plan", the value of the set above, and not "Night plan".
    std::ofstream(saved, std::ios::binary) << Replace(original, "'Week plan'", "'Night plan'");
    fs::rename(saved, form);  // as a save replaces the file
    ::close(held);
    EXPECT_EQ(finish(reader), "Night plan\n");
}

// A set killed at any moment leaves the form as it was or as set, and nothing beside it.
// The kills fall anywhere in a run, as long as a whole run takes here.
TEST_F(Qevplan, AKilledSetLeavesTheOldOrTheNewFormAndNothingElse)
{
    // A folder that holds nothing but the form, so any file left by an interrupted save shows in
    // its listing. The fixture's own folder has other files in it.
    const fs::path folder = dir / "killed";
    fs::create_directory(folder);
    const std::string killed = (folder / "planner.dfm").string();
    const std::string changed = Replace(original, "'Week plan'", "'Day plan'");
    // Starts the program with fork and exec and no shell between, so the returned number is that
    // of qevplan itself and the kill reaches it. If exec fails, the child ends with 127 and does
    // not go on running the test.
    auto start = [&] {
        pid_t pid = ::fork();
        if (pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(QEV_BINARY_DIR "/bin/qevplan", "qevplan", "set", killed.c_str(), "Planner1.Header.Caption", "Day plan",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };
    // The last steps of a save run on in a child of their own, which comes to us.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Collects children until waitpid reports that none are left, going on when a signal
    // interrupts it. This includes the adopted ones, so no late step of a save can still touch the
    // folder when it returns.
    auto waitForAll = [] {
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
    };
    fs::copy_file(form, killed);
    // One undisturbed run, timed up to the end of its last child, gives the span in which the
    // kills are to fall.
    const auto begun = std::chrono::steady_clock::now();
    start();
    waitForAll();
    const auto run = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun);
    // If a run left alone does not produce the changed form, the kills below would prove nothing,
    // so the test stops here.
    ASSERT_EQ(ReadFile(killed), changed);

    // A fixed seed gives the same sequence of random numbers on each run of the test; the delays
    // still scale with the measured time.
    std::mt19937 random(11);
    // The counter hides the function of the same name inside the loop, so the signal is sent with
    // ::kill.
    for (int kill = 0; kill < 100; ++kill) {
        // Puts the old text back, as the round before may have ended with either version.
        std::ofstream(killed, std::ios::binary | std::ios::trunc) << original;
        pid_t pid = start();
        // The added 1 makes the full run time a possible delay: a run of 20000 microseconds gives
        // 0 to 20000. The program may thus have ended before the signal; its number is still held,
        // since nobody has waited for it yet, so the signal can't reach another process.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (run.count() + 1)));
        ::kill(pid, SIGKILL);
        // The look at the folder must come after this, or a child finishing the save could still
        // be changing it.
        waitForAll();
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        ASSERT_EQ(names, std::vector<std::string>{"planner.dfm"}) << "kill " << kill;
        const std::string text = ReadFile(killed);
        // Whole texts are compared, so a form that is cut short or mixes both versions matches
        // neither.
        ASSERT_TRUE(text == original || text == changed) << "kill " << kill << ":\n" << text;
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// The command line renames as the designer does: what the form keeps as text naming the
// component follows it.
TEST_F(Qevplan, SetNameRewritesTheNamesKeptAsText)
{
    const std::string kept = (dir / "kept.dfm").string();
    const std::string text = "object Form1: TForm\r\n"
                             "  object ImageList1: TImageList\r\n"
                             "  end\r\n"
                             "  object Fancy1: TFancyMenu\r\n"
                             "    Images = ImageList1\r\n"
                             "    Caption = 'ImageList1'\r\n"
                             "  end\r\n"
                             "end\r\n";
    std::ofstream(kept, std::ios::binary) << text;
    Result r = Run({"set", "--quiet", kept, "ImageList1.Name", "Pictures"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(kept), Replace(Replace(text, "object ImageList1:", "object Pictures:"), "Images = ImageList1",
                                      "Images = Pictures"));
}
