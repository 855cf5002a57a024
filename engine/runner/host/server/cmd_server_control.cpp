// Commands that steer the running system (pause policy, frames on request,
// pad input, quit, state files, screenshots, video mode, I/O log) and that
// report the state of the runtime (scheduler, interrupt pacing, recently
// entered code blocks, dispatch misses).
#include <cstdio>
#include <cstring>

#include "cmd_server_internal.h"
#include "files/runner_paths.h"
#include "state/state_file.h"
#include "host/main_internal.h"
#include "m68k/crash_report.h"
#include "m68k/genesis_runtime.h"
#include "m68k/runtime_evidence.h"

namespace {

// The upper limit is also written out in cmd_run_frames' error text as 1-36000, so a change here
// has to be made there too.
constexpr int kRunFramesMax = 36000;
// Counts the characters of a name without its terminator, which is why the buffers below are one
// byte larger.
constexpr size_t kFileNameMax = 255;

// The front end's operations take a path that is already placed in the
// executable's directory. A write that fails says why (what could not be
// done with which file, and the system's reason).
void reply_file_action(const CmdRequest* r, const char* cmd, const char* name, const char* path,
                       int (*action)(const char*)) {
    // Cleared first so that a reason found after the action belongs to this action and not to an
    // earlier request.
    runner_clear_file_error();
    const int ok = action(path);
    // Only a failure with a recorded reason is answered here. A success, or a failure that left no
    // reason, goes on to the general reply below, so the client gets one answer either way.
    if (!ok && *runner_last_file_error()) {
        char msg[640];
        snprintf(msg, sizeof msg, "%s failed: %s", cmd, runner_last_file_error());
        send_err(r->id, msg);
        return;
    }
    send_file_action_result(r->id, cmd, name, ok);
}

// Shared by the two trail commands, which differ only in the function that supplies the addresses.
// That function fills at most 64 entries, returns how many it filled and reports its own total
// through the last argument, so "total" and the length of "blocks" are separate numbers.
void crash_trail_reply(int id, int (*recent)(uint32_t*, int, uint32_t*)) {
    uint32_t addrs[64];
    uint32_t total = 0;
    int n = recent(addrs, 64, &total);
    // The returned count is held to 0 to 64 because it bounds the loop that reads `addrs`; a
    // negative count gives an empty list.
    if (n < 0) n = 0;
    if (n > 64) n = 64;
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"total\":%u,\"blocks\":[", id, total);
    for (int i = 0; i < n; ++i) {
        char name[121];
        const char* sym = crash_report_lookup(addrs[i]);
        // A symbol is cut to 120 characters, which bounds the reply, and a block without a symbol
        // is listed with an empty name.
        snprintf(name, sizeof name, "%s", sym ? sym : "");
        jb_printf(&j, "%s{\"addr\":\"%06X\",\"name\":\"", i ? "," : "", addrs[i]);
        jb_append_escaped(&j, name);
        jb_puts(&j, "\"}");
    }
    jb_puts(&j, "]}");
    send_jbuf(id, &j);
}

}  // namespace

// The refusal is unconditional: s_paused is not touched, and the text points the client to the
// recorded history instead.
void cmd_pause(const CmdRequest* r, CmdResult*) {
    send_err(r->id,
             "pause is disabled by policy; query the always-on rings (frame_timeseries / get_frame / rdb_*) for the "
             "window of interest. If the ring is too small, enlarge it.");
}

// Succeeds whether or not anything was paused, so a client may send it at any time.
void cmd_continue(const CmdRequest* r, CmdResult*) {
    s_paused = 0;
    send_ok(r->id);
}

void cmd_ping(const CmdRequest* r, CmdResult*) {
    char buf[96];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"frame\":%u}", r->id, s_current_frame);
    send_response(buf);
}

// Only raises a flag in the poll's result; the frame loop does the ending, so the "ok" reply can
// still go out first.
void cmd_quit(const CmdRequest* r, CmdResult* out) {
    out->should_quit = true;
    send_ok(r->id);
}

