// The ellipsis button of a web colour property: the colour dialog on the property's value,
// the choice written back on OK, the dialog freed on every path, the custom slots kept.
#include "color/IWQEVPLANDsnColor.h"
#include "color/IWQEVPLANDsnColorDialog.h"
#include "vcl/HeadlessDriver.h"

#include <gtest/gtest.h>

namespace {

class TSwatchPart : public TComponent {
    QEV_DECLARE_CLASS(TSwatchPart)
public:
    explicit TSwatchPart(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    TIWColor Color = 0;
};
QEV_DEFINE_CLASS(TSwatchPart, TComponent, {NoDefault(Property(u"Color", TypeInfoTIWColor(), &TSwatchPart::Color))})

// The editor with its value texts recorded; ValueOverride stands in for GetValue's text.
class TRecordingColorEditor : public TIWQEVPLANColorEditor {
    QEV_DECLARE_CLASS(TRecordingColorEditor)
public:
    String GetValue() override
    {
        Got = ValueOverride.empty() ? TIWQEVPLANColorEditor::GetValue() : ValueOverride;
        return Got;
    }
    void SetValue(const String& Value) override
    {
        Set.push_back(Value);
        TIWQEVPLANColorEditor::SetValue(Value);
    }
    static inline String ValueOverride, Got;
    static inline std::vector<String> Set;
};
QEV_DEFINE_CLASS(TRecordingColorEditor, TIWQEVPLANColorEditor)

TIWQEVPLANColorForm* Dialog(THeadlessUser& User)
{
    return As<TIWQEVPLANColorForm>(User.Form());
}

class ColorEditorEdit : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        IWQEVPLANDsnColorInitialization();
        RegisterPropertyEditor(TypeInfoTIWColor(), TSwatchPart::StaticClass(), u"", TRecordingColorEditor::StaticClass());
    }
    static void TearDownTestSuite() { IWQEVPLANDsnColorFinalization(); }
    void SetUp() override
    {
        TRecordingColorEditor::ValueOverride.clear();
        TRecordingColorEditor::Got.clear();
        TRecordingColorEditor::Set.clear();
        Owned = Application()->ComponentCount();
    }
    void TearDown() override { EXPECT_EQ(Application()->ComponentCount(), Owned) << "a dialog was not freed"; }

    // Edit with a user who acts out Script; returns how often a dialog was shown.
    int Edit(const THeadlessDriver::TScript& Script)
    {
        THeadlessDriver driver([&](THeadlessUser& u) {
            ++Shown;
            EXPECT_EQ(u.Form()->Owner(), Application());
            Script(u);
        });
        Shown = 0;
        TIntf<IProperty> editor =
            CreatePropertyEditor({&Part}, &Designer, GetPropInfo(TSwatchPart::StaticClass(), u"Color"));
        editor->Edit();
        return Shown;
    }

    TSwatchPart Part;
    TDesigner Designer;
    int Shown = 0;
    int Owned = 0;
};

// OK with nothing chosen hands back exactly the text the dialog was opened on.
TEST_F(ColorEditorEdit, OkWithoutChangeSetsWhatGetValueGave)
{
    for (TIWColor value : {TIWColor(0xFFF8F0), TIWColor(0x123456), clBtnFace, clBlack, TIWColor(0x7F000001)}) {
        SCOPED_TRACE(value);
        Part.Color = value;
        Designer.SetModified(false);
        String opened;
        EXPECT_EQ(Edit([&](THeadlessUser& u) {
                      opened = Dialog(u)->SelectedIdentifier();
                      u.Press(Dialog(u)->Button1);
                  }),
                  1);
        EXPECT_EQ(opened, IWColorToString(value));
        EXPECT_EQ(TRecordingColorEditor::Got, opened);
        ASSERT_EQ(TRecordingColorEditor::Set.size(), 1u);
        EXPECT_EQ(TRecordingColorEditor::Set[0], opened);
        EXPECT_EQ(Part.Color, value);
        EXPECT_TRUE(Designer.IsModified());
        TRecordingColorEditor::Set.clear();
    }
}

