| The collision response: after the map collision the new position stands
| in probe_pos. A landing on a movable block piece, the special cells
| under the player, the start of the four-way movement, the edge of a
| ridden object, then the position committed into the record (plain, or
| relative to the ridden piece) and the reach's catches.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B44E6
| The probe entries by movement mode (physics calls $0B44E6 + 4 x mode).
        CHANGES func_0B44E6, func_0B48A0
func_0B44E6:
        bra.w   func_0B48A0
        CHANGES func_0B44EA, func_0B48C2
func_0B44EA:
        bra.w   func_0B48C2
        CHANGES func_0B44EE, func_0B48E4
func_0B44EE:
        bra.w   func_0B48E4
        CHANGES func_0B44F2, func_0B4906
func_0B44F2:
        bra.w   func_0B4906
        ENDS_AT func_0B44E6, 0x0B44E6, 0x0B44F6

        CODE    0x0B44F6
| The response proper. In: A0 = player record, probe_pos = the position
| after the map collision. Ends in one of the commits, or (after a landing
| on a piece without carry mode) in the bare return. A0 kept; no other
| register kept.
        KEEPS   func_0B44F6, a0
func_0B44F6:
        tst.w   ride_state(a0)
        bne.s   .cells
        tst.b   reland_delay(a0)
        bne.s   .cells
        tst.b   player_lives_held(a0)
        bne.s   .cells
        move.w  (probe_pos).w,object_x(a0)
        move.w  (probe_pos+4).w,object_y(a0)
        jsr     (func_0A4802).l
        beq.s   .back                     | no piece met
        bmi.s   .back                     | refused, or met going up
        bset    #1,object_map_flags(a0)
        move.l  a4,player_block_bottom(a0)
        tst.b   player_carry_mode(a0)
        bne.s   .carried
        jsr     (func_0A4610).l
        moveq   #0,d0
        move.b  object_surface_angle(a0),d0
        move.w  object_surface_cell(a0),d7
        bsr.w   func_0B88C8
        bra.w   func_0B4840
.carried:
        clr.l   object_y_speed(a0)
        move.b  #1,object_y_dir(a0)
.back:  move.w  object_x(a0),(probe_pos).w
        move.w  object_y(a0),(probe_pos+4).w
| The special cells under the player's box.
.cells: move.w  player_state_word(a0),-(sp)
        move.w  ride_state(a0),(ride_state_copy).w
        bsr.w   func_0BA2F0
        move.w  (sp)+,d0
        cmp.w   player_state_word(a0),d0
        beq.s   .unhurt
        move.w  (ride_state_copy).w,d0
        bra.s   .dispatch
.unhurt:
        move.b  player_four_way(a0),d0
        bne.s   .four_way
        clr.w   player_puff_hold(a0)
        clr.b   player_four_way_extra(a0)
        move.w  object_surface_cell(a0),d0
        beq.s   .ride
        bsr.w   func_0BA5B2
        bra.s   .ride
.four_way:
        addq.b  #2,d0                     | $FE: just started
        bne.s   .ride
        clr.b   player_reach_up(a0)
        st      object_airborne(a0)
        clr.l   object_x_speed(a0)
        clr.l   player_momentum(a0)
        clr.l   player_push2(a0)
        moveq   #1,d1
        move.b  d1,object_x_dir(a0)
        move.b  d1,player_momentum_dir(a0)
        move.b  d1,player_push2_dir(a0)
        move.l  object_y_speed(a0),d0
        lsr.l   #1,d0
        tst.b   object_y_dir(a0)
        bpl.s   .fall
        moveq   #0,d0
        move.b  d1,object_y_dir(a0)
.fall:  move.l  d0,object_y_speed(a0)
.ride:  move.w  ride_state(a0),d0
.dispatch:
        beq.w   func_0B463E
        bpl.w   func_0B460C
| Riding an object: the map's horizontal push moves the offset on it;
| past either edge the ride ends.
        move.w  (probe_pos).w,d0
        sub.w   object_x(a0),d0
        beq.w   func_0B463E
        add.w   d0,ride_x_offset(a0)
        bmi.s   .release
        movea.l ride_target(a0),a1
        move.w  ride_x_offset(a0),d0
        cmp.w   object_width(a1),d0
        bcs.w   func_0B463E
.release:
        jsr     (func_0A8B2A).l
        bra.w   func_0B463E
| The room up to the commits holds nothing this program reaches.
        .fill   (0x0B460C - 0x0B44F6 - (. - func_0B44F6)) / 2, 2, 0x4AFC
        ENDS_AT func_0B44F6, 0x0B44F6, 0x0B460C

        CODE    0x0B460C
| The commit relative to a ridden piece: X and Y := probe_pos + probe_aux
| (whole longs, fractions included). In: A0 = player record. Ends in the
| reach's catches. Changes D0 and what the catches change.
        CHANGES func_0B460C, d0, func_0B4666
func_0B460C:
        move.l  (probe_pos).w,d0
        add.l   (probe_aux).w,d0
        move.l  d0,(a0)                   | object_x, fraction included
        move.l  (probe_pos+4).w,d0
        add.l   (probe_aux+4).w,d0
        move.l  d0,object_y(a0)
        bra.w   func_0B4666
| The room up to the plain commit holds nothing this program reaches.
        .fill   (0x0B463E - 0x0B460C - (. - func_0B460C)) / 2, 2, 0x4AFC
        ENDS_AT func_0B460C, 0x0B460C, 0x0B463E

        CODE    0x0B463E
| The plain commit: X and Y := probe_pos, the integer words less
| scroll_values while the layer-offset flag is set. In: A0 = player record.
| Ends in the reach's catches. Changes D0 and D1 (whole longs: integer
| word high, fraction low) and what the catches change.
        CHANGES func_0B463E, d0, d1, func_0B4666
func_0B463E:
        move.l  (probe_pos).w,d0
        move.l  (probe_pos+4).w,d1
        tst.b   player_layer_offset(a0)
        beq.s   .put
        swap    d0
        sub.w   (scroll_values).w,d0
        swap    d0
        swap    d1
        sub.w   (scroll_values+2).w,d1
        swap    d1
.put:   move.l  d0,(a0)                   | object_x, fraction included
        move.l  d1,object_y(a0)
        bra.w   func_0B4666
        ENDS_AT func_0B463E, 0x0B463E, 0x0B4666
