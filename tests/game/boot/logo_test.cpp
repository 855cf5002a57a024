// The start-up logo on the routine bench: the LZSS decoder and the drawing
// routines (their case files, random streams and spans against the
// description and the floor), the set-up on a fixture of the logo's
// cartridge data, the animation's ticks, and a power-on with the real logo
// from the reset entry to the hand-off.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "boot_fixtures.h"
#include "brmk_layout.h"
#include "genesis_machine.h"
#include "logo_model.h"

namespace {

using namespace logomodel;
using bench::StandInKind;

constexpr uint32_t kLogoStep = 0x0003FC;
constexpr uint32_t kSpanFill = 0x0007C6;
constexpr uint32_t kLogoSetUp = 0x000986;
constexpr uint32_t kLzss = 0x000BBA;
constexpr uint32_t kHandOff = 0x001052;
constexpr uint32_t kRam = 0xFF0000;
constexpr uint32_t kStream = 0x1FF100;  // test streams in the cartridge
constexpr uint32_t kOut = 0xFF8000;     // and their output in work RAM
constexpr uint32_t kPointAtVsram = 0x1FF000;

// The fixture: bars of 3, 1, 0, 8, 5, 7, 6, 2 and 4 lines (so triangle
// bands that end on their first, second, fourth ... line or never), edge
// steps that keep the repaint inside the band, and a picture of H = 2 rows
// of W = 3 with the seven tiles about it.
LogoData fixture() {
    LogoData d;
    d.bands = {3, 1, 0, 8, 5, 7, 6, 2, 4};
    d.edges = {2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
    d.spans = {2, 0, 5, 3, 1, 7, 0, 0, 0};
    d.repaint_spans = {1, 0, 2, -1, 3, 0, 0, 0, 0};
    d.n = 13;
    d.h = 2;
    d.w = 3;
    d.palette = {0x000, 0x0E0, 0x00E, 0xE00, 0x222, 0x444, 0x666, 0x888,
                 0xAAA, 0xCCC, 0xEEE, 0x0EE, 0xE0E, 0xEE0, 0x246, 0x642};
    for (int i = 0; i < 13 * 32; ++i) d.tiles.push_back(static_cast<uint8_t>(i * 5 + 1));
    return d;
}

uint16_t word_at(const std::vector<uint8_t>& m, uint32_t at) {
    return static_cast<uint16_t>(m[at & 0xFFFF] << 8 | m[(at + 1) & 0xFFFF]);
}
std::vector<uint8_t> bytes_at(const std::vector<uint8_t>& m, uint32_t at, size_t n) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(m[(at + i) & 0xFFFF]);
    return out;
}
std::vector<Sprite> sprite_table(const std::vector<uint8_t>& vram) {
    std::vector<Sprite> s(54);
    for (uint32_t i = 0; i < 54; ++i) {
        const uint32_t e = 0xDC00 + 8 * i;
        s[i] = {word_at(vram, e), word_at(vram, e + 2), word_at(vram, e + 4), word_at(vram, e + 6)};
    }
    return s;
}
void expect_sprites(const std::vector<Sprite>& got, const std::vector<Sprite>& want, const std::string& when) {
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].y, want[i].y) << when << ": sprite " << i << " Y";
        EXPECT_EQ(got[i].size_link, want[i].size_link) << when << ": sprite " << i << " size and link";
        EXPECT_EQ(got[i].attr, want[i].attr) << when << ": sprite " << i << " attribute";
        EXPECT_EQ(got[i].x, want[i].x) << when << ": sprite " << i << " X";
    }
}
// The sprites the renderer shows: the chain from sprite 0 along the links.
std::vector<int> chain(const std::vector<uint8_t>& vram) {
    std::vector<int> out{0};
    for (int n = 0; out.size() < 80; ++n) {
        const int link = vram[0xDC00 + 8 * out.back() + 3] & 0x7F;
        if (link == 0) break;
        out.push_back(link);
    }
    return out;
}

