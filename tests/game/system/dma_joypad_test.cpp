// The DMA services, the Z80 bus hold and the joypad read on the routine
// bench: the case files, then the checks that need tables or many calls
// (the full queue, every add keeping every register, the bus bracket of
// every routine that holds the bus),
// and the translation against the floor from seeded random states.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using namespace brmk;
using bench::Registers;

constexpr uint32_t kQueueTransfer = 0x0B5C7C;
constexpr uint32_t kQueueCopy = 0x0B5CE2;
constexpr uint32_t kQueueRun = 0x0B5D3E;
constexpr uint32_t kTransfer = 0x0B5E08;
constexpr uint32_t kFill = 0x0B5EBC;
constexpr uint32_t kCopy = 0x0B5F5E;
constexpr uint32_t kJoypadRead = 0x0B6E8A;
constexpr uint32_t kChoosePad = 0x0B6E80;
constexpr uint32_t kClearWords = 0x0B6FBA;
constexpr uint32_t kBareRte = 0x0B600E;
constexpr uint32_t kVramWrite = 0x40000080;
constexpr uint32_t kCramWrite = 0xC0000080;
constexpr uint32_t kVsramWrite = 0x40000090;
constexpr uint32_t kQueueBytes = 1280;

Registers regs(std::initializer_list<std::pair<int, uint32_t>> d) {
    Registers r;
    for (const auto& [i, v] : d) r.d[i] = v;
    return r;
}

uint16_t word_at(const std::vector<uint8_t>& mem, uint32_t addr) {
    return static_cast<uint16_t>(mem[addr & 0xFFFF] << 8 | mem[(addr + 1) & 0xFFFF]);
}
uint32_t long_at(const std::vector<uint8_t>& mem, uint32_t addr) {
    return static_cast<uint32_t>(word_at(mem, addr)) << 16 | word_at(mem, addr + 2);
}
uint16_t word_of(const bench::Write& w) { return static_cast<uint16_t>(w.bytes[0] << 8 | w.bytes[1]); }

// The command words of the DMAs started, in order: the two control-port
// words that follow each register-23 write.
std::vector<uint32_t> dma_commands(const std::vector<bench::Write>& writes) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 2 < writes.size(); ++i)
        if (writes[i].bytes.size() == 2 && (word_of(writes[i]) & 0xFF00) == 0x9700)
            out.push_back(static_cast<uint32_t>(word_of(writes[i + 1])) << 16 | word_of(writes[i + 2]));
    return out;
}

// The words at $FF1000 + 2i are $A000 + i; add number i queues one word
// from there to VRAM $4000 + 2i. Every other register holds a value of its
// own (A6 too, which an add need not have set), for the adds to keep.
bench::Case queue_of(int adds) {
    bench::Case c;
    c.name = std::to_string(adds) + " transfer adds";
    for (int i = 0; i <= 128; ++i) c.ram16(0xFF1000 + 2 * i, static_cast<uint16_t>(0xA000 + i));
    for (int i = 0; i < adds; ++i) {
        Registers in = regs({{0, 0xFFFF1000u + 2 * i}, {1, 0x4000u + 2 * i}, {2, kVramWrite}, {3, 1},
                             {4, 0x44444444}, {5, 0x55555555}, {6, 0x66666666}, {7, 0x77777777}});
        for (int a = 0; a <= 6; ++a) in.a[a] = 0xA0A0A0A0u + 0x01010101u * a;
        c.call(kQueueTransfer, in);
    }
    return c;
}

// Every add of the case comes back with every register as it found it.
void expect_every_register_kept(bench::Case& c) {
    c.expect = {{"calls", nlohmann::json::array()}};
    for (size_t i = 0; i < c.calls.size(); ++i) c.expect["calls"].push_back({{"registers", nlohmann::json::object()}});
}

TEST(DmaJoypad, Cases) {
    for (const char* prefix : {"dma_", "joypad_"})
        for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, prefix)) benchtest::expect_case_file(file);
}

