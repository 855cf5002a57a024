// The display-list interpreter on the routine bench: the element loop
// (func_0B79F6, func_0B79F8) with its inline record take, the fill
// (func_0B7A46), the selector step and its actions (func_0B7B04 to
// func_0B7B82), the command dispatch (func_0B7B8A) and the conditional
// piece (func_0B7B92), and the flow and origin commands 1-14, 16, 18, 31
// and 32 with the relative-jump tail func_0B7DF4. Lists are laid into the
// image and run from the bench on a fixture object, as the animation step
// jumps into them: the worked examples as tables, the fill against the
// floor, three objects' lists in one frame, and the native stack over long
// lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kContinue = 0x0B79F6;  // D7 := 0, then the element at A2
constexpr uint32_t kElement = 0x0B79F8;   // the element at A2, keeping D7
constexpr uint32_t kFill = 0x0B7A46;
constexpr uint32_t kConditionalPiece = 0x0B7B92;
constexpr uint32_t kEmptyReport = 0x0C5B50;
constexpr uint32_t kPairs = 0x0B7B72;     // the cartridge's offset pairs of selector action 4
constexpr uint32_t kSetWord = 0x1FF000;   // (A1).w := D1
constexpr uint32_t kSetLong = 0x1FF010;   // (A1).l := D1
constexpr uint32_t kLists = 0x1FF400;     // lists in the image
constexpr uint32_t kBigList = 0x110000;   // room for long lists
constexpr uint32_t kObject = 0xFF4800;    // a player-sized record
constexpr uint32_t kRecord0 = 0xFFFF5874;
constexpr uint32_t kRecord79 = 0xFFFF5E02;

