| The level's graphics preload: a scan of one layer's layout that finds
| every chunk the level can put on screen (named by a layout entry, by a
| movable piece's type or a group, by the level's trigger records and the
| item lists they point to) and loads each once: the tiles of its blocks go
| to consecutive VRAM tiles, each tile once, and each block's four
| name-table words go to block_tile_table. The routines hand control to
| each other by jumps; only the tile assignment is a subroutine. The jumps
| through the two type tables are computed, so each trigger record and list
| item nests one level until the layer's scan returns.
| Kept across the scan and both layers: A3 = block_tile_table,
| A4 = tile_assign_map, D6.w = the next free VRAM tile. A0 walks the layout
| entries; USP holds the current item of an item list.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BABD2
| Scans one layer: the layout's row count R is its word +6 >> 4; the entries
| end at the offset in row R's word and begin at row 0's.
| In: A0 = the layer's plane record (+38: its layout in RAM), A3, A4, D6.
| Out: D6 past the tiles sent. Clobbers D0-D5, D7, A0-A2, A5, USP.
        CHANGES func_0BABD2, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BABD2:
        movea.l 38(a0),a0
        move.w  6(a0),d0
        andi.w  #0xFFF0,d0
        lsr.w   #3,d0                      | 2R
        move.w  8(a0,d0.w),d0
        lea     0(a0,d0.w),a1
        move.l  a1,(scan_end_ptr).w
        move.w  8(a0),d0
        adda.w  d0,a0

| The next layout entry (two words; the second, the X position, is not
| used). Past the end the layer is done. The entry's kind is the high byte
| of its first word: 0-3 a chunk, 9 and 14 a trigger record, 10 a movable
| piece's type, 21 a group; other kinds name no graphics.
| In: A0 = the entry. Out: D0.w = its first word, D1.w = its kind.
        CHANGES func_0BABF2, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BABF2:
        move.w  (a0)+,d0
        addq.w  #2,a0
        cmpa.l  (scan_end_ptr).w,a0
        bhi.w   func_0BAE22
        clr.w   (scan_list_flag).w
        move.w  d0,d1
        lsr.w   #8,d1
        cmpi.w  #9,d1
        beq.s   func_0BAC58
        cmpi.w  #10,d1
        beq.s   func_0BAC2C
        cmpi.w  #14,d1
        beq.s   func_0BAC68
        cmpi.w  #21,d1
        beq.s   func_0BAC42
        cmpi.w  #3,d1
        bhi.s   func_0BABF2

| A chunk named by its number in the low 9 bits of D0.
        CHANGES func_0BAC24, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BAC24:
        andi.w  #0x01FF,d0
        bra.w   func_0BAD4A

| The chunk of the movable piece whose pool-B type is D0's low byte.
        CHANGES func_0BAC2C, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BAC2C:
        andi.l  #0x00FF,d0
        lsl.w   #3,d0
        lea     (pool_b_type_table).l,a1
        move.w  0(a1,d0.w),d0
        bra.w   func_0BAD4A

