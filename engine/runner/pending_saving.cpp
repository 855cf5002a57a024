// Temporary until the state files, SRAM persistence and the rollback blob
// land: the definitions the front end needs to link. Saving and loading
// fail, SRAM is absent, the digest is empty. No test relies on them.
#include "runtime_services.h"

size_t genesis_rb_bound() { return 0; }                   // temporary until rb_state lands
size_t genesis_rb_save(void*, size_t) { return 0; }       // temporary until rb_state lands
int genesis_rb_load(const void*, size_t) { return 0; }    // temporary until rb_state lands
void genesis_rb_digest(GenesisRbDigest* out) {            // temporary until rb_state lands
    if (out) *out = GenesisRbDigest{};
}
const char* genesis_rb_digest_implementation() { return ""; }  // temporary until rb_state lands

int runner_save_state_file(const char*) { return 0; }     // temporary until the state file lands
int runner_load_state_file(const char*) { return 0; }     // temporary until the state file lands
void runner_sram_setup(const char*) {}                    // temporary until the state file lands
void runner_sram_watch(uint32_t) {}                       // temporary until the state file lands
int runner_sram_active() { return 0; }                    // temporary until the state file lands
int runner_sram_dirty() { return 0; }                     // temporary until the state file lands
void runner_sram_flush() {}                               // temporary until the state file lands
