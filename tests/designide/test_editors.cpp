#include "designide/DesignEditors.h"
#include "designide/VCLEditors.h"
#include "rtl/Package.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Two integer types that differ only by identity, as TColor and TIWColor do.
PTypeInfo TypeInfoShade()
{
    // The static object gives the type one address for the whole run, so the property tables and
    // the registrations below refer to the same type.
    static const TTypeInfo info{TTypeKind::tkInteger, u"TShade", MinInt, MaxInt};
    return &info;
}
PTypeInfo TypeInfoTint()
{
    static const TTypeInfo info{TTypeKind::tkInteger, u"TTint", MinInt, MaxInt};
    return &info;
}
PTypeInfo TypeInfoSmall()
{
    // The narrow range lets a test see a refusal: 9 is the last value allowed, and 10 raises an
    // error.
    static const TTypeInfo info{TTypeKind::tkInteger, u"TSmall", 0, 9};
    return &info;
}
PTypeInfo TypeInfoAlign()
{
    // The ordinals follow the order of the names: alNone is 0, alTop 1 and alBottom 2. An Align
    // field of 1 therefore reads as alTop.
    static const TTypeInfo info = EnumerationTypeInfo(u"TAlign", {u"alNone", u"alTop", u"alBottom"});
    return &info;
}
PTypeInfo TypeInfoAligns()
{
    static const TTypeInfo info = SetTypeInfo(u"TAligns", TypeInfoAlign());
    return &info;
}

class TLine : public TCollectionItem {
    QEV_DECLARE_CLASS(TLine)
public:
    TLine() = default;
};
QEV_DEFINE_CLASS(TLine, TCollectionItem)

class TStyleBox : public TPersistent {
    QEV_DECLARE_CLASS(TStyleBox)
public:
    // Has the same type as the widget's Shade, which lets the lookup test show that a registration
    // for TWidget does not reach another class.
    int32_t Shade = 0;
    int32_t Tint = 0;
};
QEV_DEFINE_CLASS(TStyleBox, TPersistent,
                 {NoDefault(Property(u"Shade", TypeInfoShade(), &TStyleBox::Shade)),
                  NoDefault(Property(u"Tint", TypeInfoTint(), &TStyleBox::Tint))})

class TWidget : public TComponent {
    QEV_DECLARE_CLASS(TWidget)
public:
    // The collection is told its property name here, and the collection editor's caption, "Editing
    // Widget1.Lines", shows it.
    explicit TWidget(TComponent* AOwner = nullptr) : TComponent(AOwner) { FLines.SetPropName(u"Lines"); }
    int32_t Size = 0;
    int32_t Small = 0;
    int32_t Shade = 0;
    int32_t Color = clRed;
    int64_t Align = 0;
    int64_t Aligns = 0;
    bool Visible = true;
    long double Ratio = 0;
    String Text;
    String Hint;
    TComponent* Buddy = nullptr;
    TNotifyEvent OnClick;
    TStyleBox* Style() const { return &FStyle; }
    TCollection* Lines() const { return &FLines; }
    // Published with a null setter and so read-only; the inspector test expects it to be left out.
    int32_t Count() const { return 7; }
    // Has an empty body because it is there to be found: it is published by name, so that OnClick
    // can be set from the text "widgetclick".
    void WidgetClick(TObject*) {}

private:
    // Both objects are mutable because the const getters above hand out pointers through which
    // they can be changed.
    mutable TStyleBox FStyle;
    mutable TCollection FLines{TLine::StaticClass(), this};
};
QEV_DEFINE_CLASS(TWidget, TComponent,
                 {NoDefault(Property(u"Size", TypeInfoInteger(), &TWidget::Size)),
                  NoDefault(Property(u"Small", TypeInfoSmall(), &TWidget::Small)),
                  NoDefault(Property(u"Shade", TypeInfoShade(), &TWidget::Shade)),
                  NoDefault(Property(u"Color", TypeInfoTColor(), &TWidget::Color)),
                  Property(u"Align", TypeInfoAlign(), &TWidget::Align),
                  NoDefault(Property(u"Aligns", TypeInfoAligns(), &TWidget::Aligns)),
                  NoDefault(Property(u"Visible", &TWidget::Visible)),
                  Property(u"Ratio", TypeInfoExtended(), &TWidget::Ratio),
                  Property(u"Text", &TWidget::Text),
                  Property(u"Hint", &TWidget::Hint),
                  Property(u"Buddy", TComponent::StaticClass()->ClassTypeInfo(), &TWidget::Buddy),
                  Property(u"OnClick", &TWidget::OnClick),
                  Property(u"Style", TStyleBox::StaticClass()->ClassTypeInfo(), &TWidget::Style,
                           static_cast<void (TWidget::*)(TStyleBox*)>(nullptr)),
                  Property(u"Lines", TCollection::StaticClass()->ClassTypeInfo(), &TWidget::Lines,
                           static_cast<void (TWidget::*)(TCollection*)>(nullptr)),
                  Property(u"Count", TypeInfoInteger(), &TWidget::Count,
                           static_cast<void (TWidget::*)(int32_t)>(nullptr))},
                 {Method(u"WidgetClick", &TWidget::WidgetClick)})

