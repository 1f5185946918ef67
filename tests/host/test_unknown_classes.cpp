#include "vcl/UnknownControls.h"

#include "FormDocument.h"
#include "formfile/Streaming.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Shared input for most tests here. It mixes known and unknown classes at several depths, and the
// exact bytes matter, CRLF and indentation included, because results are compared as whole
// strings.
const std::string formText =
    "object Form1: TForm\r\n"
    "  Caption = 'F'\r\n"
    "  object Panel1: TThirdPartyPanel\r\n"
    "    Left = 8\r\n"
    "    Top = 16\r\n"
    "    Width = 200\r\n"
    "    Height = 100\r\n"
    "    Color = clBtnFace\r\n"
    "    Font.Style = [fsBold]\r\n"
    "    Items.Strings = (\r\n"
    "      'a'\r\n"
    "      'b')\r\n"
    "    OnResize = Panel1Resize\r\n"
    "    object Button1: TButton\r\n"
    "      Left = 4\r\n"
    "      Top = 4\r\n"
    "      Width = 75\r\n"
    "      Height = 25\r\n"
    "      Caption = 'OK'\r\n"
    "    end\r\n"
    "    object Timer1: TThirdPartyTimer\r\n"
    "      Interval = 100\r\n"
    "      object Action1: TThirdPartyAction\r\n"
    "        Caption = 'Act'\r\n"
    "      end\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

class UnknownClasses : public testing::Test {
protected:
    // Runs before each test of the fixture, so the registration has to bear being repeated within
    // one process.
    void SetUp() override { RegisterVclClasses(); }
};

// Changes the first occurrence only, so callers need a search text whose first match is the
// intended one. A missing text fails the test but still returns the input unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Looks the property up in the object's own class, which is how properties known only from the
// file are reached. A missing or read-only one is recorded as a failure, yet the pointer is still
// returned and may be null.
const TPropInfo* Published(const TObject* object, StringView name)
{
    const TPropInfo* p = GetPropInfo(object->ClassType(), name);
    EXPECT_TRUE(p && p->Set) << StringToUtf8(name);
    return p;
}

}  // namespace

TEST_F(UnknownClasses, AreComponentsWithTheirBoundsTheirChildrenAndTheFilesText)
{
    auto doc = TFormDocument::FromText(formText, "form.dfm");
    TComponent* root = doc->Root();
    auto* panel = Is<TUnknownControl>(root->FindComponent(u"Panel1"));
    auto* button = Is<TButton>(root->FindComponent(u"Button1"));
    auto* timer = Is<TUnknownComponent>(root->FindComponent(u"Timer1"));
    auto* action = Is<TUnknownComponent>(root->FindComponent(u"Action1"));
    ASSERT_TRUE(panel && button && timer && action);
    EXPECT_EQ(panel->ClassName(), u"TThirdPartyPanel");
    EXPECT_EQ(timer->ClassName(), u"TThirdPartyTimer");
    EXPECT_TRUE(panel->InheritsFrom(TWinControl::StaticClass()));
    // The file gives a position and a size, the rectangle holds edges: 8 + 200 = 208 and 16 + 100
    // = 116.
    EXPECT_EQ(panel->BoundsRect(), Rect(8, 16, 208, 116));
    EXPECT_EQ(panel->Parent(), root);
    EXPECT_EQ(button->Parent(), panel);
    EXPECT_EQ(timer->GetParentComponent(), panel);
    EXPECT_EQ(action->GetParentComponent(), timer);
    // Walks the parsed tree by position: Form1's first child is Panel1, whose second child after
    // Button1 is Timer1, whose first child is Action1. The document must map the component to that
    // very node.
    EXPECT_EQ(doc->NodeOf(action), doc->Tree().Root.Children[0]->Children[1]->Children[0].get());

    // What the inspector can set: the name, the bounds and the kept properties, nothing of
    // the known ancestors that the file can't tell.
    std::vector<String> settable;
    // A name can be declared at more than one level of the class chain. Comparing with what
    // GetPropInfo finds keeps just the declaration that a lookup by name would reach.
    for (const TPropInfo* p : GetPropInfos(panel->ClassType()))
        if (p->Set && GetPropInfo(panel->ClassType(), p->Name) == p) settable.push_back(p->Name);
    const std::vector<String> expected = {u"Name", u"Left", u"Top", u"Width", u"Height",
                                          u"Color", u"Font.Style", u"Items.Strings", u"OnResize"};
    EXPECT_EQ(settable, expected);
    // The list's line breaks and indentation come back as single spaces, so the value fits on one
    // line.
    EXPECT_EQ(GetStrProp(panel, Published(panel, u"Items.Strings")), u"( 'a' 'b')");
    EXPECT_EQ(GetStrProp(timer, Published(timer, u"Interval")), u"100");

    EXPECT_EQ(doc->Text(), formText);
}

