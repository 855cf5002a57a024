| The spawners by kind: kind 8 (shots and released objects, with a start
| state and its parameters), kind 26 (kind 8 with a finishing routine of
| its type), kind 9 (block-like objects), the never-drawn kinds' placer,
| and the spawn-by-kind table. Spawners take a point in pixels; placers
| take the layout cell's address in D1 and Y in 8-pixel rows. Each saves
| D0-D7/A0-A2, gives them all back and reports in Z (clear: made, the
| record in last_spawned_object), through the spawn entries' exits.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A5DAE
| Spawns a kind-8 object. In: D0.w = kind/type word, D3.w/D6.w = X/Y in
| pixels, D4 = start state, D5 = owner (state 8), shared_params: state 8
| two words at +0 and +4; states 4-6 the X speed long (+0), its direction
| byte (+4), the Y speed long (+8) and its direction byte (+12). Out: Z.
        CHANGES func_0A5DAE
func_0A5DAE:
        movem.l d0-d7/a0-a2,-(sp)
        bsr.w   func_0A5EF8
        SPLIT   -44
        beq.w   func_0A5B88
        SPLIT   -44
        bra.w   func_0A5B7C

| Spawns a kind-26 object: as kind 8, then finished (func_0A5DCA).
| A3-A5 are what the type's finishing routine leaves (A6, the VDP data
| port, it keeps as all game code does).
        CHANGES func_0A5DBE, a3, a4, a5
func_0A5DBE:
        movem.l d0-d7/a0-a2,-(sp)
        bsr.w   func_0A5EF8
        SPLIT   -44
        beq.w   func_0A5B88

| Finishes a kind-26 object: it runs as kind 8 from now on (its layout
| word keeps 26); the routine of kind26_init_table at its animation step
| (4 x type, no test for 0) runs with A0 = the object, A2 = its address,
| D0 = the step; its flags are not looked at. Then the success exit.
| A3-A5 are what the type's finishing routine leaves (A6, the VDP data
| port, it keeps as all game code does).
        CHANGES func_0A5DCA, d0, a2, a3, a4, a5, func_0A5B7C
func_0A5DCA:
        move.b  #8,object_kind(a0)
        move.w  object_anim_step(a0),d0
        movea.l kind26_init_table(pc,d0.w),a2
        jsr     (a2)
        bra.w   func_0A5B7C
        ENDS_AT func_0A5DAE, 0x0A5DAE, 0x0A5DDE

        CODE    0x0A5ED8
| Places a kind-8 layout entry. In: D0.w = layout word, D1.l = its cell,
| D3.w = X in pixels, D6.w = Y in 8-pixel rows. Out: Z.
| A3-A5 are what the type's place check leaves (A6, the VDP data port,
| it keeps as all game code does).
        CHANGES func_0A5ED8, a3, a4, a5
func_0A5ED8:
        movem.l d0-d7/a0-a2,-(sp)
        bsr.w   func_0A5F92
        SPLIT   -44
        beq.w   func_0A5B88
        SPLIT   -44
        bra.w   func_0A5B7C

| Places a kind-26 layout entry: as kind 8, then finished.
| A3-A5 are what the type's place check and finishing routine leave (A6,
| the VDP data port, they keep as all game code does).
        CHANGES func_0A5EE8, a3, a4, a5
func_0A5EE8:
        movem.l d0-d7/a0-a2,-(sp)
        bsr.w   func_0A5F92
        SPLIT   -44
        beq.w   func_0A5B88
        SPLIT   -44
        bra.w   func_0A5DCA

| Allocates a kind-8 record without a layout slot and takes the start
| state's parameters (as func_0A5DAE says), then initialises it.
| In: as func_0A5DAE. Out: as func_0A5FFE, or D1 = 0 with Z set.
| Keeps D3-D6 (D7 too unless the pool was scanned); changes D0-D2, A0, A1.
| The allocation also changes D7 and A2 when it scans the pool; the list
| of changed registers leaves them out.
        CHANGES func_0A5EF8, d0, d1, d2, a0, a1, func_0A58F4, func_0A5FFE
func_0A5EF8:
        move.l  #0xFF000000+number_text_buffer,d1
        moveq   #0,d2
        bsr.w   func_0A58F4
        beq.w   func_0A5F8E
        clr.l   object_x_speed(a0)
        clr.l   object_y_speed(a0)
        move.w  #0x0101,object_x_dir(a0)
        clr.b   object_airborne(a0)
        cmpi.w  #8,d4
        bne.s   .not_owned
        move.l  d5,object_owner(a0)
        move.w  (shared_params).w,object_params(a0)
        move.w  (shared_params+4).w,object_params+2(a0)
        bra.s   .state
