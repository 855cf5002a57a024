| The six-state patroller, a large object that takes over the scene. On
| its first frame it starts music 3, locks the player, holds the camera
| at Y 2256 or below and shakes the screen; it rises until it hangs 48
| pixels above the player, speaks, waits for the voice, starts music 14
| and after 50 idle frames sweeps left and right, bobbing and firing. Each
| frame in which its strength byte (object_keep) is not 100 counts one
| hit; the eighth sends it home, down and out of the scene.
| States (object_state): 0 sweep left, 1 at the left end, 2 sweep right,
| 3 at the right end, 4 rise and voice, 5 defeat. Its animation script
| moves it from an end to the next sweep and from a turn to a travel.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AD432
| The patroller's main routine: the hit count, the arrival on the first
| frame, then either a frame of the idle countdown or the handler of the
| state, entered by a jump with the continuation pushed as its return.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0AD432, a0, a1
func_0AD432:
        bsr.w   func_0AD772
        tst.b   patroller_arrived(a0)
        bne.s   .idle
        bsr.w   func_0AD72E
.idle:  tst.w   patroller_idle(a0)
        ble.s   .state
        subq.w  #1,patroller_idle(a0)
        bra.s   func_0AD45C
.state: moveq   #0,d0
        move.b  object_state(a0),d0
        lsl.w   #2,d0
        pea     func_0AD45C(pc)
        SPLIT   -4
        jmp     func_0AD464(pc,d0.w)
        ENDS_AT func_0AD432, 0x0AD432, 0x0AD45C

| Where every frame ends: facing left, then the closing routine.
| In: A0 = the object. Out: none.
        CHANGES func_0AD45C, func_0A94EE
func_0AD45C:
        st      object_facing_x(a0)
        bra.w   func_0A94EE
        ENDS_AT func_0AD45C, 0x0AD45C, 0x0AD464

| The state table, an entry a state.
        CHANGES func_0AD464, func_0AD47C
func_0AD464:
        bra.w   func_0AD47C                | 0: sweep left
        CHANGES func_0AD468, func_0AD4AC
func_0AD468:
        bra.w   func_0AD4AC                | 1: the left end
        CHANGES func_0AD46C, func_0AD4B2
func_0AD46C:
        bra.w   func_0AD4B2                | 2: sweep right
        CHANGES func_0AD470, func_0AD4E2
func_0AD470:
        bra.w   func_0AD4E2                | 3: the right end
        CHANGES func_0AD474, func_0AD4E8
func_0AD474:
        bra.w   func_0AD4E8                | 4: rise and voice
        CHANGES func_0AD478, func_0AD556
func_0AD478:
        bra.w   func_0AD556                | 5: defeat

| Sweeping left, two pixels a frame (the fraction kept), bobbing and
| firing to the left; at X 704 or less it stops at the left end.
| In: A0 = the object. Out: none. Clobbers D0-D3, D6, A5.
        CHANGES func_0AD47C, func_0AD636, func_0AD5D2, func_0AD662
func_0AD47C:
        bsr.w   func_0AD636
        bsr.w   func_0AD5D2
        st      patroller_side(a0)
        bsr.w   func_0AD662
        subi.l  #0x00020000,(a0)           | object_x
        cmpi.w  #704,(a0)
        bgt.s   .on
        move.b  #0x81,object_type_state(a0)
        move.b  #1,object_state(a0)
.on:    rts
        .fill   (0x0AD4AC - 0x0AD47C - (. - func_0AD47C)) / 2, 2, 0x4AFC
        ENDS_AT func_0AD47C, 0x0AD47C, 0x0AD4AC

| At the left end: it only bobs.
| In: A0 = the object. Out: none. Clobbers D0, D1.
        CHANGES func_0AD4AC, func_0AD5D2
func_0AD4AC:
        bsr.w   func_0AD5D2
        rts
        ENDS_AT func_0AD4AC, 0x0AD4AC, 0x0AD4B2

