// Subsystem 6, the boot path: the exception vectors the reset and the two
// interrupts go through, the reset's parameter table, the start-up logo's
// data and picture, and the Z80 program and PSG bytes of the game
// initialisation.
#include "boot_fixtures.h"
#include "brmk_layout.h"
#include "cart_data.h"
#include "logo_model.h"

namespace fixturecart {

namespace {

// The logo: bars and a triangle from the nine band bytes, and a picture of
// 2 rows of 9 tiles (25 tiles, seven more for the cells the set-up writes
// after the block), each tile a band of one colour over a grey one. Its
// stream of literals must end before the boot hand-off's code at $001052.
logomodel::LogoData logo() {
    logomodel::LogoData d;
    d.bands = {2, 4, 6, 8, 8, 6, 4, 2, 1};
    d.edges = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    d.spans = {3, 2, 2, 3, 1, 0, 0, 0, 0};
    d.repaint_spans = {2, 1, 1, 2, 3, 0, 0, 0, 0};
    d.h = 2;
    d.w = 9;
    d.n = static_cast<uint16_t>(d.h * d.w + 7);
    d.palette = {0x000, 0x0EE, 0x0CE, 0x0AE, 0x08E, 0x06E, 0x04E, 0x02E,
                 0x00E, 0x02C, 0x04A, 0x068, 0x086, 0xEEE, 0x888, 0x444};
    for (int t = 0; t < d.n; ++t) {
        const uint8_t colour = static_cast<uint8_t>(1 + t % 9);
        for (int row = 0; row < 8; ++row) {
            const uint8_t c = row < 5 ? colour : 14;
            for (int i = 0; i < 4; ++i) d.tiles.push_back(static_cast<uint8_t>(c << 4 | c));
        }
    }
    return d;
}

}  // namespace

void lay_boot(bench::Case& c) {
    // The initial stack (0: the first push lands at the top of work RAM) and
    // the reset entry; the two interrupts the game takes go through its RAM
    // jump slots.
    longs(c, 0x000000, {0x00000000, 0x00000200});
    longs(c, 0x000070, {brmk::ram_hblank_vector});
    longs(c, 0x000078, {brmk::ram_vblank_vector});
    // Every other exception (bus and address errors, illegal instructions,
    // traps, the other interrupt levels) ends in the game's error halt.
    // Code that reads a record through a null pointer reads these longs:
    // a kind-4 bouncer's landing reads the impact bytes of its parameter
    // record, which only kind 8 sets, at $00000C and $00000D.
    constexpr uint32_t kErrorHalt = 0x0B6D20;
    const auto halts = [](uint32_t from, uint32_t to) {
        std::vector<uint8_t> v;
        for (uint32_t at = from; at < to; at += 4)
            for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(kErrorHalt >> (8 * i)));
        return v;
    };
    bytes(c, 0x000008, halts(0x000008, 0x000070));
    bytes(c, 0x000074, halts(0x000074, 0x000078));
    bytes(c, 0x00007C, halts(0x00007C, 0x000100));
    bytes(c, brmk::reset_parameter_table, boottest::power_on_table());
    bytes(c, brmk::logo_band_heights, logomodel::logo_rom(logo()));
    bytes(c, brmk::init_z80_stub, boottest::z80_stub());
    bytes(c, brmk::init_psg_bytes, boottest::kPsgBytes);
}

}  // namespace fixturecart
