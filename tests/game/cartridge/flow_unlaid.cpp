/*
 * Turns the text of the unlaid-read list into records and puts watch results into words for
 * failure messages. Each line is parsed on its own: a malformed one adds a fault naming its line
 * number and is dropped, while the lines after it are still read. The file loader runs that parser
 * over the whole list before filtering by name, so a caller also gets the faults of lines
 * belonging to other flows.
 */
#include "flow_unlaid.h"

#include "flow_reach.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fixtureflow {

namespace {

std::string hex6(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%06X", v);
    return buf;
}

bool parse_address(const std::string& s, uint32_t* out) {
    return s.size() >= 2 && s[0] == '$' && parse_hex(s.substr(1), out);
}

std::string routine_or_unknown(uint32_t at) { return at ? routine_name(at) : "a routine the run does not know"; }

}  // namespace

std::vector<ListedRead> read_listed_reads(const std::string& text, std::vector<std::string>* faults) {
    std::vector<ListedRead> out;
    std::istringstream in(text);
    std::string line;
    // The count advances in the loop header, so comments, blank lines and rejected lines still
    // count and a fault's number matches the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "unlaid.txt line " + std::to_string(number) + ": ";
        std::istringstream fields(line);
        ListedRead r;
        std::string span;
        fields >> r.flow >> span;
        std::getline(fields >> std::ws, r.reason);
        // A routine's name may come before the reason: only its reads there.
        if (r.reason.rfind("func_", 0) == 0) {
            // With no blank after the name, find_first_of gives npos and min clamps it to the end
            // of the text.
            const size_t end = std::min(r.reason.find_first_of(" \t"), r.reason.size());
            const std::string name = r.reason.substr(0, end);
            // 11 characters are the five of "func_" plus six digits. Routine 0 is refused because
            // 0 in the range means any routine.
            if (name.size() != 11 || !parse_hex(name.substr(5), &r.range.routine) || r.range.routine == 0) {
                faults->push_back(where + name + " is not a routine's name (func_ and six upper-case hex digits)");
                continue;
            }
            const size_t rest = r.reason.find_first_not_of(" \t", end);
            // A name with nothing after it leaves the reason empty, which the check further down
            // reports.
            r.reason = rest == std::string::npos ? "" : r.reason.substr(rest);
        }
        const size_t dash = span.find('-');
        // A lone address fills both ends: "$001000" gives lo = hi = $001000. "$001000-$0010FF"
        // splits at index 7, and lo may equal hi but not exceed it.
        const bool range_ok = dash == std::string::npos
                                  ? parse_address(span, &r.range.lo) && parse_address(span, &r.range.hi)
                                  : parse_address(span.substr(0, dash), &r.range.lo) &&
                                        parse_address(span.substr(dash + 1), &r.range.hi) && r.range.lo <= r.range.hi;
        if (r.flow.empty() || !range_ok) {
            faults->push_back(where + "not \"FLOW  $LOWEST-$HIGHEST  reason\" (upper-case hex addresses, ascending)");
            continue;
        }
        if (r.reason.empty()) {
            faults->push_back(where + r.flow + " " + span + " has no reason");
            continue;
        }
        out.push_back(r);
    }
    return out;
}

std::vector<ListedRead> listed_reads(const std::vector<std::string>& names, std::vector<std::string>* faults) {
    std::ifstream in(BRMK_UNLAID_LIST, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading through the buffer iterators leaves a successfully opened stream good, whereas a
    // failed open sets failbit without eofbit and is reported here; the text is then empty.
    if (!in.good() && !in.eof()) faults->push_back(std::string("cannot read ") + BRMK_UNLAID_LIST);
    std::vector<ListedRead> mine;
    for (const ListedRead& r : read_listed_reads(text, faults))
        if (std::find(names.begin(), names.end(), r.flow) != names.end()) mine.push_back(r);
    return mine;
}

std::string unlaid_text(const bench::Unlaid& u) {
    std::string what;
    switch (u.kind) {
        case bench::UnlaidKind::Read:
            what = "a data read of " + hex6(u.at) + ", a cartridge byte the fixture does not lay (" +
                   std::to_string(u.count) + " such bytes read, " + hex6(u.lo) + "-" + hex6(u.hi) + ")";
            break;
        case bench::UnlaidKind::Dma:
            what = "a DMA from " + hex6(u.at) + ", outside the image and work RAM or on bytes the fixture does not lay (" +
                   std::to_string(u.count) + " such words moved, " + hex6(u.lo) + "-" + hex6(u.hi) + ")";
            break;
        case bench::UnlaidKind::Jump:
            what = "a jump to " + hex6(u.at) + ", a cartridge byte the fixture does not lay (" + std::to_string(u.count) +
                   (u.count == 1 ? " jump)" : " jumps)");
            break;
    }
    std::string text = "frame " + std::to_string(u.frame) + ": " + what + " in " + routine_or_unknown(u.routine);
    // A pc of 0 leaves the instruction out, as a routine of 0 is worded as unknown.
    if (u.pc) text += " (the instruction at " + hex6(u.pc) + ")";
    return text + ", called by " + routine_or_unknown(u.caller);
}

}  // namespace fixtureflow
