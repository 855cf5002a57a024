| The message window: its entry and driver, which run a whole message
| inside one call (set-up, opening, graphic, text, closing) on frames of
| their own, the set-up that turns a message descriptor into the window's
| state block and saves the plane-A cells under the box, the sprite
| preparation that puts the level's sprites behind the window, and the
| exits the window's phases leave through.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A089A
| Shows the message at sequence_pointer, unless a palette fade runs: the
| pointer then stays set, so that a caller that polls every frame shows it
| once the fade is over. In: sequence_pointer. Out: as func_0A08A8 with
| text_attr = $8000 (priority, palette line 0), or at once with Z clear
| and nothing changed while a fade runs. Runs on into func_0A08A8.
| Keeps A6 only, as the driver: every other register, USP too, may change.
        CHANGES func_0A089A, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0A089A:
        tst.b   (palette_fade_count).w
        beq.s   .show
        rts
.show:  move.w  #0x8000,(text_attr).w

| The message driver: runs the message at sequence_pointer to its end on
| its own frames (only the vertical-blank handler runs between them). A
| style-0 message while the options skip messages, and a message that
| shows an entry of its text list when the current player's list index is
| negative, are dropped at once: no frame, nothing drawn. Otherwise the
| set-up (whose refusals are silent), a frame, the opening (style $FE: the
| plain block, then all of plane A blank), the graphic (N set: cut short,
| no text), the voice wait of the middle ending's message, the text, and
| the closing unless the style is $FE.
| In: sequence_pointer, text_attr = the text's attribute.
| Out: sequence_pointer = 0, Z set, N clear; msg_answer as the text phase
| left it. Keeps A6; every other register, USP too, may change.
        CHANGES func_0A08A8, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0A08A8:
        move.w  (text_attr).w,(msg_tile_attr).w
        movea.l (sequence_pointer).w,a0
        tst.b   msg_desc_style(a0)
        bne.s   .list_rule
        tst.b   (skip_messages_option).w
        bne.w   .end                       | skippable and skipped
.list_rule:
        cmpi.b  #0xFF,msg_desc_selector(a0)
        bne.s   .show
        movea.l (player_object_ptr).w,a1
        tst.w   message_list_index(a1)
        bmi.w   .end                       | the list has been shown through
.show:
        jsr     (func_0A09C4).l            | set-up: A0 = the text selector
        jsr     (func_0B61C0).l            | wait for the vertical blank
        cmpi.b  #0xFE,(msg_window_style).w
        bne.s   .framed
        bsr.w   func_0A0D12                | the plain block
        jsr     (func_0B57FE).l            | plane A all $0780
        bra.s   .graphic
.framed:
        bsr.w   func_0A0CC6                | open downwards and upwards
        moveq   #15,d7
        jsr     (func_0B6238).l            | up to 16 frames, cut by a button
        bsr.w   func_0A0D9C                | open sideways
.graphic:
        bsr.w   func_0A0FE0                | graphic and text area
        bmi.s   .close                     | Start cut it short: no text
| The middle ending's message waits for its spoken sample (effect $2A)
| to end, at most 148 frames, before the text is typed.
        cmpi.l  #ending3_message,(sequence_pointer).w
        bne.s   .text
        move.l  d0,-(sp)
        move.w  #0x2A,d0
        jsr     (func_1FD922).l            | play effect $2A
        move.l  (sp)+,d0
        move.w  #148,(work_count).w
.voice:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        move.w  (voice_slot_last).w,d0
        bmi.s   .text                      | no sample slot
        jsr     (func_184ACC).l            | Z set: the slot is idle
        beq.s   .text
        subq.w  #1,(work_count).w
        bne.s   .voice
.text:
        jsr     (func_0A148A).l            | type the text, wait for a button
        cmpi.b  #0xFE,(msg_window_style).w
        beq.s   .end                       | the plain block stays on screen
