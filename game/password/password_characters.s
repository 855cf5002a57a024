| The entry screen's 22 character sprites and the sparkle. Each character
| rests in its slot on a travelling wave, drops in under gravity and bounces
| to rest, or bursts away off the bottom of the screen, after which its slot
| is emptied and an empty glyph drops back in. The sparkle is a one-tile
| glint that plays a short sequence at a random place, pauses and moves on.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C15EA
| The character sprites, once a frame: sprite entries 6-27, one per slot,
| then an empty entry 28 that ends the chain. A resting character sits at
| its slot's position plus a wave offset that moves one slot a frame; a
| moving one is moved by its entry routine and shown where that leaves it.
| The attribute comes from the character code as it is after the motion.
| In: loop_frame_counter, password_slot_entries, password_chars.
| Out: sprite entries 6-28. Clobbers D0-D5, A0-A5.
        CHANGES func_0C15EA, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5
func_0C15EA:
        move.w  (loop_frame_counter).w,d3
        andi.w  #31,d3                     | wave phase
        moveq   #7,d4                      | link of slot 0's sprite
        movea.l #1,a3                      | slot 0's first tile
        lea     (password_slot_entries).l,a5
        lea     (password_chars).w,a4
        lea     (password_slot_positions).l,a1
        lea     (wave_offset_table).l,a2
        lea     (sprite_table+48).w,a0
.slot:  move.w  (a1)+,d1                   | resting Y
        move.b  0(a2,d3.w),d0
        ext.w   d0
        add.w   d0,d1
        move.w  (a1)+,d0                   | resting X
        tst.b   password_slot_state(a5)
        beq.s   .place
        bpl.s   .drop
        jsr     (func_0C16A2).l
        bra.s   .place
.drop:  jsr     (func_0C1710).l
.place: addi.w  #128,d1
        move.w  d1,(a0)+
        move.b  #5,(a0)+                   | 2 x 2 tiles
        move.b  d4,(a0)+
        moveq   #0,d2
        move.b  (a4)+,d2
        andi.w  #0xE0,d2
        lsr.w   #4,d2
        move.w  a3,d1
        or.w    password_page_sprite_attrs(pc,d2.w),d1
        move.w  d1,(a0)+
        addi.w  #128,d0
        move.w  d0,(a0)+
        addq.w  #1,d3
        andi.w  #31,d3
        addq.w  #4,a3
        lea     password_slot_entry_size(a5),a5
        addq.w  #1,d4
        cmpi.w  #29,d4
        bne.s   .slot
        clr.l   (a0)+                      | entry 28 ends the chain
        clr.l   (a0)
        rts
        ENDS_AT func_0C15EA, 0x0C15EA, 0x0C1672

        CODE    0x0C16A2
| A bursting character, once a frame: gravity, the horizontal guard and the
| motion. Once it is at Y 240 or below it has left the screen: its slot is
| emptied, the entry set to drop in from Y -16 at the slot's X with no
| speed (the directions stay), a random draw is made whose result is not
| used (only the seed moves), and the empty glyph is copied into the slot's
| tiles. The position returned is the one before that reset.
| In: A5 = slot entry, A3 = its first tile, A4 = its password_chars byte,
| A6 = the data port. Out: D0.w = X pixel, D1.w = Y pixel.
| Keeps D2-D4 and A0: they are saved around the random draw and the DMA,
| and the motion steps change D0 alone. Changes D0 and D1.
        CHANGES func_0C16A2, d0, d1
func_0C16A2:
        bsr.w   func_0C23CA
        bsr.w   func_0C2412
        bsr.w   func_0C2426
        move.w  password_slot_x(a5),d0
        move.w  password_slot_y(a5),d1
        cmpi.w  #240,d1
        blt.s   .done
        movem.l d0-d4/a0,-(sp)
        st      (a4)                       | the slot is empty now
        move.b  #1,password_slot_state(a5)
        moveq   #0,d0
        move.b  password_slot_number(a5),d0
        lsl.w   #2,d0
        lea     (password_slot_positions).l,a0
        move.w  2(a0,d0.w),password_slot_x(a5)
        jsr     (func_0C2372).l            | the draw is thrown away
        move.w  #-16,password_slot_y(a5)
        clr.l   password_slot_speed_x(a5)
        clr.l   password_slot_speed_y(a5)
        move.l  #empty_glyph_graphic,d0
        moveq   #0,d1
        move.w  a3,d1
        lsl.w   #5,d1                      | the slot's tiles in VRAM
        move.l  #0x40000080,d2
        move.w  #64,d3
        jsr     (func_0B5E08).l
        movem.l (sp)+,d0-d4/a0
.done:  rts
        ENDS_AT func_0C16A2, 0x0C16A2, 0x0C1710

        CODE    0x0C1710
| A dropping character, once a frame: gravity and motion. While it falls
| and has reached its slot's Y it lands there (the fraction kept) and
| bounces back up at half its speed; a bounce slower than 2 pixels a frame
| ends the drop and the character rests.
| In: A5 = slot entry. Out: D0.w = X pixel, D1.w = Y pixel.
| Keeps A0; clobbers D2.
        CHANGES func_0C1710, d0, d1, d2
