| The player's cell test and the ground under the feet. The cell test
| reads plane A's block map at the feet's column, some pixels above or
| below the feet, and answers whether that cell holds a given block, a
| given special class, or a solid block whose face of a given kind is not
| a corner; the four-way movement steers by it. The ground-cell action
| runs once a frame on the cell the feet last settled on and acts by its
| special class: a flag for the player code, crumbling ground that turns
| into its next stage every fourth frame and finally vanishes, sinking
| ground that pulls the feet into the cell (and in one tileset drifts them
| sideways), and cells that hurt.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BA50E
| The cell test. The point is the feet's X and the feet's Y moved by D2
| toward -Y when byte +21 is negative, else toward +Y; the map wraps at 64
| cells either way. Mode -1 compares the cell's special class (cell AND
| $2E00) with D1, mode 0 its block number; modes 1-3 need a solid cell
| whose floor, ceiling or right face (the block as stored, the flip bit
| left out) has a shape type of $00-$7F. The mode is not checked: it picks
| its branch of the table below as the processor computes it.
| In: A0 = the player record, D0.w = the mode, D1.w = the value of modes
| -1 and 0, D2.w = the distance from the feet.
| Out: D7 = 1 with Z clear when the test holds, else D7 = 0 with Z set.
| D0-D3, A1, A2 and A4 kept. Clobbers D4, D6.
| With a mode of -1 to 3 it changes D4, D6 and D7; the jump takes 4 x the
| mode as it comes, so a larger mode lands in whatever code lies that far
| on, which may change anything.
        CHANGES func_0BA50E, d4, d6, d7
func_0BA50E:
        movem.l d0-d3/a1-a2/a4,-(sp)
        lea     (level_map).l,a1
        move.w  object_y(a0),d3
        tst.b   object_facing_y(a0)
        bmi.w   .above
        add.w   d2,d3
        bra.s   .cell
.above: sub.w   d2,d3
.cell:  move.w  object_x(a0),d2
        andi.w  #0x03F0,d2
        lsr.w   #3,d2
        andi.w  #0x03F0,d3
        lsl.w   #3,d3
        move.w  d2,d4
        add.w   d3,d4
        move.w  0(a1,d4.w),d2
        tst.w   d0
        bmi.s   .class
        bne.w   .face
        andi.w  #0x01FF,d2                 | mode 0: the block number
        bra.s   .compare
.class: andi.w  #0x2E00,d2                 | mode -1: the special class
.compare:
        cmp.w   d1,d2
        SPLIT   -28
        beq.w   func_0BA5AA
        SPLIT   -28
        bra.w   func_0BA5A2
.face:  btst    #14,d2
        SPLIT   -28
        beq.w   func_0BA5A2                | not solid
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_types).l,a4
        andi.w  #0x01FF,d2                 | the block as stored
        lsl.w   #2,d0
        SPLIT   -28
        jmp     func_0BA578-4(pc,d0.w)

| The face readers of modes 1, 2 and 3, a branch an entry.
        CHANGES func_0BA578, func_0BA59C
func_0BA578:
        bra.w   func_0BA59C                | mode 1: the floor face
        CHANGES func_0BA57C, func_0BA594
func_0BA57C:
        bra.w   func_0BA594                | mode 2: the ceiling face
| Mode 3: the right face.
| The answers give the cell test's caller its D0-D3, A1, A2 and A4 back
| from the stack: this contract and the next three say what changes for
| that caller.
        CHANGES func_0BA580, d4, d6, d7, func_0BA5A2, func_0BA5AA
| The test's registers are pushed by the entry before it and popped by the answers.
        CONTRACT_EXCEPT func_0BA580, func_0B93C0, at_exit, d2, d3
func_0BA580:
        jsr     (func_0B93C0).l
        cmpi.b  #0x7F,d6
        bhi.w   func_0BA5A2                | a corner
        jmp     (func_0BA5AA).l
