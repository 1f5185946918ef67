#include "designide/ElfFile.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

const std::string Stub = QEV_BINARY_DIR "/tests/designide/qevstub_good.bpl";

std::string FileBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

template <class T>
T* At(std::string& bytes, uint64_t offset)
{
    // The pointer aliases the string's own buffer, so a write through it changes the copy in
    // place. The caller keeps the offset within the string, and resizing the string invalidates
    // the pointer.
    return reinterpret_cast<T*>(bytes.data() + offset);
}

Elf64_Ehdr* Header(std::string& b)
{
    return At<Elf64_Ehdr>(b, 0);
}

Elf64_Phdr* FirstLoad(std::string& b)
{
    for (int i = 0; i < Header(b)->e_phnum; ++i) {
        auto* ph = At<Elf64_Phdr>(b, Header(b)->e_phoff + i * sizeof(Elf64_Phdr));
        if (ph->p_type == PT_LOAD) return ph;
    }
    return nullptr;
}

Elf64_Shdr* Section(std::string& b, uint32_t type)
{
    for (int i = 0; i < Header(b)->e_shnum; ++i) {
        auto* sh = At<Elf64_Shdr>(b, Header(b)->e_shoff + i * sizeof(Elf64_Shdr));
        if (sh->sh_type == type) return sh;
    }
    return nullptr;
}

// A shared object made from scratch (its tables 8-byte aligned): one loadable segment over
// the whole file, a dynamic symbol table of Symbols entries that all export the name at
// offset 1 of a string table holding one name of NameBytes letters, and TableHeaders section
// headers of that table (ELF allows one; a crafted file repeats it to multiply the work).
std::string CraftedObject(size_t nameBytes, size_t symbols, size_t tableHeaders)
{
    const size_t strtabAt = sizeof(Elf64_Ehdr) + sizeof(Elf64_Phdr), strtabSize = (nameBytes + 2 + 7) / 8 * 8;
    const size_t symtabAt = strtabAt + strtabSize, symtabSize = symbols * sizeof(Elf64_Sym);
    const size_t sectionsAt = symtabAt + symtabSize, sections = 2 + tableHeaders;
    std::string b(sectionsAt + sections * sizeof(Elf64_Shdr), '\0');
    Elf64_Ehdr* h = Header(b);
    std::memcpy(h->e_ident, ELFMAG, SELFMAG);
    h->e_ident[EI_CLASS] = ELFCLASS64;
    h->e_ident[EI_DATA] = ELFDATA2LSB;
    h->e_ident[EI_VERSION] = EV_CURRENT;
    h->e_type = ET_DYN;
    std::string host = FileBytes(Stub);
    h->e_machine = Header(host)->e_machine;
    h->e_version = EV_CURRENT;
    h->e_phoff = sizeof(Elf64_Ehdr);
    h->e_shoff = sectionsAt;
    h->e_ehsize = sizeof(Elf64_Ehdr);
    h->e_phentsize = sizeof(Elf64_Phdr);
    h->e_phnum = 1;
    h->e_shentsize = sizeof(Elf64_Shdr);
    h->e_shnum = uint16_t(sections);
    *At<Elf64_Phdr>(b, h->e_phoff) = {PT_LOAD, PF_R, 0, 0, 0, b.size(), b.size(), 4096};
    std::memset(b.data() + strtabAt + 1, 'A', nameBytes);
    for (size_t i = 0; i < symbols; ++i)
        *At<Elf64_Sym>(b, symtabAt + i * sizeof(Elf64_Sym)) = {1, ELF64_ST_INFO(STB_GLOBAL, STT_OBJECT), 0, 1, 0, 8};
    *At<Elf64_Shdr>(b, sectionsAt + sizeof(Elf64_Shdr)) = {0, SHT_STRTAB, 0, 0, strtabAt, strtabSize, 0, 0, 1, 0};
    for (size_t i = 0; i < tableHeaders; ++i)
        *At<Elf64_Shdr>(b, sectionsAt + (2 + i) * sizeof(Elf64_Shdr)) = {0, SHT_DYNSYM, 0, 0, symtabAt, symtabSize, 1,
                                                                          0, 8, sizeof(Elf64_Sym)};
    return b;
}

TEST(ElfFile, ReadsTheExportsAndTheirBytes)
{
    TElfFile file(Stub);
    const TElfSymbol* info = file.FindExport("PACKAGEINFO");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->Function);
    EXPECT_EQ(file.Bytes(info->Address, info->Size).substr(0, 8), "QEVPKGI1");
    ASSERT_NE(file.FindExport("Initialize"), nullptr);
    EXPECT_TRUE(file.FindExport("Initialize")->Function);
    EXPECT_EQ(file.FindExport("RegisterPropertyEditor"), nullptr);  // used, not defined
    EXPECT_THROW(file.Bytes(info->Address, uint64_t(1) << 40), EReadError);
    // The address is the largest 64-bit value, so address plus size wraps to 1; a bounds check on
    // that sum alone would accept it.
    EXPECT_THROW(file.Bytes(~uint64_t(0), 2), EReadError);
}

