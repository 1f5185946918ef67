#include "DesignCommands.h"

#include "rtl/SysUtils.h"
#include "vcl/Controls.h"
#include "vcl/Menus.h"

#include <algorithm>
#include <unordered_set>

namespace {

TComponent* ComponentOf(TPersistent* object)
{
    for (TPersistent* p = object; p; p = p->GetOwner())
        if (auto* component = Is<TComponent>(p)) return component;
    return nullptr;
}

bool Contains(const std::vector<TComponent*>& list, const TComponent* component)
{
    return std::find(list.begin(), list.end(), component) != list.end();
}

}  // namespace

void TFormChange::Add(const TFormChange& other)
{
    for (TComponent* c : other.Components)
        if (!Contains(Components, c)) Components.push_back(c);
    Structure = Structure || other.Structure;
    All = All || other.All;
}

TComponentPlace TComponentPlace::Of(const TComponent* component)
{
    TComponentPlace place;
    place.Owner = component->Owner();
    place.Parent = component->GetParentComponent();
    if (auto* control = dynamic_cast<const TControl*>(component); control && control->Parent())
        place.Index = control->Parent()->ControlIndex(control);
    if (auto* control = dynamic_cast<const TWinControl*>(component); control && control->Parent())
        place.TabOrder = control->TabOrder();
    if (auto* item = dynamic_cast<const TMenuItem*>(component); item && item->Parent())
        place.Index = item->Parent()->IndexOf(item);
    return place;
}

void PlaceComponent(TComponent* component, const TComponentPlace& place)
{
    auto setParent = [&] {
        if (component->GetParentComponent() != place.Parent) component->SetParentComponent(place.Parent);
    };
    if (!place.Owner) {
        // Off the form: out of its parent first, so that the parent lets go of it as a child.
        setParent();
        if (TComponent* owner = component->Owner()) owner->RemoveComponent(component);
        return;
    }
    if (component->Owner() != place.Owner) place.Owner->InsertComponent(component);
    setParent();
    if (auto* item = Is<TMenuItem>(component); item && item->Parent() && place.Index >= 0 &&
                                                item->Parent()->IndexOf(item) != place.Index) {
        TMenuItem* holder = item->Parent();
        holder->Remove(item);
        holder->Insert(place.Index, item);
    }
    auto* control = Is<TControl>(component);
    if (!control || !control->Parent()) return;
    if (place.Index >= 0) control->Parent()->SetControlIndex(control, place.Index);
    if (auto* windowed = Is<TWinControl>(component); windowed && place.TabOrder >= 0) windowed->SetTabOrder(place.TabOrder);
}

// ---- TStateTarget ----------------------------------------------------------------------

TStateTarget::TStateTarget(TPersistent* object) : FObject(object), FComponent(ComponentOf(object))
{
    if (auto* item = Is<TCollectionItem>(object); item && item->Collection()) {
        FCollection = item->Collection();
        FID = item->ID();
    }
}

TPersistent* TStateTarget::Resolve() const
{
    if (!FCollection) return FObject;
    for (int i = 0; i < FCollection->Count(); ++i)
        if (FCollection->Items(i)->ID() == FID) return FCollection->Items(i);
    return nullptr;
}

// ---- TCommandPart ----------------------------------------------------------------------

TCommandPart::~TCommandPart()
{
    // What is off the form on this side belongs to the command; what it held goes first.
    for (auto it = Moves.rbegin(); it != Moves.rend(); ++it)
        if (!(Done ? it->To : it->From).Owner) delete it->Component;
}

bool TCommandPart::Empty() const
{
    return Moves.empty() && Values.empty() && BoundsBefore.Empty() && BoundsAfter.Empty();
}

namespace {

// Each place was taken with the others there: what a step puts back onto the form goes to
// its place again from the first place on, so that none that followed takes an earlier one's.
void TakePlacesInOrder(const std::vector<TComponentMove>& moves)
{
    std::vector<const TComponentMove*> back;
    for (const TComponentMove& m : moves)
        if (m.From.Owner) back.push_back(&m);
    if (back.size() < 2) return;
    std::stable_sort(back.begin(), back.end(), [](auto* a, auto* b) { return a->From.Index < b->From.Index; });
    for (const TComponentMove* m : back) PlaceComponent(m->Component, m->From);
    std::stable_sort(back.begin(), back.end(), [](auto* a, auto* b) { return a->From.TabOrder < b->From.TabOrder; });
    for (const TComponentMove* m : back)
        if (auto* windowed = Is<TWinControl>(m->Component); windowed && windowed->Parent() && m->From.TabOrder >= 0)
            windowed->SetTabOrder(m->From.TabOrder);
}

}  // namespace

