| The reveal patterns of the script output: a piece put into the level map
| with an output kind other than 0 and $21 does not appear at once. Its
| visible cells, listed in output_cell_list, are cut into groups on
| vram_request_queue, and since the queue's consumer starts a group of
| unflagged cells only when enough of its update slots are free, the
| groups come onto the screen one after another: a spiral, diagonals, rows,
| columns, or every cell alone in a random order. A piece that reaches past
| an edge of view_window sweeps towards the hidden edge instead.
|
| The list holds the visible rectangle, Wv cells wide and Hv high, row by
| row from the bottom visible row up: entry (r, c) lies at output_cell_list
| + 4 x (r x Wv + c), a row is S = 4 x Wv bytes. Column 0 is the rightmost
| visible column of the normal form, the leftmost upside down.
|
| Every pattern is entered by a jump from the output dispatcher with D6.w =
| Wv, D7.w = Hv, D2.w = the argument word (the upside-down form from $200)
| and A1 = the list's end, with the placement caller's D0-D2/A1-A2 on the
| stack. Each loads A3 from vram_request_write_ptr, stores a group's header
| through the room test (no room: it stops at once, the groups before kept)
| and its entries through the bounded store, both of which add
| output_style_bits, and leaves through the common exit, which publishes A3
| and gives the caller its registers back. The entries go out as listed:
| their draw-at-once flag stays clear. The register contracts here say what
| changes for the placement's caller, D0-D2, A1 and A2 coming back.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B19C4
| Spiral: the rings of a square piece from the outermost in, each ring
| stepped along its four sides at once from its four corners, one group of
| 4 a step: ring k takes N - 1 - 2k steps, step s storing (k, k+s),
| (N-1-k, N-1-k-s), (k+s, N-1-k) and (N-1-k-s, k). Any other shape sweeps
| its columns in a random direction. The caller's A0 is parked in USP while
| A0 walks the ring, and the list's end in shared_params while A1 does.
| In: D6.w = Wv, D7.w = Hv, A1 = the list's end. Out: through the common
| exit, A0 kept. Clobbers D3-D7, A3-A5, USP, shared_params.
        CHANGES func_0B19C4, d3, d4, d5, d6, d7, a3, a4, a5, usp, func_0B1C04, func_0B1C54
| The side pointers take A1, which the common exit pops.
        CONTRACT_EXCEPT func_0B19C4, func_0B1A38, at_exit, a1
| Its writes of D0-D2, A1 and A2 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B19C4, self, at_exit, d0, d1, d2, a1, a2
func_0B19C4:
        cmp.w   d6,d7
        bne.w   func_0B1C04                | not square
        btst    #0,d6
        bne.w   func_0B1C04                | odd: no whole rings
        move.w  d6,d1
        lsr.w   #1,d1
        subq.w  #1,d1                      | rings less one
        subq.w  #2,d7                      | steps of the outer ring less one
        add.w   d6,d6
        add.w   d6,d6                      | S
        moveq   #0,d4                      | 4 x the ring
        moveq   #0,d5                      | S x the ring
        move.l  a0,usp
        move.l  a1,(shared_params).w
        movea.l (vram_request_write_ptr).l,a3
        lea     (output_cell_list).w,a2
        move.l  #vram_request_group+4,d0
.ring:
        move.w  d7,d2
        bsr.w   func_0B1A38
.step:
        move.l  d0,d3
        bsr.w   func_0B1C82
        bmi.s   .leave                     | no room for the group
        move.l  (a0)+,d3                   | bottom side, leftwards in the list
        bsr.w   func_0B1C60
        move.l  -(a5),d3                   | top side, back from the far corner
        bsr.w   func_0B1C60
        move.l  (a1),d3                    | the last column's side, upwards
        bsr.w   func_0B1C60
        move.l  (a4),d3                    | the first column's side, downwards
        bsr.w   func_0B1C60
        adda.w  d6,a1
        suba.w  d6,a4
        dbf     d2,.step
        addq.w  #4,d4
        add.w   d6,d5
        subq.w  #2,d7
        dbf     d1,.ring
.leave:
        move.l  usp,a0
        bra.w   func_0B1C54
| The rest of the room is unused.
        .fill   (0x0B1A38 - 0x0B19C4 - (. - func_0B19C4)) / 2, 2, 0x4AFC

