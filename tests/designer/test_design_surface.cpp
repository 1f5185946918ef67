#include "CorpusFiles.h"
#include "DesignerTestApp.h"
#include "MainWindowFixture.h"

#include "designer/ComponentPalette.h"
#include "designer/QtBridge.h"
#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/StdCtrls.h"

#include <QSignalSpy>

namespace {

// A form of our own: a panel whose button reaches past its right edge, two buttons on the
// form, a component and a control of classes the widget library doesn't know, and a frame
// with a component of its own.
const char SurfaceForm[] =
    "object Form1: TForm\r\n"
    "  Left = 0\r\n"
    "  Top = 0\r\n"
    "  Caption = 'Surface'\r\n"
    "  ClientHeight = 300\r\n"
    "  ClientWidth = 400\r\n"
    "  object Panel1: TPanel\r\n"
    "    Left = 200\r\n"
    "    Top = 20\r\n"
    "    Width = 180\r\n"
    "    Height = 150\r\n"
    "    object Inner: TButton\r\n"
    "      Left = 150\r\n"
    "      Top = 10\r\n"
    "      Width = 75\r\n"
    "      Height = 25\r\n"
    "      Caption = 'Clipped'\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Button1: TButton\r\n"
    "    Left = 16\r\n"
    "    Top = 16\r\n"
    "    Width = 75\r\n"
    "    Height = 25\r\n"
    "    Caption = 'One'\r\n"
    "  end\r\n"
    "  object Button2: TButton\r\n"
    "    Left = 16\r\n"
    "    Top = 56\r\n"
    "    Width = 75\r\n"
    "    Height = 25\r\n"
    "    Caption = 'Two'\r\n"
    "  end\r\n"
    "  object Tree1: TVirtualStringTree\r\n"
    "    Left = 16\r\n"
    "    Top = 100\r\n"
    "    Width = 150\r\n"
    "    Height = 80\r\n"
    "  end\r\n"
    "  object Timer1: TTimer\r\n"
    "    Left = 40\r\n"
    "    Top = 240\r\n"
    "  end\r\n"
    "  object Frame1: TSettingsFrame\r\n"
    "    Left = 200\r\n"
    "    Top = 200\r\n"
    "    Width = 150\r\n"
    "    Height = 80\r\n"
    "    object FrameTimer: TTimer\r\n"
    "      Left = 10\r\n"
    "      Top = 20\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

class DesignSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = fs::temp_directory_path() / ("qevplan-surface-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        FormFile = Folder / "surface.dfm";
        std::ofstream(FormFile, std::ios::binary) << SurfaceForm;
        Window = std::make_unique<TMainWindow>(QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl");
        Window->OpenForm(FormFile.string());
        Window->show();
        // These drags go by the pixel: snapping is off, as the View menu turns it off.
        SetSnapping(false);
    }
    void SetSnapping(bool on)
    {
        for (const char* name : {"SnapToGridAction", "SnapToGuidesAction"}) {
            auto* action = Window->findChild<QAction*>(name);
            ASSERT_NE(action, nullptr) << name;
            action->setChecked(on);
        }
    }
    void TearDown() override
    {
        Window.reset();
        fs::remove_all(Folder);
    }

    TDesignSurface* Surface() const { return Window->Surface(); }
    // The names of the steps the form can undo, the earliest first.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        for (const String& name : Window->Form().UndoNames()) steps.push_back(StringToUtf8(name));
        return steps;
    }
    TComponent* Component(const char16_t* name) const { return Window->Form().Root()->FindComponent(name); }
    TControl* Control(const char16_t* name) const { return As<TControl>(Component(name)); }
    QPoint Centre(const char16_t* name) const { return Surface()->ComponentRect(Component(name)).center(); }
    // Where a point of the form's client area is on the surface.
    QPoint OnClient(int x, int y) const { return Surface()->ClientOrigin() + QPoint(x, y); }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(Surface(), Qt::LeftButton, modifiers, from);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(Surface(), from + (to - from) * step / 4);
        QTest::mouseRelease(Surface(), Qt::LeftButton, modifiers, to);
    }
    TDesignerSelections Selected(std::initializer_list<const char16_t*> names) const
    {
        TDesignerSelections selection;
        for (const char16_t* name : names) selection.push_back(Component(name));
        return selection;
    }
    QStringList ListSelection() const
    {
        QStringList names;
        for (QTreeWidgetItem* item : Window->ComponentTree()->selectedItems()) names << item->text(0);
        names.sort();
        return names;
    }

    fs::path Folder, FormFile;
    std::unique_ptr<TMainWindow> Window;
};

