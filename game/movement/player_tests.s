| Tests of an object against the current player: the distance window (with
| or without a facing condition), turning toward the player, the facing
| against the quarter of the surface direction, and whether the player's
| box lies inside the object's box.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ADC44
| The player within a window of distances. The side is $FF when the player
| is left of the object, else 0. Facing mode 0: the object must face the
| player; $FF: face away; 1 to $7F: any facing ($80 to $FE never passes).
| Then |dx| and |dy| against their bounds (signed words, both inclusive).
| In: A0 = the object; D0.w/D1.w least/greatest horizontal distance;
| D2.w/D3.w least/greatest vertical distance; D4.b facing mode.
| Out: D0.l = 0 (Z) inside, -1 (N) outside; A5 = the player.
| Clobbers D5.w, D6.b.
        CHANGES func_0ADC44, d0, d5, d6, a5
func_0ADC44:
        movea.l (player_object_ptr).w,a5
        move.w  object_x(a5),d5
        sub.w   object_x(a0),d5
        smi     d6                         | the side of the player
        bpl.s   .side
        neg.w   d5
.side:  tst.b   d4
        bgt.s   .window
        cmp.b   object_facing_x(a0),d6
        sne     d6                         | $FF: facing away
        cmp.b   d4,d6
        bne.s   .outside
.window:
        cmp.w   d0,d5
        blt.s   .outside
        cmp.w   d1,d5
        bgt.s   .outside
        move.w  object_y(a5),d5
        sub.w   object_y(a0),d5
        bpl.s   .below
        neg.w   d5
.below: cmp.w   d2,d5
        blt.s   .outside
        cmp.w   d3,d5
        bgt.s   .outside
        moveq   #0,d0
        rts
.outside:
        moveq   #-1,d0
        rts
        .fill   (0x0ADC84 - 0x0ADC44 - (. - func_0ADC44)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADC44, 0x0ADC44, 0x0ADC84

        CODE    0x0ADC84
| Turn the object toward the player (the same X counts as to the right).
| In: A0 = the object. Out: facing; A5 = the player; D0.w = player X -
| object X (the upper word of D0 kept).
        CHANGES func_0ADC84, d0, a5
func_0ADC84:
        movea.l (player_object_ptr).w,a5
        move.w  object_x(a5),d0
        sub.w   object_x(a0),d0
        smi     object_facing_x(a0)
        rts
        .fill   (0x0ADCB8 - 0x0ADC84 - (. - func_0ADC84)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADC84, 0x0ADC84, 0x0ADCB8

        CODE    0x0ADCB8
| The facing against the quarter of the surface direction (120 a turn, 30
| a quarter): the cartridge's byte for that quarter. A direction of 120 or
| more reads the bytes after the four.
| In: A0 = the object. Out: D0.l = 0 (Z) on a flat direction 0, else 1
| when the facing matches, -1 (N) when not; D1.b = the facing.
        CHANGES func_0ADCB8, d0, d1
func_0ADCB8:
        moveq   #0,d0
        move.b  object_surface_angle(a0),d0
        beq.s   .done
        divu.w  #30,d0
        move.b  object_facing_x(a0),d1
        cmp.b   facing_quarter_table(pc,d0.w),d1
        bne.s   .other
        moveq   #1,d0
        rts
.other: moveq   #-1,d0
.done:  rts
        .fill   (0x0ADCDA - 0x0ADCB8 - (. - func_0ADCB8)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADCB8, 0x0ADCB8, 0x0ADCDA

        CODE    0x0AF476
| The player's box of the frame wholly inside the object's box (unsigned,
| shared edges inside). Not while the player is losing a life; otherwise
| the due-test bit 7 of +$3F is cleared whatever the outcome.
| In: A0 = the object, A2 = the player. Out: D0.l = 1 inside, 0 (Z) not.
| Clobbers nothing else.
        CHANGES func_0AF476, d0, d1
func_0AF476:
        tst.b   player_lives_held(a2)
        bne.s   .outside
        bclr    #7,object_type_flags_b(a0)
        move.w  object_x(a0),d0
        sub.w   object_half_width(a0),d0   | left
        cmp.w   (contact_box).w,d0
        bhi.s   .outside
        add.w   object_width(a0),d0        | right
        cmp.w   (contact_box+8).w,d0
        bcs.s   .outside
        move.w  object_y(a0),d0            | bottom
        cmp.w   (contact_box+10).w,d0
        bcs.s   .outside
        sub.w   object_height(a0),d0       | top
        cmp.w   (contact_box+2).w,d0
        bhi.s   .outside
        moveq   #1,d0
        rts
.outside:
        moveq   #0,d0
        rts
        .fill   (0x0AF4BE - 0x0AF476 - (. - func_0AF476)) / 2, 2, 0x4AFC
        ENDS_AT func_0AF476, 0x0AF476, 0x0AF4BE
