// State files on a running game: the layout, exact resume in the process
// that saved, portable resume without a trailer, from another process, or
// from a file of which any byte was changed or any part spliced in from
// another save (the game running on afterwards), damaged files refused with
// the live state unchanged, and saves that fail part-way leaving the
// previous file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "asm.h"
#include "crc32.h"
#include "event_queue.h"
#include "forked_bytes.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "runner_paths.h"
#include "saving_game.h"
#include "state_file.h"
#include "test_adapter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using saving_game::digest;
using saving_game::same;

using testasm::read_file;
using testasm::write_file;

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void put_u64(Bytes& b, size_t at, uint64_t v) { std::memcpy(b.data() + at, &v, 8); }

// Offsets of the parts of a state file.
constexpr size_t kRuntimeAt = 8;
constexpr size_t kRamAt = kRuntimeAt + 93;
constexpr size_t kMachineAt = kRamAt + 65536;
constexpr size_t kFmAt = kMachineAt + 90576 + 8;

size_t psg_end(const Bytes& f) {
    uint32_t chip_len;
    std::memcpy(&chip_len, f.data() + kFmAt, 4);
    return kFmAt + 4 + chip_len + 4 + 8 + 8 + 52;
}

// The footer that ends a file: magic, length, image CRC-32, flags.
constexpr size_t kFooter = 24;
constexpr uint8_t kFooterHead[16] = {'C', 'F', 'O', 'R', 'G', '1', 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};

// The file without its rollback trailer (its footer kept).
Bytes without_blob(const Bytes& f) {
    Bytes b(f.begin(), f.begin() + static_cast<long>(psg_end(f)));
    b.insert(b.end(), f.end() - kFooter, f.end());
    return b;
}

// The file as it was written before footers existed.
Bytes without_footer(const Bytes& f) { return Bytes(f.begin(), f.end() - kFooter); }

uint32_t footer_word(const Bytes& f, size_t at) {
    uint32_t v;
    std::memcpy(&v, f.data() + f.size() - kFooter + at, 4);
    return v;
}
void set_footer_word(Bytes& f, size_t at, uint32_t v) { std::memcpy(f.data() + f.size() - kFooter + at, &v, 4); }

// The state file another process (a forked child: the same program and
// mappings, another key) saves of the same game at `file`.
Bytes saved_by_another_process(const std::string& file) {
    return forked::bytes_from_a_fork([&] {
        freopen("/dev/null", "w", stderr);
        return runner_save_state_at(file.c_str()) == 1 ? read_file(file) : Bytes();
    });
}

int s_fixups, s_loaded_hooks;
uint8_t s_resume_mode = 0xEE;

