| The password screens' shared routines: the clear of their RAM area, and the
| display screen, which shows the password of the current progress in a
| message window as 22 large glyphs and their attribute words.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C147E
| The password display, run by the message window before it types one of
| the two password messages: the area cleared, the glyphs' fill colours
| set (8 behind a character, 14 behind an empty position), the password
| built, its characters drawn into tiles 1-88 and their attribute words
| written. No frame wait, no palette, plane or sprite write.
| In: none. Out: password_chars, VRAM $0020-$0B1F, password_glyph_attrs.
| Keeps every register.
        CHANGES func_0C147E
func_0C147E:
        movem.l d0-d7/a0-a6,-(sp)
        bsr.w   func_0C1590
        move.w  #0x8008,(password_glyph_fill).l
        move.w  #0xE00E,(password_empty_fill).l
        bsr.w   func_0C2B30
        lea     (vdp_data_port).l,a6
        moveq   #0x20,d0                   | slot 0 at tile 1
        bsr.w   func_0C21A6
        bsr.w   func_0C15BE
        movem.l (sp)+,d0-d7/a0-a6
        rts
        ENDS_AT func_0C147E, 0x0C147E, 0x0C14B0

        CODE    0x0C14B0
| The password entry screen: fades the front end's screen out, builds the
| keyboard screen (font, cleared area, cursor at the top-left key, the
| flying glyph parked off screen, the companion waiting off to the right,
| the characters of password_chars dropping into their slots) and fades it
| in, then runs its own frame loop until a key action sets
| password_leave_flag. No music is started. The frame that sets the flag
| is completed, its message included.
| In: none. Out: password_leave_flag, password_chars.
| Keeps D0-D7 and A0-A6 (saved at entry, restored at the exit). USP is
| not among them: a frame's message (the message window) may change it.
        CHANGES func_0C14B0, usp
func_0C14B0:
        movem.l d0-d7/a0-a6,-(sp)
        lea     (vdp_data_port).l,a6
        jsr     (func_0B6B38).l            | fade the old screen out
        bsr.w   func_0C1E7A
        jsr     (func_0B5A64).l            | the font
        bsr.w   func_0C1590
        move.w  #40,(password_cursor_x).l
        move.w  #16,(password_cursor_y).l
        move.w  #0xFFE0,(password_glyph_x).l
        move.w  #0xFFE0,(password_glyph_y).l
        clr.b   (presentation_state).w
        move.b  #12,(password_companion_state).l
        move.w  #9000,(password_companion_timer).l
        move.w  #321,(password_companion_x).l
        move.w  #136,(password_companion_y).l
        bsr.w   func_0C1E36
        bsr.w   func_0C1E9A
        moveq   #0x20,d0                   | slot 0 at tile 1
        bsr.w   func_0C21A6
        bsr.w   func_0C226C
        bsr.w   func_0C1782
        bsr.w   func_0C17A0
        bsr.w   func_0C2508
        bsr.w   func_0C1FA6
        jsr     (func_0B697C).l            | fade the screen in
        bsr.w   func_0C1E7A
.frame: jsr     (func_0B61C0).l
        addq.w  #1,(loop_frame_counter).w
        bsr.w   func_0C15A4                | last frame's sprites first
        bsr.w   func_0C188C
        bsr.w   func_0C198E
        bsr.w   func_0C1A3E
        bsr.w   func_0C1AC8
        bsr.w   func_0C1C66
        bsr.w   func_0C1D18
        bsr.w   func_0C248A
        bsr.w   func_0C15EA
        bsr.w   func_0C1810
        tst.l   (sequence_pointer).w
        beq.s   .leave
        move.w  #0xE000,(text_attr).w
        jsr     (func_0A08A8).l
.leave: tst.b   (password_leave_flag).l
        beq.s   .frame
        movem.l (sp)+,d0-d7/a0-a6
        rts
        ENDS_AT func_0C14B0, 0x0C14B0, 0x0C1590

        CODE    0x0C1590
| Clears the password screens' area, $FF3E00-$FF406D.
| In: none. Out: A0 = $FF406E, D0 = 0, D1.w = $FFFF.
        CHANGES func_0C1590, d0, d1, a0