TEST_F(DesignSurfaceTest, ShowsTheFormAtItsClientSizeWithEveryControlInsideItsParent)
{
    // The frame: border and title bar round a client area of ClientWidth × ClientHeight.
    QRect frame = Surface()->ComponentRect(Window->Form().Root());
    const TFormFrame sizeable = FormFrame(TFormBorderStyle::bsSizeable);
    EXPECT_EQ(frame.size(), QSize(400 + sizeable.Width(), 300 + sizeable.Height()));
    EXPECT_EQ(Surface()->ClientOrigin() - frame.topLeft(), QPoint(sizeable.Border, sizeable.Border + sizeable.Caption));

    struct TCase {
        const char16_t* Name;
        QRect OnClient;  // Left, Top (the parent's added), Width, Height as the file gives them
    };
    for (const TCase& c : {TCase{u"Button1", {16, 16, 75, 25}}, TCase{u"Panel1", {200, 20, 180, 150}},
                           TCase{u"Inner", {350, 30, 75, 25}}, TCase{u"Tree1", {16, 100, 150, 80}},
                           TCase{u"Timer1", {40, 240, ComponentIconSize, ComponentIconSize}},
                           TCase{u"FrameTimer", {210, 220, ComponentIconSize, ComponentIconSize}}})
        EXPECT_EQ(Surface()->ComponentRect(Component(c.Name)).translated(-Surface()->ClientOrigin()), c.OnClient)
            << StringToUtf8(c.Name);

    // Drawn as themselves: the button's raised border, the panel's face.
    QRect button = Surface()->ComponentRect(Component(u"Button1"));
    EXPECT_EQ(Surface()->Image().pixelColor(button.topLeft()), ToQColor(clBtnHighlight));
    EXPECT_EQ(Surface()->Image().pixelColor(button.bottomRight()), ToQColor(cl3DDkShadow));
    // The part of Inner past the panel's edge is clipped away: the form shows there, and a
    // click there is on the form.
    QPoint outside = OnClient(200 + 180 + 20, 30 + 12);
    EXPECT_EQ(Surface()->ComponentAt(outside), Window->Form().Root());
    EXPECT_EQ(Surface()->ComponentAt(OnClient(200 + 170, 30 + 12)), Component(u"Inner"));
    EXPECT_EQ(Surface()->Image().pixelColor(OnClient(200 + 180 + 2, 30)), ToQColor(clBtnFace));
    EXPECT_EQ(Surface()->Image().pixelColor(OnClient(350, 30)), ToQColor(clBtnHighlight));
    // The unknown control is a box with its name and class; the component an icon.
    EXPECT_EQ(Surface()->ComponentAt(Centre(u"Tree1")), Component(u"Tree1"));
    EXPECT_EQ(Surface()->ComponentAt(Centre(u"Timer1")), Component(u"Timer1"));
}

TEST_F(DesignSurfaceTest, ClicksAndARubberBandSelectAsTheComponentListShows)
{
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Centre(u"Button1"));
    EXPECT_EQ(Window->Selection(), Selected({u"Button1"}));
    EXPECT_EQ(ListSelection(), QStringList{"Button1: TButton"});
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::ControlModifier, Centre(u"Button2"));
    EXPECT_EQ(Window->Selection(), Selected({u"Button1", u"Button2"}));
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::ShiftModifier, Centre(u"Button1"));
    EXPECT_EQ(Window->Selection(), Selected({u"Button2"}));
    EXPECT_EQ(Surface()->Selection(), Selected({u"Button2"}));

    // A band from an empty spot of the form over both buttons: those two, not the panel's.
    Drag(OnClient(4, 4), OnClient(120, 90));
    EXPECT_EQ(Window->Selection(), Selected({u"Button1", u"Button2"}));
    EXPECT_EQ(ListSelection(), (QStringList{"Button1: TButton", "Button2: TButton"}));

    // Choosing in the list marks it on the surface; a click on the form selects the form.
    QTreeWidgetItem* panel = Window->ComponentTree()->ItemOf(Component(u"Panel1"));
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(Window->ComponentTree()->viewport(), Qt::LeftButton, {},
                      Window->ComponentTree()->visualItemRect(panel).center());
    EXPECT_EQ(Surface()->Selection(), Selected({u"Panel1"}));
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnClient(150, 250));
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Window->Form().Root()});
    // So does a band over nothing.
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Centre(u"Button1"));
    Drag(OnClient(100, 190), OnClient(190, 230));
    EXPECT_EQ(Window->Selection(), TDesignerSelections{Window->Form().Root()});
}

TEST_F(DesignSurfaceTest, DraggingMovesTheSelectionAndNamesTheStep)
{
    const size_t start = Steps().size();
    Drag(Centre(u"Button1"), Centre(u"Button1") + QPoint(24, 8));
    EXPECT_EQ(Control(u"Button1")->Left(), 40);
    EXPECT_EQ(Control(u"Button1")->Top(), 24);
    ASSERT_EQ(Steps().size() - start, 1u);
    EXPECT_EQ(Steps()[start], "Move Button1");
    EXPECT_TRUE(Window->isWindowModified());
    EXPECT_EQ(Surface()->ComponentRect(Component(u"Button1")).topLeft(), OnClient(40, 24));

    // Saved, only the two lines of the place change.
    std::string before = ReadFile(FormFile);
    ASSERT_TRUE(Window->Save());
    EXPECT_EQ(ChangedLines(before, ReadFile(FormFile)), (std::vector<std::string>{"    Left = 40\r", "    Top = 24\r"}));

    // Several selected move together.
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::ControlModifier, Centre(u"Button2"));
    Drag(Centre(u"Button2"), Centre(u"Button2") + QPoint(-6, 10));
    EXPECT_EQ(Control(u"Button1")->BoundsRect().Left, 34);
    EXPECT_EQ(Control(u"Button2")->BoundsRect().Top, 66);
    EXPECT_EQ(Steps().back(), "Move 2 components");

    // A click that doesn't travel moves nothing and names no step.
    size_t steps = Steps().size();
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Centre(u"Button2"));
    EXPECT_EQ(Steps().size(), steps);
    EXPECT_EQ(Control(u"Button2")->Left(), 10);

    // Undo puts them back where they were.
    Window->Undo();
    EXPECT_EQ(Control(u"Button1")->Left(), 40);
    EXPECT_EQ(Control(u"Button2")->Left(), 16);
}

