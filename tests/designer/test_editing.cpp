// Editing the form from the main window: undo steps by name, components moved, cut,
// copied, pasted (as form text on the system clipboard) and deleted, and the right-click
// menu of a component.
#include "MainWindowFixture.h"

#include "designer/FormClipboard.h"
#include "formfile/FormFile.h"
#include "planner/Iwdbwebplanner.h"
#include "rtl/Package.h"

#include <QClipboard>
#include <QMenu>

namespace {

using EditingTest = MainWindowFixture;

// A component editor with verbs, for the item sources of this program's form.
class TKeyFieldEditor : public TComponentEditor {
    // Pairs with QEV_DEFINE_CLASS below the class; the registration further down names the editor
    // through StaticClass().
    QEV_DECLARE_CLASS(TKeyFieldEditor)
public:
    // Two verbs, one separator and the four edit commands make up the seven menu entries that the
    // last test counts.
    int GetVerbCount() override { return 2; }
    // The ampersand marks the menu's shortcut letter. Both it and the ellipsis appear in the menu
    // text but are absent from the undo step's name, so "Key Field from &Room…" becomes "Key Field
    // from Room".
    String GetVerb(int Index) override { return Index == 0 ? u"&Clear Key Field" : u"Key Field from &Room…"; }
    void ExecuteVerb(int Index) override
    {
        TComponent* source = GetComponent();
        // Writes the property by name through its type information, so the editor needs no typed
        // access to the item source. Index 0 empties KeyField and any other index sets it to
        // "Room".
        SetStrProp(source, GetPropInfo(source->ClassType(), u"KeyField"), Index == 0 ? u"" : u"Room");
        // Comes after the write, so that the designer is told of a change that has already been
        // made.
        GetDesigner()->Modified();
    }
};
QEV_DEFINE_CLASS(TKeyFieldEditor, TComponentEditor)

// Registers the editor as this program's for as long as it lives.
struct TKeyFieldEditorRegistered {
    TKeyFieldEditorRegistered()
    {
        // The scope has to be alive while RegisterComponentEditor runs, since it ties the
        // registration to Module(). The destructor unregisters by that same handle, so both must
        // use the same module.
        TRegistrationScope scope(Module());
        RegisterComponentEditor(TKAVDBItemSource::StaticClass(), TKeyFieldEditor::StaticClass());
    }
    ~TKeyFieldEditorRegistered() { UnregisterModuleEditors(Module()); }
    // The address of a function compiled into this program is enough to find the module that
    // contains it.
    static void* Module() { return FindHInstance(reinterpret_cast<const void*>(&TKeyFieldEditorRegistered::Module)); }
};


TEST_F(EditingTest, TheEditMenuNamesEachStepItWouldUndoOrRedo)
{
    EXPECT_FALSE(Window->UndoAction()->isEnabled());
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo");
    // The position on the surface is compared relative to this start, so the test does not depend
    // on where the surface draws the form. Left goes from 16 to 40, hence the shift of 24 expected
    // below.
    const int shownLeft = Window->Surface()->ComponentRect(Planner()).left();
    Type("Header.Color", "clWebRed");
    Type("Left", "40");  // a move by the inspector
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Set Left");
    EXPECT_EQ(Window->Surface()->ComponentRect(Planner()).left(), shownLeft + 24);

    Window->Undo();
    EXPECT_EQ(Planner()->Left(), 16);
    EXPECT_EQ(Window->Surface()->ComponentRect(Planner()).left(), shownLeft);
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Set Header.Color");
    EXPECT_EQ(Window->RedoAction()->text(), "&Redo Set Left");
    Window->Undo();
    EXPECT_EQ(Window->RedoAction()->text(), "&Redo Set Header.Color");
    EXPECT_FALSE(Window->UndoAction()->isEnabled());
    Window->Redo();
    Window->Redo();
    EXPECT_EQ(Planner()->Left(), 40);
    // Colour values hold red in the lowest byte, so clWebRed reads back as 0x0000FF.
    EXPECT_EQ(Planner()->Header()->Color(), 0x0000FF);
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Set Left");
}

TEST_F(EditingTest, AMoveOnTheSurfaceIsAStepNamedAfterTheComponent)
{
    // Key events need a focused widget, and focus only takes effect once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Window->Surface()->setFocus();
    QTest::keyClick(Window->Surface(), Qt::Key_Right);
    // One arrow key press moves the component by one pixel, from 16 to 17.
    ASSERT_EQ(Planner()->Left(), 17);
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Move Planner1");
    EXPECT_TRUE(Window->isWindowModified());
    QTest::keyClick(Window->Surface(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Planner()->Left(), 16);
    EXPECT_EQ(Window->RedoAction()->text(), "&Redo Move Planner1");
    // Undoing the only step brings the form back to its unchanged state, so the modified mark goes
    // as well.
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Planner()});
}

