// Temporary until the save slots and rewind land: the definitions the front
// end needs to link. No menu ever opens. No test relies on them.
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

