| Five families of ordinary objects that lie side by side. The double
| shooter walks and watches for the player in front of it; within 100
| pixels each way it stands and fires two shots 26 frames apart, then
| cools down for 100 frames. The dropping weight hangs until the player
| passes below it, drops, bounces at three quarters of its landing speed
| and settles for good once a bounce would be slower than 1/32 pixel a
| frame. The periodic emitter sends out an object of a stored type on the
| frames its mask lets through, set up from a row of its table; the
| straight projectile flies through anything until a frame finds it not
| drawn; the homing flyer climbs or sinks toward the player's height and
| bursts when it touches him or the map. The dropping swooper hangs until
| the player comes near, drops, brakes its fall within 80 pixels of his
| height and hovers there, chasing him across.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ABC34
| The double shooter's main routine: shots a salvo and the shot period
| stored afresh, then the handler of its state (not checked: a state past
| 1 runs what follows the stubs), entered by a jump with the closing stub
| pushed, so that the handler's return closes the frame.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ABC34, a0, a1, a6
func_0ABC34:
        move.b  #2,object_salvo_shots(a0)
        move.b  #25,object_shot_period(a0)
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        pea     (func_0ABC54).l
        SPLIT   -4
        jmp     func_0ABC58(pc,d0.w)
        ENDS_AT func_0ABC34, 0x0ABC34, 0x0ABC54

| Where every handler returns: the closing routine.
        CHANGES func_0ABC54, func_0A94EE
func_0ABC54:
        bra.w   func_0A94EE
        ENDS_AT func_0ABC54, 0x0ABC54, 0x0ABC58

| The state table, an entry a state.
        CHANGES func_0ABC58, func_0ABC60
func_0ABC58:
        bra.w   func_0ABC60                | 0: watching
        CHANGES func_0ABC5C, func_0ABC9A
func_0ABC5C:
        bra.w   func_0ABC9A                | 1: firing
        ENDS_AT func_0ABC58, 0x0ABC58, 0x0ABC60

| Watching: the cool-down counted off; once it has run out, the player at
| most 100 pixels away across and up or down, on the side it faces,
| starts a salvo; it walks by its mode either way.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0-
| D6, A2-A5.
        CHANGES func_0ABC60, d0, d1, d2, d3, d4, func_0ADC44, func_0A9484, func_0A94EE
func_0ABC60:
        subq.w  #1,object_cool_down(a0)
        bpl.s   .walk
        clr.w   object_cool_down(a0)
        moveq   #0,d0
        moveq   #100,d1
        moveq   #0,d2
        moveq   #100,d3
        moveq   #0,d4                      | on the side it faces
        bsr.w   func_0ADC44
        bne.s   .walk
        move.b  object_salvo_shots(a0),object_shots_left(a0)
        move.b  object_shot_period(a0),object_shot_timer(a0)
        move.b  #1,object_state(a0)
        move.b  #shooter_firing,object_type_state(a0)
.walk:  bsr.w   func_0A9484
        bra.w   func_0A94EE
        ENDS_AT func_0ABC60, 0x0ABC60, 0x0ABC9A

        CODE    0x0ABC9A

| Firing: standing still, a shot every period + 1 frames. The shot leaves
| 8 pixels above the shooter's Y at the offset its shots-left count picks
| (mirrored facing left), facing and moving the shooter's way at 2 pixels
| a frame, with sound $35 and the muzzle flash (effect 14) 8 to the left
| of it and 16 above. With no shot left the salvo ends: watching again
| after 100 frames.
| In: A0 = the object. Out: none. Clobbers D0-D6, A2-A5.
        CHANGES func_0ABC9A, d0, d1, d2, d3, d6, a5, func_0A59AE, func_0A4DEC, func_0ABC54
func_0ABC9A:
        subq.b  #1,object_shot_timer(a0)
        bpl.w   func_0ABC54
        move.b  object_shot_period(a0),object_shot_timer(a0)
        subq.b  #1,object_shots_left(a0)
        bpl.s   .fire
        clr.b   object_state(a0)
        move.b  #shooter_watching,object_type_state(a0)
        move.w  #100,object_cool_down(a0)
        rts
.fire:  moveq   #1,d0
        and.b   object_shots_left(a0),d0
        move.b  shooter_shot_offsets(pc,d0.w),d3
        ext.w   d3
        tst.b   object_facing_x(a0)
        bpl.s   .right
        neg.w   d3
