// The register file, the six memory entry points with the checks hidden in
// them (watchdog, bus ring, spin and mailbox detectors, I/O log, write
// trace, cycle budget), the per-instruction check, the traps and the tool
// access. The entry points run for every emulated access: plain globals, no
// allocation, no lock, no system call; every rare path is out of line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glue_internal.h"
#include "machine/genesis_machine.h"

M68KState g_cpu;
uint8_t g_ram[kRamSize];
uint8_t g_rom[kRomCapacity];
uint32_t g_rom_size;

uint64_t g_native_insn_count;
uint32_t g_audio_cycle_counter;
uint32_t g_cycle_accumulator;
constexpr uint32_t kVblankThresholdAtStart = 109312;  // 224 lines of 488 cycles
uint32_t g_vblank_threshold = kVblankThresholdAtStart;
uint64_t g_hybrid_cycle_counter;
uint64_t g_spin_yields;
uint64_t g_z80poll_yields;
uint64_t g_z80poll_fallback_hits;
uint64_t g_chunk_yield_count;
uint64_t g_game_fiber_yields;
MemWriteTraceFn g_mem_write_trace_fn;
RomReadWatchFn g_rom_read_watch_fn;
uint32_t g_account_limit;
uint64_t g_account_checks;
bool g_unmask_watch;
bool s_budget_deferred;
uint64_t s_budget_step_insn;
uint32_t s_limit_due;

int g_early_return;
uint8_t g_controller1_buttons;
uint8_t g_controller2_buttons;

int s_interleave_active;
int s_in_vblank_service;
int32_t s_cycle_budget;
uint32_t s_budget_cyc_seen;
GlueYieldSite s_yield_site = GLUE_YIELD_NONE;

uint32_t s_watchdog_counter;
uint64_t s_insn_watchdog_base;
uint32_t s_spin_addr;
int s_spin_count;
uint32_t s_z80poll_last_addr;
int s_z80poll_streak;
uint8_t* s_game_stack_top;
size_t s_game_stack_last_report;

BusRingEntry s_bus_ring[64];
uint32_t s_bus_ring_head;
uint64_t s_bus_ring_total;

int s_io_log_enabled;
int s_io_log_count;

namespace {


}  // namespace

// What a restart of the game fiber clears here: the frame's cycle counts,
// the watchdog and stack notes of the abandoned fiber, the last yield site.
void glue_memory_reset_for_restart() {
    g_cycle_accumulator = 0;
    g_audio_cycle_counter = 0;
    s_watchdog_counter = 0;
    s_game_stack_top = nullptr;
    s_game_stack_last_report = 0;
    s_yield_site = GLUE_YIELD_NONE;
    g_account_limit = 0;  // the first instruction takes the check and sets the limit
    s_budget_deferred = false;
    s_budget_step_insn = 0;
    g_unmask_watch = false;
    s_limit_due = 0;
}

// Everything above as a new process has it, except the cartridge image,
// which glue_init loads once for the process.
void glue_memory_reset() {
    glue_memory_reset_for_restart();
    std::memset(&g_cpu, 0, sizeof g_cpu);
    std::memset(g_ram, 0, sizeof g_ram);
    g_native_insn_count = 0;
    g_account_checks = 0;
    g_vblank_threshold = kVblankThresholdAtStart;
    g_hybrid_cycle_counter = 0;
    g_spin_yields = g_z80poll_yields = g_z80poll_fallback_hits = g_chunk_yield_count = 0;
    g_game_fiber_yields = 0;
    g_mem_write_trace_fn = nullptr;
    g_rom_read_watch_fn = nullptr;
    g_early_return = 0;
    g_controller1_buttons = g_controller2_buttons = 0;
    s_interleave_active = 0;
    s_in_vblank_service = 0;
    s_cycle_budget = 0;
    s_budget_cyc_seen = 0;
    s_insn_watchdog_base = 0;
    s_spin_addr = 0;
    s_spin_count = 0;
    s_z80poll_last_addr = 0;
    s_z80poll_streak = 0;
    std::memset(s_bus_ring, 0, sizeof s_bus_ring);
    s_bus_ring_head = 0;
    s_bus_ring_total = 0;
    s_io_log_enabled = 0;
    s_io_log_count = 0;
}

