// What an edit may change, taken before and after it so that its undo step keeps only what
// changed and can put either side back: the published state of objects (TObjectState) and
// the bounds of a form's controls (TBoundsState), which a layout changes for controls
// that the edit never touched.
#pragma once

#include "rtl/Classes.h"
#include "rtl/Types.h"

#include <vector>

class TControl;

// An object's published state: the value of every property it writes or reads back (its
// sub-objects' too: Font.Size), a string list's lines, what it keeps as text, and, when
// taken with items, its collections' items with their identities.
class TObjectState {
public:
    TObjectState();
    ~TObjectState();
    TObjectState(TObjectState&&) noexcept;
    TObjectState& operator=(TObjectState&&) noexcept;
    TObjectState(const TObjectState&);
    TObjectState& operator=(const TObjectState&);

    // What Object holds now. Without Items a collection isn't taken: a form's planner may
    // hold 100,000 items, which an edit of one value leaves alone.
    static TObjectState Take(const TObject* object, bool items);
    // Drops from Before and After, taken of one object, what they agree on.
    static void Reduce(TObjectState& before, TObjectState& after);
    bool Empty() const { return FEntries.empty(); }
    // Gives Object what this state holds where it differs, items made again with their
    // identities where they went; twice over, so that a value that setting a later one
    // changed (a font that ParentFont copies, bounds that Align gives) ends as it was taken.
    void Restore(TObject* object) const;
    // Whether the state holds the top-level property Name (compared without regard to case).
    bool Holds(StringView name) const;
    // Whether it holds a collection's items (they differ in which items there are).
    bool HoldsItems() const;

private:
    struct TEntry;
    static TObjectState TakeAt(const TObject* object, bool items, int depth);
    void RestoreOnce(TObject* object) const;
    std::vector<TEntry> FEntries;
};

// Where each control of a form is: its bounds, for every control inside the root.
class TBoundsState {
public:
    static TBoundsState Take(const TComponent* root);
    // Drops from Before and After the controls that stayed where they were.
    static void Reduce(TBoundsState& before, TBoundsState& after);
    bool Empty() const { return FPlaces.empty(); }
    // Puts every control back where it was taken.
    void Restore() const;
    std::vector<TComponent*> Controls() const;

private:
    struct TPlace {
        TControl* Control;
        TRect Bounds;
    };
    std::vector<TPlace> FPlaces;  // parents before their children, each parent's controls in their order
};