.right: add.w   (a0),d3                    | object_x
        move.w  object_y(a0),d6
        subq.w  #8,d6
        move.w  #shooter_shot_type,d0
        jsr     (func_0A59AE).l
        movea.l (last_spawned_object).w,a5
        move.b  object_facing_x(a0),object_facing_x(a5)
        move.b  object_facing_x(a0),object_x_dir(a5)
        move.w  #2,object_x_speed(a5)
        move.l  d0,-(sp)
        move.w  #0x35,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        moveq   #14,d0
        move.w  d3,d1
        subq.w  #8,d1
        move.w  d6,d2
        subi.w  #16,d2
        moveq   #0,d3
        jsr     (func_0A4DEC).l
        rts
| The room up to the offsets holds nothing this program reaches.
        .fill   (0x0ABD20 - 0x0ABC9A - (. - func_0ABC9A)) / 2, 2, 0x4AFC
        ENDS_AT func_0ABC9A, 0x0ABC9A, 0x0ABD20

        CODE    0x0ABD22
| The dropping weights: how far across the player may be for the drop,
| 16, 96 or 128 pixels, then the weight itself.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D6, A2-A5.
        CHANGES func_0ABD22, func_0ABD38
func_0ABD22:
        move.w  #16,object_release_reach(a0)
        bra.s   func_0ABD38
        ENDS_AT func_0ABD22, 0x0ABD22, 0x0ABD2A

        CHANGES func_0ABD2A, func_0ABD38
func_0ABD2A:
        move.w  #96,object_release_reach(a0)
        bra.s   func_0ABD38
        ENDS_AT func_0ABD2A, 0x0ABD2A, 0x0ABD32

        CHANGES func_0ABD32, func_0ABD38
func_0ABD32:
        move.w  #128,object_release_reach(a0)
        ENDS_AT func_0ABD32, 0x0ABD32, 0x0ABD38

| The weight: hanging, it drops once the player is lower down (his Y
| larger, unsigned), at most its reach across and 200 below, falling from
| rest in the same frame. Every landing throws it up again at three
| quarters of the speed it landed with (each half rounded down); a throw
| of at most 1/32 pixel a frame is still made, but marks it settled, and
| a settled weight never moves again.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ABD38, a0, a1, a6
func_0ABD38:
        tst.b   object_release(a0)
        bne.s   .dropped
        move.w  object_y(a0),d0
        cmp.w   object_y(a2),d0
        bcc.s   .close                     | the player level or above
        moveq   #0,d0
        move.w  object_release_reach(a0),d1
        moveq   #0,d2
        move.w  #200,d3
        moveq   #1,d4                      | either side
        bsr.w   func_0ADC44
        bne.s   .close
        st      object_release(a0)
        st      object_airborne(a0)
        clr.b   object_y_dir(a0)
        clr.l   object_y_speed(a0)
.dropped:
        btst    #3,object_type_flags_3(a0)
        bne.s   .close
        tst.b   object_airborne(a0)
        bmi.s   .fall
        st      object_y_dir(a0)
        st      object_airborne(a0)
        move.l  object_landing_speed(a0),d0
        asr.l   #1,d0
        move.l  d0,d1
        asr.l   #1,d1
        add.l   d1,d0
        cmpi.l  #0x00000800,d0
        bgt.s   .throw
        move.b  #weight_settled,object_type_flags_3(a0)
.throw: move.l  d0,object_y_speed(a0)
.fall:  move.l  object_y_speed(a0),object_landing_speed(a0)
        bsr.w   func_0A9484
.close: bra.w   func_0A94EE
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0ABE82 - 0x0ABD38 - (. - func_0ABD38)) / 2, 2, 0x4AFC
        ENDS_AT func_0ABD38, 0x0ABD38, 0x0ABE82

        CODE    0x0ABE82

| The periodic emitter: on the frames whose counter has no bit of its mask
| set, sound $35 and an object of its stored type at its own place, which
| takes its facing, states, directions and the pixel bytes of its speeds
| from the emission row its type_state's low bits pick; a row whose
| facing_y byte is 0 raises it 16 pixels. Its own fields are never
| written here.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0ABE82, a0, a1
func_0ABE82:
        move.w  (frame_counter).w,d0
        and.w   object_emit_mask(a0),d0
        bne.s   .close
        move.l  d0,-(sp)
        move.w  #0x35,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.w  object_emit_type(a0),d0
        move.w  (a0),d3                    | object_x
        move.w  object_y(a0),d6
        jsr     (func_0A59AE).l
        movea.l (last_spawned_object).w,a5
        moveq   #0x7F,d0
        and.b   object_type_state(a0),d0
        lsl.w   #3,d0
        lea     emission_table(pc,d0.w),a4
        move.b  (a4)+,object_facing_x(a5)
        move.b  (a4)+,object_facing_y(a5)
        bne.s   .placed
        subi.w  #16,object_y(a5)
