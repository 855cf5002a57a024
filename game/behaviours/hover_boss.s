| The hover boss: it rises out of the way, chases a point beside the
| player and a fixed X, holds a child in front of itself for an attack,
| and after its eighth hit falls, explodes, lands and ends the level. The
| camera may scroll back left only while the player is high up.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AD812
| The main routine: the camera limit and the hit counter every frame; then
| the delay counted down, or the handler of the state (none is checked)
| with the closing jump pushed as its return and A5 = the player.
| In: A0 = the boss, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D3, D6, A5 and what the handlers' calls do.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0AD812, a0, a1
func_0AD812:
        bsr.w   func_0ADA74
        bsr.w   func_0ADA1A
        tst.b   object_handler_pause(a0)
        beq.s   .run
        subq.b  #1,object_handler_pause(a0)
        bra.s   func_0AD83A
.run:   moveq   #0,d0
        move.b  object_state(a0),d0
        lsl.w   #2,d0
        pea     func_0AD83A(pc)
        movea.l (player_object_ptr).w,a5
        SPLIT   -4
        jmp     func_0AD83E(pc,d0.w)
        ENDS_AT func_0AD812, 0x0AD812, 0x0AD83A

| The closing jump every state returns to.
        CHANGES func_0AD83A, func_0A94EE
func_0AD83A:
        bra.w   func_0A94EE

| The state table, an entry a state.
        CHANGES func_0AD83E, func_0AD84E
func_0AD83E:
        bra.w   func_0AD84E                | 0: rising
        CHANGES func_0AD842, func_0AD878
func_0AD842:
        bra.w   func_0AD878                | 1: chasing
        CHANGES func_0AD846, func_0AD88A
func_0AD846:
        bra.w   func_0AD88A                | 2: attacking
        CHANGES func_0AD84A, func_0AD8CE
func_0AD84A:
        bra.w   func_0AD8CE                | 3: defeated

| Rising: the level stops running, the tile configuration is copied and
| its offset recomputed, and the boss speeds up upward by $1000 plus that
| offset a frame, up to 2 pixels a frame. It never leaves this state by
| itself.
| In: A0 = the boss. Out: none. Clobbers D0, D1 and what the tile offset
| routine does.
        CHANGES func_0AD84E, d0, d1, func_0AE234, func_0ADB4E, func_0ADB74
func_0AD84E:
        clr.b   (level_running_flag).w
        move.w  (sprite_tile_config_next).w,(sprite_tile_config).w
        jsr     (func_0AE234).l            | D0 = the new tile offset
        st      object_y_dir(a0)
        addi.l  #0x1000,d0
        move.l  #0x00020000,d1
        bsr.w   func_0ADB4E
        bsr.w   func_0ADB74
        rts
        ENDS_AT func_0AD84E, 0x0AD84E, 0x0AD878

| Chasing: a new target point, steered toward, the player faced, and the
| time level with the player counted.
| In: A0 = the boss, A5 = the player. Out: none. Clobbers D0-D2.
        CHANGES func_0AD878, func_0AD958, func_0AD97A, func_0ADC84, func_0AD9B2
func_0AD878:
        bsr.w   func_0AD958
        bsr.w   func_0AD97A
        bsr.w   func_0ADC84
        bsr.w   func_0AD9B2
        rts
        ENDS_AT func_0AD878, 0x0AD878, 0x0AD88A

| Attacking: a pending spawn request makes the child and starts the 100
| frame count; the boss steers toward the target it kept; when the count
| runs out the child is deleted, unchecked, and the chase goes on.
| In: A0 = the boss. Out: none. Clobbers D0-D3, D6, A5 and what the
| deletion does.
        CHANGES func_0AD88A, d0, func_0AD9EC, func_0AD97A, func_0A8810
func_0AD88A:
        tst.b   object_spawn_request(a0)
        beq.s   .steer
        clr.b   object_spawn_request(a0)
        bsr.w   func_0AD9EC
        move.b  #100,object_attack_count(a0)
