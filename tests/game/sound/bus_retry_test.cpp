// The sound interface's Z80 bus request and release, $183382 and $1833A8,
// from the program image on the floor's flat memory. The console model
// grants a request at once, so only here can the retry be seen: the latch is
// plain memory that keeps what the routine wrote ($01 in the byte the
// routine reads back, "not granted" for a request), and the test answers it
// after a chosen number of reads. Also the voice slot state's early answer,
// which must not touch the latch at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "floor_harness.h"
#include "m68k_interp.h"

namespace {

constexpr uint32_t kBusRequest = 0x183382;
constexpr uint32_t kBusRelease = 0x1833A8;
constexpr uint32_t kSlotState = 0x182CA4;
constexpr uint32_t kLatch = 0xA11100;
constexpr uint32_t kReturn = 0x00ABCDE0;
constexpr uint32_t kStack = 0xFFF000;
// The sound interface's code in the image: from the first small entry to the
// entry table.
constexpr uint32_t kCodeFrom = 0x182C00;
constexpr uint32_t kCodeTo = 0x184C00;

constexpr int kRead8 = 0;
constexpr int kWrite16 = 4;

class BusRetry : public ::testing::Test {
protected:
    static std::vector<uint8_t> image_;

    static void SetUpTestSuite() {
        FILE* f = std::fopen(BRMK_PROGRAM_IMAGE, "rb");
        ASSERT_NE(f, nullptr) << BRMK_PROGRAM_IMAGE;
        image_.resize(kCodeTo - kCodeFrom);
        ASSERT_EQ(std::fseek(f, kCodeFrom, SEEK_SET), 0);
        ASSERT_EQ(std::fread(image_.data(), 1, image_.size(), f), image_.size());
        std::fclose(f);
    }

    void SetUp() override {
        harness_reset();
        harness_load(kCodeFrom, image_);
        g_cpu.A[7] = kStack - 4;
        harness_poke32(g_cpu.A[7], kReturn);  // as the caller's JSR leaves it
        g_cpu.SR = 0x2700;
        g_harness.log_accesses = true;
    }

    // Steps the routine at `entry` until it returns; when the latch has been
    // written `series` + 1 times and read `reads` - 1 times since, pokes
    // `answer` into it, so the next read sees it.
    void run_answering(uint32_t entry, int series, int reads, uint8_t answer) {
        g_cpu.PC = entry;
        int writes = 0, reads_since = 0;
        size_t seen = 0;
        for (int step = 0; step < 100000 && (g_cpu.PC & 0xFFFFFF) != kReturn; ++step) {
            ASSERT_EQ(m68k_interp_step(), M68KI_OK) << "at $" << std::hex << g_cpu.PC;
            for (; seen < g_harness.accesses.size(); ++seen) {
                const auto& [addr, kind] = g_harness.accesses[seen];
                if (addr != kLatch) continue;
                if (kind == kWrite16) ++writes, reads_since = 0;
                else if (kind == kRead8) ++reads_since;
            }
            if (writes == series + 1 && reads_since == reads - 1) harness_poke8(kLatch, answer);
        }
        ASSERT_EQ(g_cpu.PC & 0xFFFFFF, kReturn) << "the routine did not return";
    }

    // The latch accesses in order: 'W' and the word written, or 'r'.
    std::vector<std::pair<char, uint16_t>> latch_accesses() const {
        std::vector<std::pair<char, uint16_t>> out;
        size_t w = 0;
        for (const auto& [addr, kind] : g_harness.accesses) {
            if (addr != kLatch) continue;
            if (kind == kWrite16) {
                while (w < g_harness.written.size() && g_harness.written[w].first != kLatch) ++w;
                const uint16_t word = static_cast<uint16_t>(g_harness.written[w].second << 8 | g_harness.written[w + 1].second);
                w += 2;
                out.emplace_back('W', word);
            } else {
                out.emplace_back('r', 0);
            }
        }
        return out;
    }
};

std::vector<uint8_t> BusRetry::image_;

TEST_F(BusRetry, AskAgainAfterEverySeriesOfTwentyOneReads) {
    struct Row {
        uint32_t entry;
        uint16_t word;     // the request word the routine writes
        uint8_t answer;    // the latch byte that ends the wait
        int series;        // series of 21 reads that went unanswered
        int reads;         // reads in the answered series
    };
    const Row rows[] = {
        {kBusRequest, 0x0100, 0x00, 0, 1},   // granted at once
        {kBusRequest, 0x0100, 0x00, 0, 21},  // on the last read of the first series
        {kBusRequest, 0x0100, 0x00, 2, 5},
        {kBusRelease, 0x0000, 0x01, 0, 1},   // handed back at once
        {kBusRelease, 0x0000, 0x01, 3, 21},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "$" << row.entry << std::dec << ", " << row.series
                                        << " unanswered series, answered on read " << row.reads);
        SetUp();
        g_cpu.D[0] = 0x13579BDF;
        g_cpu.D[1] = 0x2468ACE0;
        run_answering(row.entry, row.series, row.reads, row.answer);
        std::vector<std::pair<char, uint16_t>> want;
        for (int s = 0; s <= row.series; ++s) {
            want.emplace_back('W', row.word);
            for (int r = 0; r < (s < row.series ? 21 : row.reads); ++r) want.emplace_back('r', 0);
        }
        EXPECT_EQ(latch_accesses(), want);
        EXPECT_EQ(g_cpu.D[0], 0x13579BDFu) << "D0 kept";
        EXPECT_EQ(g_cpu.D[1], 0x2468ACE0u) << "D1 kept";
        EXPECT_EQ(g_cpu.A[7], kStack) << "balanced: the RTS took the return address back";
    }
}

TEST_F(BusRetry, SlotNumbersOfTwoOrMoreAnswerWithoutTheLatch) {
    struct Row {
        uint16_t slot;
        bool z;
    };
    for (const Row row : {Row{2, true}, Row{3, false}, Row{0xFFFF, false}}) {
        SCOPED_TRACE(row.slot);
        SetUp();
        g_cpu.D[0] = 0xABCD0000u | row.slot;
        g_cpu.SR = 0x2700 | 0x1F;  // every flag set before the call
        run_answering(kSlotState, 99, 0, 0);
        EXPECT_TRUE(latch_accesses().empty());
        EXPECT_EQ((g_cpu.SR & 0x04) != 0, row.z);
        EXPECT_EQ(g_cpu.SR & 0x01, 0) << "C clear: not below 2";
        EXPECT_EQ(g_cpu.D[0], 0xABCD0000u | row.slot);
    }
}

}  // namespace
