#include "db/SQLiteDataSet.h"
#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "designide/ElfFile.h"
#include "iwcolor/Iwcolor.h"
#include "planner/Iwdbwebplanner.h"
#include "planner/Iwwebplanimg.h"
#include "planner/Iwwebplanner.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>

namespace {

// QEV_BINARY_DIR has to be a string literal supplied by the build, since it is joined to the path
// at compile time. The package must be built before these tests run.
const std::string PackageFile = QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl";

// A class of our own with a string property named like a field-name property.
class TOtherSource : public TComponent {
    QEV_DECLARE_CLASS(TOtherSource)
public:
    using TComponent::TComponent;
    String KeyField;
};
QEV_DEFINE_CLASS(TOtherSource, TComponent, {Property(u"KeyField", &TOtherSource::KeyField)})

String EditorName(TClass cls, const TPropInfo* prop)
{
    // A dash marks a property that has no editor class, so a failed comparison prints something
    // readable.
    TClass editor = GetPropertyEditorClass(cls, prop);
    return editor ? editor->ClassName() : u"-";
}

String EditorName(TClass cls, StringView propName)
{
    // A misspelt or removed property gives a text of its own, which keeps it apart from a property
    // that merely lacks an editor.
    const TPropInfo* prop = GetPropInfo(cls, propName);
    return prop ? EditorName(cls, prop) : u"(no such property)";
}

// An export of the package while the host has it loaded, else nullptr.
void* PackageSymbol(const char* name)
{
    // RTLD_NOLOAD finds the module only if it is already in memory, so this lookup can't load the
    // package by itself. A successful call still adds a reference, which dlclose gives back below.
    void* handle = dlopen(PackageFile.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    void* symbol = dlsym(handle, name);
    dlclose(handle);  // the host's handle keeps the module loaded
    return symbol;
}


class Package : public ::testing::Test {
protected:
    void SetUp() override { package = LoadDesignPackage(PackageFile); }
    void TearDown() override
    {
        if (package) UnloadDesignPackage(package);
    }
    // TearDown unloads whatever this points to. A test that unloads the package itself must store
    // the newly loaded one here.
    TDesignPackage* package = nullptr;
};

TEST(PackageIdentity, NameFlagsRequiredPackagesUnitsAndVersion)
{
    // Without the fixture, this test reads the identity from the file and loads nothing itself.
    TPackageIdentity id = ReadPackageIdentity(PackageFile);
    EXPECT_EQ(id.Name, u"iw14qevplandedXE2");
    EXPECT_EQ(id.Description, u"QEV IntraWeb Planner design time support");
    EXPECT_EQ(id.Flags, 0x4C300002u);
    EXPECT_EQ(id.Flags & (pfNeverBuild | pfRunOnly | pfIgnoreDupUnits), 0u);
    EXPECT_EQ(id.Requires,
              (std::vector<String>{u"iw14qevplandXE2.bpl", u"Intraweb_14_DXE2.bpl", u"dclintraweb_14_DXE2.bpl",
                                   u"designide160.bpl", u"inet160.bpl", u"vcldb160.bpl", u"vclimg160.bpl",
                                   u"vclx160.bpl", u"vcl160.bpl"}));
    std::vector<std::pair<String, int>> units;
    for (const TPackageUnit& u : id.Contains) units.emplace_back(u.Name, u.Flags);
    EXPECT_EQ(units, (std::vector<std::pair<String, int>>{{u"iw14qevplandedXE2", 0x03},
                                                          {u"IWQEVPLANDsnColorDialog", 0x10},
                                                          {u"SysInit", 0x00},
                                                          {u"IWQEVPLANDsnColor", 0x10},
                                                          {u"IWWebPlannerDEReg", 0x00},
                                                          {u"IWWebPlannerDE", 0x00}}));
    EXPECT_EQ(id.Version, u"1.0.0.0");
}

TEST(PackageExports, TheModuleEntryPointsAndNothingElse)
{
    TElfFile file(PackageFile);
    // Comparing whole sets makes both a missing and an additional export fail, while the order in
    // the symbol table doesn't matter.
    std::set<std::string> exported;
    for (const TElfSymbol& symbol : file.Exports()) exported.insert(symbol.Name);
    EXPECT_EQ(exported, (std::set<std::string>{"PACKAGEINFO", "ModuleEntryPoint", "Initialize", "Finalize",
                                               "GetPackageInfoTable", "IWWebPlannerDEReg_Register"}));
}

TEST_F(Package, UnitTableEndsWithTheOwnUnitsInOrder)
{
    // The entry is called through its address, which PackageSymbol can supply only while the
    // fixture has the package loaded.
    auto table = reinterpret_cast<const TPackageInfoTable* (*)()>(PackageSymbol("GetPackageInfoTable"))();
    std::vector<std::string> names;
    for (int i = 0; i < table->UnitCount; ++i) names.push_back(table->UnitInfo[i].UnitName);
    // Stops here if the table is too short, because the check below steps back three entries from
    // the end.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "System");
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"IWQEVPLANDsnColorDialog", "IWQEVPLANDsnColor", "IWWebPlannerDEReg"}));
    // IWWebPlannerDE comes after the design host's units that it uses.
    EXPECT_LT(std::find(names.begin(), names.end(), "DesignEditors"),
              std::find(names.begin(), names.end(), "IWWebPlannerDE"));
}

