// The reset entry, the cold-start set-up, the boot hand-off, the game
// initialisation and the top-level loop on the routine bench: the case files
// (cold and warm reset, the top-level chain), the initialisation on a first
// and a later start against the work-RAM table of its description, the plane
// size, the translation against the floor, and the flow from the reset entry
// to the title.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "boot_fixtures.h"
#include "brmk_layout.h"
#include "genesis_machine.h"

namespace {

using namespace boottest;
using bench::StandInKind;

constexpr uint32_t kResetEntry = 0x000200;
constexpr uint32_t kLogoStep = 0x0003FC;
constexpr uint32_t kLogoSetUp = 0x000986;
constexpr uint32_t kHandOff = 0x001052;
constexpr uint32_t kFrontEndRestart = 0x09F4B8;
constexpr uint32_t kGameInit = 0x0B563A;
constexpr uint32_t kPlaneSize = 0x0B59B4;

// The neighbours, built in other parts of the program.
constexpr uint32_t kSoundStartUp = 0x1FD800;
constexpr uint32_t kPlayMusic = 0x1FD83C;
constexpr uint32_t kSoundTick = 0x1FDC20;
constexpr uint32_t kJoypadRead = 0x0B6E8A;
constexpr uint32_t kBusRequest = 0x0B6FA2;
constexpr uint32_t kBusRelease = 0x0B6F94;
constexpr uint32_t kPasswordFill = 0x0C2D1E;
constexpr uint32_t kVideoFill = 0x0B5EBC;
constexpr uint32_t kPlaneSizeCode = 0x0B59D0;
constexpr uint32_t kQueueReset = 0x0B5DEA;
constexpr uint32_t kBootScreen = 0x0BC506;
constexpr uint32_t kLogoScreen = 0x0C4846;
constexpr uint32_t kPresentation = 0x09E5E2;
constexpr uint32_t kRasterScreen = 0x0C2F4A;
constexpr uint32_t kTitle = 0x09F510;

constexpr uint32_t kPasswordChars = 0xFFFCA6;
constexpr uint32_t kRam = 0xFF0000;

// A neighbour answered by its stand-in even once its routine is built.
void stand_in(bench::Case& c, uint32_t at, StandInKind kind, bench::Registers set = {}) {
    c.stand_in(at, kind, set);
    c.bypass.push_back(at);
}

// The Z80 program and PSG bytes of the initialisation, and small 68000
// versions of two neighbours (the password fill and the plane-size code)
// as their descriptions give them. With `bypass` they stand in for the
// built routines (the single-routine tests); without, the flows run the
// translations.
void lay_init_data(bench::Case& c, bool bypass) {
    std::vector<uint8_t> stub = z80_stub();
    stub.insert(stub.end(), kPsgBytes.begin(), kPsgBytes.end());
    c.piece_bytes(brmk::init_z80_stub, stub);
    c.piece_asm(kPasswordFill,
                "        lea     (0xFFFCA6).l,a0\n"
                "        moveq   #21,d0\n"
                "1:      move.b  #0xFF,(a0)+\n"
                "        dbf     d0,1b\n"
                "        rts\n");
    c.piece_asm(kPlaneSizeCode,
                "        cmpi.b  #32,d1\n"
                "        bne.s   1f\n"
                "        moveq   #0,d1\n"
                "        rts\n"
                "1:      cmpi.b  #64,d1\n"
                "        bne.s   2f\n"
                "        moveq   #1,d1\n"
                "        rts\n"
                "2:      moveq   #3,d1\n"
                "        rts\n");
    for (uint32_t at : {kPasswordFill, kPlaneSizeCode}) {
        if (bypass)
            stand_in(c, at, StandInKind::Floor);
        else
            c.stand_in(at, StandInKind::Floor);
    }
}

// The initialisation with every neighbour stood in for: bare returns for
// the sound start-up, the bus request and release and the blank handler's
// sound tick and joypad read, the video fills journalled with their
// arguments, and a 68000 version of the DMA queue reset.
void init_neighbours(bench::Case& c) {
    lay_init_data(c, true);
    c.piece_asm(kQueueReset,
                "        lea     (dma_queue_buffer).l,a0\n"
                "        move.w  #639,d7\n"
                "1:      move.w  #0xFFFF,(a0)+\n"
                "        dbf     d7,1b\n"
                "        move.l  #0xFFFF63AE,(dma_queue_ptr).w\n"
                "        rts\n");
    for (uint32_t at : {kSoundStartUp, kBusRequest, kBusRelease, kVideoFill, kSoundTick, kJoypadRead})
        stand_in(c, at, StandInKind::Return);
    stand_in(c, kQueueReset, StandInKind::Floor);
}

void put32(std::vector<uint8_t>& ram, uint32_t addr, uint32_t v) {
    for (int i = 0; i < 4; ++i) ram[(addr + i) & 0xFFFF] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void put16(std::vector<uint8_t>& ram, uint32_t addr, uint16_t v) {
    ram[addr & 0xFFFF] = static_cast<uint8_t>(v >> 8);
    ram[(addr + 1) & 0xFFFF] = static_cast<uint8_t>(v);
}

// The journal without the vertical-blank handler's neighbours.
std::vector<bench::JournalEntry> neighbour_calls(const bench::Result& r) {
    std::vector<bench::JournalEntry> out;
    for (const auto& e : r.journal)
        if (e.at != kSoundTick && e.at != kJoypadRead) out.push_back(e);
    return out;
}

std::vector<std::string> written(const bench::Result& r, uint32_t lo, uint32_t hi) {
    std::vector<std::string> out;
    for (const auto& w : r.writes) {
        if (w.at < lo || w.at > hi) continue;
        std::string s;
        char buf[4];
        for (uint8_t b : w.bytes) {
            std::snprintf(buf, sizeof buf, "%02X", b);
            s += buf;
        }
        out.push_back(s);
    }
    return out;
}

TEST(ResetEntry, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_BOOT_CASES, "boot_")) benchtest::expect_case_file(file);
}

