| Three small services of the ordinary objects' update: the sinking step
| of an object in contact state 11, the animation selection by type_state,
| and the fall step (gravity, the speed cap, the vertical move, then the
| map movement step).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A8E36
| Sinking: on frames where frame_counter AND 7 (15 for kind 8) is 0 the
| object plays effect 48 and its sink count grows by one; past its height
| (unsigned) it is removed (the kind-8 removal for kind 8) without moving,
| else it sinks one pixel and its box follows in the closing routine.
| Reached by a call, or by a jump whose return point is pushed already:
| either way the last RTS of the chain goes there.
| In: A0 = the object. Out: none. Clobbers D1, and what the removal or
| the closing routine changes (D0 kept around the effect).
        CHANGES func_0A8E36, d0, d1, func_0A94EE, func_0A6F0A, func_0A87EE
func_0A8E36:
        moveq   #7,d1
        cmpi.b  #8,object_kind(a0)
        bne.s   .mask
        moveq   #15,d1
.mask:  and.w   (frame_counter).w,d1
        bne.s   .wait
        move.l  d0,-(sp)
        move.w  #0x30,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        addq.w  #1,object_sink_count(a0)
        move.w  object_sink_count(a0),d1
        cmp.w   object_height(a0),d1
        bhi.s   .gone
        addq.w  #1,object_y(a0)
        bra.w   func_0A94EE
.gone:  cmpi.b  #8,object_kind(a0)
        beq.w   func_0A6F0A
        bra.w   func_0A87EE
.wait:  rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A8E80 - 0x0A8E36 - (. - func_0A8E36)) / 2, 2, 0x4AFC
        ENDS_AT func_0A8E36, 0x0A8E36, 0x0A8E80

        CODE    0x0A939E
| Animation selection: the record of the object's type_state in the
| type's animation table (descriptor +24), or, when bit 7 of the byte
| type_state x 4 is set (bit 5 of the state, $FF too), record 0 of the
| second table (descriptor +28). A type without a table is not drawn.
| In: A0 = the object, A1 = its type descriptor. Out: D0 = 1 and Z clear
| when nothing new starts, D0 = 0 and Z set when a new animation starts.
| Clobbers D1, A5.
        CHANGES func_0A939E, d0, d1, a5
func_0A939E:
        move.l  24(a1),d0
        bne.s   .table
        st      (object_no_draw_flag).w
        bra.s   func_0A93E8
.table: movea.l d0,a5
        moveq   #0,d0
        move.b  object_type_state(a0),d0
        lsl.b   #2,d0                      | a byte: the state's bits 6-7 fall off
        bpl.s   func_0A93BC
        moveq   #0,d0
        movea.l 28(a1),a5

| Starts the animation record at A5 + D0: its signed offset word from
| anim_bank is the object's animation script (stored whether or not it
| changes); unless that is the script running now, the record's frame
| length and start speed are taken and the step goes back to 0.
| In: A0 = the object, A5 = an animation record table, D0.w = the record's
| byte offset (4 x its number). Out: as func_0A939E. Clobbers D1.
        CHANGES func_0A93BC, d0, d1
func_0A93BC:
        move.w  (a5,d0.w),d1
        ext.l   d1
        addi.l  #anim_bank,d1
        move.l  d1,object_anim_script(a0)
        cmp.l   object_script(a0),d1
        beq.s   func_0A93E8
        move.b  2(a5,d0.w),object_frame_length(a0)
        move.b  3(a5,d0.w),object_start_speed(a0)
        clr.w   object_anim_step(a0)
        moveq   #0,d0
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A93E8 - 0x0A93BC - (. - func_0A93BC)) / 2, 2, 0x4AFC

| Nothing new: D0 = 1, Z clear.
        CHANGES func_0A93E8, d0
func_0A93E8:
        moveq   #1,d0
        rts

| The fall step: unless bit 4 of object_type_flags_2 keeps the object
| out of it, y_accel slows a rising object (which turns and falls once
| its speed would go below 0) or speeds up a falling one (dir_y 0 from
| then on, whatever positive value it held), speed_y is capped at 15
| pixels a frame and Y moves by it, fraction and all. Then the map
| movement step, whose RTS returns to the caller.
| In: A0 = the object, A1 = its type descriptor. Out: A0 and A1 kept, A2 =
| the current player (from the map step). Clobbers D0, and what the map
| step changes.
        CHANGES func_0A93EC, d0, func_0AE40E
func_0A93EC:
        btst    #4,object_type_flags_2(a0)
        bne.s   .map
        move.l  (y_accel).w,d0
        tst.b   object_y_dir(a0)
        bpl.s   .falling
        sub.l   d0,object_y_speed(a0)
        bpl.s   .cap
        neg.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
        bra.s   .cap
.falling:
        add.l   d0,object_y_speed(a0)
        clr.b   object_y_dir(a0)
.cap:   cmpi.l  #0x000F0000,object_y_speed(a0)
        bls.s   .move
        move.l  #0x000F0000,object_y_speed(a0)
.move:  move.l  object_y_speed(a0),d0
        tst.b   object_y_dir(a0)
        bmi.s   .up
        add.l   d0,object_y(a0)
        bra.s   .map
.up:    sub.l   d0,object_y(a0)
.map:   bra.w   func_0AE40E
        ENDS_AT func_0A939E, 0x0A939E, 0x0A9440
