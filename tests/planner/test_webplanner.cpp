/*
 * Checks what the planner component shows to a designer and a form reader: published sub-objects
 * and their colours, assignment by copying, references that clear themselves, and creation by
 * class name. Properties are mostly reached through GetPropInfo and the object property calls, as
 * such a host would reach them, and typed getters confirm the result. Each test builds its own
 * components on the stack or under a form that owns them.
 */
#include "planner/Iwdbwebplanner.h"
#include "planner/Iwwebplanner.h"

#include "db/SQLiteDataSet.h"

#include <gtest/gtest.h>

namespace {

// Matches on the property's type info, so a colour declared as a plain integer would not be
// counted. Inherited properties are listed too and count for cls.
std::vector<String> ColorProperties(TClass cls)
{
    std::vector<String> names;
    for (const TPropInfo* p : GetPropInfos(cls))
        if (p->PropType == TypeInfoTIWColor()) names.push_back(p->Name);
    return names;
}

}  // namespace

TEST(WebPlannerTest, EverySubObjectIsPublishedWithColours)
{
    TKAVWebPlanner planner;
    struct TCase {
        const char16_t* Property;
        TClass Class;
    } cases[] = {
        {u"Header", TPlannerHeader::StaticClass()},   {u"Display", TPlannerDisplay::StaticClass()},
        {u"SideBar", TPlannerSideBar::StaticClass()}, {u"Positions", TPositionProp::StaticClass()},
        {u"Bands", TBands::StaticClass()},            {u"PopupEdit", TPopupEdit::StaticClass()},
        {u"Items", TPlannerItems::StaticClass()},     {u"Background", TIPicture::StaticClass()},
        {u"HeaderImage", TIPicture::StaticClass()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Property));
        const TPropInfo* prop = GetPropInfo(TKAVWebPlanner::StaticClass(), c.Property);
        ASSERT_NE(prop, nullptr);
        // The declared type and the class of the live object are checked apart, since a property
        // could promise one class and return another.
        EXPECT_EQ(prop->PropType, c.Class->ClassTypeInfo());
        TObject* object = GetObjectProp(&planner, prop);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ClassType(), c.Class);
    }
    for (TClass cls : {TPlannerHeader::StaticClass(), TPlannerDisplay::StaticClass(), TPlannerSideBar::StaticClass(),
                       TPositionProp::StaticClass(), TBands::StaticClass(), TPopupEdit::StaticClass(),
                       TPlannerItem::StaticClass(), TKAVWebPlanner::StaticClass()}) {
        SCOPED_TRACE(StringToUtf8(cls->ClassName()));
        EXPECT_GE(ColorProperties(cls).size(), 1u);
    }
    // The background is published where the editor registration looks for it.
    EXPECT_NE(GetPropInfo(TKAVCustomWebPlanner::StaticClass(), u"Background"), nullptr);
}

TEST(WebPlannerTest, SettingASubObjectCopiesIt)
{
    TKAVWebPlanner planner;
    TPlannerHeader header;
    header.SetCaption(u"Rooms");
    header.SetColor(0x123456);
    header.SetVisible(false);
    // Taken before the assignment: the setter must copy into this object, because header is a
    // local that the planner must not keep.
    TPlannerHeader* own = planner.Header();
    SetObjectProp(&planner, GetPropInfo(TKAVWebPlanner::StaticClass(), u"Header"), &header);
    EXPECT_EQ(planner.Header(), own);
    EXPECT_EQ(own->Caption(), u"Rooms");
    EXPECT_EQ(own->Color(), 0x123456);
    EXPECT_FALSE(own->Visible());

    // A source of an unrelated class is refused, and the refusal leaves the caption as it was.
    TBands bands;
    EXPECT_THROW(planner.Header()->Assign(&bands), EConvertError);
    EXPECT_EQ(own->Caption(), u"Rooms");
}

TEST(WebPlannerTest, ItemsCopyWithTheirCollection)
{
    TKAVWebPlanner source, copy;
    // The name path is built from this name, the property name and the item's index, giving
    // Planner1.Items[0].
    source.SetName(u"Planner1");
    TPlannerItem* item = source.Items()->Add();
    item->SetSubject(u"Review");
    item->SetStartTime(600);
    item->SetColor(0x00FF00);
    // Left without a subject, so that its copy shows the fallback of DisplayName to the class
    // name.
    source.Items()->Add();
    EXPECT_EQ(item->GetNamePath(), u"Planner1.Items[0]");
    EXPECT_EQ(item->DisplayName(), u"Review");

    copy.SetItems(source.Items());
    ASSERT_EQ(copy.Items()->Count(), 2);
    EXPECT_EQ(copy.Items()->Items(0)->Subject(), u"Review");
    EXPECT_EQ(copy.Items()->Items(0)->StartTime(), 600);
    EXPECT_EQ(copy.Items()->Items(0)->Color(), 0x00FF00);
    EXPECT_EQ(copy.Items()->Items(1)->DisplayName(), u"TPlannerItem");
}

TEST(WebPlannerTest, FreedReferencesAreCleared)
{
    TComponent form;
    auto* planner = new TKAVWebPlanner(&form);
    auto* items = new TKAVDBItemSource(&form);
    auto* source = new TDataSource(&form);
    // The chain runs planner to items to source and is freed from its far end, so each holder is
    // still alive to drop its reference.
    planner->SetItemSource(items);
    SetObjectProp(items, GetPropInfo(TKAVDBItemSource::StaticClass(), u"DataSource"), source);
    EXPECT_EQ(items->GetDataSource(), source);
    delete source;
    EXPECT_EQ(items->GetDataSource(), nullptr);
    delete items;
    EXPECT_EQ(planner->ItemSource(), nullptr);
}

TEST(WebPlannerTest, FormReaderCanCreateTheClassesByName)
{
    RegisterPlannerClasses();
    // A second registration of the same classes must be accepted.
    RegisterPlannerClasses();
    for (const char16_t* name : {u"TKAVWebPlanner", u"TKAVDBItemSource", u"TDataSource", u"TSQLiteDataSet"}) {
        SCOPED_TRACE(StringToUtf8(name));
        TClass cls = FindClass(name);
        TComponent form;
        TComponent* component = CreateComponent(cls, &form);
        EXPECT_EQ(component->ClassType(), cls);
        EXPECT_EQ(component->Owner(), &form);
    }
}