// The logo's data laid at $000C46, the VDP pointed at vertical-scroll
// memory 0 as the cold-start set-up leaves it, then the set-up and `steps`
// calls of the per-frame step.
bench::Case logo_case(const LogoData& d, int steps) {
    bench::Case c;
    c.piece_bytes(kLogoData, logo_rom(d));
    c.piece_asm(kPointAtVsram, "        move.l  #0x40000010,(vdp_ctrl_port).l\n        rts\n");
    c.call(kPointAtVsram);
    bench::Registers set_up;
    set_up.a[4] = brmk::vdp_ctrl_port;
    set_up.a[5] = brmk::vdp_data_port;
    set_up.d[1] = 0;
    c.call(kLogoSetUp, set_up);
    for (int i = 0; i < steps; ++i) c.call(kLogoStep);
    c.frame_limit = 40;
    return c;
}

TEST(LogoRoutines, Cases) {
    for (const char* prefix : {"lzss_", "logo_"})
        for (const auto& file : benchtest::case_files(BRMK_BOOT_CASES, prefix)) benchtest::expect_case_file(file);
}

// Random streams (any bytes are a stream) decoded for random counts: the
// output and the window as the description works them out, every register
// kept; and the translation against the floor.
TEST(LzssDecoder, RandomStreamsAgainstTheDescriptionAndTheFloor) {
    std::mt19937 rng(26);
    for (int round = 0; round < 24; ++round) {
        std::vector<uint8_t> stream(700);
        for (uint8_t& b : stream) b = static_cast<uint8_t>(rng());
        // Literal-heavy streams too, whose references reach back into output.
        if (round % 2)
            for (size_t i = 0; i < stream.size(); i += 9) stream[i] |= 0xB5;
        const uint32_t count = 1 + rng() % 900;
        bench::Case c;
        c.name = "LZSS, random stream " + std::to_string(round) + ", " + std::to_string(count) + " bytes";
        c.piece_bytes(kStream, stream);
        c.random_seed = 100 + round;
        bench::Registers in;
        in.a[3] = kStream;
        in.a[1] = kOut;
        in.d[2] = count;
        c.call(kLzss, in);
        c.expect = {{"registers", nlohmann::json::object()}};
        const bench::Result r = benchtest::expect_case(c);
        std::vector<uint8_t> window;
        const std::vector<uint8_t> want = lzss_decode(stream, count, &window);
        EXPECT_EQ(bytes_at(r.final.ram, kOut, count), want) << c.name;
        EXPECT_EQ(bytes_at(r.final.ram, brmk::lzss_ring, 4096), window) << c.name << ": the window";
        if (round % 4 == 0) benchtest::expect_floor_agrees(c);
    }
}

// Random spans (columns 0-63, random low words, equal columns included)
// on random lines of a band full of random bytes: the band as the
// description paints it, every register kept; and against the floor.
TEST(SpanFill, RandomSpansAgainstTheDescriptionAndTheFloor) {
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        bench::Case c;
        c.name = "span fill, random spans " + std::to_string(round);
        std::vector<uint8_t> band(kBand);
        for (uint8_t& b : band) b = static_cast<uint8_t>(rng());
        c.patches.push_back({bench::Space::Ram, kOut, band});
        std::vector<uint8_t> want = band;
        for (int i = 0; i < 16; ++i) {
            const uint32_t pattern = 0x11111111u * (rng() % 16);
            const int line = static_cast<int>(rng() % 8);
            const uint32_t x1 = rng() % 64, x2 = i % 4 == 0 ? x1 : rng() % 64;
            const int32_t left = static_cast<int32_t>(x1 << 16 | (rng() & 0xFFFF));
            const int32_t right = static_cast<int32_t>(x2 << 16 | (rng() & 0xFFFF));
            const std::string fill =
                "        move.l  #" + std::to_string(pattern) + ",(logo_fill_pattern).w\n        rts\n";
            const uint32_t setter = 0x1FF200 + 0x10 * i;
            c.piece_asm(setter, fill);
            c.call(setter);
            bench::Registers in;
            in.d[1] = static_cast<uint32_t>(left);
            in.d[2] = static_cast<uint32_t>(right);
            in.a[6] = kOut + 4 * line;
            c.call(kSpanFill, in);
            span_fill(want, 4 * line, left, right, pattern);
        }
        const bench::Result r = benchtest::expect_case(c);
        for (size_t i = 1; i < r.calls.size(); i += 2)
            for (int reg = 0; reg < 16; ++reg)
                EXPECT_EQ(reg < 8 ? r.calls[i].out.D[reg] : r.calls[i].out.A[reg - 8],
                          reg < 8 ? r.calls[i].in.D[reg] : r.calls[i].in.A[reg - 8])
                    << c.name << ", call " << i << ": register " << bench::register_name(reg);
        EXPECT_EQ(bytes_at(r.final.ram, kOut, kBand), want) << c.name;
        benchtest::expect_floor_agrees(c);
    }
}

