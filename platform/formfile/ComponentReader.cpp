#include "formfile/ComponentReader.h"

#include "formfile/Streaming.h"
#include "formfile/UnknownClasses.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_set>

namespace {

std::vector<StringView> SplitDots(StringView path)
{
    std::vector<StringView> parts;
    size_t start = 0;
    for (size_t dot; (dot = path.find(u'.', start)) != StringView::npos; start = dot + 1)
        parts.push_back(path.substr(start, dot - start));
    parts.push_back(path.substr(start));
    return parts;
}

String NoProperty(StringView name)
{
    return u"Property " + String(name) + u" does not exist";
}

int64_t OrdinalValue(PTypeInfo type, const TFormValue& value)
{
    if (value.Kind == TFormValueKind::vaIdent) {
        int v = 0;
        if (IdentToIntegerConst(type, value.Str(), v)) return v;
        throw EPropertyError(value.Str() + u" is not a value of " + type->Name);
    }
    if (type->Kind == TTypeKind::tkChar && value.Kind == TFormValueKind::vaString && value.Str().size() == 1)
        return value.Str()[0];
    if (value.Kind != TFormValueKind::vaInteger) throw EPropertyError(u"Invalid property value: expected an integer");
    int64_t v = value.Integer();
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
    for (const String& element : value.Elements()) {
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

}  // namespace

int64_t FormOrdinal(PTypeInfo type, const TFormValue& value)
{
    if (type->Kind == TTypeKind::tkSet) return SetValue(type, value);
    if (type->Kind != TTypeKind::tkEnumeration) return OrdinalValue(type, value);
    if (value.Kind != TFormValueKind::vaIdent) throw EPropertyError(u"Invalid property value: expected an identifier");
    int64_t v = GetEnumValue(type, value.Str());
    if (v < 0) throw EPropertyError(value.Str() + u" is not a value of " + type->Name);
    return v;
}

long double FormReal(const TFormValue& value)
{
    if (value.Kind == TFormValueKind::vaInteger) return (long double)value.Integer();
    if (value.Kind != TFormValueKind::vaFloat) throw EPropertyError(u"Invalid property value: expected a number");
    return value.Float();
}

namespace {

class TComponentReader {
public:
    TComponentReader(TComponent* root, TReadPolicy& policy) : FRoot(root), FPolicy(&policy), FMainPolicy(&policy) {}

    std::vector<TReadComponent> Read;

    void ReadInto(TComponent* parent, TFormObject& node) { ReadChildren(node, parent, FRoot); }

    void ReadRoot(TFormObject& node)
    {
        // A root of a class the list lacks has what a form lacks as text already, as its own
        // file gives it.
        std::unordered_set<String> kept;
        if (const TKeptProperties* k = KeptPropertiesOf(FRoot))
            for (const TKeptProperty& p : k->Properties()) kept.insert(UpperCase(p.Name));
        for (const TAncestorLevel& level : FPolicy->AncestorsOf(node)) {
            TLevel inherited(*this, level.Policy);
            ReadRootLevel(*level.Node, kept);
        }
        ReadRootLevel(node, kept);
    }

    // Resolves the references and tells every component once that it is loaded.
    void Finish()
    {
        for (const TFixup& fixup : FFixups) {
            try {
                TComponent* target = Resolve(fixup.Target, fixup.LookupRoot);
                if (!target && SplitDots(fixup.Target).size() == 2)
                    target = fixup.Policy->ElsewhereComponent(fixup.Target, fixup.Prop->PropType->ClassType);
                if (!target) throw EReadError(u"Component " + fixup.Target + u" not found");
                SetObjectProp(fixup.Instance, fixup.Prop, target);
            } catch (const Exception& e) {
                fixup.Policy->Problem(fixup.Line, u"Error reading " + fixup.Where + u": " + e.Message());
            }
        }
        FFixups.clear();
        FMainPolicy->AllRead();
        std::unordered_set<const TComponent*> loaded;
        for (const TReadComponent& r : Read) {
            if (!loaded.insert(r.Component).second) continue;
            try {
                r.Component->Loaded();
            } catch (const Exception& e) {
                FMainPolicy->Problem(r.Node->Line, r.Component->Name() + u": " + e.Message());
            }
        }
    }

private:
    // While an ancestor's object is read: its file's policy, and the components it read, which
    // another object of that file may not name again.
    class TLevel {
    public:
        TLevel(TComponentReader& reader, TReadPolicy* policy)
            : FReader(reader), FPolicy(reader.FPolicy), FInherited(reader.FInherited), FReadSet(std::move(reader.FReadSet))
        {
            reader.FInherited = true;
            reader.FPolicy = policy;
            reader.FReadSet.clear();
        }
        ~TLevel()
        {
            FReader.FPolicy = FPolicy;
            FReader.FInherited = FInherited;
            FReader.FReadSet = std::move(FReadSet);
        }
        TLevel(const TLevel&) = delete;
        TLevel& operator=(const TLevel&) = delete;

    private:
        TComponentReader& FReader;
        TReadPolicy* FPolicy;
        bool FInherited;
        std::set<const TComponent*> FReadSet;
    };

    // Kept: the upper-case names of what the root's own file gives it as text, which its
    // ancestors' values of them don't replace. Each is said once, however often a file
    // assigns it.
    void ReadRootLevel(TFormObject& node, const std::unordered_set<String>& kept)
    {
        Start(FRoot, node);
        std::unordered_set<String> told;
        auto* keeps = FInherited ? dynamic_cast<TKeepsProperties*>(FRoot) : nullptr;
        const String note = u": a form has no such property; kept as text";
        for (const TFormProperty& prop : node.Properties()) {
            String name = kept.empty() ? String() : UpperCase(prop.Name());
            if (kept.count(name)) {
                if (told.insert(name).second) Problem(prop.Line, node.Name() + u"." + prop.Name() + note);
                continue;
            }
            // What an ancestor gives it that a form has no property for, and its own file
            // doesn't give it, is kept as its own file's is.
            const TPropInfo* p = keeps ? GetPropInfo(FRoot->ClassType(), SplitDots(prop.Name())[0]) : nullptr;
            if (keeps && (!p || p->PropType == TypeInfoKeptText())) {
                if (keeps->Kept().Merge(prop.Name(), prop.Value, true)) Problem(prop.Line, node.Name() + u"." + prop.Name() + note);
                continue;
            }
            ReadPropertyOf(FRoot, node.Name(), prop, FRoot);  // named as its file names it
        }
        ReadChildren(node, FRoot, FRoot);
    }

    struct TFixup {
        TObject* Instance;
        const TPropInfo* Prop;
        String Target;
        TComponent* LookupRoot;
        int Line;
        String Where;
        std::vector<TCollection*> Collections;  // the collections whose items hold Instance
        TReadPolicy* Policy;                    // of the file that gave the reference
    };

    void Problem(int line, const String& what) { FPolicy->Problem(line, what); }

    void Start(TComponent* component, TFormObject& node)
    {
        component->SetLoadingState(true);
        Read.push_back({component, &node, FInherited});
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
        TComponent* component = owner->FindComponent(node.Name());
        const bool found = component != nullptr;
        if (component) {
            // An object of the same file had the name already.
            if (FReadSet.count(component)) {
                Problem(node.Line, u"A component named " + node.Name() + u" already exists");
                return;
            }
            if (!ClassIs(component, node.ClassName())) {
                Problem(node.Line, u"Component " + node.Name() + u" is a " + component->ClassName() + u", not a " +
                                       node.ClassName());
                return;
            }
        } else {
            component = Create(node, owner);
            if (!component) return;
        }
        component->SetLoadingState(true);
        try {
            component->SetParentComponent(parent);
        } catch (const Exception& e) {
            Problem(node.Line, node.Name() + u": " + e.Message());
        }
        // A frame has what its own file gives it first, its children owned by it; what the
        // object that places it says of it stands.
        if (node.Kind == TFormObjectKind::okInline)
            for (const TAncestorLevel& level : FPolicy->AncestorsOf(node)) {
                TLevel inherited(*this, level.Policy);
                ReadLevel(component, *level.Node, component, TKeptMerge::Absent);
            }
        // One that an ancestor made takes what this file says of it over what it keeps.
        ReadLevel(component, node, node.Kind == TFormObjectKind::okInline ? component : owner,
                  found ? TKeptMerge::Replace : TKeptMerge::None);
    }

    // How an object of an unknown class read again takes what another file says of it.
    enum class TKeptMerge { None, Absent, Replace };

    void ReadLevel(TComponent* component, TFormObject& node, TComponent* owner, TKeptMerge merge)
    {
        Start(component, node);
        if (KeptPropertiesOf(component)) {
            ReadBounds(component, node.Properties(), owner);
            if (auto* keeps = dynamic_cast<TKeepsProperties*>(component); keeps && merge != TKeptMerge::None)
                for (const TFormProperty& prop : node.Properties())
                    if (!keeps->ReadsBounds() || !IsBoundsProperty(prop.Name()))
                        keeps->Kept().Merge(prop.Name(), prop.Value, merge == TKeptMerge::Replace);
        } else {
            ReadProperties(component, component->Name(), node.Properties(), owner);
            node.Fold();  // made again when asked for: a large form's properties are never all made at once
        }
        ReadChildren(node, component, owner);
    }

    TComponent* Create(const TFormObject& node, TComponent* owner)
    {
        TClass cls = GetClass(node.ClassName());
        if (cls && !IsComponentClass(cls)) {
            Problem(node.Line, u"Class " + node.ClassName() + u" is not a component class");
            return nullptr;
        }
        TComponent* component = cls ? nullptr : FPolicy->ClassNotFound(node);
        if (!cls && !component) return nullptr;
        try {
            if (!component) component = static_cast<TComponent*>(cls->NewInstance());
            component->SetName(node.Name());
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
        for (const TFormProperty& prop : properties) ReadPropertyOf(instance, where, prop, lookupRoot);
    }

    void ReadPropertyOf(TObject* instance, const String& where, const TFormProperty& prop, TComponent* lookupRoot)
    {
        String name = where.empty() ? prop.Name() : where + u"." + prop.Name();
        try {
            ReadProperty(instance, prop, name, lookupRoot);
        } catch (const Exception& e) {
            Problem(prop.Line, u"Error reading " + name + u": " + e.Message());
        }
    }

    // An object of an unknown class has its properties already but for the bounds of a control.
    void ReadBounds(TComponent* component, const std::vector<TFormProperty>& properties, TComponent* lookupRoot)
    {
        auto* keeps = dynamic_cast<const TKeepsProperties*>(component);
        if (!keeps || !keeps->ReadsBounds()) return;
        for (const TFormProperty& prop : properties)
            if (IsBoundsProperty(prop.Name())) ReadPropertyOf(component, component->Name(), prop, lookupRoot);
    }

    void ReadProperty(TObject* instance, const TFormProperty& prop, const String& where, TComponent* lookupRoot)
    {
        std::vector<StringView> parts = SplitDots(prop.Name());
        TObject* object = instance;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            const TPropInfo* p = GetPropInfo(object->ClassType(), parts[i]);
            if (!p) return NotPublished(instance, prop, where, NoProperty(parts[i]));
            TObject* sub = p->PropType->Kind == TTypeKind::tkClass ? GetObjectProp(object, p) : nullptr;
            if (!sub && p->Make) sub = p->Make(object);
            if (!sub || (Is<TComponent>(sub) && !IsSubComponent(sub, object)))
                throw EPropertyError(u"Property " + p->Name + u" has no properties of its own");
            object = sub;
        }
        if (auto* list = Is<TStringList>(object); list && parts.size() > 1 && SameText(parts.back(), u"Strings")) {
            ReadStrings(list, prop.Value);
            return;
        }
        const TPropInfo* p = GetPropInfo(object->ClassType(), parts.back());
        if (!p) return NotPublished(instance, prop, where, NoProperty(parts.back()));
        ReadValue(object, p, prop.Value, where, prop.Line, lookupRoot);
    }

    // A component or a collection item of a known class may keep what its class doesn't
    // publish; a sub-object can't, nor an object that keeps its properties as text already.
    void NotPublished(TObject* instance, const TFormProperty& prop, const String& where, const String& why)
    {
        auto* object = Is<TComponent>(instance) ? static_cast<TPersistent*>(instance) : Is<TCollectionItem>(instance);
        TKeeping keeping = object && !KeptPropertiesOf(object) ? FPolicy->KeepUnpublished(object, prop) : TKeeping::Refused;
        if (keeping == TKeeping::Refused) throw EPropertyError(why);
        // Once for each property, however often the file assigns it.
        if (keeping == TKeeping::First) Problem(prop.Line, u"Error reading " + where + u": " + why + u"; kept as text");
    }

    static void ReadStrings(TStringList* list, const TFormValue& value)
    {
        if (value.Kind != TFormValueKind::vaList) throw EPropertyError(u"Invalid property value: expected a list of strings");
        TStringList read;
        for (const TFormValue& item : value.List()) {
            if (item.Kind != TFormValueKind::vaString) throw EPropertyError(u"Invalid property value: expected a list of strings");
            read.Add(item.Str());
        }
        list->Assign(&read);
    }

    static void ReadIntegers(TIntegerList* list, const TFormValue& value)
    {
        auto invalid = [] { return EPropertyError(u"Invalid property value: expected a list of integers"); };
        if (value.Kind != TFormValueKind::vaList) throw invalid();
        std::vector<int> items;
        for (const TFormValue& item : value.List()) {
            if (item.Kind != TFormValueKind::vaInteger || item.Integer() < MinInt || item.Integer() > MaxInt) throw invalid();
            items.push_back(int(item.Integer()));
        }
        list->SetItems(std::move(items));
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
        case TTypeKind::tkEnumeration:
        case TTypeKind::tkSet: SetOrdProp(object, p, FormOrdinal(type, value)); break;
        case TTypeKind::tkFloat: SetFloatProp(object, p, FormReal(value)); break;
        case TTypeKind::tkUString:
            need(TFormValueKind::vaString, "a string");
            SetStrProp(object, p, value.Str());
            break;
        case TTypeKind::tkMethod:
            need(TFormValueKind::vaIdent, "a method name");
            FPolicy->SetEvent(object, p, FRoot, value.Str());
            break;
        case TTypeKind::tkBinary:
            need(TFormValueKind::vaBinary, "binary data");
            if (!p->Set) throw EPropertyError(u"Property " + p->Name + u" is read-only");
            p->Set(object, value.Bytes());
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
            if (SameText(value.Str(), u"nil")) SetObjectProp(object, p, nullptr);
            else FFixups.push_back({object, p, value.Str(), lookupRoot, line, where, FCollections, FPolicy});
            return;
        }
        TObject* current = GetObjectProp(object, p);
        if (auto* collection = Is<TCollection>(current)) {
            if (value.Kind != TFormValueKind::vaCollection) throw EPropertyError(u"Invalid property value: expected a collection");
            // References still to be resolved inside the old items go with them.
            std::erase_if(FFixups, [&](const TFixup& f) {
                return std::find(f.Collections.begin(), f.Collections.end(), collection) != f.Collections.end();
            });
            if (collection->Count() > 0) FPolicy->ItemsGone(collection);
            collection->Clear();
            FCollections.push_back(collection);
            for (size_t i = 0; i < value.Items().size(); ++i) {
                TCollectionItem* item = collection->Add();
                ReadProperties(item, where + u"[" + IntToStr(int64_t(i)) + u"]", value.Items()[i].Properties, lookupRoot);
            }
            FCollections.pop_back();
            return;
        }
        if (auto* list = Is<TStringList>(current)) {
            ReadStrings(list, value);
            return;
        }
        if (auto* list = Is<TIntegerList>(current)) {
            ReadIntegers(list, value);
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
        // The LCL names the form its components belong to Owner.
        if (parts.size() == 1 && SameText(parts[0], u"Owner")) return lookupRoot;
        return nullptr;
    }

    TComponent* FRoot;
    TReadPolicy* FPolicy;      // of the file whose object is being read
    TReadPolicy* FMainPolicy;  // of the file read
    bool FInherited = false;   // an ancestor's object is being read
    std::vector<TFixup> FFixups;
    std::vector<TCollection*> FCollections;
    std::set<const TComponent*> FReadSet;
};

}  // namespace

void TStrictReadPolicy::Problem(int line, const String& what)
{
    throw EReadError(PlaceText(line) + ReadableText(what));
}

TComponent* TStrictReadPolicy::ClassNotFound(const TFormObject& node)
{
    Problem(node.Line, u"Class " + node.ClassName() + u" not found");
    return nullptr;
}

void TStrictReadPolicy::SetEvent(TObject* object, const TPropInfo* prop, TComponent* root, const String& method)
{
    SetMethodProp(object, prop, root, method);
}

void TLenientReadPolicy::Problem(int line, const String& what)
{
    Problems.push_back(PlaceText(line, FFormat) + ReadableText(what));
    Problems.back().shrink_to_fit();  // a form may have as many as it has objects
}

TComponent* TLenientReadPolicy::ClassNotFound(const TFormObject& node)
{
    Problem(node.Line, u"Class " + node.ClassName() + u" not found: " + (node.Name().empty() ? node.ClassName() : node.Name()) +
                           u" keeps its properties as text");
    return CreateUnknownComponent(node, FText);
}

TComponent* TLenientReadPolicy::ElsewhereComponent(const String& name, TClass cls)
{
    // Made once and never destroyed: the components of every document may refer to them.
    static std::mutex lock;
    static auto* forms = new std::unordered_map<String, TComponent*>();
    std::vector<StringView> parts = SplitDots(name);
    if (parts.size() != 2 || !IsValidIdent(parts[0]) || !IsValidIdent(parts[1]) || !IsComponentClass(cls)) return nullptr;
    std::lock_guard guard(lock);
    TComponent*& form = (*forms)[UpperCase(parts[0])];
    if (!form) {
        form = new TComponent();
        form->SetName(String(parts[0]));
    }
    if (TComponent* known = form->FindComponent(parts[1])) return known->InheritsFrom(cls) ? known : nullptr;
    if (cls->IsAbstract()) return nullptr;
    auto* made = static_cast<TComponent*>(cls->NewInstance());
    made->SetName(String(parts[1]));
    form->InsertComponent(made);
    return made;
}

TKeeping TStrictReadPolicy::KeepUnpublished(TPersistent*, const TFormProperty&)
{
    return TKeeping::Refused;
}

TKeeping TLenientReadPolicy::KeepUnpublished(TPersistent* object, const TFormProperty& prop)
{
    // A component's properties after a collection's items come after those of the items.
    auto [at, added] = FUnpublishedAt.try_emplace(object, FUnpublished.size());
    if (added) FUnpublished.push_back({object, TKeptList(FText)});
    return FUnpublished[at->second].second.Add(prop.Name(), prop.Value) ? TKeeping::First : TKeeping::Again;
}

namespace {

// Whether Object is an item of Collection, or is held by one.
bool HeldBy(const TPersistent* object, const TCollection* collection)
{
    for (const TPersistent* o = object; o; o = o->GetOwner())
        if (o == collection) return true;
    return false;
}

}  // namespace

void TLenientReadPolicy::ItemsGone(const TCollection* collection)
{
    if (!std::erase_if(FUnpublished, [&](const auto& u) { return HeldBy(u.first, collection); })) return;
    FUnpublishedAt.clear();
    for (size_t i = 0; i < FUnpublished.size(); ++i) FUnpublishedAt[FUnpublished[i].first] = i;
}

void TLenientReadPolicy::AllRead()
{
    for (auto& [object, kept] : FUnpublished) ::KeepUnpublished(object, kept.Take());
    FUnpublished.clear();
    FUnpublishedAt.clear();
}

std::vector<TAncestorLevel> TLenientReadPolicy::AncestorsOf(const TFormObject& node)
{
    if (!Ancestors) return {};
    return Ancestors(node);
}

void TLenientReadPolicy::SetEvent(TObject* object, const TPropInfo* prop, TComponent*, const String& method)
{
    if (!prop->Set) throw EPropertyError(u"Property " + prop->Name + u" is read-only");
    prop->Set(object, TMethodValue{method, {}});
}

std::vector<TReadComponent> ReadComponents(TComponent* Root, TFormObject& Node, TReadPolicy& Policy)
{
    TComponentReader reader(Root, Policy);
    reader.ReadRoot(Node);
    reader.Finish();
    return std::move(reader.Read);
}

std::vector<TReadComponent> ReadChildComponents(TComponent* Root, TComponent* Parent, TFormObject& Node, TReadPolicy& Policy)
{
    TComponentReader reader(Root, Policy);
    reader.ReadInto(Parent, Node);
    reader.Finish();
    return std::move(reader.Read);
}
