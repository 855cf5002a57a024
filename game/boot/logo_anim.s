| The start-up logo's per-frame step and the repaint of its middle piece.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0003FC
| One frame of the start-up logo. While logo_comb_timer is not negative the
| horizontal-scroll table is rewritten so that the picture slides together
| from alternate lines (plane A -T on even lines, +T on odd, plane B 320
| everywhere). Every third call is a tick: piece 2's pixels are sent, and
| the step advances: 25 steps a cycle, one cycle per sprite piece, three
| cycles, then a pause of 180 calls. A tick of steps 1-24 closes the
| piece's pairs in (steps 1-12) and out again (13-24), flips its tiles at
| step 7 and back at step 20 with colour changes, moves and links its
| sprites (piece 1 spreads its halves apart, piece 2 is repainted growing,
| piece 3 slides right) and sets its end colours at step 24. The sprite
| table is reached with single command words after $40000003, so those of
| the ticks that also write colours land in VRAM $1C00-$1DFF. A tick with
| step 0 once the comb has finished ends the logo: $FF to the byte
| logo_done_flag and nothing else. In: none.
| Out: A4 = VDP control port, A5 = data port; D0 = 0 and auto-increment 2
| on the usual return. Clobbers D0-D7, A0-A3, A6.
        CHANGES func_0003FC, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, a6
func_0003FC:
        lea     (vdp_ctrl_port).l,a4
        lea     (vdp_data_port).l,a5
        move.w  (logo_comb_timer).w,d0
        bmi.s   .divider
        subq.w  #1,(logo_comb_timer).w
        move.l  #0x60000000,(a4)           | the scroll table at $2000
        move.w  d0,d1
        neg.w   d1
        move.w  #0x0140,d2                 | plane B off the screen
        moveq   #111,d3
.comb:  move.w  d1,(a5)
        move.w  d2,(a5)
        move.w  d0,(a5)
        move.w  d2,(a5)
        dbf     d3,.comb
.divider:
        subq.w  #1,(logo_tick_divider).w
        bpl.w   .exit
        move.w  #2,(logo_tick_divider).w
        tst.w   (logo_step).w
        bne.s   .tick
        tst.w   (logo_comb_timer).w
        bpl.s   .tick
        move.b  #0xFF,(logo_done_flag).l   | the logo is over
        rts
.tick:  addq.w  #1,(logo_step).w
        move.w  (logo_step).w,d7
        move.l  #0x49200001,(a4)           | tile $249: piece 2
        lea     (logo_piece2_pixels).w,a0
        move.w  #575,d0
.send:  move.l  (a0)+,(a5)
        dbf     d0,.send
        cmpi.w  #25,d7
        bne.s   .animate
        clr.w   (logo_step).w              | the cycle's last tick
        addq.w  #1,(logo_cycle).w
        cmpi.w  #2,(logo_cycle).w
        ble.w   .exit
        clr.w   (logo_cycle).w
        move.w  #180,(logo_tick_divider).w | the pause after the third cycle
        bra.w   .exit

.animate:
        move.l  #0x40000003,(a4)           | address bits 15-14 = 11
        move.w  #0x8F08,(a4)               | from one sprite entry to the next
        move.w  (logo_cycle).w,d6
        cmpi.w  #7,d7
        beq.s   .step7
        cmpi.w  #20,d7
        beq.w   .step20
        moveq   #-1,d4                     | closing in
        cmpi.w  #12,d7
        ble.w   .vertical
        moveq   #1,d4                      | opening out
        bra.w   .vertical

.step7: tst.w   d6
        bne.s   .step7_piece2
        move.l  #0xC00C0000,(a4)           | colour 6
        move.w  #0x00A0,(a5)
        move.l  #0xC0080000,(a4)           | colour 4
        move.w  #0x00A0,(a5)
        move.l  #0xC00A0000,(a4)           | colour 5
        move.w  #0x04E4,(a5)
        bra.s   .flip
.step7_piece2:
        cmpi.w  #1,d6
        bne.s   .step7_piece3
        move.l  #0xC0140000,(a4)           | colour 10
        move.w  #0x0A42,(a5)
        move.l  #0xC01A0000,(a4)           | colour 13
        move.w  #0x0A42,(a5)
        move.l  #0xC0060000,(a4)           | colour 3
        move.w  #0x0E86,(a5)
        bra.s   .flip
