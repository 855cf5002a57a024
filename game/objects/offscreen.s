| Where an object lies against the view window. Both tests clear the four
| side flags, then measure the horizontal and the vertical distance from
| the window to the object (0 on an axis where it is inside) in D4 and D5,
| upper words 0, and set the side flag of a far side: left 64 or more,
| right 48 or more, top 224 or more, bottom 256 or more. The horizontal
| test also decides object_no_draw_flag afresh (set when the object lies
| wholly beside the window, else cleared); inside it leaves the flag as it
| was. Distances are 16-bit differences.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B07BE
| By the position point: pixel X at the object's horizontal centre, pixel
| Y at its bottom edge. Not drawn when X lies half_width or more beside
| the window, when Y lies above its top (the top branch is taken when
| top - Y > 0), or when Y lies its height or more below its bottom.
| In: A0 = the record (object or player). Out: D4.l, D5.l the distances,
| offscreen_side_flags, object_no_draw_flag. Clobbers D0, D1.
        CHANGES func_0B07BE, d0, d1, d4, d5
func_0B07BE:
        moveq   #0,d4
        moveq   #0,d5
        clr.l   (offscreen_side_flags).w
        move.w  (view_window+view_left).w,d1
        sub.w   object_x(a0),d1
        bmi.s   .right
        move.w  d1,d4
        cmpi.w  #64,d4
        scc     (offscreen_side_flags+2).w
        bra.s   .width
.right: move.w  object_x(a0),d0
        sub.w   (view_window+view_right).w,d0
        bmi.s   .vertical                  | inside: the flag stays
        move.w  d0,d4
        cmpi.w  #48,d4
        scc     (offscreen_side_flags+3).w
.width: cmp.w   object_half_width(a0),d4
        scc     (object_no_draw_flag).w
.vertical:
        move.w  (view_window+view_top).w,d1
        sub.w   object_y(a0),d1
        ble.s   .bottom
        move.w  d1,d5
        cmpi.w  #224,d5
        scc     (offscreen_side_flags).w
        bra.s   .not_drawn                 | above the window: never drawn
.bottom:
        move.w  object_y(a0),d0
        sub.w   (view_window+view_bottom).w,d0
        bmi.s   .done
        move.w  d0,d5
        cmpi.w  #256,d5
        scc     (offscreen_side_flags+1).w
        cmp.w   object_height(a0),d5
        blo.s   .done
.not_drawn:
        st      (object_no_draw_flag).w
.done:  rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0B082C - 0x0B07BE - (. - func_0B07BE)) / 2, 2, 0x4AFC
        ENDS_AT func_0B07BE, 0x0B07BE, 0x0B082C

| By the contact box: box_x and box_y, its left and top edges, against the
| box's full width and height. The top branch is taken when top - box_y is
| 0 or more, and like the bottom branch it marks the object not drawn only
| when the distance is its height or more; on the right and bottom the box
| must lie a whole width (height) beyond the edge before it is not drawn.
| In: A0 = the record. Out: D4.l, D5.l the distances, offscreen_side_flags,
| object_no_draw_flag. Clobbers D0, D1.
        CHANGES func_0B082C, d0, d1, d4, d5
func_0B082C:
        moveq   #0,d4
        moveq   #0,d5
        clr.l   (offscreen_side_flags).w
        move.w  (view_window+view_left).w,d1
        sub.w   object_box_left(a0),d1
        bmi.s   .right
        move.w  d1,d4
        cmpi.w  #64,d4
        scc     (offscreen_side_flags+2).w
        bra.s   .width
.right: move.w  object_box_left(a0),d0
        sub.w   (view_window+view_right).w,d0
        bmi.s   .vertical                  | inside: the flag stays
        move.w  d0,d4
        cmpi.w  #48,d4
        scc     (offscreen_side_flags+3).w
.width: cmp.w   object_width(a0),d4
        scc     (object_no_draw_flag).w
.vertical:
        move.w  (view_window+view_top).w,d1
        sub.w   object_box_top(a0),d1
        bmi.s   .bottom
        move.w  d1,d5
        cmpi.w  #224,d5
        scc     (offscreen_side_flags).w
        bra.s   .height
.bottom:
        move.w  object_box_top(a0),d0
        sub.w   (view_window+view_bottom).w,d0
        bmi.s   .done
        move.w  d0,d5
        cmpi.w  #256,d5
        scc     (offscreen_side_flags+1).w
.height:
        cmp.w   object_height(a0),d5
        blo.s   .done
        st      (object_no_draw_flag).w
.done:  rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0B08B2 - 0x0B082C - (. - func_0B082C)) / 2, 2, 0x4AFC
        ENDS_AT func_0B082C, 0x0B082C, 0x0B08B2
