// Start-up and the end of the run through the test-cartridge executable,
// headless. The files the command line names for the run to write (--wav,
// --framelog, --exec-coverage-out): one that cannot be opened (a missing
// folder, a folder, a protected file, one of the program's own names, a
// FIFO, a link, a file with a second name, a kernel interface file) ends the
// program with status 2 and a message naming it before anything starts, and
// leaves what is there as it was; openable ones are written, finished
// however the run ends (a hang-up, standard error that nobody reads), and
// one that did not get all that was written to it ends the run with status
// 2. The yield log writes only its own file. The files read at start-up are
// never waited on nor read when huge. Values of settings.ini and debug.ini
// that are out of range or not written as numbers are reported with the
// value used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "asm.h"

namespace {

using Result = testasm::Captured;

constexpr char kCoverageStart[] = "# executed-PC coverage";

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Whether the header of the WAV file at `path` gives the file's final
// sizes (it may hold no sound).
bool wav_sizes_are_final(const std::string& path) {
    const std::vector<uint8_t> w = testasm::read_file(path);
    if (w.size() < 44) return false;
    uint32_t riff = 0, data = 0;
    memcpy(&riff, w.data() + 4, 4);
    memcpy(&data, w.data() + 40, 4);
    return riff == w.size() - 8 && data == w.size() - 44;
}

class Outputs : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testasm::temp_dir();
        testasm::write_text(dir_ + "/cart.bin", testasm::read_text(BRMK_TESTCART_IMAGE));
        testasm::write_text(dir_ + "/settings.ini", "[audio]\nvolume = 50\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::vector<std::string> command(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{BRMK_TESTCART_EXE, dir_ + "/cart.bin"};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    std::map<std::string, std::string> env() const {
        return {{"APPIMAGE", dir_ + "/brmk.AppImage"},
                {"SDL_VIDEODRIVER", "dummy"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"HOME", dir_}};
    }
    // Three frames as fast as they run, with `args` (and `extra_env`).
    Result run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra_env = {},
               const testasm::Signal& signal = {}) {
        std::vector<std::string> all{"--turbo", "--max-frames", "3"};
        all.insert(all.end(), args.begin(), args.end());
        std::map<std::string, std::string> vars = env();
        for (const auto& [k, v] : extra_env) vars[k] = v;
        return testasm::run_captured(command(all), vars, dir_, signal);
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
        // The kernel's interface files pass as regular files, but a write
        // there is a command (or fails after the open).
        {"--wav", "[WAV]", "/proc/self/mem"},
        {"--framelog", "[framelog]", "/proc/self/comm"},
        {"--exec-coverage-out", "[EXECCOV]", "/proc/self/mem"},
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
        std::string said;
    } cases[] = {
        {"1", "[yield-log] cannot open '" + dir_ + "/yield_log_native.log' (--yield-log) for writing: the path names a "
              "file with a second name (a hard link)"},
        {"debug.ini", "[yield-log] cannot open 'debug.ini' (GENESIS_YIELD_LOG) for writing: the path names one of the "
                      "program's own files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        const Result r = run({"--yield-log"}, {{"GENESIS_YIELD_LOG", c.env}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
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

// An output named on the command line follows the rule of every output: it
// replaces only a file of its own kind (a WAV over a WAV, a frame log over
// a frame log, a coverage file over a coverage file), never a save slot (its
// state file or its thumbnail, there or not), a state file elsewhere, the
// run's input script or its image; and two outputs, or an output and an
// input, that name one file (by the same path or another spelling of it)
// are refused. Each is refused before anything starts, with status 2 and a
// message naming the file and why, and nothing is changed.
TEST_F(Outputs, AnOutputReplacesOnlyAFileOfItsOwnKindAndNeverAnInput) {
    const std::string state("CFOWNS2\0 a saved game", 21);
    testasm::write_text(dir_ + "/native_save_1.bin", state);
    testasm::write_text(dir_ + "/native_save_1.bin.thumb", std::string("GTHUMB1\0", 8));
    testasm::write_text(dir_ + "/other.bin", state);
    testasm::write_text(dir_ + "/script.txt", "WAIT 1\n");
    testasm::write_text(dir_ + "/empty.txt", "");
    // Outputs of an earlier run, each of its own kind.
    ASSERT_EQ(run({"--wav", dir_ + "/old.wav", "--framelog", dir_ + "/old.log", "--exec-coverage-out",
                   dir_ + "/old.cov"}).status, 0);
    const std::vector<std::string> kept = {dir_ + "/native_save_1.bin", dir_ + "/native_save_1.bin.thumb",
                                           dir_ + "/other.bin",         dir_ + "/script.txt",
                                           dir_ + "/empty.txt",         dir_ + "/old.wav",
                                           dir_ + "/old.log",           dir_ + "/old.cov",
                                           dir_ + "/cart.bin"};
    const auto before = testasm::file_hashes(kept);
    const struct {
        std::vector<std::string> args;
        std::string said;  // "[TAG] cannot open 'PATH' (OPTION) for writing: WHY"
    } cases[] = {
        {{"--wav", "native_save_1.bin"},
         "[WAV] cannot open 'native_save_1.bin' (--wav) for writing: the path names a save slot, which holds only a "
         "state file"},
        {{"--framelog", dir_ + "/native_save_2.bin"},
         "[framelog] cannot open '" + dir_ + "/native_save_2.bin' (--framelog) for writing: the path names a save "
         "slot, which holds only a state file"},
        {{"--exec-coverage-out", "native_save_1.bin.thumb"},
         "[EXECCOV] cannot open 'native_save_1.bin.thumb' (--exec-coverage-out) for writing: the path names a save "
         "slot's thumbnail, which only the slot writes"},
        {{"--wav", "other.bin"},
         "[WAV] cannot open 'other.bin' (--wav) for writing: the path names an existing file that is not a WAV file"},
        {{"--framelog", "old.wav"},
         "[framelog] cannot open 'old.wav' (--framelog) for writing: the path names an existing file that is not a "
         "frame log"},
        {{"--exec-coverage-out", "old.log"},
         "[EXECCOV] cannot open 'old.log' (--exec-coverage-out) for writing: the path names an existing file that "
         "is not a coverage file"},
        {{"--wav", "old.cov"},
         "[WAV] cannot open 'old.cov' (--wav) for writing: the path names an existing file that is not a WAV file"},
        {{"--input-script", "script.txt", "--wav", "script.txt"},
         "[WAV] cannot open 'script.txt' (--wav) for writing: it is the input script (--input-script)"},
        // An empty file counts for every kind: only its being the script
        // keeps it.
        {{"--input-script", dir_ + "/empty.txt", "--framelog", "./empty.txt"},
         "[framelog] cannot open './empty.txt' (--framelog) for writing: it is the input script (--input-script)"},
        {{"--exec-coverage-out", "cart.bin"},
         "[EXECCOV] cannot open 'cart.bin' (--exec-coverage-out) for writing: it is the cartridge image"},
        {{"--wav", "out.wav", "--framelog", "out.wav"},
         "[framelog] cannot open 'out.wav' (--framelog) for writing: it is the file --wav writes"},
        {{"--wav", "old.wav", "--exec-coverage-out", dir_ + "/./old.wav"},
         "[EXECCOV] cannot open '" + dir_ + "/./old.wav' (--exec-coverage-out) for writing: it is the file --wav "
         "writes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.said + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("[VIDEO] window"), std::string::npos) << r.err;
        EXPECT_EQ(testasm::file_hashes(kept), before);
    }
    for (const char* made : {"native_save_2.bin", "out.wav"}) EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + made));
    // Each kind over its own kind is replaced.
    const Result again = run({"--max-frames", "6", "--wav", "old.wav", "--framelog", "old.log",
                              "--exec-coverage-out", "old.cov"});
    EXPECT_EQ(again.status, 0) << again.err;
    const auto after = testasm::file_hashes({dir_ + "/old.wav", dir_ + "/old.log", dir_ + "/old.cov"});
    for (const auto& [path, hash] : after) EXPECT_NE(hash, before.at(path)) << path;
}

// Nothing is emptied before it is known to be written: an output is written
// under a temporary name and put in place when the run ends, so a run
// killed outright leaves the earlier files as they were. The temporaries it
// leaves are its own (the name of the file and a mark), held by nobody: a
// later start removes them, and nothing else (a user's file named like a
// temporary is kept).
TEST_F(Outputs, AKilledRunKeepsTheEarlierOutputsAndALaterStartRemovesItsTemporaries) {
    const std::vector<std::string> outputs = {dir_ + "/a.wav", dir_ + "/f.log", dir_ + "/c.cov"};
    const std::vector<std::string> args = {"--wav", outputs[0], "--framelog", outputs[1], "--exec-coverage-out",
                                           outputs[2]};
    ASSERT_EQ(run(args).status, 0);
    const auto before = testasm::file_hashes(outputs);
    testasm::write_text(dir_ + "/a.wav.tmp", "a user's file");
    testasm::write_text(dir_ + "/a.wav.tmp.0badf00d", "a user's file");
    const auto users = testasm::file_hashes({dir_ + "/a.wav.tmp", dir_ + "/a.wav.tmp.0badf00d"});
    // A paced run with no end of its own, killed a second into its frames.
    const Result killed = testasm::run_captured(command(args), env(), dir_,
                                                {SIGKILL, 1000, nullptr, "[pacer] target frame rate"});
    ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.err;
    EXPECT_EQ(testasm::file_hashes(outputs), before);
    size_t left = 0;
    for (const auto& [name, content] : testasm::dir_snapshot(dir_)) left += name.find(".tmp.") != std::string::npos;
    EXPECT_EQ(left, 4u);  // one for each output, and the user's
    const Result later = run({});
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_NE(later.err.find("[startup] removed 3 temporary file(s) a run left unfinished in " + dir_ + "/\n"),
              std::string::npos)
        << later.err;
    for (const auto& [name, content] : testasm::dir_snapshot(dir_)) {
        if (name.find(".tmp") != std::string::npos) {
            EXPECT_TRUE(name == "a.wav.tmp" || name == "a.wav.tmp.0badf00d") << name;
        }
    }
    EXPECT_EQ(testasm::file_hashes({dir_ + "/a.wav.tmp", dir_ + "/a.wav.tmp.0badf00d"}), users);
    EXPECT_EQ(testasm::file_hashes(outputs), before);
}

// From its start to the end of the run, an output's name is held: a file
// action of the input script (a state, a dump, a picture) that names it is
// refused with a message naming the output, the script's run ends with
// status 4, and the output put in place at the end is of its own kind. The
// logs the environment names hold their names the same way.
TEST_F(Outputs, AnOutputsNameIsNoOtherWritersWhileTheRunLasts) {
    const struct {
        std::vector<std::string> args;
        std::map<std::string, std::string> vars;
        std::string action;  // "SAVE_STATE NAME"
        std::string said;    // "[TAG] refused PATH: the path is the file OPTION writes when the run ends"
        std::string begins;  // how the output begins at the end
    } cases[] = {
        {{"--wav", "out.bin"}, {}, "SAVE_STATE out.bin",
         "[SAVE] refused " + dir_ + "/out.bin: the path is the file --wav", "RIFF"},
        {{"--framelog", "frames.bin"}, {}, "SAVE_STATE frames.bin",
         "[SAVE] refused " + dir_ + "/frames.bin: the path is the file --framelog", "F000 wh="},
        {{"--exec-coverage-out", "cov.png"}, {}, "SCREENSHOT cov.png",
         "[SCREENSHOT] refused " + dir_ + "/cov.png: the path is the file --exec-coverage-out", kCoverageStart},
        {{"--wav", "ram.bin"}, {}, "DUMP_RAM ram.bin",
         "[RAMDUMP] refused " + dir_ + "/ram.bin: the path is the file --wav", "RIFF"},
        {{"--yield-log"}, {{"GENESIS_YIELD_LOG", "y.log"}}, "SAVE_STATE y.log",
         "[SAVE] refused " + dir_ + "/y.log: the path is the file GENESIS_YIELD_LOG", "# frame cycle_acc"},
    };
    testasm::write_text(dir_ + "/script.txt", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        testasm::write_text(dir_ + "/script.txt", "WAIT 1\n" + c.action + "\nWAIT 1\nEXIT 0\n");
        std::vector<std::string> args{"--input-script", "script.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = run(args, c.vars);
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_NE(r.err.find(c.said + " writes when the run ends\n"), std::string::npos) << r.err;
        const std::string name = c.action.substr(c.action.find(' ') + 1);
        EXPECT_EQ(testasm::read_text(dir_ + "/" + name).rfind(c.begins, 0), 0u) << r.err;
    }
}

// An output is put in place at the end only over what may be replaced: a
// file of another kind that was put at its name during the run (here by
// another program, a state file) is kept, the output is not put in place,
// and the run ends with status 2, saying so.
TEST_F(Outputs, AnOutputNeverReplacesWhatWasPutAtItsNameDuringTheRun) {
    const std::string state("CFOWNS2\0 a saved game", 21);
    const struct {
        const char* option;
        const char* name;
        std::string said;
    } cases[] = {
        {"--wav", "a.wav",
         "[WAV] 'a.wav' (--wav) is not put in place: the path names an existing file that is not a WAV file"},
        {"--framelog", "f.log",
         "[framelog] 'f.log' (--framelog) is not put in place: the path names an existing file that is not a "
         "frame log"},
        {"--exec-coverage-out", "c.cov",
         "[EXECCOV] 'c.cov' (--exec-coverage-out) is not put in place: the path names an existing file that is not a "
         "coverage file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string target = dir_ + "/" + c.name;
        std::atomic<bool> written{false};
        // Once the run has begun its output (its temporary is there), a
        // state file is put at its name.
        std::thread other([&] {
            for (int tries = 0; tries < 3000 && !written; ++tries) {
                for (const auto& e : std::filesystem::directory_iterator(dir_)) {
                    if (e.path().filename().string().rfind(std::string(c.name) + ".tmp.", 0) != 0) continue;
                    testasm::write_text(target, state);
                    written = true;
                }
                if (!written) usleep(10000);
            }
            written = true;
        });
        // A paced run with no end of its own, ended once the state is there.
        const Result r = testasm::run_captured(command({c.option, c.name}), env(), dir_,
                                               {SIGTERM, 200, &written, "[pacer] target frame rate"});
        other.join();
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.said + "; what is there is kept\n"), std::string::npos) << r.err;
        // That is the cause, and the only one said: the output was whole.
        EXPECT_EQ(r.err.find("incomplete"), std::string::npos) << r.err;
        EXPECT_EQ(testasm::read_text(target), state);
        for (const auto& [name, content] : testasm::dir_snapshot(dir_))
            EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
    }
}

// An output whose folder another program removed during the run (the
// output's temporary with it) cannot be put in place: the run says so,
// naming that cause and nothing else, and ends with status 2.
TEST_F(Outputs, AnOutputWhoseFolderWasRemovedDuringTheRunSaysSo) {
    const struct {
        const char* option;
        const char* tag;
    } cases[] = {{"--wav", "[WAV]"}, {"--framelog", "[framelog]"}, {"--exec-coverage-out", "[EXECCOV]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string sub = dir_ + "/sub";
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
        std::atomic<bool> removed{false};
        // Once the run has begun its output, its folder goes.
        std::thread other([&] {
            for (int tries = 0; tries < 3000 && !removed; ++tries) {
                for (const auto& e : std::filesystem::directory_iterator(sub)) {
                    if (e.path().filename().string().rfind("out.tmp.", 0) != 0) continue;
                    std::filesystem::remove_all(sub);
                    removed = true;
                    break;
                }
                if (!removed) usleep(10000);
            }
            removed = true;
        });
        const Result r = testasm::run_captured(command({c.option, "sub/out"}), env(), dir_,
                                               {SIGTERM, 200, &removed, "[pacer] target frame rate"});
        other.join();
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(std::string(c.tag) + " 'sub/out' (" + c.option +
                             ") is not put in place: its folder was removed during the run\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("incomplete"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("File exists"), std::string::npos) << r.err;
        std::filesystem::remove_all(sub);
    }
}

// Every log the environment names follows the rule of every output: its
// own kind or a new file, never a save slot, a state file or one of the
// program's own files. One that is refused is said, naming it, its
// variable and why, and the run goes on without it; one that is taken is
// written whole and put in place at the end, over a log of its own kind.
TEST_F(Outputs, TheLogsTheEnvironmentNamesFollowTheOutputRule) {
    const std::string state("CFOWNS2\0 a saved game", 21);
    testasm::write_text(dir_ + "/native_save_1.bin", state);
    testasm::write_text(dir_ + "/state.bin", state);
    testasm::write_text(dir_ + "/state.fm.s16", state);
    const std::vector<std::string> kept = {dir_ + "/native_save_1.bin", dir_ + "/state.bin", dir_ + "/state.fm.s16"};
    const auto before = testasm::file_hashes(kept);
    const std::string slot = "the path names a save slot, which holds only a state file";
    const struct {
        const char* variable;
        const char* value;
        std::string said;  // "[TAG] cannot open 'PATH' (VARIABLE) for writing: WHY"
    } refused[] = {
        {"GENESIS_YIELD_LOG", "native_save_1.bin",
         "[yield-log] cannot open 'native_save_1.bin' (GENESIS_YIELD_LOG) for writing: " + slot},
        {"GENESIS_FRAME_LOG", "native_save_1.bin",
         "[frame-log] cannot open 'native_save_1.bin' (GENESIS_FRAME_LOG) for writing: " + slot},
        {"GENESIS_AUDIO_WRITEDUMP", "native_save_1.bin",
         "[audio] cannot open 'native_save_1.bin' (GENESIS_AUDIO_WRITEDUMP) for writing: " + slot},
        {"GENESIS_AUDIO_APPLIEDDUMP", "state.bin",
         "[audio] cannot open 'state.bin' (GENESIS_AUDIO_APPLIEDDUMP) for writing: the path names an existing file "
         "that is not a sound applied dump"},
        {"GENESIS_AUDIO_PREDRC", "state",
         "[PREDRC] cannot open 'state.fm.s16' (GENESIS_AUDIO_PREDRC) for writing: the path names an existing file "
         "that is not raw sound samples this run wrote"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.variable);
        const Result r = run({"--yield-log"}, {{c.variable, c.value}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.said + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(testasm::file_hashes(kept), before);
    }
    // New files, then the same names again: each replaces its own kind
    // (raw samples, which have no mark, only what this run wrote: the
    // earlier ones are removed first).
    const std::map<std::string, std::string> logs = {{"GENESIS_YIELD_LOG", "y.log"},
                                                     {"GENESIS_FRAME_LOG", "f.log"},
                                                     {"GENESIS_AUDIO_WRITEDUMP", "w.log"},
                                                     {"GENESIS_AUDIO_APPLIEDDUMP", "a.log"},
                                                     {"GENESIS_AUDIO_PREDRC", "pre"}};
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* raw : {"/pre.fm.s16", "/pre.psg.s16"}) std::filesystem::remove(dir_ + raw);
        const Result r = run({"--yield-log"}, logs);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("cannot open"), std::string::npos) << r.err;
        EXPECT_EQ(testasm::read_text(dir_ + "/y.log").rfind("# frame cycle_acc v_vblank_count vbla_routine\n", 0), 0u);
        EXPECT_EQ(testasm::read_text(dir_ + "/f.log").rfind("F000 mode=", 0), 0u);
        EXPECT_EQ(testasm::read_text(dir_ + "/w.log").rfind("f=", 0), 0u);
        EXPECT_EQ(testasm::read_text(dir_ + "/a.log").rfind("f=", 0), 0u);
        EXPECT_TRUE(std::filesystem::exists(dir_ + "/pre.fm.s16"));
    }
}

// No lock another program holds on the executable's folder keeps the game
// from starting or saving: the clean-up of killed runs' temporaries finds
// the folder busy and leaves them to a later start, saying so, and a save
// is written without waiting.
TEST_F(Outputs, AnotherProgramsLockOnTheFolderStopsNothing) {
    testasm::write_text(dir_ + "/script.txt", "WAIT 1\nSAVE_STATE s.bin\nEXIT 0\n");
    for (const int lock : {LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(lock == LOCK_EX ? "exclusive" : "shared");
        const int held = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, lock), 0);
        // A run that waited on the lock would be killed after twenty seconds.
        const Result r = testasm::run_captured(command({"--turbo", "--input-script", "script.txt"}), env(), dir_,
                                               {SIGKILL, 20000});
        close(held);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("[startup] " + dir_ + "/ is locked by another program; temporaries a run left "
                             "unfinished there wait for a later start\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(testasm::read_text(dir_ + "/s.bin").rfind("CFOWNS2", 0), 0u) << r.err;
        std::filesystem::remove(dir_ + "/s.bin");
    }
}

// A full disk, here a limit on the size of the files the program may
// write (ulimit -f: writes past it fail as on a full disk, and the signal
// the system sends then, whose default is to end the process, ends
// nothing): an output that did not get all that was written to it is said
// once, naming it, the earlier file is kept, and the run ends with status
// 2; a state file an input script saves fails as its SAVE_STATE, said with
// why, and the run ends with status 4.
TEST_F(Outputs, AnOutputNotCompletelyWrittenEndsWithStatusTwo) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The program starts with the signal's default, as from a shell.
    const auto old_handler = std::signal(SIGXFSZ, SIG_DFL);
    const std::string state("CFOWNS2\0 an earlier save", 24);
    testasm::write_text(dir_ + "/s.bin", state);
    testasm::write_text(dir_ + "/script.txt", "WAIT 1\nSAVE_STATE s.bin\nEXIT 0\n");
    const struct {
        std::vector<std::string> args;
        std::string message;
        int status;
    } cases[] = {
        {{"--framelog", dir_ + "/frames.txt"}, "[framelog] '" + dir_ + "/frames.txt' (--framelog) is incomplete: ", 2},
        {{"--wav", dir_ + "/a.wav"}, "[audio] WAV capture " + dir_ + "/a.wav is incomplete: ", 2},
        {{"--exec-coverage-out", dir_ + "/cov.txt"},
         "[EXECCOV] '" + dir_ + "/cov.txt' (--exec-coverage-out) is incomplete: ", 2},
        {{"--input-script", "script.txt"},
         "[input_script] SAVE_STATE s.bin failed: could not write s.bin: File too large\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        rlimit small = old;
        small.rlim_cur = 200;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Result r = run(c.args);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(occurrences(r.err, c.message), 1u) << r.err;
        if (c.status == 2) {
            EXPECT_EQ(occurrences(r.err, "is incomplete"), 1u) << r.err;
        }
        const bool ran_to_its_end = r.err.find("[DONE] 3 frames completed") != std::string::npos ||
                                    r.err.find("exiting per script directive") != std::string::npos;
        EXPECT_TRUE(ran_to_its_end) << r.err;
    }
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(testasm::read_text(dir_ + "/s.bin"), state);
    for (const auto& [name, content] : testasm::dir_snapshot(dir_))
        EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
}

// An output's temporary is written under a name of the output's own
// ("NAME.tmp." and a mark of NAME, the same every run) that no other writer
// may use, nor any load read: an input script's SAVE_STATE or LOAD_STATE at
// the coverage file's temporary is refused, and the coverage file put in
// place at the end is the run's.
TEST_F(Outputs, AnOutputsTemporaryIsNoScriptsToWriteOrRead) {
    // A run killed while its coverage file is under way shows the name.
    const Result killed = testasm::run_captured(command({"--exec-coverage-out", "cov.txt"}), env(), dir_,
                                                {SIGKILL, 200, nullptr, "[pacer] target frame rate"});
    ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.err;
    std::string tmp;
    for (const auto& [name, content] : testasm::dir_snapshot(dir_))
        if (name.rfind("cov.txt.tmp.", 0) == 0) tmp = name;
    ASSERT_FALSE(tmp.empty());
    std::filesystem::remove(dir_ + "/" + tmp);
    const struct {
        const char* action;
        const char* said;
    } cases[] = {{"SAVE_STATE", "[SAVE] refused "}, {"LOAD_STATE", "[LOAD] refused "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const std::string earlier = std::string(kCoverageStart) + " from the Tier-3 interpreter (an earlier run)\n";
        testasm::write_text(dir_ + "/cov.txt", earlier);
        testasm::write_text(dir_ + "/script.txt", "WAIT 1\n" + std::string(c.action) + " " + tmp + "\nWAIT 1\nEXIT 0\n");
        const Result r = run({"--input-script", "script.txt", "--exec-coverage-out", "cov.txt"});
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_NE(r.err.find(c.said + dir_ + "/" + tmp +
                             ": the path names a temporary file of the program's (NAME.tmp.XXXXXXXX), which only the "
                             "writer that made it uses\n"),
                  std::string::npos)
            << r.err;
        const std::string coverage = testasm::read_text(dir_ + "/cov.txt");
        EXPECT_EQ(coverage.rfind(kCoverageStart, 0), 0u) << coverage.substr(0, 40);
        EXPECT_NE(coverage, earlier);
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + tmp));
    }
}

// The picture GENESIS_SCREENSHOT_AT_EXIT names is written at every orderly
// end of the run (its frame limit, an input script's EXIT or failed
// assertion, SIGTERM), and its name is the run's from its start: a
// script's SCREENSHOT of that name is refused.
TEST_F(Outputs, TheExitPictureIsWrittenAtEveryOrderlyEnd) {
    const std::string shot = dir_ + "/shot.png";
    const struct {
        const char* how;
        std::string script;  // empty: none
        int status;
        int signal;
    } cases[] = {
        {"frame limit", "", 0, 0},
        {"EXIT", "WAIT 1\nEXIT 0\n", 0, 0},
        {"EXIT after a refused SCREENSHOT", "WAIT 1\nSCREENSHOT shot.png\nEXIT 0\n", 4, 0},
        {"failed assertion", "WAIT 1\nASSERT_RAM8 FF0000 5A\n", 3, 0},
        {"SIGTERM", "", 0, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::filesystem::remove(shot);
        std::vector<std::string> args;
        if (!c.script.empty()) {
            testasm::write_text(dir_ + "/script.txt", c.script);
            args = {"--input-script", "script.txt"};
        }
        const std::map<std::string, std::string> vars = {{"GENESIS_SCREENSHOT_AT_EXIT", "shot.png"}};
        Result r;
        if (c.signal) {
            std::map<std::string, std::string> all = env();
            all.insert(vars.begin(), vars.end());
            r = testasm::run_captured(command(args), all, dir_, {c.signal, 200, nullptr, "[pacer] target frame rate"});
        } else {
            r = run(args, vars);
        }
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find("[SCREENSHOT] wrote " + shot + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(testasm::read_text(shot).substr(0, 4), "\x89PNG");
        if (c.status == 4) {
            EXPECT_NE(r.err.find("[SCREENSHOT] refused " + shot +
                                 ": the path is the file GENESIS_SCREENSHOT_AT_EXIT writes when the run ends\n"),
                      std::string::npos)
                << r.err;
        }
    }
}

// Nothing in this program writes "interp_fallbacks.log": a file (or an
// empty folder) of that name beside the executable is not its to remove.
TEST_F(Outputs, AFileNamedLikeTheFallbackLogIsLeftAlone) {
    const std::string log = dir_ + "/interp_fallbacks.log";
    testasm::write_text(log, "a user's notes\n");
    EXPECT_EQ(run({}).status, 0);
    EXPECT_EQ(testasm::read_text(log), "a user's notes\n");
    std::filesystem::remove(log);
    ASSERT_EQ(mkdir(log.c_str(), 0755), 0);
    EXPECT_EQ(run({}).status, 0);
    EXPECT_TRUE(std::filesystem::is_directory(log));
}

// However the run is ended, its end is the orderly one: a hang-up (SIGHUP)
// ends it as SIGTERM does, and standard error read by nobody (a pipe into
// a program that has quit) fails its writes without ending the run. Either
// way the WAV file's header gives its final sizes and the frame log ends
// with a whole line.
TEST_F(Outputs, HangUpsAndUnreadStandardErrorEndTheRunInOrder) {
    const std::string wav = dir_ + "/a.wav";
    const std::string log = dir_ + "/frames.txt";
    auto expect_finished = [&](const char* how, int status, const std::string& err) {
        SCOPED_TRACE(how);
        EXPECT_EQ(status, 0) << err;
        EXPECT_TRUE(testasm::wav_is_finished(wav)) << err;
        const std::string frames = testasm::read_text(log);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back(), '\n');
        std::filesystem::remove(wav);
        std::filesystem::remove(log);
    };
    // A paced run with no end of its own, hung up on a second into its frames.
    const Result r = testasm::run_captured(command({"--wav", wav, "--framelog", log}), env(), dir_,
                                           {SIGHUP, 1000, nullptr, "[pacer] target frame rate"});
    expect_finished("SIGHUP", r.status, r.err);
    EXPECT_NE(r.err.find("[audio] WAV capture stopped: "), std::string::npos) << r.err;
    const int status =
        testasm::run_with_stderr_unread(command({"--turbo", "--max-frames", "30", "--wav", wav, "--framelog", log}), env());
    expect_finished("standard error unread", status, "");
}

// The end signals keep their promise from the program's start: one that
// comes while start-up is still going on (here while a file picker is
// open, before SDL is up) ends the run with the orderly end and status 0,
// never with the signal's own death. The picker's half second leaves no
// doubt about when the signal arrives.
TEST_F(Outputs, EndSignalsDuringStartUpEndTheRunInOrder) {
    const std::string bin = dir_ + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    testasm::write_text(bin + "/zenity", "#!/bin/sh\n/bin/sleep 0.5\necho '" + dir_ + "/cart.bin'\n", true);
    // A reported setting marks the moment start-up is under way.
    testasm::write_text(dir_ + "/settings.ini", "[video]\nwindow_scale = 12\n");
    const std::string wav = dir_ + "/a.wav";
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        std::map<std::string, std::string> vars = env();
        vars["PATH"] = bin;
        const Result r = testasm::run_captured({BRMK_TESTCART_EXE, "--wav", wav}, vars, dir_,
                                               {sig, 0, nullptr, "[settings] video.window_scale"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("[audio] WAV capture stopped: "), std::string::npos) << r.err;
        // The header gives the file's final sizes (no frame ran: no sound).
        EXPECT_TRUE(wav_sizes_are_final(wav)) << r.err;
        std::filesystem::remove(wav);
    }
}

// The end signals keep their promise from the program's first instruction
// on: a SIGTERM, SIGINT or SIGHUP that comes while the libraries the
// program loads are initialised (before its main), or while SDL starts,
// finds the program's own handler for all three in place, never their
// default action, and ends the run with the orderly end and status 0
// before its first frame (the WAV file holds a finished header and no
// sound). The program is held at each moment until the signal reached it.
TEST_F(Outputs, EndSignalsAtEveryMomentOfStartUpEndTheRunInOrder) {
    const std::string fifo = dir_ + "/hold";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string wav = dir_ + "/a.wav";
    const uint64_t end_signals = (1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGHUP - 1));
    const struct {
        const char* moment;
        std::map<std::string, std::string> vars;
    } moments[] = {
        // (A sanitizer's runtime would otherwise insist on coming first.)
        {"a library's initialiser",
         {{"LD_PRELOAD", BRMK_STARTUP_HOLD_LIB},
          {"BRMK_TEST_HOLD_FIFO", fifo},
          {"ASAN_OPTIONS", "verify_asan_link_order=0"}}},
        // SDL reads the game-controller mappings this names while it starts.
        {"SDL's start", {{"SDL_GAMECONTROLLERCONFIG_FILE", fifo}}},
    };
    for (const auto& m : moments) {
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(m.moment) + ", " + strsignal(sig));
            std::map<std::string, std::string> vars = env();
            for (const auto& [k, v] : m.vars) vars[k] = v;
            testasm::Signal signal;
            signal.number = sig;
            signal.hold_fifo = fifo.c_str();
            const Result r = testasm::run_captured(command({"--wav", wav}), vars, dir_, signal);
            EXPECT_EQ(r.caught_when_signalled & end_signals, end_signals) << r.err;
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.err.find("[audio] WAV capture stopped: 0 bytes"), std::string::npos) << r.err;
            EXPECT_TRUE(wav_sizes_are_final(wav)) << r.err;
            std::filesystem::remove(wav);
        }
    }
}

