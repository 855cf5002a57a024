// The negative control: with GENESIS_RB_NEGCTL_SKIP naming a section, every
// load leaves that section's state as it was, and the self test must see it
// and fail for that section alone. The switch is read once per process, so
// this program sets it before anything loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "genesis_runtime.h"
#include "rb_state.h"
#include "saving_game.h"

namespace {

const bool g_env_set = [] {
    setenv("GENESIS_RB_NEGCTL_SKIP", "ram", 1);
    return true;
}();

TEST(RbNegativeControl, ASkippedSectionFailsTheSelfTest) {
    ASSERT_TRUE(g_env_set);
    saving_game::start();
    saving_game::run(20);
    std::vector<uint8_t> blob(genesis_rb_bound());
    ASSERT_EQ(genesis_rb_save(blob.data(), blob.size()), blob.size());
    M68KState cpu = g_cpu;
    g_ram[0x9000] ^= 0xFF;
    g_cpu.D[0] ^= 1;
    uint8_t changed = g_ram[0x9000];

    testing::internal::CaptureStderr();
    EXPECT_EQ(genesis_rb_load(blob.data(), blob.size()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[rb_state] NEGATIVE CONTROL: section 'ram' is not restored\n");
    EXPECT_EQ(g_ram[0x9000], changed);  // not restored
    EXPECT_EQ(g_cpu.D[0], cpu.D[0]);    // the others are

    testing::internal::CaptureStderr();
    int failures = genesis_rb_selftest();
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failures, 1) << out;
    EXPECT_NE(out.find("[rb_selftest] ram      len=65536   flip@32768  load=1 changed=0 leaked=0 restored=1 FAIL\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[rb_selftest] cpu      len=76      flip@38     load=1 changed=1 leaked=0 restored=1 OK\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[rb_selftest] FAIL (1 failure(s))\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("NEGATIVE CONTROL"), std::string::npos);  // said once only
    saving_game::stop();
}

}  // namespace