.placed:
        move.b  (a4)+,object_type_state(a5)
        move.b  (a4)+,object_state(a5)
        move.b  (a4)+,object_x_dir(a5)
        move.b  (a4)+,object_y_dir(a5)
        move.b  (a4)+,object_x_speed+1(a5)
        move.b  (a4)+,object_y_speed+1(a5)
        AT      0x0ABEE2
.close: bra.w   func_0A94EE
        ENDS_AT func_0ABE82, 0x0ABE82, 0x0ABEE6

        CODE    0x0ABF06
| The straight projectile: gone on the first frame it comes to not drawn
| (off screen); otherwise its two speeds applied, nothing from the map in
| the way.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| nothing of its own.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0ABF06, a0, a1
func_0ABF06:
        tst.b   (object_no_draw_flag).w
        bne.w   func_0A9A64
        jsr     (func_0ADB74).l
        bra.w   func_0A94EE
        ENDS_AT func_0ABF06, 0x0ABF06, 0x0ABF18

| The homing flyer: kept in the air, a quarter pixel a frame up while the
| player is level with it or higher (signed), down while he is lower; its
| X speed's pixel word set to 3, which it does not use itself. Touched by
| the player, or stopped by the map on its last move, it bursts into a
| burst_type object (bit 4 of its object_type_flags_3 cleared) and is
| gone.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0, D3, D6, A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0ABF18, a0, a1
func_0ABF18:
        st      object_airborne(a0)
        btst    #7,object_type_flags_b(a0)
        bne.s   .burst
        tst.b   object_map_flags(a0)
        bne.s   .burst
        move.w  object_y(a2),d0
        cmp.w   object_y(a0),d0
        sle     object_y_dir(a0)
        move.l  #0x00004000,object_y_speed(a0)
        move.w  #3,object_x_speed(a0)
        bsr.w   func_0ADB8E
        bra.w   func_0A94EE
.burst: move.w  #burst_type,d0
        move.w  (a0),d3                    | object_x
        move.w  object_y(a0),d6
        jsr     (func_0A59AE).l
        movea.l (last_spawned_object).w,a5
        bclr    #4,object_type_flags_3(a5)
        bra.w   func_0A9A64
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0ABF6C - 0x0ABF18 - (. - func_0ABF18)) / 2, 2, 0x4AFC
        ENDS_AT func_0ABF18, 0x0ABF18, 0x0ABF6C

| The dropping swooper's main routine: the handler of its state (not
| checked: a state past 3 runs what follows the stubs), entered by a jump
| with the closing stub pushed, so that the handler's return closes the
| frame.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ABF6C, a0, a1, a6
func_0ABF6C:
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        pea     (func_0ABF80).l
        SPLIT   -4
        jmp     func_0ABF84(pc,d0.w)
        ENDS_AT func_0ABF6C, 0x0ABF6C, 0x0ABF80

| Where every handler returns: the closing routine.
        CHANGES func_0ABF80, func_0A94EE
func_0ABF80:
        bra.w   func_0A94EE
        ENDS_AT func_0ABF80, 0x0ABF80, 0x0ABF84

| The state table, an entry a state.
        CHANGES func_0ABF84, func_0ABF94
func_0ABF84:
        bra.w   func_0ABF94                | 0: hanging
        CHANGES func_0ABF88, func_0ABFC2
func_0ABF88:
        bra.w   func_0ABFC2                | 1: dropping
        CHANGES func_0ABF8C, func_0ABFE0
func_0ABF8C:
        bra.w   func_0ABFE0                | 2: braking
        CHANGES func_0ABF90, func_0AC012
func_0ABF90:
        bra.w   func_0AC012                | 3: hovering
        ENDS_AT func_0ABF84, 0x0ABF84, 0x0ABF94

