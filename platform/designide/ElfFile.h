// A shared object read as data, never loaded: what the host needs to know of a package
// before it lets the system's loader map it. Only the headers, the one dynamic symbol table
// and the bytes asked for are read, each with pread after its offset and size were checked
// against the file's length, so a truncated or damaged file is refused with a message
// rather than trusted; the work and the memory it takes are bounded by a small multiple of
// the file's size.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// A symbol that the file defines and exports.
struct TElfSymbol {
    std::string Name;
    uint64_t Address = 0;  // in the file's own addresses (as if loaded at 0)
    uint64_t Size = 0;
    bool Function = false;
};

class TElfFile {
public:
    // Reads FileName: a regular file holding a 64-bit ELF shared object for this machine,
    // whose headers, loadable segments and dynamic symbol table lie inside the file.
    // EFOpenError when it can't be opened or is not a regular file; EReadError, saying
    // what is wrong, for anything else.
    explicit TElfFile(const std::string& FileName);
    TElfFile(const TElfFile&) = delete;
    TElfFile& operator=(const TElfFile&) = delete;

    // The dynamic symbols with global or weak binding that the file defines, in table order.
    const std::vector<TElfSymbol>& Exports() const { return FExports; }
    // The export named Name, or nullptr.
    const TElfSymbol* FindExport(std::string_view Name) const;
    // The bytes of [Address, Address + Size) as a loader would map them from the file;
    // EReadError when the range is not wholly in the file's contents.
    std::string Bytes(uint64_t Address, uint64_t Size) const;

private:
    struct TFileHandle {
        int Fd = -1;
        ~TFileHandle();
    };
    // Size bytes at Offset of the file; EReadError when they are not all there.
    std::string ReadAt(uint64_t Offset, uint64_t Size) const;
    template <class T>
    T Read(uint64_t Offset) const
    {
        T value;
        std::memcpy(&value, ReadAt(Offset, sizeof value).data(), sizeof value);
        return value;
    }

    struct TSegment {
        uint64_t Address, Offset, FileSize;
    };
    TFileHandle FFile;
    uint64_t FSize = 0;
    std::vector<TSegment> FSegments;
    std::vector<TElfSymbol> FExports;
};
