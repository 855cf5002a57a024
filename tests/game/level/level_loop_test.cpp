// The level loop on the routine bench: the level entry (case files), the
// loop head with its message sub-loop, the frame body stage by stage, the
// pause's answers and the life restart, each on recording stand-ins for
// the neighbours, as tables of the worked examples; the countdown and the
// one-shot hook over frames of the ring.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "loop_fixture.h"

namespace {

using namespace loopfix;
using bench::StandInKind;

constexpr uint32_t kSx = 0xFF000000u;  // a RAM pointer in its sign-extended form

// The journal of a frame body that ran its services and all its updates.
// `before`: the calls of the stages before the services; `message`: a
// pending message shown after the animated tiles.
std::vector<uint32_t> services_and_rows(std::vector<uint32_t> before = {}, bool message = false) {
    std::vector<uint32_t> v = std::move(before);
    v.push_back(kVramRequests);
    v.push_back(kAnimatedTiles);
    if (message) v.push_back(kShowMessage);
    // A zero entry in kRows makes no call, so it is skipped here. The order of kRows is therefore
    // the order the body must keep, and every expectation built on this helper moves with it.
    for (uint32_t row : kRows)
        if (row != 0) v.push_back(row);
    // The body ends by going back to the loop head, so a complete frame closes with kHead. Rows
    // that leave for another place, such as a level change, write their own list instead.
    v.push_back(kHead);
    return v;
}

// The first list is taken by value, so shared lists such as return_steps, paused and before stay
// unchanged and can be extended again in the next row.
std::vector<uint32_t> concat(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Files that case_files picks for "loop_" are run one by one, so another such case needs no change
// to the code here.
TEST(LevelLoop, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_LEVEL_CASES, "loop_")) benchtest::expect_case_file(file);
}

// ---------------------------------------------------------------------------
// The loop head.

TEST(LoopHead, ServicesInOrderByTheLineEffect) {
    // The two flags are separate inputs, but the table changes them together. The line effect
    // swaps kPlainWait for four line and cell steps at the front. The background values add
    // kTileWriter at the back, after the palette upload and just before the body.
    struct Row {
        const char* name;
        bool line_effect;
        bool bg_values;
        std::vector<uint32_t> journal;
    };
    const Row rows[] = {
        {"plain wait", false, false,
         {kPlainWait, kHscroll, kVscroll, kDmaRun, kPlayerPalette, kFadeStep, kPaletteUpload, kBody}},
        {"line effect and the background values", true, true,
         {kLineWait, kCellsWrite, kLineTable, kCellsUpdate, kHscroll, kVscroll, kDmaRun, kPlayerPalette, kFadeStep,
          kPaletteUpload, kTileWriter, kBody}},
    };
    for (const Row& row : rows) {
        bench::Case c;
        c.name = std::string("loop head: ") + row.name;
        stand_in_all(c);
        real(c, kHead);
        // The body is only an arrival point here. Reaching it ends the run, and it still counts as
        // the last journal entry, which is why both expected lists end in kBody.
        arrivals(c, {kBody});
        c.ram8(brmk::scroll_effect_flag, row.line_effect ? 1 : 0);
        c.ram8(brmk::level_loop_flags + 3, row.bg_values ? 0xFF : 0);
        // Seeded non-zero so that the zero read back afterwards proves a clear and not just
        // untouched RAM.
        c.ram8(brmk::sbw_step_flag, 0xFF);
        c.call(kHead);
        c.expect = {{"end", "arrived"}};
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(addresses_text(journal_addresses(r)), addresses_text(row.journal)) << c.name;
        EXPECT_EQ(ram8(r.final, brmk::sbw_step_flag), 0) << c.name << ": $FFE226 cleared every frame";
    }
}

TEST(LoopHead, MessageSubLoopOnlyWithAllThreeConditions) {
    struct Row {
        uint8_t state;
        uint16_t next;
        uint8_t request;
        bool sub_loop;
    };
    // The first row meets the three conditions: state set, next level 0, request set. The next
    // three break exactly one each, and the last breaks all of them. A branch that dropped one
    // test would therefore fail on a single named row.
    const Row rows[] = {
        {1, 0, 1, true}, {0, 0, 1, false}, {1, 7, 1, false}, {1, 0, 0, false}, {0, 7, 0, false},
    };
    for (const Row& row : rows) {
        bench::Case c;
        c.name = "loop head with level_state_flag " + std::to_string(row.state) + ", next level " +
                 std::to_string(row.next) + ", $FFF918 " + std::to_string(row.request);
        stand_in_all(c);
        real(c, kHead);
        // Both ways out are registered as arrivals, so the run ends at whichever the head takes
        // and arrived_at tells them apart.
        arrivals(c, {kBody, kSubLoop});
        c.ram8(brmk::level_state_flag, row.state);
        c.ram16(brmk::next_level_number, row.next);
        c.ram8(brmk::level_loop_flags + 2, row.request);
        c.call(kHead);
        c.expect = {{"end", "arrived"}};
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(r.arrived_at, row.sub_loop ? kSubLoop : kBody) << c.name;
        if (row.sub_loop) {
            // An empty list for kPlayerPalette shows that the branch to the sub-loop is taken
            // before the head reaches its palette steps.
            EXPECT_TRUE(calls_of(r, kPlayerPalette).empty()) << c.name << ": no palette services in that frame";
        }
    }
}

