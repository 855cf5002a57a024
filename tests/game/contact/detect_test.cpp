// The contact entries, the dispatch by contact kind, the contact outcomes
// and the side relation on the routine bench: their case files (the
// resolution, the handlers and the effect spawner stood in for and
// journalled), the dispatch of every contact kind, both tests against the
// floor from random states, and one frame of contacts from the contact
// set-up to an attach.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "contact_bench.h"

namespace {

TEST(ContactEntries, Cases) { contact::expect_cases("detect_"); }
TEST(ContactDispatch, Cases) { contact::expect_cases("dispatch_"); }
TEST(ContactOutcomes, Cases) { contact::expect_cases("outcome_"); }
TEST(SideRelation, Cases) { contact::expect_cases("side_"); }

constexpr uint32_t kEntryLinked = 0x0AF4BE;
constexpr uint32_t kEntry = 0x0AF4D2;
constexpr uint32_t kPlayerEntry = 0x0AF5C6;
constexpr uint32_t kBoxEntry = 0x0AF5C8;
constexpr uint32_t kResolution = 0x0AF620;
constexpr uint32_t kCommonReturn = 0x0AF912;
constexpr uint32_t kDispatch = 0x0AF914;
constexpr uint32_t kAttach = 0x0B02D6;
constexpr uint32_t kSideRelation = 0x0AE1A8;
constexpr uint32_t kSetUp = 0x0B340A;

// The handler of each contact kind, as the table's branches reach them.
constexpr std::array<uint32_t, 58> kHandlers = {
    0x0AFA2A, 0x0AFA34, 0x0AFA3E, 0x0AFA48, 0x0AFAA2, 0x0AFAD6, 0x0AFA9C, 0x0AFA9C, 0x0AFA9C, 0x0AFA6A,
    0x0AFB04, 0x0AFA9C, 0x0AFB58, 0x0AFB9C, 0x0AFA9C, 0x0AFC12, 0x0AFA9C, 0x0AFC6A, 0x0AFC80, 0x0AFC84,
    0x0AFD64, 0x0AFDE0, 0x0AFDA8, 0x0AFDE0, 0x0AFDBA, 0x0AFDCC, 0x0AFA9C, 0x0AFE58, 0x0AFA9C, 0x0AFE7A,
    0x0AFA9C, 0x0AFE96, 0x0AFEEC, 0x0AFF28, 0x0AFF92, 0x0AFFD0, 0x0AFFE2, 0x0B002C, 0x0B0034, 0x0B003C,
    0x0B0044, 0x0B008C, 0x0B00B2, 0x0B00D8, 0x0B00F0, 0x0B00FA, 0x0B0104, 0x0B010E, 0x0B0118, 0x0B0122,
    0x0B012C, 0x0B019A, 0x0B01C4, 0x0B01CC, 0x0B01D4, 0x0B01DC, 0x0B0220, 0x0B027E};

// Registers and stored pointers take these sx forms. The RAM writes below mask them to their low
// 24 bits.
const uint32_t kObject = contact::sx(brmk::object_pool);
const uint32_t kOther = contact::sx(brmk::object_pool + brmk::object_record_size);
const uint32_t kPlayer = contact::sx(brmk::player_record_a);

void stand_in_handlers(bench::Case& c) {
    for (uint32_t at : kHandlers) {
        c.bypass.push_back(at);
        c.stand_in(at, bench::StandInKind::Return);
    }
}

TEST(ContactDispatch, EveryKindReachesItsHandler) {
    for (uint32_t kind = 0; kind < kHandlers.size(); ++kind) {
        bench::Case c;
        c.name = "dispatch of contact kind " + std::to_string(kind);
        stand_in_handlers(c);
        c.ram8(brmk::object_pool + brmk::object_type_index, static_cast<uint8_t>(kind));
        bench::Registers start;
        start.a[0] = kObject;
        start.a[2] = kPlayer;
        c.call(kDispatch, start);
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.end, bench::End::Returned) << c.name;
        // Fatal on purpose, because the lines below index the first entry.
        ASSERT_EQ(r.journal.size(), 1u) << c.name;
        EXPECT_EQ(r.journal[0].at, kHandlers[kind]) << c.name;
        // D0 still holds the kind times four, so kind 57 arrives with 228. This is what tells
        // apart kinds that share a handler: 6, 7 and 8 give 24, 28 and 32.
        EXPECT_EQ(r.journal[0].regs.D[0], kind * 4) << c.name;
        // Nothing in this case opens an action report, so the handler is told 0. The flow test
        // below covers the 1.
        EXPECT_EQ(r.journal[0].regs.D[1], 0u) << c.name;
    }
}