// Either size makes an unknown object a control (a control that keeps its default width
// writes only its height); a position alone does not (a non-visual component's designer
// position is no control's).
TEST_F(UnknownClasses, EitherSizeMakesAControl)
{
    struct {
        const char* Bounds;
        bool Control;
    } cases[] = {
        {"    Width = 50\r\n", true},
        {"    Height = 30\r\n", true},
        {"    Left = 3\r\n    Top = 4\r\n    Height = 30\r\n", true},
        {"    Left = 3\r\n    Top = 4\r\n", false},
        {"    Interval = 10\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bounds);
        const std::string text = std::string("object Form1: TForm\r\n  object Thing1: TThirdPartyThing\r\n") + c.Bounds +
                                 "  end\r\nend\r\n";
        auto doc = TFormDocument::FromText(text, "form.dfm");
        TComponent* thing = doc->Root()->FindComponent(u"Thing1");
        ASSERT_NE(thing, nullptr);
        EXPECT_EQ(Is<TUnknownControl>(thing) != nullptr, c.Control);
        EXPECT_EQ(Is<TUnknownComponent>(thing) != nullptr, !c.Control);
        if (auto* control = Is<TUnknownControl>(thing)) {
            EXPECT_EQ(control->Parent(), doc->Root());
        }
        EXPECT_EQ(doc->Text(), text);
    }
}

TEST_F(UnknownClasses, AnEditRewritesOnlyWhatItChanged)
{
    struct EditCase {
        const char* what;
        const char16_t* component;
        const char16_t* property;  // nullptr: the panel's bounds move
        const char16_t* text;
        std::string from, to;  // the change in the file
    };
    // Each row names the edit and the single change it may cause in the file. "Left = 8" occurs
    // first in Panel1, so Replaced hits the right line. In the list row the new item gets a line
    // of its own at the old indentation, though it was set as the one-line text ('c').
    const EditCase cases[] = {
        {"a kept identifier", u"Panel1", u"Color", u"clRed", "Color = clBtnFace", "Color = clRed"},
        {"a kept set", u"Panel1", u"Font.Style", u"[fsBold, fsItalic]", "[fsBold]", "[fsBold, fsItalic]"},
        {"a kept list", u"Panel1", u"Items.Strings", u"('c')", "(\r\n      'a'\r\n      'b')", "(\r\n      'c')"},
        {"a nested object's", u"Action1", u"Caption", u"'Do it'", "'Act'", "'Do it'"},
        {"the bounds", u"Panel1", nullptr, nullptr, "Left = 8", "Left = 30"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case keeps one edit from showing up in the next comparison.
        auto doc = TFormDocument::FromText(formText, "form.dfm");
        TComponent* component = doc->Root()->FindComponent(c.component);
        if (c.property) SetStrProp(component, Published(component, c.property), c.text);
        else As<TControl>(component)->SetLeft(30);
        EXPECT_EQ(doc->Text(), Replaced(formText, c.from, c.to));
    }
}

// Reading applies the last of repeated assignments: that one is kept, listed once and edited;
// the earlier ones keep their bytes.
TEST_F(UnknownClasses, ARepeatedPropertyIsKeptOnceAsItsLastAssignment)
{
    // The same must hold when the root is a plain TForm and when the file gives it another class
    // name.
    for (const char* root : {"TForm", "TUsersOwnForm"}) {
        SCOPED_TRACE(root);
        const std::string text = std::string("object Form1: ") + root +
                                 "\r\n  Extra = 1\r\n  Extra = 2\r\n"
                                 "  object Timer1: TThirdPartyTimer\r\n    Interval = 1\r\n    Interval = 2\r\n  end\r\nend\r\n";
        auto doc = TFormDocument::FromText(text, "form.dfm");
        TComponent* timer = doc->Root()->FindComponent(u"Timer1");
        for (TObject* object : {static_cast<TObject*>(doc->Root()), static_cast<TObject*>(timer)}) {
            const TKeptProperties* kept = KeptPropertiesOf(object);
            ASSERT_TRUE(kept);
            ASSERT_EQ(kept->Properties().size(), 1u);
            EXPECT_EQ(kept->Text(0), u"2");
        }
        const std::vector<String> problems = doc->Problems();
        // Extra is assigned twice but reported once, since the problem concerns the property and
        // not each assignment.
        EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                                [](const String& p) { return p.find(u"Extra") != String::npos; }),
                  1);
        // Index 0 is the one kept entry, which stands for "Interval = 2". The line "Interval = 1"
        // before it must come through untouched.
        KeptPropertiesOf(timer)->SetText(0, u"3");
        EXPECT_EQ(doc->Text(), Replaced(text, "Interval = 2", "Interval = 3"));
    }
}

