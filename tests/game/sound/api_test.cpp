// The sound API, the sound start-up and the driver start on the routine
// bench: which driver entry receives which registers for each effect and
// music request (the entries bypassed for stand-ins that journal their
// calls), the same requests reaching the real mailbox, the fades frame by
// frame, the tick, the driver start with a boot stub and a driver of the
// test's own on the emulated Z80, and a flow from the start-up through
// music, effects and a fade to the adapter's state-load repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "brmk_spec.h"
#include "genesis_machine.h"

namespace {

using bench::Case;
using bench::Registers;
using bench::StandInKind;
using json = nlohmann::json;

// The routines under test, as addresses in the game's code. c.call enters them directly, and the
// fade and flow tests chain several of them in one case, so state left in work RAM by one call is
// what the next one meets.
constexpr uint32_t kStartUp = 0x1FD800;
constexpr uint32_t kPlayMusic = 0x1FD83C;
constexpr uint32_t kPlayEffect = 0x1FD922;
constexpr uint32_t kStopMusic = 0x1FDBE6;
constexpr uint32_t kTick = 0x1FDC20;
constexpr uint32_t kFadeEvery2nd = 0x1FDC4A;
constexpr uint32_t kFadeEvery4th = 0x1FDC52;
// The text of the kWaitForFadeEnd piece spells this address out as a literal, in two tests, so a
// change here has to be made in those strings too.
constexpr uint32_t kWaitForBlank = 0x0B61C0;

// These eight are the driver entries that stand_in_for_entries answers. An entry that is bypassed
// leaves its mark in the journal; one that is not runs and posts its bytes into Z80 RAM, and a
// test reads either the one or the other.
constexpr uint32_t kLoopOff = 0x184AF0;
constexpr uint32_t kLoopOn = 0x184AF4;
constexpr uint32_t kStopCode = 0x184B08;
constexpr uint32_t kLevels = 0x184B14;
constexpr uint32_t kVoiceStart = 0x184B18;
constexpr uint32_t kChannelFlags = 0x184B24;
constexpr uint32_t kEffect = 0x184B2C;
constexpr uint32_t kSongStart = 0x184B34;

constexpr uint32_t kWaitForFadeEnd = 0x1FF000;  // a piece: frames until music_fade_active is 1

// Turns a 68000 address in the Z80 window into an index into g_machine.bus.z80_ram by keeping the
// low 13 bits, the 8 KB of Z80 RAM: $A00277 becomes $0277.
uint32_t z80(uint32_t port) { return port & 0x1FFF; }

// Eight effects: FM/PSG entries (first word negative: its byte +3 the
// driver's number) and sample entries (the sample's address, priority,
// length).
void lay_effects(Case& c) {
    // An entry is eight bytes, so effect n starts at 8n, and the word at +4 is the priority.
    // Entries 1 and 6 share priority 3 and entry 7 stands one above, which the rows on equal and
    // higher priorities depend on. Entry 0 has priority 1, so a refusal of id 0 cannot come from
    // its priority.
    c.piece_bytes(brmk::sound_effect_table, {
        0x80, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,   // 0: FM 1, priority 1
        0x81, 0x23, 0x00, 0xF7, 0x00, 0x03, 0x00, 0x00,   // 1: FM $F7, priority 3
        0x80, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00,   // 2: FM, priority 0
        0x80, 0x00, 0x00, 0x11, 0x00, 0xFF, 0x00, 0x00,   // 3: FM, priority $00FF
        0x00, 0x0A, 0x7F, 0x80, 0x00, 0x06, 0x12, 0x34,   // 4: sample at $0A7F80, priority 6, $1234 bytes
        0x00, 0x10, 0x00, 0x00, 0x00, 0xFF, 0x08, 0x00,   // 5: sample at $100000, priority $00FF
        0x80, 0x00, 0x00, 0x12, 0x00, 0x03, 0x00, 0x00,   // 6: FM, priority 3 (as 1)
        0x80, 0x00, 0x00, 0x13, 0x00, 0x04, 0x00, 0x00,   // 7: FM, priority 4
    });
}

// Songs 1, 6, 9 and 12 loop.
void lay_loop_table(Case& c) {
    // One byte per song, indexed by the music number. The looping songs hold 1, $FF, $80 and 1, so
    // the expected loop flags hold for any value that is not zero, whatever its sign or its lowest
    // bit.
    c.piece_bytes(brmk::music_loop_table, {0, 1, 0, 0, 0, 0, 0xFF, 0, 0, 0x80, 0, 0, 1, 0, 0, 0});
}

// Two banks: counts 10 and 20.
void lay_banks(Case& c) {
    // The list is two longs, $001A0000 and $001A0100, pointing at the two banks laid below. Both
    // banks are twelve bytes and end in their count word: $000A is 10 and $0014 is 20.
    c.piece_bytes(brmk::sound_bank_list, {0x00, 0x1A, 0x00, 0x00, 0x00, 0x1A, 0x01, 0x00});
    c.piece_bytes(0x1A0000, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x20, 0x00, 0x00, 0x0A});
    c.piece_bytes(0x1A0100, {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44, 0x10, 0x00, 0x00, 0x14});
}
// The ten bytes the start-up test expects at z80_song_header when it has run over the banks above.
const std::vector<uint8_t> kFirstHeader = {0x34, 0x00, 0x00, 0x82, 0x00, 0x83, 0x00, 0x81, 0x00, 0x84};

// The driver entries answered by stand-ins that return (the voice slot start
// with slot 1), so the journal names each entry called and its registers.
void stand_in_for_entries(Case& c) {
    for (uint32_t at : {kLoopOff, kLoopOn, kStopCode, kLevels, kChannelFlags, kEffect, kSongStart}) {
        c.bypass.push_back(at);
        c.stand_in(at, StandInKind::Return);
    }
    Registers slot1;
    slot1.d[0] = 1;
    c.bypass.push_back(kVoiceStart);
    c.stand_in(kVoiceStart, StandInKind::Registers, slot1);
}

// The tick out of the way, for cases that look at single calls.
void stand_in_for_tick(Case& c) {
    // The real tick clears the frame's effect record and steps sfx_enable. A blank that fell
    // inside a case would then wipe the very words the case compares, so such cases replace it.
    c.bypass.push_back(kTick);
    c.stand_in(kTick, StandInKind::Return);
}

