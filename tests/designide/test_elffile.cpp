/*
 * Checks that TElfFile finds a shared object's exports and their bytes, and that it refuses
 * damaged input. One test reads the sound stub and also asks for ranges outside it. The other
 * holds the stub's bytes in a string, patches header fields through typed pointers into that
 * string, writes the result to a scratch file and expects the constructor to throw EReadError. The
 * stub itself is only read, so both tests start from the same bytes.
 */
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
