| The presentation-script player: the story screens of the intro, the level
| story and the endings. A script is a run of 4-byte commands (opcode in
| the top byte, a 24-bit operand below it) that brings pictures onto plane
| A through an eight-pass dissolve, types text on plane B in front of them,
| fades the palette, pauses and plays sound effects, one command per frame
| at least, until the end command. Start held aborts the play at the frame
| waits of the picture, text and pause commands unless script_skip_flag is
| set.
|
| The context record lives at the start of work_buffer and is addressed
| through A5 for the whole play; A6 is the VDP data port throughout. The
| picture area is plane A's columns 4-35 and rows 1-25, where each cell
| names a tile of its own (tiles 1-800), so a picture is written into the
| patterns, not the name table.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x09E5E2
| Plays the script at A0 from its first command to its end and fades the
| screen out.
| In: A0 = script, A6 = VDP data port. Out: D0.b = script_end_flag (1 at
| the end command, $FF aborted), N set when aborted; A5 =
| presentation_context. Changes what the set-up and the command loop
| change.
        CHANGES func_09E5E2, func_09E5EC, func_09E606
func_09E5E2:
        bsr.w   func_09E5EC                | set the screen up
        bsr.w   func_09E606                | play the commands
        rts

| The set-up: the context cleared with the script's address kept, the DMA
| queue emptied, the font loaded and the screen set up.
| In: A0 = script. Out: A5 = presentation_context.
        AT      0x09E5EC
        CHANGES func_09E5EC, a5, func_09E810, func_0B5DEA, func_0B5A6A, func_09E820
func_09E5EC:
        lea     (presentation_context).w,a5
        bsr.w   func_09E810                | clear the context
        jsr     (func_0B5DEA).l            | empty the DMA queue
        jsr     (func_0B5A6A).l            | the font, to VRAM $F000
        bsr.w   func_09E820                | the screen
        rts

| The command loop: each command on a frame of its own, its handler called
| through the table below with A0 = D1 = the operand; the script position
| is kept on the stack around the call. After the end (or an abort) the
| screen fades out.
| In: A5 = context. Out: D0.b = script_end_flag, N from it.
        AT      0x09E606
        CHANGES func_09E606, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E606:
        movea.l script_start(a5),a0
.command:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        moveq   #0,d0
        move.b  (a0),d0                    | the opcode
        move.l  (a0)+,d1
        andi.l  #0x00FFFFFF,d1             | the operand
        move.l  a0,-(sp)
        movea.l d1,a0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_09E640(pc,d0.w)       | no entry beyond opcode 9
        movea.l (sp)+,a0
        tst.b   script_end_flag(a5)
        beq.s   .command
        jsr     (func_0B6B38).l            | fade out
        jsr     (func_0C1E7A).l            | to its end
        move.b  script_end_flag(a5),d0
        rts

| The command table, by opcode.
        AT      0x09E640
        CHANGES func_09E640, func_09E66E
func_09E640:
        bra.w   func_09E66E                | 0: end
        AT      0x09E644
        CHANGES func_09E644, func_09E676
func_09E644:
        bra.w   func_09E676                | 1: picture
        AT      0x09E648
        CHANGES func_09E648, func_09E6C2
func_09E648:
        bra.w   func_09E6C2                | 2: palette
        AT      0x09E64C
        CHANGES func_09E64C, func_09E6FA
func_09E64C:
        bra.w   func_09E6FA                | 3: typed text
        AT      0x09E650
        CHANGES func_09E650, func_09E7B6
func_09E650:
        bra.w   func_09E7B6                | 4: clear picture and text
        AT      0x09E654
        CHANGES func_09E654, func_09E7E2
func_09E654:
        bra.w   func_09E7E2                | 5: pause
        AT      0x09E658
        CHANGES func_09E658, func_09E7FE
func_09E658:
        bra.w   func_09E7FE                | 6: text position
        AT      0x09E65C
        CHANGES func_09E65C, func_09E6DC
func_09E65C:
        bra.w   func_09E6DC                | 7: the story palette
        AT      0x09E660
        CHANGES func_09E660, func_09E750
