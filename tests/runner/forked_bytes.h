// Bytes that a forked copy of this test process makes: the same program
// and mappings, but the per-process key of another process, for the tests
// that a saved state from elsewhere is refused.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace forked {

// Runs `make` in a forked child and hands back what it made, through a
// pipe; a child that fails is a test failure (and an empty result).
inline std::vector<uint8_t> bytes_from_a_fork(const std::function<std::vector<uint8_t>()>& make) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork";
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        const std::vector<uint8_t> theirs = make();
        const uint64_t size = theirs.size();
        const bool ok = write(fds[1], &size, 8) == 8 &&
                        write(fds[1], theirs.data(), theirs.size()) == static_cast<ssize_t>(theirs.size());
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    uint64_t size = 0;
    std::vector<uint8_t> theirs;
    if (read(fds[0], &size, 8) == 8) {
        theirs.resize(size);
        for (size_t got = 0; got < size;) {
            const ssize_t r = read(fds[0], theirs.data() + got, size - got);
            if (r <= 0) {
                theirs.clear();
                break;
            }
            got += static_cast<size_t>(r);
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || theirs.size() != size) {
        ADD_FAILURE() << "the forked child did not hand back its bytes";
        return {};
    }
    return theirs;
}

}  // namespace forked
