// The memory-write log, armed from the command line and from the server,
// fed by the runtime's own write paths while a test body on the game fiber
// writes, and the FM trace's commands and frame limit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chip_trace.h"
#include "cmd_client.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "glue_harness.h"
#include "sim_step.h"

using nlohmann::json;

namespace cmdtest {
namespace {

// A file that cannot be opened gives an empty list, and a newline at the end of the file adds no
// empty entry, so the tests can count header lines plus records exactly. Trailing spaces stay on
// the lines.
std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ChipTraceTest : public ServerTest {
protected:
    void SetUp() override {
        glue_harness::start();
        ServerTest::SetUp();
        // The handler bumps the byte at $FF0100 and the loop in the body compares it with the last
        // value it saw, so one vertical blank gives one group of writes. ServerTest::SetUp has
        // zeroed the RAM, which matches the starting value of `seen`, so nothing is written before
        // the first blank.
        testadapter::spec.call_vblank = [] { g_ram[0x0100] += 1; };
        // Every frame: a byte write to $FF2799, a long write over
        // $FF000E-$FF0011 and a word write elsewhere, with a known stack.
        glue_harness::set_body([] {
            // Supervisor mode with interrupt mask 0, so the mask does not hold the vertical
            // interrupt back.
            g_cpu.SR = 0x2000;
            g_cpu.A[7] = 0xFFFE00;
            // Builds four big-endian longwords at the stack pointer: $000B6000, $000B6010,
            // $000B6020 and $000B6030. Their top bytes are still zero from SetUp. The logs print
            // them as ret0 to ret3.
            for (uint32_t k = 0; k < 4; ++k) {
                g_ram[0xFE00 + 4 * k + 1] = 0x0B;
                g_ram[0xFE00 + 4 * k + 2] = 0x60;
                g_ram[0xFE00 + 4 * k + 3] = static_cast<uint8_t>(0x10 * k);
            }
            // Puts 0x64 in VDP register 1: display on, vertical interrupt on, mode 5. The body
            // waits for the blank handler, so the interrupt bit matters.
            m68k_write16(0xC00004, 0x8164);
            uint8_t seen = 0;
            for (;;) {
                if (g_ram[0x0100] != seen) {
                    seen = g_ram[0x0100];
                    m68k_write8(0xFF2799, seen);
                    m68k_write32(0xFF000E, 0xA1B2C3D4);
                    // None of the tests watches $FF0400, so a record of this write would upset
                    // their line counts.
                    m68k_write16(0xFF0400, 0xFFFF);
                }
                // While the counter stands still this is the one call the endless loop makes, so
                // it is where the body hands control back to the frame step.
                glue_yield_for_interrupt_poll();
            }
        });
    }
    // Both logs are switched off while the server and the client still exist, because the requests
    // need them and the write hooks are globals that outlive the fixture. Switching off a log that
    // has already stopped is accepted.
    void TearDown() override {
        request(R"({"id":0,"cmd":"memory_write_log","action":"off"})");
        request(R"({"id":0,"cmd":"fm_trace","action":"off"})");
        ServerTest::TearDown();
        glue_harness::stop();
    }
    // The ticks come after the step, so the writes of the first step belong to wall frame 0. A
    // failed ASSERT leaves this helper, not the test that called it.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(genesis_sim_step(nullptr, nullptr, nullptr), 1);
            cmd_server_fm_trace_tick();
            cmd_server_mem_write_log_tick();
        }
    }
};

