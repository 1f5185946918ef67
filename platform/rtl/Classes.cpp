#include "rtl/Classes.h"

#include "rtl/Package.h"
#include "rtl/SysUtils.h"

#include <algorithm>

QEV_EVENT_TYPEINFO(TNotifyEvent)

PTypeInfo TypeInfoTShortCut()
{
    static const TTypeInfo info{TTypeKind::tkInteger, u"TShortCut", 0, 0xFFFF};
    return &info;
}

// ---- Rarely set values -----------------------------------------------------------------

namespace {

bool SameValue(const TValue& a, const TValue& b)
{
    auto object = [](const TValue& v) { return std::holds_alternative<std::monostate>(v) || std::get_if<TObject*>(&v); };
    if (object(a) && object(b)) {
        auto pointer = [](const TValue& v) { auto p = std::get_if<TObject*>(&v); return p ? *p : nullptr; };
        return pointer(a) == pointer(b);
    }
    if (a.index() != b.index()) return false;
    if (auto m = std::get_if<TMethodValue>(&a)) return m->Name == std::get<TMethodValue>(b).Name && !m->Closure.has_value();
    return std::visit([&](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, TMethodValue>) return false;
        else return x == std::get<X>(b);
    }, a);
}

// Value as the property's type holds it, or EPropertyError.
TValue Checked(const String& name, PTypeInfo type, const TValue& value)
{
    auto wrong = [&](const char* what) -> TValue {
        throw EPropertyError(u"Invalid value for property " + name + u": expected " + AsciiToString(what));
    };
    switch (type->Kind) {
    case TTypeKind::tkClass: {
        if (std::holds_alternative<std::monostate>(value)) return TValue(static_cast<TObject*>(nullptr));
        auto object = std::get_if<TObject*>(&value);
        if (!object) return wrong("an object");
        if (*object && !(*object)->InheritsFrom(type->ClassType)) return wrong("an object of its class");
        return value;
    }
    case TTypeKind::tkMethod: return std::holds_alternative<TMethodValue>(value) ? value : wrong("a method");
    case TTypeKind::tkUString: return std::holds_alternative<String>(value) ? value : wrong("a text");
    case TTypeKind::tkBinary: return std::holds_alternative<TBytes>(value) ? value : wrong("bytes");
    case TTypeKind::tkFloat:
        if (auto i = std::get_if<int64_t>(&value)) return (long double)*i;
        return std::holds_alternative<long double>(value) ? value : wrong("a real");
    default: {
        auto n = std::get_if<int64_t>(&value);
        if (!n) return wrong("an ordinal");
        if (type->Kind != TTypeKind::tkSet && (*n < type->MinValue || *n > type->MaxValue)) return wrong("a value in its range");
        return value;
    }
    }
}

}  // namespace

const TValue* TRareValues::Find(const void* key) const
{
    for (const auto& [k, v] : FValues)
        if (k == key) return &v;
    return nullptr;
}

void TRareValues::Set(const void* key, TValue value, const TValue& fallback)
{
    auto it = std::find_if(FValues.begin(), FValues.end(), [&](const auto& kv) { return kv.first == key; });
    if (SameValue(value, fallback)) {
        if (it != FValues.end()) FValues.erase(it);
    } else if (it != FValues.end()) {
        it->second = std::move(value);
    } else {
        FValues.emplace_back(key, std::move(value));
    }
}

TPropInfo RareProperty(String name, PTypeInfo type, TValue fallback)
{
    // The fallback is the property's own: its address tells its value from the others'.
    auto own = std::make_shared<const TValue>(std::move(fallback));
    TPropInfo prop{std::move(name), type,
                   [own](const TObject* o) {
                       const TRareValues* values = static_cast<const TPersistent*>(o)->RareValues();
                       const TValue* value = values ? values->Find(own.get()) : nullptr;
                       return value ? *value : *own;
                   }};
    prop.Set = [own, name = prop.Name, type](TObject* o, const TValue& v) {
        TValue value = Checked(name, type, v);
        auto* self = static_cast<TPersistent*>(o);
        if (auto* component = dynamic_cast<TComponent*>(self))
            if (auto* target = std::get_if<TObject*>(&value)) component->FreeNotification(dynamic_cast<TComponent*>(*target));
        if (self->RareValues() || !SameValue(value, *own)) self->MakeRareValues().Set(own.get(), std::move(value), *own);
    };
    return prop;
}

