| The options page: up to six lines of settings over the star field, the
| current line's label blinking. Every button acts on the frame on which it
| is no longer held: Up and Down move the cursor, A, B and C run the current
| line's routines from the cartridge's per-line tables, Start goes back to
| the title screen.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

| The assembler stops when a block of code runs into the cartridge data that
| follows it.
        .macro  ENDS_BEFORE entry, at, limit
        .if     . - \entry > \limit - \at
        .error  "the code runs into the data that follows it"
        .endif
        .endm

        CODE    0x09FB74
| Builds the page: the music and sound tests reset, the shared front-end
| set-up, the page texts and the values of lines 0-2, lines 3 and 4 and the
| information line with the extra options, line 5 with option byte $FFFCFB
| as well, the palettes fading in, the cursor on line 0 and the last line.
| Runs on into the frame loop.
        CHANGES func_09FB74, func_0A06EA, func_0B60B0, func_09FFFA, func_09FF34, func_0A002A, func_0A00E2, func_0A0248, func_09FA6E, func_0A005A, func_0B697C, func_09FC6E
func_09FB74:
        clr.w   (music_test_index).w
        move.w  #1,(sound_test_id).w
        bsr.w   func_0A06EA
        | The first text keeps whatever text attribute is in force.
        move.l  #options_title_text,(text_ptr).w
        move.w  #0xC000,(text_plane_base).w
        jsr     (func_0B60B0).l
        move.w  #0xC000,(text_attr).w
        move.l  #options_text_a,(text_ptr).w
        jsr     (func_0B60B0).l
        move.l  #options_text_b,(text_ptr).w
        jsr     (func_0B60B0).l
        move.l  #options_text_c,(text_ptr).w
        jsr     (func_0B60B0).l
        bsr.w   func_09FFFA
        bsr.w   func_09FF34
        bsr.w   func_0A002A
        tst.b   (extra_options_flag).w
        beq.s   .palettes
        move.w  #0xC000,(text_attr).w
        move.l  #options_text_music,(text_ptr).w
        jsr     (func_0B60B0).l
        move.l  #options_text_sound,(text_ptr).w
        jsr     (func_0B60B0).l
        bsr.w   func_0A00E2
        bsr.w   func_0A0248
        move.w  #0xE000,(text_attr).w
        bsr.w   func_09FA6E
        tst.b   (option_bytes).w
        beq.s   .palettes
        move.w  #0xC000,(text_attr).w
        move.l  #options_text_option_word,(text_ptr).w
        jsr     (func_0B60B0).l
        bsr.w   func_0A005A
.palettes:
        move.l  #front_palette_a,(palette_source_ptrs).w
        move.l  #front_palette_b,(palette_source_ptrs+4).w
        move.l  #front_palette_c,(palette_source_ptrs+8).w
        move.l  #front_palette_d,(palette_source_ptrs+12).w
        jsr     (func_0B697C).l
        clr.w   (joypad_latch).w
        clr.w   (menu_cursor).w
        moveq   #2,d0
        tst.b   (extra_options_flag).w
        beq.s   .last
        moveq   #4,d0
        tst.b   (option_bytes).w
        beq.s   .last
        moveq   #5,d0
.last:  move.w  d0,(menu_last_index).w
        ENDS_AT func_09FB74, 0x09FB74, 0x09FC6E

        CODE    0x09FC6E
| One frame of the page: the frame's services, the previous button code, the
| stars, then this frame's code from the first held of Up, Down, Start, A,
| B and C (4 to 24; Left and Right are not read). A code that is no longer
| there with nothing else held acts, through the stub table that follows;
| any other frame goes straight to the redraw.
        CHANGES func_09FC6E, d0, func_0B61C0, func_0B5D3E, func_0B6A4A, func_0B687E, func_0BD14C, func_0BD1F8, func_09FD72, func_09FD0C, func_09FD10, func_09FD14, func_09FD18, func_09FD1C, func_09FD20
