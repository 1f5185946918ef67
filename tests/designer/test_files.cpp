// The designer's files as a person meets them: the example opened as an untitled copy that
// is never written, read-only files, a save that fails, Save As, Revert, New, recent files
// and a form named at start that can't be read.
#include "MainWindowFixture.h"

#include "db/SQLiteDataSet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>

#include <functional>

#include <sys/stat.h>

namespace {

using FilesTest = MainWindowFixture;

// Answers the next file dialog with File (or cancels it when File is empty); returns its
// name filters through Filters.
std::unique_ptr<TNextModal> ChooseFile(const fs::path& file, QStringList* filters = nullptr)
{
    // The handler holds its own copy of the path, since callers pass temporaries such as
    // ChooseFile({}), but only a pointer to the filters: that list must outlive the dialog. The
    // lambda has to go on returning void, because ASSERT_NE and ASSERT_TRUE leave it with a bare
    // return.
    return std::make_unique<TNextModal>([file, filters](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << "no file dialog";
        if (filters) *filters = dialog->nameFilters();
        // The filters are taken before this, so a cancelled dialog reports them too.
        if (file.empty()) return dialog->reject();
        // The path where the user types it, then the dialog's Save or Open.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Both children belong to Qt's own widget dialog. A native dialog has none of them, and
        // the assertion below would then stop the handler.
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(name && buttons);
        name->setText(QString::fromStdString(file.string()));
        // button() gives nullptr for a button the box lacks, so a dialog without Save is taken for
        // an opening one and its Open is clicked.
        QPushButton* accept = buttons->button(QDialogButtonBox::Save) ? buttons->button(QDialogButtonBox::Save)
                                                                       : buttons->button(QDialogButtonBox::Open);
        QTest::mouseClick(accept, Qt::LeftButton);
    });
}

TEST_F(FilesTest, TheUntitledExampleIsNeverWrittenSavingAsksWhere)
{
    // Taken before the form is opened. The time stamps compared at the end also catch a rewrite
    // with the same bytes, which comparing the text would miss.
    struct stat before {};
    ASSERT_EQ(::stat(FormFile.c_str(), &before), 0);
    Window->OpenUntitled(FormFile.string());
    EXPECT_TRUE(Window->Form().Untitled());
    // windowTitle() gives the title with its "[*]" placeholder as it was set. Qt turns that into
    // an asterisk on screen only while the window is marked modified.
    EXPECT_EQ(Window->windowTitle(), "Untitled[*] - qevplan designer");
    // Its data is the example's: the field names drop down.
    SelectInList("ItemSource1");
    QComboBox* fields = EditorOf("KeyField")->ComboBox();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->count(), 7);

    SelectInList("Planner1");
    Type("Header.Color", "clWebRed");
    {
        // The answer has to be in place before Save(), which doesn't return until the dialog is
        // closed. The scope ends it before the next answer is made.
        auto cancel = ChooseFile({});
        EXPECT_FALSE(Window->Save());
        EXPECT_TRUE(cancel->Ran());
    }
    // Only the window asks for a name. The form's own Save() has no path to write to and throws
    // instead of falling back on the example's file.
    EXPECT_THROW(Window->Form().Save(), EInvalidOperation);
    fs::path copy = Folder / "mine.dfm";
    QStringList filters;
    auto choose = ChooseFile(copy, &filters);
    ASSERT_TRUE(Window->Save());
    EXPECT_TRUE(choose->Ran());
    EXPECT_EQ(filters.value(0), "Form files (*.dfm *.lfm)");
    EXPECT_TRUE(filters.contains("Lazarus forms (*.lfm)"));
    // The edit outlived the cancelled dialog and the save that threw. The copy lies beside
    // planner.db, so its database name needs no change either; a second changed line would fail
    // here.
    ExpectOnlyLineChanged(Original, ReadFile(copy), "Header.Color");
    EXPECT_EQ(Window->Form().FileName(), copy.string());
    EXPECT_FALSE(Window->Form().Untitled());

