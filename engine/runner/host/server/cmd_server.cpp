// The command server's core: the listening socket on the loopback interface
// and its one client, the assembly of request lines, the dispatch of a
// request to its command, the reply queue, and the deferred reply of
// "run_frames".
//
// A line that is not a JSON object is answered with what is wrong with it,
// then the connection ends before anything after it runs: a web page that
// points a browser at the port can make it send an HTTP request, whose
// first line is never JSON, so nothing such a page sends is ever executed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "cmd_server_internal.h"
#include "m68k/game_spec.h"
#include "m68k/genesis_runtime.h"
#include "m68k/runtime_evidence.h"

namespace {

constexpr size_t kRecvBufSize = 8192;  // at most 8,191 bytes of unconsumed input
// The longest request line: it and its newline fill the buffer.
constexpr size_t kRequestLineMax = kRecvBufSize - 2;
// What a poll reads and throws away of what a client sends once its
// requests have ended, so that the last replies reach it ahead of a reset.
constexpr size_t kRefusalDrain = 64u << 10;
// Replies that the socket has not taken yet wait in the queue. Past the soft
// limit no further request is read until the client has taken some; past the
// hard limit the client is dropped.
constexpr size_t kOutSoftLimit = 1u << 20;
constexpr size_t kOutHardLimit = 64u << 20;
constexpr size_t kOutFlushAt = 64u << 10;
// File commands served per poll (per frame), and the time they may take on
// average: each poll adds this much to a credit (never above it), a file
// command starts only while the credit is above 0, and what it took is
// taken off. A state file synced to disk can take longer than a frame; it
// then leaves the next frames without file work, and the pacer catches up.
constexpr int kFileCommandsPerPoll = 1;
constexpr int64_t kFileWorkPerPollUs = 8000;
// At the run's end: how long the lines already received may take to be
// served, and how long the replies may take to reach the client, counted
// from the start of the shutdown. A client that does not read is not
// waited on longer.
constexpr uint64_t kEndServeMs = 2000;
constexpr uint64_t kEndSendMs = 5000;
// After a refusal the replies before it still go out, to a client that
// reads them however slowly: the connection is let go only once the client
// has taken none of them for this long.
constexpr uint64_t kClosingStallMs = 5000;
// The largest segment the server sends. On the loopback interface segments
// could otherwise be as large as 64 KB, larger than all a client with a
// small receive buffer (8 KB, say) can hold: its system drops each such
// segment although it advertised room for the data, and it comes again only
// after a retransmission timeout, some 16 KB every 200 ms. Segments of 1 KB
// fit any receive buffer, and replies then leave as fast as the client
// takes them.
constexpr int kSegmentMax = 1024;

// How far the client's side of the connection has come. A client that
// closes its sending side (end of input) is still served every line it
// sent, and gets every reply, before the connection is closed. A line the
// server does not take (not JSON, too long) is answered after the replies
// to the lines before it; then nothing more is served, and the connection
// closes once those replies are out.
enum class ClientEnd {
    kOpen,        // requests may still come
    kInputEnded,  // the client sent all it will: what it sent is served, then the connection closes
    kClosing,     // a refusal ended the requests: the replies go out, then the connection closes
};

int s_listen = -1;
int s_client = -1;
ClientEnd s_client_end = ClientEnd::kOpen;
bool s_write_shut = false;  // the end of the replies has been sent (kClosing)
uint64_t s_closing_until = 0;  // when a client that has taken nothing since is let go (kClosing)
uint64_t s_closing_taken = 0;  // the reply bytes the client had taken when last looked at (kClosing)
uint64_t s_sent_total = 0;     // reply bytes the socket has accepted on this connection
const char* s_closing_log = "";
int s_port = 0;
char s_recv_buf[kRecvBufSize];
int s_recv_len = 0;
std::string s_out;      // reply bytes not yet sent
size_t s_out_head = 0;  // how many of them went out already
int64_t s_file_credit_us = kFileWorkPerPollUs;

// The commands that only read, served while an outside owner of execution
// holds the machine. The three "rdb_" names have no command and end as
// "unknown command".
const char* const kOnlineAllowed[] = {
    "ping",          "screenshot",     "get_registers",     "crash_trail",      "crash_trail_main", "sched_info",
    "read_memory",   "read_ram",       "velko_history",     "vblank_info",      "frame_info",       "frame_range",
    "addr_history",  "read_vram",      "read_cram",         "audio_stats",      "frame_performance", "get_frame",
    "frame_timeseries", "z80_state",   "read_z80_ram",      "fm_state",         "psg_state",        "vdp_state",
    "vdp_events",    "read_vsram",     "dispatch_miss_info", "rdb_range",       "rdb_dump",         "rdb_count",
    "coverage_dump", "quit",
};

// Commands that read or write a file (a state file synced to disk takes
// many milliseconds) are marked: at most one of them is served per poll, so
// that a client's pipeline of them cannot hold up the frames.
struct BuiltinCommand {
    const char* name;
    CmdHandler handler;
    bool file_work = false;
};

const BuiltinCommand kBuiltins[] = {
    {"pause", cmd_pause},
    {"continue", cmd_continue},
    {"ping", cmd_ping},
    {"save_state", cmd_save_state, true},
    {"load_state", cmd_load_state, true},
    {"screenshot", cmd_screenshot, true},
    {"video_configure", cmd_video_configure},
    {"ws_set", cmd_ws_set},
    {"get_registers", cmd_get_registers},
    {"crash_trail", cmd_crash_trail},
    {"crash_trail_main", cmd_crash_trail_main},
    {"sched_info", cmd_sched_info},
    {"read_memory", cmd_read_memory},
    {"write_memory", cmd_write_memory},
    {"read_ram", cmd_read_ram},
    {"velko_history", cmd_velko_history},
    {"vblank_info", cmd_vblank_info},
    {"frame_info", cmd_frame_info},
    {"frame_range", cmd_frame_range},
    {"watch", cmd_watch},
    {"unwatch", cmd_unwatch},
    {"run_frames", cmd_run_frames},
    {"set_input", cmd_set_input},
    {"addr_history", cmd_addr_history},
    {"read_vram", cmd_read_vram},
    {"read_cram", cmd_read_cram},
    {"dump_vram", cmd_dump_vram, true},
    {"audio_stats", cmd_audio_stats},
    {"audio_delivery_dump", cmd_audio_delivery_dump, true},
    {"audio_wav", cmd_audio_wav, true},
    {"snd_dump", cmd_snd_dump},
    {"io_log", cmd_io_log},
    {"read_joypad_port", cmd_read_joypad_port},
    {"frame_performance", cmd_frame_performance},
    {"get_frame", cmd_get_frame},
    {"frame_timeseries", cmd_frame_timeseries},
    {"z80_state", cmd_z80_state},
    {"read_z80_ram", cmd_read_z80_ram},
    {"fm_state", cmd_fm_state},
    {"psg_state", cmd_psg_state},
    {"vdp_state", cmd_vdp_state},
    {"vdp_events", cmd_vdp_events},
    {"read_vsram", cmd_read_vsram},
    {"dispatch_miss_info", cmd_dispatch_miss_info},
    {"coverage_dump", cmd_coverage_dump},
    {"fm_trace", cmd_fm_trace, true},
    {"memory_write_log", cmd_memory_write_log, true},
    {"quit", cmd_quit},
};

int online_allowed(const char* cmd) {
    for (const char* name : kOnlineAllowed) {
        if (strcmp(name, cmd) == 0) return 1;
    }
    return 0;
}

void drop_client(const char* why) {
    if (s_client >= 0) close(s_client);
    s_client = -1;
    s_client_end = ClientEnd::kOpen;
    s_write_shut = false;
    s_recv_len = 0;
    s_recv_buf[0] = 0;
    s_out.clear();
    s_out_head = 0;
    s_sent_total = 0;
    // Frames owed to a client that is gone are not run for the next one.
    s_pending_frame_count = 0;
    fputs(why, stderr);
}

size_t out_pending() { return s_out.size() - s_out_head; }

// Sends what the socket takes now; a socket that fails drops the client.
void flush_out() {
    while (s_client >= 0 && out_pending() > 0) {
        const ssize_t n = send(s_client, s_out.data() + s_out_head, out_pending(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            s_out_head += static_cast<size_t>(n);
            s_sent_total += static_cast<uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        drop_client("[cmd] Client connection failed; disconnected\n");
        return;
    }
    if (s_out_head == s_out.size()) {
        s_out.clear();
        s_out_head = 0;
    } else if (s_out_head > (1u << 20)) {
        s_out.erase(0, s_out_head);
        s_out_head = 0;
    }
}

void queue_line(const char* text, size_t n) {
    if (s_client < 0) return;
    if (n > kOutHardLimit || out_pending() > kOutHardLimit - n) {
        drop_client("[cmd] Client does not take its replies; disconnected\n");
        return;
    }
    s_out.append(text, n);
    s_out.push_back('\n');
    if (out_pending() >= kOutFlushAt) flush_out();
}

int64_t monotonic_us() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t (*s_clock_us)() = monotonic_us;

int64_t now_us() { return s_clock_us(); }

uint64_t now_ms() { return static_cast<uint64_t>(now_us() / 1000); }

// Milliseconds left until `deadline`, for poll().
int ms_until(uint64_t deadline) {
    const uint64_t now = now_ms();
    return now >= deadline ? 0 : static_cast<int>(deadline - now);
}

// Sends the queued replies, waiting for the socket while it is full, until
// they are all out or `deadline` has come.
void flush_within(uint64_t deadline) {
    for (;;) {
        flush_out();
        if (s_client < 0 || out_pending() == 0) return;
        const int wait = ms_until(deadline);
        if (wait == 0) return;
        pollfd p{s_client, POLLOUT, 0};
        if (poll(&p, 1, wait) < 0 && errno != EINTR) return;
    }
}

// Whether the client's side has acknowledged every reply, once the end of
// the stream is sent: all that waits for its acknowledgement is that end
// (its one sequence number), which a client acknowledges lazily.
bool replies_acknowledged() {
    int unacknowledged = 0;
    return ioctl(s_client, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged <= 1;
}

// The reply bytes the client's side has taken so far: those the socket
// accepted less those it still holds, unsent or unacknowledged.
uint64_t reply_bytes_taken() {
    int held = 0;
    if (ioctl(s_client, SIOCOUTQ, &held) != 0 || held < 0) held = 0;
    const uint64_t h = static_cast<uint64_t>(held);
    return s_sent_total > h ? s_sent_total - h : 0;
}

// Ends the connection once the client has everything: the end of the
// stream follows the last reply, and the connection closes when the
// client's side has acknowledged it all (or at `deadline`). What the client
// sends meanwhile is read and dropped, since closing a socket with unread
// input resets the connection, and a reset can throw away replies the
// client has not read yet.
void close_when_delivered(uint64_t deadline) {
    shutdown(s_client, SHUT_WR);
    char sink[4096];
    for (;;) {
        ssize_t n;
        while ((n = recv(s_client, sink, sizeof sink, MSG_DONTWAIT)) > 0) {
        }
        // A connection the client reset takes nothing more; one whose input
        // has ended closes without a reset, the replies still on their way.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
        if (replies_acknowledged()) break;
        const int wait = ms_until(deadline);
        if (wait == 0) break;
        pollfd p{s_client, POLLIN, 0};
        poll(&p, 1, wait < 10 ? wait : 10);
    }
    close(s_client);
    s_client = -1;
}

void merge_result(CmdResult* into, const CmdResult& r) {
    if (r.should_quit) into->should_quit = true;
    if (r.run_extra_frames > 0) into->run_extra_frames = r.run_extra_frames;
    if (r.input_override) {
        into->input_override = true;
        into->input_keys = r.input_keys;
    }
    if (r.input_release) into->input_release = true;
}

// How one request line fared.
enum class Dispatch {
    kServed,    // answered (or, for "run_frames", its reply is owed)
    kNotJson,   // not a JSON object: the reply that says why is in `refusal`
    kDeferred,  // a file command after this poll's one: left for a later poll, unanswered
};

// What a line may do: `file_budget` counts the file commands this poll may
// still serve; at the run's end (null budget) file commands no longer run,
// and with `run_nothing` set no request does: each is answered with
// `kNotServed` instead.
struct DispatchLimits {
    int* file_budget;
    bool run_nothing;
};

constexpr const char* kNotServed = "not served: the run ended before this request's turn";

// Runs one request line.
Dispatch dispatch_command(const char* line, size_t len, const DispatchLimits& limits, CmdResult* result,
                          char* refusal, size_t refusal_cap) {
    *result = CmdResult{};
    CmdRequest req;
    char why[320];
    if (!cmd_request_open(&req, line, len, why, sizeof why)) {
        snprintf(refusal, refusal_cap, "request is not a JSON object: %s; connection closed", why);
        return Dispatch::kNotJson;
    }
    char cmd[64];
    ReqStatus got = REQ_BAD;
    Dispatch outcome = Dispatch::kServed;
    if (!cmd_request_id_ok(&req)) {
        send_err(0, "id must be an integer within 32 bits");
    } else if (limits.run_nothing) {
        send_err(req.id, kNotServed);
    } else if ((got = req_text(&req, "cmd", cmd, sizeof cmd)) != REQ_OK) {
        if (got == REQ_MISSING) send_err(req.id, "missing cmd");
    } else if (g_cmd_server_online && g_cmd_server_online() && !online_allowed(cmd)) {
        send_err(req.id, "refused: a netplay session owns execution (read-only queries only)");
    } else {
        bool served = false;
        // The game's own commands come first and may replace a built-in one.
        for (int i = 0; i < g_game_spec.command_count && g_game_spec.commands; ++i) {
            const GameDebugCommand& row = g_game_spec.commands[i];
            if (row.name && row.handler && strcmp(row.name, cmd) == 0) {
                row.handler(req.id, line);
                served = true;
                break;
            }
        }
        for (size_t i = 0; !served && i < sizeof kBuiltins / sizeof kBuiltins[0]; ++i) {
            const BuiltinCommand& b = kBuiltins[i];
            if (strcmp(b.name, cmd) != 0) continue;
            served = true;
            if (b.file_work && !limits.file_budget) {
                send_err(req.id, kNotServed);
                break;
            }
            if (b.file_work) {
                if (*limits.file_budget <= 0 || s_file_credit_us <= 0) {
                    outcome = Dispatch::kDeferred;
                    break;
                }
                *limits.file_budget -= 1;
                const int64_t began = now_us();
                b.handler(&req, result);
                s_file_credit_us -= now_us() - began;
                break;
            }
            b.handler(&req, result);
        }
        if (!served) send_err(req.id, "unknown command");
    }
    cmd_request_close(&req);
    return outcome;
}

bool blank_line(const char* line, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        if (line[i] != ' ' && line[i] != '\t' && line[i] != '\r') return false;
    }
    return true;
}

void receive() {
    const size_t room = kRecvBufSize - 1 - static_cast<size_t>(s_recv_len);
    if (room == 0) return;
    const ssize_t n = recv(s_client, s_recv_buf + s_recv_len, room, MSG_DONTWAIT);
    if (n > 0) {
        s_recv_len += static_cast<int>(n);
        s_recv_buf[s_recv_len] = 0;
    } else if (n == 0) {
        // The client has sent all it will (it may still read): what it sent
        // is served, its last line ended by the end of its input.
        s_client_end = ClientEnd::kInputEnded;
        if (s_recv_len > 0 && s_recv_buf[s_recv_len - 1] != '\n') {
            s_recv_buf[s_recv_len++] = '\n';
            s_recv_buf[s_recv_len] = 0;
        }
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        drop_client("[cmd] Client connection failed; disconnected\n");
    }
}

// Closes the connection of a client whose requests have ended, once the
// replies are all out: the end of the stream follows the last reply. What
// the client sends meanwhile is read and dropped (closing a socket with
// unread input resets the connection, which can throw away replies the
// client has not read yet); the connection closes when the client's side
// has acknowledged everything or has closed too, or once it has taken
// nothing for kClosingStallMs: a client that reads, however slowly, gets
// every reply.
void closing_step() {
    char sink[4096];
    size_t drained = 0;
    bool input_done = s_client_end == ClientEnd::kInputEnded;
    while (drained < kRefusalDrain) {
        const ssize_t n = recv(s_client, sink, sizeof sink, MSG_DONTWAIT);
        if (n > 0) {
            drained += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) input_done = true;
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) input_done = true;
        break;
    }
    flush_out();
    if (s_client < 0) return;
    if (out_pending() == 0 && !s_write_shut) {
        shutdown(s_client, SHUT_WR);
        s_write_shut = true;
    }
    const uint64_t taken = reply_bytes_taken();
    if (taken > s_closing_taken) {
        s_closing_taken = taken;
        s_closing_until = now_ms() + kClosingStallMs;
    }
    const bool delivered = s_write_shut && (input_done || replies_acknowledged());
    if (delivered || now_ms() >= s_closing_until) drop_client(s_closing_log);
}

// A line the server does not take: the client is told why (its id is not
// known: 0), after the replies to the lines before it, and nothing after it
// is served; the connection closes once the replies are out.
void refuse_and_close(const char* msg, const char* log) {
    send_err(0, msg);
    s_recv_len = 0;
    s_recv_buf[0] = 0;
    s_client_end = ClientEnd::kClosing;
    s_closing_until = now_ms() + kClosingStallMs;
    s_closing_taken = reply_bytes_taken();
    s_closing_log = log;
    closing_step();
}

// A client whose input has ended is let go once all it sent is answered
// (a "run_frames" included, whose reply comes once its frames have run)
// and every reply has left.
void finish_ended_input() {
    if (s_client < 0 || s_client_end != ClientEnd::kInputEnded || s_recv_len > 0 || s_pending_frame_count > 0 ||
        out_pending() > 0)
        return;
    drop_client("[cmd] Client disconnected\n");
}

void refuse_overlong_line() {
    char msg[96];
    snprintf(msg, sizeof msg, "request line longer than %zu bytes; connection closed", kRequestLineMax);
    refuse_and_close(msg, "[cmd] Request line too long; client disconnected\n");
}

void send_frames_run(int frames_run) {
    char buf[128];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"frames_run\":%d}", s_pending_frame_id, frames_run);
    s_pending_frame_count = 0;
    send_response(buf);
    flush_out();
}

// Serves the complete lines in the buffer, in order. A poll serves them
// while the reply queue has room and, of the commands that work on files,
// one at most, and none while the file work of earlier polls has used more
// than its share of their time: the next file command and every line after
// it wait for later polls, so replies keep the order of the requests. A
// "run_frames" ends the poll's serving: the lines after it wait until the
// frame loop has run its frames and its reply has gone out, so that they
// see the machine after those frames (a second "run_frames" runs its own
// after them, a "quit" ends the run there). A "quit" ends it too: the run
// ends with this frame, and what follows is served as the run's end serves
// it.
// What waits stays in the fixed buffer (the client's further lines stay in
// the system's socket buffer, unread), so a flood takes no more memory.
// At the run's end (`at_end`) no frame is held up any more: every line
// already received is served until `serve_until` (a bound on the work, not
// a wait: nothing waits on the client then), except file commands (the
// run's own outputs are being put in place, and no client file may take
// their turn); those, and lines after that time, are answered without
// running.
void serve_lines(CmdResult* merged, bool at_end, uint64_t serve_until) {
    int file_budget = kFileCommandsPerPoll;
    if (!at_end) s_file_credit_us = std::min(s_file_credit_us + kFileWorkPerPollUs, kFileWorkPerPollUs);
    int start = 0;
    // At the end the replies are all queued at once, so that serving does
    // not wait on the client: the buffer's size bounds what they can hold.
    while (s_client >= 0 && (at_end || out_pending() < kOutSoftLimit)) {
        char* nl = static_cast<char*>(memchr(s_recv_buf + start, '\n', static_cast<size_t>(s_recv_len - start)));
        if (!nl) break;
        *nl = 0;
        const char* line = s_recv_buf + start;
        const size_t len = static_cast<size_t>(nl - line);
        if (blank_line(line, len)) {
            start = static_cast<int>(nl - s_recv_buf) + 1;
            continue;
        }
        CmdResult r;
        char refusal[400];
        const DispatchLimits limits{at_end ? nullptr : &file_budget, at_end && now_ms() >= serve_until};
        const Dispatch d = dispatch_command(line, len, limits, &r, refusal, sizeof refusal);
        if (d == Dispatch::kDeferred) {
            *nl = '\n';
            break;
        }
        if (d == Dispatch::kNotJson) {
            refuse_and_close(refusal, "[cmd] Request is not a JSON object; client disconnected\n");
            return;
        }
        start = static_cast<int>(nl - s_recv_buf) + 1;
        merge_result(merged, r);
        // No frame runs any more: a "run_frames" is answered with none run.
        if (at_end && s_pending_frame_count > 0) send_frames_run(0);
        if (!at_end && (s_pending_frame_count > 0 || r.should_quit)) break;
    }
    if (s_client < 0) return;
    memmove(s_recv_buf, s_recv_buf + start, static_cast<size_t>(s_recv_len - start));
    s_recv_len -= start;
    s_recv_buf[s_recv_len] = 0;
    // A full buffer without a newline can neither be read into nor served.
    if (s_recv_len == static_cast<int>(kRecvBufSize - 1) && !memchr(s_recv_buf, '\n', kRecvBufSize - 1)) {
        refuse_overlong_line();
    }
}

void try_accept() {
    const int c = accept4(s_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0) return;
    // Replies leave once per poll, already gathered; holding back a small
    // one until the previous one is acknowledged would only add latency.
    const int one = 1;
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    s_client = c;
    s_client_end = ClientEnd::kOpen;
    s_write_shut = false;
    s_recv_len = 0;
    s_recv_buf[0] = 0;
    s_out.clear();
    s_out_head = 0;
    s_file_credit_us = kFileWorkPerPollUs;
    fputs("[cmd] Client connected\n", stderr);
}

}  // namespace

