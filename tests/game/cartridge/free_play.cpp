#include "free_play.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "asm.h"
#include "brmk_layout.h"
#include "fixture_flows.h"
#include "flow_unlaid.h"
#include "genesis_runtime.h"

namespace fixtureflow {

namespace {

// Every set-up is reached well within these frames from reset (the last,
// the patrol flow's second level, at about 5,400).
constexpr int kSetUpFrames = 8000;

// Pad bits.
constexpr uint16_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kB = 16, kC = 32, kA = 64, kStart = 128;

// What is being played, for the words on the way out when the runtime ends
// the process (a watchdog, a fatal condition): set while a free play runs.
struct Playing {
    bool on = false;
    std::string name;
    uint64_t seed = 0;
    int frame = -1;      // the last frame played to its end
    int free_from = -1;  // the first frame of free play, once reached
};
Playing s_playing;

void say_what_was_playing() {
    if (!s_playing.on) return;
    std::fprintf(stderr, "free play %s, seed %llu: the process ended in frame %d (%s)\n", s_playing.name.c_str(),
                 static_cast<unsigned long long>(s_playing.seed), s_playing.frame + 1,
                 s_playing.free_from < 0 ? "before the set-up was reached"
                                         : ("frame " + std::to_string(s_playing.frame + 1 - s_playing.free_from) +
                                            " of free play")
                                               .c_str());
}

void watch_the_way_out() {
    static const bool registered = [] { return std::atexit(say_what_was_playing) == 0; }();
    (void)registered;
}

std::string where(const FreePlay& f, int frame) {
    std::string s = "free play " + free_play_name(f.start) + ", seed " + std::to_string(f.seed) + ", frame " +
                    std::to_string(frame);
    if (f.play.free_from >= 0 && frame >= f.play.free_from)
        s += " (" + std::to_string(frame - f.play.free_from) + " of free play)";
    return s;
}

// The flow's script as `edit` makes it, in a file of its own; its path.
std::string edited_script(const std::string& path, const std::function<std::string(const std::string&)>& edit) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    static int s_count = 0;
    const std::string edited = testasm::temp_dir() + "/set_up_" + std::to_string(++s_count) + ".script";
    std::ofstream(edited) << edit(text.str());
    return edited;
}

}  // namespace

const std::vector<FreePlayStart>& free_play_starts() {
    // Level 2 also with the third families flow's objects (in by its 192nd
    // frame), level 8 also with the second record in control from the start.
    static const std::vector<FreePlayStart> starts = {
        {"main", 2},        {"families_c", 2, 192}, {"life", 6},      {"actions", 8},     {"player_b2", 8},
        {"wide", 10},       {"tiles", 12},          {"frontend_c", 14}, {"movers", 16},   {"families_a", 18},
        {"boss", 20},       {"groups", 21},         {"animation", 22}, {"pools", 24},     {"arena", 26},
        {"jumpers", 29},    {"patrol", 30},         {"patrol", 31},    {"families_b", 33}, {"effects", 34},
        {"contacts", 36},   {"levels", 38},         {"levels", 39},    {"slopes", 40},
    };
    return starts;
}

std::string free_play_name(const FreePlayStart& s) { return "level" + std::to_string(s.level) + "_" + s.flow; }

std::optional<FreePlayStart> free_play_start(const std::string& name) {
    for (const FreePlayStart& s : free_play_starts())
        if (free_play_name(s) == name) return s;
    return std::nullopt;
}

RandomPads::RandomPads(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x14650FB0739D0383ull) {}

// SplitMix64: small, and the same sequence on every host.
uint32_t RandomPads::draw(uint32_t below) {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<uint32_t>(z % below);
}

uint16_t RandomPads::next() {
    while (steps_.empty() || steps_.front().frames == 0) {
        if (!steps_.empty()) steps_.pop_front();
        if (steps_.empty()) plan();
    }
    --steps_.front().frames;
    return steps_.front().pads;
}

// The next stretch of play: mostly one hold (a direction or none, walking
// either way likelier, and any of the action buttons) of a frame to about
// two seconds, short ones likelier; one in twenty-five a pause: Start
// tapped, a while with nothing held or a direction (the banner runs out and
// the window opens, its answer chosen), then an answer pressed.
void RandomPads::plan() {
    static const uint16_t kDirections[] = {0,     0,          kLeft,          kRight,         kLeft,       kRight,
                                           kUp,   kDown,      kLeft | kUp,    kRight | kUp,   kLeft | kDown,
                                           kRight | kDown};
    auto direction = [this] { return kDirections[draw(sizeof kDirections / sizeof kDirections[0])]; };
    auto length = [this] { return draw(2) ? 1 + draw(12) : 1 + draw(120); };
    if (draw(25) == 0) {
        static const uint16_t kAnswers[] = {kStart, kA, kB, kC};
        steps_.push_back({kStart, 1 + draw(6)});
        steps_.push_back({0, draw(30)});
        steps_.push_back({static_cast<uint16_t>(draw(2) ? direction() & (kUp | kDown) : 0), draw(100)});
        steps_.push_back({kAnswers[draw(4)], 1 + draw(10)});
        return;
    }
    uint16_t held = direction();
    for (uint16_t button : {kA, kB, kC})
        if (draw(3) == 0) held |= button;
    steps_.push_back({held, length()});
}