TEST_F(Package, RegisterMakesExactlyTheFifteenRegistrationsInOrder)
{
    // One expected registration. For a component editor the property type is null and the name is
    // empty. For a property editor an empty name covers all properties of that type in the class.
    struct Row {
        bool component;
        PTypeInfo type;
        TClass cls;
        const char16_t* name;
        const char16_t* editor;
    };
    PTypeInfo str = TypeInfoString(), color = TypeInfoTIWColor();
    const Row expected[] = {
        {false, str, TKAVDBItemSource::StaticClass(), u"StartTimeField", u"TPlannerFieldNameProperty"},
        {false, str, TKAVDBItemSource::StaticClass(), u"EndTimeField", u"TPlannerFieldNameProperty"},
        {false, str, TKAVDBItemSource::StaticClass(), u"KeyField", u"TPlannerFieldNameProperty"},
        {false, str, TKAVDBItemSource::StaticClass(), u"NotesField", u"TPlannerFieldNameProperty"},
        {false, str, TKAVDBItemSource::StaticClass(), u"SubjectField", u"TPlannerFieldNameProperty"},
        {false, str, TKAVDBItemSource::StaticClass(), u"ResourceField", u"TPlannerFieldNameProperty"},
        {false, TIPicture::StaticClass()->ClassTypeInfo(), TKAVCustomWebPlanner::StaticClass(), u"Background",
         u"TKAVPlanImageProperty"},
        {true, nullptr, TKAVWebPlanner::StaticClass(), u"", u"TIWWebPlannerEditor"},
        {false, color, TPopupEdit::StaticClass(), u"", u"TIWQEVPLANColorEditor"},
        {false, color, TBands::StaticClass(), u"", u"TIWQEVPLANColorEditor"},
        {false, color, TPositionProp::StaticClass(), u"", u"TIWQEVPLANColorEditor"},
        {false, color, TPlannerSideBar::StaticClass(), u"", u"TIWQEVPLANColorEditor"},
        {false, color, TPlannerDisplay::StaticClass(), u"", u"TIWQEVPLANColorEditor"},
        {false, color, TPlannerHeader::StaticClass(), u"", u"TIWQEVPLANColorEditor"},
        {false, color, TPlannerItem::StaticClass(), u"", u"TIWQEVPLANColorEditor"},
    };
    // Picks out the registrations recorded for this module's instance; those of the host are
    // listed under nullptr. The sum below shows that no other owner is involved.
    std::vector<TEditorRegistration> made = EditorRegistrationsOf(package->Instance());
    EXPECT_EQ(EditorRegistrations().size(), EditorRegistrationsOf(nullptr).size() + made.size());  // host's + package's
    ASSERT_EQ(made.size(), std::size(expected));
    // Compared position by position: six field names, the picture, the component editor, then the
    // seven colour classes.
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(made[i].ComponentEditor, expected[i].component);
        EXPECT_EQ(made[i].PropertyType, expected[i].type);
        EXPECT_EQ(made[i].ComponentClass, expected[i].cls);
        EXPECT_EQ(made[i].PropertyName, expected[i].name);
        EXPECT_EQ(made[i].EditorClass->ClassName(), expected[i].editor);
    }
}

