// Components that an ancestor makes, in an open form: what the form's own file can't record
// of them (their removal, a new name) is refused and says why; what it can (their values,
// their parent) goes into the form's file only.
#include "TestFiles.h"
#include "DesignSession.h"

#include "rtl/SysUtils.h"
#include "vcl/Controls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The base form of tests/data/host/inheritance, and a descendant beside it with a panel of its
// own and a frame.
const char MainText[] = "inherited MainForm: TMainForm\r\n"
                        "  Caption = 'Main'\r\n"
                        "  inherited Button1: TButton\r\n"
                        "    Caption = 'Go'\r\n"
                        "  end\r\n"
                        "  object Panel1: TPanel\r\n"
                        "    Left = 100\r\n"
                        "    Top = 100\r\n"
                        "    Width = 150\r\n"
                        "    Height = 80\r\n"
                        "    TabOrder = 1\r\n"
                        "    object Edit1: TEdit\r\n"
                        "      Left = 8\r\n"
                        "      Top = 8\r\n"
                        "      Width = 121\r\n"
                        "      Height = 21\r\n"
                        "      TabOrder = 0\r\n"
                        "    end\r\n"
                        "  end\r\n"
                        "  inline Home: TAddressFrame\r\n"
                        "    Left = 8\r\n"
                        "    Top = 200\r\n"
                        "    Width = 320\r\n"
                        "    Height = 80\r\n"
                        "    TabOrder = 2\r\n"
                        "  end\r\n"
                        "end\r\n";

class InheritedComponents : public testing::Test {
protected:
    void SetUp() override
    {
        Dir = fs::temp_directory_path() /
              ("qevplan-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(Dir);
        const fs::path data = fs::path(QEV_SOURCE_DIR) / "tests" / "data" / "host";
        fs::copy(data / "inheritance" / "base", Dir, fs::copy_options::recursive);
        for (const char* name : {"AddressFrame.dfm", "AddressFrame.pas"}) fs::copy_file(data / "frames" / name, Dir / name);
        WriteFile(Dir / "MainForm.pas", "unit MainForm;\ninterface\nuses Forms, BaseForm, AddressFrame;\ntype\n"
                                        "  TMainForm = class(TBaseForm)\n  end;\nimplementation\nend.\n");
        WriteFile(Dir / "MainForm.dfm", MainText);
        Session.OpenForm((Dir / "MainForm.dfm").string());
    }
    void TearDown() override
    {
        Session.Close();
        fs::remove_all(Dir);
    }
    TOpenForm& Form() { return Session.Form(); }
    // "Label1", or "Home.StreetEdit" inside a frame.
    TComponent* Find(StringView path)
    {
        const size_t dot = path.find(u'.');
        TComponent* found = Session.FindComponent(path.substr(0, dot));
        return dot == StringView::npos ? found : found->FindComponent(path.substr(dot + 1));
    }
    // What Delete (or CheckDelete) of Names says, empty when it deletes.
    String DeleteMessage(std::vector<StringView> names, bool check = false)
    {
        std::vector<TComponent*> components;
        for (StringView name : names) components.push_back(Find(name));
        try {
            if (check) Form().CheckDelete(components);
            else Form().Delete(u"Delete", components);
        } catch (const EComponentError& e) {
            return e.Message();
        }
        return {};
    }

    fs::path Dir;
    TDesignSession Session;
};

TEST_F(InheritedComponents, WhatAnAncestorMakesIsNotDeletedAndTheMessageSaysWhy)
{
    const String why = u"introduced in an ancestor form, and the form's file can't record that it is gone (delete it "
                       u"there, or hide it)";
    struct Case {
        std::vector<StringView> names;
        String message;
    };
    const Case cases[] = {
        {{u"Label1"}, u"Cannot delete Label1: it was " + why},
        {{u"Button1"}, u"Cannot delete Button1: it was " + why},  // one the form's file changes
        {{u"Edit1", u"Label1"}, u"Cannot delete Label1: it was " + why},  // none of a selection goes
        {{u"Home.StreetEdit"}, u"Cannot delete StreetEdit: it was " + why},  // a frame's own component
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeleteMessage(c.names, true), c.message);
        EXPECT_EQ(DeleteMessage(c.names), c.message);
        for (StringView name : c.names) EXPECT_NE(Find(name), nullptr) << StringToUtf8(name);
        EXPECT_FALSE(Form().Modified());
        EXPECT_FALSE(Form().CanUndo());
    }
    // An inherited control moved into a panel of the form's own goes with the panel only if
    // it could: the panel is refused too.
    auto* label = As<TControl>(Find(u"Label1"));
    Form().Change(u"Move", {label}, [&] { label->SetParent(As<TWinControl>(Find(u"Panel1"))); });
    EXPECT_EQ(DeleteMessage({u"Panel1"}), u"Cannot delete Panel1: it holds Label1, which was " + why);
    Form().Undo();

    // The form's own components go, the frame it adds with what the frame makes.
    EXPECT_EQ(DeleteMessage({u"Panel1", u"Home"}), u"");
    EXPECT_EQ(Session.Root()->FindComponent(u"Edit1"), nullptr);
    EXPECT_EQ(Session.Root()->FindComponent(u"Home"), nullptr);
    ASSERT_TRUE(Form().Save());
    std::string expected = MainText;
    expected.erase(expected.find("  object Panel1"), expected.find("end\r\n", expected.find("  inline Home")) -
                                                         expected.find("  object Panel1") + 5);
    EXPECT_EQ(ReadFile(Dir / "MainForm.dfm"), expected);
}

