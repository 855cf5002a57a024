| The end of the game: the level-end dispatch picks one of three endings by
| the progress bits of $FFFCD6, and each ending plays its music, closing
| message and presentation script, then the long ending's screens or the
| closing screen, and goes back to the front end. Each ending has a second
| entry for the game start, which can play it straight from the options
| and leaves the message out. The level story presentation shares the
| presentation state's handling.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A0784
| Level-end dispatch: all eight bits give the best ending, all four high
| bits with a low one missing the middle ending, any high bit missing the
| short ending. In: none. Never returns.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0A0784
func_0A0784:
        clr.b   (presentation_state).w
        move.b  (progress_vars).w,d0
        move.b  d0,d1
        andi.b  #0xF0,d0
        cmpi.b  #0xF0,d0
        bne.s   func_0A0806
        andi.b  #0x0F,d1
        cmpi.b  #0x0F,d1
        bne.w   func_0A083E
        bra.s   func_0A07AC

| The best ending from the game start: no message.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0A07A6
func_0A07A6:
        st.b    (shared_params+32).w
        bra.s   func_0A07B4

| The best ending from the level end; from here on presentation scripts
| ignore Start until the game is initialised again.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0A07AC
func_0A07AC:
        clr.b   (shared_params+32).w
        st.b    (script_skip_flag).w

| The best ending: music 7, the message (unless entered from the game
| start; the hidden mode has its own), the script, the text pages, the
| menu engine's mode-$FD screen and the picture screen, then the front end.
| In: the byte $FFF88C non-zero to leave the message out. Never returns.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0A07B4
func_0A07B4:
        moveq   #7,d0
        jsr     (func_1FD83C).l            | play music
        tst.b   (shared_params+32).w
        bne.s   .script
        move.l  #ending1_message,(sequence_pointer).w
        tst.b   (option_bytes).w
        beq.s   .message
        move.l  #ending1_message_hidden,(sequence_pointer).w
.message:
        bsr.w   func_0A089A                | show the message
.script:
        lea     (ending1_script).l,a0
        jsr     (func_09E5E2).l            | play the script; an abort changes nothing
        jsr     (func_0C4BAA).l            | the text pages
        jsr     (func_0BC4D8).l            | the menu engine's mode-$FD screen
        jsr     (func_0C567C).l            | the picture screen
        jmp     (func_09F4B8).l            | back to the front end

| The short ending from the game start: no message.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0A0800
func_0A0800:
        st.b    (shared_params+32).w
        bra.s   func_0A080A

| The short ending from the level end.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0A0806
func_0A0806:
        clr.b   (shared_params+32).w

| The short ending: music 8, the message (unless entered from the game
| start), the script, then the closing screen.
| In: the byte $FFF88C non-zero to leave the message out. Never returns.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0A080A
func_0A080A:
        moveq   #8,d0
        jsr     (func_1FD83C).l            | play music
        tst.b   (shared_params+32).w
        bne.s   .script
        move.l  #ending2_message,(sequence_pointer).w
        jsr     (func_0A089A).l            | show the message
.script:
        lea     (ending2_script).l,a0
        jsr     (func_09E5E2).l            | play the script
        jmp     (func_0C575E).l            | the closing screen

| The middle ending from the game start: no message.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0A0838
func_0A0838:
        st.b    (shared_params+32).w
        bra.s   func_0A0842

| The middle ending from the level end.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0A083E
func_0A083E:
        clr.b   (shared_params+32).w

| The middle ending: music 9, the message (unless entered from the game
| start), music 8 in any case, the script, then the closing screen.
| In: the byte $FFF88C non-zero to leave the message out. Never returns.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0A0842
func_0A0842:
        moveq   #9,d0
        jsr     (func_1FD83C).l            | play music
        tst.b   (shared_params+32).w
        bne.s   .music
        move.l  #ending3_message,(sequence_pointer).w
        jsr     (func_0A089A).l            | show the message
.music: moveq   #8,d0
        jsr     (func_1FD83C).l
        lea     (ending3_script).l,a0
        jsr     (func_09E5E2).l            | play the script
        jmp     (func_0C575E).l            | the closing screen

| The level story: music 9 and its presentation script, played outside
| level play (presentation_state 0) and with the state restored after.
| In: none. Out: none. Clobbers D0, A0, what the music and the script
| change, and the byte $FFF88C.
        CHANGES func_0A0878, d0, a0, func_1FD83C, func_09E5E2
func_0A0878:
        move.b  (presentation_state).w,(shared_params+32).w
        clr.b   (presentation_state).w
        moveq   #9,d0
        jsr     (func_1FD83C).l            | play music
        lea     level_story_script(pc),a0
        bsr.w   func_09E5E2                | play the script
        move.b  (shared_params+32).w,(presentation_state).w
        rts
