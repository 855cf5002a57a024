// The text pages of the long ending on the routine bench: the text-script
// stepper with the real printer, the two plane-B writers and the layouts
// against a host model of the name table, the page loop's timing, pictures
// and page changes on a two-page fixture, and the floor comparisons.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using benchtest::big_endian_words;
using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;
using bench::StandInKind;

// kStepper, kScreen and the layout routines are called directly, while kAnimate and kSpriteTable
// are stood in and serve to find their calls in the journal.
constexpr uint32_t kStepper = 0x0AE2A4;
constexpr uint32_t kScreen = 0x0C4BAA;
constexpr uint32_t kPicture = 0x0C4D9A;
constexpr uint32_t kTitle = 0x0C4E8C;
constexpr uint32_t kDecoration = 0x0C4EA8;
constexpr uint32_t kBackground = 0x0C4EC4;
constexpr uint32_t kBox = 0x0C4EFA;
constexpr uint32_t kRectangle = 0x0C4F90;
constexpr uint32_t kThreePiece = 0x0C4FDC;
constexpr uint32_t kAnimate = 0x0B75F6;
constexpr uint32_t kSpriteTable = 0x0A3336;

constexpr uint32_t kScript = 0x1FF800;
constexpr uint32_t kFont = 0x1FF400;

uint16_t vram16(const bench::Memories& m, uint32_t a) {
    // Both byte addresses wrap within 64 KB, and the high byte comes first, as the VDP keeps its
    // words.
    return static_cast<uint16_t>(m.vram[a & 0xFFFF] << 8 | m.vram[(a + 1) & 0xFFFF]);
}

// The printer's font: entry i names tile i + 1 (from $780, palette line 3).
std::vector<uint16_t> font_table() {
    std::vector<uint16_t> t;
    // The 59 entries run from the space to Z. Counting from 1 gives even the space a tile number
    // of its own, so a printed space differs from a cell that was left at 0.
    for (uint16_t i = 0; i < 59; ++i) t.push_back(static_cast<uint16_t>(i + 1));
    return t;
}
// For 'A' this is $780 + 33 + 1 = $7A2, with $6000 for the palette line: $67A2. It holds for
// characters from the space to Z.
uint16_t printed(char ch) { return static_cast<uint16_t>(0x6000 | (0x780 + (ch - 32) + 1)); }

// --- the stepper ---

TEST(TextStepper, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_PRESENT_CASES, "text_stepper_")) benchtest::expect_case_file(file);
}

// The pointer in RAM is the stepper's place in the script, and it moves on from call to call.
// Passing 0 calls gives a case with everything laid, to which a test adds calls of its own.
bench::Case stepper_case(const std::string& name, const std::vector<uint8_t>& script, int calls) {
    bench::Case c;
    c.name = name;
    c.piece_bytes(kScript, script);
    c.piece_bytes(kFont, big_endian_words(font_table()));
    c.ram32(brmk::text_ptr, kScript);
    c.ram32(brmk::font_table_ptr, kFont);
    c.ram16(brmk::font_tile_base, 0x780);
    c.ram16(brmk::text_plane_base, 0xC000);
    c.ram16(brmk::text_attr, 0x6000);
    for (int i = 0; i < calls; ++i) c.call(kStepper);
    return c;
}

TEST(TextStepper, WithoutATextNothingChanges) {
    bench::Case c = stepper_case("no text", {0x41, 0x00}, 0);
    // This second write replaces the script address by 0, the state of having no text. The script
    // stays in place, so a stepper that read it anyway would print an A.
    c.ram32(brmk::text_ptr, 0);
    c.ram32(brmk::text_cursor, 0x00070009);
    c.ram16(brmk::text_margin, 4);
    bench::Registers set;
    // D0 starts with a value other than 0, so that the 0 expected on return must come from the
    // stepper.
    set.d[0] = 0x12345678;
    c.call(kStepper, set);
    c.expect = nlohmann::json::parse(R"({"registers": {"d0": "$00000000"}})");
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(ram32(r.final, brmk::text_cursor), 0x00070009u);
    EXPECT_EQ(ram16(r.final, brmk::text_margin), 4);
    for (uint32_t a = 0xC000; a < 0xD000; ++a) ASSERT_EQ(r.final.vram[a], 0) << std::hex << a;
}

