| Sprite tiles handed out a frame at a time. VRAM below the sprite table is
| cut into 352 units of 4 tiles; the units from sprite_tile_offset up are
| free unless marked in sprite_tile_table since the last rebuild. Once a
| frame the free runs are rebuilt from the marks and the marks cleared, so
| an allocation lives only as long as something marks its units every
| frame: the sprite build for the slots it draws, the VRAM update slots,
| and the cell request list for slots kept but not drawn.
|
| A slot piece word describes one hardware sprite: bits 0-8 its first
| unit, 9-10 its height in cells - 1, 11-12 its width - 1, 13-15 the
| number of units allocated.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A385E
| Uploads a piece whose graphics live outside VRAM into a RAM sprite slot:
| the piece is cut into bands of at most 4 cells, top to bottom, and each
| band into sprites of at most 4 cells wide, left to right, at most 16
| sprites; each sprite gets its units, its slot piece word and a queued
| upload of its tiles, which lie one sprite after another at the source.
| A shorter list ends with 0. If an allocation fails the list is emptied.
| In: D0.w = slot word, D1 = source, A0 = display record (+14 width, +15
| height in pixels, +12). Out: D0.w = record +12 with its flags, or D0 = -1
| with N set when the units ran out. Clobbers D1-D7, A1, A3, USP (the
| list's start while it runs) and shared_params (the column count).
        CHANGES func_0A385E, d0, d1, d2, d3, d4, d5, d6, d7, a1, a3, usp
func_0A385E:
        move.l  d1,(upload_source_ptr).w
        lsl.w   #4,d0                      | 32 bytes a list, 2 bytes a slot
        movea.l #0xFFFF2800,a3             | ram_tile_buffer
        adda.w  d0,a3
        move.l  a3,usp
        move.w  #16,-(sp)                  | sprites left
        moveq   #0,d4
        move.b  display_height(a0),d4
        lsr.w   #3,d4                      | rows of cells left
        moveq   #0,d6
        move.b  display_width(a0),d6
        lsr.w   #3,d6
        move.w  d6,(shared_params).w       | columns of cells
        moveq   #0,d3                      | nothing uploaded before the first
.band:  moveq   #4,d5
        cmp.w   d5,d4
        bcc.s   .band_height
        move.w  d4,d5
.band_height:
        move.w  (shared_params).w,d6       | columns left in the band
.sprite:
        moveq   #4,d7
        cmp.w   d7,d6
        bcc.s   .sprite_width
        move.w  d6,d7
.sprite_width:
        move.l  d3,d1                      | past the previous sprite: 16 words a tile
        add.l   d1,d1
        add.l   d1,(upload_source_ptr).w
        move.w  d7,d3
        mulu    d5,d3                      | its tiles
        bsr.w   func_0A38FE
        bmi.s   .failed
        move.w  d7,d2
        subq.w  #1,d2
        lsl.w   #2,d2
        add.w   d5,d2
        subq.w  #1,d2
        lsl.w   #8,d2
        add.w   d2,d2                      | the VDP's size field in bits 9-12
        or.w    d1,d2
        move.w  d2,(a3)+
        move.l  (upload_source_ptr).w,d0
        andi.l  #0x1FF,d1
        lsl.l   #7,d1                      | 128 bytes a unit
        move.l  #0x40000080,d2             | VRAM write by DMA
        lsl.w   #4,d3
        jsr     (func_0B5C7C).l
        subq.w  #1,(sp)
        beq.s   .listed
        sub.w   d7,d6
        bne.s   .sprite
        sub.w   d5,d4
        bne.s   .band
        clr.w   (a3)
.listed:
        addq.l  #2,sp
        move.w  display_slot(a0),d0
        rts
.failed:
        move.l  usp,a3
        clr.w   (a3)
        addq.l  #2,sp
        moveq   #-1,d0
        rts

        CODE    0x0A38FE
| Allocates units for D3.w tiles (4 a unit, rounded up) from the free runs:
| the low end of the first run long enough, in list order. Every used-up
| run met on the way moves the list's head on by one entry, wherever it
| lies, so the runs it leaves behind are not searched again until the next
| rebuild. The units are not marked.
| In: D3.w = tiles. Out: D1.w = first unit OR (units ror 3), D0 = 1, N
| clear; or D1 = -1, N set, when no run is long enough (D0.w then the
| length of the last run read). Clobbers D2, A1.
        CHANGES func_0A38FE, d0, d1, d2, a1
func_0A38FE:
        move.w  d3,d2
        addq.w  #3,d2
        lsr.w   #2,d2                      | units
        movea.l (sprite_free_runs).l,a1
.entry: move.w  (a1)+,d1
        bmi.s   .none                      | the end mark
        bne.s   .length
        addq.w  #2,a1                      | used up
        addq.l  #4,(sprite_free_runs).l
        bra.s   .entry
.length:
        move.w  (a1)+,d0
        cmp.w   d0,d2
        bhi.s   .entry
        sub.w   d2,-2(a1)
        bne.s   .rest
        clr.w   -4(a1)                     | the run is used up
        bra.s   .taken
.rest:  add.w   d2,-4(a1)
.taken: ror.w   #3,d2
        or.w    d2,d1
        moveq   #1,d0
        rts
.none:  moveq   #-1,d1
        rts

        CODE    0x0A393C
| Rebuilds the free runs from the marks and clears the marks. The table is
| scanned a long (4 units) at a time from sprite_tile_offset; a zero long
| and a byte $FF after the table end the scan and the last run. Only the
| units from the offset up to the highest first unit marked since the last
| rebuild are cleared, 16 at a time.
| In: none. Out: the run list, its head, sprite_tile_next = 0.
| Clobbers D0-D2, A0, A1.
        CHANGES func_0A393C, d0, d1, d2, a0, a1
func_0A393C:
        movea.l #0xFFFF6CDC,a1             | sprite_free_run_list
        move.l  a1,(sprite_free_runs).l
        clr.l   (work_buffer).w
        st      (work_buffer+4).w
        move.w  (sprite_tile_offset).w,d0
        lea     (sprite_tile_table).w,a0
        adda.w  d0,a0
        move.w  #352,d1
        sub.w   d0,d1                      | units to the table's end
.scan:  tst.l   (a0)+
        bne.s   .marked
        tst.w   d1
        beq.s   .end                       | the zero long after the table
        move.w  #352,d2
        sub.w   d1,d2                      | a run starts here
.run:   subq.w  #4,d1
        tst.l   (a0)+
        bne.s   .run_end
        tst.w   d1
        bne.s   .run
        move.w  #352,d0                    | the run reaches the table's end
        sub.w   d2,d0
        ble.s   .end
        move.w  d2,(a1)+
        move.w  d0,(a1)+
        bra.s   .end
.run_end:
        move.w  #352,d0
        sub.w   d1,d0
        sub.w   d2,d0
        move.w  d2,(a1)+
        move.w  d0,(a1)+
.marked:
        subq.w  #4,d1
        bra.s   .scan
.end:   moveq   #-1,d0
        move.l  d0,(a1)
        move.w  (sprite_tile_next).w,d0
        sub.w   (sprite_tile_offset).w,d0
        ble.s   .cleared
        lea     (sprite_tile_table).w,a0
        adda.w  (sprite_tile_offset).w,a0
        moveq   #0,d1
.clear: move.l  d1,(a0)+
        move.l  d1,(a0)+
        move.l  d1,(a0)+
        move.l  d1,(a0)+
        subi.w  #16,d0
        bgt.s   .clear
.cleared:
        clr.w   (sprite_tile_next).w
        rts

        CODE    0x0A39CA
| Empties the cell request list. In: none. Clobbers A0.
        CHANGES func_0A39CA, a0
func_0A39CA:
        movea.l #0xFFFF5FB6,a0             | cell_request_list
        clr.l   (a0)
        move.l  a0,(cell_request_list_ptr).l
        rts

        CODE    0x0A39DA
| Marks the units of every slot list on the cell request list, the slots
| kept this frame without being drawn, and empties the list.
| In: none. Clobbers D0, D1, D3, D4, A0, A2, A3, A4.
        CHANGES func_0A39DA, a0, a2, a3, func_0A3A00
func_0A39DA:
        movea.l #0xFFFF5FB6,a0             | cell_request_list
        move.l  a0,(cell_request_list_ptr).l
        lea     (sprite_tile_table).w,a2
.list:  move.l  (a0)+,d0
        beq.s   .done
        movea.l d0,a3
        bsr.w   func_0A3A00
        bra.s   .list
.done:  clr.l   (cell_request_list).l
        rts

        CODE    0x0A3A00
| Marks the units of a slot piece list (up to 16 words, a zero word ends
| it) and raises sprite_tile_next to the highest first unit. Unit counts
| 0-1 mark one unit, 2 two, 3 three, 4-7 four.
| In: A3 = the list, A2 = sprite_tile_table. Out: A3 past the last word
| read. Clobbers D0, D1, D3, D4, A4.
        CHANGES func_0A3A00, d0, d1, d3, d4, a3, a4
func_0A3A00:
        moveq   #-1,d3
        moveq   #15,d4
.word:  move.w  (a3)+,d0
        beq.s   .done
        move.w  d0,d1
        andi.w  #0x1FF,d1
        cmp.w   (sprite_tile_next).w,d1
        bls.s   .mark
        move.w  d1,(sprite_tile_next).w
.mark:  lea     0(a2,d1.w),a4
        move.b  d3,(a4)+
        cmpi.w  #0x4000,d0
        bcs.s   .next
        move.b  d3,(a4)+
        cmpi.w  #0x6000,d0
        bcs.s   .next
        move.b  d3,(a4)+
        tst.w   d0
        bpl.s   .next
        move.b  d3,(a4)+
.next:  dbf     d4,.word
.done:  rts
