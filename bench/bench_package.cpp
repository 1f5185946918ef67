// The design package as the host installs and removes it: load (identity, module entry,
// unit initialisations), Register, then unload. Also the growth of the process's resident
// memory over the run, which must stay flat however often the package comes and goes.
// And the package's identity read from the file, beside the system's loader opening the
// module and finding an export in it (how the identity was once read).
#include "designide/DesignPackages.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <fstream>

namespace {

const std::string PackageFile = QEV_BINARY_DIR "/bin/iw14qevplandedXE2.bpl";

long ResidentKiB()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * 4;
}

void BM_PackageLoadRegisterUnload(benchmark::State& state)
{
    // A first load and unload, so that what the system keeps of a module after its first
    // use is not counted as growth.
    UnloadDesignPackage(LoadDesignPackage(PackageFile));
    const long before = ResidentKiB();
    for (auto _ : state) UnloadDesignPackage(LoadDesignPackage(PackageFile));
    state.counters["rss_growth_kib"] = double(ResidentKiB() - before);
}
BENCHMARK(BM_PackageLoadRegisterUnload)->Unit(benchmark::kMicrosecond);

void BM_PackageIdentity(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(ReadPackageIdentity(PackageFile));
}
BENCHMARK(BM_PackageIdentity)->Unit(benchmark::kMicrosecond);

void BM_Peer_DlopenDlsym(benchmark::State& state)
{
    for (auto _ : state) {
        void* handle = dlopen(PackageFile.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            state.SkipWithError(dlerror());
            break;
        }
        benchmark::DoNotOptimize(dlsym(handle, "PACKAGEINFO"));
        dlclose(handle);
    }
}
BENCHMARK(BM_Peer_DlopenDlsym)->Unit(benchmark::kMicrosecond);

}  // namespace
