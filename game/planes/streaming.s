| The plane streaming: once a frame for each layer, the name table of the
| plane the layer is drawn in follows the layer's view. Whenever the view
| crosses a 16-pixel cell edge the one or two map rows or columns that come
| into view are drawn, each after the object layout has had its turn at
| the same edge (it refills the map window ahead of the view and spawns
| the objects laid out there). A plane not drawn yet, or a view that jumped
| by more than two cells, is redrawn whole instead. Every run ends in the
| layer's scroll words.
|
| A layer whose whole map fits the map window (byte +18 $FF) is filled
| once at view (0, 0) and afterwards drawn from the window without the
| layout; a larger one (byte +18 0) streams with it. Byte +18 is positive
| until the first run decides.
|
| Layer B has three more ways: the tile object takes it over while
| tile_object_flag is set; with level_view_params negative its rows each
| scroll on their own (line-scroll mode: whole-width rows, no columns);
| with level_view_params positive it is drawn by the first run and after
| that only gets scroll words.
|
| The routines that can run into the whole redraw (func_0B2208) change USP
| as it does, which their lists leave out.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B1D7C
| The whole-layer test, on a layer's first run: a layer no wider than 64
| cells ($400 pixels) and no taller in whole cells than the map window's
| rows fits the window. A fitting layer is marked $FF and drawn once with
| the view at (0, 0), the layout placing the whole layer and its objects;
| then its own view is put back and only the scroll words are set. A
| larger one is marked 0 and streamed.
| In: A0 = layer record, A6 = VDP data port. Out: none; D0-D7, A1-A5
| changed.
        CHANGES func_0B1D7C, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, usp
func_0B1D7C:
        cmpi.w  #0x400,limit_x(a0)
        bhi.s   .streamed
        move.w  limit_y(a0),d0
        lsr.w   #4,d0                      | the height in whole cells
        cmp.w   layer_map_rows(a0),d0
        bhi.s   .streamed
        st      layer_geom_18(a0)          | held whole in the window
        move.l  layer_view_x(a0),-(sp)
        clr.l   layer_view_x(a0)           | the view at the origin
        st      layer_redraw(a0)           | the plane counts as not drawn
        clr.b   (plane_stream_params).w    | with the layout
        bsr.w   func_0B1E14
        move.l  (sp)+,layer_view_x(a0)
        bra.w   func_0B1F2C
.streamed:
        clr.b   layer_geom_18(a0)
        bra.s   func_0B1E0E
        ENDS_AT func_0B1D7C, 0x0B1D7C, 0x0B1DB6

| The streaming of layer A, once a frame after the view is set: never on
| palette line 2.
| In: A6 = VDP data port. Out: A0 = layer_a; D0-D7, A1-A5 changed.
        CHANGES func_0B1DB6, a0, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, usp
func_0B1DB6:
        clr.b   (level_view_params+1).w    | no forced palette
        lea     (layer_a).w,a0
        move.l  a0,(msg_end_script+2).w    | the layer the layout streams
        clr.w   (plane_stream_params).w    | layout on, no line scroll

| Sends a layer still undecided (byte +18 positive) to the whole-layer
| test, any other to the driver.
| In: A0 = layer record, A6 = VDP data port. Out: none; D0-D7, A1-A5
| changed.
        CHANGES func_0B1DC6, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, usp
func_0B1DC6:
        tst.b   layer_geom_18(a0)
        bgt.s   func_0B1D7C
        bra.w   func_0B1E0E
        ENDS_AT func_0B1DB6, 0x0B1DB6, 0x0B1DD0

| The streaming of layer B, once a frame after layer A's: on palette line
| 2 when bit 7 of the level header's flag byte says so; the tile object
| while one is shown; then by level_view_params: streamed as layer A (0),
| in line-scroll mode (negative), or drawn once and afterwards scroll
| words only (positive).
| In: A6 = VDP data port. Out: A0 = layer_b; D0-D7, A1-A5 changed.
        CHANGES func_0B1DD0, a0, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, usp
func_0B1DD0:
        tst.b   (level_header_bytes).w
        smi     (level_view_params+1).w    | palette line 2 for this layer
        lea     (layer_b).w,a0
        move.l  a0,(msg_end_script+2).w    | the layer the layout streams
        clr.w   (plane_stream_params).w
        tst.b   (tile_object_flag).w
        beq.s   .streamed
        jmp     (func_0B2344).l            | the tile object's view
.streamed:
        move.b  (level_view_params).w,d0
        beq.s   func_0B1DC6                | streamed as layer A
        bpl.s   .decided
        move.w  #-1,(plane_stream_params).w | line-scroll mode: no layout, whole-width rows