| Points the spiral's four side pointers at the corners of one ring.
| In: A2 = output_cell_list, D4.w = 4 x the ring k, D5.w = S x k, D6.w = S,
| shared_params = the list's end. Out: A0 = cell (k, k), A1 = cell
| (k, N-1-k), A4 = cell (N-1-k, k), A5 = one past cell (N-1-k, N-1-k).
        CHANGES func_0B1A38, a0, a1, a4, a5
func_0B1A38:
        lea     0(a2,d5.w),a1
        lea     0(a1,d4.w),a0
        lea     -4(a1,d6.w),a1
        suba.w  d4,a1
        movea.l (shared_params).w,a5
        suba.w  d5,a5
        movea.l a5,a4
        suba.w  d6,a4
        adda.w  d4,a4
        suba.w  d4,a5
        rts

| Anti-diagonals: the cells with r + c = d for d from 0 up, one group a
| diagonal. Each diagonal is gathered into output_gather_buffer from its
| first row up and stored from its last gathered cell back; the store
| comes back to the head of the loop through A5. D5 = 4 x d, D4 the list
| offset walked, D0 = 4 x its column, D2 the rows left.
| In: D6.w = Wv, D7.w = Hv. Out: through the common exit. Clobbers D3-D7,
| A3-A5.
        CHANGES func_0B1A56, d3, d4, d5, d6, a3, a4, a5, func_0B1A9E, func_0B1C54
| Its writes of D0, D2 and A1 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B1A56, self, at_exit, d0, d2, a1
func_0B1A56:
        lea     (output_cell_list).w,a1
        movea.l (vram_request_write_ptr).l,a3
        add.w   d6,d6
        add.w   d6,d6                      | S
        moveq   #0,d5
        lea     .diagonal(pc),a5
        AT      0x0B1A6A
.diagonal:
        move.w  d5,d4
        lea     (output_gather_buffer).w,a4
        move.w  d7,d2
        move.l  #vram_request_group,d3
        move.w  d4,d0
| Past the last column: down the diagonal to the first row inside.
.clip:
        cmp.w   d6,d0
        bcs.s   .gather
        subq.w  #4,d0
        add.w   d6,d4
        subq.w  #4,d4                      | one row up, one column back
        subq.w  #1,d2
        beq.w   func_0B1C54                | past the top row: all done
        bra.s   .clip
.gather:
        move.l  0(a1,d4.w),(a4)+
        addq.b  #1,d3
        subq.w  #4,d4
        subq.w  #4,d0
        bmi.s   func_0B1A9E                | past column 0
        add.w   d6,d4
        subq.w  #1,d2
        bne.s   .gather                    | until past the top row

| Stores one gathered diagonal as a group, from its last gathered cell
| back to its first, then goes on with the next diagonal at A5.
| In: D3 = the group's header with its count, A4 = the end of the gathered
| cells, A5 = where the pattern goes on, D5.w = 4 x the diagonal. Out: D5
| advanced by 4; no room for the group: the common exit. Clobbers D3, D4.
| The jump through A5 goes back into the pattern that loaded it.
        CHANGES func_0B1A9E, d3, d4, d5, a3, a4, func_0B1C54, func_0B1A56, func_0B1ABA
func_0B1A9E:
        bsr.w   func_0B1C82
        bmi.w   func_0B1C54
        moveq   #0,d4
        move.b  d3,d4
        subq.w  #1,d4
.store:
        move.l  -(a4),d3
        bsr.w   func_0B1C60
        dbf     d4,.store
        addq.w  #4,d5
        jmp     (a5)

| Diagonals: the cells with c - r the same, from the one that starts at
| (Hv - 1, 0) to the one that ends at (0, Wv - 1), one group a diagonal,
| gathered from the top row down and stored from the bottom up. D2 =
| the offset of row Hv - 1, D5 = D2 + 4 x the diagonal.
| In: D6.w = Wv, D7.w = Hv. Out: through the common exit. Clobbers D2-D7,
| A3-A5.
        CHANGES func_0B1ABA, d3, d4, d5, d6, a3, a4, a5, func_0B1A9E, func_0B1C54