uint32_t sx(uint32_t a) { return 0xFFFF0000u | (a & 0xFFFF); }
uint8_t ram8(const bench::Memories& m, uint32_t a) { return m.ram[a & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t a) { return static_cast<uint16_t>(ram8(m, a) << 8 | ram8(m, a + 1)); }
uint32_t ram32(const bench::Memories& m, uint32_t a) { return static_cast<uint32_t>(ram16(m, a)) << 16 | ram16(m, a + 2); }

// A piece entry of a display list.
struct Piece {
    uint8_t slot = 0;
    uint32_t ptr = 0x123456;
    uint8_t attr = 0;
    uint8_t size = 0x11;  // 16 x 16
    int dx = 0, dy = 0;
};

// A display list being written.
struct List {
    std::vector<uint8_t> b;
    List& word(uint16_t w) {
        b.push_back(static_cast<uint8_t>(w >> 8));
        b.push_back(static_cast<uint8_t>(w));
        return *this;
    }
    List& cmd(int k) { return word(static_cast<uint16_t>(-4 * k)); }
    List& piece(const Piece& p) {
        b.push_back(p.slot);
        b.push_back(static_cast<uint8_t>(p.ptr >> 16));
        b.push_back(static_cast<uint8_t>(p.ptr >> 8));
        b.push_back(static_cast<uint8_t>(p.ptr));
        b.push_back(p.attr);
        b.push_back(p.size);
        b.push_back(static_cast<uint8_t>(p.dx));
        b.push_back(static_cast<uint8_t>(p.dy));
        return *this;
    }
    size_t here() const { return b.size(); }
    // A jump's offset word, counted from the end of the operands that end
    // at `operands_end`, to `target` (both positions in the list).
    List& offset_to(size_t operands_end, size_t target) { return word(static_cast<uint16_t>(static_cast<int>(target) - static_cast<int>(operands_end))); }
    void patch_offset(size_t at, size_t operands_end, size_t target) {
        const uint16_t w = static_cast<uint16_t>(static_cast<int>(target) - static_cast<int>(operands_end));
        b[at] = static_cast<uint8_t>(w >> 8);
        b[at + 1] = static_cast<uint8_t>(w);
    }
};

// The fixture object: facing unmirrored, no highlight, bucket 1, plane A.
struct Object {
    uint8_t facing_x = 0xFF, facing_y = 0xFF, idle = 0, space = 0, highlight = 0, pair = 0;
    uint16_t bucket = 0x34C8;
    int16_t shift_x = 0, shift_y = 0;
};

void lay_object(bench::Case& c, const Object& o, uint32_t at = kObject) {
    c.ram8(at + brmk::object_facing_x, o.facing_x).ram8(at + brmk::object_facing_y, o.facing_y);
    c.ram8(at + brmk::object_idle_count, o.idle).ram16(at + brmk::object_bucket, o.bucket);
    c.ram8(at + brmk::object_space, o.space).ram8(at + brmk::object_highlight, o.highlight);
    c.ram16(at + brmk::object_origin_shift_x, static_cast<uint16_t>(o.shift_x));
    c.ram16(at + brmk::object_origin_shift_y, static_cast<uint16_t>(o.shift_y));
    c.ram8(at + brmk::object_pair_index, o.pair);
}

// A case with the interpreter's neighbours: the empty report stood in for,
// the record pointer at record 0, the attribute mask open, helper pieces.
bench::Case list_case(const std::string& name) {
    bench::Case c;
    c.name = name;
    c.stand_in(kEmptyReport, bench::StandInKind::Return);
    c.bypass = {kEmptyReport};
    c.piece_asm(kSetWord, "        move.w  d1,(a1)\n        rts\n");
    c.piece_asm(kSetLong, "        move.l  d1,(a1)\n        rts\n");
    c.ram32(brmk::display_record_ptr, kRecord0).ram16(brmk::display_attr_word, 0xFFFF);
    return c;
}

// Lays list n into the image (at kLists + $100 n unless given).
uint32_t lay_list(bench::Case& c, int n, const List& l, uint32_t at = 0) {
    if (!at) at = kLists + 0x100u * static_cast<uint32_t>(n);
    c.piece_bytes(at, l.b);
    return at;
}

// Registers as the animation step leaves them when it jumps into a list.
bench::Registers list_in(uint32_t list, int ox = 200, int oy = 180, uint16_t d0 = 300, uint32_t object = kObject) {
    bench::Registers in;
    in.a[0] = sx(object);
    in.a[1] = sx(brmk::ram_tile_words);
    in.a[2] = list;
    in.a[3] = static_cast<uint32_t>(ox);
    in.a[4] = static_cast<uint32_t>(oy);
    in.d[0] = 0xABCD0000u | d0;
    in.d[7] = 0x00005555;
    return in;
}

void set_ram(bench::Case& c, uint32_t at, uint32_t v, bool wide = false) {
    bench::Registers in;
    in.a[1] = sx(at);
    in.d[1] = v;
    c.call(wide ? kSetLong : kSetWord, in);
}

struct Rec {
    int x = 0, y = 0, space = 0;
    uint32_t piece = 0;
    int attr = 0, slot = 0, width = 0, height = 0, bucket = 0;
    bool operator==(const Rec&) const = default;
};

Rec record(const bench::Memories& m, int k) {
    const uint32_t a = 0xFF5874 + 18u * static_cast<uint32_t>(k);
    return {static_cast<int16_t>(ram16(m, a)), static_cast<int16_t>(ram16(m, a + 2)), ram8(m, a + 4), ram32(m, a + 6),
            ram16(m, a + 10), ram16(m, a + 12), ram8(m, a + 14), ram8(m, a + 15), ram16(m, a + 16)};
}

std::string describe(const Rec& r) {
    char b[160];
    std::snprintf(b, sizeof b, "{x %d y %d space $%02X piece $%08X attr $%04X slot $%04X %dx%d bucket $%04X}", r.x, r.y,
                  r.space, r.piece, r.attr, r.slot, r.width, r.height, r.bucket);
    return b;
}

int records_taken(const bench::Memories& m) { return static_cast<int>((ram32(m, brmk::display_record_ptr) - kRecord0) / 18); }

// The record a plain piece makes for an unmirrored object without highlight
// in plane A with bucket $34C8, with the attribute mask open.
Rec plain(const Piece& p, int ox, int oy, int d0) {
    const int w = ((p.size & 0xF0) >> 1) + 8, h = ((p.size & 0x0F) << 3) + 8;
    const int b = p.slot & 0xBF;
    const int slot = p.slot & 0x40 ? (p.slot & 0x20 ? 0xFFFF : ((d0 + b) & 0xFFFF) | 0x8000) : (d0 + b) & 0xFFFF;
    return {ox + p.dx, oy + p.dy, 0, p.ptr & 0xFFFFFF, p.attr << 8, slot, w, h, 0x34C8};
}

// ---------------------------------------------------------------------------

TEST(DisplayList, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_SPRITES_CASES, "dlist_")) benchtest::expect_case_file(file);
}

