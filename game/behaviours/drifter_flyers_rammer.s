| Three families of ordinary objects that share one form of dispatch: the
| main routine pushes the address of a few bytes of the cartridge (the end
| of the object's frame, which this program does not carry: the interpreter
| runs them from the image) and jumps into the table of branches behind
| it, so every handler's RTS goes on there.
|
| The jumping drifter waits until the player is nearly straight above or
| below it, leaps up at 9 pixels a frame and, once falling, sinks at half a
| pixel a frame at most while it sways from side to side, each swing's cap
| half as large again as the last, until it lands. The flapping flyers
| glide until the map column below them has ground within a few cells,
| then flap upward for a set number of frames; the hovering one flaps 91
| frames and faces the player, the cruising one flies a pixel a frame and
| flaps 21 to 25. The charging rammer waits until the player is 32 to 180
| pixels in front of it, then charges for good in a straight line through
| everything, up to 8 pixels a frame, asking for sound 7 every frame.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AC076
| The drifter's main routine: the handler of its state with the end of
| the frame pushed as its return.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0 and what the handler does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC076, a0, a1, a6
func_0AC076:
        pea     (drifter_frame_end).l
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        SPLIT   -4
        jmp     func_0AC08E(pc,d0.w)
        ENDS_AT func_0AC076, 0x0AC076, 0x0AC08A
| The end of the frame, where the handlers return: the cartridge's own
| code, run from the image by the interpreter; nothing of this program.
        .fill   2, 2, 0x4AFC

| The drifter's state table, an entry a state.
        CHANGES func_0AC08E, func_0AC096
func_0AC08E:
        bra.w   func_0AC096                | 0: waiting
        CHANGES func_0AC092, func_0AC0D4
func_0AC092:
        bra.w   func_0AC0D4                | 1: leaping and drifting

| Waiting: the player at most 48 pixels across and 16 to 200 up or down,
| on either side, starts the leap (9 pixels a frame up, the first swing to
| the left with a cap of 1 pixel a frame); otherwise it does not move.
| In: A0 = the object. Out: none. Clobbers D0-D6, A5.
        CHANGES func_0AC096, d0, d1, d2, d3, d4, func_0ADC44
func_0AC096:
        moveq   #0,d0
        moveq   #48,d1
        moveq   #16,d2
        move.w  #200,d3
        moveq   #1,d4                      | either side
        bsr.w   func_0ADC44
        bne.s   .out
        move.b  #1,object_state(a0)
        st      object_airborne(a0)
        st      object_y_dir(a0)
        move.l  #0x00090000,object_y_speed(a0)
        clr.l   object_x_speed(a0)
        clr.b   object_x_dir(a0)
        st      object_sway_side(a0)
        move.l  #0x00010000,object_sway_cap(a0)
.out:   rts
        ENDS_AT func_0AC096, 0x0AC096, 0x0AC0D4

| Leaping and drifting: while it rises only the move. Falling, it shows
| variant 1 and falls at half a pixel a frame at most (a slower fall is
| kept, that speed itself stored again), and sways: 1/4 pixel a frame
| toward its sway side, turning through a stop, up to the cap; the frame
| the speed equals the cap the side flips and the cap grows by half
| (shifted, so truncated). Then the move; landed (airborne clear), it
| waits again with variant 0.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0-D2
| and what the move does.
        CHANGES func_0AC0D4, d0, d1, d2, func_0ADADC, func_0ADB02, func_0A9484
func_0AC0D4:
        tst.b   object_y_dir(a0)
        bmi.s   .move                      | still rising
        move.b  #0x81,object_type_state(a0)
        cmpi.l  #0x00008000,object_y_speed(a0)
        blt.s   .sway
        move.l  #0x00008000,object_y_speed(a0)
.sway:  move.l  #0x00004000,d0
        move.l  object_sway_cap(a0),d1
        tst.b   object_sway_side(a0)
        bne.s   .left
        bsr.w   func_0ADADC
        bra.s   .capped
