#include "formfile/ComponentWriter.h"

#include "formfile/ComponentReader.h"
#include "formfile/Streaming.h"
#include "formfile/UnknownClasses.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int MaxSubObjectDepth = 8;

String ComponentReference(const TComponent* component, const TComponent* root)
{
    if (component == root || component->Owner() == root || !component->Owner() || component->Owner()->Name().empty())
        return component->Name();
    return component->Owner()->Name() + u"." + component->Name();
}

// A path's hash without regard to ASCII case (as UpperCase folds it), made part by part: the
// hash of "Font." goes on with "Name" to that of "Font.Name", and no path is made to find it.
constexpr uint64_t EmptyPathHash = 0xCBF29CE484222325ULL;

uint64_t PathTextHash(StringView part, uint64_t before = EmptyPathHash)
{
    uint64_t h = before;
    for (char16_t c : part) h = (h ^ uint64_t(c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c)) * 0x100000001B3ULL;
    return h;
}

class TWanted;

void Collect(const TObject* object, const String& prefix, const TComponent* root, int depth, TEntries& out,
             const TWanted* wanted = nullptr);

void AddEntry(TEntries& out, String path, const TPropInfo* prop, TValue now, bool stored)
{
    TEntry e;
    e.Path = std::move(path);
    e.Prop = prop;
    e.Now = std::move(now);
    e.Stored = stored;
    out.push_back(std::move(e));
}

void AddEntry(TEntries& out, String path, TFormValue value, bool stored)
{
    TEntry e;
    e.Path = std::move(path);
    e.Value = std::move(value);
    e.Stored = stored;
    out.push_back(std::move(e));
}

std::vector<TFormProperty> StoredProperties(const TEntries& entries)
{
    std::vector<TFormProperty> props;
    for (const TEntry& e : entries) {
        if (!e.Stored) continue;
        TFormProperty p;
        p.SetName(e.Path);
        p.SetValue(FormValueOf(e));  // a kept value too is written in the canonical layout
        props.push_back(std::move(p));
    }
    return props;
}

TFormValue OrdinalFormValue(PTypeInfo type, int64_t v)
{
    if (type->Kind == TTypeKind::tkChar) return TFormValue::FromString(String(1, char16_t(v)));
    if (type->Kind == TTypeKind::tkEnumeration) {
        String name = GetEnumName(type, v);
        return name.empty() ? TFormValue::FromInteger(v) : TFormValue::FromIdent(name);
    }
    if (type->Kind == TTypeKind::tkSet) {
        std::vector<String> elements;
        for (int bit = 0; bit < 64; ++bit) {
            if (!(uint64_t(v) >> bit & 1)) continue;
            String name = type->CompType ? GetEnumName(type->CompType, bit) : String();
            elements.push_back(name.empty() ? IntToStr(bit) : name);
        }
        return TFormValue::FromSet(std::move(elements));
    }
    String ident;
    if (v >= MinInt && v <= MaxInt && IntegerConstToIdent(type, int(v), ident)) return TFormValue::FromIdent(ident);
    return TFormValue::FromInteger(v);
}

// Which entries at their default reflecting an object needs (Reflect passes over the others
// without a look): those its file's object gives, and, brought up to date, those the
// object had a value of its own at when it was read (Deviations knows them).
class TWanted {
public:
    TWanted(const std::vector<TFormProperty>& props, const TObject* object, const TDeviations& deviations,
            TReflectMode mode);
    // Prefix: the hash of the path before the name (PathTextHash).
    bool operator()(uint64_t prefix, StringView name) const;

private:
    std::vector<uint64_t> FGiven;  // the hashes of the names the file gives, sorted
    const TObject* FObject;
    const TDeviations& FDeviations;
    TReflectMode FMode;
};

