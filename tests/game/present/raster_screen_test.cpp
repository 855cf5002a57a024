// The raster screen on the routine bench: the text step against a host
// model of its script and glyph records, the rasteriser and the expansion
// against host renderings, the interrupt handlers on the console model, the
// screen's whole run with its buttons, its end and its exit, and the floor
// comparisons.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "packed_block.h"

namespace {

using benchtest::big_endian_words;
using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;

constexpr uint32_t kScreen = 0x0C2F4A;
constexpr uint32_t kContextClear = 0x0C310E;
constexpr uint32_t kVblankInstall = 0x0C331A;
constexpr uint32_t kVblankHandler = 0x0C332C;
constexpr uint32_t kLineOff = 0x0C3348;
constexpr uint32_t kLineInstall = 0x0C3350;
constexpr uint32_t kScrollReset = 0x0C3378;
constexpr uint32_t kLineHandler = 0x0C3390;
constexpr uint32_t kTextStart = 0x0C339E;
constexpr uint32_t kTextStep = 0x0C33B4;
constexpr uint32_t kRasterise = 0x0C3484;
constexpr uint32_t kExpand = 0x0C358A;
constexpr uint32_t kUpload = 0x0C35DE;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kJoypadRead = 0x0B6E8A;
constexpr uint32_t kDmaNow = 0x0B5E08;

constexpr uint32_t kGlyphs = 0x1FF000;
constexpr uint32_t kScript = 0x1FF800;
constexpr int kRingRows = 162;

constexpr uint16_t kStart = 128, kA = 64, kUp = 1, kLeft = 4;

bench::Registers context_regs() {
    bench::Registers r;
    r.a[5] = brmk::raster_context;
    r.a[6] = brmk::vdp_data_port;
    return r;
}

// --- the text: glyph records, scripts and a host model of the step ---

// A glyph record: width, then 18 span rows of (N, pairs).
using SpanRows = std::vector<std::vector<std::pair<uint8_t, uint8_t>>>;
std::vector<uint8_t> glyph_record(uint8_t width, const SpanRows& rows) {
    std::vector<uint8_t> out{width};
    for (size_t r = 0; r < 18; ++r) {
        const auto& pairs = r < rows.size() ? rows[r] : std::vector<std::pair<uint8_t, uint8_t>>{};
        out.push_back(static_cast<uint8_t>(pairs.size()));
        for (const auto& [a, b] : pairs) {
            out.push_back(a);
            out.push_back(b);
        }
    }
    return out;
}

// The cartridge side of a text: the glyph table, the records and the script.
struct Text {
    std::map<uint8_t, std::vector<uint8_t>> glyphs;  // character -> record
    std::vector<uint8_t> script;
    std::map<uint32_t, uint8_t> bytes;  // the whole as the 68000 reads it

    void lay(bench::Case& c) {
        std::vector<uint8_t> table(4 * 128, 0), records;
        bytes.clear();
        uint32_t at = kGlyphs;
        for (const auto& [ch, rec] : glyphs) {
            const uint32_t slot = 4u * (ch - 0x20u);
            for (int i = 0; i < 4; ++i) table[slot + i] = static_cast<uint8_t>(at >> (24 - 8 * i));
            for (uint8_t b : rec) bytes[at++] = b;
            records.insert(records.end(), rec.begin(), rec.end());
        }
        for (uint32_t i = 0; i < table.size(); ++i) bytes[brmk::glyph_table + i] = table[i];
        for (uint32_t i = 0; i < script.size(); ++i) bytes[kScript + i] = script[i];
        c.piece_bytes(brmk::glyph_table, table);
        if (!records.empty()) c.piece_bytes(kGlyphs, records);
        c.piece_bytes(kScript, script);
    }
    uint8_t at(uint32_t a) const {
        auto it = bytes.find(a & 0xFFFFFF);
        return it == bytes.end() ? 0 : it->second;
    }
};

// The text step as a host model: the line parser every 18th pass, one span
// row a pass into the ring.
struct TextModel {
    const Text& text;
    uint32_t script_pos = kScript;
    int16_t line_timer = 0;
    uint8_t indent = 0;
    uint16_t ring_row = 0;
    bool ended = false;
    std::vector<uint8_t> widths;
    std::vector<uint32_t> ptrs;
    std::vector<uint8_t> ring = std::vector<uint8_t>(kRingRows * 64, 0);

