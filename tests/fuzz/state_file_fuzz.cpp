// The state-file loader on whole files and on damaged copies of two files
// this process saved: one in a pass of the program's main loop, which a
// portable load takes up, and one in its start-up screen, which only this
// process can resume. Whatever the file holds, a load either restores a
// state or changes nothing (the machine exactly as it was), only a file as
// this process saved it resumes exactly, and no file ends the process. A
// file that holds the game of either save unchanged (its footer cut off or
// its flag set, its trailer damaged) resumes only where the game plays on in
// its loop: the start-up's state restarted in the loop would call an address
// its start-up never installed, and stop.
//
// An input that does not begin with the state-file magic is an edit of a
// saved file: its first byte chooses the file and what is done to it first
// (bit 0: the start-up's state, else the loop's; bit 1: the footer cut off;
// bit 2: the footer's flag set to say a new session resumes it), the rest
// are the edits of fuzz::damage.
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "rb_state.h"
#include "state_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kFooter = 24;
constexpr uint8_t kTrailerMagic[8] = {'C', 'F', 'B', 'R', 'B', '1', 0, 0};

Bytes s_loop;      // saved in a pass of the main loop
Bytes s_start_up;  // saved in the start-up screen

Bytes save(const char* name) {
    const std::string path = fuzz::dir() + name;
    if (!runner_save_state_at(path.c_str())) abort();
    return fuzz::read_file(path);
}

void save_start_up() { s_start_up = save("start_up.bin"); }

// The length of the portable sections of a file this process saved: what
// comes before its rollback trailer.
size_t portable_length(const Bytes& f) {
    for (size_t at = f.size() - kFooter - 16; at > sizeof kStateFileMagic; --at) {
        uint64_t len;
        std::memcpy(&len, f.data() + at + 8, 8);
        if (std::memcmp(f.data() + at, kTrailerMagic, sizeof kTrailerMagic) == 0 && at + 16 + len + kFooter == f.size())
            return at;
    }
    abort();
}

// Whether `file` holds the game of `good` unchanged: the same portable
// sections.
bool holds_the_game_of(const Bytes& file, const Bytes& good) {
    const size_t n = portable_length(good);
    return file.size() >= n && std::memcmp(file.data(), good.data(), n) == 0;
}

bool same(const GenesisRbDigest& a, const GenesisRbDigest& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start_machine(save_start_up);
    // The loop's state is saved at the end of a frame in which the loop's
    // call of its pass is on the stack (not during the loop's own two
    // instructions, which no stack shows).
    for (int tries = 0; s_loop.empty() && tries < 10; ++tries) {
        Bytes saved = save("loop.bin");
        if (runner_state_file_session_only((fuzz::dir() + "loop.bin").c_str()) == 0) s_loop = saved;
        else fuzz::run_frames(1);
    }
    if (s_loop.empty() || runner_state_file_session_only((fuzz::dir() + "start_up.bin").c_str()) != 1) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes file;
    if (size >= sizeof kStateFileMagic && memcmp(data, kStateFileMagic, sizeof kStateFileMagic) == 0) {
        file.assign(data, data + size);
    } else {
        const uint8_t how = size ? data[0] : 0;
        Bytes from = (how & 1) ? s_start_up : s_loop;
        if (how & 2) from.resize(from.size() - kFooter);
        if (how & 4) from[from.size() - 4] = 1;
        file = size ? fuzz::damage(from, data + 1, size - 1) : from;
    }
    const std::string path = fuzz::write_file("input.bin", file.data(), file.size());
    GenesisRbDigest before;
    genesis_rb_digest(&before);
    if (!runner_load_state_at(path.c_str())) {
        GenesisRbDigest after;
        genesis_rb_digest(&after);
        if (!same(before, after)) __builtin_trap();  // a refused file changed the machine
        return 0;
    }
    if (runner_last_load_exact()) {
        // Only a file exactly as this process saved it resumes the fiber.
        if (file != s_loop && file != s_start_up) __builtin_trap();
        return 0;
    }
    // A portable resume of either game must take it up in its loop.
    if ((holds_the_game_of(file, s_loop) || holds_the_game_of(file, s_start_up)) && !fuzz::game_runs_on())
        __builtin_trap();
    return 0;
}
