#include "vcl/Streaming.h"

#include "rtl/SysUtils.h"
#include "vcl/Graphics.h"

#include <algorithm>
#include <optional>
#include <set>

namespace {

String LineText(int line)
{
    return u"Line " + IntToStr(line) + u": ";
}

std::vector<StringView> SplitDots(StringView path)
{
    std::vector<StringView> parts;
    size_t start = 0;
    for (size_t dot; (dot = path.find(u'.', start)) != StringView::npos; start = dot + 1)
        parts.push_back(path.substr(start, dot - start));
    parts.push_back(path.substr(start));
    return parts;
}

bool IsComponentClass(TClass cls)
{
    return cls != nullptr && cls->InheritsFrom(TComponent::StaticClass());
}

// ---- Integer constants ----------------------------------------------------------------

struct TIntegerConsts {
    // Entries are matched by this address, so a type must always be given by the same descriptor.
    PTypeInfo Type;
    TIdentToInt IdentToInt;
    TIntToIdent IntToIdent;
};

std::vector<TIntegerConsts>& IntegerConstsList()
{
    // Built on first use, so a registration made during static initialisation already finds the
    // list with its two built-in types.
    static std::vector<TIntegerConsts> list{{TypeInfoTColor(), IdentToColor, ColorToIdent},
                                            {TypeInfoTFontCharset(), IdentToCharset, CharsetToIdent}};
    return list;
}

const TIntegerConsts* FindIntegerConsts(PTypeInfo type)
{
    for (const TIntegerConsts& c : IntegerConstsList())
        if (c.Type == type) return &c;
    // A found entry points into the vector and is good only until the next registration.
    return nullptr;
}

// ---- Reading --------------------------------------------------------------------------

String NoProperty(StringView name)
{
    return u"Property " + String(name) + u" does not exist";
}

int64_t OrdinalValue(PTypeInfo type, const TFormValue& value)
{
    if (value.Kind == TFormValueKind::vaIdent) {
        int v = 0;
        const TIntegerConsts* consts = FindIntegerConsts(type);
        if (consts && consts->IdentToInt(value.Str, v)) return v;
        throw EPropertyError(value.Str + u" is not a value of " + type->Name);
    }
    if (type->Kind == TTypeKind::tkChar && value.Kind == TFormValueKind::vaString && value.Str.size() == 1)
        return value.Str[0];
    if (value.Kind != TFormValueKind::vaInteger) throw EPropertyError(u"Invalid property value: expected an integer");
    int64_t v = value.Integer;
    if (v >= type->MinValue && v <= type->MaxValue) return v;
    // "$FFFFFFFF" is the 32-bit pattern of −1 for a full 32-bit integer.
    if (type->MinValue == MinInt && type->MaxValue == MaxInt && v > MaxInt && v <= 0xFFFFFFFFLL) return int32_t(uint32_t(v));
    throw EPropertyError(IntToStr(v) + u" is out of the range " + IntToStr(type->MinValue) + u" … " +
                         IntToStr(type->MaxValue) + u" of " + type->Name);
}

int64_t SetValue(PTypeInfo type, const TFormValue& value)
{
    if (value.Kind != TFormValueKind::vaSet) throw EPropertyError(u"Invalid property value: expected a set");
    uint64_t bits = 0;
    for (const String& element : value.Elements) {
        int64_t bit = -1;
        if (!element.empty() && element[0] >= u'0' && element[0] <= u'9') {
            int32_t n = 0;
            if (TryStrToInt(element, n)) bit = n;
        } else if (type->CompType) {
            bit = GetEnumValue(type->CompType, element);
        }
        if (bit < 0 || bit >= 64 || (type->CompType && type->CompType->Kind == TTypeKind::tkEnumeration &&
                                     bit >= int64_t(type->CompType->EnumNames.size())))
            throw EPropertyError(element + u" is not an element of " + type->Name);
        bits |= uint64_t(1) << bit;
    }
    return int64_t(bits);
}

// Reads a tree into components. Strict for form resources (every problem raises
// EReadError), lenient for the designer's documents (problems are listed and the tree
// keeps what couldn't be applied).
class TComponentReader {
public:
    struct TRead {
        TComponent* Component;
        TFormObject* Node;
    };

