// The message window's box on the routine bench: the frame, ring and
// restore drawers and their runs (the case files), the frames each opening
// and closing takes, a box opened and closed through the real set-up over
// a patterned plane A, and the openings and closings of an odd-sized box
// against the floor, plane A compared after every step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "message_fixture.h"

namespace {

using namespace msgfix;

// The address the drawers call once for each frame they spend. One test replaces it with an
// immediate return and counts the calls, while the others let it run so that real frames pass.
constexpr uint32_t kWait = 0x0B61C0;
constexpr uint32_t kPlaneA = 0xC000;
// 64 columns by 32 rows of two-byte cells: a row is 0x80 bytes, and 32 of them make 0x1000.
constexpr uint32_t kPlaneASize = 0x1000;

std::vector<uint8_t> plane_a(const bench::Memories& m) {
    return {m.vram.begin() + kPlaneA, m.vram.begin() + kPlaneA + kPlaneASize};
}

// Plane A patterned with every cell different.
std::vector<uint8_t> patterned_plane() {
    std::vector<uint8_t> plane(kPlaneASize);
    for (size_t i = 0; i < plane.size(); i += 2) {
        // The step of 3 keeps the cells distinct without overflowing: the last cell, number 2047,
        // holds 0x2000 + 6141 = 0x37FD. No value reaches the 0x87xx words of the box, so a picture
        // cell can't be mistaken for a drawn one.
        const uint16_t w = static_cast<uint16_t>(0x2000 + i / 2 * 3);
        // Video memory holds a cell's high byte first, and cell() below reads it back in the same
        // order.
        plane[i] = static_cast<uint8_t>(w >> 8);
        plane[i + 1] = static_cast<uint8_t>(w);
    }
    return plane;
}

// The case files are sorted by the start of their names: frame_ here, ring_ and restore_ in the
// next test, run_ in the one after. A file is checked only under a matching name.
TEST(MessageBox, FrameDrawer) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "frame_")) benchtest::expect_case_file(file);
}

TEST(MessageBox, RingPainterAndRestorer) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "ring_")) benchtest::expect_case_file(file);
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "restore_")) benchtest::expect_case_file(file);
}

TEST(MessageBox, CellRuns) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "run_")) benchtest::expect_case_file(file);
}

// The window's state block as the set-up leaves it for a target of
// width x height at column 20, row 10 (the current box 2 x 2 at its
// centre), or, `opened`, as the openings leave it (the current box the
// whole target).
void lay_box(bench::Case& c, uint16_t width, uint16_t height, bool opened) {
    // Positions are byte offsets into the plane, two a column and 0x80 a row, so column 20 is 40
    // and row 10 is 0x500.
    const uint16_t left = 2 * 20, top = 0x80 * 10;
    c.ram16(brmk::msg_box_left, left);
    c.ram16(brmk::msg_box_top, top);
    c.ram16(brmk::msg_width, width);
    c.ram16(brmk::msg_height, height);
    c.ram16(brmk::msg_tile_attr, 0x8000);
    if (opened) {
        c.ram16(brmk::msg_cur_left, left);
        c.ram16(brmk::msg_cur_top, top);
        // Right and bottom name the last column and row inside the box, hence the minus 1: 20 wide
        // from 40 ends at 78, column 39. The masks wrap a box over the plane's edge, at 64 columns
        // here and 32 rows below.
        c.ram16(brmk::msg_cur_right, static_cast<uint16_t>((left + 2 * (width - 1)) & 0x7E));
        c.ram16(brmk::msg_cur_bottom, static_cast<uint16_t>((top + 0x80 * (height - 1)) & 0xF80));
        c.ram16(brmk::msg_cur_width, width);
        c.ram16(brmk::msg_cur_height, height);
    } else {
        // Half the width in columns is the width in bytes: 40 + 20 = 60, column 30, so the
        // starting pair is columns 29 and 30 of 20 to 39. With an odd width of 11 the sum is 51,
        // and the mask also drops the low bit to give 50, column 25.
        const uint16_t right = static_cast<uint16_t>((left + width) & 0x7E);
        // Half a row's 0x80 for each row of height: 0x500 + 0x40 * 8 = 0x700, row 14, with row 13
        // above it as the top.
        const uint16_t bottom = static_cast<uint16_t>((top + 0x40 * height) & 0xF80);
        c.ram16(brmk::msg_cur_right, right);
        c.ram16(brmk::msg_cur_left, static_cast<uint16_t>((right - 2) & 0x7E));
        c.ram16(brmk::msg_cur_bottom, bottom);
        c.ram16(brmk::msg_cur_top, static_cast<uint16_t>((bottom - 0x80) & 0xF80));
        c.ram16(brmk::msg_cur_width, 2);
        c.ram16(brmk::msg_cur_height, 2);
    }
    c.ram16(brmk::msg_save_col, 0);
    c.ram16(brmk::msg_save_row, 0);
    // The saved picture is packed, 2 * width bytes a row with no gap, unlike the plane's fixed
    // 0x80. For 20 x 8 the last column is at byte 38 of a row and the last row starts at byte 280.
    c.ram16(brmk::msg_save_last_col, static_cast<uint16_t>(2 * width - 2));
    c.ram16(brmk::msg_save_last_row, static_cast<uint16_t>(2 * width * (height - 1)));
}

