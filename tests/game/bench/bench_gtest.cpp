/*
 * Turns the bench's results into GoogleTest failures. A case file is loaded and then goes through
 * the same run and check as a case built in C++. Failures are recorded without exceptions, so a
 * calling test carries on after them.
 */
#include "bench_gtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "register_contract.h"

namespace benchtest {

bench::Result expect_case(const bench::Case& c) {
    SCOPED_TRACE("case " + c.name);
    bench::Result r = bench::run(c);
    for (const std::string& d : bench::check(c, r)) ADD_FAILURE() << c.name << ": " << d;
    return r;
}

void expect_case_file(const std::string& path) {
    bench::Case c;
    std::string error;
    if (!bench::load_case_file(path, &c, &error)) {
        ADD_FAILURE() << path << ": " << error;
        return;
    }
    expect_case(c);
}

std::vector<std::string> case_files(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Searching back from position 0 can match only at the start of the name; an empty prefix
        // matches every name.
        if (entry.path().extension() == ".json" && name.rfind(prefix, 0) == 0) files.push_back(entry.path().string());
    }
    // Directory iteration has no specified order.
    std::sort(files.begin(), files.end());
    // Without this, a mistyped prefix would let a loop over the files pass having run nothing.
    EXPECT_FALSE(files.empty()) << "no case files " << prefix << "*.json in " << dir;
    return files;
}

bench::Case case_from(const std::string& json_text) {
    bench::Case c;
    std::string error;
    // A parse failure does not stop here: the caller still gets the case as the parser left it.
    EXPECT_TRUE(bench::parse_case_text(json_text, &c, &error)) << error << "\n" << json_text;
    return c;
}

void expect_calls_within_contract(const bench::Result& r, const std::string& name) {
    for (size_t n = 0; n < r.calls.size(); ++n) {
        const bench::CallResult& call = r.calls[n];
        const std::optional<uint16_t> allowed = bench::register_contract(call.at);
        // Leaves this helper only, with later calls unchecked.
        ASSERT_TRUE(allowed.has_value()) << name << ": call " << n << " has no register contract";
        if (!call.returned || call.a7_balance != 0 || call.unwound != 0) continue;
        // Changed 0x0103 against allowed 0x0003 leaves 0x0100.
        const uint16_t beyond = static_cast<uint16_t>(bench::changed_registers(call) & ~*allowed);
        EXPECT_EQ(beyond, 0) << name << ": call " << n << " changes " << contract_register_list(beyond)
                             << ", which its register contract keeps";
    }
}

bench::Comparison expect_floor_agrees(const bench::Case& c) {
    bench::Comparison cmp = bench::compare_with_floor(c);
    for (const std::string& d : cmp.differences) ADD_FAILURE() << c.name << ": " << d;
    return cmp;
}

}  // namespace benchtest
