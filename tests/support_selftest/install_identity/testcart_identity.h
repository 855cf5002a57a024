// A fixed identity standing in for the one generated from the assembled test
// cartridge, for the test of the adapter's start-up installer.
#pragma once

#include <cstdint>

constexpr uint32_t kTestCartSize = 0x20000u;
constexpr uint32_t kTestCartCrc32 = 0xCAFEF00Du;