func_09E660:
        bra.w   func_09E750                | 8: blank the text rows
        AT      0x09E664
        CHANGES func_09E664, func_09E798
func_09E664:
        bra.w   func_09E798                | 9: sound

| The abort: the picture, text and pause commands jump here when Start is
| held, ending the command and, back in the loop, the play.
        AT      0x09E668
        CHANGES func_09E668
func_09E668:
        st      script_end_flag(a5)
        rts

| Command 0: the end of the script.
        AT      0x09E66E
        CHANGES func_09E66E, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E66E:
        move.b  #1,script_end_flag(a5)
        rts

| Command 1: unpacks the picture of the header at A0 and dissolves it into
| its cells in eight passes, one a frame at least; Start may abort before
| each pass (the patterns keep the passes made).
| In: A0 = picture header, A5 = context. Clobbers D0-D7, A0-A4.
        AT      0x09E676
        CHANGES func_09E676, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E676:
        move.l  (a0)+,picture_tiles(a5)
        move.b  (a0)+,picture_width+1(a5)
        move.b  (a0)+,picture_height+1(a5)
        move.b  (a0)+,picture_column+1(a5)
        move.b  (a0)+,picture_row+1(a5)
        movea.l picture_tiles(a5),a0
        lea     (script_picture_buffer).l,a1
        move.l  a1,picture_tiles(a5)
        jsr     (func_0B6D3E).l            | unpack
.pass:  jsr     (func_0B61C0).l            | wait for the vertical blank
        tst.b   (script_skip_flag).w
        bne.s   .go
        tst.b   (button_flags).w
        bne.s   func_09E668                | Start: abort
.go:    bsr.w   func_09E900
        addq.w  #1,dissolve_step(a5)
        andi.w  #7,dissolve_step(a5)
        bne.s   .pass
        rts

| Command 2: palette line 0 to the text colours and line 1 to the palette
| at A0, faded to. In: A0 = palette. Clobbers D0-D7, A0-A1.
        AT      0x09E6C2
        CHANGES func_09E6C2, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E6C2:
        move.l  #script_text_palette,(palette_source_ptrs).w
        move.l  a0,(palette_source_ptrs+4).w
        jsr     (func_0B697C).l            | fade toward the sources
        jsr     (func_0C1E7A).l            | to its end
        rts

| Command 7: palette line 1 to the story palette, faded to (line 0 kept).
| Clobbers D0-D7, A0-A1.
        AT      0x09E6DC
        CHANGES func_09E6DC, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E6DC:
        move.l  #script_story_palette,d0
        lea     (palette_source_ptrs).l,a1
        move.l  d0,4(a1)
        jsr     (func_0B697C).l            | fade toward the sources
        jsr     (func_0C1E7A).l            | to its end
        rts

| Command 3: types the zero-terminated text at A0 on plane B in palette
| line 0, high priority, one character a frame (the terminator costs none);
| 13 starts a line two rows down at the margin. Start may abort before
| each character.
| In: A0 = text, A5 = context. Clobbers D0-D3, D7, A1.
        AT      0x09E6FA
        CHANGES func_09E6FA, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E6FA:
        lea     char_buffer(a5),a1
        move.w  #0xC000,(text_plane_base).w
        move.w  #0x8000,(text_attr).w
.next:  move.b  (a0)+,d0
        beq.s   .done
        jsr     (func_0B61C0).l            | wait for the vertical blank
        tst.b   (script_skip_flag).w
        bne.s   .go
        tst.b   (button_flags).w
        bne.w   func_09E668                | Start: abort
.go:    cmpi.b  #13,d0
        bne.s   .print
        move.w  script_text_margin(a5),(text_cursor).w
        addq.w  #2,(text_cursor+2).w
        bra.s   .next
.print: move.b  d0,(a1)
        clr.b   1(a1)
        move.l  a1,(text_ptr).w
        movem.l a0-a1,-(sp)
        jsr     (func_0B60B0).l            | print it
        movem.l (sp)+,a0-a1
        bra.s   .next
