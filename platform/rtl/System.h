// The run-time library's ground floor: text, the object root with class references,
// reference-counted interfaces and the real-to-integer conversions.
#pragma once

#include <atomic>
#include <cstdint>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// ---- Text -----------------------------------------------------------------------------

// The platform's text is UTF-16; UTF-8 appears only at the edges (files, terminal, Qt, SQLite).
using String = std::u16string;
using StringView = std::u16string_view;

// Invalid sequences become U+FFFD, so no input can make a conversion fail.
String Utf8ToString(std::string_view utf8);
std::string StringToUtf8(StringView text);
// True when the text is well-formed UTF-8 throughout (no overlong forms, surrogates or
// values past U+10FFFF), as Utf8ToString reads it without replacements.
bool IsValidUtf8(std::string_view utf8);
// The same as Utf8ToString, except that each byte that isn't UTF-8 becomes the lone
// surrogate U+DC80 … U+DCFF (0x80 … 0xFF in the low byte), which says what the byte was.
String Utf8ToStringKeepingBytes(std::string_view bytes);
// Appends a code point, as a surrogate pair beyond U+FFFF.
void AppendCodePoint(String& out, char32_t cp);
// For literals and identifiers that are plain ASCII.
String AsciiToString(std::string_view ascii);

// ---- Integers and reals ---------------------------------------------------------------

constexpr int32_t MaxInt = 2147483647;
constexpr int32_t MinInt = -2147483647 - 1;

// Trunc rounds toward zero, Floor toward minus infinity, Round to nearest with ties to even
// (the default floating-point rounding). All raise EInvalidOp for values outside int64.
//
// They sit in the colour field's inner loop, so the common case is inline and converts with
// the current (nearest) rounding mode, never switching the x87 control word; the result is
// then corrected toward zero or down, which is exact because every int64 of this range is
// a long double too.
namespace qev_detail {
int64_t TruncSlow(long double x);
int64_t FloorSlow(long double x);
int64_t RoundSlow(long double x);
constexpr long double FastConversionLimit = 0x1p62L;
// Quiet comparisons: a NaN goes to the slow path, which raises EInvalidOp, without raising the
// floating-point invalid-operation exception on the way (an ordered < would, and trap).
inline bool InFastConversionRange(long double x)
{
    return std::isgreater(x, -FastConversionLimit) && std::isless(x, FastConversionLimit);
}
}  // namespace qev_detail

inline int64_t Round(long double x)
{
    if (!qev_detail::InFastConversionRange(x)) return qev_detail::RoundSlow(x);
    return __builtin_llrintl(x);
}

// With SSE3 the conversion truncates by itself (fisttp); without, it is made from the
// nearest integer.
inline int64_t Trunc(long double x)
{
    if (!qev_detail::InFastConversionRange(x)) return qev_detail::TruncSlow(x);
#if defined(__SSE3__)
    return int64_t(x);
#else
    int64_t r = __builtin_llrintl(x);
    if (x >= 0 ? (long double)r > x : (long double)r < x) r += x >= 0 ? -1 : 1;
    return r;
#endif
}

inline int64_t Floor(long double x)
{
    if (!qev_detail::InFastConversionRange(x)) return qev_detail::FloorSlow(x);
    int64_t r = Trunc(x);
    if ((long double)r > x) --r;
    return r;
}

// ---- Object root and class references -------------------------------------------------

class TObject;
class TClassInfo;
struct TTypeInfo;
struct TPropInfo;
struct TMethodInfo;
using TClass = const TClassInfo*;
using PTypeInfo = const TTypeInfo*;

// What a class knows of itself: its name, its parent, how to make an instance (abstract
// classes can't) and its published properties and methods. One object per class, made on
// first use; classes are compared by the identity of this object.
class TClassInfo {
public:
    using Factory = TObject* (*)();
    // Overloads rather than default arguments: the property and method records are still
    // incomplete types here, which some compilers refuse in a default argument.
    TClassInfo(String name, TClass parent, Factory factory);
    TClassInfo(String name, TClass parent, Factory factory, std::vector<TPropInfo> properties);
    TClassInfo(String name, TClass parent, Factory factory, std::vector<TPropInfo> properties,
               std::vector<TMethodInfo> methods);
    ~TClassInfo();
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    const String& ClassName() const { return FName; }
    TClass ClassParent() const { return FParent; }
    bool InheritsFrom(TClass ancestor) const;
    bool IsAbstract() const { return FFactory == nullptr; }
    // Makes an instance with the class's default constructor; raises EAbstractError for an
    // abstract class.
    TObject* NewInstance() const;
    // The class's own published properties, then its ancestors' are reachable through
    // ClassParent; GetPropInfos below lists them all, ancestors first.
    const std::vector<TPropInfo>& OwnProperties() const { return FProperties; }
    const std::vector<TMethodInfo>& OwnMethods() const { return FMethods; }
    // The first of the class's own properties of that name (any case), else nullptr.
    const TPropInfo* OwnProperty(StringView name) const;
    // The type information of a property of this class type.
    PTypeInfo ClassTypeInfo() const { return FTypeInfo; }
    // Reads, once, the defaults of its own properties that have one from a new object of the
    // class (see PropDefault).
    void ReadDefaults() const;

private:
    mutable std::once_flag FDefaultsRead;
    String FName;
    TClass FParent;
    Factory FFactory;
    std::vector<TPropInfo> FProperties;
    std::vector<TMethodInfo> FMethods;
    PTypeInfo FTypeInfo;
    // The properties by their upper-case names, for a class with many (the class of an
    // unknown object publishes whatever its file gives it); a few are searched in order.
    std::unordered_map<String, const TPropInfo*> FByName;
};