TEST_F(DesignSurfaceTest, EditsInARowWithNothingDrawnBetweenLeaveThePictureAsDrawnAfresh)
{
    TOpenForm& form = Window->Form();
    auto* button = As<TButton>(Component(u"Button1"));
    auto* inner = As<TButton>(Component(u"Inner"));
    // What the surface shows is what drawing the whole form again shows (the grid's dots too).
    auto drawnAfresh = [&] {
        QImage shown = Surface()->Image();
        Surface()->Refresh();
        return shown == Surface()->Image();
    };
    // Each edit only marks what it touched; the picture is looked at after the last one.
    form.Change(u"Move Button1", {button}, [&] { button->SetBounds(60, 120, 75, 25); });
    form.Change(u"Move Button1", {button}, [&] { button->SetBounds(110, 190, 75, 25); });
    form.Change(u"Set Caption", {button}, [&] { button->SetCaption(u"Moved twice"); });
    form.Change(u"Move Inner", {inner}, [&] { inner->SetBounds(20, 60, 75, 25); });
    EXPECT_TRUE(drawnAfresh());
    EXPECT_EQ(Surface()->ComponentRect(button).topLeft(), OnClient(110, 190));
    form.Undo();
    form.Undo();
    form.Undo();
    EXPECT_TRUE(drawnAfresh());
    EXPECT_EQ(Surface()->ComponentRect(button).topLeft(), OnClient(60, 120));
}

TEST_F(DesignSurfaceTest, TheIconOfAComponentMovesItsDesignerPositionButKeepsItsSize)
{
    const size_t start = Steps().size();
    QPoint icon = Centre(u"Timer1");
    Drag(icon, icon + QPoint(8, -4));
    EXPECT_EQ(Surface()->ComponentRect(Component(u"Timer1")).translated(-Surface()->ClientOrigin()),
              QRect(48, 236, ComponentIconSize, ComponentIconSize));
    ASSERT_EQ(Steps().size() - start, 1u);
    EXPECT_EQ(Steps()[start], "Move Timer1");
    Surface()->setFocus();
    QTest::keyClick(Surface(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Steps().size() - start, 1u) << "an icon has no size to change";
    QTest::keyClick(Surface(), Qt::Key_Down);
    EXPECT_EQ(Steps().size() - start, 2u);

    std::string before = ReadFile(FormFile);
    ASSERT_TRUE(Window->Save());
    EXPECT_EQ(ChangedLines(before, ReadFile(FormFile)), (std::vector<std::string>{"    Left = 48\r", "    Top = 237\r"}));
}

TEST_F(DesignSurfaceTest, AGripResizesAndTheArrowKeysMoveOrWithShiftResize)
{
    const size_t start = Steps().size();
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Centre(u"Button1"));
    QRect r = Surface()->ComponentRect(Component(u"Button1"));
    QPoint bottomRight(r.left() + r.width(), r.top() + r.height());
    Drag(bottomRight, bottomRight + QPoint(10, 5));
    EXPECT_EQ(Control(u"Button1")->BoundsRect(), Rect(16, 16, 101, 46));
    ASSERT_EQ(Steps().size() - start, 1u);
    EXPECT_EQ(Steps()[start], "Size Button1");
    // The top-left grip moves that corner and keeps the other.
    Drag(r.topLeft(), r.topLeft() + QPoint(-4, -6));
    EXPECT_EQ(Control(u"Button1")->BoundsRect(), Rect(12, 10, 101, 46));

    Surface()->setFocus();
    QTest::keyClick(Surface(), Qt::Key_Right);
    QTest::keyClick(Surface(), Qt::Key_Up);
    EXPECT_EQ(Control(u"Button1")->BoundsRect(), Rect(13, 9, 102, 45));
    EXPECT_EQ(Steps().back(), "Move Button1");
    QTest::keyClick(Surface(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(Surface(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Control(u"Button1")->BoundsRect(), Rect(13, 9, 101, 46));
    EXPECT_EQ(Steps().back(), "Size Button1");
    // Keys pressed one after another make one step: two drags, the moves, the sizes.
    EXPECT_EQ(Steps().size() - start, 4u);
    Window->Undo();
    EXPECT_EQ(Control(u"Button1")->BoundsRect(), Rect(13, 9, 102, 45));
}

TEST_F(DesignSurfaceTest, APickedClassIsAddedInsideTheContainerUnderTheClick)
{
    auto* palette = Window->findChild<TComponentPalette*>();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->Pick("TButton"));
    EXPECT_EQ(Surface()->PendingClass(), TButton::StaticClass());
    const size_t start = Steps().size();
    QPoint panel = Surface()->ComponentRect(Component(u"Panel1")).topLeft();
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, panel + QPoint(10, 60));

    auto* added = As<TButton>(Component(u"Button3"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Parent(), Control(u"Panel1"));
    EXPECT_EQ(added->BoundsRect(), Rect(10, 60, 85, 85));
    ASSERT_EQ(Steps().size() - start, 1u);
    EXPECT_EQ(Steps()[start], "Add Button3");
    EXPECT_EQ(Window->Selection(), Selected({u"Button3"}));
    EXPECT_EQ(Surface()->PendingClass(), nullptr);
    EXPECT_TRUE(palette->selectedItems().isEmpty());
    ASSERT_NE(Window->ComponentTree()->ItemOf(Component(u"Button3")), nullptr);
    EXPECT_EQ(Window->ComponentTree()->ItemOf(Component(u"Button3"))->parent(), Window->ComponentTree()->ItemOf(Component(u"Panel1")));

    // The next click selects again; the file gets the button inside the panel.
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Centre(u"Button1"));
    EXPECT_EQ(Window->Selection(), Selected({u"Button1"}));
    ASSERT_TRUE(Window->Save());
    std::string text = ReadFile(FormFile);
    size_t button = text.find("object Button3: TButton"), panelEnd = text.find("  end\r\n  object Button1");
    ASSERT_NE(button, std::string::npos) << text;
    EXPECT_LT(button, panelEnd);

    // A component class goes on the form where it was clicked.
    ASSERT_TRUE(palette->Pick("TPanel"));
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnClient(20, 200));
    auto* panel2 = As<TPanel>(Component(u"Panel2"));
    ASSERT_NE(panel2, nullptr);
    EXPECT_EQ(panel2->Parent(), Window->Form().Root());
    EXPECT_EQ(panel2->Left(), 20);
    EXPECT_EQ(panel2->Top(), 200);
}

