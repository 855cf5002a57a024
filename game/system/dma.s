| The DMA services: the deferred transfer queue (add, run and reset), the
| immediate transfer from 68000 memory, the VRAM fill and the VRAM copy, each
| under a hold of the Z80's bus.
|
| An immediate routine masks the interrupts, enables DMA in register 1 and
| requests the Z80 bus only when the Z80 owns it (bit 0 of the latch reads
| 1); the SR pushed right after that test keeps its answer in the Z flag, so
| the closing releases the bus only when this routine took it. The closing
| waits for the DMA, writes register 1 back from vdp_reg1_mirror and puts
| back the caller's SR. The command's two words reach the VDP from
| dma_command_saved in RAM, not from the register that was built.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B5C7C
| Queues a transfer from 68000 memory to VRAM, CRAM or VSRAM for the next
| queue run; when the queue already holds 128 entries the transfer is made
| at once instead, and the auto-increment is set back to 2 after it.
| In: D0.l = source (bit 0 ignored), D1.w = destination, D2.l = command bits,
| D3.w = length in words. Out: every register kept.
        CHANGES func_0B5C7C
func_0B5C7C:
        movem.l d0-d3/a0,-(sp)
        movea.l (dma_queue_ptr).w,a0
        cmpa.l  #dma_queue_full_ptr,a0
        bcc.s   .full
        move.b  #0x02,(a0)+                | auto-increment 2
        move.b  d3,(a0)+                   | length in words, low byte first
        lsr.w   #8,d3
        move.b  d3,(a0)+
        andi.l  #0x00FFFFFF,d0             | source as a word address
        lsr.l   #1,d0
        move.b  d0,(a0)+
        lsr.l   #8,d0
        move.b  d0,(a0)+
        lsr.l   #8,d0
        move.b  d0,(a0)+
        move.w  d1,d3                      | the VDP command for the destination
        rol.w   #2,d3
        swap    d1
        move.w  d3,d1
        andi.l  #0x3FFF0003,d1
        or.l    d2,d1
        move.l  d1,(a0)+
        move.l  a0,(dma_queue_ptr).w
        move.b  #0xFF,(a0)                 | the end marker
        bra.s   .done
.full:  movem.l d0-d4/a6,-(sp)
        lea     (vdp_data_port).l,a6
        bsr.w   func_0B5E08
        move.w  #0x8F02,4(a6)
        movem.l (sp)+,d0-d4/a6
.done:  movem.l (sp)+,d0-d3/a0
        rts

| Queues a VRAM-to-VRAM copy for the next queue run; when the queue is full
| the copy is made at once (the auto-increment then stays 1).
| In: D0.w = source VRAM address, D1.w = destination, D3.w = length in
| bytes. Out: every register kept.
        CHANGES func_0B5CE2
func_0B5CE2:
        movem.l d0-d3/a0,-(sp)
        movea.l (dma_queue_ptr).w,a0
        cmpa.l  #dma_queue_full_ptr,a0
        bcc.s   .full
        move.b  #0x01,(a0)+                | auto-increment 1
        move.b  d3,(a0)+                   | length in bytes, low byte first
        lsr.w   #8,d3
        move.b  d3,(a0)+
        move.b  d0,(a0)+                   | source address, low byte first
        lsr.w   #8,d0
        move.b  d0,(a0)+
        move.b  #0xC0,(a0)+                | register 23: VRAM copy
        move.w  d1,d0                      | the VRAM copy command
        rol.w   #2,d0
        swap    d1
        move.w  d0,d1
        andi.l  #0x3FFF0003,d1
        ori.l   #0x000000C0,d1
        move.l  d1,(a0)+
        move.l  a0,(dma_queue_ptr).w
        move.b  #0xFF,(a0)                 | the end marker
        bra.s   .done
.full:  movem.l d2-d4/a6,-(sp)
        lea     (vdp_data_port).l,a6
        bsr.w   func_0B5F5E
        movem.l (sp)+,d2-d4/a6
.done:  movem.l (sp)+,d0-d3/a0
        rts

