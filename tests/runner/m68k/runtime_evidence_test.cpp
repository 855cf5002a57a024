// Dispatch misses: floor capsules accepted or declined, the blacklist,
// interior-label and plain misses, the floor switch, the evidence store and
// the store's identity. The program's table has routines at $001000,
// $001100 and $002000; capsule code is assembled into the image at test time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "asm.h"
#include "recomp_kit.h"
#include "runtime_evidence.h"
#include "test_adapter.h"

namespace {

// The stack top sits in work RAM, so put_long stores through it at g_ram[0xFF00]. SetUp plants
// kRet there, which makes every test start as if a caller had just pushed its return address.
constexpr uint32_t kStack = 0xFFFF00;
constexpr uint32_t kRet = 0x000F06;  // the return address the caller pushed
// Printed by the first miss after a reset when GENESIS_FLOOR is unset and the adapter's default is
// on. Tests that set s_floor_enabled themselves, or miss a second time, don't see it.
const std::string kFloorOn = "[FLOOR] ENABLED by game spec default\n";

// Stores big-endian, high byte first, as the 68000 reads memory. The mask lets tests pass full
// addresses such as $FFF000, but it also folds an address outside work RAM into it without
// complaint.
void put_long(uint32_t addr, uint32_t v) {
    for (int i = 0; i < 4; ++i) g_ram[(addr + i) & 0xFFFF] = uint8_t(v >> (24 - 8 * i));
}
// Unlike put_long there is no mask: addr indexes the image directly and must lie inside it.
void put_rom_word(uint32_t addr, uint16_t w) {
    g_rom[addr] = uint8_t(w >> 8);
    g_rom[addr + 1] = uint8_t(w);
}
// The origin goes to the assembler as well as to the copy, so labels resolve to the addresses
// where the bytes land. A failed ASSERT here leaves only this helper; the calling test carries on
// with an empty image.
void load_rom(uint32_t origin, const std::string& src) {
    std::vector<uint8_t> bytes = testasm::m68k(src, origin);
    ASSERT_FALSE(bytes.empty());
    std::memcpy(g_rom + origin, bytes.data(), bytes.size());
}
// Gives back a distinct marker for a missing entry and for an entry without a note, so a failed
// comparison shows which it was. The kind must be a valid one, because the store returns null for
// others and the result is dereferenced unchecked.
std::string note_of(int kind, uint32_t addr) {
    const EvFile* f = runtime_evidence_file(kind);
    for (int i = 0; i < f->n; ++i)
        if (f->e[i].addr == addr) return f->e[i].note ? f->e[i].note : "(null)";
    return "(absent)";
}

// Puts the globals shared by the dispatcher, the floor and the store back to a known state around
// each test. Tests lean on the zeroed registers and memory: a D0 still at 0 shows that a capsule
// did not run or was undone.
class Evidence : public ::testing::Test {
protected:
    void SetUp() override {
        // A value inherited from the shell would override the adapter's default and change the
        // first line that most tests compare.
        unsetenv("GENESIS_FLOOR");
        runtime_evidence_reset();
        testadapter::reset();
        g_cpu = M68KState{};
        // Supervisor mode with interrupts masked at level 7; the value reappears as SR $2700 in
        // the unsafe note.
        g_cpu.SR = 0x2700;
        g_cpu.A[7] = kStack;
        std::memset(g_ram, 0, sizeof g_ram);
        std::memset(g_rom, 0, sizeof g_rom);
        g_frame_count = 0;
        g_interp_total_calls = 0;
        g_recomp_tail_frame = nullptr;
        g_split_sp_popped = 0;
        s_rte_real = 0;
        g_rte_pending_ptr = &s_rte_real;
        // Has to come after RAM is cleared, or the return address would be wiped and capsules
        // would return to 0.
        put_long(kStack, kRet);
    }
    void TearDown() override {
        runtime_evidence_reset();
        unsetenv("GENESIS_FLOOR");
    }
    // Raises one miss and returns exactly what it printed, so an empty string means a silent miss.
    // The floor may run a capsule inside this call, changing g_cpu and g_ram before it returns.
    static std::string miss(uint32_t addr) {
        testing::internal::CaptureStderr();
        genesis_log_dispatch_miss(addr);
        return testing::internal::GetCapturedStderr();
    }
};

// ---------------------------------------------------------------------------
// Capsules.

TEST_F(Evidence, CapsuleReturningToTheStackedAddressIsAcceptedAndRecordedAsCoverage) {
    // The write to RAM and the jump give the capsule effects to check beyond a register: memory
    // must change, and the jump target must show up as coverage of its own.
    load_rom(0x3000,
             "moveq #5,d0\n"
             "move.b #0x77,(0xffff8000).l\n"
             "jmp next\n"
             "next: rts\n");
    EXPECT_EQ(miss(0x3000), kFloorOn);
    EXPECT_EQ(g_cpu.D[0], 5u);
    EXPECT_EQ(g_ram[0x8000], 0x77);
    EXPECT_EQ(g_cpu.A[7], kStack);  // the caller's JSR template removes the return address
    EXPECT_EQ(g_miss_count_any, 1u);
    EXPECT_EQ(g_miss_last_addr, 0x3000u);
    // Two entries from one miss: the missed address and the jump target. The code before the
    // target takes 2 + 8 + 4 = 14 bytes, hence $00300E, and its note names the entry it was
    // reached from.
    EXPECT_EQ(runtime_evidence_count(RT_EVIDENCE_FLOOR_COVERAGE), 2);
    EXPECT_EQ(note_of(RT_EVIDENCE_FLOOR_COVERAGE, 0x3000), "session 0 frame 0");
    EXPECT_EQ(note_of(RT_EVIDENCE_FLOOR_COVERAGE, 0x300E), "session 0 frame 0 floor_entry $003000");
    // An accepted capsule counts in g_miss_count_any but is neither reported nor stored as a
    // dispatch miss.
    EXPECT_EQ(runtime_evidence_count(RT_EVIDENCE_DISPATCH_MISS), 0);
    EXPECT_EQ(g_miss_unique_count, 0);

    // Accepted capsules are not blacklisted: the next miss runs it again.
    g_cpu.D[0] = 0;
    EXPECT_EQ(miss(0x3000), "");
    EXPECT_EQ(g_cpu.D[0], 5u);
    // The second run meets the same two addresses, and the store keeps one entry for each.
    EXPECT_EQ(runtime_evidence_count(RT_EVIDENCE_FLOOR_COVERAGE), 2);
    EXPECT_EQ(s_floor_bl_count, 0);
}

// A routine that pushed 8 bytes beyond its return address jumps to code
// without a routine (its split count -8 handed on): the code takes them
// off and returns, and the return address it meets is the routine's own.
TEST_F(Evidence, CapsuleJumpedToWithBytesPushedAboveTheReturnAddressReturnsPastThem) {
    // With A7 at $FFFEF8 the movem pops 8 bytes and reaches $FFFF00, where rts reads $000F06. The
    // count moves along with it, from -8 to 0.
    load_rom(0x3000,
             "movem.l (sp)+,d0-d1\n"
             "rts\n");
    put_long(kStack - 8, 0x11111111);
    put_long(kStack - 4, 0x22222222);
    g_cpu.A[7] = kStack - 8;
    g_split_sp_popped = -8;
    EXPECT_EQ(miss(0x3000), kFloorOn);
    EXPECT_EQ(g_cpu.D[0], 0x11111111u);
    EXPECT_EQ(g_cpu.D[1], 0x22222222u);
    EXPECT_EQ(g_cpu.A[7], kStack);     // at the return address, for the caller's JSR template
    EXPECT_EQ(g_split_sp_popped, 0);   // the capsule's return took the pushed bytes off
    EXPECT_EQ(s_floor_bl_count, 0);
    EXPECT_EQ(s_floor_unsafe_count, 0);
}

// The same code reached with a count that does not match what it pops
// returns to a pushed long, not to the return address: declined.
TEST_F(Evidence, CapsuleWhosePushedBytesDoNotMatchTheCountIsDeclined) {
    // The movem takes only 8 of the 12 pushed bytes, so rts reads the third long, $00003333,
    // instead of $000F06.
    load_rom(0x3000,
             "movem.l (sp)+,d0-d1\n"
             "rts\n");
    put_long(kStack - 12, 0x11111111);
    put_long(kStack - 8, 0x00002222);
    put_long(kStack - 4, 0x00003333);
    g_cpu.A[7] = kStack - 12;
    g_split_sp_popped = -12;
    testing::internal::CaptureStderr();
    genesis_log_dispatch_miss(0x3000);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_cpu.A[7], kStack - 12);  // registers put back
    // The split count is restored together with the registers; otherwise it would no longer agree
    // with the A7 put back beside it.
    EXPECT_EQ(g_split_sp_popped, -12);
    EXPECT_EQ(s_floor_unsafe_count, 1);
    EXPECT_EQ(s_floor_bl_count, 1);
}

