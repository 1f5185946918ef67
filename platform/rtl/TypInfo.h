// Published-property type information. One table beside each class lists its published
// properties and methods; the object inspector, the form reader and the form writer all
// work from these tables. Type information is compared by identity, never by name.
//
// Each published thing is declared once. An enumeration's names, order and type information
// come from one QEV_ENUM line; a property's entry in its class's table gives its name, its
// type (from its getter where the C++ type says it) and its storage; an ordinal property's
// default is what a new object of its class has, so that it is written in one place, the
// field or the constructor that gives it.
#pragma once

#include "rtl/System.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

enum class TTypeKind {
    tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkSet, tkClass, tkMethod,
    tkInt64, tkUString,
    tkBinary  // bytes that a form file keeps in { … } (a picture's data, for instance)
};

struct TTypeInfo {
    TTypeKind Kind = TTypeKind::tkUnknown;
    String Name;
    int64_t MinValue = 0, MaxValue = 0;  // ordinal types
    std::vector<String> EnumNames;       // enumerations: the name of each value from 0
    PTypeInfo CompType = nullptr;        // sets: the element type
    TClass ClassType = nullptr;          // classes
};

bool IsOrdinalKind(TTypeKind kind);

// An enumeration whose values are the positions of its names (0 … count − 1), and a set
// of the elements of such an enumeration.
TTypeInfo EnumerationTypeInfo(String name, std::vector<String> names);
TTypeInfo SetTypeInfo(String name, PTypeInfo element);

// The type information of a C++ type that says what it publishes: bool, String, the
// enumerations of QEV_ENUM and the events of QEV_EVENT. Numbers don't say it (a colour is an
// int too): their properties name their type information.
template <class T>
PTypeInfo TypeInfo() = delete;

// An enumeration and its type information from one list of names. In a header, at
// namespace scope,
//     QEV_ENUM(TTextLayout, int, tlTop, tlCenter, tlBottom)
// declares `enum class TTextLayout : int { tlTop, tlCenter, tlBottom }` and
// TypeInfo<TTextLayout>(), whose names are the enumerators' and whose values their positions;
// QEV_ENUM_TYPEINFO(TTextLayout) in one source file of the library defines it (one object
// for the whole process, even across modules that hide their symbols). QEV_PLAIN_ENUM
// declares an unscoped enumeration, for the elements of a set whose bits they number.
#define QEV_ENUM(Name, Underlying, ...)              \
    enum class Name : Underlying { __VA_ARGS__ };   \
    QEV_ENUM_NAMES(Name, __VA_ARGS__)
#define QEV_PLAIN_ENUM(Name, Underlying, ...)        \
    enum Name : Underlying { __VA_ARGS__ };         \
    QEV_ENUM_NAMES(Name, __VA_ARGS__)