// A box and a sweep near each other, so that every result comes up.
void random_side_pair(bench::Case& c, contact::Picker& p, uint32_t moving, uint32_t other) {
    // Besides small sizes, 0x7FFF is the largest positive signed word and 0xFFF0 is -16 when read
    // as signed, so edge sums overflow or run backwards.
    const uint32_t sizes[] = {0, 1, 15, 16, 20, 0x7FFF, 0xFFF0};
    // The high bases lie at the signed limit and at the word's wrap: 0x7FF0 plus 40 passes 0x8000,
    // and 0xFFF0 plus 40 comes round to 0x0018.
    const uint32_t bases[] = {0, 100, 0x7FF0, 0x8000, 0xFFF0};
    // Drawn once for the pair; a base for each field would leave the box and the sweep far apart
    // nearly every time.
    const uint32_t base = p.one_of(bases);
    // Gives base - 20 to base + 40, cut to a word: base 0 with a draw of 5 becomes 0xFFF1. When
    // the first draw is 0 the value can be anything.
    auto near = [&]() { return static_cast<uint16_t>(p.in(0, 5) ? base + p.in(0, 60) - 20 : p.any()); };
    c.ram16(other + brmk::object_box_left, near());
    c.ram16(other + brmk::object_box_top, near());
    c.ram16(other + brmk::object_width, static_cast<uint16_t>(p.one_of(sizes)));
    c.ram16(other + brmk::object_height, static_cast<uint16_t>(p.one_of(sizes)));
    c.ram16(moving + brmk::object_x, near());
    c.ram16(moving + brmk::object_prev_x, near());
    c.ram16(moving + brmk::object_y, near());
    c.ram16(moving + brmk::object_prev_y, near());
    c.ram16(moving + brmk::object_height, static_cast<uint16_t>(p.one_of(sizes)));
}

TEST(SideRelation, TranslationAgreesWithTheFloorOverRandomStates) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // All the draws come from this one seeded sequence, so adding or reordering a draw changes
        // every later value of that seed's case.
        contact::Picker p(seed);
        bench::Case c;
        c.name = "side relation from random state " + std::to_string(seed);
        c.random_seed = seed;
        random_side_pair(c, p, kObject & 0xFFFFFF, kOther & 0xFFFFFF);
        bench::Registers start;
        start.a[0] = kObject;
        start.a[4] = kOther;
        c.call(kSideRelation, start);
        benchtest::expect_floor_agrees(c);
    }
}