TEST(TopLevelLoop, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_BOOT_CASES, "top_level_")) benchtest::expect_case_file(file);
}

// The game initialisation on a first start (no signature) and a later one
// ("BRIN" present), over work RAM full of a pattern: the RAM afterwards is
// the pattern with exactly the clears and writes of the initialisation's
// table; the neighbours are called in order with their arguments; the VDP
// register words, the register-1 mirror, the pad ports, the Z80 and PSG
// writes come in order; interrupts are enabled and A6 is the data port.
TEST(GameInit, FirstAndLaterStartAgainstTheTable) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start" : "later start");
        bench::Case c;
        c.name = first ? "game initialisation, first start" : "game initialisation, later start";
        init_neighbours(c);
        std::vector<uint8_t> ram(0x10000);
        for (uint32_t i = 0; i < ram.size(); ++i) ram[i] = static_cast<uint8_t>(0x5A + i * 7 + (i >> 8));
        if (!first) put32(ram, brmk::warm_boot_signature, 0x4252494E);
        c.patches.push_back({bench::Space::Ram, kRam, ram});
        c.registers.sr = 0x2700;
        c.call(kGameInit);
        c.trace = {{brmk::vdp_ctrl_port, brmk::vdp_ctrl_port + 3},
                   {brmk::vdp_reg1_mirror, brmk::vdp_reg1_mirror + 1},
                   {0xC00011, 0xC00011},
                   {brmk::z80_bus_request, brmk::z80_bus_request + 1},
                   {brmk::z80_reset_port, brmk::z80_reset_port + 1},
                   {0xA10009, 0xA1000B}};
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(r.end, bench::End::Returned);

        // Work RAM against the table.
        std::vector<uint8_t> want = ram;
        const uint32_t clear_end = first ? 0xFFFD18 : 0xFFFBE0;
        for (uint32_t a = kRam; a < clear_end; ++a) want[a & 0xFFFF] = 0;
        if (first) {
            put32(want, brmk::warm_boot_signature, 0x4252494E);
            for (uint32_t i = 0; i < 22; ++i) want[(kPasswordChars + i) & 0xFFFF] = 0xFF;
            for (uint32_t i = 0; i < 3; ++i)
                put32(want, brmk::button_map_ptrs + 4 * i, 0xFF000000u | (brmk::action_flags + i));
        }
        want[brmk::region_flags & 0xFFFF] = 0xFF;  // the console's version $80: overseas, 60 Hz, version 0
        want[(brmk::region_flags + 1) & 0xFFFF] = 0;
        want[(brmk::region_flags + 2) & 0xFFFF] = 0;
        for (uint32_t i = 0; i < 12; ++i) want[(brmk::option_bytes + i) & 0xFFFF] = 0;
        put16(want, brmk::option_word, 0);
        put16(want, brmk::ram_hblank_vector, 0x4EF9);
        put32(want, brmk::ram_hblank_vector + 2, 0x0B6010);
        put16(want, brmk::ram_vblank_vector, 0x4EF9);
        put32(want, brmk::ram_vblank_vector + 2, 0x0B5FF0);
        want[brmk::vblank_armed_flag & 0xFFFF] = 0xFF;
        put16(want, brmk::vdp_reg1_mirror, 0x8164);
        want[brmk::vdp_plane_size & 0xFFFF] = 0x01;
        want[brmk::plane_width_cells & 0xFFFF] = 64;
        want[brmk::plane_height_cells & 0xFFFF] = 32;
        for (uint32_t a = brmk::dma_queue_buffer; a < brmk::dma_queue_buffer + 1280; ++a) want[a & 0xFFFF] = 0xFF;
        put32(want, brmk::dma_queue_ptr, 0xFFFF63AE);
        // The vertical blanks taken once interrupts are enabled (the one the
        // masked start-up left pending comes at once): the handler counts
        // them and hands the armed flag on.
        int blanks = 0;
        for (const auto& e : r.journal) blanks += e.at == kSoundTick;
        EXPECT_LE(blanks, 1);
        if (blanks > 0) {
            put16(want, brmk::frame_counter, static_cast<uint16_t>(blanks));
            want[brmk::vblank_done_flag & 0xFFFF] = 0xFF;
        }
        int shown = 0;
        for (uint32_t i = 0; i < 0xFFE0; ++i) {  // the stack's bytes at the top aside
            if (r.final.ram[i] == want[i] || shown >= 8) continue;
            ADD_FAILURE() << "RAM $" << std::hex << std::uppercase << (kRam + i) << ": expected $" << int(want[i])
                          << ", got $" << int(r.final.ram[i]);
            ++shown;
        }
        EXPECT_EQ(shown, 0);

        // The neighbours in order, with their arguments.
        const auto calls = neighbour_calls(r);
        std::vector<uint32_t> order{kSoundStartUp, kBusRequest, kBusRelease};
        if (first) order.push_back(kPasswordFill);
        order.insert(order.end(), {kVideoFill, kVideoFill, kVideoFill, kPlaneSizeCode, kPlaneSizeCode, kQueueReset});
        ASSERT_EQ(calls.size(), order.size());
        for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(calls[i].at, order[i]) << "call " << i;
        EXPECT_EQ(calls[0].regs.SR & 0x0700, 0x0700) << "the sound start-up runs with interrupts masked";
        const size_t fills = first ? 4 : 3;
        const uint32_t commands[3] = {0x40000080, 0xC0000080, 0x40000090};
        const uint16_t lengths[3] = {0xFFFF, 128, 80};
        for (size_t i = 0; i < 3; ++i) {
            const M68KState& f = calls[fills + i].regs;
            EXPECT_EQ(f.D[0], 0u);
            EXPECT_EQ(f.D[1] & 0xFF, 0u);
            EXPECT_EQ(f.D[2], commands[i]);
            EXPECT_EQ(f.D[3] & 0xFFFF, lengths[i]);
        }
        EXPECT_EQ(calls[fills + 3].regs.D[1] & 0xFF, 32u) << "the height's code first";
        EXPECT_EQ(calls[fills + 4].regs.D[1] & 0xFF, 64u);

        // The hardware writes in order.
        EXPECT_EQ(written(r, brmk::vdp_ctrl_port, brmk::vdp_ctrl_port + 3),
                  (std::vector<std::string>{"8004", "8104", "8200", "8300", "8400", "8500", "8700", "8A00", "8B00",
                                            "8C00", "8D00", "8F00", "9000", "9100", "9200", "8164"}));
        const std::vector<std::string> mirror =
            first ? std::vector<std::string>{"0000", "8104", "8164"} : std::vector<std::string>{"8104", "8164"};
        EXPECT_EQ(written(r, brmk::vdp_reg1_mirror, brmk::vdp_reg1_mirror + 1), mirror)
            << "the mirror is cleared with work RAM on a first start";
        EXPECT_EQ(written(r, 0xA10009, 0xA1000B), (std::vector<std::string>{"40", "40"}));
        EXPECT_EQ(written(r, 0xC00011, 0xC00011), (std::vector<std::string>{"9F", "BF", "DF", "FF"}));
        EXPECT_EQ(written(r, brmk::z80_bus_request, brmk::z80_bus_request + 1),
                  (std::vector<std::string>{"0100", "0000"}));
        EXPECT_EQ(written(r, brmk::z80_reset_port, brmk::z80_reset_port + 1),
                  (std::vector<std::string>{"0100", "0000", "0100", "0000"}))
            << "the Z80 is left in reset";
        const std::vector<uint8_t> stub = z80_stub();
        EXPECT_EQ(std::vector<uint8_t>(r.final.z80_ram.begin(), r.final.z80_ram.begin() + 38), stub);
        EXPECT_EQ(r.final.vdp_reg[1], 0x64);
        EXPECT_EQ(r.calls[0].out.SR & 0x0700, 0) << "interrupts enabled on return";
        EXPECT_EQ(r.calls[0].out.A[6], brmk::vdp_data_port);
    }
}

