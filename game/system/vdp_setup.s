| The VDP set-up every play and menu screen uses, the clears and fills of
| VRAM, CRAM, VSRAM, the palette shadow, the name tables and the sprite
| table, and the name-table words of plane B and the window.
|
| The VRAM layout the set-ups give: sprite attribute table $B000,
| horizontal scroll table $BC00, plane A $C000, window $D000, plane B $E000
| (name tables of 64 x 32 cells), the font from $F000 (tile $0780).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AE248
| Clears all of VRAM through the data port, 16384 longs.
| In: A6 = VDP data port. Out: D0 = 0, D1.w = $FFFF; auto-increment 2.
        CHANGES func_0AE248, d0, d1
func_0AE248:
        move.w  #0x8F02,4(a6)
        move.l  #0x40000000,4(a6)          | VRAM write at 0
        moveq   #0,d0
        move.w  #16383,d1
.clear: move.l  d0,(a6)
        dbf     d1,.clear
        rts

| Clears VSRAM by a DMA fill of 80 bytes under the VSRAM command.
| Out: as the fill; D3.w = 80.
| Its register list ("as the fill") leaves out D3, the length set here,
| which the fill keeps.
        CHANGES func_0AE264, d0, d1, d2, d3, func_0B5EBC
func_0AE264:
        moveq   #0,d0
        moveq   #0,d1
        move.l  #0x40000090,d2             | VSRAM write by DMA
        move.w  #80,d3
        jmp     (func_0B5EBC).l

| Clears CRAM through the data port, 32 longs (64 colours).
| In: A6 = VDP data port. Out: D0 = 0, D1 = $0000FFFF; auto-increment 2.
        CHANGES func_0AE278, d0, d1
func_0AE278:
        move.w  #0x8F02,4(a6)
        move.l  #0xC0000000,4(a6)          | CRAM write at colour 0
        moveq   #0,d0
        moveq   #31,d1
.clear: move.l  d0,(a6)
        dbf     d1,.clear
        rts

| Clears the palette shadow, 32 longs.
| Out: D0 = 0, D1 = $0000FFFF, A0 = the shadow's end, sign-extended.
        CHANGES func_0AE292, d0, d1, a0
func_0AE292:
        movea.l #0xFF000000+palette_shadow,a0  | sign-extended, as the game keeps RAM addresses
        moveq   #0,d0
        moveq   #31,d1
.clear: move.l  d0,(a0)+
        dbf     d1,.clear
        rts

        CODE    0x0B57FE
| Fills plane A with the font's first tile ($0780: palette 0, no
| priority), 2048 words.
| In: A6 = VDP data port. Out: D0.w = $0780, D7.w = $FFFF.
        CHANGES func_0B57FE, d0, d7
func_0B57FE:
        move.l  #0x40000003,4(a6)          | VRAM write at $C000
        move.w  #0x8F02,4(a6)
        move.w  #0x0780,d0
        move.w  #2047,d7
.fill:  move.w  d0,(a6)
        dbf     d7,.fill
        rts

| Clears plane A by a DMA fill of $1000 bytes.
| Out: as the fill; D3.w = $1000.
| Its register list ("as the fill") leaves out D3, the length set here,
| which the fill keeps.
        CHANGES func_0B581C, d0, d1, d2, d3, func_0B5EBC
func_0B581C:
        move.w  #0xC000,d0
        moveq   #0,d1
        move.l  #0x40000080,d2
        move.w  #0x1000,d3
        jmp     (func_0B5EBC).l

| Clears plane B by a DMA fill of $1000 bytes.
| Out: as the fill; D3.w = $1000.
| Its register list ("as the fill") leaves out D3, the length set here,
| which the fill keeps.
        CHANGES func_0B5832, d0, d1, d2, d3, func_0B5EBC
func_0B5832:
        move.w  #0xE000,d0
        moveq   #0,d1
        move.l  #0x40000080,d2
        move.w  #0x1000,d3
        jmp     (func_0B5EBC).l

| Clears the window by a DMA fill of $1000 bytes.
| Out: as the fill; D3.w = $1000.
| Its register list ("as the fill") leaves out D3, the length set here,
| which the fill keeps.
        CHANGES func_0B5848, d0, d1, d2, d3, func_0B5EBC
func_0B5848:
        move.w  #0xD000,d0
        moveq   #0,d1
        move.l  #0x40000080,d2
        move.w  #0x1000,d3
        jmp     (func_0B5EBC).l

| Lays the status area of the window: the font's base tile at high
| priority over the rows the level set-up opens, rows 25-27 on the map
| (level_number 0), rows 0-1 in a level.
| In: A6 = VDP data port. Out: D0.w = the tile word, D7.w = $FFFF.
        CHANGES func_0B585E, d0, d7
func_0B585E:
        move.w  #0x8F02,4(a6)
        move.w  (font_tile_base).w,d0
        ori.w   #0x8000,d0                 | high priority
        tst.w   (level_number).w
        bne.s   .level
        move.l  #0x5C800003,4(a6)          | VRAM write at $DC80
        move.w  #191,d7
        bra.s   .fill
.level: move.l  #0x50000003,4(a6)          | VRAM write at $D000
        move.w  #127,d7
