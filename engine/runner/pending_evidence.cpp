// Temporary until the dispatch-miss evidence store lands: the minimal
// definitions the runtime needs to link. No test relies on them.
#include <cstddef>
#include <cstdint>

int s_in_floor;                                                          // temporary until runtime_evidence lands
void runtime_evidence_init(const char*, const char*, const uint8_t*, size_t) {}  // temporary until runtime_evidence lands
void runtime_evidence_tick() {}                                          // temporary until runtime_evidence lands
