// The runtime's state sections: the state-file section, the rollback
// "sched" record with the ranges every load checks, and the rollback "exec"
// section, taken only from a blob whose tag (keyed by this process alone)
// verified. Here each "exec" section is sealed as a blob of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "asm.h"
#include "call_levels.h"
#include "glue_harness.h"
#include "forked_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An "exec" section without a fiber image: head, length and the tag (the
// process mark and the MAC).
constexpr size_t kExecTag = kGlueRbTagSize;
constexpr size_t kExecBare = 12 + kExecTag;

Bytes sched_bytes() {
    Bytes b(glue_rb_sched_save(nullptr, 0));
    EXPECT_EQ(glue_rb_sched_save(b.data(), b.size()), b.size());
    return b;
}

// The section, sealed as a blob of its own (the tag in its last bytes).
Bytes exec_bytes() {
    Bytes b(glue_rb_exec_save(nullptr, 0));
    EXPECT_EQ(glue_rb_exec_save(b.data(), b.size()), b.size());
    EXPECT_EQ(glue_rb_blob_seal(b.data(), b.size(), b.size() - kExecTag, nullptr, 0), 1);
    return b;
}

// Loads a section sealed so: its tag must verify first.
int exec_load(const Bytes& b) {
    if (b.size() < kExecTag || !glue_rb_blob_verify(b.data(), b.size(), b.size() - kExecTag, nullptr, 0)) return 0;
    return glue_rb_exec_load(b.data(), b.size());
}

uint64_t fnv(uint64_t h, const void* p, size_t n) {
    auto b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
    return h;
}

// The whole observable state after a frame: RAM, registers, scheduler.
uint64_t frame_digest() {
    uint64_t h = 0x14650FB0739D0383ull;
    h = fnv(h, g_ram, sizeof g_ram);
    h = fnv(h, &g_cpu, sizeof g_cpu);
    Bytes s = sched_bytes();
    return fnv(h, s.data(), s.size());
}

// A game whose state lives partly in native frames and locals on the game
// fiber's stack, partly in RAM and registers, with a V-blank handler.
// Returns only if the game asks it to (it never does here).
[[gnu::noinline]] void game_loop(volatile uint32_t* frame_local) {
    uint32_t x = 1;
    for (uint32_t i = 0; g_ram[0xFFF8] == 0; ++i) {
        x = x * 1664525u + 1013904223u + m68k_read16(0xFF0000 + ((x >> 20) & 0xFFE));
        m68k_write16(0xFF0000 + ((x >> 8) & 0xFFE), x);
        g_cpu.D[i & 7] += x + frame_local[i & 7];
        m68k_account(4 + (x & 15));
        if ((x & 0xFF) == 0) glue_yield_for_interrupt_poll();
    }
}

void deep_game(int depth) {
    volatile uint32_t frame_local[8] = {};
    frame_local[depth & 7] = static_cast<uint32_t>(depth);
    if (depth < 40) deep_game(depth + 1);
    else game_loop(frame_local);
}

void vblank_handler() {
    m68k_write16(0xFFF000, m68k_read16(0xFFF000) + 1);
    m68k_account(200);
}

struct Saved {
    M68KState cpu;
    Bytes ram, sched, exec;
};

Saved save_all() {
    Saved s{g_cpu, Bytes(g_ram, g_ram + sizeof g_ram), sched_bytes(), exec_bytes()};
    return s;
}

void load_all(const Saved& s) {
    g_cpu = s.cpu;
    memcpy(g_ram, s.ram.data(), s.ram.size());
    ASSERT_EQ(glue_rb_sched_load(s.sched.data(), s.sched.size()), 1);
    ASSERT_EQ(exec_load(s.exec), 1);
}

class StateTest : public GlueTest {
protected:
    void start_game() {
        testadapter::spec.call_vblank = vblank_handler;
        glue_harness::set_body([] {
            g_cpu.SR = 0x2000;
            deep_game(0);
        });
    }
    std::vector<uint64_t> run_frames(int n) {
        std::vector<uint64_t> d;
        for (int i = 0; i < n; ++i) {
            glue_harness::run_frame(&g_machine.vdp);
            d.push_back(frame_digest());
        }
        return d;
    }
};

