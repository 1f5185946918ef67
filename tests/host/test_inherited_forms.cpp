// Inherited forms and frames on the command line: a form shows its ancestors' components,
// a frame's components are reached through the frame, and a change goes into the form's own
// file only, as what it changes of its ancestor.
#include "TestFiles.h"
#include "host/ShellRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class InheritedForms : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(QEV_BINARY_DIR) / "tests" / "host" / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* fixture : {"inheritance", "frames"})
            fs::copy(fs::path(QEV_SOURCE_DIR) / "tests" / "data" / "host" / fixture, dir / fixture, fs::copy_options::recursive);
    }

    struct Result {
        int status;
        std::string out, err;
    };
    Result Run(std::vector<std::string> args)
    {
        std::string command = ShellQuote(QEV_BINARY_DIR "/bin/qevplan");
        for (const std::string& a : args) command += " " + ShellQuote(a);
        fs::path err = dir / "stderr.txt";
        ShellResult r = RunShell(command + " 2>" + ShellQuote(err.string()));
        return {r.status, r.out, ReadFile(err)};
    }
    std::string Get(const fs::path& form, const std::string& path, std::vector<std::string> more = {})
    {
        std::vector<std::string> args{"get", form.string(), path, "--verbose"};
        args.insert(args.end(), more.begin(), more.end());
        Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    fs::path dir;
};

// A form of the same class as Base's form with one label of its own, inheriting from Parent.
std::string Unit(const std::string& name, const std::string& parent, const std::string& uses = "Forms")
{
    return "unit " + name + ";\n\ninterface\n\nuses\n  " + uses + ";\n\ntype\n  T" + name + " = class(" + parent +
           ")\n  end;\n\nimplementation\n\n{$R *.dfm}\n\nend.\n";
}

}  // namespace

TEST_F(InheritedForms, AnInheritedFormShowsItsAncestorsComponentsAndWritesOnlyWhatItChanges)
{
    const fs::path form = dir / "inheritance" / "app" / "MainForm.dfm";
    const fs::path base = dir / "inheritance" / "base" / "BaseForm.dfm";
    const std::string baseText = ReadFile(base);
    // The ancestor (found through the project's unit list) gives what the form doesn't say.
    EXPECT_EQ(Get(form, "Label1.Caption"), "Name\n");
    EXPECT_EQ(Get(form, "Button1.Caption"), "Go\n");
    EXPECT_EQ(Get(form, "Button1.Width"), "75\n");
    EXPECT_EQ(Get(form, "MainForm.ClientWidth"), "300\n");
    EXPECT_EQ(Get(form, "Edit1.Width"), "121\n");
    EXPECT_EQ(Run({"check-forms", (dir / "inheritance").string()}).status, 0);

    std::string text = ReadFile(form);
    ASSERT_EQ(Run({"set", form.string(), "Label1.Caption", "Surname"}).status, 0);
    // An inherited object of its own for the label, with the one property changed, in the
    // order of the controls (the ancestor's first).
    std::string expected = text;
    expected.insert(expected.find("  object Edit1"), "  inherited Label1: TLabel\r\n    Caption = 'Surname'\r\n  end\r\n");
    EXPECT_EQ(ReadFile(form), expected);
    EXPECT_EQ(Get(form, "Label1.Caption"), "Surname\n");
    // Back at its ancestor's value, the button's caption goes from the form's file.
    ASSERT_EQ(Run({"set", form.string(), "Button1.Caption", "OK"}).status, 0);
    expected.replace(expected.find("    Caption = 'Go'\r\n"), 20, "");
    EXPECT_EQ(ReadFile(form), expected);
    EXPECT_EQ(Get(form, "Button1.Caption"), "OK\n");
    EXPECT_EQ(ReadFile(base), baseText);
}

