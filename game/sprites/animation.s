| The object animation step: once a frame for every object and player
| record that is drawn, the record's animation script advances by one frame
| tick, the script commands it meets on the way run (timers, jumps and
| conditional branches, flag and field writes, sounds, a spawn, deletion),
| and the display list of the current frame is drawn by the display-list
| interpreter.
|
| The whole step is one call of func_0B75F6: it goes on by jumps into the
| script step and from there into the interpreter, whose end-of-list command
| returns to the caller. Command words are dispatched through a table of
| branch stubs below the jump base $0B76B0, the stub of code c at
| $0B76B0 + 2 x (256 - c).
|
| A script: byte +0 the length of its entry area, +2 and +3 the box width
| and height, from +4 the entries: a word of 0 to $7FFF is a frame (the
| offset of its display list from the script's start), a negative word a
| command (code in the high byte, operand n in the low byte; $D8 and $D6
| take a frame word after them).
|
| While a step runs: A0 the record, A1 the script, A3 and A4 the drawing
| origin, D0 the caller's slot word (kept). A command's operand is read back
| from the low byte of the command word in shared_params.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B75F6
| The animation step. Clears the value a display list hands back, sets the
| drawing origin (X + 128, Y + 144), counts the idle countdown down (rolled
| again at random, 75-202, when it passes 0), then: a new script starts
| with a full frame timer, no repeat and the box size of its header, at the
| step the record already holds; the same script counts its frame timer
| down and, when it runs out, reloads it and moves on.
| In: A0 = the record, A1 = the script, D0.w = the sprite slot word.
| Out: the records of the frame's display list. A0 kept; D0-D7 and A1-A5
| changed (D0 only by commands $AC and $FA).
| Of the step's registers A0 alone is kept. The list of what does not
| survive (A1-A5, D1-D7) leaves D0 out, but command $AC saves and
| restores only its low word around the sound call, which leaves its
| result in D0, and command $FA's deletion changes it for an object with
| a previous one; the contract takes D0. Every routine of the step below
| has this contract (but the error trap and $FA's deletion), and takes in
| the command dispatch of the script step and the display-list
| interpreter.
        CHANGES func_0B75F6, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B75F6:
        clr.w   (anim_cond_extra).w
        movea.w object_x(a0),a3
        lea     128(a3),a3
        movea.w object_y(a0),a4
        lea     144(a4),a4
        subq.b  #1,object_idle_count(a0)
        bpl.s   .script
        btst    #4,(random_seed).w
        beq.s   .roll
        move.l  d0,-(sp)
        jsr     (func_0B676A).l
        move.l  (sp)+,d0
.roll:  move.w  (random_seed+2).w,d1
        andi.w  #0x7F,d1
        addi.w  #75,d1
        move.b  d1,object_idle_count(a0)
.script:
        cmpa.l  object_script(a0),a1
        beq.s   .same
        move.b  object_frame_length(a0),object_frame_timer(a0)
        clr.b   object_repeat_count(a0)
        move.l  a1,object_script(a0)
        move.b  2(a1),d1
        move.b  d1,object_width+1(a0)
        lsr.b   #1,d1
        move.b  d1,object_half_width+1(a0)
        move.b  3(a1),object_height+1(a0)
        bra.s   func_0B7690
.same:  subq.b  #1,object_frame_timer(a0)
        bne.s   func_0B7690
        move.b  object_frame_length(a0),object_frame_timer(a0)
| The repeat check: an entry with showings left is shown again; otherwise
| the step moves on. Also the end of every command that goes on to the next
| entry. In: A0, A1. Then the script step.
        CHANGES func_0B7666, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7666:
        tst.b   object_repeat_count(a0)
        beq.s   func_0B7672
        subq.b  #1,object_repeat_count(a0)
        bne.s   func_0B7690
| Moves the step past the current entry: 2 bytes, 4 for $D8 and $D6 with
| their frame word. In: A0, A1. Then the script step.
        CHANGES func_0B7672, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7672:
        move.w  object_anim_step(a0),d1
        move.b  4(a1,d1.w),d2
        bpl.s   .two                       | a frame
        cmpi.b  #0xD8,d2
        beq.s   .four
        cmpi.b  #0xD6,d2
        bne.s   .two
.four:  addq.w  #2,object_anim_step(a0)
.two:   addq.w  #2,object_anim_step(a0)
| The script step: a step at or past the entry area's length (its low byte,
| unsigned) starts the script again; a frame entry is drawn, a command word
| goes to shared_params and through its stub.
| In: A0, A1, A3, A4, D0. Out: D5 = the entry.
| Changes what the step changes, through the stubs of the 43 codes $FE
| to $AA; the jump takes the code as it comes, so any other code lands in
| whatever code lies that far on.
        CHANGES func_0B7690, d1, d5, func_0B7760, func_0B76B4, func_0B76B8, func_0B76BC, func_0B76C0, func_0B76C4, func_0B76C8, func_0B76CC, func_0B76D0, func_0B76D4, func_0B76D8, func_0B76DC, func_0B76E0, func_0B76E4, func_0B76E8, func_0B76EC, func_0B76F0, func_0B76F4, func_0B76F8, func_0B76FC, func_0B7700, func_0B7704, func_0B7708, func_0B770C, func_0B7710, func_0B7714, func_0B7718, func_0B771C, func_0B7720, func_0B7724, func_0B7728, func_0B772C, func_0B7730, func_0B7734, func_0B7738, func_0B773C, func_0B7740, func_0B7744, func_0B7748, func_0B774C, func_0B7750, func_0B7754, func_0B7758, func_0B775C
        RANGED  func_0B7690
func_0B7690:
        move.w  object_anim_step(a0),d1
        cmp.b   (a1),d1
        bcc.s   func_0B76B8                | through the stub of $FC: step 0
        move.w  4(a1,d1.w),d5
        bpl.w   func_0B7760
        move.w  d5,(shared_params).w
        clr.b   d5
        asr.w   #7,d5
        neg.w   d5                         | -2 x the code as a signed byte
        jmp     func_0B76B4-4(pc,d5.w)
| $FC: the script from its start.
        CHANGES func_0B76AE, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B76AE:
        clr.w   object_anim_step(a0)
        bra.s   func_0B7690

| The stubs of the command codes $FE down to $AA. The stubs of $D2, $D0,
| $CE and $CC lead to the handlers of $E8, $EA, $E4 and $E6, which they
| repeat.
        CHANGES func_0B76B4, func_0B77F8
func_0B76B4:
        bra.w   func_0B77F8
        CHANGES func_0B76B8, func_0B76AE
func_0B76B8:
        bra.w   func_0B76AE
        CHANGES func_0B76BC, func_0B785A
func_0B76BC:
        bra.w   func_0B785A
        CHANGES func_0B76C0, func_0B7800
func_0B76C0:
        bra.w   func_0B7800
        CHANGES func_0B76C4, func_0B7862
func_0B76C4:
        bra.w   func_0B7862
        CHANGES func_0B76C8, func_0B780A
func_0B76C8:
        bra.w   func_0B780A
        CHANGES func_0B76CC, func_0B7898
func_0B76CC:
        bra.w   func_0B7898
        CHANGES func_0B76D0, func_0B7876
func_0B76D0:
        bra.w   func_0B7876
        CHANGES func_0B76D4, func_0B787A
func_0B76D4:
        bra.w   func_0B787A
        CHANGES func_0B76D8, func_0B787E
func_0B76D8:
        bra.w   func_0B787E
        CHANGES func_0B76DC, func_0B778A
func_0B76DC:
        bra.w   func_0B778A
        CHANGES func_0B76E0, func_0B7794
func_0B76E0:
        bra.w   func_0B7794
        CHANGES func_0B76E4, func_0B779E
func_0B76E4:
        bra.w   func_0B779E
        CHANGES func_0B76E8, func_0B77A8
func_0B76E8:
        bra.w   func_0B77A8
        CHANGES func_0B76EC, func_0B7818
func_0B76EC:
        bra.w   func_0B7818
        CHANGES func_0B76F0, func_0B77B2
func_0B76F0:
        bra.w   func_0B77B2
        CHANGES func_0B76F4, func_0B77BC
func_0B76F4:
        bra.w   func_0B77BC
        CHANGES func_0B76F8, func_0B77C6
func_0B76F8:
        bra.w   func_0B77C6
        CHANGES func_0B76FC, func_0B77D0
func_0B76FC:
        bra.w   func_0B77D0
        CHANGES func_0B7700, func_0B7822
func_0B7700:
        bra.w   func_0B7822
        CHANGES func_0B7704, func_0B7836
func_0B7704:
        bra.w   func_0B7836
        CHANGES func_0B7708, func_0B78AE
func_0B7708:
        bra.w   func_0B78AE
        CHANGES func_0B770C, func_0B7794
func_0B770C:
        bra.w   func_0B7794                       | $D2
        CHANGES func_0B7710, func_0B778A
func_0B7710:
        bra.w   func_0B778A                       | $D0
        CHANGES func_0B7714, func_0B77A8
func_0B7714:
        bra.w   func_0B77A8                       | $CE
        CHANGES func_0B7718, func_0B779E
func_0B7718:
        bra.w   func_0B779E                       | $CC
        CHANGES func_0B771C, func_0B78B8
func_0B771C:
        bra.w   func_0B78B8
        CHANGES func_0B7720, func_0B78C6
func_0B7720:
        bra.w   func_0B78C6
        CHANGES func_0B7724, func_0B78D4
func_0B7724:
        bra.w   func_0B78D4
        CHANGES func_0B7728, func_0B78E4
func_0B7728:
        bra.w   func_0B78E4
        CHANGES func_0B772C, func_0B78EE
func_0B772C:
        bra.w   func_0B78EE
        CHANGES func_0B7730, func_0B77DA
func_0B7730:
        bra.w   func_0B77DA
        CHANGES func_0B7734, func_0B77E4
func_0B7734:
        bra.w   func_0B77E4
        CHANGES func_0B7738, func_0B78F8
func_0B7738:
        bra.w   func_0B78F8
        CHANGES func_0B773C, func_0B790E
func_0B773C:
        bra.w   func_0B790E
        CHANGES func_0B7740, func_0B7924
func_0B7740:
        bra.w   func_0B7924
        CHANGES func_0B7744, func_0B793A
func_0B7744:
        bra.w   func_0B793A
        CHANGES func_0B7748, func_0B7944
func_0B7748:
        bra.w   func_0B7944
        CHANGES func_0B774C, func_0B794E
func_0B774C:
        bra.w   func_0B794E
        CHANGES func_0B7750, func_0B77EE
func_0B7750:
        bra.w   func_0B77EE
        CHANGES func_0B7754, func_0B7958
func_0B7754:
        bra.w   func_0B7958
        CHANGES func_0B7758, func_0B79BC
func_0B7758:
        bra.w   func_0B79BC                | $AC
        CHANGES func_0B775C, func_0B79B2
func_0B775C:
        bra.w   func_0B79B2                | $AA

| Draws the frame entry D5: no pending selector, one tick of a counting
| highlight, then the display list at the script + D5 through the
| interpreter, with A1 = ram_tile_words.
| In: A0, A1, A3, A4, D0, D5.w = the list's offset (0-$7FFF).
        CHANGES func_0B7760, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7760:
        clr.l   (display_list_selector).w
        tst.b   object_highlight(a0)
        ble.s   .draw
        subq.b  #1,object_highlight(a0)
.draw:  lea     0(a1,d5.w),a2
        movea.l #0xFFFF3E00,a1             | ram_tile_words
        bra.w   func_0B79F6
| A branch of a command: the step moves by the operand (signed), counted
| from the command's own entry, and the script step goes on there.
        CHANGES func_0B777C, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B777C:
        move.b  (shared_params+1).w,d1
        ext.w   d1
        add.w   d1,object_anim_step(a0)
        bra.w   func_0B7690
| $EA (and $D0): a branch while anim_cond_flags byte 0 is not 0.
        CHANGES func_0B778A, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B778A:
        tst.b   (anim_cond_flags).w
        bne.s   func_0B777C
        bra.w   func_0B7666
| $E8 (and $D2): a branch while byte 0 is 0.
        CHANGES func_0B7794, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7794:
        tst.b   (anim_cond_flags).w
        beq.s   func_0B777C
        bra.w   func_0B7666
| $E6 (and $CC): a branch while byte 1 is not 0.
        CHANGES func_0B779E, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B779E:
        tst.b   (anim_cond_flags+1).w
        bne.s   func_0B777C
        bra.w   func_0B7666
| $E4 (and $CE): a branch while byte 1 is 0.
        CHANGES func_0B77A8, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B77A8:
        tst.b   (anim_cond_flags+1).w
        beq.s   func_0B777C
        bra.w   func_0B7666
| $E0: a branch while byte 0 is 0 or negative.
        CHANGES func_0B77B2, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B77B2:
        tst.b   (anim_cond_flags).w
        ble.s   func_0B777C
        bra.w   func_0B7666
| $DE: a branch while byte 1 is 0 or negative.
        CHANGES func_0B77BC, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B77BC:
        tst.b   (anim_cond_flags+1).w
        ble.s   func_0B777C
        bra.w   func_0B7666
| $DC: a branch while byte 0 is positive.
        CHANGES func_0B77C6, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B77C6:
        tst.b   (anim_cond_flags).w
        bgt.s   func_0B777C
        bra.w   func_0B7666
| $DA: a branch while byte 1 is positive.
        CHANGES func_0B77D0, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B77D0:
        tst.b   (anim_cond_flags+1).w
        bgt.s   func_0B777C
        bra.w   func_0B7666
| $C0: a branch while the record is in the air (+$3D not 0).
        CHANGES func_0B77DA, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B77DA:
        tst.b   object_airborne(a0)
        bne.s   func_0B777C
        bra.w   func_0B7666
| $BE: a branch while it is not.
        CHANGES func_0B77E4, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B77E4:
        tst.b   object_airborne(a0)
        beq.s   func_0B777C
        bra.w   func_0B7666
| $B0: the end of a counted loop: a branch back while the loop counter was
| not 0, counting it down (a loop opened with k runs k + 1 times and leaves
| the counter at $FF).
        CHANGES func_0B77EE, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B77EE:
        subq.b  #1,object_loop_count(a0)
        bcc.s   func_0B777C
        bra.w   func_0B7666
| $FE: the entry before again; the animation holds there.
        CHANGES func_0B77F8, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B77F8:
        subq.w  #2,object_anim_step(a0)
        bra.w   func_0B7690
| $F8: the frame timer of the entry reached next := n.
        CHANGES func_0B7800, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7800:
        move.b  (shared_params+1).w,object_frame_timer(a0)
        bra.w   func_0B7666
| $F4: the step := n.
        CHANGES func_0B780A, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B780A:
        moveq   #0,d1
        move.b  (shared_params+1).w,d1
        move.w  d1,object_anim_step(a0)
        bra.w   func_0B7690
| $E2: the entry that follows is shown n more times.
        CHANGES func_0B7818, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7818:
        move.b  (shared_params+1).w,object_repeat_count(a0)
        bra.w   func_0B7672
| $D8: the origin moved right by n, then its frame word drawn; a frame word
| that is not a frame runs on into $D6's code (the origin moved down by n
| too) and the error trap.
        CHANGES func_0B7822, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7822:
        move.b  (shared_params+1).w,d1
        ext.w   d1
        adda.w  d1,a3
        move.w  object_anim_step(a0),d5
        move.w  6(a1,d5.w),d5
        bpl.w   func_0B7760
