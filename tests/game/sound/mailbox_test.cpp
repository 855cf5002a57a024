// The sound driver's mailbox on the routine bench: the bus bracket of every
// driver entry, the song and effect numbers' bank search, the voice slot
// choice, the small entries' worked examples (case files), the voice slot
// start and the effect command against the floor from seeded random states,
// and three frames of commands under the vertical blank's handshake.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "genesis_machine.h"

namespace {

using bench::Case;
using bench::Registers;
using json = nlohmann::json;

constexpr uint32_t kBusLatch = brmk::z80_bus_request;
// Both ends of a trace range are inclusive: these two cover the 8 KB of Z80 RAM, which is why
// $1FFF masks a mailbox address into an offset in that RAM.
constexpr uint32_t kZ80From = 0xA00000;
constexpr uint32_t kZ80To = 0xA01FFF;
constexpr uint32_t kHoldBus = 0x1FF000;  // a piece that requests the bus and returns

constexpr uint32_t kSlotState = 0x184ACC;
constexpr uint32_t kSlotStop = 0x184AD8;
constexpr uint32_t kLoopOff = 0x184AF0;
constexpr uint32_t kLoopOn = 0x184AF4;
constexpr uint32_t kParam276 = 0x184AF8;
constexpr uint32_t kParam27D = 0x184B04;
constexpr uint32_t kStopCode = 0x184B08;
constexpr uint32_t kLevels = 0x184B14;
constexpr uint32_t kVoiceStart = 0x184B18;
constexpr uint32_t kHandshake = 0x184B1C;
constexpr uint32_t kCommand6 = 0x184B20;
constexpr uint32_t kChannelFlags = 0x184B24;
constexpr uint32_t kEffect = 0x184B2C;
constexpr uint32_t kSongStart = 0x184B34;
// These two are called directly in the random-state test; the other tests reach the same work
// through the entries above.
constexpr uint32_t kVoiceStartRoutine = 0x1833CE;
constexpr uint32_t kEffectRoutine = 0x1830C0;

// An index of 0 to 7 sets a data register, 8 and up an address register. A register left out stays
// unset, which differs from one set to 0.
Registers regs(std::initializer_list<std::pair<int, uint32_t>> set) {
    Registers r;
    for (auto [i, v] : set) {
        if (i < 8) r.d[i] = v;
        else r.a[i - 8] = v;
    }
    return r;
}
// A(0) is 8, which regs() turns back into r.a[0].
constexpr int A(int n) { return 8 + n; }

// A word as the driver's mailbox holds it: low byte first, in hex.
std::string low_byte_first(uint16_t w) {
    // $0105 becomes "0501". Four digits and the terminator fit the buffer, since each half is at
    // most $FF.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X", w & 0xFF, w >> 8);
    return buf;
}

// Every data register and A0-A5 with a value of its own, so that "kept"
// means something.
Registers patterned(const Registers& inputs) {
    // A given value wins, even 0; otherwise D1 becomes $20406080 and A2 $00FF1200. Nothing else is
    // carried over from the inputs, so A6, A7 and the status register have to be set on the
    // result.
    Registers r;
    for (int i = 0; i < 8; ++i) r.d[i] = inputs.d[i] ? *inputs.d[i] : 0x10203040u * static_cast<uint32_t>(i + 1);
    for (int i = 0; i < 6; ++i) r.a[i] = inputs.a[i] ? *inputs.a[i] : 0x00FF1000u + 0x100u * static_cast<uint32_t>(i);
    return r;
}

// Three banks: counts 10, 20 and $1000; flags $20, $10 and 0.
void lay_banks(Case& c) {
    // The list holds three long pointers, $1A0000, $1A0100 and $1A0200. Each bank is four words, a
    // flags byte, a zero and a count word, so bank 0 takes numbers 0-9, bank 1 10-29 and bank 2
    // 30-4125. No end mark is laid, so tests keep their numbers below 4126.
    c.piece_bytes(brmk::sound_bank_list, {0x00, 0x1A, 0x00, 0x00, 0x00, 0x1A, 0x01, 0x00, 0x00, 0x1A, 0x02, 0x00});
    c.piece_bytes(0x1A0000, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x20, 0x00, 0x00, 0x0A});
    c.piece_bytes(0x1A0100, {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44, 0x10, 0x00, 0x00, 0x14});
    c.piece_bytes(0x1A0200, {0xAA, 0xAA, 0xBB, 0xBB, 0xCC, 0xCC, 0xDD, 0xDD, 0x00, 0x00, 0x10, 0x00});
}

