// What the message window's tests share: the window's entries, the phases
// of the window that stand in for their own routines (journalled, and
// bypassed so that they keep answering once those routines are built), and
// the descriptor piece the cases lay.
#pragma once

#include <cstdint>
#include <vector>

#include "bench_gtest.h"

namespace msgfix {

constexpr uint32_t kEntry = 0x0A089A;
constexpr uint32_t kDriver = 0x0A08A8;
constexpr uint32_t kSprites = 0x0A0966;
constexpr uint32_t kSetUp = 0x0A09C4;

// The phases the driver calls.
constexpr uint32_t kPlainOpening = 0x0A0D12;
constexpr uint32_t kVerticalOpening = 0x0A0CC6;
constexpr uint32_t kHorizontalOpening = 0x0A0D9C;
constexpr uint32_t kVerticalClosing = 0x0A0CCE;
constexpr uint32_t kHorizontalClosing = 0x0A0DA4;
constexpr uint32_t kGraphic = 0x0A0FE0;
constexpr uint32_t kText = 0x0A148A;

constexpr uint32_t kPlayEffect = 0x1FD922;
constexpr uint32_t kSlotState = 0x184ACC;

// Where the cases lay their descriptor.
constexpr uint32_t kDescriptor = 0x1FF000;

// Every phase a return stand-in, bypassed.
inline void stand_in_phases(bench::Case& c) {
    for (uint32_t at : {kPlainOpening, kVerticalOpening, kHorizontalOpening, kVerticalClosing, kHorizontalClosing,
                        kGraphic, kText}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

using benchtest::ram16;
using benchtest::ram32;

// The stand-ins' calls of a result as (address, frame) pairs, in order.
inline std::vector<std::pair<uint32_t, int>> calls(const bench::Result& r) {
    std::vector<std::pair<uint32_t, int>> out;
    for (const auto& e : r.journal) out.emplace_back(e.at, e.frame);
    return out;
}

}  // namespace msgfix
