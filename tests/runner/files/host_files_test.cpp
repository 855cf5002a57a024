// The runner's file helpers, through which every file the program writes or
// reads beside its executable is opened: a dump this run made is known by
// more than its inode; the program's own names are never made or replaced
// by another writer, whether they exist or not; no write passes through a
// symbolic link among a path's folders, nor into a file with a second name;
// the rule a tool's paths pass refuses a link anywhere in them; and files
// read are regular files of a bounded size, never waited on; no lock another
// program holds on a folder makes a write or the clean-up wait.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "asm.h"
#include "file_replace.h"
#include "runner_output.h"
#include "runner_paths.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The executable's folder and a folder outside it, both fresh.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testasm::temp_dir();
        exe_ = root_ + "/app";
        out_ = root_ + "/outside";
        ASSERT_EQ(mkdir(exe_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(out_.c_str(), 0755), 0);
        ASSERT_TRUE(runner_set_exe_dir_text((exe_ + "/").c_str()));
        runner_protect_clear();
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::string in_exe(const std::string& name) const { return exe_ + "/" + name; }

    // Whether each writer of the program may make `path`; each one that did
    // is undone, so that the next starts from the same folder.
    struct Outcome {
        bool output, replace, allowed;
    };
    static Outcome try_writers(const std::string& path) {
        Outcome o{};
        if (FILE* f = runner_open_output(path.c_str(), "w")) {
            o.output = true;
            fclose(f);
            unlink(path.c_str());
        }
        RunnerFileReplace r;
        if (runner_file_replace_begin(&r, path.c_str())) {
            o.replace = true;
            runner_file_replace_abort(&r);
        }
        char why[256];
        o.allowed = runner_output_allowed(RUNNER_FILE_STATE, path.c_str(), why, sizeof why) == 1;
        return o;
    }

    std::string root_, exe_, out_;
};