void CollectProperty(const TObject* object, const TPropInfo* p, const String& prefix, uint64_t prefixHash,
                     const TComponent* root, int depth, TEntries& out, const TWanted* wanted)
{
    // An entry at its default that reflecting doesn't need is not made, nor its path.
    auto unwanted = [&](bool stored) { return !stored && wanted && !(*wanted)(prefixHash, p->Name); };
    auto path = [&] { return prefix + p->Name; };
    TValue v;
    try {
        v = p->Get(object);
    } catch (const Exception&) {
        return;  // a property that can't be read now isn't written
    }
    PTypeInfo type = p->PropType;
    switch (type->Kind) {
    case TTypeKind::tkClass: {
        TObject* sub = std::holds_alternative<TObject*>(v) ? std::get<TObject*>(v) : nullptr;
        if (IsSubComponent(sub, object)) {
            if (depth < MaxSubObjectDepth) Collect(sub, path() + u".", root, depth + 1, out, wanted);
        } else if (IsComponentClass(type->ClassType) || Is<TComponent>(sub)) {
            if (!p->Set) return;
            auto* target = static_cast<TComponent*>(sub);
            // A form's published field holds its own child; the child's object says so.
            if (object == root && target && target->Owner() == root && SameText(target->Name(), p->Name)) return;
            bool none = !target || target->Name().empty();
            if (unwanted(!none)) return;
            AddEntry(out, path(), p, String(none ? u"nil" : ComponentReference(target, root)), !none);
        } else if (auto* collection = Is<TCollection>(sub)) {
            TEntry e;
            e.Path = path();
            e.Prop = p;
            e.IsCollection = true;
            e.Root = root;
            e.Depth = depth;
            for (int i = 0; i < collection->Count(); ++i) e.ItemObjects.push_back(collection->Items(i));
            e.Stored = !e.ItemObjects.empty();
            out.push_back(std::move(e));
        } else if (auto* list = Is<TStringList>(sub)) {
            std::vector<TFormValue> lines;
            for (const String& s : *list) lines.push_back(TFormValue::FromString(s));
            bool stored = !lines.empty();
            AddEntry(out, path() + u".Strings", TFormValue::FromList(std::move(lines)), stored);
        } else if (auto* numbers = Is<TIntegerList>(sub)) {
            std::vector<TFormValue> items;
            for (int n : numbers->Items()) items.push_back(TFormValue::FromInteger(n));
            bool stored = !items.empty();
            AddEntry(out, path(), TFormValue::FromList(std::move(items)), stored);
        } else if (sub && depth < MaxSubObjectDepth) {
            Collect(sub, path() + u".", root, depth + 1, out, wanted);
        }
        return;
    }
    case TTypeKind::tkMethod: {
        if (!p->Set) return;
        const auto* m = std::get_if<TMethodValue>(&v);
        bool none = !m || m->Name.empty();
        if (unwanted(!none)) return;
        AddEntry(out, path(), p, String(none ? u"nil" : m->Name), !none);
        return;
    }
    default: break;
    }
    if (!p->Set) return;
    if (IsOrdinalKind(type->Kind)) {
        const auto* n = std::get_if<int64_t>(&v);
        if (n && !unwanted(PropDefault(p) != *n)) AddEntry(out, path(), p, *n, PropDefault(p) != *n);
    } else if (type->Kind == TTypeKind::tkFloat) {
        const auto* r = std::get_if<long double>(&v);
        if (r && !unwanted(*r != 0)) AddEntry(out, path(), p, *r, *r != 0);
    } else if (type->Kind == TTypeKind::tkUString || type->Kind == TTypeKind::tkBinary) {
        const auto* s = std::get_if<String>(&v);
        const auto* b = std::get_if<TBytes>(&v);
        bool stored = s ? !s->empty() : b && !b->empty();
        if ((type->Kind == TTypeKind::tkUString ? s != nullptr : b != nullptr) && !unwanted(stored))
            AddEntry(out, path(), p, std::move(v), stored);
    }
}

