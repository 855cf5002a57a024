// The determinism probe: configuration, the passes around the live ticks,
// re-simulation and comparison, and the cost summary.
//
// A pass never leaves play running on a state the player did not reach: the
// live state at the end of the recording is kept aside before the snapshot
// is restored and replayed, and is loaded back after the comparison, also
// when the restore failed. And a pass is only compared when the recorded
// ticks are the ticks that really ran one after the other: a pass in which a
// held tick did not run (a menu froze the game), or in which the state moved
// outside the probe's view (extra frames run for the command server, a state
// loaded or memory poked between two ticks), is abandoned, since its replay
// could only disagree with a recording that no longer describes one run.
#include "rb_probe.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rb_probe_internal.h"
#include "rb_state.h"

namespace {

constexpr int kDefaultDepth = 8;
constexpr int kMaxDepth = 64;
constexpr uint32_t kMaxSamples = 8192;

// Durations in milliseconds; the first kMaxSamples are kept.
struct TimeSet {
    double v[kMaxSamples];
    uint32_t n;
};

// Configuration.
int s_period = -1;  // P; -1 until configured
int s_depth = kDefaultDepth;
bool s_statics;
bool s_stackscan;
int64_t s_selftest_tick = -1;
bool s_selftest_done;

// Counters.
uint32_t s_ticks_seen;
uint32_t s_passes;
uint32_t s_fails;
uint32_t s_sym_fails;
uint32_t s_abandoned;

// The snapshot of the pass.
uint8_t* s_s0;
size_t s_s0_cap;
size_t s_s0_len;
GenesisRbDigest s_s0_digest;

// The live state while the pass restores and replays.
uint8_t* s_live;
size_t s_live_cap;

// Recording: 0 idle, else 1 + the ticks recorded.
int s_recording;
GenesisSimInput s_rec_in[kMaxDepth];
GenesisRbDigest s_rec_dig[kMaxDepth];
// The simulation's tick count that the next recorded tick starts from.
uint32_t s_expect_ticks;
// s_ticks_seen at the snapshot.
uint32_t s_pass_tick;

TimeSet s_t_save;
TimeSet s_t_load;
TimeSet s_t_digest;
TimeSet s_t_tick;
uint64_t s_bytes_min = UINT64_MAX;
uint64_t s_bytes_max;

const GenesisSimHooks* s_resim_hooks;

// ---------------------------------------------------------------------------
// Configuration.

// "on when the value reads as a non-zero number".
bool number_switch(const char* name) {
    const char* v = std::getenv(name);
    return v && std::strtol(v, nullptr, 10) != 0;
}

void read_period_and_depth() {
    s_period = 0;
    const char* v = std::getenv("GENESIS_RB_PROBE");
    if (!v || !*v) return;
    char* end = nullptr;
    const long p = std::strtol(v, &end, 10);
    if (end == v || p <= 0) return;
    s_period = p > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(p);
    if (*end == ':' && end[1]) {
        const long d = std::strtol(end + 1, nullptr, 10);
        s_depth = d < 1 ? 1 : d > kMaxDepth ? kMaxDepth : static_cast<int>(d);
    }
    if (s_depth >= s_period) s_depth = std::max(s_period - 1, 1);
}

void configure() {
    if (s_period >= 0) return;
    read_period_and_depth();
    s_statics = number_switch("GENESIS_RB_PROBE_STATICS");
    s_stackscan = number_switch("GENESIS_RB_PROBE_STACKSCAN");
    const char* st = std::getenv("GENESIS_RB_SELFTEST");
    if (st && *st) {
        const long long t = std::strtoll(st, nullptr, 10);
        s_selftest_tick = t < 0 ? -1 : t;
    }
    if (s_period > 0) {
        std::fprintf(stderr, "rb_probe: armed period=%d depth=%d statics=%d stackscan=%d\n", s_period, s_depth,
                     s_statics ? 1 : 0, s_stackscan ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------
// Measuring.

struct Stamp {
    uint64_t counter;
    uint64_t frequency;
};

Stamp stamp() { return {SDL_GetPerformanceCounter(), SDL_GetPerformanceFrequency()}; }

void add_sample(TimeSet* set, const Stamp& before, const Stamp& after) {
    if (set->n >= kMaxSamples) return;
    set->v[set->n++] = static_cast<double>(after.counter) * 1000.0 / static_cast<double>(after.frequency) -
                       static_cast<double>(before.counter) * 1000.0 / static_cast<double>(before.frequency);
}

void note_blob_size(size_t len) {
    s_bytes_min = std::min<uint64_t>(s_bytes_min, len);
    s_bytes_max = std::max<uint64_t>(s_bytes_max, len);
}

// Grows a blob buffer to `need` bytes; false without memory.
bool grow(uint8_t** buf, size_t* cap, size_t need) {
    if (need <= *cap) return true;
    auto* grown = static_cast<uint8_t*>(std::realloc(*buf, need));
    if (!grown) return false;
    *buf = grown;
    *cap = need;
    return true;
}

// The names of the digest parts that differ, joined by ",".
void differing_parts(const GenesisRbDigest& a, const GenesisRbDigest& b, char* out, size_t cap) {
    out[0] = '\0';
    size_t used = 0;
    for (int i = 0; i < GENESIS_RB_PART_COUNT; ++i) {
        if (a.part[i] == b.part[i]) continue;
        const int n = std::snprintf(out + used, cap - used, "%s%s", used ? "," : "", genesis_rb_part_name(i));
        if (n < 0 || static_cast<size_t>(n) >= cap - used) break;
        used += static_cast<size_t>(n);
    }
}

unsigned long long ull(uint64_t v) { return static_cast<unsigned long long>(v); }

// ---------------------------------------------------------------------------
// Passes.

void start_pass() {
    if (!grow(&s_s0, &s_s0_cap, genesis_rb_bound())) return;
    const Stamp a = stamp();
    const size_t len = genesis_rb_save(s_s0, s_s0_cap);
    add_sample(&s_t_save, a, stamp());
    note_blob_size(len);
    if (len == 0) {
        std::fprintf(stderr, "rb_probe: save failed at tick %u\n", s_ticks_seen);
        return;
    }
    s_s0_len = len;
    const Stamp b = stamp();
    genesis_rb_digest(&s_s0_digest);
    add_sample(&s_t_digest, b, stamp());
    if (s_statics) rb_probe_take_static_image();
    s_recording = 1;
    s_pass_tick = s_ticks_seen;
    s_expect_ticks = genesis_sim_tick_count();
}

// Whether the tick about to run starts from the state the last recorded
// tick left: nothing ran or changed the state in between (extra ticks, a
// state load, memory pokes by the trainer, a script or the command server).
bool continues_recording() {
    if (genesis_sim_tick_count() != s_expect_ticks) return false;
    GenesisRbDigest now;
    genesis_rb_digest(&now);
    return now.master == s_rec_dig[s_recording - 2].master;
}

void abandon(const char* why) {
    std::fprintf(stderr, "rb_probe: pass at tick=%u abandoned (%s)\n", s_pass_tick, why);
    s_recording = 0;
    s_abandoned += 1;
}

// Loads the kept live state back after a pass.
void put_back_live(size_t live_len, uint32_t pass) {
    if (!genesis_rb_load(s_live, live_len)) {
        std::fprintf(stderr, "rb_probe: pass=%u could not put the live state back\n", pass);
    }
}

// Re-runs the recorded ticks from the restored snapshot; true when every
// digest agreed.
bool replay(uint32_t pass, uint32_t tick) {
    int diverged = -1;
    for (int k = 0; k < s_depth; ++k) {
        const Stamp a = stamp();
        genesis_sim_step(&s_rec_in[k], nullptr, s_resim_hooks);
        add_sample(&s_t_tick, a, stamp());
        GenesisRbDigest d;
        genesis_rb_digest(&d);
        if (diverged >= 0 || d.master == s_rec_dig[k].master) continue;
        diverged = k;
        char parts[256];
        differing_parts(s_rec_dig[k], d, parts, sizeof parts);
        std::fprintf(stderr, "rb_probe: DIVERGE pass=%u tick=%u step=%d/%d parts=%s live=%016llx replay=%016llx\n",
                     pass, tick + static_cast<uint32_t>(k), k + 1, s_depth, parts, ull(s_rec_dig[k].master),
                     ull(d.master));
    }
    return diverged < 0;
}

void finish_pass() {
    s_recording = 0;
    const uint32_t tick = s_ticks_seen - static_cast<uint32_t>(s_depth);
    size_t live_len = 0;
    if (grow(&s_live, &s_live_cap, genesis_rb_bound())) live_len = genesis_rb_save(s_live, s_live_cap);
    if (live_len == 0) {
        abandon("the live state could not be kept");
        return;
    }
    const uint32_t pass = ++s_passes;

    const Stamp a = stamp();
    const int restored = genesis_rb_load(s_s0, s_s0_len);
    add_sample(&s_t_load, a, stamp());
    if (!restored) {
        std::fprintf(stderr, "rb_probe: DIVERGE pass=%u tick=%u restore failed\n", pass, tick);
        s_fails += 1;
        put_back_live(live_len, pass);
        return;
    }
    if (s_statics) rb_probe_statics_scan(pass);
    if (s_stackscan) rb_probe_stack_scan(pass);

    GenesisRbDigest d;
    genesis_rb_digest(&d);
    if (d.master != s_s0_digest.master) {
        char parts[256];
        differing_parts(s_s0_digest, d, parts, sizeof parts);
        std::fprintf(stderr, "rb_probe: ASYMMETRIC pass=%u tick=%u restore digest differs in %s\n", pass, tick,
                     parts);
        s_sym_fails += 1;
    }
    if (replay(pass, tick)) {
        std::fprintf(stderr, "rb_probe: pass=%u tick=%u depth=%d OK\n", pass, tick, s_depth);
    } else {
        s_fails += 1;
    }
    put_back_live(live_len, pass);
}

// ---------------------------------------------------------------------------
// Summary.

void print_costs(const char* name, TimeSet* set) {
    const uint32_t n = set->n;
    if (n == 0) return;
    // Values that cannot be ordered (none in practice) go last.
    double* mid = std::stable_partition(set->v, set->v + n, [](double x) { return !std::isnan(x); });
    std::sort(set->v, mid);
    std::fprintf(stderr, "rb_probe: cost %-6s n=%u p50=%.3fms p99=%.3fms max=%.3fms\n", name, n, set->v[n / 2],
                 set->v[(99 * static_cast<uint64_t>(n)) / 100], set->v[n - 1]);
}

}  // namespace

void rb_probe_set_resim_hooks(const GenesisSimHooks* hooks) { s_resim_hooks = hooks; }

bool rb_probe_armed() {
    configure();
    return s_period > 0 || s_selftest_tick >= 0;
}

void rb_probe_pre_tick() {
    configure();
    if (s_selftest_tick >= 0 && !s_selftest_done && static_cast<uint64_t>(s_selftest_tick) == s_ticks_seen) {
        s_selftest_done = true;
        std::fprintf(stderr, "rb_probe: selftest at tick %u\n", s_ticks_seen);
        genesis_rb_selftest();
    }
    if (s_period <= 0) return;
    if (s_recording) {
        if (!continues_recording()) abandon("the state changed between recorded ticks");
        return;
    }
    if (s_ticks_seen == 0 || s_ticks_seen % static_cast<uint32_t>(s_period) != 0) return;
    start_pass();
}

void rb_probe_post_tick() {
    s_ticks_seen += 1;
    if (s_period <= 0 || !s_recording) return;
    const uint32_t ticks = genesis_sim_tick_count();
    if (ticks != s_expect_ticks + 1) {
        abandon(ticks == s_expect_ticks ? "no tick ran" : "the state changed between recorded ticks");
        return;
    }
    s_expect_ticks = ticks;
    const int r = s_recording;
    s_rec_in[r - 1] = *genesis_sim_input();
    genesis_rb_digest(&s_rec_dig[r - 1]);
    s_recording += 1;
    if (s_recording > s_depth) finish_pass();
}

void rb_probe_summary() {
    if (s_period <= 0) return;
    print_costs("save", &s_t_save);
    print_costs("load", &s_t_load);
    print_costs("digest", &s_t_digest);
    print_costs("resim", &s_t_tick);
    if (s_bytes_max != 0) {
        std::fprintf(stderr, "rb_probe: snapshot bytes min=%zu max=%zu\n", static_cast<size_t>(s_bytes_min),
                     static_cast<size_t>(s_bytes_max));
    }
    if (s_abandoned) std::fprintf(stderr, "rb_probe: abandoned passes=%u\n", s_abandoned);
    std::fprintf(stderr, "rb_probe: summary passes=%u divergences=%u asymmetric=%u period=%d depth=%d\n", s_passes,
                 s_fails, s_sym_fails, s_period, s_depth);
}
