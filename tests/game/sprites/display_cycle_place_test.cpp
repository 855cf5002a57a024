// The display-list commands 35 to 72 on the routine bench: the phase step,
// the cycling, switching and look-at commands with the second record
// filler, and the placement, branch and object-state commands. Each handler
// is entered as the interpreter's dispatch leaves it (tables of the worked
// examples); records through the game's interpreter where the interpreter's
// part matters; a zero divisor's trap; the phase step and commands 52 and
// 66 against the floor; and 48 frames of one object's list while the
// player's reference point moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "display_list_fixture.h"

namespace {

using namespace dlfix;
using bench::Case;
using bench::Result;

constexpr uint32_t kPhaseStep = 0x0B80B4;
constexpr uint32_t kFiller = 0x0B8510;
constexpr uint32_t kPlaySound = 0x1FD922;
constexpr uint32_t kEmptyReport = 0x0C5B50;
constexpr uint32_t kFrameWait = 0x0B61C0;

// ---------------------------------------------------------------------------
// The cartridge's tables, as fixtures.

// Phase entry p: slot byte 0, piece $030000 + $100p, attribute 0, 8 x 8,
// offsets $10 + p and $20 - p.
Bytes phase_entry(int p) {
    // Each p gives a different piece and a different pair of offsets, so a command that picks the
    // wrong phase entry shows up in every one of these fields. For p = 3 the piece is $030300 and
    // the offsets are $13 and $1D.
    return Bytes().entry(0, 0x030000 + 0x100u * static_cast<uint32_t>(p), 0, 0, static_cast<int8_t>(0x10 + p),
                         static_cast<int8_t>(0x20 - p));
}
uint32_t speed_piece(int i) { return 0x0A100000u + 0x100u * static_cast<uint32_t>(i); }  // falling fast first
uint32_t sound_piece(int i) { return 0x8B000000u + 0x100u * static_cast<uint32_t>(i); }

// The setup that most tables below pass to run_rows: twelve 8-byte phase entries, five speed
// pieces and four sound pieces. Each value carries its own index, so the piece found on arrival
// tells which table slot was read.
void lay_tables(Case& c) {
    Bytes phase, speed, sound;
    for (int p = 0; p < 12; ++p) phase.add(phase_entry(p));
    for (int i = 0; i < 5; ++i) speed.l(speed_piece(i));
    for (int i = 0; i < 4; ++i) sound.l(sound_piece(i));
    c.piece_bytes(brmk::phase_entry_table, phase.b);
    c.piece_bytes(brmk::speed_piece_table, speed.b);
    c.piece_bytes(brmk::sound_piece_table, sound.b);
}

// The ordinary entry that follows the operands in most lists: slot byte 5, attribute $20, size
// byte $11 (16 x 16) and offsets (4, -6). It is 8 bytes long, which is the distance A2 has to move
// when a command skips it.
const Bytes kEntry = Bytes().entry(0x05, 0x012345, 0x20, 0x11, 4, -6);
constexpr uint32_t kEntryPiece = 0x012345;
constexpr uint32_t kOperand = 0x00ABCDEF;

// The expected list pointer, counted from the first operand byte: the 2 added to kList steps over
// the command word. A command with no operands therefore leaves A2 at at_list(0), and one with a
// table of six longs leaves it at at_list(24).
uint32_t at_list(uint32_t offset) { return ext(kList + 2 + offset); }
uint32_t in_list(int i) { return 0x7C000000u + 0x10u * static_cast<uint32_t>(i); }  // in-list table values
// A table takes 4 * n bytes in the list, so the rows expect A2 at four times the table length,
// plus two where a pair of operand bytes comes first.
Bytes table(int n) {
    Bytes t;
    for (int i = 0; i < n; ++i) t.l(in_list(i));
    return t;
}
// Sets the whole counter word, so a row can also try values with high bits set, such as $FFFF.
std::function<void(Case&)> counter(uint16_t t) { return fields({}, {{brmk::frame_counter, t}}); }
// Runs a and then b, so b wins where both write the same address. The two functions are captured
// by value because the result is stored in a row and called after these parameters are gone.
std::function<void(Case&)> both(std::function<void(Case&)> a, std::function<void(Case&)> b) {
    return [=](Case& c) {
        a(c);
        b(c);
    };
}

TEST(CyclePlaceCommands, CaseFiles) {
    for (const auto& prefix : {"dlcmd_cycle_", "dlcmd_place_"})
        for (const auto& file : benchtest::case_files(BRMK_SPRITES_CASES, prefix)) benchtest::expect_case_file(file);
}

// ---------------------------------------------------------------------------
// The phase.

TEST(PhaseStep, StepsOnceOnAMultipleOfFourAndLosesAnUnaskedStep) {
    // Frames counted from 1 at the first wait; the step is asked on frames
    // 4 (twice), 9, 10, 12, 16 (three times) and 20, not on 8.
    const std::vector<std::pair<int, int>> asks = {{4, 2}, {9, 1}, {10, 1}, {12, 1}, {16, 3}, {20, 1}};
    Case c;
    c.name = "phase over frames";
    int frames = 0;
    for (const auto& [frame, times] : asks) {
        // Waits are queued until the counter reaches the frame wanted, and the phase calls that
        // follow run on that frame. Frame 8 passes inside the waits from 4 to 9 without a phase
        // call, which is how its step gets lost.
        while (frames < frame) {
            c.call(kFrameWait);
            ++frames;
        }
        // The repeated calls on frames 4 and 16 must count once. The first one stores the frame in
        // anim_phase_frame, and the later ones find the same frame there and leave the phase
        // alone.
        for (int i = 0; i < times; ++i) c.call(kPhaseStep, bench::Registers{});
    }
    // The last request is on frame 20, so the limit of 22 leaves two frames of room. keep_frames
    // is needed for the frame_ends snapshots read below.
    c.frame_limit = frames + 2;
    c.keep_frames = true;
    const Result r = benchtest::expect_case(c);
    // The phase at the end of frames 4 to 20 (frame_ends[f - 1] holds the
    // run of the frame counted f).
    const std::vector<std::pair<int, uint16_t>> phase = {{4, 1}, {8, 1}, {9, 1}, {12, 2}, {16, 3}, {20, 4}};
    for (const auto& [frame, want] : phase) {
        // This has to be an ASSERT, since the next line indexes the vector and a run that stopped
        // early would have too few snapshots.
        ASSERT_GT(r.frame_ends.size(), static_cast<size_t>(frame - 1));
        const bench::Memories& m = r.frame_ends[static_cast<size_t>(frame - 1)];
        // Checks that the snapshot belongs to the frame it is taken for, so that a shifted index
        // cannot pass for a phase error.
        EXPECT_EQ(ram16(m, brmk::frame_counter), frame);
        EXPECT_EQ(ram16(m, brmk::anim_phase), want) << "frame " << frame;
    }
    EXPECT_EQ(ram16(r.final, brmk::anim_phase_frame), 20);
    // Only D4.w and D5.w change: the step's calls leave every other register.
    for (const bench::CallResult& call : r.calls) {
        // The frame waits are in the same call list, and the promise about registers is made for
        // the phase step alone.
        if (call.at != kPhaseStep) continue;
        for (int i = 0; i < 8; ++i) {
            if (i != 4 && i != 5) {
                EXPECT_EQ(call.out.D[i], call.in.D[i]);
            }
            EXPECT_EQ(call.out.A[i], call.in.A[i]);
        }
        // The low words of D4 and D5 may change but the upper halves must survive, so the two
        // registers are compared after a shift by 16.
        EXPECT_EQ(call.out.D[4] >> 16, call.in.D[4] >> 16);
        EXPECT_EQ(call.out.D[5] >> 16, call.in.D[5] >> 16);
    }
}

TEST(PhaseStep, TwoObjectsOnOneFrameSeeTheSamePhase) {
    Case c = command_case("65 twice on frame 8", 65, table(12).add(kEntry));
    lay_tables(c);
    c.stand_ins.clear();
    c.stand_in(kDraw, bench::StandInKind::Return);
    // The last step was on frame 4 with phase 5. On frame 8 the first call steps to 6 and stores
    // the frame; the second finds 8 already stored and must use 6 as well. A second step would
    // give in_list(7) in the second journal entry.
    c.ram16(brmk::frame_counter, 8).ram16(brmk::anim_phase, 5).ram16(brmk::anim_phase_frame, 4);
    c.call(handler(65), entry_registers(65, 100, 50, 0));
    const Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.journal.size(), 2u);
    EXPECT_EQ(r.journal[0].regs.D[5], in_list(6));
    EXPECT_EQ(r.journal[1].regs.D[5], in_list(6));
    EXPECT_EQ(ram16(r.final, brmk::anim_phase), 6);
    EXPECT_EQ(ram16(r.final, brmk::anim_phase_frame), 8);
}