TEST_F(EditingTest, ACollectionEditorsAddIsAStepOfItsOwn)
{
    // A double-click in the component list runs the component editor, as on the surface.
    TComponentTree* tree = Window->ComponentTree();
    QTreeWidgetItem* planner = TreeRow("Planner1");
    ASSERT_NE(planner, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QPoint at = tree->viewport()->mapTo(Window.get(), tree->visualItemRect(planner).center());
    QTest::mouseDClick(Window->windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_NE(Window->ItemsEditor(), nullptr);
    QTest::mouseClick(Window->ItemsEditor()->AddButton(), Qt::LeftButton);
    EXPECT_EQ(Planner()->Items()->Count(), 4);
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Add Item");
}

TEST_F(EditingTest, CopyPutsFormTextOnTheClipboardAndPasteAddsACopyUnderAFreeName)
{
    SelectInList("Planner1");
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    TComponentTree* tree = Window->ComponentTree();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("object Planner1: TKAVWebPlanner\n")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("Header.Caption = 'Rooms'")) << copied.toStdString();
    EXPECT_FALSE(Window->isWindowModified());

    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    TComponent* root = Window->Form().Root();
    auto* copy = Is<TKAVCustomWebPlanner>(root->FindComponent(u"Planner2"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Header()->Caption(), u"Rooms");
    EXPECT_EQ(copy->Items()->Count(), 3);
    EXPECT_EQ(Window->Selection(), TDesignerSelections{copy});
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Paste Planner2");
    EXPECT_EQ(TreeNames(), (QStringList{"PlannerForm", "Planner1", "ItemSource1", "DataSource1", "Appointments", "Planner2"}));

    // Saved, the file keeps every line it had and gains the copy before the form's end, beside
    // its original rather than hiding it.
    ASSERT_TRUE(Window->SaveAs((Folder / "pasted.dfm").string()));
    std::string saved = ReadFile(Folder / "pasted.dfm");
    size_t end = Original.rfind("end");
    EXPECT_EQ(saved.substr(0, end), Original.substr(0, end));
    EXPECT_NE(saved.find("\r\n  object Planner2: TKAVWebPlanner\r\n    Left = 24\r\n    Top = 24\r\n"), std::string::npos) << saved.substr(end - 200);

    Window->Undo();
    EXPECT_EQ(Window->Form().Root()->FindComponent(u"Planner2"), nullptr);
    EXPECT_EQ(Window->Form().Document()->Text(), Original);
}

TEST_F(EditingTest, CutTakesTheComponentAwayAndPasteBringsItBackWithItsName)
{
    SelectInList("ItemSource1");
    Window->CutSelection();
    EXPECT_EQ(Window->Form().Root()->FindComponent(u"ItemSource1"), nullptr);
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Cut ItemSource1");
    // With the selected component gone, the selection falls back to the form.
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Window->Form().Root()});
    // The planner no longer refers to what went.
    EXPECT_EQ(Planner()->ItemSource(), nullptr);
    // Searching the whole text also covers the planner's reference, which must go from the
    // document as well as from the live object.
    EXPECT_EQ(Window->Form().Document()->Text().find("ItemSource1"), std::string::npos);

    Window->PasteComponents();
    TComponent* back = Window->Form().Root()->FindComponent(u"ItemSource1");
    ASSERT_NE(back, nullptr);
    // The property value survives the trip through the clipboard text. The name does too, because
    // the cut left it free, unlike the copy that had to become Planner2.
    EXPECT_EQ(GetStrProp(back, GetPropInfo(back->ClassType(), u"KeyField")), u"Id");
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Paste ItemSource1");
}

TEST_F(EditingTest, DeleteKeyOnTheListDeletesButInTheInspectorEditsText)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QLineEdit* line = EditorOf("Header.Caption")->LineEdit();
    line->setFocus();
    line->setCursorPosition(0);
    QTest::keyClick(line, Qt::Key_Delete);
    EXPECT_EQ(line->text(), "ooms");
    EXPECT_NE(Window->Form().Root()->FindComponent(u"Planner1"), nullptr);

    SelectInList("DataSource1");
    Window->ComponentTree()->setFocus();
    QTest::keyClick(Window->ComponentTree(), Qt::Key_Delete);
    EXPECT_EQ(Window->Form().Root()->FindComponent(u"DataSource1"), nullptr);
    EXPECT_FALSE(TreeNames().contains("DataSource1"));
    Window->Undo();
    EXPECT_NE(Window->Form().Root()->FindComponent(u"DataSource1"), nullptr);
}

