// The test-cartridge executable's installer: before main runs, the adapter
// the runtime reads is the cartridge's, with the generated identity.
#include <gtest/gtest.h>

#include "test_adapter.h"
#include "testcart_identity.h"

namespace {

TEST(TestCartInstall, AdapterIsTheCartridgesBeforeMain) {
    EXPECT_EQ(g_game_spec.expected_rom_size, kTestCartSize);
    EXPECT_EQ(g_game_spec.expected_rom_crc32, kTestCartCrc32);
    EXPECT_NE(g_game_spec.call_entry_point, nullptr);
    EXPECT_NE(g_game_spec.dispatch_override, nullptr);
    EXPECT_EQ(g_game_spec.trainer_item_count, 2);
}

}  // namespace
