#include "designide/DesignPackages.h"

#include "designide/DesignIntf.h"
#include "rtl/SysUtils.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <utility>

bool PackageModuleEntry(TLibModule& Module, const void* Address, int Reason)
{
    if (Reason == DLL_PROCESS_ATTACH) {
        Module.Instance = FindHInstance(Address);
        Module.ResInstance = Module.Instance;  // the resources live in the module itself
        Dl_info info{};
        if (dladdr(Address, &info) != 0 && info.dli_fname) Module.FileName = Utf8ToString(info.dli_fname);
        RegisterModule(&Module);
    } else if (Reason == DLL_PROCESS_DETACH) {
        UnregisterModule(&Module);
    }
    return true;
}

const std::vector<String>& HostProvidedPackages()
{
    static const std::vector<String> names{
        u"rtl160.bpl",     u"dbrtl160.bpl",   u"xmlrtl160.bpl",        u"vcl160.bpl",
        u"vclimg160.bpl",  u"vclx160.bpl",    u"vcldb160.bpl",         u"vclactnband160.bpl",
        u"inet160.bpl",    u"designide160.bpl", u"Intraweb_14_DXE2.bpl", u"dclintraweb_14_DXE2.bpl",
        u"iw14qevplandXE2.bpl",
    };
    return names;
}

namespace {

using TEntryPoint = bool (*)(int);
using TProcedure = void (*)();

std::vector<TDesignPackage*>& Loaded()
{
    static std::vector<TDesignPackage*> list;
    return list;
}

String FileText(const std::string& fileName)
{
    return Utf8ToString(fileName);
}

String LastDlError()
{
    const char* text = dlerror();
    return text ? Utf8ToString(text) : String(u"unknown error");
}

String CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return ExceptionMessage(e);
    } catch (...) {
        return u"unknown error";
    }
}

// The module opened, with the exports every package has; closed again unless released.
class TOpenModule {
public:
    explicit TOpenModule(const std::string& fileName)
    {
        // A bare name means the file in the current folder, not a search of the system's
        // library paths.
        std::string path = fileName.find('/') == std::string::npos ? "./" + fileName : fileName;
        dlerror();
        FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!FHandle) throw EPackageError(u"Can't load package " + FileText(fileName) + u": " + LastDlError());
        Info = static_cast<const TPackageInfoRecord*>(dlsym(FHandle, "PACKAGEINFO"));
        Entry = reinterpret_cast<TEntryPoint>(dlsym(FHandle, "ModuleEntryPoint"));
        Initialize = reinterpret_cast<TProcedure>(dlsym(FHandle, "Initialize"));
        Finalize = reinterpret_cast<TProcedure>(dlsym(FHandle, "Finalize"));
        if (!Info || !Entry || !Initialize || !Finalize || !dlsym(FHandle, "GetPackageInfoTable")) {
            dlclose(FHandle);
            throw EPackageError(u"Can't load package " + FileText(fileName) +
                                u": the file is not a package (it has no package information or entry points)");
        }
    }
    ~TOpenModule()
    {
        if (FHandle) dlclose(FHandle);
    }
    TOpenModule(const TOpenModule&) = delete;
    TOpenModule& operator=(const TOpenModule&) = delete;

    void* Symbol(const std::string& name) const { return dlsym(FHandle, name.c_str()); }
    void* Release() { return std::exchange(FHandle, nullptr); }

    TPackageIdentity Identity() const
    {
        TPackageIdentity id;
        id.Name = Utf8ToString(Info->Name ? Info->Name : "");
        id.Description = Info->Description ? String(Info->Description) : String();
        id.Flags = Info->Flags;
        for (int i = 0; i < Info->RequiresCount; ++i) id.Requires.push_back(Utf8ToString(Info->Requires[i]));
        for (int i = 0; i < Info->ContainsCount; ++i)
            id.Contains.push_back({Utf8ToString(Info->Contains[i].Name), Info->Contains[i].Flags});
        id.Version = Utf8ToString(Info->Version ? Info->Version : "");
        return id;
    }

    const TPackageInfoRecord* Info = nullptr;
    TEntryPoint Entry = nullptr;
    TProcedure Initialize = nullptr;
    TProcedure Finalize = nullptr;

