// The unlaid-data watch on the flows' own plays: each table below is one the
// flows once played on without laying it. Left out of the fixture again,
// the watch meets its read (the flow's play stopped at the first frame it
// meets one); laid, the flows play it (the flows' own tests, watch on).
// Leaving a level by the pause's answer is no stage of a flow: a play of
// its own leaves levels 18 and 31 (nodes 8 and 14) at the ends of their
// flows and plays on in map mode, where the marker stands on the node.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "fixture_flows.h"
#include "flow_unlaid.h"

namespace fixtureflow {

namespace {

constexpr uint32_t kMapNodeSize = 14;
constexpr int kLeavingFrames = 14000;

// Whether to end the play at the first frame the watch meets something.
enum class Stop { AtUnlaid, AtExit };

Play watched(const std::string& script, const std::vector<bench::Range>& unlay, int frames, Stop stop) {
    Options o;
    o.frames = frames;
    o.script = script;
    o.stop_at_exit = true;
    o.watch_unlaid = true;
    o.stop_at_unlaid = stop == Stop::AtUnlaid;
    o.unlay = unlay;
    return play(o);
}

// A flow's script up to its EXIT, then the pause's leave answer as the
// first flow gives it in level 2 (Start opens the banner, the level-end
// question types, Start ends it), the level left for map mode (the level
// recorded at $FFFC06) and 2,500 frames of map mode; written into the
// build tree.
std::string leaving(const std::string& flow, uint16_t level) {
    std::ifstream in(script_of(flow), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char left[32];
    std::snprintf(left, sizeof left, "WAIT_RAM16 FFFC06 %04X\n", level);
    text = text.substr(0, text.rfind("\nEXIT") + 1) +
           "WAIT 10\nPRESS START 3\nWAIT_RAM16 FFE24A 001E\nWAIT_RAM16 FFE394 0040\nPRESS START 3\n"
           "WAIT_RAM16 FFF9A0 0000\n" + left + "WAIT_RAM16 FFF844 0000\nWAIT 2500\nEXIT 0\n";
    std::filesystem::create_directories(BRMK_FLOW_RESULTS);
    const std::string path = std::string(BRMK_FLOW_RESULTS) + "/" + flow + "_leaves.script";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The first frame in map mode after the level was played.
int map_mode_from(const Play& p, uint16_t level) {
    bool played = false;
    for (size_t f = 0; f < p.frames.size(); ++f) {
        played = played || p.frames[f].level_number == level;
        if (played && p.frames[f].level_number == 0) return static_cast<int>(f);
    }
    return -1;
}

}  // namespace

TEST(FixtureUnlaid, EachTableOnceLeftOutIsMetWhereTheFlowReadsIt) {
    struct Row {
        const char* what;
        std::string flow;
        std::vector<bench::Range> unlay;
        uint32_t routine;             // the routine that reads it, or 0: any
        int frames;
    };
    const Row rows[] = {
        {"the held-object tables, in the actions flow's level 8", "actions",
         {{brmk::overlay_piece_table, brmk::carried_piece_table + 0x200}}, 0x0BDED2, 4000},
        {"the direction vectors, on the slopes flow's ramp", "slopes",
         {{brmk::direction_vectors, brmk::direction_vectors + 8 * 120 - 1}}, 0, 3200},
        {"the take-off table, on the slopes flow's ramp", "slopes",
         {{brmk::take_off_table, brmk::take_off_table + 119}}, 0, 3200},
        {"the triple thrower's toss table, in the third families flow", "families_c",
         {{brmk::toss_table, brmk::toss_table + 17}}, 0, 3000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Play p = watched(script_of(row.flow), row.unlay, row.frames, Stop::AtUnlaid);
        ASSERT_EQ(p.error, "");
        bool met = false;
        for (const bench::Unlaid& u : p.result.unlaid) {
            const bool in_range = u.lo <= row.unlay[0].hi && row.unlay[0].lo <= u.hi;
            met = met || (u.kind == bench::UnlaidKind::Read && in_range &&
                          (row.routine == 0 || u.routine == row.routine || u.caller == row.routine));
        }
        std::string seen;
        for (const bench::Unlaid& u : p.result.unlaid) seen += "\n" + unlaid_text(u);
        EXPECT_TRUE(met) << "the watch met:" << seen;
    }
}

// The game start reads every node record, so a node left out is met there
// first: the play goes on to the leave, where the marker's node is met
// again, after the level's end.
TEST(FixtureUnlaid, LeavingALevelByThePauseReadsItsNode) {
    struct Row {
        std::string flow;
        uint16_t level, node;
    };
    for (const Row& row : {Row{"families_a", 18, 8}, Row{"patrol", 31, 14}}) {
        SCOPED_TRACE(row.flow);
        const std::string script = leaving(row.flow, row.level);
        const Play laid = watched(script, {}, kLeavingFrames, Stop::AtExit);
        ASSERT_EQ(laid.error, "");
        ASSERT_GE(laid.exit_frame, 0) << "the level was left for map mode and map mode ran";
        const int left = map_mode_from(laid, row.level);
        ASSERT_GT(left, 0);
        for (const bench::Unlaid& u : laid.result.unlaid) ADD_FAILURE() << unlaid_text(u);

        const uint32_t node = brmk::map_node_table + kMapNodeSize * row.node;
        const Play unlaid = watched(script, {{node, node + kMapNodeSize - 1}}, kLeavingFrames, Stop::AtExit);
        ASSERT_EQ(unlaid.error, "");
        bool met = false;
        std::string seen;
        for (const bench::Unlaid& u : unlaid.result.unlaid) {
            met = met || (u.lo <= node + kMapNodeSize - 1 && node <= u.hi && u.frame >= left - 1);
            seen += "\n" + unlaid_text(u);
        }
        EXPECT_TRUE(met) << "the leave read the node's record; the watch met:" << seen;
    }
}

}  // namespace fixtureflow
