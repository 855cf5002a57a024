// The memory-write log and the FM trace, with their commands. The memory
// hook runs on the game fiber inside the 68000 write paths; the commands
// and the frame ticks run between frames on the same thread, so the two
// never overlap.
#include "chip_trace.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "cmd_server_internal.h"
#include "files/runner_paths.h"
#include "m68k/game_spec.h"
#include "m68k/genesis_runtime.h"

// Null while no FM trace runs. It has external linkage, unlike the state below, so that code
// outside this unit can call through it.
FmWriteTraceFn g_fm_write_trace_fn = nullptr;

namespace {

// Bounds the watch lists and the local copies of them. It equals kMemWriteMaxRanges in
// runner_args.h; were it smaller, a list within the option's limit could be refused here.
constexpr int kMaxRanges = 32;
// The columns must stay in step with the fprintf in mem_write_log_callback, which writes twelve
// fields in this order.
constexpr const char* kMemLogHeader =
    "# wall_frame internal_frame game_mode address value a7 ret0 ret1 ret2 ret3 target_cycle yield\n";
constexpr const char* kFmTraceHeader = "# frame master_cycle address value a7 ret0 ret1 ret2 ret3\n";

// The file and the active flag are set together by mem_log_arm and cleared together by
// mem_log_stop. The frame and watch counts outlive a stop, so a status query still reports the
// last log.
FILE* s_mem_write_log_file = nullptr;
char s_mem_write_log_path[kRunnerPathMax];
int s_mem_write_log_active = 0;
// 0 means no limit; the tick then never ends the log by itself.
int s_mem_write_log_max_frames = 0;
int s_mem_write_log_frame_count = 0;
// Inclusive bounds, masked to 24 bits and ordered low to high; only the first
// s_mem_write_log_watch_count entries are valid.
uint32_t s_mem_write_log_watch_lo[kMaxRanges];
uint32_t s_mem_write_log_watch_hi[kMaxRanges];
int s_mem_write_log_watch_count = 0;

// Same arrangement as the memory-write log, without a watch list.
FILE* s_fm_trace_file = nullptr;
char s_fm_trace_path[kRunnerPathMax];
int s_fm_trace_active = 0;
int s_fm_trace_max_frames = 0;
int s_fm_trace_frame_count = 0;

// Closes a log file; a write that failed while it ran is reported here.
void close_log(FILE** f, const char* path, const char* tag) {
    // Lets callers close unconditionally, whether or not a log was running.
    if (!*f) return;
    // The error flag has to be read before fclose, which ends the stream. fclose can itself fail
    // while writing the last buffered lines, so both results count.
    const bool bad = ferror(*f) != 0;
    const bool closed = fclose(*f) == 0;
    *f = nullptr;
    if (bad || !closed) fprintf(stderr, "[%s] write error on %s: the log is incomplete\n", tag, path);
}

// Opens a new log (as every output is opened: a regular file, no link, never
// blocking) and writes its header lines; on any failure the new file is
// removed and null returned.
FILE* open_log(const char* path, RunnerOwnName own, const char* header, const uint32_t* lo, const uint32_t* hi,
               int n) {
    FILE* f = runner_open_output(path, "w", own);
    if (!f) return nullptr;
    fputs(header, f);
    if (lo) {
        fputs("# watching:", f);
        for (int i = 0; i < n; ++i) {
            // A single address prints as 0xFF0010, a range as 0xFF0010-0xFF001F.
            if (lo[i] == hi[i]) fprintf(f, " 0x%06X", lo[i]);
            else fprintf(f, " 0x%06X-0x%06X", lo[i], hi[i]);
        }
        fputs("\n", f);
    }
    // Flushing forces the header out now, so a disk that cannot take it is noticed here, before
    // the caller gives up the log already running.
    if (fflush(f) != 0 || ferror(f)) {
        fclose(f);
        remove(path);
        return nullptr;
    }
    return f;
}

// Replaces the running memory-write log (if any) with a new one over the
// given ranges. 0, with the old log left running, when the file fails.
int mem_log_arm(const uint32_t* lo_in, const uint32_t* hi_in, int n, int max_frames, const char* path) {
    // The ranges are prepared in local copies, so a failure further down leaves the running log's
    // watch list untouched.
    uint32_t lo[kMaxRanges];
    uint32_t hi[kMaxRanges];
    for (int i = 0; i < n; ++i) {
        // The 68000 has a 24-bit address bus, so 0xFFFF0010 and 0xFF0010 are the same place.
        // Ordering follows the masking: a pair given as 0xFF0020, 0xFF0010 is stored with 0xFF0010
        // as its low end.
        const uint32_t a = lo_in[i] & 0xFFFFFF;
        const uint32_t b = hi_in[i] & 0xFFFFFF;
        lo[i] = a < b ? a : b;
        hi[i] = a < b ? b : a;
    }
    char full[kRunnerPathMax];
    if (strlen(path) >= sizeof full) return 0;
    strcpy(full, path);
    FILE* f = open_log(full, RUNNER_OWN_MEM_WRITE_LOG, kMemLogHeader, lo, hi, n);
    if (!f) return 0;
    // Must come before the strcpy below, since a write error on the old log is reported under the
    // old path.
    close_log(&s_mem_write_log_file, s_mem_write_log_path, "MEM-WRITE-LOG");
    s_mem_write_log_file = f;
    strcpy(s_mem_write_log_path, full);
    memcpy(s_mem_write_log_watch_lo, lo, sizeof(uint32_t) * static_cast<size_t>(n));
    memcpy(s_mem_write_log_watch_hi, hi, sizeof(uint32_t) * static_cast<size_t>(n));
    s_mem_write_log_watch_count = n;
    s_mem_write_log_max_frames = max_frames < 0 ? 0 : max_frames;
    s_mem_write_log_frame_count = 0;
    s_mem_write_log_active = 1;
    // The hook is one slot, and arming takes it over from whatever held it.
    g_mem_write_trace_fn = mem_write_log_callback;
    return 1;
}

void mem_log_stop() {
    close_log(&s_mem_write_log_file, s_mem_write_log_path, "MEM-WRITE-LOG");
    // Clears the slot only if it still holds this log's callback, so a hook installed by other
    // code since then survives.
    if (g_mem_write_trace_fn == mem_write_log_callback) g_mem_write_trace_fn = nullptr;
    s_mem_write_log_active = 0;
}

void fm_trace_stop() {
    close_log(&s_fm_trace_file, s_fm_trace_path, "FM-TRACE");
    if (g_fm_write_trace_fn == fm_trace_callback) g_fm_write_trace_fn = nullptr;
    s_fm_trace_active = 0;
}

// Longword k above the stack pointer: with a7 = 0xFFFE00 and k = 2 it reads 0xFFFE08. These are
// raw stack contents, so saved registers or locals can appear where a return address is expected.
uint32_t stack_ret(uint32_t a7, uint32_t k) { return fm_trace_stack_read32(a7 + 4 * k) & 0xFFFFFF; }

}  // namespace

