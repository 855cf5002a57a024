| The entry screen's keys: the press of the key under the cursor (a
| character flies to the current slot, an action key runs its action),
| the six actions, and the routines around them: the picked glyph's
| drawing, the action keys' labels, the slot entries' start, a slot's
| burst, the busy test, the key lookup and the store of a landed
| character.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C17BE
| Draws glyph D3 of the large font into the picked glyph's tiles at VRAM
| $1DA0, in the colours of the keyboard page.
| In: D3.b = glyph number, password_keyboard_page, A6 = the data port,
| auto-increment 2. Out: none. Clobbers D0, D2, D3, A0 and what
| func_0C260E clobbers.
        CHANGES func_0C17BE, d0, d2, d3, a0, func_0C260E
func_0C17BE:
        moveq   #0,d0
        move.b  d3,d0
        lsl.w   #7,d0                      | 128 bytes a glyph
        lea     (large_glyph_font).l,a0
        adda.w  d0,a0
        moveq   #0,d0
        move.b  (password_keyboard_page).l,d0
        add.w   d0,d0
        moveq   #0,d2
        move.b  picked_glyph_colours(pc,d0.w),d2
        move.b  picked_glyph_colours+1(pc,d0.w),d3
        move.w  #0x1DA0,d0
        bsr.w   func_0C260E
        rts
        ENDS_AT func_0C17BE, 0x0C17BE, 0x0C17EA

        CODE    0x0C1FA6
| The action keys' labels: their 24 tiles sent to VRAM $1E20 at once,
| then each label's 2 x 2 block placed at its key's cell in palette 2.
| In: A6 = the data port, auto-increment 2. Out: none. Clobbers D0-D7,
| A1 and what the DMA clobbers.
        CHANGES func_0C1FA6, d0, d1, d2, d3, d4, d5, d6, d7, a1, func_0B5E08, func_0C255E
func_0C1FA6:
        move.l  #key_label_tiles,d0
        move.l  #0x1E20,d1
        move.l  #0x40000080,d2
        move.w  #384,d3
        jsr     (func_0B5E08).l
        lea     (key_label_positions).l,a1
        move.l  #0x1E20,d0
        moveq   #5,d5
.label: move.w  #0x4000,d4
        move.l  d0,-(sp)
        jsr     (func_0C255E).l
        move.l  (sp)+,d0
        addi.w  #128,d0                    | the next label's four tiles
        dbf     d5,.label
        rts
        ENDS_AT func_0C1FA6, 0x0C1FA6, 0x0C1FE8

        CODE    0x0C1FE8
