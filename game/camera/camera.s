| The camera: the level position of the screen's top-left corner. Once a
| level frame it follows the current player (or the object a behaviour
| chose) inside a horizontal look-ahead window and a vertical dead zone, at
| a speed taken from the target's own movement and within the level's
| limits; in levels that start with a camera path it travels along the
| path's points first. The view window, the right screen edge and the
| placement at level start and restart are derived here too.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B2CBA
| The camera follow, once a level frame. While the level's camera path is
| set and no fade runs the path takes over, once the current player is not
| moving right and down at once; until then the follow runs but leaves
| camera_prev as it was. The follow measures the target's movement, finds
| the wanted camera position (vertically from the dead zone between line T
| and line 120, horizontally from the look-ahead window, which slides
| against the direction of travel), clamps it to the level and steps the
| camera's pixel words toward it by at most the two speeds. It ends in the
| view window.
| In: RAM only. Out: as func_0B2EBE (D0-D3 = the view window).
| Clobbers: D0-D3, D6 (the horizontal speed), D7 (the vertical speed), A0.
        CHANGES func_0B2CBA, d0, d1, d2, d3, d6, d7, a0, func_0B2EBE, func_0B2EF6
func_0B2CBA:
        tst.b   (camera_smoothing).w
        beq.s   .no_path
        tst.b   (palette_fade_count).w
        bne.s   .no_path
        tst.b   (camera_path_started).w
        bne.w   func_0B2EF6
        movea.l (player_object_ptr).w,a0
        tst.b   object_x_dir(a0)
        ble.s   .start_path
        tst.b   object_y_dir(a0)
        bgt.s   .target                    | moving right and down: not yet
.start_path:
        st.b    (camera_path_started).w
        bra.w   func_0B2EF6
.no_path:
        move.w  (camera_x).w,(camera_prev).w
        move.w  (camera_y).w,(camera_prev+2).w
| The target and how far it moved this frame.
.target:
        tst.l   (camera_table_ptr).w
        beq.s   .player
        movea.l (camera_table_ptr).w,a0
        bra.s   .movement
.player:
        movea.l (player_object_ptr).w,a0
.movement:
        move.w  player_x(a0),d0
        sub.w   player_prev_x(a0),d0
        smi.b   (camera_follow_left).w
        bpl.s   .dx
        neg.w   d0
.dx:    move.w  d0,(camera_follow_dx).w
        move.w  player_y(a0),d1
        sub.w   player_prev_y(a0),d1
        smi.b   (camera_follow_up).w
        bpl.s   .dy
        neg.w   d1
.dy:    move.w  d1,(camera_follow_dy).w
| The top line T of the dead zone: higher while the player carries
| something, lower while it is in the air.
        moveq   #88,d6
        tst.l   (camera_table_ptr).w
        bne.s   .dead_zone
        tst.b   player_carry_mode(a0)
        beq.s   .not_carrying
        moveq   #104,d6
        bra.s   .dead_zone
.not_carrying:
        tst.b   object_airborne(a0)
        beq.s   .dead_zone
        moveq   #70,d6
| Below line 120 (a target above the screen counts as below, the compares
| being unsigned) the excess pulls the camera down; above line T it pulls
| the camera up, but only while the target rises. The vertical speed V is
| the excess, at most one more than the target's own speed.
.dead_zone:
        move.w  player_y(a0),d7
        sub.w   (camera_y).w,d7
        cmpi.w  #120,d7
        bcs.s   .above_bottom
        subi.w  #120,d7
        bra.s   .speed_y
.above_bottom:
        cmp.w   d6,d7
        bcc.s   .still_y
        tst.b   (camera_follow_up).w
        beq.s   .still_y
        sub.w   d6,d7
        neg.w   d7
.speed_y:
        cmp.w   (camera_follow_dy).w,d7
        bls.s   .wanted_y
        move.w  (camera_follow_dy).w,d7
        addq.w  #1,d7
.wanted_y:
        move.w  player_y(a0),d3
        subi.w  #104,d3
        bra.s   .horizontal
.still_y:
        moveq   #0,d7
        move.w  (camera_y).w,d3