// Each phase runs alone on a laid state, so the dimension it doesn't handle stays as laid. A step
// changes a dimension by two and takes one wait, the 2-cell size included: a height of 8 passes
// through 2, 4, 6 and 8 in 4 waits. The plain opening grows both ways together, so the longer side
// decides, 10 waits for 20 x 8.
TEST(MessageBox, FramesTakenByEachOpeningAndClosing) {
    struct Row {
        const char* name;
        uint32_t entry;
        uint16_t width, height;
        bool opened;
        size_t waits;
        uint16_t width_after, height_after;
    };
    const Row rows[] = {
        {"vertical opening of 20 x 8", kVerticalOpening, 20, 8, false, 4, 2, 8},
        {"horizontal opening of 20 x 8", kHorizontalOpening, 20, 8, false, 10, 20, 2},
        {"opening of the plain block, 20 x 8", kPlainOpening, 20, 8, false, 10, 20, 8},
        {"vertical closing of 20 x 8", kVerticalClosing, 20, 8, true, 4, 20, 2},
        {"horizontal closing of 20 x 8", kHorizontalClosing, 20, 8, true, 10, 2, 8},
        {"vertical opening to a height of 2", kVerticalOpening, 20, 2, false, 1, 2, 2},
        {"horizontal opening to a width of 2", kHorizontalOpening, 2, 8, false, 1, 2, 2},
        {"plain opening of 2 x 2", kPlainOpening, 2, 2, false, 1, 2, 2},
        {"vertical closing of a height of 2", kVerticalClosing, 20, 2, true, 1, 20, 2},
        {"horizontal closing of a width of 2", kHorizontalClosing, 2, 8, true, 1, 2, 8},
        {"odd 11 x 7: the vertical opening overshoots to 8", kVerticalOpening, 11, 7, false, 4, 2, 8},
        {"odd 11 x 7: the horizontal opening overshoots to 12", kHorizontalOpening, 11, 7, false, 6, 12, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bench::Case c;
        lay_box(c, row.width, row.height, row.opened);
        // With the wait returning at once the whole phase runs through in one go, and the journal
        // still has an entry for each time it was reached.
        c.stand_in(kWait, bench::StandInKind::Return);
        c.bypass.push_back(kWait);
        c.call(row.entry);
        const bench::Result r = benchtest::expect_case(c);
        size_t waits = 0;
        for (const auto& e : r.journal) waits += e.at == kWait;
        EXPECT_EQ(waits, row.waits);
        EXPECT_EQ(ram16(r.final, brmk::msg_cur_width), row.width_after);
        EXPECT_EQ(ram16(r.final, brmk::msg_cur_height), row.height_after);
    }
}

// The set-up, then the four phases of a framed window, one call each.
bench::Case open_and_close(std::vector<uint8_t> header, bool with_closings) {
    bench::Case c;
    c.piece_bytes(kDescriptor, std::move(header));
    c.ram32(brmk::sequence_pointer, kDescriptor);
    c.ram8(brmk::presentation_state, 1);
    c.ram16(brmk::level_number, 2);
    c.ram16(brmk::text_attr, 0x8000);
    c.ram16(brmk::msg_tile_attr, 0x8000);
    // The pattern must be on the plane before the set-up runs, since the closings are later
    // checked against it.
    c.patches.push_back({bench::Space::Vram, kPlaneA, patterned_plane()});
    bench::Registers in;
    in.a[0] = kDescriptor;
    // The calls share the window's state in RAM, so their order matters: each phase starts from
    // the current box the one before left. The vertical closing brings the full-width box down to
    // two rows, and the horizontal one then narrows that strip to 2 x 2.
    c.call(kSetUp, in);
    c.call(kVerticalOpening);
    c.call(kHorizontalOpening);
    if (with_closings) {
        c.call(kVerticalClosing);
        c.call(kHorizontalClosing);
    }
    c.frame_limit = 40;
    return c;
}

uint16_t cell(const std::vector<uint8_t>& plane, int col, int row) {
    // Columns and rows wrap as on the plane, so column 64 reads column 0. Column 10 of row 6 is at
    // byte 788.
    const size_t at = static_cast<size_t>((row & 31) * 128 + (col & 63) * 2);
    return static_cast<uint16_t>(plane[at] << 8 | plane[at + 1]);
}

TEST(MessageBox, TwelveBySixOpensFramedAndClosesBackToThePicture) {
    // Left 10, top 4 (the level's status-bar shift adds 2 rows: row 6).
    const std::vector<uint8_t> header = {10, 4, 12, 6, 0, 1, 0, 0};
    const std::vector<uint8_t> before = patterned_plane();
    {
        SCOPED_TRACE("opened");
        const bench::Result r = benchtest::expect_case(open_and_close(header, false));
        const std::vector<uint8_t> plane = plane_a(r.final);
        EXPECT_EQ(ram16(r.final, brmk::msg_cur_width), 12);
        EXPECT_EQ(ram16(r.final, brmk::msg_cur_height), 6);
        EXPECT_EQ(ram16(r.final, brmk::msg_cur_left), 2 * 10);
        EXPECT_EQ(ram16(r.final, brmk::msg_cur_top), 0x80 * 6);
        for (int row = 0; row < 32; ++row)
            for (int col = 0; col < 64; ++col) {
                const bool in_cols = col >= 10 && col < 22, in_rows = row >= 6 && row < 12;
                const bool edge = col == 10 || col == 21 || row == 6 || row == 11;
                uint16_t want = cell(before, col, row);
                // Inside the border each cell must be 0x8780, the attribute 0x8000 with tile
                // 0x780. A border cell is compared with itself here; the checks after the loop
                // give the four corners and one cell of each side.
                if (in_cols && in_rows) want = edge ? cell(plane, col, row) : 0x8780;
                ASSERT_EQ(cell(plane, col, row), want) << "column " << col << ", row " << row;
            }
        EXPECT_EQ(cell(plane, 10, 6), 0x87E8);
        EXPECT_EQ(cell(plane, 21, 6), 0x87E7);
        EXPECT_EQ(cell(plane, 10, 11), 0x87E6);
        EXPECT_EQ(cell(plane, 21, 11), 0x87E5);
        EXPECT_EQ(cell(plane, 15, 6), 0x87E4);
        EXPECT_EQ(cell(plane, 21, 8), 0x87E2);
        EXPECT_EQ(cell(plane, 10, 8), 0x87E3);
        EXPECT_EQ(cell(plane, 15, 11), 0x87E1);
    }
    {
        SCOPED_TRACE("closed");
        const bench::Result r = benchtest::expect_case(open_and_close(header, true));
        // The current size stays at 2 x 2 although the picture is whole again: the last closing
        // step restores those four cells too, without counting the box down to nothing.
        EXPECT_TRUE(plane_a(r.final) == before) << "plane A byte-identical after both closings";
        EXPECT_EQ(ram16(r.final, brmk::msg_cur_width), 2);
        EXPECT_EQ(ram16(r.final, brmk::msg_cur_height), 2);
        EXPECT_EQ(ram16(r.final, brmk::msg_cur_left), 2 * 15) << "the centre columns 15-16";
        EXPECT_EQ(ram16(r.final, brmk::msg_cur_top), 0x80 * 8) << "the centre rows 8-9";
        // A byte offset: column 15 is five columns into the box, two bytes each. The row offset
        // below is two saved rows of 24 bytes, 48.
        EXPECT_EQ(ram16(r.final, brmk::msg_save_col), 10) << "the centre of a saved row";
        EXPECT_EQ(ram16(r.final, brmk::msg_save_row), 2 * 12 * 2);
    }
}

TEST(MessageBox, OddBoxOpensAndClosesAsTheFloorDoes) {
    // 11 x 7 from column 58 (across the right edge): the openings overshoot
    // to 12 x 8, the closings restore the extra column and row from saved
    // words that were not under them.
    bench::Case c = open_and_close({58, 4, 11, 7, 0, 1, 0, 0}, true);
    c.name = "11 x 7 box opened and closed";
    // Keeps the memories at the end of each frame, which the comparison below walks through.
    c.keep_frames = true;
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    // Stops the test on unequal counts, because the loop indexes both lists by the first one's
    // length.
    ASSERT_EQ(cmp.translated.frame_ends.size(), cmp.floor.frame_ends.size());
    // Set-up 1, vertical opening 4, horizontal 6, vertical closing 4,
    // horizontal 6.
    EXPECT_EQ(cmp.translated.frame_ends.size(), 21u);
    for (size_t f = 0; f < cmp.translated.frame_ends.size(); ++f)
        EXPECT_TRUE(plane_a(cmp.translated.frame_ends[f]) == plane_a(cmp.floor.frame_ends[f]))
            << "plane A at the end of frame " << f;
    // Shows that the odd size really took the overshooting path: an even box, as in the test
    // above, would leave the pattern unchanged.
    EXPECT_FALSE(plane_a(cmp.translated.final) == patterned_plane()) << "the overshoot is not restored as it was";
}

}  // namespace
