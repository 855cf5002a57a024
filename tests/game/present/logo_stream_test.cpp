// The logo animation stream: the slice decoder (its start translated, its
// resumes through the interpreter floor at the count steps the last slice
// saved) and the frame copy into plane A.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "logo_fixture.h"

namespace {

using namespace logo;
using bench::Registers;

uint32_t be32(const std::vector<uint8_t>& ram, uint32_t addr) {
    const size_t i = addr - 0xFF0000;
    return static_cast<uint32_t>(ram[i] << 24 | ram[i + 1] << 16 | ram[i + 2] << 8 | ram[i + 3]);
}

void expect_resumes_clean(const bench::Result& r) {
    for (const auto& m : r.misses) {
        EXPECT_TRUE(m.at == kLiteralStep || m.at == kMatchStep) << "miss at " << std::hex << m.at;
        EXPECT_FALSE(m.declined) << "resume at " << std::hex << m.at << " halted at " << m.halt_pc;
    }
    EXPECT_TRUE(r.floor_halts.empty());
}

// The start and five resumes: six pictures, 7392 bytes, all still in the
// ring, each call returning with its stack balanced after exactly 1232
// bytes (its pointer 1232 lower), for a skip count of 0 (the first flag is
// bit 0 of the long before the end word) and of 5.
TEST(LogoStream, SlicesMakeTheDataFromItsEndForSkipCounts0And5) {
    const std::vector<uint8_t> data = animation(7);
    for (unsigned skip : {0u, 5u}) {
        bench::Case c;
        c.name = "six slices, skip " + std::to_string(skip);
        lay(c, stream(data, skip));
        c.call(kStart);
        for (int s = 1; s < 6; ++s) c.call(kResume);
        c.frame_limit = 40;
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_EQ(r.end, bench::End::Returned) << c.name;
        ASSERT_EQ(r.calls.size(), 6u);
        for (int s = 0; s < 6; ++s) {
            SCOPED_TRACE(c.name + ", slice " + std::to_string(s));
            const auto& call = r.calls[static_cast<size_t>(s)];
            EXPECT_TRUE(call.returned);
            EXPECT_EQ(call.a7_balance, 0);
            EXPECT_EQ(call.out.A[3] & 0xFFFFFF, kRingEnd - static_cast<uint32_t>(kSlice * (s + 1)));
            EXPECT_EQ(call.out.A[6] & 0xFFFFFF, kRingEnd);
            EXPECT_EQ(picture_at(r.final.ram, call.out.A[3]), slice(data, s));
        }
        expect_resumes_clean(r);
        // The record: the registers of the last slice's end and its resume.
        const uint32_t resume = be32(r.final.ram, brmk::logo_decoder_state + brmk::logo_resume_addr);
        EXPECT_TRUE(resume == kLiteralStep || resume == kMatchStep);
        EXPECT_EQ(be32(r.final.ram, brmk::logo_decoder_state + 40) & 0xFFFFFF, r.calls[5].out.A[3] & 0xFFFFFF);
        EXPECT_EQ(be32(r.final.ram, brmk::logo_decoder_state + 36) & 0xFFFFFF, uint32_t{brmk::logo_slice_budget});
        EXPECT_EQ(be32(r.final.ram, brmk::logo_decoder_state + 44) & 0xFFFFFF, brmk::logo_anim_packed + 4);
        EXPECT_EQ(be32(r.final.ram, brmk::logo_decoder_state + 16), 1u);
        EXPECT_EQ(be32(r.final.ram, brmk::logo_decoder_state + 24), 3u);
        EXPECT_EQ(be32(r.final.ram, brmk::logo_decoder_state + 28), 7u);
    }
}

// A slice whose last store lands on $FF0000: the pointer goes to the ring's
// end, and the frame copy starts reading at $FF0000. The state after the
// first slice is moved down the ring (ring and pointer together, so every
// match finds its bytes) until the second slice ends exactly there.
TEST(LogoStream, ASliceEndingOnTheRingStartLeavesThePointerAtItsEnd) {
    const std::vector<uint8_t> data = animation(7);
    const std::vector<uint8_t> packed = stream(data, 5);
    bench::Case first;
    lay(first, packed);
    first.call(kStart);
    const bench::Result r1 = bench::run(first);
    ASSERT_EQ(r1.end, bench::End::Returned);

    const uint32_t a3 = r1.calls[0].out.A[3] & 0xFFFFFF;
    const uint32_t moved = kRing + kSlice;
    const uint32_t delta = a3 - moved;
    std::vector<uint8_t> ring(0x2000);
    for (uint32_t x = 0; x < 0x2000; ++x) ring[(x - delta) & 0x1FFF] = r1.final.ram[x];
    std::vector<uint8_t> record(r1.final.ram.begin() + 0x2000, r1.final.ram.begin() + 0x2036);
    const uint32_t moved_a3 = (r1.calls[0].out.A[3] & 0xFF000000u) | moved;
    for (int i = 0; i < 4; ++i) record[40 + i] = static_cast<uint8_t>(moved_a3 >> (24 - 8 * i));

    bench::Case c;
    c.name = "a slice ending on $FF0000";
    lay(c, packed);
    c.patches.push_back({bench::Space::Ram, kRing, ring});
    c.patches.push_back({bench::Space::Ram, kRingEnd, record});
    c.call(kResume).call(kFrameCopy);
    const bench::Result r = bench::run(c);
    ASSERT_EQ(r.end, bench::End::Returned);
    EXPECT_EQ(r.calls[0].out.A[3] & 0xFFFFFF, kRingEnd);
    EXPECT_EQ(picture_at(r.final.ram, kRing), slice(data, 1));
    EXPECT_EQ(shown(r.final.vram), slice(data, 1));
    EXPECT_EQ(r.calls[1].out.A[3] & 0xFFFFFF, kRing + kSlice);
    expect_resumes_clean(r);
}

// A slice that ends on the last byte of a literal run: the resume counts it
// off and goes on with the run's match, reading no flag bit. The stream: a
// run of 1232 bytes, its match (kind 0, offset 0: the last byte twice),
// then a flagged kind-3 match of 1230 bytes at offset 1, which repeats the
// two bytes before it.
TEST(LogoStream, ASliceEndingOnALiteralRunsLastByteGoesOnWithItsMatch) {
    std::mt19937 rng(5);
    std::vector<uint8_t> made;  // in the order the decoder makes it
    packtest::Bits bits;
    bits.put(0, 1).run_count(kSlice - 1);
    for (int i = 0; i < kSlice; ++i) {
        made.push_back(static_cast<uint8_t>(rng()));
        bits.put(made.back(), 8);
    }
    bits.put(0, 2).put(0, 6);  // kind 0, offset 0
    bits.put(1, 1).put(3, 2).put(0, 1).put(1, 7).long_count(kSlice - 2 - 5);
    for (int i = 0; i < 2 + kSlice - 2; ++i) made.push_back(made[made.size() - 1 - (i < 2 ? 0 : 1)]);
    const std::vector<uint8_t> data(made.rbegin(), made.rend());

    bench::Case c;
    c.name = "a slice ending on a literal run's last byte";
    lay(c, packtest::block(bits, {6, 9, 11, 13}, static_cast<uint32_t>(data.size()), 0));
    c.call(kStart).call(kResume);
    const bench::Result r = bench::run(c);
    ASSERT_EQ(r.end, bench::End::Returned);
    ASSERT_EQ(r.misses.size(), 1u);
    EXPECT_EQ(r.misses[0].at, kLiteralStep);
    EXPECT_EQ(picture_at(r.final.ram, r.calls[0].out.A[3]), slice(data, 0));
    EXPECT_EQ(picture_at(r.final.ram, r.calls[1].out.A[3]), slice(data, 1));
    expect_resumes_clean(r);
}

// The fixed examples: the frame copy of a picture that wraps from $FF1FFF to
// $FF0000; the start and a resume on a small hand-made stream, whose first
// match reads its sources at and past $FF2000 from 8192 bytes lower; and a
// resumed match that does the same right after a store to $FF0000.
TEST(LogoStream, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_PRESENT_CASES, "logo_stream_")) benchtest::expect_case_file(file);
}

// The first slice translated against the same slice in the floor, and the
// start with two resumes (the floor's slices after the translated one).
TEST(LogoStream, FirstSliceAgreesWithTheFloor) {
    const std::vector<uint8_t> data = animation(11);
    for (unsigned skip : {0u, 5u}) {
        bench::Case c;
        c.name = "first slice, skip " + std::to_string(skip);
        lay(c, stream(data, skip));
        c.call(kStart);
        benchtest::expect_floor_agrees(c);
        c.name += ", two resumes";
        c.call(kResume).call(kResume);
        c.frame_limit = 20;
        benchtest::expect_floor_agrees(c);
    }
}

// The frame copy against the floor from seeded random states, the ring
// pointer anywhere in the ring (even).
TEST(LogoStream, FrameCopyAgreesWithTheFloorOverSeededStates) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        bench::Case c;
        c.name = "frame copy from random state " + std::to_string(seed);
        c.random_seed = seed;
        Registers in;
        in.a[3] = kRing + static_cast<uint32_t>((seed * 1237) % 4096) * 2;
        c.call(kFrameCopy, in);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