// A component whose width, while it follows another's, is that one's to write.
class TFollower : public TComponent {
    QEV_DECLARE_CLASS(TFollower)
public:
    explicit TFollower(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    int32_t Width = 50;
    bool Follows = false;
    // Decides whether Width is written to the form. While Follows is set the answer is no, and the
    // property then counts as being at its default even though its value is still 50.
    bool WidthStored() const { return !Follows; }
};
QEV_DEFINE_CLASS(TFollower, TComponent,
                 {StoredWhen(NoDefault(Property(u"Width", TypeInfoInteger(), &TFollower::Width)),
                                                &TFollower::WidthStored)})

class TBigWidget : public TWidget {
    // Adds no properties of its own. It serves as a class nearer than TWidget in the lookup tests
    // and as a second class in a mixed selection.
    QEV_DECLARE_CLASS(TBigWidget)
public:
    using TWidget::TWidget;
};
QEV_DEFINE_CLASS(TBigWidget, TWidget)

// Editor classes for the lookup tests: each answers with its own name.
#define TEST_EDITOR(Name)                                          \
    class Name : public TIntegerProperty {                         \
        QEV_DECLARE_CLASS(Name)                                    \
    public:                                                        \
        String GetValue() override { return u"" #Name; }           \
    };                                                             \
    QEV_DEFINE_CLASS(Name, TIntegerProperty)
TEST_EDITOR(TNamedEditor)
TEST_EDITOR(TAnyNameEditor)
TEST_EDITOR(TBigEditor)
TEST_EDITOR(TLaterEditor)

// Records the properties a default editor offers and stops at a given one.
class TStopEditor : public TDefaultEditor {
    QEV_DECLARE_CLASS(TStopEditor)
public:
    // Static because the editor object is created from its registered class, out of the test's
    // reach. The values outlive each editor, so a test has to reset them before every case.
    static inline std::vector<String> Offered;
    static inline String StopAt;

protected:
    void EditProperty(const TIntf<IProperty>& Prop, bool& Continue) override
    {
        // The name is recorded before the comparison, so the property that ends the round is
        // counted too.
        Offered.push_back(Prop->GetName());
        // The comparison ignores case: "ALIGN" stops at Align.
        if (SameText(Prop->GetName(), StopAt)) {
            Prop->Edit();
            Continue = false;
        }
    }
};
QEV_DEFINE_CLASS(TStopEditor, TDefaultEditor)

class TWidgetAdapter : public TDesignAdapter {
    QEV_DECLARE_CLASS(TWidgetAdapter)
};
QEV_DEFINE_CLASS(TWidgetAdapter, TDesignAdapter)

class TLaterWidgetAdapter : public TDesignAdapter {
    QEV_DECLARE_CLASS(TLaterWidgetAdapter)
};
QEV_DEFINE_CLASS(TLaterWidgetAdapter, TDesignAdapter)

class TBigWidgetAdapter : public TDesignAdapter {
    QEV_DECLARE_CLASS(TBigWidgetAdapter)
};
QEV_DEFINE_CLASS(TBigWidgetAdapter, TDesignAdapter)

void* ThisModule()
{
    // The address of a function in this binary is enough to find the module that contains it.
    return FindHInstance(reinterpret_cast<const void*>(&ThisModule));
}

class Editors : public ::testing::Test {
protected:
    void TearDown() override
    {
        UnregisterModuleEditors(ThisModule());
        UnregisterModuleAdapters(ThisModule());
    }
    TRegistrationScope scope{ThisModule()};  // what a test registers is this module's

