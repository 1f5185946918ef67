#include "ObjectState.h"

#include "rtl/SysUtils.h"
#include "vcl/Controls.h"
#include "formfile/UnknownClasses.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <variant>

namespace {

constexpr int MaxSubObjectDepth = 8;

// The properties whose values make an object's state, in the class's order: those it
// writes or reads back (the writer's own rule: not one that another property stands for),
// each name once, settable, or holding an object of its own.
const std::vector<const TPropInfo*>& StateProperties(TClass cls)
{
    // A class made at run time (kept properties) stands on one made at compile time, which
    // outlives it: the kept properties are taken apart.
    while (cls->ClassParent() && !cls->OwnProperties().empty() && cls->OwnProperties()[0].PropType == TypeInfoKeptText())
        cls = cls->ClassParent();
    static std::mutex lock;
    static std::unordered_map<TClass, std::vector<const TPropInfo*>> known;
    std::lock_guard guard(lock);
    auto it = known.find(cls);
    if (it != known.end()) return it->second;
    std::vector<const TPropInfo*> props;
    for (const TPropInfo* p : GetPropInfos(cls))
        if (p->Stored && GetPropInfo(cls, p->Name) == p && p->PropType != TypeInfoKeptText() &&
            (p->Set || p->PropType->Kind == TTypeKind::tkClass))
            props.push_back(p);
    return known.emplace(cls, std::move(props)).first->second;
}

bool SameValue(const TValue& a, const TValue& b)
{
    if (a.index() != b.index()) return false;
    // An event is its method's name; the closure a design-time form never binds.
    if (auto* m = std::get_if<TMethodValue>(&a)) return m->Name == std::get<TMethodValue>(b).Name;
    return std::visit(
        [&](const auto& x) {
            using V = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<V, TMethodValue>) return false;
            else return x == std::get<V>(b);
        },
        a);
}

bool SameKept(const TKeptProperty& a, const TKeptProperty& b)
{
    return a.Edited == b.Edited && FormValueText(a.Value, 0, "\n") == FormValueText(b.Value, 0, "\n");
}

std::vector<String> LinesOf(const TStringList& list)
{
    return std::vector<String>(list.begin(), list.end());
}

}  // namespace

struct TObjectState::TEntry {
    struct TItems {
        std::vector<int> IDs;
        std::vector<TObjectState> States;  // one for each item, in order
    };
    struct TKept {
        size_t Index;
        TKeptProperty Property;
    };
    using TLines = std::vector<String>;

    uint32_t Ordinal;        // where the property stands among the object's; kept ones follow
    const TPropInfo* Prop;   // nullptr for a kept property
    std::variant<TValue, TObjectState, TItems, TLines, TKept> Data;
};

TObjectState::TObjectState() = default;
TObjectState::~TObjectState() = default;
TObjectState::TObjectState(TObjectState&&) noexcept = default;
TObjectState& TObjectState::operator=(TObjectState&&) noexcept = default;
TObjectState::TObjectState(const TObjectState&) = default;
TObjectState& TObjectState::operator=(const TObjectState&) = default;

TObjectState TObjectState::Take(const TObject* object, bool items)
{
    return TakeAt(object, items, 0);
}

TObjectState TObjectState::TakeAt(const TObject* object, bool items, int depth)
{
    TObjectState state;
    if (!object) return state;
    std::vector<TEntry>& entries = state.FEntries;
    const std::vector<const TPropInfo*>& props = StateProperties(object->ClassType());
    for (uint32_t i = 0; i < props.size(); ++i) {
        const TPropInfo* p = props[i];
        TValue value;
        try {
            value = p->Get(object);
        } catch (const Exception&) {
            continue;  // what can't be read now isn't part of the state
        }
        if (p->PropType->Kind != TTypeKind::tkClass) {
            entries.push_back({i, p, std::move(value)});
            continue;
        }
        TObject* sub = std::holds_alternative<TObject*>(value) ? std::get<TObject*>(value) : nullptr;
        if (IsComponentClass(p->PropType->ClassType) || Is<TComponent>(sub)) {
            if (p->Set) entries.push_back({i, p, std::move(value)});
        } else if (auto* collection = Is<TCollection>(sub)) {
            if (!items) continue;
            TEntry::TItems taken;
            for (int k = 0; k < collection->Count(); ++k) {
                taken.IDs.push_back(collection->Items(k)->ID());
                taken.States.push_back(TakeAt(collection->Items(k), items, depth + 1));
            }
            entries.push_back({i, p, std::move(taken)});
        } else if (auto* list = Is<TStringList>(sub)) {
            entries.push_back({i, p, LinesOf(*list)});
        } else if (sub && depth < MaxSubObjectDepth) {
            entries.push_back({i, p, TakeAt(sub, items, depth + 1)});
        }
    }
    if (const TKeptProperties* kept = KeptPropertiesOf(object))
        for (size_t k = 0; k < kept->Properties().size(); ++k)
            entries.push_back({uint32_t(props.size() + k), nullptr, TEntry::TKept{k, kept->Properties()[k]}});
    return state;
}

