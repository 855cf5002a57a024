| Three small movers: a flyer that remembers where it was one, two and
| three frames ago and is deleted by any map contact; a follower held in
| front of and above the object it belongs to; and a mover deleted once it
| has left the visible window.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AD78E
| The trail flyer. The offset back to the position before its last move
| (0 on the first frame) is added to the older offsets as they shift one
| slot back, so each pair stays relative to where it is now (a byte each:
| more than 127 pixels wraps). Map contact found from the last move
| deletes it after the shift, before it moves again.
| In: A0 = the object, A1 = its type descriptor.
| Out: none. Clobbers D0-D4 and what the move does.
| Its list names D0-D4; what the move and the closing routine it runs
| change comes with them.
        CHANGES func_0AD78E, d0, d1, d2, d3, d4, func_0A9484, func_0A94EE, func_0A9A64
func_0AD78E:
        move.w  (a0),d0                    | object_x
        move.w  object_y(a0),d1
        btst    #0,object_trail_flags(a0)
        bne.s   .shift
        bset    #0,object_trail_flags(a0)
        move.w  (a0),object_trail_x(a0)    | first frame: no move yet
        move.w  object_y(a0),object_trail_y(a0)
.shift: move.w  object_trail_x(a0),d2
        sub.w   d0,d2                      | dx back to where it was
        move.w  object_trail_y(a0),d3
        sub.w   d1,d3
        move.b  object_trail_offsets+2(a0),d4      | two frames ago becomes three
        ext.w   d4
        add.w   d2,d4
        move.b  d4,object_trail_offsets+4(a0)
        move.b  object_trail_offsets+3(a0),d4
        ext.w   d4
        add.w   d3,d4
        move.b  d4,object_trail_offsets+5(a0)
        move.b  object_trail_offsets(a0),d4        | one frame ago becomes two
        ext.w   d4
        add.w   d2,d4
        move.b  d4,object_trail_offsets+2(a0)
        move.b  object_trail_offsets+1(a0),d4
        ext.w   d4
        add.w   d3,d4
        move.b  d4,object_trail_offsets+3(a0)
        move.b  d2,object_trail_offsets(a0)
        move.b  d3,object_trail_offsets+1(a0)
        move.b  object_map_flags(a0),d4
        beq.w   .move
        jmp     (func_0A9A64).l
.move:  move.w  d0,object_trail_x(a0)
        move.w  d1,object_trail_y(a0)
        jsr     (func_0A9484).l
        jmp     (func_0A94EE).l
        ENDS_AT func_0AD78E, 0x0AD78E, 0x0AD812

        CODE    0x0ADA96
| The attached follower: its leader's facing, 181 pixels to the right of
| the leader (to the left while the leader's facing is negative) and 33
| above it, the fraction words left alone; then its box from its
| next animation frame. The leader pointer is trusted as its creator set
| it. Returns to the update itself, without the closing routine.
| In: A0 = the object. Out: none. Clobbers D0, A5 and what the frame box
| stepper does.
        CHANGES func_0ADA96, d0, a5, func_0ADDEA
func_0ADA96:
        movea.l object_leader(a0),a5
        move.w  #181,d0
        move.b  object_facing_x(a5),object_facing_x(a0)
        bpl.s   .place
        neg.w   d0
.place: add.w   (a5),d0                    | object_x
        move.w  d0,(a0)
        move.w  object_y(a5),d0
        subi.w  #33,d0
        move.w  d0,object_y(a0)
        bsr.w   func_0ADDEA
        rts
        ENDS_AT func_0ADA96, 0x0ADA96, 0x0ADABE

| The off-screen mover: deleted once the window test before it has found
| it outside the visible window; else both speeds applied by their
| directions.
| In: A0 = the object. Out: none. Clobbers D0.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0ADABE, a0, a1
func_0ADABE:
        tst.b   (object_no_draw_flag).w
        beq.s   .move
        bra.w   func_0A9A64
.move:  bsr.w   func_0ADB74
        bra.w   func_0A94EE
        ENDS_AT func_0ADABE, 0x0ADABE, 0x0ADAD0
