// The co-simulation state hash: a change in any one of its ten parts changes
// that sub-hash and the combined hash and nothing else, fields outside the
// hash change nothing, the byte order and basis are as specified, and the
// one-shot injections flip exactly what they name, once.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "cosim_state.h"
#include "event_queue.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "sn76489.h"
#include "ym2612.h"

namespace {

// A part number is an index shared by this name table, part() and Mutation::part, so the three
// must keep the same order. The order also fixes the combined hash, because the byte-order test
// feeds the parts as part() numbers them.
constexpr int kParts = 10;
const char* const kPartNames[kParts] = {"cpu68k", "timing", "ram",  "z80", "z80ram",
                                        "handshake", "vdp", "fm", "psg", "evq"};

// Lays the named fields out as an array so that loops can walk them. There is no range check: i
// must lie in 0 to kParts - 1, so the -1 of a Mutation must not be passed in.
uint64_t part(const CosimSubHashes& s, int i) {
    const uint64_t v[kParts] = {s.cpu68k, s.timing, s.ram, s.z80, s.z80ram, s.handshake, s.vdp, s.fm, s.psg, s.evq};
    return v[i];
}

class CosimState : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // The state under test is global, so it is rebuilt before each test and again before each
    // mutation; otherwise one change would leak into the next comparison.
    static void reset() {
        machine_init();
        std::memset(g_ram, 0, sizeof g_ram);
        g_cpu = M68KState{};
        g_audio_cycle_counter = 0;
        g_68k_stamp_rebase = 0;
        audio_event_queue_reset();
        // Disarms injections that an earlier test left waiting.
        cosim_state_reset();
    }
};

struct Mutation {
    const char* name;
    int part;  // -1: no part may change
    // Runs between the two hashes and works directly on the globals.
    std::function<void()> apply;
};

