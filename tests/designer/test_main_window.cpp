// The designer's main window on a copy of the example form, driven as a user would: the
// inspector's text, drop-downs and ellipsis buttons, the design surface, the items editor,
// saving, undo and redo, and the question before unsaved changes are lost.
#include "MainWindowFixture.h"

#include "designer/ItemsEditorWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QToolButton>

namespace {

using MainWindowTest = MainWindowFixture;

TEST_F(MainWindowTest, OpensTheFormWithItsComponentsOnTheSurface)
{
    QStringList rows;
    for (QTreeWidgetItem* row : Window->ComponentTree()->Rows()) rows << row->text(0);
    EXPECT_EQ(rows, (QStringList{"PlannerForm: TIWAppForm", "Planner1: TKAVWebPlanner", "ItemSource1: TKAVDBItemSource",
                                 "DataSource1: TDataSource", "Appointments: TSQLiteDataSet"}));
    ASSERT_EQ(Window->Selection(), TDesignerSelections{Planner()});
    // Where the file puts it: Left and Top count from the form's client area.
    EXPECT_EQ(Window->Surface()->ComponentRect(Planner()).translated(-Window->Surface()->ClientOrigin()), QRect(16, 16, 760, 500));
    EXPECT_EQ(SurfacePixel(400, 10), ExampleHeader);
    EXPECT_EQ(ValueText("Header.Color"), "clWebLightSteelBlue");
    EXPECT_EQ(Window->windowTitle(), QString::fromStdString(FormFile.string()) + "[*] - qevplan designer");
    EXPECT_FALSE(Window->isWindowModified());

    // The package is there while the window lives, and goes with it.
    ASSERT_EQ(LoadedDesignPackages().size(), 1u);
    void* package = LoadedDesignPackages()[0]->Instance();
    EXPECT_EQ(EditorRegistrationsOf(package).size(), 15u);
    Window.reset();
    EXPECT_TRUE(LoadedDesignPackages().empty());
    EXPECT_TRUE(EditorRegistrationsOf(package).empty());
}

// The modified mark follows the difference from the saved file, not the number of edits. Saving
// clears it, undoing past the save sets it, and redoing to the saved state clears it again.
TEST_F(MainWindowTest, ATypedColourRedrawsIsSavedAloneAndUndoes)
{
    Type("Header.Color", "clWebRed");
    // A TColor keeps red in its lowest byte and blue in its highest, so 0x0000FF is red and equals
    // QColor(255, 0, 0) on the surface.
    EXPECT_EQ(Planner()->Header()->Color(), 0x0000FF);
    EXPECT_EQ(ValueText("Header.Color"), "clWebRed");
    EXPECT_EQ(SurfacePixel(400, 10), QColor(255, 0, 0));
    EXPECT_TRUE(Window->isWindowModified());

    ASSERT_TRUE(Window->Save());
    EXPECT_FALSE(Window->isWindowModified());
    // Original is the form's text before the edit. Saving may rewrite the Header.Color line and
    // must leave the others as they were.
    ExpectOnlyLineChanged(Original, ReadFile(FormFile), "Header.Color");

    // Undo brings the old value back on new components; the form now differs from the file.
    Window->Undo();
    // 14599344 is 0xDEC4B0: blue 222, green 196, red 176, which is clWebLightSteelBlue.
    EXPECT_EQ(Planner()->Header()->Color(), 14599344);
    EXPECT_EQ(SurfacePixel(400, 10), ExampleHeader);
    // Undo builds new components, so a planner pointer kept from before it would be stale.
    // Planner() is therefore called afresh in each check, and the selection has to name the new
    // object.
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Planner()});
    EXPECT_EQ(ValueText("Header.Color"), "clWebLightSteelBlue");
    EXPECT_TRUE(Window->isWindowModified());
    Window->Redo();
    EXPECT_EQ(Planner()->Header()->Color(), 0x0000FF);
    EXPECT_FALSE(Window->isWindowModified());
}