TEST(DisplayList, FillWorkedExamples) {
    const struct Row {
        const char* name;
        Object object;
        Piece piece;
        uint16_t d0 = 300;
        uint32_t d7 = 0;
        uint8_t attr_mode = 0;
        uint16_t attr_mask = 0xFFFF;
        uint16_t frame_counter = 0;
        Rec want;
    } rows[] = {
        {"size $00: 8 x 8", {}, {.size = 0x00}, 300, 0, 0, 0xFFFF, 0, {200, 180, 0, 0x123456, 0, 300, 8, 8, 0x34C8}},
        {"size $FF: 128 x 128", {}, {.size = 0xFF}, 300, 0, 0, 0xFFFF, 0, {200, 180, 0, 0x123456, 0, 300, 128, 128, 0x34C8}},
        {"facing +$14 = 0: X offset 4, width 16 at origin - 20, flipped", {.facing_x = 0}, {.size = 0x11, .dx = 4},
         300, 0, 0, 0xFFFF, 0, {180, 180, 0, 0x123456, 0x0800, 300, 16, 16, 0x34C8}},
        {"facing +$14 = $FF: at origin + 4", {}, {.size = 0x11, .dx = 4}, 300, 0, 0, 0xFFFF, 0,
         {204, 180, 0, 0x123456, 0, 300, 16, 16, 0x34C8}},
        {"facing +$14 = 0 with the flip bit already set: cleared", {.facing_x = 0}, {.attr = 0x08, .size = 0x11, .dx = 4},
         300, 0, 0, 0xFFFF, 0, {180, 180, 0, 0x123456, 0, 300, 16, 16, 0x34C8}},
        {"facing +$15 = 0: Y offset 4 less D7 2, height 16 at origin - 18, flipped", {.facing_y = 0},
         {.size = 0x11, .dy = 4}, 300, 2, 0, 0xFFFF, 0, {200, 162, 0, 0x123456, 0x1000, 300, 16, 16, 0x34C8}},
        {"facing +$15 = $FF: Y offset 4 less D7 2 at origin + 2", {}, {.size = 0x11, .dy = 4}, 300, 2, 0, 0xFFFF, 0,
         {200, 182, 0, 0x123456, 0, 300, 16, 16, 0x34C8}},
        {"slot byte $05 with D0 300: 305", {}, {.slot = 0x05}, 300, 0, 0, 0xFFFF, 0,
         {200, 180, 0, 0x123456, 0, 305, 16, 16, 0x34C8}},
        {"slot byte $45: 305 | $8000", {}, {.slot = 0x45}, 300, 0, 0, 0xFFFF, 0,
         {200, 180, 0, 0x123456, 0, 0x8131, 16, 16, 0x34C8}},
        {"slot byte $65: $FFFF", {}, {.slot = 0x65}, 300, 0, 0, 0xFFFF, 0,
         {200, 180, 0, 0x123456, 0, 0xFFFF, 16, 16, 0x34C8}},
        {"attribute $80 under $7FFF: 0", {}, {.attr = 0x80}, 300, 0, 0, 0x7FFF, 0,
         {200, 180, 0, 0x123456, 0, 300, 16, 16, 0x34C8}},
        {"steady blink on an odd frame, mode 0: + $6000", {.highlight = 0x80}, {.attr = 0x01}, 300, 0, 0, 0xFFFF, 1,
         {200, 180, 0, 0x123456, 0x6100, 300, 16, 16, 0x34C8}},
        {"steady blink on an even frame: nothing", {.highlight = 0xFF}, {.attr = 0x01}, 300, 0, 0, 0xFFFF, 2,
         {200, 180, 0, 0x123456, 0x0100, 300, 16, 16, 0x34C8}},
        {"countdown 4 (bit 2), mode 1: + $8000", {.highlight = 0x04}, {.attr = 0x01}, 300, 0, 1, 0xFFFF, 0,
         {200, 180, 0, 0x123456, 0x8100, 300, 16, 16, 0x34C8}},
        {"countdown 3 (no bit 2): nothing", {.highlight = 0x03}, {.attr = 0x01}, 300, 0, 1, 0xFFFF, 1,
         {200, 180, 0, 0x123456, 0x0100, 300, 16, 16, 0x34C8}},
        {"steady blink, mode $FF: + $8000", {.highlight = 0x80}, {}, 300, 0, 0xFF, 0xFFFF, 3,
         {200, 180, 0, 0x123456, 0x8000, 300, 16, 16, 0x34C8}},
        {"space byte and bucket from the object", {.space = 0x81, .bucket = 0x3CC8}, {}, 300, 0, 0, 0xFFFF, 0,
         {200, 180, 0x81, 0x123456, 0, 300, 16, 16, 0x3CC8}},
    };
    for (const Row& row : rows) {
        bench::Case c = list_case(row.name);
        lay_object(c, row.object);
        c.ram8(brmk::sprite_attr_mode, row.attr_mode).ram16(brmk::display_attr_word, row.attr_mask);
        c.ram16(brmk::frame_counter, row.frame_counter);
        const uint32_t list = lay_list(c, 0, List().piece(row.piece).cmd(1));
        bench::Registers in = list_in(list, 200, 180, row.d0);
        in.d[7] = row.d7;
        c.call(kElement, in);
        c.expect["registers"] = {{"a2", list + 10}, {"a5", kRecord0}, {"d7", 0}};
        c.expect["clobbers"] = {"d1", "d2", "d3", "d4", "d5", "d6"};
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(records_taken(r.final), 1) << row.name;
        const Rec got = record(r.final, 0);
        EXPECT_EQ(got, row.want) << row.name << "\n got  " << describe(got) << "\n want " << describe(row.want);
    }
}

