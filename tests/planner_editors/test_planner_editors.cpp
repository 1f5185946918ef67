/*
 * Drives the planner's design-time editors as a host would, with no real windows. MakeEditor or an
 * explicit Create ties an editor to a component and a counting designer, headless front ends
 * answer the dialogs from callbacks, and the tests then compare the component's state with the
 * number of reported modifications. The shared rule is that an edit which is cancelled, fails or
 * merely lists values reports nothing, while a completed change reports exactly one modification.
 */
#include "planner_editors/IWWebPlannerDE.h"

#include "db/DB.h"
#include "planner/Iwdbwebplanner.h"
#include "planner/Iwwebplanner.h"
#include "planner/PictureSamples.h"
#include "vcl/ExtDlgs.h"
#include "vcl/HeadlessDriver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
namespace fs = std::filesystem;

namespace {

// Counts the Modified calls, by which an editor tells the host that the component changed. It has
// no root component to offer.
class TCountingDesigner : public IDesigner {
public:
    void Modified() override { ++Modifications; }
    TComponent* GetRoot() override { return nullptr; }
    int Modifications = 0;
};

// Makes a property editor of class T for one property of one component, as the host does.
template <class T>
TIntf<IProperty> MakeEditor(IDesigner* designer, TPersistent* instance, const char16_t* property)
{
    const TPropInfo* prop = GetPropInfo(instance->ClassType(), property);
    // Stops here, as SetPropEntry would otherwise be handed a null property.
    if (!prop) throw std::runtime_error("no such property");
    auto* editor = new T;
    // The holder takes the editor before any further call, so it is released even if one of them
    // throws. The typed pointer stays usable for the set-up calls while the holder lives.
    TIntf<IProperty> holder(editor);
    // The order matters: Create makes room for one property, SetPropEntry fills entry 0, and
    // Initialize runs once the entry is in place.
    editor->Create(designer, 1);
    editor->SetPropEntry(0, instance, prop);
    editor->Initialize();
    return holder;
}

// Gathers the values in the order the editor offers them. An exception from GetValues passes
// through, and the names gathered so far are lost with it.
std::vector<String> Values(IProperty* editor)
{
    std::vector<String> values;
    editor->GetValues([&](const String& s) { values.push_back(s); });
    return values;
}

// Lists the names it was given, or fails after listing them when asked to.
class TFixedDataSet : public TDataSet {
    QEV_DECLARE_CLASS(TFixedDataSet)
public:
    using TDataSet::TDataSet;
    std::vector<String> Names;
    bool Fail = false;
    void GetFieldNames(TStringList* List) override
    {
        // The names go in before the failure, so a test can tell whether a partly filled list
        // leaks out to the host.
        for (const String& n : Names) List->Add(n);
        if (Fail) throw EDatabaseError(u"Database \"x.db\": disk I/O error");
    }
};

QEV_DEFINE_CLASS(TFixedDataSet, TDataSet)

// A property that only answers its name and counts the times its editor is opened.
class TNamedProperty : public TPropertyEditor {
public:
    explicit TNamedProperty(String name) : FName(std::move(name)) {}
    String GetName() override { return FName; }
    void Edit() override { ++Edits; }
    int Edits = 0;

private:
    String FName;
};

// The using-declaration makes the inherited EditProperty callable from the tests, so one property
// can be offered at a time.
class TExposedPlannerEditor : public TIWWebPlannerEditor {
public:
    using TIWWebPlannerEditor::EditProperty;
};

}  // namespace

// ---- Component editor -------------------------------------------------------------------

