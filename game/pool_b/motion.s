| The pool-B entities' motion types: a table of 49 jumps, one a type, and
| the handlers of the six that move: circling either way, the swinging
| chain, the horizontal and vertical patrols and the bobbing float. Each
| handler runs with A0 = the entity, A1 = its type row and A2 = the
| player. Types 1-5 pass the ride gate first: an entity that waits for a
| rider holds still until the player stands on it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A3E8C
| The ride gate. An entity that waits for a rider (bit 2 of its flags) and
| is not the one the player stands on does not move this frame: the gate
| drops its own return and returns straight past the handler that called
| it, back into the step.
| In: A0 = the entity, A2 = the player. Out: none. Clobbers nothing.
        CHANGES func_0A3E8C
func_0A3E8C:
        btst    #pool_b_ride_gate_bit,pool_b_solid(a0)
        beq.s   func_0A3E9E
        cmpa.l  ride_target(a2),a0
        beq.s   func_0A3E9E
        addq.l  #4,sp
        SPLIT   4
        rts
        ENDS_AT func_0A3E8C, 0x0A3E8C, 0x0A3E9E

        CODE    0x0A3E9E
| Motion type 0: stands still.
        CHANGES func_0A3E9E
func_0A3E9E:
        rts

| Motion type 1: circling, the direction turning up by one of 32 every
| fourth frame (at once when the timer is already spent).
| In: A0 = the entity, A2 = the player. Clobbers D0-D4, A5.
        CHANGES func_0A3EA0, func_0A3E8C, func_0A3EB8
func_0A3EA0:
        bsr.s   func_0A3E8C
        subq.w  #1,pool_b_dir_timer(a0)
        bpl.s   func_0A3EB8
        addq.w  #1,pool_b_direction(a0)
        andi.w  #31,pool_b_direction(a0)
        move.w  #3,pool_b_dir_timer(a0)
| The circling step: one frame's velocity of the entity's direction and
| speed added to its X and Y (a speed of 0 reads the entry before the
| speed table, as the lookup counts speeds from 1).
| In: A0 = the entity. Clobbers D0-D4, A5.
        CHANGES func_0A3EB8, d0, d1, func_0B624E
func_0A3EB8:
        move.w  pool_b_direction(a0),d0
        move.b  pool_b_speed(a0),d1
        andi.w  #7,d1
        jsr     (func_0B624E).l
        add.l   d2,pool_b_left(a0)
        add.l   d3,pool_b_top(a0)
        rts

| Motion type 2: circling, the direction turning down.
| In: A0 = the entity, A2 = the player. Clobbers D0-D4, A5.
        CHANGES func_0A3ED2, func_0A3E8C, func_0A3EB8
func_0A3ED2:
        bsr.s   func_0A3E8C
        subq.w  #1,pool_b_dir_timer(a0)
        bpl.s   func_0A3EB8
        subq.w  #1,pool_b_direction(a0)
        andi.w  #31,pool_b_direction(a0)
        move.w  #3,pool_b_dir_timer(a0)
        bra.s   func_0A3EB8

| Motion type 3: the swinging chain. Set up once (while its length is 0):
| the length from part 0's Y offset as built, hanging to the left (angle
| 384) and still. Each frame the angular speed grows by $3000 towards the
| bottom and shrinks past it, so the chain swings between 128 and 384 and
| turns there (the limit written back, the speed kept). Part 0, the piece
| at the end, hangs at the circle point less 56 across; parts 1 on lie
| along the chain from the pivot (part 1), each 16 times the unit vector
| further, summed in the 16.16 accumulators in shared_params. The parts
| are counted with a down-counter from the part count less 2.
| In: A0 = the entity, A2 = the player. Changes D6, D7 and what the ride
| gate and the circle point change (D0-D3, D5, A5; A5 then walks the
| parts).
        CHANGES func_0A3EEC, d6, d7, func_0A3E8C, func_0B64E0
func_0A3EEC:
        bsr.s   func_0A3E8C
        tst.w   chain_length(a0)
        bne.s   .swing
        moveq   #0,d0
        move.b  pool_b_pieces(a0),d0
        subq.w  #1,d0
        move.w  d0,chain_last_part(a0)
        move.w  pool_b_first_piece+pool_b_piece_dy(a0),chain_length(a0)
        move.w  #384,chain_angle(a0)
        clr.l   chain_speed(a0)
        st      pool_b_motion_dir(a0)
.swing: tst.b   pool_b_motion_dir(a0)
        bpl.s   .rising
        cmpi.w  #256,chain_angle(a0)       | angle going down
        bcc.s   .slow
        subi.l  #0x3000,chain_speed(a0)
        bra.s   .back
.slow:  addi.l  #0x3000,chain_speed(a0)
.back:  move.l  chain_speed(a0),d0
        sub.l   d0,chain_angle(a0)
        cmpi.w  #127,chain_angle(a0)
        bhi.s   .place
        move.w  #128,chain_angle(a0)
        clr.b   pool_b_motion_dir(a0)
        bra.s   .place
.rising:
        cmpi.w  #256,chain_angle(a0)       | angle going up
        bhi.s   .brake
        addi.l  #0x3000,chain_speed(a0)
        bra.s   .on
.brake: subi.l  #0x3000,chain_speed(a0)
.on:    move.l  chain_speed(a0),d0
        add.l   d0,chain_angle(a0)
        cmpi.w  #385,chain_angle(a0)
        bcs.s   .place
        move.w  #384,chain_angle(a0)
        st      pool_b_motion_dir(a0)
