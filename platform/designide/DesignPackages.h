// Design packages: shared objects that the host loads at run time, whose units register
// editors. A package module exports, with C names:
//   PACKAGEINFO            const TPackageInfoRecord, its identity (read before anything runs)
//   ModuleEntryPoint       bool (int Reason): attach (1) and detach (0), as the system
//                          loader would call a module's entry point
//   Initialize, Finalize   void (): its units' initialisations and finalisations
//   GetPackageInfoTable    const TPackageInfoTable* (): its unit table
//   <Unit>_Register        void (): the Register procedure of a contained unit, if any
#pragma once

#include "rtl/Package.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" {

struct TPackageUnitRecord {
    const char* Name;
    uint8_t Flags;
};

struct TPackageInfoRecord {
    uint32_t Flags;
    int RequiresCount;
    const char* const* Requires;  // package file names, in load order
    int ContainsCount;
    const TPackageUnitRecord* Contains;
    const char* Name;
    const char16_t* Description;  // terminated by a zero
    const char* Version;
};

}  // extern "C"

constexpr uint32_t pfNeverBuild = 0x1, pfDesignOnly = 0x2, pfRunOnly = 0x4, pfIgnoreDupUnits = 0x8;
constexpr int DLL_PROCESS_DETACH = 0, DLL_PROCESS_ATTACH = 1;

// What a package's module entry point does: on attach it records the module's instance and
// registers the module with the run-time library's module list; on detach it unregisters
// it. Address is anything inside the module. Always reports success.
bool PackageModuleEntry(TLibModule& Module, const void* Address, int Reason);

// Defines the exports that every package module has, over its unit table: the module entry
// point, Initialize and Finalize running the table's units, and GetPackageInfoTable. Stands
// once at namespace scope in the package unit, with PACKAGEINFO and the Register exports.
#define QEV_PACKAGE_EXPORTS(UnitTable)                                                  \
    namespace {                                                                         \
    TLibModule PackageModule;                                                           \
    }                                                                                   \
    extern "C" bool ModuleEntryPoint(int Reason)                                        \
    {                                                                                   \
        return PackageModuleEntry(PackageModule, &PackageModule, Reason);               \
    }                                                                                   \
    extern "C" void Initialize() { PackageLoad(&(UnitTable)); }                         \
    extern "C" void Finalize() { PackageUnload(&(UnitTable)); }                         \
    extern "C" const TPackageInfoTable* GetPackageInfoTable() { return &(UnitTable); }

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

// Reads a package file's identity without initialising it. EPackageError when the file
// can't be loaded or is not a package.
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

// Loads a package as the designer installs one: reads its identity, refuses a run-only
// package, one already loaded and one that requires a package neither the host nor a
// loaded package provides; then attaches the module, calls Initialize and the Register
// procedure of each contained unit. Every failure raises EPackageError naming the file and
// leaves the host as it was (a failing Register takes its registrations back with it).
TDesignPackage* LoadDesignPackage(const std::string& FileName);
// Removes the package's registrations, calls Finalize, detaches and unloads the module.
// Editors made from its classes must be gone. EPackageError when another loaded package
// requires it.
void UnloadDesignPackage(TDesignPackage* Package);
std::vector<TDesignPackage*> LoadedDesignPackages();
