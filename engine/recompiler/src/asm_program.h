// The game's program as the assembler and linker left it: the cartridge
// image with its code and data blocks, where each instruction came from in
// the source, the routine entries and the notes the source's
// annotation macros leave. Loading it checks everything the bytes and the
// notes must agree on, each fault naming its source line.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dwarf_lines.h"
#include "elf_image.h"
#include "m68k_decoder.h"

// The notes of the annotation macros (section .brmk.notes: three longs a
// note: kind, the address of the instruction it qualifies, an argument).
enum AsmNoteKind : uint32_t {
    kNotePoll = 1,    // the branch is the back edge of a loop that waits for an interrupt
    kNoteSplit = 2,   // at this return or jump the routine has popped `arg` bytes of its own
    kNoteAt = 4,      // the instruction must be at address `arg`
    kNoteEntry = 5,   // the instruction is a routine entry (named by where it landed)
    kNoteOpcode = 6,  // the word `arg` here is an instruction the assembler has no mnemonic for
    kNoteInnerEntry = 7,  // a routine entry lies `arg` bytes into this instruction's own bytes
    // Register contracts (CHANGES, KEEPS, DEPARTS): these notes stand at the
    // routine they describe, not at an instruction.
    kNoteContract = 8,          // a routine's contract: `arg` 0 lists what changes, 1 what is kept, 2 all that is kept
    kNoteContractRegister = 9,  // a register of that list (d0-d7 0-7, a0-a6 8-14, usp 15)
    kNoteContractRoutine = 10,  // a routine of that list: what its contract changes changes too
    kNoteDeparts = 11,          // a register changed beyond the contract (no form of the room keeps it)
    kNoteDepartsRoutine = 12,   // a name that is no register after DEPARTS (refused)
    kNoteKeptAround = 13,       // KEEPS_AROUND: `arg` = the callee + (the register << 24)
    kNoteKeptAroundName = 14,   // a name that is no register after KEEPS_AROUND (refused)
    kNoteRanged = 15,           // RANGED: the contract holds for arguments in range
    kNoteRestores = 16,         // CONTRACT_EXCEPT: `arg` = the callee + (the register << 24) + (reason << 28)
    kNoteRestoresName = 17,     // a name that is no register after CONTRACT_EXCEPT (refused)
    kNoteNeverReturns = 18,     // this jump to an address a register chooses goes where nothing returns
    kNoteTable = 19,            // TABLE: the routine `arg` is an entry of the table this jump or call indexes
    kNoteTargets = 20,          // TARGETS: the routine `arg` is one this jump or call through a register reaches
};

// True for the kinds that describe a routine rather than an instruction.
inline bool asm_note_is_contract(uint32_t kind) { return kind >= kNoteContract && kind <= kNoteRestoresName; }

struct AsmNote {
    uint32_t kind;
    uint32_t addr;
    uint32_t arg;
};

struct AsmBlock {
    std::string section;
    uint32_t addr;
    uint32_t size;
    bool code;
};

struct AsmInstr {
    M68KInstr ins;
    int file;
    int line;
};

struct AsmProgram {
    std::vector<uint8_t> image;  // unused space holds ILLEGAL words ($4AFC)
    std::vector<AsmBlock> blocks;
    std::vector<std::string> files;
    std::map<uint32_t, AsmInstr> instrs;  // instruction starts in code blocks
    std::set<uint32_t> entries;
    // Entries inside the bytes of another instruction (INNER_ENTRY): the
    // entry and the address of the instruction that holds it.
    std::map<uint32_t, uint32_t> inner_entries;
    std::multimap<uint32_t, AsmNote> notes;
    std::vector<uint32_t> hook_sites;

    // "file:line" of the instruction at or after `addr` (or, past the last
    // one, of the last), for messages; "$addr" when there is none.
    std::string where(uint32_t addr) const;
    bool has_note(uint32_t addr, uint32_t kind, uint32_t* arg = nullptr) const;
    // The block that holds `addr`, or null (blocks are sorted and, once the
    // program has loaded, do not overlap).
    const AsmBlock* block_at(uint32_t addr) const;
};

// The notes of a linked program, in the order the section holds them;
// false when the section is not whole notes (those that are whole are read).
bool asm_read_notes(const ElfFile& elf, std::vector<AsmNote>& out);

// Reads the linked program. `image_size` is the cartridge size the image is
// built to; `hook_sites` are the adapter's instruction-hook addresses.
// Every fault goes to `errors`; the program is usable only when none did.
bool asm_program_load(const ElfFile& elf, uint32_t image_size, const std::vector<uint32_t>& hook_sites,
                      AsmProgram& out, std::vector<std::string>& errors);
