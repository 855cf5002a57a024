| The pause's opening animation: two 16 x 16 sprites, the second the
| mirror image of the first, spiral inwards onto their places near the
| bottom left of the screen for at most 48 frames, appended to the frame's
| sprite table after its last entry. The rest of the game stands still
| meanwhile; only the vertical-blank handler runs.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BC324
| The opening animation: writes the scroll registers, sends the sprite
| picture to VRAM $B720 (tile $5B9) through the DMA queue at once, appends
| the two entries and then, each frame, places both sprites, sends the
| sprite table up to the second entry and tests the accepted buttons.
| In: none. Out: D0 = 1 with Z clear when an accepted button cut the
| animation short; D0 = 0 with Z set when it ran to its end or found no
| two free entries. Clobbers D1-D3, D5-D7, A0-A2, A5.
        CHANGES func_0BC324, d0, d1, d2, d3, d5, d6, d7, a0, a1, a2, a5, func_0B5AE6, func_0B5C3C, func_0B5E08, func_0B61C0, func_0B64E0, func_0A16FC
func_0BC324:
        bsr.w   func_0B5AE6                | horizontal scroll
        bsr.w   func_0B5C3C                | vertical scroll
        move.l  #pause_sprite_picture,d0
        move.l  #0xB720,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #64,d3                     | words
        bsr.w   func_0B5C7C                | queue the picture
        bsr.w   func_0B5D3E                | and send it now
        bsr.w   func_0BC424                | two entries after the list's end
        beq.w   .none
        lea     8(a0),a1                   | the second entry
        move.w  #0x0500,d0
        move.b  d7,d0
        move.w  d0,2(a0)                   | 2 x 2 cells, linked to the second
        move.w  #0x85B9,4(a0)              | priority, tile $5B9
        move.w  #0x0500,2(a1)              | 2 x 2 cells, the end of the list
        move.w  #0x8DB9,4(a1)              | the same, mirrored
        move.w  #384,(shared_params).w     | the first sprite's angle
        move.w  #256,(shared_params+4).w   | the second sprite's angle
        move.w  #48,(shared_params+8).w    | the radius, and frames left
.frame:
        bsr.w   func_0B61C0                | wait for the vertical blank
        move.w  #140,(shared_params+12).w  | the first sprite's centre
        move.w  #320,(shared_params+16).w
        move.w  (shared_params).w,d6
        move.w  (shared_params+8).w,d7
        movea.l a0,a2
        bsr.w   func_0BC408
        move.w  #156,(shared_params+12).w  | the second sprite's centre
        move.w  #328,(shared_params+16).w
        move.w  (shared_params+4).w,d6
        move.w  (shared_params+8).w,d7
        movea.l a1,a2
        bsr.w   func_0BC408
| The table from its start to the end of the second entry, in words: the
| entry's address is the sign-extended RAM pointer, so only the low word
| of the difference counts.
        move.l  #sprite_table&0xFFFFFF,d0
        move.l  #0xB000,d1
        move.l  #0x40000080,d2             | VRAM write
        move.l  a1,d3
        addq.l  #8,d3
        subi.l  #sprite_table&0xFFFFFF,d3
        lsr.w   #1,d3
        bsr.w   func_0B5E08                | immediate DMA
        addq.w  #8,(shared_params).w
        andi.w  #0x1FF,(shared_params).w
        addq.w  #8,(shared_params+4).w
        andi.w  #0x1FF,(shared_params+4).w
        subq.w  #1,(shared_params+8).w
        beq.s   .none
        jsr     (func_0A16FC).l            | Z set: no accepted button
        beq.s   .frame
        moveq   #1,d0
        rts
.none:
        moveq   #0,d0
        rts

| Places one sprite on its spiral: the angle's two components times the
| radius (doubled, in the high words) are added to the centre.
| In: A2 = the sprite's entry, D6 = angle (512 to a turn), D7 = radius,
| shared_params +12/+16 = the centre X/Y. Out: shared_params +12/+16 and
| the entry's X (+6) and Y (+0) = the sprite's place. Clobbers D0-D3, D5,
| D6, A5, through the sine/cosine service, and what that service changes
| for an angle outside 0-511.
        CHANGES func_0BC408, d0, d1, d2, d3, d5, d6, a5, func_0B64E0
func_0BC408:
        bsr.w   func_0B64E0                | sine/cosine times the radius
        swap    d2
        swap    d3
        add.w   d2,(shared_params+12).w
        add.w   d3,(shared_params+16).w
        move.w  (shared_params+12).w,6(a2)
        move.w  (shared_params+16).w,(a2)
        rts

| Appends two entries to the sprite table's list. The list is walked in
| table order, not by its links (the sprite build leaves each entry linked
| to the next): the first entry whose link is 0 is the end; the entry after
| it is linked to, and the one after that ends the list (its link is set
| by the caller). In: none. Out: Z clear, A0 = the first new entry, D7 =
| the second's index; or, when fewer than two entries are left after the
| end (the end's link may then already point at entry 79), D0 = 0 with Z
| set. Clobbers A0, D7.
        CHANGES func_0BC424, d0, d7, a0
func_0BC424:
        lea     (sprite_table).w,a0
        moveq   #0,d7
.scan:
        tst.b   3(a0)
        beq.s   .end
        addq.w  #8,a0
        addq.w  #1,d7
        cmpi.w  #80,d7
        bne.s   .scan
.fail:
        moveq   #0,d0
        rts
.end:
        addq.w  #1,d7
        cmpi.w  #80,d7
        beq.s   .fail
        move.b  d7,3(a0)
        addq.w  #8,a0
        addq.w  #1,d7
        cmpi.w  #80,d7
        beq.s   .fail
        rts