class StateFile : public ::testing::Test {
protected:
    std::string dir;
    std::string path;
    void SetUp() override {
        dir = testasm::temp_dir();
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(runner_set_exe_dir_text((dir + "/").c_str()));
        path = dir + "/native_save_1.bin";
        saving_game::start();
        s_fixups = s_loaded_hooks = 0;
        s_resume_mode = 0xEE;
        testadapter::spec.portable_load_fixup = [] { ++s_fixups; };
        testadapter::spec.on_state_loaded = [] { ++s_loaded_hooks; };
        testadapter::spec.save_resume_pc = [](uint8_t mode) -> uint32_t {
            s_resume_mode = mode;
            return 0x200;
        };
        saving_game::run(20);
    }
    void TearDown() override {
        saving_game::stop();
        testasm::run({"rm", "-rf", dir});
    }
    // Saves to `path`, checking the message.
    void save() {
        testing::internal::CaptureStderr();
        ASSERT_EQ(runner_save_state_file(path.c_str()), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[SAVE] saved " + path + "\n");
    }
    // Loads `file`; returns the messages.
    std::string load(const std::string& file, int want) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(runner_load_state_file(file.c_str()), want) << file;
        testing::internal::GetCapturedStdout();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(StateFile, LayoutOfTheFile) {
    save();
    Bytes f = read_file(path);
    ASSERT_GT(f.size(), psg_end(f) + 16);
    EXPECT_EQ(std::memcmp(f.data(), "CFOWNS2\0", 8), 0);
    EXPECT_EQ(std::memcmp(f.data() + kRuntimeAt, &g_cpu, 76), 0);
    EXPECT_EQ(std::memcmp(f.data() + kRamAt, g_ram, 65536), 0);
    EXPECT_EQ(std::memcmp(f.data() + kMachineAt + 65824, &g_machine.bus, 100), 0);
    size_t t = psg_end(f);
    EXPECT_EQ(std::memcmp(f.data() + t, "CFBRB1\0\0", 8), 0);
    uint64_t blob_len;
    std::memcpy(&blob_len, f.data() + t + 8, 8);
    EXPECT_EQ(f.size(), t + 16 + blob_len + kFooter);
    EXPECT_EQ(std::memcmp(f.data() + t + 16, "CFB1", 4), 0);
    // The footer: the image the state was made with, and (with an adapter
    // that names no resume sites) a state that resumes anywhere.
    EXPECT_EQ(std::memcmp(f.data() + f.size() - kFooter, kFooterHead, sizeof kFooterHead), 0);
    const Bytes image = saving_game::image();
    EXPECT_EQ(footer_word(f, 16), crc32_update(0, image.data(), image.size()));
    EXPECT_EQ(footer_word(f, 20), 1u);
    EXPECT_FALSE(testasm::has_temporary(path));
}

TEST_F(StateFile, SaveRunLoadResumesExactly) {
    save();
    GenesisRbDigest at_save = digest();
    auto first = saving_game::run_digests(10);
    std::string err = load(path, 1);
    EXPECT_EQ(err, "[LOAD] exact fiber resume\n[LOAD] loaded " + path + "\n");
    EXPECT_EQ(runner_last_load_exact(), 1);
    GenesisRbDigest loaded = digest();
    EXPECT_TRUE(same(loaded, at_save)) << saving_game::diff(loaded, at_save);
    auto again = saving_game::run_digests(10);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(same(first[i], again[i])) << "frame " << i << ": " << saving_game::diff(first[i], again[i]);
    EXPECT_EQ(s_fixups, 0);
    EXPECT_EQ(s_loaded_hooks, 1);
}

TEST_F(StateFile, RelativePathsLiveBesideTheExecutable) {
    testing::internal::CaptureStderr();
    ASSERT_EQ(runner_save_state_file("native_save_3.bin"), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(exists(dir + "/native_save_3.bin"));
    EXPECT_EQ(load("native_save_3.bin", 1), "[LOAD] exact fiber resume\n[LOAD] loaded " + dir + "/native_save_3.bin\n");
}

// What a load says when the file's image of the running program is not
// taken up: a file of this session that was changed since it was saved, or
// a file of another session (which nothing in this one can tell changed).
constexpr const char* kChanged =
    "[LOAD] changed or spliced since this session saved it: the game restarts at the loop it was in\n";
constexpr const char* kAnotherSession = "[LOAD] saved in another session: the game restarts at the loop it was in\n";

// Without a usable execution image the game restarts at the adapter's
// resume address over the loaded RAM and machine.
void expect_portable(const std::string& err, const std::string& file, const Bytes& saved, int frames = 5) {
    EXPECT_EQ(err.find("exact fiber resume"), std::string::npos) << err;
    EXPECT_EQ(runner_last_load_exact(), 0);
    EXPECT_NE(err.find("[LOAD] loaded " + file + "\n"), std::string::npos) << err;
    EXPECT_EQ(s_fixups, 1);
    EXPECT_EQ(s_loaded_hooks, 1);
    EXPECT_EQ(s_resume_mode, g_ram[0x2799]);
    EXPECT_EQ(std::memcmp(g_ram, saved.data() + kRamAt, 65536), 0);
    EXPECT_EQ(audio_event_queue_count(), 0u);
    // The game runs on: its V-blank handler counts every frame.
    const uint16_t counted = glue_peek16(saving_game::kFrameCounter);
    saving_game::run(frames);
    EXPECT_GE(static_cast<uint16_t>(glue_peek16(saving_game::kFrameCounter) - counted), frames - 1);
}

TEST_F(StateFile, WithoutATrailerTheGameResumesPortably) {
    save();
    const Bytes f = without_blob(read_file(path));
    write_file(path, f);
    saving_game::run(7);
    expect_portable(load(path, 1), path, f);
}

TEST_F(StateFile, ATrailerOfLengthZeroMeansNoBlob) {
    save();
    const Bytes saved = read_file(path);
    Bytes f(saved.begin(), saved.begin() + static_cast<long>(psg_end(saved) + 16));
    put_u64(f, psg_end(f) + 8, 0);
    f.insert(f.end(), saved.end() - kFooter, saved.end());
    write_file(path, f);
    expect_portable(load(path, 1), path, f);
}

// A file written before footers existed names no image; it loads exactly in
// the process that saved it (its blob bound to its sections alone), and
// portably elsewhere (here: without its blob) only when its own stack shows
// the game in a pass of the loop the restart takes up. Anywhere else it is
// refused, with the live game kept.
TEST_F(StateFile, AFileWithoutAFooterResumesOnlyWhereItsStackShowsTheGameInItsLoop) {
    static const GameResumeSite kInItsLoop[] = {saving_game::kLoopSite};
    static const GameResumeSite kNowhere[] = {{0x000200, 0x000206, 0}};
    testadapter::spec.resume_sites = kInItsLoop;
    testadapter::spec.resume_site_count = 1;
    save();
    const Bytes saved = read_file(path);
    ASSERT_EQ(footer_word(saved, 20), 1u);
    // Written as before: the portable sections, then the trailer with a
    // blob bound to them alone.
    Bytes old_format(saved.begin(), saved.begin() + static_cast<long>(psg_end(saved)));
    Bytes blob(genesis_rb_bound());
    const size_t blob_len = genesis_rb_save_bound(blob.data(), blob.size(), old_format.data(), old_format.size());
    ASSERT_GT(blob_len, 0u);
    const uint8_t trailer[8] = {'C', 'F', 'B', 'R', 'B', '1', 0, 0};
    old_format.insert(old_format.end(), trailer, trailer + 8);
    old_format.resize(old_format.size() + 8);
    put_u64(old_format, old_format.size() - 8, blob_len);
    old_format.insert(old_format.end(), blob.begin(), blob.begin() + static_cast<long>(blob_len));
    write_file(path, old_format);
    saving_game::run(3);
    testadapter::spec.resume_sites = kNowhere;
    EXPECT_EQ(load(path, 1), "[LOAD] exact fiber resume\n[LOAD] loaded " + path + "\n");
    const Bytes old = without_footer(without_blob(saved));
    write_file(path, old);
    s_fixups = s_loaded_hooks = 0;
    saving_game::run(3);
    const GenesisRbDigest before = digest();
    EXPECT_EQ(load(path, 0), "[LOAD] refused " + path +
                                 ": names no cartridge image and was not saved in a pass of one of the game's main "
                                 "loops\n");
    EXPECT_TRUE(same(digest(), before)) << saving_game::diff(digest(), before);
    EXPECT_EQ(s_fixups + s_loaded_hooks, 0);
    testadapter::spec.resume_sites = kInItsLoop;
    expect_portable(load(path, 1), path, old);
}

// A state made with another cartridge image is refused before anything is
// read into the machine, with or without its blob.
TEST_F(StateFile, AStateOfAnotherImageIsRefused) {
    save();
    const Bytes saved = read_file(path);
    saving_game::run(4);
    const GenesisRbDigest before = digest();
    const uint32_t ours = footer_word(saved, 16);
    char want[512];
    std::snprintf(want, sizeof want,
                  "[LOAD] refused %s: made with another cartridge image (CRC-32 %08X, this one %08X)\n",
                  path.c_str(), ours ^ 0x00010000u, ours);
    for (const Bytes& f : {saved, without_blob(saved)}) {
        Bytes other = f;
        set_footer_word(other, 16, ours ^ 0x00010000u);
        write_file(path, other);
        EXPECT_EQ(load(path, 0), want);
        EXPECT_TRUE(same(digest(), before)) << saving_game::diff(digest(), before);
    }
    EXPECT_EQ(s_fixups, 0);
    EXPECT_EQ(s_loaded_hooks, 0);
}

// Where the game fiber stood when the state was saved decides whether a
// later session can take the game up: only a state saved where the resume
// address is a pass of the loop the game was in resumes portably. Any other
// loads exactly in the process that saved it and is refused elsewhere,
// with the live game kept as it was.
TEST_F(StateFile, AStateSavedWhereNoRestartTakesItUpResumesOnlyInItsSession) {
    static const GameResumeSite kElsewhere[] = {{0x000200, 0x000206, 0}};
    static const GameResumeSite kInItsLoop[] = {saving_game::kLoopSite};
    testadapter::spec.resume_sites = kElsewhere;
    testadapter::spec.resume_site_count = 1;
    save();
    const Bytes saved = read_file(path);
    EXPECT_EQ(footer_word(saved, 20), 0u);
    EXPECT_EQ(runner_state_file_session_only(path.c_str()), 1);
    saving_game::run(3);
    EXPECT_EQ(load(path, 1), "[LOAD] exact fiber resume\n[LOAD] loaded " + path + "\n");
    EXPECT_EQ(s_loaded_hooks, 1);

    // Another process (a forked child, with its own key) saves the same
    // game: here its blob is not authentic, and no restart may stand in.
    const Bytes theirs = saved_by_another_process(path);
    ASSERT_FALSE(theirs.empty());
    s_loaded_hooks = 0;
    saving_game::run(4);
    const GenesisRbDigest before = digest();
    const std::string refused =
        "[LOAD] refused " + path + ": saved during a screen that resumes only in the session that saved it\n";
    for (const Bytes& f : {theirs, without_blob(saved)}) {
        write_file(path, f);
        const std::string err = load(path, 0);
        EXPECT_EQ(err.substr(err.size() < refused.size() ? 0 : err.size() - refused.size()), refused) << err;
        EXPECT_TRUE(same(digest(), before)) << saving_game::diff(digest(), before);
    }
    EXPECT_EQ(s_fixups, 0);
    EXPECT_EQ(s_loaded_hooks, 0);

    // The footer is bound to the blob like the rest of the file: the
    // state's own file with its flag changed resumes portably, not exactly.
    testadapter::spec.resume_sites = kInItsLoop;
    Bytes claimed = saved;
    set_footer_word(claimed, 20, 1);
    write_file(path, claimed);
    saving_game::run(2);
    const std::string err = load(path, 1);
    EXPECT_NE(err.find(kChanged), std::string::npos) << err;
    expect_portable(err, path, claimed);

    // Saved in a pass of the loop the resume address restarts, the same
    // state resumes portably.
    save();
    const Bytes in_loop = without_blob(read_file(path));
    EXPECT_EQ(footer_word(in_loop, 20), 1u);
    EXPECT_EQ(runner_state_file_session_only(path.c_str()), 0);
    write_file(path, in_loop);
    s_fixups = s_loaded_hooks = 0;
    saving_game::run(2);
    expect_portable(load(path, 1), path, in_loop);
}

// A new session decides from the state itself where the game stood, not
// from its footer's word alone: a flag set to 1, a footer cut off (the file
// then looks like an earlier version's), a state of a program whose calls
// lead nowhere in this game's loops: each is refused with the live game
// kept, never restarted at a loop it was not in.
TEST_F(StateFile, AForgedOrCutFooterDoesNotMakeAStateResume) {
    static const GameResumeSite kElsewhere[] = {{0x000200, 0x000206, 0}};
    static const GameResumeSite kOtherProgram[] = {{0x003000, 0x003100, 0x000200}};
    testadapter::spec.resume_sites = kElsewhere;
    testadapter::spec.resume_site_count = 1;
    save();
    const Bytes saved = without_blob(read_file(path));  // as another session sees it
    ASSERT_EQ(footer_word(saved, 20), 0u);
    Bytes flagged = saved;
    set_footer_word(flagged, 20, 1);
    const std::string session_only = "saved during a screen that resumes only in the session that saved it";
    const std::string no_image = "names no cartridge image and was not saved in a pass of one of the game's main loops";
    struct Case {
        const char* what;
        Bytes file;
        const GameResumeSite* sites;  // of the loading session's adapter
        std::string reason;
    };
    const Case cases[] = {
        {"the flag set", flagged, kElsewhere, session_only},
        {"the footer cut off", without_footer(saved), kElsewhere, no_image},
        {"the footer cut off, another program", without_footer(saved), kOtherProgram, no_image},
    };
    saving_game::run(4);
    const GenesisRbDigest before = digest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testadapter::spec.resume_sites = c.sites;
        write_file(path, c.file);
        EXPECT_EQ(runner_state_file_session_only(path.c_str()), c.reason == session_only ? 1 : 0);
        runner_clear_file_error();
        EXPECT_EQ(load(path, 0), "[LOAD] refused " + path + ": " + c.reason + "\n");
        // The reason a script's report or a server reply gives.
        EXPECT_EQ(runner_last_file_error(), "refused native_save_1.bin: " + c.reason);
        EXPECT_TRUE(same(digest(), before)) << saving_game::diff(digest(), before);
    }
    EXPECT_EQ(s_fixups + s_loaded_hooks, 0);
    // The same footer cut off a state saved in a pass of its loop: the
    // earlier version's promise holds, and the game runs on from it.
    static const GameResumeSite kInItsLoop[] = {saving_game::kLoopSite};
    testadapter::spec.resume_sites = kInItsLoop;
    save();
    const Bytes in_loop = without_footer(without_blob(read_file(path)));
    write_file(path, in_loop);
    saving_game::run(2);
    expect_portable(load(path, 1), path, in_loop);
}

TEST_F(StateFile, AFileFromAnotherProcessResumesPortably) {
    // Another process run: its execution image means nothing here.
    const Bytes f = saved_by_another_process(path);
    ASSERT_FALSE(f.empty());
    saving_game::run(4);
    std::string err = load(path, 1);
    EXPECT_EQ(err, std::string(kAnotherSession) + "[LOAD] loaded " + path + "\n");
    expect_portable(err, path, f);
}

// A state saved by this process whose execution image was changed on disk,
// or given a made-up tag, never resumes the game fiber at what it holds:
// the image is refused and the game restarts portably from the file's RAM.
TEST_F(StateFile, DamagedExecutionImagesResumePortably) {
    const auto own = testasm::make_protected_files(dir);
    for (const std::string& p : own) ASSERT_EQ(runner_protect_file(p.c_str()), 1);
    const auto own_before = testasm::file_hashes(own);
    save();
    const Bytes good = read_file(path);
    saving_game::run(3);
    save();
    const Bytes later = read_file(path);
    // The blob's first section is "exec": its head, snapshot length, the
    // snapshot ("PNSF" header with the 64-byte saved context at 48) and
    // the tag: the 16-byte mark of the process that saved it and the
    // 32-byte MAC.
    const size_t exec = psg_end(good) + 16 + 12;
    uint32_t exec_len;
    std::memcpy(&exec_len, good.data() + exec - 4, 4);
    const size_t context = exec + 12 + 48;
    const size_t tag = exec + exec_len - 48;
    const size_t mac = tag + 16;
    ASSERT_EQ(std::memcmp(good.data() + exec + 12, "PNSF", 4), 0);

    struct Case {
        std::string what;
        Bytes file;
        const char* said = kChanged;
    };
    std::vector<Case> cases;
    for (int word = 0; word < 8; ++word) {
        Bytes b = good;
        b[context + 8 * static_cast<size_t>(word)] ^= 0x01;
        cases.push_back({"saved context word " + std::to_string(word) + " flipped", b});
    }
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    cases.push_back({"the chain head", with([&](Bytes& b) { b[exec + 1] ^= 0x80; })});
    cases.push_back({"a stack byte", with([&](Bytes& b) { b[tag - 9] ^= 0x20; })});
    cases.push_back({"an all-zero MAC", with([&](Bytes& b) { std::fill(b.begin() + mac, b.begin() + mac + 32, 0); })});
    // A changed mark is another session's: nothing tells it from one.
    cases.push_back({"an all-zero tag", with([&](Bytes& b) { std::fill(b.begin() + tag, b.begin() + tag + 48, 0); }),
                     kAnotherSession});
    // The tag a forked child (the same program and mappings, another key)
    // made for the same bytes: with this process's mark, a MAC that does
    // not verify; whole, another session's.
    const Bytes theirs = saved_by_another_process(dir + "/child.bin");
    ASSERT_EQ(theirs.size(), later.size());
    ASSERT_EQ(later.size(), good.size());  // the same stack depth: the tag lies at the same offset
    auto later_with = [&](size_t at, size_t n) {
        Bytes b = later;
        std::memcpy(b.data() + at, theirs.data() + at, n);
        return b;
    };
    cases.push_back({"the MAC another process made", later_with(mac, 32)});
    cases.push_back({"the tag another process made", later_with(tag, 48), kAnotherSession});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path, c.file);
        s_fixups = s_loaded_hooks = 0;
        saving_game::run(2);
        const std::string err = load(path, 1);
        EXPECT_EQ(err, std::string(c.said) + "[LOAD] loaded " + path + "\n");
        expect_portable(err, path, c.file);
        EXPECT_EQ(testasm::file_hashes(own), own_before);
    }
    runner_protect_clear();
}

