| The level data helpers of a level's set-up: both layer layouts into work
| RAM, the tileset's tables and art with the blank-tile scan and the block
| data sizes, the camera script, and the routine entries of a layout.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BB1F4
| Brings both layer layouts into layout_area, layer A's at $FF0000 and
| layer B's at the first even address after it; each layer's layout_ptr
| then holds its copy (sign-extended).
| In: layer_a and layer_b +38 = the cartridge layouts. Out: A1 = the first
| even address after layer B's copy. Clobbers D0, A0, A2.
        CHANGES func_0BB1F4, d0, a0, a1, a2
func_0BB1F4:
        movea.l #0xFFFF0000,a1             | layout_area, sign-extended
        movea.l (layer_a+layout_ptr).w,a0
        move.l  a1,(layer_a+layout_ptr).w
        bsr.w   func_0BB212
        movea.l (layer_b+layout_ptr).w,a0
        move.l  a1,(layer_b+layout_ptr).w
        bra.w   func_0BB212

        CODE    0x0BB212
| Copies one layout to RAM: a stored one ($4D41) word by word while the
| source is below its end (so an odd length copies one byte more), a
| packed one through the decompressor, then A1 on by its length rounded up
| to even.
| In: A0 = the layout, A1 = an even destination. Out: A1 = the first even
| address after the copy; D0 = the length word (stored) or the rounded
| length (packed). Clobbers A0 and A2 (stored form).
        CHANGES func_0BB212, d0, a0, a1, a2
func_0BB212:
        cmpi.w  #layout_form_stored,(a0)
        bne.s   .packed
        move.w  layout_limit_y(a0),d0
        lsr.w   #4,d0                      | rows
        add.w   d0,d0
        move.w  layout_rows(a0,d0.w),d0    | the end of the last row: the length
        lea     0(a0,d0.w),a2
.copy:  move.w  (a0)+,(a1)+
        cmpa.l  a2,a0
        bcs.s   .copy
        rts
.packed:
        bsr.w   func_0B6D3E
        addq.w  #1,d0
        andi.w  #0xFFFE,d0
        adda.w  d0,a1
        rts

        CODE    0x0BB23E
| Loads the tileset of level_header_flag and derives its block data sizes.
| Out: the tileset pointers, the art and its lengths, block_data_count and
| block_data_sizes. Clobbers D0, D1, D2, D6, D7, A0-A3.
        CHANGES func_0BB23E, d0, d1, d2, d6, d7, a0, a1, a2, a3
func_0BB23E:
        bsr.w   func_0BB246
        bra.w   func_0BB2F2

| The tileset's tables, its art unpacked to level_art_buffer when it has
| any, and the count of tiles before the first blank one, scanned over
| whatever level_art_length holds (the counter is a word: a length below
| one tile scans up to 65,536 tiles).
| In: level_header_flag. Out: block_tiles_ptr, level_block_data_ptr,
| block_table_ptr, level_art_word, level_art_length, level_art_tile_count.
| Clobbers D0, D6, D7, A0-A3.
        CHANGES func_0BB246, d0, d6, d7, a0, a1, a2, a3
func_0BB246:
        moveq   #0,d0
        move.b  (level_header_flag).w,d0
        add.w   d0,d0
        add.w   d0,d0
        lea     (tileset_art).l,a1
        movea.l 0(a1,d0.w),a0
        lea     (tileset_block_tiles).l,a1
        move.l  0(a1,d0.w),(block_tiles_ptr).w
        lea     (tileset_block_data).l,a1
        move.l  0(a1,d0.w),(level_block_data_ptr).w
        lea     (tileset_block_attrs).l,a1
        move.l  0(a1,d0.w),(block_table_ptr).w
        lsr.w   #1,d0
        move.w  tileset_art_words(pc,d0.w),(level_art_word).w
        beq.s   .scan
        lea     (level_art_buffer).l,a1
        bsr.w   func_0B6D3E
        move.w  d0,(level_art_length).w
        cmpi.w  #0xA600,d0
        bls.s   .scan
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l            | longer than level_art_buffer
.scan:  lea     (level_art_buffer).l,a0
        moveq   #0,d6
        move.w  (level_art_length).w,d7
        lsr.w   #5,d7
        subq.w  #1,d7