// Renamed, a component of an ancestor would no longer be found in it when the form is read
// again: refused, and the file left as it was, for an inherited form's component and a frame's.
TEST_F(InheritedForms, AComponentOfAnAncestorKeepsItsName)
{
    for (const auto& [form, path] : {std::pair{dir / "inheritance" / "app" / "MainForm.dfm", "Button1.Name"},
                                     std::pair{dir / "frames" / "Host.dfm", "Work.StreetEdit.Name"}}) {
        const std::string text = ReadFile(form);
        Result r = Run({"set", form.string(), path, "Renamed"});
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_NE(r.err.find("it was introduced in an ancestor form"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(form), text) << path;
    }
    // The form itself and a frame placed on it are the form's own.
    const fs::path host = dir / "frames" / "Host.dfm";
    ASSERT_EQ(Run({"set", host.string(), "Work.Name", "Office"}).status, 0);
    EXPECT_EQ(Get(host, "Office.StreetLabel.Caption"), "Street\n");
}

TEST_F(InheritedForms, AFramesComponentsAreReachedThroughTheFrameAndAChangeGoesIntoTheForm)
{
    const fs::path host = dir / "frames" / "Host.dfm";
    const fs::path frame = dir / "frames" / "AddressFrame.dfm";
    const std::string frameText = ReadFile(frame);
    EXPECT_EQ(Get(host, "Home.StreetLabel.Caption"), "Home street\n");
    EXPECT_EQ(Get(host, "Home.StreetLabel.Left"), "8\n");
    EXPECT_EQ(Get(host, "Home.StreetEdit.Left"), "80\n");
    EXPECT_EQ(Get(host, "Work.StreetLabel.Caption"), "Street\n");
    EXPECT_EQ(Get(host, "Work.Top"), "100\n");

    std::string expected = ReadFile(host);
    ASSERT_EQ(Run({"set", host.string(), "Work.StreetEdit.Left", "100"}).status, 0);
    expected.insert(expected.rfind("  end\r\nend\r\n"), "    inherited StreetEdit: TEdit\r\n      Left = 100\r\n    end\r\n");
    EXPECT_EQ(ReadFile(host), expected);
    EXPECT_EQ(Get(host, "Work.StreetEdit.Left"), "100\n");
    EXPECT_EQ(Get(host, "Home.StreetEdit.Left"), "80\n");
    EXPECT_EQ(ReadFile(frame), frameText);
}

// Seven forms, each inheriting from the one before and adding a label, across folders: the
// last (a .lfm) shows every label; where two units declare an ancestor, the one used wins.
TEST_F(InheritedForms, ChainsOfAncestorsAcrossFoldersAndFormats)
{
    const fs::path tree = dir / "chain";
    WriteFile(tree / "Project.lpi", "<CONFIG><ProjectOptions><Units>"
                                    "<Unit0><Filename Value=\"shared/Level0.pas\"/></Unit0>"
                                    "</Units></ProjectOptions></CONFIG>\n");
    for (int i = 0; i < 7; ++i) {
        const std::string name = "Level" + std::to_string(i);
        const fs::path folder = tree / (i == 0 ? "shared" : "forms" + std::to_string(i % 3));
        const std::string parent = i == 0 ? "TForm" : "TLevel" + std::to_string(i - 1);
        WriteFile(folder / (name + ".pas"), Unit(name, parent, i == 0 ? "Forms" : "Forms, Level" + std::to_string(i - 1)));
        WriteFile(folder / (name + (i == 6 ? ".lfm" : ".dfm")),
                  std::string(i == 0 ? "object " : "inherited ") + name + ": T" + name + "\n  object Label" +
                      std::to_string(i) + ": TLabel\n    Caption = '" + name + "'\n  end\nend\n");
    }
    // Another unit declaring TLevel2, found first (its folder sorts first), which no form uses.
    WriteFile(tree / "alpha" / "Other.pas", "unit Other;\ninterface\nuses Forms;\ntype\n  TLevel2 = class(TForm)\n  end;\n"
                                            "implementation\nend.\n");
    WriteFile(tree / "alpha" / "Other.dfm", "object Level2: TLevel2\n  object Label2: TLabel\n    Caption = 'other'\n  end\nend\n");
    const fs::path last = tree / "forms0" / "Level6.lfm";
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Get(last, "Label" + std::to_string(i) + ".Caption"), "Level" + std::to_string(i) + "\n");
    EXPECT_EQ(Run({"get", last.string(), "Label0.Caption", "--verbose"}).err, "");
}

