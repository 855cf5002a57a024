| The text-script stepper: types a text a character a call through the text
| printer. text_ptr holds the next unread byte between calls (0: no text);
| a call prints the next character other than the space, with the spaces
| and layout commands before it. Script bytes: $01-$7F characters, $00 the
| end, $FF c r the cursor (c for the margin and the column, r the row), $FE
| a new line (the column back to the margin, the row on by one).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AE2A4
| The entry. In: text_ptr. Out: text_ptr moved on (0 at the end). Clobbers
| D0, A4 and what the printer changes.
        CHANGES func_0AE2A4, d0, a4, func_0B60B0
func_0AE2A4:
        move.l  (text_ptr).w,d0
        beq.s   func_0AE2D8                | no text
        movea.l d0,a4

| The loop: a character is printed as a one-character string on the stack,
| the margin word kept across the printer (which sets it to the column);
| a space goes on to the next byte, any other character ends the call.
| Changes D0, A4 and what the printer changes, as the entry does.
        CHANGES func_0AE2AC, d0, a4, func_0B60B0, func_0AE2DA
func_0AE2AC:
        moveq   #0,d0
        move.b  (a4)+,d0
        ext.w   d0
        ble.s   func_0AE2DA                | $00 and $80-$FF: commands
        lsl.w   #8,d0                      | the byte and a zero
        move.w  d0,-(sp)
        move.l  sp,(text_ptr).w
        move.w  (text_margin).w,-(sp)
        jsr     (func_0B60B0).l            | the printer
        move.w  (sp)+,(text_margin).w
        move.w  (sp)+,d0
        cmpi.w  #0x2000,d0
        beq.s   func_0AE2AC                | a space: on with the next
        move.l  a4,(text_ptr).w
        rts

| The return when there is no text.
        CHANGES func_0AE2D8
func_0AE2D8:
        rts

| The commands, by the byte's negation four bytes apart. In: D0.w = the
| byte sign-extended. The scripts hold $00, $FF and $FE alone; a byte
| $80-$FD would send the jump past the table into whatever code lies
| that far on.
        CHANGES func_0AE2DA, d0, func_0AE2E4, func_0AE2E8, func_0AE2EC
        RANGED  func_0AE2DA
func_0AE2DA:
        neg.w   d0
        add.w   d0,d0
        add.w   d0,d0
        jmp     func_0AE2E4(pc,d0.w)

        CHANGES func_0AE2E4, func_0AE2F0
func_0AE2E4:
        bra.w   func_0AE2F0                | $00: the end
        CHANGES func_0AE2E8, func_0AE2F6
func_0AE2E8:
        bra.w   func_0AE2F6                | $FF c r: the cursor
        CHANGES func_0AE2EC, func_0AE304
func_0AE2EC:
        bra.w   func_0AE304                | $FE: a new line

| The end: no text left.
        CHANGES func_0AE2F0
func_0AE2F0:
        clr.l   (text_ptr).w
        rts

| The cursor: c into the margin's and the column's low bytes, r into the
| row's.
        CHANGES func_0AE2F6, a4, func_0AE2AC
func_0AE2F6:
        move.b  (a4),(text_margin+1).w
        move.b  (a4)+,(text_cursor+1).w
        move.b  (a4)+,(text_cursor+3).w
        bra.s   func_0AE2AC

| A new line: the column back to the margin, the row on by one.
        CHANGES func_0AE304, func_0AE2AC
func_0AE304:
        move.w  (text_margin).w,(text_cursor).w
        addq.w  #1,(text_cursor+2).w
        bra.s   func_0AE2AC
