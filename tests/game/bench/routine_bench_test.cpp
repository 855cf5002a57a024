// The routine bench itself: the start state it gives a case, the overrides
// reaching the machine, the stand-ins and the journal, the bypass, the
// results and their checks, the faults it must find, the floor comparison
// finding a disagreement, and a case file run both by brmk_routine and by
// the table test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "asm.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "genesis_bus.h"
#include "genesis_machine.h"
#include "recomp_dispatch.h"

namespace {

using namespace brmk;
using bench::End;
using nlohmann::json;

constexpr uint32_t kWaitForBlank = 0x0B61C0;
constexpr uint32_t kRandomStep = 0x0B676A;
constexpr uint32_t kDecimalText = 0x0B67CC;
constexpr uint32_t kBareReturn = 0x0C5B50;
constexpr uint32_t kCaseCode = 0x1FF000;  // above the game's last routine
constexpr uint32_t kVblankHandler = 0x0B5FF0;

const std::string kFlowCase = std::string(BRMK_BENCH_CASES) + "/flow_random_text_per_frame.json";

uint32_t ram32(const std::vector<uint8_t>& ram, uint32_t a) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < 4; ++i) v = v << 8 | ram[(a + i) & 0xFFFF];
    return v;
}
uint16_t ram16(const std::vector<uint8_t>& ram, uint32_t a) {
    return static_cast<uint16_t>(ram[a & 0xFFFF] << 8 | ram[(a + 1) & 0xFFFF]);
}

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// brmk_routine on a case written to a file of its own.
testasm::Captured run_program(const std::string& case_text, const std::vector<std::string>& args = {}) {
    const std::string dir = testasm::temp_dir();
    const std::string path = dir + "/case.json";
    testasm::write_text(path, case_text);
    std::vector<std::string> argv = {BRMK_ROUTINE_EXE, path};
    argv.insert(argv.end(), args.begin(), args.end());
    testasm::Captured c = testasm::run_captured(argv, {});
    std::filesystem::remove_all(dir);
    return c;
}

TEST(BenchStartState, IsTheGameAfterItsInitialisation) {
    bench::Case c;
    c.call(kBareReturn);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.calls.size(), 1u);
    const M68KState& in = r.calls[0].in;
    EXPECT_EQ(in.A[6], vdp_data_port);
    EXPECT_EQ(in.SR, 0x2000) << "supervisor mode, interrupts enabled";
    EXPECT_EQ(in.A[7], 0u) << "the initial stack long";
    const auto& ram = r.final.ram;
    EXPECT_EQ(ram16(ram, ram_hblank_vector), 0x4EF9);
    EXPECT_EQ(ram32(ram, ram_hblank_vector + 2), 0x0B600Eu);
    EXPECT_EQ(ram16(ram, ram_vblank_vector), 0x4EF9);
    EXPECT_EQ(ram32(ram, ram_vblank_vector + 2), 0x0B5FF0u);
    EXPECT_EQ(ram[vblank_armed_flag & 0xFFFF], 0xFF);
    EXPECT_EQ(ram32(ram, dma_queue_ptr), 0xFFFF63AEu);
    EXPECT_EQ(ram[dma_queue_buffer & 0xFFFF], 0xFF) << "the queue's end marker";
    EXPECT_EQ(ram16(ram, vdp_reg1_mirror), 0x8164);
    EXPECT_EQ(ram32(ram, button_map_ptrs), 0xFFFFF9B9u);
    const uint8_t want_regs[19] = {0x04, 0x64, 0x30, 0x34, 0x07, 0x58, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x00, 0x81, 0x2F, 0x00, 0x02, 0x01, 0x00, 0x00};
    for (int i = 0; i < 19; ++i) EXPECT_EQ(r.final.vdp_reg[i], want_regs[i]) << "VDP register " << i;
    EXPECT_EQ(g_machine.bus.io_ctrl[0], 0x40) << "the first pad's TH line is an output";
    EXPECT_EQ(g_machine.bus.io_ctrl[1], 0x40);
    // The image: the program's own code, ILLEGAL words where nothing is.
    EXPECT_EQ(g_rom[0] | g_rom[1] | g_rom[2] | g_rom[3], 0);
    EXPECT_EQ(g_rom[kRandomStep], 0x20) << "move.l (random_seed).w,d0";
    EXPECT_EQ(g_rom[kCaseCode], 0x4A);
    EXPECT_EQ(g_rom[kCaseCode + 1], 0xFC);
}

TEST(BenchCases, OverridesReachTheMachine) {
    const bench::Case c = benchtest::case_from(R"({
        "registers": {"d3": "$11223344", "a2": "random_seed", "usp": "$00FF8000", "sr": "$2704"},
        "ram": [{"at": "$FF1234", "bytes": "A1 B2"}],
        "vram": [{"at": "$E000", "word": "$0780"}],
        "cram": [{"at": 2, "word": "$0EEE"}],
        "vsram": [{"at": 0, "word": "$0123"}],
        "z80_ram": [{"at": "$1FFD", "byte": 7}],
        "vdp_registers": {"15": 4, "11": "$03"},
        "image": [{"at": "$1FF200", "z80": ["        ld a,0x2A", "        halt"]},
                  {"at": "$1FF210", "bytes": "C0FF EE"}],
        "call": "$0C5B50",
        "dump": [{"of": "ram", "at": "$FF1234", "length": 2}, {"of": "vram", "at": "$E000", "length": 2},
                 {"of": "cram", "at": 2, "length": 2}, {"of": "vsram", "at": 0, "length": 2},
                 {"of": "z80_ram", "at": "$1FFD", "length": 1}],
        "expect": {"registers": {}, "sr": "$2704", "vdp_registers": {"15": 4, "11": 3}}
    })");
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.dumps.size(), 5u);
    EXPECT_EQ(r.dumps[0], (std::vector<uint8_t>{0xA1, 0xB2}));
    EXPECT_EQ(r.dumps[1], (std::vector<uint8_t>{0x07, 0x80}));
    EXPECT_EQ(r.dumps[2], (std::vector<uint8_t>{0x0E, 0xEE}));
    EXPECT_EQ(r.dumps[3], (std::vector<uint8_t>{0x01, 0x23}));
    EXPECT_EQ(r.dumps[4], (std::vector<uint8_t>{0x07}));
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].in.D[3], 0x11223344u);
    EXPECT_EQ(r.calls[0].in.A[2], random_seed) << "a layout name as a value";
    EXPECT_EQ(r.calls[0].in.USP, 0x00FF8000u);
    // The pieces in the image.
    EXPECT_EQ(std::vector<uint8_t>(g_rom + 0x1FF200, g_rom + 0x1FF203), (std::vector<uint8_t>{0x3E, 0x2A, 0x76}));
    EXPECT_EQ(std::vector<uint8_t>(g_rom + 0x1FF210, g_rom + 0x1FF213), (std::vector<uint8_t>{0xC0, 0xFF, 0xEE}));
}