namespace {

constexpr uint32_t kAddrMask = 0xFFFFFF;
constexpr uint32_t kZ80BusReq = 0xA11100;
constexpr uint32_t kZ80Mailbox = 0xA01FFD;  // and $A01FFF
constexpr int kIoLogLines = 200;

GenesisBus* bus() { return &g_machine.bus; }

[[noreturn, gnu::cold, gnu::noinline]] void watchdog_check(uint32_t addr, int is_write, uint32_t val) {
    (void)val;
    char reason[96];
    snprintf(reason, sizeof reason, "watchdog: %u bus accesses without yield", kBusWatchdogLimit);
    crash_report_dump_persistent(reason, &g_cpu, addr, is_write, g_frame_count);
    dump_bus_ring();
    exit(2);
}

// Steps every entry point begins with: watchdog count and ring record.
inline void access_begin(uint32_t addr, BusKind kind, int is_write, uint32_t val) {
    if (++s_watchdog_counter == kBusWatchdogLimit) watchdog_check(addr, is_write, val);
    BusRingEntry& e = s_bus_ring[s_bus_ring_head & 63];
    e.addr = addr;
    e.kind = kind;
    s_bus_ring_head += 1;
    s_bus_ring_total += 1;
}

[[gnu::cold, gnu::noinline]] void budget_yield() {
    g_chunk_yield_count += 1;
    s_watchdog_counter = 0;
    glue_yield(GLUE_YIELD_BUDGET, "cycle-budget");
}

inline void budget_measure() {
    uint32_t now = g_audio_cycle_counter;
    if (now > s_budget_cyc_seen) s_cycle_budget -= static_cast<int32_t>(now - s_budget_cyc_seen);
    s_budget_cyc_seen = now;
    s_budget_step_insn = g_native_insn_count;
}

inline void budget_step() {
    if (s_interleave_active != 1 || s_in_vblank_service != 0) return;
    budget_measure();
    if (s_cycle_budget <= 0) budget_yield();
}

[[gnu::cold, gnu::noinline]] void spin_yield() {
    g_spin_yields += 1;
    glue_yield(GLUE_YIELD_SPIN, "spin-read");
    s_spin_count = 0;
}

// Word and long reads share one detector: a game reading one address over
// and over is waiting for something only another chip or an interrupt can
// change, so it gives up the rest of its scanline.
inline void spin_step(uint32_t addr) {
    if (s_in_vblank_service == 1) {
        s_spin_addr = 0;
        s_spin_count = 0;
    } else if (addr == s_spin_addr) {
        if (++s_spin_count > kSpinLimit && s_main_fiber) spin_yield();
    } else {
        s_spin_addr = addr;
        s_spin_count = 1;
    }
}

inline bool io_logged(uint32_t addr) {
    return s_io_log_enabled && addr >= 0xA10000 && addr <= 0xA1001F && s_io_log_count < kIoLogLines;
}

[[gnu::cold, gnu::noinline]] void io_log(const char* fmt, uint32_t addr, uint8_t v) {
    fprintf(stderr, fmt, addr, v, s_in_vblank_service, static_cast<unsigned long>(g_frame_count));
    s_io_log_count += 1;
}

// The sound driver's mailbox: answered with a yield so the Z80 gets to run,
// and with 0 (no bus read) once one address has been polled 256 times in a
// row. Returns true when the read is answered with 0 without the bus.
[[gnu::noinline]] bool z80_mailbox_poll(uint32_t addr) {
    if (!s_interleave_active || s_in_vblank_service) return true;
    if (addr == s_z80poll_last_addr) {
        if (++s_z80poll_streak > kZ80PollLimit) {
            g_z80poll_fallback_hits += 1;
            return true;
        }
    } else {
        s_z80poll_last_addr = addr;
        s_z80poll_streak = 1;
    }
    g_z80poll_yields += 1;
    glue_yield(GLUE_YIELD_Z80POLL, "z80-poll");
    return false;
}

// The word the bus answers at `a` (24-bit). Most reads go to work RAM or the
// cartridge; those two are answered here, without the call, and the VDP's
// ports (a game waiting polls them) without the bus's decoding, whenever the
// SRAM window (which the bus decodes before any of them) is closed. The
// last cartridge byte has no byte after it, so the word there is the bus's.
constexpr uint32_t kVdpPorts = 0xC00000;
constexpr uint32_t kVdpPortsSize = 0x10;
inline uint16_t bus_word(uint32_t a) {
    const GenesisBus& b = g_machine.bus;
    if (!(b.sram_present && b.sram_enabled)) {
        if (a > 0xFEFFFF) return static_cast<uint16_t>(g_ram[a & 0xFFFF] << 8 | g_ram[(a + 1) & 0xFFFF]);
        if (a < kRomCapacity - 1) return static_cast<uint16_t>(g_rom[a] << 8 | g_rom[a + 1]);
        if (a - kVdpPorts < kVdpPortsSize) return gbus_vdp_port_read(bus(), a);
    }
    return gbus_read16(bus(), a);
}

// The byte a byte read answers: the byte of the word at the even address
// that the address selects.
inline uint8_t bus_byte(uint32_t a) {
    const GenesisBus& b = g_machine.bus;
    uint16_t w;
    if (!(b.sram_present && b.sram_enabled)) {
        if (a > 0xFEFFFF) return g_ram[a & 0xFFFF];
        if (a < kRomCapacity) return g_rom[a];
        if (a - kVdpPorts < kVdpPortsSize) {
            w = gbus_vdp_port_read(bus(), a & ~1u);
            return static_cast<uint8_t>((a & 1) ? w : w >> 8);
        }
    }
    w = gbus_read16(bus(), a & ~1u);
    return static_cast<uint8_t>((a & 1) ? w : w >> 8);
}

// Word writes: work RAM is the bus's first case; the VDP's ports come after
// the SRAM window only, and take the stall of a transfer the write starts.
inline void bus_write_word(uint32_t a, uint16_t v) {
    if (a > 0xFEFFFF) {
        g_ram[a & 0xFFFF] = static_cast<uint8_t>(v >> 8);
        g_ram[(a + 1) & 0xFFFF] = static_cast<uint8_t>(v);
        return;
    }
    const GenesisBus& b = g_machine.bus;
    if (a - kVdpPorts < kVdpPortsSize && !(b.sram_present && b.sram_enabled)) {
        gbus_vdp_port_write(bus(), a, v);
        return;
    }
    gbus_write16(bus(), a, v);
}

inline void trace_byte(uint32_t addr, uint8_t v) { g_mem_write_trace_fn(addr & kAddrMask, v, g_audio_cycle_counter); }

inline void watch_rom_read(uint32_t addr, uint32_t bytes) {
    if (g_rom_read_watch_fn && addr < kRomCapacity) [[unlikely]] g_rom_read_watch_fn(addr, bytes);
}

}  // namespace

