// The colour dialog as the designer reaches it: through the loaded design package, whose
// custom colour slots last from its load to its unload.
#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "planner/Iwwebplanner.h"
#include "vcl/Grids.h"
#include "vcl/HeadlessDriver.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

const std::string PackageFile = QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl";

template <class T>
T* ControlOf(THeadlessUser& User, StringView Name)
{
    // A null result is recorded as a failure that doesn't stop the script, and is still returned
    // to the caller.
    T* control = As<T>(User.Form()->FindComponent(Name));
    EXPECT_NE(control, nullptr) << StringToUtf8(Name);
    return control;
}

TStringList* SlotsOf(THeadlessUser& User)
{
    // The slots are reached through the form's property information, by name, so the test needs no
    // declaration of the dialog's class. The result is null if the form has no such property.
    const TPropInfo* prop = GetPropInfo(User.Form()->ClassType(), u"CustomColors");
    return prop ? As<TStringList>(GetObjectProp(User.Form(), prop)) : nullptr;
}

class ColorDialogPackage : public testing::Test {
protected:
    void SetUp() override
    {
        Package = LoadDesignPackage(PackageFile);
        Header.SetColor(0x123456);  // no name: the dialog's picker is loaded with it
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp fails, and Package is still null if the load threw.
        if (Package) UnloadDesignPackage(Package);
    }

    // The header colour's ellipsis button, with a user who acts out Script.
    void Edit(const THeadlessDriver::TScript& Script)
    {
        // The driver must exist before Edit opens the dialog, since it plays the user. Both locals
        // are gone when this helper returns, so no editor is left when the package is unloaded.
        THeadlessDriver driver(Script);
        TIntf<IProperty> editor =
            CreatePropertyEditor({&Header}, &Designer, GetPropInfo(TPlannerHeader::StaticClass(), u"Color"));
        ASSERT_EQ(EditorOf(editor)->ClassName(), u"TIWQEVPLANColorEditor");
        editor->Edit();
    }
    static TPropertyEditor* EditorOf(const TIntf<IProperty>& editor) { return dynamic_cast<TPropertyEditor*>(editor.get()); }

    TDesignPackage* Package = nullptr;
    TPlannerHeader Header;
    TDesigner Designer;
};

TEST_F(ColorDialogPackage, SlotsLastWhileThePackageIsLoaded)
{
    Edit([](THeadlessUser& u) {
        u.ClickCell(ControlOf<TDrawGrid>(u, u"GridCustomColors"), 4, 1);
        u.Press(ControlOf<TButton>(u, u"ButtonAdd"));
        u.Press(ControlOf<TButton>(u, u"Button2"));
    });
    EXPECT_EQ(Header.Color(), 0x123456);
    EXPECT_FALSE(Designer.IsModified());

    // A failed ASSERT inside the script or in Edit leaves only that function. The flag shows that
    // the script ran to its end.
    bool seen = false;
    Edit([&](THeadlessUser& u) {
        TStringList* slots = SlotsOf(u);
        ASSERT_NE(slots, nullptr);
        // Cell 4,1 is slot 18 when the 28 slots are counted in rows of 14: 1 * 14 + 4.
        EXPECT_EQ(slots->Strings(18), u"$00123456");
        seen = true;
    });
    EXPECT_TRUE(seen);

    UnloadDesignPackage(Package);
    Package = LoadDesignPackage(PackageFile);
    seen = false;
    Edit([&](THeadlessUser& u) {
        TStringList* slots = SlotsOf(u);
        ASSERT_NE(slots, nullptr);
        // The count is checked first because the loop below would pass on a list without entries.
        ASSERT_EQ(slots->Count(), 28);
        for (const String& slot : *slots) EXPECT_EQ(slot, u"");
        seen = true;
    });
    EXPECT_TRUE(seen);
}

TEST_F(ColorDialogPackage, OkWritesTheSelectedSlot)
{
    Edit([](THeadlessUser& u) {
        auto* red = ControlOf<TEdit>(u, u"editRed");
        // Without this the typed digits would join the text already in the box.
        u.Clear(red);
        u.Type(red, u"255");
        auto* grid = ControlOf<TDrawGrid>(u, u"GridCustomColors");
        // The slot is still empty, so this click only marks where ButtonAdd stores the colour.
        u.ClickCell(grid, 1, 0);
        u.Press(ControlOf<TButton>(u, u"ButtonAdd"));
        u.ClickCell(grid, 1, 0);  // now it holds a colour: selects it
        u.Press(ControlOf<TButton>(u, u"Button1"));
    });
    // Red is the lowest byte of a TColor: 0x56 became 0xFF, while green 0x34 and blue 0x12 stayed.
    EXPECT_EQ(Header.Color(), 0x1234FF);
    EXPECT_TRUE(Designer.IsModified());
}

}  // namespace
