// The open form's history: each change an undo step that takes back exactly what it did, so
// that a form undone to its file saves nothing, and made again saves the change.
#include "TestFiles.h"
#include "DesignSession.h"

#include "db/DB.h"
#include "rtl/SysUtils.h"
#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/Buttons.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char StepsForm[] =
    "object Form1: TForm\r\n"
    "  Left = 0\r\n"
    "  Top = 0\r\n"
    "  Caption = 'Steps'\r\n"
    "  ClientHeight = 240\r\n"
    "  ClientWidth = 320\r\n"
    "  object Bar: TPanel\r\n"
    "    Left = 0\r\n"
    "    Top = 0\r\n"
    "    Width = 320\r\n"
    "    Height = 41\r\n"
    "    Align = alTop\r\n"
    "    object Inner: TButton\r\n"
    "      Left = 8\r\n"
    "      Top = 8\r\n"
    "      Width = 75\r\n"
    "      Height = 25\r\n"
    "      Caption = 'Inner'\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object OK: TButton\r\n"
    "    Left = 16\r\n"
    "    Top = 60\r\n"
    "    Width = 75\r\n"
    "    Height = 25\r\n"
    "    Caption = 'OK'\r\n"
    "    TabOrder = 1\r\n"
    "  end\r\n"
    "  object Cancel: TButton\r\n"
    "    Left = 100\r\n"
    "    Top = 60\r\n"
    "    Width = 75\r\n"
    "    Height = 25\r\n"
    "    Caption = 'Cancel'\r\n"
    "    Color = 255\r\n"
    "    TabOrder = 2\r\n"
    "  end\r\n"
    "  object Status: TStatusBar\r\n"
    "    Left = 0\r\n"
    "    Top = 221\r\n"
    "    Width = 320\r\n"
    "    Height = 19\r\n"
    "    Panels = <\r\n"
    "      item\r\n"
    "        Text = 'one'\r\n"
    "        Width = 50\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Text = 'two'\r\n"
    "        Width = 50\r\n"
    "      end>\r\n"
    "  end\r\n"
    "  object Body: TPanel\r\n"
    "    Left = 0\r\n"
    "    Top = 41\r\n"
    "    Width = 320\r\n"
    "    Height = 180\r\n"
    "    Align = alClient\r\n"
    "  end\r\n"
    "  object Tree1: TVirtualStringTree\r\n"
    "    Left = 16\r\n"
    "    Top = 100\r\n"
    "    Width = 150\r\n"
    "    Height = 80\r\n"
    "    Header.Height = 20\r\n"
    "  end\r\n"
    "  object Source: TDataSource\r\n"
    "    DataSet = Data\r\n"
    "  end\r\n"
    "  object Data: TSQLiteDataSet\r\n"
    "    TableName = 'T'\r\n"
    "  end\r\n"
    "end\r\n";

