| The status page's tally and its prizes. Once the page's records are
| printed the engine calls the tally driver every frame; the driver waits
| out its delay, then runs the current line: a line's count is turned into
| points, shown with a flash of palette line 3 and a sound, and counted
| down into the total and the score with a ticking sound, an eighth of what
| is left a frame (a half with a button held). A line that earns nothing
| shows its text twice instead. On the third line a count that reaches the
| level's threshold earns a points bonus or a prize from the prize table:
| lives, health or a bonus for the next level start, laid out as icons on
| plane B with a pause after each while the stars move on.
|
| The line values lie in shared_params: +0, +4 and +8 the counts of lines
| 0-2, made into longs of points when a line starts; +12 the fourth line's
| word; +16 the running total.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BCCAE
| The tally driver, once a frame: nothing at all while a palette fade runs
| (the flash's fade holds the tally still); the printer on plane B; once
| the wait has counted its delay below 0 (8 a frame with a button held),
| the current line's routine, in this same call.
| In: A6. Clobbers D0 and what the line's routine changes.
        CHANGES func_0BCCAE, d0, func_0BCCE8, func_0BCCEC, func_0BCCF0
func_0BCCAE:
        tst.b   (palette_fade_count).w
        bne.w   func_0BCFE2
        move.w  #0xE000,(text_plane_base).w
        tst.b   (menu_tally_wait).w
        bmi.w   func_0BCFE2                | the tally is over
        beq.s   .line
        moveq   #1,d0
        tst.b   (joypad_latch).w
        beq.s   .count
        moveq   #8,d0                      | held: 8 times as fast
.count: sub.w   d0,(menu_tally_delay).w
        bpl.w   func_0BCFE2                | still waiting
        clr.b   (menu_tally_wait).w
.line:  move.w  (menu_tally_step).w,d0
        add.w   d0,d0
        add.w   d0,d0
        jmp     func_0BCCE8(pc,d0.w)

| The lines by menu_tally_step: the first three here, the fourth's entry
| follows them.
        CHANGES func_0BCCE8, func_0BCD5E
func_0BCCE8:
        bra.w   func_0BCD5E
        CHANGES func_0BCCEC, func_0BCD9C
func_0BCCEC:
        bra.w   func_0BCD9C
        CHANGES func_0BCCF0, func_0BCDC6
func_0BCCF0:
        bra.w   func_0BCDC6
        ENDS_AT func_0BCCAE, 0x0BCCAE, 0x0BCCF4

        CODE    0x0BCD5E
| Line 0 on row 7, the level's first counter at a hundred points each: at
| its start the points, or the text of a line that earns nothing when
| there are none; then a counting step a frame; after nothing, the text
| again in palette line 1 and on to the next line.
        CHANGES func_0BCD5E, d1, a1, func_0BCFE4, func_0BD0C6, func_0BD082, func_0BD0B4, func_0BD0EE, func_0BD100
func_0BCD5E:
        move.w  #7,(text_cursor+2).w
        tst.b   (menu_tally_state).w
        bmi.s   .counting
        bne.s   .nothing
        moveq   #0,d1
        move.w  (shared_params).w,d1
        mulu.w  #100,d1
        move.l  d1,(shared_params).w       | the line's points
        beq.w   func_0BD0C6
        bsr.w   func_0BD082
        bra.w   func_0BD0B4
.counting:
        lea     (shared_params).w,a1
        bra.w   func_0BCFE4
.nothing:
        move.w  #0xA000,(text_attr).w
        bsr.w   func_0BD0EE
        bra.w   func_0BD100

| Line 1 on row 10, the energy left at a thousand points each; it always
| earns something.
        CHANGES func_0BCD9C, d1, a1, func_0BCFE4, func_0BD082, func_0BD0B4
func_0BCD9C:
        move.w  #10,(text_cursor+2).w
        tst.b   (menu_tally_state).w
        bpl.s   .start
        lea     (shared_params+4).w,a1
        bra.w   func_0BCFE4
.start: moveq   #0,d1
        move.w  (shared_params+4).w,d1
        mulu.w  #1000,d1
        move.l  d1,(shared_params+4).w
        bsr.w   func_0BD082
        bra.w   func_0BD0B4

| Line 2 on row 13, the level's second counter against the threshold of
| the level just played (its prize-table entry by level_start_mode): below
| it nothing; reached, the entry's bonus word in ten thousands of points,
| or, negative, the prize it names.
        CHANGES func_0BCDC6, d0, d1, a0, a1, func_0BCFE4, func_0BCFD4, func_0BD0C6, func_0BCE3C, func_0BD082, func_0BD0B4
func_0BCDC6:
        move.w  #13,(text_cursor+2).w
        tst.b   (menu_tally_state).w
        bmi.s   .counting
        bne.w   func_0BCFD4
        move.w  (level_start_mode).w,d0
        lsr.w   #1,d0
        lsl.w   #2,d0                      | the entry of the level pair
        lea     (prize_table).l,a0
        move.w  (shared_params+8).w,d1
        cmp.w   0(a0,d0.w),d1
        bcs.w   func_0BD0C6                | below the threshold
        move.w  2(a0,d0.w),d1
        bmi.w   func_0BCE3C                | a prize
        mulu.w  #10000,d1
        move.l  d1,(shared_params+8).w
        bsr.w   func_0BD082
        bra.w   func_0BD0B4
.counting:
        lea     (shared_params+8).w,a1
        bra.w   func_0BCFE4

| The prizes by number: each leaves in D0 the icon's tiles, in D1 their
| VRAM address, in D6 the icon's sound and in D7 the icons less one, with
| the prize given to the record at A1.
        CHANGES func_0BCE10, func_0BCEEE
func_0BCE10:
        bra.w   func_0BCEEE                | lives +1
        CHANGES func_0BCE14, func_0BCF12
func_0BCE14:
        bra.w   func_0BCF12                | lives +2
        CHANGES func_0BCE18, func_0BCF16
func_0BCE18:
        bra.w   func_0BCF16                | lives +3
        CHANGES func_0BCE1C, func_0BCF1A
func_0BCE1C:
        bra.w   func_0BCF1A                | health +1
        CHANGES func_0BCE20, func_0BCF42
func_0BCE20:
        bra.w   func_0BCF42                | health +2
        CHANGES func_0BCE24, func_0BCF46
func_0BCE24:
        bra.w   func_0BCF46                | health +3
        CHANGES func_0BCE28, func_0BCF4A
func_0BCE28:
        bra.w   func_0BCF4A                | health +4
        CHANGES func_0BCE2C, func_0BCF4E
func_0BCE2C:
        bra.w   func_0BCF4E                | health +5
        CHANGES func_0BCE30, func_0BCF52
func_0BCE30:
        bra.w   func_0BCF52                | start bonus 2
        CHANGES func_0BCE34, func_0BCF6A
func_0BCE34:
        bra.w   func_0BCF6A                | start bonus 4
        CHANGES func_0BCE38, func_0BCF82
func_0BCE38:
        bra.w   func_0BCF82                | start bonus 6

| The prize display: the caption after the line's text (in the attribute
| the last print left), the prize given to the current character's record,
| its icon's tiles sent to VRAM, then an icon a time from column 36 of the
| row leftward, each with its sound and a pause of 26 frames (5 with Start
| held) in which only the queue and the stars are served; one more frame
| after the last, then the next line.
| In: D1 = the prize table's negative bonus word, A6. Clobbers D0-D7, A0,
| A1 and what the printer and the stars change.
        CHANGES func_0BCE3C, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a5, func_0B60B0, func_1FD922, func_0B5E08, func_0B5D3E, func_0BD100
