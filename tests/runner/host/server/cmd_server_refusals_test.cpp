// What a client may not do to the running program: write outside the
// executable's directory, write over the program's own files or over a file
// of another kind, or get a malformed request served as if it were
// well formed. Every refusal is an error reply naming the field, and leaves
// the machine (its state digest), the files and the frame loop's result as
// they were.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "asm.h"
#include "audio.h"
#include "cmd_client.h"
#include "file_replace.h"
#include "genesis_runtime.h"
#include "glue_harness.h"
#include "rb_state.h"
#include "runner_paths.h"

using nlohmann::json;

namespace cmdtest {
namespace {

const std::string kStateMagic("CFOWNS2\0", 8);
const std::string kPngSignature("\x89PNG\r\n\x1A\n", 8);

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}


uint64_t digest() {
    GenesisRbDigest d;
    genesis_rb_digest(&d);
    return d.master;
}

// A running machine behind the server, a working directory of its own that
// differs from the executable's, and the program's own files beside the
// executable, registered as start-up registers them.
class CmdRefusalsTest : public ServerTest {
protected:
    void SetUp() override {
        glue_harness::start();
        ServerTest::SetUp();
        glue_harness::set_body([] {
            for (;;) glue_yield_for_interrupt_poll();
        });
        glue_harness::run_frame(&g_machine.vdp);
        cwd_ = testasm::temp_dir();
        ASSERT_FALSE(cwd_.empty());
        ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
        ASSERT_EQ(chdir(cwd_.c_str()), 0);

        // The loaded image is named like a state file and starts like one,
        // and is small enough for a VRAM dump: only its identity protects it.
        write_file(file_path("rom.bin"), kStateMagic + std::string(1000, '\x5A'));
        write_file(file_path("brmk.md"), std::string(4096, '\x11'));
        write_file(file_path("settings.ini"), "[video]\nscale = 3\n");
        write_file(file_path("debug.ini"), "");
        write_file(file_path("brmk"), "\x7F" "ELF fake executable");
        ASSERT_EQ(link(file_path("rom.bin").c_str(), file_path("alias.bin").c_str()), 0);
        ASSERT_EQ(symlink(file_path("brmk.md").c_str(), file_path("link.png").c_str()), 0);
        ASSERT_EQ(symlink(file_path("rom.bin").c_str(), file_path("link.bin").c_str()), 0);
        write_file(file_path("native_save_1.bin"), kStateMagic + std::string(64, '\0'));
        write_file(file_path("native_save_1.bin.thumb"), std::string("GTHUMB1\0", 8) + std::string(64, '\0'));
        // A second image whose name is a state file's temporary name.
        write_file(file_path("cart.bin.tmp"), std::string(4096, '\x33'));
        for (const char* own : {"rom.bin", "brmk", "settings.ini", "debug.ini", "cart.bin.tmp"}) {
            ASSERT_EQ(runner_protect_file(file_path(own).c_str()), 1);
        }
    }
    void TearDown() override {
        runner_protect_clear();
        if (audio_wav_active()) audio_wav_stop();
        if (chdir(old_cwd_) != 0) ADD_FAILURE() << "cannot return to " << old_cwd_;
        for (const auto& [name, content] : testasm::dir_snapshot(cwd_)) unlink((cwd_ + "/" + name).c_str());
        rmdir(cwd_.c_str());
        ServerTest::TearDown();
        glue_harness::stop();
    }

