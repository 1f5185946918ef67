#include "FormDocument.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdActns.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// The platforms' standard classes in a person's form: what they refer to, what they hold as
// their parts, and where their file places them.
const std::string FormText =
    "object Form1: TForm1\r\n"
    "  Caption = 'Standard'\r\n"
    "  object Button1: TButton\r\n"
    "    Action = MainForm.actRefresh\r\n"
    "    Images = MainForm.Images\r\n"
    "    PopupMenu = Popup1\r\n"
    "  end\r\n"
    "  object Frame1: TThirdPartyFrame\r\n"
    "    Width = 200\r\n"
    "    Height = 100\r\n"
    "    object Timer1: TTimer\r\n"
    "      Interval = 250\r\n"
    "      Left = 10\r\n"
    "      Top = 20\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Popup1: TPopupMenu\r\n"
    "    object Item1: TMenuItem\r\n"
    "      Caption = #37197#32622\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Actions: TActionList\r\n"
    "    object FileOpen1: TFileOpen\r\n"
    "      Category = 'File'\r\n"
    "      Caption = '&Open...'\r\n"
    "      Dialog.DefaultExt = 'txt'\r\n"
    "      Dialog.Filter = 'Text|*.txt'\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class StandardClasses : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterVclClasses();
        Doc = TFormDocument::FromText(FormText, "form.dfm");
    }
    template <class T>
    T* Find(const char16_t* name) const
    {
        T* found = As<T>(Doc->Root()->FindComponent(name));
        EXPECT_NE(found, nullptr) << StringToUtf8(name);
        return found;
    }
    std::unique_ptr<TFormDocument> Doc;
};

}  // namespace

TEST_F(StandardClasses, AreReadWithNothingOfThemKeptAsTextAndWrittenBackAsTheyWere)
{
    // Only the other library's frame keeps its properties as text.
    ASSERT_EQ(Doc->Problems().size(), 1u);
    EXPECT_NE(Doc->Problems()[0].find(u"TThirdPartyFrame"), String::npos);
    auto* open = Find<TFileOpen>(u"FileOpen1");
    EXPECT_EQ(open->Dialog()->Filter(), u"Text|*.txt");
    EXPECT_EQ(open->Dialog()->DefaultExt(), u"txt");
    EXPECT_EQ(open->ActionList(), Find<TActionList>(u"Actions"));
    EXPECT_EQ(Find<TButton>(u"Button1")->PopupMenu(), Find<TPopupMenu>(u"Popup1"));
    EXPECT_EQ(Find<TMenuItem>(u"Item1")->Caption(), u"配置");
    EXPECT_EQ(Doc->Text(), FormText);
}

// A component of another form is there for the form to refer to, by the name it was read
// as: the reference is the form's to keep, change or clear.
TEST_F(StandardClasses, AReferenceToAnotherFormsComponentKeepsItsName)
{
    auto* button = Find<TButton>(u"Button1");
    ASSERT_NE(button->Images(), nullptr);
    EXPECT_EQ(button->Images()->Name(), u"Images");
    ASSERT_NE(button->Action(), nullptr);
    EXPECT_EQ(button->Action()->Owner()->Name(), u"MainForm");
    // Another document's reference is to the same component.
    auto other = TFormDocument::FromText(FormText, "other.dfm");
    EXPECT_EQ(As<TButton>(other->Root()->FindComponent(u"Button1"))->Images(), button->Images());

    button->SetCaption(u"Go");
    EXPECT_EQ(Doc->Text(), Replaced(FormText, "    PopupMenu = Popup1\r\n", "    PopupMenu = Popup1\r\n    Caption = 'Go'\r\n"));
    button->SetImages(nullptr);
    EXPECT_EQ(Doc->Text().find("MainForm.Images"), std::string::npos);
    EXPECT_NE(Doc->Text().find("Action = MainForm.actRefresh"), std::string::npos);
}

// A non-visual component read inside a frame stays inside it when the form is written anew.
TEST_F(StandardClasses, ANonVisualComponentKeepsTheFrameItLiesOn)
{
    auto* timer = Find<TTimer>(u"Timer1");
    EXPECT_EQ(timer->GetParentComponent(), Doc->Root()->FindComponent(u"Frame1"));
    timer->SetLeft(30);
    EXPECT_EQ(Doc->Text(), Replaced(FormText, "      Left = 10\r\n", "      Left = 30\r\n"));
    delete Doc->Root()->FindComponent(u"Frame1");
    EXPECT_EQ(timer->GetParentComponent(), nullptr);
}

// A standard action's dialog is a part of it: its properties are written with the action's.
TEST_F(StandardClasses, AStandardActionsDialogIsWrittenWithTheAction)
{
    Find<TFileOpen>(u"FileOpen1")->Dialog()->SetTitle(u"Pick");
    EXPECT_EQ(Doc->Text(), Replaced(FormText, "      Dialog.Filter = 'Text|*.txt'\r\n",
                                    "      Dialog.Filter = 'Text|*.txt'\r\n      Dialog.Title = 'Pick'\r\n"));
}