TEST_F(StateFile, DamagedFilesAreRefusedAndChangeNothing) {
    save();
    const Bytes good = read_file(path);
    const size_t t = psg_end(good);
    saving_game::run(6);  // the live state moves on from the file's
    const GenesisRbDigest before = digest();

    struct Case {
        const char* what;
        Bytes file;
        const char* message;  // printed with the path
        const char* reason = nullptr;  // the reason noted, when not the message's words
    };
    auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + static_cast<long>(n)); };
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const char* failed = "[LOAD] failed/truncated %s\n";
    std::vector<Case> cases = {
        {"cut in the runtime section", cut(kRuntimeAt + 40), failed},
        {"cut in work RAM", cut(kRamAt + 1000), failed},
        {"cut in the machine", cut(kMachineAt + 50000), failed},
        {"cut in the FM section", cut(kFmAt + 10), failed},
        {"cut in the PSG section", cut(t - 3), failed},
        {"cut in the trailer magic", cut(t + 3), failed},
        {"cut in the trailer length", cut(t + 12), failed},
        {"cut in the blob", cut(good.size() - 1), failed},
        {"one byte more", with([](Bytes& b) { b.push_back(0); }), failed},
        {"one byte more without a trailer", with([&](Bytes& b) { b.resize(t + 1); }), failed},
        {"bad trailer magic", with([&](Bytes& b) { b[t + 5] = '2'; }), failed},
        {"trailer length over the cap", with([&](Bytes& b) { put_u64(b, t + 8, 0x20000001ull); }), failed},
        {"trailer length past the end", with([&](Bytes& b) { put_u64(b, t + 8, good.size()); }), failed},
        {"VDP scanline out of range",
         with([](Bytes& b) {
             uint32_t v = 300;
             std::memcpy(b.data() + kMachineAt + offsetof(GVDP, scanline), &v, sizeof g_machine.vdp.scanline);
         }),
         failed},
        {"Z80 bank out of range",
         with([](Bytes& b) {
             uint32_t v = 0x200;
             std::memcpy(b.data() + kMachineAt + 65824 + offsetof(GenesisBus, z80_bank), &v,
                         sizeof g_machine.bus.z80_bank);
         }),
         failed},
        {"footer length other than 8", with([](Bytes& b) { b[b.size() - kFooter + 8] = 9; }), failed},
        {"footer flag bit unknown", with([](Bytes& b) { b[b.size() - 4] = 2; }), failed},
        {"another magic", with([](Bytes& b) { b[6] = '1'; }), "[LOAD] %s is not an own-backend save (old format?)\n"},
        // A file that holds nothing but the beginning of a state file's
        // magic holds no state at all, as an empty or a missing one; any
        // other short file is simply no state file.
        {"empty", cut(0), "[LOAD] empty/missing %s\n", "the file is empty"},
        {"cut in its first byte", cut(1), "[LOAD] empty/missing %s\n",
         "the file ends within the 8 bytes every state file begins with"},
        {"shorter than the magic", cut(5), "[LOAD] empty/missing %s\n",
         "the file ends within the 8 bytes every state file begins with"},
        {"one byte of something else", Bytes{'x'}, "[LOAD] %s is not an own-backend save (old format?)\n"},
        {"short and of something else", with([](Bytes& b) {
             b.resize(5);
             b[4] = '!';
         }),
         "[LOAD] %s is not an own-backend save (old format?)\n"},
    };
    for (const Case& c : cases) {
        write_file(path, c.file);
        runner_clear_file_error();
        std::string err = load(path, 0);
        char want[8192];
        std::snprintf(want, sizeof want, c.message, path.c_str());
        EXPECT_EQ(err.substr(err.size() < std::strlen(want) ? 0 : err.size() - std::strlen(want)), want) << c.what;
        // The reason a script's report or a server reply gives: the same words.
        EXPECT_EQ(runner_last_file_error(), std::string("cannot load native_save_1.bin: ") +
                                                (c.reason              ? c.reason
                                                 : c.message == failed ? "failed/truncated"
                                                                       : "not an own-backend save (old format?)"))
            << c.what;
        GenesisRbDigest after = digest();
        EXPECT_TRUE(same(after, before)) << c.what << ": " << saving_game::diff(after, before);
    }
    EXPECT_EQ(load(dir + "/missing.bin", 0), "[LOAD] empty/missing " + dir + "/missing.bin\n");
    EXPECT_EQ(s_loaded_hooks, 0);
    EXPECT_EQ(s_fixups, 0);
}

