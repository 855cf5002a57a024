| Creating ordinary objects (kinds 4-7, and 22-25: kinds 4-7 with a second
| set-up routine): the spawn entries at a point in pixels, the placers from
| an object-layout cell, the initialisation from the type's descriptor, the
| adjustment of layout-placed objects by kind, and the aim at the player.
| Every entry saves D0-D7/A0-A2 and gives them all back (A3-A6 are what
| the type's routines leave); the result is the Z flag (clear: made, last_spawned_object names it; set: the pool is full
| and last_spawned_object is spawn_sink_record).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A59AE
| Spawns an object of kind 4-7 at a point, without a layout slot.
| In: D0.w = kind/type word, D3.w = X, D6.w = Y in pixels. Out: Z.
        CHANGES func_0A59AE, a3, a4, a5
func_0A59AE:
        movem.l d0-d7/a0-a2,-(sp)
        move.l  #0xFF000000+number_text_buffer,d1  | a scratch byte: no slot
        moveq   #0,d2
        bsr.w   func_0A58F4
        SPLIT   -44
        beq.w   func_0A5B88
        moveq   #0,d5                      | no adjustment by kind
        bsr.s   func_0A5A20
        SPLIT   -44
        bra.w   func_0A5B7C

| Spawns an object of kind 22-25 at a point: as func_0A59AE, then the
| second set-up routine (func_0A59E2, run on into).
| In: D0.w = kind/type word, D3.w = X, D6.w = Y in pixels. Out: Z.
        CHANGES func_0A59CA, a3, a4, a5
func_0A59CA:
        movem.l d0-d7/a0-a2,-(sp)
        move.l  #0xFF000000+number_text_buffer,d1
        moveq   #0,d2
        bsr.w   func_0A58F4
        SPLIT   -44
        beq.w   func_0A5B88
        moveq   #0,d5
        SPLIT   -44
        bsr.s   func_0A5A20

| The kinds 22-25 step: the record's kind becomes kind - 18 (4-7; the
| layout word keeps 22-25), then the routine at descriptor +4 runs with
| A0 = the record, A1 = the descriptor (the first set-up routine must have
| left it), A2 = its own address. Then the spawn position is stored.
| The routine at descriptor +4 may change any register; the exit gives
| back what the entry saved.
        KEEPS func_0A59E2
func_0A59E2:
        subi.b  #18,object_kind(a0)
        movea.l 4(a1),a2
        jsr     (a2)
        bra.w   func_0A5B7C

| Places a kind 4-7 object from the object layout.
| In: D0.w = layout word, D1.l = its cell's address, D3.w = X in pixels,
| D6.w = Y in 8-pixel rows. Out: Z; made: the cell word has bit 15 set.
        CHANGES func_0A59F2, a3, a4, a5
func_0A59F2:
        movem.l d0-d7/a0-a2,-(sp)
        lsl.w   #3,d6
        moveq   #1,d2                      | the cell is the layout slot
        bsr.w   func_0A58F4
        SPLIT   -44
        beq.w   func_0A5B88
        moveq   #1,d5                      | adjust by kind
        bsr.s   func_0A5A20
        SPLIT   -44
        bra.w   func_0A5B7C

| Places a kind 22-25 object from the object layout, as func_0A59F2, then
| the kinds 22-25 step.
        CHANGES func_0A5A0A, a3, a4, a5
func_0A5A0A:
        movem.l d0-d7/a0-a2,-(sp)
        lsl.w   #3,d6
        moveq   #1,d2
        bsr.w   func_0A58F4
        SPLIT   -44
        beq.w   func_0A5B88
        moveq   #1,d5
        bsr.s   func_0A5A20
        SPLIT   -44
        bra.s   func_0A59E2

| Fills a newly allocated record from its type's descriptor, places it,
| aims it and runs the type's set-up routine.
| In: A0 = record, D0.w = kind/type word, D3.w/D6.w = X/Y in pixels,
| D5.w = 0, or non-zero for a layout placement (adjusted by kind).
| Out: A1 = the descriptor. Clobbers D0-D3, A2 and what the set-up
| routine changes. A descriptor without an animation record (+24 = 0)
| leaves the animation base, frame length and start speed of whatever the
| record held before.
| The type's set-up routine may change any register, and a layout-placed
| kind past 6 jumps past the adjustment table into whatever code lies
| there.
        KEEPS func_0A5A20