TEST(BenchAdapter, HookSitesBehaveAsInTheProduct) {
    // The game's Z80 bus request keeps interrupts masked from its entry
    // ($0B6FA2) to its return ($0B6FB8): the adapter's hooks do it. Code of
    // the test's own stands at those addresses and runs in the floor
    // (bypassed, in case the request is built), which calls the hooks.
    bench::Case c = benchtest::case_from(R"({
        "image": [{"at": "$0B6FA2", "asm": [
            "        move.w  sr,d0                      | the mask inside",
            "        .rept 10",
            "        nop",
            "        .endr",
            "        rts                                | at $0B6FB8"]}],
        "bypass": ["$0B6FA2"],
        "call": "$0B6FA2",
        "expect": {"registers": {"d0": "$00002700"}, "sr": "$2000"}
    })");
    benchtest::expect_case(c);
}

TEST(BenchCalls, StartLineAndPads) {
    // A wait begun after the frame's blank lasts into the next frame.
    for (const auto& [line, frames] : {std::pair{0, 0}, std::pair{230, 1}}) {
        bench::Case c;
        c.call(kWaitForBlank);
        c.start_line = line;
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].frame_out - r.calls[0].frame_in, frames) << "start line " << line;
    }
    // The pads change per frame: B held in the first, C in the second.
    bench::Case c;
    c.piece_asm(kCaseCode, R"(
        move.b  #0x40,(0xA10003).l         | TH high: up, down, left, right, B, C
        nop
        move.b  (0xA10003).l,d0
        rts
    )");
    // The first wait ends just after frame 0's blank, the second after
    // frame 1's.
    c.call(kCaseCode).call(kWaitForBlank).call(kWaitForBlank).call(kCaseCode);
    c.pads = {{0x0010, 0}, {0x0020, 0}};
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[0].frame_in, 0);
    EXPECT_EQ(r.calls[0].out.D[0] & 0x30, 0x20u) << "B pressed (active low) in frame 0";
    EXPECT_EQ(r.calls[3].frame_in, 1);
    EXPECT_EQ(r.calls[3].out.D[0] & 0x30, 0x10u) << "C pressed in frame 1";
}

TEST(BenchStandIns, EachKindDoesWhatItSays) {
    struct Row {
        const char* kind;
        End end;
        uint32_t d0;
    };
    const Row rows[] = {
        {"return", End::Returned, 0x0000AAAA},
        {"registers", End::Returned, 0x00001234},
        {"floor", End::Returned, 0x00000005},  // the image's code at the stand-in ran
        {"arrive", End::Arrived, 0x0000AAAA},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        bench::Case c;
        c.piece_asm(0x1FF100, "moveq #5,d0\n rts\n");
        bench::Registers set;
        set.d[0] = 0x1234;
        set.flags_set = 0x0004;  // Z
        bench::StandInKind kind = std::string(row.kind) == "return"      ? bench::StandInKind::Return
                                  : std::string(row.kind) == "registers" ? bench::StandInKind::Registers
                                  : std::string(row.kind) == "floor"     ? bench::StandInKind::Floor
                                                                         : bench::StandInKind::Arrive;
        c.stand_in(0x1FF100, kind, set);
        bench::Registers in;
        in.d[0] = 0xAAAA;
        c.call(0x1FF100, in);
        const bench::Result r = bench::run(c);
        EXPECT_EQ(r.end, row.end);
        EXPECT_EQ(r.cpu.D[0], row.d0);
        ASSERT_EQ(r.journal.size(), 1u) << "each call of a stand-in is journalled";
        EXPECT_EQ(r.journal[0].at, 0x1FF100u);
        EXPECT_EQ(r.journal[0].regs.D[0], 0xAAAAu) << "with the registers it was called with";
        if (kind == bench::StandInKind::Registers) {
            EXPECT_TRUE(r.cpu.SR & 0x0004) << "the flags are set too";
        }
        if (row.end == End::Arrived) {
            EXPECT_EQ(r.arrived_at, 0x1FF100u);
        }
    }
}

// A power-on case: no start-state cells, SR $2700 and A7 from the vectors,
// the pads' ports as after reset, and no return address pushed.
TEST(BenchPowerOn, StartsFromTheMachineAtPowerOn) {
    bench::Case c;
    c.power_on = true;
    c.piece_bytes(0x000000, {0x00, 0xFF, 0xFE, 0x00});
    c.piece_asm(0x1FF100, R"(
        move.l  sp,d1
        move.w  sr,d2
        move.l  (0xA10008).l,d3
        move.l  (vdp_reg1_mirror).w,d4
        rts
    )");
    c.stand_in(0x1FF100, bench::StandInKind::Floor);
    c.call(0x1FF100);
    const bench::Result r = bench::run(c);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_TRUE(r.calls[0].returned);
    EXPECT_EQ(r.calls[0].out.D[1], 0x00FFFE00u);
    EXPECT_EQ(r.calls[0].out.D[2] & 0xFFFF, 0x2700u);
    EXPECT_EQ(r.calls[0].out.D[3], 0u) << "the pads' control registers";
    EXPECT_EQ(r.calls[0].out.D[4], 0u) << "no start-state cell";
    EXPECT_EQ(ram32(r.final.ram, 0xFFFDFC), 0u) << "no return address pushed";
}

TEST(BenchStandIns, ABypassedTranslationRunsItsStandIn) {
    const std::string text = R"({
        "ram": [{"at": "random_seed", "long": "$00000001"}],
        "stand_ins": [{"at": "func_0B676A", "registers": {"d0": "$12345678"}}],
        "call": "func_0B676A"BYPASS
    })";
    auto with = [&](const std::string& bypass) {
        std::string t = text;
        t.replace(t.find("BYPASS"), 6, bypass);
        return bench::run(benchtest::case_from(t));
    };
    const bench::Result translated = with("");
    EXPECT_EQ(translated.cpu.D[0], 0x00020000u) << "a stand-in does not answer for a translated routine";
    EXPECT_TRUE(translated.journal.empty());
    const bench::Result bypassed = with(R"(, "bypass": ["func_0B676A"])");
    EXPECT_EQ(bypassed.cpu.D[0], 0x12345678u);
    ASSERT_EQ(bypassed.journal.size(), 1u);
    EXPECT_EQ(ram32(bypassed.final.ram, random_seed), 1u) << "the translation did not run";

    // The bypass reaches what translated code dispatches by address: the
    // interrupt's call through the RAM jump slot arrives at the handler.
    bench::Case c;
    c.call(kWaitForBlank);
    c.bypass.push_back(kVblankHandler);
    c.stand_in(kVblankHandler, bench::StandInKind::Arrive);
    const bench::Result r = bench::run(c);
    EXPECT_EQ(r.end, End::Arrived);
    EXPECT_EQ(r.arrived_at, kVblankHandler);
    EXPECT_EQ(r.frames, 1);
}

