// A main window on a copy of the example form in a folder of its own, and what its tests
// use to act on it as a user would.
#pragma once

#include "TestFiles.h"
#include "DesignerTestApp.h"

#include "designer/ComponentTree.h"
#include "designer/DesignSurface.h"
#include "designer/MainWindow.h"
#include "designer/ObjectInspector.h"
#include "planner/Iwwebplanner.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of After that differ from those of Before at the same place (same line count).
inline std::vector<std::string> ChangedLines(const std::string& before, const std::string& after)
{
    std::vector<std::string> a = Lines(before), b = Lines(after), changed;
    EXPECT_EQ(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) changed.push_back(b[i]);
    return changed;
}

// Saving after one change rewrote exactly one line, the property's (in whatever form the
// writer gives its value).
inline void ExpectOnlyLineChanged(const std::string& before, const std::string& after, const std::string& property)
{
    std::vector<std::string> changed = ChangedLines(before, after);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].rfind("    " + property + " = ", 0), 0u) << changed[0];
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = fs::temp_directory_path() / ("qevplan-designer-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        for (const char* name : {"planner.dfm", "planner.db", "stripes.bmp"})
            fs::copy_file(fs::path(QEV_SOURCE_DIR) / "examples" / name, Folder / name);
        FormFile = Folder / "planner.dfm";
        Original = ReadFile(FormFile);
        Window = std::make_unique<TMainWindow>(QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl");
        Window->OpenForm(FormFile.string());
        Window->show();
        // Where no window manager hands out the keyboard (a bare X server), take it.
        Window->activateWindow();
    }
    void TearDown() override
    {
        Window.reset();
        fs::remove_all(Folder);
    }

    TKAVCustomWebPlanner* Planner() const
    {
        return Is<TKAVCustomWebPlanner>(Window->Form().Root()->FindComponent(u"Planner1"));
    }
    TObjectInspector* Inspector() const { return Window->Inspector(); }
    // Opens the value editor of a property of the selection.
    TPropertyValueEditor* EditorOf(const char* path)
    {
        QTreeWidgetItem* row = Inspector()->FindRow(QString::fromLatin1(path));
        EXPECT_NE(row, nullptr) << path;
        return row ? Inspector()->OpenEditor(row) : nullptr;
    }
    // Types Text into the property's value and presses Enter.
    void Type(const char* path, const QString& text)
    {
        QLineEdit* line = EditorOf(path)->LineEdit();
        ASSERT_NE(line, nullptr) << path;
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }
    QString ValueText(const char* path) { return Inspector()->FindRow(QString::fromLatin1(path))->text(1); }
    // The colour of a pixel of the planner as the design surface shows it.
    QColor SurfacePixel(int x, int y) { return Window->Surface()->ComponentImage(Planner()).pixelColor(x, y); }
    // The row of the component tree that begins with Text ("Planner1"), at whatever depth.
    QTreeWidgetItem* TreeRow(const QString& text) const
    {
        QList<QTreeWidgetItem*> found = Window->ComponentTree()->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        return found.value(0);
    }
    // The names the tree shows, from the top down.
    QStringList TreeNames() const
    {
        QStringList names;
        for (QTreeWidgetItem* row : Window->ComponentTree()->Rows()) names << row->text(0).section(u':', 0, 0);
        return names;
    }
    void ClickInTree(QTreeWidgetItem* row, Qt::KeyboardModifiers modifiers = {})
    {
        ASSERT_NE(row, nullptr);
        TComponentTree* tree = Window->ComponentTree();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, tree->visualItemRect(row).center());
    }
    void SelectInList(const QString& text) { ClickInTree(TreeRow(text)); }
    // Answers the next message box with Button; returns its text through Text.
    std::unique_ptr<TNextModal> AnswerMessage(QMessageBox::StandardButton button, QString* text = nullptr)
    {
        return std::make_unique<TNextModal>([button, text](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr) << "no message box";
            if (text) *text = box->text();
            box->button(button)->click();
        });
    }

    fs::path Folder, FormFile;
    std::string Original;
    std::unique_ptr<TMainWindow> Window;
};

// The example's header colour, 14599344 = $DEC4B0: red $B0, green $C4, blue $DE.
inline const QColor ExampleHeader(0xB0, 0xC4, 0xDE);
