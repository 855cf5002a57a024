// The frame waits: every game loop paces itself with one of these, polling
// vblank_done_flag, which the vertical-blank handler sets from
// vblank_armed_flag.
#include "brmk_ram.h"
#include "brmk_routines.h"
#include "recomp_kit.h"

using namespace kit;
using namespace brmk;

// Waits for the next vertical blank. In: none. Out: flags only.
void func_0B61C0() {
    move<B>(imm(0xFF), absw(vblank_armed_flag));  // $0B61C0  move.b #$FF,($FC0F).w
    clr<B>(absw(vblank_done_flag));               // $0B61C6  clr.b ($FC0E).w
L_0B61CA:
    tst<B>(absw(vblank_done_flag));               // $0B61CA  tst.b ($FC0E).w
    if (beq_s()) {                                // $0B61CE  beq.s $0B61CA
        irq_poll();
        goto L_0B61CA;
    }
    rts();                                        // $0B61D0  rts
}

// The level loop's wait when the line effect is on: returns at the vertical
// blank or when the beam reaches line 209, whichever comes first, and at
// once when the blank is in progress with the done flag already set.
// Out: D0.w = 209, A0 = HV counter port, A1 = VDP status port; D1.w = VDP
// status when the done flag was already set. Clears the armed flag when it
// stops at line 209.
void func_0B61D0() {
    move<W>(imm(0x00D1), d0);                     // $0B61D0  move.w #$D1,d0
    lea(absl(vdp_hv_counter), a0);                // $0B61D4  lea $C00008,a0
    lea(absl(vdp_ctrl_port), a1);                 // $0B61DA  lea $C00004,a1
    tst<B>(absw(vblank_done_flag));               // $0B61E0  tst.b ($FC0E).w
    if (beq_s()) goto L_0B61F4;                   // $0B61E4  beq.s $0B61F4
    move<W>(ind(a1), d1);                         // $0B61E6  move.w (a1),d1
    btst(imm(3), d1);                             // $0B61E8  btst #3,d1
    if (beq_s()) goto L_0B61F4;                   // $0B61EC  beq.s $0B61F4
L_0B61EE:
    clr<B>(absw(vblank_done_flag));               // $0B61EE  clr.b ($FC0E).w
    return rts();                                 // $0B61F2  rts
L_0B61F4:
    clr<B>(absw(vblank_done_flag));               // $0B61F4  clr.b ($FC0E).w
    move<B>(imm(0xFF), absw(vblank_armed_flag));  // $0B61F8  move.b #$FF,($FC0F).w
L_0B61FE:
    tst<B>(absw(vblank_done_flag));               // $0B61FE  tst.b ($FC0E).w
    if (bne_s()) goto L_0B61EE;                   // $0B6202  bne.s $0B61EE
    cmp<B>(ind(a0), d0);                          // $0B6204  cmp.b (a0),d0
    if (bne_s()) goto L_0B61FE;                   // $0B6206  bne.s $0B61FE
    clr<B>(absw(vblank_armed_flag));              // $0B6208  clr.b ($FC0F).w
    rts();                                        // $0B620C  rts
}

// The level loop's wait: accepts a done flag left over from an earlier blank
// (a frame that overran goes on at once), else waits for the next blank.
// Out: D0.w = VDP status when the done flag was already set.
void func_0B620E() {
    move<B>(imm(0xFF), absw(vblank_armed_flag));  // $0B620E  move.b #$FF,($FC0F).w
    tst<B>(absw(vblank_done_flag));               // $0B6214  tst.b ($FC0E).w
    if (beq_s()) goto L_0B6224;                   // $0B6218  beq.s $0B6224
    move<W>(absl(vdp_ctrl_port), d0);             // $0B621A  move.w $C00004,d0
    btst(imm(3), d0);                             // $0B6220  btst #3,d0
L_0B6224:
    tst<B>(absw(vblank_done_flag));               // $0B6224  tst.b ($FC0E).w
    if (beq_s()) {                                // $0B6228  beq.s $0B6224
        irq_poll();
        goto L_0B6224;
    }
    clr<B>(absw(vblank_done_flag));               // $0B622A  clr.b ($FC0E).w
    rts();                                        // $0B622E  rts
}

// Waits D7.w + 1 vertical blanks. In: D7.w = N - 1. Out: D7.w = $FFFF.
void func_0B6230() {
L_0B6230:
    if (bsr_s(func_0B61C0, 0x0B6230, 0x0B6232)) return;  // $0B6230  bsr.s $0B61C0
    if (dbf(d7)) goto L_0B6230;                          // $0B6232  dbf d7,$0B6230
    rts();                                               // $0B6236  rts
}

// Waits D7.w + 1 vertical blanks, or until Start, A, B or C is held after a
// blank. In: D7.w = N - 1. Out: D0 kept; D7.w = $FFFF when all frames
// passed, else the count left.
void func_0B6238() {
    move<W>(d0, predec(sp));                             // $0B6238  move.w d0,-(sp)
L_0B623A:
    if (bsr_s(func_0B61C0, 0x0B623A, 0x0B623C)) return;  // $0B623A  bsr.s $0B61C0
    move<B>(absw(joypad_buttons), d0);                   // $0B623C  move.b ($E3C7).w,d0
    andi<B>(imm(0xF0), d0);                              // $0B6240  andi.b #$F0,d0
    if (bne_s()) goto L_0B624A;                          // $0B6244  bne.s $0B624A
    if (dbf(d7)) goto L_0B623A;                          // $0B6246  dbf d7,$0B623A
L_0B624A:
    move<W>(postinc(sp), d0);                            // $0B624A  move.w (sp)+,d0
    rts();                                               // $0B624C  rts
}

// Waits until Start, A, B and C are all released (a plain busy poll of the
// joypad byte, which only the vertical-blank handler changes). Out: D0 kept.
void func_0B67AC() {
    move<W>(d0, predec(sp));            // $0B67AC  move.w d0,-(sp)
L_0B67AE:
    move<B>(absw(joypad_buttons), d0);  // $0B67AE  move.b ($E3C7).w,d0
    andi<B>(imm(0xF0), d0);             // $0B67B2  andi.b #$F0,d0
    if (bne_s()) goto L_0B67AE;         // $0B67B6  bne.s $0B67AE
    move<W>(postinc(sp), d0);           // $0B67B8  move.w (sp)+,d0
    rts();                              // $0B67BA  rts
}
