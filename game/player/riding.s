| Riding: the player coming down on a solid object (placed on its top, a
| chance to bounce, the fall stopped and the ride started) and the current
| player letting go of whatever it rides.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A8B2A
| The current player (player_object_ptr, whatever A0 holds) lets go of
| its ride. Leaving an object of kind 9 or above marks the object
| (object_ridden := $FF) and keeps reland_delay; any other ride, or none,
| sets reland_delay to 8. The ride fields are cleared.
| In: none. Out: none. Keeps every register (flags not kept).
        CHANGES func_0A8B2A
func_0A8B2A:
        movem.l a4-a5,-(sp)
        movea.l (player_object_ptr).w,a4
        tst.w   ride_state(a4)
        bpl.s   .delay
        movea.l ride_target(a4),a5
        cmpi.b  #9,object_kind(a5)
        bcs.s   .delay
        st      object_ridden(a5)
        bra.s   .clear
.delay: move.b  #8,reland_delay(a4)
.clear: clr.w   ride_state(a4)
        clr.l   ride_target(a4)
        clr.l   player_ride_piece(a4)
        movem.l (sp)+,a4-a5
        rts
        ENDS_AT func_0A8B2A, 0x0A8B2A, 0x0A8B62

        CODE    0x0A8B84
| The player in A2 comes down on the solid object in A0: only while
| airborne with life state and hurt timer 0, and (when it was airborne as
| the frame began) on an object whose Y is at or below the previous Y.
| The player is put on the object's top; the second character with its
| bounce flag gets the high bounce (and rides nothing when it bounced),
| the main character with the bouncing item the landing bounce (its new
| speed kept, the ride still taken); otherwise the fall stops. Without
| carry mode and four-way movement the landing impact follows and the
| ride starts, ride_x_offset holding the X from the object's left edge.
| The bounces and the impact get the player in A0; the object waits in
| USP meanwhile.
| In: A0 = object, A2 = player. Out: A0 = object, A2 = player.
| Clobbers D0, D1 and what the bounces and the impact change.
        CHANGES func_0A8B84, d0, d1, usp, func_0B388A, func_0B3820, func_0B34DC
func_0A8B84:
        tst.b   object_airborne(a2)
        beq.w   .done
        tst.w   player_state_word(a2)
        bne.w   .done
        tst.b   player_was_airborne(a2)
        beq.s   .place
        move.w  object_y(a0),d0
        cmp.w   object_prev_y(a2),d0
        bcs.w   .done
.place: move.w  object_y(a0),d0
        sub.w   object_height(a0),d0
        move.w  d0,object_y(a2)
        move.w  d0,object_prev_y(a2)
        tst.b   (alt_character_flag).w
        beq.s   .main
        tst.b   player_air_counter(a2)
        beq.s   .stop
        move.l  a0,usp
        movea.l a2,a0
        jsr     (func_0B388A).l
        move.l  usp,a0
        bne.s   .done
        bra.s   .stop
.main:  tst.b   player_bounce_item(a2)
        beq.s   .stop
        move.l  a0,usp
        movea.l a2,a0
        jsr     (func_0B3820).l
        move.l  usp,a0
        bne.s   .ride
.stop:  clr.l   object_y_speed(a2)
        move.b  #1,object_y_dir(a2)
.ride:  tst.b   player_carry_mode(a2)
        bne.s   .done
        tst.b   player_four_way(a2)
        bne.s   .done
        move.l  a0,usp
        movea.l a2,a0
        jsr     (func_0B34DC).l
        move.l  usp,a0
        st      player_y_mark(a2)
        clr.b   object_airborne(a2)
        clr.b   player_angle_timers(a2)
        clr.b   player_air_counter(a2)
        clr.b   player_reach_up(a2)
        clr.b   player_four_way(a2)
        clr.w   player_landing_word(a2)
        clr.b   object_move_mode(a2)
        clr.b   player_stance(a2)
        clr.b   object_surface_angle(a2)
        st      (landing_flag).w
        move.w  object_x(a2),d0
        add.w   object_half_width(a0),d0
        sub.w   object_x(a0),d0
        move.w  d0,ride_x_offset(a2)
        st      ride_state(a2)
        move.l  a0,ride_target(a2)
        clr.l   player_ride_piece(a2)
.done:  rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A8C4E - 0x0A8B84 - (. - func_0A8B84)) / 2, 2, 0x4AFC
        ENDS_AT func_0A8B84, 0x0A8B84, 0x0A8C4E
