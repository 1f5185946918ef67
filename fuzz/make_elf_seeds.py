#!/usr/bin/env python3
"""Writes the seed corpus of the ELF identity reader's fuzz target: small 64-bit shared
objects made byte by byte (a loadable segment, a dynamic symbol table and its names), a
sound one and a few crafted or damaged ones, so that fuzzing starts inside the format."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "elffile")
EM_X86_64, EM_AARCH64 = 62, 183
SHT_STRTAB, SHT_DYNSYM, SHT_NOBITS = 3, 11, 8


def shared_object(names, machine=EM_X86_64, table_headers=1, bind=1, name_offsets=None):
    """One PT_LOAD over the whole file; a symbol per name, defined in section 1, 8 bytes at
    its own address; table_headers section headers of the one symbol table."""
    strtab = b"\0" + b"".join(n.encode() + b"\0" for n in names)
    offsets, at = [], 1
    for n in names:
        offsets.append(at)
        at += len(n) + 1
    offsets = name_offsets or offsets
    strtab_at = 64 + 56
    symtab_at = strtab_at + len(strtab)
    symtab = b"".join(struct.pack("<IBBHQQ", offsets[i], (bind << 4) | 1, 0, 1, 16 * i, 8)
                      for i in range(len(names)))
    sections_at = symtab_at + len(symtab)
    count = 2 + table_headers
    size = sections_at + 64 * count
    header = struct.pack("<4sBBBBB7sHHIQQQIHHHHHH", b"\x7fELF", 2, 1, 1, 0, 0, b"\0" * 7, 3, machine, 1,
                         0, 64, sections_at, 0, 64, 56, 1, 64, count, 0)
    load = struct.pack("<IIQQQQQQ", 1, 4, 0, 0, 0, size, size, 4096)
    sections = b"\0" * 64 + struct.pack("<IIQQQQIIQQ", 0, SHT_STRTAB, 0, 0, strtab_at, len(strtab), 0, 0, 1, 0)
    sections += struct.pack("<IIQQQQIIQQ", 0, SHT_DYNSYM, 0, 0, symtab_at, len(symtab), 1, 0, 8, 24) * table_headers
    return header + load + strtab + symtab + sections


def save(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


os.makedirs(HERE, exist_ok=True)
exports = ["PACKAGEINFO", "ModuleEntryPoint", "Initialize", "Finalize", "GetPackageInfoTable"]
save("sound.so", shared_object(exports))
save("aarch64.so", shared_object(exports, machine=EM_AARCH64))
save("two_tables.so", shared_object(exports, table_headers=2))
save("local_symbols.so", shared_object(exports, bind=0))
save("one_name_for_all.so", shared_object(["A" * 200] * 40, name_offsets=[1] * 40))
save("name_outside.so", shared_object(exports, name_offsets=[1, 2, 3, 4, 4000]))
save("truncated.so", shared_object(exports)[:300])