// Beside its editors the package tells the designer how to show its planners and where its
// data sets find their databases; the planner's classes are there for the reader from its start.
TEST_F(Package, ItsDesignAdaptersAndClassesComeAndGoWithIt)
{
    EXPECT_EQ(GetClass(u"TKAVWebPlanner"), TKAVWebPlanner::StaticClass());
    TKAVWebPlanner planner;
    planner.SetLeft(8);
    planner.SetWidth(300);
    planner.SetHeight(200);
    TDesignAdapter* adapter = FindDesignAdapter(&planner);
    ASSERT_NE(adapter, nullptr);
    TRect bounds;
    ASSERT_TRUE(adapter->GetBounds(&planner, bounds));
    EXPECT_EQ(bounds.Left, 8);
    EXPECT_EQ(bounds.Width(), 300);
    std::unique_ptr<TBitmap> drawn = adapter->Paint(&planner);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Width(), 300);
    EXPECT_TRUE(adapter->SelectedFirst(&planner));

    TSQLiteDataSet data;
    data.SetDatabaseName(u"planner.db");
    ASSERT_NE(FindDesignAdapter(&data), nullptr);
    FindDesignAdapter(&data)->SetDataFolder(&data, u"/srv/forms");
    EXPECT_EQ(data.DatabasePath(), u"/srv/forms/planner.db");
    TComponent plain;
    EXPECT_EQ(FindDesignAdapter(&plain), nullptr);

    UnloadDesignPackage(package);
    package = nullptr;
    EXPECT_EQ(FindDesignAdapter(&planner), nullptr);
    EXPECT_EQ(FindDesignAdapter(&data), nullptr);
}

TEST_F(Package, EveryWebColourPropertyOfTheSevenClassesGetsTheColourEditorAndNothingElse)
{
    TClass seven[] = {TPopupEdit::StaticClass(),      TBands::StaticClass(),          TPositionProp::StaticClass(),
                      TPlannerSideBar::StaticClass(), TPlannerDisplay::StaticClass(), TPlannerHeader::StaticClass(),
                      TPlannerItem::StaticClass()};
    for (TClass cls : seven) {
        int colours = 0, platformColours = 0;
        for (const TPropInfo* prop : GetPropInfos(cls)) {
            SCOPED_TRACE(StringToUtf8(cls->ClassName() + u"." + prop->Name));
            String editor = EditorName(cls, prop);
            // The type decides, not the property's name: TIWColor and TColor are distinct type
            // infos, although both describe colours.
            if (prop->PropType == TypeInfoTIWColor()) {
                ++colours;
                EXPECT_EQ(editor, u"TIWQEVPLANColorEditor");
            } else if (prop->PropType == TypeInfoTColor()) {
                ++platformColours;
                EXPECT_EQ(editor, u"TColorProperty");
            } else {
                EXPECT_NE(editor, u"TIWQEVPLANColorEditor");
            }
        }
        // The lower limits keep the test from passing on a class in which the loop met no colour
        // property.
        EXPECT_GE(colours, 2) << StringToUtf8(cls->ClassName());
        EXPECT_GE(platformColours, 1) << StringToUtf8(cls->ClassName());
    }
    // The planner's own colour is not one of the seven classes'.
    EXPECT_EQ(EditorName(TKAVWebPlanner::StaticClass(), u"Color"), u"TIntegerProperty");
}

