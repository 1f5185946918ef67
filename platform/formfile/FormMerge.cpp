#include "formfile/FormMerge.h"

#include "formfile/FormMatch.h"
#include "formfile/SequenceMerge.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace {

enum TSide : uint8_t { Base, Ours, Theirs };

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

std::string Upper(const String& s) { return StringToUtf8(UpperCase(s)); }

// A three-way merge of orders: each side's changes; where both changed one stretch, ours'
// elements and then theirs' others, so that what both added is kept, theirs after ours.
std::vector<uint32_t> MergeOrder(std::span<const uint32_t> b, std::span<const uint32_t> o, std::span<const uint32_t> t)
{
    std::vector<uint32_t> out;
    out.reserve(o.size() + t.size() / 4);
    for (const TMergeRegion& r : MergeSequences(b, o, t)) {
        auto ours = o.subspan(r.OursBegin, r.OursEnd - r.OursBegin);
        auto theirs = t.subspan(r.TheirsBegin, r.TheirsEnd - r.TheirsBegin);
        if (r.Kind == TMergeRegion::Theirs) {
            out.insert(out.end(), theirs.begin(), theirs.end());
            continue;
        }
        out.insert(out.end(), ours.begin(), ours.end());
        if (r.Kind != TMergeRegion::Conflict) continue;
        const std::unordered_set<uint32_t> inOurs(ours.begin(), ours.end());
        for (uint32_t x : theirs)
            if (!inOurs.count(x)) out.push_back(x);
    }
    return out;
}

using TProps = std::vector<TFormProperty>;

// What the merge writes for one property.
struct TPropPlan {
    enum TFrom : uint8_t {
        FromOurs,
        FromTheirs,
        Conflict,
        Merge,  // both changed a collection's items, a set's elements or a long value's lines
        Made,   // a side's property with a value the merge gave it (a TabOrder made unique)
    };
    const TFormProperty* P[3] = {};
    TFrom From = FromOurs;
    uint8_t MadeFrom = Ours;  // Made: the side whose property it is
    std::string Value;        // Made: its value's text
};

// The properties of an object or item: one side's as they stand, or one by one.
struct TPropsPlan {
    int Whole = -1;  // the side whose properties are written as they stand; −1: Props
    std::vector<TPropPlan> Props;
};

bool MergeableKind(TFormValueKind kind, const TFormProperty& ours, const TFormProperty& theirs)
{
    switch (kind) {
    case TFormValueKind::vaCollection:
    case TFormValueKind::vaSet:
    case TFormValueKind::vaList: return true;
    case TFormValueKind::vaString: {
        // A text of many lines: each side may have changed other lines of it. (Binary data
        // is a whole: a picture made of two sides' bytes would be neither's.)
        auto lines = [](const TFormProperty& p) { return p.Value.Text().find_first_of("\r\n") != std::string_view::npos; };
        return lines(ours) && lines(theirs);
    }
    default: return false;
    }
}

std::vector<TPropPlan> PlanProperties(const TProps* b, const TProps* o, const TProps* t)
{
    TTextNumbers numbers;
    const TProps* lists[3] = {b, o, t};
    std::unordered_map<uint32_t, const TFormProperty*> byKey[3];
    std::vector<uint32_t> keys[3];
    for (int v = 0; v < 3; ++v) {
        if (!lists[v]) continue;
        // A name given twice (which no designer writes) is told apart by how many came before.
        std::unordered_map<std::string, int> seen;
        for (const TFormProperty& prop : *lists[v]) {
            std::string name = Upper(prop.Name());
            const int n = ++seen[name];
            const uint32_t key = numbers(n == 1 ? name : name + '#' + std::to_string(n));
            keys[v].push_back(key);
            byKey[v][key] = &prop;
        }
    }
    std::vector<TPropPlan> plans;
    std::unordered_set<uint32_t> planned;
    for (uint32_t key : MergeOrder(keys[Base], keys[Ours], keys[Theirs])) {
        if (!planned.insert(key).second) continue;
        TPropPlan plan;
        for (int v = 0; v < 3; ++v) {
            auto it = byKey[v].find(key);
            plan.P[v] = it == byKey[v].end() ? nullptr : it->second;
        }
        const TFormProperty *pb = plan.P[Base], *po = plan.P[Ours], *pt = plan.P[Theirs];
        if (SameFormProperty(po, pb)) {
            if (!pt) continue;
            plan.From = TPropPlan::FromTheirs;
        } else if (SameFormProperty(pt, pb) || SameFormProperty(po, pt)) {
            if (!po) continue;
            plan.From = TPropPlan::FromOurs;
        } else if (pb && po && pt && po->Value.Kind == pb->Value.Kind && pt->Value.Kind == pb->Value.Kind &&
                   MergeableKind(pb->Value.Kind, *po, *pt)) {
            plan.From = TPropPlan::Merge;
        } else {
            plan.From = TPropPlan::Conflict;
        }
        plans.push_back(plan);
    }
    return plans;
}

// What the merge writes for one item of a collection that both sides changed.
struct TItemPlan {
    enum TFrom : uint8_t { FromOurs, FromTheirs, Merged, Conflict };
    const TFormItem* Item[3] = {};
    TFrom From = FromOurs;
    int64_t Index = 0;             // in the base, else on its side: for messages
    std::vector<TPropPlan> Props;  // Merged: its properties one by one
};

// The items of a collection that both sides changed, by item: those that one side changed,
// removed or added as that side has them, those that both changed property by property.
std::vector<TItemPlan> PlanItems(const TFormProperty& pb, const TFormProperty& po, const TFormProperty& pt)
{
    const std::vector<TFormItem>* items[3] = {&pb.Value.Items(), &po.Value.Items(), &pt.Value.Items()};
    const size_t nb = items[Base]->size(), no = items[Ours]->size();
    // Identities: the base's items, then ours' new ones, then theirs'.
    std::vector<std::array<int, 3>> ids(nb + no + items[Theirs]->size(), {-1, -1, -1});
    std::vector<uint32_t> seq[3];
    for (size_t i = 0; i < nb; ++i) {
        ids[i][Base] = int(i);
        seq[Base].push_back(uint32_t(i));
    }
    for (int v : {Ours, Theirs}) {
        const std::vector<int> match = MatchFormItems(*items[Base], *items[v]);
        for (size_t j = 0; j < match.size(); ++j) {
            const size_t id = match[j] >= 0 ? size_t(match[j]) : (v == Ours ? nb : nb + no) + j;
            ids[id][v] = int(j);
            seq[v].push_back(uint32_t(id));
        }
    }
    std::vector<TItemPlan> plans;
    std::unordered_set<uint32_t> planned;
    for (uint32_t id : MergeOrder(seq[Base], seq[Ours], seq[Theirs])) {
        if (!planned.insert(id).second) continue;
        TItemPlan plan;
        for (int v = 0; v < 3; ++v) plan.Item[v] = ids[id][v] < 0 ? nullptr : &(*items[v])[size_t(ids[id][v])];
        const TFormItem *xb = plan.Item[Base], *xo = plan.Item[Ours], *xt = plan.Item[Theirs];
        plan.Index = xb ? ids[id][Base] : xo ? ids[id][Ours] : ids[id][Theirs];
        if (xb && xo && xt) {
            if (SameExceptLayout(ItemText(*xo), ItemText(*xb))) {
                plan.From = TItemPlan::FromTheirs;
            } else if (SameExceptLayout(ItemText(*xt), ItemText(*xb)) || SameExceptLayout(ItemText(*xo), ItemText(*xt))) {
                plan.From = TItemPlan::FromOurs;
            } else {
                plan.From = TItemPlan::Merged;
                plan.Props = PlanProperties(&xb->Properties, &xo->Properties, &xt->Properties);
            }
        } else if (xb) {
            // Removed by one side: gone, unless the other changed it.
            const TFormItem* kept = xo ? xo : xt;
            if (!kept || SameExceptLayout(ItemText(*kept), ItemText(*xb))) continue;
            plan.From = TItemPlan::Conflict;
        } else {
            plan.From = xo ? TItemPlan::FromOurs : TItemPlan::FromTheirs;
        }
        plans.push_back(std::move(plan));
    }
    return plans;
}

