// The designer's everyday tools, driven through its windows: the Format menu's lining up,
// sizing, spacing, centring and order, snapping to the grid and to guides, the tab order
// dialog, Escape to the parent, the component tree's drag into a container. Each change is
// an undo step, and what it sets is saved and read back.
#include "MainWindowFixture.h"

#include "designer/ComponentPalette.h"
#include "designer/MenuEditorWindow.h"
#include "designer/QtModalDriver.h"
#include "designer/TabOrderDialog.h"
#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/ControlDrawing.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

#include <QClipboard>
#include <QTabWidget>
#include <QToolButton>
#include <QDragMoveEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMenu>
#include <QMimeData>

namespace {

const char ToolsForm[] =
    "object Form1: TForm\r\n"
    "  Caption = 'Tools'\r\n"
    "  ClientHeight = 300\r\n"
    "  ClientWidth = 400\r\n"
    "  object Panel1: TPanel\r\n"
    "    Left = 200\r\n"
    "    Top = 16\r\n"
    "    Width = 180\r\n"
    "    Height = 150\r\n"
    "    TabOrder = 0\r\n"
    "    object Inner: TButton\r\n"
    "      Left = 8\r\n"
    "      Top = 8\r\n"
    "      Width = 75\r\n"
    "      Height = 25\r\n"
    "      TabOrder = 0\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Button1: TButton\r\n"
    "    Left = 16\r\n"
    "    Top = 16\r\n"
    "    Width = 75\r\n"
    "    Height = 25\r\n"
    "    TabOrder = 1\r\n"
    "  end\r\n"
    "  object Button2: TButton\r\n"
    "    Left = 30\r\n"
    "    Top = 60\r\n"
    "    Width = 90\r\n"
    "    Height = 30\r\n"
    "    TabOrder = 2\r\n"
    "  end\r\n"
    "  object Button3: TButton\r\n"
    "    Left = 40\r\n"
    "    Top = 200\r\n"
    "    Width = 60\r\n"
    "    Height = 20\r\n"
    "    TabOrder = 3\r\n"
    "  end\r\n"
    "end\r\n";

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = fs::temp_directory_path() / ("qevplan-tools-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        FormFile = Folder / "tools.dfm";
        std::ofstream(FormFile, std::ios::binary) << ToolsForm;
        Window = std::make_unique<TMainWindow>(QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl");
        Window->OpenForm(FormFile.string());
        Window->show();
        Window->activateWindow();
    }
    void TearDown() override
    {
        Window.reset();
        fs::remove_all(Folder);
    }

    TDesignSurface* Surface() const { return Window->Surface(); }
    TControl* Control(const char16_t* name) const { return As<TControl>(Window->Form().Root()->FindComponent(name)); }
    QPoint Centre(const char16_t* name) const { return Surface()->ComponentRect(Control(name)).center(); }
    // Clicks the components on the surface, the first alone, the others with Ctrl.
    void Pick(const std::vector<const char16_t*>& names)
    {
        bool first = true;
        for (const char16_t* name : names) {
            QTest::mouseClick(Surface(), Qt::LeftButton, first ? Qt::KeyboardModifiers() : Qt::ControlModifier, Centre(name));
            first = false;
        }
    }
    // Runs the action of a menu by its text without the mnemonic.
    void Run(const QString& menu, const QString& text)
    {
        QMenu* found = Window->Menu(menu);
        ASSERT_NE(found, nullptr) << menu.toStdString();
        for (QAction* action : found->actions())
            if (action->text().remove(u'&') == text) return action->trigger();
        ADD_FAILURE() << "no " << text.toStdString() << " in " << menu.toStdString();
    }
    void SetOption(const char* action, bool on) { Window->findChild<QAction*>(action)->setChecked(on); }
    // Answers the next message box with Button, noting its text in Asked.
    static std::unique_ptr<TNextModal> AnswerEach(QStringList& asked, QMessageBox::StandardButton button)
    {
        return std::make_unique<TNextModal>([&asked, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            asked << box->text();
            box->button(button)->click();
        });
    }
    // The form read back from its file.
    std::unique_ptr<TFormDocument> Saved() const { return TFormDocument::Open(FormFile.string()); }

    fs::path Folder, FormFile;
    std::unique_ptr<TMainWindow> Window;
};

TEST_F(ToolsTest, TheFormatMenuLinesUpSizesSpacesAndCentresOnTheFirstSelected)
{
    struct TCase {
        const char* Command;
        std::vector<const char16_t*> Picked;
        std::vector<TRect> Bounds;  // of the picked, in order
    } cases[] = {
        {"Align Left Edges", {u"Button1", u"Button2"}, {Rect(16, 16, 91, 41), Rect(16, 60, 106, 90)}},
        {"Align Right Edges", {u"Button1", u"Button2"}, {Rect(16, 16, 91, 41), Rect(1, 60, 91, 90)}},
        {"Align Tops", {u"Button2", u"Button1"}, {Rect(30, 60, 120, 90), Rect(16, 60, 91, 85)}},
        {"Align Vertical Centers", {u"Button1", u"Button2"}, {Rect(16, 16, 91, 41), Rect(30, 13, 120, 43)}},
        {"Make Same Size", {u"Button1", u"Button2"}, {Rect(16, 16, 91, 41), Rect(30, 60, 105, 85)}},
        // The first and the last stay; the gaps between are made even (30 and 30 here).
        {"Space Equally Vertically",
         {u"Button1", u"Button3", u"Button2"},
         {Rect(16, 16, 91, 41), Rect(40, 200, 100, 220), Rect(30, 106, 120, 136)}},
        {"Center Horizontally in Parent", {u"Button3"}, {Rect(170, 200, 230, 220)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        Window->OpenForm(FormFile.string());
        Pick(c.Picked);
        Run("Format", QString::fromLatin1(c.Command));
        for (size_t i = 0; i < c.Picked.size(); ++i) EXPECT_EQ(Control(c.Picked[i])->BoundsRect(), c.Bounds[i]) << i;
        EXPECT_EQ(Window->Form().UndoName(), Utf8ToString(c.Command));
        Window->Undo();
        EXPECT_FALSE(Window->Form().Modified());
    }
    // Components in another parent than the first's are left alone.
    Pick({u"Button1", u"Inner"});
    Run("Format", "Align Left Edges");
    EXPECT_FALSE(Window->Form().CanUndo());
}

TEST_F(ToolsTest, BringToFrontAndSendToBackAreSavedAsTheOrderOfTheControls)
{
    auto* form = As<TWinControl>(Window->Form().Root());
    Pick({u"Button1"});
    Run("Format", "Bring to Front");
    EXPECT_EQ(form->Controls(form->ControlCount() - 1), Control(u"Button1"));
    Pick({u"Button3"});
    Run("Format", "Send to Back");
    EXPECT_EQ(form->Controls(0), Control(u"Button3"));
    EXPECT_EQ(Window->Form().UndoNames(), (std::vector<String>{u"Bring to Front", u"Send to Back"}));
    ASSERT_TRUE(Window->Save());

    std::unique_ptr<TFormDocument> saved = Saved();
    auto* read = As<TWinControl>(saved->Root());
    std::vector<String> order;
    for (int i = 0; i < read->ControlCount(); ++i) order.push_back(read->Controls(i)->Name());
    EXPECT_EQ(order, (std::vector<String>{u"Button3", u"Panel1", u"Button2", u"Button1"}));
    // Both undone and saved, the file is as it was.
    Window->Undo();
    Window->Undo();
    ASSERT_TRUE(Window->Save());
    EXPECT_EQ(ReadFile(FormFile), ToolsForm);
}

TEST_F(ToolsTest, EscapeSelectsWhatHoldsTheSelection)
{
    Pick({u"Inner"});
    Surface()->setFocus();
    QTest::keyClick(Surface(), Qt::Key_Escape);
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Control(u"Panel1")});
    QTest::keyClick(Surface(), Qt::Key_Escape);
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Window->Form().Root()});
    QTest::keyClick(Surface(), Qt::Key_Escape);
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Window->Form().Root()});
}

