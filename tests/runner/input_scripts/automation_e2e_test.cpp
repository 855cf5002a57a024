// Input scripts, the state hash and the determinism probe through the
// test-cartridge executable, headless: scripted pads reach the console's ports at the frames the
// script names; an assertion that holds lets the run go on, one that fails
// ends it with status 3 and the crash report after the orderly shutdown
// (the WAV capture is closed with its sizes); EXIT ends with its code; a
// malformed script ends the run with status 2 naming its line before
// anything starts; the run-done state hash repeats run for run and follows
// the pads; and the probe's passes over a few hundred frames all agree.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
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
    EXPECT_TRUE(testasm::wav_is_finished(wav));
}

// A crash report whose log beside the executable is a FIFO (no reader: an
// open that blocked would hang the run for ever), a link or a second name of
// a file (anywhere): the log is not written, the report and a line about the log
// go to standard error, and the crash path goes on to its status.
TEST_F(ScriptRun, ACrashReportNeverWaitsOnOrFollowsItsLog) {
    const std::string log = dir_ + "/last_error.log";
    const std::string outside = testasm::temp_dir();
    const std::string target = outside + "/target.txt";
    testasm::write_text(target, "kept\n");
    for (const std::string kind : {"fifo", "link", "hard link"}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove(log);
        if (kind == "fifo") ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
        else if (kind == "link") ASSERT_EQ(symlink(target.c_str(), log.c_str()), 0);
        else ASSERT_EQ(link(target.c_str(), log.c_str()), 0);
        const Result r = script("WAIT 2\nASSERT_RAM8 FF0002 FF\n");
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find("CRASH REPORT  frame=3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[crash_report] report not appended to " + log + ": "), std::string::npos) << r.err;
        EXPECT_EQ(testasm::read_text(target), "kept\n");
    }
    std::filesystem::remove(log);
    std::filesystem::remove_all(outside);
}

// EXIT's code is written as WAIT's frames are: decimal, hexadecimal after
// "0x", octal after a leading "0".
TEST_F(ScriptRun, ExitEndsWithItsCode) {
    const struct {
        const char* exit;
        int status;
    } cases[] = {{"EXIT 0x2A", 42}, {"EXIT 0377", 255}, {"EXIT 017", 15}, {"EXIT 255", 255}, {"EXIT", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        const Result r = script(std::string("WAIT 2\n") + c.exit + "\nHOLD A\n");
        EXPECT_EQ(r.status, c.status) << r.err;
        const std::string code = std::to_string(c.status);
        EXPECT_NE(r.err.find("[input_script] EXIT " + code + " at frame 3\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[input_script] exiting per script directive (code=" + code + ")\n"), std::string::npos);
    }
}

TEST_F(ScriptRun, MalformedScriptStopsTheRunNamingTheLine) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"WAIT 1\n\nASSERT_RAM8 $FF0000 0\n", "input_script: parse error at line 3: ASSERT_RAM8 $FF0000 0\n"},
        {"# comment\nWAIT 0x\n", "input_script: parse error at line 2: WAIT 0x\n"},
        {"WAIT 1\n" + std::string(300, 'W') + "\n",
         "input_script: parse error at line 2: line longer than 254 bytes\n"},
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

