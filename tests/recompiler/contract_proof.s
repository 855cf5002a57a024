| A small program for the register-contract check: a routine that changes
| A0, two callers of it that both claim to keep A0 (one saves it around
| the call, the other loses it through a call the build cannot see, to
| the routine its caller hands over in a register: a named call, or one
| through a register loaded with the routine's address, would be
| refused), and two routines under the behaviours' frame contract (KEEPS
| a0, a1), one of which clears A6 the same way.
        .include "recomp_macros.inc"

        CODE    0x1000
| Changes D0 and A0.
        CHANGES func_001000, d0, a0
func_001000:
        moveq   #1,d0
        suba.l  a0,a0
        rts

        CODE    0x1010
| Calls it with A0 saved around the call: A0 comes back as it was.
        CHANGES func_001010, func_001000
        KEEPS_AROUND func_001010, func_001000, a0
func_001010:
        move.l  a0,-(sp)
        bsr.w   func_001000
        movea.l (sp)+,a0
        rts

        CODE    0x1020
| Calls the routine in A1 (it, handed over by a caller the program does
| not hold, so the build cannot follow it) without saving A0, under a
| contract that keeps A0.
        CHANGES func_001020, d0
func_001020:
        jsr     (a1)
        rts

        CODE    0x1030
| A frame routine: may change anything but A0 and A1 (and A6 and USP).
        KEEPS   func_001030, a0, a1
func_001030:
        moveq   #-1,d7
        movea.l d7,a5
        rts

        CODE    0x1040
| The same, clearing A6 through a call of the routine in A5 (func_001050,
| handed over likewise; its own write of A6, or a named call, would be
| refused).
        KEEPS   func_001040, a0, a1
func_001040:
        moveq   #-1,d7
        jsr     (a5)
        rts

        CODE    0x1050
| Clears A6.
        CHANGES func_001050, a6
func_001050:
        suba.l  a6,a6
        rts
