| The options page's printers: one value printer per page line, the label
| highlight with the blinking current line, and the information line. All
| print through the text printer and may change any register. The control
| layout's printer also applies the layout to the joypad.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

| The assembler stops when a block of code runs into the cartridge data that
| follows it.
        .macro  ENDS_BEFORE entry, at, limit
        .if     . - \entry > \limit - \at
        .error  "the code runs into the data that follows it"
        .endif
        .endm

        CODE    0x09FA6E
| The information line (printed with the caller's attribute): its texts with
| two numbers in decimal, 12 and 32, written with leading zeros. The decimal
| converter's padding switch stays off afterwards.
        KEEPS   func_09FA6E
func_09FA6E:
        clr.b   (number_pad_flag).w
        move.l  #0x0003001A,(text_cursor).w
        move.l  #info_text_start,(text_ptr).w
        move.w  #0xC000,(text_plane_base).w
        jsr     (func_0B60B0).l
        move.l  #info_text_base,d0
        addi.l  #16,d0
        move.l  d0,(text_ptr).w
        jsr     (func_0B60B0).l
        move.l  #info_text_middle,(text_ptr).w
        jsr     (func_0B60B0).l
        moveq   #12,d1
        jsr     (func_0B67CC).l
        move.l  #(number_text_buffer+7)&0xFFFFFF,(text_ptr).w
        jsr     (func_0B60B0).l
        move.l  #info_text_end,(text_ptr).w
        jsr     (func_0B60B0).l
        moveq   #32,d1
        jsr     (func_0B67CC).l
        move.l  #(number_text_buffer+7)&0xFFFFFF,(text_ptr).w
        jmp     (func_0B60B0).l
        ENDS_BEFORE func_09FA6E, 0x09FA6E, 0x09FAEC

        CODE    0x09FEC4
| The labels: after a cursor move the previous line's label and value are
| printed plain again; then the current line's label, whose colour changes
| every 8 vertical blanks.
        KEEPS   func_09FEC4
func_09FEC4:
        move.w  (menu_cursor).w,d0
        cmp.w   (menu_cursor_prev).w,d0
        beq.s   .current
        move.w  #0xC000,(text_attr).w
        move.w  (menu_cursor_prev).w,d0
        lsl.w   #2,d0
        move.l  options_labels(pc,d0.w),(text_ptr).w
        jsr     (func_0B60B0).l
        move.w  (menu_cursor_prev).w,d0
        lsl.w   #2,d0
        lea     options_value_printers(pc),a0
        movea.l 0(a0,d0.w),a0
        jsr     (a0)
.current:
        move.w  #0xC000,(text_attr).w
        btst    #3,(frame_counter+1).w
        beq.s   .print
        move.w  #0xE000,(text_attr).w
.print: move.w  (menu_cursor).w,d0
        lsl.w   #2,d0
        move.l  options_labels(pc,d0.w),(text_ptr).w
        jmp     (func_0B60B0).l
        ENDS_BEFORE func_09FEC4, 0x09FEC4, 0x09FF1C

        CODE    0x09FF34
| Line 1: the control layout's record names, for A, B and C in turn, the
| action byte the joypad read sets and the text shown; each pointer is set
| just before its own text. The record's address waits on the stack across
| the first two prints.
        KEEPS   func_09FF34
func_09FF34:
        move.w  #0xA000,(text_attr).w
        move.l  #0x000B0007,(text_cursor).w
        moveq   #0,d0
        move.b  (control_layout).w,d0
        mulu    #24,d0
        lea     control_layout_table(pc),a0
        adda.w  d0,a0
        move.l  a0,-(sp)
        move.l  (a0)+,(button_map_ptrs).w
        move.l  (a0)+,(text_ptr).w
        jsr     (func_0B60B0).l
        move.l  #0x000B0009,(text_cursor).w
        movea.l (sp),a0
        move.l  8(a0),(button_map_ptrs+4).w
        move.l  12(a0),(text_ptr).w
        jsr     (func_0B60B0).l
        move.l  #0x000B000B,(text_cursor).w
        movea.l (sp)+,a0
        move.l  16(a0),(button_map_ptrs+8).w
        move.l  20(a0),(text_ptr).w
        jmp     (func_0B60B0).l
        ENDS_BEFORE func_09FF34, 0x09FF34, 0x09FF9A

        CODE    0x09FFFA
| Line 0: the sound option's text.
        KEEPS   func_09FFFA
func_09FFFA:
        move.w  #0xA000,(text_attr).w
        moveq   #0,d0
        move.b  (sound_option).w,d0
        lsl.w   #2,d0
        move.l  sound_option_texts(pc,d0.w),(text_ptr).w
        move.l  #0x001A0004,(text_cursor).w
        jmp     (func_0B60B0).l
        ENDS_BEFORE func_09FFFA, 0x09FFFA, 0x0A001E

        CODE    0x0A002A
| Line 2: skipping messages off or on.
        KEEPS   func_0A002A
func_0A002A:
        move.w  #0xA000,(text_attr).w
        move.l  #0x0024000E,(text_cursor).w
        move.l  #skip_messages_off_text,(text_ptr).w
        tst.b   (skip_messages_option).w
        beq.s   .print
        move.l  #skip_messages_on_text,(text_ptr).w
.print: jmp     (func_0B60B0).l
        ENDS_BEFORE func_0A002A, 0x0A002A, 0x0A005A

        CODE    0x0A005A
| Line 5 on row 22, after its label: 0 and 112-114 have texts of their own;
| any other value prints its last two hexadecimal digits at column 37.
        KEEPS   func_0A005A
func_0A005A:
        move.w  #22,(text_cursor+2).w
        move.w  #0xA000,(text_attr).w
        move.w  (option_word).w,d0
        bne.s   .not_0
        move.l  #option_word_text_0,(text_ptr).w
        jmp     (func_0B60B0).l
.not_0: cmpi.w  #112,d0
        bne.s   .not_112
        move.l  #option_word_text_112,(text_ptr).w
        jmp     (func_0B60B0).l
.not_112:
        cmpi.w  #113,d0
        bne.s   .not_113
        move.l  #option_word_text_113,(text_ptr).w
        jmp     (func_0B60B0).l
.not_113:
        cmpi.w  #114,d0
        bne.s   .number
        move.l  #option_word_text_114,(text_ptr).w
        jmp     (func_0B60B0).l
.number:
        move.l  #option_word_text_number,(text_ptr).w
        jsr     (func_0B60B0).l
        move.w  #37,(text_cursor).w
        move.w  (option_word).w,d0
        jsr     (func_0B6832).l
        move.l  #(number_text_buffer+2)&0xFFFFFF,(text_ptr).w
        jmp     (func_0B60B0).l
        ENDS_BEFORE func_0A005A, 0x0A005A, 0x0A00E2

        CODE    0x0A00E2
| Line 3: the music test's name.
        KEEPS   func_0A00E2
func_0A00E2:
        move.w  #0xA000,(text_attr).w
        move.l  #0x00110011,(text_cursor).w
        move.w  (music_test_index).w,d0
        mulu    #23,d0
        lea     music_test_names(pc,d0.w),a0
        move.l  a0,(text_ptr).w
        jmp     (func_0B60B0).l
        ENDS_BEFORE func_0A00E2, 0x0A00E2, 0x0A0106

        CODE    0x0A0248
| Line 4: the sound test's name.
        KEEPS   func_0A0248
func_0A0248:
        move.w  #0xA000,(text_attr).w
        move.l  #0x00180013,(text_cursor).w
        move.w  (sound_test_id).w,d0
        lsl.w   #4,d0
        lea     sound_test_names(pc,d0.w),a0
        move.l  a0,(text_ptr).w
        jmp     (func_0B60B0).l
        ENDS_BEFORE func_0A0248, 0x0A0248, 0x0A026A
