#include "DesignSession.h"

#include "formfile/UnknownClasses.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <ostream>
#include <utility>

std::string DefaultPackagePath()
{
    const std::string name = "iw14qevplandedXE2.bpl";
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return name;
    const std::string exe(buffer, size_t(n)), folder = exe.substr(0, exe.rfind('/') + 1);
    // Built, the package is beside the program; installed, in a folder of its own.
    if (::access((folder + name).c_str(), F_OK) == 0) return folder + name;
    return folder + QEV_PACKAGE_FROM_PROGRAMS "/" + name;
}

TPropertyEditor* EditorOf(const TIntf<IProperty>& prop)
{
    return dynamic_cast<TPropertyEditor*>(prop.get());
}

TCollection* CollectionOf(const TIntf<IProperty>& prop)
{
    // The kind is tested first, so that an object value is requested only of class-typed
    // properties. A class that is not a collection also gives null.
    if (prop->GetPropType()->Kind != TTypeKind::tkClass) return nullptr;
    return Is<TCollection>(EditorOf(prop)->GetObjectValue());
}

TDesignSession::TDesignSession()
{
    RegisterVclClasses();
}

TDesignSession::~TDesignSession()
{
    // An exception leaving a destructor would end the program, so errors while closing are dropped
    // here. Call Close directly to see them.
    try {
        Close();
    } catch (...) {
    }
}

void TDesignSession::Close()
{
    CloseForm();
    UnloadPackage();
}

TDesignPackage* TDesignSession::LoadPackage(const std::string& fileName)
{
    if (FPackage) throw EPackageError(u"A package is loaded already: " + Utf8ToString(FPackage->FileName()));
    FPackage = LoadDesignPackage(fileName);
    return FPackage;
}

void TDesignSession::UnloadPackage()
{
    if (!FPackage) return;
    // The member is cleared before unloading, so a throw from the unload cannot make a later Close
    // unload the same package twice.
    TDesignPackage* package = std::exchange(FPackage, nullptr);
    UnloadDesignPackage(package);
}

void TDesignSession::OpenForm(const std::string& fileName)
{
    FForm.Open(fileName);
}

void TDesignSession::OpenForm(std::unique_ptr<TFormDocument> form)
{
    FForm.Open(std::move(form));
}

void TDesignSession::CloseForm()
{
    FForm.Close();
}

bool TDesignSession::SaveForm()
{
    return FForm.Save();
}

namespace {

// Depth first, each owner ahead of what it owns: if the root owns A and B, and A owns C, the order
// is A, C, B.
void AddOwned(const TComponent* owner, std::vector<TComponent*>& out)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        out.push_back(owner->Components(i));
        AddOwned(owner->Components(i), out);
    }
}

}  // namespace

std::vector<TComponent*> TDesignSession::Components() const
{
    std::vector<TComponent*> components;
    if (TComponent* root = Root()) {
        components.push_back(root);
        AddOwned(root, components);
    }
    return components;
}

// The root's own name wins, then what the root owns directly, then what nested owners hold, in
// Components() order. A name used in two nested owners therefore finds the earlier one.
TComponent* TDesignSession::FindComponent(StringView name) const
{
    TComponent* root = Root();
    if (!root) throw EInvalidOperation(u"No form is open");
    if (SameText(root->Name(), name)) return root;
    if (TComponent* c = root->FindComponent(name)) return c;
    for (TComponent* owner : Components())
        if (owner != root && owner->ComponentCount() > 0)
            if (TComponent* c = owner->FindComponent(name)) return c;
    throw EPropertyError(u"The form " + root->Name() + u" has no component named " + String(name));
}

void ReportProblems(std::ostream& out, const std::string& fileName, const std::vector<String>& problems, bool verbose)
{
    if (problems.empty()) return;
    if (verbose) {
        for (const String& problem : problems) out << "qevplan: " << fileName << ": " << StringToUtf8(problem) << '\n';
        return;
    }
    out << "qevplan: " << fileName << ": " << problems.size()
        << (problems.size() == 1 ? " object or property" : " objects or properties")
        << " kept as the file gives them (unknown classes, properties or values); --verbose lists them\n";
}

