// Temporary until the input-script player, the determinism probe and the
// co-simulation hash land: the definitions the front end needs to link, each
// doing nothing (no script loads, the probe is never armed, the hash is 0).
// No test relies on them.
#include "runtime_services.h"

int input_script_load(const char*) { return 0; }          // temporary until input_script lands
int input_script_active() { return 0; }                   // temporary until input_script lands
void input_script_tick(uint32_t, uint8_t (*)(uint32_t), uint16_t (*)(uint32_t), void (*)(uint32_t, uint8_t),
                       void (*)(uint32_t, uint16_t), void (*)(uint32_t, uint32_t)) {}  // temporary until input_script lands
uint16_t input_script_player_mask(int) { return 0; }      // temporary until input_script lands
int input_script_player_used(int) { return 0; }           // temporary until input_script lands
int input_script_take_save_state(char*, size_t) { return 0; }  // temporary until input_script lands
int input_script_take_load_state(char*, size_t) { return 0; }  // temporary until input_script lands
int input_script_take_ram_dump(char*, size_t) { return 0; }    // temporary until input_script lands
int input_script_take_vram_dump(char*, size_t) { return 0; }   // temporary until input_script lands
int input_script_take_screenshot(char*, size_t) { return 0; }  // temporary until input_script lands
int input_script_should_exit() { return 0; }              // temporary until input_script lands
int input_script_exit_code() { return 0; }                // temporary until input_script lands

void rb_probe_set_resim_hooks(const GenesisSimHooks*) {}  // temporary until rb_probe lands
int rb_probe_armed() { return 0; }                        // temporary until rb_probe lands
void rb_probe_pre_tick() {}                               // temporary until rb_probe lands
void rb_probe_post_tick() {}                              // temporary until rb_probe lands
void rb_probe_summary() {}                                // temporary until rb_probe lands

uint64_t cosim_state_hash(CosimSubHashes* sub) {          // temporary until cosim_state lands
    if (sub) *sub = CosimSubHashes{};
    return 0;
}
