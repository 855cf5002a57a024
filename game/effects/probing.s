| The two effect kinds that look at the background under them, both fixed
| on the screen: kind 0, a short animation that ends as soon as the cell
| under it shows background graphics, and kind 1, a sprite drifting left
| and down that shows only over empty cells. The cell is read back from
| the planes' name tables in VRAM (a word of 0 is empty), at the screen
| position without level_hud_offset, which only the drawing adds.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A52BC
| Kind 0: ends at once over a cell that is not empty, else ages and shows
| the 8 frames of effect0_frames over 31 updates, ending on the 32nd.
| In: A0 = the record, A6 = the VDP data port. Clobbers D0-D6, A4, A5.
        CHANGES func_0A52BC, d0, func_0A5302, func_0A588E, func_0A521E
func_0A52BC:
        bsr.s   func_0A5302
        bne.w   func_0A588E                | background under it
        addq.w  #1,effect_age(a0)
        cmpi.w  #32,effect_age(a0)
        bcc.w   func_0A588E
        move.w  effect_age(a0),d0
        andi.w  #0xFFFC,d0
        move.l  effect0_frames(pc,d0.w),effect_frame(a0)
        bra.w   func_0A521E
| effect0_frames lies here in the cartridge.
        .fill   (0x0A5302 - 0x0A52BC - (. - func_0A52BC)) / 2, 2, 0x4AFC

| The cell under the effect: the byte offsets of the name-table cells
| under its screen position in plane A (D1 column x 2, D2 row x 128, by
| layer A's view) and plane B (D3, D4, by layer B's view), for planes of
| 64 x 32 cells that wrap every 512 x 256 pixels; the name-table reader
| then returns to this routine's caller. The VDP data port in A6 is the
| game's for the whole of play.
| In: A0 = the record, A6 = the VDP data port. Out: D5.w = the last word
| read, Z set when the cell is empty in both planes. Clobbers D1-D6, A4,
| A5.
        CHANGES func_0A5302, d1, d2, d3, d4, d5, d6, a4, a5
func_0A5302:
        move.w  (layer_a+layer_view_x).w,d1
        add.w   effect_x(a0),d1
        andi.w  #0x1F8,d1
        lsr.w   #2,d1
        move.w  (layer_a+layer_view_y).w,d2
        add.w   effect_y(a0),d2
        andi.w  #0xF8,d2
        lsl.w   #4,d2
        move.w  (layer_b+layer_view_x).w,d3
        add.w   effect_x(a0),d3
        andi.w  #0x1F8,d3
        lsr.w   #2,d3
        move.w  (layer_b+layer_view_y).w,d4
        add.w   effect_y(a0),d4
        andi.w  #0xF8,d4
        lsl.w   #4,d4
        jmp     (func_0B2C1E).l
        ENDS_AT func_0A52BC, 0x0A52BC, 0x0A533C

        CODE    0x0A533C
| Kind 1: moves its speed left and down each update; ends once X is
| negative, is not drawn while Y is negative, ends once Y reaches 208
| (unsigned), and shows only over an empty cell. Its frame stays the
| spawn's.
| In: A0 = the record, A6 = the VDP data port. Clobbers D0-D6, A4, A5.
        CHANGES func_0A533C, d0, func_0A5302, func_0A588E, func_0A52AA, func_0A521E
func_0A533C:
        move.w  drift_speed(a0),d0
        sub.w   d0,effect_x(a0)
        bmi.w   func_0A588E                | past the left edge
        add.w   d0,effect_y(a0)
        bmi.w   func_0A52AA                | still above the top
        cmpi.w  #208,effect_y(a0)
        bcc.w   func_0A588E
        bsr.w   func_0A5302
        bne.w   func_0A52AA                | background in front
        jmp     (func_0A521E).l
        ENDS_AT func_0A533C, 0x0A533C, 0x0A5366