| Runs the queue: sends every entry in the order appended, one DMA at a
| time, and leaves the queue empty. The bus is requested before the
| interrupts are masked, so a vertical-blank handler in between finds it
| held and leaves it so. Runs on into func_0B5D54 with D0-D6, A0 and the
| SR of the bus test on the stack.
| In: A6 = VDP data port. Out: D0-D6 and A0 kept; the caller's interrupt
| mask back.
        CHANGES func_0B5D3E
| D0, pushed on entry, comes back at func_0B5DDC.
        CONTRACT_EXCEPT func_0B5D3E, self, at_exit, d0
func_0B5D3E:
        movem.l d0-d6/a0,-(sp)
        move.b  (z80_bus_request).l,d0
        btst    #0,d0
        move.w  sr,-(sp)                   | Z set: the bus was already held
        SPLIT   -34
        beq.s   func_0B5D54
        SPLIT   -34
        bsr.w   func_0B6FA2

| The queue run once the bus is held: resets the write pointer, then sends
| the entries with the interrupts masked. Runs on into func_0B5DDC.
| D0-D6 and A0 come back from the stack as the run's caller had them.
        CHANGES func_0B5D54
| What it writes of the caller's pushed D0-D6/A0 comes back from the stack at func_0B5DDC.
        CONTRACT_EXCEPT func_0B5D54, self, at_exit, d0, d1, d2, d3, d4, d5, d6, a0
func_0B5D54:
        movea.l #dma_queue_empty_ptr,a0
        move.l  a0,(dma_queue_ptr).w       | reset before anything is sent
        move.w  #0x8F00,d0                 | the register words, low bytes from the entry
        move.w  #0x9300,d1
        move.w  #0x9400,d2
        move.w  #0x9500,d3
        move.w  #0x9600,d4
        move.w  #0x9700,d5
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        move.w  (vdp_reg1_mirror).w,d6
        bset    #4,d6                      | DMA enabled while the entries go
        move.w  d6,4(a6)
.next_entry:
        move.b  (a0)+,d0
        bmi.s   .end                       | the end marker
        move.b  (a0)+,d1
        move.b  (a0)+,d2
        move.b  (a0)+,d3
        move.b  (a0)+,d4
        move.b  (a0)+,d5
        move.l  (a0)+,(dma_command_saved).w
        move.w  d0,4(a6)
        move.w  d1,4(a6)
        move.w  d2,4(a6)
        move.w  d3,4(a6)
        move.w  d4,4(a6)
        move.w  d5,4(a6)
        move.w  (dma_command_saved).w,4(a6)
        move.w  (dma_command_saved+2).w,4(a6)  | starts the DMA
.busy:  move.w  4(a6),d6
        btst    #1,d6
        bne.s   .busy
        bra.s   .next_entry
.end:   move.b  #0xFF,(dma_queue_buffer).l | the queue is empty
        move.w  (sp)+,sr                   | the caller's interrupt mask
        move.w  (sp)+,sr                   | the bus test's answer
        SPLIT   2
        beq.s   func_0B5DDC
        SPLIT   2
        bsr.w   func_0B6F94

| The end of the queue run: register 1 back from its mirror and the saved
| registers restored.
| D0-D6 and A0 come back from the stack as the run's caller had them.
        CHANGES func_0B5DDC
func_0B5DDC:
        move.w  (vdp_reg1_mirror).l,4(a6)
        movem.l (sp)+,d0-d6/a0
        SPLIT   32
        rts

| Empties the queue: the whole buffer filled with end markers and the write
| pointer at its start; the byte after the buffer is not touched.
| In: none. Out: D7.w = $FFFF, A0 = dma_queue_empty_ptr.
        CHANGES func_0B5DEA, d7, a0
func_0B5DEA:
        movea.l #dma_queue_empty_ptr,a0
        move.w  #639,d7
.fill:  move.w  #0xFFFF,(a0)+
        dbf     d7,.fill
        movea.l #dma_queue_empty_ptr,a0
        move.l  a0,(dma_queue_ptr).w
        rts

