// Modal forms in real windows: the mirror of the control tree, input passed to the model,
// the model's changes shown at once, Enter and Escape, and errors from handlers.
#include "DesignerTestApp.h"

#include "designer/QtModalDriver.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// A form of every kind of control the driver mirrors, with handlers that record what the
// model heard.
class ModalDriverTest : public ::testing::Test {
protected:
    // Builds the form anew for each test. The track bar's range and the first page are set before
    // their OnChange handlers are attached, so Positions and PageChanges start out empty and count
    // only what a test does.
    void SetUp() override
    {
        Form = new TForm();
        Form->SetName(u"TestForm");
        Form->SetCaption(u"Test form");
        Form->SetBorderStyle(TFormBorderStyle::bsDialog);
        Form->SetClientWidth(300);
        Form->SetClientHeight(220);
        // Rect takes left, top, right and bottom, so this edit is 80 wide and 21 high.
        Edit = Make<TEdit>(Form, u"Edit1", Rect(10, 10, 90, 31));
        Edit->OnChange = [this](TObject*) {
            Changes.push_back(Edit->Text());
            // A handler that refuses a text and shows another, as the colour dialog does.
            if (Edit->Text() == u"x") Edit->SetText(u"refused");
        };
        Label = Make<TLabel>(Form, u"Label1", Rect(100, 14, 140, 27));
        Label->SetCaption(u"Label:");
        Box = Make<TPaintBox>(Form, u"Box", Rect(10, 40, 50, 70));
        Box->OnPaint = [this](TObject*) {
            Box->Canvas()->Brush()->SetColor(clRed);
            Box->Canvas()->FillRect(Box->ClientRect());
        };
        Box->SetOnMouseDown([this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
            Presses.push_back({button, shift, x, y});
            // Drawn outside a paint, as a marker is: the window shows it after the input.
            Box->Canvas()->SetPixels(x, y, clBlue);
        });
        Track = Make<TTrackBar>(Form, u"Track", Rect(60, 40, 93, 140));
        Track->SetOrientation(TTrackBarOrientation::trVertical);
        Track->SetMax(50);
        Track->OnChange = [this](TObject*) { Positions.push_back(Track->Position()); };
        Pages = Make<TPageControl>(Form, u"Pages", Rect(100, 40, 290, 140));
        for (const char16_t* caption : {u"First", u"Second"}) {
            auto* sheet = new TTabSheet(Form);
            // The captions are plain pointers; comparing through a string view compares their
            // characters rather than their addresses.
            sheet->SetName(caption == std::u16string_view(u"First") ? u"Sheet1" : u"Sheet2");
            sheet->SetCaption(caption);
            sheet->SetPageControl(Pages);
        }
        Pages->SetActivePageIndex(0);
        Pages->OnChange = [this](TObject*) { PageChanges++; };
        Status = Make<TStatusBar>(Form, u"Status", Rect(0, 201, 300, 220));
        Status->SetSimplePanel(true);
        Status->SetSimpleText(u"Ready");
        Boom = Make<TButton>(Form, u"Boom", Rect(10, 150, 85, 175));
        Boom->SetCaption(u"Boom");
        // Leaves the handler as an exception, to see how the window deals with an error during a
        // click.
        Boom->SetOnClick([](TObject*) { throw EConvertError(u"'boom' is not a valid integer value"); });
        Ok = Make<TButton>(Form, u"OkButton", Rect(130, 150, 205, 175));
        Ok->SetCaption(u"&OK");
        Ok->SetDefault(true);
        // A modal result on a button ends the display when it is clicked, with no handler needed.
        Ok->SetModalResult(mrOk);
        Cancel = Make<TButton>(Form, u"CancelButton", Rect(215, 150, 290, 175));
        Cancel->SetCaption(u"&Cancel");
        Cancel->SetCancel(true);
        Cancel->SetModalResult(mrCancel);
        // Cancel is created last but moved to the front of the tab order, so the order differs
        // from the order of creation and Cancel has the focus when the form opens.
        Cancel->SetTabOrder(0);
    }
    // The form owns the controls and sheets created with it, so freeing it frees them too; the
    // pointers in this class must not be freed on their own.
    void TearDown() override { Form->Free(); }

