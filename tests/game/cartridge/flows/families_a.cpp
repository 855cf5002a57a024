#include <cstdio>
#include <set>
// The families flow: the object level of slot 8 with the ordinary objects
// of many behaviour families, played through.
#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

// TEMP debug
struct DbgDump {
    static void dump(const fixtureflow::FlowRun& run) {
        std::set<int> fs;
        for (int f = 6480; f <= 6504; ++f) fs.insert(f);
        auto ms = run.machines_at(fs);
        for (auto& [f, m] : ms) {
            const auto& r = m.m.ram;
            auto rd = [&](uint32_t a, int n) { uint32_t v = 0; for (int i = 0; i < n; ++i) v = v << 8 | r[(a - 0xFF0000) + i]; return v; };
            std::printf("F%d sp %06X:", f, m.m.cpu.A[7] & 0xFFFFFF);
            for (int i = 0; i < 32; ++i) {
                uint32_t a = 0xFF46AC + 130 * i;
                if (rd(a + 30, 1) == 0xFF) continue;
                std::printf(" [%d]%02X@%X/%X s%d c%02X a%d k%d", i, rd(a + 31, 1), rd(a, 2), rd(a + 4, 2), rd(a + 33, 1), rd(a + 58, 1), rd(a+61,1)?1:0, rd(a+62,1));
            }
            std::printf("\n");
        }
    }
};

FIXTURE_FLOW(families_a, 9000) {
    const auto& fr = run.frames();
    bool reached = false;
    for (const auto& f : fr) reached = reached || f.level_number == fixturecart::flow_level(8);
    EXPECT_TRUE(reached) << "the object level";
    DbgDump::dump(run);
}