func_0BCE3C:
        move.l  d1,-(sp)
        move.w  #26,(text_cursor).w
        move.l  #prize_caption_text,(text_ptr).w
        bsr.w   func_0B60B0
        move.l  (sp)+,d1
        lea     (player_record_a).w,a1
        tst.b   (character_select).w
        beq.s   .record
        lea     (player_record_b).w,a1
.record:
        andi.w  #15,d1
        lsl.w   #2,d1
        jsr     func_0BCE10(pc,d1.w)       | the prize
        move.w  d6,(menu_prize_sound).w
        move.w  d7,(work_count).w
        move.w  d1,d5
        lsr.w   #5,d5
        move.w  d5,(menu_prize_tile).w     | taken before the transfer,
        move.l  #0x40000080,d2             | which leaves its command in D1
        moveq   #64,d3                     | four tiles
        jsr     (func_0B5E08).l
        move.w  (text_cursor+2).w,d5
        lsl.w   #7,d5
        addi.w  #72,d5                     | column 36 of the row
.icon:  move.l  d0,-(sp)
        move.w  (menu_prize_sound).w,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bsr.w   func_0BCF9A
        move.w  #25,(menu_prize_pause).w
| The offset waits on the stack: the stars' move and the sine service it
| calls change D5.
.hold:  move.w  d5,-(sp)
.pause: bsr.w   func_0B61C0
        bsr.w   func_0B5D3E                | the queue
        bsr.w   func_0BD14C                | the stars move
        bsr.w   func_0BD1F8                | and are drawn
        subq.w  #1,(menu_prize_pause).w
        tst.b   (button_flags).w
        beq.s   .no_start
        subq.w  #5,(menu_prize_pause).w    | Start held
