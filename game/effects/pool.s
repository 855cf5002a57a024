| The effect entities' pool: 42-byte records from effect_records, 24 in a
| level and 48 in map mode (effect_count), and a stack of the free ones. A
| push stores a record at effect_free_stack_top and advances it by 4; the
| spawn's pop steps back 4 and takes the long there, refusing below the
| stack's base. Freeing trusts its caller to free a live record once: the
| end tail of an effect's handler frees its own live record, and the
| free-all routine skips the records already free. Pointers are kept
| sign-extended ($FFFFxxxx), as the game keeps all its work-RAM addresses.
|
| The spawn turns a free record into a live effect of a kind at a position;
| kind 36, the points display, also credits the score when its value is one
| of effect_points_table's. Both tables are read from the cartridge.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A2A2E
| Frees every live effect record (kind word not negative), in address
| order, as the single free does; records already free are skipped.
| In: none. Out: nothing. Clobbers D6, D7, A1, A2.
        CHANGES func_0A2A2E, d6, d7, a1, a2
func_0A2A2E:
        movea.l #0xFF000000+effect_records,a1
        movea.l (effect_free_stack_top).w,a2
        move.w  (effect_count).w,d7
        subq.w  #1,d7
        moveq   #-1,d6
.next:  tst.w   effect_kind(a1)
        bmi.s   .free
        move.w  d6,effect_kind(a1)
        move.l  a1,(a2)+
.free:  adda.w  #effect_record_size,a1
        dbf     d7,.next
        move.l  a2,(effect_free_stack_top).w
        rts
        ENDS_AT func_0A2A2E, 0x0A2A2E, 0x0A2A5A

        CODE    0x0A4B7C
| Sets the pool up for effect_count records: every byte $FF (free), then
| the records pushed from the first to the last, so that the last comes off
| the stack first; record i gets the sprite slot 28 + 2i.
| In: none (effect_count). Out: nothing. Clobbers D0, D7, A0, A1.
        CHANGES func_0A4B7C, d0, d7, a0, a1
func_0A4B7C:
        movea.l #0xFF000000+effect_records,a0
        move.w  (effect_count).l,d7
        mulu.w  #effect_record_size/2,d7
        subq.w  #1,d7
.fill:  move.w  #0xFFFF,(a0)+
        dbf     d7,.fill
        movea.l #0xFF000000+effect_records,a0
        movea.l #0xFF000000+effect_free_stack,a1
        moveq   #28,d0                     | the first record's sprite slot
        move.w  (effect_count).l,d7
        subq.w  #1,d7
.push:  move.l  a0,(a1)+
        move.w  d0,effect_slot(a0)
        addq.w  #2,d0
        adda.w  #effect_record_size,a0
        dbf     d7,.push
        move.l  a1,(effect_free_stack_top).w
        rts
        ENDS_AT func_0A4B7C, 0x0A4B7C, 0x0A4BC2

        CODE    0x0A4DF4
| Spawns an effect: pops a free record (none free: returns having changed
| nothing) and makes it live with the kind D0.
| An ordinary kind is placed at D1/D2 with fraction 0 (the start position
| the same), its work fields cleared and D3 kept whole as its parameter;
| its effect_kind_table row (kind x 8) gives the attribute's high byte,
| the size (code s: width ((s & $F0) >> 1) + 8, height ((s & $0F) << 3)
| + 8), the tile base and the first frame.
| The points display (kind 36) notes the camera, ages by 2 up to 80 (by 1
| up to 150 for a value of 1; not at all while frozen), and looks D3 up in
| effect_points_table: the first row holding it gives the row of
| effect_kind_table shown and D3 is added to the score; no row holds it:
| row 51 is shown and nothing is credited. The row's width, height and
| first frame are taken; the display is placed on the screen, centred on
| D1 (D1 - width / 2 - camera X, D2 - camera Y, not clamped).
| Neither the kind nor a row is checked against the tables' sizes.
| In: D0.w = kind, D1.w = X, D2.w = Y, D3.l = parameter (kind 36: the
| points value). Out: nothing. D4, D5, A0, A1 kept. Ordinary kind: D0.w =
| kind x 8, D1.w = width, D2.w = height, D3.w = the attribute (low byte
| 0); the points display: D0.w = row x 8, D1.w/D2.w = the screen
| position, D3 kept; no record free: D0-D3 kept. High words kept.
        CHANGES func_0A4DF4, d0, d1, d2, d3
