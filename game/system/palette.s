| Palettes: the game never writes colours straight to CRAM. It keeps a
| shadow of the 64 colours, changes the shadow by fades (every component one
| unit toward its target per step, seven steps), and once a frame the upload
| queues a DMA of what changed. The palette modes are fade set-ups with a
| target of their own (a fixed fade-out palette, brightened or grey-level
| copies of the wanted lines). Line 3 flashes while the player is
| invulnerable.
|
| Colours are VDP colour words: red in bits 1-3, green 5-7, blue 9-11. A
| step word holds the direction in its high byte ($FF: the component rises)
| and in its low byte the step mask, one bit per step from bit 7 down.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B687E
| The palette upload: all 64 colours in one queued transfer when the
| palette is dirty (no flash that frame), else the lines whose bit is set
| in palette_flags; line 3 from the flash table while the player flashes
| in a level, with bit 3 set again so that the first frame after the flash
| sends the shadow's line 3. The shadow's addresses are loaded
| sign-extended ($FFFF6A58); the queue keeps 24 bits.
| In: palette_dirty, palette_flags, the flash conditions. Out: transfers
| queued. Clobbers D0-D3 (and A0 with the flash).
        CHANGES func_0B687E, d0, d1, d2, d3, a0, func_0B5C7C, func_0B6964
func_0B687E:
        move.l  #0xC0000080,d2             | CRAM write by DMA; the queue keeps it
        tst.b   (palette_dirty).w
        beq.s   .lines
        move.l  #palette_shadow-0x1000000,d0     | sign-extended: $FFFF6A58
        moveq   #0,d1
        moveq   #64,d3
        bsr.w   func_0B5C7C                | queue the transfer
        clr.b   (palette_dirty).w
        clr.b   (palette_flags).w
        rts
.lines: move.w  #16,d3
        btst    #0,(palette_flags).w
        beq.s   .line1
        move.l  #palette_shadow-0x1000000,d0
        moveq   #0,d1
        bsr.w   func_0B5C7C
        bclr    #0,(palette_flags).w
.line1:
        btst    #1,(palette_flags).w
        beq.s   .line2
        move.l  #palette_shadow+32-0x1000000,d0
        moveq   #32,d1
        bsr.w   func_0B5C7C
        bclr    #1,(palette_flags).w
.line2:
        btst    #2,(palette_flags).w
        beq.s   .line3
        move.l  #palette_shadow+64-0x1000000,d0
        moveq   #64,d1
        bsr.w   func_0B5C7C
        bclr    #2,(palette_flags).w
.line3:
        tst.b   (presentation_state).w     | the flash: in a level,
        ble.s   .shadow
        movea.l (player_object_ptr).w,a0
        tst.w   object_invuln_timer(a0)    | while the player is invulnerable,
        beq.s   .shadow
        tst.b   (sprite_attr_mode).w
        bne.s   .shadow
        cmpi.b  #2,(palette_mode).w
        beq.s   .shadow
        move.w  (frame_counter).w,d0
        andi.w  #6,d0                      | a new line every second frame
        add.w   d0,d0
        lea     (palette_flash_table).l,a0
        move.l  0(a0,d0.w),d0
        bsr.w   func_0B6964
        bset    #3,(palette_flags).w       | the shadow's line 3 after the flash
        rts
.shadow:
        btst    #3,(palette_flags).w
        beq.w   func_0B697A
        move.l  #palette_shadow+96-0x1000000,d0
        bra.w   func_0B6964

        CODE    0x0B6964
| Queues line 3 from the 16 colours at D0 and clears its bit.
| In: D0 = the colours. Out: D1 = 96, D2 = the CRAM command bits, D3.w = 16.
        CHANGES func_0B6964, d1, d2, d3, func_0B5C7C
func_0B6964:
        moveq   #96,d1
        move.l  #0xC0000080,d2
        move.w  #16,d3
        bsr.w   func_0B5C7C
        bclr    #3,(palette_flags).w

| The upload's shared exit.
        CHANGES func_0B697A
func_0B697A:
        rts

| Fade to the lines at palette_source_ptrs (palette mode 0).
        CHANGES func_0B697C, d0, d1, d2, d3, d7
func_0B697C:
        clr.b   (palette_mode).w

| Fade set-up: the step words of all four lines from the shadow's colours
| toward the source lines; seven steps to run, all colours to upload.
| In: palette_source_ptrs, palette_shadow. Out: palette_step_buffer,
| palette_fade_count = 7, palette_dirty = $FF. Clobbers D0-D3, D7.
        CHANGES func_0B6980, d0, d1, d2, d3, d7