class OpenFormTest : public ::testing::Test {
public:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = fs::temp_directory_path() / ("qevplan-openform-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        File = Folder / "steps.dfm";
        std::ofstream(File, std::ios::binary) << StepsForm;
        // The package brings the data sets' classes, as it does for the command line.
        Session.LoadPackage(QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl");
        Session.OpenForm(File.string());
    }
    void TearDown() override
    {
        Session.Close();
        fs::remove_all(Folder);
    }

    TOpenForm& Form() { return Session.Form(); }
    TComponent* Component(const char16_t* name) { return Form().Root()->FindComponent(name); }
    template <class T>
    T* Get(const char16_t* name)
    {
        return As<T>(Component(name));
    }
    // Sets a property through its editor, as the inspector does, as one step on Objects.
    void Set(const String& path, const String& value, const std::vector<TPersistent*>& objects, const String& mergeKey = {})
    {
        Form().Change(u"Set " + path, objects, [&] { Session.FindProperty(path)->SetValue(value); }, false, mergeKey);
    }

    TDesignSession Session;
    fs::path Folder, File;
};

// Each change, undone, leaves the form as its file has it, so saving writes nothing; made
// again, it is saved and read back.
TEST_F(OpenFormTest, EveryKindOfStepUndoneSavesNothingAndRedoneIsSaved)
{
    struct TCase {
        const char* Name;
        std::function<void(OpenFormTest&)> Change;
        std::function<void(OpenFormTest&)> ExpectDone;  // on the form, and on the form read back from its file
    };
    const TCase cases[] = {
        {"a value through its editor",
         [](OpenFormTest& t) { t.Set(u"OK.Caption", u"Fine", {t.Component(u"OK")}); },
         [](OpenFormTest& t) { EXPECT_EQ(t.Get<TButton>(u"OK")->Caption(), u"Fine"); }},
        {"an alignment, which moves what lies beside",
         [](OpenFormTest& t) { t.Set(u"Bar.Align", u"alBottom", {t.Component(u"Bar")}); },
         [](OpenFormTest& t) {
             // The client panel takes the room the bar left at the top.
             EXPECT_EQ(t.Get<TPanel>(u"Bar")->Align(), TAlign::alBottom);
             EXPECT_GE(t.Get<TPanel>(u"Bar")->Top(), 240 - 41 - 19);
             EXPECT_EQ(t.Get<TPanel>(u"Body")->Top(), 0);
         }},
        {"a name, which the references follow",
         [](OpenFormTest& t) { t.Set(u"Data.Name", u"Records", {t.Component(u"Data")}); },
         [](OpenFormTest& t) {
             EXPECT_EQ(t.Component(u"Data"), nullptr);
             EXPECT_EQ(t.Get<TDataSource>(u"Source")->DataSet(), t.Component(u"Records"));
         }},
        {"components deleted, with what refers to them",
         [](OpenFormTest& t) { t.Form().Delete(u"Delete OK, Data", {t.Component(u"OK"), t.Component(u"Data")}); },
         [](OpenFormTest& t) {
             EXPECT_EQ(t.Component(u"OK"), nullptr);
             EXPECT_EQ(t.Get<TDataSource>(u"Source")->DataSet(), nullptr);
             EXPECT_EQ(t.Get<TButton>(u"Cancel")->TabOrder(), 1);
         }},
        {"a container deleted with what it holds",
         [](OpenFormTest& t) { t.Form().Delete(u"Delete Bar", {t.Component(u"Bar")}); },
         [](OpenFormTest& t) {
             EXPECT_EQ(t.Component(u"Bar"), nullptr);
             EXPECT_EQ(t.Component(u"Inner"), nullptr);
         }},
        {"an item of a collection deleted",
         [](OpenFormTest& t) {
             auto* status = t.Get<TStatusBar>(u"Status");
             t.Form().Change(u"Delete Item 0", {status}, [&] { status->Panels()->Delete(0); }, true);
         },
         [](OpenFormTest& t) {
             ASSERT_EQ(t.Get<TStatusBar>(u"Status")->Panels()->Count(), 1);
             EXPECT_EQ(static_cast<TStatusPanel*>(t.Get<TStatusBar>(u"Status")->Panels()->Items(0))->Text(), u"two");
         }},
        {"a value that a class of another library keeps as text",
         [](OpenFormTest& t) { t.Set(u"Tree1.Header.Height", u"30", {t.Component(u"Tree1")}); },
         [](OpenFormTest& t) { EXPECT_EQ(t.Session.FindProperty(u"Tree1.Header.Height")->GetValue(), u"30"); }},
        {"a control put into another parent",
         [](OpenFormTest& t) {
             auto* cancel = t.Get<TButton>(u"Cancel");
             t.Form().Change(u"Move Cancel", {cancel}, [&] {
                 cancel->SetParent(t.Get<TPanel>(u"Bar"));
                 cancel->SetBounds(100, 8, 75, 25);
             });
         },
         [](OpenFormTest& t) {
             EXPECT_EQ(t.Get<TButton>(u"Cancel")->Parent(), t.Component(u"Bar"));
             EXPECT_EQ(t.Get<TButton>(u"Cancel")->Top(), 8);
         }},
        {"a control brought to the front",
         [](OpenFormTest& t) {
             auto* form = Is<TWinControl>(t.Form().Root());
             t.Form().Change(u"Bring OK to Front", {t.Component(u"OK")},
                             [&] { form->SetControlIndex(t.Get<TButton>(u"OK"), form->ControlCount() - 1); });
         },
         [](OpenFormTest& t) {
             auto* form = Is<TWinControl>(t.Form().Root());
             EXPECT_EQ(form->Controls(form->ControlCount() - 1), t.Component(u"OK"));
         }},
        {"components pasted into a container",
         [](OpenFormTest& t) {
             TFormFile objects = TFormFile::Parse("object Clipboard: TForm\n  object Extra: TButton\n    Left = 90\n    Top = 8\n"
                                                  "    Caption = 'Extra'\n  end\nend\n");
             t.Form().AddObjects(u"Paste Extra", objects, t.Component(u"Bar"));
         },
         [](OpenFormTest& t) {
             ASSERT_NE(t.Get<TButton>(u"Extra"), nullptr);
             EXPECT_EQ(t.Get<TButton>(u"Extra")->Parent(), t.Component(u"Bar"));
             EXPECT_EQ(t.Get<TButton>(u"Extra")->Caption(), u"Extra");
         }},
        {"a component from the palette",
         [](OpenFormTest& t) { t.Form().Add(TButton::StaticClass(), t.Form().Root(), {200, 120}); },
         [](OpenFormTest& t) {
             ASSERT_NE(t.Get<TButton>(u"Button1"), nullptr);
             EXPECT_EQ(t.Get<TButton>(u"Button1")->Left(), 200);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(File, std::ios::binary | std::ios::trunc) << StepsForm;
        Session.OpenForm(File.string());
        c.Change(*this);
        ASSERT_TRUE(Form().CanUndo());
        EXPECT_TRUE(Form().Modified());
        c.ExpectDone(*this);

        Form().Undo();
        EXPECT_FALSE(Form().Modified());
        EXPECT_FALSE(Form().Save()) << "the form undone is what its file holds";
        EXPECT_EQ(ReadFile(File), StepsForm);

        Form().Redo();
        EXPECT_TRUE(Form().Modified());
        c.ExpectDone(*this);
        EXPECT_TRUE(Form().Save());
        EXPECT_FALSE(Form().Modified());
        Session.OpenForm(File.string());
        c.ExpectDone(*this);
    }
}

// A form whose objects the writer would write otherwise: properties in another order, sizes
// left out that a label takes from its text.
const char BoxForm[] =
    "object Form1: TForm\r\n"
    "  Caption = 'Box'\r\n"
    "  ClientHeight = 200\r\n"
    "  ClientWidth = 300\r\n"
    "  object Box: TGroupBox\r\n"
    "    Caption = 'Options'\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 200\r\n"
    "    Height = 120\r\n"
    "    TabOrder = 0\r\n"
    "    object Prompt: TLabel\r\n"
    "      Left = 8\r\n"
    "      Top = 20\r\n"
    "      Caption = 'Choose'\r\n"
    "    end\r\n"
    "    object One: TCheckBox\r\n"
    "      Caption = 'One'\r\n"
    "      Left = 8\r\n"
    "      Top = 40\r\n"
    "      Width = 97\r\n"
    "      Height = 17\r\n"
    "      TabOrder = 0\r\n"
    "    end\r\n"
    "    object Two: TCheckBox\r\n"
    "      Left = 8\r\n"
    "      Top = 64\r\n"
    "      Width = 97\r\n"
    "      Height = 17\r\n"
    "      Caption = 'Two'\r\n"
    "      TabOrder = 1\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Go: TButton\r\n"
    "    Left = 8\r\n"
    "    Top = 140\r\n"
    "    Width = 75\r\n"
    "    Height = 25\r\n"
    "    Caption = 'Go'\r\n"
    "    TabOrder = 1\r\n"
    "  end\r\n"
    "end\r\n";

// Undone after a save, a step is written as the file had it: a number stays a number, a
// component deleted comes back with its object's bytes, where it stood.
// A published value, one that a control of an unknown class keeps as the file gave it, and
// components deleted with what they hold.
TEST_F(OpenFormTest, AStepUndoneAfterASaveIsWrittenAsTheFileHadIt)
{
    const struct {
        const char* Name;
        const char* Text;  // the form's file
        std::function<void(OpenFormTest&)> Change;
        const char* Line;  // in the file with the change saved
        bool Written;      // or gone from it
    } cases[] = {
        {"a colour", StepsForm, [](OpenFormTest& t) { t.Set(u"Cancel.Color", u"clBlue", {t.Component(u"Cancel")}); },
         "    Color = clBlue\r\n", true},
        {"a value kept as text", StepsForm,
         [](OpenFormTest& t) { t.Set(u"Tree1.Header.Height", u"30", {t.Component(u"Tree1")}); },
         "    Header.Height = 30\r\n", true},
        {"a container deleted with what it holds", BoxForm,
         [](OpenFormTest& t) { t.Form().Delete(u"Delete Box", {t.Component(u"Box")}); }, "object Box:", false},
        {"a container and what stands after it deleted", BoxForm,
         [](OpenFormTest& t) { t.Form().Delete(u"Delete Box, Go", {t.Component(u"Box"), t.Component(u"Go")}); },
         "object Go:", false},
        {"a data set that another component refers to deleted", StepsForm,
         [](OpenFormTest& t) { t.Form().Delete(u"Delete Data", {t.Component(u"Data")}); }, "DataSet = Data", false},
        {"a control with collection items deleted, and the last in the tab order", StepsForm,
         [](OpenFormTest& t) { t.Form().Delete(u"Delete Status, Body", {t.Component(u"Status"), t.Component(u"Body")}); },
         "object Status:", false},
        {"a control inside a container deleted", BoxForm,
         [](OpenFormTest& t) { t.Form().Delete(u"Delete One", {t.Component(u"One")}); }, "object One:", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(File, std::ios::binary | std::ios::trunc) << c.Text;
        Session.OpenForm(File.string());
        auto changed = [&](const std::string& text) { return (text.find(c.Line) != std::string::npos) == c.Written; };
        c.Change(*this);
        ASSERT_TRUE(Form().Save());
        EXPECT_TRUE(changed(ReadFile(File)));
        Form().Undo();
        ASSERT_TRUE(Form().Save());
        EXPECT_EQ(ReadFile(File), c.Text);
        Form().Redo();
        ASSERT_TRUE(Form().Save());
        EXPECT_TRUE(changed(ReadFile(File)));
        // The text the designer shows is made the same way as a save.
        Form().Undo();
        EXPECT_EQ(Form().Document()->Text(), c.Text);
        Form().Redo();
        EXPECT_TRUE(changed(Form().Document()->Text()));
        Form().Undo();
        ASSERT_TRUE(Form().Save());
        EXPECT_EQ(ReadFile(File), c.Text);
    }
}

// A component whose step the history lets go of is gone from the file for good; what stays
// is written as before.
TEST_F(OpenFormTest, AComponentTheHistoryLetsGoOfStaysOutOfTheFile)
{
    std::ofstream(File, std::ios::binary | std::ios::trunc) << BoxForm;
    Session.OpenForm(File.string());
    Form().Add(TButton::StaticClass(), Component(u"Box"), {100, 20});
    ASSERT_TRUE(Form().Save());
    Form().Undo();
    ASSERT_TRUE(Form().Save());
    EXPECT_EQ(ReadFile(File), BoxForm);
    // A new step drops the addition that could be made again.
    Set(u"Go.Caption", u"Run", {Component(u"Go")});
    EXPECT_FALSE(Form().CanRedo());
    ASSERT_TRUE(Form().Save());
    std::string expected = BoxForm;
    expected.replace(expected.find("Caption = 'Go'"), 14, "Caption = 'Run'");
    EXPECT_EQ(ReadFile(File), expected);
    Form().Undo();
    ASSERT_TRUE(Form().Save());
    EXPECT_EQ(ReadFile(File), BoxForm);
}

TEST_F(OpenFormTest, AnUndoneDeletionBringsBackTheSameComponentsWhereTheyWere)
{
    TComponent* ok = Component(u"OK");
    TComponent* inner = Component(u"Inner");
    auto* bar = Get<TPanel>(u"Bar");
    Form().Delete(u"Delete OK, Bar", {ok, bar});
    EXPECT_EQ(Form().UndoName(), u"Delete OK, Bar");
    Form().Undo();
    EXPECT_EQ(Component(u"OK"), ok);
    EXPECT_EQ(Component(u"Inner"), inner);
    EXPECT_EQ(As<TControl>(inner)->Parent(), bar);
    auto* form = Is<TWinControl>(Form().Root());
    EXPECT_EQ(form->ControlIndex(bar), 0);
    EXPECT_EQ(Get<TButton>(u"OK")->TabOrder(), 1);
    EXPECT_EQ(Get<TButton>(u"Cancel")->TabOrder(), 2);
    Form().Redo();
    EXPECT_EQ(Component(u"OK"), nullptr);
}

// A component added (from the palette, pasted) is written as its first text shows it, by
// every save after: what it has of its own, which that text leaves out, is not added later.
TEST_F(OpenFormTest, AnAddedComponentIsWrittenTheSameByEverySave)
{
    Form().Add(TButton::StaticClass(), Form().Root(), {200, 120});
    TFormFile pasted = TFormFile::Parse("object Clipboard: TForm\n  object Note: TLabel\n    Left = 8\n    Top = 8\n"
                                        "    Caption = 'Note'\n  end\nend\n");
    Form().AddObjects(u"Paste Note", pasted, Component(u"Bar"));
    const std::string shown = Form().Document()->Text();
    EXPECT_EQ(shown.find("ParentColor"), std::string::npos) << shown;
    ASSERT_TRUE(Form().Save());
    EXPECT_EQ(ReadFile(File), shown);
    Set(u"Button1.Caption", u"Go", {Component(u"Button1")});
    ASSERT_TRUE(Form().Save());
    size_t at = shown.find("Caption = 'Button1'");
    EXPECT_EQ(ReadFile(File), std::string(shown).replace(at, 19, "Caption = 'Go'"));
}

// A component that an ancestor brings (here a frame's, whose file isn't found) would come back
// from the ancestor when the form is read again: deleting it is refused, the frame may go.
TEST_F(OpenFormTest, AComponentOfAnAncestorCannotBeDeleted)
{
    const fs::path file = Folder / "framed.dfm";
    std::ofstream(file, std::ios::binary) << "object Form1: TForm\r\n"
                                             "  inline Frame1: TMissingFrame\r\n"
                                             "    Left = 8\r\n"
                                             "    Top = 8\r\n"
                                             "    inherited Label1: TLabel\r\n"
                                             "      Caption = 'Own'\r\n"
                                             "    end\r\n"
                                             "  end\r\n"
                                             "end\r\n";
    Session.OpenForm(file.string());
    TComponent* frame = Component(u"Frame1");
    ASSERT_NE(frame, nullptr);
    TComponent* label = frame->FindComponent(u"Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_THROW(Form().Delete(u"Delete Label1", {label}), EComponentError);
    EXPECT_EQ(frame->FindComponent(u"Label1"), label);
    EXPECT_FALSE(Form().CanUndo());
    EXPECT_THROW(label->SetName(u"Renamed"), EComponentError);
    Form().Delete(u"Delete Frame1", {frame});
    EXPECT_EQ(Component(u"Frame1"), nullptr);
}

TEST_F(OpenFormTest, TypingIntoOneValueAgainJoinsTheStepBeforeItUntilASave)
{
    TComponent* ok = Component(u"OK");
    Set(u"OK.Caption", u"O", {ok}, u"typed OK.Caption");
    Set(u"OK.Caption", u"Ok", {ok}, u"typed OK.Caption");
    Set(u"OK.Caption", u"Okay", {ok}, u"typed OK.Caption");
    EXPECT_EQ(Form().UndoNames(), (std::vector<String>{u"Set OK.Caption"}));
    Form().Undo();
    EXPECT_EQ(Get<TButton>(u"OK")->Caption(), u"OK");
    EXPECT_FALSE(Form().Modified());
    Form().Redo();
    EXPECT_EQ(Get<TButton>(u"OK")->Caption(), u"Okay");

    // After a save the next typing is a step of its own, so that an undo reaches the file.
    ASSERT_TRUE(Form().Save());
    Set(u"OK.Caption", u"Go", {ok}, u"typed OK.Caption");
    EXPECT_EQ(Form().UndoNames().size(), 2u);
    Form().Undo();
    EXPECT_FALSE(Form().Modified());
    // Another value, or another key, is another step.
    Set(u"Cancel.Caption", u"Stop", {Component(u"Cancel")}, u"typed Cancel.Caption");
    Set(u"OK.Caption", u"Go", {ok});
    EXPECT_EQ(Form().UndoNames().size(), 3u);
}

TEST_F(OpenFormTest, EachChangeSaysWhatItTouched)
{
    std::vector<TFormChange> heard;
    Form().OnChanged = [&](const TFormChange& change) { heard.push_back(change); };
    auto touched = [&] {
        std::vector<String> names;
        for (TComponent* c : heard.back().Components) names.push_back(c->Name());
        std::sort(names.begin(), names.end());
        return names;
    };
    Set(u"OK.Caption", u"Fine", {Component(u"OK")});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(touched(), (std::vector<String>{u"OK"}));
    EXPECT_FALSE(heard.back().Structure);
    // The layout moves what lies beside an aligned control.
    Set(u"Bar.Height", u"60", {Component(u"Bar")});
    EXPECT_EQ(touched(), (std::vector<String>{u"Bar", u"Body"}));
    Form().Undo();
    EXPECT_EQ(touched(), (std::vector<String>{u"Bar", u"Body"}));
    EXPECT_EQ(Get<TPanel>(u"Body")->Top(), 41);
    Form().Delete(u"Delete OK", {Component(u"OK")});
    EXPECT_TRUE(heard.back().Structure);
    EXPECT_EQ(touched(), (std::vector<String>{u"OK"}));
    // A value set to what it was is no step at all.
    size_t steps = Form().UndoNames().size();
    Set(u"Cancel.Caption", u"Cancel", {Component(u"Cancel")});
    EXPECT_EQ(Form().UndoNames().size(), steps);
    Form().OnChanged = nullptr;
}

// The width and height of "Label1" in a label's font.
std::pair<std::string, std::string> LabelSize()
{
    TLabel label;
    TCanvas canvas;
    canvas.Font()->Assign(label.Font());
    return {std::to_string(canvas.TextWidth(u"Label1")), std::to_string(canvas.TextHeight(u"Ag"))};
}

// A component from the palette has the platform's name and text, and its file gives what
// was set on it and its place, not what its class gives every new one.
TEST_F(OpenFormTest, ANewComponentIsNamedAsThePlatformNamesItAndWritesWhatWasSetOnIt)
{
    struct TCase {
        const char16_t* Class;
        std::string Written;  // its object in the saved file
    } cases[] = {
        {u"TButton", "  object Button1: TButton\r\n    Left = 200\r\n    Top = 120\r\n    Width = 75\r\n    Height = 25\r\n"
                     "    TabOrder = 6\r\n    Caption = 'Button1'\r\n  end\r\n"},
        // A label sizes itself to its text.
        {u"TLabel", "  object Label1: TLabel\r\n    Left = 200\r\n    Top = 120\r\n    Width = " + LabelSize().first +
                        "\r\n    Height = " + LabelSize().second + "\r\n    Caption = 'Label1'\r\n  end\r\n"},
        {u"TMemo", "    Lines.Strings = (\r\n      'Memo1')\r\n"},
        {u"TSpeedButton", "    Height = 22\r\n  end\r\n"},  // no text: it is made for a glyph
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Class));
        std::ofstream(File, std::ios::binary | std::ios::trunc) << StepsForm;
        Session.OpenForm(File.string());
        TComponent* added = Form().Add(GetClass(c.Class), Form().Root(), {200, 120});
        EXPECT_EQ(Form().UndoName(), u"Add " + added->Name());
        ASSERT_TRUE(Form().Save());
        std::string text = ReadFile(File);
        EXPECT_NE(text.find(c.Written), std::string::npos) << text;
        std::string object = text.substr(text.find("object " + StringToUtf8(added->Name())));
        object = object.substr(0, object.find("  end\r\n"));
        for (const char* never : {"Color", "TabStop"}) EXPECT_EQ(object.find(never), std::string::npos) << object;
    }

    // A rename takes the text along while the text is the name, and leaves a text of its own.
    auto* button = As<TButton>(Form().Add(TButton::StaticClass(), Form().Root(), {8, 200}));
    Set(button->Name() + u".Name", u"btnApply", {button});
    EXPECT_EQ(button->Caption(), u"btnApply");
    Set(u"btnApply.Caption", u"&Apply", {button});
    Set(u"btnApply.Name", u"btnGo", {button});
    EXPECT_EQ(button->Caption(), u"&Apply");
    // A form read from its file keeps its text whatever its name is.
    EXPECT_EQ(Get<TButton>(u"OK")->Caption(), u"OK");
}

// What the inspector shows as off its default is what the writer writes of an object made
// anew with those values: its place, what was set on it, a colour of its own.
TEST_F(OpenFormTest, WhatIsOffItsDefaultIsWhatTheWriterWrites)
{
    auto written = [&](TComponent* component) { return TMadeValues().Written(component, Form().Root()); };
    auto has = [](const std::vector<String>& paths, const char16_t* path) {
        return std::find(paths.begin(), paths.end(), String(path)) != paths.end();
    };
    TComponent* ok = Component(u"OK");
    std::vector<String> paths = written(ok);
    for (const char16_t* path : {u"LEFT", u"TOP", u"WIDTH", u"HEIGHT", u"CAPTION", u"TABORDER"})
        EXPECT_TRUE(has(paths, path)) << StringToUtf8(path);
    for (const char16_t* path : {u"COLOR", u"PARENTCOLOR", u"TABSTOP", u"ONCLICK", u"NAME", u"VISIBLE"})
        EXPECT_FALSE(has(paths, path)) << StringToUtf8(path);
    Set(u"OK.Color", u"clRed", {ok});
    EXPECT_TRUE(has(written(ok), u"COLOR"));
    Set(u"OK.TabStop", u"False", {ok});
    EXPECT_TRUE(has(written(ok), u"TABSTOP"));
}

// The command line's editors change the form outside any step: it is modified, with nothing
// to undo, and saved as before.
TEST_F(OpenFormTest, AChangeAnEditorReportsOutsideAStepMarksTheFormModified)
{
    Session.FindProperty(u"OK.Caption")->SetValue(u"Fine");
    EXPECT_TRUE(Session.Modified());
    EXPECT_FALSE(Form().CanUndo());
    EXPECT_TRUE(Session.SaveForm());
    EXPECT_FALSE(Session.Modified());
    EXPECT_NE(ReadFile(File).find("    Caption = 'Fine'\r\n"), std::string::npos);
}

}  // namespace

// What the form keeps as text names a component only by its name: a rename rewrites those
// names in the same step, and its undo puts them back.
const char KeptNamesForm[] =
    "object Form1: TForm\r\n"
    "  Caption = 'Fancy1'\r\n"
    "  object ImageList1: TImageList\r\n"
    "  end\r\n"
    "  object Fancy1: TFancyMenu\r\n"
    "    Images = ImageList1\r\n"
    "    Hint = 'ImageList1'\r\n"
    "    Linked = Fancy1.Items\r\n"
    "    Shared = Form2.ImageList1\r\n"
    "    Lookalike = ImageList1x\r\n"
    "    Sources = (\r\n"
    "      imagelist1\r\n"
    "      Other)\r\n"
    "    Entries = <\r\n"
    "      item\r\n"
    "        Images = ImageList1\r\n"
    "      end>\r\n"
    "  end\r\n"
    "end\r\n";

static std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(OpenFormTest, ARenameRewritesTheNamesKeptAsTextAndItsUndoPutsThemBack)
{
    const fs::path file = Folder / "kept.dfm";
    std::ofstream(file, std::ios::binary) << KeptNamesForm;
    const struct {
        const char16_t *Component, *NewName;
        std::vector<std::pair<std::string, std::string>> Lines;  // what the rename changes in the file
    } cases[] = {
        {u"Fancy1", u"Fancy2", {{"object Fancy1:", "object Fancy2:"},
                                {"Linked = Fancy1.Items", "Linked = Fancy2.Items"}}},
        {u"ImageList1", u"Pictures", {{"object ImageList1:", "object Pictures:"},
                                      {"\r\n    Images = ImageList1", "\r\n    Images = Pictures"},
                                      {"      imagelist1", "      Pictures"},
                                      {"        Images = ImageList1", "        Images = Pictures"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.NewName));
        Session.OpenForm(file.string());
        std::string renamed = KeptNamesForm;
        for (const auto& [from, to] : c.Lines) renamed = Replaced(renamed, from, to);
        Set(String(c.Component) + u".Name", c.NewName, {Component(c.Component)});
        ASSERT_TRUE(Form().Save());
        EXPECT_EQ(ReadFile(file), renamed);
        Form().Undo();
        ASSERT_TRUE(Form().Save());
        EXPECT_EQ(ReadFile(file), KeptNamesForm);
        Form().Redo();
        ASSERT_TRUE(Form().Save());
        EXPECT_EQ(ReadFile(file), renamed);
        Form().Undo();
        ASSERT_TRUE(Form().Save());
    }
}
