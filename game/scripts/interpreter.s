| The level-script interpreter. A level's scripts are 8-byte entries in the
| cartridge, sixteen a level, each one command: a command word (bits 0-7 a
| parameter, 8-10 the opcode, 11 and 12 a sound at the start, 13 the
| trigger's touch bit) and its operands. A script starts once per index
| between two level starts (its marker in script_markers), runs to
| completion inside the call that starts it and keeps its cursor in A1
| only. Command 3 runs a command list: commands in the same format one
| after another up to a zero word, called as subroutines through the
| command table; the periodic slots run their lists through the same loop.
| Commands 1 and 2 change a cell of the level's object layout, found by the
| layout search at the end of this file. Every command keeps the A0 of
| whoever started it (a trigger record, an object, a periodic slot) and
| leaves the stack as it found it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B1240
| Starts level script D0 AND 15 of the current level: its entry in the
| level's block of level_trigger_lists.
| In: D0 (low 4 bits). Continues in the script start with D0.w = the index.
| Clobbers D0, D1, A1, A2 and what the command changes.
| The list names D1, A1 and what the command changes; the start it runs on
| into also changes D0 (masked to the index here) and A2.
        CHANGES func_0B1240, d0, d1, a1, func_0B126E
func_0B1240:
        lea     (level_trigger_lists).l,a1
        move.w  (level_number).w,d1
        andi.w  #0xFFFE,d1
        move.w  0(a1,d1.w),d1
        lea     0(a1,d1.w),a1              | the level's sixteen entries
        andi.w  #0x000F,d0
        move.w  d0,d1
        lsl.w   #3,d1
        adda.w  d1,a1
        bra.w   func_0B126E

| Starts the script of a trigger record: its entry address at +14, its
| marker index the whole byte +1 (the level data keeps it at 0-15).
| In: A0 = the trigger record. Runs on into the script start.
        CHANGES func_0B1264, d0, a1, func_0B126E
func_0B1264:
        movea.l 14(a0),a1
        moveq   #0,d0
        move.b  1(a0),d0

| Starts a script unless its marker is set: then only sound 2 plays. The
| command word's bit 12 plays sound 0 and bit 11 sound 1 before the
| command, which is jumped to: its return ends the call that started the
| script. The command finds A1 past the word, D0 = 4 x its opcode and
| A2 = script_markers.
| In: A1 = the script entry, D0.w = the marker index (signed), A0 handed on.
| Clobbers D0, A1, A2 and what the command changes.
        CHANGES func_0B126E, d0, a1, a2, func_0B12CC, func_0B12D0, func_0B12D4, func_0B12D8, func_0B12DC, func_0B12E0, func_0B12E4, func_0B12E8
func_0B126E:
        clr.b   (script_list_flag).l
        lea     (script_markers).w,a2
        tst.b   0(a2,d0.w)
        beq.s   .start
        move.l  d0,-(sp)
        move.w  #2,d0                      | already ran: the refusal sound
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        rts
.start: st.b    0(a2,d0.w)
        moveq   #0,d0
        move.w  (a1)+,d0
        move.w  d0,(script_command_word).w
        btst    #12,d0
        beq.s   .no_sound_0
        move.l  d0,-(sp)
        move.w  #0,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.no_sound_0:
        btst    #11,d0
        beq.s   .no_sound_1
        move.l  d0,-(sp)
        move.w  #1,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.no_sound_1:
        lsr.w   #6,d0
        andi.w  #0x001C,d0                 | 4 x the opcode
        jmp     func_0B12CC(pc,d0.w)

| The command table, one branch a command, entered at 4 x the opcode.
        CHANGES func_0B12CC, func_0B12EC
func_0B12CC:
        bra.w   func_0B12EC                | 0: nothing
        CHANGES func_0B12D0, func_0B12EE
func_0B12D0:
        bra.w   func_0B12EE                | 1: fill a layout cell
        CHANGES func_0B12D4, func_0B131E
func_0B12D4:
        bra.w   func_0B131E                | 2: replace a layout cell
        CHANGES func_0B12D8, func_0B13F2
func_0B12D8:
        bra.w   func_0B13F2                | 3: a command list
        CHANGES func_0B12DC, func_0B1416
func_0B12DC:
        bra.w   func_0B1416                | 4: a routine of the program
        CHANGES func_0B12E0, func_0B141C
func_0B12E0:
        bra.w   func_0B141C                | 5: a message
        CHANGES func_0B12E4, func_0B1424
func_0B12E4:
        bra.w   func_0B1424                | 6: start a periodic slot
        CHANGES func_0B12E8, func_0B142C
func_0B12E8:
        bra.w   func_0B142C                | 7: reprogram the running slot

| Command 0: ends the script. 2 bytes.
        CHANGES func_0B12EC
func_0B12EC:
        rts
        ENDS_AT func_0B1240, 0x0B1240, 0x0B12EE

        CODE    0x0B12EE
| Command 1: the new layout word D2, the X key D0 and the Y D1 follow the
| command word. The cell entry found there goes with them to the layout
| commands, whose return ends this one; no entry ends it at once. 8 bytes.
| In: A1 past the command word. Out: A1 past the command.
        CHANGES func_0B12EE, d0, d1, d2, a1, func_0B1440, func_0B12FC
func_0B12EE:
        move.w  (a1)+,d2
        move.w  (a1)+,d0
        move.w  (a1)+,d1
        bsr.w   func_0B1440
        bne.s   func_0B12FC
        rts
        ENDS_AT func_0B12EE, 0x0B12EE, 0x0B12FC

        CODE    0x0B131E
| Command 2: as command 1, but the cell's content is replaced. When the new
| word is a piece that covers the cell's current piece in both sizes, the
| layout commands get the placeholder $1200 as the current word; otherwise
| the replacement step takes the old piece out first (new word 0 or an
| object word, or parameter $21 inside a list, always go that way; it then
| clears script_param_byte). The two size bytes of each piece come from the
| piece table at level_block_data_ptr, unsigned. 8 bytes.
| In: A1 past the command word. Out: A1 past the command.
| Clobbers D0-D7, A2-A5.
        CHANGES func_0B131E, d0, d1, d2, d3, d6, d7, a1, a4, a5, func_0B1440, func_0B12FC, func_0B1592
func_0B131E:
        move.w  (a1)+,d2
        move.w  (a1)+,d0
        move.w  (a1)+,d1
        bsr.w   func_0B1440
        beq.s   .done
        tst.w   d2
        beq.s   .replace
        cmpi.w  #0x0400,d2
        bcc.s   .replace                   | not a piece
        tst.b   (script_list_flag).l
        beq.s   .sizes
        cmpi.b  #0x21,-7(a1)               | the command word's parameter
        beq.s   .replace
.sizes: movea.l (level_block_data_ptr).w,a5
        move.w  d3,d6
        andi.w  #0x01FF,d6
        add.w   d6,d6
        move.w  d2,d7
        andi.w  #0x01FF,d7
        add.w   d7,d7
        movea.l a5,a4
        adda.w  6(a5,d6.w),a4              | the current piece
        adda.w  6(a5,d7.w),a5              | the new piece
        move.b  (a4),d6
        move.b  1(a4),d7
        cmp.b   (a5),d6
        bhi.s   .replace
        cmp.b   1(a5),d7
        bhi.s   .replace
        move.w  #0x1200,d3                 | the placeholder
        bra.w   func_0B12FC
.replace:
        clr.b   (script_param_byte).l
        bra.w   func_0B1592
.done:  rts
        ENDS_AT func_0B131E, 0x0B131E, 0x0B1386

        CODE    0x0B13F2
| Command 3: runs the command list at the long after the command word.
| Inside a list the list goes on after the inner list's zero word.
        CHANGES func_0B13F2, a1, func_0B13FA
func_0B13F2:
        st.b    (script_list_flag).l
        movea.l (a1),a1

| Runs a command list: each command word is kept in script_command_word and
| its command called through the command table (A2 = the table, D0 = 4 x
| the opcode, A1 past the word) until a zero word. A word with opcode 0
| does nothing; bits 11 and 12 are not looked at.
| In: A1 = the list. Out: A1 past the zero word. Clobbers D0, A2 and what
| the commands change.
        CHANGES func_0B13FA, d0, a1, a2, func_0B12CC, func_0B12D0, func_0B12D4, func_0B12D8, func_0B12DC, func_0B12E0, func_0B12E4, func_0B12E8
func_0B13FA:
        moveq   #0,d0
        move.w  (a1)+,d0
        move.w  d0,(script_command_word).w

| The list's dispatch, entered with D0 = the command word and Z set when it
| is zero (also by the periodic step).
        CHANGES func_0B1402, d0, a1, a2, func_0B12CC, func_0B12D0, func_0B12D4, func_0B12D8, func_0B12DC, func_0B12E0, func_0B12E4, func_0B12E8
func_0B1402:
        beq.s   .end
        lsr.w   #6,d0
        andi.w  #0x001C,d0
        lea     func_0B12CC(pc),a2
        jsr     0(a2,d0.w)
        bra.s   func_0B13FA
.end:   rts

| Command 4: jumps to the routine at the long after the command word; it
| finds D0 = $10 and A1 past the command, and its return ends the command
| (in a list the list goes on from the A1 it leaves). 8 bytes.
| The routine it jumps to is named by the script data and may change any
| register; the command itself changes A1 and A2.
        KEEPS func_0B1416
func_0B1416:
        movea.l (a1)+,a2
        addq.l  #2,a1
        jmp     (a2)

| Command 5: the long after the command word becomes sequence_pointer,
| which the level frame hands to the message window. 8 bytes.
        CHANGES func_0B141C, a1
func_0B141C:
        move.l  (a1)+,(sequence_pointer).w
        addq.l  #2,a1
        rts

| Command 6: starts a periodic slot with the data at the long D0 and the
| first delay of the word D1 after the command word. 8 bytes.
        CHANGES func_0B1424, d0, d1, a1, func_0B1CF6
func_0B1424:
        move.l  (a1)+,d0
        move.w  (a1)+,d1
        bra.w   func_0B1CF6

| Command 7: reprograms the slot record at A0 (in a periodic step, the
| running slot) from the data at the long after the command word: its
| count, its period as period and delay, its list after the two words.
| 6 bytes. Clobbers D0, A2.
        CHANGES func_0B142C, d0, a1, a2
func_0B142C:
        movea.l (a1)+,a2
        move.w  (a2)+,periodic_count(a0)
        move.w  (a2)+,d0
        move.w  d0,periodic_period(a0)
        move.w  d0,periodic_delay(a0)
        move.l  a2,periodic_list(a0)
        rts

| Finds the cell entry of X key D0 in the row group of Y D1 (16 pixels a
| group) of layer A's layout. Both are bounded by the layout's limits,
| unsigned. The group's entries are sorted by key, unsigned: halving steps
| while the step exceeds 8 bytes, then a scan up to and including the
| entry at the group's end.
| In: D0.w = X key, D1.w = Y. Out: found: Z clear, A2 = the entry,
| D3.w = its layout word, D4 = 1, A3 = the group's end; not found: the
| empty report call, D3 = 0, Z set. D0-D2 are kept.
| Clobbers D3, D4, D5, A2, A3.
        CHANGES func_0B1440, d3, d4, d5, a2, a3, func_0B14AC
func_0B1440:
        movea.l (layer_a+layout_ptr).w,a2
        cmp.w   layout_limit_x(a2),d0
        bcc.s   .fail
        cmp.w   layout_limit_y(a2),d1
        bcc.s   .fail
        move.w  d1,d3
        andi.w  #0xFFF0,d3
        lsr.w   #3,d3                      | 2 x the row group
        move.w  layout_rows(a2,d3.w),d4
        move.w  layout_rows+2(a2,d3.w),d3
        lea     0(a2,d3.w),a3              | the group's end
        lea     0(a2,d4.w),a2              | its first entry
        sub.w   d4,d3
        beq.s   .fail                      | an empty group
        moveq   #8,d5
        moveq   #-4,d4
.halve: lsr.w   #1,d3
        and.w   d4,d3
        cmp.w   d5,d3
        bls.s   .scan
        adda.w  d3,a2
        cmp.w   layout_entry_key(a2),d0
        beq.s   .found
        bcc.s   .halve
        suba.w  d3,a2
        bra.s   .halve
.scan:  cmpa.l  a3,a2
        bhi.s   func_0B14AC
        move.l  (a2),d3
        cmp.w   d3,d0
        beq.s   .found
        addq.l  #layout_entry_size,a2
        bra.s   .scan
.found: move.w  (a2),d3
        moveq   #1,d4
        rts
.fail:  move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
        moveq   #0,d3
        rts

| Gives up: the empty report call, then D3 = 0 with Z set and N clear,
| which the layout search's callers take as "no entry".
| Out: D3 = 0, Z set.
        CHANGES func_0B14AC, d3
func_0B14AC:
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
        moveq   #0,d3
        rts

| The same give-up for the script output's placement.
        CHANGES func_0B14BE, d3
func_0B14BE:
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
        moveq   #0,d3
        rts