TEST_F(ToolsTest, ADragSnapsToTheGridAndToTheEdgesOfWhatLiesBeside)
{
    // To the grid: 16 + 13 is nearest 32, 16 + 5 nearest 24.
    SetOption("SnapToGuidesAction", false);
    QPoint from = Centre(u"Button1");
    QTest::mousePress(Surface(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Surface(), from + QPoint(6, 2));
    QTest::mouseMove(Surface(), from + QPoint(13, 5));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, from + QPoint(13, 5));
    EXPECT_EQ(Control(u"Button1")->BoundsRect(), Rect(32, 24, 107, 49));

    // To a neighbour's edge within reach, with a guide while the drag lasts; Alt holds off.
    SetOption("SnapToGridAction", false);
    SetOption("SnapToGuidesAction", true);
    from = Centre(u"Button2");
    QTest::mousePress(Surface(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Surface(), from + QPoint(2, 20));
    QTest::mouseMove(Surface(), from + QPoint(4, 40));  // its left edge at 34, Button1's at 32
    EXPECT_EQ(Control(u"Button2")->Left(), 32);
    ASSERT_EQ(Surface()->Guides().size(), 1u);
    EXPECT_EQ(Surface()->Guides()[0].x1(), Surface()->ClientOrigin().x() + 32);
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, from + QPoint(4, 40));
    EXPECT_TRUE(Surface()->Guides().empty());
    EXPECT_EQ(Window->Form().UndoName(), u"Move Button2");

    from = Centre(u"Button2");
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::AltModifier, from);
    QTest::mouseEvent(QTest::MouseMove, Surface(), Qt::NoButton, Qt::AltModifier, from + QPoint(1, 10));
    QTest::mouseEvent(QTest::MouseMove, Surface(), Qt::NoButton, Qt::AltModifier, from + QPoint(2, 20));
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::AltModifier, from + QPoint(2, 20));
    EXPECT_EQ(Control(u"Button2")->Left(), 34);
}

