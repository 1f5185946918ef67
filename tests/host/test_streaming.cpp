#include "FormDocument.h"
#include "formfile/Streaming.h"

#include "CorpusFiles.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/UnknownControls.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// ---- Sample classes with one published property of each kind --------------------------

namespace {

// The position in the list is the stored ordinal: alNone is 0, alTop 1 and alClient 2. FAlign is a
// plain int and the tests compare it with these numbers, so reordering the names changes what they
// mean. The static gives one address that stays valid for the property table.
PTypeInfo TypeInfoTSampleAlign()
{
    static const TTypeInfo info = EnumerationTypeInfo(u"TAlign", {u"alNone", u"alTop", u"alClient"});
    return &info;
}

// A set is stored as a bit mask in which the element at position n of the kind is the bit 1 << n.
// So akLeft is 1, akTop 2, akRight 4 and akBottom 8, and [akLeft, akBottom] becomes 9.
PTypeInfo TypeInfoTSampleAnchors()
{
    // Static like info, because SetTypeInfo receives its address and info lives on after this call
    // returns.
    static const TTypeInfo kind = EnumerationTypeInfo(u"TAnchorKind", {u"akLeft", u"akTop", u"akRight", u"akBottom"});
    static const TTypeInfo info = SetTypeInfo(u"TAnchors", &kind);
    return &info;
}

// Values of this kind are written as hexadecimal digits in braces and land in a TBytes field:
// {00FF10} is the three bytes 00, FF and 10.
PTypeInfo TypeInfoTSampleData()
{
    static const TTypeInfo info{TTypeKind::tkBinary, u"TSampleData"};
    return &info;
}

}  // namespace

// Declared ahead because a column points at a control while a control holds a collection of
// columns by value, so the column class has to be complete first.
class TSampleControl;

// An item class that the fixture does not register: TSampleControl hands the class to its
// collection, and the item entries in the text name no class.
class TSampleColumn : public TCollectionItem {
    QEV_DECLARE_CLASS(TSampleColumn)
public:
    // The start value must equal the default in the property table. The writer leaves out a Width
    // of 64, so an item read without that line has to start at 64 to come back the same.
    int FWidth = 64;
    String FTitle;
    // Filled when pending references are resolved, straight into the field. It covers a reference
    // held by a collection item rather than by a component.
    TSampleControl* FTarget = nullptr;
};

class TSampleControl : public TComponent {
    QEV_DECLARE_CLASS(TSampleControl)
public:
    // Gives the collection the class of item to create and the control as owner, which is why a
    // bare "item" in the text is enough to make a TSampleColumn.
    TSampleControl() : FColumns(TSampleColumn::StaticClass(), this) {}

    TSampleControl* Buddy() const { return FBuddy; }
    // Asks the new buddy to announce its destruction, so that Notification can clear the pointer.
    // Null simply clears the field. A notice from an earlier buddy changes nothing, because
    // Notification compares the pointer first.
    void SetBuddy(TSampleControl* value)
    {
        FBuddy = value;
        if (value) value->FreeNotification(this);
    }
    TComponent* GetParentComponent() const override { return FParent; }
    // The parent decides where the object is nested in the text, while the owner is the root.
    // Inner is owned by the form yet has Button1 as its parent, so the two must be set separately.
    void SetParentComponent(TComponent* parent) override { FParent = parent; }
    // Records what the control looks like at the moment of the call: the counter shows that Loaded
    // ran exactly once, and the copied pointer shows whether Buddy was already resolved by then.
    void Loaded() override
    {
        TComponent::Loaded();
        ++FLoadedCount;
        FBuddyWhenLoaded = FBuddy;
    }

    int FLeft = 0;
    String FCaption;
    bool FVisible = true;
    int FAlign = 0;
    int FAnchors = 3;  // [akLeft, akTop]
    long double FRatio = 0;
    TColor FColor = clBtnFace;
    TFont FFontObject;
    // The property table takes a pointer to a field that holds an object pointer, so the embedded
    // font is published through this one. The reader sets properties on the existing object
    // instead of replacing it; FLines and FColumnsPtr work the same way.
    TFont* FFont = &FFontObject;
    TStringList FLinesObject;
    TStringList* FLines = &FLinesObject;
    TCollection FColumns;
    TCollection* FColumnsPtr = &FColumns;
    TBytes FData;
    // Holds a handler and a method name side by side. ReadComponentResource binds the handler to
    // the root's method, while a document fills in the name and leaves the handler empty.
    TNotifyEvent FOnClick;
    TComponent* FParent = nullptr;
    int FLoadedCount = 0;
    TSampleControl* FBuddyWhenLoaded = nullptr;

protected:
    // Drops the pointers to a component that is going away. The two tests are separate because one
    // component can be both: in documentText, Panel is the parent and the buddy of Edit.
    void Notification(TComponent* component, TOperation operation) override
    {
        if (operation == TOperation::opRemove && component == FBuddy) FBuddy = nullptr;
        if (operation == TOperation::opRemove && component == FParent) FParent = nullptr;
    }

private:
    TSampleControl* FBuddy = nullptr;
};

// The root class for direct reading. Its method table lets "OnClick = ButtonClick" find a handler
// by name, and FButton1 is filled when a child with the published name Button1 is read.
class TSampleForm : public TComponent {
    QEV_DECLARE_CLASS(TSampleForm)
public:
    TSampleForm() = default;
    void ButtonClick(TObject*) { ++FClicks; }
    String FCaption;
    TSampleControl* FButton1 = nullptr;  // a published field
    int FClicks = 0;
};

