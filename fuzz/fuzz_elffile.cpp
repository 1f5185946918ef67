// The ELF identity reader on any bytes: EReadError with a reason, or the file's exports,
// each found again by its name, whose bytes are read within the file or refused with
// EReadError. The exports' names together are no longer than the file, and libFuzzer's time
// and memory limits catch work that grows past the file's size.
#include "FuzzCheck.h"
#include "designide/ElfFile.h"
#include "rtl/SysUtils.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a file name: the input lies in a file in memory, rewritten each run.
    static const int fd = memfd_create("elffile", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    FUZZ_CHECK(fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size));
    try {
        TElfFile file(path);
        size_t names = 0;
        for (const TElfSymbol& symbol : file.Exports()) {
            names += symbol.Name.size();
            FUZZ_CHECK(file.FindExport(symbol.Name) != nullptr);
            try {
                FUZZ_CHECK(file.Bytes(symbol.Address, symbol.Size).size() == symbol.Size);
            } catch (const EReadError& e) {
                FUZZ_CHECK(!e.Message().empty());
            }
        }
        FUZZ_CHECK(names <= size);
    } catch (const EReadError& e) {
        FUZZ_CHECK(!e.Message().empty());
    }
    return 0;
}
