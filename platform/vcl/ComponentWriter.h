// Components as form-file objects, driven by the published-property tables: what the
// writer stores of each (the properties off their defaults, in the class's order, an
// unknown class's kept properties as they are), and bringing an object read from a file up
// to date with its component so that what didn't change keeps its bytes.
#pragma once

#include "rtl/Classes.h"
#include "vcl/FormFile.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A property's value as the writer stores it: nothing when it is at its default.
struct TEntry {
    String Path;  // "Caption", "Font.Name", "Lines.Strings"
    std::optional<TFormValue> Value;
    std::string Text;  // Value in the canonical layout, for comparing
    bool IsCollection = false;
    std::vector<std::vector<TEntry>> Items;  // a collection's items, each with its entries
};
using TEntries = std::vector<TEntry>;

// The entries of a component's stored properties; references to components are written
// by name, "Owner.Name" for a component another root owns.
TEntries CollectComponent(const TComponent* component, const TComponent* root);

// The component a child is written inside: its parent when the root owns that, else the root.
const TComponent* WrittenParent(const TComponent* component, const TComponent* root);

using TBuilt = std::vector<std::pair<TComponent*, TFormObject*>>;

// An object for Component and, inside it, those of Candidates that are written in it; Built
// lists each component with its object.
std::unique_ptr<TFormObject> BuildObject(TComponent* component, const TComponent* root,
                                         const std::vector<TComponent*>& candidates, TBuilt& built);

// Brings property nodes from the entries Before up to the entries Now: changed values are
// rewritten, values back at their default removed, newly set ones inserted after the
// property that precedes them in the class; the others keep their bytes.
void Reflect(std::vector<TFormProperty>& props, const TEntries& now, const TEntries& before);