    explicit TextModel(const Text& t) : text(t) {
        for (int r = 0; r < kRingRows; ++r) ring[64 * r] = 0xFF;
    }
    void step() {
        if (--line_timer <= 0) {
            line_timer = 18;
            indent = 0;
            if (script_pos != 0) parse();
        }
        uint8_t x = indent;
        const uint16_t r = ring_row + 161 >= 162 ? ring_row + 161 - 162 : ring_row + 161;
        ring_row = ring_row + 1 == 162 ? 0 : ring_row + 1;
        size_t d = 64u * r;
        for (size_t k = 0; k < ptrs.size(); ++k) {
            const uint8_t n = text.at(ptrs[k]++);
            for (int i = 0; i < n; ++i) {
                ring[d++] = static_cast<uint8_t>(text.at(ptrs[k]++) + x);
                ring[d++] = static_cast<uint8_t>(text.at(ptrs[k]++) + x);
            }
            x = static_cast<uint8_t>(x + widths[k]);
        }
        ring[d] = 0xFF;
    }
    void parse() {
        widths.clear();
        ptrs.clear();
        for (;;) {
            const uint8_t b = text.at(script_pos++);
            if (b >= 0x20 && b <= 0x9F) {
                const uint32_t slot = brmk::glyph_table + 4u * (b - 0x20u);
                uint32_t rec = 0;
                for (uint32_t i = 0; i < 4; ++i) rec = rec << 8 | text.at(slot + i);
                widths.push_back(text.at(rec));
                ptrs.push_back(rec + 1);
            } else if (b == 2) {
                indent = text.at(script_pos++);
            } else if (b == 3) {
                ++script_pos;
            } else {
                if (b == 0) {
                    script_pos = 0;
                    ended = true;
                }
                return;
            }
        }
    }
};

// A case that runs the text step `passes` times on a cleared context with
// every ring row holding only its end byte.
bench::Case text_case(const std::string& name, Text& text, int passes) {
    bench::Case c;
    c.name = name;
    text.lay(c);
    for (int r = 0; r < kRingRows; ++r) c.ram8(brmk::text_ring + 64u * static_cast<uint32_t>(r), 0xFF);
    c.call(kContextClear, context_regs());
    c.call(kTextStart, [] {
        bench::Registers r;
        r.a[0] = kScript;
        return r;
    }());
    for (int i = 0; i < passes; ++i) c.call(kTextStep);
    return c;
}

std::vector<uint8_t> ring_of(const bench::Memories& m) {
    std::vector<uint8_t> out(kRingRows * 64);
    for (size_t i = 0; i < out.size(); ++i) out[i] = ram8(m, brmk::text_ring + static_cast<uint32_t>(i));
    return out;
}

// Two lines: "AB" indented by 40, then "BA" from column 0, then an empty
// line and the end.
Text two_lines() {
    Text t;
    SpanRows a, b;
    for (uint8_t r = 0; r < 18; ++r) {
        a.push_back({{static_cast<uint8_t>(r % 5), static_cast<uint8_t>(r % 5 + 3)}});
        if (r % 3 == 0) b.push_back({});
        else b.push_back({{0, 1}, {static_cast<uint8_t>(2 + r % 4), 9}});
    }
    t.glyphs[0x41] = glyph_record(12, a);
    t.glyphs[0x42] = glyph_record(10, b);
    t.script = {0x02, 40, 0x41, 0x42, 0x01, 0x42, 0x41, 0x01, 0x01, 0x00};
    return t;
}

// Each script against the model, and against fixed values worked out by
// hand: a line is read on passes 1, 19, 37, ... and pass p
// writes ring row p - 2 (mod 162), the first pass row 161; glyph A's span
// row r is (r mod 5, r mod 5 + 3), width 12; glyph B's rows 0, 3, 6, ... are
// empty, the others (0, 1) and (2 + r mod 4, 9), width 10.
TEST(RasterText, PassesFollowTheModel) {
    struct Fixed {
        int ring_row_index;
        std::vector<uint8_t> bytes;
    };
    struct Row {
        const char* name;
        std::vector<uint8_t> script;
        int passes;
        std::vector<Fixed> rows;
        uint16_t ring_row;
        uint32_t script_pos;
        uint8_t end_flag;
        int16_t line_timer;
    };
    const Row rows[] = {
        // Line 1 from column 40: A (40, 43), then B at 52; line 2 "BA" from
        // 0: B's empty row, A at 10; the empty line; the end on pass 55.
        {"two lines, an empty one, the end", {}, 60,
         {{161, {0x28, 0x2B, 0xFF}}, {0, {0x29, 0x2C, 0x34, 0x35, 0x37, 0x3D, 0xFF}}, {17, {0x0A, 0x0D, 0xFF}},
          {35, {0xFF}}, {53, {0xFF}}},
         60, 0, 0xFF, 13},
        {"the end at once", {0x00}, 1, {{161, {0xFF}}}, 1, 0, 0xFF, 18},
        {"an empty line: 18 empty rows", {0x01, 0x41, 0x01, 0x00}, 20,
         {{161, {0xFF}}, {16, {0xFF}}, {17, {0x00, 0x03, 0xFF}}, {18, {0x01, 0x04, 0xFF}}}, 20, kScript + 3, 0, 17},
        {"the start column 40 for one line only", {0x02, 40, 0x41, 0x01, 0x41, 0x00}, 20,
         {{161, {0x28, 0x2B, 0xFF}}, {16, {0x2A, 0x2D, 0xFF}}, {17, {0x00, 0x03, 0xFF}}}, 20, 0, 0xFF, 17},
    };
    for (const Row& row : rows) {
        Text t = two_lines();
        if (!row.script.empty()) t.script = row.script;
        bench::Case c = text_case(row.name, t, row.passes);
        c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "a0", "a1", "a2", "a3", "a4"]})");
        const bench::Result r = benchtest::expect_case(c);
        TextModel model(t);
        for (int i = 0; i < row.passes; ++i) model.step();
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ring_of(r.final), model.ring);
        EXPECT_EQ(ram16(r.final, brmk::raster_context + brmk::ring_row), model.ring_row);
        EXPECT_EQ(ram32(r.final, brmk::raster_context + brmk::script_pos), model.script_pos);
        EXPECT_EQ(ram8(r.final, brmk::raster_context + brmk::end_flag), model.ended ? 0xFF : 0);
        EXPECT_EQ(static_cast<int16_t>(ram16(r.final, brmk::raster_context + brmk::line_timer)), model.line_timer);
        // The fixed values.
        const std::vector<uint8_t> ring = ring_of(r.final);
        for (const Fixed& f : row.rows) {
            const auto at = ring.begin() + 64 * f.ring_row_index;
            EXPECT_EQ(std::vector<uint8_t>(at, at + static_cast<long>(f.bytes.size())), f.bytes) << "ring row " << f.ring_row_index;
        }
        EXPECT_EQ(ram16(r.final, brmk::raster_context + brmk::ring_row), row.ring_row);
        EXPECT_EQ(ram32(r.final, brmk::raster_context + brmk::script_pos), row.script_pos);
        EXPECT_EQ(ram8(r.final, brmk::raster_context + brmk::end_flag), row.end_flag);
        EXPECT_EQ(static_cast<int16_t>(ram16(r.final, brmk::raster_context + brmk::line_timer)), row.line_timer);
    }
}