// A dump's record is trusted only while the file is the very one dumped:
// the same inode with another size, or with the times of a later change,
// is some other file that was given the freed inode (or the dump changed
// since), and is not written over as a dump.
TEST_F(Files, ADumpOfThisRunIsKnownByMoreThanItsInode) {
    const std::string dump = in_exe("d.bin");
    char why[256];
    ASSERT_EQ(runner_file_replace_bytes(dump.c_str(), std::string(100, 'd').data(), 100), 1);
    runner_output_written(RUNNER_FILE_MEMORY_DUMP, dump.c_str());
    EXPECT_EQ(runner_output_allowed(RUNNER_FILE_MEMORY_DUMP, dump.c_str(), why, sizeof why), 1) << why;
    struct stat before;
    ASSERT_EQ(stat(dump.c_str(), &before), 0);
    // The same inode now holds something else.
    FILE* f = fopen(dump.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    fputs("CFOWNS2", f);
    fwrite(std::string(300, 's').data(), 1, 300, f);
    fclose(f);
    struct stat after;
    ASSERT_EQ(stat(dump.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(runner_output_allowed(RUNNER_FILE_MEMORY_DUMP, dump.c_str(), why, sizeof why), 0);
    EXPECT_STREQ(why, "names an existing file that is not a RAM or VRAM dump");
    // Dumped again, it is this run's dump once more.
    ASSERT_EQ(runner_file_replace_bytes(dump.c_str(), std::string(50, 'd').data(), 50), 1);
    runner_output_written(RUNNER_FILE_MEMORY_DUMP, dump.c_str());
    EXPECT_EQ(runner_output_allowed(RUNNER_FILE_MEMORY_DUMP, dump.c_str(), why, sizeof why), 1) << why;
}

// The program's own names in the executable's folder, none of them there:
// no writer makes one, except the part of the program it belongs to. The
// same names in another folder are ordinary names.
TEST_F(Files, TheProgramsOwnNamesAreNeverMadeByAnotherWriter) {
    runner_set_sram_name("Game.srm");
    for (int k = 0; k < RUNNER_OWN_COUNT; ++k) {
        const auto own = static_cast<RunnerOwnName>(k);
        const std::string name = runner_own_name(own);
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        const Outcome o = try_writers(in_exe(name));
        EXPECT_FALSE(o.output || o.replace || o.allowed);
        EXPECT_FALSE(exists(in_exe(name)));
        const Outcome elsewhere = try_writers(out_ + "/" + name);
        EXPECT_TRUE(elsewhere.output && elsewhere.replace && elsewhere.allowed);
        FILE* mine = runner_open_output(in_exe(name).c_str(), "a", own);
        EXPECT_NE(mine, nullptr);
        if (mine) fclose(mine);
        unlink(in_exe(name).c_str());
        RunnerFileReplace r;
        EXPECT_NE(runner_file_replace_begin(&r, in_exe(name).c_str(), own), nullptr);
        runner_file_replace_abort(&r);
    }
    // A second name for the folder reaches the same files.
    ASSERT_EQ(symlink(exe_.c_str(), (out_ + "/via").c_str()), 0);
    EXPECT_FALSE(try_writers(out_ + "/via/debug.ini").output);
    EXPECT_FALSE(exists(in_exe("debug.ini")));
    runner_set_sram_name("");
}

// A link among the folders of a path in the executable's folder is never
// passed, whether it is there when the path is checked or put there
// afterwards; a file with a second name (a hard link, whose other name may
// be anywhere) is never written in place.
TEST_F(Files, NoWritePassesALinkOrWritesAFileWithASecondName) {
    ASSERT_EQ(symlink(out_.c_str(), in_exe("lnk").c_str()), 0);
    ASSERT_EQ(mkdir(in_exe("sub").c_str(), 0755), 0);
    const Outcome through = try_writers(in_exe("lnk/x.bin"));
    EXPECT_FALSE(through.output || through.replace || through.allowed);
    EXPECT_TRUE(std::filesystem::is_empty(out_));
    const Outcome inside = try_writers(in_exe("sub/x.bin"));
    EXPECT_TRUE(inside.output && inside.replace && inside.allowed);

    const std::string target = out_ + "/target.txt";
    testasm::write_text(target, "kept\n");
    ASSERT_EQ(link(target.c_str(), in_exe("last_error.log").c_str()), 0);
    ASSERT_EQ(link(target.c_str(), in_exe("capture.wav").c_str()), 0);
    errno = 0;
    EXPECT_EQ(runner_open_output(in_exe("last_error.log").c_str(), "a", RUNNER_OWN_ERROR_LOG), nullptr);
    EXPECT_EQ(errno, EMLINK);
    EXPECT_EQ(runner_open_output(in_exe("capture.wav").c_str(), "wb"), nullptr);
    EXPECT_EQ(testasm::read_text(target), "kept\n");
}

// The rule a script's and a client's paths pass: a symbolic link anywhere
// in the path (a folder, a dangling one included, or the file itself) is
// refused, and so is a file name whose temporary would not fit the
// system's limit.
TEST_F(Files, AToolsPathHasNoLinkAndANameThatCanBeReplaced) {
    ASSERT_EQ(symlink((out_ + "/newdir").c_str(), in_exe("dangl").c_str()), 0);
    ASSERT_EQ(symlink((out_ + "/x.bin").c_str(), in_exe("file.bin").c_str()), 0);
    ASSERT_EQ(mkdir(in_exe("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink(out_.c_str(), in_exe("sub/deeper").c_str()), 0);
    const struct {
        std::string path;
        const char* why;  // null: taken
    } cases[] = {
        {"dangl/d.bin", "has a symbolic link among its parts"},
        {"file.bin", "has a symbolic link among its parts"},
        {"sub/deeper/x.bin", "has a symbolic link among its parts"},
        {in_exe("dangl/x.bin"), "has a symbolic link among its parts"},
        {"../x.bin", "has a '..' part"},
        {out_ + "/x.bin", "leads outside the executable's folder"},
        {std::string(kRunnerReplacedNameMax + 1, 'n'),
         "has a file name longer than 242 bytes (its temporary name NAME.tmp.XXXXXXXX must fit the system's "
         "limit of 255 bytes)"},
        {std::string(kRunnerReplacedNameMax, 'n'), nullptr},
        {"sub/new/x.bin", nullptr},
        {"sub/x.bin", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char buf[kRunnerPathMax];
        char why[256] = "";
        const char* placed = runner_confined_path(c.path.c_str(), buf, sizeof buf, why, sizeof why);
        if (c.why) {
            EXPECT_EQ(placed, nullptr);
            EXPECT_STREQ(why, c.why);
        } else {
            EXPECT_NE(placed, nullptr) << why;
        }
    }
}

// The names of the temporaries the writers make ("NAME.tmp." and a mark of
// NAME) are no other writer's: a script, a client or a log that names one
// (made already or not) is refused, whatever it would write, so that
// nothing it writes can be renamed into place as another output.
TEST_F(Files, ATemporarysNameIsNoOtherWritersToUse) {
    RunnerFileReplace live;
    ASSERT_NE(runner_file_replace_begin(&live, in_exe("cov.txt").c_str()), nullptr);
    const std::string tmp = live.tmp_name;
    const std::string refused =
        "names a temporary file of the program's (NAME.tmp.XXXXXXXX), which only the writer that made it uses";
    for (const std::string& path : {in_exe(tmp), out_ + "/" + tmp}) {
        for (int k = RUNNER_FILE_STATE; k <= RUNNER_FILE_RAW_SAMPLES; ++k) {
            SCOPED_TRACE(path + " kind " + std::to_string(k));
            char why[kRunnerWhyMax] = "";
            EXPECT_EQ(runner_output_allowed(static_cast<RunnerFileKind>(k), path.c_str(), why, sizeof why), 0);
            EXPECT_EQ(why, refused);
        }
    }
    RunnerRequestedOutput log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_output_open_requested(&log, in_exe(tmp).c_str(), RUNNER_FILE_YIELD_LOG, "[yield-log]",
                                           "GENESIS_YIELD_LOG"),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[yield-log] cannot open '" + in_exe(tmp) + "' (GENESIS_YIELD_LOG) for writing: the path " + refused + "\n");
    ASSERT_GE(fputs("# executed-PC coverage", live.file), 0);
    ASSERT_EQ(runner_file_replace_commit(&live), 1);
    EXPECT_EQ(testasm::read_text(in_exe("cov.txt")), "# executed-PC coverage");
    // An ordinary name that merely looks like one is an ordinary name.
    char why[kRunnerWhyMax] = "";
    EXPECT_EQ(runner_output_allowed(RUNNER_FILE_STATE, in_exe("cov.txt.tmp.0badf00d").c_str(), why, sizeof why), 1)
        << why;
}

// An output of the run is put in place only after a last look at what its
// name holds, made in the folder the rename acts on: with its folder moved
// away and another made in its place, what was put at its name in the
// folder it was begun in (a state file) is kept, whatever the new folder
// holds under that name.
TEST_F(Files, TheLastLookIsInTheFolderTheRenameActsOn) {
    ASSERT_EQ(mkdir((out_ + "/sub").c_str(), 0755), 0);
    const std::string path = out_ + "/sub/o.wav";  // the output keeps it, as it keeps the command line's
    RunnerRequestedOutput wav;
    ASSERT_EQ(runner_output_open_requested(&wav, path.c_str(), RUNNER_FILE_WAV, "[WAV]", "--wav"), 1);
    ASSERT_GE(fputs("RIFF....WAVE", wav.file), 0);
    ASSERT_EQ(rename((out_ + "/sub").c_str(), (out_ + "/moved").c_str()), 0);
    ASSERT_EQ(mkdir((out_ + "/sub").c_str(), 0755), 0);
    testasm::write_text(out_ + "/sub/o.wav", "");  // an empty file counts for every kind
    const std::string state("CFOWNS2\0 a saved game", 21);
    testasm::write_text(out_ + "/moved/o.wav", state);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runner_output_close_requested(&wav));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[WAV] '" + path + "' (--wav) is not put in place: the path names an existing file that is "
              "not a WAV file; what is there is kept\n");
    EXPECT_EQ(testasm::read_text(out_ + "/moved/o.wav"), state);
    EXPECT_EQ(testasm::read_text(out_ + "/sub/o.wav"), "");
    for (const auto& e : std::filesystem::directory_iterator(out_ + "/moved"))
        EXPECT_EQ(e.path().filename(), "o.wav");
}

// Between the last look and the rename another program may put a file at
// the name: swap it with another (here a state file's), or rename a file of
// its own over it. Only the very file a look took is ever replaced: the
// file put there is swapped back and looked at in its turn, kept when it is
// not of the output's kind (the file swapped away keeping its new name) and
// replaced when it is, as a second writer of that name would have it.
TEST_F(Files, OnlyTheFileTheLastLookTookIsReplaced) {
    const std::string target = out_ + "/o.wav";
    const std::string other = out_ + "/other";
    const std::string state("CFOWNS2\0 a saved game", 21);
    testasm::write_text(target, "RIFF an older capture WAVE");
    testasm::write_text(other, state);
    if (renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0 ||
        renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0)
        GTEST_SKIP() << "the test folder's file system cannot swap two names";
    struct Race {
        std::string target, other;
        unsigned flags;  // how the other program puts its file at the name
        int looks = 0;
    };
    // The look takes a WAV file only; right after the first look the other
    // program puts its file there.
    const auto look = [](int dir, const char* name, struct stat* seen, void* ctx) {
        auto* race = static_cast<Race*>(ctx);
        race->looks += 1;
        const std::string there = testasm::read_text(race->target);
        if (fstatat(dir, name, seen, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (there.rfind("RIFF", 0) != 0) {
            runner_note_file_error_text("kept what is at", name, "not a WAV file");
            return false;
        }
        if (race->looks == 1)
            renameat2(AT_FDCWD, race->other.c_str(), AT_FDCWD, race->target.c_str(), race->flags);
        return true;
    };
    const struct {
        const char* what;
        std::string put;     // the other program's file
        unsigned flags;
        bool placed;
        std::string at_target;  // afterwards
        std::string at_other;   // afterwards; "-" when gone
        const char* error;
    } cases[] = {
        {"a state file swapped in", state, RENAME_EXCHANGE, false, state, "RIFF an older capture WAVE",
         "kept what is at o.wav: not a WAV file"},
        {"a state file renamed over it", state, 0, false, state, "-", "kept what is at o.wav: not a WAV file"},
        {"another writer's whole WAV file renamed over it", "RIFF another capture WAVE", 0, true,
         "RIFF the new capture WAVE", "-", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testasm::write_text(target, "RIFF an older capture WAVE");
        testasm::write_text(other, c.put);
        Race race{target, other, c.flags};
        const RunnerReplaceCheck check{look, &race};
        RunnerFileReplace r;
        FILE* f = runner_file_replace_begin(&r, target.c_str());
        ASSERT_NE(f, nullptr);
        ASSERT_GE(fputs("RIFF the new capture WAVE", f), 0);
        runner_clear_file_error();
        EXPECT_EQ(runner_file_replace_commit(&r, &check), c.placed ? 1 : 0);
        EXPECT_EQ(race.looks, 2);
        EXPECT_STREQ(runner_last_file_error(), c.error);
        EXPECT_EQ(testasm::read_text(target), c.at_target);
        EXPECT_EQ(std::filesystem::exists(other) ? testasm::read_text(other) : "-", c.at_other);
        for (const auto& e : std::filesystem::directory_iterator(out_))
            EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
        std::filesystem::remove(other);
    }
}

// Files read beside the executable: a FIFO is refused at once (never waited
// on), and so is a file larger than its reader takes, before anything is
// read; the reason is said unless the file is simply missing.
TEST_F(Files, ReadsAreOfBoundedRegularFilesAndNeverWait) {
    testasm::HangGuard guard;
    ASSERT_EQ(mkfifo(in_exe("fifo.ini").c_str(), 0600), 0);
    testasm::write_text(in_exe("big.ini"), std::string(2000, 'x'));
    testasm::write_text(in_exe("fits.ini"), std::string(1000, 'x'));
    const struct {
        const char* name;
        int err;             // 0: opened
        const char* reason;  // what is said; null: nothing
    } cases[] = {
        {"fifo.ini", EINVAL, "not a regular file"},
        {"big.ini", EFBIG, "larger than 1000 bytes"},
        {"missing.ini", ENOENT, nullptr},
        {"fits.ini", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = in_exe(c.name);
        errno = 0;
        FILE* f = runner_open_regular(path.c_str(), "rb", 1000);
        EXPECT_EQ(f != nullptr, c.err == 0);
        if (f) {
            fclose(f);
            continue;
        }
        EXPECT_EQ(errno, c.err);
        testing::internal::CaptureStderr();
        runner_report_unread("[t]", path.c_str(), 1000);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.reason ? "[t] " + path + " not read: " + c.reason + "\n" : std::string());
    }
}

// A file a tool names for reading, in the executable's folder, is opened
// one part at a time from that folder and never through a link, the file
// itself included: what is read is what the path names there, whatever is
// swapped in after it was checked. A folder, a FIFO (never waited on) and a
// missing file are told apart.
TEST_F(Files, ANamedReadNeverFollowsALink) {
    testasm::HangGuard guard;
    testasm::write_text(out_ + "/theirs.bin", "outside");
    testasm::write_text(in_exe("mine.bin"), "inside");
    ASSERT_EQ(mkdir(in_exe("sub").c_str(), 0755), 0);
    testasm::write_text(in_exe("sub/deep.bin"), "deep");
    ASSERT_EQ(symlink((out_ + "/theirs.bin").c_str(), in_exe("link.bin").c_str()), 0);
    ASSERT_EQ(symlink(out_.c_str(), in_exe("out").c_str()), 0);
    ASSERT_EQ(mkfifo(in_exe("fifo.bin").c_str(), 0600), 0);
    const struct {
        std::string path;
        int err;              // 0: opened
        const char* content;  // what is read
        const char* reason;   // runner_unread_reason
    } cases[] = {
        {in_exe("mine.bin"), 0, "inside", nullptr},
        {in_exe("sub/deep.bin"), 0, "deep", nullptr},
        {in_exe("link.bin"), ELOOP, nullptr, "a symbolic link"},
        {in_exe("out/theirs.bin"), ELOOP, nullptr, "a symbolic link"},
        {in_exe("sub"), EISDIR, nullptr, "a folder"},
        {in_exe("fifo.bin"), ESPIPE, nullptr, "a FIFO"},
        {in_exe("none.bin"), ENOENT, nullptr, "no such file"},
        // Outside the executable's folder a path is taken as the system finds it.
        {out_ + "/theirs.bin", 0, "outside", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        FILE* f = runner_open_named_input(c.path.c_str(), "rb", kRunnerAnySize);
        ASSERT_EQ(f != nullptr, c.err == 0);
        if (!f) {
            EXPECT_EQ(errno, c.err);
            EXPECT_STREQ(runner_unread_reason(c.err), c.reason);
            continue;
        }
        char buf[16] = {};
        EXPECT_GT(fread(buf, 1, sizeof buf - 1, f), 0u);
        fclose(f);
        EXPECT_STREQ(buf, c.content);
    }
}

// The temporaries the writers make are known by their name alone (the
// target's name, ".tmp." and a mark of that name) and held (flock) by their
// writer until they are renamed: a later start removes those of a writer
// that is gone, and nothing else: not a temporary a live writer holds, not
// a user's file named like a temporary, not a link or a file with a second
// name that bears a temporary's name.
TEST_F(Files, OnlyTheTemporariesOfAWriterThatIsGoneAreRemoved) {
    // Writers killed while writing (children that end without finishing):
    // the name of the temporary each left.
    auto left_by_killed_writer = [&](const std::string& target) {
        const pid_t child = fork();
        if (child == 0) {
            RunnerFileReplace r;
            _exit(runner_file_replace_begin(&r, in_exe(target).c_str()) ? 0 : 1);
        }
        int status = -1;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (const auto& e : std::filesystem::directory_iterator(exe_)) {
            const std::string name = e.path().filename();
            if (name.rfind(target + ".tmp.", 0) == 0) return name;
        }
        return std::string();
    };
    const std::string killed = left_by_killed_writer("killed.bin");
    const std::string as_link = left_by_killed_writer("link.bin");
    const std::string as_hard = left_by_killed_writer("hard.bin");
    ASSERT_FALSE(killed.empty() || as_link.empty() || as_hard.empty());
    EXPECT_TRUE(runner_is_temporary_name(killed.c_str()));
    // A temporary's name on a link, and on a file with a second name.
    testasm::write_text(out_ + "/target.txt", "kept");
    ASSERT_EQ(unlink(in_exe(as_link).c_str()), 0);
    ASSERT_EQ(symlink((out_ + "/target.txt").c_str(), in_exe(as_link).c_str()), 0);
    ASSERT_EQ(link(in_exe(as_hard).c_str(), in_exe("hard.alias").c_str()), 0);
    // A writer still at work.
    RunnerFileReplace live;
    FILE* f = runner_file_replace_begin(&live, in_exe("live.bin").c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_GE(fputs("live", f), 0);
    // A user's files named like temporaries.
    testasm::write_text(in_exe("user.bin.tmp"), "a user's file");
    testasm::write_text(in_exe("user.bin.tmp.0badf00d"), "a user's file");
    EXPECT_FALSE(runner_is_temporary_name("user.bin.tmp.0badf00d"));
    const std::string mark = killed.substr(std::string("killed.bin.tmp.").size());
    EXPECT_FALSE(runner_is_temporary_name(("other.bin.tmp." + mark).c_str()));

    EXPECT_EQ(runner_remove_stale_temporaries(exe_.c_str()), 1);
    EXPECT_FALSE(exists(in_exe(killed)));
    for (const std::string& kept : {std::string(live.tmp_name), as_link, as_hard, std::string("user.bin.tmp"),
                                    std::string("user.bin.tmp.0badf00d")}) {
        EXPECT_TRUE(exists(in_exe(kept))) << kept;
    }
    EXPECT_EQ(testasm::read_text(out_ + "/target.txt"), "kept");
    // The live writer finishes as if nothing had happened.
    ASSERT_EQ(runner_file_replace_commit(&live), 1);
    EXPECT_EQ(testasm::read_text(in_exe("live.bin")), "live");
    EXPECT_EQ(runner_remove_stale_temporaries(exe_.c_str()), 0);
}

// Two writers of one name at once (two runs saving to one file) each make
// a temporary of their own, under a mark of their own: each is known as a
// temporary by its name alone, refused to every other writer and to a load
// alike, and once both writers are gone (killed while writing) a later
// start removes both.
TEST_F(Files, EachOfTwoWritersOfOneNameHasATemporaryKnownAsOne) {
    const std::string target = in_exe("twice.bin");
    RunnerFileReplace first, second;
    ASSERT_NE(runner_file_replace_begin(&first, target.c_str()), nullptr);
    ASSERT_NE(runner_file_replace_begin(&second, target.c_str()), nullptr);
    ASSERT_STRNE(first.tmp_name, second.tmp_name);
    for (const char* name : {first.tmp_name, second.tmp_name}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(runner_is_temporary_name(name));
        char why[kRunnerWhyMax];
        EXPECT_EQ(runner_output_allowed(RUNNER_FILE_STATE, in_exe(name).c_str(), why, sizeof why), 0);
        EXPECT_STREQ(why,
                     "names a temporary file of the program's (NAME.tmp.XXXXXXXX), which only the writer that made it "
                     "uses");
        EXPECT_EQ(runner_not_a_temporary(in_exe(name).c_str(), why, sizeof why), 0);
    }
    // Both writers die without finishing: their temporaries stay, unlocked.
    const pid_t child = fork();
    if (child == 0) {
        RunnerFileReplace a, b;
        _exit(runner_file_replace_begin(&a, in_exe("left.bin").c_str()) &&
                      runner_file_replace_begin(&b, in_exe("left.bin").c_str())
                  ? 0
                  : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(exe_)) {
        const std::string name = e.path().filename();
        if (name.rfind("left.bin.tmp.", 0) == 0) left.push_back(name);
    }
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(runner_remove_stale_temporaries(exe_.c_str()), 2);
    for (const std::string& name : left) EXPECT_FALSE(exists(in_exe(name))) << name;
    // The live writers' temporaries are theirs until they finish.
    EXPECT_TRUE(exists(in_exe(first.tmp_name)));
    EXPECT_TRUE(exists(in_exe(second.tmp_name)));
    runner_file_replace_abort(&first);
    runner_file_replace_abort(&second);
}

// Two processes saving pictures to one name over and over (two runs of the
// program asked for the same screenshot): only whole PNG pictures are ever
// at the name, so every save checks and replaces what the other put there,
// however their looks and renames interleave, and none is refused as if a
// file of another kind were there.
TEST_F(Files, TwoProcessesSavingToOneNameEachReplaceTheOthersWholeFile) {
    constexpr int kSaves = 300;
    const std::string target = in_exe("shot.png");
    // One save as a screenshot is saved: looked at, written under a
    // temporary, put in place over a picture only. The refusal, or "".
    auto save = [&](int n) -> std::string {
        char why[kRunnerWhyMax];
        if (!runner_output_allowed(RUNNER_FILE_PNG, target.c_str(), why, sizeof why)) return why;
        runner_clear_file_error();
        RunnerFileReplace r;
        FILE* f = runner_file_replace_begin(&r, target.c_str());
        if (!f) return runner_last_file_error();
        fputs("\x89PNG\r\n\x1A\n", f);
        fprintf(f, "picture %d of %d", n, static_cast<int>(getpid()));
        if (!runner_output_commit(&r, RUNNER_FILE_PNG)) return runner_last_file_error();
        return "";
    };
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_fds[0]);
        std::string refused;
        for (int n = 0; n < kSaves && refused.empty(); ++n) refused = save(n);
        const ssize_t sent = write(pipe_fds[1], refused.data(), refused.size());
        _exit(sent < 0 ? 2 : 0);
    }
    close(pipe_fds[1]);
    std::string refused;
    for (int n = 0; n < kSaves && refused.empty(); ++n) refused = save(n);
    EXPECT_EQ(refused, "");
    std::string child_refused;
    char buf[512];
    for (ssize_t got; (got = read(pipe_fds[0], buf, sizeof buf)) > 0;) child_refused.append(buf, static_cast<size_t>(got));
    close(pipe_fds[0]);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(child_refused, "");
    EXPECT_EQ(testasm::read_text(target).rfind("\x89PNG\r\n\x1A\n", 0), 0u);
    for (const auto& e : std::filesystem::directory_iterator(exe_))
        EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
}

// Another program's lock on the folder (flock, exclusive or shared) never
// makes the program wait: a save is written all the same, and the clean-up
// of the temporaries a killed run left finds the folder busy and leaves
// them to a later start, which removes them once the folder is free.
TEST_F(Files, NoLockOnTheFolderMakesAWriteOrTheCleanUpWait) {
    testasm::HangGuard guard;
    for (const int lock : {LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(lock == LOCK_EX ? "exclusive" : "shared");
        // A temporary a killed writer left (made and let go, unlocked).
        const pid_t child = fork();
        if (child == 0) {
            RunnerFileReplace r;
            _exit(runner_file_replace_begin(&r, in_exe("stale.bin").c_str()) ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const int other = open(exe_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(flock(other, lock), 0);
        const char saved[] = "CFOWNS2";
        EXPECT_EQ(runner_file_replace_bytes(in_exe("save.bin").c_str(), saved, sizeof saved), 1);
        EXPECT_EQ(testasm::read_text(in_exe("save.bin")), std::string(saved, sizeof saved));
        EXPECT_EQ(runner_remove_stale_temporaries(exe_.c_str()), kRunnerFolderBusy);
        size_t temporaries = 0;
        for (const auto& e : std::filesystem::directory_iterator(exe_))
            temporaries += runner_is_temporary_name(e.path().filename().c_str());
        EXPECT_EQ(temporaries, 1u);
        close(other);
        EXPECT_EQ(runner_remove_stale_temporaries(exe_.c_str()), 1);
    }
}

}  // namespace
