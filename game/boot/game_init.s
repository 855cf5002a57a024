| The boot hand-off and the game initialisation: the Z80 stub and PSG
| silence, the sound start-up, the pad ports and region flags, the work-RAM
| clear that the warm-boot signature limits, the VDP registers, the RAM
| interrupt jump slots, the video memory fills and the plane size.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x001052
| The boot hand-off: puts the stack at the top of work RAM, initialises the
| game side, installs the standard interrupt targets (the H-blank one the
| bare return $0B600E in place of the initialisation's $0B6010), shows the
| menu engine's boot screen and enters the front end. In: none. Never
| returns.
        CHANGES func_001052, func_0B563A, func_0BC506, func_09F4B8
func_001052:
        movea.l #0,sp                      | the first push lands at $FFFFFC
        jsr     (func_0B563A).l
        move    sr,-(sp)
        move    #0x2700,sr                 | no interrupt sees a half-written target
        move.l  #func_0B5FF0,(ram_vblank_vector+2).w
        move.l  #func_0B600E,(ram_hblank_vector+2).w
        move    (sp)+,sr
        jsr     (func_0BC506).l            | the boot screen
        jmp     (func_09F4B8).l

        CODE    0x0B563A
| The game initialisation. Runs the Z80 stub and silences the PSG, starts
| the sound driver with interrupts masked, makes both pads' TH lines
| outputs, takes the region flags from the version register and, unless
| warm_boot_signature already reads "BRIN", writes it, clears work RAM up
| to $FFFD17 and sets the first-start defaults (empty password, the button
| pointers, the language); with the signature it clears only up to
| $FFFBDF. Then the hidden options and option_word are cleared, the VDP
| registers set, the RAM interrupt slots written, VRAM, colour memory and
| vertical-scroll memory filled with zeros, the display and the vertical-
| blank interrupt turned on, interrupts enabled, the planes made 64 x 32
| cells and the DMA queue emptied. In: none. Out: A6 = VDP data port, SR
| interrupt mask 0. Clobbers D0-D3, D5-D7, A0-A3, A5 and whatever the
| sound start-up and the fills change.
        CHANGES func_0B563A, d0, d1, d2, d3, a6, func_0B6FC4, func_1FD800, func_0B6FA2, func_0B6F94, func_0C2D1E, func_0B579C, func_0B5EBC, func_0B59B4, func_0B5DEA
func_0B563A:
        bsr.w   func_0B6FC4
        move    #0x2700,sr
        jsr     (func_1FD800).l            | the sound driver start-up
        lea     (vdp_data_port).l,a6
        bsr.w   func_0B6FA2                | Z80 bus request
        move.b  #0x40,(io_ctrl_port_1).l   | TH is an output on both pads
        move.b  #0x40,(io_ctrl_port_2).l
        move.b  (version_register).l,d0
        btst    #7,d0
        sne     (region_flags).w           | overseas model
        btst    #6,d0
        sne     (region_flags+1).w         | 50 Hz timing
        andi.b  #0x0F,d0
        move.b  d0,(region_flags+2).w      | the hardware version
        bsr.w   func_0B6F94                | Z80 bus release
        cmpi.l  #0x4252494E,(warm_boot_signature).w   | "BRIN"
        beq.s   .warm
        move.l  #0x4252494E,(warm_boot_signature).w
        lea     (work_ram).l,a0
.clear_first:
        clr.w   (a0)+                      | up to the region flags
        cmpa.l  #region_flags&0xFFFFFF,a0
        bcs.s   .clear_first
        jsr     (func_0C2D1E).l            | no password characters
        move.l  #action_flags,(button_map_ptrs).w
        move.l  #jump_action,(button_map_ptrs+4).w
        move.l  #action_flags+2,(button_map_ptrs+8).w
        tst.b   (region_flags).w
        bne.s   .options
        move.b  #5,(language_index).w      | the home market's language
        bra.s   .options
.warm:  lea     (work_ram).l,a0
.clear_kept:
        clr.w   (a0)+                      | below the sound interface's variables
        cmpa.l  #kept_ram&0xFFFFFF,a0
        bcs.s   .clear_kept
.options:
        lea     (option_bytes).w,a0
        moveq   #11,d0
.clear_option:
        clr.b   (a0)+
        dbf     d0,.clear_option
        clr.w   (option_word).w
        lea     (vdp_data_port).l,a6
        bsr.w   func_0B579C
        move.w  #0x4EF9,(ram_hblank_vector).w      | JMP abs.l
        move.l  #func_0B6010,(ram_hblank_vector+2).w
        move.w  #0x4EF9,(ram_vblank_vector).w
        move.l  #func_0B5FF0,(ram_vblank_vector+2).w
        move.b  #0xFF,(vblank_armed_flag).w
        moveq   #0,d0
        moveq   #0,d1
        move.l  #0x40000080,d2             | VRAM
        move.w  #0xFFFF,d3
        bsr.w   func_0B5EBC
        moveq   #0,d0
        moveq   #0,d1
        move.l  #0xC0000080,d2             | colour memory
        move.w  #128,d3
        bsr.w   func_0B5EBC
        moveq   #0,d0
        moveq   #0,d1
        move.l  #0x40000090,d2             | vertical-scroll memory
        move.w  #80,d3
        bsr.w   func_0B5EBC
        move.w  #0x8164,4(a6)              | display and vertical-blank interrupt on
        move.w  #0x8164,(vdp_reg1_mirror).w
        move    #0x2000,sr
        moveq   #64,d0
        moveq   #32,d1
        bsr.w   func_0B59B4
        jmp     (func_0B5DEA).l            | empties the DMA queue and returns

        CODE    0x0B579C
| Sets the VDP registers of the game's start: horizontal-blank interrupt
| off, display, vertical-blank interrupt and DMA off, every table base,
| scroll mode, auto-increment, plane size and window position 0.
| Registers 6, 8, 9, 14 and 19-23 keep their values.
| In: A6 = VDP data port. Out: vdp_reg1_mirror = $8104.
        CHANGES func_0B579C
func_0B579C:
        move.w  #0x8004,4(a6)
        move.w  #0x8104,4(a6)
        move.w  #0x8104,(vdp_reg1_mirror).w
        move.w  #0x8200,4(a6)
        move.w  #0x8300,4(a6)
        move.w  #0x8400,4(a6)
        move.w  #0x8500,4(a6)
        move.w  #0x8700,4(a6)
        move.w  #0x8A00,4(a6)
        move.w  #0x8B00,4(a6)
        move.w  #0x8C00,4(a6)
        move.w  #0x8D00,4(a6)
        move.w  #0x8F00,4(a6)
        move.w  #0x9000,4(a6)
        move.w  #0x9100,4(a6)
        move.w  #0x9200,4(a6)
        rts

        CODE    0x0B59B4
| Records the plane size in cells and the code for VDP register 16 that
| the screen set-ups send: height code in bits 5-4, width code in bits 1-0
| (0 for 32 cells, 1 for 64, 3 for anything else).
| In: D0.b = width, D1.b = height in cells. Out: plane_width_cells,
| plane_height_cells, vdp_plane_size; D2.b = the code. Clobbers D1.
        CHANGES func_0B59B4, d1, d2, func_0B59D0
func_0B59B4:
        move.b  d0,(plane_width_cells).w
        move.b  d1,(plane_height_cells).w
        moveq   #0,d2
        bsr.s   func_0B59D0                | the height's code
        lsl.w   #4,d1
        move.b  d1,d2
        move.b  d0,d1
        bsr.s   func_0B59D0                | the width's code
        or.b    d1,d2
        move.b  d2,(vdp_plane_size).w
        rts

        CODE    0x0B6FC4
| Starts the Z80 on a short stub and silences the PSG: copies the 38 bytes
| of init_z80_stub into Z80 RAM under bus request, lets the Z80 run them,
| sends the four init_psg_bytes, waits 4,097 delay passes and holds the
| Z80 in reset again (the sound start-up loads the driver later).
| In: none. Out: the Z80 in reset with its bus released. Clobbers D0, D2,
| D5, D6, D7, A0, A1, A2, A3, A5.
        CHANGES func_0B6FC4, d0, d2, d5, d6, d7, a0, a1, a2, a3, a5
func_0B6FC4:
        lea     (z80_ram).l,a0
        lea     (z80_bus_request).l,a1
        lea     (z80_reset_port).l,a2
        lea     (init_z80_stub).l,a5
        moveq   #0,d0
        move.w  #0x0100,d7
        move.w  d7,(a1)                    | request the bus
        move.w  d7,(a2)                    | and let the Z80 out of reset
.granted:
        btst    d0,(a1)
        bne.s   .granted
        moveq   #37,d2
.copy:  move.b  (a5)+,(a0)+
        dbf     d2,.copy
        move.w  d0,(a2)                    | reset, release the bus, run the stub
        move.w  d0,(a1)
        move.w  d7,(a2)
        lea     (vdp_data_port).l,a3
        lea     init_psg_bytes(pc),a5
        moveq   #3,d5
.psg:   move.b  (a5)+,0x11(a3)             | the PSG port beside the data port
        dbf     d5,.psg
        move.w  #0x1000,d6
.delay: dbf     d6,.delay
        move.w  d0,(a2)                    | hold the Z80 in reset
        rts
