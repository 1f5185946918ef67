/*
 * Starts a package by walking its unit table forwards and stops it by walking backwards;
 * separately keeps a list of modules that is searched by load address. Loading a table does not
 * register a module. The list holds plain pointers it never frees, so a module must be
 * unregistered before it is destroyed.
 */
#include "rtl/Package.h"

#include <dlfcn.h>

#include <algorithm>
#include <exception>

void PackageLoad(const TPackageInfoTable* table)
{
    int done = 0;
    try {
        for (; done < table->UnitCount; ++done)
            if (auto init = table->UnitInfo[done].Init) init();
    } catch (...) {
        // Here done is the index of the unit that raised, and the decrement skips it: a failure at
        // 2 finalises 1, then 0.
        while (done-- > 0)
            if (auto fin = table->UnitInfo[done].FInit) {
                try { fin(); } catch (...) {}  // the first failure is the one to report
            }
        throw;
    }
}

void PackageUnload(const TPackageInfoTable* table)
{
    std::exception_ptr first;
    for (int i = table->UnitCount; i-- > 0;)
        if (auto fin = table->UnitInfo[i].FInit) {
            try {
                fin();
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
    if (first) std::rethrow_exception(first);
}

namespace {

std::vector<TLibModule*>& Modules()
{
    // Built on first use, so a module can register even during static initialisation.
    static std::vector<TLibModule*> list;
    return list;
}

}  // namespace

void RegisterModule(TLibModule* module)
{
    auto& list = Modules();
    // Newest first; a module already listed keeps its place.
    if (std::find(list.begin(), list.end(), module) == list.end()) list.insert(list.begin(), module);
}

void UnregisterModule(TLibModule* module)
{
    auto& list = Modules();
    list.erase(std::remove(list.begin(), list.end(), module), list.end());
}

std::vector<TLibModule*> LibModuleList()
{
    return Modules();
}

void* FindHInstance(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0) return nullptr;
    return info.dli_fbase;
}

TLibModule* FindModuleOf(const void* address)
{
    void* base = FindHInstance(address);
    for (TLibModule* m : Modules())
        if (m->Instance == base) return m;
    return nullptr;
}
