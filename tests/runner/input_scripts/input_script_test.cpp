// The input-script player: loading (comments, numbers, buttons, players,
// limits and every refusal with its line number), the pad masks frame by
// frame, memory waits, assertions and writes, file requests, the exit
// request, and a failed assertion ending the process with its crash report
// after the front end's shutdown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "asm.h"
#include "crash_report.h"
#include "input_script.h"

namespace {

// Bytes this process has read from files so far ("rchar" of /proc/self/io).
long long bytes_read() {
    // Each line of the file is a key such as "rchar:" followed by one number, so extracting a word
    // and then a number walks it pair by pair. The count is cumulative for the whole process, so
    // callers compare two readings. The result is -1 when the file cannot be opened or has no such
    // key.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}

// A little memory for the callbacks: 64 KB indexed by the address's low 16
// bits, big-endian words, and a log of the writes made.
uint8_t s_mem[0x10000];
// Entries have the form "width:address=value" in decimal: writing AB to FF0100 logs
// "8:16711936=171". SetUp empties the list before each test.
std::vector<std::string> s_writes;

// The mask drops the upper address bits, so script address FF1234 and index 0x1234 in s_mem are
// the same byte. Tests rely on this when they set or check memory directly.
uint8_t mem_read8(uint32_t a) { return s_mem[a & 0xFFFF]; }
// High byte first. The second index is masked again, so a read at FFFF takes its low byte from
// index 0 instead of running past the array.
uint16_t mem_read16(uint32_t a) {
    return static_cast<uint16_t>(s_mem[a & 0xFFFF] << 8 | s_mem[(a + 1) & 0xFFFF]);
}
void mem_write8(uint32_t a, uint8_t v) {
    s_mem[a & 0xFFFF] = v;
    s_writes.push_back("8:" + std::to_string(a) + "=" + std::to_string(v));
}
void mem_write16(uint32_t a, uint16_t v) {
    s_mem[a & 0xFFFF] = static_cast<uint8_t>(v >> 8);
    s_mem[(a + 1) & 0xFFFF] = static_cast<uint8_t>(v);
    s_writes.push_back("16:" + std::to_string(a) + "=" + std::to_string(v));
}
// Built from two word writes, high word first: DEADBEEF at FF0104 puts DEAD at 0x104 and BEEF at
// 0x106. One call therefore leaves three log entries, two starting with "16:" and then the one
// starting with "32:".
void mem_write32(uint32_t a, uint32_t v) {
    mem_write16(a, static_cast<uint16_t>(v >> 16));
    mem_write16(a + 2, static_cast<uint16_t>(v));
    s_writes.push_back("32:" + std::to_string(a) + "=" + std::to_string(v));
}

// The player keeps its script, masks and requests behind free functions, outside the fixture, so
// state would carry over from test to test. The fixture resets it on both sides of a test by
// loading a null path, and gives each test a directory for its script files.
class InputScript : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = testasm::temp_dir();
        // Memory waits and assertions compare against these bytes, so a value left by an earlier
        // test could let a wait through or fail an assertion.
        std::memset(s_mem, 0, sizeof s_mem);
        s_writes.clear();
        input_script_load(nullptr);
    }
    void TearDown() override {
        // Dropping the script here too leaves the player idle for whatever runs next in this
        // process.
        input_script_load(nullptr);
        std::filesystem::remove_all(dir);
    }
    // The same file is overwritten on each call, so only the latest script exists on disk. Binary
    // mode keeps CR-LF, NUL and byte-order-mark bytes as given. The temporary stream is destroyed
    // at the end of its statement, which flushes and closes the file before the path is handed to
    // the loader.
    std::string write(const std::string& text) {
        const std::string path = dir + "/script.txt";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Loads the text; `err` gets what the loader printed.
    int load(const std::string& text, std::string* err = nullptr) {
        const std::string path = write(text);
        // GoogleTest allows one standard error capture at a time and aborts on a second. load()
        // and masks() each open their own, so neither may be called while a test has a capture
        // running.
        testing::internal::CaptureStderr();
        const int ok = input_script_load(path.c_str());
        const std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        return ok;
    }
    // Runs one frame with the callbacks above. The frame number is supplied by the caller and is
    // what the player prints in its messages.
    static void tick(uint64_t frame) {
        input_script_tick(frame, mem_read8, mem_read16, mem_write8, mem_write16, mem_write32);
    }
    // Ticks frames 1..n; entry f is player p's mask after tick f, which is
    // what frame f + 1 sees (entry 0: before any tick).
    static std::vector<int> masks(int n, int p = 0) {
        // The result has n + 1 entries because the mask before the first tick is stored too. Frame
        // numbers start again at 1 on each call, but the script goes on from where it stood unless
        // load() ran in between.
        std::vector<int> m{input_script_player_mask(p)};
        // Some directives print a line when they run. That text is thrown away here, so a test
        // that checks it has to call tick() under its own capture.
        testing::internal::CaptureStderr();
        for (int f = 1; f <= n; ++f) {
            tick(static_cast<uint64_t>(f));
            m.push_back(input_script_player_mask(p));
        }
        testing::internal::GetCapturedStderr();
        return m;
    }
    // Frames (1-based, the frame that sees the mask) on which `bit` is down.
    static std::vector<int> frames_down(const std::vector<int>& m, int bit) {
        std::vector<int> out;
        // Entry i is what frame i + 1 sees, hence the added one: a button pressed in tick 1 sets
        // entry 1 and is reported as frame 2. With masks(7) the frames covered are 1 to 8.
        for (size_t i = 0; i < m.size(); ++i) {
            if (m[i] & bit) out.push_back(static_cast<int>(i) + 1);
        }
        return out;
    }
};

// ---------------------------------------------------------------------------
// Loading.

struct ParseCase {
    const char* name;
    // A std::string and not a character pointer, because one case holds a NUL in the middle of its
    // text.
    std::string text;
    // The loop tests this only for zero or not zero. The line number itself is checked through the
    // message text, where that names it.
    int error_line;  // 0 = loads
    const char* message;  // expected on standard error (a part of it)
};

TEST_F(InputScript, LoadAcceptsAndRefusesLines) {
    const std::string long_keyword = std::string(64, 'W') + "\n";
    // "WAIT 1 " is 7 characters, the padding 246 and the "#" one more, which makes exactly 254.
    // The next string has one space more and reaches 255. Comment and padding count towards the
    // limit, although they add nothing to the directive.
    const std::string at_limit = "WAIT 1 " + std::string(254 - 8, ' ') + "#\n";
    const std::string over_limit = "WAIT 1 " + std::string(255 - 8, ' ') + "#\nWAIT 1\n";
    // The same 254 characters followed by CR-LF still load, so the carriage return is not counted
    // as part of the line.
    const std::string crlf_limit = "WAIT 1 " + std::string(254 - 8, ' ') + "#\r\nWAIT 2\r\n";
    // The explicit length is what carries the text past the NUL; without it the string would end
    // at "WAIT 2" and the case would test nothing.
    const std::string nul_line = std::string("WAIT 1\nWAIT 2\0junk\nWAIT 3\n", 24);
    // "every keyword" has 22 lines but loads 21 directives, because PLAYER is settled during
    // loading and not counted. Two number notations are in play: counts and exit codes follow C
    // prefixes (0x10 is 16, 010 is 8, 08 is refused), while addresses and memory values are
    // hexadecimal with or without 0x, so the byte value 100 means 256 and is out of range.
    // 4294967301 is 2^32 + 5, which would turn into a plausible 5 if it were cut to 32 bits.
    const ParseCase cases[] = {
        {"every keyword", "WAIT 3\nHOLD START\nRELEASE\nRELEASE A\nPRESS B 2\nASSERT_RAM8 ff0000 1\n"
                          "WAIT_RAM8 0xFF0001 2\nASSERT_RAM16 FF0002 0x1234\nWAIT_RAM16 ff0004 5\n"
                          "WRITE_RAM8 FF0006 7\nWRITE_RAM16 FF0008 0xBEEF\nWRITE_RAM32 ff000a DEADBEEF\n"
                          "SCREENSHOT\nSCREENSHOT a.png\nSAVE_STATE s.bin\nLOAD_STATE s.bin\nDUMP_RAM r.bin\n"
                          "DUMP_VRAM v.bin\nEXIT\nEXIT 0x10\nPLAYER 6\nPRESS UP 010\n",
         0, "loaded 21 directives"},
        {"comments, blanks, CR-LF", "# only a comment\n\n   \t\nWAIT 1 # trailing comment\r\n  HOLD UP\r\n", 0,
         "loaded 2 directives"},
        {"empty file", "", 0, "loaded 0 directives"},
        {"line at the length limit", at_limit, 0, "loaded 1 directives"},
        {"CR-LF line at the length limit", crlf_limit, 0, "loaded 2 directives"},
        {"line over the length limit", over_limit, 1, "line longer than 254 bytes"},
        {"unknown keyword", "WAIT 1\nJUMP 3\n", 2, "parse error at line 2: JUMP 3"},
        {"unknown button", "\n\nHOLD X\n", 3, "parse error at line 3: HOLD X"},
        {"too few arguments", "PRESS A\n", 1, "parse error at line 1: PRESS A"},
        {"missing path", "SAVE_STATE\n", 1, "parse error at line 1: SAVE_STATE"},
        {"address with a dollar sign", "ASSERT_RAM8 $FF0000 1\n", 1, "parse error at line 1: ASSERT_RAM8 $FF0000 1"},
        {"value with a dollar sign", "WRITE_RAM8 FF0000 $10\n", 1, "parse error at line 1"},
        {"hex prefix without digits", "WRITE_RAM8 0x 1\n", 1, "parse error at line 1"},
        {"count without digits", "WAIT 0x\n", 1, "parse error at line 1: WAIT 0x"},
        {"count that is not a number", "WAIT soon\n", 1, "parse error at line 1"},
        {"count with trailing characters", "WAIT 10frames\n", 1, "parse error at line 1"},
        {"octal count with a decimal digit", "WAIT 08\n", 1, "parse error at line 1"},
        {"negative exit code", "EXIT -1\n", 1, "parse error at line 1: EXIT -1"},
        {"address with trailing characters", "WAIT_RAM16 FF00G0 1\n", 1, "parse error at line 1"},
        {"player 7", "PLAYER 7\n", 1, "parse error at line 1: PLAYER 7"},
        {"player with two digits", "PLAYER 12\n", 1, "parse error at line 1"},
        {"player without argument", "PLAYER\n", 1, "parse error at line 1: PLAYER"},
        {"player with two arguments", "PLAYER 1 2\n", 1, "parse error at line 1"},
        {"comment removed from the quoted line", "  HOLD JUMP  # press it\n", 1,
         "parse error at line 1: HOLD JUMP\n"},
        {"over-long keyword", long_keyword, 1, "parse error at line 1"},
        // Every number within its range, nothing after the arguments.
        {"count beyond 32 bits", "WAIT 4294967301\n", 1, "parse error at line 1: WAIT 4294967301"},
        {"count at 32 bits", "WAIT 4294967295\nPRESS A 0xFFFFFFFF\n", 0, "loaded 2 directives"},
        {"press count beyond 32 bits", "PRESS A 0x100000000\n", 1, "parse error at line 1"},
        {"trailing token after a count", "WAIT 5 junk\n", 1, "parse error at line 1: WAIT 5 junk"},
        {"trailing token after a button", "HOLD A B\n", 1, "parse error at line 1"},
        {"trailing token after RELEASE's button", "RELEASE A B\n", 1, "parse error at line 1"},
        {"trailing token after a memory value", "ASSERT_RAM8 FF0000 1 2\n", 1, "parse error at line 1"},
        {"address beyond 24 bits", "WRITE_RAM8 1FF0000 1\n", 1, "parse error at line 1"},
        {"byte value beyond 8 bits", "WRITE_RAM8 FF0000 100\n", 1, "parse error at line 1"},
        {"word value beyond 16 bits", "WAIT_RAM16 FF0000 10000\n", 1, "parse error at line 1"},
        {"long value beyond 32 bits", "WRITE_RAM32 FF0000 100000000\n", 1, "parse error at line 1"},
        {"exit status 255", "EXIT 255\n", 0, "loaded 1 directives"},
        {"exit status 256", "EXIT 256\n", 1, "parse error at line 1: EXIT 256"},
        {"trailing token after the exit status", "EXIT 0 1\n", 1, "parse error at line 1"},
        {"a NUL character", nul_line, 2, "parse error at line 2: line holds a NUL character"},
        {"a UTF-8 byte-order mark before the first line", "\xEF\xBB\xBFWAIT 1\nHOLD A\n", 0, "loaded 2 directives"},
        {"a byte-order mark after the start", "WAIT 1\n\xEF\xBB\xBFWAIT 1\n", 2, "parse error at line 2"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        const int ok = load(c.text, &err);
        EXPECT_EQ(ok, c.error_line == 0 ? 1 : 0);
        // The return value and the active state have to agree: a refused script must not leave the
        // lines before the bad one ready to run.
        EXPECT_EQ(input_script_active(), c.error_line == 0);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        if (c.error_line) {
            // A refusal must not also report success, which would happen if the loader printed its
            // summary before it had gone through all lines.
            EXPECT_EQ(err.find("loaded"), std::string::npos);
        }
    }
}

// Keywords and buttons read only as written, in capitals: a line that
// spells one otherwise ("hold START", "HOLD start", "Wait 3") is no
// directive, and the load stops naming its line, for every keyword and
// every button.
TEST_F(InputScript, KeywordsAndButtonsAreTakenOnlyAsWritten) {
    // Each entry has valid arguments for its keyword, so that the spelling is the one thing left
    // to refuse. An entry with a wrong argument would pass this test for the wrong reason.
    const char* lines[] = {
        // Keywords.
        "hold START", "Hold START", "wait 3", "release", "press B 2", "player 2", "Player 2",
        "assert_ram8 FF0000 1", "wait_ram8 FF0000 1", "assert_ram16 FF0000 1", "wait_ram16 FF0000 1",
        "write_ram8 FF0000 1", "write_ram16 FF0000 1", "write_ram32 FF0000 1", "screenshot", "save_state s.bin",
        "load_state s.bin", "dump_ram r.bin", "dump_vram v.bin", "exit", "Exit 0",
        // Buttons.
        "HOLD start", "HOLD Start", "RELEASE a", "PRESS b 2", "HOLD c", "HOLD up", "HOLD down", "HOLD left",
        "HOLD right",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::string err;
        EXPECT_EQ(load(std::string("WAIT 1\n") + line + "\n", &err), 0);
        EXPECT_FALSE(input_script_active());
        EXPECT_NE(err.find(std::string("parse error at line 2: ") + line + "\n"), std::string::npos) << err;
    }
}

TEST_F(InputScript, LoadFailuresLeaveNoScript) {
    testing::internal::CaptureStderr();
    // A null path means no script was asked for: the result is 0 as for a failure, but nothing is
    // printed.
    EXPECT_EQ(input_script_load(nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const std::string missing = dir + "/none.txt";
    testing::internal::CaptureStderr();
    EXPECT_EQ(input_script_load(missing.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "input_script: cannot open '" + missing + "'\n");
    EXPECT_FALSE(input_script_active());

    // A good script, then a bad one: nothing of the first survives.
    ASSERT_EQ(load("PLAYER 2\nHOLD A\n"), 1);
    // The second argument is a zero-based index, so 1 reads the pad that the script calls PLAYER
    // 2. The tick has to run first, since HOLD sets the mask when it executes and not at load.
    masks(1, 1);
    EXPECT_EQ(input_script_player_mask(1), 64);
    ASSERT_EQ(load("HOLD A\nBOGUS\n"), 0);
    EXPECT_FALSE(input_script_active());
    // The failed load clears the pad masks and the used flags as well as the directives; otherwise
    // button A would stay down with no script to release it.
    EXPECT_EQ(input_script_player_mask(1), 0);
    EXPECT_FALSE(input_script_player_used(1));
}

// A line longer than the limit is refused as soon as the limit is passed:
// a script of one endless line (here a sparse gigabyte) is not read to its
// end first. What the process read is counted by the system.
TEST_F(InputScript, AnEndlessLineIsRefusedWithoutReadingIt) {
    const std::string path = dir + "/endless.txt";
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "WAIT 1\nWAIT", 11, 0), 11);
    ASSERT_EQ(ftruncate(fd, 1ll << 30), 0);
    close(fd);
    const long long before = bytes_read();
    testing::internal::CaptureStderr();
    EXPECT_EQ(input_script_load(path.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "input_script: parse error at line 2: line longer than 254 bytes\n");
    // One MiB leaves room for buffered reading and for the test's own reads of the counter and the
    // captured text, yet is about a thousandth of the file.
    EXPECT_LT(bytes_read() - before, 1 << 20);
}

// A long recorded play: a million directives (half a million frames, each
// pressing a button for one frame and waiting, with a file action near the
// end) load, and the player runs them to their last one. The directives are
// held in memory in proportion to the script, not in a fixed table.
TEST_F(InputScript, AMillionDirectivesLoadAndRun) {
    constexpr int kFrames = 500000;
    std::string text;
    // A starting size: a frame with a one-letter button takes 17 bytes ("PRESS A 1" and "WAIT 1"
    // with their newlines), a START frame 21, and the string grows for the rest.
    text.reserve(static_cast<size_t>(kFrames) * 17);
    const char* buttons[] = {"A", "B", "C", "START"};
    for (int f = 0; f < kFrames; ++f) {
        text += "PRESS ";
        text += buttons[f & 3];
        text += " 1\nWAIT 1\n";
    }
    text += "SAVE_STATE the end.bin\nEXIT 5\n";
    std::string err;
    ASSERT_EQ(load(text, &err), 1);
    // Two directives for each of the 500000 frames plus SAVE_STATE and EXIT give 1000002.
    EXPECT_EQ(err, "input_script: loaded 1000002 directives from " + dir + "/script.txt\n");
    // Mask bits in the same order as the button names above, so index (f - 1) & 3 gives the bit of
    // the button pressed in tick f.
    const int bits[] = {64, 16, 32, 128};
    testing::internal::CaptureStderr();
    for (int f = 1; f <= kFrames; ++f) {
        tick(static_cast<uint64_t>(f));
        // Samples ticks 1, 99992, 199983 and so on, six in all. The step leaves remainder 3 when
        // divided by 4, so the samples move through all four buttons and do not meet the same one
        // each time.
        if (f % 99991 == 1) {
            ASSERT_EQ(input_script_player_mask(0), bits[(f - 1) & 3]) << f;
        }
    }
    // After tick 500000 the last WAIT 1 still holds the script, so SAVE_STATE and EXIT run
    // together one tick later, at frame 500001.
    EXPECT_FALSE(input_script_should_exit());
    tick(kFrames + 1);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(input_script_should_exit());
    EXPECT_EQ(input_script_exit_code(), 5);
    char path[260];
    ASSERT_TRUE(input_script_take_save_state(path, sizeof path));
    EXPECT_STREQ(path, "the end.bin");
    EXPECT_NE(out.find("[input_script] EXIT 5 at frame 500001\n"), std::string::npos);
}

TEST_F(InputScript, LoadMessageNamesCountAndPath) {
    const std::string path = write("WAIT 1\nWAIT 2\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(input_script_load(path.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "input_script: loaded 2 directives from " + path + "\n");
}

// ---------------------------------------------------------------------------
// Pads.

TEST_F(InputScript, HoldWaitRelease) {
    ASSERT_EQ(load("WAIT 5\nHOLD START\nWAIT 10\nRELEASE START\n"), 1);
    // The hold runs at tick 6, so frames 7 to 16 see Start.
    const auto down = frames_down(masks(20), 128);
    // WAIT 10 starts in tick 6, so the release runs in tick 16. Frame 16 still sees the mask left
    // by tick 15, and frame 17 is the first without Start.
    ASSERT_EQ(down.size(), 10u);
    EXPECT_EQ(down.front(), 7);
    EXPECT_EQ(down.back(), 16);
}

TEST_F(InputScript, TimedPresses) {
    // A press made in tick t for n frames is seen by frames t + 1 to t + n. In the first case WAIT
    // 2 lets the press run in tick 3, so frame 4 alone sees it. In the cancelled timer case DOWN
    // goes up in tick 2 and is held again from tick 3; had the five-frame timer survived, it would
    // have lifted the button again at frame 7.
    struct Case {
        const char* name;
        const char* text;
        int bit;
        std::vector<int> frames;
    } cases[] = {
        {"one-frame press", "WAIT 2\nPRESS A 1\n", 64, {4}},
        {"press ends while the script waits", "PRESS B 3\nWAIT 100\n", 16, {2, 3, 4}},
        {"hold under a running press keeps it down", "PRESS C 2\nHOLD C\n", 32, {2, 3, 4, 5, 6, 7, 8}},
        {"press of 0 frames releases", "HOLD UP\nWAIT 2\nPRESS UP 0\n", 1, {2, 3}},
        {"release without a button clears every button", "HOLD LEFT\nPRESS RIGHT 5\nWAIT 2\nRELEASE\n", 4, {2, 3}},
        {"timer cancelled by release", "PRESS DOWN 5\nWAIT 1\nRELEASE DOWN\nWAIT 1\nHOLD DOWN\n", 2,
         {2, 4, 5, 6, 7, 8}},
        {"WAIT 0 does not stop; two WAITs add up", "WAIT 0\nWAIT 2\nWAIT 3\nPRESS A 1\n", 64, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load(c.text), 1);
        // Seven ticks show frames 1 to 8, so a list that runs up to 8 means the button was still
        // down at the end. Each load starts the script afresh, with no wait or timer from the case
        // before.
        EXPECT_EQ(frames_down(masks(7), c.bit), c.frames);
    }
    // The table looks at one bit per case, so the same script is loaded again to check RIGHT (8).
    // Its press would last to frame 6, but the bare RELEASE in tick 3 ends it together with LEFT.
    ASSERT_EQ(load("HOLD LEFT\nPRESS RIGHT 5\nWAIT 2\nRELEASE\n"), 1);
    EXPECT_EQ(frames_down(masks(7), 8), (std::vector<int>{2, 3}));
}

TEST_F(InputScript, Players) {
    ASSERT_EQ(load("HOLD A\nPLAYER 3\nHOLD B\nPRESS C 2\nPLAYER 2\n"), 1);
    // PLAYER marks at load time, HOLD and PRESS when they run.
    EXPECT_FALSE(input_script_player_used(0));
    // PLAYER 2 stands last, with no button after it, and still marks its pad as used. Script
    // numbers start at 1 and the functions count from 0, so PLAYER 2 is index 1 and PLAYER 3 is
    // index 2.
    EXPECT_TRUE(input_script_player_used(1));
    EXPECT_TRUE(input_script_player_used(2));
    EXPECT_FALSE(input_script_player_used(3));
    masks(1);
    EXPECT_TRUE(input_script_player_used(0));
    EXPECT_EQ(input_script_player_mask(0), 64);
    // Only the first pad's mask is given here: bits 16 and 32, which index 2 holds at the same
    // moment, are not in it.
    EXPECT_EQ(input_script_held_mask(), 64);
    EXPECT_EQ(input_script_player_mask(1), 0);
    EXPECT_EQ(input_script_player_mask(2), 16 | 32);
    // Valid indexes are 0 to 5. Values on either side of that range must read as an unused pad
    // with nothing pressed.
    for (int p : {-1, 6, 100}) {
        EXPECT_EQ(input_script_player_mask(p), 0);
        EXPECT_FALSE(input_script_player_used(p));
    }
    input_script_load(nullptr);
    EXPECT_EQ(input_script_player_mask(0), 0);
    EXPECT_EQ(input_script_held_mask(), 0);
    EXPECT_FALSE(input_script_player_used(2));
}

TEST_F(InputScript, MasksPersistAfterTheLastDirective) {
    ASSERT_EQ(load("HOLD RIGHT\n"), 1);
    EXPECT_EQ(frames_down(masks(5), 8), (std::vector<int>{2, 3, 4, 5, 6}));
    // A script that has run out still counts as active, and its last hold remains in force until
    // another load replaces it.
    EXPECT_TRUE(input_script_active());
}

// ---------------------------------------------------------------------------
// Memory.

TEST_F(InputScript, WaitRamHoldsTheScript) {
    ASSERT_EQ(load("WAIT_RAM8 FF1234 5\nWAIT_RAM16 0xFF2000 0x1234\nHOLD A\n"), 1);
    // Memory is all zero, so the first wait is not met and HOLD A is not reached.
    EXPECT_EQ(frames_down(masks(3), 64), std::vector<int>{});
    s_mem[0x1234] = 5;
    // The first wait is now met, but the script stops at the second, whose word is still 0. A wait
    // depends on the memory contents and not on the frame number, so it does no harm that masks()
    // counts from 1 again.
    EXPECT_EQ(frames_down(masks(2), 64), std::vector<int>{});
    // High byte first, to match mem_read16: 12 then 34 makes the word 0x1234 that the script waits
    // for.
    s_mem[0x2000] = 0x12;
    s_mem[0x2001] = 0x34;
    testing::internal::CaptureStderr();
    tick(6);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(input_script_player_mask(0), 64);
}

TEST_F(InputScript, AssertionsThatHold) {
    s_mem[0x0010] = 0x01;
    s_mem[0x0020] = 0xAB;
    s_mem[0x0021] = 0xCD;
    ASSERT_EQ(load("ASSERT_RAM8 FF0010 01\nASSERT_RAM16 FF0020 0xABCD\nHOLD B\n"), 1);
    masks(1);
    // HOLD B comes after both assertions, so its bit (16) after a single tick shows that each one
    // passed and that neither used up a frame.
    EXPECT_EQ(input_script_player_mask(0), 16);
}

TEST_F(InputScript, WritesAndTheirLines) {
    ASSERT_EQ(load("WAIT 2\nWRITE_RAM8 FF0100 AB\nWRITE_RAM16 FF0102 0x2345\nWRITE_RAM32 FF0104 DEADBEEF\n"), 1);
    testing::internal::CaptureStderr();
    // WAIT 2 lets the script continue in tick 3, where all three writes run together. That is why
    // each expected line names frame 3.
    for (int f = 1; f <= 3; ++f) tick(static_cast<uint64_t>(f));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[input_script] WRITE_RAM8 at frame 3 ($FF0100=$AB)\n"
              "[input_script] WRITE_RAM16 at frame 3 ($FF0102=$2345)\n"
              "[input_script] WRITE_RAM32 at frame 3 ($FF0104=$DEADBEEF)\n");
    EXPECT_EQ(s_mem[0x100], 0xAB);
    EXPECT_EQ(mem_read16(0x102), 0x2345);
    EXPECT_EQ(mem_read16(0x104), 0xDEAD);
    EXPECT_EQ(mem_read16(0x106), 0xBEEF);
}

TEST_F(InputScript, MissingCallbacks) {
    // Reads give 0, writes are skipped but still reported.
    ASSERT_EQ(load("ASSERT_RAM8 FF0000 0\nWAIT_RAM16 FF0000 0\nWRITE_RAM8 FF0000 5\nHOLD A\n"), 1);
    // With a real read callback this 7 would make ASSERT_RAM8 FF0000 0 fail and end the process.
    // The test passes because a null callback reads as 0.
    s_mem[0] = 7;
    testing::internal::CaptureStderr();
    input_script_tick(1, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[input_script] WRITE_RAM8 at frame 1 ($FF0000=$05)\n");
    // Still 7, although the printed line announces a write of 5: the message comes out whether or
    // not there is a callback to do the write.
    EXPECT_EQ(s_mem[0], 7);
    EXPECT_EQ(input_script_player_mask(0), 64);
}

// ---------------------------------------------------------------------------
// Requests and the end of the run.

TEST_F(InputScript, FileRequests) {
    ASSERT_EQ(load("SCREENSHOT\nSCREENSHOT shot#2.png\nSAVE_STATE /tmp/s.bin\nLOAD_STATE my save.bin  \n"
                   "DUMP_RAM ram.bin\nDUMP_VRAM vram.bin\nSAVE_STATE second.bin\nWAIT 1\nSCREENSHOT later.png\n"),
              1);
    testing::internal::CaptureStderr();
    // The first tick is given frame 4 on purpose of the message check: the printed number is the
    // argument, not a count of ticks made.
    tick(4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[input_script] SCREENSHOT requested at frame 4 (path=screenshot.png)\n"
              "[input_script] SCREENSHOT requested at frame 4 (path=shot)\n"
              "[input_script] SAVE_STATE requested at frame 4 (path=/tmp/s.bin)\n"
              "[input_script] LOAD_STATE requested at frame 4 (path=my save.bin)\n"
              "[input_script] DUMP_RAM requested at frame 4 (path=ram.bin)\n"
              "[input_script] DUMP_VRAM requested at frame 4 (path=vram.bin)\n"
              "[input_script] SAVE_STATE requested at frame 4 (path=second.bin)\n");
    char out[260];
    // Two screenshots in one tick are both kept, in order; "#" cut the path.
    ASSERT_TRUE(input_script_take_screenshot(out, sizeof out));
    EXPECT_STREQ(out, "screenshot.png");
    ASSERT_TRUE(input_script_take_screenshot(out, sizeof out));
    EXPECT_STREQ(out, "shot");
    EXPECT_FALSE(input_script_take_screenshot(out, sizeof out));
    // A size of 5 leaves room for four characters and the terminator, so "/tmp/s.bin" arrives as
    // "/tmp". The request is used up even so, and the next take returns the second path.
    ASSERT_TRUE(input_script_take_save_state(out, 5));
    EXPECT_STREQ(out, "/tmp");
    ASSERT_TRUE(input_script_take_save_state(out, sizeof out));
    EXPECT_STREQ(out, "second.bin");
    EXPECT_FALSE(input_script_take_save_state(out, sizeof out));
    // A path is the rest of the line as written, inner spaces included.
    ASSERT_TRUE(input_script_take_load_state(out, sizeof out));
    EXPECT_STREQ(out, "my save.bin");
    // A null buffer still takes the request off the queue and reports success, so a caller cannot
    // ask again for the same path.
    ASSERT_TRUE(input_script_take_ram_dump(nullptr, sizeof out));  // dropped
    EXPECT_FALSE(input_script_take_ram_dump(out, sizeof out));
    strcpy(out, "unchanged");
    // With size 0 not even a terminator may be written, which the unchanged text below confirms.
    // The request is consumed all the same.
    ASSERT_TRUE(input_script_take_vram_dump(out, 0));  // dropped
    EXPECT_STREQ(out, "unchanged");
    EXPECT_FALSE(input_script_take_vram_dump(out, sizeof out));

    testing::internal::CaptureStderr();
    // WAIT 1 held the last SCREENSHOT back until this tick. It arrives in a queue that had already
    // been emptied, so requests still work after that.
    tick(5);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(input_script_take_screenshot(out, sizeof out));
    EXPECT_STREQ(out, "later.png");
}

TEST_F(InputScript, ADirectoryOrAFifoIsNoScript) {
    const std::string fifo = dir + "/fifo.txt";
    // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang the test
    // here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir, fifo}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(input_script_load(path.c_str()), 0);  // returns at once: the FIFO is not waited on
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "input_script: cannot open '" + path + "': not a regular file\n");
        EXPECT_FALSE(input_script_active());
    }
}

TEST_F(InputScript, ExitRequest) {
    struct Case {
        const char* text;
        // The codes show the number notation: 0x10 is 16, 017 is octal and gives 15, and EXIT
        // without an argument gives 0.
        int code;
    } cases[] = {{"WAIT 3\nEXIT 0x10\nHOLD A\n", 16}, {"WAIT 3\nEXIT\nHOLD A\n", 0}, {"WAIT 3\nEXIT 017\n", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(load(c.text), 1);
        EXPECT_FALSE(input_script_should_exit());
        // The front end ends the process at the first tick that asks, so
        // nothing after EXIT ever runs.
        testing::internal::CaptureStderr();
        // WAIT 3 brings EXIT to tick 4, where the loop stops. The limit of 6 ends the loop if the
        // request does not come.
        for (int f = 1; f <= 6 && !input_script_should_exit(); ++f) tick(static_cast<uint64_t>(f));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[input_script] EXIT " + std::to_string(c.code) + " at frame 4\n");
        EXPECT_TRUE(input_script_should_exit());
        EXPECT_EQ(input_script_exit_code(), c.code);
        // Directives after EXIT never run.
        EXPECT_EQ(input_script_player_mask(0), 0);
    }
}

TEST_F(InputScript, MutatesState) {
    const struct {
        const char* text;
        bool mutates;
    } cases[] = {
        {"HOLD A\nWAIT 1\nASSERT_RAM8 FF0000 0\nSCREENSHOT\nDUMP_RAM r\nDUMP_VRAM v\nEXIT\n", false},
        {"WRITE_RAM8 FF0000 0\n", true},
        {"WRITE_RAM16 FF0000 0\n", true},
        {"WRITE_RAM32 FF0000 0\n", true},
        {"SAVE_STATE s\n", true},
        {"LOAD_STATE s\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(load(c.text), 1);
        // No tick has run, so the answer comes from the loaded directives alone. Writing a 0 over
        // a 0 counts as a change, and so does SAVE_STATE, while reads, dumps and screenshots do
        // not.
        EXPECT_EQ(input_script_mutates_state(), c.mutates);
    }
}

TEST_F(InputScript, NothingRunsWithoutAScript) {
    input_script_tick(1, mem_read8, mem_read16, mem_write8, mem_write16, mem_write32);
    EXPECT_FALSE(input_script_active());
    EXPECT_FALSE(input_script_should_exit());
    // Valid callbacks were passed in, so an empty log shows that the player made no write through
    // them.
    EXPECT_TRUE(s_writes.empty());
}

// ---------------------------------------------------------------------------
// A failed assertion.

std::string s_order_file;
// Leaves two traces because it runs in the child process: the printed line can be matched in the
// child's standard error, and the file is still there for the parent to find after the child has
// ended. s_order_file must be set before the hook can run.
void shutdown_marker() {
    std::fprintf(stderr, "SHUTDOWN HOOK RAN\n");
    std::ofstream(s_order_file) << "shut down\n";
}

using InputScriptDeath = InputScript;

TEST_F(InputScriptDeath, FailedAssertionReportsAndExitsWithThree) {
    // In this style the child is a fresh run of the program, not a fork of the current state. The
    // setup below runs again in each child and gives it the same memory, registers, hook and log
    // path.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test again from the start, so the files it leaves
    // live at a path both processes know.
    const std::string shared = testing::TempDir() + "brmk_input_script_death";
    // Each child clears this directory too, so the second one deletes what the first left. The log
    // checked at the end therefore holds the report of the second assertion.
    std::filesystem::remove_all(shared);
    std::filesystem::create_directories(shared);
    const std::string log = shared + "/last_error.log";
    s_order_file = shared + "/hook.txt";
    crash_report_set_log_path(log.c_str());
    input_script_set_shutdown_hook(shutdown_marker);
    g_cpu = M68KState{};
    // A recognisable value for the report's register dump to show; the pattern below looks for it
    // as D3.
    g_cpu.D[3] = 0x12345678;
    s_mem[0x2799] = 0x07;
    s_mem[0x4000] = 0xBE;
    s_mem[0x4001] = 0xEF;

    // No capture of standard error here: the child's report is what the
    // death test matches.
    auto run = [](int n) {
        for (int f = 1; f <= n; ++f) tick(static_cast<uint64_t>(f));
    };
    ASSERT_EQ(load("WAIT 2\nASSERT_RAM8 FF2799 7\n\nASSERT_RAM8 FF2799 0x06\n"), 1);
    // The pattern also fixes the order: reason, last memory access, registers, and then the hook's
    // line. Each dollar sign is escaped because it has a special meaning in a regular expression.
    // The loop could go to 5, but the process must end with status 3 in tick 3.
    EXPECT_EXIT(run(5), testing::ExitedWithCode(3),
                "CRASH REPORT  frame=3  reason: input_script line 4: ASSERT_RAM8 \\$FF2799 expected \\$06 got \\$07"
                ".*Last access: READ \\$FF2799.*D3=\\$12345678.*SHUTDOWN HOOK RAN");

    // The bytes BE and EF set above read as the word BEEF, one more than the BEEE expected here.
    // There is no WAIT, so a single tick is enough.
    ASSERT_EQ(load("ASSERT_RAM16 0xFF4000 BEEE\n"), 1);
    EXPECT_EXIT(run(1), testing::ExitedWithCode(3),
                "reason: input_script line 1: ASSERT_RAM16 \\$FF4000 expected \\$BEEE got \\$BEEF");

    // The report was appended to the log file and the hook ran in the
    // child, after the report.
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("========== crash @ "), std::string::npos);
    EXPECT_NE(text.find("ASSERT_RAM16 $FF4000 expected $BEEE got $BEEF"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(s_order_file));
    // The hook and the log path belong to the process and not to the fixture, so TearDown does not
    // reset them. Left in place, they would send a later report into a directory that is about to
    // be removed.
    input_script_set_shutdown_hook(nullptr);
    crash_report_set_log_path("last_error.log");
    std::filesystem::remove_all(shared);
}

}  // namespace
