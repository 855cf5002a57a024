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
// what it holds and waits for a client that does not read its replies:
// SIGTERM with a client holding some 13 MB of unread replies puts the WAV
// file and the frame log in place while the program still waits on the
// client (before its "[cmd] Shutdown"), so that a SIGKILL soon after (as
// `timeout -k` or a service manager sends) loses neither.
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
    const bool connected = c.connect_within(port, 20000);
    std::string batch;
    for (int i = 0; i < 100; ++i) batch += "{\"id\":" + std::to_string(i) + ",\"cmd\":\"vdp_state\",\"include\":\"vram\"}\n";
    // The requests are served once replies begin to arrive; none is read.
    const bool replying = connected && c.send_line(batch.substr(0, batch.size() - 1)) && c.reply_waiting(20000);
    kill(pid, SIGTERM);
    auto in_place = [&] {
        for (const auto& [name, content] : testasm::dir_snapshot(dir))
            if (name.find(".tmp.") != std::string::npos) return false;
        return testasm::wav_is_finished(dir + "/o.wav") && !testasm::read_text(dir + "/f.log").empty();
    };
    bool placed = false, running = true;
    std::string said;
    for (int i = 0; i < 1000 && running && !placed; ++i) {
        placed = in_place();
        said = testasm::read_text(err_path);
        running = waitpid(pid, nullptr, WNOHANG) == 0;
        if (!placed && running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (running) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(replying) << testasm::read_text(err_path);
    EXPECT_TRUE(placed) << said;
    EXPECT_TRUE(running) << said;
    EXPECT_EQ(said.find("[cmd] Shutdown"), std::string::npos) << said;
    EXPECT_TRUE(in_place());
    const std::string frames = testasm::read_text(dir + "/f.log");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), '\n');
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
    const json reply = connected ? c.call(R"({"id":1,"cmd":"run_frames","count":36000})") : json();
    program.join();
    ASSERT_TRUE(connected) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(reply.is_object()) << run.err;
    EXPECT_GT(reply["frames_run"].get<int>(), 0) << reply.dump();
    EXPECT_LT(reply["frames_run"].get<int>(), 120) << reply.dump();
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