// The three video fills of the initialisation with the fill service
// itself: each fill lands in the memory its command selects, so VRAM (the
// $FFFF bytes asked for), all 64 colours and all 40 vertical-scroll entries
// become zero.
TEST(GameInit, VideoFillsClearVramColourAndScrollMemory) {
    bench::Case c;
    c.name = "game initialisation with the video fills";
    lay_init_data(c, true);
    for (uint32_t at : {kSoundStartUp, kSoundTick, kJoypadRead}) stand_in(c, at, StandInKind::Return);
    std::vector<uint8_t> cram, vsram, vram(0x10000);
    for (int i = 0; i < 64; ++i)
        cram.insert(cram.end(), {static_cast<uint8_t>(i & 0x0E), static_cast<uint8_t>(0x22 + 2 * i)});
    for (int i = 0; i < 40; ++i)
        vsram.insert(vsram.end(), {static_cast<uint8_t>(i & 3), static_cast<uint8_t>(0x10 + i)});
    for (uint32_t i = 0; i < vram.size(); ++i) vram[i] = static_cast<uint8_t>(i * 3 + 1);
    c.patches.push_back({bench::Space::Cram, 0, cram});
    c.patches.push_back({bench::Space::Vsram, 0, vsram});
    c.patches.push_back({bench::Space::Vram, 0, vram});
    c.registers.sr = 0x2700;
    c.call(kGameInit);
    c.frame_limit = 20;
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.end, bench::End::Returned);
    // $FFFF bytes are asked for; the service fills from address 1 and the
    // last word's upper byte stays.
    std::vector<uint32_t> kept;
    for (uint32_t i = 0; i < r.final.vram.size(); ++i)
        if (r.final.vram[i] != 0) kept.push_back(i);
    EXPECT_EQ(kept, std::vector<uint32_t>{0xFFFE}) << "VRAM cleared but for its last word's upper byte";
    for (int i = 0; i < 64; ++i) EXPECT_EQ(r.final.cram[i], 0) << "colour " << i;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(r.final.vsram[i], 0) << "scroll entry " << i;
}

