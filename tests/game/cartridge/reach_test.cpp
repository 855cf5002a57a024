// The reach of the fixture flows: the routine entries of the dispatch table
// entered by the flows' translated plays, merged from the results each
// flow's test wrote (ctest runs every flow before this test), against the
// list of the entries no flow enters, unreached.txt. A flow without a
// result, or with one from another build of this program or another text of
// its script, fails the test: a stale or missing result never passes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "fixture_flows.h"
#include "flow_reach.h"
#include "recomp_dispatch.h"

namespace {

using namespace fixtureflow;

std::string read_file(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FixtureReach, EveryEntryIsEnteredByAFlowOrListedAsUnreached) {
    // Every script has its flow and every flow its script.
    std::set<std::string> scripts;
    for (const auto& e : std::filesystem::directory_iterator(BRMK_FLOWS_DIR))
        if (e.path().extension() == ".script") scripts.insert(e.path().stem().string());
    for (const std::string& s : scripts)
        EXPECT_TRUE(flows().count(s)) << "flows/" << s << ".script has no FIXTURE_FLOW(" << s << ", ...)";
    for (const auto& [name, flow] : flows())
        EXPECT_TRUE(scripts.count(name)) << "the flow " << name << " has no script flows/" << name << ".script";
    ASSERT_FALSE(flows().empty());

    const std::string program = program_identity();
    std::map<uint32_t, std::vector<std::string>> entered_by;
    for (const auto& [name, flow] : flows()) {
        bool ok = false;
        const std::string text = read_file(result_of(name), &ok);
        FlowResult r;
        if (!ok) {
            ADD_FAILURE() << "the flow " << name << " left no result (" << result_of(name)
                          << "): run its test, fixture_flow." << name;
            continue;
        }
        if (!parse_result(text, &r) || r.flow != name) {
            ADD_FAILURE() << result_of(name) << " is not a whole result of the flow " << name;
            continue;
        }
        if (r.program != program || r.script != file_digest(script_of(name))) {
            ADD_FAILURE() << "the result of the flow " << name
                          << " is stale (another build of this program, or another text of its script): run its "
                             "test, fixture_flow."
                          << name;
            continue;
        }
        for (uint32_t at : r.entered) entered_by[at].push_back(name);
    }
    ASSERT_FALSE(HasFailure()) << "the reach needs every flow's result of this build";

    bool ok = false;
    const std::string list = read_file(BRMK_UNREACHED_LIST, &ok);
    ASSERT_TRUE(ok) << "cannot read " << BRMK_UNREACHED_LIST;
    std::vector<std::string> faults;
    const std::vector<Unreached> unreached = read_unreached(list, &faults);
    std::vector<uint32_t> entries;
    for (uint32_t i = 0; i < game_dispatch_table_size(); ++i) entries.push_back(game_dispatch_table_addr(i));
    for (const std::string& f : reach_faults(entries, entered_by, unreached)) faults.push_back(f);
    for (const std::string& f : faults) ADD_FAILURE() << f;

    size_t entered = 0;
    for (uint32_t at : entries) entered += entered_by.count(at);
    std::printf("fixture flows: entered %zu of %zu routine entries\n", entered, entries.size());
}

}  // namespace
