// The display-list piece-selection commands 15, 17/19, 20/21, 22-30, 33 and
// 34 on the routine bench: each handler entered as the interpreter's
// dispatch leaves it, with the piece value, list pointer and continuation it
// leaves (tables of the worked examples); the records they lead to through
// the game's interpreter, drawing and not drawing; the frame-counter handlers
// against the floor; and one list of every command drawn for 64 frames.
#include <gtest/gtest.h>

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

// ---------------------------------------------------------------------------
// The cartridge's tables, as fixtures.

constexpr uint32_t kCellTable = brmk::cell_piece_table;
// The index is the command number minus 23, so commands 23 to 26 read tables 0 to 3. The tests,
// cycle_piece and flow_expected rely on the same numbering.
constexpr uint32_t kCycleTables[4] = {brmk::cycle_piece_table_a, brmk::cycle_piece_table_b, brmk::cycle_piece_table_c,
                                      brmk::cycle_piece_table_d};
// The word $9000 has its top bit set, so it tells an unsigned addition from a signed one: $018380
// + $9000 is $021380, where sign extension would give $011380.
constexpr uint16_t kSlowWords[4] = {0x0010, 0x9000, 0x0400, 0x7FF0};
// $C0 does for a byte what $9000 does for a word: $0192A0 + $C0 is $019360, while a sign-extended
// byte would give $019260.
constexpr uint8_t kBlinkBytes[2] = {0x40, 0xC0};

// The top byte is clear, so the $02 that command 22 puts there can be seen: entry 1 is $00010820
// in the table and $02010820 in the work buffer.
uint32_t cell_piece(int i) { return 0x00010800u + 0x20u * static_cast<uint32_t>(i); }
// The table number sits in bits 20-21 and the entry number in bits 8-9, which keeps the sixteen
// longs distinct: table 3, entry 1 is $C0300111. The nonzero top byte shows that the handlers pass
// the long on unmasked.
uint32_t cycle_piece(int table, int i) {
    return 0xC0000011u | static_cast<uint32_t>(table) << 20 | static_cast<uint32_t>(i) << 8;
}
// Entry 3 also has a nonzero top byte ($81F00300), so a handler that trimmed the long to 24 bits
// would fail on it.
uint32_t origin_piece(int i) { return (i == 3 ? 0x81F00000u : 0x00F00000u) + 0x100u * static_cast<uint32_t>(i); }
// The index counts longs from the start of the table, so the first one laid is 1 and a piece
// offset of 20 selects j = 5, $90E00140.
uint32_t blink_table_piece(int j) { return (j == 5 ? 0x90E00000u : 0x00E00000u) + 0x40u * static_cast<uint32_t>(j); }

// Lays the tables that commands 22 to 27, 33 and 34 read. The expected values come from the same
// generator functions, so a changed fixture value moves both sides together.
void lay_tables(Case& c) {
    Bytes cell, origin, blink;
    for (int i = 0; i < 4; ++i) {
        cell.l(cell_piece(i));
        origin.l(origin_piece(i));
        Bytes cycle;
        for (int j = 0; j < 4; ++j) cycle.l(cycle_piece(i, j));
        c.piece_bytes(kCycleTables[i], cycle.b);
    }
    Bytes slow;
    for (uint16_t w : kSlowWords) slow.w(w);
    // Starting at 1 keeps j equal to the byte offset divided by 4, since these longs are laid from
    // offset 4 on.
    for (int j = 1; j <= 5; ++j) blink.l(blink_table_piece(j));
    c.piece_bytes(kCellTable, cell.b);
    c.piece_bytes(brmk::slow_piece_offsets, slow.b);
    c.piece_bytes(brmk::origin_piece_table, origin.b);
    c.piece_bytes(brmk::blink_piece_bytes, {kBlinkBytes[0], kBlinkBytes[1]});
    c.piece_bytes(brmk::blink_piece_table + 4, blink.b);  // the long at offset 0 is code
}

// The entry the commands draw: slot byte 5, piece $012345, attribute $20,
// 16 x 16, X offset 4, Y offset -6.
const Bytes kEntry = Bytes().entry(0x05, 0x012345, 0x20, 0x11, 4, -6);
// The piece part of kEntry without its slot byte, which is what the handlers that mask the first
// long hand on.
constexpr uint32_t kEntryPiece = 0x012345;
constexpr uint32_t kOperand = 0x00ABCDEF;

// Offsets count from just past the two-byte command word. at_list(0) therefore means that nothing
// after the command was consumed, and at_list(4) that one long was.
uint32_t at_list(uint32_t offset) { return ext(kList + 2 + offset); }

// Sets what commands 17 and 19 read from the first player. The sign of the mode picks the branch:
// zero skips the entry, negative lowers it by the Y speed, positive changes its piece. A direction
// of 0 means moving down, so the speed counts only then.
void player(Case& c, uint8_t mode, uint16_t y_speed = 0, uint8_t y_dir = 0) {
    c.ram8(kPlayerA + brmk::player_piece_mode, mode);
    c.ram16(kPlayerA + brmk::object_y_speed, y_speed).ram8(kPlayerA + brmk::object_y_dir, y_dir);
}

// ---------------------------------------------------------------------------
// Each handler alone: where it goes, with which piece value and list pointer.

TEST(SelectCommands, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_SPRITES_CASES, "dlcmd_select_"))
        benchtest::expect_case_file(file);
}

// The operand long is passed over on both branches, so the list pointer is at_list(4) in each row.
// The $80 row pins an unsigned comparison: as a signed byte it would be below five and would draw
// the operand.
TEST(SelectCommands, OperandPieceWhileTheIdleCountdownIsBelowFive) {
    const Bytes list = Bytes().l(kOperand).add(kEntry);
    auto idle = [](uint8_t v) { return fields({{kObject + brmk::object_idle_count, v}}); };
    run_rows(lay_tables, {
                             {"15 at countdown 4", 15, list, idle(4), kDraw, kOperand, at_list(4)},
                             {"15 at countdown 0", 15, list, idle(0), kDraw, kOperand, at_list(4)},
                             {"15 at countdown 5", 15, list, idle(5), kContinue, std::nullopt, at_list(4), "d7"},
                             {"15 at countdown $80", 15, list, idle(0x80), kContinue, std::nullopt, at_list(4), "d7"},
                         });
}