#define QEV_ENUM_NAMES(Name, ...)                                               \
    constexpr const char* QevEnumNames(Name) { return #__VA_ARGS__; }           \
    template <>                                                                 \
    PTypeInfo TypeInfo<Name>();
#define QEV_ENUM_TYPEINFO(Name)                                                                   \
    template <>                                                                                   \
    PTypeInfo TypeInfo<Name>()                                                                    \
    {                                                                                             \
        static const TTypeInfo info = EnumerationTypeInfo(u"" #Name, qev_detail::SplitNames(QevEnumNames(Name{}))); \
        return &info;                                                                             \
    }

// An event type (an alias of TEvent<…>) and its type information: QEV_EVENT(TMouseEvent,
// void(TObject*, …)) in a header, QEV_EVENT_TYPEINFO(TMouseEvent) in one source file. Two
// event types of one signature are one C++ type, so they can't both be declared.
#define QEV_EVENT(Name, ...)          \
    using Name = TEvent<__VA_ARGS__>; \
    template <>                       \
    PTypeInfo TypeInfo<Name>();
#define QEV_EVENT_TYPEINFO(Name)                                          \
    template <>                                                           \
    PTypeInfo TypeInfo<Name>()                                            \
    {                                                                     \
        static const TTypeInfo info{TTypeKind::tkMethod, u"" #Name};      \
        return &info;                                                     \
    }

// An event type that objects publish but our model never calls (a design keeps its
// handler's name): QEV_EVENT_NAME(TEndDragEvent) declares it as a name, without a signature,
// and QEV_EVENT_TYPEINFO its type information.
#define QEV_EVENT_NAME(Name) \
    struct Name;             \
    template <>              \
    PTypeInfo TypeInfo<Name>();

namespace qev_detail {

// "tlTop, tlCenter, tlBottom" as its names.
std::vector<String> SplitNames(const char* list);

}  // namespace qev_detail

// The types of the language that properties use.
template <>
PTypeInfo TypeInfo<bool>();
template <>
PTypeInfo TypeInfo<String>();
PTypeInfo TypeInfoInteger();   // 32-bit signed
PTypeInfo TypeInfoInt64();
PTypeInfo TypeInfoBoolean();   // enumeration False, True
PTypeInfo TypeInfoString();    // the platform's "string"
PTypeInfo TypeInfoChar();      // a UTF-16 code unit; form files give it as a string of one
PTypeInfo TypeInfoExtended();  // long double
PTypeInfo TypeInfoDouble();

// Name of an enumeration value ("" when out of range), and the value of a name compared
// without regard to case (−1 when none).
String GetEnumName(PTypeInfo type, int64_t value);
int64_t GetEnumValue(PTypeInfo type, StringView name);

// ---- Values ---------------------------------------------------------------------------

using TBytes = std::vector<uint8_t>;

// An event's value: the published method's name and the closure bound to its object.
struct TMethodValue {
    String Name;
    std::any Closure;  // std::function of the event's signature; empty when unassigned
};

using TValue = std::variant<std::monostate, int64_t, long double, String, TObject*, TMethodValue, TBytes>;

// An event is a closure plus, when it came from a published method, that method's name
// (which a form file stores). Both are made when first set: most events of a form's
// controls never are, and an unset event takes the room of a pointer.
template <class Sig>
class TEvent {
public:
    TEvent() = default;
    // A handler alone, as code that sets an event passes it.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent> && std::is_constructible_v<std::function<Sig>, F>)
    TEvent(F&& handler)
    {
        Set(std::function<Sig>(std::forward<F>(handler)), {});
    }
    TEvent(const TEvent& other) : FBound(other.FBound ? std::make_unique<TBound>(*other.FBound) : nullptr) {}
    TEvent(TEvent&&) noexcept = default;
    TEvent& operator=(const TEvent& other)
    {
        if (this != &other) FBound = other.FBound ? std::make_unique<TBound>(*other.FBound) : nullptr;
        return *this;
    }
    TEvent& operator=(TEvent&&) noexcept = default;

    explicit operator bool() const { return FBound && FBound->Handler; }
    // Calling an unset event raises std::bad_function_call.
    template <class... A>
    auto operator()(A&&... a) const { return Handler()(std::forward<A>(a)...); }
    const std::function<Sig>& Handler() const { return FBound ? FBound->Handler : NoHandler; }
    const String& MethodName() const { return FBound ? FBound->MethodName : NoMethodName; }
    void Set(std::function<Sig> handler, String methodName)
    {
        if (!handler && methodName.empty()) FBound.reset();
        else FBound = std::make_unique<TBound>(TBound{std::move(handler), std::move(methodName)});
    }

private:
    struct TBound {
        std::function<Sig> Handler;
        String MethodName;
    };
    static inline const std::function<Sig> NoHandler;
    static inline const String NoMethodName;
    std::unique_ptr<TBound> FBound;
};

// The platform a form file is written for, whose classes publish what it stores: the VCL
// (.dfm) or the LCL (.lfm). Most properties are both platforms'.
enum class TFormPlatform : uint8_t { fpVcl, fpLcl };

// A published property and how it is stored. An ordinal property that can be set has a
// default unless NoDefault: the value that a new object of the class publishing it has
// (PropDefault), at which the writer leaves it out and the inspector shows it plain. A text
// is left out when empty, a real when 0.
struct TPropInfo {
    String Name;
    PTypeInfo PropType = nullptr;
    std::function<TValue(const TObject*)> Get;
    std::function<void(TObject*, const TValue&)> Set;  // empty for a read-only property
    bool NoDefault = false;                            // true: written whatever its value
    bool Stored = true;                                // false: shown and read, never written
    std::function<bool(const TObject*)> IsStored;      // when set: whether the object's value is written
    TClass Publisher = nullptr;                        // the class whose table holds it
    // Of an object's part that it makes only when one of its properties is first set (a
    // control's margins): makes it, or gives it when made; until then Get gives nullptr, and
    // the writer finds nothing of it to write.
    std::function<TObject*(TObject*)> Make;
    // The default, read once by the publisher from a new object of its class.
    mutable std::optional<int64_t> DefaultRead;
    // The one platform that publishes it, when only one does (VclOnly, LclOnly): a form of
    // the other offers it not, though a file that has it is still read and written as it is.
    std::optional<TFormPlatform> OnlyOn;
};

// Whether Prop is published on Platform.
inline bool PublishedOn(const TPropInfo* prop, TFormPlatform platform)
{
    return !prop->OnlyOn || *prop->OnlyOn == platform;
}

// The ordinal default of Prop (see TPropInfo); none for a property of another kind, one that
// can't be set, one without a default, and one of a class that can't make an object.
std::optional<int64_t> PropDefault(const TPropInfo* prop);

// A published method: what a form resource's event binding names.
struct TMethodInfo {
    String Name;
    std::function<std::any(TObject* self)> Bind;  // the closure of the method on that object
};

// All published properties of a class, ancestors' first; lookup without regard to case.
std::vector<const TPropInfo*> GetPropInfos(TClass cls);
const TPropInfo* GetPropInfo(TClass cls, StringView name);
const TMethodInfo* FindMethod(TClass cls, StringView name);

// Typed access; a value of the wrong kind raises EPropertyError naming the property.
int64_t GetOrdProp(const TObject* instance, const TPropInfo* prop);
void SetOrdProp(TObject* instance, const TPropInfo* prop, int64_t value);
String GetStrProp(const TObject* instance, const TPropInfo* prop);
void SetStrProp(TObject* instance, const TPropInfo* prop, const String& value);
long double GetFloatProp(const TObject* instance, const TPropInfo* prop);
void SetFloatProp(TObject* instance, const TPropInfo* prop, long double value);
TObject* GetObjectProp(const TObject* instance, const TPropInfo* prop);
void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value);
// Binds the published method Name of Root to the event property of Instance.
void SetMethodProp(TObject* instance, const TPropInfo* prop, TObject* root, StringView methodName);

// ---- Building the tables --------------------------------------------------------------

namespace qev_detail {

[[noreturn]] void RaiseValueKind(const TValue& value, const char* expected);

template <class T> struct IsEvent : std::false_type {};
template <class Sig> struct IsEvent<TEvent<Sig>> : std::true_type {};

template <class V>
TValue ToValue(const V& v)
{
    if constexpr (std::is_same_v<V, bool>) return int64_t(v ? 1 : 0);
    else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) return int64_t(v);
    else if constexpr (std::is_floating_point_v<V>) return (long double)v;
    else if constexpr (std::is_same_v<V, String>) return v;
    else if constexpr (std::is_same_v<V, TBytes>) return v;
    else if constexpr (std::is_pointer_v<V>) return static_cast<TObject*>(v);
    else if constexpr (IsEvent<V>::value) return TMethodValue{v.MethodName(), v ? std::any(v.Handler()) : std::any()};
    else static_assert(sizeof(V) == 0, "no published form for this type");
}

template <class V>
V FromValue(const TValue& value)
{
    auto need = [&]<class W>(const char* what) -> const W& {
        if (auto p = std::get_if<W>(&value)) return *p;
        RaiseValueKind(value, what);
    };
    if constexpr (std::is_same_v<V, bool>) return need.template operator()<int64_t>("an ordinal") != 0;
    else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) return V(need.template operator()<int64_t>("an ordinal"));
    else if constexpr (std::is_floating_point_v<V>) {
        if (auto i = std::get_if<int64_t>(&value)) return V(*i);
        return V(need.template operator()<long double>("a real"));
    }
    else if constexpr (std::is_same_v<V, String>) return need.template operator()<String>("a text");
    else if constexpr (std::is_same_v<V, TBytes>) return need.template operator()<TBytes>("bytes");
    else if constexpr (std::is_pointer_v<V>) {
        if (std::holds_alternative<std::monostate>(value)) return nullptr;
        return As<std::remove_pointer_t<V>>(need.template operator()<TObject*>("an object"));
    }
    else if constexpr (IsEvent<V>::value) {
        const TMethodValue& m = need.template operator()<TMethodValue>("a method");
        using Handler = std::remove_cvref_t<decltype(std::declval<V>().Handler())>;
        V event;
        if (!m.Closure.has_value()) event.Set({}, m.Name);
        else if (auto f = std::any_cast<Handler>(&m.Closure)) event.Set(*f, m.Name);
        else RaiseValueKind(value, "a method of the event's signature");
        return event;
    }
    else static_assert(sizeof(V) == 0, "no published form for this type");
}

template <class C>
constexpr TClassInfo::Factory FactoryOf()
{
    if constexpr (std::is_abstract_v<C> || !std::is_default_constructible_v<C>) return nullptr;
    else return []() -> TObject* { return new C(); };
}

}  // namespace qev_detail