// ---------------------------------------------------------------------------
// The message sub-loop.

TEST(MessageSubLoop, ShowsTheMessageFadesAndEntersMapMode) {
    // With the fade already finished the loop runs one frame; with the real
    // fade it runs until the count reads 0 after an upload.
    for (bool real_fade : {false, true}) {
        bench::Case c;
        c.name = real_fade ? "sub-loop with the real fade" : "sub-loop, no fade running";
        stand_in_all(c);
        level_state(c);
        if (real_fade) {
            for (uint32_t at : {kFadeOut, kVblankWait, kDmaQueue, kDmaRun, kFadeStep, kPaletteUpload}) real(c, at);
        }
        c.ram8(brmk::level_loop_flags + 2, 0xFF);
        c.ram16(brmk::next_level_number, 0);
        // A value the sub-loop has to overwrite; the check below expects 0x8000 in its place.
        c.ram16(brmk::text_attr, 0x1234);
        // The fade needs at least 14 frames, so 40 leaves room for it. A sub-loop that never saw
        // the count reach 0 would end at the limit and fail the expected "arrived".
        c.frame_limit = 40;
        c.call(kSubLoop);
        c.expect = {{"end", "arrived"}, {"arrived", "func_0B7274"}};
        const bench::Result r = benchtest::expect_case(c);
        const std::vector<uint32_t> head = {kProgress, kMessageWindow};
        std::vector<uint32_t> want = head;
        if (!real_fade) want = concat(want, {kFadeOut, kVblankWait, kDmaRun, kFadeStep, kPaletteUpload});
        want.push_back(kEntry);
        EXPECT_EQ(addresses_text(journal_addresses(r)), addresses_text(want)) << c.name;
        EXPECT_EQ(ram8(r.final, brmk::level_loop_flags + 2), 0);
        EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), brmk::level_leave_message);
        EXPECT_EQ(ram16(r.final, brmk::text_attr), 0x8000);
        EXPECT_EQ(ram16(r.final, brmk::level_number), 0);
        EXPECT_EQ(ram8(r.final, brmk::level_running_flag), 0);
        EXPECT_EQ(ram8(r.final, brmk::palette_fade_count), 0);
        if (real_fade) {
            EXPECT_GE(r.frames, 14) << "seven fade steps, one every second frame";
        }
    }
}

// ---------------------------------------------------------------------------
// The frame body, one frame each.

struct BodyRow {
    std::string name;
    // Applied after the common state, so a row can override any default. It may be null, as in the
    // "nothing pending" row.
    std::function<void(bench::Case&)> set;
    std::vector<uint32_t> journal;  // the stand-ins' calls in order, the arrival last
    // Holds the RAM and register checks that the journal can't express. It may be null when the
    // call order alone proves the row.
    std::function<void(const bench::Result&)> check;
};

void run_body_rows(const std::vector<BodyRow>& rows) {
    for (const BodyRow& row : rows) {
        bench::Case c;
        c.name = "frame body: " + row.name;
        stand_in_all(c);
        level_state(c);
        // The cool-down doubles as a marker of how far the frame got. A frame that reaches the
        // exits stage counts it down to 2, while one that turns off earlier leaves 3. It has to be
        // set before the row's own setup, because one row needs it at 0.
        c.ram16(brmk::exit_state, 3);
        if (row.set) row.set(c);
        c.call(kBody);
        c.expect = {{"end", "arrived"}};
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(addresses_text(journal_addresses(r)), addresses_text(row.journal)) << c.name;
        if (row.check) row.check(r);
    }
}

