// The flow of the player's actions (slot 3): README.md and
// flows/actions.script tell what it plays.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "cart_actions.h"
#include "fixture_cartridge.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::FrameEnd;
namespace act = fixturecart::actions;

}  // namespace

FIXTURE_FLOW(actions, 4000) {
    const auto& fr = run.frames();
    // Development: the frames' player positions, and RAM at chosen frames.
    if (const char* dump = std::getenv("ACTIONS_DUMP")) {
        std::ofstream out(std::string(dump) + "/frames.txt");
        for (size_t i = 0; i < fr.size(); ++i)
            out << i << " lv " << fr[i].level_number << " x " << fr[i].x_a << " y " << fr[i].y_a << " sa " << std::hex
                << fr[i].script_a << " sb " << fr[i].script_b << std::dec << "\n";
        std::set<int> want;
        if (const char* at = std::getenv("ACTIONS_DUMP_AT")) {
            std::string s(at);
            size_t p = 0;
            while (p < s.size()) {
                size_t q = s.find(',', p);
                want.insert(std::atoi(s.substr(p, q - p).c_str()));
                if (q == std::string::npos) break;
                p = q + 1;
            }
        }
        for (const auto& [f, m] : run.machines_at(want)) {
            std::ofstream r(std::string(dump) + "/ram_" + std::to_string(f) + ".bin", std::ios::binary);
            r.write(reinterpret_cast<const char*>(m.m.ram.data()), static_cast<std::streamsize>(m.m.ram.size()));
        }
    }
    ASSERT_FALSE(fr.empty());
    EXPECT_EQ(fr.back().level_number, act::kLevel);
}
