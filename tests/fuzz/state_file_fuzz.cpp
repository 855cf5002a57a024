// The state-file loader on whole files and on damaged copies of a file this
// process saved: whatever the file holds, a load either restores a state
// (exactly, or portably from its sections) or changes nothing, only the
// file as this process saved it resumes exactly, no file ends the process,
// and the game runs on afterwards.
#include <cstring>

#include "fuzz_support.h"
#include "state_file.h"

namespace {

std::vector<uint8_t> s_good;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start_machine();
    const std::string good = fuzz::dir() + "good.bin";
    if (!runner_save_state_at(good.c_str())) return 1;
    s_good = fuzz::read_file(good);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file;
    if (size >= sizeof kStateFileMagic && memcmp(data, kStateFileMagic, sizeof kStateFileMagic) == 0)
        file.assign(data, data + size);
    else
        file = fuzz::damage(s_good, data, size);
    const std::string path = fuzz::write_file("input.bin", file.data(), file.size());
    if (runner_load_state_at(path.c_str()) && runner_last_load_exact() && file != s_good)
        __builtin_trap();  // an execution image this process did not save this way was resumed
    if (!fuzz::game_runs_on()) __builtin_trap();
    return 0;
}