.no_start:
        tst.w   (menu_prize_pause).w
        bpl.s   .pause
        move.w  (sp)+,d5
        subq.w  #1,(work_count).w
        bmi.s   .last
        subq.w  #4,d5                      | two cells left
        bra.s   .icon
.last:  cmpi.w  #0xFF80,(work_count).w
        bcs.w   func_0BD100
        move.w  #0xFF80,(work_count).w
        bra.s   .hold                      | one frame more

| Lives: D7 + 1 more, at most 9.
        CHANGES func_0BCEEE, d0, d1, d5, d6, d7
func_0BCEEE:
        moveq   #0,d7
        CHANGES func_0BCEF0, d0, d1, d5, d6, d7
func_0BCEF0:
        moveq   #0x20,d1                   | tiles 1-4
        move.l  #prize_icon_lives,d0
        moveq   #23,d6
        move.w  d7,d5
        addq.w  #1,d5
        add.w   d5,player_lives(a1)
        cmpi.w  #9,player_lives(a1)
        bls.s   .kept
        move.w  #9,player_lives(a1)
.kept:  rts
        CHANGES func_0BCF12, d0, d1, d5, d6, d7
func_0BCF12:
        moveq   #1,d7
        bra.s   func_0BCEF0
        CHANGES func_0BCF16, d0, d1, d5, d6, d7
func_0BCF16:
        moveq   #2,d7
        bra.s   func_0BCEF0

| Health: D7 + 1 more, at most 5.
        CHANGES func_0BCF1A, d0, d1, d5, d6, d7
func_0BCF1A:
        moveq   #0,d7
        CHANGES func_0BCF1C, d0, d1, d5, d6, d7
func_0BCF1C:
        move.l  #prize_icon_health,d0
        move.l  #0x00A0,d1                 | tiles 5-8
        moveq   #26,d6
        move.w  d7,d5
        addq.w  #1,d5
        add.w   d5,player_health(a1)
        cmpi.w  #5,player_health(a1)
        bls.s   .kept
        move.w  #5,player_health(a1)
.kept:  rts
        CHANGES func_0BCF42, d0, d1, d5, d6, d7
func_0BCF42:
        moveq   #1,d7
        bra.s   func_0BCF1C
        CHANGES func_0BCF46, d0, d1, d5, d6, d7
func_0BCF46:
        moveq   #2,d7
        bra.s   func_0BCF1C
        CHANGES func_0BCF4A, d0, d1, d5, d6, d7
