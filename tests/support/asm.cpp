#include "asm.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "elf_image.h"
#include "m68k_toolchain.h"

extern char** environ;

namespace testasm {

namespace {

// A fresh folder from a mkdtemp template ending in "XXXXXX"; empty when none
// can be made.
std::string make_temp(const std::string& tmpl) {
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return std::string(buf.data());
}

// Removes `path` and everything below it, whatever a test left its
// permissions at; a link is removed, never followed.
void remove_tree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        unlink(path.c_str());
        return;
    }
    chmod(path.c_str(), 0700);
    if (DIR* d = opendir(path.c_str())) {
        std::vector<std::string> names;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
        for (const std::string& name : names) remove_tree(path + "/" + name);
    }
    rmdir(path.c_str());
}

// Every folder temp_dir makes lies in one folder of this process's own
// ("brmk-test-XXXXXX" under TMPDIR), removed with all it holds when the
// process ends, whether its tests passed or failed. A forked child shares
// the folder but does not own it: only the process that made it removes
// it. The process holds a lock on its folder for its whole life, and a
// marker inside says the folder is one of these; a later test program
// removes the marked folders whose lock is free, those of a process that
// died without its ending (killed or crashed).
constexpr const char* kOwnerMark = ".brmk-test-owner";

struct TempRoot {
    std::string path;
    pid_t owner = 0;
    int lock = -1;
};

TempRoot s_root;

void remove_root() {
    if (s_root.owner != getpid() || s_root.path.empty()) return;
    remove_tree(s_root.path);
    close(s_root.lock);
    s_root = TempRoot{};
}

// Removes the folders left under `base` by test programs that died.
void remove_orphans(const std::string& base) {
    DIR* d = opendir(base.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind("brmk-test-", 0) == 0) names.push_back(name);
    }
    closedir(d);
    for (const std::string& name : names) {
        const std::string path = base + "/" + name;
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // Unmarked: not made so, or made a moment ago and not locked yet.
        if (faccessat(fd, kOwnerMark, F_OK, AT_SYMLINK_NOFOLLOW) == 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            remove_tree(path);
        }
        close(fd);
    }
}

const std::string& temp_root() {
    if (!s_root.path.empty()) return s_root.path;
    const char* env = std::getenv("TMPDIR");
    const std::string base = env && *env ? env : "/tmp";
    remove_orphans(base);
    const std::string path = make_temp(base + "/brmk-test-XXXXXX");
    if (path.empty()) return s_root.path;
    const int lock = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        if (lock >= 0) close(lock);
        rmdir(path.c_str());
        return s_root.path;
    }
    const int mark = open((path + "/" + kOwnerMark).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (mark >= 0) close(mark);
    s_root.path = path;
    s_root.owner = getpid();
    s_root.lock = lock;
    std::atexit(remove_root);
    return s_root.path;
}

}  // namespace

std::string temp_dir() {
    const std::string& root = temp_root();
    return root.empty() ? std::string() : make_temp(root + "/XXXXXX");
}

int run(const std::vector<std::string>& argv, std::string* out) { return tool_run(argv, out); }

namespace {

// This process's environment changed by `env` (a name with an empty value
// removed), as "NAME=value" texts.
std::vector<std::string> environment(const std::map<std::string, std::string>& env) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const size_t eq = kv.find('=');
        if (eq != std::string::npos) merged[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
        if (v.empty()) {
            merged.erase(k);
        } else {
            merged[k] = v;
        }
    }
    std::vector<std::string> envs;
    for (const auto& [k, v] : merged) envs.push_back(k + "=" + v);
    return envs;
}

// Null-terminated pointers into `texts`, for execve.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (const auto& t : texts) p.push_back(const_cast<char*>(t.c_str()));
    p.push_back(nullptr);
    return p;
}

int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

namespace {

// A line of /proc/PID/status ("SigCgt:", "State:"...) after its key; empty
// when the process or the line is not there.
std::string proc_status(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, n, key) != 0) continue;
        const size_t at = line.find_first_not_of(" \t", n);
        return at == std::string::npos ? std::string() : line.substr(at);
    }
    return {};
}

uint64_t proc_mask(pid_t pid, const char* key) {
    const std::string v = proc_status(pid, key);
    return v.empty() ? 0 : std::strtoull(v.c_str(), nullptr, 16);
}