// Input scripts' file actions with the executable's directory apart from the
// working directory: relative names land beside the executable ("C:x" and
// "\x" are plain names there), the program's own files and a user's files
// of another kind are never replaced (a refused action counts as a failed
// one: status 4), an existing temporary name is left alone, a FIFO is not
// waited on, and two requests of a kind in one frame are both carried out.
class ScriptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testasm::temp_dir();
        app_ = dir_ + "/app";
        cwd_ = dir_ + "/cwd";
        ASSERT_EQ(mkdir(app_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(cwd_.c_str(), 0755), 0);
        testasm::write_text(app_ + "/cart.bin", testasm::read_text(BRMK_TESTCART_IMAGE));
        own_ = testasm::make_protected_files(app_);
        own_before_ = testasm::file_hashes(own_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    Result run(const std::string& text, const std::string& script_path = {},
               const std::vector<std::string>& args = {}) {
        const std::string path = script_path.empty() ? dir_ + "/script.txt" : script_path;
        if (script_path.empty()) testasm::write_text(path, text);
        const std::map<std::string, std::string> env{{"APPIMAGE", app_ + "/brmk.AppImage"},
                                                     {"SDL_VIDEODRIVER", "dummy"},
                                                     {"SDL_AUDIODRIVER", "dummy"},
                                                     {"GENESIS_RUN_DONE", ""},
                                                     {"HOME", dir_}};
        std::vector<std::string> argv{BRMK_TESTCART_EXE, app_ + "/cart.bin", "--input-script", path, "--turbo",
                                      "--max-frames", "20"};
        argv.insert(argv.end(), args.begin(), args.end());
        return testasm::run_captured(argv, env, cwd_);
    }
    // The run ended with `status`; the program's own files and the working
    // directory are as they were.
    void expect_run(const std::string& text, int status) {
        SCOPED_TRACE(text);
        const auto cwd_before = testasm::dir_snapshot(cwd_);
        const Result r = run(text);
        EXPECT_EQ(r.status, status) << r.err;
        EXPECT_EQ(testasm::file_hashes(own_), own_before_) << r.err;
        EXPECT_EQ(testasm::dir_snapshot(cwd_), cwd_before);
    }
    std::string dir_, app_, cwd_;
    std::vector<std::string> own_;
    std::map<std::string, std::string> own_before_;
};

TEST_F(ScriptFiles, ActionsNeverReplaceTheProgramsOwnFiles) {
    std::vector<std::string> names = {"cart.bin", "brmk.AppImage", "settings.ini", "debug.ini",
                                      app_ + "/settings.ini"};
    ASSERT_EQ(symlink((app_ + "/debug.ini").c_str(), (app_ + "/link.bin").c_str()), 0);
    ASSERT_EQ(link((app_ + "/cart.bin").c_str(), (app_ + "/alias.png").c_str()), 0);
    names.push_back("link.bin");
    names.push_back("alias.png");
    for (const char* action : {"SAVE_STATE", "SCREENSHOT", "DUMP_RAM", "DUMP_VRAM"}) {
        for (const std::string& name : names) {
            expect_run("WAIT 1\n" + std::string(action) + " " + name + "\nWAIT 1\nEXIT\n", 4);
        }
    }
}

TEST_F(ScriptFiles, NamesLandBesideTheExecutableAndUserFilesAreKept) {
    testasm::write_text(app_ + "/userdata.bin.tmp", "a user's own temporary");
    testasm::write_text(app_ + "/small.bin", std::string(1900, 'u'));
    testasm::write_text(app_ + "/notes.png", "not a picture");
    ASSERT_EQ(mkfifo((app_ + "/fifo.bin").c_str(), 0600), 0);
    const auto kept = testasm::file_hashes({app_ + "/userdata.bin.tmp", app_ + "/small.bin", app_ + "/notes.png"});
    const struct {
        std::string action;
        int status;
    } cases[] = {
        {"SCREENSHOT C:esc.png", 0},      {"SAVE_STATE \\esc.bin", 0},
        {"SAVE_STATE userdata.bin", 0},   {"SAVE_STATE my save.bin", 0},
        {"DUMP_VRAM small.bin", 4},       {"DUMP_RAM small.bin", 4},
        {"SCREENSHOT notes.png", 4},      {"LOAD_STATE fifo.bin", 4},
        {"LOAD_STATE " + app_, 4},
    };
    for (const auto& c : cases) expect_run("WAIT 1\n" + c.action + "\nWAIT 1\nEXIT\n", c.status);
    EXPECT_EQ(testasm::file_hashes({app_ + "/userdata.bin.tmp", app_ + "/small.bin", app_ + "/notes.png"}), kept);
    for (const char* made : {"C:esc.png", "\\esc.bin", "userdata.bin", "my save.bin"}) {
        EXPECT_EQ(access((app_ + "/" + made).c_str(), F_OK), 0) << made;
    }
    unlink((app_ + "/fifo.bin").c_str());  // a snapshot would wait on it
    for (const auto& [name, content] : testasm::dir_snapshot(app_)) EXPECT_EQ(name.find(".tmp."), std::string::npos);
}

// A script's paths stay inside the executable's folder: one with a ".."
// part, an absolute path elsewhere, or a symbolic link among its parts (a
// folder, a dangling one whose target does not exist yet, or the file) is
// refused (the action fails: status 4) and nothing is written or read
// there; folders inside and absolute paths inside are taken.
TEST_F(ScriptFiles, PathsStayInsideTheExecutablesFolder) {
    ASSERT_EQ(mkdir((app_ + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink(dir_.c_str(), (app_ + "/out").c_str()), 0);
    ASSERT_EQ(symlink((dir_ + "/newdir").c_str(), (app_ + "/dangl").c_str()), 0);
    testasm::write_text(dir_ + "/theirs.bin", "CFOWNS2");
    ASSERT_EQ(symlink((dir_ + "/theirs.bin").c_str(), (app_ + "/theirs.bin").c_str()), 0);
    const auto outside_before = testasm::dir_snapshot(dir_ + "/cwd");
    const struct {
        std::string action;
        const char* why;
    } refused[] = {
        {"SAVE_STATE ../x.bin", "has a '..' part"},
        {"SAVE_STATE sub/../../x.bin", "has a '..' part"},
        {"SAVE_STATE sub/..", "has a '..' part"},
        {"DUMP_RAM ../ram.bin", "has a '..' part"},
        {"DUMP_VRAM ../vram.bin", "has a '..' part"},
        {"SCREENSHOT ../shot.png", "has a '..' part"},
        {"LOAD_STATE ../theirs.bin", "has a '..' part"},
        {"SAVE_STATE " + dir_ + "/x.bin", "leads outside the executable's folder"},
        {"LOAD_STATE " + dir_ + "/theirs.bin", "leads outside the executable's folder"},
        {"SAVE_STATE out/x.bin", "has a symbolic link among its parts"},
        {"SCREENSHOT out/new/shot.png", "has a symbolic link among its parts"},
        {"DUMP_RAM dangl/d.bin", "has a symbolic link among its parts"},
        {"LOAD_STATE theirs.bin", "has a symbolic link among its parts"},
    };
    // All in one run: each is refused on its own, and the run ends with 4.
    std::string text = "WAIT 1\n";
    for (const auto& c : refused) text += c.action + "\n";
    const Result r = run(text + "WAIT 1\nEXIT\n");
    EXPECT_EQ(r.status, 4) << r.err;
    for (const auto& c : refused) {
        const std::string verb = c.action.substr(0, c.action.find(' '));
        const std::string path = c.action.substr(c.action.find(' ') + 1);
        EXPECT_NE(r.err.find("[input_script] " + verb + " refused: the path " + path + " " + c.why + "\n"),
                  std::string::npos)
            << c.action << "\n" << r.err;
    }
    EXPECT_NE(r.err.find("[input_script] 13 requested file action(s) failed\n"), std::string::npos) << r.err;
    for (const char* made : {"x.bin", "ram.bin", "vram.bin", "shot.png", "new", "newdir"}) {
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + made)) << made;
    }
    EXPECT_EQ(testasm::read_text(dir_ + "/theirs.bin"), "CFOWNS2");
    EXPECT_EQ(testasm::file_hashes(own_), own_before_);
    expect_run("WAIT 1\nSAVE_STATE sub/in.bin\nSAVE_STATE " + app_ + "/abs.bin\nSAVE_STATE ./dot.bin\nWAIT 1\nEXIT\n", 0);
    for (const char* made : {"sub/in.bin", "abs.bin", "dot.bin"}) {
        EXPECT_EQ(access((app_ + "/" + made).c_str(), F_OK), 0) << made;
    }
    EXPECT_EQ(testasm::dir_snapshot(dir_ + "/cwd"), outside_before);
}

TEST_F(ScriptFiles, EveryRequestOfAFrameIsCarriedOut) {
    expect_run("WAIT 1\nSCREENSHOT a.png\nSCREENSHOT b.png\nDUMP_RAM r1.bin\nDUMP_RAM r2.bin\nWAIT 1\nEXIT\n", 0);
    for (const char* made : {"a.png", "b.png", "r1.bin", "r2.bin"}) {
        EXPECT_EQ(access((app_ + "/" + made).c_str(), F_OK), 0) << made;
    }
}

// A dump replaces only a file this run dumped: a state file or a picture
// that the file system made in the inode a replaced dump gave back is not
// taken for that dump.
TEST_F(ScriptFiles, ADumpNeverReplacesAStateFileOrPictureThisRunMade) {
    const struct {
        std::string text;
        const char* kept;
        std::string head;
    } cases[] = {
        {"DUMP_RAM d.bin\nWAIT 1\nDUMP_RAM d.bin\nWAIT 1\nSAVE_STATE keep.bin\nWAIT 1\nDUMP_RAM keep.bin\n", "keep.bin",
         std::string("CFOWNS2\0", 8)},
        {"DUMP_VRAM d.bin\nWAIT 1\nDUMP_VRAM d.bin\nWAIT 1\nSCREENSHOT keep.png\nWAIT 1\nDUMP_VRAM keep.png\n",
         "keep.png", "\x89PNG\r\n\x1A\n"},
    };
    for (const auto& c : cases) {
        expect_run("WAIT 1\n" + c.text + "WAIT 1\nEXIT\n", 4);
        EXPECT_EQ(testasm::read_text(app_ + "/" + c.kept).substr(0, c.head.size()), c.head) << c.kept;
    }
}

// The program's own names beside the executable (its settings, the image
// it starts without one, the SRAM file, its logs) are never made by a file
// action, whether or not a file of that name is there.
TEST_F(ScriptFiles, ActionsNeverMakeTheProgramsOwnNames) {
    for (const char* ini : {"settings.ini", "debug.ini"}) ASSERT_EQ(unlink((app_ + "/" + ini).c_str()), 0);
    const char* const names[] = {"settings.ini",       "debug.ini",           "brmk.md",
                                 "cart.srm",           "last_error.log",      "interp_fallbacks.log",
                                 "yield_log_native.log", "mem_write_log_native.log", "fm_trace_native.log"};
    const char* const actions[] = {"SAVE_STATE", "DUMP_RAM", "DUMP_VRAM", "SCREENSHOT"};
    std::string text = "WAIT 1\n";
    for (const char* action : actions) {
        for (const char* name : names) text += std::string(action) + " " + name + "\n";
    }
    const Result r = run(text + "WAIT 1\nEXIT\n");
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("[input_script] 36 requested file action(s) failed\n"), std::string::npos) << r.err;
    for (const char* name : names) EXPECT_FALSE(std::filesystem::exists(app_ + "/" + name)) << name;
}

