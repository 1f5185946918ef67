// The command line on form files: objects of classes it doesn't know, collection edits.
#include "TestFiles.h"
#include "host/ShellRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const std::string formText =
    "object MainForm: TMainForm\r\n"
    "  Caption = 'Main'\r\n"
    "  OnSkinChanged = FormSkinChanged\r\n"
    "  object pnlLeft: TThirdPartyPanel\r\n"
    "    Left = 0\r\n"
    "    Width = 185\r\n"
    "    BevelOuter = bvNone\r\n"
    "    Font.Style = [fsBold]\r\n"
    "    object Planner1: TKAVWebPlanner\r\n"
    "      Width = 100\r\n"
    "      Height = 50\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object tmrRefresh: TThirdPartyTimer\r\n"
    "    Interval = 500\r\n"
    "    OnTimer = tmrRefreshTimer\r\n"
    "  end\r\n"
    "end\r\n";

// Each test gets its own folder with a fresh main.dfm. Run starts a new process every time, so
// nothing but the files on disk carries over from one command to the next: a get after a set shows
// what was really written.
class FormCommands : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(QEV_BINARY_DIR) / "tests" / "host" / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        form = (dir / "main.dfm").string();
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a command reads it. The tests that replace the form later rely on the same.
        std::ofstream(form, std::ios::binary) << formText;
    }
    std::string Copy(const fs::path& file)
    {
        // Throws if the target exists, which is one reason why SetUp empties the folder first.
        fs::copy_file(file, dir / file.filename());
        return (dir / file.filename()).string();
    }

    struct Result {
        int status;
        std::string out, err;
    };
    // Standard error goes through a file to keep it apart from the output. The next run overwrites
    // that file, so its text is read into the result at once.
    Result Run(std::vector<std::string> args)
    {
        std::string command = ShellQuote(QEV_BINARY_DIR "/bin/qevplan");
        for (const std::string& a : args) command += " " + ShellQuote(a);
        fs::path err = dir / "stderr.txt";
        ShellResult r = RunShell(command + " 2>" + ShellQuote(err.string()));
        return {r.status, r.out, ReadFile(err)};
    }

    fs::path dir;
    std::string form;
};

}  // namespace

TEST_F(FormCommands, InspectAndGetReachTheFormAndEveryObject)
{
    Result all = Run({"inspect", form});
    EXPECT_EQ(all.status, 0) << all.err;
    for (const char* line : {"MainForm.Caption\tstring\tTStringProperty\t[paMultiSelect,paRevertable]\tMain\n",
                             "MainForm.OnSkinChanged\tTKeptText\tTStringProperty\t",
                             "pnlLeft.Width\tInteger\t", "pnlLeft.BevelOuter\tTKeptText\tTStringProperty\t",
                             "Planner1.Height\tInteger\t", "tmrRefresh.Interval\tTKeptText\tTStringProperty\t",
                             "tmrRefresh.OnTimer\tTKeptText\tTStringProperty\t"})
        EXPECT_NE(all.out.find(line), std::string::npos) << line << "\n" << all.out;
    EXPECT_EQ(all.out.find("pnlLeft.Font\t"), std::string::npos);  // nothing the file can't tell
    EXPECT_NE(all.out.find("pnlLeft.Font.Style\tTKeptText\t"), std::string::npos);
    // One line says what is kept as it is; --verbose lists each.
    EXPECT_EQ(all.err, "qevplan: " + form + ": 3 objects or properties kept as the file gives them (unknown classes, "
                                            "properties or values); --verbose lists them\n");
    Result verbose = Run({"get", form, "pnlLeft.BevelOuter", "--verbose"});
    EXPECT_EQ(verbose.out, "bvNone\n");
    EXPECT_EQ(verbose.err, "qevplan: " + form + ": Line 3: MainForm.OnSkinChanged: a form has no such property; "
                                                "kept as text\n"
                           "qevplan: " + form + ": Line 4: Class TThirdPartyPanel not found: pnlLeft keeps its "
                                                "properties as text\n"
                           "qevplan: " + form + ": Line 14: Class TThirdPartyTimer not found: tmrRefresh keeps its "
                                                "properties as text\n");

    struct Case {
        const char* path;
        std::string out;
    } cases[] = {{"pnlLeft.Width", "185\n"},
                 {"pnlLeft.Font.Style", "[fsBold]\n"},  // a kept property's dotted name
                 {"tmrRefresh.Interval", "500\n"},
                 {"MainForm.Caption", "Main\n"}};
    for (const Case& c : cases) {
        Result r = Run({"get", form, c.path});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.path;
    }
}