// The bank headers as the driver receives them.
const char* const kHeaders[] = {"3400 0082 0083 0081 0084", "3400 22A2 33B3 1191 44C4", "3400 BBBB CCCC AAAA DDDD"};
// The bank's flags byte with bit 7 set: $20 gives $A0. The headers above are built alike: $0034
// (which is $1A0000 / $8000, the same for all three banks), then the bank's second, third, first
// and fourth words, each with bit 15 set and low byte first. Bank 1's $2222 thus reads 22A2.
const uint8_t kLoopFlags[] = {0xA0, 0x90, 0x80};

TEST(SoundMailbox, WorkedExamples) {
    for (const auto& file : benchtest::case_files(BRMK_SOUND_CASES, "mailbox_")) benchtest::expect_case_file(file);
}

TEST(SoundMailbox, EveryEntryHoldsTheBusOnlyWhenItWasFree) {
    struct Entry {
        uint32_t at;
        Registers in;
        std::vector<std::string> clobbers;
    };
    // The inputs take each entry down a working path: song 29 is the last number of bank 1 and
    // effect 12 its third, so both searches pass over bank 0. The last column names the registers
    // an entry may change.
    const Entry entries[] = {
        {kSlotState, regs({{0, 0}}), {}},
        {kSlotStop, regs({{0, 1}}), {}},
        {kLoopOff, {}, {}},
        {kLoopOn, {}, {}},
        {kParam276, regs({{0, 127}}), {}},
        {kParam27D, regs({{0, 4}}), {}},
        {kStopCode, regs({{0, 2}}), {}},
        {kLevels, regs({{0, 14}, {1, 0x10}}), {"d1", "d7", "a0"}},
        {kVoiceStart, regs({{0, 0x1234}, {1, 4}, {2, 7}, {A(0), 0x0A7F80}}),
         {"d0", "d1", "d3", "d4", "d5", "d6", "d7", "a0", "a2"}},
        {kHandshake, {}, {}},
        {kCommand6, {}, {}},
        {kChannelFlags, regs({{0, 0x15}}), {"d7", "a0"}},
        {kEffect, regs({{0, 12}, {1, 3}}), {}},
        {kSongStart, regs({{0, 29}}), {}},
    };
    for (const Entry& e : entries) {
        for (const bool held : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << "entry $" << e.at << (held ? ", bus held" : ", bus free"));
            Case c;
            lay_banks(c);
            // Requests the bus and never releases it, so the entry called next finds it already
            // taken.
            c.piece_asm(kHoldBus, "move.w #0x0100,(0xA11100).l\n rts\n");
            if (held) c.call(kHoldBus);
            Registers in = patterned(e.in);
            // Set after patterned(), which does not copy it. Mask 5 differs from the full mask 7,
            // so an entry that left interrupts masked at 7 would show.
            in.sr = 0x2500;  // an interrupt mask the bracket must give back
            c.call(e.at, in);
            c.trace.push_back({kBusLatch, kBusLatch + 1});
            // One request word is expected in both variants. The $0000 release may follow only
            // when the bus was free, or the entry would take the bus away from the code that
            // already held it.
            json want_writes = json::array();
            want_writes.push_back({{"at", "z80_bus_request"}, {"bytes", "0100"}});
            if (!held) want_writes.push_back({{"at", "z80_bus_request"}, {"bytes", "0000"}});
            c.expect = {{"registers", json::object()}, {"clobbers", e.clobbers}, {"writes", want_writes}};
            const bench::Result r = benchtest::expect_case(c);
            ASSERT_EQ(r.calls.size(), held ? 2u : 1u);
            // The entry under test is the last call, because the bus holder, if any, runs first.
            const bench::CallResult& call = r.calls.back();
            // Only the system byte is compared; the condition codes are free to change.
            EXPECT_EQ(call.out.SR & 0xFF00, 0x2500) << "the status register's system byte as it was";
            EXPECT_EQ(call.a7_balance, 0);
            EXPECT_EQ(g_machine.bus.z80_busreq, held ? 1 : 0) << "the bus ends as it began";
        }
    }
}