| $D6: the origin moved down by n, then its frame word drawn; a frame word
| that is not a frame enters the error trap.
        CHANGES func_0B7836, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7836:
        move.b  (shared_params+1).w,d1
        ext.w   d1
        adda.w  d1,a4
        move.w  object_anim_step(a0),d5
        move.w  6(a1,d5.w),d5
        bpl.w   func_0B7760

        CODE    0x0B784A
| The error trap, the game's halt: reports through the empty report call,
| again and again, and never returns.
| It never returns.
        CHANGES func_0B784A
func_0B784A:
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
        bra.s   func_0B784A
| $FA: the record is deleted and the caller regains control; nothing is
| drawn.
        CHANGES func_0B785A, func_0A8810
func_0B785A:
        jsr     (func_0A8810).l
        rts
| $F6: the frame timer := the random byte $FFFC11 + n, or 0 (256 frames)
| when the sum carries.
        CHANGES func_0B7862, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7862:
        move.b  (random_seed+1).w,d1
        add.b   (shared_params+1).w,d1
        bcc.s   .timer
        moveq   #0,d1
.timer: move.b  d1,object_frame_timer(a0)
        bra.w   func_0B7666
| $F0, $EE and $EC: the flag byte whose address is entry n of the flag table
| := $FF, 1 or 0.
        CHANGES func_0B7876, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7876:
        moveq   #-1,d2
        bra.s   func_0B7880
        CHANGES func_0B787A, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B787A:
        moveq   #1,d2
        bra.s   func_0B7880
        CHANGES func_0B787E, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B787E:
        moveq   #0,d2
