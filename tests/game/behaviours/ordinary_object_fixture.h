// One ordinary object (kind 4, type 0) in the middle of the view, updated
// by the real generic update from a fixture type descriptor in the
// cartridge: slots 0-3 and the post routine at chosen addresses (journalled
// stand-ins unless a test runs a routine of the game there), two animation
// tables, and the update's neighbours stood in (the fall's map step, the
// draw, the contact test, the sound, the landing test).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "object_records.h"

namespace ordinary {

constexpr uint32_t kUpdate = 0x0A9010;
constexpr uint32_t kDescriptor = 0x0C9C10;
constexpr uint32_t kFirstTable = 0x0CA000;   // descriptor +24: records 0-3
constexpr uint32_t kSecondTable = 0x0CA040;  // descriptor +28: record 0
constexpr uint32_t kSlots = 0x1FF000;        // slot n at kSlot(n), room for a test's behaviour
constexpr uint32_t kPost = 0x1FF200;
constexpr uint32_t kMapStep = 0x0AE40E;
constexpr uint32_t kPlayer = 0xFFFFFA06;
// The animation offsets of the records: first table 0-3, second table 0.
constexpr uint16_t kFirstOffsets[4] = {0x0200, 0x0300, 0x0400, 0x0500};
constexpr uint16_t kSecondOffset = 0x0600;
// The frame list the object shows before the update (no record's).
constexpr uint32_t kShowing = brmk::anim_bank + 0x0100;
// Where the object stands.
constexpr uint16_t kX = 0x280, kY = 0x280;

inline const uint32_t kObject = objects::slot(0);

constexpr uint32_t kSlot(uint32_t n) { return kSlots + 0x40 * n; }

inline std::vector<uint8_t> descriptor(uint32_t slot0) {
    std::vector<uint8_t> d(64, 0);
    auto put32 = [&d](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    for (uint32_t n = 0; n < 4; ++n) put32(8 + 4 * n, n == 0 ? slot0 : kSlot(n));
    put32(24, kFirstTable);
    put32(28, kSecondTable);
    d[37] = 12;  // the movers' look-ahead
    put32(56, kPost);
    return d;
}

// An ordinary object's record at o where the fixture's object stands, as
// its type's initialisation leaves it (the kind and selector the test's).
inline void ordinary_record(bench::Case& c, uint32_t o, uint8_t kind, uint8_t selector) {
    c.ram8(o + brmk::object_kind, kind)
        .ram16(o + brmk::object_x, kX)
        .ram16(o + brmk::object_y, kY)
        .ram16(o + brmk::object_box_left, kX - 8)
        .ram16(o + brmk::object_box_top, kY - 16)
        .ram16(o + brmk::object_half_width, 8)
        .ram16(o + brmk::object_width, 16)
        .ram16(o + brmk::object_height, 16)
        .ram8(o + brmk::object_keep, 1)
        .ram32(o + brmk::object_script, kShowing)
        .ram32(o + brmk::object_anim_script, kShowing)
        .ram8(o + brmk::object_turn_lock, 0xFF)
        .ram32(o + brmk::object_layout_slot, 0xFFFF0200)
        .ram16(o + brmk::object_layout_word, 0x0412)
        .ram8(o + brmk::object_type_state, selector);
}

// The case, without its calls: slots 1-3 and the post routine are return
// stand-ins, and slot 0 too when it is kSlots.
inline bench::Case object_case(const std::string& name, uint8_t selector, uint32_t slot0 = kSlots) {
    bench::Case c;
    c.name = name;
    c.piece_bytes(brmk::type_descriptor_table, {0x01, 0x00});
    c.piece_bytes(kDescriptor, descriptor(slot0));
    std::vector<uint16_t> first;
    for (uint16_t n = 0; n < 4; ++n) {
        first.push_back(kFirstOffsets[n]);
        first.push_back(static_cast<uint16_t>((5 + n) << 8 | (3 + n)));
    }
    c.piece_bytes(kFirstTable, benchtest::big_endian_words(first));
    c.piece_bytes(kSecondTable, benchtest::big_endian_words({kSecondOffset, 0x0902}));
    for (uint32_t n = 0; n < 4; ++n)
        if (n != 0 || slot0 == kSlots) c.stand_in(kSlot(n), bench::StandInKind::Return);
    c.stand_in(kPost, bench::StandInKind::Return);
    bench::Registers map_step;
    map_step.a[2] = kPlayer;
    c.stand_in(kMapStep, bench::StandInKind::Registers, map_step);
    for (uint32_t at : {0x0B75F6u, 0x1FD922u, 0x0AF4BEu}) c.stand_in(at, bench::StandInKind::Return);
    bench::Registers no_landing;
    no_landing.d[0] = 0;
    c.stand_in(0x0A4802, bench::StandInKind::Registers, no_landing);
    c.bypass = {kMapStep, 0x0B75F6, 0x1FD922, 0x0A4802, 0x0AF4BE};

    c.ram32(brmk::player_object_ptr, kPlayer)
        .ram32(brmk::object_run_cursor, 0xFFFF6990)
        .ram32(brmk::object_free_stack_top, objects::kStackBase)
        .ram16(brmk::layer_a + brmk::limit_x, 0x1000)
        .ram16(brmk::layer_a + brmk::limit_y, 0x1000)
        .ram16(brmk::view_window + brmk::view_top, 0x200)
        .ram16(brmk::view_window + brmk::view_bottom, 0x2E0)
        .ram16(brmk::view_window + brmk::view_left, 0x200)
        .ram16(brmk::view_window + brmk::view_right, 0x350)
        .ram16(0xFFFF0200, 0x8412);
    ordinary_record(c, kObject, 4, selector);
    return c;
}

// Puts a piece of the test's own code, run in the bench's floor, where a
// stand-in of the case answered.
inline void run_piece_at(bench::Case& c, uint32_t at, const std::string& source) {
    for (auto it = c.stand_ins.begin(); it != c.stand_ins.end(); ++it)
        if (it->at == at) {
            c.stand_ins.erase(it);
            break;
        }
    c.piece_asm(at, source);
    c.stand_in(at, bench::StandInKind::Floor);
}

// A spawn that hands out pool slot 1 (run with run_piece_at at the spawn's
// entry): the type word and the place, nothing of the initialisation.
constexpr const char* kSpawnSlot1Source = R"(
        move.l  #0xFFFF472E,(last_spawned_object).w
        move.w  d0,(0xFFFF472E+object_kind).l
        move.w  d3,(0xFFFF472E).l
        move.w  d6,(0xFFFF472E+object_y).l
        rts
)";

// One update of the object, as the object pass makes it.
inline bench::Registers update_registers() {
    bench::Registers at;
    at.a[0] = kObject;
    at.a[2] = kPlayer;
    return at;
}

// Neighbours the update reaches that answer with a bare return, their
// translations bypassed; each call journalled.
inline void returns(bench::Case& c, std::initializer_list<uint32_t> entries) {
    for (uint32_t at : entries) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

// Frames of passes: each frame the wait for the vertical blank, then one
// update of the object.
inline void passes(bench::Case& c, int frames) {
    for (int f = 0; f < frames; ++f) c.call(0x0B61C0).call(kUpdate, update_registers());
}

// Every pass of passes() came back within its frame, with the 68000 stack
// as it found it and no level unwound.
inline void expect_passes_balanced(const bench::Result& r, int frames) {
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(2 * frames));
    for (int f = 0; f < frames; ++f) {
        const auto& pass = r.calls[2 * f + 1];
        EXPECT_TRUE(pass.returned) << "frame " << f;
        EXPECT_EQ(pass.a7_balance, 0) << "frame " << f;
        EXPECT_EQ(pass.unwound, 0) << "frame " << f;
        EXPECT_EQ(pass.frame_in, f) << "frame " << f;  // each pass within its frame
        EXPECT_EQ(pass.frame_out, f) << "frame " << f;
    }
}

// The frames in which the journal shows a stand-in's address.
inline std::vector<int> journal_frames(const bench::Result& r, uint32_t at) {
    std::vector<int> frames;
    for (const auto& j : r.journal)
        if (j.at == at) frames.push_back(j.frame);
    return frames;
}

}  // namespace ordinary
