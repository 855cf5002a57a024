// Map mode's node logic on the routine bench: the node classes (case
// files), the link test's rules, the list search, the path walk's dots
// and markers against the Part's worked examples (spawns journalled at a
// stand-in), whole node logics on small maps, the floor comparisons over
// random maps, and a flow with the real spawn and effect updates.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "effects_fixture.h"
#include "map_nodes.h"

namespace {

using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;
using bench::StandInKind;

constexpr uint32_t kNodeLogic = 0x0A1F36;
constexpr uint32_t kWalk = 0x0A20E8;
constexpr uint32_t kClass = 0x0A21E4;
constexpr uint32_t kSearch = 0x0A222A;
constexpr uint32_t kLinkTest = 0x0A223E;
constexpr uint32_t kSpawn = 0x0A4DF4;
constexpr uint32_t kFreeAll = 0x0A2A2E;
constexpr uint32_t kPlayEffect = 0x1FD922;

using maptest::kDotKinds;
using maptest::kMarkerKinds;
using maptest::Map;
using maptest::Node;

void spawns_journalled(bench::Case& c) {
    c.stand_in(kSpawn, StandInKind::Return);
    c.bypass.push_back(kSpawn);
}

struct Spawn {
    uint16_t kind;
    int16_t x, y;
    uint32_t param;
    bool operator==(const Spawn&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Spawn& s) {
    return o << "{kind " << s.kind << ", " << s.x << ", " << s.y << ", $" << std::hex << s.param << std::dec << "}";
}

std::vector<Spawn> spawns_of(const bench::Result& r) {
    std::vector<Spawn> out;
    for (const auto& j : r.journal)
        if (j.at == kSpawn)
            out.push_back({static_cast<uint16_t>(j.regs.D[0]), static_cast<int16_t>(j.regs.D[1]), static_cast<int16_t>(j.regs.D[2]), j.regs.D[3]});
    return out;
}

// --- classes, the link test and the search ---

TEST(MapNodes, ClassCases) {
    for (const auto& file : benchtest::case_files(BRMK_MAP_CASES, "class_")) benchtest::expect_case_file(file);
}

TEST(MapNodes, LinkTestTakesTheFirstRuleThatApplies) {
    // Node 1 current (its type varies), neighbours: 3 plain, 4 inner ($FE),
    // 5 locked, 110 cleared, 111 and above without a flag byte.
    struct Row {
        const char* name;
        uint8_t option, current_type, neighbour, cleared, items;
        int expect;
    } rows[] = {
        {"the option opens a plain link", 0xFF, 0, 3, 0, 0, 1},
        {"the option opens a locked one", 0xFF, 0, 5, 0, 0, 1},
        {"111 from a cleared node", 0, 0, 111, 0xFF, 0, 1},
        {"111 from an uncleared node", 0, 0, 111, 0, 0, 0},
        {"a cleared neighbour (bit 7)", 0, 0, 110, 0, 0, 1},
        {"an inner neighbour from a cleared $FF node", 0, 0xFF, 4, 0xFF, 0, 1},
        {"an inner neighbour from a cleared $FE node", 0, 0xFE, 4, 0xFF, 0, 1},
        {"an inner neighbour from a cleared level node", 0, 0, 4, 0xFF, 0, 0},
        {"an inner neighbour from an uncleared $FF node", 0, 0xFF, 4, 0, 0, 0},
        {"a locked neighbour with all five items: shown", 0, 0, 5, 0, 31, -1},
        {"a locked neighbour with four", 0, 0, 5, 0xFF, 30, 0},
        {"a plain neighbour from a cleared node", 0, 0, 3, 0xFF, 0, 1},
        {"a plain neighbour from an uncleared node", 0, 0, 3, 0, 31, 0},
    };
    for (const Row& row : rows) {
        Map m;
        m.nodes[1].type = row.current_type;
        m.nodes[3] = {};
        m.nodes[4].type = 0xFE;
        m.nodes[5].type = 0xFF;
        m.flags = {{5, 0x40}, {110, 0x80}};
        bench::Case c;
        c.name = row.name;
        m.lay(c);
        c.ram8(brmk::links_open_option, row.option);
        c.ram8(brmk::node_cleared, row.cleared);
        c.ram8(brmk::progress_vars + 2, row.items);
        bench::Registers set;
        set.d[0] = row.neighbour;
        set.a[0] = brmk::map_node_table + 14;
        set.a[1] = brmk::level_flag_table;
        c.call(kLinkTest, set);
        const bench::Result r = benchtest::expect_case(c);
        const M68KState& out = r.calls[0].out;
        EXPECT_EQ(static_cast<int32_t>(out.D[1]), row.expect) << row.name;
        EXPECT_EQ((out.SR & 4) != 0, row.expect == 0) << row.name << ": Z";
        EXPECT_EQ((out.SR & 8) != 0, row.expect < 0) << row.name << ": N";
        EXPECT_EQ(out.D[0], row.neighbour) << row.name;
        EXPECT_EQ(out.A[0], brmk::map_node_table + 14u) << row.name;
        EXPECT_EQ(out.A[1], brmk::level_flag_table) << row.name;
    }
}

TEST(MapNodes, ListSearchLooksBelowA3Only) {
    const struct {
        uint16_t word;
        uint32_t end;
        int d1;
        uint32_t a5;
    } rows[] = {{0x0301, brmk::map_link_list + 6, 0, brmk::map_link_list + 4},
                {0x0901, brmk::map_link_list + 6, -1, brmk::map_link_list + 6},
                {0x0901, brmk::map_link_list + 8, 0, brmk::map_link_list + 8},
                {0x0701, brmk::map_link_list, -1, brmk::map_link_list}};
    for (const auto& row : rows) {
        bench::Case c;
        c.name = "search";
        c.patches.push_back({bench::Space::Ram, brmk::map_link_list, {0x07, 0x01, 0x03, 0x01, 0x05, 0xFF, 0x09, 0x01}});
        bench::Registers set;
        set.d[0] = row.word;
        set.a[3] = 0xFF000000u | row.end;
        c.call(kSearch, set);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(static_cast<int32_t>(r.calls[0].out.D[1]), row.d1) << std::hex << row.word << " " << row.end;
        EXPECT_EQ(r.calls[0].out.A[5], 0xFF000000u | row.a5);
        EXPECT_EQ((r.calls[0].out.SR & 8) != 0, row.d1 < 0);
    }
}

// --- the path walk ---

// A walk from node 0 at (0, 0) to node 1 at (x, y).
bench::Result walk(const std::string& name, int16_t x, int16_t y, uint8_t state, uint16_t came_from = 9, uint8_t flag = 0,
                   uint32_t a2 = 0x11112222, uint32_t a3 = 0x33334444) {
    Map m;
    m.nodes[0] = {};
    m.nodes[1].x = x;
    m.nodes[1].y = y;
    m.flags[1] = flag;
    bench::Case c;
    c.name = name;
    m.lay(c);
    spawns_journalled(c);
    c.ram16(brmk::node_x, 0);
    c.ram16(brmk::node_y, 0);
    c.ram16(brmk::map_came_from_node, came_from);
    bench::Registers set;
    set.d[0] = static_cast<uint32_t>(1 << 8 | state);
    set.a[0] = brmk::map_node_table;
    set.a[1] = brmk::level_flag_table;
    set.a[2] = a2;
    set.a[3] = a3;
    set.a[4] = 0x55556666;
    c.call(kWalk, set);
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a5"]})");
    return benchtest::expect_case(c);
}

TEST(MapPath, DotsEveryTwelveStepsAndTheMarkerAtTheEnd) {
    {
        // 100 steps, r = 2: dots after 14, 26, ..., 98 steps, delays 3-24.
        const std::vector<Spawn> got = spawns_of(walk("100 steps", 100, 0, 1));
        std::vector<Spawn> want;
        for (int j = 1; j <= 8; ++j) want.push_back({kDotKinds[0], static_cast<int16_t>(12 * j + 2 + 4), 4, static_cast<uint32_t>(3 * j)});
        want.push_back({kMarkerKinds[0], 100, -2, 24});
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(spawns_of(walk("12 steps", 12, 0, 1)), (std::vector<Spawn>{{kMarkerKinds[0], 12, -2, 2}}));
    EXPECT_EQ(spawns_of(walk("13 steps", 13, 0, 1)),
              (std::vector<Spawn>{{kDotKinds[0], 16, 4, 3}, {kMarkerKinds[0], 13, -2, 3}}));
    // The way back: every delay 0; a shown link: bit 31 on every spawn.
    for (const Spawn& s : spawns_of(walk("the way back", 40, 0, 1, 1))) EXPECT_EQ(s.param, 0u) << s;
    for (const Spawn& s : spawns_of(walk("shown", 40, 0, 0xFF))) EXPECT_EQ(s.param >> 31, 1u) << s;
    {
        const std::vector<Spawn> back_shown = spawns_of(walk("back and shown", 40, 0, 0xFF, 1));
        for (const Spawn& s : back_shown) EXPECT_EQ(s.param, 0x80000000u) << s;
    }
    // A cleared neighbour: its class 1 dots and a kind-13 marker, 5 higher.
    EXPECT_EQ(spawns_of(walk("kind 13", 0, 12, 1, 9, 0x80)).back(), (Spawn{13, 0, 12 - 7, 2}));
    // An exact diagonal: both axes whole steps, ending on the neighbour.
    {
        const bench::Result r = walk("diagonal", -30, 30, 1);
        EXPECT_EQ(ram32(r.final, brmk::path_walk_x), static_cast<uint32_t>(-30) << 16);
        EXPECT_EQ(ram32(r.final, brmk::path_walk_y), 30u << 16);
        EXPECT_EQ(spawns_of(r).front(), (Spawn{kDotKinds[0], -12 + 4 - 3, 12 + 3 + 4, 3}));
    }
    // 3 right and 1 down: the minor axis ends a pixel short.
    {
        const bench::Result r = walk("3 right, 1 down", 3, 1, 1);
        EXPECT_EQ(spawns_of(r), (std::vector<Spawn>{{kMarkerKinds[0], 3, 0 - 2, 0}}));
        EXPECT_EQ(ram8(r.final, brmk::path_state), 1);
        EXPECT_EQ(ram16(r.final, brmk::path_neighbour), 1);
        EXPECT_EQ(r.calls[0].out.A[2], 0x11112222u);
        EXPECT_EQ(r.calls[0].out.A[3], 0x33334444u);
        EXPECT_EQ(r.calls[0].out.A[4], 0x55556666u);
    }
}

// --- the node logic ---

bench::Case logic_case(const std::string& name, const Map& m, uint16_t node, uint16_t came_from) {
    bench::Case c;
    c.name = name;
    m.lay(c);
    spawns_journalled(c);
    c.stand_in(kFreeAll, StandInKind::Return);
    c.bypass.push_back(kFreeAll);
    c.ram16(brmk::map_node, node);
    c.ram16(brmk::map_came_from_node, came_from);
    c.call(kNodeLogic);
    return c;
}

std::vector<uint8_t> targets_of(const bench::Memories& m) {
    std::vector<uint8_t> t;
    for (uint32_t i = 0; i < 8; ++i) t.push_back(ram8(m, brmk::map_direction_targets + i));
    return t;
}

TEST(MapNodes, NodeLogicTargetsListAndDecorations) {
    {
        // Four $FF links: only the node's marker; node 111 gets its lock
        // marker while bit 0 of the fourth progress byte is clear.
        Map m;
        m.nodes[111] = {5, 200, 100, {0xFF, 0xFF, 0xFF, 0xFF}};
        bench::Case c = logic_case("no links, node 111", m, 111, 111);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(targets_of(r.final), std::vector<uint8_t>(8, 0xFF));
        EXPECT_EQ(spawns_of(r), (std::vector<Spawn>{{kMarkerKinds[3], 200, 98, 0}, {31, 200, 76, 0}}));
        EXPECT_EQ(ram8(r.final, brmk::map_node_logic_done), 0xFF);
        EXPECT_EQ(ram8(r.final, brmk::node_cleared), 0xFF) << "111 and above count as cleared";
        bench::Case opened = logic_case("no links, node 111 opened", m, 111, 111);
        opened.ram8(brmk::progress_vars + 3, 1);
        EXPECT_EQ(spawns_of(benchtest::expect_case(opened)).size(), 1u);
    }
    {
        // A cleared node with up and left both to node 3, right to a locked
        // node 5 while all items are held, down to an uncleared node 4 that
        // is an inner node (closed from a level node).
        Map m;
        m.nodes[2] = {0, 100, 100, {3, 4, 3, 5}};
        m.nodes[3] = {0, 100, 40, {}};
        m.nodes[4] = {0xFE, 100, 160, {}};
        m.nodes[5] = {0xFF, 160, 100, {}};
        m.flags = {{2, 0x80}, {5, 0x40}};
        bench::Case c = logic_case("two ways to one neighbour, a locked one shown", m, 2, 2);
        c.ram8(brmk::progress_vars + 2, 31);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(targets_of(r.final), (std::vector<uint8_t>{3, 1, 0xFF, 0xFF, 3, 1, 0xFF, 0xFF}));
        std::vector<uint8_t> list;
        for (uint32_t i = 0; i < 6; ++i) list.push_back(ram8(r.final, brmk::map_link_list + i));
        EXPECT_EQ(list, (std::vector<uint8_t>{3, 1, 3, 1, 5, 0xFF}));
        const std::vector<Spawn> s = spawns_of(r);
        int markers3 = 0, markers5 = 0;
        for (const Spawn& x : s) {
            if (x.kind == kMarkerKinds[0] && x.x == 100 && x.y == 38) ++markers3;
            if (x.kind == kMarkerKinds[2] && x.x == 160) {
                ++markers5;
                EXPECT_EQ(x.param >> 31, 1u) << "the shown link blinks";
            }
        }
        EXPECT_EQ(markers3, 2) << "walked twice";
        EXPECT_EQ(markers5, 1);
        EXPECT_EQ(s.front(), (Spawn{kMarkerKinds[1], 100, 100 - 7, 0})) << "the node's own marker, class 1: kind 13, 5 higher";
    }
    {
        // A cleared node with a plain neighbour each way: each direction's
        // target is its own neighbour, open, right-hand one included, and
        // the list holds the four in the order up, down, left, right.
        Map m;
        m.nodes[10] = {0, 200, 200, {11, 12, 13, 14}};
        m.nodes[11] = {0, 200, 140, {}};
        m.nodes[12] = {0, 200, 260, {}};
        m.nodes[13] = {0, 140, 200, {}};
        m.nodes[14] = {0, 260, 200, {}};
        m.flags = {{10, 0x80}};
        const bench::Result r = benchtest::expect_case(logic_case("open every way", m, 10, 10));
        EXPECT_EQ(targets_of(r.final), (std::vector<uint8_t>{11, 1, 12, 1, 13, 1, 14, 1}));
        std::vector<uint8_t> list;
        for (uint32_t i = 0; i < 8; ++i) list.push_back(ram8(r.final, brmk::map_link_list + i));
        EXPECT_EQ(list, (std::vector<uint8_t>{11, 1, 12, 1, 13, 1, 14, 1}));
    }
    {
        // An uncleared node offers only its cleared neighbours.
        Map m;
        m.nodes[6] = {0, 50, 50, {7, 8, 0xFF, 0xFF}};
        m.nodes[7] = {0, 50, 20, {}};
        m.nodes[8] = {0, 50, 80, {}};
        m.flags = {{8, 0x80}};
        const bench::Result r = benchtest::expect_case(logic_case("uncleared", m, 6, 8));
        EXPECT_EQ(targets_of(r.final), (std::vector<uint8_t>{0xFF, 0xFF, 8, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
        const std::vector<Spawn> s = spawns_of(r);
        ASSERT_GE(s.size(), 2u);
        EXPECT_EQ(s.back(), (Spawn{kMarkerKinds[1], 50, 80 - 7, 0})) << "the way back at once";
    }
}

// --- the floor comparisons ---

Map random_map(std::mt19937& rng) {
    Map m;
    for (int n = 0; n < 12; ++n) {
        Node node;
        const uint32_t t = rng() % 4;
        node.type = t == 0 ? 0 : t == 1 ? 0xFF : t == 2 ? 0xFE : static_cast<uint8_t>(1 + rng() % 100);
        node.x = static_cast<int16_t>(rng() % 400);
        node.y = static_cast<int16_t>(rng() % 400);
        for (auto& l : node.links) l = rng() % 3 == 0 ? 0xFF : static_cast<uint8_t>(rng() % 12);
        m.nodes[n] = node;
        m.flags[n] = static_cast<uint8_t>(rng());
    }
    return m;
}

TEST(MapNodes, RoutinesAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        const Map m = random_map(rng);
        bench::Case c;
        c.name = "map from seed " + std::to_string(seed);
        c.random_seed = seed;
        m.lay(c);
        spawns_journalled(c);
        c.ram8(brmk::links_open_option, rng() % 4 == 0 ? 0xFF : 0);
        c.ram8(brmk::sprite_attr_mode, rng() % 2 ? 0xFF : 0);
        c.ram8(brmk::progress_vars + 2, rng() % 2 ? 31 : 30);
        c.ram8(brmk::node_cleared, rng() % 2 ? 0xFF : 0);
        c.ram16(brmk::node_x, static_cast<uint16_t>(rng() % 400));
        c.ram16(brmk::node_y, static_cast<uint16_t>(rng() % 400));
        c.ram16(brmk::map_came_from_node, static_cast<uint16_t>(rng() % 12));
        for (int k = 0; k < 6; ++k) {
            bench::Registers set;
            set.a[0] = brmk::map_node_table + 14 * (rng() % 12);
            set.a[1] = brmk::level_flag_table;
            set.d[0] = rng() % 12;
            c.call(kLinkTest, set);
            set.d[0] = rng() % 12;
            c.call(kClass, set);
        }
        for (int k = 0; k < 3; ++k) {
            bench::Registers set;
            set.a[0] = brmk::map_node_table;
            set.a[1] = brmk::level_flag_table;
            set.d[0] = (rng() % 12) << 8 | (rng() % 2 ? 1 : 0xFF);
            c.call(kWalk, set);
        }
        c.ram16(brmk::map_node, static_cast<uint16_t>(rng() % 12));
        c.stand_in(kFreeAll, StandInKind::Return);
        c.bypass.push_back(kFreeAll);
        c.call(kNodeLogic);
        benchtest::expect_floor_agrees(c);
    }
}

// --- the flow: real spawns and updates ---

// The display pointer reset before each update, and the number of records
// the update appended saved after it, one word an update at $FF1000.
constexpr uint32_t kReset = 0x1FF000, kSave = 0x1FF040, kSaved = 0xFF1000, kSavePtr = 0xFF0F00;

TEST(MapPath, DecorationsAppearOutwardOneDotEveryThreeUpdates) {
    // Node 2 cleared at (100, 100): up a 40-step path to node 3 (dots after
    // 14, 26 and 38 steps), right a 40-step path back to node 4, where
    // the marker came from (all at once), down a path to the locked node
    // 5, shown with all items (blinking).
    Map m;
    m.nodes[2] = {0, 100, 100, {3, 5, 0xFF, 4}};
    m.nodes[3] = {0, 100, 60, {}};
    m.nodes[4] = {0, 140, 100, {}};
    m.nodes[5] = {0xFF, 100, 140, {}};
    m.flags = {{2, 0x80}, {5, 0x40}};
    bench::Case c;
    c.name = "decorations over updates";
    m.lay(c);
    for (int kind : {6, 7, 8, 9, 10, 11, 12, 13, 30, 31, 32})
        c.piece_bytes(brmk::effect_kind_table + 8u * static_cast<uint32_t>(kind), {0x00, 0x00, 0x01, 0x00, 0x00, 0x10, 0x00, 0x00});
    c.piece_asm(kReset, "move.l #0xFFFF5874,(display_record_ptr).l\nrts");
    c.piece_asm(kSave, "movea.l (0xFF0F00).l,a0\nmove.w (display_record_ptr+2).l,(a0)+\nmove.l a0,(0xFF0F00).l\nrts");
    for (uint32_t at : {kReset, kSave}) c.stand_in(at, StandInKind::Floor);
    c.stand_in(kPlayEffect, StandInKind::Return);
    c.bypass.push_back(kPlayEffect);
    c.ram32(kSavePtr, kSaved);
    c.ram16(brmk::effect_count, 48);
    c.ram8(brmk::progress_vars + 2, 31);
    c.ram16(brmk::map_node, 2);
    c.ram16(brmk::map_came_from_node, 4);
    effects::place_camera(c, 0, 0);
    c.call(effects::kSetUp);
    c.call(kNodeLogic);
    constexpr int kUpdates = 12;
    for (int k = 0; k < kUpdates; ++k) {
        c.call(effects::kFrameWait);
        c.call(kReset);
        c.call(effects::kUpdate);
        c.call(kSave);
    }
    c.frame_limit = 40;
    std::vector<uint16_t> counter;
    c.after_frame = [&](int) { counter.push_back(ram16(bench::memories_now(), brmk::frame_counter)); };
    const bench::Result r = benchtest::expect_case(c);
    std::vector<int> drawn;
    for (int k = 0; k < kUpdates; ++k)
        drawn.push_back((ram16(r.final, kSaved + 2u * static_cast<uint32_t>(k)) - 0x5874) / 18);
    // The sounds: one when each delayed effect's delay runs out.
    std::vector<int> sound_frames;
    for (const auto& j : r.journal)
        if (j.at == kPlayEffect) {
            EXPECT_EQ(j.regs.D[0] & 0xFFFF, 59u);
            sound_frames.push_back(j.frame);
        }
    // Update k (from 1) draws: the node's marker, the way back's 3 dots and
    // its marker at once; up: dot j from update 3j (delays 3, 6, 9), the
    // marker (delay 9) from update 9; down (blinking): the same delays, on
    // even frames only.
    auto frame_of_update = [&](int k) { return r.calls[static_cast<size_t>(2 + 4 * (k - 1) + 2)].frame_in; };
    for (int k = 1; k <= kUpdates; ++k) {
        const bool even = (counter[static_cast<size_t>(frame_of_update(k))] & 1) == 0;
        int up = 0;
        for (int delay : {3, 6, 9, 9}) up += k >= delay;
        const int down = even ? up : 0;
        EXPECT_EQ(drawn[static_cast<size_t>(k - 1)], 1 + 4 + up + down) << "update " << k;
    }
    // Sound 59 as each delay runs out: the up and down paths' dots (delays
    // 3 and 6) and their dots and markers of delay 9, none for the way back.
    const std::vector<int> want_sounds = {frame_of_update(3), frame_of_update(3), frame_of_update(6), frame_of_update(6),
                                          frame_of_update(9), frame_of_update(9), frame_of_update(9), frame_of_update(9)};
    EXPECT_EQ(sound_frames, want_sounds);
}

}  // namespace
