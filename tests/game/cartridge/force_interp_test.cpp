// The game forced into the interpreter floor (this program sets
// GENESIS_FORCE_INTERP for all its tests) on the fixture cartridge. In that
// mode the runtime takes an interrupt's handler from the cartridge's
// exception vectors, while the translated game takes it from the adapter,
// through the game's RAM jump slots; the two agree only on a cartridge whose
// vectors lead to those slots. The fixture's do, and the interpreted game
// gets through its start-up to the title as the translated one does. With
// the vectors of the first whole-program trial, whose image had no vector
// table of its own and sent every vector to the reset entry, the first
// vertical blank after the initialisation runs the start-up again inside
// the interrupt, where the Z80 never runs: the driver start waits for its
// handshake for ever and the instruction watchdog stops the game. The
// switch is read again at every run's reset, so one test also plays the
// translation beside the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "brmk_layout.h"
#include "crash_report.h"
#include "fixture_cartridge.h"
#include "genesis_machine.h"
#include "recomp_dispatch.h"

namespace {

constexpr uint32_t kResetEntry = 0x000200;
constexpr int kFrames = 1550;  // the start-up logo, the start-up and its page, the logo screen, the intro, the raster screen, the first frames of the title

bench::Case fixture_case() {
    bench::Case c;
    std::string error;
    EXPECT_TRUE(fixturecart::lay(c, &error)) << error;
    c.power_on = true;
    // A held for 80 frames from the start-up page's start (menu_mode $FE),
    // as the flow's script holds it.
    c.pad_input = [from = -1](int frame) mutable {
        if (from < 0 && bench::memories_now().ram[brmk::menu_mode & 0xFFFF] == 0xFE) from = frame;
        const bool held = from >= 0 && frame < from + 80;
        return std::array<uint16_t, 2>{static_cast<uint16_t>(held ? 0x40 : 0), 0};
    };
    c.call(kResetEntry);
    c.frame_limit = kFrames;
    return c;
}

uint16_t ram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(m.ram[addr & 0xFFFF] << 8 | m.ram[(addr + 1) & 0xFFFF]);
}

TEST(ForcedIntoTheFloor, TheFixturesVectorsLeadToTheSameHandlersAsTheTranslation) {
    ASSERT_EQ(genesis_force_interp(), 1);
    const bench::Result r = bench::run(fixture_case());
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.frames, kFrames);
    EXPECT_EQ(g_machine.bus.z80_ram[brmk::z80_handshake & 0x1FFF], 2) << "the driver start heard the driver";
    EXPECT_GT(ram16(r.final, brmk::frame_counter), 40) << "the vertical-blank handler counts the frames";
    EXPECT_EQ(ram16(r.final, brmk::ram_hblank_vector + 4), 0xFA16) << "the title runs with its raster handler";
}

// What a frame's end shows of a run: the 68000 cycles the frame charged,
// work RAM below the stack's top page, and whether a wait ended the game's
// last chunk (no budget stopped it mid-pass).
struct FrameSeen {
    uint32_t cycles = 0;
    std::vector<uint8_t> ram;
    bool waiting = false;
};

constexpr int kComparedFrames = 500;  // the start-up, its page held with A, the logo screen's first pictures
constexpr uint32_t kStackPage = 0xFE00;

std::vector<FrameSeen> frames_of(bool floor) {
    setenv("GENESIS_FORCE_INTERP", floor ? "1" : "0", 1);
    std::vector<FrameSeen> seen;
    bench::Case c = fixture_case();
    c.frame_limit = kComparedFrames;
    c.after_frame = [&seen](int) {
        const bench::Memories m = bench::memories_now();
        seen.push_back({g_pace_snap.audio_cyc, std::vector<uint8_t>(m.ram.begin(), m.ram.begin() + kStackPage),
                        glue_yield_site() != GLUE_YIELD_BUDGET});
    };
    const bench::Result r = bench::run(c);
    setenv("GENESIS_FORCE_INTERP", "1", 1);
    EXPECT_EQ(r.error, "");
    return seen;
}

// The whole program in the floor keeps the translation's time: the fixture
// played from reset translated and forced into the floor, frame by frame.
// Both charge each instruction the timing tables' figure of its path (the
// floor's interrupt handlers too); the floor charges a call's figure at the
// call and the translation at its return, so a frame's end can split a
// pass's cycles between two frames otherwise, by a few calls' figures, and
// the runs' cycles stay that close frame after frame. At every frame's end
// where both runs wait (no budget stopped either mid-pass), work RAM agrees.
TEST(ForcedIntoTheFloor, KeepsTheTranslationsTimeFrameByFrame) {
    constexpr int64_t kCallsApart = 256;
    const std::vector<FrameSeen> translated = frames_of(false), floor = frames_of(true);
    ASSERT_EQ(translated.size(), static_cast<size_t>(kComparedFrames));
    ASSERT_EQ(floor.size(), translated.size());
    int64_t apart = 0;
    int both_waiting = 0;
    for (size_t f = 0; f < translated.size(); ++f) {
        apart += int64_t{translated[f].cycles} - int64_t{floor[f].cycles};
        ASSERT_LE(std::abs(apart), kCallsApart) << "frame " << f << ": the floor's cycles " << floor[f].cycles
                                                << ", the translation's " << translated[f].cycles;
        if (!translated[f].waiting || !floor[f].waiting) continue;
        ++both_waiting;
        const auto differs = std::mismatch(translated[f].ram.begin(), translated[f].ram.end(), floor[f].ram.begin());
        ASSERT_TRUE(differs.first == translated[f].ram.end())
            << "frame " << f << ": work RAM differs first at $FF" << std::hex << (differs.first - translated[f].ram.begin());
    }
    EXPECT_GE(both_waiting, 10) << "the start-up page's frames, where both runs wait and their RAM is compared";
}

TEST(ForcedIntoTheFloorDeathTest, VectorsToTheResetEntryRestartTheGameInsideTheInterrupt) {
    bench::Case c = fixture_case();
    for (bench::Piece& p : c.image)
        if (p.at == 0x000070 || p.at == 0x000078) p.bytes = {0x00, 0x00, 0x02, 0x00};
    EXPECT_EXIT(
        {
            crash_report_set_log_path(nullptr);
            bench::run(c);
        },
        ::testing::ExitedWithCode(2), "instruction watchdog");
}

}  // namespace
