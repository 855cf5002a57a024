| The raster screen of the attract chain: lines of text rise from the bottom
| of a perspective area and shrink into the distance. Each pass of the loop
| sends the previous pass's plane A image, moves the text on by one ring
| row, samples the ring into an 80-row one-bit bitmap and spreads it into
| the next image. The screen installs its own interrupt handlers while it
| runs: the vertical blank resets plane A's vertical scroll and every
| horizontal blank raises it by 7, so each display line shows one cell row
| of plane A (whose tiles spell the bits of their own numbers).
|
| The context record stays in A5 and the VDP data port in A6 for the whole
| screen; the handlers use the interrupted code's A5 and A6.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C2F4A
| The screen. In: A0 = the text script, A6 = VDP data port.
| Out: D0.w = $FFFF when Start, A, B or C ended it (N set), $0000 when the
| script's end did (Z set); A6 kept; other registers changed. Leaves the
| standard interrupt handlers, the horizontal interrupt off, plane A's rows
| 0-43 tile 0 and the palette faded out.
        KEEPS   func_0C2F4A, a6
func_0C2F4A:
        jsr     (func_0AE278).l            | CRAM cleared: black until the fade-in
        lea     (raster_context).w,a5
        bsr.w   func_0C310E                | the context cleared
        bsr.w   func_0C339E                | the script fields
        bsr.w   func_0C32BC                | VRAM and the registers
        bsr.w   func_0C30DE                | the picture tiles
        bsr.w   func_0C3040                | the stars
        bsr.w   func_0C3124                | the pattern tiles
        bsr.w   func_0C318E                | the ring's rows emptied
        bsr.w   func_0C31A6                | the planes
        bsr.w   func_0C3224                | plane_a_image cleared
        bsr.w   func_0C3284                | the fade-in, to its end
        bsr.w   func_0C3238                | the scale table, over the palette RAM
        bsr.w   func_0C331A                | the screen's vertical blank
        bsr.w   func_0C3350                | and its line interrupt
.pass:  bsr.w   func_0C35DE                | the last pass's image to plane A
        bsr.w   func_0C33B4                | the text moves on a row
        bsr.w   func_0C3484                | the ring sampled into the bitmap
        bsr.w   func_0C358A                | the bitmap into the image
        jsr     (func_0B6E8A).l            | the pads (the handler reads none)
        moveq   #-16,d1                    | Start, A, C, B
        and.b   (joypad_buttons).w,d1
        bne.s   .release
        tst.b   end_flag(a5)
        bne.s   .ended
        jsr     (func_0B61C0).l
        bra.s   .pass
.release:
        jsr     (func_0B61C0).l            | a frame a turn until all are let go
        jsr     (func_0B6E8A).l
        moveq   #-16,d1
        and.b   (joypad_buttons).w,d1
        bne.s   .release
        move.w  #0xFFFF,-(sp)              | ended by the player
        bra.w   .exit
.ended: clr.w   -(sp)                      | ended by the script
.exit:  jsr     (func_0B61C0).l            | plane A's scroll back at 0
        bsr.w   func_0C3348                | the line interrupt off
        bsr.w   func_0C3022                | plane A's rows 0-43 emptied
        move.w  sr,-(sp)
        move.w  #0x2700,sr                 | no interrupt through a half target
        move.l  #func_0B5FF0,(ram_vblank_vector+2).w
        move.l  #func_0B600E,(ram_hblank_vector+2).w
        move.w  (sp)+,sr
        lea     (raster_palette_0).l,a0    | lines 0-2 back where the scale table was
        lea     (palette_shadow).l,a1
        move.w  #23,d0
.copy:  move.l  (a0)+,(a1)+
        dbf     d0,.copy
        jsr     (func_0B5DEA).l            | the queue emptied
        jsr     (func_0B6B38).l            | fade toward the fade-out palette
        bsr.w   func_0C1E7A                | to its end
        move.w  (sp)+,d0                   | the result, N and Z from it
        rts