TEST(TextStepper, EachCallStopsAfterOneCharacter) {
    // The place-then-letters script, call by call.
    const std::vector<uint8_t> script = {0xFF, 3, 10, 0x41, 0x42, 0x00};
    const struct {
        int calls;
        uint32_t text_ptr, cursor;
    } rows[] = {{1, kScript + 4, 0x0004000A}, {2, kScript + 5, 0x0005000A}, {3, 0, 0x0005000A}};
    // The placement and the first letter go in one call: $FF, 3, 10 and A take 4 bytes, and the
    // cursor ends at column 4, row 10. The second call takes B alone. The third meets the closing
    // 0, sets the pointer to 0 and leaves the cursor where it was.
    for (const auto& row : rows) {
        const bench::Result r = benchtest::expect_case(stepper_case("calls " + std::to_string(row.calls), script, row.calls));
        EXPECT_EQ(ram32(r.final, brmk::text_ptr), row.text_ptr) << row.calls;
        EXPECT_EQ(ram32(r.final, brmk::text_cursor), row.cursor) << row.calls;
        // Column 3, row 10 lies at $C000 + 1280 + 6 = $C506, and later calls must not disturb it.
        EXPECT_EQ(vram16(r.final, 0xC000 + 128 * 10 + 6), printed('A'));
    }
}

TEST(TextStepper, AgreesWithTheFloorOverRandomScripts) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // The standard fixes the output of mt19937, and the plain remainders below keep it so;
        // library distributions may differ between systems and would give other scripts for the
        // same seed.
        std::mt19937 rng(static_cast<uint32_t>(seed));
        std::vector<uint8_t> script;
        for (int i = 0; i < 40; ++i) {
            const uint32_t k = rng() % 10;
            // Elements of a braced list are evaluated from left to right, so the column is drawn
            // before the row and a seed gives the same script everywhere. The remainders keep the
            // place within 40 columns and 28 rows.
            if (k == 0) script.insert(script.end(), {0xFF, static_cast<uint8_t>(rng() % 40), static_cast<uint8_t>(rng() % 28)});
            else if (k == 1) script.push_back(0xFE);
            else if (k == 2) script.push_back(0x20);
            else script.push_back(static_cast<uint8_t>(0x21 + rng() % 58));
        }
        script.push_back(0x00);
        // With 40 items and at most 30 calls, some scripts stop in the middle and others, rich in
        // placements, may get further.
        bench::Case c = stepper_case("random script " + std::to_string(seed), script, 30);
        c.random_seed = seed;
        // The flag and the cursor are fixed here because the case also has a random seed, and the
        // comparison should start from a known place on the screen.
        c.ram16(brmk::font_tall_flag, 0);
        c.ram32(brmk::text_cursor, 0);
        c.trace = {{0xC00000, 0xC00007}};
        benchtest::expect_floor_agrees(c);
    }
}

// --- the writers and the layouts ---

// Plane B as the writers leave it: cell words by VRAM address.
struct Plane {
    // One entry stands for each word of the 64 KB of VRAM, so an address is halved to give its
    // index.
    std::vector<uint16_t> cells = std::vector<uint16_t>(0x8000, 0);
    static uint16_t word(uint16_t m, uint16_t d0) {
        // The base is added to the 11 bits of the tile number and the top five bits are then put
        // back with OR. $9005 with $6001 gives $6006 | $9000 = $F006. The sum is not cut to 11
        // bits: $07FF + $6001 = $6800, so a carry reaches the flip bit.
        return static_cast<uint16_t>((((m & 0x07FF) + d0) | (m & 0xF800)) & 0xFFFF);
    }
    void rectangle(const std::vector<uint16_t>& map, uint32_t at, int w, int h, int step, uint16_t d0 = 0x6001) {
        size_t k = 0;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                cells[((at + 128u * static_cast<uint32_t>(r) + 2u * static_cast<uint32_t>(c)) & 0xFFFF) / 2] = word(map[k], d0);
                // The step counts bytes, as the routine's does. A step of 2 moves one word on and
                // runs through the rows without a gap; a step of 0 stays on the first word, so one
                // word fills the rectangle.
                k += static_cast<size_t>(step / 2);
            }
    }
    void three_piece(const std::array<uint16_t, 3>& p, uint32_t at, int middles) {
        std::vector<uint16_t> row{p[0]};
        // The middle piece is repeated between the two ends, so the row is middles + 2 cells wide,
        // and with 0 middles the ends would touch.
        row.insert(row.end(), static_cast<size_t>(middles), p[1]);
        row.push_back(p[2]);
        rectangle(row, at, middles + 2, 1, 2);
    }
};

