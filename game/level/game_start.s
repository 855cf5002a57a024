| The way from the front end into play: a new game, a game started from a
| password, and the set-up both share, which resets work RAM and the state
| of one game, applies the front end's options and enters the level entry
| (in map mode, level_number being 0). None of them returns to its caller.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B7042
| New game: no progress, three lives and three health, the first level.
| In: none. Continues at the game-start set-up.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0B7042
func_0B7042:
        bsr.w   func_0B705A
        move.w  #3,(start_lives).w
        move.w  #3,(start_health).w
        move.w  #1,(progress_level).w
        bra.s   func_0B70D2

| Clears the progress records: the flag bytes of level_flag_table up to
| node 109's ($FFFCA4; node 110's byte $FFFCA5 is left as it is), the
| progress bytes $FFFCDA-$FFFCDC, both extra-health markers and the four
| progress bytes from $FFFCD6.
| In: none. Out: none. Clobbers A0, D7.
        CHANGES func_0B705A, d7, a0
func_0B705A:
        lea     (level_flag_table).w,a0
        moveq   #110,d7
.clear: clr.b   (a0)+
        dbf     d7,.clear
        clr.b   (progress_vars+4).w
        clr.b   (progress_vars+5).w
        clr.b   (progress_vars+6).w
        clr.w   (progress_extra).w
        clr.l   (progress_vars).w
        rts

| Game start from an accepted password: the password screen has already
| restored the flag table, progress_level and start_lives. Three health,
| one more for each of the two health items the password holds; bits 0-2
| of $FFFCD9 from the flag bytes of the three nodes that record them.
| In: none. Runs on into the game-start set-up.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0B707C
func_0B707C:
        move.w  #3,(start_health).w
        clr.b   (progress_extra).w
        clr.b   (progress_extra+1).w
        clr.b   (progress_vars+3).w
        lea     (level_flag_table).w,a0
        tst.b   13(a0)
        beq.s   .bit_1
        bset    #0,(progress_vars+3).w
.bit_1:
        tst.b   90(a0)
        beq.s   .bit_2
        bset    #1,(progress_vars+3).w
.bit_2:
        tst.b   93(a0)
        beq.s   .health_1
        bset    #2,(progress_vars+3).w
.health_1:
        tst.b   73(a0)
        beq.s   .health_2
        addq.w  #1,(start_health).w
        st.b    (progress_extra).w
.health_2:
        tst.b   78(a0)
        beq.s   func_0B70D2
        addq.w  #1,(start_health).w
        st.b    (progress_extra+1).w

| The game-start set-up. With interrupts masked it clears work RAM below
| the sound interface's variables, points the interrupt slots at the
| standard handlers and empties the DMA queue; then it resets the game's
| state (music, random seed, number padding, font, level number, the
| level_start_mode marker), derives the map's flag bits, applies the option
| bytes, lets option_word choose the start node or an ending, and sets up
| the two player records before entering the level entry.
| In: start_health, start_lives, progress_level and the progress records.
| Continues at func_0B7274, or at an ending's game-start entry.
| It never returns, so it keeps no register for a caller.
        KEEPS func_0B70D2
func_0B70D2:
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        lea     (work_ram).l,a0
        lea     (kept_ram&0xFFFFFF).l,a1     | the same 24-bit form as A0
        bsr.w   func_0B6FBA                | clear the words from A0 below A1
        move.l  #func_0B5FF0,(ram_vblank_vector+2).w
        move.l  #func_0B600E,(ram_hblank_vector+2).w
        bsr.w   func_0B5DEA                | empty the DMA queue
        move.w  (sp)+,sr
        clr.w   (music_current).w
        move.l  #0xB807C324,(random_seed).w
        st.b    (number_pad_flag).w
        bsr.w   func_0B5A64                | load the font
        clr.w   (progress_word).w
        clr.w   (level_number).w
        st.b    (level_start_mode).w       | high byte: no level played yet
        jsr     (func_0A2BA8).l
| The option bytes: the first marks $FFFCDA, the next two set the health
| (five wins over one), the last sets all four ending bits of $FFFCD6.
        tst.b   (option_bytes).w
        beq.s   .health_5
        st.b    (progress_vars+4).w
.health_5:
        tst.b   (option_bytes+3).w
        beq.s   .health_1
        move.w  #5,(start_health).w
        bra.s   .ending_bits
.health_1:
        tst.b   (option_bytes+6).w
        beq.s   .ending_bits
        move.w  #1,(start_health).w
.ending_bits:
        tst.b   (option_bytes+9).w
        beq.s   .start_choice
        st.b    (progress_vars).w
| The start node n = option_word, when the extra options allow it. Node
| record n - 1 must have a position, else the game starts at node 0;
| 112-114 with a position play an ending instead.
.start_choice:
        tst.b   (extra_options_flag).w
        beq.s   .clear_state
        move.w  (option_word).w,d0
        beq.s   .clear_state
        move.w  d0,d1
        subq.w  #1,d1
        mulu.w  #14,d1
        lea     (map_node_table).l,a0
        tst.l   4(a0,d1.l)
        bne.s   .endings
        moveq   #1,d0
        bra.s   .start_node
.endings:
        cmpi.w  #112,d0
        bne.s   .not_112
        jmp     (func_0A0800).l            | the short ending
.not_112:
        cmpi.w  #113,d0
        bne.s   .not_113
        jmp     (func_0A0838).l            | the middle ending
.not_113:
        cmpi.w  #114,d0
        bne.s   .start_node
        jmp     (func_0A07A6).l            | the best ending
.start_node:
        add.w   d0,d0
        move.w  d0,(progress_level).w
.clear_state:
        clr.l   (restart_point).w
        clr.b   (restart_point+4).w
        clr.b   (exit_state+6).w
        clr.w   (exit_state).w
        clr.b   (level_running_flag).w
        clr.w   (life_lost_state).w
        bsr.w   func_0B334E                | the player records of a new game
        jmp     func_0B7274(pc)            | the level entry
