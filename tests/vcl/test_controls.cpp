#include "formfile/Streaming.h"
#include "formfile/UnknownClasses.h"
#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/GraphicControls.h"
#include "vcl/StdCtrls.h"
#include "vcl/ToolBars.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Records what the view hook is told.
struct TRecordingView : TControlView {
    // Keeps the notices in the order they came. The control pointers stay in the list after a
    // control is gone, and Count compares them without looking at what they point to.
    std::vector<std::pair<TControl*, TControlChange>> Changes;
    void ControlChanged(TControl* Control, TControlChange Change) override { Changes.push_back({Control, Change}); }
    int Count(TControl* control, TControlChange change) const
    {
        return int(std::count(Changes.begin(), Changes.end(), std::pair{control, change}));
    }
};

}  // namespace

TEST(Edit, ChangeEventFiresOncePerDifferentTextAlsoFromCode)
{
    TEdit edit;
    std::vector<String> seen;
    // Sender is the edit itself; storing its text at the moment of the event shows both how often
    // it fired and with what.
    edit.OnChange = [&](TObject* Sender) { seen.push_back(As<TEdit>(Sender)->Text()); };
    edit.SetText(u"12");
    edit.SetText(u"12");
    edit.SetText(u"");
    // The text is already empty, so this fires nothing: four calls, two different texts, two
    // events.
    edit.Clear();
    EXPECT_EQ(seen, (std::vector<String>{u"12", u""}));
}

TEST(Edit, TypingEditsAtTheCaretOneChangePerKey)
{
    // An edit's state, the keys typed into it and what must come out. A MaxLength of 0 sets no
    // limit, and Changes counts the events from the keys alone.
    struct TCase {
        const char16_t* Start;
        int SelStart, SelLength, MaxLength;
        std::u16string Keys;  // characters; \b is backspace
        const char16_t* Text;
        int Changes;
    };
    // A key that changes nothing fires nothing. With "12", the caret at 2 and a limit of 3, the
    // key 3 goes in and 4 and 5 are refused: "123" and one event. Two backspaces at the end of
    // "150" give "15" and then "1", two events.
    const TCase cases[] = {
        {u"", 0, 0, 0, u"200", u"200", 3},
        {u"15", 1, 0, 0, u"9", u"195", 1},
        {u"150", 0, 3, 0, u"7", u"7", 1},          // typing replaces the selection
        {u"150", 3, 0, 0, u"\b\b", u"1", 2},
        {u"150", 0, 0, 0, u"\b", u"150", 0},        // nothing before the caret
        {u"12", 2, 0, 3, u"345", u"123", 1},        // MaxLength stops typing
        {u"12", 0, 2, 2, u"9", u"9", 1},            // ... but not a replacement
        {u"ab", 2, 0, 0, u"\x01\x1b", u"ab", 0},    // control characters type nothing
    };
    for (const TCase& c : cases) {
        TEdit edit;
        // The order matters: setting the text moves the caret, so it comes before the selection,
        // and the selection's length is counted from its start.
        edit.SetText(c.Start);
        edit.SetMaxLength(c.MaxLength);
        edit.SetSelStart(c.SelStart);
        edit.SetSelLength(c.SelLength);
        int changes = 0;
        // Attached after the set-up, so that the first SetText isn't counted.
        edit.OnChange = [&](TObject*) { ++changes; };
        for (char16_t key : c.Keys) edit.KeyPress(key);
        EXPECT_EQ(edit.Text(), c.Text) << StringToUtf8(c.Start) << " + " << StringToUtf8(c.Keys);
        EXPECT_EQ(changes, c.Changes) << StringToUtf8(c.Start) << " + " << StringToUtf8(c.Keys);
    }
}

TEST(Edit, HandlerThatResetsTheTextWinsAndTheCaretGoesToTheEnd)
{
    // The colour dialog's edits put their last valid value back from OnChange.
    TEdit edit;
    // Cuts the text back to two characters. If its own SetText calls it again, it finds two
    // characters and does nothing, so it can't go round for ever. Typing 2, 0, 0 gives "200",
    // which becomes "20" with the caret behind it; a further 1 gives "201" and is cut the same
    // way.
    edit.OnChange = [&](TObject*) {
        if (edit.Text().size() > 2) edit.SetText(edit.Text().substr(0, 2));
    };
    for (char16_t key : std::u16string(u"200")) edit.KeyPress(key);
    EXPECT_EQ(edit.Text(), u"20");
    EXPECT_EQ(edit.SelStart(), 2);
    char16_t one = u'1';
    edit.KeyPress(one);
    EXPECT_EQ(edit.Text(), u"20");
}

TEST(Edit, ReadOnlyAndDeleteKeys)
{
    TEdit edit;
    edit.SetText(u"abc");
    edit.SetSelStart(1);
    // KeyDown takes the key by reference, hence the variable; with the caret at 1, Delete removes
    // the character after it, the b.
    uint16_t key = VK_DELETE;
    edit.KeyDown(key, 0);
    EXPECT_EQ(edit.Text(), u"ac");
    edit.SetReadOnly(true);
    char16_t ch = u'x';
    edit.KeyPress(ch);
    // Set again because a control may clear the key to 0 once it has used it.
    key = VK_DELETE;
    edit.KeyDown(key, 0);
    EXPECT_EQ(edit.Text(), u"ac");
}