| Its writes of D0, D2 and A1 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B1ABA, self, at_exit, d0, d2, a1
func_0B1ABA:
        lea     (output_cell_list).w,a1
        movea.l (vram_request_write_ptr).l,a3
        add.w   d6,d6
        add.w   d6,d6                      | S
        move.w  d7,d5
        subq.w  #1,d5
        mulu.w  d6,d5                      | the top row's offset
        move.l  d5,d2
        lea     .diagonal(pc),a5
        AT      0x0B1AD4
.diagonal:
        move.w  d5,d4
        lea     (output_gather_buffer).w,a4
        move.l  #vram_request_group,d3
        move.w  d4,d0
        sub.w   d2,d0
| Past the last column: down the diagonal to the first column inside.
.clip:
        cmp.w   d6,d0
        bcs.s   .gather
        subq.w  #4,d0
        sub.w   d6,d4
        subq.w  #4,d4                      | one row down, one column back
        bpl.s   .clip
        bra.w   func_0B1C54                | below row 0: all done
.gather:
        move.l  0(a1,d4.w),(a4)+
        addq.b  #1,d3
        subq.w  #4,d4
        subq.w  #4,d0
        bmi.s   func_0B1A9E                | past column 0
        sub.w   d6,d4
        bpl.s   .gather
        bra.s   func_0B1A9E                | past row 0

| Rows from the last: one group a list row, the list read backwards from
| its end. Wider pieces than 8 sweep their columns in a random direction.
| In: D6.w = Wv, D7.w = Hv, A1 = the list's end. Out: through the common
| exit. Clobbers D3, D6, D7, A3.
        CHANGES func_0B1B06, d3, d6, d7, a3, func_0B1C04, func_0B1C54
| Its writes of D0, D1 and A1 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B1B06, self, at_exit, d0, d1, a1
func_0B1B06:
        cmpi.w  #8,d6
        bhi.w   func_0B1C04
        movea.l (vram_request_write_ptr).l,a3
        move.l  #vram_request_group,d0
        move.b  d6,d0                      | a group of Wv
        subq.w  #1,d6
        subq.w  #1,d7
.row:
        move.w  d6,d1
        move.l  d0,d3
        bsr.w   func_0B1C82
        bmi.w   func_0B1C54
.entry:
        move.l  -(a1),d3
        bsr.w   func_0B1C60
        dbf     d1,.entry
        dbf     d7,.row
        bra.w   func_0B1C54

| Rows from the first: one group a list row, the list read forwards from
| its start. Wider pieces than 8 sweep their columns in a random direction.
| In: D6.w = Wv, D7.w = Hv. Out: through the common exit. Clobbers D3, D6,
| D7, A3.
        CHANGES func_0B1B3E, d3, d6, d7, a3, func_0B1C04, func_0B1C54
| Its writes of D0, D1 and A1 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B1B3E, self, at_exit, d0, d1, a1
func_0B1B3E:
        cmpi.w  #8,d6
        bhi.w   func_0B1C04
        lea     (output_cell_list).w,a1
        movea.l (vram_request_write_ptr).l,a3
        move.l  #vram_request_group,d0
        move.b  d6,d0                      | a group of Wv
        subq.w  #1,d6
        subq.w  #1,d7
.row:
        move.w  d6,d1
        move.l  d0,d3
        bsr.w   func_0B1C82
        bmi.w   func_0B1C54
.entry:
        move.l  (a1)+,d3
        bsr.w   func_0B1C60
        dbf     d1,.entry
        dbf     d7,.row
        bra.w   func_0B1C54

| Random order: N passes over the list's N entries, each of N - 1 steps of
| the random step, where a low byte of the new value with bit 7 clear
| exchanges the current entry with the next (so one entry may travel on in
| the same pass); then every entry as a single record, without headers.
| The list's start is parked in USP. With one entry the step count is -1
| and the passes run 65,536 steps over whatever lies past the list.
| In: A1 = the list's end. Out: through the common exit. Clobbers D3-D5,
| A3, USP, random_seed.
        CHANGES func_0B1B7A, d3, d4, d5, a3, usp, func_0B1C54
| The random step takes D0, which the common exit pops.
        CONTRACT_EXCEPT func_0B1B7A, func_0B676A, at_exit, d0
| Its writes of D1 and A2 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B1B7A, self, at_exit, d1, a2
func_0B1B7A:
        lea     (output_cell_list).w,a2
        move.l  a2,usp
        move.l  a1,d3
        sub.l   a2,d3
        lsr.w   #2,d3                      | N
        move.w  d3,d4
        subq.w  #1,d3
        subq.w  #2,d4