    // The editor of Name on the widget, or nothing when the inspector shows no such property.
    TIntf<IProperty> Prop(StringView name, TWidget* widget = nullptr)
    {
        // Stays empty if no property matches. Otherwise the interface reference keeps the editor
        // alive after the enumeration has ended.
        TIntf<IProperty> found;
        GetComponentProperties({widget ? widget : w}, &designer, [&](const TIntf<IProperty>& p) {
            if (SameText(p->GetName(), name)) found = p;
        });
        return found;
    }

    // Owner of the widgets and root of the designer. It is declared before them and the designer,
    // so it is destroyed after the designer that points to it. As a TWidget it also publishes the
    // WidgetClick method.
    TWidget form;
    TWidget* w = new TWidget(&form);
    TWidget* buddy = new TWidget(&form);
    TDesigner designer{&form};
    void SetUp() override
    {
        // The names matter to the tests: Buddy is set by the text "widget1", and the caption of
        // the collection editor begins with Widget1.
        form.SetName(u"Form1");
        w->SetName(u"Widget1");
        buddy->SetName(u"Buddy1");
    }
};

TEST_F(Editors, LookupPrefersNameThenNearestClassThenLaterRegistration)
{
    TClass widget = TWidget::StaticClass(), big = TBigWidget::StaticClass();
    RegisterPropertyEditor(TypeInfoShade(), widget, u"", TAnyNameEditor::StaticClass());
    // Written in capitals on purpose: the registration must still match the property Shade.
    RegisterPropertyEditor(TypeInfoShade(), widget, u"SHADE", TNamedEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoShade(), big, u"", TBigEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoTint(), TStyleBox::StaticClass(), u"", TAnyNameEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoTint(), TStyleBox::StaticClass(), u"", TLaterEditor::StaticClass());

    const TPropInfo* shade = GetPropInfo(widget, u"Shade");
    const TPropInfo* boxShade = GetPropInfo(TStyleBox::StaticClass(), u"Shade");
    const TPropInfo* tint = GetPropInfo(TStyleBox::StaticClass(), u"Tint");
    const TPropInfo* size = GetPropInfo(widget, u"Size");
    // Each row asks for the editor class of one property as seen from one class, which may be a
    // descendant of the class that declares it.
    struct Case {
        TClass cls;
        const TPropInfo* prop;
        TClass expected;
    } cases[] = {
        {widget, shade, TNamedEditor::StaticClass()},   // the name wins over the empty name
        {big, shade, TNamedEditor::StaticClass()},      // ... even over a nearer class
        {TStyleBox::StaticClass(), boxShade, TIntegerProperty::StaticClass()},  // other class: none
        {TStyleBox::StaticClass(), tint, TLaterEditor::StaticClass()},          // later wins
        {widget, size, TIntegerProperty::StaticClass()},  // Integer is not TShade
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPropertyEditorClass(c.cls, c.prop), c.expected) << StringToUtf8(c.prop->Name);

    // Without the named registration, the nearer class wins over the farther.
    UnregisterModuleEditors(ThisModule());
    // The nearer class is registered first and the farther one second. If the order of
    // registration counted before the distance, TBigWidget would get TAnyNameEditor.
    RegisterPropertyEditor(TypeInfoShade(), big, u"", TBigEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoShade(), widget, u"", TAnyNameEditor::StaticClass());
    EXPECT_EQ(GetPropertyEditorClass(big, shade), TBigEditor::StaticClass());
    EXPECT_EQ(GetPropertyEditorClass(widget, shade), TAnyNameEditor::StaticClass());
    // A registration for every class comes after every class's own, even when later.
    RegisterPropertyEditor(TypeInfoShade(), nullptr, u"", TLaterEditor::StaticClass());
    EXPECT_EQ(GetPropertyEditorClass(widget, shade), TAnyNameEditor::StaticClass());
    // TStyleBox has no registration of its own for this type, so the one made for every class
    // applies to it, where the first part of the test still found the host's TIntegerProperty.
    EXPECT_EQ(GetPropertyEditorClass(TStyleBox::StaticClass(), boxShade), TLaterEditor::StaticClass());
}

TEST_F(Editors, RegistrationsRememberTheirModuleAndGoWithIt)
{
    // The host's defaults are already in the list, so the test counts from here and expects its
    // own two entries right behind them, in the order they were made.
    size_t before = EditorRegistrations().size();
    RegisterPropertyEditor(TypeInfoShade(), TWidget::StaticClass(), u"Shade", TNamedEditor::StaticClass());
    RegisterComponentEditor(TWidget::StaticClass(), TStopEditor::StaticClass());
    auto list = EditorRegistrations();
    ASSERT_EQ(list.size(), before + 2);
    EXPECT_EQ(list[before].Module, ThisModule());
    EXPECT_FALSE(list[before].ComponentEditor);
    EXPECT_TRUE(list[before + 1].ComponentEditor);
    // An entry for a component editor has no property type; the ComponentEditor flag tells the two
    // kinds apart.
    EXPECT_EQ(list[before + 1].PropertyType, nullptr);

    UnregisterModuleEditors(ThisModule());
    EXPECT_EQ(EditorRegistrations().size(), before);
    EXPECT_EQ(FindRegisteredComponentEditor(TWidget::StaticClass()), nullptr);

    // The editor class must suit the kind of registration: a component editor is refused for a
    // property, a property editor for a component. A property registration without a type is
    // refused as well.
    EXPECT_THROW(RegisterPropertyEditor(TypeInfoShade(), TWidget::StaticClass(), u"", TStopEditor::StaticClass()),
                 EPropertyError);
    EXPECT_THROW(RegisterComponentEditor(TWidget::StaticClass(), TNamedEditor::StaticClass()), EPropertyError);
    EXPECT_THROW(RegisterPropertyEditor(nullptr, TWidget::StaticClass(), u"", TNamedEditor::StaticClass()),
                 EPropertyError);
}

TEST_F(Editors, ADesignAdapterServesTheNearestClassAndGoesWithItsModule)
{
    TBigWidget big;
    TComponent plain;
    EXPECT_EQ(FindDesignAdapter(w), nullptr);
    RegisterDesignAdapter(TWidget::StaticClass(), TWidgetAdapter::StaticClass());
    RegisterDesignAdapter(TBigWidget::StaticClass(), TBigWidgetAdapter::StaticClass());
    RegisterDesignAdapter(TWidget::StaticClass(), TLaterWidgetAdapter::StaticClass());
    struct Case {
        const TComponent* Component;
        TClass Expected;  // nullptr: none
    } cases[] = {
        {w, TLaterWidgetAdapter::StaticClass()},  // of one class, the later registration
        {&big, TBigWidgetAdapter::StaticClass()},  // the nearer class
        {&plain, nullptr},                         // an ancestor has none
    };
    for (const Case& c : cases) {
        TDesignAdapter* adapter = FindDesignAdapter(c.Component);
        EXPECT_EQ(adapter ? adapter->ClassType() : nullptr, c.Expected) << StringToUtf8(c.Component->ClassName());
    }
    // The defaults say the component has nothing for the designer.
    TRect bounds;
    EXPECT_FALSE(FindDesignAdapter(w)->GetBounds(w, bounds));
    EXPECT_EQ(FindDesignAdapter(w)->Paint(w), nullptr);
    EXPECT_FALSE(FindDesignAdapter(w)->SelectedFirst(w));
    EXPECT_THROW(RegisterDesignAdapter(TWidget::StaticClass(), TNamedEditor::StaticClass()), EPropertyError);

    UnregisterModuleAdapters(ThisModule());
    EXPECT_EQ(FindDesignAdapter(w), nullptr);
    EXPECT_EQ(FindDesignAdapter(&big), nullptr);
}

TEST_F(Editors, HostDefaultsByTypeAndWhatTheInspectorShows)
{
    std::map<String, String> editors;
    GetComponentProperties({w}, &designer, [&](const TIntf<IProperty>& p) {
        // The interface does not give the class name, so the cast goes to the object behind it.
        editors[p->GetName()] = dynamic_cast<TObject*>(p.get())->ClassName();
    });
    // Name and Tag come from TComponent, the other 14 from TWidget. Comparing whole maps also
    // catches a property that is shown but should not be.
    std::map<String, String> expected{
        {u"Name", u"TComponentNameProperty"},      {u"Tag", u"TIntegerProperty"},
        {u"Size", u"TIntegerProperty"},     {u"Small", u"TIntegerProperty"},
        {u"Shade", u"TIntegerProperty"},    {u"Color", u"TColorProperty"},
        {u"Align", u"TEnumProperty"},       {u"Aligns", u"TSetProperty"},
        {u"Visible", u"TEnumProperty"},     {u"Ratio", u"TFloatProperty"},
        {u"Text", u"TStringProperty"},      {u"Hint", u"TStringProperty"},
        {u"Buddy", u"TComponentProperty"},  {u"OnClick", u"TMethodProperty"},
        {u"Style", u"TClassProperty"},      {u"Lines", u"TCollectionProperty"},
    };  // Count is read-only and not an object: not shown
    EXPECT_EQ(editors, expected);
}

TEST_F(Editors, TheHostsDefaultsAreRegistrationsThatALaterOneOverrides)
{
    // A copy of the list as it was before the test's own registrations, kept for the comparison at
    // the end.
    const std::vector<TEditorRegistration> all = EditorRegistrations();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().Module, nullptr);  // the host's own come first
    EXPECT_EQ(EditorRegistrationsOf(nullptr).size(), all.size());