// The tab order dialog's order, a pasted control and one from the palette, saved and read
// back, are the order the user set.
TEST_F(ToolsTest, TheTabOrderSetByTheDialogAPasteAndThePaletteIsWhatReadingGives)
{
    // A copy of Button1 pasted twice: two free spots, each last in the tab order.
    Pick({u"Button1"});
    Window->CopySelection();
    Window->Select({Window->Form().Root()});
    Window->PasteComponents();
    Window->PasteComponents();
    auto* first = As<TButton>(Control(u"Button4"));
    auto* second = As<TButton>(Control(u"Button5"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->BoundsRect().Left, second->BoundsRect().Left);
    EXPECT_NE(first->BoundsRect().Left, Control(u"Button1")->Left());
    EXPECT_EQ(first->TabOrder(), 4);
    EXPECT_EQ(second->TabOrder(), 5);
    EXPECT_EQ(As<TButton>(Control(u"Button1"))->TabOrder(), 1);

    // One from the palette comes last too.
    auto* palette = Window->findChild<TComponentPalette*>();
    ASSERT_TRUE(palette->Pick("TEdit"));
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Surface()->ClientOrigin() + QPoint(16, 260));
    auto* edit = As<TWinControl>(Control(u"Edit1"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->TabOrder(), 6);

    // The dialog: Edit1 moved up to the top.
    Window->Select({Window->Form().Root()});
    TNextModal dialog([](QWidget* modal) {
        auto* tabs = qobject_cast<TTabOrderDialog*>(modal);
        ASSERT_NE(tabs, nullptr);
        tabs->List()->setCurrentRow(tabs->List()->count() - 1);
        while (tabs->UpButton()->isEnabled()) QTest::mouseClick(tabs->UpButton(), Qt::LeftButton);
        tabs->accept();
    });
    Run("Format", "Tab Order…");
    ASSERT_TRUE(dialog.Ran());
    EXPECT_EQ(Window->Form().UndoName(), u"Edit Tab Order");
    EXPECT_EQ(edit->TabOrder(), 0);
    ASSERT_TRUE(Window->Save());

    std::unique_ptr<TFormDocument> saved = Saved();
    std::vector<String> order;
    for (TWinControl* control : As<TWinControl>(saved->Root())->TabList()) order.push_back(control->Name());
    EXPECT_EQ(order, (std::vector<String>{u"Edit1", u"Panel1", u"Button1", u"Button2", u"Button3", u"Button4", u"Button5"}));
}

TEST_F(ToolsTest, ARowDraggedOntoAContainerInTheTreeMovesTheControlIntoIt)
{
    TComponentTree* tree = Window->ComponentTree();
    Pick({u"Button3"});
    QTreeWidgetItem* target = tree->ItemOf(Control(u"Panel1"));
    ASSERT_NE(target, nullptr);
    // A drag of the selected row, as the tree's own drag carries it, dropped on Panel1's row.
    std::unique_ptr<QMimeData> rows(tree->model()->mimeData(tree->selectionModel()->selectedIndexes()));
    QPoint at = tree->visualItemRect(target).center();
    QDragEnterEvent enter(at, Qt::MoveAction, rows.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, rows.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, rows.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &drop);

    TControl* button = Control(u"Button3");
    EXPECT_EQ(button->Parent(), Control(u"Panel1"));
    EXPECT_EQ(Window->Form().UndoName(), u"Move Button3 into Panel1");
    // Below the panel on the form, it comes in at the panel's corner, where it shows.
    EXPECT_EQ(button->BoundsRect(), Rect(GridStep, GridStep, GridStep + 60, GridStep + 20));
    EXPECT_EQ(tree->ItemOf(button)->parent(), tree->ItemOf(Control(u"Panel1")));
    // Onto a button's row nothing moves.
    QDragMoveEvent onto(tree->visualItemRect(tree->ItemOf(Control(u"Button1"))).center(), Qt::MoveAction, rows.get(),
                        Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &onto);
    EXPECT_FALSE(onto.isAccepted());
    Window->Undo();
    EXPECT_EQ(Control(u"Button3")->Parent(), As<TWinControl>(Window->Form().Root()));
    EXPECT_EQ(Control(u"Button3")->BoundsRect(), Rect(40, 200, 100, 220));
}

// The Events page lists the events alone; a double-click names a handler as the IDE does,
// typing names one, and the file keeps the names.
TEST_F(ToolsTest, TheEventsPageNamesHandlersThatTheFileKeeps)
{
    Pick({u"Button1"});
    TObjectInspector* events = Window->EventInspector();
    ASSERT_NE(events->FindRow("OnClick"), nullptr);
    EXPECT_EQ(events->FindRow("Caption"), nullptr);
    EXPECT_EQ(Window->Inspector()->FindRow("OnClick"), nullptr);
    auto* pages = Window->findChild<QTabWidget*>("InspectorPages");
    ASSERT_NE(pages, nullptr);
    pages->setCurrentWidget(events);

    // On the open editor of the row, as the second click of a double-click lands there.
    QLineEdit* handler = events->OpenEditor(events->FindRow("OnClick"))->LineEdit();
    ASSERT_NE(handler, nullptr);
    QTest::mouseDClick(handler, Qt::LeftButton, {}, handler->rect().center());
    EXPECT_EQ(events->FindRow("OnClick")->text(1), "Button1Click");
    EXPECT_EQ(Window->Form().UndoName(), u"Set OnClick");

    QLineEdit* line = events->OpenEditor(events->FindRow("OnEnter"))->LineEdit();
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "FocusArrived");
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(Window->Save());
    std::string text = ReadFile(FormFile);
    EXPECT_NE(text.find("    OnClick = Button1Click\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    OnEnter = FocusArrived\r\n"), std::string::npos) << text;
}

