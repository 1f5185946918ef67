// Components as form-file objects, driven by the published-property tables: what the
// writer stores of each (the properties off their defaults, in the class's order; an unknown
// class's kept properties as they are), and bringing an object read from a file up to date
// with its component, so that what didn't change keeps its bytes.
#pragma once

#include "formfile/FormFile.h"
#include "rtl/Classes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

struct TEntry;
using TEntries = std::vector<TEntry>;

// A property's value as the writer stores it.
struct TEntry {
    String Path;                      // "Caption", "Font.Name", "Lines.Strings"
    const TPropInfo* Prop = nullptr;  // nullptr: a string list's lines, or a kept property
    // The value now: of a property, as its getter gives it (a reference's or an event's as
    // the name written, "nil" for none); of the others, as written (FormValueOf gives both).
    TValue Now;
    TFormValue Value;
    bool Stored = true;               // false: at its default, so not written
    bool Kept = false;                // a property of an unknown class, as the file gave it…
    bool Edited = false;              // … and whether a person changed it since
    bool IsCollection = false;        // a collection: its items, whose entries ItemEntries gives
    std::vector<const TObject*> ItemObjects;
    const TComponent* Root = nullptr;  // of a collection: what its items' references are written against…
    int Depth = 0;                     // … and how deep in sub-objects it is
};

// The entries of a collection's item, made when asked for: a collection of 100,000 items
// needs those of one item at a time.
TEntries ItemEntries(const TEntry& collection, size_t item);

// The entry's value as the file stores it.
TFormValue FormValueOf(const TEntry& entry);

// The entries of a component's stored properties; references to components are written
// by name, "Owner.Name" for a component another root owns.
TEntries CollectComponent(const TComponent* component, const TComponent* root);

// Marks as stored only the entries whose values differ from Ancestor's (the entries of the
// same component as its ancestor's file makes it): an inherited component writes what it
// changes of its ancestor, its own default too where the ancestor has another value.
void CompareWithAncestor(TEntries& entries, const TEntries& ancestor);

// The component a child is written inside: its parent when the root owns that, else the root.
const TComponent* WrittenParent(const TComponent* component, const TComponent* root);

using TBuilt = std::vector<std::pair<TComponent*, TFormObject*>>;

// An object for Component and, inside it, those of Candidates that are written in it; Built
// lists each component with its object.
std::unique_ptr<TFormObject> BuildObject(TComponent* component, const TComponent* root,
                                         const std::vector<TComponent*>& candidates, TBuilt& built);
// Objects for Components, each with those of them written inside it: one for each whose
// written parent isn't among them, in their order, with its component.
std::vector<std::pair<TComponent*, std::unique_ptr<TFormObject>>> BuildObjects(const std::vector<TComponent*>& components,
                                                                               const TComponent* root, TBuilt& built);

// What the components of a form had, right after reading, that their file doesn't say: a
// value the file leaves out that the component has from its making, one that follows from
// another component (a parent's colour or font), one that a component worked out for
// itself. Each such entry is known by a hash of its path and value text, so that saving
// tells it from a change without a copy of the form; what one object differs in is kept as
// a set, which objects that differ alike share (the labels of a form that follow its font,
// the buttons whose file leaves out a size their class gives).
class TDeviations {
public:
    bool Contains(const TObject* object, uint64_t hash) const;
    // What Object differs in, found in one look at it: known from the next Commit on, in
    // place of what was known.
    void Found(const TObject* object, std::vector<uint64_t> hashes);
    void Commit();
    // What Object was known to differ in stays known through the next Commit: an object
    // that no save looks at for now (a component off the form that an undo may bring back).
    void Keep(const TObject* object);
    // The identities (TCollectionItem::ID) of a collection's items in the order the file
    // has them, known by a hash of its object and path.
    const std::vector<int>* ItemIDs(uint64_t collection) const;
    void SetItemIDs(uint64_t collection, std::vector<int> ids) { FItemIDs[collection] = std::move(ids); }
    // What the file said of a value that a save wrote anew or took out, by a hash of its
    // object and path: a value set back to that (an undo after a save) is written with the
    // file's text again.
    const TFormValue* Former(uint64_t path) const;
    void SetFormer(uint64_t path, TFormValue value) { FFormer[path] = std::move(value); }

private:
    // What Object is known to differ in, sorted; empty when nothing.
    std::span<const uint64_t> Known(const TObject* object) const;
    // The set of Hashes among those found so far, added when none has them.
    uint32_t FoundSet(const std::vector<uint64_t>& hashes);

    std::unordered_map<uint64_t, std::vector<int>> FItemIDs;
    std::unordered_map<uint64_t, TFormValue> FFormer;
    // The objects by address, each with its set: set i is FHashes[FSetStarts[i]] up to
    // FHashes[FSetStarts[i + 1]], sorted.
    std::vector<std::pair<const TObject*, uint32_t>> FObjects;
    std::vector<uint64_t> FHashes;
    std::vector<uint32_t> FSetStarts{0};
    // The same, found since the last Commit, and the sets by a hash of what they hold.
    std::vector<std::pair<const TObject*, uint32_t>> FFoundObjects;
    std::vector<uint64_t> FFoundHashes;
    std::vector<uint32_t> FFoundStarts{0};
    std::unordered_map<uint64_t, uint32_t> FFoundSets;
};

// What Reflect does: Learn records what differs from the file (right after reading); Apply
// brings the file's properties up to date with the entries, but for the differences known.
enum class TReflectMode { Learn, Apply };

// Brings the properties of an object read from a file up to date with its entries now: a
// value that reads as the object's value keeps its bytes, and so does a difference that
// Deviations knows (a value kept unapplied is one); a changed value is written anew, one
// back at its default removed, one newly set inserted after the property before it;
// collection items are matched by identity, each kept, changed, moved, added or removed. Object is
// the component the entries are of.
void Reflect(std::vector<TFormProperty>& props, const TEntries& now, const TObject* object, TDeviations& deviations,
             TReflectMode mode);

// What Reflect needs of Component against Props, its object's properties: CollectComponent's
// entries less those at their default that the file leaves out and Deviations knows nothing
// of (in Learn mode: that the file leaves out), which Reflect passes over; a component has
// dozens of properties and its file names a few.
TEntries ReflectedEntries(const std::vector<TFormProperty>& props, const TComponent* component, const TComponent* root,
                          const TDeviations& deviations, TReflectMode mode);
