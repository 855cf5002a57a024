| The set-up shared by the front-end screens (the title and the options
| page): the previous screen faded to black, the standard display with empty
| planes and no sprites, still planes, the standard interrupt routines with
| the H-blank interrupt off, the font, and the moving star field.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A06EA
| In: A6 = the VDP data port. Out: D0 = 0, D1 = 0, D2 = $40000080, D3 = $20,
| A5 = the star field's parameters. Clobbers what the services clobber.
| The interrupt targets and VDP register 0 change together with interrupts
| masked, so that a raster handler of the last screen cannot run half
| replaced.
        CHANGES func_0A06EA, d0, d1, d2, d3, a5, func_0B6B38, func_0C1E7A, func_0B5952, func_0B5894, func_0B581C, func_0B5832, func_0B5848, func_0B5AE6, func_0B5C3C, func_0B5DEA, func_0B5A6A, func_0B5EBC, func_0BD364, func_0BD1F8
func_0A06EA:
        jsr     (func_0B6B38).l
        jsr     (func_0C1E7A).l
        clr.b   (vdp_scroll_mode).w
        jsr     (func_0B5952).l
        jsr     (func_0B5894).l
        jsr     (func_0B581C).l
        jsr     (func_0B5832).l
        jsr     (func_0B5848).l
        clr.w   (layer_a+layer_hscroll).w
        clr.w   (layer_a+layer_vscroll).w
        clr.w   (layer_b+layer_hscroll).w
        clr.w   (layer_b+layer_vscroll).w
        jsr     (func_0B5AE6).l
        jsr     (func_0B5C3C).l
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        move.l  #func_0B5FF0,(ram_vblank_vector+2).w
        move.l  #func_0B600E,(ram_hblank_vector+2).w
        move.w  #0x8004,4(a6)
        move.w  (sp)+,sr
        jsr     (func_0B5DEA).l
        jsr     (func_0B5A6A).l
        | Tile 0, which empty name-table cells show, is cleared.
        moveq   #0,d0
        moveq   #0,d1
        move.l  #0x40000080,d2
        moveq   #32,d3
        jsr     (func_0B5EBC).l
        lea     (star_field_params).l,a5
        jsr     (func_0BD364).l
        jsr     (func_0BD1F8).l
        rts