// Registers with values of their own, so that "kept" means something.
Registers caller_registers(uint32_t d0) {
    // The low words of D1-D7 are zero and the high words differ (D1 is $11110000, D7 $77770000),
    // so a routine that writes just a word shows as $1111xxxx and a swapped register shows at
    // once. A0-A5 step by $10 from $00FF2000; A6 and A7 stay at the bench's own values.
    Registers r;
    r.d[0] = d0;
    for (int i = 1; i < 8; ++i) r.d[i] = 0x11110000u * static_cast<uint32_t>(i);
    for (int i = 0; i < 6; ++i) r.a[i] = 0x00FF2000u + 0x10u * static_cast<uint32_t>(i);
    return r;
}

// The journal entry of an accepted FM request. The priority arrives as a word in D1, so the
// caller's high word $1111 from caller_registers is still above it: priority 3 gives $11110003.
json fm(uint32_t d0, uint16_t priority) {
    return {{"at", kEffect}, {"registers", {{"d0", d0}, {"d1", 0x11110000u | priority}}}};
}
// The journal entry of an accepted sample. D0 is expected as a full long holding the length, with
// the caller's high word gone, while D2 takes the priority as a word under the caller's $2222.
json sample(uint32_t a0, uint16_t length, uint16_t priority) {
    return {{"at", kVoiceStart},
            {"registers", {{"a0", a0}, {"d0", length}, {"d1", 4}, {"d2", 0x22220000u | priority}}}};
}

// ---------------------------------------------------------------------------
// Effects.