// ---------------------------------------------------------------------------
// Memory-write log.

int cmd_server_mem_write_log_start_ranges(const uint32_t* lo, const uint32_t* hi, int n_ranges, int frames,
                                          const char* path) {
    // The count is checked here because mem_log_arm copies `n` entries into fixed arrays without a
    // check of its own.
    if (n_ranges < 1 || n_ranges > kMaxRanges || !lo || !hi || !path) return 0;
    if (!mem_log_arm(lo, hi, n_ranges, frames, path)) return 0;
    fprintf(stderr, "[MEM-WRITE-LOG] Started (CLI): %s (%d addrs, %d frames)\n", path, n_ranges, frames);
    return 1;
}

// Passing one array as both bounds makes each address a range of length one.
int cmd_server_mem_write_log_start(const uint32_t* addrs, int n_addrs, int frames, const char* path) {
    return cmd_server_mem_write_log_start_ranges(addrs, addrs, n_addrs, frames, path);
}

void mem_write_log_callback(uint32_t byte_address, uint8_t value, uint32_t target_cycle) {
    if (!s_mem_write_log_file) return;
    const uint32_t a = byte_address & 0xFFFFFF;
    int hit = 0;
    // Stops at the first match, so a byte covered by overlapping ranges is logged once. The filter
    // runs before the stack reads, which keeps unwatched writes cheap.
    for (int i = 0; i < s_mem_write_log_watch_count && !hit; ++i) {
        hit = s_mem_write_log_watch_lo[i] <= a && a <= s_mem_write_log_watch_hi[i];
    }
    if (!hit) return;
    const uint32_t a7 = g_cpu.A[7] & 0xFFFFFF;
    // The first column counts ticks since arming, the second is the longword the game keeps at
    // vint_runcount_addr. Masking with 0xFFFF turns a work RAM address into an offset: 0xFF1234
    // becomes 0x1234.
    fprintf(s_mem_write_log_file, "%d %u %u 0x%06X 0x%02X 0x%06X 0x%06X 0x%06X 0x%06X 0x%06X %u %llu \n",
            s_mem_write_log_frame_count, cmd_server_stack_read32(g_game_layout.vint_runcount_addr & 0xFFFF),
            static_cast<unsigned>(g_ram[g_game_layout.game_mode_addr & 0xFFFF]), a, static_cast<unsigned>(value), a7,
            stack_ret(a7, 0), stack_ret(a7, 1), stack_ret(a7, 2), stack_ret(a7, 3), target_cycle,
            static_cast<unsigned long long>(g_chunk_yield_count));
}