// The piece words differ from one another, so a piece drawn in another's place shows. Several
// carry flip or priority bits, which the writers must hand through unchanged.
constexpr uint16_t kEdge = 0x0011, kFill = 0x0012;
constexpr std::array<uint16_t, 2> kTab = {0x0813, 0x0814};
constexpr uint16_t kTabFoot = 0x0015;
constexpr std::array<uint16_t, 3> kTop = {0x0021, 0x0022, 0x0023}, kBody = {0x1031, 0x0032, 0x1033},
                                  kBottom = {0x9041, 0x9042, 0x9043};

std::vector<uint16_t> numbered(int n, uint16_t from) {
    std::vector<uint16_t> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<uint16_t>(from + i));
    return v;
}

void lay_pieces(bench::Case& c) {
    // The routines find their pieces at fixed distances from one address, so the order here is
    // part of the layout: 5 single words, three rows of 3, 28 words of decoration and 252 of
    // title. An insertion would shift all that follows.
    std::vector<uint16_t> block = {kEdge, kFill, kTab[0], kTab[1], kTabFoot};
    block.insert(block.end(), kTop.begin(), kTop.end());
    block.insert(block.end(), kBody.begin(), kBody.end());
    block.insert(block.end(), kBottom.begin(), kBottom.end());
    const std::vector<uint16_t> decoration = numbered(28, 0x0100), title = numbered(252, 0x8200);
    block.insert(block.end(), decoration.begin(), decoration.end());
    block.insert(block.end(), title.begin(), title.end());
    c.piece_bytes(brmk::page_bg_edge, big_endian_words(block));
}

std::vector<uint16_t> plane_b(const bench::Memories& m) {
    // The range is $2000 bytes, from $E000 to the end of VRAM, which is twice the 64 x 32 table;
    // words written below the plane's last row are thus caught too.
    std::vector<uint16_t> out(0x1000);
    for (uint32_t i = 0; i < out.size(); ++i) out[i] = vram16(m, 0xE000 + 2 * i);
    return out;
}
std::vector<uint16_t> plane_b(const Plane& p) {
    return std::vector<uint16_t>(p.cells.begin() + 0xE000 / 2, p.cells.begin() + 0xE000 / 2 + 0x1000);
}

TEST(TextPagePlane, WritersFormTheirWordsAndRows) {
    struct Row {
        const char* name;
        uint32_t routine;
        std::vector<uint16_t> source;
        // For the three-piece writer w is the number of middles and not the full width, and step
        // plays no part in the expected cells.
        int w, h, step;
        uint16_t d0;
    } rows[] = {
        {"a step of 0 fills the rectangle with one word", kRectangle, {0x1234}, 5, 3, 0, 0x6001},
        {"$9005 with $6001 gives $F006", kRectangle, {0x9005}, 1, 1, 0, 0x6001},
        {"a map, rows 128 bytes apart", kRectangle, numbered(12, 0xF7FE), 4, 3, 2, 0x6001},
        {"a map with another base", kRectangle, numbered(6, 0x07FC), 3, 2, 2, 0x0010},
        {"a tile number's carry goes into the flip bits", kRectangle, {0x0FFF, 0x87FF}, 2, 1, 2, 0x6001},
        {"three pieces with the carry", kThreePiece, {0x0FFF, 0x87FF, 0x0FFF}, 2, 1, 0, 0x6001},
        {"three pieces, two rows", kThreePiece, {0x0001, 0x0802, 0x1003, 0x2004, 0x0805, 0x0006}, 4, 2, 0, 0x6001},
    };
    for (const Row& row : rows) {
        bench::Case c;
        c.name = row.name;
        c.piece_bytes(0x1FF000, big_endian_words(row.source));
        // The auto-increment starts at 1, a value with which words would land wrongly, so the
        // writers have to set 2 themselves; the last check in the loop looks for it.
        c.vdp_registers = {{15, 1}};
        bench::Registers set;
        set.a[0] = 0x1FF000;
        // The offset $29A is 666 = 5 x 128 + 26, so the writing starts at column 13, row 5.
        set.a[1] = 0xE29A;
        set.d[0] = row.d0;
        set.d[1] = static_cast<uint32_t>(row.w);
        set.d[2] = static_cast<uint32_t>(row.h);
        set.d[3] = static_cast<uint32_t>(row.step);
        c.call(row.routine, set);
        // D0 and D3 are missing from this list, since the base and the step are expected to
        // survive the call.
        c.expect = nlohmann::json::parse(R"({"clobbers": ["d1", "d2", "d4", "d5", "d6", "a0", "a1"]})");
        const bench::Result r = benchtest::expect_case(c);
        Plane p;
        if (row.routine == kRectangle) {
            p.rectangle(row.source, 0xE29A, row.w, row.h, row.step, row.d0);
            // The destination comes back at the row after the last one: three rows from $E29A
            // return $E41A. A caller can go on drawing downwards from there.
            EXPECT_EQ(r.calls[0].out.A[1], 0xE29Au + 128u * static_cast<uint32_t>(row.h)) << row.name;
        } else {
            // The model draws a single row at a time, while the routine takes three new words for
            // each row; the source therefore advances by 6 bytes a row, and A0 must end there.
            for (int k = 0; k < row.h; ++k)
                p.three_piece({row.source[3 * k], row.source[3 * k + 1], row.source[3 * k + 2]}, 0xE29A + 128u * static_cast<uint32_t>(k), row.w);
            EXPECT_EQ(r.calls[0].out.A[0], 0x1FF000u + 6u * static_cast<uint32_t>(row.h)) << row.name;
        }
        EXPECT_EQ(plane_b(r.final), plane_b(p)) << row.name;
        // The low word of D1 returns as the width less 1, so a caller must load the width again
        // before another call.
        EXPECT_EQ(r.calls[0].out.D[1] & 0xFFFF, static_cast<uint32_t>(row.w - 1)) << row.name;
        EXPECT_EQ(r.final.vdp_reg[15], 2) << row.name;
    }
    // The model is itself checked against two words worked out by hand, since a slip in it would
    // otherwise only show as a quarrel with the routine. The second is the carry: $07FF + $6001 =
    // $6800, and with $8000 it is $E800.
    EXPECT_EQ(Plane::word(0x9005, 0x6001), 0xF006);
    EXPECT_EQ(Plane::word(0x87FF, 0x6001), 0xE800);
}

