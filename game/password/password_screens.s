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

        CODE    0x0C1590
| Clears the password screens' area, $FF3E00-$FF406D.
| In: none. Out: A0 = $FF406E, D0 = 0, D1.w = $FFFF.
func_0C1590:
        lea     (password_screen_record).l,a0
        moveq   #0,d0
        move.w  #password_area_words-1,d1
.clear: move.w  d0,(a0)+
        dbf     d1,.clear
        rts
        ENDS_AT func_0C1590, 0x0C1590, 0x0C15A4

        CODE    0x0C15BE
| One attribute word per password character, from password_page_text_attrs
| by the code's bits 7-5.
| In: password_chars. Out: password_glyph_attrs, A0 past password_chars,
| A1 past the words, D2 = $0000FFFF. Clobbers D1.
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
