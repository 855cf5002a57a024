// Temporary until the host's start-up module lands: the minimal
// definitions the runtime needs to link. No test relies on them.
#include <cstdint>

int32_t g_ws_margin;  // temporary until main lands

// temporary until main lands: names resolve against the working directory.
const char* exe_relative(const char* name) { return name; }