void TObjectState::Reduce(TObjectState& before, TObjectState& after)
{
    std::vector<TEntry> keptBefore, keptAfter;
    auto b = before.FEntries.begin(), a = after.FEntries.begin();
    while (b != before.FEntries.end() || a != after.FEntries.end()) {
        // An entry that only one side has (a value that couldn't be read) stays on its side.
        if (a == after.FEntries.end() || (b != before.FEntries.end() && b->Ordinal < a->Ordinal)) {
            keptBefore.push_back(std::move(*b++));
            continue;
        }
        if (b == before.FEntries.end() || a->Ordinal < b->Ordinal) {
            keptAfter.push_back(std::move(*a++));
            continue;
        }
        bool same = false;
        if (b->Data.index() == a->Data.index()) {
            if (auto* v = std::get_if<TValue>(&b->Data)) {
                same = SameValue(*v, std::get<TValue>(a->Data));
            } else if (auto* sub = std::get_if<TObjectState>(&b->Data)) {
                Reduce(*sub, std::get<TObjectState>(a->Data));
                same = sub->Empty() && std::get<TObjectState>(a->Data).Empty();
            } else if (auto* items = std::get_if<TEntry::TItems>(&b->Data)) {
                auto& later = std::get<TEntry::TItems>(a->Data);
                // The same items: only what changed in them. Items that came or went keep
                // all they hold, to be made again from it.
                if (items->IDs == later.IDs) {
                    same = true;
                    for (size_t k = 0; k < items->States.size(); ++k) {
                        Reduce(items->States[k], later.States[k]);
                        same = same && items->States[k].Empty() && later.States[k].Empty();
                    }
                }
            } else if (auto* lines = std::get_if<TEntry::TLines>(&b->Data)) {
                same = *lines == std::get<TEntry::TLines>(a->Data);
            } else {
                same = SameKept(std::get<TEntry::TKept>(b->Data).Property, std::get<TEntry::TKept>(a->Data).Property);
            }
        }
        if (!same) {
            keptBefore.push_back(std::move(*b));
            keptAfter.push_back(std::move(*a));
        }
        ++b;
        ++a;
    }
    before.FEntries = std::move(keptBefore);
    after.FEntries = std::move(keptAfter);
}

void TObjectState::Restore(TObject* object) const
{
    RestoreOnce(object);
    RestoreOnce(object);
}

void TObjectState::RestoreOnce(TObject* object) const
{
    for (const TEntry& e : FEntries) {
        if (auto* kept = std::get_if<TEntry::TKept>(&e.Data)) {
            TKeptProperties* properties = KeptPropertiesOf(object);
            if (!properties || kept->Index >= properties->Properties().size() ||
                SameKept(properties->Properties()[kept->Index], kept->Property))
                continue;
            properties->Put(kept->Index, kept->Property);
            if (auto* keeps = dynamic_cast<TKeepsProperties*>(object)) keeps->KeptChanged();
            continue;
        }
        if (auto* value = std::get_if<TValue>(&e.Data)) {
            TValue now;
            try {
                now = e.Prop->Get(object);
            } catch (const Exception&) {
            }
            if (!SameValue(now, *value)) e.Prop->Set(object, *value);
            continue;
        }
        TObject* sub = GetObjectProp(object, e.Prop);
        if (auto* state = std::get_if<TObjectState>(&e.Data)) {
            if (sub) state->RestoreOnce(sub);
        } else if (auto* items = std::get_if<TEntry::TItems>(&e.Data)) {
            auto* collection = Is<TCollection>(sub);
            if (!collection) continue;
            // The items in the order taken, each found by its identity or made again with it.
            for (size_t i = 0; i < items->IDs.size(); ++i) {
                int at = -1;
                for (int k = int(i); k < collection->Count() && at < 0; ++k)
                    if (collection->Items(k)->ID() == items->IDs[i]) at = k;
                if (at < 0) collection->Insert(int(i), items->IDs[i]);
                else if (at != int(i)) collection->Move(at, int(i));
            }
            while (collection->Count() > int(items->IDs.size())) collection->Delete(collection->Count() - 1);
            for (size_t k = 0; k < items->States.size(); ++k) items->States[k].RestoreOnce(collection->Items(int(k)));
        } else if (auto* list = Is<TStringList>(sub)) {
            const auto& lines = std::get<TEntry::TLines>(e.Data);
            if (LinesOf(*list) == lines) continue;
            TStringList restored;
            for (const String& line : lines) restored.Add(line);
            list->Assign(&restored);
        }
    }
}

