| The test cartridge: boots from its reset vector, sets up the VDP, draws
| tiles and a line of text, uploads a Z80 program that plays an FM note and a
| PSG tone, then waits for the vertical blank in a loop. Assembled with GNU
| as for a plain 68000 and translated by the recompiler like the game: the
| vectors and header are a data block, the program a code block whose
| routines are marked with ENTRY; the image is 2 MiB.
        .include "recomp_macros.inc"

    .equ VDP_DATA,    0xC00000
    .equ VDP_CTRL,    0xC00004
    .equ Z80_RAM,     0xA00000
    .equ Z80_BUSREQ,  0xA11100
    .equ Z80_RESET,   0xA11200
    .equ VBLANK_FLAG, 0xFF0000
    .equ FRAME_COUNT, 0xFF0002

    DATA 0
| Exception vectors: stack, reset, then every vector to an RTE except the
| H-blank (level 4, $70) and V-blank (level 6, $78) interrupts.
vectors:
    .long 0x00FFFE00
    .long reset
    .rept 26
    .long ignore
    .endr
    .long hblank
    .long ignore
    .long vblank
    .long ignore
    .rept 32
    .long ignore
    .endr

| Cartridge header: no SRAM declared.
    .ascii "SEGA MEGA DRIVE "
    .ascii "(C)TEST 2024.JAN"
    .ascii "BRMK FRONT END TEST CARTRIDGE"
    .org 0x200, 0x20

    CODE 0x200
    ENTRY
reset:
    move.w  #0x2700, sr
    lea     VDP_CTRL, a1
    lea     VDP_DATA, a0

| VDP registers.
    lea     vdp_regs(pc), a2
    moveq   #(vdp_regs_end - vdp_regs) / 2 - 1, d0
1:  move.w  (a2)+, (a1)
    dbra    d0, 1b

| Palettes 0 and 1 into CRAM.
    move.l  #0xC0000000, (a1)
    lea     palette(pc), a2
    moveq   #(palette_end - palette) / 2 - 1, d0
2:  move.w  (a2)+, (a0)
    dbra    d0, 2b

| Tiles from VRAM $0020: tile 1 solid colour 2, tile 2 a checker of
| colours 3 and 4, then one tile per font glyph.
    move.l  #0x40200000, (a1)
    move.l  #0x22222222, d1
    moveq   #7, d0
3:  move.l  d1, (a0)
    dbra    d0, 3b
    moveq   #3, d0
4:  move.l  #0x34343434, (a0)
    move.l  #0x43434343, (a0)
    dbra    d0, 4b
| Glyph rows: bit 0 is the leftmost pixel; a set bit becomes colour 1.
    lea     font(pc), a2
    move.w  #(font_end - font) - 1, d0
5:  move.b  (a2)+, d2
    moveq   #0, d3
    moveq   #7, d4
6:  lsl.l   #4, d3
    lsr.b   #1, d2
    bcc.s   7f
    addq.l  #1, d3
7:  dbra    d4, 6b
    move.l  d3, (a0)
    dbra    d0, 5b

| Text on plane A at row 2, column 2: each character's tile is found by
| its place in font_chars (glyph tiles start at tile 3).
    move.l  #0x41040003, (a1)
    lea     message(pc), a2
8:  move.b  (a2)+, d0
    beq.s   10f
    lea     font_chars(pc), a3
    moveq   #3, d1
9:  cmp.b   (a3)+, d0
    beq.s   11f
    addq.w  #1, d1
    bra.s   9b
11: move.w  d1, (a0)
    bra.s   8b
10:

| Blocks of 8 x 4 cells on plane A at rows 6-9: tile 1 from column 4,
| tile 2 from column 14.
    move.l  #0x43080003, d5
    move.w  #0x0001, d6
    bsr     block
    move.l  #0x431C0003, d5
    move.w  #0x0002, d6
    bsr     block

| Row 12, column 4: the R glyph flipped horizontally, in palette 1.
    move.l  #0x46080003, (a1)
    move.w  #0x2800 + 3 + (glyph_r - font) / 8, (a0)
| Plane B, row 14, column 20: the checker tile behind plane A.
    move.l  #0x67280003, (a1)
    move.w  #0x0002, (a0)

| The Z80 sound program: hold the bus, copy it to Z80 RAM, reset the Z80
| and let it run.
    move.w  #0x0100, Z80_BUSREQ
    move.w  #0x0100, Z80_RESET
12: btst    #0, Z80_BUSREQ
    bne.s   12b
    lea     z80_prog(pc), a2
    lea     Z80_RAM, a3
    move.w  #(z80_prog_end - z80_prog) - 1, d0
13: move.b  (a2)+, (a3)+
    dbra    d0, 13b
    move.w  #0x0000, Z80_RESET
    move.w  #0x0000, Z80_BUSREQ
    move.w  #0x0100, Z80_RESET

| Wait for the vertical blank, count frames, forever.
    move.w  #0x2000, sr
main:
    clr.b   VBLANK_FLAG
14: tst.b   VBLANK_FLAG
    POLL
    beq.s   14b
    addq.l  #1, FRAME_COUNT
    bra.s   main

| Writes tile word d6 into 4 rows of 8 cells; d5 = the VDP write command of
| the first row's first cell.
    ENTRY
block:
    moveq   #3, d0
15: move.l  d5, (a1)
    moveq   #7, d1
16: move.w  d6, (a0)
    dbra    d1, 16b
    add.l   #0x00800000, d5
    dbra    d0, 15b
    rts

    ENTRY
vblank:
    st      VBLANK_FLAG
    rte
    ENTRY
hblank:
ignore:
    rte

vdp_regs:
    .word 0x8004, 0x8164, 0x8230, 0x8334, 0x8407, 0x855C, 0x8700, 0x8AFF
    .word 0x8B00, 0x8C81, 0x8D2F, 0x8F02, 0x9001, 0x9100, 0x9200
vdp_regs_end:

| Colour 0 (backdrop) dark blue, 1 white, 2 red, 3 green, 4 yellow; palette
| 1 colour 1 magenta.
palette:
    .word 0x0600, 0x0EEE, 0x000E, 0x00E0, 0x00EE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
    .word 0x0000, 0x0E0E
palette_end:

font_chars:
    .ascii " BEKMRST"
font:
    .byte 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
    .byte 0x3F, 0x66, 0x66, 0x3E, 0x66, 0x66, 0x3F, 0x00
    .byte 0x7F, 0x06, 0x06, 0x3E, 0x06, 0x06, 0x7F, 0x00
    .byte 0x67, 0x66, 0x36, 0x1E, 0x36, 0x66, 0x67, 0x00
    .byte 0x63, 0x77, 0x7F, 0x7F, 0x6B, 0x63, 0x63, 0x00
glyph_r:
    .byte 0x3F, 0x66, 0x66, 0x3E, 0x36, 0x66, 0x67, 0x00
    .byte 0x1E, 0x33, 0x07, 0x0E, 0x38, 0x33, 0x1E, 0x00
    .byte 0x3F, 0x2D, 0x0C, 0x0C, 0x0C, 0x0C, 0x1E, 0x00
font_end:

message:
    .asciz "BRMK TEST"
    .even

z80_prog:
    .incbin "testcart_z80.bin"
z80_prog_end:
    .even
