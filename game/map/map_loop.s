| Map mode's start and its frame loop. The start puts the marker on its
| start node, fills the map state block and runs into the loop; the loop
| runs one pass a frame and leaves map mode only by the jump back to the
| level entry once a chosen level's fade-out has ended.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A1D44
| The map start. The start node is (map_entry_index, or progress_level
| when the index is 0, minus 1) >> 1, unsigned 16-bit, with no range test:
| a progress of 0 gives node $7FFF and its record is read wherever the
| 24-bit bus puts it. The marker stands 8 pixels above its node and drops
| in from the screen's top; Y 944 or more is the lower map. Three blocks
| of the marker's tiles are queued for the loop's first flush.
| In: none. Never returns: continues in func_0A1E5E.
        KEEPS   func_0A1D44, a6
func_0A1D44:
        move.b  (joypad_buttons).w,(joypad_latch).w   | a held button is no press
        clr.l   (restart_point).w
        move.w  (map_entry_index).w,d0
        bne.s   .node
        move.w  (progress_level).w,d0
.node:  subq.w  #1,d0
        lsr.w   #1,d0
        move.w  d0,(map_node).l
        move.w  d0,(map_rest_node).l
        move.w  d0,(map_came_from_node).l
        mulu.w  #14,d0                    | 14-byte records
        lea     (map_node_table).l,a0
        adda.l  d0,a0
        lea     (map_position).l,a1
        move.w  4(a0),(a1)                 | X pixel word, fraction 0
        clr.w   2(a1)
        move.w  6(a0),d0
        subq.w  #8,d0
        move.w  d0,4(a1)                   | Y pixel word, fraction 0
        clr.w   6(a1)
        clr.w   (map_marker_facing).l
        cmpi.w  #944,d0
        spl     (sprite_attr_mode).w       | $FF on the lower map
        bsr.w   func_0A29C2                | the camera
        move.w  (map_position+4).l,d0
        sub.w   (camera_y).w,d0
        move.w  d0,(map_drop_offset).l     | drops in from the screen's top
        clr.l   (map_drop_speed).l
        clr.b   (map_drop_phase).l
        move.w  #4,(map_marker_target_facing).l
        move.w  #4,(map_marker_facing).l   | facing down
        jsr     (func_0B1DB6).l            | plane A
        jsr     (func_0B1DD0).l            | plane B
        jsr     (func_0BB636).l            | status bar: with level 0 the map's line
        clr.b   (map_node_logic_done).l
        clr.b   (game_mode).l
        clr.b   (map_frames_since_move).l
        tst.b   (map_message_request).w
        beq.s   .tiles
        move.l  #map_message,(sequence_pointer).w
        st      (map_message_pending).l
        clr.b   (map_message_request).w
.tiles: move.l  #0x40000080,d2             | VRAM write by DMA
        moveq   #64,d3                     | words
        move.l  #map_start_tiles,d0
        move.l  #0xD3C0,d1
        jsr     (func_0B5C7C).l
        move.l  #map_start_tiles+0x100,d0
        move.l  #0xD440,d1
        jsr     (func_0B5C7C).l
        move.l  #map_start_tiles+0x80,d0
        move.l  #0xD4C0,d1
        jsr     (func_0B5C7C).l
        bra.w   func_0A1E5E
| The rest of the room is unused.
        .rept   6
        illegal
        .endr
        ENDS_AT func_0A1D44, 0x0A1D44, 0x0A1E5E

| The map's frame loop, one pass a frame. A pass keeps nothing in
| registers from the one before but A6 and the stack, so it may begin with
| any other register contents. A due map change runs whole inside its call
| and the pass goes on with the planes; while a level change waits, only
| the frame services run until the fade-out ends, then the chosen level
| becomes the three level words and the level entry starts it.
| In: A6 = $C00000. Never returns: leaves by a jump to func_0B7274.
        KEEPS   func_0A1E5E, a6
func_0A1E5E:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        tst.b   (game_mode).l
        beq.s   .services
        jsr     (func_0BC1C4).l            | the map change, many frames
        bra.s   .planes
.services:
        jsr     (func_0B5AE6).l            | horizontal scroll
        jsr     (func_0B5C3C).l            | vertical scroll
        jsr     (func_0B5D3E).l            | DMA queue flush
        jsr     (func_0B6A4A).l            | palette fade step
        jsr     (func_0B687E).l            | palette upload
        tst.b   (level_change_request).w
        beq.s   .planes
        tst.b   (palette_fade_count).w
        bne.s   func_0A1E5E                | the map stays frozen while it fades
        jsr     (func_0B5D3E).l
        move.w  (next_level_number).w,d0
        move.w  d0,(level_number).w
        move.w  d0,(progress_level).w
        move.w  d0,(exit_level_number).w
        clr.b   (level_running_flag).w
        clr.w   (map_entry_index).w
        jsr     (func_1FDC4A).l            | slow music fade-out
        jmp     (func_0B7274).l            | the level entry
.planes:
        jsr     (func_0B1DB6).l            | plane A
        jsr     (func_0B1DD0).l            | plane B
        bsr.w   func_0A3336                | hardware sprite table
        bsr.w   func_0A811A                | the level's animated tiles
        tst.l   (sequence_pointer).w
        beq.s   .anim
        tst.b   (palette_fade_count).w
        bne.s   .anim
        bsr.w   func_0A089A                | the message window, to its end
        clr.b   (map_message_pending).l
.anim:  bsr.w   func_0A2A5A                | map tile animation
        tst.b   (map_message_pending).l
        bne.s   .move
        tst.b   (map_node_logic_done).l
        bne.s   .move
        move.w  (map_node).l,d0
        cmp.w   (map_rest_node).l,d0
        bne.s   .move
        bsr.w   func_0A1F36                | the node logic
.move:  bsr.w   func_0A24B2                | controller
        bsr.w   func_0A29C2                | camera
        bsr.w   func_0A2750                | sprites
        bsr.w   func_0A5126                | effects
        bsr.w   func_0A22A4                | status line
        bra.w   func_0A1E5E
| The rest of the room is unused.
        .rept   3
        illegal
        .endr
        ENDS_AT func_0A1E5E, 0x0A1E5E, 0x0A1F36
