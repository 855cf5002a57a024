| The display-list interpreter: walks the list of an object's current
| animation frame and turns each 8-byte piece entry into a display record,
| placed from the drawing origin (A3, A4), mirrored by the object's facing
| bytes and tagged with its attribute, slot and bucket words. Negative list
| words are commands, dispatched through a table of branch stubs.
|
| The interpreter passes control by jumps only: the animation step jumps
| into it, and the command that ends the list returns from the animation
| step's caller's call.
|
| While a list runs: A0 the object, A1 ram_tile_words, A2 the list, A3 and
| A4 the drawing origin, A5 the record taken last, D0 the caller's slot word
| (never changed here), D7 the Y adjustment of the next piece; D1-D6 are
| scratch.
|
| A piece entry: slot byte (bit 6: composed or, with bit 5, no slot), 24-bit
| piece pointer, attribute high byte, size byte (width and height in cells
| - 1, in nibbles), signed X and Y offsets.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

| Entries that short branches and indexed jumps reach from other blocks are
| global, so that the assembler leaves those 8-bit displacements to the
| linker (it can do so only within the first 128 bytes of a block, which is
| why blocks begin at $0B7B04 and $0B7D72).
        .globl  func_0B7B0A, func_0B7B32, func_0B7DF4

        CODE    0x0B79F6
| Continues with the element at A2, D7 cleared.
| Every routine of the interpreter has the contract of a running list:
| D1-D7 and A1-A5 may change; A0, D0 and A6 are kept. Each takes in the
| two computed jumps, the command dispatch and the selector's actions.
| The end-of-list command alone changes nothing.
        CHANGES func_0B79F6, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B79F6:
        moveq   #0,d7
| Interprets the element at A2 keeping D7: a command word goes to the
| dispatch; a piece takes the next display record, inline (the 80th take
| and every one after it hand out record 79 again and report the full
| buffer), unless the object is not drawn this frame, when the piece is
| stepped over and a pending selector stays pending.
        CHANGES func_0B79F8, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B79F8:
        move.w  (a2),d5
        bmi.w   func_0B7B8A
        tst.b   (object_no_draw_flag).w
        bne.w   func_0B7B0A
        movea.l (display_record_ptr).l,a5
        addi.l  #18,(display_record_ptr).l
        cmpi.l  #0xFFFF5E14,(display_record_ptr).l
        bcs.s   .taken
        move.l  #0xFFFF5E02,(display_record_ptr).l  | record 79
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
.taken: move.l  (a2),d5
        andi.l  #0x00FFFFFF,d5
        move.l  d5,display_piece(a5)
| Fills the record at A5 from the piece entry at A2 and the object: the
| coordinate space, the size from the entry's nibbles (8-128 pixels), the
| highlight (steady blink on bit 0 of the frame counter, countdown on bit 2
| of its own value) as the palette bits or the priority bit, the position
| from the origin and the offsets, mirrored by bit 7 of the facing bytes
| with the flip bits toggled, the attribute masked, the bucket instruction
| and the slot word; then the selector step.
| In: A0, A2, A3, A4, A5, D0, D7. Clobbers D1-D6.
        CHANGES func_0B7A46, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7A46:
        move.b  object_space(a0),display_space(a5)
        move.w  a3,d1                      | X
        move.w  a4,d2                      | Y
        move.w  4(a2),d6
        andi.w  #0xFF00,d6                 | the attribute
        moveq   #0,d3
        move.b  5(a2),d3
        move.w  d3,d4
        andi.w  #0xF0,d3
        lsr.w   #1,d3
        addq.w  #8,d3                      | width in pixels
        andi.w  #0x0F,d4
        lsl.w   #3,d4
        addq.w  #8,d4                      | height in pixels
        move.b  object_highlight(a0),d5
        beq.s   .facing
        bpl.s   .countdown
        btst    #0,(frame_counter+1).w     | a steady blink
        beq.s   .facing
        bra.s   .highlight
