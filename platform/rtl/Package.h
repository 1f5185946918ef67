// Modules and the initialisation of a package's units.
#pragma once

#include "rtl/System.h"

// One unit of a package: its initialisation and finalisation, either of which may be absent.
struct TPackageUnitEntry {
    const char* UnitName;
    void (*Init)();
    void (*FInit)();
};

// The table a package hands to the run-time library; its order is the order of
// initialisation.
struct TPackageInfoTable {
    int UnitCount;
    const TPackageUnitEntry* UnitInfo;
};

// Runs the units' initialisations in table order. If one raises, the units already
// initialised are finalised in reverse order and the exception goes on.
void PackageLoad(const TPackageInfoTable* table);
// Runs the finalisations in reverse table order. Every unit is finalised even when one
// raises; the first exception is passed on afterwards.
void PackageUnload(const TPackageInfoTable* table);

// A module (the host program or a loaded package) as the run-time library knows it.
struct TLibModule {
    void* Instance = nullptr;     // the module's load address
    void* ResInstance = nullptr;  // a separately loaded resource module, or the module itself
    String FileName;
};

void RegisterModule(TLibModule* module);
void UnregisterModule(TLibModule* module);
std::vector<TLibModule*> LibModuleList();
// The load address of the module that holds Address (a class reference, a function).
void* FindHInstance(const void* address);
// The registered module that holds Address, or nullptr.
TLibModule* FindModuleOf(const void* address);