TEST(DisplayList, SelectorActsOnTheRecordJustFilled) {
    // The offset pairs in the cartridge: pair i = (10 i - 30, 5 - 3 i).
    std::vector<uint8_t> pairs;
    for (int i = 0; i < 8; ++i) pairs.push_back(static_cast<uint8_t>(10 * i - 30)), pairs.push_back(static_cast<uint8_t>(5 - 3 * i));
    const Piece a{.dx = 1}, b{.dx = 2}, t{.dx = 3};
    const struct Row {
        const char* name;
        uint32_t selector;  // 0: the list's address of piece t
        std::vector<Rec> want;
        uint32_t look_x = 0, look_y = 0;
    } rows[] = {
        {"$8004 with +$61 = 2: pair 2 added", 0x80040000,
         {[&] { Rec r = plain(a, 200, 180, 300); r.x += -10, r.y += -1; return r; }(), plain(b, 200, 180, 300)}},
        {"$8000: the record's X - 120 and Y - 136 into +$DA and +$DC", 0x80000000,
         {plain(a, 200, 180, 300), plain(b, 200, 180, 300)}, 201 - 120, 180 - 136},
        {"$8008: priority", 0x80080000,
         {[&] { Rec r = plain(a, 200, 180, 300); r.attr |= 0x8000; return r; }(), plain(b, 200, 180, 300)}},
        {"a list address: the list goes on there, the piece drawn not stepped over", 0,
         {plain(a, 200, 180, 300), plain(t, 200, 180, 300)}},
        {"bits 31 and 30 set: an address too", 0xC0000000,
         {plain(a, 200, 180, 300), plain(t, 200, 180, 300)}},
    };
    for (const Row& row : rows) {
        bench::Case c = list_case(row.name);
        c.piece_bytes(kPairs, pairs);
        lay_object(c, {.pair = 2});
        c.ram16(kObject + brmk::object_look_x, 0x7777).ram16(kObject + brmk::object_look_y, 0x7777);
        List l;
        l.piece(a).piece(b).cmd(1);
        const size_t target = l.here();
        l.piece(t).cmd(1);
        const uint32_t list = lay_list(c, 0, l);
        c.ram32(brmk::display_list_selector, row.selector ? row.selector : list + static_cast<uint32_t>(target));
        if (row.selector == 0xC0000000) c.ram32(brmk::display_list_selector, 0xC0000000u | (list + static_cast<uint32_t>(target)));
        c.call(kContinue, list_in(list));
        c.expect["clobbers"] = {"d1", "d2", "d3", "d4", "d5", "d6", "d7", "a2", "a5"};
        c.expect["memory"] = {{{"at", "display_list_selector"}, {"long", 0}}};
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(records_taken(r.final), static_cast<int>(row.want.size())) << row.name;
        for (size_t i = 0; i < row.want.size(); ++i) {
            const Rec got = record(r.final, static_cast<int>(i));
            EXPECT_EQ(got, row.want[i]) << row.name << ", record " << i << "\n got  " << describe(got) << "\n want "
                                        << describe(row.want[i]);
        }
        EXPECT_EQ(ram16(r.final, kObject + brmk::object_look_x), row.look_x ? row.look_x : 0x7777) << row.name;
        EXPECT_EQ(ram16(r.final, kObject + brmk::object_look_y), row.look_y ? row.look_y : 0x7777) << row.name;
    }
}

TEST(DisplayList, TheNoDrawFlagSkipsPiecesAndLeavesTheSelectorPending) {
    // Not drawn: three pieces stepped over, no record, the selector kept;
    // drawn in the next list run: the first piece takes it (priority).
    bench::Case c = list_case("no-draw flag");
    lay_object(c, {});
    const uint32_t list = lay_list(c, 0, List().piece({.dx = 1}).piece({.dx = 2}).piece({.dx = 3}).cmd(1));
    c.ram32(brmk::display_list_selector, 0x80080000).ram8(brmk::object_no_draw_flag, 0xFF);
    c.call(kContinue, list_in(list));
    c.expect["calls"] = {{{"registers", {{"a2", list + 26}, {"d7", 0}}}, {"clobbers", {"d5"}}}};
    const bench::Result skipped = benchtest::expect_case(c);
    EXPECT_EQ(records_taken(skipped.final), 0);
    EXPECT_EQ(ram32(skipped.final, brmk::display_list_selector), 0x80080000u);

    set_ram(c, brmk::object_no_draw_flag, 0);
    c.call(kContinue, list_in(list));
    c.expect.erase("calls");
    const bench::Result drawn = benchtest::expect_case(c);
    ASSERT_EQ(records_taken(drawn.final), 3);
    EXPECT_EQ(record(drawn.final, 0).attr, 0x8000);
    EXPECT_EQ(record(drawn.final, 1).attr, 0);
    EXPECT_EQ(ram32(drawn.final, brmk::display_list_selector), 0u);
}

