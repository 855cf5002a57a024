| The player's palette state, once a level frame before the palette upload:
| the brightened palette while the current player is powered, the rebuilt
| one while it holds an object of contact kind 3, and back to the level's
| palettes with a fade when that ends.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BD412
| Keeps palette_mode in step with the current player. Mode 0 may start mode
| 4 or 3; modes 2, 3 and 4 go back to the level's palettes when their state
| ends; mode 1 and the negative modes are left to the code that started
| them. The adapter holds the table index in range at the jump, so modes
| 5-127 return like mode 1.
| In: none. Out: A0 = the current player record. Changes D0; A5 in mode 0;
| and what the fade it starts changes.
| The list names D0 and A5; the fades that the modes start (func_0B697C,
| func_0B6B90, func_0B6BC6) change D1-D4 and D7 as well.
        CHANGES func_0BD412, d0, a0, a5, func_0BD472, func_0BD428, func_0BD42C, func_0BD430, func_0BD434, func_0BD438, func_0BD470
func_0BD412:
        movea.l (player_object_ptr).w,a0
        moveq   #0,d0
        move.b  (palette_mode).w,d0
        beq.s   func_0BD472
        bmi.s   func_0BD470
        add.w   d0,d0
        add.w   d0,d0
        AT      0x0BD424
        jmp     func_0BD428(pc,d0.w)
        CHANGES func_0BD428, func_0BD470
func_0BD428:
        bra.w   func_0BD470                | mode 0 (reached only through the guard)
        CHANGES func_0BD42C, func_0BD470
func_0BD42C:
        bra.w   func_0BD470                | mode 1: a fade-out runs its course
        CHANGES func_0BD430, func_0BD43C
func_0BD430:
        bra.w   func_0BD43C
        CHANGES func_0BD434, func_0BD444
func_0BD434:
        bra.w   func_0BD444
        CHANGES func_0BD438, func_0BD44E
func_0BD438:
        bra.w   func_0BD44E

| Mode 2: back to the level's palettes once the fade has ended.
        CHANGES func_0BD43C, func_0BD470, func_0BD454
func_0BD43C:
        tst.b   (palette_fade_count).w
        bne.s   func_0BD470
        bra.s   func_0BD454

| Mode 3: back to the level's palettes once the player lets go of the
| object of contact kind 3.
        CHANGES func_0BD444, func_0BD470, func_0BD454
func_0BD444:
        cmpi.b  #3,player_held_kind(a0)
        beq.s   func_0BD470
        bra.s   func_0BD454

| Mode 4: back to the level's palettes once the player is no longer powered.
        CHANGES func_0BD44E, func_0BD470, func_0BD454
func_0BD44E:
        tst.b   object_form(a0)
        bgt.s   func_0BD470

| Back to the level's palettes: their pointers as the sources, then the fade
| toward them (palette_mode := 0).
        CHANGES func_0BD454, func_0B697C
func_0BD454:
        move.l  (level_palette_ptrs).w,(palette_source_ptrs).w
        move.l  (level_palette_ptrs+4).w,(palette_source_ptrs+4).w
        move.l  (level_palette_ptrs+8).w,(palette_source_ptrs+8).w
        move.l  (level_palette_ptrs+12).w,(palette_source_ptrs+12).w
        bsr.w   func_0B697C
        CHANGES func_0BD470
func_0BD470:
        rts

| Mode 0: the brightened palette when the player is powered, else the
| rebuilt one when it holds an object of contact kind 3 whose word
| object_form is 0.
        CHANGES func_0BD472, a5, func_0B6BC6, func_0B6B90
func_0BD472:
        tst.b   object_form(a0)
        ble.s   .not_powered
        bsr.w   func_0B6BC6
        bra.s   func_0BD470
.not_powered:
        cmpi.b  #3,player_held_kind(a0)
        bne.s   func_0BD470
        movea.l player_attached(a0),a5
        tst.w   object_form(a5)
        bne.s   func_0BD470
        bsr.w   func_0B6B90
        bra.s   func_0BD470
        ENDS_AT func_0BD412, 0x0BD412, 0x0BD496