TEST(DmaQueue, HoldsAHundredAndTwentyEightEntriesThenTransfersAtOnce) {
    bench::Case filled = queue_of(128);
    expect_every_register_kept(filled);
    const bench::Result full = benchtest::expect_case(filled);
    EXPECT_EQ(long_at(full.final.ram, dma_queue_ptr), 0xFFFF68AEu);
    EXPECT_EQ(full.final.ram[(dma_queue_buffer + kQueueBytes) & 0xFFFF], 0xFF) << "the 128th entry's end marker";
    for (int i = 0; i < 128; ++i) ASSERT_EQ(word_at(full.final.vram, 0x4000 + 2 * i), 0) << "entry " << i;

    // The 129th add reaches VRAM at once, through the immediate transfer,
    // and leaves the queue and every register as they were.
    bench::Case overfull = queue_of(129);
    expect_every_register_kept(overfull);
    const bench::Result over = benchtest::expect_case(overfull);
    EXPECT_EQ(word_at(over.final.vram, 0x4100), 0xA080);
    EXPECT_EQ(word_at(over.final.vram, 0x40FE), 0);
    const auto queue = [](const bench::Result& r) {
        const auto from = r.final.ram.begin() + (dma_queue_buffer & 0xFFFF);
        return std::vector<uint8_t>(from, from + kQueueBytes + 1);
    };
    EXPECT_EQ(queue(over), queue(full));
    EXPECT_EQ(long_at(over.final.ram, dma_queue_ptr), 0xFFFF68AEu);
    EXPECT_EQ(over.final.vdp_reg[15], 2) << "the immediate transfer sets the auto-increment back to 2";

    // The next run sends the 128 in append order, after the immediate one.
    bench::Case run = queue_of(129);
    Registers data_port;
    data_port.a[6] = vdp_data_port;
    run.call(kQueueRun, data_port);
    run.trace.push_back({vdp_ctrl_port, vdp_ctrl_port + 3});
    const bench::Result sent = benchtest::expect_case(run);
    const std::vector<uint32_t> commands = dma_commands(sent.writes);
    ASSERT_EQ(commands.size(), 129u);
    EXPECT_EQ(commands[0], 0x41000081u);
    for (uint32_t i = 0; i < 128; ++i) EXPECT_EQ(commands[i + 1], 0x40000081u + (2 * i << 16)) << "entry " << i;
    for (int i = 0; i <= 128; ++i) ASSERT_EQ(word_at(sent.final.vram, 0x4000 + 2 * i), 0xA000 + i) << "word " << i;
    EXPECT_EQ(long_at(sent.final.ram, dma_queue_ptr), 0xFFFF63AEu);
}

TEST(DmaQueue, AFullCopyQueueCopiesAtOnceKeepsTheRegistersAndLeavesTheAutoIncrementAt1) {
    bench::Case c = queue_of(128);
    c.patches.push_back({bench::Space::Vram, 0x2000, {0x12, 0x34, 0x56}});
    c.call(kQueueCopy, regs({{0, 0x2000}, {1, 0x3000}, {2, 0xD2D2D2D2}, {3, 3}}));
    expect_every_register_kept(c);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(word_at(r.final.vram, 0x3000), 0x1234);
    EXPECT_EQ(r.final.vram[0x3002], 0x56);
    EXPECT_EQ(r.final.vdp_reg[15], 1);
    EXPECT_EQ(long_at(r.final.ram, dma_queue_ptr), 0xFFFF68AEu);
}

// Every routine that holds the bus, entered with the bus free or already
// held: one request and one release, or none; the bus, the interrupt mask,
// z80_bus_held_flag and the kept registers end as they began.
TEST(Z80BusHold, EveryServiceReleasesOnlyWhatItRequested) {
    struct Service {
        const char* name;
        uint32_t at;
        Registers in;
        std::vector<int> changed;  // data registers 0-7, address registers 8-15
        bool whole_sr;             // else the mask and mode bits only
    };
    const std::vector<Service> services = {
        {"transfer", kTransfer, regs({{0, 0xFFFF1000}, {1, 0xC000}, {2, kVramWrite}, {3, 8}}), {1, 2, 4}, true},
        {"fill", kFill, regs({{0, 0xC000}, {1, 0x5A}, {2, kVramWrite}, {3, 0x100}}), {0, 1, 2, 4}, false},
        {"copy", kCopy, regs({{0, 0xC000}, {1, 0xE000}, {3, 0x40}}), {1, 2, 4}, true},
        {"queue run", kQueueRun, {}, {}, false},
        {"joypad read", kJoypadRead, {}, {0, 1, 8}, false},
    };
    for (const Service& s : services) {
        for (const bool held : {false, true}) {
            bench::Case c;
            c.name = std::string(s.name) + (held ? ", bus held" : ", bus free");
            // The blank runs a bare RTE here, so only the service touches the bus.
            c.ram32(ram_vblank_vector + 2, kBareRte);
            c.ram8(z80_bus_held_flag, held ? 0xFF : 0x00);
            c.ram16(0xFF1000, 0x1234);
            c.patches.push_back({bench::Space::Ram, dma_queue_buffer,
                                 {0x02, 0x04, 0x00, 0x00, 0x88, 0x7F, 0x60, 0x00, 0x00, 0x80, 0xFF}});
            c.ram32(dma_queue_ptr, 0xFFFF63B8);
            c.piece_asm(0x1FF000, "        move.w  #0x0100,(z80_bus_request).l\n        rts\n");
            c.piece_asm(0x1FF010, "        move.b  (z80_bus_request).l,(0xFF0000).l\n        rts\n");
            c.trace.push_back({z80_bus_request, z80_bus_request + 1});
            if (held) c.call(0x1FF000);
            Registers in = s.in;
            in.sr = 0x2315;
            in.a[0] = 0xFFFF2000;
            in.d[7] = 0x77777777;
            c.call(s.at, in);
            c.call(0x1FF010);
            const bench::Result r = benchtest::expect_case(c);
            ASSERT_EQ(r.end, bench::End::Returned) << c.name;
            std::vector<uint16_t> latch;
            for (const bench::Write& w : r.writes) latch.push_back(word_of(w));
            const std::vector<uint16_t> expected = held ? std::vector<uint16_t>{0x0100} : std::vector<uint16_t>{0x0100, 0};
            EXPECT_EQ(latch, expected) << c.name;
            EXPECT_EQ(r.final.ram[0] & 1, held ? 0 : 1) << c.name << ": the bus ends as it began";
            EXPECT_EQ(r.final.ram[z80_bus_held_flag & 0xFFFF], held ? 0xFF : 0x00) << c.name;
            const bench::CallResult& call = r.calls[held ? 1 : 0];
            const uint16_t sr_bits = s.whole_sr ? 0xFFFF : 0xFF00;
            EXPECT_EQ(call.out.SR & sr_bits, call.in.SR & sr_bits) << c.name;
            for (int i = 0; i < 16; ++i) {
                bool changed = false;
                for (int k : s.changed) changed = changed || k == i;
                const uint32_t before = i < 8 ? call.in.D[i] : call.in.A[i - 8];
                const uint32_t after = i < 8 ? call.out.D[i] : call.out.A[i - 8];
                if (!changed) {
                    EXPECT_EQ(after, before) << c.name << ": " << bench::register_name(i);
                }
            }
        }
    }
}

