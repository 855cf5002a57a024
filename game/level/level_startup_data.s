| The level start-up's data steps around the level loader: the clears
| before it, the common art after it, then the pools, queues and sprite
| state of play with the fixed hardware sprites and the records of the
| graphics set's animated tiles. Map mode runs them too, with less art and
| its own fixed sprites.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BA8FA
| Clears planes A and B, makes tile 0 blank and clears the 51 play words
| from camera_table_ptr on (the message pointer, the scroll values, the
| exit and level-state bytes among them).
| In: A6 = VDP data port. Out: A0 = A1 = the end of the words; D0-D4
| changed.
| No register is kept for the caller.
        KEEPS func_0BA8FA
func_0BA8FA:
        bsr.w   func_0B581C                | plane A
        bsr.w   func_0B5832                | plane B
        moveq   #0,d0                      | the 32 bytes of tile 0
        moveq   #0,d1
        move.l  #0x40000080,d2
        moveq   #32,d3
        bsr.w   func_0B5EBC
        lea     (camera_table_ptr).w,a0
        lea     (camera_table_ptr+102).w,a1
        jmp     func_0B6FBA(pc)

        CODE    0x0BA91E
| Clears the work RAM of play below the level map (the unpacked tile set
| of the graphics scan goes with it) and makes block 0 blank; in a level
| it unpacks the common art to VRAM $D0E0, sends the 40 tiles at $DB00 and
| seeds the background cells when the level scrolls them.
| In: A6 = VDP data port. Out: D0-D4, A0, A1 changed.
| No register is kept for the caller.
        KEEPS func_0BA91E
func_0BA91E:
        lea     (level_art_buffer).l,a0
        lea     (level_map).l,a1
        bsr.w   func_0B6FBA
        clr.l   (block_tile_table).w
        clr.l   (block_tile_table+4).w
        tst.w   (level_number).w
        beq.s   .done
        lea     (common_art).l,a0
        lea     (level_art_buffer).l,a1
        bsr.w   func_0B6D3E                | D0 = the length in bytes
        move.w  d0,d3
        lsr.w   #1,d3                      | in words: an odd byte stays behind
        move.l  #level_art_buffer,d0
        move.w  #0xD0E0,d1
        move.l  #0x40000080,d2
        bsr.w   func_0B5E08
        move.l  #common_tiles,d0
        move.w  #0xDB00,d1
        move.l  #0x40000080,d2
        move.w  #640,d3
        bsr.w   func_0B5E08
        tst.b   (scroll_effect_flag).w
        beq.s   .done
        bsr.w   func_0B2A1C                | seed the background cells
.done:  rts

        CODE    0x0BA98C
| Empties the DMA queue and the sprite table, fills the window, sends the
| sprite tiles of play, copies the fixed sprites (a level's or the map's)
| to the head of sprite_table, builds the animated-tile records and sets up
| every pool and list of play; ends in the rebuild of the free sprite-tile
| runs, whose return is this routine's.
| In: A6 = VDP data port. Out: as the pools' set-ups leave them.
| No register is kept for the caller.
        KEEPS func_0BA98C
func_0BA98C:
        bsr.w   func_0B5DEA                | the DMA queue
        bsr.w   func_0B5894                | the sprite table
        bsr.w   func_0B585E                | the window
        tst.w   (level_number).w
        beq.s   .tile_b700
        move.l  #level_tiles_bf80,d0
        move.w  #0xBF80,d1
        move.l  #0x40000080,d2
        moveq   #64,d3
        bsr.w   func_0B5E08
.tile_b700:
        move.l  #shared_tile_b700,d0
        move.w  #0xB700,d1
        move.l  #0x40000080,d2
        moveq   #16,d3
        bsr.w   func_0B5E08
        lea     (sprite_table).w,a0
        lea     (fixed_sprites_level).l,a1
        tst.w   (level_number).w
        bne.s   .copy
        lea     (fixed_sprites_map).l,a1
.copy:  tst.w   (a1)
        bmi.s   .copied
        move.l  (a1)+,(a0)+
        move.l  (a1)+,(a0)+
        bra.s   .copy
.copied:
        moveq   #0,d0                      | the link byte of the last entry
        move.b  -5(a0),d0                  | copied: the sprites the builder
        move.w  d0,(reserved_sprite_count).w   | links after
        bsr.w   func_0BAE5A
        jsr     (func_0A39CA).l            | the cell request list
        jsr     (func_0B1070).l            | the script triggers
        jsr     (func_0A409C).l            | pool B
        jsr     (func_0A58A6).l            | the object pool
        jsr     (func_0A4B7C).l            | the effects
        jsr     (func_0A3A3A).l            | the sprite output
        jsr     (func_0A81B0).l            | the VRAM request queue
        jmp     (func_0A393C).l            | the free sprite-tile runs

        CODE    0x0BAE5A
| Builds the animated-tile records of the graphics set: in a level first
| the fixed animation at tile $0687, then one record for each entry of the
| set's list whose block the graphics scan loaded (its first tile is the
| one animated), at most 25 records in all, then the end byte.
| In: none. Out: A1 = the end byte; D0, D1, A0, A3 changed.
| No register is kept for the caller.
        KEEPS func_0BAE5A
func_0BAE5A:
        lea     (animated_tile_records).l,a1
        lea     (block_tile_table).w,a3
        moveq   #0,d0
        move.b  (level_header_flag).w,d0
        lsl.w   #2,d0
        lea     (animated_tile_lists).l,a0
        movea.l 0(a0,d0.w),a0
        tst.w   (level_number).w
        beq.s   .next
        move.w  #0x0687,anim_vram_tile(a1)
        move.b  #3,anim_delay(a1)
        clr.b   anim_countdown(a1)
        move.l  #fixed_anim_tiles,anim_tile_data(a1)
        move.l  #fixed_anim_frames,anim_frame_list(a1)
        move.w  #0xFFFF,anim_frame(a1)
        bra.s   .advance
.next:  move.w  (a0)+,d0                   | the block
        bmi.s   .end
        lsl.w   #3,d0
        move.w  0(a3,d0.w),d1
        bpl.s   .record
        lea     10(a0),a0                  | never loaded: no record
        bra.s   .next
.record:
        andi.w  #0x07FF,d1
        move.w  d1,anim_vram_tile(a1)
        move.w  (a0)+,d1
        move.b  d1,anim_delay(a1)
        clr.b   anim_countdown(a1)
        move.l  (a0)+,anim_tile_data(a1)
        move.l  (a0)+,anim_frame_list(a1)
        move.w  #0xFFFF,anim_frame(a1)
.advance:
        lea     animated_tile_record_size(a1),a1
        cmpa.l  #animated_tile_records+animated_tile_record_size*animated_tile_max,a1
        bcs.s   .next
.end:   move.b  #0xFF,(a1)
        rts