// A click on a page control's tab shows that page on the surface, as a step the file keeps.
TEST_F(ToolsTest, ClickingATabShowsItsPage)
{
    std::string text = ToolsForm;
    text.insert(text.rfind("end"), "  object Pages: TPageControl\r\n    Left = 16\r\n    Top = 100\r\n    Width = 160\r\n"
                                  "    Height = 90\r\n    ActivePage = First\r\n    TabOrder = 4\r\n"
                                  "    object First: TTabSheet\r\n      Caption = 'First'\r\n    end\r\n"
                                  "    object Second: TTabSheet\r\n      Caption = 'Second'\r\n    end\r\n  end\r\n");
    std::ofstream(FormFile, std::ios::binary | std::ios::trunc) << text;
    Window->OpenForm(FormFile.string());
    auto* pages = As<TPageControl>(Window->Form().Root()->FindComponent(u"Pages"));
    ASSERT_NE(pages, nullptr);
    QPoint corner = Surface()->ComponentRect(pages).topLeft();
    TRect tab = PageControlTabRect(*pages, 1);
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, corner + QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    EXPECT_EQ(pages->ActivePage()->Name(), u"Second");
    EXPECT_EQ(Window->Selection(), TDesignerSelections{pages});
    EXPECT_EQ(Window->Form().UndoName(), u"Set Pages.ActivePage");
    // The page shows where the other did.
    QRect second = Surface()->ComponentRect(pages->Pages(1));
    EXPECT_FALSE(second.isEmpty());
    EXPECT_EQ(Surface()->ComponentAt(second.center()), pages->Pages(1));
    ASSERT_TRUE(Window->Save());
    EXPECT_NE(ReadFile(FormFile).find("    ActivePage = Second\r\n"), std::string::npos);
    Window->Undo();
    EXPECT_EQ(pages->ActivePage()->Name(), u"First");
}