func_0A5A20:
        moveq   #0x7F,d1
        and.w   d0,d1
        add.w   d1,d1
        lea     (type_descriptor_table).l,a1
        adda.w  (a1,d1.w),a1
        clr.w   object_anim_step(a0)
        clr.w   object_frame_timer(a0)     | and the frame length
        move.w  #0xFFFF,object_facing_x(a0)  | both facings
        move.b  (random_seed).w,object_idle_count(a0)
        clr.b   object_repeat_count(a0)
        move.w  32(a1),object_bucket(a0)
        clr.l   object_script(a0)
        clr.b   object_highlight(a0)
        clr.w   object_piece_offset(a0)
        move.w  38(a1),d1
        move.w  d1,object_width(a0)
        lsr.w   #1,d1
        move.w  d1,object_half_width(a0)
        move.w  40(a1),object_height(a0)
        move.l  24(a1),d1
        beq.s   .no_anim
        movea.l d1,a2
        move.w  (a2),d1                    | the address with its low word replaced
        addi.l  #anim_bank,d1
        move.l  d1,object_anim_script(a0)
        move.b  2(a2),object_frame_length(a0)
        move.b  3(a2),object_start_speed(a0)
.no_anim:
        clr.w   object_map_flags(a0)       | and the movement mode
        clr.l   object_x_speed(a0)
        clr.l   object_y_speed(a0)
        move.w  #0x0101,object_x_dir(a0)   | both directions not yet set
        clr.b   object_surface_angle(a0)
        clr.b   object_contact_state(a0)
        clr.w   object_surface_cell(a0)
        move.b  50(a1),object_keep(a0)
        clr.w   object_type_state(a0)      | and airborne
        lea     object_type_work(a0),a2
        clr.l   (a2)+
        clr.l   (a2)+
        clr.l   (a2)+
        clr.l   (a2)
        move.l  52(a1),object_type_flags(a0)
        move.b  51(a1),object_type_flags_b(a0)
        bset    #0,object_type_flags_2(a0)
        clr.l   object_owner(a0)
        clr.l   object_host_segment(a0)
        clr.l   object_params(a0)
        move.b  #0xFF,object_turn_lock(a0)
        tst.w   d5
        beq.s   func_0A5B48
        btst    #6,object_type_flags(a0)
        beq.s   func_0A5B42
        moveq   #0,d1
        move.b  object_kind(a0),d1
        subq.w  #4,d1
        add.w   d1,d1
        add.w   d1,d1
        jmp     func_0A5B08(pc,d1.w)       | no entry beyond kind 6