// ---- A real form ----------------------------------------------------------------------

TEST_F(DesignSurfaceTest, ACorpusFormShowsEachOfItsComponentsWhereTheFileSays)
{
    fs::path file = CorpusDir() / "cnpack__cnwizards__Tool__CnFixStart__CnFixStartUnit.dfm";
    if (!fs::exists(file)) GTEST_SKIP() << NoCorpusMessage();
    fs::copy_file(file, Folder / "fix.dfm");
    Window->OpenForm((Folder / "fix.dfm").string());
    TComponent* root = Window->Form().Root();
    const TFormDocument* document = Window->Form().Document();
    ASSERT_EQ(root->ComponentCount(), 22);

    // The file gives Width and Height with the frame: the client area is the rest.
    QRect frame = Surface()->ComponentRect(root);
    EXPECT_EQ(frame.size(), QSize(663, 509));

    auto given = [&](const TComponent* c, const char16_t* name, int& value) {
        const TFormProperty* p = document->NodeOf(c)->FindProperty(name);
        if (p) value = int(p->Value.Integer());
        return p != nullptr;
    };
    int shown = 0;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* c = root->Components(i);
        SCOPED_TRACE(StringToUtf8(c->Name()));
        QRect r = Surface()->ComponentRect(c);
        ASSERT_FALSE(r.isEmpty());
        // Left and Top of it and of each parent, from the client area's corner.
        QPoint expected = Surface()->ClientOrigin();
        bool placed = true;
        for (TComponent* p = c; p && p != root; p = p->GetParentComponent()) {
            int left = 0, top = 0;
            if (!given(p, u"Left", left) || !given(p, u"Top", top)) placed = Is<TTabSheet>(p) != nullptr;
            if (auto* sheet = Is<TTabSheet>(p)) {
                left = sheet->Left();
                top = sheet->Top();
            }
            expected += QPoint(left, top);
        }
        ASSERT_TRUE(placed);
        EXPECT_EQ(r.topLeft(), expected);
        if (auto* control = Is<TControl>(c)) {
            EXPECT_EQ(r.size(), QSize(control->Width(), control->Height()));
        }
        ++shown;
    }
    EXPECT_EQ(shown, 22);

    // The buttons along the bottom are drawn as buttons.
    for (const char16_t* name : {u"btnAbout", u"btnHelp", u"btnClose"}) {
        QRect r = Surface()->ComponentRect(root->FindComponent(name));
        EXPECT_EQ(Surface()->Image().pixelColor(r.topLeft()), ToQColor(clBtnHighlight)) << StringToUtf8(name);
        EXPECT_EQ(Surface()->ComponentAt(r.center()), root->FindComponent(name));
    }

    // Moving one with the mouse moves it in the file.
    TComponent* about = root->FindComponent(u"btnAbout");
    int left = As<TControl>(about)->Left();
    const size_t start = Steps().size();
    Drag(Surface()->ComponentRect(about).center(), Surface()->ComponentRect(about).center() + QPoint(16, 0));
    EXPECT_EQ(As<TControl>(about)->Left(), left + 16);
    ASSERT_EQ(Steps().size() - start, 1u);
    EXPECT_EQ(Steps()[start], "Move btnAbout");
}

