// Fiber layer: the converted host thread plus created fibers, each created
// fiber living in one anonymous mapping laid out low to high as
//   header (coroutine record and its saved contexts) | guard | stack
// so that a runaway recursion on the fiber runs into the inaccessible guard
// and stops the process instead of overwriting the header or other memory.
//
// The coroutine record mirrors the usual stackful-coroutine model (states
// dead, normal, running, suspended; a running-coroutine pointer; a magic
// number checked on every yield), so misuse is reported the same way
// whichever side gets it wrong.
#include "fiber_compat.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/le_bytes.h"

// The sanitizers must be told about every stack switch. GCC announces them
// with __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__; Clang only through
// __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRMK_FIBER_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define BRMK_FIBER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(BRMK_FIBER_ASAN)
#define BRMK_FIBER_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__) && !defined(BRMK_FIBER_TSAN)
#define BRMK_FIBER_TSAN 1
#endif
#if BRMK_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#endif
#if BRMK_FIBER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace {

enum CoState : int { CO_DEAD = 0, CO_NORMAL = 1, CO_RUNNING = 2, CO_SUSPENDED = 3 };
enum CoResult : int {
    CO_OK = 0,
    CO_INVALID_COROUTINE = 3,
    CO_NOT_SUSPENDED = 4,
    CO_NOT_RUNNING = 5,
    CO_STACK_OVERFLOW = 12,
};
constexpr size_t kCoMagic = 0x7E3CB1A9u;

// The coroutine record at the start of a created fiber's mapping. The saved
// context comes first: it is what a stack snapshot stores.
struct FiberCo {
    uint64_t ctx[8];       // this fiber's registers while it is not running
    uint64_t back_ctx[8];  // the resumer's registers while this fiber runs
    uint8_t* stack_base;   // lowest byte of the range the coroutine owns (guard included)
    size_t stack_size;
    int state;
    FiberCo* prev;  // the coroutine that was running when this one was resumed
    void* user_data;
    uint8_t* storage;
    size_t storage_size;
    size_t magic_number;
#if BRMK_FIBER_TSAN
    void* tsan_fiber;
#endif
#if BRMK_FIBER_ASAN
    void* asan_fake_stack;  // the fiber's fake stack while it is suspended
#endif
};
static_assert(sizeof(FiberCo) <= 288, "the header reserves 288 bytes for the record");

}  // namespace

struct fiber_impl {
    uint32_t magic;
    int is_thread;
    FiberCo* co;
    fiber_entry_fn entry;
    void* arg;
    uint8_t* map;
    size_t map_size;
    size_t header_size;
    size_t page;
    size_t guard_size;
    uint8_t* stack_lo;
    uint8_t* stack_top;
};

