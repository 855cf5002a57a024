| The frame waits: every game loop paces itself with one of these, polling
| vblank_done_flag, which the vertical-blank handler sets from
| vblank_armed_flag.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B61C0
| Waits for the next vertical blank. In: none. Out: flags only.
| ST arms the flag in the room the routine has (as MOVE.B #$FF would, in
| the same time).
        CHANGES func_0B61C0
func_0B61C0:
        st.b    (vblank_armed_flag).w
        clr.b   (vblank_done_flag).w
.wait:  tst.b   (vblank_done_flag).w
        POLL
        beq.s   .wait
        rts

| The level loop's wait when the line effect is on: returns at the vertical
| blank or when the beam reaches line 209, whichever comes first, and at
| once when the blank is in progress with the done flag already set.
| Out: D0.w = 209, A0 = HV counter port, A1 = VDP status port; D1.w = VDP
| status when the done flag was already set. Clears the armed flag when it
| stops at line 209. The loop polls like ordinary code: it is not a wait
| for an interrupt alone.
        CHANGES func_0B61D0, d0, d1, a0, a1
func_0B61D0:
        move.w  #209,d0
        lea     (vdp_hv_counter).l,a0
        lea     (vdp_ctrl_port).l,a1
        tst.b   (vblank_done_flag).w
        beq.s   .arm
        move.w  (a1),d1
        btst    #3,d1                      | the blank is in progress
        beq.s   .arm
.done:  clr.b   (vblank_done_flag).w
        rts
.arm:   clr.b   (vblank_done_flag).w
        move.b  #0xFF,(vblank_armed_flag).w
.wait:  tst.b   (vblank_done_flag).w
        bne.s   .done
        cmp.b   (a0),d0
        bne.s   .wait
        clr.b   (vblank_armed_flag).w
        rts

| The level loop's wait: accepts a done flag left over from an earlier blank
| (a frame that overran goes on at once), else waits for the next blank.
| Out: D0.w = VDP status when the done flag was already set.
        CHANGES func_0B620E, d0
func_0B620E:
        move.b  #0xFF,(vblank_armed_flag).w
        tst.b   (vblank_done_flag).w
        beq.s   .wait
        move.w  (vdp_ctrl_port).l,d0
        btst    #3,d0
.wait:  tst.b   (vblank_done_flag).w
        POLL
        beq.s   .wait
        clr.b   (vblank_done_flag).w
        rts

| Waits D7.w + 1 vertical blanks. In: D7.w = N - 1. Out: D7.w = $FFFF.
        CHANGES func_0B6230, d7, func_0B61C0
func_0B6230:
        bsr.s   func_0B61C0
        dbf     d7,func_0B6230
        rts

| Waits D7.w + 1 vertical blanks, or until Start, A, B or C is held after a
| blank. In: D7.w = N - 1. Out: D0 kept; D7.w = $FFFF when all frames
| passed, else the count left.
        CHANGES func_0B6238, d7, func_0B61C0
func_0B6238:
        move.w  d0,-(sp)
.next:  bsr.s   func_0B61C0
        move.b  (joypad_buttons).w,d0
        andi.b  #0xF0,d0
        bne.s   .done
        dbf     d7,.next
.done:  move.w  (sp)+,d0
        rts

        CODE    0x0B67AC
| Waits until Start, A, B and C are all released (a plain busy poll of the
| joypad byte, which only the vertical-blank handler changes). Out: D0 kept.
        CHANGES func_0B67AC
func_0B67AC:
        move.w  d0,-(sp)
.held:  move.b  (joypad_buttons).w,d0
        andi.b  #0xF0,d0
        bne.s   .held
        move.w  (sp)+,d0
        rts
