// Temporary until the runtime (glue) lands: only what the machine needs to
// link. No behaviour here is relied on by a test.
#include <cstdint>

#include "genesis_runtime.h"

struct GVDP;

uint8_t g_ram[kRamSize];                 // temporary until glue lands
uint8_t g_rom[kRomCapacity];             // temporary until glue lands
uint32_t g_rom_size;                     // temporary until glue lands
uint32_t g_audio_cycle_counter;          // temporary until glue lands
uint32_t g_68k_stamp_rebase;             // temporary until glue lands
void glue_charge_68k_stall(uint32_t) {}  // temporary until glue lands
void glue_run_game_chunk(uint32_t) {}    // temporary until glue lands
int glue_own_vint_service_latched(GVDP*) { return 0; }  // temporary until glue lands
void glue_own_interrupt(int, GVDP*) {}                   // temporary until glue lands