String ConflictReason(const void* base, const void* ours, const void* theirs)
{
    if (!ours) return u"removed by ours, changed by theirs";
    if (!theirs) return u"changed by ours, removed by theirs";
    if (!base) return u"added on both sides, differently";
    return u"changed on both sides";
}

// The identifiers a value names, which may be components: "Button1", "Frame1.Button1", and
// those of its collection's items.
void ForEachIdentifier(const TFormValue& value, const std::function<void(const String&)>& visit)
{
    if (value.Kind == TFormValueKind::vaIdent) {
        visit(value.Str());
    } else if (value.Kind == TFormValueKind::vaCollection) {
        for (const TFormItem& item : value.Items())
            for (const TFormProperty& prop : item.Properties) ForEachIdentifier(prop.Value, visit);
    }
}

class TMerger {
public:
    TMerger(const TFormFile* base, const TFormFile& ours, const TFormFile& theirs, const TFormMergeOptions& options)
        : FOptions(options)
    {
        const TFormFile* files[3] = {base, &ours, &theirs};
        for (int v = 0; v < 3; ++v) {
            TVersion& version = FV[v];
            version.File = files[v];
            if (!files[v]) continue;
            version.Objects = TFormObjectList(files[v]->Root);
            version.LineBreak = files[v]->LineBreak;
        }
        FLineBreak = ours.LineBreak;
    }

    TFormMergeResult Run()
    {
        MakeIdentities();
        DecideExistence();
        KeepWhatIsNamed();
        DecideParents();
        DecideHeads();
        OrderChildren();
        RefuseCollidingNames();
        PlanAllProperties();
        FollowRenames();
        KeepTabOrdersUnique();
        ComputeIndents(0, FIds[0].Place == Ours ? FV[Ours].Objects[0].Indent : FV[Theirs].Objects[0].Indent);
        WriteObject(0);
        WriteTrailing();
        return {std::move(FOut), std::move(FConflicts), std::move(FNotes)};
    }

private:
    struct TVersion {
        const TFormFile* File = nullptr;
        TFormObjectList Objects;
        std::vector<int> Ids;  // the identity of each entry
        std::string_view LineBreak;
    };

    enum class TRegion : uint8_t {
        None,
        KeptByOurs,     // theirs removed it, ours changed it (or still names it): shown as ours has it
        KeptByTheirs,   // the other way round
        AddedByTheirs,  // theirs added it under a name that the result has already
        MovedApart,     // moved to different parents: each side's version where it put it
    };
    enum class THeadFrom : uint8_t { Ours, Theirs, Made, Conflict };

    // One object of the result, and what it is in each version.
    struct TIdentity {
        int Entry[3] = {-1, -1, -1};
        bool Exists = false;
        TRegion Region = TRegion::None;
        THeadFrom Head = THeadFrom::Ours;
        uint8_t Place = Ours;  // the version whose place, and layout around it, the object takes
        int Parent = -1;
        int GhostParent = -1;  // MovedApart: where theirs put it
        int Indent = 0, GhostIndent = 0;
        std::vector<int> Children;  // in order; ~Id for where theirs put a MovedApart one
        String Reason;              // why it is a region of its own
    };

    // ---- Identities -------------------------------------------------------------------

    const TFormObjectList::TEntry& EntryOf(int id, int v) const { return FV[v].Objects[size_t(FIds[size_t(id)].Entry[v])]; }
    const TFormObject* Obj(int id, int v) const
    {
        const int e = FIds[size_t(id)].Entry[v];
        return e < 0 ? nullptr : FV[v].Objects[size_t(e)].Object;
    }
    bool In(int id, int v) const { return FIds[size_t(id)].Entry[v] >= 0; }
    // The identity of the parent of the object in version V, or −1.
    int ParentIn(int id, int v) const
    {
        const int e = FIds[size_t(id)].Entry[v];
        if (e < 0) return -1;
        const int parent = FV[v].Objects[size_t(e)].Parent;
        return parent < 0 ? -1 : FV[v].Ids[size_t(parent)];
    }
    String PathOf(int id) const
    {
        for (int v : {Ours, Theirs, Base})
            if (In(id, v)) return FV[v].Objects.PathOf(FIds[size_t(id)].Entry[v]);
        return {};
    }
    int NewIdentity()
    {
        FIds.emplace_back();
        return int(FIds.size() - 1);
    }

    void MakeIdentities()
    {
        const TFormObjectList& base = FV[Base].Objects;
        for (size_t e = 0; e < base.size(); ++e) FIds[NewIdentity()].Entry[Base] = int(e);
        FV[Base].Ids.resize(base.size());
        for (size_t e = 0; e < base.size(); ++e) FV[Base].Ids[e] = int(e);
        // What ours added, by scope and name, for theirs' additions of the same.
        std::map<std::pair<int, std::string>, int> oursAdded;
        for (int v : {Ours, Theirs}) {
            const TFormObjectList& list = FV[v].Objects;
            const std::vector<int> match = MatchFormObjects(base, list);
            std::vector<int>& ids = FV[v].Ids;
            ids.resize(list.size());
            for (size_t e = 0; e < list.size(); ++e) {
                int id = match[e];
                const int scope = list[e].Scope < 0 ? -1 : ids[size_t(list[e].Scope)];
                if (id < 0 && e == 0 && v == Theirs) {
                    id = FV[Ours].Ids[0];  // two new forms: their roots are each other
                } else if (id < 0 && v == Theirs) {
                    // Both added it, alike and in the same place: one object.
                    auto it = oursAdded.find({scope, list[e].Key});
                    if (it != oursAdded.end()) {
                        const int o = FIds[size_t(it->second)].Entry[Ours];
                        const int parentO = FV[Ours].Objects[size_t(o)].Parent, parentT = list[e].Parent;
                        const bool sameParent = (parentO < 0 ? -1 : FV[Ours].Ids[size_t(parentO)]) ==
                                                (parentT < 0 ? -1 : ids[size_t(parentT)]);
                        if (sameParent && SameExceptLayout(ObjectText(*FV[Ours].Objects[size_t(o)].Object), ObjectText(*list[e].Object)))
                            id = it->second;
                    }
                }
                if (id < 0) {
                    id = NewIdentity();
                    if (v == Ours) oursAdded[{scope, list[e].Key}] = id;
                }
                ids[e] = id;
                FIds[size_t(id)].Entry[v] = int(e);
            }
        }
    }

    // Whether side V changed the object or anything in it, or moved it, since the base.
    bool ChangedSinceBase(int id, int v) const
    {
        return !SameExceptLayout(ObjectText(*Obj(id, Base)), ObjectText(*Obj(id, v))) || ParentIn(id, v) != ParentIn(id, Base);
    }

    void DecideExistence()
    {
        for (size_t id = 0; id < FIds.size(); ++id) {
            TIdentity& x = FIds[id];
            const bool b = x.Entry[Base] >= 0, o = x.Entry[Ours] >= 0, t = x.Entry[Theirs] >= 0;
            x.Place = o ? Ours : Theirs;
            if (!b || (o && t)) {
                x.Exists = true;
            } else if (o != t) {
                const int kept = o ? Ours : Theirs;
                if (ChangedSinceBase(int(id), kept)) {
                    x.Exists = true;
                    x.Region = kept == Ours ? TRegion::KeptByOurs : TRegion::KeptByTheirs;
                    x.Reason = kept == Ours ? u"changed by ours, removed by theirs" : u"removed by ours, changed by theirs";
                }
            }
        }
    }

    // Visits each property that side K changed or added, in an object the result has, whose
    // value is an identifier (which may name a component): Visit(K, Id, Entry, Prop).
    template <class Visit>
    void ForEachNamingChange(Visit visit) const
    {
        for (int k : {Ours, Theirs}) {
            const TFormObjectList& list = FV[k].Objects;
            for (size_t e = 0; e < list.size(); ++e) {
                const int id = FV[k].Ids[e];
                if (!FIds[size_t(id)].Exists) continue;
                const TFormObject* base = Obj(id, Base);
                const TFormObject& object = *list[e].Object;
                if (base && SameExceptLayout(PropertiesText(*base), PropertiesText(object))) continue;
                for (const TFormProperty& prop : object.Properties())
                    if (!base || !SameFormProperty(&prop, base->FindProperty(prop.Name()))) visit(k, id, int(e), prop);
            }
        }
    }