// Commands 17 and 19 are held to the same results. The list is one 8-byte entry and two 2-byte
// commands, and those 12 bytes are what a mode of zero has to step over.
TEST(SelectCommands, FirstPlayersPieces) {
    const Bytes list = Bytes().add(kEntry).cmd(37).cmd(37);
    // The handlers copy the entry's X offset, 4 in kEntry, into this byte of the drawn record, and
    // they do so in the mode 0 case too, where the entry itself is skipped.
    auto state_is_x_offset = [](const std::string& name) {
        return
            [name](const Result& r) { EXPECT_EQ(ram8(r.final, kObject + brmk::object_state), 4) << name << ": +$21"; };
    };
    auto raised = [](uint16_t y_speed, uint8_t y_dir) {
        return [=](Case& c) {
            player(c, 0x80, y_speed, y_dir);
            // The low bits are preset so that the later check for $80001234 proves two things: bit
            // 31 gets set and the rest of the selector is kept.
            c.ram32(brmk::display_list_selector, 0x00001234);
        };
    };
    // Both fields belong to the drawn record. The piece moves by $1380 when both are zero and by
    // $80 when either is set: $012345 becomes $0136C5 or $0123C5.
    auto stepped = [](uint8_t base, uint16_t landing) {
        return [=](Case& c) {
            player(c, 0x01);
            c.ram8(kObject + brmk::player_piece_base, base).ram16(kObject + brmk::player_landing_word, landing);
        };
    };
    std::vector<Row> rows;
    for (int k : {17, 19}) {
        const std::string n = std::to_string(k);
        rows.push_back({n + " with mode 0: 12 bytes skipped, nothing drawn", k, list,
                        [](Case& c) { player(c, 0, 3, 0); }, kJumpTail, 12, at_list(0), "",
                        state_is_x_offset(n + " mode 0")});
        // This branch leaves through kKeepD7 with the Y speed in D7 instead of a piece value. The
        // row therefore gives no piece, and its own check reads the register.
        rows.push_back({n + " with a negative mode, moving down at 3", k, list, raised(3, 0), kKeepD7, std::nullopt,
                        at_list(0), "d7", [n](const Result& r) {
                            EXPECT_EQ(r.cpu.D[7], 3u) << n;
                            EXPECT_EQ(ram32(r.final, brmk::display_list_selector), 0x80001234u) << n << ": selector";
                            EXPECT_EQ(ram8(r.final, kObject + brmk::object_state), 4) << n << ": +$21";
                        }});
        // With the direction byte at $FF the speed of 3 is ignored and D7 must be 0, not a
        // negative amount.
        rows.push_back({n + " with a negative mode, moving up", k, list, raised(3, 0xFF), kKeepD7, std::nullopt,
                        at_list(0), "d7", [n](const Result& r) { EXPECT_EQ(r.cpu.D[7], 0u) << n; }});
        rows.push_back({n + " with a positive mode, +$C9/+$CC 0/0", k, list, stepped(0, 0), kDraw, kEntryPiece + 0x1380,
                        at_list(0), "", state_is_x_offset(n + " 0/0")});
        rows.push_back({n + " with a positive mode, +$C9/+$CC 0/1", k, list, stepped(0, 1), kDraw, kEntryPiece + 0x80,
                        at_list(0)});
        rows.push_back({n + " with a positive mode, +$C9/+$CC 1/0", k, list, stepped(1, 0), kDraw, kEntryPiece + 0x80,
                        at_list(0)});
    }
    // The mode is the first player's whatever record is drawn; the base is the drawn record's.
    rows.push_back({"17 on the first player itself", 17, list,
                    [](Case& c) {
                        // $7F is the largest mode with a clear sign bit, so this is the upper edge
                        // of the positive branch.
                        player(c, 0x7F);
                        c.ram8(kPlayerA + brmk::player_piece_base, 0xFE);
                    },
                    kDraw, kEntryPiece + 0x1380, at_list(0)});
    run_rows(lay_tables, rows);
}

TEST(SelectCommands, VariantsByTheObjectsVariantWord) {
    const Bytes list = Bytes().entry(0x45, 0x012345, 0x20, 0x11, 4, -6);  // the top byte is masked off
    // Bits 6-7 of the word, times $80, are added to the piece: $00C0 gives 3 x $80 = $180, $0100
    // gives 0 because only bit 8 is set, and $FF80 gives 2 x $80 = $100 whatever its upper byte
    // holds.
    auto variant = [](uint16_t v) { return fields({}, {{kObject + brmk::object_variant, v}}); };
    run_rows(lay_tables, {
                             {"20 with $00C0", 20, list, variant(0x00C0), kDraw, kEntryPiece + 0x180, at_list(0), "d6"},
                             {"20 with $0100", 20, list, variant(0x0100), kDraw, kEntryPiece, at_list(0), "d6"},
                             {"20 with $0040", 20, list, variant(0x0040), kDraw, kEntryPiece + 0x80, at_list(0), "d6"},
                             {"21 with $FF80", 21, list, variant(0xFF80), kDraw, kEntryPiece + 0x100, at_list(0), "d6"},
                         });
}

