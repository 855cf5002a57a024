| The map marker's sprites: the marker as a display record in its facing,
| turning step by step toward its path before the controller lets it move;
| a small flash beside it for 16 frames at random intervals; and at every
| map start its drop from the top of the screen, its bounces and then a
| gentle bob while it stays.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A2750
| One frame of the marker's sprites; nothing at all while the map message
| is due. In: none. Out: none. Clobbers D0-D4, D7, A1, A5 and what the
| random step changes.
        CHANGES func_0A2750, d0, d1, d2, d3, d4, d7, a1, a5, func_0B676A
func_0A2750:
        tst.b   (map_message_pending).l
        bne.w   .done
        lea     (map_marker_frame_table).l,a1
        jsr     (func_0A3B06).l            | A5: the marker's record
| While a turn runs its first step is made at once; the later steps, and
| the test that ends it, every fourth frame.
        tst.b   (map_marker_turn).l
        bgt.s   .facing
        move.w  (frame_counter).w,d0
        andi.w  #3,d0
        bne.s   .turned
.facing:
        move.w  (map_marker_target_facing).l,d0
        move.w  (map_node).l,d1
        cmp.w   (map_rest_node).l,d1
        beq.s   .target                    | resting: the last path's facing
        bsr.w   func_0A2992
.target:
        move.w  d0,(map_marker_target_facing).l
        cmp.w   (map_marker_facing).l,d0
        bne.s   .turn
        move.b  #1,(map_marker_turn).l     | facing its way
        bra.s   .turned
.turn:  tst.b   (map_marker_turn).l
        ble.s   .step
        sub.w   (map_marker_facing).l,d0   | a new turn: the shorter way,
        andi.w  #7,d0                      | a half turn clockwise
        cmpi.w  #4,d0
        shi     (map_marker_turn).l
.step:  tst.b   (map_marker_turn).l
        bne.s   .back
        addq.w  #1,(map_marker_facing).l
        bra.s   .turned
.back:  subq.w  #1,(map_marker_facing).l
.turned:
        andi.w  #7,(map_marker_facing).l
        move.w  (map_marker_facing).l,d0
        lsl.w   #3,d0
        lea     0(a1,d0.w),a1              | the facing's frame entry
        move.w  (map_marker_sprite_pos).l,d1
        move.w  (map_marker_sprite_pos+2).l,d2
        move.w  d1,d3
        subq.w  #4,d3
        move.w  d3,(a5)
        move.w  d2,d3
        sub.w   (map_drop_offset).l,d3
        subq.w  #4,d3
        move.w  d3,display_y(a5)
        clr.b   display_space(a5)
        move.l  (a1),display_piece(a5)
        move.w  4(a1),display_attr(a5)
        clr.w   display_slot(a5)
        move.b  #24,display_width(a5)
        move.b  #24,display_height(a5)
        move.w  #0x36C8,display_bucket(a5)
| The flash: shown while its timer is 0 to 15, where the facing has a
| place for it; the timer starts again at 75 to 138.
        subq.w  #1,(map_flash_timer).l
        bpl.s   .timed
        jsr     (func_0B676A).l
        andi.w  #0x3F,d0
        addi.w  #75,d0
        move.w  d0,(map_flash_timer).l
.timed: cmpi.w  #15,(map_flash_timer).l
        bhi.s   .drop
        tst.b   6(a1)
        bmi.s   .drop
        jsr     (func_0A3B06).l            | A5: the flash's record
        moveq   #0,d0
        move.b  6(a1),d0
        add.w   d1,d0
        subq.w  #4,d0
        move.w  d0,(a5)
        move.b  7(a1),d0
        ext.w   d0
        add.w   d2,d0
        sub.w   (map_drop_offset).l,d0
        move.w  d0,display_y(a5)
        clr.b   display_space(a5)
        move.l  #map_flash_pieces,display_piece(a5)
        move.w  #0x4000,display_attr(a5)
        move.w  #2,display_slot(a5)
        move.b  #8,display_width(a5)
        move.b  #8,display_height(a5)
        move.w  #0x34C8,display_bucket(a5)
| The drop-in: falling faster each frame, a landing halves the pixel speed
| and throws the marker up again, until a landing has nothing left; then
| the offset follows the bob table, a new value every 4 frames.
.drop:  move.b  (map_drop_phase).l,d0
        bne.s   .not_falling
        addi.l  #0x6600,(map_drop_speed).l
        move.w  (map_drop_speed).l,d0
        sub.w   d0,(map_drop_offset).l
        bpl.s   .done
        clr.w   (map_drop_offset).l        | landed
        st.b    (map_drop_phase).l
        lsr.w   (map_drop_speed).l
        bne.s   .done
        move.b  #1,(map_drop_phase).l      | settled
        clr.w   (map_drop_speed).l
        rts
.not_falling:
        bpl.s   .settled
        subi.l  #0x6600,(map_drop_speed).l
        bpl.s   .rising
        clr.l   (map_drop_speed).l
        clr.b   (map_drop_phase).l         | falling again
        rts
.rising:
        move.w  (map_drop_speed).l,d0
        add.w   d0,(map_drop_offset).l
        rts
.settled:
        addq.w  #1,(map_drop_speed).l      | the bob's frame count
        move.w  (map_drop_speed).l,d0
        lsr.w   #2,d0
        andi.w  #7,d0
        add.w   d0,d0
        lea     (map_marker_bob_table).l,a1
        move.w  0(a1,d0.w),(map_drop_offset).l
.done:  rts
| The rest of the room is unused; the bob and frame tables follow.
        .rept   2
        illegal
        .endr
        ENDS_AT func_0A2750, 0x0A2750, 0x0A2942

        CODE    0x0A2992
| The facing of the marker's path, from the controller's step vector: X
| decides on a diagonal, the zero vector faces up. In: none. Out: D0.l =
| 2 right, 6 left, 4 down or 0 up. Clobbers nothing else.
        CHANGES func_0A2992, d0
func_0A2992:
        moveq   #2,d0
        cmpi.w  #1,(map_step_x).l
        beq.s   .found
        moveq   #6,d0
        cmpi.l  #0xFFFF0000,(map_step_x).l
        beq.s   .found
        moveq   #4,d0
        cmpi.w  #1,(map_step_y).l
        beq.s   .found
        moveq   #0,d0
.found:
        rts
| The rest of the room is unused.
        .rept   3
        illegal
        .endr
        ENDS_AT func_0A2992, 0x0A2992, 0x0A29C2
