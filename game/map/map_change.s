| Map mode's change from one map to the other and the raster wipe it
| runs in: the picture dissolves into ever taller horizontal bands while
| the palette fades out, the marker moves to the link's destination, the
| map is redrawn there and the bands shrink back while the palette fades in.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BC1C4
| The map change, about 90 frames inside one call: wipe frames with band
| heights 1 to 31, a 21-frame pause, the switch to the destination node
| (pixel words only, the fractions kept; the other map; the map's own
| palettes faded in from black), then wipe frames with heights 32 down to 1.
| game_mode is the phase: set while dissolving, cleared by the switch. One
| sprite table is built at the start and stays on screen throughout.
| In: game_mode set, map_node the destination, A6 = VDP data port. Out:
| game_mode 0, wipe_band_height 0. Keeps A6; clobbers D0-D7, A0-A3 and
| what the services change (A4, A5 and USP, which the sprite table build
| and the plane streaming use).
        CHANGES func_0BC1C4, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
| The sprite table build gives A6 back as the VDP port it came in as.
        CONTRACT_EXCEPT func_0BC1C4, func_0A3336, reload, a6
func_0BC1C4:
        jsr     (func_0A2A2E).l            | free every effect
        jsr     (func_0A2750).l            | the map's display records
        jsr     (func_0A3336).l            | their sprite table, kept
        move.l  #0xFFFF5874,(display_record_ptr).l
.settle:
        bsr.w   func_0B61C0
        bsr.w   func_0B5AE6
        bsr.w   func_0B5C3C
        bsr.w   func_0B5D3E
        bsr.w   func_0B61C0
        tst.b   (game_mode).l
        beq.s   .frame
        move.w  #1,(wipe_band_height).w    | dissolving starts at 1
.frame: bsr.w   func_0B6A4A                | palette fade step
        bsr.w   func_0B687E                | palette upload
        move.w  (wipe_band_height).w,d1
        move.w  d1,d0
        lsr.w   #1,d0
        add.w   (layer_a+layer_vscroll).w,d0   | the row at the band's middle
        move.w  #208,d2                    | lines left
        lea     (raster_table).w,a0
.band:  move.w  d1,d3
        subq.w  #1,d3
.entry: move.w  d0,(a0)+
        dbra    d3,.entry
        add.w   d1,d0
        sub.w   d1,d2
        bgt.s   .band                      | whole bands: up to 232 entries
        bsr.w   func_0B5D3E
        bsr.w   func_0BC2DC                | the wipe, in step with the beam
        tst.b   (game_mode).l
        beq.w   .back
        addq.w  #1,(wipe_band_height).w
        cmpi.w  #32,(wipe_band_height).w
        bne.s   .frame
        moveq   #20,d7
        bsr.w   func_0B6230                | 21 frames
        move.w  (map_node).l,d0
        mulu.w  #14,d0                     | 14-byte records
        lea     (map_node_table).l,a0
        adda.l  d0,a0
        move.w  4(a0),(map_position).l     | pixel words only
        move.w  6(a0),d0
        subq.w  #8,d0
        move.w  d0,(map_position+4).l
        not.b   (sprite_attr_mode).w       | the other map
        clr.b   (game_mode).l
        bsr.w   func_0B5DEA                | drop what is queued
        jsr     (func_0A29C2).l            | the camera
        jsr     (func_0B1DB6).l            | plane A
        jsr     (func_0B1DD0).l            | plane B
        jsr     (func_0A22A4).l            | the status line
        jsr     (func_0A2A2E).l            | free every effect again
        jsr     (func_0A2750).l
        bsr.w   func_0B5D3E
        lea     (level_palette_ptrs).w,a0
        lea     (palette_source_ptrs).w,a1
        move.l  (a0)+,(a1)+
        move.l  (a0)+,(a1)+
        move.l  (a0)+,(a1)+
        move.l  (a0)+,(a1)+
        bsr.w   func_0B6A3A                | from black
        bsr.w   func_0B697C                | fade in
        bsr.w   func_0B61C0
        bra.w   .settle
.back:  subq.w  #1,(wipe_band_height).w
        bne.w   .frame
        rts
| The rest of the room is unused.
        .rept   2
        illegal
        .endr
        ENDS_AT func_0BC1C4, 0x0BC1C4, 0x0BC2DC

| The polled raster wipe, one frame: with both vertical scrolls 0 until the
| vertical blank ends, then for each of 208 lines, once the V counter byte
| equals D0 (from $FF on), the vertical scroll of both planes := entry
| minus D0. The polls end through the repeated-read yield.
| In: A6 = VDP data port, raster_table. Out: VDP auto-increment 2.
| Clobbers D0-D2, D7, A0-A3.
        CHANGES func_0BC2DC, d0, d1, d2, d7, a0, a1, a2, a3
func_0BC2DC:
        lea     (raster_table).w,a0
        movea.l a6,a1                      | data port
        lea     4(a6),a2                   | control port
        lea     8(a6),a3                   | HV counter
        move.l  #0x40000010,d1             | VSRAM write, word 0
        move.w  #0x8F02,(a2)               | auto-increment 2
        moveq   #-1,d0
        moveq   #0,d2
        move.w  #207,d7
        move.l  d1,(a2)
        move.w  d2,(a1)
        move.w  d2,(a1)
.blank: move.w  (a2),d2
        btst    #3,d2
        bne.s   .blank                     | until the vertical blank ends
.line:  cmp.b   (a3),d0
        bne.s   .line
        move.w  (a0)+,d2
        sub.w   d0,d2
        move.l  d1,(a2)
        move.w  d2,(a1)
        move.w  d2,(a1)
        addq.w  #1,d0
        dbra    d7,.line
        rts
| The rest of the room is unused.
        .rept   2
        illegal
        .endr
        ENDS_AT func_0BC2DC, 0x0BC2DC, 0x0BC324