private:
    void* FHandle = nullptr;
};

bool Provided(const String& required)
{
    for (const String& name : HostProvidedPackages())
        if (SameText(name, required)) return true;
    for (TDesignPackage* p : Loaded())
        if (SameText(p->Identity().Name + u".bpl", required)) return true;
    return false;
}

void CheckLoadable(const TPackageIdentity& id, const String& file)
{
    String prefix = u"Can't load package " + file + u": ";
    if (id.Flags & pfRunOnly)
        throw EPackageError(prefix + u"package " + id.Name + u" is a run-time only package and can't be installed in the designer");
    for (TDesignPackage* p : Loaded())
        if (SameText(p->Identity().Name, id.Name))
            throw EPackageError(prefix + u"a package named " + id.Name + u" is already loaded from " +
                                FileText(p->FileName()));
    for (const String& required : id.Requires)
        if (!Provided(required))
            throw EPackageError(prefix + u"package " + id.Name + u" requires " + required +
                                u", which the host does not provide");
}

}  // namespace

TPackageIdentity ReadPackageIdentity(const std::string& FileName)
{
    return TOpenModule(FileName).Identity();
}

TDesignPackage* LoadDesignPackage(const std::string& FileName)
{
    TOpenModule module(FileName);
    auto package = std::make_unique<TDesignPackage>();
    package->FFileName = FileName;
    package->FIdentity = module.Identity();
    package->FInstance = FindHInstance(module.Info);
    const String file = FileText(FileName);
    CheckLoadable(package->FIdentity, file);

    module.Entry(DLL_PROCESS_ATTACH);
    try {
        module.Initialize();
    } catch (...) {
        String message = CurrentExceptionMessage();
        module.Entry(DLL_PROCESS_DETACH);
        throw EPackageError(u"Package " + file + u" failed to initialise: " + message);
    }
    try {
        for (const TPackageUnit& unit : package->FIdentity.Contains)
            if (auto reg = reinterpret_cast<TProcedure>(module.Symbol(StringToUtf8(unit.Name) + "_Register"))) reg();
    } catch (...) {
        String message = CurrentExceptionMessage();
        UnregisterModuleEditors(package->FInstance);
        try { module.Finalize(); } catch (...) {}  // the registration failure is the one to report
        module.Entry(DLL_PROCESS_DETACH);
        throw EPackageError(u"Package " + file + u" failed to register its editors: " + message);
    }
    package->FHandle = module.Release();
    Loaded().push_back(package.get());
    return package.release();
}

void UnloadDesignPackage(TDesignPackage* Package)
{
    auto& list = Loaded();
    auto it = std::find(list.begin(), list.end(), Package);
    if (it == list.end()) throw EPackageError(u"The package is not loaded");
    for (TDesignPackage* other : list)
        for (const String& required : other->Identity().Requires)
            if (other != Package && SameText(required, Package->Identity().Name + u".bpl"))
                throw EPackageError(u"Can't unload package " + Package->Identity().Name + u": package " +
                                    other->Identity().Name + u" requires it");
    list.erase(it);
    std::unique_ptr<TDesignPackage> package(Package);
    UnregisterModuleEditors(package->FInstance);
    auto finalize = reinterpret_cast<TProcedure>(dlsym(package->FHandle, "Finalize"));
    auto entry = reinterpret_cast<TEntryPoint>(dlsym(package->FHandle, "ModuleEntryPoint"));
    // The module goes away even when a finalisation fails; the failure is reported after.
    String failure;
    try {
        finalize();
    } catch (...) {
        failure = CurrentExceptionMessage();
    }
    entry(DLL_PROCESS_DETACH);
    dlclose(package->FHandle);
    if (!failure.empty())
        throw EPackageError(u"Package " + FileText(package->FileName()) + u" failed to finalise: " + failure);
}

std::vector<TDesignPackage*> LoadedDesignPackages()
{
    return Loaded();
}
