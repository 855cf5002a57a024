// The floor's run functions: the common core of one interpreted instruction
// (accepted PCs, the adapter's instruction hooks, decoding, execution, the
// cycle bookkeeping), the run rules that end each kind of run, the JMP
// discovery list and the executed-PC coverage of the cartridge area.
//
// Code that runs in the floor runs in loops (a decoder's inner loop, a
// routine copied into work RAM and called every frame), so each decoded
// instruction is kept by its address with everything the instruction alone
// decides: its cycle figures, its executor group, whether the adapter hooks
// it. A kept instruction is used only while the words at its address are
// still the words it was decoded from, so code the game rewrites in work RAM
// (or a cartridge image laid anew) is decoded afresh.
#include "m68k_interp.h"

#include <cstdlib>
#include <cstring>

#include "genesis_runtime.h"
#include "m68k_interp_internal.h"
#include "m68k_ops.h"
#include "m68k_timing.h"
#include "recomp_kit_timing.h"
#include "recomp_dispatch.h"  // the adapter's instruction hooks and the unwind count

uint32_t g_m68ki_bad_pc;
uint16_t g_m68ki_bad_op;
uint64_t g_m68ki_insn_count;
uint32_t g_m68ki_discover[kM68kiDiscoverMax];
int g_m68ki_discover_count;

namespace {

constexpr uint32_t kAddrMask = 0xFFFFFFu;
constexpr uint32_t kCartEnd = 0x400000;   // first address past the cartridge area
constexpr uint32_t kRamStart = 0xFF0000;  // work RAM (the 64 KiB window)
constexpr size_t kCovBytes = 256 * 1024;  // one bit per word of $000000-$3FFFFF

uint8_t* s_exec_cov;
GenesisRom s_busview;
bool s_busview_init;

// The cartridge area read straight from g_rom, without a call per byte: for
// an instruction that lies wholly inside the cartridge (at most ten bytes)
// it reads exactly the bytes busview_fetch8 would give. Set up with
// s_busview.
constexpr uint32_t kLongestInstruction = 10;
static_assert(kCartEnd == kRomCapacity);
GenesisRom s_cartview;

// What an instruction is charged: the floor's estimate (4 where it has
// none) and the timing tables' figure by M68kPath (-1 where none).
struct Charges {
    int16_t floor_cycles;
    int16_t table_cycles[4];
};

// One decoded instruction and what follows from it alone.
struct Decoded {
    M68KInstr ins;
    int8_t group;     // m68ki_exec_group
    uint8_t ext_own;  // m68ki_ext_own
    bool hook;        // one of the adapter's hook addresses
    Charges charges;
};

// The kept instructions, direct-mapped by address; allocated when the floor
// first runs, zeroed, so that only the pages of slots in use take memory. A
// slot's tag is the address it holds plus one (instructions start at even
// addresses), 0 while empty.
constexpr uint32_t kKeptSlots = 2048;
struct Kept {
    uint32_t tag;
    Decoded d;
};
Kept* s_kept;

enum RunKind { RUN_STEP, RUN_PLAIN, RUN_FRAMED, RUN_HANDLER, RUN_RAM_HANDLER };

struct Run {
    RunKind kind;
    uint32_t stop_pc;
    uint32_t* exit_pc;
    int depth;
    bool translated_time = false;  // charged the timing tables' figures (below)
};

const GenesisRom* busview() {
    if (!s_busview_init) {
        std::memset(&s_busview, 0, sizeof s_busview);
        s_busview.rom_data = g_rom;
        s_busview.rom_size = 0x1000000;
        s_busview.read8_override = busview_fetch8;
        std::memset(&s_cartview, 0, sizeof s_cartview);
        s_cartview.rom_data = g_rom;
        s_cartview.rom_size = kCartEnd;
        s_busview_init = true;
    }
    return &s_busview;
}

const GenesisRom* decode_view(uint32_t pc) {
    const GenesisRom* bus = busview();
    return pc <= kCartEnd - kLongestInstruction ? &s_cartview : bus;
}

}  // namespace

