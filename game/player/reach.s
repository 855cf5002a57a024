| The end of the collision response: the reach of the second character.
| While the reach is out the caught object follows the reach point (a
| small one settling onto it); once the reach ends the object is taken:
| kind 8 attached to the player (or, the first type-7 one, turned into
| the collect ability), any other kind collected when small enough.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B4666
| In: A0 = player record. Out: A0 = player record. Clobbers D0 and A1 past
| the first tests; D1, D2, A2 and A4 when an object is taken (the collect
| routine of the type and the services may change more).
        CHANGES func_0B4666, d0, d1, d2, a1, a2, a4, func_0A6F62, func_0A8810, func_0B02D6, func_0A4C0E
func_0B4666:
        tst.b   player_bounce_item(a0)
        bne.s   .reset
        tst.b   (alt_character_flag).w
        beq.s   .reach
        tst.b   player_air_counter(a0)
        beq.s   .reach
.reset: clr.b   player_small_box(a0)
        clr.b   player_stance(a0)
        clr.b   object_surface_angle(a0)
        clr.b   object_prev_angle(a0)
        clr.b   object_move_mode(a0)
.reach: tst.b   (alt_character_flag).w
        beq.w   .done
        tst.w   player_contact_kind(a0)
        beq.w   .done
        movea.l player_contact_object(a0),a1
        tst.w   object_kind(a1)
        bmi.s   .forget
        tst.b   object_keep(a1)
        beq.s   .forget
        tst.b   object_contact_state(a1)
        bpl.s   .held
.forget:
        clr.b   object_contact_state(a1)
        clr.w   player_contact_kind(a0)
        clr.l   player_contact_object(a0)
        rts
| The reach is out: drag, and settle an object within the limits.
.held:  tst.b   player_contact_action(a0)
        beq.s   .take
        moveq   #24,d0
        moveq   #32,d1
        tst.b   (large_catch_option).w
        bpl.s   .limits
        moveq   #32,d0
        moveq   #40,d1
.limits:
        cmp.w   object_height(a1),d1
        bcs.s   .place
        cmp.w   object_width(a1),d0
        bcs.s   .place
        move.w  object_height(a1),d1
        lsr.w   #1,d1
        tst.b   object_move_mode(a1)
        beq.s   .mid
        neg.w   d1
.mid:   move.w  player_reach_dy(a0),d0
        neg.w   d0
        sub.w   d1,d0
        beq.s   .place
        bmi.s   .rise
        lsr.w   #1,d0
        add.w   d0,player_reach_dy(a0)
        bra.s   .place
.rise:  neg.w   d0
        lsr.w   #1,d0
        sub.w   d0,player_reach_dy(a0)
.place: move.w  (contact_point).w,d0
        sub.w   player_reach_dx(a0),d0
        move.w  d0,object_x(a1)
        move.w  (contact_point+2).w,d0
        sub.w   player_reach_dy(a0),d0
        move.w  d0,object_y(a1)
        rts
| The reach has ended: take the object.
.take:  clr.w   player_contact_kind(a0)
        cmpi.b  #8,object_kind(a1)
        bne.s   .other
        movea.l object_impact_params(a1),a2
        tst.b   kind8_row_push(a2)
        bmi.w   .drop
        cmpi.b  #7,object_type_index(a1)
        bne.s   .attach
        tst.b   collect_enabled(a0)
        bne.s   .attach
        st      collect_enabled(a0)
        move.l  #first_catch_message,(sequence_pointer).w
        move.l  a0,-(sp)
        movea.l a1,a0
        jsr     (func_0A6F62).l
        movea.l (sp)+,a0
        rts
.attach:
        movea.l a0,a2
        move.l  a0,-(sp)
        movea.l a1,a0
        jsr     (func_0B02D6).l
        movea.l (sp)+,a0
        rts
.other: tst.b   collect_enabled(a0)
        beq.w   .drop
        moveq   #24,d0
        moveq   #32,d1
        tst.b   (large_catch_option).w
        bpl.s   .fits
        moveq   #32,d0
        moveq   #40,d1
.fits:  cmp.w   object_height(a1),d1
        bcs.w   .drop
        cmp.w   object_width(a1),d0
        bcs.w   .drop
        move.l  a0,-(sp)
        movea.l a0,a2
        movea.l a1,a0
        moveq   #0,d0
        move.b  object_type_index(a0),d0
        cmpi.b  #123,d0
        bne.s   .shared
        move.l  #collect_message_123,(sequence_pointer).w
        bra.s   .desc
.shared:
        cmpi.b  #121,d0
        beq.s   .msg
        cmpi.b  #122,d0
        bne.s   .desc
.msg:   move.l  #collect_message_121,(sequence_pointer).w
.desc:  lea     (type_descriptor_table).l,a1
        add.w   d0,d0
        adda.w  (a1,d0.w),a1
        moveq   #0,d0
        move.w  type_desc_points(a1),d0
        add.l   d0,(score).w
        addq.w  #1,(level_counters).w
| The type's collect routine is a cartridge address: a computed call.
        move.l  type_desc_collect(a1),d0
        beq.s   .gone
        movea.l d0,a4
        jsr     (a4)
.gone:  jsr     (func_0A8810).l
        move.w  object_height(a0),d1
        lsr.w   #1,d1
        move.w  object_y(a0),d2
        sub.w   d1,d2
        move.w  object_x(a0),d1
        jsr     (func_0A4C0E).l
        movea.l (sp)+,a0
        moveq   #41,d0
        btst    #3,(random_seed).w
        beq.s   .sound
        moveq   #55,d0
.sound: move.l  d0,-(sp)
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        rts
.drop:  clr.b   object_contact_state(a1)
.done:  rts
| The room up to the bare return holds nothing this program reaches.
        .fill   (0x0B4840 - 0x0B4666 - (. - func_0B4666)) / 2, 2, 0x4AFC
        ENDS_AT func_0B4666, 0x0B4666, 0x0B4840