uint32_t s_current_frame = 0;
int s_paused = 0;
int s_pending_frame_id = 0;
int s_pending_frame_count = 0;
int (*g_cmd_server_online)() = nullptr;

void cmd_server_init(int port) {
    if (s_client >= 0) drop_client("[cmd] Client disconnected\n");
    if (s_listen >= 0) close(s_listen);
    s_listen = -1;
    s_port = 0;
    s_pending_frame_count = 0;
    // Without a listener the run goes on as it would without a debug.ini.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fprintf(stderr, "[cmd] Failed to create socket: %s; the run goes on without the command server\n",
                strerror(errno));
        return;
    }
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Set before the connection is made, so that it counts for it.
    setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &kSegmentMax, sizeof kSegmentMax);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never any other interface
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (port < 0 || port > 65535 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd, 1) != 0) {
        const char* why = port < 0 || port > 65535 ? "no such port" : strerror(errno);
        fprintf(stderr, "[cmd] Failed to bind port %d: %s; the run goes on without the command server\n", port, why);
        close(fd);
        return;
    }
    sockaddr_in bound{};
    socklen_t bound_len = sizeof bound;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &bound_len) == 0) s_port = ntohs(bound.sin_port);
    s_listen = fd;
    cmd_watchpoints_clear();
    fprintf(stderr, "[cmd] Listening on 127.0.0.1:%d\n", s_port);
}