// On success nothing is sent here: the id is stored and the reply follows through
// cmd_server_send_frame_result. Sending an "ok" here as well would give the client two replies to
// one request.
void cmd_run_frames(const CmdRequest* r, CmdResult* out) {
    int count = 0;
    if (!req_int_in(r, "count", 0, 1, kRunFramesMax, &count)) return;
    // The default 0 lies outside the accepted range on purpose: a request that leaves out "count"
    // arrives here with 0 and is refused instead of running some assumed number of frames.
    if (count < 1) {
        send_err(r->id, "count must be 1-36000");
        return;
    }
    // The reply is owed until the frame loop has run the frames; the
    // requests after this one wait for it (the server serves nothing more
    // until then), so a second "run_frames" is served after the first one's
    // frames, in its turn.
    s_pending_frame_id = r->id;
    s_pending_frame_count = count;
    out->run_extra_frames = count;
}

// The type of "keys" decides how it is read: text is hexadecimal, a number is plain decimal. The
// text "30" is 48, which is B 16 + C 32, while the number 30 is 16 + 8 + 4 + 2, which is B, Right,
// Left and Down.
void cmd_set_input(const CmdRequest* r, CmdResult* out) {
    // The pad byte has eight buttons: a value beyond it is refused, never
    // cut to its low bits.
    constexpr const char* kBadKeys = "keys must be 0-255, hexadecimal text 00-FF, \"off\" or \"release\"";
    char keys[32];
    uint32_t v = 0;
    if (req_is_text(r, "keys")) {
        if (req_text(r, "keys", keys, sizeof keys) != REQ_OK) return;
        // These two words are tested before the hexadecimal reading, which would refuse them. They
        // switch the TCP pad byte off, unlike a value of 0, which keeps it active with no button
        // held.
        if (strcmp(keys, "off") == 0 || strcmp(keys, "release") == 0) {
            out->input_release = true;
            out->input_keys = 0;
            send_ok(r->id);
            return;
        }
        if (!hex_text_strict(keys, &v) || v > 0xFF) {
            send_err(r->id, kBadKeys);
            return;
        }
    } else if (req_has(r, "keys")) {
        // Read into 64 bits so that the range check sees the number whole; 256 is refused here,
        // where a cast to a byte would have turned it into 0.
        int64_t number = 0;
        if (!req_int64_or(r, "keys", 0, &number)) return;
        if (number < 0 || number > 0xFF) {
            send_err(r->id, kBadKeys);
            return;
        }
        v = static_cast<uint32_t>(number);
    }
    // Also reached without any "keys": v is then still 0, so the override becomes active with
    // every button released.
    out->input_override = true;
    out->input_keys = static_cast<uint8_t>(v);
    send_ok(r->id);
}

void cmd_save_state(const CmdRequest* r, CmdResult*) {
    char name[kFileNameMax + 1];
    char path[kRunnerPathMax];
    // A refused name has already been answered by the helper, so returning without a reply is
    // right here and in the two commands below.
    if (!cmd_output_file(r, CMD_FILE_STATE, name, sizeof name, path, sizeof path)) return;
    reply_file_action(r, "save_state", name, path, runner_save_state_at);
}

void cmd_load_state(const CmdRequest* r, CmdResult*) {
    char name[kFileNameMax + 1];
    char path[kRunnerPathMax];
    // Without a "path" this reads the same default name that cmd_save_state writes, so a save and
    // a load that both omit it work on one file. Unlike the output commands, loading checks
    // neither the extension nor the kind of the file before the action runs.
    if (!cmd_input_file(r, cmd_file_default_name(CMD_FILE_STATE), name, sizeof name, path, sizeof path)) return;
    reply_file_action(r, "load_state", name, path, runner_load_state_at);
}

void cmd_screenshot(const CmdRequest* r, CmdResult*) {
    char name[kFileNameMax + 1];
    char path[kRunnerPathMax];
    if (!cmd_output_file(r, CMD_FILE_PNG, name, sizeof name, path, sizeof path)) return;
    reply_file_action(r, "screenshot", name, path, runner_write_screenshot_at);
}