// The set-up on the fixture: the pieces' pixels in RAM and VRAM as the
// description paints them, with the worked example's bars (bands 0-2) and
// no shadow under band 8; the sprite chain 0 ... 53 ending in link 0 with
// sprite 0 at screen (80, 72) on tiles $201-$204; palette 0 from the block
// with colours 16-63 untouched; the tiles from VRAM $0020; the name-table
// words of the H = 2, W = 3 picture and its seven other entries; the
// first two vertical-scroll entries 0; the comb timer 226.
TEST(LogoSetUp, PiecesSpritesPictureAndState) {
    const LogoData d = fixture();
    bench::Case c = logo_case(d, 0);
    c.name = "logo set-up";
    c.patches.push_back({bench::Space::Cram, 32, std::vector<uint8_t>(96, 0x0A)});
    c.patches.push_back({bench::Space::Vsram, 0, {0x01, 0x23, 0x04, 0x56, 0x07, 0x89}});
    c.patches.push_back({bench::Space::Vram, 0x4920, std::vector<uint8_t>(16, 0x77)});
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.end, bench::End::Returned);
    const M68KState& out = r.calls[1].out;
    EXPECT_EQ(out.A[4], brmk::vdp_ctrl_port);
    EXPECT_EQ(out.A[5], brmk::vdp_data_port);

    const std::vector<uint8_t> bars_want = bars(d);
    EXPECT_EQ(bytes_at(r.final.ram, brmk::logo_piece1_pixels, kPieceBytes), bars_want);
    EXPECT_EQ(bytes_at(r.final.vram, 0x4020, kPieceBytes), bars_want) << "tiles $201-$248";
    auto line = [&](int band, int l, int tile) {
        const uint32_t at = brmk::logo_piece1_pixels + kBand * band + 4 * l + 32 * tile;
        return static_cast<uint32_t>(word_at(r.final.ram, at)) << 16 | word_at(r.final.ram, at + 2);
    };
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(line(0, 0, t), 0x44444444u);
        EXPECT_EQ(line(0, 1, t), 0x66666666u);
        EXPECT_EQ(line(0, 2, t), 0x55555555u);
        EXPECT_EQ(line(0, 3, t), t < 2 ? 0x55555555u : 0u) << "band 0's shadow, tile " << t;
        EXPECT_EQ(line(1, 0, t), 0x44444444u);
        EXPECT_EQ(line(1, 1, t), t < 2 ? 0x55555555u : 0u) << "band 1's shadow, tile " << t;
        EXPECT_EQ(line(2, 0, t), t < 2 ? 0x55555555u : 0u) << "band 2: the shadow alone, tile " << t;
        EXPECT_EQ(line(8, 4, t), 0u) << "no shadow under band 8, tile " << t;
    }
    uint32_t last_pattern = 0;
    const std::vector<uint8_t> triangle_want = triangle(d, &last_pattern);
    EXPECT_EQ(bytes_at(r.final.ram, brmk::logo_piece3_pixels, kPieceBytes), triangle_want);
    EXPECT_EQ(bytes_at(r.final.vram, 0x5220, kPieceBytes), triangle_want) << "tiles $291-$2D8";
    EXPECT_EQ(bytes_at(r.final.ram, brmk::logo_piece2_pixels, kPieceBytes), std::vector<uint8_t>(kPieceBytes))
        << "piece 2 is left to the animation";
    EXPECT_EQ(bytes_at(r.final.vram, 0x4920, 16), std::vector<uint8_t>(16, 0x77)) << "nor is it sent";

    const std::vector<Sprite> sprites = sprite_table(r.final.vram);
    expect_sprites(sprites, sprites_after_set_up(), "after the set-up");
    EXPECT_EQ(sprites[0].y, 72 + 128);
    EXPECT_EQ(sprites[0].x, 80 + 128);
    EXPECT_EQ(sprites[0].attr & 0x7FF, 0x201);
    EXPECT_EQ(sprites[0].size_link >> 8, 0x0C) << "4 x 1 cells: tiles $201-$204";
    std::vector<int> all(54);
    for (int i = 0; i < 54; ++i) all[i] = i;
    EXPECT_EQ(chain(r.final.vram), all);
    for (int k = 0; k < 18; ++k) {
        EXPECT_EQ(word_at(r.final.ram, brmk::logo_piece1_y + 2 * k), sprites[k].y);
        EXPECT_EQ(word_at(r.final.ram, brmk::logo_piece1_attr + 2 * k), sprites[k].attr);
        EXPECT_EQ(word_at(r.final.ram, brmk::logo_piece2_y + 2 * k), sprites[18 + k].y);
        EXPECT_EQ(word_at(r.final.ram, brmk::logo_piece2_attr + 2 * k), sprites[18 + k].attr);
        EXPECT_EQ(word_at(r.final.ram, brmk::logo_piece3_y + 2 * k), sprites[36 + k].y);
        EXPECT_EQ(word_at(r.final.ram, brmk::logo_piece3_attr + 2 * k), sprites[36 + k].attr);
    }

    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.final.cram[i], d.palette[i]) << "colour " << i;
    for (int i = 16; i < 64; ++i) EXPECT_EQ(r.final.cram[i], 0x0A0A) << "colour " << i << " untouched";
    EXPECT_EQ(bytes_at(r.final.vram, 0x0020, d.tiles.size()), d.tiles) << "the picture's tiles from tile 1";
    EXPECT_EQ(bytes_at(r.final.ram, brmk::logo_picture_data, picture_block(d).size()), picture_block(d));
    struct Name {
        uint32_t at;
        std::vector<uint16_t> words;
    };
    for (const Name& n : {Name{0xB20C, {0x8001, 0x8002, 0x8003}}, Name{0xB30C, {0x8004, 0x8005, 0x8006}},
                          Name{0xB044, {0x8007, 0x8008}}, Name{0xB144, {0x8009, 0x800A}},
                          Name{0xB10C, {0x800B, 0x800C}}, Name{0xB136, {0x800D}}}) {
        for (size_t i = 0; i < n.words.size(); ++i)
            EXPECT_EQ(word_at(r.final.vram, n.at + 2 * i), n.words[i]) << std::hex << "name word at $" << n.at + 2 * i;
    }
    EXPECT_EQ(word_at(r.final.vram, 0xB212), 0) << "rows of W = 3";
    EXPECT_EQ(r.final.vsram[0], 0);
    EXPECT_EQ(r.final.vsram[1], 0);
    EXPECT_EQ(r.final.vsram[2], 0x0789 & 0x3FF) << "only the first two entries";
    EXPECT_EQ(word_at(r.final.ram, brmk::logo_comb_timer), 226);
    EXPECT_EQ(word_at(r.final.ram, brmk::logo_step), 0);
    EXPECT_EQ(word_at(r.final.ram, brmk::logo_tick_divider), 0);
    EXPECT_EQ(word_at(r.final.ram, brmk::logo_cycle), 0);
    EXPECT_EQ(static_cast<uint32_t>(word_at(r.final.ram, brmk::logo_fill_pattern)) << 16 |
                  word_at(r.final.ram, brmk::logo_fill_pattern + 2),
              last_pattern);
    EXPECT_EQ(r.final.vdp_reg[15], 2) << "auto-increment still 2";
}

