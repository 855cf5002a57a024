| Two delayed blasts and the shield pickup that lies after them. A blast
| hides for the frames its delay word counts, goes off with two sounds and
| from then on renews the screen shake every frame it exists, so the shake
| runs out 15 frames after the object system has removed it; it never
| deletes itself. The shield gives the player a protective state as strong
| as its type number less one, with a message the first time in a game.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A9764
| The blast that only shakes: positive delay, count down and stay hidden;
| zero, go off (animation from its start, sounds 62 and 30, flag bits 6
| and 7); then, and on every later frame, mark the delay gone off and keep
| 15 frames of shake, leaving the shake's amplitude as it is.
| In: A0 = the object. Out: none. Clobbers D0, D1 (the box) and what the
| sound calls change.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0A9764, a0, a1
func_0A9764:
        tst.w   object_blast_delay(a0)
        bmi.s   .shake
        beq.s   .off
        subq.w  #1,object_blast_delay(a0)
        st      (object_no_draw_flag).w
        bra.s   .box
.off:   clr.w   object_anim_step(a0)
        move.l  d0,-(sp)
        move.w  #62,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.l  d0,-(sp)
        move.w  #30,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        ori.b   #0xC0,object_type_flags_3(a0)
.shake: st      object_blast_delay(a0)     | the high byte: the word stays negative
        move.b  #15,(screen_shake).w
.box:   bra.w   func_0A9524
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A97AC - 0x0A9764 - (. - func_0A9764)) / 2, 2, 0x4AFC
        ENDS_AT func_0A9764, 0x0A9764, 0x0A97AC

        CODE    0x0A98EA
| The blast with the heavier shake: as the one above with sound 29 for the
| second sound, and the shake's amplitude set to 1 every frame it shakes.
| In: A0 = the object. Out: none. Clobbers D0, D1 (the box) and what the
| sound calls change.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0A98EA, a0, a1
func_0A98EA:
        tst.w   object_blast_delay(a0)
        bmi.s   .shake
        beq.s   .off
        subq.w  #1,object_blast_delay(a0)
        st      (object_no_draw_flag).w
        bra.s   .box
.off:   clr.w   object_anim_step(a0)
        move.l  d0,-(sp)
        move.w  #62,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.l  d0,-(sp)
        move.w  #29,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        ori.b   #0xC0,object_type_flags_3(a0)
.shake: st      object_blast_delay(a0)     | the high byte: the word stays negative
        move.b  #15,(screen_shake).w
        move.b  #1,(screen_shake+1).w
.box:   bra.w   func_0A9524
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A99F6 - 0x0A98EA - (. - func_0A98EA)) / 2, 2, 0x4AFC
        ENDS_AT func_0A98EA, 0x0A98EA, 0x0A99F6

        CODE    0x0A99F6
| The shield pickup. Only the main character with no protective state, a
| player whose +$3B and hold word are clear, and a touch registered for
| the object (bit 7 of object_type_flags_b) let the box overlap decide.
| A pickup gives the count type number - 1 and twice that in hits (a type
| of 1 gives nothing, yet is consumed), shows one of two messages by the
| random byte the first time in a game, hides the object and deletes it.
| Otherwise the object moves by its movement mode.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0 and what the move does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0A99F6, a0, a1, a6
func_0A99F6:
        tst.b   (alt_character_flag).w
        bne.s   .move
        tst.b   player_protect_count(a2)
        bne.s   .move
        tst.b   object_type_index(a2)
        bne.s   .move
        tst.w   object_hold_word(a2)
        bne.s   .move
        btst    #7,object_type_flags_b(a0)
        beq.s   .move
        bsr.w   func_0AF476
        tst.l   d0
        beq.s   .move
        move.b  object_type_index(a0),d0
        subq.b  #1,d0
        move.b  d0,player_protect_count(a2)
        add.b   d0,d0
        move.b  d0,player_protect_hits(a2)
        tst.b   (first_time_shield).w
        bne.s   .gone
        st      (first_time_shield).w
        move.l  #shield_message_a,(sequence_pointer).w
        btst    #0,(random_seed+1).w
        beq.s   .gone
        move.l  #shield_message_b,(sequence_pointer).w
.gone:  st      (object_no_draw_flag).w
        st      (offscreen_side_flags).w
        bra.w   func_0A9A64
.move:  bra.w   func_0A9484
| The room up to the delete tail holds nothing this program reaches.
        .fill   (0x0A9A64 - 0x0A99F6 - (. - func_0A99F6)) / 2, 2, 0x4AFC
        ENDS_AT func_0A99F6, 0x0A99F6, 0x0A9A64