TEST(RasterText, LinesAreReadOnPassesOneNineteenAndThirtySeven) {
    // The script position after 1, 18, 19, 36 and 37 passes: it moves on
    // only in the passes that read a line.
    std::vector<int> reads;
    uint32_t last = kScript;
    for (int passes : {1, 18, 19, 36, 37}) {
        Text t = two_lines();
        const bench::Result r = benchtest::expect_case(text_case("after " + std::to_string(passes), t, passes));
        const uint32_t pos = ram32(r.final, brmk::raster_context + brmk::script_pos);
        if (pos != last) reads.push_back(passes);
        last = pos;
        EXPECT_EQ(ram16(r.final, brmk::raster_context + brmk::ring_row), passes % kRingRows);
    }
    EXPECT_EQ(reads, (std::vector<int>{1, 19, 37}));
}

// --- the rasteriser and the expansion ---

struct Raster {
    std::vector<uint8_t> ram;  // $FF0000-$FF967F as the 68000 sees it
    std::vector<uint16_t> steps = std::vector<uint16_t>(80, 64);
    std::array<uint16_t, 16> left{}, right{};
    uint16_t ring_row = 0;

    Raster() : ram(0x9680, 0) {
        for (int k = 0; k < 16; ++k) {
            left[k] = static_cast<uint16_t>(0xFFFF >> k);
            right[k] = static_cast<uint16_t>(0xFFFF << (15 - k));
        }
        for (int r = 0; r < kRingRows; ++r) ram[64 * r] = 0xFF;
        identity_columns();
    }
    void identity_columns() {
        for (int i = 0; i < 80; ++i)
            for (int x = 0; x < 256; ++x) ram[0x4680 + 256 * i + x] = static_cast<uint8_t>(x);
    }
    void ring_pairs(int row, const std::vector<std::pair<uint8_t, uint8_t>>& pairs) {
        size_t d = 64u * static_cast<size_t>(row);
        for (const auto& [a, b] : pairs) {
            ram[d++] = a;
            ram[d++] = b;
        }
        ram[d] = 0xFF;
    }
    void lay(bench::Case& c) const {
        c.patches.push_back({bench::Space::Ram, brmk::text_ring, ram});
        c.piece_bytes(brmk::ring_step_table, big_endian_words(steps));
        std::vector<uint16_t> masks(left.begin(), left.end());
        masks.insert(masks.end(), right.begin(), right.end());
        c.piece_bytes(brmk::span_left_masks, big_endian_words(masks));
        c.ram16(brmk::raster_context + brmk::ring_row, ring_row);
        c.ram32(brmk::raster_context + brmk::ring_base, 0xFFFF0000);
    }
    // The 80 output rows as 16 words each.
    std::vector<uint16_t> render() const {
        std::vector<uint16_t> out(80 * 16, 0);
        uint32_t a = 0xFFFF0000u + 64u * ring_row;
        for (int i = 0; i < 80; ++i) {
            uint16_t* row = &out[16 * static_cast<size_t>(i)];
            for (uint32_t p = a;; p += 2) {
                const uint8_t x1 = ram[p & 0xFFFF], x2 = ram[(p + 1) & 0xFFFF];
                if (x1 == 0xFF) break;
                const uint8_t u = ram[0x4680 + 256 * i + x1], v = ram[0x4680 + 256 * i + x2];
                const int w = u >> 4, n = (v >> 4) - w;
                const uint16_t l = left[u & 15], r = right[v & 15];
                if (n <= 0) {
                    row[w] |= l & r;
                } else {
                    row[w] |= l;
                    for (int k = 1; k < n; ++k) row[w + k] = 0xFFFF;
                    row[w + n] |= r;
                }
            }
            a += static_cast<uint32_t>(static_cast<int16_t>(steps[static_cast<size_t>(i)]));
            if (a >= 0xFFFF2880u) a -= 0x2880;
        }
        return out;
    }
};

