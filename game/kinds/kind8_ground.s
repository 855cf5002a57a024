| A kind-8 object on the ground or tied to another record: the jump by
| contact state, the resting object that is pushed by the map, bobs by a
| table and falls once the cell under its rest position loses its support
| bit, the object kept at an offset from an anchor, the object standing on
| its owner (rising out of a kind-9 block it was released from), and the
| object the player carries, which is let go with the player's motion.
| Every one of them goes on into the animation choice.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A68D2
| The ground dispatch: the plain tile word, then the branch of
| kind8_state_table by the contact state.
| In: A0 = the object, A2 = the current player record, A3 = the object's
| row of kind8_type_table. Out: as func_0A6B18. Changes what the state's
| handler changes (D0, the index, among it).
        CHANGES func_0A68D2, func_0A68E6, func_0A68EA, func_0A68EE, func_0A68F2, func_0A68F6, func_0A68FA, func_0A68FE, func_0A6902, func_0A6906, func_0A690A, func_0A690E, func_0A6912, func_0A6916, func_0A691A
func_0A68D2:
        move.w  #0x34C8,object_bucket(a0)
        moveq   #0,d0
        move.b  object_contact_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jmp     func_0A68E6(pc,d0.w)

| kind8_state_table: one branch per contact state, 0 to 13.
        CHANGES func_0A68E6, func_0A692E
func_0A68E6:
        bra.w   func_0A692E                | 0: resting
        CHANGES func_0A68EA, func_0A69E0
func_0A68EA:
        bra.w   func_0A69E0                | 1
        CHANGES func_0A68EE, func_0A69E0
func_0A68EE:
        bra.w   func_0A69E0                | 2
        CHANGES func_0A68F2, func_0A69E0
func_0A68F2:
        bra.w   func_0A69E0                | 3
        CHANGES func_0A68F6, func_0A69E0
func_0A68F6:
        bra.w   func_0A69E0                | 4
        CHANGES func_0A68FA, func_0A69E0
func_0A68FA:
        bra.w   func_0A69E0                | 5
        CHANGES func_0A68FE, func_0A69E0
func_0A68FE:
        bra.w   func_0A69E0                | 6
        CHANGES func_0A6902, func_0A69E8
func_0A6902:
        bra.w   func_0A69E8                | 7: at an anchor
        CHANGES func_0A6906, func_0A6A1E
func_0A6906:
        bra.w   func_0A6A1E                | 8: on the owner
        CHANGES func_0A690A, func_0A6A8C
func_0A690A:
        bra.w   func_0A6A8C                | 9: carried
        CHANGES func_0A690E, func_0A69E0
func_0A690E:
        bra.w   func_0A69E0                | 10
        CHANGES func_0A6912, func_0A692E
func_0A6912:
        bra.w   func_0A692E                | 11: resting
        CHANGES func_0A6916, func_0A692E
func_0A6916:
        bra.w   func_0A692E                | 12: resting
        CHANGES func_0A691A, func_0A69E4
func_0A691A:
        bra.w   func_0A69E4                | 13: still

| kind8_bob_table lies here, between the table and the handlers, in the
| cartridge image; the program leaves the room unused.
        .fill   8, 2, 0x4AFC

| Resting (0, 11, 12). A type whose row has no resting mode does nothing
| here. Map attribute 15 (for a type whose row allows it) pushes the
| object right and 105 pushes it left, $41800 more speed each frame.
| While the delay counts down the object sits at its rest Y and its
| support is tested every frame; then the phase steps on and the height
| comes from kind8_bob_table, the support tested only where the table
| holds 0. A cell without the support bit lets the object fall. The height
| is doubled for a negative resting mode and halved while the player holds
| the object.
| In: A0, A2, A3 as func_0A68D2. Out: as func_0A6B18. Changes D0, and
| what the animation choice changes (D1, D2 and A5, used for the cell,
| among it).
        AT      0x0A692E
        CHANGES func_0A692E, d0, func_0A6B18