TEST(SoundApi, EffectRequestsReachTheirEntryOrLeaveNoTrace) {
    // Per request: the entry call it makes (null: refused, no trace).
    const json none;
    // D0 carries the entry's first word on top and byte +3 sign-extended to a word below. Effect 1
    // has $8123 and $F7, hence $8123FFF7; effect 3 has $8000 and $11, hence $80000011.
    const json fm1 = fm(0x8123FFF7, 3), fm3 = fm(0x80000011, 0xFF), fm7 = fm(0x80000013, 4);
    const json s4 = sample(0x0A7F80, 0x1234, 6), s5 = sample(0x100000, 0x0800, 0xFF);
    // ids and sent run in parallel: sent[i] is the entry call that request i has to make, or null.
    // A row whose two lists differ in length would read past the end of sent.
    struct Row {
        const char* what;
        int8_t presentation;
        uint8_t option, life_lost, enable;
        uint16_t music;
        std::vector<uint16_t> ids;
        std::vector<json> sent;
        uint16_t best_id, best_priority;  // the frame's effect record afterwards
    };
    // All requests of a row fall between two ticks, so they share one record of the best FM
    // effect, which starts at id 0 and priority 0. An FM request has to beat the recorded
    // priority: ids 1, 7, 6 have priorities 3, 4, 3, so 1 is sent, 7 is sent and recorded as 7/4,
    // and 6 is refused. Samples leave the record alone, which is why 4 can be sent twice and the
    // record still reads 0/0.
    const Row rows[] = {
        {"id 0 is ignored right after a tick", 1, 0, 0, 0xFF, 9, {0}, {none}, 0, 0},
        {"a repeated FM id is dropped", 1, 0, 0, 0xFF, 9, {1, 1}, {fm1, none}, 1, 3},
        {"a repeated sample is sent twice", 1, 0, 0, 0xFF, 9, {4, 4}, {s4, s4}, 0, 0},
        {"priority 0 never plays", 1, 0, 0, 0xFF, 9, {2}, {none}, 0, 0},
        {"of two equal priorities only the first", 1, 0, 0, 0xFF, 9, {1, 6}, {fm1, none}, 1, 3},
        {"a higher priority plays as well", 1, 0, 0, 0xFF, 9, {1, 7, 6}, {fm1, fm7, none}, 7, 4},
        {"FM refused while the music is 0-8, samples not", 1, 0, 0, 0xFF, 8, {1, 4}, {none, s4}, 0, 0},
        {"map mode is unrestricted", -1, 2, 0xFF, 0xFF, 9, {1, 4}, {fm1, s4}, 1, 3},
        {"level play after a lost life refuses every effect", 1, 0, 0xFF, 0xFF, 9, {1, 3, 4, 5},
         {none, none, none, none}, 0, 0},
        {"the effect option passes only the $00FF entries", 1, 2, 0, 0xFF, 9, {1, 3, 4, 5}, {none, fm3, none, s5},
         3, 0xFF},
        {"the effect option is for level play only", 0, 2, 0, 0xFF, 9, {1}, {fm1}, 1, 3},
        {"nothing while sfx_enable is not negative", 1, 0, 0, 0x00, 9, {1, 4}, {none, none}, 0, 0},
        {"... as for two blanks after a music start", 1, 0, 0, 0x02, 9, {1, 4}, {none, none}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Case c;
        lay_effects(c);
        stand_in_for_entries(c);
        stand_in_for_tick(c);
        c.ram8(brmk::presentation_state, static_cast<uint8_t>(row.presentation));
        c.ram8(brmk::sound_option, row.option);
        c.ram8(brmk::life_lost_flag, row.life_lost);
        c.ram8(brmk::sfx_enable, row.enable);
        c.ram16(brmk::music_current, row.music);
        c.ram16(brmk::voice_slot_last, 0xAAAA);
        json journal = json::array(), calls = json::array();
        bool any_sample = false;
        for (size_t i = 0; i < row.ids.size(); ++i) {
            // The id is a word, so the high word is filled with $ABCD. A refused request has to
            // give the whole long back, and an accepted one replaces it, as the expected D0 values
            // show.
            c.call(kPlayEffect, caller_registers(0xABCD0000u | row.ids[i]));
            // D1-D7/A0-A6 kept; D0 kept when refused, else the value sent
            // to the effect command or the slot number the entry gave.
            const json& sent = row.sent[i];
            // Left empty for a refused request, where D0 too has to come back as it went in. An
            // accepted one names D0 alone as changed.
            json regs = json::object();
            if (!sent.is_null()) {
                journal.push_back(sent);
                const bool is_sample = sent["at"] == kVoiceStart;
                any_sample = any_sample || is_sample;
                regs["d0"] = is_sample ? json(1) : sent["registers"]["d0"];
            }
            calls.push_back({{"registers", regs}});
        }
        // The journal is compared for the whole row and the registers call by call, so a request
        // that was sent too often or in the wrong order shows even where the final record would be
        // the same.
        c.expect = {{"journal", journal}, {"calls", calls},
                    {"memory", json::array({{{"at", "voice_slot_last"}, {"word", any_sample ? 1 : 0xAAAA}},
                                            {{"at", "sfx_current_id"}, {"word", row.best_id}},
                                            {{"at", "sfx_current_priority"}, {"word", row.best_priority}}})}};
        benchtest::expect_case(c);
    }
}

// ---------------------------------------------------------------------------
// Music.

TEST(SoundApi, MusicOptionPlaysNineForTenToFourteenInLevelPlay) {
    // The three values are level play, map mode and neither. The option's substitution depends on
    // the value being positive, so with -1 and 0 the requested number has to come through
    // unchanged.
    for (const int8_t presentation : {1, -1, 0}) {
        // The range takes in both sides of the substituted numbers: 9 and 15 stay themselves,
        // while 10 to 14 become 9 in level play.
        for (uint16_t n = 0; n <= 15; ++n) {
            SCOPED_TRACE(testing::Message() << "presentation_state " << int(presentation) << ", music " << n);
            Case c;
            lay_loop_table(c);
            stand_in_for_entries(c);
            c.ram8(brmk::presentation_state, static_cast<uint8_t>(presentation));
            c.ram8(brmk::sound_option, 1);
            c.call(kPlayMusic, caller_registers(n));
            const uint16_t started = presentation > 0 && n >= 10 && n <= 14 ? 9 : n;
            const bench::Result r = benchtest::expect_case(c);
            // The song start has to be the first entry called, so an empty journal must stop the
            // test before its first element is read.
            ASSERT_FALSE(r.journal.empty());
            EXPECT_EQ(r.journal[0].at, kSongStart);
            EXPECT_EQ(r.journal[0].regs.D[0] & 0xFFFF, started);
            // Work RAM is held as bytes in the 68000's order, high byte first, so the word is put
            // together by hand: $00 and $09 give 9. What is stored is the number that was started,
            // not the one asked for.
            EXPECT_EQ(r.final.ram[brmk::music_current & 0xFFFF] << 8 | r.final.ram[(brmk::music_current + 1) & 0xFFFF],
                      started);
        }
    }
}

TEST(SoundApi, EachMusicGetsItsChannelSetUpAndLoopFlag) {
    auto entry = [](uint32_t at, json regs) { return json{{"at", at}, {"registers", std::move(regs)}}; };
    struct Row {
        const char* what;
        int8_t presentation;
        uint8_t option;
        uint16_t music;
        json journal;
        // These are the two words at music_volume: channel 4's level first, then the one shared by
        // channels 0-3. The fades later count them down separately.
        uint16_t volume4, volume0to3;
        // The mailbox when the real entries answer: flag bytes $0269-$026E,
        // the level bytes of records 0-5, the loop flags.
        std::vector<uint8_t> flags, levels;
        uint8_t loop_bit;
    };
    // D0 of the channel flags and D1 of the levels are masks with bit n for channel n: 31 is
    // channels 0-4, 16 is channel 4 and 15 is channels 0-3. So a flag mask of 16 leaves the bytes
    // 0, 0, 0, 0, 1, 0. The loop entry follows the number really started: music 12 turned into 9
    // looks up byte 9 of the loop table, $80, and loops.
    const Row rows[] = {
        {"0-8: no channel flag, level 14 on channels 0-4", 1, 1, 6,
         {entry(kSongStart, {{"d0", 6}}), entry(kChannelFlags, {{"d0", 0}}),
          entry(kLevels, {{"d0", 14}, {"d1", 31}}), entry(kLoopOn, json::object())},
         14, 14, {0, 0, 0, 0, 0, 0}, {14, 14, 14, 14, 14, 0}, 0x08},
        {"the music option's 9 and above: flags and level 14 on channels 0-4", 1, 1, 12,
         {entry(kSongStart, {{"d0", 9}}), entry(kChannelFlags, {{"d0", 31}}),
          entry(kLevels, {{"d0", 14}, {"d1", 31}}), entry(kLoopOn, json::object())},
         14, 14, {1, 1, 1, 1, 1, 0}, {14, 14, 14, 14, 14, 0}, 0x08},
        {"other 9 and above: channel 4's flag, level 15 on it and 14 on channels 0-3", 0, 1, 12,
         {entry(kSongStart, {{"d0", 12}}), entry(kChannelFlags, {{"d0", 16}}),
          entry(kLevels, {{"d0", 15}, {"d1", 16}}), entry(kLevels, {{"d0", 14}, {"d1", 15}}),
          entry(kLoopOn, json::object())},
         15, 14, {0, 0, 0, 0, 1, 0}, {14, 14, 14, 14, 15, 0}, 0x08},
        {"15 in level play with the music option: as other 9 and above, once", 1, 1, 15,
         {entry(kSongStart, {{"d0", 15}}), entry(kChannelFlags, {{"d0", 16}}),
          entry(kLevels, {{"d0", 15}, {"d1", 16}}), entry(kLevels, {{"d0", 14}, {"d1", 15}}),
          entry(kLoopOff, json::object())},
         15, 14, {0, 0, 0, 0, 1, 0}, {14, 14, 14, 14, 15, 0}, 0x00},
        {"9 without the music option", 1, 0, 9,
         {entry(kSongStart, {{"d0", 9}}), entry(kChannelFlags, {{"d0", 16}}),
          entry(kLevels, {{"d0", 15}, {"d1", 16}}), entry(kLevels, {{"d0", 14}, {"d1", 15}}),
          entry(kLoopOn, json::object())},
         15, 14, {0, 0, 0, 0, 1, 0}, {14, 14, 14, 14, 15, 0}, 0x08},
        {"a song that plays once", 1, 1, 2,
         {entry(kSongStart, {{"d0", 2}}), entry(kChannelFlags, {{"d0", 0}}),
          entry(kLevels, {{"d0", 14}, {"d1", 31}}), entry(kLoopOff, json::object())},
         14, 14, {0, 0, 0, 0, 0, 0}, {14, 14, 14, 14, 14, 0}, 0x00},
    };
    for (const Row& row : rows) {
        for (const bool real_entries : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.what << (real_entries ? ", real entries" : ", stand-ins"));
            Case c;
            lay_loop_table(c);
            lay_banks(c);
            stand_in_for_tick(c);
            if (!real_entries) stand_in_for_entries(c);
            c.ram8(brmk::presentation_state, static_cast<uint8_t>(row.presentation));
            c.ram8(brmk::sound_option, row.option);
            c.ram8(brmk::music_fade_active, 0xFF);  // a fade that runs goes on
            // Channel 5's level and the loop flag's neighbours are left alone.
            c.patches.push_back({bench::Space::Z80Ram, z80(brmk::z80_loop_flags), {0xF7}});
            c.call(kPlayMusic, caller_registers(row.music));
            json memory = json::array({
                {{"at", "music_volume"}, {"word", row.volume4}},
                {{"at", "music_volume+2"}, {"word", row.volume0to3}},
                {{"at", "sfx_enable"}, {"byte", 2}},
                {{"at", "music_fade_active"}, {"byte", 0xFF}},
            });
            c.expect = {{"registers", json::object()}, {"clobbers", {"d0"}}, {"memory", memory}};
            if (!real_entries) c.expect["journal"] = row.journal;
            const bench::Result r = benchtest::expect_case(c);
            if (!real_entries) continue;
            // This points into the machine's live Z80 RAM as the run left it, so it must be read
            // before the next case starts.
            const uint8_t* zr = g_machine.bus.z80_ram;
            EXPECT_EQ(std::vector<uint8_t>(zr + z80(brmk::z80_params), zr + z80(brmk::z80_params) + 6), row.flags);
            std::vector<uint8_t> levels;
            // The channel records are 43 bytes apart with the level byte at +16, so channel 4's is
            // at 4 * 43 + 16 = 188 from the first record. The sixth is read as well to show that
            // the masks stop at channel 4.
            for (uint32_t i = 0; i < 6; ++i)
                levels.push_back(zr[z80(brmk::z80_channel_records) + 43 * i + 16]);
            EXPECT_EQ(levels, row.levels);
            // The flag byte was laid as $F7, with bit 3 clear and its neighbours set, so a set bit
            // 3 here can only have come from the music start.
            EXPECT_EQ(zr[z80(brmk::z80_loop_flags)] & 0x08, row.loop_bit);
            EXPECT_EQ(zr[z80(brmk::z80_loop_flags)] & 0x47, 0x47) << "the bits no entry here writes kept";
            EXPECT_EQ(zr[z80(brmk::z80_command_flags)], 0x22) << "song start and channel flags posted";
            (void)r;
        }
    }
}