| Transfers from 68000 memory to VRAM, CRAM or VSRAM at once. Runs on into
| func_0B5EA0 with the caller's SR and the bus test's SR on the stack.
| In: D0.l = source (bit 0 ignored), D1.w = destination, D2.l = command bits
| ($40000080 VRAM, $C0000080 CRAM, $40000090 VSRAM), D3.w = length in words,
| A6 = VDP data port. Out: D1.l = the command; D2 and D4 changed; register
| 15 = 2; SR as on entry.
        CHANGES func_0B5E08, d1, d2, d4, func_0B5EA0
| D0 is parked in dma_command_saved while the bus is tested, then loaded back.
        CONTRACT_EXCEPT func_0B5E08, self, reload, d0
func_0B5E08:
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        move.w  (vdp_reg1_mirror).w,-(sp)
        bset    #4,1(sp)                   | DMA enabled
        move.w  (sp)+,4(a6)
        move.w  d0,(dma_command_saved).w   | D0 parked while the bus is tested
        move.b  (z80_bus_request).l,d0
        btst    #0,d0
        move.w  sr,-(sp)                   | Z set: the bus was already held
        beq.s   .held
        bsr.w   func_0B6FA2
.held:  move.w  (dma_command_saved).w,d0
        move.w  #0x8F02,4(a6)
        move.w  d1,d4                      | the command for the destination
        rol.w   #2,d4
        swap    d1
        move.w  d4,d1
        andi.l  #0x3FFF0003,d1
        or.l    d2,d1
        move.w  #0x9300,d4                 | length in words
        move.b  d3,d4
        move.w  d4,4(a6)
        move.w  d3,d2
        lsr.w   #8,d2
        move.w  #0x9400,d4
        move.b  d2,d4
        move.w  d4,4(a6)
        move.l  d0,d2                      | source as a word address
        andi.l  #0x00FFFFFF,d2
        lsr.l   #1,d2
        move.w  #0x9500,d4
        move.b  d2,d4
        move.w  d4,4(a6)
        lsr.l   #8,d2
        move.w  #0x9600,d4
        move.b  d2,d4
        move.w  d4,4(a6)
        lsr.l   #8,d2
        move.w  #0x9700,d4
        move.b  d2,d4
        move.w  d4,4(a6)
        move.l  d1,(dma_command_saved).w
        move.w  (dma_command_saved).w,4(a6)
        SPLIT   -4
        move.w  (dma_command_saved+2).w,4(a6)  | starts the DMA

| The shared end of the immediate transfer and the copy: waits for the DMA,
| releases the bus if the routine took it, writes register 1 back from its
| mirror and returns with the caller's SR.
| In: the caller's SR and the bus test's SR on the stack. Out: D2.w = the
| last VDP status read; SR as the caller had it.
        CHANGES func_0B5EA0, d2
func_0B5EA0:
.busy:  move.w  4(a6),d2
        btst    #1,d2
        bne.s   .busy
        move.w  (sp)+,sr                   | the bus test's answer
        beq.s   .bus_kept
        bsr.w   func_0B6F94
.bus_kept:
        move.w  (vdp_reg1_mirror).w,4(a6)
        move.w  (sp)+,sr
        SPLIT   4
        rts

| Fills VRAM with a byte by DMA, addressed at destination + 1; a length of
| 2 or less starts no DMA. After the caller's SR is back (and DMA disabled
| again in register 1) the byte pair is written once more as a plain write
| at destination + 1.
| In: D0.l = destination, D1.b = fill byte, D2.l = command bits, D3.w =
| length in bytes, A6 = VDP data port. Out: D0.l = the command for
| destination + 1; D1.w = the fill byte in both halves; D2 and D4 changed;
| register 15 = 1; SR as on entry.
        CHANGES func_0B5EBC, d0, d1, d2, d4
