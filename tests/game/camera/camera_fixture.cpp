/*
 * Lays the camera's starting state into a bench case as RAM values and cartridge pieces, then
 * reads back what a small 68000 logger stored. The logger has to be added before the first logged
 * call, because it sets the A5 that each run advances.
 */
#include "camera_fixture.h"

#include "brmk_layout.h"

namespace camfix {

void level_state(bench::Case& c, const Target& player, uint16_t camera_x, uint16_t camera_y, uint16_t l, uint16_t r) {
    c.ram32(brmk::player_object_ptr, 0xFF000000u | kPlayerA);
    c.ram16(kPlayerA + brmk::player_x, player.x).ram16(kPlayerA + brmk::player_y, player.y);
    c.ram16(kPlayerA + brmk::player_prev_x, player.prev_x).ram16(kPlayerA + brmk::player_prev_y, player.prev_y);
    c.ram16(brmk::layer_a + brmk::limit_x, 0x4000).ram16(brmk::layer_a + brmk::limit_y, 0x4000);
    // The pixel goes in the high word: 2000 ($07D0) is stored as $07D00000.
    c.ram32(brmk::camera_x, static_cast<uint32_t>(camera_x) << 16);
    c.ram32(brmk::camera_y, static_cast<uint32_t>(camera_y) << 16);
    c.ram16(brmk::camera_lookahead, l).ram16(brmk::camera_lookahead + 2, r);
}

void path(bench::Case& c, uint8_t mode, const std::vector<uint16_t>& list) {
    std::vector<uint8_t> bytes;
    // Words go high byte first, as the 68000 reads them; no end word is added, so the caller's
    // list must carry its own.
    for (uint16_t w : list) {
        bytes.push_back(static_cast<uint8_t>(w >> 8));
        bytes.push_back(static_cast<uint8_t>(w));
    }
    c.piece_bytes(kPathList, bytes);
    c.ram8(brmk::camera_smoothing, mode).ram8(brmk::camera_smoothing + brmk::camera_path_speed, 1);
    c.ram32(brmk::camera_smoothing + brmk::camera_path_list, kPathList);
}

void add_logger(bench::Case& c) {
    c.piece_asm(kLogger,
                "        move.l  (camera_x).w,(a5)+\n"
                "        move.l  (camera_y).w,(a5)+\n"
                "        move.l  (camera_lookahead).w,(a5)+\n"
                "        rts\n");
    c.stand_in(kLogger, bench::StandInKind::Floor);
    c.registers.a[5] = 0xFF000000u | kLog;
}

void log_after(bench::Case& c, uint32_t routine) { c.call(routine).call(kLogger); }

Logged logged(const bench::Memories& m, int call) {
    // Counts logger runs from 0: run 2 starts at $FF0000 + 24 = $FF0018.
    const uint32_t at = kLog + 12u * static_cast<uint32_t>(call);
    return {ram32(m, at), ram32(m, at + 4), ram16(m, at + 8), ram16(m, at + 10)};
}

}  // namespace camfix
