#include "formfile/Streaming.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

const char MenuResource[] =
    "object F: TForm\n"
    "  object Images: TImageList\n    Left = 8\n    Top = 16\n  end\n"
    "  object Actions: TActionList\n"
    "    Images = Images\n    Left = 40\n    Top = 16\n"
    "    object actOpen: TAction\n"
    "      Category = 'File'\n      Caption = '&Open'\n      Hint = 'Opens a file'\n      ImageIndex = 3\n"
    "      ShortCut = 16463\n      OnExecute = OpenExecute\n"
    "    end\n"
    "    object actSave: TAction\n      Caption = '&Save'\n      Enabled = False\n    end\n"
    "  end\n"
    "  object Menu1: TMainMenu\n"
    "    Images = Images\n    Left = 72\n    Top = 16\n"
    "    object mnuFile: TMenuItem\n"
    "      Caption = '&File'\n"
    "      object mnuOpen: TMenuItem\n        Action = actOpen\n      end\n"
    "      object mnuSave: TMenuItem\n        Action = actSave\n        Caption = 'Save &as'\n      end\n"
    "      object N1: TMenuItem\n        Caption = '-'\n      end\n"
    "      object mnuSmall: TMenuItem\n        Caption = 'Small'\n        GroupIndex = 1\n        RadioItem = True\n"
    "        Checked = True\n      end\n"
    "      object mnuLarge: TMenuItem\n        Caption = 'Large'\n        GroupIndex = 1\n        RadioItem = True\n"
    "        ShortCut = 24652\n        Bitmap.Data = {\n"
    "          3A000000424D3A000000000000003600000028000000010000000100000001002000000000000400000000000000"
    "0000000000000000000000000000FF00}\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object Button1: TButton\n    Action = actOpen\n  end\n"
    "end\n";

class TMenuForm : public TForm {
    QEV_DECLARE_CLASS(TMenuForm)
public:
    using TForm::TForm;
    void OpenExecute(TObject*) {}
};

QEV_DEFINE_CLASS(TMenuForm, TForm, {}, {Method(u"OpenExecute", &TMenuForm::OpenExecute)})

template <class T>
T* Find(TComponent* root, const char16_t* name)
{
    T* found = As<T>(root->FindComponent(name));
    EXPECT_NE(found, nullptr) << StringToUtf8(name);
    return found;
}

class MenusAndActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterVclClasses();
        ReadComponentResource(&Form, MenuResource);
    }
    TMenuForm Form;
};

}  // namespace

TEST_F(MenusAndActions, ItemsLieInTheirMenuAndParentItemsInTheFilesOrder)
{
    auto* menu = Find<TMainMenu>(&Form, u"Menu1");
    auto* file = Find<TMenuItem>(&Form, u"mnuFile");
    ASSERT_EQ(menu->Items()->Count(), 1);
    EXPECT_EQ(menu->Items()->Items(0), file);
    EXPECT_EQ(file->GetParentComponent(), menu);
    EXPECT_EQ(file->GetParentMenu(), menu);
    ASSERT_EQ(file->Count(), 5);
    EXPECT_EQ(file->Items(2)->Name(), u"N1");
    EXPECT_TRUE(file->Items(2)->IsLine());
    EXPECT_EQ(file->Items(0)->GetParentComponent(), file);
    EXPECT_EQ(file->Items(0)->Images(), Find<TImageList>(&Form, u"Images"));
    EXPECT_EQ(menu->Left(), 72);
    EXPECT_EQ(menu->Top(), 16);
    auto* large = Find<TMenuItem>(&Form, u"mnuLarge");
    EXPECT_EQ(ShortCutToText(large->ShortCut()), u"Shift+Ctrl+L");
    ASSERT_NE(large->Bitmap(), nullptr);  // made by the file's Bitmap.Data
    EXPECT_EQ(large->Bitmap()->Width(), 1);
    EXPECT_EQ(large->Bitmap()->Pixels()[0], 0x0000FFu);
    EXPECT_EQ(Find<TMenuItem>(&Form, u"mnuSmall")->Bitmap(), nullptr);
    EXPECT_EQ(Find<TAction>(&Form, u"actOpen")->ActionList(), Find<TActionList>(&Form, u"Actions"));
    EXPECT_EQ(Find<TActionList>(&Form, u"Actions")->ActionCount(), 2);

    // Checking a radio item unchecks the others of its group.
    large->SetChecked(true);
    EXPECT_FALSE(Find<TMenuItem>(&Form, u"mnuSmall")->Checked());
}

