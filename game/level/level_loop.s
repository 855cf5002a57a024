| The level loop: the life restart, the message sub-loop, the level entry
| (the one door into play, for map mode and for a level) and the ring of
| the loop head and the frame body, which jump to each other once a frame.
| The pause is a branch of the frame body. Nothing here returns to its
| caller: every path leaves by a jump.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B71C0
| The life restart, once the screen is black after a lost life or the
| pause's restart. When the second character was lost while it was
| controlled (and it does not start levels, and no restart was asked for)
| control goes back to the main character where it stands: music, camera
| and palettes are set back and the loop goes on without a new start-up.
| Otherwise the current record gets its base health back and the level
| starts again through the level entry.
| In: none. Continues at func_0B72C4 or func_0B7274.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0B71C0
func_0B71C0:
        clr.w   (life_lost_state).w        | the state and the game-over byte
        movea.l (player_object_ptr).w,a0
        tst.b   (alt_character_flag).w
        beq.s   .full
        tst.b   (character_select).w
        bmi.s   .full
        tst.b   (level_restart_flag).w
        bne.s   .full
        move.w  (level_music+2).w,d0       | the music last started for the level
        cmp.w   (music_current).w,d0
        beq.s   .same_music
        jsr     (func_1FD83C).l            | play music D0
.same_music:
        clr.b   (second_record_active).w
        clr.b   (alt_character_flag).w
        clr.b   (player_record_a+player_control_lock).w
        st.b    (player_record_a+object_airborne).w
        move.w  (player_record_a+player_x).w,d2
        move.w  (player_record_a+player_y).w,d3
        bsr.w   func_0B2F9E                | centre the camera on D2/D3
        move.l  (level_palette_ptrs).w,(palette_source_ptrs).w
        move.l  (level_palette_ptrs+4).w,(palette_source_ptrs+4).w
        move.l  (level_palette_ptrs+8).w,(palette_source_ptrs+8).w
        move.l  (level_palette_ptrs+12).w,(palette_source_ptrs+12).w
        bsr.w   func_0B697C                | fade toward the level's palettes
        bra.w   func_0B72C4
.full:
        move.w  player_base_health(a0),player_health(a0)
        move.w  player_base_health(a0),player_max_health(a0)
        bra.s   func_0B7274

| The message sub-loop, which replaces the frame body when a completed
| level asks for it: updates the progress records, shows the leaving
| message to its end, fades to black and enters map mode through the
| level entry. In: none. Runs on into func_0B7274.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0B7234
func_0B7234:
        bsr.w   func_0BB516                | the level's progress records
        clr.b   (level_loop_flags+2).w
        move.l  #level_leave_message,(sequence_pointer).w
        move.w  #0x8000,(text_attr).w
        jsr     (func_0A08A8).l            | the message window, to its end
        move.w  (next_level_number).w,(level_number).w
        clr.b   (level_running_flag).w
        bsr.w   func_0B6B38                | fade to black
.fade:
        bsr.w   func_0B61C0                | wait for the vertical blank
        bsr.w   func_0B5D3E                | run the DMA queue
        bsr.w   func_0B6A4A                | one fade step
        bsr.w   func_0B687E                | palette upload
        tst.b   (palette_fade_count).w
        bne.s   .fade

| The level entry. Map mode (level_number 0) sizes the effect pool for
| the map, runs the start-up and continues in the map-mode start. A level
| sizes it for play, first restores the lives and health saved at the
| level's last start when a restart asked for it, runs the start-up and
| runs on into the loop.
| In: level_number. Continues at func_0A1D44 or runs on into func_0B72C4.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0B7274
func_0B7274:
        tst.w   (level_number).w
        bne.s   .level
        move.w  #48,(effect_count).w
        clr.w   (level_hud_offset).w
        st.b    (presentation_state).w
        bsr.w   func_0BA73E                | the level start-up
        jmp     (func_0A1D44).l            | the map-mode start
