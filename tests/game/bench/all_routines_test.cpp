// Every translated routine of the game program against the interpreter
// floor running the same 68000 code from the program image: from a few
// seeded random start states each (registers and work RAM over the state the
// game's start-up leaves), the two runs must leave the same registers, SR,
// memories and log of every write, and the translation must charge the
// timing tables' figures along the floor's path. The routines come from the
// dispatch table, so each routine is compared as soon as it is built.
// Routines that do not return within the frame limit (the error halt, waits
// nothing ends) are compared at every frame boundary instead and listed in
// the test's output; routines that stop the process (a trap, the watchdog)
// are left to their own tests.
//
// A run's own runtime lines go with its failure, not to the test's output.
// The computed jumps that random inputs send inside other routines are
// counted in one line; one that every state of a routine makes alike, from
// the program's own bytes, to a place inside a routine that the interpreter
// cannot run back to its caller fails (an interior-label miss).
//
// The same test holds every routine's register contract to at least one
// call: the random states' calls that came back to their caller, and for
// the routines these miss, the directed states of contracts/
// (contract_states.h); a routine neither checks must be listed in
// contracts/cannot_return.json with the reason it cannot return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "contract_states.h"
#include "recomp_dispatch.h"
#include "register_contract.h"

namespace {

constexpr int kStatesPerRoutine = 3;
constexpr int kFrameLimit = 3;
// The reset entry: below it lie the vectors and the header.
constexpr uint32_t kProgramStart = 0x000200;

// Routines that stop the process: the status bar's never-called bytes, the
// two entries inside the camera's instructions (their address words) and
// the one inside the player control's cap branch end in the trap of a
// line-A or line-F opcode; the menu pages' number tail
// from its random start state converts over the image's filler in place of
// the powers-of-ten table, writes digits on through the stack, and the
// floor's return into what they left runs until the watchdog stops it.
// Their own tests check them.
constexpr uint32_t kStopTheProcess[] = {0x0B2F94, 0x0B2FFA, 0x0B3F56, 0x0BBAF4, 0x0BCBB8};

// Routines that call a state machine whose computed jump, from a random
// state byte past its table, lands inside other code: the floor declines
// that miss, and past it the translation and the bench's floor go on
// differently in the caller. Their own tests compare them from real states.
constexpr uint32_t kDeclinedInACallee[] = {0x0AC13C};

bool listed(const uint32_t* list, size_t n, uint32_t addr) {
    for (size_t i = 0; i < n; ++i)
        if (list[i] == addr) return true;
    return false;
}

bool stops_the_process(uint32_t addr) { return listed(kStopTheProcess, std::size(kStopTheProcess), addr); }

std::string routine_name(uint32_t addr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "func_%06X", addr);
    return buf;
}

std::string address_text(uint32_t addr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%06X", addr);
    return buf;
}

// Every routine's contract checked by a random state (`checked`) or a
// directed one, or listed with the reason it cannot be.
void expect_every_contract_checked(std::set<uint32_t> checked) {
    const std::set<uint32_t> directed = contractstates::run_tables(BRMK_CONTRACT_STATES, BRMK_GAME_CASES);
    checked.insert(directed.begin(), directed.end());
    const std::map<uint32_t, std::string> listed = contractstates::cannot_return(BRMK_CONTRACT_STATES);
    const uint32_t routines = game_dispatch_table_size();
    std::set<uint32_t> table;
    size_t n = 0;
    for (uint32_t i = 0; i < routines; ++i) {
        const uint32_t at = game_dispatch_table_addr(i);
        table.insert(at);
        const bool is_checked = checked.count(at) != 0;
        const bool is_listed = listed.count(at) != 0;
        n += is_checked;
        if (is_checked && is_listed)
            ADD_FAILURE() << routine_name(at) << " is checked: remove it from contracts/cannot_return.json";
        else if (!is_checked && !is_listed)
            ADD_FAILURE() << routine_name(at)
                          << ": no state checks its register contract: give it a directed state in contracts/, "
                             "or list it in contracts/cannot_return.json with the reason it cannot return";
    }
    for (const auto& [at, reason] : listed)
        if (!table.count(at)) ADD_FAILURE() << routine_name(at) << " in contracts/cannot_return.json is no routine";
    std::printf("register contracts: checked %zu of %u routines\n", n, routines);
}