    TComponentReader(TComponent* root, bool strict) : FRoot(root), FStrict(strict) {}

    std::vector<TRead> Read;
    std::vector<String> Problems;

    void ReadRoot(TFormObject& node)
    {
        Start(FRoot, node);
        ReadProperties(FRoot, FRoot->Name(), node.Properties, FRoot);
        ReadChildren(node, FRoot, FRoot);
    }

    // Resolves the references and tells every component that it is loaded.
    void Finish()
    {
        for (const TFixup& fixup : FFixups) {
            try {
                TComponent* target = Resolve(fixup.Target, fixup.LookupRoot);
                if (!target) throw EReadError(u"Component " + fixup.Target + u" not found");
                SetObjectProp(fixup.Instance, fixup.Prop, target);
            } catch (const Exception& e) {
                Problem(fixup.Line, u"Error reading " + fixup.Where + u": " + e.Message());
            }
        }
        FFixups.clear();
        for (const TRead& r : Read) {
            if (FStrict) {
                r.Component->Loaded();
                continue;
            }
            try {
                r.Component->Loaded();
            } catch (const Exception& e) {
                Problem(r.Node->Line, r.Component->Name() + u": " + e.Message());
            }
        }
    }

private:
    struct TFixup {
        TObject* Instance;
        const TPropInfo* Prop;
        String Target;
        TComponent* LookupRoot;
        int Line;
        String Where;
        std::vector<TCollection*> Collections;  // the collections whose items hold Instance
    };

    void Problem(int line, const String& what)
    {
        if (FStrict) throw EReadError(LineText(line) + what);
        Problems.push_back(LineText(line) + what);
    }

    void Start(TComponent* component, TFormObject& node)
    {
        component->SetLoadingState(true);
        Read.push_back({component, &node});
        FReadSet.insert(component);
    }

    void ReadChildren(TFormObject& node, TComponent* parent, TComponent* owner)
    {
        for (auto& child : node.Children) ReadChild(*child, parent, owner);
    }

    static bool ClassIs(const TComponent* component, StringView className)
    {
        for (TClass c = component->ClassType(); c != nullptr; c = c->ClassParent())
            if (SameText(c->ClassName(), className)) return true;
        return false;
    }

    void ReadChild(TFormObject& node, TComponent* parent, TComponent* owner)
    {
        TComponent* component = owner->FindComponent(node.Name);
        if (component) {
            // An object of the same file had the name already.
            if (FReadSet.count(component)) {
                Problem(node.Line, u"A component named " + node.Name + u" already exists");
                return;
            }
            if (!ClassIs(component, node.ClassName)) {
                Problem(node.Line, u"Component " + node.Name + u" is a " + component->ClassName() + u", not a " +
                                       node.ClassName);
                return;
            }
        } else {
            component = Create(node, owner);
            if (!component) return;
        }
        Start(component, node);
        try {
            component->SetParentComponent(parent);
        } catch (const Exception& e) {
            Problem(node.Line, node.Name + u": " + e.Message());
        }
        ReadProperties(component, component->Name(), node.Properties, owner);
        ReadChildren(node, component, node.Kind == TFormObjectKind::okInline ? component : owner);
    }

    TComponent* Create(const TFormObject& node, TComponent* owner)
    {
        TClass cls = GetClass(node.ClassName);
        if (!cls) {
            Problem(node.Line, u"Class " + node.ClassName + u" not found");
            return nullptr;
        }
        if (!IsComponentClass(cls)) {
            Problem(node.Line, u"Class " + node.ClassName + u" is not a component class");
            return nullptr;
        }
        TComponent* component = nullptr;
        try {
            component = static_cast<TComponent*>(cls->NewInstance());
            component->SetName(node.Name);
            owner->InsertComponent(component);
        } catch (const Exception& e) {
            delete component;
            Problem(node.Line, e.Message());
            return nullptr;
        }
        if (owner == FRoot) BindField(component);
        return component;
    }