TEST(SoundMailbox, SongAndEffectNumbersRunOnThroughTheBanks) {
    struct Row {
        uint16_t number;
        int bank;        // -1: no bank searched, the header left alone
        uint16_t within;
    };
    // Each bank's count is subtracted until the rest fits. 29 - 10 = 19, below 20, so bank 1;
    // $0123 is 291, and 291 - 10 - 20 = 261 = $0105 in bank 2. The pairs 9/10 and 29/$0123 lie on
    // either side of the bank limits.
    const Row rows[] = {{0, -1, 0}, {5, 0, 5}, {9, 0, 9}, {10, 1, 0}, {29, 1, 19}, {0x0123, 2, 0x0105}};
    struct Command {
        const char* what;
        uint32_t entry;
        const char* number_field;
        uint8_t bit;
    };
    const Command commands[] = {{"song start", kSongStart, "z80_song_number", 0x02},
                                {"effect command", kEffect, "z80_effect_number", 0x08}};
    for (const Command& cmd : commands) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << cmd.what << " " << row.number);
            Case c;
            lay_banks(c);
            // The header is five words, ten bytes. Filling it with $EE tells a header left alone
            // from one that was cleared, which number 0 relies on.
            c.patches.push_back({bench::Space::Z80Ram, brmk::z80_song_header & 0x1FFF, std::vector<uint8_t>(10, 0xEE)});
            c.call(cmd.entry, patterned(regs({{0, row.number}, {1, 0x42}})));
            const std::string within = low_byte_first(row.within);
            json memory = json::array({
                {{"of", "z80_ram"}, {"at", cmd.number_field}, {"bytes", within}},
                {{"of", "z80_ram"}, {"at", "z80_command_flags"}, {"byte", cmd.bit}},
                {{"of", "z80_ram"}, {"at", "z80_song_header"},
                 {"bytes", row.bank < 0 ? std::string(20, 'E') : std::string(kHeaders[row.bank])}},
                {{"of", "z80_ram"}, {"at", "z80_loop_flags"}, {"byte", row.bank < 0 ? 0 : kLoopFlags[row.bank]}},
            });
            // D1 carries $42 for both commands, but only the effect command is expected to store
            // it, as the priority.
            if (cmd.entry == kEffect) memory.push_back({{"of", "z80_ram"}, {"at", "z80_effect_priority"}, {"byte", 0x42}});
            c.expect = {{"registers", json::object()}, {"memory", memory}};
            benchtest::expect_case(c);
        }
    }
}

TEST(SoundMailbox, VoiceSlotChoice) {
    // Slot state bytes (bit 0: in use) and priorities, the new priority, and
    // the slot that takes the sample (-1: refused).
    struct Row {
        uint8_t state0, prio0, state1, prio1, prio;
        int32_t slot;
    };
    // A slot with bit 0 clear is taken, slot 0 first. With both busy the candidate is the lower
    // priority, slot 1 on a tie, and the new priority must be at least as high: 4 replaces 3,
    // while 2 is refused.
    const Row rows[] = {
        {0, 9, 1, 9, 0, 0},   // slot 0 free: taken whatever slot 1 and the priority
        {2, 9, 0, 0, 0, 0},   // bit 0 clear counts as free
        {0, 0, 0, 0, 5, 0},
        {1, 0, 0, 9, 0, 1},   // slot 0 busy, slot 1 free
        {3, 5, 3, 3, 4, 1},   // 5/3: the lower priority, slot 1, replaced by 4
        {3, 5, 3, 3, 2, -1},  // ... but not by 2
        {3, 5, 3, 5, 5, 1},   // equal priorities: slot 1, by an equal one
        {3, 5, 3, 5, 4, -1},
        {3, 3, 3, 5, 3, 0},   // 3/5: slot 0
        {1, 0xFF, 1, 0x80, 0x80, 1},  // priorities compare unsigned
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "states " << int(row.state0) << "/" << int(row.state1) << ", priorities "
                                        << int(row.prio0) << "/" << int(row.prio1) << ", new " << int(row.prio));
        Case c;
        // Two slots of 30 bytes, with the state at +0 and the priority at +18, hence 48 for slot
        // 1. The $5A fill makes any stray write visible.
        std::vector<uint8_t> slots(60, 0x5A);
        slots[0] = row.state0;
        slots[18] = row.prio0;
        slots[30] = row.state1;
        slots[48] = row.prio1;
        c.patches.push_back({bench::Space::Z80Ram, brmk::z80_voice_slots & 0x1FFF, slots});
        // The priority is the low byte of D2; the bits above it are filled to show that they
        // neither affect the choice nor get lost.
        c.call(kVoiceStart, regs({{0, 0x1234}, {1, 4}, {2, 0xABCDEF00u | row.prio}, {A(0), 0x0A7F80}}));
        c.trace.push_back({brmk::z80_voice_slots, brmk::z80_voice_slots + 59});
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(r.calls.size(), 1u);
        // A refusal is -1 as a full long, $FFFFFFFF.
        EXPECT_EQ(r.calls[0].out.D[0], static_cast<uint32_t>(row.slot));
        EXPECT_EQ(r.calls[0].out.D[2], 0xABCDEF00u | row.prio) << "D2 kept";
        const uint8_t* z = g_machine.bus.z80_ram + (brmk::z80_voice_slots & 0x1FFF);
        // This has to leave the loop body early, because a slot of -1 would put the pointers below
        // outside the two slots.
        if (row.slot < 0) {
            EXPECT_TRUE(r.writes.empty()) << "a refusal writes nothing";
            EXPECT_EQ(std::vector<uint8_t>(z, z + 60), slots);
            continue;
        }
        const uint8_t* filled = z + 30 * row.slot;
        const uint8_t* other = z + 30 * (1 - row.slot);
        // The state ends as 3 whatever it was before, be it 0, 1, 2 or 3.
        EXPECT_EQ(filled[0], 3);
        EXPECT_EQ(filled[18], row.prio);
        EXPECT_EQ(filled[5], 0x5A) << "+5 is not written";
        EXPECT_EQ(std::vector<uint8_t>(other, other + 30),
                  std::vector<uint8_t>(slots.begin() + 30 * (1 - row.slot), slots.begin() + 30 * (2 - row.slot)));
    }
}

