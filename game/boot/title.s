| The title screen and its main menu: the logo on plane B, revealed from its
| 60th frame on by a vertical mosaic that an H-blank handler draws line by
| line, the moving star field, and three entries on plane A. Up and down move
| the selection when released, Start runs the selected entry's action, and
| 1500 frames without a move fade the screen out and return to the attract
| chain.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

| Places the code that follows at the cartridge address `limit` of the block
| that `entry` (at `at`) begins; the assembler stops when the code before it
| runs past that address.
        .macro  RESUME_AT entry, at, limit
        .org    \entry + (\limit - \at)
        .endm

        CODE    0x09F510
| Runs the title screen. Set-up: the title music, the shared front-end
| set-up, palettes, the picture, plane B on the plane A table, the notice
| line when option byte $FFFCFB is set, the menu state and an empty mosaic
| table, then the H-blank handler on every line. Each frame: the frame start
| (skipped on the first), the idle and frame counters, the logo at frame 60,
| the idle time-out, the direction latch, Start, the move on release, the
| wait for the end of the raster lines, the labels when the selection moved,
| the highlight of the selected label, and the mosaic.
| Returns after 1500 idle frames, once the fade to black is over. Start
| removes the caller's return address and jumps to the entry's action, which
| never comes back. Clobbers every register but A6.
        CHANGES func_09F510, d0, a0, func_1FD83C, func_0A06EA, func_0B697C, func_09F98A, func_0B5AE6, func_0B60B0, func_0B61C0, func_0B5D3E, func_0B6A4A, func_0B687E, func_0BD14C, func_0BD1F8, func_0B6B38, func_09F810, func_09F9D4, func_09F9EA, func_09FA00, func_09FA3C
func_09F510:
        cmpi.w  #6,(music_current).w
        beq.s   .music_on
        moveq   #6,d0
        jsr     (func_1FD83C).l
.music_on:
        bsr.w   func_0A06EA
        move.l  #front_palette_d,(palette_source_ptrs).w
        move.l  #front_palette_b,(palette_source_ptrs+4).w
        move.l  #front_palette_c,(palette_source_ptrs+8).w
        move.l  #fade_out_palette,(palette_source_ptrs+12).w
        jsr     (func_0B697C).l
        | Line 3 fades in from frame 60, toward the logo's colours.
        move.l  #front_palette_a,(palette_source_ptrs+12).w
        bsr.w   func_09F98A
        move.w  #0x8406,4(a6)                  | plane B reads the plane A table for now
        clr.w   (layer_b+layer_hscroll).w
        jsr     (func_0B5AE6).l
        move.w  #0xC000,(text_plane_base).w
        tst.b   (option_bytes).w
        beq.s   .menu_state
        | The notice keeps whatever text attribute the last screen left.
        move.l  #0x000B0019,(text_cursor).w
        move.l  #title_notice_text,(text_ptr).w
        jsr     (func_0B60B0).l
        move.l  #title_notice_region,(text_ptr).w
        tst.b   (region_flags+1).w
        bne.s   .notice_tail
        move.l  #title_notice_other,(text_ptr).w
.notice_tail:
        jsr     (func_0B60B0).l
.menu_state:
        clr.w   (joypad_latch).w
        clr.w   (menu_cursor).w
        move.w  #2,(menu_cursor_prev).w        | so that the first frame prints the labels
        move.w  #2,(menu_last_index).w
        clr.w   (loop_frame_counter).w
        clr.w   (loop_counter_b).w
        clr.w   (raster_line).w
        move.l  #raster_table&0xFFFFFF,(y_accel).w
        move.w  #16,(title_mosaic_height).w
        lea     (raster_table).w,a0
        moveq   #119,d0
.clear_table:
        clr.w   (a0)+
        dbf     d0,.clear_table
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        move.l  #func_0B5FF0,(ram_vblank_vector+2).w
        move.l  #func_09FA16,(ram_hblank_vector+2).w
        move.w  (sp)+,sr
        move.w  #0x8A00,4(a6)                  | an H-blank interrupt on every line
        jsr     (func_0B61C0).l
        move.w  #0x8014,4(a6)
        bra.s   .body

| Frame start: the raster state for the new frame, the latches, and the
| frame's services.
.frame: jsr     (func_0B61C0).l
        move.l  #raster_table&0xFFFFFF,(y_accel).w
        clr.w   (raster_line).w
        move.w  #0x8014,4(a6)
        move.w  (menu_cursor).w,(menu_cursor_prev).w
        move.b  (joypad_latch).w,(joypad_latch+1).w
        clr.b   (joypad_latch).w
        jsr     (func_0B5D3E).l
        jsr     (func_0B6A4A).l
        jsr     (func_0B687E).l
        jsr     (func_0B5AE6).l
        jsr     (func_0BD14C).l
        jsr     (func_0BD1F8).l