    TClass widget = TWidget::StaticClass();
    const TPropInfo* size = GetPropInfo(widget, u"Size");
    const TPropInfo* small = GetPropInfo(widget, u"Small");
    RegisterPropertyEditor(TypeInfoInteger(), nullptr, u"", TLaterEditor::StaticClass());
    // This registration is for the kind, not for one type, and so applies to Aligns although
    // TAligns itself is not named.
    RegisterPropertyEditor(TypeInfoOfKind(TTypeKind::tkSet), nullptr, u"", TLaterEditor::StaticClass());
    EXPECT_EQ(GetPropertyEditorClass(widget, size), TLaterEditor::StaticClass());
    EXPECT_EQ(GetPropertyEditorClass(widget, small), TIntegerProperty::StaticClass());  // another integer type
    EXPECT_EQ(GetPropertyEditorClass(widget, GetPropInfo(widget, u"Aligns")), TLaterEditor::StaticClass());
    EXPECT_EQ(EditorRegistrationsOf(ThisModule()).size(), 2u);

    UnregisterModuleEditors(ThisModule());
    // Once the module's entries are gone the host's defaults apply again, for they were overridden
    // and not replaced.
    EXPECT_EQ(GetPropertyEditorClass(widget, size), TIntegerProperty::StaticClass());
    EXPECT_EQ(GetPropertyEditorClass(widget, GetPropInfo(widget, u"Aligns")), TSetProperty::StaticClass());
    EXPECT_EQ(EditorRegistrations().size(), all.size());
}

TEST_F(Editors, ValueTextsReadAndWriteThroughTheEditors)
{
    // Gives Buddy a value first, so that setting it to Widget1 is a change from one component to
    // another.
    w->Buddy = buddy;
    struct Case {
        const char16_t* prop;
        const char16_t* input;
        const char16_t* shown;
    } cases[] = {
        {u"Size", u"$10", u"16"},          {u"Size", u"-5", u"-5"},
        {u"Align", u"altop", u"alTop"},    {u"Visible", u"FALSE", u"False"},
        {u"Aligns", u"[alTop, alBottom]", u"[alTop,alBottom]"},
        {u"Aligns", u"", u"[]"},           {u"Ratio", u"2.5", u"2.5"},
        {u"Ratio", u"-1e3", u"-1000"},     {u"Text", u"héllo", u"héllo"},
        {u"Buddy", u"widget1", u"Widget1"}, {u"Buddy", u"", u""},
        {u"OnClick", u"widgetclick", u"WidgetClick"}, {u"OnClick", u"", u""},
    };
    for (const Case& c : cases) {
        TIntf<IProperty> p = Prop(c.prop);
        ASSERT_TRUE(p);
        // Cleared for each row, so that the flag seen afterwards comes from this SetValue and not
        // from an earlier one.
        designer.SetModified(false);
        p->SetValue(c.input);
        // The text is read back from the value, not echoed: $10 is hexadecimal and shows as 16,
        // "altop" takes its declared spelling, an empty set text becomes [], and -1e3 shows as
        // -1000.
        EXPECT_EQ(p->GetValue(), c.shown) << StringToUtf8(c.prop) << " " << StringToUtf8(c.input);
        EXPECT_TRUE(designer.IsModified());
    }
    // An object property has no text of its own and shows its class name in brackets.
    EXPECT_EQ(Prop(u"Style")->GetValue(), u"(TStyleBox)");
}

// What the writer leaves out is at its default, whatever its value: the inspector shows it so.
TEST_F(Editors, APropertyTheObjectDoesNotStoreIsAtItsDefault)
{
    auto* follower = new TFollower(&form);
    auto widthIsDefault = [&] {
        bool isDefault = false;
        GetComponentProperties({follower}, &designer, [&](const TIntf<IProperty>& p) {
            if (SameText(p->GetName(), u"Width")) isDefault = p->GetIsDefault();
        });
        return isDefault;
    };
    // Width is still 50 in both checks. Just Follows changes between them, so the different answer
    // comes from WidthStored and not from the value.
    EXPECT_FALSE(widthIsDefault());
    follower->Follows = true;
    EXPECT_TRUE(widthIsDefault());
}

TEST_F(Editors, RefusedValuesRaiseAndLeaveThePropertyAlone)
{
    // Values other than zero, so that an editor which reset the field on an error would be
    // noticed.
    w->Small = 3;
    w->Size = 4;
    struct Case {
        const char16_t* prop;
        const char16_t* input;
        const char16_t* message;
    } cases[] = {
        {u"Size", u"12x", u"'12x' is not a valid integer value"},
        {u"Small", u"10", u"Value must be between 0 and 9"},
        {u"Align", u"alLeft", u"Invalid property value"},
        {u"Aligns", u"[alTop,,alNone]", u"Invalid property value"},
        {u"Aligns", u"[alLeft]", u"Invalid property value"},
        {u"Ratio", u"1.5.2", u"'1.5.2' is not a valid floating point value"},
        {u"Buddy", u"Nobody", u"Invalid property value"},
        {u"OnClick", u"NoSuchMethod", u""},
    };
    for (const Case& c : cases) {
        TIntf<IProperty> p = Prop(c.prop);
        String before = p->GetValue();
        designer.SetModified(false);
        try {
            p->SetValue(c.input);
            // Reached when SetValue accepts the text. Without this line a missing exception could
            // pass unseen.
            ADD_FAILURE() << "accepted " << StringToUtf8(c.input);
        } catch (const Exception& e) {
            // An empty message in the table, as for OnClick, asks for an exception of whatever
            // wording.
            if (*c.message) {
                EXPECT_EQ(e.Message(), c.message);
            }
        }
        EXPECT_EQ(p->GetValue(), before);
        EXPECT_FALSE(designer.IsModified());
    }
}

TEST_F(Editors, EditCyclesTheValueListAndOtherwiseDoesNothing)
{
    TIntf<IProperty> align = Prop(u"Align");
    std::vector<String> seen;
    // Align starts at alNone, the middle of the sorted list. The first step gives alTop, the
    // second wraps to alBottom, and the fourth is back at alTop.
    for (int i = 0; i < 4; ++i) {
        align->Edit();
        seen.push_back(align->GetValue());
    }
    // Sorted list: alBottom, alNone, alTop, wrapping round.
    EXPECT_EQ(seen, (std::vector<String>{u"alTop", u"alBottom", u"alNone", u"alTop"}));

    designer.SetModified(false);
    // An integer property has no list of values to step through, so Edit must leave both the value
    // and the modified flag as they are.
    Prop(u"Size")->Edit();
    EXPECT_EQ(w->Size, 0);
    EXPECT_FALSE(designer.IsModified());

    // The base editor's SetValue does nothing.
    TIntf<IProperty> base(static_cast<IProperty*>(new TPropertyEditor));
    auto* editor = dynamic_cast<TPropertyEditor*>(base.get());
    // Builds the editor by hand, as no registration leads to the base class: Create takes the
    // designer and the number of objects, one here, and then entry 0 is filled with the widget and
    // its property.
    editor->Create(&designer, 1);
    editor->SetPropEntry(0, w, GetPropInfo(TWidget::StaticClass(), u"Size"));
    base->SetValue(u"5");
    EXPECT_EQ(w->Size, 0);
    EXPECT_FALSE(designer.IsModified());
}

TEST_F(Editors, MultiSelectionSharesCommonPropertiesAndSetsAll)
{
    // The two selected objects differ in class, so the editors cover the properties they share
    // through TWidget.
    auto* big = new TBigWidget(&form);
    w->Text = u"a";
    big->Text = u"b";
    std::vector<String> names;
    TIntf<IProperty> text;
    GetComponentProperties({w, big}, &designer, [&](const TIntf<IProperty>& p) {
        names.push_back(p->GetName());
        if (p->GetName() == u"Text") text = p;
    });
    // Names are unique and collections are edited one at a time.
    for (const char16_t* single : {u"Name", u"Lines"}) EXPECT_EQ(std::count(names.begin(), names.end(), single), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"Style"), 1);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->PropCount(), 2);
    // With "a" and "b" there is no common value, so the visual value is empty until both objects
    // are given the same text.
    EXPECT_FALSE(text->AllEqual());
    EXPECT_EQ(dynamic_cast<TPropertyEditor*>(text.get())->GetVisualValue(), u"");
    int notifications = 0;
    designer.OnModified = [&] { ++notifications; };
    text->SetValue(u"same");
    EXPECT_EQ(w->Text, u"same");
    EXPECT_EQ(big->Text, u"same");
    // One SetValue on two objects is one change to the designer, not two.
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(dynamic_cast<TPropertyEditor*>(text.get())->GetVisualValue(), u"same");
}