TEST(PhaseStep, PhaseTablesTheSixPiecesTwiceAndTheTwelve) {
    // A row holds the command number, the list bytes, a setup, the address where the command must
    // leave, the value expected there (nullopt where none is), the expected A2, the registers that
    // may change and an optional further check.
    std::vector<Row> rows;
    for (int p = 0; p < 12; ++p) {
        // The phase before is p - 1 on a new multiple-of-4 frame, so it steps to p.
        auto before = fields({}, {{brmk::frame_counter, 4}, {brmk::anim_phase, static_cast<uint16_t>((p + 11) % 12)}});
        // Command 59 has six pieces for twelve phases, so it goes round its table twice: phase 7
        // takes entry 1. Its pointer moves 24 bytes, while command 65 with twelve pieces moves 48.
        // Phase 0 is reached from 11, which covers the wrap.
        rows.push_back({"59 at phase " + std::to_string(p), 59, table(6).add(kEntry), before, kDraw, in_list(p % 6),
                        at_list(24), "d4"});
        rows.push_back({"65 at phase " + std::to_string(p), 65, table(12).add(kEntry), before, kDraw, in_list(p),
                        at_list(48), "d4"});
    }
    run_rows(lay_tables, rows);
}

TEST(PhaseStep, PhaseEntryBuiltInTheWorkBuffer) {
    auto phase0 = fields({}, {{brmk::frame_counter, 4}, {brmk::anim_phase, 11}});
    // Command 35 does not draw from the list. It copies the phase entry to the work buffer, adds
    // its two operand bytes to the offsets, puts the word $FFFC after the eight bytes and keeps
    // the list address past its operands in display_list_selector. A2 then points at the buffer,
    // so the interpreter reads the built entry next.
    auto built = [](int p, uint8_t dx, uint8_t dy) {
        return [=](const Result& r) {
            const Bytes e = phase_entry(p);
            EXPECT_EQ(ram32(r.final, brmk::work_buffer),
                      static_cast<uint32_t>(e.b[0] << 24 | e.b[1] << 16 | e.b[2] << 8 | e.b[3]));
            EXPECT_EQ(ram16(r.final, brmk::work_buffer + 4), e.b[4] << 8 | e.b[5]);
            EXPECT_EQ(ram8(r.final, brmk::work_buffer + 6), dx);
            EXPECT_EQ(ram8(r.final, brmk::work_buffer + 7), dy);
            EXPECT_EQ(ram16(r.final, brmk::work_buffer + 8), 0xFFFC);
            EXPECT_EQ(ram32(r.final, brmk::display_list_selector), at_list(2));
        };
    };
    // The offsets are added as bytes and the carry is lost. At phase 0, $10 + $05 = $15 and $20 +
    // $FE = $11E, which leaves $1E. At phase 3, $13 + $F8 leaves $0B and $1D + $7F gives $9C. The
    // second row sits on frame 1, so no step happens and phase 3 is used as it stands.
    run_rows(lay_tables, {
                             {"35 with $05/$FE at phase 0", 35, Bytes().by(0x05).by(0xFE), phase0, kContinue,
                              std::nullopt, ext(brmk::work_buffer & 0xFFFFFF), "d4", built(0, 0x15, 0x1E)},
                             {"35 with $F8/$7F at phase 3", 35, Bytes().by(0xF8).by(0x7F),
                              fields({}, {{brmk::frame_counter, 1}, {brmk::anim_phase, 3}}), kContinue, std::nullopt,
                              ext(brmk::work_buffer & 0xFFFFFF), "d4", built(3, 0x0B, 0x9C)},
                         });
}

TEST(PhaseStepDrawn, PhaseEntryResumesTheListOrEndsIt) {
    for (bool hidden : {false, true}) {
        // Here the interpreter follows the detour through the work buffer. With the object drawn,
        // it takes the built entry, goes back to the list, draws kEntry and stops at command 1.
        Case c = command_case(hidden ? "35 not drawn" : "35 drawn", 35, Bytes().by(0x05).by(0xFE).add(kEntry).cmd(1));
        lay_tables(c);
        c.ram16(brmk::frame_counter, 4).ram16(brmk::anim_phase, 11);
        c.ram8(brmk::object_no_draw_flag, hidden ? 0xFF : 0);
        const Drawn d = draw(c);
        if (hidden) {
            // An object that is not drawn ends its list at the built entry: kEntry gives no record
            // either, and the saved list address is still in the selector because nothing went
            // back to it.
            EXPECT_TRUE(d.records.empty());
            EXPECT_EQ(ram32(d.r.final, brmk::display_list_selector), at_list(2));
            continue;
        }
        ASSERT_EQ(d.records.size(), 2u);
        // 228 and 194 are the object's position (100, 50) with the 128 and 144 that records add to
        // X and Y. The offsets $15 and $1E are the sums built at phase 0.
        EXPECT_EQ(d.records[0], (Record{228 + 0x15, 194 + 0x1E, 0, 0x030000, 0, kSlotWord, 8, 8, 0}))
            << to_string(d.records[0]);
        EXPECT_EQ(d.records[1].piece, kEntryPiece);
    }
}

// ---------------------------------------------------------------------------
// Part of the cycling and switching commands, one handler at a time.

TEST(CycleCommands, PieceBySpeedAndSwitchedAlternatives) {
    // Command 36 takes the speed as an unsigned size and the direction from a byte of its own.
    // $FFFF with direction 0 is therefore the fastest fall, entry 0, and not a rise by 1. At speed
    // 0 the direction makes no difference and entry 2 is taken.
    auto speed = [](uint16_t v, uint8_t dir) {
        return fields({{kObject + brmk::object_y_dir, dir}}, {{kObject + brmk::object_y_speed, v}});
    };
    // Command 47 asks whether the whole byte is nonzero, so $80 counts as set. Commands 48 and 60
    // ignore bit 7 and count from 1: $81 takes entry 0, $02 takes entry 1, and $80 leaves no
    // choice, so the list goes on to the entry after the table.
    auto select = [](uint8_t v) { return fields({{kObject + brmk::object_piece_select, v}}); };
    const Bytes operand = Bytes().l(kOperand).add(kEntry);
    // Arrival at kDraw means that the command has chosen a piece itself. Arrival at kContinue
    // means that the interpreter reads on at A2. Both outcomes leave A2 past the operands. Command
    // 60 also sets $80040000 in the selector when it chooses and keeps the low word, so $5678
    // becomes $80045678.
    run_rows(lay_tables,
             {
                 {"36 rising at 7 reads $0B8110", 36, kEntry, speed(7, 0xFF), kDraw, speed_piece(4), at_list(0)},
                 {"36 rising at 1", 36, kEntry, speed(1, 0xFF), kDraw, speed_piece(3), at_list(0)},
                 {"36 still, direction up", 36, kEntry, speed(0, 0xFF), kDraw, speed_piece(2), at_list(0)},
                 {"36 still, direction down", 36, kEntry, speed(0, 0), kDraw, speed_piece(2), at_list(0)},
                 {"36 falling at 1", 36, kEntry, speed(1, 0), kDraw, speed_piece(1), at_list(0)},
                 {"36 falling at $FFFF", 36, kEntry, speed(0xFFFF, 0), kDraw, speed_piece(0), at_list(0)},
                 {"42 with bit 3 set", 42, operand, counter(0x0008), kDraw, kOperand, at_list(4)},
                 {"42 with bit 3 clear", 42, operand, counter(0x0017), kContinue, std::nullopt, at_list(4)},
                 {"47 with a selector", 47, operand, select(0x80), kDraw, kOperand, at_list(4)},
                 {"47 without", 47, operand, select(0), kContinue, std::nullopt, at_list(4)},
                 {"48 with $81: entry 0", 48, table(2).add(kEntry), select(0x81), kDraw, in_list(0), at_list(8), "d4"},
                 {"48 with $02: entry 1", 48, table(2).add(kEntry), select(0x02), kDraw, in_list(1), at_list(8), "d4"},
                 {"48 with $80: its own piece", 48, table(2).add(kEntry), select(0x80), kContinue, std::nullopt,
                  at_list(8), "d4"},
                 {"49 with $03: entry 2", 49, table(3).add(kEntry), select(0x03), kDraw, in_list(2), at_list(12), "d4"},
                 {"49 with 0", 49, table(3).add(kEntry), select(0), kContinue, std::nullopt, at_list(12), "d4"},
                 {"60 with $01: entry 0 and the offset pair", 60, table(2).add(kEntry),
                  both(select(0x01), [](Case& c) { c.ram32(brmk::display_list_selector, 0x00005678); }), kDraw,
                  in_list(0), at_list(8), "d4",
                  [](const Result& r) { EXPECT_EQ(ram32(r.final, brmk::display_list_selector), 0x80045678u); }},
                 {"60 with 0: no request", 60, table(2).add(kEntry), select(0), kContinue, std::nullopt, at_list(8),
                  "d4", [](const Result& r) { EXPECT_EQ(ram32(r.final, brmk::display_list_selector), 0u); }},
             });
}