TEST(SelectCommands, OneCellPieceBuiltInTheWorkBuffer) {
    // Four signed X, Y pairs, one for each value of the variant bits 6-7: (0, 0), (4, -4), (8, -8)
    // and (12, -12). They fill 8 bytes, so the list resumes at at_list(8).
    const Bytes pairs = Bytes().by(0).by(0).by(4).by(0xFC).by(8).by(0xF8).by(12).by(0xF4);
    // The enable byte is tested for nonzero, not for 1 or for its sign: the rows use both 1 and
    // $80 and expect the same path.
    auto enabled = [](uint8_t on, uint16_t counter, uint16_t variant) {
        return [=](Case& c) {
            c.ram8(kObject + brmk::object_cell_enable, on).ram16(kObject + brmk::object_variant, variant);
            c.ram16(brmk::frame_counter, counter);
        };
    };
    // Command 22 makes a one-entry list in the work buffer and points the interpreter at it. The
    // frame counter's low two bits pick the cell (7 & 3 = 3) and the variant picks the pair. The
    // selector keeps the address where the real list goes on.
    auto built = [](int frame, uint8_t dx, uint8_t dy) {
        return [=](const Result& r) {
            EXPECT_EQ(ram32(r.final, brmk::work_buffer), cell_piece(frame) | 0x02000000u);
            EXPECT_EQ(ram16(r.final, brmk::work_buffer + 4), 0x8000);
            EXPECT_EQ(ram8(r.final, brmk::work_buffer + 6), dx);
            EXPECT_EQ(ram8(r.final, brmk::work_buffer + 7), dy);
            EXPECT_EQ(ram16(r.final, brmk::work_buffer + 8), 0xFFFC);
            EXPECT_EQ(ram32(r.final, brmk::display_list_selector), at_list(8));
        };
    };
    run_rows(lay_tables,
             {
                 {"22 disabled", 22, pairs, enabled(0, 2, 0x0080), kContinue, std::nullopt, at_list(8), "d7"},
                 {"22 on frame 2 with pair 2", 22, pairs, enabled(1, 2, 0x0080), kContinue, std::nullopt,
                  ext(brmk::work_buffer & 0xFFFFFF), "d7", built(2, 8, 0xF8)},
                 {"22 on frame 7 with pair 3", 22, pairs, enabled(0x80, 7, 0xFFC0), kContinue, std::nullopt,
                  ext(brmk::work_buffer & 0xFFFFFF), "d7", built(3, 12, 0xF4)},
             });
}

TEST(SelectCommands, FrameCycledPieces) {
    std::vector<Row> rows;
    // Gives commands 23 to 27 their one varying input. 23 to 26 take entry (t >> 1) & 3, so
    // counter 5 gives entry 2; 27 takes word (t >> 3) & 3, so counter 24 gives entry 3.
    auto counter = [](uint16_t t) { return fields({}, {{brmk::frame_counter, t}}); };
    // 23-26: entries 0, 0, 1, 1, 2, 2, 3, 3, 0 for counters 0 to 8.
    for (int k = 23; k <= 26; ++k)
        for (uint16_t t = 0; t <= 8; ++t)
            rows.push_back({std::to_string(k) + " at counter " + std::to_string(t), k, kEntry, counter(t), kDraw,
                            cycle_piece(k - 23, (t >> 1) & 3), at_list(0)});
    // 27: words 0, 1, 3, 0 for counters 0-7, 8-15, 24-31 and 32 (unsigned words).
    for (uint16_t t : {0, 7, 8, 15, 24, 31, 32})
        rows.push_back({"27 at counter " + std::to_string(t), 27, kEntry, counter(t), kDraw,
                        0x018380u + kSlowWords[(t >> 3) & 3], at_list(0)});
    // Command 28 draws a fixed piece value, so it needs no setup.
    rows.push_back({"28", 28, kEntry, nullptr, kDraw, 0x80000687u, at_list(0)});
    // 29: every 2 frames for the first player without down, every 4 otherwise.
    for (uint16_t t = 0; t < 16; t += 3) {
        // For the first player the down byte decides the pace. At counter 6 it is (6 >> 1) & 3 =
        // 3, piece $0173A0, without down, but (6 >> 2) & 3 = 1, piece $0172A0, while down is held.
        auto on_player = [t](uint8_t down) {
            return [=](Case& c) {
                c.ram16(brmk::frame_counter, t).ram8(brmk::button_flags + 5, down);
                // Replaces the record pointer of the row's own call, so this setup can run only
                // once that call has been added to the case.
                c.calls[0].set.a[0] = ext(kPlayerA);
            };
        };
        rows.push_back({"29 for the first player at " + std::to_string(t), 29, kEntry, on_player(0), kDraw,
                        0x017220u + 0x80u * ((t >> 1) & 3), at_list(0), "a0"});
        rows.push_back({"29 for the first player holding down at " + std::to_string(t), 29, kEntry, on_player(0xFF),
                        kDraw, 0x017220u + 0x80u * ((t >> 2) & 3), at_list(0), "a0"});
        rows.push_back({"29 for another record at " + std::to_string(t), 29, kEntry, counter(t), kDraw,
                        0x017220u + 0x80u * ((t >> 2) & 3), at_list(0)});
    }
    run_rows(lay_tables, rows);
}