TEST(AllRoutines, TranslationAgreesWithTheFloor) {
    const uint32_t routines = game_dispatch_table_size();
    ASSERT_GT(routines, 0u);
    std::vector<std::string> unreturned;
    std::set<uint32_t> checked;
    std::set<uint32_t> interior;
    int runs_inside = 0;
    int cycles_skipped = 0;
    for (uint32_t i = 0; i < routines; ++i) {
        const uint32_t at = game_dispatch_table_addr(i);
        if (stops_the_process(at) || listed(kDeclinedInACallee, std::size(kDeclinedInACallee), at)) continue;
        bool returned = true;
        std::set<uint32_t> every_state;  // interior misses of every state so far
        for (int state = 1; state <= kStatesPerRoutine; ++state) {
            bench::Case c;
            c.name = routine_name(at) + " from random state " + std::to_string(state);
            c.random_seed = static_cast<uint64_t>(at) << 8 | static_cast<uint64_t>(state);
            c.frame_limit = kFrameLimit;
            c.trace.push_back({0, 0xFFFFFF});  // every write, in order
            c.call(at);
            c.watch_unlaid = true;
            // The runtime's own lines about the run (the misses its random
            // jumps meet, the interpreter's refusals) are kept for a failure.
            testing::internal::CaptureStderr();
            const bench::Comparison cmp = bench::compare_with_floor(c);
            const std::string said = testing::internal::GetCapturedStderr();
            const std::string runtime = said.empty() ? "" : "\nthe runtime said:\n" + bench::first_lines(said, 5);
            for (const std::string& d : cmp.differences) ADD_FAILURE() << c.name << ": " << d << runtime;
            // A random state gives the routine registers, work RAM and stack
            // that its callers never give it, over an image that lays none of
            // the cartridge's data: the table indices, record fields,
            // descriptor, script and return pointers its computed jumps read
            // are outside what its inputs may be, and the jumps land wherever
            // those lead, inside other routines among them (the layout
            // placer's kind-5 step, say, calls the set-up routine that a
            // random A1 names in place of the type's descriptor; the aim
            // jumps by a random record's movement mode). Such a target moves
            // with the state, comes from the cartridge's data that the image
            // leaves out, or is odd (an address error on the 68000): those
            // misses are counted. A target that every state meets alike, at
            // an even address, with none of the cartridge's data read, the
            // program made from its own bytes, as it would from inputs in
            // range; that the interpreter cannot run the code there back to
            // its caller is an interior-label miss, a failure.
            std::set<uint32_t> met;
            bool inside = false;
            for (const bench::Miss& m : cmp.translated.misses)
                if (m.declined && bench::routine_holding(m.at) != 0) {
                    interior.insert(m.at);
                    inside = true;
                    if ((m.at & 1) == 0) met.insert(m.at);
                }
            runs_inside += inside;
            // The stack starts at 0, under the vectors: a return past the
            // bench's frame reads them, which is the stack, not the
            // cartridge's data.
            if (std::any_of(cmp.translated.unlaid.begin(), cmp.translated.unlaid.end(),
                            [](const bench::Unlaid& u) { return u.hi >= kProgramStart; }))
                met.clear();
            if (state == 1) every_state = met;
            else
                for (auto it = every_state.begin(); it != every_state.end();)
                    it = met.count(*it) ? std::next(it) : every_state.erase(it);
            // The register contract holds for a call that came back to its
            // caller with the stack as it found it.
            const std::optional<uint16_t> contract = bench::register_contract(at);
            // A run that left the program's code (a miss, a halt of the
            // floor: a computed jump from a random index into data or into
            // the middle of other code) runs whatever lies there, which no
            // contract describes.
            const bool left_the_code = !cmp.translated.misses.empty() || !cmp.translated.floor_halts.empty();
            // A routine whose contract holds for arguments in range (it jumps
            // through a table, or to an address, that an argument chooses
            // and its callers keep in range: the sine and cosine routines'
            // angle, the movers' movement mode, the object loop's kind) runs
            // on from a random argument into whatever code lies there; its
            // contract is checked by its own tests and in play, not here. Its
            // translation is compared with the floor all the same.
            if (contract && !cmp.translated.calls.empty() && !left_the_code && !bench::contract_in_range_only(at)) {
                const bench::CallResult& call = cmp.translated.calls[0];
                const uint16_t beyond = static_cast<uint16_t>(bench::changed_registers(call) & ~*contract);
                if (call.returned && call.a7_balance == 0 && call.unwound == 0) {
                    checked.insert(at);
                    if (beyond)
                        ADD_FAILURE() << c.name << ": changes " << contract_register_list(beyond)
                                      << ", which its register contract keeps";
                }
            }
            if (cmp.translated.end == bench::End::FrameLimit) returned = false;
            else if (!cmp.cycles_compared) ++cycles_skipped;
        }
        if (!returned) unreturned.push_back(routine_name(at));
        for (uint32_t to : every_state)
            ADD_FAILURE() << routine_name(at) << ": every random state jumps to " << address_text(to) << " inside "
                          << routine_name(bench::routine_holding(to))
                          << ", where no routine starts (an interior-label miss)";
    }
    std::printf("[all-routines] %u routines, %d start states each, compared with the floor\n", routines,
                kStatesPerRoutine);
    std::printf("[all-routines] %d returning runs waited at interrupt-poll loops (cycles not compared)\n",
                cycles_skipped);
    constexpr size_t kNamed = 6;
    std::printf("[all-routines] %zu did not return within %d frames and were compared at frame boundaries:",
                unreturned.size(), kFrameLimit);
    for (size_t n = 0; n < unreturned.size() && n < kNamed; ++n) std::printf(" %s", unreturned[n].c_str());
    std::printf("%s\n", unreturned.size() > kNamed ? " \u2026" : "");
    std::printf("[all-routines] %d runs jumped from their random inputs into %zu places inside routines\n",
                runs_inside, interior.size());
    expect_every_contract_checked(checked);
}

}  // namespace