// A set drops down its elements as a check list; a font opens the font dialog. Each is a step.
TEST_F(ToolsTest, ASetTicksItsElementsAndAFontComesFromTheFontDialog)
{
    Pick({u"Button1"});
    TObjectInspector* inspector = Window->Inspector();
    TPropertyValueEditor* anchors = inspector->OpenEditor(inspector->FindRow("Anchors"));
    ASSERT_NE(anchors->SetButton(), nullptr);
    QTest::mouseClick(anchors->SetButton(), Qt::LeftButton);
    ASSERT_NE(anchors->SetElements(), nullptr);
    QStringList ticked;
    for (QAction* element : anchors->SetElements()->actions())
        if (element->isChecked()) ticked << element->text();
    EXPECT_EQ(ticked, (QStringList{"akLeft", "akTop"}));
    for (QAction* element : anchors->SetElements()->actions())
        if (element->text() == "akRight") element->trigger();
    EXPECT_EQ(Control(u"Button1")->Anchors(), AnchorBit(akLeft) | AnchorBit(akTop) | AnchorBit(akRight));
    EXPECT_EQ(Window->Form().UndoName(), u"Set Anchors");

    TNextModal dialog([](QWidget* modal) {
        auto* fonts = qobject_cast<QFontDialog*>(modal);
        ASSERT_NE(fonts, nullptr);
        // A family the machine has with a bold face, 14 points, bold.
        QString family;
        for (const QString& f : QFontDatabase::families())
            if (family.isEmpty() && QFontDatabase::styles(f).contains(QStringLiteral("Bold"))) family = f;
        ASSERT_FALSE(family.isEmpty());
        QFont font(family, 14);
        font.setBold(true);
        fonts->setCurrentFont(font);
        fonts->accept();
    });
    TPropertyValueEditor* font = inspector->OpenEditor(inspector->FindRow("Font"));
    ASSERT_NE(font->EllipsisButton(), nullptr);
    QTest::mouseClick(font->EllipsisButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.Ran());
    TControl* button = Control(u"Button1");
    EXPECT_EQ(button->Font()->Size(), 14);
    EXPECT_TRUE(button->Font()->Style() & FontStyleBit(TFontStyle::fsBold));
    EXPECT_FALSE(button->ParentFont());
    EXPECT_EQ(Window->Form().UndoName(), u"Set Font");
    Window->Undo();
    EXPECT_TRUE(button->ParentFont());
    EXPECT_NE(button->Font()->Size(), 14);
}

