// The hardware sprite table build on the routine bench: func_0A3336 (the
// build), func_0A3AD4 (the records sorted into buckets by the bucket
// routine in work RAM, run by the interpreter), func_0A33F8 (one bucket
// converted) and their shared return func_0A33F6. The bucket routine is
// our own, assembled at the cartridge address the reset copies it from.
// The worked examples as tables over small fixtures, the tile cache over
// frames, the conversion against the floor and three frames of play whose
// tables reach VRAM through the DMA queue.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "sprite_build_fixture.h"

namespace {

constexpr uint32_t kBuild = 0x0A3336;
constexpr uint32_t kConvert = 0x0A33F8;
constexpr uint32_t kSort = 0x0A3AD4;
constexpr uint32_t kReset = 0x0A3A3A;
constexpr uint32_t kDmaQueue = 0x0B5C7C;
constexpr uint32_t kDmaRun = 0x0B5D3E;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kEmptyReport = 0x0C5B50;
constexpr uint32_t kLay = 0x1FF000;       // lays a fixture table (A1): RAM blocks and records
constexpr uint32_t kSetWord = 0x1FF080;   // word (A1) := D1
constexpr uint32_t kReadBack = 0x1FF100;  // D1 bytes of VRAM $B000 into RAM at A1
constexpr uint32_t kFixtures = 0x1FF400;  // fixture tables, kFixtureSize apart
constexpr uint32_t kFixtureSize = 0x400;
constexpr uint32_t kTable = 0xFFD340;
constexpr uint32_t kTileTable = 0xFFD5C0;
constexpr uint32_t kLine = 0x1FF180;  // reads the VDP's line counter into (A1)
constexpr int kBuildLine = 10;     // the first call's line: the build starts a little before 224
constexpr uint32_t kKeys = 0xFF3E00;   // ram_tile_words
constexpr uint32_t kLists = 0xFF2800;  // ram_tile_buffer

// move.w A0,(An)+ for buckets 0 to 5.
constexpr uint16_t kBucket[6] = {0x32C8, 0x34C8, 0x36C8, 0x38C8, 0x3AC8, 0x3CC8};

// Lays a fixture table (A1): blocks of a RAM address long, a byte count
// word and the bytes, or $FFFFFFFF and an 18-byte display record to take
// with func_0A3B06; a 0 long ends it.
const char* const kLayPiece = R"(
lay_block:
        move.l  (a1)+,d0
        beq.s   lay_done
        bpl.s   lay_ram
        jsr     (0x0A3B06).l
        movea.l a5,a2
        moveq   #17,d1
        bra.s   lay_copy
lay_ram:
        movea.l d0,a2
        move.w  (a1)+,d1
        subq.w  #1,d1
lay_copy:
        move.b  (a1)+,(a2)+
        dbf     d1,lay_copy
        bra.s   lay_block
lay_done:
        rts
)";

const char* const kSetWordPiece = R"(
        move.w  d1,(a1)
        rts
)";

// Reads VRAM from $B000 through the VDP's data port.
const char* const kReadBackPiece = R"(
        move.l  #0x30000002,(vdp_ctrl_port).l
        lsr.w   #1,d1
        subq.w  #1,d1
read_word:
        move.w  (vdp_data_port).l,(a1)+
        dbf     d1,read_word
        rts
)";