std::vector<uint16_t> bitmap_of(const bench::Memories& m) {
    std::vector<uint16_t> out(80 * 16);
    for (uint32_t i = 0; i < out.size(); ++i) out[i] = ram16(m, brmk::line_bitmap + 2 * i);
    return out;
}

bench::Result rasterise(const std::string& name, const Raster& raster) {
    bench::Case c;
    c.name = name;
    raster.lay(c);
    c.patches.push_back({bench::Space::Ram, brmk::line_bitmap, std::vector<uint8_t>(0x1400, 0xC3)});
    c.call(kRasterise, context_regs());
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "d3", "d5", "d6", "d7", "a0", "a1", "a2", "a3", "a4"]})");
    return benchtest::expect_case(c);
}

TEST(RasterRasteriser, SpansBecomeWordsOfTheirRow) {
    Raster raster;
    raster.ring_pairs(0, {{3, 9}});                 // one word: L(3) AND R(9)
    raster.ring_pairs(1, {{10, 20}});               // adjacent words
    raster.ring_pairs(2, {{4, 60}, {100, 100}});    // $FFFF between; a one-pixel span
    raster.ring_pairs(3, {{255, 7}, {10, 20}});     // a first column of 255 ends the row
    raster.ring_pairs(4, {{40, 20}});               // the end left of the start's word
    const bench::Result r = rasterise("spans", raster);
    const std::vector<uint16_t> got = bitmap_of(r.final);
    EXPECT_EQ(got, raster.render());
    auto word = [&](int row, int w) { return got[16 * static_cast<size_t>(row) + static_cast<size_t>(w)]; };
    EXPECT_EQ(word(0, 0), 0x1FC0);
    EXPECT_EQ(word(1, 0), 0x003F);
    EXPECT_EQ(word(1, 1), 0xF800);
    EXPECT_EQ(word(2, 0), 0x0FFF);
    EXPECT_EQ(word(2, 1), 0xFFFF);
    EXPECT_EQ(word(2, 2), 0xFFFF);
    EXPECT_EQ(word(2, 3), 0xFFF8);
    EXPECT_EQ(word(2, 6), 0x0800);
    for (int w = 0; w < 16; ++w) EXPECT_EQ(word(3, w), 0) << "row 3 ended at its first pair";
    EXPECT_EQ(word(4, 2), 0x0000) << "L AND R of a reversed span within no common bit";
    for (int i = 5; i < 80; ++i)
        for (int w = 0; w < 16; ++w) ASSERT_EQ(word(i, w), 0) << "empty ring rows give zero rows";
    // The clear of the last rows reaches past the bitmap into the image.
    for (uint32_t a = brmk::plane_a_image; a < 0xFF3660; ++a) ASSERT_EQ(ram8(r.final, a), 0) << std::hex << a;
    EXPECT_EQ(ram8(r.final, 0xFF3660), 0xC3);
}

TEST(RasterRasteriser, SamplingFollowsTheStepsAndWrapsAtTheRingsEnd) {
    Raster raster;
    raster.ring_row = 161;
    for (int row = 0; row < kRingRows; ++row)
        raster.ring_pairs(row, {{static_cast<uint8_t>(row % 16), static_cast<uint8_t>(row % 16 + 16 * (row % 7))}});
    for (size_t i = 0; i < raster.steps.size(); ++i) raster.steps[i] = static_cast<uint16_t>(64 * (i % 3));
    // Scaled columns: each row's own shrink towards 128.
    for (int i = 0; i < 80; ++i)
        for (int x = 0; x < 256; ++x) raster.ram[0x4680 + 256 * i + x] = static_cast<uint8_t>(128 + (x - 128) * (40 + i) / 120);
    const bench::Result r = rasterise("steps and wrap", raster);
    EXPECT_EQ(bitmap_of(r.final), raster.render());
    // Output row 0 samples ring row 161 (its pair (1, 1 + 16 x 0)), row 1
    // ring row 161 again (step 0), row 2 ring row 0 after the wrap.
    Raster only_last = raster;
    for (int row = 0; row < 161; ++row) only_last.ring_pairs(row, {});
    const std::vector<uint16_t> last = only_last.render();
    EXPECT_NE(std::vector<uint16_t>(last.begin(), last.begin() + 32), std::vector<uint16_t>(32, 0));
    EXPECT_EQ(std::vector<uint16_t>(last.begin() + 32, last.begin() + 48), std::vector<uint16_t>(16, 0));
}

// A first column that comes to exactly 255: the line "AB" indented by 5,
// A (width 10) with the pair (0, 3), B with the pairs (240, 244) and
// (20, 30). The text step writes (5, 8), then 5 + 10 + 240 = 255 as $FF,
// 259 as 3, and (35, 45): the rasteriser reads that $FF as the end of the
// row, so only pixels 5-8 are drawn.
TEST(RasterText, AFirstColumnSummingTo255EndsTheRow) {
    Text t;
    t.glyphs[0x41] = glyph_record(10, {{{0, 3}}});
    t.glyphs[0x42] = glyph_record(4, {{{240, 244}, {20, 30}}});
    t.script = {0x02, 5, 0x41, 0x42, 0x01};
    Raster raster;
    raster.steps[0] = 160 * 64;  // output row 1 samples ring row 161
    bench::Case text = text_case("a first column of 255", t, 1);
    raster.lay(text);  // its empty ring rows, column tables, steps and masks
    text.call(kRasterise, context_regs());
    const bench::Result r = benchtest::expect_case(text);
    const std::vector<uint8_t> ring = ring_of(r.final);
    EXPECT_EQ(std::vector<uint8_t>(ring.begin() + 64 * 161, ring.begin() + 64 * 161 + 7),
              (std::vector<uint8_t>{0x05, 0x08, 0xFF, 0x03, 0x23, 0x2D, 0xFF}));
    std::vector<uint16_t> want(80 * 16, 0);
    want[16] = 0x0780;  // row 1, word 0: pixels 5-8
    EXPECT_EQ(bitmap_of(r.final), want);
}

