// The TCP command server: an outside tool drives and inspects the running
// system through one connection on the loopback interface. Requests and
// replies are JSON objects, one per line; the server answers queries about
// the 68000, the Z80, the VDP, the sound output and a 600-frame history,
// writes memory, saves and loads state files, takes screenshots, sets pad
// input, runs frames on request and pushes an event line whenever a watched
// byte of work RAM changes. It also keeps the memory-write log and the FM
// trace.
//
// Everything runs on the main thread between frames: the front end polls
// the server at the start of each frame and records the frame after the
// machine step. The sockets never block.
#pragma once

#include <cstddef>
#include <cstdint>

// What one poll asks of the frame loop.
struct CmdResult {
    bool should_quit;      // a "quit" was served: the frame loop ends
    int run_extra_frames;  // frames to run at once after this frame (0: none)
    bool input_override;   // the TCP pad byte becomes active with input_keys
    bool input_release;    // the TCP pad byte is switched off
    uint8_t input_keys;    // Up 1, Down 2, Left 4, Right 8, B 16, C 32, A 64, Start 128
};

constexpr int kCmdServerDefaultPort = 4382;
constexpr int kCmdHistoryFrames = 600;

// Opens the listener on 127.0.0.1:`port` (0: a free port the system picks).
// Failures are reported on standard error and leave the server without a
// listener, so that polls do nothing.
void cmd_server_init(int port);
// Serves the client once: accepts one when there is none, pushes watchpoint
// events, receives, and runs the complete request lines in order, of the
// commands that work on files one at most, and on average no more than
// 8 ms of them a poll (the rest, and the lines after them, wait for later
// polls), so that a client's file commands cannot hold up the frames. A
// "run_frames" is the last line a poll serves: the result asks for its
// frames, and every poll asks again, serving nothing more, until
// cmd_server_send_frame_result says they ran. A "quit" is the last too.
// A client that closes its sending side is served every line it sent,
// gets every reply, and is then let go; a line the server does not take is
// answered after the replies to the lines before it, and the connection
// closes once they are out.
CmdResult cmd_server_poll();
// Sends the owed reply of "run_frames" with the frames that were run; the
// requests after it are served from the next poll on.
void cmd_server_send_frame_result(int frames_run);
int cmd_server_is_paused();
// Serves the requests already received (a "run_frames" gets none run, a
// file command is answered without running),
// sends every reply before the connection closes (waiting a few seconds at
// most for a client that does not read), closes the sockets and reports the
// dispatch-miss evidence. Called once, at the run's end.
void cmd_server_shutdown();
// The port the listener is bound to; 0 without a listener.
int cmd_server_port();
int cmd_server_has_client();
// The clock the server measures time with (microseconds, any origin): the
// time file commands take, and how long a client has taken nothing of its
// replies; null puts back the system's monotonic clock. For tests.
void cmd_server_set_clock(int64_t (*now_us)());

// The frame history (600 frames) and the host timing rows.
void cmd_server_record_frame(uint32_t frame_num);
void cmd_server_record_timing(uint32_t frame_num, const uint32_t* us);
// Forgets every recorded frame and timing row, as at start-up.
void cmd_server_history_reset();

// Memory-write log and FM trace (see chip_trace.h for the hooks).
void cmd_server_fm_trace_tick();
void cmd_server_mem_write_log_tick();
// Arms the memory-write log on 1 to 32 inclusive ranges of 24-bit 68000
// addresses for `frames` frames (0 or less: no limit), writing to `path`.
// 1 armed; 0 when the count is out of range or the file cannot be written
// (a log that ran before then runs on unchanged).
int cmd_server_mem_write_log_start_ranges(const uint32_t* lo, const uint32_t* hi, int n_ranges, int frames,
                                          const char* path);
int cmd_server_mem_write_log_start(const uint32_t* addrs, int n_addrs, int frames, const char* path);

// For the game adapter's own commands, so that they answer like built-in
// ones.
void cmd_send_response(const char* json);
void cmd_send_err(int id, const char* msg);
uint32_t cmd_server_current_frame();
uint32_t cmd_server_current_a7();
// The big-endian long at work-RAM offset `a`, each byte at (a + k) mod 65,536.
uint32_t cmd_server_stack_read32(uint32_t a);

// An outside owner of execution (a netplay session): while it is set and
// answers non-zero, only read-only commands are served. Nothing sets it.
extern int (*g_cmd_server_online)();