.step7_piece3:
        move.l  #0xC0160000,(a4)           | colour 11
        move.w  #0x008A,(a5)
        move.l  #0xC01C0000,(a4)           | colour 14
        move.w  #0x008A,(a5)
        move.l  #0xC0040000,(a4)           | colour 2
        move.w  #0x00CE,(a5)
.flip:  move.w  #0x1000,d1                 | upside down
        moveq   #-1,d4
        bra.s   .attributes

.step20:
        tst.w   d6
        bne.s   .step20_piece2
        move.l  #0xC00C0000,(a4)           | colour 6
        move.w  #0x04E4,(a5)
        move.l  #0xC0080000,(a4)           | colour 4
        move.w  #0x08E8,(a5)
        move.l  #0xC00A0000,(a4)           | colour 5
        move.w  #0x00A0,(a5)
        bra.s   .unflip
.step20_piece2:
        cmpi.w  #1,d6
        bne.s   .step20_piece3
        move.l  #0xC0140000,(a4)           | colour 10
        move.w  #0x0E86,(a5)
        move.l  #0xC01A0000,(a4)           | colour 13
        move.w  #0x0ECA,(a5)
        move.l  #0xC0060000,(a4)           | colour 3
        move.w  #0x0A42,(a5)
        bra.s   .unflip
.step20_piece3:
        move.l  #0xC0160000,(a4)           | colour 11
        move.w  #0x00CE,(a5)
        move.l  #0xC01C0000,(a4)           | colour 14
        move.w  #0x08EE,(a5)
        move.l  #0xC0040000,(a4)           | colour 2
        move.w  #0x008A,(a5)
.unflip:
        moveq   #0,d1                      | upright
        moveq   #1,d4

.attributes:
        tst.w   d6
        bne.s   .attributes_piece2
        move.w  #0x5C04,(vdp_ctrl_port).l
        lea     (logo_piece1_attr).w,a0
        bra.s   .rewrite
.attributes_piece2:
        cmpi.w  #1,d6
        bne.s   .attributes_piece3
        move.w  #0x5C94,(vdp_ctrl_port).l
        lea     (logo_piece2_attr).w,a0
        bra.s   .rewrite
.attributes_piece3:
        move.w  #0x5D24,(vdp_ctrl_port).l
        lea     (logo_piece3_attr).w,a0
.rewrite:
        bsr.w   func_000378

.vertical:
        move.w  d4,d1
        tst.w   d6
        bne.s   .vertical_piece2
        move.w  #0x5C00,(vdp_ctrl_port).l
        lea     (logo_piece1_y).w,a0
        bra.s   .move
.vertical_piece2:
        cmpi.w  #1,d6
        bne.s   .vertical_piece3
        move.w  #0x5C90,(vdp_ctrl_port).l
        lea     (logo_piece2_y).w,a0
        bra.s   .move
.vertical_piece3:
        move.w  #0x5D20,(vdp_ctrl_port).l
        lea     (logo_piece3_y).w,a0
.move:  bsr.w   func_000362

        moveq   #0,d1
        move.w  d7,d1
        divu.w  #3,d1                      | a third of the step
        move.w  d1,d5
        tst.w   d6
        bne.w   .piece2

        move.w  #0x5C06,(vdp_ctrl_port).l  | piece 1: X
        lsl.w   #2,d1                      | the halves spread apart
        moveq   #104,d3
        sub.w   d7,d3
        bsr.w   func_00038A
        move.w  #0x5C02,(vdp_ctrl_port).l  | links: sprites 0 .. q + 1
        move.w  d5,d1
        moveq   #1,d2
        moveq   #0,d3
        bsr.w   func_0003D8
        move.w  #0x04E4,d0
        bsr.w   func_00080E
        bra.w   .exit