| The room up to the table holds nothing this program reaches.
        .fill   (0x0A5B08 - 0x0A5A20 - (. - func_0A5A20)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5A20, 0x0A5A20, 0x0A5B08

| The adjustment of layout-placed objects by kind (4, 5, 6), four bytes an
| entry; each ends in the placement. Kind 7 would land at $0A5B14, inside
| the first instruction of kind 6's entry, kinds 22-25 in the placement.
        CHANGES func_0A5B08, func_0A5B3E
func_0A5B08:
        bra.w   func_0A5B3E                | kind 4
        CHANGES func_0A5B0C, func_0A5B30
func_0A5B0C:
        bra.w   func_0A5B30                | kind 5
| Kind 6: movement mode 2, 16 right and 8 down.
        CHANGES func_0A5B10, d3, d6, func_0A5B48
func_0A5B10:
        move.b  #2,object_move_mode(a0)
        addi.w  #16,d3
        addq.w  #8,d6
        bra.w   func_0A5B48
        .fill   (0x0A5B30 - 0x0A5B10 - (. - func_0A5B10)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5B10, 0x0A5B10, 0x0A5B30

| Kind 5: facing up (Y facing 0), movement mode 1, 8 right.
        CHANGES func_0A5B30, d3, func_0A5B48
func_0A5B30:
        clr.b   object_facing_y(a0)
        move.b  #1,object_move_mode(a0)
        addq.w  #8,d3
        bra.s   func_0A5B48
| Kind 4: 16 down, then as a placed object without the adjustment flag.
        CHANGES func_0A5B3E, d6, func_0A5B42
func_0A5B3E:
        addi.w  #16,d6
| A placed object: 8 right, movement mode 0.
        CHANGES func_0A5B42, d3, func_0A5B48
func_0A5B42:
        addq.w  #8,d3
        clr.b   object_move_mode(a0)

| Placement: the position (whole pixels, fractions 0), the start point
| and the box origin at D3/D6; the aim unless bit 5 of the type flags is
| set; then the type's set-up routine at descriptor +0, if any, with
| A0 = record, A1 = descriptor, A2 = D1 = its address.
| Changes D1 and A2 and what the aim and the type's set-up routine
| change; the set-up routine may change any register.
        KEEPS func_0A5B48
func_0A5B48:
        move.w  d3,(a0)                    | object_x
        clr.w   object_x+2(a0)
        move.w  d6,object_y(a0)
        clr.w   object_y+2(a0)
        move.w  d3,object_start_x(a0)
        move.w  d6,object_start_y(a0)
        move.w  d3,object_box_left(a0)
        move.w  d6,object_box_top(a0)
        btst    #5,object_type_flags(a0)
        bne.s   .set_up
        bsr.w   func_0A5B8E
.set_up:
        move.l  (a1),d1
        beq.s   .done
        movea.l d1,a2
        jsr     (a2)
.done:  rts

| The spawn entries' success exit: the spawn point is the position after
| the set-up routines ran; Z clear.
        CHANGES func_0A5B7C, d1, func_0A5B88
func_0A5B7C:
        move.w  (a0),object_spawn_x(a0)
        move.w  object_y(a0),object_spawn_y(a0)
        moveq   #1,d1
| The common exit: every saved register back, the flags kept.
        CHANGES func_0A5B88, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2
func_0A5B88:
        movem.l (sp)+,d0-d7/a0-a2
        SPLIT   44
        rts

| Aims a new object at the current player by its movement mode, unless
| its start speed is 0; every way ends by giving the X speed the start
| speed in whole pixels. Compares are unsigned.
| In: A0 = record. Clobbers D0, D2 (player X), D3 (player Y), A2.
| With a movement mode of 0-3 it changes D0, D2, D3 and A2; the jump
| takes 4 x mode as it comes, so a larger mode lands in whatever code
| lies that far on.
        CHANGES func_0A5B8E, d0, d2, d3, a2, func_0A5BAC, func_0A5BB0, func_0A5BB4, func_0A5BB8
        RANGED  func_0A5B8E
func_0A5B8E:
        tst.b   object_start_speed(a0)
        beq.s   .none
        moveq   #0,d0
        move.b  object_move_mode(a0),d0
        lsl.w   #2,d0
        movea.l (player_object_ptr).w,a2
        move.w  (a2),d2
        move.w  player_y(a2),d3
        jmp     func_0A5BAC(pc,d0.w)
.none:  rts

| By movement mode, four bytes an entry.
        CHANGES func_0A5BAC, func_0A5BBC
func_0A5BAC:
        bra.w   func_0A5BBC
        CHANGES func_0A5BB0, func_0A5BDC
func_0A5BB0:
        bra.w   func_0A5BDC
        CHANGES func_0A5BB4, func_0A5BE2
func_0A5BB4:
        bra.w   func_0A5BE2
        CHANGES func_0A5BB8, func_0A5BEE
func_0A5BB8:
        bra.w   func_0A5BEE

| Mode 0: the player at or left of the object: moving left; else facing
| and moving right.
        CHANGES func_0A5BBC
func_0A5BBC:
        cmp.w   (a0),d2
        bhi.s   func_0A5BCC
| Moving left at the start speed.
        CHANGES func_0A5BC0
func_0A5BC0:
        st      object_x_dir(a0)
        move.b  object_start_speed(a0),object_x_speed+1(a0)
        rts
| Facing right, then moving right.
        CHANGES func_0A5BCC
func_0A5BCC:
        clr.b   object_facing_x(a0)
| Moving right at the start speed.
        CHANGES func_0A5BD0
func_0A5BD0:
        clr.b   object_x_dir(a0)
        move.b  object_start_speed(a0),object_x_speed+1(a0)
        rts
| Mode 1: the player left of the object: facing and moving right; else
| moving left.
        CHANGES func_0A5BDC
func_0A5BDC:
        cmp.w   (a0),d2
        bcs.s   func_0A5BCC
        bra.s   func_0A5BC0
| Mode 2: the player above the object: moving forward; else facing down
| and moving forward.
        CHANGES func_0A5BE2
func_0A5BE2:
        cmp.w   object_y(a0),d3
        bcs.s   func_0A5BD0
        clr.b   object_facing_y(a0)
        bra.s   func_0A5BD0
| Mode 3: the player above the object: moving backward; else facing down
| and moving forward.
        CHANGES func_0A5BEE
func_0A5BEE:
        cmp.w   object_y(a0),d3
        bcs.s   func_0A5BC0
        clr.b   object_facing_y(a0)
        bra.s   func_0A5BD0
        ENDS_AT func_0A59AE, 0x0A59AE, 0x0A5BFA