.fill:  move.w  d0,(a6)
        dbf     d7,.fill
        rts

| Clears sprite_table and sends its first entry to the sprite attribute
| table: a zero link ends the list there, so no sprite shows.
| Out: A0 = the table's end, D0 = sprite_table (sign-extended), D3.w = 4;
| then as the immediate transfer.
| Its register list (A0, "then as the transfer") leaves out D0 and D3, the
| transfer's source and length set here, which the transfer keeps.
        CHANGES func_0B5894, d0, d1, d2, d3, a0, func_0B5E08
func_0B5894:
        move.w  #79,d0
        lea     (sprite_table).w,a0
.clear: clr.l   (a0)+
        clr.l   (a0)+
        dbf     d0,.clear
        move.l  #sprite_table,d0
        move.w  #0xB000,d1
        move.l  #0x40000080,d2
        move.w  #4,d3
        jmp     (func_0B5E08).l

        CODE    0x0B58E2
| The VDP set-up of level and map play: as func_0B5952 but with the window
| of the status rows, rows 25 to the bottom on the map (level_number 0),
| rows 0 and 1 in a level.
| In: A6 = VDP data port. Out: D0.w changed; vdp_reg1_mirror = $8164.
        CHANGES func_0B58E2, d0
func_0B58E2:
        move.w  #0x8230,4(a6)              | plane A at $C000
        move.w  #0x8407,4(a6)              | plane B at $E000
        move.w  #0x8334,4(a6)              | window at $D000
        move.w  #0x8D2F,4(a6)              | horizontal scroll table at $BC00
        move.w  #0x8558,4(a6)              | sprite attribute table at $B000
        move.w  #0x8700,4(a6)              | backdrop colour 0
        move.w  #0x8B00,d0
        move.b  (vdp_scroll_mode).w,d0
        move.w  d0,4(a6)
        move.w  #0x8C81,4(a6)              | 40 cells wide
        move.w  #0x9000,d0
        move.b  (vdp_plane_size).w,d0
        move.w  d0,4(a6)
        move.w  #0x9100,4(a6)              | window from the left edge
        move.w  #0x8164,4(a6)              | display and vertical interrupt on
        move.w  #0x8164,(vdp_reg1_mirror).w
        move.w  #0x8004,4(a6)              | horizontal interrupt off
        tst.w   (level_number).w
        bne.s   .level
        move.w  #0x9299,4(a6)              | window rows 25 to the bottom
        rts
.level: move.w  #0x9202,4(a6)              | window rows 0 and 1
        rts

| The VDP set-up of plain screens.
| In: A6 = VDP data port. Out: D0.w changed; vdp_reg1_mirror = $8164.
        CHANGES func_0B5952, d0
func_0B5952:
        move.w  #0x8230,4(a6)              | plane A at $C000
        move.w  #0x8407,4(a6)              | plane B at $E000
        move.w  #0x8334,4(a6)              | window at $D000
        move.w  #0x8D2F,4(a6)              | horizontal scroll table at $BC00
        move.w  #0x8558,4(a6)              | sprite attribute table at $B000
        move.w  #0x8700,4(a6)              | backdrop colour 0
        move.w  #0x8B00,d0
        move.b  (vdp_scroll_mode).w,d0
        move.w  d0,4(a6)
        move.w  #0x8C81,4(a6)              | 40 cells wide
        move.w  #0x9000,d0
        move.b  (vdp_plane_size).w,d0
        move.w  d0,4(a6)
        move.w  #0x9100,4(a6)              | window from the left edge
        move.w  #0x9200,4(a6)              | no window rows
        move.w  #0x8164,4(a6)              | display and vertical interrupt on
        move.w  #0x8164,(vdp_reg1_mirror).w
        move.w  #0x8004,4(a6)              | horizontal interrupt off
        rts

        CODE    0x0B5A04
| Writes a word of plane B at VRAM ($E000 + D7.w) mod $10000, continuing
| in the shared end of the plane-word writes with D0 and D4 on the stack.
| In: D6.w = the word, D7.w = the offset, A6 = VDP data port.
| Out: all registers kept.
        CHANGES func_0B5A04, func_0B5A10
func_0B5A04:
        movem.l d0/d4,-(sp)
        moveq   #0,d0
        move.w  d7,d0
        SPLIT   -8
        subi.w  #0x2000,d0                 | $E000 + offset, modulo $10000

        CODE    0x0BBC7A
| Writes a word of the window at VRAM ($D000 + D7.w) mod $10000.
| In: D6.w = the word, D7.w = the offset, A6 = VDP data port.
| Out: D0 = the VRAM-write command, D1.w = the address rotated left by 2.
        CHANGES func_0BBC7A, d0, d1
func_0BBC7A:
        moveq   #0,d0
        move.w  d7,d0
        subi.w  #0x3000,d0                 | $D000 + offset, modulo $10000
        move.w  d0,d1
        rol.w   #2,d1                      | address bits 15-14 to bits 1-0
        ori.w   #0x4000,d0
        swap    d0
        move.w  d1,d0
        andi.l  #0x7FFF0003,d0             | VRAM write
        move.l  d0,4(a6)
        move.w  d6,(a6)
        rts
