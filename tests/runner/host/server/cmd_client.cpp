/*
 * Carries request lines to a command server over loopback TCP and collects its replies, with the
 * test itself driving both ends. ServerTest sets up a folder, a cleared machine, a server and a
 * connection; a request then goes out through send_raw, and read_line polls the server until a
 * whole line has gathered in the client's buffer. The server acts when Pump polls it, so a loop
 * that waits for it without pumping would wait in vain. Pump also gathers what the server asks of
 * the frame loop, and request_text starts that record afresh for each request.
 */
#include "cmd_client.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "asm.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "runner_paths.h"

namespace cmdtest {

// Flags add up over the polls and are not cleared here, so an override and a release can both be
// set. Of the frame count and the keys the latest wins, and a poll that asks for no frames leaves
// an earlier count in place.
void Pump::once() {
    const CmdResult r = cmd_server_poll();
    polls += 1;
    if (r.should_quit) merged.should_quit = true;
    if (r.run_extra_frames > 0) merged.run_extra_frames = r.run_extra_frames;
    if (r.input_override) {
        merged.input_override = true;
        merged.input_keys = r.input_keys;
    }
    if (r.input_release) merged.input_release = true;
}

bool Client::connect(int port) {
    close();
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    // This succeeds as soon as the kernel has queued the connection, before the server has
    // accepted it, which is why SetUp goes on polling until cmd_server_has_client().
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close();
        return false;
    }
    buffered_.clear();
    eof_ = false;
    return true;
}

// The buffer and the end mark are left alone, so lines received earlier can still be read.
void Client::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool Client::send_raw(const std::string& text, Pump* pump) {
    size_t sent = 0;
    int stalls = 0;
    while (sent < text.size()) {
        // A blocking send would hang once the socket is full, since the server reads when this
        // same thread polls it. MSG_NOSIGNAL turns a closed connection into an error instead of a
        // signal that ends the test program.
        const ssize_t n = send(fd_, text.data() + sent, text.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        if (++stalls > 10000) return false;
        pump->once();
        // Taking in replies here keeps the server from getting stuck on its own full socket while
        // the client is still sending.
        fill(0);
    }
    return wait_delivered();
}

bool Client::shut_write() { return shutdown(fd_, SHUT_WR) == 0; }

bool Client::set_receive_buffer(int bytes) {
    return setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

// Loopback delivery can be deferred to the kernel's soft-interrupt thread on
// a busy machine, so a poll right after send() may find nothing yet. The
// send queue empties only when the server's side has acknowledged every
// byte, that is when it sits in the server's receive queue.
bool Client::wait_delivered() {
    for (int i = 0; i < 2000; ++i) {
        int unacked = 0;
        if (ioctl(fd_, SIOCOUTQ, &unacked) != 0) return false;
        if (unacked == 0) return true;
        const timespec ms{0, 1000000};
        nanosleep(&ms, nullptr);
    }
    return true;  // a full receive window: the server reads the rest on its next polls
}

// True means that bytes were added. False covers both silence and the end of the stream, and eof_
// tells them apart; an error other than "try again" counts as the end.
bool Client::fill(int wait_ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return false;
    char buf[65536];
    const ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
        buffered_.append(buf, static_cast<size_t>(n));
        return true;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) eof_ = true;
    return false;
}

bool Client::read_line(std::string* line, Pump* pump, int max_polls) {
    // One pass more than there are polls, so the buffer is searched once after the last poll. With
    // max_polls 0 only the buffer is looked at.
    for (int i = 0; i <= max_polls; ++i) {
        const size_t nl = buffered_.find('\n');
        if (nl != std::string::npos) {
            *line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return true;
        }
        // Checked after the search, so whole lines that came before the close are still handed
        // out.
        if (eof_ || i == max_polls) return false;
        pump->once();
        while (fill(i < 2 ? 0 : 2)) {
        }
    }
    return false;
}

std::vector<std::string> Client::lines_ready(size_t want, int wait_ms) {
    // Wait up to two seconds for the lines the caller expects, then take
    // whatever else arrives in the next `wait_ms`.
    for (int i = 0; i < 1000 && std::count(buffered_.begin(), buffered_.end(), '\n') < static_cast<long>(want); ++i) {
        if (!fill(2) && eof_) break;
    }
    while (fill(wait_ms)) {
    }
    std::vector<std::string> out;
    for (size_t nl; (nl = buffered_.find('\n')) != std::string::npos;) {
        out.push_back(buffered_.substr(0, nl));
        buffered_.erase(0, nl + 1);
    }
    return out;
}

std::vector<std::string> Client::take_lines(size_t max_bytes) {
    for (size_t taken = 0; taken < max_bytes && !eof_;) {
        char buf[65536];
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 2) <= 0) break;
        // What goes beyond max_bytes stays in the socket, where it goes on filling the receive
        // window as it would with a slow reader.
        const ssize_t n = recv(fd_, buf, std::min(sizeof buf, max_bytes - taken), MSG_DONTWAIT);
        if (n > 0) {
            buffered_.append(buf, static_cast<size_t>(n));
            taken += static_cast<size_t>(n);
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            eof_ = true;
        }
    }
    std::vector<std::string> out;
    for (size_t nl; (nl = buffered_.find('\n')) != std::string::npos;) {
        out.push_back(buffered_.substr(0, nl));
        buffered_.erase(0, nl + 1);
    }
    return out;
}