// ---------------------------------------------------------------------------
// Yields and the stack depth note.

void game_stack_note(const char* reason, const void* position) {
    auto pos = static_cast<const uint8_t*>(position);
    size_t used = s_game_stack_top > pos ? static_cast<size_t>(s_game_stack_top - pos) : 0;
    if (used < s_game_stack_last_report + (1u << 20) && used <= kGameStackRunaway) return;
    fprintf(stderr, "[STACK] reason=%s used=%zu frame=%lu a7=%06X vblank_service=%d\n", reason, used,
            static_cast<unsigned long>(g_frame_count), g_cpu.A[7] & kAddrMask, s_in_vblank_service);
    s_game_stack_last_report = used;
    if (used > kGameStackRunaway) {
        char why[160];
        snprintf(why, sizeof why, "game fiber stack runaway: %zu bytes used at %s", used, reason);
        crash_report_dump_persistent(why, &g_cpu, 0, 0, g_frame_count);
        exit(2);
    }
}

namespace {

// The yield itself, in every yield's own frame: the stack depth is noted
// only when it has grown by a megabyte since the last note (or runs away),
// which the note would find out itself, a call later.
[[gnu::always_inline]] inline void yield_to_scheduler(GlueYieldSite site, const char* reason) {
    const bool on_game = s_game_fiber && fiber_current() == s_game_fiber;
    if (on_game && s_game_stack_top) {
        const auto pos = static_cast<const uint8_t*>(__builtin_frame_address(0));
        const size_t used = s_game_stack_top > pos ? static_cast<size_t>(s_game_stack_top - pos) : 0;
        if (used >= s_game_stack_last_report + (1u << 20) || used > kGameStackRunaway) game_stack_note(reason, pos);
    }
    s_yield_site = site;
    if (on_game) g_game_fiber_yields += 1;
    fiber_switch(s_main_fiber);
}

}  // namespace