TEST(PlannerEditorTest, TakesOnlyThePropertyNamedItems)
{
    // The comparison ignores case but takes the whole name: a prefix, a suffix or a trailing space
    // is enough to be refused.
    const struct {
        const char16_t* Name;
        bool Taken;
    } cases[] = {
        {u"ITEMS", true}, {u"Items", true}, {u"items", true},    {u"iTeMs", true},  {u"ITEMSX", false},
        {u"MYITEMS", false}, {u"ITEM", false}, {u"Items ", false}, {u"", false}, {u"Color", false},
    };
    TExposedPlannerEditor editor;
    for (const auto& c : cases) {
        // The flag goes in both ways because a refused property must leave it alone. Color keeps
        // true as true and false as false, whereas Items ends with false either way.
        for (bool before : {true, false}) {
            SCOPED_TRACE(StringToUtf8(c.Name) + (before ? " continuing" : " stopped"));
            auto* prop = new TNamedProperty(c.Name);
            TIntf<IProperty> holder(prop);
            bool flag = before;
            editor.EditProperty(holder, flag);
            EXPECT_EQ(prop->Edits, c.Taken ? 1 : 0);
            EXPECT_EQ(flag, c.Taken ? false : before);
        }
    }
}

TEST(PlannerEditorTest, DoubleClickOpensTheItemsCollectionOnce)
{
    TCountingDesigner designer;
    TComponent form;
    form.SetName(u"Form1");
    auto* planner = new TKAVWebPlanner(&form);
    planner->SetName(u"Planner1");
    planner->Items()->Add()->SetSubject(u"Stand-up");

    std::vector<String> opened;
    // Stands in for the collection editor's window: the callback runs when Edit opens one, and it
    // must exist before holder->Edit is called.
    THeadlessDesignFrontEnd frontEnd([&](TCollectionEditor& e) {
        opened.push_back(e.Caption());
        EXPECT_EQ(e.Collection(), planner->Items());
    });
    auto* editor = new TIWWebPlannerEditor;
    TIntf<IComponentEditor> holder(editor);
    editor->Create(planner, &designer);
    holder->Edit();
    EXPECT_EQ(opened.size(), 1u);

    // A component without an ITEMS property: nothing is opened, nothing changes.
    opened.clear();
    auto* other = new TIWWebPlannerEditor;
    TIntf<IComponentEditor> otherHolder(other);
    // Declared after form, so it is destroyed first and leaves its owner while that still exists.
    TKAVDBItemSource source(&form);
    other->Create(&source, &designer);
    otherHolder->Edit();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(designer.Modifications, 0);
    EXPECT_EQ(planner->Items()->Count(), 1);
}

// ---- Field names ------------------------------------------------------------------------

TEST(FieldNamePropertyTest, OffersTheDataSetsFieldsInItsOrder)
{
    TCountingDesigner designer;
    TComponent form;
    auto* itemSource = new TKAVDBItemSource(&form);
    TIntf<IProperty> editor = MakeEditor<TPlannerFieldNameProperty>(&designer, itemSource, u"SubjectField");
    EXPECT_EQ(editor->GetAttributes(), 33u);

    // The same editor is asked again after each link is added, so it must follow item source, data
    // source and data set afresh on every call instead of remembering an earlier answer.
    EXPECT_TRUE(Values(editor.get()).empty());  // no data source
    auto* dataSource = new TDataSource(&form);
    itemSource->SetDataSource(dataSource);
    EXPECT_TRUE(Values(editor.get()).empty());  // a data source without a data set

    auto* dataSet = new TFixedDataSet(&form);
    dataSet->Names = {u"Zeta", u"Alpha", u"Mid"};
    dataSource->SetDataSet(dataSet);
    EXPECT_THAT(Values(editor.get()), ElementsAre(u"Zeta", u"Alpha", u"Mid"));
    EXPECT_EQ(designer.Modifications, 0);
}