// ---- TPersistent ----------------------------------------------------------------------

QEV_DEFINE_CLASS(TPersistent, TObject)

TRareValues& TPersistent::MakeRareValues()
{
    throw EPropertyError(u"A " + ClassName() + u" keeps no rarely set values");
}

void TPersistent::Assign(TPersistent* Source)
{
    if (Source != nullptr) {
        // The source gets the chance to write itself into this object. A class that knows how to
        // read a source handles it in its own Assign and comes here only for the rest.
        Source->AssignTo(this);
        return;
    }
    throw EConvertError(u"Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    // Reached when neither side knows the other, so the message names both classes.
    throw EConvertError(u"Cannot assign a " + ClassName() + u" to a " + Dest->ClassName());
}

String TPersistent::GetNamePath() const
{
    return ClassName();
}

// ---- TComponent -----------------------------------------------------------------------

QEV_DEFINE_CLASS(TComponent, TPersistent,
                 {Property(u"Name", &TComponent::Name, &TComponent::SetName),
                  Property(u"Tag", TypeInfoInteger(), &TComponent::FTag)})

bool IsValidIdent(StringView ident)
{
    // Only ASCII letters, digits and the underscore count, and a digit cannot come first: Item_1
    // is valid, 1Item and an empty text are not.
    if (ident.empty()) return false;
    auto alpha = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    if (!alpha(ident[0])) return false;
    return std::all_of(ident.begin() + 1, ident.end(), [&](char16_t c) { return alpha(c) || (c >= u'0' && c <= u'9'); });
}

// Ignores case and takes the first entry that matches. When none does, value is left as it was.
bool IdentToInt(StringView ident, int32_t& value, std::span<const TIdentMapEntry> map)
{
    for (const TIdentMapEntry& entry : map)
        if (SameText(ident, entry.Name)) {
            value = entry.Value;
            return true;
        }
    return false;
}

// The first entry with the value wins, so where two names share a value, their order in the map
// decides which one is given.
bool IntToIdent(int32_t value, String& ident, std::span<const TIdentMapEntry> map)
{
    for (const TIdentMapEntry& entry : map)
        if (entry.Value == value) {
            ident = entry.Name;
            return true;
        }
    return false;
}

namespace {

// Folds ASCII letters only. The hash and the comparison both use it, so names that compare equal
// also start at the same slot.
char16_t Folded(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

bool SameName(StringView x, StringView y)
{
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(), [](char16_t p, char16_t q) { return Folded(p) == Folded(q); });
}

// The named components of one owner, found by name without regard to ASCII case. The
// slots hold the components themselves, so that a name is kept once, in its component: a
// component lies in the first empty slot at or after its name's hash, and the table is
// kept at most three quarters full, so that a look-up reads a few neighbouring slots. A
// component leaves the set before its name changes and before it goes.
class TNameSet {
public:
    TComponent* Find(StringView name) const
    {
        // An empty table has no slot to start from, and its mask would be meaningless.
        if (FSlots.empty()) return nullptr;
        // Stops at the name or at the first empty slot, whose null is then the answer. The limit
        // on how full the table gets guarantees an empty slot, so the loop ends.
        for (size_t i = Home(name);; i = Next(i))
            if (!FSlots[i] || SameName(FSlots[i]->Name(), name)) return FSlots[i];
    }

    // Nothing when a component of that name is there already.
    void Insert(TComponent* component)
    {
        // Counts the new component in: 8 slots take 6, and a seventh gives 28 > 24 and grows the
        // table first. With no slots yet, 4 > 0 makes the first ones.
        if (4 * (FCount + 1) > 3 * FSlots.size()) Grow();
        size_t i = Home(component->Name());
        for (; FSlots[i]; i = Next(i))
            if (SameName(FSlots[i]->Name(), component->Name())) return;
        FSlots[i] = component;
        ++FCount;
    }

    void Erase(const TComponent* component)
    {
        if (FSlots.empty()) return;
        // The search starts from the component's present name, which is why it has to be erased
        // before a rename.
        size_t hole = Home(component->Name());
        for (; FSlots[hole] != component; hole = Next(hole))
            if (!FSlots[hole]) return;
        // Moves back each following component that the hole would hide from a look-up:
        // one whose home is not between the hole and where it lies.
        for (size_t i = Next(hole); FSlots[i]; i = Next(i)) {
            size_t home = Home(FSlots[i]->Name());
            // Compares distances, wrapped by the mask, from the home and from the hole to where
            // the component lies. With 8 slots, a hole at 6 and a component at 0, a home of 7
            // gives 1 against 2 and it stays; a home of 6 gives 2 against 2 and it moves back.
            if (((i - home) & Mask()) >= ((i - hole) & Mask())) {
                FSlots[hole] = FSlots[i];
                // The slot just vacated is the new hole, and the scan goes on until an empty slot
                // ends the run.
                hole = i;
            }
        }
        FSlots[hole] = nullptr;
        --FCount;
    }

private:
    // Works as a remainder only because the number of slots is a power of two.
    size_t Mask() const { return FSlots.size() - 1; }
    size_t Next(size_t i) const { return (i + 1) & Mask(); }
    size_t Home(StringView name) const
    {
        uint64_t hash = 14695981039346656037u;  // FNV-1a
        // Takes a whole 16-bit unit at each step, and the product wraps around in 64 bits.
        for (char16_t c : name) hash = (hash ^ Folded(c)) * 1099511628211u;
        return size_t(hash) & Mask();
    }
    void Grow()
    {
        // Sizes go 0, 8, 16, 32 and so on. The new slots are allocated before anything changes, so
        // a failed allocation leaves the set intact.
        std::vector<TComponent*> old(std::max<size_t>(8, 2 * FSlots.size()));
        old.swap(FSlots);
        // Insert counts each component again as it places it under the wider mask.
        FCount = 0;
        for (TComponent* component : old)
            if (component) Insert(component);
    }

    std::vector<TComponent*> FSlots;  // a power of two of them
    size_t FCount = 0;
};

}  // namespace

// The owned components in their order, and the named ones.
struct TComponent::TOwned {
    std::vector<TComponent*> List;
    TNameSet Named;
};

TComponent::TComponent(TComponent* AOwner)
{
    // Runs before the constructors of derived classes, so the owner's Notification sees only the
    // TComponent part, still without a name.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Set first, so that whoever is told below can see that this component is going.
    FState |= csDestroying;
    // Tell whoever refers to this component, then free what it owns, last first.
    while (TComponent* other = FFreeNotifies.Last()) {
        // Both ends are unlinked before the call, so the loop ends, and taking the last link
        // afresh each time lets a handler change the links.
        FFreeNotifies.Remove(other);
        other->FFreeNotifies.Remove(this);
        other->Notification(this, TOperation::opRemove);
    }
    while (FOwned && !FOwned->List.empty()) {
        TComponent* child = FOwned->List.back();
        // Clears the child's owner, so its destructor does not come back to this list.
        RemoveComponent(child);
        delete child;
    }
    // The links are gone by now, so this tells the owner alone.
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const String& value)
{
    if (value == FName) return;
    if ((FState & (csAncestor | csLoading)) == csAncestor)
        throw EComponentError(u"Cannot rename " + FName +
                              u": it was introduced in an ancestor form, and the form's file can't give it another name "
                              u"(rename it there)");
    if (!value.empty() && !IsValidIdent(value))
        throw EComponentError(u"Component name \"" + value + u"\" is not a valid identifier");
    if (FOwner && !value.empty()) {
        TComponent* other = FOwner->FindComponent(value);
        if (other && other != this)
            throw EComponentError(u"A component named " + value + u" already exists");
    }
    if (FOwner) FOwner->Unindex(this);
    FName = String(value);  // copied to fit: assignment may reserve twice the room
    if (FOwner) FOwner->Index(this);
}

void TComponent::Index(TComponent* component)
{
    // Unnamed components are in the owner's list but not in the index, so any number of them can
    // share an owner.
    if (component->FName.empty()) return;
    FOwned->Named.Insert(component);
}

void TComponent::Unindex(TComponent* component)
{
    if (component->FName.empty()) return;
    FOwned->Named.Erase(component);
}

int TComponent::ComponentCount() const
{
    return FOwned ? int(FOwned->List.size()) : 0;
}

TComponent* TComponent::Components(int index) const
{
    // Without owned components the count is 0, so every index is refused before FOwned is used.
    if (index < 0 || index >= ComponentCount())
        throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return FOwned->List[size_t(index)];
}

int TComponent::ComponentIndex() const
{
    if (!FOwner) return -1;
    auto& list = FOwner->FOwned->List;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(StringView name) const
{
    if (name.empty() || !FOwned) return nullptr;
    return FOwned->Named.Find(name);
}

void TComponent::InsertComponent(TComponent* component)
{
    if (component->FOwner == this) return;
    // Checked before the component leaves its old owner, so a name clash leaves it where it was.
    if (!component->FName.empty() && FindComponent(component->FName))
        throw EComponentError(u"A component named " + component->FName + u" already exists");
    if (component->FOwner) component->FOwner->RemoveComponent(component);
    if (!FOwned) FOwned = std::make_unique<TOwned>();
    FOwned->List.push_back(component);
    Index(component);
    component->FOwner = this;
    if (IsDesigning()) component->SetDesigning(true);
    // Sent last, when the list, the index and the owner are all in place.
    SendNotification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (component->FOwner != this) return;
    // Sent first, so that those told still find the component under its owner.
    SendNotification(component, TOperation::opRemove);
    // From the end: an owner frees its components last first.
    auto& list = FOwned->List;
    auto it = std::find(list.rbegin(), list.rend(), component);
    // A reverse iterator's base is one past its element; stepping on first gives the forward
    // position of the element itself.
    if (it != list.rend()) list.erase(std::next(it).base());
    Unindex(component);
    component->FOwner = nullptr;
}

// The owner hears of every component inserted or removed; of the others, those that asked to
// hear of this component (FreeNotification, as a reference to it does) hear of its removal.
// Telling every component of the owner each time would make filling an owner cost the
// square of its size.
void TComponent::SendNotification(TComponent* component, TOperation operation)
{
    Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // List returns a copy, so a handler can drop its link during the loop. This owner has already
    // been told above and is skipped.
    for (TComponent* c : component->FFreeNotifies.List())
        if (c != this) c->Notification(component, operation);
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation != TOperation::opRemove || (FState & csDestroying)) return;
    for (TClass c = ClassType(); c != nullptr; c = c->ClassParent())
        for (const TPropInfo& p : c->OwnProperties())
            if (p.Set && p.PropType->Kind == TTypeKind::tkClass && IsComponentClass(p.PropType->ClassType) &&
                GetObjectProp(this, &p) == component)
                p.Set(this, TValue(static_cast<TObject*>(nullptr)));
}

void TComponent::SetDesigning(bool value)
{
    if (value) FState |= csDesigning;
    else FState &= ~uint32_t(csDesigning);
    // Passes the state down the whole tree of owned components, unlike the loading state, which is
    // set on one component alone.
    if (FOwned)
        for (TComponent* c : FOwned->List) c->SetDesigning(value);
}

void TComponent::SetAncestor(bool value)
{
    if (value) FState |= csAncestor;
    else FState &= ~uint32_t(csAncestor);
}

void TComponent::SetSubComponent(bool value)
{
    if (value) FState |= csSubComponent;
    else FState &= ~uint32_t(csSubComponent);
}

void TComponent::SetLoadingState(bool loading)
{
    if (loading) FState |= csLoading | csReading;
    else FState &= ~uint32_t(csLoading | csReading);
}

void TComponent::Loaded()
{
    FState &= ~uint32_t(csLoading | csReading);
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this) return;
    // The links go both ways; the component's own list is the short one to search (one
    // object, a document, may watch thousands).
    if (!component->FFreeNotifies.Contains(this)) {
        // Each end records the other, so either one can undo the link when it is destroyed.
        FFreeNotifies.Add(component);
        component->FFreeNotifies.Add(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component) return;
    FFreeNotifies.Remove(component);
    component->FFreeNotifies.Remove(this);
}

bool TComponent::TLinks::Contains(const TComponent* component) const
{
    // One link is kept in FOne without an allocation, and a second moves both into FMany. From
    // then on FOne stays null and FMany is used even if it becomes empty.
    if (FMany) return std::find(FMany->begin(), FMany->end(), component) != FMany->end();
    return FOne == component;
}

void TComponent::TLinks::Add(TComponent* component)
{
    if (FMany) FMany->push_back(component);
    else if (!FOne) FOne = component;
    else {
        FMany = std::make_unique<std::vector<TComponent*>>(std::vector<TComponent*>{FOne, component});
        FOne = nullptr;
    }
}

// The last one first: a component that goes away unlinks its own links from the end.
void TComponent::TLinks::Remove(const TComponent* component)
{
    if (!FMany) {
        if (FOne == component) FOne = nullptr;
        return;
    }
    auto it = std::find(FMany->rbegin(), FMany->rend(), component);
    if (it != FMany->rend()) FMany->erase(std::next(it).base());
}

TComponent* TComponent::TLinks::Last() const
{
    if (FMany) return FMany->empty() ? nullptr : FMany->back();
    return FOne;
}

std::vector<TComponent*> TComponent::TLinks::List() const
{
    if (FMany) return *FMany;
    if (FOne) return {FOne};
    return {};
}

QEV_DEFINE_CLASS(TNonVisualComponent, TComponent,
                 {Property(u"Left", TypeInfoInteger(), &TNonVisualComponent::Left, &TNonVisualComponent::SetLeft),
                  Property(u"Top", TypeInfoInteger(), &TNonVisualComponent::Top, &TNonVisualComponent::SetTop)})

void TNonVisualComponent::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FHolder) FHolder = nullptr;
}