TEST_F(FormCommands, SetChangesOnlyThatTextAndErrorsSayWhatIsMissing)
{
    Result r = Run({"set", form, "tmrRefresh.Interval", "1000"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected = formText;
    expected.replace(expected.find("Interval = 500"), 14, "Interval = 1000");
    EXPECT_EQ(ReadFile(form), expected);
    r = Run({"set", form, "pnlLeft.Width", "200"});
    EXPECT_EQ(r.status, 0) << r.err;
    expected.replace(expected.find("Width = 185"), 11, "Width = 200");
    EXPECT_EQ(ReadFile(form), expected);
    r = Run({"set", form, "MainForm.OnSkinChanged", "MainFormSkinChanged"});  // the form's own class's
    EXPECT_EQ(r.status, 0) << r.err;
    expected.replace(expected.find("= FormSkinChanged"), 17, "= MainFormSkinChanged");
    EXPECT_EQ(ReadFile(form), expected);

    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"get", form, "pnlMissing.Width"}, "qevplan: The form MainForm has no component named pnlMissing\n"},
        {{"get", form, "pnlLeft.Color"},
         "qevplan: pnlLeft is of the unknown class TThirdPartyPanel: it has the properties the file gives it, and no "
         "Color\n"},
        {{"set", form, "tmrRefresh.Interval", "'open"}, "qevplan: Cannot set tmrRefresh.Interval to ''open': ''open' is not a value of a form file\n"},
    };
    for (const Case& c : cases) {
        Result e = Run(c.args);
        EXPECT_EQ(e.status, 1);
        EXPECT_NE(e.err.find(c.err), std::string::npos) << e.err;
    }
    EXPECT_EQ(ReadFile(form), expected);
}