.left:  bsr.w   func_0ADB02
.capped:
        cmp.l   object_x_speed(a0),d1
        bne.s   .move
        not.b   object_sway_side(a0)
        move.l  d1,d2
        asr.l   #1,d2
        add.l   d2,d1
        move.l  d1,object_sway_cap(a0)
.move:  bsr.w   func_0A9484
        tst.b   object_airborne(a0)
        bmi.s   .done
        clr.b   object_state(a0)
        move.b  #0x80,object_type_state(a0)
.done:  rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AC13C - 0x0AC0D4 - (. - func_0AC0D4)) / 2, 2, 0x4AFC
        ENDS_AT func_0AC0D4, 0x0AC0D4, 0x0AC13C

| The hovering flapper: no speed across, flaps of 91 frames, ground looked
| for in its own cell and the 5 below; after the state machine it turns to
| face the player.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A4, A5 and what the handler does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC13C, a0, a1, a6
func_0AC13C:
        clr.l   object_cruise_speed(a0)
        move.w  #90,object_flap_length(a0)
        move.w  #5,object_probe_depth(a0)
        bsr.s   func_0AC170
        bsr.w   func_0ADC84
        rts
        ENDS_AT func_0AC13C, 0x0AC13C, 0x0AC154

| The cruising flapper: 1 pixel a frame across, a flap length drawn from
| 20 to 24 every frame, ground looked for in its own cell and the 3 below;
| runs on into the state machine, whose end is its end.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A4 and what the handler does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC154, a0, a1, a6
func_0AC154:
        move.l  #0x00010000,object_cruise_speed(a0)
        moveq   #20,d0
        moveq   #25,d1
        jsr     (func_0C2372).l
        move.w  d0,object_flap_length(a0)
        move.w  #3,object_probe_depth(a0)
        ENDS_AT func_0AC154, 0x0AC154, 0x0AC170

| The flyers' state machine: the handler of the state with the end of the
| frame pushed as its return.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0
| and what the handler does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC170, a0, a1, a6
func_0AC170:
        pea     (flyer_frame_end).l
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        SPLIT   -4
        jmp     func_0AC188(pc,d0.w)
        ENDS_AT func_0AC170, 0x0AC170, 0x0AC184
| The end of the frame, where the handlers return: the cartridge's own
| code, run from the image by the interpreter; nothing of this program.
        .fill   2, 2, 0x4AFC

| The flyers' state table, an entry a state.
        CHANGES func_0AC188, func_0AC190
func_0AC188:
        bra.w   func_0AC190                | 0: gliding
        CHANGES func_0AC18C, func_0AC1C0
func_0AC18C:
        bra.w   func_0AC1C0                | 1: flapping

| Gliding: ground found below starts a flap (variant 1, the countdown from
| the flap length); a wall met by the last move turns it round; then the
| cruise speed and the move.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0-D4,
| D6, D7, A4 and what the move does.
        CHANGES func_0AC190, d0, func_0AC1FE, func_0A9484
func_0AC190:
        bsr.w   func_0AC1FE
        beq.s   .wall                      | no ground in reach
        move.b  #0x81,object_type_state(a0)
        move.b  #1,object_state(a0)
        move.w  object_flap_length(a0),object_flap_count(a0)
.wall:  moveq   #12,d0
        and.b   object_map_flags(a0),d0
        beq.s   .speed
        not.b   object_x_dir(a0)
.speed: move.l  object_cruise_speed(a0),object_x_speed(a0)
        bsr.w   func_0A9484
        rts
        ENDS_AT func_0AC190, 0x0AC190, 0x0AC1C0

| Flapping: the countdown down; below 0 it glides again from the next
| frame (variant 0, state 0), this frame still flapping: airborne, the
| climb (a fall slowed by $E600 a frame and turned upward, at most 2 pixels
| a frame up), the turn at a wall, the cruise speed and the move.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0,
| D1 and what the move does.
        CHANGES func_0AC1C0, d0, d1, func_0ADB4E, func_0A9484
func_0AC1C0:
        subq.w  #1,object_flap_count(a0)
        bpl.s   .flap
        move.b  #0x80,object_type_state(a0)
        clr.b   object_state(a0)
