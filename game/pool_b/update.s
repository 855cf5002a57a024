| The pool-B entities' frame: each live entity is moved by its motion type,
| tested against the visible window and handed to the sprite build as one
| display record; one far outside the window is freed (its layout slot
| places it again later), one the player stands on carries the player
| along and is drawn wherever it is.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A3B3C
| The update, once a level frame. Nothing at all while the level's pool-B
| gate byte is set. The live list is rebuilt from the eight records (the
| object movement reads it later in the frame), then walked in address
| order: the ridden entity through the ride carry, every other one through
| the step. An entity the step found outside the window is not drawn, but
| its sprite words go on the cell request list so that their tiles stay
| reserved. A drawn entity gets one display record: Y lies 144 lower (not
| 128), and a many-part entity hands its own record as the piece.
| In: none. Out: none. Clobbers every register.
        KEEPS func_0A3B3C
func_0A3B3C:
        tst.b   (level_header_bytes+1).w   | the level's pool-B gate
        beq.s   .open
        rts
.open:  movea.l #0xFF000000+pool_b_live_list,a1
        move.l  a1,(pool_b_live_cursor).w
        lea     (pool_b_records).w,a0
        moveq   #pool_b_count-1,d7
.list:  tst.w   pool_b_state(a0)
        bmi.s   .free
        move.l  a0,(a1)+
.free:  adda.w  #pool_b_record_size,a0
        dbf     d7,.list
        clr.l   (a1)
        movea.l (player_object_ptr).w,a2
.next:  movea.l (pool_b_live_cursor).w,a1
        move.l  (a1)+,d0
        beq.w   .done
        move.l  a1,(pool_b_live_cursor).w
        movea.l d0,a0
        cmpa.l  ride_target(a2),a0
        bne.s   .step
        bsr.w   func_0A3C52
        bra.s   .draw
.step:  bsr.w   func_0A3C9E
        tst.b   (object_no_draw_flag).w
        beq.s   .draw
        moveq   #0,d0                      | out of sight: keep its tiles
        move.w  pool_b_sprite_slot(a0),d0
        lsl.l   #4,d0
        addi.l  #0xFF000000+ram_tile_buffer,d0
        movea.l (cell_request_list_ptr).l,a1
        move.l  d0,(a1)+
        clr.l   (a1)
        move.l  a1,(cell_request_list_ptr).l
        bra.w   .next
.draw:  bsr.w   func_0A3B06                | A5: the entity's record
        move.w  pool_b_left(a0),d0
        addi.w  #128,d0
        move.w  d0,(a5)
        move.w  pool_b_top(a0),d0
        addi.w  #144,d0
        move.w  d0,display_y(a5)
        clr.b   display_space(a5)          | on plane A
        moveq   #0,d0                      | one box from the sprite words
        tst.b   pool_b_pieces(a0)
        beq.s   .piece
        move.l  a0,d0                      | each part from the record
.piece: move.l  d0,display_piece(a5)
        move.w  pool_b_palette(a0),display_attr(a5)
        move.w  pool_b_sprite_slot(a0),display_slot(a5)
        move.b  pool_b_width+1(a0),display_width(a5)
        move.b  pool_b_height+1(a0),display_height(a5)
        move.w  #pool_b_draw_base,display_bucket(a5)
        bra.w   .next
.done:  rts
        .fill   (0x0A3C52 - 0x0A3B3C - (. - func_0A3B3C)) / 2, 2, 0x4AFC
        ENDS_AT func_0A3B3C, 0x0A3B3C, 0x0A3C52

        CODE    0x0A3C52