namespace {

fiber_impl* s_thread = nullptr;
fiber_impl* s_current = nullptr;
FiberCo* s_co_running = nullptr;

#if BRMK_FIBER_ASAN
const void* s_thread_stack_bottom = nullptr;
size_t s_thread_stack_size = 0;
#endif
#if BRMK_FIBER_TSAN
void* s_thread_tsan_fiber = nullptr;
#endif

[[noreturn]] void fiber_fatal(const char* msg) {
    fprintf(stderr, "[fiber] FATAL: %s\n", msg);
    fflush(stderr);
    abort();
}

const char* co_result_text(int r) {
    switch (r) {
    case CO_OK: return "No error";
    case CO_INVALID_COROUTINE: return "Invalid coroutine";
    case CO_NOT_SUSPENDED: return "Coroutine not suspended";
    case CO_NOT_RUNNING: return "Coroutine not running";
    case CO_STACK_OVERFLOW: return "Stack overflow";
    default: return "Unknown error";
    }
}

void co_log(const char* text) { fprintf(stderr, "[fiber] minicoro: %s\n", text); }

[[noreturn]] void co_fail(const char* text, int result) {
    co_log(text);
    fiber_fatal(co_result_text(result));
}

size_t round_up(size_t v, size_t to) { return (v + to - 1) / to * to; }

size_t system_page() {
    long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<size_t>(p) : 4096;
}

void fiber_trampoline(void* raw);

// Lays a fresh coroutine into the header of `f`'s mapping: suspended, never
// started, its first resume entering fiber_trampoline on an empty stack.
int co_init(fiber_impl* f) {
    size_t need = sizeof(FiberCo);
    if (f->header_size < need) return 0;
    auto* co = reinterpret_cast<FiberCo*>(f->map);
#if BRMK_FIBER_ASAN
    // Frames abandoned by a reset, or left by an earlier fiber whose mapping
    // this one reuses, must not keep their red zones.
    __asan_unpoison_memory_region(f->map, f->map_size);
#endif
    memset(co, 0, sizeof(*co));
    co->stack_base = f->map + f->header_size;
    co->stack_size = f->map_size - f->header_size;
    co->storage = f->map + need;
    co->storage_size = f->header_size - need;
    co->user_data = f;
    co->magic_number = kCoMagic;
    co->state = CO_SUSPENDED;
    uintptr_t top = reinterpret_cast<uintptr_t>(co->stack_base + co->stack_size) & ~uintptr_t{15};
    uintptr_t sp = top - 16;  // a zero fake return slot keeps the frame chain tidy
    memset(reinterpret_cast<void*>(sp), 0, 16);
    co->ctx[0] = reinterpret_cast<uint64_t>(&fiber_ctx_entry);
    co->ctx[1] = sp;
    co->ctx[4] = reinterpret_cast<uint64_t>(co);                         // r12: argument
    co->ctx[5] = reinterpret_cast<uint64_t>(&fiber_trampoline);          // r13: entry
#if BRMK_FIBER_TSAN
    co->tsan_fiber = __tsan_create_fiber(0);
#endif
    f->co = co;
    return co->stack_base == f->map + f->header_size;
}

// The sanitizers' records of a fiber that will never run on (destroyed, or
// reset to start afresh). A suspended fiber's fake stack (the frames that
// the address sanitizer keeps off the native stack to catch uses after
// return) is destroyed the only way the sanitizer offers, by making it the
// current one and switching away from it for good; no stack is really
// switched, only the sanitizer's bookkeeping.
void co_release_sanitizer(FiberCo* co) {
#if BRMK_FIBER_TSAN
    if (co->tsan_fiber) __tsan_destroy_fiber(co->tsan_fiber);
    co->tsan_fiber = nullptr;
#endif
#if BRMK_FIBER_ASAN
    if (co->asan_fake_stack) {
        void* mine = nullptr;
        const void* bottom = nullptr;
        size_t size = 0;
        __sanitizer_start_switch_fiber(&mine, co->stack_base, co->stack_size);
        __sanitizer_finish_switch_fiber(co->asan_fake_stack, &bottom, &size);
        __sanitizer_start_switch_fiber(nullptr, bottom, size);
        __sanitizer_finish_switch_fiber(mine, nullptr, nullptr);
        co->asan_fake_stack = nullptr;
    }
#endif
#if !BRMK_FIBER_TSAN && !BRMK_FIBER_ASAN
    (void)co;
#endif
}

void fiber_trampoline(void* raw) {
#if BRMK_FIBER_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &s_thread_stack_bottom, &s_thread_stack_size);
#endif
    auto* co = static_cast<FiberCo*>(raw);
    auto* f = static_cast<fiber_impl*>(co->user_data);
    f->entry(f->arg);
    fiber_fatal("fiber entry returned (it is contracted to loop forever)");
}

// Thread -> created fiber.
void co_resume(fiber_impl* target) {
    FiberCo* co = target->co;
    if (!co) co_fail("attempt to resume an invalid coroutine", CO_INVALID_COROUTINE);
    if (co->state != CO_SUSPENDED) co_fail("attempt to resume a coroutine that is not suspended", CO_NOT_SUSPENDED);
    s_current = target;
    co->prev = s_co_running;
    if (co->prev) co->prev->state = CO_NORMAL;
    co->state = CO_RUNNING;
    s_co_running = co;
#if BRMK_FIBER_ASAN
    void* fake = nullptr;
    __sanitizer_start_switch_fiber(&fake, co->stack_base, co->stack_size);
#endif
#if BRMK_FIBER_TSAN
    if (!s_thread_tsan_fiber) s_thread_tsan_fiber = __tsan_get_current_fiber();
    __tsan_switch_to_fiber(co->tsan_fiber, 0);
#endif
    fiber_ctx_swap(co->back_ctx, co->ctx);
#if BRMK_FIBER_ASAN
    __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
    s_current = s_thread;
}

// Created fiber -> thread. s_current is put back by the resuming side.
void co_yield_current(fiber_impl* cur) {
    FiberCo* co = cur->co;
    if (!co) co_fail("attempt to yield an invalid coroutine", CO_INVALID_COROUTINE);
    auto sp = reinterpret_cast<uint8_t*>(__builtin_frame_address(0));
    if (sp < co->stack_base || sp >= co->stack_base + co->stack_size || co->magic_number != kCoMagic)
        co_fail("coroutine stack overflow, try increasing the stack size", CO_STACK_OVERFLOW);
    if (co->state != CO_RUNNING) co_fail("attempt to yield a coroutine that is not running", CO_NOT_RUNNING);
    co->state = CO_SUSPENDED;
    s_co_running = co->prev;
    if (s_co_running) s_co_running->state = CO_RUNNING;
    co->prev = nullptr;
#if BRMK_FIBER_ASAN
    // The fake stack is kept in the coroutine record, not in this frame, so
    // that a reset can release it and a snapshot's stack bytes never carry
    // a stale one.
    __sanitizer_start_switch_fiber(&co->asan_fake_stack, s_thread_stack_bottom, s_thread_stack_size);
#endif
#if BRMK_FIBER_TSAN
    __tsan_switch_to_fiber(s_thread_tsan_fiber, 0);
#endif
    fiber_ctx_swap(co->ctx, co->back_ctx);
#if BRMK_FIBER_ASAN
    void* fake = co->asan_fake_stack;
    co->asan_fake_stack = nullptr;
    __sanitizer_finish_switch_fiber(fake, &s_thread_stack_bottom, &s_thread_stack_size);
#endif
}

bool valid_created(fiber_impl* f) { return f && f->magic == kFiberMagic && !f->is_thread && f->co; }

// Stack bytes are copied with plain loops: under the address sanitizer a
// suspended stack holds poisoned red zones that memcpy would refuse to read.
#if BRMK_FIBER_ASAN
__attribute__((no_sanitize_address))
#endif
void stack_copy(uint8_t* dst, const uint8_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = src[i];
}

// copy_lo for a suspended fiber, or 0 when no snapshot can be made.
uintptr_t snapshot_copy_lo(fiber_impl* f) {
    FiberCo* co = f->co;
    if (co->state != CO_SUSPENDED) return 0;
    uintptr_t sp = co->ctx[1];
    auto lo = reinterpret_cast<uintptr_t>(f->stack_lo);
    auto top = reinterpret_cast<uintptr_t>(f->stack_top);
    if (sp < lo || sp > top) return 0;
    return sp - lo >= kFiberSnapRedZone ? sp - kFiberSnapRedZone : lo;
}

void refuse_current(fiber_impl* f, const char* op) {
    if (f == s_current) {
        char msg[128];
        snprintf(msg, sizeof msg, "%s on the currently running fiber", op);
        fiber_fatal(msg);
    }
}

}  // namespace