// The properties that the writer stores of an object of Cls, in the class's order: stored,
// not republished further down, and not the name of a component (its object's head has it).
const std::vector<const TPropInfo*>& StoredPropInfos(TClass cls)
{
    // Classes made at run time (a user's form class, an unknown class) add no stored
    // properties to an ancestor made at compile time: that one stands for them, so that
    // what is kept here never outlives its class.
    while (cls->ClassParent() && (cls->OwnProperties().empty() || cls->OwnProperties()[0].PropType == TypeInfoKeptText()))
        cls = cls->ClassParent();
    static std::unordered_map<TClass, std::vector<const TPropInfo*>> known;
    auto it = known.find(cls);
    if (it != known.end()) return it->second;
    bool component = cls->InheritsFrom(TComponent::StaticClass());
    std::vector<const TPropInfo*> stored;
    for (const TPropInfo* p : GetPropInfos(cls)) {
        if (component && SameText(p->Name, u"Name")) continue;
        if (p->Stored && GetPropInfo(cls, p->Name) == p) stored.push_back(p);
    }
    return known.emplace(cls, std::move(stored)).first->second;
}

void Collect(const TObject* object, const String& prefix, const TComponent* root, int depth, TEntries& out,
             const TWanted* wanted)
{
    const uint64_t prefixHash = wanted ? PathTextHash(prefix) : 0;
    const auto& infos = StoredPropInfos(object->ClassType());
    if (!wanted) out.reserve(out.size() + infos.size());
    for (const TPropInfo* p : infos) {
        const size_t first = out.size();
        CollectProperty(object, p, prefix, prefixHash, root, depth, out, wanted);
        if (p->IsStored && !p->IsStored(object))  // this object leaves it to another property
            for (size_t i = first; i < out.size(); ++i) out[i].Stored = false;
    }
    if (const TKeptProperties* kept = KeptPropertiesOf(object))
        for (const TKeptProperty& k : kept->Properties()) {
            AddEntry(out, prefix + k.Name, k.Value, true);
            out.back().Kept = true;
            out.back().Edited = k.Edited;
        }
}

// ---- Comparing with the file ------------------------------------------------------------

String LastPart(const String& name)
{
    size_t dot = name.rfind(u'.');
    return dot == String::npos ? name : name.substr(dot + 1);
}

bool SameLines(const TFormValue& now, const TFormValue& read)
{
    if (read.Kind != TFormValueKind::vaList) return false;
    std::vector<TFormValue> a = now.List(), b = read.List();
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TFormValue& x, const TFormValue& y) {
        return y.Kind == TFormValueKind::vaString && x.Str() == y.Str();
    });
}

// Whether the value read from the file is what the entry has now, as its property sees it
// ("Form1.Button1" and "Button1", $FF and 255, clRed and 255 read alike). Anything else,
// a value that doesn't fit the property included, differs.
bool ReadsAsNow(const TEntry& e, const TFormValue& read)
{
    if (!e.Prop) return SameLines(e.Value, read);
    PTypeInfo type = e.Prop->PropType;
    try {
        switch (type->Kind) {
        case TTypeKind::tkClass:
        case TTypeKind::tkMethod: {
            if (read.Kind != TFormValueKind::vaIdent) return false;
            String name = read.Str();
            const String& now = std::get<String>(e.Now);
            return SameText(name, now) ||
                   ((name.find(u'.') == String::npos) != (now.find(u'.') == String::npos) && SameText(LastPart(name), LastPart(now)));
        }
        case TTypeKind::tkFloat: return FormReal(read) == std::get<long double>(e.Now);
        case TTypeKind::tkUString: return read.Kind == TFormValueKind::vaString && read.Str() == std::get<String>(e.Now);
        case TTypeKind::tkBinary: return read.Kind == TFormValueKind::vaBinary && read.Bytes() == std::get<TBytes>(e.Now);
        default: return IsOrdinalKind(type->Kind) && FormOrdinal(type, read) == std::get<int64_t>(e.Now);
        }
    } catch (const Exception&) {
        return false;
    }
}

// What an object differs in, as TDeviations keeps it: the entry's path and value (one
// another object may have too), or its path alone (ValueOwnAt).
uint64_t DeviationHash(const TEntry& e)
{
    return PathTextHash(e.Path) * 0x9E3779B97F4A7C15ULL ^ std::hash<std::string>()(FormValueText(FormValueOf(e), 0, "\n"));
}

