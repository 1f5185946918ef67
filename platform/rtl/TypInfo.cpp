#include "rtl/TypInfo.h"

#include "rtl/SysUtils.h"

bool IsOrdinalKind(TTypeKind kind)
{
    switch (kind) {
    case TTypeKind::tkInteger: case TTypeKind::tkChar: case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet: case TTypeKind::tkInt64:
        return true;
    default:
        return false;
    }
}

TTypeInfo EnumerationTypeInfo(String name, std::vector<String> names)
{
    // The cast comes before the subtraction, so an empty list gives -1, an empty range, instead of
    // a wrapped unsigned number. Two names give 0 to 1.
    int64_t last = int64_t(names.size()) - 1;
    return {TTypeKind::tkEnumeration, std::move(name), 0, last, std::move(names)};
}

TTypeInfo SetTypeInfo(String name, PTypeInfo element)
{
    // Only the pointer to the element type is kept, so that type must outlive the set's.
    return {TTypeKind::tkSet, std::move(name), 0, 0, {}, element};
}

PTypeInfo TypeInfoInteger()
{
    // The static is built on the first call and keeps one address, which comparison by identity
    // depends on.
    static const TTypeInfo info{TTypeKind::tkInteger, u"Integer", MinInt, MaxInt};
    return &info;
}

PTypeInfo TypeInfoInt64()
{
    static const TTypeInfo info{TTypeKind::tkInt64, u"Int64", INT64_MIN, INT64_MAX};
    return &info;
}

PTypeInfo TypeInfoBoolean()
{
    static const TTypeInfo info = EnumerationTypeInfo(u"Boolean", {u"False", u"True"});
    return &info;
}

PTypeInfo TypeInfoString()
{
    static const TTypeInfo info{TTypeKind::tkUString, u"string"};
    return &info;
}

template <>
PTypeInfo TypeInfo<bool>()
{
    return TypeInfoBoolean();
}

template <>
PTypeInfo TypeInfo<String>()
{
    return TypeInfoString();
}

PTypeInfo TypeInfoChar()
{
    static const TTypeInfo info{TTypeKind::tkChar, u"Char", 0, 0xFFFF};
    return &info;
}

PTypeInfo TypeInfoExtended()
{
    static const TTypeInfo info{TTypeKind::tkFloat, u"Extended"};
    return &info;
}

PTypeInfo TypeInfoDouble()
{
    static const TTypeInfo info{TTypeKind::tkFloat, u"Double"};
    return &info;
}

String GetEnumName(PTypeInfo type, int64_t value)
{
    // A type without names, such as Integer, gives an empty text for every value. For Boolean, 1
    // gives "True" and 2 gives an empty text.
    if (value < 0 || value >= int64_t(type->EnumNames.size())) return {};
    return type->EnumNames[size_t(value)];
}

int64_t GetEnumValue(PTypeInfo type, StringView name)
{
    for (size_t i = 0; i < type->EnumNames.size(); ++i)
        if (SameText(type->EnumNames[i], name)) return int64_t(i);
    return -1;
}

std::vector<const TPropInfo*> GetPropInfos(TClass cls)
{
    std::vector<TClass> chain;
    // Inserting at the front turns the climb around: for C under B under A the chain is A, B, C. A
    // republished property is listed once for each class that declares it, since duplicates stay.
    for (TClass c = cls; c != nullptr; c = c->ClassParent()) chain.insert(chain.begin(), c);
    std::vector<const TPropInfo*> out;
    for (TClass c : chain)
        for (const TPropInfo& p : c->OwnProperties()) out.push_back(&p);
    return out;
}

const TPropInfo* GetPropInfo(TClass cls, StringView name)
{
    // A class may republish an ancestor's property; the nearest declaration wins.
    for (TClass c = cls; c != nullptr; c = c->ClassParent())
        if (const TPropInfo* p = c->OwnProperty(name)) return p;
    return nullptr;
}

const TMethodInfo* FindMethod(TClass cls, StringView name)
{
    for (TClass c = cls; c != nullptr; c = c->ClassParent())
        for (const TMethodInfo& m : c->OwnMethods())
            if (SameText(m.Name, name)) return &m;
    return nullptr;
}

std::optional<int64_t> PropDefault(const TPropInfo* prop)
{
    if (!prop->Publisher || prop->NoDefault || !prop->Set || !IsOrdinalKind(prop->PropType->Kind)) return std::nullopt;
    prop->Publisher->ReadDefaults();
    return prop->DefaultRead;
}

namespace qev_detail {

std::vector<String> SplitNames(const char* list)
{
    std::vector<String> names(1);
    for (const char* c = list; *c; ++c) {
        if (*c == ',') names.emplace_back();
        else if (*c != ' ') names.back() += char16_t(*c);
    }
    return names;
}

void RaiseValueKind(const TValue&, const char* expected)
{
    throw EPropertyError(u"Invalid property value: expected " + AsciiToString(expected));
}

}  // namespace qev_detail

namespace {

template <class W>
const W& Need(const TValue& v, const TPropInfo* prop, const char* what)
{
    // The reference points into v. A getter that passes a temporary must copy the result within
    // the same statement, as returning by value does.
    if (auto p = std::get_if<W>(&v)) return *p;
    throw EPropertyError(u"Property " + prop->Name + u" does not hold " + AsciiToString(what));
}

void Store(TObject* instance, const TPropInfo* prop, TValue value)
{
    // Testing first makes a read-only property raise EPropertyError rather than
    // std::bad_function_call.
    if (!prop->Set) throw EPropertyError(u"Property " + prop->Name + u" is read-only");
    prop->Set(instance, value);
}

}  // namespace

int64_t GetOrdProp(const TObject* instance, const TPropInfo* prop)
{
    return Need<int64_t>(prop->Get(instance), prop, "an ordinal value");
}

void SetOrdProp(TObject* instance, const TPropInfo* prop, int64_t value)
{
    Store(instance, prop, value);
}

String GetStrProp(const TObject* instance, const TPropInfo* prop)
{
    return Need<String>(prop->Get(instance), prop, "a text");
}

void SetStrProp(TObject* instance, const TPropInfo* prop, const String& value)
{
    Store(instance, prop, value);
}

long double GetFloatProp(const TObject* instance, const TPropInfo* prop)
{
    return Need<long double>(prop->Get(instance), prop, "a real");
}

void SetFloatProp(TObject* instance, const TPropInfo* prop, long double value)
{
    Store(instance, prop, value);
}

TObject* GetObjectProp(const TObject* instance, const TPropInfo* prop)
{
    TValue v = prop->Get(instance);
    // A getter may report "no object" as monostate, which Need would reject as the wrong kind.
    if (std::holds_alternative<std::monostate>(v)) return nullptr;
    return Need<TObject*>(v, prop, "an object");
}

void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value)
{
    Store(instance, prop, value);
}

void SetMethodProp(TObject* instance, const TPropInfo* prop, TObject* root, StringView methodName)
{
    // The search starts at the root's actual class, so inherited published methods are found. A
    // null root ends in the same error, without the class name.
    const TMethodInfo* method = root ? FindMethod(root->ClassType(), methodName) : nullptr;
    if (!method)
        throw EPropertyError(u"Method " + String(methodName) + u" for " + prop->Name + u" not found" +
                             (root ? u" in " + root->ClassName() : String()));
    // The closure is bound to root, not to instance, so root must stay alive while the event can
    // fire. A signature mismatch surfaces later, in the conversion done by an event property's
    // setter.
    Store(instance, prop, TMethodValue{String(methodName), method->Bind(root)});
}