TEST(DisplayList, TheConditionalPieceDrawsWithItsPointerOrActsOnTheLastRecord) {
    // func_0B7B92 with D5 = a whole 32-bit pointer: a record taken with
    // func_0A3B06, the entry's own pointer ignored and D7 (2) kept, so the
    // piece is raised by it. With the no-draw
    // flag set no record is taken, and a pending selector (priority) acts
    // on the record in A5, as on the 68000.
    const Piece p{.slot = 0x02, .ptr = 0x654321, .dx = 6};
    for (bool no_draw : {false, true}) {
        bench::Case c = list_case(no_draw ? "conditional piece, not drawn" : "conditional piece");
        lay_object(c, {});
        const uint32_t list = lay_list(c, 0, List().piece(p).cmd(1));
        c.ram8(brmk::object_no_draw_flag, no_draw ? 0xFF : 0);
        c.ram32(brmk::display_list_selector, 0x80080000);
        c.ram32(brmk::display_record_ptr, kRecord0 + 18);  // record 0 is the one taken before
        bench::Registers in = list_in(list);
        in.d[5] = 0x80000687;
        in.d[7] = 2;
        in.a[5] = kRecord0;
        c.call(kConditionalPiece, in);
        c.expect["registers"] = {{"a2", list + 10}, {"a5", no_draw ? kRecord0 : kRecord0 + 18}};
        c.expect["clobbers"] = {"d1", "d2", "d3", "d4", "d5", "d6", "d7"};
        c.expect["memory"] = {{{"at", "display_list_selector"}, {"long", 0}}};
        const bench::Result r = benchtest::expect_case(c);
        if (no_draw) {
            EXPECT_EQ(records_taken(r.final), 1);
            EXPECT_EQ(record(r.final, 0).attr, 0x8000) << "the earlier record takes the selector";
        } else {
            ASSERT_EQ(records_taken(r.final), 2);
            Rec want = plain(p, 200, 180, 300);
            want.piece = 0x80000687;
            want.attr = 0x8000;
            want.y -= 2;
            EXPECT_EQ(record(r.final, 1), want) << describe(record(r.final, 1));
            EXPECT_EQ(record(r.final, 0).attr, 0);
        }
    }
}

TEST(DisplayList, FromThe80thPieceRecord79IsOverwritten) {
    // 85 pieces: records 0-78 hold pieces 0-78, record 79 the last piece;
    // the pointer reads $FFFF5E02 after every take from the 80th on, and
    // each of those takes reports the full buffer.
    bench::Case c = list_case("85 pieces");
    lay_object(c, {});
    List l;
    for (int i = 0; i < 85; ++i) l.piece({.dx = i, .dy = -i});
    l.cmd(1);
    const uint32_t list = lay_list(c, 0, l, kBigList);
    c.call(kContinue, list_in(list));
    c.expect["memory"] = {{{"at", "display_record_ptr"}, {"long", kRecord79}}, {{"at", "routine_hook"}, {"long", 0x0C5B52}}};
    const bench::Result r = benchtest::expect_case(c);
    for (int k = 0; k < 79; ++k) EXPECT_EQ(record(r.final, k).x, 200 + k) << "record " << k;
    EXPECT_EQ(record(r.final, 79).x, 200 + 84);
    ASSERT_EQ(r.journal.size(), 6u);
    for (const auto& j : r.journal) {
        EXPECT_EQ(j.at, kEmptyReport);
        EXPECT_EQ(j.regs.A[5], kRecord79);
    }
}