// That the object has a value of its own at a path whose text hashes to PathText.
uint64_t ValueOwnAt(uint64_t pathText)
{
    return (pathText * 0x9E3779B97F4A7C15ULL ^ 0x5851F42D4C957F2DULL) + 1;
}

// Whether a new object of Object's class has a value of its own at the entry's path, which
// the writer's default, left out, would not read back as. An item's emptied text is taken
// to be one.
bool ClassMakesAnother(const TObject* object, const TEntry& e)
{
    const auto* component = dynamic_cast<const TComponent*>(object);
    if (!component) return e.Prop && e.Prop->PropType->Kind == TTypeKind::tkUString;
    try {
        std::unique_ptr<TComponent> made(CreateComponent(component->ClassType(), nullptr));
        for (const TEntry& own : CollectComponent(made.get(), made.get()))
            if (SameText(own.Path, e.Path)) return own.Stored;
        return false;
    } catch (const Exception&) {
        return true;  // written, to be sure it reads back
    }
}

// The identities of a collection entry's items, in its order.
std::vector<int> ItemIDs(const TEntry& e)
{
    std::vector<int> ids;
    for (const TObject* item : e.ItemObjects) ids.push_back(static_cast<const TCollectionItem*>(item)->ID());
    return ids;
}

// An object's entry, as what a save wrote anew (TDeviations::Former) or a collection's
// items (ItemIDs) are known by.
uint64_t PathHash(const TObject* object, uint64_t pathTextHash)
{
    uint64_t h = std::hash<const void*>()(object);
    return (h * 0x9E3779B97F4A7C15ULL ^ pathTextHash) + 1;
}

uint64_t PathHash(const TObject* object, const TEntry& e)
{
    return PathHash(object, PathTextHash(e.Path));
}

TWanted::TWanted(const std::vector<TFormProperty>& props, const TObject* object, const TDeviations& deviations,
                 TReflectMode mode)
    : FObject(object), FDeviations(deviations), FMode(mode)
{
    FGiven.reserve(props.size());
    for (const TFormProperty& prop : props) FGiven.push_back(PathTextHash(prop.Name()));
    std::sort(FGiven.begin(), FGiven.end());
}

bool TWanted::operator()(uint64_t prefix, StringView name) const
{
    const uint64_t path = PathTextHash(name, prefix);
    // A hash that two names share only makes an entry more.
    if (std::binary_search(FGiven.begin(), FGiven.end(), path)) return true;
    return FMode == TReflectMode::Apply && FDeviations.Contains(FObject, ValueOwnAt(path));
}

struct TReflect {
    TDeviations& Deviations;

    // The entries of a collection's item that reflecting it against Props needs.
    TEntries WantedItemEntries(const std::vector<TFormProperty>& props, const TEntry& collection, size_t item,
                               TReflectMode mode) const
    {
        const TObject* object = collection.ItemObjects.at(item);
        TWanted wanted(props, object, Deviations, mode);
        TEntries entries;
        Collect(object, String(), collection.Root, collection.Depth + 1, entries, &wanted);
        return entries;
    }

    static bool Names(const TFormProperty& prop, StringView path)
    {
        return prop.Name().size() == path.size() && SameText(prop.Name(), path);
    }

    // The last assignment of a path among an object's properties: the one reading gives the
    // component. Among many (a form of a million assignments) it is looked up by name.
    class TLastAssignment {
    public:
        explicit TLastAssignment(const std::vector<TFormProperty>& props) : FProps(props) {}

        ptrdiff_t Of(StringView path)
        {
            if (FProps.size() <= Few) {
                for (size_t i = FProps.size(); i-- > 0;)
                    if (Names(FProps[i], path)) return ptrdiff_t(i);
                return -1;
            }
            if (FStale) {
                FByName.clear();
                for (size_t i = 0; i < FProps.size(); ++i) FByName[UpperCase(FProps[i].Name())] = i;
                FStale = false;
            }
            auto it = FByName.find(UpperCase(path));
            return it == FByName.end() ? -1 : ptrdiff_t(it->second);
        }
        // After a property was inserted or removed.
        void Moved() { FStale = true; }

