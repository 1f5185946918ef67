// The designer's everyday tools, driven through its windows: the Format menu's lining up,
// sizing, spacing, centring and order, snapping to the grid and to guides, the tab order
// dialog, Escape to the parent, the component tree's drag into a container. Each change is
// an undo step, and what it sets is saved and read back.
#include "MainWindowFixture.h"

#include "designer/ComponentPalette.h"
#include "designer/TabOrderDialog.h"
#include "vcl/Containers.h"
#include "vcl/StdCtrls.h"

#include <QClipboard>
#include <QDragMoveEvent>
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

}  // namespace
