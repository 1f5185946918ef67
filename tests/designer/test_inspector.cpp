// The object inspector as a person uses it with mouse and keyboard: rows that stay where
// they are, typing on a row, Enter and Escape, double-clicks that cycle values, bold for
// values off their default, the filter, and undo keys that reach the form.
#include "MainWindowFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include <tuple>

namespace {

using InspectorTest = MainWindowFixture;

// The point of the middle of a row's value cell, in the inspector's viewport.
QPoint ValueCell(TObjectInspector* inspector, QTreeWidgetItem* row)
{
    QRect rect = inspector->visualItemRect(row);
    return QPoint(inspector->header()->sectionViewportPosition(1) + 20, rect.center().y());
}

TEST_F(InspectorTest, RowsKeepTheirHeightWhicheverRowIsCurrentAndClicksLandOnTheRowClicked)
{
    TObjectInspector* inspector = Inspector();
    QTreeWidgetItem* first = inspector->topLevelItem(0);
    QTreeWidgetItem* later = inspector->topLevelItem(5);
    const int height = inspector->visualItemRect(later).height();
    // The first row holds the tallest editor there is (a drop-down with a button) or none.
    for (QTreeWidgetItem* current : {first, later, inspector->FindRow("Header.Color"), first}) {
        inspector->OpenEditor(current);
        QApplication::processEvents();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(inspector->visualItemRect(inspector->topLevelItem(i)).height(), height) << "row " << i;
    }
    // A click on the sixth row's name makes the sixth row current.
    QRect sixth = inspector->visualItemRect(later);
    QTest::mouseClick(inspector->viewport(), Qt::LeftButton, {}, QPoint(20, sixth.center().y()));
    EXPECT_EQ(inspector->currentItem(), later);
}

TEST_F(InspectorTest, AReadOnlyRowShowsItsValueWhenCurrent)
{
    TPropertyValueEditor* editor = EditorOf("Bands");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->LineEdit(), nullptr);
    ASSERT_NE(editor->Label(), nullptr);
    EXPECT_EQ(editor->Label()->text(), "(TBands)");
    EXPECT_TRUE(editor->Label()->isVisible());
}

TEST_F(InspectorTest, TypingOnTheCurrentRowEditsItsValueAndEnterAppliesIt)
{
    TObjectInspector* inspector = Inspector();
    QTreeWidgetItem* row = inspector->FindRow("Header.Caption");
    QTest::mouseClick(inspector->viewport(), Qt::LeftButton, {}, QPoint(20, inspector->visualItemRect(row).center().y()));
    ASSERT_EQ(inspector->currentItem(), row);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    inspector->setFocus();
    // The first key already counts: nothing is lost before a second click. The keyboard
    // then is the value's.
    QTest::keyClick(inspector, 'H');
    QLineEdit* line = inspector->CurrentEditor()->LineEdit();
    ASSERT_EQ(QApplication::focusWidget(), line);
    QTest::keyClicks(line, "alls");
    EXPECT_EQ(line->text(), "Halls");
    EXPECT_EQ(Planner()->Header()->Caption(), u"Rooms");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(Planner()->Header()->Caption(), u"Halls");
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Set Header.Caption");
}

