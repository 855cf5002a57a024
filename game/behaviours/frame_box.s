| The frame box: the smallest box around every sprite piece of the frame
| that follows the object's current one in its frame list, the pieces
| placed by the object's facing. An object without a frame list gets the
| box of its type's sizes.
|
| A frame list: byte +0 the highest frame index, for frame index i the
| signed word at +2 + i the offset of its display list from the list's
| start (negative: the frame is passed over). A display list: words of 0 to
| $7FFF start an 8-byte piece (the piece pointer, whose top byte is at most
| $10, then the size code word: width code in the high nibble of its low
| byte, height code in the low nibble, then the signed dx and dy bytes);
| -1 to -7 end the list; -8 and below are commands, which the walk passes
| over by their length in command_length_table or hands to the handler of
| their entry of command_branch_table, which goes on in the walk.
|
| While the list is walked the box's right and bottom edges are kept in the
| width and height fields; the walk turns them into sizes at the end.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ADDEA
| The frame box of the next frame. The box starts empty (origin $7FFF,
| right and bottom edges 0); the frame after the frame step (2 on, past
| the highest index back to 2, frames with a negative offset passed over)
| is walked. The frame step itself is left alone.
| In: A0 = the object. Out: object_box_left/top, the frame box's width,
| height and half width. Clobbers D0-D3, D6, D7, A5.
        CHANGES func_0ADDEA, d0, d1, d2, d3, d6, d7, a5
func_0ADDEA:
        move.w  #0x7FFF,object_box_left(a0)
        clr.w   object_frame_width(a0)
        move.w  #0x7FFF,object_box_top(a0)
        clr.w   object_frame_height(a0)
        move.l  object_script(a0),d7
        beq.w   func_0ADECE
        movea.l d7,a5
        move.w  object_anim_step(a0),d0
        moveq   #0,d1
        move.b  (a5),d1                    | the highest frame index
.step:  addq.w  #2,d0
        cmp.w   d1,d0
        bls.s   .offset
        moveq   #2,d0