    // The request refused with an error naming `field`; nothing changed.
    void expect_refused(const std::string& req, const std::string& field) {
        const auto dir_before = testasm::dir_snapshot(dir_);
        const auto cwd_before = testasm::dir_snapshot(cwd_);
        const uint64_t before = digest();
        const json r = request(req);
        EXPECT_EQ(r["ok"], false) << req;
        const std::string error = r.value("error", "");
        EXPECT_NE(error.find(field), std::string::npos) << req << " -> " << error;
        EXPECT_EQ(digest(), before) << req;
        EXPECT_EQ(testasm::dir_snapshot(dir_), dir_before) << req;
        EXPECT_EQ(testasm::dir_snapshot(cwd_), cwd_before) << req;
        EXPECT_FALSE(last.merged.should_quit || last.merged.input_override || last.merged.input_release) << req;
        EXPECT_EQ(last.merged.run_extra_frames, 0) << req;
        EXPECT_FALSE(audio_wav_active()) << req;
    }

    std::string cwd_;
    char old_cwd_[4096];
};

const char* const kWriters[] = {
    R"("cmd":"save_state")",          R"("cmd":"screenshot")", R"("cmd":"dump_vram")",
    R"("cmd":"audio_delivery_dump")", R"("cmd":"audio_wav","action":"start")",
};

TEST_F(CmdRefusalsTest, FileCommandsWriteOnlyTheirOwnKindBesideTheExecutable) {
    const char* const names[] = {
        "C:x",     "\\x",       "x:y",      "brmk.md",  "settings.ini",      "debug.ini",
        "brmk",    "rom.bin",   "alias.bin", "link.png", "link.bin",          "native_save_1.bin",
        "native_save_1.bin.thumb",
    };
    for (const char* c : kWriters) {
        for (const char* n : names) {
            // A slot's state file is save_state's own kind.
            if (strcmp(n, "native_save_1.bin") == 0 && strstr(c, "save_state")) continue;
            expect_refused(std::string("{\"id\":1,") + c + ",\"path\":" + json(n).dump() + "}", "path");
        }
    }
}

TEST_F(CmdRefusalsTest, NamesThatLookAbsoluteElsewhereLandBesideTheExecutable) {
    const auto cwd_before = testasm::dir_snapshot(cwd_);
    EXPECT_EQ(request(R"({"id":1,"cmd":"save_state","path":"C:x.bin"})")["ok"], true);
    EXPECT_EQ(request(R"({"id":2,"cmd":"screenshot","path":"\\x.png"})")["ok"], true);
    EXPECT_EQ(request(R"({"id":3,"cmd":"dump_vram","path":"x:y.bin"})")["ok"], true);
    EXPECT_EQ(request(R"({"id":4,"cmd":"load_state","path":"C:x.bin"})")["ok"], true);
    EXPECT_EQ(testasm::dir_snapshot(cwd_), cwd_before);
    for (const char* n : {"C:x.bin", "\\x.png", "x:y.bin"}) EXPECT_TRUE(file_exists(n)) << n;
    std::ifstream saved(file_path("C:x.bin"), std::ios::binary);
    std::string magic(8, '\0');
    saved.read(magic.data(), 8);
    EXPECT_EQ(magic, kStateMagic);
}

TEST_F(CmdRefusalsTest, AnExistingTemporaryNameIsNeverTouched) {
    // "cart.bin.tmp" (a protected image here) and a user's "user.png.tmp"
    // have the names the writers would first choose for their temporaries.
    write_file(file_path("user.png.tmp"), "a user's own file");
    const auto before = testasm::dir_snapshot(dir_);
    EXPECT_EQ(request(R"({"id":1,"cmd":"save_state","path":"cart.bin"})")["ok"], true);
    EXPECT_EQ(request(R"({"id":2,"cmd":"screenshot","path":"user.png"})")["ok"], true);
    auto after = testasm::dir_snapshot(dir_);
    for (const char* kept : {"cart.bin.tmp", "user.png.tmp"}) EXPECT_EQ(after[kept], before.at(kept)) << kept;
    for (const auto& [name, content] : after) EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
}

TEST_F(CmdRefusalsTest, AFileOfTheSameKindIsReplaced) {
    write_file(file_path("old.png"), kPngSignature + "old picture");
    write_file(file_path("empty.png"), "");
    write_file(file_path("old_vram.bin"), std::string(65536, '\x22'));
    write_file(file_path("big.bin"), std::string(65537, '\x22'));
    write_file(file_path("small.bin"), std::string(1900, '\x22'));
    EXPECT_EQ(request(R"({"id":1,"cmd":"save_state","path":"native_save_1.bin"})")["ok"], true);
    EXPECT_EQ(request(R"({"id":2,"cmd":"screenshot","path":"old.png"})")["ok"], true);
    EXPECT_EQ(request(R"({"id":3,"cmd":"screenshot","path":"empty.png"})")["ok"], true);
    EXPECT_EQ(request(R"({"id":4,"cmd":"dump_vram","path":"old_vram.bin","size":16})")["ok"], true);
    expect_refused(R"({"id":5,"cmd":"dump_vram","path":"big.bin"})", "path");
    // A user's file of some other size is no VRAM dump; one this process
    // dumped (of any size) is.
    expect_refused(R"({"id":5,"cmd":"dump_vram","path":"small.bin"})", "path");
    expect_refused(R"({"id":5,"cmd":"dump_vram","path":"small.bin","size":1900})", "path");
    EXPECT_EQ(request(R"({"id":8,"cmd":"dump_vram","path":"part.bin","size":16})")["ok"], true);
    EXPECT_EQ(request(R"({"id":9,"cmd":"dump_vram","path":"part.bin","size":32})")["ok"], true);
    expect_refused(R"({"id":6,"cmd":"save_state","path":"old_vram.bin"})", "path");
    expect_refused(R"({"id":7,"cmd":"dump_vram","path":"native_save_1.bin"})", "path");
    EXPECT_EQ(testasm::dir_snapshot(dir_)["old.png"].find(kPngSignature + "old picture"), std::string::npos);
}

// A dump replaces only a file this run dumped: a state file saved into the
// inode that a replaced dump gave back is not taken for that dump.
TEST_F(CmdRefusalsTest, ADumpNeverReplacesAStateFileThisRunSaved) {
    EXPECT_EQ(request(R"({"id":1,"cmd":"dump_vram","path":"d.bin","size":16})")["ok"], true);
    EXPECT_EQ(request(R"({"id":2,"cmd":"dump_vram","path":"d.bin","size":16})")["ok"], true);
    EXPECT_EQ(request(R"({"id":3,"cmd":"save_state","path":"keep.bin"})")["ok"], true);
    expect_refused(R"({"id":4,"cmd":"dump_vram","path":"keep.bin","size":16})", "path");
    EXPECT_EQ(testasm::read_text(file_path("keep.bin")).substr(0, 8), kStateMagic);
}

// load_state passes the rule a script's LOAD_STATE passes: a name that is a
// symbolic link (to a state file elsewhere) is refused, and the machine
// stays as it was.
TEST_F(CmdRefusalsTest, LoadStateRefusesWhatAScriptsLoadRefuses) {
    ASSERT_EQ(request(R"({"id":1,"cmd":"save_state","path":"real.bin"})")["ok"], true);
    ASSERT_EQ(rename(file_path("real.bin").c_str(), (cwd_ + "/real.bin").c_str()), 0);
    ASSERT_EQ(symlink((cwd_ + "/real.bin").c_str(), file_path("lnk.bin").c_str()), 0);
    glue_harness::run_frame(&g_machine.vdp);
    expect_refused(R"({"id":2,"cmd":"load_state","path":"lnk.bin"})", "path has a symbolic link among its parts");
}

// load_state never reads a temporary of the program's, which belongs to
// the writer that made it: not even one that holds a whole state file, of
// either of two writers saving to one name at once. The refusal names the
// reason, as a writer's does, and the machine stays as it was.
TEST_F(CmdRefusalsTest, LoadStateRefusesATemporaryAsEveryWriterDoes) {
    ASSERT_EQ(request(R"({"id":1,"cmd":"save_state","path":"real.bin"})")["ok"], true);
    const std::string state = testasm::read_text(file_path("real.bin"));
    glue_harness::run_frame(&g_machine.vdp);
    RunnerFileReplace first, second;
    for (RunnerFileReplace* w : {&first, &second}) {
        FILE* f = runner_file_replace_begin(w, file_path("x.bin").c_str());
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(state.data(), 1, state.size(), f), state.size());
        ASSERT_EQ(fflush(f), 0);
    }
    for (const char* tmp : {first.tmp_name, second.tmp_name}) {
        SCOPED_TRACE(tmp);
        expect_refused(R"({"id":2,"cmd":"load_state","path":")" + std::string(tmp) + "\"}",
                       std::string("load_state failed: refused ") + tmp +
                           ": the path names a temporary file of the program's (NAME.tmp.XXXXXXXX), which only the "
                           "writer that made it uses");
    }
    runner_file_replace_abort(&first);
    runner_file_replace_abort(&second);
}

