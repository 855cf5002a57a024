// The determinism probe's scans. Both read memory that belongs to nobody in
// particular (every static variable of the process, a parked fiber's stack),
// so their loops read byte by byte or word by word outside the address
// sanitizer's checks, which would otherwise object to the padding it places
// between globals and around stack frames.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rb_probe_internal.h"
#include "m68k/genesis_runtime.h"

// Bounds of the static data as the GNU linker lays it out: initialised data
// from __data_start to _edata, zero-initialised data from __bss_start to
// _end.
extern "C" char __data_start[];
extern "C" char _edata[];
extern "C" char __bss_start[];
extern "C" char _end[];

namespace {

constexpr size_t kMaxRunsShown = 200000;
constexpr size_t kMaxStackRefsShown = 16;
// Equal bytes in a row that end a run of differing bytes.
constexpr size_t kRunGap = 7;
constexpr uintptr_t kHeapReach = 0x3FFFFFFF;

uint8_t* s_img;
size_t s_img_len;

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
size_t static_len() { return static_cast<size_t>(addr(_end) - addr(__data_start)); }

__attribute__((no_sanitize("address"))) void copy_statics(uint8_t* dst) {
    const volatile uint8_t* src = reinterpret_cast<const volatile uint8_t*>(__data_start);
    const size_t n = static_len();
    for (size_t i = 0; i < n; ++i) dst[i] = src[i];
}

__attribute__((no_sanitize("address"))) uint8_t live_byte(const uint8_t* p) {
    return *reinterpret_cast<const volatile uint8_t*>(p);
}

struct RunCount {
    size_t runs;
    size_t bytes;
};

// Runs of differing bytes between [lo, hi) and the image from `img`: a run
// goes on while the next differing byte comes within kRunGap bytes of the
// last one.
void compare_region(const char* name, const uint8_t* lo, const uint8_t* hi, const uint8_t* img, RunCount* count) {
    const size_t n = static_cast<size_t>(hi - lo);
    size_t i = 0;
    while (i < n) {
        if (live_byte(lo + i) == img[i]) {
            ++i;
            continue;
        }
        const size_t first = i;
        size_t last = i;
        for (size_t j = i + 1; j < n && j - last <= kRunGap; ++j) {
            if (live_byte(lo + j) != img[j]) last = j;
        }
        const size_t len = last - first + 1;
        if (count->runs < kMaxRunsShown) {
            std::fprintf(stderr, "rb_probe:   %s %p +%zu\n", name, static_cast<const void*>(lo + first), len);
        }
        count->runs += 1;
        count->bytes += len;
        i = last + 1;
    }
}

__attribute__((no_sanitize("address"))) uint64_t stack_word(uintptr_t at) {
    return *reinterpret_cast<const volatile uint64_t*>(at);
}

}  // namespace

void rb_probe_take_static_image() {
    const size_t n = static_len();
    if (!s_img) {
        s_img = static_cast<uint8_t*>(std::malloc(n));
        if (!s_img) return;
        s_img_len = n;
    }
    if (s_img_len != n) return;
    copy_statics(s_img);
}

void rb_probe_statics_scan(uint32_t pass) {
    if (!s_img || s_img_len != static_len()) return;
    const auto* data = reinterpret_cast<const uint8_t*>(__data_start);
    const auto* bss = reinterpret_cast<const uint8_t*>(__bss_start);
    std::fprintf(stderr, "rb_probe: statics pass=%u data=%p bss=%p (addresses for nm)\n", pass,
                 static_cast<const void*>(data), static_cast<const void*>(bss));
    RunCount count{};
    compare_region(".data", data, reinterpret_cast<const uint8_t*>(_edata), s_img, &count);
    compare_region(".bss ", bss, reinterpret_cast<const uint8_t*>(_end), s_img + (bss - data), &count);
    std::fprintf(stderr, "rb_probe: statics pass=%u not-restored runs=%zu bytes=%zu\n", pass, count.runs,
                 count.bytes);
}

void rb_probe_stack_scan(uint32_t pass) {
    uintptr_t lo = 0, top = 0;
    if (glue_rb_fiber_stack_range(&lo, &top) != 0) return;
    // A block just allocated and freed marks where the heap is.
    void* probe = std::malloc(64);
    void* volatile keep = probe;
    const uintptr_t heap = addr(keep);
    std::free(probe);

    const uintptr_t statics_lo = addr(__data_start), statics_hi = addr(_end);
    uintptr_t at = (lo + 7) & ~uintptr_t{7};
    while (at + 8 <= top && stack_word(at) == 0) at += 8;
    size_t words = 0, refs = 0;
    for (; at + 8 <= top; at += 8) {
        words += 1;
        const uint64_t v = stack_word(at);
        if (v <= 65536 || (v >= lo && v < top) || (v >= statics_lo && v < statics_hi)) continue;
        const uint64_t dist = v > heap ? v - heap : heap - v;
        if (dist > kHeapReach) continue;
        if (refs < kMaxStackRefsShown) {
            std::fprintf(stderr, "rb_probe:   stack+%#zx -> %#zx (heap?)\n", static_cast<size_t>(at - lo),
                         static_cast<size_t>(v));
        }
        refs += 1;
    }
    std::fprintf(stderr, "rb_probe: stackscan pass=%u words=%zu heap_refs=%zu\n", pass, words, refs);
}