TEST(FrameBody, ServicesAndTheNineteenRows) {
    const std::vector<BodyRow> rows = {
        {"nothing pending", nullptr, services_and_rows(),
         [](const bench::Result& r) {
             // The table's wrapper below seeds 0x1234, so one complete frame gives 0x1235. The row
             // with VRAM requests pending keeps 0x1234, because it ends before the count.
             EXPECT_EQ(ram16(r.final, brmk::loop_frame_counter), 0x1235);
             EXPECT_EQ(ram8(r.final, brmk::level_frame_flag), 0);
             EXPECT_EQ(ram16(r.final, brmk::exit_state), 2) << "the cool-down counts down";
         }},
        {"the one-shot hook between plane B and the sprite table",
         [](bench::Case& c) {
             c.ram32(brmk::timed_effect_hook, kOwnCode);
             own_code(c, kOwnCode, "        rts\n");
         },
         [] {
             std::vector<uint32_t> v = services_and_rows();
             // The last entry is kHead and the two before it are the final updates, so end() - 3
             // puts the hook in front of those two. Adding or removing an update at the end of
             // kRows shifts this position.
             v.insert(v.end() - 3, kOwnCode);
             return v;
         }(),
         [](const bench::Result& r) {
             const auto hook = calls_of(r, kOwnCode);
             ASSERT_EQ(hook.size(), 1u);
             EXPECT_EQ(hook[0].regs.A[0], kOwnCode) << "A0 = the hook's address";
             EXPECT_EQ(ram32(r.final, brmk::timed_effect_hook), 0u);
         }},
        {"VRAM requests pending end the frame, Start held",
         [](bench::Case& c) {
             c.ram8(brmk::vram_request_flag, 0xFF);
             c.ram8(brmk::button_flags, 0xFF);
             c.ram32(brmk::sequence_pointer, brmk::pause_message);
         },
         {kVramRequests, kHead},
         [](const bench::Result& r) { EXPECT_EQ(ram16(r.final, brmk::loop_frame_counter), 0x1234); }},
        {"a pending message with no fade",
         [](bench::Case& c) { c.ram32(brmk::sequence_pointer, brmk::level_end_message_c); },
         services_and_rows({}, true), nullptr},
        {"a running fade: no lost-life step, level change, return, message or pause; the rows run",
         [](bench::Case& c) {
             // Every trigger is armed at once, and the running fade alone must hold them back. A
             // timer of 1 would drop to 0 on the first lost-life step, and the exit cool-down
             // would drop from 3 to 2, so the unchanged values prove both stages were passed over.
             c.ram8(brmk::palette_fade_count, 3);
             c.ram8(brmk::life_lost_state, 0xFF);
             c.ram16(brmk::life_lost_timer, 1);
             c.ram8(brmk::level_change_request, 0xFF);
             c.ram8(brmk::exit_state + 6, 0xFF);
             c.ram32(brmk::sequence_pointer, brmk::pause_message);
             c.ram8(brmk::button_flags, 0xFF);
         },
         services_and_rows(),
         [](const bench::Result& r) {
             EXPECT_EQ(ram16(r.final, brmk::life_lost_timer), 1);
             EXPECT_EQ(ram16(r.final, brmk::exit_state), 3);
             EXPECT_EQ(ram8(r.final, brmk::exit_state + 6), 0xFF);
             EXPECT_EQ(ram16(r.final, brmk::level_number), 9);
         }},
    };
    std::vector<BodyRow> with_counter = rows;
    for (BodyRow& row : with_counter) {
        // The old function is copied before row.set is replaced. Capturing the row itself would
        // make the new function call itself without end. The seeds go in first so that a row's own
        // setup still has the last word.
        auto set = row.set;
        row.set = [set](bench::Case& c) {
            c.ram16(brmk::loop_frame_counter, 0x1234);
            c.ram8(brmk::level_frame_flag, 0xFF);
            if (set) set(c);
        };
    }
    run_body_rows(with_counter);
}

TEST(FrameBody, CountdownActionsByTheValueBeforeTheDecrement) {
    // The player's position expected in the exit request. No row here sets it, so it comes from
    // the common level state and must stay in step with it.
    constexpr uint32_t kX = 400, kY = 300;
    const auto frame = [](std::vector<uint32_t> before, bool message = false) {
        return services_and_rows(std::move(before), message);
    };
    // Makes a setup function for one countdown value. Level 5 is the default and brings no closing
    // message at 30. The range test runs for real because the choice of message depends on its
    // answer, and `more` comes last so that a row can change the level.
    const auto with_freeze = [](uint8_t value, std::function<void(bench::Case&)> more = nullptr) {
        return [value, more](bench::Case& c) {
            c.ram8(brmk::freeze_flag, value);
            c.ram16(brmk::progress_level, 5);
            real(c, kRangeTest);
            if (more) more(c);
        };
    };
    // Builds a row for the closing message at 30. The four bits in the row names are the high
    // nibble of end_bits, so 0xE5 is %1110 and 0x7A is %0111; the varied low nibbles show they
    // play no part. A message of 0 means none is expected, and then kShowMessage is left out of
    // the journal too.
    const auto message_case = [&](const char* name, uint8_t end_bits, uint8_t seed, uint16_t level, uint32_t message) {
        return BodyRow{name,
                       with_freeze(30,
                                   [=](bench::Case& c) {
                                       // With the level complete, the music fade at 30 is not
                                       // asked for, so these rows expect no kMusicFade2. The
                                       // choice of message doesn't depend on this flag: the ring's
                                       // countdown from 149 runs with the level not complete and
                                       // gets both the fade and a message.
                                       c.ram8(brmk::level_state_flag, 1);
                                       c.ram8(brmk::progress_vars, end_bits);
                                       // Bit 3 of the seed decides between messages a and b when
                                       // three of the four bits are set: 0xF7 has it clear and
                                       // gives a, 0x08 has it set and gives b. With %1111 or %1100
                                       // the result is message c.
                                       c.ram8(brmk::random_seed, seed);
                                       c.ram16(brmk::progress_level, level);
                                       c.ram32(brmk::sequence_pointer, 0);
                                   }),
                       frame({}, message != 0),
                       [=](const bench::Result& r) {
                           EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), message) << name;
                           EXPECT_EQ(ram8(r.final, brmk::freeze_flag), 29);
                       }};
    };
    const std::vector<BodyRow> rows = {
        {"149: nothing but the count", with_freeze(149), frame({}),
         [](const bench::Result& r) { EXPECT_EQ(ram8(r.final, brmk::freeze_flag), 148); }},
        {"148: the player stopped", with_freeze(148), frame({kStopPlayer}), nullptr},
        {"135, level not complete: effect 35, D0 kept",
         with_freeze(135, [](bench::Case& c) { c.registers.d[0] = 0xCAFEF00Du; }), frame({kPlayEffect}),
         [](const bench::Result& r) {
             EXPECT_EQ(calls_of(r, kPlayEffect).at(0).regs.D[0] & 0xFFFF, 35u);
             // The low byte is masked out because the lost-life stage loads life_lost_state into
             // it before the services run. The upper 24 bits of 0xCAFEF00D must survive, which
             // leaves 0xCAFEF000.
             EXPECT_EQ(calls_of(r, kVramRequests).at(0).regs.D[0] & 0xFFFFFF00u, 0xCAFEF000u)
                 << "D0 pushed and popped around the request";
         }},
        {"135, level complete: music 5",
         with_freeze(135,
                     [](bench::Case& c) {
                         c.ram8(brmk::level_state_flag, 1);
                         c.registers.d[0] = 0xCAFEF00Du;
                         answers(c, kPlayMusic, [] {
                             bench::Registers r;
                             r.d[0] = 0;
                             return r;
                         }());
                     }),
         frame({kPlayMusic}),
         [](const bench::Result& r) {
             EXPECT_EQ(calls_of(r, kPlayMusic).at(0).regs.D[0] & 0xFFFF, 5u);
             EXPECT_EQ(calls_of(r, kVramRequests).at(0).regs.D[0] & 0xFFFFFF00u, 0xCAFEF000u);
         }},
        {"30, level not complete, not a special level: the music fade only",
         with_freeze(30, [](bench::Case& c) { c.ram32(brmk::sequence_pointer, 0x00ABCDEF); }),
         frame({kMusicFade2}, true),
         [](const bench::Result& r) { EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), 0x00ABCDEFu); }},
        message_case("30, %1110, seed bit 3 clear", 0xE5, 0xF7, 28, brmk::level_end_message_a),
        message_case("30, %0111, seed bit 3 set", 0x7A, 0x08, 44, brmk::level_end_message_b),
        message_case("30, %1011, seed bit 3 clear", 0xB0, 0x00, 30, brmk::level_end_message_a),
        message_case("30, %1111", 0xF0, 0x00, 32, brmk::level_end_message_c),
        message_case("30, %1100", 0xCF, 0x08, 32, brmk::level_end_message_c),
        message_case("30, %1110 in level 29: no message", 0xE0, 0x00, 29, 0),
        {"1: the exit request to map mode at the player's position", with_freeze(1), frame({kExitRequest}),
         [=](const bench::Result& r) {
             const auto exit = calls_of(r, kExitRequest);
             ASSERT_EQ(exit.size(), 1u);
             // D0 is 0 for map mode, with the player's X and Y in D1 and D2. The pause's answer 2
             // makes the same request.
             EXPECT_EQ(exit[0].regs.D[0], 0u);
             EXPECT_EQ(exit[0].regs.D[1] & 0xFFFF, kX);
             EXPECT_EQ(exit[0].regs.D[2] & 0xFFFF, kY);
             EXPECT_EQ(ram8(r.final, brmk::freeze_flag), 0);
         }},
    };
    run_body_rows(rows);
}