bool Client::closed_by_server(Pump* pump, int max_polls) {
    // Both loops share this counter, so max_polls bounds them together.
    int i = 0;
    for (; i < max_polls && !eof_; ++i) {
        pump->once();
        while (fill(2)) {
        }
    }
    // The end of the stream comes first; the server lets the connection go
    // once the client's side has acknowledged all of it, which a client's
    // system does a few hundredths of a second later at most.
    for (; i < max_polls && eof_ && cmd_server_has_client(); ++i) {
        const timespec ms{0, 2000000};
        nanosleep(&ms, nullptr);
        pump->once();
    }
    return eof_;
}

void ServerTest::SetUp() {
    dir_ = testasm::temp_dir();
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(runner_set_exe_dir_text((dir_ + "/").c_str()));
    runner_protect_clear();
    machine_init();
    memset(&g_cpu, 0, sizeof g_cpu);
    memset(g_ram, 0, sizeof g_ram);
    cmd_server_init(0);
    ASSERT_GT(cmd_server_port(), 0);
    ASSERT_TRUE(client.connect(cmd_server_port()));
    last = Pump{};
    for (int i = 0; i < 50 && !cmd_server_has_client(); ++i) last.once();
    ASSERT_TRUE(cmd_server_has_client());
}

void ServerTest::TearDown() {
    client.close();
    cmd_server_shutdown();
    // rmdir takes an empty folder only, so the files go first.
    for (const std::string& f : files()) unlink(file_path(f).c_str());
    rmdir(dir_.c_str());
}

std::string ServerTest::request_text(const std::string& line) {
    // Starting afresh makes `last` describe this request's polls alone. The first line to arrive
    // is taken as the reply, so a test that expects events before it has to use send_raw and
    // drain.
    last = Pump{};
    if (!client.send_raw(line + "\n", &last)) return "";
    std::string reply;
    if (!client.read_line(&reply, &last)) return "";
    return reply;
}

nlohmann::json ServerTest::request(const std::string& line) {
    const std::string text = request_text(line);
    if (text.empty()) return nullptr;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "reply is not JSON: " << text;
    return j;
}

std::vector<std::string> ServerTest::drain(int polls) {
    std::vector<std::string> lines;
    std::string line;
    while (client.read_line(&line, &last, polls)) lines.push_back(line);
    return lines;
}

bool ServerTest::file_exists(const std::string& name) const {
    struct stat st;
    return stat(file_path(name).c_str(), &st) == 0;
}

std::vector<std::string> ServerTest::files() const {
    std::vector<std::string> out;
    DIR* d = opendir(dir_.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) out.push_back(e->d_name);
    }
    closedir(d);
    return out;
}

}  // namespace cmdtest
