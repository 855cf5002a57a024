| The level status bar's set-up: the markers that make the first update
| draw every value, the status-bar art through the DMA queue, the icon
| slots and the progress tile filled with colour 14, the fixed name-table
| cells of the window plane, then the first update. The map screen has its
| own status line instead.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BB61A
| Draws the first 6 cells of hud_extra_layout_table, all 12 while the
| progress byte $FFFCDA is set.
| In: A6 = VDP data port. Clobbers D0, D1, D5, D6, D7, A0.
        CHANGES func_0BB61A, d0, d1, d5, d6, d7, a0
func_0BB61A:
        lea     hud_extra_layout_table(pc),a0
        moveq   #5,d5
        tst.b   (progress_vars+4).w
        beq.s   .cell
        moveq   #11,d5
.cell:  move.w  (a0)+,d6
        move.w  (a0)+,d7
        bsr.w   func_0BBC7A
        dbf     d5,.cell
        rts

| Sets the status bar up at a level's start (display off) and falls into
| its first update, which returns for it. In map mode (level 0) it goes on
| at the map screen's status line, which returns for it, and does nothing
| else.
| In: A6 = VDP data port. Clobbers D0-D7, A0-A5, USP (through the update).
        CHANGES func_0BB636, d0, d1, d2, d3, d6, d7, a0, func_0BBF40, func_0BBF56, func_0BBF6C, func_0B5EBC, func_0BBC7A, func_0BB61A, func_0BB724, func_0A22A4
func_0BB636:
        tst.w   (level_number).w
        bne.s   .level
        jmp     (func_0A22A4).l
.level: move.b  #0x80,(sb_character).w     | neither character: the update redraws all
        st      (sb_score).w
        st      (sb_counter).w
        st      (sb_protect_count).w
        clr.b   (sb_icon_kind_shown).w
        clr.b   (sb_icon_value_shown).w
        clr.b   (sb_icon_kind).w
        clr.b   (sb_icon_value).w
        clr.b   (sb_fuel).w
        clr.b   (sb_gauge_level).w
        clr.b   (level_loop_flags+1).w     | the level item's picture not shown
        clr.b   (sb_progress).w
        move.w  #0x8000,(text_attr).w
        move.w  #0xD000,(text_layout+6).w  | the window plane's name table
| The art, queued for the next flush; the queue keeps D2.
        move.l  #0x40000080,d2
        move.l  #status_bar_art_1,d0
        move.w  #0xB280,d1
        move.w  #0x100,d3
        jsr     (func_0B5C7C).l
        move.l  #status_bar_art_2,d0
        move.w  #0xB480,d1
        move.w  #0x80,d3
        jsr     (func_0B5C7C).l
        move.l  #status_bar_art_3,d0
        move.w  #0xFF00,d1
        move.w  #0x40,d3
        jsr     (func_0B5C7C).l
        move.l  #status_bar_art_4,d0
        move.w  #0xFF80,d1
        move.w  #0x40,d3
        jsr     (func_0B5C7C).l
| The three icon slots and the progress tile in colour 14.
        bsr.w   func_0BBF40
        bsr.w   func_0BBF56
        bsr.w   func_0BBF6C
        move.l  #0xFEA0,d0
        moveq   #-18,d1                    | $EE
        move.l  #0x40000080,d2
        moveq   #32,d3
        jsr     (func_0B5EBC).l
| The fixed cells: the layout table, the extra layout, tile $7F7 and the
| progress tile.
        lea     hud_layout_table(pc),a0
        moveq   #11,d5
.cell:  move.w  (a0)+,d6
        move.w  (a0)+,d7
        bsr.w   func_0BBC7A
        dbf     d5,.cell
        bsr.w   func_0BB61A
        move.w  #0x87F7,d6
        moveq   #54,d7                     | row 0, column 27
        bsr.w   func_0BBC7A
        move.w  #0x87F5,d6
        move.w  #182,d7                    | row 1, column 27
        bsr.w   func_0BBC7A

        CODE    0x0BBF40
| Fills the icon kind slot (VRAM $FE20, 128 bytes) with colour 14; the
| fill returns for it.
| In: A6 = VDP data port. Clobbers D0-D4.
        CHANGES func_0BBF40, d0, d1, d2, d3, func_0B5EBC
func_0BBF40:
        move.l  #0xFE20,d0
        moveq   #-18,d1                    | $EE
        move.l  #0x40000080,d2
        move.w  #128,d3
        jmp     func_0B5EBC(pc)

| Fills the icon value slot (VRAM $FDA0, 128 bytes) with colour 14.
| In: A6 = VDP data port. Clobbers D0-D4.
        CHANGES func_0BBF56, d0, d1, d2, d3, func_0B5EBC
func_0BBF56:
        move.l  #0xFDA0,d0
        moveq   #-18,d1
        move.l  #0x40000080,d2
        move.w  #128,d3
        jmp     func_0B5EBC(pc)

| Fills the level-item icon slot (VRAM $FD20, 128 bytes) with colour 14.
| In: A6 = VDP data port. Clobbers D0-D4.
        CHANGES func_0BBF6C, d0, d1, d2, d3, func_0B5EBC
func_0BBF6C:
        move.l  #0xFD20,d0
        moveq   #-18,d1
        move.l  #0x40000080,d2
        move.w  #128,d3
        jmp     func_0B5EBC(pc)