| Mode 2.
        CHANGES func_0BA594, d4, d6, d7, func_0BA5A2, func_0BA5AA
| The test's registers are pushed by the entry before it and popped by the answers.
        CONTRACT_EXCEPT func_0BA594, func_0B901E, at_exit, d2, d3
func_0BA594:
        bsr.w   func_0B901E
        bpl.s   func_0BA5AA
        bra.s   func_0BA5A2
| Mode 1, running on into the answer no for a corner.
        CHANGES func_0BA59C, d4, d6, d7, func_0BA5A2, func_0BA5AA
| The test's registers are pushed by the entry before it and popped by the answers.
        CONTRACT_EXCEPT func_0BA59C, func_0B8AAE, at_exit, d2, d3
func_0BA59C:
        bsr.w   func_0B8AAE
        bpl.s   func_0BA5AA
| The answers, with the test's registers back.
        CHANGES func_0BA5A2, d7
func_0BA5A2:
        moveq   #0,d7
        movem.l (sp)+,d0-d3/a1-a2/a4
        SPLIT   28
        rts
        CHANGES func_0BA5AA, d7
func_0BA5AA:
        moveq   #1,d7
        movem.l (sp)+,d0-d3/a1-a2/a4
        SPLIT   28
        rts
        ENDS_AT func_0BA50E, 0x0BA50E, 0x0BA5B2

| The ground-cell action: by the special class of the cell under the
| feet. A cell that is not special only ends the sinking.
| In: A0 = the player record, D0.w = the cell (not 0).
| Out: D1.w = the cell; the record, probe_pos and the map as the class
| does. Clobbers D0, and D2-D3 for a crumbling cell.
        CHANGES func_0BA5B2, d0, d1, func_0BA68C, func_0BA5C6, func_0BA5CA, func_0BA5CE, func_0BA5D2, func_0BA5D6, func_0BA5DA, func_0BA5DE, func_0BA5E2
func_0BA5B2:
        move.w  d0,d1
        btst    #13,d0
        beq.w   func_0BA68C
        andi.w  #0x0E00,d0
        lsr.w   #7,d0                      | the class x 4
        jmp     func_0BA5C6(pc,d0.w)

| One branch a class, then the ninth, class 0's way to the common end.
        CHANGES func_0BA5C6, func_0BA5E6
func_0BA5C6:
        bra.w   func_0BA5E6                | class 0
        CHANGES func_0BA5CA, func_0BA5EA
func_0BA5CA:
        bra.w   func_0BA5EA                | class 1: crumbling
        CHANGES func_0BA5CE, func_0BA606
func_0BA5CE:
        bra.w   func_0BA606                | class 2
        CHANGES func_0BA5D2, func_0BA60E
func_0BA5D2:
        bra.w   func_0BA60E                | class 3: sinking
        CHANGES func_0BA5D6, func_0BA67E
func_0BA5D6:
        bra.w   func_0BA67E                | class 4
        CHANGES func_0BA5DA, func_0BA684
func_0BA5DA:
        bra.w   func_0BA684                | class 5: hurts
        CHANGES func_0BA5DE, func_0BA690
func_0BA5DE:
        bra.w   func_0BA690                | class 6: nothing
        CHANGES func_0BA5E2, func_0BA684
func_0BA5E2:
        bra.w   func_0BA684                | class 7: hurts
        CHANGES func_0BA5E6, func_0BA68C
func_0BA5E6:
        bra.w   func_0BA68C

| Class 1: the player code is told, and blocks 10-14 crumble.
        CHANGES func_0BA5EA, d0, func_0BA692, func_0BA68C
func_0BA5EA:
        move.b  #0xFF,player_special_tile(a0)
        move.w  d1,d0
        andi.w  #0x01FF,d0
        subi.w  #10,d0
        cmpi.w  #4,d0
        bls.w   func_0BA692                | blocks 10-14
        bra.w   func_0BA68C