void glue_yield(GlueYieldSite site, const char* reason) { yield_to_scheduler(site, reason); }

void check_cycle_budget() { budget_step(); }

void glue_insn_watchdog() {
    uint64_t n = g_native_insn_count - s_insn_watchdog_base;
    if (n <= kInsnWatchdogLimit) return;
    char reason[128];
    snprintf(reason, sizeof reason, "instruction watchdog: %llu native insns without yielding",
             static_cast<unsigned long long>(n));
    const GenesisBus& b = g_machine.bus;
    const Z80Core& z = g_machine.z80;
    int nz = 0;
    for (uint8_t v : b.z80_ram) nz += v != 0;
    fprintf(stderr,
            "[OWN-DIAG] cpuPC=$%06X z80pc=$%04X z80_run=%d busreq=%d reset_off=%d bank=$%03X nz_z80ram=%d "
            "ram_F00D=$%02X ram_F00A=$%02X%02X\n",
            g_cpu.PC, z.pc, (!b.z80_busreq && b.z80_reset_off) ? 1 : 0, b.z80_busreq, b.z80_reset_off, b.z80_bank,
            nz, g_ram[0xF00D], g_ram[0xF00A], g_ram[0xF00B]);
    fprintf(stderr, "[OWN-DIAG] z80_ram[0..0x1F]:");
    for (int i = 0; i < 32; ++i) fprintf(stderr, " %02X", b.z80_ram[i]);
    fprintf(stderr, "  | around z80pc[$%04X-8..+8]:", z.pc);
    for (int a = static_cast<int>(z.pc) - 8; a <= static_cast<int>(z.pc) + 8; ++a)
        if (a >= 0 && a < 8192) fprintf(stderr, " %02X", b.z80_ram[a]);
    fprintf(stderr, "\n");
    crash_report_dump_persistent(reason, &g_cpu, 0, 0, g_frame_count);
    dump_bus_ring();
    exit(2);
}

void glue_check_vblank() {
    glue_insn_watchdog();
    if (s_own_vint_latched) [[unlikely]] glue_take_unmask();
    if (s_interleave_active == 1 && s_in_vblank_service == 0 && g_cycle_accumulator > kBudgetCheckAccumulator)
        budget_step();
    glue_account_rearm();
}

void glue_account_check() {
    if (g_unmask_watch && (g_cpu.SR & 0x0700) > 0x0500 && g_audio_cycle_counter < s_limit_due &&
        g_native_insn_count - s_insn_watchdog_base <= kInsnWatchdogLimit) {
        g_account_limit = s_limit_due;  // the mask still holds it
        return;
    }
    g_account_checks += 1;
    if (g_cycle_accumulator >= g_vblank_threshold) glue_check_vblank();
    else glue_account_rearm();
}

void glue_account_rearm() { account_rearm(); }

void glue_budget_settle() { budget_settle(); }

void glue_yield_for_interrupt_poll() {
    if (s_in_vblank_service == 1 || !s_main_fiber) return;
    s_watchdog_counter = 0;
    yield_to_scheduler(GLUE_YIELD_IRQPOLL, "irq-poll");
}