QEV_DEFINE_CLASS(TSampleColumn, TCollectionItem,
                 {Property(u"Width", TypeInfoInteger(), &TSampleColumn::FWidth),
                  Property(u"Title", &TSampleColumn::FTitle),
                  Property(u"Target", TComponent::StaticClass()->ClassTypeInfo(), &TSampleColumn::FTarget)})

QEV_DEFINE_CLASS(TSampleControl, TComponent,
                 {NoDefault(Property(u"Left", TypeInfoInteger(), &TSampleControl::FLeft)),
                  Property(u"Caption", &TSampleControl::FCaption),
                  Property(u"Visible", &TSampleControl::FVisible),
                  Property(u"Align", TypeInfoTSampleAlign(), &TSampleControl::FAlign),
                  Property(u"Anchors", TypeInfoTSampleAnchors(), &TSampleControl::FAnchors),
                  Property(u"Ratio", TypeInfoExtended(), &TSampleControl::FRatio),
                  Property(u"Color", TypeInfoTColor(), &TSampleControl::FColor),
                  Property(u"Font", TFont::StaticClass()->ClassTypeInfo(), &TSampleControl::FFont),
                  Property(u"Lines", TStringList::StaticClass()->ClassTypeInfo(), &TSampleControl::FLines),
                  Property(u"Columns", TCollection::StaticClass()->ClassTypeInfo(), &TSampleControl::FColumnsPtr),
                  Property(u"Data", TypeInfoTSampleData(), &TSampleControl::FData),
                  Property(u"Buddy", TComponent::StaticClass()->ClassTypeInfo(), &TSampleControl::Buddy,
                           &TSampleControl::SetBuddy),
                  Property(u"OnClick", &TSampleControl::FOnClick)})

QEV_DEFINE_CLASS(TSampleForm, TComponent,
                 {Property(u"Caption", &TSampleForm::FCaption),
                  Property(u"Button1", TSampleControl::StaticClass()->ClassTypeInfo(), &TSampleForm::FButton1)},
                 {Method(u"ButtonClick", &TSampleForm::ButtonClick)})

namespace {

class Streaming : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterClass(TSampleControl::StaticClass());
        RegisterClass(TSampleForm::StaticClass());
        // Registered although it is not a component, so that an object line naming it gets past
        // the class lookup and reaches the "is not a component class" error instead of "not
        // found".
        RegisterClass(TStringList::StaticClass());
    }
    // Undoes the registrations one for one, so that tests outside the fixture do not find the
    // sample classes.
    void TearDown() override
    {
        UnRegisterClass(TSampleControl::StaticClass());
        UnRegisterClass(TSampleForm::StaticClass());
        UnRegisterClass(TStringList::StaticClass());
    }
};

// Searches what the root owns, not the parent chain, so a control is found by name however deeply
// it is nested in the text.
TSampleControl* Control(TComponent* root, const char16_t* name)
{
    return As<TSampleControl>(root->FindComponent(name));
}

// Binary mode keeps CR LF pairs as they are, which the byte comparisons rely on. A file that
// cannot be opened gives an empty string, so the failure shows up in the comparison and not here.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The unnamed stream is destroyed at the end of the statement, so
// the bytes have been flushed and the file closed before the caller goes on.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Deliberately not in the form the writer produces: a doubled quote, a string joined with +, a
// hexadecimal colour, bytes on a line of their own and a reference with the form's name in front.
// Target and the first Buddy name Inner before it appears, so they cannot be resolved on the spot.
const char* const sampleResource =
    "object SampleForm: TSampleForm\r\n"
    "  Caption = 'Sample'#13#10'form'\r\n"
    "  object Button1: TSampleControl\r\n"
    "    Left = -8\r\n"
    "    Caption = 'It''s ' +\r\n"
    "      'long'\r\n"
    "    Visible = False\r\n"
    "    Align = alClient\r\n"
    "    Anchors = [akLeft, akBottom]\r\n"
    "    Ratio = 2.5\r\n"
    "    Color = clRed\r\n"
    "    Font.Name = 'Courier'\r\n"
    "    Font.Charset = ANSI_CHARSET\r\n"
    "    Font.Style = [fsBold]\r\n"
    "    Lines.Strings = (\r\n"
    "      'one'\r\n"
    "      'two')\r\n"
    "    Columns = <\r\n"
    "      item\r\n"
    "        Width = 10\r\n"
    "        Target = Inner\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Title = 'B'\r\n"
    "      end>\r\n"
    "    Data = {\r\n"
    "      00FF10}\r\n"
    "    Buddy = Inner\r\n"
    "    OnClick = ButtonClick\r\n"
    "    object Inner: TSampleControl\r\n"
    "      Color = $00102030\r\n"
    "      Buddy = SampleForm.Button1\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

}  // namespace