TEST_F(InspectorTest, ADoubleClickOnTheValueTogglesABooleanAndCyclesAList)
{
    TObjectInspector* inspector = Inspector();
    QTreeWidgetItem* row = inspector->FindRow("Header.Visible");
    ASSERT_NE(row, nullptr);
    // On a row not yet current, where the first click opens the editor that the second
    // lands on (through the window, as the window system delivers clicks), and then on
    // the open editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QPoint at = inspector->viewport()->mapTo(Window.get(), ValueCell(inspector, row));
    QTest::mouseDClick(Window->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(Planner()->Header()->Visible());
    EXPECT_EQ(ValueText("Header.Visible"), "False");
    QLineEdit* line = inspector->OpenEditor(inspector->FindRow("Header.Visible"))->LineEdit();
    ASSERT_NE(line, nullptr);
    QTest::mouseDClick(line, Qt::LeftButton, {}, line->rect().center());
    EXPECT_TRUE(Planner()->Header()->Visible());
    EXPECT_EQ(Window->UndoAction()->text(), "&Undo Set Header.Visible");
    Window->Undo();
    EXPECT_FALSE(Planner()->Header()->Visible());
}

TEST_F(InspectorTest, ValuesOffTheirDefaultAreBold)
{
    const std::pair<const char*, bool> rows[] = {
        {"Header.Caption", true}, {"Left", true}, {"Tag", false}, {"Header", false}, {"Header.Visible", false}};
    for (const auto& [path, bold] : rows) EXPECT_EQ(Inspector()->FindRow(path)->font(1).bold(), bold) << path;
    Type("Left", "0");
    EXPECT_FALSE(Inspector()->FindRow("Left")->font(1).bold());
    Type("Tag", "7");
    EXPECT_TRUE(Inspector()->FindRow("Tag")->font(1).bold());
    // The open editor of the current row says the same.
    EXPECT_TRUE(Inspector()->CurrentEditor()->LineEdit()->font().bold());
}

// The row called Name among the top-level rows, or among Parent's; nullptr for none.
QTreeWidgetItem* RowNamed(TObjectInspector* inspector, const QString& name, QTreeWidgetItem* parent = nullptr)
{
    int count = parent ? parent->childCount() : inspector->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* row = parent ? parent->child(i) : inspector->topLevelItem(i);
        if (row->text(0) == name) return row;
    }
    return nullptr;
}

QStringList ShownRows(TObjectInspector* inspector, QTreeWidgetItem* parent = nullptr)
{
    QStringList shown;
    int count = parent ? parent->childCount() : inspector->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* row = parent ? parent->child(i) : inspector->topLevelItem(i);
        if (!row->isHidden()) shown << row->text(0);
    }
    return shown;
}

TEST_F(InspectorTest, TheFilterShowsTheRowsAndSubPropertiesWhoseNameHasTheText)
{
    TObjectInspector* inspector = Inspector();
    EXPECT_TRUE(Window->InspectorFilter()->placeholderText().contains("sub-properties"));
    // A row the user opened stays open whatever the filter does.
    RowNamed(inspector, "Display")->setExpanded(true);
    QTest::keyClicks(Window->InspectorFilter(), "col");
    QStringList shown = ShownRows(inspector);
    EXPECT_TRUE(shown.contains("Color"));
    EXPECT_FALSE(shown.contains("Left"));
    // The planner's parts show, opened to their colours only.
    QTreeWidgetItem* header = RowNamed(inspector, "Header");
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->isHidden());
    EXPECT_TRUE(header->isExpanded());
    EXPECT_EQ(ShownRows(inspector, header), (QStringList{"Color", "FontColor", "LineColor", "ShadowColor"}));
    EXPECT_EQ(ShownRows(inspector, RowNamed(inspector, "Display")),
              (QStringList{"ColorActive", "ColorNonActive", "ColorCurrent", "ShadowColor"}));

    // Cleared, every row shows again and only the rows the user opened are open.
    Window->InspectorFilter()->clear();
    EXPECT_EQ(ShownRows(inspector).size(), inspector->topLevelItemCount());
    EXPECT_FALSE(header->isExpanded());
    EXPECT_TRUE(RowNamed(inspector, "Display")->isExpanded());
    EXPECT_EQ(ShownRows(inspector, header).size(), header->childCount());

    // A row whose own name matches shows all it holds.
    QTest::keyClicks(Window->InspectorFilter(), "head");
    EXPECT_EQ(ShownRows(inspector), (QStringList{"Header", "HeaderImage"}));
    EXPECT_FALSE(header->isExpanded());
    EXPECT_EQ(ShownRows(inspector, header).size(), header->childCount());

    // It stays for another selection: the form's Name and ImeName, and its Font opened to
    // Font.Name.
    Window->InspectorFilter()->clear();
    QTest::keyClicks(Window->InspectorFilter(), "name");
    SelectInList("PlannerForm");
    EXPECT_EQ(ShownRows(inspector), (QStringList{"Font", "ImeName", "Name"}));
    QTreeWidgetItem* font = RowNamed(inspector, "Font");
    EXPECT_TRUE(font->isExpanded());
    EXPECT_EQ(ShownRows(inspector, font), QStringList{"Name"});
    EXPECT_TRUE(RowNamed(inspector, "Color", font)->isHidden());
    Window->InspectorFilter()->clear();
    EXPECT_FALSE(RowNamed(inspector, "Left")->isHidden());
    EXPECT_FALSE(font->isExpanded());
}