TEST_F(Editors, SubPropertiesUseTheRegistrationsOfTheObjectsClass)
{
    RegisterPropertyEditor(TypeInfoTint(), TStyleBox::StaticClass(), u"", TLaterEditor::StaticClass());
    std::map<String, String> subs;
    Prop(u"Style")->GetProperties([&](const TIntf<IProperty>& p) { subs[p->GetName()] = p->GetValue(); });
    // The registered editor answers with its own class name, which proves that it was chosen for
    // Tint. Shade has no registration here and shows its number.
    EXPECT_EQ(subs, (std::map<String, String>{{u"Shade", u"0"}, {u"Tint", u"TLaterEditor"}}));
}

TEST_F(Editors, DefaultEditorOffersPropertiesUntilTheFlagIsCleared)
{
    RegisterComponentEditor(TWidget::StaticClass(), TStopEditor::StaticClass());
    // Name and Tag are offered first, then Size, Small, Shade, Color and Align, which makes 7.
    // "Nothing" matches no property, so all 16 that the inspector shows are offered.
    struct Case {
        const char16_t* stopAt;
        size_t offered;
    } cases[] = {{u"ALIGN", 7}, {u"Nothing", 16}};
    for (const Case& c : cases) {
        TStopEditor::Offered.clear();
        TStopEditor::StopAt = c.stopAt;
        // Set back to alNone, so that one Edit leads to alTop, ordinal 1, and a case without an
        // Edit leaves 0.
        w->Align = 0;
        TIntf<IComponentEditor> editor = GetComponentEditor(w, &designer);
        ASSERT_EQ(dynamic_cast<TObject*>(editor.get())->ClassType(), TStopEditor::StaticClass());
        editor->Edit();
        EXPECT_EQ(TStopEditor::Offered.size(), c.offered);
        EXPECT_EQ(w->Align, SameText(c.stopAt, u"Align") ? 1 : 0);  // the property's own Edit ran
    }
    // Unregistered classes get the default editor.
    TStyleBox box;
    // The form is a TWidget too, so the registration for that class gives it the same editor.
    EXPECT_EQ(dynamic_cast<TObject*>(GetComponentEditor(&form, &designer).get())->ClassName(), u"TStopEditor");
    UnregisterModuleEditors(ThisModule());
    EXPECT_EQ(dynamic_cast<TObject*>(GetComponentEditor(w, &designer).get())->ClassName(), u"TDefaultEditor");
}

