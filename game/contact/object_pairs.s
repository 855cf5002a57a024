| Objects against objects. The pass of a kind-8 mover collects the objects
| its box overlaps into pair_list, lets a thrown mover strike each of them,
| and reacts to the one whose centre lies horizontally nearest: it lands on
| its top or bounces off its underside or a side, as the side relation
| tells which edge it crossed since the last frame. The push-apart pass,
| run from object type data, turns an object and the nearest object it
| overlaps away from each other.
|
| Every box compare here is an unsigned 16-bit compare, so boxes whose
| edges only touch do not overlap and a coordinate of $8000 or more lies
| far to the right or below.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B09F0
| The mover's pass. Nothing in contact states 4, 5 and 6. Candidates are
| the objects of object_run_list before object_run_split (never kind 8) of
| kinds 0 to 9 that take part in object contact (object_type_flags_3 bit
| 7) with hit points left; one with object_type_flags_4 bit 7 is tested on
| its box alone when it forwards its hits, else only a type-94 object
| meets a type-14 mover. The nearest is chosen by |mover X - candidate
| centre|, the earlier on a tie, once a thrown mover has struck them all;
| one its strike removed is passed over. The side handler is entered by a
| jump with the caller's A2 still on the stack and returns to this pass's
| caller.
| In: A0 = the mover, A3 = its kind8_type_table row, A2 = anything.
| Out: A0, A1, A2, A3 kept. Clobbers D0-D7, A4, A5.
        CHANGES func_0B09F0, d0, d1, d2, d3, d4, d5, d6, d7, a4, a5, func_0B0C0C, func_0AE1A8, func_0B0B20, func_0B0B24, func_0B0B28, func_0B0B2C
func_0B09F0:
        move.b  object_contact_state(a0),d0
        cmpi.b  #4,d0
        beq.w   .out
        cmpi.b  #5,d0
        beq.w   .out
        cmpi.b  #6,d0
        beq.w   .out
        move.w  object_x(a0),d6
        sub.w   object_half_width(a0),d6   | left
        move.w  d6,d7
        add.w   object_width(a0),d7        | right
        move.w  object_y(a0),d5            | bottom
        move.w  d5,d4
        sub.w   object_height(a0),d4       | top
        move.l  a2,-(sp)
        movea.l #0xFF000000+object_run_list,a2
        lea     (pair_list).w,a5
.walk:  cmpa.l  (object_run_split).w,a2
        bcc.s   .walked
        movea.l (a2)+,a4
        move.b  object_kind(a4),d0
        bmi.s   .walk                      | free
        cmpi.b  #9,d0
        bhi.s   .walk
        tst.b   object_type_flags_4(a4)
        bpl.s   .takes_part
        tst.l   object_link_group(a4)
        bne.s   .box                       | forwards its hits: the box alone
        cmpi.b  #94,object_type_index(a4)
        bne.s   .walk
        cmpi.b  #14,object_type_index(a0)
        bne.s   .walk
.takes_part:
        tst.b   object_type_flags_3(a4)
        bpl.s   .walk
        tst.b   object_keep(a4)
        beq.s   .walk
.box:   move.w  object_box_left(a4),d0
        cmp.w   d7,d0
        bcc.s   .walk
        move.w  d0,d1
        add.w   object_width(a4),d1
        cmp.w   d6,d1
        bls.s   .walk
        move.w  object_box_top(a4),d2
        cmp.w   d5,d2
        bcc.s   .walk
        move.w  d2,d3
        add.w   object_height(a4),d3
        cmp.w   d4,d3
        bls.s   .walk
        move.l  a4,(a5)+
        move.w  d0,(a5)+
        move.w  d1,(a5)+
        move.w  d2,(a5)+
        bra.s   .walk
.walked:
        clr.l   (a5)
        lea     (pair_list).w,a2
        move.w  #0x7FFF,(shared_params).w
        clr.l   (shared_params+4).w
| The strikes and the choice. A2 walks the list: the strike and what it
| runs keep it (the deletion it may call does not keep A5).
.pair:  move.l  pair_object(a2),d0
        beq.s   .chosen
        movea.l d0,a4
        tst.b   object_hurled(a0)
        beq.s   .measure
        tst.b   object_highlight(a4)
        bne.s   .measure
        cmpi.b  #0xFF,object_keep(a4)
        beq.s   .measure
        bsr.w   func_0B0C0C
        tst.b   object_kind(a4)
        bmi.s   .next                      | removed by the strike
