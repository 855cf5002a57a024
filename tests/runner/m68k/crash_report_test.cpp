// The crash report: the symbol file, address naming, the report's text, the
// persistent variant with its log file, and the recent-block trails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "asm.h"
#include "crash_report.h"
#include "glue_internal.h"

namespace {

class CrashReport : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = testasm::temp_dir();
        std::memset(g_ram, 0, sizeof g_ram);
        load_csv("");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    int load_csv(const std::string& text) {
        const std::string path = dir + "/annotations_from_disasm.csv";
        std::ofstream(path, std::ios::binary) << text;
        return crash_report_load_symbols(path.c_str());
    }
    static std::string dump(const char* reason, const M68KState* cpu, uint32_t addr = 0, int write = 0, uint64_t frame = 0) {
        FILE* f = std::tmpfile();
        crash_report_dump(f, reason, cpu, addr, write, frame);
        std::rewind(f);
        std::string text;
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
        return text;
    }
    static void put_long(uint32_t offset, uint32_t v) {
        for (int i = 0; i < 4; ++i) g_ram[offset + static_cast<uint32_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
};

std::string format(uint32_t addr) {
    char buf[128];
    format_addr(buf, sizeof buf, addr);
    return buf;
}

TEST_F(CrashReport, SymbolFileLines) {
    const int n = load_csv(
        "addr,name\n"
        "address,name,kind\n"
        "# a comment\n"
        "\n"
        "\r\n"
        "zz,not_hex\n"
        "0000200,reset_entry\n"
        "  \t0B5FF0,  vblank_handler \t\r\n"
        "0B61C0,wait_vblank,extra,fields\n"
        "0B7000,\n"
        "0B7100,   \n"
        "no comma here\n"
        "0,zero_is_fine\n" +
        std::string("0C0000,") + std::string(600, 'x') + "\n"  // longer than a line may be
        "0C1000,after_long_line\n");
    EXPECT_EQ(n, 5);
    EXPECT_STREQ(crash_report_lookup(0x200), "reset_entry");
    EXPECT_STREQ(crash_report_lookup(0x0B5FF0), "  vblank_handler");  // leading spaces kept
    EXPECT_STREQ(crash_report_lookup(0x0B61C0), "wait_vblank");
    EXPECT_STREQ(crash_report_lookup(0), "zero_is_fine");
    EXPECT_STREQ(crash_report_lookup(0x0C1000), "after_long_line");
    EXPECT_EQ(crash_report_lookup(0x0C0000), nullptr);
    // A missing file keeps the table and reports 0.
    EXPECT_EQ(crash_report_load_symbols((dir + "/missing.csv").c_str()), 0);
    EXPECT_EQ(crash_report_load_symbols(nullptr), 0);
    EXPECT_STREQ(crash_report_lookup(0x200), "reset_entry");
}

// The symbol file is read at start-up: a FIFO of its name is not waited on
// and a file larger than any symbol table is not read (a sparse one costs
// no disk); each is said on standard error, and the table stays as it was.
TEST_F(CrashReport, ASymbolFileThatIsNoTableIsNeitherWaitedOnNorRead) {
    testasm::HangGuard guard;
    ASSERT_EQ(load_csv("0B5FF0,vblank_handler\n"), 1);
    const std::string fifo = dir + "/fifo.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir + "/huge.csv";
    const int fd = open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 3ll << 30), 0);
    close(fd);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{fifo, "not a regular file"}, {huge, "larger than 16777216 bytes"}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(crash_report_load_symbols(c.path.c_str()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[crash_report] " + c.path + " not read: " + c.reason + "\n");
        EXPECT_STREQ(crash_report_lookup(0x0B5FF0), "vblank_handler");
    }
}

TEST_F(CrashReport, SymbolsAreSortedAndGrowPastTheirFirstCapacity) {
    std::ostringstream csv;
    for (int i = 2999; i >= 0; --i) csv << std::hex << (0x1000 + 0x10 * i) << ",sym" << std::dec << i << "\n";
    EXPECT_EQ(load_csv(csv.str()), 3000);
    EXPECT_STREQ(crash_report_lookup(0x1000), "sym0");
    EXPECT_STREQ(crash_report_lookup(0x1000 + 0x10 * 2999 + 4), "sym2999");
    EXPECT_STREQ(crash_report_lookup(0x1015), "sym1");
}

TEST_F(CrashReport, LookupAndFormatLimits) {
    load_csv("0B5FF0,vblank_handler\n");
    const struct { uint32_t addr; const char* formatted; const char* looked_up; } rows[] = {
        {0x0B5FF0, "$0B5FF0 vblank_handler", "vblank_handler"},
        {0x0B60F0, "$0B60F0 vblank_handler+256", "vblank_handler"},
        {0x0B60F1, "$0B60F1 vblank_handler+257", nullptr},
        {0x0B61F0, "$0B61F0 vblank_handler+512", nullptr},
        {0x0B61F1, "$0B61F1", nullptr},
        {0x0B5FEF, "$0B5FEF", nullptr},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(format(r.addr), r.formatted);
        const char* got = crash_report_lookup(r.addr);
        if (r.looked_up) EXPECT_STREQ(got, r.looked_up);
        else EXPECT_EQ(got, nullptr);
    }
}

TEST_F(CrashReport, TheWholeReport) {
    load_csv("0B5FF0,vblank_handler\n");
    M68KState cpu{};
    for (int i = 0; i < 8; ++i) cpu.D[i] = 0x11111111u * static_cast<uint32_t>(i);
    for (int i = 0; i < 8; ++i) cpu.A[i] = 0xA0000000u + static_cast<uint32_t>(i);
    cpu.A[7] = 0x00FFFE00;
    cpu.SR = 0x2704;
    put_long(0xFE00, 0x000B5FF6);
    const std::string rule(73, '=');
    const std::string want =
        "\n" + rule + "\n"
        "  CRASH REPORT  frame=1234  reason: watchdog: 10000000 bus accesses without yield\n" + rule + "\n"
        "  Last access: WRITE $C00004\n"
        "\n  Registers:\n"
        "    D0=$00000000 D1=$11111111 D2=$22222222 D3=$33333333\n"
        "    D4=$44444444 D5=$55555555 D6=$66666666 D7=$77777777\n"
        "    A0=$A0000000 A1=$A0000001 A2=$A0000002 A3=$A0000003\n"
        "    A4=$A0000004 A5=$A0000005 A6=$A0000006 A7=$00FFFE00 (SP)\n"
        "    SR=$2704\n"
        "\n  Stack walk (A7=$FFFE00, scanning for return addresses):\n"
        "    [SP+$000] $0B5FF6 vblank_handler+6\n"
        "\n  Recent execution trail: (empty — rdb_on_block hooks not firing;\n"
        "                            regen with --reverse-debug to populate)\n"
        "\n  Symbol table: 1 entries loaded\n" + rule + "\n";
    EXPECT_EQ(dump("watchdog: 10000000 bus accesses without yield", &cpu, 0xC00004, 1, 1234), want);
}

TEST_F(CrashReport, WithoutCpuOrReasonOrSymbols) {
    const std::string text = dump(nullptr, nullptr, 0xFF0000, 0, 7);
    EXPECT_NE(text.find("  CRASH REPORT  frame=7  reason: (unspecified)\n"), std::string::npos);
    EXPECT_NE(text.find("  Last access: READ $FF0000\n"), std::string::npos);
    EXPECT_EQ(text.find("Registers"), std::string::npos);
    EXPECT_EQ(text.find("Stack walk"), std::string::npos);
    EXPECT_NE(text.find("\n  Symbol table: 0 entries loaded  (call crash_report_load_symbols at startup)\n"), std::string::npos);
}

TEST_F(CrashReport, StackWalkCandidates) {
    M68KState cpu{};
    cpu.A[7] = 0xFF8000;
    put_long(0x8000, 0xFFFFFFFF);  // never
    put_long(0x8004, 0x00000205);  // odd: never
    put_long(0x8008, 0x00000204);  // listed
    put_long(0x800C, 0x000001FE);  // below the program: not listed
    put_long(0x8010, 0x01400000);  // low 24 bits past the cartridge area
    put_long(0x8014, 0xFF3FFFFE);  // only the low 24 bits count: listed
    const std::string text = dump("x", &cpu);
    EXPECT_NE(text.find("    [SP+$008] $000204\n"), std::string::npos);
    EXPECT_NE(text.find("    [SP+$014] $3FFFFE\n"), std::string::npos);
    EXPECT_EQ(text.find("[SP+$000]"), std::string::npos);
    EXPECT_EQ(text.find("[SP+$004]"), std::string::npos);
    EXPECT_EQ(text.find("[SP+$00C]"), std::string::npos);
    EXPECT_EQ(text.find("[SP+$010]"), std::string::npos);
    // Twelve candidates at most.
    for (uint32_t i = 0; i < 32; ++i) put_long(0x9000 + 4 * i, 0x00001000);
    cpu.A[7] = 0xFF9000;
    const std::string many = dump("x", &cpu);
    size_t count = 0;
    for (size_t at = many.find("[SP+"); at != std::string::npos; at = many.find("[SP+", at + 1)) ++count;
    EXPECT_EQ(count, 12u);
    // Nothing plausible, and a stack at the very end of work RAM (never read
    // past it).
    std::memset(g_ram, 0, sizeof g_ram);
    cpu.A[7] = 0xFFFFFE;
    EXPECT_NE(dump("x", &cpu).find("    (no plausible return addresses found in top 256 bytes)\n"), std::string::npos);
}

TEST_F(CrashReport, PersistentReportAppendsToTheLog) {
    const std::string log = dir + "/last_error.log";
    crash_report_set_log_path(log.c_str());
    testing::internal::CaptureStderr();
    crash_report_dump_persistent("first", nullptr, 0, 0, 1);
    crash_report_dump_persistent("second", nullptr, 0, 0, 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("reason: first"), std::string::npos);
    EXPECT_NE(err.find("reason: second"), std::string::npos);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    EXPECT_EQ(s.rfind("\n\n========== crash @ ", 0), 0u);
    const size_t second = s.find("========== crash @ ", 10);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(s.find("reason: first"), second);
    EXPECT_GT(s.find("reason: second"), second);
    // "YYYY-MM-DD HH:MM:SS" between the markers.
    const size_t stamp = std::strlen("\n\n========== crash @ ");
    EXPECT_EQ(s.substr(stamp + 19, 12), " ==========\n");

    // Disabled: nothing more is written, the report still goes to stderr.
    crash_report_set_log_path(nullptr);
    testing::internal::CaptureStderr();
    crash_report_dump_persistent("third", nullptr, 0, 0, 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("reason: third"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(log), s.size());
    // A path longer than 255 characters is refused: logging stays off.
    crash_report_set_log_path((dir + "/" + std::string(300, 'l')).c_str());
    testing::internal::CaptureStderr();
    crash_report_dump_persistent("long", nullptr, 0, 0, 3);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::filesystem::file_size(log), s.size());
    // A log that cannot be opened is said so after the report, which stands.
    const std::string missing = dir + "/no/such/dir/last_error.log";
    crash_report_set_log_path(missing.c_str());
    testing::internal::CaptureStderr();
    crash_report_dump_persistent("fourth", nullptr, 0, 0, 4);
    const std::string fourth = testing::internal::GetCapturedStderr();
    EXPECT_NE(fourth.find("reason: fourth"), std::string::npos);
    EXPECT_NE(fourth.find("[crash_report] report not appended to " + missing + ": "), std::string::npos) << fourth;
    crash_report_set_log_path("last_error.log");
}

// The log is opened as every output is: a FIFO (with or without a reader)
// is never waited on or written, a link is never followed (its target, a
// file anywhere, stays as it was); the report goes to standard error with a
// line saying the log was not written, and the call returns.
TEST_F(CrashReport, ALogThatIsNoRegularFileIsNotWritten) {
    const std::string log = dir + "/last_error.log";
    const std::string target = dir + "/elsewhere.txt";
    testasm::write_text(target, "a user's file\n");
    struct Case {
        const char* what;
        void (*make)(const std::string& log, const std::string& target);
    } cases[] = {
        {"a FIFO", [](const std::string& l, const std::string&) { ASSERT_EQ(mkfifo(l.c_str(), 0600), 0); }},
        {"a link to a file", [](const std::string& l, const std::string& t) {
             ASSERT_EQ(symlink(t.c_str(), l.c_str()), 0);
         }},
        {"a link to nowhere", [](const std::string& l, const std::string& t) {
             ASSERT_EQ(symlink((t + ".new").c_str(), l.c_str()), 0);
         }},
        {"a directory", [](const std::string& l, const std::string&) { ASSERT_EQ(mkdir(l.c_str(), 0700), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(log);
        c.make(log, target);
        crash_report_set_log_path(log.c_str());
        testing::internal::CaptureStderr();
        crash_report_dump_persistent("forced", nullptr, 0, 0, 7);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("reason: forced"), std::string::npos);
        EXPECT_NE(err.find("[crash_report] report not appended to " + log + ": "), std::string::npos) << err;
        EXPECT_EQ(testasm::read_text(target), "a user's file\n");
        EXPECT_FALSE(std::filesystem::exists(target + ".new"));
    }
    // A FIFO with a reader waiting is refused all the same.
    std::filesystem::remove_all(log);
    ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
    const int reader = open(log.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    testing::internal::CaptureStderr();
    crash_report_dump_persistent("read", nullptr, 0, 0, 8);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[crash_report] report not appended to "), std::string::npos);
    char byte;
    EXPECT_LE(read(reader, &byte, 1), 0);  // nothing was written into it
    close(reader);
    crash_report_set_log_path("last_error.log");
}

// The trails: 70 blocks recorded, 3 of them during interrupt service.
TEST_F(CrashReport, RecentBlockTrails) {
    uint32_t out[64];
    uint32_t total = 99;
    EXPECT_EQ(crash_report_recent_blocks(out, 64, &total), 0);
    EXPECT_EQ(total, 0u);
    for (uint32_t i = 0; i < 70; ++i) {
        s_in_vblank_service = (i >= 60 && i < 63) ? 1 : 0;
        crash_report_record_block(0x1000 + 2 * i);
    }
    s_in_vblank_service = 0;
    EXPECT_EQ(crash_report_recent_blocks(out, 100, &total), 64);
    EXPECT_EQ(total, 70u);
    EXPECT_EQ(out[0], 0x1000u + 2 * 6);   // oldest first
    EXPECT_EQ(out[63], 0x1000u + 2 * 69);
    EXPECT_EQ(crash_report_recent_blocks(out, 2, nullptr), 2);
    EXPECT_EQ(out[0], 0x1000u + 2 * 68);
    EXPECT_EQ(crash_report_recent_main_blocks(out, 8, &total), 8);
    EXPECT_EQ(total, 67u);
    EXPECT_EQ(out[0], 0x1000u + 2 * 59);  // the three service blocks are not in the main trail
    EXPECT_EQ(out[1], 0x1000u + 2 * 63);
    EXPECT_EQ(crash_report_recent_blocks(out, 0, nullptr), 0);
    // The report now shows the trail.
    const std::string text = dump("x", nullptr);
    EXPECT_NE(text.find("\n  Recent execution trail (last 64 of 70 block transitions):\n    [ 0] $00100C\n"), std::string::npos);
    EXPECT_NE(text.find("    [63] $00108A\n"), std::string::npos);
}

}  // namespace