// A name is taken only when it can be saved (its temporary name
// NAME.tmp.XXXXXXXX fits the system's 255 characters), and a save that
// fails says why.
TEST_F(CmdRefusalsTest, NamesAreThoseThatCanBeSavedAndAFailedSaveSaysWhy) {
    for (size_t n : {243, 251, 252, 255}) {
        const std::string name = std::string(n - 4, 'n') + ".bin";
        expect_refused(R"({"id":1,"cmd":"save_state","path":")" + name + "\"}",
                       "path has a file name longer than 242 bytes");
    }
    const std::string longest = std::string(238, 'n') + ".bin";
    EXPECT_EQ(request(R"({"id":2,"cmd":"save_state","path":")" + longest + "\"}")["ok"], true);

    // A file system that takes no more than 4 KiB of a file.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const json r = request(R"({"id":3,"cmd":"save_state","path":"big.bin"})");
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(r["ok"], false);
    EXPECT_EQ(r.value("error", ""), "save_state failed: could not write big.bin: File too large");
    EXPECT_FALSE(file_exists("big.bin"));
}

// Every dump the server writes goes to a temporary name and replaces the
// earlier file only when whole: on a full disk (a file system that takes
// no more than 16 bytes of a file) the earlier file stays as it was, no
// temporary is left, and the reply says why.
TEST_F(CmdRefusalsTest, ADumpThatCannotBeWrittenKeepsTheEarlierFileAndSaysWhy) {
    const struct {
        const char* name;
        std::string earlier;
        std::vector<std::string> requests;  // the last one fails
        const char* error;
    } cases[] = {
        {"ring.txt", "# audio delivery rings of an earlier run\n",
         {R"({"id":1,"cmd":"audio_delivery_dump","path":"ring.txt"})"},
         "cannot write dump file: could not write ring.txt: File too large"},
        {"vram.bin", std::string(65536, '\x22'), {R"({"id":1,"cmd":"dump_vram","path":"vram.bin"})"},
         "cannot write file: could not write vram.bin: File too large"},
        {"cap.wav", std::string("RIFF\x24\0\0\0WAVE", 12) + " of an earlier capture",
         {R"({"id":1,"cmd":"audio_wav","action":"start","path":"cap.wav"})",
          R"({"id":1,"cmd":"audio_wav","action":"stop"})"},
         "the capture was not completely written; what was there is kept: could not write cap.wav: File too large"},
    };
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(file_path(c.name), c.earlier);
        const auto before = testasm::dir_snapshot(dir_);
        struct rlimit small = old;
        small.rlim_cur = 16;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        json r;
        for (const std::string& req : c.requests) {
            if (!r.is_null()) {
                EXPECT_EQ(r["ok"], true) << r.dump();
            }
            r = request(req);
        }
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(r["ok"], false) << r.dump();
        EXPECT_EQ(r.value("error", ""), c.error);
        EXPECT_EQ(testasm::dir_snapshot(dir_), before);
    }
    signal(SIGXFSZ, old_handler);
}

