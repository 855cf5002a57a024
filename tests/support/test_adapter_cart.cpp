// The adapter of the synthetic test cartridge (see test_adapter.h). The
// test-cartridge executable carries the cartridge's translated routines, so
// the entry and the interrupt handlers run translated there; a program
// without them (an in-process test) interprets every address the dispatcher
// is asked to run in the floor for good, and the handlers from the exception
// vectors.
#include <cstdio>

#include "genesis_runtime.h"
#include "m68k_interp.h"
#include "recomp_dispatch.h"
#include "test_adapter.h"

namespace testadapter {

namespace {

constexpr uint32_t kAddrMask = 0xFFFFFF;
constexpr uint32_t kResetVector = 0x000004;
constexpr uint32_t kLevel4Vector = 0x000070;
constexpr uint32_t kLevel6Vector = 0x000078;
// An odd address is never reached by a PC: the run stops only on a halt.
constexpr uint32_t kNoStop = 0xFFFFFF;

constexpr const char* kTrainerLabels[] = {"FREEZE FRAME COUNTER", "SET MARKER", nullptr};
constexpr const char* kMarkerValues[] = {"ZERO", "ONE", "TWO", nullptr};

// Interprets the cartridge from `addr` for good: a run stopped by the
// floor's runaway guard goes on where it stopped. Any other end is a halt.
int cart_run(uint32_t addr) {
    uint32_t pc = addr & kAddrMask;
    for (;;) {
        const int status = m68k_interp_run(pc, kNoStop);
        if (status != M68KI_HALT_GUARD) {
            std::fprintf(stderr, "[TESTCART] floor halted st=%d at PC=$%06X op=$%04X\n", status,
                         g_m68ki_bad_pc & kAddrMask, g_m68ki_bad_op);
            return 1;
        }
        pc = g_cpu.PC & kAddrMask;
    }
}

uint32_t vector(uint32_t at) { return glue_peek32(at) & kAddrMask; }

void cart_entry() { recomp_call_addr(vector(kResetVector)); }
// A handler with a translation runs through the dispatcher; without one it
// is interpreted up to its RTE.
void cart_handler(uint32_t at) {
    const uint32_t entry = vector(at);
    if (recomp_lookup(entry)) recomp_call_addr(entry);
    else m68k_interp_run_handler(entry);
}
void cart_vblank() { cart_handler(kLevel6Vector); }
void cart_hblank() { cart_handler(kLevel4Vector); }
uint32_t cart_resume_pc(uint8_t) { return vector(kResetVector); }

void cart_trainer_apply(uint32_t mask, int choice) {
    if (mask & 1) glue_poke32(kCartFrameCounter, 0);
    if ((mask & 2) && choice >= 0 && choice <= 2) glue_poke8(kCartMarker, static_cast<uint8_t>(choice));
}

void cart_on_state_loaded() { glue_poke8(kCartLoadCount, static_cast<uint8_t>(glue_peek8(kCartLoadCount) + 1)); }

// The restarted main loop must see its vertical blanks again.
void cart_portable_load_fixup() { g_cpu.SR = static_cast<uint16_t>(g_cpu.SR & 0xF8FF); }

}  // namespace

GameSpec cart_spec(uint32_t image_size, uint32_t image_crc32) {
    GameSpec s{};
    s.display_name = "Test Cartridge";
    s.short_name = "TEST";
    s.expected_rom_crc32 = image_crc32;
    s.expected_rom_size = image_size;
    s.tier3_floor_default = 1;
    s.call_entry_point = cart_entry;
    s.call_vblank = cart_vblank;
    s.call_hblank = cart_hblank;
    s.resume_main_loop_pc = kCartResumeFallback;
    s.portable_load_fixup = cart_portable_load_fixup;
    s.save_resume_pc = cart_resume_pc;
    s.on_state_loaded = cart_on_state_loaded;
    s.trainer_labels = kTrainerLabels;
    s.trainer_item_count = 2;
    s.trainer_apply = cart_trainer_apply;
    s.trainer_choice_title = "MARKER";
    s.trainer_choice_values = kMarkerValues;
    s.trainer_choice_count = 3;
    s.dispatch_override = cart_run;
    s.main_cpu_speed_num = 5;
    s.main_cpu_speed_den = 4;
    return s;
}

GameRamLayout cart_layout() {
    GameRamLayout l{};
    l.game_mode_addr = 0xFFFF2799;
    return l;
}

void use_cart(uint32_t image_size, uint32_t image_crc32) {
    spec = cart_spec(image_size, image_crc32);
    layout = cart_layout();
}

}  // namespace testadapter
