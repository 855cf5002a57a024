| Angles and vectors for the movement code: velocity components for 32
| directions, sine and cosine of a 512-unit angle scaled by a speed (as
| signed components, or as magnitudes with direction bytes), and an integer
| square root. The tables are the cartridge's own, read at run time.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B624E
| Velocity components for one of 32 directions (8 per quarter turn) at one
| of the speed levels 1-15. Each level has a table of signed longs; the
| direction byte table gives each direction's byte offset into it, and the
| level's offset word (read signed, one word before the tables for level 1)
| finds the level's table. The direction's own value is negated in the
| second half-turn (16-31), the value a quarter turn on when that direction
| is 0-16: the unsigned compares decide it.
| In: D0.w = direction, D1.w = speed level.
| Out: D2.l = component for the direction, D3.l = component for the
| direction 8 steps further, A5 = the level's table.
| Clobbers: D1.w (doubled), D4.w = (direction + 8) & 31.
        CHANGES func_0B624E, d1, d2, d3, d4, a5
func_0B624E:
        lea     velocity_speed_tables(pc),a5
        move.w  d0,d3
        addq.w  #8,d3
        andi.w  #0x1F,d3                   | a quarter turn further on
        move.w  d3,d4
        moveq   #0,d2
        move.b  velocity_direction_bytes(pc,d0.w),d2
        move.b  velocity_direction_bytes(pc,d3.w),d3
        add.w   d1,d1
        adda.w  velocity_speed_tables-2(pc,d1.w),a5   | the level's offset word
        move.l  0(a5,d2.w),d2
        move.l  0(a5,d3.w),d3
        cmpi.w  #16,d0
        bcs.s   .first_half
        neg.l   d2
.first_half:
        cmpi.w  #16,d4
        bhi.s   .done
        neg.l   d3
.done:  rts

        CODE    0x0B64E0
| Sine and cosine of an angle (512 units a turn) scaled by a magnitude, from
| the quarter-wave table: the quadrant (angle >> 7) picks one of four
| routines through the branch table below, which read entries i and 127 - i
| (i = angle & $7F) and give them the quadrant's signs.
| In: D6.w = angle (0-511), D7.w = magnitude (unsigned).
| Out: D0.l, D1.l = the two table entries doubled; D2.l, D3.l = the two
| products with the magnitude, doubled and signed by quadrant.
| Clobbers: A5 = the table; D5.w, D6.w = the two entries' byte offsets.
        CHANGES func_0B64E0, d0, d1, d2, d3, d5, d6, a5
        RANGED  func_0B64E0
func_0B64E0:
        lea     (quarter_wave_table).l,a5
        moveq   #0,d0
        moveq   #0,d1
        moveq   #0,d2
        moveq   #0,d3
        move.w  d6,d5
        andi.w  #0x7F,d6
        add.w   d6,d6                      | byte offset of entry i
        lsr.w   #7,d5
        lsl.w   #2,d5                      | quadrant x 4: its branch
        jmp     func_0B64FE(pc,d5.w)

| The quadrant branches of func_0B64E0, one per quadrant.
        CHANGES func_0B64FE, func_0B650E
func_0B64FE:
        bra.w   func_0B650E
        CHANGES func_0B6502, func_0B6532
func_0B6502:
        bra.w   func_0B6532
        CHANGES func_0B6506, func_0B6554
func_0B6506:
        bra.w   func_0B6554
        CHANGES func_0B650A, func_0B6578
func_0B650A:
        bra.w   func_0B6578

| Quadrant 0 (angles 0-127): D0 = 2T[i], D1 = 2T[127-i], D2 = +2VT[i],
| D3 = -2VT[127-i]. In: A5 = the table, D6.w = 2i, D7.w = V.
| Out: as func_0B64E0; D5.w = 2(127 - i).
        CHANGES func_0B650E, d0, d1, d2, d3, d5, d6
func_0B650E:
        move.w  d6,d5
        not.w   d5
        andi.w  #0xFE,d5                   | byte offset of entry 127 - i
        move.w  0(a5,d6.w),d0
        move.w  0(a5,d5.w),d1
        move.w  d0,d2
        move.w  d1,d3
        mulu.w  d7,d2
        mulu.w  d7,d3
        add.l   d0,d0
        add.l   d1,d1
        add.l   d2,d2
        add.l   d3,d3
        neg.l   d3
        rts

