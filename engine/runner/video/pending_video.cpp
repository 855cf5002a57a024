// Temporary until the renderer (video) lands: only what the machine needs to
// link; rows render nothing. No behaviour here is relied on by a test.
#include "genesis_vdp_render.h"

int gvdp_render_scanline(GVDP*, int, uint8_t*) { return 0; }  // temporary until video lands
void gvdp_evaluate_scanline(GVDP*, int) {}                    // temporary until video lands
int gvdp_active_width(const GVDP*) { return 0; }              // temporary until video lands
void gvdp_set_unlimited_sprites(int) {}                       // temporary until video lands
int gvdp_unlimited_sprites() { return 0; }                    // temporary until video lands
const uint32_t* gvdp_host_palette() { return nullptr; }       // temporary until video lands
int gvdp_ext_active() { return 0; }                           // temporary until video lands
uint16_t gvdp_ext_color(int, int, int) { return 0; }          // temporary until video lands