TEST_F(FormCommands, WhatAKnownClassDoesNotPublishIsKeptTextToSeeAndEdit)
{
    const std::string text = "object Form1: TForm\r\n"
                             "  Caption = 'Form1'\r\n"
                             "  Touch.InteractiveGestures = [igPan]\r\n"
                             "  object Button1: TButton\r\n"
                             "    Width = 75\r\n"
                             "    ImageMargins.Left = 2\r\n"
                             "  end\r\n"
                             "end\r\n";
    std::ofstream(form, std::ios::binary | std::ios::trunc) << text;
    Result all = Run({"inspect", form});
    EXPECT_EQ(all.status, 0) << all.err;
    for (const char* line : {"Form1.Touch.InteractiveGestures\tTKeptText\tTStringProperty\t[paMultiSelect,paRevertable]\t[igPan]\n",
                             "Button1.ImageMargins.Left\tTKeptText\tTStringProperty\t[paMultiSelect,paRevertable]\t2\n",
                             "Button1.Width\tInteger\t", "Button1.Font.Name\t"})
        EXPECT_NE(all.out.find(line), std::string::npos) << line << "\n" << all.out;

    struct Case {
        const char* path;
        std::string was, value;
        std::string from, to;  // the line that changes, and what it becomes
    } cases[] = {{"Button1.ImageMargins.Left", "2", "4", "Left = 2", "Left = 4"},
                 {"Form1.Touch.InteractiveGestures", "[igPan]", "[igPan, igZoom]", "= [igPan]", "= [igPan, igZoom]"}};
    std::string expected = text;
    for (const Case& c : cases) {
        Result get = Run({"get", form, c.path});
        EXPECT_EQ(get.status, 0) << get.err;
        EXPECT_EQ(get.out, c.was + "\n") << c.path;
        Result set = Run({"set", form, c.path, c.value});
        EXPECT_EQ(set.status, 0) << set.err;
        expected.replace(expected.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(ReadFile(form), expected) << c.path;
        EXPECT_EQ(Run({"get", form, c.path}).out, c.value + "\n") << c.path;
    }

    // Text that doesn't read as a form value is refused and the file stays as it is.
    for (const char* bad : {"'open", "80 end", ""}) {
        Result r = Run({"set", form, "Button1.ImageMargins.Left", bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find("is not a value of a form file"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(form), expected) << bad;
    }
    Result missing = Run({"get", form, "Button1.Nope"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Button1 has no property Nope"), std::string::npos) << missing.err;
}

TEST_F(FormCommands, WhatAPlannerItemDoesNotPublishIsKeptTextToSeeEditAndDelete)
{
    const std::string text = "object PlannerForm: TIWAppForm\r\n"
                             "  object Planner1: TKAVWebPlanner\r\n"
                             "    Width = 760\r\n"
                             "    Items = <\r\n"
                             "      item\r\n"
                             "        Subject = 'Stand-up'\r\n"
                             "        Priority = 2\r\n"
                             "        Reminder.Minutes = 15\r\n"
                             "      end\r\n"
                             "      item\r\n"
                             "        Subject = 'Review'\r\n"
                             "        Category = 'Old'\r\n"
                             "        StartTime = 600\r\n"
                             "        Category = 'Work'\r\n"
                             "      end>\r\n"
                             "  end\r\n"
                             "end\r\n";
    std::ofstream(form, std::ios::binary | std::ios::trunc) << text;
    Result all = Run({"inspect", form, "Planner1", "--verbose"});
    EXPECT_EQ(all.status, 0) << all.err;
    for (const char* line : {"Planner1.Items[0].Priority\tTKeptText\tTStringProperty\t[paMultiSelect,paRevertable]\t2\n",
                             "Planner1.Items[1].Category\tTKeptText\tTStringProperty\t[paMultiSelect,paRevertable]\t'Work'\n",
                             "Planner1.Items[1].StartTime\tInteger\t"})
        EXPECT_NE(all.out.find(line), std::string::npos) << line << "\n" << all.out;
    // Said once for each property, however often the item assigns it.
    const std::string told = "Line 12: Error reading Planner1.Items[1].Category: Property Category does not exist; kept as text\n";
    size_t at = all.err.find(told);
    EXPECT_NE(at, std::string::npos) << all.err;
    EXPECT_EQ(all.err.find("Category", at + told.size()), std::string::npos) << all.err;
    EXPECT_NE(all.err.find("Line 7: Error reading Planner1.Items[0].Priority"), std::string::npos) << all.err;

    // Reading gives the last assignment, which an edit writes anew, and only that.
    EXPECT_EQ(Run({"get", form, "Planner1.Items[0].Reminder.Minutes"}).out, "15\n");
    EXPECT_EQ(Run({"get", form, "Planner1.Items[1].Category"}).out, "'Work'\n");
    // The value is given with its quotes because kept text is read and written as it stands in the
    // file. A published string such as MainForm.Caption is printed without them.
    Result set = Run({"set", form, "Planner1.Items[1].Category", "'Home'"});
    EXPECT_EQ(set.status, 0) << set.err;
    // 'Old' stays as it was: the edit replaces the assignment that counts and leaves the earlier
    // one alone.
    std::string expected = text;
    expected.replace(expected.find("'Work'"), 6, "'Home'");
    EXPECT_EQ(ReadFile(form), expected);
    Result bad = Run({"set", form, "Planner1.Items[1].Category", "'open"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("is not a value of a form file"), std::string::npos) << bad.err;
    EXPECT_EQ(ReadFile(form), expected);

    // A deleted item takes what it kept with it; the other keeps its bytes and its text.
    Result r = Run({"edit", form, "Planner1.Items", "delete", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Cuts from the first item's heading to the second's; the length is the difference of the two
    // positions.
    expected.erase(expected.find("      item\r\n"), expected.find("      item\r\n        Subject = 'Review'") - expected.find("      item\r\n"));
    EXPECT_EQ(ReadFile(form), expected);
    // What was item 1 is now item 0 and must bring its own kept text along. Priority belonged to
    // the deleted item, so asking the item that took over its index must fail.
    EXPECT_EQ(Run({"get", form, "Planner1.Items[0].Category"}).out, "'Home'\n");
    Result gone = Run({"get", form, "Planner1.Items[0].Priority"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_NE(gone.err.find("has no property Priority"), std::string::npos) << gone.err;
}

TEST_F(FormCommands, ACollectionEditRewritesOnlyTheItemsItChanged)
{
    // The edits work on a copy, so the example itself stays as it is for the other tests.
    const std::string planner = Copy(fs::path(QEV_SOURCE_DIR) / "examples" / "planner.dfm");
    const std::string original = ReadFile(planner);
    // The untouched items keep their numbers (Color = 15794160), the new one comes last.
    const std::string lastItemEnd = "        Color = 16777164\r\n      end";
    // The component's name alone is enough to reach its items here; the edits below name the
    // collection itself.
    Result r = Run({"edit", planner, "Planner1", "add"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected = original;
    size_t at = expected.find(lastItemEnd);
    ASSERT_NE(at, std::string::npos);
    // The new item goes in after the last item's "end" and before the ">" that closes the list.
    // That is why the inserted text begins with a line break and has none at its end.
    expected.insert(at + lastItemEnd.size(), "\r\n      item\r\n        StartTime = 540\r\n        EndTime = 600\r\n      end");
    EXPECT_EQ(ReadFile(planner), expected);

    // A removed item takes its lines with it, and only those.
    r = Run({"edit", planner, "Planner1.Items", "delete", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    size_t from = expected.find("      item\r\n        Subject = 'Design review'");
    // Searching from one past the start skips the heading of the item itself and finds the next
    // one, so the cut ends exactly where the following item begins.
    size_t to = expected.find("      item\r\n", from + 1);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    expected.erase(from, to - from);
    EXPECT_EQ(ReadFile(planner), expected);

    // The items after a removed one are still themselves, and keep their bytes.
    std::ofstream(planner, std::ios::binary | std::ios::trunc) << original;
    // Two operations in one command: the delete shifts the remaining items down by one before the
    // add appends, and the writer must still match each item with the text it was read from.
    r = Run({"edit", planner, "Planner1.Items", "delete", "0", "add"});
    ASSERT_EQ(r.status, 0) << r.err;
    expected = original;
    from = expected.find("      item\r\n        Subject = 'Stand-up'");
    to = expected.find("      item\r\n", from + 1);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    expected.erase(from, to - from);
    // The position is looked up again, as the erase above has moved everything behind it.
    expected.insert(expected.find(lastItemEnd) + lastItemEnd.size(),
                    "\r\n      item\r\n        StartTime = 540\r\n        EndTime = 600\r\n      end");
    EXPECT_EQ(ReadFile(planner), expected);
}

TEST_F(FormCommands, SetWritesWhatReadingGivesBack)
{
    const std::string twice = "object MainForm: TIWAppForm\r\n"
                              "  object Planner1: TKAVWebPlanner\r\n"
                              "    Left = 1\r\n"
                              "    Width = 100\r\n"
                              "    Left = 2\r\n"
                              "  end\r\n"
                              "end\r\n";
    const std::string hidden = "object MainForm: TIWAppForm\r\n  Visible = False\r\nend\r\n";
    const std::string planner = ReadFile(fs::path(QEV_SOURCE_DIR) / "examples" / "planner.dfm");
    // The text is held by reference, so the strings above have to outlive the table.
    struct Case {
        const std::string& text;
        std::string path, value;
        std::string from, to;  // the file's text that changes, and what it becomes
    } cases[] = {
        {planner, "PlannerForm.Name", "MyForm", "object PlannerForm:", "object MyForm:"},
        {planner, "Appointments.Name", "appointments", "object Appointments:", "object appointments:"},
        // At the writer's default but off the class's own: written, or the class's comes back.
        {planner, "Planner1.PopupEdit.Caption", "", "PopupEdit.Caption = 'Edit appointment'", "PopupEdit.Caption = ''"},
        {planner, "PlannerForm.Font.Name", "", "TIWAppForm\r\n", "TIWAppForm\r\n  Font.Name = ''\r\n"},
        {planner, "PlannerForm.Visible", "True", "TIWAppForm\r\n", "TIWAppForm\r\n  Visible = True\r\n"},
        {hidden, "MainForm.Visible", "True", "Visible = False", "Visible = True"},
        // The last assignment is the one that counts; back at the default, none is left.
        {twice, "Planner1.Left", "9", "Left = 2", "Left = 9"},
        {twice, "Planner1.Left", "0", "    Left = 1\r\n    Width = 100\r\n    Left = 2\r\n", "    Width = 100\r\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from its own text again, so an edit can't influence the case after it,
        // and expected needs just one replacement.
        std::ofstream(form, std::ios::binary | std::ios::trunc) << c.text;
        Result r = Run({"set", form, c.path, c.value});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string expected = c.text;
        expected.replace(expected.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(ReadFile(form), expected) << c.path;
        std::string path = c.path;
        // A path with a single dot that ends in .Name renames a component, and the old name is
        // gone afterwards: PlannerForm.Name set to MyForm is read back as MyForm.Name.
        // PlannerForm.Font.Name has two dots, names a font, and keeps its path.
        if (path.ends_with(".Name") && path.find('.') == path.rfind('.')) path = c.value + ".Name";  // renamed
        Result back = Run({"get", form, path});
        // An empty value is printed as a bare line break. Left set to 0 has no line in the file
        // any more, and reading must still give 0.
        EXPECT_EQ(back.out, c.value + "\n") << c.path << back.err;
    }
}

TEST_F(FormCommands, InspectShowsLineBreaksAndTabsOfAValueByTheirCode)
{
    std::ofstream(form, std::ios::binary | std::ios::trunc) << "object MainForm: TIWAppForm\r\n"
                                                               "  Caption = 'one'#13#10'two'#9'three'\r\n"
                                                               "end\r\n";
    // Each code has four hexadecimal digits: #13 becomes #$000D, #10 becomes #$000A and #9 becomes
    // #$0009. Printed raw, they would split the row or add a column to it.
    Result r = Run({"inspect", form});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\t[paMultiSelect,paRevertable]\tone#$000D#$000Atwo#$0009three\n"), std::string::npos) << r.out;
}

// A form's Width and Height are its outer size, ClientWidth and ClientHeight its client area;
// they differ by the frame of its BorderStyle (a sizeable form's adds 8 × 27, a dialog's 6,
// a tool window's 6 × 22, bsNone none), or by what the file gives when it gives both. Setting
// one changes both, and the file gets the one it gave.
TEST_F(FormCommands, WidthAndClientWidthDifferByTheFrameAndTheFileGetsTheOneItGave)
{
    const std::string client = "object F: TForm\r\n  Caption = 'F'\r\n  ClientHeight = 300\r\n  ClientWidth = 400\r\nend\r\n";
    const std::string outer = "object F: TForm\r\n  Width = 400\r\n  Height = 300\r\n  Caption = 'F'\r\nend\r\n";
    // Both widths are 400, so the difference the file gives is 0 and not the usual 8: setting one
    // to 500 makes both 500.
    const std::string both = "object F: TForm\r\n  Width = 400\r\n  ClientWidth = 400\r\nend\r\n";
    // With no size in the file, a new width is written as the client one: 500 less the frame of 8
    // gives ClientWidth = 492.
    const std::string neither = "object F: TForm\r\n  Caption = 'F'\r\nend\r\n";
    // The border style after the size it frames.
    const std::string dialog = "object F: TForm\r\n  Width = 400\r\n  BorderStyle = bsDialog\r\nend\r\n";
    // The style comes after the height, so its frame must count for a size that was read before
    // it: 300 less 22 gives 278.
    const std::string tool = "object F: TForm\r\n  ClientHeight = 300\r\n  BorderStyle = bsToolWindow\r\nend\r\n";
    const std::string none = "object F: TForm\r\n  BorderStyle = bsNone\r\n  ClientWidth = 400\r\nend\r\n";
    struct Case {
        const std::string& text;
        std::string path, value;
        std::string from, to;  // the file's text that changes, and what it becomes
        // Checked after the set, for the direction that was changed. On the form that gives
        // ClientHeight, setting Height to 200 stores 200 - 27 = 173, and the two then read 200 and
        // 173.
        int outer, client;     // then: Width and ClientWidth (Height and ClientHeight)
    } cases[] = {
        {client, "F.ClientWidth", "500", "ClientWidth = 400", "ClientWidth = 500", 508, 500},
        {client, "F.Height", "200", "ClientHeight = 300", "ClientHeight = 173", 200, 173},
        {outer, "F.ClientWidth", "500", "Width = 400", "Width = 508", 508, 500},
        {outer, "F.Height", "200", "Height = 300", "Height = 200", 200, 173},
        {outer, "F.ClientHeight", "200", "Height = 300", "Height = 227", 227, 200},
        {both, "F.ClientWidth", "500", "Width = 400\r\n  ClientWidth = 400", "Width = 500\r\n  ClientWidth = 500", 500, 500},
        {neither, "F.Width", "500", "'F'\r\n", "'F'\r\n  ClientWidth = 492\r\n", 500, 492},
        {dialog, "F.ClientWidth", "500", "Width = 400", "Width = 506", 506, 500},
        {tool, "F.Height", "300", "ClientHeight = 300", "ClientHeight = 278", 300, 278},
        {none, "F.Width", "500", "ClientWidth = 400", "ClientWidth = 500", 500, 500},
    };
    for (const Case& c : cases) {
        std::ofstream(form, std::ios::binary | std::ios::trunc) << c.text;
        Result r = Run({"set", form, c.path, c.value});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string expected = c.text;
        expected.replace(expected.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(ReadFile(form), expected) << c.path;
        // ClientHeight ends with Height too, so both names choose the vertical pair and the rest
        // the horizontal one.
        bool height = c.path.ends_with("Height");
        // Both sizes are read from the file by new processes, though it may hold only one of them;
        // the other has to be worked out from the frame again.
        Result outerNow = Run({"get", form, height ? "F.Height" : "F.Width"});
        Result clientNow = Run({"get", form, height ? "F.ClientHeight" : "F.ClientWidth"});
        EXPECT_EQ(outerNow.out, std::to_string(c.outer) + "\n") << c.path << " on\n" << c.text;
        EXPECT_EQ(clientNow.out, std::to_string(c.client) + "\n") << c.path << " on\n" << c.text;
    }
}

TEST_F(FormCommands, ConvertMakesAFormBinaryThatEveryCommandReadsAndSavesBinary)
{
    Result r = Run({"convert", form, "--to", "binary"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Wrote " + form + " (binary)\n");
    const std::string binary = ReadFile(form);
    // The IDE's resource header (named after the class), then the stream.
    EXPECT_EQ(binary.substr(0, 13), std::string("\xFF\x0A\x00TMAINFORM\x00", 13));
    EXPECT_EQ(binary.substr(19, 4), "TPF0");
    EXPECT_EQ(Run({"convert", form, "--to", "binary"}).out, "Unchanged " + form + " (binary)\n");
    EXPECT_EQ(Run({"get", form, "MainForm.Caption"}).out, "Main\n");
    EXPECT_EQ(Run({"get", form, "tmrRefresh.Interval"}).out, "500\n");

    // A change rewrites the value's bytes and the header's size, and nothing else.
    ASSERT_EQ(Run({"set", form, "MainForm.Caption", "New"}).status, 0);
    std::string expected = binary;
    expected.replace(expected.find("\x06\x04Main"), 6, "\x06\x03New");
    expected[15] = char(uint8_t(expected[15]) - 1);
    EXPECT_EQ(ReadFile(form), expected);

    std::string text = formText;
    text.replace(text.find("'Main'"), 6, "'New'");
    r = Run({"convert", form, "--to", "text", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, text);
    EXPECT_EQ(ReadFile(form), expected);
    r = Run({"convert", form, "--to", "text", "-o", (dir / "copy.dfm").string()});
    EXPECT_EQ(r.out, "Wrote " + (dir / "copy.dfm").string() + " (text)\n");
    EXPECT_EQ(ReadFile(dir / "copy.dfm"), text);
    ASSERT_EQ(Run({"convert", form, "--to", "text"}).status, 0);
    EXPECT_EQ(ReadFile(form), text);
}

// What a binary stream can't hold is refused with why, and nothing is written: by convert, and
// by a change saved into a binary form.
TEST_F(FormCommands, WhatAStreamCantHoldIsNeverWritten)
{
    const std::string longName(256, 'a');
    std::string text = formText;
    text.replace(text.find("TThirdPartyTimer"), 16, "T" + longName);
    std::ofstream(form, std::ios::binary | std::ios::trunc) << text;
    const std::string why = "qevplan: Cannot write the form as a binary stream: the class name 'T" + longName +
                            "' is longer than the 255 bytes a stream holds\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"convert", form, "--to", "binary"},
                                                 std::vector<std::string>{"convert", form, "--to", "binary", "-o", (dir / "out.dfm").string()}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, why);
        EXPECT_EQ(ReadFile(form), text);
        EXPECT_FALSE(fs::exists(dir / "out.dfm"));
    }

    std::ofstream(form, std::ios::binary | std::ios::trunc) << formText;
    ASSERT_EQ(Run({"convert", form, "--to", "binary"}).status, 0);
    const std::string binary = ReadFile(form);
    const Result r = Run({"set", form, "tmrRefresh.Name", longName, "--quiet"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qevplan: Cannot write the form as a binary stream: the component name '" + longName +
                         "' is longer than the 255 bytes a stream holds\n");
    EXPECT_EQ(ReadFile(form), binary);
}

TEST_F(FormCommands, AFileOfNeitherFormatIsSaidWhatItIsAndLeftAlone)
{
    const std::string png = (dir / "picture.dfm").string();
    std::ofstream(png, std::ios::binary) << "\x89PNG\r\n\x1A\n....";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"convert", png, "--to", "binary"},
                                                 std::vector<std::string>{"get", png, "Form1.Caption"}}) {
        Result r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(png + ": Not a form file: a PNG image"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(png), "\x89PNG\r\n\x1A\n....");
    Result r = Run({"convert", form, "--to", "xml"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("qevplan: --to takes text or binary, not 'xml'\n")) << r.err;
    // Another file is overwritten only when asked.
    r = Run({"convert", form, "--to", "binary", "-o", png});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qevplan: Cannot write file \"" + png + "\": it exists (--force overwrites it)\n");
    EXPECT_EQ(Run({"convert", form, "--to", "binary", "-o", png, "--force"}).status, 0);
    EXPECT_TRUE(ReadFile(png).ends_with(std::string("\0\0", 2)));
}
