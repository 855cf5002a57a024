#include "floor_harness.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "m68k_interp.h"

M68KState g_cpu;
uint8_t g_ram[kRamSize];
uint8_t g_rom[kRomCapacity];
uint32_t g_rom_size;
uint64_t g_native_insn_count;
uint32_t g_audio_cycle_counter;
uint32_t g_cycle_accumulator;
uint32_t g_vblank_threshold = 109312;
uint32_t g_account_limit;  // 0: every instruction takes the check
bool g_unmask_watch;
uint64_t g_frame_count;

FloorHarness g_harness;
int* g_rte_pending_ptr = &g_harness.rte_pending;

namespace {

// The rest of the 24-bit space, allocated on first use.
std::unique_ptr<uint8_t[]> s_other;
// May hold duplicates. Bytes set directly in g_ram or g_rom are not listed, so harness_reset
// leaves them alone.
std::vector<uint32_t> s_touched;

// Only the low 24 bits count: 0xFFFFF000 becomes 0xFFF000 and lands on g_ram[0xF000].
uint8_t* cell(uint32_t addr) {
    addr &= 0xFFFFFFu;
    if (addr < kRomCapacity) return &g_rom[addr];
    if (addr >= 0xFF0000u) return &g_ram[addr & 0xFFFFu];
    if (!s_other) s_other = std::make_unique<uint8_t[]>(0x1000000);
    return &s_other[addr];
}

// Runs before the data is touched, so a read returns what the callback has just stored. Kinds 0 to
// 2 are the reads.
void note(uint32_t addr, int kind) {
    if (g_harness.log_accesses) g_harness.accesses.emplace_back(addr & 0xFFFFFFu, kind);
    if (kind <= 2 && g_harness.during_next_read) {
        void (*run)() = g_harness.during_next_read;
        // Cleared before the call, otherwise a read made by the callback would start it again.
        g_harness.during_next_read = nullptr;
        run();
    }
}

void store8(uint32_t addr, uint8_t v) {
    addr &= 0xFFFFFFu;
    s_touched.push_back(addr);
    *cell(addr) = v;
    if (g_harness.log_accesses) g_harness.written.emplace_back(addr, v);
}

// High byte first. Each byte is mapped on its own, so a word at 0xFFFFFF takes its low byte from
// address 0.
uint16_t load16(uint32_t addr) { return static_cast<uint16_t>(*cell(addr) << 8 | *cell(addr + 1)); }

}  // namespace

void harness_reset() {
    // Needs the list before it is cleared. Bytes go back to zero, not to an earlier value.
    for (uint32_t a : s_touched) *cell(a) = 0;
    s_touched.clear();
    std::memset(&g_cpu, 0, sizeof g_cpu);
    g_native_insn_count = 0;
    g_audio_cycle_counter = 0;
    g_cycle_accumulator = 0;
    g_vblank_threshold = 109312;
    g_harness.vblank_checks = 0;
    // Logging is off after a reset, so a test turns it on afterwards.
    g_harness.log_accesses = false;
    g_harness.accesses.clear();
    g_harness.written.clear();
    g_harness.hook_sites.clear();
    g_harness.hooks_called.clear();
    g_harness.hook_answer = 0;
    g_harness.rte_pending = 0;
    g_harness.during_next_read = nullptr;
    // The floor keeps what it decoded with the adapter's answer about hook
    // sites, which a real adapter never changes; these tests change them.
    m68k_interp_reset();
}

uint8_t harness_peek8(uint32_t addr) { return *cell(addr); }
void harness_poke8(uint32_t addr, uint8_t v) {
    s_touched.push_back(addr & 0xFFFFFFu);
    *cell(addr) = v;
}
void harness_load(uint32_t addr, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) harness_poke8(addr + static_cast<uint32_t>(i), bytes[i]);
}
uint32_t harness_peek32(uint32_t addr) { return static_cast<uint32_t>(load16(addr)) << 16 | load16(addr + 2); }
void harness_poke32(uint32_t addr, uint32_t v) {
    for (int i = 0; i < 4; ++i) harness_poke8(addr + static_cast<uint32_t>(i), static_cast<uint8_t>(v >> (24 - 8 * i)));
}

uint8_t m68k_read8(uint32_t addr) {
    note(addr, 0);
    return *cell(addr);
}
uint16_t m68k_read16(uint32_t addr) {
    note(addr, 1);
    return load16(addr);
}
uint32_t m68k_read32(uint32_t addr) {
    note(addr, 2);
    return static_cast<uint32_t>(load16(addr)) << 16 | load16(addr + 2);
}
void m68k_write8(uint32_t addr, uint32_t val) {
    note(addr, 3);
    store8(addr, static_cast<uint8_t>(val));
}
void m68k_write16(uint32_t addr, uint32_t val) {
    note(addr, 4);
    store8(addr, static_cast<uint8_t>(val >> 8));
    store8(addr + 1, static_cast<uint8_t>(val));
}
void m68k_write32(uint32_t addr, uint32_t val) {
    // One access in the log, but four entries in the written bytes.
    note(addr, 5);
    for (int i = 0; i < 4; ++i) store8(addr + static_cast<uint32_t>(i), static_cast<uint8_t>(val >> (24 - 8 * i)));
}

void glue_check_vblank() { g_harness.vblank_checks += 1; }
void glue_account_check() {
    // The accumulator is not reduced here, so once it reaches the threshold every further call
    // counts another check.
    if (g_cycle_accumulator >= g_vblank_threshold) glue_check_vblank();
}

int game_instruction_hook_site(uint32_t pc) {
    // The PC is masked before the comparison, so hook_sites must hold 24-bit addresses.
    return std::find(g_harness.hook_sites.begin(), g_harness.hook_sites.end(), pc & 0xFFFFFFu) != g_harness.hook_sites.end();
}
int genesis_game_instruction_hook(uint32_t pc) {
    g_harness.hooks_called.push_back(pc);
    return g_harness.hook_answer;
}