TEST(TrackBar, PositionStaysWithinMinAndMax)
{
    struct TCase {
        // Set is the value asked for and Position the one it ends at, held within Min and Max;
        // Changed tells whether that differs from where the bar stood before.
        int Min, Max, Set, Position;
        bool Changed;
    };
    const TCase cases[] = {
        {0, 199, 150, 150, true}, {0, 199, 200, 199, true}, {0, 199, -5, 0, false},
        {0, 199, 199, 199, true}, {10, 20, 0, 10, false},    {10, 20, 25, 20, true},
        {-5, 5, 7, 5, true},
    };
    for (const TCase& c : cases) {
        TTrackBar track;
        // The maximum goes first so that the range isn't inverted on the way: a minimum above the
        // maximum is refused.
        track.SetMax(c.Max);
        track.SetMin(c.Min);
        // Starts at 0, or at the nearest end if 0 is outside the range. For 10..20 that is 10, so
        // asking for 0 ends at 10 again and fires nothing.
        track.SetPosition(std::clamp(0, c.Min, c.Max));
        int changes = 0;
        track.OnChange = [&](TObject*) { ++changes; };
        track.SetPosition(c.Set);
        EXPECT_EQ(track.Position(), c.Position) << c.Min << ".." << c.Max << " set " << c.Set;
        EXPECT_EQ(changes, c.Changed ? 1 : 0) << c.Min << ".." << c.Max << " set " << c.Set;
        // The value is limited before it is compared: a second 200 in 0..199 becomes 199, where
        // the bar already is.
        track.SetPosition(c.Set);
        EXPECT_EQ(changes, c.Changed ? 1 : 0) << "the same value again changes nothing";
    }
}

TEST(TrackBar, NarrowedRangeMovesThePositionAndAnInvertedRangeIsRefused)
{
    TTrackBar track;
    track.SetMax(199);
    track.SetPosition(150);
    int changes = 0;
    track.OnChange = [&](TObject*) { ++changes; };
    // The position of 150 no longer fits, so it is pulled to the new maximum, and that counts as a
    // change like any other.
    track.SetMax(100);
    EXPECT_EQ(track.Position(), 100);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(track.SetMin(101), EInvalidOperation);
    // The refused call left the old minimum in place.
    EXPECT_EQ(track.Min(), 0);
}

TEST(TrackBar, KeysStepByLineAndPageSize)
{
    struct TCase {
        uint16_t Key;
        int Position;
    };
    // The bar has its default range, 0 to 10. From 5, an arrow key moves it by 1, a page key by 2,
    // and Home and End go to the ends.
    const TCase cases[] = {{VK_LEFT, 4}, {VK_UP, 4}, {VK_RIGHT, 6}, {VK_DOWN, 6}, {VK_PRIOR, 3},
                           {VK_NEXT, 7}, {VK_HOME, 0}, {VK_END, 10}};
    for (const TCase& c : cases) {
        TTrackBar track;
        track.SetPosition(5);
        uint16_t key = c.Key;
        track.KeyDown(key, 0);
        EXPECT_EQ(track.Position(), c.Position) << c.Key;
        // A key set to 0 tells the caller that the control has dealt with it.
        EXPECT_EQ(key, 0) << "the track bar used key " << c.Key;
    }
}

TEST(ControlTree, ParentsHoldChildrenAndFreeThem)
{
    TForm form;
    // The form owns all three components while their parents are nested: form, page control,
    // sheet, label. The test depends on this difference between owner and parent.
    auto* page = new TPageControl(&form);
    page->SetParent(&form);
    auto* sheet = new TTabSheet(&form);
    sheet->SetPageControl(page);
    auto* label = new TLabel(&form);
    label->SetParent(sheet);
    EXPECT_EQ(GetParentForm(label), &form);
    EXPECT_EQ(sheet->PageIndex(), 0);
    // A control can't be put inside something that it contains itself; either call would close the
    // tree into a ring.
    EXPECT_THROW(page->SetParent(sheet), EInvalidOperation);
    EXPECT_THROW(form.SetParent(page), EInvalidOperation);

    EXPECT_EQ(form.ComponentCount(), 3);
    // The parent frees its children, and they leave their owner's list as they go; otherwise the
    // form would free them a second time at its own end.
    delete page;  // frees its page and the label with it
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ControlCount(), 0);
}