.not_owned:
        cmpi.b  #5,d4
        beq.s   .launched
        cmpi.b  #6,d4
        beq.s   .launched
        cmpi.b  #4,d4
        bne.s   .clear
.launched:
        move.l  (shared_params).w,object_x_speed(a0)
        move.b  (shared_params+4).w,object_x_dir(a0)
        move.l  (shared_params+8).w,object_y_speed(a0)
        move.b  (shared_params+12).w,object_y_dir(a0)
        st      object_airborne(a0)
.clear: clr.l   object_owner(a0)
        clr.l   object_host_segment(a0)
        clr.l   object_params(a0)
.state: move.b  d4,object_contact_state(a0)
        bne.w   func_0A5FFE
        moveq   #0x7F,d1
        and.w   d0,d1
        lsl.w   #4,d1
        lea     (kind8_type_table).l,a1
        tst.b   11(a1,d1.w)
        bne.s   func_0A5FFE
        move.b  #13,object_contact_state(a0)
        bra.s   func_0A5FFE
        .fill   (0x0A5F8E - 0x0A5EF8 - (. - func_0A5EF8)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5EF8, 0x0A5EF8, 0x0A5F8E

| Nothing made: D1 = 0, Z set.
        CHANGES func_0A5F8E, d1
func_0A5F8E:
        moveq   #0,d1
        rts

| Asks the type's place check, allocates a kind-8 record with the layout
| cell as its slot, and sets it up 7 right of and 16 below the point:
| state 0 (13 when byte 11 of its kind8_type_table entry is 0), at rest.
| The check routine gets A0 = D0 = its address, D1 = the cell, D3 = X,
| D6 = the unscaled Y, and must keep D1, D3 and D6; Z set refuses the
| entry, which stays unmarked.
| In: as func_0A5ED8. Out: as func_0A5FFE, or D1 = 0 with Z set.
| D3/D6 come back adjusted; D0-D2, A0, A1 changed.
| The allocation also changes D7 and A2 when it scans the pool, and
| A3-A5 are what the place check leaves; the list leaves them out. A6,
| the VDP data port, the check keeps as all game code does.
        CHANGES func_0A5F92, d0, d1, d2, d3, d6, a0, a1, a3, a4, a5, func_0A58F4, func_0A5FFE
func_0A5F92:
        move.l  d0,-(sp)
        andi.w  #0x007F,d0
        lsl.w   #2,d0
        lea     kind8_type_check_table(pc),a0
        move.l  (a0,d0.w),d0
        beq.s   .place
        movea.l d0,a0
        jsr     (a0)
        bne.s   .place
        addq.l  #4,sp
        bra.s   func_0A5F8E
.place: move.l  (sp)+,d0
        lsl.w   #3,d6
        moveq   #1,d2
        bsr.w   func_0A58F4
        beq.s   func_0A5F8E
        addq.w  #7,d3
        addi.w  #16,d6
        clr.b   object_contact_state(a0)
        moveq   #0x7F,d1
        and.w   d0,d1
        lsl.w   #4,d1
        lea     (kind8_type_table).l,a1
        tst.b   11(a1,d1.w)
        bne.s   .at_rest
        move.b  #13,object_contact_state(a0)
.at_rest:
        clr.l   object_owner(a0)
        clr.l   object_host_segment(a0)
        clr.l   object_params(a0)
        clr.l   object_x_speed(a0)
        clr.l   object_y_speed(a0)
        move.w  #0x0101,object_x_dir(a0)
        clr.b   object_airborne(a0)
        bra.s   func_0A5FFE
        .fill   (0x0A5FFE - 0x0A5F92 - (. - func_0A5F92)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5F92, 0x0A5F92, 0x0A5FFE

| The kind-8 initialisation: a 16 x 16 object at D3/D6 (position, start
| point, box origin), its animation step 4 x type, the kind-8 animation
| script, flags and tile attribute, a random word at +68.
| In: A0 = record, D3.w/D6.w = X/Y. Out: D0 = the random number, D1 = 1
| with Z clear.
        CHANGES func_0A5FFE, d0, d1
func_0A5FFE:
        move.w  d3,(a0)                    | object_x
        move.w  d3,object_start_x(a0)
        move.w  d3,object_box_left(a0)
        move.w  d6,object_y(a0)
        move.w  d6,object_start_y(a0)
        move.w  d6,object_box_top(a0)
        move.w  #16,object_width(a0)
        move.w  #8,object_half_width(a0)
        move.w  #16,object_height(a0)
        moveq   #0,d0
        move.b  object_type_index(a0),d0
        lsl.w   #2,d0
        move.w  d0,object_anim_step(a0)
        move.w  #0x00FF,object_frame_timer(a0)  | frame length 255
        move.w  #0xFFFF,object_facing_x(a0)
        clr.w   object_idle_count(a0)
        move.w  #0x34C8,object_bucket(a0)
        clr.b   object_highlight(a0)
        clr.w   object_piece_offset(a0)
        st      object_keep(a0)
        clr.b   object_turn_lock+1(a0)
        move.l  #kind8_anim_script,object_anim_script(a0)
        move.l  #kind8_anim_script,object_script(a0)
        move.l  (kind8_type_flags).l,object_type_flags(a0)
        move.b  (kind8_flags_b).l,object_type_flags_b(a0)
        clr.b   object_type_state(a0)
        clr.b   object_move_mode(a0)
        clr.w   object_surface_angle(a0)
        jsr     (func_0B676A).l
        move.w  d0,object_type_work(a0)
        clr.l   object_type_work+2(a0)
        clr.l   object_type_work+6(a0)
        clr.l   object_spin(a0)
        clr.w   object_struck_word(a0)
        moveq   #1,d1
        rts
        .fill   (0x0A60A2 - 0x0A5FFE - (. - func_0A5FFE)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5FFE, 0x0A5FFE, 0x0A60A2

        CODE    0x0A6294
| Spawns a kind-9 object whose box's top-left corner is at a point.
| In: D0.w = kind/type word, D3.w/D6.w = X/Y in pixels. Out: Z.
        CHANGES func_0A6294
func_0A6294:
        movem.l d0-d7/a0-a2,-(sp)
        move.l  #0xFF000000+number_text_buffer,d1
        moveq   #0,d2
        bsr.w   func_0A58F4
        SPLIT   -44
        beq.w   func_0A5B88
        SPLIT   -44
        bra.s   func_0A62BA

| Places a kind-9 layout entry. In: D0.w = layout word, D1.l = its cell,
| D3.w = X in pixels, D6.w = Y in 8-pixel rows. Out: Z.
        CHANGES func_0A62AA
func_0A62AA:
        movem.l d0-d7/a0-a2,-(sp)
        lsl.w   #3,d6
        moveq   #1,d2
        bsr.w   func_0A58F4
        SPLIT   -44
        beq.w   func_0A5B88

| The kind-9 initialisation: its look (animation script and box size)
| through kind9_type_table and kind9_anim_table, at rest in state 0; the
| position is the box's bottom, 8 right of its left edge. Then the
| success exit. In: A0 = record, D0.w = kind/type word, D3.w/D6.w = the
| box's corner. Changes D0, D2, D3, D6, A1.
        CHANGES func_0A62BA, d0, d2, d3, d6, a1, func_0A5B7C
func_0A62BA:
        clr.w   object_map_flags(a0)       | and the movement mode
        clr.b   object_contact_state(a0)
        lea     object_type_work(a0),a1
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)
        lea     kind9_type_table(pc),a1
        andi.w  #0x007F,d0
        lsl.w   #2,d0
        move.w  2(a1,d0.w),object_struck_word(a0)
        move.w  (a1,d0.w),d0
        move.w  d0,object_anim_index(a0)
        move.l  #0x00008820,object_type_flags(a0)  | the four flag bytes
        clr.b   object_type_flags_b(a0)
        lsl.w   #3,d0
        lea     kind9_anim_table(pc),a1
        move.l  (a1,d0.w),object_anim_script(a0)
        move.w  4(a1,d0.w),d2
        move.w  d2,object_width(a0)
        lsr.w   #1,d2
        move.w  d2,object_half_width(a0)
        move.w  6(a1,d0.w),object_height(a0)
        clr.b   object_highlight(a0)
        st      object_start_speed(a0)
        st      object_keep(a0)
        lea     object_x_speed(a0),a1
        clr.l   (a1)+
        clr.l   (a1)+
        move.w  #0x0101,(a1)               | both directions not yet set
        move.w  d3,object_box_left(a0)
        addq.w  #8,d3
        move.w  d3,(a0)                    | object_x
        move.w  d3,object_start_x(a0)
        move.w  d6,object_box_top(a0)
        add.w   object_height(a0),d6
        move.w  d6,object_y(a0)
        move.w  d6,object_start_y(a0)
        bra.w   func_0A5B7C
        .fill   (0x0A635C - 0x0A62BA - (. - func_0A62BA)) / 2, 2, 0x4AFC
        ENDS_AT func_0A62BA, 0x0A62BA, 0x0A635C

| Places a never-drawn object (kinds 11, 12, 15, 16): a 16 x 16 box at
| the point, the position its bottom centre; nothing else is set up.
| In: D0.w = layout word, D1.l = its cell, D3.w = X in pixels, D6.w = Y
| in 8-pixel rows. Out: Z.
        CHANGES func_0A635C
func_0A635C:
        movem.l d0-d7/a0-a2,-(sp)
        lsl.w   #3,d6
        moveq   #1,d2
        bsr.w   func_0A58F4
        SPLIT   -44
        beq.w   func_0A5B88
        clr.b   object_contact_state(a0)
        move.w  d3,object_box_left(a0)
        addq.w  #8,d3
        move.w  d3,(a0)                    | object_x
        move.w  d6,object_box_top(a0)
        addi.w  #16,d6
        move.w  d6,object_y(a0)
        move.w  #16,object_width(a0)
        move.w  #8,object_half_width(a0)
        move.w  #16,object_height(a0)
        st      object_keep(a0)
        SPLIT   -44
        bra.w   func_0A5B7C
        .fill   (0x0A639E - 0x0A635C - (. - func_0A635C)) / 2, 2, 0x4AFC
        ENDS_AT func_0A635C, 0x0A635C, 0x0A639E

        CODE    0x0A64BA
| A table row's "nothing spawned": a bare return. Its one caller, the
| block group reader, sets Z (MOVEQ #0,D4) just before the call, and RTS
| keeps the flags, so the caller reads not spawned. The block group reader
| also runs on into it at its end.
        CHANGES func_0A64BA
func_0A64BA:
        rts

| Spawn by kind: one branch per kind 0-26, four bytes each, reached by a
| computed jump at kind_spawn_table + 4 x kind.
        CHANGES func_0A64BC, func_0A64BA
func_0A64BC:
        bra.w   func_0A64BA                | kind 0
        CHANGES func_0A64C0, func_0A64BA
func_0A64C0:
        bra.w   func_0A64BA
        CHANGES func_0A64C4, func_0A64BA
func_0A64C4:
        bra.w   func_0A64BA
        CHANGES func_0A64C8, func_0A64BA
func_0A64C8:
        bra.w   func_0A64BA
        CHANGES func_0A64CC, func_0A59AE
func_0A64CC:
        bra.w   func_0A59AE                | kind 4
        CHANGES func_0A64D0, func_0A59AE
func_0A64D0:
        bra.w   func_0A59AE
        CHANGES func_0A64D4, func_0A59AE
func_0A64D4:
        bra.w   func_0A59AE
        CHANGES func_0A64D8, func_0A59AE
func_0A64D8:
        bra.w   func_0A59AE
        CHANGES func_0A64DC, func_0A5DAE
func_0A64DC:
        bra.w   func_0A5DAE                | kind 8
        CHANGES func_0A64E0, func_0A6294
func_0A64E0:
        bra.w   func_0A6294                | kind 9
        CHANGES func_0A64E4, func_0A64BA
func_0A64E4:
        bra.w   func_0A64BA                | kind 10
        CHANGES func_0A64E8, func_0A64BA
func_0A64E8:
        bra.w   func_0A64BA
        CHANGES func_0A64EC, func_0A64BA
func_0A64EC:
        bra.w   func_0A64BA
        CHANGES func_0A64F0, func_0A64BA
func_0A64F0:
        bra.w   func_0A64BA
        CHANGES func_0A64F4, func_0A64BA
func_0A64F4:
        bra.w   func_0A64BA
        CHANGES func_0A64F8, func_0A64BA
func_0A64F8:
        bra.w   func_0A64BA
        CHANGES func_0A64FC, func_0A64BA
func_0A64FC:
        bra.w   func_0A64BA
        CHANGES func_0A6500, func_0A64BA
func_0A6500:
        bra.w   func_0A64BA
        CHANGES func_0A6504, func_0A64BA
func_0A6504:
        bra.w   func_0A64BA
        CHANGES func_0A6508, func_0A64BA
func_0A6508:
        bra.w   func_0A64BA
        CHANGES func_0A650C, func_0A64BA
func_0A650C:
        bra.w   func_0A64BA
        CHANGES func_0A6510, func_0A64BA
func_0A6510:
        bra.w   func_0A64BA                | kind 21
        CHANGES func_0A6514, func_0A59CA
func_0A6514:
        bra.w   func_0A59CA                | kind 22
        CHANGES func_0A6518, func_0A59CA
func_0A6518:
        bra.w   func_0A59CA
        CHANGES func_0A651C, func_0A59CA
func_0A651C:
        bra.w   func_0A59CA
        CHANGES func_0A6520, func_0A59CA
func_0A6520:
        bra.w   func_0A59CA
        CHANGES func_0A6524, func_0A5DBE
func_0A6524:
        bra.w   func_0A5DBE                | kind 26
        ENDS_AT func_0A64BA, 0x0A64BA, 0x0A6528