namespace qev_detail {

// The type information that a property's C++ type says: an object's class, or TypeInfo<V>.
template <class V>
PTypeInfo TypeInfoFor()
{
    if constexpr (std::is_pointer_v<V>) {
        return std::remove_pointer_t<V>::StaticClass()->ClassTypeInfo();
    } else {
        static_assert(std::is_same_v<V, bool> || !std::is_arithmetic_v<V>,
                      "a number doesn't say its type: name it (TypeInfoInteger(), TypeInfoTColor(), …)");
        return TypeInfo<V>();
    }
}

}  // namespace qev_detail

// A published property over a field, of the type it names.
template <class C, class V>
TPropInfo Property(String name, PTypeInfo type, V C::*field)
{
    return {std::move(name), type,
            [field](const TObject* o) { return qev_detail::ToValue(static_cast<const C*>(o)->*field); },
            [field](TObject* o, const TValue& v) { static_cast<C*>(o)->*field = qev_detail::FromValue<V>(v); }};
}

// A published property read by a getter and written by a setter (nullptr: read-only), of
// the type it names.
template <class C, class R, class A>
TPropInfo Property(String name, PTypeInfo type, R (C::*get)() const, void (C::*set)(A))
{
    using V = std::remove_cvref_t<R>;
    std::function<void(TObject*, const TValue&)> setter;
    if (set) setter = [set](TObject* o, const TValue& v) { (static_cast<C*>(o)->*set)(qev_detail::FromValue<V>(v)); };
    return {std::move(name), type,
            [get](const TObject* o) { return qev_detail::ToValue<V>((static_cast<const C*>(o)->*get)()); },
            std::move(setter)};
}