| Quadrant 1 (angles 128-255): D0 = 2T[127-i], D1 = 2T[i], D2 = +2VT[127-i],
| D3 = +2VT[i]. In: A5 = the table, D6.w = 2i, D7.w = V.
| Out: as func_0B64E0; D5.w = 2i, D6.w = 2(127 - i).
        CHANGES func_0B6532, d0, d1, d2, d3, d5, d6
func_0B6532:
        move.w  d6,d5
        not.w   d6
        andi.w  #0xFE,d6
        move.w  0(a5,d6.w),d0
        move.w  0(a5,d5.w),d1
        move.w  d0,d2
        move.w  d1,d3
        mulu.w  d7,d2
        mulu.w  d7,d3
        add.l   d0,d0
        add.l   d1,d1
        add.l   d2,d2
        add.l   d3,d3
        rts

| Quadrant 2 (angles 256-383): D0 = 2T[i], D1 = 2T[127-i], D2 = -2VT[i],
| D3 = +2VT[127-i]. In: A5 = the table, D6.w = 2i, D7.w = V.
| Out: as func_0B64E0; D5.w = 2(127 - i).
        CHANGES func_0B6554, d0, d1, d2, d3, d5, d6
func_0B6554:
        move.w  d6,d5
        not.w   d5
        andi.w  #0xFE,d5
        move.w  0(a5,d6.w),d0
        move.w  0(a5,d5.w),d1
        move.w  d0,d2
        move.w  d1,d3
        mulu.w  d7,d2
        mulu.w  d7,d3
        add.l   d0,d0
        add.l   d1,d1
        add.l   d2,d2
        add.l   d3,d3
        neg.l   d2
        rts

| Quadrant 3 (angles 384-511): D0 = 2T[127-i], D1 = 2T[i], D2 = -2VT[127-i],
| D3 = -2VT[i]. In: A5 = the table, D6.w = 2i, D7.w = V.
| Out: as func_0B64E0; D5.w = 2i, D6.w = 2(127 - i).
        CHANGES func_0B6578, d0, d1, d2, d3, d5, d6
func_0B6578:
        move.w  d6,d5
        not.w   d6
        andi.w  #0xFE,d6
        move.w  0(a5,d6.w),d0
        move.w  0(a5,d5.w),d1
        move.w  d0,d2
        move.w  d1,d3
        mulu.w  d7,d2
        mulu.w  d7,d3
        add.l   d0,d0
        add.l   d1,d1
        add.l   d2,d2
        add.l   d3,d3
        neg.l   d2
        neg.l   d3
        rts

| Sine and cosine as magnitudes with direction bytes (0 positive, $FF
| negative): the same split of the angle as func_0B64E0, on D0, through the
| branch table below. D1 and D2 are the magnitudes of func_0B64E0's D2 and
| D3 for the same angle; D3 and D4 are their direction bytes, cleared as
| whole registers where positive but set in the low byte only.
| In: D0.w = angle (0-511), D7.w = magnitude (unsigned).
| Out: D1.l, D2.l = the doubled products; D3, D4 = their direction bytes.
| Clobbers: A1 = the table; D0.w, D5.w = the two entries' byte offsets.
        CHANGES func_0B659E, d0, d1, d2, d3, d4, d5, a1
        RANGED  func_0B659E
func_0B659E:
        lea     (quarter_wave_table).l,a1
        moveq   #0,d1
        moveq   #0,d2
        move.w  d0,d5
        andi.w  #0x7F,d0
        add.w   d0,d0                      | byte offset of entry i
        lsr.w   #7,d5
        lsl.w   #2,d5                      | quadrant x 4: its branch
        jmp     func_0B65B8(pc,d5.w)

| The quadrant branches of func_0B659E, one per quadrant.
        CHANGES func_0B65B8, func_0B65C8
func_0B65B8:
        bra.w   func_0B65C8
        CHANGES func_0B65BC, func_0B65E6
func_0B65BC:
        bra.w   func_0B65E6
        CHANGES func_0B65C0, func_0B6604