    // The name a reference gives first ("Frame1" of "Frame1.Button1"), as the keys have it.
    static std::string FirstName(const String& ident) { return Upper(ident.substr(0, ident.find(u'.'))); }

    // A component that one side removed and the other side's changes name (a FocusControl,
    // a DataSource) stays, as a conflict.
    void KeepWhatIsNamed()
    {
        std::unordered_map<std::string, int> removed;  // the form's own names
        for (size_t id = 0; id < FIds.size(); ++id) {
            const TIdentity& x = FIds[id];
            if (x.Exists || x.Entry[Base] <= 0 || (x.Entry[Ours] < 0) == (x.Entry[Theirs] < 0)) continue;
            const TFormObjectList::TEntry& e = EntryOf(int(id), Base);
            if (e.Scope < 0) removed.emplace(e.Key, int(id));
        }
        if (removed.empty()) return;
        ForEachNamingChange([&](int k, int, int e, const TFormProperty& prop) {
            ForEachIdentifier(prop.Value, [&](const String& ident) {
                auto it = removed.find(FirstName(ident));
                if (it == removed.end() || !In(it->second, k)) return;
                Keep(it->second, k, u"removed by " + SideName(k == Ours ? Theirs : Ours) + u", named by " + SideName(k) + u"'s " +
                                        FV[k].Objects.PathOf(e) + u"." + prop.Name());
            });
        });
    }

    // A component that one side renamed, which the other side's changes name by its old
    // name: they name it by its new one.
    void FollowRenames()
    {
        struct TRename {
            int Side;  // who renamed it
            String Name;
        };
        std::unordered_map<std::string, TRename> renamed;  // by the old name, the form's own
        for (size_t id = 1; id < FIds.size(); ++id) {
            const TIdentity& x = FIds[id];
            if (!x.Exists || x.Region != TRegion::None || x.Entry[Base] < 0 || EntryOf(int(id), Base).Scope >= 0) continue;
            const String was = Obj(int(id), Base)->Name(), now = ResultName(int(id));
            if (SameText(was, now)) continue;
            for (int side : {Ours, Theirs})
                if (In(int(id), side) && Obj(int(id), side)->Name() == now && !SameText(Obj(int(id), 3 - side)->Name(), now))
                    renamed[Upper(was)] = {side, now};
        }
        if (renamed.empty()) return;
        ForEachNamingChange([&](int k, int id, int, const TFormProperty& prop) {
            if (prop.Value.Kind != TFormValueKind::vaIdent || FIds[size_t(id)].Region != TRegion::None) return;
            const String ident = prop.Value.Str();
            auto it = renamed.find(FirstName(ident));
            if (it == renamed.end() || it->second.Side == k) return;
            const size_t dot = ident.find(u'.');
            const String now = it->second.Name + (dot == String::npos ? String() : ident.substr(dot));
            PlanOneByOne(id);
            for (TPropPlan& plan : FPlans[size_t(id)].Props) {
                if (plan.P[k] != &prop || plan.From != (k == Ours ? TPropPlan::FromOurs : TPropPlan::FromTheirs)) continue;
                plan.From = TPropPlan::Made;
                plan.MadeFrom = uint8_t(k);
                plan.Value = EncodeName(now);
                FNotes.push_back(PathOf(id) + u"." + prop.Name() + u" names " + ident + u", which " + SideName(it->second.Side) +
                                 u" renamed: made " + now);
            }
        });
    }

    static String SideName(int v) { return v == Ours ? u"ours" : u"theirs"; }

    void Keep(int id, int kept, const String& reason)
    {
        // Within a removed parent, the outermost removed one stays, with it inside.
        for (int parent = ParentIn(id, Base); parent >= 0 && !FIds[size_t(parent)].Exists; parent = ParentIn(parent, Base))
            id = parent;
        TIdentity& x = FIds[size_t(id)];
        if (x.Exists) return;
        x.Exists = true;
        x.Region = kept == Ours ? TRegion::KeptByOurs : TRegion::KeptByTheirs;
        x.Place = uint8_t(kept);
        x.Reason = reason;
    }

    void DecideParents()
    {
        for (size_t id = 1; id < FIds.size(); ++id) {
            TIdentity& x = FIds[id];
            if (!x.Exists) continue;
            const int pb = ParentIn(int(id), Base), po = ParentIn(int(id), Ours), pt = ParentIn(int(id), Theirs);
            const bool o = x.Entry[Ours] >= 0, t = x.Entry[Theirs] >= 0;
            if (o && t && x.Entry[Base] >= 0) {
                if (po == pb && pt != pb) {
                    x.Parent = pt;
                    x.Place = Theirs;
                } else if (pt == pb || po == pt) {
                    x.Parent = po;
                } else {
                    x.Parent = po;
                    x.GhostParent = pt;
                    x.Region = TRegion::MovedApart;
                    x.Reason = u"moved to different parents";
                }
            } else {
                x.Parent = o ? po : pt;
            }
        }
        // Anything whose parent is gone (which the rules above leave none of) goes to the form.
        for (size_t id = 1; id < FIds.size(); ++id)
            if (FIds[id].Exists && (FIds[id].Parent < 0 || !FIds[size_t(FIds[id].Parent)].Exists)) FIds[id].Parent = 0;
        // Moves into each other (ours put A into B, theirs B into A) would make a cycle. Each
        // has a move of theirs, since each side's own tree has none: that one takes ours'
        // parent, and theirs' version is shown where theirs put it.
        for (size_t id = 1; id < FIds.size(); ++id) {
            if (!FIds[id].Exists) continue;
            int p = int(id);
            for (size_t steps = 0; p > 0 && steps <= FIds.size(); ++steps) p = FIds[size_t(p)].Parent;
            if (p == 0) continue;
            p = int(id);
            for (size_t steps = 0; steps <= FIds.size(); ++steps, p = FIds[size_t(p)].Parent) {
                TIdentity& x = FIds[size_t(p)];
                if (x.Place != Theirs || x.Entry[Ours] < 0 || x.Region != TRegion::None) continue;
                x.GhostParent = x.Parent;
                x.Parent = ParentIn(p, Ours);
                x.Place = Ours;
                x.Region = TRegion::MovedApart;
                x.Reason = u"moved to different parents";
                break;
            }
        }
    }

    // ---- Heads ------------------------------------------------------------------------

    struct THead {
        TFormObjectKind Kind;
        String Name, ClassName;
        int Index;
        bool operator==(const THead&) const = default;
    };
    static THead HeadOf(const TFormObject& object) { return {object.Kind, object.Name(), object.ClassName(), object.Index}; }

    void DecideHeads()
    {
        for (size_t id = 0; id < FIds.size(); ++id) {
            TIdentity& x = FIds[id];
            if (!x.Exists || x.Entry[Ours] < 0 || x.Entry[Theirs] < 0) {
                x.Head = x.Place == Ours ? THeadFrom::Ours : THeadFrom::Theirs;
                continue;
            }
            const TFormObject *b = Obj(int(id), Base), *o = Obj(int(id), Ours), *t = Obj(int(id), Theirs);
            if (b && SameExceptLayout(o->Head(), b->Head())) {
                x.Head = SameExceptLayout(t->Head(), b->Head()) ? THeadFrom::Ours : THeadFrom::Theirs;
                continue;
            }
            if (SameExceptLayout(o->Head(), t->Head()) || (b && SameExceptLayout(t->Head(), b->Head()))) {
                x.Head = THeadFrom::Ours;
                continue;
            }
            // Both changed it: field by field (one renamed it, the other changed its class).
            const THead hb = b ? HeadOf(*b) : THead{}, ho = HeadOf(*o), ht = HeadOf(*t);
            bool conflict = false;
            auto pick = [&](const auto& vb, const auto& vo, const auto& vt) {
                if (vo == vt || (b && vt == vb)) return vo;
                if (b && vo == vb) return vt;
                conflict = true;
                return vo;
            };
            THead made{pick(hb.Kind, ho.Kind, ht.Kind), pick(hb.Name, ho.Name, ht.Name),
                       pick(hb.ClassName, ho.ClassName, ht.ClassName), pick(hb.Index, ho.Index, ht.Index)};
            if (conflict) {
                x.Head = THeadFrom::Conflict;
                continue;
            }
            x.Head = THeadFrom::Made;
            FMadeHeads[int(id)] = std::move(made);
        }
    }

