// Temporary until the dispatch module lands: the minimal definitions the
// runtime needs to link. No behaviour here is relied on by any test.
#include <cstdint>

struct RecompTailFrame;

int s_rte_real;                       // temporary until dispatch lands
int s_rte_dummy;                      // temporary until dispatch lands
int* g_rte_pending_ptr = &s_rte_real; // temporary until dispatch lands
int g_split_sp_popped;                // temporary until dispatch lands
static RecompTailFrame* s_pending_tail_frame;

void recomp_call_addr(uint32_t) {}                                     // temporary until dispatch lands
uint32_t recomp_resolve_ram_trampoline(uint32_t addr) { return addr; } // temporary until dispatch lands
int genesis_force_interp() { return 0; }                               // temporary until dispatch lands
int game_instruction_hook_site(uint32_t) { return 0; }                 // temporary until dispatch lands
int genesis_game_instruction_hook(uint32_t) { return 0; }              // temporary until dispatch lands
RecompTailFrame* recomp_tail_frame_get() { return s_pending_tail_frame; }          // temporary until dispatch lands
void recomp_tail_frame_set(RecompTailFrame* frame) { s_pending_tail_frame = frame; } // temporary until dispatch lands
void recomp_tail_frame_walk(void (*)(int, uint32_t, void*), void*) {}  // temporary until dispatch lands
