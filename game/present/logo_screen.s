| The logo screen, first step of the attract chain: a tile set unpacked and
| sent to VRAM once, then 100 pictures of 22 x 28 name-table cells unpacked
| one per pass from the packed animation stream and copied into plane A.
| The first picture fades in from black, the other 99 follow one a pass, the
| last one stays up for 251 more frames, and the screen fades out. Start
| held during the animation or the hold ends it early.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C4846
| Runs the logo screen. Planes A and B both show the name table at $E000,
| every cell tile 5 but the picture's (columns 9-30, rows 0-27); scroll
| -12 horizontally, 0 vertically; no sprite. The pass counter word on the
| stack becomes the result. In: A6 = VDP data port.
| Out: D0.w = $FFFF when Start cut the screen short (N set), 0 when it ran
| to its end (Z set); A6 = VDP data port. Clobbers every other register.
        KEEPS   func_0C4846, a6
| The decoder's start and resume leave A6 on its state; the frame copy sets
| it back to the VDP port, which A6 held on entry.
        CONTRACT_EXCEPT func_0C4846, func_0C4A90, reload, a6
        CONTRACT_EXCEPT func_0C4846, func_0C4A78, reload, a6
        CONTRACT_EXCEPT func_0C4846, func_0C4986, reload, a6
func_0C4846:
        jsr     (func_0AE278).l            | CRAM black
        clr.b   (vdp_scroll_mode).w        | whole-screen scrolling
        jsr     (func_0B5952).l
        andi.w  #0xFFBF,(vdp_reg1_mirror).w | display off while VRAM is loaded
        move.w  (vdp_reg1_mirror).w,4(a6)
        move.w  #0x8238,4(a6)              | plane A name table at $E000
        move.w  #0x857E,4(a6)              | sprite table at $FC00
        move.w  #0x8D3E,4(a6)              | horizontal scroll table at $F800
        move.w  #0x8F02,4(a6)
        move.l  #0x78000003,4(a6)          | VRAM $F800: both planes' scroll
        move.w  #0xFFF4,(a6)
        move.w  #0xFFF4,(a6)
        moveq   #0,d0
        move.l  #0x40000010,4(a6)          | VSRAM 0: both planes' scroll
        move.l  d0,(a6)
        move.l  #0x7C000003,4(a6)          | VRAM $FC00: sprite 0 ends the list
        move.l  d0,(a6)
        move.l  d0,(a6)
        move.w  #0x8F02,4(a6)
        move.l  #0x60000003,4(a6)          | VRAM $E000: the whole name table
        move.w  #0x3FF,d0
.cells: move.l  #0x00050005,(a6)           | tile 5 in every cell
        dbf     d0,.cells
        lea     (logo_tiles_packed).l,a0
        lea     (logo_ring).l,a1
        jsr     (func_0B6D3E).l            | D0 = the unpacked length
        move.l  d0,d3
        asr.l   #1,d3                      | in words
        move.l  #logo_ring,d0
        moveq   #0,d1                      | to VRAM 0
        move.l  #0x40000080,d2             | VRAM write by DMA
        jsr     (func_0B5E08).l
        ori.w   #0x0040,(vdp_reg1_mirror).w | display on
        move.w  (vdp_reg1_mirror).w,4(a6)
        bsr.w   func_0C4A90        | the first picture
        jsr     (func_0B61C0).l
        bsr.w   func_0C4986            | into plane A
        jsr     (func_0AE292).l            | the shadow palette black
        jsr     (func_0B5DEA).l            | nothing queued
        move.l  #logo_palette,(palette_source_ptrs).w
        move.l  #fade_out_palette,(palette_source_ptrs+4).w
        move.l  #fade_out_palette,(palette_source_ptrs+8).w
        move.l  #fade_out_palette,(palette_source_ptrs+12).w
        jsr     (func_0B697C).l            | fade the first picture in
        bsr.w   func_0C1E7A
        move.w  #99,-(sp)                  | the pictures still to come
.pass:  bsr.w   func_0C4A78            | the next picture
        jsr     (func_0B61C0).l
        bsr.w   func_0C4986
        tst.b   (button_flags).w           | Start
        bne.s   .cut
        subq.w  #1,(sp)
        bne.s   .pass
        move.w  #250,d7                    | the last picture's hold: 251 frames
.hold:  jsr     (func_0B61C0).l
        tst.b   (button_flags).w
        bne.s   .cut
        dbf     d7,.hold
        move.w  #0,(sp)                    | ran to its end
        bra.s   .fade
.cut:   move.w  #0xFFFF,(sp)               | cut short
.fade:  jsr     (func_0B5DEA).l
        jsr     (func_0B6B38).l            | fade out
        bsr.w   func_0C1E7A
        move.w  (sp)+,d0                   | N and Z from the result
        rts
        ENDS_AT func_0C4846, 0x0C4846, 0x0C4986