.countdown:
        btst    #2,d5
        beq.s   .facing
.highlight:
        tst.b   (sprite_attr_mode).w
        bne.s   .priority
        ori.w   #0x6000,d6
        bra.s   .facing
.priority:
        ori.w   #0x8000,d6
.facing:
        move.b  6(a2),d5
        ext.w   d5
        tst.b   object_facing_x(a0)
        bmi.s   .h_placed
        neg.w   d5                         | mirrored: from the origin's other side
        sub.w   d3,d1
        eori.w  #0x0800,d6
.h_placed:
        add.w   d5,d1
        move.b  7(a2),d5
        ext.w   d5
        sub.w   d7,d5
        tst.b   object_facing_y(a0)
        bmi.s   .v_placed
        neg.w   d5
        sub.w   d4,d2
        eori.w  #0x1000,d6
.v_placed:
        add.w   d5,d2
        move.w  d1,(a5)
        move.w  d2,display_y(a5)
        move.b  d3,display_width(a5)
        move.b  d4,display_height(a5)
        and.w   (display_attr_word).w,d6
        move.w  d6,display_attr(a5)
        move.w  object_bucket(a0),display_bucket(a5)
        moveq   #0,d5
        move.b  (a2),d5
        bclr    #6,d5
        beq.s   .slot
        btst    #5,d5
        bne.s   .no_slot
        add.w   d0,d5
        ori.w   #0x8000,d5                 | composed mode
        bra.s   .slot_word
.no_slot:
        moveq   #-1,d5                     | direct mode
        bra.s   .slot_word
.slot:  add.w   d0,d5
.slot_word:
        move.w  d5,display_slot(a5)
        CODE    0x0B7B04
| The selector step after every filled record: a pending selector (a list
| address, or $8000/$8004/$8008 in its high word for an action on the
| record just filled) is taken now; without one the next element follows.
        CHANGES func_0B7B04, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7B04:
        move.l  (display_list_selector).w,d5
        bne.s   func_0B7B12
| Steps over a piece entry and continues.
        CHANGES func_0B7B0A, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7B0A:
        lea     8(a2),a2
        bra.w   func_0B79F6
| Performs the pending selector in D5 and clears it: an address (bit 31
| clear, or bits 31 and 30 set) is where the list continues, the entry just
| drawn not stepped over; otherwise the high word without bit 15 selects an
| action through the stubs at $0B7B32.
| With an action index of 0, 4 or 8 it keeps the running list's contract
| (D1-D7, A1-A5 changed); the jump takes the index as it comes, so any
| other lands in whatever code lies that far on.
        CHANGES func_0B7B12, d5, a2, func_0B79F6, func_0B7B32, func_0B7B36, func_0B7B3A
        RANGED  func_0B7B12
func_0B7B12:
        clr.l   (display_list_selector).w
        tst.l   d5
        bpl.s   .list
        btst    #30,d5
        bne.s   .list
        swap    d5
        andi.w  #0x7FFF,d5
        jmp     func_0B7B32(pc,d5.w)
.list:  movea.l d5,a2
        bra.w   func_0B79F6

        CODE    0x0B7B32
| The selector's actions 0, 4 and 8.
        CHANGES func_0B7B32, func_0B7B3E
func_0B7B32:
        bra.w   func_0B7B3E
        CHANGES func_0B7B36, func_0B7B56
func_0B7B36:
        bra.w   func_0B7B56
        CHANGES func_0B7B3A, func_0B7B82
func_0B7B3A:
        bra.w   func_0B7B82