TEST_F(Evidence, CapsuleReturningElsewhereIsDeclinedOnceAsUnsafe) {
    // The addq drops the real return address and pea writes $001234 into the same slot, so rts
    // leaves for an address the caller never pushed.
    load_rom(0x0800,
             "moveq #9,d0\n"
             "move.b #0x55,(0xffff8001).l\n"
             "addq.l #4,sp\n"
             "pea (0x1234).l\n"
             "rts\n");
    // A declined capsule falls through to ordinary miss reporting, so the plain line follows the
    // floor's own.
    EXPECT_EQ(miss(0x0800),
              kFloorOn +
                  "[FLOOR][UNSAFE] miss $000800 (ran $000800): capsule exit_pc != native loose-A7 return \xE2\x80\x94 "
                  "exit_pc=$001234 expected_ret=$000F06 A7=$FFFF00 frame=0 \xE2\x80\x94 declined\n"
                  "dispatch miss: $000800 (frame 0)\n");
    EXPECT_EQ(g_cpu.D[0], 0u);  // registers put back
    EXPECT_EQ(g_cpu.A[7], kStack);
    EXPECT_EQ(g_ram[0x8001], 0x55);  // memory the capsule wrote stays written
    EXPECT_EQ(s_floor_unsafe_count, 1);
    EXPECT_EQ(s_floor_bl_count, 1);
    // D0 reads 9 here although g_cpu.D[0] is already back at 0: the note holds the registers as
    // the capsule left them.
    EXPECT_EQ(note_of(RT_EVIDENCE_FLOOR_UNSAFE, 0x0800),
              "session 0 frame 0 run_at $000800 exit_pc $001234 expected_ret $000F06 A7 $FFFF00 D0 $00000009 "
              "D1 $00000000 A0 $00000000 A1 $00000000 SR $2700: capsule exit_pc != native loose-A7 return");
    // The note reads the stack as the capsule left it.
    EXPECT_EQ(note_of(RT_EVIDENCE_DISPATCH_MISS, 0x0800), "session 0 frame 0 sp_ret $001234");

    // Blacklisted: never run again, and already reported.
    g_ram[0x8001] = 0;
    EXPECT_EQ(miss(0x0800), "");
    EXPECT_EQ(g_ram[0x8001], 0);
    EXPECT_EQ(s_floor_unsafe_count, 1);
    EXPECT_EQ(s_floor_bl_count, 1);
    EXPECT_EQ(g_miss_count_any, 2u);
}