// The contact-point and box paths of the common entry: the gates drawn from
// their open and shut values, the point and the boxes near each other.
TEST(ContactEntries, TranslationAgreesWithTheFloorOverRandomStates) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        contact::Picker p(seed);
        bench::Case c;
        c.name = "contact entry from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint32_t obj = kObject & 0xFFFFFF;
        const uint32_t rec = kPlayer & 0xFFFFFF;
        auto near = [&]() { return static_cast<uint16_t>(p.in(0, 7) ? 100 + p.in(0, 40) : p.any()); };
        const uint32_t sizes[] = {0, 1, 8, 20, 0xFFFF};
        // Kind 8 is listed twice to double its share of the draws.
        const uint32_t kinds[] = {5, 8, 8, 12};
        const uint32_t states[] = {0, 7, 9, 10};
        // Each gate leans towards one value and now and then takes another. Even draws would
        // seldom let all the gates agree, and the paths behind them would hardly be compared.
        c.ram8(obj + brmk::object_type_flags_3, static_cast<uint8_t>(p.in(0, 5) ? 0x80 : p.any()));
        c.ram8(obj + brmk::object_kind, static_cast<uint8_t>(p.one_of(kinds)));
        c.ram8(obj + brmk::object_contact_state, static_cast<uint8_t>(p.one_of(states)));
        c.ram8(obj + brmk::object_type_flags_2, static_cast<uint8_t>(p.in(0, 2) ? 0 : p.any()));
        c.ram8(obj + brmk::object_ridden, static_cast<uint8_t>(p.in(0, 2) ? 0 : p.any()));
        c.ram16(obj + brmk::object_box_left, near());
        c.ram16(obj + brmk::object_box_top, near());
        c.ram16(obj + brmk::object_width, static_cast<uint16_t>(p.one_of(sizes)));
        c.ram16(obj + brmk::object_height, static_cast<uint16_t>(p.one_of(sizes)));
        c.ram8(brmk::alt_character_flag, static_cast<uint8_t>(p.in(0, 3) ? 0xFF : 0));
        c.ram8(rec + brmk::player_contact_action, static_cast<uint8_t>(p.in(0, 3) ? 0xFF : p.any()));
        c.ram16(rec + brmk::player_contact_kind, static_cast<uint16_t>(p.in(0, 3) ? 0 : p.any()));
        c.ram16(rec + brmk::player_state_word, static_cast<uint16_t>(p.in(0, 3) ? 0 : p.any()));
        c.ram8(rec + brmk::player_control_lock, static_cast<uint8_t>(p.in(0, 3) ? 0 : p.any()));
        c.ram16(brmk::contact_point, near());
        c.ram16(brmk::contact_point + 2, near());
        // Six words, at offsets 0 to 10.
        for (uint32_t i = 0; i < 12; i += 2) c.ram16(brmk::contact_box + i, near());
        // A sixteen-byte row for A3 to point at, zero but for its last byte, which is drawn as 0
        // or 1.
        c.piece_bytes(0x1FF000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(p.in(0, 1))});
        c.bypass.push_back(kResolution);
        c.stand_in(kResolution, bench::StandInKind::Return);
        bench::Registers start;
        start.a[0] = kObject;
        start.a[2] = kPlayer;
        start.a[3] = 0x1FF000;
        c.call(kEntry, start);
        // The entry runs on into these addresses, so the floor must keep its own code there too;
        // otherwise the floor's side of the comparison would mix in built routines.
        for (uint32_t at : {kPlayerEntry, kBoxEntry, kCommonReturn}) c.floor_bypass.push_back(at);
        benchtest::expect_floor_agrees(c);
    }
}

