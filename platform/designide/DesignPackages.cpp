#include "designide/DesignPackages.h"

#include "designide/DesignIntf.h"
#include "designide/ElfFile.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <utility>

// The address of Module goes to the module list, so attach and detach must be given the same
// object, and it must live for as long as the module is attached. Any other Reason changes nothing
// and still returns true.
bool PackageModuleEntry(TLibModule& Module, const void* Address, int Reason)
{
    if (Reason == DLL_PROCESS_ATTACH) {
        Module.Instance = FindHInstance(Address);
        Module.ResInstance = Module.Instance;  // the resources live in the module itself
        Dl_info info{};
        // When dladdr finds no file for the address, FileName keeps the value it had and the
        // module is registered all the same.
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
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised. The packages stand in load order.
    static std::vector<TDesignPackage*> list;
    return list;
}

String FileText(const std::string& fileName)
{
    return Utf8ToString(fileName);
}

String LastDlError()
{
    // dlerror hands out its message once and then returns null, so call this directly after the
    // failing dl function.
    const char* text = dlerror();
    return text ? Utf8ToString(text) : String(u"unknown error");
}

// Call this only inside a catch block: it rethrows the current exception to find its type, and a
// rethrow with no exception active ends the program.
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

// The exports that every package has; a Register per unit is optional.
const char* const PackageExports[] = {"PACKAGEINFO", "ModuleEntryPoint", "Initialize", "Finalize",
                                      "GetPackageInfoTable"};

// Takes the package information record apart (its layout is in DesignPackages.h), every
// read checked against the record's size.
class TInfoReader {
public:
    // Keeps only a view, so the bytes must outlive the reader.
    explicit TInfoReader(std::string_view bytes) : FBytes(bytes) {}

    uint64_t Number(size_t width)
    {
        Need(width);
        uint64_t value = 0;
        // The first byte is the lowest: 34 12 in hexadecimal gives 0x1234. The cast to uint8_t
        // keeps a byte of 0x80 or more from being sign-extended over the higher bits.
        for (size_t i = 0; i < width; ++i) value |= uint64_t(uint8_t(FBytes[FAt + i])) << (8 * i);
        FAt += width;
        return value;
    }
    String Text()
    {
        size_t length = Number(2);
        Need(length);
        String text = Utf8ToString(FBytes.substr(FAt, length));
        FAt += length;
        return text;
    }
    String Utf16Text()
    {
        // The length counts UTF-16 units, not characters, so a surrogate pair counts as two. Each
        // unit goes through Number and is bounds-checked there.
        size_t length = Number(2);
        String text;
        for (size_t i = 0; i < length; ++i) text += char16_t(Number(2));
        return text;
    }
    bool AtEnd() const { return FAt == FBytes.size(); }

private:
    void Need(size_t count) const
    {
        // FAt moves only after a successful check and so never passes the size, which keeps the
        // subtraction from wrapping. With 10 bytes and FAt at 8, a count of 2 passes and 3 throws.
        if (count > FBytes.size() - FAt) throw EReadError(u"its package information is malformed (it ends too soon)");
    }
    std::string_view FBytes;
    size_t FAt = 0;
};

// Reads the fields in the order in which EncodePackageInfo writes them; change the two together.
// The smallest accepted record, with a one-letter name and everything else empty, has 8 + 4 + 3 +
// 2 + 2 + 2 + 2 = 23 bytes.
TPackageIdentity DecodePackageInfo(std::string_view bytes)
{
    TInfoReader reader(bytes);
    // The view stops before the array's terminating zero, so eight bytes are compared, as many as
    // the encoder writes.
    for (char c : std::string_view(PackageInfoMagic))
        if (reader.Number(1) != uint8_t(c)) throw EReadError(u"its package information is malformed (unknown format)");
    TPackageIdentity id;
    id.Flags = uint32_t(reader.Number(4));
    id.Name = reader.Text();
    id.Description = reader.Utf16Text();
    id.Version = reader.Text();
    for (uint64_t n = reader.Number(2); n > 0; --n) id.Requires.push_back(reader.Text());
    for (uint64_t n = reader.Number(2); n > 0; --n) {
        // The flags precede the name in the record but follow it in TPackageUnit. Braced
        // initialisers run from left to right, so reading both inside the braces would take them
        // in the wrong order.
        uint8_t flags = uint8_t(reader.Number(1));
        id.Contains.push_back({reader.Text(), flags});
    }
    if (!reader.AtEnd()) throw EReadError(u"its package information is malformed (bytes after its end)");
    if (id.Name.empty()) throw EReadError(u"its package information is malformed (no package name)");
    return id;
}

// The module opened by the system's loader, closed again unless released.
class TOpenModule {
public:
    explicit TOpenModule(const std::string& fileName)
    {
        // A bare name means the file in the current folder, not a search of the system's
        // library paths.
        std::string path = fileName.find('/') == std::string::npos ? "./" + fileName : fileName;
        dlerror();
        // RTLD_NOW makes an unresolved function fail here instead of at its first call. RTLD_LOCAL
        // keeps the exports, which have the same names in every package, from being used to
        // resolve symbols in other modules. The module's static constructors already run inside
        // this call.
        FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!FHandle) throw EPackageError(u"Can't load package " + FileText(fileName) + u": " + LastDlError());
        Entry = reinterpret_cast<TEntryPoint>(dlsym(FHandle, "ModuleEntryPoint"));
        Initialize = reinterpret_cast<TProcedure>(dlsym(FHandle, "Initialize"));
        Finalize = reinterpret_cast<TProcedure>(dlsym(FHandle, "Finalize"));
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed by hand.
        if (!Entry || !Initialize || !Finalize) {
            dlclose(FHandle);
            throw EPackageError(u"Can't load package " + FileText(fileName) + u": the loader finds no entry points in it");
        }
    }
    ~TOpenModule()
    {
        if (FHandle) dlclose(FHandle);
    }
    TOpenModule(const TOpenModule&) = delete;
    TOpenModule& operator=(const TOpenModule&) = delete;

    void* Symbol(const std::string& name) const { return dlsym(FHandle, name.c_str()); }
    // Passes the handle to the caller; the destructor then finds null and leaves the module open.
    void* Release() { return std::exchange(FHandle, nullptr); }

    TEntryPoint Entry = nullptr;
    TProcedure Initialize = nullptr;
    TProcedure Finalize = nullptr;

private:
    void* FHandle = nullptr;
};