TEST(ControlTree, PointsConvertBetweenControlAndFormAndStopAtTheIntRange)
{
    TForm form;
    auto* panel = new TWinControl(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 20, 300, 200);
    auto* box = new TPaintBox(&form);
    box->SetParent(panel);
    box->SetBounds(5, -7, 100, 100);
    // The box's client origin is at (15, 13) on the form.
    struct TCase {
        // One point in both systems; the same pair is used in both directions.
        TPoint Client, Form;
    } roundTrips[] = {
        {{0, 0}, {15, 13}},
        {{-15, 40}, {0, 53}},
        {{INT_MAX - 15, INT_MIN}, {INT_MAX, INT_MIN + 13}},
    };
    for (const TCase& c : roundTrips) {
        SCOPED_TRACE(std::to_string(c.Client.X) + "," + std::to_string(c.Client.Y));
        EXPECT_EQ(box->ClientToForm(c.Client), c.Form);
        EXPECT_EQ(box->FormToClient(c.Form), c.Client);
    }
    // Beyond the int range a point stops at its end, both ways.
    EXPECT_EQ(box->ClientToForm({10, INT_MAX}), (TPoint{25, INT_MAX}));
    // Each coordinate is limited on its own: X stops at INT_MAX while Y is still exact, INT_MIN +
    // 13.
    EXPECT_EQ(box->ClientToForm({INT_MAX, INT_MIN}), (TPoint{INT_MAX, INT_MIN + 13}));
    // INT_MIN - 15 and INT_MIN - 13 would both fall below the range, so both stay at its lower
    // end.
    EXPECT_EQ(box->FormToClient({INT_MIN, INT_MIN}), (TPoint{INT_MIN, INT_MIN}));
    box->SetBounds(-15, 7, 100, 100);  // the client origin moves to (-5, 27)
    // INT_MAX - (-5) stops at INT_MAX; 0 - 27 is -27.
    EXPECT_EQ(box->FormToClient({INT_MAX, 0}), (TPoint{INT_MAX, -27}));
}

TEST(ControlTree, TabOrderIsThePlaceAmongTheParentsChildren)
{
    TForm form;
    std::vector<TEdit*> edits;
    for (int i = 0; i < 3; ++i) {
        edits.push_back(new TEdit(&form));
        edits.back()->SetParent(&form);
    }
    // Every control's TabOrder is its place in the list, after each move or removal.
    auto expectPlaces = [&] {
        for (size_t i = 0; i < form.TabList().size(); ++i) EXPECT_EQ(form.TabList()[i]->TabOrder(), int(i));
    };
    // As a form reader sets them, one control at a time: C=0 after A=2, B=1.
    edits[0]->SetTabOrder(2);
    edits[1]->SetTabOrder(1);
    edits[2]->SetTabOrder(0);
    // From A B C, moving A to 2 gives B C A, and moving B to 1 gives C B A; C is then at 0
    // already. Moves happen at once, so the order of the calls counts and not just the numbers.
    EXPECT_EQ(form.TabList(), (std::vector<TWinControl*>{edits[2], edits[1], edits[0]}));
    expectPlaces();
    // A place beyond the end is cut to the last one, here 2: B A C.
    edits[2]->SetTabOrder(99);
    EXPECT_EQ(edits[2]->TabOrder(), 2);
    expectPlaces();
    edits[0]->SetTabOrder(-1);  // a negative place moves it last too
    EXPECT_EQ(form.TabList(), (std::vector<TWinControl*>{edits[1], edits[2], edits[0]}));
    expectPlaces();
    // A deleted control leaves the list at once, and those behind it move up.
    delete edits[1];
    EXPECT_EQ(form.TabList(), (std::vector<TWinControl*>{edits[2], edits[0]}));
    expectPlaces();
    // A control moved to another parent is last there and leaves no gap behind.
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    edits[2]->SetParent(panel);
    EXPECT_EQ(edits[2]->TabOrder(), 0);
    EXPECT_EQ(form.TabList(), (std::vector<TWinControl*>{edits[0], panel}));
    expectPlaces();
    // Without a parent there is no list to have a place in, which is shown as -1. The form still
    // owns the edit and frees it.
    edits[2]->SetParent(nullptr);
    EXPECT_EQ(edits[2]->TabOrder(), -1);
}

// Places asked for by children just added are given when the list is next read: whatever
// the order of additions, moves, removals and reads, the list is the one that moving each
// control at once makes.
TEST(ControlTree, TabOrderAskedForWhileAddingIsTheOrderOfMovesMadeAtOnce)
{
    TForm form;
    std::vector<TWinControl*> model, made;
    auto expectModel = [&] {
        ASSERT_EQ(form.TabList(), model);
        for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(model[i]->TabOrder(), int(i));
    };
    auto setTabOrder = [&](TWinControl* control, int value) {
        control->SetTabOrder(value);
        const int last = int(model.size()) - 1;
        if (value < 0 || value > last) value = last;
        std::erase(model, control);
        model.insert(model.begin() + value, control);
    };
    uint32_t seed = 12345;
    auto next = [&](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int step = 0; step < 3000; ++step) {
        const uint32_t what = next(20);
        if (what < 12 || model.empty()) {  // added, then given a place as a reader does
            auto* edit = new TEdit(&form);
            edit->SetParent(&form);
            model.push_back(edit);
            made.push_back(edit);
            if (what < 9) setTabOrder(edit, int(next(uint32_t(model.size()) + 2)) - 1);
        } else if (what < 15) {  // an earlier one moved
            setTabOrder(model[next(uint32_t(model.size()))], int(next(uint32_t(model.size()) + 2)) - 1);
        } else if (what < 17) {  // one removed
            TWinControl* gone = model[next(uint32_t(model.size()))];
            std::erase(model, gone);
            delete gone;
        } else {
            expectModel();
        }
    }
    expectModel();
    // Children added against their tab order, as in a file written so: each goes to its
    // place among those before it, or last.
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    std::vector<TWinControl*> expected;
    for (int i = 0; i < 1000; ++i) {
        auto* button = new TButton(&form);
        button->SetParent(panel);
        button->SetTabOrder(999 - i);
        expected.insert(expected.begin() + std::min(999 - i, i), button);
    }
    EXPECT_EQ(panel->TabList(), expected);
}