.level:
        move.w  #24,(effect_count).w
        move.w  #16,(level_hud_offset).w
        tst.b   (level_restart_flag).w
        beq.s   .start
        clr.b   (level_restart_flag).w
        move.w  (saved_player_values).w,(player_record_a+player_lives).w
        move.w  (saved_player_values+2).w,(player_record_b+player_lives).w
        move.w  (saved_player_values+4).w,(player_record_a+player_health).w
.start:
        move.b  #1,(presentation_state).w
        bsr.w   func_0BA73E                | the level start-up

| The loop restart: no life counts as lost any more. In: none. Runs on
| into the loop head.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0B72C4
func_0B72C4:
        clr.b   (life_lost_flag).w

| The loop head, once a frame: the frame wait (with the background's line
| effect when the level has one), the scroll registers and the DMA queue,
| then either the message sub-loop, or the palette services, the optional
| background scroll write and the frame body.
| In: none. Continues at func_0B7234 or runs on into func_0B731E.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0B72C8
func_0B72C8:
        tst.b   (scroll_effect_flag).w
        beq.s   .plain_wait
        bsr.w   func_0B61D0                | the frame wait that gives up at line 209
        bsr.w   func_0B2A7C                | erase the background dots
        bsr.w   func_0B2B9A                | the dot tile
        bsr.w   func_0B2AB8                | draw the background dots
        bra.s   .scroll
.plain_wait:
        bsr.w   func_0B620E                | the plain frame wait
.scroll:
        bsr.w   func_0B5AE6                | horizontal scroll
        bsr.w   func_0B5C3C                | vertical scroll
        bsr.w   func_0B5D3E                | run the DMA queue
        clr.b   (sbw_step_flag).w
        tst.b   (level_state_flag).w
        beq.s   .palettes
        tst.w   (next_level_number).w
        bne.s   .palettes
        tst.b   (level_loop_flags+2).w
        bne.w   func_0B7234
.palettes:
        bsr.w   func_0BD412                | the player's palette state
        bsr.w   func_0B6A4A                | one fade step
        bsr.w   func_0B687E                | palette upload
        tst.b   (tile_object_flag).w
        beq.s   func_0B731E
        bsr.w   func_0B23D4                | the tile object drawn

