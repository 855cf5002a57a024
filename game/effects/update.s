| The effect entities once a frame: every record of the pool in address
| order, the live ones entered through their kind's branch in
| effect_handler_table, and the tails every handler ends in: drawing the
| effect as a sprite in level space (against the view) or fixed on the
| screen (drawn level_hud_offset lower), the display record they share,
| the next record, and the end of the effect (in pool.s).
|
| While the loop runs the count of records still to visit after this one
| is a word on top of the stack; handlers keep the stack as they find it
| and end in one of the tails. Kinds are not checked: kind 37 would take
| the first tail itself as its branch, higher kinds what lies beyond.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A5126
| The per-frame update: A0 on the first record, effect_count - 1 pushed as
| the loop count, then the loop body (run on into).
| In: A6 = VDP data port (for the handlers). Out: nothing. Clobbers D0-D7,
| A0-A2, A4, A5 (the handlers use them).
        CHANGES func_0A5126, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a4, a5, func_0A5132
| The list leaves out A2, which the loop body it runs changes: the end
| tail frees a record through func_0A5894 (A2 := the stack top) and the
| kind-26 handler keeps its owner there.
func_0A5126:
        movea.l #0xFF000000+effect_records,a0
        move.w  (effect_count).w,-(sp)
        subq.w  #1,(sp)

| The loop body: a free record (kind negative) goes on to the next; a live
| one to its kind's branch with D0 = kind x 4.
| In: A0 = the record, the loop count on the stack.
        CHANGES func_0A5132, d0, func_0A52AA, func_0A5140, func_0A5144, func_0A5148, func_0A514C, func_0A5150, func_0A5154, func_0A5158, func_0A515C, func_0A5160, func_0A5164, func_0A5168, func_0A516C, func_0A5170, func_0A5174, func_0A5178, func_0A517C, func_0A5180, func_0A5184, func_0A5188, func_0A518C, func_0A5190, func_0A5194, func_0A5198, func_0A519C, func_0A51A0, func_0A51A4, func_0A51A8, func_0A51AC, func_0A51B0, func_0A51B4, func_0A51B8, func_0A51BC, func_0A51C0, func_0A51C4, func_0A51C8, func_0A51CC, func_0A51D0
func_0A5132:
        move.w  effect_kind(a0),d0
        bmi.w   func_0A52AA
        lsl.w   #2,d0
        jmp     func_0A5140(pc,d0.w)

| effect_handler_table: the branch of each kind to its handler (the
| handlers of kinds 6-13 and 30-32, 15 and 16, 24 and 25 are shared).
        CHANGES func_0A5140, func_0A52BC
func_0A5140:
        bra.w   func_0A52BC               | kind 0
        CHANGES func_0A5144, func_0A533C
func_0A5144:
        bra.w   func_0A533C               | kind 1
        CHANGES func_0A5148, func_0A52B8
func_0A5148:
        bra.w   func_0A52B8               | kind 2
        CHANGES func_0A514C, func_0A5366
func_0A514C:
        bra.w   func_0A5366               | kind 3
        CHANGES func_0A5150, func_0A5400
func_0A5150:
        bra.w   func_0A5400               | kind 4
        CHANGES func_0A5154, func_0A543E
func_0A5154:
        bra.w   func_0A543E               | kind 5
        CHANGES func_0A5158, func_0A546C
func_0A5158:
        bra.w   func_0A546C               | kind 6
        CHANGES func_0A515C, func_0A546C
func_0A515C:
        bra.w   func_0A546C               | kind 7
        CHANGES func_0A5160, func_0A546C
func_0A5160:
        bra.w   func_0A546C               | kind 8
        CHANGES func_0A5164, func_0A546C
func_0A5164:
        bra.w   func_0A546C               | kind 9
        CHANGES func_0A5168, func_0A546C
func_0A5168:
        bra.w   func_0A546C               | kind 10
        CHANGES func_0A516C, func_0A546C
func_0A516C:
        bra.w   func_0A546C               | kind 11
        CHANGES func_0A5170, func_0A546C
func_0A5170:
        bra.w   func_0A546C               | kind 12
        CHANGES func_0A5174, func_0A546C
func_0A5174:
        bra.w   func_0A546C               | kind 13
        CHANGES func_0A5178, func_0A54A4
func_0A5178:
        bra.w   func_0A54A4               | kind 14
        CHANGES func_0A517C, func_0A54B6
func_0A517C:
        bra.w   func_0A54B6               | kind 15
        CHANGES func_0A5180, func_0A54B6
func_0A5180:
        bra.w   func_0A54B6               | kind 16
        CHANGES func_0A5184, func_0A54DC
func_0A5184:
        bra.w   func_0A54DC               | kind 17
        CHANGES func_0A5188, func_0A5510
func_0A5188:
        bra.w   func_0A5510               | kind 18
        CHANGES func_0A518C, func_0A5588
func_0A518C:
        bra.w   func_0A5588               | kind 19
        CHANGES func_0A5190, func_0A5642
func_0A5190:
        bra.w   func_0A5642               | kind 20
        CHANGES func_0A5194, func_0A5676
func_0A5194:
        bra.w   func_0A5676               | kind 21
        CHANGES func_0A5198, func_0A56A4
func_0A5198:
        bra.w   func_0A56A4               | kind 22
        CHANGES func_0A519C, func_0A56C2
func_0A519C:
        bra.w   func_0A56C2               | kind 23
        CHANGES func_0A51A0, func_0A56E2
func_0A51A0:
        bra.w   func_0A56E2               | kind 24
        CHANGES func_0A51A4, func_0A56E2