// A form read takes its file's tab order as the platforms do: a place given to each child
// among all of them, whatever their order in the file; places a hand-edited file gives
// twice, or outside the list, as the LCL takes them (found by running it on these files).
TEST(ControlTree, AFormReadHasTheTabOrderItsFileGives)
{
    const struct {
        const char* Given;  // each child's TabOrder in the file's order, '-' where it has none
        const char* Read;   // the TabOrder each has once read
    } cases[] = {
        {"2 1 0", "2 1 0"},           // the Tab Order dialog's reverse
        {"1 4 3 2 0 5", "1 4 3 2 0 5"},
        {"0 1 2", "0 1 2"},
        {"0 0 1", "2 0 1"},           // the last read for a place takes it
        {"5 1", "0 1"},               // a place beyond the list is none
        {"7 -1 0", "1 2 0"},
        {"- 0 - 1", "2 0 3 1"},       // those without a place are moved about by the others
    };
    for (const auto& c : cases) {
        std::string text = "object F: TForm\n", read;
        std::istringstream given(c.Given);
        std::vector<std::string> names;
        for (std::string place; given >> place;) {
            names.push_back("B" + std::to_string(names.size()));
            text += "  object " + names.back() + ": TButton\n" + (place == "-" ? "" : "    TabOrder = " + place + "\n") + "  end\n";
        }
        text += "  object Box: TPanel\n" + std::string("    object Inner: TButton\n      TabOrder = 0\n    end\n  end\nend\n");
        TForm form;
        form.ReadFormResource(text);
        for (const std::string& name : names)
            read += (read.empty() ? "" : " ") + std::to_string(As<TWinControl>(form.FindComponent(Utf8ToString(name)))->TabOrder());
        EXPECT_EQ(read, c.Read) << text;
        EXPECT_EQ(As<TWinControl>(form.FindComponent(u"Box"))->TabOrder(), int(names.size()));
    }
}

TEST(ControlTree, ColourAndFontFollowTheParentUntilSet)
{
    TForm form;
    form.Font()->SetName(u"Arial");
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    EXPECT_EQ(label->Color(), clBtnFace);
    EXPECT_EQ(label->Font()->Name(), u"Arial");
    form.SetColor(clRed);
    EXPECT_EQ(label->Color(), clRed);
    // Setting a colour of its own ends the following, so the form's later change to blue passes
    // the label by.
    label->SetColor(clWhite);
    EXPECT_FALSE(label->ParentColor());
    form.SetColor(clBlue);
    EXPECT_EQ(label->Color(), clWhite);

    TFont font;
    font.SetName(u"Courier");
    form.SetFont(&font);
    EXPECT_EQ(label->Font()->Name(), u"Courier");
    font.SetName(u"Serif");
    label->SetFont(&font);
    form.SetFont(&font);
    EXPECT_EQ(label->Font()->Name(), u"Serif");
    // Label and form now have the same font name, so it is the flag that shows that the label
    // stopped following.
    EXPECT_FALSE(label->ParentFont());
}

// A field of a control's font set in place is that control's: it stops following its
// parent's font, so that a later change of the parent's font keeps what was set, and the
// change reaches the children that follow the control's font.
TEST(ControlTree, AFontChangedInPlaceChangesThatControlAndWhatFollowsIt)
{
    TForm form;
    auto* first = new TLabel(&form);
    auto* second = new TButton(&form);
    auto* panel = new TPanel(&form);
    auto* inside = new TLabel(&form);
    for (TControl* c : {static_cast<TControl*>(first), static_cast<TControl*>(second), static_cast<TControl*>(panel)})
        c->SetParent(&form);
    inside->SetParent(panel);
    first->Font()->SetName(u"Arial");
    EXPECT_FALSE(first->ParentFont());
    // The change went neither sideways to the button nor up to the form.
    EXPECT_EQ(second->Font()->Name(), u"Tahoma");
    EXPECT_EQ(form.Font()->Name(), u"Tahoma");
    form.Font()->SetSize(12);
    EXPECT_EQ(first->Font()->Name(), u"Arial") << "kept what was set";
    // Setting just the name detached the whole font: the size too stays as it was when the form's
    // goes to 12.
    EXPECT_EQ(first->Font()->Size(), 8);
    EXPECT_EQ(second->Font()->Size(), 12) << "follows its parent's font";
    EXPECT_EQ(inside->Font()->Size(), 12);
    // The panel stops following the form here, yet the label inside goes on following the panel,
    // so it turns red while the button keeps its colour.
    panel->Font()->SetColor(clRed);
    EXPECT_EQ(inside->Font()->Color(), clRed);
    EXPECT_EQ(second->Font()->Color(), clWindowText);
    EXPECT_TRUE(second->ParentFont());
    first->SetParentFont(true);  // follows again, from its parent's font now
    EXPECT_EQ(first->Font()->Name(), u"Tahoma");
    EXPECT_EQ(first->Font()->Size(), 12);
    // A label with no parent to follow still has a usable font.
    EXPECT_EQ(TLabel().Font()->Color(), clWindowText);
}