.offset:
        move.w  2(a5,d0.w),d7
        bmi.s   .step
        adda.w  d7,a5
        bra.w   func_0ADE98
        .fill   (0x0ADE24 - 0x0ADDEA - (. - func_0ADDEA)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADDEA, 0x0ADDEA, 0x0ADE24

| One piece: a pointer whose top byte is above $10 (signed) halts the game.
| The piece's size comes from piece_size_table by its codes; its offsets
| are taken as they are where the facing byte is negative and mirrored
| about the object's X (or Y) otherwise. An edge of the box moves only
| when the piece lies strictly outside it.
| In: A0 = the object, A5 = the piece. Out: A5 past the piece; the box.
| Clobbers D0-D3, D6, D7. Goes on in the walk.
        CHANGES func_0ADE24, d0, d1, d2, d3, d6, d7, a5
func_0ADE24:
        cmpi.b  #0x10,(a5)
        bgt.w   func_0ADEF8
        addq.l  #5,a5
        moveq   #0,d6
        move.b  (a5)+,d6                   | the size codes
        moveq   #15,d7
        and.w   d6,d7
        moveq   #0,d3
        move.b  piece_size_table(pc,d7.w),d3   | height
        lsr.w   #4,d6
        moveq   #0,d2
        move.b  piece_size_table(pc,d6.w),d2   | width
        move.b  (a5)+,d0
        ext.w   d0
        tst.b   object_facing_x(a0)
        bmi.s   .left
        neg.w   d0
        sub.w   d2,d0
.left:  add.w   object_x(a0),d0            | left
        add.w   d0,d2                      | right
        move.b  (a5)+,d1
        ext.w   d1
        tst.b   object_facing_y(a0)
        bmi.s   .top
        neg.w   d1
        sub.w   d3,d1
.top:   add.w   object_y(a0),d1            | top
        add.w   d1,d3                      | bottom
        cmp.w   object_box_left(a0),d0
        bge.s   .right
        move.w  d0,object_box_left(a0)
.right: cmp.w   object_frame_width(a0),d2
        ble.s   .upper
        move.w  d2,object_frame_width(a0)
.upper: cmp.w   object_box_top(a0),d1
        bge.s   .lower
        move.w  d1,object_box_top(a0)
.lower: cmp.w   object_frame_height(a0),d3
        ble.s   .walk
        move.w  d3,object_frame_height(a0)
.walk:  bra.w   func_0ADE98
        .fill   (0x0ADE98 - 0x0ADE24 - (. - func_0ADE24)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADE24, 0x0ADE24, 0x0ADE98

| The walk begins a block of its own: the assembler places a PC-relative
| reference to a cartridge table only within the first 128 bytes of a block.
        CODE    0x0ADE98
| The walk of a display list, one item a pass: a piece, a command passed
| over by its length or handed to its handler, or the end, where the right
| and bottom edges become the width and height and the half width is set;
| the end returns to the caller of the frame box.
| In: A0 = the object, A5 = the next item. Clobbers D0, D1, A5 and what
| the pieces change (D2, D3, D6, D7).
        CHANGES func_0ADE98, d0, d1, d2, d3, d6, d7, a5
func_0ADE98:
        move.w  (a5),d0
        bpl.w   func_0ADE24
        neg.w   d0
        subq.w  #8,d0
        bmi.s   .end                       | -1 to -7
        asr.w   #2,d0
        moveq   #0,d1
        move.b  command_length_table(pc,d0.w),d1
        bmi.w   func_0ADF4A
        adda.w  d1,a5
        bra.s   func_0ADE98
.end:   movem.w object_box_left(a0),d0/d1  | left and top
        sub.w   d0,object_frame_width(a0)
        move.w  object_frame_width(a0),d0
        asr.w   #1,d0
        move.w  d0,object_frame_half_width(a0)
        sub.w   d1,object_frame_height(a0)
        rts
        .fill   (0x0ADECE - 0x0ADE98 - (. - func_0ADE98)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADE98, 0x0ADE98, 0x0ADECE

| No frame list: the box of the type's sizes, X less the half width and Y
| less the height at its origin.
| In: A0 = the object. Out: the box. Clobbers D0-D3.
        CHANGES func_0ADECE, d0, d1, d2, d3
func_0ADECE:
        movem.w object_half_width(a0),d1-d3    | half width, width, height
        move.w  object_x(a0),d0
        sub.w   d1,d0
        move.w  d0,object_box_left(a0)
        move.w  d2,object_frame_width(a0)
        move.w  d1,object_frame_half_width(a0)
        move.w  object_y(a0),d0
        sub.w   d3,d0
        move.w  d0,object_box_top(a0)
        move.w  d3,object_frame_height(a0)
        rts
        .fill   (0x0ADEF8 - 0x0ADECE - (. - func_0ADECE)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADECE, 0x0ADECE, 0x0ADEF8

| A malformed piece: the game stops in the error halt, with the frame box's
| mark in routine_hook.
        CHANGES func_0ADEF8, func_0B6D20
func_0ADEF8:
        move.l  #frame_box_halt_mark,(routine_hook).w
        jmp     (func_0B6D20).l
        ENDS_AT func_0ADEF8, 0x0ADEF8, 0x0ADF06

        CODE    0x0ADF4A
| A command with a handler of its own: the jump to its branch entry. The
| handlers are code of their own that go on in the walk.
| In: D1.b = the command's byte of command_length_table (bit 7 set).
        CHANGES func_0ADF4A, d0, d1, d2, d3, d6, d7, a5
func_0ADF4A:
        andi.w  #0x7F,d1
        add.w   d1,d1
        add.w   d1,d1
        jmp     command_branch_table(pc,d1.w)
        ENDS_AT func_0ADF4A, 0x0ADF4A, 0x0ADF56
