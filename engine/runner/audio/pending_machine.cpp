// Temporary until the machine model lands: its per-write chip-trace hook, which
// does nothing in this system.
#include <cstdint>

void snd_trace_chip(int, int, uint8_t) {}  // temporary until genesis_machine lands