bool IsSubComponent(const TObject* Object, const TObject* Holder)
{
    auto* component = dynamic_cast<const TComponent*>(Object);
    return component && Holder && component->Owner() == Holder && (component->ComponentState() & csSubComponent);
}

bool IsComponentClass(TClass cls)
{
    return cls != nullptr && cls->InheritsFrom(TComponent::StaticClass());
}

TComponent* CreateComponent(TClass cls, TComponent* AOwner)
{
    if (!cls->InheritsFrom(TComponent::StaticClass()))
        throw EInvalidCast(u"Invalid class typecast: " + cls->ClassName() + u" is not a component class");
    auto* component = static_cast<TComponent*>(cls->NewInstance());
    if (AOwner) {
        try {
            AOwner->InsertComponent(component);
        } catch (...) {
            // No one else holds the new component yet. If its owner was already set, the
            // destructor also takes it out of there.
            delete component;
            throw;
        }
    }
    return component;
}

// ---- TStringList ----------------------------------------------------------------------

QEV_DEFINE_CLASS(TStringList, TPersistent)

void TStringList::CheckIndex(int index, bool allowEnd) const
{
    // With allowEnd the index may equal the count, which is how Insert appends.
    if (index < 0 || index > Count() || (index == Count() && !allowEnd))
        throw EStringListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

const String& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return FItems[size_t(index)];
}

