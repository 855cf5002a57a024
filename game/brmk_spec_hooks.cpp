// The adapter's corrections of the game's own code, keyed by address (the
// instruction hooks and the RTS continuation), the hooks that let a
// restarted level take up the pause's question (asked, or answered and
// closing), and the trainer's RAM pokes.
// Apart from the adapter's tables so that the routine bench can install the
// same corrections in the test adapter: game routines then behave at their
// hook sites as they do in the product.
#include <cstdio>
#include <iterator>

#include "brmk_layout.h"
#include "brmk_resume_sites.h"
#include "brmk_spec.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "m68k_interp.h"

int s_exit_level_enabled;
int s_fcfb_patched;
uint8_t s_fcfb_saved;
int s_busreq_depth;
uint16_t s_busreq_sr;
int s_jump_button_held;
uint8_t s_closing_step;

void brmk_adapter_reset() {
    s_exit_level_enabled = 0;
    s_fcfb_patched = 0;
    s_fcfb_saved = 0;
    s_busreq_depth = 0;
    s_busreq_sr = 0;
    s_jump_button_held = 0;
    s_closing_step = 0;
}

namespace {

constexpr uint32_t kAddrMask = 0xFFFFFF;
constexpr uint16_t kSrMask = 0x0700;       // interrupt mask I2-I0
constexpr uint16_t kSrFlagsNZVC = 0x000F;  // the flags a MOVE sets
constexpr uint16_t kSrZero = 0x0004;
constexpr uint32_t kDecompressEpilogue = 0x0B6DE6;
constexpr uint32_t kPlaneBTable = 0xE000;  // plane B name table in VRAM
constexpr uint32_t kPlaneBTableBytes = 0x1000;
constexpr uint32_t kPaletteJumpLimit = 16;  // four entries of 4 bytes past mode 0
constexpr uint32_t kObjectDeleteRts = 0x0A886C;   // the RTS of the object-delete routine
constexpr uint32_t kObjectLoopReturn = 0x0A8EFC;  // the object loop's return point

// $0A1704: while the exit-level item is on, the message window's button rule
// sees the hidden option on, so the B button stays accepted in the pause
// banner. The byte is put back at $0A1714, later in the same routine.
void exit_level_patch() {
    if (!s_exit_level_enabled || s_fcfb_patched) return;
    s_fcfb_saved = glue_peek8(brmk::option_bytes);
    glue_poke8(brmk::option_bytes, 1);
    s_fcfb_patched = 1;
}

void exit_level_restore() {
    if (!s_fcfb_patched) return;
    glue_poke8(brmk::option_bytes, s_fcfb_saved);
    s_fcfb_patched = 0;
}

// $0AE14C, inside the timed effect routine that runs in the interpreter: the
// plane B name table is cleared directly in the VDP's memory.
void clear_plane_b() {
    for (uint32_t i = 0; i < kPlaneBTableBytes; ++i) g_machine.vdp.vram[kPlaneBTable + i] = 0;
    gvdp_vram_changed();
}

uint32_t pop32() {
    const uint32_t v = m68k_read32(g_cpu.A[7]);
    g_cpu.A[7] += 4;
    return v;
}

// $0B6D88 and $0B6DE4, the RTS instructions of the decompressor's decoding
// routines: when the decompressor's epilogue is what they return to, it is
// done here (drop its address, MOVEM.L (A7)+,D1-D7/A0-A5, MOVE.L A5,D0
// with the old A5), and the routine returns at once.
int decompress_epilogue() {
    if ((glue_peek32(g_cpu.A[7]) & kAddrMask) != kDecompressEpilogue) return 0;
    const uint32_t result = g_cpu.A[5];
    g_cpu.A[7] += 4;
    for (int r = 1; r <= 7; ++r) g_cpu.D[r] = pop32();
    for (int r = 0; r <= 5; ++r) g_cpu.A[r] = pop32();
    g_cpu.D[0] = result;
    uint16_t sr = static_cast<uint16_t>(g_cpu.SR & ~kSrFlagsNZVC);
    if (result & 0x80000000u) sr |= 0x0008;
    if (result == 0) sr |= 0x0004;
    g_cpu.SR = sr;
    return 1;
}

// A new session takes a state up by restarting the level loop at its head
// (it has no image of the running program), so a state saved while the
// pause's question was on screen or opening comes back with the question
// still pending in sequence_pointer and nothing left of the pause that asked
// it: the level frame would show it as an ordinary pending message before its
// pause test, and nothing would read the answer. $0A089A, the message
// window's entry, called by the level frame for the pause's question: the
// question is not shown there; instead the frame sees Start held, as the
// frame that opened the pause did, so that its pause test opens the pause
// again, and the pause asks its question and acts on the answer. The pause
// test's other conditions held when the pause opened and nothing since has
// changed them; should one fail all the same, the frame plays on and the next
// one tries again.
int pause_question_pending() {
    if (glue_peek32(brmk::sequence_pointer) != brmk::pause_message) return 0;
    if ((glue_peek32(g_cpu.A[7]) & kAddrMask) != kBrmkLevelMessageShown) return 0;
    glue_poke8(brmk::button_flags, 0xFF);
    return 1;
}

// A state saved while the pause's question was closing, its answer given,
// comes back with the question pending and the box, as far as it had closed,
// on plane A (brmk_portable_load_fixup). When the reopened pause calls the
// window's entry for its question, the question is not asked again: the
// closing goes on from the call it was in, with the window's state and the
// answer as they were saved, and the driver's last steps (sequence_pointer
// cleared, the return) follow, all run from the driver's own code in the
// interpreter. The pause then acts on the answer.
int closing_taken_up() {
    if (s_closing_step == 0 || s_closing_step > std::size(kBrmkWindowClosing)) return 0;
    if (glue_peek32(brmk::sequence_pointer) != brmk::pause_message) return 0;
    if ((glue_peek32(g_cpu.A[7]) & kAddrMask) != kBrmkPauseQuestionAnswered) return 0;
    const uint32_t resume = kBrmkWindowClosing[s_closing_step - 1].resume_at;
    s_closing_step = 0;
    uint32_t returns_to = 0;
    const int status = m68k_interp_run_framed(resume, &returns_to);
    if (status != M68KI_OK)
        std::fprintf(stderr, "[LOAD] the pause's window stopped closing: status %d at $%06X\n", status,
                     g_m68ki_bad_pc & kAddrMask);
    return 1;
}

// $0A089A, the message window's entry.
int message_window_entry() { return pause_question_pending() || closing_taken_up(); }

// $0BC324, the pause's opening animation. The level frame shows every
// pending message before it can pause, so the pause's question is pending
// here only when the pause reopens for it after a restart: the animation had
// run its course before the state was saved, and ends at once as it does
// after its 48 frames (D0 = 0, Z set), so that the question comes next.
int pause_opening_over() {
    if (glue_peek32(brmk::sequence_pointer) != brmk::pause_message) return 0;
    g_cpu.D[0] = 0;
    g_cpu.SR = static_cast<uint16_t>((g_cpu.SR & ~kSrFlagsNZVC) | kSrZero);
    return 1;
}

// $0B6FA2 and $0B6FB8, entry and RTS of the game's Z80 bus request: the
// interrupts stay masked while the routine waits for the bus.
void bus_request_enter() {
    if (s_busreq_depth++ == 0) s_busreq_sr = g_cpu.SR;
    g_cpu.SR |= kSrMask;
}

void bus_request_leave() {
    g_cpu.SR = static_cast<uint16_t>((g_cpu.SR & ~kSrMask) | (s_busreq_sr & kSrMask));
    if (s_busreq_depth > 0) s_busreq_depth -= 1;
}

// $0BD424: the player palette routine jumps through a table of four stubs
// indexed by its mode times 4; a mode above 4 would jump past it.
void palette_index_in_range() {
    if (g_cpu.D[0] > kPaletteJumpLimit) g_cpu.D[0] = 0;
}

}  // namespace