TEST(FrameBody, LostLifeStates) {
    // The state and the game-over mark are two neighbouring bytes, so the mark is written at
    // life_lost_state + 1. It matters only in state 2, where it chooses the closing screen over
    // the life restart.
    const auto lost = [](uint8_t state, uint16_t timer, uint8_t busy, uint8_t game_over = 0) {
        return [=](bench::Case& c) {
            c.ram8(brmk::life_lost_state, state);
            c.ram8(brmk::life_lost_state + 1, game_over);
            c.ram16(brmk::life_lost_timer, timer);
            c.ram8(brmk::sound_busy_flag, busy);
        };
    };
    // The cool-down tells whether the frame went on to the exits: 2 means it did, 3 means the
    // lost-life stage took a step and the exits were skipped.
    const auto state_is = [](uint8_t state, uint16_t timer, uint16_t cool_down) {
        return [=](const bench::Result& r) {
            EXPECT_EQ(ram8(r.final, brmk::life_lost_state), state);
            EXPECT_EQ(ram16(r.final, brmk::life_lost_timer), timer);
            EXPECT_EQ(ram16(r.final, brmk::exit_state), cool_down) << "stage 4 runs only on the way on";
        };
    };
    // While the state is negative, the wait ends when the timer reaches 0 or the sound goes quiet,
    // whichever comes first. The timer counts down even in the quiet case, so 9 becomes 8. States
    // 0xFF to 1 and 1 to 2 still run the services and updates, while state 2 leaves the frame at
    // once and has no kHead in its journal.
    const std::vector<BodyRow> rows = {
        {"negative, timer running, sound busy: on to the exits", lost(0xFF, 5, 0xFF), services_and_rows(),
         state_is(0xFF, 4, 2)},
        {"negative, timer ends, sound busy: dimmed", lost(0xFF, 1, 0xFF), services_and_rows({kDimmed}),
         state_is(1, 0, 3)},
        {"negative, sound quiet: dimmed at once", lost(0x80, 9, 0), services_and_rows({kDimmed}), state_is(1, 8, 3)},
        {"1: fade to black", lost(1, 0, 0), services_and_rows({kFadeOut}), state_is(2, 0, 3)},
        {"any other positive value: as 1", lost(0x7F, 0, 0), services_and_rows({kFadeOut}), state_is(2, 0, 3)},
        {"2 with lives left: objects removed, the life restart", lost(2, 0, 0), {kRemoveAll, kRestart},
         state_is(2, 0, 3)},
        {"2 after the last life: the closing screen", lost(2, 0, 0, 0xFF), {kClosingScreen}, state_is(2, 0, 3)},
    };
    run_body_rows(rows);
}

