// What a long input script costs to load: 1,048,576 file directives with
// 243-character paths (the longest a line allows with its keyword), all to
// one path or each to its own. Each load runs in a forked child, whose peak
// memory (its maximum resident set, which the system reports at its end)
// is what the script and the loader took; the counters give it whole and
// per directive, beside the text of the distinct paths.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "asm.h"
#include "input_script.h"

namespace {

constexpr int kDirectives = 1 << 20;
constexpr size_t kPathChars = 243;

// The script: DUMP_RAM lines whose paths are all one (`distinct` false) or
// all different.
std::string write_script(const std::string& dir, bool distinct) {
    const std::string path = dir + "/script.txt";
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return {};
    std::string line = "DUMP_RAM " + std::string(kPathChars, 'p') + "\n";
    for (int i = 0; i < kDirectives; ++i) {
        if (distinct) {
            char num[16];
            const int n = snprintf(num, sizeof num, "%08d", i);
            line.replace(9, static_cast<size_t>(n), num);
        }
        fwrite(line.data(), 1, line.size(), f);
    }
    fclose(f);
    return path;
}

// The peak resident memory, in bytes, of a child that loads the script and
// ends; 0 when it failed.
long long peak_of_load(const std::string& script) {
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen("/dev/null", "w", stderr)) _exit(2);
        _exit(input_script_load(script.c_str()) == 1 ? 0 : 1);
    }
    int status = 0;
    struct rusage use {};
    if (child < 0 || wait4(child, &status, 0, &use) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return static_cast<long long>(use.ru_maxrss) * 1024;
}

// A forked child that only ends: what the process holds before any script.
long long peak_of_nothing() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    struct rusage use {};
    if (child < 0 || wait4(child, &status, 0, &use) != child) return 0;
    return static_cast<long long>(use.ru_maxrss) * 1024;
}

void BM_InputScriptLoadMemory(benchmark::State& state) {
    const bool distinct = state.range(0) != 0;
    const std::string dir = testasm::temp_dir();
    const std::string script = write_script(dir, distinct);
    long long peak = 0;
    for (auto _ : state) peak = peak_of_load(script);
    std::filesystem::remove_all(dir);
    if (peak == 0) {
        state.SkipWithError("the script did not load");
        return;
    }
    const double added = static_cast<double>(peak - peak_of_nothing());
    const double text = distinct ? static_cast<double>(kDirectives) * (kPathChars + 1) : kPathChars + 1;
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["added_MiB"] = added / (1 << 20);
    state.counters["path_text_MiB"] = text / (1 << 20);
    state.counters["bytes_per_directive_beyond_text"] = (added - text) / kDirectives;
}
BENCHMARK(BM_InputScriptLoadMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