TEST_F(Streaming, ResourceFillsTheRootAndCreatesItsChildrenWithEveryKindOfValue)
{
    TSampleForm form;
    ReadComponentResource(&form, sampleResource);
    EXPECT_EQ(form.Name(), u"SampleForm");
    EXPECT_EQ(form.FCaption, u"Sample\r\nform");
    ASSERT_EQ(form.ComponentCount(), 2);
    TSampleControl* button = Control(&form, u"Button1");
    TSampleControl* inner = Control(&form, u"Inner");
    ASSERT_TRUE(button && inner);
    EXPECT_EQ(form.FButton1, button);  // the published field
    EXPECT_EQ(button->FParent, &form);
    EXPECT_EQ(inner->FParent, button);
    EXPECT_EQ(inner->Owner(), &form);
    EXPECT_EQ(button->FLeft, -8);
    EXPECT_EQ(button->FCaption, u"It's long");
    EXPECT_FALSE(button->FVisible);
    EXPECT_EQ(button->FAlign, 2);
    EXPECT_EQ(button->FAnchors, 1 | 8);
    EXPECT_EQ(button->FRatio, 2.5L);
    EXPECT_EQ(button->FColor, clRed);
    EXPECT_EQ(button->FFont->Name(), u"Courier");
    EXPECT_EQ(button->FFont->Charset(), 0);
    EXPECT_EQ(button->FFont->Style(), FontStyleBit(TFontStyle::fsBold));
    ASSERT_EQ(button->FLines->Count(), 2);
    EXPECT_EQ(button->FLines->Strings(1), u"two");
    ASSERT_EQ(button->FColumns.Count(), 2);
    auto* first = As<TSampleColumn>(button->FColumns.Items(0));
    auto* second = As<TSampleColumn>(button->FColumns.Items(1));
    EXPECT_EQ(first->FWidth, 10);
    EXPECT_EQ(first->FTarget, inner);  // a reference inside a collection item
    EXPECT_EQ(second->FWidth, 64);
    EXPECT_EQ(second->FTitle, u"B");
    EXPECT_EQ(button->FData, (TBytes{0x00, 0xFF, 0x10}));
    EXPECT_EQ(inner->FColor, 0x00102030);
    // References resolve once the whole form is read, before Loaded.
    EXPECT_EQ(button->Buddy(), inner);
    EXPECT_EQ(inner->Buddy(), button);
    EXPECT_EQ(button->FBuddyWhenLoaded, inner);
    EXPECT_EQ(button->FLoadedCount, 1);
    EXPECT_EQ(inner->FLoadedCount, 1);
    EXPECT_EQ(form.ComponentState() & csLoading, 0u);
    ASSERT_TRUE(button->FOnClick);
    button->FOnClick(button);
    EXPECT_EQ(form.FClicks, 1);
    EXPECT_EQ(button->FOnClick.MethodName(), u"ButtonClick");
}

