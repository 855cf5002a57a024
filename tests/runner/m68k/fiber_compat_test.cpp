// The fiber layer on its own: switching, the guarded stack, misuse, and the
// stack snapshot that lets a suspended fiber be put back exactly.
#include "fiber_compat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

fiber_t g_thread;
int g_counter;

// Counts up in a local variable and publishes it before every yield, so
// the count lives on the fiber's own stack.
void counting_entry(void*) {
    for (int i = 1;; ++i) {
        g_counter = i;
        fiber_switch(g_thread);
    }
}

// Keeps arrays in its frame whose addresses escape, so that under the
// address sanitizer the frame holds poisoned red zones between them, and
// checks them after every resume.
void __attribute__((noinline)) publish(volatile uint8_t* a, volatile uint8_t* b) {
    a[0] = static_cast<uint8_t>(g_counter);
    b[31] = static_cast<uint8_t>(g_counter);
}

void array_entry(void*) {
    volatile uint8_t a[24];
    volatile uint8_t b[32];
    for (int i = 1;; ++i) {
        g_counter = i;
        publish(a, b);
        fiber_switch(g_thread);
        if (a[0] != static_cast<uint8_t>(g_counter) || b[31] != static_cast<uint8_t>(g_counter)) g_counter = -1;
    }
}

class FiberTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_thread = fiber_convert_thread();
        ASSERT_NE(g_thread, nullptr);
        g_counter = 0;
        f = fiber_create(256 * 1024, 256 * 1024, counting_entry, nullptr);
        ASSERT_NE(f, nullptr);
    }
    void TearDown() override {
        fiber_destroy(f);
        fiber_revert_thread();
    }
    fiber_t f = nullptr;
};

TEST_F(FiberTest, SwitchToNullOrToTheCurrentFiberReturnsAtOnce) {
    fiber_switch(nullptr);
    fiber_switch(fiber_current());
    EXPECT_EQ(fiber_current(), g_thread);
    EXPECT_EQ(fiber_convert_thread(), g_thread);
}

TEST_F(FiberTest, ResumesContinueWhereTheFiberYielded) {
    for (int i = 1; i <= 5; ++i) {
        fiber_switch(f);
        EXPECT_EQ(g_counter, i);
        EXPECT_EQ(fiber_current(), g_thread);
    }
}

TEST_F(FiberTest, StackRangeOnlyForCreatedFibers) {
    uintptr_t lo = 1, top = 2;
    EXPECT_EQ(fiber_stack_range(g_thread, &lo, &top), -1);
    EXPECT_EQ(lo, 1u);
    ASSERT_EQ(fiber_stack_range(f, &lo, &top), 0);
    EXPECT_EQ(top - lo, 256u * 1024);
    fiber_t big = fiber_create(32u << 20, 32u << 20, counting_entry, nullptr);
    ASSERT_EQ(fiber_stack_range(big, &lo, &top), 0);
    EXPECT_EQ(top - lo, 33554432u);
    fiber_destroy(big);
    fiber_t small = fiber_create(0, 1000, counting_entry, nullptr);
    ASSERT_EQ(fiber_stack_range(small, &lo, &top), 0);
    EXPECT_EQ(top - lo, 32768u);  // never below 32 KiB
    fiber_destroy(small);
    EXPECT_EQ(fiber_create(0, 0, nullptr, nullptr), nullptr);
}

TEST_F(FiberTest, SnapshotPutsASuspendedFiberBackExactly) {
    for (int i = 0; i < 3; ++i) fiber_switch(f);
    size_t bound = fiber_snapshot_bound(f);
    ASSERT_GT(bound, kFiberSnapHeader);
    std::vector<uint8_t> snap(bound);
    EXPECT_EQ(fiber_snapshot_save(f, snap.data(), bound - 1), 0u);
    ASSERT_EQ(fiber_snapshot_save(f, snap.data(), bound), bound);
    EXPECT_EQ(memcmp(snap.data(), "PNSF", 4), 0);

    for (int i = 0; i < 4; ++i) fiber_switch(f);
    EXPECT_EQ(g_counter, 7);
    ASSERT_EQ(fiber_snapshot_load(f, snap.data(), snap.size()), 0);
    fiber_switch(f);
    EXPECT_EQ(g_counter, 4);  // continued from the third yield
    fiber_switch(f);
    EXPECT_EQ(g_counter, 5);
}

// Under the address sanitizer (GCC or Clang) the switches and the stack
// copy are annotated: a frame with poisoned red zones is saved, restored and
// resumed without a report.
TEST_F(FiberTest, SnapshotOfAFrameWithLocalArrays) {
    fiber_t g = fiber_create(256 * 1024, 256 * 1024, array_entry, nullptr);
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 2; ++i) fiber_switch(g);
    std::vector<uint8_t> snap(fiber_snapshot_bound(g));
    ASSERT_EQ(fiber_snapshot_save(g, snap.data(), snap.size()), snap.size());
    for (int i = 0; i < 3; ++i) fiber_switch(g);
    EXPECT_EQ(g_counter, 5);
    ASSERT_EQ(fiber_snapshot_load(g, snap.data(), snap.size()), 0);
    g_counter = 2;  // what the restored frame published
    fiber_switch(g);
    EXPECT_EQ(g_counter, 3);
    fiber_destroy(g);
}