.done:  rts

| Command 8: blanks the text rows with 40 spaces from the cursor down to
| row 27 (the first from the cursor's column, the others from column 0);
| a cursor at row 28 or below still blanks its row. The cursor is kept.
| Clobbers D0-D3, D7, A0, A1.
        AT      0x09E750
        CHANGES func_09E750, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E750:
        lea     (text_row_buffer).w,a1
        moveq   #39,d0
.space: move.b  #0x20,(a1)+
        dbf     d0,.space
        clr.b   (a1)
        move.w  #0xC000,(text_plane_base).w
        move.w  (text_cursor).w,-(sp)      | column
        move.w  (text_cursor+2).w,-(sp)    | row
.row:   move.l  #text_row_buffer,(text_ptr).w
        jsr     (func_0B60B0).l            | print the spaces
        addq.w  #1,(text_cursor+2).w
        cmpi.w  #28,(text_cursor+2).w
        bcc.s   .done                      | row 28 or below (unsigned)
        clr.w   (text_cursor).w
        bra.s   .row
.done:  move.w  (sp)+,(text_cursor+2).w
        move.w  (sp)+,(text_cursor).w
        rts

| Command 9: plays the sound effect of D1's low word, then waits while the
| voice slot of the last sample effect plays (read again every frame).
| In: D1 = operand. Clobbers D0-D7, A0-A1.
        AT      0x09E798
        CHANGES func_09E798, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E798:
        move.w  d1,d0
        jsr     (func_1FD922).l            | play the effect
.slot:  move.w  (voice_slot_last).w,d0
        bmi.s   .done                      | no sample slot
        jsr     (func_0B61C0).l            | wait for the vertical blank
        jsr     (func_184ACC).l            | Z clear while the slot plays
        bne.s   .slot
.done:  rts

| Command 4: clears the picture's patterns (tiles 1-800) and the text plane
| by DMA fills; the fills leave the auto-increment at 1.
| Clobbers D0-D4.
        AT      0x09E7B6
        CHANGES func_09E7B6, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E7B6:
        moveq   #32,d0                     | tile 1
        moveq   #0,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #25600,d3
        jsr     (func_0B5EBC).l            | DMA fill
        move.l  #0xC000,d0                 | plane B
        move.l  #0x40000080,d2
        move.w  #4096,d3
        jsr     (func_0B5EBC).l
        rts

| Command 5: waits D1's low word + 1 frames; Start may abort after each.
| In: D1 = operand. Clobbers D7.
        AT      0x09E7E2
        CHANGES func_09E7E2, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E7E2:
        move.w  d1,d7
.frame: jsr     (func_0B61C0).l            | wait for the vertical blank
        tst.b   (script_skip_flag).w
        bne.s   .go
        tst.b   (button_flags).w
        bne.w   func_09E668                | Start: abort
.go:    dbf     d7,.frame
        rts

| Command 6: the text cursor to column bits 23-16, row bits 15-0 of the
| operand; the column is the margin of the lines typed after.
| In: D1 = operand, A5 = context. Out: D1 = the column.
        AT      0x09E7FE
        CHANGES func_09E7FE, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E7FE:
        move.w  d1,(text_cursor+2).w       | row
        clr.w   d1
        swap    d1
        move.w  d1,(text_cursor).w         | column
        move.w  d1,script_text_margin(a5)
        rts

| Clears the 88-byte context at A5 and keeps the script's address in it.
| In: A0 = script, A5 = context. Clobbers D0, A1.
        AT      0x09E810
        CHANGES func_09E810, d0, a1
func_09E810:
        movea.l a5,a1
        move.w  #43,d0
.clear: clr.w   (a1)+
        dbf     d0,.clear
        move.l  a0,script_start(a5)
        rts

| The screen: faded out, VRAM $0000-$EFFF cleared (the font at $F000
| kept), both vertical scrolls cleared, the layout of the story screens
| (plane A at $A000, plane B at $C000, the scroll, sprite and window
| tables at $E000, 64 x 32 planes, 40 cells), the picture area's cells
| naming tiles 1-800 in palette line 1, and the set-up palettes faded in.
| In: A6 = VDP data port. Clobbers D0-D7, A0-A1.
        AT      0x09E820
        CHANGES func_09E820, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, func_0B6B38, func_0C1E7A, func_0B5EBC, func_0B697C
func_09E820:
        jsr     (func_0B6B38).l            | fade out
        jsr     (func_0C1E7A).l            | to its end
        move.w  #0x8F02,4(a6)              | auto-increment 2
        move.l  #0x40000000,4(a6)          | VRAM write at 0
        move.w  #15359,d0
        moveq   #0,d1
.clear: move.l  d1,(a6)
        dbf     d0,.clear
        moveq   #0,d0                      | VSRAM from 0
        moveq   #0,d1
        move.l  #0x40000090,d2             | VSRAM
        moveq   #4,d3                      | bytes
        jsr     (func_0B5EBC).l            | DMA fill
        move.w  #0x8B00,4(a6)              | full-screen scrolls
        move.w  #0x8C81,4(a6)              | 40 cells
        move.w  #0x9001,4(a6)              | 64 x 32 planes
        move.w  #0x8D38,4(a6)              | H-scroll table $E000
        move.w  #0x8228,4(a6)              | plane A $A000
        move.w  #0x8406,4(a6)              | plane B $C000
        move.w  #0x8570,4(a6)              | sprite table $E000
        move.w  #0x9100,4(a6)              | window at 0
        move.w  #0x9200,4(a6)
        move.w  #0x8338,4(a6)              | window table $E000
        move.w  #0x8F02,4(a6)              | auto-increment 2 again after the fill
        move.l  #0x2001,d1                 | palette line 1, tile 1
        move.l  #0xA088,d2                 | column 4, row 1
        moveq   #24,d3                     | 25 rows
.row:   move.w  d2,d0                      | the VRAM write command
        swap    d0
        move.w  d2,d0
        rol.w   #2,d0
        andi.l  #0x3FFF0003,d0
        ori.l   #0x40000000,d0
        move.l  d0,4(a6)
        moveq   #31,d4                     | 32 cells
.cell:  move.w  d1,(a6)
        addq.w  #1,d1
        dbf     d4,.cell
        addi.w  #128,d2
        dbf     d3,.row
        move.l  #script_text_palette,(palette_source_ptrs).w
        move.l  #script_picture_palette,(palette_source_ptrs+4).w
        move.l  #script_line2_palette,(palette_source_ptrs+8).w
        move.l  #script_line3_palette,(palette_source_ptrs+12).w
        jsr     (func_0B697C).l            | fade toward the sources
        jsr     (func_0C1E7A).l            | to its end
        rts

| One dissolve pass: every tile of the picture, rows outside and columns
| inside, its pattern in VRAM blended with the next pattern of the
| picture. The counters are 16-bit, from the width and height less one.
| In: A5 = context (dissolve_step, the picture). Clobbers D0, D1, A0-A4.
        AT      0x09E900
        CHANGES func_09E900, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4
func_09E900:
        movem.l d4-d7,-(sp)
        movea.l picture_tiles(a5),a1
        move.w  picture_row(a5),d5
        move.w  picture_height(a5),d7
        subq.w  #1,d7
.row:   move.w  picture_column(a5),d4
        move.w  picture_width(a5),d6
        subq.w  #1,d6
.tile:  move.w  d4,d0
        move.w  d5,d1
        lea     screen_tile(a5),a0
        bsr.w   func_09E950                | read the cell's pattern
        movea.l a0,a2                      | blended_tile follows screen_tile
        lea     screen_tile(a5),a0
        bsr.w   func_09EA00                | blend; A1 to the next pattern
        move.w  d4,d0
        move.w  d5,d1
        lea     blended_tile(a5),a0
        bsr.w   func_09E9A8                | write it back
        addq.w  #1,d4
        dbf     d6,.tile
        addq.w  #1,d5
        dbf     d7,.row
        movem.l (sp)+,d4-d7
        rts

| Reads the pattern of the tile that a plane A cell names.
| In: D0 = column, D1 = row, A0 = 32 bytes, A6 = VDP data port (the
| auto-increment 2). Out: A0 + 32. Clobbers D0, D1.
        AT      0x09E950
        CHANGES func_09E950, d0, d1, a0
func_09E950:
        add.w   d0,d0
        mulu.w  #128,d1
        add.w   d1,d0
        addi.w  #0xA000,d0                 | the cell's name word
        move.w  d0,d1                      | the VRAM read command
        andi.l  #0x3FFF,d0
        swap    d0
        rol.w   #2,d1
        andi.l  #3,d1
        move.w  d1,d0
        move.l  d0,4(a6)
        move.w  (a6),d0
        andi.l  #0x07FF,d0                 | the tile
        mulu.w  #32,d0                     | its pattern
        move.w  d0,d1
        andi.l  #0x3FFF,d0
        swap    d0
        rol.w   #2,d1
        andi.w  #3,d1
        move.w  d1,d0
        move.l  d0,4(a6)
        move.l  (a6),(a0)+
        move.l  (a6),(a0)+
        move.l  (a6),(a0)+
        move.l  (a6),(a0)+
        move.l  (a6),(a0)+
        move.l  (a6),(a0)+
        move.l  (a6),(a0)+
        move.l  (a6),(a0)+
        rts

| Writes 32 bytes to the pattern of the tile that a plane A cell names.
| In: D0 = column, D1 = row, A0 = 32 bytes, A6 = VDP data port (the
| auto-increment 2). Out: A0 + 32. Clobbers D0, D1.
        AT      0x09E9A8
        CHANGES func_09E9A8, d0, d1, a0
func_09E9A8:
        add.w   d0,d0
        mulu.w  #128,d1
        add.w   d1,d0
        addi.w  #0xA000,d0                 | the cell's name word
        move.w  d0,d1                      | the VRAM read command
        andi.l  #0x3FFF,d0
        swap    d0
        rol.w   #2,d1
        andi.w  #3,d1
        move.w  d1,d0
        move.l  d0,4(a6)
        move.w  (a6),d0
        andi.w  #0x07FF,d0                 | the tile
        lsl.w   #5,d0                      | its pattern
        move.w  d0,d1
        andi.l  #0x3FFF,d0
        swap    d0
        rol.w   #2,d1
        andi.w  #3,d1
        move.w  d1,d0
        ori.l   #0x40000000,d0             | VRAM write
        move.l  d0,4(a6)
        move.l  (a0)+,(a6)
        move.l  (a0)+,(a6)
        move.l  (a0)+,(a6)
        move.l  (a0)+,(a6)
        move.l  (a0)+,(a6)
        move.l  (a0)+,(a6)
        move.l  (a0)+,(a6)
        move.l  (a0)+,(a6)
        rts

| Blends one pattern: for each of the 32 bytes, the bits of the new byte
| that the pass's mask row selects, over the bits of the screen byte that
| the keep table leaves for that masked value.
| In: A0 = screen pattern, A1 = new pattern, A2 = output, A5 = context
| (dissolve_step). Out: A0-A2 + 32, A3 past the mask row, A4 =
| dissolve_keep_table. Clobbers D0, D1.
        AT      0x09EA00
        CHANGES func_09EA00, d0, d1, a0, a1, a2, a3, a4
func_09EA00:
        lea     (dissolve_masks).l,a3
        move.w  dissolve_step(a5),d0
        lsl.w   #5,d0
        adda.w  d0,a3
        lea     dissolve_keep_table(pc),a4
        moveq   #0,d0
        move.b  (a3)+,d0
        and.b   (a1)+,d0                   | the new bits
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1                   | the screen bits that stay
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        move.b  (a3)+,d0
        and.b   (a1)+,d0
        move.b  (a4,d0.w),d1
        and.b   (a0)+,d1
        or.b    d0,d1
        move.b  d1,(a2)+
        rts
        ENDS_AT func_09E5E2, 0x09E5E2, 0x09EBD6
