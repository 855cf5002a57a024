| Map mode's camera and tile animation. The camera centres the view of
| both planes on the marker within the map's limits and hands the marker's
| display position to its sprites. The tile animation cycles eight blocks
| of the map's tiles through four frames each, by DMA from the cartridge,
| in three groups with fixed phases of the frame counter.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A29C2
| Places the view: the marker at screen (148, 88), never left of or above
| the map, and on the upper map never past (928, 744); only the pixel
| words of the camera are written. Runs on into the visible-window words.
| In: none. Out: none. Clobbers D0, D1, A0 and what the window words'
| routine changes.
        CHANGES func_0A29C2, d0, d1, a0, func_0B2EBE
func_0A29C2:
        lea     (map_position).l,a0
        move.w  (a0),d0
        subi.w  #148,d0
        bpl.s   .x_set
        moveq   #0,d0
.x_set: move.w  4(a0),d1
        subi.w  #88,d1
        bpl.s   .y_set
        moveq   #0,d1
.y_set: tst.b   (sprite_attr_mode).w
        bne.s   .place                     | the lower map has no far limit
        cmpi.w  #928,d0
        bls.s   .x_in
        move.w  #928,d0
.x_in:  cmpi.w  #744,d1
        bls.s   .place
        move.w  #744,d1
.place: move.w  d0,(camera_x).w
        move.w  d1,(camera_y).w
        move.w  d0,(layer_a+layer_view_x).w
        move.w  d0,(layer_b+layer_view_x).w
        move.w  d1,(layer_a+layer_view_y).w
        move.w  d1,(layer_b+layer_view_y).w
        move.w  (a0),d0
        addi.w  #128,d0
        move.w  d0,map_marker_sprite_pos-map_position(a0)
        move.w  4(a0),d0
        addi.w  #128,d0
        move.w  d0,map_marker_sprite_pos+2-map_position(a0)
        jmp     (func_0B2EBE).l
| The rest of the room is unused.
        .rept   1
        illegal
        .endr
        ENDS_AT func_0A29C2, 0x0A29C2, 0x0A2A2E

        CODE    0x0A2A5A
| The map's tile animation, once a frame. In: none. Out: none. Clobbers
| D0-D4, A0.
        CHANGES func_0A2A5A, func_0A2A60
func_0A2A5A:
        bsr.w   func_0A2A60
        rts

| Each group's counter advances when its phase comes and picks one of four
| frames for every descriptor of the group: odd frames descriptors 5, 6 and
| 7; frames 0 mod 8 descriptors 0, 1 and 2; frames 7 mod 8 descriptors 4
| and 3. The transfers go through the DMA queue. In: none. Out: none.
| Clobbers D0-D4, A0.
        CHANGES func_0A2A60, d2, d4, a0, func_0A2AE8
func_0A2A60:
        move.l  #0x40000080,d2             | VRAM write by DMA
        btst    #0,(frame_counter+1).w
        beq.s   .phase_0
        addq.w  #1,(map_tile_anim_counters).w
        move.w  (map_tile_anim_counters).w,d4
        andi.w  #3,d4
        lsl.w   #2,d4
        lea     (map_tile_anim_table+5*map_tile_anim_size).l,a0
        bsr.s   func_0A2AE8
        lea     map_tile_anim_size(a0),a0
        bsr.s   func_0A2AE8
        lea     map_tile_anim_size(a0),a0
        bsr.s   func_0A2AE8
.phase_0:
        move.w  (frame_counter).w,d0
        andi.w  #7,d0
        bne.s   .phase_7
        addq.w  #1,(map_tile_anim_counters+2).w
        move.w  (map_tile_anim_counters+2).w,d4
        andi.w  #3,d4
        lsl.w   #2,d4
        lea     (map_tile_anim_table).l,a0
        bsr.s   func_0A2AE8
        lea     map_tile_anim_size(a0),a0
        bsr.s   func_0A2AE8
        lea     map_tile_anim_size(a0),a0
        bsr.s   func_0A2AE8
.phase_7:
        move.w  (frame_counter).w,d0
        andi.w  #7,d0
        cmpi.w  #7,d0
        bne.s   .queued
        addq.w  #1,(map_tile_anim_counters+4).w
        move.w  (map_tile_anim_counters+4).w,d4
        andi.w  #3,d4
        lsl.w   #2,d4
        lea     (map_tile_anim_table+4*map_tile_anim_size).l,a0
        bsr.s   func_0A2AE8
        lea     -map_tile_anim_size(a0),a0
        bsr.s   func_0A2AE8
.queued:
        rts

| Queues one descriptor's transfer. In: A0 = the descriptor, D4.w = its
| frame x 4, D2 = the command bits. Out: none. Clobbers D0, D1, D3.
        CHANGES func_0A2AE8, d0, d1, d3, func_0B5C7C
func_0A2AE8:
        move.l  (a0),d1                    | VRAM address
        move.w  4(a0),d3                   | length in words
        move.l  6(a0,d4.w),d0              | the frame's source
        jmp     (func_0B5C7C).l
        ENDS_AT func_0A2A5A, 0x0A2A5A, 0x0A2AF8