    // A form's published field of the child's name holds the child.
    void BindField(TComponent* component)
    {
        const TPropInfo* field = GetPropInfo(FRoot->ClassType(), component->Name());
        if (field && field->Set && field->PropType->Kind == TTypeKind::tkClass && field->PropType->ClassType &&
            component->InheritsFrom(field->PropType->ClassType))
            SetObjectProp(FRoot, field, component);
    }

    void ReadProperties(TObject* instance, const String& where, const std::vector<TFormProperty>& properties,
                        TComponent* lookupRoot)
    {
        for (const TFormProperty& prop : properties) {
            String name = where.empty() ? prop.Name : where + u"." + prop.Name;
            try {
                ReadProperty(instance, prop, name, lookupRoot);
            } catch (const Exception& e) {
                Problem(prop.Line, u"Error reading " + name + u": " + e.Message());
            }
        }
    }

    void ReadProperty(TObject* instance, const TFormProperty& prop, const String& where, TComponent* lookupRoot)
    {
        std::vector<StringView> parts = SplitDots(prop.Name);
        TObject* object = instance;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            const TPropInfo* p = GetPropInfo(object->ClassType(), parts[i]);
            if (!p) throw EPropertyError(NoProperty(parts[i]));
            TObject* sub = p->PropType->Kind == TTypeKind::tkClass ? GetObjectProp(object, p) : nullptr;
            if (!sub || Is<TComponent>(sub)) throw EPropertyError(u"Property " + p->Name + u" has no properties of its own");
            object = sub;
        }
        if (auto* list = Is<TStringList>(object); list && parts.size() > 1 && SameText(parts.back(), u"Strings")) {
            ReadStrings(list, prop.Value);
            return;
        }
        const TPropInfo* p = GetPropInfo(object->ClassType(), parts.back());
        if (!p) throw EPropertyError(NoProperty(parts.back()));
        ReadValue(object, p, prop.Value, where, prop.Line, lookupRoot);
    }

    static void ReadStrings(TStringList* list, const TFormValue& value)
    {
        if (value.Kind != TFormValueKind::vaList) throw EPropertyError(u"Invalid property value: expected a list of strings");
        TStringList read;
        for (const TFormValue& item : value.List) {
            if (item.Kind != TFormValueKind::vaString) throw EPropertyError(u"Invalid property value: expected a list of strings");
            read.Add(item.Str);
        }
        list->Assign(&read);
    }

    void ReadValue(TObject* object, const TPropInfo* p, const TFormValue& value, const String& where, int line,
                   TComponent* lookupRoot)
    {
        PTypeInfo type = p->PropType;
        auto need = [&](TFormValueKind kind, const char* what) {
            if (value.Kind != kind) throw EPropertyError(u"Invalid property value: expected " + AsciiToString(what));
        };
        switch (type->Kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64:
        case TTypeKind::tkChar:
            SetOrdProp(object, p, OrdinalValue(type, value));
            break;
        case TTypeKind::tkEnumeration: {
            need(TFormValueKind::vaIdent, "an identifier");
            int64_t v = GetEnumValue(type, value.Str);
            if (v < 0) throw EPropertyError(value.Str + u" is not a value of " + type->Name);
            SetOrdProp(object, p, v);
            break;
        }
        case TTypeKind::tkSet: SetOrdProp(object, p, SetValue(type, value)); break;
        case TTypeKind::tkFloat:
            if (value.Kind == TFormValueKind::vaInteger) SetFloatProp(object, p, (long double)value.Integer);
            else {
                need(TFormValueKind::vaFloat, "a number");
                SetFloatProp(object, p, value.Float);
            }
            break;
        case TTypeKind::tkUString:
            need(TFormValueKind::vaString, "a string");
            SetStrProp(object, p, value.Str);
            break;
        case TTypeKind::tkMethod:
            need(TFormValueKind::vaIdent, "a method name");
            if (FStrict) SetMethodProp(object, p, FRoot, value.Str);
            else if (!p->Set) throw EPropertyError(u"Property " + p->Name + u" is read-only");
            else p->Set(object, TMethodValue{value.Str, {}});  // design time binds no handler
            break;
        case TTypeKind::tkBinary:
            need(TFormValueKind::vaBinary, "binary data");
            if (!p->Set) throw EPropertyError(u"Property " + p->Name + u" is read-only");
            p->Set(object, value.Bytes);
            break;
        case TTypeKind::tkClass: ReadObjectValue(object, p, value, where, line, lookupRoot); break;
        default: throw EPropertyError(u"Property " + p->Name + u" can't be read from a form file");
        }
    }

