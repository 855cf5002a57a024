| The menu/screen engine: one full-screen page over the moving stars. An
| entry routine chooses the mode and the page description, prepares the
| screen and jumps into the engine, whose RTS returns to the entry's
| caller. The engine reads the description's header (the prompt), runs
| its frame loop until the page is complete and a button is held (mode
| $FE also ends by time, mode $FD's scrolling text by its end record),
| then fades out behind a vertical stretch of the picture.
| Modes: 0 the status page after a level, $FD the scrolling text of the
| level end, $FE the start-up page, $FF the level-start page.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BC456
| Mode 0, the status page: the values it prints and tallies left in
| shared_params (the level counters, the energy left, the progress byte's
| items), the tally's fields at their start.
| Keeps A6; every other register, USP too (the page items' scratch), may
| change.
        CHANGES func_0BC456, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0BC456:
        andi.w  #0xFFBF,(vdp_reg1_mirror).w
        move.w  (vdp_reg1_mirror).w,4(a6)  | display off
        clr.b   (menu_mode).w
        bsr.w   func_0BD258                | the screen
        move.l  #menu_page_status,(menu_desc_ptr).w
        move.w  (level_counters).w,(shared_params).w
        movea.l (player_object_ptr).w,a0
        move.w  player_lives(a0),d0
        subi.w  #1,d0
        mulu.w  player_base_health(a0),d0
        add.w   player_health(a0),d0
        move.w  d0,(shared_params+4).w     | the energy left
        move.w  (level_counters+2).w,(shared_params+8).w
        moveq   #0,d1
        move.b  (progress_vars+7).w,d0
        bne.s   .items
        tst.b   (level_intro_flag).w
        beq.s   .count_shown               | neither: 0 and 0
        st.b    (shared_params+12).w       | the count left as it was
        bra.s   .values
.items: add.b   d0,d0                      | the items held: the set bits
        bcc.s   .no_item
        addq.b  #1,d1
.no_item:
        tst.b   d0
        bne.s   .items
.count_shown:
        clr.b   (shared_params+12).w
        move.b  d1,(shared_params+13).w
.values:
        clr.l   (shared_params+16).w
        clr.w   (menu_tally_step).w
        move.b  #1,(menu_tally_wait).w
        move.w  #50,(menu_tally_delay).w
        clr.b   (menu_tally_state).w
        bra.w   func_0BC548

| Mode $FD, the scrolling text: its gap, pause and end cleared.
        KEEPS   func_0BC4D8, a6
func_0BC4D8:
        andi.w  #0xFFBF,(vdp_reg1_mirror).w
        move.w  (vdp_reg1_mirror).w,4(a6)  | display off
        move.b  #0xFD,(menu_mode).w
        bsr.w   func_0BD258
        move.l  #menu_page_scroll,(menu_desc_ptr).w
        clr.w   (menu_scroll_gap).w
        clr.w   (menu_scroll_pause).w
        clr.b   (menu_scroll_done).w
        bra.w   func_0BC548

| Mode $FE, the start-up page (the one with a time-out).
| Keeps A6; every other register, USP too, may change.
        CHANGES func_0BC506, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0BC506:
        andi.w  #0xFFBF,(vdp_reg1_mirror).w
        move.w  (vdp_reg1_mirror).w,4(a6)  | display off
        move.b  #0xFE,(menu_mode).w
        bsr.w   func_0BD258
        move.l  #menu_page_start_up,(menu_desc_ptr).w
        bra.w   func_0BC548

| Mode $FF, the level-start page: its sound not played yet. Runs on into
| the engine.
        KEEPS   func_0BC528, a6
func_0BC528:
        andi.w  #0xFFBF,(vdp_reg1_mirror).w
        move.w  (vdp_reg1_mirror).w,4(a6)  | display off
        st.b    (menu_mode).w
        clr.b   (menu_sound_done).w
        bsr.w   func_0BD258
        move.l  #menu_page_level,(menu_desc_ptr).w

| The engine: music 9 (unless 7 plays), the header's prompt with its
| substitutions, display on, then a frame at a time: scrolls, queue,
| fade, stars; the scrolling text (mode $FD) or the page's handlers; once
| the page is complete the status page's tally and plane-B rise (mode 0),
| the level-start sound (mode $FF), the buttons and the start-up page's
| time-out (mode $FE). The exit fades out behind a growing stretch of the
| picture, reloads the font and puts presentation_state back.
| In: menu_mode, menu_desc_ptr, A6. Keeps A6; every other register, USP
| too, may change.
        KEEPS   func_0BC548, a6
func_0BC548:
        cmpi.w  #7,(music_current).w
        beq.s   .music
        moveq   #9,d0
        jsr     (func_1FD83C).l            | music 9, again if it plays
.music: clr.w   (loop_frame_counter).w
        clr.b   (menu_page_state).w
        movea.l (menu_desc_ptr).w,a0
        move.w  (a0)+,(menu_prompt_mode).w
        beq.s   .header_read               | no prompt: the body follows
        move.w  (a0)+,(menu_prompt_attr).w
        move.w  (a0)+,(menu_prompt_column).w
        move.w  (a0)+,(menu_prompt_row).w
        move.l  (a0)+,d0
        cmpi.l  #prompt_level_text,d0
        bne.s   .select
        jsr     (func_0BB5EE).l            | one of the four final levels?
        beq.s   .entry
        move.l  #prompt_final_text,d0
        move.w  #9,(menu_prompt_column).w
        bra.s   .prompt
.entry: tst.w   (map_entry_index).w
        beq.s   .prompt
        move.l  #prompt_entry_text,d0
        move.w  #9,(menu_prompt_column).w
        bra.s   .prompt
.select:
        cmpi.l  #prompt_select_text,d0
        bne.s   .prompt
        tst.b   (character_select).w
        bpl.s   .prompt
        move.l  #prompt_select_alt_text,d0
.prompt:
        move.l  d0,(menu_prompt_text).w
.header_read:
        move.l  a0,(menu_desc_ptr).w
        clr.w   (menu_page_delay).w
        clr.w   (loop_frame_counter).w
        ori.w   #0x0040,(vdp_reg1_mirror).w
        move.w  (vdp_reg1_mirror).w,4(a6)  | display on
.frame: jsr     (func_0B61C0).l
        jsr     (func_0B5AE6).l            | the scrolls
        jsr     (func_0B5C3C).l
        jsr     (func_0B5D3E).l            | the queue
        jsr     (func_0B6A4A).l            | a fade step
        jsr     (func_0B687E).l            | the palette
        bsr.w   func_0BD14C                | the stars move
        bsr.w   func_0BD1F8                | and are drawn
        cmpi.b  #0xFD,(menu_mode).w
        beq.w   .scroll_text
        moveq   #-16,d0                    | Start, A, C, B
        and.b   (joypad_buttons).w,d0
        move.b  d0,(joypad_latch).w
        bsr.w   func_0BC93A                | the prompt
        bsr.w   func_0BC9D2                | the page
        tst.b   (menu_page_state).w
        bpl.s   .frame
        tst.b   (menu_mode).w
        bne.s   .level_start
        tst.w   (menu_tally_wait).w
        bmi.s   .rise
        bsr.w   func_0BCCAE                | the tally, no buttons yet
        bra.s   .frame
.rise:  cmpi.w  #32,(layer_b+layer_vscroll).w
        beq.s   .buttons
        addq.w  #2,(layer_b+layer_vscroll).w
        bra.s   .buttons
.level_start:
        cmpi.b  #0xFF,(menu_mode).w
        bne.s   .buttons
        tst.b   (level_running_flag).w
        bne.s   .buttons
        tst.b   (menu_sound_done).w
        bne.s   .buttons
        st.b    (menu_sound_done).w
        move.l  d0,-(sp)
        moveq   #43,d0
        btst    #0,(random_seed+1).w
        beq.s   .sound
        moveq   #39,d0
.sound: jsr     (func_1FD922).l
        move.l  (sp)+,d0
.buttons:
        moveq   #-16,d0
        and.b   (joypad_buttons).w,d0
        bne.w   .exit                      | held, not newly pressed
        cmpi.b  #0xFE,(menu_mode).w
        bne.w   .frame
        addq.w  #1,(loop_frame_counter).w
        cmpi.w  #500,(loop_frame_counter).w
        bcs.s   .next
        bra.w   .exit

| The scrolling text: a pixel every second frame; at each 16-pixel line
| slot the row leaving the top blanked and the next record read: the end,
| a gap of empty slots, a pause, or a line centred in the row entering at
| the bottom.
.scroll_text:
        tst.b   (menu_scroll_done).w
        bne.w   .text_end
        tst.w   (menu_scroll_pause).w
        beq.s   .scroll
        subq.w  #1,(menu_scroll_pause).w
        bra.s   .next
.scroll:
        btst    #0,(frame_counter+1).w
        beq.s   .next                      | odd frames only
        addq.w  #1,(layer_a+layer_vscroll).w
        moveq   #15,d0
        and.w   (layer_a+layer_vscroll).w,d0
        bne.s   .next
        move.w  #0xC000,(text_plane_base).w
        clr.w   (text_cursor).w
        move.w  (layer_a+layer_vscroll).w,d0
        subi.w  #16,d0
        andi.w  #0xFF,d0
        lsr.w   #3,d0
        move.w  d0,(text_cursor+2).w       | the row that left the top
        move.l  #menu_blank_line,(text_ptr).w
        jsr     (func_0B60B0).l
        tst.w   (menu_scroll_gap).w
        beq.s   .record
        subq.w  #1,(menu_scroll_gap).w
        bne.s   .next
.record:
        movea.l (menu_desc_ptr).w,a0
        move.w  (a0)+,d0
        cmpi.w  #-1,d0
        beq.s   .text_end
        cmpi.w  #-2,d0
        bne.s   .pause
        move.w  (a0)+,(menu_scroll_gap).w
        move.l  a0,(menu_desc_ptr).w
.next:  bra.w   .frame
.pause: cmpi.w  #-3,d0
        bne.s   .line
        move.w  (a0)+,(menu_scroll_pause).w
        move.l  a0,(menu_desc_ptr).w
        bra.s   .next
.line:  move.w  d0,(text_attr).w
        movea.l (a0)+,a1
        move.l  a1,(text_ptr).w
        move.l  a0,(menu_desc_ptr).w
        bsr.w   func_0BD406                | its length
        bclr    #0,d1
        moveq   #40,d0
        sub.w   d1,d0
        lsr.w   #1,d0
        move.w  d0,(text_cursor).w         | centred
        move.w  (layer_a+layer_vscroll).w,d0
        addi.w  #224,d0
        andi.w  #0xFF,d0
        lsr.w   #3,d0
        move.w  d0,(text_cursor+2).w       | the row entering the bottom
        jsr     (func_0B60B0).l
        bra.s   .next
.text_end:
        addq.w  #1,(loop_frame_counter).w
        st.b    (menu_scroll_done).w
        cmpi.w  #50,(loop_frame_counter).w
        bne.s   .next

| The exit: the fade-out, and each frame the stretch table (runs of step
| equal words from step / 2 + plane B's scroll, rising by step) for the
| raster wipe, the step growing by 2, until the fade ends.
.exit:  jsr     (func_0B6B38).l
        move.w  #1,(shared_params).w       | the stretch step
        st.b    (game_mode).l
.stretch:
        lea     (raster_table).w,a0
        move.w  (shared_params).w,d1
        move.w  d1,d0
        lsr.w   #1,d0
        add.w   (layer_b+layer_vscroll).w,d0
        move.w  #207,d2                    | 208 words
        move.w  d1,d3
.word:  move.w  d0,(a0)+
        subq.w  #1,d3
        bne.s   .run
        add.w   d1,d0                      | the next run
        move.w  d1,d3
.run:   dbf     d2,.word
        jsr     (func_0B5D3E).l
        addq.w  #2,(shared_params).w
        tst.b   (palette_fade_count).w
        beq.s   .faded
        jsr     (func_0B6A4A).l
        jsr     (func_0B687E).l
        jsr     (func_0BC2DC).l            | the wipe, in step with the beam
        bra.s   .stretch
.faded: jsr     (func_0B5A64).l            | the font again
        move.b  (shared_params+32).w,(presentation_state).w
        rts
        ENDS_AT func_0BC456, 0x0BC456, 0x0BC7D8

        CODE    0x0BD258
| The screen for a page: presentation_state kept aside and cleared, the
| fade-out palette at once, display off, the music's fade waited for, both
| planes cleared, the font loaded, tile 0 blank, the queue and sprites
| cleared, the VDP set up with both planes' scrolls 0, display on, and a
| fade-in from black toward the mode's palettes; the stars set up last
| (their RTS returns to the caller). In: menu_mode, A6.
        KEEPS   func_0BD258, a6
func_0BD258:
        move.b  (presentation_state).w,(shared_params+32).w
        clr.b   (presentation_state).w
        clr.b   (scroll_variant).w
        jsr     (func_0B6B38).l            | the fade-out palette
        jsr     (func_0B6AE4).l            | at once
        jsr     (func_0B687E).l
        jsr     (func_0B5D3E).l
        andi.w  #0xFFBF,(vdp_reg1_mirror).w
        move.w  (vdp_reg1_mirror).w,4(a6)  | display off
.fading_music:
        tst.b   (music_fade_active).w
        POLL
        bmi.s   .fading_music                     | the sound tick ends the fade
        jsr     (func_0B581C).l            | plane A cleared
        jsr     (func_0B5832).l            | plane B cleared
        jsr     (func_0B5A6A).l            | the font
        moveq   #0,d0
        moveq   #0,d1
        move.l  #0x40000080,d2             | VRAM write
        moveq   #32,d3
        jsr     (func_0B5EBC).l            | tile 0 blank
        jsr     (func_0B5DEA).l            | the queue emptied
        jsr     (func_0B5894).l            | the sprites cleared
        clr.b   (vdp_scroll_mode).w
        jsr     (func_0B5952).l
        clr.l   (layer_a+layer_hscroll).w
        clr.l   (layer_b+layer_hscroll).w
        ori.w   #0x0040,(vdp_reg1_mirror).w
        move.w  (vdp_reg1_mirror).w,4(a6)  | display on
        bsr.w   func_0B6A3A                | the shadow black
        lea     .palettes(pc),a0
        move.b  (menu_mode).w,d0
        beq.s   .chosen
        lea     16(a0),a0
        cmpi.b  #0xFF,d0
        beq.s   .chosen
        lea     16(a0),a0
        cmpi.b  #0xFE,d0
        beq.s   .chosen
        lea     16(a0),a0                  | $FD and any other mode
.chosen:
        movem.l (a0),d0-d3
        movem.l d0-d3,(palette_source_ptrs).w
        movem.l d0-d3,(level_palette_ptrs).w
        jsr     (func_0B697C).l            | the fade-in
        lea     (star_colour_table).l,a5
        bra.w   func_0BD364                | the stars
| Lines 0-3 by mode: 0, $FF, $FE, then $FD.
.palettes:
        .long   script_text_palette, menu_palette_1, menu_palette_2, script_text_palette
        .long   script_text_palette, menu_palette_1, menu_palette_3, script_text_palette
        .long   script_text_palette, menu_palette_3, menu_palette_1, script_text_palette
        .long   script_text_palette, menu_palette_4, menu_palette_2, menu_palette_1
        ENDS_AT func_0BD258, 0x0BD258, 0x0BD364

        CODE    0x0BD406
| A string's length. In: A1 = the string. Out: D1 = its bytes before the
| zero (upper word 0), A1 past the zero, Z set.
        CHANGES func_0BD406, d1, a1
func_0BD406:
        moveq   #0,d1
.count: tst.b   (a1)+
        beq.s   .done
        addq.w  #1,d1
        bra.s   .count
.done:  rts