// However translated code reaches a routine, a case can bypass it and stand
// in for it: the stand-in is journalled where the routine would have run.
// Without the bypass the routine's translation runs, which shows in the
// neighbour it reaches in turn (a stand-in of its own).
TEST(BenchStandIns, ReachEveryWayInToARoutine) {
    struct Row {
        const char* way;
        uint32_t call;
        uint32_t target;    // the routine reached, bypassed or not
        uint32_t then;      // a neighbour the target's translation reaches
        std::function<void(bench::Case&)> set_up;
    };
    constexpr uint32_t kFadeTail = 0x1FDC58;  // the music fade starts' common tail
    constexpr uint32_t kSoundTick = 0x1FDC20;
    constexpr uint32_t kRedraw = 0x09FD72;   // the options page's redraw
    const Row rows[] = {
        {"a BSR by name", 0x0B6230, kWaitForBlank, kSoundTick,  // the blank in the wait calls the tick
         [](bench::Case& c) { c.calls[0].set.d[7] = 0; }},
        {"a JSR by name", kSoundTick, 0x184B1C, 0x182E74, {}},
        {"a BRA by name", 0x1FDC4A, kFadeTail, 0x184B08, {}},
        {"a JMP by name", 0x09FE98, 0x1FD83C, 0x184B34, {}},
        {"a Bcc by name", 0x09FD24, kRedraw, 0x09FEC4, [](bench::Case& c) { c.ram16(menu_cursor, 1); }},
        {"a run into the next entry", 0x1FDC52, kFadeTail, 0x184B08, {}},
        {"a computed call", 0x09FD66, kFadeTail, 0x184B08,
         [&](bench::Case& c) {
             c.piece_bytes(options_c_routines, {0x00, 0x1F, 0xDC, 0x58});
             c.stand_in(kRedraw, bench::StandInKind::Return);  // the run on after the call
             c.bypass.push_back(kRedraw);
         }},
        {"a computed jump", 0x0B5AE6, 0x0B5AF4, 0x0B5B04, {}},  // scroll mode 0's stub
        {"an interrupt through its RAM slot", kWaitForBlank, kVblankHandler, kSoundTick, {}},
    };
    for (const Row& row : rows) {
        for (const bool bypass : {true, false}) {
            SCOPED_TRACE(std::string(row.way) + (bypass ? ", bypassed" : ", translated"));
            bench::Case c;
            c.call(row.call);
            c.frame_limit = 2;
            if (row.set_up) row.set_up(c);
            c.stand_in(row.target, bench::StandInKind::Arrive);
            c.stand_in(row.then, bench::StandInKind::Return);
            c.bypass.push_back(row.then);
            if (bypass) c.bypass.push_back(row.target);
            const bench::Result r = bench::run(c);
            ASSERT_TRUE(r.error.empty()) << r.error;
            std::vector<uint32_t> journal;
            for (const bench::JournalEntry& e : r.journal) journal.push_back(e.at);
            if (bypass) {
                EXPECT_EQ(r.end, End::Arrived);
                EXPECT_EQ(r.arrived_at, row.target);
                EXPECT_EQ(journal, std::vector<uint32_t>{row.target});
            } else {
                EXPECT_NE(r.end, End::Arrived);  // the redraw runs on into the page's next frame
                EXPECT_EQ(std::find(journal.begin(), journal.end(), row.target), journal.end());
                EXPECT_NE(std::find(journal.begin(), journal.end(), row.then), journal.end());
            }
        }
    }
}

// A `floor` stand-in's code calls and jumps as translated code does: a
// translated routine runs its translation (whose own calls reach their
// stand-ins), another stand-in answers, and a jump on, also to a return
// point the stand-in pushed, goes on through the dispatcher.
TEST(BenchStandIns, AFloorStandInCallsAndJumpsAsTranslatedCodeDoes) {
    constexpr uint32_t kDriverEntry = 0x184B08;
    constexpr uint32_t kSecond = kCaseCode + 0x100;
    constexpr uint32_t kReturnPoint = kCaseCode + 0x200;
    struct Row {
        const char* what;
        const char* code;
        std::vector<uint32_t> journal;
        uint32_t mark;  // the word at $FF0100 afterwards
    };
    const Row rows[] = {
        {"calls a translated routine and a second stand-in",
         "        jsr     (0x1FDC58).l\n        jsr     (0x1FF100).l\n        move.w  #1,(0xFF0100).l\n        rts\n",
         {kCaseCode, kDriverEntry, kSecond}, 1},
        {"jumps on into a translated routine",
         "        move.w  #2,(0xFF0100).l\n        jmp     (0x1FDC58).l\n", {kCaseCode, kDriverEntry}, 2},
        {"pushes a return point and jumps on",
         "        pea     (0x1FF200).l\n        jmp     (0x1FDC58).l\n", {kCaseCode, kDriverEntry, kReturnPoint}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bench::Case c;
        c.piece_asm(kCaseCode, row.code);
        c.piece_asm(kReturnPoint, "        move.w  #3,(0xFF0100).l\n        rts\n");
        c.stand_in(kCaseCode, bench::StandInKind::Floor);
        c.stand_in(kReturnPoint, bench::StandInKind::Floor);
        bench::Registers second;
        second.d[5] = 0x5A5A;
        c.stand_in(kSecond, bench::StandInKind::Registers, second);
        c.stand_in(kDriverEntry, bench::StandInKind::Return);
        c.bypass.push_back(kDriverEntry);
        c.call(kCaseCode);
        c.expect = {{"memory", {{{"at", "$FF0100"}, {"word", row.mark}}, {{"at", "music_fade_active"}, {"byte", 0xFF}}}},
                    {"clobbers", {"d0", "d5"}}};
        const bench::Result r = benchtest::expect_case(c);
        std::vector<uint32_t> journal;
        for (const bench::JournalEntry& e : r.journal) journal.push_back(e.at);
        EXPECT_EQ(journal, row.journal);
        EXPECT_EQ(r.journal[1].regs.D[0] & 0xFF, 5u) << "the fade tail's code for the driver";
    }
}

TEST(BenchJournal, KeepsTwoCallsAcrossARamClear) {
    // Two blanks, each calling the sound tick and the joypad read (stand-ins:
    // both translations bypassed), with a clear of the first 4 KiB of work RAM
    // between them.
    bench::Case c = benchtest::case_from(R"({
        "image": [{"at": "$1FF000", "asm": [
            "        lea     (0xFF0000).l,a0",
            "        move.w  #0x03FF,d0",
            "clear:  clr.l   (a0)+",
            "        dbf     d0,clear",
            "        rts"]}],
        "ram": [{"at": "$FF0800", "long": "$DEADBEEF"}, {"at": "$FF1000", "long": "$FEEDFACE"}],
        "bypass": ["$1FDC20", "$0B6E8A"],
        "stand_ins": [{"at": "$1FDC20", "kind": "return"}, {"at": "$0B6E8A", "kind": "return"}],
        "call": ["$0B61C0", "$1FF000", "$0B61C0"],
        "expect": {
            "journal": [{"at": "$1FDC20", "frame": 0}, {"at": "$0B6E8A", "frame": 0},
                        {"at": "$1FDC20", "frame": 1}, {"at": "$0B6E8A", "frame": 1}],
            "memory": [{"at": "$FF0800", "long": 0}, {"at": "$FF1000", "long": "$FEEDFACE"}],
            "calls": [{}, {"clobbers": ["d0", "a0"]}, {}]
        }
    })");
    benchtest::expect_case(c);
}

