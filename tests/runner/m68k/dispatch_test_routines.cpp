// Translated test routines for the dispatcher's tests, written with the kit
// as the translation of the 68000 program in dispatch_test_program.h.
#include "dispatch_test_routines.h"
#include "dispatch_test_trace.h"
#include "recomp_kit.h"

using namespace kit;

std::vector<uint32_t> g_test_trace;
std::vector<const RecompTailFrame*> g_test_frame;
std::vector<uintptr_t> g_test_native_depth;
uint64_t g_test_self_jumps;
uint64_t g_test_self_jump_limit;
uint64_t g_test_yield_every;

namespace {
[[gnu::noinline]] void trace(uint32_t addr) {
    g_test_trace.push_back(addr);
    g_test_frame.push_back(g_recomp_tail_frame);
    g_test_native_depth.push_back(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
}
}  // namespace

// Nested calls: D0 = 1, call the inner routine, D0 += 1.
void func_001000() {
    trace(0x001000);
    moveq(1, d0);                                                      // $001000  moveq #1,d0
    if (jsr(absl(0x001100), func_001100, 0x001002, 0x001008)) return;  // $001002  jsr ($001100).l
    addq<L>(1, d0);                                                    // $001008  addq.l #1,d0
    rts();                                                             // $00100A  rts
}

// The inner routine: D1 = 2, then one more level through a BSR by address.
void func_001100() {
    trace(0x001100);
    moveq(2, d1);                                      // $001100  moveq #2,d1
    if (bsr_w(0x001180, 0x001102, 0x001106)) return;  // $001102  bsr.w $001180
    rts();                                             // $001106  rts
}

void func_001180() {
    trace(0x001180);
    addq<W>(1, d1);  // $001180  addq.w #1,d1
    rts();           // $001182  rts
}

// A tail chain: three routines jumping on to routines known by name, then
// returning to the caller.
void func_001200() {
    trace(0x001200);
    addq<W>(1, d2);                      // $001200  addq.w #1,d2
    return bra(0x001210, func_001210);  // $001202  bra.w $001210
}
void func_001210() {
    trace(0x001210);
    addq<W>(1, d2);                            // $001210  addq.w #1,d2
    return jmp(absl(0x001220), func_001220);  // $001212  jmp ($001220).l
}
void func_001220() {
    trace(0x001220);
    addq<W>(1, d2);                                    // $001220  addq.w #1,d2
    if (bne_s()) return tail(0x001230, func_001230);  // $001222  bne.s $001230
    rts();                                             // $001224  rts
}
void func_001230() {
    trace(0x001230);
    addq<W>(1, d2);  // $001230  addq.w #1,d2
    rts();           // $001232  rts
}

// A routine that drops its caller's return address: its caller (func_001310)
// returns at once, and the caller's caller continues after its JSR.
void func_001300() {
    trace(0x001300);
    if (jsr(absl(0x001310), func_001310, 0x001300, 0x001306)) return;  // $001300  jsr ($001310).l
    moveq(9, d3);                                                      // $001306  moveq #9,d3
    rts();                                                             // $001308  rts
}
void func_001310() {
    trace(0x001310);
    if (jsr(absl(0x001320), func_001320, 0x001310, 0x001316)) return;  // $001310  jsr ($001320).l
    moveq(7, d4);                                                      // $001316  moveq #7,d4
    rts();                                                             // $001318  rts
}
void func_001320() {
    trace(0x001320);
    Split own = take_split();
    addq<L>(4, sp);                   // $001320  addq.l #4,sp
    return rts<4>(own, 0x001322);     // $001322  rts
}

// A routine that pushes an address and returns to it (a computed jump).
void func_001400() {
    trace(0x001400);
    Split own = take_split();
    pea(absl(0x001410));            // $001400  pea ($001410).l
    return rts<-4>(own, 0x001406);  // $001406  rts
}
void func_001410() {
    trace(0x001410);
    moveq(5, d5);  // $001410  moveq #5,d5
    rts();         // $001412  rts
}

// An interrupt handler: counts in D6 and returns from the exception.
void func_001500() {
    trace(0x001500);
    addq<W>(1, d6);  // $001500  addq.w #1,d6
    rte();           // $001502  rte
}

// A jump table: D0.w selects one of two routines.
void func_001600() {
    trace(0x001600);
    add<W>(d0, d0);                                      // $001600  add.w d0,d0
    move<W>(pcx(0x00160C, xw(d0)), d0);                  // $001602  move.w $00160C(pc,d0.w),d0
    return jmp(pcx(0x00160C, xw(d0)));                   // $001606  jmp $00160C(pc,d0.w)
    // $00160A  (padding)
    // $00160C  dc.w $001620-$00160C, $001630-$00160C
}
void func_001620() {
    trace(0x001620);
    moveq(20, d7);  // $001620  moveq #20,d7
    rts();          // $001622  rts
}
void func_001630() {
    trace(0x001630);
    moveq(30, d7);  // $001630  moveq #30,d7
    rts();          // $001632  rts
}

// A routine that jumps to itself: a runaway unless the game yields.
void func_001700() {
    g_test_self_jumps += 1;
    if (g_test_yield_every && g_test_self_jumps % g_test_yield_every == 0) irq_poll();
    if (g_test_self_jump_limit && g_test_self_jumps >= g_test_self_jump_limit) return rts();
    return bra(0x001700);
}

// Leaves A7 neither at its return address nor above it.
void func_001800() {
    subq<L>(8, sp);  // $001800  subq.l #8,sp
    rts();           // $001802  rts
}
void func_001810() {
    if (jsr(absl(0x001800), func_001800, 0x001810, 0x001816)) return;  // $001810  jsr ($001800).l
    rts();                                                             // $001816  rts
}

// An RTS continuation: func_001A20 drops its caller's return address and the
// adapter continues the return address above it ($001A06, an entry of its
// own) as a tail call in the same frame.
void func_001A00() {
    trace(0x001A00);
    if (jsr(absl(0x001A10), func_001A10, 0x001A00, 0x001A06)) return;  // $001A00  jsr ($001A10).l
    return tail(0x001A06, func_001A06);                                // $001A06  (runs into the next entry)
}
void func_001A06() {
    trace(0x001A06);
    moveq(1, d3);  // $001A06  moveq #1,d3
    rts();         // $001A08  rts
}
void func_001A10() {
    trace(0x001A10);
    if (jsr(absl(0x001A20), func_001A20, 0x001A10, 0x001A16)) return;  // $001A10  jsr ($001A20).l
    moveq(7, d4);                                                      // $001A16  moveq #7,d4
    rts();                                                             // $001A18  rts
}
void func_001A20() {
    trace(0x001A20);
    Split own = take_split();
    addq<L>(4, sp);                // $001A20  addq.l #4,sp
    return rts<4>(own, 0x001A22);  // $001A22  rts
}

// RTR: the condition codes come from the word the routine pushed, then it
// returns as RTS does.
void func_001B00() {
    trace(0x001B00);
    move<W>(imm(0x0015), predec(sp));  // $001B00  move.w #$15,-(sp)
    moveq(0, d0);                      // $001B04  moveq #0,d0
    rtr();                             // $001B06  rtr
}

// An RTR that returns past its caller: func_001B20 returns at once and
// func_001B10 continues after its JSR.
void func_001B10() {
    trace(0x001B10);
    if (jsr(absl(0x001B20), func_001B20, 0x001B10, 0x001B16)) return;  // $001B10  jsr ($001B20).l
    moveq(9, d3);                                                      // $001B16  moveq #9,d3
    rts();                                                             // $001B18  rts
}
void func_001B20() {
    trace(0x001B20);
    if (jsr(absl(0x001B30), func_001B30, 0x001B20, 0x001B26)) return;  // $001B20  jsr ($001B30).l
    moveq(7, d4);                                                      // $001B26  moveq #7,d4
    rts();                                                             // $001B28  rts
}
void func_001B30() {
    trace(0x001B30);
    Split own = take_split();
    addq<L>(4, sp);                    // $001B30  addq.l #4,sp
    move<W>(imm(0x001B), predec(sp));  // $001B32  move.w #$1B,-(sp)
    return rtr<4>(own, 0x001B36);      // $001B36  rtr
}

// An RTR to an address the routine pushed: a jump to $001410.
void func_001B40() {
    trace(0x001B40);
    Split own = take_split();
    pea(absl(0x001410));               // $001B40  pea ($001410).l
    move<W>(imm(0x0011), predec(sp));  // $001B46  move.w #$11,-(sp)
    return rtr<-4>(own, 0x001B4A);     // $001B4A  rtr
}
