| The sound driver's commands: the song start, the effect command, the bank
| header copy they share, and the voice slot start for sampled effects.
|
| Song and effect numbers run on through the banks of sound_bank_list: the
| first bank's count of numbers comes first, then the next bank's, and so
| on. The list has no end; callers only pass numbers below the total.
| Multi-byte fields go to the driver one byte at a time, low byte first, and
| each command's bytes and its command bit are written under one hold of the
| Z80 bus, with the bracket described in driver_entries.s.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x18306A
| Song start. Number 0 searches no bank: number 0 of the bank whose header
| was sent last starts. Any other number is looked up in the banks, whose
| header is sent first. Then the number and command bit 1.
| In: D0.w = music number. Out: all registers kept.
        CHANGES func_18306A
func_18306A:
        movem.l d0-d2/a0/a6,-(sp)
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  tst.w   d0
        beq.s   .post
        lea     sound_bank_list(pc),a0
        move.w  d0,d2
.bank:  movea.l (a0)+,a6
        sub.w   bank_header_count(a6),d2
        bcs.s   .found                     | below this bank's count
        move.w  d2,d0
        bra.s   .bank
.found: move.l  d0,-(sp)
        bsr.w   func_1832BC
        move.l  (sp)+,d0
.post:  move.b  d0,(z80_song_number).l
        lsr.w   #8,d0
        move.b  d0,(z80_song_number+1).l
        bset    #1,(z80_command_flags).l
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  movem.l (sp)+,d0-d2/a0/a6
        rts

| Effect command: the driver plays an effect from its own sound data. The
| number is looked up in the banks as for a song (0 searches nothing), the
| bank's header sent, then the priority, the number and command bit 3.
| In: D0.w = effect number, D1.b = priority. Out: all registers kept.
        CHANGES func_1830C0
func_1830C0:
        movem.l d0-d2/a0/a6,-(sp)
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  lea     (sound_bank_list).l,a0
        tst.w   d0
        beq.s   .post
        move.w  d0,d2
.bank:  movea.l (a0)+,a6
        sub.w   bank_header_count(a6),d2
        bcs.s   .found
        move.w  d2,d0
        bra.s   .bank
.found: move.l  d0,-(sp)
        bsr.w   func_1832BC
        move.l  (sp)+,d0
.post:  move.b  d1,(z80_effect_priority).l
        move.b  d0,(z80_effect_number).l
        lsr.w   #8,d0
        move.b  d0,(z80_effect_number+1).l
        bset    #3,(z80_command_flags).l
        move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  movem.l (sp)+,d0-d2/a0/a6
        rts

        CODE    0x1832BC
