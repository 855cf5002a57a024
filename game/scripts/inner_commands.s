| The layout commands of the level scripts: what commands 1 and 2 do to the
| cell entry of the object layout that their search found. The kind in the
| high byte of the new layout word picks one of thirteen branches: a piece
| (kinds 0-3) is stored in the cell and drawn into the level map by the
| script's output placement; an object (kinds 4-9, 11, 12) is stored and
| placed at once through the object system's place-by-kind entry of its
| kind, kinds 8, 9, 11 and 12 with sound $13 first; a pool-B entity (kind
| 10) is stored and spawned without a layout slot. A command only fills a
| placeholder cell (high byte $12); any other cell ends it through the
| give-up exit. The replacement of command 2 takes the cell's old piece out
| of the level map first and makes the cell a placeholder.
|
| No command pushes a return address of its own: the return of the layout
| command ends the script command that jumped here. On the placement paths
| D0-D2 and A0-A2 come back as the command found them (D3.w = X, D6.w =
| Y / 8); the piece path and the replacement may change D3-D7 and A3-A5.
|
| In at each entry: D0.w = the cell's X key (level pixels), D1.w = its Y
| (level pixels), D2.w = the new layout word, D3.w = the cell's current
| layout word, A1 = the script cursor past the 8-byte command (the command
| word's parameter byte at A1 - 7), A2 = the cell entry.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B12FC
| Runs the layout command of the new word's kind. script_param_byte takes
| the command word's parameter inside a command list, else 0. The kind is
| not range-checked: a kind past 12 lands past the table, wherever its
| four-byte step leads.
| In: as above. Out: what the command leaves. Clobbers D4.w and what the
| command changes.
| With a kind of 0-12 it changes D4 and what the kind's command changes;
| the jump takes 4 x the kind as it comes, so a larger kind lands in
| whatever lies that far on, which may change anything.
        CHANGES func_0B12FC, d4, func_0B1386, func_0B138A, func_0B138E, func_0B1392, func_0B1396, func_0B139A, func_0B139E, func_0B13A2, func_0B13A6, func_0B13AA, func_0B13AE, func_0B13B2, func_0B13B6
func_0B12FC:
        clr.b   (script_param_byte).l
        tst.b   (script_list_flag).l
        beq.s   .dispatch
        move.b  -7(a1),(script_param_byte).l
.dispatch:
        move.w  d2,d4
        lsr.w   #8,d4
        add.w   d4,d4
        add.w   d4,d4                      | 4 x the kind
        jmp     func_0B1386(pc,d4.w)
        ENDS_AT func_0B12FC, 0x0B12FC, 0x0B131E

        CODE    0x0B1386
| The layout commands, one branch a kind, entered at 4 x the kind.
        CHANGES func_0B1386, func_0B15CE
func_0B1386:
        bra.w   func_0B15CE                | 0-3: a piece
        CHANGES func_0B138A, func_0B15CE
func_0B138A:
        bra.w   func_0B15CE
        CHANGES func_0B138E, func_0B15CE
func_0B138E:
        bra.w   func_0B15CE
        CHANGES func_0B1392, func_0B15CE
func_0B1392:
        bra.w   func_0B15CE
        CHANGES func_0B1396, func_0B14D8
func_0B1396:
        bra.w   func_0B14D8                | 4-7: an ordinary object
        CHANGES func_0B139A, func_0B14D8
func_0B139A:
        bra.w   func_0B14D8
        CHANGES func_0B139E, func_0B14D8
func_0B139E:
        bra.w   func_0B14D8
        CHANGES func_0B13A2, func_0B14D8
func_0B13A2:
        bra.w   func_0B14D8
        CHANGES func_0B13A6, func_0B1520
func_0B13A6:
        bra.w   func_0B1520                | 8: a kind-8 object
        CHANGES func_0B13AA, func_0B150A
func_0B13AA:
        bra.w   func_0B150A                | 9: a kind-9 object
        CHANGES func_0B13AE, func_0B154C
func_0B13AE:
        bra.w   func_0B154C                | 10: a pool-B entity
        CHANGES func_0B13B2, func_0B1576
func_0B13B2:
        bra.w   func_0B1576                | 11, 12: a never-drawn object
        CHANGES func_0B13B6, func_0B1576
func_0B13B6:
        bra.w   func_0B1576
        ENDS_AT func_0B1386, 0x0B1386, 0x0B13BA

        CODE    0x0B14D8
| Kinds 4-7: an ordinary object, placed by its place-by-kind entry.
        CHANGES func_0B14D8, a5, func_0B14DE
func_0B14D8:
        lea     (func_0A59F2).l,a5

| Stores the new word in a placeholder cell and places it through the
| place-by-kind entry in A5, which links the object it makes to the cell
| (the cell's word turns negative while the object lives). A cell that
| holds no placeholder gives up and stays as it was.
| In: as above, A5 = the place-by-kind entry. Out: D3.w = X, D6.w = Y / 8,
| D0-D2/A0-A2 kept; gave up: D3 = 0, Z set.
| The routine it calls is the one in A5, one of the four place-by-kind
| entries its own entries load.
        CHANGES func_0B14DE, d3, d6, func_0B14AC, func_0A59F2, func_0A5ED8, func_0A62AA, func_0A635C
func_0B14DE:
        andi.w  #0xFF00,d3
        cmpi.w  #0x1200,d3
        bne.s   func_0B14AC                | no placeholder
        move.w  d2,(a2)
        movem.l d0-d2/a0-a2,-(sp)
        move.w  d0,d3                      | X
        move.w  d1,d6
        lsr.w   #3,d6                      | Y in 8-pixel rows
        move.w  d2,d0                      | the layout word
        move.l  a2,d1                      | its slot: the cell entry
        jsr     (a5)
        movem.l (sp)+,d0-d2/a0-a2
        rts
| The rest of the room is unused.
        .fill   (0x0B150A - 0x0B14DE - (. - func_0B14DE)) / 2, 2, 0x4AFC

| Kind 9: sound $13 (heard even when the cell holds no placeholder), then
| a kind-9 object through its place-by-kind entry.
        CHANGES func_0B150A, a5, func_0B14DE
func_0B150A:
        move.l  d0,-(sp)
        move.w  #0x13,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        lea     (func_0A62AA).l,a5
        bra.s   func_0B14DE

| Kind 8: sound $13, then a kind-8 object through its place-by-kind entry.
        CHANGES func_0B1520, a5, func_0B14DE
func_0B1520:
        move.l  d0,-(sp)
        move.w  #0x13,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        lea     (func_0A5ED8).l,a5
        bra.s   func_0B14DE
| The rest of the room is unused.
        .fill   (0x0B154C - 0x0B1520 - (. - func_0B1520)) / 2, 2, 0x4AFC

| Kind 10: stores the new word in a placeholder cell and spawns a pool-B
| entity of it at the cell's place. It is spawned without a layout slot, so
| a new entity comes every time, whatever the cell spawned before.
| In: as above. Out: D3.w = X, D6.w = Y / 8, D0-D2/A0-A2 kept; gave up:
| D3 = 0, Z set.
        CHANGES func_0B154C, d3, d6, func_0B14AC, func_0A40DA
func_0B154C:
        andi.w  #0xFF00,d3
        cmpi.w  #0x1200,d3
        bne.w   func_0B14AC                | no placeholder
        move.w  d2,(a2)
        movem.l d0-d2/a0-a2,-(sp)
        move.w  d0,d3
        move.w  d1,d6
        lsr.w   #3,d6
        move.w  d2,d0
        moveq   #0,d1                      | no layout slot
        jsr     (func_0A40DA).l
        movem.l (sp)+,d0-d2/a0-a2
        rts
| The rest of the room is unused.
        .fill   (0x0B1576 - 0x0B154C - (. - func_0B154C)) / 2, 2, 0x4AFC

| Kinds 11 and 12: sound $13, then an object that is never drawn, through
| its place-by-kind entry.
        CHANGES func_0B1576, a5, func_0B14DE
func_0B1576:
        move.l  d0,-(sp)
        move.w  #0x13,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        lea     (func_0A635C).l,a5
        bra.w   func_0B14DE
| The rest of the room is unused.
        .fill   (0x0B1592 - 0x0B1576 - (. - func_0B1576)) / 2, 2, 0x4AFC

| Command 2's replacement: a cell holding a piece (a word below $400) has
| the piece taken out of the level map first, with the command's parameter
| as the output kind when it is $21, else 0. The cell is then a
| placeholder: a new word is dispatched over it; a new word 0 leaves the
| placeholder $1200 in the cell. A cell holding an object word keeps its
| object: the new word only takes the cell over.
| In: as above (script_param_byte cleared). Out: what the layout command
| leaves, or D3 = $1200. Clobbers D3-D7, A3-A5.
        CHANGES func_0B1592, d3, d4, d5, d6, d7, a3, a4, a5, func_0B15E2, func_0B12FC
func_0B1592:
        cmpi.w  #0x0400,d3
        bcc.s   .placeholder               | no piece in the cell
        move.b  -7(a1),(script_param_byte).l
        beq.s   .take_out
        cmpi.b  #0x21,(script_param_byte).l
        beq.s   .take_out
        clr.b   (script_param_byte).l
.take_out:
        clr.w   (work_count_b).w           | take the piece out
        move.w  d2,-(sp)
        move.w  d3,d2
        bsr.w   func_0B15E2
        move.w  (sp)+,d2
.placeholder:
        move.w  #0x1200,d3
        tst.w   d2
        bne.w   func_0B12FC
        move.w  d3,(a2)                    | the cell left empty
        rts

| Kinds 0-3: stores the new word in a placeholder cell and puts its piece
| into the level map: the output placement, run on into, ends the command.
| In: as above. Out: what the placement leaves; gave up: D3 = 0, Z set.
        CHANGES func_0B15CE, d3, d4, d5, d6, d7, a3, a4, a5, func_0B14AC, func_0B15E2
func_0B15CE:
        andi.w  #0xFF00,d3
        cmpi.w  #0x1200,d3
        bne.w   func_0B14AC                | no placeholder
        move.w  d2,(a2)
        move.w  #0xFFFF,(work_count_b).w   | put the piece in
        ENDS_AT func_0B14D8, 0x0B14D8, 0x0B15E2
