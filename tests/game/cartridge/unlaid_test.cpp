// The unlaid-data watch on the flows' own plays: each table below is one the
// flows once played on without laying it. Left out of the fixture again,
// the watch meets its read (the flow's play stopped at the first frame it
// meets one); laid, the flows play it (the flows' own tests, watch on).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brmk_layout.h"
#include "fixture_flows.h"
#include "flow_unlaid.h"

namespace fixtureflow {

namespace {

Play watched(const std::string& script, const std::vector<bench::Range>& unlay, int frames) {
    Options o;
    o.frames = frames;
    o.script = script;
    o.stop_at_exit = true;
    o.watch_unlaid = true;
    o.stop_at_unlaid = true;
    o.unlay = unlay;
    return play(o);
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
        const Play p = watched(script_of(row.flow), row.unlay, row.frames);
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

}  // namespace fixtureflow
