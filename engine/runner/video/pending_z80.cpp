// Temporary until the Z80 core (z80) lands: only what the machine needs to
// link. No behaviour here is relied on by a test.
#include "z80.h"

void z80_init(Z80Core* z) { *z = Z80Core{}; }  // temporary until z80 lands
void z80_step(Z80Core* z) { z->cyc += 4; }     // temporary until z80 lands
