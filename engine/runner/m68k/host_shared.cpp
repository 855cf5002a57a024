// Host values that the runtime reads and stores with its state: the
// widescreen margin, which the front end sets every frame (always 0 for
// this game, whose picture is never widened).
#include <cstdint>

int32_t g_ws_margin;

void host_shared_reset() { g_ws_margin = 0; }
