// Runs a scenario in a child process with its own environment and collects
// what it writes to standard error. The determinism probe reads its
// environment once per process, so each configuration gets a process of its
// own; the parent never touches the probe, so the child starts from a probe
// that has not read anything yet.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace probe_child {

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string err;
};

inline Result run(const std::map<std::string, std::string>& env, const std::function<void()>& scenario) {
    Result r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        close(fds[1]);
        for (const char* name : {"GENESIS_RB_PROBE", "GENESIS_RB_PROBE_STATICS", "GENESIS_RB_PROBE_STACKSCAN",
                                 "GENESIS_RB_SELFTEST", "GENESIS_RB_NEGCTL_SKIP"}) {
            unsetenv(name);
        }
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        scenario();
        std::fflush(nullptr);
        _exit(0);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// The lines of `text` that begin with `prefix`.
inline std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        start = end + 1;
    }
    return out;
}

}  // namespace probe_child