TEST(ControlTree, AnchorsKeepDistancesWhenTheParentResizes)
{
    struct TCase {
        TAnchors Anchors;
        TRect Bounds;  // of a child at 10, 20, 30 × 40 after its parent of 200 × 100 grows to 300 × 150
    };
    const TCase cases[] = {
        {AnchorBit(akLeft) | AnchorBit(akTop), Rect(10, 20, 40, 60)},
        {AnchorBit(akRight) | AnchorBit(akBottom), Rect(110, 70, 140, 110)},
        {AnchorBit(akLeft) | AnchorBit(akRight) | AnchorBit(akTop), Rect(10, 20, 140, 60)},
        // The centre keeps its place in proportion: 25 of 200 is 37 of 300, 40 of 100 is 60 of 150.
        {0, Rect(22, 40, 52, 80)},
    };
    for (const TCase& c : cases) {
        TPanel parent;
        parent.SetBevelOuter(TBevelCut::bvNone);
        parent.SetBounds(0, 0, 200, 100);
        auto* button = new TButton(&parent);
        button->SetParent(&parent);
        button->SetBounds(10, 20, 30, 40);
        button->SetAnchors(c.Anchors);
        parent.SetBounds(0, 0, 300, 150);
        EXPECT_EQ(button->BoundsRect(), c.Bounds) << int(c.Anchors);
        // Through any number of steps and sizes too small for it, back where it was.
        for (int width : {5, 0, 201, 199, 250}) parent.SetBounds(0, 0, width, 100);
        parent.SetBounds(0, 0, 200, 100);
        EXPECT_EQ(button->BoundsRect(), Rect(10, 20, 40, 60)) << int(c.Anchors);
    }
}

TEST(View, LearnsOfChangesPaintsAndDestruction)
{
    TRecordingView view;  // outlives the form, which tells it of its end
    TForm form;
    form.SetView(&view);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    auto* box = new TPaintBox(&form);
    box->SetParent(&form);
    form.Show();
    // Building and showing the form sends notices of its own; they are dropped so that the counts
    // begin at 0.
    view.Changes.clear();

    label->SetCaption(u"Hue:");
    // The same caption again is no change, so the count stays at 1.
    label->SetCaption(u"Hue:");
    EXPECT_EQ(view.Count(label, TControlChange::ccChanged), 1);
    box->Invalidate();
    EXPECT_EQ(view.Count(box, TControlChange::ccInvalidated), 1);
    // Invalidate only marks the box as needing paint; the painting, and its notice, come when the
    // messages are processed.
    Application()->ProcessMessages();
    EXPECT_EQ(view.Count(box, TControlChange::ccPainted), 1);
    delete label;
    EXPECT_EQ(view.Count(label, TControlChange::ccDestroying), 1);
    form.Hide();
}

TEST(PaintBox, PaintsOnARasterOfItsSizeOnlyWhileShowing)
{
    TForm form;
    auto* box = new TPaintBox(&form);
    box->SetParent(&form);
    box->SetBounds(5, 5, 25, 25);
    box->SetColor(clWhite);
    int paints = 0;
    box->OnPaint = [&](TObject*) {
        ++paints;
        // Right and bottom are exclusive, so this leaves the last row and column bare on purpose:
        // in a box of 25 it fills 0 to 23, and pixel 24 shows what lies behind.
        box->Canvas()->FillRect(Rect(0, 0, box->Width() - 1, box->Height() - 1));
    };
    box->Repaint();
    EXPECT_EQ(paints, 0) << "the form is not shown";

    form.Show();
    Application()->ProcessMessages();
    EXPECT_EQ(paints, 1);
    // Asserted because the pixels read next are taken from this raster.
    ASSERT_EQ(box->Raster()->Width(), 25);
    EXPECT_EQ(box->Canvas()->Pixels(0, 0), clWhite) << "the brush is the box's colour";
    EXPECT_EQ(box->Canvas()->Pixels(24, 24), ColorToRGB(clBtnFace)) << "the parent shows where nothing was drawn";

    box->SetBounds(5, 5, 202, 202);
    // Paints before it returns, with no messages processed. The count of 2 also shows that the
    // resize alone had not painted.
    box->Repaint();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(box->Raster()->Width(), 202);
    // The raster has grown with the box: the fill now reaches column 200 of 202.
    EXPECT_EQ(box->Canvas()->Pixels(200, 200), clWhite);

    box->Canvas()->SetPixels(3, 3, clRed);  // drawing outside a paint stays until the next
    // Nothing is pending after the Repaint, so this doesn't paint over the red pixel.
    Application()->ProcessMessages();
    EXPECT_EQ(box->Canvas()->Pixels(3, 3), clRed);
    form.Hide();
}