// A load reads the very file the path names in the executable's folder:
// with the name's file exchanged again and again for a link to a state
// file outside it, every load takes the file that is there or refuses the
// link, and none reads the outside file through the link.
TEST_F(CmdRefusalsTest, ALoadNeverReadsThroughALinkSwappedInAfterTheCheck) {
    constexpr uint32_t kMarker = 0xFF0100;
    g_ram[kMarker & 0xFFFF] = 0xA1;
    ASSERT_EQ(request(R"({"id":1,"cmd":"save_state","path":"x.bin"})")["ok"], true);
    g_ram[kMarker & 0xFFFF] = 0xB2;
    ASSERT_EQ(request(R"({"id":2,"cmd":"save_state","path":"theirs.bin"})")["ok"], true);
    ASSERT_EQ(rename(file_path("theirs.bin").c_str(), (cwd_ + "/theirs.bin").c_str()), 0);
    ASSERT_EQ(symlink((cwd_ + "/theirs.bin").c_str(), file_path("y.bin").c_str()), 0);
    g_ram[kMarker & 0xFFFF] = 0;

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const std::string x = file_path("x.bin"), y = file_path("y.bin");
        while (!stop.load()) {
            renameat2(AT_FDCWD, x.c_str(), AT_FDCWD, y.c_str(), RENAME_EXCHANGE);
            std::this_thread::yield();
        }
    });
    int loaded = 0, refused = 0, outside = 0;
    for (int i = 0; i < 100; ++i) {
        const json r = request(R"({"id":3,"cmd":"load_state","path":"x.bin"})");
        (r["ok"] == true ? loaded : refused) += 1;
        if (g_ram[kMarker & 0xFFFF] == 0xB2) outside += 1;
        g_ram[kMarker & 0xFFFF] = 0;
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(outside, 0) << loaded << " loaded, " << refused << " refused";
    EXPECT_GT(loaded, 0);
}