| Stores D2.b in the flag byte of entry n of the flag table, then the next
| entry.
        CHANGES func_0B7880, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7880:
        moveq   #0,d1
        move.b  (shared_params+1).w,d1
        add.w   d1,d1
        add.w   d1,d1
        lea     anim_flag_table(pc),a2
        movea.l 0(a2,d1.w),a2
        move.b  d2,(a2)
        bra.w   func_0B7666
| $F2: a random step (D0 kept), then a branch when the seed's upper word is
| negative.
        CHANGES func_0B7898, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7898:
        move.l  d0,-(sp)
        jsr     (func_0B676A).l
        move.l  (sp)+,d0
        tst.w   (random_seed).w
        bmi.w   func_0B777C
        bra.w   func_0B7666
| $D4: the piece selector +$3C := n.
        CHANGES func_0B78AE, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B78AE:
        move.b  (shared_params+1).w,object_piece_select(a0)
        bra.w   func_0B7666
| $CA, $C8 and $C6: the record's byte at offset n := $FF, 0 or 1.
        CHANGES func_0B78B8, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B78B8:
        moveq   #0,d1
        move.b  (shared_params+1).w,d1
        st      0(a0,d1.w)
        bra.w   func_0B7666
        CHANGES func_0B78C6, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B78C6:
        moveq   #0,d1
        move.b  (shared_params+1).w,d1
        clr.b   0(a0,d1.w)
        bra.w   func_0B7666
        CHANGES func_0B78D4, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B78D4:
        moveq   #0,d1
        move.b  (shared_params+1).w,d1
        move.b  #1,0(a0,d1.w)
        bra.w   func_0B7666