    // "object Name: TClass [n]", in the encoding of ours' file.
    std::string HeadText(const THead& head) const
    {
        std::string text = head.Kind == TFormObjectKind::okObject      ? "object "
                           : head.Kind == TFormObjectKind::okInherited ? "inherited "
                                                                       : "inline ";
        if (!head.Name.empty()) text += EncodeName(head.Name) + ": ";
        text += EncodeName(head.ClassName);
        if (head.Index >= 0) text += " [" + std::to_string(head.Index) + "]";
        return text;
    }

    // The head the result gives an object (ours' at a conflict).
    THead ResultHead(int id) const
    {
        switch (FIds[size_t(id)].Head) {
        case THeadFrom::Theirs: return HeadOf(*Obj(id, Theirs));
        case THeadFrom::Made: return FMadeHeads.at(id);
        default: return HeadOf(*Obj(id, In(id, Ours) ? Ours : Theirs));
        }
    }

    // A name in the encoding of ours' file, as its reader decodes it.
    std::string EncodeName(const String& name) const
    {
        std::string out;
        if (!EncodeFormBytes(name, FV[Ours].File->Encoding, out)) out = StringToUtf8(name);
        return out;
    }

    String ResultName(int id) const { return ResultHead(id).Name; }

    // ---- Children ---------------------------------------------------------------------

    std::vector<uint32_t> ChildIds(int id, int v) const
    {
        std::vector<uint32_t> ids;
        if (const TFormObject* object = Obj(id, v)) {
            const int first = FIds[size_t(id)].Entry[v] + 1;
            // The children follow their parent in the list, each after the subtree of the one before.
            int e = first;
            for (size_t k = 0; k < object->Children.size(); ++k) {
                while (FV[v].Objects[size_t(e)].Object != object->Children[k].get()) ++e;
                ids.push_back(uint32_t(FV[v].Ids[size_t(e)]));
            }
        }
        return ids;
    }

    void OrderChildren()
    {
        std::vector<std::vector<int>> expected(FIds.size());
        for (size_t id = 1; id < FIds.size(); ++id) {
            const TIdentity& x = FIds[id];
            if (!x.Exists) continue;
            expected[size_t(x.Parent)].push_back(int(id));
            if (x.Region == TRegion::MovedApart) expected[size_t(x.GhostParent)].push_back(~int(id));
        }
        for (size_t p = 0; p < FIds.size(); ++p) {
            TIdentity& parent = FIds[p];
            if (!parent.Exists || expected[p].empty()) continue;
            const std::vector<uint32_t> seq[3] = {ChildIds(int(p), Base), ChildIds(int(p), Ours), ChildIds(int(p), Theirs)};
            std::unordered_set<int> placed;
            auto belongs = [&](int c) {
                const TIdentity& x = FIds[size_t(c < 0 ? ~c : c)];
                return x.Exists && (c < 0 ? x.GhostParent : x.Parent) == int(p);
            };
            for (uint32_t child : MergeOrder(seq[Base], seq[Ours], seq[Theirs])) {
                int c = int(child);
                if (!belongs(c) && FIds[size_t(c)].Region == TRegion::MovedApart && FIds[size_t(c)].GhostParent == int(p)) c = ~c;
                if (belongs(c) && placed.insert(c).second) parent.Children.push_back(c);
            }
            // The rest (kept by a conflict, or placed by the other side's order) go after the
            // sibling they follow where they stand.
            for (int c : expected[p]) {
                if (placed.count(c)) continue;
                const int id = c < 0 ? ~c : c;
                const std::vector<uint32_t>& order = seq[c < 0 ? int(Theirs) : int(FIds[size_t(id)].Place)];
                auto at = std::find(order.begin(), order.end(), uint32_t(id));
                auto insertAt = parent.Children.begin();
                while (at != order.begin()) {
                    --at;
                    auto found = std::find_if(parent.Children.begin(), parent.Children.end(),
                                              [&](int placedChild) { return placedChild == int(*at); });
                    if (found != parent.Children.end()) {
                        insertAt = found + 1;
                        break;
                    }
                }
                parent.Children.insert(insertAt, c);
                placed.insert(c);
            }
        }
    }

    // Two objects of one name in one scope: the one that ours has under it keeps it; theirs'
    // rename to it is a conflict of the head, theirs' new object a conflict of its own.
    void RefuseCollidingNames()
    {
        std::unordered_set<std::string> names;
        std::vector<std::pair<int, int>> later;  // identity, scope
        auto visit = [&](auto& self, int id, int scope, bool oursFirst) -> void {
            const TIdentity& x = FIds[size_t(id)];
            const String name = ResultName(id);
            const bool oursName = In(id, Ours) && Obj(id, Ours)->Name() == name;
            if (id > 0 && !name.empty() && oursName == oursFirst) {
                std::string key = std::to_string(scope) + ':' + Upper(name);
                if (oursFirst) names.insert(key);
                else if (!names.insert(key).second) later.emplace_back(id, scope);
            }
            if (x.Region != TRegion::None) return;
            const TFormObject* object = Obj(id, x.Place);
            const int inner = object && object->Kind == TFormObjectKind::okInline && id > 0 ? id : scope;
            for (int c : x.Children)
                if (c >= 0) self(self, c, inner, oursFirst);
        };
        visit(visit, 0, -1, true);
        visit(visit, 0, -1, false);
        for (auto [id, scope] : later) {
            TIdentity& x = FIds[size_t(id)];
            if (In(id, Ours) && x.Head == THeadFrom::Theirs) {
                x.Head = THeadFrom::Conflict;
            } else if (!In(id, Ours) && x.Region == TRegion::None) {
                x.Region = TRegion::AddedByTheirs;
                x.Reason = u"added by theirs under a name that ours has";
            }
        }
    }

    // ---- Properties -------------------------------------------------------------------

    void PlanAllProperties()
    {
        FPlans.resize(FIds.size());
        for (size_t id = 0; id < FIds.size(); ++id) {
            const TIdentity& x = FIds[id];
            if (!x.Exists || x.Region != TRegion::None) continue;
            TPropsPlan& plan = FPlans[id];
            const TFormObject *b = Obj(int(id), Base), *o = Obj(int(id), Ours), *t = Obj(int(id), Theirs);
            if (!o || !t) {
                plan.Whole = o ? Ours : Theirs;
                continue;
            }
            const std::string_view po = PropertiesText(*o), pt = PropertiesText(*t);
            if (b && SameExceptLayout(po, PropertiesText(*b)) && !SameExceptLayout(pt, po)) plan.Whole = Theirs;
            else if (SameExceptLayout(po, pt) || (b && SameExceptLayout(pt, PropertiesText(*b)))) plan.Whole = Ours;
            else plan.Props = PlanProperties(b ? &b->Properties() : nullptr, &o->Properties(), &t->Properties());
        }
    }

    // Gives the object its properties one by one, for one of them to be changed.
    void PlanOneByOne(int id)
    {
        TPropsPlan& plan = FPlans[size_t(id)];
        if (plan.Whole < 0) return;
        for (const TFormProperty& prop : Obj(id, plan.Whole)->Properties()) {
            TPropPlan p;
            p.P[plan.Whole] = &prop;
            p.From = plan.Whole == Ours ? TPropPlan::FromOurs : TPropPlan::FromTheirs;
            plan.Props.push_back(p);
        }
        plan.Whole = -1;
    }

