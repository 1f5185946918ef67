#include "vcl/ComponentWriter.h"

#include "rtl/SysUtils.h"
#include "vcl/ComponentReader.h"
#include "vcl/Controls.h"
#include "vcl/Streaming.h"
#include "vcl/UnknownClasses.h"

#include <algorithm>

namespace {

constexpr int MaxSubObjectDepth = 8;

String ComponentReference(const TComponent* component, const TComponent* root)
{
    if (component == root || component->Owner() == root || !component->Owner() || component->Owner()->Name().empty())
        return component->Name();
    return component->Owner()->Name() + u"." + component->Name();
}

void Collect(const TObject* object, const String& prefix, const TComponent* root, int depth, TEntries& out);

void AddEntry(TEntries& out, String path, const TPropInfo* prop, TFormValue value, bool stored)
{
    TEntry e;
    e.Path = std::move(path);
    e.Prop = prop;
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
        p.Value = e.Value;
        props.push_back(std::move(p));
    }
    return props;
}

TFormValue OrdinalFormValue(PTypeInfo type, int64_t v)
{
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

void CollectProperty(const TObject* object, const TPropInfo* p, const String& path, const TComponent* root, int depth,
                     TEntries& out)
{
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
        if (IsComponentClass(type->ClassType) || Is<TComponent>(sub)) {
            if (!p->Set) return;
            auto* target = static_cast<TComponent*>(sub);
            // A form's published field holds its own child; the child's object says so.
            if (object == root && target && target->Owner() == root && SameText(target->Name(), p->Name)) return;
            bool none = !target || target->Name().empty();
            AddEntry(out, path, p, TFormValue::FromIdent(none ? u"nil" : ComponentReference(target, root)), !none);
        } else if (auto* collection = Is<TCollection>(sub)) {
            TEntry e;
            e.Path = path;
            e.Prop = p;
            e.IsCollection = true;
            std::vector<TFormItem> items;
            for (int i = 0; i < collection->Count(); ++i) {
                TEntries itemEntries;
                Collect(collection->Items(i), String(), root, depth + 1, itemEntries);
                TFormItem item;
                item.Properties = StoredProperties(itemEntries);
                items.push_back(std::move(item));
                e.ItemObjects.push_back(collection->Items(i));
                e.Items.push_back(std::move(itemEntries));
            }
            e.Stored = !items.empty();
            e.Value = TFormValue::FromCollection(std::move(items));
            out.push_back(std::move(e));
        } else if (auto* list = Is<TStringList>(sub)) {
            std::vector<TFormValue> lines;
            for (const String& s : *list) lines.push_back(TFormValue::FromString(s));
            bool stored = !lines.empty();
            AddEntry(out, path + u".Strings", nullptr, TFormValue::FromList(std::move(lines)), stored);
        } else if (sub && depth < MaxSubObjectDepth) {
            Collect(sub, path + u".", root, depth + 1, out);
        }
        return;
    }
    case TTypeKind::tkMethod: {
        if (!p->Set) return;
        const auto* m = std::get_if<TMethodValue>(&v);
        bool none = !m || m->Name.empty();
        AddEntry(out, path, p, TFormValue::FromIdent(none ? u"nil" : m->Name), !none);
        return;
    }
    default: break;
    }
    if (!p->Set) return;
    if (IsOrdinalKind(type->Kind)) {
        const auto* n = std::get_if<int64_t>(&v);
        if (n) AddEntry(out, path, p, OrdinalFormValue(type, *n), !(p->Default && *p->Default == *n));
    } else if (type->Kind == TTypeKind::tkFloat) {
        const auto* r = std::get_if<long double>(&v);
        if (r) AddEntry(out, path, p, TFormValue::FromFloat(*r), *r != 0);
    } else if (type->Kind == TTypeKind::tkUString) {
        const auto* s = std::get_if<String>(&v);
        if (s) AddEntry(out, path, p, TFormValue::FromString(*s), !s->empty());
    } else if (type->Kind == TTypeKind::tkBinary) {
        const auto* b = std::get_if<TBytes>(&v);
        if (b) AddEntry(out, path, p, TFormValue::FromBinary(*b), !b->empty());
    }
}