TEST_F(ChipTraceTest, CommandLineRangesLogEveryWrittenByteForTheirFrames) {
    const uint32_t lo[2] = {0xFF2799, 0xFF0010};
    const uint32_t hi[2] = {0xFF2799, 0xFF0000};  // given high address first
    const std::string path = file_path("mem.log");
    // The limit is 10 frames and 12 are run: the tenth tick ends the log and clears the hook, and
    // the last two frames add nothing.
    ASSERT_EQ(cmd_server_mem_write_log_start_ranges(lo, hi, 2, 10, path.c_str()), 1);
    EXPECT_TRUE(cmd_server_mem_write_log_active());
    frames(12);
    EXPECT_FALSE(cmd_server_mem_write_log_active());
    EXPECT_EQ(g_mem_write_trace_fn, nullptr);

    const std::vector<std::string> lines = read_lines(path);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "# wall_frame internal_frame game_mode address value a7 ret0 ret1 ret2 ret3 target_cycle yield");
    EXPECT_EQ(lines[1], "# watching: 0xFF2799 0xFF0000-0xFF0010");
    // Ten frames, each with one byte at $FF2799 and the three bytes of the
    // long write that fall in $FF0000-$FF0010.
    ASSERT_EQ(lines.size(), 2u + 10 * 4);
    int wall = -1;
    unsigned value = 0;
    char addr[16], val[16], a7[16], r0[16], r1[16], r2[16], r3[16];
    unsigned internal = 0, mode = 0, cycle = 0;
    unsigned long long yield = 0;
    // The widths of 15 leave room for the terminator in the 16-byte buffers. Twelve conversions
    // mean that every column named in the header is there.
    ASSERT_EQ(sscanf(lines[2].c_str(), "%d %u %u %15s %15s %15s %15s %15s %15s %15s %u %llu", &wall, &internal, &mode,
                     addr, val, a7, r0, r1, r2, r3, &cycle, &yield),
              12);
    EXPECT_EQ(wall, 0);
    EXPECT_STREQ(addr, "0xFF2799");
    EXPECT_STREQ(a7, "0xFFFE00");
    EXPECT_STREQ(r0, "0x0B6000");
    EXPECT_STREQ(r3, "0x0B6030");
    // A space follows the last number too.
    EXPECT_EQ(lines[2].back(), ' ');
    // The long write is logged byte by byte from its high end: A1 at $FF000E, B2 at $FF000F, C3 at
    // $FF0010. D4 lands on $FF0011, one past the range, and has no line.
    EXPECT_NE(lines[3].find(" 0xFF000E 0xA1 "), std::string::npos) << lines[3];
    EXPECT_NE(lines[5].find(" 0xFF0010 0xC3 "), std::string::npos) << lines[5];
    EXPECT_EQ(lines.back().rfind("9 ", 0), 0u) << lines.back();
    (void)value;
}

TEST_F(ChipTraceTest, ArmingThatCannotOpenItsFileLeavesTheRunningLogAlone) {
    const uint32_t a[1] = {0xFF2799};
    // A limit of 0 does not end the log at once: the two frames run below are both recorded.
    ASSERT_EQ(cmd_server_mem_write_log_start(a, 1, 0, file_path("first.log").c_str()), 1);
    EXPECT_EQ(cmd_server_mem_write_log_start(a, 1, 0, file_path("no/such/dir.log").c_str()), 0);
    // Counts of 0 and 33 fall outside the 1 to 32 a log takes. The array holds one address, so the
    // count has to be refused before the list is read, and it is also refused before the file is
    // created.
    EXPECT_EQ(cmd_server_mem_write_log_start(a, 0, 0, file_path("zero.log").c_str()), 0);
    EXPECT_EQ(cmd_server_mem_write_log_start(a, 33, 0, file_path("many.log").c_str()), 0);
    EXPECT_FALSE(file_exists("zero.log"));
    EXPECT_TRUE(cmd_server_mem_write_log_active());
    frames(2);
    // Two header lines, then one byte at $FF2799 for each of the two frames.
    EXPECT_EQ(read_lines(file_path("first.log")).size(), 2u + 2u);
}

