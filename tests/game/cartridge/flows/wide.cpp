// The wide level's flow (slot 4): README.md and flows/wide.script tell what
// it plays.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "cart_wide.h"
#include "fixture_flows.h"

FIXTURE_FLOW(wide, 7000) {
    const auto& fr = run.frames();
    if (const char* dump = std::getenv("WIDE_DUMP")) {
        FILE* f = std::fopen(dump, "w");
        for (size_t i = 0; i < fr.size(); ++i)
            std::fprintf(f, "%zu lv %u pres %u loop %u x %d y %d where %06X\n", i, fr[i].level_number, fr[i].presentation,
                         fr[i].loop_frames, fr[i].x_a, fr[i].y_a, fr[i].where);
        std::fclose(f);
        if (const char* at = std::getenv("WIDE_AT")) {
            std::set<int> want;
            for (const char* p = at; *p;) {
                want.insert(std::atoi(p));
                while (*p && *p != ',') ++p;
                if (*p) ++p;
            }
            for (const auto& [n, m] : run.machines_at(want)) {
                FILE* r = std::fopen((std::string(dump) + "." + std::to_string(n) + ".ram").c_str(), "wb");
                std::fwrite(m.m.ram.data(), 1, m.m.ram.size(), r);
                std::fclose(r);
            }
        }
    }
    ASSERT_FALSE(fr.empty());
    EXPECT_EQ(fr.back().level_number, fixturecart::wide::kLevel);
}