    void ReadObjectValue(TObject* object, const TPropInfo* p, const TFormValue& value, const String& where, int line,
                         TComponent* lookupRoot)
    {
        if (IsComponentClass(p->PropType->ClassType)) {
            if (value.Kind != TFormValueKind::vaIdent) throw EPropertyError(u"Invalid property value: expected a component name");
            if (SameText(value.Str, u"nil")) SetObjectProp(object, p, nullptr);
            else FFixups.push_back({object, p, value.Str, lookupRoot, line, where, FCollections});
            return;
        }
        TObject* current = GetObjectProp(object, p);
        if (auto* collection = Is<TCollection>(current)) {
            if (value.Kind != TFormValueKind::vaCollection) throw EPropertyError(u"Invalid property value: expected a collection");
            // References still to be resolved inside the old items go with them.
            std::erase_if(FFixups, [&](const TFixup& f) {
                return std::find(f.Collections.begin(), f.Collections.end(), collection) != f.Collections.end();
            });
            collection->Clear();
            FCollections.push_back(collection);
            for (size_t i = 0; i < value.Items.size(); ++i) {
                TCollectionItem* item = collection->Add();
                ReadProperties(item, where + u"[" + IntToStr(int64_t(i)) + u"]", value.Items[i].Properties, lookupRoot);
            }
            FCollections.pop_back();
            return;
        }
        if (auto* list = Is<TStringList>(current)) {
            ReadStrings(list, value);
            return;
        }
        throw EPropertyError(u"Property " + p->Name + u" is an object: its properties are set one by one (" + p->Name +
                             u".Name = …)");
    }

    // "Button1", "Frame1.Button1" or "Form1.Button1", looked up from the reading's lookup
    // root (an inline frame) and then from the form.
    TComponent* Resolve(const String& name, TComponent* lookupRoot) const
    {
        std::vector<StringView> parts = SplitDots(name);
        auto walk = [&](TComponent* from, size_t first) {
            for (size_t i = first; from && i < parts.size(); ++i) from = from->FindComponent(parts[i]);
            return from;
        };
        if (parts.size() == 1 && SameText(parts[0], FRoot->Name())) return FRoot;
        if (TComponent* c = walk(lookupRoot, 0)) return c;
        if (TComponent* c = walk(FRoot, 0)) return c;
        if (parts.size() > 1 && SameText(parts[0], FRoot->Name())) return walk(FRoot, 1);
        return nullptr;
    }

    TComponent* FRoot;
    bool FStrict;
    std::vector<TFixup> FFixups;
    std::vector<TCollection*> FCollections;
    std::set<const TComponent*> FReadSet;
};

// ---- Writing --------------------------------------------------------------------------

// A property's value as the writer would store it: nothing when it is at its default.
struct TEntry {
    String Path;  // "Caption", "Font.Name", "Lines.Strings"
    std::optional<TFormValue> Value;
    std::string Text;  // Value in the canonical layout, for comparing
    bool IsCollection = false;
    std::vector<std::vector<TEntry>> Items;  // a collection's items, each with its entries
};
using TEntries = std::vector<TEntry>;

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
        p.Name = e.Path;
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
    const TIntegerConsts* consts = FindIntegerConsts(type);
    if (consts && v >= MinInt && v <= MaxInt && consts->IntToIdent(int(v), ident)) return TFormValue::FromIdent(ident);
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
    for (const TPropInfo* p : GetPropInfos(object->ClassType())) {
        if (component && SameText(p->Name, u"Name")) continue;  // the object's head holds it
        if (!p->Stored) continue;
        CollectProperty(object, p, prefix + p->Name, root, depth, out);
    }
}

TEntries CollectComponent(const TComponent* component, const TComponent* root)
{
    TEntries entries;
    Collect(component, String(), root, 0, entries);
    return entries;
}

