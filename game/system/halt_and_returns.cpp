// The error halt, the bare returns whose addresses serve as no-routine
// values, and the sprite-tile offset.
#include "brmk_ram.h"
#include "brmk_routines.h"
#include "recomp_kit.h"

using namespace kit;
using namespace brmk;

// The game's error halt: points the VDP at colour 0 with no auto-increment
// and copies the HV counter there forever, so the screen shows moving bands
// of colour. Interrupts stay as they were. Never returns.
void func_0B6D20() {
    lea(absl(vdp_data_port), a6);               // $0B6D20  lea $C00000,a6
    movea<L>(a6, a0);                           // $0B6D26  movea.l a6,a0
    lea(disp(8, a6), a1);                       // $0B6D28  lea 8(a6),a1
    move<W>(imm(0x8F00), disp(4, a6));          // $0B6D2C  move.w #$8F00,4(a6)
    move<L>(imm(0xC0000000), disp(4, a6));      // $0B6D32  move.l #$C0000000,4(a6)
L_0B6D3A:
    move<W>(ind(a1), ind(a0));                  // $0B6D3A  move.w (a1),(a0)
    bra();                                      // $0B6D3C  bra.s $0B6D3A
    goto L_0B6D3A;
}

// An empty hook, called where a pool or slot table is exhausted.
void func_0C5B50() {
    rts();  // $0C5B50  rts
}

// The no-routine value stored in routine_hook.
void func_0C5B52() {
    rts();  // $0C5B52  rts
}

// A shared exit of a map-collision routine.
void func_0C5B54() {
    rts();  // $0C5B54  rts
}

// Derives the sprite tile offset from its configuration value:
// ((config + 3) asr 2 + 3) and $1FC. In: sprite_tile_config.
// Out: sprite_tile_offset and D0.w = the result.
void func_0AE234() {
    move<W>(absw(sprite_tile_config), d0);  // $0AE234  move.w ($FA02).w,d0
    addq<W>(3, d0);                         // $0AE238  addq.w #3,d0
    asr<W>(imm(2), d0);                     // $0AE23A  asr.w #2,d0
    addq<W>(3, d0);                         // $0AE23C  addq.w #3,d0
    andi<W>(imm(0x1FC), d0);                // $0AE23E  andi.w #$1FC,d0
    move<W>(d0, absw(sprite_tile_offset));  // $0AE242  move.w d0,($F9FE).w
    rts();                                  // $0AE246  rts
}
