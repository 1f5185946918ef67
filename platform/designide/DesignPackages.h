// Design packages: shared objects that the host loads at run time, whose units register
// editors. A package module exports, with C names, these and nothing else:
//   PACKAGEINFO            its identity as plain bytes (below), read from the file before
//                          anything of it runs
//   ModuleEntryPoint       bool (int Reason): attach (1) and detach (0), as the system
//                          loader would call a module's entry point
//   Initialize, Finalize   void (): its units' initialisations and finalisations
//   GetPackageInfoTable    const TPackageInfoTable* (): its unit table
//   <Unit>_Register        void (): the Register procedure of a contained unit, if any
// A package builds with hidden visibility and marks these with QEV_PACKAGE_EXPORT.
#pragma once

#include "rtl/Package.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#define QEV_PACKAGE_EXPORT extern "C" __attribute__((visibility("default")))

// The package information record. It holds no addresses, so the host reads it from the
// file as data, without loading or relocating anything: the bytes "QEVPKGI1", the flags
// (32 bits), the name, the description, the version, the number of required packages (16
// bits) and each one's file name, the number of contained units (16 bits) and for each its
// flags (8 bits) and name. A name or version is its length in bytes (16 bits) and its UTF-8
// bytes; the description is its length in UTF-16 units (16 bits) and those units. Numbers
// are little-endian.
struct TPackageUnitSource {
    uint8_t Flags;
    std::string_view Name;
};

struct TPackageInfoSource {
    uint32_t Flags;
    std::string_view Name;
    std::u16string_view Description;
    std::string_view Version;
    std::span<const std::string_view> Requires;
    std::span<const TPackageUnitSource> Contains;
};

constexpr char PackageInfoMagic[] = "QEVPKGI1";

consteval size_t PackageInfoSize(const TPackageInfoSource& info)
{
    size_t size = 8 + 4 + 2 + info.Name.size() + 2 + 2 * info.Description.size() + 2 + info.Version.size() + 2;
    for (std::string_view name : info.Requires) size += 2 + name.size();
    size += 2;
    for (const TPackageUnitSource& unit : info.Contains) size += 1 + 2 + unit.Name.size();
    return size;
}

template <size_t Size>
consteval std::array<uint8_t, Size> EncodePackageInfo(const TPackageInfoSource& info)
{
    std::array<uint8_t, Size> bytes{};
    size_t at = 0;
    auto number = [&](uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes[at++] = uint8_t(value >> (8 * i));
    };
    auto text = [&](std::string_view s) {
        number(s.size(), 2);
        for (char c : s) bytes[at++] = uint8_t(c);
    };
    for (int i = 0; i < 8; ++i) bytes[at++] = uint8_t(PackageInfoMagic[i]);
    number(info.Flags, 4);
    text(info.Name);
    number(info.Description.size(), 2);
    for (char16_t c : info.Description) number(c, 2);
    text(info.Version);
    number(info.Requires.size(), 2);
    for (std::string_view name : info.Requires) text(name);
    number(info.Contains.size(), 2);
    for (const TPackageUnitSource& unit : info.Contains) {
        number(unit.Flags, 1);
        text(unit.Name);
    }
    return bytes;
}

// Defines the PACKAGEINFO export from a constexpr TPackageInfoSource.
#define QEV_PACKAGE_INFO(Source)                                                            \
    QEV_PACKAGE_EXPORT const std::array<uint8_t, PackageInfoSize(Source)> PACKAGEINFO =   \
        EncodePackageInfo<PackageInfoSize(Source)>(Source);

constexpr uint32_t pfNeverBuild = 0x1, pfDesignOnly = 0x2, pfRunOnly = 0x4, pfIgnoreDupUnits = 0x8;
constexpr int DLL_PROCESS_DETACH = 0, DLL_PROCESS_ATTACH = 1;

// What a package's module entry point does: on attach it records the module's instance and
// registers the module with the run-time library's module list; on detach it unregisters
// it. Address is anything inside the module. Always reports success.
bool PackageModuleEntry(TLibModule& Module, const void* Address, int Reason);

// Defines the exports that every package module has, over its unit table: the module entry
// point, Initialize and Finalize running the table's units, and GetPackageInfoTable. Stands
// once at namespace scope in the package unit, with QEV_PACKAGE_INFO and the Register exports.
#define QEV_PACKAGE_EXPORTS(UnitTable)                                                  \
    namespace {                                                                         \
    TLibModule PackageModule;                                                           \
    }                                                                                   \
    QEV_PACKAGE_EXPORT bool ModuleEntryPoint(int Reason)                                \
    {                                                                                   \
        return PackageModuleEntry(PackageModule, &PackageModule, Reason);               \
    }                                                                                   \
    QEV_PACKAGE_EXPORT void Initialize() { PackageLoad(&(UnitTable)); }                 \
    QEV_PACKAGE_EXPORT void Finalize() { PackageUnload(&(UnitTable)); }                 \
    QEV_PACKAGE_EXPORT const TPackageInfoTable* GetPackageInfoTable() { return &(UnitTable); }

struct TPackageUnit {
    String Name;
    uint8_t Flags = 0;
};

struct TPackageIdentity {
    String Name;
    String Description;
    uint32_t Flags = 0;
    std::vector<String> Requires;
    std::vector<TPackageUnit> Contains;
    String Version;
};

// The packages whose parts the host's own libraries stand in for, by file name.
const std::vector<String>& HostProvidedPackages();

// Reads a package file's identity from the file itself, as data: nothing of it is loaded
// or run. EPackageError, with the reason, when the file can't be read, is not a regular
// file, is not a shared object for this machine, is truncated or damaged, lacks a
// package's exports or has malformed package information.
TPackageIdentity ReadPackageIdentity(const std::string& FileName);

// A package that the host has loaded and registered.
class TDesignPackage {
public:
    const std::string& FileName() const { return FFileName; }
    const TPackageIdentity& Identity() const { return FIdentity; }
    void* Instance() const { return FInstance; }

private:
    friend TDesignPackage* LoadDesignPackage(const std::string&);
    friend void UnloadDesignPackage(TDesignPackage*);
    std::string FFileName;
    TPackageIdentity FIdentity;
    void* FHandle = nullptr;
    void* FInstance = nullptr;
};

// Loads a package as the designer installs one: reads its identity (as above), refuses a run-only
// package, one already loaded and one that requires a package neither the host nor a
// loaded package provides; then attaches the module, calls Initialize and the Register
// procedure of each contained unit; what they register is the package's. Every failure raises EPackageError naming the file and
// leaves the host as it was (a failing Register takes its registrations back with it).
TDesignPackage* LoadDesignPackage(const std::string& FileName);
// Removes the package's registrations and classes (those its finalisations make as well,
// and any that refer to its code), calls Finalize, detaches and unloads the module.
// Editors made from its classes must be gone. EPackageError when another loaded package
// requires it.
void UnloadDesignPackage(TDesignPackage* Package);
std::vector<TDesignPackage*> LoadedDesignPackages();
