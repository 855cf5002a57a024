// func_0B6D3E, the bit-stream decompressor, on the routine bench: blocks made
// by the test's encoder round-trip through the routine from the cartridge
// image; hand-made streams pin each rule of the format; the game adapter's
// epilogue at the decoding loop's returns leaves what the routine's own
// epilogue leaves; and the translation agrees with the floor running the
// routine's own 68000 code.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "bench_gtest.h"
#include "packed_block.h"

namespace {

using packtest::Bits;

constexpr uint32_t kDecompress = 0x0B6D3E;
constexpr uint32_t kBlockAt = 0x110000;  // cartridge data, never code
constexpr uint32_t kOut = 0xFF1000;      // the output area in work RAM
constexpr uint8_t kGuard = 0xA5;         // around the output area


// A call of the decompressor on `block` with the output at kOut, guard bytes
// on both sides, and registers that must come back: D1-D7 and A0-A5 as on
// entry, A6 untouched, D0 the length with N and Z from it.
bench::Case unpack_case(const std::string& name, const std::vector<uint8_t>& block, size_t length) {
    bench::Case c;
    c.name = name;
    c.piece_bytes(kBlockAt, block);
    c.patches.push_back({bench::Space::Ram, kOut - 4, std::vector<uint8_t>(length + 8, kGuard)});
    bench::Registers r;
    const uint32_t regs[] = {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, 0x66666666, 0x77777777};
    for (int i = 1; i <= 7; ++i) r.d[i] = regs[i - 1];
    r.a[0] = kBlockAt;
    r.a[1] = kOut;
    r.a[2] = 0x00FF2222;
    r.a[3] = 0x00FF3333;
    r.a[4] = 0x00FF4444;
    r.a[5] = 0x00FF5555;
    c.call(kDecompress, r);
    c.frame_limit = 100;
    c.expect = {{"registers", {{"d0", length}}}, {"flags", {{"n", false}, {"z", false}, {"v", false}, {"c", false}}}};
    return c;
}

// The output area after the run: `length` bytes with the guard bytes around.
void expect_output(const bench::Result& r, const std::vector<uint8_t>& want, const std::string& name) {
    const size_t at = kOut - 0xFF0000;
    const std::vector<uint8_t> got(r.final.ram.begin() + at, r.final.ram.begin() + at + want.size());
    EXPECT_EQ(got, want) << name;
    for (size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(r.final.ram[at - i], kGuard) << name << ": written below the output area";
        EXPECT_EQ(r.final.ram[at + want.size() - 1 + i], kGuard) << name << ": written above the output area";
    }
}

TEST(Decompressor, EncodedBlocksRoundTrip) {
    struct Sample {
        size_t length;
        packtest::Widths widths;
    };
    const Sample samples[] = {{1, {5, 8, 10, 12}}, {2, {5, 8, 10, 12}}, {37, {3, 6, 9, 15}},
                              {500, {5, 8, 10, 12}}, {4096, {4, 7, 11, 14}}, {12345, {5, 8, 10, 12}}};
    uint32_t seed = 1;
    for (const Sample& s : samples) {
        const std::vector<uint8_t> data = packtest::compressible(s.length, seed++);
        const std::string name = "round trip of " + std::to_string(s.length) + " bytes";
        const bench::Result r = benchtest::expect_case(unpack_case(name, packtest::encode(data, s.widths), data.size()));
        expect_output(r, data, name);
    }
    // Noise: literal runs only.
    std::mt19937 rng(99);
    std::vector<uint8_t> noise(3000);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
    const bench::Result r = benchtest::expect_case(unpack_case("round trip of noise", packtest::encode(noise), noise.size()));
    expect_output(r, noise, "round trip of noise");
}

// Hand-made streams, each with the output it must give. The width table is
// {4, 6, 8, 12}; widths not used by a stream's matches do not matter.
struct HandBlock {
    const char* name;
    Bits stream;
    std::vector<uint8_t> out;
    unsigned skip = 0;
    uint32_t junk = 0;
    uint32_t pad = 0;
};

Bits literal(std::initializer_list<uint8_t> bytes, bool flag = true) {
    Bits s;
    if (flag) s.put(0, 1);
    s.run_count(static_cast<uint32_t>(bytes.size() - 1));
    for (uint8_t b : bytes) s.put(b, 8);
    return s;
}

Bits& append(Bits& s, const Bits& t) {
    s.bits.insert(s.bits.end(), t.bits.begin(), t.bits.end());
    return s;
}

std::vector<HandBlock> hand_blocks() {
    std::vector<HandBlock> v;
    {
        // One literal byte $C3: the first bit decoded is bit 0 of the word
        // at L - 8 when nothing is skipped.
        HandBlock h{"skip 0", literal({0xC3}), {0xC3}};
        v.push_back(h);
        // The same stream after s discarded bits whose values would decode
        // otherwise (all ones: a match of kind 3 and an endless count).
        for (unsigned s : {1u, 5u, 31u, 32u}) {
            HandBlock k{nullptr, literal({0xC3}), {0xC3}, s, 0xFFFFFFFFu};
            k.name = s == 1 ? "skip 1" : s == 5 ? "skip 5" : s == 31 ? "skip 31" : "skip 32";
            v.push_back(k);
        }
    }
    {
        // Groups 3, 3, 1: a run of 8 bytes; the end comes after the run.
        Bits s;
        s.put(0, 1).put(3, 2).put(3, 2).put(1, 2);
        for (uint8_t b = 1; b <= 8; ++b) s.put(b * 0x11u, 8);
        v.push_back({"groups 3, 3, 1 write 8 bytes", s, {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}});
        Bits one;
        one.put(0, 1).put(0, 2).put(0x5E, 8);
        v.push_back({"a first group 0 writes 1 byte", one, {0x5E}});
    }
    {
        // Two literals, then at once (no flag) a kind-3 match with the
        // table's width (bit 1, 12 bits), d = 1 and groups 7, 0: 12 bytes of
        // the two-byte pattern.
        Bits s = literal({0xA1, 0xB2});
        s.put(3, 2).put(1, 1).put(1, 12).put(7, 3).put(0, 3);
        std::vector<uint8_t> out(14);
        for (size_t i = 0; i < out.size(); ++i) out[i] = i % 2 ? 0xA1 : 0xB2;
        v.push_back({"kind 3 with groups 7, 0 copies 12", s, out});
    }
    {
        // Eight literals v0..v7 (v0 at the end), then a kind-3 match whose
        // width bit 0 asks for 7 offset bits although the table says 12:
        // d = 5 copies from six bytes above, 5 bytes.
        Bits s;
        s.put(0, 1).run_count(7);
        for (uint8_t b = 0; b < 8; ++b) s.put(0x10u + b, 8);
        s.put(3, 2).put(0, 1).put(5, 7).long_count(0);
        // Written down from the end: 10 11 12 13 14 15 16 17, then the copy
        // reads six above each byte it writes.
        std::vector<uint8_t> out = {0x16, 0x15, 0x14, 0x13, 0x12, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x10};
        v.push_back({"kind 3 width bit 0 reads 7 offset bits", s, out});
    }
    {
        // Kind 2 with d = 0: four copies of the byte written last.
        Bits s = literal({0x42, 0x99});
        s.put(2, 2).put(0, 8);
        v.push_back({"kind 2 with d = 0 repeats the last byte", s, {0x99, 0x99, 0x99, 0x99, 0x99, 0x42}});
    }
    {
        // Kinds 0 and 1 with their own widths (4 and 6 bits), each after a
        // flag, then a literal run that ends the block: no flag bit is read
        // after it (the padding bits, all ones, would be a kind-3 match).
        Bits s = literal({0x01, 0x02, 0x03});
        s.put(0, 2).put(2, 4);                 // kind 0: 2 bytes from 3 above
        s.put(1, 1).put(1, 2).put(3, 6);       // kind 1: 3 bytes from 4 above
        Bits tail = literal({0x7F});
        append(s, tail);
        v.push_back({"a block ending on a run reads no flag after it", s,
                     {0x7F, 0x01, 0x03, 0x02, 0x02, 0x01, 0x03, 0x02, 0x01}, 0, 0, 0xFFFFFFFFu});
    }
    {
        // Ending on a match: the end test follows the copy.
        Bits s = literal({0x0C});
        s.put(0, 2).put(0, 4);
        v.push_back({"a block ending on a match", s, {0x0C, 0x0C, 0x0C}, 0, 0, 0xFFFFFFFFu});
    }
    return v;
}

TEST(Decompressor, HandMadeStreams) {
    for (const HandBlock& h : hand_blocks()) {
        const std::vector<uint8_t> block =
            packtest::block(h.stream, {4, 6, 8, 12}, static_cast<uint32_t>(h.out.size()), h.skip, h.junk, h.pad);
        const bench::Result r = benchtest::expect_case(unpack_case(h.name, block, h.out.size()));
        expect_output(r, h.out, h.name);
    }
}

// The stream ends exactly on a word boundary, and the width table's word
// below it would read as a match: nothing is written below the output area
// (expect_output's guard) when the block ends on a run or a match.
TEST(Decompressor, TheEndTestComesAfterEachRunAndMatch) {
    for (bool end_on_run : {true, false}) {
        // A run, at once a match of kind 0 with d = 0, then (flagged) a last
        // run; or a run and the match alone.
        Bits s = end_on_run ? literal({0x31}) : literal({0x31, 0x32});
        s.put(0, 2).put(0, 4);
        if (end_on_run) append(s, literal({0x33}));
        // Fill to a whole word with a leading skip, so the next bit would
        // come from the width table's long, whose bit 0 (of width 3) is 1.
        const unsigned skip = static_cast<unsigned>((32 - s.bits.size() % 32) % 32);
        const std::vector<uint8_t> out = end_on_run ? std::vector<uint8_t>{0x33, 0x31, 0x31, 0x31}
                                                    : std::vector<uint8_t>{0x32, 0x32, 0x32, 0x31};
        const std::string name = end_on_run ? "word-aligned end on a run" : "word-aligned end on a match";
        const bench::Result r =
            benchtest::expect_case(unpack_case(name, packtest::block(s, {4, 6, 8, 13}, out.size(), skip), out.size()));
        expect_output(r, out, name);
    }
}

// A damaged block is decoded as the game decodes it, without a guard. A
// stream of endless one bits is a kind-3 match whose count only grows: the
// game would hang there, but the loop gives its time back like all
// translated code, so the frames go on and the run stops at its limit.
TEST(Decompressor, EndlessOnesHangTheGameNotTheHost) {
    // 16 KB of one bits: more than the frames of the run can take.
    Bits ones;
    for (int i = 0; i < 4096; ++i) ones.put(0xFFFFFFFFu, 32);
    bench::Case c = unpack_case("endless one bits", packtest::block(ones, {4, 6, 8, 12}, 16, 0), 16);
    c.frame_limit = 3;
    c.expect = {{"end", "frame_limit"}};
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(r.frames, 3);
    const size_t at = kOut - 0xFF0000;
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(r.final.ram[at - 4 + i], kGuard) << "nothing is written yet";
}

// The game adapter finishes the decoding loop's final return itself (the
// epilogue at $0B6D88 and $0B6DE4). A program of the test's own runs the
// same decoding with a return address of its own, so the loop really
// returns, and then the routine's own epilogue: both leave the same
// registers, condition codes and output.
TEST(Decompressor, AdapterEpilogueEqualsTheRoutines) {
    constexpr uint32_t kOwnSetUp = 0x1FF000;
    const std::string own = R"(
        movem.l d1-d7/a0-a5,-(sp)
        lea     4(a0),a4
        adda.l  (a0),a0
        movea.l a1,a3
        movea.l a1,a2
        moveq   #3,d6
        moveq   #1,d4
        moveq   #7,d7
        moveq   #1,d5
        move.l  -(a0),d1
        tst.b   d1
        beq.s   own_length
        jsr     (0x0B6D8A).l
        subq.l  #1,d1
        lsr.l   d1,d5
own_length:
        lsr.l   #8,d1
        adda.l  d1,a3
        movea.l d1,a5
        jsr     (0x0B6D6A).l               | returns here: not the epilogue's address
        jmp     (0x0B6DE6).l
)";
    for (const HandBlock& h : hand_blocks()) {
        const std::vector<uint8_t> block =
            packtest::block(h.stream, {4, 6, 8, 12}, static_cast<uint32_t>(h.out.size()), h.skip, h.junk, h.pad);
        bench::Case adapter = unpack_case(std::string(h.name) + " (adapter's epilogue)", block, h.out.size());
        bench::Case routine = adapter;
        routine.name = std::string(h.name) + " (routine's epilogue)";
        routine.piece_asm(kOwnSetUp, own);
        routine.calls[0].at = kOwnSetUp;
        const bench::Result a = benchtest::expect_case(adapter);
        const bench::Result b = benchtest::expect_case(routine);
        ASSERT_EQ(a.calls.size(), 1u);
        ASSERT_EQ(b.calls.size(), 1u);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(a.calls[0].out.D[i], b.calls[0].out.D[i]) << h.name << " d" << i;
            EXPECT_EQ(a.calls[0].out.A[i], b.calls[0].out.A[i]) << h.name << " a" << i;
        }
        EXPECT_EQ(a.calls[0].out.SR, b.calls[0].out.SR) << h.name;
        // Work RAM alike, but for the stack below the caller's A7 (0), where
        // the two runs left different return addresses.
        EXPECT_TRUE(std::equal(a.final.ram.begin(), a.final.ram.end() - 128, b.final.ram.begin())) << h.name;
    }
}

TEST(Decompressor, TranslationAgreesWithTheFloor) {
    // Encoded blocks, from seeded random start states (the routine keeps all
    // but D0, so the random registers must come back too).
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        const std::vector<uint8_t> data = packtest::compressible(60 + 300 * seed, static_cast<uint32_t>(seed) + 50);
        bench::Case c = unpack_case("decompressor from random state " + std::to_string(seed),
                                    packtest::encode(data, {4, 7, 9, 11}), data.size());
        c.random_seed = seed;
        for (int i = 1; i <= 7; ++i) c.calls[0].set.d[i].reset();
        for (int i = 2; i <= 5; ++i) c.calls[0].set.a[i].reset();
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
    for (const HandBlock& h : hand_blocks()) {
        bench::Case c = unpack_case(std::string(h.name) + " against the floor",
                                    packtest::block(h.stream, {4, 6, 8, 12}, static_cast<uint32_t>(h.out.size()),
                                                    h.skip, h.junk, h.pad),
                                    h.out.size());
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
