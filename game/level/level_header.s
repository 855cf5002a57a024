| The level loader: the plane-layer records, the level header row and the
| headers of both layer layouts, the VDP set for play, normal or
| shadow/highlight presentation, the graphics set with its block table and
| the tiles the layouts can show, the sprite tile counters, and the
| post-scan of layer A's layout. On a restart (level_running_flag set) the
| level's graphics, block table and VRAM art stay as the first start-up
| left them.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BAA74
| Loads the level: layer records, header, VDP set-up with the display off,
| presentation, graphics set, block table, the graphics scan of both
| layers, the tile counters, then on into the post-scan, whose return ends
| the loader.
| In: A6 = VDP data port. Out: through the post-scan.
| Clobbers D0-D7, A0-A5, USP (the graphics scan keeps a list in it).
| The post-scan it ends in runs the layout's routine entries, which may
| change any register; the list of changed registers leaves them out.
        CHANGES func_0BAA74, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp, func_0BAEE4
func_0BAA74:
        bsr.w   func_0BAFD8
        bsr.w   func_0BB07E
        jsr     (func_0B58E2).l
        andi.w  #0xFFBF,(vdp_reg1_mirror).w  | display off
        move.w  (vdp_reg1_mirror).w,4(a6)
        move.l  #0x7FFFFFFF,(display_attr_word).w  | and plane_vram_base := $FFFF
        tst.b   (level_running_flag).w
        bne.s   .presentation
        clr.b   (level_loop_flags).w
        clr.b   (level_loop_flags+2).w
        clr.b   (scroll_effect_flag+1).w
        move.w  #1,(sprite_tile_config).w
| Shadow/highlight levels: register 12 with shadow/highlight, the two
| attribute words swapped, and the 32 tiles of their art at tile 1.
.presentation:
        tst.b   (sprite_attr_mode).w
        beq.s   .graphics
        move.w  #0x8C89,4(a6)
        move.l  #0xFFFF7FFF,(display_attr_word).w  | and plane_vram_base := $7FFF
        tst.b   (level_running_flag).w
        bne.w   func_0BAEE4
        lea     (shadow_art).l,a0
        lea     (level_art_buffer).l,a1
        jsr     (func_0B6D3E).l
        move.l  a1,d0
        moveq   #0x20,d1                   | VRAM $0020, tile 1
        move.l  #0x40000080,d2
        move.w  #512,d3
        jsr     (func_0B5E08).l
        move.w  #33,(sprite_tile_config).w
| The graphics set, the block table and tile map all $FF, no chunk loaded,
| the 24 fixed blocks in the common art from tile $0687.
.graphics:
        tst.b   (level_running_flag).w
        bne.w   func_0BAEE4
        bsr.w   func_0BB23E
        moveq   #-1,d0
        lea     (block_tile_table).w,a0
        lea     (tile_assign_map).l,a1
        move.w  #487,d7
.fill_both:
        move.l  d0,(a0)+
        move.l  d0,(a0)+
        move.l  d0,(a1)+
        move.l  d0,(a1)+
        dbf     d7,.fill_both
        moveq   #23,d7
.fill_blocks:
        move.l  d0,(a0)+
        move.l  d0,(a0)+
        dbf     d7,.fill_blocks
        move.w  #127,d7                    | A1 = chunk_loaded_flags, right after the map
.clear_chunks:
        clr.l   (a1)+
        dbf     d7,.clear_chunks
        lea     (fixed_block_words).l,a0
        lea     (block_tile_table).w,a1
        moveq   #47,d7
.fixed: move.l  (a0)+,d0
        bpl.s   .fixed_tiles
        moveq   #0,d0
        bra.s   .fixed_store
.fixed_tiles:
        addi.l  #0x06870687,d0             | both words into the common art
.fixed_store:
        move.l  d0,(a1)+
        dbf     d7,.fixed
| The scans of both layers share the tile map, the block table and the
| running tile counter.
        lea     (tile_assign_map).l,a4
        lea     (block_tile_table).w,a3
        move.w  (sprite_tile_config).w,d6
        lea     (layer_a).w,a0
        jsr     (func_0BABD2).l
        lea     (layer_b).w,a0
        jsr     (func_0BABD2).l
        cmpi.b  #1,(level_header_flag).w
        bne.s   .counters
        lea     set1_tile_adjust(pc),a0
        lea     (block_tile_set1).w,a1
        moveq   #15,d7
        moveq   #0,d0
.adjust:
        move.b  (a0)+,d0
        add.w   d0,(a1)+
        dbf     d7,.adjust
.counters:
        move.w  d6,(sprite_tile_config).w
        move.w  d6,d0
        addq.w  #3,d0
        asr.w   #2,d0                      | in units of 4 tiles,
        addq.w  #3,d0
        andi.w  #0x01FC,d0                 | rounded up to 4 units
        move.w  d0,(sprite_tile_offset).w
        bra.w   func_0BAEE4
