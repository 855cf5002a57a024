// Input scripts, the state hash and the determinism probe through the
// test-cartridge executable, headless: scripted pads reach the console's ports at the frames the
// script names; an assertion that holds lets the run go on, one that fails
// ends it with status 3 and the crash report after the orderly shutdown
// (the WAV capture is closed with its sizes); EXIT ends with its code; a
// malformed script ends the run with status 2 naming its line before
// anything starts; the run-done state hash repeats run for run and follows
// the pads; and the probe's passes over a few hundred frames all agree.
#include <gtest/gtest.h>


#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "asm.h"

namespace {

using Result = testasm::Captured;

// Runs the test-cartridge executable in `dir` (its working directory and,
// through APPIMAGE, its own directory) with SDL's dummy drivers.
Result run_cart(const std::string& dir, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& extra_env = {}) {
    std::map<std::string, std::string> env{{"GENESIS_RB_PROBE", ""},
                                           {"GENESIS_RB_SELFTEST", ""},
                                           {"GENESIS_RUN_DONE", ""},
                                           {"APPIMAGE", dir + "/brmk.AppImage"},
                                           {"SDL_VIDEODRIVER", "dummy"},
                                           {"SDL_AUDIODRIVER", "dummy"},
                                           {"HOME", dir}};
    for (const auto& [k, v] : extra_env) env[k] = v;
    std::vector<std::string> argv{BRMK_TESTCART_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return testasm::run_captured(argv, env, dir);
}

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testasm::temp_dir();
        image_ = dir_ + "/cart.bin";
        testasm::write_text(image_, testasm::read_text(BRMK_TESTCART_IMAGE));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    Result script(const std::string& text, std::vector<std::string> args = {},
                  const std::map<std::string, std::string>& env = {}) {
        testasm::write_text(dir_ + "/script.txt", text);
        args.insert(args.begin(), {image_, "--input-script", dir_ + "/script.txt", "--turbo"});
        return run_cart(dir_, args, env);
    }
    std::string dir_, image_;
};

// The pad ports as the 68000 reads them with TH low (the cartridge never
// raises it): bit 5 Start, bit 4 A, bit 1 Down, bit 0 Up, 0 = pressed.
TEST_F(ScriptRun, PadsReachThePortsAtTheirFrames) {
    const Result r = script(
        "WAIT 3\n"
        "ASSERT_RAM8 A10003 33   # frame 4: nothing pressed\n"
        "PRESS START 2           # frames 5 and 6\n"
        "WAIT 1\n"
        "ASSERT_RAM8 A10003 13\n"
        "WAIT 1\n"
        "ASSERT_RAM8 A10003 13\n"
        "HOLD UP                 # from frame 7\n"
        "WAIT 1\n"
        "ASSERT_RAM8 A10003 32   # Start's two frames are over\n"
        "RELEASE\n"
        "WAIT 1\n"
        "ASSERT_RAM8 A10003 33\n"
        "PLAYER 2\n"
        "HOLD A\n"
        "WAIT 1\n"
        "ASSERT_RAM8 A10005 23   # the second port\n"
        "EXIT\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("CRASH REPORT"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("input_script: loaded 17 directives from "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[input_script] EXIT 0 at frame 9\n[input_script] exiting per script directive (code=0)\n"),
              std::string::npos)
        << r.err;
}