void cmd_server_mem_write_log_tick() {
    if (!s_mem_write_log_active) return;
    // Written lines reach the file once a frame, so the log can be read
    // while it runs.
    if (s_mem_write_log_file) fflush(s_mem_write_log_file);
    s_mem_write_log_frame_count += 1;
    // With a limit of 3, lines carry frame numbers 0, 1 and 2, and the third tick closes the log.
    if (s_mem_write_log_max_frames > 0 && s_mem_write_log_frame_count >= s_mem_write_log_max_frames) {
        mem_log_stop();
        fprintf(stderr, "[MEM-WRITE-LOG] Captured %d frames\n", s_mem_write_log_frame_count);
    }
}

int cmd_server_mem_write_log_active() { return s_mem_write_log_active; }

// Without an action it answers with the status, "off" stops the log and "on" arms a new one. When
// a request helper reports a bad value or returns false, the command ends with nothing further
// sent from here.
void cmd_memory_write_log(const CmdRequest* r, CmdResult*) {
    char action[16];
    const ReqStatus got = req_text(r, "action", action, sizeof action);
    if (got == REQ_BAD) return;
    if (got == REQ_MISSING) {
        char buf[160];
        snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"active\":%s,\"frames\":%d,\"addrs\":%d}", r->id,
                 s_mem_write_log_active ? "true" : "false", s_mem_write_log_frame_count, s_mem_write_log_watch_count);
        send_response(buf);
        return;
    }
    // Also answers ok when no log is running, since stopping twice does no harm.
    if (strcmp(action, "off") == 0) {
        mem_log_stop();
        fprintf(stderr, "[MEM-WRITE-LOG] Stopped (%d frames)\n", s_mem_write_log_frame_count);
        send_ok(r->id);
        return;
    }
    if (strcmp(action, "on") != 0) {
        send_err(r->id, "action must be on or off");
        return;
    }
    uint32_t addrs[kMaxRanges];
    int n = 0;
    switch (req_addr_list(r, "addrs", addrs, kMaxRanges, &n)) {
    case REQ_LIST_MISSING: send_err(r->id, "missing addrs array"); return;
    case REQ_LIST_NOT_ARRAY: send_err(r->id, "addrs must be an array"); return;
    case REQ_LIST_BAD_ITEM: send_err(r->id, "addrs items must be addresses (numbers or hexadecimal texts)"); return;
    case REQ_LIST_TOO_MANY: {
        char msg[64];
        snprintf(msg, sizeof msg, "addrs must hold at most %d addresses", kMaxRanges);
        send_err(r->id, msg);
        return;
    }
    case REQ_LIST_OK: break;
    }
    if (n == 0) {
        send_err(r->id, "addrs empty");
        return;
    }
    int frames = 600;
    if (!req_int_in(r, "frames", 600, 0, INT_MAX, &frames)) return;
    // The range check admits 0, but here it means the default of 600. A log started by this
    // command therefore has a limit, whereas the start functions above take 0 as unlimited.
    if (frames < 1) frames = 600;
    char path[kRunnerPathMax];
    if (!cmd_output_fixed(r->id, CMD_FILE_MEM_WRITE_LOG, path, sizeof path)) return;
    // The same list serves as low and high bounds, so the command watches single addresses only.
    if (!mem_log_arm(addrs, addrs, n, frames, path)) {
        send_err(r->id, "failed to open log file");
        return;
    }
    char buf[200];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"file\":\"%s\",\"max_frames\":%d,\"addrs\":%d}", r->id,
             runner_own_name(RUNNER_OWN_MEM_WRITE_LOG), frames, n);
    send_response(buf);
    fprintf(stderr, "[MEM-WRITE-LOG] Started: %s (%d addrs, %d frames)\n", path, n, frames);
}