func_0B5EBC:
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        move.w  (vdp_reg1_mirror).w,-(sp)
        bset    #4,1(sp)                   | DMA enabled
        move.w  (sp)+,4(a6)
        move.w  d0,(dma_command_saved).w
        move.b  (z80_bus_request).l,d0
        btst    #0,d0
        move.w  sr,-(sp)                   | Z set: the bus was already held
        beq.s   .held
        bsr.w   func_0B6FA2
.held:  move.w  (dma_command_saved).w,d0
        move.w  #0x8F01,4(a6)
        addq.l  #1,d0
        move.w  d0,d4                      | the command for destination + 1
        rol.w   #2,d4
        swap    d0
        move.w  d4,d0
        andi.l  #0x3FFF0003,d0
        or.l    d2,d0
        move.w  d1,d4                      | the fill byte in both halves
        lsl.w   #8,d1
        move.b  d4,d1
        move.w  d3,d2
        subq.w  #2,d2
        bls.s   .busy                      | 2 bytes or less: no DMA
        move.w  #0x9300,d4
        move.b  d2,d4
        move.w  d4,4(a6)
        lsr.w   #8,d2
        move.w  #0x9400,d4
        move.b  d2,d4
        move.w  d4,4(a6)
        move.w  #0x9780,4(a6)              | fill mode
        move.l  d0,(dma_command_saved).w
        move.w  (dma_command_saved).w,4(a6)
        move.w  (dma_command_saved+2).w,4(a6)  | the fill is armed
        move.w  d1,(a6)                    | and runs
.busy:  move.w  4(a6),d2
        btst    #1,d2
        bne.s   .busy
        move.w  (sp)+,sr                   | the bus test's answer
        beq.s   .bus_kept
        bsr.w   func_0B6F94
.bus_kept:
        move.w  (vdp_reg1_mirror).w,4(a6)
        move.w  (sp)+,sr
        move.l  d0,4(a6)
        move.w  d1,(a6)                    | the byte pair, written plainly
        rts

| Copies VRAM to VRAM at once. Runs on into func_0B5EA0 with the caller's
| SR and the bus test's SR on the stack.
| In: D0.w = source VRAM address, D1.w = destination, D3.w = length in
| bytes, A6 = VDP data port. Out: D1.l = the command; D2 and D4 changed;
| register 15 = 1; SR as on entry.
        CHANGES func_0B5F5E, d1, d2, d4, func_0B5EA0
| D0 is parked in dma_command_saved while the bus is tested, then loaded back.
        CONTRACT_EXCEPT func_0B5F5E, self, reload, d0
func_0B5F5E:
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        move.w  (vdp_reg1_mirror).w,-(sp)
        bset    #4,1(sp)                   | DMA enabled
        move.w  (sp)+,4(a6)
        move.w  d0,(dma_command_saved).w
        move.b  (z80_bus_request).l,d0
        btst    #0,d0
        move.w  sr,-(sp)                   | Z set: the bus was already held
        beq.s   .held
        bsr.w   func_0B6FA2
.held:  move.w  (dma_command_saved).w,d0
        move.w  #0x8F01,4(a6)
        move.w  d1,d4                      | the VRAM copy command
        rol.w   #2,d4
        swap    d1
        move.w  d4,d1
        andi.l  #0x3FFF0003,d1
        ori.l   #0x000000C0,d1
        move.w  d3,d2                      | length in bytes
        move.w  #0x9300,d4
        move.b  d2,d4
        move.w  d4,4(a6)
        lsr.w   #8,d2
        move.w  #0x9400,d4
        move.b  d2,d4
        move.w  d4,4(a6)
        move.w  d0,d2                      | source address
        move.w  #0x9500,d4
        move.b  d2,d4
        move.w  d4,4(a6)
        lsr.w   #8,d2
        move.w  #0x9600,d4
        move.b  d2,d4
        move.w  d4,4(a6)
        move.w  #0x97C0,4(a6)              | VRAM copy mode
        move.l  d1,(dma_command_saved).w
        move.w  (dma_command_saved).w,4(a6)
        move.w  (dma_command_saved+2).w,4(a6)  | starts the copy
        SPLIT   -4
        bra.w   func_0B5EA0