    // The TabOrder the result gives a child, and whether theirs changed it to that.
    std::optional<std::pair<int64_t, bool>> TabOrderOf(int id) const
    {
        const TPropsPlan& plan = FPlans[size_t(id)];
        const TFormProperty* prop = nullptr;
        int from = -1;
        if (plan.Whole >= 0) {
            prop = Obj(id, plan.Whole)->FindProperty(u"TabOrder");
            from = plan.Whole;
        } else {
            for (const TPropPlan& p : plan.Props) {
                const TFormProperty* any = p.P[Ours] ? p.P[Ours] : p.P[Theirs];
                if (!any || !SameText(any->Name(), u"TabOrder")) continue;
                if (p.From == TPropPlan::FromOurs || p.From == TPropPlan::FromTheirs) {
                    from = p.From == TPropPlan::FromOurs ? Ours : Theirs;
                    prop = p.P[from];
                }
                break;
            }
        }
        if (!prop || prop->Value.Kind != TFormValueKind::vaInteger) return std::nullopt;
        const TFormObject* base = Obj(id, Base);
        const bool byTheirs = from == Theirs && !(base && SameFormProperty(prop, base->FindProperty(u"TabOrder")));
        return std::pair(prop->Value.Integer(), byTheirs);
    }

    // The TabOrder of a control in version V, if it has one there.
    std::optional<int64_t> TabOrderIn(int id, int v) const
    {
        const TFormObject* object = Obj(id, v);
        const TFormProperty* prop = object ? object->FindProperty(u"TabOrder") : nullptr;
        if (!prop || prop->Value.Kind != TFormValueKind::vaInteger) return std::nullopt;
        return prop->Value.Integer();
    }

    // Controls of one parent that the merge leaves with one TabOrder, where theirs gave one
    // of them that value and another has it from ours: theirs' go after the last. A value
    // that theirs' own version already shares between them stays.
    void KeepTabOrdersUnique()
    {
        for (size_t p = 0; p < FIds.size(); ++p) {
            const TIdentity& parent = FIds[p];
            if (!parent.Exists || parent.Region != TRegion::None || parent.Children.size() < 2) continue;
            // Only theirs' properties can bring a value that ours' controls have: where none of
            // the children has any, their properties need not even be made.
            const bool theirs = std::any_of(parent.Children.begin(), parent.Children.end(), [&](int c) {
                return c >= 0 && FIds[size_t(c)].Region == TRegion::None && FPlans[size_t(c)].Whole != Ours;
            });
            if (!theirs) continue;
            std::map<int64_t, std::vector<std::pair<int, bool>>> byValue;
            int64_t last = -1;
            for (int c : parent.Children) {
                if (c < 0 || FIds[size_t(c)].Region != TRegion::None) continue;
                if (auto tab = TabOrderOf(c)) {
                    byValue[tab->first].emplace_back(c, tab->second);
                    last = std::max(last, tab->first);
                }
            }
            for (auto& [value, children] : byValue) {
                for (auto [c, byTheirs] : children) {
                    if (!byTheirs || TabOrderIn(c, Ours) == value) continue;
                    const bool merged = std::any_of(children.begin(), children.end(), [&, v = value](const auto& other) {
                        return !other.second && TabOrderIn(other.first, Theirs) != v;
                    });
                    if (!merged) continue;
                    PlanOneByOne(c);
                    for (TPropPlan& plan : FPlans[size_t(c)].Props) {
                        if (plan.From != TPropPlan::FromTheirs || !SameText(plan.P[Theirs]->Name(), u"TabOrder")) continue;
                        plan.From = TPropPlan::Made;
                        plan.MadeFrom = Theirs;
                        plan.Value = std::to_string(++last);
                        FNotes.push_back(PathOf(c) + u".TabOrder made " + IntToStr(last) + u" (theirs gave it " +
                                         IntToStr(value) + u", which another control has)");
                    }
                }
            }
        }
    }

    // ---- Writing ----------------------------------------------------------------------

    // The version whose text of the object (or of where theirs put it) is written.
    int WrittenFrom(int id, bool ghost) const
    {
        const TIdentity& x = FIds[size_t(id)];
        if (ghost) return Theirs;
        switch (x.Region) {
        case TRegion::None: return x.Place;
        case TRegion::KeptByOurs:
        case TRegion::MovedApart: return Ours;
        default: return Theirs;
        }
    }

    // The indentation of each object where it lands: its parent's, and as much more as its
    // own version has it.
    void ComputeIndents(int id, int indent)
    {
        TIdentity& x = FIds[size_t(id)];
        x.Indent = indent;
        for (int c : x.Children) {
            const int child = c < 0 ? ~c : c;
            TIdentity& y = FIds[size_t(child)];
            const int v = WrittenFrom(child, c < 0);
            const TFormObjectList::TEntry& e = EntryOf(child, v);
            const int parentIndent = e.Parent >= 0 ? FV[v].Objects[size_t(e.Parent)].Indent : 0;
            // An object on the line of what precedes it in its file may stand less indented
            // than its parent there; here each starts a line.
            const int childIndent = std::max(0, indent + (e.Indent - parentIndent));
            if (c < 0) y.GhostIndent = childIndent;
            else if (y.Region == TRegion::None) ComputeIndents(child, childIndent);
            else y.Indent = childIndent;
        }
    }

    int Delta(int id, int v, bool ghost = false) const
    {
        const TIdentity& x = FIds[size_t(id)];
        return (ghost ? x.GhostIndent : x.Indent) - EntryOf(id, v).Indent;
    }

    bool AtLineStart() const { return FOut.empty() || IsLineBreak(FOut.back()); }

    // Appends Piece, a span of version V's text, at Delta more spaces of indentation, in the
    // result's line breaks. A piece that stood on the line of what came before it in its
    // file, and follows something else here, starts a line of its own (Indent spaces in),
    // unless Indent is negative.
    void Copy(std::string_view piece, int v, int delta, int indent)
    {
        if (piece.empty()) return;
        const bool contiguous = v == FLastSide && piece.data() == FLastEnd;
        FLastSide = v;
        FLastEnd = piece.data() + piece.size();
        if (!contiguous && indent >= 0 && !FOut.empty()) {
            size_t blank = 0;
            bool lineBreak = false;
            while (blank < piece.size() && IsBlank(piece[blank])) lineBreak |= IsLineBreak(piece[blank++]);
            if (!lineBreak) {
                FOut += FLineBreak;
                FOut.append(size_t(indent), ' ');
                piece.remove_prefix(blank);
            }
        }
        AppendConverted(FOut, piece, v, delta);
    }

    void AppendConverted(std::string& out, std::string_view piece, int v, int delta) const
    {
        const bool convert = v != Ours && FV[v].LineBreak != FLineBreak;
        if (!convert && delta == 0) {
            out += piece;
            return;
        }
        for (size_t i = 0; i < piece.size();) {
            if (!IsLineBreak(piece[i])) {
                out += piece[i++];
                continue;
            }
            const size_t size = piece[i] == '\r' && i + 1 < piece.size() && piece[i + 1] == '\n' ? 2 : 1;
            out += convert ? std::string_view(FLineBreak) : piece.substr(i, size);
            i += size;
            size_t spaces = 0;
            while (i + spaces < piece.size() && piece[i + spaces] == ' ') ++spaces;
            const bool emptyLine = i + spaces == piece.size() || IsLineBreak(piece[i + spaces]);
            out.append(emptyLine ? spaces : size_t(std::max<ptrdiff_t>(0, ptrdiff_t(spaces) + delta)), ' ');
            i += spaces;
        }
    }

    void Made(std::string_view text)
    {
        FOut += text;
        FLastEnd = nullptr;
    }

    int LineAtEnd()
    {
        for (; FCounted < FOut.size(); ++FCounted)
            if (FOut[FCounted] == '\n' || (FOut[FCounted] == '\r' && (FCounted + 1 == FOut.size() || FOut[FCounted + 1] != '\n')))
                ++FLines;
        return FLines + 1;
    }

    void Marker(char c, const std::string& label)
    {
        if (!AtLineStart()) FOut += FLineBreak;
        if (c == '<') FConflicts.back().Line = LineAtEnd();
        FOut.append(size_t(FOptions.MarkerSize), c);
        if (!label.empty()) FOut += ' ' + label;
        FLastEnd = nullptr;
    }

    bool BaseOnly() const { return FOptions.Style == TConflictStyle::csBase; }