| $C4: the state byte +$21 := n.
        CHANGES func_0B78E4, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B78E4:
        move.b  (shared_params+1).w,object_state(a0)
        bra.w   func_0B7666
| $C2: the player record's byte +$95 := n.
        CHANGES func_0B78EE, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B78EE:
        move.b  (shared_params+1).w,player_script_byte(a0)
        bra.w   func_0B7666
| $BC, $BA and $B8: the heavy landing's sound (effect 57, D0 kept) and a
| screen shake of 16, 27 or 32.
        CHANGES func_0B78F8, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B78F8:
        move.l  d0,-(sp)
        moveq   #57,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.w  #16,(shake_index_b).w
        bra.w   func_0B7666
        CHANGES func_0B790E, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B790E:
        move.l  d0,-(sp)
        moveq   #57,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.w  #27,(shake_index_b).w
        bra.w   func_0B7666
        CHANGES func_0B7924, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7924:
        move.l  d0,-(sp)
        moveq   #57,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.w  #32,(shake_index_b).w
        bra.w   func_0B7666
| $B6 and $B4: bit 6 of +$5A set and cleared.
        CHANGES func_0B793A, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B793A:
        bset    #6,object_anim_bits(a0)
        bra.w   func_0B7666
        CHANGES func_0B7944, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7944:
        bclr    #6,object_anim_bits(a0)
        bra.w   func_0B7666