// Runs the set-up and `steps` calls of the per-frame step on the fixture.
bench::Result after_steps(const LogoData& d, int steps, const std::string& name) {
    bench::Case c = logo_case(d, steps);
    c.name = name + " (" + std::to_string(steps) + " steps)";
    c.frame_limit = 60 + steps / 4;
    c.patches.push_back({bench::Space::Vram, 0x4920, std::vector<uint8_t>(kPieceBytes, 0x77)});
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(r.end, bench::End::Returned) << c.name;
    return r;
}

// VRAM outside the scroll table and the piece-2 tiles.
std::vector<uint8_t> vram_but_comb_and_piece2(const bench::Result& r) {
    std::vector<uint8_t> v = r.final.vram;
    std::fill(v.begin() + 0x2000, v.begin() + 0x2000 + 896, 0);
    std::fill(v.begin() + 0x4920, v.begin() + 0x4920 + kPieceBytes, 0);
    return v;
}

// Call 0: the comb for T = 226 and step 1 of cycle 0: piece 2 (still
// clear) sent, piece 1's pairs moved by +4 ... -4 lines, both halves of
// every pair at X base 103 + 16 = 119, only sprites 0 and 1 in the list;
// the usual exit with auto-increment 2 and D0 = 0.
TEST(LogoAnimation, FirstCallCombsAndRunsStepOne) {
    const LogoData d = fixture();
    const bench::Result r = after_steps(d, 1, "first call");
    EXPECT_EQ(bytes_at(r.final.vram, 0x2000, 896), comb(226));
    EXPECT_EQ(bytes_at(r.final.vram, 0x4920, kPieceBytes), std::vector<uint8_t>(kPieceBytes)) << "piece 2 sent";
    std::vector<Sprite> want = sprites_after_set_up();
    for (int k = 0; k < 18; ++k) {
        want[k].y = static_cast<uint16_t>(want[k].y + 4 - k / 2);
        want[k].x = 119 + 128;
    }
    want[0].size_link = 0x0C01;
    want[1].size_link = 0x0C00;
    expect_sprites(sprite_table(r.final.vram), want, "after call 0");
    EXPECT_EQ(chain(r.final.vram), (std::vector<int>{0, 1}));
    for (int k = 0; k < 18; ++k) EXPECT_EQ(word_at(r.final.ram, brmk::logo_piece1_y + 2 * k), want[k].y);
    EXPECT_EQ(word_at(r.final.ram, brmk::logo_comb_timer), 225);
    EXPECT_EQ(word_at(r.final.ram, brmk::logo_tick_divider), 2);
    EXPECT_EQ(word_at(r.final.ram, brmk::logo_step), 1);
    EXPECT_EQ(r.final.vdp_reg[15], 2);
    EXPECT_EQ(r.calls.back().out.D[0], 0u);
}

