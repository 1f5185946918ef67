// A shared object read as data, never loaded: what the host needs to know of a package
// before it lets the system's loader map it. Every offset and size that the file states is
// checked against the file's length, so a truncated or damaged file is refused with a
// message rather than trusted.
#pragma once

#include <cstdint>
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

    // The dynamic symbols with global or weak binding that the file defines, in table order.
    const std::vector<TElfSymbol>& Exports() const { return FExports; }
    // The export named Name, or nullptr.
    const TElfSymbol* FindExport(std::string_view Name) const;
    // The bytes of [Address, Address + Size) as a loader would map them from the file;
    // EReadError when the range is not wholly in the file's contents.
    std::string_view Bytes(uint64_t Address, uint64_t Size) const;

private:
    struct TSegment {
        uint64_t Address, Offset, FileSize;
    };
    std::string FBytes;
    std::vector<TSegment> FSegments;
    std::vector<TElfSymbol> FExports;
};
