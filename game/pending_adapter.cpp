// Temporary until the game adapter (brmk_spec) lands: the identity and names
// the executable needs to start, and nothing else. No test relies on it.
#include "game_spec.h"

namespace {

// temporary until brmk_spec lands
const GameSpec kPendingSpec = [] {
    GameSpec s{};
    s.display_name = "Brinemark 3: Tidereach";
    s.short_name = "BRMK";
    s.expected_rom_size = 0x200000;
    s.tier3_floor_default = 1;
    s.resume_main_loop_pc = 0x0A1E5E;
    s.main_cpu_speed_num = 5;
    s.main_cpu_speed_den = 4;
    return s;
}();

// temporary until brmk_spec lands
const GameRamLayout kPendingLayout = [] {
    GameRamLayout l{};
    l.game_mode_addr = 0xFFFF2799;
    return l;
}();

}  // namespace

const GameSpec& g_game_spec = kPendingSpec;        // temporary until brmk_spec lands
const GameRamLayout& g_game_layout = kPendingLayout;  // temporary until brmk_spec lands