// The plane size: the code of each side from the plane-size code, the
// height's in bits 5-4, the width's in bits 1-0; any size but 32 and 64
// gives 3.
TEST(GameInit, PlaneSizeCodes) {
    struct Row {
        uint8_t width, height, code;
    };
    for (const Row& row :
         {Row{64, 32, 0x01}, Row{128, 32, 0x03}, Row{32, 128, 0x30}, Row{64, 64, 0x11}, Row{32, 32, 0x00}}) {
        bench::Case c;
        c.name = "plane size " + std::to_string(row.width) + " x " + std::to_string(row.height);
        lay_init_data(c, false);  // the plane-size code itself once it is built
        bench::Registers in;
        in.d[0] = 0xABCD0000u | row.width;
        in.d[1] = 0x12340000u | row.height;
        in.d[2] = 0xFFFFFFFF;
        c.call(kPlaneSize, in);
        c.expect = nlohmann::json::parse(R"({"clobbers": ["d1"]})");
        c.expect["registers"]["d2"] = row.code;
        char bytes[8];
        std::snprintf(bytes, sizeof bytes, "%02X%02X%02X", row.code, row.width, row.height);
        c.expect["memory"] = nlohmann::json::array({{{"at", "vdp_plane_size"}, {"bytes", bytes}}});
        benchtest::expect_case(c);
    }
}