TEST_F(MainWindowTest, SwatchesAreTheEditorsOwnDrawingInTheCellAndTheList)
{
    // The value cell of Header.LineColor (clWebGray), drawn by the editor on our canvas.
    QTreeWidgetItem* row = Inspector()->FindRow("Header.LineColor");
    ASSERT_NE(row, nullptr);
    QRect line = Inspector()->visualItemRect(row);
    QHeaderView* header = Inspector()->header();
    // The value cell is the inspector's second column: its left edge and width come from the
    // header, its top and height from the row.
    QRect cell(header->sectionViewportPosition(1), line.top(), header->sectionSize(1), line.height());
    QImage shown = Inspector()->viewport()->grab().toImage();
    // The sample point lies half a cell height from the left edge, the middle of a square swatch.
    // In a cell 20 high that is 10 pixels in.
    EXPECT_EQ(shown.pixelColor(cell.left() + cell.height() / 2, cell.center().y()), QColor(128, 128, 128));

    // Each item of the drop-down has its swatch before its name.
    QComboBox* list = EditorOf("Header.Color")->ComboBox();
    ASSERT_NE(list, nullptr);
    // The popup has to be open before its view is measured and grabbed, since the rows get their
    // places when the view is laid out.
    list->showPopup();
    QAbstractItemView* view = list->view();
    const std::pair<const char*, QColor> items[] = {{"clWebRed", QColor(255, 0, 0)}, {"clWebNavy", QColor(0, 0, 128)}};
    for (const auto& [name, colour] : items) {
        // findText() gives -1 for a missing name, which would make the index below invalid.
        int index = list->findText(name);
        ASSERT_GE(index, 0) << name;
        // The row may lie outside the visible part of the list, so the view scrolls first. The
        // rectangle and the picture are both taken after that, because scrolling moves the rows.
        view->scrollTo(list->model()->index(index, 0));
        QRect item = view->visualRect(list->model()->index(index, 0));
        QImage drawn = view->viewport()->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(item.left() + item.height() / 2, item.center().y()), colour) << name;
    }
    list->hidePopup();
}

// A refused text must leave no trace: the property, the shown text, the modified mark and the undo
// history all stay as they were.
TEST_F(MainWindowTest, TextThatNoRuleTakesIsReportedAndTheValueStays)
{
    // An unknown name, a hexadecimal number with a digit that is none, no text at all, and a known
    // name broken by a blank.
    const QString refused[] = {"notacolour", "$12345G", "", "clWeb Red"};
    for (const QString& text : refused) {
        QString shown;
        // Set up before typing, because the message box is modal and Type would not return until
        // something answers it.
        auto answer = AnswerMessage(QMessageBox::Ok, &shown);
        Type("Header.Color", text);
        EXPECT_TRUE(answer->Ran()) << text.toStdString();
        // The message quotes the text exactly as typed, so the empty case reads "'' is not a valid
        // integer value".
        EXPECT_EQ(shown, "'" + text + "' is not a valid integer value");
        EXPECT_EQ(Planner()->Header()->Color(), 14599344) << text.toStdString();
        EXPECT_EQ(Inspector()->CurrentEditor()->LineEdit()->text(), "clWebLightSteelBlue");
        EXPECT_FALSE(Window->isWindowModified());
        EXPECT_FALSE(Window->Form().CanUndo());
    }
}

// Typed text is pending until the row is left. Escape drops it, so the later move to another row
// has nothing to store.
TEST_F(MainWindowTest, EscapeForgetsWhatWasTyped)
{
    QLineEdit* line = EditorOf("Header.Caption")->LineEdit();
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "Halls");
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_EQ(line->text(), "Rooms");
    // Leaving the row sets nothing.
    Inspector()->OpenEditor(Inspector()->FindRow("Header.Height"));
    EXPECT_EQ(Planner()->Header()->Caption(), u"Rooms");
    EXPECT_FALSE(Window->isWindowModified());
    // Without Escape, leaving the row sets what was typed.
    line = EditorOf("Header.Caption")->LineEdit();
    // With everything selected the keys replace "Rooms"; otherwise they would be inserted into it.
    line->selectAll();
    QTest::keyClicks(line, "Halls");
    Inspector()->OpenEditor(Inspector()->FindRow("Header.Height"));
    EXPECT_EQ(Planner()->Header()->Caption(), u"Halls");
}

TEST_F(MainWindowTest, FieldNamesDropDownSortedAndAPickIsStored)
{
    SelectInList("ItemSource1");
    QComboBox* list = EditorOf("KeyField")->ComboBox();
    ASSERT_NE(list, nullptr);
    QStringList offered;
    for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
    EXPECT_EQ(offered, (QStringList{"Color", "EndTime", "Id", "Notes", "Room", "StartTime", "Subject"}));

    list->showPopup();
    QAbstractItemView* view = list->view();
    // Row 4, counted from 0 in the sorted list above, is "Room".
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(list->model()->index(4, 0)).center());
    auto* source = Window->Form().Root()->FindComponent(u"ItemSource1");
    // Read through the property information rather than from the inspector, so the check sees what
    // the component really holds.
    EXPECT_EQ(GetStrProp(source, GetPropInfo(source->ClassType(), u"KeyField")), u"Room");
    EXPECT_TRUE(Window->isWindowModified());
}

