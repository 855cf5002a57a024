// fm_vectors [FOLDER]: runs every register-write script NAME.txt in the
// folder on the YM2612 model from reset and compares the frames with the
// reference output NAME.out, once through the block generator the product
// uses and once frame by frame. Per script and generator it prints how many
// frames differ, the largest difference of a sample and the RMS difference
// over all samples; then "N passed, N failed", a script passing when every
// frame of both is identical. The exit status is 0 when every script passes or is a known
// difference within its RMS limit, 1 otherwise, and 77 (skipped) when the
// folder holds no scripts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fmsynth_internal.h"
#include "fmsynth_script.h"

namespace {

// Scripts whose output is allowed to differ, each with the RMS difference it
// must stay within and why it differs. Empty: the model matches every
// reference output frame for frame.
struct KnownDifference {
    const char* name;
    double max_rms;
    const char* reason;
};
constexpr KnownDifference kKnownDifferences[] = {
    {nullptr, 0.0, nullptr},
};

const KnownDifference* known_difference(const std::string& name) {
    for (const auto& k : kKnownDifferences)
        if (k.name && name == k.name) return &k;
    return nullptr;
}

struct Comparison {
    size_t differing = 0;
    long long largest = 0;
    double rms = 0.0;
};

Comparison compare(const std::vector<int32_t>& got, const std::vector<int32_t>& want) {
    Comparison c;
    double sum_sq = 0.0;
    for (size_t i = 0; i < want.size(); i += 2) {
        const long long dl = std::llabs(static_cast<long long>(got[i]) - want[i]);
        const long long dr = std::llabs(static_cast<long long>(got[i + 1]) - want[i + 1]);
        if (dl || dr) ++c.differing;
        c.largest = std::max(c.largest, std::max(dl, dr));
        sum_sq += static_cast<double>(dl) * dl + static_cast<double>(dr) * dr;
    }
    if (!want.empty()) c.rms = std::sqrt(sum_sq / static_cast<double>(want.size()));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path(BRMK_DEFAULT_YM2612_DIR);
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            names.push_back(entry.path().stem().string());
    if (names.empty()) {
        std::printf("fm_vectors: no scripts in %s: skipped\n", folder.string().c_str());
        return 77;
    }
    std::sort(names.begin(), names.end());

    int passed = 0, failed = 0;
    bool ok = true;
    for (const auto& name : names) {
        const std::string base = (folder / name).string();
        FmScript script;
        std::vector<int32_t> want;
        std::string error;
        if (!fmscript_load((base + ".txt").c_str(), &script, &error) ||
            !fmscript_load_output((base + ".out").c_str(), &want, &error)) {
            std::printf("%-20s ERROR %s\n", name.c_str(), error.c_str());
            ++failed;
            ok = false;
            continue;
        }
        if (want.size() != static_cast<size_t>(script.frames) * 2) {
            std::printf("%-20s ERROR reference has %zu frames, script %u\n", name.c_str(), want.size() / 2,
                        script.frames);
            ++failed;
            ok = false;
            continue;
        }
        const KnownDifference* known = known_difference(name);
        const struct {
            const char* label;
            FmGenerator generate;
        } paths[] = {{"block", fmsynth_generate}, {"stepped", fmsynth_detail::fm_generate_stepped}};
        bool identical = true;
        for (const auto& path : paths) {
            const Comparison c = compare(fmscript_render(script, FM_CHIP_YM2612, path.generate), want);
            const char* verdict = "identical";
            if (c.differing) {
                identical = false;
                verdict = "DIFFERS";
                if (known && c.rms <= known->max_rms)
                    verdict = "known difference";
                else
                    ok = false;
            }
            std::printf("%-20s %-7s %7u frames  %7zu differ  largest %6lld  rms %10.3f  %s", name.c_str(),
                        path.label, script.frames, c.differing, c.largest, c.rms, verdict);
            if (known && c.differing) std::printf(" (limit %.3f: %s)", known->max_rms, known->reason);
            std::printf("\n");
        }
        if (identical)
            ++passed;
        else
            ++failed;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return ok ? 0 : 1;
}