// Each damage done to a copy of a sound shared object is refused with its reason, and no
// read goes outside the file.
TEST(ElfFile, DamagedOrTruncatedFilesAreRefusedWithTheReason)
{
    const std::string sound = FileBytes(Stub);
    // A stub that can't be opened reads as an empty string, while the edits below need real
    // headers to write to.
    ASSERT_GT(sound.size(), 4096u);
    struct Case {
        const char* what;
        // Some edits aim at wrapping sums: an e_phoff of ~0 - 8 reaches zero when 9 bytes are
        // added. The segment case misses by one byte instead: offset 0x1000 in a file of 0x5000
        // bytes gives p_filesz 0x4001.
        std::function<void(std::string&)> damage;
        const char16_t* reason;
    } cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, u"not an ELF file"},
        {"cut in the header", [](std::string& b) { b.resize(40); }, u"not an ELF file"},
        {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }, u"truncated or damaged: its headers"},
        {"last byte missing", [](std::string& b) { b.pop_back(); }, u"truncated or damaged: its headers"},
        {"other machine", [](std::string& b) { Header(b)->e_machine = EM_ARM; }, u"not a shared object for this machine"},
        {"a program", [](std::string& b) { Header(b)->e_type = ET_REL; }, u"not a shared object for this machine"},
        {"32-bit", [](std::string& b) { Header(b)->e_ident[EI_CLASS] = ELFCLASS32; }, u"not a shared object"},
        {"program headers far out", [](std::string& b) { Header(b)->e_phoff = ~uint64_t(0) - 8; }, u"its headers"},
        {"too many sections", [](std::string& b) { Header(b)->e_shnum = 0xFFFF; }, u"its headers"},
        {"a segment beyond the end", [](std::string& b) { FirstLoad(b)->p_filesz = b.size() - FirstLoad(b)->p_offset + 1; }, u"a segment reaches"},
        {"a segment at a huge offset", [](std::string& b) { FirstLoad(b)->p_offset = ~uint64_t(0) - 1; },
         u"a segment reaches"},
        {"symbols beyond the end", [](std::string& b) { Section(b, SHT_DYNSYM)->sh_size = ~uint64_t(0) / 2; },
         u"a section reaches"},
        {"symbol table of a wrong entry size", [](std::string& b) { Section(b, SHT_DYNSYM)->sh_entsize = 3; },
         u"dynamic symbol table is malformed"},
        {"names cut short", [](std::string& b) { Section(b, SHT_STRTAB)->sh_size = 1; }, u"a symbol's name"},
        {"link out of range", [](std::string& b) { Section(b, SHT_DYNSYM)->sh_link = 0xFFFF; },
         u"a section number is out of range"},
    };
    const std::string damaged = QEV_BINARY_DIR "/tests/designide/damaged.bpl";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = sound;
        c.damage(bytes);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before TElfFile opens it.
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
        try {
            TElfFile file(damaged);
            ADD_FAILURE() << "read without complaint";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.reason), String::npos) << e.what();
        }
    }
    std::filesystem::remove(damaged);
}

}  // namespace

namespace {

// Crafted files of about 300 KB whose naive reading takes hundreds of megabytes and seconds:
// one that names a 150 KB string from each of 6,000 symbols, one that repeats its table's
// header 1,600 times. Both are refused with the reason before the work grows past the
// file's size; a small sound one of the same making reads.
TEST(ElfFile, CraftedFilesCostNoMoreThanTheirSize)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char16_t* reason;  // nullptr: read
    } cases[] = {
        {"one name from every symbol", CraftedObject(150'000, 6'000, 1), u"names add up to more than the file holds"},
        {"one table behind many headers", CraftedObject(10, 8'000, 1'600), u"more than one dynamic symbol table"},
        {"sound", CraftedObject(100, 3, 1), nullptr},
    };
    const std::string crafted = QEV_BINARY_DIR "/tests/designide/crafted.bpl";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(crafted, std::ios::binary | std::ios::trunc) << c.bytes;
        try {
            TElfFile file(crafted);
            EXPECT_EQ(c.reason, nullptr) << "read without complaint";
            ASSERT_EQ(file.Exports().size(), 3u);
            EXPECT_EQ(file.Exports()[2].Name, std::string(100, 'A'));
            EXPECT_EQ(file.Bytes(file.Exports()[2].Address, 4).size(), 4u);
        } catch (const EReadError& e) {
            ASSERT_NE(c.reason, nullptr) << e.what();
            EXPECT_NE(e.Message().find(c.reason), String::npos) << e.what();
        }
    }
    std::filesystem::remove(crafted);
}

}  // namespace