TEST(CycleCommands, FrameCounterTables) {
    std::vector<Row> rows;
    // The values lie on both sides of the wraps at 4 and 8. At 6, command 57 takes entry 2 and
    // command 58 entry 6; at 8 both are back at entry 0.
    for (uint16_t t : {0, 1, 3, 4, 6, 7, 8, 13}) {
        rows.push_back({"57 at " + std::to_string(t), 57, table(4).add(kEntry), counter(t), kDraw, in_list(t & 3),
                        at_list(16), "d4"});
        rows.push_back({"58 at " + std::to_string(t), 58, table(8).add(kEntry), counter(t), kDraw, in_list(t & 7),
                        at_list(32), "d4"});
    }
    // 66 with a = 4, b = 3: entries 0, 1, 2 for four frames each.
    for (uint16_t t = 0; t <= 13; ++t)
        rows.push_back({"66 4/3 at " + std::to_string(t), 66, Bytes().by(4).by(3).add(table(3)).add(kEntry), counter(t),
                        kDraw, in_list(t / 4 % 3), at_list(2 + 12), "d4"});
    // The counter is divided as an unsigned word: 65535 / 1 is 65535, and its remainder by 5 is 0,
    // so entry 0 is due. Operand a is the number of frames for each entry and b the number of
    // entries.
    rows.push_back({"66 1/5 at $FFFF", 66, Bytes().by(1).by(5).add(table(5)).add(kEntry), counter(0xFFFF), kDraw,
                    in_list(0xFFFF % 5), at_list(2 + 20), "d4"});
    // 6 / 2 is 3, and 3 modulo 2 gives entry 1. Command 72 chooses as 66 does and also sets
    // $80080000 in the selector, leaving the offset word $4321 as it was.
    rows.push_back({"72 2/2 at 6 with the priority request", 72, Bytes().by(2).by(2).add(table(2)).add(kEntry),
                    both(counter(6), [](Case& c) { c.ram32(brmk::display_list_selector, 0x00004321); }), kDraw,
                    in_list(1), at_list(2 + 8), "d4",
                    [](const Result& r) { EXPECT_EQ(ram32(r.final, brmk::display_list_selector), 0x80084321u); }});
    // 67: with n = 2 the entry on even frames, with n = 3 when the remainder is even.
    for (uint16_t t = 0; t < 6; ++t) {
        // The pointer lands on the entry, past the operand word at 2, or beyond its 8 bytes at 10.
        // With n = 3 the remainders run 0, 1, 2, so two frames of every three keep the entry: at 4
        // it is skipped, at 5 it is kept.
        rows.push_back({"67 n 2 at " + std::to_string(t), 67, Bytes().w(2).add(kEntry), counter(t), kContinue,
                        std::nullopt, at_list(t % 2 ? 10 : 2), "d4"});
        rows.push_back({"67 n 3 at " + std::to_string(t), 67, Bytes().w(3).add(kEntry), counter(t), kContinue,
                        std::nullopt, at_list(t % 3 % 2 ? 10 : 2), "d4"});
    }
    // Command 71 makes the same request without choosing a piece or taking operands, so A2 stays
    // where dispatch put it and the request waits for an entry.
    rows.push_back({"71", 71, kEntry, [](Case& c) { c.ram32(brmk::display_list_selector, 0x00001111); }, kContinue,
                    std::nullopt, at_list(0), "",
                    [](const Result& r) { EXPECT_EQ(ram32(r.final, brmk::display_list_selector), 0x80081111u); }});
    run_rows(lay_tables, rows);
}

TEST(CycleCommands, SoundOnFourFramesOfSixteen) {
    int sounds = 0;
    for (uint16_t t = 0; t < 16; ++t) {
        Case c = command_case("64 at " + std::to_string(t), 64, kEntry);
        lay_tables(c);
        // The base $120 has its low four bits clear, so t alone decides the piece and the sound.
        // It also shows that the higher counter bits play no part.
        c.ram16(brmk::frame_counter, static_cast<uint16_t>(0x120 + t));
        // D0 comes back spoiled on purpose. If the command still needed D0 after the sound call,
        // the piece or the registers checked below would come out wrong.
        c.stand_in(kPlaySound, bench::StandInKind::Registers, [] {
            bench::Registers r;  // the sound call may change D0 and nothing the command keeps
            r.d[0] = 0xDEADBEEF;
            return r;
        }());
        c.bypass.push_back(kPlaySound);
        const Result r = expect_arrival(c, kDraw);
        // Bits 2 and 3 of the counter pick the piece, so each of the four stays for four frames: t
        // = 9 gives piece 2.
        EXPECT_EQ(r.cpu.D[5], sound_piece((t >> 2) & 3)) << c.name;
        expect_kept(r, "", c.name);
        size_t calls = 0;
        for (const auto& e : r.journal) {
            // The journal also holds the arrival at the draw entry, so the sound calls are counted
            // by address.
            if (e.at != kPlaySound) continue;
            ++calls;
            EXPECT_EQ(e.regs.D[0] & 0xFFFF, 28u) << c.name;
        }
        // The sound is asked for on each frame in which piece 0 shows, t = 0 to 3, and not once
        // for the whole group. Hence the total of four after the loop.
        EXPECT_EQ(calls, (t & 12) == 0 ? 1u : 0u) << c.name;
        sounds += static_cast<int>(calls);
    }
    EXPECT_EQ(sounds, 4);
}

TEST(CycleCommands, OriginFromAnObjectBytePair) {
    // Command 69's operand word numbers pairs of signed bytes, and pair n starts 2 * n bytes into
    // object_origins. Pair 7 holds the two extremes, 127 and -128, which would come out wrong if
    // the bytes were not sign-extended.
    auto pairs = [](Case& c) {
        c.ram8(kObject + brmk::object_origins + 2, 0xF6)
            .ram8(kObject + brmk::object_origins + 3, 0x07);  // pair 1: -10, 7
        c.ram8(kObject + brmk::object_origins + 14, 0x7F).ram8(kObject + brmk::object_origins + 15, 0x80);  // pair 7
    };
    // The slot byte shares the entry's first long with the piece address. With $45 on top, the
    // expected $012345 shows that the top byte is removed before the piece is handed on.
    const Bytes topped = Bytes().entry(0x45, 0x012345, 0x20, 0x11, 4, -6);
    auto origin = [](uint32_t a3, uint32_t a4) {
        return [=](const Result& r) {
            EXPECT_EQ(r.cpu.A[3], a3);
            EXPECT_EQ(r.cpu.A[4], a4);
        };
    };
    // The pair is added to the object's position, then the record offsets 128 and 144 follow: pair
    // 1 gives (218, 201) and pair 7 gives (355, 66).
    run_rows(pairs, {
                        {"69 with pair 1", 69, Bytes().w(1).add(topped), nullptr, kDraw, kEntryPiece, at_list(2),
                         "a3 a4 d4", origin(100 - 10 + 128, 50 + 7 + 144)},
                        {"69 with pair 7", 69, Bytes().w(7).add(topped), nullptr, kDraw, kEntryPiece, at_list(2),
                         "a3 a4 d4", origin(100 + 127 + 128, 50 - 128 + 144)},
                    });
}

