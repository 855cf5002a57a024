// The rollback blob and its digest on a running game: framing, bound and
// save, the seal that makes a blob trusted whole or not at all, refused
// blobs that change nothing (the all-or-nothing load), exact replay after a
// load, part isolation of the digest, and the self test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xxhash.h>

#include <cstring>
#include <vector>

#include "event_queue.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "rb_state.h"
#include "rb_state_internal.h"
#include "saving_game.h"
#include "sim_step.h"
#include "sn76489.h"
#include "test_adapter.h"
#include "ym2612.h"
#include "forked_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
using saving_game::digest;
using saving_game::same;

uint32_t get_u32(const Bytes& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void set_u32(Bytes& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

Bytes save_blob() {
    Bytes b(genesis_rb_bound());
    EXPECT_EQ(genesis_rb_save(b.data(), b.size()), b.size());
    return b;
}

// The ten sections of a blob.
std::vector<Bytes> split(const Bytes& blob) {
    std::vector<Bytes> out;
    size_t at = 8;
    for (int i = 0; i < 10; ++i) {
        uint32_t n = get_u32(blob, at);
        out.emplace_back(blob.begin() + at + 4, blob.begin() + at + 4 + n);
        at += 4 + n;
    }
    return out;
}

Bytes join(const std::vector<Bytes>& sections) {
    Bytes b = {'C', 'F', 'B', '1', 10, 0, 0, 0};
    for (const Bytes& s : sections) {
        Bytes len(4);
        set_u32(len, 0, static_cast<uint32_t>(s.size()));
        b.insert(b.end(), len.begin(), len.end());
        b.insert(b.end(), s.begin(), s.end());
    }
    return b;
}

// The sections joined and sealed by this process, as its own blob: what a
// load does with sections it is handed once the seal holds.
Bytes sealed(const std::vector<Bytes>& sections) {
    Bytes b = join(sections);
    EXPECT_EQ(rb_seal(b.data(), b.size(), nullptr, 0), 1);
    return b;
}

enum Sec { EXEC, CPU, SCHED, RAM, MACHINE, FM, PSG, EVQ, INPUT, GAME };

class RbState : public ::testing::Test {
protected:
    void SetUp() override {
        saving_game::start();
        saving_game::run(30);
    }
    void TearDown() override { saving_game::stop(); }
};

TEST_F(RbState, BlobLayoutAndBound) {
    Bytes blob = save_blob();
    ASSERT_GE(blob.size(), 12u);
    EXPECT_EQ(std::memcmp(blob.data(), "CFB1", 4), 0);
    EXPECT_EQ(get_u32(blob, 4), 10u);
    auto s = split(blob);
    EXPECT_EQ(s[CPU].size(), 76u);
    EXPECT_EQ(s[SCHED].size(), 168u);
    EXPECT_EQ(s[RAM].size(), 65536u);
    EXPECT_EQ(s[MACHINE].size(), 90600u);
    EXPECT_EQ(s[INPUT].size(), 24u);
    EXPECT_EQ(s[GAME].size(), 0u);
    EXPECT_GT(s[EXEC].size(), 28u);  // a suspended fiber's stack image is there
    EXPECT_EQ(std::memcmp(s[CPU].data(), &g_cpu, 76), 0);
    EXPECT_EQ(std::memcmp(s[RAM].data(), g_ram, 65536), 0);
    EXPECT_EQ(get_u32(s[INPUT], 20), 30u);  // the tick count
    size_t total = 8;
    for (const Bytes& b : s) total += 4 + b.size();
    EXPECT_EQ(total, blob.size());

    Bytes room(blob.size() + 16);
    EXPECT_EQ(genesis_rb_save(room.data(), blob.size() - 1), 0u);
    EXPECT_EQ(genesis_rb_save(room.data(), blob.size()), blob.size());
    EXPECT_EQ(genesis_rb_save(nullptr, room.size()), 0u);
    EXPECT_EQ(genesis_rb_save(room.data(), 7), 0u);
    EXPECT_EQ(genesis_rb_bound(), blob.size());
}

TEST_F(RbState, SaveRunLoadReplaysTheSameFrames) {
    Bytes blob = save_blob();
    GenesisRbDigest at_save = digest();
    EXPECT_TRUE(same(at_save, digest()));  // taking it twice changes nothing
    auto first = saving_game::run_digests(12);
    ASSERT_FALSE(same(first.back(), at_save));

    ASSERT_EQ(genesis_rb_load(blob.data(), blob.size()), 1);
    GenesisRbDigest loaded = digest();
    EXPECT_TRUE(same(loaded, at_save)) << saving_game::diff(loaded, at_save);
    auto again = saving_game::run_digests(12);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(same(first[i], again[i])) << "frame " << i << ": " << saving_game::diff(first[i], again[i]);
}

TEST_F(RbState, MalformedBlobsChangeNothing) {
    Bytes good = save_blob();
    saving_game::run(3);
    GenesisRbDigest before = digest();
    struct Case {
        const char* what;
        Bytes blob;
    };
    Bytes extra = good;
    extra.push_back(0);
    Bytes count9 = good;
    set_u32(count9, 4, 9);
    Bytes count11 = good;
    set_u32(count11, 4, 11);
    Bytes magic = good;
    magic[3] = '2';
    Bytes overrun = good;
    set_u32(overrun, 8, static_cast<uint32_t>(good.size()));
    Bytes cut(good.begin(), good.end() - 1);
    Case cases[] = {{"one extra byte", extra},    {"count 9", count9}, {"count 11", count11},
                    {"wrong magic", magic},       {"length past the end", overrun},
                    {"one byte short", cut},      {"header only", Bytes(good.begin(), good.begin() + 11)}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(genesis_rb_load(c.blob.data(), c.blob.size()), 0) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "[rb_state] load: malformed blob (" + std::to_string(c.blob.size()) + " bytes)\n") << c.what;
        EXPECT_TRUE(same(digest(), before)) << c.what;
    }
    EXPECT_EQ(genesis_rb_load(nullptr, 100), 0);
}

// A sealed blob from an earlier moment with one section refused: the
// sections before it would have changed the machine, and are undone.
TEST_F(RbState, ARefusedSectionChangesNothing) {
    Bytes earlier = save_blob();
    saving_game::run(5);
    GenesisRbDigest before = digest();
    auto s = split(earlier);
    struct Case {
        const char* name;
        int section;
        Bytes bytes;
    };
    Bytes evq_port5 = s[EVQ];
    evq_port5.resize(4 + 8);
    set_u32(evq_port5, 0, 1);
    evq_port5[8] = 5;  // port above 4
    Bytes bad_machine = s[MACHINE];
    uint32_t scanline_300 = 300;  // outside a frame's 262 lines
    std::memcpy(bad_machine.data() + offsetof(GenesisMachine, vdp) + offsetof(GVDP, scanline), &scanline_300,
                sizeof g_machine.vdp.scanline);
    Case cases[] = {
        {"cpu", CPU, Bytes(s[CPU].begin(), s[CPU].end() - 1)},
        {"cpu", CPU, [&] { Bytes b = s[CPU]; b.push_back(0); return b; }()},
        {"machine", MACHINE, bad_machine},
        {"evq", EVQ, evq_port5},
        {"input", INPUT, Bytes(23)},
        {"game", GAME, Bytes(1)},
    };
    for (const Case& c : cases) {
        auto sections = s;
        sections[c.section] = c.bytes;
        Bytes blob = sealed(sections);
        testing::internal::CaptureStderr();
        EXPECT_EQ(genesis_rb_load(blob.data(), blob.size()), 0) << c.name;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string("[rb_state] load: section ") + c.name + " rejected (" +
                           std::to_string(c.bytes.size()) + " bytes)\n");
        GenesisRbDigest after = digest();
        EXPECT_TRUE(same(after, before)) << c.name << " " << c.bytes.size() << ": " << saving_game::diff(after, before);
    }
    // And the state goes on as if nothing had been tried.
    auto next = saving_game::run_digests(3);
    ASSERT_EQ(genesis_rb_load(join(s).data(), join(s).size()), 1);
}