TEST_F(StateTest, SavedExecAndSchedReplayTheFollowingFramesExactly) {
    start_game();
    run_frames(3);
    Saved at3 = save_all();
    ASSERT_GT(at3.exec.size(), kExecBare + kFiberSnapHeader);  // a real stack image
    std::vector<uint64_t> first = run_frames(5);
    EXPECT_EQ(g_ram[0xF001], 8);  // the handler ran every frame
    load_all(at3);
    EXPECT_EQ(run_frames(5), first);
    // Save, load, save again gives identical bytes.
    load_all(at3);
    EXPECT_EQ(sched_bytes(), at3.sched);
    EXPECT_EQ(exec_bytes(), at3.exec);
}

TEST_F(StateTest, RefusedExecSectionsChangeNothing) {
    start_game();
    run_frames(2);
    Saved old = save_all();
    run_frames(2);
    Saved now = save_all();

    const size_t n = old.exec.size();
    struct Case {
        const char* name;
        Bytes bytes;
    };
    auto with_byte = [&](size_t at, uint8_t x) {
        Bytes b = old.exec;
        b[at] ^= x;
        return b;
    };
    const Case cases[] = {
        {"one byte short", Bytes(old.exec.begin(), old.exec.end() - 1)},
        {"one byte long", [&] { Bytes b = old.exec; b.push_back(0); return b; }()},
        {"snapshot length disagrees", with_byte(8, 0x01)},
        {"the tag's first byte", with_byte(n - kExecTag, 0x40)},
        {"the tag's last byte", with_byte(n - 1, 0x02)},
        {"the chain head", with_byte(0, 0x10)},
        {"a stack byte", with_byte(n - kExecTag - 1, 0x01)},
        {"the saved stack pointer", with_byte(12 + 48 + 8, 0x08)},
        {"an all-zero tag", [&] { Bytes b = old.exec; std::fill(b.end() - kExecTag, b.end(), 0); return b; }()},
        {"the tag of another section", [&] {
             Bytes b = old.exec;
             std::copy(now.exec.end() - kExecTag, now.exec.end(), b.end() - kExecTag);
             return b;
         }()},
        {"shorter than the header and tag", Bytes(old.exec.begin(), old.exec.begin() + kExecBare - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exec_load(c.bytes), 0);
    }
    EXPECT_EQ(glue_rb_exec_load(nullptr, 0), 0);
    // Unverified, even an intact section is never taken; verified, only the
    // section that ends the verified blob is, and only once.
    EXPECT_EQ(glue_rb_exec_load(old.exec.data(), old.exec.size()), 0);
    ASSERT_EQ(glue_rb_blob_verify(old.exec.data(), n, n - kExecTag, nullptr, 0), 1);
    Bytes copy = old.exec;
    EXPECT_EQ(glue_rb_exec_load(copy.data(), copy.size()), 0);
    EXPECT_EQ(glue_rb_exec_load(old.exec.data(), old.exec.size()), 0);
    ASSERT_EQ(glue_rb_blob_verify(old.exec.data(), n, n - kExecTag, nullptr, 0), 1);
    glue_rb_blob_forget();
    EXPECT_EQ(glue_rb_exec_load(old.exec.data(), old.exec.size()), 0);
    // Bound bytes belong to the tag: the same blob with other bound bytes,
    // or without them, does not verify.
    const Bytes bound = {1, 2, 3};
    Bytes sealed = old.exec;
    ASSERT_EQ(glue_rb_blob_seal(sealed.data(), n, n - kExecTag, bound.data(), bound.size()), 1);
    EXPECT_EQ(glue_rb_blob_verify(sealed.data(), n, n - kExecTag, nullptr, 0), 0);
    const Bytes other = {1, 2, 4};
    EXPECT_EQ(glue_rb_blob_verify(sealed.data(), n, n - kExecTag, other.data(), other.size()), 0);
    EXPECT_EQ(glue_rb_blob_verify(sealed.data(), n, n - kExecTag, bound.data(), bound.size()), 1);
    glue_rb_blob_forget();
    EXPECT_EQ(exec_bytes(), now.exec);  // the fiber and chain head are as they were

    std::vector<uint64_t> after_refusals = run_frames(2);
    load_all(now);
    EXPECT_EQ(run_frames(2), after_refusals);
}

TEST_F(StateTest, ExecSectionFromAnotherProcessIsRefused) {
    start_game();
    run_frames(2);
    Bytes mine = exec_bytes();

    // Same program, same mappings (a fork): only the key differs.
    const Bytes theirs = forked::bytes_from_a_fork([] {
        glue_harness::run_frame(&g_machine.vdp);
        return exec_bytes();
    });

    ASSERT_GT(theirs.size(), kExecBare);
    EXPECT_EQ(exec_load(theirs), 0);
    EXPECT_EQ(exec_bytes(), mine);
}

TEST_F(StateTest, ExecWithoutAGameFiberIsHeadAndTag) {
    glue_harness::stop();
    ASSERT_EQ(glue_rb_exec_save(nullptr, 0), kExecBare);
    Bytes b(kExecBare);
    EXPECT_EQ(glue_rb_exec_save(b.data(), kExecBare - 1), 0u);
    ASSERT_EQ(glue_rb_exec_save(b.data(), kExecBare), kExecBare);
    uint32_t n;
    memcpy(&n, b.data() + 8, 4);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(Bytes(b.end() - kExecTag, b.end()), Bytes(kExecTag, 0));  // the seal is written with the blob
    ASSERT_EQ(glue_rb_blob_seal(b.data(), b.size(), 12, nullptr, 0), 1);
    EXPECT_EQ(exec_load(b), 1);
    glue_harness::start();
}

TEST_F(StateTest, ExecDigestFoldsTheExecutionStateOnly) {
    s_yield_site = GLUE_YIELD_BUDGET;
    s_game_fiber_resume_pc = 0x0B72C8;
    uint32_t words[3] = {2, 1, 0x0B72C8};  // yield site, running, resume PC (little-endian)
    uint64_t want = fnv(0x14650FB0739D0383ull, words, sizeof words);
    EXPECT_EQ(glue_rb_exec_digest(0x14650FB0739D0383ull), want);
    uint64_t h = 7;
    rb_exec_visit(1, 0x12FFFD10, &h);
    uint32_t frame[2] = {1, 0xFFFD10};
    EXPECT_EQ(h, fnv(7, frame, sizeof frame));
}

// Whether a restart at a resume address takes the game up where the fiber
// stands: the innermost call level that runs one of the adapter's sites
// decides, whatever lies outside it (a sequence left for good by a jump).
TEST_F(StateTest, TheInnermostSiteOfTheFiberDecidesWhereARestartTakesTheGameUp) {
    static const GameResumeSite kSites[] = {
        {0x001000, 0x001100, 0x001000},  // loop A's pass
        {0x002000, 0x002100, 0x001000},  // more of loop A
        {0x003000, 0x003100, 0},         // a screen no restart takes up
        {0x004000, 0x004100, 0x004000},  // loop B's pass
    };
    struct Case {
        const char* what;
        std::vector<uint32_t> levels;  // the routine each call level runs, innermost first
        uint32_t resume_pc;
        int want;
    };
    const Case cases[] = {
        {"a routine called by loop A's pass", {0x005555, 0x006666, 0x001000, 0x000200}, 0x001000, 1},
        {"loop A's other routine", {0x002000}, 0x001000, 1},
        {"the address of the other loop", {0x005555, 0x001000}, 0x004000, 0},
        {"a screen inside loop A's pass", {0x005555, 0x003000, 0x001000}, 0x001000, 0},
        {"loop B entered by a jump out of loop A's pass", {0x005555, 0x004000, 0x003000, 0x001000}, 0x004000, 1},
        {"no site at any level", {0x005555, 0x000200}, 0x001000, 0},
        {"no level at all", {}, 0x001000, 0},
        {"no resume address", {0x001000}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CallLevels levels(c.levels);
        testadapter::spec.resume_sites = kSites;
        testadapter::spec.resume_site_count = 4;
        EXPECT_EQ(glue_fiber_resumable_at(c.resume_pc), c.want);
        // An adapter without sites takes any restart address.
        testadapter::spec.resume_sites = nullptr;
        testadapter::spec.resume_site_count = 0;
        EXPECT_EQ(glue_fiber_resumable_at(c.resume_pc), c.resume_pc != 0 ? 1 : 0);
    }
}

// The same question asked of a state's own 68000 stack: every call the game
// waits on left its return address there, among the registers and values
// its routines keep, and the level that runs left its last call's return
// address just below the stack pointer. A long counts as a return address
// only when it lies in a site's code and follows a call instruction of the
// image.
TEST_F(StateTest, TheStackShowsWhereARestartTakesTheGameUp) {
    // Loop A from $1000: calls return to $1004 and $100A (only calls ahead
    // of both), to $100E (a push ahead) and $1012 (a jump out ahead). The
    // screen from $1018; loop B from $4000, whose last instruction is a call.
    std::vector<uint8_t> image(0x5000, 0);
    const auto place = [&image](uint32_t at, const char* source) {
        const std::vector<uint8_t> code = testasm::m68k(source, at);
        std::copy(code.begin(), code.end(), image.begin() + at);
    };
    place(0x1000,
          "a: bsr.w a\n jsr (0x4800).l\n bra.s a\n jsr (%a0)\n move.l %d0,-(%sp)\n bsr.s a\n jmp (0x4000).l\n");
    place(0x1018, "s: jsr (0x4800).l\n bra.s s\n");
    place(0x4000, "b: bsr.s b\n jsr (%a0)\n");
    place(0x4800, "rts\n");
    glue_harness::stop();
    glue_harness::start(image);
    static const GameResumeSite kSites[] = {
        {0x001000, 0x001018, 0x001000},  // loop A's pass
        {0x001018, 0x001020, 0},         // a screen no restart takes up
        {0x004000, 0x004004, 0x004000},  // loop B's pass
    };
    struct Item {
        int width;  // 2 or 4 bytes on the stack
        uint32_t value;
    };
    struct Case {
        const char* what;
        std::vector<Item> stack;  // innermost first, the last ending at the top of work RAM
        uint32_t below;           // the long just below the stack pointer
        uint32_t resume_pc;
        int want;
    };
    const Case cases[] = {
        {"a call of loop A's pass", {{4, 0x1004}}, 0, 0x001000, 1},
        {"deeper calls, registers kept among them", {{4, 0x4802}, {4, 0x12345678}, {2, 0x2000}, {4, 0x100A}}, 0,
         0x001000, 1},
        {"a call that is the last instruction of loop B's code", {{4, 0x4004}}, 0, 0x004000, 1},
        {"a call of the screen's code", {{4, 0x101E}, {4, 0x1004}}, 0, 0x001000, 0},
        {"loop A's code, restarted at loop B", {{4, 0x1004}}, 0, 0x004000, 0},
        {"loop B entered by a jump out of loop A's pass", {{4, 0x4002}, {4, 0x1004}}, 0, 0x004000, 1},
        {"values in loop A's code that follow no call", {{4, 0x1002}, {4, 0x100C}, {4, 0x101E}}, 0, 0x001000, 0},
        {"a return address with its upper byte set", {{4, 0x01001004}, {4, 0x101E}}, 0, 0x001000, 0},
        {"no return into a site", {{4, 0x4802}, {4, 0}}, 0, 0x001000, 0},
        {"nothing on the stack", {}, 0, 0x001000, 0},
        {"no resume address", {{4, 0x1004}}, 0, 0, 0},
        // The running level, by its last call's return address.
        {"loop A's own instructions, only calls ahead", {}, 0x1004, 0x001000, 1},
        {"loop A's own instructions after a branch back, only calls ahead", {}, 0x100A, 0x001000, 1},
        {"loop A's own instructions, a push ahead", {}, 0x100E, 0x001000, 0},
        {"loop A's own instructions, a jump out ahead", {}, 0x1012, 0x001000, 0},
        {"the screen's own instructions", {}, 0x101E, 0x001000, 0},
        {"the screen's own instructions above loop A's call", {{4, 0x1004}}, 0x101E, 0x001000, 0},
        {"loop A's own instructions above the screen's call", {{4, 0x101E}}, 0x1004, 0x001000, 1},
        {"a routine's own instructions above loop A's call", {{4, 0x1004}}, 0x4802, 0x001000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> ram(0x10000, 0);
        uint32_t sp = 0x1000000;
        for (auto it = c.stack.rbegin(); it != c.stack.rend(); ++it) {
            sp -= static_cast<uint32_t>(it->width);
            for (int i = 0; i < it->width; ++i)
                ram[(sp + static_cast<uint32_t>(i)) & 0xFFFF] = static_cast<uint8_t>(it->value >> (8 * (it->width - 1 - i)));
        }
        for (int i = 0; i < 4; ++i) ram[(sp - 4 + static_cast<uint32_t>(i)) & 0xFFFF] = static_cast<uint8_t>(c.below >> (24 - 8 * i));
        testadapter::spec.resume_sites = kSites;
        testadapter::spec.resume_site_count = 3;
        EXPECT_EQ(glue_stack_resumable_at(ram.data(), sp & 0xFFFFFF, c.resume_pc), c.want);
        // The 68000's addresses are 24 bits: the same stack seen through an
        // A7 with its upper byte set.
        EXPECT_EQ(glue_stack_resumable_at(ram.data(), sp | 0xFF000000u, c.resume_pc), c.want);
        // An adapter without sites takes any restart address.
        testadapter::spec.resume_sites = nullptr;
        testadapter::spec.resume_site_count = 0;
        EXPECT_EQ(glue_stack_resumable_at(ram.data(), sp, c.resume_pc), c.resume_pc != 0 ? 1 : 0);
    }
    // A stack pointer that is odd or outside work RAM holds no stack.
    std::vector<uint8_t> ram(0x10000, 0);
    ram[0xFFFC] = 0x00, ram[0xFFFD] = 0x00, ram[0xFFFE] = 0x10, ram[0xFFFF] = 0x04;
    testadapter::spec.resume_sites = kSites;
    testadapter::spec.resume_site_count = 3;
    EXPECT_EQ(glue_stack_resumable_at(ram.data(), 0xFFFFFC, 0x001000), 1);
    EXPECT_EQ(glue_stack_resumable_at(ram.data(), 0xFFFFFB, 0x001000), 0);
    EXPECT_EQ(glue_stack_resumable_at(ram.data(), 0xFEFFFC, 0x001000), 0);
    testadapter::spec.resume_sites = nullptr;
    testadapter::spec.resume_site_count = 0;
}

TEST_F(StateTest, SchedRecordLengthsAndLayout) {
    EXPECT_EQ(glue_rb_sched_save(nullptr, 0), 168u);
    Bytes b(169, 0xCC);
    EXPECT_EQ(glue_rb_sched_save(b.data(), 167), 0u);
    EXPECT_EQ(b[0], 0xCC);
    EXPECT_EQ(glue_rb_sched_load(b.data(), 169), 0);
    EXPECT_EQ(glue_rb_sched_load(b.data(), 167), 0);
    EXPECT_EQ(glue_rb_sched_load(nullptr, 168), 0);

    g_frame_count = 0x0102030405060708ull;
    g_hybrid_cycle_counter = 0x1111111122222222ull;
    g_controller1_buttons = 0xAA;
    g_controller2_buttons = 0xBB;
    s_chunk_cycles = 0x1000000488ull;
    s_yield_site = GLUE_YIELD_Z80POLL;
    s_spin_addr = 0xFF1234;
    g_split_sp_popped = -4;
    s_budget_carry = -1129;
    g_rte_pending_ptr = &s_rte_dummy;
    Bytes s = sched_bytes();
    auto u32 = [&](size_t at) {
        uint32_t v;
        memcpy(&v, s.data() + at, 4);
        return v;
    };
    EXPECT_EQ(u32(0), 0x05060708u);
    EXPECT_EQ(u32(4), 0x01020304u);
    EXPECT_EQ(u32(24), 0x22222222u);
    EXPECT_EQ(s[32], 0xAA);
    EXPECT_EQ(s[33], 0xBB);
    EXPECT_EQ(s[34], 0);
    EXPECT_EQ(s[35], 0);
    EXPECT_EQ(u32(52), 1u);
    EXPECT_EQ(u32(64), 1u);  // game running
    EXPECT_EQ(u32(72), 4u);
    EXPECT_EQ(u32(112), static_cast<uint32_t>(-1129));
    EXPECT_EQ(u32(120), 0x488u);
    EXPECT_EQ(u32(140), 0xFF1234u);
    EXPECT_EQ(u32(164), 0xFFFFFFFCu);

    // Load puts every field back and re-plants the unwind-count pointer.
    g_frame_count = 0;
    g_controller2_buttons = 0;
    s_yield_site = GLUE_YIELD_NONE;
    s_spin_addr = 0;
    g_split_sp_popped = 0;
    s_budget_carry = 0;
    g_rte_pending_ptr = &s_rte_real;
    ASSERT_EQ(glue_rb_sched_load(s.data(), s.size()), 1);
    EXPECT_EQ(g_frame_count, 0x0102030405060708ull);
    EXPECT_EQ(g_hybrid_cycle_counter, 0x22222222ull);  // low 32 bits only
    EXPECT_EQ(s_chunk_cycles, 0x488ull);
    EXPECT_EQ(g_controller2_buttons, 0xBB);
    EXPECT_EQ(s_yield_site, GLUE_YIELD_Z80POLL);
    EXPECT_EQ(s_spin_addr, 0xFF1234u);
    EXPECT_EQ(g_split_sp_popped, -4);
    EXPECT_EQ(s_budget_carry, -1129);
    EXPECT_EQ(g_rte_pending_ptr, &s_rte_dummy);
    EXPECT_EQ(sched_bytes(), s);
    s[52] = 0;
    ASSERT_EQ(glue_rb_sched_load(s.data(), s.size()), 1);
    EXPECT_EQ(g_rte_pending_ptr, &s_rte_real);
}

TEST_F(StateTest, StateFileSectionIsNinetyThreeRawBytes) {
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    g_cpu.D[3] = 0x33;
    g_cpu.PC = 0x0B72C8;
    g_frame_count = 99;
    g_cycle_accumulator = 1234;
    g_vblank_threshold = 5678;
    s_own_vint_latched = 1;
    ASSERT_EQ(glue_save_state(f), 1);
    ASSERT_EQ(ftell(f), 93);
    // The latch byte may hold any non-zero value.
    fseek(f, 92, SEEK_SET);
    fputc(2, f);
    rewind(f);
    M68KState cpu = g_cpu;
    memset(&g_cpu, 0, sizeof g_cpu);
    g_frame_count = 0;
    g_cycle_accumulator = 0;
    g_vblank_threshold = 0;
    s_own_vint_latched = 0;
    ASSERT_EQ(glue_load_state(f), 1);
    EXPECT_EQ(memcmp(&g_cpu, &cpu, sizeof cpu), 0);
    EXPECT_EQ(g_frame_count, 99u);
    EXPECT_EQ(g_cycle_accumulator, 1234u);
    EXPECT_EQ(g_vblank_threshold, 5678u);
    EXPECT_EQ(s_own_vint_latched, 1);
    EXPECT_EQ(ftell(f), 93);
    fclose(f);
}

// The state-file section's counters get the ranges of the "sched" record:
// one out of range, or a section cut short, is refused with nothing changed.
TEST_F(StateTest, StateFileSectionOutOfRangeChangesNothing) {
    struct Case {
        const char* what;
        uint32_t accumulator, threshold;
        size_t length;
        int want;
    } cases[] = {
        {"accumulator at its ceiling", 0xF0000000u, 109312, 93, 1},
        {"accumulator past its ceiling", 0xF0000001u, 109312, 93, 0},
        {"threshold 0", 0, 0, 93, 0},
        {"threshold at the budget mark", 0, 255711, 93, 1},
        {"threshold past the budget mark", 0, 255712, 93, 0},
        {"cut in the threshold", 0, 109312, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FILE* f = tmpfile();
        ASSERT_NE(f, nullptr);
        g_cycle_accumulator = c.accumulator;
        g_vblank_threshold = c.threshold;
        g_cpu.D[5] = 0x55;
        ASSERT_EQ(glue_save_state(f), 1);
        rewind(f);
        Bytes bytes(93);
        ASSERT_EQ(fread(bytes.data(), 1, 93, f), 93u);
        fclose(f);
        f = tmpfile();
        fwrite(bytes.data(), 1, c.length, f);
        rewind(f);
        g_cycle_accumulator = 77;
        g_vblank_threshold = 109312;
        g_cpu.D[5] = 0;
        EXPECT_EQ(glue_load_state(f), c.want);
        EXPECT_EQ(g_cpu.D[5], c.want ? 0x55u : 0u);
        EXPECT_EQ(g_cycle_accumulator, c.want ? c.accumulator : 77u);
        fclose(f);
    }
}

// Each field of the scheduler record is checked against what it can hold
// between two frames, before anything is loaded: a value just inside loads,
// one just outside is refused and the scheduler stays as it was. Among them
// the two that used to end the game some frames after a load: an interrupt
// handler "still running" (the game would never wait for a vertical blank
// again) and a clock fraction past its denominator (a budget of millions of
// cycles for one scanline).
TEST_F(StateTest, SchedFieldsOutOfRangeAreRefused) {
    start_game();
    run_frames(2);
    const Bytes good = sched_bytes();
    ASSERT_EQ(glue_rb_sched_load(good.data(), good.size()), 1);
    uint32_t den;
    memcpy(&den, good.data() + 84, 4);
    ASSERT_EQ(den, 4u);  // the test adapter runs the 68000 at 5/4
    struct Case {
        const char* field;
        size_t at;
        int64_t value;
        int want;
    } cases[] = {
        {"accumulator", 8, 0xF0000000ll, 1},   {"accumulator", 8, 0xF0000001ll, 0},
        {"threshold", 12, 1, 1},               {"threshold", 12, 0, 0},
        {"threshold", 12, 255712, 0},          {"widescreen margin", 28, 1, 0},
        {"vblank fired", 36, 2, 0},            {"vblank executed", 40, -1, 0},
        {"unwind count", 44, 65536, 1},        {"unwind count", 44, 65537, 0},
        {"unwind count", 44, -1, 0},           {"dummy unwind count", 48, -2, 0},
        {"unwind pointer", 52, 2, 0},          {"early return", 56, 3, 0},
        {"in vblank service", 60, 1, 0},       {"game running", 64, 2, 0},
        {"resume pc", 68, 0xFFFFFF, 1},        {"resume pc", 68, 0x1000000, 0},
        {"yield site", 72, 7, 1},              {"yield site", 72, 8, 0},
        {"yield site", 72, -1, 0},             {"clock remainder", 76, 3, 1},
        {"clock remainder", 76, 4, 0},         {"clock remainder", 76, 0x80000000ll, 0},
        {"speed numerator", 80, 0, 0},         {"speed denominator", 84, 0, 0},
        {"irq in progress", 88, 2, 0},         {"yielded vblank", 96, 2, 0},
        {"irq debt", 100, 256 * 262 * 610, 1}, {"irq debt", 100, 256 * 262 * 610 + 1, 0},
        {"irq debt level", 104, 4, 1},         {"irq debt level", 104, 5, 0},
        {"interleave active", 116, 1, 0},      {"vint latched", 124, 2, 0},
        {"pending irq", 128, 6, 1},            {"pending irq", 128, 7, 0},
        {"state requested", 132, 2, 0},        {"state parked", 136, 2, 0},
        {"spin address", 140, 0x1000000, 0},   {"spin count", 144, 257, 1},
        {"spin count", 144, 258, 0},           {"spin count", 144, -1, 0},
        {"z80 poll address", 148, 0x1000000, 0}, {"z80 poll streak", 152, -1, 0},
        {"in floor", 156, 2, 0},               {"bus watchdog", 160, 9999999, 1},
        {"bus watchdog", 160, 10000000, 0},    {"split stack", 164, -65536, 1},
        {"split stack", 164, 65537, 0},
        {"budget carry", 112, -0x10000000ll, 1}, {"budget carry", 112, -0x10000001ll, 0},
        {"budget carry", 112, 0x10000000ll, 1},  {"budget carry", 112, 0x10000001ll, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        Bytes b = good;
        const auto v = static_cast<uint32_t>(c.value);
        memcpy(b.data() + c.at, &v, 4);
        EXPECT_EQ(glue_rb_sched_load(b.data(), b.size()), c.want);
        EXPECT_EQ(sched_bytes(), c.want ? b : good);
        ASSERT_EQ(glue_rb_sched_load(good.data(), good.size()), 1);
    }
}

}  // namespace