TEST(SelectCommands, PiecesByObjectState) {
    // The slot byte $45 separates the two outcomes of command 30: state 6 replaces the piece with
    // $018A40, while another state passes the first long on whole, unlike commands 20 and 21,
    // which mask it.
    const Bytes topped = Bytes().entry(0x45, 0x012345, 0x20, 0x11, 4, -6);
    auto contact = [](uint8_t v) { return fields({{kObject + brmk::object_contact_state, v}}); };
    // The saved origin is two words, X at probe_aux and Y four bytes on. Command 33 adds a signed
    // byte to each and uses the variant word directly as a byte offset, so 8 reads the third long
    // of the table.
    auto saved_origin = [](int16_t x, int16_t y, int8_t dx, int8_t dy, uint16_t variant) {
        return [=](Case& c) {
            c.ram16(brmk::probe_aux, static_cast<uint16_t>(x)).ram16(brmk::probe_aux + 4, static_cast<uint16_t>(y));
            c.ram8(kObject + brmk::object_origin_offset, static_cast<uint8_t>(dx));
            c.ram8(kObject + brmk::object_origin_offset + 1, static_cast<uint8_t>(dy));
            c.ram16(kObject + brmk::object_variant, variant);
        };
    };
    // The sums are formed in 16 bits and then sign-extended: -16 - 3 gives $FFFFFFED, and $7FFF +
    // 1 wraps to $8000 and arrives as $FFFF8000.
    auto origin_is = [](uint32_t a3, uint32_t a4) {
        return [=](const Result& r) {
            EXPECT_EQ(r.cpu.A[3], a3);
            EXPECT_EQ(r.cpu.A[4], a4);
        };
    };
    run_rows(
        lay_tables,
        {
            {"30 in contact state 6", 30, topped, contact(6), kDraw, 0x018A40u, at_list(0)},
            {"30 in contact state 5: the whole first long", 30, topped, contact(5), kDraw, 0x45012345u, at_list(0)},
            {"33 with offsets -3/5 and table offset 8", 33, kEntry, saved_origin(200, 300, -3, 5, 8), kDraw,
             origin_piece(2), at_list(0), "a3 a4", origin_is(197, 305)},
            {"33 from a negative saved X, table offset 12", 33, kEntry, saved_origin(-16, 0x7FFF, -3, 1, 12), kDraw,
             origin_piece(3), at_list(0), "a3 a4", origin_is(0xFFFFFFEDu, 0xFFFF8000u)},
        });
}

// A nonzero offset reads the table and ignores the counter and the random bytes. With offset 0 the
// blink happens when counter bit 8 is set or the second random byte is a multiple of 8; otherwise
// the entry keeps its own piece and the handler leaves through kContinue.
TEST(SelectCommands, TablePieceOrBlink) {
    auto state = [](uint16_t offset, uint16_t t, uint8_t seed0, uint8_t seed1) {
        return [=](Case& c) {
            c.ram16(kObject + brmk::object_piece_offset, offset).ram16(brmk::frame_counter, t);
            c.ram8(brmk::random_seed, seed0).ram8(brmk::random_seed + 1, seed1);
        };
    };
    // When a blink is drawn, a first random byte that is a multiple of 8 gives $015460 and another
    // value gives one of these two. Counter bit 1 chooses between them only while bit 8 is set;
    // with bit 8 clear it is b0 even at counter 2.
    const uint32_t b0 = 0x0192A0u + kBlinkBytes[0], b1 = 0x0192A0u + kBlinkBytes[1];
    run_rows(
        lay_tables,
        {
            {"34 with +$20 = 8", 34, kEntry, state(8, 0x100, 0, 0), kDraw, blink_table_piece(2), at_list(0), "d4.b"},
            {"34 with +$20 = 20", 34, kEntry, state(20, 0, 1, 1), kDraw, blink_table_piece(5), at_list(0), "d4.b"},
            {"34 blink, bit 8 set, $FFFC10 & 7 = 0", 34, kEntry, state(0, 0x0100, 0xF8, 0x05), kDraw, 0x015460u,
             at_list(0), "d4.b"},
            {"34 blink, bit 8 set, bit 1 clear", 34, kEntry, state(0, 0x0100, 0x01, 0x05), kDraw, b0, at_list(0),
             "d4.b"},
            {"34 blink, bit 8 set, bit 1 set", 34, kEntry, state(0, 0x0302, 0x01, 0x05), kDraw, b1, at_list(0), "d4.b"},
            {"34 blink, bit 8 clear, $FFFC11 & 7 = 0", 34, kEntry, state(0, 0x0002, 0x01, 0x08), kDraw, b0, at_list(0),
             "d4.b"},
            {"34 blink, both random bytes & 7 = 0", 34, kEntry, state(0, 0x0002, 0x10, 0x08), kDraw, 0x015460u,
             at_list(0), "d4.b"},
            {"34 blink, bit 8 clear, $FFFC11 & 7 set", 34, kEntry, state(0, 0x00FF, 0x00, 0x03), kContinue,
             std::nullopt, at_list(0), "d4.b d7"},
        });
}

// ---------------------------------------------------------------------------
// Through the game's interpreter: the handler entered as the dispatch leaves
// it, the rest of the list run by the interpreter, every record it takes.

// The record the fill makes of kEntry at the object (100, 50), unmirrored.
Record entry_record(uint32_t piece, int16_t lowered = 0) {
    // The constants are the object's position, the 128 and 144 added to screen coordinates, and
    // the entry's offsets: X is 232 and Y is 188. A lowering of 3 is subtracted from Y, giving
    // 185.
    return {100 + 128 + 4, static_cast<int16_t>(50 + 144 - 6 - lowered), 0, piece, 0x2000, kSlotWord + 5, 16, 16, 0};
}

// At countdown 4 the operand stands in for the entry's piece, but the entry still supplies
// offsets, size and attribute. That is why one record is expected, not two.
TEST(SelectCommandsDrawn, OperandPieceTakesExactlyOneRecord) {
    for (const auto& [idle, piece] :
         std::vector<std::pair<uint8_t, uint32_t>>{{4, kOperand}, {5, kEntryPiece}, {0x80, kEntryPiece}}) {
        Case c = command_case("15 at countdown " + std::to_string(idle), 15, Bytes().l(kOperand).add(kEntry).cmd(1));
        c.ram8(kObject + brmk::object_idle_count, idle);
        const Drawn d = draw(c);
        ASSERT_EQ(d.records.size(), 1u) << c.name;
        EXPECT_EQ(d.records[0], entry_record(piece)) << c.name << ": " << to_string(d.records[0]);
    }
}

