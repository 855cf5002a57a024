| The start-up logo's set-up: two of its three sprite pieces painted from a
| few cartridge bytes, its 54 sprite entries, and the picture on the plane
| name table from one LZSS block.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x000986
| Builds the start-up logo with the display off. Piece 1 is a stack of
| nine bars, one per band, each logo_band_heights lines high (top line
| colour 4, bottom line 5, the others 6) with a colour-5 shadow under its
| left end (not under the last); piece 3 a triangle whose 16.16 edges open
| by $97B4 per line from column 32, each band painting its first c lines
| (c its signed band byte: colour 14 on the band's first line, 11 after,
| 2 where c is 1), the line where c reaches 0 getting the colour-2 spans
| (an extra one at the left edge from logo_span_lengths, then middle to
| right). Both are sent to VRAM; the 54 sprite entries go to $DC00; the
| picture block is unpacked to logo_picture_data (tile count N, rows H,
| columns W, palette 0, the tiles), its palette and tiles sent, and its
| name-table block generated from entry $8001 through single command
| words after $40000002 (H rows of W from row 18, column 6, then seven
| entries about the block). The comb timer starts at 226.
| In: A4 = VDP control port, A5 = data port, D1 = 0, the VDP address on
| vertical-scroll memory 0, auto-increment 2, work RAM clear.
| Out: A4 and A5 kept. Clobbers D0-D7, A0-A3, A6.
        CHANGES func_000986, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a6
func_000986:
        move.w  d1,(a5)                    | vertical scroll of both planes 0
        move.w  d1,(a5)
        lea     (logo_piece1_pixels).w,a0
        lea     logo_band_heights(pc),a1
        moveq   #0,d5                      | the band's offset
        moveq   #8,d3
.bar_band:
        moveq   #0,d0
        move.b  (a1)+,d0                   | the bar's height
        moveq   #0,d4
        bra.s   .bar_test
.bar_line:
        bsr.w   func_0007A6
        move.l  #0x66666666,d1
        tst.w   d4
        bne.s   .not_top
        move.l  #0x44444444,d1
        bra.s   .paint_line
.not_top:
        move.w  d0,d2
        subq.w  #1,d2
        cmp.w   d4,d2
        bne.s   .paint_line
        move.l  #0x55555555,d1
.paint_line:
        lea     (a0,d6.w),a2
        moveq   #7,d2
.bar_tile:
        move.l  d1,(a2)                    | the line across all eight tiles
        lea     32(a2),a2
        dbf     d2,.bar_tile
        addq.w  #1,d4
.bar_test:
        cmp.w   d0,d4
        bcs.s   .bar_line
        tst.w   d3
        beq.s   .bar_next                  | no shadow under the last bar
        move.w  d0,d4
        bsr.w   func_0007A6
        move.l  #0x55555555,(a0,d6.w)      | the shadow under the left end
        move.l  #0x55555555,32(a0,d6.w)
.bar_next:
        addi.w  #256,d5
        dbf     d3,.bar_band
        move.l  #0x40200001,(a4)           | tile $201
        lea     (logo_piece1_pixels).w,a0
        move.w  #575,d0
.send_bars:
        move.l  (a0)+,(a5)
        dbf     d0,.send_bars

        move.l  a4,-(sp)
        lea     logo_band_heights(pc),a3
        lea     logo_span_lengths(pc),a4
        lea     (logo_piece3_pixels+8).w,a6    | band 0, line 2
        move.l  #0x00200000,d3             | left edge, 16.16
        move.l  d3,d4                      | right edge
        move.l  d3,d5                      | middle
        moveq   #8,d0
.tri_band:
        move.b  (a3)+,d6
        ext.w   d6                         | the band's line count
        moveq   #5,d7
.tri_line:
        move.l  #0xBBBBBBBB,(logo_fill_pattern).w
        tst.w   d6
        bmi.s   .tri_next
        beq.s   .tri_base
        cmpi.w  #1,d6
        bne.s   .tri_first
        move.l  #0x22222222,(logo_fill_pattern).w