func_0A692E:
        tst.b   kind8_row_rest_mode(a3)
        beq.w   func_0A6B18
        tst.b   kind8_row_push(a3)
        ble.s   .left_push
        cmpi.b  #15,object_map_attr(a0)
        bne.s   .left_push
        clr.b   object_x_dir(a0)
        bra.s   .push
.left_push:
        cmpi.b  #105,object_map_attr(a0)
        bne.s   .height
        st      object_x_dir(a0)
.push:  addi.l  #0x41800,object_x_speed(a0)
.height:
        tst.w   object_flight_phase(a0)
        beq.s   .bob
        subq.w  #1,object_flight_phase(a0)
        moveq   #0,d0
        bra.s   .support
.bob:   addq.w  #1,object_bob_count(a0)
        move.w  object_bob_count(a0),d0
        andi.w  #15,d0
        lea     kind8_bob_table(pc),a5
        move.b  (a5,d0.w),d0
        bne.s   .scale
| The cell under the X and the rest Y; its high byte holds the support
| bit.
.support:
        move.w  object_x(a0),d1
        andi.w  #0x3F0,d1
        lsr.w   #3,d1
        move.w  object_start_y(a0),d2
        andi.w  #0x3F0,d2
        lsl.w   #3,d2
        add.w   d2,d1
        lea     (level_map).l,a5
        btst    #cell_support_bit-8,(a5,d1.w)
        bne.s   .scale
        st      object_airborne(a0)
        clr.b   object_y_dir(a0)
        clr.l   object_y_speed(a0)
.scale: tst.b   kind8_row_rest_mode(a3)
        bpl.s   .held
        add.w   d0,d0
.held:  cmpa.l  ride_target(a2),a0
        bne.s   .place
        lsr.w   #1,d0
.place: move.w  object_start_y(a0),d1
        sub.w   d0,d1
        move.w  d1,object_y(a0)
        bra.w   func_0A6B18
| The room up to the next entry holds nothing this program reaches.
        .fill   (0x0A69E0 - 0x0A68D2 - (. - func_0A68D2)) / 2, 2, 0x4AFC

| The states without a rule of their own: the animation choice; state 13:
| the type step alone.
        AT      0x0A69E0
        CHANGES func_0A69E0, func_0A6B18
func_0A69E0:
        bra.w   func_0A6B18
        CHANGES func_0A69E4, func_0A6BCC
func_0A69E4:
        bra.w   func_0A6BCC

| At an anchor (7): the anchor's position, plus the owner's when the
| anchor is another record, plus the offset, is both the position and the
| rest position.
| In: A0, A2, A3 as func_0A68D2. Out: as func_0A6B18. Changes D0, D1, A4,
| A5 and what the animation choice changes.
        CHANGES func_0A69E8, d0, d1, a4, a5, func_0A6B18
func_0A69E8:
        move.l  a3,-(sp)
        movea.l object_owner(a0),a4
        movea.l object_anchor(a0),a5
        move.w  (a5),d0                    | object_x
        move.w  object_y(a5),d1
        cmpa.l  a4,a5
        beq.s   .offset
        add.w   (a4),d0                    | object_x
        add.w   object_y(a4),d1
.offset:
        add.w   object_offset_x(a0),d0
        add.w   object_offset_y(a0),d1
        move.w  d0,(a0)                    | object_x
        move.w  d0,object_start_x(a0)
        move.w  d1,object_y(a0)
        move.w  d1,object_start_y(a0)
        movea.l (sp)+,a3
        bra.w   func_0A6B18

| On the owner (8): on its top (the box of object_half_width and
| object_height, or the other box with bit 2 of its object_type_flags_3),
| one pixel down, plus the offset. A kind-9 owner lets an object it
| released rise out of it one pixel a frame, drawn behind it meanwhile.
| In: A0, A2, A3 as func_0A68D2. Out: as func_0A6B18. Changes D0, D1, A5
| and what the animation choice changes.
        AT      0x0A6A1E
        CHANGES func_0A6A1E, d0, d1, a5, func_0A6B18