struct Malformed {
    const char* request;
    const char* error;  // the whole error text
};

// Per command: a field of the wrong type, out of its range, with trailing
// characters, or missing when it is required.
const Malformed kMalformed[] = {
    {R"({"id":1,"cmd":"read_memory","addr":"zzz"})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"read_memory","addr":"-1"})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"read_memory","addr":"FF0000junk"})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"read_memory","addr":"0x"})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"read_memory","addr":""})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"read_memory","addr":16711680})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"read_memory","addr":null})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"read_memory","addr":"FF0000","size":"4"})", "size must be an integer"},
    {R"({"id":1,"cmd":"read_memory","addr":"FF0000","size":4.5})", "size must be an integer"},
    {R"({"id":1,"cmd":"read_memory","addr":"FF0000","size":0})", "size must be 1-4096"},
    {R"({"id":1,"cmd":"read_memory"})", "missing addr"},
    {R"({"id":1,"cmd":"read_ram","addr":"FFFFjunk"})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"read_ram","addr":"0","size":[16]})", "size must be an integer"},
    {R"({"id":1,"cmd":"write_memory","addr":"FF0010x","hex":"AB"})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"write_memory","addr":"FF0010","hex":"ABC"})",
     "hex data must be whole bytes (an even number of digits)"},
    {R"({"id":1,"cmd":"write_memory","addr":"FF0010","hex":"AB "})", "hex data must be hexadecimal digits"},
    {R"({"id":1,"cmd":"write_memory","addr":"FF0010","hex":["AB"]})", "hex must be a text"},
    {R"({"id":1,"cmd":"write_memory","addr":"FF0010"})", "missing hex data"},
    {R"({"id":1,"cmd":"watch","addr":"2799 "})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"watch","addr":true})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"unwatch","addr":"x2799"})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"addr_history","addr":"FFjunk","start":0,"end":1})",
     "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"addr_history","addr":"FF","start":"0","end":1})", "start must be an integer"},
    {R"({"id":1,"cmd":"addr_history","addr":"FF","start":0,"end":1,"size":"1"})", "size must be an integer"},
    {R"({"id":1,"cmd":"run_frames","count":"5"})", "count must be an integer"},
    {R"({"id":1,"cmd":"run_frames","count":36001})", "count must be 1-36000"},
    {R"({"id":1,"cmd":"run_frames"})", "count must be 1-36000"},
    {R"({"id":1,"cmd":"set_input","keys":"zz"})", R"(keys must be 0-255, hexadecimal text 00-FF, "off" or "release")"},
    {R"({"id":1,"cmd":"set_input","keys":256})", R"(keys must be 0-255, hexadecimal text 00-FF, "off" or "release")"},
    {R"({"id":1,"cmd":"set_input","keys":"0x81 "})", R"(keys must be 0-255, hexadecimal text 00-FF, "off" or "release")"},
    {R"({"id":1,"cmd":"set_input","keys":[1]})", "keys must be an integer"},
    {R"({"id":1,"cmd":"save_state","path":7})", "path must be a text"},
    {R"({"id":1,"cmd":"save_state","path":null})", "path must be a text"},
    {R"({"id":1,"cmd":"load_state","path":["tcp_save.bin"]})", "path must be a text"},
    {R"({"id":1,"cmd":"load_state","path":"../tcp_save.bin"})",
     "path must be a bare file name (no '/', no '..', no leading '.')"},
    {R"({"id":1,"cmd":"screenshot","path":false})", "path must be a text"},
    {R"({"id":1,"cmd":"screenshot","path":"shot.bmp"})", "path must end in .png (screenshot writes only .png files)"},
    {R"({"id":1,"cmd":"dump_vram","path":{}})", "path must be a text"},
    {R"({"id":1,"cmd":"dump_vram","offset":"0"})", "offset must be an integer"},
    {R"({"id":1,"cmd":"dump_vram","size":65537})", "offset+size exceeds 64KB VRAM"},
    {R"({"id":1,"cmd":"audio_delivery_dump","path":1})", "path must be a text"},
    {R"({"id":1,"cmd":"audio_wav","action":"start","path":1})", "path must be a text"},
    {R"({"id":1,"cmd":"audio_wav","action":["start"]})", "action must be a text"},
    {R"({"id":1,"cmd":"audio_wav"})", "missing action (start/stop/status)"},
    {R"({"id":1,"cmd":"snd_dump","prefix":3})", "prefix must be a text"},
    {R"({"id":1,"cmd":"video_configure","window_width":"640"})", "window_width must be an integer"},
    {R"({"id":1,"cmd":"video_configure","mode":5})", "mode must be a text"},
    {R"({"id":1,"cmd":"ws_set","on":"1"})", "on must be an integer"},
    {R"({"id":1,"cmd":"io_log","enable":true})", "enable must be an integer"},
    {R"({"id":1,"cmd":"read_vram","addr":"10junk"})", "addr must be hexadecimal text within 32 bits"},
    {R"({"id":1,"cmd":"read_vram","addr":"10","size":"32"})", "size must be an integer"},
    {R"({"id":1,"cmd":"vdp_state","include":["vram"]})", "include must be a text"},
    {R"({"id":1,"cmd":"vdp_events","count":"8"})", "count must be an integer"},
    {R"({"id":1,"cmd":"vdp_events","kind":256})", "kind must be 0-255"},
    {R"({"id":1,"cmd":"z80_state","include_ram":"1"})", "include_ram must be an integer"},
    {R"({"id":1,"cmd":"read_z80_ram","addr":"10"})", "addr must be an integer"},
    {R"({"id":1,"cmd":"read_z80_ram","len":8193})", "addr/len out of Z80 RAM range"},
    {R"({"id":1,"cmd":"get_frame","frame":"0"})", "frame must be an integer"},
    {R"({"id":1,"cmd":"get_frame"})", "missing or invalid frame"},
    {R"({"id":1,"cmd":"get_frame","frame":0,"include":7})", "include must be a text"},
    {R"({"id":1,"cmd":"frame_range","start":0,"end":"5"})", "end must be an integer"},
    {R"({"id":1,"cmd":"velko_history","start":-1,"end":5})", "invalid start/end"},
    {R"({"id":1,"cmd":"frame_timeseries","from":0,"to":1.0,"field":"game_mode"})", "to must be an integer"},
    {R"({"id":1,"cmd":"frame_timeseries","from":0,"to":1,"field":"wram[10]junk"})",
     "field must be a value name or wram[HEX], wram16[HEX], wram32[HEX], z80ram[HEX] or fm[HEX] with hexadecimal "
     "digits and nothing after the bracket"},
    {R"({"id":1,"cmd":"frame_timeseries","from":0,"to":1,"field":"wram[zz]"})",
     "field must be a value name or wram[HEX], wram16[HEX], wram32[HEX], z80ram[HEX] or fm[HEX] with hexadecimal "
     "digits and nothing after the bracket"},
    {R"({"id":1,"cmd":"frame_timeseries","from":0,"to":1})", "missing field"},
    {R"({"id":1,"cmd":"memory_write_log","action":1})", "action must be a text"},
    {R"({"id":1,"cmd":"memory_write_log","action":"on","addrs":[16721817],"frames":"10"})",
     "frames must be an integer"},
    {R"({"id":1,"cmd":"memory_write_log","action":"on","addrs":[16721817,"zz"]})",
     "addrs items must be addresses (numbers or hexadecimal texts)"},
    {R"({"id":1,"cmd":"memory_write_log","action":"on"})", "missing addrs array"},
    {R"({"id":1,"cmd":"fm_trace","action":null})", "action must be a text"},
    {R"({"id":1,"cmd":"fm_trace","action":"on","frames":[300]})", "frames must be an integer"},
    {R"({"id":"1","cmd":"ping"})", "id must be an integer within 32 bits"},
    // Integers beyond their range are refused, never pinned into it.
    {R"({"id":1,"cmd":"vdp_events","count":-1})", "count must be 0-16384"},
    {R"({"id":1,"cmd":"vdp_events","count":16385})", "count must be 0-16384"},
    {R"({"id":1,"cmd":"vdp_events","count":4294967296})", "count must be 0-16384"},
    {R"({"id":1,"cmd":"io_log","enable":2})", "enable must be from -1 to 1"},
    {R"({"id":1,"cmd":"io_log","enable":-2})", "enable must be from -1 to 1"},
    {R"({"id":1,"cmd":"io_log","enable":99999999999})", "enable must be from -1 to 1"},
    {R"({"id":1,"cmd":"fm_trace","action":"on","frames":-1})", "frames must be 0-2147483647"},
    {R"({"id":1,"cmd":"fm_trace","action":"on","frames":1099511627776})", "frames must be 0-2147483647"},
    {R"({"id":1,"cmd":"memory_write_log","action":"on","addrs":[16721817],"frames":-5})",
     "frames must be 0-2147483647"},
    {R"({"id":1,"cmd":"memory_write_log","action":"on","addrs":[16721817],"frames":2147483648})",
     "frames must be 0-2147483647"},
    {R"({"id":1,"cmd":"z80_state","include_ram":2})", "include_ram must be 0-1"},
    {R"({"id":1,"cmd":"z80_state","include_ram":-1})", "include_ram must be 0-1"},
    {R"({"id":1,"cmd":"ws_set","on":2})", "on must be 0-1"},
    {R"({"id":1,"cmd":"ws_set","on":-4294967295})", "on must be 0-1"},
    {R"({"id":1,"cmd":["ping"]})", "cmd must be a text"},
    // Frame numbers beyond the counter's range: in the history tests, under
    // a watchdog.
    {R"({"id":1,"cmd":"video_configure","window_width":2147483648})",
     "window_width must be an integer from -2147483648 to 2147483647"},
    {R"({"id":1,"cmd":"addr_history","addr":"FF","start":0,"end":1,"size":-2147483649})",
     "size must be an integer from -2147483648 to 2147483647"},
    {R"({"id":1,"cmd":"read_memory","addr":"FF0000","size":4294967312})", "size must be 1-4096"},
    {R"({"id":1,"cmd":"read_memory","addr":"FF0000","size":123456789012345678901234567890})", "size must be 1-4096"},
    {R"({"id":1,"cmd":"io_log","enable":-123456789012345678901234567890})", "enable must be from -1 to 1"},
    {R"({"id":1,"cmd":"dump_vram","offset":4294967296,"size":16})", "offset+size exceeds 64KB VRAM"},
    {R"({"id":1,"cmd":"read_z80_ram","addr":0,"len":4294967297})", "addr/len out of Z80 RAM range"},
    {R"({"id":1,"cmd":"set_input","keys":4294967297})", R"(keys must be 0-255, hexadecimal text 00-FF, "off" or "release")"},
    {R"({"id":1,"cmd":"vdp_events","kind":4294967297})", "kind must be 0-255"},
    // Watchpoints report bytes of work RAM: any other address is refused,
    // never read as a RAM offset.
    {R"({"id":1,"cmd":"watch","addr":"000001"})", "addr must be a work-RAM address (FF0000-FFFFFF)"},
    {R"({"id":1,"cmd":"watch","addr":"C00000"})", "addr must be a work-RAM address (FF0000-FFFFFF)"},
    {R"({"id":1,"cmd":"watch","addr":"FEFFFF"})", "addr must be a work-RAM address (FF0000-FFFFFF)"},
    {R"({"id":1,"cmd":"watch","addr":"2799"})", "addr must be a work-RAM address (FF0000-FFFFFF)"},
    {R"({"id":1,"cmd":"unwatch","addr":"2799"})", "addr must be a work-RAM address (FF0000-FFFFFF)"},
    // Limits are stated in what they count: the bytes of a text.
    {R"({"id":1,"cmd":"frame_timeseries","from":0,"to":1,"field":"éééééééééééééééééééééééééééééééé"})",
     "field is longer than 63 bytes"},
};

