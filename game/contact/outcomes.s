| The outcomes the contact handlers end in: points with the collect
| sound and sparkle, points alone, deletion, removal that gives the layout
| slot back, and the attach of the touched object to the player; and the
| two position tests a handler asks before it takes an object. Every
| routine takes A0 = the touched object and A2 = the current player record.
| The outcome chain keeps none of D0-D2 or A5 (the deletion leaves A5 at
| the free-record stack).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B0298
| Collected with points: the collect sound (D0 kept around it) and a
| sparkle (effect 33) over the object, then on into the points.
| In: A0, D3 = points (long).
        CHANGES func_0B0298, func_1FD922, func_0A4D0C, func_0B02AC
func_0B0298:
        move.l  d0,-(sp)
        move.w  #12,d0
        jsr     (func_1FD922).l            | the collect sound
        move.l  (sp)+,d0
        jsr     (func_0A4D0C).l            | the sparkle
        ENDS_AT func_0B0298, 0x0B0298, 0x0B02AC

| Points: the points display (effect 36, which adds D3 to the score when
| the amount is one it shows) 16 pixels above the object, then on into
| the deletion. With no free effect record the points are lost.
| In: A0, D3 = points (long).
        CHANGES func_0B02AC, d0, d1, d2, func_0A4DF4, func_0B02BE
func_0B02AC:
        moveq   #36,d0
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        subi.w  #16,d2
        jsr     (func_0A4DF4).l
        ENDS_AT func_0B02AC, 0x0B02AC, 0x0B02BE

| Deletion: the object goes, its layout slot keeps the spawned mark so it
| does not come back, and it is not drawn this frame. In: A0.
        CHANGES func_0B02BE, func_0A6F62
func_0B02BE:
        jsr     (func_0A6F62).l
        st      (object_no_draw_flag).w
        rts
        ENDS_AT func_0B02BE, 0x0B02BE, 0x0B02CA

| Removal: the layout slot gets the object's layout word back (so the
| object comes again when its slot is in view), the object goes and is
| not drawn this frame. In: A0.
        CHANGES func_0B02CA, func_0A6F0A
func_0B02CA:
        jsr     (func_0A6F0A).l
        st      (object_no_draw_flag).w
        rts
        ENDS_AT func_0B02CA, 0x0B02CA, 0x0B02D6

| Attach: the player takes the object. No further object is taken with
| the action button this frame (contact_flag cleared); the player's latch
| is set, it keeps the object's kind and contact kind and the object
| itself, and its air state ends; the object goes into contact state 1
| and is not drawn this frame. Only the main character marks an object
| not marked before (held_letgo_mark byte := $FF).
| In: A0 = the object, A2 = the player record. Out: registers kept.
        CHANGES func_0B02D6
func_0B02D6:
        clr.b   (contact_flag).w
        st      player_third_latch(a2)
        move.w  object_kind(a0),attached_kind(a2)
        move.b  object_type_index(a0),player_held_kind(a2)
        move.l  a0,player_attached(a2)
        clr.b   player_reach_up(a2)
        move.b  #1,object_contact_state(a0)
        st      (object_no_draw_flag).w
        tst.b   (alt_character_flag).w
        bne.s   .done
        tst.w   held_letgo_mark(a0)
        bne.s   .done
        st      held_letgo_mark(a0)
.done:  rts
| The room up to the stand test holds nothing this program reaches.
        .fill   (0x0B0318 - 0x0B02D6 - (. - func_0B02D6)) / 2, 2, 0x4AFC
        ENDS_AT func_0B02D6, 0x0B02D6, 0x0B0318

| Stand test: is the player at the object, within 4 pixels of its X on
| either side and within the 8 pixels at and above its Y? Unsigned words
| with wrap, tested in the order X - 4 <= PX, PY <= Y, PX <= X + 4,
| Y - 8 <= PY; below X 4 the first bound wraps.
| In: A0, A2. Out: D0 = 1 or 0 by a quick load (Z set for 0). Clobbers D1.
        CHANGES func_0B0318, d0, d1
func_0B0318:
        move.w  object_x(a0),d1
        subq.w  #4,d1
        cmp.w   object_x(a2),d1
        bhi.s   .no
        move.w  object_y(a0),d0
        cmp.w   object_y(a2),d0
        bcs.s   .no
        addq.w  #8,d1
        cmp.w   object_x(a2),d1
        bcs.s   .no
        subq.w  #8,d0
        cmp.w   object_y(a2),d0
        bhi.s   .no
        moveq   #1,d0
        rts
.no:    moveq   #0,d0
        rts
        ENDS_AT func_0B0318, 0x0B0318, 0x0B0340

| Below test: is the player's top edge (Y minus its height) within the 8
| pixels at and above the object's Y, and its X within 8 pixels of the
| object's X? Unsigned words with wrap, in the order X - 8 <= PX,
| T <= Y, PX <= X + 8, Y - 8 <= T; below X 8 the first bound wraps.
| In: A0, A2. Out: D0 = 1 or 0 by a quick load (Z set for 0).
| Clobbers D1, D2.
        CHANGES func_0B0340, d0, d1, d2
func_0B0340:
        move.w  object_x(a0),d1
        subq.w  #8,d1
        cmp.w   object_x(a2),d1
        bhi.s   .no
        move.w  object_y(a2),d2
        sub.w   object_height(a2),d2
        move.w  object_y(a0),d0
        cmp.w   d0,d2
        bhi.s   .no
        addi.w  #16,d1
        cmp.w   object_x(a2),d1
        bcs.s   .no
        subq.w  #8,d0
        cmp.w   d2,d0
        bhi.s   .no
        moveq   #1,d0
        rts
.no:    moveq   #0,d0
        rts
        ENDS_AT func_0B0340, 0x0B0340, 0x0B036E