TEST_F(DesignSurfaceTest, PasteGoesIntoTheSelectedContainerAndBesideAnOriginalItWouldHide)
{
    struct Case {
        const char16_t* Copied;
        const char16_t* Selected;  // when pasting; nullptr: the form
        const char16_t* Pasted;
        const char16_t* Parent;
        TRect Bounds;
    };
    const Case cases[] = {
        {u"Button1", u"Panel1", u"Button3", u"Panel1", {16, 16, 91, 41}},      // in another parent: where it was
        {u"Inner", u"Panel1", u"Inner1", u"Panel1", {158, 18, 233, 43}},      // on its original: moved aside
        {u"Button1", u"Button2", u"Button4", u"Form1", {24, 24, 99, 49}},      // no container selected: the form
        {u"Button1", nullptr, u"Button5", u"Form1", {32, 32, 107, 57}},       // a free spot again
    };
    for (const Case& c : cases) {
        Window->Select(Selected({c.Copied}));
        Window->CopySelection();
        Window->Select({c.Selected ? Component(c.Selected) : Window->Form().Root()});
        Window->PasteComponents();
        auto* pasted = As<TControl>(Component(c.Pasted));
        ASSERT_NE(pasted, nullptr) << StringToUtf8(c.Pasted);
        ASSERT_NE(pasted->Parent(), nullptr);
        EXPECT_EQ(pasted->Parent()->Name(), c.Parent) << StringToUtf8(c.Pasted);
        EXPECT_EQ(pasted->BoundsRect(), c.Bounds) << StringToUtf8(c.Pasted);
        EXPECT_EQ(Window->Selection(), TDesignerSelections{pasted});
    }
    // Saved and read again, each is where it was pasted.
    ASSERT_TRUE(Window->SaveAs((Folder / "pasted.dfm").string()));
    Window->OpenForm((Folder / "pasted.dfm").string());
    for (const Case& c : cases) {
        auto* pasted = As<TControl>(Component(c.Pasted));
        ASSERT_TRUE(pasted && pasted->Parent());
        EXPECT_EQ(pasted->Parent()->Name(), c.Parent);
        EXPECT_EQ(pasted->BoundsRect(), c.Bounds);
    }
}

TEST_F(DesignSurfaceTest, TheFormsFrameSizesTheFormAsAStepOfItsOwn)
{
    // From the right edge's middle, the bottom edge's middle and the corner's grip.
    struct Case {
        int X, Y;  // how far along the frame: 0 its left or top, 1 its right or bottom, 2 the middle
        QSize Client;
    };
    const Case cases[] = {{1, 2, {440, 300}}, {2, 1, {400, 320}}, {1, 1, {440, 320}}};
    for (const Case& c : cases) {
        QRect frame = Surface()->ComponentRect(Window->Form().Root());
        ASSERT_FALSE(frame.isEmpty());
        auto along = [](int where, int from, int to) { return where == 2 ? (from + to) / 2 : to; };
        QPoint from(along(c.X, frame.left(), frame.right()), along(c.Y, frame.top(), frame.bottom()));
        Drag(from, from + QPoint(40, 20));
        auto* form = As<TCustomForm>(Window->Form().Root());
        EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), c.Client) << from.x() << "," << from.y();
        EXPECT_EQ(Window->Form().UndoName(), u"Size Form1");
        // The file keeps giving the client size, and the surface shows it.
        std::string text = Window->Form().Document()->Text();
        EXPECT_NE(text.find("  ClientWidth = " + std::to_string(c.Client.width()) + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("  ClientHeight = " + std::to_string(c.Client.height()) + "\r\n"), std::string::npos) << text;
        EXPECT_EQ(Surface()->ComponentRect(Window->Form().Root()).size() - frame.size(), c.Client - QSize(400, 300));
        Window->Undo();
    }
    EXPECT_EQ(Window->Form().Document()->Text(), SurfaceForm);
}

TEST_F(DesignSurfaceTest, AFormSizedByItsGripReopensAtTheSizeItWasDragged)
{
    // Files that give the outer size (before or after the border style that frames it), the
    // client size or none; a drag of the corner grip by 40 × 20 grows the client area shown
    // by as much.
    struct Case {
        const char* Sizes;
        TFormBorderStyle Style;
        QSize Shown;        // the client area
        const char* Saved;  // what the file then gives
    };
    const Case cases[] = {
        {"  Width = 400\r\n  Height = 300\r\n", TFormBorderStyle::bsSizeable, {392, 273}, "  Width = 440\r\n  Height = 320\r\n"},
        {"  Width = 400\r\n  Height = 300\r\n  BorderStyle = bsDialog\r\n", TFormBorderStyle::bsDialog, {394, 275},
         "  Width = 440\r\n  Height = 320\r\n  BorderStyle = bsDialog\r\n"},
        {"  BorderStyle = bsToolWindow\r\n  ClientHeight = 300\r\n  ClientWidth = 400\r\n", TFormBorderStyle::bsToolWindow, {400, 300},
         "  BorderStyle = bsToolWindow\r\n  ClientHeight = 320\r\n  ClientWidth = 440\r\n"},
        // No size: shown as large as what it holds (nothing, and a margin of 16), sized from there.
        {"", TFormBorderStyle::bsSizeable, {16, 16}, "  ClientHeight = 36\r\n  ClientWidth = 56\r\n"},
    };
    for (const Case& c : cases) {
        fs::path file = Folder / "sized.dfm";
        const std::string text = "object Form1: TForm\r\n" + std::string(c.Sizes) + "end\r\n";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        Window->OpenForm(file.string());
        const TFormFrame metrics = FormFrame(c.Style);
        auto* form = As<TCustomForm>(Window->Form().Root());
        QRect frame = Surface()->ComponentRect(form);
        QSize client = frame.size() - QSize(metrics.Width(), metrics.Height());
        EXPECT_EQ(client, c.Shown) << c.Sizes;
        EXPECT_EQ(Surface()->ClientOrigin() - frame.topLeft(), QPoint(metrics.Border, metrics.Border + metrics.Caption));

        // Escape puts the form back as it was.
        QPoint grip = frame.topLeft() + QPoint(frame.width() - 2, frame.height() - 2);
        QTest::mousePress(Surface(), Qt::LeftButton, {}, grip);
        QTest::mouseMove(Surface(), grip + QPoint(70, 50));
        QTest::keyClick(Surface(), Qt::Key_Escape);
        QTest::mouseRelease(Surface(), Qt::LeftButton, {}, grip + QPoint(70, 50));
        EXPECT_EQ(Surface()->ComponentRect(form), frame) << c.Sizes;
        EXPECT_EQ(Window->Form().Document()->Text(), text);

        Drag(grip, grip + QPoint(40, 20));
        QSize dragged = client + QSize(40, 20);
        EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), dragged) << c.Sizes;
        EXPECT_EQ(Surface()->ComponentRect(form).size(), frame.size() + QSize(40, 20)) << c.Sizes;
        ASSERT_TRUE(Window->Save());
        EXPECT_EQ(ReadFile(file), std::string("object Form1: TForm\r\n") + c.Saved + "end\r\n");

        Window->OpenForm(file.string());
        form = As<TCustomForm>(Window->Form().Root());
        EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), dragged) << c.Sizes;
        EXPECT_EQ(Surface()->ComponentRect(form).size(), frame.size() + QSize(40, 20)) << c.Sizes;
    }
}