// The palette offers the classes on the pages the platforms' palettes have them on, each
// with its icon, the packages' on pages of their own, and none that only editors make; a
// component without a control's place lands where it was dropped, as an icon.
TEST_F(ToolsTest, ThePaletteOffersTheClassesOnTheirPagesWithIcons)
{
    auto* palette = Window->findChild<TComponentPalette*>();
    ASSERT_NE(palette, nullptr);
    struct TCase {
        const char* Class;
        const char* Page;
    } cases[] = {{"TButton", "Standard"},     {"TMainMenu", "Standard"},         {"TBitBtn", "Additional"},
                 {"TImageList", "Win32"},      {"TTimer", "System"},              {"TOpenDialog", "Dialogs"},
                 {"TDataSource", "Data Access"}, {"TSQLiteDataSet", "Data Access"}, {"TKAVWebPlanner", "IntraWeb"}};
    for (const TCase& c : cases) {
        QList<QTreeWidgetItem*> found = palette->findItems(c.Class, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << c.Class;
        ASSERT_NE(found[0]->parent(), nullptr) << c.Class;
        EXPECT_EQ(found[0]->parent()->text(0), c.Page) << c.Class;
        EXPECT_FALSE(found[0]->icon(0).isNull()) << c.Class;
    }
    for (const char* made : {"TMenuItem", "TTabSheet", "TAction", "TForm"})
        EXPECT_TRUE(palette->findItems(made, Qt::MatchExactly | Qt::MatchRecursive).isEmpty()) << made;

    ASSERT_TRUE(palette->Pick("TTimer"));
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Surface()->ClientOrigin() + QPoint(300, 250));
    TComponent* timer = Window->Form().Root()->FindComponent(u"Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(Window->Form().UndoName(), u"Add Timer1");
    EXPECT_EQ(Surface()->ComponentAt(Surface()->ClientOrigin() + QPoint(310, 260)), timer);
    ASSERT_TRUE(Window->Save());
    EXPECT_NE(ReadFile(FormFile).find("  object Timer1: TTimer\r\n    Left = 300\r\n    Top = 250\r\n  end\r\n"),
              std::string::npos)
        << ReadFile(FormFile);
}

// The preview shows the form as it runs, in a window of its own with its controls as
// widgets; the designed form is left as it was.
TEST_F(ToolsTest, ThePreviewShowsTheFormAsItRuns)
{
    QStringList shown;
    TNextModal close([&shown](QWidget* modal) {
        auto* window = qobject_cast<TFormWindow*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->Form()->IsDesigning());
        for (const char16_t* name : {u"Panel1", u"Inner", u"Button1", u"Button2", u"Button3"})
            if (TComponent* c = window->Form()->FindComponent(name))
                if (window->WidgetOf(As<TControl>(c))) shown << QString::fromStdU16String(name);
        EXPECT_EQ(window->WidgetOf(As<TControl>(window->Form()->FindComponent(u"Button2")))->geometry(), QRect(30, 60, 90, 30));
        window->close();
    });
    Run("View", "Preview");
    ASSERT_TRUE(close.Ran());
    EXPECT_EQ(shown, (QStringList{"Panel1", "Inner", "Button1", "Button2", "Button3"}));
    EXPECT_FALSE(Window->Form().Modified());
    EXPECT_FALSE(Window->Form().CanUndo());
}

// Several forms are open at once, each with its own history; the Window menu shows one
// or another, and closing asks about each that has unsaved changes.
TEST_F(ToolsTest, SeveralFormsAreOpenAtOnceEachWithItsOwnHistory)
{
    TOpenForm* tools = &Window->Form();
    Pick({u"Button1"});
    Run("Format", "Bring to Front");
    const fs::path second = Folder / "second.dfm";
    std::ofstream(second, std::ios::binary) << "object Second: TForm\r\n  Caption = 'Second'\r\n  ClientHeight = 100\r\n"
                                               "  ClientWidth = 200\r\nend\r\n";
    Window->OpenForm(second.string());
    ASSERT_EQ(Window->Forms().size(), 2u);
    EXPECT_NE(&Window->Form(), tools);
    EXPECT_EQ(Window->Form().Root()->Name(), u"Second");
    EXPECT_EQ(TComponentTree::ComponentOf(Window->ComponentTree()->topLevelItem(0)), Window->Form().Root());
    EXPECT_FALSE(Window->Form().CanUndo());
    EXPECT_TRUE(tools->CanUndo());

    // The Window menu lists both, the one shown ticked; choosing the other shows it again.
    QMenu* windows = Window->Menu("Window");
    ASSERT_NE(windows, nullptr);
    emit windows->aboutToShow();
    QStringList listed;
    for (QAction* action : windows->actions()) listed << action->text() + (action->isChecked() ? "+" : "");
    EXPECT_EQ(listed, (QStringList{"tools.dfm *", "second.dfm+"}));
    windows->actions()[0]->trigger();
    EXPECT_EQ(&Window->Form(), tools);
    EXPECT_EQ(Surface()->ComponentAt(Centre(u"Button1")), Control(u"Button1"));
    Window->Undo();
    EXPECT_FALSE(tools->Modified());

    // Opening an open form shows it; closing asks about each form changed.
    Window->OpenForm(second.string());
    EXPECT_EQ(Window->Form().Root()->Name(), u"Second");
    Window->Select({Window->Form().Root()});
    Window->Inspector()->CommitText(Window->Inspector()->FindRow("Caption"), "Changed");
    Window->Activate(tools);
    Pick({u"Button2"});
    Run("Format", "Send to Back");
    QStringList asked;
    std::unique_ptr<TNextModal> next;
    TNextModal first([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        asked << box->text();
        next = AnswerEach(asked, QMessageBox::Discard);  // the question after this one
        box->button(QMessageBox::Discard)->click();
    });
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(asked, (QStringList{"Save changes to tools.dfm?", "Save changes to second.dfm?"}));
}

