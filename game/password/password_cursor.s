| The entry screen's cursor and buttons: the cursor glides from key to key
| while a direction is held, one step more each frame; A or B presses the
| key under it, C turns the keyboard to its next page.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C1810
| The buttons of one frame: a button counts when it is held now and was
| released in the frame before (or the cursor has just arrived). A, else
| B, presses the key under the cursor; C then changes the page, with its
| sound.
| In: joypad_buttons, password_button_mask.
| Out: password_new_buttons, password_button_mask. Clobbers D0 and what
| the key press, the page change and the sound clobber.
        CHANGES func_0C1810, d0, func_0C1FE8, func_0C2454, func_1FD922
func_0C1810:
        move.b  (joypad_buttons).l,d0
        and.b   (password_button_mask).l,d0
        move.b  d0,(password_new_buttons).l
        move.b  (joypad_buttons).l,d0
        not.b   d0
        andi.b  #0x70,d0                   | A, C and B, when released
        move.b  d0,(password_button_mask).l
        btst    #6,(password_new_buttons).l
        bne.s   .press
        btst    #4,(password_new_buttons).l
        beq.s   .page
.press: jsr     (func_0C1FE8).l
.page:  btst    #5,(password_new_buttons).l
        beq.w   .done
        jsr     (func_0C2454).l
        move.w  #0x3F,d0
        jsr     (func_1FD922).l
.done:  rts
        ENDS_AT func_0C1810, 0x0C1810, 0x0C186C

        CODE    0x0C188C
| The cursor, once a frame. At rest it sets up a glide toward the key in
| the held directions (kept on the keyboard, passing over the two bottom
| cells that have no key: rightward, or leftward with Left held) and does
| not move yet; gliding it makes one step more than in the frame before
| until it arrives, when the buttons count as new again. Sprite entry 0
| is then written from the cursor's pixels.
| In: joypad_buttons, the cursor fields. Out: the cursor fields,
| password_button_mask on arrival, sprite entry 0.
| Clobbers D0-D3, the low bytes of D5-D7, A0.
        CHANGES func_0C188C, d0, d1, d2, d3, d5, d6, d7, a0
func_0C188C:
        tst.b   (password_cursor_moving).l
        bne.w   .glide
        moveq   #15,d0
        and.b   (joypad_buttons).w,d0      | the held directions
        add.w   d0,d0
        lea     password_direction_table(pc),a0
        move.b  0(a0,d0.w),d2
        ext.w   d2
        move.b  1(a0,d0.w),d3
        ext.w   d3
        move.w  (password_cursor_x).l,d0
        move.w  (password_cursor_y).l,d1
        add.w   d0,d2
        add.w   d1,d3
        cmpi.w  #40,d2
        bge.s   .right
        moveq   #40,d2
.right: cmpi.w  #264,d2
        ble.s   .top
        move.w  #264,d2
.top:   cmpi.w  #16,d3
        bge.s   .bottom
        moveq   #16,d3
.bottom:
        cmpi.w  #112,d3
        ble.s   .row
        moveq   #112,d3
.row:   cmpi.w  #112,d3
        bne.s   .vector
        cmpi.w  #104,d2
        beq.s   .over
        cmpi.w  #232,d2
        bne.s   .vector
.over:  addi.w  #32,d2
        btst    #2,(joypad_buttons).w      | Left: pass over to the left
        beq.s   .vector
        subi.w  #64,d2
.vector:
        bsr.w   func_0C1F52
        move.l  d0,(password_cursor_step_x).l
        move.l  d1,(password_cursor_step_y).l
        move.b  d2,(password_cursor_steps).l
        sne     (password_cursor_moving).l
        clr.b   (password_cursor_speed).l
        bra.s   .sprite
.glide: moveq   #0,d0
        move.b  (password_cursor_speed).l,d0
        addq.b  #1,(password_cursor_speed).l
.step:  move.l  (password_cursor_step_x).l,d1
        add.l   d1,(password_cursor_x).l
        move.l  (password_cursor_step_y).l,d1
        add.l   d1,(password_cursor_y).l
        subq.b  #1,(password_cursor_steps).l
        bne.s   .more
        clr.b   (password_cursor_moving).l
        st      (password_button_mask).l   | arrived: buttons count again
        bra.s   .sprite
.more:  dbf     d0,.step
.sprite:
        lea     (sprite_table).l,a0
        move.w  (password_cursor_y).l,d0
        addi.w  #122,d0
        move.w  d0,(a0)+
        move.w  #0x0F01,(a0)+              | 4 x 4 tiles, link 1
        move.w  #0x40D9,(a0)+              | palette 2, tile $0D9
        move.w  (password_cursor_x).l,d0
        addi.w  #121,d0
        move.w  d0,(a0)
        rts
        ENDS_AT func_0C188C, 0x0C188C, 0x0C198E

        CODE    0x0C2454
| Turns the keyboard to its next page and starts its redraw from the
| first key, two keys a frame.
| In: none. Out: the page and the redraw fields.
        CHANGES func_0C2454
func_0C2454:
        addq.b  #1,(password_keyboard_page).l
        andi.b  #3,(password_keyboard_page).l
        move.w  #32,(password_redraw_count).l
        move.l  #keyboard_positions,(password_redraw_cells).l
        move.l  #large_glyph_font,(password_redraw_source).l
        move.l  #0x00000B20,(password_redraw_vram).l
        rts
        ENDS_AT func_0C2454, 0x0C2454, 0x0C248A