TEST(TextPagePlane, LayoutsDrawTheTitleTheBackgroundTheDecorationAndTheBox) {
    // The title, then a page change's three layouts over it for a box of
    // w 3, h 0, then a smaller background's cover over a wider box.
    bench::Case c;
    c.name = "layouts";
    lay_pieces(c);
    c.piece_bytes(0x1FF000, {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0});  // a page record: w 3, h 0
    // The calls draw over one another, so their order is part of the expected picture: the
    // background hides the title, then the decoration and the box go on top. The box alone is
    // given the page record, in A4.
    c.call(kTitle);
    c.call(kBackground);
    c.call(kDecoration);
    bench::Registers a4;
    a4.a[4] = 0x1FF000;
    c.call(kBox, a4);
    const bench::Result r = benchtest::expect_case(c);
    Plane p;
    p.rectangle(numbered(252, 0x8200), 0xE29A, 14, 18, 2);
    // The fill takes 13 columns from column 14 and the edge the one column at 13, together the 14
    // columns and 18 rows of the title, so no title cell is left.
    p.rectangle({kFill}, 0xE29C, 13, 18, 0);
    p.rectangle({kEdge}, 0xE29A, 1, 18, 0);
    // The offset $926 is 2342 = 18 x 128 + 38: column 19, row 18.
    p.rectangle(numbered(28, 0x0100), 0xE926, 7, 4, 2);
    p.rectangle({kTab[0], kTab[1]}, 0xE21C, 2, 1, 2);
    p.rectangle({kTabFoot}, 0xE29C, 1, 1, 0);
    p.three_piece(kTop, 0xE29E, 3);
    // A height of 0 still has one body row, so the bottom stands at row 7 + h; the width is w + 2
    // cells.
    p.three_piece(kBody, 0xE31E, 3);
    p.three_piece(kBottom, 0xE39E, 3);
    EXPECT_EQ(plane_b(r.final), plane_b(p));
    // The box spans columns 15-19 and rows 5-7, the tabs at row 4 (14-15)
    // and row 5 (14); the background rows 5-22, columns 13-26 only.
    auto at = [&](int row, int col) { return vram16(r.final, 0xE000 + 128u * static_cast<uint32_t>(row) + 2u * static_cast<uint32_t>(col)); };
    EXPECT_EQ(at(5, 15), Plane::word(kTop[0], 0x6001));
    EXPECT_EQ(at(5, 19), Plane::word(kTop[2], 0x6001));
    EXPECT_EQ(at(6, 16), Plane::word(kBody[1], 0x6001));
    EXPECT_EQ(at(7, 19), Plane::word(kBottom[2], 0x6001));
    EXPECT_EQ(at(8, 15), Plane::word(kFill, 0x6001));
    EXPECT_EQ(at(4, 14), Plane::word(kTab[0], 0x6001));
    EXPECT_EQ(at(5, 14), Plane::word(kTabFoot, 0x6001));
    EXPECT_EQ(at(22, 26), Plane::word(kFill, 0x6001));
    EXPECT_EQ(at(22, 13), Plane::word(kEdge, 0x6001));
    EXPECT_EQ(at(23, 20), 0) << "below the background";
    EXPECT_EQ(at(10, 27), 0) << "right of it";
}