// Panels along the top and the bottom of a form and one over the rest, with the bounds a
// file may have left them: stale, or none; in the rest, a button and, at the right, a
// control of a class the widget library doesn't know.
const char AlignedForm[] =
    "object Form1: TForm\r\n"
    "  Caption = 'Aligned'\r\n"
    "  ClientHeight = 300\r\n"
    "  ClientWidth = 400\r\n"
    "  object Bar: TPanel\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 100\r\n"
    "    Height = 41\r\n"
    "    Align = alTop\r\n"
    "    Color = clRed\r\n"
    "  end\r\n"
    "  object Status: TPanel\r\n"
    "    Left = 0\r\n"
    "    Top = 150\r\n"
    "    Width = 400\r\n"
    "    Height = 20\r\n"
    "    Align = alBottom\r\n"
    "  end\r\n"
    "  object Body: TPanel\r\n"
    "    Width = 50\r\n"
    "    Height = 50\r\n"
    "    Align = alClient\r\n"
    "    object OK: TButton\r\n"
    "      Left = 10\r\n"
    "      Top = 10\r\n"
    "      Width = 75\r\n"
    "      Height = 25\r\n"
    "    end\r\n"
    "    object Editor: TSynEdit\r\n"
    "      Left = 0\r\n"
    "      Top = 0\r\n"
    "      Width = 60\r\n"
    "      Height = 100\r\n"
    "      Align = alRight\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

TEST_F(DesignSurfaceTest, AlignedControlsAreDrawnAndSizedWhereTheirParentPlacesThem)
{
    fs::path file = Folder / "aligned.dfm";
    std::ofstream(file, std::ios::binary) << AlignedForm;
    Window->OpenForm(file.string());
    auto placed = [&](const char16_t* name) { return Surface()->ComponentRect(Component(name)).translated(-Surface()->ClientOrigin()); };
    EXPECT_EQ(placed(u"Bar"), QRect(0, 0, 400, 41));
    EXPECT_EQ(placed(u"Status"), QRect(0, 280, 400, 20));
    EXPECT_EQ(placed(u"Body"), QRect(0, 41, 400, 239));
    EXPECT_EQ(placed(u"OK"), QRect(10, 51, 75, 25));
    EXPECT_EQ(placed(u"Editor"), QRect(339, 42, 60, 237));  // inside the panel's bevel
    // Red where the bar lies and the file's bounds don't reach.
    EXPECT_EQ(Surface()->Image().pixelColor(OnClient(350, 20)), QColor(255, 0, 0));
    EXPECT_NE(Surface()->Image().pixelColor(OnClient(50, 60)), QColor(255, 0, 0));
    // Laid out, but not changed: saved, the file stays as it is.
    ASSERT_TRUE(Window->Save());
    EXPECT_EQ(ReadFile(file), AlignedForm);

    // The form grows; undone, the file is as it was. Made again, the widths that the layout
    // gives anew are written, what it left as it was after reading keeps the file's text.
    QRect frame = Surface()->ComponentRect(Window->Form().Root());
    QPoint edge(frame.right(), frame.center().y());
    Drag(edge, edge + QPoint(40, 0));
    EXPECT_EQ(placed(u"Body"), QRect(0, 41, 440, 239));
    Window->Undo();
    EXPECT_EQ(Window->Form().Document()->Text(), AlignedForm);
    EXPECT_EQ(placed(u"Body"), QRect(0, 41, 400, 239));
    Window->Redo();
    EXPECT_EQ(placed(u"Body"), QRect(0, 41, 440, 239));
    EXPECT_EQ(ChangedLines(AlignedForm, Window->Form().Document()->Text()),
              (std::vector<std::string>{"  ClientWidth = 440\r", "    Width = 440\r", "    Width = 440\r", "    Width = 440\r",
                                        "      Left = 379\r"}));
    Window->Undo();

    // The bar sizes by its bottom edge alone; the rest follows it. Its corner and a drag
    // on the client panel change nothing.
    const size_t start = Steps().size();
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Centre(u"Bar"));
    QRect bar = Surface()->ComponentRect(Component(u"Bar"));
    Drag(QPoint(bar.center().x(), bar.bottom() + 1), QPoint(bar.center().x() + 30, bar.bottom() + 11));
    EXPECT_EQ(placed(u"Bar"), QRect(0, 0, 400, 51));
    EXPECT_EQ(placed(u"Body"), QRect(0, 51, 400, 229));
    ASSERT_EQ(Steps().size() - start, 1u);
    EXPECT_EQ(Steps()[start], "Size Bar");
    bar = Surface()->ComponentRect(Component(u"Bar"));
    Drag(QPoint(bar.right() + 1, bar.bottom() + 1), QPoint(bar.right() - 50, bar.bottom() + 20));
    Drag(Centre(u"Bar"), Centre(u"Bar") + QPoint(20, 20));
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnClient(300, 200));
    ASSERT_EQ(Surface()->Selection(), Selected({u"Body"}));
    QRect body = Surface()->ComponentRect(Component(u"Body"));
    Drag(QPoint(body.right() + 1, body.bottom() + 1), QPoint(body.right() - 30, body.bottom() - 30));
    Drag(OnClient(300, 200), OnClient(330, 230));
    EXPECT_EQ(placed(u"Bar"), QRect(0, 0, 400, 51));
    EXPECT_EQ(placed(u"Body"), QRect(0, 51, 400, 229));
    EXPECT_EQ(Steps().size() - start, 1u);
}

}  // namespace