TEST_F(Package, FieldNameAndPictureEditorsServeOnlyTheirProperties)
{
    TClass source = TKAVDBItemSource::StaticClass();
    const std::vector<String> six{u"StartTimeField", u"EndTimeField", u"KeyField",
                                  u"NotesField",     u"SubjectField", u"ResourceField"};
    int others = 0;
    for (const TPropInfo* prop : GetPropInfos(source)) {
        if (prop->PropType != TypeInfoString()) continue;
        bool named = std::find(six.begin(), six.end(), prop->Name) != six.end();
        // Counts string properties outside the six, so that the check below can prove the refusal
        // was really tried.
        others += !named;
        // Comparing two truth values tests both directions: the six must get the field-name editor
        // and other string properties must not.
        EXPECT_EQ(EditorName(source, prop) == u"TPlannerFieldNameProperty", named) << StringToUtf8(prop->Name);
    }
    EXPECT_GE(others, 1);

    // TOtherSource shares the name KeyField but not the class, so it keeps the ordinary string
    // editor. Background is registered for TKAVCustomWebPlanner and must reach TKAVWebPlanner too,
    // while HeaderImage shows that another property isn't caught along with it.
    struct Case {
        TClass cls;
        const char16_t* prop;
        const char16_t* editor;
    } cases[] = {
        {TOtherSource::StaticClass(), u"KeyField", u"TStringProperty"},
        {TKAVWebPlanner::StaticClass(), u"Background", u"TKAVPlanImageProperty"},
        {TKAVCustomWebPlanner::StaticClass(), u"Background", u"TKAVPlanImageProperty"},
        {TKAVWebPlanner::StaticClass(), u"HeaderImage", u"TClassProperty"},
    };
    for (const Case& c : cases) EXPECT_EQ(EditorName(c.cls, c.prop), c.editor) << StringToUtf8(c.prop);

    TKAVWebPlanner planner;
    TKAVDBItemSource itemSource;
    TDesigner designer;
    // The editor comes back as an interface, so a cast to TObject is needed to ask for its class
    // name. The temporary lives until the end of the statement, long enough for the comparison.
    EXPECT_EQ(dynamic_cast<TObject*>(GetComponentEditor(&planner, &designer).get())->ClassName(), u"TIWWebPlannerEditor");
    EXPECT_EQ(dynamic_cast<TObject*>(GetComponentEditor(&itemSource, &designer).get())->ClassName(), u"TDefaultEditor");
}

// Stands in for the user at the colour dialog: notes the custom colour slots it was given,
// stores a colour in the first and cancels.
class TSlotDriver : public THeadlessDriver {
public:
    TModalResult RunModal(TCustomForm* Form) override
    {
        // Fetched by property name at run time, so the test needs no declaration of the dialog's
        // class.
        auto* slots = As<TStringList>(GetObjectProp(Form, GetPropInfo(Form->ClassType(), u"CustomColors")));
        Lists.push_back(slots);
        FirstSlots.push_back(slots->Count() ? slots->Strings(0) : u"(none)");
        Counts.push_back(slots->Count());
        // Written after the first slot was noted, so the next dialog is the first that can show
        // it. Cancelling must not undo it, because the list itself was changed.
        slots->Put(0, u"$000000FF");
        return mrCancel;
    }
    void ShowException(const String& Message) override { ADD_FAILURE() << StringToUtf8(Message); }
    // Used for comparing addresses only. A list may be gone once the package is unloaded, so these
    // pointers must not be followed later.
    std::vector<TStringList*> Lists;
    std::vector<String> FirstSlots;
    std::vector<int> Counts;
};

TEST_F(Package, CustomColoursLastAsLongAsTheLoadAndUnitsActOncePerLoad)
{
    // Nothing below receives the driver as an argument, yet it has to answer all four dialogs, so
    // it must stay alive for the whole test.
    TSlotDriver driver;
    // Header, designer and property editor are new on each call. Whatever one dialog leaves for
    // the next must therefore be held by the package.
    auto editHeaderColor = [] {
        TPlannerHeader header;
        TDesigner designer;
        TIntf<IProperty> color = CreatePropertyEditor({&header}, &designer, GetPropInfo(TPlannerHeader::StaticClass(), u"Color"));
        color->Edit();
    };
    editHeaderColor();
    editHeaderColor();  // the slot stored in the first dialog is still there
    // The run-time library may call the unit entries again: they act on the first and last call only.
    reinterpret_cast<void (*)()>(PackageSymbol("Initialize"))();
    // Undoes the additional Initialize, leaving the count where loading put it. The third dialog
    // must still find the stored slot.
    reinterpret_cast<void (*)()>(PackageSymbol("Finalize"))();
    editHeaderColor();
    // This really ends the load, and the custom colours go with it. The new package is assigned to
    // the member so that TearDown unloads the right one.
    UnloadDesignPackage(package);
    package = LoadDesignPackage(PackageFile);
    editHeaderColor();  // a new, empty list

    // Slot 0 is empty in the first dialog, holds the stored colour in the second and third, and is
    // empty again after the reload.
    EXPECT_EQ(driver.FirstSlots, (std::vector<String>{u"", u"$000000FF", u"$000000FF", u""}));
    EXPECT_EQ(driver.Counts, (std::vector<int>{28, 28, 28, 28}));
    // The fourth list is left out of the address checks: it is a new object, but it could be given
    // the memory of the old one.
    EXPECT_EQ(driver.Lists[0], driver.Lists[1]);
    EXPECT_EQ(driver.Lists[0], driver.Lists[2]);
}

}  // namespace