| $B2: the loop counter +$44 := n.
        CHANGES func_0B794E, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B794E:
        move.b  (shared_params+1).w,object_loop_count(a0)
        bra.w   func_0B7666
| $AE: spawns an object of kind 4, type n, at the record's X and its Y less
| half its height (D0, D3 and D6 kept).
        CHANGES func_0B7958, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B7958:
        movem.l d0/d3/d6,-(sp)
        move.w  #0x0400,d0
        move.b  (shared_params+1).w,d0
        move.w  object_x(a0),d3
        move.w  object_y(a0),d6
        move.w  object_height(a0),d1
        lsr.w   #1,d1
        sub.w   d1,d6
        jsr     (func_0A59AE).l
        movem.l (sp)+,d0/d3/d6
        bra.w   func_0B7666

        CODE    0x0B79B2
| $AA: the sound of $AC, played only while sound_option is 1.
        CHANGES func_0B79B2, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B79B2:
        cmpi.b  #1,(sound_option).w
        bne.w   func_0B7666
| $AC: plays sound effect n (the low word of D0 kept).
        CHANGES func_0B79BC, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7690, func_0B79F6
func_0B79BC:
        move.w  d0,-(sp)
        moveq   #0,d0
        move.b  (shared_params+1).w,d0
        AT      0x0B79C4
        jsr     (func_1FD922).l
        move.w  (sp)+,d0
        bra.w   func_0B7666
