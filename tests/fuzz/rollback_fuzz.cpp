// The rollback blob's framing and its seal on whole blobs and on damaged
// copies of a blob of the running machine: only the blob this process made,
// unchanged, loads; anything else is refused with the machine exactly as it
// was; the game runs on afterwards either way, and the good blob always
// puts the machine back.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "genesis_runtime.h"
#include "rb_state.h"

namespace {

std::vector<uint8_t> s_good;

bool same(const GenesisRbDigest& a, const GenesisRbDigest& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start_machine();
    s_good.resize(genesis_rb_bound());
    s_good.resize(genesis_rb_save(s_good.data(), s_good.size()));
    return s_good.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> blob;
    if (size >= 4 && memcmp(data, "CFB1", 4) == 0) blob.assign(data, data + size);
    else blob = fuzz::damage(s_good, data, size);
    GenesisRbDigest before;
    genesis_rb_digest(&before);
    if (genesis_rb_load(blob.data(), blob.size())) {
        if (blob != s_good) __builtin_trap();  // a blob this process did not make was accepted
    } else {
        GenesisRbDigest after;
        genesis_rb_digest(&after);
        if (!same(before, after)) __builtin_trap();  // a refused blob changed the machine
    }
    if (!fuzz::game_runs_on()) __builtin_trap();
    if (!genesis_rb_load(s_good.data(), s_good.size())) __builtin_trap();
    return 0;
}