TEST(FieldNamePropertyTest, FailuresPassToTheHost)
{
    TCountingDesigner designer;
    TComponent form;
    auto* itemSource = new TKAVDBItemSource(&form);
    auto* dataSource = new TDataSource(&form);
    auto* dataSet = new TFixedDataSet(&form);
    dataSet->Names = {u"A", u"B", u"C"};
    itemSource->SetDataSource(dataSource);
    dataSource->SetDataSet(dataSet);
    TIntf<IProperty> editor = MakeEditor<TPlannerFieldNameProperty>(&designer, itemSource, u"KeyField");

    // The value callback fails on the second name: the rest are not offered.
    std::vector<String> seen;
    EXPECT_THROW(editor->GetValues([&](const String& s) {
        seen.push_back(s);
        if (seen.size() == 2) throw EAbstractError(u"stop");
    }),
                 EAbstractError);
    EXPECT_THAT(seen, ElementsAre(u"A", u"B"));

    dataSet->Fail = true;
    seen.clear();
    // The data set has already listed A, B and C when it throws, yet none is seen: the editor
    // collects the complete list before it offers the first name.
    EXPECT_THROW(editor->GetValues([&](const String& s) { seen.push_back(s); }), EDatabaseError);
    EXPECT_TRUE(seen.empty());

    // Offered on anything but an item source, the cast refuses.
    TKAVWebPlanner planner;
    // A planner item does have a Subject property, so making the editor succeeds and the refusal
    // comes only when the values are asked for.
    TIntf<IProperty> misplaced = MakeEditor<TPlannerFieldNameProperty>(&designer, planner.Items()->Add(), u"Subject");
    EXPECT_THROW(Values(misplaced.get()), EInvalidCast);
}

// ---- Background picture -----------------------------------------------------------------

class PlanImagePropertyTest : public ::testing::Test {
protected:
    // Gives each test its own directory and an editor on the planner's background. mkdtemp writes
    // the final name into the array it is given, which is why pattern is a writable array and not
    // a pointer to a literal.
    void SetUp() override
    {
        char pattern[] = "/tmp/qev_image_editor_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
        // Runs for each open dialog. It records the filter and the kind of dialog, then either
        // cancels by returning false or supplies Answer as the chosen file.
        FrontEnd.AnswerOpenDialogs([this](TOpenDialog& dialog) {
            ++Dialogs;
            Filter = dialog.Filter();
            PictureDialog = Is<TOpenPictureDialog>(&dialog) != nullptr;
            if (Answer.empty()) return false;
            dialog.SetFileName(Answer);
            return true;
        });
        Editor = MakeEditor<TKAVPlanImageProperty>(&Designer, &Planner, u"Background");
    }
    void TearDown() override { fs::remove_all(Dir); }
    // Writes the bytes under the test's directory and returns the full path in the form the dialog
    // takes.
    String Write(const std::string& name, const samples::Bytes& bytes)
    {
        samples::WriteFile((Dir / name).string(), bytes);
        return Utf8ToString((Dir / name).string());
    }

    fs::path Dir;
    THeadlessDriver FrontEnd;
    TCountingDesigner Designer;
    TKAVWebPlanner Planner;
    // Declared after the planner and the designer, so it is destroyed before the objects it works
    // on.
    TIntf<IProperty> Editor;
    String Answer, Filter;  // the file the user picks; empty: cancel
    int Dialogs = 0;
    bool PictureDialog = false;
};