// Whether the signal `sig` sent to `pid` has reached it: no longer pending
// for it, or the process is gone (or ended and not yet waited for).
bool signal_reached(pid_t pid, int sig) {
    const std::string state = proc_status(pid, "State:");
    if (state.empty() || state[0] == 'Z' || state[0] == 'X') return true;
    const uint64_t bit = 1ull << (sig - 1);
    return ((proc_mask(pid, "SigPnd:") | proc_mask(pid, "ShdPnd:")) & bit) == 0;
}

}  // namespace

Captured run_captured(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                      const std::string& dir, const Signal& signal) {
    const std::vector<std::string> envs = environment(env);
    std::vector<char*> args = pointers(argv), envp = pointers(envs);

    Captured r;
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0) return r;
    if (pipe(err_pipe) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return r;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec in a threaded process.
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* dst[2] = {&r.out, &r.err};
    int open_fds = 2;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    Clock::time_point signalled{};
    Clock::time_point armed_at{};
    bool sent = signal.number == 0;
    const bool waits_for_arming = signal.armed || signal.err_text || signal.hold_fifo;
    // The FIFO's writing end opens (without waiting) once the program waits
    // at its reading end.
    int hold = -1;
    auto held = [&] {
        if (hold < 0) hold = open(signal.hold_fifo, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return hold >= 0;
    };
    // Half a minute without the arming sends the signal anyway: a program
    // that never prints the awaited text is ended rather than waited on.
    auto is_armed = [&] {
        if (Clock::now() - started > std::chrono::seconds(30)) return true;
        return (!signal.armed || signal.armed->load()) &&
               (!signal.err_text || r.err.find(signal.err_text) != std::string::npos) &&
               (!signal.hold_fifo || held());
    };
    for (;;) {
        int wait_ms = -1;
        if (!sent && waits_for_arming && armed_at == Clock::time_point{} && !is_armed()) {
            wait_ms = signal.hold_fifo ? 2 : 20;  // looks again for the arming
        } else if (!sent) {
            if (waits_for_arming && armed_at == Clock::time_point{}) armed_at = Clock::now();
            const auto due = (waits_for_arming ? armed_at : started) + std::chrono::milliseconds(signal.after_ms);
            const auto now = Clock::now();
            if (now >= due) {
                if (pid > 0) {
                    r.caught_when_signalled = proc_mask(pid, "SigCgt:");
                    kill(pid, signal.number);
                }
                signalled = Clock::now();
                sent = true;
            } else {
                wait_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1;
            }
        }
        if (sent && hold >= 0) {
            if (pid <= 0 || signal_reached(pid, signal.number)) {
                close(hold);
                hold = -1;
            } else {
                wait_ms = 2;
            }
        }
        if (open_fds == 0) break;
        const int ready = poll(fds, 2, wait_ms);
        if (ready < 0) break;
        if (ready == 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                dst[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    if (hold >= 0) close(hold);
    if (pid < 0) return r;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return r;
    if (signal.number != 0) r.seconds_after_signal = std::chrono::duration<double>(Clock::now() - signalled).count();
    r.status = exit_status(status);
    return r;
}

int run_with_stderr_unread(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    const std::vector<std::string> envs = environment(env);
    std::vector<char*> args = pointers(argv), envp = pointers(envs);
    int err_pipe[2];
    if (pipe(err_pipe) != 0) return -1;
    close(err_pipe[0]);
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec in a threaded process.
        dup2(err_pipe[1], 2);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1);
        signal(SIGPIPE, SIG_DFL);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(err_pipe[1]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return exit_status(status);
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

bool wav_is_finished(const std::string& path) {
    const std::vector<uint8_t> w = read_file(path);
    if (w.size() <= 44) return false;
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, w.data() + at, 4);
        return v;
    };
    return u32(4) == w.size() - 8 && u32(40) == w.size() - 44;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_text(const std::string& path, const std::string& text, bool executable) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    if (executable) chmod(path.c_str(), 0755);
}

int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        port = ntohs(a.sin_port);
    }
    close(fd);
    return port;
}

HangGuard::HangGuard(unsigned seconds) { alarm(seconds); }

HangGuard::~HangGuard() { alarm(0); }

std::vector<uint8_t> assemble_m68k(const std::string& source, uint32_t origin,
                                   const std::vector<std::string>& include_dirs, std::string* log) {
    std::string dir = temp_dir();
    std::string src = dir + "/prog.s", obj = dir + "/prog.o", script = dir + "/prog.ld", elf = dir + "/prog.elf";
    std::ofstream(src) << source << "\n";
    std::ostringstream org;
    org << "0x" << std::hex << origin;
    // The assembler gives its text section an alignment of 4, so the linker
    // would move code meant for an address that is only word-aligned up to
    // the next long and fill the gap with a NOP; the script lowers the
    // section's alignment to 2 and keeps the code at its origin, which is
    // also the program's entry.
    std::ofstream(script) << "_start = " << org.str() << ";\nSECTIONS { .text " << org.str()
                          << " : SUBALIGN(2) { *(.text) } }\n";
    std::string out;
    std::vector<uint8_t> bytes;
    ElfFile linked;
    std::string error;
    if (run(m68k_as_command(src, obj, include_dirs), &out) != 0) {
        *log = "m68k assembly failed:\n" + out;
    } else if (run(m68k_ld_command(script, elf, {obj}), &out) != 0) {
        *log = "m68k link failed:\n" + out;
    } else if (!elf_read(elf, linked, error)) {
        *log = error;
    } else if (const ElfSection* text = linked.section(".text")) {
        bytes = text->data;
    }
    std::filesystem::remove_all(dir);
    return bytes;
}

std::vector<uint8_t> assemble_z80(const std::string& source, std::string* log) {
    std::string dir = temp_dir();
    std::string src = dir + "/prog.asm", bin = dir + "/prog.bin";
    std::ofstream(src) << source << "\n";
    std::string out;
    std::vector<uint8_t> bytes;
    if (run({"z80asm", "-o" + bin, src}, &out) != 0) {
        *log = "z80 assembly failed:\n" + out;
    } else {
        bytes = read_file(bin);
    }
    std::filesystem::remove_all(dir);
    return bytes;
}

std::vector<uint8_t> m68k(const std::string& source, uint32_t origin) {
    std::string log;
    std::vector<uint8_t> bytes = assemble_m68k(source, origin, {}, &log);
    if (!log.empty()) ADD_FAILURE() << log << "\nsource:\n" << source;
    return bytes;
}

std::vector<uint8_t> z80(const std::string& source) {
    std::string log;
    std::vector<uint8_t> bytes = assemble_z80(source, &log);
    if (!log.empty()) ADD_FAILURE() << log << "\nsource:\n" << source;
    return bytes;
}

bool has_temporary(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp";
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool found = false;
    while (const dirent* e = readdir(d)) found = found || std::string(e->d_name).rfind(prefix, 0) == 0;
    closedir(d);
    return found;
}

std::map<std::string, std::string> dir_snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string p = dir + "/" + name;
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = readlink(p.c_str(), target, sizeof target);
            out[name] = "link:" + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
            continue;
        }
        std::ifstream in(p, std::ios::binary);
        out[name] = std::to_string(st.st_ino) + ":" + std::string((std::istreambuf_iterator<char>(in)), {});
    }
    closedir(d);
    return out;
}