TEST(SelectCommandsDrawn, FirstPlayersPiecesAndTheSelectorAction) {
    // A plain second entry marks where the list goes on. If a handler skipped too few or too many
    // bytes, this record would be missing or wrong.
    const Bytes second = Bytes().entry(0x00, 0x020000, 0x00, 0x00, 0, 0);
    const Record second_record = {228, 194, 0, 0x020000, 0, kSlotWord, 8, 8, 0};
    for (int k : {17, 19}) {
        const Bytes list = Bytes().add(kEntry).cmd(37).cmd(37).add(second).cmd(1);
        {
            Case c = command_case(std::to_string(k) + " mode 0", k, list);
            // Speed 3 and direction down are set although the mode is 0, to show that they have no
            // effect on the skip.
            player(c, 0, 3, 0);
            const Drawn d = draw(c);
            ASSERT_EQ(d.records.size(), 1u);
            EXPECT_EQ(d.records[0], second_record);
        }
        {
            Case c = command_case(std::to_string(k) + " negative, moving down at 3", k, list);
            player(c, 0xC0, 3, 0);
            const Drawn d = draw(c);
            ASSERT_EQ(d.records.size(), 2u);
            const Record lowered = entry_record(kEntryPiece, 3);
            EXPECT_EQ(d.records[0], lowered) << to_string(d.records[0]);
            EXPECT_EQ(d.records[1], second_record);
            // After the list has run, these two words hold the middle of the lowered 16 x 16 piece
            // in screen coordinates: 232 - 120 = 112, which is the left edge 104 plus 8, and 185 -
            // 136 = 49, which is the top edge 41 plus 8.
            EXPECT_EQ(ram16(d.r.final, kObject + 0xDA), static_cast<uint16_t>(lowered.x - 120));
            EXPECT_EQ(ram16(d.r.final, kObject + 0xDC), static_cast<uint16_t>(lowered.y - 136));
            // Command 17 or 19 set bit 31 of the selector. Zero here shows that the pending action
            // was used up before the list ended.
            EXPECT_EQ(ram32(d.r.final, brmk::display_list_selector), 0u);
        }
        {
            Case c = command_case(std::to_string(k) + " negative, moving up", k, list);
            player(c, 0x80, 3, 0xFF);
            const Drawn d = draw(c);
            ASSERT_EQ(d.records.size(), 2u);
            EXPECT_EQ(d.records[0], entry_record(kEntryPiece)) << to_string(d.records[0]);
        }
        {
            Case c = command_case(std::to_string(k) + " positive", k, list);
            player(c, 0x01);
            const Drawn d = draw(c);
            ASSERT_EQ(d.records.size(), 2u);
            EXPECT_EQ(d.records[0], entry_record(kEntryPiece + 0x1380)) << to_string(d.records[0]);
            EXPECT_EQ(d.records[1], second_record);
        }
    }
}

TEST(SelectCommandsDrawn, OneCellPieceResumesTheListOrEndsIt) {
    const Bytes pairs = Bytes().by(0).by(0).by(4).by(0xFC).by(8).by(0xF8).by(12).by(0xF4);
    const Bytes list = Bytes().add(pairs).add(kEntry).cmd(1);
    // The same list is run drawn and not drawn. In the second case the built entry does not lead
    // back into the list, so kEntry takes no record either and the selector keeps the resume
    // address.
    for (bool hidden : {false, true}) {
        Case c = command_case(hidden ? "22 not drawn" : "22 drawn", 22, list);
        lay_tables(c);
        c.ram8(kObject + brmk::object_cell_enable, 1).ram16(kObject + brmk::object_variant, 0x00C0);
        // Counter 5 selects cell 5 & 3 = 1, and variant $00C0 selects pair 3, so the cell lands at
        // X 240 and Y 182.
        c.ram16(brmk::frame_counter, 5);
        c.ram8(brmk::object_no_draw_flag, hidden ? 0xFF : 0);
        const Drawn d = draw(c);
        if (hidden) {
            EXPECT_TRUE(d.records.empty());
            EXPECT_EQ(ram32(d.r.final, brmk::display_list_selector), at_list(8)) << "the resume address waits";
            continue;
        }
        ASSERT_EQ(d.records.size(), 2u);
        // One 8 x 8 cell of priority at pair 3, slot D0 + 2 (the table long's top byte with bit 1 set).
        EXPECT_EQ(d.records[0], (Record{228 + 12, 194 - 12, 0, cell_piece(1), 0x8000, kSlotWord + 2, 8, 8, 0}))
            << to_string(d.records[0]);
        EXPECT_EQ(d.records[1], entry_record(kEntryPiece)) << to_string(d.records[1]);
        EXPECT_EQ(ram32(d.r.final, brmk::display_list_selector), 0u);
    }
}

TEST(SelectCommandsDrawn, WithoutDrawingNoRecordIsTakenButTheEntryAndTheSelectorAreUsed) {
    // Every command that ends at the conditional-piece entry, on its drawing
    // path: the entry is consumed, the pending selector action (priority) is
    // applied to the record taken before, and the list goes on to its end.
    struct Cmd {
        int k;
        Bytes operands;
        std::function<void(Case&)> setup;
    };
    // Command 22 is absent because it ends at the element loop. Command 17 needs a nonzero mode,
    // as mode 0 would skip its entry, and 34 needs a nonzero offset to be sure of the table piece.
    const std::vector<Cmd> cmds = {
        {15, Bytes().l(kOperand), nullptr},
        {17, Bytes(), [](Case& c) { player(c, 1); }},
        {20, Bytes(), nullptr},
        {23, Bytes(), nullptr},
        {26, Bytes(), nullptr},
        {27, Bytes(), nullptr},
        {28, Bytes(), nullptr},
        {29, Bytes(), nullptr},
        {30, Bytes(), nullptr},
        {33, Bytes(), nullptr},
        {34, Bytes(), [](Case& c) { c.ram16(kObject + brmk::object_piece_offset, 4); }},
    };
    for (const Cmd& cmd : cmds) {
        Bytes list = Bytes().add(cmd.operands).add(kEntry);
        // The two commands belong to the 12 bytes that 17 treats as its own, so they must directly
        // follow the entry.
        if (cmd.k == 17) list.cmd(37).cmd(37);
        list.add(kEntry).cmd(1);
        Case c = command_case("not drawn: " + std::to_string(cmd.k), cmd.k, list);
        lay_tables(c);
        // Calling an empty std::function would throw, so commands without a setup are passed over.
        if (cmd.setup) cmd.setup(c);
        c.ram8(brmk::object_no_draw_flag, 0xFF);
        // Leaves an action pending before the command runs. Its effect on the earlier record and
        // the cleared selector show that the entry was processed although no record was taken.
        c.ram32(brmk::display_list_selector, 0x80080000);
        const Drawn d = draw(c);
        EXPECT_TRUE(d.records.empty()) << c.name;
        EXPECT_EQ(ram32(d.r.final, brmk::display_list_selector), 0u) << c.name;
        EXPECT_EQ(ram16(d.r.final, kRecord0 + 18 * 40 + 10), 0x8000) << c.name << ": the earlier record";
    }
}