TEST(TextPagePlane, WritersAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "writers from seed " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint16_t> map(200);
        for (auto& w : map) w = static_cast<uint16_t>(rng());
        c.piece_bytes(0x1FF000, big_endian_words(map));
        for (uint32_t routine : {kRectangle, kThreePiece}) {
            bench::Registers set;
            // The source starts at most 19 words in and a rectangle reads at most 12 x 8 = 96
            // words, so reading stays within the map of 200.
            set.a[0] = 0x1FF000 + 2 * (rng() % 20);
            set.a[1] = 0xC000 + 2 * (rng() % 0x1F00);
            set.a[6] = brmk::vdp_data_port;
            set.d[0] = rng();
            set.d[1] = 1 + rng() % 12;
            set.d[2] = 1 + rng() % 8;
            // The step is either 0 or 2, the two values that the layouts use.
            set.d[3] = 2 * (rng() % 2);
            c.call(routine, set);
        }
        c.trace = {{0xC00000, 0xC00007}};
        benchtest::expect_floor_agrees(c);
    }
}

// --- the screen ---

constexpr uint32_t kDescriptors = 0x1FF100;
constexpr uint32_t kTexts = 0x1FF200;
// The long text takes 74 bytes, 3 for its placement, 70 letters and the closing 0, so it ends well
// before the short one.
constexpr uint32_t kLongText = kTexts, kShortText = kTexts + 0x100;

// In the script a record is 12 bytes: two longs high byte first, then w, h and the two signed
// adjustments as single bytes.
struct PageRecord {
    uint32_t descriptor, text;
    uint8_t w, h;
    int8_t dx, dy;
};

std::vector<uint8_t> page_script(const std::vector<PageRecord>& pages) {
    // Page 1 is the record at offset 12. The bytes of $FF before it would give wild addresses if
    // the screen took the first record for a page.
    std::vector<uint8_t> out(12, 0xFF);  // the record that is never read
    for (const PageRecord& p : pages) {
        for (uint32_t v : {p.descriptor, p.text})
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
        out.insert(out.end(), {p.w, p.h, static_cast<uint8_t>(p.dx), static_cast<uint8_t>(p.dy)});
    }
    // A record of zeros closes the list, so an empty vector gives a script without pages.
    out.insert(out.end(), 12, 0);
    return out;
}

// The screen with its data: the pieces, the font, palettes and a fade that
// ends, the picture's animation and sprite table stood in (journalled).
bench::Case screen_case(const std::string& name, const std::vector<PageRecord>& pages) {
    bench::Case c;
    c.name = name;
    lay_pieces(c);
    c.piece_bytes(brmk::text_page_script, page_script(pages));
    c.piece_bytes(brmk::page_font_table, big_endian_words(font_table()));
    // A descriptor is 3 bytes: a signed word offset into the animation bank and a frame length.
    // The two here are +$100 with 5 and $FFF0 = -16 with 9, so both signs of the offset are used.
    c.piece_bytes(kDescriptors, {0x01, 0x00, 5, 0xFF, 0xF0, 9});
    std::string long_text = "\xFF\x10\x06";
    // At one letter in eight frames, 70 letters need about 560 frames, which is longer than a page
    // stands. That is what lets a page change come while the text is still being typed.
    for (int i = 0; i < 70; ++i) long_text.push_back(static_cast<char>('A' + i % 26));
    long_text.push_back('\0');
    c.piece_bytes(kLongText, std::vector<uint8_t>(long_text.begin(), long_text.end()));
    // The $FE is joined on as a separate character because a hex escape takes all the hex digits
    // after it: in one literal the E of END would be read as part of the number.
    const std::string short_text = std::string("\xFF\x10\x06") + "HI THERE" + '\xFE' + "END";
    std::vector<uint8_t> s(short_text.begin(), short_text.end());
    s.push_back(0);
    c.piece_bytes(kShortText, s);
    c.piece_bytes(brmk::fade_step_table, {0x00, 0x10, 0x44, 0x54, 0xAA, 0xBA, 0xEE, 0xFE});
    std::vector<uint16_t> colours;
    // The mask $0EEE keeps the three bits that the VDP has for each of the colours.
    for (int i = 0; i < 16; ++i) colours.push_back(static_cast<uint16_t>(i * 0x0222 & 0x0EEE));
    for (uint32_t at : {brmk::script_text_palette, brmk::page_palette_1, brmk::title_palette, brmk::page_fade_palette})
        c.piece_bytes(at, big_endian_words(colours));
    std::vector<uint16_t> four;
    for (int k = 0; k < 64; ++k) four.push_back(static_cast<uint16_t>((k * 0x0246) & 0x0EEE));
    c.piece_bytes(brmk::page_palettes, big_endian_words(four));
    for (uint32_t at : {kAnimate, kSpriteTable}) c.stand_in(at, StandInKind::Return);
    c.bypass = {kAnimate, kSpriteTable};
    c.call(kScreen);
    // The title and two pages last some 500 frames each, and the fades come on top.
    c.frame_limit = 2400;
    return c;
}

