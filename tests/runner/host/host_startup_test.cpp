// Start-up through the test-cartridge executable, headless. The files the
// command line names for the run to write (--wav, --framelog,
// --exec-coverage-out): one that cannot be opened (a missing folder, a
// folder, a protected file, one of the program's own names, a FIFO, a link,
// a file with a second name) ends the program with status 2 and a message
// naming it before anything starts, and leaves what is there as it was;
// openable ones are written. The yield log writes only its own file. The
// files read at start-up are never waited on nor read when huge. Values of
// settings.ini and debug.ini that are out of range are reported with the
// value used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "asm.h"

namespace {

using Result = testasm::Captured;

class Outputs : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testasm::temp_dir();
        testasm::write_text(dir_ + "/cart.bin", testasm::read_text(BRMK_TESTCART_IMAGE));
        testasm::write_text(dir_ + "/settings.ini", "[audio]\nvolume = 50\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    Result run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra_env = {},
               const testasm::Signal& signal = {}) {
        std::vector<std::string> argv{BRMK_TESTCART_EXE, dir_ + "/cart.bin", "--turbo", "--max-frames", "3"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::map<std::string, std::string> env{{"APPIMAGE", dir_ + "/brmk.AppImage"},
                                               {"SDL_VIDEODRIVER", "dummy"},
                                               {"SDL_AUDIODRIVER", "dummy"},
                                               {"HOME", dir_}};
        for (const auto& [k, v] : extra_env) env[k] = v;
        return testasm::run_captured(argv, env, dir_, signal);
    }
    // A new sparse file of `size` bytes (no disk taken); 0 on success.
    static int truncate_new(const std::string& path, long long size) {
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0) return -1;
        const int r = ftruncate(fd, size);
        close(fd);
        return r;
    }
    std::string dir_;
};

TEST_F(Outputs, AnOutputThatCannotBeOpenedStopsTheRunBeforeItStarts) {
    testasm::write_text(dir_ + "/target.txt", "a user's file\n");
    ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink((dir_ + "/target.txt").c_str(), (dir_ + "/link").c_str()), 0);
    ASSERT_EQ(link((dir_ + "/target.txt").c_str(), (dir_ + "/hard.wav").c_str()), 0);
    const std::string missing = dir_ + "/no/such/folder/out";
    const struct {
        const char* option;
        const char* tag;
        std::string target;
    } cases[] = {
        {"--wav", "[WAV]", missing},
        {"--wav", "[WAV]", dir_ + "/folder"},
        {"--wav", "[WAV]", dir_ + "/settings.ini"},
        {"--wav", "[WAV]", dir_ + "/fifo"},
        {"--wav", "[WAV]", dir_ + "/link"},
        {"--framelog", "[framelog]", missing},
        {"--framelog", "[framelog]", dir_ + "/fifo"},
        {"--exec-coverage-out", "[EXECCOV]", missing},
        {"--exec-coverage-out", "[EXECCOV]", dir_ + "/link"},
        {"--wav", "[WAV]", dir_ + "/hard.wav"},
        // The program's own names beside the executable, none of them there.
        {"--wav", "[WAV]", dir_ + "/debug.ini"},
        {"--wav", "[WAV]", "brmk.md"},
        {"--framelog", "[framelog]", dir_ + "/cart.srm"},
        {"--framelog", "[framelog]", "last_error.log"},
        {"--exec-coverage-out", "[EXECCOV]", dir_ + "/yield_log_native.log"},
        {"--exec-coverage-out", "[EXECCOV]", "mem_write_log_native.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.target);
        const Result r = run({c.option, c.target});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(std::string(c.tag) + " cannot open '" + c.target + "' (" + c.option + ") for writing: "),
                  std::string::npos)
            << r.err;
        // Nothing started: no window, no frame.
        EXPECT_EQ(r.err.find("[VIDEO] window"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("frames completed"), std::string::npos) << r.err;
    }
    EXPECT_EQ(testasm::read_text(dir_ + "/target.txt"), "a user's file\n");
    EXPECT_EQ(testasm::read_text(dir_ + "/settings.ini"), "[audio]\nvolume = 50\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/no"));
    for (const char* own : {"debug.ini", "brmk.md", "cart.srm", "last_error.log", "yield_log_native.log",
                            "mem_write_log_native.log"}) {
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + own)) << own;
    }
}