.close:
        bsr.w   func_0A0CCE                | close upwards and downwards
        moveq   #15,d7
        jsr     (func_0B6238).l            | up to 16 frames, cut by a button
        bsr.w   func_0A0DA4                | close sideways
.end:
        clr.l   (sequence_pointer).w
        rts

| Puts the level's sprites behind the window: from the first entry after
| the reserved ones, the entries lose their priority in table order up to
| and including the entry whose link is 0, and the table from its start to
| that entry goes to VRAM $B000 at once. The pause's sprite pair (tile
| $5B9) stops the walk: it and the two entries after it are sent as they
| are. In: none. Out: A0 kept. Clobbers D0-D4, D6, D7, USP.
| The list omits USP, which keeps A0 meanwhile (step 1), and D4, which
| the immediate DMA it calls changes.
        CHANGES func_0A0966, d0, d1, d2, d3, d4, d6, d7, usp
func_0A0966:
        move.l  a0,usp                     | USP holds A0 meanwhile
        lea     (sprite_table).w,a0
        move.w  (reserved_sprite_count).w,d7
        lsl.w   #3,d7
        lea     0(a0,d7.w),a0
.entry:
        move.w  4(a0),d6
        andi.w  #0x07FF,d6
        cmpi.w  #0x05B9,d6
        beq.s   .pause_pair
        andi.w  #0x7FFF,4(a0)              | behind the planes
        tst.b   3(a0)
        beq.s   .send                      | the last entry of the list
        lea     8(a0),a0
        bra.s   .entry
.pause_pair:
        lea     16(a0),a0
.send:
        lea     8(a0),a0
| The length in words from the table's start: the entry's address is the
| sign-extended RAM pointer, so only the low word of the difference counts.
        move.l  #sprite_table&0xFFFFFF,d0
        move.l  #0xB000,d1
        move.l  #0x40000080,d2             | VRAM write
        move.l  a0,d3
        subi.l  #sprite_table&0xFFFFFF,d3
        lsr.w   #1,d3
        jsr     (func_0B5E08).l            | immediate DMA
        move.l  usp,a0
        rts