void glue_charge_68k_stall(uint32_t cycles) { g_audio_cycle_counter += cycles; }

GlueYieldSite glue_yield_site() { return s_yield_site; }

int glue_in_vblank_service() { return s_in_vblank_service; }

// ---------------------------------------------------------------------------
// Memory entry points.

uint16_t m68k_read16(uint32_t addr) {
    addr &= kAddrMask;
    watch_rom_read(addr, 2);
    access_begin(addr, BUS_R16, 0, 0);
    if (addr == kZ80BusReq) {
        uint16_t v = gbus_read16(bus(), addr);
        g_hybrid_cycle_counter += 10;
        budget_step();
        return v;
    }
    spin_step(addr);
    g_hybrid_cycle_counter += 10;
    budget_step();
    return bus_word(addr);
}

uint32_t m68k_read32(uint32_t addr) {
    addr &= kAddrMask;
    watch_rom_read(addr, 4);
    access_begin(addr, BUS_R32, 0, 0);
    spin_step(addr);
    g_hybrid_cycle_counter += 10;
    budget_step();
    const uint32_t hi = bus_word(addr);
    return hi << 16 | bus_word((addr + 2) & kAddrMask);
}

namespace {

// A byte read between the Z80's mailbox and its bus-request latch: those
// two and the addresses between them, which read as any other address.
[[gnu::noinline]] uint8_t read8_z80_side(uint32_t addr) {
    if (addr == kZ80BusReq) {
        uint8_t v = static_cast<uint8_t>(gbus_read16(bus(), kZ80BusReq) >> 8);
        s_z80poll_last_addr = 0;
        s_z80poll_streak = 0;
        g_hybrid_cycle_counter += 10;
        budget_step();
        return v;
    }
    if ((addr & 0xFFFFFD) == kZ80Mailbox) {
        if (z80_mailbox_poll(addr)) return 0;
    } else {
        s_z80poll_last_addr = 0;
        s_z80poll_streak = 0;
    }
    g_hybrid_cycle_counter += 10;
    budget_step();
    const uint8_t v = bus_byte(addr);
    if (io_logged(addr)) io_log("[IO-R] $%06X => 0x%02X (vblk=%d frame=%lu)\n", addr, v);
    return v;
}

}  // namespace

uint8_t m68k_read8(uint32_t addr) {
    addr &= kAddrMask;
    watch_rom_read(addr, 1);
    access_begin(addr, BUS_R8, 0, 0);
    if (addr - kZ80Mailbox <= kZ80BusReq - kZ80Mailbox) [[unlikely]]
        return read8_z80_side(addr);
    s_z80poll_last_addr = 0;
    s_z80poll_streak = 0;
    g_hybrid_cycle_counter += 10;
    budget_step();
    const uint8_t v = bus_byte(addr);
    if (io_logged(addr)) io_log("[IO-R] $%06X => 0x%02X (vblk=%d frame=%lu)\n", addr, v);
    return v;
}

void m68k_write8(uint32_t addr, uint32_t val) {
    addr &= kAddrMask;
    access_begin(addr, BUS_W8, 1, val);
    auto v = static_cast<uint8_t>(val);
    if (io_logged(addr)) io_log("[IO-W] $%06X <= 0x%02X (vblk=%d frame=%lu)\n", addr, v);
    g_hybrid_cycle_counter += 10;
    budget_step();
    if (g_mem_write_trace_fn) trace_byte(addr, v);
    if (addr > 0xFEFFFF) g_ram[addr & 0xFFFF] = v;  // the bus's first case
    else gbus_write8(bus(), addr, v);
}

void m68k_write16(uint32_t addr, uint32_t val) {
    addr &= kAddrMask;
    access_begin(addr, BUS_W16, 1, val);
    g_hybrid_cycle_counter += 10;
    budget_step();
    if (g_mem_write_trace_fn) {
        trace_byte(addr, static_cast<uint8_t>(val >> 8));
        trace_byte(addr + 1, static_cast<uint8_t>(val));
    }
    bus_write_word(addr, static_cast<uint16_t>(val));
}

