#include "designide/DesignIntf.h"

#include "designide/DesignEditors.h"
#include "rtl/Package.h"
#include "rtl/SysUtils.h"

#include <array>
#include <climits>
#include <iterator>
#include <utility>

void TDesigner::Modified()
{
    // Set before the callback, so a handler sees IsModified() true and can clear the flag again,
    // for instance after saving.
    FModified = true;
    if (OnModified) OnModified();
}

namespace {

struct TAdapterRegistration {
    TClass ComponentClass;
    std::unique_ptr<TObject> Adapter;
    void* Module;
};

struct TRegistry {
    std::vector<TEditorRegistration> List;
    std::vector<TAdapterRegistration> Adapters;
    void* Module = nullptr;  // who the registrations being made belong to
    bool DefaultsMade = false;
};

TRegistry& TheRegistry()
{
    // Built on first call, so registering from another unit's static initialiser does not depend
    // on initialisation order.
    static TRegistry registry;
    return registry;
}

// The list, with the host's defaults registered before anything else.
std::vector<TEditorRegistration>& Registry()
{
    TRegistry& registry = TheRegistry();
    if (!registry.DefaultsMade) {
        // Set before the defaults are made: registering them calls Registry() again, which would
        // otherwise recurse without end.
        registry.DefaultsMade = true;
        // The first use may fall inside a package's scope; without this one the defaults would
        // belong to that package and vanish with it.
        TRegistrationScope host(nullptr);
        RegisterDefaultPropertyEditors();
    }
    return registry.List;
}

void CheckEditorClass(TClass EditorClass, TClass Base, const char* operation)
{
    if (EditorClass == nullptr || !EditorClass->InheritsFrom(Base))
        throw EPropertyError(AsciiToString(operation) + u": " +
                             (EditorClass ? EditorClass->ClassName() : String(u"nil")) + u" is not a " +
                             Base->ClassName() + u" class");
}

// How many steps up from cls to ancestor; INT_MAX when ancestor is not one of cls's
// classes. A registration without a component class fits every class, after all others.
int Distance(TClass cls, TClass ancestor)
{
    int steps = 0;
    for (TClass c = cls; c != nullptr; c = c->ClassParent(), ++steps)
        if (c == ancestor) return steps;
    // A null ancestor never matches in the loop. INT_MAX - 1 ranks it behind real distances yet
    // still below INT_MAX, which callers reject.
    return ancestor == nullptr ? INT_MAX - 1 : INT_MAX;
}

bool TypeMatches(PTypeInfo registered, PTypeInfo property)
{
    // Type information is compared by address, which works for kinds because TypeInfoOfKind
    // returns the same element each time.
    if (registered == property || registered == TypeInfoOfKind(property->Kind)) return true;
    return registered->Kind == TTypeKind::tkClass && property->Kind == TTypeKind::tkClass &&
           registered->ClassType != nullptr && property->ClassType != nullptr &&
           property->ClassType->InheritsFrom(registered->ClassType);
}

}  // namespace

PTypeInfo TypeInfoOfKind(TTypeKind Kind)
{
    // Indexed by the numeric value of TTypeKind, so the order must follow that enumeration; at()
    // below throws for a kind past the end.
    static const char16_t* const names[] = {
        u"(any unknown)", u"(any integer)", u"(any char)",  u"(any enumeration)", u"(any float)", u"(any set)",
        u"(any class)",   u"(any method)",  u"(any Int64)", u"(any string)",      u"(any binary)",
    };
    static const auto kinds = [] {
        std::array<TTypeInfo, std::size(names)> list;
        for (size_t i = 0; i < list.size(); ++i) list[i] = {TTypeKind(i), names[i]};
        return list;
    }();
    return &kinds.at(size_t(Kind));
}

TRegistrationScope::TRegistrationScope(void* Module) : FPrevious(std::exchange(TheRegistry().Module, Module)) {}

TRegistrationScope::~TRegistrationScope()
{
    TheRegistry().Module = FPrevious;
}

void RegisterPropertyEditor(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName,
                            TClass EditorClass)
{
    if (PropertyType == nullptr) throw EPropertyError(u"RegisterPropertyEditor: no property type given");
    CheckEditorClass(EditorClass, TPropertyEditor::StaticClass(), "RegisterPropertyEditor");
    Registry().push_back({false, PropertyType, ComponentClass, PropertyName, EditorClass, TheRegistry().Module});
}

void RegisterComponentEditor(TClass ComponentClass, TClass EditorClass)
{
    if (ComponentClass == nullptr) throw EPropertyError(u"RegisterComponentEditor: no component class given");
    CheckEditorClass(EditorClass, TComponentEditor::StaticClass(), "RegisterComponentEditor");
    Registry().push_back({true, nullptr, ComponentClass, String(), EditorClass, TheRegistry().Module});
}