| The press of the key under the cursor (A or B). Refused, with sound
| $3B, while a slot's character drops or bursts, the marker glides, the
| cursor glides or a glyph flies, and on a character key no record names.
| A key of the bottom row jumps into the action table (the action returns
| to this routine's caller); a character key draws its glyph, sets the
| picked code and starts the glyph's flight to the current slot, with
| sound $3B.
| In: the screen record. Out: password_key_column, password_key_row, the
| picked code and the glyph's fields (or what the action writes).
| Clobbers D0-D3, A0, A1, the low bytes of D5-D7 and what the glyph's
| drawing and the action clobber.
        CHANGES func_0C1FE8, d0, d1, d2, d3, d5, d6, d7, a0, a1, func_0C22E8, func_0C2352, func_0C17BE, func_0C1F52, func_1FD922, func_0C2116, func_0C2136, func_0C215C, func_0C22B8, func_0C22FE, func_0C2314
func_0C1FE8:
        bsr.w   func_0C22E8
        bpl.w   .refuse                    | a slot is not at rest
        lea     (password_screen_record).l,a1
        tst.b   password_marker_moving-password_screen_record(a1)
        bne.w   .refuse
        tst.b   password_cursor_moving-password_screen_record(a1)
        bne.w   .refuse
        tst.b   password_glyph_flying-password_screen_record(a1)
        bne.w   .refuse
        move.w  password_cursor_x-password_screen_record(a1),d0
        subi.w  #40,d0
        asr.w   #5,d0
        move.w  password_cursor_y-password_screen_record(a1),d1
        subi.w  #16,d1
        andi.l  #0x0000FFFF,d1
        divu.w  #24,d1
        move.w  d0,(password_key_column).w
        move.w  d1,(password_key_row).w
        cmpi.w  #4,d1
        bne.s   .char
        cmpi.w  #7,d0
        bgt.s   .none
        add.w   d0,d0
        add.w   d0,d0
        lea     (func_0C20F6).l,a0
        jmp     0(a0,d0.w)                 | the action returns to our caller
.none:  rts
.char:  jsr     (func_0C2352).l
        bmi.w   .refuse                    | no character on this key
        move.b  password_keyboard_page-password_screen_record(a1),d0
        lsl.b   #5,d0
        or.b    d3,d0
        move.b  d0,password_picked_char-password_screen_record(a1)
        bsr.w   func_0C17BE
        moveq   #0,d0
        move.b  password_keyboard_page-password_screen_record(a1),d0
        add.w   d0,d0
        lea     (password_glyph_attr_table).l,a0
        move.w  0(a0,d0.w),password_glyph_attr-password_screen_record(a1)
        moveq   #0,d0
        move.b  password_entry_index-password_screen_record(a1),d0
        lsl.w   #2,d0
        lea     (password_slot_positions).l,a0
        move.w  0(a0,d0.w),d3
        move.w  2(a0,d0.w),d2
        move.w  (password_key_column).w,d0
        lsl.w   #5,d0
        addi.w  #40,d0
        move.w  (password_key_row).w,d1
        mulu.w  #24,d1
        addi.w  #16,d1
        move.w  d0,password_glyph_x-password_screen_record(a1)
        clr.w   password_glyph_x+2-password_screen_record(a1)
        move.w  d1,password_glyph_y-password_screen_record(a1)
        clr.w   password_glyph_y+2-password_screen_record(a1)
        bsr.w   func_0C1F52
        move.l  d0,password_glyph_step_x-password_screen_record(a1)
        move.l  d1,password_glyph_step_y-password_screen_record(a1)
        move.w  d2,password_glyph_steps-password_screen_record(a1)
        sne     password_glyph_flying-password_screen_record(a1)
        clr.w   password_glyph_speed-password_screen_record(a1)
.refuse:
        move.l  d0,-(sp)
        move.w  #0x3B,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        rts
        ENDS_AT func_0C1FE8, 0x0C1FE8, 0x0C20DE

        CODE    0x0C20F4
| The action of the two bottom-row cells without a key: none.
        CHANGES func_0C20F4
func_0C20F4:
        rts

| The action table, a branch a bottom-row column.
        CHANGES func_0C20F6, func_0C2116
func_0C20F6:
        bra.w   func_0C2116                | 0: slot left
        CHANGES func_0C20FA, func_0C2136
func_0C20FA:
        bra.w   func_0C2136                | 1: slot right
        CHANGES func_0C20FE, func_0C20F4
func_0C20FE:
        bra.w   func_0C20F4                | 2: no key
        CHANGES func_0C2102, func_0C215C
func_0C2102:
        bra.w   func_0C215C                | 3: erase
        CHANGES func_0C2106, func_0C22B8
func_0C2106:
        bra.w   func_0C22B8                | 4: clear all
        CHANGES func_0C210A, func_0C22FE
func_0C210A:
        bra.w   func_0C22FE                | 5: leave
        CHANGES func_0C210E, func_0C20F4
func_0C210E:
        bra.w   func_0C20F4                | 6: no key
        CHANGES func_0C2112, func_0C2314
func_0C2112:
        bra.w   func_0C2314                | 7: end
        ENDS_AT func_0C20F4, 0x0C20F4, 0x0C2116

| Slot left, with sound $36: from slot 0 to slot 21.
| In: password_entry_index. Out: password_entry_index. Keeps D0.
| D0 is saved around the sound call.
        CHANGES func_0C2116
func_0C2116:
        move.l  d0,-(sp)
        move.w  #0x36,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        subq.b  #1,(password_entry_index).l
        bpl.s   .done
        move.b  #21,(password_entry_index).l
.done:  rts
        ENDS_AT func_0C2116, 0x0C2116, 0x0C2136

| Slot right, with sound $36: from slot 21 to slot 0 (an index past 21,
| as a signed byte, gives 0 too).
| In: password_entry_index. Out: password_entry_index, D0.b.
        CHANGES func_0C2136, d0, func_1FD922
func_0C2136:
        move.l  d0,-(sp)
        move.w  #0x36,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.b  (password_entry_index).l,d0
        addq.b  #1,d0
        cmpi.b  #22,d0
        blt.s   .set
        moveq   #0,d0
.set:   move.b  d0,(password_entry_index).l
        rts
        ENDS_AT func_0C2136, 0x0C2136, 0x0C215C

| Erase, with sound $38: the current slot's entry, when at rest, starts
| its burst from the slot's position. The character itself is emptied
| by the burst's motion once it has fallen off the screen.
| In: password_entry_index. Out: the slot's entry. Clobbers D0, D1, A0,
| A1.
        CHANGES func_0C215C, d0, d1, a0, a1, func_1FD922, func_0C239A
func_0C215C:
        move.l  d0,-(sp)
        move.w  #0x38,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        moveq   #0,d0
        move.b  (password_entry_index).l,d0
        move.w  d0,d1
        mulu.w  #password_slot_entry_size,d1
        lea     (password_slot_entries).l,a1
        adda.w  d1,a1
        tst.b   (a1)
        bne.s   .done                      | dropping in or bursting already
        move.w  d0,d1
        lsl.w   #2,d1
        lea     (password_slot_positions).l,a0
        move.w  0(a0,d1.w),password_slot_y(a1)
        move.w  2(a0,d1.w),password_slot_x(a1)
        move.b  d0,password_slot_number(a1)
        bsr.w   func_0C239A
        st      (a1)
.done:  rts
        ENDS_AT func_0C215C, 0x0C215C, 0x0C21A6

        CODE    0x0C226C
| Starts the 22 slot entries dropping into their slots, each from its own
| random height above the screen (-256 to -1), at its slot's X, with no
| speed. The fraction words are left as they are.
| In: none. Out: password_slot_entries, random_seed. Clobbers D0-D2, A1,
| A2.
        CHANGES func_0C226C, d0, d1, d2, a1, a2, func_0C2372
func_0C226C:
        lea     (password_slot_entries).l,a1
        lea     (password_slot_positions).l,a2
        moveq   #0,d2
.slot:  move.b  #1,(a1)                    | dropping in
        move.b  d2,password_slot_number(a1)
        clr.b   password_slot_dir_x(a1)
        clr.b   password_slot_dir_y(a1)
        clr.l   password_slot_speed_x(a1)
        clr.l   password_slot_speed_y(a1)
        move.w  2(a2),password_slot_x(a1)
        addq.l  #4,a2
        moveq   #0,d0
        move.w  #256,d1
        bsr.w   func_0C2372
        sub.w   d1,d0                      | the draw left D1 = 256
        move.w  d0,password_slot_y(a1)
        lea     password_slot_entry_size(a1),a1
        addq.b  #1,d2
        cmpi.b  #22,d2
        bne.s   .slot
        rts
        ENDS_AT func_0C226C, 0x0C226C, 0x0C22B8

| Clear all, with sound $38: unless a slot's entry is not at rest, every
| slot bursts, from slot 21 down to slot 0, and slot 0 becomes current.
| In: the slot entries. Out: the slot entries, password_entry_index,
| random_seed. Keeps D0 only when refused; clobbers D0, D1, A0, A1.
        CHANGES func_0C22B8, d0, d1, a0, a1, func_1FD922, func_0C22E8, func_0C215C
func_0C22B8:
        move.l  d0,-(sp)
        move.w  #0x38,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bsr.w   func_0C22E8
        bpl.s   .done
        move.b  #21,(password_entry_index).l
.slot:  bsr.w   func_0C215C
        subq.b  #1,(password_entry_index).l
        bpl.s   .slot
        clr.b   (password_entry_index).l
.done:  rts
        ENDS_AT func_0C22B8, 0x0C22B8, 0x0C22E8

| The busy test: is any slot's entry not at rest?
| In: the slot entries. Out: N set and D0.w = -1 when all 22 rest, else N
| clear and D0.w = 21 - the first busy slot. Clobbers A0.
        CHANGES func_0C22E8, d0, a0
func_0C22E8:
        lea     (password_slot_entries).l,a0
        moveq   #21,d0
.slot:  tst.b   (a0)
        lea     password_slot_entry_size(a0),a0
        dbne    d0,.slot
        tst.w   d0
        rts
        ENDS_AT func_0C22E8, 0x0C22E8, 0x0C22FE

| Leave, with sound $34: password_leave_flag := $FF.
| Keeps D0.
| D0 is saved around the sound call.
        CHANGES func_0C22FE
func_0C22FE:
        move.l  d0,-(sp)
        move.w  #0x34,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        st      (password_leave_flag).l
        rts
        ENDS_AT func_0C22FE, 0x0C22FE, 0x0C2314

| End, with sound $41: the entry decoded; accepted, password_leave_flag
| := 1; rejected, the rejection message is shown next and the screen
| goes on.
| Out: password_leave_flag or sequence_pointer, and what the decoder
| writes. Clobbers what the decoder clobbers.
        CHANGES func_0C2314, func_1FD922, func_0C2B7A
func_0C2314:
        move.l  d0,-(sp)
        move.w  #0x41,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bsr.w   func_0C2B7A
        bpl.s   .accepted
        move.l  #password_rejected_message,(sequence_pointer).w
        rts
.accepted:
        move.b  #1,(password_leave_flag).l
        rts
        ENDS_AT func_0C2314, 0x0C2314, 0x0C233C

| Stores the picked character into the password at the current slot.
| In: password_picked_char, password_entry_index. Out: password_chars.
| Clobbers D0, A0.
        CHANGES func_0C233C, d0, a0
func_0C233C:
        moveq   #0,d0
        move.b  (password_entry_index).l,d0
        lea     (password_chars).w,a0
        move.b  (password_picked_char).l,0(a0,d0.w)
        rts
        ENDS_AT func_0C233C, 0x0C233C, 0x0C2352

| The key lookup: the glyph whose keyboard_positions record names the
| key (the first, if several do).
| In: D0.b = column, D1.b = row. Out: D3.w = glyph number and N clear, or
| D3.w = -1 and N set. Clobbers D2 (low word := column x 256 + row), A0.
        CHANGES func_0C2352, d2, d3, a0
func_0C2352:
        move.b  d0,d2
        lsl.w   #8,d2
        move.b  d1,d2
        lea     (keyboard_positions).l,a0
        moveq   #0,d3
.next:  cmp.w   (a0)+,d2
        beq.s   .found
        addq.w  #1,d3
        cmpi.w  #32,d3
        bne.s   .next
        moveq   #-1,d3
.found: tst.w   d3
        rts
        ENDS_AT func_0C2352, 0x0C2352, 0x0C2372

        CODE    0x0C239A
| Starts a slot entry's burst: a random horizontal direction from
| burst_direction_table, a horizontal speed of 1 to 4 and a vertical
| speed of 3 to 8 whole pixels a frame (drawn in that order), rising.
| In: A1 = the slot entry. Out: its fields +2, +3, +4, +8, random_seed.
| Clobbers D0, D1 and D2's upper word (the random draws' quotient).
| Its list names D0 and D1; the random draws it calls leave their quotient
| in D2's upper word.
        CHANGES func_0C239A, d0, d1, d2
func_0C239A:
        moveq   #0,d0
        moveq   #6,d1
        bsr.s   func_0C2372
        move.b  burst_direction_table(pc,d0.w),password_slot_dir_x(a1)
        moveq   #1,d0
        moveq   #5,d1
        bsr.s   func_0C2372
        swap    d0                         | whole pixels
        move.l  d0,password_slot_speed_x(a1)
        moveq   #3,d0
        moveq   #9,d1
        bsr.s   func_0C2372
        swap    d0
        move.l  d0,password_slot_speed_y(a1)
        st      password_slot_dir_y(a1)    | rising
        rts
        ENDS_AT func_0C239A, 0x0C239A, 0x0C23C4