.pass:
        move.l  usp,a2
        move.w  d4,d5
.step:
        bsr.w   func_0B676A
        move.l  (a2)+,d1
        tst.b   d0
        bmi.s   .next
        move.l  (a2),-4(a2)
        move.l  d1,(a2)                    | exchanged with the next
.next:
        dbf     d5,.step
        dbf     d3,.pass
        move.l  usp,a2
        movea.l (vram_request_write_ptr).l,a3
.single:
        move.l  (a2)+,d3
        bsr.w   func_0B1C60
        cmpa.l  a1,a2
        bne.s   .single
        bra.w   func_0B1C54

| Columns from the right of the screen to the left: from list column 0 in
| the normal form (argument word below $200), from the last upside down.
| In: D2.w = the argument word, D6.w = Wv, D7.w = Hv.
        CHANGES func_0B1BBE, func_0B1BC4, func_0B1C10
func_0B1BBE:
        cmpi.w  #0x200,d2
        bcc.s   func_0B1C10

| Column sweep from list column 0 to Wv - 1, each column one group from
| list row 0 up.
| In: D6.w = Wv, D7.w = Hv. Out: through the common exit. Clobbers D3-D7,
| A3.
        CHANGES func_0B1BC4, d3, d4, d5, d6, d7, a3, func_0B1C54
| Its writes of D0, D1 and A1 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B1BC4, self, at_exit, d0, d1, a1
func_0B1BC4:
        movea.l (vram_request_write_ptr).l,a3
        lea     (output_cell_list).w,a1
        move.l  #vram_request_group,d0
        move.b  d7,d0                      | a group of Hv
        move.w  d6,d5
        lsl.w   #2,d5                      | S
        subq.w  #1,d6
        subq.w  #1,d7
.column:
        move.w  d7,d1
        move.l  d0,d3
        bsr.w   func_0B1C82
        bmi.w   func_0B1C54
        moveq   #0,d4
.cell:
        move.l  0(a1,d4.w),d3
        bsr.w   func_0B1C60
        add.w   d5,d4
        dbf     d1,.cell
        addq.l  #4,a1
        dbf     d6,.column
        bra.w   func_0B1C54

| A column sweep in either direction, as the top bit of random_seed says.
| In: D2.w = the argument word, D6.w = Wv, D7.w = Hv.
        CHANGES func_0B1C04, func_0B1BBE, func_0B1C0A
func_0B1C04:
        tst.b   (random_seed).w
        bmi.s   func_0B1BBE

| Columns from the left of the screen to the right: from the last list
| column in the normal form (argument word below $200), from column 0
| upside down.
| In: D2.w = the argument word, D6.w = Wv, D7.w = Hv.
        CHANGES func_0B1C0A, func_0B1BC4, func_0B1C10
func_0B1C0A:
        cmpi.w  #0x200,d2
        bcc.s   func_0B1BC4

| Column sweep from list column Wv - 1 down to 0, each column one group
| from list row 0 up.
| In: D6.w = Wv, D7.w = Hv. Out: through the common exit. Clobbers D3-D7,
| A3.
        CHANGES func_0B1C10, d3, d4, d5, d6, d7, a3, func_0B1C54
| Its writes of D0, D1 and A1 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B1C10, self, at_exit, d0, d1, a1
func_0B1C10:
        movea.l (vram_request_write_ptr).l,a3
        move.l  #vram_request_group,d0
        move.b  d7,d0                      | a group of Hv
        move.w  d6,d5
        lsl.w   #2,d5                      | S
        lea     (output_cell_list).w,a1
        lea     -4(a1,d5.w),a1             | the last column of row 0
        subq.w  #1,d6
        subq.w  #1,d7
.column:
        move.w  d7,d1
        move.l  d0,d3
        bsr.w   func_0B1C82
        bmi.w   func_0B1C54
        moveq   #0,d4
.cell:
        move.l  0(a1,d4.w),d3
        bsr.w   func_0B1C60
        add.w   d5,d4
        dbf     d1,.cell
        subq.l  #4,a1
        dbf     d6,.column
        bra.w   func_0B1C54
        ENDS_AT func_0B19C4, 0x0B19C4, 0x0B1C54