// A seeded random state with work RAM sources: a long somewhere in work RAM
// (sign-extended, as the game passes RAM addresses) or in the cartridge.
uint32_t random_source(std::mt19937& rng) {
    return (rng() & 1) ? 0xFFFF0000u | (rng() & 0xFFFF) : rng() & 0x1FFFFF;
}

TEST(DmaQueue, TheRunAgreesWithTheFloorOverMixedEntries) {
    std::mt19937 rng(18);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "queue run from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.trace.push_back({vdp_data_port, vdp_ctrl_port + 3});
        const int adds = seed == 24 ? 130 : 1 + static_cast<int>(rng() % 12);  // the last one overflows
        const uint32_t kinds[] = {kVramWrite, kCramWrite, kVsramWrite};
        for (int i = 0; i < adds; ++i) {
            if (rng() % 3 == 0) {
                c.call(kQueueCopy, regs({{0, static_cast<uint32_t>(rng())}, {1, static_cast<uint32_t>(rng())},
                                         {3, 1 + rng() % 96}}));
            } else {
                c.call(kQueueTransfer, regs({{0, random_source(rng)}, {1, static_cast<uint32_t>(rng())},
                                             {2, kinds[rng() % 3]}, {3, 1 + rng() % 48}}));
            }
        }
        c.call(kQueueRun);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

TEST(DmaFill, AgreesWithTheFloorOverRandomFills) {
    std::mt19937 rng(19);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "fills from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.trace.push_back({vdp_data_port, vdp_ctrl_port + 3});
        for (int i = 0; i < 4; ++i) {
            const uint32_t length = (i == 0) ? rng() % 4 : rng() % 600;  // one of 0-3 bytes in each state
            c.call(kFill, regs({{0, static_cast<uint32_t>(rng())}, {1, static_cast<uint32_t>(rng())},
                                {2, kVramWrite}, {3, (static_cast<uint32_t>(rng()) & 0xFFFF0000u) | length}}));
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

TEST(DmaJoypad, TheOtherServicesAgreeWithTheFloor) {
    std::mt19937 rng(20);
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c;
        c.name = "transfers, copies, clears and pad reads from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.trace.push_back({vdp_data_port, vdp_ctrl_port + 3});
        c.trace.push_back({z80_bus_request, z80_bus_request + 1});
        c.pads.push_back({static_cast<uint16_t>(rng() & 0xFFF), static_cast<uint16_t>(rng() & 0xFFF)});
        c.pad_types = {static_cast<uint8_t>(rng() & 1), static_cast<uint8_t>(rng() & 1)};
        c.call(kTransfer, regs({{0, random_source(rng)}, {1, static_cast<uint32_t>(rng())},
                                {2, kVramWrite}, {3, 1 + rng() % 64}}));
        c.call(kCopy, regs({{0, static_cast<uint32_t>(rng())}, {1, static_cast<uint32_t>(rng())}, {3, rng() % 256}}));
        Registers clear;
        clear.a[0] = 0xFFFF0000u | (rng() & 0xFFFE);
        clear.a[1] = clear.a[0].value() + rng() % 64 - 8;
        c.call(kClearWords, clear);
        c.call(kJoypadRead);
        c.call(kChoosePad);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
