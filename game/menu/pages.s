| The menu pages' handlers, called by the engine every frame (but in the
| scrolling-text mode): the prompt blinker, 16 frames shown and 16 blanked,
| and the page state machine, which takes the page's item records one at a
| time: each waits its delay, comes up in palette line 3 with a flash that
| fades into its own line's colours, and is printed again in its own
| attribute once the fade is over. The item print chooses a text, the
| level's name or one of the status page's six number lines.
|
| A page record (12 bytes): delay (negative ends the list), attribute,
| column, row, item (negative: the level's name; 1-6: a number line;
| otherwise a string's address). The state machine keeps the address after
| the record in USP between its calls.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BC93A
| The prompt blinker: nothing without a prompt, nor before the page is
| complete for a negative prompt mode; on the status page it waits for
| plane B's rise (erased as it starts, the fixed prompt once it is up).
| Clobbers D0-D3, A0, A1 and what the printer changes.
        CHANGES func_0BC93A, d0, func_0BC9B2, func_0BC99C
func_0BC93A:
        move.w  (menu_prompt_mode).w,d0
        beq.s   .quiet
        bpl.s   .shown                     | at once
        tst.b   (menu_page_state).w
        bpl.s   .quiet                     | not before the page is complete
.shown: tst.b   (menu_mode).w
        bne.s   .blink
        move.w  (layer_b+layer_vscroll).w,d0
        beq.s   .blink
        cmpi.w  #2,d0
        beq.w   func_0BC9B2                | the rise starts: erased
        cmpi.w  #32,d0
        bne.s   .quiet
        move.l  #status_prompt_text,(menu_prompt_text).w
        move.w  #0xC000,(menu_prompt_attr).w
        move.w  #7,(menu_prompt_column).w
        move.w  #23,(menu_prompt_row).w
.blink: addq.w  #1,(loop_frame_counter).w
        move.w  #0xC000,(text_plane_base).w
        btst    #4,(loop_frame_counter+1).w
        bne.w   func_0BC9B2                | the blank half
        move.l  (menu_prompt_text).w,(text_ptr).w
        bra.w   func_0BC99C
.quiet: rts

| The prompt printed: its attribute and column (the margin) as one long,
| the cursor at its column and row. In: text_ptr.
        CHANGES func_0BC99C, func_0B60B0
func_0BC99C:
        move.l  (menu_prompt_attr).w,(text_attr).w
        move.w  (menu_prompt_column).w,(text_cursor).w
        move.w  (menu_prompt_row).w,(text_cursor+2).w
        bra.w   func_0B60B0

| The prompt erased: a space for every byte of it, printed in its place.
        CHANGES func_0BC9B2, a0, a1, func_0BC99C
func_0BC9B2:
        movea.l (menu_prompt_text).w,a0
        lea     (prompt_blank_buffer).w,a1
.space: tst.b   (a0)+
        beq.s   .spaced
        move.b  #0x20,(a1)+
        bra.s   .space
.spaced:
        clr.b   (a1)
        move.l  #prompt_blank_buffer,(text_ptr).w
        bsr.s   func_0BC99C
        CHANGES func_0BC9D0
func_0BC9D0:
        rts

| The page state machine: idle while a palette fade runs or once the page
| is complete; else its state's routine by the table below.
        CHANGES func_0BC9D2, d0, func_0BC9F8, func_0BCA16, func_0BCBCE
func_0BC9D2:
        tst.b   (palette_fade_count).w
        bne.s   .idle
        moveq   #0,d0
        move.b  (menu_page_state).l,d0
        bmi.s   .idle
        add.w   d0,d0
        add.w   d0,d0
        jmp     func_0BC9EC(pc,d0.w)
.idle:  rts

        CHANGES func_0BC9EC, func_0BC9F8
func_0BC9EC:
        bra.w   func_0BC9F8                | 0: fetch
        CHANGES func_0BC9F0, func_0BCA16
func_0BC9F0:
        bra.w   func_0BCA16                | 1: wait and reveal
        CHANGES func_0BC9F4, func_0BCBCE
func_0BC9F4:
        bra.w   func_0BCBCE                | 2: final print

| State 0: the next record's delay added to what the last countdown left
| (floored at 0), the pointer on its attribute; on into state 1. A
| negative delay completes the page, the pointer left on it.
        CHANGES func_0BC9F8, d0, a0, func_0BCBEC, func_0BCA16
func_0BC9F8:
        movea.l (menu_desc_ptr).w,a0
        move.w  (a0)+,d0
        bmi.w   func_0BCBEC
        move.l  a0,(menu_desc_ptr).w
        add.w   d0,(menu_page_delay).w
        bpl.s   .counted
        clr.w   (menu_page_delay).w
.counted:
        move.b  #1,(menu_page_state).w

| State 1: the delay counted down (8 a frame on the status page while a
| button is held); when it runs out the item comes up: its sound (status
| page only), line 3 flashed and set at once, then fading to the default
| palette of the item's own line, and the first print in line 3.
        CHANGES func_0BCA16, d0, d1, d2, a0, a1, usp, func_1FD922, func_0B6AE4, func_0B687E, func_0B697C, func_0BCA82
func_0BCA16:
        moveq   #1,d1
        move.b  (menu_mode).w,d2
        bne.s   .step
        tst.b   (joypad_latch).w
        beq.s   .step
        moveq   #8,d1                      | held: 8 times as fast
.step:  sub.w   d1,(menu_page_delay).w
        bpl.s   func_0BC9D0                | still waiting
        tst.b   d2
        bmi.s   .flash
        move.l  d0,-(sp)
        moveq   #0x3E,d0
        jsr     (func_1FD922).l            | the reveal's sound
        move.l  (sp)+,d0
.flash: move.l  #flash_palette,(palette_source_ptrs+12).w
        jsr     (func_0B6AE4).l            | at once
        move.b  #8,(palette_flags).w       | line 3 to upload
        jsr     (func_0B687E).l
        movea.l (menu_desc_ptr).w,a0
        move.w  (a0)+,d0                   | the attribute
        move.l  a0,usp
        lsr.w   #8,d0
        lsr.w   #3,d0
        andi.w  #0x0C,d0                   | its palette line x 4
        lea     (level_palette_ptrs).w,a1
        move.l  0(a1,d0.w),(palette_source_ptrs+12).w
        jsr     (func_0B697C).l            | the fade to it
        move.w  #0xE000,(text_attr).w
        addq.b  #1,(menu_page_state).w     | 2
        move.l  usp,a0

| The item print: the cursor at the record's column and row on the plane
| at $E000, then by the item long: the level's name, a number line, or a
| text. In: A0 = record + 4, text_attr. Out: A0 = record + 12, USP the
| same but after a hidden number line.
        CHANGES func_0BCA82, d0, a0, func_0BCAC8, func_0BCB0C, func_0BCA9E
func_0BCA82:
        move.w  (a0)+,(text_cursor).w
        move.w  (a0)+,(text_cursor+2).w
        move.w  #0xE000,(text_plane_base).w
        move.l  (a0)+,d0
        tst.l   d0
        bmi.s   func_0BCAC8                | the level's name
        cmpi.l  #8,d0
        bls.s   func_0BCB0C                | a number line

| A text: USP := A0; the cleared-level choice replaced while the level's
| flag byte has bit 7 set; printed. In: D0 = the string, A0.
        CHANGES func_0BCA9E, d0, d1, a1, usp, func_0B60B0
func_0BCA9E:
        move.l  a0,usp
        cmpi.l  #cleared_choice_text,d0
        bne.s   .print_text
        move.w  (progress_level).w,d1
        lsr.w   #1,d1
        lea     (level_flag_table).w,a1
        btst    #7,0(a1,d1.w)
        beq.s   .print_text
        move.l  #cleared_choice_alt_text,d0
.print_text:
        move.l  d0,(text_ptr).w
        bra.w   func_0B60B0

| The level's name, centred on the record's column: the node name of
| record level_number / 2 - 1, or the alternative name of level 18/19
| while option byte $FFFCFB is set.
        CHANGES func_0BCAC8, d0, d1, a1, func_0BD406, func_0BCA9E
func_0BCAC8:
        moveq   #0,d1
        move.w  (level_number).w,d1        | k, a word: the same in both
        lsr.w   #1,d1
        tst.b   (option_bytes).w
        beq.s   .node
        cmpi.w  #9,d1                      | prints, whatever D1 held
        bne.s   .node
        move.l  #level_name_alt_text,d0
        bra.s   .centre
.node:  subq.w  #1,d1
        mulu.w  #14,d1
        lea     (map_node_table).l,a1
        move.l  0(a1,d1.w),d0
        andi.l  #0x00FFFFFF,d0             | the name's address
.centre:
        movea.l d0,a1
        bsr.w   func_0BD406                | its length
        addq.w  #1,d1
        lsr.w   #1,d1
        sub.w   d1,(text_cursor).w
        bra.w   func_0BCA9E

| A number line by the item 1-6 (0, 7 and 8 land where the table's
| arithmetic sends them).
        CHANGES func_0BCB0C, d0, func_0BCB16, func_0BCB1A, func_0BCB1E, func_0BCB22, func_0BCB26, func_0BCB2A
func_0BCB0C:
        subq.w  #1,d0
        add.w   d0,d0
        add.w   d0,d0
        jmp     func_0BCB16(pc,d0.w)

        CHANGES func_0BCB16, func_0BCB2E
func_0BCB16:
        bra.w   func_0BCB2E
        CHANGES func_0BCB1A, func_0BCB40
func_0BCB1A:
        bra.w   func_0BCB40
        CHANGES func_0BCB1E, func_0BCB52
func_0BCB1E:
        bra.w   func_0BCB52
        CHANGES func_0BCB22, func_0BCB64
func_0BCB22:
        bra.w   func_0BCB64
        CHANGES func_0BCB26, func_0BCB8E
func_0BCB26:
        bra.w   func_0BCB8E
        CHANGES func_0BCB2A, func_0BCBAA
func_0BCB2A:
        bra.w   func_0BCBAA

| The number lines: the label, then the value from column 29.
        CHANGES func_0BCB2E, d0, d1, func_0BCA9E, func_0BCBB8
func_0BCB2E:
        move.l  #status_label_1,d0
        bsr.w   func_0BCA9E
        moveq   #0,d1
        move.w  (shared_params).w,d1
        bra.s   func_0BCBB8

        CHANGES func_0BCB40, d0, d1, func_0BCA9E, func_0BCBB8
func_0BCB40:
        move.l  #status_label_2,d0
        bsr.w   func_0BCA9E
        moveq   #0,d1
        move.w  (shared_params+4).w,d1
        bra.s   func_0BCBB8

        CHANGES func_0BCB52, d0, d1, func_0BCA9E, func_0BCBB8
func_0BCB52:
        move.l  #status_label_3,d0
        bsr.w   func_0BCA9E
        moveq   #0,d1
        move.w  (shared_params+8).w,d1
        bra.s   func_0BCBB8

| Line 4, hidden while the word at shared_params+12 is negative: then the
| next record is fetched at once, its delay counted from -4.
        CHANGES func_0BCB64, d0, d1, func_0BCA9E, func_0BCBB8, func_0BC9F8
func_0BCB64:
        tst.w   (shared_params+12).w
        bpl.s   .line
        move.l  a0,(menu_desc_ptr).w
        clr.b   (menu_page_state).w
        move.w  #-4,(menu_page_delay).w
        bra.w   func_0BC9F8
.line:  move.l  #status_label_4,d0
        bsr.w   func_0BCA9E
        moveq   #0,d1
        move.w  (shared_params+12).w,d1
        bra.s   func_0BCBB8

| Line 5, three rows higher while line 4 is hidden.
        CHANGES func_0BCB8E, d0, d1, func_0BCA9E, func_0BCBB8
func_0BCB8E:
        tst.w   (shared_params+12).w
        bpl.s   .row
        subq.w  #3,(text_cursor+2).w
.row:   move.l  #status_label_5,d0
        bsr.w   func_0BCA9E
        moveq   #0,d1
        move.w  (shared_params+16).w,d1
        bra.s   func_0BCBB8

| Line 6: the score.
        CHANGES func_0BCBAA, d0, d1, func_0BCA9E, func_0BCBB8
func_0BCBAA:
        move.l  #status_label_6,d0
        bsr.w   func_0BCA9E
        move.l  (score).w,d1

| The number's decimal text printed from column 29. In: D1 = the value.
        CHANGES func_0BCBB8, func_0B67CC, func_0B60B0
func_0BCBB8:
        bsr.w   func_0B67CC
        move.l  #number_text_buffer,(text_ptr).w
        move.w  #29,(text_cursor).w
        bra.w   func_0B60B0

| State 2, once the fade is over: the item again in its own attribute
| (with priority), then the next record.
        CHANGES func_0BCBCE, d0, a0, func_0BCA82
func_0BCBCE:
        movea.l (menu_desc_ptr).w,a0
        move.w  (a0)+,d0
        ori.w   #0x8000,d0
        move.w  d0,(text_attr).w
        bsr.w   func_0BCA82
        move.l  usp,a0
        move.l  a0,(menu_desc_ptr).w
        clr.b   (menu_page_state).w
        rts

| The page complete.
        CHANGES func_0BCBEC
func_0BCBEC:
        st.b    (menu_page_state).w
        CHANGES func_0BCBF0
func_0BCBF0:
        rts
        ENDS_AT func_0BC93A, 0x0BC93A, 0x0BCBF2
