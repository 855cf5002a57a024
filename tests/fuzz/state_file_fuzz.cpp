// The state-file loader on whole files and on damaged copies of a file this
// process saved: whatever the file holds, a load either restores a state
// (exactly, or portably from its RAM) or changes nothing, and the game runs
// on afterwards; a damaged execution image is never resumed.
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
    runner_load_state_at(path.c_str());
    fuzz::run_frames(1);
    return 0;
}