// A state file whose trailer declares more than a blob of this program can
// hold (the game fiber's whole stack at most), up to the 512 MiB the
// format allows, is refused at once, its blob neither read nor given
// memory: here sparse files that take next to nothing on the disk. A blob
// one byte or a mebibyte too long makes a file no longer than a state file
// may be (the room for the portable sections is larger than this game's),
// so the trailer's own bound refuses those. The machine is as it was.
TEST_F(StateFile, AStateThatDeclaresMoreThanAStateHoldsIsRefusedUnread) {
    save();
    const Bytes good = read_file(path);
    const size_t t = psg_end(good);
    const Bytes footer(good.end() - kFooter, good.end());
    saving_game::run(6);
    const GenesisRbDigest before = digest();
    const uint64_t most = genesis_rb_bound_most();
    for (const uint64_t declared :
         {uint64_t{0x20000000}, uint64_t{512} << 20, uint64_t{40} << 20, most + 1, most + (uint64_t{1} << 20)}) {
        SCOPED_TRACE(declared);
        // The portable sections, the trailer's head, a hole of the declared
        // length, the footer.
        Bytes head(good.begin(), good.begin() + static_cast<long>(t + 16));
        put_u64(head, t + 8, declared);
        write_file(path, head);
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(t + 16 + declared)), 0);
        FILE* f = fopen(path.c_str(), "ab");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(footer.data(), 1, footer.size(), f), footer.size());
        fclose(f);
        rusage was{}, now{};
        getrusage(RUSAGE_SELF, &was);
        EXPECT_EQ(load(path, 0), "[LOAD] failed/truncated " + path + "\n");
        getrusage(RUSAGE_SELF, &now);
        EXPECT_LT(now.ru_maxrss - was.ru_maxrss, 16 * 1024) << "KiB more at the peak";
        EXPECT_TRUE(same(digest(), before));
    }
}