std::vector<const bench::JournalEntry*> calls_of(const bench::Result& r, uint32_t at) {
    // The pointers lead into the result's journal, so the result must outlive the list; a
    // temporary would leave them dangling.
    std::vector<const bench::JournalEntry*> out;
    for (const auto& j : r.journal)
        if (j.at == at) out.push_back(&j);
    return out;
}

// One entry is added to each list after a frame, so an index into them is a frame number and can
// be compared with the frame of a journal entry.
struct FrameLog {
    std::vector<uint16_t> timer;
    std::vector<uint32_t> text_ptr, fade_source;
    std::vector<uint16_t> counter;
};

TEST(TextPageScreen, TwoPagesAfterTheTitleThenTheReturn) {
    bench::Case c = screen_case("two pages", {{kDescriptors, kLongText, 3, 0, -1, -1}, {kDescriptors + 3, kShortText, 5, 2, 127, 127}});
    // The stepper journalled (run in the floor) to see its frames and A4.
    c.bypass.push_back(kStepper);
    c.stand_in(kStepper, StandInKind::Floor);
    FrameLog log;
    // The log is captured by reference and filled while the case runs, so it must be declared
    // before and live until the run is over.
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        log.timer.push_back(ram16(m, brmk::text_page_context + brmk::page_timer));
        log.text_ptr.push_back(ram32(m, brmk::text_ptr));
        log.fade_source.push_back(ram32(m, brmk::palette_source_ptrs));
        log.counter.push_back(ram16(m, brmk::frame_counter));
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.calls[0].returned);
    EXPECT_EQ(r.calls[0].out.A[5], 0xFFFFF400u);
    // The title phase: its first loop frame leaves the timer at 499; the
    // page end (the fade-out's start) comes on its 501st frame.
    size_t first = 0;
    while (first < log.timer.size() && log.timer[first] != 499) ++first;
    ASSERT_LT(first, log.timer.size());
    size_t fade = first;
    while (fade < log.fade_source.size() && log.fade_source[fade] != brmk::page_fade_palette) ++fade;
    EXPECT_EQ(fade, first + 500) << "the page end on the 501st frame";
    // Pages: text_ptr takes each page's text at its change.
    size_t page1 = 0, page2 = 0;
    // Frame 0 is left out so that 0 can mean not found. The pointer equals a text's start only
    // until the stepper's next call, so the first match gives the frame of the page change.
    for (size_t f = 1; f < log.text_ptr.size(); ++f) {
        if (!page1 && log.text_ptr[f] == kLongText) page1 = f;
        if (!page2 && log.text_ptr[f] == kShortText) page2 = f;
    }
    ASSERT_GT(page1, fade);
    ASSERT_GT(page2, page1 + 500);
    // The stepper sets the pointer to 0 when a text is finished; a value other than 0 in the frame
    // before the change means that letters were left.
    EXPECT_NE(log.text_ptr[page2 - 1], 0u) << "the long text was still typing: cut off";
    // No picture in the title phase: the first animation and sprite table
    // calls come with page 1, then one of each a frame.
    const auto anim = calls_of(r, kAnimate), table = calls_of(r, kSpriteTable);
    ASSERT_FALSE(anim.empty());
    // Pictures belong to pages, so an earlier call would mean that the title phase had drawn one.
    EXPECT_GE(static_cast<size_t>(anim.front()->frame), page1);
    EXPECT_EQ(anim.size(), table.size());
    EXPECT_EQ(anim.front()->regs.A[0], 0xFFFFF404u);
    EXPECT_EQ(anim.front()->regs.A[1], brmk::anim_bank + 0x0100u);
    // The same 76 is stored in the object's slot word when the picture is placed.
    EXPECT_EQ(anim.front()->regs.D[0] & 0xFFFF, 76u);
    EXPECT_EQ(anim.back()->regs.A[1], brmk::anim_bank - 0x10u) << "a negative offset";
    // The stepper: every eighth frame by the frame counter, with A4 the page
    // record, and nothing else in between.
    const auto steps = calls_of(r, kStepper);
    ASSERT_GT(steps.size(), 100u);
    for (size_t k = 1; k < steps.size(); ++k) {
        // The distance is at least 8 and not exactly 8, because the stepper pauses over a page
        // change and the fades around it.
        EXPECT_GE(steps[k]->frame - steps[k - 1]->frame, 8) << "stepper calls " << k - 1 << " and " << k;
        // The frames of the two changes are left out, since the record may be the old or the new
        // one there.
        const bool on_page1 = steps[k]->frame > static_cast<int>(page1) && steps[k]->frame < static_cast<int>(page2);
        EXPECT_TRUE(!on_page1 || steps[k]->regs.A[4] == brmk::text_page_script + 12u) << "page 1's record, call " << k;
    }
    // The counter read at the end of the frame in which the stepper ran must be a multiple of 8.
    for (const auto* s : steps) ASSERT_EQ(log.counter[static_cast<size_t>(s->frame)] & 7, 0) << "frame " << s->frame;
    // The end: plane A cleared, page 2's box (w 5, h 2) and decoration on
    // plane B, the picture at 5 x 4 + 128 + 127 and 2 x 8 + 40 + 127, the
    // next palettes fading in.
    const bench::Memories& m = r.final;
    for (uint32_t a = 0xC000; a < 0xD000; ++a) ASSERT_EQ(m.vram[a], 0) << std::hex << a;
    EXPECT_EQ(vram16(m, 0xE000 + 128 * 5 + 2 * 15), Plane::word(kTop[0], 0x6001));
    EXPECT_EQ(vram16(m, 0xE000 + 128 * 5 + 2 * 21), Plane::word(kTop[2], 0x6001));
    // With h = 2 the bottom row is 7 + 2 = 9, and with w = 5 the right end is column 15 + 6 = 21.
    EXPECT_EQ(vram16(m, 0xE000 + 128 * 9 + 2 * 21), Plane::word(kBottom[2], 0x6001));
    EXPECT_EQ(vram16(m, 0xE000 + 128 * 21 + 2 * 25), Plane::word(0x011B, 0x6001)) << "the decoration's last cell";
    // A page's w counts 4 pixels and its h 8, so this is x = 275 and y = 183. The adjustment 127
    // is the largest that a signed byte holds.
    EXPECT_EQ(ram16(m, brmk::text_page_context + brmk::page_picture + brmk::object_x), 5 * 4 + 128 + 127);
    EXPECT_EQ(ram16(m, brmk::text_page_context + brmk::page_picture + brmk::object_y), 2 * 8 + 40 + 127);
    EXPECT_EQ(ram8(m, brmk::text_page_context + brmk::page_picture + brmk::object_frame_length), 9);
    EXPECT_EQ(ram16(m, brmk::text_page_context + brmk::page_picture + brmk::object_bucket), 0x34C8);
    EXPECT_NE(ram8(m, brmk::palette_fade_count), 0) << "a fade-in just started";
    const uint32_t line3 = ram32(m, brmk::palette_source_ptrs + 12);
    // Which of the four palettes was taken depends on the random step, so only a whole palette's
    // start within the table is asked for.
    EXPECT_TRUE(line3 >= brmk::page_palettes && line3 < brmk::page_palettes + 128 && (line3 - brmk::page_palettes) % 32 == 0);
}