| The tile adjustments of graphics set 1 lie here in the cartridge.
        .fill   (0x0BABAC - 0x0BAA74 - (. - func_0BAA74)) / 2, 2, 0x4AFC

        CODE    0x0BAEE4
| Post-scan of layer A's layout: the row of the first entries into
| camera_limits +4, start positions (kind 17), routine entries (kind 19),
| the kind-8 family of types $25-$28 renumbered from 37 in the RAM copy,
| the intro flag and the camera step.
| In: layer A's record. Out: returns to the loader's caller.
| Clobbers D0-D7, A0-A5 (the routine entries may change any register but
| D6, D7 and A0-A3, which are kept around them).
| Beside what its own steps change, the routine entries it runs
| (func_0BB37A) may change any register, so none counts as kept.
        KEEPS func_0BAEE4
func_0BAEE4:
        movea.l (layer_a+layout_ptr).w,a0
        move.w  #37,(renumber_counter).w
        move.w  layout_limit_y(a0),d6
        lsr.w   #4,d6                      | rows
        moveq   #0,d7                      | r
        st      (camera_limits+4).w        | negative: no row with entries yet
.row:   move.w  d7,d0
        add.w   d0,d0
        movea.l a0,a1
        adda.w  layout_rows(a0,d0.w),a1     | the row's first entry
        movea.l a0,a2
        adda.w  layout_rows+2(a0,d0.w),a2   | its end
        cmpa.l  a1,a2
        beq.s   .next_row
        tst.w   (camera_limits+4).w
        bpl.s   .entry
        move.w  d7,d0
        lsl.w   #4,d0
        move.w  d0,(camera_limits+4).w
.entry: move.w  (a1),d0
        cmpi.w  #0x0400,d0
        bcs.s   .next_entry                | a chunk reference
        movem.l d6-d7/a0-a3,-(sp)
        move.w  d0,d2
        lsr.w   #8,d2
        cmpi.b  #17,d2
        bne.s   .kind19
        move.w  2(a1),d1
        jsr     (func_0B33D8).l            | start position w at (x, r)
        bra.s   .restore
.kind19:
        cmpi.b  #19,d2
        bne.s   .family
        bsr.w   func_0BB37A
        bra.s   .restore
.family:
        move.w  d0,d2
        andi.w  #0xFF7F,d2
        cmpi.w  #0x0825,d2
        bcs.s   .restore
        cmpi.w  #0x0828,d2
        bhi.s   .restore
        move.b  (renumber_counter+1).w,1(a1)
        addq.w  #1,(renumber_counter).w
        cmpi.w  #41,(renumber_counter).w
        bls.s   .restore
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l            | more than five of the family
.restore:
        movem.l (sp)+,d6-d7/a0-a3
.next_entry:
        addq.l  #4,a1
        cmpa.l  a2,a1
        bcs.s   .entry
.next_row:
        addq.w  #1,d7
        cmp.w   d6,d7
        bcs.w   .row
        cmpi.w  #37,(shared_params+32).w
        seq     (level_intro_flag).w
        moveq   #0,d0
        move.w  (layer_a+limit_y).w,d0
        sub.w   (camera_limits+2).w,d0
        subi.w  #208,d0
        cmpi.w  #600,d0
        bhi.s   .steps
        move.w  #8,(camera_limits+6).w
        rts
.steps: divu.w  #304,d0
        move.w  d0,(camera_limits+6).w
        rts

        CODE    0x0BAFD8
| Initialises the two plane-layer records field by field, layer A then
| layer B for each: name-table VRAM, block map, name-table command, scroll
| words, redraw word, map geometry.
| Out: A0 = layer_a, A1 = layer_b; nothing else changed.
        CHANGES func_0BAFD8, a0, a1
func_0BAFD8:
        lea     (layer_a).w,a0
        lea     (layer_b).w,a1
        move.w  #0xC000,layer_nt_vram(a0)
        move.w  #0xE000,layer_nt_vram(a1)
        move.l  #level_map,layer_map(a0)
        move.l  #layer_b_map & 0xFFFFFF,layer_map(a1)
        move.l  #0x40000003,layer_nt_command(a0)  | writes at $C000
        move.l  #0x60000003,layer_nt_command(a1)  | writes at $E000
        clr.l   layer_hscroll(a0)
        clr.l   layer_hscroll(a1)
        move.w  #0xFFFF,layer_redraw(a0)
        move.w  #0xFFFF,layer_redraw(a1)
        move.w  #64,layer_map_rows(a0)
        move.w  #32,layer_map_rows(a1)
        move.w  #16,layer_geom_6(a0)
        move.w  #0,layer_geom_6(a1)
        move.w  #19,layer_geom_8(a0)
        move.w  #3,layer_geom_8(a1)
        move.w  #0x1F80,layer_last_row(a0)
        move.w  #0x0F80,layer_last_row(a1)
        move.w  #0x03F0,layer_y_mask(a0)
        move.w  #0x01F0,layer_y_mask(a1)
        move.w  #0x1F80,layer_last_row_2(a0)
        move.w  #0x0F80,layer_last_row_2(a1)
        move.w  #0x2000,layer_map_size(a0)
        move.w  #0x1000,layer_map_size(a1)
        move.b  #1,layer_geom_18(a0)
        move.b  #1,layer_geom_18(a1)
        rts
        ENDS_AT func_0BAFD8, 0x0BAFD8, 0x0BB07E

        CODE    0x0BB07E
