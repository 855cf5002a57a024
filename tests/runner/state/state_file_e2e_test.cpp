// State files in the program itself: the test-cartridge executable saves a
// state at frame 30 and loads it again at frame 60 (input-script requests,
// made between ticks by the frame loop). The load resumes the game fiber
// exactly, so the run ends in the state of a run that loaded its save at
// once and went on for 30 frames (both runs count one load in the
// cartridge's RAM, which its adapter does after every load).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "asm.h"

namespace {

class StateFileInTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testasm::temp_dir();
        ASSERT_FALSE(dir_.empty());
        std::filesystem::copy_file(BRMK_TESTCART_IMAGE, dir_ + "/cart.bin");
        // The program's own directory (for relative state paths) and the
        // working directory of its logs.
        setenv("APPIMAGE", (dir_ + "/brmk.AppImage").c_str(), 1);
        setenv("GENESIS_RUN_DONE", "1", 1);
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd_);
        unsetenv("APPIMAGE");
        unsetenv("GENESIS_RUN_DONE");
        std::filesystem::remove_all(dir_);
    }
    // Runs `frames` frames with the script; returns the output.
    std::string run(const std::string& script, int frames) {
        std::ofstream(dir_ + "/script.txt") << script;
        std::string out;
        int status = testasm::run({BRMK_TESTCART_EXE, dir_ + "/cart.bin", "--input-script", dir_ + "/script.txt",
                                   "--turbo", "--max-frames", std::to_string(frames)},
                                  &out);
        EXPECT_EQ(status, 0) << out;
        return out;
    }
    static std::string state_line(const std::string& out) {
        size_t at = out.find("RUN_DONE frames=");
        if (at == std::string::npos) return {};
        at = out.find("state=", at);
        return out.substr(at, out.find('\n', at) - at);
    }
    std::string dir_;
    std::filesystem::path old_cwd_;
};

TEST_F(StateFileInTheProgram, ALoadResumesExactlyWhereTheSaveWas) {
    const std::string reloaded = run("WAIT 30\nSAVE_STATE native_save_2.bin\nWAIT 30\nLOAD_STATE native_save_2.bin\n", 90);
    EXPECT_NE(reloaded.find("[SAVE] saved " + dir_ + "/native_save_2.bin\n"), std::string::npos) << reloaded;
    EXPECT_NE(reloaded.find("[LOAD] exact fiber resume\n[LOAD] loaded " + dir_ + "/native_save_2.bin\n"),
              std::string::npos)
        << reloaded;
    const std::string straight =
        run("WAIT 30\nSAVE_STATE native_save_3.bin\nLOAD_STATE native_save_3.bin\n", 60);
    EXPECT_NE(straight.find("[LOAD] exact fiber resume\n"), std::string::npos) << straight;
    ASSERT_FALSE(state_line(straight).empty()) << straight;
    EXPECT_EQ(state_line(reloaded), state_line(straight));
    // The state file of another run loads, but only portably, and says so
    // without a word of damage: the file is as that run saved it.
    const std::string other = run("WAIT 10\nLOAD_STATE native_save_3.bin\n", 20);
    EXPECT_NE(other.find("[LOAD] saved in another session: the game restarts at the loop it was in\n[LOAD] loaded " +
                         dir_ + "/native_save_3.bin\n"),
              std::string::npos)
        << other;
    EXPECT_EQ(other.find("exact fiber resume"), std::string::npos) << other;
    EXPECT_EQ(other.find("changed"), std::string::npos) << other;
    EXPECT_EQ(other.find("authentic"), std::string::npos) << other;
}

}  // namespace