// ---------------------------------------------------------------------------
// Command 52, the look-at, and the second record filler.

struct LookAt {
    const char* name;
    int16_t px, py;  // the reference point
    // Each value is both the rate and the limit of the move on its axis: the distance times n,
    // divided by 128, and at most n. The full move is thus reached at a distance of 128 pixels.
    uint8_t nx, ny;
    // Added to the starting Y before the distance to the point is measured, so it changes both
    // where the piece starts and how far it moves.
    int16_t dy0;
    int16_t x, y;  // where the record goes, in level pixels
};

TEST(LookAtCommand, MovesThePieceTowardThePlayersPoint) {
    // The first row gives 300 * 8 / 128 = 18, cut to 8, so X is 392. In the third, 64 * 8 / 128 =
    // 4 and 32 * 16 / 128 = 4 give (404, 104). With dy0 = 20 the start is Y 120, and 120 * 255 /
    // 128 = 239 stays under the limit of 255, which puts the piece at -119.
    const std::vector<LookAt> rows = {
        {"300 to the left: clamped at nx", 100, 100, 8, 8, 0, 392, 100},
        {"64 to the left: 4", 336, 100, 8, 8, 0, 396, 100},
        {"64 to the right and 32 below", 464, 132, 8, 16, 0, 404, 104},
        {"at the point", 400, 100, 8, 8, 0, 400, 100},
        {"dy0 moves the start, 255 wide", 400, 0, 255, 255, 20, 400, 120 - 239},
        {"nx 0 does not move", 0, 0, 0, 0, 0, 400, 100},
    };
    for (const LookAt& row : rows) {
        Case c = command_case(std::string("52 ") + row.name, 52,
                              Bytes()
                                  .by(row.nx)
                                  .by(row.ny)
                                  .w(static_cast<uint16_t>(row.dy0))
                                  .add(Bytes().entry(0x45, 0x812345, 0x20, 0x11, 0, 0)),
                              400, 100);
        // The reference point is read from the first two words of current_box, X and then Y.
        c.ram16(brmk::current_box, static_cast<uint16_t>(row.px))
            .ram16(brmk::current_box + 2, static_cast<uint16_t>(row.py));
        c.ram8(kObject + brmk::object_facing_x, 0).ram8(kObject + brmk::object_facing_y, 0);  // mirrored: no part here
        c.ram16(brmk::display_attr_word, 0xFFFF).ram32(brmk::display_record_ptr, ext(kRecord0));
        // Values that differ from zero, so that the record's space and bucket fields show they
        // were copied from the object.
        c.ram8(kObject + brmk::object_space, 1).ram16(kObject + brmk::object_bucket, 0x34C8);
        // The command writes its record itself and leaves through the skip entry. A2 still points
        // at the entry after the four operand bytes, so the step over those 8 bytes is left to the
        // code at kSkip.
        const Result r = expect_arrival(c, kSkip);
        EXPECT_EQ(r.cpu.A[2], at_list(4)) << c.name;
        expect_kept(r, "a5 d4", c.name);
        EXPECT_EQ(r.cpu.A[5], ext(kRecord0)) << c.name;
        EXPECT_EQ(records_taken(r.final), 1) << c.name;
        // Slot byte $45 gives the object's slot word plus 5 with bit 15 set, attribute $20 becomes
        // the high byte of $2000, and size $11 is 16 x 16. The object is mirrored on both axes
        // here, yet the record keeps its place and bears no mirror bits.
        EXPECT_EQ(record(r.final, 0),
                  (Record{static_cast<int16_t>(row.x + 128), static_cast<int16_t>(row.y + 144), 1, 0x812345, 0x2000,
                          static_cast<uint16_t>(kSlotWord + 5) | 0x8000, 16, 16, 0x34C8}))
            << c.name << ": " << to_string(record(r.final, 0));
    }
}

TEST(LookAtCommand, TheFillersOwnRules) {
    struct Fill {
        const char* name;
        // highlight goes into the object, where bit 7 means a steady blink and other values are a
        // countdown. mode selects which attribute bits a highlighted frame gets, and hidden is the
        // no-draw flag.
        uint8_t slot, highlight, mode, frame_low, hidden;
        uint16_t attr_mask, slot_word, attr;
    };
    // Slot bytes up to $3F are added whole; $45 has bit 6, so 5 is added and bit 15 set; $65 has
    // bits 5 and 6 and gives $FFFF. A highlighted frame ORs in $6000, or $8000 in priority mode.
    // The mask comes last: $A000 & $7FFF is $2000 again.
    const std::vector<Fill> rows = {
        {"plain slot", 0x25, 0, 0, 0, 0, 0xFFFF, kSlotWord + 0x25, 0x2000},
        {"slot flagged", 0x45, 0, 0, 0, 0, 0xFFFF, (kSlotWord + 5) | 0x8000, 0x2000},
        {"no slot", 0x65, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0x2000},
        {"countdown with bit 2: palette bits", 0x05, 0x04, 0, 0, 0, 0xFFFF, kSlotWord + 5, 0x6000},
        {"countdown without bit 2", 0x05, 0x03, 0, 0, 0, 0xFFFF, kSlotWord + 5, 0x2000},
        {"countdown with bit 2, priority mode", 0x05, 0x07, 1, 0, 0, 0xFFFF, kSlotWord + 5, 0xA000},
        {"steady blink on an odd frame", 0x05, 0x80, 0, 1, 0, 0xFFFF, kSlotWord + 5, 0x6000},
        {"steady blink on an even frame", 0x05, 0x80, 0, 2, 0, 0xFFFF, kSlotWord + 5, 0x2000},
        {"the attribute mask", 0x05, 0x04, 1, 0, 0, 0x7FFF, kSlotWord + 5, 0x2000},
        {"not drawn", 0x05, 0, 0, 0, 0xFF, 0xFFFF, 0, 0},
    };
    for (const Fill& row : rows) {
        Case c = command_case(std::string("52, ") + row.name, 52,
                              Bytes().by(0).by(0).w(0).add(Bytes().entry(row.slot, 0x012345, 0x20, 0xF3, 0, 0)));
        c.ram8(kObject + brmk::object_highlight, row.highlight).ram8(brmk::sprite_attr_mode, row.mode);
        // The steady blink follows bit 0 of the counter, so 1 and 2 are enough to show both of its
        // states.
        c.ram16(brmk::frame_counter, row.frame_low).ram8(brmk::object_no_draw_flag, row.hidden);
        c.ram16(brmk::display_attr_word, row.attr_mask).ram32(brmk::display_record_ptr, ext(kRecord0));
        const Result r = expect_arrival(c, kSkip);
        if (row.hidden) {
            EXPECT_EQ(records_taken(r.final), 0) << c.name;
            // A5 is missing from the registers that may change: with no record taken, the command
            // has to leave it as it was.
            expect_kept(r, "d4", c.name);
            continue;
        }
        const Record got = record(r.final, 0);
        EXPECT_EQ(got.slot, row.slot_word) << c.name;
        EXPECT_EQ(got.attr, row.attr) << c.name;
        // Size byte $F3 holds the width in its high half and the height in its low half, each one
        // less than the number of 8-pixel units: (15 + 1) * 8 = 128 and (3 + 1) * 8 = 32.
        EXPECT_EQ(got.width, 128) << c.name;
        EXPECT_EQ(got.height, 32) << c.name;
    }
}

