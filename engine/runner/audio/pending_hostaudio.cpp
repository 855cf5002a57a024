// Temporary until the FM shadow (fm_shadow) lands: the shadow switched off,
// which is what every one of its mixer calls amounts to while disabled.
#include <cstddef>
#include <cstdint>

void fm_shadow_init() {}  // temporary until fm_shadow lands
void fm_shadow_write(uint8_t, uint8_t) {}  // temporary until fm_shadow lands
void fm_shadow_advance(uint32_t) {}  // temporary until fm_shadow lands
void fm_shadow_verify_and_substitute(int16_t*, size_t) {}  // temporary until fm_shadow lands