// ---------------------------------------------------------------------------
// FM trace.

uint32_t fm_trace_current_a7() { return cmd_server_current_a7(); }

uint32_t fm_trace_stack_read32(uint32_t a) { return cmd_server_stack_read32(a); }

// Unlike the memory callback it has no filter: each call made while a trace is open writes one
// line, in the order of kFmTraceHeader. The column headed master_cycle holds `target_cycle`.
void fm_trace_callback(uint32_t address, uint8_t value, uint32_t target_cycle) {
    if (!s_fm_trace_file) return;
    const uint32_t a7 = fm_trace_current_a7() & 0xFFFFFF;
    fprintf(s_fm_trace_file, "%d %u 0x%06X 0x%02X 0x%06X 0x%06X 0x%06X 0x%06X 0x%06X\n", s_fm_trace_frame_count,
            target_cycle, address, static_cast<unsigned>(value), a7, stack_ret(a7, 0), stack_ret(a7, 1),
            stack_ret(a7, 2), stack_ret(a7, 3));
}

void cmd_server_fm_trace_tick() {
    if (!s_fm_trace_active) return;
    if (s_fm_trace_file) fflush(s_fm_trace_file);
    s_fm_trace_frame_count += 1;
    // The count is raised before this test, so a limit of 300 covers frames 0 to 299.
    // fm_trace_stop leaves the count alone, and the message can still print it.
    if (s_fm_trace_max_frames > 0 && s_fm_trace_frame_count >= s_fm_trace_max_frames) {
        fm_trace_stop();
        fprintf(stderr, "[FM-TRACE] Captured %d frames\n", s_fm_trace_frame_count);
    }
}

int cmd_server_fm_trace_active() { return s_fm_trace_active; }

// Takes the same actions as cmd_memory_write_log, but arms the trace inline because there is no
// address list to prepare.
void cmd_fm_trace(const CmdRequest* r, CmdResult*) {
    char action[16];
    const ReqStatus got = req_text(r, "action", action, sizeof action);
    if (got == REQ_BAD) return;
    if (got == REQ_MISSING) {
        char buf[128];
        snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"active\":%s,\"frames\":%d}", r->id,
                 s_fm_trace_active ? "true" : "false", s_fm_trace_frame_count);
        send_response(buf);
        return;
    }
    if (strcmp(action, "off") == 0) {
        fm_trace_stop();
        fprintf(stderr, "[FM-TRACE] Stopped (%d frames)\n", s_fm_trace_frame_count);
        send_ok(r->id);
        return;
    }
    if (strcmp(action, "on") != 0) {
        send_err(r->id, "action must be on or off");
        return;
    }
    int frames = 300;
    if (!req_int_in(r, "frames", 300, 0, INT_MAX, &frames)) return;
    // As in the memory log command, 0 selects the default rather than an endless trace.
    if (frames < 1) frames = 300;
    char path[kRunnerPathMax];
    if (!cmd_output_fixed(r->id, CMD_FILE_FM_TRACE, path, sizeof path)) return;
    // The null range list leaves out the "# watching:" line. Opening comes before the old trace is
    // closed, so on failure that trace keeps running.
    FILE* f = open_log(path, RUNNER_OWN_FM_TRACE, kFmTraceHeader, nullptr, nullptr, 0);
    if (!f) {
        send_err(r->id, "failed to open trace file");
        return;
    }
    // Needs the old path for its error message, hence before s_fm_trace_path is overwritten.
    close_log(&s_fm_trace_file, s_fm_trace_path, "FM-TRACE");
    s_fm_trace_file = f;
    strcpy(s_fm_trace_path, path);
    g_fm_write_trace_fn = fm_trace_callback;
    s_fm_trace_max_frames = frames;
    s_fm_trace_active = 1;
    s_fm_trace_frame_count = 0;
    char buf[200];
    // The trace's own frame column restarts at 0, so start_frame tells the client where
    // s_current_frame stood when the trace began.
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"file\":\"%s\",\"max_frames\":%d,\"start_frame\":%llu}",
             r->id, runner_own_name(RUNNER_OWN_FM_TRACE), frames, static_cast<unsigned long long>(s_current_frame));
    send_response(buf);
    fprintf(stderr, "[FM-TRACE] Started: %s (%d frames)\n", path, frames);
}