// The boot hand-off: the initialisation, then the standard interrupt
// targets with the bare return $0B600E replacing the initialisation's
// $0B6010, the boot screen with the stack at the top of work RAM, and the
// front end.
TEST(BootHandOff, InstallsTheTargetsAndShowsTheBootScreen) {
    bench::Case c;
    c.name = "boot hand-off";
    init_neighbours(c);
    stand_in(c, kBootScreen, StandInKind::Return);
    stand_in(c, kFrontEndRestart, StandInKind::Arrive);
    c.registers.sr = 0x2700;
    c.registers.a[7] = 0x00FF8000;
    c.call(kHandOff);
    c.trace = {{brmk::ram_hblank_vector + 2, brmk::ram_hblank_vector + 5},
               {brmk::ram_vblank_vector + 2, brmk::ram_vblank_vector + 5}};
    c.frame_limit = 20;
    c.expect = {{"end", "arrived"}};
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.end, bench::End::Arrived);
    EXPECT_EQ(r.arrived_at, kFrontEndRestart);
    EXPECT_EQ(written(r, brmk::ram_hblank_vector + 2, brmk::ram_hblank_vector + 5),
              (std::vector<std::string>{"0000", "0000", "000B6010", "000B600E"}));
    EXPECT_EQ(written(r, brmk::ram_vblank_vector + 2, brmk::ram_vblank_vector + 5),
              (std::vector<std::string>{"0000", "0000", "000B5FF0", "000B5FF0"}));
    const auto calls = neighbour_calls(r);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3].at, kQueueReset);
    const M68KState& boot_screen = calls[calls.size() - 2].regs;
    EXPECT_EQ(calls[calls.size() - 2].at, kBootScreen);
    EXPECT_EQ(boot_screen.A[7], 0xFFFFFFFCu) << "the stack starts at the top of work RAM";
    EXPECT_EQ(boot_screen.SR & 0x0700, 0) << "interrupts enabled again for the boot screen";
}

// A cold start's console initialisation and set-up (with the fixture
// parameter table of the case files), a later entry at the reset address,
// the initialisation both ways and the hand-off: the translation against
// the floor running the same 68000 code.
TEST(ResetEntry, TranslationAgreesWithTheFloor) {
    for (const auto& file : benchtest::case_files(BRMK_BOOT_CASES, "boot_")) {
        bench::Case c;
        std::string error;
        ASSERT_TRUE(bench::load_case_file(file, &c, &error)) << error;
        c.name = file;
        benchtest::expect_floor_agrees(c);
    }
    for (const bool first : {true, false}) {
        bench::Case c;
        c.name = first ? "initialisation, first start, floor" : "initialisation, later start, floor";
        init_neighbours(c);
        if (!first) c.ram32(brmk::warm_boot_signature, 0x4252494E);
        c.random_seed = first ? 11 : 12;
        c.registers.sr = 0x2700;
        c.call(kGameInit);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_EQ(cmp.translated.end, bench::End::Returned);
    }
}

// The sound start-up's data for the flows: two sound banks, a Z80 boot stub
// that shows it runs and a driver that answers the handshake and reports a
// status (as the sound interface's own tests lay them).
void lay_sound_data(bench::Case& c) {
    c.piece_bytes(brmk::sound_bank_list, {0x00, 0x1A, 0x00, 0x00, 0x00, 0x1A, 0x01, 0x00});
    c.piece_bytes(0x1A0000, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x20, 0x00, 0x00, 0x0A});
    c.piece_bytes(0x1A0100, {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44, 0x10, 0x00, 0x00, 0x14});
    c.image.push_back(
        {brmk::z80_boot_stub, {}, {}, "        di\n        ld a,1\n        ld (0x0101),a\nidle:   jr idle\n"});
    c.image.push_back(
        {brmk::z80_driver_image,
         {},
         {},
         "        ld a,1\n        ld (0x0277),a\n        ld a,0x80\n        ld (0x027E),a\nidle:   jr idle\n"});
}