TEST_F(Editors, CollectionPropertyOpensTheHostsCollectionEditor)
{
    std::vector<String> shown;
    // Takes the place of a dialog: while this object exists, editing a collection calls the
    // function below with the editor.
    auto frontEnd = std::make_unique<THeadlessDesignFrontEnd>([&](TCollectionEditor& e) {
        shown.push_back(e.Caption());
        e.Add();
        e.Add();
        e.Add();
        // Each Add selects the new item, so after three the selection is at index 2.
        EXPECT_EQ(e.Selected(), 2);
        e.Delete(0);  // the selection stays on its item
        EXPECT_EQ(e.Selected(), 1);
        e.Delete(1);  // the selected last item goes: the new last one is selected
        EXPECT_EQ(e.Selected(), 0);
        e.Add();
        // One item was left after the deletions and one was added, so there are two, and the
        // selection moves from the new one back to the first.
        e.Select(0);
        EXPECT_EQ(e.SelectedItem(), w->Lines()->Items(0));
        for (int i = 0; i < e.Count(); ++i) shown.push_back(e.ItemText(i));
        EXPECT_THROW(e.Delete(5), EListError);
    });
    TIntf<IProperty> lines = Prop(u"Lines");
    EXPECT_EQ(lines->GetAttributes(), Attr(paDialog) | Attr(paReadOnly));
    lines->Edit();
    // Removes the front end, which the second half of the test needs to be gone, while the
    // property editor in lines stays in use.
    frontEnd.reset();
    // The caption was recorded first, then the text of each remaining item, made of its index and
    // its class name.
    EXPECT_EQ(shown, (std::vector<String>{u"Editing Widget1.Lines", u"0 - TLine", u"1 - TLine"}));
    EXPECT_EQ(w->Lines()->Count(), 2);
    EXPECT_TRUE(designer.IsModified());

    // Without a front end nothing happens.
    designer.SetModified(false);
    lines->Edit();
    EXPECT_EQ(w->Lines()->Count(), 2);
    EXPECT_FALSE(designer.IsModified());
}

}  // namespace