// Calls 1 and 2 only comb; call 72 (step 25 of cycle 0) and call 147 (step
// 25 of cycle 1, after its repaint) only comb and send piece 2 and pass to
// the next cycle.
TEST(LogoAnimation, CombOnlyCallsAndCycleEndTicks) {
    const LogoData d = fixture();
    struct Row {
        int before, after;  // calls made
        int comb;           // the comb's T in the last call
        int step, cycle;    // after it
    };
    for (const Row& row : {Row{1, 3, 224, 1, 0}, Row{72, 73, 154, 0, 1}, Row{147, 148, 79, 0, 2}}) {
        SCOPED_TRACE("calls " + std::to_string(row.before) + " against " + std::to_string(row.after));
        const bench::Result a = after_steps(d, row.before, "logo");
        const bench::Result b = after_steps(d, row.after, "logo");
        EXPECT_TRUE(vram_but_comb_and_piece2(a) == vram_but_comb_and_piece2(b))
            << "VRAM changed beyond the comb and piece 2";
        EXPECT_EQ(a.final.cram, b.final.cram);
        EXPECT_EQ(bytes_at(b.final.vram, 0x2000, 896), comb(row.comb));
        EXPECT_EQ(bytes_at(b.final.vram, 0x4920, kPieceBytes),
                  bytes_at(b.final.ram, brmk::logo_piece2_pixels, kPieceBytes));
        EXPECT_EQ(word_at(b.final.ram, brmk::logo_step), row.step);
        EXPECT_EQ(word_at(b.final.ram, brmk::logo_cycle), row.cycle);
    }
}