TEST(TextPageScreen, TheFirstPagesPictureMovesLeftAndUpByItsAdjustment) {
    bench::Case c;
    c.name = "adjustments";
    c.piece_bytes(kDescriptors, {0x00, 0x40, 3});
    // The first long is the address of the descriptor, the text is 0, w is 4 and h is 3. The two
    // bytes of $FF are adjustments of -1 and must be sign-extended: as 255 they would put the
    // picture far to the right.
    const std::vector<uint8_t> record = {0x00, 0x1F, 0xF1, 0x00, 0, 0, 0, 0, 4, 3, 0xFF, 0xFF};
    c.piece_bytes(0x1FF010, record);
    bench::Registers set;
    set.a[4] = 0x1FF010;
    set.a[5] = brmk::text_page_context;
    c.call(kPicture, set);
    const bench::Result r = benchtest::expect_case(c);
    const uint32_t p = brmk::text_page_context + brmk::page_picture;
    // This gives x = 16 + 128 - 1 = 143 and y = 24 + 40 - 1 = 63.
    EXPECT_EQ(ram16(r.final, p + brmk::object_x), 4 * 4 + 128 - 1);
    EXPECT_EQ(ram16(r.final, p + brmk::object_y), 3 * 8 + 40 - 1);
    EXPECT_EQ(ram32(r.final, brmk::text_page_context + brmk::page_picture_list), brmk::anim_bank + 0x40u);
    EXPECT_EQ(ram8(r.final, p + brmk::object_facing_x), 0xFF);
    EXPECT_EQ(ram8(r.final, p + brmk::object_facing_y), 0xFF);
    EXPECT_EQ(ram16(r.final, p + brmk::object_slot_word), 76);
}