    private:
        static constexpr size_t Few = 16;
        const std::vector<TFormProperty>& FProps;
        std::unordered_map<String, size_t> FByName;
        bool FStale = true;
    };

    // The file's text of the value before a save wrote it anew, when the entry has that
    // value again.
    const TFormValue* Former(const TObject* object, const TEntry& e) const
    {
        if (e.IsCollection || e.Kept) return nullptr;
        const TFormValue* former = Deviations.Former(PathHash(object, e));
        return former && ReadsAsNow(e, *former) ? former : nullptr;
    }

    // A difference from the file: learnt, known (and kept as known, in Found), or a change.
    bool Changed(const TObject* object, const TEntry& e, TReflectMode mode, std::vector<uint64_t>& found)
    {
        if (e.Kept) return e.Edited;
        uint64_t hash = DeviationHash(e);
        if (mode == TReflectMode::Learn || Deviations.Contains(object, hash)) {
            found.push_back(hash);
            return false;
        }
        return true;
    }

    // Does what Reflect says; with Apply false only tells whether it would change anything.
    bool Properties(std::vector<TFormProperty>& props, const TEntries& now, const TObject* object, TReflectMode mode,
                    bool apply)
    {
        // What the object differs in, told to Deviations however this ends.
        struct TFound {
            TDeviations& Deviations;
            const TObject* Object;
            std::vector<uint64_t> Hashes;
            ~TFound() { Deviations.Found(Object, std::move(Hashes)); }
        } found{Deviations, object, {}};
        bool changed = false;
        ptrdiff_t last = -1;
        TLastAssignment assignment(props);
        for (const TEntry& e : now) {
            ptrdiff_t at = assignment.Of(e.Path);
            if (at >= 0) {
                last = at;
                TFormProperty& prop = props[size_t(at)];
                if (e.IsCollection && prop.Value.Kind == TFormValueKind::vaCollection) {
                    bool c = Items(prop.Value.Items(), e, object, mode, apply);
                    if (c && !apply) return true;
                    changed |= c;
                    continue;
                }
                // A kept value that no one set since it was read may still differ from what a
                // save wrote (an undo put it back): then the file takes it again.
                if (e.Kept ? !e.Edited && SameFormValues(e.Value, prop.Value)
                           : !e.IsCollection && ReadsAsNow(e, prop.Value))
                    continue;
                if (!e.Kept && !Changed(object, e, mode, found.Hashes)) continue;
                if (!apply) return true;
                changed = true;
                if (e.Stored || ClassMakesAnother(object, e)) {
                    TFormValue before = prop.Value;
                    if (const TFormValue* former = Former(object, e)) prop.Value = *former;
                    else prop.SetValue(FormValueOf(e));
                    if (e.IsCollection) Deviations.SetItemIDs(PathHash(object, e), ItemIDs(e));
                    else Deviations.SetFormer(PathHash(object, e), std::move(before));
                } else {
                    // Every assignment goes, or an earlier one would be read instead.
                    if (!e.IsCollection) Deviations.SetFormer(PathHash(object, e), prop.Value);
                    last = at - 1 - std::count_if(props.begin(), props.begin() + at, [&](const auto& p) { return Names(p, e.Path); });
                    std::erase_if(props, [&](const TFormProperty& p) { return Names(p, e.Path); });
                    assignment.Moved();
                }
                continue;
            }
            if (e.Stored) {
                if (!Changed(object, e, mode, found.Hashes)) {
                    found.Hashes.push_back(ValueOwnAt(PathTextHash(e.Path)));
                    continue;
                }
            } else if (mode == TReflectMode::Learn || !Deviations.Contains(object, ValueOwnAt(PathTextHash(e.Path)))) {
                continue;  // at the writer's default, as the file leaves it
            }
            // else: the component had a value of its own here and was set to the writer's
            // default, which only reads back when written.
            if (!apply) return true;
            changed = true;
            TFormProperty p;
            p.SetName(e.Path);
            const TFormValue* former = Former(object, e);
            p.Value = former ? *former : FormValueOf(e);
            if (e.IsCollection) Deviations.SetItemIDs(PathHash(object, e), ItemIDs(e));
            props.insert(props.begin() + (last + 1), std::move(p));
            assignment.Moved();
            ++last;
        }
        return changed;
    }