| Sweeping right, two pixels a frame, bobbing and firing to the right;
| at the first X above 1104 it stops at the right end.
| In: A0 = the object. Out: none. Clobbers D0-D3, D6, A5.
        CHANGES func_0AD4B2, func_0AD636, func_0AD5D2, func_0AD662
func_0AD4B2:
        bsr.w   func_0AD636
        bsr.w   func_0AD5D2
        clr.b   patroller_side(a0)
        bsr.w   func_0AD662
        addi.l  #0x00020000,(a0)           | object_x
        cmpi.w  #1104,(a0)
        ble.s   .on
        move.b  #0x83,object_type_state(a0)
        move.b  #3,object_state(a0)
.on:    rts
        .fill   (0x0AD4E2 - 0x0AD4B2 - (. - func_0AD4B2)) / 2, 2, 0x4AFC
        ENDS_AT func_0AD4B2, 0x0AD4B2, 0x0AD4E2

| At the right end: it only bobs.
| In: A0 = the object. Out: none. Clobbers D0, D1.
        CHANGES func_0AD4E2, func_0AD5D2
func_0AD4E2:
        bsr.w   func_0AD5D2
        rts
        ENDS_AT func_0AD4E2, 0x0AD4E2, 0x0AD4E8

| Rise and voice. Rising (patroller_idle 0): a pixel up a frame until it
| is 48 pixels or more above the player; then effect $32 (the voice), a
| wait of at most 220 frames, the voice script after a frame, and the
| wait flag in the idle word's first byte. Waiting: no voice recorded, or
| the wait run out, ends it at once; else it ends once the voice's slot
| falls idle. The end: music 14, 50 idle frames, state 0, the player free.
| In: A0 = the object, A2 = the player. Out: none. Clobbers D0, D1 and
| what the sound and script calls do.
        CHANGES func_0AD4E8, d0, d1, func_0B1CF6, func_184ACC, func_1FD83C
func_0AD4E8:
        tst.w   patroller_idle(a0)
        bne.s   .wait
        subq.w  #1,object_y(a0)
        move.w  object_y(a2),d0
        subi.w  #48,d0
        cmp.w   object_y(a0),d0
        blt.s   .up
        move.l  d0,-(sp)
        moveq   #0x32,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.w  #220,(life_lost_timer).w
        st      patroller_idle(a0)
        move.l  #patroller_voice_script,d0
        moveq   #1,d1
        jsr     (func_0B1CF6).l
.up:    rts
.wait:  move.w  (voice_slot_last).w,d0
        bmi.s   .end
        subq.w  #1,(life_lost_timer).w
        beq.s   .end
        jsr     (func_184ACC).l
        bne.s   .busy
.end:   moveq   #14,d0
        jsr     (func_1FD83C).l
        move.w  #50,patroller_idle(a0)
        clr.b   object_state(a0)
        clr.b   player_control_lock(a2)
.busy:  rts
        .fill   (0x0AD556 - 0x0AD4E8 - (. - func_0AD4E8)) / 2, 2, 0x4AFC
        ENDS_AT func_0AD4E8, 0x0AD4E8, 0x0AD556

| Defeat: debris every 32 frames; back to the spawn X a pixel a frame,
| but only while the animation is the travel of the needed direction
| ($82 right, $80 left; otherwise it asks for the turn, $85 or $84, and
| waits for its script); then it sinks a pixel a frame, starts the sink
| script at Y 2544 and, back at the spawn Y, frees the camera, resets
| the plane-A limit from the layout, deletes itself, redraws the planes
| and clears plane B. It returns normally after the deletion too.
| In: A0 = the object. Out: none. Clobbers D0-D7, A1, A5.
        CHANGES func_0AD556, d0, d1, func_0AD6F6, func_0B1CF6, func_0A8810, func_0B5832
func_0AD556:
        bsr.w   func_0AD6F6
        move.w  object_spawn_x(a0),d0
        cmp.w   (a0),d0                    | object_x
        beq.s   .sink
        bgt.s   .right
        cmpi.b  #0x80,object_type_state(a0)
        bne.s   .turnl
        subq.w  #1,(a0)
        rts