    template <class OursPart, class BasePart, class TheirsPart>
    void Hunk(const String& path, const String& reason, OursPart ours, BasePart base, TheirsPart theirs)
    {
        FConflicts.push_back({0, path, reason});
        if (BaseOnly()) {
            FConflicts.back().Line = LineAtEnd() + (AtLineStart() ? 0 : 1);
            base();
            return;
        }
        Marker('<', FOptions.OursLabel);
        ours();
        if (FOptions.Style == TConflictStyle::csDiff3) {
            Marker('|', FOptions.BaseLabel);
            base();
        }
        Marker('=', {});
        theirs();
        Marker('>', FOptions.TheirsLabel);
    }

    void WriteRegion(int id, bool ghost)
    {
        const TIdentity& x = FIds[size_t(id)];
        const int v = WrittenFrom(id, ghost);
        const bool ours = v == Ours;
        const int delta = Delta(id, v, ghost);
        const int indent = ghost ? x.GhostIndent : x.Indent;
        auto write = [&] { Copy(ObjectText(*Obj(id, v)), v, delta, indent); };
        auto base = [&] {
            // Moved apart, it stood under a third parent in the base; a base made for git keeps
            // it where ours put it, with what both changed in it.
            if (x.Region == TRegion::MovedApart) {
                if (BaseOnly() && !ghost) write();
            } else if (const TFormObject* object = Obj(id, Base)) {
                Copy(ObjectText(*object), Base, Delta(id, Base), indent);
            }
        };
        if (ours) Hunk(PathOf(id), x.Reason, write, base, [] {});
        else Hunk(PathOf(id), x.Reason, [] {}, base, write);
    }

    void WriteObject(int id)
    {
        const TIdentity& x = FIds[size_t(id)];
        if (x.Region != TRegion::None) {
            WriteRegion(id, false);
            return;
        }
        const int s = x.Place;
        const TFormObject& object = *Obj(id, s);
        const int delta = Delta(id, s);
        const std::string_view text = ObjectText(object);
        const std::string_view leading(text.data(), size_t(object.Head().data() - text.data()));
        switch (x.Head) {
        case THeadFrom::Conflict: {
            const size_t lastBreak = leading.find_last_of("\r\n");
            Copy(lastBreak == std::string_view::npos ? leading : leading.substr(0, lastBreak + 1), s, delta, -1);
            const std::string indent(size_t(x.Indent), ' ');
            auto head = [&](int v) { Made((AtLineStart() ? "" : FLineBreak) + indent + std::string(Obj(id, v)->Head())); };
            // Without a base (two forms added), a base made for git takes ours' head: it needs one.
            Hunk(PathOf(id), u"renamed or changed on both sides", [&] { head(Ours); },
                 [&] {
                     if (In(id, Base) || BaseOnly()) head(In(id, Base) ? Base : Ours);
                 },
                 [&] { head(Theirs); });
            break;
        }
        case THeadFrom::Made:
            Copy(leading, s, delta, x.Indent);
            Made(HeadText(FMadeHeads.at(id)));
            break;
        default: {
            const int h = x.Head == THeadFrom::Ours ? Ours : Theirs;
            Copy(leading, s, delta, x.Indent);
            Copy(Obj(id, h)->Head(), h, Delta(id, h), -1);
            break;
        }
        }
        WriteProperties(id);
        for (int c : x.Children) {
            if (c < 0) WriteRegion(~c, true);
            else WriteObject(c);
        }
        const char* endBegin = object.EndLeading() ? (*object.EndLeading()).data() : object.End().data();
        Copy({endBegin, size_t(object.End().data() + object.End().size() - endBegin)}, s, delta, x.Indent);
    }

    // Where a run of properties is written: its object, for paths and indentation.
    struct TPlace {
        int Id;
        String Path;  // of the object or item: "ListView1", "ListView1.Columns[2]"
        int Indent;   // of the properties
    };

    void WriteProperties(int id)
    {
        const TPropsPlan& plan = FPlans[size_t(id)];
        const TPlace place{id, PathOf(id), FIds[size_t(id)].Indent + 2};
        if (plan.Whole >= 0) Copy(PropertiesText(*Obj(id, plan.Whole)), plan.Whole, Delta(id, plan.Whole), place.Indent);
        else WritePlans(plan.Props, place);
    }

    void WritePlans(const std::vector<TPropPlan>& plans, const TPlace& place)
    {
        for (const TPropPlan& plan : plans) {
            const TFormProperty *pb = plan.P[Base], *po = plan.P[Ours], *pt = plan.P[Theirs];
            switch (plan.From) {
            case TPropPlan::FromOurs: Copy(PropertyText(*po), Ours, Delta(place.Id, Ours), place.Indent); break;
            case TPropPlan::FromTheirs: Copy(PropertyText(*pt), Theirs, Delta(place.Id, Theirs), place.Indent); break;
            case TPropPlan::Made:
                Copy(ValuePrefix(*plan.P[plan.MadeFrom]), plan.MadeFrom, Delta(place.Id, plan.MadeFrom), place.Indent);
                Made(plan.Value);
                break;
            case TPropPlan::Merge:
                if (WriteMerged(plan, place)) break;
                [[fallthrough]];
            case TPropPlan::Conflict: {
                const TFormProperty* any = po ? po : pt;
                auto write = [&](const TFormProperty* p, int v) {
                    if (p) Copy(PropertyText(*p), v, Delta(place.Id, v), place.Indent);
                };
                Hunk(place.Path + u"." + any->Name(), ConflictReason(pb, po, pt), [&] { write(po, Ours); },
                     [&] { write(pb, Base); }, [&] { write(pt, Theirs); });
                break;
            }
            }
        }
    }

    // A property's text up to its value.
    static std::string_view ValuePrefix(const TFormProperty& prop)
    {
        const std::string_view text = PropertyText(prop);
        return text.substr(0, size_t(prop.Value.Text().data() - text.data()));
    }

    // Both sides changed a value that may merge within: a collection by items, a set by
    // elements, a long value by lines. Whether it did (else it is a conflict).
    bool WriteMerged(const TPropPlan& plan, const TPlace& place)
    {
        const TFormProperty &pb = *plan.P[Base], &po = *plan.P[Ours], &pt = *plan.P[Theirs];
        if (pb.Value.Kind == TFormValueKind::vaCollection) {
            WriteCollection(pb, po, pt, place);
            return true;
        }
        std::optional<std::string> value = MergedValueText(plan, place);
        if (!value) return false;
        Copy(ValuePrefix(po), Ours, Delta(place.Id, Ours), place.Indent);
        Made(*value);
        return true;
    }

    // The text of a set, list or long text that both sides changed, merged (in the result's
    // layout), or none.
    std::optional<std::string> MergedValueText(const TPropPlan& plan, const TPlace& place) const
    {
        const TFormValue& base = plan.P[Base]->Value;
        if (base.Kind == TFormValueKind::vaSet) return MergedSet(base, plan.P[Ours]->Value, plan.P[Theirs]->Value);
        if (base.Kind == TFormValueKind::vaList) return MergedList(plan, place);
        // Each side's lines in the result's layout, where the object lands.
        std::string texts[3];
        for (int v = 0; v < 3; ++v) AppendConverted(texts[v], plan.P[v]->Value.Text(), v, Delta(place.Id, v));
        std::optional<std::string> merged = MergeLines(texts[Base], texts[Ours], texts[Theirs]);
        if (!merged || !ValueOfText(*merged, base.Kind)) return std::nullopt;
        return merged;
    }

    std::string MergedSet(const TFormValue& base, const TFormValue& ours, const TFormValue& theirs) const
    {
        auto has = [](const std::vector<String>& set, const String& element) {
            return std::any_of(set.begin(), set.end(), [&](const String& e) { return SameText(e, element); });
        };
        const std::vector<String> b = base.Elements(), o = ours.Elements(), t = theirs.Elements();
        std::vector<String> merged;
        for (const String& e : o)
            if (!(has(b, e) && !has(t, e))) merged.push_back(e);
        for (const String& e : t)
            if (!has(b, e) && !has(merged, e)) merged.push_back(e);
        std::string text = "[";
        for (size_t i = 0; i < merged.size(); ++i) text += (i ? ", " : "") + EncodeName(merged[i]);
        return text + "]";
    }