TEST_F(EditingTest, WhatAnAncestorMakesIsNeitherDeletedNorCutNorRenamed)
{
    const fs::path data = fs::path(QEV_SOURCE_DIR) / "tests" / "data" / "host" / "inheritance";
    const fs::path folder = Folder / "inherited";
    fs::copy(data / "base", folder, fs::copy_options::recursive);
    for (const char* name : {"MainForm.dfm", "MainForm.pas"}) fs::copy_file(data / "app" / name, folder / name);
    Window->OpenForm((folder / "MainForm.dfm").string());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    const QString refused = "Cannot delete Label1: it was introduced in an ancestor form, and the form's file can't "
                            "record that it is gone (delete it there, or hide it)";

    // What the window says when Act is done on the tree's selection.
    auto said = [&](const std::function<void()>& act) {
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Window->ComponentTree()->setFocus();
        QString text;
        auto ok = AnswerMessage(QMessageBox::Ok, &text);
        act();
        EXPECT_TRUE(ok->Ran());
        return text;
    };
    SelectInList("Label1");
    EXPECT_EQ(said([&] { QTest::keyClick(Window->ComponentTree(), Qt::Key_Delete); }), refused);
    QGuiApplication::clipboard()->setText("kept");
    EXPECT_EQ(said([&] { QTest::keySequence(Window->ComponentTree(), QKeySequence::Cut); }), refused);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(said([&] { Type("Name", "Label9"); }),
              "Cannot rename Label1: it was introduced in an ancestor form, and the form's file can't give it another "
              "name (rename it there)");
    EXPECT_TRUE(TreeNames().contains("Label1"));
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Window->Form().Root()->FindComponent(u"Label1")});
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_FALSE(Window->Form().CanUndo());

    // The form's own component goes.
    Window->activateWindow();  // back from the message
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    SelectInList("Edit1");
    Window->ComponentTree()->setFocus();
    QTest::keyClick(Window->ComponentTree(), Qt::Key_Delete);
    EXPECT_FALSE(TreeNames().contains("Edit1"));
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Delete Edit1");
}

TEST_F(EditingTest, PastedNamesAreFreeAndReferencesAmongThemFollow)
{
    const std::string clipboard = "object DataSource1: TDataSource\n  DataSet = Appointments\nend\n"
                                  "object Appointments: TSQLiteDataSet\nend\n"
                                  "object Other7: TDataSource\n  DataSet = DataSource1\nend\n";
    TComponent* root = Window->Form().Root();
    TFormFile pasted = PastedObjects(clipboard, root, root, nullptr);
    std::vector<String> names;
    for (const auto& object : pasted.Root.Children) names.push_back(object->Name());
    EXPECT_EQ(names, (std::vector<String>{u"DataSource2", u"Appointments1", u"Other7"}));
    EXPECT_EQ(pasted.Root.Children[0]->FindProperty(u"DataSet")->Value.Str(), u"Appointments1");
    EXPECT_EQ(pasted.Root.Children[2]->FindProperty(u"DataSet")->Value.Str(), u"DataSource2");

    const std::string notForms[] = {"", "hello", "object X: TForm\n"};
    for (const std::string& text : notForms) {
        try {
            PastedObjects(text, root, root, nullptr);
            ADD_FAILURE() << text;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), u"The clipboard holds no components");
        }
    }
}

TEST_F(EditingTest, TheRightClickMenuHoldsTheEditCommands)
{
    // The caller owns the returned menu, so the smart pointer deletes it, also when reset replaces
    // it below.
    std::unique_ptr<QMenu> menu(Window->ContextMenu(Planner()));
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    // The planner's component editor adds no verbs of its own.
    EXPECT_EQ(texts, (QStringList{"Cu&t", "&Copy", "&Paste", "&Delete"}));

    // An editor's verbs come first, each a step named after it and the component.
    TKeyFieldEditorRegistered registered;
    TComponent* source = Window->Form().Root()->FindComponent(u"ItemSource1");
    menu.reset(Window->ContextMenu(source));
    QList<QAction*> actions = menu->actions();
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions[0]->text(), "&Clear Key Field");
    EXPECT_EQ(actions[1]->text(), "Key Field from &Room…");
    EXPECT_TRUE(actions[2]->isSeparator());
    // Triggering the action runs the second verb, which sets KeyField to "Room".
    actions[1]->trigger();
    EXPECT_EQ(GetStrProp(source, GetPropInfo(source->ClassType(), u"KeyField")), u"Room");
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Key Field from Room ItemSource1");
    EXPECT_TRUE(Window->isWindowModified());
}

}  // namespace
