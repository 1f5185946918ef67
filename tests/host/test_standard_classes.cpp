#include "FormDocument.h"
#include "db/DBCtrls.h"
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

// What an object of another library keeps as text shows its strings decoded; its bytes stay
// as they are until the value is edited.
TEST(KeptValues, ShowTheirStringsDecodedAndKeepTheirBytesUntilEdited)
{
    RegisterVclClasses();
    const std::string text = "object Form1: TForm\r\n  object Thing1: TThirdPartyThing\r\n    Title = #37197#32622 + 'x'\r\n"
                             "  end\r\nend\r\n";
    auto doc = TFormDocument::FromText(text, "form.dfm");
    TComponent* thing = doc->Root()->FindComponent(u"Thing1");
    const TPropInfo* title = GetPropInfo(thing->ClassType(), u"Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(GetStrProp(thing, title), u"'配置x'");
    EXPECT_EQ(doc->Text(), text);
    SetStrProp(thing, title, u"'配置y'");
    EXPECT_EQ(doc->Text(), Replaced(text, "#37197#32622 + 'x'", "#37197#32622'y'"));
}

// A data module's data set, its fields, a data source and the controls that show them.
TEST(DataClasses, FieldsLieInTheirDataSetAndControlsNameTheirSource)
{
    RegisterVclClasses();
    RegisterDataClasses();
    RegisterDataControls();
    const std::string text =
        "object Form1: TForm\r\n"
        "  object Customers: TClientDataSet\r\n    Left = 16\r\n    Top = 8\r\n"
        "    object CustomersName: TStringField\r\n      DisplayLabel = 'Customer'\r\n      FieldName = 'Name'\r\n"
        "      Size = 40\r\n    end\r\n"
        "    object CustomersId: TIntegerField\r\n      FieldName = 'Id'\r\n      Required = True\r\n    end\r\n"
        "  end\r\n"
        "  object CustomersSource: TDataSource\r\n    DataSet = Customers\r\n  end\r\n"
        "  object Grid: TDBGrid\r\n    DataSource = CustomersSource\r\n    Columns = <\r\n      item\r\n"
        "        FieldName = 'Name'\r\n        Title.Caption = 'Who'\r\n        Width = 120\r\n      end>\r\n  end\r\n"
        "  object NameEdit: TDBEdit\r\n    DataField = 'Name'\r\n    DataSource = CustomersSource\r\n  end\r\n"
        "end\r\n";
    auto doc = TFormDocument::FromText(text, "form.dfm");
    EXPECT_TRUE(doc->Problems().empty()) << StringToUtf8(doc->Problems().front());
    auto* customers = As<TClientDataSet>(doc->Root()->FindComponent(u"Customers"));
    ASSERT_NE(customers, nullptr);
    TStringList names;
    customers->GetFieldNames(&names);
    EXPECT_EQ(names.Text(), u"Name\r\nId\r\n");
    auto* grid = As<TDBGrid>(doc->Root()->FindComponent(u"Grid"));
    ASSERT_EQ(grid->Columns()->Count(), 1);
    EXPECT_EQ(As<TColumn>(grid->Columns()->Items(0))->FieldName(), u"Name");
    EXPECT_EQ(doc->Text(), text);

    // A field that goes leaves its data set; a data set that goes leaves its source.
    delete doc->Root()->FindComponent(u"CustomersId");
    customers->GetFieldNames(&names);
    EXPECT_EQ(names.Text(), u"Name\r\n");
    auto* source = As<TDataSource>(doc->Root()->FindComponent(u"CustomersSource"));
    delete customers;
    EXPECT_EQ(source->DataSet(), nullptr);
}