TEST_F(PlanImagePropertyTest, LoadsTheChosenFileOfAnyKind)
{
    EXPECT_EQ(Editor->GetAttributes(), 4u);
    EXPECT_EQ(Editor->GetValue(), u"(None)");
    TIPicture* picture = Planner.Background();
    // The PNG is not among the kinds the filter offers, yet it must load as well: the filter only
    // guides the choice.
    const std::pair<const char*, samples::Bytes> files[] = {
        {"room.jpg", samples::SolidJpeg(4, 4, {10, 20, 30})},
        {"room.gif", samples::Gif{2, 1, {{1, 2, 3}, {4, 5, 6}}, {}, 0, 0, 2, 1, false, -1, 0, {0, 1}}.Encode()},
        {"room.bmp", samples::SolidBmp(3, 3, {1, 2, 3})},
        {"room.png", samples::Png(1, 1, {1, 2, 3, 255})},
    };
    int expected = 0;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Clears the picture directly, not through the editor, so the designer is not told and the
        // count rises by one per file, from 1 to 4.
        Planner.Background()->Clear();
        Answer = Write(name, bytes);
        Editor->Edit();
        EXPECT_EQ(Editor->GetValue(), u"(TPicture)");
        EXPECT_EQ(Planner.Background(), picture);  // changed in place, never replaced
        // The picture keeps the file's bytes as they are, with no decoding and encoding again.
        EXPECT_EQ(Planner.Background()->Data(), TBytes(bytes.begin(), bytes.end()));
        EXPECT_EQ(Designer.Modifications, ++expected);
    }
    EXPECT_TRUE(PictureDialog);
    // Compared with the constant and also spelled out below, so that a change to the constant
    // itself is noticed.
    EXPECT_EQ(Filter, String(PlannerPictureFilter));
    EXPECT_EQ(Filter.size(), 169u);
    EXPECT_EQ(Filter, u"All (*.jpg;*.jpeg;*.gif;*.bmp)|*.jpg;*.jpeg;*.gif;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
                      u"JPEG Image File (*.jpeg)|*.jpeg|GIF files (*.gif)|*.gif|Bitmap files (*.bmp)|*.bmp|");
}

TEST_F(PlanImagePropertyTest, CancelOrFailureChangesNothing)
{
    const samples::Bytes original = samples::SolidBmp(2, 2, {9, 9, 9});
    Answer = Write("first.bmp", original);
    Editor->Edit();
    // Loading the first picture was counted as a change; from here on the count must stay at zero.
    Designer.Modifications = 0;

    const std::string text = "not a picture";
    samples::Bytes truncated = samples::SolidJpeg(32, 32, {1, 2, 3});
    // Half a JPEG still begins like a real one, so looking at the first bytes is not enough to
    // refuse it.
    truncated.resize(truncated.size() / 2);
    const struct {
        String Answer;
        bool Raises;
    } cases[] = {
        {u"", false},  // cancelled
        {Write("notes.jpg", samples::Bytes(text.begin(), text.end())), true},
        {Write("half.jpg", truncated), true},
        {Utf8ToString((Dir / "missing.gif").string()), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Answer));
        // Hands the case's path to the fixture's member of the same name, which the dialog
        // callback reads.
        Answer = c.Answer;
        if (c.Raises) EXPECT_THROW(Editor->Edit(), Exception);
        else EXPECT_NO_THROW(Editor->Edit());
        // A failed load must leave the earlier picture whole, so the new data has to be accepted
        // before the old is given up.
        EXPECT_EQ(Planner.Background()->Data(), TBytes(original.begin(), original.end()));
        EXPECT_EQ(Editor->GetValue(), u"(TPicture)");
        EXPECT_EQ(Designer.Modifications, 0);
    }
}

TEST_F(PlanImagePropertyTest, OnlyTheEmptyTextClears)
{
    Answer = Write("room.bmp", samples::SolidBmp(2, 2, {9, 9, 9}));
    Editor->Edit();
    Designer.Modifications = 0;
    // The first and third texts are what GetValue shows, so a host that writes the shown text back
    // must not erase the picture. A single space is not trimmed to empty.
    for (const char16_t* text : {u"(None)", u" ", u"(TPicture)", u"x"}) {
        SCOPED_TRACE(StringToUtf8(text));
        Editor->SetValue(text);
        EXPECT_FALSE(Planner.Background()->Empty());
        EXPECT_EQ(Designer.Modifications, 0);
    }
    Editor->SetValue(u"");
    EXPECT_TRUE(Planner.Background()->Empty());
    EXPECT_EQ(Editor->GetValue(), u"(None)");
    EXPECT_EQ(Designer.Modifications, 1);
    // The one dialog came from Edit at the start; setting a text opens none.
    EXPECT_EQ(Dialogs, 1);
}
