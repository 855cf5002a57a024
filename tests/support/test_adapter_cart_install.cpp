// Compiled into the test-cartridge executable only: before main runs, the
// test adapter becomes the adapter of the cartridge image that the build
// assembled, whose size and CRC-32 the generated testcart_identity.h gives,
// so the executable's identity check accepts exactly that image.
#include "test_adapter.h"
#include "testcart_identity.h"

namespace {
[[maybe_unused]] const bool s_installed = (testadapter::use_cart(kTestCartSize, kTestCartCrc32), true);
}  // namespace
