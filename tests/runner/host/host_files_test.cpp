// The runner's file helpers, through which every file the program writes or
// reads beside its executable is opened: a dump this run made is known by
// more than its inode; the program's own names are never made or replaced
// by another writer, whether they exist or not; no write passes through a
// symbolic link among a path's folders, nor into a file with a second name;
// the rule a tool's paths pass refuses a link anywhere in them; and files
// read are regular files of a bounded size, never waited on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "asm.h"
#include "runner_output.h"
#include "runner_paths.h"
#include "state_file.h"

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

}  // namespace