FreePlay free_play(const FreePlayStart& start, uint64_t seed, const FreePlayOptions& fo) {
    FreePlay f;
    f.start = start;
    f.seed = seed;
    watch_the_way_out();
    s_playing = {true, free_play_name(start), seed, -1, -1};

    Options o;
    o.floor = fo.floor;
    o.watch_contracts = fo.watch && !fo.floor;
    o.watch_unlaid = fo.watch;
    for (const ListedRead& r : listed_reads({free_play_name(start), kAnyFreePlay}, &f.list_faults))
        o.unlaid_listed.push_back(r.range);
    o.script = fo.script ? edited_script(script_of(start.flow), fo.script) : script_of(start.flow);
    // The set-up: the level in play, its frame body run in this frame (its
    // frame count moved), with the frames the set-up asks for counted. A
    // scene waits for one more: the game's pass runs across the frame's
    // end, and a write into the middle of the counted one can be undone by
    // the rest of it (the level's first pass placing the player); once the
    // count has moved past it, that pass is done.
    uint16_t last_count = 0;
    o.set_up_reached = [&start, &last_count, &fo](int frame) {
        const uint16_t count = glue_peek16(brmk::loop_frame_counter);
        const bool moved = count != last_count;
        last_count = count;
        const int counted = start.level_frames + (fo.scene ? 1 : 0);
        const bool reached = glue_peek16(brmk::level_number) == start.level &&
                             glue_peek8(brmk::presentation_state) == 1 && moved && count >= counted;
        if (reached) {
            s_playing.free_from = frame + 1;
            if (fo.scene) fo.scene();
        }
        return reached;
    };
    RandomPads pads(seed);
    o.free_pads = [&pads, &fo](int frame) -> std::array<uint16_t, 2> {
        return {fo.pads ? fo.pads(frame - s_playing.free_from) : pads.next(), 0};
    };
    o.after_frame = [&fo](int frame) {
        s_playing.frame = frame;
        if (s_playing.free_from >= 0 && frame >= s_playing.free_from && fo.after_frame) fo.after_frame(frame);
    };
    o.frames = kSetUpFrames + fo.frames;
    o.free_frames = fo.frames;
    f.play = play(o);
    s_playing.on = false;
    return f;
}

std::vector<std::string> free_play_faults(const FreePlay& f, const FreePlayOptions& o) {
    std::vector<std::string> out = f.list_faults;
    const std::string name = "free play " + free_play_name(f.start) + ", seed " + std::to_string(f.seed);
    if (!f.play.error.empty()) {
        out.push_back(name + ": " + f.play.error);
        return out;
    }
    if (f.play.free_from < 0) {
        out.push_back(name + ": the flow's script did not bring level " + std::to_string(f.start.level) +
                      " into play");
        return out;
    }
    for (const bench::Miss& m : f.play.result.misses)
        if (!resumed_in_floor(m)) out.push_back(where(f, m.frame) + ": " + miss_text(m));
    for (const bench::FloorHalt& h : f.play.result.floor_halts)
        out.push_back(where(f, h.frame) + ": " + floor_halt_text(h));
    for (const bench::ContractBreach& b : f.play.result.contract_breaches)
        out.push_back(where(f, b.first_frame) + ": " + bench::describe_breach(b));
    for (const bench::Unlaid& u : f.play.result.unlaid)
        if (u.listed < 0) out.push_back(where(f, u.frame) + ": " + unlaid_text(u));
    const int played = static_cast<int>(f.play.frames.size()) - f.play.free_from;
    if (played < o.frames)
        out.push_back(where(f, static_cast<int>(f.play.frames.size())) + ": played " + std::to_string(played) +
                      " frames of free play, not " + std::to_string(o.frames));
    return out;
}

void expect_free_play_clean(const FreePlayStart& start, uint64_t first_seed, int count, int frames) {
    FreePlayOptions o;
    o.frames = frames;
    for (uint64_t seed = first_seed; seed < first_seed + static_cast<uint64_t>(count); ++seed) {
        const FreePlay f = free_play(start, seed, o);
        for (const std::string& fault : free_play_faults(f, o)) ADD_FAILURE() << fault;
        std::printf("free play %s, seed %llu: %zu frames, free from frame %d, %.0f frames/s\n",
                    free_play_name(start).c_str(), static_cast<unsigned long long>(seed), f.play.frames.size(),
                    f.play.free_from, static_cast<double>(f.play.frames.size()) / f.play.seconds);
    }
}

}  // namespace fixtureflow