.turnl: move.b  #0x84,object_type_state(a0)
        rts
.right: cmpi.b  #0x82,object_type_state(a0)
        bne.s   .turnr
        addq.w  #1,(a0)
        rts
.turnr: move.b  #0x85,object_type_state(a0)
        rts
.sink:  addq.w  #1,object_y(a0)
        cmpi.w  #0x09F0,object_y(a0)
        bne.s   .home
        move.l  #patroller_sink_script,d0
        moveq   #1,d1
        jsr     (func_0B1CF6).l
.home:  move.w  object_y(a0),d0
        cmp.w   object_spawn_y(a0),d0
        bne.s   .done
        clr.w   (camera_limits+2).w
        move.w  (layout_area+layout_limit_y).l,(layer_a+limit_y).w
        jsr     (func_0A8810).l
        st      (layer_a+layer_redraw).w
        st      (scroll_values+10).w
        jsr     (func_0B5832).l
.done:  rts
        ENDS_AT func_0AD556, 0x0AD556, 0x0AD5D2

        CODE    0x0AD5D2
| The bob: the Y moves by the table's signed half pixels for the phase
| (each entry serves two frames), and the phase steps round 128 frames.
| In: A0 = the object. Out: D0 = the new phase. Clobbers D1.
        CHANGES func_0AD5D2, d0, d1
func_0AD5D2:
        move.w  patroller_phase(a0),d0
        move.w  d0,d1
        asr.w   #1,d1
        move.b  patroller_bob_table(pc,d1.w),d1
        ext.w   d1
        ext.l   d1
        asl.l   #8,d1
        asl.l   #7,d1
        add.l   d1,object_y(a0)
        addq.w  #1,d0
        andi.w  #0x7F,d0
        move.w  d0,patroller_phase(a0)
        rts
        ENDS_AT func_0AD5D2, 0x0AD5D2, 0x0AD5F6

        CODE    0x0AD636