// The file actions a script asks for in the frame of a failing assertion,
// before it, are carried out (or reported as failed) before the run ends
// with status 3; the coverage file the command line asked for is written.
TEST_F(ScriptFiles, TheFileActionsOfAFailingAssertionsFrameAreCarriedOut) {
    const std::string coverage = dir_ + "/cov.txt";
    const Result r = run("WAIT 1\nSAVE_STATE s.bin\nDUMP_RAM r.bin\nDUMP_VRAM ../v.bin\nSCREENSHOT a.png\n"
                         "ASSERT_RAM8 FF0002 FF\n",
                         {}, {"--exec-coverage-out", coverage});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("reason: input_script line 6: ASSERT_RAM8"), std::string::npos) << r.err;
    for (const char* made : {"s.bin", "r.bin", "a.png"}) {
        EXPECT_EQ(access((app_ + "/" + made).c_str(), F_OK), 0) << made << "\n" << r.err;
    }
    EXPECT_NE(r.err.find("[input_script] 1 requested file action(s) failed\n"), std::string::npos) << r.err;
    EXPECT_EQ(testasm::read_text(coverage).rfind("# executed-PC coverage", 0), 0u) << r.err;
    EXPECT_EQ(testasm::file_hashes(own_), own_before_);
}

// A frame's file actions run in the script's order: a LOAD_STATE and then a
// SAVE_STATE save the state just loaded; a SCREENSHOT and then a DUMP_RAM
// of the same name leave the picture (the dump refuses to replace it).
TEST_F(ScriptFiles, AFramesFileActionsRunInTheScriptsOrder) {
    expect_run("WAIT 1\nSAVE_STATE map.bin\nWAIT 2\nWRITE_RAM8 FF0100 5A\nWAIT 1\n"
               "LOAD_STATE map.bin\nSAVE_STATE copy.bin\nWAIT 1\nEXIT\n",
               0);
    // Work RAM follows the magic and the runtime section: the copy holds the
    // loaded frame count (the cartridge's word at $FF0002) and not the byte
    // written after the state was saved.
    constexpr size_t kRam = 8 + 93;
    const std::string map = testasm::read_text(app_ + "/map.bin");
    const std::string copy = testasm::read_text(app_ + "/copy.bin");
    ASSERT_GT(map.size(), kRam + 65536);
    ASSERT_GT(copy.size(), kRam + 65536);
    EXPECT_EQ(copy.substr(kRam + 2, 2), map.substr(kRam + 2, 2));
    EXPECT_EQ(copy[kRam + 0x100], map[kRam + 0x100]);
    EXPECT_NE(copy[kRam + 0x100], '\x5A');

    const Result r = run("WAIT 1\nSCREENSHOT x.png\nDUMP_RAM x.png\nWAIT 1\nEXIT\n");
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(testasm::read_text(app_ + "/x.png").substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_NE(r.err.find("[RAMDUMP] refused " + app_ + "/x.png: the path names an existing file that is not a RAM "
                         "or VRAM dump\n"),
              std::string::npos)
        << r.err;
}

// What a failed action says is whole and names the reason: a refused
// path's reason in full, what is at a path that cannot be loaded (a
// folder, a FIFO, nothing), and the system's reason for a write that
// failed on a full disk (here a limit on the size of the files the program
// may write).
TEST_F(ScriptFiles, AFailedActionSaysWhyInFull) {
    ASSERT_EQ(mkdir((app_ + "/folder.bin").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((app_ + "/fifo.bin").c_str(), 0600), 0);
    const std::string long_name(243, 'n');
    const Result r = run("WAIT 1\nSAVE_STATE " + long_name + "\nLOAD_STATE folder.bin\nLOAD_STATE fifo.bin\n"
                         "LOAD_STATE none.bin\nWAIT 1\nEXIT\n");
    EXPECT_EQ(r.status, 4) << r.err;
    for (const std::string& said : {
             "[input_script] SAVE_STATE refused: the path " + long_name + " has a file name longer than 242 "
             "bytes (its temporary name NAME.tmp.XXXXXXXX must fit the system's limit of 255 bytes)\n",
             "[LOAD] cannot read " + app_ + "/folder.bin: a folder\n",
             std::string("[input_script] LOAD_STATE folder.bin failed: cannot read folder.bin: a folder\n"),
             "[LOAD] cannot read " + app_ + "/fifo.bin: a FIFO\n",
             "[LOAD] empty/missing " + app_ + "/none.bin\n",
             std::string("[input_script] LOAD_STATE none.bin failed: cannot read none.bin: no such file\n"),
         }) {
        EXPECT_NE(r.err.find(said), std::string::npos) << said << r.err;
    }
    unlink((app_ + "/fifo.bin").c_str());

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);  // kept ignored by the program's exec
    testasm::write_text(app_ + "/kept.bin", std::string("CFOWNS2\0", 8) + "an earlier save");
    const std::string kept = testasm::read_text(app_ + "/kept.bin");
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result full = run("WAIT 1\nSAVE_STATE kept.bin\nWAIT 1\nEXIT\n");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(full.status, 4) << full.err;
    EXPECT_NE(full.err.find("[input_script] SAVE_STATE kept.bin failed: could not write kept.bin: File too large\n"),
              std::string::npos)
        << full.err;
    EXPECT_EQ(testasm::read_text(app_ + "/kept.bin"), kept);
}

// A path is the rest of the line after the keyword and its blanks, blanks
// inside it included and those after it not; a "#" starts a comment
// wherever it stands, also inside a path.
TEST_F(ScriptFiles, APathIsTheRestOfTheLineUpToAComment) {
    expect_run("WAIT 1\nSAVE_STATE    two words.bin   \nSAVE_STATE a#b.bin\nSAVE_STATE c.bin # slot c\nWAIT 1\nEXIT\n",
               0);
    for (const char* made : {"two words.bin", "a", "c.bin"}) {
        EXPECT_EQ(testasm::read_text(app_ + "/" + made).substr(0, 8), std::string("CFOWNS2\0", 8)) << made;
    }
    for (const char* not_made : {"a#b.bin", "   two words.bin   ", "two words.bin   ", "c.bin # slot c"}) {
        EXPECT_FALSE(std::filesystem::exists(app_ + "/" + not_made)) << not_made;
    }
}

TEST_F(ScriptFiles, MalformedLinesAndADirectoryEndTheRunBeforeItStarts) {
    for (const char* text : {"WAIT 4294967301\n", "WAIT 5 junk\n", "EXIT 256\n", "WRITE_RAM8 FF0000 100\n",
                             "HOLD START A\n"}) {
        expect_run(text, 2);
    }
    const auto cwd_before = testasm::dir_snapshot(cwd_);
    const Result r = run("", app_);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(testasm::file_hashes(own_), own_before_);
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