    // Items are matched by identity: an edit adds, removes, moves or changes items, and an
    // item as it was keeps its bytes wherever it went. Right after reading they are the
    // file's own, in its order.
    bool Items(std::vector<TFormItem>& items, const TEntry& e, const TObject* object, TReflectMode mode, bool apply)
    {
        const size_t count = e.ItemObjects.size();
        uint64_t collection = PathHash(object, e);
        if (mode == TReflectMode::Learn) {
            for (size_t i = 0; i < count && i < items.size(); ++i)
                Properties(items[i].Properties, WantedItemEntries(items[i].Properties, e, i, mode), e.ItemObjects[i], mode, false);
            Deviations.SetItemIDs(collection, ItemIDs(e));
            return false;
        }
        std::vector<int> ids = ItemIDs(e);
        std::unordered_map<int, size_t> readAt;  // where each item stands in the file
        if (const std::vector<int>* read = Deviations.ItemIDs(collection); read && read->size() == items.size())
            for (size_t j = 0; j < read->size(); ++j) readAt[(*read)[j]] = j;
        else
            for (size_t j = 0; j < items.size() && j < ids.size(); ++j) readAt[ids[j]] = j;  // not known: in order
        std::vector<TFormItem> result;
        bool changed = count != items.size();
        for (size_t i = 0; i < count; ++i) {
            auto at = readAt.find(ids[i]);
            size_t j = at == readAt.end() ? items.size() : at->second;
            if (j >= items.size()) {
                if (!apply) return true;
                changed = true;
                TFormItem item;
                item.Properties = StoredProperties(ItemEntries(e, i));
                result.push_back(std::move(item));
                continue;
            }
            changed |= j != i;
            if (Properties(items[j].Properties, WantedItemEntries(items[j].Properties, e, i, mode), e.ItemObjects[i], mode, apply))
                changed = true;
            if (changed && !apply) return true;
            if (apply) result.push_back(std::move(items[j]));
        }
        if (apply) {
            items = std::move(result);
            Deviations.SetItemIDs(collection, std::move(ids));
        }
        return changed;
    }
};

}  // namespace

TFormValue FormValueOf(const TEntry& e)
{
    if (e.IsCollection) {
        std::vector<TFormItem> items(e.ItemObjects.size());
        for (size_t i = 0; i < items.size(); ++i) items[i].Properties = StoredProperties(ItemEntries(e, i));
        return TFormValue::FromCollection(std::move(items));
    }
    if (!e.Prop) return e.Value;
    PTypeInfo type = e.Prop->PropType;
    switch (type->Kind) {
    case TTypeKind::tkClass:
    case TTypeKind::tkMethod: return TFormValue::FromIdent(std::get<String>(e.Now));
    case TTypeKind::tkFloat: return TFormValue::FromFloat(std::get<long double>(e.Now));
    case TTypeKind::tkUString: return TFormValue::FromString(std::get<String>(e.Now));
    case TTypeKind::tkBinary: return TFormValue::FromBinary(std::get<TBytes>(e.Now));
    default: return OrdinalFormValue(type, std::get<int64_t>(e.Now));
    }
}