func_0C1710:
        bsr.w   func_0C23CA
        bsr.w   func_0C2426
        move.w  password_slot_x(a5),d0
        move.w  password_slot_y(a5),d1
        tst.b   password_slot_dir_y(a5)
        ble.s   .done                      | only while falling
        move.l  a0,-(sp)
        moveq   #0,d2
        move.b  password_slot_number(a5),d2
        lsl.w   #2,d2
        lea     (password_slot_positions).l,a0
        move.w  0(a0,d2.w),d2
        movea.l (sp)+,a0
        cmp.w   d2,d1
        blt.s   .done
        move.w  d2,password_slot_y(a5)     | landed
        move.w  d2,d1
        st      password_slot_dir_y(a5)
        move.l  password_slot_speed_y(a5),d2
        asr.l   #1,d2
        move.l  d2,password_slot_speed_y(a5)
        swap    d2
        cmpi.w  #2,d2
        bcc.s   .done
        clr.b   password_slot_state(a5)    | at rest
.done:  rts
        ENDS_AT func_0C1710, 0x0C1710, 0x0C1760

        CODE    0x0C1D18
| The sparkle, once a frame. Every 4 frames it shows the next step of its
| sequence in tile $116; at the sequence's end mark the tile is cleared
| from the blank data at script_story_palette, the next place is drawn from
| sparkle_positions and the pause before the next sequence from [1, 255).
| Sprite entry 5 is written every frame (by func_0C1CEA).
| In: the sparkle block, A6 = the data port. Out: sprite entry 5.
| Clobbers D0-D3, A0 and what the DMA and the random draw clobber.
        CHANGES func_0C1D18, d0, d1, d2, d3, a0, func_0B5E08, func_0C2372
func_0C1D18:
        lea     (sparkle_frame).l,a0
        subq.b  #1,1(a0)                   | sparkle_timer
        bgt.w   func_0C1CEA
        move.b  #4,1(a0)
        moveq   #0,d0
        move.b  (a0),d0
        addq.b  #1,(a0)
        move.b  sparkle_frame_offsets(pc,d0.w),d0
        cmpi.b  #0xFF,d0
        beq.s   .ended
        addi.l  #sparkle_tiles,d0
.upload:
        move.l  #0x22C0,d1
        move.l  #0x40000080,d2
        moveq   #16,d3
        jsr     (func_0B5E08).l
        bra.w   func_0C1CEA
.ended: moveq   #0,d0
        moveq   #23,d1
        bsr.w   func_0C2372
        lsl.w   #2,d0
        move.l  sparkle_positions(pc,d0.w),2(a0)   | sparkle_x and sparkle_y
        moveq   #1,d0
        move.w  #255,d1
        bsr.w   func_0C2372
        move.b  d0,1(a0)                   | the pause
        clr.b   (a0)
        move.l  #script_story_palette,d0
        bra.s   .upload
        ENDS_AT func_0C1D18, 0x0C1D18, 0x0C1D82

        CODE    0x0C23CA
| Gravity for a slot entry. A rising entry slows by $6000 a frame and
| turns to fall when its speed would go below 0 (a speed of exactly 0 stays
| rising one more frame). Otherwise the entry falls, gaining $6000 a frame
| up to $F0000 (15 pixels a frame); a speed already at or above the cap is
| left as it is.
| In: A5 = slot entry. Clobbers D0.
        CHANGES func_0C23CA, d0
func_0C23CA:
        tst.b   password_slot_dir_y(a5)
        bpl.s   .fall
        subi.l  #0x6000,password_slot_speed_y(a5)
        bpl.s   .done
        neg.l   password_slot_speed_y(a5)
        move.b  #1,password_slot_dir_y(a5)
        rts
.fall:  move.b  #1,password_slot_dir_y(a5)
        move.l  password_slot_speed_y(a5),d0
        cmpi.l  #0xF0000,d0
        bge.s   .done
        addi.l  #0x6000,d0
        cmpi.l  #0xF0000,d0
        ble.s   .store
        move.l  #0xF0000,d0
.store: move.l  d0,password_slot_speed_y(a5)
.done:  rts
        ENDS_AT func_0C23CA, 0x0C23CA, 0x0C2412

        CODE    0x0C2412
| The horizontal guard: a negative horizontal speed stops the entry's
| sideways motion (speed 0, direction 0).
| In: A5 = slot entry. Out: flags.
        CHANGES func_0C2412
func_0C2412:
        tst.l   password_slot_speed_x(a5)
        bpl.w   .done
        clr.l   password_slot_speed_x(a5)
        move.b  #0,password_slot_dir_x(a5)
.done:  rts
        ENDS_AT func_0C2412, 0x0C2412, 0x0C2426

        CODE    0x0C2426
| Moves a slot entry by its speeds: X then Y, each added for a positive
| direction, subtracted for a negative one and left for 0.
| In: A5 = slot entry. Out: D0 = the vertical speed.
        CHANGES func_0C2426, d0
func_0C2426:
        move.l  password_slot_speed_x(a5),d0
        tst.b   password_slot_dir_x(a5)
        beq.s   .vertical
        bmi.s   .left
        add.l   d0,password_slot_x(a5)
        bra.s   .vertical
.left:  sub.l   d0,password_slot_x(a5)
.vertical:
        move.l  password_slot_speed_y(a5),d0
        tst.b   password_slot_dir_y(a5)
        beq.s   .done
        bmi.s   .up
        add.l   d0,password_slot_y(a5)
        rts
.up:    sub.l   d0,password_slot_y(a5)
.done:  rts
        ENDS_AT func_0C2426, 0x0C2426, 0x0C2454