// Follows sfx_enable through the real tick: a music start sets it to 2, one blank makes it 0 and
// the next $FF, and only then are effects accepted and a further music start goes ahead without
// waiting. The requests use the sample entry 4 because an FM effect would be refused for another
// reason while the music is 0-8.
TEST(SoundApi, TwoBlanksAfterAMusicStartRefuseEffectsAndDelayTheNextStart) {
    Case c;
    lay_effects(c);
    lay_loop_table(c);
    stand_in_for_entries(c);
    c.ram16(brmk::music_current, 9);
    c.call(kPlayMusic, caller_registers(3));
    c.call(kPlayEffect, caller_registers(4));  // refused: sfx_enable 2
    c.call(kWaitForBlank);                      // the tick: 0
    c.call(kPlayEffect, caller_registers(4));  // refused
    c.call(kWaitForBlank);                      // the tick: $FF
    c.call(kPlayEffect, caller_registers(4));  // sent
    c.call(kPlayMusic, caller_registers(5));   // no wait
    c.call(kPlayMusic, caller_registers(7));   // waits two blanks
    const bench::Result r = benchtest::expect_case(c);
    std::vector<std::pair<uint32_t, int>> calls;
    // The frame is kept with the address, since this test is about when an entry is called as much
    // as about which one.
    for (const bench::JournalEntry& e : r.journal) calls.emplace_back(e.at, e.frame);
    const std::vector<std::pair<uint32_t, int>> songs_and_samples = [&] {
        std::vector<std::pair<uint32_t, int>> v;
        for (auto& p : calls)
            if (p.first == kSongStart || p.first == kVoiceStart) v.push_back(p);
        return v;
    }();
    // The two waits end at the blanks of frames 0 and 1, so the sample and the second song both
    // fall in frame 1. That song sets the enable back to 2, and the third one has to sit out two
    // more blanks, which puts it in frame 3.
    EXPECT_EQ(songs_and_samples, (std::vector<std::pair<uint32_t, int>>{
                                     {kSongStart, 0}, {kVoiceStart, 1}, {kSongStart, 1}, {kSongStart, 3}}));
    ASSERT_EQ(r.calls.size(), 8u);
    // The calls are counted as queued above: 1, 3 and 5 are the effect requests and 7 is the last
    // music start. An unchanged D0 marks a refusal.
    EXPECT_EQ(r.calls[1].out.D[0], r.calls[1].in.D[0]) << "refused";
    EXPECT_EQ(r.calls[3].out.D[0], r.calls[3].in.D[0]) << "refused";
    EXPECT_EQ(r.calls[5].out.D[0], 1u) << "sent";
    EXPECT_EQ(r.calls[7].frame_out - r.calls[7].frame_in, 2) << "the second start waited two blanks";
}

// ---------------------------------------------------------------------------
// Stop, fades and the tick.

TEST(SoundApi, StopSendsFiveCodesAndForgetsTheFramesEffect) {
    Case c;
    stand_in_for_entries(c);
    stand_in_for_tick(c);
    // All of this state starts away from zero, so that what the stop clears (the effect record)
    // can be told from what it keeps (the music number and the volumes).
    c.ram16(brmk::music_current, 7);
    c.ram16(brmk::sfx_current_id, 3);
    c.ram16(brmk::sfx_current_priority, 9);
    c.ram32(brmk::music_volume, 0x000C000D);
    c.call(kStopMusic, caller_registers(0x12345678));
    json journal = json::array();
    for (int code = 0; code <= 4; ++code)
        journal.push_back({{"at", kStopCode}, {"registers", {{"d0", code}, {"d1", 0x11110000u}}}});
    // The id and the priority are neighbouring words, so one long compares both.
    c.expect = {{"registers", json::object()}, {"journal", journal},
                {"memory", json::array({{{"at", "music_current"}, {"word", 7}},
                                        {{"at", "sfx_current_id"}, {"long", 0}},
                                        {{"at", "music_volume"}, {"long", 0x000C000D}}})}};
    benchtest::expect_case(c);
}