func_0B6980:
        movem.l a0/a3-a5,-(sp)
        lea     fade_step_table(pc),a3
        lea     (palette_shadow).l,a4
        lea     (palette_step_buffer).l,a5
        movea.l (palette_source_ptrs+0).w,a0
        bsr.s   func_0B69BC
        movea.l (palette_source_ptrs+4).w,a0
        bsr.s   func_0B69BC
        movea.l (palette_source_ptrs+8).w,a0
        bsr.s   func_0B69BC
        movea.l (palette_source_ptrs+12).w,a0
        bsr.s   func_0B69BC
        move.b  #7,(palette_fade_count).w
        st.b    (palette_dirty).w
        movem.l (sp)+,a0/a3-a5
        rts

| One line of the fade set-up: for each colour and component, the
| distance from the current colour to the target indexes fade_step_table
| for the step mask; the direction is $FF when the component rises.
| In: A0 = target line, A4 = current colours, A5 = step words, A3 =
| fade_step_table. Out: A0 and A4 + 32, A5 + 96, D7 = $FFFF. Clobbers D0-D3.
        CHANGES func_0B69BC, d0, d1, d2, d3, d7, a0, a4, a5
func_0B69BC:
        moveq   #15,d7
.colour:
        move.w  (a0)+,d0                   | the target
        move.w  (a4)+,d1                   | the colour now
        move.w  d0,d2                      | red
        lsr.w   #1,d2
        andi.w  #0xF,d2
        move.w  d1,d3
        lsr.w   #1,d3
        andi.w  #0xF,d3
        clr.w   (a5)+
        sub.w   d2,d3
        bpl.s   .red
        st.b    -2(a5)                     | it rises
        neg.w   d3
.red:    move.b  0(a3,d3.w),-1(a5)          | the step mask of its distance
        move.w  d0,d2                      | green
        lsr.w   #5,d2
        andi.w  #0xF,d2
        move.w  d1,d3
        lsr.w   #5,d3
        andi.w  #0xF,d3
        clr.w   (a5)+
        sub.w   d2,d3
        bpl.s   .green
        st.b    -2(a5)                     | it rises
        neg.w   d3
.green:  move.b  0(a3,d3.w),-1(a5)          | the step mask of its distance
        move.w  d0,d2                      | blue
        lsr.w   #8,d2
        lsr.w   #1,d2
        andi.w  #0xF,d2
        move.w  d1,d3
        lsr.w   #8,d3
        lsr.w   #1,d3
        andi.w  #0xF,d3
        clr.w   (a5)+
        sub.w   d2,d3
        bpl.s   .blue
        st.b    -2(a5)                     | it rises
        neg.w   d3
.blue:   move.b  0(a3,d3.w),-1(a5)          | the step mask of its distance
        dbf     d7,.colour
        rts

        CODE    0x0B6A3A
| Clears the palette shadow; nothing is marked for upload.
| Out: A0, D7 changed.
        CHANGES func_0B6A3A, d7, a0
func_0B6A3A:
        lea     (palette_shadow).l,a0
        moveq   #31,d7
.clear: clr.l   (a0)+
        dbf     d7,.clear
        rts

