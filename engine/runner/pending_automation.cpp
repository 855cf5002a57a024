// Temporary until the determinism probe lands: the definitions the front end
// needs to link (the probe is never armed). No test relies on them.
#include "runtime_services.h"

void rb_probe_set_resim_hooks(const GenesisSimHooks*) {}  // temporary until rb_probe lands
int rb_probe_armed() { return 0; }                        // temporary until rb_probe lands
void rb_probe_pre_tick() {}                               // temporary until rb_probe lands
void rb_probe_post_tick() {}                              // temporary until rb_probe lands
void rb_probe_summary() {}                                // temporary until rb_probe lands
