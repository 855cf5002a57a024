| The end of every plane-streaming run: the layer's view becomes the two
| scroll words that the frame's scroll upload sends to the VDP, or, for
| plane B in line-scroll mode, the per-line horizontal scroll table, in
| which each 16-pixel band of plane B stands at its own X while plane A
| scrolls as a whole.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B1F2C
| Sets the scroll words of the layer in A0: the horizontal word is the
| negated view X; the vertical word is the view Y, less 16 in a level,
| where the plane's line view_y shows on screen line 16 below the status
| bar. In line-scroll mode (the line-scroll flag negative, the inhibit
| byte clear) it sets layer B's words instead, layer B's horizontal word
| from its first band, and fills hscroll_table with a pair of words a
| line, layer A's horizontal word and the negated X of the band that the
| line of plane B lies in: the rest of the first band when the view does
| not start on a band, then 13 whole bands of 16 lines. The bands are read
| on from the view's top band without wrapping at the table's end. A view
| inside a band gives up to 223 lines, and the lines from 208 on run over
| vscroll_table, which follows the 208 that the upload sends. Layer A's
| words must already be set for the frame.
| Entered by a jump or by running on into it, never by a call: its return
| goes to the caller of the routine that came here.
| In: A0 = layer record. Out: none; D0 changed, or in line-scroll mode
| D2-D5, A2 and A3.
| The list gives the line-scroll path's registers; the other path's step 3
| works in D0.
        CHANGES func_0B1F2C, d0, d2, d3, d4, d5, a2, a3
func_0B1F2C:
        tst.b   (plane_stream_params+1).w  | the line-scroll flag
        bpl.s   .whole
        tst.b   (line_scroll_inhibit).w
        beq.s   .line_scroll
.whole: move.w  layer_view_x(a0),d0
        neg.w   d0
        move.w  d0,layer_hscroll(a0)
        move.w  layer_view_y(a0),d0
        tst.w   (level_number).w
        beq.s   .map_mode
        subi.w  #16,d0                     | level play: below the status bar
.map_mode:
        move.w  d0,layer_vscroll(a0)
        rts
.line_scroll:
        lea     (block_row_x_table).l,a2
        move.w  (a2),d3
        neg.w   d3
        move.w  d3,(layer_b+layer_hscroll).l
        lea     (hscroll_table).l,a3
        move.w  (layer_b+layer_view_y).l,d2
        move.w  d2,d3
        subi.w  #16,d3
        move.w  d3,(layer_b+layer_vscroll).l
        move.w  d2,d3
        andi.w  #0x1F0,d3
        lsr.w   #3,d3
        adda.w  d3,a2                      | the band of the view's top line
        move.w  (layer_a+layer_hscroll).l,d4
        andi.w  #15,d2
        beq.s   .bands
        move.w  (a2)+,d5                   | the first band, from the view's line on
        neg.w   d5
        moveq   #15,d3
        sub.w   d2,d3
.first: move.w  d4,(a3)+
        move.w  d5,(a3)+
        dbf     d3,.first
.bands: moveq   #12,d2
.band:  move.w  (a2)+,d5
        neg.w   d5
        moveq   #15,d3
.line:  move.w  d4,(a3)+
        move.w  d5,(a3)+
        dbf     d3,.line
        dbf     d2,.band
        rts
        ENDS_AT func_0B1F2C, 0x0B1F2C, 0x0B1FBA