// A blob is trusted whole or not at all: one changed byte in any section
// (the execution image, its tag, the scheduler, RAM ...), a section taken
// from another blob of this process, or a blob that another process made
// is refused before anything is loaded, whatever the sections hold.
TEST_F(RbState, OnlyTheBlobAsSealedLoads) {
    Bytes earlier = save_blob();
    saving_game::run(4);
    Bytes good = save_blob();
    saving_game::run(3);
    const GenesisRbDigest before = digest();
    const auto s = split(good);
    const auto e = split(earlier);
    // A refusal says which of the two it is: a blob of this process that was
    // changed, or another process's.
    const char* changed = "[rb_state] load: blob changed or spliced since this process made it; nothing loaded\n";
    struct Case {
        std::string what;
        Bytes blob;
        const char* said;
    };
    std::vector<Case> cases;
    const char* names[] = {"exec", "cpu", "sched", "ram", "machine", "fm", "psg", "evq", "input", "game"};
    size_t at = 8;
    for (int i = 0; i < 10; ++i) {
        const size_t n = s[static_cast<size_t>(i)].size();
        if (n > 0) {
            // The first byte, one in the middle and the last of the section.
            for (size_t k : {size_t{0}, n / 2, n - 1}) {
                Bytes b = good;
                b[at + 4 + k] ^= 0x01;
                cases.push_back({std::string(names[i]) + " byte " + std::to_string(k), b, changed});
            }
        }
        at += 4 + n;
    }
    // The two: the scheduler's interrupt-service flag set, and the
    // carried clock fraction's high byte changed.
    for (size_t off : {size_t{60}, size_t{79}}) {
        auto sections = s;
        sections[SCHED][off] ^= off == 60 ? 0x01 : 0x80;
        cases.push_back({"sched offset " + std::to_string(off), join(sections), changed});
    }
    for (int i = 0; i < 9; ++i) {
        auto sections = s;
        sections[static_cast<size_t>(i)] = e[static_cast<size_t>(i)];
        if (sections[static_cast<size_t>(i)] != s[static_cast<size_t>(i)])
            cases.push_back({std::string(names[i]) + " from the earlier blob", join(sections), changed});
    }
    {
        // The earlier blob's execution image with this blob's other sections
        // (a splice) and the reverse.
        auto sections = e;
        sections[EXEC] = s[EXEC];
        cases.push_back({"the later execution image in the earlier blob", join(sections), changed});
    }
    // The same state saved by a forked child: another key.
    const Bytes theirs = forked::bytes_from_a_fork([] {
        Bytes blob(genesis_rb_bound());
        blob.resize(genesis_rb_save(blob.data(), blob.size()));
        return blob;
    });
    ASSERT_FALSE(theirs.empty());
    ASSERT_EQ(theirs.size(), save_blob().size());
    cases.push_back({"another process's blob of this very state", theirs,
                     "[rb_state] load: blob made by another process; nothing loaded\n"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.blob, good);
        testing::internal::CaptureStderr();
        EXPECT_EQ(genesis_rb_load(c.blob.data(), c.blob.size()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_TRUE(same(digest(), before)) << saving_game::diff(digest(), before);
    }
    // The blob as it was made still loads.
    ASSERT_EQ(genesis_rb_load(good.data(), good.size()), 1);
}

// A blob bound to other bytes (as a state file binds its portable sections)
// loads only together with exactly those bytes.
TEST_F(RbState, ABoundBlobLoadsOnlyWithItsBytes) {
    const Bytes portable = {'p', 'o', 'r', 't'};
    Bytes blob(genesis_rb_bound());
    blob.resize(genesis_rb_save_bound(blob.data(), blob.size(), portable.data(), portable.size()));
    ASSERT_FALSE(blob.empty());
    saving_game::run(2);
    const GenesisRbDigest before = digest();
    const Bytes other = {'p', 'o', 'r', 'T'};
    testing::internal::CaptureStderr();
    EXPECT_EQ(genesis_rb_load(blob.data(), blob.size()), 0);
    EXPECT_EQ(genesis_rb_load_bound(blob.data(), blob.size(), other.data(), other.size()), 0);
    EXPECT_EQ(genesis_rb_load_bound(blob.data(), blob.size(), portable.data(), 3), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(same(digest(), before));
    EXPECT_EQ(genesis_rb_load_bound(blob.data(), blob.size(), portable.data(), portable.size()), 1);
}

// A blob kept in a file is judged from its framing and its tag before it
// is read: only one that may be this process's is read whole. One another
// process sealed, or one bearing this process's mark that is longer than
// any blob it sealed (here an "exec" section as large as the game fiber's
// whole stack), is told apart from a few bytes; a section longer than it
// can be makes the blob malformed.
TEST_F(RbState, AStoredBlobIsJudgedBeforeItIsRead) {
    const Bytes own = save_blob();
    const std::vector<Bytes> sections = split(own);
    const Bytes& exec = sections[EXEC];
    auto with_exec = [&](size_t len, bool ours) {
        // The exec section's head, then nothing, then the tag at its end.
        std::vector<Bytes> s = sections;
        Bytes e(len, 0);
        std::memcpy(e.data(), exec.data(), 12);
        std::memcpy(e.data() + len - kGlueRbTagSize, exec.data() + exec.size() - kGlueRbTagSize, kGlueRbTagSize);
        if (!ours) e[len - kGlueRbTagSize] ^= 0xFF;  // another process's mark
        s[EXEC] = e;
        return join(s);
    };
    struct Reader {
        const Bytes* blob;
        size_t bytes_read = 0;
    };
    const GenesisRbRead read = [](void* ctx, uint64_t off, void* dst, size_t n) {
        auto* r = static_cast<Reader*>(ctx);
        if (off > r->blob->size() || n > r->blob->size() - off) return false;
        std::memcpy(dst, r->blob->data() + off, n);
        r->bytes_read += n;
        return true;
    };
    const size_t most = glue_rb_exec_most();
    const struct {
        const char* what;
        Bytes blob;
        int worth_reading;
        GenesisRbLoadResult verdict;
    } cases[] = {
        {"this process's blob", own, 1, GENESIS_RB_LOADED},
        {"another process's mark", with_exec(exec.size(), false), 0, GENESIS_RB_ANOTHER_PROCESS},
        {"the whole stack, another's", with_exec(most, false), 0, GENESIS_RB_ANOTHER_PROCESS},
        {"the whole stack, this process's mark", with_exec(most, true), 0, GENESIS_RB_CHANGED},
        {"more than the whole stack", with_exec(most + 1, true), 0, GENESIS_RB_MALFORMED},
        {"cut short", Bytes(own.begin(), own.end() - 1), 0, GENESIS_RB_MALFORMED},
    };
    EXPECT_GE(genesis_rb_bound_most(), own.size() - exec.size() + most);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reader r{&c.blob};
        GenesisRbLoadResult verdict = GENESIS_RB_REFUSED;
        EXPECT_EQ(genesis_rb_peek(read, &r, c.blob.size(), &verdict), c.worth_reading);
        EXPECT_EQ(verdict, c.verdict);
        // The framing's words and the tag: never the sections themselves.
        EXPECT_LE(r.bytes_read, 8 + 4 * 10 + kGlueRbTagSize);
    }
}

TEST_F(RbState, EachPartCoversOnlyItsOwnState) {
    struct Case {
        const char* what;
        int part;
        void (*change)();
    } cases[] = {
        {"work RAM", GENESIS_RB_PART_RAM, [] { g_ram[0x9000] ^= 1; }},
        {"register", GENESIS_RB_PART_CPU, [] { g_cpu.D[3] ^= 1; }},
        {"VRAM", GENESIS_RB_PART_VDP, [] { g_machine.vdp.vram[0x100] ^= 1; gvdp_vram_changed(); }},
        {"Z80 RAM", GENESIS_RB_PART_BUS, [] { g_machine.bus.z80_ram[5] ^= 1; }},
        {"Z80 register", GENESIS_RB_PART_Z80, [] { g_machine.z80.a ^= 1; }},
        {"scheduler", GENESIS_RB_PART_SCHED, [] { g_vblank_threshold ^= 1; }},
        {"pad input", GENESIS_RB_PART_INPUT, [] { genesis_sim_input()->pad[2] ^= 1; }},
        {"sound queue", GENESIS_RB_PART_EVQ, [] {
             AudioEvent ev{10, AUDIO_PORT_PSG, 0x9F, {0, 0}};
             audio_event_requeue(&ev, 1);
         }},
        {"PSG", GENESIS_RB_PART_PSG, [] { psg_write(0x8F); }},
        {"FM", GENESIS_RB_PART_FM, [] { ym2612_write(0, 0x30); ym2612_write(1, 0x71); }},
    };
    for (const auto& c : cases) {
        Bytes blob = save_blob();
        GenesisRbDigest before = digest();
        c.change();
        GenesisRbDigest after = digest();
        EXPECT_NE(after.master, before.master) << c.what;
        EXPECT_EQ(saving_game::diff(before, after), genesis_rb_part_name(c.part)) << c.what;
        ASSERT_EQ(genesis_rb_load(blob.data(), blob.size()), 1);
        EXPECT_TRUE(same(digest(), before)) << c.what;
    }
}

TEST_F(RbState, MasterIsFnv1aOverThePartsFromTheRollbackBasis) {
    GenesisRbDigest d = digest();
    uint64_t h = 0x14650FB0739D0383ull;
    for (uint64_t p : d.part)
        for (int b = 0; b < 8; ++b) h = (h ^ ((p >> (8 * b)) & 0xFF)) * 0x100000001B3ull;
    EXPECT_EQ(d.master, h);
    // The game section is empty: its part is the hash of no bytes.
    EXPECT_EQ(d.part[GENESIS_RB_PART_GAME], XXH64("", 0, 0x14650FB0739D0383ull));
    // RAM: one XXH64 of the 64 KiB seeded with the basis.
    EXPECT_EQ(d.part[GENESIS_RB_PART_RAM], XXH64(g_ram, 65536, 0x14650FB0739D0383ull));
    EXPECT_EQ(d.part[GENESIS_RB_PART_EXEC], glue_rb_exec_digest(0x14650FB0739D0383ull));
}

TEST_F(RbState, SelfTestPasses) {
    GenesisRbDigest before = digest();
    testing::internal::CaptureStderr();
    int failures = genesis_rb_selftest();
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failures, 0) << out;
    EXPECT_NE(out.find("[rb_selftest] exec     len="), std::string::npos) << out;
    EXPECT_NE(out.find("skipped (no mutable byte: host addresses or empty)"), std::string::npos) << out;
    EXPECT_NE(out.find("[rb_selftest] game     len=0       skipped (empty)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[rb_selftest] ram      len=65536   flip@32768  load=1 changed=1 leaked=0 restored=1 OK\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[rb_selftest] PASS (0 failure(s))\n"), std::string::npos) << out;
    EXPECT_TRUE(same(digest(), before));
}

// An adapter that keeps state of its own: "TGS1" and a counter.
uint32_t s_adapter_value;

size_t adapter_save(uint8_t* buf, size_t cap) {
    if (!buf) return 8;
    if (cap < 8) return 0;
    std::memcpy(buf, "TGS1", 4);
    std::memcpy(buf + 4, &s_adapter_value, 4);
    return 8;
}

int adapter_load(const uint8_t* data, size_t len) {
    if (!data || len != 8 || std::memcmp(data, "TGS1", 4) != 0) return 0;
    std::memcpy(&s_adapter_value, data + 4, 4);
    return 1;
}

TEST_F(RbState, TheGameSectionCarriesTheAdaptersOwnState) {
    testadapter::spec.rb_state_save = adapter_save;
    testadapter::spec.rb_state_load = adapter_load;
    s_adapter_value = 7;
    Bytes blob = save_blob();
    auto s = split(blob);
    ASSERT_EQ(s[GAME].size(), 8u);
    GenesisRbDigest before = digest();
    s_adapter_value = 8;
    EXPECT_EQ(saving_game::diff(before, digest()), "game");
    ASSERT_EQ(genesis_rb_load(blob.data(), blob.size()), 1);
    EXPECT_EQ(s_adapter_value, 7u);
    EXPECT_TRUE(same(digest(), before));

    // A record the adapter refuses leaves everything as it was.
    s_adapter_value = 9;
    before = digest();
    s[GAME][0] = 'X';
    Bytes bad = sealed(s);
    testing::internal::CaptureStderr();
    EXPECT_EQ(genesis_rb_load(bad.data(), bad.size()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[rb_state] load: section game rejected (8 bytes)\n");
    EXPECT_EQ(s_adapter_value, 9u);
    EXPECT_TRUE(same(digest(), before));

    testing::internal::CaptureStderr();
    EXPECT_EQ(genesis_rb_selftest(), 0);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("[rb_selftest] game     len=8       flip@4      load=1 changed=1 leaked=0 restored=1 OK\n"),
              std::string::npos)
        << out;
}

TEST(RbStateNames, PartsFoldAndImplementation) {
    const char* names[] = {"exec", "cpu", "sched", "ram", "vdp", "bus", "z80", "fm", "psg", "evq", "input", "game"};
    for (int i = 0; i < 12; ++i) EXPECT_STREQ(genesis_rb_part_name(i), names[i]);
    EXPECT_STREQ(genesis_rb_part_name(12), "?");
    EXPECT_STREQ(genesis_rb_part_name(-1), "?");
    EXPECT_EQ(genesis_rb_fold32(0x0123456789ABCDEFull), 0x0123456789ABCDEFull >> 32 ^ 0x89ABCDEFu);
    EXPECT_STREQ(genesis_rb_digest_implementation(), "XXH64-v0.8.3");
    // The library computes the published XXH64 of the empty input.
    EXPECT_EQ(XXH64("", 0, 0), 0xEF46DB3751D8E999ull);
}

}  // namespace