.decided:
        tst.b   layer_geom_18(a0)
        bgt.w   func_0B1D7C                | the first run draws it
        tst.b   d0
        bmi.s   func_0B1E0E
        bra.w   func_0B1F2C                | drawn once: scroll words only

| Streams a decided layer: without the layout when it is held whole in
| the window (byte +18 $FF), with it when not (0); runs on into the driver.
| In: A0 = layer record, A6 = VDP data port. Out: none; D0-D7, A1-A5
| changed.
        CHANGES func_0B1E0E, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, usp
func_0B1E0E:
        move.b  layer_geom_18(a0),(plane_stream_params).w

| The streaming driver: finds the cell columns, then the cell rows, that
| the view crossed since the last run (+26, +28 take the new ones). A
| plane not drawn (last column negative) or an axis moved by more than two
| cells is redrawn whole by the full-plane set-up. Otherwise the new rows
| are drawn, then the new columns, one direction each: with two to draw
| the view is first moved back a cell so that the one next to the old
| view goes first, and it ends where it was. Runs on into the scroll
| words.
| In: A0 = layer record, A6 = VDP data port. Out: none; D0-D7, A1-A5
| changed.
        CHANGES func_0B1E14, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, usp
func_0B1E14:
        move.w  layer_last_row_2(a0),(plane_stream_params+2).w
        clr.l   (stream_extra_steps).w
        clr.l   (stream_dir_flags).w
        move.w  layer_view_x(a0),d0
        lsr.w   #4,d0                      | the view's cell column
        move.w  layer_redraw(a0),d1
        move.w  d0,layer_redraw(a0)
        tst.w   d1
        bmi.w   func_0B2208                | the plane is not drawn yet
        sub.w   d1,d0
        beq.s   .rows
        sgt     (stream_dir_flags+3).w     | right
        bpl.s   .columns_crossed
        st      (stream_dir_flags+2).w     | left
        neg.w   d0
.columns_crossed:
        cmpi.w  #2,d0
        bhi.w   func_0B2208                | too far to stream
        subq.w  #1,d0
        lsl.w   #4,d0
        move.w  d0,(stream_extra_steps).w
.rows:  move.w  layer_view_y(a0),d0
        lsr.w   #4,d0                      | the view's cell row
        move.w  layer_stream_row(a0),d1
        move.w  d0,layer_stream_row(a0)
        sub.w   d1,d0
        beq.s   .crossed
        sgt     (stream_row_edge).w        | down
        bpl.s   .rows_crossed
        st      (stream_dir_flags).w       | up
        neg.w   d0
.rows_crossed:
        cmpi.w  #2,d0
        bhi.w   func_0B2208                | too far to stream
        subq.w  #1,d0
        lsl.w   #4,d0
        move.w  d0,(stream_extra_steps+2).w
.crossed:
        tst.l   (stream_dir_flags).w
        beq.w   func_0B1F2C                | no cell edge crossed
        tst.b   (stream_dir_flags).w
        beq.s   .down
        move.w  (stream_extra_steps+2).w,d0
        add.w   d0,layer_view_y(a0)        | back next to the old view
.up:    bsr.w   func_0B21E4
        bsr.w   func_0B1FDC                | the top row
        move.w  (stream_extra_steps+2).w,d0
        ble.s   .columns
        sub.w   d0,layer_view_y(a0)
        subi.w  #16,(stream_extra_steps+2).w
        bra.s   .up
.down:  tst.b   (stream_row_edge).w
        beq.s   .columns
        move.w  (stream_extra_steps+2).w,d0
        sub.w   d0,layer_view_y(a0)        | back next to the old view
.down_row:
        bsr.w   func_0B21E4
        bsr.w   func_0B1FBA                | the bottom row
        move.w  (stream_extra_steps+2).w,d0
        ble.s   .columns
        add.w   d0,layer_view_y(a0)
        subi.w  #16,(stream_extra_steps+2).w
        bra.s   .down_row
.columns:
        tst.b   (stream_dir_flags+2).w
        beq.s   .right
        move.w  (stream_extra_steps).w,d0
        add.w   d0,layer_view_x(a0)        | back next to the old view
.left:  bsr.w   func_0B21E4
        bsr.w   func_0B2144                | the left column
        move.w  (stream_extra_steps).w,d0
        ble.s   .done
        sub.w   d0,layer_view_x(a0)
        subi.w  #16,(stream_extra_steps).w
        bra.s   .left
.right: tst.b   (stream_dir_flags+3).w
        beq.s   .done
        move.w  (stream_extra_steps).w,d0
        sub.w   d0,layer_view_x(a0)        | back next to the old view
.right_column:
        bsr.w   func_0B21E4
        bsr.w   func_0B2124                | the right column
        move.w  (stream_extra_steps).w,d0
        ble.s   .done
        add.w   d0,layer_view_x(a0)
        subi.w  #16,(stream_extra_steps).w
        bra.s   .right_column
