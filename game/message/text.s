| The message window's text phase: the text area laid out inside the open
| box, the phase's start (the cursor's tiles, the text selector, the
| password messages' display, the pre-delay with the blinking cursor), its
| end-of-text wait and end (the level-end message's answer and end
| script), the rule of which buttons may close a message, and the cell
| drawers, the blinking cursor, the page wait and the page erase that the
| typer shares. Columns and rows are plane-A name-table byte offsets:
| 2 per column (& $7E), $80 per row (& $F80); a line of text is two rows
| high, so lines are $100 apart.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A13A6
| Lays out the text area in the open box, by where the graphic stands:
| none, or above the text: lines start two cells inside the left frame,
| two rows (ten under a graphic) below the box's top; beside the text:
| the first lines start seven cells right of the graphic's left column,
| and from the row under the graphic (eight rows further) they start at
| the left again. The graphic phase ends here.
| In: the box's fields, msg_graphic_column. Out: the text area's fields;
| D1 = 0, Z set (the text follows). Clobbers D0-D2.
        CHANGES func_0A13A6, d0, d1, d2
func_0A13A6:
        move.w  (msg_box_left).w,d0
        addq.w  #4,d0
        andi.w  #0x007E,d0
        move.w  d0,(msg_text_left).w
        tst.b   (msg_graphic).w
        beq.s   .no_graphic
        tst.b   (msg_graphic_layout).w
        bne.s   .beside
        move.w  (msg_box_top).w,d1         | under the graphic
        addi.w  #0x0500,d1
        bra.s   .first_row
.no_graphic:
        move.w  (msg_box_top).w,d1
        addi.w  #0x0100,d1
.first_row:
        andi.w  #0x0F80,d1
        move.w  d1,(msg_cursor_row).w
        move.w  #0,(msg_wide_row).w
        move.b  #0xFF,(msg_line_mode).w    | every line from msg_line_start
        move.w  (msg_text_left).w,(msg_cursor_col).w
        move.w  (msg_text_left).w,(msg_line_start).w
        bra.s   .bounds
.beside:
        move.w  (msg_graphic_column).w,d0
        addi.w  #0x000E,d0                 | its six columns and a blank one
        andi.w  #0x007E,d0
        move.w  d0,(msg_line_start).w
        move.w  d0,(msg_cursor_col).w
        move.w  (msg_box_top).w,d1
        addi.w  #0x0100,d1
        andi.w  #0x0F80,d1
        move.w  d1,(msg_cursor_row).w
        move.w  (msg_cursor_row).w,d1
        addi.w  #0x0400,d1                 | the first row under the graphic
        andi.w  #0x0F80,d1
        move.w  d1,(msg_wide_row).w
        move.b  #0,(msg_line_mode).w
.bounds:
        move.w  (msg_cursor_row).w,(msg_text_top).w
        move.w  (msg_box_right).w,d0
        subq.w  #6,d0                      | a blank cell inside the frame
        andi.w  #0x007E,d0
        move.w  d0,(msg_text_right).w
| The cells of a line: steps from its start to the column after its last,
| round the plane's 64 columns.
        move.w  (msg_text_right).w,d0
        addq.w  #2,d0
        andi.w  #0x007E,d0
        move.w  (msg_line_start).w,d1
        moveq   #0,d2
.count:
        addq.w  #1,d2
        addq.w  #2,d1
        andi.w  #0x007E,d1
        cmp.w   d0,d1
        bne.s   .count
        move.w  d2,(msg_line_cells).w
        moveq   #0,d1
        rts
        ENDS_AT func_0A13A6, 0x0A13A6, 0x0A1466

        CODE    0x0A148A