    struct stat after {};
    ASSERT_EQ(::stat(FormFile.c_str(), &after), 0);
    EXPECT_EQ(ReadFile(FormFile), Original);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(FilesTest, TheUntitledExampleSavedElsewhereStillFindsItsData)
{
    // Looked up at each call, so no pointer to a data set is kept across the SaveAs, OpenForm and
    // OpenUntitled calls below, which can put another form in its place.
    auto dataSet = [this] { return Is<TSQLiteDataSet>(Window->Form().Root()->FindComponent(u"Appointments")); };
    auto databaseName = [&] { return StringToUtf8(dataSet()->DatabaseName()); };
    // The number of the fields it reads, -1 when it can't read them.
    auto fieldCount = [&] {
        TStringList fields;
        try {
            dataSet()->GetFieldNames(&fields);
        } catch (const EDatabaseError&) {
            // -1 keeps a database that can't be read apart from one read with no fields, which
            // gives 0. Any other exception goes through and fails the test.
            return -1;
        }
        return fields.Count();
    };
    Window->OpenUntitled(FormFile.string());

    // A save that fails changes nothing, not even the database's name.
    EXPECT_THROW(Window->Form().SaveAs((Folder / "missing" / "mine.dfm").string()), Exception);
    EXPECT_FALSE(Window->Form().Modified());
    // Taking a rewritten name back with an ordinary undo would leave a step to redo, so this must
    // be false as well as Modified().
    EXPECT_FALSE(Window->Form().CanRedo());
    EXPECT_EQ(Window->Form().Document()->Text(), Original);

    fs::create_directories(Folder / "elsewhere");
    fs::path copy = Folder / "elsewhere" / "mine.dfm";
    ASSERT_TRUE(Window->SaveAs(copy.string()));
    // In "elsewhere" there is no planner.db, so SaveAs sets DatabaseName to the one in Folder. It
    // does so as a step of its own in the undo history.
    EXPECT_EQ(Window->Form().UndoName(), u"Set Appointments.DatabaseName");
    EXPECT_EQ(fieldCount(), 7);
    // Read again from disk: the checks below then prove that the full path is in the saved file
    // and not just in the form in memory.
    Window->OpenForm(copy.string());
    EXPECT_EQ(databaseName(), (Folder / "planner.db").string());
    EXPECT_EQ(fieldCount(), 7);

    // Where the folder has a database of that name, the form reads that one as it always did.
    fs::create_directories(Folder / "withdata");
    fs::copy_file(Folder / "planner.db", Folder / "withdata" / "planner.db");
    // Starts from the example again, because the form now open already names its database by full
    // path and would not show that the name is left alone.
    Window->OpenUntitled(FormFile.string());
    ASSERT_TRUE(Window->SaveAs((Folder / "withdata" / "mine.dfm").string()));
    EXPECT_EQ(ReadFile(Folder / "withdata" / "mine.dfm"), Original);
}

TEST_F(FilesTest, AReadOnlyFileOpensReadOnlyAndSavingOffersSaveAs)
{
    fs::permissions(FormFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Window->OpenForm(FormFile.string());
    EXPECT_TRUE(Window->Form().ReadOnly());
    EXPECT_EQ(Window->windowTitle(), QString::fromStdString(FormFile.string()) + " (read-only)[*] - qevplan designer");
    auto* label = Window->findChild<QLabel*>("ReadOnlyLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());

    // A read-only form can still be edited; it is the saving back to its file that is refused.
    Type("Header.Color", "clWebRed");
    QString said;
    {
        auto no = AnswerMessage(QMessageBox::Cancel, &said);  // the question whether to save elsewhere
        EXPECT_FALSE(Window->Save());
        EXPECT_TRUE(no->Ran());
    }
    EXPECT_TRUE(said.startsWith(QString::fromStdString(FormFile.string()) + " is read-only.")) << said.toStdString();
    EXPECT_EQ(ReadFile(FormFile), Original);
    EXPECT_TRUE(Window->isWindowModified());

    // Yes to the question, then a name in the file dialog.
    fs::path other = Folder / "other.dfm";
    // Declared outside the handler that fills it, because the file dialog opens only after that
    // handler has returned and its answer must still be there then.
    std::unique_ptr<TNextModal> choose;
    auto yes = std::make_unique<TNextModal>([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // Set up from inside the message box, just before the click that closes it, so that the
        // next modal window it can meet is the file dialog and not this box.
        choose = ChooseFile(other);
        box->button(QMessageBox::Save)->click();
    });
    EXPECT_TRUE(Window->Save());
    ASSERT_TRUE(choose && choose->Ran());
    EXPECT_EQ(ReadFile(FormFile), Original);
    ExpectOnlyLineChanged(Original, ReadFile(other), "Header.Color");
    // The form now belongs to other.dfm, which can be written, so the read-only mark and its label
    // go.
    EXPECT_FALSE(Window->Form().ReadOnly());
    EXPECT_FALSE(label->isVisible());
}

TEST_F(FilesTest, ASaveThatFailsSaysWhyAndKeepsTheChange)
{
    Type("Header.Color", "clWebRed");
    // The folder goes: the file can't be written back.
    fs::path moved = Folder.string() + "-moved";
    fs::rename(Folder, moved);
    QString said;
    {
        auto cancel = AnswerMessage(QMessageBox::Cancel, &said);
        EXPECT_FALSE(Window->Save());
        EXPECT_TRUE(cancel->Ran());
    }
    fs::rename(moved, Folder);
    EXPECT_TRUE(said.contains("planner.dfm")) << said.toStdString();
    EXPECT_TRUE(said.endsWith("Save the form under another name?")) << said.toStdString();
    EXPECT_TRUE(Window->isWindowModified());
    // A TColor holds blue, green and red from the high byte to the low one, so 0x0000FF is pure
    // red: the edit is still in the form.
    EXPECT_EQ(Planner()->Header()->Color(), 0x0000FF);
}

TEST_F(FilesTest, AFileChangedOnDiskSinceItWasReadIsNotOverwrittenEvenAfterUndoOrPaste)
{
    // Undo and paste make the form anew from text: the file it came from stays known.
    const std::pair<const char*, std::function<void()>> lastSteps[] = {
        {"a change", [] {}},
        {"an undo", [this] { Window->Undo(); }},
        {"a paste", [this] {
             SelectInList("DataSource1");
             Window->CopySelection();
             Window->PasteComponents();
         }},
    };
    for (const auto& [what, step] : lastSteps) {
        Window->OpenForm(FormFile.string());
        // Two edits, so that the "an undo" case still has one left after its step and the window
        // stays modified, as is expected below.
        Type("Header.Color", "clWebRed");
        Type("Header.Height", "40");
        step();
        // Two bytes longer than Original, so the check of the file tells their version from both
        // the old text and ours. Binary mode keeps the line break exactly as given.
        const std::string theirs = Original + "\r\n";
        std::ofstream(FormFile, std::ios::binary) << theirs;
        QString said;
        {
            auto cancel = AnswerMessage(QMessageBox::Cancel, &said);
            EXPECT_FALSE(Window->Save()) << what;
            EXPECT_TRUE(cancel->Ran()) << what;
        }
        EXPECT_TRUE(said.contains("changed on disk since it was read")) << what << ": " << said.toStdString();
        EXPECT_EQ(ReadFile(FormFile), theirs) << what;
        EXPECT_TRUE(Window->isWindowModified()) << what;
        // Puts the file back for the next case, which opens it anew.
        std::ofstream(FormFile, std::ios::binary) << Original;
    }
}

TEST_F(FilesTest, RevertReadsTheFileAgainAfterAsking)
{
    Type("Header.Color", "clWebRed");
    {
        auto keep = AnswerMessage(QMessageBox::No);
        Window->Revert();
        EXPECT_TRUE(keep->Ran());
    }
    EXPECT_EQ(Planner()->Header()->Color(), 0x0000FF);
    auto yes = AnswerMessage(QMessageBox::Yes);
    Window->Revert();
    // The colour that the file holds, since the edit was never saved.
    EXPECT_EQ(Planner()->Header()->Color(), 14599344);
    EXPECT_FALSE(Window->isWindowModified());
    // The history starts empty after a revert, so the dropped edit can't be brought back with
    // Undo.
    EXPECT_FALSE(Window->Form().CanUndo());
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Planner()});
}

TEST_F(FilesTest, NewMakesAnEmptyUntitledForm)
{
    Window->NewForm();
    EXPECT_TRUE(Window->Form().Untitled());
    ASSERT_NE(Window->Form().Root(), nullptr);
    EXPECT_EQ(Window->Form().Root()->ComponentCount(), 0);
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Window->Form().Root()});
    EXPECT_FALSE(Window->isWindowModified());
}