TEST_F(CmdRefusalsTest, MalformedFieldsAreRefusedAndChangeNothing) {
    // Something for the refused writes and loads to spoil.
    ASSERT_EQ(request(R"({"id":0,"cmd":"save_state"})")["ok"], true);
    g_ram[0x0010] = 0x77;
    for (const Malformed& m : kMalformed) {
        const auto dir_before = testasm::dir_snapshot(dir_);
        const uint64_t before = digest();
        const json r = request(m.request);
        EXPECT_EQ(r["ok"], false) << m.request;
        EXPECT_EQ(r["error"], m.error) << m.request;
        EXPECT_EQ(digest(), before) << m.request;
        EXPECT_EQ(testasm::dir_snapshot(dir_), dir_before) << m.request;
        EXPECT_FALSE(last.merged.should_quit || last.merged.input_override || last.merged.input_release)
            << m.request;
        EXPECT_EQ(last.merged.run_extra_frames, 0) << m.request;
    }
    EXPECT_EQ(g_ram[0x0010], 0x77);
    EXPECT_FALSE(audio_wav_active());
    // The digest does see what a served request changes.
    const uint64_t before = digest();
    EXPECT_EQ(request(R"({"id":2,"cmd":"write_memory","addr":"FF0010","hex":"78"})")["ok"], true);
    EXPECT_NE(digest(), before);
}

}  // namespace
}  // namespace cmdtest