| Starts the text phase and types the text. The cursor's two tiles go to
| tiles $5DD/$5DE (VRAM $BBA0); while the presentation screens' font is in
| use, the first 16 bytes of the art and the 16 at +44 are staged in the
| display records' RAM and the 64 bytes from there are sent, the 32 after
| the staged ones as RAM holds them. The text selector byte chooses the
| text: 0, the text follows; $FF, the entry of the list at the current
| player's list index, which then moves on (or becomes negative at the
| list's end mark); any other value, the end script's start delay, its
| address in the long that follows, then the text. The two password
| messages show the password, set its palettes at once and start music 9
| once the slow fade has run out. Then 32 frames with the blinking cursor
| (Start held cuts a style-0 message short), and the typer.
| In: A0 = the text selector (descriptor +7), sequence_pointer.
| Out: through the end of the phase, to the driver. Keeps A6 only: every
| other register, USP too (the composers' scratch), may change.
        CHANGES func_0A148A, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0A148A:
        move.l  #msg_cursor_art,d0
        tst.w   (font_tall_flag).w
        bne.s   .send
        lea     (msg_cursor_art).l,a1
        lea     (display_records).l,a2
        moveq   #3,d1
.upper:
        move.l  (a1)+,(a2)+
        dbf     d1,.upper
        lea     28(a1),a1
        moveq   #3,d1
.lower:
        move.l  (a1)+,(a2)+
        dbf     d1,.lower
        move.l  #display_records&0xFFFFFF,d0
.send:
        move.w  #0xBBA0,d1                 | tiles $5DD and $5DE
        move.l  #0x40000080,d2             | VRAM write
        move.w  #32,d3                     | words
        jsr     (func_0B5E08).l            | immediate DMA
        clr.w   (loop_counter_b).w
        clr.w   (msg_saved_cells).w
        move.b  (a0)+,d0
        beq.s   .password                  | the text follows
        cmpi.b  #0xFF,d0
        bne.s   .end_script
        movea.l (player_object_ptr).w,a1
        move.w  message_list_index(a1),d0
        move.l  0(a0,d0.w),d1
        tst.l   4(a0,d0.w)
        bpl.s   .next_entry
        st.b    message_list_index(a1)     | past the list's end
        bra.s   .list_text
.next_entry:
        addq.w  #4,d0
        move.w  d0,message_list_index(a1)
.list_text:
        movea.l d1,a0
        bra.s   .password
.end_script:
        move.b  d0,(msg_end_script).w
        move.l  (a0)+,(msg_end_script_data).w
.password:
        cmpi.l  #level_leave_message,(sequence_pointer).w
        beq.s   .show_password
        cmpi.l  #password_message,(sequence_pointer).w
        bne.s   .pre_delay
.show_password:
        jsr     (func_0C147E).l            | the password in large glyphs
        lea     (palette_source_ptrs).w,a1
        move.l  #script_text_palette,(a1)+
        move.l  #shared_picture_palette_0,(a1)+
        move.l  #shared_picture_palette_1,(a1)+
        move.l  #shared_picture_palette_2,(a1)+
        move.l  a0,usp                     | USP holds A0 meanwhile
        jsr     (func_0B6AE4).l            | the palette at once
        jsr     (func_0B687E).l            | queue its upload
        jsr     (func_0B61C0).l            | wait for the vertical blank
        jsr     (func_0B5D3E).l            | run the DMA queue
        move.l  usp,a0
| The set-up's slow fade runs out in the vertical blanks.
.fade:
        tst.b   (music_fade_active).w
        POLL
        bmi.s   .fade
        moveq   #9,d0
        jsr     (func_1FD83C).l            | play music 9
        clr.b   (presentation_state).w
| 32 frames of blinking cursor before the first character.
.pre_delay:
        moveq   #32,d0
.frame:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        addq.w  #1,(loop_counter_b).w
        tst.b   (msg_window_style).w
        bne.s   .cursor
        tst.b   (button_flags).w           | Start
        bne.w   func_0A16A8                | cut short: nothing typed
.cursor:
        bsr.w   func_0A1726
        subq.w  #1,d0
        bne.s   .frame
        clr.b   (msg_page_full).w
        bra.w   func_0A159A                | the typer
        ENDS_AT func_0A148A, 0x0A148A, 0x0A159A

        CODE    0x0A1694
| The end of the text: waits (styles $80-$FF first for the release of
| Start, A, B and C) for a button that may close the message, or the
| time-out of the page wait, and ends the phase.
| In: none. Out: as func_0A16A8. Clobbers D0-D2, D5-D7 and what the
| release wait and the periodic-slot start change.
        CHANGES func_0A1694, func_0B67AC, func_0A1872, func_0A16A8
func_0A1694:
        clr.b   (msg_accepted_buttons).w
        tst.b   (msg_window_style).w
        bpl.s   .page_wait
        jsr     (func_0B67AC).l            | wait until Start, A, B, C are up
.page_wait:
        bsr.w   func_0A1872

| Ends the text phase. The level-end message records its answer and, with
| an end action, starts the end script in a periodic slot.
| In: sequence_pointer, msg_accepted_buttons, msg_end_script.
| Out: msg_answer; to the driver. Clobbers D0, D1 and what the
| periodic-slot start changes.
        CHANGES func_0A16A8, d0, d1, func_0A16CA, func_0B1CF6
func_0A16A8:
        cmpi.l  #pause_message,(sequence_pointer).w
        bne.s   .done
        bsr.w   func_0A16CA                | the answer
        moveq   #0,d1
        move.b  (msg_end_script).w,d1      | the start delay
        beq.s   .done
        move.l  (msg_end_script_data).w,d0
        jmp     (func_0B1CF6).l            | start the periodic slot
.done:
        rts

| The answer from the buttons that closed the level-end message: 0 Start,
| 1 A, 2 anything else (B, or none: a time-out).
| In: msg_accepted_buttons. Out: msg_answer. Clobbers nothing else.
        CHANGES func_0A16CA
func_0A16CA:
        clr.b   (msg_answer).w
        btst    #7,(msg_accepted_buttons).w
        bne.s   func_0A16EC
        btst    #6,(msg_accepted_buttons).w
        beq.s   .other
        move.b  #1,(msg_answer).w
        bra.s   func_0A16EC
.other:
        move.b  #2,(msg_answer).w

| A bare return.
        CHANGES func_0A16EC
func_0A16EC:
        rts

| Which held buttons may close the current message: Start, A and B for
| the level-end message (B only with the hidden option $FFFCFB or a level
| start entry that asks for it; C never), Start, A, B and C for the others.
| In: joypad_buttons, sequence_pointer. Out: msg_accepted_buttons; Z set
| when none is held. Clobbers D1 (the level-end message's mask), D2.
        CHANGES func_0A16EE, d2, func_0A16FC, func_0A171C
func_0A16EE:
        move.b  (joypad_buttons).w,d2
        cmpi.l  #pause_message,(sequence_pointer).w
        bne.s   func_0A171C

| The level-end message's rule; the level's pause asks it too.
| In: joypad_buttons. Out: msg_accepted_buttons, Z set when none; D1.b =
| the mask. Clobbers D2.
        CHANGES func_0A16FC, d1, d2
func_0A16FC:
        move.b  (joypad_buttons).w,d2
        move.b  #0xD0,d1                   | Start, A, B
        AT      0x0A1704
        tst.b   (option_bytes).w
        bne.s   .mask
        tst.b   (level_start_flag).w
        bne.s   .mask
        bclr    #4,d1                      | B does not close it
.mask:
        AT      0x0A1714
        and.b   d1,d2
        move.b  d2,(msg_accepted_buttons).w
        rts

| The rule of every other message: Start, A, C or B.
| In: D2.b = the buttons held. Out: msg_accepted_buttons, Z set when none.
| Clobbers D2.
        CHANGES func_0A171C, d2
func_0A171C:
        andi.w  #0x00F0,d2
        move.b  d2,(msg_accepted_buttons).w
        rts

| The cursor, once a frame: saves the two cells under it when nothing is
| saved; over a blank pair (the long at msg_saved_cells reads $07800780)
| it draws the blank pair and stops; else it shows the cursor's tiles
| while bit 3 of the phase's frame count is set, the saved cells while it
| is clear. In: the cursor's place. Out: msg_saved_cells. Clobbers D5-D7.
        CHANGES func_0A1726, d5, d6, d7
func_0A1726:
        tst.w   (msg_saved_cells).w
        bne.s   .blank_test
        move.w  (msg_cursor_col).w,d7
        add.w   (msg_cursor_row).w,d7
        jsr     (func_0B5A30).l            | D6 := the plane-A word
        move.w  d6,(msg_saved_cells).w
        move.w  (msg_cursor_row).w,d7
        addi.w  #0x0080,d7
        andi.w  #0x0F80,d7
        add.w   (msg_cursor_col).w,d7
        jsr     (func_0B5A30).l            | D6 := the plane-A word
        move.w  d6,(msg_saved_bottom).w
.blank_test:
        cmpi.l  #0x07800780,(msg_saved_cells).w
        beq.s   func_0A1774
        btst    #3,(loop_counter_b+1).w
        beq.s   func_0A177C                | hidden: the saved cells
        move.w  #0x05DD,d6                 | shown: the cursor's halves
        move.w  #0x05DE,d5
        bra.s   func_0A1784

| Blanks the glyph position at the cursor (tile $0780 in both cells).
| In: the cursor's place. Out: none. Clobbers D5-D7.
        CHANGES func_0A1774, d5, d6, d7
func_0A1774:
        move.w  #0x0780,d6
        move.w  d6,d5
        bra.s   func_0A1784

| Puts the two saved cells back at the cursor.
| In: msg_saved_cells. Out: none. Clobbers D5-D7.
        CHANGES func_0A177C, d5, d6, d7
func_0A177C:
        move.w  (msg_saved_cells).w,d6
        move.w  (msg_saved_bottom).w,d5

| Draws a glyph position: D6 at the cursor, D5 in the row below it (from
| the last row round to the first), each with text_attr.
| In: D6 = top word, D5 = bottom word. Out: none. Clobbers D5-D7.
        CHANGES func_0A1784, d5, d6, d7
func_0A1784:
        or.w    (text_attr).w,d5
        or.w    (text_attr).w,d6
        move.w  (msg_cursor_col).w,d7
        add.w   (msg_cursor_row).w,d7
        jsr     (func_0B59F6).l            | plane-A word D6 at D7
        move.w  (msg_cursor_row).w,d7
        addi.w  #0x0080,d7
        andi.w  #0x0F80,d7
        add.w   (msg_cursor_col).w,d7
        move.w  d5,d6
        jsr     (func_0B59F6).l            | plane-A word D6 at D7
        rts
        ENDS_AT func_0A1694, 0x0A1694, 0x0A17B4

        CODE    0x0A1872
| The page wait: the cursor glides a cell a frame to the line's last
| column, which is left blank; then up to 400 frames (styles $80-$FF
| without limit) for a button that may close the message; then, polling,
| until A, B and C are up (Start may stay held). The count is kept on
| the stack: the level-end message's button rule builds its mask in D1.
| In: the text area. Out: msg_accepted_buttons (0 after a time-out),
| msg_page_full = 0. Clobbers D1, D2, D5-D7.
| Its list names D1 and D2; the glide it runs blanks the glyph position
| and steps the cursor, which change D5-D7.
        CHANGES func_0A1872, d1, d2, d5, d6, d7
func_0A1872:
        move.w  (msg_cursor_col).w,d1
        cmp.w   (msg_text_right).w,d1
        beq.s   .wait
        clr.w   (msg_saved_cells).w
.glide:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        addq.w  #1,(loop_counter_b).w
        bsr.w   func_0A1774                | blank where the cursor was
        move.w  (msg_cursor_col).w,d1
        cmp.w   (msg_text_right).w,d1
        beq.s   .wait
        addq.w  #2,d1
        andi.w  #0x007E,d1
        move.w  d1,(msg_cursor_col).w
        bsr.w   func_0A1726                | the cursor one cell on
        bra.s   .glide
.wait:
        clr.b   (msg_page_full).w
        clr.w   (msg_saved_cells).w
        move.w  #400,-(sp)                 | frames left
.frame:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        addq.w  #1,(loop_counter_b).w
        bsr.w   func_0A16EE                | Z set: no button closes it
        bne.s   .release
        subq.w  #1,(sp)
        bne.s   .frame
        addq.w  #1,(sp)                    | test again next frame
        tst.b   (msg_window_style).w
        bmi.s   .frame                     | no time-out for $80-$FF
.release:
        addq.l  #2,sp
.held:
        moveq   #0x70,d2                   | A, C, B
        and.b   (joypad_buttons).w,d2
        POLL
        bne.s   .held
        rts

| The page erase, in one go: every glyph position from the cursor back to
| the page's first is blanked, each earlier line from msg_text_right to
| its start; the line at msg_wide_row returns the lines above it beside
| the graphic. In: the text area. Out: the cursor at the page's first
| position, msg_line_mode as at the page's top. Clobbers D1, D5-D7.
        CHANGES func_0A18DC, d1, d5, d6, d7
func_0A18DC:
        clr.w   (msg_saved_cells).w
.cell:
        bsr.w   func_0A1774                | blank the glyph position
        move.w  (msg_line_start).w,d1
        tst.b   (msg_line_mode).w
        ble.s   .line_start
        move.w  (msg_text_left).w,d1
.line_start:
        cmp.w   (msg_cursor_col).w,d1
        beq.s   .row
        move.w  (msg_cursor_col).w,d1
        subq.w  #2,d1
        andi.w  #0x007E,d1
        move.w  d1,(msg_cursor_col).w
        bra.s   .cell
| Two rows up at a time to msg_text_top: a row between lines never meets
| it and runs round the plane (no frame passes meanwhile).
.row:
        move.w  (msg_cursor_row).w,d1
        cmp.w   (msg_text_top).w,d1
        beq.s   .done
        tst.b   (msg_line_mode).w
        ble.s   .up
        cmp.w   (msg_wide_row).w,d1
        bne.s   .up
        clr.b   (msg_line_mode).w          | back beside the graphic
.up:
        subi.w  #0x0100,d1
        andi.w  #0x0F80,d1
        move.w  d1,(msg_cursor_row).w
        move.w  (msg_text_right).w,(msg_cursor_col).w
        bra.w   .cell
.done:
        rts
        ENDS_AT func_0A1872, 0x0A1872, 0x0A193A