TEST_F(MenusAndActions, AnItemOrControlWithAnActionShowsItAndLeavesItToTheActionToWrite)
{
    auto* open = Find<TMenuItem>(&Form, u"mnuOpen");
    auto* save = Find<TMenuItem>(&Form, u"mnuSave");
    auto* button = Find<TButton>(&Form, u"Button1");
    auto* actOpen = Find<TAction>(&Form, u"actOpen");
    EXPECT_EQ(open->Caption(), u"&Open");
    EXPECT_EQ(open->Hint(), u"Opens a file");
    EXPECT_EQ(open->ImageIndex(), 3);
    EXPECT_EQ(open->ShortCut(), 16463);
    EXPECT_EQ(button->Caption(), u"&Open");
    // What the file gave the item stays; what it didn't comes from the action.
    EXPECT_EQ(save->Caption(), u"Save &as");
    EXPECT_FALSE(save->Enabled());

    std::string text = WriteComponentResource(&Form);
    EXPECT_EQ(text.find("Caption = '&Open'"), text.rfind("Caption = '&Open'")) << text;  // the action's only
    EXPECT_NE(text.find("Caption = 'Save &as'"), std::string::npos);
    EXPECT_EQ(text.find("Enabled = False"), text.rfind("Enabled = False"));

    // The clients follow the action, and what the user gives a client is its own to write.
    actOpen->SetCaption(u"Open…");
    actOpen->SetEnabled(false);
    EXPECT_EQ(open->Caption(), u"Open…");
    EXPECT_FALSE(open->Enabled());
    EXPECT_EQ(button->Caption(), u"Open…");
    button->SetCaption(u"Mine");
    text = WriteComponentResource(&Form);
    EXPECT_NE(text.find("Caption = 'Mine'"), std::string::npos);

    // An action that goes leaves its clients as they are, without it.
    delete actOpen;
    EXPECT_EQ(open->Action(), nullptr);
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_EQ(open->Caption(), u"Open…");
    // A client that goes is forgotten by its action.
    auto* actSave = Find<TAction>(&Form, u"actSave");
    delete save;
    actSave->SetCaption(u"Save");

    TMenuForm again;
    ReadComponentResource(&again, WriteComponentResource(&Form));
    EXPECT_EQ(WriteComponentResource(&again), WriteComponentResource(&Form));
}

TEST_F(MenusAndActions, AMenuThatGoesTakesItsItemsAndReferencesToItClear)
{
    auto* menu = Find<TMainMenu>(&Form, u"Menu1");
    auto* images = Find<TImageList>(&Form, u"Images");
    delete images;
    EXPECT_EQ(menu->Images(), nullptr);
    EXPECT_EQ(Find<TActionList>(&Form, u"Actions")->Images(), nullptr);
    delete menu;
    for (const char16_t* item : {u"mnuFile", u"mnuOpen", u"N1", u"mnuLarge"}) EXPECT_EQ(Form.FindComponent(item), nullptr);
    EXPECT_EQ(WriteComponentResource(&Form).find("TMenuItem"), std::string::npos);
}

TEST(ShortCuts, ReadAsTheyAreShown)
{
    struct TCase {
        TShortCut ShortCut;
        const char16_t* Text;
    };
    for (const TCase& c : {TCase{16467, u"Ctrl+S"}, TCase{112, u"F1"}, TCase{8238, u"Shift+Del"},
                           TCase{32856, u"Alt+X"}, TCase{24699, u"Shift+Ctrl+F12"}, TCase{0x4000 | 0x6B, u"Ctrl+Num +"}}) {
        EXPECT_EQ(ShortCutToText(c.ShortCut), c.Text);
        EXPECT_EQ(TextToShortCut(c.Text), c.ShortCut) << StringToUtf8(c.Text);
    }
    EXPECT_EQ(ShortCutToText(0), u"");
    EXPECT_EQ(TextToShortCut(u"Ctrl+"), 0);
    EXPECT_EQ(TextToShortCut(u"Hyper+Q"), 0);
}