TEST(FrameBody, ExitsAndTheInLevelReturn) {
    // Arms the in-level return: the request flag at exit_state + 6 and the target X and Y at + 2
    // and + 4. The lock of 1 and the mark of 0x5555 are values the return must replace, and D0 is
    // filled to check that it survives the effect call.
    const auto returning = [](uint16_t invulnerable) {
        return [=](bench::Case& c) {
            c.ram8(brmk::exit_state + 6, 0xFF);
            c.ram16(brmk::exit_state + 2, 1000);
            c.ram16(brmk::exit_state + 4, 200);
            c.ram16(kPlayerA + brmk::object_invuln_timer, invulnerable);
            c.ram8(kPlayerA + brmk::player_control_lock, 1);
            c.ram16(kPlayerA + brmk::player_y_mark, 0x5555);
            c.registers.d[0] = 0x01020304;
        };
    };
    const auto returned = [](uint16_t invulnerable) {
        return [=](const bench::Result& r) {
            // Current and previous position both take the target, and so does the Y mark. A change
            // that updates only one of a pair fails here.
            EXPECT_EQ(ram16(r.final, kPlayerA + brmk::player_x), 1000);
            EXPECT_EQ(ram16(r.final, kPlayerA + brmk::player_prev_x), 1000);
            EXPECT_EQ(ram16(r.final, kPlayerA + brmk::player_y), 200);
            EXPECT_EQ(ram16(r.final, kPlayerA + brmk::player_prev_y), 200);
            EXPECT_EQ(ram16(r.final, kPlayerA + brmk::player_y_mark), 200);
            EXPECT_EQ(ram8(r.final, kPlayerA + brmk::player_control_lock), 0);
            EXPECT_EQ(ram16(r.final, kPlayerA + brmk::object_invuln_timer), invulnerable);
            // Both layers' bytes at offset 26 must be set by the return. The journal also expects
            // the camera centred before the scroll writers and the DMA run.
            EXPECT_EQ(ram8(r.final, brmk::layer_a + 26), 0xFF);
            EXPECT_EQ(ram8(r.final, brmk::layer_b + 26), 0xFF);
            EXPECT_EQ(ram8(r.final, brmk::exit_state + 6), 0);
            const auto centre = calls_of(r, kCameraCentre);
            ASSERT_EQ(centre.size(), 1u);
            EXPECT_EQ(centre[0].regs.D[2] & 0xFFFF, 1000u);
            EXPECT_EQ(centre[0].regs.D[3] & 0xFFFF, 200u);
            // A loop and not an assertion, because the effect is played only when the timer was
            // raised. Whether it had to be played is settled by the row's journal; here only the
            // effect number and D0 are checked.
            for (const auto& e : calls_of(r, kPlayEffect)) {
                EXPECT_EQ(e.regs.D[0] & 0xFFFF, 63u);
                EXPECT_EQ(calls_of(r, kVramRequests).at(0).regs.D[0], 0x01020300u)
                    << "D0 kept but its low byte, which holds life_lost_state";
            }
        };
    };
    // The return does its own palette, scroll and DMA steps before the frame's normal services, so
    // these six come in front. The effect, when there is one, follows the DMA run.
    const std::vector<uint32_t> return_steps = {kPalettesOn, kRemoveUncarried, kCameraCentre, kHscroll, kVscroll,
                                                kDmaRun};
    const std::vector<BodyRow> rows = {
        {"cool-down at 0 stays at 0", [](bench::Case& c) { c.ram16(brmk::exit_state, 0); }, services_and_rows(),
         [](const bench::Result& r) { EXPECT_EQ(ram16(r.final, brmk::exit_state), 0); }},
        {"a level change",
         [](bench::Case& c) {
             // The level change leaves for the level entry before any service, so the journal
             // holds kEntry alone. The cool-down still falls to 2, since it counts in the same
             // stage.
             c.ram8(brmk::level_change_request, 0xFF);
             c.ram16(brmk::next_level_number, 21);
         },
         {kEntry},
         [](const bench::Result& r) {
             EXPECT_EQ(ram16(r.final, brmk::level_number), 21);
             EXPECT_EQ(ram8(r.final, brmk::level_running_flag), 0);
             EXPECT_EQ(ram8(r.final, brmk::level_change_request), 0xFF) << "the next start-up clears it";
             EXPECT_EQ(ram16(r.final, brmk::exit_state), 2);
         }},
        {"the in-level return, invulnerability below 100: raised, effect 63", returning(99),
         services_and_rows(concat(return_steps, {kPlayEffect})), returned(100)},
        {"the in-level return, invulnerability 100: kept, no effect", returning(100), services_and_rows(return_steps),
         returned(100)},
        {"the in-level return after a lost life's wait",
         [=](bench::Case& c) {
             // A lost life that is still waiting lets the frame go on to the exits, so the return
             // must work in that state as well. The wait needs both a timer above 1 and busy
             // sound; otherwise the state would change and the return would be skipped.
             returning(500)(c);
             c.ram8(brmk::life_lost_state, 0xFF);
             c.ram16(brmk::life_lost_timer, 50);
             c.ram8(brmk::sound_busy_flag, 0xFF);
         },
         services_and_rows(return_steps), returned(500)},
    };
    run_body_rows(rows);
}