TEST(BenchResults, WritesToChosenAddressesAreLoggedInOrder) {
    const bench::Case c = benchtest::case_from(R"({
        "image": [{"at": "$1FF000", "asm": [
            "        move.w  #0x0100,(0xA11100).l     | request the Z80 bus",
            "        move.w  #0x8F02,(0xC00004).l",
            "        move.l  #0x40000003,(0xC00004).l",
            "        move.w  #0x0000,(0xA11100).l     | and release it",
            "        rts"]}],
        "trace": ["$A11100", {"at": "vdp_ctrl_port", "length": 4}],
        "call": "$1FF000",
        "expect": {
            "writes": [{"at": "$A11100", "bytes": "01"}, {"at": "$C00004", "bytes": "8F02"},
                       {"at": "$C00004", "bytes": "40000003"}, {"at": "$A11100", "bytes": "00"}]
        }
    })");
    benchtest::expect_case(c);
}

// The routine entries the dispatcher ran translated: the called routine
// and the vertical-blank handler its wait let in through the RAM jump slot;
// a routine bypassed to the floor is not among them.
TEST(BenchResults, ListTheRoutineEntriesRunTranslated) {
    bench::Case c;
    c.call(kWaitForBlank);
    bench::Result r = bench::run(c);
    ASSERT_EQ(r.error, "");
    auto entered = [&r](uint32_t a) { return std::binary_search(r.entered.begin(), r.entered.end(), a); };
    EXPECT_TRUE(std::is_sorted(r.entered.begin(), r.entered.end()));
    EXPECT_TRUE(entered(kWaitForBlank));
    EXPECT_TRUE(entered(kVblankHandler));
    EXPECT_FALSE(entered(kRandomStep));
    c.bypass.push_back(kVblankHandler);
    r = bench::run(c);
    EXPECT_TRUE(entered(kWaitForBlank));
    EXPECT_FALSE(entered(kVblankHandler)) << "run in the floor";
}

// Case::stop_after ends the run at the frame it answers for.
TEST(BenchCalls, StopAfterEndsTheRunAtItsFrame) {
    bench::Case c = benchtest::case_from(R"({
        "image": [{"at": "$1FF100", "asm": "wait: bra.s wait\n"}],
        "stand_ins": [{"at": "$1FF100", "kind": "floor"}],
        "call": "$1FF100",
        "frame_limit": 10
    })");
    std::vector<int> seen;
    c.after_frame = [&seen](int frame) { seen.push_back(frame); };
    c.stop_after = [](int frame) { return frame == 2; };
    const bench::Result r = bench::run(c);
    EXPECT_EQ(r.end, End::FrameLimit);
    EXPECT_EQ(r.frames, 3);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