TEST_F(ChipTraceTest, MemoryWriteLogCommands) {
    EXPECT_EQ(request(R"({"id":1,"cmd":"memory_write_log"})")["active"], false);
    struct Err {
        const char* request;
        const char* error;
    };
    // The refused items include a "$" prefix, a trailing space, and 2^32 both as nine hexadecimal
    // digits and as a number, which would become address 0 if cut to 32 bits.
    const Err errors[] = {
        {R"({"id":2,"cmd":"memory_write_log","action":"on"})", "missing addrs array"},
        {R"({"id":2,"cmd":"memory_write_log","action":"on","addrs":16721817})", "addrs must be an array"},
        {R"({"id":2,"cmd":"memory_write_log","action":"on","addrs":[]})", "addrs empty"},
        {R"({"id":2,"cmd":"memory_write_log","action":"on","addrs":[-1]})",
         "addrs items must be addresses (numbers or hexadecimal texts)"},
        {R"({"id":2,"cmd":"memory_write_log","action":"on","addrs":["$FF2799"]})",
         "addrs items must be addresses (numbers or hexadecimal texts)"},
        {R"({"id":2,"cmd":"memory_write_log","action":"on","addrs":["FF2799 "]})",
         "addrs items must be addresses (numbers or hexadecimal texts)"},
        {R"({"id":2,"cmd":"memory_write_log","action":"on","addrs":["100000000"]})",
         "addrs items must be addresses (numbers or hexadecimal texts)"},
        {R"({"id":2,"cmd":"memory_write_log","action":"on","addrs":[4294967296]})",
         "addrs items must be addresses (numbers or hexadecimal texts)"},
        {R"({"id":2,"cmd":"memory_write_log","action":"maybe"})", "action must be on or off"},
    };
    for (const Err& e : errors) EXPECT_EQ(request(e.request)["error"], e.error) << e.request;
    // A log takes 32 addresses: a 33rd is refused, never dropped unsaid.
    std::string list = "[\"FF2799\",\"0xFFFF\"";
    // Adds 30 numbers, $FF1002 to $FF101F, to the two texts, which makes 32. The bracket stays
    // open so that the next request can append a 33rd address and the one after it can close the
    // list.
    for (int i = 2; i < 32; ++i) list += "," + std::to_string(0xFF1000 + i);
    EXPECT_EQ(request(R"({"id":2,"cmd":"memory_write_log","action":"on","addrs":)" + list + ",16711680]}")["error"],
              "addrs must hold at most 32 addresses");
    EXPECT_FALSE(file_exists("mem_write_log_native.log"));

    // Texts are read as "read_memory" reads its address (hexadecimal, "0x"
    // or not), numbers as numbers.
    list += "]";
    EXPECT_EQ(request_text(R"({"id":3,"cmd":"memory_write_log","action":"on","addrs":)" + list + "}"),
              R"({"id":3,"ok":true,"file":"mem_write_log_native.log","max_frames":600,"addrs":32})");
    frames(3);
    EXPECT_EQ(request_text(R"({"id":4,"cmd":"memory_write_log"})"), R"({"id":4,"ok":true,"active":true,"frames":3,"addrs":32})");
    const std::vector<std::string> lines = read_lines(file_path("mem_write_log_native.log"));
    // Of the 32 addresses the body writes just $FF2799, once a frame. The text "0xFFFF" means
    // $00FFFF, not the last byte of RAM.
    ASSERT_EQ(lines.size(), 2u + 3u);
    EXPECT_EQ(lines[1].rfind("# watching: 0xFF2799 0x00FFFF 0xFF1002", 0), 0u) << lines[1];

    // A refused request leaves the running log as it was.
    EXPECT_EQ(request(R"({"id":5,"cmd":"memory_write_log","action":"on","addrs":[]})")["error"], "addrs empty");
    EXPECT_EQ(request_text(R"({"id":6,"cmd":"memory_write_log"})"), R"({"id":6,"ok":true,"active":true,"frames":3,"addrs":32})");
    EXPECT_EQ(request_text(R"({"id":7,"cmd":"memory_write_log","action":"off"})"), R"({"id":7,"ok":true})");
    // After "off" the status still gives the frame and address counts of the log that ended.
    EXPECT_EQ(request_text(R"({"id":8,"cmd":"memory_write_log"})"), R"({"id":8,"ok":true,"active":false,"frames":3,"addrs":32})");
    EXPECT_EQ(g_mem_write_trace_fn, nullptr);

    // Without "frames" the log stops after 600.
    EXPECT_EQ(request(R"({"id":9,"cmd":"memory_write_log","action":"on","addrs":[16721817],"frames":0})")["max_frames"],
              600);
    // The ticks alone count frames, so the limit can be reached without running the machine: 599
    // leave the log active and the next one ends it.
    for (int i = 0; i < 599; ++i) cmd_server_mem_write_log_tick();
    EXPECT_TRUE(cmd_server_mem_write_log_active());
    cmd_server_mem_write_log_tick();
    EXPECT_FALSE(cmd_server_mem_write_log_active());
}

TEST_F(ChipTraceTest, FmTraceCommands) {
    EXPECT_EQ(request(R"({"id":1,"cmd":"fm_trace"})")["active"], false);
    EXPECT_EQ(request(R"({"id":2,"cmd":"fm_trace","action":"start"})")["error"], "action must be on or off");
    // Runs the body so that A7 and the four longwords on the stack are in place when the hook is
    // called by hand below.
    frames(2);
    cmd_server_record_frame(41);
    EXPECT_EQ(request_text(R"({"id":3,"cmd":"fm_trace","action":"on"})"),
              R"({"id":3,"ok":true,"file":"fm_trace_native.log","max_frames":300,"start_frame":41})");
    EXPECT_EQ(g_fm_write_trace_fn, fm_trace_callback);
    g_fm_write_trace_fn(0x2B, 0x80, 1234);  // as a sound chip that calls the hook would
    for (int i = 0; i < 299; ++i) cmd_server_fm_trace_tick();
    EXPECT_EQ(request_text(R"({"id":4,"cmd":"fm_trace"})"), R"({"id":4,"ok":true,"active":true,"frames":299})");
    cmd_server_fm_trace_tick();
    EXPECT_FALSE(cmd_server_fm_trace_active());
    EXPECT_EQ(g_fm_write_trace_fn, nullptr);
    const std::vector<std::string> lines = read_lines(file_path("fm_trace_native.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "# frame master_cycle address value a7 ret0 ret1 ret2 ret3");
    // The frame column counts from the moment of arming, so it reads 0 although the reply gave
    // start_frame 41.
    EXPECT_EQ(lines[1], "0 1234 0x00002B 0x80 0xFFFE00 0x0B6000 0x0B6010 0x0B6020 0x0B6030");
    EXPECT_EQ(request_text(R"({"id":5,"cmd":"fm_trace","action":"off"})"), R"({"id":5,"ok":true})");
}

}  // namespace
}  // namespace cmdtest