TEST(LookAtCommand, AFullBufferReusesTheLastRecord) {
    Case c = command_case("52 with the buffer full", 52, Bytes().by(0).by(0).w(0).add(kEntry));
    // Records are 18 bytes long, so this points at record 79, the last one. After the call the
    // pointer and A5 both still name it, which means that the next record overwrites it and
    // nothing is written past the buffer.
    c.ram32(brmk::display_record_ptr, ext(kRecord0 + 18 * 79));
    c.stand_in(kEmptyReport, bench::StandInKind::Return);
    c.bypass.push_back(kEmptyReport);
    const Result r = expect_arrival(c, kSkip);
    EXPECT_EQ(r.cpu.A[5], ext(kRecord0 + 18 * 79));
    EXPECT_EQ(ram32(r.final, brmk::display_record_ptr), ext(kRecord0 + 18 * 79));
    // The hook's address is the second trace of the full buffer, beside the call to the report
    // routine found in the journal below.
    EXPECT_EQ(ram32(r.final, brmk::routine_hook), 0x0C5B52u);
    ASSERT_FALSE(r.journal.empty());
    EXPECT_EQ(r.journal[0].at, kEmptyReport);
}

// ---------------------------------------------------------------------------
// The placement, branch and object-state commands.

TEST(PlaceCommands, AlternativeOrigins) {
    auto origins = [](Case& c) {
        // Four pairs of X and Y words, one each for commands 38 to 41. They replace the object's
        // position instead of adding to it: 38 gives -5 + 128 = 123 and 200 + 144 = 344, with no
        // share of (100, 50).
        const int16_t v[8] = {-5, 200, 10, 20, -30, -40, 0x7F00, 0};
        for (int i = 0; i < 8; ++i)
            c.ram16(kObject + brmk::object_origins + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(v[i]));
    };
    auto origin = [](uint32_t a3, uint32_t a4) {
        return [=](const Result& r) {
            EXPECT_EQ(r.cpu.A[3], a3);
            EXPECT_EQ(r.cpu.A[4], a4);
        };
    };
    // Command 37 leaves every register in its place, so its row names none that may change and has
    // no origin check.
    run_rows(origins,
             {
                 {"38", 38, kEntry, nullptr, kContinue, std::nullopt, at_list(0), "a3 a4", origin(123, 344)},
                 {"39", 39, kEntry, nullptr, kContinue, std::nullopt, at_list(0), "a3 a4", origin(138, 164)},
                 {"40", 40, kEntry, nullptr, kContinue, std::nullopt, at_list(0), "a3 a4", origin(98, 104)},
                 {"41", 41, kEntry, nullptr, kContinue, std::nullopt, at_list(0), "a3 a4", origin(0x7F80, 144)},
                 {"37", 37, kEntry, nullptr, kContinue, std::nullopt, at_list(0)},
             });
}

struct Box {
    uint16_t width, half, height, left, top, x, y;
};
// Reads back the seven words that commands 43 to 46 write to a linked object, in the order of Box,
// so that an expected row can be compared in one go.
Box box_of(const bench::Memories& m, uint32_t at) {
    return {ram16(m, at + brmk::object_width),   ram16(m, at + brmk::object_half_width),
            ram16(m, at + brmk::object_height),  ram16(m, at + brmk::object_box_left),
            ram16(m, at + brmk::object_box_top), ram16(m, at + brmk::object_x),
            ram16(m, at + brmk::object_y)};
}

TEST(PlaceCommands, LinkedObjectsBox) {
    // Width 32, height 16, offset (8, -16): six bytes, hence at_list(6) below.
    const Bytes ops = Bytes().by(32).by(16).w(8).w(static_cast<uint16_t>(-16));
    struct Link {
        int k;
        uint8_t facing_x, facing_y;
        int links;  // down the chain
        Box want;
    };
    // Unmirrored, left is 100 + 8 = 108 and top is 50 - 16 = 34. Mirrored in X, left is 100 - 8 -
    // 32 = 60; mirrored in Y, top is 50 + 16 - 16 = 50. The position is the middle of the lower
    // edge: left + 16 and top + 16. The last row shows that the sign bit decides, as $80 is not
    // mirrored and $7F is.
    const std::vector<Link> rows = {
        {43, 0xFF, 0xFF, 1, {32, 16, 16, 108, 34, 124, 50}}, {43, 0x00, 0xFF, 1, {32, 16, 16, 60, 34, 76, 50}},
        {43, 0xFF, 0x00, 1, {32, 16, 16, 108, 50, 124, 66}}, {44, 0xFF, 0xFF, 2, {32, 16, 16, 108, 34, 124, 50}},
        {45, 0xFF, 0xFF, 3, {32, 16, 16, 108, 34, 124, 50}}, {46, 0x80, 0x7F, 4, {32, 16, 16, 108, 50, 124, 66}},
    };
    for (const Link& row : rows) {
        Case c = command_case("command " + std::to_string(row.k) + " " + std::to_string(row.facing_x) + "/" +
                                  std::to_string(row.facing_y),
                              row.k, Bytes().add(ops).add(kEntry));
        c.ram8(kObject + brmk::object_facing_x, row.facing_x).ram8(kObject + brmk::object_facing_y, row.facing_y);
        // Builds a chain of four objects $40 bytes apart, each one linked from the one before. All
        // four exist in each case, so a command that goes one link too far writes to a real object
        // and is caught below.
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t from = i == 0 ? kObject : kLinked + 0x40 * (i - 1);
            c.ram32(from + brmk::object_link, ext(kLinked + 0x40 * i));
            // Markers in the low halves of X and Y. The box must set the whole-pixel words and
            // leave these alone.
            c.ram16(kLinked + 0x40 * i + 2, 0x1234).ram16(kLinked + 0x40 * i + 6, 0x5678);  // the fraction words
        }
        const Result r = expect_arrival(c, kContinue);
        EXPECT_EQ(r.cpu.A[2], at_list(6));
        expect_kept(r, "", c.name);
        // Command 45 follows three links, so its target is kLinked + $80.
        const uint32_t target = kLinked + 0x40 * static_cast<uint32_t>(row.links - 1);
        const Box got = box_of(r.final, target);
        const Box& w = row.want;
        EXPECT_EQ(std::vector<uint16_t>({got.width, got.half, got.height, got.left, got.top, got.x, got.y}),
                  std::vector<uint16_t>({w.width, w.half, w.height, w.left, w.top, w.x, w.y}))
            << c.name;
        EXPECT_EQ(ram16(r.final, target + 2), 0x1234) << c.name;
        EXPECT_EQ(ram16(r.final, target + 6), 0x5678) << c.name;
        // The objects passed on the way, and those beyond the target, must not receive a width.
        for (uint32_t i = 0; i < 4; ++i) {
            if (kLinked + 0x40 * i != target) {
                EXPECT_EQ(ram16(r.final, kLinked + 0x40 * i + brmk::object_width), 0) << c.name << ": link " << i;
            }
        }
    }
}

TEST(PlaceCommands, ALinklessObjectEntersTheErrorTrapBeforeReadingOrWriting) {
    for (int k : {43, 44, 45, 46}) {
        // No link is set, so even command 46, which would follow four, has to stop at the first.
        // A2 still at the first operand shows that the operands were not taken, and the zero words
        // at kLinked show that no box was written.
        Case c = command_case("command " + std::to_string(k) + " without a link", k,
                              Bytes().by(32).by(16).w(8).w(0).add(kEntry));
        const Result r = expect_arrival(c, kErrorTrap);
        EXPECT_EQ(r.cpu.A[2], at_list(0)) << c.name;
        for (uint32_t a = 0; a < 0x80; a += 2) EXPECT_EQ(ram16(r.final, kLinked + a), 0) << c.name;
    }
}

