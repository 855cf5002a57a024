// The fixture flows' reach: the routine entries of the dispatch table that
// the flows' translated plays entered, over all flows, against the list of
// the entries no flow enters (unreached.txt), each with its reason. Every
// entry is either entered by a flow or listed, never both, so the reach
// only grows and the list stays exact.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fixtureflow {

// Up to six upper-case hexadecimal digits, the form of the flows' lists
// addresses; false for anything else.
bool parse_hex(const std::string& s, uint32_t* out);

// A routine's name, func_XXXXXX, from its entry address.
std::string routine_name(uint32_t at);

struct Unreached {
    uint32_t at = 0;
    std::string reason;
};

// The list's text: one "func_XXXXXX  reason" a line, ascending; blank lines
// and lines starting with '#' are comments. Faults (with their line
// numbers) go to `faults`.
std::vector<Unreached> read_unreached(const std::string& text, std::vector<std::string>* faults);

// What is wrong with the reach: an entry that no flow enters and the list
// does not name, a listed entry that a flow enters (with the flows), a
// listed address that is no entry of the table. `entered_by` gives each
// entered entry's flows.
std::vector<std::string> reach_faults(const std::vector<uint32_t>& entries,
                                      const std::map<uint32_t, std::vector<std::string>>& entered_by,
                                      const std::vector<Unreached>& listed);

// One flow's result file: the flow, the program and script it came from,
// and the entries it entered.
struct FlowResult {
    std::string flow;
    std::string program;  // the test program's identity (its size and time of writing)
    std::string script;   // the script's digest
    std::vector<uint32_t> entered;
};
std::string result_text(const FlowResult& r);
// False when the text is not a whole result.
bool parse_result(const std::string& text, FlowResult* out);

// The identity of the running program, and a digest of a file's bytes
// (empty when it cannot be read).
std::string program_identity();
std::string file_digest(const std::string& path);

}  // namespace fixtureflow