fiber_t fiber_convert_thread() {
    // Hardware shadow stacks track every call and return; a context swap
    // that jumps between stacks breaks them, so refuse to run under them.
    unsigned long features = 0;
    if (syscall(SYS_arch_prctl, 0x5005 /* ARCH_SHSTK_STATUS */, &features) == 0 && (features & 1))
        fiber_fatal(
            "user shadow stacks (CET SHSTK) are enabled for this process; the game fiber's context switch is "
            "incompatible with them. Build the runner with -fcf-protection=none or disable glibc.cpu.x86_shstk.");
    if (s_thread) return s_thread;
    auto* f = static_cast<fiber_impl*>(calloc(1, sizeof(fiber_impl)));
    if (!f) return nullptr;
    f->magic = kFiberMagic;
    f->is_thread = 1;
    s_thread = f;
    s_current = f;
    return f;
}

fiber_t fiber_create(size_t commit, size_t reserve, fiber_entry_fn entry, void* arg) {
    if (!entry) return nullptr;
    size_t page = system_page();
    size_t header = round_up(288, page);
    size_t guard = page > 65536 ? page : round_up(65536, page);
    size_t stack = reserve;
    if (stack < 32768) stack = 32768;
    if (stack < commit) stack = commit;
    stack = round_up(stack, page);
    size_t map_size = header + guard + stack;

    void* m = mmap(nullptr, map_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    auto* map = static_cast<uint8_t*>(m);
    if (mprotect(map + header, guard, PROT_NONE) != 0) {
        munmap(m, map_size);
        return nullptr;
    }
    auto* f = static_cast<fiber_impl*>(calloc(1, sizeof(fiber_impl)));
    if (!f) {
        munmap(m, map_size);
        return nullptr;
    }
    f->magic = kFiberMagic;
    f->entry = entry;
    f->arg = arg;
    f->map = map;
    f->map_size = map_size;
    f->header_size = header;
    f->page = page;
    f->guard_size = guard;
    f->stack_lo = map + header + guard;
    f->stack_top = map + map_size;
    if (!co_init(f)) {
        if (f->co) co_release_sanitizer(f->co);
        munmap(m, map_size);
        free(f);
        return nullptr;
    }
    return f;
}

void fiber_switch(fiber_t target) {
    if (!target || target == s_current) return;
    if (!s_current || target->magic != kFiberMagic)
        fiber_fatal("fiber_switch with an unconverted thread or invalid target");
    if (s_current->is_thread && !target->is_thread) {
        co_resume(target);
    } else if (!s_current->is_thread && target->is_thread) {
        co_yield_current(s_current);
    } else {
        fiber_fatal("unsupported switch (only thread <-> created fiber)");
    }
}

fiber_t fiber_current() { return s_current; }

void fiber_destroy(fiber_t fiber) {
    if (!fiber || fiber->magic != kFiberMagic || fiber->is_thread || !fiber->co) return;
    refuse_current(fiber, "fiber_destroy");
    FiberCo* co = fiber->co;
    if (co->state != CO_DEAD && co->state != CO_SUSPENDED)
        co_log("attempt to uninitialize a coroutine that is not dead or suspended");
    else
        co->state = CO_DEAD;
    co_release_sanitizer(co);
    fiber->magic = 0;
    munmap(fiber->map, fiber->map_size);
    free(fiber);
}

void fiber_revert_thread() {
    if (!s_thread || s_current != s_thread) return;
    free(s_thread);
    s_thread = nullptr;
    s_current = nullptr;
}

int fiber_reset(fiber_t fiber, fiber_entry_fn entry, void* arg) {
    if (!fiber || fiber->magic != kFiberMagic || fiber->is_thread || !fiber->co || !entry) return -1;
    refuse_current(fiber, "fiber_reset");
    FiberCo* co = fiber->co;
    if (co->state != CO_DEAD && co->state != CO_SUSPENDED) {
        co_log("attempt to uninitialize a coroutine that is not dead or suspended");
        return -1;
    }
    co->state = CO_DEAD;
    co_release_sanitizer(co);
    fiber->entry = entry;
    fiber->arg = arg;
    if (!co_init(fiber)) fiber_fatal("fiber_reset could not re-initialise the coroutine in place");
    return 0;
}

int fiber_stack_range(fiber_t fiber, uintptr_t* lo, uintptr_t* top) {
    if (!valid_created(fiber)) return -1;
    if (lo) *lo = reinterpret_cast<uintptr_t>(fiber->stack_lo);
    if (top) *top = reinterpret_cast<uintptr_t>(fiber->stack_top);
    return 0;
}

size_t fiber_snapshot_bound(fiber_t fiber) {
    if (!valid_created(fiber)) return 0;
    refuse_current(fiber, "fiber_snapshot_bound");
    uintptr_t lo = snapshot_copy_lo(fiber);
    if (!lo) return 0;
    return kFiberSnapHeader + (reinterpret_cast<uintptr_t>(fiber->stack_top) - lo);
}

size_t fiber_snapshot_save(fiber_t fiber, uint8_t* dst, size_t cap) {
    if (!valid_created(fiber)) return 0;
    refuse_current(fiber, "fiber_snapshot_save");
    uintptr_t lo = snapshot_copy_lo(fiber);
    if (!lo || !dst) return 0;
    size_t span = reinterpret_cast<uintptr_t>(fiber->stack_top) - lo;
    if (cap < kFiberSnapHeader + span) return 0;
    memset(dst, 0, kFiberSnapHeader);
    le_put32(dst + 0, kFiberSnapMagic);
    le_put32(dst + 4, kFiberSnapVersion);
    le_put64(dst + 8, reinterpret_cast<uintptr_t>(fiber->stack_lo));
    le_put64(dst + 16, reinterpret_cast<uintptr_t>(fiber->stack_top));
    le_put64(dst + 24, lo);
    le_put64(dst + 32, span);
    le_put64(dst + 40, kFiberContextSize);
    memcpy(dst + 48, fiber->co->ctx, kFiberContextSize);
    stack_copy(dst + kFiberSnapHeader, reinterpret_cast<const uint8_t*>(lo), span);
    return kFiberSnapHeader + span;
}

int fiber_snapshot_load(fiber_t fiber, const uint8_t* src, size_t len) {
    if (!valid_created(fiber) || fiber == s_current || !src || fiber->co->state != CO_SUSPENDED) return -1;
    if (len < kFiberSnapHeader) return -2;
    uint64_t span = le_get64(src + 32);
    if (le_get32(src) != kFiberSnapMagic || le_get32(src + 4) != kFiberSnapVersion ||
        le_get64(src + 40) != kFiberContextSize || span > len - kFiberSnapHeader ||
        len != kFiberSnapHeader + span)
        return -2;
    auto lo = reinterpret_cast<uintptr_t>(fiber->stack_lo);
    auto top = reinterpret_cast<uintptr_t>(fiber->stack_top);
    if (le_get64(src + 8) != lo || le_get64(src + 16) != top) return -3;
    uint64_t copy_lo = le_get64(src + 24);
    uint64_t ctx[8];
    memcpy(ctx, src + 48, sizeof ctx);
    if (copy_lo < lo || copy_lo > top || copy_lo + span != top || ctx[1] < copy_lo || ctx[1] > top) return -4;
    stack_copy(reinterpret_cast<uint8_t*>(copy_lo), src + kFiberSnapHeader, span);
#if BRMK_FIBER_ASAN
    // The address sanitizer's record of the stack is of the frames that ran
    // there last (after a restart, or at another depth), not of the frames
    // just put back: the restored bytes are all live.
    __asan_unpoison_memory_region(reinterpret_cast<void*>(copy_lo), span);
#endif
    memcpy(fiber->co->ctx, ctx, sizeof ctx);
    fiber->co->state = CO_SUSPENDED;
    fiber->co->prev = nullptr;
    return 0;
}