CmdResult cmd_server_poll() {
    CmdResult merged{};
    if (s_listen < 0) return merged;
    // A "run_frames" whose frames the frame loop did not run (a menu held
    // the pass) is asked for again; what follows it waits on.
    if (s_pending_frame_count > 0 && s_client >= 0) {
        flush_out();
        if (s_client >= 0) cmd_watchpoints_push();
        merged.run_extra_frames = s_pending_frame_count;
        return merged;
    }
    if (s_client < 0) {
        try_accept();
        if (s_client < 0) return merged;
    }
    flush_out();
    if (s_client < 0) return merged;
    if (s_client_end == ClientEnd::kClosing) {
        closing_step();
        return merged;
    }
    cmd_watchpoints_push();
    if (s_client_end == ClientEnd::kOpen && out_pending() < kOutSoftLimit) receive();
    serve_lines(&merged, false, 0);
    flush_out();
    finish_ended_input();
    return merged;
}

void cmd_server_send_frame_result(int frames_run) {
    if (s_pending_frame_count <= 0) return;
    send_frames_run(frames_run);
}

int cmd_server_is_paused() { return s_paused != 0; }

int cmd_server_port() { return s_listen >= 0 ? s_port : 0; }

int cmd_server_has_client() { return s_client >= 0; }

