// The colour dialog in its real window, opened from the inspector's ellipsis button of the
// planner header's colour and worked as a user would: the hue/saturation field, the edits,
// the palettes, the custom slots, OK and Cancel.
#include "MainWindowFixture.h"

#include "designer/QtModalDriver.h"
#include "iwcolor/Iwcolor.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Grids.h"

#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

class ColourDialogTest : public MainWindowFixture {
protected:
    // Clicks the ellipsis button of Header.Color and acts on the dialog's window; false
    // when no dialog opened. A dialog the action leaves open is cancelled.
    bool InDialog(const std::function<void(TFormWindow&)>& act)
    {
        TNextModal next([&](QWidget* modal) {
            auto* window = qobject_cast<TFormWindow*>(modal);
            ASSERT_NE(window, nullptr) << "no colour dialog";
            act(*window);
            if (window->isVisible()) window->close();
        });
        QTest::mouseClick(EditorOf("Header.Color")->EllipsisButton(), Qt::LeftButton);
        return next.Ran();
    }

    template <class W = QWidget>
    static W* Widget(TFormWindow& window, const char* name)
    {
        auto* widget = window.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QString Text(TFormWindow& window, const char* edit) { return Widget<QLineEdit>(window, edit)->text(); }
    static void ShowPage(TFormWindow& window, int index)
    {
        QTabBar* tabs = Widget<QTabWidget>(window, "PageControl1")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    static QPoint CellCentre(TFormWindow& window, const char* grid, int col, int row)
    {
        auto* model = As<TDrawGrid>(window.Form()->FindComponent(Utf8ToString(grid)));
        TRect r = model->CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    static void ClickCell(TFormWindow& window, const char* grid, int col, int row)
    {
        QTest::mouseClick(Widget(window, grid), Qt::LeftButton, {}, CellCentre(window, grid, col, row));
    }
    static QColor Pixel(TFormWindow& window, const char* name, QPoint at)
    {
        return Widget(window, name)->grab().toImage().pixelColor(at);
    }
    static void Type(TFormWindow& window, const char* edit, const QString& text)
    {
        QLineEdit* line = Widget<QLineEdit>(window, edit);
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    static QColor ToColour(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
};

// Web grid cell (3, 1) is entry 15 of the twelve-column table.
const TIWColorEntry& PickedWebColour = IWColors[15];

TEST_F(ColourDialogTest, ThePickerAndAWebColourChosenWithOKReachThePlannerAndTheFile)
{
    bool ok = InDialog([&](TFormWindow& window) {
        // It opens on the Custom Colors page with the property's colour selected.
        EXPECT_EQ(Widget<QTabWidget>(window, "PageControl1")->currentIndex(), 2);
        EXPECT_EQ(Widget<QLabel>(window, "LabelIdent")->text(), "Identifier: clWebLightSteelBlue");

        // A drag on the field picks hue and saturation under the pointer; the edits and the
        // picked colour follow.
        QWidget* field = Widget(window, "PaintBoxColor");
        QTest::mousePress(field, Qt::LeftButton, {}, QPoint(51, 100));
        QTest::mouseMove(field, QPoint(61, 80));
        QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(61, 80));
        EXPECT_EQ(Text(window, "EditHue"), "60");
        EXPECT_EQ(Text(window, "EditSat"), "120");
        EXPECT_EQ(Text(window, "EditBright"), "150");
        auto picked = [&] {
            return QColor(Text(window, "editRed").toInt(), Text(window, "editGreen").toInt(), Text(window, "editBlue").toInt());
        };
        EXPECT_EQ(Pixel(window, "PaintBoxPickedColor", QPoint(10, 10)), picked());

        // Typed one key at a time; text that is no hue puts the value back.
        QColor before = picked();
        Type(window, "EditHue", "20");
        EXPECT_EQ(Text(window, "EditHue"), "20");
        EXPECT_NE(picked(), before);
        EXPECT_EQ(Pixel(window, "PaintBoxPickedColor", QPoint(10, 10)), picked());
        Type(window, "EditHue", "x");
        EXPECT_EQ(Text(window, "EditHue"), "20");

        // The web palette: a hint under the pointer, then a click selects.
        ShowPage(window, 0);
        QStatusBar* status = Widget<QStatusBar>(window, "StatusBar1");
        Hover(Widget(window, "WebColorsGrid"), CellCentre(window, "WebColorsGrid", 3, 1));
        EXPECT_EQ(status->currentMessage(), QString::fromUtf16(PickedWebColour.Name));
        // The hint stays over a label and goes over the form's own surface.
        QWidget* label = Widget(window, "LabelSelection");
        Hover(label, QPoint(2, 2));
        EXPECT_EQ(status->currentMessage(), QString::fromUtf16(PickedWebColour.Name));
        Hover(&window, QPoint(340, 440 - 90));
        EXPECT_EQ(status->currentMessage(), "");
        Hover(Widget(window, "WebColorsGrid"), CellCentre(window, "WebColorsGrid", 3, 1));
        ClickCell(window, "WebColorsGrid", 3, 1);
        EXPECT_EQ(Widget<QLabel>(window, "LabelIdent")->text(), "Identifier: " + QString::fromUtf16(PickedWebColour.Name));
        EXPECT_EQ(Pixel(window, "PaintBoxSelection", QPoint(12, 12)), ToColour(PickedWebColour.Value));
        // The arrow keys move through the palette too.
        QTest::keyClick(Widget(window, "WebColorsGrid"), Qt::Key_Right);
        EXPECT_EQ(Widget<QLabel>(window, "LabelIdent")->text(), "Identifier: " + QString::fromUtf16(IWColors[16].Name));
        QTest::keyClick(Widget(window, "WebColorsGrid"), Qt::Key_Left);
        QTest::mouseClick(Widget<QPushButton>(window, "Button1"), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(Planner()->Header()->Color(), PickedWebColour.Value);
    EXPECT_EQ(ValueText("Header.Color"), QString::fromUtf16(PickedWebColour.Name));
    EXPECT_EQ(SurfacePixel(400, 10), ToColour(PickedWebColour.Value));
    EXPECT_TRUE(Window->isWindowModified());

    // Saved alone, and read back with the picture the form had.
    TBytes picture = Planner()->Background()->Data();
    ASSERT_FALSE(picture.empty());
    ASSERT_TRUE(Window->Save());
    ExpectOnlyLineChanged(Original, ReadFile(FormFile), "Header.Color");
    Window->OpenForm(FormFile.string());
    EXPECT_EQ(Planner()->Header()->Color(), PickedWebColour.Value);
    EXPECT_EQ(Planner()->Background()->Data(), picture);
}

// Records the region of every paint a widget gets.
class TPaintRecorder : public QObject {
public:
    explicit TPaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// A drag step repaints the marker's old and new place on the field, not the field, and the
// window then shows the raster exactly.
TEST_F(ColourDialogTest, ADragStepRepaintsOnlyWhereTheMarkerWasAndIs)
{
    bool ok = InDialog([&](TFormWindow& window) {
        QWidget* field = Widget(window, "PaintBoxColor");
        auto* model = As<TPaintBox>(window.Form()->FindComponent(u"PaintBoxColor"));
        QTest::mousePress(field, Qt::LeftButton, {}, QPoint(51, 100));
        QApplication::processEvents();
        TPaintRecorder recorder(field);
        QTest::mouseMove(field, QPoint(53, 101));
        QApplication::processEvents();
        QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(53, 101));
        EXPECT_FALSE(recorder.Painted.isEmpty());
        // The two crosses, arms of ten pixels around (51, 100) and (53, 101).
        EXPECT_TRUE(QRect(41, 90, 23, 22).contains(recorder.Painted.boundingRect())) << recorder.Painted.boundingRect().x()
            << "," << recorder.Painted.boundingRect().y() << " " << recorder.Painted.boundingRect().width() << "x"
            << recorder.Painted.boundingRect().height();

        QImage shown = field->grab().toImage();
        const TBitmap& raster = *model->Raster();
        int wrong = 0;
        for (int y = 0; y < raster.Height(); ++y)
            for (int x = 0; x < raster.Width(); ++x)
                wrong += shown.pixelColor(x, y) != ToColour(TColor(raster.Pixels()[size_t(y) * raster.Width() + x]));
        EXPECT_EQ(wrong, 0);
    });
    EXPECT_TRUE(ok);
}

TEST_F(ColourDialogTest, EveryWayOutButOKChangesNothing)
{
    struct Way {
        const char* What;
        std::function<void(TFormWindow&)> Leave;
    };
    const Way ways[] = {
        {"Cancel", [](TFormWindow& w) { QTest::mouseClick(Widget<QPushButton>(w, "Button2"), Qt::LeftButton); }},
        {"Escape", [](TFormWindow& w) { QTest::keyClick(Widget(w, "WebColorsGrid"), Qt::Key_Escape); }},
        {"the close box", [](TFormWindow& w) { w.close(); }},
    };
    for (const Way& way : ways) {
        bool left = false;
        ASSERT_TRUE(InDialog([&](TFormWindow& window) {
            ShowPage(window, 0);
            ClickCell(window, "WebColorsGrid", 3, 1);
            way.Leave(window);
            left = !window.isVisible();
        })) << way.What;
        EXPECT_TRUE(left) << way.What;
        EXPECT_EQ(Planner()->Header()->Color(), 14599344) << way.What;
        EXPECT_FALSE(Window->isWindowModified()) << way.What;
        EXPECT_FALSE(Window->Form().CanUndo()) << way.What;
    }
}

TEST_F(ColourDialogTest, EnterInAnEditIsOK)
{
    ASSERT_TRUE(InDialog([&](TFormWindow& window) {
        ShowPage(window, 0);
        ClickCell(window, "WebColorsGrid", 3, 1);
        ShowPage(window, 2);
        QTest::keyClick(Widget<QLineEdit>(window, "EditHue"), Qt::Key_Return);
        EXPECT_FALSE(window.isVisible());
    }));
    EXPECT_EQ(Planner()->Header()->Color(), PickedWebColour.Value);
}

TEST_F(ColourDialogTest, APickedColourAddedToASlotIsSelectableAndStaysForTheNextDialog)
{
    TColor picked = 0;
    ASSERT_TRUE(InDialog([&](TFormWindow& window) {
        Type(window, "editRed", "32");
        Type(window, "editGreen", "64");
        Type(window, "editBlue", "128");
        picked = RGB(32, 64, 128);
        QTest::mouseClick(Widget<QPushButton>(window, "ButtonAdd"), Qt::LeftButton);
        // The slot shows the colour; selecting it makes it the selection.
        EXPECT_EQ(Pixel(window, "GridCustomColors", CellCentre(window, "GridCustomColors", 0, 0)), ToColour(picked));
        ClickCell(window, "GridCustomColors", 0, 0);
        EXPECT_EQ(Widget<QLabel>(window, "LabelIdent")->text(), "Identifier: $00804020");
        QTest::mouseClick(Widget<QPushButton>(window, "Button1"), Qt::LeftButton);
    }));
    EXPECT_EQ(Planner()->Header()->Color(), picked);
    EXPECT_EQ(ValueText("Header.Color"), QString::fromUtf16(IWColorToString(picked).c_str()));

    ASSERT_TRUE(InDialog([&](TFormWindow& window) {
        EXPECT_EQ(Pixel(window, "GridCustomColors", CellCentre(window, "GridCustomColors", 0, 0)), ToColour(picked));
    }));
    EXPECT_EQ(Planner()->Header()->Color(), picked);
}

}  // namespace
