| The behaviours' contact tests: the box test of an object against another
| record with a margin, the contact walk over the current player and the
| live objects ahead of the kind-8 part of the run list, and the trim of the
| frame box by a number of pixels.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ADCDE
| The box of A0 against the box of A5, both pulled in by the margin on
| every side (pushed out when it is negative). A box is its X less the half
| width to its left edge, its Y less the height to its top and its Y at the
| bottom; A0's right edge is its left edge plus its width, A5's left edge
| its right edge less its width, so the two agree only while a width is
| twice its half width. Word arithmetic, signed compares: touching edges
| overlap.
| In: A0 = the object, A5 = the other record, D0.w = the margin m.
| Out: D0.l = 0 (Z) when the boxes meet, -1 (N) when not; D2.w = m,
| D3.w = 2m. Clobbers D1.w; the upper words of D1-D3, A0 and A5 kept.
        CHANGES func_0ADCDE, d0, d1, d2, d3
func_0ADCDE:
        move.w  d0,d2
        move.w  d0,d3
        add.w   d3,d3
        move.w  object_x(a0),d0
        sub.w   object_half_width(a0),d0
        add.w   d2,d0                      | A0's left edge
        move.w  object_x(a5),d1
        add.w   object_half_width(a5),d1
        sub.w   d2,d1                      | A5's right edge
        cmp.w   d0,d1
        blt.s   .apart
        add.w   object_width(a0),d0
        sub.w   d3,d0                      | A0's right edge
        sub.w   object_width(a5),d1
        add.w   d3,d1                      | A5's left edge
        cmp.w   d0,d1
        bgt.s   .apart
        move.w  object_y(a0),d0
        sub.w   object_height(a0),d0
        add.w   d2,d0                      | A0's top
        move.w  object_y(a5),d1
        sub.w   d2,d1                      | A5's bottom
        cmp.w   d0,d1
        blt.s   .apart
        move.w  object_y(a0),d0
        sub.w   d2,d0                      | A0's bottom
        sub.w   object_height(a5),d1
        add.w   d3,d1                      | A5's top
        cmp.w   d0,d1
        bgt.s   .apart
        moveq   #0,d0
        rts
.apart: moveq   #-1,d0
        rts
        .fill   (0x0ADD38 - 0x0ADCDE - (. - func_0ADCDE)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADCDE, 0x0ADCDE, 0x0ADD38

| The contact walk. The current player is tested first, every time, by the
| box test with no margin; then the object's own box, 4 pixels in on every
| side, against the box of every entry of object_run_list ahead of
| object_run_split (the objects not of kind 8), by strict compares: the
| object itself and kinds above 8 (free records among them) are passed
| over. The handler is called for each record touched, with the low words
| of D0-D3 kept on the stack around it (they come back sign-extended).
| In: A0 = the object, A1 = the handler, entered by JSR (A1) with A0 and
| A2 = the record touched; it must keep A0, A1, A4 and A5.
| Out: none. Clobbers D0-D3, D7, A2, A4, A5.
        CHANGES func_0ADD38, d0, d1, d2, d3, d7, a2, a4, a5
func_0ADD38:
        movea.l (player_object_ptr).w,a5
        moveq   #0,d0
        bsr.s   func_0ADCDE
        bmi.s   .objects
        movea.l a5,a2
        jsr     (a1)
.objects:
        movem.w object_box_left(a0),d0/d2  | left and top
        move.w  d0,d1
        addq.w  #4,d0                      | inner left
        add.w   object_width(a0),d1
        subq.w  #4,d1                      | inner right
        move.w  d2,d3
        addq.w  #4,d2                      | inner top
        add.w   object_height(a0),d3
        subq.w  #4,d3                      | inner bottom
        movea.l #0xFF000000+object_run_list,a5
        movea.l (object_run_split).w,a4
.next:  cmpa.l  a4,a5
        bcc.s   .done
        movea.l (a5)+,a2
        cmpa.l  a0,a2
        beq.s   .next
        move.b  object_kind(a2),d7
        cmpi.b  #8,d7                      | kinds 0-8 only, free records above
        bhi.s   .next
        cmp.w   object_box_left(a2),d1
        ble.s   .next
        move.w  object_box_left(a2),d7
        add.w   object_width(a2),d7
        cmp.w   d7,d0
        bge.s   .next
        cmp.w   object_box_top(a2),d3
        ble.s   .next
        move.w  object_box_top(a2),d7
        add.w   object_height(a2),d7
        cmp.w   d7,d2
        bge.s   .next
        movem.w d0-d3,-(sp)
        jsr     (a1)
        movem.w (sp)+,d0-d3
        bra.s   .next
.done:  rts
        .fill   (0x0ADDB0 - 0x0ADD38 - (. - func_0ADD38)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADD38, 0x0ADD38, 0x0ADDB0

| Trims the frame box by n pixels: width and height less n, clamped at 0;
| the origin moves right and down by h = n / 2 (arithmetic) and the half
| width drops by h, clamped at 0.
| In: A0 = the object, D0.w = n. Out: D0.w = h (the upper word kept).
        CHANGES func_0ADDB0, d0
func_0ADDB0:
        sub.w   d0,object_frame_width(a0)
        bpl.s   .height
        clr.w   object_frame_width(a0)
.height:
        sub.w   d0,object_frame_height(a0)
        bpl.s   .origin
        clr.w   object_frame_height(a0)
.origin:
        asr.w   #1,d0
        add.w   d0,object_box_left(a0)
        add.w   d0,object_box_top(a0)
        sub.w   d0,object_frame_half_width(a0)
        bpl.s   .done
        clr.w   object_frame_half_width(a0)
.done:  rts
        .fill   (0x0ADDDA - 0x0ADDB0 - (. - func_0ADDB0)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADDB0, 0x0ADDB0, 0x0ADDDA
