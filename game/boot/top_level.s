| The front end's top-level loop: the restart after a game, the loop head
| with the attract chain, and the title step. Nothing here returns.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x09F4B8
| The front-end restart: starts the front end's music, lets both pads
| steer the menus and resets the presentation state and the scroll
| variant, then enters the loop head. In: none. Never returns.
        CHANGES func_09F4B8, d0, func_1FD83C, func_09F4CE
func_09F4B8:
        moveq   #6,d0
        jsr     (func_1FD83C).l            | play music 6
        move.b  #1,(pad_port_order).w      | both pads combined
        clr.b   (presentation_state).w
        clr.b   (scroll_variant).w

| The loop head: installs the standard interrupt targets, turns the
| horizontal-blank interrupt off and plays the attract chain (the logo
| screen, the intro presentation, the raster screen); a button press that
| cuts the logo screen or the presentation short (N set on return) goes
| straight to the title. In: A6 = VDP data port. Never returns.
        CHANGES func_09F4CE, a0, func_0C4846, func_09E5E2, func_0C2F4A, func_09F50A
func_09F4CE:
        move    sr,-(sp)
        move    #0x2700,sr                 | no interrupt sees a half-written target
        move.l  #func_0B5FF0,(ram_vblank_vector+2).w
        move.l  #func_0B600E,(ram_hblank_vector+2).w
        move.w  #0x8004,4(a6)              | no horizontal-blank interrupt
        move    (sp)+,sr
        jsr     (func_0C4846).l            | the logo screen
        bmi.s   func_09F50A
        lea     intro_script(pc),a0
        bsr.w   func_09E5E2                | the intro presentation
        bmi.s   func_09F50A
        lea     (raster_screen_params).l,a0
        jsr     (func_0C2F4A).l            | the raster screen

| The title step: runs the title screen and main menu, which returns only
| after its idle time-out, and starts the attract chain again. A menu
| action leaves by a jump instead. In: none. Never returns.
        CHANGES func_09F50A, func_09F510, func_09F4CE
func_09F50A:
        bsr.w   func_09F510
        bra.s   func_09F4CE