func_09FC6E:
        jsr     (func_0B61C0).l
        jsr     (func_0B5D3E).l
        jsr     (func_0B6A4A).l
        jsr     (func_0B687E).l
        move.b  (joypad_latch).w,(joypad_latch+1).w
        clr.b   (joypad_latch).w
        jsr     (func_0BD14C).l
        jsr     (func_0BD1F8).l
        move.w  (menu_cursor).w,(menu_cursor_prev).w
        moveq   #4,d0
        tst.b   (button_flags+4).w             | Up
        bne.s   .code
        moveq   #8,d0
        tst.b   (button_flags+5).w             | Down
        bne.s   .code
        moveq   #12,d0
        tst.b   (button_flags).w               | Start
        bne.s   .code
        moveq   #16,d0
        tst.b   (button_flags+1).w             | A
        bne.s   .code
        moveq   #20,d0
        tst.b   (button_flags+2).w             | B
        bne.s   .code
        moveq   #24,d0
        tst.b   (button_flags+3).w             | C
        beq.s   .act
.code:  move.b  d0,(joypad_latch).w
.act:   tst.b   (joypad_latch).w
        bne.w   func_09FD72
        moveq   #0,d0
        move.b  (joypad_latch+1).w,d0
        beq.w   func_09FD72
        subq.w  #4,d0
        lea     func_09FD0C(pc),a0
        jmp     0(a0,d0.w)
        ENDS_BEFORE func_09FC6E, 0x09FC6E, 0x09FD0C

        CODE    0x09FD0C
| The action of each released button, by its code - 4.
        CHANGES func_09FD0C, func_09FD24
func_09FD0C:
        bra.w   func_09FD24                    | Up
        CHANGES func_09FD10, func_09FD32
func_09FD10:
        bra.w   func_09FD32                    | Down
        CHANGES func_09FD14, func_09FD46
func_09FD14:
        bra.w   func_09FD46                    | Start
        CHANGES func_09FD18, func_09FD4A
func_09FD18:
        bra.w   func_09FD4A                    | A
        CHANGES func_09FD1C, func_09FD58
func_09FD1C:
        bra.w   func_09FD58                    | B
        CHANGES func_09FD20, func_09FD66
func_09FD20:
        bra.w   func_09FD66                    | C

| Up: the line above, from line 0 the last line.
        CHANGES func_09FD24, func_09FD72
func_09FD24:
        subq.w  #1,(menu_cursor).w
        bpl.s   func_09FD72
        move.w  (menu_last_index).w,(menu_cursor).w
        bra.s   func_09FD72

| Down: the line below, from the last line line 0.
        CHANGES func_09FD32, func_09FD72
func_09FD32:
        addq.w  #1,(menu_cursor).w
        move.w  (menu_last_index).w,d0
        cmp.w   (menu_cursor).w,d0
        bcc.s   func_09FD72
        clr.w   (menu_cursor).w
        bra.s   func_09FD72

| Start: back to the title screen; the options stay as set.
        CHANGES func_09FD46, func_09F50A
func_09FD46:
        jmp     func_09F50A(pc)

| A and B: the current line's routine from the A or B table, then the
| redraw. C calls its routine last, so that it returns into the redraw.
        CHANGES func_09FD4A, d0, func_09FD72
func_09FD4A:
        move.w  (menu_cursor).w,d0
        lsl.w   #2,d0
        movea.l options_a_routines(pc,d0.w),a0
        jsr     (a0)
        bra.s   func_09FD72

        CHANGES func_09FD58, d0, func_09FD72
func_09FD58:
        move.w  (menu_cursor).w,d0
        lsl.w   #2,d0
        movea.l options_b_routines(pc,d0.w),a0
        jsr     (a0)
        bra.s   func_09FD72

        CHANGES func_09FD66, d0, func_09FD72
