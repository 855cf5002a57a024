/*
 * Turns a linked ELF of assembled 68000 code into a flat memory image with sorted tables of its
 * blocks, decoded instructions, annotation notes and routine entries, and answers address lookups
 * on them. Loading runs in stages that lean on each other: the line table says where instructions
 * start, the named sections are copied into the image, and the instructions are then decoded from
 * that image. Notes, routine symbols and hook sites are checked last, against the decoded
 * instructions. Problems are gathered as messages with a source position, so one run can report
 * many, but a bad line table or block layout ends the load early.
 */
#include "asm_program.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "recomp_text.h"

namespace {

constexpr const char* kCodePrefix = ".brmk.code.";
constexpr const char* kDataPrefix = ".brmk.data.";

// Base 0 lets the text choose its radix: "0x200" and "512" both give 512, and a leading 0 means
// octal. The whole string must be consumed, and v is left untouched on failure.
bool parse_number(const std::string& s, uint32_t& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    const unsigned long n = std::strtoul(s.c_str(), &end, 0);
    if (*end != '\0' || n > 0xFFFFFFFFul) return false;
    v = static_cast<uint32_t>(n);
    return true;
}

// "func_" and six upper-case hex digits: the name of the routine at that
// address. Returns -1 for other names, -2 for a malformed func_ name.
long routine_name_address(const std::string& name) {
    if (name.rfind("func_", 0) != 0) return -1;
    // This test has to come before the length test: "func_000200.loop" is longer than 11
    // characters and would otherwise count as malformed.
    if (name.size() > 11 && name[11] == '.') return -1;  // a routine's local label
    if (name.size() != 11) return -2;
    long v = 0;
    // Upper-case digits only, so that an address has one spelling: "func_000200" gives 0x200,
    // while "func_00020a" gives -2.
    for (size_t i = 5; i < 11; ++i) {
        const char c = name[i];
        if (c >= '0' && c <= '9') v = v * 16 + (c - '0');
        else if (c >= 'A' && c <= 'F') v = v * 16 + (c - 'A' + 10);
        else return -2;
    }
    return v;
}

}  // namespace

// The lookup takes the first instruction at or after addr, so an address inside an instruction
// reports the line of the one that follows. It reads instrs, so until the load has filled them it
// can only return the bare address; the earlier stages use line_of instead.
std::string AsmProgram::where(uint32_t addr) const {
    auto it = instrs.lower_bound(addr);
    if (it == instrs.end() && it != instrs.begin()) --it;  // data after the last instruction: the line before it
    if (it == instrs.end()) return hex_addr(addr);
    const std::string& f = it->second.file >= 0 && it->second.file < static_cast<int>(files.size())
                               ? files[it->second.file]
                               : std::string("?");
    return f + ":" + std::to_string(it->second.line);
}

// Each note is 12 bytes, three 32-bit words. No section at all is a success with no notes. A
// partial record at the end returns false but keeps the whole ones before it: 30 bytes give two
// notes and false.
bool asm_read_notes(const ElfFile& elf, std::vector<AsmNote>& out) {
    const ElfSection* ns = elf.section(".brmk.notes");
    if (!ns) return true;
    for (size_t at = 0; at + 12 <= ns->data.size(); at += 12)
        out.push_back({be32(ns->data, at), be32(ns->data, at + 4), be32(ns->data, at + 8)});
    return ns->data.size() % 12 == 0;
}

// Finds the last block that starts at or before addr, which requires blocks to be sorted by
// address and free of overlaps. A block at 0x200 of 0x10 bytes holds 0x20F (offset 0xF) but not
// 0x210. The pointer refers into blocks and is good only while that vector is unchanged.
const AsmBlock* AsmProgram::block_at(uint32_t addr) const {
    auto it = std::upper_bound(blocks.begin(), blocks.end(), addr,
                               [](uint32_t a, const AsmBlock& b) { return a < b.addr; });
    if (it == blocks.begin()) return nullptr;
    --it;
    return addr - it->addr < it->size ? &*it : nullptr;
}

// Several notes may share an address, so the whole range is searched for the kind. The first match
// wins; arg may be null and is written only on a match.
bool AsmProgram::has_note(uint32_t addr, uint32_t kind, uint32_t* arg) const {
    auto [lo, hi] = notes.equal_range(addr);
    for (auto it = lo; it != hi; ++it) {
        if (it->second.kind != kind) continue;
        if (arg) *arg = it->second.arg;
        return true;
    }
    return false;
}

