| The raster screen's set-up: the VRAM clear and VDP layout of the screen
| (256 pixels wide, planes of 32 x 128 cells), the picture tiles, the star
| field of 80 one-pixel sprites, the 256 pattern tiles whose pixels spell
| their own tile numbers' bits (so a byte of a one-bit bitmap shows as a
| tile), plane B's picture and bands, the work-RAM preparations, the fade-in
| and the scale table. The screen's work areas lie over RAM that play uses
| at other times (the ring and images at $FF0000, the scale table over the
| object pool, the DMA queue and the palette buffers), so the scale table is
| built last, after the fade-in.
|
| Every routine needs A6 = VDP data port (the control port at A6 + 4).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C3040
| The star field: the random word seed set to 3 (the same field every
| time), the four star tiles ($5E0-$5E3, a top-left pixel of colour 15 -
| k), and 80 one-cell sprites composed at $FF0000 and sent to the sprite
| table at $B800: X in [128, 448), Y in [128, 336) and tile $5E0 + [0, 5)
| in palette line 1, drawn in that order; the links count 1 to 80.
| Clobbers D0-D7, A0.
        CHANGES func_0C3040, d0, d1, d2, d3, d4, d5, d6, d7, a0
func_0C3040:
        move.w  #3,(random_seed).w
        move.w  #0x8F02,4(a6)              | auto-increment 2
        move.l  #0x7C000002,4(a6)          | VRAM write at $BC00
        move.l  #0xF0000000,d0             | colour 15 at the top left
        moveq   #0,d2
        moveq   #3,d7                      | four tiles
.tile:  move.l  d0,(a6)
        moveq   #6,d1
.row:   move.l  d2,(a6)
        dbf     d1,.row
        subi.l  #0x10000000,d0             | one colour less
        dbf     d7,.tile
        lea     (raster_star_image).l,a0
        moveq   #0,d6                      | the link
        move.w  #79,d7
.star:  move.w  #128,d0
        move.w  #448,d1
        jsr     (func_0C2372).l            | X
        move.w  d0,-(sp)
        move.w  #128,d0
        move.w  #336,d1
        jsr     (func_0C2372).l            | Y
        move.w  d0,(a0)+
        clr.b   (a0)+                      | one cell
        addq.b  #1,d6
        move.b  d6,(a0)+
        move.w  #0,d0
        move.w  #5,d1
        jsr     (func_0C2372).l            | the tile
        addi.w  #0x5E0,d0
        ori.w   #0x2000,d0                 | palette line 1
        move.w  d0,(a0)+
        move.w  (sp)+,(a0)+
        dbf     d7,.star
        move.l  #raster_star_image,d0
        move.w  #0xB800,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #320,d3                    | words
        jsr     (func_0B5E08).l            | immediate DMA
        rts

| The picture tiles: unpacked to title_tiles_unpacked and sent to VRAM
| $7800 (tiles $3C0-$55F). Clobbers D0-D4, A0, A1.
        AT      0x0C30DE
| Its list names D0-D3, A0 and A1; the immediate transfer it calls also
| changes D4.
        CHANGES func_0C30DE, d0, d1, d2, d3, d4, a0, a1
func_0C30DE:
        lea     (title_tiles_packed).l,a0
        lea     (title_tiles_unpacked).l,a1
        jsr     (func_0B6D3E).l            | unpack
        move.l  #title_tiles_unpacked,d0
        move.l  #0x7800,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #0x1A00,d3                 | words
        jsr     (func_0B5E08).l            | immediate DMA
        rts
        ENDS_AT func_0C3040, 0x0C3040, 0x0C310E

        CODE    0x0C3124
| The pattern tiles 0-255: tile t's eight rows each spell the byte 255 - t,
| a pixel a bit from bit 7 on, a 0 bit colour 1 and a 1 bit colour 0; then
| the ten tiles of raster_extra_tiles at $2000.
| Clobbers D0-D2, A0.
        CHANGES func_0C3124, d0, d1, d2, a0
func_0C3124:
        move.w  #0x8F02,4(a6)              | auto-increment 2
        move.l  #0x40000000,4(a6)          | VRAM write at 0
        moveq   #0,d0                      | tile t = 0 (the byte 255)