void CompareWithAncestor(TEntries& entries, const TEntries& ancestor)
{
    std::unordered_map<String, const TEntry*> byPath;
    for (const TEntry& a : ancestor) byPath.emplace(UpperCase(a.Path), &a);
    for (TEntry& e : entries) {
        if (e.Kept) continue;  // kept text is written as the file has it, until edited
        auto found = byPath.find(UpperCase(e.Path));
        const TEntry* a = found == byPath.end() ? nullptr : found->second;
        bool same = !a ? !e.Stored : a->Stored == e.Stored;
        if (same && e.Stored) {
            // References and events by the name they give, whatever their root.
            const bool named = e.Prop && a->Prop && (e.Prop->PropType->Kind == TTypeKind::tkClass ||
                                                     e.Prop->PropType->Kind == TTypeKind::tkMethod) &&
                               std::holds_alternative<String>(e.Now) && std::holds_alternative<String>(a->Now);
            same = named ? SameText(LastPart(std::get<String>(e.Now)), LastPart(std::get<String>(a->Now)))
                         : FormValueText(FormValueOf(e), 0, "\n") == FormValueText(FormValueOf(*a), 0, "\n");
        }
        e.Stored = !same;
    }
}

TEntries ItemEntries(const TEntry& collection, size_t item)
{
    TEntries entries;
    Collect(collection.ItemObjects.at(item), String(), collection.Root, collection.Depth + 1, entries);
    return entries;
}

TEntries CollectComponent(const TComponent* component, const TComponent* root)
{
    TEntries entries;
    Collect(component, String(), root, 0, entries);
    return entries;
}

TEntries ReflectedEntries(const std::vector<TFormProperty>& props, const TComponent* component, const TComponent* root,
                          const TDeviations& deviations, TReflectMode mode)
{
    TWanted wanted(props, component, deviations, mode);
    TEntries entries;
    Collect(component, String(), root, 0, entries, &wanted);
    return entries;
}

const TComponent* WrittenParent(const TComponent* component, const TComponent* root)
{
    const TComponent* parent = component->GetParentComponent();
    return parent && parent != component && (parent == root || parent->Owner() == root) ? parent : root;
}

namespace {

using TWrittenChildren = std::unordered_map<const TComponent*, std::vector<TComponent*>>;

std::unique_ptr<TFormObject> BuildObject(TComponent* component, const TComponent* root, const TWrittenChildren& children,
                                         std::unordered_set<const TComponent*>& done, TBuilt& built)
{
    auto node = std::make_unique<TFormObject>();
    node->SetName(component->Name());
    node->SetClassName(component->ClassName());
    node->Properties() = StoredProperties(CollectComponent(component, root));
    built.emplace_back(component, node.get());
    done.insert(component);
    if (auto it = children.find(component); it != children.end())
        for (TComponent* c : it->second)
            if (!done.count(c)) node->Children.push_back(BuildObject(c, root, children, done, built));
    return node;
}

}  // namespace

std::unique_ptr<TFormObject> BuildObject(TComponent* component, const TComponent* root,
                                         const std::vector<TComponent*>& candidates, TBuilt& built)
{
    TWrittenChildren children;
    for (TComponent* c : candidates) children[WrittenParent(c, root)].push_back(c);
    std::unordered_set<const TComponent*> done;
    for (const auto& [c, node] : built) done.insert(c);
    return BuildObject(component, root, children, done, built);
}

std::vector<std::pair<TComponent*, std::unique_ptr<TFormObject>>> BuildObjects(const std::vector<TComponent*>& components,
                                                                               const TComponent* root, TBuilt& built)
{
    TWrittenChildren children;
    for (TComponent* c : components) children[WrittenParent(c, root)].push_back(c);
    const std::unordered_set<const TComponent*> among(components.begin(), components.end());
    std::unordered_set<const TComponent*> done;
    std::vector<std::pair<TComponent*, std::unique_ptr<TFormObject>>> objects;
    for (TComponent* c : components)
        if (!among.count(WrittenParent(c, root)) && !done.count(c))
            objects.emplace_back(c, BuildObject(c, root, children, done, built));
    return objects;
}