| Bank header copy: gives the driver the bank of the header record (its
| address >> 15 and >> 23) and the record's four offset words, each with
| bit 15 set (the address inside the Z80's bank window), then sets bit 7 of
| the loop flags and copies bits 5 and 4 of the record's flag byte into
| them, each bit a read-modify-write of the Z80 byte. The caller holds the
| bus or has the Z80 stopped. In: A6 = the record. Out: D0 changed.
        CHANGES func_1832BC, d0
func_1832BC:
        move.l  a6,d0
        lsr.l   #8,d0
        lsr.l   #7,d0
        move.b  d0,(z80_song_header).l
        lsr.l   #8,d0
        move.b  d0,(z80_song_header+1).l
        move.w  2(a6),d0
        move.b  d0,(z80_song_header+2).l
        lsr.w   #8,d0
        ori.b   #0x80,d0
        move.b  d0,(z80_song_header+3).l
        move.w  4(a6),d0
        move.b  d0,(z80_song_header+4).l
        lsr.w   #8,d0
        ori.b   #0x80,d0
        move.b  d0,(z80_song_header+5).l
        move.w  (a6),d0
        move.b  d0,(z80_song_header+6).l
        lsr.w   #8,d0
        ori.b   #0x80,d0
        move.b  d0,(z80_song_header+7).l
        move.w  6(a6),d0
        move.b  d0,(z80_song_header+8).l
        lsr.w   #8,d0
        ori.b   #0x80,d0
        move.b  d0,(z80_song_header+9).l
        bset    #7,(z80_loop_flags).l
        bclr    #5,(z80_loop_flags).l
        btst    #5,bank_header_flags(a6)
        beq.s   .bit4
        bset    #5,(z80_loop_flags).l
.bit4:  bclr    #4,(z80_loop_flags).l
        btst    #4,bank_header_flags(a6)
        beq.s   .done
        bset    #4,(z80_loop_flags).l
.done:  rts

        CODE    0x1833CE
| Voice slot start: puts a sample into one of the two voice slots. A free
| slot is taken, slot 0 before slot 1; with both playing, the slot of lower
| priority is chosen (slot 1 when they are equal) and replaced only when the
| new priority is at least as high; otherwise nothing is written.
| The sample is given to the driver as its 32 KB bank (address >> 15) and
| its address in the Z80's bank window ($8000 + the low 15 bits); the length
| is cut to whole 256-byte pages, and the playable part to 32 KB and to the
| end of the sample's bank. The slot's state byte (3: start) and then its
| priority are written last.
| In: A0 = sample address, D0.l = length in bytes, D1.w = parameter word,
| D2.b = priority. Out: D0.l = 0 or 1, the slot filled, or -1 when refused;
| D1.w with its two bytes swapped; D3-D7, A0 and A2 changed; D2 and the
| other address registers kept.
        CHANGES func_1833CE, d0, d1, d3, d4, d5, d6, d7, a0, a2
func_1833CE:
        moveq   #1,d3
        movea.w #1,a2
        andi.l  #0xFFFFFF00,d0             | W: whole pages
        move.l  a0,d7
        lsl.l   #1,d7
        swap    d7                         | B: D7.w = A0 >> 15
        move.l  a0,d5
        ori.w   #0x8000,d5                 | X: D5.w = window address
        move.l  d0,d6
        cmpi.l  #0x8000,d6
        bls.s   .whole
        move.l  #0x8000,d6
.whole: move.l  a0,d4
        andi.w  #0x7FFF,d4
        subi.w  #0x8000,d4
        neg.w   d4                         | bytes to the end of the bank
        cmp.w   d4,d6
        bls.s   .fits
        move.w  d4,d6                      | P: D6.w = playable length
.fits:  lea     (z80_voice_slots).l,a0
        btst    #0,(z80_bus_request).l
        move.w  sr,-(sp)
        beq.s   .held
        bsr.w   func_183382
.held:  move.b  voice_slot_priority(a0),d3
        btst    #0,voice_slot_state(a0)
        beq.s   .fill                      | slot 0 free
        lea     voice_slot_size(a0),a0
        btst    #0,voice_slot_state(a0)
        beq.s   .fill                      | slot 1 free
        cmp.b   voice_slot_priority(a0),d3
        bcc.s   .chosen                    | slot 0 not below slot 1: slot 1
        lea     (z80_voice_slots).l,a0
.chosen:
        cmp.b   voice_slot_priority(a0),d2
        bcc.s   .fill
        moveq   #-1,d0                     | refused
        bra.w   .close
.fill:  move.b  #1,19(a0)
        move.b  d0,8(a0)
        move.b  d0,20(a0)
        lsr.l   #8,d0
        move.b  d0,9(a0)
        move.b  d0,21(a0)
        lsr.l   #8,d0
        move.b  d0,10(a0)
        move.b  d0,22(a0)
        lsr.l   #8,d0
        move.b  d0,11(a0)
        move.b  d0,23(a0)
        move.b  d7,1(a0)
        move.b  d7,24(a0)
        lsr.w   #8,d7
        move.b  d7,2(a0)
        move.b  d7,25(a0)
        move.b  d6,6(a0)
        move.b  d6,12(a0)
        move.b  d6,26(a0)
        lsr.w   #8,d6
        move.b  d6,7(a0)
        move.b  d6,13(a0)
        move.b  d6,27(a0)
        move.b  d5,3(a0)
        move.b  d5,28(a0)
        lsr.w   #8,d5
        move.b  d5,4(a0)
        move.b  d5,29(a0)
        move.b  d1,14(a0)
        move.b  d1,16(a0)
        ror.w   #8,d1
        move.b  d1,15(a0)
        move.b  d1,17(a0)
        move.b  #3,voice_slot_state(a0)    | the slot starts
        move.b  d2,voice_slot_priority(a0)
        moveq   #0,d0
        cmpa.l  #z80_voice_slots,a0
        beq.s   .close
        moveq   #1,d0
.close: move.w  (sp)+,sr
        beq.s   .done
        bsr.w   func_1833A8
.done:  rts