TEST_F(FilesTest, RecentFilesListTheLatestFirstWithoutRepeats)
{
    std::string second = (Folder / "second.dfm").string();
    fs::copy_file(FormFile, second);
    Window->OpenForm(second);
    Window->OpenForm(FormFile.string());
    QStringList recent = Window->RecentFiles();
    // The list may hold more than these two files, so only its first two entries are pinned down.
    ASSERT_GE(recent.size(), 2);
    EXPECT_EQ(recent[0], QString::fromStdString(FormFile.string()));
    EXPECT_EQ(recent[1], QString::fromStdString(second));
    EXPECT_EQ(recent.count(QString::fromStdString(FormFile.string())), 1);

    // The menu offers them; one that went is reported when chosen and offered no more.
    fs::remove(second);
    auto* menu = Window->findChild<QMenu*>("RecentMenu");
    ASSERT_NE(menu, nullptr);
    // Qt sends this signal just before a menu opens. Sent by hand, it lets the window bring the
    // entries up to date without a menu popping up.
    emit menu->aboutToShow();
    ASSERT_GE(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), QString::fromStdString(second));
    QString said;
    auto ok = AnswerMessage(QMessageBox::Ok, &said);
    // Entry 1 is second.dfm, as the latest file comes first. Its failure to open must leave the
    // form that is open in place, which the last check confirms.
    menu->actions()[1]->trigger();
    EXPECT_TRUE(ok->Ran());
    EXPECT_TRUE(said.contains("second.dfm")) << said.toStdString();
    EXPECT_FALSE(Window->RecentFiles().contains(QString::fromStdString(second)));
    EXPECT_EQ(Window->Form().FileName(), FormFile.string());
}