// The component a child is written inside: its parent when the root owns that, else the root.
const TComponent* WrittenParent(const TComponent* component, const TComponent* root)
{
    const TComponent* parent = component->GetParentComponent();
    return parent && parent != component && (parent == root || parent->Owner() == root) ? parent : root;
}

using TBuilt = std::vector<std::pair<TComponent*, TFormObject*>>;

// An object for Component and, inside it, those of Candidates that are written in it; Built
// lists each component with its object.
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

// Brings property nodes from the entries Before up to the entries Now: changed values are
// rewritten, values back at their default removed, newly set ones inserted after the
// property that precedes them in the class.
void Reflect(std::vector<TFormProperty>& props, const TEntries& now, const TEntries& before)
{
    auto find = [](const TEntries& entries, StringView path) -> const TEntry* {
        for (const TEntry& e : entries)
            if (SameText(e.Path, path)) return &e;
        return nullptr;
    };
    auto nodeIndex = [&](StringView path) -> ptrdiff_t {
        for (size_t i = 0; i < props.size(); ++i)
            if (SameText(props[i].Name, path)) return ptrdiff_t(i);
        return -1;
    };
    ptrdiff_t last = -1;
    for (const TEntry& e : now) {
        const TEntry* old = find(before, e.Path);
        ptrdiff_t at = nodeIndex(e.Path);
        if (at >= 0) last = at;
        if (old && old->Text == e.Text && old->Value.has_value() == e.Value.has_value()) continue;
        if (at >= 0 && e.IsCollection && old && props[size_t(at)].Value.Kind == TFormValueKind::vaCollection &&
            e.Items.size() == old->Items.size() && props[size_t(at)].Value.Items.size() == e.Items.size()) {
            // The same items: each keeps its text but for what changed in it.
            for (size_t i = 0; i < e.Items.size(); ++i)
                Reflect(props[size_t(at)].Value.Items[i].Properties, e.Items[i], old->Items[i]);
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
        p.Name = e.Path;
        p.Value = *e.Value;
        props.insert(props.begin() + (last + 1), std::move(p));
        ++last;
    }
}

// Forgets where each part of an object stood, so that it is indented anew where it goes.
void DropLayout(std::vector<TFormProperty>& props)
{
    for (TFormProperty& p : props) {
        p.Leading.reset();
        for (TFormItem& item : p.Value.Items) {
            item.Leading.reset();
            item.EndLeading.reset();
            DropLayout(item.Properties);
        }
        if (p.Value.Kind == TFormValueKind::vaCollection) p.Value.CloseLeading.clear();
    }
}

void DropLayout(TFormObject& object)
{
    object.Leading.reset();
    object.EndLeading.reset();
    DropLayout(object.Properties);
    for (auto& child : object.Children) DropLayout(*child);
}

bool Contains(const TFormObject& tree, const TFormObject* node)
{
    if (&tree == node) return true;
    return std::any_of(tree.Children.begin(), tree.Children.end(), [&](const auto& c) { return Contains(*c, node); });
}

// Moves Node to the end of NewParent's children unless it is there already.
void MoveObject(TFormObject& tree, TFormObject* node, TFormObject* newParent)
{
    if (Contains(*node, newParent)) return;  // never into itself
    auto find = [&](auto& self, TFormObject& at) -> TFormObject* {
        for (auto& c : at.Children) {
            if (c.get() == node) return &at;
            if (TFormObject* found = self(self, *c)) return found;
        }
        return nullptr;
    };
    TFormObject* oldParent = find(find, tree);
    if (!oldParent || oldParent == newParent) return;
    auto it = std::find_if(oldParent->Children.begin(), oldParent->Children.end(),
                           [&](const auto& c) { return c.get() == node; });
    std::unique_ptr<TFormObject> moved = std::move(*it);
    oldParent->Children.erase(it);
    DropLayout(*moved);
    newParent->Children.push_back(std::move(moved));
}

}  // namespace

// ---- Public operations ----------------------------------------------------------------

void RegisterIntegerConsts(PTypeInfo type, TIdentToInt identToInt, TIntToIdent intToIdent)
{
    auto& list = IntegerConstsList();
    // Removing the earlier entry first keeps one per type; otherwise the search would stop at the
    // old one.
    std::erase_if(list, [&](const TIntegerConsts& c) { return c.Type == type; });
    list.push_back({type, identToInt, intToIdent});
}

