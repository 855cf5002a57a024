| The request to leave the level: where the player restarts, the level
| being left, the level to enter, the change request for the level loop,
| then the exit countdown and the fade-out.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B0470
| In: D0.w = the level to enter (0 = the map), D1.w/D2.w = restart X/Y.
| Writes the restart point, the level left, the next level and the request
| flag, changing no register, and runs on into the countdown and fade.
        CHANGES func_0B0470, func_0B0486
func_0B0470:
        move.w  d1,(restart_point).w
        move.w  d2,(restart_point+2).w
        move.w  (level_number).w,(exit_level_number).w
        move.w  d0,(next_level_number).w
        st      (level_change_request).w
        ENDS_AT func_0B0470, 0x0B0470, 0x0B0486

| The exit countdown (75 frames) and the fade-out to the fixed palette.
| In: A0 (any, kept). Clobbers what the palette mode leaves changed.
        CHANGES func_0B0486, func_0B6B38
        KEEPS_AROUND func_0B0486, func_0B6B38, a0
func_0B0486:
        move.w  #75,(exit_state).w
        move.l  a0,-(sp)
        bsr.w   func_0B6B38                | palette mode 1: fade out
        movea.l (sp)+,a0
        rts
        ENDS_AT func_0B0486, 0x0B0486, 0x0B0496