TEST(PlaceCommands, BackgroundBlock) {
    struct Block {
        const char* name;
        uint8_t facing_x, facing_y, highlight, kind;
        uint16_t write_word, x, y, attr;
    };
    // Twelve bytes: the write word for each X facing, 2 by 3 units of 16 pixels, the offset (10,
    // -20) and the attribute word.
    const Bytes ops = Bytes().w(0x0102).w(0x0304).by(2).by(3).w(10).w(static_cast<uint16_t>(-20)).w(0xA123);
    // Mirroring turns the offset over and takes off the block's size: X is 100 - 10 - 32 = 58 and
    // Y is 50 + 20 - 48 = 22. X facing alone picks the write word. A negative kind replaces its
    // high byte with $FF, so $0304 becomes $FF04. Highlight bit 2 ORs $6000 into the attribute:
    // $A123 becomes $E123.
    const std::vector<Block> rows = {
        {"as drawn", 0xFF, 0xFF, 0, 0, 0x0102, 110, 30, 0xA123},
        {"mirrored", 0x00, 0x00, 0, 0, 0x0304, 100 - 10 - 32, 50 + 20 - 48, 0xA123},
        {"highlight bit 2: palette 3", 0xFF, 0x80, 0x84, 0x05, 0x0102, 110, 30, 0xE123},
        {"highlight without bit 2", 0xFF, 0xFF, 0x03, 0, 0x0102, 110, 30, 0xA123},
        {"negative kind", 0x7F, 0xFF, 0, 0x80, 0xFF04, 100 - 10 - 32, 30, 0xA123},
    };
    for (const Block& row : rows) {
        Case c = command_case(std::string("50 ") + row.name, 50, Bytes().add(ops).add(kEntry));
        c.ram8(kObject + brmk::object_facing_x, row.facing_x).ram8(kObject + brmk::object_facing_y, row.facing_y);
        c.ram8(kObject + brmk::object_highlight, row.highlight).ram8(kObject + brmk::object_kind, row.kind);
        const Result r = expect_arrival(c, kContinue);
        EXPECT_EQ(r.cpu.A[2], at_list(12)) << c.name;
        expect_kept(r, "d6", c.name);
        const bench::Memories& m = r.final;
        EXPECT_EQ(ram16(m, brmk::scroll_values), row.x) << c.name;
        EXPECT_EQ(ram16(m, brmk::scroll_values + 2), row.y) << c.name;
        EXPECT_EQ(ram8(m, brmk::scroll_values + 4), 2) << c.name;
        EXPECT_EQ(ram8(m, brmk::scroll_values + 5), 3) << c.name;
        EXPECT_EQ(ram16(m, brmk::scroll_values + 6), row.attr) << c.name;
        EXPECT_EQ(ram16(m, brmk::scroll_values + 10), row.write_word) << c.name;
        // The flag that goes with the block's values. It is expected in every row, whatever the
        // facing, highlight or kind.
        EXPECT_EQ(ram8(m, brmk::level_loop_flags + 3), 1) << c.name;
    }
}

TEST(PlaceCommands, BranchesAndStateBytes) {
    const Bytes word_ops = Bytes().w(0x0010).w(0xBEEF).add(kEntry);
    auto extra_is = [](uint16_t v) {
        return [=](const Result& r) { EXPECT_EQ(ram16(r.final, brmk::anim_cond_extra), v); };
    };
    // Commands 53 and 54 read neighbouring bytes. The rows put a 9 in the one that must not be
    // read, so a mix-up would change the product.
    auto flags = [](uint8_t a, uint8_t b) {
        return fields({{brmk::anim_cond_flags, a}, {brmk::anim_cond_flags + 1, b}});
    };
    auto highlight_is = [](uint8_t v) {
        return [=](const Result& r) { EXPECT_EQ(ram8(r.final, kObject + brmk::object_highlight), v); };
    };
    // The $5A5A in some expected values is what the register held before: a plain operand replaces
    // its low word. The products of 53 and 54 fill the whole register: 12 * 2 = 24, and $0100 *
    // $FF = $FF00 without a sign. Command 68 likewise keeps $1111 in the upper half of D7 and
    // leaves through kKeepD7, so its value lasts into the next entry.
    run_rows(
        nullptr,
        {
            {"51 while +$76 is set", 51, word_ops, fields({}, {{kObject + brmk::object_hold_word, 1}}), kJumpTail,
             0x5A5A0010u, at_list(4), "d4", extra_is(0xBEEF)},
            {"51 while +$76 is 0", 51, word_ops, nullptr, kContinue, std::nullopt, at_list(4), "d4", extra_is(0)},
            {"53 with s 12 and $FFF836 = 2", 53, Bytes().w(12), flags(2, 9), kJumpTail, 24, at_list(2), "d4"},
            {"53 with $FFF836 = 0", 53, Bytes().w(12), flags(0, 9), kJumpTail, 0, at_list(2), "d4"},
            {"53 unsigned: s $0100, byte $FF", 53, Bytes().w(0x0100), flags(0xFF, 0), kJumpTail, 0xFF00, at_list(2),
             "d4"},
            {"54 with s 8 and $FFF837 = 3", 54, Bytes().w(8), flags(9, 3), kJumpTail, 24, at_list(2), "d4"},
            {"55 on frame 64", 55, kEntry, counter(64), kContinue, std::nullopt, at_list(0), "", highlight_is(8)},
            {"55 on frame 65", 55, kEntry, counter(65), kContinue, std::nullopt, at_list(0), "", highlight_is(0)},
            {"56 on frame 128", 56, kEntry, counter(128), kContinue, std::nullopt, at_list(0), "", highlight_is(10)},
            {"56 on frame 96", 56, kEntry, counter(96), kContinue, std::nullopt, at_list(0), "", highlight_is(0)},
            {"62 with $1203", 62, Bytes().w(0x1203), nullptr, kContinue, 0x5A5A1203u, at_list(2), "",
             [](const Result& r) { EXPECT_EQ(ram8(r.final, kObject + brmk::object_state), 3); }},
            {"68 with 5", 68, Bytes().w(5).add(kEntry), nullptr, kKeepD7, std::nullopt, at_list(2), "d7",
             [](const Result& r) { EXPECT_EQ(r.cpu.D[7], 0x11110005u); }},
            {"70 with sprite_attr_mode 0", 70, Bytes().w(0xFFF0), nullptr, kJumpTail, 0x5A5AFFF0u, at_list(2)},
            {"70 with sprite_attr_mode 1", 70, Bytes().w(0xFFF0), fields({{brmk::sprite_attr_mode, 1}}), kContinue,
             std::nullopt, at_list(2)},
        });
}

TEST(PlaceCommands, ContactPoint) {
    struct Point {
        const char* name;
        int k;
        Bytes list;
        uint8_t facing_x, mode;
        int16_t x, y;
        uint32_t a2;
    };
    // Command 61 takes the offset from the entry behind it, (4, -6), and leaves that entry to be
    // drawn; 63 has two words of its own. X turns over with the facing: 100 + 30 = 130 for an
    // offset of -30. For 61 the movement mode turns Y over, so 50 + 6 = 56.
    const std::vector<Point> rows = {
        {"61 as drawn", 61, kEntry, 0xFF, 0, 104, 44, at_list(0)},
        {"61 mirrored, movement mode set", 61, kEntry, 0x00, 1, 96, 56, at_list(0)},
        {"63 as drawn", 63, Bytes().w(static_cast<uint16_t>(-30)).w(12).add(kEntry), 0x80, 0, 70, 62, at_list(4)},
        {"63 mirrored", 63, Bytes().w(static_cast<uint16_t>(-30)).w(12).add(kEntry), 0x7F, 0, 130, 62, at_list(4)},
    };
    for (const Point& row : rows) {
        Case c = command_case(row.name, row.k, row.list);
        c.ram8(kObject + brmk::object_facing_x, row.facing_x).ram8(kObject + brmk::object_move_mode, row.mode);
        c.ram8(kObject + brmk::object_facing_y, 0);  // plays no part
        const Result r = expect_arrival(c, kContinue);
        EXPECT_EQ(r.cpu.A[2], row.a2) << row.name;
        expect_kept(r, "d4", row.name);
        EXPECT_EQ(static_cast<int16_t>(ram16(r.final, brmk::contact_point)), row.x) << row.name;
        EXPECT_EQ(static_cast<int16_t>(ram16(r.final, brmk::contact_point + 2)), row.y) << row.name;
    }
}