TEST(RasterExpansion, BitmapBytesBecomeTheImagesLowBytes) {
    std::mt19937 rng(7);
    std::vector<uint8_t> bitmap(0xA00), image(0x1400);
    for (auto& b : bitmap) b = static_cast<uint8_t>(rng());
    for (auto& b : image) b = static_cast<uint8_t>(rng());
    bench::Case c;
    c.name = "expansion";
    c.patches.push_back({bench::Space::Ram, brmk::line_bitmap, bitmap});
    c.patches.push_back({bench::Space::Ram, brmk::plane_a_image, image});
    c.call(kExpand);
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "a0", "a1"]})");
    const bench::Result r = benchtest::expect_case(c);
    for (uint32_t i = 0; i < 0xA00; ++i) {
        ASSERT_EQ(ram8(r.final, brmk::plane_a_image + 2 * i + 1), bitmap[i]) << "byte " << i;
        ASSERT_EQ(ram8(r.final, brmk::plane_a_image + 2 * i), image[2 * i]) << "high byte " << i << " left";
    }
    EXPECT_EQ(ram8(r.final, brmk::plane_a_image + 0x1400), 0);
}

TEST(RasterUpload, SendsTheImageWithInterruptsMasked) {
    bench::Case c;
    c.name = "upload";
    std::vector<uint8_t> image(0x1400);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i & 1 ? i * 7 : 0);
    c.patches.push_back({bench::Space::Ram, brmk::plane_a_image, image});
    c.bypass = {kDmaNow};
    c.stand_in(kDmaNow, bench::StandInKind::Floor);
    bench::Registers set = context_regs();
    set.sr = 0x2300;
    c.call(kUpload, set);
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "d3", "d4"], "sr": "$2300"})");
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.journal.size(), 1u);
    EXPECT_EQ(r.journal[0].regs.SR & 0x0700, 0x0700) << "the DMA runs masked";
    EXPECT_EQ(r.journal[0].regs.D[0], 0xFFFF3280u);
    EXPECT_EQ(r.journal[0].regs.D[1], 0xE000u);
    EXPECT_EQ(r.journal[0].regs.D[2], 0x40000080u);
    EXPECT_EQ(r.journal[0].regs.D[3] & 0xFFFF, 0x0A00u);
    EXPECT_EQ(std::vector<uint8_t>(r.final.vram.begin() + 0xE000, r.final.vram.begin() + 0xF400), image);
}

// --- the interrupt handlers ---

TEST(RasterInterrupts, LinesStepTheScrollAndTheBlankResetsIt) {
    bench::Case c;
    c.name = "handlers";
    c.bypass = {0x1FDC20};
    c.stand_in(0x1FDC20, bench::StandInKind::Return);
    c.trace = {{brmk::vdp_data_port, brmk::vdp_ctrl_port + 1}};
    c.call(kVblankInstall, context_regs());
    c.call(kLineInstall);
    for (int i = 0; i < 3; ++i) c.call(kFrameWait);
    // A wait that does not arm: only the screen's blank, which sets the
    // done flag unconditionally, ends it.
    c.piece_asm(0x1FF100, "clr.b (vblank_armed_flag).w\nclr.b (vblank_done_flag).w\n1: tst.b (vblank_done_flag).w\nbeq.s 1b\nrts");
    c.stand_in(0x1FF100, bench::StandInKind::Floor);
    c.call(0x1FF100);
    c.call(kLineOff);
    // The standard targets back, as the screen's exit puts them.
    c.piece_asm(0x1FF000, "move.l #0x0B5FF0,(ram_vblank_vector+2).w\nmove.l #0x0B600E,(ram_hblank_vector+2).w\nrts");
    c.stand_in(0x1FF000, bench::StandInKind::Floor);
    c.call(0x1FF000);
    for (int i = 0; i < 2; ++i) c.call(kFrameWait);
    c.frame_limit = 12;
    const bench::Result r = benchtest::expect_case(c);
    // The words in order: control words and data words.
    std::vector<std::pair<bool, uint16_t>> words;  // (data port, word)
    for (const auto& w : r.writes)
        if (w.bytes.size() == 2) words.push_back({w.at == brmk::vdp_data_port, static_cast<uint16_t>(w.bytes[0] << 8 | w.bytes[1])});
    size_t on = words.size(), off = words.size();
    for (size_t k = 0; k < words.size(); ++k) {
        if (!words[k].first && words[k].second == 0x8014 && on == words.size()) on = k;
        if (!words[k].first && words[k].second == 0x8004) off = k;
    }
    ASSERT_LT(on, off);
    // Until the interrupt is switched on after the installer's wait, only
    // the resets' zeros reach VSRAM.
    for (size_t k = 0; k < on; ++k) EXPECT_TRUE(!words[k].first || words[k].second == 0) << "word " << k;
    // Then every blank's 0 is followed by 7, 14, ... one a display line.
    std::vector<uint16_t> data;
    for (size_t k = on; k < off; ++k)
        if (words[k].first) data.push_back(words[k].second);
    int blanks = 0;
    uint16_t expect = 0;
    for (size_t k = 0; k < data.size(); ++k) {
        if (data[k] == 0) {
            if (blanks > 0) {
                EXPECT_EQ(expect, 7 * 224) << "a whole display's lines before blank " << blanks;
            }
            ++blanks;
            expect = 0;
            continue;
        }
        expect = static_cast<uint16_t>(expect + 7);
        ASSERT_EQ(data[k], expect) << "data word " << k;
    }
    EXPECT_GE(blanks, 4) << "the waits and the unarmed wait ended";
    // Off and the standard targets back: nothing more, VSRAM word 0 keeps
    // the last value.
    for (size_t k = off; k < words.size(); ++k) EXPECT_FALSE(words[k].first) << "a VSRAM write after the exit";
    EXPECT_EQ(r.final.vsram[0], data.back());
    EXPECT_EQ(r.final.vdp_reg[0], 0x04);
    EXPECT_EQ(r.final.vdp_reg[10], 0x00);
}