// The same, of the type that the field's or the getter's C++ type says.
template <class C, class V>
TPropInfo Property(String name, V C::*field)
{
    return Property(std::move(name), qev_detail::TypeInfoFor<V>(), field);
}

template <class C, class R, class A>
TPropInfo Property(String name, R (C::*get)() const, void (C::*set)(A))
{
    return Property(std::move(name), qev_detail::TypeInfoFor<std::remove_cvref_t<R>>(), get, set);
}

// A published part (a sub-object) that its object makes when it is first set: Get gives the
// part or nullptr, Make makes it (see TPropInfo::Make).
template <class C, class P>
TPropInfo MadeWhenSet(String name, P* (C::*get)() const, P* (C::*make)())
{
    TPropInfo prop;
    prop.Name = std::move(name);
    prop.PropType = P::StaticClass()->ClassTypeInfo();
    prop.Get = [get](const TObject* o) { return TValue(static_cast<TObject*>((static_cast<const C*>(o)->*get)())); };
    prop.Make = [make](TObject* o) -> TObject* { return (static_cast<C*>(o)->*make)(); };
    return prop;
}

// An ordinal property that the writer writes whatever its value (a control's bounds, its
// tab order), as the platform does for those it gives no default.
inline TPropInfo NoDefault(TPropInfo prop)
{
    prop.NoDefault = true;
    return prop;
}

// A property that only one platform publishes (see TPropInfo::OnlyOn).
inline TPropInfo VclOnly(TPropInfo prop)
{
    prop.OnlyOn = TFormPlatform::fpVcl;
    return prop;
}

inline TPropInfo LclOnly(TPropInfo prop)
{
    prop.OnlyOn = TFormPlatform::fpLcl;
    return prop;
}

// A property that form files may set but the writer leaves out, because another property
// (written instead) holds the same state.
inline TPropInfo NotStored(TPropInfo prop)
{
    prop.Stored = false;
    return prop;
}

// A property that each object writes or not, as IsStored says: of two properties that hold
// the same state, the one that the object's form file gave.
template <class C>
TPropInfo StoredWhen(TPropInfo prop, bool (C::*isStored)() const)
{
    prop.IsStored = [isStored](const TObject* o) { return (static_cast<const C*>(o)->*isStored)(); };
    return prop;
}

// A published method of a form class, bindable by name from its form resource.
template <class C, class... A>
TMethodInfo Method(String name, void (C::*method)(A...))
{
    return {std::move(name), [method](TObject* self) {
                C* object = static_cast<C*>(self);
                return std::any(std::function<void(A...)>(
                    [object, method](A... a) { (object->*method)(std::forward<A>(a)...); }));
            }};
}

// Makes the class reference declared by QEV_DECLARE_CLASS. The optional arguments are the
// braced list of published properties and the braced list of published methods.
#define QEV_DEFINE_CLASS(Name, Parent, ...)                                                \
    TClass Name::StaticClass()                                                             \
    {                                                                                      \
        static const TClassInfo info(u"" #Name, Parent::StaticClass(),                     \
                                     qev_detail::FactoryOf<Name>() __VA_OPT__(, ) __VA_ARGS__); \
        return &info;                                                                      \
    }
