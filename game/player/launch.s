| The launch helpers: an object is set going along the launch angle of a
| surface (direction_angle_table turns the surface angle index into a
| 512-step angle), the angle's vector comes from func_0B659E, and the vector
| is added to the object's speed in magnitude-and-direction form. The launch
| mode in the first byte of shared_params (normally the object's movement
| mode) says how the object's speed is first turned into free flight.
| While a launch runs: A2/A3 = the object's X/Y direction bytes, A4/A5 = its
| X/Y speed longs; D1/D3 and D2/D4 = the vector's X and Y magnitudes and
| direction bytes; D7 = the launch speed in whole pixels.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B08B2
| Launches an object with the motion of a source record: the object takes
| the source's motion of this frame as its speed, then the vector of the
| source's surface angle is added in the object's movement mode. The
| motion fields are words, read here as longs: the X speed's fraction is
| the Y motion word, the Y speed's fraction the two motion direction bytes.
| In: A0 = object, A1 = source record, D7.w = launch speed. Out: as
| func_0B08EE; A1 changed. D0-D5 changed.
        CHANGES func_0B08B2, d0, a2, a3, a4, a5, func_0B08DE
func_0B08B2:
        lea     object_x_dir(a0),a2
        move.b  player_motion_x_dir(a1),(a2)
        lea     object_y_dir(a0),a3
        move.b  player_motion_y_dir(a1),(a3)
        lea     object_x_speed(a0),a4
        move.l  player_motion_x(a1),(a4)
        lea     object_y_speed(a0),a5
        move.l  player_motion_y(a1),(a5)
        move.b  object_move_mode(a0),(shared_params).w
        moveq   #0,d0
        move.b  object_surface_angle(a1),d0

| Launches along the launch angle of a surface angle index.
| In: D0.w = surface angle index, D7.w = launch speed, A2-A5 and the
| launch mode in shared_params set. Out: as func_0B08EE; A1 changed.
| D0-D5 changed.
        CHANGES func_0B08DE, d0, a1, func_0B659E, func_0B08EE
func_0B08DE:
        add.w   d0,d0
        lea     (direction_angle_table).l,a1
        move.w  0(a1,d0.w),d0
        bsr.w   func_0B659E

| Adds the vector D1/D3 (X) and D2/D4 (Y) to the speed at A2-A5. Modes 0
| and 1: each axis at rest takes the vector's part (at rest again when
| that part is 0); a moving axis gets the part added with its own sense,
| mode 1 turning the X motion round first, and a speed that crosses zero
| turns round (exactly zero keeps the direction). Modes 2 and above: the
| speed of a wall path, held in the X slot, becomes the vertical speed
| (mode 2 turning it round first) with the vector's Y part added, and the
| vector's X part alone is the horizontal speed.
| In: A2-A5, D1-D4, the launch mode in shared_params. Out: the speeds and
| directions at A2-A5. D3 and D4 changed.
        CHANGES func_0B08EE, d3, d4
func_0B08EE:
        cmpi.b  #1,(shared_params).w
        bhi.w   .wall_path
        tst.b   (a2)
        bmi.s   .x_left
        beq.s   .x_moving
        move.l  d1,(a4)                    | at rest: the vector's part alone
        move.b  d3,(a2)
        tst.l   d1
        bne.s   .y_part
        move.b  #1,(a2)
        bra.s   .y_part
.x_left:
        not.b   d3                         | 0 now: the vector runs with the motion
.x_moving:
        tst.b   (shared_params).w
        beq.s   .x_sum
        not.b   (a2)                       | mode 1: the motion turned round first
        not.b   d3
.x_sum:
        tst.b   d3
        bmi.s   .x_against
        add.l   d1,(a4)
        bra.s   .y_part
.x_against:
        sub.l   d1,(a4)
        bpl.s   .y_part
        neg.l   (a4)
        not.b   (a2)
.y_part:
        tst.b   (a3)
        bmi.s   .y_up
        beq.s   .y_moving
.y_at_rest:
        move.l  d2,(a5)
        move.b  d4,(a3)
        tst.l   d2
        bne.s   .done
        move.b  #1,(a3)
        rts
.y_up:
        not.b   d4
.y_moving:
        tst.b   d4
        bmi.s   .y_against
        add.l   d2,(a5)
        rts
.y_against:
        sub.l   d2,(a5)
        bpl.s   .done
        neg.l   (a5)
        not.b   (a3)
.done:
        rts

| Modes 2 and above. The horizontal speed takes the vector's X part as
| soon as the path's speed has been read, and the vertical speed is then
| finished as in modes 0 and 1.
.wall_path:
        tst.b   (a2)
        bmi.s   .path_back
        beq.s   .path_moving
        move.l  d1,(a4)                    | at rest: both parts of the vector alone
        move.b  d3,(a2)
        tst.l   d1
        bne.s   .y_at_rest
        move.b  #1,(a2)
        bra.s   .y_at_rest
.path_back:
        not.b   d4
.path_moving:
        cmpi.b  #2,(shared_params).w
        bne.s   .path_sum
        not.b   (a2)                       | mode 2: the path's motion turned round first
        not.b   d4
.path_sum:
        move.b  (a2),(a3)
        move.l  (a4),(a5)
        move.l  d1,(a4)
        move.b  d3,(a2)
        tst.l   d1
        bne.s   .y_moving
        move.b  #1,(a2)
        bra.s   .y_moving
        ENDS_AT func_0B08B2, 0x0B08B2, 0x0B0984

        CODE    0x0B0984
| Throws an object from a source record: the object starts at rest, with
| the source's vertical motion when the source is in the air, and is
| launched in mode 0 at the source's launch angle turned a quarter turn to
| the side it faces, at the base speed plus the source's X motion (at most
| 15). The angle is left in launch_angle for the shot spawn.
| In: A0 = object, A1 = source record, D7.w = base speed. Out: D7.w = the
| speed used, D6 low byte = the source's facing, launch_angle; the speeds
| as func_0B08EE leaves them. D0-D5 and A1-A5 changed.
        CHANGES func_0B0984, d0, d6, d7, a2, a3, a4, a5, func_0B659E, func_0B08EE
func_0B0984:
        lea     object_x_dir(a0),a2
        move.b  #1,(a2)
        lea     object_y_dir(a0),a3
        move.b  #1,(a3)
        lea     object_x_speed(a0),a4
        clr.l   (a4)
        lea     object_y_speed(a0),a5
        clr.l   (a5)
        tst.b   object_airborne(a1)
        beq.s   .grounded
        move.b  player_motion_y_dir(a1),(a3)
        move.w  player_motion_y(a1),(a5)   | whole pixels; the fraction stays 0
.grounded:
        clr.b   (shared_params).w          | launch mode 0
        moveq   #0,d0
        move.b  object_surface_angle(a1),d0
        move.b  player_aim_facing(a1),d6
        add.w   player_motion_x(a1),d7
        cmpi.w  #15,d7
        bls.s   .speed_kept
        moveq   #15,d7
.speed_kept:
        add.w   d0,d0
        lea     (direction_angle_table).l,a1
        move.w  0(a1,d0.w),d0
        addi.w  #384,d0                    | a quarter turn to the left
        tst.b   d6
        bmi.s   .aimed
        addi.w  #256,d0                    | facing right: a quarter turn to the right
.aimed:
        andi.w  #0x1FF,d0
        move.w  d0,(launch_angle).w
        bsr.w   func_0B659E
        bra.w   func_0B08EE
        ENDS_AT func_0B0984, 0x0B0984, 0x0B09F0