TEST(PageControl, OnlyTheActivePageShowsAndOnlyTabClicksFireEvents)
{
    TForm form;
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    pages->SetBounds(8, 8, 369, 337);
    std::vector<TTabSheet*> sheets;
    std::vector<TPaintBox*> boxes;
    for (int i = 0; i < 3; ++i) {
        sheets.push_back(new TTabSheet(&form));
        sheets.back()->SetPageControl(pages);
        boxes.push_back(new TPaintBox(&form));
        boxes.back()->SetParent(sheets.back());
    }
    // Relative to the page control of 369 × 337: 4 pixels are left at the sides and bottom (369 -
    // 4 = 365, 337 - 4 = 333) and 24 at the top, where the tabs are.
    EXPECT_EQ(sheets[1]->BoundsRect(), Rect(4, 24, 365, 333));
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    int changes = 0;
    bool allow = true;
    // Reads allow at the time of the call, so the test can switch refusal on later without a new
    // handler.
    pages->OnChanging = [&](TObject*, bool& AllowChange) { AllowChange = allow; };
    pages->OnChange = [&](TObject*) { ++changes; };
    std::vector<int> painted(3);
    // i is captured by value: the handlers run after the loop has ended, and each must keep its
    // own index.
    for (int i = 0; i < 3; ++i) boxes[size_t(i)]->OnPaint = [&, i](TObject*) { ++painted[size_t(i)]; };
    form.Show();
    Application()->ProcessMessages();
    EXPECT_EQ(painted, (std::vector<int>{1, 0, 0}));

    // A change made by code fires no OnChange; TabClicked below stands for the user's click and
    // does.
    pages->SetActivePageIndex(2);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(boxes[2]->Showing());
    EXPECT_FALSE(boxes[0]->Showing());
    Application()->ProcessMessages();
    EXPECT_EQ(painted, (std::vector<int>{1, 0, 1})) << "a page that comes to the front is painted";

    pages->TabClicked(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    allow = false;
    pages->TabClicked(0);
    EXPECT_EQ(pages->ActivePageIndex(), 1) << "OnChanging refused";
    // An index with no page leaves no page active; it does not throw.
    pages->SetActivePageIndex(7);
    EXPECT_EQ(pages->ActivePage(), nullptr);
    TPageControl other;
    TTabSheet foreign;
    // foreign is declared after other so that it is destroyed first: a page control frees the
    // pages it still holds, and this one is not on the heap.
    foreign.SetPageControl(&other);
    EXPECT_THROW(pages->SetActivePage(&foreign), EInvalidOperation);
    form.Hide();
}

namespace {

// The name must be that of a control that holder owns: the result of the search is cast and used
// without a check.
TRect BoundsOf(const TComponent* holder, const char16_t* name)
{
    return static_cast<TControl*>(holder->FindComponent(name))->BoundsRect();
}

}  // namespace

TEST(Align, EdgesInTheirOrderThenTheRestFollowTheParentsSize)
{
    // Children in list order: Top1, Left, Bottom, Top2, Right, Client, Free.
    TPanel parent;
    // Without a bevel the whole of the panel, from 0, 0, is there for its children.
    parent.SetBevelOuter(TBevelCut::bvNone);
    parent.SetBounds(0, 0, 300, 200);
    struct TChild {
        const char16_t* Name;
        TAlign Align;
        TRect Given;
    };
    const TChild children[] = {
        {u"Top1", TAlign::alTop, Rect(7, 90, 7 + 10, 90 + 20)},   {u"Left", TAlign::alLeft, Rect(0, 0, 50, 5)},
        {u"Bottom", TAlign::alBottom, Rect(0, 0, 1, 30)},          {u"Top2", TAlign::alTop, Rect(0, 0, 1, 10)},
        {u"Right", TAlign::alRight, Rect(0, 0, 40, 1)},            {u"Client", TAlign::alClient, Rect(1, 2, 3, 4)},
        {u"Free", TAlign::alNone, Rect(5, 5, 15, 15)},
    };
    for (const TChild& c : children) {
        // The panel owns the children too, which is what lets BoundsOf find them by name.
        auto* child = new TPanel(&parent);
        child->SetName(c.Name);
        child->SetBounds(c.Given.Left, c.Given.Top, c.Given.Width(), c.Given.Height());
        child->SetAlign(c.Align);
        // The parent comes last, so the child arrives with its size and alignment already set and
        // is laid out from them.
        child->SetParent(&parent);
    }
    // An action and the bounds that all seven children must have after it. The steps build on each
    // other and can't be reordered or left out.
    struct TStep {
        const char* What;
        std::function<void()> Do;
        TRect Top1, Left, Bottom, Top2, Right, Client, Free;
    };
    auto child = [&](const char16_t* name) { return static_cast<TControl*>(parent.FindComponent(name)); };
    // In 300 × 200 the top and bottom edges go first over the full width: 20 and 10 from above, 30
    // from below, leaving y from 30 to 170. Left and right then take 50 and 40 of that height, and
    // the client gets 50 to 260. In the 30 × 35 parent the right child keeps its width of 40 and
    // so begins at 30 - 40 = -10, while heights and widths that would be negative become 0.
    const TStep steps[] = {
        {"placed", [] {}, Rect(0, 0, 300, 20), Rect(0, 30, 50, 170), Rect(0, 170, 300, 200), Rect(0, 20, 300, 30),
         Rect(260, 30, 300, 170), Rect(50, 30, 260, 170), Rect(5, 5, 15, 15)},
        {"parent resized", [&] { parent.SetBounds(0, 0, 400, 300); }, Rect(0, 0, 400, 20), Rect(0, 30, 50, 270),
         Rect(0, 270, 400, 300), Rect(0, 20, 400, 30), Rect(360, 30, 400, 270), Rect(50, 30, 360, 270), Rect(5, 5, 15, 15)},
        {"an edge's own size changed, the rest of its bounds refused",
         [&] { child(u"Top1")->SetBounds(9, 9, 9, 25); }, Rect(0, 0, 400, 25), Rect(0, 35, 50, 270),
         Rect(0, 270, 400, 300), Rect(0, 25, 400, 35), Rect(360, 35, 400, 270), Rect(50, 35, 360, 270), Rect(5, 5, 15, 15)},
        {"hidden: leaves its place", [&] { child(u"Top1")->Hide(); }, Rect(0, 0, 400, 25), Rect(0, 10, 50, 270),
         Rect(0, 270, 400, 300), Rect(0, 0, 400, 10), Rect(360, 10, 400, 270), Rect(50, 10, 360, 270), Rect(5, 5, 15, 15)},
        {"no longer aligned: keeps its bounds", [&] { child(u"Left")->SetAlign(TAlign::alNone); }, Rect(0, 0, 400, 25),
         Rect(0, 10, 50, 270), Rect(0, 270, 400, 300), Rect(0, 0, 400, 10), Rect(360, 10, 400, 270), Rect(0, 10, 360, 270),
         Rect(5, 5, 15, 15)},
        {"too small: nothing is less than empty", [&] { parent.SetBounds(0, 0, 30, 35); }, Rect(0, 0, 400, 25),
         Rect(0, 10, 50, 270), Rect(0, 5, 30, 35), Rect(0, 0, 30, 10), Rect(-10, 10, 30, 10), Rect(0, 10, 0, 10),
         Rect(5, 5, 15, 15)},
        {"removed: the others close up", [&] { child(u"Top2")->SetParent(nullptr); }, Rect(0, 0, 400, 25),
         Rect(0, 10, 50, 270), Rect(0, 5, 30, 35), Rect(0, 0, 30, 10), Rect(-10, 0, 30, 5), Rect(0, 0, 0, 5),
         Rect(5, 5, 15, 15)},
    };
    for (const TStep& s : steps) {
        s.Do();
        SCOPED_TRACE(s.What);
        // Must be in the same order as children, as one index serves both.
        const TRect expected[] = {s.Top1, s.Left, s.Bottom, s.Top2, s.Right, s.Client, s.Free};
        for (size_t i = 0; i < std::size(children); ++i)
            EXPECT_EQ(BoundsOf(&parent, children[i].Name), expected[i]) << StringToUtf8(children[i].Name);
    }
}

TEST(Align, InsideAFormsClientAreaAPanelsBevelsAndAGroupBoxsFrameOnceTheFormIsRead)
{
    TForm form;
    form.ReadFormResource("object F: TForm\n  BorderStyle = bsDialog\n  ClientWidth = 300\n  ClientHeight = 200\n"
                          "  object Bar: TPanel\n    Left = 40\n    Top = 150\n    Width = 10\n    Height = 30\n"
                          "    Align = alBottom\n  end\n"
                          "  object Box: TGroupBox\n    Width = 80\n    Align = alLeft\n"
                          "    object Choice: TListBox\n      Align = alClient\n    end\n  end\n"
                          "  object Body: TPanel\n    Width = 20\n    Height = 20\n    Align = alClient\n"
                          "    BevelInner = bvLowered\n    BorderWidth = 3\n"
                          "    object Inner: TMemo\n      Align = alClient\n    end\n  end\nend\n");
    // Bar keeps its height of 30 and loses the position it was given: 200 - 30 = 170. Box then
    // takes 80 from the left of what remains, and Body the rest, 220 × 170.
    EXPECT_EQ(BoundsOf(&form, u"Bar"), Rect(0, 170, 300, 200));
    EXPECT_EQ(BoundsOf(&form, u"Box"), Rect(0, 0, 80, 170));
    EXPECT_EQ(BoundsOf(&form, u"Body"), Rect(80, 0, 300, 170));
    // Border 3, then a bevel on each side of it: 5 pixels in from each edge.
    EXPECT_EQ(BoundsOf(&form, u"Inner"), Rect(5, 5, 215, 165));
    // Below the caption's line of the box's font and inside the frame.
    TCanvas canvas;
    // The caption's height depends on the font, so it is measured with the box's own font instead
    // of being written as a number.
    canvas.Font()->Assign(static_cast<TControl*>(form.FindComponent(u"Box"))->Font());
    const int caption = canvas.TextHeight(u"0");
    ASSERT_GT(caption, 0);
    // 2 pixels of frame at the sides and bottom: 80 - 2 = 78, 170 - 2 = 168.
    EXPECT_EQ(BoundsOf(&form, u"Choice"), Rect(2, caption + 2, 78, 168));
    // The change passes down two levels: Bar moves up by 100, and the children inside Body and Box
    // shrink by as much.
    form.SetClientHeight(100);
    EXPECT_EQ(BoundsOf(&form, u"Bar"), Rect(0, 70, 300, 100));
    EXPECT_EQ(BoundsOf(&form, u"Inner"), Rect(5, 5, 215, 65));
    EXPECT_EQ(BoundsOf(&form, u"Choice"), Rect(2, caption + 2, 78, 68));
}

TEST(Align, MovedFromTheTopToASideItKeepsItsThickness)
{
    TPanel parent;
    parent.SetBevelOuter(TBevelCut::bvNone);
    parent.SetBounds(0, 0, 300, 200);
    auto* bar = new TPanel(&parent);
    bar->SetHeight(30);
    bar->SetParent(&parent);
    const std::pair<TAlign, TRect> steps[] = {
        {TAlign::alTop, Rect(0, 0, 300, 30)},    {TAlign::alLeft, Rect(0, 0, 30, 200)},
        {TAlign::alBottom, Rect(0, 170, 300, 200)}, {TAlign::alClient, Rect(0, 0, 300, 200)},
        {TAlign::alNone, Rect(0, 0, 300, 200)},
    };
    // One bar goes through all the steps. At the top it is 30 high; on the left that thickness
    // becomes its width, and at the bottom its height again. alNone leaves the bounds of the step
    // before.
    for (const auto& [align, placed] : steps) {
        bar->SetAlign(align);
        EXPECT_EQ(bar->BoundsRect(), placed) << int(align);
    }
}

TEST(Align, AtDesignTimeAHiddenControlKeepsItsPlace)
{
    for (bool designing : {false, true}) {
        TPanel parent;
        parent.SetBevelOuter(TBevelCut::bvNone);
        parent.SetBounds(0, 0, 100, 100);
        parent.SetDesigning(designing);
        auto* top = new TPanel(&parent);
        auto* rest = new TPanel(&parent);
        top->SetAlign(TAlign::alTop);
        top->SetHeight(30);
        rest->SetAlign(TAlign::alClient);
        top->SetParent(&parent);
        rest->SetParent(&parent);
        top->Hide();
        // When designing, the hidden panel still takes its 30 pixels, so the other starts at y =
        // 30; otherwise it gets the whole parent.
        EXPECT_EQ(rest->BoundsRect(), designing ? Rect(0, 30, 100, 100) : Rect(0, 0, 100, 100)) << designing;
    }
}

TEST(Align, ToolBarsStatusBarsAndSplittersHaveTheirOwnAndTheWriterLeavesItOut)
{
    // Own is the alignment a class begins with, and Placed follows from it and the default size.
    // Other is any different value, and Written the line it must then have in the text.
    struct TCase {
        const char* Class;
        TAlign Own;
        TRect Placed;  // in a client area of 200 × 100, the file giving the control no bounds
        TAlign Other;
        const char* Written;
    };
    const TCase cases[] = {
        {"TToolBar", TAlign::alTop, Rect(0, 0, 200, 29), TAlign::alNone, "Align = alNone"},
        {"TStatusBar", TAlign::alBottom, Rect(0, 81, 200, 100), TAlign::alNone, "Align = alNone"},
        {"TSplitter", TAlign::alLeft, Rect(0, 0, 3, 100), TAlign::alRight, "Align = alRight"},
        {"TPanel", TAlign::alNone, Rect(0, 0, 185, 41), TAlign::alClient, "Align = alClient"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class);
        TForm form;
        // The text names no alignment, so the one read back below is the class's own.
        form.ReadFormResource(std::string("object F: TForm\n  ClientWidth = 200\n  ClientHeight = 100\n  object X: ") +
                              c.Class + "\n  end\nend\n");
        auto* x = static_cast<TControl*>(form.FindComponent(u"X"));
        EXPECT_EQ(x->Align(), c.Own);
        EXPECT_EQ(x->BoundsRect(), c.Placed);
        // A value equal to the class's own is left out, since reading the text gives it back
        // anyway.
        EXPECT_EQ(WriteComponentResource(&form).find("Align"), std::string::npos);
        // For a tool bar even alNone has to be written: left out, it would be read back as alTop.
        x->SetAlign(c.Other);
        EXPECT_NE(WriteComponentResource(&form).find(c.Written), std::string::npos);
    }
}

TEST(Align, AControlOfAnUnknownClassFollowsItsKeptAlignment)
{
    RegisterVclClasses();  // which makes an object of an unknown class with bounds a control
    TPanel parent;
    parent.SetBevelOuter(TBevelCut::bvNone);
    parent.SetBounds(0, 0, 300, 200);
    TFormFile file = TFormFile::Parse("object Editor: TSynEdit\n  Width = 60\n  Height = 100\n  Align = alRight\nend\n");
    auto* editor = static_cast<TControl*>(CreateUnknownComponent(file.Root, file.Source()));
    editor->SetBounds(0, 0, 60, 100);
    editor->SetParent(&parent);
    EXPECT_EQ(editor->BoundsRect(), Rect(240, 0, 300, 200));
    SetStrProp(editor, GetPropInfo(PublishedClass(editor), u"Align"), u"alTop");
    EXPECT_EQ(editor->BoundsRect(), Rect(0, 0, 300, 60));
    SetStrProp(editor, GetPropInfo(PublishedClass(editor), u"Align"), u"alNone");
    EXPECT_EQ(editor->BoundsRect(), Rect(0, 0, 300, 60));
}
