// Choosing, reading and checking the cartridge image: the desktop pickers
// run as fixed argument vectors (fake pickers placed first in PATH), the
// size limits and the identity check.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "asm.h"
#include "crc32.h"
#include "runner_image.h"
#include "runner_paths.h"
#include "test_adapter.h"

namespace {

// A PATH holding only fake pickers, for the length of one test.
class PickerTest : public ::testing::Test {
protected:
    // PATH is narrowed to one empty folder, so a picker installed on the host is never found by
    // name and each test sees just the fakes it writes. The children inherit this PATH too, which
    // is why the fake scripts call outside tools by absolute path, such as /usr/bin/head.
    void SetUp() override {
        dir_ = testasm::temp_dir();
        bin_ = dir_ + "/bin";
        mkdir(bin_.c_str(), 0755);
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not survive a change to the variable.
        const char* p = getenv("PATH");
        old_path_ = p ? p : "";
        setenv("PATH", bin_.c_str(), 1);
    }
    void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }
    // A picker script that records its arguments, prints `out` and exits
    // with `status`.
    void picker(const std::string& name, const std::string& out, int status) {
        // The record goes to dir_/NAME.args, one argument per line, and each run overwrites it, so
        // a test reads the latest call only. `out` is pasted between single quotes and must not
        // contain one. Nothing is added after it, so a line ending has to be part of `out`. The
        // "oops" on stderr must not turn up in the chosen path.
        testasm::write_text(bin_ + "/" + name,
                   "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + dir_ + "/" + name +
                       ".args\"\nprintf '%s' '" + out + "'\necho oops >&2\nexit " + std::to_string(status) + "\n",
                   true);
    }
    std::string dir_, bin_, old_path_;
};

TEST_F(PickerTest, NoPickerInstalled) {
    char out[kRunnerPathMax];
    EXPECT_EQ(runner_pick_image(out, sizeof out), 0);
}

// Three different failures are set up at once, and none may end the search or supply a path. Only
// when osascript is added does the same call succeed.
TEST_F(PickerTest, CancelAndEmptyOutputFallThrough) {
    picker("zenity", "", 1);             // cancelled
    picker("kdialog", "\n", 0);          // empty first line
    picker("qarma", "/some/file.md", 3); // a path but a failing status
    char out[kRunnerPathMax];
    EXPECT_EQ(runner_pick_image(out, sizeof out), 0);
    // After a failed choice the buffer holds an empty string, not the path qarma printed before it
    // exited with 3.
    EXPECT_STREQ(out, "");
    // Both characters of the CR LF ending are cut from the path.
    picker("osascript", "/last/resort.md\r\n", 0);
    ASSERT_EQ(runner_pick_image(out, sizeof out), 1);
    EXPECT_STREQ(out, "/last/resort.md");
    // Two lines in the record mean two arguments: the whole AppleScript expression, spaces and
    // quotes included, is passed as one.
    EXPECT_EQ(testasm::read_text(dir_ + "/osascript.args"),
              "-e\nPOSIX path of (choose file with prompt \"Select Genesis ROM\")\n");
}

// zenity records its arguments and then fails, so a single call goes on to kdialog and checks both
// vectors.
TEST_F(PickerTest, FixedArgumentVectors) {
    picker("zenity", "", 1);
    picker("kdialog", "/x.md\nsecond line\n", 0);
    // The space shows that the folder is passed as one argument: split by a shell, it would fill
    // two lines of the record.
    setenv("HOME", "/home/some one", 1);
    char out[kRunnerPathMax];
    ASSERT_EQ(runner_pick_image(out, sizeof out), 1);
    EXPECT_STREQ(out, "/x.md");
    EXPECT_EQ(testasm::read_text(dir_ + "/zenity.args"),
              "--file-selection\n--title=Select Genesis/Mega Drive ROM\n"
              "--file-filter=Genesis ROMs | *.bin *.md *.gen *.smd *.BIN *.MD *.GEN *.SMD\n"
              "--file-filter=All files | *\n");
    EXPECT_EQ(testasm::read_text(dir_ + "/kdialog.args"),
              "--getopenfilename\n/home/some one\n*.bin *.md *.gen *.smd|Genesis/Mega Drive ROMs\n");
    // With HOME unset the start folder falls back to "/", so kdialog still gets its filter as the
    // third argument.
    unsetenv("HOME");
    ASSERT_EQ(runner_pick_image(out, sizeof out), 1);
    EXPECT_EQ(testasm::read_text(dir_ + "/kdialog.args"), "--getopenfilename\n/\n*.bin *.md *.gen *.smd|Genesis/Mega Drive ROMs\n");
}