| Horizontally nothing moves while the player loses a life. Otherwise the
| speed S is twice the target's own, at most 32, and the look-ahead window
| slides by S against the direction of travel.
.horizontal:
        tst.l   (camera_table_ptr).w
        bne.s   .speed_x
        tst.b   player_lives_held(a0)      | the special state: a life is being lost
        bne.w   .still_x
.speed_x:
        move.w  (camera_follow_dx).w,d6
        add.w   d6,d6
        cmpi.w  #32,d6
        bls.s   .screen_x
        moveq   #32,d6
.screen_x:
        move.w  player_x(a0),d2
        move.w  d2,d1
        sub.w   (camera_x).w,d1
        tst.b   (camera_follow_left).w
        beq.s   .going_right
| Moving left: at or left of L the window slides right (up to 192..320)
| and the target is kept at the new L; between L and 128 the window slides
| with no limit and the target is kept at 128.
        cmp.w   (camera_lookahead).w,d1
        bhi.s   .left_inside
        add.w   d6,(camera_lookahead).w
        add.w   d6,(camera_lookahead+2).w
        cmpi.w  #320,(camera_lookahead+2).w
        bls.s   .at_left_edge
        move.w  #192,(camera_lookahead).w
        move.w  #320,(camera_lookahead+2).w
.at_left_edge:
        sub.w   (camera_lookahead).w,d2
        bra.s   .limits
.left_inside:
        cmpi.w  #128,d1
        bcc.s   .still_x
        add.w   d6,(camera_lookahead).w
        add.w   d6,(camera_lookahead+2).w
        subi.w  #128,d2
        bra.s   .limits
| Moving right or standing: the mirror image, with the window sliding left
| down to 0..128 and the target kept at R or at 192.
.going_right:
        cmp.w   (camera_lookahead+2).w,d1
        bcs.s   .right_inside
        sub.w   d6,(camera_lookahead+2).w
        sub.w   d6,(camera_lookahead).w
        bpl.s   .at_right_edge
        clr.w   (camera_lookahead).w
        move.w  #128,(camera_lookahead+2).w
.at_right_edge:
        sub.w   (camera_lookahead+2).w,d2
        bra.s   .limits
.right_inside:
        cmpi.w  #192,d1
        bcs.s   .still_x
        sub.w   d6,(camera_lookahead+2).w
        sub.w   d6,(camera_lookahead).w
        subi.w  #192,d2
        bra.s   .limits
.still_x:
        moveq   #0,d6
        move.w  (camera_x).w,d2
| The wanted position inside the level: X at least 16 (from -255 up), then
| at least the behaviours' smallest X and at most the level's width less a
| screen and a column; Y at least 0, the smallest Y, and at most the
| level's height less 208.
.limits:
        cmpi.w  #0xFF00,d2
        bhi.s   .x_least
        cmpi.w  #16,d2
        bcc.s   .x_floor
.x_least:
        move.w  #16,d2
.x_floor:
        cmp.w   (camera_limits).w,d2
        bcc.s   .x_ceiling
        move.w  (camera_limits).w,d2
.x_ceiling:
        move.w  (layer_a+limit_x).w,d0
        subi.w  #336,d0
        cmp.w   d0,d2
        bls.s   .y_least
        move.w  d0,d2
.y_least:
        tst.w   d3
        bpl.s   .y_floor
        moveq   #0,d3
.y_floor:
        cmp.w   (camera_limits+2).w,d3
        bcc.s   .y_ceiling
        move.w  (camera_limits+2).w,d3
.y_ceiling:
        move.w  (layer_a+limit_y).w,d0
        subi.w  #208,d0
        cmp.w   d0,d3
        bls.s   .move_x
        move.w  d0,d3
| Steps toward the wanted position on the pixel words, at most S and V
| pixels; the fractions stay as they are.
.move_x:
        tst.w   d6
        beq.s   .move_y
        sub.w   (camera_x).w,d2
        bmi.s   .x_back
        cmp.w   d6,d2
        bls.s   .x_step
        move.w  d6,d2
        bra.s   .x_step
.x_back:
        neg.w   d6
        cmp.w   d6,d2
        bhi.s   .x_step
        move.w  d6,d2
