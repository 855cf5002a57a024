| The reset entry: the console's start-up from the cartridge's parameter
| table on a power-on, the start-up logo played by polling the VDP, and the
| hand-off to the game side; and the cold-start set-up that prepares the
| logo screen.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x000200
| The reset entry. A power-on leaves the I/O port control registers at 0;
| the game initialisation sets them, so a later entry with the console
| state kept skips the console start-up and the logo. Otherwise the
| console is brought into a known state from reset_parameter_table: 24 VDP
| registers, one command and data word, the Z80's start program copied in
| under bus request and reset, the top D6 + 1 longs of work RAM, colour
| memory and vertical-scroll memory cleared, the PSG silenced, and every
| register but A7 loaded from the cleared RAM. The start-up logo then
| plays one step per frame, paced by the VDP's vertical-blank flag with
| interrupts masked, until the step reports its end. Both ways end at the
| boot hand-off. In: SR = $2700 from the reset. Never returns; on the
| power-on way every register but A7 (USP and A6 among them) is loaded.
        CHANGES func_000200, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, a6, usp
func_000200:
        tst.l   (io_ctrl_ports_1_2).l
        bne.s   .ports_set
        tst.w   (io_ctrl_port_3_word).l
.ports_set:
        bne.s   .started                   | a warm entry: the console is set up
        lea     reset_parameter_table(pc),a5
        movem.w (a5)+,d5-d7                | register base, clear count, step
        movem.l (a5)+,a0-a4                | Z80 RAM, bus request, reset, data and control ports
        move.w  (a4),d0                    | a status read clears a pending command
        moveq   #0,d0
        movea.l d0,a6
        move.l  a6,usp
        moveq   #23,d1
.registers:
        move.b  (a5)+,d5                   | the value beside the register number
        move.w  d5,(a4)
        add.w   d7,d5                      | the next register
        dbf     d1,.registers
        move.l  (a5)+,(a4)
        move.w  d0,(a3)
        move.w  d7,(a1)                    | request the Z80 bus
        move.w  d7,(a2)                    | and let the Z80 out of reset
.granted:
        btst    d0,(a1)
        bne.s   .granted
        moveq   #37,d2
.z80_program:
        move.b  (a5)+,(a0)+
        dbf     d2,.z80_program
        move.w  d0,(a2)                    | reset, release the bus, run the program
        move.w  d0,(a1)
        move.w  d7,(a2)
.clear_ram:
        move.l  d0,-(a6)                   | from address 0 down: the top of work RAM
        dbf     d6,.clear_ram
        move.l  (a5)+,(a4)
        move.l  (a5)+,(a4)
        moveq   #31,d3
.clear_cram:
        move.l  d0,(a3)
        dbf     d3,.clear_cram
        move.l  (a5)+,(a4)
        moveq   #19,d4
.clear_vsram:
        move.l  d0,(a3)
        dbf     d4,.clear_vsram
        moveq   #3,d5
.psg:   move.b  (a5)+,0x11(a3)             | the PSG port beside the data port
        dbf     d5,.psg
        move.w  d0,(a2)                    | the Z80 stays in reset
        movem.l (a6),d0-d7/a0-a6           | all zero, from the cleared RAM
        move    #0x2700,sr
.started:
        bra.s   .common

| reset_parameter_table lies here, between the two stretches of the
| routine, in the cartridge image; the program leaves the room unused.
        .fill   (0x2FA - 0x200 - (. - func_000200)) / 2, 2, 0x4AFC

        AT      0x0002FA
.common:
        tst.w   (vdp_ctrl_port).l
        move    #0x2700,sr
        tst.l   (io_ctrl_ports_1_2).l
        bne.s   .ports_set_again
        tst.w   (io_ctrl_port_3_word).l
.ports_set_again:
        bne.s   .hand_off
        bsr.w   func_0008E0                | returns A4 = control port, A5 = data port
        move.w  #0x8174,(a4)               | display on; the interrupt stays masked
        clr.w   (logo_done_flag).l
.frame: move.w  (vdp_ctrl_port).l,d1       | let a blank in progress end
        btst    #3,d1
        bne.s   .frame
.blank: move.w  (vdp_ctrl_port).l,d1       | then wait for the next one to begin
        btst    #3,d1
        beq.s   .blank
        tst.w   (logo_done_flag).l
        bne.s   .stepped
        bsr.w   func_0003FC                | one frame of the logo
.stepped:
        tst.b   (logo_done_flag).l
        beq.s   .frame
.hand_off:
        move.b  #0xFF,(logo_done_flag).l
        jmp     (func_001052).l

        CODE    0x0008E0
| Prepares the start-up logo on a cold start: clears work RAM below
| $FFFFDC (the 36 bytes above hold this call's return address), programs
| the logo screen's VDP registers with the display off, clears all of VRAM
| through the data port, points the VDP at vertical-scroll memory and
| builds the logo (func_000986, which clears the first two vertical-scroll
| entries with D1). In: none. Out: A4 = VDP control port, A5 = VDP data
| port; SR as on entry. Clobbers D0, D1, A0 and what func_000986 changes.
        CHANGES func_0008E0, d0, d1, a0, a4, a5, func_000986
func_0008E0:
        clr.w   (logo_done_flag).l
        lea     (vdp_ctrl_port).l,a4
        lea     (vdp_data_port).l,a5
        move.w  #0x3FF6,d0                 | 16,375 longs
        moveq   #0,d1
        lea     (work_ram).l,a0
.clear_ram:
        move.l  d1,(a0)+
        dbf     d0,.clear_ram
        move    sr,-(sp)
        ori     #0x0700,sr
        lea     (vdp_ctrl_port).l,a4
        lea     (vdp_data_port).l,a5
        move.w  #0x8004,(a4)               | no horizontal-blank interrupt
        move.w  #0x8134,(a4)               | display off, DMA on, mode 5
        move.w  #0x8228,(a4)               | plane A at $A000
        move.w  #0x8330,(a4)               | window at $C000
        move.w  #0x8405,(a4)               | plane B at $A000 too
        move.w  #0x856E,(a4)               | sprites at $DC00
        move.w  #0x8700,(a4)
        move.w  #0x8B03,(a4)               | per-line horizontal scroll
        move.w  #0x9003,(a4)               | planes 128 x 32 cells
        move.w  #0x8C81,(a4)               | 40 cells
        move.w  #0x8D08,(a4)               | horizontal-scroll table at $2000
        move.w  #0x8F02,(a4)
        move.w  #0x9100,(a4)
        move.w  #0x9200,(a4)
        move.w  #0x8A01,(a4)
        move.l  #0x40000000,(a4)           | VRAM write from 0
        move.w  #0x3FFF,d1
        moveq   #0,d0
.clear_vram:
        move.l  d0,(a5)
        dbf     d1,.clear_vram
        moveq   #0,d1
        move.l  #0x40000010,(a4)           | vertical-scroll memory from 0
        bsr.w   func_000986                | the logo's tiles, sprites and picture
        move.l  #0x60000000,(a4)           | VRAM write at $2000
        move    (sp)+,sr
        rts