void cmd_server_set_clock(int64_t (*now_us)()) { s_clock_us = now_us ? now_us : monotonic_us; }

void cmd_server_shutdown() {
    // Every request already received gets its reply, and the replies reach
    // the client before the connection closes, within a bounded wait.
    const uint64_t start = now_ms();
    if (s_pending_frame_count > 0) send_frames_run(0);
    if (s_client >= 0) {
        CmdResult ignored{};
        serve_lines(&ignored, true, start + kEndServeMs);
    }
    if (s_client >= 0) flush_within(start + kEndSendMs);
    if (s_client >= 0) close_when_delivered(start + kEndSendMs);
    s_client = -1;
    s_client_end = ClientEnd::kOpen;
    s_write_shut = false;
    s_recv_len = 0;
    s_out.clear();
    s_out_head = 0;
    if (s_listen >= 0) close(s_listen);
    s_listen = -1;
    s_port = 0;
    const int misses = genesis_write_dispatch_miss_evidence();
    if (misses > 0) {
        fprintf(stderr, "[cmd] %d unique dispatch misses (this build, all sessions) in dispatch_misses.toml\n", misses);
    }
    fputs("[cmd] Shutdown\n", stderr);
}

// ---------------------------------------------------------------------------
// Replies.

void send_response(const char* json) { queue_line(json, strlen(json)); }