// The yield log is written only as itself: never as another of the
// program's own files (where GENESIS_YIELD_LOG names one), never into a file
// with a second name. The run goes on without it and says why.
TEST_F(Outputs, TheYieldLogWritesOnlyItsOwnFile) {
    testasm::write_text(dir_ + "/target.txt", "a user's file\n");
    ASSERT_EQ(link((dir_ + "/target.txt").c_str(), (dir_ + "/yield_log_native.log").c_str()), 0);
    const struct {
        const char* env;  // GENESIS_YIELD_LOG
        std::string path;
        const char* why;
    } cases[] = {
        {"1", dir_ + "/yield_log_native.log", "Too many links"},
        {"debug.ini", "debug.ini", "Operation not permitted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        const Result r = run({"--yield-log"}, {{"GENESIS_YIELD_LOG", c.env}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("[yield-log] cannot open " + c.path + ": " + c.why + "\n"), std::string::npos) << r.err;
    }
    EXPECT_EQ(testasm::read_text(dir_ + "/target.txt"), "a user's file\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/debug.ini"));
}

// Files read at start-up beside the image and the executable are regular
// files of a bounded size: a FIFO of their name is not waited on, a larger
// file is not read, and each is said.
TEST_F(Outputs, StartUpReadsNeitherWaitOnAFifoNorReadAHugeFile) {
    const std::string symbols = dir_ + "/annotations_from_disasm.csv";
    const std::string settings = dir_ + "/settings.ini";
    const std::string debug = dir_ + "/debug.ini";
    const struct {
        const char* what;
        std::string expected;
    } cases[] = {
        {"fifo", "[crash_report] " + symbols + " not read: not a regular file\n"
                 "[settings] " + settings + " not read: not a regular file\n"
                 "[debug.ini] " + debug + " not read: not a regular file\n"},
        {"huge", "[crash_report] " + symbols + " not read: larger than 16777216 bytes\n"
                 "[settings] " + settings + " not read: larger than 1048576 bytes\n"
                 "[debug.ini] " + debug + " not read: larger than 1048576 bytes\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& p : {symbols, settings, debug}) std::filesystem::remove(p);
        if (std::string(c.what) == "fifo") {
            for (const std::string& p : {symbols, settings, debug}) ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << p;
        } else {
            for (const std::string& p : {symbols, settings, debug}) {
                ASSERT_EQ(truncate_new(p, p == symbols ? 3ll << 30 : 2ll << 20), 0) << p;
            }
        }
        const Result r = run({}, {}, {SIGKILL, 60000});
        EXPECT_EQ(r.status, 0) << r.err;
        size_t at = 0;
        for (size_t line = 0; (line = c.expected.find('\n', at)) != std::string::npos; at = line + 1) {
            const std::string said = c.expected.substr(at, line + 1 - at);
            EXPECT_NE(r.err.find(said), std::string::npos) << said << r.err;
        }
    }
}

TEST_F(Outputs, OpenableOutputsAreWritten) {
    const Result r = run({"--wav", dir_ + "/a.wav", "--framelog", dir_ + "/frames.txt", "--exec-coverage-out",
                          dir_ + "/cov.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[DONE] 3 frames completed"), std::string::npos) << r.err;
    EXPECT_EQ(testasm::read_text(dir_ + "/a.wav").substr(0, 4), "RIFF");
    EXPECT_FALSE(testasm::read_text(dir_ + "/frames.txt").empty());
    EXPECT_EQ(testasm::read_text(dir_ + "/cov.txt").rfind("# executed-PC coverage", 0), 0u);
}

TEST_F(Outputs, OutOfRangeSettingsAreReported) {
    testasm::write_text(dir_ + "/settings.ini", "[video]\nwindow_scale = 12\n");
    testasm::write_text(dir_ + "/debug.ini",
                        "port = " + std::to_string(testasm::free_port()) + "\ntarget_fps = -5\n");
    const Result r = run({});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[settings] video.window_scale = 12 is out of range (1-8); using 8\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[VIDEO] window 2560x1792"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[debug.ini] target_fps=-5 is out of range (a frame rate above 0); using 59.9401\n"
                         "[pacer] target frame rate: 59.9401 fps\n"),
              std::string::npos)
        << r.err;
}

}  // namespace