int brmk_instruction_hook(uint32_t pc) {
    switch (pc) {
        case 0x0A089A: return message_window_entry();
        case 0x0A1704: exit_level_patch(); return 0;
        case 0x0A1714: exit_level_restore(); return 0;
        case 0x0AE14C: clear_plane_b(); return 0;
        case 0x0B6D88:
        case 0x0B6DE4: return decompress_epilogue();
        case 0x0B6FA2: bus_request_enter(); return 0;
        case 0x0B6FB8: bus_request_leave(); return 0;
        case 0x0BC324: return pause_opening_over();
        case 0x0BD424: palette_index_in_range(); return 0;
        default: return 0;
    }
}

// The object-delete routine returns past its caller when the caller's update
// code jumped to it after removing a return address; when the object loop's
// return point is what it returns to, that is continued as a jump.
int brmk_rts_continuation(uint32_t rts_pc, uint32_t addr) {
    return rts_pc == kObjectDeleteRts && addr == kObjectLoopReturn ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Trainer items, bit i of the mask = item i (the labels in brmk_spec.cpp).
void brmk_trainer_apply(uint32_t mask, int ammo) {
    using namespace brmk;
    s_exit_level_enabled = (mask >> 6) & 1;
    const uint32_t lives_a = player_record_a + player_lives;
    const uint32_t lives_b = player_record_b + player_lives;
    if ((mask & 0x01) && glue_peek16(lives_a) <= 8) glue_poke16(lives_a, 9);
    if ((mask & 0x04) && glue_peek16(lives_b) <= 8) glue_poke16(lives_b, 9);
    if (mask & 0x02) {
        glue_poke16(player_record_a + player_max_health, 5);
        glue_poke16(player_record_a + player_health, 5);
    }

    const int held = glue_peek8(jump_action) != 0;
    const uint32_t p = glue_peek32(player_object_ptr) & kAddrMask;
    if (p > 0xFEFFFF) {
        if ((mask & 0x08) && held && !s_jump_button_held && glue_peek8(p + object_airborne) != 0)
            glue_poke32(p + object_y_speed, 0x000AA000);
        if (mask & 0x10) glue_poke8(p + object_fuel_used, 0);
        if (mask & 0x20) glue_poke16(p + object_invuln_timer, 99);
        if ((mask & 0x80) && static_cast<unsigned>(ammo) <= 4)
            glue_poke8(p + object_weapon, static_cast<uint8_t>(ammo));
    }
    s_jump_button_held = held;
}
