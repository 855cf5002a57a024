| The scroll writers: once a frame (or once a screen set-up) they send the
| planes' scroll positions that the camera, background and raster code left
| in the two plane-layer records and the two RAM tables, in the form the
| current scroll modes (vdp_scroll_mode, register 11) need.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B5AE6
| Writes the horizontal scroll for the mode in bits 0-1 of vdp_scroll_mode
| through the table of four branch stubs that follows.
| In: A6 = VDP data port. Out: D0 changed, and what the mode's routine
| changes.
        CHANGES func_0B5AE6, d0, func_0B5AF4, func_0B5AF8, func_0B5AFC, func_0B5B00
func_0B5AE6:
        move.b  (vdp_scroll_mode).w,d0
        andi.w  #3,d0
        lsl.w   #2,d0
        jmp     func_0B5AF4(pc,d0.w)

| Mode 0: one value per plane for the whole screen.
        CHANGES func_0B5AF4, func_0B5B04
func_0B5AF4:
        bra.w   func_0B5B04

| Mode 1 is not allowed: the error halt.
        CHANGES func_0B5AF8, func_0B6D20
func_0B5AF8:
        bsr.w   func_0B6D20

| Mode 2: a value per cell row.
        CHANGES func_0B5AFC, func_0B5B28
func_0B5AFC:
        bra.w   func_0B5B28

| Mode 3: a value per line, by DMA.
        CHANGES func_0B5B00, func_0B5BFA
func_0B5B00:
        bra.w   func_0B5BFA

| Horizontal scroll mode 0: plane A's and plane B's values to the first
| line of the table at $BC00, changing places when scroll_variant is set.
| In: A6 = VDP data port. Out: D0.w and D1.w changed.
        CHANGES func_0B5B04, d0, d1
func_0B5B04:
        move.w  #0x8F02,4(a6)
        move.l  #0x7C000002,4(a6)          | VRAM write at $BC00
        move.w  (layer_a+layer_hscroll).w,d0
        move.w  (layer_b+layer_hscroll).w,d1
        tst.b   (scroll_variant).w
        beq.s   .send
        exg     d0,d1
.send:  move.w  d0,(a6)
        move.w  d1,(a6)
        rts

| Horizontal scroll mode 2: for each of the 32 cell rows the row's command
| from hscroll_cell_commands, plane A's one value and plane B's value from
| hscroll_table. scroll_variant is not consulted.
| In: A6 = VDP data port. Out: A0 = the command table's end, A1 =
| hscroll_table + 64, A2 = the control port, A3 = the data port, D0.w =
| plane A's value, D7 = $0000FFFF.
| The register list gives D7's low word ($FFFF); the loop count is loaded
| with MOVEQ, the one form the room holds, so D7 ends as $0000FFFF.
        CHANGES func_0B5B28, d0, d7, a0, a1, a2, a3
func_0B5B28:
        move.w  #0x8F02,4(a6)
        lea     hscroll_cell_commands(pc),a0
        movea.l #0xFF000000+hscroll_table,a1  | sign-extended, as the game keeps RAM addresses
        lea     4(a6),a2
        movea.l a6,a3
        move.w  (layer_a+layer_hscroll).w,d0
        moveq   #3,d7
.rows:  move.l  (a0)+,(a2)
        move.w  d0,(a3)
        move.w  (a1)+,(a3)
        move.l  (a0)+,(a2)
        move.w  d0,(a3)
        move.w  (a1)+,(a3)
        move.l  (a0)+,(a2)
        move.w  d0,(a3)
        move.w  (a1)+,(a3)
        move.l  (a0)+,(a2)
        move.w  d0,(a3)
        move.w  (a1)+,(a3)
        move.l  (a0)+,(a2)
        move.w  d0,(a3)
        move.w  (a1)+,(a3)
        move.l  (a0)+,(a2)
        move.w  d0,(a3)
        move.w  (a1)+,(a3)
        move.l  (a0)+,(a2)
        move.w  d0,(a3)
        move.w  (a1)+,(a3)
        move.l  (a0)+,(a2)
        move.w  d0,(a3)
        move.w  (a1)+,(a3)
        dbf     d7,.rows
        rts

        CODE    0x0B5BFA
| Horizontal scroll mode 3: the 208 lines of hscroll_table (416 words) to
| the table at $BC00 on the map (level_number 0), or from line 16 ($BC40)
| in a level, where the status bar's 16 lines keep theirs. By the immediate
| transfer; scroll_variant is not consulted.
| In: A6 = VDP data port. Out: as the transfer, D0 = hscroll_table
| (sign-extended), D3.w = 416.
        CHANGES func_0B5BFA, d0, d1, d2, d3, d4, func_0B5E08
func_0B5BFA:
        move.l  #0xFF000000+hscroll_table,d0  | sign-extended, as the game keeps RAM addresses
        move.w  #0xBC00,d1
        tst.w   (level_number).w
        beq.s   .send
        move.w  #0xBC40,d1
.send:  move.l  #0x40000080,d2
        move.w  #416,d3
        jmp     (func_0B5E08).l

        CODE    0x0B5C3C
| Writes the vertical scroll. With bit 2 of vdp_scroll_mode (a value per
| two-cell column) vscroll_table's 40 words are queued for VSRAM 0;
| without it plane A's and plane B's single values go to VSRAM 0, changing
| places when scroll_variant is set.
| In: A6 = VDP data port. Out: D0-D3 the queue's arguments (the queue add
| keeps them), or D0.w and D1.w changed.
        CHANGES func_0B5C3C, d0, d1, d2, d3
func_0B5C3C:
        btst    #2,(vdp_scroll_mode).w
        beq.s   .whole
        move.l  #0xFF000000+vscroll_table,d0  | sign-extended, as the game keeps RAM addresses
        moveq   #0,d1
        move.l  #0x40000090,d2             | VSRAM write by DMA
        moveq   #40,d3
        bra.w   func_0B5C7C
.whole: move.w  #0x8F02,4(a6)
        move.l  #0x40000010,4(a6)          | VSRAM write at 0
        move.w  (layer_a+layer_vscroll).w,d0
        move.w  (layer_b+layer_vscroll).w,d1
        tst.b   (scroll_variant).w
        beq.s   .send
        exg     d0,d1
.send:  move.w  d0,(a6)
        move.w  d1,(a6)
        rts