// ---------------------------------------------------------------------------
// The frame-counter handlers against the floor, from random states: a
// journalling return at the conditional-piece entry (and at the element
// loop, for command 34's own piece) records D5 and A2.

TEST(SelectCommands, FrameCounterHandlersAgreeWithTheFloor) {
    // The fixed seed makes the thirty cases the same on each run. The draws are made in sequence,
    // so adding or removing one changes the values of those after it.
    std::mt19937 rng(38);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        Case c;
        c.name = "handlers 23-29 and 34 from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(kCellTable, Bytes().l(rng()).l(rng()).l(rng()).l(rng()).b);
        for (int t = 0; t < 4; ++t) c.piece_bytes(kCycleTables[t], Bytes().l(rng()).l(rng()).l(rng()).l(rng()).b);
        c.piece_bytes(brmk::slow_piece_offsets, Bytes().l(rng()).l(rng()).b);
        c.piece_bytes(brmk::blink_piece_bytes, {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())});
        c.piece_bytes(brmk::blink_piece_table + 4, Bytes().l(rng()).l(rng()).l(rng()).l(rng()).l(rng()).b);
        // About a third of the cases get offset 0 and take the blink path. The others get 4 to 20
        // in steps of 4, which stay within the five longs laid for the table.
        c.ram16(kObject + brmk::object_piece_offset, static_cast<uint16_t>(rng() % 3 == 0 ? 0 : 4 * (1 + rng() % 5)));
        // The handlers end by jumping to one of these two addresses. A return placed at both ends
        // the call there, so that the handler alone is compared.
        for (uint32_t at : {kDraw, kContinue}) {
            c.stand_in(at, bench::StandInKind::Return);
            c.bypass.push_back(at);
        }
        for (int k : {23, 24, 25, 26, 27, 28, 29, 34}) {
            bench::Registers in;
            // The random draw is made for command 29 alone, the one handler here whose result
            // depends on whether the record is the first player's.
            in.a[0] = k == 29 && rng() % 2 ? ext(kPlayerA) : ext(kObject);
            in.a[2] = ext(kList + 2);
            c.call(handler(k), in);
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
        // One entry for each of the eight calls: a handler that reached neither exit, or passed
        // through two, would change the count.
        EXPECT_EQ(cmp.translated.journal.size(), 8u) << c.name;
    }
}

// ---------------------------------------------------------------------------
// One object's list of every command of the set, drawn for 64 frames while
// its fields and the first player's change, drawn through the animation
// step.

constexpr uint32_t kFlowList = kList;
constexpr int kFlowFrames = 64;

// The variant word: bits 6-7 pick the variant of commands 20-22, and command
// 33 uses the whole word as its table offset, unchecked: the negative and
// large ones reach the fixtures laid around the table.
constexpr uint16_t kVariants[7] = {0x0000, 0xFF40, 0x00B2, 0xFEF4, 0x0008, 0x000C, 0x0004};
constexpr uint32_t kPhaseAreaPiece = 0x5A0B8054;  // laid at $0B7FA2 + $B2

// Gives the long that command 33 finds at the signed offset. $FF40 is -$C0 and lands in the fourth
// cycle table, $FEF4 is -$10C and lands in the first; the default covers 0, 4, 8 and 12, which lie
// inside the origin table.
uint32_t origin_table_long(uint16_t variant) {
    switch (variant) {
        case 0xFF40:
            return cycle_piece(3, 1);  // $0B7FA2 - $C0
        case 0x00B2:
            return kPhaseAreaPiece;
        case 0xFEF4:
            return cycle_piece(0, 0);  // $0B7FA2 - $10C
        default:
            return origin_piece(variant / 4);
    }
}

struct FlowFields {
    int16_t x, y;
    uint8_t idle, mode, y_dir, base, contact, cell;
    uint16_t y_speed, landing, variant, table_offset;
    uint8_t seed0, seed1, down;
};

// The fields depend on the frame number alone, so the pokes made before a frame and the
// expectations worked out after the run agree without any stored state.
FlowFields flow_fields(int f) {
    FlowFields s{};
    s.x = static_cast<int16_t>(100 + f);
    s.y = static_cast<int16_t>(60 - f / 2);
    // Runs through 0 to 5, so one frame in six is not below five and draws the entry's own piece
    // for command 15.
    s.idle = static_cast<uint8_t>(f % 6);
    // The first 16 frames have mode 0, the next 16 a negative mode ($90 to $9F), and the rest a
    // positive one from 1 to 3.
    s.mode = f < 16 ? 0 : f < 32 ? static_cast<uint8_t>(0x80 | f) : static_cast<uint8_t>(1 + f % 3);
    s.y_dir = f % 3 == 0 ? 0xFF : 0;
    s.y_speed = static_cast<uint16_t>(f % 4);
    // The base is set when f % 4 is 1 and the landing word when it is 2. Both are zero at 0 and 3,
    // the frames where a positive mode adds $1380.
    s.base = f % 4 == 1 ? 0xFF : 0;
    s.landing = f % 4 == 2 ? 1 : 0;
    s.variant = kVariants[f % 7];
    s.cell = static_cast<uint8_t>(f / 4 % 2);
    s.contact = f % 3 == 0 ? 6 : 2;
    // Zero for the first half lets command 34 try the blink; later frames step through offsets 4
    // to 20.
    s.table_offset = f < 32 ? 0 : static_cast<uint16_t>(4 * (1 + f % 5));
    // Both multipliers are odd, so the low three bits of either seed are zero exactly when f is a
    // multiple of 8.
    s.seed0 = static_cast<uint8_t>(f * 3);
    s.seed1 = static_cast<uint8_t>(f * 5);
    // Changes every four frames, yet must not alter the result: the drawn object is not the first
    // player, so command 29 keeps to its slower pace.
    s.down = f % 8 < 4 ? 0 : 0xFF;
    return s;
}