TEST_F(ColorEditorEdit, OkWritesTheChosenColour)
{
    Part.Color = clBlack;
    Edit([&](THeadlessUser& u) {
        auto* dialog = Dialog(u);
        u.SelectPage(dialog->PageControl1, 0);
        u.ClickCell(dialog->WebColorsGrid, 1, 1);
        u.Press(dialog->Button1);
    });
    EXPECT_EQ(Part.Color, IWColors[13].Value);
    ASSERT_EQ(TRecordingColorEditor::Set.size(), 1u);
    EXPECT_EQ(TRecordingColorEditor::Set[0], IWColors[13].Name);
}

// Cancel and the close box write nothing; what Add stored is there in the next dialog.
TEST_F(ColorEditorEdit, CancelChangesNothingAndKeepsAddedSlots)
{
    Part.Color = 0x123456;  // no name: the dialog loads its picker with it
    Edit([&](THeadlessUser& u) {
        auto* dialog = Dialog(u);
        u.ClickCell(dialog->GridCustomColors, 2, 0);
        u.Press(dialog->ButtonAdd);
        u.ClickCell(dialog->GridCustomColors, 2, 0);  // selects the stored slot
        u.Press(dialog->Button2);
    });
    Edit([&](THeadlessUser& u) {
        EXPECT_EQ(Dialog(u)->CustomColors()->Strings(2), u"$" + IntToHex(0x123456, 8));
        u.CloseForm();
    });
    EXPECT_TRUE(TRecordingColorEditor::Set.empty());
    EXPECT_EQ(Part.Color, 0x123456);
    EXPECT_FALSE(Designer.IsModified());
}

// Every dialog borrows the unit's one list; a new load of the unit starts with empty slots.
TEST_F(ColorEditorEdit, DialogsShareTheUnitsSlotList)
{
    TStringList* first = nullptr;
    Edit([&](THeadlessUser& u) {
        first = Dialog(u)->CustomColors();
        first->Put(5, u"$000000FF");
    });
    Edit([&](THeadlessUser& u) {
        EXPECT_EQ(Dialog(u)->CustomColors(), first);
        EXPECT_EQ(first->Count(), 28);
        EXPECT_EQ(first->Strings(5), u"$000000FF");
    });
    IWQEVPLANDsnColorFinalization();
    IWQEVPLANDsnColorInitialization();
    Edit([&](THeadlessUser& u) {
        for (const String& slot : *Dialog(u)->CustomColors()) EXPECT_EQ(slot, u"");
    });
}

// A value text that neither lookup reads: the dialog is never shown, it is freed, and the
// conversion error reaches the caller with the property unchanged.
TEST_F(ColorEditorEdit, UnreadableValueTextNeverShowsTheDialog)
{
    Part.Color = 0x112233;
    TRecordingColorEditor::ValueOverride = u"not a colour";
    EXPECT_THROW(Edit([&](THeadlessUser&) {}), EConvertError);
    EXPECT_EQ(Shown, 0);
    EXPECT_TRUE(TRecordingColorEditor::Set.empty());
    EXPECT_EQ(Part.Color, 0x112233);
}

// An error while the dialog is shown frees it and leaves the property as it was.
TEST_F(ColorEditorEdit, ErrorWhileShownFreesTheDialog)
{
    Part.Color = 0x112233;
    EXPECT_THROW(Edit([&](THeadlessUser& u) {
                     u.SelectPage(Dialog(u)->PageControl1, 0);
                     u.ClickCell(Dialog(u)->WebColorsGrid, 0, 0);
                     throw EInvalidOperation(u"the window went away");
                 }),
                 EInvalidOperation);
    EXPECT_TRUE(TRecordingColorEditor::Set.empty());
    EXPECT_EQ(Part.Color, 0x112233);
}

// SetValue's error on OK passes on, and the dialog is freed all the same.
TEST_F(ColorEditorEdit, ErrorFromSetValueFreesTheDialog)
{
    Part.Color = 0x112233;
    TRecordingColorEditor::ValueOverride = u"$00ABCDEF";
    Designer.OnModified = [] { throw EPropertyError(u"read-only form"); };
    EXPECT_THROW(Edit([&](THeadlessUser& u) { u.Press(Dialog(u)->Button1); }), EPropertyError);
    Designer.OnModified = nullptr;
}

}  // namespace