TEST_F(ScriptRun, FailedAssertionReportsAndExitsThreeAfterTheShutdown) {
    const std::string wav = dir_ + "/capture.wav";
    const Result r = script("WAIT 5\nASSERT_RAM8 FF0002 FF\nEXIT 9\n", {"--wav", wav});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("CRASH REPORT  frame=6  reason: input_script line 2: ASSERT_RAM8 $FF0002 expected $FF got $00"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Last access: READ $FF0002"), std::string::npos);
    EXPECT_EQ(r.err.find("exiting per script directive"), std::string::npos);
    // The report went to the log in the working directory too.
    EXPECT_NE(testasm::read_text(dir_ + "/last_error.log").find("input_script line 2: ASSERT_RAM8"), std::string::npos);
    // The shutdown ran before the exit: the capture's header has its sizes.
    EXPECT_NE(r.err.find("[audio] WAV capture stopped: "), std::string::npos) << r.err;
    const std::string bytes = testasm::read_text(wav);
    ASSERT_GT(bytes.size(), 44u);
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(u32(40), bytes.size() - 44);
}

TEST_F(ScriptRun, ExitEndsWithItsCode) {
    const Result r = script("WAIT 2\nEXIT 0x2A\nHOLD A\n");
    EXPECT_EQ(r.status, 42) << r.err;
    EXPECT_NE(r.err.find("[input_script] EXIT 42 at frame 3\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[input_script] exiting per script directive (code=42)\n"), std::string::npos);
}

TEST_F(ScriptRun, MalformedScriptStopsTheRunNamingTheLine) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"WAIT 1\n\nASSERT_RAM8 $FF0000 0\n", "input_script: parse error at line 3: ASSERT_RAM8 $FF0000 0\n"},
        {"# comment\nWAIT 0x\n", "input_script: parse error at line 2: WAIT 0x\n"},
        {"WAIT 1\n" + std::string(300, 'W') + "\n",
         "input_script: parse error at line 2: line longer than 254 characters\n"},
        {"PLAYER 7\n", "input_script: parse error at line 1: PLAYER 7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = script(c.text, {"--max-frames", "30"});
        EXPECT_EQ(r.status, 2);
        // Nothing started: the message is all there is.
        EXPECT_EQ(r.err, c.message);
    }
}

TEST_F(ScriptRun, StateHashRepeatsAndFollowsThePads) {
    const std::map<std::string, std::string> env{{"GENESIS_RUN_DONE", "1"}};
    auto state = [&](const std::string& text) {
        const Result r = script(text, {"--max-frames", "90"}, env);
        EXPECT_EQ(r.status, 0) << r.err;
        const size_t at = r.err.find("RUN_DONE frames=90 state=");
        EXPECT_NE(at, std::string::npos) << r.err;
        return at == std::string::npos ? std::string() : r.err.substr(at, r.err.find('\n', at) - at);
    };
    const std::string idle = state("WAIT 1\n");
    EXPECT_EQ(idle.size(), std::string("RUN_DONE frames=90 state=").size() + 16);
    EXPECT_EQ(state("WAIT 1\n"), idle);
    EXPECT_NE(state("WAIT 50\nHOLD B\n"), idle);
}

TEST_F(ScriptRun, ProbePassesAgreeOverTheTestCartridge) {
    // The cartridge runs unscripted apart from a Start press in the middle
    // of a pass, so that the recorded inputs differ from tick to tick.
    const Result r = script("WAIT 104\nPRESS START 3\n", {"--max-frames", "300"},
                            {{"GENESIS_RB_PROBE", "50:8"}, {"GENESIS_RB_SELFTEST", "10"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("rb_probe: armed period=50 depth=8 statics=0 stackscan=0\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("rb_probe: selftest at tick 10\n"), std::string::npos);
    EXPECT_NE(r.err.find("[rb_selftest] PASS (0 failure(s))\n"), std::string::npos) << r.err;
    for (int pass = 1; pass <= 5; ++pass) {
        const std::string ok = "rb_probe: pass=" + std::to_string(pass) + " tick=" + std::to_string(50 * pass) +
                               " depth=8 OK\n";
        EXPECT_NE(r.err.find(ok), std::string::npos) << ok << r.err;
    }
    EXPECT_EQ(r.err.find("DIVERGE"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ASYMMETRIC"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("rb_probe: summary passes=5 divergences=0 asymmetric=0 period=50 depth=8\n"),
              std::string::npos)
        << r.err;
}

}  // namespace
