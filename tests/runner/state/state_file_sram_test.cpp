// Cartridge SRAM on disk: the file's name, loading and refusing files of the
// wrong size (kept under a backup name before the first flush), the watch
// that flushes 30 passes after the last change, atomic replacement, and a
// failing flush that reports once and backs off. Also the atomic file
// replacement shared with the state files and thumbnails.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "asm.h"
#include "file_replace.h"
#include "genesis_bus.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "runner_paths.h"
#include "state_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

using testasm::read_file;
using testasm::write_file;

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

ino_t inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void put32(uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) g_rom[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

constexpr uint32_t kSramBytes = 512;

class Sram : public ::testing::Test {
protected:
    std::string dir;
    std::string srm;
    void SetUp() override {
        dir = testasm::temp_dir();
        ASSERT_TRUE(runner_set_exe_dir_text((dir + "/").c_str()));
        srm = dir + "/My Game.v1.srm";
        std::memset(g_rom, 0, 0x400);
        g_rom[0x1B0] = 'R';
        g_rom[0x1B1] = 'A';
        put32(0x1B4, 0x200001);
        put32(0x1B8, 0x200000 + kSramBytes - 1);
        machine_init();
    }
    void TearDown() override {
        testasm::run({"rm", "-rf", dir});
    }
    std::string setup() {
        testing::internal::CaptureStderr();
        runner_sram_setup("/images/elsewhere/My Game.v1.md");
        return testing::internal::GetCapturedStderr();
    }
    static uint8_t* sram() { return gbus_sram_buffer(&g_machine.bus); }
    // Runs the watch for passes first..last; returns the messages.
    static std::string watch(uint32_t first, uint32_t last) {
        testing::internal::CaptureStderr();
        for (uint32_t f = first; f <= last; ++f) runner_sram_watch(f);
        return testing::internal::GetCapturedStderr();
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(Sram, NoFileYetStartsFresh) {
    EXPECT_EQ(setup(), "[SRAM] no save file yet (" + srm + ") \xE2\x80\x94 starting fresh\n");
    EXPECT_EQ(runner_sram_active(), 1);
    EXPECT_EQ(runner_sram_dirty(), 0);
}

// A FIFO of the save file's name is no save file: the start-up does not
// wait on it and says so.
TEST_F(Sram, AFifoOfTheSaveFilesNameIsNotWaitedOn) {
    testasm::HangGuard guard;
    ASSERT_EQ(mkfifo(srm.c_str(), 0600), 0);
    EXPECT_EQ(setup(), "[SRAM] " + srm + " not read: not a regular file\n");
    EXPECT_EQ(runner_sram_active(), 1);
}

TEST_F(Sram, AFileOfTheRightSizeIsLoaded) {
    Bytes data(kSramBytes);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    write_file(srm, data);
    EXPECT_EQ(setup(), "[SRAM] loaded 512/512 bytes from " + srm + "\n");
    EXPECT_EQ(std::memcmp(sram(), data.data(), kSramBytes), 0);
    EXPECT_EQ(watch(1, 100), "");  // loading is not a change
}

TEST_F(Sram, AChangeAtPass101IsFlushedAtPass131AndTheFileReplacedAtomically) {
    write_file(srm, Bytes(kSramBytes, 0));
    setup();
    int old_fd = open(srm.c_str(), O_RDONLY);
    ino_t old_inode = inode(srm);
    EXPECT_EQ(watch(1, 100), "");
    sram()[10] = 0x42;
    EXPECT_EQ(watch(101, 130), "");
    EXPECT_EQ(runner_sram_dirty(), 1);
    EXPECT_EQ(watch(131, 131), "[SRAM] flushed 512 bytes to " + srm + "\n");
    EXPECT_EQ(runner_sram_dirty(), 0);
    Bytes now = read_file(srm);
    ASSERT_EQ(now.size(), kSramBytes);
    EXPECT_EQ(now[10], 0x42);
    EXPECT_FALSE(testasm::has_temporary(srm));
    // A new file took the name; whoever had the old one open still sees it whole.
    EXPECT_NE(inode(srm), old_inode);
    uint8_t old_byte = 0xFF;
    ASSERT_EQ(pread(old_fd, &old_byte, 1, 10), 1);
    EXPECT_EQ(old_byte, 0);
    close(old_fd);
    EXPECT_EQ(watch(132, 400), "");
}

TEST_F(Sram, ABurstOfWritesIsSavedOnce) {
    setup();
    std::string out;
    for (uint32_t f = 101; f <= 200; ++f) {
        if (f == 101 || f == 110 || f == 120) sram()[f] ^= 1;
        out += watch(f, f);
        if (f < 150) {
            EXPECT_EQ(out, "") << f;
        } else if (f == 150) {
            EXPECT_EQ(out, "[SRAM] flushed 512 bytes to " + srm + "\n");
        }
    }
    EXPECT_EQ(count(out, "flushed"), 1);
}

TEST_F(Sram, AFileOfTheWrongSizeIsKeptBeforeItIsReplaced) {
    Bytes foreign(300, 0xAB);
    write_file(srm, foreign);
    std::memset(sram(), 0x11, kSramBytes);
    EXPECT_EQ(setup(), "[SRAM] IGNORING " + srm +
                           " \xE2\x80\x94 file 300 B != cart SRAM 512 B (truncated/oversized/foreign); starting fresh\n");
    EXPECT_EQ(sram()[0], 0x11);  // the buffer is left as it is
    EXPECT_EQ(read_file(srm), foreign);  // nothing is overwritten yet
    write_file(srm + ".bak", Bytes(5, 1));  // an older backup stays too

    testing::internal::CaptureStderr();
    runner_sram_flush();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[SRAM] kept the earlier " + srm + " as " + srm + ".bak1 before replacing it\n[SRAM] flushed 512 bytes to " +
                       srm + "\n");
    EXPECT_EQ(read_file(srm + ".bak1"), foreign);
    EXPECT_EQ(read_file(srm + ".bak"), Bytes(5, 1));
    EXPECT_EQ(read_file(srm), Bytes(kSramBytes, 0x11));

    // Only the first flush moves a file aside.
    testing::internal::CaptureStderr();
    runner_sram_flush();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[SRAM] flushed 512 bytes to " + srm + "\n");
    EXPECT_FALSE(exists(srm + ".bak2"));
}

// A directory in the temporary file's place makes every open of it fail,
// for any user.
// No file can be made beside `path` while its directory is moved away (a
// name taken by something else no longer stops a write: the temporary then
// takes another name).
std::string dir_of(const std::string& path) { return path.substr(0, path.rfind('/')); }
void block(const std::string& path) { ASSERT_EQ(rename(dir_of(path).c_str(), (dir_of(path) + ".away").c_str()), 0); }
void unblock(const std::string& path) { ASSERT_EQ(rename((dir_of(path) + ".away").c_str(), dir_of(path).c_str()), 0); }

TEST_F(Sram, AFailingFlushReportsOnceAndBacksOff) {
    setup();
    block(srm);
    sram()[0] = 9;
    std::string out = watch(101, 1000);
    EXPECT_EQ(out, "[SRAM] flush failed to open " + srm + "\n");
    EXPECT_EQ(runner_sram_dirty(), 1);
    unblock(srm);
    out = watch(1001, 5000);
    EXPECT_EQ(out, "[SRAM] flushed 512 bytes to " + srm + "\n");
    EXPECT_EQ(runner_sram_dirty(), 0);
    EXPECT_EQ(read_file(srm)[0], 9);

    // After a success a new failure is reported again.
    block(srm);
    sram()[0] = 10;
    EXPECT_EQ(watch(5001, 6000), "[SRAM] flush failed to open " + srm + "\n");
    // An explicit flush (shutdown) still tries at once.
    unblock(srm);
    testing::internal::CaptureStderr();
    runner_sram_flush();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[SRAM] flushed 512 bytes to " + srm + "\n");
}

// A write that fails part-way (the file-size limit stands in for a full
// disk) leaves the previous file whole and no temporary behind.
TEST_F(Sram, AFailedWriteKeepsThePreviousFile) {
    write_file(srm, Bytes(kSramBytes, 0x33));
    setup();
    sram()[0] = 1;
    struct rlimit saved_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string out = watch(101, 400);
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(out, "[SRAM] atomic flush failed: " + srm + "\n");
    EXPECT_EQ(read_file(srm), Bytes(kSramBytes, 0x33));
    EXPECT_FALSE(testasm::has_temporary(srm));
    EXPECT_EQ(runner_sram_dirty(), 1);
}

// After a failure the watch waits before trying again, longer each time:
// 60 passes after the first failure, then 120, doubling up to 3,600.
TEST_F(Sram, TheRetriesComeFurtherApart) {
    setup();
    block(srm);
    sram()[0] = 9;
    EXPECT_EQ(count(watch(101, 131), "failed"), 1);  // first attempt at 131
    EXPECT_EQ(watch(132, 191), "");                   // second at 191, silent
    unblock(srm);                                     // possible from here on
    EXPECT_EQ(watch(192, 310), "");                   // but the next try is at 311
    EXPECT_EQ(watch(311, 311), "[SRAM] flushed 512 bytes to " + srm + "\n");
    // A later failure starts again from the shortest wait.
    block(srm);
    sram()[0] = 10;
    EXPECT_EQ(count(watch(400, 430), "failed"), 1);  // 400 + 30
    unblock(srm);
    EXPECT_EQ(watch(431, 489), "");
    EXPECT_EQ(watch(490, 490), "[SRAM] flushed 512 bytes to " + srm + "\n");
}

TEST_F(Sram, NoWindowNoFile) {
    std::memset(g_rom + 0x1B0, 0, 16);
    machine_init();
    EXPECT_EQ(setup(), "");
    EXPECT_EQ(runner_sram_active(), 0);
    runner_sram_flush();
    EXPECT_EQ(watch(1, 200), "");
    EXPECT_FALSE(exists(srm));
}

TEST(FileReplace, ReplacesWholeOrNotAtAll) {
    std::string dir = testasm::temp_dir();
    std::string path = dir + "/slot.thumb";
    ASSERT_EQ(runner_file_replace_bytes(path.c_str(), "first", 5), 1);
    ino_t first = inode(path);
    ASSERT_EQ(runner_file_replace_bytes(path.c_str(), "second!", 7), 1);
    EXPECT_EQ(read_file(path), Bytes({'s', 'e', 'c', 'o', 'n', 'd', '!'}));
    EXPECT_NE(inode(path), first);
    EXPECT_FALSE(testasm::has_temporary(path));

    // An abandoned write leaves the old file and no temporary.
    RunnerFileReplace r;
    FILE* f = runner_file_replace_begin(&r, path.c_str());
    ASSERT_NE(f, nullptr);
    std::fputs("partial", f);
    runner_file_replace_abort(&r);
    EXPECT_EQ(read_file(path).size(), 7u);
    EXPECT_FALSE(testasm::has_temporary(path));

    // No directory to write in.
    EXPECT_EQ(runner_file_replace_bytes((dir + "/none/x").c_str(), "x", 1), 0);
    EXPECT_EQ(runner_file_replace_begin(&r, std::string(5000, 'a').c_str()), nullptr);
    testasm::run({"rm", "-rf", dir});
}

}  // namespace
