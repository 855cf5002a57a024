| The spout and the prize carrier. The spout sits on a 16-pixel column and
| throws an object up and sideways at random intervals.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A9C76
| The spout, once a frame: kept on its column; when its delay runs out, a
| new delay of 25-88 frames and a throw at its position, 1-4 pixels a
| frame sideways (the side from the random seed) and 4-11 upward. With no
| free record the thrown object's fields go to the spawn's spare record.
| In: A0 = the object. Out: none. Clobbers D0, D1, D3, D6, A5.
func_0A9C76:
        andi.w  #0xFFF0,object_x(a0)
        subq.w  #1,object_spout_delay(a0)
        bpl.s   .close
        jsr     (func_0B676A).l
        andi.w  #0x3F,d0
        addi.w  #25,d0
        move.w  d0,object_spout_delay(a0)
        move.w  #spout_throw_type,d0
        move.w  object_x(a0),d3
        move.w  object_y(a0),d6
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a5
        jsr     (func_0B676A).l
        move.w  d0,d1
        andi.w  #3,d1
        addq.w  #1,d1
        move.w  d1,object_x_speed(a5)
        btst    #4,(random_seed+1).w
        sne     object_x_dir(a5)
        lsr.w   #8,d0
        andi.w  #7,d0
        addq.w  #4,d0
        move.w  d0,object_y_speed(a5)
        st      object_y_dir(a5)
        st      object_airborne(a5)
.close: bra.w   func_0A94EE
        .fill   (0x0A9CDC - 0x0A9C76 - (. - func_0A9C76)) / 2, 2, 0x4AFC
        ENDS_AT func_0A9C76, 0x0A9C76, 0x0A9CDC