TEST_F(CosimState, EachPartChangesAloneAndNothingElseDoes) {
    // An XOR or an increment differs from any starting value. A plain assignment, such as the
    // stamp rebase of 7, counts as a change only because reset() left another value there.
    const Mutation cases[] = {
        {"D5", 0, [] { g_cpu.D[5] ^= 0x100; }},
        {"A7", 0, [] { g_cpu.A[7] -= 4; }},
        {"SR", 0, [] { g_cpu.SR ^= 0x0004; }},
        {"USP", 0, [] { g_cpu.USP = 0xFF8000; }},
        {"68000 cycles of the frame", 1, [] { g_audio_cycle_counter += 1; }},
        {"stamp rebase", 1, [] { g_68k_stamp_rebase = 7; }},
        {"master cycle", 1, [] { g_machine.master_cycle += 3420; }},
        {"Z80 cycle debt", 1, [] { g_machine.z80_cycle_debt = 3; }},
        {"work RAM byte", 2, [] { g_ram[0xFFFF] ^= 0x80; }},
        {"Z80 A", 3, [] { g_machine.z80.a ^= 1; }},
        {"Z80 cycles", 3, [] { g_machine.z80.cyc += 1; }},
        {"Z80 carry flag", 3, [] { g_machine.z80.cf ^= 1; }},
        {"Z80 IFF1", 3, [] { g_machine.z80.iff1 ^= 1; }},
        {"Z80 pending NMI", 3, [] { g_machine.z80.nmi_pending ^= 1; }},
        {"Z80 RAM byte", 4, [] { g_machine.bus.z80_ram[8191] ^= 1; }},
        {"bank register", 5, [] { g_machine.bus.z80_bank = 0x1FF; }},
        {"bus request", 5, [] { g_machine.bus.z80_busreq ^= 1; }},
        {"pad of port 1", 5, [] { g_machine.bus.pad[1] = GPAD_START; }},
        {"I/O control", 5, [] { g_machine.bus.io_ctrl[2] = 0x40; }},
        {"version", 5, [] { g_machine.bus.version ^= 0x20; }},
        {"SRAM size", 5, [] { g_machine.bus.sram_size = 3; }},
        {"VRAM byte", 6, [] { g_machine.vdp.vram[0x8000] ^= 1; gvdp_vram_changed(); }},
        {"CRAM word", 6, [] { g_machine.vdp.cram[63] = 0x0EEE; }},
        {"VSRAM word", 6, [] { g_machine.vdp.vsram[39] = 0x3FF; }},
        {"register 12", 6, [] { g_machine.vdp.reg[12] ^= 0x81; }},
        {"scanline", 6, [] { g_machine.vdp.scanline = 100; }},
        {"DMA fill pending", 6, [] { g_machine.vdp.dma_fill_pending = 1; }},
        {"FM register", 7,
         [] {
             // The order matters: port 0 selects register $30, then port 1 writes $71 into it.
             ym2612_write(0, 0x30);
             ym2612_write(1, 0x71);
         }},
        {"PSG attenuation", 8, [] { psg_write(0x90); }},
        {"pending sound event", 9, [] { audio_event_push(1000, AUDIO_PORT_PSG, 0x9F); }},
        // Outside the hash.
        {"PC", -1, [] { g_cpu.PC = 0x123456; }},
        {"timer-B model", -1, [] { g_machine.bus.ym_timer_b_deadline = 99; }},
        {"YM address latch", -1, [] { g_machine.bus.ym_addr[0] = 0x2A; }},
        {"Z80 Q latch", -1, [] { g_machine.z80.q_latch ^= 1; }},
        {"VDP host pointer", -1, [] { g_machine.vdp.bus_read_user = &g_machine; }},
        {"SRAM byte without SRAM", -1, [] { g_machine.bus.sram[0] ^= 1; }},
    };
    for (const Mutation& m : cases) {
        SCOPED_TRACE(m.name);
        reset();
        CosimSubHashes before, again, after;
        const uint64_t h0 = cosim_state_hash(&before);
        // Hashing twice with nothing in between shows that taking the hash does not itself disturb
        // the state, so a later difference must come from apply().
        EXPECT_EQ(cosim_state_hash(&again), h0);
        EXPECT_EQ(std::memcmp(&before, &again, sizeof before), 0);
        m.apply();
        const uint64_t h1 = cosim_state_hash(&after);
        for (int i = 0; i < kParts; ++i) {
            // Compares two truth values: for part 5, index 5 must differ and the other nine must
            // not. A part of -1 equals no index, so all ten must stay as they were.
            EXPECT_EQ(part(after, i) != part(before, i), i == m.part) << kPartNames[i];
        }
        EXPECT_EQ(h1 != h0, m.part >= 0);
        // A null pointer is accepted when only the combined value is wanted.
        EXPECT_EQ(cosim_state_hash(nullptr), h1);
    }
}