func_0B65C0:
        bra.w   func_0B6604
        CHANGES func_0B65C4, func_0B6622
func_0B65C4:
        bra.w   func_0B6622

| Quadrant 0: D1 = 2VT[i], D2 = 2VT[127-i], D3 = 0, D4 low byte $FF.
| In: A1 = the table, D0.w = 2i, D7.w = V. Out: D5.w = 2(127 - i); D0
| kept.
        CHANGES func_0B65C8, d1, d2, d3, d4, d5
func_0B65C8:
        move.w  d0,d5
        not.w   d5
        andi.w  #0xFE,d5                   | byte offset of entry 127 - i
        move.w  0(a1,d0.w),d1
        move.w  0(a1,d5.w),d2
        mulu.w  d7,d1
        mulu.w  d7,d2
        add.l   d1,d1
        add.l   d2,d2
        moveq   #0,d3
        st      d4
        rts

| Quadrant 1: D1 = 2VT[127-i], D2 = 2VT[i], D3 = 0, D4 = 0.
| In: A1 = the table, D0.w = 2i, D7.w = V.
| Out: D0.w = 2(127 - i), D5.w = 2i.
        CHANGES func_0B65E6, d0, d1, d2, d3, d4, d5
func_0B65E6:
        move.w  d0,d5
        not.w   d0
        andi.w  #0xFE,d0
        move.w  0(a1,d0.w),d1
        move.w  0(a1,d5.w),d2
        mulu.w  d7,d1
        mulu.w  d7,d2
        add.l   d1,d1
        add.l   d2,d2
        moveq   #0,d3
        moveq   #0,d4
        rts

| Quadrant 2: D1 = 2VT[i], D2 = 2VT[127-i], D3 low byte $FF, D4 = 0.
| In: A1 = the table, D0.w = 2i, D7.w = V. Out: D5.w = 2(127 - i); D0
| kept.
        CHANGES func_0B6604, d1, d2, d3, d4, d5
func_0B6604:
        move.w  d0,d5
        not.w   d5
        andi.w  #0xFE,d5
        move.w  0(a1,d0.w),d1
        move.w  0(a1,d5.w),d2
        mulu.w  d7,d1
        mulu.w  d7,d2
        add.l   d1,d1
        add.l   d2,d2
        st      d3
        moveq   #0,d4
        rts

| Quadrant 3: D1 = 2VT[127-i], D2 = 2VT[i], D3 and D4 low bytes $FF.
| In: A1 = the table, D0.w = 2i, D7.w = V.
| Out: D0.w = 2(127 - i), D5.w = 2i.
        CHANGES func_0B6622, d0, d1, d2, d3, d4, d5
func_0B6622:
        move.w  d0,d5
        not.w   d0
        andi.w  #0xFE,d0
        move.w  0(a1,d0.w),d1
        move.w  0(a1,d5.w),d2
        mulu.w  d7,d1
        mulu.w  d7,d2
        add.l   d1,d1
        add.l   d2,d2
        st      d3
        st      d4
        rts

        CODE    0x0B6740
| Integer square root by the restoring method, two bits of the value per
| round over the 48-bit pair D2.w:D0: the trial subtrahend D1.w:D3 is the
| root so far above a one at bit 30; a trial that borrows is added back, and
| the root takes a one for each that did not.
| In: D0.l = the value (unsigned). Out: D1.l = floor(sqrt(value)).
| Clobbers: D0 = 0, D2 = the remainder's low 16 bits, D3 = $40000000,
| D7.w = $FFFF.
        CHANGES func_0B6740, d0, d1, d2, d3, d7
func_0B6740:
        moveq   #0,d2
        moveq   #0,d1
        move.l  #0x40000000,d3
        moveq   #15,d7
.round: sub.l   d3,d0
        subx.w  d1,d2
        bcc.s   .fits
        add.l   d3,d0                      | borrowed: restore the pair
        addx.w  d1,d2
.fits:  addx.w  d1,d1                      | X is the borrow either way
        eori.w  #1,d1                      | the root's new bit is its inverse
        add.l   d0,d0
        addx.w  d2,d2
        add.l   d0,d0
        addx.w  d2,d2
        dbf     d7,.round
        rts