.steer: bsr.w   func_0AD97A
        tst.b   object_attack_count(a0)
        beq.s   .done
        subq.b  #1,object_attack_count(a0)
        bne.s   .done
        move.l  object_attack_child(a0),d0
        clr.l   object_attack_child(a0)
        move.l  a0,-(sp)
        movea.l d0,a0
        bsr.w   func_0A8810
        movea.l (sp)+,a0
        move.b  #1,object_state(a0)
        move.b  #0x81,object_type_state(a0)
.done:  rts
        ENDS_AT func_0AD88A, 0x0AD88A, 0x0AD8CE

| Defeated: turned left and stopped across, the boss is braked upward and
| then falls, at most 15 pixels a frame, down to Y $0C60. The first frame
| on the ground clears the level's frame count, shakes the screen and
| plays the landing sound; 100 level frames later the level ends, from
| inside the object loop. Pairs of explosions every fourth frame, falling
| or landed.
| In: A0 = the boss. Out: none. Clobbers D0-D2.
        CHANGES func_0AD8CE, d0, d1, d2, func_0ADB28, func_0ADB74, func_0A4BF6
func_0AD8CE:
        st      object_facing_x(a0)
        clr.l   object_x_speed(a0)
        move.l  #0x6000,d0
        move.l  #0x000F0000,d1
        bsr.w   func_0ADB28
        bsr.w   func_0ADB74
        move.w  #0x0C60,d0
        cmp.w   object_y(a0),d0
        bgt.s   .blast
        move.w  d0,object_y(a0)
        cmpi.b  #0x84,object_type_state(a0)
        beq.s   .count
        clr.w   (loop_frame_counter).w
        move.w  #32,(shake_index_b).w
        move.l  d0,-(sp)
        moveq   #0x39,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.count: cmpi.w  #100,(loop_frame_counter).w
        bcs.s   .landed
        jmp     (func_0A0784).l
.landed:
        move.b  #0x84,object_type_state(a0)
.blast: moveq   #3,d0
        and.w   (frame_counter).w,d0
        bne.s   .done
        move.w  (a0),d1                    | object_x
        subi.w  #26,d1
        move.w  object_y(a0),d2
        subq.w  #8,d2
        jsr     (func_0A4BF6).l
        move.w  (a0),d1
        addi.w  #26,d1
        move.w  object_y(a0),d2
        subq.w  #8,d2
        jsr     (func_0A4BF6).l
.done:  rts
        ENDS_AT func_0AD8CE, 0x0AD8CE, 0x0AD958

| The target point: 100 pixels to the far side of X 1872 from the player,
| 20 pixels below the player's Y.
| In: A0 = the boss, A5 = the player. Out: none. Clobbers D0.
        CHANGES func_0AD958, d0
func_0AD958:
        move.w  #0x0750,d0
        cmp.w   (a5),d0                    | object_x
        ble.s   .left
        addi.w  #100,d0
        bra.s   .set
.left:  subi.w  #100,d0
.set:   move.w  d0,object_target_x(a0)
        moveq   #20,d0
        add.w   object_y(a5),d0
        move.w  d0,object_target_y(a0)
        rts
        ENDS_AT func_0AD958, 0x0AD958, 0x0AD97A

| Steering: each axis speeds up by $2000 a frame, up to 2 pixels a frame,
| toward the target, toward positive when on it; then the move.
| In: A0 = the boss. Out: none. Clobbers D0-D2.
        CHANGES func_0AD97A, d0, d1, d2, func_0ADB02, func_0ADADC, func_0ADB4E, func_0ADB28, func_0ADB74
func_0AD97A:
        move.l  #0x2000,d0
        move.l  #0x00020000,d1
        move.w  object_target_x(a0),d2
        cmp.w   (a0),d2                    | object_x
        bge.s   .right
        bsr.w   func_0ADB02
        bra.s   .y
.right: bsr.w   func_0ADADC
.y:     move.w  object_target_y(a0),d2
        cmp.w   object_y(a0),d2
        bge.s   .down
        bsr.w   func_0ADB4E
        bra.s   .move