namespace {

// "Items[2]" → Items and 2; "Color" → Color and −1.
void ParseSegment(const String& segment, const String& path, String& name, int& index)
{
    index = -1;
    name = segment;
    size_t open = segment.find(u'[');
    if (open == String::npos) return;
    // For "Items[2]" the bracket is at 5 and the length is 8, so the one character at 6 is parsed.
    // "[2]", "Items[]" and "Items[-1]" are refused.
    if (segment.back() != u']' || open == 0 || !TryStrToInt(StringView(segment).substr(open + 1, segment.size() - open - 2), index) ||
        index < 0)
        throw EPropertyError(u"Invalid property path " + path + u": " + segment + u" is not NAME[INDEX]");
    name = segment.substr(0, open);
}

// Reached (of Class) has no property Name that its form offers.
[[noreturn]] void RaiseNoProperty(IDesigner* Designer, TClass Class, const String& Reached, const String& Name)
{
    // What the other platform publishes is refused as not this form's: its IDE could not
    // read the file back.
    const TPropInfo* other = Class ? GetPropInfo(Class, Name) : nullptr;
    std::optional<TFormPlatform> platform = DesignedPlatform(Designer);
    if (other && platform && !PublishedOn(other, *platform))
        throw EPropertyError(Reached + u": " + other->Name + u" is not a property of " + Class->ClassName() + 
                             (*platform == TFormPlatform::fpLcl ? u" in an LCL form" : u" in a VCL form"));
    throw EPropertyError(Reached + u" has no property " + Name);
}

}  // namespace

TIntf<IProperty> TDesignSession::FindProperty(StringView path)
{
    const String full(path);
    std::vector<String> segments;
    for (size_t start = 0;;) {
        size_t dot = full.find(u'.', start);
        segments.push_back(full.substr(start, dot == String::npos ? String::npos : dot - start));
        if (dot == String::npos) break;
        start = dot + 1;
    }
    if (segments.size() < 2 || segments[0].empty())
        throw EPropertyError(u"Invalid property path " + full + u": expected COMPONENT.PROPERTY");

    TComponent* component = FindComponent(segments[0]);
    String reached = segments[0];
    // "Frame1.Button1.Caption": a component that an inline frame owns, by the frame's name.
    size_t first = 1;
    for (; first + 1 < segments.size(); ++first) {
        TComponent* owned = component->FindComponent(segments[first]);
        if (!owned) break;
        component = owned;
        reached += u"." + owned->Name();
    }
    // The properties at the current level: those of a selection, or a property's sub-properties.
    TDesignerSelections selection{component};
    TIntf<IProperty> current;
    for (size_t i = first; i < segments.size(); ++i) {
        String name;
        int index;
        ParseSegment(segments[i], full, name, index);
        TIntf<IProperty> found;
        auto pick = [&](const TIntf<IProperty>& p) {
            if (!found && SameText(p->GetName(), name)) found = p;
        };
        const TKeptProperties* kept = current ? nullptr : KeptPropertiesOf(selection[0]);
        // A kept property may have a dotted name ("Font.Height"): the rest of the path.
        String rest = segments[i];
        for (size_t j = i + 1; j < segments.size(); ++j) rest += u'.' + segments[j];
        if (kept && i + 1 < segments.size()) {
            GetComponentProperties(selection, &Designer(), [&](const TIntf<IProperty>& p) {
                if (!found && SameText(p->GetName(), rest)) found = p;
            });
            if (found) {
                current = found;
                break;
            }
        }
        if (current) current->GetProperties(pick);
        else GetComponentProperties(selection, &Designer(), pick);
        if (!found && kept && kept->Class() == selection[0]->ClassType())
            throw EPropertyError(reached + u" is of the unknown class " + component->ClassName() +
                                 u": it has the properties the file gives it, and no " + rest);
        if (!found) {
            TClass level = current ? current->GetPropType()->ClassType : PublishedClass(selection[0]);
            RaiseNoProperty(&Designer(), level, reached, name);
        }
        reached += u'.' + found->GetName();
        current = found;
        if (index < 0) continue;
        TCollection* collection = CollectionOf(found);
        if (!collection) throw EPropertyError(reached + u" is not a collection");
        if (index >= collection->Count())
            throw EPropertyError(reached + u" has " + IntToStr(collection->Count()) + u" items; there is no item " +
                                 IntToStr(index));
        reached += u'[' + IntToStr(index) + u']';
        selection = {collection->Items(index)};
        current = {};
    }
    if (!current) throw EPropertyError(u"Invalid property path " + full + u": " + reached + u" is an item, not a property");
    return current;
}