TEST_F(InheritedComponents, WhatAnAncestorMakesKeepsItsName)
{
    for (const char* path : {"Label1.Name", "Button1.Name", "Home.StreetLabel.Name"}) {
        TIntf<IProperty> name = Session.FindProperty(Utf8ToString(path));
        const String before = name->GetValue();
        try {
            name->SetValue(u"Renamed");
            ADD_FAILURE() << path;
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message(), u"Cannot rename " + before +
                                       u": it was introduced in an ancestor form, and the form's file can't give it another "
                                       u"name (rename it there)");
        }
        EXPECT_EQ(name->GetValue(), before);
        name->SetValue(before);  // the same name is no change
    }
    // The form, its own components and the frames it adds are its own to name.
    for (const char* path : {"MainForm.Name", "Edit1.Name", "Home.Name"}) {
        TIntf<IProperty> name = Session.FindProperty(Utf8ToString(path));
        name->SetValue(name->GetValue() + u"2");
    }
    ASSERT_TRUE(Form().Save());
    EXPECT_NE(ReadFile(Dir / "MainForm.dfm").find("inline Home2: TAddressFrame"), std::string::npos);
}

TEST_F(InheritedComponents, AnInheritedControlMovedIntoAnotherParentIsWrittenThere)
{
    auto* label = As<TControl>(Find(u"Label1"));
    Form().Change(u"Move", {label}, [&] {
        label->SetParent(As<TWinControl>(Find(u"Panel1")));
        label->SetBounds(8, 40, label->Width(), label->Height());
    });
    ASSERT_TRUE(Form().Save());
    std::string expected = MainText;
    expected.insert(expected.find("  end\r\n  inline Home"), "    inherited Label1: TLabel\r\n      Top = 40\r\n    end\r\n");
    EXPECT_EQ(ReadFile(Dir / "MainForm.dfm"), expected);
    Session.OpenForm((Dir / "MainForm.dfm").string());
    EXPECT_EQ(As<TControl>(Find(u"Label1"))->Parent(), Find(u"Panel1"));
    EXPECT_EQ(As<TControl>(Find(u"Label1"))->Top(), 40);
}

}  // namespace

namespace {

// Sets every file and folder of Top an hour back, as a project is that nobody is changing.
void Age(const fs::path& top)
{
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) fs::last_write_time(entry.path(), past);
    fs::last_write_time(top, past);
}

std::string UnitText(const std::string& name, const std::string& cls, const std::string& parent, const std::string& uses)
{
    return "unit " + name + ";\ninterface\nuses " + uses + ";\ntype\n  " + cls + " = class(" + parent + ")\n  end;\n"
           "implementation\nend.\n";
}

TEST(InheritedProject, WhatChangedInTheProjectIsSeenByTheNextFormOpened)
{
    TDesignSession session;
    const fs::path top = fs::temp_directory_path() / ("qevplan-project-" + std::to_string(::getpid()));
    fs::remove_all(top);
    WriteFile(top / "Project1.dpr", "program Project1;\nuses Forms;\nbegin\nend.\n");
    WriteFile(top / "lib" / "Base.pas", UnitText("Base", "TBase", "TForm", "Forms"));
    WriteFile(top / "lib" / "Base.dfm", "object Base: TBase\n  object Label1: TLabel\n    Caption = 'one'\n  end\nend\n");
    WriteFile(top / "app" / "Main.pas", UnitText("Main", "TMain", "TBase", "Forms, Base"));
    WriteFile(top / "app" / "Main.dfm", "inherited Main: TMain\nend\n");
    const String missing = u"Line 1: TMain inherits from TBase, whose form";
    // What the form shows of its ancestor, or how what it says when it finds none begins.
    auto shown = [&] {
        std::unique_ptr<TFormDocument> document = TFormDocument::Open((top / "app" / "Main.dfm").string());
        const TComponent* label = document->Root()->FindComponent(u"Label1");
        if (label) return GetStrProp(label, GetPropInfo(label->ClassType(), u"Caption"));
        return document->Problems().empty() ? String() : document->Problems().front().substr(0, missing.size());
    };
    const struct {
        const char* change;
        std::function<void()> make;
        String shown;
    } steps[] = {
        {"none", [] {}, u"one"},
        {"the unit edited in place, its folder unchanged",
         [&] { std::ofstream(top / "lib" / "Base.pas") << UnitText("Base", "TOther", "TForm", "Forms"); }, missing},
        {"a unit that declares it in a new folder",
         [&] {
             WriteFile(top / "more" / "deep" / "Base2.pas", UnitText("Base2", "TBase", "TForm", "Forms"));
             WriteFile(top / "more" / "deep" / "Base2.dfm", "object Base2: TBase\n  object Label1: TLabel\n    Caption = 'two'\n"
                                                            "  end\nend\n");
         },
         u"two"},
        {"its form file gone", [&] { fs::remove(top / "more" / "deep" / "Base2.dfm"); }, missing},
    };
    for (const auto& step : steps) {
        Age(top);
        shown();  // what a run before the change found
        step.make();
        EXPECT_EQ(shown(), step.shown) << step.change;
    }
    fs::remove_all(top);
}

}  // namespace