// Declares the class reference of a class derived from TObject; QEV_DEFINE_CLASS in the
// .cpp file makes it.
#define QEV_DECLARE_CLASS(Name)                                              \
public:                                                                      \
    static TClass StaticClass();                                             \
    TClass ClassType() const override { return StaticClass(); }              \
                                                                             \
private:

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    static TClass StaticClass();
    virtual TClass ClassType() const { return StaticClass(); }
    const String& ClassName() const;
    bool InheritsFrom(TClass ancestor) const { return ClassType()->InheritsFrom(ancestor); }
};

// The class-verifying cast: nothing stays nothing; an object of another class raises
// EInvalidCast.
[[noreturn]] void RaiseInvalidCast(const TObject* object, TClass target);
template <class T>
T* As(TObject* object)
{
    if (object == nullptr) return nullptr;
    if (!object->InheritsFrom(T::StaticClass())) RaiseInvalidCast(object, T::StaticClass());
    return static_cast<T*>(object);
}
template <class T>
T* Is(TObject* object)
{
    return object != nullptr && object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(object)
                                                                         : nullptr;
}

// ---- Interfaces -----------------------------------------------------------------------

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0, D3 = 0;
    uint8_t D4[8] = {};
    friend bool operator==(const TGUID&, const TGUID&) = default;
};

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at compile time.
constexpr TGUID StringToGUID(std::string_view s)
{
    auto hex = [&](size_t at, size_t count) {
        uint32_t v = 0;
        for (size_t i = at; i < at + count; ++i) {
            char c = s[i];
            v = v * 16 + uint32_t(c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0');
        }
        return v;
    };
    TGUID g{};
    g.D1 = hex(1, 8);
    g.D2 = uint16_t(hex(10, 4));
    g.D3 = uint16_t(hex(15, 4));
    g.D4[0] = uint8_t(hex(20, 2));
    g.D4[1] = uint8_t(hex(22, 2));
    for (size_t i = 0; i < 6; ++i) g.D4[2 + i] = uint8_t(hex(25 + 2 * i, 2));
    return g;
}

// Every interface derives virtually from IInterface, so that an object that implements
// several of them has one reference count.
struct IInterface {
    static constexpr TGUID IID = StringToGUID("{00000000-0000-0000-C000-000000000046}");
    virtual bool QueryInterface(const TGUID& iid, void** result) = 0;
    virtual int _AddRef() = 0;
    virtual int _Release() = 0;

protected:
    ~IInterface() = default;
};

// An object whose life is its reference count: the last _Release deletes it. Derived
// classes answer QueryInterface for the interfaces they implement and pass on the rest.
class TInterfacedObject : public TObject, public virtual IInterface {
    QEV_DECLARE_CLASS(TInterfacedObject)
public:
    bool QueryInterface(const TGUID& iid, void** result) override;
    int _AddRef() override;
    int _Release() override;
    int RefCount() const { return FRefCount; }

private:
    int FRefCount = 0;
};

// Holds an interface reference, as the platform's interface variables do.
template <class I>
class TIntf {
public:
    TIntf() = default;
    TIntf(I* p) : FPtr(p) { if (FPtr) FPtr->_AddRef(); }
    TIntf(const TIntf& o) : TIntf(o.FPtr) {}
    TIntf(TIntf&& o) noexcept : FPtr(o.FPtr) { o.FPtr = nullptr; }
    TIntf& operator=(TIntf o) noexcept { std::swap(FPtr, o.FPtr); return *this; }
    ~TIntf() { if (FPtr) FPtr->_Release(); }
    I* operator->() const { return FPtr; }
    I* get() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

private:
    I* FPtr = nullptr;
};

// The interface I of an object, or nothing when it has none.
template <class I>
TIntf<I> Supports(IInterface* object)
{
    void* p = nullptr;
    if (object && object->QueryInterface(I::IID, &p)) {
        TIntf<I> result(static_cast<I*>(p));
        static_cast<I*>(p)->_Release();  // QueryInterface counted the reference already
        return result;
    }
    return {};
}
