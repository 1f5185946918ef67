#include "vcl/ComponentWriter.h"

#include "rtl/SysUtils.h"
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

void AddEntry(TEntries& out, String path, std::optional<TFormValue> value)
{
    TEntry e;
    e.Path = std::move(path);
    if (value) e.Text = FormValueText(*value, 0, "\n");
    e.Value = std::move(value);
    out.push_back(std::move(e));
}

std::vector<TFormProperty> StoredProperties(const TEntries& entries)
{
    std::vector<TFormProperty> props;
    for (const TEntry& e : entries) {
        if (!e.Value) continue;
        TFormProperty p;
        p.SetName(e.Path);
        p.Value = *e.Value;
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
            if (!target || target->Name().empty()) AddEntry(out, path, std::nullopt);
            else AddEntry(out, path, TFormValue::FromIdent(ComponentReference(target, root)));
        } else if (auto* collection = Is<TCollection>(sub)) {
            TEntry e;
            e.Path = path;
            e.IsCollection = true;
            std::vector<TFormItem> items;
            for (int i = 0; i < collection->Count(); ++i) {
                TEntries itemEntries;
                Collect(collection->Items(i), String(), root, depth + 1, itemEntries);
                TFormItem item;
                item.Properties = StoredProperties(itemEntries);
                items.push_back(std::move(item));
                e.Items.push_back(std::move(itemEntries));
            }
            if (!items.empty()) {
                e.Value = TFormValue::FromCollection(std::move(items));
                e.Text = FormValueText(*e.Value, 0, "\n");
            }
            out.push_back(std::move(e));
        } else if (auto* list = Is<TStringList>(sub)) {
            std::vector<TFormValue> lines;
            for (const String& s : *list) lines.push_back(TFormValue::FromString(s));
            AddEntry(out, path + u".Strings",
                     lines.empty() ? std::nullopt : std::optional(TFormValue::FromList(std::move(lines))));
        } else if (sub && depth < MaxSubObjectDepth) {
            Collect(sub, path + u".", root, depth + 1, out);
        }
        return;
    }
    case TTypeKind::tkMethod: {
        if (!p->Set) return;
        const auto* m = std::get_if<TMethodValue>(&v);
        AddEntry(out, path, m && !m->Name.empty() ? std::optional(TFormValue::FromIdent(m->Name)) : std::nullopt);
        return;
    }
    default: break;
    }
    if (!p->Set) return;
    if (IsOrdinalKind(type->Kind)) {
        const auto* n = std::get_if<int64_t>(&v);
        if (!n) return;
        AddEntry(out, path, p->Default && *p->Default == *n ? std::nullopt : std::optional(OrdinalFormValue(type, *n)));
    } else if (type->Kind == TTypeKind::tkFloat) {
        const auto* r = std::get_if<long double>(&v);
        if (!r) return;
        AddEntry(out, path, *r == 0 ? std::nullopt : std::optional(TFormValue::FromFloat(*r)));
    } else if (type->Kind == TTypeKind::tkUString) {
        const auto* s = std::get_if<String>(&v);
        if (!s) return;
        AddEntry(out, path, s->empty() ? std::nullopt : std::optional(TFormValue::FromString(*s)));
    } else if (type->Kind == TTypeKind::tkBinary) {
        const auto* b = std::get_if<TBytes>(&v);
        if (!b) return;
        AddEntry(out, path, b->empty() ? std::nullopt : std::optional(TFormValue::FromBinary(*b)));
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
        for (const TKeptProperty& k : kept->Properties()) AddEntry(out, prefix + k.Name, k.Value);
}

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

namespace {

bool SameEntries(const TEntries& a, const TEntries& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TEntry& x, const TEntry& y) {
        return x.Path == y.Path && x.Text == y.Text && x.Value.has_value() == y.Value.has_value();
    });
}

// Brings the items of a collection read as Before up to Now: an item that is as it was keeps
// its bytes, one that changed keeps them but where it changed; items added are written anew
// where they stand, items removed go. Items are matched in order (an edit adds, removes or
// changes items, it doesn't shuffle them).
void ReflectItems(std::vector<TFormItem>& items, const std::vector<TEntries>& now, const std::vector<TEntries>& before)
{
    std::vector<TFormItem> result;
    size_t i = 0, j = 0;
    while (i < now.size() || j < before.size()) {
        size_t newLeft = now.size() - i, oldLeft = before.size() - j;
        if (newLeft > 0 && oldLeft > 0 && SameEntries(now[i], before[j])) {
            result.push_back(std::move(items[j]));
            ++i, ++j;
        } else if (newLeft > oldLeft) {
            TFormItem item;
            item.Properties = StoredProperties(now[i++]);
            result.push_back(std::move(item));
        } else if (newLeft < oldLeft) {
            ++j;
        } else {
            Reflect(items[j].Properties, now[i++], before[j]);
            result.push_back(std::move(items[j++]));
        }
    }
    items = std::move(result);
}

}  // namespace

void Reflect(std::vector<TFormProperty>& props, const TEntries& now, const TEntries& before)
{
    auto find = [](const TEntries& entries, StringView path) -> const TEntry* {
        for (const TEntry& e : entries)
            if (SameText(e.Path, path)) return &e;
        return nullptr;
    };
    auto nodeIndex = [&](StringView path) -> ptrdiff_t {
        for (size_t i = 0; i < props.size(); ++i)
            if (SameText(props[i].Name(), path)) return ptrdiff_t(i);
        return -1;
    };
    ptrdiff_t last = -1;
    for (const TEntry& e : now) {
        const TEntry* old = find(before, e.Path);
        ptrdiff_t at = nodeIndex(e.Path);
        if (at >= 0) last = at;
        if (old && old->Text == e.Text && old->Value.has_value() == e.Value.has_value()) continue;
        if (at >= 0 && e.IsCollection && e.Value && old && props[size_t(at)].Value.Kind == TFormValueKind::vaCollection &&
            props[size_t(at)].Value.Items().size() == old->Items.size()) {
            ReflectItems(props[size_t(at)].Value.Items(), e.Items, old->Items);
            continue;
        }
        if (!e.Value) {
            if (at >= 0) {
                props.erase(props.begin() + at);
                last = at - 1;
            }
            continue;
        }
        if (at >= 0) {
            props[size_t(at)].SetValue(*e.Value);
            continue;
        }
        TFormProperty p;
        p.SetName(e.Path);
        p.Value = *e.Value;
        props.insert(props.begin() + (last + 1), std::move(p));
        ++last;
    }
}