.x_step:
        add.w   d2,(camera_x).w
.move_y:
        tst.w   d7
        beq.s   func_0B2EBE
        sub.w   (camera_y).w,d3
        bmi.s   .y_back
        cmp.w   d7,d3
        bls.s   .y_step
        move.w  d7,d3
        bra.s   .y_step
.y_back:
        neg.w   d7
        cmp.w   d7,d3
        bhi.s   .y_step
        move.w  d7,d3
.y_step:
        add.w   d3,(camera_y).w
| While the player loses a life the camera goes no lower than the hold
| line, so the player falls out of the picture.
        tst.l   (camera_table_ptr).w
        bne.s   func_0B2EBE
        tst.b   player_lives_held(a0)
        beq.s   func_0B2EBE
        move.w  (camera_y).w,d0
        cmp.w   (camera_y_hold).w,d0
        bls.s   func_0B2EBE
        move.w  (camera_y_hold).w,(camera_y).w

| The view window: the right screen edge, and 336 x 224 pixels at the
| camera rounded down to the 16-pixel block, a column more than the screen.
| In: the camera_x and camera_y pixel words.
| Out: D0.w = left, D1.w = top, D2.w = right, D3.w = bottom (also stored).
| Clobbers nothing else.
        CHANGES func_0B2EBE, d0, d1, d2, d3
func_0B2EBE:
        move.w  (camera_x).w,d0
        move.w  d0,d2
        addi.w  #320,d2
        move.w  d2,(camera_right).w
        andi.w  #0xFFF0,d0
        move.w  (camera_y).w,d1
        andi.w  #0xFFF0,d1
        move.w  d0,d2
        addi.w  #336,d2
        move.w  d1,d3
        addi.w  #224,d3
        move.w  d0,(view_window+view_left).w
        move.w  d1,(view_window+view_top).w
        move.w  d2,(view_window+view_right).w
        move.w  d3,(view_window+view_bottom).w
        rts

| The camera path, one frame: travels in straight lines through the points
| of the list in the cartridge, each unit step a 16.16 increment of both
| camera longs, at most `speed` unit steps a frame; nothing is clamped. A
| negative word of the list sets the speed, 0 ends it, any other is a
| point's X followed by its Y. At the end the camera stays (a positive mode
| byte: the end word is read again whenever the long wait runs out) or
| hands back to the follow (a negative one), with the follow window centred
| on the current player.
| In: RAM only. Out: as func_0B2EBE or func_0B2FEE.
| Clobbers: D0-D3, A0, and D5-D7 when a point is read.
        CHANGES func_0B2EF6, d0, d1, d2, d3, a0, func_0C1F52, func_0B2FEE, func_0B2EBE
func_0B2EF6:
        st.b    (shared_params).w
        move.w  (camera_x).w,(camera_prev).w
        move.w  (camera_y).w,(camera_prev+2).w
        tst.w   (camera_smoothing+camera_path_count).w
        bne.s   .travel
        movea.l (camera_smoothing+camera_path_list).w,a0
.next_word:
        move.w  (a0)+,d2
        bpl.s   .point
        move.b  d2,(camera_smoothing+camera_path_speed).w
        bra.s   .next_word
.point: beq.s   .end_of_list
        move.w  (a0)+,d3
        move.l  a0,(camera_smoothing+camera_path_list).w
        move.w  (camera_x).w,d0
        move.w  (camera_y).w,d1
        jsr     (func_0C1F52).l            | the unit step toward the point
        move.l  d0,(camera_smoothing+camera_path_dx).w
        move.l  d1,(camera_smoothing+camera_path_dy).w
        move.w  d2,(camera_smoothing+camera_path_count).w
| n = the speed, or the steps left when fewer; 0 makes 65536 steps.
.travel:
        moveq   #0,d0
        move.b  (camera_smoothing+camera_path_speed).w,d0
        cmp.w   (camera_smoothing+camera_path_count).w,d0
        bls.s   .steps
        move.w  (camera_smoothing+camera_path_count).w,d0