| Reads the level header row of level_number / 2: both layer layouts into
| RAM and their limits, the tileset number, the palettes, the scroll modes,
| the presentation and vertical acceleration, the camera script, the music,
| and for a layer-B index 0 the looping background with swapped planes.
| In: A0 = layer_a, A1 = layer_b. Out: A2 = the header row.
| Clobbers D0, D1, A3-A5 (and what the camera script set-up changes).
| Besides its result in A2, every other register counts as changed: none
| is kept.
        KEEPS func_0BB07E
func_0BB07E:
        moveq   #0,d0
        move.w  (level_number).w,d0
        lsr.w   #1,d0
        mulu.w  #13,d0
        lea     (level_header_rows).l,a2
        adda.l  d0,a2
        lea     (layout_addresses).l,a3
        moveq   #0,d0
        move.b  (a2),d0
        add.w   d0,d0
        add.w   d0,d0
        move.l  0(a3,d0.w),layout_ptr(a0)
        moveq   #0,d0
        move.b  1(a2),d0
        seq     (tile_object_flag).w
        add.w   d0,d0
        add.w   d0,d0
        move.l  0(a3,d0.w),layout_ptr(a1)
        movem.l a0-a2,-(sp)
        bsr.w   func_0BB1F4
        movem.l (sp)+,a0-a2
        movea.l layout_ptr(a0),a3
        move.b  layout_tileset(a3),(level_header_flag).w
        move.w  layout_limit_x(a3),limit_x(a0)
        move.w  layout_limit_y(a3),limit_y(a0)
        movea.l layout_ptr(a1),a3
        move.w  layout_limit_x(a3),limit_x(a1)
        move.w  layout_limit_y(a3),limit_y(a1)
        lea     (level_palette_table).l,a3
        lea     (level_palette_ptrs).w,a4
        lea     2(a2),a5
        moveq   #3,d1
.palette:
        moveq   #0,d0
        move.b  (a5)+,d0
        add.w   d0,d0
        add.w   d0,d0
        move.l  0(a3,d0.w),(a4)+
        dbf     d1,.palette
        tst.w   (level_start_mode).w
        bne.s   .modes
        clr.b   (progress_vars+7).w
        clr.w   (level_counters).w
        clr.w   (level_counters+2).w
.modes: move.l  #0x00006600,(y_accel).w
        move.b  6(a2),(vdp_scroll_mode).w
        move.b  7(a2),(bg_scroll_mode).w
        move.b  8(a2),(plane_b_offset_mode).w
        move.b  10(a2),(level_view_params).w
        move.b  9(a2),(scroll_effect_flag).w
        move.b  11(a2),(level_header_bytes).w
        btst    #0,11(a2)
        sne     (sprite_attr_mode).w
        btst    #2,11(a2)
        beq.s   .camera
        move.l  #0x00003800,(y_accel).w
.camera:
        btst    #3,11(a2)
        beq.s   .music
        bsr.w   func_0BB324
.music: moveq   #0,d0
        move.b  12(a2),d0
        move.w  d0,(level_music).w
        clr.b   (level_header_bytes+1).w
        cmpi.w  #36,(level_number).w
        beq.s   .special
        cmpi.w  #74,(level_number).w
        bne.s   .clears
.special:
        st      (level_header_bytes+1).w
.clears:
        clr.b   (sb_map_art_loaded).w
        clr.w   (scroll_values).w
        clr.w   (scroll_values+2).w
        clr.l   (camera_x).w
        clr.l   (camera_y).w
        clr.b   (scroll_variant).w
        tst.b   (tile_object_flag).w
        beq.s   .done
        st      (scroll_values+10).w
        cmpi.w  #90,(level_number).w
        beq.s   .done
| The looping background: plane A's name-table writes go to $E000 and
| plane B's to $C000.
        st      (scroll_variant).w
        move.l  layer_nt_command(a0),d0
        move.l  layer_nt_command(a1),layer_nt_command(a0)
        move.l  d0,layer_nt_command(a1)
.done:  rts
