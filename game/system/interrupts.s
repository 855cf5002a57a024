| The game's interrupt routines: the vertical-blank handler, the bare RTE
| routines that stand in when no raster effect runs, and the plane-A raster
| routine of the horizontal blank.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AE182
| H-blank raster routine for plane A: sets the plane's vertical scroll to the
| next word of the raster table minus the running line count.
| In: interrupt entry, A6 = VDP data port, y_accel = table read pointer.
| Out: all registers kept but the USP, which holds A0 afterwards;
| raster_line + 1, y_accel + 2.
| Its register list ("all registers kept") leaves out the USP, where the
| first step puts A0.
        CHANGES func_0AE182, usp
func_0AE182:
        move.l  a0,usp
        move.w  d0,-(sp)
        move.l  #0x40000010,4(a6)          | VSRAM write, address 0: plane A
        addq.w  #1,(raster_line).w
        movea.l (y_accel).w,a0
        move.w  (a0)+,d0
        sub.w   (raster_line).w,d0
        move.w  d0,(a6)
        move.l  a0,(y_accel).w
        move.w  (sp)+,d0
        move.l  usp,a0
        rte

        CODE    0x0B5FF0
| The vertical-blank handler: hands the armed flag to the waiting loop,
| counts the frame, ticks the sound interface and reads the joypads.
| In: interrupt entry. Out: all registers restored.
        CHANGES func_0B5FF0
func_0B5FF0:
        movem.l d0-d7/a0-a6,-(sp)
        move.b  (vblank_armed_flag).w,(vblank_done_flag).w
        addq.w  #1,(frame_counter).w
        jsr     (func_1FDC20).l            | the sound tick
        bsr.w   func_0B6E8A                | the joypad read
        movem.l (sp)+,d0-d7/a0-a6
        rte

| An interrupt routine that does nothing. In, out: interrupt entry and exit.
        CHANGES func_0B600E
func_0B600E:
        rte

| An interrupt routine that does nothing (the first H-blank target at
| start-up). In, out: interrupt entry and exit.
        CHANGES func_0B6010
func_0B6010:
        rte