    // Creates a control owned by the form, whatever its parent, and turns the edges of the
    // rectangle into the position and size that SetBounds takes.
    template <class T>
    T* Make(TWinControl* parent, const char16_t* name, TRect bounds)
    {
        T* control = new T(Form);
        control->SetName(name);
        control->SetParent(parent);
        control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        return control;
    }

    // Shows the form modally and acts on its window as User says, from inside the display.
    TModalResult Run(const std::function<void(TFormWindow&)>& user)
    {
        // Has to exist before ShowModal, which returns only once the window is closed; the user's
        // steps run from within that call.
        TNextModal next([&](QWidget* modal) {
            auto* window = qobject_cast<TFormWindow*>(modal);
            if (!window) {
                ADD_FAILURE() << "no form window is shown";
                return;
            }
            user(*window);
            // Closing the window this way gives mrCancel. A test expecting mrCancel must therefore
            // check for itself that its own action ended the display.
            if (window->isVisible()) window->close();  // never leave the test hanging
        });
        return Form->ShowModal();
    }

    template <class W>
    static W* Widget(TFormWindow& window, const char* name)
    {
        // The widgets carry the names of the model's controls as their object names, which is how
        // each is found.
        W* widget = window.findChild<W*>(QString::fromLatin1(name));
        // Records a failure but still returns the null pointer, so a caller that might get one has
        // to check it.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // What OnMouseDown received, kept so that the checks can run after the input.
    struct Press {
        TMouseButton Button;
        TShiftState Shift;
        int X, Y;
    };

    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the form
    // shown through it.
    TQtModalDriver Driver;
    TForm* Form = nullptr;
    TEdit* Edit = nullptr;
    TLabel* Label = nullptr;
    TPaintBox* Box = nullptr;
    TTrackBar* Track = nullptr;
    TPageControl* Pages = nullptr;
    TStatusBar* Status = nullptr;
    TButton *Boom = nullptr, *Ok = nullptr, *Cancel = nullptr;
    std::vector<String> Changes;
    std::vector<Press> Presses;
    std::vector<int> Positions;
    int PageChanges = 0;
};

TEST_F(ModalDriverTest, MirrorsEveryControlWhereTheModelHasIt)
{
    Run([&](TFormWindow& window) {
        EXPECT_EQ(window.windowTitle(), "Test form");
        EXPECT_EQ(window.size(), QSize(300, 220));
        // Geometry is given as position and size, while SetUp gives edges: Track runs from (60,
        // 40) to (93, 140) there and is 33 by 100 here.
        struct Place {
            const char* Name;
            QRect Geometry;
        };
        const Place places[] = {
            {"Edit1", QRect(10, 10, 80, 21)},     {"Box", QRect(10, 40, 40, 30)},
            {"Track", QRect(60, 40, 33, 100)},    {"Pages", QRect(100, 40, 190, 100)},
            {"Status", QRect(0, 201, 300, 19)},   {"OkButton", QRect(130, 150, 75, 25)},
            {"CancelButton", QRect(215, 150, 75, 25)},
        };
        for (const Place& p : places) {
            if (QWidget* w = Widget<QWidget>(window, p.Name)) {
                EXPECT_EQ(w->geometry(), p.Geometry) << p.Name;
            }
        }
        EXPECT_EQ(Widget<QLabel>(window, "Label1")->text(), "Label:");
        // The ampersand stays in the text, since Qt marks the shortcut letter in the same way.
        EXPECT_EQ(Widget<QPushButton>(window, "OkButton")->text(), "&OK");
        EXPECT_TRUE(Widget<QPushButton>(window, "OkButton")->isDefault());
        EXPECT_EQ(Widget<QStatusBar>(window, "Status")->currentMessage(), "Ready");
        auto* tabs = Widget<QTabWidget>(window, "Pages");
        // An ASSERT inside this function leaves only the function. Run then closes the window, so
        // the display still ends.
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1), "Second");
        EXPECT_EQ(tabs->currentIndex(), 0);
        // The platform's vertical track bar: minimum at the top.
        auto* slider = Widget<QSlider>(window, "Track");
        EXPECT_EQ(slider->orientation(), Qt::Vertical);
        EXPECT_TRUE(slider->invertedAppearance());
        EXPECT_EQ(slider->maximum(), 50);
        // Tab goes from control to control in the model's tab order.
        QStringList order;
        QWidget* first = Widget<QWidget>(window, "CancelButton");
        // The focus chain is a ring, so the walk stops on returning to its first widget; the limit
        // of ten stops bounds it if that never happens. A tab bar is recorded under the name of
        // the tab widget around it, because that is the control the model knows.
        for (QWidget* w = first; order.size() < 10;) {
            // A widget that hands its focus on (a tab widget to its tab bar) is no stop.
            if ((w->focusPolicy() & Qt::TabFocus) && !w->isHidden() && !w->focusProxy())
                order << (qobject_cast<QTabBar*>(w) ? w->parentWidget()->objectName() : w->objectName());
            w = w->nextInFocusChain();
            if (w == first) break;
        }
        // Cancel comes first through its tab order of 0, and the rest follow in order of creation.
        // The label, the paint box and the status bar take no focus by Tab.
        EXPECT_EQ(order, (QStringList{"CancelButton", "Edit1", "Track", "Pages", "Boom", "OkButton"}));
        // The paint box shows its raster as its handler painted it, opaque also on a
        // surface with alpha (as a Wayland window's buffer is).
        QWidget* box = Widget<QWidget>(window, "Box");
        EXPECT_EQ(box->grab().toImage().pixelColor(5, 5), QColor(255, 0, 0));
        // Starts fully transparent, so a pixel the widget fails to cover, or covers without full
        // alpha, would not compare equal to opaque red.
        QImage translucent(box->size(), QImage::Format_ARGB32_Premultiplied);
        translucent.fill(Qt::transparent);
        box->render(&translucent);
        EXPECT_EQ(translucent.pixelColor(5, 5), QColor(255, 0, 0));
        // The last pixel of the 40 by 30 box, which shows that the raster reaches the far corner.
        EXPECT_EQ(translucent.pixelColor(39, 29), QColor(255, 0, 0));
    });
}