    // A list merged by its elements (a string list's lines), in the canonical layout.
    std::optional<std::string> MergedList(const TPropPlan& plan, const TPlace& place) const
    {
        TTextNumbers numbers;
        std::vector<TFormValue> elements[3];
        std::vector<uint32_t> seq[3];
        for (int v = 0; v < 3; ++v) {
            elements[v] = plan.P[v]->Value.List();
            for (const TFormValue& e : elements[v]) seq[v].push_back(numbers(WithoutLayout(e.Text())));
        }
        std::string text = "(";
        for (const TMergeRegion& r : MergeSequences(seq[Base], seq[Ours], seq[Theirs])) {
            if (r.Kind == TMergeRegion::Conflict) return std::nullopt;
            const int v = r.Kind == TMergeRegion::Theirs ? Theirs : Ours;
            for (size_t k = v == Theirs ? r.TheirsBegin : r.OursBegin; k < (v == Theirs ? r.TheirsEnd : r.OursEnd); ++k) {
                text += FLineBreak;
                text.append(size_t(place.Indent + 2), ' ');
                AppendConverted(text, elements[v][k].Text(), v, Delta(place.Id, v));
            }
        }
        return text + ")";
    }

    // The value that Text spells, if it is one value of that kind; it refers to no text.
    std::optional<TFormValue> ValueOfText(const std::string& text, TFormValueKind kind) const
    {
        try {
            TFormFile file = TFormFile::Parse("object A: TA" + FLineBreak + "  V = " + text + FLineBreak + "end");
            const std::vector<TFormProperty>& props = file.Root.Properties();
            if (props.size() != 1 || props[0].Value.Kind != kind) return std::nullopt;
            TFormValue value = props[0].Value;
            value.Detach();
            return value;
        } catch (const EReadError&) {
            return std::nullopt;
        }
    }

    void WriteCollection(const TFormProperty& pb, const TFormProperty& po, const TFormProperty& pt, const TPlace& place)
    {
        const int dOurs = Delta(place.Id, Ours), dTheirs = Delta(place.Id, Theirs);
        const int itemIndent = place.Indent + 2;
        auto copyItem = [&](const TFormItem* it, int v) {
            if (it) Copy(ItemText(*it), v, v == Ours ? dOurs : v == Theirs ? dTheirs : Delta(place.Id, Base), itemIndent);
        };
        const std::string_view oursText = po.Value.Text();
        Copy(PropertyText(po).substr(0, size_t(oursText.data() + 1 - PropertyText(po).data())), Ours, dOurs, place.Indent);
        for (const TItemPlan& plan : PlanItems(pb, po, pt)) {
            const TFormItem *xo = plan.Item[Ours], *xt = plan.Item[Theirs];
            const String path = place.Path + u"." + po.Name() + u"[" + IntToStr(plan.Index) + u"]";
            switch (plan.From) {
            case TItemPlan::FromOurs: copyItem(xo, Ours); break;
            case TItemPlan::FromTheirs: copyItem(xt, Theirs); break;
            case TItemPlan::Merged: {
                const std::string_view text = ItemText(*xo);
                Copy(text.substr(0, size_t(xo->Head().data() + xo->Head().size() - text.data())), Ours, dOurs, itemIndent);
                WritePlans(plan.Props, {place.Id, path, itemIndent + 2});
                const char* end = xo->EndLeading() ? (*xo->EndLeading()).data() : xo->End().data();
                Copy({end, size_t(xo->End().data() + xo->End().size() - end)}, Ours, dOurs, itemIndent);
                break;
            }
            case TItemPlan::Conflict:
                Hunk(path, ConflictReason(plan.Item[Base], xo, xt), [&] { copyItem(xo, Ours); },
                     [&] { copyItem(plan.Item[Base], Base); }, [&] { copyItem(xt, Theirs); });
                break;
            }
        }
        const size_t close = po.Value.CloseLeading().size() + 1;
        Copy(oursText.substr(oursText.size() - close), Ours, dOurs, -1);
    }

    void WriteTrailing()
    {
        const TFormFile* base = FV[Base].File;
        const bool theirs = base && SameExceptLayout(FV[Ours].File->Trailing, base->Trailing) &&
                            !SameExceptLayout(FV[Theirs].File->Trailing, base->Trailing);
        const int v = theirs ? Theirs : Ours;
        Copy(FV[v].File->Trailing, v, 0, -1);
    }

    // ---- A binary result --------------------------------------------------------------

public:
    // The merge without conflicts as a tree of the versions' own properties, items and
    // values, which keep their bytes in their files, in objects made anew: for a form whose
    // bytes aren't text, where the merge was decided on its text. Originals are the versions
    // that text was made from, object for object and property for property.
    std::string BuildFrom(const TFormFile* const originals[3])
    {
        // A stream whose names or 8-bit strings are in other encodings than ours' gives its
        // values decoded, to be written anew in ours': its bytes would read otherwise there.
        std::optional<TFormFile> decoded[3];
        for (int v = 0; v < 3; ++v) {
            const TFormFile* version = originals[v];
            if (!version) continue;
            if (v != Ours && version->Format == TFormFormat::ffBinary &&
                (version->Encoding != originals[Ours]->Encoding || version->StringsEncoding != originals[Ours]->StringsEncoding)) {
                decoded[v] = TFormFile::Parse(*version->Source());
                DetachValues(decoded[v]->Root);
                version = &*decoded[v];
            }
            FOriginal[v] = TFormObjectList(version->Root);
        }
        // Ours read anew gives the root, and with it what precedes it in the stream.
        TFormFile result = TFormFile::Parse(*originals[Ours]->Source());
        Build(result.Root, 0);
        return result.Text();
    }

private:
    static void DetachValues(TFormObject& object)
    {
        for (TFormProperty& prop : object.Properties()) prop.Value.Detach();
        for (auto& child : object.Children) DetachValues(*child);
    }

    void Build(TFormObject& node, int id)
    {
        const THead head = ResultHead(id);
        if (!(HeadOf(node) == head)) {
            node.SetName(head.Name);
            node.SetClassName(head.ClassName);
            node.Kind = head.Kind;
            node.Index = head.Index;
            node.DropHead();
        }
        node.Properties() = BuildProperties(id);
        node.Children.clear();
        for (int c : FIds[size_t(id)].Children) {
            auto child = std::make_unique<TFormObject>();
            Build(*child, c);
            node.Children.push_back(std::move(child));
        }
    }

    TProps BuildProperties(int id) const
    {
        const TProps* text[3] = {};
        const TProps* original[3] = {};
        for (int v = 0; v < 3; ++v) {
            if (!In(id, v)) continue;
            text[v] = &Obj(id, v)->Properties();
            original[v] = &FOriginal[v][size_t(FIds[size_t(id)].Entry[v])].Object->Properties();
        }
        const TPropsPlan& plan = FPlans[size_t(id)];
        if (plan.Whole >= 0) return *original[plan.Whole];
        return BuildPlans(plan.Props, text, original, id);
    }

    // The properties that Plans (made on Text) say, taken from Original, which holds the same
    // properties in the same order.
    TProps BuildPlans(const std::vector<TPropPlan>& plans, const TProps* const text[3], const TProps* const original[3], int id) const
    {
        auto originalOf = [&](int v, const TFormProperty* prop) -> const TFormProperty& {
            return (*original[v])[size_t(prop - text[v]->data())];
        };
        TProps out;
        for (const TPropPlan& plan : plans) {
            switch (plan.From) {
            case TPropPlan::FromOurs: out.push_back(originalOf(Ours, plan.P[Ours])); break;
            case TPropPlan::FromTheirs: out.push_back(originalOf(Theirs, plan.P[Theirs])); break;
            case TPropPlan::Made: {
                TFormProperty prop = originalOf(plan.MadeFrom, plan.P[plan.MadeFrom]);
                prop.SetValue(*ValueOfText(plan.Value, prop.Value.Kind));
                out.push_back(std::move(prop));
                break;
            }
            case TPropPlan::Merge: {
                TFormProperty prop = originalOf(Ours, plan.P[Ours]);
                if (prop.Value.Kind == TFormValueKind::vaCollection) {
                    const TFormProperty* originals[3] = {&originalOf(Base, plan.P[Base]), &prop, &originalOf(Theirs, plan.P[Theirs])};
                    prop.SetValue(TFormValue::FromCollection(BuildItems(plan, originals, id)));
                } else {
                    prop.SetValue(*ValueOfText(*MergedValueText(plan, {id, {}, 0}), prop.Value.Kind));
                }
                out.push_back(std::move(prop));
                break;
            }
            case TPropPlan::Conflict: break;  // none in a merge without conflicts
            }
        }
        return out;
    }