TEST_F(InspectorTest, UndoAndRedoKeepTheOpenRowsAndTheCurrentOne)
{
    TObjectInspector* inspector = Inspector();
    inspector->FindRow("Display")->setExpanded(true);
    Type("Header.Height", "40");
    ASSERT_EQ(Planner()->Header()->Height(), 40);
    int scrolled = inspector->verticalScrollBar()->value();
    Window->Undo();
    EXPECT_EQ(Planner()->Header()->Height(), 28);
    for (const char* path : {"Header", "Display"}) {
        QTreeWidgetItem* row = inspector->topLevelItem(0);
        for (int i = 0; i < inspector->topLevelItemCount(); ++i)
            if (inspector->topLevelItem(i)->text(0) == path) row = inspector->topLevelItem(i);
        EXPECT_TRUE(row->isExpanded()) << path;
    }
    ASSERT_NE(inspector->currentItem(), nullptr);
    EXPECT_EQ(TObjectInspector::PathOf(inspector->currentItem()), "Header.Height");
    EXPECT_EQ(inspector->verticalScrollBar()->value(), scrolled);
    Window->Redo();
    EXPECT_EQ(TObjectInspector::PathOf(inspector->currentItem()), "Header.Height");
    EXPECT_EQ(ValueText("Header.Height"), "40");
}

TEST_F(InspectorTest, UndoKeysInTheValueTextReachTheForm)
{
    Type("Header.Caption", "Halls");
    ASSERT_EQ(Planner()->Header()->Caption(), u"Halls");
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QLineEdit* line = EditorOf("Header.Height")->LineEdit();
    line->setFocus();
    // Typing first: Ctrl+Z takes back the typing, then the form's last step.
    QTest::keyClicks(line, "9");
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Inspector()->CurrentEditor()->LineEdit()->text(), "28");
    EXPECT_EQ(Planner()->Header()->Caption(), u"Halls");
    QTest::keyClick(Inspector()->CurrentEditor()->LineEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Planner()->Header()->Caption(), u"Rooms");
    // Both redo keys make it again; the rows are new after each step, and so is the line.
    const QKeyCombination redoKeys[] = {Qt::ControlModifier | Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z};
    for (QKeyCombination key : redoKeys) {
        QTest::keyClick(Inspector()->CurrentEditor()->LineEdit(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(Planner()->Header()->Caption(), u"Halls");
        Window->Undo();
    }
}

TEST_F(InspectorTest, AControlOffersItsOwnPlatformsPropertiesOnly)
{
    // The same panel in a Delphi form and in a Lazarus form.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"panel.dfm", "Margins", "BorderSpacing"}, {"panel.lfm", "BorderSpacing", "Margins"}};
    for (const auto& [name, offered, refused] : cases) {
        SCOPED_TRACE(name);
        const fs::path file = Folder / name;
        std::ofstream(file, std::ios::binary) << "object Form1: TForm\n"
                                                 "  object Panel1: TPanel\n"
                                                 "    Width = 100\n"
                                                 "    Height = 50\n"
                                                 "  end\n"
                                                 "end\n";
        Window->OpenForm(file.string());
        SelectInList("Panel1");
        EXPECT_NE(Inspector()->FindRow(offered), nullptr);
        EXPECT_EQ(Inspector()->FindRow(refused), nullptr);
    }
}

}  // namespace