void TStringList::Put(int index, const String& value)
{
    if (FSorted) throw EStringListError(u"Operation not allowed on sorted list");
    CheckIndex(index);
    FItems[size_t(index)] = value;
}

int TStringList::Add(const String& value)
{
    if (!FSorted) {
        FItems.push_back(value);
        return Count() - 1;
    }
    // Places the text after those that compare equal, so equal ones keep the order in which they
    // were added.
    auto it = std::upper_bound(FItems.begin(), FItems.end(), value,
                               [](const String& a, const String& b) { return CompareText(a, b) < 0; });
    return int(FItems.insert(it, value) - FItems.begin());
}

void TStringList::Insert(int index, const String& value)
{
    if (FSorted) throw EStringListError(u"Operation not allowed on sorted list");
    CheckIndex(index, true);
    FItems.insert(FItems.begin() + index, value);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

int TStringList::IndexOf(StringView value) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (SameText(FItems[i], value)) return int(i);
    return -1;
}

void TStringList::SetSorted(bool value)
{
    if (value && !FSorted)
        std::stable_sort(FItems.begin(), FItems.end(), [](const String& a, const String& b) { return CompareText(a, b) < 0; });
    FSorted = value;
}

String TStringList::Text() const
{
    String out;
    // The last line gets its line break too: a and b give "a\r\nb\r\n".
    for (const String& s : FItems) out += s + u"\r\n";
    return out;
}