// The flow from the reset entry to the title, entered as the product enters
// it (by address, interrupts masked), with the real sound start-up, music
// start, bus hold, video fills and DMA queue reset, and stand-ins for the
// logo's set-up and step, the boot screen (which waits until the frame
// counter reaches 3), the attract screens and the title: on a power-on
// (the power-on table, the pads' control registers cleared) and on a
// later entry with the program image as built (the control registers set,
// so the reset entry goes straight to the hand-off). The title is reached,
// and the vertical-blank handler runs in every frame from the moment the
// initialisation turns the display and its interrupt on, never before.
TEST(ResetEntry, FlowToTheTitle) {
    for (const bool power_on : {true, false}) {
        SCOPED_TRACE(power_on ? "power-on" : "later entry");
        bench::Case c;
        c.name = power_on ? "power-on to the title" : "later entry to the title";
        if (power_on) {
            c.piece_bytes(brmk::reset_parameter_table, power_on_table());
            c.piece_asm(0x1FF000, kPowerOnPorts);
            c.call(0x1FF000);
        }
        c.piece_asm(kLogoStep, "        move.b  #0xFF,(logo_done_flag).l\n        rts\n");
        c.piece_asm(kBootScreen,
                    "1:      cmpi.w  #3,(frame_counter).w\n"
                    "        bcs.s   1b\n"
                    "        rts\n");
        lay_init_data(c, false);
        lay_sound_data(c);
        stand_in(c, kLogoSetUp, StandInKind::Return);
        stand_in(c, kLogoStep, StandInKind::Floor);
        stand_in(c, kBootScreen, StandInKind::Floor);
        bench::Registers played_out;
        played_out.flags_clear = 0x0008;  // N clear: not cut short
        stand_in(c, kLogoScreen, StandInKind::Registers, played_out);
        stand_in(c, kPresentation, StandInKind::Registers, played_out);
        stand_in(c, kRasterScreen, StandInKind::Return);
        stand_in(c, kTitle, StandInKind::Arrive);
        bench::Registers reset;
        reset.sr = 0x2700;
        c.call(kResetEntry, reset);
        c.frame_limit = 40;
        c.trace = {{brmk::vdp_reg1_mirror, brmk::vdp_reg1_mirror + 1}, {brmk::frame_counter, brmk::frame_counter + 1}};
        std::vector<uint16_t> counter;
        c.after_frame = [&](int) { counter.push_back(glue_peek16(brmk::frame_counter)); };
        c.expect = {{"end", "arrived"}};
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(r.end, bench::End::Arrived);
        EXPECT_EQ(r.arrived_at, kTitle);

        std::vector<uint32_t> order;
        for (const auto& e : r.journal)
            if (e.at != kPasswordFill && e.at != kPlaneSizeCode) order.push_back(e.at);
        std::vector<uint32_t> want;
        if (power_on) want = {kLogoSetUp, kLogoStep};
        want.insert(want.end(), {kBootScreen, kLogoScreen, kPresentation, kRasterScreen, kTitle});
        EXPECT_EQ(order, want);
        EXPECT_EQ(g_machine.bus.z80_ram[0x0277], 2) << "the sound driver started and answered";

        // The handler counts every blank it runs; the initialisation's $8164
        // (display and its interrupt on) comes just before it enables them.
        int enabled = -1;
        bool counted_before = false;
        for (const auto& w : r.writes) {
            if (w.at == brmk::vdp_reg1_mirror && w.bytes == std::vector<uint8_t>{0x81, 0x64}) enabled = w.frame;
            if (w.at == brmk::frame_counter && enabled < 0 && (w.bytes[0] | w.bytes[1]) != 0) counted_before = true;
        }
        EXPECT_FALSE(counted_before) << "a blank handler ran before the initialisation enabled interrupts";
        ASSERT_GE(enabled, 0);
        ASSERT_EQ(static_cast<int>(counter.size()), r.frames);
        for (int f = 0; f < enabled; ++f) EXPECT_EQ(counter[f], 0) << "frame " << f;
        for (int f = enabled; f < r.frames; ++f)
            EXPECT_GT(counter[f], f == 0 ? 0 : counter[f - 1]) << "no blank handled in frame " << f;
        std::printf("[flow] %s: interrupts enabled in frame %d; %u blanks handled; title in frame %d\n", c.name.c_str(),
                    enabled, counter.back(), r.frames - 1);
    }
}

}  // namespace
