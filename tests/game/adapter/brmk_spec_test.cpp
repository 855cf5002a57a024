// The game adapter: its tables, the instruction hooks at their addresses on
// synthetic registers and RAM (directly and through the interpreter floor),
// the trainer's pokes, the state-load fix-ups and the adapter's rollback
// section. The program's dispatch table holds stand-ins for the two
// interrupt routines and the game's hook sites.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "asm.h"
#include "brmk_hook_sites.h"
#include "brmk_layout.h"
#include "brmk_spec.h"
#include "call_levels.h"
#include "genesis_machine.h"
#include "m68k_interp.h"
#include "recomp_dispatch.h"
#include "runtime_evidence.h"

namespace {

using namespace brmk;

uint32_t ram32(uint32_t a) {
    const uint8_t* p = &g_ram[a & 0xFFFF];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t ram16(uint32_t a) { return uint16_t(g_ram[a & 0xFFFF] << 8 | g_ram[(a + 1) & 0xFFFF]); }
void put32(uint32_t a, uint32_t v) {
    for (int i = 0; i < 4; ++i) g_ram[(a + i) & 0xFFFF] = uint8_t(v >> (24 - 8 * i));
}
void put16(uint32_t a, uint16_t v) {
    g_ram[a & 0xFFFF] = uint8_t(v >> 8);
    g_ram[(a + 1) & 0xFFFF] = uint8_t(v);
}

class Adapter : public ::testing::Test {
protected:
    void SetUp() override {
        brmk_adapter_reset();
        runtime_evidence_reset();
        g_cpu = M68KState{};
        g_cpu.SR = 0x2000;
        g_cpu.A[7] = 0xFFFE00;
        std::memset(g_ram, 0, sizeof g_ram);
        std::memset(g_rom, 0, sizeof g_rom);
        std::memset(&g_machine, 0, sizeof g_machine);
        g_recomp_tail_frame = nullptr;
        s_rte_real = s_rte_dummy = 0;
        g_rte_pending_ptr = &s_rte_real;
    }
    void TearDown() override {
        brmk_adapter_reset();
        runtime_evidence_reset();
    }
};

// ---------------------------------------------------------------------------
// Tables.

TEST_F(Adapter, IdentityAndMembersAreThoseOfThisGame) {
    const GameSpec& s = g_game_spec;
    EXPECT_STREQ(s.display_name, "Brinemark 3: Tidereach");
    EXPECT_STREQ(s.short_name, "BRMK");
    EXPECT_EQ(s.expected_rom_size, 0x200000u);
    EXPECT_EQ(s.tier3_floor_default, 1);
    EXPECT_EQ(s.main_cpu_speed_num, 5u);
    EXPECT_EQ(s.main_cpu_speed_den, 4u);
    EXPECT_EQ(s.resume_main_loop_pc, 0x0A1E5Eu);
    EXPECT_EQ(s.dispatch_main_loop_pc, 0u);
    EXPECT_EQ(s.sram_start, 0u);
    EXPECT_EQ(s.sram_end, 0u);
    EXPECT_EQ(s.call_entry_point, brmk_call_entry_point);
    EXPECT_EQ(s.call_vblank, brmk_call_vblank);
    EXPECT_EQ(s.call_hblank, brmk_call_hblank);
    EXPECT_EQ(s.portable_load_fixup, brmk_portable_load_fixup);
    EXPECT_EQ(s.save_resume_pc, brmk_save_resume_pc);
    EXPECT_EQ(s.on_state_loaded, brmk_on_state_loaded);
    EXPECT_EQ(s.trainer_apply, brmk_trainer_apply);
    EXPECT_EQ(s.instruction_hook, brmk_instruction_hook);
    EXPECT_EQ(s.rts_continuation, brmk_rts_continuation);
    EXPECT_EQ(s.rb_state_save, brmk_rb_state_save);
    EXPECT_EQ(s.rb_state_load, brmk_rb_state_load);
    // What this game leaves empty.
    EXPECT_EQ(s.video, nullptr);
    EXPECT_EQ(s.logical_players, 0u);
    EXPECT_EQ(s.state_unavailable_reason, nullptr);
    EXPECT_EQ(s.state_size, nullptr);
    EXPECT_EQ(s.state_save, nullptr);
    EXPECT_EQ(s.dispatch_override, nullptr);
    EXPECT_EQ(s.call_periodic, nullptr);
    EXPECT_EQ(s.on_frame_pre, nullptr);
    EXPECT_EQ(s.on_hblank, nullptr);
    EXPECT_EQ(s.sram_filename, nullptr);
    EXPECT_EQ(s.commands, nullptr);
    EXPECT_EQ(s.command_count, 0);
    EXPECT_EQ(s.frame_record_version, 0);

    const char* labels[] = {"INFINITE LIVES",        "INFINITE HEALTH",          "INFINITE FROG LIVES",
                            "INFINITE JUMPS",        "INFINITE JETPACK FUEL",    "INFINITE INVULNERABILITY",
                            "EXIT LEVEL FROM PAUSE", "AMMO TYPE OVERRIDE"};
    ASSERT_EQ(s.trainer_item_count, 8);
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(s.trainer_labels[i], labels[i]) << i;
    EXPECT_EQ(s.trainer_labels[8], nullptr);
    EXPECT_STREQ(s.trainer_choice_title, "AMMO TYPE");
    const char* ammo[] = {"APPLE", "STRAWBERRY", "ORANGE", "PUDDING", "CUPCAKE"};
    ASSERT_EQ(s.trainer_choice_count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(s.trainer_choice_values[i], ammo[i]) << i;
    EXPECT_EQ(s.trainer_choice_values[5], nullptr);

    const GameRamLayout& l = g_game_layout;
    EXPECT_EQ(l.game_mode_addr, 0xFFFF2799u);
    EXPECT_EQ(l.initial_ssp, 0u);
    EXPECT_EQ(l.intr_stack, 0u);
    EXPECT_EQ(l.vint_runcount_addr, 0u);
    EXPECT_EQ(l.player_object_addr, 0u);
    EXPECT_EQ(l.level_mode_count, 0);
    EXPECT_EQ(l.ws_capable, 0);
}

TEST_F(Adapter, ResumeAddressesAndTheRtsContinuation) {
    EXPECT_EQ(brmk_save_resume_pc(0), 0x0A1E5Eu);
    EXPECT_EQ(brmk_save_resume_pc(1), 0x0B72C8u);
    EXPECT_EQ(brmk_save_resume_pc(0xFF), 0x0B72C8u);
    struct Case { uint32_t rts_pc, addr; int yes; };
    const Case cases[] = {
        {0x0A886C, 0x0A8EFC, 1}, {0x0A886C, 0x0A8EFE, 0}, {0x0A886E, 0x0A8EFC, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(brmk_rts_continuation(c.rts_pc, c.addr), c.yes) << std::hex << c.rts_pc;
}

// Where the game stands when a state is saved, by the routine each call
// level of the game fiber runs (innermost first) and the game-mode byte,
// and whether a portable load in another session takes the game up there.
TEST_F(Adapter, APortableLoadTakesUpOnlyAPassOfTheLoopItRestarts) {
    struct Case {
        const char* what;
        std::vector<uint32_t> levels;
        uint8_t game_mode;
        int resumable;
    };
    const Case cases[] = {
        {"map mode waiting for its frame", {0x0B61C0, 0x0A1E5E, 0x09F50A}, 0x00, 1},
        {"map mode's message window", {0x0B61C0, 0x0A16FC, 0x0A089A, 0x0A1E5E, 0x09F50A}, 0x00, 1},
        {"map mode once a map change is asked for", {0x0A2750, 0x0A1E5E, 0x09F50A}, 0xFF, 0},
        {"the map change", {0x0B61C0, 0x0BC1C4, 0x0A1E5E, 0x09F50A}, 0xFF, 0},
        {"the map change's second half", {0x0B61C0, 0x0BC1C4, 0x0A1E5E, 0x09F50A}, 0x00, 0},
        {"the map start", {0x0B1DB6, 0x0A1D44, 0x09F50A}, 0x00, 0},
        {"the level loop's head", {0x0B620E, 0x0B72C8, 0x09F50A}, 0xFF, 1},
        {"the level frame's object loop", {0x0A8E80, 0x0B731E, 0x09F50A}, 0xFF, 1},
        {"level play with the map's game mode", {0x0A8E80, 0x0B731E, 0x09F50A}, 0x00, 0},
        {"a level's start-up and its pages", {0x0B61C0, 0x0BA73E, 0x0B7274, 0x09F50A}, 0xFF, 0},
        {"the life restart", {0x0B61C0, 0x0B71C0, 0x09F50A}, 0xFF, 0},
        {"an ending an object's behaviour jumped to", {0x0B61C0, 0x0A080A, 0x0A8E80, 0x0B731E}, 0xFF, 0},
        {"the closing screen", {0x0B61C0, 0x0C575E, 0x09F50A}, 0xFF, 0},
        {"the title", {0x0B61C0, 0x09F510, 0x09F50A}, 0xFF, 0},
        {"map mode after a game left for good from a level", {0x0B61C0, 0x0A1E5E, 0x09F50A, 0x0A8E80, 0x0B731E},
         0x00, 1},
        {"the start-up logo", {0x0003FC, 0x000200}, 0x00, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CallLevels levels(c.levels);
        EXPECT_EQ(glue_fiber_resumable_at(brmk_save_resume_pc(c.game_mode)), c.resumable);
    }
}

// The entry goes to the reset code and the interrupts through the RAM jump
// slots, by address.
TEST_F(Adapter, EntryAndInterruptsAreCalledByAddress) {
    s_floor_enabled = 0;  // a miss is recorded, not run
    testing::internal::CaptureStderr();
    brmk_call_entry_point();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_miss_last_addr, 0x000200u);

    const uint8_t slot_v[] = {0x4E, 0xF9, 0x00, 0x0B, 0x5F, 0xF0};  // jmp $0B5FF0
    const uint8_t slot_h[] = {0x4E, 0xF9, 0x00, 0x0B, 0x60, 0x10};  // jmp $0B6010
    std::memcpy(&g_ram[ram_vblank_vector & 0xFFFF], slot_v, sizeof slot_v);
    std::memcpy(&g_ram[ram_hblank_vector & 0xFFFF], slot_h, sizeof slot_h);
    g_rte_pending_ptr = &s_rte_dummy;  // as during interrupt service
    g_cpu.A[7] = 0xFFFE00;
    brmk_call_vblank();
    EXPECT_EQ(g_cpu.D[7], 0x56u);
    g_cpu.A[7] = 0xFFFE00;
    brmk_call_hblank();
    EXPECT_EQ(g_cpu.D[6], 0x48u);
}

// ---------------------------------------------------------------------------
// Instruction hooks.

TEST_F(Adapter, EverySiteOfTheListIsAHookAndNothingElseIs) {
    std::vector<uint32_t> sites;
    for (int i = 0; kGameHookSites[i]; ++i) sites.push_back(kGameHookSites[i]);
    EXPECT_EQ(sites, (std::vector<uint32_t>{0x0A089A, 0x0A1704, 0x0A1714, 0x0AE14C, 0x0B6D88, 0x0B6DE4, 0x0B6FA2,
                                            0x0B6FB8, 0x0BC324, 0x0BD424}));
    for (uint32_t pc : sites) EXPECT_EQ(game_instruction_hook_site(pc), 1) << std::hex << pc;
    // Any other address: no change to registers or RAM, answer 0.
    for (uint32_t pc : {0x0A1706u, 0x0BD426u, 0u, 0x0B6DE6u}) {
        put32(0xFFFE00, 0x0B6DE6);
        g_cpu.D[0] = 99;
        const M68KState before = g_cpu;
        EXPECT_EQ(game_instruction_hook_site(pc), 0);
        EXPECT_EQ(brmk_instruction_hook(pc), 0);
        EXPECT_EQ(std::memcmp(&before, &g_cpu, sizeof g_cpu), 0);
    }
}

TEST_F(Adapter, ExitLevelPatchMakesTheOptionByteReadOneBetweenTheTwoSites) {
    g_ram[option_bytes & 0xFFFF] = 0x00;
    EXPECT_EQ(brmk_instruction_hook(0x0A1704), 0);  // item off: nothing
    EXPECT_EQ(g_ram[option_bytes & 0xFFFF], 0x00);

    brmk_trainer_apply(0x40, 0);
    EXPECT_EQ(s_exit_level_enabled, 1);
    for (uint8_t old : {uint8_t(0x00), uint8_t(0xFF)}) {
        g_ram[option_bytes & 0xFFFF] = old;
        EXPECT_EQ(brmk_instruction_hook(0x0A1704), 0);
        EXPECT_EQ(glue_peek8(option_bytes), 1);
        EXPECT_EQ(brmk_instruction_hook(0x0A1704), 0);  // already in place: the saved byte is kept
        EXPECT_EQ(brmk_instruction_hook(0x0A1714), 0);
        EXPECT_EQ(glue_peek8(option_bytes), old);
        EXPECT_EQ(s_fcfb_patched, 0);
    }
    // A restore without a patch changes nothing.
    g_ram[option_bytes & 0xFFFF] = 0x22;
    EXPECT_EQ(brmk_instruction_hook(0x0A1714), 0);
    EXPECT_EQ(g_ram[option_bytes & 0xFFFF], 0x22);
}

TEST_F(Adapter, TimedEffectHookClearsThePlaneBTableInVram) {
    std::memset(g_machine.vdp.vram, 0xAB, sizeof g_machine.vdp.vram);
    gvdp_vram_changed();
    const uint16_t addr_before = g_machine.vdp.address;
    EXPECT_EQ(brmk_instruction_hook(0x0AE14C), 0);
    EXPECT_EQ(g_machine.vdp.vram[0xDFFF], 0xAB);
    for (uint32_t a = 0xE000; a < 0xF000; ++a) ASSERT_EQ(g_machine.vdp.vram[a], 0) << std::hex << a;
    EXPECT_EQ(g_machine.vdp.vram[0xF000], 0xAB);
    EXPECT_EQ(g_machine.vdp.address, addr_before);  // no port traffic
}

// The decompressor's stack at its decoding routine's RTS: the epilogue's
// address, then D1-D7/A0-A5 as its MOVEM saved them, then the caller's
// return address.
void build_decompress_stack(uint32_t sp, uint32_t ret_to) {
    put32(sp, ret_to);
    for (uint32_t i = 0; i < 13; ++i) put32(sp + 4 + 4 * i, 0x1000 + i);
    put32(sp + 56, 0x000F06);
}

TEST_F(Adapter, DecompressorReturnPerformsTheEpilogueOnlyForItsOwnReturn) {
    struct Case { uint32_t a5; uint16_t sr_in; uint16_t sr_out; };
    const Case cases[] = {
        {0xFF1234, 0x2713, 0x2710},      // positive: X kept, N Z V C cleared
        {0x80000000, 0x2000, 0x2008},    // negative
        {0, 0x2003, 0x2004},             // zero
    };
    for (uint32_t pc : {0x0B6D88u, 0x0B6DE4u}) {
        for (const Case& c : cases) {
            g_cpu = M68KState{};
            g_cpu.A[7] = 0xFFFE00;
            g_cpu.A[5] = c.a5;
            g_cpu.SR = c.sr_in;
            build_decompress_stack(0xFFFE00, 0x0B6DE6);
            EXPECT_EQ(brmk_instruction_hook(pc), 1);
            EXPECT_EQ(g_cpu.A[7], 0xFFFE00u + 56);
            EXPECT_EQ(g_cpu.D[0], c.a5);
            for (int r = 1; r <= 7; ++r) EXPECT_EQ(g_cpu.D[r], 0x1000u + r - 1);
            for (int r = 0; r <= 5; ++r) EXPECT_EQ(g_cpu.A[r], 0x1007u + r);
            EXPECT_EQ(g_cpu.SR, c.sr_out);
        }
        // Any other return address: nothing changes and the routine's own RTS runs.
        g_cpu = M68KState{};
        g_cpu.A[7] = 0xFFFE00;
        g_cpu.A[5] = 0x77;
        build_decompress_stack(0xFFFE00, 0x0B6DE8);
        const M68KState before = g_cpu;
        EXPECT_EQ(brmk_instruction_hook(pc), 0);
        EXPECT_EQ(std::memcmp(&before, &g_cpu, sizeof g_cpu), 0);
    }
}

TEST_F(Adapter, BusRequestMasksInterruptsUntilItsReturn) {
    g_cpu.SR = 0x2304;
    EXPECT_EQ(brmk_instruction_hook(0x0B6FA2), 0);
    EXPECT_EQ(g_cpu.SR, 0x2704);
    EXPECT_EQ(s_busreq_depth, 1);
    g_cpu.SR = 0x2701;  // the flags change meanwhile
    EXPECT_EQ(brmk_instruction_hook(0x0B6FA2), 0);  // nested: the outer SR stays remembered
    EXPECT_EQ(s_busreq_depth, 2);
    EXPECT_EQ(s_busreq_sr, 0x2304);
    EXPECT_EQ(brmk_instruction_hook(0x0B6FB8), 0);
    EXPECT_EQ(g_cpu.SR, 0x2301);  // only the mask comes back
    EXPECT_EQ(brmk_instruction_hook(0x0B6FB8), 0);
    EXPECT_EQ(s_busreq_depth, 0);
    EXPECT_EQ(brmk_instruction_hook(0x0B6FB8), 0);  // a release without a request
    EXPECT_EQ(s_busreq_depth, 0);
    EXPECT_EQ(g_cpu.SR, 0x2301);
}

// A restart at the level loop's head leaves the pause's question pending:
// the level frame, about to show it as an ordinary message, is made to see
// Start held instead, and the pause it then opens skips its opening
// animation while the question is still pending, so that it asks it.
TEST_F(Adapter, ThePausesQuestionLeftPendingOpensThePauseAgainAtItsQuestion) {
    struct Case {
        const char* what;
        uint32_t pc;
        uint32_t pending;  // sequence_pointer
        uint32_t ret;      // the return address on top of the stack
        int done;          // the routine ends at the hook
        uint8_t start;     // button_flags' Start byte after
    };
    const Case cases[] = {
        {"the level frame's message: the pause's question", 0x0A089A, 0x09C664, 0x0B74CA, 1, 0xFF},
        {"the level frame's message: another message", 0x0A089A, 0x09D396, 0x0B74CA, 0, 0},
        {"the pause's own question", 0x0A089A, 0x09C664, 0x0B7576, 0, 0},
        {"map mode's message", 0x0A089A, 0x09C664, 0x0A1EEC, 0, 0},
        {"the opening animation with the question pending", 0x0BC324, 0x09C664, 0x0B755E, 1, 0},
        {"the opening animation of a pause", 0x0BC324, 0, 0x0B755E, 0, 0},
        {"the opening animation with another message pending", 0x0BC324, 0x09D396, 0x0B755E, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put32(sequence_pointer, c.pending);
        put32(0xFFFE00, c.ret);
        g_ram[button_flags & 0xFFFF] = 0;
        g_cpu.D[0] = 0x12345678;
        g_cpu.SR = 0x201B;  // X N V C set, Z clear
        const M68KState before = g_cpu;
        EXPECT_EQ(brmk_instruction_hook(c.pc), c.done);
        EXPECT_EQ(g_ram[button_flags & 0xFFFF], c.start);
        EXPECT_EQ(ram32(sequence_pointer), c.pending);  // the pause asks it from there
        if (c.done && c.pc == 0x0BC324) {
            // As after its 48 frames: D0 = 0, Z set, X kept.
            EXPECT_EQ(g_cpu.D[0], 0u);
            EXPECT_EQ(g_cpu.SR, 0x2014);
        } else {
            EXPECT_EQ(std::memcmp(&before, &g_cpu, sizeof g_cpu), 0);
        }
    }
}

TEST_F(Adapter, PaletteJumpIndexIsKeptInsideItsTable) {
    struct Case { uint32_t in, out; };
    const Case cases[] = {{17, 0}, {16, 16}, {0, 0}, {4, 4}, {0xFFFFFFFF, 0}, {0x80000000, 0}};
    for (const Case& c : cases) {
        g_cpu.D[0] = c.in;
        EXPECT_EQ(brmk_instruction_hook(0x0BD424), 0);
        EXPECT_EQ(g_cpu.D[0], c.out) << c.in;
    }
}

// In code the interpreter floor runs, a hook that finished the routine makes
// the floor perform its RTS; the other hooks let the instruction run.
TEST_F(Adapter, FloorRunsTheHooksAtTheirAddresses) {
    std::vector<uint8_t> code = testasm::m68k("rts\n", 0x0B6DE4);
    ASSERT_FALSE(code.empty());
    std::memcpy(g_rom + 0x0B6DE4, code.data(), code.size());
    g_cpu.A[5] = 0x12345678;
    build_decompress_stack(0xFFFE00, 0x0B6DE6);
    uint32_t exit_pc = 0;
    EXPECT_EQ(m68k_interp_run_framed(0x0B6DE4, &exit_pc), M68KI_OK);
    EXPECT_EQ(exit_pc, 0x000F06u);  // the decompressor's caller
    EXPECT_EQ(g_cpu.A[7], 0xFFFE00u + 56);
    EXPECT_EQ(g_cpu.D[0], 0x12345678u);

    // $0BD424 corrects D0 before the instruction that uses it runs.
    code = testasm::m68k("move.l d0,d1\nrts\n", 0x0BD424);
    std::memcpy(g_rom + 0x0BD424, code.data(), code.size());
    g_cpu.A[7] = 0xFFFE00;
    put32(0xFFFE00, 0x000F06);
    g_cpu.D[0] = 40;
    EXPECT_EQ(m68k_interp_run_framed(0x0BD424, &exit_pc), M68KI_OK);
    EXPECT_EQ(g_cpu.D[1], 0u);
}

// ---------------------------------------------------------------------------
// Trainer.

constexpr uint32_t kPlayer = 0xFFFA06;

struct TrainerCase {
    const char* what;
    uint32_t mask;
    int ammo;
    uint32_t player_ptr;
    uint8_t jump;       // jump action byte this frame
    int held_before;    // s_jump_button_held before
    uint8_t airborne;
    // RAM after: lives A, lives B, health, max health, y speed, fuel, invuln, weapon
    uint16_t lives_a, lives_b, health, max_health;
    uint32_t y_speed;
    uint8_t fuel;
    uint16_t invuln;
    uint8_t weapon;
};

TEST_F(Adapter, TrainerTogglesPokeRamAsListed) {
    // RAM before every case: lives 3 and 8, health 1 of 2, y speed $1234,
    // fuel used 7, invulnerability 0, weapon 1.
    const TrainerCase cases[] = {
        {"nothing", 0, 0, kPlayer, 0, 0, 0, 3, 8, 1, 2, 0x1234, 7, 0, 1},
        {"lives", 0x01, 0, kPlayer, 0, 0, 0, 9, 8, 1, 2, 0x1234, 7, 0, 1},
        {"frog lives 8 become 9", 0x04, 0, kPlayer, 0, 0, 0, 3, 9, 1, 2, 0x1234, 7, 0, 1},
        {"health", 0x02, 0, kPlayer, 0, 0, 0, 3, 8, 5, 5, 0x1234, 7, 0, 1},
        {"jump pressed in the air", 0x08, 0, kPlayer, 1, 0, 1, 3, 8, 1, 2, 0x000AA000, 7, 0, 1},
        {"jump held since before", 0x08, 0, kPlayer, 1, 1, 1, 3, 8, 1, 2, 0x1234, 7, 0, 1},
        {"jump pressed on the ground", 0x08, 0, kPlayer, 1, 0, 0, 3, 8, 1, 2, 0x1234, 7, 0, 1},
        {"fuel", 0x10, 0, kPlayer, 0, 0, 0, 3, 8, 1, 2, 0x1234, 0, 0, 1},
        {"invulnerability", 0x20, 0, kPlayer, 0, 0, 0, 3, 8, 1, 2, 0x1234, 7, 99, 1},
        {"ammo 2", 0x80, 2, kPlayer, 0, 0, 0, 3, 8, 1, 2, 0x1234, 7, 0, 2},
        {"ammo 5 out of range", 0x80, 5, kPlayer, 0, 0, 0, 3, 8, 1, 2, 0x1234, 7, 0, 1},
        {"ammo -1 out of range", 0x80, -1, kPlayer, 0, 0, 0, 3, 8, 1, 2, 0x1234, 7, 0, 1},
        {"no player record: lives and health only", 0xBF, 3, 0, 1, 0, 1, 9, 9, 5, 5, 0x1234, 7, 0, 1},
        {"record outside RAM", 0xB8, 3, 0x00FA06, 1, 0, 1, 3, 8, 1, 2, 0x1234, 7, 0, 1},
        {"everything", 0xFF, 4, kPlayer, 1, 0, 1, 9, 9, 5, 5, 0x000AA000, 0, 99, 4},
    };
    for (const TrainerCase& c : cases) {
        std::memset(g_ram, 0, sizeof g_ram);
        put16(player_record_a + player_lives, 3);
        put16(player_record_b + player_lives, 8);
        put16(player_record_a + player_health, 1);
        put16(player_record_a + player_max_health, 2);
        put32(player_object_ptr, c.player_ptr ? (0xFF000000u | c.player_ptr) : 0);
        g_ram[jump_action & 0xFFFF] = c.jump;
        s_jump_button_held = c.held_before;
        put32(kPlayer + object_y_speed, 0x1234);
        g_ram[(kPlayer + object_airborne) & 0xFFFF] = c.airborne;
        g_ram[(kPlayer + object_fuel_used) & 0xFFFF] = 7;
        g_ram[(kPlayer + object_weapon) & 0xFFFF] = 1;

        brmk_trainer_apply(c.mask, c.ammo);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ram16(player_record_a + player_lives), c.lives_a);
        EXPECT_EQ(ram16(player_record_b + player_lives), c.lives_b);
        EXPECT_EQ(ram16(player_record_a + player_health), c.health);
        EXPECT_EQ(ram16(player_record_a + player_max_health), c.max_health);
        EXPECT_EQ(ram32(kPlayer + object_y_speed), c.y_speed);
        EXPECT_EQ(g_ram[(kPlayer + object_fuel_used) & 0xFFFF], c.fuel);
        EXPECT_EQ(ram16(kPlayer + object_invuln_timer), c.invuln);
        EXPECT_EQ(g_ram[(kPlayer + object_weapon) & 0xFFFF], c.weapon);
        EXPECT_EQ(s_jump_button_held, c.jump != 0);  // whatever the mask
        EXPECT_EQ(s_exit_level_enabled, int((c.mask >> 6) & 1));
    }
}

TEST_F(Adapter, LivesAreToppedUpOnlyFromEightOrLess) {
    struct Case { uint32_t mask; uint32_t record; uint16_t before, after; };
    const Case cases[] = {
        {0x01, player_record_a, 3, 9}, {0x01, player_record_a, 12, 12}, {0x01, player_record_a, 9, 9},
        {0x04, player_record_b, 0, 9}, {0x04, player_record_b, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        put16(c.record + player_lives, c.before);
        brmk_trainer_apply(c.mask, 0);
        EXPECT_EQ(ram16(c.record + player_lives), c.after) << c.before;
    }
}

TEST_F(Adapter, HeldJumpBoostsOnlyOnTheFirstFrameOfThePress) {
    put32(player_object_ptr, 0xFF000000u | kPlayer);
    g_ram[(kPlayer + object_airborne) & 0xFFFF] = 1;
    g_ram[jump_action & 0xFFFF] = 1;
    int boosts = 0;
    for (int frame = 0; frame < 5; ++frame) {
        put32(kPlayer + object_y_speed, 0);
        brmk_trainer_apply(0x08, 0);
        boosts += ram32(kPlayer + object_y_speed) == 0x000AA000;
    }
    EXPECT_EQ(boosts, 1);
    g_ram[jump_action & 0xFFFF] = 0;  // released, then pressed again
    brmk_trainer_apply(0x08, 0);
    g_ram[jump_action & 0xFFFF] = 1;
    put32(kPlayer + object_y_speed, 0);
    brmk_trainer_apply(0x08, 0);
    EXPECT_EQ(ram32(kPlayer + object_y_speed), 0x000AA000u);
}

// ---------------------------------------------------------------------------
// State loads.

TEST_F(Adapter, PortableLoadFixupRepairsWhatTheDiscardedFiberLeft) {
    g_cpu.SR = 0x2704;
    g_cpu.A[6] = 0;
    g_ram[game_mode & 0xFFFF] = 0;  // map mode
    put16(map_mode_word_5884, 0x4444);
    put32(player_object_ptr, 0xFFFFFA06);
    const uint8_t kinds[] = {0, 1, 2, 3, 4, 0x80, 0xFF};
    for (uint32_t i = 0; i < object_pool_count; ++i)
        g_ram[(object_pool + i * object_record_size + object_kind) & 0xFFFF] = kinds[i % 7];
    put16(level_number, 0x005A);
    put16(layer_b + 32, 0x0123);
    put32(button_map_ptrs, 0xFFFFF9BA);
    put32(button_map_ptrs + 4, 0xFFFFF9BA);  // two buttons on one action
    put32(button_map_ptrs + 8, 0xFFFFF9BB);
    s_fcfb_patched = 1;
    s_busreq_depth = 2;

    testing::internal::CaptureStdout();
    brmk_portable_load_fixup();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[LOAD] portable fixup: SR 2704->2004, freed 20 transient slots, repaired 3 input pointers\n");
    EXPECT_EQ(g_cpu.A[6], 0xC00000u);
    EXPECT_EQ(ram16(map_mode_word_5884), 0);
    for (uint32_t i = 0; i < object_pool_count; ++i) {
        const uint8_t k = g_ram[(object_pool + i * object_record_size + object_kind) & 0xFFFF];
        EXPECT_EQ(k, kinds[i % 7] <= 3 ? 0xFF : kinds[i % 7]) << i;
    }
    EXPECT_EQ(ram16(layer_b + 32), 0);
    EXPECT_EQ(ram32(button_map_ptrs), 0xFFFFF9B9u);
    EXPECT_EQ(ram32(button_map_ptrs + 4), 0xFFFFF9BAu);
    EXPECT_EQ(ram32(button_map_ptrs + 8), 0xFFFFF9BBu);
    EXPECT_EQ(s_fcfb_patched, 0);
    EXPECT_EQ(s_busreq_depth, 0);
}

TEST_F(Adapter, PortableLoadFixupLeavesAHealthyStateAloneAndSilent) {
    g_cpu.SR = 0x2000;
    g_ram[game_mode & 0xFFFF] = 1;  // level play
    put16(map_mode_word_5884, 0x4444);
    put32(player_object_ptr, 0xFFFFFAEE);  // the second record: no objects freed
    put16(level_number, 0x0059);
    put16(layer_b + 32, 0x0123);
    put32(button_map_ptrs, 0xFFFFF9BB);  // any order of the three
    put32(button_map_ptrs + 4, 0xFFFFF9B9);
    put32(button_map_ptrs + 8, 0xFFFFF9BA);
    testing::internal::CaptureStdout();
    brmk_portable_load_fixup();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ram16(map_mode_word_5884), 0x4444);
    EXPECT_EQ(ram16(layer_b + 32), 0x0123);
    EXPECT_EQ(g_ram[(object_pool + object_kind) & 0xFFFF], 0);
    EXPECT_EQ(ram32(button_map_ptrs), 0xFFFFF9BBu);
    EXPECT_EQ(g_cpu.A[6], 0xC00000u);

    // A pointer naming something else is repaired too.
    put32(button_map_ptrs + 4, 0x00FFF9B9);
    testing::internal::CaptureStdout();
    brmk_portable_load_fixup();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[LOAD] portable fixup: SR 2000->2000, freed 0 transient slots, repaired 3 input pointers\n");
}

// A message window the saved game had open, past its set-up, drew its box
// over the plane-A cells its set-up saved: the fix-up puts those cells back,
// so that the window shown again saves the level's own picture. Its driver's
// return addresses on the saved stack, up to the call of the loop that asked
// for the message, tell how far it got.
TEST_F(Adapter, PortableLoadFixupTakesTheInterruptedWindowsBoxOffPlaneA) {
    constexpr uint32_t kSp = 0xFFFE00;
    struct Case {
        const char* what;
        std::vector<uint32_t> stack;  // from the top
        uint32_t pending;             // sequence_pointer
        uint8_t style;
        uint16_t width, height;
        bool put_back;
        uint8_t closing = 0;  // the pause's closing taken up: its step
    };
    const Case cases[] = {
        {"the level frame's message, typing", {0x0A15C0, 0x0A0948, 0x0B74CA}, 0x09D396, 0, 3, 2, true},
        {"the pause's question, opening", {0x0A0CF0, 0x0A08F8, 0x0B7576}, 0x09C664, 1, 3, 2, true},
        {"map mode's message, closing", {0x0A0DB0, 0x0A0960, 0x0A1EEC}, 0x09C3D4, 0xFF, 3, 2, true},
        {"the level frame's message, closing", {0x0A0CE0, 0x0A0954, 0x0B74CA}, 0x09D396, 0, 3, 2, true},
        // Answered: the box stays for the closing to go on from.
        {"the pause's question, answered, closing vertically", {0x0A0CE0, 0x0A0954, 0x0B7576}, 0x09C664, 1, 3, 2,
         false, 1},
        {"the pause's question, answered, pausing", {0x0B61C0, 0x0A095C, 0x0B7576}, 0x09C664, 1, 3, 2, false, 2},
        {"the pause's question, answered, closing sideways", {0x0A0DB0, 0x0A0960, 0x0B7576}, 0x09C664, 1, 3, 2,
         false, 3},
        {"the first frame after the set-up", {0x0A08E0, 0x0B74CA}, 0x09D396, 0, 3, 2, true},
        {"in the set-up, before its save", {0x0A0A40, 0x0A08DA, 0x0B74CA}, 0x09D396, 0, 3, 2, false},
        {"a plain block, which saves nothing", {0x0A0948, 0x0B74CA}, 0x09D396, 0xFE, 3, 2, false},
        {"no message pending", {0x0A0948, 0x0B74CA}, 0, 0, 3, 2, false},
        {"the driver called by another screen", {0x0A0948, 0x0B7250}, 0x09C2DE, 0, 3, 2, false},
        {"the window's caller deeper than a frame of the driver", {0x0B74CA, 0x0A0948}, 0x09D396, 0, 3, 2, false},
        {"a box larger than the set-up accepts, as a damaged file may say", {0x0A0948, 0x0B74CA}, 0x09D396, 0,
         0xFFFF, 0xFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(g_ram, 0, sizeof g_ram);
        std::memset(g_machine.vdp.vram, 0xEE, sizeof g_machine.vdp.vram);
        g_ram[game_mode & 0xFFFF] = 0xFF;
        for (uint32_t i = 0; i < 3; ++i) put32(button_map_ptrs + 4 * i, 0xFFFFF9B9 + i);  // healthy
        g_cpu.A[7] = kSp;
        for (size_t i = 0; i < c.stack.size(); ++i) put32(kSp + 4 * static_cast<uint32_t>(i), c.stack[i]);
        put32(sequence_pointer, c.pending);
        g_ram[msg_window_style & 0xFFFF] = c.style;
        // A box of 3 x 2 cells whose right column wraps past plane A's last
        // column and whose lower row past its last row.
        put16(msg_box_left, 0x7C);
        put16(msg_box_top, 0xF80);
        put16(msg_width, c.width);
        put16(msg_height, c.height);
        g_ram[msg_answer & 0xFFFF] = 1;
        for (uint16_t k = 0; k < 6; ++k) put16(work_buffer + 2 * k, static_cast<uint16_t>(0x8100 + k));
        s_closing_step = 2;  // from an earlier load
        testing::internal::CaptureStdout();
        brmk_portable_load_fixup();
        const std::string out = testing::internal::GetCapturedStdout();
        // Saved word i of row j at plane-A offset ((left + 2i) & $7E) + ((top + $80j) & $F80).
        const uint32_t cells[6] = {0xFFC, 0xFFE, 0xF80, 0x07C, 0x07E, 0x000};
        for (uint16_t k = 0; k < 6; ++k) {
            const uint8_t* v = &g_machine.vdp.vram[0xC000 + cells[k]];
            EXPECT_EQ(v[0] << 8 | v[1], c.put_back ? 0x8100 + k : 0xEEEE) << k;
        }
        EXPECT_EQ(g_machine.vdp.vram[0xC002], 0xEE);  // nothing beside the box
        EXPECT_EQ(out, c.put_back   ? "[LOAD] the message window's box taken off plane A: 6 cells put back\n"
                       : c.closing ? "[LOAD] the pause's question was answered (1): its window closes on and the "
                                     "answer acts\n"
                                   : "");
        EXPECT_EQ(s_closing_step, c.closing);
    }
}

// The pause's question answered and closing when the state was saved: the
// reopened pause's call of the window's entry runs the rest of the driver
// from the call the closing was in, in the floor (a stand-in driver tail
// here counts which of its three calls ran), and the pause then reads the
// answer. Every other call of the entry shows its message as usual.
TEST_F(Adapter, ThePausesAnsweredQuestionClosesOnFromWhereItWas) {
    const std::vector<uint8_t> tail = testasm::m68k(R"(
        addq.w  #1,d1              | $0A0950: the vertical closing
        nop
        addq.w  #1,d2              | $0A0954: the pause between
        nop
        nop
        nop
        addq.w  #1,d3              | $0A095C: the horizontal closing
        nop
        clr.l   (0xF99E).w         | $0A0960: sequence_pointer := 0
        rts
    )", 0x0A0950);
    ASSERT_EQ(tail.size(), 0x16u);
    std::memcpy(g_rom + 0x0A0950, tail.data(), tail.size());
    struct Case {
        const char* what;
        uint8_t step;
        uint32_t pending, ret;
        int done;
        uint32_t d1, d2, d3;  // the calls made
    };
    const Case cases[] = {
        {"closing vertically", 1, 0x09C664, 0x0B7576, 1, 1, 1, 1},
        {"pausing", 2, 0x09C664, 0x0B7576, 1, 0, 1, 1},
        {"closing sideways", 3, 0x09C664, 0x0B7576, 1, 0, 0, 1},
        {"nothing taken up", 0, 0x09C664, 0x0B7576, 0, 0, 0, 0},
        {"another message pending", 3, 0x09D396, 0x0B7576, 0, 0, 0, 0},
        {"the level frame's message", 3, 0x09D396, 0x0B74CA, 0, 0, 0, 0},
        {"map mode's message", 3, 0x09C664, 0x0A1EEC, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_closing_step = c.step;
        put32(sequence_pointer, c.pending);
        g_cpu.A[7] = 0xFFFE00;
        put32(0xFFFE00, c.ret);
        g_cpu.D[1] = g_cpu.D[2] = g_cpu.D[3] = 0;
        EXPECT_EQ(brmk_instruction_hook(0x0A089A), c.done);
        EXPECT_EQ(g_cpu.D[1], c.d1);
        EXPECT_EQ(g_cpu.D[2], c.d2);
        EXPECT_EQ(g_cpu.D[3], c.d3);
        EXPECT_EQ(ram32(sequence_pointer), c.done ? 0u : c.pending);
        EXPECT_EQ(g_cpu.A[7], 0xFFFE00u) << "the return to the pause is left for the routine's own return";
        EXPECT_EQ(s_closing_step, c.done ? 0 : c.step);
    }
}

// The sound driver's loop flag follows the image's byte at $1FD912 + song.
TEST_F(Adapter, LoadRepairsTheLoopFlagFromTheSongTable) {
    struct Case { uint16_t song; uint8_t table; uint8_t flags_before; uint8_t flags_after; const char* out; };
    const Case cases[] = {
        {3, 1, 0x00, 0x08, "[LOAD] sound loop flag repaired: $0102 00->08 (song 3)\n"},
        {3, 0, 0xFF, 0xF7, "[LOAD] sound loop flag repaired: $0102 FF->F7 (song 3)\n"},
        {3, 0x40, 0x0C, 0x0C, ""},
        {0, 0, 0x00, 0x00, ""},
        {15, 2, 0x01, 0x09, "[LOAD] sound loop flag repaired: $0102 01->09 (song 15)\n"},
        {16, 2, 0x01, 0x01, ""},  // no table entry
    };
    for (const Case& c : cases) {
        std::memset(g_rom + 0x1FD912, 0, 17);
        g_rom[0x1FD912 + c.song] = c.table;
        put16(music_current, c.song);
        g_machine.bus.z80_ram[0x0102] = c.flags_before;
        testing::internal::CaptureStdout();
        brmk_on_state_loaded();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.song;
        EXPECT_EQ(g_machine.bus.z80_ram[0x0102], c.flags_after) << c.song;
    }
}

// ---------------------------------------------------------------------------
// The adapter's rollback section.

TEST_F(Adapter, RollbackSectionCarriesTheHooksPendingState) {
    brmk_trainer_apply(0x40, 0);
    g_ram[option_bytes & 0xFFFF] = 0x00;
    brmk_instruction_hook(0x0A1704);  // patch in place
    g_cpu.SR = 0x2300;
    brmk_instruction_hook(0x0B6FA2);  // a bus request open
    g_ram[jump_action & 0xFFFF] = 1;
    brmk_trainer_apply(0x40, 0);
    s_closing_step = 3;  // the pause's closing taken up by a portable load

    ASSERT_EQ(brmk_rb_state_save(nullptr, 0), kBrmkRbStateSize);
    uint8_t blob[kBrmkRbStateSize];
    EXPECT_EQ(brmk_rb_state_save(blob, 8), 0u);
    ASSERT_EQ(brmk_rb_state_save(blob, sizeof blob), kBrmkRbStateSize);
    const uint8_t expect[kBrmkRbStateSize] = {'B', 'K', 'A', '1', 1, 1, 0, 1, 0x00, 0x23, 3, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(blob, expect, sizeof blob), 0);

    // The rest of the pass runs, then the snapshot is restored: the byte
    // the snapshot's RAM holds is put back by the restore site.
    brmk_instruction_hook(0x0A1714);
    brmk_instruction_hook(0x0B6FB8);
    brmk_adapter_reset();
    ASSERT_EQ(brmk_rb_state_load(blob, sizeof blob), 1);
    EXPECT_EQ(s_fcfb_patched, 1);
    EXPECT_EQ(s_busreq_depth, 1);
    EXPECT_EQ(s_busreq_sr, 0x2300);
    EXPECT_EQ(s_closing_step, 3);
    g_ram[option_bytes & 0xFFFF] = 1;  // as in the snapshot's RAM
    brmk_instruction_hook(0x0A1714);
    EXPECT_EQ(g_ram[option_bytes & 0xFFFF], 0x00);

    // Save, load, save again gives the same bytes.
    brmk_rb_state_load(blob, sizeof blob);
    uint8_t again[kBrmkRbStateSize];
    brmk_rb_state_save(again, sizeof again);
    EXPECT_EQ(std::memcmp(blob, again, sizeof blob), 0);
}

TEST_F(Adapter, RollbackSectionRefusesBadInputWithoutChangingAnything) {
    uint8_t good[kBrmkRbStateSize];
    s_busreq_depth = 3;
    brmk_rb_state_save(good, sizeof good);
    struct Case { size_t offset; uint8_t value; const char* what; };
    const Case cases[] = {
        {0, 'X', "magic"},          {4, 2, "exit-level flag"}, {5, 2, "patch flag"},
        {7, 5, "jump flag"},        {10, 4, "closing step"},   {11, 1, "padding"},
        {15, 0x80, "negative depth"},
    };
    for (const Case& c : cases) {
        uint8_t bad[kBrmkRbStateSize];
        std::memcpy(bad, good, sizeof bad);
        bad[c.offset] = c.value;
        s_busreq_depth = 7;
        EXPECT_EQ(brmk_rb_state_load(bad, sizeof bad), 0) << c.what;
        EXPECT_EQ(s_busreq_depth, 7) << c.what;
    }
    EXPECT_EQ(brmk_rb_state_load(good, sizeof good - 1), 0);
    EXPECT_EQ(brmk_rb_state_load(nullptr, sizeof good), 0);
    EXPECT_EQ(s_busreq_depth, 7);
    EXPECT_EQ(brmk_rb_state_load(good, sizeof good), 1);
    EXPECT_EQ(s_busreq_depth, 3);
}

}  // namespace