TEST_F(Streaming, ResourceRefusesWhatItCannotApplyNamingTheLine)
{
    struct ErrorCase {
        std::string body;  // inside "object F: TSampleForm"
        const char16_t* message;
    };
    const ErrorCase cases[] = {
        {"  object B: TUnknownThing\n  end\n", u"Line 2: Class TUnknownThing not found"},
        {"  object B: TStringList\n  end\n", u"Line 2: Class TStringList is not a component class"},
        {"  Bogus = 1\n", u"Line 2: Error reading F.Bogus: Property Bogus does not exist"},
        {"  Caption = 12\n", u"Line 2: Error reading F.Caption: Invalid property value: expected a string"},
        {"  object B: TSampleControl\n    Align = alMiddle\n  end\n",
         u"Line 3: Error reading B.Align: alMiddle is not a value of TAlign"},
        {"  object B: TSampleControl\n    Anchors = [akLeft, akNowhere]\n  end\n",
         u"Line 3: Error reading B.Anchors: akNowhere is not an element of TAnchors"},
        {"  object B: TSampleControl\n    Left = 4294967296\n  end\n",
         u"Line 3: Error reading B.Left: 4294967296 is out of the range -2147483648 … 2147483647 of Integer"},
        {"  object B: TSampleControl\n    Color = clNoSuchColour\n  end\n",
         u"Line 3: Error reading B.Color: clNoSuchColour is not a value of TColor"},
        {"  object B: TSampleControl\n    OnClick = Missing\n  end\n",
         u"Line 3: Error reading B.OnClick: Method Missing for OnClick not found in TSampleForm"},
        {"  object B: TSampleControl\n    Buddy = Nobody\n  end\n",
         u"Line 3: Error reading B.Buddy: Component Nobody not found"},
        {"  object B: TSampleControl\n    Font = 1\n  end\n",
         u"Line 3: Error reading B.Font: Property Font is an object: its properties are set one by one (Font.Name = …)"},
        {"  object B: TSampleControl\n    Caption.Text = 'x'\n  end\n",
         u"Line 3: Error reading B.Caption.Text: Property Caption has no properties of its own"},
        {"  object B: TSampleControl\n    Lines.Strings = (\n      1)\n  end\n",
         u"Line 3: Error reading B.Lines.Strings: Invalid property value: expected a list of strings"},
        {"  object B: TSampleControl\n  end\n  object B: TSampleControl\n  end\n",
         u"Line 4: A component named B already exists"},
        {"  object 1B: TSampleControl\n  end\n", u"Line 2: expected a component name"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.body);
        // A new form for each case, so that components and values from a read that stopped halfway
        // cannot influence the next one, where the names F and B occur again.
        auto form = std::make_unique<TSampleForm>();
        try {
            ReadComponentResource(form.get(), "object F: TSampleForm\n" + c.body + "end\n");
            // Records the failure and carries on, so one accepted body does not hide the results
            // of the cases after it.
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST_F(Streaming, ResourceOfAnotherClassOrASecondFormWithTheSameName)
{
    TSampleForm form;
    try {
        ReadComponentResource(&form, "object X: TOtherForm\nend\n");
        ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), u"Line 1: a form resource of TOtherForm can't be read into a TSampleForm");
    }
    // An ancestor's resource fits.
    TSampleForm plain;
    // TSampleForm derives from TComponent, so a resource of the ancestor can set only what the
    // form has too. TOtherForm above is refused by its name alone, since no such class is
    // registered.
    ReadComponentResource(&plain, "object Plain: TComponent\n  Tag = 3\nend\n");
    EXPECT_EQ(plain.Tag(), 3);

    TComponent owner;
    auto* one = new TSampleForm();
    auto* two = new TSampleForm();
    owner.InsertComponent(one);
    owner.InsertComponent(two);
    ReadComponentResource(one, "object Dialog: TSampleForm\nend\n");
    // Names must be unique within one owner. A second child with a taken name is an error, but a
    // second root is given a suffix, so the same dialog can be open twice: Dialog, then Dialog_1.
    ReadComponentResource(two, "object Dialog: TSampleForm\nend\n");
    EXPECT_EQ(one->Name(), u"Dialog");
    EXPECT_EQ(two->Name(), u"Dialog_1");
}

TEST_F(Streaming, DuplicateCollectionsDropTheReferencesOfTheItemsTheyReplace)
{
    // The first Columns' items are freed when the second is read; their pending reference
    // must go with them.
    TSampleForm form;
    ReadComponentResource(&form,
                          "object F: TSampleForm\n"
                          "  object B: TSampleControl\n"
                          "    Columns = <\n      item\n        Target = B\n      end>\n"
                          "    Columns = <\n      item\n        Title = 'kept'\n      end>\n"
                          "  end\n"
                          "end\n");
    TSampleControl* b = Control(&form, u"B");
    ASSERT_EQ(b->FColumns.Count(), 1);
    auto* item = As<TSampleColumn>(b->FColumns.Items(0));
    EXPECT_EQ(item->FTitle, u"kept");
    // Checked on the new item because it may occupy the memory of the freed one; a leftover
    // pending reference could then appear here as B.
    EXPECT_EQ(item->FTarget, nullptr);
}

TEST_F(Streaming, WritesComponentsCanonicallyAndReadsThemBack)
{
    TSampleForm form;
    ReadComponentResource(&form, sampleResource);
    // The canonical text differs from what was read: the quote becomes #39, the ratio gets 18
    // decimals, $00102030 becomes 1056816, SampleForm.Button1 shortens to Button1 and the font's
    // properties follow their own table. The font's height and name are written even for Inner,
    // which never set them.
    std::string text = WriteComponentResource(&form);
    EXPECT_EQ(text,
              "object SampleForm: TSampleForm\r\n"
              "  Caption = 'Sample'#13#10'form'\r\n"
              "  object Button1: TSampleControl\r\n"
              "    Left = -8\r\n"
              "    Caption = 'It'#39's long'\r\n"
              "    Visible = False\r\n"
              "    Align = alClient\r\n"
              "    Anchors = [akLeft, akBottom]\r\n"
              "    Ratio = 2.500000000000000000\r\n"
              "    Color = clRed\r\n"
              "    Font.Charset = ANSI_CHARSET\r\n"
              "    Font.Height = -11\r\n"
              "    Font.Name = 'Courier'\r\n"
              "    Font.Style = [fsBold]\r\n"
              "    Lines.Strings = (\r\n"
              "      'one'\r\n"
              "      'two')\r\n"
              "    Columns = <\r\n"
              "      item\r\n"
              "        Width = 10\r\n"
              "        Target = Inner\r\n"
              "      end\r\n"
              "      item\r\n"
              "        Title = 'B'\r\n"
              "      end>\r\n"
              "    Data = {00FF10}\r\n"
              "    Buddy = Inner\r\n"
              "    OnClick = ButtonClick\r\n"
              "    object Inner: TSampleControl\r\n"
              "      Left = 0\r\n"
              "      Color = 1056816\r\n"
              "      Font.Height = -11\r\n"
              "      Font.Name = 'Tahoma'\r\n"
              "      Buddy = Button1\r\n"
              "    end\r\n"
              "  end\r\n"
              "end\r\n");
    TSampleForm again;
    ReadComponentResource(&again, text);
    // The first output cannot be compared with sampleResource, so stability is tested instead:
    // reading the canonical text and writing it again must give the same text.
    EXPECT_EQ(WriteComponentResource(&again), text);
}

// ---- Form documents -------------------------------------------------------------------

namespace {

const std::string documentText =
    "object Form1: TForm1\r\n"
    "  Left = 352\r\n"
    "  Caption = 'Main'\r\n"
    "  OnCreate = FormCreate\r\n"
    "  object Panel: TSampleControl\r\n"
    "    Left = 4\r\n"
    "    Caption = 'Panel'\r\n"
    "    Visible = False\r\n"
    "    ExplicitWidth = 100\r\n"
    "    Columns = <\r\n"
    "      item\r\n"
    "        Width = 10\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Title = 'Two'\r\n"
    "      end>\r\n"
    "    OnClick = PanelClick\r\n"
    "    object Edit: TSampleControl\r\n"
    "      Left = 8\r\n"
    "      Buddy = Panel\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Grid: TThirdPartyGrid\r\n"
    "    Cells = 'kept as it is'\r\n"
    "    object GridColumn: TSampleControl\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

}  // namespace

TEST_F(Streaming, DocumentKeepsWhatItCannotApplyAndWritesAnUnchangedFormByteForByte)
{
    auto doc = TFormDocument::FromText(documentText, "form.dfm");
    TComponent* root = doc->Root();
    EXPECT_EQ(root->ClassName(), u"TForm1");
    // The class TForm1 exists nowhere in the program, so a generic root takes its place and still
    // answers to the name from the text, which has to be written back.
    EXPECT_NE(Is<TGenericRoot>(root), nullptr);
    EXPECT_TRUE(root->IsDesigning());
    EXPECT_EQ(root->Name(), u"Form1");
    TSampleControl* panel = Control(root, u"Panel");
    TSampleControl* edit = Control(root, u"Edit");
    ASSERT_TRUE(panel && edit);
    EXPECT_EQ(edit->Buddy(), panel);
    EXPECT_EQ(edit->FParent, panel);
    EXPECT_EQ(panel->FOnClick.MethodName(), u"PanelClick");  // named, not bound
    // An event with a name but no handler tests as false, so a designer can show and save it
    // without being able to run it.
    EXPECT_FALSE(panel->FOnClick);
    // An object of an unknown class is a component all the same, and so is what is inside it.
    TComponent* grid = root->FindComponent(u"Grid");
    ASSERT_NE(Is<TUnknownComponent>(grid), nullptr);
    EXPECT_EQ(grid->ClassName(), u"TThirdPartyGrid");
    EXPECT_EQ(Control(root, u"GridColumn")->FParent, grid);
    // NodeOf leads from a component to the parsed object it came from; Panel is the root's first
    // child in the text.
    EXPECT_EQ(doc->NodeOf(panel), doc->Tree().Root.Children[0].get());
    // The stand-in is a form: a form's properties apply.
    EXPECT_EQ(As<TForm>(root)->Caption(), u"Main");
    EXPECT_EQ(As<TForm>(root)->OnCreate.MethodName(), u"FormCreate");
    const std::vector<String> problems = {
        u"Line 9: Error reading Panel.ExplicitWidth: Property ExplicitWidth does not exist; kept as text",
        u"Line 23: Class TThirdPartyGrid not found: Grid keeps its properties as text",
    };
    // A document collects problems in the order of their lines and goes on reading, where
    // ReadComponentResource throws at the same kinds of text.
    EXPECT_EQ(doc->Problems(), problems);
    EXPECT_EQ(doc->Text(), documentText);
    EXPECT_EQ(doc->Text(), documentText);  // and again: the first save changed nothing
}

// Several edits write plain fields that tell nobody about the change. Text therefore has to find
// out by comparing current values with what was read, and write only those places again.
TEST_F(Streaming, DocumentWritesAnewOnlyWhatTheDesignerChanged)
{
    // The first occurrence of from in documentText is replaced with to, and the result must be the
    // complete new text. An empty to means that the lines disappear.
    struct EditCase {
        const char* what;
        std::function<void(TComponent* root)> edit;
        std::string from, to;  // the one place in the text that changes
    };
    // The text of Grid, needed by the case that moves Edit: as a new last child of the root, Edit
    // must appear after Grid, with two spaces less indentation.
    const std::string grid =
        "  object Grid: TThirdPartyGrid\r\n    Cells = 'kept as it is'\r\n    object GridColumn: TSampleControl\r\n"
        "    end\r\n  end\r\n";
    // New lines go where the property table puts them: Align and Font.Name follow Left, and Width
    // comes before Title. A value equal to its default loses its line, so the added item has an
    // empty body. A rename also changes "Buddy = Panel", because a reference is a pointer written
    // with the current name of its target.
    const EditCase cases[] = {
        {"a changed value", [](TComponent* r) { Control(r, u"Panel")->FCaption = u"It's"; },
         "    Caption = 'Panel'\r\n", "    Caption = 'It'#39's'\r\n"},
        {"a value newly off its default", [](TComponent* r) { Control(r, u"Edit")->FAlign = 1; },
         "      Left = 8\r\n", "      Left = 8\r\n      Align = alTop\r\n"},
        {"a value back at its default", [](TComponent* r) { Control(r, u"Panel")->FVisible = true; },
         "    Visible = False\r\n", ""},
        {"a sub-object's value", [](TComponent* r) { Control(r, u"Edit")->FFont->SetName(u"Arial"); },
         "      Left = 8\r\n", "      Left = 8\r\n      Font.Name = 'Arial'\r\n"},
        {"one item of a collection",
         [](TComponent* r) { As<TSampleColumn>(Control(r, u"Panel")->FColumns.Items(1))->FWidth = 5; },
         "        Title = 'Two'\r\n", "        Width = 5\r\n        Title = 'Two'\r\n"},
        {"an item added to a collection", [](TComponent* r) { Control(r, u"Panel")->FColumns.Add(); },
         "        Title = 'Two'\r\n      end>", "        Title = 'Two'\r\n      end\r\n      item\r\n      end>"},
        {"an event",
         [](TComponent* r) {
             auto& event = Control(r, u"Panel")->FOnClick;
             // Set takes handler and name together, so the present handler, empty in a document,
             // is passed back and only the name differs.
             event.Set(event.Handler(), u"OtherClick");
         },
         "    OnClick = PanelClick\r\n", "    OnClick = OtherClick\r\n"},
        {"a rename, and the reference to it",
         [](TComponent* r) { Control(r, u"Panel")->SetName(u"Frame"); },
         "  object Panel: TSampleControl\r\n    Left = 4\r\n    Caption = 'Panel'\r\n    Visible = False\r\n"
         "    ExplicitWidth = 100\r\n    Columns = <\r\n      item\r\n        Width = 10\r\n      end\r\n      item\r\n"
         "        Title = 'Two'\r\n      end>\r\n    OnClick = PanelClick\r\n    object Edit: TSampleControl\r\n"
         "      Left = 8\r\n      Buddy = Panel\r\n",
         "  object Frame: TSampleControl\r\n    Left = 4\r\n    Caption = 'Panel'\r\n    Visible = False\r\n"
         "    ExplicitWidth = 100\r\n    Columns = <\r\n      item\r\n        Width = 10\r\n      end\r\n      item\r\n"
         "        Title = 'Two'\r\n      end>\r\n    OnClick = PanelClick\r\n    object Edit: TSampleControl\r\n"
         "      Left = 8\r\n      Buddy = Frame\r\n"},
        {"a component moved to another parent",
         [](TComponent* r) { Control(r, u"Edit")->SetParentComponent(r); },
         "    object Edit: TSampleControl\r\n      Left = 8\r\n      Buddy = Panel\r\n    end\r\n  end\r\n" + grid,
         "  end\r\n" + grid + "  object Edit: TSampleControl\r\n    Left = 8\r\n    Buddy = Panel\r\n  end\r\n"},
        {"a removed component", [](TComponent* r) { delete Control(r, u"Edit"); },
         "    object Edit: TSampleControl\r\n      Left = 8\r\n      Buddy = Panel\r\n    end\r\n", ""},
        {"an added component inside its parent",
         [](TComponent* r) {
             auto* added = new TSampleControl();
             added->SetName(u"Added");
             added->FCaption = u"New";
             // Makes the root the owner, which brings the component into the document; the parent
             // set next puts it inside Panel. It has no earlier text to keep, so it is written in
             // full, with "Left = 0" and the font lines.
             r->InsertComponent(added);
             added->SetParentComponent(Control(r, u"Panel"));
         },
         "      Buddy = Panel\r\n    end\r\n  end\r\n",
         "      Buddy = Panel\r\n    end\r\n    object Added: TSampleControl\r\n      Left = 0\r\n"
         "      Caption = 'New'\r\n      Font.Height = -11\r\n      Font.Name = 'Tahoma'\r\n"
         "    end\r\n  end\r\n"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = TFormDocument::FromText(documentText, "form.dfm");
        c.edit(doc->Root());
        std::string expected = documentText;
        size_t at = expected.find(c.from);
        // Guards against a case that no longer matches documentText: replacing at npos would throw
        // instead of pointing to the stale literal.
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, c.from.size(), c.to);
        EXPECT_EQ(doc->Text(), expected);
        // What was written is now what the document was read as.
        EXPECT_EQ(doc->Text(), expected);
        auto reread = TFormDocument::FromText(expected, "form.dfm");
        EXPECT_EQ(reread->Text(), expected);
    }
}

TEST_F(Streaming, DocumentItemsKeepWhatTheirClassDoesNotPublishUntilTheyGo)
{
    // The file assigns Columns twice: reading gives the items of the second.
    const std::string text =
        "object Form1: TForm1\r\n"
        "  object Panel: TSampleControl\r\n"
        "    Columns = <\r\n"
        "      item\r\n"
        "        Hidden = True\r\n"
        "      end>\r\n"
        "    Columns = <\r\n"
        "      item\r\n"
        "        Width = 10\r\n"
        "        Hidden = True\r\n"
        "        Hidden = False\r\n"
        "      end\r\n"
        "      item\r\n"
        "        Title = 'Two'\r\n"
        "        Band.Index = 3\r\n"
        "      end>\r\n"
        "    ExplicitWidth = 100\r\n"
        "  end\r\n"
        "end\r\n";
    auto doc = TFormDocument::FromText(text, "form.dfm");
    const std::vector<String> problems = {
        u"Line 5: Error reading Panel.Columns[0].Hidden: Property Hidden does not exist; kept as text",
        u"Line 10: Error reading Panel.Columns[0].Hidden: Property Hidden does not exist; kept as text",
        u"Line 15: Error reading Panel.Columns[1].Band.Index: Property Band does not exist; kept as text",
        u"Line 17: Error reading Panel.ExplicitWidth: Property ExplicitWidth does not exist; kept as text",
    };
    EXPECT_EQ(doc->Problems(), problems);
    TSampleControl* panel = Control(doc->Root(), u"Panel");
    ASSERT_EQ(panel->FColumns.Count(), 2);
    TCollectionItem* first = panel->FColumns.Items(0);
    TCollectionItem* second = panel->FColumns.Items(1);
    // The item's class stays its own; the inspector sees a class derived from it.
    EXPECT_EQ(first->ClassType(), TSampleColumn::StaticClass());
    // The kept names appear in a class derived for this item. It belongs to the item alone:
    // Band.Index, kept by the second item, is not found through the first.
    ASSERT_NE(GetPropInfo(PublishedClass(first), u"Hidden"), nullptr);
    EXPECT_EQ(PublishedClass(first)->ClassParent(), TSampleColumn::StaticClass());
    EXPECT_EQ(GetPropInfo(PublishedClass(first), u"Band.Index"), nullptr);
    ASSERT_NE(KeptPropertiesOf(second), nullptr);
    // False comes from the later of the two assignments, the same rule as for applied properties.
    // The text still holds both, which the comparison of the whole document checks.
    EXPECT_EQ(KeptPropertiesOf(first)->Text(0), u"False");
    EXPECT_EQ(KeptPropertiesOf(panel)->Text(0), u"100");
    EXPECT_EQ(doc->Text(), text);

    // An edit writes that assignment anew, and only that.
    SetStrProp(second, GetPropInfo(PublishedClass(second), u"Band.Index"), u"4");
    std::string expected = text;
    expected.replace(expected.find("Index = 3"), 9, "Index = 4");
    EXPECT_EQ(doc->Text(), expected);

    // What an item keeps goes with it, the file's text it refers to too; the item after it
    // keeps its bytes and what it keeps.
    const long holders = doc->Tree().Source().use_count();
    // The item leaves its collection as it is destroyed, so the second item moves to index 0. Its
    // kept text must follow the object and not the position.
    delete first;
    EXPECT_EQ(doc->Tree().Source().use_count(), holders - 1);
    EXPECT_EQ(KeptPropertiesOf(second)->Text(0), u"4");
    // The two lines together pick the item in the second Columns, as the one in the first goes on
    // with Hidden. The erased range runs up to the next item line, searched from one character
    // further on so that it does not match itself. The overridden first assignment stays in the
    // text.
    size_t from = expected.find("      item\r\n        Width = 10");
    expected.erase(from, expected.find("      item\r\n", from + 1) - from);
    EXPECT_EQ(doc->Text(), expected);
    auto reread = TFormDocument::FromText(expected, "form.dfm");
    EXPECT_EQ(reread->Text(), expected);
}

// With the root class registered, the document creates a real TSampleForm, so its published field
// is filled too. The text uses bare LF line ends and is given without a file name.
TEST_F(Streaming, DocumentOfARegisteredRootClassCreatesThatClass)
{
    auto doc = TFormDocument::FromText("object F: TSampleForm\n  Caption = 'x'\n  object Button1: TSampleControl\n  end\nend\n");
    auto* form = As<TSampleForm>(doc->Root());
    EXPECT_EQ(form->FCaption, u"x");
    EXPECT_EQ(form->FButton1, form->FindComponent(u"Button1"));
    EXPECT_TRUE(doc->Problems().empty());
}

// ---- Files ----------------------------------------------------------------------------

namespace {

class FormFiles : public Streaming {
protected:
    void SetUp() override
    {
        Streaming::SetUp();
        // The process id and the test's name keep folders apart when several runs or tests work at
        // the same time.
        FDir = fs::temp_directory_path() / ("qev_streaming_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process that crashed earlier may have had the same id and left its folder behind, and
        // ExpectOnly would then count those files.
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override
    {
        // Comes before the removal, because entries cannot be deleted from a folder that a test
        // left read-only.
        fs::permissions(FDir, fs::perms::owner_all);
        fs::remove_all(FDir);
        Streaming::TearDown();
    }
    // Only the given file is in the folder: no temporary file is left behind.
    void ExpectOnly(const fs::path& file)
    {
        std::vector<fs::path> entries;
        // The order of a directory listing is unspecified, which does not matter here as exactly
        // one entry is expected.
        for (const auto& e : fs::directory_iterator(FDir)) entries.push_back(e.path());
        EXPECT_EQ(entries, std::vector<fs::path>{file});
    }
    fs::path FDir;
};

}  // namespace

TEST_F(FormFiles, SaveReplacesTheFileAndKeepsItsPermissions)
{
    fs::path file = FDir / "form.dfm";
    WriteBytes(file, documentText);
    ::chmod(file.c_str(), 0640);
    auto doc = TFormDocument::Open(file.string());
    // The mode 0640 set above is unlikely to be what a new file gets by default, so a save that
    // puts a new file in place of the old one has to carry the mode over to pass.
    Control(doc->Root(), u"Edit")->FLeft = 9;
    doc->Save();
    std::string expected = documentText;
    expected.replace(expected.find("Left = 8"), 8, "Left = 9");
    EXPECT_EQ(ReadBytes(file), expected);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ExpectOnly(file);

    // Saving through a link writes the file it points to and keeps the link.
    fs::path link = FDir / "link.dfm";
    fs::create_symlink(file, link);
    auto linked = TFormDocument::Open(link.string());
    Control(linked->Root(), u"Edit")->FLeft = 10;
    linked->Save();
    EXPECT_TRUE(fs::is_symlink(link));
    // The new text is one character longer; the 8 is the length of the text being replaced, "Left
    // = 9".
    expected.replace(expected.find("Left = 9"), 8, "Left = 10");
    EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(FormFiles, AFormTooLargeToOpenAgainIsNeverWritten)
{
    fs::path file = FDir / "form.dfm";
    WriteBytes(file, documentText);
    auto doc = TFormDocument::Open(file.string());
    // As hexadecimal text, these bytes take twice their size and more.
    Control(doc->Root(), u"Panel")->FData = TBytes(MaxFormFileSize / 2, 0xAB);
    // Two digits for each byte already bring the data to about MaxFormFileSize characters, and the
    // rest of the form takes it over the limit. The size must be checked before the old file is
    // touched.
    try {
        doc->Save();
        ADD_FAILURE() << "saved";
    } catch (const EWriteError& e) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves the reported size open.
        EXPECT_EQ(e.Message().rfind(u"Cannot write file \"" + Utf8ToString(file.string()) + u"\": the form would take ", 0),
                  0u)
            << StringToUtf8(e.Message());
    }
    EXPECT_EQ(ReadBytes(file), documentText);
    ExpectOnly(file);
}

TEST_F(FormFiles, AFailedSaveKeepsTheOldFileAndNamesIt)
{
    fs::path file = FDir / "form.dfm";
    WriteBytes(file, documentText);
    auto doc = TFormDocument::Open(file.string());
    // Makes the text longer than the 1024 bytes allowed below, so that writing fails partway and
    // not at the start.
    Control(doc->Root(), u"Panel")->FCaption = String(4000, u'x');

    // Writing stops short: the file size limit is below the new text's size.
    {
        struct rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // The default action of this signal ends the process. Ignored, it lets the write return an
        // error that Save can turn into an exception.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Lowers the soft limit and leaves the hard one, because a process without privileges
        // could not raise a lowered hard limit again.
        small.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            doc->Save();
            ADD_FAILURE() << "saved";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message().rfind(u"Cannot write file \"" + Utf8ToString(file.string()) + u"\": ", 0), 0u);
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(ReadBytes(file), documentText);
    ExpectOnly(file);

    // The folder can't take a new file.
    if (::geteuid() != 0) {  // the superuser writes into read-only folders
        // Read and execute still allow the folder to be listed and the file to be opened, but no
        // entry can be created, so saving fails at its first step with EFCreateError rather than
        // EWriteError.
        fs::permissions(FDir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(doc->Save(), EFCreateError);
        fs::permissions(FDir, fs::perms::owner_all);
        EXPECT_EQ(ReadBytes(file), documentText);
        ExpectOnly(file);
    }

    // A missing folder, and a folder where the file should be.
    EXPECT_THROW(doc->SaveAs((FDir / "missing" / "form.dfm").string()), EFCreateError);
    fs::create_directory(FDir / "taken.dfm");
    // Something inside the directory shows that the failed save neither removed nor replaced it.
    fs::create_directory(FDir / "taken.dfm" / "inside");
    try {
        doc->SaveAs((FDir / "taken.dfm").string());
        ADD_FAILURE() << "saved";
    } catch (const EWriteError& e) {
        EXPECT_NE(e.Message().find(u"taken.dfm"), String::npos);
    }
    EXPECT_TRUE(fs::is_directory(FDir / "taken.dfm" / "inside"));
    fs::remove_all(FDir / "taken.dfm");
    // A SaveAs that fails must not move the document to the new name, or the next Save would go to
    // the wrong place.
    EXPECT_EQ(doc->FileName(), file.string());
    ExpectOnly(file);
}

// The designer keeps a form open for long: Save notices that another program wrote the file
// meanwhile and refuses, Save As writes it all the same, and its own saves are no change.
TEST_F(FormFiles, SaveRefusesAFileChangedSinceItWasOpened)
{
    fs::path file = FDir / "form.dfm";
    WriteBytes(file, documentText);
    auto doc = TFormDocument::Open(file.string());
    EXPECT_FALSE(doc->Save());  // nothing changed, nothing written
    // Differs in length as well as content, so the change can be seen even if both writes get the
    // same time stamp.
    const std::string theirs = documentText + "\r\n";
    WriteBytes(file, theirs);
    Control(doc->Root(), u"Edit")->FLeft = 9;
    try {
        doc->Save();
        ADD_FAILURE() << "saved";
    } catch (const EFileChanged& e) {
        EXPECT_EQ(e.Message(), u"Cannot write file \"" + Utf8ToString(file.string()) +
                                   u"\": it was changed on disk since it was read");
    }
    EXPECT_EQ(ReadBytes(file), theirs);
    // Saving under a name is taken as a decision to overwrite, even when the name is the same; the
    // line break added by the other program is gone afterwards.
    EXPECT_TRUE(doc->SaveAs(file.string()));
    std::string expected = documentText;
    expected.replace(expected.find("Left = 8"), 8, "Left = 9");
    EXPECT_EQ(ReadBytes(file), expected);
    Control(doc->Root(), u"Edit")->FLeft = 10;
    // The file has changed since it was opened, but through the document itself. SaveAs must have
    // noted the new state, or this Save would be refused.
    EXPECT_TRUE(doc->Save());
    ExpectOnly(file);
}

TEST_F(FormFiles, OpenRefusesWhatIsNotAReadableFormFile)
{
    fs::path fifo = FDir / "pipe.dfm";
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a plain
    // blocking open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::path bad = FDir / "bad.dfm";
    WriteBytes(bad, "object Form1: TForm1\r\n  Left = 1\r\n");
    struct OpenCase {
        fs::path file;
        String message;
    };
    const OpenCase cases[] = {
        {fifo, u"Cannot open file \"" + Utf8ToString(fifo.string()) + u"\": not a regular file"},
        {FDir / "none.dfm", u"Cannot open file \"" + Utf8ToString((FDir / "none.dfm").string()) + u"\": No such file or directory"},
        {FDir, u"Cannot open file \"" + Utf8ToString(FDir.string()) + u"\": not a regular file"},
        {bad, Utf8ToString(bad.string()) + u": Line 3: expected 'end'"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            TFormDocument::Open(c.file.string());
            ADD_FAILURE() << "opened";
        } catch (const EFilerError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// ---- The corpus as documents ----------------------------------------------------------

size_t CountObjects(const TFormObject& object)
{
    // Starts at 1 for the object itself, so the count for a tree includes its root.
    size_t count = 1;
    for (const auto& child : object.Children) count += CountObjects(*child);
    return count;
}

// The root and what it owns, and what those own (an inline frame's components).
void CollectOwned(TComponent* owner, std::vector<TComponent*>& out)
{
    // Puts an owner before what it owns and leaves out the component it is called with, so the
    // caller adds the root itself.
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        out.push_back(owner->Components(i));
        CollectOwned(owner->Components(i), out);
    }
}

TEST(StreamingCorpus, EveryFileOpensAsADocumentWithEveryObjectAComponentAndSavesUnchanged)
{
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << NoCorpusMessage();
    // Done after the check for files, so a skipped test registers nothing. Without it, ordinary
    // VCL classes would be treated as unknown ones.
    RegisterVclClasses();
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        auto doc = TFormDocument::Open(path);
        std::vector<TComponent*> components{doc->Root()};
        CollectOwned(doc->Root(), components);
        // Equal counts mean that no object in the text was dropped, those of unknown classes
        // included, as they become components too.
        EXPECT_EQ(components.size(), CountObjects(doc->Tree().Root));
        for (TComponent* c : components) {
            const TFormObject* node = doc->NodeOf(c);
            ASSERT_NE(node, nullptr) << StringToUtf8(c->Name());
            EXPECT_EQ(c->ClassName(), node->ClassName());
            if (c != doc->Root() && !c->Name().empty()) {
                // Asks the component's own owner and not the root, because the components of an
                // inline frame belong to the frame and may repeat names used outside it. Unnamed
                // components cannot be looked up, and the root is left out of this check.
                EXPECT_EQ(c->Owner()->FindComponent(c->Name()), c);
            }
        }
        EXPECT_EQ(doc->Text(), ReadBytes(path));
    }
}
