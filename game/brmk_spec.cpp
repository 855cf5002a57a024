// The adapter's tables: the game's identity and the image it accepts, how
// the game is entered and interrupted, where it resumes after a state load,
// the trainer menu, the CPU speed ratio, and the RAM map the runtime reads.
// The hooks that need more than a line live in brmk_spec_hooks.cpp (the
// corrections of the game's own code, which the routine bench installs in
// the test adapter too) and brmk_spec_state.cpp.
#include "brmk_spec.h"

#include "brmk_layout.h"
#include "brmk_resume_sites.h"
#include "recomp_dispatch.h"

#ifndef BRMK_ROM_CRC32
#define BRMK_ROM_CRC32 0x00000000u
#endif

namespace {

constexpr uint32_t kResetEntry = 0x000200;  // the cartridge's reset code

constexpr const char* kTrainerLabels[] = {
    "INFINITE LIVES",        "INFINITE HEALTH",          "INFINITE FROG LIVES",   "INFINITE JUMPS",
    "INFINITE JETPACK FUEL", "INFINITE INVULNERABILITY", "EXIT LEVEL FROM PAUSE", "AMMO TYPE OVERRIDE",
    nullptr,
};
constexpr const char* kAmmoTypes[] = {"APPLE", "STRAWBERRY", "ORANGE", "PUDDING", "CUPCAKE", nullptr};

constexpr GameSpec make_spec() {
    GameSpec s{};
    s.display_name = "Brinemark 3: Tidereach";
    s.short_name = "BRMK";
    s.expected_rom_crc32 = BRMK_ROM_CRC32;
    s.expected_rom_size = 0x200000;
    s.tier3_floor_default = 1;
    s.sram_start = 0;
    s.sram_end = 0;
    s.call_entry_point = brmk_call_entry_point;
    s.call_vblank = brmk_call_vblank;
    s.call_hblank = brmk_call_hblank;
    s.resume_main_loop_pc = kBrmkMapModeLoop;
    s.portable_load_fixup = brmk_portable_load_fixup;
    s.save_resume_pc = brmk_save_resume_pc;
    s.dispatch_main_loop_pc = 0;
    s.on_state_loaded = brmk_on_state_loaded;
    s.trainer_labels = kTrainerLabels;
    s.trainer_item_count = 8;
    s.trainer_apply = brmk_trainer_apply;
    s.trainer_choice_title = "AMMO TYPE";
    s.trainer_choice_values = kAmmoTypes;
    s.trainer_choice_count = 5;
    s.instruction_hook = brmk_instruction_hook;
    s.rts_continuation = brmk_rts_continuation;
    s.main_cpu_speed_num = 5;
    s.main_cpu_speed_den = 4;
    s.frame_record_version = 0;
    s.command_count = 0;
    // The hooks' pending state must follow rollback snapshots (see
    // brmk_spec.h); this is the one adapter member the game uses beyond
    // what it names for itself.
    s.rb_state_save = brmk_rb_state_save;
    s.rb_state_load = brmk_rb_state_load;
    // Where a portable load can take the game up (see kResumeSites).
    s.resume_sites = kBrmkResumeSites;
    s.resume_site_count = static_cast<int>(sizeof kBrmkResumeSites / sizeof kBrmkResumeSites[0]);
    return s;
}

constexpr GameRamLayout make_layout() {
    GameRamLayout l{};
    l.game_mode_addr = 0xFF000000u | brmk::game_mode;  // $FFFF2799
    return l;
}

constexpr GameSpec kSpec = make_spec();
constexpr GameRamLayout kLayout = make_layout();

}  // namespace

const GameSpec& g_game_spec = kSpec;
const GameRamLayout& g_game_layout = kLayout;

// ---------------------------------------------------------------------------
void brmk_call_entry_point() { recomp_call_addr(kResetEntry); }

// Both interrupts go through the jump slots the game keeps in work RAM, so a
// screen that installs its own handler there is honoured.
void brmk_call_vblank() { recomp_call_addr(brmk::ram_vblank_vector); }

void brmk_call_hblank() { recomp_call_addr(brmk::ram_hblank_vector); }

uint32_t brmk_save_resume_pc(uint8_t game_mode) { return game_mode == 0 ? kBrmkMapModeLoop : kBrmkLevelPlayLoop; }