// The two poke callables let one function serve both the case's initial memory and the memory of
// the running game between frames, so the two cannot drift apart.
template <class Poke8, class Poke16>
void set_flow_fields(const FlowFields& s, Poke8 poke8, Poke16 poke16) {
    poke16(kObject + brmk::object_x, s.x);
    poke16(kObject + brmk::object_y, s.y);
    poke8(kObject + brmk::object_idle_count, static_cast<uint8_t>(s.idle + 1));  // the step counts it down first
    poke8(kPlayerA + brmk::player_piece_mode, s.mode);
    poke8(kPlayerA + brmk::object_y_dir, s.y_dir);
    poke16(kPlayerA + brmk::object_y_speed, s.y_speed);
    poke8(kObject + brmk::player_piece_base, s.base);
    poke16(kObject + brmk::player_landing_word, s.landing);
    poke16(kObject + brmk::object_variant, s.variant);
    poke8(kObject + brmk::object_cell_enable, s.cell);
    poke8(kObject + brmk::object_contact_state, s.contact);
    // This word has to be written anew for each frame, because commands 17 and 19 put their
    // entry's X offset into its low byte.
    poke16(kObject + brmk::object_piece_offset, s.table_offset);
    poke8(brmk::random_seed, s.seed0);
    poke8(brmk::random_seed + 1, s.seed1);
    poke8(brmk::button_flags + 5, s.down);
}

// The list: each command with an entry whose piece, offsets and size tell
// it apart, then the end.
struct FlowEntry {
    int k;
    Bytes operands;
    int8_t dx, dy;
    uint32_t own;
};

// Order matters at the end too: command 33 moves the origin from which later entries would be
// placed, so it comes last. The pieces differ from entry to entry, so a mismatch points to one
// command.
std::vector<FlowEntry> flow_entries() {
    return {
        {31, Bytes(), 0, 0, 0},
        {34, Bytes(), 9, 9, 0x014800},  // before 17 and 19, which write +$21, the low byte of +$20
        {15, Bytes().l(0x00777000), -8, -8, 0x011000},
        {17, Bytes(), 0, -16, 0x012000},
        {20, Bytes(), 8, 0, 0x013000},
        {22, Bytes().by(0).by(0).by(2).by(0xFE).by(4).by(0xFC).by(6).by(0xFA), 0, 0, 0},
        {23, Bytes(), 1, 1, 0x014000},
        {24, Bytes(), 2, 2, 0x014100},
        {25, Bytes(), 3, 3, 0x014200},
        {26, Bytes(), 4, 4, 0x014300},
        {27, Bytes(), 5, 5, 0x014400},
        {28, Bytes(), 6, 6, 0x014500},
        {29, Bytes(), 7, 7, 0x014600},
        {30, Bytes(), 8, 8, 0x014700},
        {19, Bytes(), 10, 10, 0x014900},
        {21, Bytes(), 11, 11, 0x014A00},
        {33, Bytes(), 12, 12, 0x014B00},
    };
}

Bytes flow_list() {
    Bytes list;
    for (const FlowEntry& e : flow_entries()) {
        list.cmd(e.k).add(e.operands);
        // These two have no entry of their own: 31 takes no record here, and 22 builds its entry
        // from the operand pairs.
        if (e.k == 31 || e.k == 22) continue;
        list.entry(0x00, e.own, 0x00, 0x00, e.dx, e.dy);
        if (e.k == 17 || e.k == 19) list.cmd(37).cmd(37);
    }
    return list.cmd(1);
}

// What the list draws in one frame: (piece value, X, Y) of each record.
struct Expected {
    uint32_t piece;
    int16_t x, y;
};