TEST_F(ModalDriverTest, TypingReachesTheModelOneChangeAtATime)
{
    Run([&](TFormWindow& window) {
        auto* line = Widget<QLineEdit>(window, "Edit1");
        QTest::keyClicks(line, "12");
        // One entry per key: the model hears "1" and then "12", not only the final text.
        EXPECT_EQ(Changes, (std::vector<String>{u"1", u"12"}));
        EXPECT_EQ(Edit->Text(), u"12");
        // The handler answers "x" with another text, which the window shows at once.
        line->selectAll();
        // The key replaces the selected "12" with "x". The handler then sets "refused" while the
        // change is still being handled, and the line edit has to take that over.
        QTest::keyClicks(line, "x");
        EXPECT_EQ(Edit->Text(), u"refused");
        EXPECT_EQ(line->text(), "refused");
        // Removes the last letter, so the cursor must stand at the end of the text the handler put
        // in. It also shows that typing goes on from the new text.
        QTest::keyClick(line, Qt::Key_Backspace);
        EXPECT_EQ(Edit->Text(), u"refuse");
    });
}

void TypeKey(TFormWindow& window, Qt::Key key)
{
    auto* line = window.findChild<QLineEdit*>("Edit1");
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, key);
}

TEST_F(ModalDriverTest, KeysAndButtonsEndTheDisplayWithTheirResult)
{
    struct Ending {
        const char* What;
        std::function<void(TFormWindow&)> Act;
        TModalResult Expected;
    };
    const Ending endings[] = {
        // A click in the edit gives it the focus (the Cancel button has it first), so Enter
        // is the default button's.
        {"Enter in the edit", [](TFormWindow& w) { TypeKey(w, Qt::Key_Return); }, mrOk},
        {"Escape in the edit", [](TFormWindow& w) { TypeKey(w, Qt::Key_Escape); }, mrCancel},
        {"Enter on the focused Cancel button",
         [](TFormWindow& w) {
             auto* cancel = w.findChild<QPushButton*>("CancelButton");
             // A focused button takes Enter for itself, so the result is Cancel's although OK is
             // the default button.
             cancel->setFocus(Qt::TabFocusReason);
             QTest::keyClick(cancel, Qt::Key_Return);
         },
         mrCancel},
        {"OK clicked", [](TFormWindow& w) { QTest::mouseClick(w.findChild<QPushButton*>("OkButton"), Qt::LeftButton); }, mrOk},
        {"Cancel clicked", [](TFormWindow& w) { QTest::mouseClick(w.findChild<QPushButton*>("CancelButton"), Qt::LeftButton); }, mrCancel},
        {"window closed", [](TFormWindow& w) { w.close(); }, mrCancel},
    };
    // The same form is shown again for each ending, so a result left from one display must not
    // carry over into the next.
    for (const Ending& ending : endings) {
        // Needed because Run closes a window left open, and that also yields mrCancel: an Escape
        // that did nothing would otherwise pass.
        bool closedByAct = false;
        TModalResult result = Run([&](TFormWindow& window) {
            ending.Act(window);
            closedByAct = !window.isVisible();
        });
        EXPECT_TRUE(closedByAct) << ending.What;
        EXPECT_EQ(result, ending.Expected) << ending.What;
    }
}