TEST(DisplayList, ConditionalJumpsOnTheConditionBytes) {
    // Commands 2-13 over the bytes $00, $01, $7F, $80 and $FF (the other
    // byte the opposite way): a taken jump steps over piece A to piece B.
    const uint8_t bytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    auto holds = [](int k, uint8_t v) {
        const int8_t s = static_cast<int8_t>(v);
        switch ((k - 2) % 6) {
            case 0: return v == 0;
            case 1: return v != 0;
            case 2: return s >= 0;
            case 3: return s < 0;
            case 4: return s <= 0;
            default: return s > 0;
        }
    };
    bench::Case c = list_case("commands 2-13");
    lay_object(c, {});
    std::vector<bool> want;
    for (int k = 2; k <= 13; ++k) {
        List l;
        l.cmd(k).word(10).piece({.dx = 1}).cmd(1).piece({.dx = 2}).cmd(1);
        const uint32_t list = lay_list(c, k - 2, l);
        for (uint8_t v : bytes) {
            const uint8_t other = v ? 0x00 : 0xFF;
            set_ram(c, brmk::anim_cond_flags, k <= 7 ? (v << 8 | other) : (other << 8 | v));
            c.call(kContinue, list_in(list));
            want.push_back(holds(k, v));
        }
    }
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(records_taken(r.final), static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(record(r.final, static_cast<int>(i)).x, want[i] ? 202 : 201)
            << "command " << 2 + i / 5 << " with $" << std::hex << int(bytes[i % 5]);
    }
}

TEST(DisplayList, JumpOffsetsCountFromTheEndOfTheOperands) {
    // Offsets 0 and negative, for command 2 (taken) and command 16; command
    // 18 jumps (from the end of its value word) and hands back its value
    // only when $FFF836 is not 0; command 14 draws the next piece only
    // while the idle countdown is below 5.
    struct Row {
        const char* name;
        List list;
        size_t entry;
        uint16_t flags;
        uint8_t idle;
        std::vector<int> drawn;  // the pieces' dx in order
        uint16_t extra;
    };
    const Piece a{.dx = 1}, b{.dx = 2};
    std::vector<Row> rows;
    rows.push_back({"command 2, offset 0", List().cmd(2).word(0).piece(a).cmd(1), 0, 0x0000, 0, {1}, 0x7777});
    rows.push_back({"command 16, offset 0", List().cmd(16).word(0).piece(a).cmd(1), 0, 0x0000, 0, {1}, 0x7777});
    {
        List l;
        l.piece(b).cmd(1);  // the backward jumps' target, at 0
        const size_t entry = l.here();
        l.cmd(2).offset_to(entry + 4, 0).piece(a).cmd(1);
        rows.push_back({"command 2, negative offset", l, entry, 0x0000, 0, {2}, 0x7777});
        List m;
        m.piece(b).cmd(1);
        m.cmd(16).offset_to(entry + 4, 0).piece(a).cmd(1);
        rows.push_back({"command 16, negative offset", m, entry, 0x0000, 0, {2}, 0x7777});
    }
    rows.push_back({"command 18 with $FFF836 = 0", List().cmd(18).word(10).word(0x1234).piece(a).cmd(1).piece(b).cmd(1), 0,
                    0x0001, 0, {1}, 0x7777});
    rows.push_back({"command 18 with $FFF836 = $80", List().cmd(18).word(10).word(0x1234).piece(a).cmd(1).piece(b).cmd(1),
                    0, 0x8000, 0, {2}, 0x1234});
    for (uint8_t idle : {0, 4, 5, 0x80, 0xFF}) {
        rows.push_back({"command 14", List().cmd(14).piece(a).piece(b).cmd(1), 0, 0, idle,
                        idle < 5 ? std::vector<int>{1, 2} : std::vector<int>{2}, 0x7777});
    }
    for (const Row& row : rows) {
        bench::Case c = list_case(std::string(row.name) + ", idle " + std::to_string(row.idle));
        lay_object(c, {.idle = row.idle});
        c.ram16(brmk::anim_cond_flags, row.flags).ram16(brmk::anim_cond_extra, 0x7777);
        const uint32_t list = lay_list(c, 0, row.list);
        c.call(kContinue, list_in(list + static_cast<uint32_t>(row.entry)));
        c.expect["memory"] = {{{"at", "anim_cond_extra"}, {"word", row.extra}}};
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(records_taken(r.final), static_cast<int>(row.drawn.size())) << c.name;
        for (size_t i = 0; i < row.drawn.size(); ++i) EXPECT_EQ(record(r.final, static_cast<int>(i)).x, 200 + row.drawn[i]) << c.name;
    }
}