func_0C1590:
        lea     (password_screen_record).l,a0
        moveq   #0,d0
        move.w  #password_area_words-1,d1
.clear: move.w  d0,(a0)+
        dbf     d1,.clear
        rts
        ENDS_AT func_0C1590, 0x0C1590, 0x0C15A4

        CODE    0x0C15A4
| Sends sprite entries 0-27 to the sprite attribute table at VRAM $B000
| at once (entry 28 stays in RAM).
| In: sprite_table. Out: none. Clobbers D0-D3 and what the DMA clobbers.
        CHANGES func_0C15A4, d0, d1, d2, d3, func_0B5E08
func_0C15A4:
        move.l  #sprite_table,d0
        move.w  #0xB000,d1
        move.l  #0x40000080,d2
        moveq   #112,d3
        jsr     (func_0B5E08).l
        rts
        ENDS_AT func_0C15A4, 0x0C15A4, 0x0C15BE

        CODE    0x0C15BE
| One attribute word per password character, from password_page_text_attrs
| by the code's bits 7-5.
| In: password_chars. Out: password_glyph_attrs, A0 past password_chars,
| A1 past the words, D2 = $0000FFFF. Clobbers D1.
        CHANGES func_0C15BE, d1, d2, a0, a1
func_0C15BE:
        lea     (password_chars).w,a0
        lea     (password_glyph_attrs).w,a1
        moveq   #21,d2
.char:  move.b  (a0)+,d1
        andi.w  #0xE0,d1
        lsr.w   #4,d1
        move.w  password_page_text_attrs(pc,d1.w),(a1)+
        dbf     d2,.char
        rts
        ENDS_AT func_0C15BE, 0x0C15BE, 0x0C15DA

        CODE    0x0C1760
| Sends companion frame D0 (9 tiles) to VRAM $2120 at once.
| In: D0.w = frame number, unsigned. Clobbers D0-D3 and what the DMA clobbers.
        CHANGES func_0C1760, d0, d1, d2, d3, func_0B5E08
func_0C1760:
        mulu.w  #288,d0
        addi.l  #password_companion_frames,d0
        move.l  #0x2120,d1
        move.l  #0x40000080,d2
        move.w  #144,d3
        jsr     (func_0B5E08).l
        rts
        ENDS_AT func_0C1760, 0x0C1760, 0x0C1782

        CODE    0x0C1782
| Sends the cursor's 16 tiles to VRAM $1B20 at once.
| In: none. Clobbers D0-D3 and what the DMA clobbers.
        CHANGES func_0C1782, d0, d1, d2, d3, func_0B5E08
func_0C1782:
        move.l  #password_cursor_tiles,d0
        move.l  #0x1B20,d1
        move.l  #0x40000080,d2
        move.w  #256,d3
        jsr     (func_0B5E08).l
        rts
        ENDS_AT func_0C1782, 0x0C1782, 0x0C17A0

        CODE    0x0C17A0
| Sends the slot marker's 4 tiles to VRAM $1D20 at once.
| In: none. Clobbers D0-D3 and what the DMA clobbers.
        CHANGES func_0C17A0, d0, d1, d2, d3, func_0B5E08
func_0C17A0:
        move.l  #password_marker_tiles,d0
        move.l  #0x1D20,d1
        move.l  #0x40000080,d2
        move.w  #64,d3
        jsr     (func_0B5E08).l
        rts
        ENDS_AT func_0C17A0, 0x0C17A0, 0x0C17BE

        CODE    0x0C17F2
| Copies the picked glyph (VRAM $1DA0) into the glyph of slot
| password_entry_index, inside VRAM.
| In: A6 = the data port. Out: D1 = the slot's VRAM address.
| Clobbers D0, D2-D4.
        CHANGES func_0C17F2, d0, d1, d3, func_0B5F5E
func_0C17F2:
        move.w  #0x1DA0,d0
        moveq   #0,d1
        move.b  (password_entry_index).l,d1
        lsl.w   #7,d1
        addi.w  #0x20,d1
        move.w  #128,d3
        jsr     (func_0B5F5E).l
        rts
        ENDS_AT func_0C17F2, 0x0C17F2, 0x0C1810