void TStringList::SetText(StringView text)
{
    FItems.clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            FItems.emplace_back(text.substr(start, i - start));
            // CR followed by LF ends one line, not two, while either alone also ends a line. So
            // "a\n\nb" gives a, an empty line and b.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    // Text that ends in a line break adds no empty line after it, so what Text writes reads back
    // as the same lines.
    if (start < text.size()) FItems.emplace_back(text.substr(start));
    if (FSorted) SetSorted(true);
}

void TStringList::Assign(TPersistent* Source)
{
    if (auto* other = Is<TStringList>(Source)) {
        FItems = other->FItems;
        if (FSorted) SetSorted(true);
        return;
    }
    TPersistent::Assign(Source);
}

// ---- TIntegerList ---------------------------------------------------------------------

QEV_DEFINE_CLASS(TIntegerList, TPersistent, {Property(u"Values", &TIntegerList::Values, &TIntegerList::SetValues)})

void TIntegerList::SetItems(std::vector<int> items)
{
    if (items == FItems) return;
    FItems = std::move(items);
    if (OnChange) OnChange(this);
}

String TIntegerList::Values() const
{
    String text;
    for (int item : FItems) text += (text.empty() ? u"" : u" ") + IntToStr(item);
    return text;
}

void TIntegerList::SetValues(const String& text)
{
    std::vector<int> items;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == u' ') {
            ++at;
            continue;
        }
        size_t end = text.find(u' ', at);
        if (end == String::npos) end = text.size();
        items.push_back(StrToInt(StringView(text).substr(at, end - at)));
        at = end;
    }
    SetItems(std::move(items));
}