void ReadComponentResource(TComponent* Root, std::string_view text)
{
    TFormFile file = TFormFile::Parse(text);
    TFormObject& node = file.Root;
    bool fits = false;
    for (TClass c = Root->ClassType(); c != nullptr && !fits; c = c->ClassParent()) fits = SameText(c->ClassName(), node.ClassName);
    if (!fits)
        throw EReadError(LineText(node.Line) + u"a form resource of " + node.ClassName + u" can't be read into a " +
                         Root->ClassName());
    // A second form of the same class under one owner gets a name of its own, Name_1 …
    String name = node.Name;
    TComponent* owner = Root->Owner();
    for (int n = 1; owner && !name.empty() && owner->FindComponent(name) && owner->FindComponent(name) != Root; ++n)
        name = node.Name + u"_" + IntToStr(n);
    try {
        Root->SetName(name);
    } catch (const Exception& e) {
        throw EReadError(LineText(node.Line) + e.Message());
    }
    TComponentReader reader(Root, true);
    reader.ReadRoot(node);
    reader.Finish();
}

std::string WriteComponentResource(TComponent* Root)
{
    std::vector<TComponent*> owned;
    for (int i = 0; i < Root->ComponentCount(); ++i) owned.push_back(Root->Components(i));
    TBuilt built;
    std::unique_ptr<TFormObject> node = BuildObject(Root, Root, owned, built);
    return FormObjectText(*node, 0, "\r\n") + "\r\n";
}

// ---- TGenericRoot ---------------------------------------------------------------------

QEV_DEFINE_CLASS(TGenericRoot, TForm)

TGenericRoot::TGenericRoot(String className)
    : FClass(std::make_unique<TClassInfo>(std::move(className), StaticClass(), nullptr))
{
}

TGenericRoot::~TGenericRoot()
{
    // The children go while this object still answers to its class.
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

// ---- TFormDocument --------------------------------------------------------------------

namespace {

// Learns which components of a document go away while the designer works.
class TRemovalWatcher : public TComponent {
public:
    std::set<const TComponent*> Gone;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        if (operation == TOperation::opRemove) Gone.insert(component);
    }
};

}  // namespace

struct TFormDocument::TState {
    struct TMapped {
        TComponent* Component;
        TFormObject* Node;
        TComponent* Owner;
        TEntries Snapshot;  // the component's entries when it was last read or saved
    };
    TRemovalWatcher Watcher;
    std::vector<TMapped> Mapped;

    void Map(TComponent* component, TFormObject* node, const TComponent* root)
    {
        Watcher.FreeNotification(component);
        Mapped.push_back({component, node, component->Owner(), CollectComponent(component, root)});
    }
};

TFormDocument::TFormDocument() : FState(std::make_unique<TState>()) {}

TFormDocument::~TFormDocument()
{
    // The watcher goes first, so that destroying the form tells it nothing.
    FState.reset();
    delete FRoot;
}

std::unique_ptr<TFormDocument> TFormDocument::Open(const std::string& fileName)
{
    TFileStamp stamp;
    std::unique_ptr<TFormDocument> document = FromText(ReadFileStamped(fileName, MaxFormFileSize, &stamp), fileName);
    document->FStamp = stamp;
    return document;
}

std::unique_ptr<TFormDocument> TFormDocument::FromText(std::string_view text, std::string fileName)
{
    std::unique_ptr<TFormDocument> document(new TFormDocument());
    document->FFileName = std::move(fileName);
    try {
        document->Load(text);
    } catch (const EReadError& e) {
        if (document->FFileName.empty()) throw;
        throw EReadError(Utf8ToString(document->FFileName) + u": " + e.Message());
    }
    return document;
}

