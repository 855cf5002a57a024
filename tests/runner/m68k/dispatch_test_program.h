// The 68000 program that dispatch_test_routines.cpp translates, assembled
// at $001000 for the differential tests: the floor runs these bytes, the
// kit runs the hand-written translations, from the same start state.
#pragma once

// Independent 68000 routines laid out at fixed offsets, so each entry address equals this origin
// plus its .org value: .org 0x0180 puts f1180 at $001180. Branches and the jump table are
// PC-relative, but the jsr, jmp and pea operands spell out full addresses, so changing the origin
// alone would send them to the wrong place. The translated routines name the same addresses,
// return addresses included.
constexpr uint32_t kDispatchTestOrigin = 0x001000;

// An instruction that changes length shifts what follows up to the next .org, and return addresses
// with it. At $001600, D0.w = 1 doubles to 2, selects 0x0024 and jumps to $00160C + $24 = $001630.
// At $001300, addq.l #4,sp discards $001316, so rts lands on $001306 and D4 keeps its old value.
constexpr const char* kDispatchTestProgram = R"(
        .org 0x0000             | $001000: nested calls
        moveq   #1,d0
        jsr     (0x001100).l
        addq.l  #1,d0
        rts
        .org 0x0100             | $001100
        moveq   #2,d1
        bsr.w   f1180
        rts
        .org 0x0180
f1180:  addq.w  #1,d1
        rts

        .org 0x0200             | $001200: a tail chain
        addq.w  #1,d2
        bra.w   f1210
        .org 0x0210
f1210:  addq.w  #1,d2
        jmp     (0x001220).l
        .org 0x0220
        addq.w  #1,d2
        bne.s   f1230
        rts
        .org 0x0230
f1230:  addq.w  #1,d2
        rts

        .org 0x0300             | $001300: the callee drops its caller's return
        jsr     (0x001310).l
        moveq   #9,d3
        rts
        .org 0x0310
        jsr     (0x001320).l
        moveq   #7,d4
        rts
        .org 0x0320
        addq.l  #4,sp
        rts

        .org 0x0400             | $001400: return to a pushed address
        pea     (0x001410).l
        rts
        .org 0x0410
        moveq   #5,d5
        rts

        .org 0x0500             | $001500: an interrupt handler
        addq.w  #1,d6
        rte

        .org 0x0600             | $001600: a jump table
        add.w   d0,d0
        move.w  tbl(pc,d0.w),d0
        jmp     tbl(pc,d0.w)
        .org 0x060C
tbl:    dc.w    0x0014, 0x0024
        .org 0x0620
        moveq   #20,d7
        rts
        .org 0x0630
        moveq   #30,d7
        rts

        .org 0x0B00             | $001B00: return restoring the condition codes
        move.w  #0x0015,-(sp)
        moveq   #0,d0
        rtr

        .org 0x0B10             | $001B10: RTR past the caller (P = 4)
        jsr     (0x001B20).l
        moveq   #9,d3
        rts
        .org 0x0B20
        jsr     (0x001B30).l
        moveq   #7,d4
        rts
        .org 0x0B30
        addq.l  #4,sp
        move.w  #0x001B,-(sp)
        rtr

        .org 0x0B40             | $001B40: RTR to a pushed address (P = -4)
        pea     (0x001410).l
        move.w  #0x0011,-(sp)
        rtr
)";