.flap:  st      object_airborne(a0)
        move.l  #0x0000E600,d0
        move.l  #0x00020000,d1
        bsr.w   func_0ADB4E
        move.b  object_map_flags(a0),d0
        andi.b  #12,d0
        beq.s   .speed
        not.b   object_x_dir(a0)
.speed: move.l  object_cruise_speed(a0),object_x_speed(a0)
        bsr.w   func_0A9484
        rts
        ENDS_AT func_0AC1C0, 0x0AC1C0, 0x0AC1FE

| The ground probe below a flyer: its own cell and the probe depth's cells
| below it, 16 pixels apart, on the collision layer. Only a cell with its
| landing bit (14) is looked up; the first whose floor attribute has a
| non-zero low byte ends the probe.
| In: A0 = the object. Out: D3.b = that low byte, 0 when none; Z set when
| none was found. Clobbers D0-D4, D6, A4; D7 and A0-A3 kept (D7 saved
| with them, since the attribute lookup changes it).
        CHANGES func_0AC1FE, d0, d1, d2, d3, d4, d6, a4
func_0AC1FE:
        movem.l d7/a0-a3,-(sp)
        move.w  (a0),d0                    | object_x
        move.w  object_y(a0),d1
        move.w  object_probe_depth(a0),d2
.cell:  movem.w d0-d2,-(sp)
        jsr     (func_0B85E6).l
        moveq   #0,d3
        btst    #14,d2
        beq.s   .next                      | no landing bit: not looked up
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_types).l,a4
        jsr     (func_0B8AAE).l
.next:  movem.w (sp)+,d0-d2
        tst.b   d3
        bne.s   .found
        addi.w  #16,d1
        dbf     d2,.cell
.found: tst.b   d3
        movem.l (sp)+,d7/a0-a3
        rts
        ENDS_AT func_0AC1FE, 0x0AC1FE, 0x0AC246

| The rammer's main routine: the handler of its state with the end of the
| frame pushed as its return.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0 and what the handler does.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0AC246, a0, a1
func_0AC246:
        pea     (rammer_frame_end).l
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        SPLIT   -4
        jmp     func_0AC25E(pc,d0.w)
        ENDS_AT func_0AC246, 0x0AC246, 0x0AC25A
| The end of the frame, where the handlers return: the cartridge's own
| code, run from the image by the interpreter; nothing of this program.
        .fill   2, 2, 0x4AFC

| The rammer's state table, an entry a state.
        CHANGES func_0AC25E, func_0AC266
func_0AC25E:
        bra.w   func_0AC266                | 0: waiting
        CHANGES func_0AC262, func_0AC288
func_0AC262:
        bra.w   func_0AC288                | 1: charging

| Waiting, without moving: the player 32 to 180 pixels in front of it and
| at most 200 up or down starts the charge (variant 1).
| In: A0 = the object. Out: none. Clobbers D0-D6, A5.
        CHANGES func_0AC266, d0, d1, d2, d3, d4, func_0ADC44
func_0AC266:
        moveq   #32,d0
        move.w  #180,d1
        moveq   #0,d2
        move.w  #200,d3
        moveq   #0,d4                      | in front of it
        bsr.w   func_0ADC44
        bne.s   .out
        move.b  #1,object_state(a0)
        move.b  #0x81,object_type_state(a0)
.out:   rts
        ENDS_AT func_0AC266, 0x0AC266, 0x0AC288

| Charging, every frame: sound 7, 1/8 pixel a frame more toward the facing
| up to 8 pixels a frame, no fall, and both speeds applied with no map in
| the way. It never stops by itself.
| In: A0 = the object. Out: none. Clobbers D0, D1.
        CHANGES func_0AC288, d0, d1, func_0ADAD0, func_0ADB74
func_0AC288:
        move.l  d0,-(sp)
        move.w  #7,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.l  #0x00002000,d0
        move.l  #0x00080000,d1
        bsr.w   func_0ADAD0
        clr.l   object_y_speed(a0)
        move.b  #1,object_y_dir(a0)
        bsr.w   func_0ADB74
        rts
        ENDS_AT func_0AC288, 0x0AC288, 0x0AC2B6