TEST_F(ModalDriverTest, MouseAndSliderAndTabsGoToTheModel)
{
    Run([&](TFormWindow& window) {
        auto* box = Widget<QWidget>(window, "Box");
        // Only presses are recorded, so the release adds no entry. It does let go of the left
        // button before the right one is pressed.
        QTest::mousePress(box, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
        QTest::mouseRelease(box, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
        QTest::mousePress(box, Qt::RightButton, {}, QPoint(7, 8));
        ASSERT_EQ(Presses.size(), 2u);
        EXPECT_EQ(Presses[0].Button, TMouseButton::mbLeft);
        // The state holds the pressed button as well as the modifier keys.
        EXPECT_EQ(Presses[0].Shift, TShiftState(ssLeft | ssShift));
        EXPECT_EQ(Presses[0].X, 5);
        EXPECT_EQ(Presses[0].Y, 6);
        EXPECT_EQ(Presses[1].Button, TMouseButton::mbRight);
        // Neither the left button nor Shift is still down, so the right button stands alone.
        EXPECT_EQ(Presses[1].Shift, TShiftState(ssRight));
        // What the handler drew outside a paint is on the screen.
        EXPECT_EQ(box->grab().toImage().pixelColor(5, 6), QColor(0, 0, 255));

        Widget<QSlider>(window, "Track")->setValue(30);
        EXPECT_EQ(Track->Position(), 30);
        // Exactly one entry: passing the value to the model must not come back as a second change.
        EXPECT_EQ(Positions, std::vector<int>{30});

        Widget<QTabWidget>(window, "Pages")->setCurrentIndex(1);
        EXPECT_EQ(Pages->ActivePageIndex(), 1);
        // SetUp chose the first page before attaching the handler, so this switch is the only one
        // counted.
        EXPECT_EQ(PageChanges, 1);
        // Code that changes the model shows too.
        Application()->RunUserAction([&] { Status->SetSimpleText(u"Done"); });
        // The change came from code and not from input to the window, so the widgets are brought
        // up to date by this call.
        window.SyncAll();
        EXPECT_EQ(Widget<QStatusBar>(window, "Status")->currentMessage(), "Done");
    });
}

TEST_F(ModalDriverTest, AnErrorInAHandlerIsShownAndTheFormStaysOpen)
{
    QString shown;
    TModalResult result = Run([&](TFormWindow& window) {
        // Started before the click, because the click does not return while the message box is
        // open. The timer fires inside the box's own event loop, reads the text and accepts it,
        // which lets the click finish.
        QTimer::singleShot(0, [&] {
            // If no message box is up, the text stays empty and the comparison after the display
            // fails.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        QTest::mouseClick(Widget<QPushButton>(window, "Boom"), Qt::LeftButton);
        EXPECT_TRUE(window.isVisible());
        // The form still works after the error: OK ends it with its usual result.
        QTest::mouseClick(Widget<QPushButton>(window, "OkButton"), Qt::LeftButton);
    });
    EXPECT_EQ(shown, "'boom' is not a valid integer value");
    EXPECT_EQ(result, mrOk);
}

TEST(VirtualKeys, QtKeysBecomeThePlatformsCodes)
{
    // Return and the keypad's Enter share one code. The last two entries, a letter and a function
    // key, have no code in this mapping and give 0.
    const std::pair<int, uint16_t> keys[] = {
        {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},  {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Home, VK_HOME},     {Qt::Key_End, VK_END},       {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_A, 0},            {Qt::Key_F1, 0},
    };
    for (auto [qt, vk] : keys) EXPECT_EQ(ToVirtualKey(qt), vk) << qt;
}

}  // namespace
