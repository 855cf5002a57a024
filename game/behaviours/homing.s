| The homing step: an object that curves toward a target. It keeps a
| direction in 1/256 steps of the 32-direction circle and a turn rate; each
| frame the rate is pushed toward the side the target lies on and limited,
| the direction turns by it, and the object moves one frame along its
| direction. The rate never settles at zero, so the object swings about
| the line to its target instead of locking onto it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ADF8C
| One homing step toward the middle of the target's height. A difference
| of 16 or less between the target's direction and the object's (straight
| behind included) turns toward higher direction numbers; a target within
| 8 pixels has the direction code -1, taken as the byte $FF.
| In: A0 = the object, A5 = the target, D5.w = the speed level, D6.w = the
| turn step, D7.w = the rate limit (positive).
| Out: heading, turn rate, X and Y longs; D7.w negated (its upper word
| kept); D2/D3 = the velocity added. Clobbers D0-D4; D5, D6 and A5 kept.
        CHANGES func_0ADF8C, d0, d1, d2, d3, d4, d7
func_0ADF8C:
        move.w  object_x(a5),d0
        move.w  object_y(a5),d1
        move.w  object_height(a5),d4
        asr.w   #1,d4
        sub.w   d4,d1                      | the middle of the target's height
        move.w  object_x(a0),d2
        move.w  object_y(a0),d3
        movem.l d5-d7,-(sp)                | whole, so D5 and D6 come back as
        bsr.w   func_0A89C4                | they were and D7 keeps its upper word
        move.w  d6,d4                      | the target's direction
        movem.l (sp)+,d5-d7
        sub.b   object_heading(a0),d4
        andi.w  #31,d4
        move.w  d6,d1
        cmpi.w  #16,d4
        bls.s   .rate
        neg.w   d1
.rate:  add.w   object_turn_rate(a0),d1
        cmp.w   d7,d1
        blt.s   .upper
        move.w  d7,d1
.upper: neg.w   d7
        cmp.w   d7,d1
        bgt.s   .lower
        move.w  d7,d1
.lower: move.w  d1,object_turn_rate(a0)
        add.w   d1,object_heading(a0)
        andi.b  #31,object_heading(a0)
        moveq   #0,d0
        move.b  object_heading(a0),d0
        move.w  d5,d1
        move.l  a5,-(sp)                   | the lookup leaves A5 on its table
        jsr     (func_0B624E).l
        movea.l (sp)+,a5
        add.l   d2,object_x(a0)
        add.l   d3,object_y(a0)
        rts
        .fill   (0x0ADFFA - 0x0ADF8C - (. - func_0ADF8C)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADF8C, 0x0ADF8C, 0x0ADFFA