// The menu designer: a main menu from the palette becomes the form's menu; a double-click
// opens its designer, whose items are added, named, moved and deleted as steps, shown in the
// form's menu bar, and saved as the file's items inside each other.
TEST_F(ToolsTest, TheMenuDesignerMakesTheFormsMenuAsSteps)
{
    auto* palette = Window->findChild<TComponentPalette*>();
    ASSERT_TRUE(palette->Pick("TMainMenu"));
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Surface()->ClientOrigin() + QPoint(300, 240));
    auto* menu = As<TMainMenu>(Window->Form().Root()->FindComponent(u"MainMenu1"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(As<TForm>(Window->Form().Root())->Menu(), menu);

    QTest::mouseDClick(Surface(), Qt::LeftButton, {}, Surface()->ComponentRect(menu).center());
    TMenuEditorWindow* designer = Window->MenuEditor();
    ASSERT_NE(designer, nullptr);
    const int clientTop = Surface()->ClientOrigin().y();
    QTest::mouseClick(designer->AddButton(), Qt::LeftButton);
    auto* file = As<TMenuItem>(Window->Form().Root()->FindComponent(u"MenuItem1"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Window->Form().UndoName(), u"Add MenuItem1");
    EXPECT_EQ(Window->Selection(), TDesignerSelections{file});
    Window->Inspector()->CommitText(Window->Inspector()->FindRow("Caption"), "&File");
    QTest::mouseClick(designer->AddInsideButton(), Qt::LeftButton);  // MenuItem2, inside File
    designer->ItemTree()->setCurrentItem(designer->ItemTree()->topLevelItem(0));
    QTest::mouseClick(designer->AddButton(), Qt::LeftButton);  // MenuItem3, after File
    Window->Inspector()->CommitText(Window->Inspector()->FindRow("Caption"), "&Help");
    QTest::mouseClick(designer->UpButton(), Qt::LeftButton);
    ASSERT_EQ(menu->Items()->Count(), 2);
    EXPECT_EQ(menu->Items()->Items(0)->Caption(), u"&Help");
    EXPECT_EQ(file->Count(), 1);
    EXPECT_EQ(designer->ItemTree()->topLevelItem(1)->text(0), "&File");
    EXPECT_EQ(Window->Form().UndoName(), u"Move MenuItem3 Up");
    // The form shows a menu bar above its client area now.
    EXPECT_GT(Surface()->ClientOrigin().y(), clientTop);

    // Deleted and undone, File comes back with what it holds; the menu bar shows the items.
    designer->ItemTree()->setCurrentItem(designer->ItemTree()->topLevelItem(1));
    QTest::mouseClick(designer->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(menu->Items()->Count(), 1);
    ASSERT_NE(Window->MenuEditor(), nullptr);
    EXPECT_EQ(designer->ItemTree()->topLevelItemCount(), 1);
    Window->Undo();
    EXPECT_EQ(menu->Items()->Items(1), file);
    EXPECT_EQ(file->Count(), 1);
    EXPECT_EQ(designer->ItemTree()->topLevelItemCount(), 2);

    ASSERT_TRUE(Window->Save());
    std::unique_ptr<TFormDocument> saved = Saved();
    auto* read = As<TForm>(saved->Root());
    ASSERT_NE(read->Menu(), nullptr);
    ASSERT_EQ(read->Menu()->Items()->Count(), 2);
    EXPECT_EQ(read->Menu()->Items()->Items(0)->Caption(), u"&Help");
    EXPECT_EQ(read->Menu()->Items()->Items(1)->Caption(), u"&File");
    EXPECT_EQ(read->Menu()->Items()->Items(1)->Count(), 1);
}

}  // namespace