| Action 0: the record's position, less 120 and 136, into the object's
| words +$DA and +$DC (a player record's marked point); then the next
| element.
        CHANGES func_0B7B3E, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7B3E:
        move.w  (a5),d5
        subi.w  #120,d5
        move.w  d5,object_look_x(a0)
        move.w  display_y(a5),d5
        subi.w  #136,d5
        move.w  d5,object_look_y(a0)
        bra.s   func_0B7B0A
| Action 4: the offset pair chosen by the object's byte +$61 added to the
| record's position.
        CHANGES func_0B7B56, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7B56:
        moveq   #0,d5
        move.b  object_pair_index(a0),d5
        add.w   d5,d5
        move.b  selector_offset_pairs(pc,d5.w),d1
        ext.w   d1
        add.w   d1,(a5)
        move.b  selector_offset_pairs+1(pc,d5.w),d1
        ext.w   d1
        add.w   d1,display_y(a5)
        bra.s   func_0B7B0A

        CODE    0x0B7B82
| Action 8: the record drawn with priority.
        CHANGES func_0B7B82, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7B82:
        ori.w   #0x8000,display_attr(a5)
        bra.s   func_0B7B0A
| Command dispatch: D5.w = -4k for command k; past the command word, the
| stub of command k.
| With a command word of -4 to -288 it keeps the running list's contract
| (D1-D7, A1-A5 changed), through the stubs of commands 1 to 72; the jump
| takes the word as it comes, so any other lands in whatever code lies
| that far on.
        CHANGES func_0B7B8A, d5, a2, func_0B7BA8, func_0B7BAC, func_0B7BB0, func_0B7BB4, func_0B7BB8, func_0B7BBC, func_0B7BC0, func_0B7BC4, func_0B7BC8, func_0B7BCC, func_0B7BD0, func_0B7BD4, func_0B7BD8, func_0B7BDC, func_0B7BE0, func_0B7BE4, func_0B7BE8, func_0B7BEC, func_0B7BF0, func_0B7BF4, func_0B7BF8, func_0B7BFC, func_0B7C00, func_0B7C04, func_0B7C08, func_0B7C0C, func_0B7C10, func_0B7C14, func_0B7C18, func_0B7C1C, func_0B7C20, func_0B7C24, func_0B7C28, func_0B7C2C, func_0B7C30, func_0B7C34, func_0B7C38, func_0B7C3C, func_0B7C40, func_0B7C44, func_0B7C48, func_0B7C4C, func_0B7C50, func_0B7C54, func_0B7C58, func_0B7C5C, func_0B7C60, func_0B7C64, func_0B7C68, func_0B7C6C, func_0B7C70, func_0B7C74, func_0B7C78, func_0B7C7C, func_0B7C80, func_0B7C84, func_0B7C88, func_0B7C8C, func_0B7C90, func_0B7C94, func_0B7C98, func_0B7C9C, func_0B7CA0, func_0B7CA4, func_0B7CA8, func_0B7CAC, func_0B7CB0, func_0B7CB4, func_0B7CB8, func_0B7CBC, func_0B7CC0, func_0B7CC4
        RANGED  func_0B7B8A
func_0B7B8A:
        addq.l  #2,a2
        neg.w   d5
        jmp     func_0B7BA4(pc,d5.w)
| Draws the piece entry at A2 with the piece pointer in D5 (all 32 bits),
| for commands that choose the piece. When the object is not drawn this
| frame no record is taken but the selector step still runs, on the record
| taken last.
        CHANGES func_0B7B92, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7B92:
        tst.b   (object_no_draw_flag).w
        bne.w   func_0B7B04
        jsr     (func_0A3B06).l
        move.l  d5,display_piece(a5)
| Stub 0 and the stubs of commands 1 to 72.
        CHANGES func_0B7BA4, func_0B7A46
func_0B7BA4:
        bra.w   func_0B7A46
        CHANGES func_0B7BA8, func_0B7CC8
func_0B7BA8:
        bra.w   func_0B7CC8                | 1: end of the list
        CHANGES func_0B7BAC, func_0B7CCA
func_0B7BAC:
        bra.w   func_0B7CCA                | 2-13: jumps on the condition bytes
        CHANGES func_0B7BB0, func_0B7CD8
func_0B7BB0:
        bra.w   func_0B7CD8
        CHANGES func_0B7BB4, func_0B7CE6
func_0B7BB4:
        bra.w   func_0B7CE6
        CHANGES func_0B7BB8, func_0B7CF4
func_0B7BB8:
        bra.w   func_0B7CF4
        CHANGES func_0B7BBC, func_0B7D02
func_0B7BBC:
        bra.w   func_0B7D02
        CHANGES func_0B7BC0, func_0B7D10
func_0B7BC0:
        bra.w   func_0B7D10
        CHANGES func_0B7BC4, func_0B7D1E
func_0B7BC4:
        bra.w   func_0B7D1E
        CHANGES func_0B7BC8, func_0B7D2C
func_0B7BC8:
        bra.w   func_0B7D2C
        CHANGES func_0B7BCC, func_0B7D3A
func_0B7BCC:
        bra.w   func_0B7D3A
        CHANGES func_0B7BD0, func_0B7D48
func_0B7BD0:
        bra.w   func_0B7D48
        CHANGES func_0B7BD4, func_0B7D56
func_0B7BD4:
        bra.w   func_0B7D56
        CHANGES func_0B7BD8, func_0B7D64
func_0B7BD8:
        bra.w   func_0B7D64
        CHANGES func_0B7BDC, func_0B7D72
func_0B7BDC:
        bra.w   func_0B7D72                | 14: the next piece only near the idle count's end
        CHANGES func_0B7BE0, func_0B7D80
func_0B7BE0:
        bra.w   func_0B7D80                | 15
        CHANGES func_0B7BE4, func_0B7D90
func_0B7BE4:
        bra.w   func_0B7D90                | 16: jump
        CHANGES func_0B7BE8, func_0B7D96
func_0B7BE8:
        bra.w   func_0B7D96                | 17
        CHANGES func_0B7BEC, func_0B7DE4
func_0B7BEC:
        bra.w   func_0B7DE4                | 18: jump handing back a value
        CHANGES func_0B7BF0, func_0B7D96
func_0B7BF0:
        bra.w   func_0B7D96                | 19
        CHANGES func_0B7BF4, func_0B7DFA
func_0B7BF4:
        bra.w   func_0B7DFA                | 20
        CHANGES func_0B7BF8, func_0B7DFA
func_0B7BF8:
        bra.w   func_0B7DFA                | 21
        CHANGES func_0B7BFC, func_0B7E16
func_0B7BFC:
        bra.w   func_0B7E16                | 22
        CHANGES func_0B7C00, func_0B7E7C
func_0B7C00:
        bra.w   func_0B7E7C                | 23
        CHANGES func_0B7C04, func_0B7EA6
func_0B7C04:
        bra.w   func_0B7EA6                | 24
        CHANGES func_0B7C08, func_0B7EBE
func_0B7C08:
        bra.w   func_0B7EBE                | 25
        CHANGES func_0B7C0C, func_0B7ED6
func_0B7C0C:
        bra.w   func_0B7ED6                | 26
        CHANGES func_0B7C10, func_0B7EEE
func_0B7C10:
        bra.w   func_0B7EEE                | 27
        CHANGES func_0B7C14, func_0B7F10
func_0B7C14:
        bra.w   func_0B7F10                | 28
        CHANGES func_0B7C18, func_0B7F1A
func_0B7C18:
        bra.w   func_0B7F1A                | 29
        CHANGES func_0B7C1C, func_0B7F46
func_0B7C1C:
        bra.w   func_0B7F46                | 30
        CHANGES func_0B7C20, func_0B7F5E
func_0B7C20:
        bra.w   func_0B7F5E                | 31: save and shift the origin
        CHANGES func_0B7C24, func_0B7F72
func_0B7C24:
        bra.w   func_0B7F72                | 32: restore the origin
        CHANGES func_0B7C28, func_0B7F7E
func_0B7C28:
        bra.w   func_0B7F7E                | 33
        CHANGES func_0B7C2C, func_0B7FB2
func_0B7C2C:
        bra.w   func_0B7FB2                | 34
        CHANGES func_0B7C30, func_0B801A
func_0B7C30:
        bra.w   func_0B801A                | 35
        CHANGES func_0B7C34, func_0B80DC
func_0B7C34:
        bra.w   func_0B80DC                | 36
        CHANGES func_0B7C38, func_0B8124
func_0B7C38:
        bra.w   func_0B8124                | 37
        CHANGES func_0B7C3C, func_0B8114
func_0B7C3C:
        bra.w   func_0B8114                | 38
        CHANGES func_0B7C40, func_0B8128
func_0B7C40:
        bra.w   func_0B8128                | 39
        CHANGES func_0B7C44, func_0B8132
func_0B7C44:
        bra.w   func_0B8132                | 40
        CHANGES func_0B7C48, func_0B813C
func_0B7C48:
        bra.w   func_0B813C                | 41
        CHANGES func_0B7C4C, func_0B8146
func_0B7C4C:
        bra.w   func_0B8146                | 42
        CHANGES func_0B7C50, func_0B8158
func_0B7C50:
        bra.w   func_0B8158                | 43
        CHANGES func_0B7C54, func_0B81C8
func_0B7C54:
        bra.w   func_0B81C8                | 44
        CHANGES func_0B7C58, func_0B81D4
func_0B7C58:
        bra.w   func_0B81D4                | 45
        CHANGES func_0B7C5C, func_0B81E6
func_0B7C5C:
        bra.w   func_0B81E6                | 46
        CHANGES func_0B7C60, func_0B81FC
func_0B7C60:
        bra.w   func_0B81FC                | 47
        CHANGES func_0B7C64, func_0B820A
func_0B7C64:
        bra.w   func_0B820A                | 48
        CHANGES func_0B7C68, func_0B822A
func_0B7C68:
        bra.w   func_0B822A                | 49
        CHANGES func_0B7C6C, func_0B822E
func_0B7C6C:
        bra.w   func_0B822E                | 50
        CHANGES func_0B7C70, func_0B82C2
func_0B7C70:
        bra.w   func_0B82C2                | 51
        CHANGES func_0B7C74, func_0B82D6
func_0B7C74:
        bra.w   func_0B82D6                | 52
        CHANGES func_0B7C78, func_0B8358
func_0B7C78:
        bra.w   func_0B8358                | 53
        CHANGES func_0B7C7C, func_0B8366
func_0B7C7C:
        bra.w   func_0B8366                | 54
        CHANGES func_0B7C80, func_0B836E
func_0B7C80:
        bra.w   func_0B836E                | 55
        CHANGES func_0B7C84, func_0B8382
func_0B7C84:
        bra.w   func_0B8382                | 56
        CHANGES func_0B7C88, func_0B8396
func_0B7C88:
        bra.w   func_0B8396                | 57
        CHANGES func_0B7C8C, func_0B83AE
func_0B7C8C:
        bra.w   func_0B83AE                | 58
        CHANGES func_0B7C90, func_0B83BC
func_0B7C90:
        bra.w   func_0B83BC                | 59
        CHANGES func_0B7C94, func_0B83D0
func_0B7C94:
        bra.w   func_0B83D0                | 60
        CHANGES func_0B7C98, func_0B83E2
func_0B7C98:
        bra.w   func_0B83E2                | 61
        CHANGES func_0B7C9C, func_0B8422
func_0B7C9C:
        bra.w   func_0B8422                | 62
        CHANGES func_0B7CA0, func_0B842C
func_0B7CA0:
        bra.w   func_0B842C                | 63
        CHANGES func_0B7CA4, func_0B8436
func_0B7CA4:
        bra.w   func_0B8436                | 64
        CHANGES func_0B7CA8, func_0B8468
func_0B7CA8:
        bra.w   func_0B8468                | 65
        CHANGES func_0B7CAC, func_0B8476
func_0B7CAC:
        bra.w   func_0B8476                | 66
        CHANGES func_0B7CB0, func_0B84A2
func_0B7CB0:
        bra.w   func_0B84A2                | 67
        CHANGES func_0B7CB4, func_0B84BA
func_0B7CB4:
        bra.w   func_0B84BA                | 68
        CHANGES func_0B7CB8, func_0B84C0
func_0B7CB8:
        bra.w   func_0B84C0                | 69
        CHANGES func_0B7CBC, func_0B84EE
func_0B7CBC:
        bra.w   func_0B84EE                | 70
        CHANGES func_0B7CC0, func_0B84FC
func_0B7CC0:
        bra.w   func_0B84FC                | 71
        CHANGES func_0B7CC4, func_0B8506
func_0B7CC4:
        bra.w   func_0B8506                | 72

| Command 1, the end of the list: returns from the call of the animation
| step that started it.
        CHANGES func_0B7CC8
func_0B7CC8:
        rts
| Commands 2-13: a relative jump (offset word, counted from the end of the
| operand) when the command's condition on byte $FFF836 (2-7) or $FFF837
| (8-13) of anim_cond_flags holds: 0, not 0, bit 7 clear, bit 7 set,
| signed <= 0, signed > 0.
        CHANGES func_0B7CCA, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7CCA:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags).w
        beq.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7CD8, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7CD8:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags).w
        bne.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7CE6, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7CE6:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags).w
        bpl.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7CF4, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7CF4:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags).w
        bmi.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7D02, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D02:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags).w
        ble.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7D10, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D10:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags).w
        bgt.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7D1E, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D1E:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags+1).w
        beq.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7D2C, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D2C:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags+1).w
        bne.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7D3A, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D3A:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags+1).w
        bpl.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7D48, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D48:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags+1).w
        bmi.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7D56, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D56:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags+1).w
        ble.w   func_0B7DF4
        bra.w   func_0B79F6
        CHANGES func_0B7D64, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D64:
        move.w  (a2)+,d5
        tst.b   (anim_cond_flags+1).w
        bgt.w   func_0B7DF4
        bra.w   func_0B79F6
        CODE    0x0B7D72