void Collect(const TObject* object, const String& prefix, const TComponent* root, int depth, TEntries& out)
{
    bool component = Is<TComponent>(const_cast<TObject*>(object)) != nullptr;
    TClass cls = object->ClassType();
    for (const TPropInfo* p : GetPropInfos(cls)) {
        if (component && SameText(p->Name, u"Name")) continue;  // the object's head holds it
        if (!p->Stored || p->PropType == TypeInfoKeptText()) continue;
        if (GetPropInfo(cls, p->Name) != p) continue;  // republished further down
        CollectProperty(object, p, prefix + p->Name, root, depth, out);
    }
    if (const TKeptProperties* kept = KeptPropertiesOf(object))
        for (const TKeptProperty& k : kept->Properties()) {
            AddEntry(out, prefix + k.Name, nullptr, k.Value, true);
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
            String name = read.Str(), now = e.Value.Str();
            return SameText(name, now) ||
                   ((name.find(u'.') == String::npos) != (now.find(u'.') == String::npos) && SameText(LastPart(name), LastPart(now)));
        }
        case TTypeKind::tkFloat:
            if (read.Kind == TFormValueKind::vaInteger) return (long double)read.Integer() == e.Value.Float();
            return read.Kind == TFormValueKind::vaFloat && read.Float() == e.Value.Float();
        case TTypeKind::tkUString: return read.Kind == TFormValueKind::vaString && read.Str() == e.Value.Str();
        case TTypeKind::tkBinary: return read.Kind == TFormValueKind::vaBinary && read.Bytes() == e.Value.Bytes();
        default: return IsOrdinalKind(type->Kind) && FormOrdinal(type, read) == FormOrdinal(type, e.Value);
        }
    } catch (const Exception&) {
        return false;
    }
}

uint64_t DeviationHash(const TObject* object, const TEntry& e)
{
    uint64_t h = std::hash<const void*>()(object);
    h = h * 0x9E3779B97F4A7C15ULL ^ std::hash<String>()(UpperCase(e.Path));
    return h * 0x9E3779B97F4A7C15ULL ^ std::hash<std::string>()(FormValueText(e.Value, 0, "\n"));
}

struct TReflect {
    TDeviations& Deviations;

    static ptrdiff_t IndexOf(const std::vector<TFormProperty>& props, StringView path)
    {
        for (size_t i = 0; i < props.size(); ++i)
            if (props[i].Name().size() == path.size() && SameText(props[i].Name(), path)) return ptrdiff_t(i);
        return -1;
    }

    // A difference from the file: learnt, known (and kept as known), or a change.
    bool Changed(const TObject* object, const TEntry& e, TReflectMode mode)
    {
        if (e.Kept) return e.Edited;
        uint64_t hash = DeviationHash(object, e);
        if (mode == TReflectMode::Learn || Deviations.Contains(hash)) {
            Deviations.Add(hash);
            return false;
        }
        return true;
    }

    // Does what Reflect says; with Apply false only tells whether it would change anything.
    bool Properties(std::vector<TFormProperty>& props, const TEntries& now, const TObject* object, TReflectMode mode,
                    bool apply)
    {
        bool changed = false;
        ptrdiff_t last = -1;
        for (const TEntry& e : now) {
            ptrdiff_t at = IndexOf(props, e.Path);
            if (at >= 0) {
                last = at;
                TFormProperty& prop = props[size_t(at)];
                if (e.IsCollection && prop.Value.Kind == TFormValueKind::vaCollection) {
                    bool c = Items(prop.Value.Items(), e, mode, apply);
                    if (c && !apply) return true;
                    changed |= c;
                    continue;
                }
                if (!e.Kept && !e.IsCollection && ReadsAsNow(e, prop.Value)) continue;
                if (!Changed(object, e, mode)) continue;
                if (!apply) return true;
                changed = true;
                if (e.Stored) {
                    prop.SetValue(e.Value);
                } else {
                    props.erase(props.begin() + at);
                    last = at - 1;
                }
                continue;
            }
            if (!e.Stored || !Changed(object, e, mode)) continue;
            if (!apply) return true;
            changed = true;
            TFormProperty p;
            p.SetName(e.Path);
            p.Value = e.IsCollection ? TFormValue::FromCollection(ItemsOf(e)) : e.Value;
            props.insert(props.begin() + (last + 1), std::move(p));
            ++last;
        }
        return changed;
    }

