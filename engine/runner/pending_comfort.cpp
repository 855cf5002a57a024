// Temporary until the save slots, rewind, overlay and trainer land: the
// definitions the front end needs to link. No menu ever opens and the
// trainer has no items. No test relies on them.
#include "runtime_services.h"

void genesis_local_states_configure(const char*, int, int, int) {}  // temporary until local_states lands
void genesis_local_states_shutdown() {}                   // temporary until local_states lands
void genesis_local_states_note_frame(const uint32_t*, int, int, int) {}  // temporary until local_states lands
void genesis_local_states_clear() {}                      // temporary until local_states lands
void genesis_local_states_slot_saved(int) {}              // temporary until local_states lands
int genesis_local_states_open_rewind() { return 0; }      // temporary until local_states lands
int genesis_local_states_open_menu() { return 0; }        // temporary until local_states lands
int genesis_local_states_is_open() { return 0; }          // temporary until local_states lands
int genesis_local_states_selected_slot() { return 1; }    // temporary until local_states lands
void genesis_local_states_move(int) {}                    // temporary until local_states lands
void genesis_local_states_cancel() {}                     // temporary until local_states lands
int genesis_local_states_accept() { return 0; }           // temporary until local_states lands
int genesis_local_states_save() { return 0; }             // temporary until local_states lands
int genesis_local_states_overlay(const uint32_t**, int*, int*) { return 0; }  // temporary until local_states lands

void trainer_init(const char* const*, int) {}             // temporary until trainer lands
void trainer_set_choice(const char*, const char* const*, int) {}  // temporary until trainer lands
int trainer_choice() { return 0; }                        // temporary until trainer lands
uint32_t trainer_mask() { return 0; }                     // temporary until trainer lands
int trainer_menu_open() { return 0; }                     // temporary until trainer lands
void trainer_menu_set_open(int) {}                        // temporary until trainer lands
void trainer_menu_move(int) {}                            // temporary until trainer lands
void trainer_menu_adjust(int) {}                          // temporary until trainer lands
void trainer_toggle_selected() {}                         // temporary until trainer lands
void trainer_draw(uint32_t*, int, int, int, int) {}       // temporary until trainer lands