TEST_F(FiberTest, BadSnapshotsAreRefusedAndChangeNothing) {
    fiber_switch(f);
    std::vector<uint8_t> good(fiber_snapshot_bound(f));
    ASSERT_EQ(fiber_snapshot_save(f, good.data(), good.size()), good.size());
    fiber_switch(f);  // counter 2
    struct Case {
        const char* name;
        size_t offset;  // byte to change (SIZE_MAX: cut the length instead)
        int result;
    };
    const Case cases[] = {
        {"magic", 0, -2},      {"version", 4, -2},     {"stack_lo", 8, -3}, {"stack_top", 16, -3},
        {"copy_lo", 24, -4},   {"context size", 40, -2}, {"saved sp", 57, -4}, {"length", SIZE_MAX, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        size_t len = bad.size();
        if (c.offset == SIZE_MAX) len -= 1;
        else bad[c.offset] ^= 0x10;
        EXPECT_EQ(fiber_snapshot_load(f, bad.data(), len), c.result);
    }
    EXPECT_EQ(fiber_snapshot_load(f, nullptr, 0), -1);
    EXPECT_EQ(fiber_snapshot_load(g_thread, good.data(), good.size()), -1);
    fiber_switch(f);
    EXPECT_EQ(g_counter, 3);  // untouched by the refused loads
}

TEST_F(FiberTest, ResetStartsTheEntryAfreshInTheSameMapping) {
    uintptr_t lo, top, lo2, top2;
    fiber_stack_range(f, &lo, &top);
    fiber_switch(f);
    fiber_switch(f);
    ASSERT_EQ(fiber_reset(f, counting_entry, nullptr), 0);
    fiber_stack_range(f, &lo2, &top2);
    EXPECT_EQ(lo, lo2);
    EXPECT_EQ(top, top2);
    fiber_switch(f);
    EXPECT_EQ(g_counter, 1);
    EXPECT_EQ(fiber_reset(f, nullptr, nullptr), -1);
    EXPECT_EQ(fiber_reset(g_thread, counting_entry, nullptr), -1);
}

// Under the address sanitizer with its fake stacks on, a fiber that yielded
// owns one; resetting the fiber (a portable load, a restart) must give it
// back. A thousand resets of a fiber that yielded from a frame with escaping
// arrays leave the process's mapped memory about where it was (an abandoned
// fake stack maps a few hundred kilobytes).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIBER_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FIBER_TEST_ASAN 1
#endif

[[maybe_unused]] size_t mapped_kib() {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    size_t kib = 0;
    while (fgets(line, sizeof line, f)) {
        if (sscanf(line, "VmSize: %zu kB", &kib) == 1) break;
    }
    fclose(f);
    return kib;
}

TEST_F(FiberTest, ResetsGiveBackTheSanitizersFakeStack) {
#if !FIBER_TEST_ASAN
    GTEST_SKIP() << "only the address sanitizer keeps fake stacks";
#else
    ASSERT_EQ(fiber_reset(f, array_entry, nullptr), 0);
    for (int i = 0; i < 50; ++i) {  // the sanitizer's own tables settle first
        fiber_switch(f);
        ASSERT_EQ(fiber_reset(f, array_entry, nullptr), 0);
    }
    const size_t before = mapped_kib();
    for (int i = 0; i < 1000; ++i) {
        fiber_switch(f);
        ASSERT_EQ(fiber_reset(f, array_entry, nullptr), 0);
    }
    EXPECT_LT(mapped_kib(), before + 16 * 1024);
#endif
}

// ---------------------------------------------------------------------------

fiber_t g_victim;
void destroy_self(void*) { fiber_destroy(g_victim); }
void snapshot_self(void*) { fiber_snapshot_bound(g_victim); }
void switch_to_self_thread_then_return(void*) {}
volatile long g_depth_limit = -1;  // never reached: the recursion is a runaway
long recurse(long depth) {
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (depth == g_depth_limit) return 0;
    return recurse(depth + 1) + pad[0];
}
void runaway(void*) { recurse(0); }

using FiberDeathTest = FiberTest;

TEST_F(FiberDeathTest, GuardPageStopsARunawayRecursion) {
    fiber_t deep = fiber_create(32u << 20, 32u << 20, runaway, nullptr);
    ASSERT_NE(deep, nullptr);
    EXPECT_DEATH(fiber_switch(deep), "");
    fiber_destroy(deep);
}

TEST_F(FiberDeathTest, MisuseIsFatal) {
    g_victim = fiber_create(0, 65536, destroy_self, nullptr);
    EXPECT_DEATH(fiber_switch(g_victim), "\\[fiber\\] FATAL: fiber_destroy on the currently running fiber");
    fiber_destroy(g_victim);
    g_victim = fiber_create(0, 65536, snapshot_self, nullptr);
    EXPECT_DEATH(fiber_switch(g_victim), "\\[fiber\\] FATAL: fiber_snapshot_bound on the currently running fiber");
    fiber_destroy(g_victim);
    fiber_t returns = fiber_create(0, 65536, switch_to_self_thread_then_return, nullptr);
    EXPECT_DEATH(fiber_switch(returns), "\\[fiber\\] FATAL: fiber entry returned \\(it is contracted to loop forever\\)");
    fiber_destroy(returns);
    int not_a_fiber[32] = {};
    EXPECT_DEATH(fiber_switch(reinterpret_cast<fiber_t>(not_a_fiber)),
                 "\\[fiber\\] FATAL: fiber_switch with an unconverted thread or invalid target");
}

}  // namespace

#if FIBER_TEST_ASAN
// Fake stacks exist only with detection of uses after return switched on.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }
#endif