TEST(PlaceCommandsDrawn, HeightAdjustmentContactEntryAndThePriorityRequest) {
    const Bytes second = Bytes().entry(0x00, 0x020000, 0x00, 0x00, 0, 0);
    struct Run {
        const char* name;
        int k;
        Bytes list;
        uint16_t t;
        // Has one value for each record expected, in drawing order, and attrs runs alongside it.
        // The length is also the expected number of records.
        std::vector<int16_t> ys;  // Y of each record
        std::vector<uint16_t> attrs;
    };
    // kEntry lies at 194 - 6 = 188. Command 68 lifts one entry by 5 and the next is back at 194; a
    // command in between, even 37, drops the lift. The request of 71 waits through an entry that
    // 67 skips and goes to the first one drawn: $8000 on the second entry at t = 1, $A000 on
    // kEntry at t = 2.
    const std::vector<Run> rows = {
        {"68 raises the next piece", 68, Bytes().w(5).add(kEntry).add(second).cmd(1), 0, {188 - 5, 194}, {0x2000, 0}},
        {"68 then 37 keeps nothing", 68, Bytes().w(5).cmd(37).add(kEntry).cmd(1), 0, {188}, {0x2000}},
        {"61 leaves its entry to be drawn next", 61, Bytes().add(kEntry).cmd(1), 0, {188}, {0x2000}},
        {"71 then an entry 67 skips", 71, Bytes().cmd(67).w(2).add(kEntry).add(second).cmd(1), 1, {194}, {0x8000}},
        {"71 then an entry 67 draws",
         71,
         Bytes().cmd(67).w(2).add(kEntry).add(second).cmd(1),
         2,
         {188, 194},
         {0xA000, 0}},
    };
    for (const Run& row : rows) {
        Case c = command_case(row.name, row.k, row.list);
        c.ram16(brmk::frame_counter, row.t);
        const Drawn d = draw(c);
        // The loop indexes the records by the expected list, so a difference in number has to stop
        // the test here.
        ASSERT_EQ(d.records.size(), row.ys.size()) << row.name;
        for (size_t i = 0; i < row.ys.size(); ++i) {
            EXPECT_EQ(d.records[i].y, row.ys[i]) << row.name << " record " << i;
            EXPECT_EQ(d.records[i].attr, row.attrs[i]) << row.name << " record " << i;
        }
    }
}

// ---------------------------------------------------------------------------
// A zero divisor.

TEST(CycleCommandsDeathTest, AZeroDivisorTakesTheZeroDivideTrapAtTheDivu) {
    // In this style the child process starts the test program afresh instead of carrying on from a
    // fork, which is the sounder choice when the process may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Zero {
        const char* name;
        int k;
        Bytes list;
        // A regular expression matched against what the dying process prints, so the brackets are
        // escaped. Vector 5 is the 68000's zero divide, and the pc tells which division trapped.
        const char* line;
    };
    // Command 66 divides twice, first by a and then by b, so each zero must be reported at its own
    // address. The row with b = 0 needs no table, since the trap comes before any entry could be
    // read.
    const std::vector<Zero> rows = {
        {"66 with a = 0", 66, Bytes().by(0).by(3).add(table(3)).add(kEntry), "\\[ILLEGAL\\] m68k trap vec=5 pc=0B8480"},
        {"66 with b = 0", 66, Bytes().by(2).by(0).add(kEntry), "\\[ILLEGAL\\] m68k trap vec=5 pc=0B848A"},
        {"67 with n = 0", 67, Bytes().w(0).add(kEntry), "\\[ILLEGAL\\] m68k trap vec=5 pc=0B84AA"},
    };
    for (const Zero& z : rows) {
        Case c = command_case(z.name, z.k, z.list);
        // Any counter would do for a zero divisor; 77 gives the second row a plain first quotient,
        // 38, on its way to the second division.
        c.ram16(brmk::frame_counter, 77);
        EXPECT_DEATH(bench::run(c), z.line) << z.name;
    }
}

// ---------------------------------------------------------------------------
// Against the floor, from random states.