std::vector<TEditorRegistration> EditorRegistrations()
{
    return Registry();
}

std::vector<TEditorRegistration> EditorRegistrationsOf(void* Module)
{
    std::vector<TEditorRegistration> made;
    for (const TEditorRegistration& r : Registry())
        if (r.Module == Module) made.push_back(r);
    return made;
}

void UnregisterModuleEditors(void* Module)
{
    auto in = [Module](const void* address) { return address && FindHInstance(address) == Module; };
    std::erase_if(Registry(), [&](const TEditorRegistration& r) {
        return r.Module == Module || in(r.ComponentClass) || in(r.EditorClass) ||
               (r.PropertyType && (in(r.PropertyType) || in(r.PropertyType->ClassType)));
    });
}

// ---- Design adapters ---------------------------------------------------------------------

QEV_DEFINE_CLASS(TDesignAdapter, TObject)

bool TDesignAdapter::GetBounds(const TComponent*, TRect&)
{
    return false;
}

void TDesignAdapter::SetBounds(TComponent*, const TRect&) {}

std::unique_ptr<TBitmap> TDesignAdapter::Paint(const TComponent*)
{
    return nullptr;
}

void TDesignAdapter::SetDataFolder(TComponent*, const String&) {}

String TDesignAdapter::KeepData(TComponent*, const String&)
{
    return {};
}

bool TDesignAdapter::SelectedFirst(const TComponent*)
{
    return false;
}

String TDesignAdapter::PalettePage()
{
    return {};
}

void RegisterDesignAdapter(TClass ComponentClass, TClass AdapterClass)
{
    if (ComponentClass == nullptr) throw EPropertyError(u"RegisterDesignAdapter: no component class given");
    CheckEditorClass(AdapterClass, TDesignAdapter::StaticClass(), "RegisterDesignAdapter");
    std::unique_ptr<TObject> adapter(AdapterClass->NewInstance());
    TheRegistry().Adapters.push_back({ComponentClass, std::move(adapter), TheRegistry().Module});
}

TDesignAdapter* FindDesignAdapter(const TComponent* Component)
{
    return FindDesignAdapter(Component->ClassType());
}

TDesignAdapter* FindDesignAdapter(TClass ComponentClass)
{
    TDesignAdapter* best = nullptr;
    int bestDistance = INT_MAX;
    for (const TAdapterRegistration& r : TheRegistry().Adapters) {
        int distance = Distance(ComponentClass, r.ComponentClass);
        if (distance == INT_MAX || distance > bestDistance) continue;
        best = static_cast<TDesignAdapter*>(r.Adapter.get());
        bestDistance = distance;
    }
    return best;
}

void UnregisterModuleAdapters(void* Module)
{
    auto in = [Module](const void* address) { return address && FindHInstance(address) == Module; };
    std::erase_if(TheRegistry().Adapters, [&](const TAdapterRegistration& r) {
        return r.Module == Module || in(r.ComponentClass) || in(r.Adapter->ClassType());
    });
}

TClass GetPropertyEditorClass(TClass ComponentClass, const TPropInfo* PropInfo)
{
    const TEditorRegistration* best = nullptr;
    bool bestNamed = false;
    int bestDistance = INT_MAX;
    // Later registrations win ties, so walking forwards a candidate replaces an equal one.
    for (const TEditorRegistration& r : Registry()) {
        // The ComponentEditor test must come first: those entries have a null PropertyType, which
        // TypeMatches would dereference.
        if (r.ComponentEditor || !TypeMatches(r.PropertyType, PropInfo->PropType)) continue;
        bool named = !r.PropertyName.empty();
        if (named && !SameText(r.PropertyName, PropInfo->Name)) continue;
        int distance = Distance(ComponentClass, r.ComponentClass);
        if (distance == INT_MAX) continue;
        if (best && (bestNamed && !named)) continue;
        // Distance counts only between equally specific entries. After an unnamed match at
        // distance 0, a named one at distance 2 still replaces it; a further named one at 2 wins
        // the tie, one at 3 is skipped.
        if (best && bestNamed == named && distance > bestDistance) continue;
        best = &r;
        bestNamed = named;
        bestDistance = distance;
    }
    return best ? best->EditorClass : nullptr;
}

TClass FindRegisteredComponentEditor(TClass ComponentClass)
{
    const TEditorRegistration* best = nullptr;
    int bestDistance = INT_MAX;
    for (const TEditorRegistration& r : Registry()) {
        if (!r.ComponentEditor) continue;
        int distance = Distance(ComponentClass, r.ComponentClass);
        // Strictly greater, so with distances 2, 1, 1 the third entry is chosen.
        if (distance == INT_MAX || distance > bestDistance) continue;
        best = &r;
        bestDistance = distance;
    }
    return best ? best->EditorClass : nullptr;
}