| Command 14: the piece entry that follows is drawn only while the object's
| idle countdown (+$16, unsigned) is below 5; otherwise its 8 bytes are
| stepped over.
        CHANGES func_0B7D72, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D72:
        moveq   #8,d5
        cmpi.b  #5,object_idle_count(a0)
        bcc.s   func_0B7DF4
        bra.w   func_0B79F6

        CODE    0x0B7D90
| Command 16: a relative jump.
        CHANGES func_0B7D90, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D90:
        move.w  (a2)+,d5
        bra.w   func_0B7DF4

        CODE    0x0B7DE4
| Command 18: when byte $FFF836 of anim_cond_flags is not 0, the value word
| goes to anim_cond_extra for the object's code and the offset word is
| jumped (counted from the end of the value word).
        CHANGES func_0B7DE4, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7DE4:
        move.w  (a2)+,d5
        move.w  (a2)+,d4
        tst.b   (anim_cond_flags).w
        beq.w   func_0B79F6
        move.w  d4,(anim_cond_extra).w
| The relative jump: A2 plus the offset in D5.w, sign-extended.
        CHANGES func_0B7DF4, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7DF4:
        adda.w  d5,a2
        bra.w   func_0B79F6

        CODE    0x0B7F5E
| Command 31: saves the drawing origin in probe_aux and shifts it by the
| object's words +$4C and +$4E.
        CHANGES func_0B7F5E, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7F5E:
        move.w  a3,(probe_aux).w
        move.w  a4,(probe_aux+4).w
        adda.w  object_origin_shift_x(a0),a3
        adda.w  object_origin_shift_y(a0),a4
        bra.w   func_0B79F6
| Command 32: the drawing origin saved by command 31 back.
        CHANGES func_0B7F72, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7F72:
        movea.w (probe_aux).w,a3
        movea.w (probe_aux+4).w,a4
        bra.w   func_0B79F6