.place: move.w  chain_angle(a0),d6
        moveq   #0,d7
        move.w  chain_length(a0),d7
        jsr     (func_0B64E0).l
        swap    d2                         | the end's offsets in pixels
        swap    d3
        lsl.l   #4,d0                      | one step along the chain
        tst.w   d2
        bpl.s   .way
        neg.l   d0
.way:   lsl.l   #4,d1
        subi.w  #56,d2
        move.w  d2,pool_b_first_piece+pool_b_piece_dx(a0)
        move.w  d3,pool_b_first_piece+pool_b_piece_dy(a0)
        clr.l   (shared_params).w
        clr.l   (shared_params+4).w
        move.w  chain_last_part(a0),d7
        subq.w  #1,d7
        lea     pool_b_first_piece+pool_b_piece_size(a0),a5
.link:  move.w  (shared_params).w,pool_b_piece_dx(a5)
        move.w  (shared_params+4).w,pool_b_piece_dy(a5)
        add.l   d0,(shared_params).w
        add.l   d1,(shared_params+4).w
        adda.w  #pool_b_piece_size,a5
        dbf     d7,.link
        rts
        .fill   (0x0A3FE4 - 0x0A3E9E - (. - func_0A3E9E)) / 2, 2, 0x4AFC
        ENDS_AT func_0A3E9E, 0x0A3E9E, 0x0A3FE4

| Motion type 4: patrolling across by the speed (moving right until it
| first meets an obstacle), then the level-map check, which turns it.
| In: A0 = the entity, A2 = the player. Out: as the map check. Clobbers
| D0-D4, D7, A1.
        CHANGES func_0A3FE4, func_0A3E8C, func_0A46D4
func_0A3FE4:
        bsr.w   func_0A3E8C
        move.b  pool_b_speed(a0),d0
        andi.w  #7,d0
        btst    #2,pool_b_motion_dir(a0)
        bne.s   .left
        bset    #3,pool_b_motion_dir(a0)
        add.w   d0,pool_b_left(a0)
        bra.w   func_0A46D4
.left:  sub.w   d0,pool_b_left(a0)
        bra.w   func_0A46D4
        .fill   (0x0A400A - 0x0A3E9E - (. - func_0A3E9E)) / 2, 2, 0x4AFC
        ENDS_AT func_0A3E9E, 0x0A3E9E, 0x0A400A

| Motion type 5: patrolling up and down (down until it first meets an
| obstacle), then the level-map check.
| In: A0 = the entity, A2 = the player. Out: as the map check. Clobbers
| D0-D4, D7, A1.
        CHANGES func_0A400A, func_0A3E8C, func_0A46D4
func_0A400A:
        bsr.w   func_0A3E8C
        move.b  pool_b_speed(a0),d0
        andi.w  #7,d0
        btst    #0,pool_b_motion_dir(a0)
        bne.s   .up
        bset    #1,pool_b_motion_dir(a0)
        add.w   d0,pool_b_top(a0)
        bra.w   func_0A46D4
.up:    sub.w   d0,pool_b_top(a0)
        bra.w   func_0A46D4
        .fill   (0x0A4034 - 0x0A3E9E - (. - func_0A3E9E)) / 2, 2, 0x4AFC
        ENDS_AT func_0A3E9E, 0x0A3E9E, 0x0A4034

| Motion type 6: the bobbing float. It takes its home from where it is
| (again each frame while the home Y is 0), steps its horizontal phase
| every fourth frame and its vertical one by two every eighth, and sits
| at the home plus the wave's offsets; ridden, it bobs half as far up and
| down (rounded down). The fractions are left as they are.
| In: A0 = the entity, A2 = the player. Out: no register changed (D0 and
| A3, which the masks and the wave table need, are kept on the stack).
        CHANGES func_0A4034
func_0A4034:
        movem.l d0/a3,-(sp)
        tst.w   float_home_y(a0)
        bne.s   .home
        move.w  pool_b_left(a0),float_home_x(a0)
        move.w  pool_b_top(a0),float_home_y(a0)
.home:  moveq   #3,d0
        and.w   (frame_counter).w,d0
        bne.s   .across
        addq.w  #1,float_phase_x(a0)
.across:
        moveq   #7,d0
        and.w   (frame_counter).w,d0
        bne.s   .wave
        addq.w  #2,float_phase_y(a0)
.wave:  lea     (wave_offset_table).l,a3
        moveq   #31,d0
        and.w   float_phase_x(a0),d0
        move.b  0(a3,d0.w),d0
        ext.w   d0
        add.w   float_home_x(a0),d0
        move.w  d0,pool_b_left(a0)
        moveq   #31,d0
        and.w   float_phase_y(a0),d0
        move.b  0(a3,d0.w),d0
        ext.w   d0
        cmpa.l  ride_target(a2),a0
        bne.s   .full
        asr.w   #1,d0
.full:  add.w   float_home_y(a0),d0
        move.w  d0,pool_b_top(a0)
        movem.l (sp)+,d0/a3
        rts
        .fill   (0x0A409A - 0x0A3E9E - (. - func_0A3E9E)) / 2, 2, 0x4AFC
        ENDS_AT func_0A3E9E, 0x0A3E9E, 0x0A409A

| Motion types 7 to 48: stand still.
        CHANGES func_0A409A
func_0A409A:
        rts
        ENDS_AT func_0A3E9E, 0x0A3E9E, 0x0A409C