.measure:
        move.w  object_x(a0),d0
        move.w  object_box_left(a4),d1
        add.w   object_half_width(a4),d1
        sub.w   d1,d0
        bpl.s   .distance
        neg.w   d0
.distance:
        cmp.w   (shared_params).w,d0
        bcc.s   .next                      | an equal one keeps the earlier
        move.w  d0,(shared_params).w
        move.l  a2,(shared_params+4).w
.next:  lea     pair_size(a2),a2
        bra.s   .pair
.chosen:
        move.l  (shared_params+4).w,d0
        beq.s   .done
        movea.l d0,a5
        movea.l pair_object(a5),a4
        bsr.w   func_0AE1A8                | D0 = the side code, N set for -1
        bmi.s   .done
        move.w  pair_left(a5),d6
        move.w  pair_right(a5),d7
        move.w  pair_top(a5),d4
        add.w   d0,d0
        add.w   d0,d0
        SPLIT   -4
        jmp     func_0B0B20(pc,d0.w)
.done:  movea.l (sp)+,a2
.out:   rts
| The room up to the side handler table holds nothing this program reaches.
        .fill   (0x0B0B20 - 0x0B09F0 - (. - func_0B09F0)) / 2, 2, 0x4AFC
        ENDS_AT func_0B09F0, 0x0B09F0, 0x0B0B20

| side_handler_table: one branch per side code, 0 to 3. Each is entered
| by the pass's jump with A0 = the mover, A4 = the object, D4/D6/D7 = its
| box top, left and right, and the pass's caller's A2 on the stack.
        CHANGES func_0B0B20, func_0B0B78
func_0B0B20:
        bra.w   func_0B0B78                | 0: down across its top
        CHANGES func_0B0B24, func_0B0BB6
func_0B0B24:
        bra.w   func_0B0BB6                | 1: up across its bottom
        CHANGES func_0B0B28, func_0B0B30
func_0B0B28:
        bra.w   func_0B0B30                | 2: across its left edge
        CHANGES func_0B0B2C, func_0B0B56
func_0B0B2C:
        bra.w   func_0B0B56                | 3: across its right edge

| Bounce off the left side: a mover moving right turns left at half its
| whole-pixel X speed (the fraction stays). Sound 16 and the impact
| effect. Nothing at all for a mover already moving left.
        CHANGES func_0B0B30, func_1FD922, func_0B0BE4, func_0B0BE0
func_0B0B30:
        tst.b   object_x_dir(a0)
        bmi.s   .leave
        move.l  d0,-(sp)
        moveq   #16,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bsr.w   func_0B0BE4
        move.b  #0xFF,object_x_dir(a0)
        lsr.w   object_x_speed(a0)
.leave: bra.w   func_0B0BE0
        .fill   (0x0B0B56 - 0x0B0B30 - (. - func_0B0B30)) / 2, 2, 0x4AFC
        ENDS_AT func_0B0B30, 0x0B0B30, 0x0B0B56

| Bounce off the right side: as the left side, for a mover moving left.
        CHANGES func_0B0B56, func_1FD922, func_0B0BE4, func_0B0BE0
func_0B0B56:
        tst.b   object_x_dir(a0)
        beq.s   .leave
        move.l  d0,-(sp)
        moveq   #16,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bsr.w   func_0B0BE4
        clr.b   object_x_dir(a0)
        lsr.w   object_x_speed(a0)
.leave: bra.w   func_0B0BE0
        ENDS_AT func_0B0B56, 0x0B0B56, 0x0B0B78

| Landing on the object's top, for a falling airborne mover: sound 16 and
| the impact effect, then, unless the mover is slower than 2 whole pixels
| a frame on an object that does not catch slow movers (object_type_flags_4
| bit 5), its bottom goes onto the top (D4), the map attribute under it is
| cleared and the contact-state step runs with its map probes, going on at
| landing_step_end when they find nothing.
        CHANGES func_0B0B78, a5, func_1FD922, func_0B0BE4, func_0AEC92, func_0B0BE0
func_0B0B78:
        tst.b   object_y_dir(a0)
        bmi.s   .leave                     | rising
        tst.b   object_airborne(a0)
        beq.s   .leave
        move.l  d0,-(sp)
        moveq   #16,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bsr.s   func_0B0BE4
        cmpi.w  #2,object_x_speed(a0)
        bcc.s   .land
        btst    #5,object_type_flags_4(a4)
        beq.s   .leave
.land:  move.w  d4,object_y(a0)
        clr.b   object_surface_angle(a0)
        lea     (landing_step_end).l,a5
        bsr.w   func_0AEC92