// A page's palettes: line 3 the page palette of the random step's low two
// bits, lines 0-2 as the title's; the routine keeps to its register
// contract.
TEST(TextPageScreen, PagePalettesTakeLineThreeFromTheRandomStep) {
    constexpr uint32_t kPagePalettes = 0x0C4E2C;
    struct Row {
        uint32_t seed;
        uint32_t line3;
    };
    // The step shifts the seed left, XORs $1D872B41 when a bit fell out or
    // nothing is left, and swaps the halves: its low word is the shifted
    // seed's high word.
    const Row rows[] = {{0x00010000, brmk::page_palettes + 32 * 2},   // $00020000 swapped: low word 2
                        {0x00018000, brmk::page_palettes + 32 * 3},   // $00030000: 3
                        {0x80010000, brmk::page_palettes + 32 * 1}};  // $00020000 ^ $1D872B41 = $1D852B41: $1D85
    for (const Row& row : rows) {
        bench::Case c;
        c.name = "page palettes";
        // The seed is one long in RAM, so its high word goes to the lower address.
        c.ram16(brmk::random_seed, static_cast<uint16_t>(row.seed >> 16));
        c.ram16(brmk::random_seed + 2, static_cast<uint16_t>(row.seed));
        c.call(kPagePalettes);
        // Watching the contracts fills the list of breaches, which must be empty at the end.
        c.watch_contracts = true;
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.calls[0].returned);
        EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs + 12), row.line3) << std::hex << row.seed;
        EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs), brmk::script_text_palette);
        EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs + 4), brmk::page_palette_1);
        EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs + 8), brmk::script_text_palette);
        EXPECT_TRUE(r.contract_breaches.empty());
    }
}

TEST(TextPageScreen, AnEmptyScriptShowsTheTitleOnlyAndButtonsChangeNothing) {
    auto run = [](const std::string& name, uint16_t pad) {
        bench::Case c = screen_case(name, {});
        // The single entry holds for the whole run, so buttons are down in the title phase and in
        // the fades alike.
        c.pads = {{pad, 0}};
        return benchtest::expect_case(c);
    };
    const bench::Result quiet = run("title only", 0), pressed = run("title only, buttons held", 0x00F0);
    ASSERT_TRUE(quiet.calls[0].returned);
    EXPECT_TRUE(calls_of(quiet, kAnimate).empty()) << "no picture, no sprite table";
    EXPECT_TRUE(calls_of(quiet, kSpriteTable).empty());
    EXPECT_NE(ram8(quiet.final, brmk::palette_fade_count), 0) << "a fade-in started";
    for (uint32_t a = 0xC000; a < 0xD000; ++a) ASSERT_EQ(quiet.final.vram[a], 0) << std::hex << a;
    // The title's first word gives $0200 + $6001 = $6201, and with $8000 it is $E201. It survives
    // because no page came to lay a background over it.
    EXPECT_EQ(vram16(quiet.final, 0xE29A), Plane::word(0x8200, 0x6001)) << "the title picture stays";
    // Equal frame counts show that no button shortens the title, and equal VRAM and colours that
    // none changes what is seen.
    EXPECT_EQ(quiet.frames, pressed.frames);
    EXPECT_EQ(quiet.final.vram, pressed.final.vram);
    EXPECT_EQ(quiet.final.cram, pressed.final.cram);
}

}  // namespace