TEST(FrameBody, PauseOpensOnlyWhenNothingKeepsItShut) {
    // Start held with an answer of 0, which means resume. The opening banner reports no button, so
    // the message is shown and asked for its answer. Each blocking row then adds a single
    // condition through `more`.
    const auto held = [](std::function<void(bench::Case&)> more) {
        return [more](bench::Case& c) {
            c.ram8(brmk::button_flags, 0xFF);
            c.ram8(brmk::msg_answer, 0);
            bench::Registers banner = z_flag(true);  // no button during the animation
            banner.d[0] = 0;
            answers(c, kOpening, banner);
            if (more) more(c);
        };
    };
    // None of the frame's updates appear here: a frame that pauses skips them and returns to the
    // head. The two kRelease calls wait before the banner and again after the answer, around the
    // whole pause.
    const std::vector<uint32_t> paused = {kVramRequests, kAnimatedTiles, kRelease, kOpening, kShowMessage, kRelease,
                                          kHead};
    // The countdown rows differ by order of stages. A count of 100 becomes 99 and keeps the pause
    // shut. A count of 1 becomes 0 earlier in the same frame, so the exit request is made first
    // and the pause then opens.
    const std::vector<BodyRow> rows = {
        {"Start held", held(nullptr), paused, nullptr},
        {"a camera script", held([](bench::Case& c) { c.ram32(brmk::camera_table_ptr, 0x00010000); }),
         services_and_rows(), nullptr},
        {"the player's state word (its low byte)",
         held([](bench::Case& c) { c.ram8(kPlayerA + brmk::player_state_word + 1, 1); }), services_and_rows(),
         nullptr},
        {"the level-end countdown", held([](bench::Case& c) { c.ram8(brmk::freeze_flag, 100); }),
         services_and_rows(), nullptr},
        {"the countdown's last frame opens it", held([](bench::Case& c) { c.ram8(brmk::freeze_flag, 1); }),
         concat({kExitRequest}, paused), nullptr},
    };
    run_body_rows(rows);
}

TEST(FrameBody, PauseAnswers) {
    const std::vector<uint32_t> before = {kVramRequests, kAnimatedTiles, kRelease, kOpening};
    const auto pause = [](bool pressed, uint8_t answer, uint16_t level = 9) {
        return [=](bench::Case& c) {
            c.ram8(brmk::button_flags, 0xFF);
            c.ram8(brmk::msg_answer, answer);
            c.ram16(brmk::level_number, level);
            // Two levels share one byte at level / 2, so 8 and 9 both use entry 4. Entries 3 and 5
            // are filled as well to catch a write to the wrong one.
            c.ram8(brmk::level_flag_table + level / 2 - 1, 0xFF);
            c.ram8(brmk::level_flag_table + level / 2, 0xFF);
            c.ram8(brmk::level_flag_table + level / 2 + 1, 0xFF);
            c.ram32(brmk::sequence_pointer, 0);
            bench::Registers banner = z_flag(!pressed);
            banner.d[0] = pressed ? 1 : 0;
            answers(c, kOpening, banner);
        };
    };
    const auto locked = [](const bench::Result& r, uint8_t v) {
        EXPECT_EQ(ram8(r.final, kPlayerA + brmk::player_control_lock), v);
        EXPECT_EQ(ram8(r.final, kPlayerB + brmk::player_control_lock), v);
    };
    // A restart reuses the lost-life path. State 1 is picked up by later frames, and
    // level_restart_flag makes the life restart choose the level entry over a hand-back. In the
    // level's flag byte only the low three bits are cleared, 0xFF to 0xF8, and the neighbours stay
    // whole.
    const auto restarted = [=](uint16_t level) {
        return [=](const bench::Result& r) {
            locked(r, 0xFF);
            EXPECT_EQ(ram8(r.final, brmk::life_lost_state), 1);
            EXPECT_EQ(ram8(r.final, brmk::level_restart_flag), 0xFF);
            EXPECT_EQ(ram8(r.final, brmk::level_flag_table + level / 2), 0xF8);
            EXPECT_EQ(ram8(r.final, brmk::level_flag_table + level / 2 - 1), 0xFF);
            EXPECT_EQ(ram8(r.final, brmk::level_flag_table + level / 2 + 1), 0xFF);
            EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), 0u) << "no pause message";
        };
    };
    // A button during the animation goes through kButtonAnswer and never shows the message.
    // Resuming waits for the release before the head, while restart and leaving start a music fade
    // and go there directly. A negative answer ends at the front end, so its journal has no kHead.
    const std::vector<BodyRow> rows = {
        {"A during the animation: restart, no message", pause(true, 1),
         concat(before, {kButtonAnswer, kFadeOut, kMusicFade4, kHead}), restarted(9)},
        {"restart in the even level of the pair uses the same byte", pause(true, 1, 8),
         concat(before, {kButtonAnswer, kFadeOut, kMusicFade4, kHead}), restarted(8)},
        {"Start during the animation: resume after the release", pause(true, 0),
         concat(before, {kButtonAnswer, kRelease, kHead}),
         [=](const bench::Result& r) {
             locked(r, 0);
             EXPECT_EQ(ram8(r.final, brmk::life_lost_state), 0);
         }},
        {"no button: the pause message, answer 2 leaves to map mode", pause(false, 2),
         concat(before, {kShowMessage, kExitRequest, kMusicFade4, kHead}),
         [=](const bench::Result& r) {
             locked(r, 0xFF);
             EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), brmk::pause_message);
             const auto exit = calls_of(r, kExitRequest);
             ASSERT_EQ(exit.size(), 1u);
             EXPECT_EQ(exit[0].regs.D[0], 0u);
             EXPECT_EQ(exit[0].regs.D[1] & 0xFFFF, 400u);
             EXPECT_EQ(exit[0].regs.D[2] & 0xFFFF, 300u);
             // A5 must carry player A's record as a sign-extended address, so the upper byte is
             // compared too.
             EXPECT_EQ(exit[0].regs.A[5], kSx | kPlayerA);
             EXPECT_EQ(ram8(r.final, brmk::level_restart_flag), 0);
         }},
        {"a negative answer: the front end", pause(false, 0x80), concat(before, {kShowMessage, kFrontEnd}),
         [=](const bench::Result& r) { locked(r, 0); }},
    };
    run_body_rows(rows);
}