void send_ok(int id) {
    char buf[128];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true}", id);
    send_response(buf);
}

void send_err(int id, const char* msg) {
    char text[400];
    json_escape_copy(text, sizeof text, msg ? msg : "");
    char buf[512];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":false,\"error\":\"%s\"}", id, text);
    send_response(buf);
}

void send_file_action_result(int id, const char* cmd, const char* path, int ok) {
    if (!ok) {
        char msg[96];
        snprintf(msg, sizeof msg, "%s failed", cmd);
        send_err(id, msg);
        return;
    }
    char esc[1600];
    json_escape_copy(esc, sizeof esc, path);
    char buf[1800];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"cmd\":\"%s\",\"path\":\"%s\"}", id, cmd, esc);
    send_response(buf);
}

void send_jbuf(int id, JBuf* j) {
    if (j->failed) send_err(id, "alloc failed");
    else send_response(j->buf);
    jb_free(j);
}

void cmd_send_response(const char* json) { send_response(json); }

void cmd_send_err(int id, const char* msg) { send_err(id, msg); }

uint32_t cmd_server_current_frame() { return s_current_frame; }

uint32_t cmd_server_current_a7() { return g_cpu.A[7]; }

uint32_t cmd_server_stack_read32(uint32_t a) {
    uint32_t v = 0;
    for (uint32_t k = 0; k < 4; ++k) v = v << 8 | g_ram[(a + k) & 0xFFFF];
    return v;
}