.pattern:
        lsl.l   #4,d1
        rol.b   #1,d0                      | the next bit of t, bit 7 first
        bcs.s   .bit0
        addq.l  #1,d1                      | a 0 bit: colour 1
.bit0:
        lsl.l   #4,d1
        rol.b   #1,d0                      | the next bit of t, bit 7 first
        bcs.s   .bit1
        addq.l  #1,d1                      | a 0 bit: colour 1
.bit1:
        lsl.l   #4,d1
        rol.b   #1,d0                      | the next bit of t, bit 7 first
        bcs.s   .bit2
        addq.l  #1,d1                      | a 0 bit: colour 1
.bit2:
        lsl.l   #4,d1
        rol.b   #1,d0                      | the next bit of t, bit 7 first
        bcs.s   .bit3
        addq.l  #1,d1                      | a 0 bit: colour 1
.bit3:
        lsl.l   #4,d1
        rol.b   #1,d0                      | the next bit of t, bit 7 first
        bcs.s   .bit4
        addq.l  #1,d1                      | a 0 bit: colour 1
.bit4:
        lsl.l   #4,d1
        rol.b   #1,d0                      | the next bit of t, bit 7 first
        bcs.s   .bit5
        addq.l  #1,d1                      | a 0 bit: colour 1
.bit5:
        lsl.l   #4,d1
        rol.b   #1,d0                      | the next bit of t, bit 7 first
        bcs.s   .bit6
        addq.l  #1,d1                      | a 0 bit: colour 1
.bit6:
        lsl.l   #4,d1
        rol.b   #1,d0                      | the next bit of t, bit 7 first
        bcs.s   .bit7
        addq.l  #1,d1                      | a 0 bit: colour 1
.bit7:
        moveq   #7,d2                      | eight rows alike
.pattern_row:
        move.l  d1,(a6)
        dbf     d2,.pattern_row
        addq.b  #1,d0
        bne.s   .pattern                   | to tile 255
        lea     raster_extra_tiles(pc),a0
        moveq   #79,d0
.copy:  move.l  (a0)+,(a6)
        dbf     d0,.copy
        rts

| Byte 0 of every one of the 162 text-ring rows := $FF.
| Clobbers D0-D2, A0.
        AT      0x0C318E
        CHANGES func_0C318E, d0, d1, d2, a0
func_0C318E:
        lea     (text_ring).l,a0
        moveq   #-1,d1
        move.w  #161,d0
.ring:  move.b  d1,(a0)
        lea     64(a0),a0
        dbf     d0,.ring
        rts

| The planes: plane A cleared; from plane B row 16 each band word until
| the first negative one written across a row, then $00FF words on through
| $E3FF (the budget of 2047 longs less 16 a band); the picture's 13 rows
| of words at plane B row 1, each as (w + $3C0) | $C000.
| Clobbers D0-D2, D7, A0.
        AT      0x0C31A6
        CHANGES func_0C31A6, d0, d1, d2, d7, a0
func_0C31A6:
        move.w  #0x8F02,4(a6)              | auto-increment 2
        move.l  #0x60000003,4(a6)          | VRAM write at $E000
        moveq   #0,d0
        move.w  #2047,d7
.clear: move.l  d0,(a6)
        dbf     d7,.clear
        move.l  #0x44000003,4(a6)          | VRAM write at $C400
        lea     (raster_band_words).l,a0
        move.w  #2047,d2                   | the budget in longs
.band:  move.w  (a0)+,d0
        bmi.s   .fill
        move.w  d0,d1                      | the word twice in a long
        swap    d1
        move.w  d0,d1
        moveq   #15,d7                     | a row of 32 words
.word:  move.l  d1,(a6)
        dbf     d7,.word
        subi.w  #16,d2
        bra.s   .band
.fill:  move.l  #0x00FF00FF,d0             | tile 255: empty
.long:  move.l  d0,(a6)
        dbf     d2,.long
        move.w  #0x8F02,4(a6)
        move.l  #0x40400003,4(a6)          | VRAM write at $C040
        lea     (title_logo_names).l,a0
        moveq   #12,d1                     | rows 1-13
.names: moveq   #31,d7
.name:  move.w  (a0)+,d0
        addi.w  #0x3C0,d0
        ori.w   #0xC000,d0                 | priority, palette line 2
        move.w  d0,(a6)
        dbf     d7,.name
        dbf     d1,.names
        rts