TEST(RasterInterrupts, HandlersAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        for (uint32_t at : {kLineHandler, kVblankHandler, kScrollReset}) {
            bench::Case c;
            c.name = "handler " + std::to_string(at) + ", seed " + std::to_string(seed);
            c.random_seed = seed;
            c.trace = {{brmk::vdp_data_port, brmk::vdp_data_port + 7}};
            bench::Call call;
            call.at = at;
            call.set = context_regs();
            call.interrupt = at != kScrollReset;
            c.calls.push_back(call);
            benchtest::expect_floor_agrees(c);
        }
    }
}

// --- the floor comparisons of the text step and the rasteriser ---

TEST(RasterText, TextStepRasteriserAndExpansionAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        Text t;
        for (uint8_t ch = 0x41; ch < 0x46; ++ch) {
            SpanRows rows;
            for (int r = 0; r < 18; ++r) {
                std::vector<std::pair<uint8_t, uint8_t>> pairs;
                for (uint32_t n = rng() % 3; n > 0; --n) pairs.push_back({static_cast<uint8_t>(rng() % 200), static_cast<uint8_t>(rng())});
                rows.push_back(pairs);
            }
            t.glyphs[ch] = glyph_record(static_cast<uint8_t>(rng() % 24), rows);
        }
        for (int line = 0; line < 3; ++line) {
            if (rng() % 2) t.script.insert(t.script.end(), {0x02, static_cast<uint8_t>(rng())});
            for (uint32_t k = rng() % 6; k > 0; --k) t.script.push_back(static_cast<uint8_t>(0x41 + rng() % 5));
            t.script.push_back(0x01);
        }
        t.script.push_back(0x00);
        bench::Case c = text_case("text and raster from seed " + std::to_string(seed), t, 0);
        c.random_seed = seed;
        // Random spans in the ring below what the text writes.
        for (int i = 0; i < 30; ++i) c.call(kTextStep);
        std::vector<uint16_t> steps(80);
        for (auto& s : steps) s = static_cast<uint16_t>(64 * (rng() % 4));
        c.piece_bytes(brmk::ring_step_table, big_endian_words(steps));
        std::vector<uint16_t> masks(32);
        for (auto& m : masks) m = static_cast<uint16_t>(rng());
        c.piece_bytes(brmk::span_left_masks, big_endian_words(masks));
        c.call(kRasterise);
        c.call(kExpand);
        c.frame_limit = 20;
        benchtest::expect_floor_agrees(c);
    }
}

// --- the whole screen ---

constexpr std::array<uint16_t, 16> kFadeOut = {0x000, 0x222, 0x444, 0x666, 0x888, 0xAAA, 0xCCC, 0xEEE,
                                                0x002, 0x020, 0x200, 0x022, 0x202, 0x220, 0x024, 0x042};

// A small screen: graphics and tables laid, the text a line of "A"s, the
// pads from `pads`.
bench::Case screen_case(const std::string& name, const std::vector<uint8_t>& script) {
    bench::Case c;
    c.name = name;
    std::vector<uint8_t> picture(0x3400, 0x11);
    c.piece_bytes(brmk::title_tiles_packed, packtest::encode(picture));
    c.piece_bytes(brmk::raster_band_words, big_endian_words({0x4101, 0x8000}));
    c.piece_bytes(brmk::title_logo_names, big_endian_words(std::vector<uint16_t>(13 * 32, 1)));
    c.piece_bytes(brmk::fade_step_table, {0x00, 0x10, 0x44, 0x54, 0xAA, 0xBA, 0xEE, 0xFE});
    std::vector<uint16_t> palettes(48);
    for (size_t i = 0; i < palettes.size(); ++i) palettes[i] = static_cast<uint16_t>((i * 0x246) & 0x0EEE);
    c.piece_bytes(brmk::raster_palette_0, big_endian_words(palettes));
    Raster raster;
    std::vector<uint16_t> masks(raster.left.begin(), raster.left.end());
    masks.insert(masks.end(), raster.right.begin(), raster.right.end());
    c.piece_bytes(brmk::span_left_masks, big_endian_words(masks));
    c.piece_bytes(brmk::ring_step_table, big_endian_words(std::vector<uint16_t>(80, 64)));
    benchtest::pads_as_given(c);
    c.piece_bytes(brmk::fade_out_palette, big_endian_words(std::vector<uint16_t>(kFadeOut.begin(), kFadeOut.end())));
    Text t;
    t.glyphs[0x41] = glyph_record(16, SpanRows(18, {{2, 12}}));
    t.script = script;
    t.lay(c);
    c.call(kScreen, [] {
        bench::Registers r;
        r.a[0] = kScript;
        r.a[7] = 0xFFFE00;
        return r;
    }());
    c.frame_limit = 400;
    return c;
}

