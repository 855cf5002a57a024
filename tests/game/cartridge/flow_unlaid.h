// What the flows read of the cartridge that the fixture does not lay: the
// list of the reads a flow makes on purpose (unlaid.txt), each with its
// reason, and the text of what the unlaid-data watch met. A flow fails on
// anything the watch meets outside its lines, and on a line of its that
// its play no longer meets, so the list only shrinks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routine_bench.h"

namespace fixtureflow {

// The list's name for every free-play set-up at once.
inline constexpr const char* kAnyFreePlay = "free_play";

struct ListedRead {
    std::string flow;  // a flow, a free-play set-up ("level2_main") or kAnyFreePlay
    bench::ListedRange range;  // [lo, hi], inclusive, and the one routine that reads it (0: any)
    std::string reason;
};

// The list's text: one "FLOW  $LOWEST-$HIGHEST  reason" (or "FLOW  $ADDRESS
// reason") a line, where a routine's name may come before the reason
// ("FLOW  $LOWEST-$HIGHEST  func_XXXXXX  reason": only that routine's reads
// there); blank lines and lines starting with '#' are comments. Faults
// (with their line numbers) go to `faults`.
std::vector<ListedRead> read_listed_reads(const std::string& text, std::vector<std::string>* faults);

// The lines of unlaid.txt that name one of `names`: a flow, a free-play
// set-up ("level2_main"), kAnyFreePlay. Faults of the list (an unreadable
// file, a malformed line) go to `faults`.
std::vector<ListedRead> listed_reads(const std::vector<std::string>& names, std::vector<std::string>* faults);

// One row of the watch as a line of a failure: its frame, what met which
// address, and where the game was.
std::string unlaid_text(const bench::Unlaid& u);

}  // namespace fixtureflow