| plane_a_image cleared: 1280 zero longs. Clobbers D0, D1, A0.
        AT      0x0C3224
        CHANGES func_0C3224, d0, d1, a0
func_0C3224:
        lea     (plane_a_image).l,a0
        moveq   #0,d0
        move.w  #1279,d1
.image: move.l  d0,(a0)+
        dbf     d1,.image
        rts

| The scale table: 80 rows of 256 bytes, row r at $FF9580 - 256r mapping
| column i to 128 + (i - 128) x (1 - 384r / 65536), truncated: from column
| 128 up by additions of the step, then from 128 down by subtractions, a
| 16.16 accumulator kept with its halves swapped so that its integer part
| is the low byte stored.
| Clobbers D0, D1, D6, D7, A0.
        AT      0x0C3238
        CHANGES func_0C3238, d0, d1, d6, d7, a0
func_0C3238:
        lea     (0x9580).w,a0              | scale_table's row 0
        move.l  #0x00010000,d6             | the step, 1.0
        moveq   #79,d7
.table: move.l  #128,d0                    | 128.0, halves swapped
        move.w  #128,d1
.up:    move.b  d0,(a0,d1.w)
        swap    d0
        add.l   d6,d0
        swap    d0
        addq.b  #1,d1                      | to column 255
        bne.s   .up
        move.l  #128,d0
        move.w  #128,d1
.down:  move.b  d0,(a0,d1.w)
        swap    d0
        sub.l   d6,d0
        swap    d0
        subq.w  #1,d1                      | to column 0
        bpl.s   .down
        subi.l  #384,d6
        lea     -256(a0),a0                | the next row down in memory
        dbf     d7,.table
        rts

| The fade-in: the palette shadow cleared, the DMA queue emptied, the
| screen's three palettes on lines 0-2 and the fade-out palette on line 3
| as the sources, faded to the end under the standard handlers.
        AT      0x0C3284
        CHANGES func_0C3284, func_0AE292, func_0B5DEA, func_0B697C, func_0C1E7A
func_0C3284:
        jsr     (func_0AE292).l            | clear the palette shadow
        jsr     (func_0B5DEA).l            | empty the DMA queue
        move.l  #raster_palette_0,(palette_source_ptrs).w
        move.l  #raster_palette_1,(palette_source_ptrs+4).w
        move.l  #raster_palette_2,(palette_source_ptrs+8).w
        move.l  #fade_out_palette,(palette_source_ptrs+12).w
        jsr     (func_0B697C).l            | fade toward the sources
        bsr.w   func_0C1E7A                | to its end
        rts

| The display set-up: VRAM filled with 0 but its last byte (a fill of
| $FFFF bytes), the screen's layout registers, VSRAM word 1 (plane B) := 0.
| Registers 1 and 7 are left as they are. Clobbers D0-D4.
        AT      0x0C32BC
| Its list names D0-D3; the DMA fill it calls also changes D4.
        CHANGES func_0C32BC, d0, d1, d2, d3, d4
func_0C32BC:
        moveq   #0,d0                      | from VRAM 0
        moveq   #0,d1                      | fill byte
        move.l  #0x40000080,d2             | VRAM write
        move.w  #0xFFFF,d3                 | bytes
        jsr     (func_0B5EBC).l            | DMA fill
        move.w  #0x8238,4(a6)              | plane A $E000
        move.w  #0x8406,4(a6)              | plane B $C000
        move.w  #0x9030,4(a6)              | 32 x 128 planes
        move.w  #0x8B00,4(a6)              | whole-screen scrolls
        move.w  #0x8C00,4(a6)              | 32 cells
        move.w  #0x8D28,4(a6)              | H-scroll table $A000
        move.w  #0x8330,4(a6)              | window table $C000
        move.w  #0x855C,4(a6)              | sprite table $B800
        move.w  #0x9100,4(a6)              | no window
        move.w  #0x9200,4(a6)
        move.l  #0x40020010,4(a6)          | VSRAM write at 2
        move.w  #0,(a6)                    | plane B's scroll
        rts
        ENDS_AT func_0C3124, 0x0C3124, 0x0C331A