// Runs a fade to its end with the real tick and checks the frame and the levels of each step. The
// levels fall by one a step, and the step that finds both already at 0 stops the music, so a fade
// takes one step more than the higher level: 14 gives 15 steps, and 15 over 14 gives 16.
TEST(SoundApi, FadesStepOnTheMaskedFramesDownToSilenceAndStopTheMusic) {
    struct Row {
        uint32_t start;     // the fade start called
        uint16_t counter;   // frame_counter before
        uint16_t volume4, volume0to3;
        int steps, first_frame;
    };
    // The first frame follows from the counter, which goes up at the blank before the tick tests
    // it against the mask 1 or 3. From 0 with mask 3 it reads 1, 2, 3, 4 in frames 0 to 3, so the
    // first step is in frame 3; from 3 it reads 4 in frame 0 and steps at once.
    const Row rows[] = {
        {kFadeEvery2nd, 0, 14, 14, 15, 1},  // 30 frames
        {kFadeEvery2nd, 1, 14, 14, 15, 0},
        {kFadeEvery4th, 0, 14, 14, 15, 3},  // 60 frames
        {kFadeEvery4th, 1, 14, 14, 15, 2},
        {kFadeEvery4th, 3, 14, 14, 15, 0},
        {kFadeEvery2nd, 0, 15, 14, 16, 1},
    };
    for (const Row& row : rows) {
        const int period = row.start == kFadeEvery2nd ? 2 : 4;
        SCOPED_TRACE(testing::Message() << "every " << period << " frames from counter " << row.counter << ", levels "
                                        << row.volume4 << "/" << row.volume0to3);
        Case c;
        for (uint32_t at : {kStopCode, kLevels}) {
            c.bypass.push_back(at);
            c.stand_in(at, StandInKind::Return);
        }
        // The piece waits for a blank before it looks, so the tick has run at least once when
        // music_fade_active is first compared, and it returns in the frame where the fade sets it
        // to 1.
        c.piece_asm(kWaitForFadeEnd, "wait:   jsr (0x0B61C0).l\n cmpi.b #1,(music_fade_active).w\n bne.s wait\n rts\n");
        c.ram16(brmk::frame_counter, row.counter);
        c.ram16(brmk::music_volume, row.volume4);
        c.ram16(brmk::music_volume + 2, row.volume0to3);
        c.ram16(brmk::music_current, 11);
        c.call(row.start);
        c.call(kWaitForFadeEnd);
        // The longest row takes its last step in frame 3 + 14 * 4 = 59, so 80 leaves room, while a
        // fade that does not end is still cut off.
        c.frame_limit = 80;
        c.expect = {{"calls", {{{"clobbers", {"d0"}}}}},
                    {"misses", {{{"at", kWaitForFadeEnd}, {"declined", false}}}},
                    {"memory", json::array({{{"at", "music_fade_active"}, {"byte", 1}},
                                            {{"at", "music_fade_step_size"}, {"word", period - 1}},
                                            {{"at", "music_volume"}, {"long", 0}},
                                            {{"at", "music_current"}, {"word", 11}}})}};
        const bench::Result r = benchtest::expect_case(c);
        // The journal: code 5 from the fade start, then two levels a step,
        // and the stop's five codes before the last step's levels.
        // The journal without the joypad read's stand-in.
        std::vector<bench::JournalEntry> sound;
        // The vertical blank journals other calls too. Without them the positions used below hold:
        // code 5 first, then pairs of levels.
        std::copy_if(r.journal.begin(), r.journal.end(), std::back_inserter(sound),
                     [](const bench::JournalEntry& e) { return e.at == kStopCode || e.at == kLevels; });
        // Guards the fixed indices that follow, the first element and the third from the end.
        ASSERT_GE(sound.size(), 3u);
        EXPECT_EQ(sound[0].at, kStopCode);
        EXPECT_EQ(sound[0].regs.D[0], 5u);
        EXPECT_EQ(sound[0].frame, 0);
        std::vector<int> step_frames;
        std::vector<std::pair<uint32_t, uint32_t>> levels;
        std::vector<uint32_t> codes;
        for (size_t i = 1; i < sound.size(); ++i) {
            const bench::JournalEntry& e = sound[i];
            if (e.at == kStopCode) {
                codes.push_back(e.regs.D[0]);
                EXPECT_EQ(e.frame, sound.back().frame) << "the stop comes with the last step";
                continue;
            }
            levels.emplace_back(e.regs.D[0] & 0xFFFF, e.regs.D[1] & 0xFFFF);
            // A step sends channel 4's level and then that of channels 0-3, so the first of each
            // pair dates the step. Counting both would list every frame twice.
            if (levels.size() % 2 == 1) step_frames.push_back(e.frame);
        }
        EXPECT_EQ(codes, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
        ASSERT_EQ(static_cast<int>(step_frames.size()), row.steps);
        for (int s = 0; s < row.steps; ++s) {
            EXPECT_EQ(step_frames[s], row.first_frame + s * period) << "step " << s;
            // Clamped in int before the value becomes unsigned. With levels 15/14, step 14 brings
            // channel 4 to 0 while the other level would be 14 - 1 - 14 = -1, and it has to stay
            // at 0 rather than wrap.
            const uint32_t v4 = std::max(0, row.volume4 - 1 - s), v03 = std::max(0, row.volume0to3 - 1 - s);
            EXPECT_EQ(levels[2 * s], std::make_pair(v4, uint32_t{16})) << "step " << s;
            EXPECT_EQ(levels[2 * s + 1], std::make_pair(v03, uint32_t{15})) << "step " << s;
        }
        // The stop's codes lie between the last step's start and its levels.
        EXPECT_EQ(sound[sound.size() - 3].at, kStopCode);
    }
}

TEST(SoundApi, TheTickHandshakesStepsTheFadeAndTheEnable) {
    struct Row {
        uint8_t status, enable_before, enable_after, busy;
        uint8_t fade_active;
        bool fade_step;
    };
    // The enable results agree with the sign of the byte minus one, spread over the byte: $02 - 1
    // is $01 and gives $00, $00 - 1 is $FF and gives $FF, and $80 - 1 is $7F and gives $00 where
    // $81 gives $FF. Any status but 0 makes the busy flag $FF. The fade steps only for a negative
    // fade_active, so $80 and $FF step while 1 and $7F do not.
    const Row rows[] = {
        {0x00, 0xFF, 0xFF, 0x00, 0, false},
        {0x80, 0x02, 0x00, 0xFF, 1, false},
        {0x01, 0x00, 0xFF, 0xFF, 0x7F, false},
        {0x00, 0x01, 0x00, 0x00, 0xFF, true},
        {0x00, 0x80, 0x00, 0x00, 0x80, true},
        {0x00, 0x81, 0xFF, 0x00, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "status " << int(row.status) << ", sfx_enable " << int(row.enable_before)
                                        << ", fade " << int(row.fade_active));
        Case c;  // (the call ends long before the frame's blank)
        c.bypass.push_back(kLevels);
        c.stand_in(kLevels, StandInKind::Return);
        c.patches.push_back({bench::Space::Z80Ram, z80(brmk::z80_status), {row.status}});
        c.ram8(brmk::sfx_enable, row.enable_before);
        // Neither of the two values the tick writes, so the flag has to be written for a status of
        // 0 as well.
        c.ram8(brmk::sound_busy_flag, 0x5A);
        c.ram8(brmk::music_fade_active, row.fade_active);
        // The mask for every second frame. The rows with a negative fade flag expect a step under
        // it.
        c.ram16(brmk::music_fade_step_size, 1);
        // The two volumes differ so that a step shows each word lowered on its own: 5 and 6 become
        // 4 and 5, the long $00040005.
        c.ram16(brmk::music_volume, 5);
        c.ram16(brmk::music_volume + 2, 6);
        c.ram16(brmk::sfx_current_id, 3);
        c.ram16(brmk::sfx_current_priority, 3);
        c.call(kTick, caller_registers(0x12345678));
        // D0 and D1 carry the arguments of the levels entry, so they may change only when a step
        // calls it; a tick without one has to keep every register. The effect record is cleared
        // and the status request set to 1 in all rows, whatever the status was.
        c.expect = {
            {"clobbers", row.fade_step ? json{"d0", "d1"} : json::array()},
            {"registers", json::object()},
            {"memory", json::array({{{"at", "sfx_enable"}, {"byte", row.enable_after}},
                                    {{"at", "sound_busy_flag"}, {"byte", row.busy}},
                                    {{"at", "sfx_current_id"}, {"long", 0}},
                                    {{"at", "music_volume"}, {"long", row.fade_step ? 0x00040005u : 0x00050006u}},
                                    {{"of", "z80_ram"}, {"at", "z80_status_request"}, {"byte", 1}}})},
            {"journal", row.fade_step ? json::array({{{"at", kLevels}}, {{"at", kLevels}}}) : json::array()},
        };
        benchtest::expect_case(c);
    }
}

// ---------------------------------------------------------------------------
// The driver start.

// A boot stub that shows it runs (bit 0 of $0101) and a driver that answers
// the handshake ($0277 := 1) and reports a status, then idle.
const char* const kStub = "        di\n        ld a,1\n        ld (0x0101),a\nidle:   jr idle\n";
// After its two stores this driver idles and takes nothing from the mailbox, so the bytes and
// flags the game posts are still there when a test reads them. The status it reports, $80, is what
// makes the tick set sound_busy_flag to $FF.
const char* const kDriver = "        ld a,1\n        ld (0x0277),a\n        ld a,0x80\n        ld (0x027E),a\nidle:   jr idle\n";
// Writes no handshake, so the wait for the driver's answer has nothing to end it.
const char* const kSilentDriver = "idle:   jr idle\n";

// Both programs go in as Z80 source at the cartridge addresses that the driver start copies from.
// The start-up test compares Z80 RAM with the same places in g_rom.
void lay_z80_programs(Case& c, const char* stub, const char* driver) {
    c.image.push_back({brmk::z80_boot_stub, {}, {}, stub});
    c.image.push_back({brmk::z80_driver_image, {}, {}, driver});
}

TEST(SoundApi, StartUpLoadsTheDriverAndStartsSongZeroWithInterruptsMasked) {
    Case c;
    lay_banks(c);
    lay_z80_programs(c, kStub, kDriver);
    c.ram8(brmk::sfx_enable, 0);
    c.ram16(brmk::sfx_current_id, 5);
    c.ram16(brmk::sfx_current_priority, 5);
    c.call(kStartUp, caller_registers(0));
    // Begun at line 100, the start ends early in a frame, so any blank let in
    // would have counted a frame before the bench idles with interrupts
    // masked.
    c.start_line = 100;
    c.frame_limit = 20;
    // The reset port is traced as a word and the handshake as one byte. Both go into one list of
    // writes, which is how their order against each other is checked.
    c.trace.push_back({brmk::z80_reset_port, brmk::z80_reset_port + 1});
    c.trace.push_back({brmk::z80_handshake, brmk::z80_handshake});
    // Four reset pulses, each a 0 that holds the Z80 and then $0100 that lets it go: eight writes
    // in all.
    json reset_writes = json::array();
    for (int i = 0; i < 4; ++i) {
        reset_writes.push_back({{"at", "z80_reset_port"}, {"bytes", "0000"}});
        reset_writes.push_back({{"at", "z80_reset_port"}, {"bytes", "0100"}});
    }
    json writes = reset_writes;
    // Six writes are three whole pulses, so the handshake is cleared after the third and before
    // the fourth. It has to be 0 before the Z80 runs again, or an old value could pass for the
    // driver's answer. The closing 2 comes after all the pulses.
    writes.insert(writes.begin() + 6, json{{"at", "z80_handshake"}, {"bytes", "00"}});
    writes.push_back(json{{"at", "z80_handshake"}, {"bytes", "02"}});
    c.expect = {{"registers", json::object()}, {"clobbers", {"d0", "d1", "d7", "a0"}}, {"writes", writes},
                {"memory", json::array({{{"at", "sfx_enable"}, {"byte", 0xFF}},
                                        {{"at", "sfx_current_id"}, {"long", 0}}})}};
    std::vector<uint16_t> counter_at_frame_end;
    // Sampled after every frame, because the final counter alone could not show in which frame a
    // blank was taken.
    c.after_frame = [&](int) { counter_at_frame_end.push_back(glue_peek16(brmk::frame_counter)); };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.calls.size(), 1u);
    // No blank was let in while the driver started: the handler (which
    // counts the frame and calls the joypad read's stand-in) ran only in the
    // frame where the start-up returned, the blank that had waited.
    const int last = r.calls[0].frame_out;
    // Frames are numbered from 0, so a run that ends in frame `last` has last + 1 samples. The
    // loop below indexes up to last - 1.
    ASSERT_EQ(static_cast<int>(counter_at_frame_end.size()), last + 1);
    for (int f = 0; f < last; ++f) EXPECT_EQ(counter_at_frame_end[f], 0) << "frame " << f;
    for (const bench::JournalEntry& e : r.journal) EXPECT_EQ(e.frame, last) << "a blank handler before the end";
    // A NOP takes 4 cycles and a taken DBF 10, so a pass is 3 * 4 + 10 = 22 and the delay comes to
    // 1,100,022 cycles.
    EXPECT_GE(r.calls[0].cycles, 50001u * 22) << "the last delay alone: 50,001 passes of three NOPs and a DBF";
    EXPECT_GE(r.calls[0].frame_out - r.calls[0].frame_in, 6);
    const uint8_t* zr = g_machine.bus.z80_ram;
    // In Z80 code these bytes are DI and JP $0800, the address where the driver is compared below.
    // They take the place of the stub's first four bytes, which is why the stub is compared from
    // +4 on.
    EXPECT_EQ(std::vector<uint8_t>(zr, zr + 4), (std::vector<uint8_t>{0xF3, 0xC3, 0x00, 0x08}));
    EXPECT_TRUE(std::equal(zr + 4, zr + 41, g_rom + brmk::z80_boot_stub + 4)) << "the rest of the stub";
    EXPECT_TRUE(std::equal(zr + 0x800, zr + 0x1DDF, g_rom + brmk::z80_driver_image)) << "the driver, byte for byte";
    EXPECT_EQ(zr[z80(brmk::z80_handshake)], 2);
    // Bit 0 was set by the stub itself at $0101 and is still there, so the later commands must
    // have added their bits to the byte rather than stored over it.
    EXPECT_EQ(zr[z80(brmk::z80_command_flags)], 0x01 | 0x02 | 0x20 | 0x40 | 0x80)
        << "stub running, song start, channel flags, command 6, 60 Hz";
    EXPECT_EQ(std::vector<uint8_t>(zr + z80(brmk::z80_song_header), zr + z80(brmk::z80_song_header) + 10),
              kFirstHeader);
    EXPECT_EQ(zr[z80(brmk::z80_loop_flags)], 0xA0) << "the first bank's flags";
    EXPECT_EQ(zr[z80(brmk::z80_song_number)] | zr[z80(brmk::z80_song_number) + 1], 0) << "song 0";
    EXPECT_EQ(std::vector<uint8_t>(zr + z80(brmk::z80_params), zr + z80(brmk::z80_params) + 6),
              std::vector<uint8_t>(6, 0));
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(zr[z80(brmk::z80_channel_records) + 43 * i + 16], 16) << i;
    EXPECT_EQ(zr[z80(brmk::z80_start_param_27d)], 4);
    EXPECT_EQ(zr[z80(brmk::z80_start_param_276)], 127);
    EXPECT_EQ(zr[z80(brmk::z80_command6_param)], 1);
}

