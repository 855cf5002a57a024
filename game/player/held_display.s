| The pieces that show the attached object in the main character's hands:
| an overlay over the hands, the hand piece and the object's own piece from
| the contact kind's records, with the extras of a kind-8 object (its body
| and a small animated piece), of the held weapon (recoil, muzzle flash and
| smoke) and of a kind-3 object (its variant). The hand point the pieces
| end at is where shots leave and where the object is let go.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BDED2
| Draws the attached object in the main character's hands, after the
| character itself.
| In: A0 = player_record_a. Out: none; player_shot_origin_x/_y := the
| object piece's display position (unless the kind draws nothing).
| Clobbers D0-D7, A1-A5.
        KEEPS   func_0BDED2
func_0BDED2:
        movea.w player_x(a0),a2
        lea     128(a2),a2
        movea.w player_y(a0),a3
        lea     144(a3),a3
        moveq   #20,d0
        move.w  (anim_frame_index).w,d6
        move.l  overlay_piece_table(pc,d6.w),d1
        lsr.w   #1,d6
        moveq   #0,d4
        move.b  overlay_size_table(pc,d6.w),d4
        moveq   #0,d5
        move.b  overlay_size_table+1(pc,d6.w),d5
        move.w  d4,(shared_params).w       | kept for the reference point
        move.w  d5,(shared_params+4).w
        move.b  (anim_cond_extra).w,d2     | the animation's overlay offsets
        move.b  (anim_cond_extra+1).w,d3
        moveq   #0,d6
        move.w  #0x36C8,d7
        bsr.w   func_0BE166
| The pieces that follow are placed from the overlay's far corner on the
| sides where it was mirrored.
        movea.w d0,a2
        movea.w d1,a3
        tst.b   object_facing_x(a0)
        bmi.s   .ref_y
        adda.w  (shared_params).w,a2
.ref_y: bra.w   .ref_y2

| The held weapon starts from its recoil offsets.
.kind9: lea     held_recoil_table(pc),a1
        bra.w   .recoil

        ENDS_AT func_0BDED2, 0x0BDED2, 0x0BDF2C

| overlay_piece_table, overlay_size_table and hand_piece_table lie here,
| in the cartridge image, between the stretches of the routine; the
| program leaves their room unused.
        .fill   20, 2, 0x4AFC

        AT      0x0BDF54
.ref_y2:
        tst.b   object_facing_y(a0)
        bmi.s   .records
        adda.w  (shared_params+4).w,a3
| The contact kind's block of records, one record for each direction.
.records:
        lea     carried_piece_table(pc),a4
        moveq   #0,d0
        move.b  player_held_kind(a0),d0
        add.w   d0,d0
        move.w  0(a4,d0.w),d0
        beq.w   .done                      | nothing drawn for this kind
        adda.w  d0,a4
        move.w  (anim_frame_index).w,d0
        lsr.w   #2,d0
        mulu.w  #10,d0
        adda.w  d0,a4
        move.b  (a4)+,d2
        move.b  (a4)+,d3
        cmpi.b  #0x80,d3                   | a Y offset of $80: no hand piece
        beq.s   .object
        move.w  (anim_frame_index).w,d0
        lea     hand_piece_table(pc),a5
        move.l  0(a5,d0.w),d1
        moveq   #8,d4
        moveq   #8,d5
        moveq   #0,d6
        moveq   #22,d0
        bsr.w   func_0BE166
.object:
        moveq   #24,d0
        move.b  (a4)+,d2
        move.b  (a4)+,d3
        move.b  (a4)+,d4
        moveq   #0,d5
        move.b  (a4)+,d5
        cmpi.b  #8,player_held_kind(a0)
        beq.w   .kind8
        cmpi.b  #9,player_held_kind(a0)
        beq.w   .kind9
        cmpi.b  #3,player_held_kind(a0)
        beq.w   .kind3
        bra.w   .piece