TEST(KeptList, ANameAssignedAgainInAnyCaseKeepsItsPlaceAndTakesTheLaterValue)
{
    // Few names and many: more than a handful are looked up another way.
    for (int names : {3, 20}) {
        SCOPED_TRACE(names);
        TKeptList list;
        // Add returns true for a new name and false when it replaces the value of a name already
        // there.
        for (int i = 0; i < names; ++i) EXPECT_TRUE(list.Add(u"Prop" + IntToStr(i), TFormValue::FromInteger(i)));
        EXPECT_FALSE(list.Add(u"PROP1", TFormValue::FromInteger(100)));
        EXPECT_TRUE(list.Add(u"Other", TFormValue::FromInteger(-1)));
        EXPECT_FALSE(list.Add(u"prop" + IntToStr(names - 1), TFormValue::FromInteger(200)));
        EXPECT_FALSE(list.Add(u"other", TFormValue::FromInteger(-2)));
        TKeptSet set = list.Take();
        ASSERT_EQ(set.Properties.size(), size_t(names) + 1);
        // With 3 names the values end as 0, 100, 200. With 20 they are 0, 100, 2 and so on up to
        // 18, then 200. The names keep the spelling of their first Add.
        for (int i = 0; i < names; ++i) {
            EXPECT_EQ(set.Properties[i].Name, u"Prop" + IntToStr(i));
            EXPECT_EQ(set.Properties[i].Value.Integer(), i == 1 ? 100 : i == names - 1 ? 200 : i);
        }
        EXPECT_EQ(set.Properties.back().Name, u"Other");
        EXPECT_EQ(set.Properties.back().Value.Integer(), -2);
    }
}

TEST_F(UnknownClasses, WhatOutlivesADeletedHolderIsWrittenWhereItIsNow)
{
    auto doc = TFormDocument::FromText(formText, "form.dfm");
    delete doc->Root()->FindComponent(u"Timer1");  // Action1, owned by the form, stays
    std::string expected = formText;
    const std::string timer = "    object Timer1: TThirdPartyTimer\r\n      Interval = 100\r\n"
                              "      object Action1: TThirdPartyAction\r\n        Caption = 'Act'\r\n      end\r\n    end\r\n";
    expected.erase(expected.find(timer), timer.size());
    // The last "end" closes the form, so Action1 is expected as the form's final child, with its
    // indentation reduced from six spaces to two.
    expected.insert(expected.rfind("end\r\n"), "  object Action1: TThirdPartyAction\r\n    Caption = 'Act'\r\n  end\r\n");
    EXPECT_EQ(doc->Text(), expected);
    // Asking again must give the same text: producing it may not move or repeat the rewritten
    // object.
    EXPECT_EQ(doc->Text(), expected);
}

TEST_F(UnknownClasses, TextThatIsNoFormValueIsRefusedAndTheValueKept)
{
    auto doc = TFormDocument::FromText(formText, "form.dfm");
    TComponent* panel = doc->Root()->FindComponent(u"Panel1");
    const TPropInfo* color = Published(panel, u"Color");
    // The texts are nothing at all, an unclosed string, two values in a row, and a value followed
    // by lines that would add an object to the file if copied in as they are.
    for (const char16_t* text : {u"", u"'unterminated", u"1 2", u"x\r\n  object B: TB\r\n  end"}) {
        SCOPED_TRACE(StringToUtf8(text));
        try {
            SetStrProp(panel, color, text);
            ADD_FAILURE() << "accepted";
        } catch (const EPropertyError& e) {
            EXPECT_NE(e.Message().find(u"is not a value of a form file"), String::npos);
        }
        EXPECT_EQ(GetStrProp(panel, color), u"clBtnFace");
    }
    EXPECT_EQ(doc->Text(), formText);
}

TEST_F(UnknownClasses, ResourcesStillRefuseThem)
{
    TForm form;
    try {
        ReadComponentResource(&form, formText);
        ADD_FAILURE() << "read";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), u"Line 3: Class TThirdPartyPanel not found");
    }
}