| The exit's clear of plane A: register 15 := 2 and 1408 zero words from
| VRAM $E000 (rows 0-43). Clobbers D0, D1.
        AT      0x0C3022
        CHANGES func_0C3022, d0, d1
func_0C3022:
        move.w  #0x8F02,4(a6)              | auto-increment 2
        move.l  #0x60000003,4(a6)          | VRAM write at $E000
        moveq   #0,d0
        move.l  #1407,d1
.zero:  move.w  d0,(a6)
        dbf     d1,.zero
        rts
        ENDS_AT func_0C2F4A, 0x0C2F4A, 0x0C3040

        CODE    0x0C310E
| The context record cleared: 51 zero words from A5. All registers kept
| (A0 still holds the script for the next step).
        CHANGES func_0C310E
func_0C310E:
        movem.l d2/a1,-(sp)
        movea.l a5,a1
        move.w  #50,d2
.clear: clr.w   (a1)+
        dbf     d2,.clear
        movem.l (sp)+,d2/a1
        rts
        ENDS_AT func_0C310E, 0x0C310E, 0x0C3124

        CODE    0x0C331A
| The screen's vertical-blank handler installed, with interrupts masked
| while its target is written. Registers kept.
        CHANGES func_0C331A
func_0C331A:
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        move.l  #func_0C332C,(ram_vblank_vector+2).w
        move.w  (sp)+,sr
        rts

| The screen's vertical-blank handler: releases any frame wait (armed or
| not), counts the frame, ticks the sound interface and resets plane A's
| line scroll. It reads no pads. In: interrupt entry, the interrupted
| code's A5 and A6. Out: all registers restored.
        CHANGES func_0C332C
func_0C332C:
        movem.l d0-d7/a0-a6,-(sp)
        st.b    (vblank_done_flag).w
        addq.w  #1,(frame_counter).w
        jsr     (func_1FDC20).l            | the sound tick
        bsr.w   func_0C3378
        movem.l (sp)+,d0-d7/a0-a6
        rte

| The horizontal interrupt switched off (register 0 := $04). In: A6.
        CHANGES func_0C3348
func_0C3348:
        move.w  #0x8004,4(a6)
        rts

| The screen's line handler installed (interrupts masked while its target
| is written), the line scroll reset, an interrupt on every line, and the
| horizontal interrupt switched on only after a whole frame has begun with
| the new vertical-blank handler. In: A5, A6. Out: flags only.
        CHANGES func_0C3350, func_0C3378
func_0C3350:
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        move.l  #func_0C3390,(ram_hblank_vector+2).w
        move.w  (sp)+,sr
        bsr.w   func_0C3378
        move.w  #0x8A00,4(a6)              | a line interrupt every line
        jsr     (func_0B61C0).l
        move.w  #0x8014,4(a6)              | the horizontal interrupt on
        rts

| The line scroll reset: line_scroll := 0, auto-increment 0, VSRAM word 0
| (plane A) := 0. In: A5, A6. Out: flags only.
        CHANGES func_0C3378
func_0C3378:
        clr.w   (a5)                       | line_scroll
        move.w  #0,(a5)
        move.w  #0x8F00,4(a6)              | auto-increment 0
        move.l  #0x40000010,4(a6)          | VSRAM write at 0
        move.w  (a5),(a6)
        rts

| The screen's line handler: each display line scrolls plane A 7 rows
| further than the one before, so it shows the next cell row's pixels.
| In: interrupt entry, the interrupted code's A5 and A6. Changes no
| register.
        CHANGES func_0C3390
func_0C3390:
        addq.w  #7,(a5)                    | line_scroll
        move.l  #0x40000010,4(a6)          | VSRAM write at 0
        move.w  (a5),(a6)
        rte
        ENDS_AT func_0C331A, 0x0C331A, 0x0C339E