| The room up to the table holds nothing this program reaches.
        .fill   (0x0BDFD0 - 0x0BDF54 - (. - .ref_y2)) / 2, 2, 0x4AFC
        ENDS_AT .ref_y2, 0x0BDF54, 0x0BDFD0

| held_body_offsets lies here, in the cartridge image.
        .fill   8, 2, 0x4AFC

        AT      0x0BDFE0
| A kind-8 object: its body piece by its phase, then a small piece that
| cycles through four pictures two frames each, 16 further on beside it.
.kind8: movea.l player_attached(a0),a4
        move.w  held_body_phase(a4),d6
        lsr.w   #6,d6
        andi.w  #3,d6
        mulu.w  #24,d6
        move.w  (anim_frame_index).w,d1
        lea     held_body_offsets(pc),a5
        add.w   2(a5,d1.w),d6
        lea     held_body_records(pc),a5
        adda.w  d6,a5
        moveq   #0,d6
        move.l  (a5)+,d1
        move.l  a5,-(sp)                   | the record's offset bytes follow
        bsr.w   func_0BE166
        movea.l (sp)+,a5
        movem.w d0-d1,player_shot_origin_x(a0)
        movea.w d0,a2
        movea.w d1,a3
        tst.b   object_facing_x(a0)
        bmi.s   .small_y
        lea     16(a2),a2
.small_y:
        tst.b   object_facing_y(a0)
        bmi.s   .small
        lea     16(a3),a3
.small: moveq   #26,d0
        moveq   #6,d1                      | (frame / 2) & 3, times 4
        and.w   (frame_counter).w,d1
        add.w   d1,d1
        lea     cell_piece_table(pc),a4
        move.l  0(a4,d1.w),d1
        move.b  (a5)+,d2
        move.b  (a5),d3
        moveq   #8,d4
        moveq   #8,d5
        move.w  (display_attr_word).w,d6
        andi.w  #0x8000,d6
        move.w  #0x34C8,d7
        bra.w   func_0BE166

| The object piece's position is the hand point.
.hand:  movem.w d0-d1,player_shot_origin_x(a0)
.done:  rts
| The room up to the table holds nothing this program reaches.
        .fill   (0x0BE064 - 0x0BDFE0 - (. - .kind8)) / 2, 2, 0x4AFC
        ENDS_AT .kind8, 0x0BDFE0, 0x0BE064

| held_recoil_table lies here, in the cartridge image.
        .fill   8, 2, 0x4AFC

        AT      0x0BE074
| The held weapon: for five calls after a shot it recoils, for the first
| three of them with the muzzle flash; the smoke shows while the firing
| counter runs down below its mark, in movement mode 0 only.
.recoil:
        cmpi.b  #5,shot_cooldown(a0)
        bcs.s   .weapon
        adda.w  (anim_frame_index).w,a1
        add.w   (a1)+,d2
        add.w   (a1),d3
.weapon:
        move.l  (a4)+,d1
        moveq   #0,d6
        bsr.w   func_0BE166
        movem.w d0-d1,player_shot_origin_x(a0)
        movea.w d0,a2
        movea.w d1,a3
        tst.b   object_facing_x(a0)
        bmi.s   .muzzle_y
        lea     16(a2),a2
.muzzle_y:
        tst.b   object_facing_y(a0)
        bmi.s   .muzzle
        lea     16(a3),a3
.muzzle:
        cmpi.b  #7,shot_cooldown(a0)
        bcs.s   .smoke
        moveq   #26,d0
        lea     held_muzzle_table(pc),a1
        adda.w  (anim_frame_index).w,a1
        move.w  (a1)+,d2
        move.w  (a1),d3
        move.l  #muzzle_piece,d1
        moveq   #16,d4
        moveq   #16,d5
        move.w  (display_attr_word).w,d6
        andi.w  #0x8000,d6
        move.w  #0x34C8,d7
        bsr.w   func_0BE166
