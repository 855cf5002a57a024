#include "test_adapter.h"

namespace testadapter {

namespace {
// Constant expressions, so that the records are initialised before any
// code runs and an installer running at start-up may overwrite them.
constexpr GameSpec defaults() {
    GameSpec s{};
    s.display_name = "Test Cartridge";
    s.short_name = "TEST";
    s.expected_rom_size = 0x200000;
    s.tier3_floor_default = 1;
    s.main_cpu_speed_num = 5;
    s.main_cpu_speed_den = 4;
    return s;
}
constexpr GameRamLayout layout_defaults() {
    GameRamLayout l{};
    l.game_mode_addr = 0xFFFF2799;
    return l;
}
}  // namespace

constinit GameSpec spec = defaults();
constinit GameRamLayout layout = layout_defaults();

void reset() {
    spec = defaults();
    layout = layout_defaults();
}

}  // namespace testadapter

const GameSpec& g_game_spec = testadapter::spec;
const GameRamLayout& g_game_layout = testadapter::layout;