TEST(CycleCommands, PhaseStepLookAtAndDividedCounterAgreeWithTheFloor) {
    // A fixed seed gives the same thirty cases on every run, so the number in a failing case's
    // name is enough to find it again.
    std::mt19937 rng(39);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        Case c;
        c.name = "phase step, 52 and 66 from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_tables(c);
        // Both start at 1 because a zero would trap instead of returning. With b at most 8, the
        // list for command 66 takes at most 44 bytes and stays clear of the second list $100
        // further on.
        const uint8_t a = static_cast<uint8_t>(1 + rng() % 255), b = static_cast<uint8_t>(1 + rng() % 8);
        Bytes list = Bytes().cmd(66).by(a).by(b);
        for (int i = 0; i < b; ++i) list.l(rng());
        list.add(kEntry);
        lay_list(c, kList, list);
        const uint32_t look = kList + 0x100;
        lay_list(c, look,
                 Bytes()
                     .cmd(52)
                     .by(static_cast<uint8_t>(rng()))
                     .by(static_cast<uint8_t>(rng()))
                     .w(static_cast<uint16_t>(rng()))
                     .entry(static_cast<uint8_t>(rng() & 0x7F), rng(), static_cast<uint8_t>(rng()),
                            static_cast<uint8_t>(rng()), static_cast<int8_t>(rng()), static_cast<int8_t>(rng())));
        // Indices 0 to 81 take in the ordinary case, the last record (79) and starting points
        // beyond it.
        c.ram32(brmk::display_record_ptr, ext(kRecord0 + 18 * (rng() % 82)));
        // Clearing the low two bits makes the frame a multiple of 4, so the phase step has a
        // chance to act.
        c.ram16(brmk::frame_counter, static_cast<uint16_t>(rng() & ~3u));  // the step's own frame
        // The commands leave by these addresses instead of returning to a caller, so each one gets
        // a plain return to let the next call run.
        for (uint32_t at : {kDraw, kSkip, kEmptyReport}) c.stand_in(at, bench::StandInKind::Return);
        c.bypass = {kDraw, kSkip, kEmptyReport};
        // The counter stands still over the three rounds, so the later phase calls meet a frame
        // already dealt with, while the record pointer goes on from the round before.
        for (int i = 0; i < 3; ++i) {
            c.call(kPhaseStep, bench::Registers{});
            bench::Registers in;
            in.a[0] = ext(kObject);
            // A0 holds the object and A2 the address after the command word, as the interpreter's
            // dispatch would leave them. Command 52 below also needs the origin in A3 and A4.
            in.a[2] = ext(kList + 2);
            c.call(handler(66), in);
            in.a[2] = ext(look + 2);
            in.a[3] = rng();
            in.a[4] = rng();
            c.call(handler(52), in);
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

// ---------------------------------------------------------------------------
// One object's list for 48 frames: phase pieces, a look-at piece, a linked
// object's box, a contact point and a background block, while the player's
// reference point moves, drawn through the animation step.

constexpr int kFlowFrames = 48;

struct Expected3 {
    uint32_t piece;
    int16_t x, y;
};
constexpr uint32_t kFlowList = kList;

struct FlowState {
    int16_t x, y, px, py;
    uint8_t facing_x;
};

// The object drifts right and up while the point runs from X 40 to 604 and from Y 200 to -35. It
// starts to the left of the object and below it and ends to the right and above, so both signs of
// the look-at distance occur. The facing changes every 8 frames.
FlowState flow_state(int f) {
    return {static_cast<int16_t>(200 + f), static_cast<int16_t>(120 - f / 3), static_cast<int16_t>(40 + 12 * f),
            static_cast<int16_t>(200 - 5 * f), static_cast<uint8_t>(f / 8 % 2 ? 0x00 : 0xFF)};
}

// Commands 65, 59 and 35 each ask for the phase, so the step is asked for three times a frame and
// must still count once. The drawn pieces come first; the linked box, contact point and background
// block then add no record, which keeps the count at four.
Bytes flow_list() {
    return Bytes()
        .cmd(65)
        .add(table(12))
        .entry(0, 0x040000, 0, 0x00, -4, -4)
        .cmd(59)
        .add(table(6))
        .entry(0, 0x040100, 0, 0x00, 4, -4)
        .cmd(35)
        .by(0x02)
        .by(0xFE)
        .cmd(52)
        .by(16)
        .by(8)
        .w(static_cast<uint16_t>(-10))
        .entry(0, 0x050000, 0, 0x11, 2, 3)
        .cmd(43)
        .by(24)
        .by(12)
        .w(6)
        .w(static_cast<uint16_t>(-8))
        .cmd(63)
        .w(static_cast<uint16_t>(-7))
        .w(9)
        .cmd(50)
        .w(0x0011)
        .w(0x0022)
        .by(1)
        .by(2)
        .w(3)
        .w(4)
        .w(0x2345)
        .cmd(1);
}

// The test's own model of command 52 for one axis. The size of the distance is scaled and the sign
// applied afterwards, so the rounding is toward the start in both directions: -64 with n = 8 moves
// 4 to the left, and 200 with n = 16 would give 25 and is cut to 16.
int16_t look(int16_t from, int16_t to, uint8_t n) {
    const int16_t d = static_cast<int16_t>(to - from);
    uint32_t m = static_cast<uint32_t>(std::abs(static_cast<int>(d))) * n / 128;
    if (m > n) m = n;
    return static_cast<int16_t>(d < 0 ? from - static_cast<int16_t>(m) : from + static_cast<int16_t>(m));
}

TEST(CyclePlaceFlow, FortyEightFramesWhileThePointMoves) {
    Case c;
    c.name = "phase, look-at, linked box, contact point and background block, 48 frames";
    use_interpreter(c);
    lay_tables(c);
    lay_list(c, kFlowList, flow_list());
    lay_frame_script(c, kObject, kFlowList);
    c.ram16(brmk::display_attr_word, 0xFFFF).ram32(brmk::display_record_ptr, ext(kRecord0));
    c.ram32(kObject + brmk::object_link, ext(kLinked));
    c.ram8(kObject + brmk::object_facing_y, 0xFF);
    // The writer functions are parameters because the same state goes to two places: into the case
    // before the run for frame 0, and into live memory between frames for the rest.
    auto set = [](int f, auto poke8, auto poke16) {
        const FlowState s = flow_state(f);
        poke16(kObject + brmk::object_x, s.x);
        poke16(kObject + brmk::object_y, s.y);
        poke16(brmk::current_box, s.px);
        poke16(brmk::current_box + 2, s.py);
        poke8(kObject + brmk::object_facing_x, s.facing_x);
    };
    set(
        0, [&](uint32_t a, uint8_t v) { c.ram8(a, v); },
        [&](uint32_t a, int16_t v) { c.ram16(a, static_cast<uint16_t>(v)); });
    // Called after frame f, so it prepares the state for f + 1. The record pointer goes back to
    // the start as well; otherwise the records would pile up from frame to frame, and neither the
    // count of four nor the record indices below would hold.
    c.after_frame = [set](int f) {
        set(
            f + 1, [](uint32_t a, uint8_t v) { glue_poke8(a, v); },
            [](uint32_t a, int16_t v) { glue_poke16(a, static_cast<uint16_t>(v)); });
        glue_poke32(brmk::display_record_ptr, ext(kRecord0));
    };
    // The wait comes first, so the step for index f runs with the counter at f + 1, and
    // frame_ends[f] holds its results.
    for (int f = 0; f < kFlowFrames; ++f) {
        c.call(kFrameWait);
        c.call(kAnimationStep, step_registers(kObject, kFlowList));
    }
    c.frame_limit = kFlowFrames + 2;
    c.keep_frames = true;
    const Result r = benchtest::expect_case(c);
    ASSERT_GE(r.frame_ends.size(), static_cast<size_t>(kFlowFrames));

    // A second copy of the phase rule, driven by the counter found in each snapshot. Starting
    // phase_frame at 0 means that a counter of 0 would not count as a step.
    int phase = 0, phase_frame = 0, steps = 0;
    for (int f = 0; f < kFlowFrames; ++f) {
        const bench::Memories& m = r.frame_ends[static_cast<size_t>(f)];
        const FlowState s = flow_state(f);
        const int t = ram16(m, brmk::frame_counter);
        if (t % 4 == 0 && t != phase_frame) {
            phase = (phase + 1) % 12;
            phase_frame = t;
            ++steps;
        }
        EXPECT_EQ(ram16(m, brmk::anim_phase), phase) << "frame " << f;
        const bool mirrored = s.facing_x == 0;
        const int16_t ox = static_cast<int16_t>(s.x + 128), oy = static_cast<int16_t>(s.y + 144);
        // The pieces: the entries go through the fill (mirrored with the
        // object), the built phase entry too; the look-at record does not.
        auto fill_x = [&](int dx, int width) { return static_cast<int16_t>(mirrored ? ox - width - dx : ox + dx); };
        const Bytes built = phase_entry(phase);
        // The cast to a signed byte drops the carry, as the byte addition in the work buffer does:
        // at phase 1, $1F + $FE leaves $1D, which is 29.
        const int bdx = static_cast<int8_t>(built.b[6] + 0x02), bdy = static_cast<int8_t>(built.b[7] + 0xFE);
        // The entry's own offset (2, 3) and dy0 count before the distance is taken, and mirroring
        // does not turn them over. At f = 0 X starts at 202, the point is at 40, and the limit of
        // 16 gives 186; Y goes from 113 toward 200 by 87 * 8 / 128 = 5, to 118.
        const int16_t lx = look(static_cast<int16_t>(s.x + 2), s.px, 16),
                      ly = look(static_cast<int16_t>(s.y - 10 + 3), s.py, 8);
        const std::vector<Expected3> want = {
            {in_list(phase), fill_x(-4, 8), static_cast<int16_t>(oy - 4)},
            {in_list(phase % 6), fill_x(4, 8), static_cast<int16_t>(oy - 4)},
            {0x030000u + 0x100u * static_cast<uint32_t>(phase), fill_x(bdx, 8), static_cast<int16_t>(oy + bdy)},
            {0x050000u, static_cast<int16_t>(lx + 128), static_cast<int16_t>(ly + 144)},
        };
        // Four records for each frame, in the order of the list. The loop reads them by index, so
        // a wrong number stops the test here.
        ASSERT_EQ(records_taken(m), static_cast<int>(want.size())) << "frame " << f;
        for (size_t i = 0; i < want.size(); ++i) {
            const Record got = record(m, static_cast<int>(i));
            EXPECT_EQ(got.piece, want[i].piece) << "frame " << f << " record " << i;
            EXPECT_EQ(got.x, want[i].x) << "frame " << f << " record " << i << ": " << to_string(got);
            EXPECT_EQ(got.y, want[i].y) << "frame " << f << " record " << i << ": " << to_string(got);
        }
        // The linked object's 24 x 12 box at (6, -8), mirrored with the object.
        const Box got = box_of(m, kLinked);
        const int16_t left = static_cast<int16_t>(mirrored ? s.x - 6 - 24 : s.x + 6);
        // Y facing stays at $FF for the whole run, so the vertical offsets keep their sign in
        // every frame.
        const int16_t top = static_cast<int16_t>(s.y - 8);
        EXPECT_EQ(std::vector<uint16_t>({got.width, got.half, got.height, got.left, got.top, got.x, got.y}),
                  std::vector<uint16_t>({24, 12, 12, static_cast<uint16_t>(left), static_cast<uint16_t>(top),
                                         static_cast<uint16_t>(left + 12), static_cast<uint16_t>(top + 12)}))
            << "frame " << f;
        // The contact point (-7, 9): X turned over when mirrored.
        EXPECT_EQ(static_cast<int16_t>(ram16(m, brmk::contact_point)),
                  static_cast<int16_t>(mirrored ? s.x + 7 : s.x - 7))
            << "frame " << f;
        EXPECT_EQ(static_cast<int16_t>(ram16(m, brmk::contact_point + 2)), static_cast<int16_t>(s.y + 9))
            << "frame " << f;
        // The background block: 1 x 2 units at (3, 4).
        EXPECT_EQ(static_cast<int16_t>(ram16(m, brmk::scroll_values)),
                  static_cast<int16_t>(mirrored ? s.x - 3 - 16 : s.x + 3))
            << "frame " << f;
        EXPECT_EQ(static_cast<int16_t>(ram16(m, brmk::scroll_values + 2)), static_cast<int16_t>(s.y + 4))
            << "frame " << f;
        EXPECT_EQ(ram16(m, brmk::scroll_values + 10), mirrored ? 0x0022 : 0x0011) << "frame " << f;
        EXPECT_EQ(ram16(m, brmk::scroll_values + 6), 0x2345) << "frame " << f;
    }
    // Makes sure that the phase really moved during the run; with a counter that stood still, the
    // comparisons above would all be made at one phase.
    EXPECT_GE(steps, 10);
}

}  // namespace