TEST_F(InheritedForms, AnAncestorNotFoundIsSaidOnceAndTheFormOpensAsItsFileHasIt)
{
    // Alone in a folder: its unit names the ancestor, but no unit near it declares that.
    const fs::path alone = dir / "alone" / "deep" / "MainForm.dfm";
    fs::create_directories(alone.parent_path());
    fs::copy_file(dir / "inheritance" / "app" / "MainForm.dfm", alone);
    fs::copy_file(dir / "inheritance" / "app" / "MainForm.pas", alone.parent_path() / "MainForm.pas");
    Result r = Run({"get", alone.string(), "Button1.Caption", "--verbose"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Go\n");
    EXPECT_EQ(r.err, "qevplan: " + alone.string() + ": Line 1: TMainForm inherits from TBaseForm, whose form file was not "
                     "found: no unit with a form file beside it declares that class (looked in the form's folder " +
                     fs::canonical(alone.parent_path()).string() + ", the tree of " +
                     fs::canonical(alone.parent_path().parent_path()).string() + ")\n");
    // Given its folder, it is found.
    EXPECT_EQ(Get(alone, "Label1.Caption", {"--unit-path", (dir / "inheritance" / "base").string()}), "Name\n");
    // Lazarus's inline parts of components are no frames: nothing is said of them.
    WriteFile(dir / "lazarus" / "Editor.lfm", "object EditorForm: TEditorForm\n  inline SynEdit1: TSynEdit\n    Width = 200\n"
                                              "    inline TSynGutterPartList\n    end\n  end\nend\n");
    r = Run({"get", (dir / "lazarus" / "Editor.lfm").string(), "SynEdit1.Width", "--verbose"});
    EXPECT_EQ(r.out, "200\n");
    EXPECT_EQ(r.err.find("whose form file"), std::string::npos) << r.err;
}

// A form belongs to the project nearest it: where a project above that one names another unit
// of the same name, the nearest project's is taken.
TEST_F(InheritedForms, TheNearestProjectsAncestorIsTaken)
{
    const fs::path outer = dir / "outer";
    WriteFile(outer / "Outer.dpr", "program Outer;\nuses\n  Base in 'shared\\Base.pas';\nbegin\nend.\n");
    WriteFile(outer / "app" / "Inner.dpr", "program Inner;\nuses Forms;\nbegin\nend.\n");
    for (const auto& [folder, caption] : {std::pair{outer / "shared", "outer"}, std::pair{outer / "app" / "lib", "inner"}}) {
        WriteFile(folder / "Base.pas", Unit("Base", "TForm"));
        WriteFile(folder / "Base.dfm", "object Base: TBase\n  object Label1: TLabel\n    Caption = '" + std::string(caption) +
                                           "'\n  end\nend\n");
    }
    const fs::path form = outer / "app" / "forms" / "Main.dfm";
    WriteFile(form.parent_path() / "Main.pas", Unit("Main", "TBase", "Forms, Base"));
    WriteFile(form, "inherited Main: TMain\nend\n");
    EXPECT_EQ(Get(form, "Label1.Caption"), "inner\n");
}

// A base form with objects of classes the class list lacks (its own root's class, a grid, a
// component, a frame) and a form that inherits from it and changes some of their values.
class UnknownClassesInherited : public InheritedForms {
protected:
    void SetUp() override
    {
        InheritedForms::SetUp();
        WriteFile(dir / "unknown" / "Base.pas", Unit("Base", "TForm"));
        WriteFile(dir / "unknown" / "Base.dfm", "object Base: TBase\n"
                                                "  Caption = 'Base'\n"
                                                "  Magic = 42\n"
                                                "  Shared = 'base'\n"
                                                "  object Grid1: TThirdPartyGrid\n"
                                                "    Left = 8\n"
                                                "    Top = 8\n"
                                                "    Width = 100\n"
                                                "    Height = 50\n"
                                                "    Columns = 3\n"
                                                "    Title = 'Grid'\n"
                                                "  end\n"
                                                "  object Clock1: TThirdPartyClock\n"
                                                "    Interval = 10\n"
                                                "  end\n"
                                                "  object Button1: TButton\n"
                                                "    Width = 'wide'\n"
                                                "  end\n"
                                                "end\n");
        WriteFile(dir / "unknown" / "Part.pas", Unit("Part", "TFrame"));
        WriteFile(dir / "unknown" / "Part.dfm", "object Part: TPart\n"
                                                "  Width = 200\n"
                                                "  Height = 40\n"
                                                "  Color = clBtnFace\n"
                                                "  HelpContext = 5\n"
                                                "  object Edit1: TEdit\n"
                                                "    Left = 'far'\n"
                                                "  end\n"
                                                "end\n");
        WriteFile(dir / "unknown" / "Main.pas", Unit("Main", "TBase", "Forms, Base, Part"));
        main = dir / "unknown" / "Main.dfm";
        WriteFile(main, MainText);
    }

    fs::path main;
    const std::string MainText = "inherited Main: TMain\n"
                                 "  Shared = 'main'\n"
                                 "  inherited Grid1: TThirdPartyGrid\n"
                                 "    Columns = 5\n"
                                 "  end\n"
                                 "  inline Top: TPart\n"
                                 "    Width = 200\n"
                                 "    Height = 40\n"
                                 "    Color = clRed\n"
                                 "  end\n"
                                 "  inline Bottom: TPart\n"
                                 "    Top = 50\n"
                                 "    Width = 200\n"
                                 "    Height = 40\n"
                                 "  end\n"
                                 "end\n";
};

TEST_F(UnknownClassesInherited, TheValueThatAppliesIsShownAndAnEditGoesIntoTheFormOnly)
{
    const std::string baseText = ReadFile(dir / "unknown" / "Base.dfm");
    const std::pair<const char*, const char*> values[] = {
        {"Grid1.Columns", "5"},         // the form's over its ancestor's
        {"Grid1.Title", "'Grid'"},      // the ancestor's, which the form doesn't change
        {"Grid1.Left", "8"},
        {"Clock1.Interval", "10"},
        {"Main.Magic", "42"},
        {"Main.Shared", "'main'"},
        {"Top.Color", "clRed"},         // what places the frame over the frame's own file
        {"Top.HelpContext", "5"},
        {"Bottom.Color", "clBtnFace"},
    };
    for (const auto& [path, value] : values) EXPECT_EQ(Get(main, path), value + std::string("\n")) << path;

    for (const auto& [path, value] : {std::pair{"Grid1.Title", "'New'"}, {"Grid1.Columns", "7"}, {"Clock1.Interval", "20"},
                                      {"Main.Magic", "43"}, {"Bottom.HelpContext", "6"}})
        ASSERT_EQ(Run({"set", main.string(), path, value}).status, 0) << path;
    EXPECT_EQ(ReadFile(main), "inherited Main: TMain\n"
                              "  Shared = 'main'\n"
                              "  Magic = 43\n"
                              "  inherited Grid1: TThirdPartyGrid\n"
                              "    Columns = 7\n"
                              "    Title = 'New'\n"
                              "  end\n"
                              "  inline Top: TPart\n"
                              "    Width = 200\n"
                              "    Height = 40\n"
                              "    Color = clRed\n"
                              "  end\n"
                              "  inline Bottom: TPart\n"
                              "    Top = 50\n"
                              "    Width = 200\n"
                              "    Height = 40\n"
                              "    HelpContext = 6\n"
                              "  end\n"
                              "  inherited Clock1: TThirdPartyClock\n"
                              "    Interval = 20\n"
                              "  end\n"
                              "end\n");
    EXPECT_EQ(Get(main, "Grid1.Title"), "'New'\n");
    EXPECT_EQ(Get(main, "Bottom.HelpContext"), "6\n");
    EXPECT_EQ(Get(main, "Top.HelpContext"), "5\n");
    EXPECT_EQ(ReadFile(dir / "unknown" / "Base.dfm"), baseText);
}

TEST_F(UnknownClassesInherited, WhatTheAncestorsFilesKeepIsSaidOnceAfterTheirNames)
{
    Result r = Run({"get", main.string(), "Grid1.Columns", "--verbose"});
    EXPECT_EQ(r.status, 0);
    const std::string form = "qevplan: " + main.string() + ": ";
    EXPECT_EQ(r.err, form + "Line 2: Main.Shared: a form has no such property; kept as text\n" +
                         form + "Line 6: Class TPart not found: Top keeps its properties as text\n" +
                         form + "Line 11: Class TPart not found: Bottom keeps its properties as text\n" +
                         form + "Base.dfm, Line 3: Base.Magic: a form has no such property; kept as text\n" +
                         form + "Base.dfm, Line 4: Base.Shared: a form has no such property; kept as text\n" +
                         form + "Base.dfm, Line 5: Class TThirdPartyGrid not found: Grid1 keeps its properties as text\n" +
                         form + "Base.dfm, Line 13: Class TThirdPartyClock not found: Clock1 keeps its properties as text\n" +
                         form + "Base.dfm, Line 17: Error reading Button1.Width: Invalid property value: expected an integer\n" +
                         form + "Part.dfm, Line 7: Error reading Edit1.Left: Invalid property value: expected an integer\n");
}