func_09FD66:
        move.w  (menu_cursor).w,d0
        lsl.w   #2,d0
        movea.l options_c_routines(pc,d0.w),a0
        jsr     (a0)

| The redraw: the labels, then the current line's value printed again (so a
| changed value shows at once), and the next frame.
        CHANGES func_09FD72, d0, func_09FEC4, func_09FC6E
func_09FD72:
        bsr.w   func_09FEC4
        move.w  (menu_cursor).w,d0
        lsl.w   #2,d0
        movea.l options_value_printers(pc,d0.w),a0
        jsr     (a0)
        bra.w   func_09FC6E
        ENDS_BEFORE func_09FD0C, 0x09FD0C, 0x09FD86

        CODE    0x09FDE6
| The value steps of the page's lines: each steps its option by one and
| replaces a value that left the range. No arguments; change only their
| option (and the flags).
        CHANGES func_09FDE6
func_09FDE6:
        addq.b  #1,(sound_option).w
        cmpi.b  #3,(sound_option).w
        bcs.s   .kept
        clr.b   (sound_option).w
.kept:  rts

        CHANGES func_09FDF8
func_09FDF8:
        subq.b  #1,(sound_option).w
        bpl.s   .kept
        move.b  #2,(sound_option).w
.kept:  rts

        CHANGES func_09FE06
func_09FE06:
        addq.b  #1,(control_layout).w
        cmpi.b  #4,(control_layout).w
        bcs.s   .kept
        clr.b   (control_layout).w
.kept:  rts

        CHANGES func_09FE18
func_09FE18:
        subq.b  #1,(control_layout).w
        bpl.s   .kept
        move.b  #3,(control_layout).w
.kept:  rts

| Skipping messages on or off.
        CHANGES func_09FE26
func_09FE26:
        not.b   (skip_messages_option).w
        rts

        CHANGES func_09FE2C
func_09FE2C:
        addq.w  #1,(music_test_index).w
        cmpi.w  #14,(music_test_index).w
        bcs.s   .kept
        clr.w   (music_test_index).w
.kept:  rts

        CHANGES func_09FE3E
func_09FE3E:
        subq.w  #1,(music_test_index).w
        bpl.s   .kept
        move.w  #13,(music_test_index).w
.kept:  rts

| The sound test runs 1-71 and never shows 0.
        CHANGES func_09FE4C
func_09FE4C:
        addq.w  #1,(sound_test_id).w
        cmpi.w  #72,(sound_test_id).w
        bcs.s   .kept
        move.w  #1,(sound_test_id).w
.kept:  rts

        CHANGES func_09FE60
func_09FE60:
        subq.w  #1,(sound_test_id).w
        bne.s   .kept
        move.w  #71,(sound_test_id).w
.kept:  rts

        CHANGES func_09FE6E
func_09FE6E:
        addq.w  #1,(option_word).w
        cmpi.w  #114,(option_word).w
        bls.s   .kept
        clr.w   (option_word).w
.kept:  rts

        CHANGES func_09FE80
func_09FE80:
        subq.w  #1,(option_word).w
        bpl.s   .kept
        move.w  #114,(option_word).w
.kept:  rts

| Plays the sound test's id as an effect; returns from the sound API.
        CHANGES func_09FE8E, d0, func_1FD922
func_09FE8E:
        move.w  (sound_test_id).w,d0
        jmp     (func_1FD922).l
        ENDS_AT func_09FDE6, 0x09FDE6, 0x09FE98

        CODE    0x09FE98
| Plays the music that the music test's entry names (not the index itself);
| returns from the sound API.
        CHANGES func_09FE98, d0, func_1FD83C
func_09FE98:
        move.w  (music_test_index).w,d0
        add.w   d0,d0
        move.w  music_test_numbers(pc,d0.w),d0
        jmp     (func_1FD83C).l
        ENDS_BEFORE func_09FE98, 0x09FE98, 0x09FEA8