// Takes out of the host's lists what refers to the module: its editor and design adapter
// registrations and the classes of its class list, whenever they were made.
void ForgetModule(void* instance)
{
    UnregisterModuleEditors(instance);
    UnregisterModuleAdapters(instance);
    UnRegisterModuleClasses(instance);
}

// Requirements are file names while an identity's name has no extension, so a loaded package Tools
// satisfies "Tools.bpl". Required packages must therefore be loaded first.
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
    // Compares package names, not paths, so a copy of a loaded package in another folder is
    // refused too.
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
    try {
        TElfFile file(FileName);
        for (const char* name : PackageExports)
            if (!file.FindExport(name))
                throw EReadError(u"the file is not a package (it has no package information or entry points)");
        // The loop above has already found PACKAGEINFO, so the pointer is not null here.
        const TElfSymbol& info = *file.FindExport("PACKAGEINFO");
        // The string from Bytes lives until this statement ends, which covers the whole time the
        // decoder views it.
        return DecodePackageInfo(file.Bytes(info.Address, info.Size));
    } catch (const EFilerError& e) {
        throw EPackageError(u"Can't load package " + FileText(FileName) + u": " + e.Message());
    }
}

TDesignPackage* LoadDesignPackage(const std::string& FileName)
{
    auto package = std::make_unique<TDesignPackage>();
    package->FFileName = FileName;
    package->FIdentity = ReadPackageIdentity(FileName);
    const String file = FileText(FileName);
    CheckLoadable(package->FIdentity, file);

    TOpenModule module(FileName);
    package->FInstance = FindHInstance(reinterpret_cast<const void*>(module.Entry));
    // Whatever the package registers, in its initialisations, its Register procedures or
    // its finalisations, is the package's, and goes with it; so does whatever refers to
    // its code, also when made earlier (its constructors) or later (any call into it).
    TRegistrationScope scope(package->FInstance);
    module.Entry(DLL_PROCESS_ATTACH);
    try {
        module.Initialize();
    } catch (...) {
        String message = CurrentExceptionMessage();
        ForgetModule(package->FInstance);
        module.Entry(DLL_PROCESS_DETACH);
        throw EPackageError(u"Package " + file + u" failed to initialise: " + message);
    }
    try {
        for (const TPackageUnit& unit : package->FIdentity.Contains)
            if (auto reg = reinterpret_cast<TProcedure>(module.Symbol(StringToUtf8(unit.Name) + "_Register"))) reg();
    } catch (...) {
        String message = CurrentExceptionMessage();
        ForgetModule(package->FInstance);
        try { module.Finalize(); } catch (...) {}  // the registration failure is the one to report
        ForgetModule(package->FInstance);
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
    ForgetModule(package->FInstance);
    auto finalize = reinterpret_cast<TProcedure>(dlsym(package->FHandle, "Finalize"));
    auto entry = reinterpret_cast<TEntryPoint>(dlsym(package->FHandle, "ModuleEntryPoint"));
    // The module goes away even when a finalisation fails; the failure is reported after.
    // What the finalisations register is the package's too, and goes before its code.
    String failure;
    {
        TRegistrationScope scope(package->FInstance);
        try {
            finalize();
        } catch (...) {
            failure = CurrentExceptionMessage();
        }
    }
    ForgetModule(package->FInstance);
    entry(DLL_PROCESS_DETACH);
    dlclose(package->FHandle);
    if (!failure.empty())
        throw EPackageError(u"Package " + FileText(package->FileName()) + u" failed to finalise: " + failure);
}

std::vector<TDesignPackage*> LoadedDesignPackages()
{
    // Returns a copy, so a caller can unload packages while walking through it.
    return Loaded();
}