.tile:  movea.l a0,a1
        moveq   #7,d0
.long:  tst.l   (a1)+
        dbne    d0,.long
        beq.s   .found                     | eight zero longs
        addq.w  #1,d6
        lea     32(a0),a0
        dbf     d7,.tile
        moveq   #0,d6
.found: move.w  d6,(level_art_tile_count).w
        rts
| The tileset's art words lie here in the cartridge.
        .fill   (0x0BB2DC - 0x0BB246 - (. - func_0BB246)) / 2, 2, 0x4AFC

        CODE    0x0BB2F2
| The block data table's count and first offset into block_data_count,
| and for each of its N entries the word (2 x b0) x b1 of its first two
| bytes into block_data_sizes (low 16 bits).
| In: level_block_data_ptr. Clobbers D0, D1, D2, D7, A0-A2.
        CHANGES func_0BB2F2, d0, d1, d2, d7, a0, a1, a2
func_0BB2F2:
        movea.l (level_block_data_ptr).w,a0
        move.l  4(a0),(block_data_count).w
        move.w  4(a0),d7
        lea     6(a0),a1
        lea     (block_data_sizes).w,a2
        bra.s   .next
.entry: move.w  (a1)+,d0
        moveq   #0,d1
        move.b  0(a0,d0.w),d1
        moveq   #0,d2
        move.b  1(a0,d0.w),d2
        add.w   d1,d1
        mulu.w  d2,d1
        move.w  d1,(a2)+
.next:  dbf     d7,.entry
        rts

        CODE    0x0BB324
| Chooses the camera script of level_number / 2 from the three records of
| camera_script_table (key word, flag byte with bit 7 = applies, value
| byte, script) and resets the smoothing state. When none applies it makes
| the empty report call and takes the bytes where the search stopped.
| Clobbers D0, D1, A3, A4, A5.
        CHANGES func_0BB324, d0, d1, a3, a4, a5
func_0BB324:
        move.w  (level_number).w,d0
        lsr.w   #1,d0
        lea     (camera_script_table).l,a4
        movea.l a4,a3
.record:
        moveq   #0,d1
        move.w  (a3)+,d1
        lea     0(a4,d1.l),a5
        cmp.w   (a5)+,d0
        bne.s   .next
        tst.b   (a5)+
        bmi.s   .found
.next:  cmpa.l  #camera_script_table+6,a3
        bne.s   .record
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l            | no script for this level
.found: move.b  (a5)+,(camera_smoothing).w
        move.b  #1,(camera_smoothing+1).w
        move.l  a5,(camera_smoothing+2).w
        clr.l   (camera_smoothing+6).w
        clr.l   (camera_smoothing+10).w
        clr.w   (camera_smoothing+14).w
        rts

        CODE    0x0BB37A
| Runs the routine entry numbered by the low byte of D0 from
| cell_action_table: a routine is jumped to (its return ends this call);
| a long with bit 31 set is periodic step data, handed with bit 31 to the
| periodic slot start with its period as the start delay.
| In: D0.b = the action. Clobbers D0, A0 (D1 for step data), and what the
| routine changes.
| It changes D0 and A0 (D1 for step data) itself; the action it jumps
| to, a routine whose address the cartridge's table holds or the
| periodic slot start func_0B1CF6, returns for it and may change any
| register.
        KEEPS func_0BB37A
func_0BB37A:
        andi.w  #0x00FF,d0
        add.w   d0,d0
        add.w   d0,d0
        move.l  cell_action_table(pc,d0.w),d0
        movea.l d0,a0
        bmi.s   .periodic
        jmp     (a0)
.periodic:
        move.w  2(a0),d1
        jmp     (func_0B1CF6).l