TEST(SoundMailbox, VoiceSlotStartAndEffectCommandAgreeWithTheFloor) {
    // The seed drives both the draws here and the case's own random state, and it is part of the
    // case name, so a failing state can be repeated.
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        Case c;
        c.random_seed = seed;
        lay_banks(c);
        std::vector<uint8_t> slots(60);
        for (uint8_t& b : slots) b = static_cast<uint8_t>(rng());
        c.patches.push_back({bench::Space::Z80Ram, brmk::z80_voice_slots & 0x1FFF, slots});
        // Calls are only recorded here and run inside expect_floor_agrees, so the piece may be
        // laid after the call that names it. About half the seeds start with the bus held.
        if (rng() & 1) c.call(kHoldBus);
        c.piece_asm(kHoldBus, "move.w #0x0100,(0xA11100).l\n rts\n");
        // Braced lists are evaluated left to right, so the draws go to D0, D1, D2 and A0 in a
        // fixed order. The mask keeps the sample address within the first 4 MB.
        c.call(kVoiceStartRoutine,
               regs({{0, static_cast<uint32_t>(rng())}, {1, static_cast<uint32_t>(rng())},
                     {2, static_cast<uint32_t>(rng())}, {A(0), static_cast<uint32_t>(rng()) & 0x3FFFFF}}));
        // The number is 30 to 4125, always in bank 2, with the upper word of D0 set to show that
        // only the low word counts.
        c.call(kEffectRoutine, regs({{0, (static_cast<uint32_t>(rng() % 0x1000 + 30) & 0xFFFF) | 0xFFFF0000u},
                                     {1, static_cast<uint32_t>(rng())}}));
        // 0 to 29: no bank for 0, otherwise bank 0 or 1.
        c.call(kEffectRoutine, regs({{0, static_cast<uint32_t>(rng() % 30)}}));
        c.name = "voice slot start and effect command from random state " + std::to_string(seed);
        c.trace.push_back({kBusLatch, kBusLatch + 1});
        c.trace.push_back({kZ80From, kZ80To});
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        // Agreement in memory and registers is not enough; the run must also have had its cycle
        // counts compared.
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

TEST(SoundMailbox, ThreeFramesOfCommandsUnderTheHandshake) {
    Case c;
    std::string error;
    ASSERT_TRUE(bench::load_case_file(std::string(BRMK_SOUND_CASES) + "/flow_mailbox_three_frames.json", &c, &error))
        << error;
    std::vector<int> held_at_frame_end;
    // Hooked up after the file is loaded into the case and before the run, which calls it at the
    // end of each frame.
    c.after_frame = [&](int) { held_at_frame_end.push_back(g_machine.bus.z80_busreq); };
    const bench::Result r = benchtest::expect_case(c);
    // Comparing the whole list also checks that exactly three frames ended, each with the bus
    // released.
    EXPECT_EQ(held_at_frame_end, (std::vector<int>{0, 0, 0}));
}

}  // namespace
