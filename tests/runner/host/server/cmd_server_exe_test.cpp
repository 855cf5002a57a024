// The command server inside the running program: the test-cartridge
// executable is started headless with a "debug.ini" beside it, and a client
// drives its frame loop over the loopback socket (frames on request, pad
// input, the history of the frames it ran, a screenshot, quit).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "asm.h"

extern char** environ;

using nlohmann::json;

namespace {

class ExeClient {
public:
    ~ExeClient() {
        if (fd_ >= 0) close(fd_);
    }
    bool connect_within(int port, int ms) {
        for (int waited = 0; waited < ms; waited += 20) {
            fd_ = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(port));
            if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
            close(fd_);
            fd_ = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // One request, and the next line that is a reply (pushed events are
    // skipped).
    json call(const std::string& line) { return send_line(line) ? next_reply() : nullptr; }
    bool send_line(const std::string& line) {
        const std::string text = line + "\n";
        return send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // Closes the sending side, as `nc -N` does once its input has ended.
    bool shut_write() { return shutdown(fd_, SHUT_WR) == 0; }
    // Whether reply bytes wait unread within `ms` milliseconds.
    bool reply_waiting(int ms) {
        pollfd p{fd_, POLLIN, 0};
        return !buf_.empty() || poll(&p, 1, ms) > 0;
    }
    json next_reply() {
        for (std::string l; read_line(&l);) {
            json j = json::parse(l, nullptr, false);
            if (!j.is_discarded() && j.contains("id")) return j;
        }
        return nullptr;
    }
    bool read_line(std::string* line) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            const size_t nl = buf_.find('\n');
            if (nl != std::string::npos) {
                *line = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return true;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char chunk[65536];
            const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buf_.append(chunk, static_cast<size_t>(n));
        }
        return false;
    }

private:
    int fd_ = -1;
    std::string buf_;
};

// Starts a program (no shell) with exactly the environment `env`, its
// standard error written to `err_path` and, when given, `cwd` as its
// working directory: its process id, 0 when it could not be started.
pid_t spawn_logged(std::vector<std::string> args, std::vector<std::string> env, const std::string& err_path,
                   const std::string& cwd = {}) {
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

TEST(CmdServerExe, DrivesTheFrameLoop) {
    const std::string dir = testasm::temp_dir();
    {
        std::ifstream in(BRMK_TESTCART_IMAGE, std::ios::binary);
        std::ofstream out(dir + "/brmk.md", std::ios::binary);
        out << in.rdbuf();
    }
    std::ofstream(dir + "/debug.ini") << "port = 1\n";  // the command line's port wins
    const int port = testasm::free_port();
    const std::string port_text = std::to_string(port);
    const std::string err_path = dir + "/stderr.txt";
    // The capture's name is the command line's until the run ends.
    const pid_t pid = spawn_logged({BRMK_TESTCART_EXE, "--port", port_text, "--wav", dir + "/cap.bin"},
                                   {"APPIMAGE=" + dir + "/brmk.AppImage", "SDL_VIDEODRIVER=dummy",
                                    "SDL_AUDIODRIVER=dummy", "HOME=" + dir, "PATH=" + dir},
                                   err_path);
    ASSERT_NE(pid, 0);

    ExeClient c;
    bool connected = c.connect_within(port, 20000);
    if (connected) {
        EXPECT_EQ(c.call(R"({"id":1,"cmd":"ping"})")["ok"], true);
        // Extra frames: the reply comes once they ran, with their count,
        // and the history holds them.
        const uint32_t before = c.call(R"({"id":2,"cmd":"frame_info"})")["current_frame"];
        EXPECT_EQ(c.call(R"({"id":3,"cmd":"run_frames","count":30})"), json::parse(R"({"id":3,"ok":true,"frames_run":30})"));
        const json info = c.call(R"({"id":4,"cmd":"frame_info"})");
        EXPECT_GE(info["current_frame"].get<uint32_t>(), before + 30);
        const json frame = c.call("{\"id\":5,\"cmd\":\"get_frame\",\"frame\":" +
                                  std::to_string(info["current_frame"].get<uint32_t>() - 1) + "}");
        EXPECT_EQ(frame["ok"], true) << frame.dump().substr(0, 200);

        // Pad input from the server reaches the console's first port.
        EXPECT_EQ(c.call(R"({"id":6,"cmd":"set_input","keys":"0x81"})")["ok"], true);
        EXPECT_EQ(c.call(R"({"id":7,"cmd":"run_frames","count":2})")["frames_run"], 2);
        EXPECT_EQ(c.call(R"({"id":8,"cmd":"read_joypad_port"})")["buttons"], "0x81");
        EXPECT_EQ(c.call(R"({"id":9,"cmd":"set_input","keys":"release"})")["ok"], true);
        EXPECT_EQ(c.call(R"({"id":10,"cmd":"run_frames","count":1})")["frames_run"], 1);
        EXPECT_EQ(c.call(R"({"id":11,"cmd":"read_joypad_port"})")["buttons"], "0x00");

        EXPECT_EQ(c.call(R"({"id":12,"cmd":"screenshot","path":"shot.png"})")["path"], "shot.png");
        struct stat st;
        EXPECT_EQ(stat((dir + "/shot.png").c_str(), &st), 0);
        EXPECT_EQ(c.call(R"({"id":13,"cmd":"screenshot","path":"../shot.png"})")["ok"], false);
        EXPECT_NE(stat((dir + "/../shot.png").c_str(), &st), 0);

        // State files beside the executable: the default name, then back.
        EXPECT_EQ(c.call(R"({"id":14,"cmd":"save_state"})"),
                  json::parse(R"({"id":14,"ok":true,"cmd":"save_state","path":"tcp_save.bin"})"));
        EXPECT_EQ(stat((dir + "/tcp_save.bin").c_str(), &st), 0);
        EXPECT_EQ(c.call(R"({"id":15,"cmd":"run_frames","count":3})")["frames_run"], 3);
        EXPECT_EQ(c.call(R"({"id":16,"cmd":"load_state","path":"tcp_save.bin"})"),
                  json::parse(R"({"id":16,"ok":true,"cmd":"load_state","path":"tcp_save.bin"})"));
        EXPECT_EQ(c.call(R"({"id":17,"cmd":"load_state","path":"nothing.bin"})")["error"],
                  "load_state failed: cannot read nothing.bin: no such file");
        for (const char* cmd : {"save_state", "dump_vram"}) {
            EXPECT_EQ(c.call(std::string(R"({"id":19,"cmd":")") + cmd + R"(","path":"cap.bin"})")["error"],
                      "path is the file --wav writes when the run ends; refused")
                << cmd;
        }

        EXPECT_EQ(c.call(R"({"id":18,"cmd":"quit"})"), json::parse(R"({"id":18,"ok":true})"));
    } else {
        kill(pid, SIGTERM);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream err_in(err_path);
    const std::string err((std::istreambuf_iterator<char>(err_in)), {});
    ASSERT_TRUE(connected) << err;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    EXPECT_NE(err.find("[cmd] Listening on 127.0.0.1:" + port_text + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[cmd] Shutdown\n"), std::string::npos) << err;
    EXPECT_EQ(testasm::read_text(dir + "/cap.bin").rfind("RIFF", 0), 0u);
}


void copy_file(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

// The program installed as a user would: the executable with its image,
// settings.ini and debug.ini in one folder, started from another working
// directory. No client name reaches the working directory or any of the
// program's own files, whatever name or link it uses.
TEST(CmdServerExe, ClientFilesStayBesideTheExecutableAndNeverReplaceItsOwn) {
    const std::string dir = testasm::temp_dir();
    const std::string cwd = testasm::temp_dir();
    const std::string exe = dir + "/brmk";
    copy_file(BRMK_TESTCART_EXE, exe);
    ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
    copy_file(BRMK_TESTCART_IMAGE, dir + "/brmk.md");
    const int port = testasm::free_port();
    std::ofstream(dir + "/debug.ini") << "port = " << port << "\n";
    std::ofstream(dir + "/settings.ini") << "[audio]\nvolume = 100\n";
    // Second names: the image as a dump would be named, the executable as a
    // state file would; a link shaped like a screenshot.
    ASSERT_EQ(link((dir + "/brmk.md").c_str(), (dir + "/rom.bin").c_str()), 0);
    ASSERT_EQ(link(exe.c_str(), (dir + "/exe.bin").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/brmk.md").c_str(), (dir + "/link.png").c_str()), 0);

    const std::string err_path = testasm::temp_dir() + "/stderr.txt";
    const pid_t pid = spawn_logged(
        {exe}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + cwd, "PATH=" + cwd}, err_path, cwd);
    ASSERT_NE(pid, 0);

    ExeClient c;
    const bool connected = c.connect_within(port, 20000);
    if (connected) {
        const auto dir_before = testasm::dir_snapshot(dir);
        const auto cwd_before = testasm::dir_snapshot(cwd);
        const char* const writers[] = {
            R"("cmd":"save_state")",          R"("cmd":"screenshot")", R"("cmd":"dump_vram")",
            R"("cmd":"audio_delivery_dump")", R"("cmd":"audio_wav","action":"start")",
        };
        const char* const names[] = {"C:x",   "\\x",      "x:y",     "brmk.md",  "settings.ini",
                                     "debug.ini", "brmk", "rom.bin", "exe.bin", "link.png"};
        for (const char* w : writers) {
            for (const char* n : names) {
                const std::string req = std::string("{\"id\":1,") + w + ",\"path\":" + json(n).dump() + "}";
                const json r = c.call(req);
                EXPECT_EQ(r["ok"], false) << req;
                EXPECT_NE(r.value("error", "").find("path"), std::string::npos) << req << " " << r.dump();
            }
        }
        EXPECT_EQ(testasm::dir_snapshot(dir), dir_before);
        EXPECT_EQ(testasm::dir_snapshot(cwd), cwd_before);
        // A name that would be absolute elsewhere is a file beside the
        // executable here.
        EXPECT_EQ(c.call(R"({"id":2,"cmd":"save_state","path":"C:x.bin"})")["ok"], true);
        struct stat st;
        EXPECT_EQ(stat((dir + "/C:x.bin").c_str(), &st), 0);
        EXPECT_EQ(testasm::dir_snapshot(cwd), cwd_before);
        EXPECT_EQ(c.call(R"({"id":3,"cmd":"quit"})")["ok"], true);
    } else {
        kill(pid, SIGTERM);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream err_in(err_path);
    const std::string err((std::istreambuf_iterator<char>(err_in)), {});
    ASSERT_TRUE(connected) << err;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
}

// A port another program holds: the run goes on without the server, as it
// would without a debug.ini, says so on standard error, and ends with
// status 0.
TEST(CmdServerExe, APortInUseIsSaidAndTheRunGoesOnWithoutTheServer) {
    const std::string dir = testasm::temp_dir();
    copy_file(BRMK_TESTCART_IMAGE, dir + "/brmk.md");
    std::ofstream(dir + "/debug.ini") << "port = 1\n";
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const std::string port = std::to_string(ntohs(a.sin_port));
    const std::map<std::string, std::string> env{{"APPIMAGE", dir + "/brmk.AppImage"},
                                                 {"SDL_VIDEODRIVER", "dummy"},
                                                 {"SDL_AUDIODRIVER", "dummy"},
                                                 {"HOME", dir}};
    const testasm::Captured run =
        testasm::run_captured({BRMK_TESTCART_EXE, "--port", port, "--turbo", "--max-frames", "3"}, env, dir);
    close(holder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("[cmd] Failed to bind port " + port +
                           ": Address already in use; the run goes on without the command server\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("[cmd] Listening"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("[DONE] 3 frames completed"), std::string::npos) << run.err;
}

// A request for many extra frames keeps the program answering: SIGTERM in
// the middle of them (sent a second after the request, however slowly the
// machine started the program) ends the frames and the program long before
// they would have run, and the request gets the count that ran.
TEST(CmdServerExe, SignalsEndALongRunFrames) {
    const std::string dir = testasm::temp_dir();
    copy_file(BRMK_TESTCART_IMAGE, dir + "/brmk.md");
    std::ofstream(dir + "/debug.ini") << "port = 1\n";
    const auto own = testasm::make_protected_files(dir);
    const auto before = testasm::file_hashes(own);
    const int port = testasm::free_port();
    const std::map<std::string, std::string> env{{"APPIMAGE", dir + "/brmk.AppImage"},
                                                 {"SDL_VIDEODRIVER", "dummy"},
                                                 {"SDL_AUDIODRIVER", "dummy"},
                                                 {"HOME", dir}};
    testasm::Captured run;
    std::atomic<bool> requested{false};
    std::thread program([&] {
        run = testasm::run_captured({BRMK_TESTCART_EXE, "--port", std::to_string(port)}, env, dir,
                                    {SIGTERM, 1000, &requested});
    });
    ExeClient c;
    const bool connected = c.connect_within(port, 10000);
    json reply;
    if (connected && c.send_line(R"({"id":1,"cmd":"run_frames","count":36000})")) {
        requested = true;
        reply = c.next_reply();
    }
    requested = true;  // a run that never got the request still ends
    program.join();
    ASSERT_TRUE(connected) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    // 36,000 paced frames take ten minutes.
    EXPECT_LT(run.seconds_after_signal, 10.0) << run.err;
    ASSERT_TRUE(reply.is_object()) << run.err;
    EXPECT_GT(reply["frames_run"].get<int>(), 0);
    EXPECT_LT(reply["frames_run"].get<int>(), 36000);
    EXPECT_EQ(testasm::file_hashes(own), before);
}

}  // namespace

namespace {

// A folder with the test cartridge as "brmk.md" and a "debug.ini", and the
// environment a headless run needs.
std::map<std::string, std::string> headless_env(const std::string& dir) {
    copy_file(BRMK_TESTCART_IMAGE, dir + "/brmk.md");
    std::ofstream(dir + "/debug.ini") << "port = 1\n";
    return {{"APPIMAGE", dir + "/brmk.AppImage"}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"},
            {"HOME", dir}};
}

// At the run's end the outputs are put in place before the server serves
// what it holds and waits for a client that does not read its replies, so
// that a SIGKILL soon after (as `timeout -k` or a service manager sends)
// loses neither the WAV file nor the frame log. The client sends some 13 MB
// of requests, a file command and more requests, and reads nothing until
// SIGTERM: the file command is then served at the run's end, which answers
// it as not served, and when that answer arrives the outputs are in place
// already, whatever the time the machine took for any of it.
TEST(CmdServerExe, TheOutputsAreInPlaceBeforeTheServerWaitsOnItsClient) {
    const std::string dir = testasm::temp_dir();
    const auto vars = headless_env(dir);
    const int port = testasm::free_port();
    const std::string err_path = dir + "/stderr.txt";
    std::vector<std::string> env;
    for (const auto& [k, v] : vars) env.push_back(k + "=" + v);
    const pid_t pid = spawn_logged({BRMK_TESTCART_EXE, "--port", std::to_string(port), "--wav", dir + "/o.wav",
                                    "--framelog", dir + "/f.log"},
                                   env, err_path);
    ASSERT_NE(pid, 0);

    ExeClient c;
    const bool connected = c.connect_within(port, 60000);
    // More replies than the sockets and the server's queue hold ahead of
    // the file command (id 100), and more after it.
    std::string batch;
    for (int i = 0; i < 121; ++i) {
        batch += i == 100 ? R"({"id":100,"cmd":"dump_vram","path":"late.bin","size":16})" "\n"
                          : "{\"id\":" + std::to_string(i) + R"(,"cmd":"vdp_state","include":"vram"})" "\n";
    }
    // The requests are served once replies begin to arrive.
    const bool replying = connected && c.send_line(batch.substr(0, batch.size() - 1)) && c.reply_waiting(60000);
    kill(pid, SIGTERM);
    auto in_place = [&] {
        for (const auto& [name, content] : testasm::dir_snapshot(dir))
            if (name.find(".tmp.") != std::string::npos) return false;
        return testasm::wav_is_finished(dir + "/o.wav") && !testasm::read_text(dir + "/f.log").empty();
    };
    json late;
    bool placed_then = false;
    for (json r; replying && (r = c.next_reply()).is_object();) {
        if (r["id"] != 100) continue;
        late = r;
        placed_then = in_place();
        break;
    }
    // The rest is read, so that the program need not wait for it.
    while (replying && c.next_reply().is_object()) {
    }
    int status = -1;
    waitpid(pid, &status, 0);
    const std::string err = testasm::read_text(err_path);
    ASSERT_TRUE(replying) << err;
    EXPECT_EQ(late, json::parse(R"({"id":100,"ok":false,"error":"not served: the run ended before this request's turn"})"))
        << err;
    EXPECT_TRUE(placed_then) << err;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    EXPECT_TRUE(in_place());
    const std::string frames = testasm::read_text(dir + "/f.log");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), '\n');
}

// The 32-bit frame counter the test cartridge keeps at $FF0002, from a
// "read_memory" reply.
uint32_t cartridge_frames(const json& reply) {
    return reply.is_object() && reply.contains("hex") ? std::stoul(reply["hex"].get<std::string>(), nullptr, 16) : 0;
}

// Requests sent in one go after a "run_frames" are served after its frames,
// in order: the save after the first "run_frames" holds the machine those
// frames left, the second "run_frames" runs its frames in its turn, and the
// "quit" ends the run after them. The same for a client that closes its
// sending side once its requests are out.
TEST(CmdServerExe, RequestsAfterRunFramesWaitForItsFrames) {
    const char* const pipeline[] = {
        // The first frames have run (and been recorded) before the ping.
        R"({"id":1,"cmd":"run_frames","count":5})",
        R"({"id":2,"cmd":"ping"})",
        R"({"id":3,"cmd":"read_memory","addr":"FF0002","size":4})",
        R"({"id":4,"cmd":"run_frames","count":60})",
        R"({"id":5,"cmd":"save_state","path":"after60.bin"})",
        R"({"id":6,"cmd":"read_memory","addr":"FF0002","size":4})",
        R"({"id":7,"cmd":"ping"})",
        R"({"id":8,"cmd":"run_frames","count":10})",
        R"({"id":9,"cmd":"ping"})",
        R"({"id":10,"cmd":"load_state","path":"after60.bin"})",
        R"({"id":11,"cmd":"read_memory","addr":"FF0002","size":4})",
        R"({"id":12,"cmd":"quit"})",
    };
    for (bool half_closed : {false, true}) {
        SCOPED_TRACE(half_closed ? "half-closed client" : "client");
        const std::string dir = testasm::temp_dir();
        const auto env = headless_env(dir);
        const int port = testasm::free_port();
        testasm::Captured run;
        // A program that the "quit" did not reach (another took the same
        // free port first) is ended half a minute after its start.
        const std::atomic<bool> never{false};
        std::thread program([&] {
            run = testasm::run_captured({BRMK_TESTCART_EXE, "--port", std::to_string(port)}, env, dir,
                                        {SIGTERM, 0, &never});
        });
        ExeClient c;
        const bool connected = c.connect_within(port, 20000);
        std::string batch;
        for (const char* line : pipeline) batch += std::string(line) + "\n";
        std::vector<json> replies;
        if (connected && c.send_line(batch.substr(0, batch.size() - 1))) {
            if (half_closed) c.shut_write();
            for (json r; replies.size() < std::size(pipeline) && (r = c.next_reply()).is_object();) replies.push_back(r);
        }
        program.join();
        ASSERT_TRUE(connected) << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(replies.size(), std::size(pipeline)) << run.err;
        for (size_t i = 0; i < replies.size(); ++i) {
            EXPECT_EQ(replies[i]["id"], i + 1) << replies[i].dump().substr(0, 200);
            EXPECT_EQ(replies[i]["ok"], true) << replies[i].dump().substr(0, 200);
        }
        auto reply = [&](int id) { return replies[static_cast<size_t>(id - 1)]; };
        EXPECT_EQ(reply(1)["frames_run"], 5);
        EXPECT_EQ(reply(4)["frames_run"], 60);
        EXPECT_EQ(reply(8)["frames_run"], 10);
        // The pass that served a "run_frames" runs its own frame, then the
        // extra ones; what follows is served at the start of the next pass.
        EXPECT_EQ(reply(7).value("frame", 0u), reply(2).value("frame", 0u) + 61);
        EXPECT_EQ(reply(9).value("frame", 0u), reply(7).value("frame", 0u) + 11);
        EXPECT_EQ(cartridge_frames(reply(6)), cartridge_frames(reply(3)) + 61);
        // The save was made with the 60 frames run: loading it brings back
        // the count read right after it.
        EXPECT_EQ(cartridge_frames(reply(11)), cartridge_frames(reply(6)));
    }
}

// Waits for the program's end, half a minute at most (a "quit" that went
// elsewhere, to a program that took the same free port, never ends it),
// then ends it: its wait status.
int wait_for_end(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 1500; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return status;
}

// A client's capture that a limit on the size of files (`ulimit -f`) cuts
// short stops by itself, as on a full disk; the client is told at each
// "status" and then at its "stop", in the words a failed stop uses, or at a
// new "start", which then starts nothing. The earlier file of that name is
// kept, and the run ends with status 2, as for any output that was not
// completely written.
TEST(CmdServerExe, ACaptureCutShortIsAnsweredAsFailedAtStatusAndStop) {
    const char* const acknowledgements[] = {
        R"({"id":4,"cmd":"audio_wav","action":"stop"})",
        R"({"id":4,"cmd":"audio_wav","action":"start","path":"next.wav"})",
    };
    const std::string failed =
        "the capture was not completely written; what was there is kept: could not write cap.wav: File too large";
    for (const char* acknowledgement : acknowledgements) {
        SCOPED_TRACE(acknowledgement);
        const std::string dir = testasm::temp_dir();
        const auto vars = headless_env(dir);
        std::vector<std::string> env;
        for (const auto& [k, v] : vars) env.push_back(k + "=" + v);
        const std::string earlier = std::string("RIFF\x24\0\0\0WAVE", 12) + " of an earlier capture";
        testasm::write_text(dir + "/cap.wav", earlier);
        const int port = testasm::free_port();
        const std::string err_path = dir + "/stderr.txt";
        // Some 17 frames of sound fill 256 KiB.
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 256u << 10;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const pid_t pid = spawn_logged({BRMK_TESTCART_EXE, "--port", std::to_string(port)}, env, err_path);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
        ASSERT_NE(pid, 0);

        ExeClient c;
        const bool connected = c.connect_within(port, 20000);
        json started, status, again, told, after;
        if (connected) {
            started = c.call(R"({"id":1,"cmd":"audio_wav","action":"start","path":"cap.wav"})");
            // The capture runs until its file reaches the limit, a fraction
            // of a second later.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            const json running = json::parse(R"({"id":2,"ok":true,"active":1})");
            do {
                status = c.call(R"({"id":2,"cmd":"audio_wav","action":"status"})");
            } while (status == running && std::chrono::steady_clock::now() < until);
            again = c.call(R"({"id":3,"cmd":"audio_wav","action":"status"})");
            told = c.call(acknowledgement);
            after = c.call(R"({"id":5,"cmd":"audio_wav","action":"status"})");
            c.call(R"({"id":6,"cmd":"quit"})");
        } else {
            kill(pid, SIGTERM);
        }
        const int exit_status = wait_for_end(pid);
        const std::string err = testasm::read_text(err_path);
        ASSERT_TRUE(connected) << err;
        EXPECT_EQ(started, json::parse(R"({"id":1,"ok":true})")) << err;
        EXPECT_EQ(status, json({{"id", 2}, {"ok", false}, {"error", failed}})) << err;
        EXPECT_EQ(again, json({{"id", 3}, {"ok", false}, {"error", failed}})) << err;
        EXPECT_EQ(told, json({{"id", 4}, {"ok", false}, {"error", failed}})) << err;
        // The client has been told: no capture runs, none failed.
        EXPECT_EQ(after, json::parse(R"({"id":5,"ok":true,"active":0})"));
        EXPECT_NE(err.find("[audio] WAV capture " + dir + "/cap.wav is incomplete: a write of its sound failed; "
                           "capture stopped (File too large)\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(testasm::read_text(dir + "/cap.wav"), earlier);
        struct stat st;
        EXPECT_NE(stat((dir + "/next.wav").c_str(), &st), 0);
        EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 2) << err;
    }
}

// "run_frames" runs no further than --max-frames: the reply says how many
// ran, and the run ends at its limit.
TEST(CmdServerExe, RunFramesStopsWhereMaxFramesSays) {
    const std::string dir = testasm::temp_dir();
    const auto env = headless_env(dir);
    const int port = testasm::free_port();
    testasm::Captured run;
    std::thread program([&] {
        run = testasm::run_captured({BRMK_TESTCART_EXE, "--port", std::to_string(port), "--max-frames", "120"}, env,
                                    dir);
    });
    ExeClient c;
    const bool connected = c.connect_within(port, 10000);
    // The requests after it are served after its frames, at the run's end:
    // a second "run_frames" then runs none.
    std::vector<json> replies;
    if (connected && c.send_line(R"({"id":1,"cmd":"run_frames","count":36000})"
                                 "\n"
                                 R"({"id":2,"cmd":"ping"})"
                                 "\n"
                                 R"({"id":3,"cmd":"run_frames","count":5})"
                                 "\n"
                                 R"({"id":4,"cmd":"quit"})")) {
        for (json r; replies.size() < 4 && (r = c.next_reply()).is_object();) replies.push_back(r);
    }
    program.join();
    ASSERT_TRUE(connected) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(replies.size(), 4u) << run.err;
    const json& reply = replies[0];
    EXPECT_EQ(reply["id"], 1);
    EXPECT_GT(reply.value("frames_run", 0), 0) << reply.dump();
    EXPECT_LT(reply.value("frames_run", 120), 120) << reply.dump();
    EXPECT_EQ(replies[1], json::parse(R"({"id":2,"ok":true,"frame":119})"));
    EXPECT_EQ(replies[2], json::parse(R"({"id":3,"ok":true,"frames_run":0})"));
    EXPECT_EQ(replies[3], json::parse(R"({"id":4,"ok":true})"));
    EXPECT_NE(run.err.find("[DONE] 120 frames completed\n"), std::string::npos) << run.err;
}

// At the run's end (SIGTERM, an input script's EXIT) every request the
// server has received gets its reply, and the replies reach a client that
// reads them only then: here a hundred replies of some 130 KB each, far
// more than the system's socket buffers hold.
TEST(CmdServerExe, EveryRequestReceivedIsAnsweredAtTheRunsEnd) {
    struct End {
        const char* name;
        int signal;          // sent once the requests are out, or 0
        const char* script;  // an input script, or null
    };
    const End ends[] = {
        {"SIGTERM", SIGTERM, nullptr},
        {"script EXIT", 0, "WAIT 120\nEXIT 0\n"},
    };
    constexpr int kRequests = 100;
    std::string batch;
    for (int i = 0; i < kRequests; ++i)
        batch += "{\"id\":" + std::to_string(i) + ",\"cmd\":\"vdp_state\",\"include\":\"vram\"}\n";
    for (const End& end : ends) {
        const std::string dir = testasm::temp_dir();
        const auto env = headless_env(dir);
        const int port = testasm::free_port();
        std::vector<std::string> args = {BRMK_TESTCART_EXE, "--port", std::to_string(port)};
        if (end.script) {
            std::ofstream(dir + "/end.txt") << end.script;
            args.insert(args.end(), {"--input-script", dir + "/end.txt"});
        }
        std::atomic<bool> sent{false};
        testasm::Captured run;
        std::thread program([&] { run = testasm::run_captured(args, env, dir, {end.signal, 300, &sent}); });
        ExeClient c;
        const bool connected = c.connect_within(port, 10000);
        if (connected) c.send_line(batch.substr(0, batch.size() - 1));
        sent = true;
        // The client reads nothing until the run has ended (the signal came
        // 300 ms after the requests, the script's EXIT two seconds into the
        // run).
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        int answered = 0;
        for (json r; connected && (r = c.next_reply()).is_object(); ++answered) {
            if (r["id"] != answered || r["ok"] != true) {
                ADD_FAILURE() << end.name << " reply " << answered << ": " << r.dump().substr(0, 200);
                break;
            }
        }
        program.join();
        ASSERT_TRUE(connected) << end.name << run.err;
        EXPECT_EQ(run.status, 0) << end.name << run.err;
        EXPECT_EQ(answered, kRequests) << end.name << run.err;
    }
}

}  // namespace