| The frame body: the level-end countdown, the lost-life states, level
| changes and in-level returns, the frame services with pending messages,
| the pause, and the per-frame updates of every subsystem in their fixed
| order. D0 is kept around the sound requests it makes.
| In: none. Continues at func_0B72C8 (the normal end), func_0B7274 (a
| level change), func_0B71C0 (a lost life), func_0C575E (game over) or
| func_09F4B8 (the pause's leave-the-game answer).
| It never returns, so it keeps no register for a caller.
        KEEPS func_0B731E
func_0B731E:
        tst.b   (freeze_flag).w
        beq.w   .fade_test
| The level-end countdown, by the value before this frame's decrement.
        cmpi.b  #148,(freeze_flag).w
        bne.s   .at_135
        bsr.w   func_0B39B8                | stop the current player
.at_135:
        cmpi.b  #135,(freeze_flag).w
        bne.s   .at_30
        move.l  d0,-(sp)
        tst.b   (level_state_flag).w
        bne.s   .end_music
        moveq   #35,d0
        jsr     (func_1FD922).l            | play effect 35
        bra.s   .d0_back
.end_music:
        moveq   #5,d0
        jsr     (func_1FD83C).l            | play music 5
.d0_back:
        move.l  (sp)+,d0
.at_30:
        cmpi.b  #30,(freeze_flag).w
        bne.s   .count_down
        tst.b   (level_state_flag).w
        bne.s   .range_test
        jsr     (func_1FDC4A).l            | music fade, a step every second frame
.range_test:
        bsr.w   func_0BB5EE                | Z clear for the four special levels
        beq.s   .count_down
| The closing message by the number of end bits among bits 7-4 of
| $FFFCD6: shifted out one by one, each carry added to the count.
        move.b  (progress_vars).w,d1
        moveq   #0,d2
        moveq   #0,d3
        moveq   #3,d7
.count_bits:
        lsl.b   #1,d1
        addx.b  d3,d2
        dbf     d7,.count_bits
        cmpi.b  #3,d2
        bne.s   .message_c
        btst    #3,(random_seed).w
        bne.s   .message_b
        move.l  #level_end_message_a,(sequence_pointer).w
        bra.s   .count_down
.message_b:
        move.l  #level_end_message_b,(sequence_pointer).w
        bra.s   .count_down
.message_c:
        move.l  #level_end_message_c,(sequence_pointer).w
.count_down:
        subq.b  #1,(freeze_flag).w
        bne.s   .fade_test
        movea.l (player_object_ptr).w,a0
        moveq   #0,d0                      | to map mode
        move.w  player_x(a0),d1
        move.w  player_y(a0),d2
        bsr.w   func_0B0470                | the exit request
| A running palette fade holds everything up to the frame services.
.fade_test:
        tst.b   (palette_fade_count).w
        bne.w   .services
| The lost-life states: negative waits for the timer or a quiet sound
| driver, 1 dims the palette, 2 is examined once the fade to black ended.
        move.b  (life_lost_state).w,d0
        beq.s   .exits
        bpl.s   .life_fading
        subq.w  #1,(life_lost_timer).w
        beq.s   .life_dim
        tst.b   (sound_busy_flag).w
        bne.s   .exits
.life_dim:
        bsr.w   func_0B6BFC                | palette mode $FF: the dimmed palette
        move.b  #1,(life_lost_state).w
        bra.w   .services
.life_fading:
        cmpi.b  #2,d0
        beq.s   .life_black
        bsr.w   func_0B6B38                | fade to black
        move.b  #2,(life_lost_state).w
        bra.w   .services
.life_black:
        tst.b   (life_lost_state+1).w
        beq.s   .life_restart
        jmp     (func_0C575E).l            | game over: the closing screen
.life_restart:
        jsr     (func_0A888C).l            | remove all level objects
        bra.w   func_0B71C0
| The exit cool-down, a level change, an in-level return.
.exits:
        subq.w  #1,(exit_state).w
        bpl.s   .change_test
        clr.w   (exit_state).w
.change_test:
        tst.b   (level_change_request).w
        beq.s   .return_test
        move.w  (next_level_number).w,(level_number).w
        clr.b   (level_running_flag).w
        bra.w   func_0B7274
.return_test:
        tst.b   (exit_state+6).w
        beq.s   .services
        bsr.w   func_0BA88E                | level palettes, display on
        jsr     (func_0A88F0).l            | remove the objects the player does not carry
        movea.l (player_object_ptr).w,a0
        move.w  (exit_state+2).w,d2
        move.w  d2,player_x(a0)
        move.w  d2,player_prev_x(a0)
        move.w  (exit_state+4).w,d3
        move.w  d3,player_y(a0)
        move.w  d3,player_prev_y(a0)
        bsr.w   func_0B2F9E                | centre the camera on D2/D3
        st.b    (layer_a+26).w             | both planes drawn whole
        st.b    (layer_b+26).w
        bsr.w   func_0B5AE6                | horizontal scroll
        bsr.w   func_0B5C3C                | vertical scroll
        bsr.w   func_0B5D3E                | run the DMA queue
        movea.l (player_object_ptr).w,a0
        move.w  player_y(a0),player_y_mark(a0)
        clr.b   player_control_lock(a0)
        cmpi.w  #100,object_invuln_timer(a0)
        bcc.s   .returned
        move.w  #100,object_invuln_timer(a0)
        move.l  d0,-(sp)
        moveq   #63,d0
        jsr     (func_1FD922).l            | play effect 63
        move.l  (sp)+,d0
.returned:
        clr.b   (exit_state+6).w
| The frame services: the VRAM requests (the frame ends here while they
| are not done), the animated tiles and a pending message.
.services:
        jsr     (func_0A81EA).l            | VRAM requests and update slots
        tst.b   (vram_request_flag).l
        bne.w   func_0B72C8
        jsr     (func_0A811A).l            | animated tiles
        tst.l   (sequence_pointer).w
        beq.s   .pause_test
        tst.b   (palette_fade_count).w
        bne.s   .pause_test
        jsr     (func_0A089A).l            | show the message
| Start held opens the pause, unless a camera script, a fade, the
| player's state or the level-end countdown keeps it shut.
.pause_test:
        tst.b   (button_flags).w
        beq.s   .updates
        tst.l   (camera_table_ptr).w
        bne.s   .updates
        tst.b   (palette_fade_count).w
        bne.s   .updates
        movea.l (player_object_ptr).w,a0
        tst.w   player_state_word(a0)
        bne.s   .updates
        tst.b   (freeze_flag).w
        beq.w   .pause
| The per-frame updates, in their fixed order.
.updates:
        addq.w  #1,(loop_frame_counter).w
        bsr.w   func_0B676A                | random step
        bsr.w   func_0B3A5E                | player control
        bsr.w   func_0B340A                | the player's contact box
        jsr     (func_0A3B3C).l            | pool-B entities
        jsr     (func_0A8E80).l            | the object loop
        bsr.w   func_0B111A                | script trigger zones
        bsr.w   func_0B1D32                | periodic script slots
        bsr.w   func_0BB724                | status bar
        bsr.w   func_0BD81E                | the current player's animation
        bsr.w   func_0BD540                | the second player's animation
        jsr     (func_0A5126).l            | effect entities
        bsr.w   func_0B2CBA                | camera follow
        bsr.w   func_0B24E0                | background scroll
        clr.b   (level_frame_flag).w
        bsr.w   func_0B1DB6                | plane A streaming
        bsr.w   func_0B1DD0                | plane B streaming
        move.l  (timed_effect_hook).w,d0   | the one-shot routine, once
        beq.s   .sprites
        clr.l   (timed_effect_hook).w
        movea.l d0,a0
        jsr     (a0)
.sprites:
        jsr     (func_0A3336).l            | the hardware sprite table
        jsr     (func_0A39DA).l            | the cell request list
        bra.w   func_0B72C8
| The pause: the opening animation, then the answer from the button that
| cut it short or from the pause message.
.pause:
        bsr.w   func_0B67AC                | wait until Start, A, B, C are up
        bsr.w   func_0BC324                | the opening animation
        beq.s   .pause_message
        jsr     (func_0A16CA).l            | the answer of the button
        bra.s   .pause_answer
.pause_message:
        move.l  #pause_message,(sequence_pointer).w
        jsr     (func_0A089A).l            | the pause message
.pause_answer:
        move.b  (msg_answer).w,d0
        beq.s   .resume
        bmi.s   .leave_game
        st.b    (player_record_a+player_control_lock).w
        st.b    (player_record_b+player_control_lock).w
        cmpi.b  #2,d0
        bne.s   .restart
        movea.l (player_object_ptr).w,a5   | leave to map mode where it stands
        move.w  player_x(a5),d1
        move.w  player_y(a5),d2
        moveq   #0,d0
        bsr.w   func_0B0470                | the exit request
        jsr     (func_1FDC52).l            | music fade, a step every fourth frame
        bra.w   func_0B72C8
.restart:
        bsr.w   func_0B6B38                | fade to black
        move.b  #1,(life_lost_state).w     | through the lost-life states
        st.b    (level_restart_flag).w
        move.w  (level_number).w,d0
        lsr.w   #1,d0
        lea     (level_flag_table).w,a0
        andi.b  #0xF8,(a0,d0.w)
        jsr     (func_1FDC52).l            | music fade, a step every fourth frame
        bra.w   func_0B72C8
.resume:
        bsr.w   func_0B67AC                | wait until Start, A, B, C are up
        bra.w   func_0B72C8
.leave_game:
        jmp     (func_09F4B8).l            | the front-end restart