TEST_F(Evidence, CapsuleThatCannotRunIsDeclinedAndBlacklisted) {
    // The moveq occupies two bytes, which puts the illegal opcode at $000902. D0 has been set to 1
    // by then, so finding 0 afterwards proves the rollback.
    load_rom(0x0900, "moveq #1,d0\nillegal\n");
    EXPECT_EQ(miss(0x0900), kFloorOn +
                                "[FLOOR] declined miss $000900 (ran $000900, status 1, opcode $4AFC at $000902) "
                                "\xE2\x80\x94 target not runnable code; blacklisted\n"
                                "dispatch miss: $000900 (frame 0)\n");
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_EQ(s_floor_bl_count, 1);
    // Code that cannot run is blacklisted like an unsafe exit, but it is not counted or stored as
    // one.
    EXPECT_EQ(s_floor_unsafe_count, 0);
    EXPECT_EQ(runtime_evidence_count(RT_EVIDENCE_FLOOR_UNSAFE), 0);
    EXPECT_EQ(miss(0x0900), "");
    EXPECT_EQ(s_floor_bl_count, 1);
}

TEST_F(Evidence, WorkRamMissRunsWhereItsJumpChainLeads) {
    load_rom(0x3000, "moveq #5,d0\nrts\n");
    // The two longs hold 4EF9 0000 3000, a six-byte jump, followed by two bytes of padding.
    put_long(0xFFF000, 0x4EF90000);  // jmp ($003000).l
    put_long(0xFFF004, 0x30000000);
    // The code that runs is at $003000, inside the image, yet the missed address decides: even the
    // coverage store stays empty.
    EXPECT_EQ(miss(0xFFF000), kFloorOn);
    EXPECT_EQ(g_cpu.D[0], 5u);
    // Nothing is recorded for an address outside the program.
    for (int k = 0; k < RT_EVIDENCE_KIND_COUNT; ++k) EXPECT_EQ(runtime_evidence_count(k), 0) << k;
}

