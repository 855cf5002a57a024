| Numbers as decimal text in number_text_buffer, for screens that point the
| text printer at it (often past its first characters, to show only the
| last digits).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B67CC
| Writes D1 as unsigned decimal digits, one per entry of decimal_power_table
| (read from the cartridge at run time), then a zero byte. A digit is the
| number of times its power could be taken away without a borrow, so a value
| of ten times the first power or more makes a character past '9'. While
| number_pad_flag is non-zero, up to 8 leading '0's become spaces.
| In: D1.l = the value. Out: number_text_buffer; A0 on the zero byte.
| Clobbers D1, D2, D7, A1.
        CHANGES func_0B67CC, d1, d2, d7, a0, a1
func_0B67CC:
        lea     (number_text_buffer).w,a0
        lea     decimal_power_table(pc),a1
        bra.s   .next
.digit: moveq   #-1,d7                     | counts down from $FFFF
.take:  sub.l   d2,d1
        dbcs    d7,.take
        add.l   d2,d1                      | the subtraction that borrowed
        not.w   d7                         | the count of those that did not
        addi.b  #0x30,d7
        move.b  d7,(a0)+
.next:  move.l  (a1)+,d2
        bne.s   .digit
        clr.b   (a0)
        tst.b   (number_pad_flag).w
        beq.s   .done
        lea     (number_text_buffer).w,a1
        moveq   #7,d7
.blank: cmpi.b  #0x30,(a1)
        bne.s   .done
        move.b  #0x20,(a1)+
        dbf     d7,.blank
.done:  rts