func_0BCF4A:
        moveq   #3,d7
        bra.s   func_0BCF1C
        CHANGES func_0BCF4E, d0, d1, d5, d6, d7
func_0BCF4E:
        moveq   #4,d7
        bra.s   func_0BCF1C

| The start bonuses, one icon each, applied by the next level start.
        CHANGES func_0BCF52, d0, d1, d5, d6, d7
func_0BCF52:
        move.l  #prize_icon_bonus_2,d0
        move.l  #0x0120,d1                 | tiles 9-12
        moveq   #68,d6
        moveq   #0,d7
        move.w  #2,player_start_effect(a1)
        rts
        CHANGES func_0BCF6A, d0, d1, d5, d6, d7
func_0BCF6A:
        move.l  #prize_icon_bonus_4,d0
        move.l  #0x01A0,d1                 | tiles 13-16
        moveq   #68,d6
        moveq   #0,d7
        move.w  #4,player_start_effect(a1)
        rts
        CHANGES func_0BCF82, d0, d1, d5, d6, d7
func_0BCF82:
        move.l  #prize_icon_bonus_6,d0
        move.l  #0x0220,d1                 | tiles 17-20
        moveq   #68,d6
        moveq   #0,d7
        move.w  #6,player_start_effect(a1)
        rts

| An icon's 2 x 2 cells on plane B, column by column, in front with
| palette line 0; the offsets kept even and inside the plane.
| In: D5 = the plane-B offset of the top-left cell, menu_prize_tile.
| Clobbers D6, D7.
        CHANGES func_0BCF9A, d6, d7
func_0BCF9A:
        move.w  (menu_prize_tile).w,d6
        ori.w   #0x8000,d6
        move.w  d5,d7
        bsr.w   func_0B5A04
        addq.w  #1,d6
        addi.w  #128,d7
        andi.w  #0x0FFE,d7
        bsr.w   func_0B5A04                | below
        addq.w  #1,d6
        subi.w  #126,d7
        andi.w  #0x0FFE,d7
        bsr.w   func_0B5A04                | up and right
        addq.w  #1,d6
        addi.w  #128,d7
        andi.w  #0x0FFE,d7
        bsr.w   func_0B5A04                | below
        rts

| A line that earned nothing: its text again in palette line 1, then the
| next line.
        CHANGES func_0BCFD4, func_0BD0EE, func_0BD100
func_0BCFD4:
        move.w  #0xA000,(text_attr).w
        bsr.w   func_0BD0EE
        bra.w   func_0BD100

        CHANGES func_0BCFE2
func_0BCFE2:
        rts

| One frame of counting: an eighth of the amount (a half with a button
| held), at least 1, taken from it and added to the total and the score,
| with the tick's two sounds frame by frame; at 0 the next line. Then the
| amount and the total in palette line 2 and the score in line 0, all at
| column 29 (the total on row 16 when the page has no fourth line).
| In: A1 = the amount's long, the cursor row the line's. Clobbers D0 and
| what the sound, the advance, the number service and the printer change.
        CHANGES func_0BCFE4, d0, d1, func_1FD922, func_0BD100, func_0B67CC, func_0B60B0, func_0BD09E
func_0BCFE4:
        moveq   #3,d0
        tst.b   (joypad_latch).w
        beq.s   .shift
        moveq   #1,d0
.shift: move.l  (a1),d1
        lsr.l   d0,d1
        bne.s   .chunk
        moveq   #1,d1
.chunk: sub.l   d1,(a1)
        add.l   d1,(shared_params+16).w    | the total
        add.l   d1,(score).w
        move.l  d0,-(sp)
        move.w  #14,d0
        btst    #0,(frame_counter+1).w
        beq.s   .tick
        move.w  #15,d0
.tick:  jsr     (func_1FD922).l
        move.l  (sp)+,d0
        tst.l   (a1)
        bne.s   .shown
        jsr     (func_0BD100).l            | counted out
