| Copying a level block's four tiles into the tiles of a pool-B entity's
| sprite, inside VRAM. A hardware sprite keeps its tiles column by column
| and cannot flip single tiles, so the block's tiles are copied into the
| sprite's own: an unflipped tile by the VDP itself, through a VRAM-copy
| entry of the frame's DMA queue (or at once when the queue is full); a
| flipped one read back through the data port, flipped in work_buffer and
| sent at once by DMA. A block whose top-left tile goes to D lies at D and
| D + K (top row) and D + 32 and D + 32 + K (bottom row), K being the
| distance between two of the sprite's tile columns.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A4308
| Copies a block upside down: its rows change places and each tile word has
| its vertical flip inverted, so a tile stored flipped comes out upright.
| The tiles go top-left to D + 32, top-right to D + 32 + K, bottom-left to
| D, bottom-right to D + K.
| In: D1.w = D, D2.w = the cell word (bits 0-8 the block), D3.w = K,
| A2 = block_tile_table, A6 = VDP data port. Out: D1.w = D + K.
| Clobbers D0, D2, A0, A5.
        CHANGES func_0A4308, d0, d1, d2, a0, a5
func_0A4308:
        andi.w  #0x1FF,d2
        lsl.w   #3,d2
        lea     0(a2,d2.w),a5
        moveq   #32,d2
        add.w   d2,d1                      | the bottom row first
        move.w  (a5)+,d0
        eori.w  #0x1000,d0
        bsr.w   func_0A436E
        add.w   d3,d1
        move.w  (a5)+,d0
        eori.w  #0x1000,d0
        bsr.w   func_0A436E
        sub.w   d3,d1
        sub.w   d2,d1                      | then the top row
        move.w  (a5)+,d0
        eori.w  #0x1000,d0
        bsr.w   func_0A436E
        add.w   d3,d1
        move.w  (a5)+,d0
        eori.w  #0x1000,d0
        bra.w   func_0A436E
        ENDS_AT func_0A4308, 0x0A4308, 0x0A4346

| Copies one block into a sprite's tiles: top-left to D, top-right to
| D + K, bottom-left to D + 32, bottom-right to D + 32 + K. A cell word
| with bit 12 set is copied upside down; bit 11 has no effect here.
| In: D1.w = D, D2.w = the cell word, D3.w = K, A2 = block_tile_table,
| A6 = VDP data port. Out: D1.w = D + 32 + K. Clobbers D0, D2, A0, A5.
| Runs on into func_0A436E with the last tile.
        CHANGES func_0A4346, d0, d1, d2, a0, a5
func_0A4346:
        btst    #12,d2
        bne.s   func_0A4308
        andi.w  #0x1FF,d2
        lsl.w   #3,d2
        lea     0(a2,d2.w),a5
        moveq   #32,d2
        move.w  (a5)+,d0
        bsr.s   func_0A436E
        add.w   d3,d1
        move.w  (a5)+,d0
        bsr.s   func_0A436E
        sub.w   d3,d1
        add.w   d2,d1
        move.w  (a5)+,d0
        bsr.s   func_0A436E
        add.w   d3,d1
        move.w  (a5)+,d0
        ENDS_AT func_0A4346, 0x0A4346, 0x0A436E

| Copies one 8 x 8 tile from its place in VRAM (the tile index times 32)
| to D. Unflipped, a VRAM copy of D2's low byte in bytes is queued while
| the queue has room (the VDP makes it when the queue next runs), else the
| 32 bytes are copied at once. Flipped, the tile is read back through the
| data port with the interrupts left as they are, its rows mirrored (bit
| 11) and/or put in reverse order (bit 12) in work_buffer, and sent at
| once by DMA. Bits 13-15 of the word (palette, priority) are ignored.
| In: D0.w = the tile's name-table word, D1.w = D, D2.b = the queued
| length (32), A6 = VDP data port. Out: D1.w = D (the high word is not
| kept). Clobbers D0; A0 when the tile is not flipped.
        CHANGES func_0A436E, d0, d1, a0
func_0A436E:
        move.w  d1,(tile_copy_dest).w
        move.w  d0,d1
        lsl.w   #5,d0                      | the source address
        andi.w  #0x1800,d1
        bne.w   .flipped
        movea.l (dma_queue_ptr).w,a0
        cmpa.l  #dma_queue_full_ptr,a0
        bcc.s   .at_once
        move.b  #0x01,(a0)+                | auto-increment 1
        move.b  d2,(a0)+                   | length in bytes, low byte first
        clr.b   (a0)+
        move.b  d0,(a0)+                   | source address, low byte first
        lsr.w   #8,d0
        move.b  d0,(a0)+
        move.b  #0xC0,(a0)+                | register 23: VRAM copy
        moveq   #0,d0                      | the VRAM copy command
        move.w  (tile_copy_dest).w,d0
        lsl.l   #2,d0
        lsr.w   #2,d0
        swap    d0
        ori.w   #0x00C0,d0
        move.l  d0,(a0)+
        st      (a0)                       | the queue's end marker
        move.l  a0,(dma_queue_ptr).w
        bra.w   .done
.at_once:
        movem.l d2-d4,-(sp)
        move.w  (tile_copy_dest).w,d1
        moveq   #32,d3
        jsr     (func_0B5F5E).l
        movem.l (sp)+,d2-d4
        bra.w   .done
.flipped:
        movem.l d2-d4/a4-a5,-(sp)
        move.w  #0x8F02,4(a6)              | auto-increment 2
        moveq   #0,d2                      | the VRAM read command
        move.w  d0,d2
        lsl.l   #2,d2
        lsr.w   #2,d2
        swap    d2
        move.l  d2,4(a6)
        lea     (work_buffer).w,a5
        moveq   #7,d3
        btst    #11,d1
        bne.s   .mirror
.row:   move.l  (a6),(a5)+
        dbf     d3,.row
        bra.s   .read
| Each row's bytes in reverse order, each with its two pixels exchanged.
.mirror:
        move.l  (a6),(tile_flip_row).w
        move.b  (tile_flip_row+3).w,d0
        ror.b   #4,d0
        move.b  d0,(a5)+
        move.b  (tile_flip_row+2).w,d0
        ror.b   #4,d0
        move.b  d0,(a5)+
        move.b  (tile_flip_row+1).w,d0
        ror.b   #4,d0
        move.b  d0,(a5)+
        move.b  (tile_flip_row).w,d0
        ror.b   #4,d0
        move.b  d0,(a5)+
        dbf     d3,.mirror
.read:  btst    #12,d1
        beq.s   .send
        lea     (work_buffer).w,a4         | row i with row 7 - i
        lea     (work_buffer+32).w,a5
        moveq   #3,d3
.swap:  move.l  (a4),d0
        move.l  -(a5),(a4)+
        move.l  d0,(a5)
        dbf     d3,.swap
.send:  move.l  #work_buffer,d0
        move.w  (tile_copy_dest).w,d1
        move.l  #0x40000080,d2             | VRAM write by DMA
        moveq   #16,d3                     | words
        jsr     (func_0B5E08).l
        movem.l (sp)+,d2-d4/a4-a5
.done:  move.w  (tile_copy_dest).w,d1
        rts
| The rest of the room is unused.
        .fill   (0x0A4496 - 0x0A436E - (. - func_0A436E)) / 2, 2, 0x4AFC
        ENDS_AT func_0A436E, 0x0A436E, 0x0A4496
