#include "rtl/Classes.h"
#include "rtl/Package.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

QEV_ENUM(TSampleShade, uint8_t, shLight, shMid, shDark)
QEV_ENUM_TYPEINFO(TSampleShade)

namespace {

// A component with a plain published field, a property with getter and setter, and an event,
// together with records of what reached it.
class TSample : public TComponent {
    QEV_DECLARE_CLASS(TSample)
public:
    using TComponent::TComponent;
    // The same 3 is given as the default in the property table below; the two belong together.
    int32_t Count = 3;
    String Caption() const { return FCaption; }
    void SetCaption(const String& v) { FCaption = v; }
    TNotifyEvent OnClick;
    std::vector<TComponent*> removed;
    void ButtonClick(TObject* Sender) { clickedBy = Sender; }
    TObject* clickedBy = nullptr;
    TComponent* Target = nullptr;
    // Goes through SetComponentReference so that the watch moves along with the pointer; a plain
    // assignment to Target would bring no notice.
    void SetTarget(TComponent* v) { SetComponentReference(Target, v); }

protected:
    void Notification(TComponent* c, TOperation op) override
    {
        // Keeps removals and ignores insertions, so the lists stay empty while components are
        // being added.
        if (op == TOperation::opRemove) removed.push_back(c);
    }

private:
    String FCaption;
};

QEV_DEFINE_CLASS(TSample, TComponent,
                 {Property(u"Count", TypeInfoInteger(), &TSample::Count),
                  Property(u"Caption", &TSample::Caption, &TSample::SetCaption),
                  Property(u"OnClick", &TSample::OnClick)},
                 {Method(u"ButtonClick", &TSample::ButtonClick)})

// Defaults given by the constructor and the fields, and properties of each storage.
class TDefaults : public TComponent {
    QEV_DECLARE_CLASS(TDefaults)
public:
    TDefaults() { SetSize(7); }
    int Size() const { return FSize; }
    void SetSize(int value) { FSize = value; }
    TSampleShade Shade() const { return FShade; }
    void SetShade(TSampleShade value) { FShade = value; }
    int Count() const { return 4; }
    bool Flag = true;
    int Width = 5;
    String Text = u"text";

private:
    int FSize = 0;
    TSampleShade FShade = TSampleShade::shMid;
};

QEV_DEFINE_CLASS(TDefaults, TComponent,
                 {Property(u"Size", TypeInfoInteger(), &TDefaults::Size, &TDefaults::SetSize),
                  Property(u"Shade", &TDefaults::Shade, &TDefaults::SetShade),
                  Property(u"Count", TypeInfoInteger(), &TDefaults::Count, static_cast<void (TDefaults::*)(int)>(nullptr)),
                  Property(u"Flag", &TDefaults::Flag),
                  NoDefault(Property(u"Width", TypeInfoInteger(), &TDefaults::Width)),
                  Property(u"Text", &TDefaults::Text)})

// A class that can't make an object has no defaults to read.
class TAbstractDefaults : public TComponent {
    QEV_DECLARE_CLASS(TAbstractDefaults)
public:
    virtual int Size() const = 0;
    void SetSize(int) {}
};

QEV_DEFINE_CLASS(TAbstractDefaults, TComponent,
                 {Property(u"Size", TypeInfoInteger(), &TAbstractDefaults::Size, &TAbstractDefaults::SetSize)})

// Properties without fields of their own, and a reference over a field.
class TRare : public TComponent {
    QEV_DECLARE_CLASS(TRare)
public:
    using TComponent::TComponent;
    TComponent* Buddy = nullptr;
    const TRareValues* RareValues() const override { return FRare.get(); }
    TRareValues& MakeRareValues() override
    {
        if (!FRare) FRare = std::make_unique<TRareValues>();
        return *FRare;
    }

private:
    std::unique_ptr<TRareValues> FRare;
};

QEV_DEFINE_CLASS(TRare, TComponent,
                 {RareProperty(u"HelpContext", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Keyword", TypeInfoString(), String(u"none")),
                  RareProperty(u"Target", TComponent::StaticClass()->ClassTypeInfo(), TValue()),
                  Property(u"Buddy", &TRare::Buddy)})

}  // namespace

TEST(ObjectModel, ClassReferencesKnowNameParentAndInstances)
{
    TClass cls = TSample::StaticClass();
    EXPECT_EQ(cls->ClassName(), u"TSample");
    EXPECT_TRUE(cls->InheritsFrom(TPersistent::StaticClass()));
    EXPECT_FALSE(TPersistent::StaticClass()->InheritsFrom(cls));
    std::unique_ptr<TObject> made(cls->NewInstance());
    EXPECT_EQ(made->ClassType(), cls);
    EXPECT_EQ(As<TSample>(made.get()), made.get());
    TStringList list;
    // A string list is not a TSample, so the checked cast raises, while a null pointer passes
    // through as null.
    EXPECT_THROW(As<TSample>(&list), EInvalidCast);
    EXPECT_EQ(As<TSample>(nullptr), nullptr);
}

TEST(ObjectModel, PublishedPropertiesIncludeAncestorsAndBindEvents)
{
    TSample sample;
    auto props = GetPropInfos(TSample::StaticClass());
    // Three come from TSample itself and two from its ancestors.
    ASSERT_EQ(props.size(), 5u);
    EXPECT_EQ(props[0]->Name, u"Name");  // ancestors first
    const TPropInfo* caption = GetPropInfo(TSample::StaticClass(), u"CAPTION");
    ASSERT_NE(caption, nullptr);
    SetStrProp(&sample, caption, u"Hello");
    EXPECT_EQ(sample.Caption(), u"Hello");
    // Caption holds a string, so reading it as an ordinal is refused, not converted.
    EXPECT_THROW(GetOrdProp(&sample, caption), EPropertyError);

    TSample root;
    const TPropInfo* onClick = GetPropInfo(TSample::StaticClass(), u"OnClick");
    // The method is looked up by name on root, in any case, and the event of sample then calls it
    // on root. That is why clickedBy changes on root.
    SetMethodProp(&sample, onClick, &root, u"buttonclick");
    ASSERT_TRUE(bool(sample.OnClick));
    sample.OnClick(&sample);
    EXPECT_EQ(root.clickedBy, &sample);
    EXPECT_THROW(SetMethodProp(&sample, onClick, &root, u"Missing"), EPropertyError);
}

TEST(TypeInfo, EnumerationsRangeOverTheirNamesAndSetsKnowTheirElements)
{
    const TTypeInfo align = EnumerationTypeInfo(u"TAlign", {u"alNone", u"alTop", u"alClient"});
    EXPECT_EQ(align.Kind, TTypeKind::tkEnumeration);
    EXPECT_EQ(align.MinValue, 0);
    EXPECT_EQ(align.MaxValue, 2);
    EXPECT_EQ(GetEnumName(&align, 2), u"alClient");
    // Index 3 is one past the last name: the answer is an empty text, just as an unknown name
    // gives -1, and neither raises.
    EXPECT_EQ(GetEnumName(&align, 3), u"");
    EXPECT_EQ(GetEnumValue(&align, u"ALTOP"), 1);
    EXPECT_EQ(GetEnumValue(&align, u"alBottom"), -1);
    // The set type keeps a pointer to its element type, so align must live at least as long as
    // aligns.
    const TTypeInfo aligns = SetTypeInfo(u"TAligns", &align);
    EXPECT_EQ(aligns.Kind, TTypeKind::tkSet);
    EXPECT_EQ(aligns.CompType, &align);
}

TEST(TypeInfo, AnEnumerationDeclaredOnceHasOneTypeInfoNamingItsValuesInOrder)
{
    PTypeInfo shade = TypeInfo<TSampleShade>();
    EXPECT_EQ(shade, TypeInfo<TSampleShade>());
    EXPECT_EQ(shade->Name, u"TSampleShade");
    EXPECT_EQ(shade->Kind, TTypeKind::tkEnumeration);
    EXPECT_EQ(shade->EnumNames, (std::vector<String>{u"shLight", u"shMid", u"shDark"}));
    EXPECT_EQ(shade->MaxValue, 2);
    EXPECT_EQ(GetEnumValue(shade, u"shDark"), int64_t(TSampleShade::shDark));
    // A property of the enumeration's C++ type has its type information.
    EXPECT_EQ(GetPropInfo(TDefaults::StaticClass(), u"Shade")->PropType, shade);
    EXPECT_EQ(GetPropInfo(TDefaults::StaticClass(), u"Flag")->PropType, TypeInfoBoolean());
    EXPECT_EQ(GetPropInfo(TDefaults::StaticClass(), u"Text")->PropType, TypeInfoString());
}

TEST(TypeInfo, AnOrdinalDefaultIsWhatANewObjectOfThePublishingClassHas)
{
    auto defaultOf = [](TClass cls, StringView name) { return PropDefault(GetPropInfo(cls, name)); };
    TClass cls = TDefaults::StaticClass();
    EXPECT_EQ(defaultOf(cls, u"Size"), 7);  // from the constructor, not the field
    EXPECT_EQ(defaultOf(cls, u"Shade"), int64_t(TSampleShade::shMid));
    EXPECT_EQ(defaultOf(cls, u"Flag"), 1);
    EXPECT_EQ(defaultOf(cls, u"Tag"), 0);  // TComponent's, read from a TComponent
    // None for what is always written, can't be set, or isn't ordinal.
    EXPECT_EQ(defaultOf(cls, u"Width"), std::nullopt);
    EXPECT_EQ(defaultOf(cls, u"Count"), std::nullopt);
    EXPECT_EQ(defaultOf(cls, u"Text"), std::nullopt);
    EXPECT_EQ(defaultOf(TAbstractDefaults::StaticClass(), u"Size"), std::nullopt);
    // An object changed since doesn't move the default.
    TDefaults changed;
    changed.SetSize(9);
    EXPECT_EQ(defaultOf(cls, u"Size"), 7);
}

TEST(TypeInfo, ARarelySetValueIsItsDefaultUntilSetAndTakesRoomOnlyThen)
{
    TRare rare;
    const TPropInfo* flag = GetPropInfo(TRare::StaticClass(), u"HelpContext");
    const TPropInfo* keyword = GetPropInfo(TRare::StaticClass(), u"Keyword");
    EXPECT_EQ(GetOrdProp(&rare, flag), 1);
    EXPECT_EQ(GetStrProp(&rare, keyword), u"none");
    EXPECT_EQ(PropDefault(flag), 1);
    SetOrdProp(&rare, flag, 1);  // the default: no block
    EXPECT_EQ(rare.RareValues(), nullptr);
    SetStrProp(&rare, keyword, u"help");
    SetOrdProp(&rare, flag, 0);
    EXPECT_EQ(GetStrProp(&rare, keyword), u"help");
    EXPECT_EQ(GetOrdProp(&rare, flag), 0);
    SetStrProp(&rare, keyword, u"none");
    EXPECT_EQ(GetStrProp(&rare, keyword), u"none");
    // A value the type doesn't hold is refused, and the old one stays.
    EXPECT_THROW(SetOrdProp(&rare, flag, 2), EPropertyError);
    EXPECT_THROW(SetStrProp(&rare, flag, u"x"), EPropertyError);
    EXPECT_EQ(GetOrdProp(&rare, flag), 0);
    // A class that keeps no such block says so.
    TStringList list;
    EXPECT_THROW(list.MakeRareValues(), EPropertyError);
}

TEST(Components, APublishedReferenceClearsWhenItsComponentGoes)
{
    TComponent owner;
    auto* rare = new TRare(&owner);
    TComponent elsewhere;
    auto* target = new TComponent(&elsewhere);
    auto* buddy = new TComponent(&elsewhere);
    const TPropInfo* targetProp = GetPropInfo(TRare::StaticClass(), u"Target");
    const TPropInfo* buddyProp = GetPropInfo(TRare::StaticClass(), u"Buddy");
    SetObjectProp(rare, targetProp, target);
    SetObjectProp(rare, buddyProp, buddy);
    EXPECT_EQ(GetObjectProp(rare, targetProp), target);
    EXPECT_EQ(rare->Buddy, buddy);
    TStringList notAComponent;
    EXPECT_THROW(SetObjectProp(rare, targetProp, &notAComponent), EPropertyError);
    delete target;
    EXPECT_EQ(GetObjectProp(rare, targetProp), nullptr);
    EXPECT_EQ(rare->Buddy, buddy);
    delete buddy;
    EXPECT_EQ(rare->Buddy, nullptr);
}

TEST(Components, OwnerFreesOwnedAndNamesAreUnique)
{
    auto* owner = new TSample();
    auto* a = new TSample(owner);
    a->SetName(u"Button1");
    auto* b = new TSample(owner);
    EXPECT_THROW(b->SetName(u"BUTTON1"), EComponentError);
    // Refused for its form, as a name may not begin with a digit; b still has no name and takes a
    // valid one next.
    EXPECT_THROW(b->SetName(u"1abc"), EComponentError);
    b->SetName(u"Button2");
    EXPECT_EQ(owner->FindComponent(u"button2"), b);
    EXPECT_EQ(owner->ComponentCount(), 2);
    // Taken as a number while a still exists, to be compared after it has gone.
    auto aAddress = reinterpret_cast<uintptr_t>(a);
    delete a;
    EXPECT_EQ(owner->ComponentCount(), 1);
    ASSERT_EQ(owner->removed.size(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(owner->removed[0]), aAddress);
    delete owner;  // frees b; the sanitizer build catches a leak or double free
}

TEST(Components, FindComponentFollowsRenamesMovesAndRemovals)
{
    TSample owner, other;
    auto* a = new TSample(&owner);
    a->SetName(u"Edit1");
    a->SetName(u"Edit2");  // the old name is free again, the new one found in any case
    EXPECT_EQ(owner.FindComponent(u"Edit1"), nullptr);
    EXPECT_EQ(owner.FindComponent(u"eDiT2"), a);
    auto* b = new TSample(&owner);
    b->SetName(u"Edit1");
    EXPECT_EQ(owner.FindComponent(u"EDIT1"), b);
    other.InsertComponent(a);  // a moves to another owner, with its name
    EXPECT_EQ(owner.FindComponent(u"Edit2"), nullptr);
    EXPECT_EQ(other.FindComponent(u"Edit2"), a);
    a->SetName(u"Edit1");  // names are unique among one owner's components only
    EXPECT_EQ(other.FindComponent(u"Edit1"), a);
    EXPECT_EQ(owner.FindComponent(u"Edit1"), b);
    // Removing b ends the ownership without freeing it, hence the delete at the end of the test.
    owner.RemoveComponent(b);
    EXPECT_EQ(owner.FindComponent(u"Edit1"), nullptr);
    // An empty name is allowed, but it takes the component out of the search: looking for an empty
    // name finds nothing.
    EXPECT_NO_THROW(a->SetName(u""));
    EXPECT_EQ(other.FindComponent(u""), nullptr);
    delete b;
}

TEST(Components, FindComponentKeepsFindingEveryNameWhileManyComeAndGo)
{
    TSample owner;
    // Kept as the expected state beside the owner: each creation, rename and deletion below is
    // made in both.
    std::map<String, TComponent*> named;  // upper-case name → component
    std::vector<TSample*> alive;
    uint32_t random = 12345;
    // A fixed start makes every run take the same steps. The product wraps at 32 bits and the
    // upper 16 bits are used: the first state is 3554416254, which gives 54236 and, for n of 10,
    // the action 6.
    auto next = [&](uint32_t n) { return (random = random * 1103515245u + 12345u) / 65536u % n; };
    for (int step = 0; step < 3000; ++step) {
        uint32_t action = next(10);
        // Of ten actions, 0 to 4 create, 5 to 7 rename and 8 to 9 delete. With nothing alive a
        // component is created whatever the draw, as happens on the first step, whose action is 6.
        if (action < 5 || alive.empty()) {
            auto* c = new TSample(&owner);
            c->SetName(u"C" + IntToStr(step));
            named[u"C" + IntToStr(step)] = c;
            alive.push_back(c);
        } else {
            size_t at = next(uint32_t(alive.size()));
            TSample* c = alive[at];
            // Must come before the rename or the delete, while Name still gives the old key.
            named.erase(UpperCase(c->Name()));
            if (action < 8) {
                c->SetName(u"R" + IntToStr(step));
                named[u"R" + IntToStr(step)] = c;
            } else {
                alive.erase(alive.begin() + ptrdiff_t(at));
                delete c;
            }
        }
    }
    for (const auto& [name, c] : named) {
        String other = name;
        // Turns the leading C or R into lower case, so each lookup also has to ignore case.
        other[0] = char16_t(other[0] - u'A' + u'a');
        EXPECT_EQ(owner.FindComponent(other), c) << StringToUtf8(name);
    }
    // Covers the names that were renamed away or deleted as well as the steps that never created
    // one.
    for (int step = 0; step < 3000; ++step)
        if (!named.count(u"C" + IntToStr(step))) {
            EXPECT_EQ(owner.FindComponent(u"C" + IntToStr(step)), nullptr) << step;
        }
}

TEST(Components, ARemovalReachesTheOwnerAndWhoeverAskedNotEverySibling)
{
    TSample owner;
    auto* referrer = new TSample(&owner);
    auto* bystander = new TSample(&owner);
    auto* target = new TSample(&owner);
    // This makes referrer a watcher of target; bystander has the same owner but never asked.
    referrer->SetTarget(target);
    owner.RemoveComponent(target);  // leaves its owner, still alive
    EXPECT_EQ(owner.removed, std::vector<TComponent*>{target});
    EXPECT_EQ(referrer->removed, std::vector<TComponent*>{target});
    EXPECT_TRUE(bystander->removed.empty());
    delete target;
    EXPECT_EQ(referrer->removed.size(), 2u);  // and once more when it goes
}

TEST(Components, FreeNotificationTellsTheReferrer)
{
    TSample referrer;
    auto* target = new TSample();
    referrer.FreeNotification(target);
    auto targetAddress = reinterpret_cast<uintptr_t>(target);
    delete target;
    ASSERT_EQ(referrer.removed.size(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(referrer.removed[0]), targetAddress);
}

TEST(Components, FreeNotificationsLinkOneToManyBothWays)
{
    // Addresses, as the components are gone when they are compared.
    auto addresses = [](const std::vector<TComponent*>& list) {
        std::vector<uintptr_t> result;
        for (TComponent* c : list) result.push_back(reinterpret_cast<uintptr_t>(c));
        return result;
    };
    TSample watcher, other;
    auto* a = new TSample();
    auto* b = new TSample();
    auto* c = new TSample();
    const uintptr_t addressA = reinterpret_cast<uintptr_t>(a), addressB = reinterpret_cast<uintptr_t>(b);
    for (TComponent* target : {a, b, c}) watcher.FreeNotification(target);
    other.FreeNotification(a);
    watcher.FreeNotification(a);  // asked twice, told once
    delete b;
    EXPECT_EQ(addresses(watcher.removed), std::vector<uintptr_t>{addressB});
    // Withdraws the request while c is alive, so its deletion adds nothing to the one entry
    // already there.
    watcher.RemoveFreeNotification(c);
    delete c;
    EXPECT_EQ(watcher.removed.size(), 1u) << "no longer watched";
    {
        // The block ends this component before a is deleted, so its links must be gone from a by
        // then.
        TSample leaving;
        leaving.FreeNotification(a);
        a->FreeNotification(&leaving);  // already linked: the links go both ways
    }
    delete a;
    EXPECT_EQ(addresses(watcher.removed), (std::vector<uintptr_t>{addressB, addressA}));
    EXPECT_EQ(addresses(other.removed), std::vector<uintptr_t>{addressA});
}

TEST(IdentMaps, LookUpEitherWayAndLeaveTheResultAloneWhenMissing)
{
    // The value 1 appears twice, to show which name is chosen when looking up by value.
    const TIdentMapEntry map[] = {{1, u"idOne"}, {2, u"idTwo"}, {1, u"idFirst"}};
    int32_t value = 7;
    EXPECT_TRUE(IdentToInt(u"IDTWO", value, map));
    EXPECT_EQ(value, 2);
    value = 7;
    EXPECT_FALSE(IdentToInt(u"idThree", value, map));
    // The text is looked up as a name only; it is not read as the number 2.
    EXPECT_FALSE(IdentToInt(u"2", value, map));
    EXPECT_EQ(value, 7);
    String ident = u"kept";
    EXPECT_TRUE(IntToIdent(1, ident, map));
    EXPECT_EQ(ident, u"idOne") << "the first entry with the value";
    ident = u"kept";
    EXPECT_FALSE(IntToIdent(3, ident, map));
    EXPECT_EQ(ident, u"kept");
}

TEST(Components, AReferenceWatchesOnlyItsCurrentComponent)
{
    TSample referrer;
    auto* first = new TSample();
    auto* second = new TSample();
    referrer.SetTarget(first);
    referrer.SetTarget(second);
    delete first;
    EXPECT_TRUE(referrer.removed.empty()) << "the component it no longer refers to is not watched";
    EXPECT_EQ(referrer.Target, second);
    delete second;
    EXPECT_EQ(referrer.removed.size(), 1u);
}

namespace {

// NotifyGone is given a plain function here, which cannot carry a list of its own, so the record
// is kept at file level and cleared before each case.
std::vector<const TCollectionItem*> goneItems;

void RecordGone(const TCollectionItem* item)
{
    goneItems.push_back(item);
}

}  // namespace

TEST(Collections, AnItemThatAskedIsToldOfItsEndHoweverItGoes)
{
    struct Case {
        const char* how;
        // Takes the owning pointer by reference so that the last case can destroy the collection
        // itself, not just its items.
        void (*remove)(std::unique_ptr<TCollection>& items, TCollectionItem* watched);
    } cases[] = {
        {"deleted", [](std::unique_ptr<TCollection>&, TCollectionItem* watched) { delete watched; }},
        {"deleted by index", [](std::unique_ptr<TCollection>& items, TCollectionItem* watched) { items->Delete(watched->Index()); }},
        {"cleared", [](std::unique_ptr<TCollection>& items, TCollectionItem*) { items->Clear(); }},
        {"with its collection", [](std::unique_ptr<TCollection>& items, TCollectionItem*) { items.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto items = std::make_unique<TCollection>();
        for (int i = 0; i < 3; ++i) items->Add();
        TCollectionItem* watched = items->Items(1);
        goneItems.clear();
        watched->NotifyGone(RecordGone);
        // The watched item is now at index 2, so the case that deletes by index asks the item for
        // its place; a fixed 1 would hit its neighbour.
        items->Move(1, 2);  // moving is no end
        c.remove(items, watched);
        // Exactly one entry: the move reported nothing, and the two items that never asked stay
        // silent even when all three go.
        EXPECT_EQ(goneItems, std::vector<const TCollectionItem*>{watched});
    }
}

TEST(StringList, KeepsOrderAndChecksIndexes)
{
    TStringList list;
    list.Add(u"b");
    list.Add(u"A");
    EXPECT_EQ(list.IndexOf(u"a"), 1);
    // With two strings the valid indexes are 0 and 1.
    EXPECT_THROW(list.Strings(2), EStringListError);
    // Both kinds of line end are split on reading, while Text writes CR LF after every line,
    // including the last, which had none.
    list.SetText(u"x\r\ny\nz");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Text(), u"x\r\ny\r\nz\r\n");
    list.SetSorted(true);
    // Once the list is sorted, Add chooses the place itself and puts this before x.
    list.Add(u"a");
    EXPECT_EQ(list[0], u"a");
}

// Its Values text is how an inspector shows and edits it: set from spaces-apart numbers, a
// change told once, a text that isn't numbers refused with the list as it was.
TEST(IntegerList, ValuesReadAndWriteAsNumbersApartBySpaces)
{
    TIntegerList list;
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.SetValues(u" 64  120 -1 ");
    EXPECT_EQ(list.Items(), (std::vector<int>{64, 120, -1}));
    EXPECT_EQ(list.Values(), u"64 120 -1");
    list.SetValues(u"64 120 -1");
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(list.SetValues(u"64 wide"), EConvertError);
    EXPECT_EQ(list.Values(), u"64 120 -1");
    list.SetValues(u"");
    EXPECT_TRUE(list.Items().empty());
}

namespace {
std::vector<std::string> journal;
void InitA() { journal.push_back("init A"); }
void FinA() { journal.push_back("fin A"); }
void InitB() { throw Exception(u"B failed"); }
void InitC() { journal.push_back("init C"); }
void FinC() { journal.push_back("fin C"); }
}  // namespace

TEST(Packages, LoadRunsInitialisationsInOrderAndUnloadInReverse)
{
    journal.clear();
    // The unit without functions is passed over in both directions, so it leaves no trace in the
    // journal.
    const TPackageUnitEntry units[] = {{"A", InitA, FinA}, {"Empty", nullptr, nullptr}, {"C", InitC, FinC}};
    TPackageInfoTable table{3, units};
    PackageLoad(&table);
    PackageUnload(&table);
    EXPECT_EQ(journal, (std::vector<std::string>{"init A", "init C", "fin C", "fin A"}));
}

TEST(Packages, AFailedInitialisationFinalisesWhatRan)
{
    journal.clear();
    // B is paired with FinC so that finalising the failed unit would show in the journal, and C
    // follows it so that carrying on after the failure would show too. The load cleans up after
    // itself: A is finalised without a call to PackageUnload.
    const TPackageUnitEntry units[] = {{"A", InitA, FinA}, {"B", InitB, FinC}, {"C", InitC, FinC}};
    TPackageInfoTable table{3, units};
    EXPECT_THROW(PackageLoad(&table), Exception);
    EXPECT_EQ(journal, (std::vector<std::string>{"init A", "fin A"}));
}