.piece2:
        cmpi.w  #1,d6
        bne.s   .piece3
        move.w  #0x5C8A,(vdp_ctrl_port).l  | sprite 17 links to 18
        move.w  #0x0C12,(a5)
        move.w  d5,d1                      | then sprites 18 .. 19 + q
        moveq   #19,d2
        moveq   #0,d3
        bsr.w   func_0003D8
        move.w  #0x0E86,d0
        bsr.w   func_00080E
        lea     (logo_piece2_pixels).w,a0
        move.w  #575,d0
.clear: clr.l   (a0)+
        dbf     d0,.clear
        move.w  d5,d0
        add.w   d0,d0
        addq.w  #4,d0
        cmpi.w  #16,d0
        ble.s   .width
        moveq   #16,d0
.width: moveq   #48,d3                     | the left edge: 48 - w
        sub.w   d0,d3
        movea.w #15,a1                     | the right edge: 15 + w
        adda.w  d0,a1
        bsr.w   func_00083C
        bra.s   .exit

.piece3:
        move.w  #0x5D26,(vdp_ctrl_port).l  | piece 3: X, sliding right
        move.w  #152,d3
        add.w   d7,d3
        bsr.w   func_0003B6
        move.w  #0x5D1A,(vdp_ctrl_port).l  | sprite 35 links to 36
        move.w  #0x0C24,(a5)
        move.w  d5,d1                      | then sprites 36 .. 37 + q
        moveq   #37,d2
        moveq   #0,d3
        bsr.w   func_0003D8
        move.w  #0x00CE,d0
        bsr.w   func_00080E

.exit:  move.w  #0x8F02,(a4)
        moveq   #0,d0
        rts

        CODE    0x00083C
| Repaints piece 2 of the logo (the caller clears it first): nine bands of
| six lines, the edges moving by the signed steps of logo_edge_steps (left
| by -e, right by +e), read upward for the first 27 lines, kept for the
| 28th, then read downward and negated. A band with a positive count c
| paints its first c lines from edge to edge (colour 13 on its first line,
| no further left than column 8 there; colour 3 where c is 1; colour 10
| otherwise), the line where c reaches 0 a colour-3 span of the next
| logo_repaint_spans length at the left edge; a band with a negative count
| paints nothing. Lines 6-7 of each band stay clear.
| In: D3 = left edge column (high word 0), A1 = right edge column.
| Clobbers D0-D7, A0-A3, A6 and logo_fill_pattern.
        CHANGES func_00083C, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a6
func_00083C:
        lea     (logo_piece2_pixels).w,a6
        lea     logo_band_heights(pc),a0
        lea     logo_edge_steps(pc),a2
        lea     logo_repaint_spans(pc),a3
        moveq   #0,d7                      | the line number
        moveq   #8,d0
.band:  move.b  (a0)+,d6
        ext.w   d6
        moveq   #5,d5
.line:  move.l  #0xAAAAAAAA,(logo_fill_pattern).w
        cmpi.w  #27,d7
        bcs.s   .step_up
        beq.s   .step                      | line 27 keeps the last step
        move.b  -(a2),d4
        neg.b   d4
        bra.s   .step
.step_up:
        move.b  (a2)+,d4
.step:  ext.w   d4
        sub.w   d4,d3
        adda.w  d4,a1
        addq.w  #1,d7
        tst.w   d6
        bmi.s   .next
        beq.s   .span
        move.l  d3,d1
        swap    d1                         | the left edge as a position
        move.l  a1,d2
        swap    d2                         | the right edge
        cmpi.w  #1,d6
        bne.s   .first
        move.l  #0x33333333,(logo_fill_pattern).w
.first: cmpi.w  #5,d5
        bne.s   .paint
        move.l  #0xDDDDDDDD,(logo_fill_pattern).w
        cmpi.w  #8,d3
        bge.s   .paint
        move.l  #0x00080000,d1
.paint: bsr.w   func_0007C6
        bra.s   .next
.span:  move.l  #0x33333333,(logo_fill_pattern).w
        move.l  d3,d1
        swap    d1
        moveq   #0,d2
        move.b  (a3)+,d2
        ext.w   d2
        add.w   d3,d2
        swap    d2                         | left + s
        bsr.w   func_0007C6
.next:  addq.l  #4,a6
        subq.w  #1,d6
        dbf     d5,.line
        lea     0xE8(a6),a6
        dbf     d0,.band
        rts