// The contract watch: a call of a routine that comes back to its caller
// with registers outside its contract changed is reported once for the
// routine, with the registers over all its calls, how many there were and
// the first one's registers; a call that changes only what its contract
// allows, or that does not come back to its caller with the stack as it
// found it, is not.
TEST(BenchContracts, TheWatchReportsACallThatChangesWhatItsContractKeeps) {
    constexpr uint32_t kRoutine = kCaseCode + 0x100;
    struct Row {
        const char* what;
        uint16_t contract;      // d0 bit 0, d1 bit 1, a2 bit 10
        bool a7_moved;          // by the stand-in
        uint16_t breach;        // the registers reported, 0: none
    };
    const Row rows[] = {
        {"d0 and a2 changed, d1 allowed", 0x0002, false, 0x0401},
        {"only what the contract allows", 0x0403, false, 0},
        {"returned with the stack moved", 0x0002, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bench::Case c;
        c.watch_contracts = true;
        c.contracts[kRoutine] = row.contract;
        bench::Registers set;
        set.d[0] = 0x11111111;
        set.d[1] = 0x22222222;
        set.a[2] = 0xFFFF1234;
        c.stand_in(kRoutine, bench::StandInKind::Registers, set);
        bench::Registers in;
        in.d[0] = 5;
        c.call(kRoutine, in);
        if (row.a7_moved) c.stand_ins[0].set.a[7] = 0xFFFFFF00u;  // not where the call left it
        else c.call(kRoutine, in);
        const bench::Result r = bench::run(c);
        ASSERT_EQ(r.error, "");
        if (!row.breach) {
            EXPECT_TRUE(r.contract_breaches.empty());
            continue;
        }
        ASSERT_EQ(r.contract_breaches.size(), 1u) << "once for the routine";
        const bench::ContractBreach& b = r.contract_breaches[0];
        EXPECT_EQ(b.routine, kRoutine);
        EXPECT_EQ(b.registers, row.breach);
        EXPECT_EQ(b.calls, 2);
        EXPECT_EQ(b.first_in.D[0], 5u);
        EXPECT_EQ(b.first_out.D[0], 0x11111111u);
        EXPECT_FALSE(b.first_interrupt);
    }
    // Without the watch, nothing is reported.
    bench::Case c;
    c.contracts[kRoutine] = 0;
    bench::Registers set;
    set.d[0] = 1;
    c.stand_in(kRoutine, bench::StandInKind::Registers, set);
    c.call(kRoutine);
    EXPECT_TRUE(bench::run(c).contract_breaches.empty());
}

// The unlaid-data watch: a data read of the cartridge's filler, translated
// and in the floor, a DMA from outside the image and work RAM or from
// filler, and a jump into filler are each met once, with where the game
// was; bytes a piece lays, and ranges the case lists (for any routine or
// for the one that reads them), are not findings, and a range listed for
// another routine does not cover the read.
TEST(BenchUnlaid, TheWatchMeetsReadsDmaAndJumpsOnBytesNobodyLaid) {
    constexpr uint32_t kDirectionVector = 0x0BA2CE;
    constexpr uint32_t kFiller = 0x1FF800;
    constexpr uint32_t kAnyRoutine = 1;
    const std::string dma = "        move.w  #0x8174,(0xC00004).l\n"  // display and DMA on
                            "        move.l  #0x93019400,(0xC00004).l\n";  // one word
    struct Row {
        const char* what;
        std::string code;             // at kCaseCode, a floor stand-in; empty: call the direction vector
        bool floor;                   // the direction vector bypassed
        bool laid;                    // its table laid by a piece
        uint32_t listed;              // its table listed for this routine (kAnyRoutine: any); 0: not listed
        bench::UnlaidKind kind;
        uint32_t at;                  // 0: nothing met
        uint64_t count;
        uint32_t routine;
    };
    const Row rows[] = {
        {"a translated read", "", false, false, 0, bench::UnlaidKind::Read, 0x111286, 8, kDirectionVector},
        {"a read in the floor", "", true, false, 0, bench::UnlaidKind::Read, 0x111286, 8, kDirectionVector},
        {"a read of laid bytes", "", false, true, 0, bench::UnlaidKind::Read, 0, 0, 0},
        {"a read of a listed range", "", false, false, kAnyRoutine, bench::UnlaidKind::Read, 0x111286, 8,
         kDirectionVector},
        {"a read of a range listed for its routine", "", false, false, kDirectionVector, bench::UnlaidKind::Read,
         0x111286, 8, kDirectionVector},
        {"a read of a range listed for another routine", "", false, false, kCaseCode, bench::UnlaidKind::Read,
         0x111286, 8, kDirectionVector},
        {"a DMA from the Z80 area", dma + "        move.l  #0x95009600,(0xC00004).l\n"
                                          "        move.w  #0x9750,(0xC00004).l\n"
                                          "        move.l  #0x40000080,(0xC00004).l\n        rts\n",
         false, false, 0, bench::UnlaidKind::Dma, 0xA00000, 1, kCaseCode},
        {"a DMA from filler", dma + "        move.l  #0x950096FC,(0xC00004).l\n"
                                    "        move.w  #0x970F,(0xC00004).l\n"
                                    "        move.l  #0x40000080,(0xC00004).l\n        rts\n",
         false, false, 0, bench::UnlaidKind::Dma, kFiller, 1, kCaseCode},
        {"a jump into filler", "        jmp     (0x1FF800).l\n", false, false, 0, bench::UnlaidKind::Jump, kFiller,
         1, kCaseCode},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bench::Case c;
        c.watch_unlaid = true;
        if (row.code.empty()) {
            bench::Registers in;
            in.d[0] = 2;
            c.call(kDirectionVector, in);
        } else {
            c.piece_asm(kCaseCode, row.code);
            c.stand_in(kCaseCode, bench::StandInKind::Floor);
            c.call(kCaseCode);
        }
        if (row.floor) c.bypass.push_back(kDirectionVector);
        if (row.laid) c.piece_bytes(direction_vectors, std::vector<uint8_t>(24, 0));
        if (row.listed)
            c.unlaid_listed.push_back(
                {direction_vectors, direction_vectors + 0x3FF, row.listed == kAnyRoutine ? 0 : row.listed});
        const bench::Result r = bench::run(c);
        ASSERT_EQ(r.error, "");
        if (!row.at) {
            EXPECT_TRUE(r.unlaid.empty());
            continue;
        }
        ASSERT_EQ(r.unlaid.size(), 1u) << "one row for the routine";
        const bench::Unlaid& u = r.unlaid[0];
        EXPECT_EQ(u.kind, row.kind);
        EXPECT_EQ(u.at, row.at);
        EXPECT_EQ(u.count, row.count);
        EXPECT_EQ(u.routine, row.routine);
        EXPECT_EQ(u.frame, 0);
        EXPECT_EQ(u.listed, row.listed == kAnyRoutine || row.listed == row.routine ? 0 : -1);
        EXPECT_EQ(u.pc != 0, row.floor || !row.code.empty()) << "the floor's instruction";
    }
    // Without the watch, nothing is reported.
    bench::Case c;
    c.call(kDirectionVector);
    EXPECT_TRUE(bench::run(c).unlaid.empty());
}

// The watch lists the routines it held to their contracts: one whose own
// translation came back to its caller, not one a stand-in answered for,
// nor one that came back with the stack moved.
TEST(BenchContracts, TheWatchListsTheRoutinesItChecked) {
    constexpr uint32_t kStoodIn = kCaseCode + 0x100;
    bench::Case c;
    c.watch_contracts = true;
    c.contracts[kStoodIn] = 0;
    c.stand_in(kStoodIn, bench::StandInKind::Return);
    c.call(kRandomStep);
    c.call(kStoodIn);
    const bench::Result r = bench::run(c);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.contracts_checked, std::vector<uint32_t>{kRandomStep});

    // The effect loop's next-record step called without the count its
    // jumping caller leaves: it takes a word off the stack that is not
    // there and does not come back with the stack as it found it.
    bench::Case moved;
    moved.watch_contracts = true;
    moved.call(0x0A52AA);
    const bench::Result m = bench::run(moved);
    ASSERT_EQ(m.calls.size(), 1u);
    EXPECT_NE(m.calls[0].a7_balance, 0);
    EXPECT_TRUE(m.contracts_checked.empty());
}

// An entry its callers reach by a jump, called with what the jumping caller
// leaves over the return address: the entry takes it off and returns to the
// bench with the stack balanced, its contract checked, and the floor runs it
// the same way. The effect loop's next-record step takes one word (the count
// of records left, here the last); the spawn's common exit the eleven
// registers its entries saved.
TEST(BenchCalls, AnEntryReachedByAJumpTakesOffWhatItsCallerLeft) {
    struct Row {
        const char* what;
        uint32_t at;
        const char* stack;
        uint32_t d0;  // D0 afterwards
    };
    const Row rows[] = {
        {"one word", 0x0A52AA, "0000", 0x12345678},
        {"eleven longs", 0x0A5B88,
         "000000D0 000000D1 000000D2 000000D3 000000D4 000000D5 000000D6 000000D7 FFFF0A00 FFFF0A01 FFFF0A02",
         0xD0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bench::Case c = benchtest::case_from(R"({"name": "jump entry", "call": {"at": )" + std::to_string(row.at) +
                                             R"(, "registers": {"d0": "$12345678"}, "stack": ")" + row.stack +
                                             R"("}})");
        c.watch_contracts = true;
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        const bench::Result& r = cmp.translated;
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_TRUE(r.calls[0].returned);
        EXPECT_EQ(r.calls[0].a7_balance, 0);
        EXPECT_EQ(r.calls[0].unwound, 0);
        EXPECT_EQ(r.calls[0].out.D[0], row.d0);
        EXPECT_TRUE(std::find(r.contracts_checked.begin(), r.contracts_checked.end(), row.at) !=
                    r.contracts_checked.end());
    }
    // A stack of odd bytes is refused, naming the field.
    bench::Case bad;
    std::string error;
    EXPECT_FALSE(bench::parse_case_text(R"({"call": {"at": "$0A52AA", "stack": "00"}})", &bad, &error));
    EXPECT_EQ(error, "call.stack: not hex bytes of whole words");
}

