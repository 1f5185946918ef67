// The design package as the host installs and removes it: load (identity, module entry,
// unit initialisations), Register, then unload. Also the growth of the process's resident
// memory over the run, which must stay flat however often the package comes and goes.
#include "designide/DesignPackages.h"

#include <benchmark/benchmark.h>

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

}  // namespace