// What the command line and a script refuse ends the program with status 2
// and a message naming the option or the line, before anything starts:
// never a run that goes on without what was asked for (a --max-frames
// dropped for want of its value would leave the run without an end; the
// run is ended from outside after 20 seconds should it start).
TEST_F(Outputs, MalformedOptionsAndScriptLinesEndTheProgramWithStatusTwo) {
    const struct {
        std::vector<std::string> args;
        const char* script;  // written to script.txt when given
        const char* said;
    } cases[] = {
        {{"--max-frames"}, nullptr, "--max-frames requires a frame count 0..4294967295\n"},
        {{"--wav"}, nullptr, "--wav requires a path (the WAV file to write)\n"},
        {{"--target-fps", "nan", "--max-frames", "3"}, nullptr,
         "--target-fps requires a frame rate written as a decimal fraction (such as 59.94)\n"},
        {{"--target-fps", "inf", "--max-frames", "3"}, nullptr,
         "--target-fps requires a frame rate written as a decimal fraction (such as 59.94)\n"},
        {{"--mem-write-log", "0xFF0010-0xFF0000", "--max-frames", "3"}, nullptr,
         "--mem-write-log requires each range A-B written from low to high (A not above B)\n"},
        {{"--input-script", "script.txt", "--max-frames", "3"}, "WAIT 1\nhold START\nEXIT 0\n",
         "input_script: parse error at line 2: hold START\n"},
        {{"--input-script", "script.txt", "--max-frames", "3"}, "HOLD start\nEXIT 0\n",
         "input_script: parse error at line 1: HOLD start\n"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& w : c.args) shown += w + " ";
        SCOPED_TRACE(shown);
        if (c.script) testasm::write_text(dir_ + "/script.txt", c.script);
        const Result r = testasm::run_captured(command(c.args), env(), dir_, {SIGKILL, 20000});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("[pacer] target frame rate"), std::string::npos) << r.err;
    }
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
    // A value with other text after its number is not taken as the number.
    testasm::write_text(dir_ + "/settings.ini", "[video]\nwindow_scale = 3abc\n");
    testasm::write_text(dir_ + "/debug.ini",
                        "port = " + std::to_string(testasm::free_port()) + "\ntarget_fps = 0.5fps\n");
    const Result loose = run({});
    EXPECT_EQ(loose.status, 0) << loose.err;
    EXPECT_NE(loose.err.find("[settings] video.window_scale = 3abc is not written as a whole decimal number; using 3\n"),
              std::string::npos)
        << loose.err;
    EXPECT_NE(loose.err.find("[debug.ini] target_fps=0.5fps is not a decimal number; using 59.9401\n"
                             "[pacer] target frame rate: 59.9401 fps\n"),
              std::string::npos)
        << loose.err;
}

