| The entry screen's two gliders between the keyboard and the slots: the
| slot marker, which hovers above the slot the next character goes to, and
| the flying glyph, which carries a picked character from its key to that
| slot. Both make one step more each frame than in the frame before.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C198E
| The slot marker, once a frame. At rest it sets up a glide toward the
| point 16 pixels above the current slot (every frame, even when already
| there: a glide of no steps); then, in the same frame, it makes up to
| speed + 1 steps, the speed one more each frame, and comes to rest when
| the steps run out. Sprite entry 4 is written from its pixels.
| In: password_entry_index, the marker fields. Out: the marker fields,
| sprite entry 4. Clobbers D0-D3, the low bytes of D5-D7, A0.
        CHANGES func_0C198E, d0, d1, d2, d3, a0, func_0C1F52
func_0C198E:
        tst.b   (password_marker_moving).l
        bne.s   .glide
        moveq   #0,d0
        move.b  (password_entry_index).l,d0
        lsl.w   #2,d0
        lea     (password_slot_positions).l,a0
        move.w  0(a0,d0.w),d3
        subi.w  #16,d3                     | hover above the slot
        move.w  2(a0,d0.w),d2
        move.w  (password_marker_x).l,d0
        move.w  (password_marker_y).l,d1
        bsr.w   func_0C1F52
        move.l  d0,(password_marker_step_x).l
        move.l  d1,(password_marker_step_y).l
        move.w  d2,(password_marker_steps).l
        sne     (password_marker_moving).l
        clr.w   (password_marker_speed).l
.glide: move.w  (password_marker_speed).l,d0
        addq.w  #1,(password_marker_speed).l
.step:  move.l  (password_marker_step_x).l,d1
        add.l   d1,(password_marker_x).l
        move.l  (password_marker_step_y).l,d1
        add.l   d1,(password_marker_y).l
        subq.w  #1,(password_marker_steps).l
        bne.s   .more
        clr.b   (password_marker_moving).l
        bra.s   .sprite
.more:  dbf     d0,.step
.sprite:
        lea     (sprite_table+32).w,a0
        move.w  (password_marker_y).l,d0
        addi.w  #128,d0
        move.w  d0,(a0)+
        move.w  #0x0505,(a0)+              | 2 x 2 tiles, link 5
        move.w  #0x00E9,(a0)+              | palette 0, tile $0E9
        move.w  (password_marker_x).l,d0
        addi.w  #128,d0
        move.w  d0,(a0)
        rts
        ENDS_AT func_0C198E, 0x0C198E, 0x0C1A3E

        CODE    0x0C1A3E
| The flying glyph, once a frame. While it flies it makes up to speed + 1
| steps, the speed one more each frame; on the last step it lands: parked
| at pixel (-32, -32) (the fractions stay), its tiles copied into the
| slot's, the character stored and the slot moved on. Sprite entry 1 is
| written from its pixels, flying or not.
| In: the glyph fields, A6 = the data port. Out: the glyph fields, sprite
| entry 1; at a landing the slot's tiles, password_chars and the entry
| index. Clobbers D0, D1, A0 and, at a landing, what the tile copy, the
| store and the slot move clobber.
        CHANGES func_0C1A3E, d0, d1, a0, func_0C17F2, func_0C233C, func_0C2136
func_0C1A3E:
        tst.b   (password_glyph_flying).l
        beq.s   .sprite
        move.w  (password_glyph_speed).l,d0
        addq.w  #1,(password_glyph_speed).l
.step:  move.l  (password_glyph_step_x).l,d1
        add.l   d1,(password_glyph_x).l
        move.l  (password_glyph_step_y).l,d1
        add.l   d1,(password_glyph_y).l
        subq.w  #1,(password_glyph_steps).l
        bne.s   .more
        move.w  #-32,(password_glyph_x).l  | landed: parked off screen
        move.w  #-32,(password_glyph_y).l
        clr.b   (password_glyph_flying).l
        bsr.w   func_0C17F2
        bsr.w   func_0C233C
        bsr.w   func_0C2136
        bra.s   .sprite
.more:  dbf     d0,.step
.sprite:
        lea     (sprite_table+8).w,a0
        move.w  (password_glyph_y).l,d0
        addi.w  #128,d0
        move.w  d0,(a0)+
        move.w  #0x0502,(a0)+              | 2 x 2 tiles, link 2
        move.w  #0x80ED,d0                 | priority, tile $0ED
        or.w    (password_glyph_attr).l,d0
        move.w  d0,(a0)+
        move.w  (password_glyph_x).l,d0
        addi.w  #128,d0
        move.w  d0,(a0)
        rts
        ENDS_AT func_0C1A3E, 0x0C1A3E, 0x0C1AC8