.steps: sub.w   d0,(camera_smoothing+camera_path_count).w
        subq.w  #1,d0
        move.w  d0,d1
        move.l  (camera_smoothing+camera_path_dx).w,d2
.step_x:
        add.l   d2,(camera_x).w
        dbf     d0,.step_x
        move.l  (camera_smoothing+camera_path_dy).w,d2
.step_y:
        add.l   d2,(camera_y).w
        dbf     d1,.step_y
        bra.w   func_0B2EBE
.end_of_list:
        tst.b   (camera_smoothing).w
        bmi.s   .hand_back
        move.w  #0x8000,(camera_smoothing+camera_path_count).w
        clr.l   (camera_smoothing+camera_path_dx).w
        clr.l   (camera_smoothing+camera_path_dy).w
        bra.w   func_0B2EBE
.hand_back:
        clr.b   (camera_smoothing).w
        movea.l (player_object_ptr).w,a0
        move.w  player_x(a0),d0
| The second word of this instruction, the address word $F920, is also a
| routine entry of the dispatch table; read as code it is a line-F opcode,
| which traps.
        AT      0x0B2F92
        INNER_ENTRY func_0B2F94, 2
        CHANGES func_0B2F94
        move.w  (camera_x).w,d2
        move.w  (camera_y).w,d3
        bra.w   func_0B2FEE

| Places the camera at once around a point: 160 pixels right and 112 down
| of the camera when the level allows, the camera X at least 16 and at most
| the level's width less 336, the camera Y at least 0 and at most the
| level's height less 224 (behaviours' smallest position not applied); no
| fraction, and camera_prev the same. Then the follow window around the
| point.
| In: D2.w = X, D3.w = Y (level pixels).
| Out: as func_0B2FEE. Clobbers D0-D3.
        CHANGES func_0B2F9E, d0, d1, d2, d3, func_0B2FEE
func_0B2F9E:
        move.w  d2,d0
        subi.w  #160,d2
        cmpi.w  #16,d2
        bge.s   .x_ceiling
        move.w  #16,d2
.x_ceiling:
        move.w  (layer_a+limit_x).w,d1
        subi.w  #336,d1
        cmp.w   d1,d2
        bls.s   .y
        move.w  d1,d2
.y:     subi.w  #112,d3
        bpl.s   .y_ceiling
        moveq   #0,d3
.y_ceiling:
        move.w  (layer_a+limit_y).w,d1
        subi.w  #224,d1
        cmp.w   d1,d3
        bls.s   .store
        move.w  d1,d3
.store: move.w  d2,(camera_x).w
        clr.w   (camera_x+2).w
        move.w  d3,(camera_y).w
        clr.w   (camera_y+2).w
        move.w  d2,(camera_prev).w
        move.w  d3,(camera_prev+2).w
        bra.w   func_0B2FEE

| Places the follow window around a target without moving the camera: its
| left edge 64 pixels left of the target on the screen (at least 0), its
| right edge 128 further, both moved left so that the right edge is at most
| 320. Then the view window.
| In: D0.w = the target's X, D2.w = the camera X (level pixels).
| Out: as func_0B2EBE. Clobbers D0-D3.
        CHANGES func_0B2FEE, d0, d1, d2, d3, func_0B3012
func_0B2FEE:
        sub.w   d2,d0
        subi.w  #64,d0
        bpl.s   .left_edge
        moveq   #0,d0
| The second word of this instruction, the address word $F91C, is also a
| routine entry of the dispatch table; read as code it is a line-F opcode,
| which traps.
.left_edge:
        AT      0x0B2FF8
        INNER_ENTRY func_0B2FFA, 2
        CHANGES func_0B2FFA
        move.w  d0,(camera_lookahead).w
        addi.w  #128,d0
        move.w  d0,d1
        subi.w  #320,d1
        bmi.s   .right_edge
        sub.w   d1,(camera_lookahead).w
        sub.w   d1,d0
.right_edge:
        move.w  d0,(camera_lookahead+2).w

| The view window, by a jump.
| In: none. Out: as func_0B2EBE. Clobbers D0-D3.
        CHANGES func_0B3012, d0, d1, d2, d3, func_0B2EBE
func_0B3012:
        bra.w   func_0B2EBE