TEST_F(CosimState, SramBytesCountOnlyWithinASupportedSize) {
    // The 16-byte cases sit on both sides of the limit: byte 15 counts, byte 16 does not. At 16385
    // even byte 0 is left out, so a size that is too large is refused whole, not cut down to
    // 16384.
    struct Case {
        uint32_t size;
        int byte;
        bool counts;
    } cases[] = {{0, 0, false}, {16, 15, true}, {16, 16, false}, {16384, 16383, true}, {16385, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Set before the first hash because the size itself belongs to the handshake part; between
        // a and b only the SRAM byte may differ.
        g_machine.bus.sram_size = c.size;
        CosimSubHashes a, b;
        cosim_state_hash(&a);
        g_machine.bus.sram[c.byte] ^= 0x55;
        cosim_state_hash(&b);
        EXPECT_EQ(a.handshake != b.handshake, c.counts);
    }
}

// The basis, byte order and the combination, computed here independently
// for the register file and the whole.
TEST_F(CosimState, BytesFedLeastSignificantFirstFromItsOwnBasis) {
    // Four different bytes make the order visible: this value must be fed as 04 03 02 01.
    g_cpu.D[0] = 0x01020304;
    g_cpu.A[7] = 0x00FFFE00;
    g_cpu.SR = 0x2700;
    g_cpu.USP = 0xCAFEF00D;
    // FNV-1a: XOR the byte in, then multiply, wrapping modulo 2^64. The basis passed in below is
    // not the usual 0xCBF29CE484222325, so a stock FNV-1a routine gives other values.
    auto fnv = [](uint64_t h, const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
        return h;
    };
    std::vector<uint8_t> bytes;
    // Appends the low n bytes of v, lowest first.
    auto le = [&](uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (uint32_t d : g_cpu.D) le(d, 4);
    for (uint32_t a : g_cpu.A) le(a, 4);
    // The status register takes two bytes, not four; widening it would shift the USP bytes after
    // it and change the hash.
    le(g_cpu.SR, 2);
    le(g_cpu.USP, 4);
    CosimSubHashes s;
    const uint64_t h = cosim_state_hash(&s);
    EXPECT_EQ(s.cpu68k, fnv(0x14650FB0739D0383ull, bytes));
    // RAM is all zero here, yet its length still matters: a zero byte leaves the XOR unchanged but
    // the multiplication still happens.
    EXPECT_EQ(s.ram, fnv(0x14650FB0739D0383ull, std::vector<uint8_t>(g_ram, g_ram + sizeof g_ram)));
    bytes.clear();
    // The combined hash runs over the ten sub-hashes, 80 bytes in part order, not over the state
    // itself.
    for (int i = 0; i < kParts; ++i) le(part(s, i), 8);
    EXPECT_EQ(h, fnv(0x14650FB0739D0383ull, bytes));
}

TEST_F(CosimState, InjectionsFlipOnce) {
    g_ram[0x2345] = 0x0F;
    g_cpu.D[3] = 0x11111111;
    g_cpu.A[7] = 0x00FF0000;

    cosim_inject_ram(0x12345, 0x1FF);  // offset modulo $10000, low 8 bits
    // Both kinds of injection can wait at once; one apply call carries out the two.
    cosim_inject_reg(3, 0x80000001);
    cosim_state_apply_pending_injection();
    // $12345 wraps to $2345 and $1FF is cut to $FF, so $0F becomes $F0.
    EXPECT_EQ(g_ram[0x2345], 0xF0);
    EXPECT_EQ(g_cpu.D[3], 0x91111110u);
    cosim_state_apply_pending_injection();  // disarmed: nothing more
    // An injection still armed would XOR a second time and bring back $0F.
    EXPECT_EQ(g_ram[0x2345], 0xF0);
    EXPECT_EQ(g_cpu.D[3], 0x91111110u);

    cosim_inject_reg(15, 0x10);  // A7
    cosim_state_apply_pending_injection();
    // Numbers run through the data registers first: 3 reached D3 above, and 15 reaches A7.
    EXPECT_EQ(g_cpu.A[7], 0x00FF0010u);

    // Register 16 is only disarmed; arming again replaces the earlier one.
    const M68KState cpu = g_cpu;
    cosim_inject_reg(16, 0xFFFFFFFF);
    cosim_state_apply_pending_injection();
    // The whole register state is compared, so a flip that landed beyond A7, in SR for instance,
    // would show as well.
    EXPECT_EQ(std::memcmp(&cpu, &g_cpu, sizeof cpu), 0);
    cosim_inject_ram(0x10, 0x01);
    cosim_inject_ram(0x20, 0x02);
    cosim_state_apply_pending_injection();
    EXPECT_EQ(g_ram[0x10], 0);
    EXPECT_EQ(g_ram[0x20], 2);

    // Reset disarms both.
    cosim_inject_ram(0x30, 0xFF);
    cosim_inject_reg(0, 0xFF);
    cosim_state_reset();
    cosim_state_apply_pending_injection();
    // Both targets still hold the zero from the fixture's reset, so any other value means an
    // injection survived.
    EXPECT_EQ(g_ram[0x30], 0);
    EXPECT_EQ(g_cpu.D[0], 0u);
}

}  // namespace