.leave: bra.s   func_0B0BE0
        ENDS_AT func_0B0B78, 0x0B0B78, 0x0B0BB6

| Bounce off the underside, for a rising mover: sound 16 and the impact
| effect; its top goes onto the object's bottom (Y := D4 + both heights),
| its whole-pixel Y speed halves and it turns downward.
        CHANGES func_0B0BB6, func_1FD922, func_0B0BE4, func_0B0BE0
func_0B0BB6:
        tst.b   object_y_dir(a0)
        beq.s   func_0B0BE0                | falling
        move.l  d0,-(sp)
        moveq   #16,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bsr.s   func_0B0BE4
        move.w  object_height(a4),d0
        add.w   object_height(a0),d0
        add.w   d4,d0
        move.w  d0,object_y(a0)
        lsr.w   object_y_speed(a0)
        not.b   object_y_dir(a0)           | runs on into the way out
        ENDS_AT func_0B0BB6, 0x0B0BB6, 0x0B0BE0

| The side handlers' way out: takes back the A2 that the pass saved and
| returns to the pass's caller.
        CHANGES func_0B0BE0, a2
func_0B0BE0:
        movea.l (sp)+,a2
        SPLIT   4
        rts
        ENDS_AT func_0B0BE0, 0x0B0BE0, 0x0B0BE4

| The impact effect: kind 14 at the mover's X - 8, Y - 16 (level pixels)
| when it moves faster than 2 whole pixels a frame and the object does not
| refuse it (object_type_flags_3 bit 3).
| In: A0 = the mover, A4 = the object. Out: D4, A0, A4 kept; D0-D3 as the
| spawn leaves them when it is made.
        CHANGES func_0B0BE4, d0, d1, d2, d3, func_0A4DEC
func_0B0BE4:
        cmpi.w  #2,object_x_speed(a0)
        bls.s   .none
        btst    #3,object_type_flags_3(a4)
        bne.s   .none
        moveq   #14,d0
        move.w  object_x(a0),d1
        subq.w  #8,d1
        move.w  object_y(a0),d2
        subi.w  #16,d2
        moveq   #0,d3
        jsr     (func_0A4DEC).l
.none:  rts
        .fill   (0x0B0C0C - 0x0B0BE4 - (. - func_0B0BE4)) / 2, 2, 0x4AFC
        ENDS_AT func_0B0BE4, 0x0B0BE4, 0x0B0C0C

| The strike of a thrown mover on an object it overlaps. A type-25 mover
| breaks: queued for deletion (once, however many it strikes) with a
| kind-17 effect at it. A mover faster than 2 whole pixels a frame then
| hits an object of kind 0 to 7 that does not refuse it (object_type_flags_3
| bit 3) with the damage of its row, through the hit entry with the
| object's type descriptor.
| In: A0 = the mover, A4 = the object, A3 = the mover's kind8_type_table
| row. Out: A0, A1 kept. Clobbers D0, D4 and what the hit entry clobbers.
        CHANGES func_0B0C0C, d0, d4, func_0A6F62, func_0A4CA4, func_0B05E6
func_0B0C0C:
        cmpi.b  #25,object_type_index(a0)
        bne.s   .speed
        jsr     (func_0A6F62).l
        jsr     (func_0A4CA4).l
.speed: cmpi.w  #2,object_x_speed(a0)
        bls.s   .done
        cmpi.b  #8,object_kind(a4)
        bcc.s   .done
        btst    #3,object_type_flags_3(a4)
        bne.s   .done
        move.l  a1,-(sp)
        moveq   #0,d4
        move.b  object_type_index(a4),d4
        add.w   d4,d4
        lea     (type_descriptor_table).l,a1
        move.w  0(a1,d4.w),d4
        adda.w  d4,a1                      | the descriptor
        moveq   #0,d0
        move.b  kind8_row_damage(a3),d0
        move.l  a0,-(sp)
        movea.l a4,a0
        jsr     (func_0B05E6).l
        movea.l (sp)+,a0
        movea.l (sp)+,a1
.done:  rts
        .fill   (0x0B0C64 - 0x0B0C0C - (. - func_0B0C0C)) / 2, 2, 0x4AFC
        ENDS_AT func_0B0C0C, 0x0B0C0C, 0x0B0C64