| The ride carry: the ridden entity is stepped, and the player moves by
| exactly what the ride point moved (the entity's position, plus the
| ridden part's offsets when a part is ridden), every sum 16 bits wide.
| The point before the step is kept in probe_origin.
| In: A0 = the ridden entity, A2 = the player. Out: none. Clobbers what
| the step clobbers, D0-D2 and A1.
        CHANGES func_0A3C52, func_0A3C9E
func_0A3C52:
        move.w  pool_b_left(a0),d0
        move.w  pool_b_top(a0),d1
        move.l  player_ride_piece(a2),d2
        beq.s   .whole
        movea.l d2,a1
        add.w   pool_b_piece_dx(a1),d0
        add.w   pool_b_piece_dy(a1),d1
.whole: move.w  d0,(probe_origin).w
        move.w  d1,(probe_origin+2).w
        bsr.s   func_0A3C9E
        move.w  pool_b_left(a0),d0
        move.w  pool_b_top(a0),d1
        move.l  player_ride_piece(a2),d2
        beq.s   .moved
        movea.l d2,a1
        add.w   pool_b_piece_dx(a1),d0
        add.w   pool_b_piece_dy(a1),d1
.moved: sub.w   (probe_origin).w,d0
        sub.w   (probe_origin+2).w,d1
        add.w   d0,object_x(a2)            | the player moves with it
        add.w   d1,object_y(a2)
        rts
        .fill   (0x0A3C9C - 0x0A3C52 - (. - func_0A3C52)) / 2, 2, 0x4AFC
        ENDS_AT func_0A3C52, 0x0A3C52, 0x0A3C9C

        CODE    0x0A3C9C
| A bare return, shared by the update and the spawn.
        CHANGES func_0A3C9C
func_0A3C9C:
        rts

| One entity's step: its position kept as the one before the motion, then
| (unless the player rides it) its box tested against the view window. Its
| box is the one rectangle, or the union of all ten part entries whatever
| the count. Outside the window it is not drawn; 64 pixels left, 48 right,
| 224 above or 272 below it marks that side and waits, unless it keeps
| moving anywhere; 368 pixels to a side or 400 above or below it is freed
| and does not move. The motion is the call of its type's entry in the
| motion table.
| In: A0 = the entity, A2 = the player. Out: object_no_draw_flag,
| offscreen_side_flags, A1 = the entity's type row. Changes D0, A1 and
| what the motion or the free changes (D1-D7 and A5, which hold the box
| and the window's distances, among it).
        CHANGES func_0A3C9E, d0, a1, func_0A45C0, func_0A3DC8, func_0A3DCC, func_0A3DD0, func_0A3DD4, func_0A3DD8, func_0A3DDC, func_0A3DE0, func_0A3DE4, func_0A3DE8, func_0A3DEC, func_0A3DF0, func_0A3DF4, func_0A3DF8, func_0A3DFC, func_0A3E00, func_0A3E04, func_0A3E08, func_0A3E0C, func_0A3E10, func_0A3E14, func_0A3E18, func_0A3E1C, func_0A3E20, func_0A3E24, func_0A3E28, func_0A3E2C, func_0A3E30, func_0A3E34, func_0A3E38, func_0A3E3C, func_0A3E40, func_0A3E44, func_0A3E48, func_0A3E4C, func_0A3E50, func_0A3E54, func_0A3E58, func_0A3E5C, func_0A3E60, func_0A3E64, func_0A3E68, func_0A3E6C, func_0A3E70, func_0A3E74, func_0A3E78, func_0A3E7C, func_0A3E80, func_0A3E84, func_0A3E88
func_0A3C9E:
        moveq   #0,d0
        move.b  pool_b_type(a0),d0
        lsl.w   #3,d0
        lea     (pool_b_type_table).l,a1
        adda.w  d0,a1
        move.w  (a0),pool_b_prev_x(a0)            | X and Y words, before the motion
        move.w  pool_b_top(a0),pool_b_prev_y(a0)
        clr.w   (object_no_draw_flag).w
        clr.l   (offscreen_side_flags).w
        cmpa.l  ride_target(a2),a0
        beq.w   .motion                    | ridden: always moves
        tst.b   pool_b_pieces(a0)
        bne.s   .union
        move.w  (a0),d0                    | D0-D3: left, right, top, bottom
        move.w  d0,d1
        add.w   pool_b_width(a0),d1
        move.w  pool_b_top(a0),d2
        move.w  d2,d3
        add.w   pool_b_height(a0),d3
        bra.s   .window
.union: move.w  #0x7FFF,d0
        move.w  d0,d2
        move.w  #0x8000,d1
        move.w  d1,d3
        lea     pool_b_first_piece(a0),a5
        moveq   #9,d7
.part:  move.w  (a5),d4                    | the part's X offset
        cmp.w   d0,d4
        bge.s   .left
        move.w  d4,d0
.left:  add.w   pool_b_width(a5),d4
        cmp.w   d1,d4
        ble.s   .right
        move.w  d4,d1
.right: move.w  pool_b_piece_dy(a5),d4
        cmp.w   d2,d4
        bge.s   .top
        move.w  d4,d2
.top:   add.w   pool_b_height(a5),d4
        cmp.w   d3,d4
        ble.s   .bottom
        move.w  d4,d3
.bottom:
        adda.w  #pool_b_piece_size,a5
        dbf     d7,.part
        move.w  (a0),d4
        add.w   d4,d0
        add.w   d4,d1
        move.w  pool_b_top(a0),d4
        add.w   d4,d2
        add.w   d4,d3
.window:
        moveq   #0,d4                      | how far outside across
        moveq   #0,d5                      | and up or down
        moveq   #0,d7                      | $FF: outside the window
        move.w  (view_window+view_left).w,d6
        sub.w   d1,d6
        bmi.s   .inleft
        move.w  d6,d4
        cmpi.w  #64,d4
        scc     (offscreen_side_flags+2).w
        st      d7
        bra.s   .across
.inleft:
        move.w  d0,d6
        sub.w   (view_window+view_right).w,d6
        bmi.s   .across
        move.w  d6,d4
        cmpi.w  #48,d4
        scc     (offscreen_side_flags+3).w
        st      d7
.across:
        move.w  (view_window+view_top).w,d6
        sub.w   d3,d6
        bmi.s   .inabove
        move.w  d6,d5
        cmpi.w  #224,d5
        scc     (offscreen_side_flags).w
        st      d7
        bra.s   .seen
.inabove:
        move.w  d2,d6
        sub.w   (view_window+view_bottom).w,d6
        bmi.s   .seen
        move.w  d6,d5
        cmpi.w  #272,d5
        scc     (offscreen_side_flags+1).w
        st      d7
.seen:  bset    #pool_b_in_window_bit,pool_b_solid(a0)
        move.b  d7,(object_no_draw_flag).w
        beq.s   .motion
        bclr    #pool_b_in_window_bit,pool_b_solid(a0)
        cmpi.w  #368,d4
        bcc.w   func_0A45C0                | far away: freed, no motion
        cmpi.w  #400,d5
        bcc.w   func_0A45C0
.motion:
        btst    #pool_b_keep_moving_bit,pool_b_solid(a0)
        bne.s   .move
        tst.l   (offscreen_side_flags).w
        bne.s   .wait
.move:  move.w  pool_b_row_motion(a1),d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0A3DC8(pc,d0.w)
.wait:  rts
        .fill   (0x0A3DC8 - 0x0A3C9E - (. - func_0A3C9E)) / 2, 2, 0x4AFC
        ENDS_AT func_0A3C9E, 0x0A3C9E, 0x0A3DC8

| The motion table, one jump a motion type: the step calls entry 4 x the
| type (the handlers are in motion.s).
        CHANGES func_0A3DC8, func_0A3E9E
func_0A3DC8:
        bra.w   func_0A3E9E                | 0: still
        CHANGES func_0A3DCC, func_0A3EA0
func_0A3DCC:
        bra.w   func_0A3EA0                | 1: circling, turning one way
        CHANGES func_0A3DD0, func_0A3ED2
func_0A3DD0:
        bra.w   func_0A3ED2                | 2: circling, turning the other
        CHANGES func_0A3DD4, func_0A3EEC
func_0A3DD4:
        bra.w   func_0A3EEC                | 3: swinging chain
        CHANGES func_0A3DD8, func_0A3FE4
func_0A3DD8:
        bra.w   func_0A3FE4                | 4: patrolling across
        CHANGES func_0A3DDC, func_0A400A
func_0A3DDC:
        bra.w   func_0A400A                | 5: patrolling up and down
        CHANGES func_0A3DE0, func_0A4034
func_0A3DE0:
        bra.w   func_0A4034                | 6: bobbing float
        CHANGES func_0A3DE4, func_0A409A
func_0A3DE4:
        bra.w   func_0A409A
        CHANGES func_0A3DE8, func_0A409A
func_0A3DE8:
        bra.w   func_0A409A
        CHANGES func_0A3DEC, func_0A409A
func_0A3DEC:
        bra.w   func_0A409A
        CHANGES func_0A3DF0, func_0A409A
func_0A3DF0:
        bra.w   func_0A409A
        CHANGES func_0A3DF4, func_0A409A
func_0A3DF4:
        bra.w   func_0A409A
        CHANGES func_0A3DF8, func_0A409A
func_0A3DF8:
        bra.w   func_0A409A
        CHANGES func_0A3DFC, func_0A409A
func_0A3DFC:
        bra.w   func_0A409A
        CHANGES func_0A3E00, func_0A409A
func_0A3E00:
        bra.w   func_0A409A
        CHANGES func_0A3E04, func_0A409A
func_0A3E04:
        bra.w   func_0A409A
        CHANGES func_0A3E08, func_0A409A
func_0A3E08:
        bra.w   func_0A409A
        CHANGES func_0A3E0C, func_0A409A
func_0A3E0C:
        bra.w   func_0A409A
        CHANGES func_0A3E10, func_0A409A
func_0A3E10:
        bra.w   func_0A409A
        CHANGES func_0A3E14, func_0A409A
func_0A3E14:
        bra.w   func_0A409A
        CHANGES func_0A3E18, func_0A409A
func_0A3E18:
        bra.w   func_0A409A
        CHANGES func_0A3E1C, func_0A409A
func_0A3E1C:
        bra.w   func_0A409A
        CHANGES func_0A3E20, func_0A409A
func_0A3E20:
        bra.w   func_0A409A
        CHANGES func_0A3E24, func_0A409A
func_0A3E24:
        bra.w   func_0A409A
        CHANGES func_0A3E28, func_0A409A
func_0A3E28:
        bra.w   func_0A409A
        CHANGES func_0A3E2C, func_0A409A
func_0A3E2C:
        bra.w   func_0A409A
        CHANGES func_0A3E30, func_0A409A
func_0A3E30:
        bra.w   func_0A409A
        CHANGES func_0A3E34, func_0A409A
func_0A3E34:
        bra.w   func_0A409A
        CHANGES func_0A3E38, func_0A409A
func_0A3E38:
        bra.w   func_0A409A
        CHANGES func_0A3E3C, func_0A409A
func_0A3E3C:
        bra.w   func_0A409A
        CHANGES func_0A3E40, func_0A409A
func_0A3E40:
        bra.w   func_0A409A
        CHANGES func_0A3E44, func_0A409A
func_0A3E44:
        bra.w   func_0A409A
        CHANGES func_0A3E48, func_0A409A
func_0A3E48:
        bra.w   func_0A409A
        CHANGES func_0A3E4C, func_0A409A
func_0A3E4C:
        bra.w   func_0A409A
        CHANGES func_0A3E50, func_0A409A
func_0A3E50:
        bra.w   func_0A409A
        CHANGES func_0A3E54, func_0A409A
func_0A3E54:
        bra.w   func_0A409A
        CHANGES func_0A3E58, func_0A409A
func_0A3E58:
        bra.w   func_0A409A
        CHANGES func_0A3E5C, func_0A409A
func_0A3E5C:
        bra.w   func_0A409A
        CHANGES func_0A3E60, func_0A409A
func_0A3E60:
        bra.w   func_0A409A
        CHANGES func_0A3E64, func_0A409A
func_0A3E64:
        bra.w   func_0A409A
        CHANGES func_0A3E68, func_0A409A
func_0A3E68:
        bra.w   func_0A409A
        CHANGES func_0A3E6C, func_0A409A
func_0A3E6C:
        bra.w   func_0A409A
        CHANGES func_0A3E70, func_0A409A
func_0A3E70:
        bra.w   func_0A409A
        CHANGES func_0A3E74, func_0A409A
func_0A3E74:
        bra.w   func_0A409A
        CHANGES func_0A3E78, func_0A409A
func_0A3E78:
        bra.w   func_0A409A
        CHANGES func_0A3E7C, func_0A409A
func_0A3E7C:
        bra.w   func_0A409A
        CHANGES func_0A3E80, func_0A409A
func_0A3E80:
        bra.w   func_0A409A
        CHANGES func_0A3E84, func_0A409A
func_0A3E84:
        bra.w   func_0A409A
        CHANGES func_0A3E88, func_0A409A
func_0A3E88:
        bra.w   func_0A409A
        ENDS_AT func_0A3C9C, 0x0A3C9C, 0x0A3E8C