| The window's set-up from the message descriptor at A0: the DMA queue
| run and a frame; the sprites behind the window in a level; the eight
| frame tiles to tiles $7E8 down to $7E1 (the map mode's set in map mode);
| the map and level-end messages composed into RAM; the slow music fade of
| the two password messages; the box placed on the visible part of
| plane A from the scroll values, read back from the VDP; the size limits;
| the 2 x 2 block at the box's centre the opening grows from; and, unless
| the style is $FE, the plane-A words under the box saved row by row into
| work_buffer. A refused descriptor ends the set-up at the check that
| refused it, through func_0A146A: nothing reports it, the fields after
| the check keep what the previous message left.
| In: A0 = the descriptor (sequence_pointer), A6 = VDP data port.
| Out: A0 = descriptor + 7 (a composed message's buffer + 7), the window's
| state block. Clobbers D0-D7, A1, A5, USP.
| The list omits USP, which the sprite preparation and the composers it
| calls use as scratch.
        CHANGES func_0A09C4, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a5, usp
func_0A09C4:
        jsr     (func_0B5D3E).l            | run the DMA queue
        jsr     (func_0B61C0).l            | wait for the vertical blank
        tst.b   (presentation_state).w
        ble.s   .frame_tiles
        bsr.w   func_0A0966                | in a level: sprites behind
.frame_tiles:
        lea     (msg_frame_tiles).l,a5
        tst.b   (presentation_state).w
        bpl.s   .tile_7E8
        lea     0x100(a5),a5               | map mode's frame
.tile_7E8:
        move.l  a5,d0                      | tile $7E8
        move.l  #0xFD00,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #16,d3                     | words
        jsr     (func_0B5E08).l            | immediate DMA
        lea     32(a5),a5
        move.l  a5,d0                      | tile $7E7
        move.l  #0xFCE0,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #16,d3                     | words
        jsr     (func_0B5E08).l            | immediate DMA
        lea     32(a5),a5
        move.l  a5,d0                      | tile $7E6
        move.l  #0xFCC0,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #16,d3                     | words
        jsr     (func_0B5E08).l            | immediate DMA
        lea     32(a5),a5
        move.l  a5,d0                      | tile $7E5
        move.l  #0xFCA0,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #16,d3                     | words
        jsr     (func_0B5E08).l            | immediate DMA
        lea     32(a5),a5
        move.l  a5,d0                      | tile $7E4
        move.l  #0xFC80,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #16,d3                     | words
        jsr     (func_0B5E08).l            | immediate DMA
        lea     32(a5),a5
        move.l  a5,d0                      | tile $7E3
        move.l  #0xFC60,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #16,d3                     | words
        jsr     (func_0B5E08).l            | immediate DMA
        lea     32(a5),a5
        move.l  a5,d0                      | tile $7E2
        move.l  #0xFC40,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #16,d3                     | words
        jsr     (func_0B5E08).l            | immediate DMA
        lea     32(a5),a5
        move.l  a5,d0                      | tile $7E1
        move.l  #0xFC20,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #16,d3                     | words
        jsr     (func_0B5E08).l            | immediate DMA
        lea     32(a5),a5
| The two composed messages: the composer leaves A0 at its buffer.
        cmpa.l  #map_message,a0
        bne.s   .level_end
        jsr     (func_0A1A66).l            | compose the map message
.level_end:
        cmpa.l  #pause_message,a0
        bne.s   .password
        jsr     (func_0A1C8C).l            | compose the level-end message
.password:
        cmpi.l  #level_leave_message,(sequence_pointer).w
        beq.s   .music_fade
        cmpi.l  #password_message,(sequence_pointer).w
        bne.s   .scroll
.music_fade:
        jsr     (func_1FDC4A).l            | slow music fade
        clr.b   (presentation_state).w
| The leftmost visible column from plane A's horizontal scroll (of the
| whole screen, or of line 16 in the line modes), the topmost visible row
| from its vertical scroll (in a level 16 pixels lower, below the status
| bar); both read back from the VDP.
.scroll:
        move.l  #0x3C000002,d0             | VRAM read $BC00
        move.b  (vdp_scroll_mode).w,d1
        andi.b  #3,d1
        beq.s   .hscroll
        move.l  #0x3C400002,d0             | VRAM read $BC40
.hscroll:
        move.l  d0,4(a6)
        move.w  (a6),d0
        neg.w   d0
        andi.w  #0x01F8,d0
        lsr.w   #2,d0                      | column offset
        move.l  #0x00000010,4(a6)          | VSRAM read 0
        move.w  (a6),d1
        tst.w   (level_number).w
        beq.s   .vscroll
        addi.w  #16,d1
.vscroll:
        andi.w  #0x00F8,d1
        lsl.w   #4,d1                      | row offset
        moveq   #0,d2
        move.b  (a0)+,d2                   | left
        add.w   d2,d2
        add.w   d0,d2
        andi.w  #0x007E,d2
        move.w  d2,(msg_box_left).w
        moveq   #0,d3
        move.b  (a0)+,d3                   | top
        lsl.w   #7,d3
        add.w   d1,d3
        andi.w  #0x0F80,d3
        move.w  d3,(msg_box_top).w
| Width: at least 10 cells beside a graphic.
        moveq   #0,d4
        move.b  (a0)+,d4
        tst.b   msg_desc_graphic-msg_desc_height(a0)
        beq.s   .width
        cmpi.b  #10,d4
        bcs.w   func_0A146A                | refused
.width:
        move.w  d4,(msg_width).w
        move.w  d4,d0
        add.w   d0,d0
        add.w   d2,d0
        andi.w  #0x007E,d0
        move.w  d0,(msg_box_right).w
| Height: at least 10 rows with the graphic at the left, 13 with a
| graphic above the text.
        moveq   #0,d5
        move.b  (a0)+,d5
        tst.b   msg_desc_layout-msg_desc_graphic(a0)
        beq.s   .graphic_above
        cmpi.b  #10,d5
        bcs.w   func_0A146A                | refused
        bra.s   .height
.graphic_above:
        tst.b   (a0)
        beq.s   .height
        cmpi.b  #13,d5
        bcs.w   func_0A146A                | refused
.height:
        move.w  d5,(msg_height).w
        move.w  d5,d0
        lsl.w   #7,d0
        add.w   d3,d0
        andi.w  #0x0F80,d0
        move.w  d0,(msg_box_bottom).w
        move.b  (a0)+,(msg_graphic).w
        move.b  (a0)+,(msg_window_style).w
        move.b  (a0)+,(msg_graphic_layout).w
        clr.b   (msg_end_script).w
        clr.b   (msg_answer).w
| Area: 512 cells at most, 836 in map mode; the plain block has no limit.
        cmpi.b  #0xFE,(msg_window_style).w
        beq.s   .centre
        move.w  #0x0200,d0
        tst.b   (presentation_state).w
        bpl.s   .area
        move.w  #0x0344,d0
.area:
        move.w  d4,d1
        mulu.w  d5,d1
        cmp.w   d0,d1
        bhi.w   func_0A146A                | refused
| The opening starts from the 2 x 2 block at the centre (the left and top
| halves round down).
.centre:
        move.w  d2,d0
        add.w   d4,d0
        andi.w  #0x007E,d0
        move.w  d0,(msg_cur_right).w
        subq.w  #2,d0
        andi.w  #0x007E,d0
        move.w  d0,(msg_cur_left).w
        move.w  d5,d0
        lsl.w   #6,d0
        add.w   d3,d0
        andi.w  #0x0F80,d0
        move.w  d0,(msg_cur_bottom).w
        subi.w  #0x0080,d0
        andi.w  #0x0F80,d0
        move.w  d0,(msg_cur_top).w
        move.w  #2,(msg_cur_width).w
        move.w  #2,(msg_cur_height).w
        cmpi.b  #0xFE,(msg_window_style).w
        beq.s   .offsets
| The map message is skippable unless it is due.
        cmpi.l  #map_message,(sequence_pointer).w
        bne.s   .save
        tst.b   (map_message_pending).l
        sne     (msg_window_style).w
| The background under the box, row after row from its top row.
.save:
        lea     (work_buffer).w,a1
        bra.s   .next_row
.row:
        move.w  d2,d1                      | the left column
        move.w  d4,d0
        bra.s   .next_cell
.cell:
        move.w  d1,d7
        add.w   d3,d7
        jsr     (func_0B5A30).l            | D6 := the plane-A word
        move.w  d6,(a1)+
        addq.w  #2,d1
        andi.w  #0x007E,d1
.next_cell:
        dbf     d0,.cell
        addi.w  #0x0080,d3
        andi.w  #0x0F80,d3
.next_row:
        dbf     d5,.row
| Offsets into the save buffer of the current box's edges: first column,
| first row, last column, last row.
.offsets:
        clr.w   (msg_save_col).w
        clr.w   (msg_save_row).w
        move.w  (msg_width).w,d0
        add.w   d0,d0
        subq.w  #2,d0
        move.w  d0,(msg_save_last_col).w
        move.w  (msg_width).w,d0
        mulu.w  (msg_height).w,d0
        sub.w   (msg_width).w,d0
        add.w   d0,d0
        move.w  d0,(msg_save_last_row).w
        rts

        CODE    0x0A1466
| The exit of a phase that was cut short by a button.
| In: none. Out: D1 = -1, N set.
        CHANGES func_0A1466, d1
func_0A1466:
        moveq   #-1,d1
        rts

| The error exit of the set-up: routine_hook := no routine and the empty
| report; returns to the set-up's caller. In: none. Out: routine_hook.
        CHANGES func_0A146A
func_0A146A:
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
        rts

| The same exit for the text phase (a word longer than a whole line).
| In: none. Out: routine_hook.
        CHANGES func_0A147A
func_0A147A:
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
        rts
