// The bundled example: the form opens with everything applied, its data set reads the
// database beside it, and its pictures survive a save.
#include "db/SQLiteDataSet.h"
#include "planner/Iwdbwebplanner.h"
#include "planner/Iwwebplanner.h"
#include "FormDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

const std::string Examples = QEV_SOURCE_DIR "/examples";

// The names are copied out, as the string list that receives them ends with this function.
std::vector<String> FieldNames(TDataSet* dataSet)
{
    TStringList list;
    dataSet->GetFieldNames(&list);
    return {list.begin(), list.end()};
}

}  // namespace

TEST(ExampleTest, FormOpensWithPlannerItemSourceAndDatabase)
{
    // Comes before Open, so that the planner classes are registered when the reader meets them in
    // the form.
    RegisterPlannerClasses();
    auto document = TFormDocument::Open(Examples + "/planner.dfm");
    // A failure is added for each problem without ending the test, so one run shows them all.
    for (const String& problem : document->Problems()) ADD_FAILURE() << StringToUtf8(problem);
    TComponent* root = document->Root();

    auto* planner = As<TKAVWebPlanner>(root->FindComponent(u"Planner1"));
    ASSERT_NE(planner, nullptr);
    EXPECT_EQ(planner->Items()->Count(), 3);
    EXPECT_EQ(planner->Items()->Items(1)->Subject(), u"Design review");
    EXPECT_EQ(planner->Header()->Caption(), u"Rooms");
    EXPECT_EQ(planner->Positions()->Count(), 3);
    EXPECT_EQ(planner->Background()->Width(), 64);
    EXPECT_EQ(planner->Background()->Height(), 48);
    EXPECT_TRUE(planner->HeaderImage()->Empty());

    auto* itemSource = As<TKAVDBItemSource>(root->FindComponent(u"ItemSource1"));
    ASSERT_EQ(planner->ItemSource(), itemSource);
    ASSERT_NE(itemSource->GetDataSource(), nullptr);
    TDataSet* dataSet = itemSource->GetDataSource()->DataSet();
    ASSERT_NE(dataSet, nullptr);

    // Set before the field names are asked for, so that the database is looked up in the examples
    // folder and not wherever the test happens to run.
    SetDataSetsBaseDirectory(root, Utf8ToString(Examples));
    const std::vector<String> fields = FieldNames(dataSet);
    // The order counts here. The loop after it then looks up the six field names the item source
    // uses; an empty or misspelled one is not among the columns and fails.
    EXPECT_THAT(fields, ElementsAre(u"Id", u"StartTime", u"EndTime", u"Subject", u"Notes", u"Room", u"Color"));
    for (const String& field : {itemSource->StartTimeField(), itemSource->EndTimeField(), itemSource->KeyField(),
                                itemSource->NotesField(), itemSource->SubjectField(), itemSource->ResourceField()})
        EXPECT_NE(std::find(fields.begin(), fields.end(), field), fields.end()) << StringToUtf8(field);
}

TEST(ExampleTest, PicturesLoadAndAFormKeepsThem)
{
    RegisterPlannerClasses();
    for (const char* name : {"background.jpg", "header.gif", "stripes.bmp"}) {
        SCOPED_TRACE(name);
        // A new picture for each file, so a load that does nothing can't pass on the contents of
        // the one before.
        TIPicture picture;
        picture.LoadFromFile(Utf8ToString(Examples + "/" + name));
        EXPECT_FALSE(picture.Empty());
    }

    auto document = TFormDocument::Open(Examples + "/planner.dfm");
    auto* planner = As<TKAVWebPlanner>(document->Root()->FindComponent(u"Planner1"));
    // The two pictures change in opposite directions: the header image is empty in the example and
    // gets one, the background has one and loses it. So the text must carry a new picture and also
    // leave out a removed one.
    planner->HeaderImage()->LoadFromFile(Utf8ToString(Examples + "/header.gif"));
    planner->Background()->Clear();

    // The round trip goes through text in memory, and the example's own file is not written.
    auto reread = TFormDocument::FromText(document->Text());
    auto* copy = As<TKAVWebPlanner>(reread->Root()->FindComponent(u"Planner1"));
    EXPECT_EQ(copy->HeaderImage()->Data(), planner->HeaderImage()->Data());
    EXPECT_EQ(copy->HeaderImage()->Pixels(), planner->HeaderImage()->Pixels());
    EXPECT_TRUE(copy->Background()->Empty());
}
