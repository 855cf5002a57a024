// The command server over a real loopback socket: each input goes to the
// server as request lines, the server serves what it received, and the
// client reads every reply. Its files land in the private directory.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cmd_server.h"
#include "fuzz_support.h"

namespace {

int s_client = -1;
int s_port;

int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        abort();
    }
    close(fd);
    return ntohs(a.sin_port);
}

// Closes the client with a reset rather than the closing handshake, so that
// neither end of the connection waits out TIME_WAIT on its port: a long run
// reconnects after every input that makes the server drop the client, and
// sockets kept for a minute each would use up the local ports.
void close_client() {
    if (s_client < 0) return;
    const linger reset{1, 0};
    setsockopt(s_client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(s_client);
    s_client = -1;
}

// Connects a new client. Other programs on the machine may hold every
// local port for a while: the connection is then tried again until one is
// free (a minute at most, the time a port stays in TIME_WAIT).
void connect_client() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(s_port));
    for (int attempt = 0;; ++attempt) {
        close_client();
        s_client = socket(AF_INET, SOCK_STREAM, 0);
        if (s_client >= 0 && connect(s_client, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
        if (errno != EADDRNOTAVAIL || attempt == 6000) abort();
        usleep(10000);
    }
    cmd_server_poll();  // accepts it
}

// Reads whatever replies are waiting; false when the server has closed the
// connection.
bool drain() {
    char buf[65536];
    for (;;) {
        const ssize_t n = recv(s_client, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) continue;
        return n < 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start_machine();
    s_port = free_port();
    cmd_server_init(s_port);
    connect_client();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size && send(s_client, data, size, MSG_NOSIGNAL) < 0) connect_client();
    send(s_client, "\n", 1, MSG_NOSIGNAL);
    for (int i = 0; i < 4; ++i) {
        cmd_server_poll();
        cmd_server_send_frame_result(0);
        if (!drain()) {
            connect_client();
            break;
        }
    }
    return 0;
}
