// Loaded ahead of the program (LD_PRELOAD) by the start-up tests. Its
// initialiser runs among the initialisers of the libraries the program
// loads, after the program's own first instruction and before its main, and
// waits there, at the FIFO that BRMK_TEST_HOLD_FIFO names, until the test
// lets it go (closes the FIFO's writing end): a signal can then be sent at
// that very moment.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

__attribute__((constructor)) void hold_at_fifo() {
    const char* path = std::getenv("BRMK_TEST_HOLD_FIFO");
    if (!path || !*path) return;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char byte;
    for (;;) {
        const ssize_t n = read(fd, &byte, 1);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        break;
    }
    close(fd);
}

}  // namespace