uint8_t ram8(const bench::Memories& m, uint32_t a) { return m.ram[a & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t a) { return static_cast<uint16_t>(ram8(m, a) << 8 | ram8(m, a + 1)); }
uint32_t sx(uint32_t a) { return 0xFFFF0000u | (a & 0xFFFF); }

void put16(std::vector<uint8_t>& v, uint16_t w) {
    v.push_back(static_cast<uint8_t>(w >> 8));
    v.push_back(static_cast<uint8_t>(w));
}
void put32(std::vector<uint8_t>& v, uint32_t l) {
    put16(v, static_cast<uint16_t>(l >> 16));
    put16(v, static_cast<uint16_t>(l));
}

// One display record as a producer fills it.
struct Record {
    int x = 0, y = 0;
    uint8_t space = 0x80;
    uint32_t piece = 0;
    uint16_t attr = 0;
    uint16_t slot = 0xFFFF;
    uint8_t width = 8, height = 8;
    uint16_t bucket = kBucket[0];
};

std::vector<uint8_t> record_bytes(const Record& r) {
    std::vector<uint8_t> v;
    put16(v, static_cast<uint16_t>(r.x));
    put16(v, static_cast<uint16_t>(r.y));
    v.push_back(r.space);
    v.push_back(0);
    put32(v, r.piece);
    put16(v, r.attr);
    put16(v, r.slot);
    v.push_back(r.width);
    v.push_back(r.height);
    put16(v, r.bucket);
    return v;
}

// Direct and cached-list records.
Record direct(int x, int y, uint16_t tile, uint8_t w = 16, uint8_t h = 16, uint16_t bucket = kBucket[0]) {
    Record r;
    r.x = x, r.y = y, r.piece = tile, r.width = w, r.height = h, r.bucket = bucket;
    return r;
}
Record cached(int x, int y, uint16_t slot, uint8_t w, uint8_t h, uint16_t attr = 0, uint32_t piece = 0) {
    Record r;
    r.x = x, r.y = y, r.slot = slot, r.width = w, r.height = h, r.attr = attr, r.piece = piece;
    return r;
}

// A fixture table for kLay.
struct Fixture {
    std::vector<uint8_t> bytes;
    Fixture& record(const Record& r) {
        put32(bytes, 0xFFFFFFFF);
        const std::vector<uint8_t> b = record_bytes(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Fixture& ram(uint32_t at, const std::vector<uint8_t>& data) {
        put32(bytes, at & 0xFFFFFF);
        put16(bytes, static_cast<uint16_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    Fixture& words(uint32_t at, const std::vector<uint16_t>& data) {
        put32(bytes, at & 0xFFFFFF);
        put16(bytes, static_cast<uint16_t>(2 * data.size()));
        for (uint16_t w : data) put16(bytes, w);
        return *this;
    }
    // A slot's piece list (slot word s: the list at ram_tile_buffer + 16s).
    Fixture& list(uint16_t slot, const std::vector<uint16_t>& data) { return words(kLists + 16u * slot, data); }
};

// The build's neighbours: the bucket routine and the case's pieces in the
// image; the DMA queue and the empty report call stood in for (journalled)
// unless the real queue is wanted.
void lay_build(bench::Case& c, bool real_queue = false) {
    c.piece_asm(brmk::record_bucket_code_rom, spritefix::kBucketRoutine);
    c.piece_asm(kLay, kLayPiece).piece_asm(kSetWord, kSetWordPiece).piece_asm(kReadBack, kReadBackPiece);
    c.stand_in(kEmptyReport, bench::StandInKind::Return);
    c.bypass = {kEmptyReport};
    if (!real_queue) {
        c.stand_in(kDmaQueue, bench::StandInKind::Return);
        c.bypass.push_back(kDmaQueue);
    }
    c.ram16(brmk::sprite_tile_offset, 64);
}

// Lays fixture table n into the image and calls kLay on it.
void lay(bench::Case& c, int n, const Fixture& f) {
    std::vector<uint8_t> t = f.bytes;
    put32(t, 0);
    const uint32_t at = kFixtures + kFixtureSize * static_cast<uint32_t>(n);
    c.piece_bytes(at, t);
    bench::Registers in;
    in.a[1] = at;
    c.call(kLay, in);
}

void set_word(bench::Case& c, uint32_t at, uint16_t v) {
    bench::Registers in;
    in.a[1] = sx(at);
    in.d[1] = v;
    c.call(kSetWord, in);
}

struct Entry {
    int y = 0;
    int size = 0, link = 0;
    int attr = 0, x = 0;
    bool operator==(const Entry&) const = default;
};

std::string describe(const std::vector<Entry>& v) {
    std::string s;
    char b[80];
    for (const Entry& e : v) {
        std::snprintf(b, sizeof b, "{y %d size $%02X link %d attr $%04X x %d} ", e.y, e.size, e.link, e.attr, e.x);
        s += b;
    }
    return s;
}

Entry entry_at(const std::vector<uint8_t>& bytes, size_t at) {
    auto w = [&](size_t i) { return bytes[at + i] << 8 | bytes[at + i + 1]; };
    return {w(0), bytes[at + 2], bytes[at + 3], w(4), w(6)};
}

std::vector<Entry> entries(const bench::Memories& m, int first, int count) {
    std::vector<Entry> out;
    for (int i = first; i < first + count; ++i) out.push_back(entry_at(m.ram, (kTable & 0xFFFF) + 8u * static_cast<uint32_t>(i)));
    return out;
}

std::vector<bench::JournalEntry> table_transfers(const bench::Result& r) {
    std::vector<bench::JournalEntry> out;
    for (const auto& j : r.journal)
        if (j.at == kDmaQueue && j.regs.D[1] == 0xB000) out.push_back(j);
    return out;
}

// Entries without their links, in table order from the first new one.
struct Want {
    int y, size, attr, x;
};

// Checks the new entries (from entry `reserved`) and the chain: entry
// reserved - 1 links to the first new one, each new entry to the next, the
// last to 0; the transfer covers the table.
void expect_table(const bench::Result& r, int reserved, const std::vector<Want>& want, const std::string& name) {
    std::vector<Entry> expected;
    for (size_t i = 0; i < want.size(); ++i) {
        const int index = reserved + static_cast<int>(i);
        const int link = i + 1 == want.size() ? 0 : index + 1;
        expected.push_back({want[i].y, want[i].size, link, want[i].attr, want[i].x});
    }
    const std::vector<Entry> got = entries(r.final, reserved, static_cast<int>(want.size()));
    EXPECT_EQ(got, expected) << name << "\n got  " << describe(got) << "\n want " << describe(expected);
    if (reserved > 0 && !want.empty()) {
        EXPECT_EQ(ram8(r.final, kTable + 8u * static_cast<uint32_t>(reserved) - 5), reserved) << name;
    }
    const auto transfers = table_transfers(r);
    ASSERT_EQ(transfers.size(), 1u) << name;
    EXPECT_EQ(transfers[0].regs.D[0], 0xFFD340u) << name;
    EXPECT_EQ(transfers[0].regs.D[2], 0x40000080u) << name;
    const int count = reserved + static_cast<int>(want.size());
    EXPECT_EQ(transfers[0].regs.D[3] & 0xFFFF, static_cast<uint32_t>(count == 0 ? 4 : 4 * count)) << name;
}

// The reserved entries: entry k at Y 100 + k, linked in order.
void reserve(bench::Case& c, int n) {
    c.ram16(brmk::reserved_sprite_count, static_cast<uint16_t>(n));
    std::vector<uint8_t> bytes;
    for (int k = 0; k < n; ++k) {
        put16(bytes, static_cast<uint16_t>(100 + k));
        bytes.push_back(0x05);
        bytes.push_back(static_cast<uint8_t>(k + 1));
        put16(bytes, static_cast<uint16_t>(0x4000 + k));
        put16(bytes, static_cast<uint16_t>(300 + k));
    }
    if (n) c.patches.push_back({bench::Space::Ram, kTable, bytes});
}

// A case of one frame: the reset, the fixture, the build.
bench::Case build_case(const std::string& name, int reserved, const Fixture& f) {
    bench::Case c;
    c.name = name;
    lay_build(c);
    reserve(c, reserved);
    c.call(kReset);
    lay(c, 0, f);
    c.call(kBuild);
    return c;
}

// ---------------------------------------------------------------------------

TEST(SpriteTable, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_SPRITES_CASES, "table_")) benchtest::expect_case_file(file);
}

TEST(SpriteTable, BuildKeepsItsInterface) {
    // SR and the registers on return, with and without reserved entries;
    // the build is entered with interrupt mask 3.
    for (int reserved : {0, 2}) {
        Fixture f;
        f.record(direct(150, 160, 0x0010));
        bench::Case c = build_case("interface, " + std::to_string(reserved) + " reserved", reserved, f);
        bench::Registers in;
        in.sr = 0x2314;
        c.calls.back().set = in;
        c.expect["registers"] = {{"a4", sx(kTable + 8u * static_cast<uint32_t>(reserved + 1))},
                                 {"a5", sx(kTileTable)},
                                 {"a6", 0x00C00000u}};
        c.expect["clobbers"] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a0", "a1", "a2", "a3", "usp"};
        c.expect["a7_balance"] = 0;
        c.expect["memory"] = {{{"at", "display_record_ptr"}, {"long", 0xFFFF5874u}},
                              {{"at", "tile_cache_stamp"}, {"word", 111}},
                              {{"at", "tile_cache_stamp_prev"}, {"word", 0}}};
        const bench::Result r = benchtest::expect_case(c);
        // The mask comes back; the flags are those of the step before SR
        // was saved (the pointer's reset: N).
        EXPECT_EQ(r.calls.back().out.SR, 0x2308);
    }
}

TEST(SpriteTable, BuildWorkedExamples) {
    const uint16_t kSlot = 40;  // slot words of the cached-list records
    const struct Row {
        const char* name;
        int reserved;
        Fixture fixture;
        std::vector<Want> want;
    } rows[] = {
        {"three direct records, the second in plane A, the third in plane B",
         0,
         [] {
             Fixture f;
             f.words(brmk::layer_a + brmk::layer_view_x, {10, 20}).words(brmk::layer_b + brmk::layer_view_x, {30, 40});
             Record a = direct(200, 180, 0x0010), b = a, p = a;
             b.space = 0, p.space = 1;
             return f.record(a).record(b).record(p);
         }(),
         {{180, 0x05, 0x0010, 200}, {160, 0x05, 0x0010, 190}, {140, 0x05, 0x0010, 170}}},
        {"direct 16 x 32",
         3,
         Fixture().record([] {
             Record r = direct(150, 170, 0x0123, 16, 32);
             r.attr = 0x2000;
             return r;
         }()),
         {{170, 0x07, 0x2123, 150}}},
        {"bucket order: bucket 0 before bucket 2 before bucket 5, production order within each",
         0,
         Fixture()
             .record(direct(201, 150, 1, 8, 8, kBucket[5]))
             .record(direct(202, 150, 2, 8, 8, kBucket[0]))
             .record(direct(203, 150, 3, 8, 8, kBucket[5]))
             .record(direct(204, 150, 4, 8, 8, kBucket[0]))
             .record(direct(205, 150, 5, 8, 8, kBucket[2])),
         {{150, 0, 2, 202}, {150, 0, 4, 204}, {150, 0, 5, 205}, {150, 0, 1, 201}, {150, 0, 3, 203}}},
        {"flipped grid of width 40 at X 200: 208, then 200",
         0,
         Fixture().list(kSlot, {0x9E64, 0x2668, 0}).record(cached(200, 150, kSlot, 40, 32, 0x0800)),
         {{150, 0x0F, 0x0990, 208}, {150, 0x03, 0x09A0, 200}}},
        {"grid of width 40 unflipped: 200, then 232",
         0,
         Fixture().list(kSlot, {0x9E64, 0x2668, 0}).record(cached(200, 150, kSlot, 40, 32)),
         {{150, 0x0F, 0x0190, 200}, {150, 0x03, 0x01A0, 232}}},
        {"flipped grid of width 32: one column at 200",
         0,
         Fixture().list(kSlot, {0x9E64, 0x9E68, 0}).record(cached(200, 150, kSlot, 32, 64, 0x0800)),
         {{150, 0x0F, 0x0990, 200}, {182, 0x0F, 0x09A0, 200}}},
        {"vertically flipped grid of height 40 at Y 150: 158, then 150",
         0,
         Fixture().list(kSlot, {0x9E64, 0x9864, 0}).record(cached(200, 150, kSlot, 32, 40, 0x1000)),
         {{158, 0x0F, 0x1190, 200}, {150, 0x0C, 0x1190, 200}}},
        {"pieces at X 96, 97, 447, 448 and -20: only 97 and 447 written",
         0,
         Fixture()
             .list(kSlot, {0x2064, 0x2065, 0})
             .record(cached(96, 150, kSlot, 32, 64))
             .record(cached(97, 150, kSlot, 32, 64))
             .record(cached(447, 150, kSlot, 32, 64))
             .record(cached(448, 150, kSlot, 32, 64))
             .record(cached(-20, 150, kSlot, 32, 64)),
         {{150, 0, 0x0190, 97}, {182, 0, 0x0194, 97}, {150, 0, 0x0190, 447}, {182, 0, 0x0194, 447}}},
        {"composed 40 x 24 at base tile 96: tiles 96 and 104",
         0,
         [] {
             Record r;
             r.x = 150, r.y = 160, r.slot = 0x8000 | 30, r.width = 40, r.height = 24;
             r.piece = 0x00000060;  // sprite_tile_table word 0, +8 >> 5 = 3
             return Fixture().words(kTileTable, {93}).record(r);
         }(),
         {{160, 0x0E, 96, 150}, {160, 0x02, 104, 182}}},
        {"160 x 128: the 17th sprite and later dropped",
         0,
         [] {
             std::vector<uint16_t> list;
             for (uint16_t i = 0; i < 16; ++i) list.push_back(static_cast<uint16_t>(0x9E00 | (64 + 4 * i)));
             list.push_back(0x9E00 | 200);  // the next slot's first word
             return Fixture().list(kSlot, list).record(cached(100, 100, kSlot, 160, 128));
         }(),
         [] {
             std::vector<Want> w;
             for (int i = 0; i < 16; ++i) w.push_back({100 + 32 * (i / 5), 0x0F, 4 * (64 + 4 * i), 100 + 32 * (i % 5)});
             return w;
         }()},
    };
    for (const Row& row : rows) {
        bench::Case c = build_case(row.name, row.reserved, row.fixture);
        const bench::Result r = benchtest::expect_case(c);
        expect_table(r, row.reserved, row.want, row.name);
    }
}

TEST(SpriteTable, ComposedListsAreCutOnlyWhenTheBaseChanges) {
    // Frame 0 cuts the list for base 96; frame 1 has the same base, and a
    // word put into the list between the frames is drawn as it stands;
    // frame 2's base 100 cuts the list again.
    Record r;
    r.x = 150, r.y = 160, r.slot = 0x8000 | 30, r.width = 40, r.height = 24, r.piece = 0x00000060;
    const uint32_t list = kLists + 32 * 30;
    bench::Case c;
    c.name = "composed base";
    lay_build(c);
    c.call(kReset);
    lay(c, 0, Fixture().words(kTileTable, {93}).record(r));
    c.call(kBuild);
    set_word(c, list + 2, 0x2077);
    lay(c, 1, Fixture().record(r));
    c.call(kBuild);
    const bench::Result once = benchtest::expect_case(c);
    EXPECT_EQ(ram16(once.final, list + 2), 0x2077);
    EXPECT_EQ(entries(once.final, 0, 2)[1].attr, 0x73) << "the word put into the list is drawn (AND $07FB)";
    lay(c, 2, Fixture().words(kTileTable, {97}).record(r));
    c.call(kBuild);
    const bench::Result again = benchtest::expect_case(c);
    EXPECT_EQ(ram16(again.final, list), 0xE064);
    EXPECT_EQ(ram16(again.final, list + 2), 0x2070) << "108 + 4 with the list cut again";
    EXPECT_EQ(ram16(again.final, list + 4), 0);
    EXPECT_EQ(ram16(again.final, kKeys + 60), 100);
}

TEST(SpriteTable, UnitMarksCarryTheEntryLinkAlsoWhenClipped) {
    // Single entries and grid sprites with unit counts 2 and 6, drawn and
    // clipped; a strip record's pieces likewise. Reserved entries 0-1, so
    // the first new entry's link number is 3.
    const uint16_t kStripSlot = 60;
    const uint32_t strips = 0xFF4000;
    std::vector<uint8_t> strip_record(64 + 28, 0);
    strip_record[13] = 2;
    // strip 0: 40 pixels wide (two pieces) at X offset 0; strip 1: width 0
    // (one piece) at X offset 10, Y offset 16.
    strip_record[64 + 9] = 40;
    strip_record[78 + 1] = 10;
    strip_record[78 + 5] = 16;
    Fixture f;
    f.list(40, {0x4000 | 120})                      // single, code 2
        .list(42, {0xC000 | 130, 0x2000 | 136, 0})  // grid, code 6 then 1
        .list(44, {0x4000 | 140})                   // single, code 2, clipped? no test for singles
        .list(kStripSlot, {0x6000 | 150, 0x2000 | 154, 0x8000 | 156})
        .ram(strips, strip_record);
    Record strip = cached(420, 170, kStripSlot, 0, 0);
    strip.piece = 0xFFFF0000u | (strips & 0xFFFF);
    f.record(cached(300, 150, 40, 16, 16))   // link 3
        .record(cached(20, 150, 42, 32, 64))  // clipped: would have link 4
        .record(cached(500, 160, 44, 16, 16)) // a single entry is never clipped: link 4
        .record(strip);                       // X 420, 452 (clipped), 430: links 5 and 6
    bench::Case c = build_case("unit marks", 2, f);
    const bench::Result r = benchtest::expect_case(c);
    const struct {
        int unit, mark;
    } marks[] = {{120, 3}, {121, 3}, {122, 0}, {130, 4}, {131, 4}, {132, 4}, {133, 4}, {134, 0}, {136, 4},
                 {137, 0}, {140, 4}, {141, 4}, {150, 5}, {151, 5}, {152, 5}, {153, 0}, {154, 6}, {155, 0},
                 {156, 6}, {157, 6}, {158, 6}, {159, 6}};
    for (const auto& m : marks) EXPECT_EQ(ram8(r.final, kTileTable + static_cast<uint32_t>(m.unit)), m.mark) << "unit " << m.unit;
    EXPECT_EQ(ram16(r.final, brmk::sprite_tile_next), 156);
    expect_table(r, 2,
                 {{150, 0x00, 4 * 120, 300}, {160, 0x00, 4 * 140, 500}, {170, 0x00, 4 * 150, 420}, {186, 0x00, 4 * 156, 430}},
                 "unit marks");
    EXPECT_EQ(ram8(r.final, brmk::work_count), 0) << "strips left";
}

TEST(SpriteTable, AFullTableSkipsDirectRecordsAndStopsGrids) {
    // 70 reserved entries and 10 direct records fill the table; a direct
    // record after them is skipped, a grid record stops at once (no marks).
    Fixture f;
    f.list(40, {0x2000 | 120, 0x2000 | 121, 0});
    for (int i = 0; i < 10; ++i) f.record(direct(100 + i, 150, static_cast<uint16_t>(i)));
    f.record(direct(300, 150, 0x77));
    f.record(cached(200, 150, 40, 32, 64));
    bench::Case c = build_case("a full table", 70, f);
    c.expect["memory"] = {{{"at", "sprite_link_next"}, {"byte", 81}}};
    const bench::Result r = benchtest::expect_case(c);
    std::vector<Want> want;
    for (int i = 0; i < 10; ++i) want.push_back({150, 0x05, i, 100 + i});
    expect_table(r, 70, want, "a full table");
    EXPECT_EQ(ram8(r.final, kTileTable + 120), 0);
    EXPECT_EQ(ram8(r.final, kTileTable + 121), 0);
}

TEST(SpriteTable, TileCacheUploadsAStaleSlotOnce) {
    // A 16 x 16 piece at $123400 in slot 20, drawn in the frames given; the
    // uploads (DMA of the piece's tiles) per frame. With sprite_tile_offset
    // 352 no unit is free and the upload fails.
    const struct {
        const char* name;
        std::vector<bool> drawn;
        std::vector<uint16_t> offsets;  // sprite_tile_offset per frame
        std::vector<size_t> uploads;
        std::vector<size_t> entries;
    } rows[] = {
        {"frames f, f + 1, f + 2", {true, true, true}, {64, 64, 64}, {1, 0, 0}, {1, 1, 1}},
        {"frames f and f + 2", {true, false, true}, {64, 64, 64}, {1, 0, 1}, {1, 0, 1}},
        {"a failed upload is retried", {true, true, true}, {352, 64, 64}, {0, 1, 0}, {0, 1, 1}},
    };
    const Record piece = cached(200, 150, 20, 16, 16, 0, 0x123400);
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_build(c);
        c.call(kReset);
        for (size_t f = 0; f < row.drawn.size(); ++f) {
            set_word(c, brmk::sprite_tile_offset, row.offsets[f]);
            Fixture fx;
            if (row.drawn[f]) fx.record(piece);
            lay(c, static_cast<int>(f), fx);
            c.call(kBuild).call(kFrameWait);
        }
        c.frame_limit = 6;
        const bench::Result r = benchtest::expect_case(c);
        // Each build's uploads are queued before its table.
        std::vector<size_t> up, lengths;
        size_t n = 0;
        for (const auto& j : r.journal) {
            if (j.at != kDmaQueue) continue;
            if (j.regs.D[1] != 0xB000) {
                ++n;
                continue;
            }
            up.push_back(n);
            lengths.push_back(j.regs.D[3] & 0xFFFF);
            n = 0;
        }
        std::vector<size_t> want_lengths;
        for (size_t e : row.entries) want_lengths.push_back(e ? 4 * e : 4);
        EXPECT_EQ(up, row.uploads) << row.name;
        EXPECT_EQ(lengths, want_lengths) << row.name;
        // After the last frame the key holds the piece's identity under the
        // last stamp.
        const uint16_t stamp = ram16(r.final, brmk::tile_cache_stamp);
        EXPECT_EQ(stamp, 111 * row.drawn.size());
        EXPECT_EQ(ram16(r.final, kKeys + 20), (0x123400 >> 5) ^ stamp) << row.name;
    }
}

TEST(SpriteTable, AFailedUploadKeepsTheBareKey) {
    bench::Case c;
    c.name = "failed upload";
    lay_build(c);
    c.call(kReset);
    set_word(c, brmk::sprite_tile_offset, 352);
    lay(c, 0, Fixture().record(cached(200, 150, 20, 16, 16, 0, 0x123400)));
    c.call(kBuild);
    c.expect["memory"] = {{{"at", "ram_tile_words+20"}, {"word", 0x123400 >> 5}},
                          {{"at", "ram_tile_buffer+320"}, {"word", 0}}};
    const bench::Result r = benchtest::expect_case(c);
    expect_table(r, 0, {}, "failed upload");
    EXPECT_EQ(entries(r.final, 0, 1)[0], Entry{}) << "the one empty entry";
}

TEST(SpriteTable, SortingAgreesWithTheFloor) {
    // The bucket routine run by address from RAM, in both runs by the
    // interpreter: records of every bucket after the reset; and RAM code
    // that cannot run (a line-F word) after it has overwritten its return
    // address, where the caller goes on after its JSR as if it had returned.
    Fixture f;
    for (int i = 0; i < 20; ++i) f.record(direct(100 + i, 150, static_cast<uint16_t>(i), 8, 8, kBucket[(7 * i) % 6]));
    bench::Case sorted;
    sorted.name = "sorting 20 records";
    lay_build(sorted);
    sorted.call(kReset);
    lay(sorted, 0, f);
    sorted.call(kSort);
    sorted.trace.push_back({0xFF0000, 0xFFFFFF});
    const bench::Comparison cmp = benchtest::expect_floor_agrees(sorted);
    EXPECT_TRUE(cmp.cycles_compared);
    const bench::Memories& m = cmp.translated.final;
    for (int b = 0; b < 6; ++b) {
        std::vector<uint16_t> got, want;
        for (uint32_t a = 0xFFD720 + 162u * static_cast<uint32_t>(b); ram16(m, a); a += 2) got.push_back(ram16(m, a));
        for (int i = 0; i < 20; ++i)
            if ((7 * i) % 6 == b) want.push_back(static_cast<uint16_t>(0x5874 + 18 * i));
        EXPECT_EQ(got, want) << "bucket " << b;
    }

    bench::Case broken;
    broken.name = "a bucket routine that cannot run";
    broken.patches.push_back({bench::Space::Ram, brmk::record_bucket_code, {0x2E, 0xBC, 0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF}});
    broken.call(kSort);
    broken.trace.push_back({0xFF0000, 0xFFFFFF});
    broken.expect["misses"] = {{{"at", "record_bucket_code"}, {"declined", true}}};
    broken.expect["a7_balance"] = 0;
    broken.expect["registers"] = {{"a0", 0xFFFF5862u}, {"a1", 0xFFFFD720u}, {"a6", 0xFFFFDA4Au}};
    broken.expect["clobbers"] = {"a2", "a3", "a4", "a5"};
    benchtest::expect_case(broken);
    benchtest::expect_floor_agrees(broken);
}

// ---------------------------------------------------------------------------
// The conversion against the floor.

TEST(SpriteTable, ConversionAgreesWithTheFloor) {
    // Random buckets of direct, single-entry and grid records (some flipped,
    // in every coordinate space, partly off screen) with warm slot keys, and
    // a random link number to start from.
    std::mt19937 rng(102);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "conversion from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint16_t prev = static_cast<uint16_t>(rng());
        c.ram16(brmk::tile_cache_stamp_prev, prev).ram16(brmk::tile_cache_stamp, static_cast<uint16_t>(prev + 111));
        c.ram16(brmk::sprite_tile_next, static_cast<uint16_t>(rng() % 352));
        c.ram8(brmk::sprite_link_next, static_cast<uint8_t>(1 + rng() % 85));
        std::vector<uint8_t> bucket;
        const int records = 1 + static_cast<int>(rng() % 24);
        for (int i = 0; i < records; ++i) {
            const uint32_t at = 0xFF4000 + 18u * static_cast<uint32_t>(i);
            Record r;
            r.x = static_cast<int>(rng() % 600) - 60;
            r.y = static_cast<int>(rng() % 400);
            r.space = static_cast<uint8_t>(rng() % 3 == 0 ? 0x80 | rng() : rng() % 3);
            r.attr = static_cast<uint16_t>(rng() & 0xF800);
            r.width = static_cast<uint8_t>(8 * (1 + rng() % 20));
            r.height = static_cast<uint8_t>(8 * (1 + rng() % 16));
            const int mode = static_cast<int>(rng() % 3);
            if (mode == 0) {
                r.slot = 0xFFFF;
                r.width = static_cast<uint8_t>(8 * (1 + rng() % 4));
                r.height = static_cast<uint8_t>(8 * (1 + rng() % 4));
                r.piece = rng() & 0xFFFF;
            } else {
                const uint16_t slot = static_cast<uint16_t>(2 * (rng() % 176));
                r.slot = slot;
                r.piece = rng() % 2 ? 0 : (rng() & 0x3FFFE0);
                if (r.piece) c.ram16(kKeys + slot, static_cast<uint16_t>((r.piece >> 5) ^ prev));
                std::vector<uint8_t> list;
                const int words = mode == 1 ? 1 : 2 + static_cast<int>(rng() % 15);
                for (int w = 0; w < words; ++w) put16(list, static_cast<uint16_t>((rng() & 0xFE00) | rng() % 340));
                if (words < 16) put16(list, 0);
                c.patches.push_back({bench::Space::Ram, kLists + 16u * slot, list});
            }
            c.patches.push_back({bench::Space::Ram, at, record_bytes(r)});
            put16(bucket, static_cast<uint16_t>(at));
        }
        put16(bucket, 0);
        c.patches.push_back({bench::Space::Ram, 0xFFD720, bucket});
        bench::Registers in;
        in.a[6] = 0xFFFFD720;
        in.a[4] = sx(kTable + 8 * (rng() % 40));
        in.a[5] = sx(kTileTable);
        c.call(kConvert, in);
        c.trace.push_back({0xFF0000, 0xFFFFFF});
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Frames of play.

TEST(SpriteTable, ThreeFramesReachVram) {
    // Each frame a producer takes records, the build runs, the frame ends,
    // and the next frame's DMA queue run sends the table; the table is read
    // back from VRAM $B000 after each run.
    const uint32_t kBack = 0xFF4000;
    const uint16_t kSlot = 40;
    const Fixture frames[3] = {
        Fixture().list(kSlot, {0x9E64, 0x2668, 0}).record(direct(150, 160, 0x0011)).record(cached(200, 170, kSlot, 40, 32)),
        Fixture().record(direct(151, 161, 0x0012, 8, 8, kBucket[3])).record(direct(152, 162, 0x0013, 8, 8, kBucket[1])),
        Fixture(),
    };
    const std::vector<std::vector<Want>> want = {
        {{160, 0x05, 0x0011, 150}, {170, 0x0F, 0x0190, 200}, {170, 0x03, 0x01A0, 232}},
        {{162, 0x00, 0x0013, 152}, {161, 0x00, 0x0012, 151}},
        {},
    };
    bench::Case c;
    c.name = "three frames";
    lay_build(c, true);
    reserve(c, 2);
    c.call(kReset);
    for (int f = 0; f < 3; ++f) {
        lay(c, f, frames[f]);
        c.call(kBuild).call(kFrameWait).call(kDmaRun);
        bench::Registers in;
        in.a[1] = sx(kBack + 0x80u * static_cast<uint32_t>(f));
        in.d[1] = 0x50;
        c.call(kReadBack, in);
    }
    c.frame_limit = 6;
    const bench::Result r = benchtest::expect_case(c);
    for (int f = 0; f < 3; ++f) {
        std::vector<uint8_t> vram(r.final.ram.begin() + ((kBack + 0x80 * f) & 0xFFFF), r.final.ram.begin() + ((kBack + 0x80 * f) & 0xFFFF) + 0x50);
        std::vector<Entry> got;
        for (size_t i = 0; i < 2 + want[f].size(); ++i) got.push_back(entry_at(vram, 8 * i));
        std::vector<Entry> expected = {{100, 5, 1, 0x4000, 300}, {101, 5, want[f].empty() ? 0 : 2, 0x4001, 301}};
        for (size_t i = 0; i < want[f].size(); ++i) {
            const Want& w = want[f][i];
            expected.push_back({w.y, w.size, i + 1 == want[f].size() ? 0 : static_cast<int>(i) + 3, w.attr, w.x});
        }
        EXPECT_EQ(got, expected) << "frame " << f << "\n got  " << describe(got) << "\n want " << describe(expected);
    }
}

TEST(SpriteTable, AnInterruptDueDuringTheBuildIsTakenAfterSRIsRestored) {
    // 79 records keep the build busy for many lines; it starts a little
    // before line 224 of the first picture and ends in the lines of the
    // next, both within the bench's frame 0 (the first frame runs from the
    // top of a picture through the blank to the end of the next picture).
    // The blank that came due meanwhile waits for SR and is taken as the
    // build restores it: frame_counter moves after the build's last write
    // and before the frame wait after the build arms itself, so that wait
    // waits for the blank that begins frame 1.
    Fixture f;
    f.list(40, {0x9E64, 0x2668, 0x9E6C, 0x2670, 0});
    for (int i = 0; i < 79; ++i) f.record(i % 2 ? direct(100 + i, 150, static_cast<uint16_t>(i)) : cached(120 + i, 150, 40, 40, 64));
    bench::Case c;
    c.name = "interrupt during the build";
    lay_build(c, true);
    c.piece_asm(kLine, R"(
        move.b  (vdp_hv_counter).l,(a1)
        rts
)");
    c.start_line = kBuildLine;
    c.call(kReset);
    lay(c, 0, f);
    bench::Registers before, built, after;
    before.a[1] = 0xFFFF4000;
    built.a[1] = 0xFFFF4001;
    after.a[1] = 0xFFFF4002;
    c.call(kLine, before).call(kBuild).call(kLine, built).call(kFrameWait).call(kLine, after);
    c.trace.push_back({brmk::frame_counter, brmk::frame_counter + 1});
    c.trace.push_back({0xFF63AE, 0xFF63C0});  // the DMA queue's first entry
    c.trace.push_back({kTable, kTable + 80 * 8 - 1});
    c.trace.push_back({brmk::vblank_armed_flag, brmk::vblank_armed_flag});
    const bench::Result r = benchtest::expect_case(c);
    const int line_before = ram8(r.final, 0xFF4000), line_built = ram8(r.final, 0xFF4001),
              line_after = ram8(r.final, 0xFF4002);
    ASSERT_EQ(r.calls.size(), 7u);
    EXPECT_LT(line_before, 224) << "the build starts before the blank";
    EXPECT_EQ(r.calls[2].frame_in, 0);
    EXPECT_EQ(r.calls[3].frame_out, 0);
    EXPECT_LT(line_built, line_before) << "and ends after it, in the next picture's lines";
    EXPECT_EQ(r.calls[6].frame_out, 1);
    EXPECT_GE(line_after, 224) << "the wait ended by frame 1's blank";
    EXPECT_EQ(ram16(r.final, brmk::frame_counter), 2);
    size_t armed = 0;
    while (armed < r.writes.size() && r.writes[armed].at != brmk::vblank_armed_flag) ++armed;
    ASSERT_LT(armed, r.writes.size()) << "the wait armed itself";
    size_t last = 0, counter = r.writes.size();
    for (size_t i = 0; i < r.writes.size(); ++i) {
        if (r.writes[i].at == brmk::frame_counter) counter = std::min(counter, i);
        else if (i < armed) last = i;
    }
    ASSERT_LT(counter, r.writes.size()) << "the blank was taken";
    EXPECT_GT(counter, last) << "after the build's last write";
    EXPECT_LT(counter, armed) << "before the frame wait";
}

}  // namespace
