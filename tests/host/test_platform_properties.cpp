// Each platform's forms offer the properties that platform stores, and no other: a .dfm
// control has no anchor sides or border spacing, a .lfm control no margins or Explicit
// bounds, through the design session and through the command line alike; a file that has
// one anyway keeps it.
#include "TestFiles.h"
#include "DesignSession.h"
#include "host/ShellRun.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const char* const FormText =
    "object Form1: TForm\n"
    "  Caption = 'Form1'\n"
    "  ClientHeight = 200\n"
    "  ClientWidth = 300\n"
    "  object Label1: TLabel\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    Width = 40\n"
    "    Height = 13\n"
    "    Caption = 'Label1'\n"
    "  end\n"
    "  object Panel1: TPanel\n"
    "    Left = 8\n"
    "    Top = 40\n"
    "    Width = 200\n"
    "    Height = 100\n"
    "    TabOrder = 0\n"
    "  end\n"
    "  object LabeledEdit1: TLabeledEdit\n"
    "    Left = 8\n"
    "    Top = 160\n"
    "    Width = 120\n"
    "    Height = 21\n"
    "    EditLabel.Width = 60\n"
    "    EditLabel.Height = 13\n"
    "    EditLabel.Caption = 'LabeledEdit1'\n"
    "    TabOrder = 1\n"
    "  end\n"
    "end\n";

struct Case {
    const char* extension;
    const char* path;
    const char* value;
    const char* refusal;  // nullptr: the platform offers the property
};

const Case Cases[] = {
    {".dfm", "Label1.BorderSpacing.Left", "5", "Label1: BorderSpacing is not a property of TLabel in a VCL form"},
    {".dfm", "Label1.AnchorSideLeft.Side", "asrBottom", "Label1: AnchorSideLeft is not a property of TLabel in a VCL form"},
    {".dfm", "Panel1.ChildSizing.LeftRightSpacing", "4", "Panel1: ChildSizing is not a property of TPanel in a VCL form"},
    {".dfm", "Panel1.OnUTF8KeyPress", "", "Panel1: OnUTF8KeyPress is not a property of TPanel in a VCL form"},
    {".dfm", "LabeledEdit1.EditLabel.AnchorSideTop.Side", "asrBottom",
     "LabeledEdit1.EditLabel: AnchorSideTop is not a property of TBoundLabel in a VCL form"},
    {".dfm", "Label1.Margins.Left", "5", nullptr},
    {".dfm", "Label1.AlignWithMargins", "True", nullptr},
    {".dfm", "Panel1.Padding.Left", "2", nullptr},
    {".dfm", "Label1.Caption", "Name", nullptr},
    {".lfm", "Panel1.AlignWithMargins", "True", "Panel1: AlignWithMargins is not a property of TPanel in an LCL form"},
    {".lfm", "Label1.Margins.Left", "5", "Label1: Margins is not a property of TLabel in an LCL form"},
    {".lfm", "Panel1.Padding.Left", "2", "Panel1: Padding is not a property of TPanel in an LCL form"},
    {".lfm", "Label1.ExplicitLeft", "8", "Label1: ExplicitLeft is not a property of TLabel in an LCL form"},
    {".lfm", "Label1.StyleElements", "[]", "Label1: StyleElements is not a property of TLabel in an LCL form"},
    {".lfm", "LabeledEdit1.EditLabel.ExplicitWidth", "60",
     "LabeledEdit1.EditLabel: ExplicitWidth is not a property of TBoundLabel in an LCL form"},
    {".lfm", "Label1.BorderSpacing.Left", "5", nullptr},
    {".lfm", "Label1.AnchorSideLeft.Side", "asrBottom", nullptr},
    {".lfm", "Panel1.ChildSizing.LeftRightSpacing", "4", nullptr},
    {".lfm", "Label1.Caption", "Name", nullptr},
};

class PlatformProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(QEV_BINARY_DIR) / "tests" / "host" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // A copy of Text as the form Name (its extension says its platform).
    std::string Form(const std::string& name, const std::string& text = FormText)
    {
        fs::path file = dir / name;
        WriteFile(file, text);
        return file.string();
    }

    ShellResult Run(const std::string& args)
    {
        return RunShell(ShellQuote(QEV_BINARY_DIR "/bin/qevplan") + " " + args + " 2>" + ShellQuote((dir / "err").string()));
    }
    std::string Errors() { return ReadFile(dir / "err"); }

    fs::path dir;
};