std::vector<std::string> make_protected_files(const std::string& dir) {
    const char* const names[] = {"cart.bin", "brmk.AppImage", "settings.ini", "debug.ini"};
    const char* const contents[] = {"CFOWNS2\0 an image that starts like a state file", "\x7F" "ELF stand-in",
                                    "[video]\nwindow_scale = 2\n", "port = 4382\n"};
    std::vector<std::string> paths;
    for (size_t i = 0; i < 4; ++i) {
        const std::string p = dir + "/" + names[i];
        if (access(p.c_str(), F_OK) != 0) write_text(p, contents[i], i == 1);
        paths.push_back(p);
    }
    return paths;
}

std::map<std::string, std::string> file_hashes(const std::vector<std::string>& paths) {
    std::map<std::string, std::string> out;
    for (const std::string& p : paths) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) {
            out[p] = "missing";
            continue;
        }
        uint64_t h = 0xCBF29CE484222325ull;
        auto fold = [&h](const void* data, size_t n) {
            const auto* b = static_cast<const uint8_t*>(data);
            for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
        };
        fold(&st.st_ino, sizeof st.st_ino);
        const std::vector<uint8_t> bytes = read_file(p);
        fold(bytes.data(), bytes.size());
        char text[32];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        out[p] = text;
    }
    return out;
}

}  // namespace testasm
