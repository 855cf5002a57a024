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

struct ListedRead {
    std::string flow;
    bench::Range range;  // [lo, hi], inclusive
    std::string reason;
};

// The list's text: one "FLOW  $LOWEST-$HIGHEST  reason" (or "FLOW  $ADDRESS
// reason") a line; blank lines and lines starting with '#' are comments.
// Faults (with their line numbers) go to `faults`.
std::vector<ListedRead> read_listed_reads(const std::string& text, std::vector<std::string>* faults);

// The lines of unlaid.txt that name `name`: a flow, or a free-play set-up
// ("level2_main"). Faults of the list (an unreadable file, a malformed
// line) go to `faults`.
std::vector<ListedRead> listed_reads(const std::string& name, std::vector<std::string>* faults);

// One row of the watch as a line of a failure: its frame, what met which
// address, and where the game was.
std::string unlaid_text(const bench::Unlaid& u);

}  // namespace fixtureflow