// The floor as a new process has it: no halt, no run, no discoveries, no
// coverage (the bitmap is freed) and the fetch views set up again on the
// next decode.
void m68k_interp_reset() {
    g_m68ki_bad_pc = 0;
    g_m68ki_bad_op = 0;
    g_m68ki_insn_count = 0;
    std::memset(g_m68ki_discover, 0, sizeof g_m68ki_discover);
    g_m68ki_discover_count = 0;
    std::free(s_exec_cov);
    s_exec_cov = nullptr;
    std::free(s_kept);
    s_kept = nullptr;
    std::memset(&s_busview, 0, sizeof s_busview);
    std::memset(&s_cartview, 0, sizeof s_cartview);
    s_busview_init = false;
    s_illegal_ea = 0;
}

namespace {

void cov_mark(uint32_t pc) {
    if (pc >= kCartEnd) return;
    if (!s_exec_cov) {
        s_exec_cov = static_cast<uint8_t*>(std::calloc(kCovBytes, 1));
        if (!s_exec_cov) return;
    }
    s_exec_cov[pc >> 4] |= static_cast<uint8_t>(1u << ((pc >> 1) & 7));
}

bool pc_accepted(const Run& run, uint32_t pc) {
    if (run.kind == RUN_HANDLER) return pc < kCartEnd;
    return pc < kCartEnd || pc >= kRamStart;
}

void begin_run() {
    g_m68ki_insn_count = 0;
    g_m68ki_discover_count = 0;
}

uint32_t long_at_sp(uint32_t offset) { return m68k_read32(g_cpu.A[7] + offset) & kAddrMask; }

// A hook at this PC has done the rest of the routine up to its final return;
// the floor performs that return. Returns true when the run ends here.
bool hook_return(Run& run) {
    if (run.depth == 0) {
        switch (run.kind) {
            case RUN_STEP:
                g_cpu.PC = m68ki_pop32() & kAddrMask;
                return true;
            case RUN_FRAMED:
            case RUN_RAM_HANDLER:
                *run.exit_pc = long_at_sp(0);
                return true;
            case RUN_HANDLER: return true;
            case RUN_PLAIN: break;
        }
    } else {
        run.depth -= 1;
    }
    g_cpu.PC = m68ki_pop32() & kAddrMask;
    return false;
}

// The instruction's own word at `a` as the decoder reads it, for an address
// where a kept instruction may lie (wholly inside the cartridge view or
// inside work RAM).
uint16_t code_word(uint32_t a) {
    const uint8_t* p = a < kCartEnd ? g_rom + a : g_ram + (a & 0xFFFFu);
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Where an instruction of up to ten bytes is read from the cartridge view
// or from work RAM without wrapping: only there are decodes kept.
bool keepable(uint32_t pc) {
    return (pc & 1) == 0 && (pc <= kCartEnd - kLongestInstruction || (pc >= kRamStart && pc <= kAddrMask + 1 - kLongestInstruction));
}

bool still_there(const M68KInstr& ins, uint32_t pc) {
    for (int i = 0; i < ins.word_count; ++i)
        if (code_word(pc + 2u * static_cast<uint32_t>(i)) != ins.words[i]) return false;
    return true;
}

void decode_afresh(uint32_t pc, Decoded& d) {
    m68k_decode(decode_view(pc), pc, &d.ins);
    d.group = static_cast<int8_t>(m68ki_exec_group(d.ins.mnemonic));
    d.ext_own = static_cast<uint8_t>(m68ki_ext_own(&d.ins));
    d.hook = game_instruction_hook_site(pc) != 0;
    const int est = interp_estimate_cycles(&d.ins);
    d.charges.floor_cycles = static_cast<int16_t>(est < 0 ? 4 : est);
    for (int path = M68K_PATH_ANY; path <= M68K_PATH_EXPIRED; ++path)
        d.charges.table_cycles[path] = static_cast<int16_t>(
            m68k_form_cycles(m68k_form_of(d.ins, static_cast<M68kPath>(path), kit::cycles::kRegisterShiftCount)));
}

// The instruction at `pc`: the kept one while its words are unchanged, else
// decoded afresh (into `spare`, and kept where it can be).
const Decoded* fetch(uint32_t pc, Decoded& spare) {
    if (!keepable(pc)) {
        decode_afresh(pc, spare);
        return &spare;
    }
    if (!s_kept) s_kept = static_cast<Kept*>(std::calloc(kKeptSlots, sizeof(Kept)));
    Kept* slot = s_kept ? &s_kept[(pc >> 1) & (kKeptSlots - 1)] : nullptr;
    if (slot && slot->tag == pc + 1 && still_there(slot->d.ins, pc)) return &slot->d;
    decode_afresh(pc, spare);
    // A word the decoder does not know has no length to check it by.
    if (slot && spare.ins.mnemonic != MN_OTHER) {
        slot->tag = pc + 1;
        slot->d = spare;
    }
    return &spare;
}

// What an executed instruction is charged: on the translation's time the
// timing tables' figure of the path it took, else (or where the tables have
// no row for it) the floor's estimate, and 4 where neither has one.
uint32_t charge(const Run& run, const M68KInstr& ins, const Charges& c, uint16_t sr_before, uint32_t next) {
    if (run.translated_time) {
        const int t = c.table_cycles[m68k_path_taken(ins, sr_before, next)];
        if (t >= 0) return static_cast<uint32_t>(t);
    }
    return static_cast<uint32_t>(c.floor_cycles);
}

// The run rules that end a run before the instruction executes. Returns true
// when the run ends with status 0.
bool ends_before(Run& run, const M68KInstr& ins, const Charges& c) {
    const M68KMnemonic mn = ins.mnemonic;
    const bool ret = mn == MN_RTS || mn == MN_RTR;
    switch (run.kind) {
        case RUN_FRAMED:
        case RUN_RAM_HANDLER:
            if (ret && run.depth == 0) {
                *run.exit_pc = long_at_sp(mn == MN_RTR ? 2 : 0);
                return true;
            }
            if (run.kind == RUN_RAM_HANDLER && mn == MN_RTE) {
                // Drop the return addresses of the calls still open and
                // leave the return from interrupt to the dispatcher.
                g_cpu.A[7] += 4u * static_cast<uint32_t>(run.depth);
                *g_rte_pending_ptr = 1;
                m68k_account(charge(run, ins, c, g_cpu.SR, 0));
                return true;
            }
            return false;
        case RUN_HANDLER:
            if (mn != MN_RTE || run.depth != 0) return false;
            // On the translation's time the RTE is charged, as the
            // translated handler's own RTE is; the caller restores what it
            // would pop.
            if (run.translated_time) m68k_account(charge(run, ins, c, g_cpu.SR, 0));
            return true;
        default: return false;
    }
}

int halt(int status, uint32_t pc, const M68KInstr* ins) {
    g_m68ki_bad_pc = pc;
    if (ins) g_m68ki_bad_op = ins->words[0];
    return status;
}

int run_loop(Run& run) {
    Decoded spare;
    M68KInstr ins;
    for (;;) {
        const uint32_t pc = g_cpu.PC & kAddrMask;
        g_cpu.PC = pc;
        if (run.kind == RUN_PLAIN && pc == (run.stop_pc & kAddrMask)) return M68KI_OK;
        if (!pc_accepted(run, pc)) return halt(M68KI_HALT_BADADDR, pc, nullptr);

        const Decoded* k = fetch(pc, spare);
        if (k->hook) {
            if (genesis_game_instruction_hook(pc)) {
                if (hook_return(run)) return M68KI_OK;
                continue;
            }
            k = fetch(pc, spare);  // what the hook left at the address
        }
        // The instruction is run from a copy, and everything else the run
        // needs of it is taken now: the game fiber may yield inside one of
        // its accesses, and a handler run in the floor meanwhile may reuse
        // the kept slot.
        ins = k->ins;
        const Charges c = k->charges;
        const int group = k->group, ext_own = k->ext_own;
        const M68KMnemonic mn = k->ins.mnemonic;
        if (ends_before(run, ins, c)) return M68KI_OK;

        cov_mark(pc);
        uint32_t next = pc;
        const uint16_t sr_before = g_cpu.SR;
        const int st = m68ki_execute_in(&ins, group, ext_own, &next);
        if (st != M68KI_OK) return halt(st, pc, &ins);
        if (mn == MN_JSR || mn == MN_BSR) run.depth += 1;
        if (mn == MN_RTS || mn == MN_RTR) run.depth -= 1;
        g_cpu.PC = next & kAddrMask;
        if ((g_cpu.SR ^ sr_before) & 0x0700) m68k_sr_written();

        m68k_account(charge(run, ins, c, sr_before, next));  // may switch fibers; the PC is read again

        if (run.kind == RUN_STEP) return M68KI_OK;
        if (++g_m68ki_insn_count > kM68kiInsnLimit) return halt(M68KI_HALT_GUARD, g_cpu.PC & kAddrMask, nullptr);
    }
}

// A run that ends at a return and reports where it returns to; the exit PC
// is 0 whenever the run halts.
int run_to_exit(RunKind kind, uint32_t entry_pc, uint32_t* exit_pc, bool translated_time = false) {
    uint32_t local = 0;
    if (!exit_pc) exit_pc = &local;
    *exit_pc = 0;
    begin_run();
    g_cpu.PC = entry_pc & kAddrMask;
    Run run{kind, 0, exit_pc, 0, translated_time};
    const int st = run_loop(run);
    if (st != M68KI_OK) *exit_pc = 0;
    return st;
}

}  // namespace

uint32_t busview_fetch8(uint32_t addr, void*) {
    addr &= kAddrMask;
    if (addr >= kRamStart) return g_ram[addr & 0xFFFFu];
    if (addr < kCartEnd) return g_rom[addr];
    return 0xFFFFFFFFu;
}

int m68k_interp_step() {
    Run run{RUN_STEP, 0, nullptr, 0};
    return run_loop(run);
}

M68kPath m68k_path_taken(const M68KInstr& ins, uint16_t sr_before, uint32_t next) {
    const int cc = (ins.words[0] >> 8) & 15;
    next &= kAddrMask;
    switch (ins.mnemonic) {
        case MN_Bcc: return next == (ins.target_addr & kAddrMask) ? M68K_PATH_TAKEN : M68K_PATH_NOT_TAKEN;
        case MN_Scc: return m68k_cond(cc, sr_before) ? M68K_PATH_TAKEN : M68K_PATH_NOT_TAKEN;
        case MN_DBcc:
            if (m68k_cond(cc, sr_before)) return M68K_PATH_NOT_TAKEN;
            return next == (ins.target_addr & kAddrMask) ? M68K_PATH_TAKEN : M68K_PATH_EXPIRED;
        default: return M68K_PATH_ANY;
    }
}

int m68k_table_cycles(const M68KInstr& ins, uint16_t sr_before, uint32_t next) {
    return m68k_form_cycles(
        m68k_form_of(ins, m68k_path_taken(ins, sr_before, next), kit::cycles::kRegisterShiftCount));
}

int m68k_interp_step_on_translated_time() {
    Run run{RUN_STEP, 0, nullptr, 0};
    run.translated_time = true;
    return run_loop(run);
}

int m68k_interp_run(uint32_t entry_pc, uint32_t stop_pc) {
    begin_run();
    g_cpu.PC = entry_pc & kAddrMask;
    Run run{RUN_PLAIN, stop_pc, nullptr, 0};
    return run_loop(run);
}

int m68k_interp_run_framed(uint32_t entry_pc, uint32_t* exit_pc) {
    return run_to_exit(RUN_FRAMED, entry_pc, exit_pc);
}

int m68k_interp_run_handler(uint32_t entry_pc, bool translated_time) {
    begin_run();
    g_cpu.PC = entry_pc & kAddrMask;
    Run run{RUN_HANDLER, 0, nullptr, 0, translated_time};
    return run_loop(run);
}

int m68k_interp_run_ram_handler(uint32_t entry_pc, uint32_t* exit_pc, bool translated_time) {
    return run_to_exit(RUN_RAM_HANDLER, entry_pc, exit_pc, translated_time);
}

int m68k_interp_cov_active() { return s_exec_cov != nullptr; }

long m68k_interp_cov_dump(FILE* out) {
    if (!s_exec_cov) return -1;
    long lines = 0;
    for (size_t byte = 0; byte < kCovBytes; ++byte) {
        const uint8_t b = s_exec_cov[byte];
        if (!b) continue;
        for (int bit = 0; bit < 8; ++bit) {
            if (!(b & (1u << bit))) continue;
            // Byte pc >> 4 holds bit (pc >> 1) & 7: the bit index is pc / 2.
            const uint32_t pc = static_cast<uint32_t>((byte * 8 + static_cast<size_t>(bit)) * 2);
            if (out) std::fprintf(out, "%06X\n", pc);
            ++lines;
        }
    }
    return lines;
}