TEST_F(StateFile, AnUnavailableAdapterRefusesBoth) {
    testadapter::spec.state_unavailable_reason = [] { return "netplay session"; };
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_save_state_file(path.c_str()), 0);
    EXPECT_EQ(runner_load_state_file(path.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[SAVE] unavailable: netplay session\n[LOAD] unavailable: netplay session\n");
    EXPECT_FALSE(exists(path));
    testadapter::spec.state_unavailable_reason = [] { return static_cast<const char*>(nullptr); };
    save();
}

// A save that cannot complete leaves the previous slot file untouched.
TEST_F(StateFile, AFailedSaveKeepsThePreviousFile) {
    save();
    const Bytes old = read_file(path);
    saving_game::run(3);

    // The disk fills part-way through the new file (the file-size limit
    // stands in for a full file system: writes past it fail).
    struct rlimit saved_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    int saved = runner_save_state_file(path.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(err, "[SAVE] failed while writing " + path + "\n");
    EXPECT_EQ(read_file(path), old);
    EXPECT_FALSE(testasm::has_temporary(path));

    // The new file cannot even be created (its directory is away for the
    // moment).
    ASSERT_EQ(rename(dir.c_str(), (dir + ".away").c_str()), 0);
    testing::internal::CaptureStderr();
    saved = runner_save_state_file(path.c_str());
    err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(rename((dir + ".away").c_str(), dir.c_str()), 0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(err, "[SAVE] failed to open " + path + "\n");
    EXPECT_EQ(read_file(path), old);

    // The old file still loads.
    EXPECT_NE(load(path, 1).find("[LOAD] exact fiber resume\n"), std::string::npos);
}

// The parts of a state file: its portable bytes, and the sections of its
// rollback blob.
struct FileParts {
    size_t trailer;                 // where the trailer begins
    std::vector<size_t> at, len;    // each blob section's data, as file offsets
};

FileParts parts_of(const Bytes& f) {
    FileParts p;
    p.trailer = psg_end(f);
    size_t at = p.trailer + 16 + 8;
    for (int i = 0; i < 10; ++i) {
        uint32_t n;
        std::memcpy(&n, f.data() + at, 4);
        p.at.push_back(at + 4);
        p.len.push_back(n);
        at += 4 + n;
    }
    EXPECT_EQ(at + kFooter, f.size());
    return p;
}

// A file whose blob section `i` is replaced by `bytes` (lengths and the
// trailer's length follow).
Bytes with_section(const Bytes& f, int i, const Bytes& bytes) {
    const FileParts p = parts_of(f);
    Bytes out(f.begin(), f.begin() + static_cast<long>(p.at[static_cast<size_t>(i)] - 4));
    Bytes len(4);
    const auto n = static_cast<uint32_t>(bytes.size());
    std::memcpy(len.data(), &n, 4);
    out.insert(out.end(), len.begin(), len.end());
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.insert(out.end(), f.begin() + static_cast<long>(p.at[static_cast<size_t>(i)] + p.len[static_cast<size_t>(i)]),
               f.end());
    put_u64(out, p.trailer + 8, out.size() - p.trailer - 16 - kFooter);
    return out;
}

Bytes section(const Bytes& f, int i) {
    const FileParts p = parts_of(f);
    const auto b = f.begin() + static_cast<long>(p.at[static_cast<size_t>(i)]);
    return Bytes(b, b + static_cast<long>(p.len[static_cast<size_t>(i)]));
}

// Loads each case's file and expects the portable resume, with the game
// running on for `frames` frames; then the file as saved resumes exactly.
void expect_all_portable(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& cases,
                         const Bytes& good, int frames) {
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        ASSERT_NE(file, good);
        write_file(path, file);
        s_fixups = s_loaded_hooks = 0;
        saving_game::run(2);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(runner_load_state_file(path.c_str()), 1);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string(kChanged) + "[LOAD] loaded " + path + "\n");
        expect_portable(err, path, file, frames);
    }
    write_file(path, good);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_load_state_file(path.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[LOAD] exact fiber resume\n[LOAD] loaded " + path + "\n");
}

// A same-process state file resumes exactly only when every byte of it is
// as saved. One changed byte in any section of its blob (the execution
// image, the registers, the scheduler - the interrupt-service flag and the
// clock fraction's high byte among them -, RAM, the machine, the chips, the
// sound queue, the pad input) resumes portably from the file's own
// sections, and the game runs on for 300 frames. One case a test, so that
// the cases run side by side.
struct BlobByte {
    const char* name;
    size_t section;  // in the blob's order: exec, cpu, sched, ram, machine, fm, psg, evq, input
    long at;         // offset in the section; -1: its middle
    uint8_t value;   // XORed in, or stored when `set`
    bool set;
};

class StateFileBlobByte : public StateFile, public ::testing::WithParamInterface<BlobByte> {};

TEST_P(StateFileBlobByte, ResumesPortably) {
    const BlobByte& c = GetParam();
    save();
    const Bytes good = read_file(path);
    const FileParts p = parts_of(good);
    ASSERT_GT(p.len[c.section], 0u);
    Bytes b = good;
    const size_t at = p.at[c.section] + (c.at < 0 ? p.len[c.section] / 2 : static_cast<size_t>(c.at));
    b[at] = c.set ? c.value : static_cast<uint8_t>(b[at] ^ c.value);
    expect_all_portable(path, {{c.name, b}}, good, 300);
}

INSTANTIATE_TEST_SUITE_P(EverySection, StateFileBlobByte,
                         ::testing::Values(BlobByte{"exec", 0, -1, 0x10, false}, BlobByte{"cpu", 1, -1, 0x10, false},
                                           BlobByte{"sched", 2, -1, 0x10, false},
                                           BlobByte{"sched_in_vblank_service", 2, 60, 1, true},
                                           BlobByte{"sched_clock_fraction_high_byte", 2, 79, 0x80, false},
                                           BlobByte{"ram", 3, -1, 0x10, false}, BlobByte{"machine", 4, -1, 0x10, false},
                                           BlobByte{"fm", 5, -1, 0x10, false}, BlobByte{"psg", 6, -1, 0x10, false},
                                           BlobByte{"evq", 7, -1, 0x10, false}, BlobByte{"input", 8, -1, 0x10, false}),
                         [](const ::testing::TestParamInfo<BlobByte>& info) { return std::string(info.param.name); });

// The same for an execution image or a whole blob spliced in from another
// save of the same process, and for a changed byte of the portable sections
// under an intact blob.
TEST_F(StateFile, ASplicedPartOrAChangedPortableByteResumesPortably) {
    save();
    const Bytes good = read_file(path);
    saving_game::run(9);
    save();
    const Bytes later = read_file(path);
    const FileParts p = parts_of(good);
    std::vector<std::pair<std::string, Bytes>> cases;
    cases.emplace_back("the later save's execution image", with_section(good, 0, section(later, 0)));
    {
        // The later save's whole trailer behind this file's portable sections.
        Bytes b(good.begin(), good.begin() + static_cast<long>(p.trailer));
        const size_t lt = psg_end(later);
        b.insert(b.end(), later.begin() + static_cast<long>(lt), later.end());
        cases.emplace_back("the later save's blob", b);
    }
    expect_all_portable(path, cases, good, 300);
    cases.clear();
    uint32_t chip_len;
    std::memcpy(&chip_len, good.data() + kFmAt, 4);
    // In the registers, RAM, VRAM and the FM chip's register image: bytes
    // the portable loaders take whatever they hold.
    for (size_t at : {kRuntimeAt + 70, kRamAt + 0x9000, kMachineAt + 300, kFmAt + 4 + chip_len / 2}) {
        Bytes b = good;
        b[at] ^= 0x04;
        cases.emplace_back("portable byte " + std::to_string(at), b);
    }
    expect_all_portable(path, cases, good, 30);
}

// The runtime's counters in the portable section are range-checked like
// the scheduler's: a file whose accumulator lies past its ceiling is
// refused whole, and play goes on as it was.
TEST_F(StateFile, ARuntimeSectionOutOfRangeIsRefused) {
    save();
    Bytes f = without_blob(read_file(path));  // only the portable sections count
    const uint32_t past = 0xF0000001u;
    std::memcpy(f.data() + kRuntimeAt + 84, &past, 4);
    write_file(path, f);
    saving_game::run(3);
    const GenesisRbDigest before = digest();
    EXPECT_EQ(load(path, 0), "[LOAD] failed/truncated " + path + "\n");
    EXPECT_TRUE(same(digest(), before)) << saving_game::diff(digest(), before);
    EXPECT_EQ(s_loaded_hooks, 0);
}

// A state that does not resume where it was saved says why, as the save
// states are documented: the game restarts at the loop it was in because
// the state is another session's (an earlier run's, or an earlier
// version's, whose tag has no process mark), has no image of the running
// program, or is this session's and was changed since. Only the last speaks
// of a change. One that no restart takes up is refused, saying both.
TEST_F(StateFile, ALoadSaysWhyTheGameDoesNotResumeWhereTheSaveWas) {
    save();
    const Bytes good = read_file(path);
    // The execution image as the version before the process mark wrote it:
    // the same bytes, its tag the 32-byte MAC alone.
    const Bytes exec = section(good, 0);
    Bytes unmarked(exec.begin(), exec.end() - 48);
    unmarked.insert(unmarked.end(), exec.end() - 32, exec.end());
    Bytes changed = good;
    changed[kRamAt + 0x9000] ^= 0x04;
    const std::string restarts = ": the game restarts at the loop it was in\n";
    struct Case {
        const char* what;
        Bytes file;
        std::string said;
    };
    const Case cases[] = {
        {"another run's", saved_by_another_process(dir + "/child.bin"), "[LOAD] saved in another session" + restarts},
        {"an earlier version's", with_section(good, 0, unmarked), "[LOAD] saved in another session" + restarts},
        {"without its image", without_blob(good), "[LOAD] the file holds no image of the running program" + restarts},
        {"this session's, changed", changed, "[LOAD] changed or spliced since this session saved it" + restarts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.file.size(), kRamAt);
        write_file(path, c.file);
        s_fixups = s_loaded_hooks = 0;
        saving_game::run(2);
        const std::string err = load(path, 1);
        EXPECT_EQ(err, c.said + "[LOAD] loaded " + path + "\n");
        expect_portable(err, path, c.file);
    }

    static const GameResumeSite kElsewhere[] = {{0x000200, 0x000206, 0}};
    testadapter::spec.resume_sites = kElsewhere;
    testadapter::spec.resume_site_count = 1;
    save();
    Bytes session_only = read_file(path);
    session_only[kRamAt + 0x9000] ^= 0x04;
    write_file(path, session_only);
    saving_game::run(2);
    const GenesisRbDigest before = digest();
    EXPECT_EQ(load(path, 0), "[LOAD] refused " + path +
                                 ": changed or spliced since this session saved it; saved during a screen that "
                                 "resumes only in the session that saved it\n");
    EXPECT_TRUE(same(digest(), before)) << saving_game::diff(digest(), before);
}

}  // namespace
