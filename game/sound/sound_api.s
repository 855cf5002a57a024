| The game's sound API: every screen, object and level routine asks for
| effects and music here, and the vertical-blank handler ticks it once a
| frame. It reaches the Z80 driver only through the driver's entry table,
| whose slots it calls by address.
|
| Effects: FM/PSG effects meet a per-frame priority rule (the first of a
| frame passes with any priority above 0, each further one must beat the
| best so far, a repeat of the accepted one is dropped; the tick forgets
| them at the next blank); sampled effects go to a voice slot. While a level
| is played a lost life refuses every effect, and the effect option lets
| only the entries marked $00FF through. For two blanks after a music start
| every effect is refused. Music: the music option plays 9 for 10-14 in a
| level; each song gets its channel set-up, volume levels and loop flag.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x1FD800
| Sound start-up, once from the game initialisation: the driver start
| (every register saved around it), the driver's parameters, channel 5's
| level 16, and the API's variables: no effect this frame, effects accepted.
| In: none. Out: D0, D1, D7 and A0 changed.
        CHANGES func_1FD800, d0, d1, d7, a0
func_1FD800:
        movem.l d0-d7/a0-a6,-(sp)
        jsr     (func_184B30).l            | the driver start
        movem.l (sp)+,d0-d7/a0-a6
        moveq   #4,d0
        jsr     (func_184B04).l
        jsr     (func_184B20).l
        moveq   #127,d0
        jsr     (func_184AF8).l
        moveq   #16,d0
        moveq   #32,d1                     | channel 5 only
        jsr     (func_184B14).l
        clr.w   (sfx_current_id).w
        clr.w   (sfx_current_priority).w
        st.b    (sfx_enable).w
        rts

| Play music. In level play with the music option 1, numbers 10-14 play as
| 9. Waits while the last music start is less than two blanks old, then
| starts the song with its channel set-up: 0-8 with no channel flag and
| level 14 on channels 0-4; the option's 9 and above with flags and level 14
| on channels 0-4; any other 9 and above with channel 4's flag, level 15 on
| channel 4 and 14 on channels 0-3. The loop flag comes from the song's byte
| of music_loop_table. A running fade goes on.
| In: D0.w = music number. Out: D0 changed, the rest kept.
        CHANGES func_1FD83C, d0
func_1FD83C:
        tst.b   (presentation_state).w
        ble.s   .wait
        cmpi.w  #9,d0
        bls.s   .wait
        cmpi.b  #1,(sound_option).w
        bne.s   .wait
        cmpi.w  #15,d0
        beq.s   .wait
        moveq   #9,d0
.wait:  tst.b   (sfx_enable).w
        bmi.s   .start
        jsr     (func_0B61C0).l            | the next vertical blank
        bra.s   .wait
.start: movem.l d1-d7/a0-a6,-(sp)
        move.w  d0,(music_current).w
        jsr     (func_184B34).l            | the song start
        cmpi.w  #9,(music_current).w
        bcs.s   .plain
        cmpi.w  #15,(music_current).w
        beq.s   .split
        cmpi.b  #1,(sound_option).w
        bne.s   .split
        tst.b   (presentation_state).w
        ble.s   .split
        moveq   #31,d0
        jsr     (func_184B24).l
        bra.s   .level
.plain: moveq   #0,d0
        jsr     (func_184B24).l
.level: moveq   #14,d0
        move.w  d0,(music_volume).w
        move.w  d0,(music_volume+2).w
        moveq   #31,d1                     | channels 0-4
        jsr     (func_184B14).l
        bra.s   .loop
.split: moveq   #16,d0
        jsr     (func_184B24).l
        moveq   #15,d0
        move.w  d0,(music_volume).w
        moveq   #16,d1                     | channel 4
        jsr     (func_184B14).l
        moveq   #14,d0
        move.w  d0,(music_volume+2).w
        moveq   #15,d1                     | channels 0-3
        jsr     (func_184B14).l
.loop:  move.w  (music_current).w,d0
        lea     music_loop_table(pc),a0
        move.b  (a0,d0.w),d0
        beq.s   .once
        jsr     (func_184AF4).l            | the song loops
        bra.s   .done
.once:  jsr     (func_184AF0).l
.done:  movem.l (sp)+,d1-d7/a0-a6
        move.b  #2,(sfx_enable).w
        rts

        CODE    0x1FD922
| Play sound effect. Returns at once, saving nothing, while effects are
| refused (sfx_enable not negative) and for the id accepted this frame.
| In level play (presentation_state above 0) a lost life refuses every
| effect, and the effect option 2 every entry whose priority word is not
| $00FF. An FM/PSG entry (its first word negative) is refused while the
| music is 0-8 and unless its priority beats this frame's best; it is sent
| to the effect command with D0 = the entry's first word above its effect
| number sign-extended, D1.w = the priority. A sample entry goes to a voice
| slot (A0 the sample, D0 its length, D1 = 4, D2 the priority), whose number
| is kept in voice_slot_last.
| In: D0.w = effect id. Out: D1-D7/A0-A6 kept; D0 unchanged when refused,
| else as the entry left it.
        CHANGES func_1FD922, d0
