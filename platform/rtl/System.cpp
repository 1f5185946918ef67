#include "rtl/System.h"

#include "rtl/SysUtils.h"
#include "rtl/TypInfo.h"

#include <algorithm>
#include <cfenv>
#include <memory>
#include <cmath>

// ---- Text -----------------------------------------------------------------------------

namespace {

// The length of the well-formed UTF-8 sequence at p, with its code point in cp; 0 for a
// malformed, overlong or truncated one, a surrogate or a value past U+10FFFF.
int DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp)
{
    // p must be before end. E2 82 AC gives 2, then 0x82, then U+20AC; on failure cp may hold a
    // partial value.
    unsigned char c = *p;
    int extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else return 0;
    if (end - p <= extra) return 0;
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The least code point for each number of continuation bytes: C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return extra + 1;
}

}  // namespace

namespace {

String DecodeUtf8Text(std::string_view s, bool keepBytes)
{
    String out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        char32_t cp;
        int length = DecodeUtf8(p, end, cp);
        if (length == 0) {
            out += keepBytes ? char16_t(0xDC00 + *p) : u'\uFFFD';
            ++p;
        } else {
            AppendCodePoint(out, cp);
            p += length;
        }
    }
    return out;
}

}  // namespace

String Utf8ToString(std::string_view s)
{
    return DecodeUtf8Text(s, false);
}

String Utf8ToStringKeepingBytes(std::string_view bytes)
{
    return DecodeUtf8Text(bytes, true);
}

bool IsValidUtf8(std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    char32_t cp;
    for (int length; p < end; p += length)
        if ((length = DecodeUtf8(p, end, cp)) == 0) return false;
    return true;
}

void AppendCodePoint(String& out, char32_t cp)
{
    if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600, whose upper bits give D83D and whose lower ten give DE00.
        cp -= 0x10000;
        out += char16_t(0xD800 + (cp >> 10));
        out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
        out += char16_t(cp);
    }
}

std::string StringToUtf8(StringView s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Steps over the low half too: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

String AsciiToString(std::string_view ascii)
{
    return String(ascii.begin(), ascii.end());
}

// ---- Reals ----------------------------------------------------------------------------

static int64_t CheckedInteger(long double r, long double x)
{
    // 2^63 is exactly representable; anything at or beyond it (or NaN) does not fit. Quiet
    // comparisons, so that a NaN raises EInvalidOp and not the floating-point exception.
    if (!(std::isgreaterequal(r, -9223372036854775808.0L) && std::isless(r, 9223372036854775808.0L)))
        throw EInvalidOp(u"Invalid floating point operation (" + AsciiToString(std::to_string(double(x))) + u")");
    return int64_t(r);
}

namespace qev_detail {
// Values between 2^62 and 2^63 also come here and still convert; the range check is on the rounded
// value, while the message shows x.
int64_t TruncSlow(long double x) { return CheckedInteger(truncl(x), x); }
int64_t FloorSlow(long double x) { return CheckedInteger(floorl(x), x); }
// nearbyintl follows the current rounding mode, as the inline llrintl does.
int64_t RoundSlow(long double x) { return CheckedInteger(nearbyintl(x), x); }
}  // namespace qev_detail

// ---- Classes --------------------------------------------------------------------------

TClassInfo::TClassInfo(String name, TClass parent, Factory factory, std::vector<TPropInfo> properties,
                       std::vector<TMethodInfo> methods)
    : FName(std::move(name)), FParent(parent), FFactory(factory), FProperties(std::move(properties)),
      FMethods(std::move(methods)), FTypeInfo(new TTypeInfo{TTypeKind::tkClass, FName, 0, 0, {}, nullptr, this})
{
    for (TPropInfo& p : FProperties) p.Publisher = this;
    constexpr size_t Few = 32;
    if (FProperties.size() > Few)
        for (const TPropInfo& p : FProperties) FByName.try_emplace(UpperCase(p.Name), &p);
}

const TPropInfo* TClassInfo::OwnProperty(StringView name) const
{
    if (!FByName.empty()) {
        auto it = FByName.find(UpperCase(name));
        return it == FByName.end() ? nullptr : it->second;
    }
    for (const TPropInfo& p : FProperties)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

TClassInfo::TClassInfo(String name, TClass parent, Factory factory)
    : TClassInfo(std::move(name), parent, factory, {}, {})
{
}

TClassInfo::TClassInfo(String name, TClass parent, Factory factory, std::vector<TPropInfo> properties)
    : TClassInfo(std::move(name), parent, factory, std::move(properties), {})
{
}

TClassInfo::~TClassInfo()
{
    delete FTypeInfo;
}

bool TClassInfo::InheritsFrom(TClass ancestor) const
{
    // Starts with the class itself, so a class inherits from itself; a null ancestor gives false.
    for (TClass c = this; c != nullptr; c = c->FParent)
        if (c == ancestor) return true;
    return false;
}

TObject* TClassInfo::NewInstance() const
{
    if (!FFactory) throw EAbstractError(u"Cannot create an instance of the abstract class " + FName);
    return FFactory();
}

void TClassInfo::ReadDefaults() const
{
    std::call_once(FDefaultsRead, [this] {
        auto defaulted = [](const TPropInfo& p) { return p.Set && !p.NoDefault && IsOrdinalKind(p.PropType->Kind); };
        if (!FFactory || std::none_of(FProperties.begin(), FProperties.end(), defaulted)) return;
        try {
            std::unique_ptr<TObject> made(FFactory());
            for (const TPropInfo& p : FProperties) {
                if (!defaulted(p)) continue;
                TValue value = p.Get(made.get());
                if (auto* ordinal = std::get_if<int64_t>(&value)) p.DefaultRead = *ordinal;
            }
        } catch (const Exception&) {
            // A class whose new object can't be made or read has no defaults: all is written.
        }
    });
}

TClass TObject::StaticClass()
{
    // The null parent is where the climb in InheritsFrom ends.
    static const TClassInfo info(u"TObject", nullptr, qev_detail::FactoryOf<TObject>());
    return &info;
}

const String& TObject::ClassName() const
{
    return ClassType()->ClassName();
}

void RaiseInvalidCast(const TObject* object, TClass target)
{
    throw EInvalidCast(u"Invalid class typecast: " + object->ClassName() + u" is not a " + target->ClassName());
}

// ---- Interfaces -----------------------------------------------------------------------

QEV_DEFINE_CLASS(TInterfacedObject, TObject)

bool TInterfacedObject::QueryInterface(const TGUID& iid, void** result)
{
    if (iid == IInterface::IID) {
        *result = static_cast<IInterface*>(this);
        // The caller receives a counted reference and must release it, as Supports does.
        _AddRef();
        return true;
    }
    *result = nullptr;
    return false;
}

int TInterfacedObject::_AddRef()
{
    return ++FRefCount;
}

int TInterfacedObject::_Release()
{
    // Kept in a local because FRefCount is gone once the object has deleted itself.
    int count = --FRefCount;
    if (count == 0) delete this;
    return count;
}
