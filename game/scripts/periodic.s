| Periodic script slots: four records that run a command list again and
| again, every so many frames, a given number of times or without end. The
| periodic data in the cartridge is a repeat count, a period and the
| command list after them. A slot is free while the low word of its list
| address is 0; it frees itself after its last repeat, and nothing else
| frees one but the level set-up's clear.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B1CF6
| Starts a periodic slot: the first free one, or, with all four running,
| slot 0 after the empty report call (its list stops without notice). The
| slot takes the data's count and period and the list after them, kept as
| the whole long D0 + 4, with the first delay given.
| In: D0 = the periodic data, D1.w = the frames to the first step (0 waits
| 65,536 frames). Out: nothing. Clobbers D7, A4, A5.
        CHANGES func_0B1CF6, d7, a4, a5
func_0B1CF6:
        lea     (0xFF000000+periodic_slots).l,a5
        moveq   #3,d7
.find:  tst.w   periodic_list+2(a5)
        beq.s   .take
        lea     periodic_slot_size(a5),a5
        dbf     d7,.find
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l            | no slot free
        lea     (0xFF000000+periodic_slots).l,a5
.take:  movea.l d0,a4
        move.w  (a4)+,periodic_count(a5)
        move.w  (a4)+,periodic_period(a5)
        move.l  a4,periodic_list(a5)
        move.w  d1,periodic_delay(a5)
        rts

| Counts the four slots down, once a frame. A slot whose delay runs out
| runs its list once, then waits its period again (the period as the list
| left it: a command 7 in the list reprograms the slot) and counts a repeat
| off, unless its count is negative; the last repeat frees the slot. A
| count of 0 goes negative at the first step and never runs out. The loop
| counter is kept on the stack, the registers being the lists' to change.
| In: none. Clobbers A0 and what the lists change.
        CHANGES func_0B1D32, a0, func_0B1D6E
func_0B1D32:
        lea     (0xFF000000+periodic_slots).l,a0
        move.w  #3,-(sp)
.slot:  tst.w   periodic_list+2(a0)
        beq.s   .next                      | free
        subq.w  #1,periodic_delay(a0)
        bne.s   .next
        bsr.w   func_0B1D6E
        move.w  periodic_period(a0),periodic_delay(a0)
        tst.w   periodic_count(a0)
        bmi.s   .next                      | without end
        subq.w  #1,periodic_count(a0)
        bne.s   .next
        clr.l   periodic_list(a0)          | the last repeat
.next:  lea     periodic_slot_size(a0),a0
        subq.w  #1,(sp)
        bpl.s   .slot
        lea     2(sp),sp
        rts

| Runs the command list of the slot at A0 once, through the list loop of
| the level scripts, to its zero word. Its commands see A0 = the slot and
| run with script_list_flag as the last script start or list left it.
| In: A0 = the slot. Clobbers D0, A1, A2 and what the commands change.
        CHANGES func_0B1D6E, d0, a1, func_0B1402
func_0B1D6E:
        movea.l periodic_list(a0),a1
        moveq   #0,d0
        move.w  (a1)+,d0
        move.w  d0,(script_command_word).w
        bra.w   func_0B1402
        ENDS_AT func_0B1CF6, 0x0B1CF6, 0x0B1D7C