void TFormDocument::Load(std::string_view text)
{
    FTree = TFormFile::Parse(text);
    TFormObject& node = FTree.Root;
    TClass cls = GetClass(node.ClassName);
    if (IsComponentClass(cls) && !cls->IsAbstract()) {
        try {
            FRoot = CreateComponent(cls, nullptr);
        } catch (const Exception& e) {
            FProblems.push_back(LineText(node.Line) + e.Message());
        }
    }
    if (!FRoot) FRoot = new TGenericRoot(node.ClassName);
    FRoot->SetDesigning(true);
    try {
        FRoot->SetName(node.Name);
    } catch (const Exception& e) {
        FProblems.push_back(LineText(node.Line) + e.Message());
    }
    TComponentReader reader(FRoot, false);
    reader.ReadRoot(node);
    reader.Finish();
    FProblems.insert(FProblems.end(), reader.Problems.begin(), reader.Problems.end());
    for (const auto& r : reader.Read) FState->Map(r.Component, r.Node, FRoot);
}

const TFormObject* TFormDocument::NodeOf(const TComponent* component) const
{
    for (const auto& m : FState->Mapped)
        if (m.Component == component && !FState->Watcher.Gone.count(component)) return m.Node;
    return nullptr;
}

std::string TFormDocument::Text()
{
    TState& state = *FState;
    // Components that went away, or left their owner, take their objects with them.
    std::set<const TFormObject*> removed;
    std::vector<TState::TMapped> live;
    for (auto& m : state.Mapped) {
        if (m.Component == FRoot) {
            live.push_back(std::move(m));
            continue;
        }
        bool destroyed = state.Watcher.Gone.count(m.Component) > 0;
        if (!destroyed && m.Component->Owner() == m.Owner) {
            live.push_back(std::move(m));
            continue;
        }
        if (!destroyed) state.Watcher.RemoveFreeNotification(m.Component);
        removed.insert(m.Node);
    }
    state.Watcher.Gone.clear();
    state.Mapped = std::move(live);
    auto prune = [&](auto& self, TFormObject& node) -> void {
        std::erase_if(node.Children, [&](const std::unique_ptr<TFormObject>& c) { return removed.count(c.get()) > 0; });
        for (auto& c : node.Children) self(self, *c);
    };
    if (!removed.empty()) prune(prune, FTree.Root);

    // Components moved to another parent take their objects along.
    for (const auto& m : state.Mapped) {
        const TComponent* parent = m.Component == FRoot ? nullptr : m.Component->GetParentComponent();
        const TFormObject* parentNode = parent ? NodeOf(parent) : nullptr;
        if (parentNode) MoveObject(FTree.Root, m.Node, const_cast<TFormObject*>(parentNode));
    }

    // What changed in the components still there.
    for (auto& m : state.Mapped) {
        if (m.Component != FRoot && !SameText(m.Node->Name, m.Component->Name())) {
            m.Node->Name = m.Component->Name();
            m.Node->Head.clear();
        }
        TEntries now = CollectComponent(m.Component, FRoot);
        Reflect(m.Node->Properties, now, m.Snapshot);
        m.Snapshot = std::move(now);
    }

    // Components the designer added go inside the object of their parent.
    std::set<const TComponent*> known;
    for (const auto& m : state.Mapped) known.insert(m.Component);
    std::vector<TComponent*> added;
    for (int i = 0; i < FRoot->ComponentCount(); ++i)
        if (!known.count(FRoot->Components(i))) added.push_back(FRoot->Components(i));
    TBuilt built;
    for (TComponent* c : added) {
        const TComponent* parent = WrittenParent(c, FRoot);
        if (std::find(added.begin(), added.end(), parent) != added.end()) continue;  // written inside its parent
        TFormObject* parentNode = const_cast<TFormObject*>(NodeOf(parent));
        if (!parentNode) parentNode = &FTree.Root;
        parentNode->Children.push_back(BuildObject(c, FRoot, added, built));
    }
    for (const auto& [component, node] : built) state.Map(component, node, FRoot);
    return FTree.Text();
}

bool TFormDocument::Save()
{
    if (FFileName.empty()) throw EFCreateError(u"Cannot save a form that has no file name");
    TSaveResult saved = SaveFileSafely(FFileName, Text(), FStamp ? &*FStamp : nullptr);
    FStamp = saved.Stamp;
    return saved.Written;
}

bool TFormDocument::SaveAs(const std::string& fileName)
{
    TSaveResult saved = SaveFileSafely(fileName, Text());
    FFileName = fileName;
    FStamp = saved.Stamp;
    return saved.Written;
}
