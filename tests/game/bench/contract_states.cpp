#include "contract_states.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fixture_cartridge.h"
#include "routine_bench.h"

namespace contractstates {

namespace {

using nlohmann::json;

std::string routine_name(uint32_t at) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "func_%06X", at);
    return buf;
}

bool read_json(const std::string& path, json* out) {
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return false;
    }
    *out = json::parse(in, nullptr, false);
    if (out->is_discarded()) {
        ADD_FAILURE() << path << ": not JSON";
        return false;
    }
    return true;
}

std::vector<std::string> tables(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json" && e.path().filename() != "cannot_return.json")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The routines a state names in "checks"; false with a failure when the
// list is malformed.
bool named_routines(const json& state, const std::string& where, std::vector<uint32_t>* out) {
    const auto checks = state.find("checks");
    if (checks == state.end() || !checks->is_array() || checks->empty()) {
        ADD_FAILURE() << where << ": \"checks\" must name the routines the state checks";
        return false;
    }
    for (const json& name : *checks) {
        const std::optional<uint32_t> at = bench::parse_address(name);
        if (!at || !bench::register_contract(*at)) {
            ADD_FAILURE() << where << ": " << name.dump() << " is no routine with a register contract";
            return false;
        }
        out->push_back(*at);
    }
    return true;
}

// The fixture cartridge's pieces and stand-ins, laid once.
const bench::Case* fixture() {
    static bench::Case laid;
    static const bool ok = [] {
        std::string error;
        const bool done = fixturecart::lay(laid, &error);
        if (!done) ADD_FAILURE() << "the fixture cartridge: " << error;
        return done;
    }();
    return ok ? &laid : nullptr;
}

// The case a state gives: its own object, or the case file it names; with
// "fixture", over the fixture cartridge's data.
bool state_case(const json& state, const std::string& where, const std::string& cases_root, bench::Case* c) {
    std::string error;
    if (const auto file = state.find("file"); file != state.end()) {
        if (state.size() != 2 || !file->is_string()) {
            ADD_FAILURE() << where << ": a state that names a case file has \"checks\" and \"file\" only";
            return false;
        }
        if (!bench::load_case_file(cases_root + "/" + file->get<std::string>(), c, &error)) {
            ADD_FAILURE() << where << ": " << error;
            return false;
        }
        return true;
    }
    json own = state;
    own.erase("checks");
    own.erase("stack");
    own.erase("fixture");
    if (!bench::parse_case(own, c, &error)) {
        ADD_FAILURE() << where << ": " << error;
        return false;
    }
    if (state.value("fixture", false)) {
        const bench::Case* f = fixture();
        if (!f) return false;
        c->image.insert(c->image.end(), f->image.begin(), f->image.end());
        c->stand_ins.insert(c->stand_ins.end(), f->stand_ins.begin(), f->stand_ins.end());
    }
    return true;
}

// Runs one case with the watch: its breaches and the routines of `named` it
// does not check are failures; what it checks goes into `checked`.
void run_watched(bench::Case c, const std::vector<uint32_t>& named, const std::string& where,
                 std::set<uint32_t>* checked) {
    c.watch_contracts = true;
    // The runtime's own lines about the run (misses, the interpreter's
    // refusals) go with a failure of the state, not to the test's output.
    testing::internal::CaptureStderr();
    const bench::Result r = bench::run(c);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string runtime = said.empty() ? "" : "\nthe runtime said:\n" + bench::first_lines(said, 5);
    if (!r.error.empty()) {
        ADD_FAILURE() << where << ": " << r.error << runtime;
        return;
    }
    const std::set<uint32_t> seen(r.contracts_checked.begin(), r.contracts_checked.end());
    // A routine the case answers for (a stand-in, a bypass) ran none of its
    // own code: its "breach" is the stand-in's.
    for (const bench::ContractBreach& b : r.contract_breaches)
        if (seen.count(b.routine)) ADD_FAILURE() << where << ": " << bench::describe_breach(b) << runtime;
    for (uint32_t at : named)
        if (!seen.count(at))
            ADD_FAILURE() << where << ": no call of " << routine_name(at)
                          << " came back to its caller with the stack as it found it" << runtime;
    checked->insert(seen.begin(), seen.end());
}

void run_state(const json& state, const std::string& where, const std::string& cases_root,
               std::set<uint32_t>* checked) {
    std::vector<uint32_t> named;
    if (!state.is_object() || !named_routines(state, where, &named)) return;
    if (state.contains("call") || state.contains("file")) {
        bench::Case c;
        if (state_case(state, where, cases_root, &c)) run_watched(c, named, where, checked);
        return;
    }
    // A state without a call is the start state of each routine it names,
    // called by itself (with the state's "stack" for entries reached by a
    // jump).
    for (size_t i = 0; i < named.size(); ++i) {
        json own = state;
        own["call"] = {{"at", named[i]}};
        if (state.contains("stack")) own["call"]["stack"] = state["stack"];
        const std::string each = where + " " + state["checks"][i].dump();
        bench::Case c;
        if (state_case(own, each, cases_root, &c)) run_watched(c, {named[i]}, each, checked);
    }
}

}  // namespace

std::set<uint32_t> run_tables(const std::string& dir, const std::string& cases_root) {
    std::set<uint32_t> checked;
    for (const std::string& path : tables(dir)) {
        json table;
        if (!read_json(path, &table)) continue;
        const auto states = table.find("states");
        if (!table.is_object() || states == table.end() || !states->is_array()) {
            ADD_FAILURE() << path << ": a table is {\"about\": …, \"states\": […]}";
            continue;
        }
        const std::string file = std::filesystem::path(path).filename().string();
        for (size_t i = 0; i < states->size(); ++i) {
            const json& s = (*states)[i];
            std::string where = file + " states[" + std::to_string(i) + "]";
            if (s.is_object() && s.contains("name") && s["name"].is_string())
                where += " (" + s["name"].get<std::string>() + ")";
            run_state(s, where, cases_root, &checked);
        }
    }
    return checked;
}

std::map<uint32_t, std::string> cannot_return(const std::string& dir) {
    std::map<uint32_t, std::string> out;
    json list;
    const std::string path = dir + "/cannot_return.json";
    if (!read_json(path, &list)) return out;
    if (!list.is_object()) {
        ADD_FAILURE() << path << ": the list is {\"func_XXXXXX\": \"reason\", …}";
        return out;
    }
    for (const auto& [name, reason] : list.items()) {
        const std::optional<uint32_t> at = bench::parse_address(json(name));
        if (!at || name.rfind("func_", 0) != 0 || !reason.is_string() || reason.get<std::string>().empty()) {
            ADD_FAILURE() << path << ": " << name << " must be a routine's name with its reason";
            continue;
        }
        out[*at] = reason.get<std::string>();
    }
    return out;
}

}  // namespace contractstates