// The driver start has no way out of its waits when the Z80 stays silent. Each row silences one of
// the two programs, and the run is expected to reach the frame limit inside the wait that belongs
// to it.
TEST(SoundApi, AZ80ProgramThatNeverAnswersKeepsTheGameInTheDriverStart) {
    struct Row {
        const char* what;
        const char* stub;
        const char* driver;
        uint8_t z80_first_byte;  // the driver loaded (DI) or still the stub (JR)
        uint32_t waits_in;       // the driver start's wait that never ends
    };
    const Row rows[] = {
        {"a driver that never answers", kStub, kSilentDriver, 0xF3, 0x1833A8},  // the bus release's
        {"a stub that never answers", "idle:   jr idle\n", kDriver, 0x18, 0x1831B0},  // the stub's start
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Case c;
        lay_banks(c);
        lay_z80_programs(c, row.stub, row.driver);
        c.call(kStartUp);
        c.frame_limit = 15;
        // Reaching the frame limit is the expected end here, and the place where the run stopped
        // has to be in the translation.
        c.expect = {{"end", "frame_limit"}, {"stopped", {{"in", "translation"}}}};
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(r.frames, 15) << "the frames keep running";
        EXPECT_EQ(r.stop_routine, row.waits_in) << "in the driver start's wait";
        EXPECT_EQ(g_machine.bus.z80_ram[0], row.z80_first_byte);
        EXPECT_EQ(g_machine.bus.z80_ram[z80(brmk::z80_handshake)], 0) << "no answer";
        EXPECT_EQ(glue_peek16(brmk::frame_counter), 0) << "no blank was let in";
    }
}

