| The main menu's three actions, entered by a jump from the title screen
| with the title's return address already gone: each fades the title out
| while title frames keep running and goes on to the next part of the
| program without returning. The password action also knows the two hidden
| access codes, and the options action a held-button combination.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x09F846
| New game: the music fades out (a step every fourth frame), the pad port is
| chosen by who holds Start, the title fades to black, the player lets go of
| Start, A, B and C, the music fade ends, and the game starts.
        CHANGES func_09F846, func_1FDC52, func_0B6E80, func_0B6B38, func_09F810, func_0B67AC, func_0B7042
func_09F846:
        jsr     (func_1FDC52).l
        jsr     (func_0B6E80).l
        jsr     (func_0B6B38).l
        bsr.s   func_09F810
        jsr     (func_0B67AC).l
.music: tst.b   (music_fade_active).w
        POLL
        bmi.s   .music
        jmp     (func_0B7042).l

| Options: the title fades to black, then the page waits for Start to be let
| go. The buttons held at that moment open the page's extra lines when they
| are exactly the hidden combination; Start is taken out of the held byte.
| Once Start, A, B and C are all let go the options page opens.
        CHANGES func_09F86C, d0, func_0B6B38, func_09F810, func_0B67AC, func_09FB74
func_09F86C:
        jsr     (func_0B6B38).l
        bsr.s   func_09F810
.start: tst.b   (button_flags).w
        POLL
        bne.s   .start
        move.b  (joypad_buttons).w,d0
        andi.b  #0x7F,(joypad_buttons).w
        cmpi.b  #extra_options_buttons,d0
        bne.s   .release
        move.b  #0xFF,(extra_options_flag).w
.release:
        jsr     (func_0B67AC).l
        bra.w   func_09FB74

| Password: the title fades to black and the password entry screen runs. An
| accepted password fades out and starts the game from the progress it
| restored. Otherwise the first four characters are compared with the two
| hidden codes: the first switches character_select on (and option byte
| $FFFD06 with its fifth character); the second switches $FFFCFB on and sets
| each of nine option bytes by whether its character is among characters
| 5-13, then settles the pairs that exclude each other. Any other entry
| leaves everything as it was. All three return to the title screen.
        CHANGES func_09F89A, a0, func_0B6B38, func_09F810, func_0C14B0, func_0C1E7A, func_0B707C, func_1FD922, func_09F972, func_09F986
func_09F89A:
        jsr     (func_0B6B38).l
        bsr.w   func_09F810
        jsr     (func_0C14B0).l
        tst.b   (password_leave_flag).l
        ble.s   .codes
        jsr     (func_0B6B38).l
        jsr     (func_0C1E7A).l
        jmp     (func_0B707C).l
.codes: lea     (password_chars).w,a0
        cmpi.l  #special_code_first,(a0)
        bne.s   .second
        move.l  d0,-(sp)
        moveq   #41,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        st      (character_select).w
        cmpi.b  #special_code_first_fifth,(password_chars+4).w
        bne.s   .first_done
        st      (option_bytes+11).w            | $FFFD06
.first_done:
        bra.w   func_09F986
.second:
        cmpi.l  #special_code_second,(a0)+
        bne.w   func_09F986
        move.l  d0,-(sp)
        moveq   #38,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        st      (option_bytes).w               | $FFFCFB
        moveq   #special_char_fd01,d0
        bsr.s   func_09F972
        sne     (option_bytes+6).w             | $FFFD01
        tst.b   (option_bytes+6).w
        beq.s   .fcfc
        clr.b   (option_bytes).w               | $FFFD01 turns $FFFCFB off again
.fcfc:  moveq   #special_char_fcfc,d0
        bsr.s   func_09F972
        sne     (option_bytes+1).w             | $FFFCFC
        moveq   #special_char_fcfd,d0
        bsr.s   func_09F972
        sne     (option_bytes+2).w             | $FFFCFD
        moveq   #special_char_fcfe,d0
        bsr.s   func_09F972
        sne     (option_bytes+3).w             | $FFFCFE
        moveq   #special_char_fcff,d0
        bsr.s   func_09F972
        sne     (option_bytes+4).w             | $FFFCFF
        moveq   #special_char_fd02,d0
        bsr.s   func_09F972
        sne     (option_bytes+7).w             | $FFFD02
        moveq   #special_char_fd03,d0
        bsr.s   func_09F972
        sne     (option_bytes+8).w             | $FFFD03
        moveq   #special_char_fd04,d0
        bsr.s   func_09F972
        sne     (option_bytes+9).w             | $FFFD04
        moveq   #special_char_fd05,d0
        bsr.s   func_09F972
        sne     (option_bytes+10).w            | $FFFD05
        tst.b   (option_bytes+3).w
        beq.s   .character
        clr.b   (option_bytes+6).w             | $FFFCFE wins over $FFFD01
.character:
        tst.b   (character_select).w
        beq.s   .done
        clr.b   (option_bytes+8).w             | no $FFFD03 with character_select
.done:  bra.s   func_09F986

| Looks for the byte D0.b among the nine bytes from A0. Out: D0 = 1 with Z
| clear when it is there, D0 = 0 with Z set when not. A0 kept; clobbers A1
| and D7.
        CHANGES func_09F972, d0, d7, a1
func_09F972:
        movea.l a0,a1
        moveq   #8,d7
.look:  cmp.b   (a1)+,d0
        dbeq    d7,.look
        beq.s   .found
        moveq   #0,d0
        rts
.found: moveq   #1,d0
        rts

| Back to the title screen, and from there the top-level loop.
        CHANGES func_09F986, func_09F50A
func_09F986:
        jmp     func_09F50A(pc)
