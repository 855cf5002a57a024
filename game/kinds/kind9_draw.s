| The drawing of the kind-9 blocks: one display record each, with a fixed
| tile base. A hidden block (no display pointer of its own) is shown with
| the look of the type it will become, on every other frame and only while
| the player's byte player_piece_mode is positive.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A70E6
| In: A0 = the block, A2 = the player record. Out: none. Clobbers D0, D1,
| A5.
        CHANGES func_0A70E6, func_0A7130
func_0A70E6:
        tst.l   object_anim_script(a0)
        bne.s   func_0A7130
        tst.b   player_piece_mode(a2)
        ble.s   .hidden
        btst    #0,(frame_counter+1).w
        beq.s   .hidden
| The next type's look, drawn with the block's own box sizes.
        move.w  object_struck_word(a0),d0
        andi.w  #0x7F,d0
        add.w   d0,d0
        add.w   d0,d0
        lea     (kind9_type_table).l,a5
        move.w  (a5,d0.w),d0
        lsl.w   #3,d0
        lea     (kind9_anim_table).l,a5
        move.l  object_anim_script(a0),-(sp)
        move.l  (a5,d0.w),object_anim_script(a0)
        bsr.s   func_0A7130
        move.l  (sp)+,object_anim_script(a0)
.hidden:
        rts
| The rest of the room is unused.
        .rept   3
        illegal
        .endr
        ENDS_AT func_0A70E6, 0x0A70E6, 0x0A7130

| Takes the next display record and fills it for the block. With the list
| full (all 80 records handed out) the pointer stays on the last record,
| the hook names the empty routine, and nothing is filled: a block never
| fills the 80th record.
| In: A0 = the block. Out: A5 = the record (or as the full list left it).
| Clobbers D0, D1.
        CHANGES func_0A7130, d0, d1, a5, func_0C5B50
func_0A7130:
        movea.l (display_record_ptr).l,a5
        addi.l  #display_record_size,(display_record_ptr).l
        cmpi.l  #0xFFFF5E14,(display_record_ptr).l
        bcs.s   .fill
        move.l  #0xFFFF5E02,(display_record_ptr).l  | record 79
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
        rts
.fill:  move.w  object_x(a0),d0
        sub.w   object_half_width(a0),d0
        addi.w  #128,d0
        move.w  d0,(a5)
        move.w  object_y(a0),d0
        sub.w   object_height(a0),d0
        addi.w  #144,d0
        move.w  d0,display_y(a5)
        clr.b   display_space(a5)
| While the highlight counter runs the record carries the highlight
| attribute of the level's sprite mode, one draw per count.
        moveq   #0,d1
        tst.b   object_highlight(a0)
        beq.s   .attr
        subq.b  #1,object_highlight(a0)
        move.w  #0x6000,d1
        tst.b   (sprite_attr_mode).w
        beq.s   .attr
        move.w  #0x8000,d1
.attr:  move.w  d1,display_attr(a5)
        move.b  object_width+1(a0),display_width(a5)
        move.b  object_height+1(a0),display_height(a5)
        move.w  #kind9_tile_base,display_bucket(a5)
        move.l  object_anim_script(a0),d0
        move.l  d0,display_piece(a5)
        bmi.s   .no_slot
        move.w  object_slot_word(a0),display_slot(a5)
        rts
.no_slot:
        move.w  #0xFFFF,display_slot(a5)
        rts
        ENDS_AT func_0A7130, 0x0A7130, 0x0A71D0

| The common bare return of the drawing.
        CHANGES func_0A71D0
func_0A71D0:
        rts
        ENDS_AT func_0A71D0, 0x0A71D0, 0x0A71D2