.down:  bsr.w   func_0ADB28
.move:  bsr.w   func_0ADB74
        rts
        ENDS_AT func_0AD97A, 0x0AD97A, 0x0AD9B2

| The level timer: more than 20 pixels from the player's height plus 20
| reloads it with 25; within, it counts down, and once it has run out the
| first frame within 8 pixels starts the attack.
| In: A0 = the boss, A5 = the player. Out: none. Clobbers D0.
        CHANGES func_0AD9B2, d0
func_0AD9B2:
        move.w  object_y(a5),d0
        addi.w  #20,d0
        sub.w   object_y(a0),d0
        bpl.s   .abs
        neg.w   d0
.abs:   cmpi.w  #20,d0
        bgt.s   .reload
        subq.b  #1,object_level_timer(a0)
        bcc.s   .done
        clr.b   object_level_timer(a0)
        cmpi.w  #8,d0
        bgt.s   .done
        move.b  #2,object_state(a0)
        move.b  #0x82,object_type_state(a0)
.reload:
        move.b  #25,object_level_timer(a0)
.done:  rts
        ENDS_AT func_0AD9B2, 0x0AD9B2, 0x0AD9EC

| The attack's child, type $5F of kind 4, 50 pixels in front of the boss
| at its height; it takes the boss's facing and points back to the boss.
| In: A0 = the boss. Out: A5 = the child. Clobbers D0, D3, D6.
        CHANGES func_0AD9EC, d0, d3, d6, a5, func_0A59AE
func_0AD9EC:
        move.w  #0x045F,d0
        moveq   #50,d3
        tst.b   object_facing_x(a0)
        bpl.s   .place
        moveq   #-50,d3
.place: add.w   (a0),d3                    | object_x
        move.w  object_y(a0),d6
        jsr     (func_0A59AE).l
        movea.l (last_spawned_object).w,a5
        move.l  a5,object_attack_child(a0)
        move.b  object_facing_x(a0),object_facing_x(a5)
        move.l  a0,object_leader(a5)
        rts
        ENDS_AT func_0AD9EC, 0x0AD9EC, 0x0ADA1A

| The hit counter: hit points off 100 count one hit and are put back. The
| eighth hit deletes the attack's child (the pointer is kept), starts the
| fall at 4 pixels a frame upward, locks the player and turns the camera
| onto the boss.
| In: A0 = the boss, A2 = the player. Out: none. Clobbers D0 and what the
| deletion does.
        CHANGES func_0ADA1A, d0, func_0A8810
func_0ADA1A:
        cmpi.b  #100,object_keep(a0)
        beq.s   .done
        move.b  #100,object_keep(a0)
        addq.b  #1,object_hit_count(a0)
        cmpi.b  #8,object_hit_count(a0)
        bne.s   .done
        move.l  object_attack_child(a0),d0
        beq.s   .fall
        move.l  a0,-(sp)
        movea.l d0,a0
        bsr.w   func_0A8810
        movea.l (sp)+,a0
.fall:  move.b  #3,object_state(a0)
        move.b  #0x83,object_type_state(a0)
        clr.b   object_highlight(a0)
        st      object_y_dir(a0)
        move.l  #0x00040000,object_y_speed(a0)
        bclr    #7,object_type_flags(a0)
        clr.b   object_type_flags_3(a0)
        st      player_control_lock(a2)
        move.l  a0,(camera_table_ptr).w
.done:  rts
        ENDS_AT func_0ADA1A, 0x0ADA1A, 0x0ADA74

| The camera limit: while one is set, 16 with the player at Y 112 or
| above, else $6B0.
| In: none. Out: A5 = the player when a limit is set. Clobbers nothing else.
        CHANGES func_0ADA74, a5
func_0ADA74:
        tst.w   (camera_limits).w
        beq.s   .done
        movea.l (player_object_ptr).w,a5
        cmpi.w  #112,object_y(a5)
        bgt.s   .low
        move.w  #16,(camera_limits).w
        rts
.low:   move.w  #0x06B0,(camera_limits).w
.done:  rts
        ENDS_AT func_0ADA74, 0x0ADA74, 0x0ADA96