// The frames in which the joypad read ran and the image was sent, from
// floor stand-ins that journal them.
void journal_reads_and_uploads(bench::Case& c) {
    c.bypass = {kJoypadRead, kUpload};
    c.stand_in(kJoypadRead, bench::StandInKind::Floor);
    c.stand_in(kUpload, bench::StandInKind::Floor);
}
std::vector<int> frames_of(const bench::Result& r, uint32_t at) {
    std::vector<int> out;
    for (const auto& j : r.journal)
        if (j.at == at) out.push_back(j.frame);
    return out;
}

TEST(RasterScreen, AButtonEndsItOnlyAfterTheRelease) {
    const std::vector<uint8_t> forever = {0x41, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00};
    // Start held from the first frame for 40 frames.
    bench::Case c = screen_case("start held", forever);
    journal_reads_and_uploads(c);
    c.pad_input = [](int frame) { return std::array<uint16_t, 2>{static_cast<uint16_t>(frame < 40 ? kStart : 0), 0}; };
    c.trace.push_back({brmk::frame_counter, brmk::frame_counter + 1});
    c.trace.push_back({brmk::joypad_buttons, brmk::joypad_buttons});
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.calls[0].returned);
    EXPECT_EQ(r.calls[0].out.D[0] & 0xFFFF, 0xFFFFu);
    EXPECT_TRUE(r.calls[0].out.SR & 0x8) << "N set";
    const std::vector<int> uploads = frames_of(r, kUpload);
    ASSERT_EQ(uploads.size(), 1u) << "one pass: nothing drawn while held";
    // The blanks and the reads in order, from their writes. From the pass's
    // read on (the first in the upload's frame or after it: the fade-in's
    // come from the standard handler), one blank before each read while
    // held, up to the read that sees the release: the one after the blank
    // of frame 40, the first frame with Start let go. (The pass itself may
    // run across blanks: its picture's transfer holds the 68000 while it
    // runs.)
    int blanks = 0, blank_frame = -1, loop_reads = 0;
    bool in_loop = false, released = false;
    for (const bench::Write& w : r.writes) {
        if (released) break;
        if (w.at == brmk::frame_counter) {
            ++blanks;
            blank_frame = w.frame;
            continue;
        }
        if (!in_loop) {
            in_loop = w.frame >= uploads[0];
        } else {
            EXPECT_EQ(blanks, 1) << "read " << loop_reads << " of the loop, frame " << w.frame;
            ++loop_reads;
            released = (w.bytes[0] & 0xF0) == 0;
        }
        blanks = 0;
    }
    ASSERT_TRUE(released);
    EXPECT_GE(loop_reads, 2);
    EXPECT_EQ(blank_frame, 40) << "the release seen at the first blank with Start let go";
}

TEST(RasterScreen, OnlyStartABAndCEndItAndATapBetweenReadsIsUnseen) {
    const std::vector<uint8_t> short_text = {0x41, 0x01, 0x00};
    // Directions held throughout: the script's end ends it, with $0000.
    bench::Case dirs = screen_case("directions", short_text);
    dirs.pads = {{static_cast<uint16_t>(kUp | kLeft), 0}};
    const bench::Result d = benchtest::expect_case(dirs);
    ASSERT_TRUE(d.calls[0].returned);
    EXPECT_EQ(d.calls[0].out.D[0] & 0xFFFF, 0u);
    EXPECT_TRUE(d.calls[0].out.SR & 0x4) << "Z set";
    EXPECT_FALSE(d.calls[0].out.SR & 0x8);
    // The frames of the reads without a press, then a one-frame tap of A in
    // a frame with no read: unseen.
    bench::Case quiet = screen_case("quiet", short_text);
    journal_reads_and_uploads(quiet);
    const std::vector<int> reads = frames_of(benchtest::expect_case(quiet), kJoypadRead);
    ASSERT_GE(reads.size(), 2u);
    int gap = -1;
    for (size_t k = 1; k < reads.size() && gap < 0; ++k)
        if (reads[k] - reads[k - 1] >= 2) gap = reads[k - 1] + 1;
    ASSERT_GE(gap, 0) << "passes longer than a frame";
    bench::Case tap = screen_case("a tap between reads", short_text);
    tap.pad_input = [gap](int frame) { return std::array<uint16_t, 2>{static_cast<uint16_t>(frame == gap ? kA : 0), 0}; };
    const bench::Result t = benchtest::expect_case(tap);
    EXPECT_EQ(t.calls[0].out.D[0] & 0xFFFF, 0u) << "ended by the script";
}

