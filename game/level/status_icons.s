| The status bar's three icon slots (the level item, the icon value and the
| icon kind). A picture is composed in RAM with its transparent pixels
| turned to colour 14, the background of an empty slot, and uploaded by the
| DMA queue. A new picture shows under a checkerboard of colour 14 for five
| frames before it shows clean; a removed one is shaded for five frames and
| its slot then filled with colour 14. One countdown serves all three
| slots, and a slot's shown value is committed only once it has run out.
| The slot steps return through the map collision's bare return.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BBF82
| The level item's slot: its picture, then the item is marked shown once
| the shading is over. In: none. Clobbers D0-D7, A4, A5.
        CHANGES func_0BBF82, d1, a5, func_0BC0EA
func_0BBF82:
        movea.l #level_item_picture,a5
        move.w  #0xFD20,d1
        bsr.w   func_0BC0EA
        tst.l   (sbw_shade_picture).w
        bne.s   .out
        st      (level_loop_flags+1).w
.out:   jmp     func_0B98FC(pc)

        CODE    0x0BBFA0
| The icon value's slot. A removal (wanted value 0) shades the shown value's
| picture first; while any shading runs it only counts down, and at the
| end fills the slot and commits. Values $80-$FF show the gauge picture,
| others their entry of icon_value_pictures.
| In: none. Clobbers D0-D7, A4, A5.
        CHANGES func_0BBFA0, d0, d1, a5, func_0BC0EA, func_0BBF56, func_0BC0C8, func_0BC0D6
func_0BBFA0:
        moveq   #0,d0
        move.b  (sb_icon_value).w,d0
        bne.s   .picture
        tst.l   (sbw_shade_picture).w
        beq.s   .removing
        st      (sbw_step_flag).w
        subq.b  #1,(sbw_shade_count).w
        bne.s   .out
        clr.l   (sbw_shade_picture).w
        move.b  (sb_icon_value).w,(sb_icon_value_shown).w
        jmp     (func_0BBF56).l
.removing:
        move.b  (sb_icon_value_shown).w,d0
.picture:
        tst.b   d0
        bpl.w   func_0BC0C8
        movea.l #gauge_picture,a5
        move.w  #0xFDA0,d1
        bra.w   func_0BC0D6
.out:   jmp     (func_0B98FC).l

        CODE    0x0BBFE6
| The icon kind's slot. A removal (wanted kind 0) shades the shown kind's
| picture first; while any shading runs it only counts down, and at the
| end fills the slot and commits.
| In: none. Clobbers D0-D7, A4, A5.
        CHANGES func_0BBFE6, d0, d1, a5, func_0BC0EA, func_0BBF40
func_0BBFE6:
        moveq   #0,d0
        move.b  (sb_icon_kind).w,d0
        bne.s   .picture
        tst.l   (sbw_shade_picture).w
        beq.s   .removing
        st      (sbw_step_flag).w
        subq.b  #1,(sbw_shade_count).w
        bne.s   .out
        clr.l   (sbw_shade_picture).w
        move.b  (sb_icon_kind).w,(sb_icon_kind_shown).w
        jmp     (func_0BBF40).l
.removing:
        move.b  (sb_icon_kind_shown).w,d0
.picture:
        add.w   d0,d0
        add.w   d0,d0
        movea.l icon_kind_pictures(pc,d0.w),a5
        move.w  #0xFE20,d1
        bsr.w   func_0BC0EA
        tst.l   (sbw_shade_picture).w
        bne.s   .out
        move.b  (sb_icon_kind).w,(sb_icon_kind_shown).w
.out:   jmp     (func_0B98FC).l

        CODE    0x0BC0C8
| The icon value's picture from icon_value_pictures, then on into the
| composer step. In: D0 = the value. Out: A5 = the picture, D1 = its slot.
        CHANGES func_0BC0C8, d0, d1, a5, func_0BC0D6
func_0BC0C8:
        lsl.w   #2,d0
        lea     icon_value_pictures(pc),a5
        movea.l 0(a5,d0.w),a5
        move.w  #0xFDA0,d1

| The icon value's composer step; the shown value is committed once the
| shading is over. In: A5 = the picture, D1 = the slot.
| Clobbers D0, D2-D7, A4, A5.
        CHANGES func_0BC0D6, func_0BC0EA
func_0BC0D6:
        bsr.w   func_0BC0EA
        tst.l   (sbw_shade_picture).w
        bne.s   .out
        move.b  (sb_icon_value).w,(sb_icon_value_shown).w
.out:   jmp     func_0B98FC(pc)

        CODE    0x0BC0EA
| One frame of a slot's picture: a picture not being shaded starts its
| five shaded frames; the one being shaded counts down and, when the count
| has run out, is composed clean and the state goes idle. A composed
| picture has every transparent pixel turned to colour 14; shaded, its even
| rows also get colour 14 in every left pixel and its odd rows in every
| right pixel, a checkerboard. The 128 bytes are queued for VRAM.
| In: A5 = the picture (128 bytes), D1 = its VRAM address.
| Out: D1 kept. Clobbers D0, D2-D7, A4, A5.
        CHANGES func_0BC0EA, d0, d2, d3, d4, d5, d6, d7, a4, a5
func_0BC0EA:
        st      (sbw_step_flag).w
        cmpa.l  (sbw_shade_picture).w,a5
        bne.s   .start
        tst.b   (sbw_shade_count).w
        beq.s   .clean
        subq.b  #1,(sbw_shade_count).w
        bne.s   .wait
.clean: moveq   #-1,d7
        moveq   #0,d6
        clr.l   (sbw_shade_picture).w
        bra.s   .compose
.wait:  rts
.start: move.l  #0xF0F00F0F,d7
        move.l  #0x0E0EE0E0,d6
        move.b  #5,(sbw_shade_count).w
        move.l  a5,(sbw_shade_picture).w
.compose:
        move.l  d1,-(sp)
        lea     (status_icon_buffer).w,a4
        moveq   #31,d5                     | 32 rows of 4 bytes
.row:   moveq   #3,d4
.byte:  move.b  (a5)+,d0
        move.b  d0,d2
        andi.b  #0xF0,d2
        bne.s   .right
        ori.b   #0xE0,d0
.right: move.b  d0,d2
        andi.b  #0x0F,d2
        bne.s   .mask
        ori.b   #0x0E,d0
.mask:  and.b   d7,d0
        or.b    d6,d0
        move.b  d0,(a4)+
        dbf     d4,.byte
        swap    d7                         | the other pixel of each pair next row
        swap    d6
        dbf     d5,.row
        move.l  (sp)+,d1
        move.l  #0x00FFDB40,d0             | status_icon_buffer
        move.l  #0x40000080,d2
        moveq   #64,d3
        jmp     func_0B5C7C(pc)