TEST(DisplayList, OriginCommandsShiftOnlyThePiecesBetween) {
    // 31, two pieces, 32, a piece: the two shifted by (+$4C, +$4E) = (-7,
    // 12), the last at the origin; the saved origin in probe_aux. A 32
    // without a 31 loads whatever probe_aux holds.
    bench::Case c = list_case("commands 31 and 32");
    lay_object(c, {.shift_x = -7, .shift_y = 12});
    const uint32_t list = lay_list(c, 0, List().cmd(31).piece({.dx = 1}).piece({.dx = 2}).cmd(32).piece({.dx = 3}).cmd(1));
    const uint32_t alone = lay_list(c, 1, List().cmd(32).piece({.dx = 4}).cmd(1));
    c.call(kContinue, list_in(list));
    c.expect["calls"] = {{{"registers", {{"a3", 200}, {"a4", 180}}}, {"clobbers", {"d1", "d2", "d3", "d4", "d5", "d6", "d7", "a2", "a5"}}}};
    set_ram(c, brmk::probe_aux, 0xFFF0);
    set_ram(c, brmk::probe_aux + 4, 0x0100);
    c.call(kContinue, list_in(alone));
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(records_taken(r.final), 4);
    EXPECT_EQ(record(r.final, 0).x, 200 - 7 + 1);
    EXPECT_EQ(record(r.final, 0).y, 180 + 12);
    EXPECT_EQ(record(r.final, 1).x, 200 - 7 + 2);
    EXPECT_EQ(record(r.final, 2).x, 203);
    EXPECT_EQ(record(r.final, 2).y, 180);
    EXPECT_EQ(record(r.final, 3).x, -16 + 4);
    EXPECT_EQ(record(r.final, 3).y, 256);
    EXPECT_EQ(r.calls.back().out.A[3], 0xFFFFFFF0u) << "sign-extended";
}

// ---------------------------------------------------------------------------

TEST(DisplayList, FillAgreesWithTheFloor) {
    // Random entries, facings, highlights, D0, D7, attribute masks, modes
    // and frame counts: the fill, then the selector step and the end of the
    // list.
    std::mt19937 rng(105);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "fill from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.stand_in(kEmptyReport, bench::StandInKind::Return);
        c.bypass = {kEmptyReport};
        c.ram32(brmk::display_list_selector, 0);
        std::vector<uint8_t> entries;
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) entries.push_back(static_cast<uint8_t>(rng()));
            entries[entries.size() - 8] &= 0x7F;
            entries.push_back(0xFF);
            entries.push_back(0xFC);
        }
        c.patches.push_back({bench::Space::Ram, 0xFF4000, entries});
        for (int i = 0; i < 8; ++i) {
            bench::Registers in;
            in.a[0] = sx(kObject + 2u * (rng() % 64));
            in.a[2] = sx(0xFF4000 + 10u * static_cast<uint32_t>(i));
            in.a[5] = sx(0xFF5874 + 18u * (rng() % 80));
            in.d[0] = rng();
            in.d[7] = rng();
            c.call(kFill, in);
        }
        c.trace.push_back({0xFF0000, 0xFFFFFF});
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Flows.

