| The joypad read: once a frame, inside the vertical-blank handler, the pads
| are read through the I/O ports (one TH low-high cycle each, the
| three-button protocol) and turned into the bytes every screen consults:
| joypad_buttons, one flag byte per button and the three action bytes that
| button_map_ptrs name. The direction nibble of every pad byte goes through
| pad_direction_remap, a table in the cartridge.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B6E80
| Chooses the controlling pad after the title: port 1 when port 1's last
| byte shows Start, else port 2.
| In: none. Out: pad_port_order = $00 or $FF.
        CHANGES func_0B6E80
func_0B6E80:
        tst.b   (joypad_raw).w
        spl     (pad_port_order).w
        rts

| Reads the pads chosen by pad_port_order (zero: port 1, negative: port 2,
| positive: both merged) with the Z80's bus held, requesting it only when
| the Z80 owns it, and decodes the byte (a branch: the decode returns).
| In: none. Out: the joypad bytes; D0, D1 and A0 changed; SR as on entry
| (restored whole from the copy pushed after the bus test).
        CHANGES func_0B6E8A, d0, d1, a0
func_0B6E8A:
        move.b  (z80_bus_request).l,d0
        btst    #0,d0
        move.w  sr,-(sp)                   | Z set: the bus was already held
        beq.s   .held
        bsr.w   func_0B6FA2
.held:  tst.b   (pad_port_order).w
        bmi.s   .port_2
        beq.s   .port_1
        bsr.w   func_0B6EBE
        bra.s   .read
.port_2:
        bsr.w   func_0B6F4A
        bra.s   .read
.port_1:
        bsr.w   func_0B6F3C
.read:  move.w  (sp)+,sr
        beq.s   .bus_kept
        bsr.w   func_0B6F94
.bus_kept:
        bra.s   func_0B6EDE

| Reads both pads and merges them: a button held on either counts. The
| merged direction nibble goes through the remap table once more.
| Out: D0.b = the merged pad byte, D1.w = its direction nibble before the
| second remap, A0 = pad_direction_remap; joypad_raw of both ports.
        CHANGES func_0B6EBE, d0, d1, a0
func_0B6EBE:
        bsr.w   func_0B6F3C
        bsr.w   func_0B6F4A
        or.b    (joypad_raw).w,d0
        move.w  d0,d1
        andi.w  #0x000F,d1
        andi.b  #0xF0,d0
        lea     pad_direction_remap(pc),a0
        or.b    0(a0,d1.w),d0
        rts

| Decodes a pad byte: joypad_buttons, then a flag byte per button ($FF
| held, $00 not) in the byte's bit order from 7 to 0, then the A, B and C
| flags, in that order, to the bytes that button_map_ptrs name.
| In: D0.b = the pad byte. Out: D0.b = 0, A0 = the C flag's target.
        CHANGES func_0B6EDE, d0, a0
func_0B6EDE:
        move.b  d0,(joypad_buttons).w
        add.b   d0,d0
        scs     (button_flags).w           | Start
        add.b   d0,d0
        scs     (button_flags+1).w         | A
        add.b   d0,d0
        scs     (button_flags+3).w         | C
        add.b   d0,d0
        scs     (button_flags+2).w         | B
        add.b   d0,d0
        scs     (button_flags+7).w         | Right
        add.b   d0,d0
        scs     (button_flags+6).w         | Left
        add.b   d0,d0
        scs     (button_flags+5).w         | Down
        add.b   d0,d0
        scs     (button_flags+4).w         | Up
        movea.l (button_map_ptrs).w,a0
        move.b  (button_flags+1).w,(a0)
        movea.l (button_map_ptrs+4).w,a0
        move.b  (button_flags+2).w,(a0)
        movea.l (button_map_ptrs+8).w,a0
        move.b  (button_flags+3).w,(a0)
        rts

        CODE    0x0B6F3C
| Reads pad 1. Out: as func_0B6F58; joypad_raw of port 1.
        CHANGES func_0B6F3C, a0, func_0B6F58
func_0B6F3C:
        lea     (io_data_port_1).l,a0
        bsr.s   func_0B6F58
        move.b  d0,(joypad_raw).w
        rts

| Reads pad 2. Out: as func_0B6F58; joypad_raw of port 2.
        CHANGES func_0B6F4A, a0, func_0B6F58
func_0B6F4A:
        lea     (io_data_port_2).l,a0
        bsr.s   func_0B6F58
        move.b  d0,(joypad_raw+1).w
        rts

| Reads one three-button pad: TH low gives Start and A, TH high the rest
| (0 = pressed); each read follows three NOPs for the lines to settle, and
| TH is left high. The byte is complemented (1 = pressed) and its direction
| nibble replaced through the remap table.
| In: A0 = the pad's data port. Out: D0.l = the pad byte, D1.w = its
| direction nibble before the remap (D1's upper word kept), A0 =
| pad_direction_remap.
        CHANGES func_0B6F58, d0, d1, a0
func_0B6F58:
        moveq   #0,d0
        move.b  #0x00,(a0)                 | TH low
        nop
        nop
        nop
        move.b  (a0),d0                    | Start in bit 5, A in bit 4
        move.b  #0x40,(a0)                 | TH high
        nop
        nop
        nop
        move.b  (a0),d1                    | C, B, Right, Left, Down, Up in bits 5-0
        lsl.b   #2,d0
        andi.b  #0xC0,d0
        andi.b  #0x3F,d1
        or.b    d1,d0
        not.b   d0
        not.b   d1
        andi.w  #0x000F,d1
        andi.b  #0xF0,d0
        lea     pad_direction_remap(pc),a0
        or.b    0(a0,d1.w),d0
        rts