| A group (D0's low byte): its data's first word holds the pool-B type.
        CHANGES func_0BAC42, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BAC42:
        andi.w  #0x00FF,d0
        add.w   d0,d0
        lea     (group_table).l,a1
        move.w  0(a1,d0.w),d0
        move.w  0(a1,d0.w),d0
        bra.s   func_0BAC2C

| Kind 9: trigger record (D0 AND $7F) - 80, only 0-15.
        CHANGES func_0BAC58, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BAC58:
        andi.w  #0x007F,d0
        subi.w  #80,d0
        bmi.s   func_0BABF2
        cmpi.w  #15,d0
        bgt.s   func_0BABF2

| Trigger record D0 AND $0F of the level's list; bits 8-10 of its first
| word choose the stub of its type. Out: A5 = the record's operand.
        CHANGES func_0BAC68, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BAC68:
        andi.w  #0x000F,d0
        lea     (level_trigger_lists).l,a5
        move.w  (level_number).w,d1
        andi.w  #0xFFFE,d1
        move.w  0(a5,d1.w),d1
        lea     0(a5,d1.w),a5
        lsl.w   #3,d0
        adda.w  d0,a5
        move.w  (a5)+,d0
        andi.w  #0x0700,d0
        lsr.w   #6,d0
        lea     (func_0BAC98).l,a1
        jmp     0(a1,d0.w)

| The trigger types' stubs.
        CHANGES func_0BAC98, func_0BACB8
func_0BAC98:
        bra.w   func_0BACB8                | 0: no graphics
        CHANGES func_0BAC9C, func_0BACBC
func_0BAC9C:
        bra.w   func_0BACBC                | 1: a reference word
        CHANGES func_0BACA0, func_0BACD6
func_0BACA0:
        bra.w   func_0BACD6                | 2: a reference word, 0 = none
        CHANGES func_0BACA4, func_0BACDE
func_0BACA4:
        bra.w   func_0BACDE                | 3: an item list
        CHANGES func_0BACA8, func_0BAD3C
func_0BACA8:
        bra.w   func_0BAD3C                | 4: no graphics
        CHANGES func_0BACAC, func_0BACB8
func_0BACAC:
        bra.w   func_0BACB8                | 5: no graphics
        CHANGES func_0BACB0, func_0BAD40
func_0BACB0:
        bra.w   func_0BAD40                | 6: an item list from its +4
        CHANGES func_0BACB4, func_0BAD40
func_0BACB4:
        bra.w   func_0BAD40                | 7: as 6

| A trigger record without graphics: the next layout entry.
        CHANGES func_0BACB8, func_0BABF2
func_0BACB8:
        bra.w   func_0BABF2

| A trigger record's reference word, at its operand.
        CHANGES func_0BACBC, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BACBC:
        move.w  (a5),d0

| A trigger record's reference word D0: high byte 10 a pool-B type, below
| 4 a chunk, anything else no graphics (the next layout entry).
        CHANGES func_0BACBE, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BACBE:
        move.w  d0,d1
        lsr.w   #8,d1
        cmpi.w  #10,d1
        beq.w   func_0BAC2C
        cmpi.w  #4,d1
        bcc.w   func_0BABF2
        bra.w   func_0BAC24

| A trigger record's reference word where 0 means none.
        CHANGES func_0BACD6, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BACD6:
        move.w  (a5),d0
        beq.w   func_0BABF2
        bra.s   func_0BACBE

| An item list at the long at A5; from here a loaded chunk goes on with
| the list's next item.
        CHANGES func_0BACDE, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BACDE:
        movea.l (a5),a5
        st.b    (scan_list_flag).w

| The item at A5 (kept in USP): a zero first word ends the list and goes on
| with the next layout entry; otherwise bits 8-10 choose the stub of its
| type. Out: A5 = the item's operand.
        CHANGES func_0BACE4, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BACE4:
        move.l  a5,usp
        move.w  (a5)+,d0
        beq.w   func_0BABF2
        andi.w  #0x0700,d0
        lsr.w   #6,d0
        jmp     func_0BACFE(pc,d0.w)

| The list's next item.
        CHANGES func_0BACF6, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BACF6:
        move.l  usp,a5
        lea     8(a5),a5
        bra.s   func_0BACE4

| The item types' stubs. A nested list replaces the current one.
        CHANGES func_0BACFE, func_0BACF6
func_0BACFE:
        bra.w   func_0BACF6                | 0: no graphics
        CHANGES func_0BAD02, func_0BAD1E
func_0BAD02:
        bra.w   func_0BAD1E                | 1: a reference word
        CHANGES func_0BAD06, func_0BAD36
func_0BAD06:
        bra.w   func_0BAD36                | 2: a reference word, 0 = none
        CHANGES func_0BAD0A, func_0BACDE
func_0BAD0A:
        bra.w   func_0BACDE                | 3: a nested list
        CHANGES func_0BAD0E, func_0BACF6
func_0BAD0E:
        bra.w   func_0BACF6                | 4: no graphics
        CHANGES func_0BAD12, func_0BACF6
func_0BAD12:
        bra.w   func_0BACF6                | 5: no graphics
        CHANGES func_0BAD16, func_0BAD40
func_0BAD16:
        bra.w   func_0BAD40                | 6: a nested list from its +4
        CHANGES func_0BAD1A, func_0BAD40
func_0BAD1A:
        bra.w   func_0BAD40                | 7: as 6

| An item's reference word, at its operand.
        CHANGES func_0BAD1E, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BAD1E:
        move.w  (a5),d0

| An item's reference word D0: as a trigger record's, but a word that names
| no graphics goes on with the next item.
        CHANGES func_0BAD20, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BAD20:
        move.w  d0,d1
        lsr.w   #8,d1
        cmpi.w  #10,d1
        beq.w   func_0BAC2C
        cmpi.w  #4,d1
        bcc.s   func_0BACF6
        bra.w   func_0BAC24

| An item's reference word where 0 means none.
        CHANGES func_0BAD36, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BAD36:
        move.w  (a5),d0
        beq.s   func_0BACF6
        bra.s   func_0BAD20

| Trigger type 4: no graphics.
        CHANGES func_0BAD3C, func_0BABF2
func_0BAD3C:
        bra.w   func_0BABF2

| An item list 4 bytes into the list at the long at A5.
        CHANGES func_0BAD40, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BAD40:
        movea.l (a5),a5
        st.b    (scan_list_flag).w
        addq.l  #4,a5
        bra.s   func_0BACE4

| Loads chunk D0 unless it was loaded before: for each of its rows x
| columns block words, a block from 24 up gets its four name-table words,
| each the VRAM tile of its source tile (assigned and sent on first use)
| with the source word's bits 11-15. A block met again is written again
| with the same words. Then the next item of the current list, or the next
| layout entry.
| In: D0.w = the chunk. Clobbers D0-D5, D7, A1, A2, A5.
        CHANGES func_0BAD4A, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5, usp, func_0BAE24
func_0BAD4A:
        lea     (chunk_loaded_flags).l,a1
        tst.b   0(a1,d0.w)
        bne.w   .done
        st.b    0(a1,d0.w)
        movea.l (level_block_data_ptr).w,a1
        add.w   d0,d0
        adda.w  6(a1,d0.w),a1
        moveq   #0,d5
        move.b  (a1)+,d5
        moveq   #0,d4
        move.b  (a1)+,d4
        mulu.w  d4,d5                      | rows x columns
        subq.w  #1,d5
.block: move.w  (a1)+,d4
        andi.w  #0x01FF,d4
        cmpi.w  #24,d4
        bcs.w   .next_block                | the fixed blocks stay as they are
        move.w  d4,d1
        lsl.w   #3,d1
        lea     0(a3,d1.w),a5              | the block's four name-table words
        movea.l (block_tiles_ptr).w,a2
        adda.w  d1,a2
        lea     -24*8(a2),a2               | its definition: they begin at block 24
        move.w  (a2)+,d7                   | the block's top left tile
        move.w  d7,d3
        andi.l  #0x07FF,d3
        move.w  d3,d1
        add.w   d1,d1
        move.w  0(a4,d1.w),d2
        bgt.s   .have_0
        bsr.w   func_0BAE24
.have_0:
        andi.w  #0xF800,d7
        or.w    d7,d2
        move.w  d2,(a5)+
        move.w  (a2)+,d7                   | top right
        move.w  d7,d3
        andi.l  #0x07FF,d3
        move.w  d3,d1
        add.w   d1,d1
        move.w  0(a4,d1.w),d2
        bgt.s   .have_1
        bsr.w   func_0BAE24
.have_1:
        andi.w  #0xF800,d7
        or.w    d7,d2
        move.w  d2,(a5)+
        move.w  (a2)+,d7                   | bottom left
        move.w  d7,d3
        andi.l  #0x07FF,d3
        move.w  d3,d1
        add.w   d1,d1
        move.w  0(a4,d1.w),d2
        bgt.s   .have_2
        bsr.w   func_0BAE24
.have_2:
        andi.w  #0xF800,d7
        or.w    d7,d2
        move.w  d2,(a5)+
        move.w  (a2)+,d7                   | bottom right
        move.w  d7,d3
        andi.l  #0x07FF,d3
        move.w  d3,d1
        add.w   d1,d1
        move.w  0(a4,d1.w),d2
        bgt.s   .have_3
        bsr.w   func_0BAE24
.have_3:
        andi.w  #0xF800,d7
        or.w    d7,d2
        move.w  d2,(a5)+
.next_block:
        dbf     d5,.block
.done:  tst.w   (scan_list_flag).w
        bne.w   func_0BACF6
        bra.w   func_0BABF2

| The end of a layer's scan: back to the level loader.
        CHANGES func_0BAE22
func_0BAE22:
        rts

| The VRAM tile of source tile D3. The blank tile is VRAM tile 0, sends
| nothing and stays unassigned, so every use tests it again. Any other tile
| takes the next free VRAM tile D6: its map word is set and its 32 bytes go
| by immediate DMA to VRAM 32 x D6.
| In: D3.l = the source tile, D1.w = 2 x D3, A4 = tile_assign_map, D6.
| Out: D2.w = the VRAM tile; D6 advanced when a tile was sent; D0.w kept.
| Clobbers D0's high word, D1, D3, D4.
| The source address goes into D0 whole and only its low word is saved
| and restored around the transfer, so "D0 is preserved" holds for the
| low word; the contract takes D0.
        CHANGES func_0BAE24, d0, d1, d2, d3, d6, func_0B5E08
func_0BAE24:
        cmp.w   (level_art_tile_count).w,d3
        bne.s   .send
        clr.w   0(a4,d1.w)
        moveq   #0,d2
        rts
.send:  move.w  d0,-(sp)
        move.w  d6,0(a4,d1.w)
        move.l  d3,d0
        lsl.l   #5,d0
        addi.l  #level_art_buffer,d0
        move.w  d6,d1
        lsl.w   #5,d1
        move.l  #0x40000080,d2             | VRAM write
        moveq   #16,d3                     | words
        bsr.w   func_0B5E08                | immediate DMA
        move.w  d6,d2
        addq.w  #1,d6
        move.w  (sp)+,d0
        rts