TEST_F(MainWindowTest, SeveralSelectedShowWhatTheyShareAndEditTogether)
{
    // A second planner, with another header colour and the same header height.
    std::string text = Original;
    std::string second = "  object Planner2: TKAVWebPlanner\r\n    Left = 800\r\n    Header.Color = 255\r\n    Header.Height = 28\r\n  end\r\n";
    text.insert(text.find("  object ItemSource1"), second);
    std::ofstream(FormFile, std::ios::binary) << text;
    Window->OpenForm(FormFile.string());

    SelectInList("Planner1");
    ClickInTree(TreeRow("Planner2"), Qt::ControlModifier);
    ASSERT_EQ(Window->Selection().size(), 2u);
    EXPECT_EQ(ValueText("Header.Color"), "");
    EXPECT_EQ(ValueText("Header.Height"), "28");

    Type("Header.Color", "clWebNavy");
    auto* planner2 = Is<TKAVCustomWebPlanner>(Window->Form().Root()->FindComponent(u"Planner2"));
    EXPECT_EQ(Planner()->Header()->Color(), 0x800000);
    EXPECT_EQ(planner2->Header()->Color(), 0x800000);
    EXPECT_EQ(ValueText("Header.Color"), "clWebNavy");
}

TEST_F(MainWindowTest, DoubleClickOnThePlannerOpensItsItems)
{
    // The planner is 760 by 500 and starts near the form's corner, so this point falls inside it.
    QTest::mouseDClick(Window->Surface(), Qt::LeftButton, {}, QPoint(300, 300));
    TItemsEditorWindow* items = Window->ItemsEditor();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->windowTitle(), "Editing Planner1.Items");
    // Reads the list anew at each call, so the same helper serves before and after items are added
    // and deleted.
    auto rows = [&] {
        QStringList texts;
        for (int i = 0; i < items->ItemList()->count(); ++i) texts << items->ItemList()->item(i)->text();
        return texts;
    };
    EXPECT_EQ(rows(), (QStringList{"0 - Stand-up", "1 - Design review", "2 - Release planning"}));

    QListWidget* list = items->ItemList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(Window->Selection(), TDesignerSelections{Planner()->Items()->Items(1)});
    EXPECT_EQ(ValueText("Subject"), "Design review");

    QTest::mouseClick(items->AddButton(), Qt::LeftButton);
    EXPECT_EQ(Planner()->Items()->Count(), 4);
    EXPECT_EQ(rows().size(), 4);
    // The new item goes to the end, index 3 of 4, and becomes the selection.
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Planner()->Items()->Items(3)});
    EXPECT_TRUE(Window->isWindowModified());

    // Deleting what the inspector shows moves the inspector on, not onto the deleted item.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(items->DeleteButton(), Qt::LeftButton);
    // The remaining items are renumbered from 0. The added one has no subject, so its row shows
    // the class name instead.
    EXPECT_EQ(rows(), (QStringList{"0 - Design review", "1 - Release planning", "2 - TPlannerItem"}));
    // The selection passes to the item that took the deleted one's index: "Design review" moved
    // from 1 to 0.
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Planner()->Items()->Items(0)});
    EXPECT_EQ(ValueText("Subject"), "Design review");

    // Undo makes new components: the window of the old collection goes.
    Window->Undo();
    EXPECT_EQ(Window->ItemsEditor(), nullptr);
    // One undo takes back only the deletion: the three items left become four, and the added one
    // stays.
    EXPECT_EQ(Planner()->Items()->Count(), 4);
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Planner()});
}

// Category stands in the file but is not published by the item's class. It is shown and typed in
// the file's notation, quotes included, whereas a published text such as Subject appears without
// them.
TEST_F(MainWindowTest, AnItemShowsWhatItsClassDoesNotPublishAndAnEditSavesThatLineAlone)
{
    std::string text = Original;
    const std::string subject = "        Subject = 'Design review'\r\n";
    // Inserted straight after the second item's Subject line, so it becomes a property of "Design
    // review", the item with index 1.
    text.insert(text.find(subject) + subject.size(), "        Category = 'Work'\r\n");
    std::ofstream(FormFile, std::ios::binary | std::ios::trunc) << text;
    Window->OpenForm(FormFile.string());
    QTest::mouseDClick(Window->Surface(), Qt::LeftButton, {}, QPoint(300, 300));
    QListWidget* list = Window->ItemsEditor()->ItemList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(Window->Selection(), TDesignerSelections{Planner()->Items()->Items(1)});
    EXPECT_EQ(ValueText("Category"), "'Work'");

    Type("Category", "'Home'");
    EXPECT_EQ(ValueText("Category"), "'Home'");
    EXPECT_TRUE(Window->isWindowModified());
    ASSERT_TRUE(Window->Save());
    // Compared with the edited text, not with Original, which has no Category line. The expected
    // line ends in "\r" because the file's lines end in CRLF and are split at the line feed.
    EXPECT_EQ(ChangedLines(text, ReadFile(FormFile)), std::vector<std::string>{"        Category = 'Home'\r"});
}