TEST(DisplayList, ThreeObjectsListsInOneFrame) {
    // One list using every command of the interpreter's flow: 31, a piece,
    // 32; a forward jump (16) over a block that a backward jump returns to
    // at the end; the twelve conditional jumps each over one piece; 14
    // before a piece; 18 over a piece; twenty pieces. Three objects with
    // different condition bytes, idle counts, origins and slot words draw
    // it in one frame: 90 pieces, so record 79 takes the last one.
    List l;
    std::vector<std::pair<size_t, Piece>> pieces;  // list position, piece
    int id = 0;
    auto piece = [&](uint8_t slot = 0) {
        Piece p{.slot = slot, .ptr = 0x200000u + 0x40u * static_cast<uint32_t>(id), .attr = static_cast<uint8_t>(id & 0x61),
                .size = static_cast<uint8_t>(id * 7 & 0x33), .dx = id, .dy = 40 - id};
        pieces.push_back({l.here(), p});
        ++id;
        l.piece(p);
    };
    l.cmd(31);
    piece(0x02);
    l.cmd(32).cmd(16);
    const size_t forward = l.here();
    l.word(0);
    const size_t block = l.here();
    piece(0x04);
    piece(0x65);
    l.cmd(1);
    l.patch_offset(forward, forward + 2, l.here());
    std::vector<size_t> conditional;  // the piece each of commands 2-13 jumps over
    for (int k = 2; k <= 13; ++k) {
        l.cmd(k).word(8);
        conditional.push_back(pieces.size());
        piece(static_cast<uint8_t>(k));
    }
    l.cmd(14);
    const size_t idle_piece = pieces.size();
    piece(0x45);
    l.cmd(18).word(8).word(0x4321);
    const size_t cmd18_piece = pieces.size();
    piece();
    for (int i = 0; i < 20; ++i) piece(static_cast<uint8_t>(i & 6));
    l.cmd(16).offset_to(l.here() + 2, block);

    const struct Obj {
        uint32_t at;
        uint8_t flags0, flags1, idle;
        int ox, oy;
        uint16_t d0;
    } objects[] = {{0xFF4800, 0x00, 0x00, 4, 200, 180, 76}, {0xFF4900, 0x80, 0x05, 7, 150, 120, 84}, {0xFF4A00, 0x01, 0xFF, 0, 300, 200, 92}};
    bench::Case c = list_case("three objects");
    const uint32_t list = lay_list(c, 0, l, kBigList);
    std::vector<Rec> want;
    for (const Obj& o : objects) {
        lay_object(c, {.idle = o.idle, .shift_x = 5, .shift_y = -3}, o.at);
        set_ram(c, brmk::anim_cond_flags, static_cast<uint32_t>(o.flags0 << 8 | o.flags1));
        c.call(kContinue, list_in(list, o.ox, o.oy, o.d0, o.at));
        auto holds = [&](int k) {
            const int8_t v = static_cast<int8_t>(k <= 7 ? o.flags0 : o.flags1);
            switch ((k - 2) % 6) {
                case 0: return v == 0;
                case 1: return v != 0;
                case 2: return v >= 0;
                case 3: return v < 0;
                case 4: return v <= 0;
                default: return v > 0;
            }
        };
        // Drawn in list order: the shifted piece, then the run after the
        // forward jump, then the block the backward jump returns to.
        std::vector<size_t> drawn = {0};
        for (size_t i = 3; i < pieces.size(); ++i) {
            const auto it = std::find(conditional.begin(), conditional.end(), i);
            if (it != conditional.end() && holds(2 + static_cast<int>(it - conditional.begin()))) continue;
            if (i == idle_piece && o.idle >= 5) continue;
            if (i == cmd18_piece && o.flags0 != 0) continue;
            drawn.push_back(i);
        }
        drawn.push_back(1);
        drawn.push_back(2);
        for (size_t i : drawn) {
            Rec r = plain(pieces[i].second, o.ox + (i == 0 ? 5 : 0), o.oy + (i == 0 ? -3 : 0), o.d0);
            want.push_back(r);
        }
    }
    c.expect["memory"] = {{{"at", "display_record_ptr"}, {"long", kRecord79}},
                          {{"at", "anim_cond_extra"}, {"word", 0x4321}},
                          {{"at", "probe_aux"}, {"word", 300}},
                          {{"at", "probe_aux+4"}, {"word", 200}}};
    c.expect["clobbers"] = {"d1", "d2", "d3", "d4", "d5", "d6", "d7", "a2", "a5"};
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_GT(want.size(), 80u);
    for (size_t k = 0; k < 80; ++k) {
        const Rec& w = k < 79 ? want[k] : want.back();
        const Rec got = record(r.final, static_cast<int>(k));
        EXPECT_EQ(got, w) << "record " << k << "\n got  " << describe(got) << "\n want " << describe(w);
    }
    EXPECT_EQ(r.journal.size(), want.size() - 79) << "full-buffer reports";
}

TEST(DisplayList, LongListsKeepTheNativeStack) {
    // Pieces are tail calls: every piece of a 5,000-piece list reaches the
    // full-buffer report at the native depth of a one-piece list. Commands
    // nest one dispatch each until the list ends: the piece after 1,000
    // commands reports deeper, and afterwards the caller is back at its own
    // depth with A7 balanced.
    bench::Case c = list_case("long lists");
    lay_object(c, {});
    List one;
    one.piece({}).cmd(1);
    List many;
    for (int i = 0; i < 5000; ++i) many.piece({.dx = i % 100});
    many.cmd(1);
    List commands;
    for (int i = 0; i < 1000; ++i) commands.cmd(i % 2 ? 16 : 2).word(0);
    commands.piece({}).cmd(1);
    const uint32_t one_at = lay_list(c, 0, one);
    const uint32_t many_at = lay_list(c, 0, many, kBigList);
    const uint32_t commands_at = lay_list(c, 0, commands, kBigList + 0x10000);
    c.ram32(brmk::display_record_ptr, kRecord79);  // every piece reports
    c.call(kContinue, list_in(one_at)).call(kContinue, list_in(many_at)).call(kContinue, list_in(commands_at));
    c.call(kContinue, list_in(one_at));
    c.frame_limit = 40;
    nlohmann::json balanced = {{"a7_balance", 0}, {"clobbers", {"d1", "d2", "d3", "d4", "d5", "d6", "d7", "a2", "a5"}}};
    c.expect["calls"] = {balanced, balanced, balanced, balanced};
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.journal.size(), 1u + 5000u + 1u + 1u);
    const uintptr_t depth = r.journal[0].native_sp;
    for (size_t i = 1; i <= 5000; ++i) ASSERT_EQ(r.journal[i].native_sp, depth) << "piece " << i - 1;
    EXPECT_LT(r.journal[5001].native_sp, depth) << "nested by the commands";
    EXPECT_EQ(r.journal[5002].native_sp, depth) << "back at the caller's depth";
    EXPECT_GE(r.calls[1].frame_out - r.calls[1].frame_in, 1) << "a list that runs over frame boundaries";
}

}  // namespace
