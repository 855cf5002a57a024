// Temporary until the crash report lands: the minimal definition the runtime
// needs to link. No test relies on it.
#include <cstdint>
#include <cstdio>

#include "genesis_runtime.h"

// temporary until crash_report lands
void crash_report_dump_persistent(const char* reason, const M68KState*, uint32_t, int, uint64_t) {
    fprintf(stderr, "%s\n", reason);
}