// The ticks of steps 7 and 20 change colours (in this cycle's table) but
// nothing in the sprite table: their single command words come after full
// colour commands and land in VRAM $1C00-$1DFF; the next tick writes the
// Y words the RAM table has gathered.
TEST(LogoAnimation, FlipTicksChangeColoursButNotTheSpriteTable) {
    const LogoData d = fixture();
    struct Row {
        int call;  // the tick's call
        int colours[3];
        uint16_t values[3];
        uint16_t flip;     // bit 12 of the attributes written outside the table
        uint32_t attr_at;  // where they land
        uint32_t y_at;
        int piece;
    };
    const Row rows[] = {{18, {6, 4, 5}, {0x00A0, 0x00A0, 0x04E4}, 0x1000, 0x1C04, 0x1C00, 0},
                        {57, {6, 4, 5}, {0x04E4, 0x08E8, 0x00A0}, 0x0000, 0x1C04, 0x1C00, 0},
                        {93, {10, 13, 3}, {0x0A42, 0x0A42, 0x0E86}, 0x1000, 0x1C94, 0x1C90, 1},
                        {207, {11, 14, 2}, {0x00CE, 0x08EE, 0x008A}, 0x0000, 0x1D24, 0x1D20, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE("the tick of call " + std::to_string(row.call));
        const bench::Result a = after_steps(d, row.call, "logo");
        const bench::Result b = after_steps(d, row.call + 1, "logo");
        EXPECT_EQ(bytes_at(a.final.vram, 0xDC00, 54 * 8), bytes_at(b.final.vram, 0xDC00, 54 * 8));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(b.final.cram[row.colours[i]], row.values[i]) << "colour " << row.colours[i];
        const uint32_t attr_table[3] = {brmk::logo_piece1_attr, brmk::logo_piece2_attr, brmk::logo_piece3_attr};
        const uint32_t y_table[3] = {brmk::logo_piece1_y, brmk::logo_piece2_y, brmk::logo_piece3_y};
        for (int k = 0; k < 18; ++k) {
            EXPECT_EQ(word_at(b.final.vram, row.attr_at + 8 * k),
                      (word_at(b.final.ram, attr_table[row.piece] + 2 * k) & 0xEFFF) | row.flip)
                << "attribute " << k << " outside the table";
            EXPECT_EQ(word_at(b.final.vram, row.y_at + 8 * k), word_at(b.final.ram, y_table[row.piece] + 2 * k))
                << "Y " << k << " outside the table";
        }
        const bench::Result c = after_steps(d, row.call + 4, "logo");
        for (int k = 0; k < 18; ++k)
            EXPECT_EQ(word_at(c.final.vram, 0xDC00 + 8 * (18 * row.piece + k)),
                      word_at(c.final.ram, y_table[row.piece] + 2 * k))
                << "the next tick writes Y " << k;
    }
}

// Piece 2 as repainted in cycle 1 for steps 1, 7 and 24 (w = 4, 8, 16),
// against the description's repaint from the edges 48 - w and 15 + w.
TEST(LogoAnimation, RepaintOfPieceTwo) {
    const LogoData d = fixture();
    for (const int step : {1, 7, 24}) {
        const int q = step / 3;
        const int w = std::min(2 * q + 4, 16);
        const bench::Result r = after_steps(d, 76 + 3 * (step - 1), "repaint");
        EXPECT_EQ(bytes_at(r.final.ram, brmk::logo_piece2_pixels, kPieceBytes),
                  repaint(d, static_cast<int16_t>(48 - w), 15 + w))
            << "step " << step;
    }
}

// The translation against the floor over the set-up and the first 61
// calls (steps 1-21 of cycle 0, the flips among them).
TEST(LogoAnimation, TranslationAgreesWithTheFloor) {
    bench::Case c = logo_case(fixture(), 61);
    c.name = "logo set-up and 61 steps, floor";
    benchtest::expect_floor_agrees(c);
}

// A power-on with the real logo (the power-on parameter table, the fixture
// at $000C46) up to the hand-off: the logo step runs once a frame for
// exactly 404 frames, and the sprite table, colour memory and scroll table
// after calls 72, 222 and 403 are those the description gives.
TEST(LogoFlow, PowerOnPlaysTheLogoFor404Frames) {
    const LogoData d = fixture();
    bench::Case c;
    c.name = "power-on with the logo";
    c.piece_bytes(brmk::reset_parameter_table, boottest::power_on_table());
    c.piece_bytes(kLogoData, logo_rom(d));
    c.piece_asm(0x1FF000, boottest::kPowerOnPorts);
    c.stand_in(kHandOff, StandInKind::Arrive);
    c.bypass.push_back(kHandOff);
    c.call(0x1FF000);
    bench::Registers reset;
    reset.sr = 0x2700;
    c.call(0x000200, reset);
    c.frame_limit = 440;
    c.trace = {{brmk::logo_tick_divider, brmk::logo_tick_divider + 1}};
    struct Snapshot {
        std::vector<uint8_t> sprites, comb;
        std::array<uint16_t, 64> cram;
    };
    std::map<int, Snapshot> frames;
    c.after_frame = [&](int frame) {
        const GVDP& v = g_machine.vdp;
        Snapshot s;
        s.sprites.assign(v.vram + 0xDC00, v.vram + 0xDC00 + 54 * 8);
        s.comb.assign(v.vram + 0x2000, v.vram + 0x2000 + 896);
        std::copy(std::begin(v.cram), std::end(v.cram), s.cram.begin());
        frames[frame] = s;
    };
    c.expect = {{"end", "arrived"}, {"arrived", "func_001052"}};
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.end, bench::End::Arrived);

    // The divider's writes from the first step's count below 0 on (the RAM
    // clears of the start-up write it before).
    std::vector<int> step_frames;
    for (const auto& w : r.writes) {
        if (step_frames.empty() && w.bytes != std::vector<uint8_t>{0xFF, 0xFF}) continue;
        if (step_frames.empty() || step_frames.back() != w.frame) step_frames.push_back(w.frame);
    }
    ASSERT_EQ(step_frames.size(), 404u) << "one logo step a frame, 404 frames";
    for (size_t i = 1; i < step_frames.size(); ++i) EXPECT_EQ(step_frames[i], step_frames[i - 1] + 1) << i;
    const int first = step_frames.front();
    EXPECT_EQ(r.frames - 1, first + 403) << "the hand-off in the frame of the last step";

    struct Check {
        int call, cycles, comb;
    };
    for (const Check& ck : {Check{72, 1, 154}, Check{222, 3, 4}, Check{403, 3, 0}}) {
        SCOPED_TRACE("after call " + std::to_string(ck.call));
        ASSERT_TRUE(frames.count(first + ck.call));
        const Snapshot& s = frames[first + ck.call];
        std::vector<uint8_t> sprites;
        for (const Sprite& e : sprites_after_cycles(ck.cycles))
            for (uint16_t v : {e.y, e.size_link, e.attr, e.x}) {
                sprites.push_back(static_cast<uint8_t>(v >> 8));
                sprites.push_back(static_cast<uint8_t>(v));
            }
        EXPECT_TRUE(s.sprites == sprites) << "the sprite table";
        EXPECT_EQ(s.comb, comb(ck.comb)) << "the scroll table";
        const std::array<uint16_t, 16> palette = palette_after_cycles(d, ck.cycles);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(s.cram[i], i < 16 ? palette[i] : 0) << "colour " << i;
    }
    std::printf("[logo flow] the logo ran in frames %d-%d; the hand-off came in frame %d\n", first, first + 403,
                r.frames - 1);
}

}  // namespace