TEST(BenchFaults, AWrongExpectedRegisterFailsNamingIt) {
    bench::Case c = benchtest::case_from(R"({
        "ram": [{"at": "random_seed", "long": 0}],
        "call": "$0B676A",
        "expect": {"registers": {"d0": "$2B411D88"}}
    })");
    std::vector<std::string> d = bench::check(c, bench::run(c));
    ASSERT_EQ(d.size(), 1u) << joined(d);
    EXPECT_EQ(d[0], "calls[0].registers.d0: expected $2B411D88, got $2B411D87");

    // Registers the routine changes without the case declaring them.
    c = benchtest::case_from(R"({
        "image": [{"at": "decimal_power_table", "bytes": "0000000A 00000001 00000000"}],
        "registers": {"d1": 42, "d2": "$55"},
        "call": "$0B67CC",
        "expect": {"registers": {"d1": 0}, "clobbers": ["d7"]}
    })");
    d = bench::check(c, bench::run(c));
    EXPECT_EQ(d.size(), 3u) << joined(d);
    for (const char* reg : {"registers.d2", "registers.a0", "registers.a1"})
        EXPECT_TRUE(mentions(d, reg + std::string(": changed from"))) << reg << "\n" << joined(d);
}

TEST(BenchFaults, AnEndlessStandInStopsAtTheFrameLimit) {
    const std::string text = R"({
        "image": [{"at": "$1FF100", "asm": "wait: bra.s wait\n"}],
        "stand_ins": [{"at": "$1FF100", "kind": "floor"}],
        "call": "$1FF100",
        "frame_limit": 3
    })";
    const bench::Case c = benchtest::case_from(text);
    const bench::Result r = bench::run(c);
    EXPECT_EQ(r.end, End::FrameLimit);
    EXPECT_EQ(r.frames, 3);
    EXPECT_TRUE(r.stop_in_floor);
    EXPECT_EQ(r.stop_pc, 0x1FF100u);
    const auto d = bench::check(c, r);
    ASSERT_EQ(d.size(), 1u) << joined(d);
    EXPECT_EQ(d[0], "end: expected returned, got frame_limit (stopped in the floor at $1FF100)");

    const testasm::Captured run = run_program(text);
    EXPECT_EQ(run.status, 3) << run.err;
    const json out = json::parse(run.out, nullptr, false);
    ASSERT_FALSE(out.is_discarded()) << run.out;
    EXPECT_EQ(out["end"], "frame_limit");
    EXPECT_EQ(out["stopped"]["in"], "floor");
    EXPECT_EQ(out["stopped"]["pc"], "$1FF100");
    EXPECT_EQ(out["frames"], 3);
}

TEST(BenchFaults, OverlappingPiecesAndStrayRunsFailNamingAddresses) {
    const std::string overlapping = R"({
        "image": [{"at": "$1FF000", "bytes": "4E71 4E71 4E71 4E71 4E71 4E71 4E71 4E75"},
                  {"at": "$1FF004", "bytes": "4E75 4E75"}],
        "call": "$1FF000"
    })";
    const bench::Result r = bench::run(benchtest::case_from(overlapping));
    EXPECT_EQ(r.error, "image[1] ($1FF004-$1FF007) overlaps image[0] ($1FF000-$1FF00F)");
    const testasm::Captured run = run_program(overlapping);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("image[1] ($1FF004-$1FF007) overlaps image[0] ($1FF000-$1FF00F)"), std::string::npos)
        << run.err;

    // A call into unused space, and code that runs off into it.
    struct Row {
        const char* text;
        const char* fault;
    };
    const Row rows[] = {
        {R"({"call": "$1FF800"})",
         "misses: the dispatcher missed $1FF800 and the floor declined it (the floor halted at $1FF800 on opcode $4AFC)"},
        {R"({"image": [{"at": "$1FF000", "asm": "moveq #1,d0\n jmp (0x1FF900).l\n"}], "call": "$1FF000"})",
         "misses: the dispatcher missed $1FF000 and the floor declined it (the floor halted at $1FF900 on opcode $4AFC)"},
    };
    for (const Row& row : rows) {
        const bench::Case c = benchtest::case_from(row.text);
        const auto d = bench::check(c, bench::run(c));
        ASSERT_EQ(d.size(), 1u) << joined(d);
        EXPECT_EQ(d[0], row.fault);
    }
}

TEST(BenchFaults, AMalformedCaseIsRefusedNamingTheField) {
    struct Row {
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {R"({"image": [{"at": "$1FF000", "bytes": "4E75"}, {"at": "$1FF010", "bytes": "4E75"},
                       {"at": "nowhere", "bytes": "4E75"}], "call": "$1FF000"})",
         "image[2].at: not an address"},
        {R"({"call": "$0B676A", "frame_limt": 3})", "frame_limt: unknown field"},
        {R"({"registers": {"d9": 1}, "call": "$0B676A"})", "registers.d9: not a register (d0-d7, a0-a7, sr, usp, flags)"},
        {R"({"stand_ins": [{"at": "$1FDC20", "kind": "wait"}], "call": "$0B676A"})",
         "stand_ins[0].kind: not one of return, registers, floor, arrive"},
        {R"({"ram": [{"at": "$FF0000", "word": "$12345"}], "call": "$0B676A"})", "ram[0].word: does not fit"},
        {R"({"image": [{"at": "$1FF000", "bytes": "4E7"}], "call": "$1FF000"})", "image[0].bytes: not hex bytes"},
        {R"({"frame_limit": 0, "call": "$0B676A"})", "frame_limit: not a number from 1 to 100000"},
        {R"({"ram": []})", "call: missing"},
    };
    for (const Row& row : rows) {
        bench::Case c;
        std::string error;
        EXPECT_FALSE(bench::parse_case_text(row.text, &c, &error)) << row.text;
        EXPECT_EQ(error, row.message);
    }
    // brmk_routine: one line naming the field, exit status 2.
    const testasm::Captured run = run_program(rows[0].text);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("image[2].at: not an address"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    // An assembly error names the piece.
    const bench::Result r = bench::run(benchtest::case_from(R"({"image": [{"at": "$1FF000", "asm": "frobnicate d0\n"}],
                                                                  "call": "$1FF000"})"));
    EXPECT_EQ(r.error.rfind("image[0].asm: ", 0), 0u) << r.error;
}

TEST(BenchFloor, TheComparisonFindsADisagreement) {
    // The routine's own code in the image no longer matches its translation:
    // the mix constant's low byte is changed ($0B6774 holds the immediate).
    bench::Case c;
    c.piece_bytes(0x0B6774, {0x1D, 0x87, 0x2B, 0x40});
    c.ram32(random_seed, 0);
    c.call(kRandomStep);
    const bench::Comparison cmp = bench::compare_with_floor(c);
    EXPECT_TRUE(mentions(cmp.differences, "calls[0].d0: translation $2B411D87, floor $2B401D87"))
        << joined(cmp.differences);
    EXPECT_TRUE(mentions(cmp.differences, "ram $FFFC11: translation $41, floor $40")) << joined(cmp.differences);

    // And the same case without the change agrees, cycles included.
    bench::Case same;
    same.ram32(random_seed, 0);
    same.call(kRandomStep).call(kDecimalText);
    same.piece_bytes(decimal_power_table, {0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0, 0});
    const bench::Comparison ok = benchtest::expect_floor_agrees(same);
    EXPECT_TRUE(ok.cycles_compared);
}