void m68k_write32(uint32_t addr, uint32_t val) {
    addr &= kAddrMask;
    access_begin(addr, BUS_W32, 1, val);
    g_hybrid_cycle_counter += 10;
    budget_step();
    if (g_mem_write_trace_fn)
        for (uint32_t i = 0; i < 4; ++i) trace_byte(addr + i, static_cast<uint8_t>(val >> (24 - 8 * i)));
    bus_write_word(addr, static_cast<uint16_t>(val >> 16));
    bus_write_word((addr + 2) & kAddrMask, static_cast<uint16_t>(val));
}

// ---------------------------------------------------------------------------
// Traps: the game never recovers from these, so they end the process.

namespace {
[[noreturn]] void s_m68k_trap_die(unsigned vec, uint32_t pc, uint16_t opcode) {
    fprintf(stderr, "[ILLEGAL] m68k trap vec=%u pc=%06X opcode=%04X \xE2\x80\x94 abort\n", vec, pc, opcode);
    fflush(stderr);
    abort();
}
}  // namespace

void m68k_trap_vector(uint8_t vec) { s_m68k_trap_die(vec, g_cpu.PC, 0); }

void m68k_illegal_trap(uint32_t pc, uint16_t op) {
    unsigned vec = 4;  // ILLEGAL ($4AFC) and anything unrecognised
    if ((op & 0xF000) == 0xA000) vec = 10;
    else if (op >= 0xF000) vec = 11;
    s_m68k_trap_die(vec, pc, op);
}

// ---------------------------------------------------------------------------
// Tool access.

uint8_t glue_peek8(uint32_t addr) { return gbus_peek8(bus(), addr & kAddrMask); }

uint16_t glue_peek16(uint32_t addr) { return gbus_peek16(bus(), addr & kAddrMask); }

uint32_t glue_peek32(uint32_t addr) {
    return static_cast<uint32_t>(glue_peek16(addr)) << 16 | glue_peek16(addr + 2);
}

void glue_poke8(uint32_t addr, uint8_t val) {
    addr &= kAddrMask;
    if (addr > 0xFEFFFF) g_ram[addr & 0xFFFF] = val;
    else if (addr >= 0xA00000 && addr <= 0xA01FFF) bus()->z80_ram[addr & 0x1FFF] = val;
    else gbus_write8(bus(), addr, val);
}

void glue_poke16(uint32_t addr, uint16_t val) {
    addr &= kAddrMask;
    if (addr > 0xFEFFFF) {
        g_ram[addr & 0xFFFF] = static_cast<uint8_t>(val >> 8);
        g_ram[(addr + 1) & 0xFFFF] = static_cast<uint8_t>(val);
    } else if (addr >= 0xA00000 && addr <= 0xA01FFF) {
        // A 68000 word write to Z80 RAM stores only its high byte.
        bus()->z80_ram[addr & 0x1FFF] = static_cast<uint8_t>(val >> 8);
    } else {
        gbus_write16(bus(), addr, val);
    }
}

void glue_poke32(uint32_t addr, uint32_t val) {
    glue_poke16(addr, static_cast<uint16_t>(val >> 16));
    glue_poke16(addr + 2, static_cast<uint16_t>(val));
}

void dump_bus_ring() {
    uint64_t total = s_bus_ring_total;
    unsigned shown = total < 64 ? static_cast<unsigned>(total) : 64;
    fprintf(stderr, "\n  Bus ring (last %u of %llu accesses):\n", shown, static_cast<unsigned long long>(total));
    if (total == 0) return;
    static const char* const kLabels[] = {"R8", "R16", "R32", "W8", "W16", "W32"};
    uint32_t first = s_bus_ring_head - shown;
    for (unsigned i = 0; i < shown; ++i) {
        const BusRingEntry& e = s_bus_ring[(first + i) & 63];
        const char* label = e.kind < 6 ? kLabels[e.kind] : "??";
        fprintf(stderr, "    [%2u] %s $%06X\n", i, label, e.addr);
    }
}