std::span<const uint64_t> TDeviations::Known(const TObject* object) const
{
    auto it = std::lower_bound(FObjects.begin(), FObjects.end(), object,
                               [](const std::pair<const TObject*, uint32_t>& o, const TObject* key) { return o.first < key; });
    if (it == FObjects.end() || it->first != object) return {};
    return {FHashes.data() + FSetStarts[it->second], FHashes.data() + FSetStarts[it->second + 1]};
}

bool TDeviations::Contains(const TObject* object, uint64_t hash) const
{
    std::span<const uint64_t> known = Known(object);
    return std::binary_search(known.begin(), known.end(), hash);
}

void TDeviations::Found(const TObject* object, std::vector<uint64_t> hashes)
{
    if (hashes.empty()) return;
    if (FFoundObjects.empty()) {  // a save finds again about what the last one knew
        FFoundObjects.reserve(FObjects.size());
        FFoundHashes.reserve(FHashes.size());
    }
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    FFoundObjects.emplace_back(object, FoundSet(hashes));
}

uint32_t TDeviations::FoundSet(const std::vector<uint64_t>& hashes)
{
    uint64_t key = hashes.size();
    for (uint64_t h : hashes) key = key * 0x9E3779B97F4A7C15ULL ^ h;
    auto [at, added] = FFoundSets.try_emplace(key, uint32_t(FFoundStarts.size() - 1));
    const uint32_t set = at->second;
    const bool same = !added && std::equal(hashes.begin(), hashes.end(), FFoundHashes.begin() + FFoundStarts[set],
                                           FFoundHashes.begin() + FFoundStarts[set + 1]);
    if (same) return set;
    FFoundHashes.insert(FFoundHashes.end(), hashes.begin(), hashes.end());
    FFoundStarts.push_back(uint32_t(FFoundHashes.size()));
    return uint32_t(FFoundStarts.size() - 2);  // a set whose key another set has is not looked up again: it is kept twice
}

void TDeviations::Commit()
{
    std::sort(FFoundObjects.begin(), FFoundObjects.end());
    // An object told of twice has both of what it was told.
    for (size_t i = 1; i < FFoundObjects.size(); ++i) {
        if (FFoundObjects[i].first != FFoundObjects[i - 1].first) continue;
        std::vector<uint64_t> both;
        for (uint32_t set : {FFoundObjects[i - 1].second, FFoundObjects[i].second})
            both.insert(both.end(), FFoundHashes.begin() + FFoundStarts[set], FFoundHashes.begin() + FFoundStarts[set + 1]);
        FFoundObjects[i - 1].second = uint32_t(-1);
        std::sort(both.begin(), both.end());
        both.erase(std::unique(both.begin(), both.end()), both.end());
        FFoundObjects[i].second = FoundSet(both);
    }
    std::erase_if(FFoundObjects, [](const std::pair<const TObject*, uint32_t>& o) { return o.second == uint32_t(-1); });
    FFoundSets = {};
    // Kept as long as the document: without room to spare.
    FObjects = std::move(FFoundObjects);
    FHashes = std::move(FFoundHashes);
    FSetStarts = std::move(FFoundStarts);
    FObjects.shrink_to_fit();
    FHashes.shrink_to_fit();
    FSetStarts.shrink_to_fit();
    FFoundObjects = {};
    FFoundHashes = {};
    FFoundStarts = {0};
}

void TDeviations::Keep(const TObject* object)
{
    std::span<const uint64_t> known = Known(object);
    Found(object, std::vector<uint64_t>(known.begin(), known.end()));
}

const TFormValue* TDeviations::Former(uint64_t path) const
{
    auto it = FFormer.find(path);
    return it == FFormer.end() ? nullptr : &it->second;
}

const std::vector<int>* TDeviations::ItemIDs(uint64_t collection) const
{
    auto it = FItemIDs.find(collection);
    return it == FItemIDs.end() ? nullptr : &it->second;
}

void Reflect(std::vector<TFormProperty>& props, const TEntries& now, const TObject* object, TDeviations& deviations,
             TReflectMode mode)
{
    TReflect{deviations}.Properties(props, now, object, mode, mode == TReflectMode::Apply);
}