TEST(BenchFloor, FollowsTheTranslationsRules) {
    // The bench's floor runs a bypassed routine's own code: here the last
    // routine of the table, overlaid with code of the test's own (the last
    // routine reaches to the end of the image). Its calls and returns must
    // meet what the translation would meet and charge what it would charge.
    const uint32_t last = game_dispatch_table_addr(game_dispatch_table_size() - 1);
    struct Row {
        const char* what;
        const char* code;
        bool interrupt;
        uint32_t d0;
        uint64_t cycles;
        size_t journal;
    };
    const Row rows[] = {
        // moveq 4, pea abs.l 20, rts 16 (a jump to the pushed address), the bare return's rts 16.
        {"a return to a pushed address is a jump", "moveq #1,d0\n pea (0x0C5B50).l\n rts\n", false, 1, 56, 0},
        // jsr abs.l 20 (charged when the stand-in returns), moveq 4, rts 16.
        {"a stand-in answers a call", "jsr (0x1FF100).l\n moveq #2,d0\n rts\n", false, 2, 40, 1},
        // jsr 20, the routine behind the RAM slot: rts 16 (the slot's JMP is
        // followed, not run), moveq 4, rts 16.
        {"a RAM jump slot is followed", "jsr (0xFF0100).l\n moveq #4,d0\n rts\n", false, 4, 56, 0},
        // An interrupt entry: moveq 4, rte 20.
        {"an RTE ends an interrupt entry", "moveq #3,d0\n rte\n", true, 3, 24, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bench::Case c;
        c.piece_asm(last, row.code);
        c.bypass.push_back(last);
        c.stand_in(0x1FF100, bench::StandInKind::Return);
        c.patches.push_back({bench::Space::Ram, 0xFF0100, {0x4E, 0xF9, 0x00, 0x0C, 0x5B, 0x50}});
        c.calls.push_back({last, {}, row.interrupt, {}});
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_TRUE(r.floor_halts.empty());
        EXPECT_EQ(r.calls[0].out.D[0], row.d0);
        EXPECT_EQ(r.calls[0].cycles, row.cycles);
        EXPECT_EQ(r.calls[0].a7_balance, 0);
        EXPECT_EQ(r.calls[0].unwound, 0);
        EXPECT_EQ(r.journal.size(), row.journal);
        if (row.interrupt) {
            EXPECT_EQ(r.calls[0].out.SR, 0x2000) << "SR from the exception frame";
        }
    }
}

TEST(BenchFloor, KeepsInStepAfterAWaitForTheBlank) {
    // A wait for the blank from the middle of a frame, then the front end's
    // restart, which never returns: its music start waits again, then its
    // loop runs on (its screens are not built and return at once). Compared
    // at every frame boundary, the two runs agree only if the floor came out
    // of each wait when the translation did.
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        bench::Case c;
        c.name = "a wait, then the front end's restart, from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.start_line = 40;
        c.frame_limit = 3;
        c.call(kWaitForBlank).call(0x09F4B8);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_EQ(cmp.translated.end, End::FrameLimit);
    }
}

TEST(BenchFloor, KeepsInStepWhereABudgetRunsOutAtACalleesReturn) {
    // The error trap loops on a write, a call of the empty report routine
    // and a branch, 70 cycles a pass, so the scanlines' budgets (610 cycles)
    // run out at one point of the pass after another, among them the
    // report's return, where translated code checks the budget before its
    // call's own cycles are charged. The floor puts its clock back on the
    // tables' figure after each step; its check must still come where the
    // translation's comes, or the blank's handler lands one call later.
    bench::Case c;
    c.frame_limit = 3;
    c.trace.push_back({0, 0xFFFFFF});
    c.call(0x0B784A);
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    EXPECT_EQ(cmp.translated.end, End::FrameLimit);
}

TEST(BenchFloor, AReturnPastADroppedCallGoesOnAtThePushedPoint) {
    // The delete tail takes the generic update's return address off and the
    // deletion's RTS lands on the draw rule that the update pushed before
    // it: the translation goes on there as a jump and ends the dropped call
    // when its frame ends. The floor must go on there too, through the draw
    // rule and the loop head to the end of the pass, and charge what the
    // translation charges.
    bench::Case c;
    std::string error;
    ASSERT_TRUE(bench::load_case_file(std::string(BRMK_BENCH_CASES) + "/pass_delete_tail_draw_rule.json", &c, &error))
        << error;
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    for (const bench::Result* r : {&cmp.translated, &cmp.floor}) {
        ASSERT_EQ(r->calls.size(), 1u);
        EXPECT_TRUE(r->calls[0].returned);
        EXPECT_EQ(r->calls[0].a7_balance, 0);
        EXPECT_EQ(r->calls[0].out.D[0], 0u) << "the pass ended at the list's zero long";
        ASSERT_EQ(r->journal.size(), 1u) << "the $0401 object placed once";
    }
    EXPECT_EQ(cmp.floor.calls[0].cycles, cmp.translated.calls[0].cycles);
}