void TIntegerList::Assign(TPersistent* Source)
{
    if (auto* other = Is<TIntegerList>(Source)) return SetItems(other->FItems);
    TPersistent::Assign(Source);
}

// ---- Collections ----------------------------------------------------------------------

QEV_DEFINE_CLASS(TCollectionItem, TPersistent)

TCollectionItem::TGoneProc TCollectionItem::FGone = nullptr;

TCollectionItem::~TCollectionItem()
{
    // Called from the base destructor, when the derived part of the item is already gone.
    if (FNotifyGone) FGone(this);
    // Clear resets this pointer first, which spares each item the search and a Changed of its own.
    if (FCollection) {
        auto& items = FCollection->FItems;
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
        FCollection->Changed();
    }
}

int TCollectionItem::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TCollectionItem::SetIndex(int value)
{
    if (FCollection) FCollection->Move(Index(), value);
}

String TCollectionItem::DisplayName() const
{
    return ClassName();
}

void TCollectionItem::NotifyGone(TGoneProc gone)
{
    // One procedure is shared by all items, with only a flag kept in each, so every caller has to
    // pass the same one.
    FGone = gone;
    FNotifyGone = true;
}

TPersistent* TCollectionItem::GetOwner() const
{
    return FCollection;
}

String TCollectionItem::GetNamePath() const
{
    if (!FCollection) return ClassName();
    return FCollection->GetNamePath() + u"[" + IntToStr(Index()) + u"]";
}

QEV_DEFINE_CLASS(TCollection, TPersistent)

