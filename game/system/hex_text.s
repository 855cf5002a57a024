| Numbers as four hex digits in number_text_buffer, the characters from the
| cartridge's digit table.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B6832
| Writes D0.w as four hex digits, most significant first, and a zero byte.
| In: D0.w = the value. Out: number_text_buffer; A0 past the zero byte;
| D0.w as it was (rotated a whole turn). Clobbers: D1.w = the last digit's
| value, D7.w = $FFFF.
        CHANGES func_0B6832, d1, d7, a0, func_0B6846
| D0.w is rotated a whole turn, back to the value it came with.
        CONTRACT_EXCEPT func_0B6832, self, reload, d0
func_0B6832:
        moveq   #3,d7
        lea     (number_text_buffer).w,a0
.digit: rol.w   #4,d0
        bsr.w   func_0B6846
        dbf     d7,.digit
        clr.b   (a0)+
        rts

| Writes the character of D0's low nibble at (A0) and advances A0.
| In: D0 = the value, A0 = where. Out: A0 + 1. Clobbers: D1.w = D0.w & $F.
        CHANGES func_0B6846, d1, a0
func_0B6846:
        move.w  d0,d1
        andi.w  #0x000F,d1
        move.b  hex_digit_table(pc,d1.w),(a0)+
        rts
