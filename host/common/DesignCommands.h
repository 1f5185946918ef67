// The steps of a form's undo history. A command carries what one step changed: which
// components came onto the form, left it or changed their parent (kept alive while they are
// off it, so that taking the step back puts the same objects back), the values that changed
// (of components, their sub-objects and collection items) and the bounds that a layout gave
// other controls; it undoes and redoes exactly that, and says what it touched.
#pragma once

#include "ObjectState.h"

#include "rtl/Classes.h"

#include <memory>
#include <vector>

// What a change touched, for the views of a form to show it.
struct TFormChange {
    // Components whose values or bounds changed, or that came or went.
    std::vector<TComponent*> Components;
    // Components or collection items came or went, or components changed their parent,
    // their order or their name: what lists them shows them afresh, and nothing may keep
    // an item it showed.
    bool Structure = false;
    // Anything may have changed (a form opened or made anew, an editor that changed the
    // form outside a step).
    bool All = false;

    void Add(const TFormChange& other);
};

// Where a component is on its form: its owner (none: off the form), the component that holds
// it (a control's parent), its place among what that one holds in order (its controls, a
// menu item's items) and its tab order.
struct TComponentPlace {
    TComponent* Owner = nullptr;
    TComponent* Parent = nullptr;
    int Index = -1;
    int TabOrder = -1;

    static TComponentPlace Of(const TComponent* component);
};

// A component's move: onto the form (From has no owner), off it (To has none), or to
// another parent or place.
struct TComponentMove {
    TComponent* Component;
    TComponentPlace From, To;
};

// The object whose values a command keeps: a component (or a sub-object of one), or a
// collection item, found again by its identity (an undo may have made it anew).
class TStateTarget {
public:
    explicit TStateTarget(TPersistent* object);
    TPersistent* Resolve() const;
    // The component the object belongs to.
    TComponent* Component() const { return FComponent; }

private:
    TPersistent* FObject;
    TCollection* FCollection = nullptr;
    int FID = -1;
    TComponent* FComponent;
};

// One part of a step: moves, references to components that went and come back with them,
// values of targets, and bounds.
struct TCommandPart {
    TCommandPart() = default;
    ~TCommandPart();
    TCommandPart(const TCommandPart&) = delete;
    TCommandPart& operator=(const TCommandPart&) = delete;

    struct TValues {
        TStateTarget Target;
        TObjectState Before, After;
    };
    // A reference that a component's removal cleared: Holder's Prop named Target.
    struct TReference {
        TObject* Holder;
        const TPropInfo* Prop;
        TComponent* Target;
    };
    std::vector<TComponentMove> Moves;  // in the order made: holders before what they hold
    std::vector<TReference> References;
    std::vector<TValues> Values;
    TBoundsState BoundsBefore, BoundsAfter;
    bool Done = true;  // which side the form is on now

    bool Empty() const;
    void Undo();
    void Redo();
    TFormChange Change() const;
};

class TDesignCommand {
public:
    // MergeKey: a command that follows with the same key (typing into one value again) is
    // taken into this one; empty: never.
    TDesignCommand(String name, String mergeKey, std::unique_ptr<TCommandPart> part);
    const String& Name() const { return FName; }
    const String& MergeKey() const { return FMergeKey; }
    void Undo();
    void Redo();
    TFormChange Change() const;
    // Takes Later's parts: undoing this takes back both.
    void Absorb(TDesignCommand&& later);

private:
    String FName;
    String FMergeKey;
    std::vector<std::unique_ptr<TCommandPart>> FParts;
};

// The references to Targets that the components of Root and their sub-objects hold: what
// removing Targets clears.
std::vector<TCommandPart::TReference> ReferencesTo(const TComponent* root, const std::vector<TComponent*>& targets);
// Puts Component where Place says: onto its owner and into its parent, at its place there, or
// off the form.
void PlaceComponent(TComponent* component, const TComponentPlace& place);
