// Start-up through the test-cartridge executable, headless. The files the
// command line names for the run to write (--wav, --framelog,
// --exec-coverage-out): one that cannot be opened (a missing folder, a
// folder, a protected file, a FIFO, a link) ends the program with status 2
// and a message naming it before anything starts, and leaves what is there
// as it was; openable ones are written. Values of settings.ini and
// debug.ini that are out of range are reported with the value used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    Result run(const std::vector<std::string>& args) {
        std::vector<std::string> argv{BRMK_TESTCART_EXE, dir_ + "/cart.bin", "--turbo", "--max-frames", "3"};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::map<std::string, std::string> env{{"APPIMAGE", dir_ + "/brmk.AppImage"},
                                                     {"SDL_VIDEODRIVER", "dummy"},
                                                     {"SDL_AUDIODRIVER", "dummy"},
                                                     {"HOME", dir_}};
        return testasm::run_captured(argv, env, dir_);
    }
    std::string dir_;
};

TEST_F(Outputs, AnOutputThatCannotBeOpenedStopsTheRunBeforeItStarts) {
    testasm::write_text(dir_ + "/target.txt", "a user's file\n");
    ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink((dir_ + "/target.txt").c_str(), (dir_ + "/link").c_str()), 0);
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