| One fade step, on every second frame in map mode and every fourth
| elsewhere: each component whose step mask gives a 1 bit (shifted out of
| the mask's byte) moves one unit in its direction; the masks keep each
| component in its bits.
| In: palette_fade_count, frame_counter, game_mode. Out: the shadow, the
| step words, the count - 1, palette_dirty. Clobbers D0-D7, A0, A1.
        CHANGES func_0B6A4A, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1
func_0B6A4A:
        tst.b   (palette_fade_count).w
        bne.s   .running
.done:  rts
.running:
        move.w  (frame_counter).w,d0
        moveq   #3,d1
        tst.b   (game_mode).l
        bne.s   .pace
        moveq   #1,d1                      | map mode: twice the pace
.pace:  and.w   d1,d0
        bne.s   .done
        lea     (palette_shadow).l,a0
        lea     (palette_step_buffer).l,a1
        move.w  #2,d3                      | the units of red, green, blue
        move.w  #0x20,d4
        move.w  #0x200,d5
        moveq   #63,d7
.colour:
        move.w  (a0),d0
        move.w  d0,d1
        move.w  d0,d2
        move.w  (a1)+,d6                   | red
        add.b   d6,d6                      | the mask's next bit
        bcc.s   .red
        tst.w   d6
        bmi.s   .red_up
        sub.w   d3,d0
        bra.s   .red
.red_up: add.w   d3,d0
.red:    move.b  d6,-1(a1)
        move.w  (a1)+,d6                   | green
        add.b   d6,d6                      | the mask's next bit
        bcc.s   .green
        tst.w   d6
        bmi.s   .green_up
        sub.w   d4,d1
        bra.s   .green
.green_up: add.w   d4,d1
.green:  move.b  d6,-1(a1)
        move.w  (a1)+,d6                   | blue
        add.b   d6,d6                      | the mask's next bit
        bcc.s   .blue
        tst.w   d6
        bmi.s   .blue_up
        sub.w   d5,d2
        bra.s   .blue
.blue_up: add.w   d5,d2
.blue:   move.b  d6,-1(a1)
        andi.w  #0xE,d0
        andi.w  #0xE0,d1
        andi.w  #0xE00,d2
        or.w    d1,d0
        or.w    d2,d0
        move.w  d0,(a0)+
        dbf     d7,.colour
        subq.b  #1,(palette_fade_count).w
        st.b    (palette_dirty).w
        rts

        CODE    0x0B6AE4
| Sets the four source lines at once into the shadow and marks everything
| for upload; a running fade goes on from the new colours.
| Out: A0, A1, D7 changed.
        CHANGES func_0B6AE4, d7, a0, a1
func_0B6AE4:
        lea     (palette_shadow).l,a1
        movea.l (palette_source_ptrs+0).w,a0
        moveq   #15,d7
.line0: move.w  (a0)+,(a1)+
        dbf     d7,.line0
        movea.l (palette_source_ptrs+4).w,a0
        moveq   #15,d7
.line1: move.w  (a0)+,(a1)+
        dbf     d7,.line1
        movea.l (palette_source_ptrs+8).w,a0
        moveq   #15,d7
.line2: move.w  (a0)+,(a1)+
        dbf     d7,.line2
        movea.l (palette_source_ptrs+12).w,a0
        moveq   #15,d7
.line3: move.w  (a0)+,(a1)+
        dbf     d7,.line3
        st.b    (palette_dirty).w
        st.b    (palette_flags).w
        rts

| Fades all four lines to the one palette at A0 (the mode is kept).
        CHANGES func_0B6B24, func_0B6980
func_0B6B24:
        move.l  a0,(palette_source_ptrs).w
        move.l  a0,(palette_source_ptrs+4).w
        move.l  a0,(palette_source_ptrs+8).w
        move.l  a0,(palette_source_ptrs+12).w
        bra.w   func_0B6980

| Palette mode 1: fades all lines to fade_out_palette.
        CHANGES func_0B6B38, a0, func_0B6B24
func_0B6B38:
        move.b  #1,(palette_mode).w
        lea     fade_out_palette(pc),a0
        bra.s   func_0B6B24

        CODE    0x0B6B90
| Palette mode 3: palette_ram's lines from the grey levels of the source
| lines, each made a colour by the cartridge's fragment for the mode, then
| the fade to them. In: palette_source_ptrs. Out: see func_0B6C2E; A0-A2
| kept. Clobbers D0-D4, D7 and what the fragment changes (cartridge code
| with no routine of its own).
        CHANGES func_0B6B90, d0, d1, d2, d3, d4, d7
func_0B6B90:
        movem.l a0-a2,-(sp)
        move.b  #3,(palette_mode).w
        lea     grey_fragment_mode3(pc),a2
        lea     (palette_ram).l,a0
        movea.l (palette_source_ptrs+0).w,a1
        bsr.w   func_0B6CB0
        movea.l (palette_source_ptrs+4).w,a1
        bsr.w   func_0B6CB0
        movea.l (palette_source_ptrs+8).w,a1
        bsr.w   func_0B6CB0
        movea.l (palette_source_ptrs+12).w,a1
        bsr.w   func_0B6CB0
        SPLIT   -12
        bra.s   func_0B6C2E

| Palette mode 4: palette_ram's lines are the source lines brightened by
| $222, then the fade to them. Out: see func_0B6C2E; A0-A2 kept. Clobbers
| D0-D4, D7.
        CHANGES func_0B6BC6, d0, d1, d2, d3, d4, d7
func_0B6BC6:
        movem.l a0-a2,-(sp)
        move.b  #4,(palette_mode).w
        move.w  #0x222,d0
        lea     (palette_ram).l,a0
        movea.l (palette_source_ptrs+0).w,a1
        bsr.w   func_0B6C56
        movea.l (palette_source_ptrs+4).w,a1
        bsr.w   func_0B6C56
        movea.l (palette_source_ptrs+8).w,a1
        bsr.w   func_0B6C56
        movea.l (palette_source_ptrs+12).w,a1
        bsr.w   func_0B6C56
        SPLIT   -12
        bra.s   func_0B6C2E

| Palette mode $FF: as mode 3 with the mode's own fragment; runs on into
| the modes' shared tail. Out: see func_0B6C2E; A0-A2 kept.
| And what the mode's colour fragment changes: cartridge code with no
| routine of its own.
        CHANGES func_0B6BFC, d0, d1, d2, d3, d4, d7
func_0B6BFC:
        movem.l a0-a2,-(sp)
        st.b    (palette_mode).w
        lea     grey_fragment_mode_ff(pc),a2
        lea     (palette_ram).l,a0
        movea.l (palette_source_ptrs+0).w,a1
        bsr.w   func_0B6CB0
        movea.l (palette_source_ptrs+4).w,a1
        bsr.w   func_0B6CB0
        movea.l (palette_source_ptrs+8).w,a1
        bsr.w   func_0B6CB0
        movea.l (palette_source_ptrs+12).w,a1
        SPLIT   -12                        | the saved A0-A2, at the run-on
        bsr.w   func_0B6CB0

| The palette modes' tail: the sources become palette_ram's lines, the
| mode's saved A0-A2 come back, and the fade is set up.
| In: A0-A2 saved on the stack by the mode. Out: palette_source_ptrs; as
| func_0B6980.
| A0-A2 come back from the stack as the mode's caller had them.
        CHANGES func_0B6C2E, func_0B6980
func_0B6C2E:
        move.l  #palette_ram,(palette_source_ptrs).w
        move.l  #palette_ram+32,(palette_source_ptrs+4).w
        move.l  #palette_ram+64,(palette_source_ptrs+8).w
        move.l  #palette_ram+96,(palette_source_ptrs+12).w
        movem.l (sp)+,a0-a2
        SPLIT   12
        bra.w   func_0B6980

| Brightens 16 colours by the colour in D0, each component clamped at its
| top (unsigned compares); black stays black.
| In: A1 = source, A0 = destination, D0.w = the colour to add. Out: A0 and
| A1 + 32, D7 = $FFFF. Clobbers D1-D4.
        CHANGES func_0B6C56, d1, d2, d3, d4, d7, a0, a1
func_0B6C56:
        moveq   #15,d7
.colour:
        moveq   #0,d1
        move.w  (a1)+,d1
        beq.s   .store
        move.w  d1,d2                      | blue
        andi.w  #0xE00,d2
        move.w  d0,d4
        andi.w  #0xE00,d4
        add.w   d4,d2
        cmpi.w  #0xE00,d2
        bls.s   .green
        move.w  #0xE00,d2
.green:
        move.w  d1,d3                      | green
        andi.w  #0xE0,d3
        move.w  d0,d4
        andi.w  #0xE0,d4
        add.w   d4,d3
        cmpi.w  #0xE0,d3
        bls.s   .red
        move.w  #0xE0,d3
.red:
        andi.w  #0xE,d1
        move.w  d0,d4
        andi.w  #0xE,d4
        add.w   d4,d1
        cmpi.w  #0xE,d1
        bls.s   .join
        move.w  #0xE,d1
.join:  or.w    d2,d1
        or.w    d3,d1
.store: move.w  d1,(a0)+
        dbf     d7,.colour
        rts

| The grey level of each of 16 colours: (red + green + blue + 3) / 3 in
| component units, made even; then a jump through A2 to the mode's
| fragment in the cartridge (run by the interpreter), which stores the
| colour at (A0)+, goes on with the loop here and returns to this
| routine's caller at the end.
| In: A1 = source, A0 = destination, A2 = the fragment. Out: as the
| fragment leaves it (A0 and A1 + 32 for the four calls of a mode).
| And what the mode's colour fragment changes: cartridge code with no
| routine of its own.
        CHANGES func_0B6CB0, d0, d1, d2, d7, a0, a1
        RANGED  func_0B6CB0
func_0B6CB0:
        moveq   #15,d7
.colour:
        moveq   #0,d0
        move.w  (a1)+,d0
        move.l  d0,d1
        move.l  d0,d2
        andi.w  #0xF00,d0
        lsr.w   #8,d0
        andi.w  #0xF0,d1
        lsr.w   #4,d1
        andi.w  #0xF,d2
        add.w   d1,d0
        add.w   d2,d0
        addq.w  #3,d0
        divu    #3,d0
        andi.w  #0xE,d0
        jmp     (a2)
