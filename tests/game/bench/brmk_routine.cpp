// brmk_routine: runs one game-routine case file through the bench and prints
// what the routine did as one JSON object (README.md beside this file).
//
//   brmk_routine CASE.json [--floor] [--seed N]
//
// Exit status: 0 when the calls returned or arrived, 3 at the frame limit,
// 2 for a malformed case (one message naming the field), 1 when --floor
// finds the translation and the floor disagreeing. The runtime's own lines
// go to standard error, so standard output carries the JSON alone.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "routine_bench.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: brmk_routine CASE.json [--floor] [--seed N]\n");
    return 2;
}

int end_status(const bench::Result& r) { return r.end == bench::End::FrameLimit ? 3 : 0; }

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    bool floor = false;
    unsigned long long seed = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--floor") == 0) {
            floor = true;
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seed = std::strtoull(argv[++i], &end, 0);
            if (!end || *end || seed == 0) return usage();
        } else if (argv[i][0] == '-' || !path.empty()) {
            return usage();
        } else {
            path = argv[i];
        }
    }
    if (path.empty()) return usage();

    // The JSON goes to the standard output the program was given; whatever
    // the runtime prints goes to standard error.
    std::fflush(stdout);
    const int json_fd = dup(1);
    if (json_fd < 0 || dup2(2, 1) < 0) return 2;
    FILE* json_out = fdopen(json_fd, "w");
    if (!json_out) return 2;

    bench::Case c;
    std::string error;
    if (!bench::load_case_file(path, &c, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (seed) c.random_seed = seed;

    int status = 0;
    nlohmann::json out;
    if (floor) {
        const bench::Comparison cmp = bench::compare_with_floor(c);
        if (!cmp.translated.error.empty()) {
            std::fprintf(stderr, "%s\n", cmp.translated.error.c_str());
            return 2;
        }
        out["translated"] = bench::result_json(c, cmp.translated);
        out["floor"] = bench::result_json(c, cmp.floor);
        out["cycles_compared"] = cmp.cycles_compared;
        out["differences"] = cmp.differences;
        status = cmp.differences.empty() ? end_status(cmp.translated) : 1;
    } else {
        const bench::Result r = bench::run(c);
        if (!r.error.empty()) {
            std::fprintf(stderr, "%s\n", r.error.c_str());
            return 2;
        }
        out = bench::result_json(c, r);
        status = end_status(r);
    }
    std::fprintf(json_out, "%s\n", out.dump(2).c_str());
    std::fclose(json_out);
    std::fflush(stdout);
    // The game fiber stays suspended where the run left it; leave without
    // tearing the runtime down around it.
    std::_Exit(status);
}