.body:  addq.w  #1,(loop_frame_counter).w
        addq.w  #1,(loop_counter_b).w
        cmpi.w  #60,(loop_counter_b).w
        bne.s   .idle
        | Frame 60: the logo on plane B, 28 pixels to the right, and line 3
        | fading in.
        move.w  #0x8407,4(a6)
        move.w  #28,(layer_b+layer_hscroll).w
        jsr     (func_0B5AE6).l
        jsr     (func_0B697C).l
.idle:  cmpi.w  #1500,(loop_frame_counter).w
        bne.s   .directions
        jsr     (func_0B6B38).l
        bsr.w   func_09F810
        rts
| Down is recorded before up, so that both held record down only.
.directions:
        tst.b   (button_flags+5).w
        beq.s   .up
        tst.b   (joypad_latch).w
        bne.s   .up
        bset    #1,(joypad_latch).w
.up:    tst.b   (button_flags+4).w
        beq.s   .start
        tst.b   (joypad_latch).w
        bne.s   .start
        bset    #0,(joypad_latch).w
| Start leaves for the selected entry's action without coming back: the
| caller's return address goes first. None of the three actions returns
| (each goes on into the game, the options page or the title again).
.start: tst.b   (button_flags).w
        beq.s   .move
        move.w  (menu_cursor).w,d0
        lsl.w   #2,d0
        lea     title_actions(pc),a0
        movea.l 0(a0,d0.w),a0
        addq.l  #4,sp
        SPLIT   4
        NEVER_RETURNS
        jmp     (a0)
        RESUME_AT func_09F510, 0x09F510, 0x09F6CE
        .fill   6,2,0x4AFC                     | title_actions: the cartridge's

| A direction moves the selection on the frame it is let go.
.move:  move.b  (joypad_latch+1).w,d0
        beq.s   .raster
        tst.b   (joypad_latch).w
        bne.s   .raster
        clr.w   (loop_frame_counter).w
        lsr.b   #1,d0                          | bit 0: up
        bcc.s   .down
        subq.w  #1,(menu_cursor).w
        bpl.s   .raster
        move.w  (menu_last_index).w,(menu_cursor).w
        bra.s   .raster
.down:  addq.w  #1,(menu_cursor).w
        move.w  (menu_last_index).w,d0
        cmp.w   (menu_cursor).w,d0
        bcc.s   .raster
        clr.w   (menu_cursor).w
| Once the handler has drawn the mosaic's 120 lines, its interrupt goes off
| and plane B stays still for the rest of the frame.
.raster:
        cmpi.w  #120,(raster_line).w
        POLL
        bcs.s   .raster
        move.w  #0x8004,4(a6)
        move.l  #0x40020010,4(a6)
        move.w  #0,(a6)
        move.w  (menu_cursor).w,d0
        cmp.w   (menu_cursor_prev).w,d0
        beq.s   .highlight
        move.w  #0xA000,(text_attr).w
        bsr.w   func_09F9D4
        bsr.w   func_09F9EA
        bsr.w   func_09FA00
| Every fourth frame the highlight takes its next colour. The phase is not
| set by this screen: until its first step it is whatever the last screen
| left there, and the table is read at that index.
.highlight:
        move.w  (title_highlight_phase).w,d0
        moveq   #3,d1
        and.w   (frame_counter).w,d1
        bne.s   .label
        addq.w  #1,d0
        cmpi.w  #2,d0
        bls.s   .phase
        moveq   #0,d0
.phase: move.w  d0,(title_highlight_phase).w
.label: add.w   d0,d0
        lea     title_highlight_attrs(pc),a0
        move.w  0(a0,d0.w),(text_attr).w
        move.w  (menu_cursor).w,d0
        lsl.w   #2,d0
        lea     title_label_routines(pc),a0
        movea.l 0(a0,d0.w),a0
        jsr     (a0)
        cmpi.w  #60,(loop_counter_b).w
        bls.s   .next_frame
        tst.w   (title_mosaic_height).w
        beq.s   .next_frame
        bsr.w   func_09FA3C
.next_frame:
        bra.w   .frame
        RESUME_AT func_09F510, 0x09F510, 0x09F790
        .fill   9,2,0x4AFC                     | the highlight and label tables: the cartridge's

| One title frame while a fade runs: the raster state, the latches, the fade
| step, palette upload, DMA queue and stars (no scroll write), the counters
| and the frame-60 step; input is not read. Runs on into func_09F810.
| Clobbers what the services clobber.
        CHANGES func_09F7A2, func_0B61C0, func_0B6A4A, func_0B687E, func_0B5D3E, func_0BD14C, func_0BD1F8, func_0B5AE6, func_0B697C, func_09F810