TCollection::TCollection(TClass itemClass, TPersistent* owner) : FItemClass(itemClass), FOwner(owner) {}

TCollection::~TCollection()
{
    // Silences the handler, so that Clear does not call into an owner that may itself be going.
    OnChange = TNotifyEvent{};
    Clear();
}

TCollectionItem* TCollection::Items(int index) const
{
    if (index < 0 || index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return FItems[size_t(index)];
}

TCollectionItem* TCollection::Add()
{
    return Insert(Count());
}

TCollectionItem* TCollection::Insert(int index)
{
    return Insert(index, FNextID);
}

TCollectionItem* TCollection::Insert(int index, int id)
{
    if (index < 0 || index > Count()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    // Identities from FNextID on are free: only one given back can be taken.
    if (id < FNextID && std::any_of(FItems.begin(), FItems.end(), [id](const TCollectionItem* item) { return item->FID == id; }))
        throw EListError(u"The collection has an item of identity " + IntToStr(id) + u" already");
    auto* item = As<TCollectionItem>(FItemClass->NewInstance());
    item->FCollection = this;
    item->FID = id;
    FNextID = std::max(FNextID, id + 1);
    FItems.insert(FItems.begin() + index, item);
    Changed();
    return item;
}

void TCollection::Delete(int index)
{
    // Items checks the index, and the item's destructor removes it from the list and reports the
    // change.
    delete Items(index);
}

void TCollection::Clear()
{
    if (FItems.empty()) return;
    std::vector<TCollectionItem*> items;
    // The collection is already empty while the items are freed, and the change is reported once
    // at the end.
    items.swap(FItems);
    for (TCollectionItem* item : items) {
        item->FCollection = nullptr;
        delete item;
    }
    Changed();
}

int TCollection::IndexOf(const TCollectionItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TCollection::Move(int from, int to)
{
    if (from < 0 || from >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(from) + u")");
    // The target is the item's final index: moving A in A, B, C to 9 clamps to 2 and gives B, C,
    // A.
    to = std::clamp(to, 0, Count() - 1);
    TCollectionItem* item = FItems[size_t(from)];
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, item);
    Changed();
}

void TCollection::Assign(TPersistent* Source)
{
    auto* other = Is<TCollection>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    Clear();
    // Add makes each copy of this collection's own item class, and the item's Assign decides what
    // is copied into it.
    for (TCollectionItem* item : other->FItems) Add()->Assign(item);
}

String TCollection::GetNamePath() const
{
    if (!FOwner || FPropName.empty()) return ClassName();
    String owner = FOwner->GetNamePath();
    // An owner with an empty path adds no leading dot.
    return owner.empty() ? FPropName : owner + u"." + FPropName;
}

void TCollection::Changed()
{
    if (OnChange) OnChange(this);
}

// ---- Class list -----------------------------------------------------------------------

namespace {

std::vector<TClass>& ClassList()
{
    // Built on first use, so classes can be registered while other files' static objects are still
    // being initialised.
    static std::vector<TClass> list;
    return list;
}

}  // namespace

void RegisterClass(TClass cls)
{
    auto& list = ClassList();
    if (std::find(list.begin(), list.end(), cls) == list.end()) list.push_back(cls);
}

void UnRegisterClass(TClass cls)
{
    auto& list = ClassList();
    list.erase(std::remove(list.begin(), list.end(), cls), list.end());
}

void UnRegisterModuleClasses(void* Module)
{
    std::erase_if(ClassList(), [Module](TClass c) { return FindHInstance(c) == Module; });
}

TClass GetClass(StringView name)
{
    // Ignores case, and of two classes with the same name the one registered first is found.
    for (TClass c : ClassList())
        if (SameText(c->ClassName(), name)) return c;
    return nullptr;
}

std::vector<TClass> RegisteredClasses()
{
    return ClassList();
}

TClass FindClass(StringView name)
{
    // For callers that cannot go on without the class; GetClass returns null instead.
    if (TClass c = GetClass(name)) return c;
    throw EClassNotFound(u"Class " + String(name) + u" not found");
}
