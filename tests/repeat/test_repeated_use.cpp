// Repeated use, as a designer session does it for hours: the package loaded, used and
// unloaded again and again, the colour dialog opened and closed, the editors' operations
// called in loops. Each pass must leave the host exactly as it found it (registrations,
// modules, loaded packages, the application's components and shown forms) and give the
// same results as the first; under the sanitizer build these loops also catch leaks and
// use after free.
#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "designide/VCLEditors.h"
#include "iwcolor/Iwcolor.h"
#include "planner/Iwdbwebplanner.h"
#include "planner/Iwwebplanimg.h"
#include "planner/Iwwebplanner.h"
#include "db/SQLiteDataSet.h"
#include "rtl/SysUtils.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/HeadlessDriver.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const std::string PackageFile = QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl";
constexpr int Passes = 1000;

// What the host holds that a pass must give back.
struct THostState {
    size_t Registrations = EditorRegistrations().size();
    size_t Modules = LibModuleList().size();
    size_t Packages = LoadedDesignPackages().size();
    int ApplicationComponents = Application()->ComponentCount();
    size_t ShownForms = Application()->ShownForms().size();

    friend bool operator==(const THostState&, const THostState&) = default;
};

template <class T>
T* Control(THeadlessUser& user, StringView name)
{
    return As<T>(user.Form()->FindComponent(name));
}

TIntf<IProperty> EditorOf(TPersistent* instance, IDesigner& designer, StringView name)
{
    const TPropInfo* info = GetPropInfo(instance->ClassType(), name);
    return info ? CreatePropertyEditor({instance}, &designer, info) : TIntf<IProperty>();
}

// Loads the package, opens the colour dialog on a header colour, checks that the custom
// slots start empty, adds the picked colour (the dialog's starting grey) to slot 0, selects
// it and presses OK; then unloads. The next load must start with empty slots again.
TEST(RepeatedUse, PackageLoadEditColourAndUnload)
{
    const THostState before;
    for (int pass = 0; pass < Passes; ++pass) {
        SCOPED_TRACE(pass);
        TDesignPackage* package = LoadDesignPackage(PackageFile);
        ASSERT_EQ(EditorRegistrations().size(), before.Registrations + 15);
        {
            TKAVWebPlanner planner;
            planner.Header()->SetColor(0x00FF00);  // lime: a web colour name
            TDesigner designer;
            TIntf<IProperty> color = EditorOf(planner.Header(), designer, u"Color");
            ASSERT_EQ(color->GetValue(), IWColorToString(0x00FF00));
            String labelAfterEmptySlot, labelAfterAdd;
            THeadlessDriver driver([&](THeadlessUser& user) {
                TDrawGrid* slots = Control<TDrawGrid>(user, u"GridCustomColors");
                user.ClickCell(slots, 0, 0);  // an empty slot selects nothing
                labelAfterEmptySlot = Control<TLabel>(user, u"LabelIdent")->Caption();
                user.Press(Control<TButton>(user, u"ButtonAdd"));
                user.ClickCell(slots, 0, 0);
                labelAfterAdd = Control<TLabel>(user, u"LabelIdent")->Caption();
                user.Press(Control<TButton>(user, u"Button1"));
            });
            color->Edit();
            EXPECT_TRUE(driver.Messages().empty());
            EXPECT_EQ(labelAfterEmptySlot, u"Identifier: " + IWColorToString(0x00FF00));
            EXPECT_EQ(labelAfterAdd, u"Identifier: $00BFBFBF");
            EXPECT_EQ(planner.Header()->Color(), 0xBFBFBF);
            EXPECT_TRUE(designer.IsModified());
        }
        UnloadDesignPackage(package);
        ASSERT_EQ(THostState(), before);
    }
}

// One load, the dialog opened a thousand times: a drag on the field, a typed red value, a
// click on a web colour, then OK or Cancel in turn.
TEST(RepeatedUse, ColourDialogOpenedUsedAndClosed)
{
    const THostState before;
    TDesignPackage* package = LoadDesignPackage(PackageFile);
    const THostState loaded;
    {
        TKAVWebPlanner planner;
        TDesigner designer;
        TIntf<IProperty> color = EditorOf(planner.Display(), designer, u"ColorActive");
        for (int pass = 0; pass < Passes; ++pass) {
            SCOPED_TRACE(pass);
            const bool ok = pass % 2 == 0;
            planner.Display()->SetColorActive(0xFFFFFF);
            THeadlessDriver driver([&](THeadlessUser& user) {
                TPaintBox* field = Control<TPaintBox>(user, u"PaintBoxColor");
                user.MouseDown(field, TMouseButton::mbLeft, 1 + pass % 200, 200);
                user.MouseMove(field, 1 + (pass * 7) % 200, 1 + pass % 200);
                user.MouseUp(field, TMouseButton::mbLeft, 1 + (pass * 7) % 200, 1 + pass % 200);
                TEdit* red = Control<TEdit>(user, u"editRed");
                user.Clear(red);
                user.Type(red, u"12");
                user.SelectPage(Control<TPageControl>(user, u"PageControl1"), 0);
                user.ClickCell(Control<TDrawGrid>(user, u"WebColorsGrid"), pass % 12, pass / 12 % 11);
                user.Press(Control<TButton>(user, ok ? u"Button1" : u"Button2"));
            });
            color->Edit();
            EXPECT_TRUE(driver.Messages().empty());
            const TIWColor expected = ok ? IWColors[(pass / 12 % 11) * 12 + pass % 12].Value : 0xFFFFFF;
            EXPECT_EQ(planner.Display()->ColorActive(), expected);
            ASSERT_EQ(THostState(), loaded);
        }
    }
    UnloadDesignPackage(package);
    EXPECT_EQ(THostState(), before);
}

