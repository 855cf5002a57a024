// The game's bit-stream decompressor, translated, unpacking a 32 KB block
// from the cartridge image into work RAM: host time per unpacked kilobyte.
// The decoder takes its stream one bit at a time through small subroutines,
// so this is the cost of the call and return templates as much as of the
// bit work. The adapter's instruction hook finishes the decoding loop's
// final return, as in the product.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "brmk_routines.h"
#include "brmk_spec.h"
#include "glue_internal.h"
#include "packed_block.h"
#include "test_adapter.h"

namespace {

constexpr uint32_t kBlockAt = 0x110000;
constexpr uint32_t kOut = 0xFF0000;
constexpr size_t kUnpacked = 32 * 1024;

// Picture-like data: runs, repeats of earlier stretches, some noise.
std::vector<uint8_t> picture_like() { return packtest::compressible(kUnpacked, 32, false); }

// The benchmark's dispatch table has none of the game's routines: the
// decoder's jumps between its pieces are answered here.
int decoder_pieces(uint32_t addr) {
    switch (addr) {
        case 0x0B6D6A: func_0B6D6A(); return 1;
        case 0x0B6D98: func_0B6D98(); return 1;
        case 0x0B6DAC: func_0B6DAC(); return 1;
        case 0x0B6DE6: func_0B6DE6(); return 1;
        default: return 0;
    }
}

void BM_DecompressTranslated(benchmark::State& st) {
    const std::vector<uint8_t> data = picture_like();
    const std::vector<uint8_t> block = packtest::encode(data);
    std::memcpy(g_rom + kBlockAt, block.data(), block.size());
    testadapter::reset();
    testadapter::spec.instruction_hook = brmk_instruction_hook;
    testadapter::spec.dispatch_override = decoder_pieces;
    for (auto _ : st) {
        s_insn_watchdog_base = g_native_insn_count;
        s_watchdog_counter = 0;
        g_cpu.A[7] = 0x00FFFF00;
        g_cpu.A[0] = kBlockAt;
        g_cpu.A[1] = kOut;
        recomp_call_func(func_0B6D3E);
    }
    const bool same = g_cpu.D[0] == kUnpacked && std::memcmp(g_ram, data.data(), kUnpacked) == 0;
    testadapter::reset();
    if (!same) {
        st.SkipWithError("the block did not unpack to its data");
        return;
    }
    st.counters["packed_bytes"] = static_cast<double>(block.size());
    // Seconds of host time per unpacked kilobyte (shown with an SI prefix).
    st.counters["time_per_kb"] = benchmark::Counter(static_cast<double>(kUnpacked / 1024) * static_cast<double>(st.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(kUnpacked));
}
BENCHMARK(BM_DecompressTranslated)->Unit(benchmark::kMillisecond);

}  // namespace