// ---------------------------------------------------------------------------
// Frames of the ring: loop head and frame body with the real frame wait.

bench::Case ring_case(const std::string& name, int frames) {
    bench::Case c;
    c.name = name;
    stand_in_all(c);
    real(c, kHead);
    real(c, kPlainWait);
    level_state(c);
    // Nothing in the ring ends the run, so the frame limit is the expected end. Only the head and
    // the plain wait are made real here; each test adds the other routines it needs.
    c.frame_limit = frames;
    c.call(kHead);
    c.expect = {{"end", "frame_limit"}};
    return c;
}

// Frame 0 sees 149, so a value v is handled in frame 149 - v: 148 in frame 1, 135 in 14, 30 in 119
// and 1 in 148. The limit of 152 leaves a few frames at 0, which must not repeat any action.
TEST(Ring, CountdownFrom149) {
    bench::Case c = ring_case("the level-end countdown from 149", 152);
    real(c, kRangeTest);
    c.ram8(brmk::freeze_flag, 149);
    c.ram16(brmk::progress_level, 28);
    // The high nibble is %1101, three bits set, and the seed has bit 3 set, so message b is due in
    // level 28.
    c.ram8(brmk::progress_vars, 0xD0);
    c.ram8(brmk::random_seed, 0x08);
    // The window's stand-in keeps the message it showed at $FF0000.
    own_code(c, kShowMessage,
             "        move.l  (sequence_pointer).w,(0xFF0000).l\n"
             "        clr.l   (sequence_pointer).w\n"
             "        rts\n");
    const bench::Result r = benchtest::expect_case(c);
    // Each action must happen exactly once in the whole run. With no call at all it returns -1, so
    // the comparison fails without reading an empty list.
    const auto frame_of = [&](uint32_t at) {
        const auto calls = calls_of(r, at);
        EXPECT_EQ(calls.size(), 1u) << std::hex << at;
        return calls.empty() ? -1 : calls[0].frame;
    };
    EXPECT_EQ(frame_of(kStopPlayer), 1) << "value 148";
    EXPECT_EQ(frame_of(kPlayEffect), 14) << "value 135";
    EXPECT_EQ(frame_of(kMusicFade2), 119) << "value 30";
    EXPECT_EQ(frame_of(kShowMessage), 119) << "shown in the frame it was chosen";
    EXPECT_EQ(frame_of(kExitRequest), 148) << "value 1 reaches 0";
    EXPECT_EQ(ram32(r.final, 0xFF0000), brmk::level_end_message_b);
    EXPECT_EQ(ram8(r.final, brmk::freeze_flag), 0);
}

// The slot is cleared before the hook runs. A hook that writes its own address back therefore
// keeps the setting and runs in frames 0, 1 and 2; clearing it afterwards would lose that write.
// The literal 0x1FF000 in the hook's code has to stay equal to kOwnCode.
TEST(Ring, OneShotHookRunsOncePerSetting) {
    for (bool rearm : {false, true}) {
        bench::Case c = ring_case(rearm ? "a hook that sets itself again" : "a one-shot hook", 3);
        c.ram32(brmk::timed_effect_hook, kOwnCode);
        own_code(c, kOwnCode, rearm ? "        move.l  #0x1FF000,(timed_effect_hook).w\n        rts\n" : "        rts\n");
        const bench::Result r = benchtest::expect_case(c);
        std::vector<int> frames;
        for (const auto& e : calls_of(r, kOwnCode)) frames.push_back(e.frame);
        EXPECT_EQ(frames, rearm ? std::vector<int>({0, 1, 2}) : std::vector<int>({0})) << c.name;
    }
}

TEST(Ring, AgreesWithTheFloor) {
    // The countdown's last actions with a message, and a lost life walked
    // through the real palette fades, frame by frame in both runs.
    for (int scenario = 0; scenario < 2; ++scenario) {
        // Forty frames are enough for both scenarios. The countdown from 32 reaches 30 in frame 2
        // and 1 in frame 31, and the lost life's timer of 3 runs out in frame 2.
        bench::Case c = ring_case(scenario == 0 ? "ring: countdown from 32" : "ring: a lost life", 40);
        for (uint32_t at : {kFadeOut, kFadeStep, kPaletteUpload, kDmaQueue, kDmaRun, kRandom}) real(c, at);
        own_code(c, kShowMessage, "        clr.l   (sequence_pointer).w\n        rts\n");
        if (scenario == 0) {
            real(c, kRangeTest);
            c.ram8(brmk::freeze_flag, 32);
            c.ram16(brmk::progress_level, 44);
            c.ram8(brmk::progress_vars, 0xB0);
        } else {
            c.ram8(brmk::life_lost_state, 0xFF);
            c.ram16(brmk::life_lost_timer, 3);
            c.ram8(brmk::sound_busy_flag, 0xFF);
            c.ram16(brmk::exit_state, 5);
        }
        // The trace spans the whole 64 KB of work RAM, so a difference outside the loop's own
        // variables counts as well.
        c.trace.push_back({0xFF0000, 0xFFFFFF});
        benchtest::expect_floor_agrees(c);
    }
}