namespace {

TEST_F(DesignSurfaceTest, TheCursorShowsWhatADragFromUnderItWouldSize)
{
    auto cursorAt = [&](QPoint point) {
        Hover(Surface(), point);
        return Surface()->cursor().shape();
    };
    // The form frame's right and bottom edges and its corner grip; the arrow elsewhere.
    QRect frame = Surface()->ComponentRect(Window->Form().Root());
    int right = frame.left() + frame.width(), bottom = frame.top() + frame.height();
    struct TCase {
        QPoint At;
        Qt::CursorShape Shape;
    };
    for (const TCase& c : {TCase{{right, frame.center().y()}, Qt::SizeHorCursor},
                           TCase{{frame.center().x(), bottom}, Qt::SizeVerCursor},
                           TCase{{right - 2, bottom - 2}, Qt::SizeFDiagCursor},
                           TCase{OnClient(150, 250), Qt::ArrowCursor}, TCase{Centre(u"Button1"), Qt::ArrowCursor},
                           TCase{{frame.left(), frame.center().y()}, Qt::ArrowCursor}})
        EXPECT_EQ(cursorAt(c.At), c.Shape) << c.At.x() << "," << c.At.y();

    // The eight grips of the one selected control, clockwise from its top-left corner.
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Centre(u"Button1"));
    QRect r = Surface()->ComponentRect(Component(u"Button1"));
    int l = r.left(), t = r.top(), rt = l + r.width(), b = t + r.height(), cx = (l + rt) / 2, cy = (t + b) / 2;
    for (const TCase& c : {TCase{{l, t}, Qt::SizeFDiagCursor}, TCase{{cx, t}, Qt::SizeVerCursor},
                           TCase{{rt, t}, Qt::SizeBDiagCursor}, TCase{{rt, cy}, Qt::SizeHorCursor},
                           TCase{{rt, b}, Qt::SizeFDiagCursor}, TCase{{cx, b}, Qt::SizeVerCursor},
                           TCase{{l, b}, Qt::SizeBDiagCursor}, TCase{{l, cy}, Qt::SizeHorCursor},
                           TCase{{cx, cy}, Qt::ArrowCursor}})
        EXPECT_EQ(cursorAt(c.At), c.Shape) << c.At.x() << "," << c.At.y();

    // A drag from a grip keeps its cursor wherever the mouse goes, and lets it go at the end.
    QTest::mousePress(Surface(), Qt::LeftButton, {}, QPoint(rt, cy));
    QTest::mouseMove(Surface(), QPoint(rt + 30, cy + 30));
    EXPECT_EQ(Surface()->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(rt + 30, cy + 30));
    EXPECT_EQ(Surface()->cursor().shape(), Qt::ArrowCursor);

    // Several selected have no grips; a class picked from the palette makes the cross.
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::ControlModifier, Centre(u"Button2"));
    EXPECT_EQ(cursorAt(QPoint(l, t)), Qt::ArrowCursor);
    Surface()->SetPendingClass(TButton::StaticClass());
    EXPECT_EQ(cursorAt(QPoint(right, frame.center().y())), Qt::CrossCursor);
    Surface()->SetPendingClass(nullptr);
    EXPECT_EQ(cursorAt(QPoint(right, frame.center().y())), Qt::SizeHorCursor);
}

}  // namespace

