| A change of one cell of plane A's block map while the level runs
| (crumbling ground, cells that objects clear). Collision sees the new cell
| at once; the screen follows at the start of the next frame, when the
| level frame drains the queue of plane-A changes and draws the block the
| request names.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BA6C6
| Writes the cell at a pixel and, while the queue has room, asks for its
| block to be drawn: a request of the block number alone (the flip and
| class bits stay in the map), the column, and the row marked as a block
| to be written at once. A full queue takes nothing and says nothing; the
| map changes all the same. Only bits 4-9 of X and Y count, so positions
| wrap every 1024 pixels.
| In: D0.w = the new cell, D2.w = X, D3.w = Y.
| Out: D2.w = the cell's offset in the map, D3.w = its row offset; the
| upper words kept. A0 kept. Clobbers D1.w when a request is queued.
        CHANGES func_0BA6C6, d1, d2, d3
func_0BA6C6:
        move.l  a0,-(sp)
        andi.w  #0x03F0,d2
        lsr.w   #4,d2                      | the column
        andi.w  #0x03F0,d3
        lsr.w   #4,d3                      | the row
        movea.l (vram_request_write_ptr).l,a0
        cmpa.l  #vram_request_queue_end,a0
        bcc.s   .map                       | the queue is full
        move.w  d0,d1
        andi.w  #0x01FF,d1
        move.w  d1,(a0)+                   | the block
        move.b  d2,(a0)+
        move.b  d3,d1
        ori.b   #0x80,d1                   | written at once
        move.b  d1,(a0)+
        move.l  a0,(vram_request_write_ptr).l
.map:   add.w   d2,d2
        lsl.w   #7,d3
        add.w   d3,d2
        lea     (level_map).l,a0
        move.w  d0,0(a0,d2.w)
        movea.l (sp)+,a0
        rts
| The room up to the level start-up holds nothing this program reaches.
        .fill   (0x0BA73E - 0x0BA6C6 - (. - func_0BA6C6)) / 2, 2, 0x4AFC
        ENDS_AT func_0BA6C6, 0x0BA6C6, 0x0BA73E