TEST(BenchFloor, KeepsTheStackWhereABudgetRunsOutAtAPassedCall) {
    // The pool-B step calls its motion through the jump table; motion 1's
    // ride gate finds the entity waiting for a rider, drops its own return
    // and returns past the motion handler, straight into the step. The
    // translation charges the gate's call as the unwind passes the
    // handler's JSR template, while the step's own return address is still
    // on the stack; only then does the step's template take it off. A
    // scanline whose budget runs out at that charge must leave A7 there in
    // the floor too. Budgets run out between instructions only once the
    // cycle count is past the mark above which every instruction checks
    // them (below it only memory accesses do), so a register-only loop runs
    // the count past the mark and on into frame 1 before the step. A first
    // run finds how many passes of the loop frame 1's end comes after; the
    // loop is cut short by that, less what the calls and the step take up
    // to the gate's return (69 passes' worth), and a run of NOPs before it
    // moves the step 8 cycles at a time, less than the gate call's 18, so
    // that some frame end lands on that call's charge.
    constexpr uint32_t kEntity = 0xFF8000;
    constexpr uint32_t kLeadIn = kCaseCode + 0x200;
    constexpr int kNops = 20;
    std::string lead_in;
    for (int i = 0; i < kNops; ++i) lead_in += "nop\n";
    lead_in += "1: dbf d7,1b\nrts\n";
    const auto step_after = [&](int nops, uint16_t passes) {
        bench::Case c;
        c.name = "the step after " + std::to_string(nops) + " NOPs and " + std::to_string(passes) + " passes";
        c.frame_limit = 2;
        c.piece_asm(kLeadIn, lead_in);
        const uint32_t entry = kLeadIn + 2 * static_cast<uint32_t>(kNops - nops);
        c.stand_in(entry, bench::StandInKind::Floor);
        c.piece_bytes(pool_b_type_table + 8, {0, 0, 0, 1, 0, 0, 0, 0});  // type 1: motion 1
        c.ram8(kEntity + pool_b_type, 1);
        c.ram8(kEntity + pool_b_solid, (1 << pool_b_ride_gate_bit) | (1 << pool_b_keep_moving_bit));
        c.ram32(player_record_a + ride_target, 0);  // nobody rides it
        bench::Registers count;
        count.d[7] = passes;
        c.call(entry, count);
        bench::Registers set;
        set.a[0] = kEntity;
        set.a[2] = player_record_a;
        c.call(0x0A3C9E, set);
        return c;
    };
    bench::Case sizing = step_after(0, 0xFFFF);
    sizing.keep_frames = true;
    const bench::Result first = bench::run(sizing);
    ASSERT_EQ(first.frame_ends.size(), 2u);
    const int passes = 0xFFFF - static_cast<int>(first.frame_ends[1].cpu.D[7] & 0xFFFF) - 69;
    ASSERT_GT(passes, 0);
    bool in_the_motion = false;
    for (int nops = 0; nops <= kNops; nops += 2) {
        const bench::Comparison cmp = benchtest::expect_floor_agrees(step_after(nops, static_cast<uint16_t>(passes)));
        const bench::Result& t = cmp.translated;
        // Inside the motion's level (the handler, the gate once it dropped
        // its own return, the charge of its call) the step's return address
        // is still on the stack, 8 bytes below the bench's call.
        if (t.end == End::FrameLimit && t.calls.size() == 2 && t.frame_ends.size() == 2)
            in_the_motion = in_the_motion || t.frame_ends[1].cpu.A[7] == t.calls[1].in.A[7] - 8;
    }
    EXPECT_TRUE(in_the_motion) << "no frame ended inside the motion's level";
}

TEST(BenchFloor, KeepsTheStackWhereAChunkEndsAtAHookedReturn) {
    // The game's Z80 bus request ends in an RTS whose adapter hook restores
    // the interrupt mask and answers 0: the return itself goes on. The
    // translation runs the hook and counts its RTS before its caller's JSR
    // template takes the return address off; a scanline whose budget runs
    // out at that count leaves the address on the stack, and the floor must
    // leave it there too. A loop of the request and the release, started
    // after 0 to 40 NOPs, moves the frame ends across its pass 4 cycles at a
    // time, so that some of them land there.
    constexpr uint32_t kLeadIn = kCaseCode + 0x200;
    constexpr int kNops = 40;
    std::string code;
    for (int i = 0; i < kNops; ++i) code += "nop\n";
    code += "1: jsr (0x0B6FA2).l\njsr (0x0B6F94).l\nbra.s 1b\n";
    bool in_the_requests = false;
    for (int nops = 0; nops <= kNops; ++nops) {
        bench::Case c;
        c.name = "the bus request after " + std::to_string(nops) + " NOPs";
        c.frame_limit = 8;  // past the mark from which every instruction checks the budget
        c.piece_asm(kLeadIn, code);
        const uint32_t entry = kLeadIn + 2 * static_cast<uint32_t>(kNops - nops);
        c.stand_in(entry, bench::StandInKind::Floor);
        c.floor_bypass = {0x0B6FA2, 0x0B6F94};
        c.call(entry);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        // Inside the request or the release the loop's return address is on
        // the stack, 8 bytes below the bench's call.
        for (const bench::Memories& m : cmp.translated.frame_ends)
            in_the_requests = in_the_requests || m.cpu.A[7] == cmp.translated.calls[0].in.A[7] - 8;
    }
    EXPECT_TRUE(in_the_requests) << "no frame ended inside the request or the release";
}

// Three blanks whose handler calls the sound tick by name: a `floor`
// stand-in of the case's own that runs a translated routine (the fade
// tail, whose call of the driver's entry meets that entry's stand-in) and
// calls a second stand-in. Both are reached in every blank, and the floor
// comparison of the wait agrees.
TEST(BenchFlow, AFloorStandInReachesATranslationAndAStandInEveryBlank) {
    constexpr uint32_t kSoundTick = 0x1FDC20;
    constexpr uint32_t kDriverEntry = 0x184B08;
    constexpr uint32_t kSecond = kCaseCode + 0x100;
    bench::Case c = benchtest::case_from(R"({
        "image": [{"at": "$1FDC20", "asm": [
            "        addq.w  #1,(0xFF0100).l",
            "        jsr     (0x1FDC58).l               | the fade tail, translated",
            "        jsr     (0x1FF100).l               | the second stand-in",
            "        rts"]}],
        "bypass": ["$1FDC20", "$184B08", "$1FF100"],
        "stand_ins": [{"at": "$1FDC20", "kind": "floor"}, {"at": "$184B08", "kind": "return"},
                      {"at": "$1FF100", "kind": "registers", "registers": {"d5": "$5A5A"}}],
        "call": {"at": "$0B6230", "registers": {"d7": 2}},
        "expect": {"registers": {"d7": "$0000FFFF"}, "frames": 2,
                   "memory": [{"at": "$FF0100", "word": 3}, {"at": "music_fade_active", "byte": "$FF"},
                              {"at": "frame_counter", "word": 3}]}
    })");
    const bench::Result r = benchtest::expect_case(c);
    std::vector<std::pair<int, uint32_t>> journal;
    for (const bench::JournalEntry& e : r.journal) journal.emplace_back(e.frame, e.at);
    const std::vector<std::pair<int, uint32_t>> want = {
        {0, kSoundTick}, {0, kDriverEntry}, {0, kSecond}, {1, kSoundTick}, {1, kDriverEntry},
        {1, kSecond},    {2, kSoundTick},   {2, kDriverEntry}, {2, kSecond}};
    EXPECT_EQ(journal, want);
    benchtest::expect_floor_agrees(c);
}

TEST(BenchFlow, AGameLoopUnderTheRealBlankHandler) {
    // The table test's way, with a per-frame look from the host as well.
    bench::Case c;
    std::string error;
    ASSERT_TRUE(bench::load_case_file(kFlowCase, &c, &error)) << error;
    std::vector<uint16_t> counts;
    c.after_frame = [&](int) { counts.push_back(glue_peek16(frame_counter)); };
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(counts, (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(r.frames, 3);

    // brmk_routine on the same file prints the same result.
    const testasm::Captured run = testasm::run_captured({BRMK_ROUTINE_EXE, kFlowCase}, {});
    ASSERT_EQ(run.status, 0) << run.err;
    json printed = json::parse(run.out, nullptr, false);
    ASSERT_FALSE(printed.is_discarded()) << run.out;
    EXPECT_EQ(printed, bench::result_json(c, r));
    EXPECT_EQ(printed["dumps"][0]["hex"], "20202020363438303500");
    EXPECT_EQ(printed["dumps"][1]["hex"], "A46BFD25");
}

}  // namespace