.tri_first:
        cmpi.w  #5,d7
        bne.s   .tri_paint
        move.l  #0xEEEEEEEE,(logo_fill_pattern).w
.tri_paint:
        move.l  d3,d1
        move.l  d4,d2
        bsr.w   func_0007C6
        bra.s   .tri_next
.tri_base:
        move.l  #0x22222222,(logo_fill_pattern).w
        moveq   #0,d2
        move.b  (a4)+,d2
        beq.s   .tri_middle
        swap    d2                         | whole pixels right of the left edge
        add.l   d3,d2
        move.l  d3,d1
        bsr.w   func_0007C6
.tri_middle:
        move.l  d5,d1
        move.l  d4,d2
        bsr.w   func_0007C6
.tri_next:
        addq.l  #4,a6
        subq.w  #1,d6
        subi.l  #0x97B4,d3
        addi.l  #0x97B4,d4
        addi.l  #0x4BDA,d5
        dbf     d7,.tri_line
        lea     0xE8(a6),a6                | line 2 of the next band
        dbf     d0,.tri_band
        movea.l (sp)+,a4
        move.l  #0x52200001,(a4)           | tile $291
        lea     (logo_piece3_pixels).w,a0
        move.w  #575,d0
.send_triangle:
        move.l  (a0)+,(a5)
        dbf     d0,.send_triangle

        move.l  #0x5C000003,(a4)           | the sprite table at $DC00
        lea     (logo_piece1_y).w,a0
        lea     (logo_piece1_attr).w,a1
        moveq   #1,d1
        moveq   #0x50,d2
        moveq   #0x48,d3
        moveq   #0,d4
        moveq   #18,d5
        bsr.w   func_000782
        lea     (logo_piece2_y).w,a0
        lea     (logo_piece2_attr).w,a1
        move.w  #0x88,d2
        moveq   #0x48,d3
        moveq   #0x48,d4
        moveq   #36,d5
        bsr.w   func_000782
        lea     (logo_piece3_y).w,a0
        lea     (logo_piece3_attr).w,a1
        move.w  #0xB0,d2
        moveq   #0x46,d3
        move.w  #0x90,d4
        moveq   #0,d5                      | the end of the sprite list
        bsr.w   func_000782

        lea     (logo_picture_data).w,a1
        lea     logo_picture_stream(pc),a3
        moveq   #0,d2
        move.b  logo_picture_length+1(pc),d2
        lsl.w   #8,d2
        move.b  logo_picture_length(pc),d2
        bsr.w   func_000BBA
        movea.l a1,a0
        move.w  (a0)+,d5                   | tiles
        move.w  (a0)+,d6                   | rows
        move.w  (a0)+,d7                   | columns
        move.l  #0xC0000000,(a4)           | palette 0
        moveq   #15,d0
.send_palette:
        move.w  (a0)+,(a5)
        dbf     d0,.send_palette
        move.l  #0x40200000,(a4)           | from tile 1
        move.w  d5,d0
        lsl.w   #3,d0
        subq.w  #1,d0
.send_tiles:
        move.l  (a0)+,(a5)
        dbf     d0,.send_tiles
        move.l  #0x40000002,(a4)           | VRAM $8000: address bits 15-14 = 10
        move.w  #0x8001,d4                 | priority, palette 0, tile 1
        move.w  #0x720C,d0                 | $B20C: row 18, column 6
        subq.w  #1,d6
.row:   move.w  d0,(a4)
        move.w  d7,d1
        subq.w  #1,d1
.entry: move.w  d4,(a5)
        addq.w  #1,d4
        dbf     d1,.entry
        addi.w  #0x100,d0
        dbf     d6,.row
        move.w  #0x7044,(a4)               | row 16, columns 34-35
        bsr.w   func_000BB0
        move.w  #0x7144,(a4)               | row 17, columns 34-35
        bsr.w   func_000BB0
        move.w  #0x710C,(a4)               | row 17, columns 6-7
        bsr.w   func_000BB0
        move.w  #0x7136,(a4)               | row 17, column 27
        move.w  d4,(a5)
        move.w  #226,(logo_comb_timer).w
        rts