| The push-apart pass, run from object type data. Candidates are the
| objects of object_run_list before object_run_split of kinds 0 to 10 that
| take part in object contact with hit points left, other than A0, whose
| box overlaps A0's (both from the box fields). Of those not kept out of
| the choice (object_type_flags_3 bit 4) the nearest by |X - X| is taken,
| the earlier on a tie. An airborne A0 over it (its left inclusive, its
| right exclusive) changes nothing. Otherwise, unless the object refuses
| (object_type_flags_b bit 2), the one further left turns left and the
| other right (A0 right on equal X), a direction byte being written only
| while it is 0 or negative; then A0 and after it the object, each with a
| move mode and a direction 0 or negative, turn their direction over.
| In: A0 = the object. Out: A2 = the current player record; A0, A1, A3
| kept. Clobbers D0-D7, A4, A5.
        CHANGES func_0B0C64, d0, d1, d2, d3, d4, d5, d6, d7, a2, a4, a5
func_0B0C64:
        move.w  object_box_left(a0),d6
        move.w  d6,d7
        add.w   object_width(a0),d7
        move.w  object_box_top(a0),d4
        move.w  d4,d5
        add.w   object_height(a0),d5
        movea.l #0xFF000000+object_run_list,a4
        lea     (pair_list).w,a5
.walk:  cmpa.l  (object_run_split).w,a4
        bcc.s   .walked
        movea.l (a4)+,a2
        move.b  object_kind(a2),d0
        bmi.s   .walk
        cmpi.b  #10,d0
        bhi.s   .walk
        tst.b   object_type_flags_3(a2)
        bpl.s   .walk
        tst.b   object_keep(a2)
        beq.s   .walk
        cmpa.l  a0,a2
        beq.s   .walk
        move.w  object_box_left(a2),d0
        cmp.w   d7,d0
        bcc.s   .walk
        move.w  d0,d1
        add.w   object_width(a2),d1
        cmp.w   d6,d1
        bls.s   .walk
        move.w  object_box_top(a2),d2
        cmp.w   d5,d2
        bcc.s   .walk
        move.w  d2,d3
        add.w   object_height(a2),d3
        cmp.w   d4,d3
        bls.s   .walk
        move.l  a2,(a5)+
        move.w  d0,(a5)+
        move.w  d1,(a5)+
        move.w  d2,(a5)+
        bra.s   .walk
.walked:
        clr.l   (a5)
        lea     (pair_list).w,a5
        move.w  #0x7FFF,d3
        suba.l  a4,a4                      | none chosen
        move.w  object_x(a0),d2
.pair:  move.l  pair_object(a5),d0
        beq.s   .chosen
        movea.l d0,a2
        btst    #4,object_type_flags_3(a2)
        bne.s   .next
        move.w  d2,d0
        sub.w   object_x(a2),d0
        bpl.s   .distance
        neg.w   d0
.distance:
        cmp.w   d3,d0
        bcc.s   .next
        move.w  d0,d3
        movea.l a5,a4
.next:  lea     pair_size(a5),a5
        bra.s   .pair
.chosen:
        move.l  a4,d0
        beq.s   .done
        movea.l a4,a5
        movea.l pair_object(a5),a4
        tst.b   object_airborne(a0)
        beq.s   .turn
        cmp.w   pair_left(a5),d2
        bcs.s   .turn
        cmp.w   pair_right(a5),d2
        bcs.s   .done                      | passing over it
.turn:  btst    #2,object_type_flags_b(a4)
        bne.s   .over
        cmp.w   object_x(a4),d2
        bcc.s   .a0_right
        tst.b   object_x_dir(a0)
        bgt.s   .other_right
        move.b  #0xFF,object_x_dir(a0)
.other_right:
        tst.b   object_x_dir(a4)
        bgt.s   .over
        clr.b   object_x_dir(a4)
        bra.s   .over
.a0_right:
        tst.b   object_x_dir(a0)
        bgt.s   .other_left
        clr.b   object_x_dir(a0)
.other_left:
        tst.b   object_x_dir(a4)
        bgt.s   .over
        move.b  #0xFF,object_x_dir(a4)
.over:  tst.b   object_move_mode(a0)
        beq.s   .object
        tst.b   object_x_dir(a0)
        bgt.s   .object
        not.b   object_x_dir(a0)
.object:
        tst.b   object_move_mode(a4)
        beq.s   .done
        tst.b   object_x_dir(a4)
        bgt.s   .done
        not.b   object_x_dir(a4)
.done:  movea.l (player_object_ptr).w,a2
        rts
| The room up to the script triggers holds nothing this program reaches.
        .fill   (0x0B1070 - 0x0B0C64 - (. - func_0B0C64)) / 2, 2, 0x4AFC
        ENDS_AT func_0B0C64, 0x0B0C64, 0x0B1070