.done:
        ENDS_AT func_0B1D7C, 0x0B1D7C, 0x0B1F2C

        CODE    0x0B1FBA
| The row that comes into view at the bottom edge, 13 rows below the
| view's top row: the layout's turn first (unless it is off), then the row
| writer, or the whole-width writer in line-scroll mode.
| In: A0 = layer record, A6 = VDP data port, plane_stream_pos set. Out:
| none; D0-D7, A1-A5 changed.
| The layout's turn (func_0A7BCA) also changes USP, where its entry readers
| keep A1; the list omits it.
        CHANGES func_0B1FBA, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0A7BCA
func_0B1FBA:
        tst.b   (plane_stream_params).w
        bne.s   .draw
        jsr     (func_0A7BCA).l            | the layout at the bottom edge
.draw:  move.w  (plane_stream_pos+2).w,d6
        addi.w  #0x680,d6
        and.w   layer_last_row(a0),d6      | wrapped in the window
        tst.b   (plane_stream_params+1).w
        bne.w   func_0B207C
        bra.s   func_0B1FF4

| The row that comes into view at the top edge, the view's top row: the
| layout's turn first (unless it is off), then the row writer, or the
| whole-width writer in line-scroll mode.
| In: A0 = layer record, A6 = VDP data port, plane_stream_pos set. Out:
| none; D0-D7, A1-A5 changed.
| The layout's turn (func_0A7B9C) also changes USP, where its entry readers
| keep A1; the list omits it.
        CHANGES func_0B1FDC, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0A7B9C
func_0B1FDC:
        tst.b   (plane_stream_params).w
        bne.s   .draw
        jsr     (func_0A7B9C).l            | the layout at the top edge
.draw:  move.w  (plane_stream_pos+2).w,d6
        tst.b   (plane_stream_params+1).w
        bne.w   func_0B207C
        ENDS_AT func_0B1FBA, 0x0B1FBA, 0x0B1FF4

        CODE    0x0B2124
| The column that comes into view at the right edge, 20 columns right of
| the view's left column: the layout's turn first (unless it is off), then
| the column writer. In line-scroll mode no column is drawn.
| In: A0 = layer record, A6 = VDP data port, plane_stream_pos set. Out:
| none; D0-D7, A1-A5 changed.
| The layout's turn (func_0A7D42) also changes USP, where its entry readers
| keep A1; the list omits it.
        CHANGES func_0B2124, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0A7D42
func_0B2124:
        tst.b   (plane_stream_params+1).w
        bne.s   func_0B2122
        tst.b   (plane_stream_params).w
        bne.s   .draw
        jsr     (func_0A7D42).l            | the layout at the right edge
.draw:  move.w  (plane_stream_pos).w,d7
        addi.w  #40,d7
        andi.w  #0x7E,d7                   | wrapped to the 64-cell row
        bra.s   func_0B215A

| The column that comes into view at the left edge, the view's left
| column: the layout's turn first (unless it is off), then the column
| writer it runs on into. In line-scroll mode no column is drawn.
| In: A0 = layer record, A6 = VDP data port, plane_stream_pos set. Out:
| none; D0-D7, A1-A5 changed.
| The layout's turn (func_0A7D08) also changes USP, where its entry readers
| keep A1; the list omits it.
        CHANGES func_0B2144, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0A7D08
func_0B2144:
        tst.b   (plane_stream_params+1).w
        bne.s   func_0B2122
        tst.b   (plane_stream_params).w
        bne.s   .draw
        jsr     (func_0A7D08).l            | the layout at the left edge
.draw:  move.w  (plane_stream_pos).w,d7
        ENDS_AT func_0B2124, 0x0B2124, 0x0B215A

        CODE    0x0B21E4
| The stream position of the layer's view: the byte offsets of its left
| cell column in a 64-cell row and of its top cell row in the map window;
| and the VDP's auto-increment at 2 for the writers.
| In: A0 = layer record, A6 = VDP data port. Out: none; it works in D0,
| and like every routine of the streaming may change D0-D7 and A1-A5.
        CHANGES func_0B21E4, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5
func_0B21E4:
        move.w  layer_view_x(a0),d0
        andi.w  #0x3F0,d0
        lsr.w   #3,d0
        move.w  d0,(plane_stream_pos).w
        move.w  layer_view_y(a0),d0
        and.w   layer_y_mask(a0),d0
        lsl.w   #3,d0
        move.w  d0,(plane_stream_pos+2).w
        move.w  #0x8F02,4(a6)              | auto-increment 2
        rts
        ENDS_AT func_0B21E4, 0x0B21E4, 0x0B2208