// ---------------------------------------------------------------------------
// The life restart.

TEST(LifeRestart, HandBackOrFullRestart) {
    // A hand-back needs all of this: the second character playing, not being the one that starts
    // levels, and no restart asked for. The last three rows break one condition each. Music is
    // replayed only on a hand-back, and only if the level's music differs from the current one,
    // set to 4 below.
    struct Row {
        const char* name;
        uint8_t alt;
        uint8_t select;
        uint8_t restart;
        uint16_t level_music;
        bool hand_back;
        bool music;
    };
    const Row rows[] = {
        {"second character lost: hand back, music replayed", 0xFF, 0, 0, 3, true, true},
        {"hand back, the level's music still playing", 0xFF, 0, 0, 4, true, false},
        {"the second character starts levels: full restart", 0xFF, 0x80, 0, 3, false, false},
        {"a restart was asked for: full restart", 0xFF, 0, 0xFF, 3, false, false},
        {"the main character lost: full restart", 0, 0, 0, 3, false, false},
    };
    for (const Row& row : rows) {
        bench::Case c;
        c.name = std::string("life restart: ") + row.name;
        stand_in_all(c);
        real(c, kRestart);
        level_state(c);
        c.ram32(brmk::player_object_ptr, kSx | kPlayerB);
        // State 2 and the game-over mark are both set, and the word is expected to read 0, so the
        // restart must clear the two bytes together.
        c.ram16(brmk::life_lost_state, 0x02FF);
        c.ram8(brmk::alt_character_flag, row.alt);
        c.ram8(brmk::character_select, row.select);
        c.ram8(brmk::level_restart_flag, row.restart);
        c.ram8(brmk::second_record_active, 0xFF);
        c.ram8(kPlayerA + brmk::player_control_lock, 0xFF);
        c.ram8(kPlayerA + brmk::object_airborne, 0);
        c.ram16(brmk::level_music + 2, row.level_music);
        c.ram16(brmk::music_current, 4);
        // The two sets of pointers start out different, so the hand-back's copy of all four can be
        // seen. The level's are spaced 0x20 bytes apart, which also shows a wrong order or a
        // repeated one.
        for (int i = 0; i < 4; ++i) {
            c.ram32(brmk::level_palette_ptrs + 4 * i, 0x00120000u + 0x20u * i);
            c.ram32(brmk::palette_source_ptrs + 4 * i, 0x0B6B44);
        }
        c.call(kRestart);
        c.expect = {{"end", "arrived"}};
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(ram16(r.final, brmk::life_lost_state), 0) << c.name;
        std::vector<uint32_t> want;
        if (row.hand_back) {
            if (row.music) want.push_back(kPlayMusic);
            // The hand-back rejoins the running level at kLoopRestart after centring the camera
            // and fading in. The full restart goes to the level entry with no other recorded call.
            want = concat(want, {kCameraCentre, kFadeIn, kLoopRestart});
        } else {
            want = {kEntry};
        }
        EXPECT_EQ(addresses_text(journal_addresses(r)), addresses_text(want)) << c.name;
        if (row.music) {
            EXPECT_EQ(calls_of(r, kPlayMusic).at(0).regs.D[0] & 0xFFFF, 3u);
        }
        if (row.hand_back) {
            EXPECT_EQ(ram8(r.final, brmk::second_record_active), 0);
            EXPECT_EQ(ram8(r.final, brmk::alt_character_flag), 0);
            EXPECT_EQ(ram8(r.final, kPlayerA + brmk::player_control_lock), 0);
            // The main character's record was set to 0 here and locked above; the hand-back must
            // mark it airborne and unlock it before the loop goes on.
            EXPECT_EQ(ram8(r.final, kPlayerA + brmk::object_airborne), 0xFF);
            const auto centre = calls_of(r, kCameraCentre);
            EXPECT_EQ(centre.at(0).regs.D[2] & 0xFFFF, 400u);
            EXPECT_EQ(centre.at(0).regs.D[3] & 0xFFFF, 300u);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs + 4 * i), 0x00120000u + 0x20u * i);
            EXPECT_EQ(ram16(r.final, kPlayerB + brmk::player_health), 2) << "no health given back";
        } else {
            // Player B's record is the current one, since player_object_ptr points to it. Its
            // health and its maximum both become 3, up from the 2 that a hand-back leaves in
            // place.
            EXPECT_EQ(ram16(r.final, kPlayerB + brmk::player_health), 3) << c.name;
            EXPECT_EQ(ram16(r.final, kPlayerB + brmk::player_max_health), 3) << c.name;
            EXPECT_EQ(ram16(r.final, kPlayerA + brmk::player_health), 2) << "only the current record";
            EXPECT_EQ(ram8(r.final, brmk::level_restart_flag), row.restart) << "the level entry clears it";
        }
    }
}

}  // namespace
