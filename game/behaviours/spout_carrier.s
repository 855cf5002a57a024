| The spout and the prize carrier. The spout sits on a 16-pixel column and
| throws an object up and sideways at random intervals.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A9C76
| The spout, once a frame: kept on its column; when its delay runs out, a
| new delay of 25-88 frames and a throw at its position, 1-4 pixels a
| frame sideways (the side from the random seed) and 4-11 upward. With no
| free record the thrown object's fields go to the spawn's spare record.
| In: A0 = the object. Out: none. Clobbers D0, D1, D3, D6, A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0A9C76, a0, a1
func_0A9C76:
        andi.w  #0xFFF0,object_x(a0)
        subq.w  #1,object_spout_delay(a0)
        bpl.s   .close
        jsr     (func_0B676A).l
        andi.w  #0x3F,d0
        addi.w  #25,d0
        move.w  d0,object_spout_delay(a0)
        move.w  #spout_throw_type,d0
        move.w  object_x(a0),d3
        move.w  object_y(a0),d6
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a5
        jsr     (func_0B676A).l
        move.w  d0,d1
        andi.w  #3,d1
        addq.w  #1,d1
        move.w  d1,object_x_speed(a5)
        btst    #4,(random_seed+1).w
        sne     object_x_dir(a5)
        lsr.w   #8,d0
        andi.w  #7,d0
        addq.w  #4,d0
        move.w  d0,object_y_speed(a5)
        st      object_y_dir(a5)
        st      object_airborne(a5)
.close: bra.w   func_0A94EE
        .fill   (0x0A9CDC - 0x0A9C76 - (. - func_0A9C76)) / 2, 2, 0x4AFC
        ENDS_AT func_0A9C76, 0x0A9C76, 0x0A9CDC

        CODE    0x0A9CDC
| The prize carrier, once a frame. Until the player holds it, it only
| keeps its box. Taken: the first-time message once a game, sound 34, and
| which of the level's carriers it was in the low bits of the level's
| progress byte; it leaves the layout. Then 8 frames of animation, 126 of
| countdown with the animation held, the release of four objects, and 36
| frames on the burst and its deletion.
| In: A0 = the object, A2 = the player. Out: none. Clobbers D0-D3, D6,
| D7, A2, A3, A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0A9CDC, a0, a1
func_0A9CDC:
        move.b  object_carrier_count(a0),(anim_cond_flags).w
        bne.s   .running
        cmpa.l  ride_target(a2),a0
        bne.w   func_0A9DE0
        tst.b   (first_time_carrier).w
        bne.s   .seen
        st      (first_time_carrier).w
        move.l  #carrier_message,(sequence_pointer).w
.seen:  bsr.w   func_0A8D22
        move.l  d0,-(sp)
        moveq   #34,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        lea     (level_flag_table).w,a3
        move.w  (level_number).w,d1
        lsr.w   #1,d1
        andi.b  #0xC0,0(a3,d1.w)
        or.b    d0,0(a3,d1.w)
        move.b  #0x81,object_type_state(a0)
        move.w  #8,object_taken_frames(a0)
        move.b  #127,object_carrier_count(a0)
        clr.l   object_layout_slot(a0)
        bclr    #7,object_type_flags_3(a0)
.running:
        tst.w   object_taken_frames(a0)
        beq.s   .count
        subq.w  #1,object_taken_frames(a0)
        bne.w   func_0A9DE0
        addq.b  #1,object_type_state(a0)
        bra.w   func_0A9DE0
.count: subq.b  #1,object_carrier_count(a0)
        beq.s   .out                       | 0: the release
        bpl.s   .hold                      | 1-127, $7F from $80 included
.out:   bra.w   func_0A9E04                | 0 or negative (the release, the burst)
.hold:  clr.b   object_frame_timer(a0)
        bra.w   func_0A94EE
        .fill   (0x0A9D72 - 0x0A9CDC - (. - func_0A9CDC)) / 2, 2, 0x4AFC
        ENDS_AT func_0A9CDC, 0x0A9CDC, 0x0A9D72

        CODE    0x0A9DE0
| The carrier's box while it waits and in its 8 taken frames: the type's
| own box, 24 wide, its origin 12 left and the table's height above.
| In: A0 = the object. Out: none. Clobbers D0, A3.
        CHANGES func_0A9DE0, d0, a3, func_0A950C
func_0A9DE0:
        moveq   #0x7F,d0
        and.b   object_type_state(a0),d0
        lea     (carrier_box_heights).l,a3
        move.b  0(a3,d0.w),d0
        move.w  d0,object_box_offset_y(a0)
        move.w  #24,object_box_alt_width(a0)
        move.w  #12,object_box_offset_x(a0)
        bra.w   func_0A950C
        ENDS_AT func_0A9DE0, 0x0A9DE0, 0x0A9E04

| The carrier's countdown run out (0): the four objects of the release
| table around it, each given its word; from then on (negative) the count
| goes on to $DB, where it bursts and is deleted. The table pointer and
| the count are in registers the spawn keeps (a released type's set-up
| routine may use any other).
| In: A0 = the object. Out: none. Clobbers D0-D3, D6, D7, A2, A5.
        CHANGES func_0A9E04, d0, d1, d2, d3, d6, d7, a2, a5, func_0A59AE, func_0AEBE4, func_0A94EE, func_0A9A64
func_0A9E04:
        tst.b   object_carrier_count(a0)
        bne.s   .after
        subq.b  #1,object_carrier_count(a0)
        lea     (carrier_releases).l,a2
        moveq   #3,d7
.next:  move.w  (a2)+,d0
        move.b  (a2)+,d3
        ext.w   d3
        add.w   object_x(a0),d3
        move.b  (a2)+,d6
        ext.w   d6
        add.w   object_y(a0),d6
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a5
        move.w  (a2)+,object_carrier_count(a5)
        dbra    d7,.next
.after: cmpi.b  #0xDB,object_carrier_count(a0)
        bne.w   func_0A94EE
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        bsr.w   func_0AEBE4
        bra.w   func_0A9A64
        ENDS_AT func_0A9E04, 0x0A9E04, 0x0A9E4E
