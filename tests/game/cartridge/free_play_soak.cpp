// The soak of free play (free_play.h): one set-up and one seed, a long run
// of random input played twice, translated (register contracts watched) and
// with the whole program in the bench's floor, the cartridge's unlaid bytes
// watched in both. Work RAM is compared where
// both runs stand at the same point of the level loop: the end of each frame
// whose frame bodies brought the level's own frame count to or past a
// multiple of kSyncEvery. The state hash of every frame is compared too,
// and its first difference named, for the frame it points at.
//
//   fixture_free_play_soak SET_UP SEED FRAMES
//
// Prints one line, "soak SET_UP seed SEED: ...", then a line for each fault;
// exit status 0 when both runs played clean and every sync point agrees, 1
// otherwise, 2 for a malformed command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "free_play.h"
#include "genesis_runtime.h"

namespace {

using fixtureflow::FreePlay;
using fixtureflow::FreePlayOptions;

constexpr uint16_t kSyncEvery = 256;

struct SyncPoint {
    int frame;
    uint16_t level, count;
    std::vector<uint8_t> ram;
};


struct Run {
    FreePlay play;
    std::vector<SyncPoint> points;
    std::vector<std::string> faults;
};

Run soak(const fixtureflow::FreePlayStart& start, uint64_t seed, int frames, bool floor) {
    Run r;
    FreePlayOptions o;
    o.frames = frames;
    o.floor = floor;
    uint16_t last = 0;
    o.after_frame = [&r, &last](int frame) {
        const uint16_t count = glue_peek16(brmk::loop_frame_counter);
        const bool crossed = count / kSyncEvery != last / kSyncEvery && count > last;
        last = count;
        if (!crossed || glue_peek8(brmk::presentation_state) != 1) return;
        r.points.push_back(
            {frame, glue_peek16(brmk::level_number), count, std::vector<uint8_t>(g_ram, g_ram + 0x10000)});
    };
    r.play = fixtureflow::free_play(start, seed, o);
    for (const std::string& f : fixtureflow::free_play_faults(r.play, o))
        r.faults.push_back(std::string(floor ? "in the floor: " : "translated: ") + f);
    return r;
}

std::string hex(uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

// The first sync point where the runs differ, described; empty when none.
std::string first_disagreement(const Run& t, const Run& f) {
    const size_t n = std::min(t.points.size(), f.points.size());
    for (size_t i = 0; i < n; ++i) {
        const SyncPoint& a = t.points[i];
        const SyncPoint& b = f.points[i];
        const std::string at = "sync point " + std::to_string(i) + " (frames " + std::to_string(a.frame) + "/" +
                               std::to_string(b.frame) + ")";
        if (a.level != b.level || a.count != b.count)
            return at + ": level " + std::to_string(a.level) + " frame " + std::to_string(a.count) +
                   " translated, level " + std::to_string(b.level) + " frame " + std::to_string(b.count) +
                   " in the floor";
        if (a.ram == b.ram) continue;
        std::string bytes;
        int count = 0;
        for (size_t k = 0; k < a.ram.size(); ++k) {
            if (a.ram[k] == b.ram[k]) continue;
            if (++count <= 8)
                bytes += " $" + hex(0xFF0000 + static_cast<uint32_t>(k), 6) + " $" + hex(a.ram[k], 2) + "/$" +
                         hex(b.ram[k], 2);
        }
        return at + ", level " + std::to_string(a.level) + " frame " + std::to_string(a.count) + ": " +
               std::to_string(count) + " bytes of work RAM differ (translation/floor):" + bytes +
               (count > 8 ? " ..." : "");
    }
    if (t.points.size() != f.points.size())
        return "the translation reached " + std::to_string(t.points.size()) + " sync points, the floor " +
               std::to_string(f.points.size());
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = argc == 4 ? fixtureflow::free_play_start(argv[1]) : std::nullopt;
    char* end = nullptr;
    const unsigned long long seed = argc == 4 ? std::strtoull(argv[2], &end, 10) : 0;
    const bool seed_ok = end && *end == '\0' && end != argv[2];
    const long frames = argc == 4 ? std::strtol(argv[3], &end, 10) : 0;
    if (!start || !seed_ok || *end != '\0' || frames <= 0 || frames > 10000000) {
        std::fprintf(stderr, "usage: %s SET_UP SEED FRAMES (SET_UP one of:", argv[0]);
        for (const auto& s : fixtureflow::free_play_starts())
            std::fprintf(stderr, " %s", fixtureflow::free_play_name(s).c_str());
        std::fprintf(stderr, ")\n");
        return 2;
    }
    const std::string name = fixtureflow::free_play_name(*start);
    const Run t = soak(*start, seed, static_cast<int>(frames), false);
    const Run f = soak(*start, seed, static_cast<int>(frames), true);
    const bool clean = t.faults.empty() && f.faults.empty();
    const std::string disagreement = first_disagreement(t, f);
    const int hash_difference = fixtureflow::first_difference(t.play.play, f.play.play);
    std::printf("soak %s seed %llu: %ld frames of free play from frame %d; translated %.0f frames/s, floor %.0f "
                "frames/s; %zu sync points %s%s\n",
                name.c_str(), seed, frames, t.play.play.free_from,
                static_cast<double>(t.play.play.frames.size()) / t.play.play.seconds,
                static_cast<double>(f.play.play.frames.size()) / f.play.play.seconds,
                std::min(t.points.size(), f.points.size()), disagreement.empty() ? "agree" : "differ",
                clean ? "" : "; faults below");
    for (const Run* r : {&t, &f})
        for (const std::string& fault : r->faults) std::printf("  %s\n", fault.c_str());
    if (!disagreement.empty()) std::printf("  %s\n", disagreement.c_str());
    if (hash_difference >= 0) std::printf("  the state hashes differ first at frame %d\n", hash_difference);
    return clean && disagreement.empty() ? 0 : 1;
}