TEST_F(FilesTest, AFormThatCannotBeOpenedAtStartIsShownInAWindowAndOpensNoForm)
{
    // Destroys the fixture's window first. Assigning the new one directly would build it while the
    // old one still lives.
    Window.reset();
    Window = std::make_unique<TMainWindow>(QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl");
    QString said;
    auto ok = AnswerMessage(QMessageBox::Ok, &said);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Window->OpenStartForm((Folder / "missing.dfm").string()));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok->Ran());
    EXPECT_TRUE(said.contains("missing.dfm")) << said.toStdString();
    EXPECT_NE(err.find("qevplan-designer: "), std::string::npos) << err;
    EXPECT_NE(err.find("missing.dfm"), std::string::npos) << err;
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->Form().IsOpen());
    EXPECT_EQ(Window->windowTitle(), "qevplan designer");
}

}  // namespace

TEST_F(FilesTest, ABinaryFormOpensTakesEditsAndPastesAndStaysBinary)
{
    const std::string binary = TFormFile::Parse(Original).TextAs(TFormFormat::ffBinary);
    const fs::path file = Folder / "binary.dfm";
    std::ofstream(file, std::ios::binary) << binary;
    Window->OpenForm(file.string());
    SelectInList("Planner1");
    Type("Header.Color", "clWebRed");
    Window->CopySelection();
    Window->PasteComponents();
    ASSERT_NE(Window->Form().Root()->FindComponent(u"Planner2"), nullptr);
    ASSERT_TRUE(Window->Save());
    TFormFile saved = TFormFile::Parse(ReadFile(file));
    EXPECT_EQ(saved.Format, TFormFormat::ffBinary);
    EXPECT_TRUE(ReadFile(file).starts_with(binary.substr(0, 3)));
    const TFormObject* planner = saved.Root.FindChild(u"Planner1");
    ASSERT_NE(planner, nullptr);
    EXPECT_EQ(planner->FindProperty(u"Header.Color")->Value.Str(), u"clWebRed");
    ASSERT_NE(saved.Root.FindChild(u"Planner2"), nullptr);
    EXPECT_EQ(saved.Root.FindChild(u"Planner2")->FindProperty(u"Header.Color")->Value.Str(), u"clWebRed");

    Window->Undo();
    Window->Undo();
    ASSERT_TRUE(Window->Save());
    EXPECT_EQ(ReadFile(file), binary);
}

TEST_F(FilesTest, AnInheritedFormShowsItsAncestorsComponentsAndSavesOnlyItsChanges)
{
    // The form alone, its ancestor in a folder that only the unit paths name.
    const fs::path data = fs::path(QEV_SOURCE_DIR) / "tests" / "data" / "host" / "inheritance";
    const fs::path form = Folder / "project" / "forms" / "MainForm.dfm";
    fs::create_directories(form.parent_path());
    fs::copy_file(data / "app" / "MainForm.dfm", form);
    fs::copy_file(data / "app" / "MainForm.pas", form.parent_path() / "MainForm.pas");
    fs::copy(data / "base", Folder / "library", fs::copy_options::recursive);
    Window->SetUnitPaths({QString::fromStdString((Folder / "library").string())});
    Window->OpenForm(form.string());
    for (const char* name : {"MainForm", "Button1", "Label1", "Edit1"}) EXPECT_TRUE(TreeNames().contains(name)) << name;
    SelectInList("Label1");
    Type("Caption", "Surname");
    ASSERT_TRUE(Window->Save());
    std::string expected = ReadFile(data / "app" / "MainForm.dfm");
    expected.insert(expected.find("  object Edit1"), "  inherited Label1: TLabel\r\n    Caption = 'Surname'\r\n  end\r\n");
    EXPECT_EQ(ReadFile(form), expected);
    EXPECT_EQ(ReadFile(Folder / "library" / "BaseForm.dfm"), ReadFile(data / "base" / "BaseForm.dfm"));
    Window->SetUnitPaths({});
}