TEST_F(PickerTest, PathIsData) {
    // Spaces, quotes and a command substitution stay literal characters of
    // the name: nothing runs them.
    const std::string name = dir_ + "/a b \"c\" 'd' $(touch PWNED) `touch PWNED2`.md";
    // The name is printed from a file, since writing it into the script would let the script's own
    // shell expand the quotes and substitutions.
    testasm::write_text(bin_ + "/zenity", "#!/bin/sh\n/bin/cat \"" + dir_ + "/name.txt\"\n", true);
    testasm::write_text(dir_ + "/name.txt", name + "\n");
    char out[kRunnerPathMax];
    ASSERT_EQ(runner_pick_image(out, sizeof out), 1);
    EXPECT_EQ(std::string(out), name);
    testasm::write_text(name, "image");
    uint8_t* data = nullptr;
    size_t size = 0;
    // Reading back the five bytes of "image" shows that the returned text opens the very file with
    // that literal name.
    ASSERT_EQ(runner_read_image(out, &data, &size), 0);
    EXPECT_EQ(size, 5u);
    free(data);
    struct stat st;
    EXPECT_NE(stat("PWNED", &st), 0);
    EXPECT_NE(stat("PWNED2", &st), 0);
}

TEST_F(PickerTest, LongAndLargeOutput) {
    // A line that does not fit is refused, not shortened; a picker that
    // prints more than a pipe holds still finishes.
    testasm::write_text(bin_ + "/zenity", "#!/bin/sh\n/usr/bin/head -c 300000 /dev/zero | /usr/bin/tr '\\0' 'x'\necho\n", true);
    // 300000 characters on one line against room for 63 and the terminator.
    char out[64];
    EXPECT_EQ(runner_pick_image(out, sizeof out), 0);
    // The path is complete after the first line, but the rest must still be drained: a picker left
    // blocked or killed on a full pipe would not exit with 0, and a failing status discards its
    // path.
    testasm::write_text(bin_ + "/zenity", "#!/bin/sh\necho /ok.md\n/usr/bin/head -c 300000 /dev/zero\n", true);
    ASSERT_EQ(runner_pick_image(out, sizeof out), 1);
    EXPECT_STREQ(out, "/ok.md");
}

// Each step adds a source that outranks those already there, which stay in place: first the
// picker, then brmk.md beside the executable, then the argument.
TEST_F(PickerTest, ChoiceOrder) {
    // The executable's folder must be set first: the usage text quotes it, and brmk.md is looked
    // for there.
    ASSERT_EQ(runner_set_exe_dir_text((dir_ + "/").c_str()), 1);
    char out[kRunnerPathMax];
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_choose_image(nullptr, "./brmk", out, sizeof out), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Usage: ./brmk <rom.bin>  (or install zenity/kdialog for a file picker)\n"
              "Without <rom.bin>, brmk.md beside the executable (in " +
                  dir_ + "/) is used when it is there.\n");
    picker("qarma", "/picked.md", 0);
    ASSERT_EQ(runner_choose_image(nullptr, "./brmk", out, sizeof out), 1);
    EXPECT_STREQ(out, "/picked.md");
    testasm::write_text(dir_ + "/brmk.md", "x");
    ASSERT_EQ(runner_choose_image(nullptr, "./brmk", out, sizeof out), 1);
    EXPECT_EQ(std::string(out), dir_ + "/brmk.md");
    // The test never creates given.bin, so an explicit argument is handed back as it stands, and a
    // bad one is left for the reading step to report.
    ASSERT_EQ(runner_choose_image("given.bin", "./brmk", out, sizeof out), 1);
    EXPECT_STREQ(out, "given.bin");
}

