// The frame box stepper on the routine bench: the worked examples as case
// files (cases/frame_box_: the empty list, the type's box, a piece by both
// facings, the wrap to frame 2, frames passed over, a command skipped by its
// length, a counted block through the case's handler, the pointer limit and
// its halt, a list without a usable frame), and the stepper against the
// floor over random fixture frame lists and display lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using arith::regs;

constexpr uint32_t kFrameBox = 0x0ADDEA;
constexpr uint32_t kLists = 0x1FF000;  // the case's frame lists, 512 bytes each

// The counted-block handler a case lays at entry 0 of the branch table: the
// command word and one byte skipped, then the count n and 4n bytes, and on
// with the walk (A5 stays even).
constexpr const char* kCountedHandler =
    "bra.w counted\n"
    "counted:\n"
    "addq.l #3,a5\n"
    "moveq #0,d1\n"
    "move.b (a5)+,d1\n"
    "add.w d1,d1\n"
    "add.w d1,d1\n"
    "adda.w d1,a5\n"
    "jmp (0x0ADE98).l\n";

void put16(std::vector<uint8_t>& b, uint16_t w) {
    b.push_back(static_cast<uint8_t>(w >> 8));
    b.push_back(static_cast<uint8_t>(w));
}

// A display list of up to five items: pieces (pointer top byte 0-$10, any
// size codes and offsets), commands of the even lengths 2-8 (command -8 and
// -16 .. -36), counted blocks (command -12) of 0-2 groups, then an end word
// of -1 to -7.
std::vector<uint8_t> display_list(std::mt19937& rng) {
    std::vector<uint8_t> b;
    const int items = static_cast<int>(rng() % 6);
    for (int i = 0; i < items; ++i) {
        switch (rng() % 4) {
            case 0:
            case 1:
                put16(b, static_cast<uint16_t>((rng() % 0x11) << 8 | (rng() & 0xFF)));
                put16(b, static_cast<uint16_t>(rng()));
                put16(b, static_cast<uint16_t>(rng()));
                b.push_back(static_cast<uint8_t>(rng()));
                b.push_back(static_cast<uint8_t>(rng()));
                break;
            case 2: {
                const uint32_t index = rng() % 3 ? 0 : 2 + rng() % 6;  // -8, or -16 .. -36
                put16(b, static_cast<uint16_t>(-8 - 4 * static_cast<int>(index)));
                const uint32_t length = index == 0 ? 6 : 2 + 2 * (index % 4);
                for (uint32_t k = 2; k < length; ++k) b.push_back(static_cast<uint8_t>(rng()));
                break;
            }
            default: {
                put16(b, 0xFFF4);
                const uint8_t n = static_cast<uint8_t>(rng() % 3);
                b.push_back(static_cast<uint8_t>(rng()));
                b.push_back(n);
                for (int k = 0; k < 4 * n; ++k) b.push_back(static_cast<uint8_t>(rng()));
                break;
            }
        }
    }
    put16(b, static_cast<uint16_t>(-1 - static_cast<int>(rng() % 7)));
    return b;
}

// The command lengths the display lists above use: 6 for -8, bit 7 (entry
// 0) for -12, 2 + 2 x (index % 4) for the rest.
std::vector<uint8_t> command_lengths() {
    std::vector<uint8_t> t(68);
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(2 + 2 * (i % 4));
    t[0] = 6;
    t[1] = 0x80;
    return t;
}

// A frame list of highest index 0-8 with its frames' display lists after
// the offset words; at least one frame has a non-negative offset.
std::vector<uint8_t> frame_list(std::mt19937& rng) {
    const uint8_t highest = static_cast<uint8_t>(rng() % 9);
    const int words = 6;  // frame indexes 0-10
    std::vector<uint8_t> b = {highest, static_cast<uint8_t>(rng())};
    std::vector<uint8_t> body;
    std::vector<uint16_t> offsets;
    for (int i = 0; i < words; ++i) {
        if (i != 1 && rng() % 3 == 0) {
            offsets.push_back(static_cast<uint16_t>(0x8000 | rng()));
            continue;
        }
        offsets.push_back(static_cast<uint16_t>(2 + 2 * words + body.size()));
        const std::vector<uint8_t> dl = display_list(rng);
        body.insert(body.end(), dl.begin(), dl.end());
    }
    for (uint16_t o : offsets) put16(b, o);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST(FrameBox, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_BEHAVIOURS_CASES, "frame_box_")) benchtest::expect_case_file(file);
}

// The counted-block case as the product runs it: no stand-in at the branch
// table, so the computed jump meets code without a routine and the floor
// runs the handler and the rest of the walk from the image, back to the
// frame box's caller. The same box, and the miss taken, not declined.
TEST(FrameBox, CountedBlockRunsInTheFloorWithoutAStandIn) {
    bench::Case c;
    std::string error;
    ASSERT_TRUE(bench::load_case_file(std::string(BRMK_BEHAVIOURS_CASES) + "/frame_box_counted_block.json", &c, &error))
        << error;
    c.name += " (through the miss path)";
    c.stand_ins.clear();
    c.expect.erase("journal");
    c.expect["misses"] = nlohmann::json::array({{{"at", "$0ADF56"}, {"declined", false}}});
    benchtest::expect_case(c);
}

TEST(FrameBox, AgreesWithTheFloorOverRandomLists) {
    // Frame 2 always has a display list, so every search ends; the objects
    // at random positions and facings, frame steps 0-10 or any even word,
    // now and then without a frame list; random piece sizes.
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "frame box over random lists " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> sizes(16);
        for (uint8_t& s : sizes) s = static_cast<uint8_t>(rng() % 4 ? rng() % 65 : rng());
        c.piece_bytes(brmk::piece_size_table, sizes);
        c.piece_bytes(brmk::command_length_table, command_lengths());
        c.piece_asm(brmk::command_branch_table, kCountedHandler);
        c.stand_in(brmk::command_branch_table, bench::StandInKind::Floor);
        for (uint32_t k = 0; k < 8; ++k) {
            const uint32_t list = kLists + 0x200 * k;
            const std::vector<uint8_t> bytes = frame_list(rng);
            ASSERT_LE(bytes.size(), 0x200u);
            c.piece_bytes(list, bytes);
            const uint32_t o = brmk::object_pool + k * brmk::object_record_size;
            c.ram32(o + brmk::object_script, rng() % 8 ? list : 0)
                .ram16(o + brmk::object_anim_step,
                       static_cast<uint16_t>(rng() % 4 ? 2 * (rng() % 6) : rng() & 0xFFFE))
                .ram8(o + brmk::object_facing_x, static_cast<uint8_t>(rng()))
                .ram8(o + brmk::object_facing_y, static_cast<uint8_t>(rng()));
            c.call(kFrameBox, regs({{8, o}}));
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
