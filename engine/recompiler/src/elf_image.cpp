/*
 * Loads an ELF file into memory and copies its sections and symbols into a structure that no
 * longer depends on the file buffer. The identity is checked first, then the section header table,
 * then the extent of each section, and only after that are names, contents and symbols extracted.
 * The big-endian helpers serve both the file and the extracted sections.
 */
#include "elf_image.h"

#include <fstream>
#include <iterator>

namespace {

constexpr uint16_t kMachine68k = 4;
constexpr uint32_t kShtSymtab = 2;

std::string cstring(const std::vector<uint8_t>& b, size_t at) {
    std::string s;
    while (at < b.size() && b[at] != 0) s.push_back(static_cast<char>(b[at++]));
    return s;
}

}  // namespace

// The 0 returned past the end looks like a stored 0, so callers that must tell them apart check
// the size first.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    if (at + 4 > b.size()) return 0;
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

uint16_t be16(const std::vector<uint8_t>& b, size_t at) {
    if (at + 2 > b.size()) return 0;
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

const ElfSection* ElfFile::section(const std::string& name) const {
    for (const ElfSection& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}

bool elf_read(const std::string& path, ElfFile& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    const std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test comes first because it guards the byte indexing after it; 52 is the length of
    // a 32-bit ELF header.
    if (f.size() < 52 || f[0] != 0x7F || f[1] != 'E' || f[2] != 'L' || f[3] != 'F' || f[4] != 1 || f[5] != 2 ||
        be16(f, 18) != kMachine68k) {
        error = path + ": not a 32-bit big-endian 68000 ELF file";
        return false;
    }
    out = ElfFile{};
    out.path = path;
    out.type = be16(f, 16);
    const uint32_t shoff = be32(f, 32);
    const uint16_t shentsize = be16(f, 46), shnum = be16(f, 48), shstrndx = be16(f, 50);
    // The sum is made in 64 bits so that a large offset cannot wrap around and pass. An entry
    // needs 40 bytes to hold the fields read below, and a file with no sections fails the last
    // test.
    if (shentsize < 40 || static_cast<uint64_t>(shoff) + uint64_t{shentsize} * shnum > f.size() || shstrndx >= shnum) {
        error = path + ": section headers out of bounds";
        return false;
    }
    struct Raw {
        uint32_t name, type, flags, addr, offset, size, link, entsize;
    };
    std::vector<Raw> raw(shnum);
    for (uint16_t i = 0; i < shnum; ++i) {
        const size_t h = shoff + size_t{shentsize} * i;
        raw[i] = {be32(f, h), be32(f, h + 4), be32(f, h + 8), be32(f, h + 12), be32(f, h + 16), be32(f, h + 20),
                  be32(f, h + 24), be32(f, h + 36)};
        // A NOBITS section has a size but occupies no file bytes, so its extent is not checked.
        if (raw[i].type != kElfShtNobits && static_cast<uint64_t>(raw[i].offset) + raw[i].size > f.size()) {
            error = path + ": section " + std::to_string(i) + " out of bounds";
            return false;
        }
    }
    // Relies on the bounds check above having passed for the section.
    auto bytes = [&](const Raw& r) {
        if (r.type == kElfShtNobits) return std::vector<uint8_t>();
        return std::vector<uint8_t>(f.begin() + r.offset, f.begin() + r.offset + r.size);
    };
    const std::vector<uint8_t> shstr = bytes(raw[shstrndx]);
    // Sections keep the file's order, so a symbol's section index also indexes this list.
    for (const Raw& r : raw) out.sections.push_back({cstring(shstr, r.name), r.type, r.flags, r.addr, r.size, bytes(r)});
    for (const Raw& r : raw) {
        if (r.type != kShtSymtab || r.entsize < 16 || r.link >= shnum) continue;
        const std::vector<uint8_t> sym = bytes(r);
        const std::vector<uint8_t> str = bytes(raw[r.link]);
        // Entry 0 of a symbol table is the reserved null symbol, so reading starts at the second.
        for (size_t at = r.entsize; at + 16 <= sym.size(); at += r.entsize) {
            ElfSymbol s;
            s.name = cstring(str, be32(sym, at));
            s.value = be32(sym, at + 4);
            s.size = be32(sym, at + 8);
            // One byte holds both fields: 0x12 is bind 1 and type 2.
            s.bind = sym[at + 12] >> 4;
            s.type = sym[at + 12] & 15;
            s.shndx = be16(sym, at + 14);
            out.symbols.push_back(std::move(s));
        }
    }
    return true;
}