namespace {

// Date pickers and progress bars as a form file gives them.
const char PickerAndBarsForm[] =
    "object Form1: TForm\r\n"
    "  ClientHeight = 160\r\n"
    "  ClientWidth = 360\r\n"
    "  object Day: TDateTimePicker\r\n"
    "    Left = 16\r\n"
    "    Top = 16\r\n"
    "    Width = 133\r\n"
    "    Height = 21\r\n"
    "    Date = 40273.000000000000000000\r\n"
    "    Time = 0.547337048607005300\r\n"
    "    TabOrder = 0\r\n"
    "  end\r\n"
    "  object Hour: TDateTimePicker\r\n"
    "    Left = 160\r\n"
    "    Top = 16\r\n"
    "    Width = 133\r\n"
    "    Height = 21\r\n"
    "    Date = 40273.000000000000000000\r\n"
    "    Time = 0.547337048607005300\r\n"
    "    Kind = dtkTime\r\n"
    "    TabOrder = 1\r\n"
    "  end\r\n"
    "  object Blocks: TProgressBar\r\n"
    "    Left = 16\r\n"
    "    Top = 60\r\n"
    "    Width = 200\r\n"
    "    Height = 17\r\n"
    "    Position = 50\r\n"
    "  end\r\n"
    "  object Even: TProgressBar\r\n"
    "    Left = 16\r\n"
    "    Top = 90\r\n"
    "    Width = 200\r\n"
    "    Height = 17\r\n"
    "    Min = 10\r\n"
    "    Max = 30\r\n"
    "    Position = 15\r\n"
    "    Smooth = True\r\n"
    "  end\r\n"
    "  object Upright: TProgressBar\r\n"
    "    Left = 300\r\n"
    "    Top = 40\r\n"
    "    Width = 17\r\n"
    "    Height = 100\r\n"
    "    Orientation = pbVertical\r\n"
    "    Position = 25\r\n"
    "    Smooth = True\r\n"
    "  end\r\n"
    "end\r\n";

TEST_F(DesignSurfaceTest, DatePickersAndProgressBarsAreDrawnAsThemselves)
{
    std::ofstream(Folder / "pickers.dfm", std::ios::binary) << PickerAndBarsForm;
    Window->OpenForm((Folder / "pickers.dfm").string());
    ASSERT_NE(Component(u"Day"), nullptr);
    auto pixel = [&](const char16_t* name, int x, int y) { return Surface()->ComponentImage(Component(name)).pixelColor(x, y); };
    // Whether some pixel of the row from X1 to X2 has the text's colour.
    auto written = [&](const char16_t* name, int x1, int x2, int y1, int y2) {
        QImage image = Surface()->ComponentImage(Component(name));
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                if (image.pixelColor(x, y) == ToQColor(clWindowText)) return true;
        return false;
    };

    // A date picker: an edit box with the date and a drop-down button at its right end; a
    // time picker has up and down arrows there. Inside the sunken border (two pixels) the
    // button is 17 pixels wide, the arrows as wide as the box is high.
    EXPECT_EQ(As<TDateTimePicker>(Component(u"Day"))->Text(), u"4/5/2010");
    EXPECT_EQ(As<TDateTimePicker>(Component(u"Hour"))->Text(), u"1:08:09 PM");
    struct TPixel {
        const char16_t* Name;
        int X, Y;
        TColor Colour;
    };
    const TPixel pixels[] = {
        {u"Day", 0, 0, clBtnShadow},                 // the sunken border
        {u"Day", 112, 4, clWindow},                  // the box, right of the text
        {u"Day", 131 - 17, 2, clBtnHighlight},       // the button's raised border
        {u"Day", 131 - 17 + 3, 4, clBtnFace},        // its face
        {u"Day", 131 - 2, 18, cl3DDkShadow},
        {u"Hour", 131 - 17, 2, clBtnHighlight},      // the up arrow's button
        {u"Hour", 131 - 17, 2 + 17 / 2, clBtnHighlight},  // the down arrow's, below it
        {u"Hour", 131 - 17 - 2, 4, clWindow},
        // Progress bars: a one-pixel sunken frame, a pixel of face, then the bar. Blocks
        // are 8 long (two thirds of 13) with gaps of 2; 50 of 0 … 100 fills 98 of 196.
        {u"Blocks", 0, 0, clBtnShadow},
        {u"Blocks", 199, 16, clBtnHighlight},
        {u"Blocks", 1, 8, clBtnFace},
        {u"Blocks", 2, 8, clHighlight},
        {u"Blocks", 9, 8, clHighlight},
        {u"Blocks", 10, 8, clBtnFace},
        {u"Blocks", 12, 2, clHighlight},
        {u"Blocks", 150, 8, clBtnFace},
        // Smooth, 15 of 10 … 30: a quarter, 49 pixels, in one piece.
        {u"Even", 10, 8, clHighlight},
        {u"Even", 2 + 48, 8, clHighlight},
        {u"Even", 2 + 49, 8, clBtnFace},
        // Upright, from the bottom: a quarter of 96.
        {u"Upright", 8, 97, clHighlight},
        {u"Upright", 8, 98 - 24, clHighlight},
        {u"Upright", 8, 98 - 25, clBtnFace},
        {u"Upright", 8, 10, clBtnFace},
    };
    for (const TPixel& p : pixels)
        EXPECT_EQ(pixel(p.Name, p.X, p.Y), ToQColor(p.Colour)) << StringToUtf8(p.Name) << " " << p.X << "," << p.Y;
    EXPECT_TRUE(written(u"Day", 2, 60, 2, 19));
    EXPECT_TRUE(written(u"Hour", 2, 60, 2, 19));

    // The picture follows a change of the properties.
    auto* blocks = As<TProgressBar>(Component(u"Blocks"));
    blocks->SetPosition(100);
    Surface()->Refresh();
    EXPECT_EQ(pixel(u"Blocks", 2 + 150, 8), ToQColor(clHighlight));
    blocks->SetSmooth(true);
    blocks->SetOrientation(TProgressBarOrientation::pbRightToLeft);
    blocks->SetPosition(25);
    Surface()->Refresh();
    EXPECT_EQ(pixel(u"Blocks", 197, 8), ToQColor(clHighlight));
    EXPECT_EQ(pixel(u"Blocks", 198 - 49, 8), ToQColor(clHighlight));
    EXPECT_EQ(pixel(u"Blocks", 198 - 50, 8), ToQColor(clBtnFace));
}

}  // namespace