TEST_F(Evidence, JsrToAMissRunByTheFloorFindsTheStackAtItsSlot) {
    load_rom(0x3000, "moveq #5,d0\nrts\n");
    testing::internal::CaptureStderr();
    // A six-byte jsr at $000F00 returns to $000F06. The capsule leaves the return address on the
    // stack and the template removes it, so A7 must end where it began; popping in both places
    // would leave it 4 too high.
    const bool unwound = kit::jsr(kit::absl(0x3000), 0x000F00, 0x000F06);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(unwound);
    EXPECT_EQ(g_cpu.D[0], 5u);
    EXPECT_EQ(g_cpu.A[7], kStack);
}

TEST_F(Evidence, MissInsideACapsuleGetsNoCapsuleOfItsOwn) {
    load_rom(0x0800, "moveq #9,d0\nrts\n");
    // Setting the switch by hand keeps the ENABLED line out of the output, and s_in_floor stands
    // for a capsule already running. The code at $000800 is runnable, so D0 staying 0 shows it was
    // not tried.
    s_floor_enabled = 1;
    s_in_floor = 1;
    EXPECT_EQ(miss(0x0800), "dispatch miss: $000800 (frame 0)\n");
    EXPECT_EQ(g_cpu.D[0], 0u);
}

TEST_F(Evidence, AddressesOutsideTheProgramGetNoCapsuleAndNoReport) {
    // The image limit is the adapter's size ($200000), or $400000 without one.
    for (uint32_t addr : {0x000000u, 0x200000u, 0x3FFFFEu, 0xA00000u}) {
        // The reset makes each address decide the switch afresh, so the ENABLED line is the whole
        // output and the counters start from zero.
        runtime_evidence_reset();
        EXPECT_EQ(miss(addr), kFloorOn) << std::hex << addr;
        EXPECT_EQ(g_miss_count_any, 1u);
        EXPECT_EQ(g_miss_unique_count, 0);
    }
    testadapter::spec.expected_rom_size = 0;
    runtime_evidence_reset();
    // Must follow the reset, which would otherwise leave the first miss to decide the switch
    // again.
    s_floor_enabled = 0;
    // With the larger limit $200000 is inside the program, and it belongs to $002000 because the
    // last routine has no upper end. Comparing rfind at position 0 with 0 tests how the text
    // starts.
    EXPECT_EQ(miss(0x200000).rfind("[dispatch] interior-label miss: $200000 inside func $002000", 0), 0u);
    EXPECT_EQ(miss(0x400000), "");
}

// ---------------------------------------------------------------------------
// Classification (floor off, so only the reports remain).