// `status` is the result of runner_read_image, where 0 means success, unlike the picking and
// identity calls, which return 1 for it. `message` is the exact stderr text, empty on success.
struct ReadCase {
    size_t bytes;
    int status;
    const char* message;
};

// Sizes from 1 byte to 0x800000 (8388608, 8 MiB) are accepted, both ends included; 0 and 8388609
// are the nearest refused values.
TEST(ImageRead, SizeLimits) {
    const std::string dir = testasm::temp_dir();
    const ReadCase cases[] = {
        {0, 1, "ROM size out of range: 0 bytes\n"},
        {1, 0, ""},
        {0x800000, 0, ""},
        {0x800001, 1, "ROM size out of range: 8388609 bytes\n"},
        {9 * 1024 * 1024, 1, "ROM size out of range: 9437184 bytes\n"},
    };
    for (const ReadCase& k : cases) {
        const std::string p = dir + "/img.bin";
        testasm::write_text(p, std::string(k.bytes, '\x5A'));
        uint8_t* data = nullptr;
        size_t size = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(runner_read_image(p.c_str(), &data, &size), k.status) << k.bytes;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.message);
        if (k.status == 0) {
            EXPECT_EQ(size, k.bytes);
            // The last byte shows that the file was read to its end.
            EXPECT_EQ(data[k.bytes - 1], 0x5A);
        }
        // The caller owns the buffer and releases it with free. It starts as null for each case,
        // and freeing null does nothing.
        free(data);
    }
    uint8_t* data = nullptr;
    size_t size = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_read_image((dir + "/missing.bin").c_str(), &data, &size), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "fopen: No such file or directory\n");
    // A directory opens for reading and seeks to a meaningless size; a FIFO
    // would block the start-up until something writes to it.
    const std::string fifo = dir + "/pipe.md";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& p : {dir, fifo}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(runner_read_image(p.c_str(), &data, &size), 1) << p;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ROM path is not a regular file: " + p + "\n");
        // The pointer is still null after the missing file, the folder and the FIFO, so a refused
        // read leaves nothing to release.
        EXPECT_EQ(data, nullptr);
    }
}

// The image is 0x200000 bytes (2097152), the size the adapter expects, so the first checks turn on
// the CRC alone. The adapter's spec is shared state, reset at both ends of the test.
TEST(ImageIdentity, SizeThenCrc) {
    testadapter::reset();
    std::vector<uint8_t> image(0x200000, 0);
    image[0x1234] = 0x42;
    const uint32_t crc = crc32_update(0, image.data(), image.size());
    testadapter::spec.expected_rom_crc32 = crc;
    EXPECT_EQ(runner_check_identity(image.data(), image.size()), 1);

    image[0x1234] = 0x43;  // one changed byte
    const uint32_t other = crc32_update(0, image.data(), image.size());
    char want[512];
    snprintf(want, sizeof want,
             "ROM identity mismatch for Test Cartridge: CRC32=%08X, expected=%08X. Refusing to execute "
             "address-specific recompiled code.\n",
             other, crc);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_check_identity(image.data(), image.size()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), want);

    // A build that records no CRC-32 (the placeholder 0) says so after the
    // mismatch line, and how to configure it.
    testadapter::spec.expected_rom_crc32 = 0;
    // An expected value of 0 does not switch the check off: the image is still refused.
    snprintf(want, sizeof want,
             "ROM identity mismatch for Test Cartridge: CRC32=%08X, expected=00000000. Refusing to execute "
             "address-specific recompiled code.\n"
             "This build records no expected CRC-32 (the placeholder 00000000): configure it with "
             "-DBRMK_ROM_CRC32=<the CRC-32 of your own dump of the cartridge> and build again.\n",
             other);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_check_identity(image.data(), image.size()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), want);
    testadapter::spec.expected_rom_crc32 = crc;

    // The extra byte changes the CRC as well, yet only the size line is printed, so the size is
    // compared first and ends the check.
    image.push_back(0);  // 2 MiB + 1 byte
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_check_identity(image.data(), image.size()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ROM identity mismatch for Test Cartridge: size=2097153, expected=2097152. Refusing to execute "
              "address-specific recompiled code.\n");
    testadapter::reset();
}

}  // namespace