func_0A4DF4:
        movem.l d4-d5/a0-a1,-(sp)
        movea.l (effect_free_stack_top).w,a1
        subq.l  #4,a1
        cmpa.l  #0xFF000000+effect_free_stack,a1
        bcs.w   .done                      | none free
        move.l  a1,(effect_free_stack_top).w
        movea.l (a1),a0
        move.w  d0,effect_kind(a0)
        cmpi.w  #points_kind,d0
        bne.w   .place
        clr.w   points_age(a0)
        move.w  (camera_x).l,points_camera_x(a0)
        move.w  (camera_y).l,points_camera_y(a0)
        move.w  #2,points_age_step(a0)
        move.w  #80,points_age_limit(a0)
        clr.w   points_age_limit+2(a0)
        cmpi.l  #1,d3
        bne.s   .frozen
        move.w  #1,points_age_step(a0)
        move.w  #150,points_age_limit(a0)
.frozen:
        tst.b   (freeze_flag).w
        beq.s   .lookup
        clr.w   points_age_step(a0)
.lookup:
        lea     (effect_points_table).l,a1
        moveq   #effect_points_rows-1,d5
.row:   cmp.l   (a1),d3
        beq.s   .listed
        addq.w  #6,a1
        dbf     d5,.row
        move.w  #points_unlisted_row,d0
        bra.s   .shown
.listed:
        move.w  effect_points_row(a1),d0
        add.l   d3,(score).l
.shown: lsl.w   #3,d0
        lea     (effect_kind_table).l,a1
        moveq   #0,d4
        move.b  effect_row_size(a1,d0.w),d4  | the width in pixels
        move.b  d4,effect_width(a0)
        move.b  effect_row_height(a1,d0.w),effect_height(a0)
        move.l  effect_row_frame(a1,d0.w),effect_frame(a0)
        lsr.w   #1,d4
        sub.w   d4,d1
        sub.w   (camera_x).l,d1
        sub.w   (camera_y).l,d2
        move.w  #0x8000,effect_attr(a0)
        move.w  #0x34C8,effect_tile(a0)
| Both ways: the position and the start position, fractions 0.
.place: move.w  d1,effect_x(a0)
        move.w  d1,effect_start_x(a0)
        clr.w   effect_x+2(a0)
        clr.w   effect_start_x+2(a0)
        move.w  d2,effect_y(a0)
        move.w  d2,effect_start_y(a0)
        clr.w   effect_y+2(a0)
        clr.w   effect_start_y+2(a0)
        cmpi.w  #points_kind,effect_kind(a0)
        beq.s   .done
        clr.l   effect_work(a0)
        clr.l   effect_work+4(a0)
        move.l  d3,effect_param(a0)
        lea     (effect_kind_table).l,a1
        lsl.w   #3,d0
        move.w  effect_row_attr(a1,d0.w),d3
        clr.b   d3
        move.w  d3,effect_attr(a0)
        move.b  effect_row_size(a1,d0.w),d1
        move.w  d1,d2
        andi.w  #0xF0,d1
        lsr.w   #1,d1
        addq.w  #8,d1                      | width: (cells - 1) x 8 + 8
        move.b  d1,effect_width(a0)
        andi.w  #0x0F,d2
        lsl.w   #3,d2
        addq.w  #8,d2                      | height
        move.b  d2,effect_height(a0)
        move.w  effect_row_tile(a1,d0.w),effect_tile(a0)
        move.l  effect_row_frame(a1,d0.w),effect_frame(a0)
.done:  movem.l (sp)+,d4-d5/a0-a1
        rts
        ENDS_AT func_0A4DF4, 0x0A4DF4, 0x0A4F2C

        CODE    0x0A588E
| The end of an effect: its record freed (func_0A5894), then the next
| record of the per-frame update.
| In: A0 = the record, the update's loop count on the stack.
        CHANGES func_0A588E, func_0A5894, func_0A52AA
func_0A588E:
        bsr.s   func_0A5894
        bra.w   func_0A52AA

| Frees the effect record A0: kind $FFFF, pushed on the free stack. No
| test is made: the caller passes a live record.
| In: A0. Out: A2 = the new stack top. Flags changed; nothing else.
        CHANGES func_0A5894, a2
func_0A5894:
        move.w  #0xFFFF,effect_kind(a0)
        movea.l (effect_free_stack_top).w,a2
        move.l  a0,(a2)+
        move.l  a2,(effect_free_stack_top).w
        rts
        ENDS_AT func_0A588E, 0x0A588E, 0x0A58A6
