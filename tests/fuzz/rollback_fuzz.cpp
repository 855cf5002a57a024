// The rollback blob's framing and its ten sections on whole blobs and on
// damaged copies of a blob of the running machine: a load restores what it
// accepts or refuses, never resumes an execution image it did not make, and
// the good blob always puts the machine back.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "rb_state.h"

namespace {

std::vector<uint8_t> s_good;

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
    if (genesis_rb_load(blob.data(), blob.size())) fuzz::run_frames(1);
    if (!genesis_rb_load(s_good.data(), s_good.size())) __builtin_trap();
    return 0;
}
