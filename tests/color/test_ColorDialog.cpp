// The colour dialog's form and its custom colour picker, driven as a user drives them.
#include "color/ColorDialogFixture.h"

namespace {

// Compares the dialog's numbers, texts and pixels with expected ones, first as it is created, then
// after a user's gestures. The fixture makes a new form for each TEST_F; a script passed to Show
// runs while the form is modal, so what depends on painting is checked inside the script. Mouse,
// keys and track bar all change one set of steps and colour parts, which ExpectPickerInStep
// compares with the edits, while ExpectedField works out the field's raster. The last two cases
// need no user: one calls setters directly, the other makes its own forms to try lists of custom
// colours.
TEST_F(ColorDialogTest, StateAfterCreation)
{
    EXPECT_EQ(TextOf(Form->EditHue), "0");
    EXPECT_EQ(TextOf(Form->EditSat), "0");
    EXPECT_EQ(TextOf(Form->EditBright), "150");
    // Saturation 0 gives a grey, so the three parts are equal: brightness 150 of 200 is 0.75, and
    // 0.75 * 255 = 191.25 rounds to 191.
    EXPECT_EQ(TextOf(Form->editRed), "191");
    EXPECT_EQ(TextOf(Form->editGreen), "191");
    EXPECT_EQ(TextOf(Form->editBlue), "191");
    EXPECT_EQ(Form->TrackBright->Min(), 0);
    // The track bar ends one step short of the scale of 200, which is why ExpectPickerInStep
    // compares its position with the smaller of Bright and BrightRange - 1.
    EXPECT_EQ(Form->TrackBright->Max(), 199);
    EXPECT_EQ(Form->TrackBright->Frequency(), 10);
    EXPECT_EQ(Form->TrackBright->Position(), 150);
    EXPECT_EQ(Form->PickedColor(), RGB(191, 191, 191));
    // 200 steps and one pixel of white frame on either side: pixels 1 to 200 carry colour, 0 and
    // 201 are frame.
    EXPECT_EQ(Form->PaintBoxColor->Width(), 202);
    EXPECT_EQ(Form->PaintBoxColor->Height(), 202);
    EXPECT_FALSE(Form->IsMarkerEnabled());
    // The marker has no place until the field is painted for the first time;
    // FirstPaintDrawsTheFieldAndEnablesTheMarker checks where it goes then.
    EXPECT_EQ(Form->MarkerX(), -1);
    EXPECT_EQ(Form->PageControl1->ActivePageIndex(), 2);
    EXPECT_EQ(Form->PageControl1->ActivePage(), Form->TabSheet1);
    EXPECT_EQ(Form->SelectedIdentifier(), u"");
    EXPECT_EQ(TextOf(Form->LabelIdent), "Identifier:");
    EXPECT_EQ(Form->StatusBar1->SimpleText(), u"");
    ExpectPickerInStep();

    std::vector<String> identifiers;
    GetColorValues([&](const String& s) { identifiers.push_back(s); });
    // The counts must agree before the loop, which indexes identifiers by the list's count and
    // would read past its end if the list were longer. The loop then also fixes the order, that in
    // which GetColorValues hands the names out.
    ASSERT_EQ(Form->SysColors()->Count(), int(identifiers.size()));
    for (int i = 0; i < Form->SysColors()->Count(); ++i) EXPECT_EQ(Form->SysColors()->Strings(i), identifiers[i]);
    // The fixture's list was empty when the form got it, so the form itself has filled it up to 28
    // entries, one for each cell of the 14 by 2 grid of custom colours.
    EXPECT_EQ(Slots.Count(), 28);
    EXPECT_EQ(Form->CustomColors(), &Slots);
}

// The form resource's layout: every control on its parent at its place with its text.
TEST_F(ColorDialogTest, LayoutOfTheFormResource)
{
    EXPECT_EQ(Form->Name(), u"IWQEVPLANColorForm");
    EXPECT_EQ(TextOf(Form), "TIWColor Editor");
    EXPECT_EQ(Form->ClientWidth(), 385);
    EXPECT_EQ(Form->ClientHeight(), 453);
    EXPECT_EQ(Form->BorderStyle(), TFormBorderStyle::bsDialog);
    EXPECT_EQ(Form->Position(), TPosition::poDesktopCenter);
    EXPECT_EQ(Form->Color(), clBtnFace);
    EXPECT_EQ(Form->Font()->Name(), u"MS Sans Serif");

    // Left and Top count from the parent's client area, so controls on different pages may share a
    // place. The texts of the six edits are the picker's state after creation, so a change of the
    // starting colour changes these rows too.
    struct {
        TControl* Control;
        TWinControl* Parent;
        int Left, Top, Width, Height;
        const char* Text;
    } controls[] = {
        {Form->LabelSelection, Form, 8, 368, 47, 13, "Selection:"},
        {Form->PaintBoxSelection, Form, 64, 362, 25, 25, ""},
        {Form->LabelIdent, Form, 104, 368, 43, 13, "Identifier:"},
        {Form->StatusBar1, Form, 0, 434, 385, 19, ""},
        {Form->PageControl1, Form, 8, 8, 369, 337, ""},
        {Form->WebColorsGrid, Form->TabSheetWeb, 0, 1, 305, 305, ""},
        {Form->SysColorsGrid, Form->TabSheetSys, 0, 0, 229, 153, ""},
        {Form->PaintBoxColor, Form->TabSheet1, 0, 8, 202, 202, ""},
        {Form->Label1, Form->TabSheet1, 280, 12, 23, 13, "Hue:"},
        {Form->Label2, Form->TabSheet1, 280, 36, 19, 13, "Sat:"},
        {Form->Label3, Form->TabSheet1, 280, 60, 23, 13, "Lum:"},
        {Form->PaintBoxPickedColor, Form->TabSheet1, 280, 176, 25, 25, ""},
        {Form->Label4, Form->TabSheet1, 280, 160, 63, 13, "Picked Color:"},
        {Form->LabelR, Form->TabSheet1, 280, 92, 23, 13, "Red:"},
        {Form->LabelG, Form->TabSheet1, 280, 116, 32, 13, "Green:"},
        {Form->LabelB, Form->TabSheet1, 280, 140, 24, 13, "Blue:"},
        {Form->EditHue, Form->TabSheet1, 320, 8, 33, 21, "0"},
        {Form->EditSat, Form->TabSheet1, 320, 32, 33, 21, "0"},
        {Form->EditBright, Form->TabSheet1, 320, 56, 33, 21, "150"},
        {Form->TrackBright, Form->TabSheet1, 240, 8, 33, 225, ""},
        {Form->GridCustomColors, Form->TabSheet1, 0, 240, 353, 53, ""},
        {Form->ButtonAdd, Form->TabSheet1, 280, 204, 75, 25, "Add"},
        {Form->editRed, Form->TabSheet1, 320, 88, 33, 21, "191"},
        {Form->editGreen, Form->TabSheet1, 320, 112, 33, 21, "191"},
        {Form->editBlue, Form->TabSheet1, 320, 136, 33, 21, "191"},
        {Form->Button1, Form, 209, 401, 75, 25, "&OK"},
        {Form->Button2, Form, 305, 401, 75, 25, "&Cancel"},
    };
    for (const auto& c : controls) {
        // A missing control ends the test here, because the lines below dereference it, the
        // trace's name first.
        ASSERT_NE(c.Control, nullptr);
        SCOPED_TRACE(Utf8(c.Control->Name()));
        EXPECT_EQ(c.Control->Parent(), c.Parent);
        // Rect takes edges, not sizes: EditHue at 320, 8 with size 33 by 21 must answer 320, 8,
        // 353, 29.
        EXPECT_EQ(c.Control->BoundsRect(), Rect(c.Left, c.Top, c.Left + c.Width, c.Top + c.Height));
        EXPECT_EQ(TextOf(c.Control), c.Text);
    }

    ASSERT_EQ(Form->PageControl1->PageCount(), 3);
    EXPECT_EQ(Form->PageControl1->Pages(0), Form->TabSheetWeb);
    EXPECT_EQ(Form->PageControl1->Pages(1), Form->TabSheetSys);
    EXPECT_EQ(Form->PageControl1->Pages(2), Form->TabSheet1);
    EXPECT_EQ(TextOf(Form->TabSheetWeb), "Web Colors");
    EXPECT_EQ(TextOf(Form->TabSheetSys), "System Colors");
    EXPECT_EQ(TextOf(Form->TabSheet1), "Custom Colors");

    // The table is used twice, here for the sizes and further down for the options, so a grid
    // added to it must satisfy both loops.
    struct {
        TDrawGrid* Grid;
        int Cols, Rows;
    } grids[] = {{Form->WebColorsGrid, 12, 12}, {Form->SysColorsGrid, 9, 6}, {Form->GridCustomColors, 14, 2}};
    for (const auto& g : grids) {
        SCOPED_TRACE(Utf8(g.Grid->Name()));
        EXPECT_EQ(g.Grid->ColCount(), g.Cols);
        EXPECT_EQ(g.Grid->RowCount(), g.Rows);
        EXPECT_EQ(g.Grid->DefaultColWidth(), 24);
        EXPECT_EQ(g.Grid->FixedCols(), 0);
        EXPECT_EQ(g.Grid->FixedRows(), 0);
        EXPECT_EQ(g.Grid->Col(), 0);
        EXPECT_EQ(g.Grid->Row(), 0);
    }
    EXPECT_EQ(Form->TrackBright->Orientation(), TTrackBarOrientation::trVertical);
    EXPECT_TRUE(Form->StatusBar1->SimplePanel());
    EXPECT_EQ(Form->StatusBar1->Panels()->Count(), 0);
    EXPECT_EQ(Form->PaintBoxSelection->Color(), clWhite);
    EXPECT_TRUE(Form->Button1->Default());
    EXPECT_EQ(Form->Button1->ModalResult(), mrOk);
    EXPECT_TRUE(Form->Button2->Cancel());
    EXPECT_EQ(Form->Button2->ModalResult(), mrCancel);
    // Anchored right and bottom but not left or top, a button keeps its size and its distance from
    // the lower right corner when the form is resized.
    EXPECT_EQ(Form->Button1->Anchors(), AnchorBit(akRight) | AnchorBit(akBottom));
    EXPECT_EQ(Form->Button2->Anchors(), AnchorBit(akRight) | AnchorBit(akBottom));
    EXPECT_FALSE(Form->PaintBoxSelection->ParentColor());
    EXPECT_EQ(Form->TabSheetSys->ImageIndex(), 1);
    EXPECT_EQ(Form->TabSheet1->ImageIndex(), 2);
    // A negative height is that of the characters without their internal leading: 11 pixels at 96
    // per inch are 11 * 72 / 96 = 8.25, a font of 8 points.
    EXPECT_EQ(Form->Font()->Height(), -11);
    EXPECT_EQ(Form->Font()->Charset(), 1);  // DEFAULT_CHARSET
    EXPECT_EQ(Form->Font()->Color(), clWindowText);
    EXPECT_EQ(Form->Font()->Style(), 0u);
    EXPECT_EQ(Form->PixelsPerInch(), 96);
    EXPECT_EQ(Form->TextHeight(), 13);
    EXPECT_FALSE(Form->OldCreateOrder());

    // The resource's options replace the grid's default ones, range selection among them.
    const TGridOptions lines = GridOptionBit(goFixedVertLine) | GridOptionBit(goFixedHorzLine) |
                               GridOptionBit(goVertLine) | GridOptionBit(goHorzLine);
    for (const auto& g : grids) EXPECT_EQ(g.Grid->Options(), lines) << Utf8(g.Grid->Name());

    // The keyboard's way through the dialog.
    struct {
        // Tab order counts among the children of one parent, so it starts again on each page:
        // WebColorsGrid, SysColorsGrid and EditHue are all 0 without a clash.
        TWinControl* Control;
        int TabOrder;
    } tabOrders[] = {
        {Form->PageControl1, 1}, {Form->Button1, 2},          {Form->Button2, 3},    {Form->WebColorsGrid, 0},
        {Form->SysColorsGrid, 0}, {Form->EditHue, 0},          {Form->EditSat, 1},    {Form->EditBright, 2},
        {Form->TrackBright, 3},  {Form->GridCustomColors, 4}, {Form->ButtonAdd, 5},  {Form->editRed, 6},
        {Form->editGreen, 7},    {Form->editBlue, 8},
    };
    for (const auto& t : tabOrders) EXPECT_EQ(t.Control->TabOrder(), t.TabOrder) << Utf8(t.Control->Name());
}

TEST_F(ColorDialogTest, OkAndCancelEndTheDialog)
{
    struct {
        // A plain function pointer, so the lambdas in the table can't capture anything; the form
        // is handed to them as an argument.
        void (*Act)(THeadlessUser&, TIWQEVPLANColorForm*);
        TModalResult Expected;
    } cases[] = {
        {[](THeadlessUser& u, TIWQEVPLANColorForm* f) { u.Press(f->Button1); }, mrOk},
        {[](THeadlessUser& u, TIWQEVPLANColorForm* f) { u.Press(f->Button2); }, mrCancel},
        {[](THeadlessUser& u, TIWQEVPLANColorForm*) { u.PressEscape(); }, mrCancel},
        {[](THeadlessUser& u, TIWQEVPLANColorForm*) { u.CloseForm(); }, mrCancel},
    };
    // The same form is shown again for each case, so a result left over from the case before would
    // show up as a wrong one here.
    for (const auto& c : cases) EXPECT_EQ(Show([&](THeadlessUser& u) { c.Act(u, Form); }), c.Expected);
    // Enter on a focused edit goes to the default button.
    EXPECT_EQ(Show([&](THeadlessUser& u) {
                  u.Focus(Form->EditHue);
                  u.PressEnter();
              }),
              mrOk);
}

TEST_F(ColorDialogTest, FirstPaintDrawsTheFieldAndEnablesTheMarker)
{
    // The checks run inside the script because the field is drawn only once the form is shown. The
    // script presses nothing, so Show ends by cancelling.
    Show([&](THeadlessUser&) {
        EXPECT_TRUE(Form->IsMarkerEnabled());
        EXPECT_EQ(Form->MarkerX(), 1);
        // The vertical axis runs upwards: saturation s lies at y = 200 - s, so saturation 0 is on
        // the lowest coloured row, and hue 0 is at x = 1, just inside the frame.
        EXPECT_EQ(Form->MarkerY(), 200);
        EXPECT_TRUE(Field() == ExpectedField(1, 200));
        // Hue (51 - 1) / 200 = 0.25 and saturation (200 - 100) / 200 = 0.5. At brightness 0.75
        // green is the largest part, 191; blue is half of 191.25, rounded to 96; red lies midway
        // between them, 143.
        EXPECT_EQ(FieldPixel(51, 100), uint32_t(RGB(143, 191, 96)));
        // Saturation here is 199 / 200, not quite full, so green and blue keep 191.25 * 0.005 =
        // 0.96, which rounds to 1 rather than 0.
        EXPECT_EQ(FieldPixel(1, 1), uint32_t(RGB(191, 1, 1)));
        EXPECT_EQ(FieldPixel(1, 200), uint32_t(RGB(191, 191, 191)));  // the cross's centre keeps its colour
        // The upright stroke covers ten pixels above the centre and nine below it, so y = 190 is
        // its upper end. Saturation there is 10 / 200 = 0.05, and the mask drops the top byte that
        // the inversion sets.
        EXPECT_EQ(FieldPixel(1, 190), ~uint32_t(TIWQEVPLANColorForm::HSBtoRGB(0, 0.05L, 0.75L)) & 0xFFFFFF);  // an arm
        EXPECT_EQ(FieldPixel(201, 100), 0xFFFFFFu);

        // The picked colour fills the swatch but its last column and row.
        const TBitmap* swatch = Form->PaintBoxPickedColor->Raster();
        // Rows are stored one after another from the top, so a pixel's index is y * width + x.
        auto at = [&](int x, int y) { return swatch->Pixels()[size_t(y) * swatch->Width() + x]; };
        EXPECT_EQ(at(0, 0), uint32_t(RGB(191, 191, 191)));
        EXPECT_EQ(at(23, 23), uint32_t(RGB(191, 191, 191)));
        // The swatch is 25 pixels wide and high, so column and row 24 are the last ones and the
        // fill stops at 23.
        EXPECT_NE(at(24, 10), uint32_t(RGB(191, 191, 191)));
        EXPECT_NE(at(10, 24), uint32_t(RGB(191, 191, 191)));
    });
}

// Mouse input on the field: each case is a gesture and the steps it leaves (−1: unchanged).
TEST_F(ColorDialogTest, PickingOnTheField)
{
    using TGesture = void (*)(THeadlessUser&, TControl*);
    // Hue and Sat are the steps expected after the gesture. A pick at x, y gives hue x - 1 and
    // saturation 200 - y, so 51, 100 gives 50 and 100. The frame picks nothing, which leaves 199
    // as the highest step a mouse can reach.
    struct {
        const char* Name;
        TGesture Gesture;
        int Hue, Sat;
    } cases[] = {
        {"press at the bottom left", [](THeadlessUser& u, TControl* f) { u.Click(f, 1, 200); }, 0, 0},
        {"press at the top right", [](THeadlessUser& u, TControl* f) { u.Click(f, 200, 1); }, 199, 199},
        {"press in the middle", [](THeadlessUser& u, TControl* f) { u.Click(f, 51, 100); }, 50, 100},
        {"drag with the left button",
         [](THeadlessUser& u, TControl* f) {
             u.MouseDown(f, TMouseButton::mbLeft, 51, 100);
             // This move is the last one inside the field and decides the result: hue 60 - 1 = 59,
             // saturation 200 - 80 = 120.
             u.MouseMove(f, 60, 80);
             u.MouseMove(f, 70, 300);  // leaves the field: ignored
             u.MouseUp(f, TMouseButton::mbLeft, 70, 300);
         },
         59, 120},
        {"press on the left frame", [](THeadlessUser& u, TControl* f) { u.Click(f, 0, 100); }, -1, -1},
        {"press on the right frame", [](THeadlessUser& u, TControl* f) { u.Click(f, 201, 100); }, -1, -1},
        {"press on the top frame", [](THeadlessUser& u, TControl* f) { u.Click(f, 100, 0); }, -1, -1},
        {"press on the bottom frame", [](THeadlessUser& u, TControl* f) { u.Click(f, 100, 201); }, -1, -1},
        {"press outside", [](THeadlessUser& u, TControl* f) { u.Click(f, 215, 100); }, -1, -1},
        {"move without a button", [](THeadlessUser& u, TControl* f) { u.MouseMove(f, 51, 100); }, -1, -1},
        {"right-button drag",
         [](THeadlessUser& u, TControl* f) {
             u.MouseDown(f, TMouseButton::mbRight, 51, 100);
             u.MouseMove(f, 60, 80);
             u.MouseUp(f, TMouseButton::mbRight, 60, 80);
         },
         -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // One form serves all the cases, so the steps of the case before are still set when the
        // dialog is shown again; the first click below replaces them.
        Show([&](THeadlessUser& u) {
            // Start away from the corner so that a pick at the corner shows.
            u.Click(Form->PaintBoxColor, 101, 101);
            // A failed ASSERT returns from the script only, not from the test: the dialog is then
            // cancelled and the loop goes on with the next case.
            ASSERT_EQ(Form->Hue(), 100);
            ASSERT_EQ(Form->Sat(), 99);
            c.Gesture(u, Form->PaintBoxColor);
            // For a gesture that must do nothing, the expected steps are those of the starting
            // click: 101 - 1 = 100 and 200 - 101 = 99.
            int hue = c.Hue < 0 ? 100 : c.Hue, sat = c.Sat < 0 ? 99 : c.Sat;
            EXPECT_EQ(Form->Hue(), hue);
            EXPECT_EQ(Form->Sat(), sat);
            EXPECT_EQ(Form->Bright(), 150);
            EXPECT_EQ(Form->PickedColor(), TIWQEVPLANColorForm::HSBtoRGB((long double)hue / 200,
                                                                         (long double)sat / 200, 0.75L));
            EXPECT_EQ(Form->MarkerX(), hue + 1);
            EXPECT_EQ(Form->MarkerY(), 200 - sat);
            // The old cross is erased by drawing it again: only the new one shows.
            EXPECT_TRUE(Field() == ExpectedField(hue + 1, 200 - sat));
            ExpectPickerInStep();
        });
    }
}

// Keys typed into the six edits, one at a time after clearing the edit.
TEST_F(ColorDialogTest, TypingIntoTheEdits)
{
    // Shown is the edit's text after the last key, Value the step or colour part behind it. A key
    // that would pass the range isn't taken: 200 stops at 20 because steps typed end at 199, and
    // 256 stops at 25. A key that isn't a digit brings the current value back, and a leading zero
    // is dropped. An edit left empty stays empty and changes nothing.
    struct {
        TEdit* TIWQEVPLANColorForm::*Edit;
        const char16_t* Keys;
        const char* Shown;
        int32_t (TIWQEVPLANColorForm::*Field)() const;
        int32_t Value;
    } cases[] = {
        {&TIWQEVPLANColorForm::EditHue, u"199", "199", &TIWQEVPLANColorForm::Hue, 199},
        {&TIWQEVPLANColorForm::EditHue, u"200", "20", &TIWQEVPLANColorForm::Hue, 20},
        {&TIWQEVPLANColorForm::EditHue, u"-", "0", &TIWQEVPLANColorForm::Hue, 0},
        {&TIWQEVPLANColorForm::EditHue, u"x", "0", &TIWQEVPLANColorForm::Hue, 0},
        {&TIWQEVPLANColorForm::EditHue, u"", "", &TIWQEVPLANColorForm::Hue, 0},
        {&TIWQEVPLANColorForm::EditHue, u"05", "5", &TIWQEVPLANColorForm::Hue, 5},
        {&TIWQEVPLANColorForm::EditSat, u"199", "199", &TIWQEVPLANColorForm::Sat, 199},
        {&TIWQEVPLANColorForm::EditSat, u"200", "20", &TIWQEVPLANColorForm::Sat, 20},
        {&TIWQEVPLANColorForm::EditBright, u"199", "199", &TIWQEVPLANColorForm::Bright, 199},
        {&TIWQEVPLANColorForm::EditBright, u"200", "20", &TIWQEVPLANColorForm::Bright, 20},
        {&TIWQEVPLANColorForm::EditBright, u"", "", &TIWQEVPLANColorForm::Bright, 150},
        {&TIWQEVPLANColorForm::EditBright, u"-", "150", &TIWQEVPLANColorForm::Bright, 150},
        {&TIWQEVPLANColorForm::editRed, u"255", "255", &TIWQEVPLANColorForm::Red, 255},
        {&TIWQEVPLANColorForm::editRed, u"256", "25", &TIWQEVPLANColorForm::Red, 25},
        {&TIWQEVPLANColorForm::editRed, u"", "", &TIWQEVPLANColorForm::Red, 191},
        {&TIWQEVPLANColorForm::editGreen, u"256", "25", &TIWQEVPLANColorForm::Green, 25},
        {&TIWQEVPLANColorForm::editBlue, u"-", "191", &TIWQEVPLANColorForm::Blue, 191},
        {&TIWQEVPLANColorForm::editBlue, u"0", "0", &TIWQEVPLANColorForm::Blue, 0},
    };
    for (const auto& c : cases) {
        // The rows that expect an unchanged value rely on the state after creation (0, 0, 150 and
        // 191 for each colour part), so each starts with a new form.
        Recreate();
        // Taken only after Recreate, which frees the form that the previous edit belonged to.
        TEdit* edit = Form->*c.Edit;
        SCOPED_TRACE(Utf8(edit->Name() + u" typed '" + c.Keys + u"'"));
        Show([&](THeadlessUser& u) {
            u.Clear(edit);
            u.Type(edit, c.Keys);
            EXPECT_EQ(TextOf(edit), c.Shown);
            EXPECT_EQ((Form->*c.Field)(), c.Value);
            // With no keys the edit is left empty while its value stays, so the two differ and the
            // check that they agree can't be made.
            if (*c.Keys) ExpectPickerInStep();
        });
    }
}

// Hue and saturation typed move the marker; the picked colour follows them.
TEST_F(ColorDialogTest, HueAndSaturationEditsMoveTheMarker)
{
    Show([&](THeadlessUser& u) {
        u.Clear(Form->EditHue);
        u.Type(Form->EditHue, u"50");
        u.Clear(Form->EditSat);
        u.Type(Form->EditSat, u"100");
        EXPECT_EQ(Form->PickedColor(), RGB(143, 191, 96));
        // Hue 50 puts the marker at x = 50 + 1 and saturation 100 at y = 200 - 100, the same place
        // and colour as a click at 51, 100.
        EXPECT_EQ(Form->MarkerX(), 51);
        EXPECT_EQ(Form->MarkerY(), 100);
        EXPECT_TRUE(Field() == ExpectedField(51, 100));
        ExpectPickerInStep();
    });
}

TEST_F(ColorDialogTest, RedGreenBlueTypedGiveStepsThatReachTheScale)
{
    // Pure red has full saturation and brightness, step 200 of 200. That is beyond the 199 that
    // typing a step or picking on the field allows, so only red, green and blue lead here.
    Show([&](THeadlessUser& u) {
        u.Clear(Form->editRed);
        u.Type(Form->editRed, u"255");
        u.Clear(Form->editGreen);
        u.Type(Form->editGreen, u"0");
        u.Clear(Form->editBlue);
        u.Type(Form->editBlue, u"0");
        EXPECT_EQ(Form->Hue(), 0);
        EXPECT_EQ(Form->Sat(), 200);
        EXPECT_EQ(Form->Bright(), 200);
        EXPECT_EQ(TextOf(Form->EditSat), "200");
        EXPECT_EQ(TextOf(Form->EditBright), "200");
        EXPECT_EQ(Form->TrackBright->Position(), 199);  // given 200, kept at its maximum
        // Red is the low byte of a colour value, so this is RGB(255, 0, 0).
        EXPECT_EQ(Form->PickedColor(), 0x0000FF);
        EXPECT_EQ(Form->MarkerX(), 1);
        EXPECT_EQ(Form->MarkerY(), 0);  // on the frame
        // With its centre on the top row, the cross loses the part of its upright stroke above the
        // field and the part of its level stroke left of it; what lies on the frame turns from
        // white to black.
        EXPECT_TRUE(Field() == ExpectedField(1, 0));
        ExpectPickerInStep();
    });
}

TEST_F(ColorDialogTest, RedGreenBlueKeepTheirExactColourAndMoveTheMarkerToTheRoundedSteps)
{
    Show([&](THeadlessUser& u) {
        u.Clear(Form->editRed);
        u.Type(Form->editRed, u"200");
        u.Clear(Form->editGreen);
        u.Type(Form->editGreen, u"100");
        u.Clear(Form->editBlue);
        u.Type(Form->editBlue, u"50");
        // The largest part is 200 and the smallest 50. Hue is 60 * (100 - 50) / 150 = 20 degrees,
        // or 20 / 360 * 200 = 11.1 steps; saturation is 150 / 200, or 150 steps; brightness is 200
        // / 255 * 200 = 156.9, rounded to 157.
        EXPECT_EQ(Form->Hue(), 11);
        EXPECT_EQ(Form->Sat(), 150);
        EXPECT_EQ(Form->Bright(), 157);
        EXPECT_EQ(Form->PickedColor(), RGB(200, 100, 50));
        EXPECT_EQ(Form->MarkerX(), 12);
        EXPECT_EQ(Form->MarkerY(), 50);
        EXPECT_TRUE(Field() == ExpectedField(12, 50));
        ExpectPickerInStep();
    });
}

// Brightness, from the track bar or its edit, changes the picked colour only: the field is
// drawn at a fixed brightness, even when painted again.
TEST_F(ColorDialogTest, BrightnessLeavesFieldAndMarkerAlone)
{
    Show([&](THeadlessUser& u) {
        u.Click(Form->PaintBoxColor, 51, 100);
        // A copy, not a reference: Field answers the live raster, which would compare equal to
        // itself whatever the track bar did.
        const std::vector<uint32_t> before = Field();
        u.MoveTrackBar(Form->TrackBright, 100);
        EXPECT_EQ(Form->Bright(), 100);
        EXPECT_EQ(TextOf(Form->EditBright), "100");
        // Hue 50, saturation 100 and brightness 100, each divided by 200.
        EXPECT_EQ(Form->PickedColor(), TIWQEVPLANColorForm::HSBtoRGB(0.25L, 0.5L, 0.5L));
        ExpectPickerInStep();
        EXPECT_TRUE(Field() == before);

        u.Clear(Form->EditBright);
        u.Type(Form->EditBright, u"40");
        EXPECT_EQ(Form->TrackBright->Position(), 40);
        EXPECT_EQ(Form->PickedColor(), TIWQEVPLANColorForm::HSBtoRGB(0.25L, 0.5L, 0.2L));
        ExpectPickerInStep();
        EXPECT_TRUE(Field() == before);
        EXPECT_EQ(Form->MarkerX(), 51);
        EXPECT_EQ(Form->MarkerY(), 100);

        // Leaving the page and coming back makes the field paint again, now with brightness at 40.
        // Its colours must still be those for 0.75, and the cross must be there once, not
        // cancelled by a second drawing.
        u.SelectPage(Form->PageControl1, 0);
        u.SelectPage(Form->PageControl1, 2);
        EXPECT_TRUE(Field() == ExpectedField(51, 100));
    });
}

// A control whose write raises: the guard goes back to what it was and the error goes on.
TEST_F(ColorDialogTest, GuardIsRestoredWhenAControlWriteRaises)
{
    bool guardInside = false;
    // The handler runs while SetHue is writing the edit, so it sees the guard raised and can make
    // that write fail.
    Form->EditHue->OnChange = [&](TObject*) {
        guardInside = Form->IsInternalUICommand();
        throw EInvalidOperation(u"edit refused");
    };
    // Called directly rather than from a script, so that the exception reaches the test itself.
    EXPECT_THROW(Form->SetHue(7), EInvalidOperation);
    EXPECT_TRUE(guardInside);
    EXPECT_FALSE(Form->IsInternalUICommand());
    // The new hue is already stored when the edit is written, and the failed write doesn't take it
    // back.
    EXPECT_EQ(Form->Hue(), 7);

    // A setter called while the guard is up leaves it up.
    bool guardAfterNested = false;
    // The handler that throws has to go first, because the nested SetHue below writes the same
    // edit.
    Form->EditHue->OnChange = TNotifyEvent();
    Form->EditSat->OnChange = [&](TObject*) {
        // The nested setter must put back the state it found, which is raised, rather than simply
        // lower the guard; otherwise the rest of SetSat would run without it.
        Form->SetHue(3);
        guardAfterNested = Form->IsInternalUICommand();
    };
    Form->SetSat(9);
    EXPECT_TRUE(guardAfterNested);
    EXPECT_FALSE(Form->IsInternalUICommand());
}

TEST(ColorDialogCustomColors, ListsGivenToTheForm)
{
    // The form pads a list shorter than 28 and leaves a longer one as it is: 3 entries become 28,
    // 30 stay 30. Without a list it supplies one of its own.
    struct {
        const char* Name;
        int Given;  // −1: none
        int Expected;
    } cases[] = {{"none", -1, 28}, {"empty", 0, 28}, {"short", 3, 28}, {"exact", 28, 28}, {"long", 30, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringList given;
        // Each entry differs, such as $00000002 for the third, so entries that were moved or
        // overwritten by the padding would be noticed.
        for (int i = 0; i < c.Given; ++i) given.Add(u'$' + IntToHex(i, 8));
        auto* form = CreateForm<TIWQEVPLANColorForm>(Application(), c.Given < 0 ? nullptr : &given);
        TStringList* slots = form->CustomColors();
        ASSERT_NE(slots, nullptr);
        // The form works on the caller's list itself, not on a copy, so the padding shows in the
        // caller's list too.
        EXPECT_EQ(slots == &given, c.Given >= 0);
        ASSERT_EQ(slots->Count(), c.Expected);
        for (int i = 0; i < slots->Count(); ++i)
            EXPECT_EQ(slots->Strings(i), i < c.Given ? u'$' + IntToHex(i, 8) : String()) << i;
        form->Free();
        // When no list was given, the local one was never passed to the form and must still be
        // empty.
        EXPECT_EQ(given.Count(), c.Given < 0 ? 0 : c.Expected);  // the caller's list outlives the form
    }
}

}  // namespace