func_0A51A4:
        bra.w   func_0A56E2               | kind 25
        CHANGES func_0A51A8, func_0A5700
func_0A51A8:
        bra.w   func_0A5700               | kind 26
        CHANGES func_0A51AC, func_0A5770
func_0A51AC:
        bra.w   func_0A5770               | kind 27
        CHANGES func_0A51B0, func_0A5782
func_0A51B0:
        bra.w   func_0A5782               | kind 28
        CHANGES func_0A51B4, func_0A57B8
func_0A51B4:
        bra.w   func_0A57B8               | kind 29
        CHANGES func_0A51B8, func_0A546C
func_0A51B8:
        bra.w   func_0A546C               | kind 30
        CHANGES func_0A51BC, func_0A546C
func_0A51BC:
        bra.w   func_0A546C               | kind 31
        CHANGES func_0A51C0, func_0A546C
func_0A51C0:
        bra.w   func_0A546C               | kind 32
        CHANGES func_0A51C4, func_0A5834
func_0A51C4:
        bra.w   func_0A5834               | kind 33
        CHANGES func_0A51C8, func_0A5864
func_0A51C8:
        bra.w   func_0A5864               | kind 34
        CHANGES func_0A51CC, func_0A587C
func_0A51CC:
        bra.w   func_0A587C               | kind 35
        CHANGES func_0A51D0, func_0A539E
func_0A51D0:
        bra.w   func_0A539E               | kind 36

| Draws the effect as a sprite in level space when any of it can be in
| view (unsigned: X below the view window's right edge, Y below its
| bottom, X above camera X - width and Y above camera Y - height, a bound
| that borrows being 0), then the next record.
| In: A0 = the record. Out (drawn): D0.w = X, D1.w = Y, D2 = 0 to the
| display record. Clobbers D0-D5.
        CHANGES func_0A51D4, d0, d1, d2, d3, d4, d5, func_0A523A, func_0A52AA
func_0A51D4:
        move.w  effect_x(a0),d0
        move.w  effect_y(a0),d1
        move.w  (view_window+view_right).w,d2
        move.w  (view_window+view_bottom).w,d3
        cmp.w   d2,d0
        bcc.w   func_0A52AA
        cmp.w   d3,d1
        bcc.w   func_0A52AA
        moveq   #0,d2
        move.b  effect_width(a0),d2
        move.w  (camera_x).w,d4
        sub.w   d2,d4
        bcc.s   .left
        moveq   #0,d4                      | borrowed: the bound is 0
.left:  cmp.w   d4,d0
        bls.w   func_0A52AA
        moveq   #0,d3
        move.b  effect_height(a0),d3
        move.w  (camera_y).w,d5
        sub.w   d3,d5
        bcc.s   .top
        moveq   #0,d5
.top:   cmp.w   d5,d1
        bls.w   func_0A52AA
        moveq   #0,d2                      | the view byte: plane A's view subtracted
        bra.s   func_0A523A

| Draws the effect fixed on the screen, level_hud_offset lower, unless X
| or the lowered Y + height is negative (signed; no right or bottom
| bound), then the next record.
| In: A0 = the record. Out (drawn): D0.w = X, D1.w = Y + level_hud_offset,
| D2 = $FFFFFFFF to the display record (run on into). Clobbers D0-D2.
        CHANGES func_0A521E, d0, d1, d2, func_0A523A, func_0A52AA
func_0A521E:
        move.w  effect_x(a0),d0
        bmi.w   func_0A52AA
        move.w  effect_y(a0),d1
        add.w   (level_hud_offset).w,d1
        moveq   #0,d2
        move.b  effect_height(a0),d2
        add.w   d1,d2
        bmi.w   func_0A52AA
        moveq   #-1,d2                     | the view byte: the screen position

| Appends the effect's display record, then the next record. The 80th
| record and every take after it in the frame hand out the 80th again, and
| a full list is reported through the empty report call.
| In: D0.w = X, D1.w = Y, D2.b = view byte, A0 = the record. Clobbers D0,
| D1 (X and Y + 128), A5 (the display record).
        CHANGES func_0A523A, d0, d1, a5, func_0C5B50, func_0A52AA
func_0A523A:
        movea.l (display_record_ptr).l,a5
        addi.l  #display_record_size,(display_record_ptr).l
        cmpi.l  #0xFFFF5E14,(display_record_ptr).l
        bcs.s   .taken
        move.l  #0xFFFF5E02,(display_record_ptr).l  | the 80th record
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
.taken: move.b  d2,display_space(a5)
        addi.w  #128,d0
        addi.w  #128,d1
        move.w  d0,(a5)
        move.w  d1,display_y(a5)
        move.w  effect_attr(a0),display_attr(a5)
        move.w  effect_width(a0),display_width(a5)  | width and height bytes
        move.w  effect_tile(a0),display_bucket(a5)   | the tile base word: the sort's bucket word
        move.l  effect_frame(a0),display_piece(a5)
        bpl.s   .slot
        move.w  #0xFFFF,display_slot(a5)  | a marker frame: no sprite slot
        bra.w   func_0A52AA
.slot:  move.w  effect_slot(a0),display_slot(a5)

| The next record: A0 on it while the count, taken down by 1, is not
| negative; else the count dropped and the update returns.
        CHANGES func_0A52AA, a0, func_0A5132
func_0A52AA:
        adda.w  #effect_record_size,a0
        subq.w  #1,(sp)
        bpl.w   func_0A5132
        addq.l  #2,sp
        rts
        ENDS_AT func_0A5126, 0x0A5126, 0x0A52B8
