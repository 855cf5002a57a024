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
// handshake for ever and the instruction watchdog stops the game.
#include <gtest/gtest.h>

#include "brmk_layout.h"
#include "crash_report.h"
#include "fixture_cartridge.h"
#include "genesis_machine.h"
#include "recomp_dispatch.h"

namespace {

constexpr uint32_t kResetEntry = 0x000200;
constexpr int kFrames = 1400;  // the start-up logo, the start-up, the logo screen, the intro, the raster screen, the first frames of the title

bench::Case fixture_case() {
    bench::Case c;
    std::string error;
    EXPECT_TRUE(fixturecart::lay(c, &error)) << error;
    c.power_on = true;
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