.shown: move.w  #0xC000,(text_attr).w
        move.w  #29,(text_cursor).w
        move.l  (a1),d1
        jsr     (func_0B67CC).l
        move.l  #number_text_buffer,(text_ptr).w
        jsr     (func_0B60B0).l            | what is left
        move.w  #0xC000,(text_attr).w
        move.w  #19,(text_cursor+2).w
        tst.b   (progress_vars+7).w
        bne.s   .total
        tst.b   (level_intro_flag).w
        beq.s   .total
        move.w  #16,(text_cursor+2).w      | no fourth line
.total: move.l  (shared_params+16).w,d1
        bsr.w   func_0BD09E
        move.w  #0x8000,(text_attr).w
        move.w  #23,(text_cursor+2).w
        move.l  (score).w,d1
        jmp     (func_0BD09E).l

| An earned amount: line 3 flashed toward the earning palette, the sound,
| the amount shown in the flash's colours.
| In: D1 = the amount. D1 is saved around the flash only to reach the
| text, whose number conversion changes it in turn: it comes back changed.
        CHANGES func_0BD082, func_0BD124, func_1FD922, func_0BD09E
func_0BD082:
        move.l  (level_palette_ptrs+8).w,(menu_tally_fade_source).w
        move.l  d1,-(sp)
        jsr     (func_0BD124).l
        move.l  (sp)+,d1
        move.l  d0,-(sp)
        moveq   #23,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
| D1 in decimal at column 29 of the cursor's row.
        CHANGES func_0BD09E, func_0B67CC, func_0B60B0
func_0BD09E:
        move.w  #29,(text_cursor).w
        bsr.w   func_0B67CC
        move.l  #number_text_buffer,(text_ptr).w
        bra.w   func_0B60B0

| Counting begins after 30 frames.
        CHANGES func_0BD0B4
func_0BD0B4:
        move.b  #1,(menu_tally_wait).w
        move.w  #30,(menu_tally_delay).w
        st.b    (menu_tally_state).w
        rts

| Nothing earned: the sound, a wait of 30 frames before the text comes
| again, line 3 flashed toward the other palette, the text.
        CHANGES func_0BD0C6, func_1FD922, func_0BD124, func_0BD0EE
func_0BD0C6:
        move.l  d0,-(sp)
        moveq   #25,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.b  #1,(menu_tally_wait).w
        move.w  #30,(menu_tally_delay).w
        move.b  #1,(menu_tally_state).w
        move.l  (level_palette_ptrs+4).w,(menu_tally_fade_source).w
        bsr.w   func_0BD124
| The text of a line that earns nothing at column 30 of the cursor's row.
        CHANGES func_0BD0EE, func_0B60B0
func_0BD0EE:
        move.w  #30,(text_cursor).w
        move.l  #no_award_text,(text_ptr).w
        bra.w   func_0B60B0

| The next line after a wait of 30 frames, or the end of the tally after
| the fourth.
        CHANGES func_0BD100
func_0BD100:
        addq.w  #1,(menu_tally_step).w
        cmpi.w  #4,(menu_tally_step).w
        bcs.s   .next
        st.b    (menu_tally_wait).w
        rts
.next:  move.b  #1,(menu_tally_wait).w
        move.w  #30,(menu_tally_delay).w
        clr.b   (menu_tally_state).w
        rts

| Palette line 3 flashed: the flash colours set at once and sent, then a
| fade from them toward menu_tally_fade_source; the text in line 3.
        CHANGES func_0BD124, func_0B6AE4, func_0B687E, func_0B697C
func_0BD124:
        move.l  #flash_palette,(palette_source_ptrs+12).w
        bsr.w   func_0B6AE4
        move.b  #8,(palette_flags).w
        bsr.w   func_0B687E
        move.l  (menu_tally_fade_source).w,(palette_source_ptrs+12).w
        bsr.w   func_0B697C
        move.w  #0xE000,(text_attr).w
        rts
        ENDS_AT func_0BCD5E, 0x0BCD5E, 0x0BD14C