| Hanging, not moving: the player at most 100 pixels across and 160 up or
| down, on either side, lets it drop straight down (no X speed, dir_x the
| neutral 1).
| In: A0 = the object. Out: none. Clobbers D0-D6, A5.
        CHANGES func_0ABF94, d0, d1, d2, d3, d4, func_0ADC44, func_0ABF80
func_0ABF94:
        moveq   #0,d0
        moveq   #100,d1
        moveq   #0,d2
        move.w  #160,d3
        moveq   #1,d4                      | either side
        bsr.w   func_0ADC44
        bne.s   func_0ABF80
        st      object_airborne(a0)
        clr.l   object_x_speed(a0)
        move.b  #1,object_x_dir(a0)
        move.b  #1,object_state(a0)
        move.b  #swooper_dropping,object_type_state(a0)
        rts
        ENDS_AT func_0ABF94, 0x0ABF94, 0x0ABFC2

| Dropping: braking starts once the player is at most 80 pixels below it
| (or above it); it moves by its mode.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does, D0, A5.
        CHANGES func_0ABFC2, d0, a5, func_0A9484
func_0ABFC2:
        movea.l (player_object_ptr).w,a5
        move.w  object_y(a5),d0
        sub.w   object_y(a0),d0
        cmpi.w  #80,d0
        bgt.s   .move
        move.b  #2,object_state(a0)
.move:  bsr.w   func_0A9484
        rts
        ENDS_AT func_0ABFC2, 0x0ABFC2, 0x0ABFE0

| Braking: steered across toward the player while its fall slows by
| $C600 a frame; once the fall has turned (dir_y negative) it hovers from
| here, this Y its hover height. It moves by its mode.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does, D0, D1, A5.
        CHANGES func_0ABFE0, d0, d1, func_0AC054, func_0ADB4E, func_0A9484
func_0ABFE0:
        bsr.w   func_0AC054
        move.l  #0x0000C600,d0
        move.l  #0x000F0000,d1
        bsr.w   func_0ADB4E
        tst.b   object_y_dir(a0)
        bpl.s   .move
        move.b  #swooper_hovering,object_type_state(a0)
        move.b  #3,object_state(a0)
        move.w  object_y(a0),object_hover_y(a0)
.move:  bsr.w   func_0A9484
        rts
        ENDS_AT func_0ABFE0, 0x0ABFE0, 0x0AC012

| Hovering: the player more than 80 pixels below sends it dropping again,
| without a move; otherwise steered toward him, no Y speed (dir_y the
| neutral 1), it moves by its mode and is put back at its hover height
| when the move took it lower (unsigned), the fraction of Y kept.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does, D0, D1, A5.
        CHANGES func_0AC012, d0, a5, func_0AC054, func_0A9484
func_0AC012:
        movea.l (player_object_ptr).w,a5
        move.w  object_y(a5),d0
        sub.w   object_y(a0),d0
        cmpi.w  #80,d0
        ble.s   .chase
        move.b  #swooper_dropping,object_type_state(a0)
        move.b  #1,object_state(a0)
        rts
.chase: bsr.w   func_0AC054
        move.b  #1,object_y_dir(a0)
        clr.l   object_y_speed(a0)
        bsr.w   func_0A9484
        move.w  object_hover_y(a0),d0
        cmp.w   object_y(a0),d0
        bcc.s   .done
        move.w  d0,object_y(a0)
.done:  rts
        ENDS_AT func_0AC012, 0x0AC012, 0x0AC054

| Steering across toward the player: 1/8 pixel a frame more his way, at
| most 2 pixels a frame; a player at or left of its X (signed) counts as
| to the left. The compare is made memory to memory so that only the
| speed step's registers change.
| In: A0 = the object. Out: none. Clobbers D0, D1, A5 (the player).
        CHANGES func_0AC054, d0, d1, a5
| The compare's step of A0 is taken back by the SUBQ after it.
        CONTRACT_EXCEPT func_0AC054, self, reload, a0
func_0AC054:
        move.l  #0x00002000,d0
        move.l  #0x00020000,d1
        movea.l (player_object_ptr).w,a5
        cmpm.w  (a0)+,(a5)+                | the player's X less its X
        subq.l  #2,a0                      | (the flags stay)
        subq.l  #2,a5
        ble.s   .left
        bra.w   func_0ADADC
.left:  bra.w   func_0ADB02
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AC076 - 0x0AC054 - (. - func_0AC054)) / 2, 2, 0x4AFC
        ENDS_AT func_0AC054, 0x0AC054, 0x0AC076