TEST_F(Evidence, InteriorLabelIsNamedOnceAndABraWordIsAPlainMiss) {
    s_floor_enabled = 0;
    g_frame_count = 7;
    // Both addresses lie 6 bytes past a routine's entry, so the instruction word found there makes
    // the difference between the two reports.
    put_rom_word(0x1006, 0x4E71);  // nop: inside func_001000
    put_rom_word(0x1106, 0x6000);  // bra.w between routines: a plain miss
    // The dash is spelled as its UTF-8 bytes. The space after the last one ends the hex escape,
    // which would otherwise take in any hex digits that follow.
    const std::string interior =
        "[dispatch] interior-label miss: $001006 inside func $001000 at frame 7 \xE2\x80\x94 likely JMP-table into "
        "uniform instruction sequence (e.g. Duff's device). Recompiler should emit an in-function switch, not "
        "call_by_address.\n";
    EXPECT_EQ(miss(0x1006), interior);
    EXPECT_EQ(miss(0x1006), "");
    EXPECT_EQ(runtime_evidence_count(RT_EVIDENCE_INTERIOR_LABEL), 1);
    EXPECT_EQ(note_of(RT_EVIDENCE_INTERIOR_LABEL, 0x1006), "session 0 frame 7");

    EXPECT_EQ(miss(0x1106), "dispatch miss: $001106 (frame 7)\n");
    EXPECT_EQ(miss(0x1106), "");
    EXPECT_EQ(runtime_evidence_count(RT_EVIDENCE_DISPATCH_MISS), 1);
    EXPECT_EQ(runtime_evidence_count(RT_EVIDENCE_INTERIOR_LABEL), 1);

    // Below the first routine, past the last one, and at an entry itself.
    struct Case { uint32_t addr; const char* text; };
    const Case cases[] = {
        {0x000400, "dispatch miss: $000400 (frame 7)\n"},
        {0x002004, "[dispatch] interior-label miss: $002004 inside func $002000"},
        {0x001100, "dispatch miss: $001100 (frame 7)\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(miss(c.addr).rfind(c.text, 0), 0u) << std::hex << c.addr;
    // Two misses at each of the first two addresses and one for each of the three cases make 7.
    // Only the plain ones, $001106, $000400 and $001100, enter the seen list, in order of arrival;
    // an index outside it reads as 0.
    EXPECT_EQ(glue_miss_count_any(), 7u);
    EXPECT_EQ(glue_interp_seen_count(), 3);
    EXPECT_EQ(glue_interp_seen_addr(0), 0x1106u);
    EXPECT_EQ(glue_interp_seen_addr(3), 0u);
    EXPECT_EQ(glue_interp_seen_addr(-1), 0u);
    EXPECT_EQ(genesis_write_dispatch_miss_evidence(), 3);
}

TEST_F(Evidence, SixtyFifthPlainMissIsPrintedEveryTime) {
    s_floor_enabled = 0;
    // Fills the list of seen addresses with $000100 to $00017E. An address in the list stays
    // silent from then on, while $000300 finds no room and so is never recognised as a repeat.
    for (uint32_t i = 0; i < 64; ++i) miss(0x000100 + 2 * i);
    EXPECT_EQ(g_miss_unique_count, 64);
    EXPECT_EQ(miss(0x000100), "");
    EXPECT_EQ(miss(0x000300), "dispatch miss: $000300 (frame 0)\n");
    EXPECT_EQ(miss(0x000300), "dispatch miss: $000300 (frame 0)\n");
    EXPECT_EQ(glue_interp_seen_count(), 64);
    EXPECT_EQ(runtime_evidence_count(RT_EVIDENCE_DISPATCH_MISS), 65);  // the store still takes it once
}

TEST_F(Evidence, FloorSwitchFromTheEnvironmentOrTheAdapter) {
    struct Case { const char* value; int on; };
    // Note that "true" counts as off, and that a variable set to an empty string still decides the
    // switch instead of leaving it to the adapter.
    const Case cases[] = {
        {"yes", 1}, {"On", 1}, {"1", 1}, {"y", 1}, {"true", 0}, {"0", 0}, {"", 0}, {"off", 0}, {"OFF", 0},
    };
    for (const Case& c : cases) {
        runtime_evidence_reset();
        setenv("GENESIS_FLOOR", c.value, 1);
        // An address past the image runs no capsule and gets no report, so the output is the
        // switch line alone.
        const std::string out = miss(0x200000);
        EXPECT_EQ(s_floor_enabled, c.on) << c.value;
        EXPECT_EQ(out, std::string("[FLOOR] ") + (c.on ? "ENABLED" : "DISABLED") + " via GENESIS_FLOOR=" + c.value + "\n");
        EXPECT_EQ(miss(0x200000), "");  // decided once
    }
    unsetenv("GENESIS_FLOOR");
    runtime_evidence_reset();
    EXPECT_EQ(miss(0x200000), kFloorOn);
    EXPECT_EQ(s_floor_enabled, 1);
    runtime_evidence_reset();
    testadapter::spec.tier3_floor_default = 0;
    // An adapter default of off is silent, unlike a DISABLED from the environment.
    EXPECT_EQ(miss(0x200000), "");
    EXPECT_EQ(s_floor_enabled, 0);
}

// ---------------------------------------------------------------------------
// The store.

TEST_F(Evidence, StoreKeepsOneEntryPerAddressAndCleansNotes) {
    // Returns 1 for a new address and 0 for a known one, whose first frame and note are kept.
    // Addresses are compared by their low 24 bits, so $7F001234 is $001234 again.
    EXPECT_EQ(runtime_evidence_add(RT_EVIDENCE_DISPATCH_MISS, 0x1234, 5, "a,b[1]"), 1);
    EXPECT_EQ(runtime_evidence_add(RT_EVIDENCE_DISPATCH_MISS, 0x1234, 6, "again"), 0);
    EXPECT_EQ(runtime_evidence_add(RT_EVIDENCE_DISPATCH_MISS, 0x7F001234, 6, "high bits"), 0);
    EXPECT_EQ(runtime_evidence_count(RT_EVIDENCE_DISPATCH_MISS), 1);
    // The comma and both brackets each become a space, which leaves the trailing one; # and line
    // breaks are treated the same way below.
    EXPECT_EQ(note_of(RT_EVIDENCE_DISPATCH_MISS, 0x1234), "session 0 frame 5 a b 1 ");
    EXPECT_EQ(runtime_evidence_add(RT_EVIDENCE_FLOOR_UNSAFE, 0x1234, 9, "#x\r\ny"), 1);
    EXPECT_EQ(note_of(RT_EVIDENCE_FLOOR_UNSAFE, 0x1234), "session 0 frame 9  x  y");
    EXPECT_EQ(runtime_evidence_add(RT_EVIDENCE_INTERIOR_LABEL, 0x40, 1, nullptr), 1);
    EXPECT_EQ(note_of(RT_EVIDENCE_INTERIOR_LABEL, 0x40), "session 0 frame 1");
    EXPECT_EQ(runtime_evidence_has(RT_EVIDENCE_DISPATCH_MISS, 0x1234), 1);
    EXPECT_EQ(runtime_evidence_has(RT_EVIDENCE_FLOOR_COVERAGE, 0x1234), 0);
    // Kinds run from 0 to 3. Outside that range adding is refused, counts and lookups give 0, and
    // the file is null.
    EXPECT_EQ(runtime_evidence_add(4, 0x10, 0, ""), 0);
    EXPECT_EQ(runtime_evidence_add(-1, 0x10, 0, ""), 0);
    EXPECT_EQ(runtime_evidence_count(4), 0);
    EXPECT_EQ(runtime_evidence_has(4, 0x1234), 0);
    EXPECT_EQ(runtime_evidence_file(4), nullptr);
    EXPECT_EQ(runtime_evidence_file(RT_EVIDENCE_DISPATCH_MISS)->dirty, 1);
    EXPECT_EQ(runtime_evidence_file(RT_EVIDENCE_FLOOR_COVERAGE)->dirty, 0);

    // Long notes are cut at 255 characters.
    const std::string long_note(400, 'x');
    EXPECT_EQ(runtime_evidence_add(RT_EVIDENCE_FLOOR_COVERAGE, 0x99, 0, long_note.c_str()), 1);
    // The limit covers the whole note: the 18 characters of "session 0 frame 0 " leave room for
    // 237 of the 400.
    EXPECT_EQ(note_of(RT_EVIDENCE_FLOOR_COVERAGE, 0x99).size(), 255u);
}

TEST_F(Evidence, StoreGrowsPastItsFirstCapacities) {
    // A stride of $2000 gives all addresses the same low 13 bits, a hard case for a hash table.
    // The largest, $7CE002, still fits in 24 bits, so none of them fold together.
    for (uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(runtime_evidence_add(RT_EVIDENCE_FLOOR_COVERAGE, 0x2000 * i + 2, i, ""), 1) << i;
    const EvFile* f = runtime_evidence_file(RT_EVIDENCE_FLOOR_COVERAGE);
    EXPECT_EQ(f->n, 1000);
    EXPECT_GE(f->cap, 1000);
    // The slot count is a power of two, so at least 2002 means 2048 or more, and 1000 entries fill
    // no more than half of it.
    EXPECT_GE(f->slot_cap, 2002);
    EXPECT_EQ(f->slot_cap & (f->slot_cap - 1), 0);
    for (uint32_t i = 0; i < 1000; ++i) EXPECT_EQ(runtime_evidence_has(RT_EVIDENCE_FLOOR_COVERAGE, 0x2000 * i + 2), 1);
    EXPECT_EQ(runtime_evidence_has(RT_EVIDENCE_FLOOR_COVERAGE, 0x2000 * 1000 + 2), 0);
    // A refused duplicate shows that entries are still found after the table has grown.
    EXPECT_EQ(runtime_evidence_add(RT_EVIDENCE_FLOOR_COVERAGE, 0x2000 * 500 + 2, 0, ""), 0);
}

TEST_F(Evidence, KindsCarryTheirDescriptions) {
    struct Case { int kind; const char* stem; const char* kind_text; const char* table; const char* key; };
    // Plain numbers instead of the enum names pin the numbering itself, so reordering the kinds
    // fails here. Kinds 0 and 1 feed the same table and key, which is why they share their
    // guidance.
    const Case cases[] = {
        {0, "dispatch_misses", "dispatch_miss", "functions", "extra"},
        {1, "floor_coverage", "tier3_floor", "functions", "extra"},
        {2, "interior_label_misses", "interior_label_miss", "interior_labels", "addresses"},
        {3, "floor_unsafe", "floor_unsafe", "floor_unsafe", "addresses"},
    };
    for (const Case& c : cases) {
        const EvFile* f = runtime_evidence_file(c.kind);
        EXPECT_STREQ(f->stem, c.stem);
        EXPECT_STREQ(f->kind, c.kind_text);
        EXPECT_STREQ(f->table, c.table);
        EXPECT_STREQ(f->key, c.key);
        EXPECT_EQ(f->sessions, 0u);
    }
    EXPECT_STREQ(runtime_evidence_file(1)->guidance, runtime_evidence_file(0)->guidance);
}

TEST_F(Evidence, IdentityNamesTheGameTheBuildAndTheImage) {
    const uint8_t rom[] = {'a', 'b', 'c'};
    runtime_evidence_init("BR MK-3_x!", "Brinemark 3: Tidereach, [JP]", rom, sizeof rom);
    // The id loses its space and exclamation mark, while the display name keeps its length: comma,
    // space and bracket turn into three spaces.
    EXPECT_STREQ(s_game, "BRMK-3_x");
    EXPECT_STREQ(s_game_name, "Brinemark 3: Tidereach   JP ");
    char expect[64];
    // The image half is the fingerprint of the three bytes above; the program half varies from
    // build to build, so it is taken from the function and only checked to be nonzero.
    std::snprintf(expect, sizeof expect, "exe=%08x rom=%08x", genesis_build_exe_fingerprint(), 0x1A47E90Bu);
    EXPECT_STREQ(s_build_id, expect);
    EXPECT_NE(genesis_build_exe_fingerprint(), 0u);
    EXPECT_EQ(std::string(s_build_info).rfind("game 0.1.0 git ", 0), 0u);
    EXPECT_NE(std::string(s_build_info).find("; engine git "), std::string::npos);
    EXPECT_EQ(std::string(s_build_info).substr(std::string(s_build_info).size() - 9), "; release");
    EXPECT_EQ(s_inited, 1);

    // Only the first call counts.
    runtime_evidence_init("OTHER", "Other", nullptr, 0);
    EXPECT_STREQ(s_game, "BRMK-3_x");

    // Without the reset the next init would be ignored. An id with no usable character, and a name
    // that is null or empty, each fall back to "game".
    runtime_evidence_reset();
    runtime_evidence_init("!!", nullptr, nullptr, 0);
    EXPECT_STREQ(s_game, "game");
    EXPECT_STREQ(s_game_name, "game");
    runtime_evidence_reset();
    runtime_evidence_init(nullptr, "", nullptr, 0);
    EXPECT_STREQ(s_game_name, "game");
}

TEST_F(Evidence, TickCountsSessionFrames) {
    for (int i = 0; i < 3; ++i) runtime_evidence_tick();
    EXPECT_EQ(s_session_frames, 3u);
    g_interp_total_calls = 4;
    EXPECT_EQ(glue_interp_total_calls(), 4);
}

}  // namespace
