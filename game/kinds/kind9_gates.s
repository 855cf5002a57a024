| Beside the kind-9 code: two shortcuts that spawn a fixed kind-8 piece at
| an object, and the two window gates that let a map point test go on only
| for points near the view. The gates take the view's X rounded down to a
| whole cell; every compare is unsigned, so a window whose left edge would
| fall below 0 simply has none.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A7748
| Spawns a $0805 piece in the slow-fall state at the pixel position of
| A0; the spawn returns to this routine's caller.
| In: A0 = the object. Out: Z as the spawn leaves it. Changes D0, D3,
| D4, D6.
        CHANGES func_0A7748, d0, d3, d4, d6, func_0A5DAE
func_0A7748:
        move.w  #0x0805,d0
        move.w  object_x(a0),d3
        move.w  object_y(a0),d6
        moveq   #kind8_state_slow_fall,d4
        bra.w   func_0A5DAE
        ENDS_AT func_0A7748, 0x0A7748, 0x0A7758

        CODE    0x0A7872
| Spawns a $081D piece in the marking state at the pixel position of A0;
| the spawn returns to this routine's caller.
| In: A0 = the object. Out: Z as the spawn leaves it. Changes D0, D3,
| D4, D6.
        CHANGES func_0A7872, d0, d3, d4, d6, func_0A5DAE
func_0A7872:
        move.w  #0x081D,d0
        move.w  object_x(a0),d3
        move.w  object_y(a0),d6
        moveq   #kind8_state_marking,d4
        bra.w   func_0A5DAE
        ENDS_AT func_0A7872, 0x0A7872, 0x0A7882

        CODE    0x0A7968
| The wide gate: the point test goes on for X from 352 left of the view's
| cell to 432 right of it (784 wide). The right edge is formed from the
| left one in 16 bits, so near the level's start it still lands at left
| + 432.
| In: D0.w = X, D1.w = Y (both passed on). Out: as the point test, or
| D7 = 1 when refused. Changes D2.
        CHANGES func_0A7968, d2, func_0A79A0, func_0A7A4C
func_0A7968:
        move.w  (layer_a+layer_view_x).w,d2
        andi.w  #0xFFF0,d2
        subi.w  #352,d2
        bcs.s   .no_left_edge
        cmp.w   d2,d0
        bcs.w   func_0A7A4C
.no_left_edge:
        addi.w  #784,d2
        cmp.w   d2,d0
        bhi.w   func_0A7A4C
        bra.s   func_0A79A0

| The screen gate: the point test goes on for X within the 320 pixels
| from the view's cell on.
| In: D0.w = X, D1.w = Y (both passed on). Out: as the point test, or
| D7 = 1 when refused. Changes D2.
        CHANGES func_0A7988, d2, func_0A79A0, func_0A7A4C
func_0A7988:
        move.w  (layer_a+layer_view_x).w,d2
        andi.w  #0xFFF0,d2
        cmp.w   d2,d0
        bcs.w   func_0A7A4C
        addi.w  #320,d2
        cmp.w   d2,d0
        bhi.w   func_0A7A4C
| Runs on into the point test.
        ENDS_AT func_0A7968, 0x0A7968, 0x0A79A0
