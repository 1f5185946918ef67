// The design session that the command line's inspect, get and set work through, on the
// real-world form files: every object of a file is a component it reaches by name.
#include "CorpusFiles.h"
#include "DesignSession.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

size_t CountObjects(const TFormObject& object)
{
    size_t count = 1;
    for (const auto& child : object.Children) count += CountObjects(*child);
    return count;
}

}  // namespace

TEST(DesignSession, ReachesEveryObjectOfEveryCorpusFile)
{
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << NoCorpusMessage();
    TDesignSession session;
    size_t objects = 0, framed = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        session.OpenForm(file);
        std::vector<TComponent*> components = session.Components();
        ASSERT_EQ(components.size(), CountObjects(session.Form().Document()->Tree().Root));
        objects += components.size();
        for (TComponent* c : components) {
            if (c->Name().empty()) continue;
            // A frame's component may share its name with one of the form's: the form's comes first.
            TComponent* found = session.FindComponent(c->Name());
            EXPECT_TRUE(SameText(found->Name(), c->Name()));
            TIntf<IProperty> name = session.FindProperty(c->Name() + u".Name");
            EXPECT_TRUE(SameText(name->GetValue(), c->Name()));
            // An inline frame's component by the frame's name, whatever the form's are called.
            TComponent* owner = c->Owner();
            if (!owner || owner == session.Root() || owner->Name().empty()) continue;
            ++framed;
            EXPECT_EQ(session.FindProperty(owner->Name() + u"." + c->Name() + u".Name")->GetValue(), c->Name());
        }
    }
    EXPECT_GT(objects, files.size());
    EXPECT_GT(framed, 0u);  // the corpus has inline frames
}

TEST(DesignSession, ReachesEveryKeptPropertyOfEveryCorpusFile)
{
    std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << NoCorpusMessage();
    // An item that keeps a property no class publishes, whether or not the corpus has one.
    files.push_back(QEV_SOURCE_DIR "/tests/data/host/kept_item.dfm");
    TDesignSession session;
    size_t ofKnownClasses = 0, ofItems = 0;
    auto expectReached = [&](const TKeptProperties& kept, const String& prefix) {
        for (size_t i = 0; i < kept.Properties().size(); ++i) {
            String path = prefix + kept.Properties()[i].Name;
            EXPECT_EQ(session.FindProperty(path)->GetValue(), kept.Text(i)) << StringToUtf8(path);
        }
        return kept.Properties().size();
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        session.OpenForm(file);
        for (TComponent* c : session.Components()) {
            if (c->Name().empty() || session.FindComponent(c->Name()) != c) continue;
            const TKeptProperties* kept = KeptPropertiesOf(c);
            if (kept) {
                size_t reached = expectReached(*kept, c->Name() + u".");
                if (kept->Class() != c->ClassType()) ofKnownClasses += reached;
            }
            // A status bar's panels, a list view's columns: items of the component's collections.
            for (const TPropInfo* p : GetPropInfos(c->ClassType())) {
                auto* collection = p->PropType->Kind == TTypeKind::tkClass ? Is<TCollection>(GetObjectProp(c, p)) : nullptr;
                for (int i = 0; collection && i < collection->Count(); ++i)
                    if (const TKeptProperties* k = KeptPropertiesOf(collection->Items(i)))
                        ofItems += expectReached(*k, c->Name() + u"." + p->Name + u"[" + IntToStr(i) + u"].");
            }
        }
    }
    EXPECT_GT(ofKnownClasses, 0u);  // the corpus has properties that known classes don't publish
    EXPECT_GT(ofItems, 0u);         // and items of known classes that have some
}