| How high the player is over the object (d = the object's Y less his):
| below 42 gives 2, 42 to 105 gives 1, 106 and more 0; the display list
| reads it from anim_cond_flags.
| In: A0 = the object. Out: D2 = the class, A5 = the player. Clobbers
| D0, D1, D3.
        CHANGES func_0AD636, d0, d1, d2, d3, a5
func_0AD636:
        movea.l (player_object_ptr).w,a5
        move.w  object_y(a5),d1
        move.w  object_y(a0),d0
        moveq   #2,d2
        move.w  d0,d3
        subi.w  #42,d3
        cmp.w   d3,d1
        bgt.s   .set
        moveq   #1,d2
        subi.w  #106,d0
        cmp.w   d0,d1
        bgt.s   .set
        moveq   #0,d2
.set:   move.b  d2,(anim_cond_flags).w
        rts
        .fill   (0x0AD662 - 0x0AD636 - (. - func_0AD636)) / 2, 2, 0x4AFC
        ENDS_AT func_0AD636, 0x0AD636, 0x0AD662

        CODE    0x0AD662
| Fire: every 100th sweeping frame a shot from the table's point for the
| height class (its X offset mirrored while sweeping right), effect $30,
| and the shot sent 6 pixels a frame to the sweep's side, up or down at
| the table's speed, in the air. A full pool's shot is written into the
| allocator's dummy record.
| In: A0 = the object. Out: A5 = the shot after a shot. Clobbers D0, D3,
| D6.
| Its list names D0, D3, D6 and A5; the spawn it calls (func_0A59AE)
| leaves A3-A6 as the new type's routines leave them.
        CHANGES func_0AD662, d0, d3, d6, a5, func_0A59AE
func_0AD662:
        addq.w  #1,patroller_fire_count(a0)
        cmpi.w  #100,patroller_fire_count(a0)
        bne.s   .out
        clr.w   patroller_fire_count(a0)
        moveq   #0,d0
        move.b  (anim_cond_flags).w,d0
        lsl.w   #2,d0
        move.w  object_y(a0),d6
        add.w   patroller_shot_offsets+2(pc,d0.w),d6
        move.w  patroller_shot_offsets(pc,d0.w),d3
        tst.b   patroller_side(a0)
        bmi.s   .left
        neg.w   d3
.left:  add.w   (a0),d3                    | object_x
        move.l  d0,-(sp)
        move.w  #patroller_shot_type,d0
        jsr     (func_0A59AE).l
        moveq   #0x30,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        movea.l (last_spawned_object).w,a5
        move.b  patroller_side(a0),object_x_dir(a5)
        move.l  #0x00060000,object_x_speed(a5)
        move.b  patroller_shot_dirs(pc,d0.w),object_y_dir(a5)
        move.l  patroller_shot_dirs(pc,d0.w),d3
        andi.l  #0x00FFFFFF,d3
        move.l  d3,object_y_speed(a5)
        st      object_airborne(a5)
.out:   rts
        .fill   (0x0AD6DE - 0x0AD662 - (. - func_0AD662)) / 2, 2, 0x4AFC
        ENDS_AT func_0AD662, 0x0AD662, 0x0AD6DE

        CODE    0x0AD6F6
| Debris: on every 32nd frame a burst at a random point of the box, X in
| [X - half width, X - half width + width), Y in (Y - height, Y].
| In: A0 = the object. Out: none. Clobbers D0, D1, D3, D6.
| Its list names D0, D1, D3 and D6; the random draw it calls
| (func_0C2372) changes D2's upper word too, and the spawn (func_0A59AE)
| leaves A3-A6 as the new type's routines leave them.
        CHANGES func_0AD6F6, d0, d1, d3, d6, func_0C2372, func_0A59AE
func_0AD6F6:
        moveq   #31,d0
        and.w   (frame_counter).w,d0
        bne.s   .out
        moveq   #0,d0
        move.w  object_width(a0),d1
        jsr     (func_0C2372).l
        move.w  (a0),d3                    | object_x
        sub.w   object_half_width(a0),d3
        add.w   d0,d3
        moveq   #0,d0
        move.w  object_height(a0),d1
        jsr     (func_0C2372).l
        move.w  object_y(a0),d6
        sub.w   d0,d6
        move.w  #burst_type,d0
        bsr.w   func_0A59AE
.out:   rts
        ENDS_AT func_0AD6F6, 0x0AD6F6, 0x0AD72E

| The arrival, on the first frame: music 3, state 4, the player locked on
| the ground, the camera held at Y 2256 or below, 250 frames of the
| lightest shake, eight hits to take.
| In: A0 = the object. Out: none. Clobbers D0, A5 and what the music
| call does.
        CHANGES func_0AD72E, d0, a5, func_1FD83C
func_0AD72E:
        moveq   #3,d0
        jsr     (func_1FD83C).l
        st      patroller_arrived(a0)
        move.b  #4,object_state(a0)
        movea.l (player_object_ptr).w,a5
        st      player_control_lock(a5)
        clr.b   object_airborne(a5)
        st      player_y_mark(a5)          | its first byte
        clr.b   object_facing_x(a5)
        clr.b   player_impact(a5)
        move.w  #0x08D0,(camera_limits+2).w
        move.b  #250,(screen_shake).w
        clr.b   (screen_shake+1).w
        move.b  #8,patroller_hits(a0)
        rts
        .fill   (0x0AD772 - 0x0AD72E - (. - func_0AD72E)) / 2, 2, 0x4AFC
        ENDS_AT func_0AD72E, 0x0AD72E, 0x0AD772

| The hit count: a frame whose strength is not 100 is one hit, whatever
| the damage; the strength goes back to 100, and the hit that leaves none
| to take starts the defeat (later ones only count on below 0).
| In: A0 = the object. Out: none.
        CHANGES func_0AD772
func_0AD772:
        cmpi.b  #100,object_keep(a0)
        beq.s   .out
        move.b  #100,object_keep(a0)
        subq.b  #1,patroller_hits(a0)
        bne.s   .out
        move.b  #5,object_state(a0)
.out:   rts
        ENDS_AT func_0AD772, 0x0AD772, 0x0AD78E
