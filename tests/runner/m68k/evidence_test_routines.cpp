// Three translated routines for the miss-classification tests: only their
// entries matter (a miss past an entry is an interior label of it).
#include "recomp_kit.h"

using namespace kit;

void func_001000() { rts(); }  // $001000  rts
void func_001100() { rts(); }  // $001100  rts
void func_002000() { rts(); }  // $002000  rts