TEST_F(MainWindowTest, BackgroundFromTheFileDialogIsDrawnSavedAndReadBack)
{
    QStringList filters;
    fs::path picture = Folder / "stripes.bmp";
    auto choose = std::make_unique<TNextModal>([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << "no file dialog";
        filters = dialog->nameFilters();
        // The file's path where the user types it, then Open.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(name && buttons);
        name->setText(QString::fromStdString(picture.string()));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    QTest::mouseClick(EditorOf("Background")->EllipsisButton(), Qt::LeftButton);
    EXPECT_TRUE(choose->Ran());
    EXPECT_EQ(filters, (QStringList{"All (*.jpg *.jpeg *.gif *.bmp)", "JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)",
                                    "GIF files (*.gif)", "Bitmap files (*.bmp)"}));
    ASSERT_FALSE(Planner()->Background()->Empty());
    EXPECT_EQ(ValueText("Background"), "(TPicture)");
    TIPicture expected;
    expected.LoadFromFile(Utf8ToString(picture.string()));
    EXPECT_EQ(Planner()->Background()->Data(), expected.Data());
    // The planner shows it: the grid's first pixel, below the header and beside the side
    // bar, is the picture's first (no band there).
    uint32_t first = expected.Pixels()[0];
    EXPECT_EQ(SurfacePixel(Planner()->SideBar()->Width(), Planner()->Header()->Height()),
              QColor(first & 0xFF, (first >> 8) & 0xFF, (first >> 16) & 0xFF));

    ASSERT_TRUE(Window->Save());
    Window->OpenForm(FormFile.string());
    EXPECT_EQ(Planner()->Background()->Data(), expected.Data());

    // Cancelling the dialog changes nothing.
    auto cancel = std::make_unique<TNextModal>([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) dialog->reject();
    });
    QTest::mouseClick(EditorOf("Background")->EllipsisButton(), Qt::LeftButton);
    EXPECT_TRUE(cancel->Ran());
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_EQ(Planner()->Background()->Data(), expected.Data());
}

TEST_F(MainWindowTest, ClosingWithUnsavedChangesAsksFirst)
{
    Type("Header.Color", "clWebRed");
    QString question;
    auto keep = AnswerMessage(QMessageBox::Cancel, &question);
    // close() returns false when the window refuses to close, which is what Cancel asks for.
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(keep->Ran());
    EXPECT_EQ(question, "Save changes to planner.dfm?");
    EXPECT_TRUE(Window->isVisible());

    // The change is still unsaved, so the second close asks again. This time Save writes the file
    // before the window goes.
    auto save = AnswerMessage(QMessageBox::Save);
    EXPECT_TRUE(Window->close());
    ExpectOnlyLineChanged(Original, ReadFile(FormFile), "Header.Color");
}

TEST_F(MainWindowTest, AFormThatCannotBeReadLeavesTheOpenOne)
{
    // The text of Caption has no closing quote, so the file exists but cannot be parsed. Together
    // with a missing file this covers failures in both opening and reading.
    std::ofstream(Folder / "broken.dfm", std::ios::binary) << "object Form1: TForm\r\n  Caption = 'unterminated\r\n";
    const std::pair<std::string, const char*> cases[] = {
        {(Folder / "missing.dfm").string(), "missing.dfm"},
        {(Folder / "broken.dfm").string(), "broken.dfm"},
    };
    for (const auto& [file, name] : cases) {
        // OpenForm must throw, and the message must name the file. Getting past the call counts as
        // a failure, but the loop goes on to the next case.
        try {
            Window->OpenForm(file);
            ADD_FAILURE() << name << " opened";
        } catch (const Exception& e) {
            EXPECT_NE(StringToUtf8(e.Message()).find(name), std::string::npos) << StringToUtf8(e.Message());
        }
        // The earlier form is still the current one, under its own file name and with its planner.
        EXPECT_EQ(Window->Form().FileName(), FormFile.string());
        EXPECT_NE(Planner(), nullptr);
    }
}

}  // namespace