TEST(RasterScreen, ThePressOfTheEndingPassWinsAndTheExitRestoresTheGame) {
    // The script ends on the second line's read (pass 19); A held from the
    // frame of that pass's read.
    const std::vector<uint8_t> two = {0x41, 0x01, 0x41, 0x00};
    bench::Case quiet = screen_case("script end", two);
    journal_reads_and_uploads(quiet);
    quiet.trace = {{brmk::ram_vblank_vector + 2, brmk::ram_vblank_vector + 5}};
    const bench::Result q = benchtest::expect_case(quiet);
    ASSERT_TRUE(q.calls[0].returned);
    EXPECT_EQ(q.calls[0].out.D[0] & 0xFFFF, 0u);
    const std::vector<int> uploads = frames_of(q, kUpload), reads = frames_of(q, kJoypadRead);
    EXPECT_EQ(uploads.size(), 19u) << "the pass that reads the end is the last";
    // The exit state.
    const bench::Memories& m = q.final;
    EXPECT_EQ(ram32(m, brmk::ram_vblank_vector + 2), 0x0B5FF0u);
    EXPECT_EQ(ram32(m, brmk::ram_hblank_vector + 2), 0x0B600Eu);
    EXPECT_EQ(m.vdp_reg[0], 0x04);
    EXPECT_EQ(m.vdp_reg[15], 2);
    for (uint32_t a = 0xE000; a < 0xE000 + 2 * 1408; ++a) ASSERT_EQ(m.vram[a], 0) << std::hex << a;
    EXPECT_EQ(ram32(m, brmk::dma_queue_ptr), 0xFFFF63AEu) << "the queue empty";
    // Lines 0-2 fade from the screen's palettes to the fade-out palette;
    // line 3 starts from what the scale table left in the shadow.
    for (size_t i = 0; i < 48; ++i) EXPECT_EQ(m.cram[i], kFadeOut[i % 16]) << "colour " << i;
    EXPECT_EQ(q.calls[0].a7_balance, 0);
    EXPECT_EQ(q.calls[0].out.A[6], brmk::vdp_data_port);
    // The handlers: standard during the fade-in, the screen's for the loop,
    // standard again for the fade-out.
    std::vector<uint32_t> targets;
    for (const auto& w : q.writes)
        if (w.bytes.size() == 4) targets.push_back(static_cast<uint32_t>(w.bytes[0] << 24 | w.bytes[1] << 16 | w.bytes[2] << 8 | w.bytes[3]));
    EXPECT_EQ(targets, (std::vector<uint32_t>{kVblankHandler, 0x0B5FF0}));
    // The same run with A held from the frame of the last pass's read: the
    // press wins, $FFFF after the release.
    bench::Case press = screen_case("press in the ending pass", two);
    int from = -1;  // the last pass's read (the standard handler's come after the exit)
    for (int f : reads)
        if (f >= uploads.back() && from < 0) from = f;
    ASSERT_GE(from, 0);
    press.pad_input = [from](int frame) { return std::array<uint16_t, 2>{static_cast<uint16_t>(frame >= from && frame < from + 5 ? kA : 0), 0}; };
    const bench::Result p = benchtest::expect_case(press);
    EXPECT_EQ(p.calls[0].out.D[0] & 0xFFFF, 0xFFFFu);
}

TEST(RasterScreen, TheAttractChainsCallCountsEveryFrame) {
    // The top-level loop's call: A0 = the screen's parameters (the script).
    bench::Case c = screen_case("attract call", {0x41, 0x01, 0x00});
    Text t;
    t.glyphs[0x41] = glyph_record(16, SpanRows(18, {{2, 12}}));
    t.script = {0x41, 0x01, 0x00};
    c.piece_bytes(brmk::raster_screen_params, t.script);
    c.calls[0].set.a[0] = brmk::raster_screen_params;
    std::vector<uint16_t> counter;
    std::vector<uint32_t> vblank_target;
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        counter.push_back(ram16(m, brmk::frame_counter));
        vblank_target.push_back(ram32(m, brmk::ram_vblank_vector + 2));
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.calls[0].returned);
    // Every frame's blank counted, once: at each frame's end the count is
    // as many further as frames have ended, or one short when the game held
    // that frame's blank masked past the frame's end (the picture's
    // transfer holds the 68000, masked, while it runs), to be counted early
    // in the next.
    for (size_t k = 1; k < counter.size(); ++k) {
        const uint16_t counted = static_cast<uint16_t>(counter[k] - counter[0]);
        ASSERT_TRUE(counted == k || size_t{counted} + 1 == k) << "frame " << k << ": " << counted << " counted";
    }
    // Standard, then the screen's, then standard.
    std::vector<uint32_t> phases;
    for (uint32_t v : vblank_target)
        if (phases.empty() || phases.back() != v) phases.push_back(v);
    EXPECT_EQ(phases, (std::vector<uint32_t>{0x0B5FF0, kVblankHandler, 0x0B5FF0}));
}

}  // namespace