func_0A6A1E:
        move.w  #0x34C8,object_bucket(a0)
        movea.l object_owner(a0),a5
        cmpi.b  #9,object_kind(a5)
        bne.s   .top
        tst.w   object_offset_y(a0)
        beq.s   .top
        subq.w  #1,object_offset_y(a0)
        move.w  #0x3CC8,object_bucket(a0)
.top:   move.w  (a5),d0                    | object_x
        move.w  object_y(a5),d1
        btst    #2,object_type_flags_3(a5)
        bne.s   .other_box
        sub.w   object_half_width(a5),d0
        sub.w   object_height(a5),d1
        bra.s   .place
.other_box:
        sub.w   object_box_offset_x(a5),d0
        sub.w   object_box_offset_y(a5),d1
.place: addq.w  #1,d1
        add.w   object_offset_x(a0),d0
        add.w   object_offset_y(a0),d1
        move.w  d0,(a0)                    | object_x
        move.w  d0,object_start_x(a0)
        move.w  d1,object_y(a0)
        move.w  d1,object_start_y(a0)
        bra.w   func_0A6B18
| The room up to the next entry holds nothing this program reaches.
        .fill   (0x0A6A8C - 0x0A69E0 - (. - func_0A69E0)) / 2, 2, 0x4AFC

| Carried (9): at the player's carry point, shifted by the player's
| speed and the object's offset away from the way the player faces, and
| 4 pixels below the player's top (less this frame's vertical motion,
| except while the player rises). The object is let go, with the player's
| motion of this frame, when the player's stance byte is set, when the
| player has no vertical direction, when a type-11 object is not rising
| with the player, or when it lies more than 8 pixels from the carry
| point.
| In: A0, A2, A3 as func_0A68D2. Out: as func_0A6B18. Changes D0-D3, A5
| and what the animation choice changes.
        AT      0x0A6A8C
        CHANGES func_0A6A8C, d0, d1, d2, d3, a5, func_0A6B18
func_0A6A8C:
        movea.l object_owner(a0),a5
        tst.b   player_stance(a5)
        bne.s   .release
        move.w  object_x_speed(a5),d2
        move.w  object_y(a5),d1
        sub.w   object_height(a5),d1
        addq.w  #4,d1
        tst.b   object_y_dir(a5)
        beq.s   .release
        bmi.s   .across
        cmpi.b  #11,object_type_index(a0)
        beq.s   .release
        sub.w   player_motion_y(a5),d1
| The shift from the carry point is the speed plus the offset, so the
| distance from it is that sum made positive.
.across:
        move.w  side_x(a5),d0
        move.w  object_offset_x(a0),d3
        add.w   d2,d3
        move.b  object_facing_x(a5),object_facing_x(a0)
        bpl.s   .facing_right
        add.w   d3,d0
        bra.s   .place
.facing_right:
        sub.w   d3,d0
.place: move.w  d0,(a0)                    | object_x
        move.w  d0,object_start_x(a0)
        move.w  d1,object_y(a0)
        move.w  d1,object_start_y(a0)
        move.w  #0x3AC8,object_bucket(a0)
        tst.w   d3
        bpl.s   .distance
        neg.w   d3
.distance:
        cmpi.w  #8,d3
        bls.w   func_0A6B18
| Let go: the whole pixels of this frame's motion and its directions; the
| fractions of the speeds stay.
.release:
        move.w  player_motion_x(a5),object_x_speed(a0)
        move.b  player_motion_x_dir(a5),object_x_dir(a0)
        move.w  player_motion_y(a5),object_y_speed(a0)
        move.b  player_motion_y_dir(a5),object_y_dir(a0)
        clr.b   object_contact_state(a0)
        st      object_airborne(a0)
        bra.w   func_0A6B18
| The room up to the animation choice holds nothing this program reaches.
        .fill   (0x0A6B18 - 0x0A6A8C - (. - func_0A6A8C)) / 2, 2, 0x4AFC
        ENDS_AT func_0A68D2, 0x0A68D2, 0x0A6B18