bool TObjectState::Holds(StringView name) const
{
    return std::any_of(FEntries.begin(), FEntries.end(), [&](const TEntry& e) { return e.Prop && SameText(e.Prop->Name, name); });
}

bool TObjectState::HoldsItems() const
{
    return std::any_of(FEntries.begin(), FEntries.end(), [](const TEntry& e) {
        if (std::holds_alternative<TEntry::TItems>(e.Data)) return true;
        auto* sub = std::get_if<TObjectState>(&e.Data);
        return sub && sub->HoldsItems();
    });
}

// ---- TBoundsState ----------------------------------------------------------------------

namespace {

void CollectControls(TControl* control, std::vector<TControl*>& out)
{
    out.push_back(control);
    if (auto* container = Is<TWinControl>(control))
        for (int i = 0; i < container->ControlCount(); ++i) CollectControls(container->Controls(i), out);
}

int Depth(const TControl* control)
{
    int depth = 0;
    for (const TControl* c = control->Parent(); c; c = c->Parent()) ++depth;
    return depth;
}

bool SameRect(const TRect& a, const TRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

TBoundsState TBoundsState::Take(const TComponent* root)
{
    TBoundsState state;
    auto* control = Is<TControl>(const_cast<TComponent*>(root));
    if (!control) return state;
    std::vector<TControl*> controls;
    CollectControls(control, controls);
    state.FPlaces.reserve(controls.size());
    for (TControl* c : controls) state.FPlaces.push_back({c, c->BoundsRect()});
    return state;
}

void TBoundsState::Reduce(TBoundsState& before, TBoundsState& after)
{
    std::vector<TPlace> keptBefore, keptAfter;
    auto keep = [&](const TPlace& was, const TPlace& now) {
        if (SameRect(was.Bounds, now.Bounds)) return;
        keptBefore.push_back(was);
        keptAfter.push_back(now);
    };
    // Most steps add, delete and move into another parent nothing, and then both walks meet
    // the same controls in the same order.
    const std::vector<TPlace>& b = before.FPlaces;
    const std::vector<TPlace>& a = after.FPlaces;
    auto sameControl = [](const TPlace& x, const TPlace& y) { return x.Control == y.Control; };
    if (std::equal(b.begin(), b.end(), a.begin(), a.end(), sameControl)) {
        for (size_t i = 0; i < b.size(); ++i) keep(b[i], a[i]);
    } else {
        std::unordered_map<const TControl*, const TPlace*> was;
        was.reserve(b.size());
        for (const TPlace& place : b) was.emplace(place.Control, &place);
        for (const TPlace& place : a)
            if (auto found = was.find(place.Control); found != was.end()) keep(*found->second, place);
    }
    before.FPlaces = std::move(keptBefore);
    after.FPlaces = std::move(keptAfter);
}

void TBoundsState::Restore() const
{
    // Parents first: a parent that takes its size back moves its anchored children, which
    // then take their own bounds back.
    std::vector<std::pair<int, const TPlace*>> order;
    order.reserve(FPlaces.size());
    for (const TPlace& place : FPlaces) order.push_back({Depth(place.Control), &place});
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, place] : order) {
        const TRect& r = place->Bounds;
        if (!SameRect(place->Control->BoundsRect(), r)) place->Control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
}

std::vector<TComponent*> TBoundsState::Controls() const
{
    std::vector<TComponent*> controls;
    controls.reserve(FPlaces.size());
    for (const TPlace& place : FPlaces) controls.push_back(place.Control);
    return controls;
}
