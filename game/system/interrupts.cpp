// The game's interrupt routines: the vertical-blank handler, the bare RTE
// routines that stand in when no raster effect runs, and the plane-A raster
// routine of the horizontal blank.
#include "brmk_ram.h"
#include "brmk_routines.h"
#include "recomp_kit.h"

using namespace kit;
using namespace brmk;

// The vertical-blank handler: hands the armed flag to the waiting loop,
// counts the frame, ticks the sound interface and reads the joypads.
// In: interrupt entry. Out: all registers restored.
void func_0B5FF0() {
    movem<L>(d0 - d7 / a0 - a6, predec(sp));                   // $0B5FF0  movem.l d0-d7/a0-a6,-(sp)
    move<B>(absw(vblank_armed_flag), absw(vblank_done_flag));  // $0B5FF4  move.b ($FC0F).w,($FC0E).w
    addq<W>(1, absw(frame_counter));                           // $0B5FFA  addq.w #1,($E390).w
    if (jsr(absl(0x1FDC20), 0x0B5FFE, 0x0B6004)) return;       // $0B5FFE  jsr $1FDC20
    if (bsr_w(0x0B6E8A, 0x0B6004, 0x0B6008)) return;           // $0B6004  bsr.w $0B6E8A
    movem<L>(postinc(sp), d0 - d7 / a0 - a6);                  // $0B6008  movem.l (sp)+,d0-d7/a0-a6
    rte();                                                     // $0B600C  rte
}

// An interrupt routine that does nothing. In, out: interrupt entry and exit.
void func_0B600E() {
    rte();  // $0B600E  rte
}

// An interrupt routine that does nothing (the first H-blank target at
// start-up). In, out: interrupt entry and exit.
void func_0B6010() {
    rte();  // $0B6010  rte
}

// H-blank raster routine for plane A: sets the plane's vertical scroll to the
// next word of the raster table minus the running line count.
// In: interrupt entry, A6 = VDP data port, y_accel = table read pointer.
// Out: all registers kept; raster_line + 1, y_accel + 2.
void func_0AE182() {
    move_to_usp(a0);                                // $0AE182  move.l a0,usp
    move<W>(d0, predec(sp));                        // $0AE184  move.w d0,-(sp)
    move<L>(imm(0x40000010), disp(4, a6));          // $0AE186  move.l #$40000010,4(a6)
    addq<W>(1, absw(raster_line));                  // $0AE18E  addq.w #1,($F850).w
    movea<L>(absw(y_accel), a0);                    // $0AE192  movea.l ($F84C).w,a0
    move<W>(postinc(a0), d0);                       // $0AE196  move.w (a0)+,d0
    sub<W>(absw(raster_line), d0);                  // $0AE198  sub.w ($F850).w,d0
    move<W>(d0, ind(a6));                           // $0AE19C  move.w d0,(a6)
    move<L>(a0, absw(y_accel));                     // $0AE19E  move.l a0,($F84C).w
    move<W>(postinc(sp), d0);                       // $0AE1A2  move.w (sp)+,d0
    move_from_usp(a0);                              // $0AE1A4  move.l usp,a0
    rte();                                          // $0AE1A6  rte
}
