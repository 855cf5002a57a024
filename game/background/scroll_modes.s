| The background scroll, once a level frame right after the camera: layer
| A's view on the camera, layer B's view by the level's scroll mode, then
| the frame's view offsets (a random shake and two jolts from a table)
| added to both.
|
| Layer B is either placed at the camera plus the offset words of
| scroll_values (plane_b_offset_mode set) or at the view its mode's
| handler returns. The handler runs on both paths: its other work (the
| per-row table of the background's X, the bobbing or drifting offset
| words, the copies of mode 7's pattern) is needed either way.
|
| Every handler is entered by a call through the branch stubs at
| func_0B2528 + mode x 4 with A0 = layer_a, A1 = layer_b, D0.w/D1.w = the
| X/Y of layer B's view (upper words 0) and D2 = mode x 4, and returns
| the view it proposes in D0.w/D1.w. The mode byte is not checked: the
| level header supplies 0 to 12.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B24E0
| The frame's background scroll. Layer A looks at the camera; on the
| offset path layer B looks at the camera plus the offset words, whose
| long is copied to scroll_values+10, and the handler's D0/D1 are left
| unused; otherwise the handler path below places layer B. Both end in
| the view offsets.
| In: none. Out: none. D0-D3, A0-A2 changed, and what the handler
| changes.
| With a mode of 0-12 it changes D0-D3, A0-A2 and what the mode's handler
| changes; the call takes 4 x the mode byte as it comes, so a larger mode
| lands in whatever lies that far on, which may change anything.
        CHANGES func_0B24E0, d0, d1, d2, d3, a0, a1, a2, func_0B2528, func_0B252C, func_0B2530, func_0B2534, func_0B2538, func_0B253C, func_0B2540, func_0B2544, func_0B2548, func_0B254C, func_0B2550, func_0B2554, func_0B2558, func_0B255C, func_0B2570
func_0B24E0:
        lea     (layer_a).w,a0
        lea     (layer_b).w,a1
        moveq   #0,d0
        move.w  (camera_x).w,d0            | the camera's pixel words
        moveq   #0,d1
        move.w  (camera_y).w,d1
        move.w  d0,layer_view_x(a0)
        move.w  d1,layer_view_y(a0)
        tst.b   (plane_b_offset_mode).w
        beq.s   func_0B255C
        add.w   (scroll_values).w,d0       | layer B at the camera plus its offset
        add.w   (scroll_values+2).w,d1
        move.w  d0,layer_view_x(a1)
        move.w  d1,layer_view_y(a1)
        move.l  (scroll_values).w,(scroll_values+10).w
        moveq   #0,d2
        move.b  (bg_scroll_mode).w,d2
        add.w   d2,d2
        add.w   d2,d2
        jsr     func_0B2528(pc,d2.w)       | its view is not used
        bra.s   func_0B2570
        ENDS_AT func_0B24E0, 0x0B24E0, 0x0B2528

| The handlers, one branch a mode.
        CHANGES func_0B2528, func_0B2658
func_0B2528:
        bra.w   func_0B2658                | 0: half the camera
        CHANGES func_0B252C, func_0B265E
func_0B252C:
        bra.w   func_0B265E                | 1: the camera
        CHANGES func_0B2530, func_0B2660
func_0B2530:
        bra.w   func_0B2660                | 2: rows at four speeds
        CHANGES func_0B2534, func_0B2736
func_0B2534:
        bra.w   func_0B2736                | 3: the camera
        CHANGES func_0B2538, func_0B26D6
func_0B2538:
        bra.w   func_0B26D6                | 4: rows at four speeds
        CHANGES func_0B253C, func_0B2796
func_0B253C:
        bra.w   func_0B2796                | 5: rows at four speeds
        CHANGES func_0B2540, func_0B2618
func_0B2540:
        bra.w   func_0B2618                | 6: the camera, the Y offset bobbing
        CHANGES func_0B2544, func_0B28E0
func_0B2544:
        bra.w   func_0B28E0                | 7: a quarter, with a pattern at a half
        CHANGES func_0B2548, func_0B29DC
func_0B2548:
        bra.w   func_0B29DC                | 8: the camera
        CHANGES func_0B254C, func_0B27F4
func_0B254C:
        bra.w   func_0B27F4                | 9: rows in six bands
        CHANGES func_0B2550, func_0B2862
func_0B2550:
        bra.w   func_0B2862                | 10: rows in eight bands
        CHANGES func_0B2554, func_0B29B2
func_0B2554:
        bra.w   func_0B29B2                | 11: drifting and swaying
        CHANGES func_0B2558, func_0B2738
func_0B2558:
        bra.w   func_0B2738                | 12: rows at four speeds
        ENDS_AT func_0B2528, 0x0B2528, 0x0B255C

| The handler path: layer B takes the view the handler returns.
| In: A0, A1, D0, D1 as func_0B24E0 leaves them. Out: as func_0B2570.
| With a mode of 0-12 it changes D2 and what the mode's handler changes;
| a larger mode lands in whatever lies that far on (see func_0B24E0).
        CHANGES func_0B255C, d2, func_0B2528, func_0B252C, func_0B2530, func_0B2534, func_0B2538, func_0B253C, func_0B2540, func_0B2544, func_0B2548, func_0B254C, func_0B2550, func_0B2554, func_0B2558, func_0B2570
func_0B255C:
        moveq   #0,d2
        move.b  (bg_scroll_mode).w,d2
        lsl.w   #2,d2
        jsr     func_0B2528(pc,d2.w)
        move.w  d0,layer_view_x(a1)
        move.w  d1,layer_view_y(a1)
        ENDS_AT func_0B255C, 0x0B255C, 0x0B2570

| The view offsets of the frame, rebuilt from zero. While screen_shake
| counts (the exponent e is cleared on the frame the count reaches 0,
| before this frame's shake is drawn), each offset is D0 (D1 for Y) with
| its low byte replaced by the random seed's top byte (the next for Y),
| masked to 2h - 1 and less h, where h = 1 << e as a word: -h .. h - 1
| for e up to 7, the high byte of D0/D1 taking part from 8 on, and 0 from
| 16 on. The seed is not stepped. Then each running jolt countdown n adds
| entry n of shake_offset_table to its axis and counts down. The offsets
| go onto layer A's view, and onto layer B's unless the tile object shows
| (its own view takes them while it is visible).
| In: D0.w/D1.w = the handler's view. Out: none. D0-D3, A0, A2 changed.
        CHANGES func_0B2570, d0, d1, d2, d3, a2, func_0B29E4, func_0B29DE
func_0B2570:
        clr.w   (view_offset).w
        clr.w   (view_offset+2).w
        tst.b   (screen_shake).w
        beq.s   .jolt_x
        subq.b  #1,(screen_shake).w
        bne.s   .shake
        clr.b   (screen_shake+1).w         | the last frame shakes least
.shake: moveq   #1,d2
        move.b  (screen_shake+1).w,d3
        lsl.w   d3,d2                      | h
        move.w  d2,d3
        add.w   d3,d3
        subq.w  #1,d3                      | the mask, 2h - 1
        move.b  (random_seed).w,d0
        and.w   d3,d0
        sub.w   d2,d0
        move.w  d0,(view_offset).w
        move.b  (random_seed+1).w,d1
        and.w   d3,d1
        sub.w   d2,d1
        move.w  d1,(view_offset+2).w
.jolt_x:
        lea     (shake_offset_table).l,a2
        move.w  (shake_index_a).w,d2
        beq.s   .jolt_y
        move.b  0(a2,d2.w),d3
        ext.w   d3
        add.w   d3,(view_offset).w
        subq.w  #1,d2
        move.w  d2,(shake_index_a).w
.jolt_y:
        move.w  (shake_index_b).w,d2
        beq.s   .apply
        move.b  0(a2,d2.w),d3
        ext.w   d3
        add.w   d3,(view_offset+2).w
        subq.w  #1,d2
        move.w  d2,(shake_index_b).w
.apply: bsr.w   func_0B29E4                | layer A
        tst.b   (tile_object_flag).w
        bne.s   .done
        bsr.w   func_0B29DE                | layer B
.done:  rts
        ENDS_AT func_0B2570, 0x0B2570, 0x0B25F0

        CODE    0x0B2618
| Mode 6: layer B at the camera, while the Y offset word of scroll_values
| bobs between 0 and -144 by the step at scroll_values+5 (0 is taken as
| 1), sinking while the byte at scroll_values+4 is set. It only shows
| where the level adds the offsets (plane_b_offset_mode), a frame later.
| Out: D0/D1 as given. D2 changed.
        CHANGES func_0B2618, d2
func_0B2618:
        tst.b   (scroll_values+5).w
        bne.s   .step
        move.b  #1,(scroll_values+5).w
.step:  moveq   #0,d2
        move.b  (scroll_values+5).w,d2
        tst.b   (scroll_values+4).w
        beq.s   .rising
        sub.w   d2,(scroll_values+2).w
        cmpi.w  #0xFF70,(scroll_values+2).w
        bcc.s   .done                      | still within -144 .. -1
        move.w  #0xFF70,(scroll_values+2).w
        clr.b   (scroll_values+4).w        | at the bottom: rising from here
        rts
.rising:
        add.w   d2,(scroll_values+2).w
        bmi.s   .done
        clr.w   (scroll_values+2).w
        st      (scroll_values+4).w        | at the top: sinking from here
.done:  rts
        ENDS_AT func_0B2618, 0x0B2618, 0x0B2658

| Mode 0: layer B at half the camera.
| Out: D0.w = X / 2, D1.w = Y / 2.
        CHANGES func_0B2658, d0, d1
func_0B2658:
        lsr.w   #1,d0
        lsr.w   #1,d1
        rts
        ENDS_AT func_0B2658, 0x0B2658, 0x0B265E

| Mode 1: layer B at the camera.
        CHANGES func_0B265E
func_0B265E:
        rts
        ENDS_AT func_0B265E, 0x0B265E, 0x0B2660

| Mode 2: the background's block rows at four speeds, from the top: 12 at
| X/10, 5 at X/6, 6 at X/4, 9 at X/2 + X/10; then the vertical mapping,
| which it runs on into.
| Out: D0.w = X/10 (remainder above), D1.w as func_0B26BA. D2, D3, A2
| changed.
        CHANGES func_0B2660, d0, d1, d2, d3, a2, func_0B26BA
func_0B2660:
        move.l  d0,d2                      | X
        lea     (block_row_x_table).l,a2
        divu.w  #10,d0
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.l  d2,d3
        divu.w  #6,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #2,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #1,d3
        add.w   d0,d3
        move.w  d3,d2
        swap    d2
        move.w  d3,d2                      | both halves, for the long stores
        move.l  d2,(a2)+
        move.l  d2,(a2)+
        move.l  d2,(a2)+
        move.l  d2,(a2)+
        move.w  d2,(a2)+
        ENDS_AT func_0B2660, 0x0B2660, 0x0B26BA

| The vertical mapping of the table modes: the view's Y from the top of
| the level's range (camera_limits+4), 0 above it, divided by the range's
| divisor (camera_limits+6) unless that is 0, and at most 288, so that
| the range is shown across rows 0 to 288 of the 512-pixel background.
| In: D1.w = Y, upper word 0. Out: D1.w = the row shown (the remainder of
| the division above). D2 changed.
        CHANGES func_0B26BA, d1, d2
func_0B26BA:
        sub.w   (camera_limits+4).w,d1
        bpl.s   .range
        moveq   #0,d1
.range: move.w  (camera_limits+6).w,d2
        beq.s   .clamp
        divu.w  d2,d1
.clamp: cmpi.w  #288,d1
        bls.s   .done
        move.w  #288,d1
.done:  rts
        ENDS_AT func_0B26BA, 0x0B26BA, 0x0B26D6

| Mode 4: the block rows from the top: 11 at X/4, 8 at X/6, 10 at X/10, 3
| at X/2; then the vertical mapping.
| Out: D0.w = X/4, D1.w as func_0B26BA. D2, D3, A2 changed.
        CHANGES func_0B26D6, d0, d1, d2, d3, a2, func_0B26BA
func_0B26D6:
        move.w  d0,d2                      | X
        lsr.w   #2,d0
        lea     (block_row_x_table).l,a2
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        moveq   #0,d3
        move.w  d2,d3
        divu.w  #6,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        moveq   #0,d3
        move.w  d2,d3
        divu.w  #10,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #1,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        bra.s   func_0B26BA
        ENDS_AT func_0B26D6, 0x0B26D6, 0x0B2736

| Mode 3: layer B at the camera.
        CHANGES func_0B2736
func_0B2736:
        rts
        ENDS_AT func_0B2736, 0x0B2736, 0x0B2738

| Mode 12: the block rows from the top: 12 at X/10, 4 at X/6, 4 at X/4,
| 12 at X/2; then the vertical mapping.
| Out: D0.w = X/10 (remainder above), D1.w as func_0B26BA. D2, D3, A2
| changed.
        CHANGES func_0B2738, d0, d1, d2, d3, a2, func_0B26BA
func_0B2738:
        move.l  d0,d2                      | X
        lea     (block_row_x_table).l,a2
        divu.w  #10,d0
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.l  d2,d3
        divu.w  #6,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #2,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #1,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        bra.w   func_0B26BA
        ENDS_AT func_0B2738, 0x0B2738, 0x0B2796

| Mode 5: the block rows from the top: 13 at X/10, 5 at X/6, 5 at X/4, 9
| at X/2 + X/10; then the vertical mapping.
| Out: D0.w = X/10 (remainder above), D1.w as func_0B26BA. D2, D3, A2
| changed.
        CHANGES func_0B2796, d0, d1, d2, d3, a2, func_0B26BA
func_0B2796:
        move.l  d0,d2                      | X
        lea     (block_row_x_table).l,a2
        divu.w  #10,d0
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.w  d0,(a2)+
        move.l  d2,d3
        divu.w  #6,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #2,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #1,d3
        add.w   d0,d3
        move.w  d3,d2
        swap    d2
        move.w  d3,d2                      | both halves, for the long stores
        move.l  d2,(a2)+
        move.l  d2,(a2)+
        move.l  d2,(a2)+
        move.l  d2,(a2)+
        move.w  d2,(a2)+
        bra.w   func_0B26BA
        ENDS_AT func_0B2796, 0x0B2796, 0x0B27F4

| Mode 9: the view's Y 304 at the level's floor, one row less for every
| 32 pixels the view is above it (the difference taken as an unsigned
| word, so a view more than 16 pixels below the floor gives a Y far below
| 0); the block rows 0-20
| at X/16 like the plane, then bands from the top: 3 at X/10, 2 at X/8,
| X/6, X/4, 4 at X/2.
| Out: D0.w = X/16, D1.w = the Y, D2 = X, A2 past the table. D3
| changed.
        CHANGES func_0B27F4, d0, d1, d2, d3, a2
func_0B27F4:
        moveq   #0,d3
        move.w  (layer_a+limit_y).w,d3
        subi.w  #208,d3
        sub.w   d1,d3                      | 16 + the height above the floor
        lsr.w   #5,d3
        move.w  #304,d1
        sub.w   d3,d1
        move.w  d0,d2                      | X
        lsr.w   #4,d0
        lea     (block_row_x_table).l,a2
        move.w  d0,d3
        swap    d3
        move.w  d0,d3                      | both halves, for the long stores
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.w  d3,(a2)+
        moveq   #0,d3
        move.w  d2,d3
        divu.w  #10,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #3,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        moveq   #0,d3
        move.w  d2,d3
        divu.w  #6,d3
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #2,d3
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #1,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        rts
        ENDS_AT func_0B27F4, 0x0B27F4, 0x0B2862

| Mode 10: as mode 9 with one row less for every 64 pixels above the
| floor; the block rows 0-21 at X/2 like the plane, then bands from the
| top: 2 at X/8, X/7, X/6, X/5, X/4, 2 at X/3, 2 at X/2.
| Out: D0.w = X/2, D1.w = the Y, D2 = X, A2 past the table. D3 changed.
        CHANGES func_0B2862, d0, d1, d2, d3, a2
func_0B2862:
        moveq   #0,d3
        move.w  (layer_a+limit_y).w,d3
        subi.w  #208,d3
        sub.w   d1,d3                      | 16 + the height above the floor
        lsr.w   #6,d3
        move.w  #304,d1
        sub.w   d3,d1
        move.w  d0,d2                      | X
        lsr.w   #1,d0
        lea     (block_row_x_table).l,a2
        move.w  d0,d3
        swap    d3
        move.w  d0,d3                      | both halves, for the long stores
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.l  d3,(a2)+
        move.w  d2,d3
        lsr.w   #3,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        moveq   #0,d3
        move.w  d2,d3
        divu.w  #7,d3
        move.w  d3,(a2)+
        moveq   #0,d3
        move.w  d2,d3
        divu.w  #6,d3
        move.w  d3,(a2)+
        moveq   #0,d3
        move.w  d2,d3
        divu.w  #5,d3
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #2,d3
        move.w  d3,(a2)+
        moveq   #0,d3
        move.w  d2,d3
        divu.w  #3,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        move.w  d2,d3
        lsr.w   #1,d3
        move.w  d3,(a2)+
        move.w  d3,(a2)+
        bra.w   func_0B2122
        ENDS_AT func_0B2862, 0x0B2862, 0x0B28E0

| Mode 7: layer B at a quarter of the view, and a third layer made of
| tiles: a 32 x 32-pixel pattern in four columns of one strip each (16
| tiles from the tile of block 317's first word) redrawn every frame by
| queued VRAM copies, so that it moves at half the view. Eight versions
| of the pattern follow the tiles at the word at the head of
| sprite_tile_table, 16 tiles each, one pixel further to the side each;
| the version gives the shift within a column, the order of the strips
| the shift by whole columns, and the copies from line r of a strip first
| and then of its lines 0 to r - 1 the shift up and down: four copies of
| 128 bytes when r is 0, else eight. The destination of each strip rides
| on the stack for func_0B29A4.
| Out: D0.w = X >> 2, D1.w = Y >> 2. D2-D7 changed, A2 = block_tile_table.
        CHANGES func_0B28E0, d0, d1, d2, d3, d4, d5, d6, d7, a2
func_0B28E0:
        move.w  d0,-(sp)                   | the view, for the end
        move.w  d1,-(sp)
        neg.w   d0
        lsr.w   #1,d0
        neg.w   d1
        lsr.w   #1,d1
        move.w  d0,d2
        andi.w  #7,d2
        eori.w  #7,d2                      | the version
        lsl.w   #4,d2
        add.w   (sprite_tile_table).w,d2
        lsl.w   #5,d2
        move.w  d2,d7                      | its four strips
        move.w  d7,d6
        addi.w  #128,d6
        move.w  d6,d5
        addi.w  #128,d5
        move.w  d5,d4
        addi.w  #128,d4
        move.w  d0,d2
        andi.w  #0x1F,d2
        lsr.w   #3,d2                      | whole columns
        subq.w  #1,d2
        bmi.s   .lines
.rotate:
        move.w  d7,d3                      | column 0 takes the next strip
        move.w  d6,d7
        move.w  d5,d6
        move.w  d4,d5
        move.w  d3,d4
        dbf     d2,.rotate
.lines: andi.w  #0x1F,d1
        move.w  d1,d2
        lsl.w   #2,d2                      | from line r
        move.w  #128,d3
        sub.w   d2,d3                      | to the strip's end
        add.w   d2,d4
        add.w   d2,d5
        add.w   d2,d6
        add.w   d2,d7
        lea     (block_tile_table).w,a2
        move.w  (block_tile_set1-block_tile_table)(a2),d1
        andi.w  #0x7FF,d1
        lsl.w   #5,d1                      | the pattern's first tile in VRAM
        move.w  d1,-(sp)
        move.w  d1,-(sp)
        move.w  d7,d0
        bsr.w   func_0B5CE2
        move.w  d6,d0
        bsr.s   func_0B29A4
        move.w  d5,d0
        bsr.s   func_0B29A4
        move.w  d4,d0
        bsr.s   func_0B29A4
        cmpi.w  #128,d3
        beq.s   .whole                     | line 0 on: one pass did it
        addq.l  #2,sp
        add.w   d3,(sp)                    | the rest below the first part
        move.w  d3,d2
        move.w  #128,d3
        sub.w   d2,d3                      | lines 0 to r - 1
        sub.w   d3,d4
        sub.w   d3,d5
        sub.w   d3,d6
        sub.w   d3,d7
        move.w  d7,d0
        move.w  (sp),d1
        bsr.w   func_0B5CE2
        move.w  d6,d0
        bsr.s   func_0B29A4
        move.w  d5,d0
        bsr.s   func_0B29A4
        move.w  d4,d0
        bsr.s   func_0B29A4
        addq.l  #2,sp
        bra.s   .view
.whole: addq.l  #4,sp
.view:  move.w  (sp)+,d1
        move.w  (sp)+,d0
        lsr.w   #2,d0
        lsr.w   #2,d1
        rts
        ENDS_AT func_0B28E0, 0x0B28E0, 0x0B29A4

| One strip of mode 7: the destination word the caller keeps just above
| the return address moves on by a strip (128 bytes) and the copy is
| queued from there.
| In: D0.w = source, D3.w = length. Out: D1.w = the destination.
        CHANGES func_0B29A4, d1
func_0B29A4:
        addi.w  #128,4(sp)
        move.w  4(sp),d1
        bra.w   func_0B5CE2
        ENDS_AT func_0B29A4, 0x0B29A4, 0x0B29B2

| Mode 11: the background drifts up a pixel a frame (the Y offset word of
| scroll_values falls by 1) and sways sideways at a speed that follows
| the sine of the frame counter, one swing in 512 frames, accumulated in
| the 16.16 long at scroll_values+6.
| Out: D0.w = X + the sway, D1.w = Y + the drift. D2, D3, D5-D7, A5
| changed.
        CHANGES func_0B29B2, d0, d1, d2, d3, d6, d7, func_0B64E0
func_0B29B2:
        move.w  d0,-(sp)
        move.w  d1,-(sp)
        subq.w  #1,(scroll_values+2).w
        move.w  (frame_counter).w,d6
        andi.w  #0x1FF,d6
        moveq   #4,d7
        jsr     (func_0B64E0).l
        add.l   d2,(scroll_values+6).w
        move.w  (scroll_values+6).w,d0
        move.w  (scroll_values+2).w,d1
        add.w   (sp)+,d1
        add.w   (sp)+,d0
        rts
        ENDS_AT func_0B29B2, 0x0B29B2, 0x0B29DC

| Mode 8: layer B at the view given.
        CHANGES func_0B29DC
func_0B29DC:
        rts
        ENDS_AT func_0B29DC, 0x0B29DC, 0x0B29DE