.smoke: move.w  (shot_state).w,d6
        beq.s   .end
        tst.b   object_move_mode(a0)
        bne.s   .end
        subq.w  #1,(shot_state).w
        cmp.w   (shot_state_mark).w,d6
        bcc.s   .end
        moveq   #26,d0
        moveq   #-2,d2
        moveq   #-3,d3
        moveq   #8,d4
        moveq   #8,d5
        moveq   #0,d6
        move.w  #0x34C8,d7
        moveq   #24,d1                     | (frame / 2) & 12
        and.w   (frame_counter).w,d1
        lsr.w   #1,d1
        lea     held_smoke_table(pc),a4
        move.l  0(a4,d1.w),d1
        bsr.w   func_0BE166
.end:   rts
| The room up to the tables holds nothing this program reaches.
        .fill   (0x0BE11A - 0x0BE074 - (. - .recoil)) / 2, 2, 0x4AFC
        ENDS_AT .recoil, 0x0BE074, 0x0BE11A

| held_muzzle_table and held_smoke_table lie here, in the cartridge image.
        .fill   16, 2, 0x4AFC

        AT      0x0BE13A
| Any other kind: the object's own piece from its record.
.piece: move.l  (a4)+,d1
.draw:  moveq   #0,d6
        bsr.w   func_0BE166
        bra.w   .hand

| A kind-3 object: its variant's piece, or the record's own for variant 0.
.kind3: movea.l player_attached(a0),a5
        move.w  held_setting(a5),d6
        beq.s   .piece
        subq.w  #4,d6
        add.w   d6,d6
        add.w   d6,d6
        add.w   (anim_frame_index).w,d6
        lea     held_variant_table(pc),a5
        move.l  0(a5,d6.w),d1
        bra.s   .draw
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0BE166 - 0x0BE13A - (. - .piece)) / 2, 2, 0x4AFC
        ENDS_AT .piece, 0x0BE13A, 0x0BE166

| Adds one piece: takes a display record and fills it, mirroring the
| piece's offset and flipping its attribute on the sides where the
| character is turned over; a flashing character's pieces flash with it.
| In: A0 = player record, A2/A3 = reference X/Y (display coordinates),
| D2.b/D3.b = signed X/Y offset, D4.w/D5.w = width/height, D1 = piece,
| D0.w = the record's slot word, D6.w = attribute, D7.w = tile word.
| Out: D0.w/D1.w = the X/Y written, A5 = the record; D2, D3 and D6 as
| used. Clobbers nothing else.
        CHANGES func_0BE166, d0, d1, d2, d3, d6, a5, func_0A3B06
func_0BE166:
        jsr     (func_0A3B06).l
        move.w  d0,display_slot(a5)
        move.l  d1,display_piece(a5)
        move.b  object_highlight(a0),d0
        beq.s   .place
        bpl.s   .countdown
        btst    #0,(frame_counter+1).w     | a steady blink: every other frame
        beq.s   .place
        bra.s   .flash
.countdown:
        addq.b  #1,d0
        btst    #2,d0
        beq.s   .place
.flash: tst.b   (sprite_attr_mode).w
        beq.s   .palette
        ori.w   #0x8000,d6
        bra.s   .place
.palette:
        ori.w   #0x6000,d6
.place: move.w  a2,d0
        move.w  a3,d1
        ext.w   d2
        ext.w   d3
        tst.b   object_facing_x(a0)
        bmi.s   .x
        neg.w   d2                         | mirrored: the offset from the far edge
        sub.w   d4,d0
        bchg    #11,d6
.x:     add.w   d2,d0
        tst.b   object_facing_y(a0)
        bmi.s   .y
        neg.w   d3
        sub.w   d5,d1
        bchg    #12,d6
.y:     add.w   d3,d1
        move.w  d0,(a5)
        move.w  d1,display_y(a5)
        move.b  object_space(a0),display_space(a5)
        move.b  d4,display_width(a5)
        move.b  d5,display_height(a5)
        move.w  d6,display_attr(a5)
        move.w  d7,display_bucket(a5)
        rts
        ENDS_AT func_0BE166, 0x0BE166, 0x0BE1E4
