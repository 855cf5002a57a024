| The random step: a 32-bit shift-and-XOR generator on random_seed, which
| the level frame runs once a frame and any code may call for a fresh value.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B676A
| Advances random_seed: shifts it left by one bit, mixes in $1D872B41 when a
| set bit fell out or nothing is left (so the all-zero state cannot last),
| and swaps the halves. In: none. Out: D0.l = random_seed = the new seed;
| N and Z from it. Clobbers nothing else.
        CHANGES func_0B676A, d0
func_0B676A:
        move.l  (random_seed).w,d0
        lsl.l   #1,d0
        bhi.s   .swap                      | no bit fell out and something is left
        eori.l  #0x1D872B41,d0
.swap:  swap    d0
        move.l  d0,(random_seed).w
        rts
