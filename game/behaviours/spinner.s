| The chasing spinner: it runs left and right after the player with
| inertia, skidding with dust and a sound when it turns and bouncing off
| walls, while a spin counter turns back one step a frame. The spin gives
| two offset pairs and a sprite frame for its display list; the surface
| direction under it picks an animation row, which the object walks toward
| one row every second frame.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A97AC
| The main routine, once a frame: the chase, the spin and what it drives,
| the row, then the closing routine. A surface direction more than 15
| steps from level (16-104) stops the game in the error halt.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0A97AC, a0, a1
func_0A97AC:
        bsr.w   func_0AA646
        moveq   #0,d0
        move.b  object_spin_dir(a0),d0
        subq.b  #1,d0
        andi.b  #31,d0
        move.b  d0,object_spin_dir(a0)
        moveq   #4,d1
        jsr     (func_0B624E).l
        swap    d2
        tst.w   d2
        bpl.s   .radius
        neg.w   d2
.radius:
        move.b  d2,object_spin_radius(a0)
        tst.b   object_x_dir(a0)
        bne.s   .offset_a
        neg.b   d0                         | moving right: mirrored
        andi.b  #31,d0
.offset_a:
        moveq   #7,d1
        jsr     (func_0B624E).l
        swap    d2
        move.b  d2,object_spin_offset_a(a0)
        swap    d3
        move.b  d3,object_spin_offset_a+1(a0)
        cmpi.w  #16,d0
        bcs.s   .frame
        subi.w  #16,d0
        eori.w  #15,d0
.frame: andi.w  #12,d0
        move.w  d0,object_spin_frame(a0)
        moveq   #0,d0
        move.b  object_surface_angle(a0),d0
        cmpi.w  #15,d0
        bhi.s   .late
        addi.w  #15,d0
        bra.s   .target
.late:  cmpi.w  #105,d0
        bcc.s   .early
        jmp     (func_0B6D20).l
.early: subi.w  #105,d0
.target:
        lea     spinner_row_targets(pc),a3
        move.b  0(a3,d0.w),d1
        cmp.b   object_row_offset(a0),d1
        beq.s   .row
        subq.b  #1,object_row_delay(a0)
        bpl.s   .row
        move.b  #1,object_row_delay(a0)
        cmp.b   object_row_offset(a0),d1
        bcs.s   .down
        addq.b  #8,object_row_offset(a0)
        bra.s   .row
.down:  subq.b  #8,object_row_offset(a0)
.row:   moveq   #0,d0
        move.b  object_row_offset(a0),d0
        tst.b   object_facing_x(a0)
        bne.s   .half
        addq.w  #4,d0
.half:  lea     spinner_rows(pc),a3
        adda.w  d0,a3
        move.b  2(a3),object_facing_x(a0)
        move.b  (a3),d1
        ori.b   #0x80,d1
        move.b  d1,object_type_state(a0)
        moveq   #0,d0
        move.b  1(a3),d0
        moveq   #0,d1
        move.b  object_spin_radius(a0),d1
        addq.w  #1,d1
        jsr     (func_0B624E).l
        swap    d2
        move.w  d2,object_spin_offset_bx(a0)
        swap    d3
        move.w  d3,object_spin_offset_by(a0)
        bra.w   func_0A94EE
| The room up to the tables holds nothing this program reaches.
        .fill   (0x0A98A2 - 0x0A97AC - (. - func_0A97AC)) / 2, 2, 0x4AFC
        ENDS_AT func_0A97AC, 0x0A97AC, 0x0A98A2

        CODE    0x0AA646
| The chase: turned to the player, it gains 1/16 pixel a frame up to its
| top speed toward him; moving the other way it skids, losing as much,
| until the speed passes zero and it turns. Then it moves and probes the
| wall ahead: a blocked way turns it round, a defeat (-2) leaves it be.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A2-A5 (the probe's).
| Its list names D0-D2 and D5; the wall probe it calls (func_0AEDAE)
| changes A2-A5 and more, and the skid what its sound and dust puff
| change.
        CHANGES func_0AA646, d0, d1, d2, d5, func_0AA6DE, func_0AA6EC, func_0AEDAE, func_0A9482
func_0AA646:
        moveq   #0,d0
        move.b  object_start_speed(a0),d0
        swap    d0                         | top speed, 16.16
        move.l  #0x00001000,d1
        bsr.w   func_0AA6DE
        move.b  d2,object_facing_x(a0)     | toward the player
        move.b  object_x_dir(a0),d3
        tst.b   d2
        bmi.s   .left
        tst.b   d3
        beq.s   .gain
        bra.s   .turn
.left:  tst.b   d3
        bmi.s   .gain
.turn:  bsr.w   func_0AA6EC                | moving away: skid
        sub.l   d1,object_x_speed(a0)
        bpl.s   .move
        neg.l   object_x_speed(a0)         | past zero: turned
        move.b  object_facing_x(a0),object_x_dir(a0)
        bra.s   .move
.gain:  move.l  object_x_speed(a0),d2
        add.l   d1,d2
        cmp.l   d0,d2
        bls.s   .keep
        move.l  d0,d2
.keep:  move.l  d2,object_x_speed(a0)
.move:  move.w  type_probe_distance(a1),d1
        st      object_facing_y(a0)
        move.l  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        beq.s   .right
        bpl.s   .probe
        sub.l   d0,object_x(a0)
        neg.w   d1
        bra.s   .probe
.right: add.l   d0,object_x(a0)
.probe: move.w  d1,(shared_params).w
        bsr.w   func_0AEDAE
        bpl.s   .done
        cmpi.b  #0xFE,d0
        beq.w   func_0A9482
        not.b   object_x_dir(a0)
.done:  rts
        .fill   (0x0AA6DE - 0x0AA646 - (. - func_0AA646)) / 2, 2, 0x4AFC
        ENDS_AT func_0AA646, 0x0AA646, 0x0AA6DE

| Is the player left of the object? Pixel X compared unsigned; level
| counts as right.
| In: A0 = the object, A2 = the player.
| Out: D2 = -1 (N) when the player's X is lower, else 0 (Z).
        CHANGES func_0AA6DE, d2
func_0AA6DE:
        move.w  object_x(a0),d2
        cmp.w   object_x(a2),d2
        shi     d2
        ext.w   d2
        ext.l   d2
        rts
        .fill   (0x0AA6EC - 0x0AA6DE - (. - func_0AA6DE)) / 2, 2, 0x4AFC
        ENDS_AT func_0AA6DE, 0x0AA6DE, 0x0AA6EC

| The skid: sound 58 on every eighth frame, then the dust puff at the
| feet (on some frames).
| In: A0 = the object. Out: D5 = frame_counter AND 7; D0 kept. Clobbers
| what the sound call changes.
        CHANGES func_0AA6EC, d5, func_0A4BC8
func_0AA6EC:
        moveq   #7,d5
        and.w   (frame_counter).w,d5
        bne.s   .dust
        move.l  d0,-(sp)
        moveq   #58,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.dust:  bra.w   func_0A4BC8
        .fill   (0x0AA71A - 0x0AA6EC - (. - func_0AA6EC)) / 2, 2, 0x4AFC
        ENDS_AT func_0AA6EC, 0x0AA6EC, 0x0AA71A