// One frame's contacts: the contact set-up of a still main character opens
// the action report; two objects overlapping its box go through the player
// entry, the resolution (stood in for) goes on into the dispatch, and the
// handler (stood in for) attaches with D1 = 1. The first object is attached
// and shuts the report, so the second reaches its handler with D1 = 0.
TEST(ContactFlow, TheFirstOfTwoObjectsIsAttachedTheSecondGetsNoReport) {
    bench::Case c;
    c.name = "contact set-up, then two objects touched with the action held";
    const uint32_t rec = kPlayer & 0xFFFFFF;
    c.ram32(brmk::player_object_ptr, kPlayer);
    // Position and previous position are equal, which is what makes the character still.
    c.ram16(rec + brmk::object_x, 100);
    c.ram16(rec + brmk::object_prev_x, 100);
    c.ram16(rec + brmk::object_y, 100);
    c.ram16(rec + brmk::object_prev_y, 100);
    // The box spans 92 to 108 across and 84 to 100 down, with X at its middle and Y at its bottom.
    // Both objects, at 95 to 105 and 90 to 100, lie within it.
    c.ram16(rec + brmk::object_box_left, 92);
    c.ram16(rec + brmk::object_box_top, 84);
    c.ram16(rec + brmk::object_width, 16);
    c.ram16(rec + brmk::object_height, 16);
    c.ram8(brmk::item_action, 0xFF);
    c.pads = {{32, 0}};
    for (uint32_t obj : {kObject & 0xFFFFFF, kOther & 0xFFFFFF}) {
        c.ram16(obj + brmk::object_box_left, 95);
        c.ram16(obj + brmk::object_width, 10);
        c.ram16(obj + brmk::object_box_top, 90);
        c.ram16(obj + brmk::object_height, 10);
        c.ram8(obj + brmk::object_kind, 8);
        // Type index 6 selects the handler replaced below; the two must be changed together.
        c.ram8(obj + brmk::object_type_index, 6);
    }
    // The address is kDispatch spelled out in the assembly text, so a change to the constant does
    // not reach it.
    c.piece_asm(kResolution, "        jmp     (0x0AF914).l\n");
    // The piece makes no test of its own: it branches on the flags as the dispatch leaves them.
    // Zero returns at once, anything else jumps to the attach at kAttach's address.
    c.piece_asm(kHandlers[6], "        beq.s   1f\n        jmp     (0x0B02D6).l\n1:      rts\n");
    for (uint32_t at : {kResolution, kHandlers[6]}) {
        c.bypass.push_back(at);
        // The Floor kind runs the piece laid at the address and still journals it; Return would
        // end the chain here.
        c.stand_in(at, bench::StandInKind::Floor);
    }
    // The set-up has to come first, since it opens the report that the first object uses up. The
    // calls share one memory, which is how the second object finds it shut.
    c.call(kSetUp);
    bench::Registers first;
    first.a[0] = kObject;
    first.a[2] = kPlayer;
    c.call(kPlayerEntry, first);
    bench::Registers second;
    second.a[0] = kOther;
    second.a[2] = kPlayer;
    c.call(kPlayerEntry, second);

    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.end, bench::End::Returned);
    // Two entries for each object, the resolution and then the handler. The attach is not stood in
    // for, so it shows only in the final memory.
    ASSERT_EQ(r.journal.size(), 4u);
    EXPECT_EQ(r.journal[0].at, kResolution);
    EXPECT_EQ(r.journal[0].regs.A[5], kObject);
    // 105 is the object's left edge plus its width, 95 + 10, and 100 matches its top plus its
    // height, 90 + 10. Only the low words are compared.
    EXPECT_EQ(r.journal[0].regs.D[0] & 0xFFFF, 105u);
    EXPECT_EQ(r.journal[0].regs.D[1] & 0xFFFF, 100u);
    EXPECT_EQ(r.journal[1].at, kHandlers[6]);
    EXPECT_EQ(r.journal[1].regs.D[1], 1u);
    // Type index 6 times four.
    EXPECT_EQ(r.journal[1].regs.D[0], 24u);
    EXPECT_EQ(r.journal[2].at, kResolution);
    EXPECT_EQ(r.journal[2].regs.A[5], kOther);
    EXPECT_EQ(r.journal[3].at, kHandlers[6]);
    EXPECT_EQ(r.journal[3].regs.D[1], 0u);
    const bench::Memories& m = r.final;
    EXPECT_EQ(benchtest::ram8(m, brmk::contact_flag), 0u);
    EXPECT_EQ(benchtest::ram32(m, rec + brmk::player_attached), kObject);
    // The object's kind, 8, in the high byte and its type index, 6, in the low byte.
    EXPECT_EQ(benchtest::ram16(m, rec + brmk::attached_kind), 0x0806u);
    EXPECT_EQ(benchtest::ram8(m, (kObject & 0xFFFFFF) + brmk::object_contact_state), 1u);
    EXPECT_EQ(benchtest::ram8(m, (kObject & 0xFFFFFF) + brmk::held_letgo_mark), 0xFFu);
    // The second object also reached its handler, so these zeros show that a shut report leaves it
    // unattached and unmarked.
    EXPECT_EQ(benchtest::ram8(m, (kOther & 0xFFFFFF) + brmk::object_contact_state), 0u);
    EXPECT_EQ(benchtest::ram8(m, (kOther & 0xFFFFFF) + brmk::held_letgo_mark), 0u);
}

}  // namespace
