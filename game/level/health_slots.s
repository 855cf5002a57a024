| The status bar's health slots and character pictures. A slot is four
| (name-table word, offset) entries of a 16-byte picture; the three tables
| of a character (full, marked, empty) hold slots 0-4 in order. A lost
| slot shows its marked picture while its timer in sb_slot_timers runs.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BBB24
| Shows a new health value: a fall from a drawn value of 5 or less starts
| the timer of the highest slot that was full and spawns the lost-slot
| effect over it; then the value is recorded and the slots are redrawn. A
| fall from a drawn value above 5 draws nothing. A negative drawn value
| redraws without timer or effect.
| In: D4.w = the health, A0 = the current player record, A6 = VDP data
| port. Clobbers D0-D7, A1-A4 (spawn_effect keeps A0, A4 and D4).
        CHANGES func_0BBB24, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4
func_0BBB24:
        lea     (sb_slot_timers).l,a4
        move.w  (sb_health).w,d1
        bmi.s   .store
        cmp.w   d1,d4
        bcc.s   .store
        cmpi.w  #5,d1
        bhi.w   func_0BBC0C
        subq.w  #1,d1                      | the highest slot that was full
        move.w  d1,d5
        lsl.w   #4,d1
        addi.w  #40,d1                     | X of the slot
        moveq   #-16,d2
        moveq   #0,d3
        tst.b   (alt_character_flag).l
        bne.s   .second
        move.b  #4,0(a4,d5.w)
        move.w  #5,d0
        bra.w   .spawn
.second:
        move.b  #14,0(a4,d5.w)
        move.w  #4,d0
.spawn: jsr     (func_0A4DF4).l
.store: move.w  d4,(sb_health).w

| Redraws the health slots: up to 5 full ones (the main character's
| rightmost from the marked table), then the others up to the maximum
| health, marked while their timer, counted down, still runs, else empty.
| A1 (empty), A2 (full), A3 (marked) and A4 (timers) stay on one slot.
| A maximum health below the shown value is raised to it.
| In: D4.w = the health, A0 = the current player record, A4 =
| sb_slot_timers, A6 = VDP data port. Clobbers D0, D1, D3-D7, A1-A4.
        CHANGES func_0BBB74, d0, d1, d3, d4, d5, d6, d7, a1, a2, a3, a4
func_0BBB74:
        lea     health_slot_pictures(pc),a2
        lea     health_slot_pictures+0x50(pc),a3
        lea     health_slot_pictures+0xA0(pc),a1
        tst.b   (alt_character_flag).l
        beq.s   .clamp
        lea     health_slot_pictures+0xF0(pc),a2
        lea     health_slot_pictures+0x190(pc),a3
        lea     health_slot_pictures+0x140(pc),a1
.clamp: cmpi.w  #5,d4
        bls.s   .maximum
        move.w  #5,d4
.maximum:
        cmp.w   player_max_health(a0),d4
        bls.s   .full_count
        move.w  d4,player_max_health(a0)
.full_count:
        move.w  d4,d5
        beq.s   .others
.full:  cmpi.w  #1,d5
        bne.s   .full_words
        tst.b   (alt_character_flag).l
        bne.s   .full_words
        movea.l a3,a2                      | the main character's rightmost full slot
.full_words:
        moveq   #3,d3
.full_word:
        move.w  (a2)+,d6
        move.w  (a2)+,d7
        bsr.w   func_0BBC7A
        dbf     d3,.full_word
        lea     16(a1),a1
        lea     16(a3),a3
        clr.b   (a4)+
        subq.w  #1,d5
        bne.s   .full
.others:
        move.w  player_max_health(a0),d5
        sub.w   d4,d5
        beq.w   func_0BBC0C
.other: tst.b   (a4)+
        beq.s   .empty
        subq.b  #1,-1(a4)
        beq.s   .empty
        movea.l a3,a2                      | still running: marked
        bra.s   .other_words
.empty: movea.l a1,a2
.other_words:
        lea     16(a1),a1
        lea     16(a3),a3
        moveq   #3,d4
.other_word:
        move.w  (a2)+,d6
        move.w  (a2)+,d7
        bsr.w   func_0BBC7A
        dbf     d4,.other_word
        subq.w  #1,d5
        bne.s   .other

| The shared return of the health change and the slot redraw.
        CHANGES func_0BBC0C
func_0BBC0C:
        rts

| Queues the picture of the controlled character for its lives (0-3, more
| shown as 3) to VRAM $B580; the queue returns for it.
| In: A0 = the current player record. Clobbers D0-D3, A2.
        CHANGES func_0BBC0E, d0, d1, d2, d3, a2
func_0BBC0E:
        lea     character_picture_table(pc),a2
        tst.b   (alt_character_flag).w
        beq.s   .lives
        lea     character_picture_table+16(pc),a2
.lives: move.w  player_lives(a0),d0
        cmpi.w  #3,d0
        bls.s   .picture
        moveq   #3,d0
.picture:
        add.w   d0,d0
        add.w   d0,d0
        move.l  0(a2,d0.w),d0
        move.l  #0xB580,d1
        move.l  #0x40000080,d2
        moveq   #96,d3                     | 192 bytes
        jmp     (func_0B5C7C).l

| Queues the picture of the other character for its lives to VRAM $B640.
| In: A1 = the other player record. Clobbers D0-D3, A2.
        CHANGES func_0BBC44, d0, d1, d2, d3, a2
func_0BBC44:
        lea     character_picture_table+16(pc),a2
        tst.b   (alt_character_flag).w
        beq.s   .lives
        lea     character_picture_table(pc),a2
.lives: move.w  player_lives(a1),d0
        cmpi.w  #3,d0
        bls.s   .picture
        moveq   #3,d0
.picture:
        add.w   d0,d0
        add.w   d0,d0
        move.l  0(a2,d0.w),d0
        move.l  #0xB640,d1
        move.l  #0x40000080,d2
        moveq   #96,d3
        jmp     (func_0B5C7C).l