// Returns true only if this call added no message to errors. out is cleared first and may be left
// partly filled on failure.
bool asm_program_load(const ElfFile& elf, uint32_t image_size, const std::vector<uint32_t>& hook_sites,
                      AsmProgram& out, std::vector<std::string>& errors) {
    // The caller's list may already hold messages, so success is judged by growth of the list and
    // not by its being empty.
    const size_t errors_before = errors.size();
    out = AsmProgram{};
    out.hook_sites = hook_sites;
    out.image.assign(image_size, 0);
    // Bytes that no block covers keep this pattern instead of zero. If image_size is odd, the last
    // byte stays zero.
    for (uint32_t a = 0; a + 1 < image_size; a += 2) {
        out.image[a] = 0x4A;
        out.image[a + 1] = 0xFC;
    }

    // Where each instruction came from.
    LineTable lines;
    if (const ElfSection* dl = elf.section(".debug_line")) {
        std::string err;
        if (!dwarf_read_lines(dl->data, lines, err)) {
            errors.push_back(elf.path + ": " + err);
            return false;
        }
    } else {
        errors.push_back(elf.path + ": no line table (assemble with --gdwarf-3)");
        return false;
    }
    out.files = lines.files;
    std::map<uint32_t, LineRow> rows;
    // emplace keeps the first row seen for an address and drops later ones. The ordered map is
    // what lets line_of and the instruction pass search and walk by address.
    for (const LineRow& r : lines.rows) rows.emplace(r.addr, r);
    // The source position of the first row in lo up to but not including hi, or an empty string if
    // there is none.
    auto line_of = [&](uint32_t lo, uint32_t hi) -> std::string {
        auto it = rows.lower_bound(lo);
        if (it == rows.end() || it->first >= hi) return {};
        const int f = it->second.file;
        return (f >= 0 && f < static_cast<int>(out.files.size()) ? out.files[f] : std::string("?")) + ":" +
               std::to_string(it->second.line);
    };

    // Blocks, placed at the addresses their names give.
    std::vector<int> code_sections;
    for (size_t i = 0; i < elf.sections.size(); ++i) {
        const ElfSection& s = elf.sections[i];
        // Sections that take no memory, or hold nothing, have no place in the image.
        if (!(s.flags & kElfShfAlloc) || s.size == 0) continue;
        const bool code = s.name.rfind(kCodePrefix, 0) == 0;
        const bool data = s.name.rfind(kDataPrefix, 0) == 0;
        if (!code && !data) {
            // The line table has rows for instructions, so finding one in the section's range is
            // what makes the message say "an instruction" and not "data".
            const std::string at = line_of(s.addr, s.addr + s.size);
            errors.push_back((at.empty() ? elf.path : at) + ": " + (at.empty() ? "data" : "an instruction") +
                             " outside a CODE or DATA block (section " + s.name + ")");
            continue;
        }
        uint32_t placed = 0;
        // The linker script names each object's block <input name>.<object>.
        std::string suffix = s.name.substr(code ? std::string(kCodePrefix).size() : std::string(kDataPrefix).size());
        // Only the text up to the next dot is the address: ".brmk.code.0x200.main" leaves "0x200",
        // which must equal the section's own address of 512.
        suffix = suffix.substr(0, suffix.find('.'));
        if (!parse_number(suffix, placed) || placed != s.addr) {
            errors.push_back(elf.path + ": block " + s.name + " is not at the address its name gives");
            continue;
        }
        // The sum is widened to 64 bits because 0xFFFFFFF0 + 0x20 would wrap to 0x10 and seem to
        // fit. A NOBITS section has no bytes in the file to copy.
        if (static_cast<uint64_t>(s.addr) + s.size > image_size || s.type == kElfShtNobits) {
            errors.push_back(line_of(s.addr, s.addr + s.size) + ": block at " + hex_addr(s.addr) + " (" +
                             std::to_string(s.size) + " bytes) does not fit the " + std::to_string(image_size) +
                             "-byte image");
            continue;
        }
        out.blocks.push_back({s.name, s.addr, s.size, code});
        if (code) code_sections.push_back(static_cast<int>(i));
        // Overlapping blocks overwrite each other here; that does no harm, as the overlap check
        // below fails the load before the image is decoded.
        std::copy(s.data.begin(), s.data.end(), out.image.begin() + s.addr);
    }
    // Both the neighbour comparison below and the binary search in block_at depend on this order.
    std::sort(out.blocks.begin(), out.blocks.end(), [](const AsmBlock& a, const AsmBlock& b) { return a.addr < b.addr; });
    // Where each block begins in its source: the line sequence that starts
    // at its address (blocks that overlap share addresses, not sequences).
    std::vector<bool> taken(lines.sequences.size(), false);
    // Each sequence is handed out once, so two blocks at the same address get two different source
    // lines in the overlap message. A block with no sequence of its own is named by its section.
    auto block_line = [&](const AsmBlock& b) -> std::string {
        for (size_t q = 0; q < lines.sequences.size(); ++q) {
            const LineRow& first = lines.rows[lines.sequences[q].first];
            if (taken[q] || first.addr != b.addr) continue;
            taken[q] = true;
            return (first.file >= 0 && first.file < static_cast<int>(out.files.size()) ? out.files[first.file]
                                                                                       : std::string("?")) +
                   ":" + std::to_string(first.line);
        }
        return b.section;
    };
    std::vector<std::string> block_lines;
    for (const AsmBlock& b : out.blocks) block_lines.push_back(block_line(b));
    // Comparing neighbours is enough to detect an overlap: if a block reaches into any later one,
    // it also reaches into the next, which starts no later. Not every overlapping pair is listed,
    // though.
    for (size_t i = 1; i < out.blocks.size(); ++i) {
        const AsmBlock& a = out.blocks[i - 1];
        const AsmBlock& b = out.blocks[i];
        if (b.addr < a.addr + a.size) {
            const std::string& wa = block_lines[i - 1];
            const std::string& wb = block_lines[i];
            errors.push_back(wb + ": code at " + hex_addr(b.addr) + " overlaps the block at " + hex_addr(a.addr) + "-" +
                             hex_addr(a.addr + a.size - 1) + " (" + wa + ")");
        }
    }
    // The stages below call block_at, which gives right answers only for blocks that do not
    // overlap.
    if (errors.size() != errors_before) return false;

    // The notes of the annotation macros.
    std::vector<AsmNote> raw_notes;
    // The load will fail, but the whole notes that were read are still checked so that their
    // errors show up in the same run.
    if (!asm_read_notes(elf, raw_notes)) errors.push_back(elf.path + ": the notes section is not whole notes");
    // A word placed by OPCODE is an instruction the line table does not
    // know: it takes the source line of the instruction before it.
    for (const AsmNote& n : raw_notes) {
        if (n.kind != kNoteOpcode || rows.count(n.addr)) continue;
        auto before = rows.lower_bound(n.addr);
        if (before == rows.begin()) continue;  // no line to take: refused below as an annotation without instruction
        // Several such words in a row all end up with the same line, whichever order their notes
        // come in, because each copies a row that was itself copied or is the original.
        LineRow r = std::prev(before)->second;
        r.addr = n.addr;
        rows.emplace(n.addr, r);
    }

    // Instructions: every line-table row inside a code block, decoded from
    // the image; each must end where the next one starts or where data does.
    GenesisRom rom{};
    // Only borrows the image's buffer, so the image must not be resized while instructions are
    // being decoded.
    rom.rom_data = out.image.data();
    rom.rom_size = image_size;
    for (const auto& [addr, row] : rows) {
        const AsmBlock* b = out.block_at(addr);
        if (!b) continue;
        const std::string at = line_of(addr, addr + 1);
        if (!b->code) {
            errors.push_back(at + ": an instruction in a DATA block");
            continue;
        }
        AsmInstr ai{};
        m68k_decode_68000(&rom, addr, &ai.ins);
        ai.file = row.file;
        ai.line = row.line;
        out.instrs.emplace(addr, ai);
    }
    for (auto it = out.instrs.begin(); it != out.instrs.end(); ++it) {
        // A 6-byte instruction at 0x200 ends at 0x206, so a next one at 0x204 is an error. A gap
        // is accepted, since data may stand between instructions.
        const uint32_t end = it->first + it->second.ins.byte_length;
        auto next = std::next(it);
        // Cannot be null: the loop above adds an instruction only when its address lies in a
        // block.
        const AsmBlock* b = out.block_at(it->first);
        if (end > b->addr + b->size || (next != out.instrs.end() && end > next->first)) {
            errors.push_back(out.where(it->first) + ": the instruction at " + hex_addr(it->first) + " decodes to " +
                             std::to_string(it->second.ins.byte_length) + " bytes, past the next instruction or its block");
        }
    }

    // Notes.
    for (const AsmNote& n : raw_notes) {
        const std::string w = out.where(n.addr);
        const bool known = n.kind == kNotePoll || n.kind == kNoteSplit || n.kind == kNoteAt || n.kind == kNoteEntry ||
                           n.kind == kNoteOpcode || n.kind == kNoteInnerEntry || n.kind == kNoteNeverReturns ||
                           n.kind == kNoteTable || n.kind == kNoteTargets;
        // Contract notes leave before the other tests because they need not stand at an
        // instruction and are not among the kinds listed as known.
        if (asm_note_is_contract(n.kind)) {
            out.notes.emplace(n.addr, n);  // checked against the entries by register_contracts_read
            continue;
        }
        if (!known) {
            errors.push_back(w + ": unknown annotation (note kind " + std::to_string(n.kind) + ")");
            continue;
        }
        // The match is exact: an address in the middle of an instruction does not count.
        auto in = out.instrs.find(n.addr);
        if (in == out.instrs.end()) {
            errors.push_back(w + ": an annotation that qualifies no instruction (at " + hex_addr(n.addr) + ")");
            continue;
        }
        if (n.kind == kNoteAt && n.addr != n.arg) {
            errors.push_back(w + ": this instruction landed at " + hex_addr(n.addr) + " but must be at " + hex_addr(n.arg));
            continue;
        }
        if (n.kind == kNoteNeverReturns && !(in->second.ins.mnemonic == MN_JMP && !in->second.ins.has_target)) {
            errors.push_back(w + ": NEVER_RETURNS must stand before a jump to an address that a register chooses");
            continue;
        }
        if (n.kind == kNoteTable) {
            const M68KInstr& j = in->second.ins;
            // Bits 3-5 of the operand field are the addressing mode: 0x32 gives mode 6, register
            // 2. The PC-relative form is compared whole, since mode 7 covers several operand forms
            // told apart by the register bits.
            const int mode = (j.src_ea >> 3) & 7;
            if (!((j.mnemonic == MN_JMP || j.mnemonic == MN_JSR) && (j.src_ea == M68K_EA_PCIX || mode == 6))) {
                errors.push_back(w + ": TABLE must stand before a jump or call through a table (d8(PC,Xn) or d8(An,Xn))");
                continue;
            }
        }
        if (n.kind == kNoteTargets) {
            const M68KInstr& j = in->second.ins;
            const int mode = (j.src_ea >> 3) & 7;
            // Mode 2 is (An) and mode 5 is d16(An); 0x2A, for example, is mode 5 with register 2.
            if (!((j.mnemonic == MN_JMP || j.mnemonic == MN_JSR) && !j.has_target && (mode == 2 || mode == 5))) {
                errors.push_back(w + ": TARGETS must stand before a jump or call through an address register ((An) or d16(An))");
                continue;
            }
        }
        if (n.kind == kNoteInnerEntry) {
            const uint32_t length = in->second.ins.byte_length;
            // The argument is a byte offset past the first word: a 4-byte instruction allows only
            // 2, a 6-byte one 2 or 4. A negative offset is a huge unsigned value and fails the
            // length test; the message prints it signed.
            if (n.arg == 0 || n.arg >= length || (n.arg & 1)) {
                errors.push_back(w + ": INNER_ENTRY +" + std::to_string(static_cast<int32_t>(n.arg)) +
                                 " is not a word inside the instruction at " + hex_addr(n.addr) + " (" +
                                 std::to_string(length) + " bytes)");
                continue;
            }
            // Maps the inner address back to the instruction that contains it. The symbol check
            // below accepts a routine at such an address, so notes have to be handled before
            // symbols.
            out.inner_entries.emplace(n.addr + n.arg, n.addr);
            out.entries.insert(n.addr + n.arg);
        }
        if (n.kind == kNoteEntry) out.entries.insert(n.addr);
        out.notes.emplace(n.addr, n);
    }

    // Routine entries.
    for (const ElfSymbol& s : elf.symbols) {
        if (s.type == kElfSttSection || s.type == kElfSttFile || s.name.empty()) continue;
        const bool in_code = std::find(code_sections.begin(), code_sections.end(), s.shndx) != code_sections.end();
        const long named = routine_name_address(s.name);
        // A malformed func_ name is reported even when the symbol lies outside the code blocks;
        // well-formed ones there, and other names anywhere, are ignored.
        if (named == -2) {
            errors.push_back((in_code ? out.where(s.value) : elf.path) + ": '" + s.name +
                             "' is not 'func_' and six upper-case hex digits");
            continue;
        }
        if (!in_code || named < 0) continue;
        if (static_cast<uint32_t>(named) != s.value) {
            errors.push_back(out.where(s.value) + ": " + s.name + " landed at " + hex_addr(s.value) +
                             ": a routine's entry must be at the address its name gives");
        } else if (!out.instrs.count(s.value) && !out.inner_entries.count(s.value)) {
            errors.push_back(out.where(s.value) + ": " + s.name + " is not at an instruction");
        } else {
            out.entries.insert(s.value);
        }
    }

    // The adapter's hook sites that lie in translated code must be
    // instructions there.
    for (uint32_t site : hook_sites) {
        // Sites outside the code blocks are passed over; one inside must be the first byte of a
        // decoded instruction.
        const AsmBlock* b = out.block_at(site);
        if (b && b->code && !out.instrs.count(site))
            errors.push_back(out.where(site) + ": the instruction-hook site " + hex_addr(site) + " is not at an instruction");
    }
    return errors.size() == errors_before;
}