func_09F7A2:
        jsr     (func_0B61C0).l
        move.l  #raster_table&0xFFFFFF,(y_accel).w
        clr.w   (raster_line).w
        move.w  #0x8014,4(a6)
        move.w  (menu_cursor).w,(menu_cursor_prev).w
        move.b  (joypad_latch).w,(joypad_latch+1).w
        clr.b   (joypad_latch).w
        jsr     (func_0B6A4A).l
        jsr     (func_0B687E).l
        jsr     (func_0B5D3E).l
        jsr     (func_0BD14C).l
        jsr     (func_0BD1F8).l
        addq.w  #1,(loop_frame_counter).w
        addq.w  #1,(loop_counter_b).w
        cmpi.w  #60,(loop_counter_b).w
        bne.s   func_09F810
        move.w  #0x8407,4(a6)
        move.w  #28,(layer_b+layer_hscroll).w
        jsr     (func_0B5AE6).l
        jsr     (func_0B697C).l

| Finishes the current title frame (the end of the raster lines, plane B
| still, the mosaic) and, while a palette fade runs, runs further title
| frames (func_09F7A2) until it has ended; then returns to the caller.
| Clobbers what the frames clobber.
        CHANGES func_09F810, func_09FA3C, func_09F7A2
func_09F810:
.raster:
        cmpi.w  #120,(raster_line).w
        POLL
        bcs.s   .raster
        move.w  #0x8004,4(a6)
        move.l  #0x40020010,4(a6)
        move.w  #0,(a6)
        cmpi.w  #60,(loop_counter_b).w
        bls.s   .fade
        tst.w   (title_mosaic_height).w
        beq.s   .fade
        bsr.w   func_09FA3C
.fade:  tst.b   (palette_fade_count).w
        bne.w   func_09F7A2
        rts

        CODE    0x09F98A
| Loads the title picture: unpacks its tiles into RAM, sends them to VRAM
| from tile 1 on, and writes the logo's 32 x 13 names to plane B from row 1
| with priority, palette line 3 and tile base 1.
| Clobbers D0-D3, A0, A1 and what the services clobber.
        CHANGES func_09F98A, d0, d1, d2, d3, a0, a1, func_0B6D3E, func_0B5E08, func_0C1F08
func_09F98A:
        lea     (title_tiles_packed).l,a0
        lea     (title_tiles_unpacked).l,a1
        jsr     (func_0B6D3E).l
        move.l  #title_tiles_unpacked,d0
        move.l  #0x0020,d1
        move.l  #0x40000080,d2
        move.w  #0x1A00,d3
        jsr     (func_0B5E08).l
        lea     (title_logo_names).l,a0
        movea.l #0xE080,a1
        move.w  #0xE001,d0
        moveq   #32,d1
        moveq   #13,d2
        jsr     (func_0C1F08).l
        rts

| The three entry labels, printed with the text attribute the caller set.
| Each continues in the text printer. Clobbers what the printer clobbers.
        CHANGES func_09F9D4, func_0B60B0
func_09F9D4:
        move.l  #0x0010000D,(text_cursor).w
        move.l  #title_label_new_game,(text_ptr).w
        jmp     (func_0B60B0).l

        CHANGES func_09F9EA, func_0B60B0
func_09F9EA:
        move.l  #0x00100010,(text_cursor).w
        move.l  #title_label_options,(text_ptr).w
        jmp     (func_0B60B0).l

        CHANGES func_09FA00, func_0B60B0
func_09FA00:
        move.l  #0x00100013,(text_cursor).w
        move.l  #title_label_password,(text_ptr).w
        jmp     (func_0B60B0).l

| The title's H-blank handler: plane B's vertical scroll for the next line
| from the mosaic table, so that screen line k shows the logo line that
| table word k - 1 names. Keeps A0 in the USP (which holds it afterwards)
| and D0 on the stack; changes only the USP, raster_line and y_accel.
| Its register list ("all registers ... unchanged") leaves out the USP,
| where the first step puts A0.
        CHANGES func_09FA16, usp
func_09FA16:
        move.l  a0,usp
        move.w  d0,-(sp)
        move.l  #0x40020010,4(a6)
        addq.w  #1,(raster_line).w
        movea.l (y_accel).w,a0
        move.w  (a0)+,d0
        sub.w   (raster_line).w,d0
        move.w  d0,(a6)
        move.l  a0,(y_accel).w
        move.w  (sp)+,d0
        move.l  usp,a0
        rte

| Builds the mosaic table for block height N = title_mosaic_height (N >= 1):
| groups of N words, each the line in the middle of its group, until 120
| lines are covered (whole groups, so up to 130 words); every fourth frame
| of loop_counter_b the height drops by one. Clobbers D0-D2, D6, D7, A0.
        CHANGES func_09FA3C, d0, d1, d2, d6, d7, a0
func_09FA3C:
        lea     (raster_table).w,a0
        move.w  (title_mosaic_height).w,d0
        move.w  d0,d2
        lsr.w   #1,d0
        move.w  #120,d1
        move.w  d2,d6
        subq.w  #1,d6
.group: move.w  d6,d7
.word:  move.w  d0,(a0)+
        dbf     d7,.word
        add.w   d2,d0
        sub.w   d2,d1
        bgt.s   .group
        move.w  (loop_counter_b).w,d7
        andi.w  #3,d7
        bne.s   .done
        subq.w  #1,(title_mosaic_height).w
.done:  rts