// Works out the records in list order, without running any game code. Sixteen entries can draw;
// mode 0 removes two and a disabled cell one, so frame 0 expects 13.
std::vector<Expected> flow_expected(const FlowFields& s, uint16_t t, int16_t saved_x, int16_t saved_y) {
    std::vector<Expected> out;
    // These are variables, not constants, because command 33 replaces the origin partway through
    // the list.
    int16_t ox = static_cast<int16_t>(s.x + 128), oy = static_cast<int16_t>(s.y + 144);
    auto at = [&](uint32_t piece, int8_t dx, int8_t dy, int16_t lowered = 0) {
        out.push_back({piece, static_cast<int16_t>(ox + dx), static_cast<int16_t>(oy + dy - lowered)});
    };
    for (const FlowEntry& e : flow_entries()) {
        switch (e.k) {
            case 15:
                at(s.idle < 5 ? 0x00777000 : e.own, e.dx, e.dy);
                break;
            case 17:
            case 19:
                if (s.mode == 0) break;
                if (s.mode & 0x80)
                    at(e.own, e.dx, e.dy, s.y_dir == 0 ? static_cast<int16_t>(s.y_speed) : 0);
                else
                    at(e.own + (s.base == 0 && s.landing == 0 ? 0x1380 : 0x80), e.dx, e.dy);
                break;
            case 20:
            case 21:
                at(e.own + 0x80u * ((s.variant >> 6) & 3), e.dx, e.dy);
                break;
            case 22: {
                if (!s.cell) break;
                const int n = (s.variant >> 6) & 3;
                // The pairs in the list are (2n, -2n), so variant 3 puts the cell at +6, -6.
                at(cell_piece(t & 3), static_cast<int8_t>(2 * n), static_cast<int8_t>(-2 * n));
                break;
            }
            case 23:
            case 24:
            case 25:
            case 26:
                at(cycle_piece(e.k - 23, (t >> 1) & 3), e.dx, e.dy);
                break;
            case 27:
                at(0x018380u + kSlowWords[(t >> 3) & 3], e.dx, e.dy);
                break;
            case 28:
                at(0x80000687u, e.dx, e.dy);
                break;
            case 29:
                at(0x017220u + 0x80u * ((t >> 2) & 3), e.dx, e.dy);
                break;
            case 30:
                at(s.contact == 6 ? 0x018A40u : e.own, e.dx, e.dy);
                break;
            case 34: {
                if (s.table_offset) {
                    at(blink_table_piece(s.table_offset / 4), e.dx, e.dy);
                    break;
                }
                // Counter bit 8 forces the blink for 256 frames at a time; while it is clear, the
                // second random byte decides.
                const bool always = t & 0x100;
                if (!always && (s.seed1 & 7)) {
                    at(e.own, e.dx, e.dy);
                    break;
                }
                const int i = always ? (t >> 1) & 1 : 0;
                at((s.seed0 & 7) == 0 ? 0x015460u : 0x0192A0u + kBlinkBytes[i], e.dx, e.dy);
                break;
            }
            case 33:  // the flow's origin offsets are -2 and 3
                // The record takes the new origin and then the entry's own offset: in frame 0 X is
                // 228 - 2 + 12 = 238 and Y is 204 + 3 + 12 = 219.
                ox = static_cast<int16_t>(saved_x - 2);
                oy = static_cast<int16_t>(saved_y + 3);
                at(origin_table_long(s.variant), e.dx, e.dy);
                break;
            default:
                break;
        }
    }
    return out;
}

TEST(SelectCommandsFlow, EveryCommandDrawnForSixtyFourFrames) {
    Case c;
    c.name = "every piece-selection command, 64 frames";
    use_interpreter(c);
    lay_tables(c);
    lay_list(c, kFlowList, flow_list());
    lay_frame_script(c, kObject, kFlowList);
    c.piece_bytes(brmk::origin_piece_table + 0xB2, Bytes().l(kPhaseAreaPiece).b);
    c.ram16(brmk::display_attr_word, 0xFFFF);
    c.ram32(brmk::display_record_ptr, ext(kRecord0));
    c.ram8(kObject + brmk::object_facing_x, 0xFF).ram8(kObject + brmk::object_facing_y, 0xFF);
    // $FE is -2 as a signed byte; flow_expected has the same -2 and 3 written into its case for
    // command 33, so the two must change together.
    c.ram8(kObject + brmk::object_origin_offset, 0xFE).ram8(kObject + brmk::object_origin_offset + 1, 3);
    set_flow_fields(
        flow_fields(0), [&](uint32_t a, uint8_t v) { c.ram8(a, v); },
        [&](uint32_t a, int v) { c.ram16(a, static_cast<uint16_t>(v)); });
    // Runs after frame f and prepares frame f + 1; the fields of frame 0 are set above, before the
    // run starts.
    c.after_frame = [](int f) {
        set_flow_fields(
            flow_fields(f + 1), [](uint32_t a, uint8_t v) { glue_poke8(a, v); },
            [](uint32_t a, int v) { glue_poke16(a, static_cast<uint16_t>(v)); });
        // Rewinds the record pointer so that each frame's records start at kRecord0, where
        // records_taken and record look for them.
        glue_poke32(brmk::display_record_ptr, ext(kRecord0));
    };
    for (int f = 0; f < kFlowFrames; ++f) {
        c.call(0x0B61C0);
        c.call(kAnimationStep, step_registers(kObject, kFlowList));
    }
    // Leaves room for two frames more than the calls need; the size check below then guards the
    // indexing of frame_ends.
    c.frame_limit = kFlowFrames + 2;
    c.keep_frames = true;
    const Result r = benchtest::expect_case(c);
    ASSERT_GE(r.frame_ends.size(), static_cast<size_t>(kFlowFrames));
    for (int f = 0; f < kFlowFrames; ++f) {
        const bench::Memories& m = r.frame_ends[static_cast<size_t>(f)];
        const FlowFields s = flow_fields(f);
        // The counter is read from the frame's own memory instead of being assumed to equal f, so
        // the expectations do not depend on its starting value.
        const uint16_t t = ram16(m, brmk::frame_counter);
        const auto expected = flow_expected(s, t, static_cast<int16_t>(s.x + 128), static_cast<int16_t>(s.y + 144));
        // The count is checked first and stops the test, since after a missing or extra record the
        // comparison by position would pair the wrong ones.
        ASSERT_EQ(records_taken(m), static_cast<int>(expected.size())) << "frame " << f;
        for (size_t i = 0; i < expected.size(); ++i) {
            const Record got = record(m, static_cast<int>(i));
            EXPECT_EQ(got.piece, expected[i].piece) << "frame " << f << " record " << i << ": " << to_string(got);
            EXPECT_EQ(got.x, expected[i].x) << "frame " << f << " record " << i;
            EXPECT_EQ(got.y, expected[i].y) << "frame " << f << " record " << i;
        }
    }
    // Each frame's list ends with its command 1, which returns from the
    // step's call.
    for (const bench::CallResult& call : r.calls) {
        // The loop above makes two calls for each frame, and only the animation step is checked
        // here: it must return, leave the stack pointer balanced and finish in the frame in which
        // it began.
        if (call.at != kAnimationStep) continue;
        EXPECT_TRUE(call.returned);
        EXPECT_EQ(call.a7_balance, 0);
        EXPECT_EQ(call.frame_in, call.frame_out);
    }
}

}  // namespace