| Class 2: the player code is told.
        CHANGES func_0BA606, func_0BA68C
func_0BA606:
        st.b    player_class2_tile(a0)
        bra.w   func_0BA68C
        ENDS_AT func_0BA5B2, 0x0BA5B2, 0x0BA60E

        CODE    0x0BA60E

| Class 3, sinking ground. The second character, when chosen at the start,
| stands on it while its bounce state lasts. Unprotected and not
| invulnerable, the player is hit and nothing else happens. Otherwise the
| counter runs 1-255 (never 0 while sinking) unless the player moves up,
| and every 8 frames of it take the feet one phase of sink_table down into
| the cell's row; in tileset 9 the feet also drift a pixel a frame toward
| -X unless a wall on the left stops them.
| In: A0 = the player record. Out: the record, probe_pos. Clobbers D0.
        CHANGES func_0BA60E, d0, func_0B356A, func_0BA68C
func_0BA60E:
        tst.b   (alt_character_flag).w
        beq.s   .harm
        tst.b   (character_select).w
        bpl.s   .harm
        tst.b   player_air_counter(a0)
        bne.w   func_0BA68C
.harm:  tst.b   player_protect_count(a0)
        bne.s   .sink
        tst.w   object_invuln_timer(a0)
        beq.w   func_0B356A
.sink:  addq.b  #1,player_slow(a0)
        bne.s   .rising
        addq.b  #1,player_slow(a0)         | never 0 while sinking
.rising:
        tst.b   object_y_dir(a0)
        bmi.s   func_0BA68C
        move.b  player_slow(a0),d0
        lsr.b   #2,d0
        andi.w  #0x000E,d0                 | the phase x 2
        andi.w  #0xFFF0,(probe_pos+4).w
        move.w  sink_table(pc,d0.w),d0
        add.w   d0,(probe_pos+4).w
        cmpi.b  #9,(level_header_flag).w
        bne.s   .done
        btst    #2,object_map_flags(a0)
        bne.s   .done
        subq.w  #1,(probe_pos).w
.done:  rts

| sink_table lies here in the cartridge.
        .fill   8, 2, 0x4AFC

| Class 4.
        CHANGES func_0BA67E
func_0BA67E:
        clr.b   player_slow(a0)
        rts

| Classes 5 and 7: the player is hit.
        CHANGES func_0BA684, func_0B356A
func_0BA684:
        clr.b   player_slow(a0)
        bra.w   func_0B356A

| The common end: no sinking, running on into the bare return.
        CHANGES func_0BA68C
func_0BA68C:
        clr.b   player_slow(a0)
| Class 6.
        CHANGES func_0BA690
func_0BA690:
        rts

| The crumble step of blocks 10-14: in the floor mode, on every fourth
| frame, the cell at the feet becomes the next block as a crumbling cell
| (solid, special, class 1, not flipped), or after block 14 an empty cell.
| In: A0 = the player record, D1.w = the cell.
| Out: D0.w = the cell on a step; the map and the request queue. Clobbers
| D0, D2, D3 and D1 on a step.
        CHANGES func_0BA692, d0, d1, d2, d3, func_0BA6C6
func_0BA692:
        tst.b   object_move_mode(a0)
        bne.s   .done
        moveq   #3,d0
        and.w   (frame_counter).w,d0
        bne.s   .done
        move.w  d1,-(sp)
        move.w  d1,d0
        andi.w  #0x01FF,d0
        cmpi.w  #14,d0
        bcc.s   .gone
        addi.w  #0xE201,d0                 | the next block, crumbling
        bra.s   .change
.gone:  moveq   #0,d0
.change:
        move.w  (probe_pos).w,d2
        move.w  (probe_pos+4).w,d3
        bsr.w   func_0BA6C6
        move.w  (sp)+,d0
.done:  rts
        ENDS_AT func_0BA60E, 0x0BA60E, 0x0BA6C6