// Settings files the program does not read as text, and lines it does not
// take, are said at start-up with the "[settings]" and "[debug.ini]" tags,
// one line each, and the run goes on: with the defaults for a settings.ini
// it does not read, without the server for a debug.ini it does not read.
// A rate too low to pace is named as such. Neither file is changed.
TEST_F(Outputs, SettingsThatAreNotTakenAreSaid) {
    std::string noise(65536, '\0');
    uint32_t x = 0x9E3779B9u;
    for (char& ch : noise) {
        x = x * 1664525u + 1013904223u;
        ch = static_cast<char>(x >> 24);
    }
    const std::string settings = dir_ + "/settings.ini", debug = dir_ + "/debug.ini";
    testasm::write_text(settings, noise);
    testasm::write_text(debug, std::string("port = ") + std::to_string(testasm::free_port()) + std::string("\0\n", 2));
    Result r = run({});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[settings] " + settings + " not read: it is not"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; the whole file is ignored (the defaults are used)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[VIDEO] window 640x448"), std::string::npos) << r.err;  // the default scale
    EXPECT_NE(r.err.find("[debug.ini] " + debug +
                         " not read: it is not text (a NUL byte on line 1); the whole file is ignored (no command "
                         "server runs, as without the file)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("[cmd] Listening"), std::string::npos) << r.err;
    EXPECT_EQ(testasm::read_text(settings), noise);

    testasm::write_text(settings, "[video]\nwindow_scale = " + std::string(600, '9') + "\n[input.p99]\ndevice = 1\n");
    testasm::write_text(debug, "port = " + std::to_string(testasm::free_port()) + "\ntarget_fps = 1e-300\n");
    r = run({});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[settings] line 2 is longer than 511 characters (window_scale = 999999999...); the line "
                         "is ignored\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[settings] line 3: [input.p99] is not a section this program reads"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[debug.ini] target_fps=1e-300 is too low to pace (the pacer keeps rates above 2.17e-10 fps, "
                         "a frame every 146 years); using 59.9401\n[pacer] target frame rate: 59.9401 fps\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[cmd] Listening"), std::string::npos) << r.err;
    // The command line's rate too.
    r = run({"--target-fps", "1e-300"});
    EXPECT_NE(r.err.find("[pacer] --target-fps 1e-300 is too low to pace"), std::string::npos) << r.err;
}

}  // namespace