void TCommandPart::Undo()
{
    for (auto it = Moves.rbegin(); it != Moves.rend(); ++it) PlaceComponent(it->Component, it->From);
    TakePlacesInOrder(Moves);
    for (const TReference& r : References)
        if (GetObjectProp(r.Holder, r.Prop) != r.Target) SetObjectProp(r.Holder, r.Prop, r.Target);
    for (const TValues& v : Values)
        if (TPersistent* object = v.Target.Resolve()) v.Before.Restore(object);
    BoundsBefore.Restore();
    Done = false;
}

void TCommandPart::Redo()
{
    for (const TComponentMove& m : Moves) PlaceComponent(m.Component, m.To);
    for (const TValues& v : Values)
        if (TPersistent* object = v.Target.Resolve()) v.After.Restore(object);
    BoundsAfter.Restore();
    Done = true;
}

TFormChange TCommandPart::Change() const
{
    TFormChange change;
    for (const TComponentMove& m : Moves) change.Components.push_back(m.Component);
    change.Structure = !Moves.empty();
    for (const TValues& v : Values) {
        if (v.Target.Component() && !Contains(change.Components, v.Target.Component()))
            change.Components.push_back(v.Target.Component());
        if (v.Before.Holds(u"Name") || v.Before.HoldsItems()) change.Structure = true;
    }
    TFormChange bounds;
    bounds.Components = BoundsAfter.Controls();
    change.Add(bounds);
    return change;
}

// ---- TDesignCommand --------------------------------------------------------------------

TDesignCommand::TDesignCommand(String name, String mergeKey, std::unique_ptr<TCommandPart> part)
    : FName(std::move(name)), FMergeKey(std::move(mergeKey))
{
    FParts.push_back(std::move(part));
}

void TDesignCommand::Undo()
{
    for (auto it = FParts.rbegin(); it != FParts.rend(); ++it) (*it)->Undo();
}

void TDesignCommand::Redo()
{
    for (auto& part : FParts) part->Redo();
}

TFormChange TDesignCommand::Change() const
{
    TFormChange change;
    for (const auto& part : FParts) change.Add(part->Change());
    return change;
}

void TDesignCommand::Absorb(TDesignCommand&& later)
{
    for (auto& part : later.FParts) FParts.push_back(std::move(part));
    later.FParts.clear();
}

// ---- References ------------------------------------------------------------------------

namespace {

void CollectReferences(TObject* holder, const std::unordered_set<const TComponent*>& targets, int depth,
                       std::vector<TCommandPart::TReference>& out)
{
    constexpr int MaxDepth = 8;
    for (const TPropInfo* p : GetPropInfos(holder->ClassType())) {
        if (p->PropType->Kind != TTypeKind::tkClass) continue;
        TObject* value = nullptr;
        try {
            value = GetObjectProp(holder, p);
        } catch (const Exception&) {
            continue;
        }
        if (auto* component = Is<TComponent>(value)) {
            if (p->Set && targets.count(component)) out.push_back({holder, p, component});
        } else if (value && !Is<TCollection>(value) && depth < MaxDepth && !IsComponentClass(p->PropType->ClassType)) {
            CollectReferences(value, targets, depth + 1, out);
        }
    }
}

void CollectOwned(const TComponent* owner, std::vector<TComponent*>& out)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        out.push_back(owner->Components(i));
        CollectOwned(owner->Components(i), out);
    }
}

}  // namespace

std::vector<TCommandPart::TReference> ReferencesTo(const TComponent* root, const std::vector<TComponent*>& targets)
{
    std::unordered_set<const TComponent*> gone(targets.begin(), targets.end());
    std::vector<TComponent*> holders{const_cast<TComponent*>(root)};
    CollectOwned(root, holders);
    std::vector<TCommandPart::TReference> references;
    for (TComponent* holder : holders)
        if (!gone.count(holder)) CollectReferences(holder, gone, 0, references);
    return references;
}
