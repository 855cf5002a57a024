// The game adapter of the test cartridge executable (brmk_testcart): the
// identity of the image assembled at build time, and hooks that run the
// cartridge, which has no translated routines, in the interpreter floor
// from its reset vector, with its interrupt handlers found through the
// exception vectors.
#include "game_spec.h"
#include "genesis_runtime.h"
#include "m68k_interp.h"
#include "testcart_identity.h"

namespace {

constexpr uint32_t kAddrMask = 0xFFFFFF;
// An odd address is never a PC: the run only ever stops on a halt.
constexpr uint32_t kNoStop = 0xFFFFFF;

// The whole program runs in the floor. A run that hits the floor's
// runaway guard (the cartridge never returns) simply continues where it
// stopped; any other halt ends the program and parks the game fiber.
void testcart_entry() {
    uint32_t pc = glue_peek32(4) & kAddrMask;
    for (;;) {
        if (m68k_interp_run(pc, kNoStop) != M68KI_HALT_GUARD) return;
        pc = g_cpu.PC & kAddrMask;
    }
}

void testcart_vblank() { m68k_interp_run_handler(glue_peek32(0x78) & kAddrMask); }
void testcart_hblank() { m68k_interp_run_handler(glue_peek32(0x70) & kAddrMask); }

const char* const kTrainerLabels[] = {nullptr};

const GameSpec kSpec = [] {
    GameSpec s{};
    s.display_name = "Test Cartridge";
    s.short_name = "TEST";
    s.expected_rom_crc32 = kTestCartCrc32;
    s.expected_rom_size = kTestCartSize;
    s.tier3_floor_default = 1;
    s.call_entry_point = testcart_entry;
    s.call_vblank = testcart_vblank;
    s.call_hblank = testcart_hblank;
    s.trainer_labels = kTrainerLabels;
    s.main_cpu_speed_num = 5;
    s.main_cpu_speed_den = 4;
    return s;
}();

const GameRamLayout kLayout = [] {
    GameRamLayout l{};
    l.game_mode_addr = 0xFFFF2799;
    return l;
}();

}  // namespace

const GameSpec& g_game_spec = kSpec;
const GameRamLayout& g_game_layout = kLayout;
