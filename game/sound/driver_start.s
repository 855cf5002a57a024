| The driver start: loads the Z80's two programs from the cartridge, a small
| start-up program that only has to show that it runs and then the driver
| itself, patches the Z80's reset address to jump to the driver, waits for
| the driver's first handshake and starts song 0.
|
| Both waits for the Z80 have no limit: a Z80 program that never answers
| keeps the game here, as it would on the console. Between its polls the
| 68000 gives the bus back and spends a fixed delay, so that the Z80 runs;
| the delays are ordinary loops whose cycles pass while the Z80 works.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x18300A
| Driver start, with every interrupt masked from the first step to the
| last (some 8.6 frames): upload, handshake on $0277 (1 from the driver,
| then 2), song 0 of the first bank, channel flags 0, and a long delay for
| the driver to settle. In: none. Out: SR as on entry; data and address
| registers changed, A6 among them (its one caller saves them).
        CHANGES func_18300A, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, a6
func_18300A:
        lea     (sound_bank_list).l,a6
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        movea.l (a6),a6                    | the first bank header
        bsr.w   func_1831B0
.ask:   bsr.w   func_183382
        move.b  (z80_handshake).l,d0
        cmpi.b  #1,d0
        beq.s   .ready
        bsr.w   func_1833A8
        moveq   #30,d7                     | 31 passes with the bus released
.pause: nop
        dbf     d7,.pause
        bra.s   .ask
.ready: move.b  #2,(z80_handshake).l
        bsr.w   func_1833A8
        moveq   #0,d0
        bsr.w   func_18306A                | song 0: no bank searched
        clr.b   d0
        bsr.w   func_182FCE                | every channel flag 0
        move.w  #50000,d0
.settle:
        nop
        nop
        nop
        dbf     d0,.settle
        move.w  (sp)+,sr
        rts

        CODE    0x183190
| Z80 stop: requests the bus (without waiting for it) and pulses the reset,
| so the Z80 stays stopped at address 0 while the 68000 holds the bus.
| In: none. Out: D0 changed; the bus left requested.
        CHANGES func_183190, d0
func_183190:
        move.w  #0x0100,(z80_bus_request).l
        move.w  #0x0000,(z80_reset_port).l
        moveq   #19,d0
.hold:  dbf     d0,.hold
        move.w  #0x0100,(z80_reset_port).l
        rts

| Upload: the start-up program into Z80 RAM at 0 and run it until it sets
| bit 0 of the command flags, then, with the Z80 stopped, the driver at
| $0800, DI / JP $0800 over the start of the start-up program, the first
| bank header, the channel levels 16, the channel flags 0, $0276 := 255,
| the handshake byte 0, the 60 Hz bit of the command flags on a 60 Hz
| console; then the Z80 runs the driver.
| In: A6 = the first bank header. Out: D0, D7, A0 and A1 changed.
        CHANGES func_1831B0, d0, d7, a0, a1
func_1831B0:
        bsr.w   func_183190
        lea     z80_boot_stub(pc),a0
        lea     (z80_ram).l,a1
        moveq   #40,d7
.stub:  move.b  (a0)+,(a1)+
        dbf     d7,.stub
        bsr.w   func_183360
.wait:  moveq   #99,d7                     | the Z80 runs meanwhile
.pause: dbf     d7,.pause
        move.w  #0x0100,(z80_bus_request).l
.grant: btst    #0,(z80_bus_request).l
        bne.s   .grant
        move.b  (z80_command_flags).l,d0
        andi.b  #1,d0
        bne.s   .running
        move.w  #0x0000,(z80_bus_request).l
        bra.s   .wait
.running:
        bsr.w   func_183190
        lea     z80_driver_image(pc),a0
        lea     (z80_driver_ram).l,a1
        move.w  #0x15DE,d7
.driver:
        move.b  (a0)+,(a1)+
        dbf     d7,.driver
        move.b  #0xF3,(z80_ram).l          | DI
        move.b  #0xC3,(z80_ram+1).l        | JP $0800
        move.b  #0x00,(z80_ram+2).l
        move.b  #0x08,(z80_ram+3).l
        bsr.w   func_1832BC
        move.b  #16,(z80_channel_records+channel_record_level).l
        move.b  #16,(z80_channel_records+channel_record_size+channel_record_level).l
        move.b  #16,(z80_channel_records+2*channel_record_size+channel_record_level).l
        move.b  #16,(z80_channel_records+3*channel_record_size+channel_record_level).l
        move.b  #16,(z80_channel_records+4*channel_record_size+channel_record_level).l
        move.b  #16,(z80_channel_records+5*channel_record_size+channel_record_level).l
        move.b  #0,(z80_params).l
        move.b  #0,(z80_params+1).l
        move.b  #0,(z80_params+2).l
        move.b  #0,(z80_params+3).l
        move.b  #0,(z80_params+4).l
        move.b  #0,(z80_params+5).l
        move.b  #0xFF,(z80_start_param_276).l
        move.b  #0,(z80_handshake).l
        btst    #6,(version_register).l
        bne.s   .run                       | 50 Hz: the bit left alone
        bset    #7,(z80_command_flags).l
.run:   bsr.w   func_183360
        rts

        CODE    0x183360
| Z80 run: pulses the reset with the bus released, so the Z80 starts again
| at address 0. In: none. Out: D0 changed.
        CHANGES func_183360, d0
func_183360:
        move.w  #0x0000,(z80_reset_port).l
        move.w  #0x0000,(z80_bus_request).l
        move.w  #9,d0
.hold:  dbf     d0,.hold
        move.w  #0x0100,(z80_reset_port).l
        rts
