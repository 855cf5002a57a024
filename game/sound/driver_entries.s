| The small entries of the sound driver's interface: voice slot state and
| stop, the loop flag, the single-byte parameters, the channel levels, the
| per-frame handshake and the channel flags.
|
| Every one holds the Z80 bus only around its own accesses to Z80 RAM, with
| the same bracket: it tests bit 0 of the bus latch and pushes the whole
| status register, whose Z flag then remembers whether the bus was free
| (bit 0 = 1) or already held; it requests the bus only when it was free.
| After its accesses it pops that status register and releases the bus only
| when it requested it. So an entry that interrupts another one holding the
| bus (the vertical blank's handshake) leaves the bus to it, and every entry
| returns with the bus as it found it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x182CA4
| Voice slot state. In: D0.w = slot number. Out: Z clear while the slot
| plays (bit 0 of its state byte set), Z set when it is free; D0 and A0
| kept. A number of 2 or more is answered at once by the comparison with 2
| (Z set only for 2), without touching the bus.
        CHANGES func_182CA4
func_182CA4:
        cmpi.w  #2,d0
        bcc.s   .out
        movem.l d0/a0,-(sp)
        btst    #0,(z80_bus_request).l     | Z: the bus is already held
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  lea     (z80_voice_slots-voice_slot_size).l,a0
.slot:  lea     voice_slot_size(a0),a0
        dbf     d0,.slot
        move.b  (a0),d0
        move.w  (sp)+,sr
        beq.s   .kept
        bsr.w   func_1833A8
.kept:  btst    #0,d0
        movem.l (sp)+,d0/a0
.out:   rts

        CODE    0x182CE0
| Voice slot stop: writes 0 to the slot's state byte. In: D0.w = slot
| number, negative = none (nothing written; the bus is still taken and
| given back). A number of 2 or more clears the byte where its slot would
| be. Out: all registers kept.
        CHANGES func_182CE0
func_182CE0:
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  movem.l d0/a0,-(sp)
        tst.w   d0
        bmi.s   .none
        lea     (z80_voice_slots-voice_slot_size).l,a0
.slot:  lea     voice_slot_size(a0),a0
        dbf     d0,.slot
        clr.b   (a0)                       | CLR reads the byte, then writes 0
.none:  movem.l (sp)+,d0/a0
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  rts

        CODE    0x182D16
| Loop flag on: sets bit 3 of the driver's loop flags, so the song started
| repeats. In: none. Out: all registers kept.
        CHANGES func_182D16
func_182D16:
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  bset    #3,(z80_loop_flags).l
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  rts

| Loop flag off: clears bit 3 of the driver's loop flags, so the song
| started plays once. In: none. Out: all registers kept.
        CHANGES func_182D38
func_182D38:
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  bclr    #3,(z80_loop_flags).l
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  rts

        CODE    0x182E2C
| Stop or fade code: posts the code and sets bit 0 of the loop flags, which
| tells the driver a code is waiting (0-4 stop the music, 5 starts a fade).
| In: D0.b = code. Out: all registers kept.
        CHANGES func_182E2C
func_182E2C:
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  move.b  d0,(z80_stop_code).l
        bset    #0,(z80_loop_flags).l
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  rts

| Driver parameter byte at $027D (the sound start-up gives it 4).
| In: D0.b. Out: all registers kept.
        CHANGES func_182E54
func_182E54:
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  move.b  d0,(z80_start_param_27d).l
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  rts

| The per-frame handshake, run from the vertical blank: asks the driver for
| its status and reads the status byte. The bracket tests the latch in D0.
| In: none. Out: Z clear when the status byte is non-zero, N its bit 7;
| D0 kept (MOVEM brings it back without touching the flags).
        CHANGES func_182E74
func_182E74:
        movem.l d0,-(sp)
        move.b  (z80_bus_request).l,d0
        btst    #0,d0
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  move.b  #1,(z80_status_request).l
        move.b  (z80_status).l,d0
        move.w  (sp)+,sr
        beq.s   .kept
        bsr.w   func_1833A8
.kept:  tst.b   d0
        movem.l (sp)+,d0
        rts

| Channel levels: writes one level into the level byte of every channel
| record whose bit is set in D1 (bit i selects record i, i = 0-5).
| In: D0.b = level, D1.w = channel mask. Out: D1.w shifted right by 6,
| D7 = $0000FFFF, A0 = the address after the sixth record; the rest kept.
        CHANGES func_182EA8, d1, d7, a0
func_182EA8:
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  lea     (z80_channel_records).l,a0
        moveq   #5,d7
.next:  lsr.w   #1,d1
        bcc.s   .skip
        move.b  d0,channel_record_level(a0)
.skip:  lea     channel_record_size(a0),a0
        dbf     d7,.next
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  rts

| Command 6: its parameter byte := 1, then command bit 6.
| In: none. Out: all registers kept.
        CHANGES func_182EDA
func_182EDA:
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  move.b  #1,(z80_command6_param).l
        bset    #6,(z80_command_flags).l
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  rts

        CODE    0x182FAE
| Driver parameter byte at $0276 (the sound start-up gives it 127).
| In: D0.b. Out: all registers kept.
        CHANGES func_182FAE
func_182FAE:
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  move.b  d0,(z80_start_param_276).l
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  rts

| Channel flags: the six flag bytes get 1 where bit b of D0 is set and 0
| elsewhere (b = 5 down to 0, each byte written whole), then command bit 5.
| In: D0 bits 0-5. Out: D7 = $0000FFFF, A0 = the byte before the flags;
| the rest kept.
        CHANGES func_182FCE, d7, a0
func_182FCE:
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  lea     (z80_params+5).l,a0
        moveq   #5,d7
.next:  clr.b   (a0)
        btst    d7,d0
        beq.s   .off
        move.b  #1,(a0)
.off:   lea     -1(a0),a0
        dbf     d7,.next
        bset    #5,(z80_command_flags).l
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  rts