TEST_F(PlatformProperties, TheSessionOffersEachPlatformItsOwnPropertiesAndRefusesTheOthers)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + c.path);
        TDesignSession session;
        session.OpenForm(Form(std::string("form") + c.extension));
        const String path = Utf8ToString(c.path);
        if (!c.refusal) {
            TIntf<IProperty> prop = session.FindProperty(path);
            prop->SetValue(Utf8ToString(c.value));
            EXPECT_EQ(StringToUtf8(prop->GetValue()), c.value);
            continue;
        }
        try {
            session.FindProperty(path);
            ADD_FAILURE() << "offered";
        } catch (const EPropertyError& e) {
            EXPECT_EQ(StringToUtf8(e.Message()), c.refusal);
        }
    }
}

TEST_F(PlatformProperties, SetWritesOnlyWhatTheFilesPlatformStores)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + c.path);
        if (!*c.value) continue;  // an event takes a method of the form's unit
        const std::string form = Form(std::string("form") + c.extension);
        ShellResult set = Run("set " + ShellQuote(form) + " " + ShellQuote(c.path) + " " + ShellQuote(c.value));
        if (c.refusal) {
            EXPECT_EQ(set.status, 1);
            EXPECT_NE(Errors().find(c.refusal), std::string::npos) << Errors();
            EXPECT_EQ(ReadFile(form), FormText);
            // Nor does inspect list it: "Label1.BorderSpacing" begins no line.
            const std::string refused(c.refusal);
            const size_t from = refused.find(": ") + 2;
            const std::string name = "." + refused.substr(from, refused.find(' ', from) - from);
            const std::string path(c.path);
            const std::string prefix = path.substr(0, path.find(name) + name.size());
            std::istringstream listed(Run("inspect " + ShellQuote(form) + " " + path.substr(0, path.find('.'))).out);
            for (std::string line; std::getline(listed, line);)
                EXPECT_FALSE(line.starts_with(prefix + "\t") || line.starts_with(prefix + ".")) << line;
            continue;
        }
        EXPECT_EQ(set.status, 0) << Errors();
        EXPECT_EQ(Run("get " + ShellQuote(form) + " " + ShellQuote(c.path)).out, std::string(c.value) + "\n");
    }
}

TEST_F(PlatformProperties, AFileThatHasTheOtherPlatformsPropertyKeepsIt)
{
    // Lines that the other platform's IDE would not read, hand-edited in: kept as they are
    // when another property is set.
    const std::pair<const char*, const char*> cases[] = {
        {"form.dfm", "    BorderSpacing.Left = 4\n    AnchorSideLeft.Control = Panel1\n"},
        {"form.lfm", "    AlignWithMargins = True\n    Margins.Left = 2\n    ExplicitLeft = 9\n"},
    };
    for (const auto& [name, lines] : cases) {
        SCOPED_TRACE(name);
        std::string text = FormText;
        text.insert(text.find("    Caption = 'Label1'\n"), lines);
        const std::string form = Form(name, text);
        ShellResult set = Run("set " + ShellQuote(form) + " Label1.Caption Name");
        ASSERT_EQ(set.status, 0) << Errors();
        const std::string saved = ReadFile(form);
        EXPECT_NE(saved.find(std::string(lines) + "    Caption = 'Name'\n"), std::string::npos) << saved;
    }
}

// A value set is written in the layout of the file's platform: a long text in pieces in a
// .dfm, on one line in a .lfm, as the LCL writes it.
TEST_F(PlatformProperties, AValueSetIsWrittenInTheLayoutOfTheFilesPlatform)
{
    const std::string text(70, 'a');
    const std::pair<const char*, std::string> cases[] = {
        {"form.dfm", "    Caption = \n      '" + std::string(64, 'a') + "' +\n      'aaaaaa'\n"},
        {"form.lfm", "    Caption = '" + text + "'\n"},
    };
    for (const auto& [name, written] : cases) {
        SCOPED_TRACE(name);
        const std::string form = Form(name);
        ASSERT_EQ(Run("set " + ShellQuote(form) + " Label1.Caption " + text).status, 0) << Errors();
        const std::string saved = ReadFile(form);
        EXPECT_NE(saved.find(written + "  end\n"), std::string::npos) << saved;
    }
}

}  // namespace