void cmd_video_configure(const CmdRequest* r, CmdResult*) {
    char mode[64];
    int w = 0;
    int h = 0;
    // The chain stops at the first value that cannot be read, so one bad request does not draw
    // several error replies. Absent values go on as an empty mode and zero sizes, and
    // runner_custom_video_set decides whether they are valid.
    if (!req_text_or(r, "mode", "", mode, sizeof mode) || !req_int_or(r, "window_width", 0, &w) ||
        !req_int_or(r, "window_height", 0, &h)) {
        return;
    }
    if (runner_custom_video_set(mode, w, h)) send_ok(r->id);
    else send_err(r->id, "invalid custom video mode or window dimensions");
}

// A request without "on" switches it on. The reply carries what runner_ws_set_user returned, not
// an echo of the request.
void cmd_ws_set(const CmdRequest* r, CmdResult*) {
    int want = 1;
    if (!req_int_in(r, "on", 1, 0, 1, &want)) return;
    const int on = runner_ws_set_user(want);
    char buf[96];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"ws_user_on\":%d}", r->id, on);
    send_response(buf);
}

void cmd_io_log(const CmdRequest* r, CmdResult*) {
    int enable = -1;
    // -1 asks without changing anything; 0 and 1 switch the log.
    if (!req_int_in(r, "enable", -1, -1, 1, &enable)) return;
    // Either switch restarts the count, even when the log is already in that state: sending 1
    // twice sets "logged" back to 0. The query value -1 leaves both untouched.
    if (enable >= 0) {
        s_io_log_enabled = enable;
        s_io_log_count = 0;
    }
    char buf[128];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"enabled\":%d,\"logged\":%d}", r->id, s_io_log_enabled,
             s_io_log_count);
    send_response(buf);
}

void cmd_sched_info(const CmdRequest* r, CmdResult*) {
    char buf[512];
    const int n = glue_sched_info_json(r->id, buf, sizeof buf);
    // The length is read as snprintf reports it: 512 or more means the text did not fit. An error
    // is sent then, since JSON cut short could not be parsed by the client.
    if (n < 0 || static_cast<size_t>(n) >= sizeof buf) {
        send_err(r->id, "alloc failed");
        return;
    }
    send_response(buf);
}

// "imask" is the 68000's interrupt mask, bits 8 to 10 of the status register: an SR of 2700
// hexadecimal gives 7, and 2300 gives 3.
void cmd_vblank_info(const CmdRequest* r, CmdResult*) {
    char buf[256];
    snprintf(buf, sizeof buf,
             "{\"id\":%d,\"ok\":true,\"cycle_accum\":%u,\"threshold\":%u,\"imask\":%d,\"frame_count\":%llu}", r->id,
             g_cycle_accumulator, g_vblank_threshold, (g_cpu.SR >> 8) & 7,
             static_cast<unsigned long long>(g_frame_count));
    send_response(buf);
}

void cmd_crash_trail(const CmdRequest* r, CmdResult*) { crash_trail_reply(r->id, crash_report_recent_blocks); }

void cmd_crash_trail_main(const CmdRequest* r, CmdResult*) {
    crash_trail_reply(r->id, crash_report_recent_main_blocks);
}

void cmd_dispatch_miss_info(const CmdRequest* r, CmdResult*) {
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"count\":%u,\"unique_count\":%d,\"last_addr\":%u,\"last_frame\":%llu,\"unique\":[",
              r->id, g_miss_count_any, g_miss_unique_count, g_miss_last_addr,
              static_cast<unsigned long long>(g_miss_last_frame));
    // Only the loop uses the limited copy, to stay inside the address array. "unique_count" above
    // is sent as it stands, so it can be larger than the number of addresses listed.
    int n = g_miss_unique_count;
    if (n < 0) n = 0;
    if (n > kMissUniqueMax) n = kMissUniqueMax;
    for (int i = 0; i < n; ++i) jb_printf(&j, "%s%u", i ? "," : "", g_miss_unique_addrs[i]);
    jb_puts(&j, "]}");
    send_jbuf(r->id, &j);
}

void cmd_coverage_dump(const CmdRequest* r, CmdResult*) {
    send_err(r->id, "coverage_dump only available in interpreter mode");
}