// ---------------------------------------------------------------------------
// Flow: start-up, music 6, three frames with an effect request each, a fade
// to its end, then the adapter's repair after a state load.

TEST(SoundApi, FlowFromTheStartUpThroughMusicEffectsAndAFade) {
    // No driver entry is replaced in this case, so the levels, slots and flags are those the real
    // entries put into Z80 RAM, and the real tick runs at each blank.
    Case c;
    lay_banks(c);
    lay_effects(c);
    lay_loop_table(c);
    lay_z80_programs(c, kStub, kDriver);
    c.piece_asm(kWaitForFadeEnd, "wait:   jsr (0x0B61C0).l\n cmpi.b #1,(music_fade_active).w\n bne.s wait\n rts\n");
    c.ram8(brmk::presentation_state, 1);
    c.start_line = 100;
    c.frame_limit = 60;
    c.call(kStartUp);
    c.call(kPlayMusic, caller_registers(6));
    for (int i = 0; i < 3; ++i) {
        c.call(kWaitForBlank);
        // Effect 4 is a sample, which music 6 does not refuse as it would an FM effect. The first
        // of the three requests still comes too early, one blank after the music start.
        c.call(kPlayEffect, caller_registers(4));
    }
    c.call(kFadeEvery2nd);
    c.call(kWaitForFadeEnd);

    // One snapshot per frame, holding the game's own words beside the Z80 bytes that should mirror
    // them, so the loop below can compare the two sides within a frame and one frame with the
    // next.
    struct FrameEnd {
        uint16_t counter, volume4, volume0to3;
        uint8_t enable, busy, fade;
        uint8_t level4, level0to3, slot0, slot1;
    };
    std::vector<FrameEnd> ends;
    c.after_frame = [&](int) {
        const uint8_t* zr = g_machine.bus.z80_ram;
        const uint32_t levels = z80(brmk::z80_channel_records) + 16;
        // Channel 4's level is four records of 43 bytes past channel 0's, and the second voice
        // slot starts 30 bytes after the first. The order of the values must match the fields of
        // FrameEnd.
        ends.push_back({glue_peek16(brmk::frame_counter), glue_peek16(brmk::music_volume),
                        glue_peek16(brmk::music_volume + 2), glue_peek8(brmk::sfx_enable),
                        glue_peek8(brmk::sound_busy_flag), glue_peek8(brmk::music_fade_active), zr[levels + 4 * 43],
                        zr[levels], zr[z80(brmk::z80_voice_slots)], zr[z80(brmk::z80_voice_slots) + 30]});
    };
    c.expect = {{"misses", {{{"at", kWaitForFadeEnd}, {"declined", false}}}},
                {"memory", json::array({{{"at", "music_current"}, {"word", 6}},
                                        {{"at", "voice_slot_last"}, {"word", 1}},
                                        {{"at", "music_fade_active"}, {"byte", 1}},
                                        {{"at", "music_volume"}, {"long", 0}},
                                        {{"of", "z80_ram"}, {"at", "z80_song_number"}, {"bytes", "0600"}},
                                        {{"of", "z80_ram"}, {"at", "z80_stop_code"}, {"byte", 4}}})}};
    const bench::Result r = benchtest::expect_case(c);
    // Start-up is call 0 and the music call 1; the three pairs of wait and effect take 2 to 7, the
    // fade start is 8 and the wait for its end 9. The indices below rest on this count.
    ASSERT_EQ(r.calls.size(), 10u);
    const uint8_t* zr = g_machine.bus.z80_ram;
    EXPECT_EQ(zr[z80(brmk::z80_loop_flags)], 0x80 | 0x20 | 0x08 | 0x01) << "bank 0's flags, looping, stop posted";
    EXPECT_EQ(zr[z80(brmk::z80_command_flags)], 0xE3);

    // The effect requests: refused one blank after the music start, then
    // slot 0, then slot 1.
    EXPECT_EQ(r.calls[3].out.D[0], r.calls[3].in.D[0]);
    // The enable has become $FF by the second blank, so this request is the first to be accepted.
    // The real entry hands out slot 0 and then slot 1, which is also why voice_slot_last ends at
    // 1.
    EXPECT_EQ(r.calls[5].out.D[0], 0u);
    EXPECT_EQ(r.calls[7].out.D[0], 1u);

    // Every frame from the start-up on (in its own frame the tick is the
    // blank that waited while interrupts were masked, taken before the music
    // start): one tick, the driver's status seen,
    // the enable stepped; during the fade the driver's levels are the
    // volume words, which drop by one every second frame.
    const int started = r.calls[0].frame_out, faded = r.calls[8].frame_out;
    // Fifteen steps from level 14 at one every second frame make 30 frames, so a shorter list
    // would mean that the fade was cut off.
    ASSERT_GT(static_cast<int>(ends.size()), faded + 30);
    for (size_t f = started; f < ends.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const FrameEnd& e = ends[f];
        if (static_cast<int>(f) > started) {
            EXPECT_EQ(e.counter, ends[f - 1].counter + 1) << "one blank a frame";
        }
        EXPECT_EQ(e.busy, 0xFF);
        EXPECT_EQ(e.level4, e.volume4);
        EXPECT_EQ(e.level0to3, e.volume0to3);
        if (static_cast<int>(f) > started + 1) {
            EXPECT_EQ(e.enable, 0xFF);
        }
        // The last snapshot has no successor to compare with, so the loop stops looking ahead one
        // frame before the end.
        if (static_cast<int>(f) >= faded && f + 1 < ends.size()) {
            // The next frame's tick steps when its counter has bit 0 clear.
            const bool step = e.fade == 0xFF && (ends[f + 1].counter & 1) == 0;
            EXPECT_EQ(e.volume4, e.volume0to3);
            // The volume is also checked to hold still in the frames between steps, and a step at
            // 0, the one that stops the music, leaves it at 0.
            EXPECT_EQ(ends[f + 1].volume4, step && e.volume4 > 0 ? e.volume4 - 1 : e.volume4);
        }
    }
    EXPECT_EQ(ends[started].enable, 0x02) << "the music start's, before the next blank";
    EXPECT_EQ(ends[started + 1].enable, 0x00) << "one blank after the music start";
    EXPECT_EQ(ends.back().slot0, 3);
    EXPECT_EQ(ends.back().slot1, 3);
    EXPECT_EQ(ends.back().fade, 1);

    // The state-load repair finds the loop flag as the music left it.
    const uint8_t before = zr[z80(brmk::z80_loop_flags)];
    // The repair is expected to print nothing here. The capture has to be closed by
    // GetCapturedStdout, or the output of later tests would stay swallowed.
    testing::internal::CaptureStdout();
    brmk_on_state_loaded();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // zr still points at the live RAM while `before` is a copy, so this compares the flag after
    // the repair with the one the music left.
    EXPECT_EQ(zr[z80(brmk::z80_loop_flags)], before);
}

}  // namespace
