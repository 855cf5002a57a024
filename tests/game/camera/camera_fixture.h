// The camera on the routine bench: the routines' addresses, a level state
// for the follow (player record A current, its position and movement, the
// camera, the follow window, limits far away), the camera path laid as a
// piece of the image, a logger that records the camera after each call, and
// readers of the results.
#pragma once

#include <cstdint>
#include <vector>

#include "bench_gtest.h"

namespace camfix {

// Routines under test.
constexpr uint32_t kFollow = 0x0B2CBA;
constexpr uint32_t kViewWindow = 0x0B2EBE;
constexpr uint32_t kPath = 0x0B2EF6;
constexpr uint32_t kPathTrap = 0x0B2F94;
constexpr uint32_t kPlace = 0x0B2F9E;
constexpr uint32_t kFollowWindow = 0x0B2FEE;
constexpr uint32_t kWindowTrap = 0x0B2FFA;
constexpr uint32_t kWindowJump = 0x0B3012;

constexpr uint32_t kPlayerA = 0xFFFA06;
constexpr uint32_t kObject = 0xFF46AC;  // the first record of the object pool

// A case's own code and data, above the game's last routine.
constexpr uint32_t kPathList = 0x1FF000;
constexpr uint32_t kLogger = 0x1FF800;
constexpr uint32_t kLog = 0xFF0000;  // where the logger writes (the layout area, unused here)

// The follow's target record (player record or object): position and the
// position before this frame's movement.
struct Target {
    uint16_t x = 0, y = 0, prev_x = 0, prev_y = 0;
};

// A level state: player record A current (the target unless the case sets
// camera_table_ptr) with the given position and movement, the camera at
// (x, y) pixels with zero fractions, the follow window at l..r, layer A
// 16384 pixels square, camera_limits 0, no camera path.
void level_state(bench::Case& c, const Target& player, uint16_t camera_x, uint16_t camera_y, uint16_t l = 0,
                 uint16_t r = 128);

// The camera path set up as the level start leaves it: the mode byte, speed
// 1, the list at kPathList (laid as a piece), zero increments and count.
void path(bench::Case& c, uint8_t mode, const std::vector<uint16_t>& list);

// A logger of our own at kLogger (a floor stand-in) that appends the
// camera longs and the follow window (12 bytes) at A5, which starts at kLog;
// log_after calls a routine and then the logger, so that the log keeps what
// each call left (the routines here leave A5 alone).
void add_logger(bench::Case& c);
void log_after(bench::Case& c, uint32_t routine);
struct Logged {
    uint32_t camera_x = 0, camera_y = 0;
    uint16_t l = 0, r = 0;
};
Logged logged(const bench::Memories& m, int call);

using benchtest::ram8;
using benchtest::ram16;
using benchtest::ram32;

}  // namespace camfix