func_1FD922:
        tst.b   (sfx_enable).w
        bpl.s   .out
        cmp.w   (sfx_current_id).w,d0
        beq.s   .out
        movem.l d1-d7/a0-a6,-(sp)
        move.w  d0,d1
        lsl.w   #3,d1
        lea     sound_effect_table(pc),a1
        adda.w  d1,a1                      | the id x 8, sign-extended
        tst.b   (presentation_state).w
        ble.s   .kind
        tst.b   (life_lost_flag).w
        bne.s   .done
        cmpi.b  #2,(sound_option).w
        bne.s   .kind
        cmpi.w  #0x00FF,sfx_entry_priority(a1)
        bne.s   .done
.kind:  tst.w   (a1)
        bpl.s   .sample
        cmpi.w  #9,(music_current).w
        bcs.s   .done
        move.w  sfx_entry_priority(a1),d1
        cmp.w   (sfx_current_priority).w,d1
        bls.s   .done
        move.w  d0,(sfx_current_id).w
        move.w  d1,(sfx_current_priority).w
        move.l  (a1),d0
        move.b  3(a1),d0
        ext.w   d0                         | the effect number; D1.w is the priority
        jsr     (func_184B2C).l            | the effect command
        bra.s   .done
.sample:
        movea.l (a1),a0
        moveq   #4,d1
        move.w  sfx_entry_priority(a1),d2
        moveq   #0,d0
        move.w  sfx_entry_length(a1),d0
        jsr     (func_184B18).l            | the voice slot start
        move.w  d0,(voice_slot_last).w
.done:  movem.l (sp)+,d1-d7/a0-a6
.out:   rts

        CODE    0x1FDBE6
| Stop music: stop codes 0 to 4 to the driver, then this frame's effect
| forgotten; music_current and the volume levels stay.
| In: none. Out: all registers kept.
        CHANGES func_1FDBE6
func_1FDBE6:
        movem.l d0-d7/a0-a6,-(sp)
        moveq   #0,d0
        jsr     (func_184B08).l
        moveq   #1,d0
        jsr     (func_184B08).l
        moveq   #2,d0
        jsr     (func_184B08).l
        moveq   #3,d0
        jsr     (func_184B08).l
        moveq   #4,d0
        jsr     (func_184B08).l
        movem.l (sp)+,d0-d7/a0-a6
        clr.w   (sfx_current_id).w
        clr.w   (sfx_current_priority).w
        rts

| The vertical-blank tick: the driver handshake (sound_busy_flag $FF when
| the driver's status was set), a fade step while a fade runs, this frame's
| effect forgotten, and sfx_enable stepped: $FF stays, any value not
| negative goes to 0, and 0 to $FF, so effects come back two ticks after a
| music start. In: none. Out: D0, D1, D7 and A0 changed when a fade step
| ran.
        CHANGES func_1FDC20, d0, d1, d7, a0
func_1FDC20:
        jsr     (func_184B1C).l            | the handshake
        sne.b   (sound_busy_flag).w
        tst.b   (music_fade_active).w
        bpl.s   .forget
        bsr.w   func_1FDC66
.forget:
        clr.w   (sfx_current_id).w
        clr.w   (sfx_current_priority).w
        subq.b  #1,(sfx_enable).w
        smi.b   (sfx_enable).w
        rts

        CODE    0x1FDC4A
| Fade start, one step every second frame. In: none. Out: D0 changed.
        CHANGES func_1FDC4A, d0
func_1FDC4A:
        move.w  #1,(music_fade_step_size).w
        bra.s   func_1FDC58

| Fade start, one step every fourth frame; runs into the common tail.
| In: none. Out: D0 changed.
        CHANGES func_1FDC52, d0
func_1FDC52:
        move.w  #3,(music_fade_step_size).w

| The fade starts' common tail: the fade runs, and the driver gets code 5.
| In: none. Out: D0 changed.
        CHANGES func_1FDC58, d0
func_1FDC58:
        st.b    (music_fade_active).w
        moveq   #5,d0
        jsr     (func_184B08).l
        rts

| One fade step, from the tick while a fade runs, on frames whose counter
| has the step size's bits clear: both volume levels down by 1, not below
| 0; once both were already 0 the fade has ended (music_fade_active := 1)
| and the music is stopped. Both levels go to the driver every step.
| In: none. Out: D0, D1, D7 and A0 changed.
        CHANGES func_1FDC66, d0, d1, d7, a0
func_1FDC66:
        move.w  (frame_counter).w,d0
        and.w   (music_fade_step_size).w,d0
        bne.s   .out
        moveq   #2,d0                      | levels still above 0
        moveq   #0,d1
        subq.w  #1,(music_volume).w
        bpl.s   .second
        subq.w  #1,d0
        clr.w   (music_volume).w
.second:
        subq.w  #1,(music_volume+2).w
        bpl.s   .count
        subq.w  #1,d0
        clr.w   (music_volume+2).w
.count: tst.w   d0
        beq.s   .end
        st.b    (music_fade_active).w
        bra.s   .send
.end:   move.b  #1,(music_fade_active).w
        bsr.w   func_1FDBE6
.send:  move.w  (music_volume).w,d0
        moveq   #16,d1                     | channel 4
        jsr     (func_184B14).l
        move.w  (music_volume+2).w,d0
        moveq   #15,d1                     | channels 0-3
        jsr     (func_184B14).l
.out:   rts