    static std::vector<TFormItem> ItemsOf(const TEntry& e)
    {
        std::vector<TFormItem> items;
        for (const TEntries& entries : e.Items) {
            TFormItem item;
            item.Properties = StoredProperties(entries);
            items.push_back(std::move(item));
        }
        return items;
    }

    // Items are matched in order: an edit adds, removes or changes items, it doesn't shuffle
    // them; an item as it was keeps its bytes. Right after reading they are the file's own.
    bool Items(std::vector<TFormItem>& items, const TEntry& e, TReflectMode mode, bool apply)
    {
        const std::vector<TEntries>& now = e.Items;
        if (mode == TReflectMode::Learn) {
            for (size_t i = 0; i < now.size() && i < items.size(); ++i)
                Properties(items[i].Properties, now[i], e.ItemObjects[i], mode, false);
            return false;
        }
        std::vector<TFormItem> result;
        bool changed = false;
        size_t i = 0, j = 0;
        while (i < now.size() || j < items.size()) {
            size_t newLeft = now.size() - i, oldLeft = items.size() - j;
            if (newLeft > 0 && oldLeft > 0 && !Properties(items[j].Properties, now[i], e.ItemObjects[i], mode, false)) {
                if (apply) {
                    Properties(items[j].Properties, now[i], e.ItemObjects[i], mode, true);  // keeps what is known
                    result.push_back(std::move(items[j]));
                }
                ++i, ++j;
                continue;
            }
            if (!apply) return true;
            changed = true;
            if (newLeft > oldLeft) {
                TFormItem item;
                item.Properties = StoredProperties(now[i++]);
                result.push_back(std::move(item));
            } else if (newLeft < oldLeft) {
                ++j;
            } else {
                Properties(items[j].Properties, now[i], e.ItemObjects[i], mode, true);
                ++i;
                result.push_back(std::move(items[j++]));
            }
        }
        items = std::move(result);
        return changed;
    }
};

}  // namespace

TEntries CollectComponent(const TComponent* component, const TComponent* root)
{
    TEntries entries;
    Collect(component, String(), root, 0, entries);
    return entries;
}

const TComponent* WrittenParent(const TComponent* component, const TComponent* root)
{
    const TComponent* parent = component->GetParentComponent();
    return parent && parent != component && (parent == root || parent->Owner() == root) ? parent : root;
}

std::unique_ptr<TFormObject> BuildObject(TComponent* component, const TComponent* root,
                                         const std::vector<TComponent*>& candidates, TBuilt& built)
{
    auto node = std::make_unique<TFormObject>();
    node->Name = component->Name();
    node->ClassName = component->ClassName();
    node->Properties = StoredProperties(CollectComponent(component, root));
    built.emplace_back(component, node.get());
    auto isBuilt = [&](const TComponent* c) {
        return std::any_of(built.begin(), built.end(), [&](const auto& b) { return b.first == c; });
    };
    for (TComponent* c : candidates)
        if (WrittenParent(c, root) == component && !isBuilt(c)) node->Children.push_back(BuildObject(c, root, candidates, built));
    return node;
}

bool TDeviations::Contains(uint64_t hash) const
{
    return std::binary_search(FKnown.begin(), FKnown.end(), hash);
}

void TDeviations::Commit()
{
    FKnown = std::move(FFound);
    FFound.clear();
    std::sort(FKnown.begin(), FKnown.end());
    FKnown.erase(std::unique(FKnown.begin(), FKnown.end()), FKnown.end());
}

void Reflect(std::vector<TFormProperty>& props, const TEntries& now, const TObject* object, TDeviations& deviations,
             TReflectMode mode)
{
    TReflect{deviations}.Properties(props, now, object, mode, mode == TReflectMode::Apply);
}
