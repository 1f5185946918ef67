#include "designide/ElfFile.h"

#include "rtl/SysUtils.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Larger than any package; a bound on what is read into memory.
constexpr uint64_t MaxElfFileSize = uint64_t(512) << 20;

#if defined(__x86_64__)
constexpr uint16_t HostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t HostMachine = EM_AARCH64;
#else
#error "no ELF machine number for this processor"
#endif

// Being noreturn lets Bytes end in a call to this without a return statement.
[[noreturn]] void Refuse(const String& reason)
{
    throw EReadError(reason);
}

String Number(uint64_t value)
{
    return IntToStr(int64_t(value));
}

// Whether [offset, offset + count × size) lies within a file of fileSize bytes.
bool Inside(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize)
{
    // Dividing first keeps count * size from overflowing below. For a file of 1000 bytes and
    // entries of 64, 1000 / 64 = 15, so 16 entries are refused, and 15 take 960 bytes and fit at
    // offsets up to 40. With size 0 only the offset matters.
    if (size != 0 && count > fileSize / size) return false;
    return offset <= fileSize && count * size <= fileSize - offset;
}

}  // namespace

TElfFile::TFileHandle::~TFileHandle()
{
    // Also runs when the TElfFile constructor throws after opening, since FFile is a complete
    // member by then. Fd is still negative if the open failed.
    if (Fd >= 0) ::close(Fd);
}

TElfFile::TElfFile(const std::string& FileName)
{
    // Non-blocking, so that a FIFO given by mistake is refused instead of waited on.
    FFile.Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (FFile.Fd < 0) throw EFOpenError(Utf8ToString(std::strerror(errno)));
    struct stat st {};
    if (::fstat(FFile.Fd, &st) != 0) throw EFOpenError(Utf8ToString(std::strerror(errno)));
    if (!S_ISREG(st.st_mode)) throw EFOpenError(u"not a regular file");
    if (uint64_t(st.st_size) > MaxElfFileSize) Refuse(u"larger than " + Number(MaxElfFileSize) + u" bytes");
    FSize = uint64_t(st.st_size);

    if (FSize < sizeof(Elf64_Ehdr) || ReadAt(0, SELFMAG) != std::string_view(ELFMAG, SELFMAG))
        Refuse(u"not an ELF file");
    const auto header = Read<Elf64_Ehdr>(0);
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_machine != HostMachine || header.e_type != ET_DYN)
        Refuse(u"not a shared object for this machine");

    if (header.e_phentsize != sizeof(Elf64_Phdr) || !Inside(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), FSize) ||
        header.e_shentsize != sizeof(Elf64_Shdr) || !Inside(header.e_shoff, header.e_shnum, sizeof(Elf64_Shdr), FSize))
        Refuse(u"the file is truncated or damaged: its headers lie beyond its " + Number(FSize) + u" bytes");
    for (uint16_t i = 0; i < header.e_phnum; ++i) {
        const auto ph = Read<Elf64_Phdr>(header.e_phoff + uint64_t(i) * sizeof(Elf64_Phdr));
        if (ph.p_type != PT_LOAD) continue;
        if (!Inside(ph.p_offset, 1, ph.p_filesz, FSize))
            Refuse(u"the file is truncated or damaged: a segment reaches beyond its " + Number(FSize) + u" bytes");
        FSegments.push_back({ph.p_vaddr, ph.p_offset, ph.p_filesz});
    }

    auto section = [&](uint64_t index) {
        if (index >= header.e_shnum) Refuse(u"the file is damaged: a section number is out of range");
        const auto sh = Read<Elf64_Shdr>(header.e_shoff + index * sizeof(Elf64_Shdr));
        if (sh.sh_type != SHT_NOBITS && !Inside(sh.sh_offset, 1, sh.sh_size, FSize))
            Refuse(u"the file is truncated or damaged: a section reaches beyond its " + Number(FSize) + u" bytes");
        return sh;
    };
    // An object has at most one dynamic symbol table. Its exports' names together are no
    // longer than the file, so that the work and the memory stay within the file's size
    // however the table is made (a crafted one names one long string from every entry).
    bool symbolsSeen = false;
    for (uint16_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM) continue;
        if (symbolsSeen) Refuse(u"the file is damaged: it has more than one dynamic symbol table");
        symbolsSeen = true;
        const Elf64_Shdr names = section(symbols.sh_link);
        if (symbols.sh_entsize != sizeof(Elf64_Sym) || names.sh_type != SHT_STRTAB)
            Refuse(u"the file is damaged: its dynamic symbol table is malformed");
        const std::string table = ReadAt(symbols.sh_offset, symbols.sh_size);
        const std::string text = ReadAt(names.sh_offset, names.sh_size);
        uint64_t nameBudget = FSize;
        for (size_t at = 0; at + sizeof(Elf64_Sym) <= table.size(); at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, table.data() + at, sizeof sym);
            const unsigned bind = ELF64_ST_BIND(sym.st_info), type = ELF64_ST_TYPE(sym.st_info);
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE))
                continue;
            if (sym.st_name >= text.size()) Refuse(u"the file is damaged: a symbol's name lies outside its names");
            const char* name = text.data() + sym.st_name;
            const uint64_t room = text.size() - sym.st_name, searched = std::min(room, nameBudget + 1);
            const void* end = std::memchr(name, '\0', size_t(searched));
            if (!end && searched == room) Refuse(u"the file is damaged: a symbol's name lies outside its names");
            if (!end) Refuse(u"the file is damaged: its symbols' names add up to more than the file holds");
            const size_t length = size_t(static_cast<const char*>(end) - name);
            nameBudget -= length;
            FExports.push_back({std::string(name, length), sym.st_value, sym.st_size, type == STT_FUNC || type == STT_GNU_IFUNC});
        }
    }
}

std::string TElfFile::ReadAt(uint64_t Offset, uint64_t Size) const
{
    if (!Inside(Offset, 1, Size, FSize)) Refuse(u"the file is damaged: a read reaches beyond its end");
    std::string bytes(size_t(Size), '\0');
    size_t done = 0;
    // pread may return fewer bytes than asked or be interrupted by a signal, so it repeats until
    // the block is full. A result of 0 means that the file now ends before the size taken at
    // opening.
    while (done < bytes.size()) {
        ssize_t n = ::pread(FFile.Fd, bytes.data() + done, bytes.size() - done, off_t(Offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Refuse(Utf8ToString(std::strerror(errno)));
        if (n == 0) Refuse(u"the file shrank while it was read");
        done += size_t(n);
    }
    return bytes;
}

// Returns the first match in table order. The pointer is into FExports and is valid only while
// this TElfFile exists.
const TElfSymbol* TElfFile::FindExport(std::string_view Name) const
{
    for (const TElfSymbol& symbol : FExports)
        if (symbol.Name == Name) return &symbol;
    return nullptr;
}

std::string TElfFile::Bytes(uint64_t Address, uint64_t Size) const
{
    // Comparing differences avoids sums that could wrap. For a segment at 0x2000 with file offset
    // 0x1000 and size 0x300, 0x80 bytes at 0x2100 are read from offset 0x1100. A range that spans
    // two segments is refused.
    for (const TSegment& segment : FSegments)
        if (Address >= segment.Address && Address - segment.Address <= segment.FileSize &&
            Size <= segment.FileSize - (Address - segment.Address))
            return ReadAt(segment.Offset + (Address - segment.Address), Size);
    Refuse(u"the file is damaged: the data at address " + Number(Address) + u" is not in the file");
}
