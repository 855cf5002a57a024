| The homing score drainer: it flies at a fixed speed toward its target and
| takes 10 points from the score when a touch of the player begins and on
| every 16th frame the touch lasts. While it is near its spawn point it
| homes on the player; once it strays more than 100 pixels on either axis
| it follows its link for good: a released type-3 object (to the spot the
| link shows, where it bursts), the shot origin of the first player or the
| second player's place while the link is being held, or the last point it
| remembered. Its burst on arrival is byte 0 of shared_params, which the
| remembered point leaves as whatever code last wrote it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A9B32
| One frame of the drainer: target, aim, arrival or one step at speed
| level 1 (none while the player holds it with bit 0 of its map flags
| set), the drain, and the touch remembered for the next frame.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A3, A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0A9B32, a0, a1
func_0A9B32:
        tst.w   object_home_flag(a0)
        bne.s   .follow
        clr.b   (shared_params).w
        move.w  object_spawn_x(a0),d0
        sub.w   object_x(a0),d0
        bpl.s   .dx
        neg.w   d0
.dx:    cmpi.w  #100,d0
        bgt.s   .follow
        move.w  object_spawn_y(a0),d0
        sub.w   object_y(a0),d0
        bpl.s   .dy
        neg.w   d0
.dy:    cmpi.w  #100,d0
        bgt.s   .follow
        move.w  object_x(a2),d0
        move.w  object_y(a2),d1
        bra.s   .aim
.follow:
        st      object_home_flag(a0)
        move.l  object_drain_link(a0),d0
        beq.s   .drop
        movea.l d0,a3
        cmpi.w  #drainer_link_type,object_kind(a3)
        bne.s   .drop
        cmpi.w  #20,object_impact_count(a3)
        bne.s   .drop
        cmpi.b  #1,object_contact_state(a3)
        beq.s   .held
        move.w  object_x(a3),object_aim_x(a0)
        move.w  object_y(a3),object_aim_y(a0)
        st      (shared_params).w
        bra.s   .remembered
.held:  cmpa.l  (player_record_a+player_attached).w,a3
        bne.s   .second
        move.w  (player_record_a+player_shot_origin_x).w,d0
        subi.w  #120,d0
        move.w  (player_record_a+player_shot_origin_y).w,d1
        subi.w  #128,d1
        bra.s   .hold_point
.second:
        move.w  (player_record_b+player_x).w,d0
        move.w  (player_record_b+player_y).w,d1
.hold_point:
        move.w  d0,object_aim_x(a0)
        move.w  d1,object_aim_y(a0)
        clr.b   (shared_params).w
        bra.s   .aim
.drop:  clr.l   object_drain_link(a0)
.remembered:
        move.w  object_aim_x(a0),d0
        move.w  object_aim_y(a0),d1
.aim:   move.w  object_x(a0),d2
        move.w  object_y(a0),d3
        jsr     (func_0A89C4).l
        tst.w   d6
        bpl.s   .step
        tst.b   (shared_params).w
        beq.s   .drain
        jsr     (func_0A4CA4).l
        move.l  d0,-(sp)
        moveq   #3,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bra.w   func_0A9A64
.step:  cmpa.l  ride_target(a2),a0
        bne.s   .fly
        btst    #0,object_map_flags(a2)
        bne.s   .drain
.fly:   move.w  d6,d0
        moveq   #1,d1
        jsr     (func_0B624E).l
        add.l   d2,object_x(a0)
        add.l   d3,object_y(a0)
.drain: btst    #7,object_type_flags_b(a0)
        beq.s   .remember
        btst    #7,object_touch_copy(a0)
        beq.s   .take
        move.w  (frame_counter).w,d0
        andi.w  #15,d0
        bne.s   .remember
.take:  move.l  d0,-(sp)
        moveq   #15,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        subi.l  #10,(score).w
        bpl.s   .remember
        clr.l   (score).w
.remember:
        move.b  object_type_flags_b(a0),object_touch_copy(a0)
        bra.w   func_0A94EE
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A9C76 - 0x0A9B32 - (. - func_0A9B32)) / 2, 2, 0x4AFC
        ENDS_AT func_0A9B32, 0x0A9B32, 0x0A9C76
