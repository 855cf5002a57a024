// Commands that steer the running system (pause policy, frames on request,
// pad input, quit, state files, screenshots, video mode, I/O log) and that
// report the state of the runtime (scheduler, interrupt pacing, recently
// entered code blocks, dispatch misses).
#include <cstdio>
#include <cstring>

#include "cmd_server_internal.h"
#include "crash_report.h"
#include "genesis_runtime.h"
#include "main_internal.h"
#include "runtime_evidence.h"
#include "state_file.h"

namespace {

// The refusal text in cmd_run_frames spells this number out, so the two have to change together.
constexpr int kRunFramesMax = 36000;
constexpr size_t kFileNameMax = 255;

// The three file actions share one shape: a bare file name (default
// `def`), the front end's operation, the file-action reply.
void file_action(const CmdRequest* r, const char* cmd, const char* def, int (*action)(const char*)) {
    // One byte more than kFileNameMax, so that a name of the full 255 characters still has room
    // for its terminator.
    char path[kFileNameMax + 1];
    if (!req_file_name(r, "path", def, path, sizeof path)) {
        send_err(r->id, kBadFileNameError);
        return;
    }
    send_file_action_result(r->id, cmd, path, action(path));
}

// Builds the reply for both crash trail commands; `recent` selects the trail, fills up to 64
// addresses and returns how many it gave. `total` is passed on as that function reports it, apart
// from the number of blocks listed.
void crash_trail_reply(int id, int (*recent)(uint32_t*, int, uint32_t*)) {
    uint32_t addrs[64];
    uint32_t total = 0;
    int n = recent(addrs, 64, &total);
    // Both clamps keep the loop inside `addrs`, whatever count comes back.
    if (n < 0) n = 0;
    if (n > 64) n = 64;
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"total\":%u,\"blocks\":[", id, total);
    for (int i = 0; i < n; ++i) {
        char name[121];
        const char* sym = crash_report_lookup(addrs[i]);
        // An address without a symbol gets an empty name, and a longer symbol is cut to 120
        // characters.
        snprintf(name, sizeof name, "%s", sym ? sym : "");
        // Addresses are padded to at least six hexadecimal digits: 0x200 is sent as "000200".
        jb_printf(&j, "%s{\"addr\":\"%06X\",\"name\":\"", i ? "," : "", addrs[i]);
        jb_append_escaped(&j, name);
        jb_puts(&j, "\"}");
    }
    jb_puts(&j, "]}");
    send_jbuf(id, &j);
}

}  // namespace

// Answers with an error every time and leaves s_paused as it is.
void cmd_pause(const CmdRequest* r, CmdResult*) {
    send_err(r->id,
             "pause is disabled by policy; query the always-on rings (frame_timeseries / get_frame / rdb_*) for the "
             "window of interest. If the ring is too small, enlarge it.");
}

void cmd_continue(const CmdRequest* r, CmdResult*) {
    s_paused = 0;
    send_ok(r->id);
}

void cmd_ping(const CmdRequest* r, CmdResult*) {
    char buf[96];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"frame\":%u}", r->id, s_current_frame);
    send_response(buf);
}

void cmd_quit(const CmdRequest* r, CmdResult* out) {
    out->should_quit = true;
    send_ok(r->id);
}

void cmd_run_frames(const CmdRequest* r, CmdResult* out) {
    // A request without a count gets 0, which the range check below refuses.
    const int count = req_int(r, "count", 0);
    if (count < 1 || count > kRunFramesMax) {
        send_err(r->id, "count must be 1-36000");
        return;
    }
    // One owed reply at a time: a second request would leave the first
    // without an answer.
    if (s_pending_frame_id >= 0) {
        send_err(r->id, "run_frames already pending");
        return;
    }
    // Nothing is sent on success: the id is kept for the reply still owed, and a value of 0 or
    // more here is what marks a request as pending.
    s_pending_frame_id = r->id;
    out->run_extra_frames = count;
}

// Either hands the pad back (input_release) or overrides it with a key mask. Text that is not
// hexadecimal is refused before any field of `out` is changed.
void cmd_set_input(const CmdRequest* r, CmdResult* out) {
    char keys[32];
    if (req_str(r, "keys", keys, sizeof keys)) {
        if (strcmp(keys, "off") == 0 || strcmp(keys, "release") == 0) {
            out->input_release = true;
            out->input_keys = 0;
        } else {
            uint32_t v = 0;
            if (!hex_text_to_u32(keys, &v)) {
                send_err(r->id, "keys must be hexadecimal text or a number");
                return;
            }
            out->input_override = true;
            // Only the low eight bits are kept: the text "1FF" gives 0xFF.
            out->input_keys = static_cast<uint8_t>(v);
        }
    } else {
        out->input_override = true;
        // A number is taken by its value, so 10 means ten here while the text "10" means sixteen.
        // Without keys the mask is 0, which still overrides the pad and does not release it.
        out->input_keys = static_cast<uint8_t>(req_int(r, "keys", 0));
    }
    send_ok(r->id);
}

void cmd_save_state(const CmdRequest* r, CmdResult*) {
    file_action(r, "save_state", "tcp_save.bin", runner_save_state_file);
}

void cmd_load_state(const CmdRequest* r, CmdResult*) {
    // The default name is the one cmd_save_state uses, so a load without a path asks for the file
    // that a save without one names.
    file_action(r, "load_state", "tcp_save.bin", runner_load_state_file);
}

void cmd_screenshot(const CmdRequest* r, CmdResult*) {
    file_action(r, "screenshot", "tcp_screenshot.png", runner_write_screenshot_file);
}

void cmd_video_configure(const CmdRequest* r, CmdResult*) {
    char mode[64];
    // A missing mode becomes an empty string, so the call below never reads an unset buffer; that
    // call alone decides which mode and sizes are valid.
    if (!req_str(r, "mode", mode, sizeof mode)) mode[0] = 0;
    const int w = req_int(r, "window_width", 0);
    const int h = req_int(r, "window_height", 0);
    if (runner_custom_video_set(mode, w, h)) send_ok(r->id);
    else send_err(r->id, "invalid custom video mode or window dimensions");
}

void cmd_ws_set(const CmdRequest* r, CmdResult*) {
    // Turns the setting on when "on" is absent. The reply carries the value the call returns, not
    // the one requested.
    const int on = runner_ws_set_user(req_int(r, "on", 1));
    char buf[96];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"ws_user_on\":%d}", r->id, on);
    send_response(buf);
}

void cmd_io_log(const CmdRequest* r, CmdResult*) {
    // Without "enable" the value is -1 and the command only reports. Zero or more sets the flag
    // and restarts the count, so switching the log off clears the count too.
    const int enable = req_int(r, "enable", -1);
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
    // A length equal to the buffer size already means the text was cut, since the terminator needs
    // a byte; incomplete JSON is not sent.
    if (n < 0 || static_cast<size_t>(n) >= sizeof buf) {
        send_err(r->id, "alloc failed");
        return;
    }
    send_response(buf);
}

void cmd_vblank_info(const CmdRequest* r, CmdResult*) {
    char buf[256];
    // `imask` is the 68000 interrupt mask, bits 8 to 10 of SR: 0x2700 gives 7.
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
    // Only the listing is clamped to the array's bounds; "unique_count" above reports the counter
    // unchanged. These addresses are sent in decimal, unlike those of the crash trail.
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