// Writes a 1 × 1 bitmap.
void WriteBitmap(const fs::path& file)
{
    const uint8_t bytes[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                             1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0x30, 0x20, 0x10, 0};
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class RepeatedEditorUse : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qev_repeat_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
        std::ofstream(Dir / "make.sql") << "CREATE TABLE Appointments (Id INTEGER PRIMARY KEY, StartTime TEXT,"
                                           " EndTime TEXT, Subject TEXT);\n";
        std::string command = "sqlite3 '" + (Dir / "planner.db").string() + "' < '" + (Dir / "make.sql").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        WriteBitmap(Dir / "one.bmp");
        Package = LoadDesignPackage(PackageFile);
    }
    void TearDown() override
    {
        if (Package) UnloadDesignPackage(Package);
        fs::remove_all(Dir);
    }

    fs::path Dir;
    TDesignPackage* Package = nullptr;
};

// Every editor operation of the package, a thousand times over on the same components,
// gives what it gave the first time.
TEST_F(RepeatedEditorUse, EditorOperationsGiveTheSameResultsEveryTime)
{
    const THostState loaded;
    TComponent form;
    auto* planner = new TKAVWebPlanner(&form);
    auto* source = new TKAVDBItemSource(&form);
    auto* dataSource = new TDataSource(&form);
    auto* dataSet = new TSQLiteDataSet(&form);
    dataSet->SetDatabaseName(Utf8ToString((Dir / "planner.db").string()));
    dataSet->SetTableName(u"Appointments");
    dataSource->SetDataSet(dataSet);
    source->SetDataSource(dataSource);
    TDesigner designer(&form);

    int collectionEditorOpened = 0;
    THeadlessDesignFrontEnd designFrontEnd([&](TCollectionEditor& editor) {
        ++collectionEditorOpened;
        editor.Add();
        editor.Delete(editor.Count() - 1);
    });
    THeadlessDriver vclFrontEnd;
    vclFrontEnd.AnswerOpenDialogs([&](TOpenDialog& dialog) {
        dialog.SetFileName(Utf8ToString((Dir / "one.bmp").string()));
        return true;
    });

    const std::vector<String> texts = {u"clWebTomato", u"clBtnFace", u"$00123456", u"255", u"-16777201"};
    std::vector<String> firstValues, firstFields;
    std::vector<uint32_t> firstSwatch;
    for (int pass = 0; pass < Passes; ++pass) {
        SCOPED_TRACE(pass);
        TIntf<IProperty> color = EditorOf(planner->Header(), designer, u"Color");
        std::vector<String> values;
        color->GetValues([&](const String& s) { values.push_back(s); });
        for (const String& text : texts) {
            color->SetValue(text);
            EXPECT_EQ(StringToIWColor(color->GetValue()), planner->Header()->Color());
        }
        EXPECT_THROW(color->SetValue(u"no colour"), EConvertError);
        TBitmap swatch(120, 16);
        TIntf<ICustomPropertyListDrawing> list = Supports<ICustomPropertyListDrawing>(color.get());
        TIntf<ICustomPropertyDrawing> cell = Supports<ICustomPropertyDrawing>(color.get());
        list->ListDrawValue(values[size_t(pass) % values.size()], swatch.Canvas(), Rect(0, 0, 120, 16), pass % 2);
        cell->PropDrawValue(swatch.Canvas(), Rect(0, 0, 120, 16), false);

        TIntf<IProperty> field = EditorOf(source, designer, u"SubjectField");
        std::vector<String> fields;
        field->GetValues([&](const String& s) { fields.push_back(s); });

        TIntf<IProperty> background = EditorOf(planner, designer, u"Background");
        background->Edit();
        EXPECT_EQ(background->GetValue(), u"(TPicture)");
        background->SetValue(u"");
        EXPECT_EQ(background->GetValue(), u"(None)");

        GetComponentEditor(planner, &designer)->Edit();
        EXPECT_EQ(collectionEditorOpened, pass + 1);

        if (pass == 0) {
            firstValues = values, firstFields = fields, firstSwatch = swatch.Pixels();
            EXPECT_EQ(fields, (std::vector<String>{u"Id", u"StartTime", u"EndTime", u"Subject"}));
        } else {
            ASSERT_EQ(values, firstValues);
            ASSERT_EQ(fields, firstFields);
            // The value cell covers the whole item, so it looks as it did the first time.
            ASSERT_EQ(swatch.Pixels(), firstSwatch);
        }
        EXPECT_EQ(planner->Items()->Count(), 0);
        ASSERT_EQ(THostState(), loaded);
    }
}

}  // namespace