    std::vector<TFormItem> BuildItems(const TPropPlan& plan, const TFormProperty* const originals[3], int id) const
    {
        auto originalOf = [&](int v, const TFormItem* item) -> const TFormItem& {
            return originals[v]->Value.Items()[size_t(item - plan.P[v]->Value.Items().data())];
        };
        std::vector<TFormItem> items;
        for (const TItemPlan& item : PlanItems(*plan.P[Base], *plan.P[Ours], *plan.P[Theirs])) {
            if (item.From == TItemPlan::FromOurs) items.push_back(originalOf(Ours, item.Item[Ours]));
            else if (item.From == TItemPlan::FromTheirs) items.push_back(originalOf(Theirs, item.Item[Theirs]));
            if (item.From != TItemPlan::Merged) continue;
            const TProps* text[3] = {};
            const TProps* original[3] = {};
            for (int v = 0; v < 3; ++v) {
                text[v] = &item.Item[v]->Properties;
                original[v] = &originalOf(v, item.Item[v]).Properties;
            }
            TFormItem merged = originalOf(Ours, item.Item[Ours]);
            merged.Properties = BuildPlans(item.Props, text, original, id);
            items.push_back(std::move(merged));
        }
        return items;
    }

    const TFormMergeOptions& FOptions;
    TVersion FV[3];
    std::string FLineBreak;
    std::vector<TIdentity> FIds;
    std::unordered_map<int, THead> FMadeHeads;
    TFormObjectList FOriginal[3];  // BuildFrom: the versions' own trees
    std::vector<TPropsPlan> FPlans;
    std::string FOut;
    int FLastSide = -1;
    const char* FLastEnd = nullptr;
    size_t FCounted = 0;
    int FLines = 0;
    std::vector<TFormConflict> FConflicts;
    std::vector<String> FNotes;
};

// What a merge is about to give, read: EWriteError when it doesn't read back.
TFormFile ReadBack(const std::string& text, const char16_t* what)
{
    try {
        return TFormFile::Parse(text);
    } catch (const EReadError& e) {
        throw EWriteError(String(u"The merged form") + what + u" does not read back (" + e.Message() + u")");
    }
}

}  // namespace

TFormMergeResult MergeForms(const TFormFile* base, const TFormFile& ours, const TFormFile& theirs, const TFormMergeOptions& options)
{
    const std::string_view o = *ours.Source(), t = *theirs.Source();
    // As version control does: one side alone changed it, or both alike.
    if (o == t || (base && *base->Source() == t)) return {std::string(o), {}, {}};
    if (base && *base->Source() == o) return {std::string(t), {}, {}};

    // The merge is decided on text: a binary version as the text it converts to.
    const TFormFile* originals[3] = {base, &ours, &theirs};
    const TFormFile* text[3] = {base, &ours, &theirs};
    std::optional<TFormFile> converted[3];
    for (int v = 0; v < 3; ++v) {
        if (!text[v] || text[v]->Format == TFormFormat::ffText) continue;
        converted[v] = TFormFile::Parse(text[v]->TextAs(TFormFormat::ffText));
        text[v] = &*converted[v];
    }
    // Bytes beyond ASCII of UTF-8 on one side and of a code page on the other can't share a
    // file: one of them would read as something else.
    // The base's too, where its versions are written.
    for (int v : {Theirs, Base}) {
        if (!text[v] || (v == Base && options.Style == TConflictStyle::csMerge)) continue;
        if (text[Ours]->Encoding != text[v]->Encoding && BeyondAscii(*text[Ours]->Source()) && BeyondAscii(*text[v]->Source()))
            throw EReadError(u"Ours holds text in " + FormEncodingName(text[Ours]->Encoding) +
                             (v == Base ? u" and the base in " : u" and theirs in ") + FormEncodingName(text[v]->Encoding) +
                             u": they can't be merged into one file");
    }
    TMerger merger(text[Base], *text[Ours], *text[Theirs], options);
    TFormMergeResult result = merger.Run();
    if (!result.Conflicts.empty()) {
        // Text, with the markers, for a person to resolve (a binary form too); a base for git
        // is text as well, which is all it needs.
        if (options.Style == TConflictStyle::csBase) {
            ReadBack(result.Text, u" with the base at each conflict");
            return result;
        }
        ReadBack(TakeConflictSide(result.Text, TMergeSide::msOurs, options.MarkerSize), u" with ours at each conflict");
        ReadBack(TakeConflictSide(result.Text, TMergeSide::msTheirs, options.MarkerSize), u" with theirs at each conflict");
        return result;
    }
    // A binary form's result is binary, and keeps its own bytes wherever they are unchanged.
    if (ours.Format != TFormFormat::ffText) result.Text = merger.BuildFrom(originals);
    const TFormFile merged = ReadBack(result.Text, u"");
    // A text file tells its encoding by its bytes alone: the result must read its bytes beyond
    // ASCII as the versions they came from do (it may not, when one side took away the only
    // ones that UTF-8 can't read).
    if (ours.Format == TFormFormat::ffText && BeyondAscii(result.Text)) {
        const TFormFile& from = BeyondAscii(*text[Ours]->Source()) ? *text[Ours] : *text[Theirs];
        if (merged.Encoding != from.Encoding)
            throw EWriteError(u"The merged form would read in " + FormEncodingName(merged.Encoding) + u", not in " +
                              FormEncodingName(from.Encoding) + u" as its versions do");
    }
    // Where the lines merge cleanly to the same objects and values, their merge is the result.
    const bool allText = std::none_of(std::begin(converted), std::end(converted), [](const auto& c) { return c.has_value(); });
    if (base && allText && ours.Format == TFormFormat::ffText) {
        std::optional<std::string> lines = MergeLines(*base->Source(), o, t);
        if (lines && *lines != result.Text) {
            try {
                const TFormFile byLines = TFormFile::Parse(*lines);
                if (byLines.Encoding == merged.Encoding && SameFormObjects(byLines.Root, merged.Root)) result.Text = std::move(*lines);
            } catch (const EReadError&) {
            }
        }
    }
    return result;
}

std::string TakeConflictSide(std::string_view merged, TMergeSide side, int markerSize)
{
    // Exactly MarkerSize of the character, then the line's end or a space and a label.
    const size_t n = size_t(markerSize);
    auto marker = [&](std::string_view line, char c) {
        if (line.size() < n || line.substr(0, n).find_first_not_of(c) != std::string_view::npos) return false;
        return line.size() == n || line[n] == ' ' || IsLineBreak(line[n]);
    };
    enum { Outside, InOurs, InBase, InTheirs } state = Outside;
    std::string out;
    out.reserve(merged.size());
    for (std::string_view line : SplitLines(merged)) {
        if (state == Outside && marker(line, '<')) {
            state = InOurs;
        } else if (state == InOurs && marker(line, '|')) {
            state = InBase;
        } else if ((state == InOurs || state == InBase) && marker(line, '=')) {
            state = InTheirs;
        } else if (state == InTheirs && marker(line, '>')) {
            state = Outside;
        } else if (state == Outside || (state == InOurs && side == TMergeSide::msOurs) || (state == InBase && side == TMergeSide::msBase) ||
                   (state == InTheirs && side == TMergeSide::msTheirs)) {
            out += line;
        }
    }
    return out;
}

std::optional<std::string> CommonVersionOfConflicts(std::string_view text)
{
    for (std::string_view line : SplitLines(text)) {
        const size_t run = std::min(line.find_first_not_of('<'), line.size());
        if (run >= 7 && (run == line.size() || line[run] == ' ' || IsLineBreak(line[run])))
            return TakeConflictSide(text, TMergeSide::msBase, int(run));
    }
    return std::nullopt;
}
