// The frame loop's share of the command server: one iteration is one frame
// as the front end runs it with the server on (poll, machine frame, frame
// record). The shapes: nobody connected; a client that keeps sending
// batches of 10,000 requests in a row on one thread while another reads the
// replies and checks that they come back complete and in order; the same
// client asking for 256 bytes of work RAM, or the whole VDP, per request. The counters give the
// frame rate the machine keeps meanwhile, the replies served per second and
// the mean and longest single poll.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "cmd_server.h"
#include "event_queue.h"
#include "genesis_machine.h"

namespace {

constexpr int kBatch = 10000;

class LoadClient {
public:
    LoadClient(int port, const char* request_tail) : tail_(request_tail) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd_);
            fd_ = -1;
            return;
        }
        writer_ = std::thread([this] { write_loop(); });
        reader_ = std::thread([this] { read_loop(); });
    }
    ~LoadClient() {
        stop_ = true;
        if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
        if (writer_.joinable()) writer_.join();
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0 && in_order_; }
    uint64_t replies() const { return replies_; }

private:
    void write_loop() {
        long long id = 0;
        while (!stop_) {
            std::string batch;
            for (int i = 0; i < kBatch; ++i) batch += "{\"id\":" + std::to_string(id++) + tail_ + "\n";
            // The server reads no further while it owes many replies, so the
            // writer never runs far ahead of the reader.
            for (size_t sent = 0; sent < batch.size() && !stop_;) {
                const ssize_t n = send(fd_, batch.data() + sent, batch.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) return;
                sent += static_cast<size_t>(n);
            }
        }
    }
    void read_loop() {
        std::string buf;
        char chunk[1 << 16];
        long long expect = 0;
        while (!stop_) {
            const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buf.append(chunk, static_cast<size_t>(n));
            size_t start = 0;
            for (size_t nl; (nl = buf.find('\n', start)) != std::string::npos; start = nl + 1) {
                if (buf.compare(start, 6, "{\"id\":") != 0 || atoll(buf.c_str() + start + 6) != expect ||
                    buf.compare(nl - 1, 1, "}") != 0) {
                    in_order_ = false;
                }
                expect += 1;
                replies_ += 1;
            }
            buf.erase(0, start);
        }
    }

    int fd_ = -1;
    std::string tail_;
    std::thread writer_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> in_order_{true};
    std::atomic<uint64_t> replies_{0};
};

// range(0): 0 no client, 1 pings, 2 reads of 256 bytes of work RAM, 3 the
// whole VDP state (about 130 KB of reply each).
void BM_FrameWithCommandServer(benchmark::State& state) {
    machine_init();
    gbus_write16(&g_machine.bus, 0xC00004, 0x8164);
    cmd_server_init(0);
    const char* tails[] = {"", ",\"cmd\":\"ping\"}", ",\"cmd\":\"read_ram\",\"addr\":\"0100\",\"size\":256}",
                           ",\"cmd\":\"vdp_state\",\"include\":\"vram,cram,vsram\"}"};
    LoadClient* client = state.range(0) ? new LoadClient(cmd_server_port(), tails[state.range(0)]) : nullptr;
    if (client) {
        for (int i = 0; i < 1000 && !cmd_server_has_client(); ++i) cmd_server_poll();
    }
    // The history ring is set aside but untouched until frames are recorded:
    // fill it once so that every shape measures a warm ring.
    uint32_t frame = 0;
    for (; frame < kCmdHistoryFrames; ++frame) cmd_server_record_frame(frame);
    double worst_poll_us = 0;
    double total_poll_us = 0;
    const uint64_t replies_before = client ? client->replies() : 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cmd_server_poll());
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        if (us > worst_poll_us) worst_poll_us = us;
        total_poll_us += us;
        machine_run_frame_ex(nullptr, nullptr, nullptr);
        audio_event_queue_reset();
        cmd_server_record_frame(frame++);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["worst_poll_us"] = worst_poll_us;
    state.counters["mean_poll_us"] = total_poll_us / double(state.iterations());
    if (client) {
        state.counters["replies/s"] =
            benchmark::Counter(double(client->replies() - replies_before), benchmark::Counter::kIsRate);
        state.counters["replies/frame"] = double(client->replies() - replies_before) / double(state.iterations());
        if (!client->ok()) state.SkipWithError("replies missing or out of order");
    }
    delete client;
    cmd_server_shutdown();
}
BENCHMARK(BM_FrameWithCommandServer)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
