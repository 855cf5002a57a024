| Four small movers: a walker that first rises out of the ground, a mover
| that chirps now and then, a lookout that watches straight up and down,
| and an object that follows its animation list, whose states are handled
| by code of the cartridge that this program does not carry.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ACA8A
| The rising walker: a pixel up a frame until it has risen 12 (a start
| above 12 rises until the count wraps round to 12), then 2 pixels a frame
| across, turning at walls.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0ACA8A, a0, a1
func_0ACA8A:
        cmpi.w  #12,object_rise_count(a0)
        beq.s   .walk
        subq.w  #1,object_y(a0)
        addq.w  #1,object_rise_count(a0)
        bra.w   func_0A94EE
.walk:  move.l  #0x00020000,object_x_speed(a0)
        bsr.w   func_0A9440
        bra.w   func_0A94EE
        ENDS_AT func_0ACA8A, 0x0ACA8A, 0x0ACAAE

| The chirping mover: sound 51 on the frames whose random word has its low
| five bits clear (one in 32), then the move of its mode.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0
| and what the move does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ACAAE, a0, a1, a6
func_0ACAAE:
        move.w  (random_seed).w,d0
        andi.w  #0x1F,d0
        bne.s   .move
        move.l  d0,-(sp)
        move.w  #51,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.move:  bsr.w   func_0A9484
        bra.w   func_0A94EE
        ENDS_AT func_0ACAAE, 0x0ACAAE, 0x0ACACE

| The vertical lookout: the type's own box 10 wide from 5 left of X, as
| high as its object_state byte; the display list's condition raised while
| the player is at most 48 pixels across and 16 to 200 pixels up or down,
| on either side.
| In: A0 = the object. Out: none. Clobbers D0-D6, A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0ACACE, a0, a1
func_0ACACE:
        move.w  #10,object_box_alt_width(a0)
        move.w  #5,object_box_offset_x(a0)
        moveq   #0,d0
        move.b  object_state(a0),d0
        move.w  d0,object_box_offset_y(a0)
        moveq   #0,d0
        moveq   #48,d1
        moveq   #16,d2
        move.w  #200,d3
        moveq   #1,d4                      | either side
        bsr.w   func_0ADC44
        bne.s   .done
        st      (anim_cond_flags).w
.done:  bra.w   func_0A950C
        ENDS_AT func_0ACACE, 0x0ACACE, 0x0ACAFE

        CODE    0x0ACAFE
| The list follower: the handler of its state from the cartridge's table
| of branches (not checked: a state past the table runs what lies there),
| then the frame box stepper, which walks its animation list.
| In: A0 = the object. Out: none. Clobbers D0 and what the handler and
| the stepper do.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0ACAFE, a0, a1
func_0ACAFE:
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     list_follower_table(pc,d0.w)
        jmp     (func_0ADDEA).l
        ENDS_AT func_0ACAFE, 0x0ACAFE, 0x0ACB12
