/*
 * Holds the text formats and the rules for checking which routine entries the flows reach. A
 * flow's result is written as text and parsed back by a matching pair of functions, and the
 * hand-kept list of unreached entries is read with its own faults collected. The final check then
 * sets the dispatch table's entries against both. A program identity and a file digest supply
 * strings by which a result can be tied to the program and script it came from.
 */
#include "flow_reach.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace fixtureflow {

namespace {



}  // namespace

// Six digits hold a 24-bit address; a larger value would print more, which parse_hex refuses.
std::string routine_name(uint32_t at) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "func_%06X", at);
    return buf;
}

// Takes one to six upper-case digits, and leaves `*out` untouched on failure. "2A" gives 2, then 2
// << 4 | 10 = 42.
bool parse_hex(const std::string& s, uint32_t* out) {
    if (s.empty() || s.size() > 6) return false;
    uint32_t v = 0;
    for (char ch : s) {
        int d;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    *out = v;
    return true;
}

// A faulty line is reported and skipped, and reading goes on, so one pass names every bad line.
std::vector<Unreached> read_unreached(const std::string& text, std::vector<std::string>* faults) {
    std::vector<Unreached> out;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Only a # in the first column makes a comment. A line of blanks is not empty and is
        // reported as a bad name.
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "unreached.txt line " + std::to_string(number) + ": ";
        const size_t space = line.find_first_of(" \t");
        const std::string name = line.substr(0, space);
        const size_t reason_at = space == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", space);
        uint32_t at = 0;
        // The length test demands all six digits, since parse_hex alone would also take fewer.
        if (name.size() != 11 || name.rfind("func_", 0) != 0 || !parse_hex(name.substr(5), &at)) {
            faults->push_back(where + "\"" + name + "\" is not a routine's name (func_ and six upper-case hex digits)");
            continue;
        }
        if (reason_at == std::string::npos) {
            faults->push_back(where + name + " has no reason");
            continue;
        }
        // Compared with the last accepted entry, so after func_000300 both func_000200 and a
        // second func_000300 are faults.
        if (!out.empty() && out.back().at >= at) {
            faults->push_back(where + name + " is out of order (the list is ascending, each entry once)");
            continue;
        }
        out.push_back({at, line.substr(reason_at)});
    }
    return out;
}

// Each table entry must be either entered by a flow or listed, not both and not neither; a listed
// address outside the table is a fault as well.
std::vector<std::string> reach_faults(const std::vector<uint32_t>& entries,
                                      const std::map<uint32_t, std::vector<std::string>>& entered_by,
                                      const std::vector<Unreached>& listed) {
    std::vector<std::string> faults;
    std::set<uint32_t> in_list;
    const std::set<uint32_t> table(entries.begin(), entries.end());
    for (const Unreached& u : listed) {
        in_list.insert(u.at);
        if (!table.count(u.at))
            faults.push_back(routine_name(u.at) + " is listed in unreached.txt but is no routine entry of the dispatch "
                                             "table: remove it from the list");
    }
    for (uint32_t at : entries) {
        auto e = entered_by.find(at);
        // An entry mapped to an empty list of flows counts as not entered.
        const bool entered = e != entered_by.end() && !e->second.empty();
        const bool is_listed = in_list.count(at) != 0;
        if (entered && is_listed) {
            std::string by;
            for (const std::string& f : e->second) by += (by.empty() ? "" : ", ") + f;
            faults.push_back(routine_name(at) + " is entered by the flow" + (e->second.size() > 1 ? "s " : " ") + by +
                             ": remove it from unreached.txt");
        } else if (!entered && !is_listed) {
            faults.push_back(routine_name(at) +
                             " is entered by no flow: a flow must reach it, or unreached.txt name it with its reason");
        }
    }
    return faults;
}

// The flow, program and script must each be one non-empty word: parse_result splits at blanks, so
// an empty one would make it take the next key as the value.
std::string result_text(const FlowResult& r) {
    std::string t = "flow " + r.flow + "\nprogram " + r.program + "\nscript " + r.script + "\nentered " +
                    std::to_string(r.entered.size()) + "\n";
    for (uint32_t at : r.entered) t += routine_name(at) + "\n";
    return t + "end\n";
}

// On false, `*out` may be partly filled and must not be used.
bool parse_result(const std::string& text, FlowResult* out) {
    std::istringstream in(text);
    std::string key;
    size_t count = 0;
    if (!(in >> key >> out->flow) || key != "flow") return false;
    if (!(in >> key >> out->program) || key != "program") return false;
    if (!(in >> key >> out->script) || key != "script") return false;
    if (!(in >> key >> count) || key != "entered") return false;
    out->entered.clear();
    std::string name;
    for (size_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        if (!(in >> name) || name.rfind("func_", 0) != 0 || !parse_hex(name.substr(5), &at)) return false;
        out->entered.push_back(at);
    }
    // The closing word shows that the text was not cut short after its last entry.
    return (in >> key) && key == "end";
}

// Size and modification time of the running executable, to the nanosecond, so a rebuilt program
// normally gets a different identity.
std::string program_identity() {
    struct stat st {};
    if (stat("/proc/self/exe", &st) != 0) return "unknown";
    return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// An unopened file gives an empty string, while an empty file gives the sixteen digits of the
// starting value, so the two stay distinct.
std::string file_digest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint64_t h = 0xCBF29CE484222325ull;
    // Unsigned, so that a byte above $7F is not sign-extended into the upper bits of the hash.
    for (unsigned char ch : bytes) {
        h ^= ch;
        h *= 0x100000001B3ull;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace fixtureflow
