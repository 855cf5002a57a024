// Stand-ins for the game's two interrupt routines, so that the adapter's
// interrupt hooks can be seen reaching them through the RAM jump slots.
#include "recomp_kit.h"

using namespace kit;

// Marks the vertical blank: D7 := $56.
void func_0B5FF0() {
    moveq(0x56, d7);  // $0B5FF0  moveq #$56,d7
    rte();            // $0B5FF2  rte
}

// Marks the horizontal blank: D6 := $48.
void func_0B6010() {
    moveq(0x48, d6);  // $0B6010  moveq #$48,d6
    rte();            // $0B6012  rte
}
