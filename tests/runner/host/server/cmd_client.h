// A test client for the command server over a real loopback socket. The
// server runs in the test's own process, so every wait for a reply polls the
// server between attempts to read.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cmd_server.h"

namespace cmdtest {

// Polls the server once and merges what it asks of the frame loop.
struct Pump {
    CmdResult merged{};
    int polls = 0;
    void once();
};

class Client {
public:
    ~Client() { close(); }
    bool connect(int port);
    void close();
    bool connected() const { return fd_ >= 0; }
    // Sends all of `text`, polling the server whenever the socket is full,
    // and returns once the server's side holds every byte.
    bool send_raw(const std::string& text, Pump* pump);
    // Closes the sending side (the server sees the end of the input); the
    // replies still come.
    bool shut_write();
    // Shrinks the receive buffer of the connected socket to `bytes` (the
    // system doubles it), as a client that sets it once connected does.
    bool set_receive_buffer(int bytes);
    // The next reply line, polling the server up to `max_polls` times while
    // none is there. False when none came or the connection ended.
    bool read_line(std::string* line, Pump* pump, int max_polls = 200);
    // Reads at most `max_bytes` more of what has arrived (without polling
    // the server) and returns the lines now complete: a client that reads
    // slowly. at_end() tells when the server's stream has ended.
    std::vector<std::string> take_lines(size_t max_bytes);
    bool at_end() const { return eof_; }
    // Every complete line that has arrived, without polling the server,
    // waiting a while for `want` of them.
    std::vector<std::string> lines_ready(size_t want = 0, int wait_ms = 20);
    // True when the server closed the connection within `max_polls` polls
    // (polling on, within them, until it has let the connection go).
    bool closed_by_server(Pump* pump, int max_polls = 200);

private:
    int fd_ = -1;
    std::string buffered_;
    bool eof_ = false;
    bool fill(int wait_ms);
    bool wait_delivered();
};

// A fresh server on a free port with one connected client, the executable's
// directory set to a temporary folder and a cold machine.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends one request line and returns the parsed reply (null when none
    // came); the server's result of the polls is kept in `last`.
    nlohmann::json request(const std::string& line);
    // The raw reply line of a request.
    std::string request_text(const std::string& line);
    // Every line that arrives within `polls` polls.
    std::vector<std::string> drain(int polls = 3);
    std::string file_path(const std::string& name) const { return dir_ + "/" + name; }
    bool file_exists(const std::string& name) const;
    std::vector<std::string> files() const;

    Client client;
    Pump last;
    std::string dir_;
};

}  // namespace cmdtest
