// Commands on the sound output: delivery statistics, the delivery report,
// WAV capture of the mix and the sound side's trace dumps. The audio work
// belongs to the host audio output; these pass requests through and report
// the results.
#include <cstdio>
#include <cstring>

#include "cmd_server_internal.h"
#include "audio_out/audio.h"
#include "files/runner_output.h"
#include "files/runner_paths.h"
#include "files/file_replace.h"
#include "machine/genesis_machine.h"

namespace {

constexpr const char* kChipStateRefused = "chip-state snapshot is dev/oracle-only (not on the own backend)";

// The file of a capture this server started, under its temporary name
// until the capture stops. Its name is held meanwhile, as the outputs of
// the run hold theirs: no script, client or log of the run may write there,
// and when it is put in place what is there is looked at again.
RunnerRequestedOutput s_wav_file;

constexpr const char* kCommandLineCapture =
    "the command line's capture (--wav) is running; it runs to the end of the run, and a client's capture "
    "cannot start or stop meanwhile";

// Whether the running capture is another's than this server's: the one the
// command line started.
bool command_line_capture_runs() { return audio_wav_active() && audio_wav_context() != &s_wav_file; }

// Why the last capture this server started was not put in place, as its
// reply says it; empty when it was, or when the client has been told. A
// capture can end by itself, between two requests (a write past the
// file-size limit, a full disk), so the failure waits for the client's
// next "status", "stop" or "start".
char s_capture_failure[640];

// How the capture's file is finished when it stops, however it stops: put
// in place when whole, else the earlier file is kept and the failure noted.
int finish_capture(FILE* file, int ok, void* ctx) {
    runner_clear_file_error();
    if (runner_output_finish_requested(file, ok, ctx)) return 1;
    const char* what = ok && s_wav_file.kept ? "the capture was not put in place"
                                             : "the capture was not completely written; what was there is kept";
    const char* why = runner_last_file_error();
    if (*why) snprintf(s_capture_failure, sizeof s_capture_failure, "%s: %s", what, why);
    else snprintf(s_capture_failure, sizeof s_capture_failure, "%s", what);
    return 0;
}

// Answers the noted failure of the last capture, if any: 1 when it did
// (and, with `forget`, the failure counts as told).
int reply_capture_failure(int id, bool forget) {
    if (!s_capture_failure[0]) return 0;
    send_err(id, s_capture_failure);
    if (forget) s_capture_failure[0] = 0;
    return 1;
}

// Sends the reply `{"id":..,"ok":true,"<key>":"<name>"}`.
void reply_name(int id, const char* key, const char* name) {
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"%s\":\"", id, key);
    jb_append_escaped(&j, name);
    jb_puts(&j, "\"}");
    send_jbuf(id, &j);
}

}  // namespace

void cmd_audio_stats(const CmdRequest* r, CmdResult*) {
    AudioStats st{};
    audio_get_stats(&st);
    char buf[768];
    snprintf(buf, sizeof buf,
             "{\"id\":%d,\"ok\":true,\"last_fm_frames\":%zu,\"last_psg_frames\":%zu,\"total_fm_frames\":%zu,"
             "\"total_psg_frames\":%zu,\"total_flushes\":%u,\"dropped_flushes\":%u,\"turbo_dropped_flushes\":%u,"
             "\"underrun_flushes\":%u,\"min_queued_bytes\":%u,\"queued_bytes\":%u,\"wav_active\":%d}",
             r->id, st.last_fm_frames, st.last_psg_frames, st.total_fm_frames, st.total_psg_frames, st.total_flushes,
             st.dropped_flushes, st.turbo_dropped_flushes, st.underrun_flushes, st.min_queued_bytes,
             audio_queued_bytes(), audio_wav_active() ? 1 : 0);
    send_response(buf);
}

void cmd_audio_delivery_dump(const CmdRequest* r, CmdResult*) {
    char name[260];
    char path[kRunnerPathMax];
    if (!cmd_output_file(r, CMD_FILE_DELIVERY_DUMP, name, sizeof name, path, sizeof path)) return;
    // Written under a temporary name and renamed over an earlier dump only
    // when whole: a full disk leaves the earlier one as it was.
    runner_clear_file_error();
    RunnerFileReplace out;
    FILE* f = runner_file_replace_begin(&out, path);
    if (!f) {
        send_file_error(r->id, "cannot open dump file");
        return;
    }
    if (audio_delivery_write(f) != 0) {
        runner_file_replace_abort(&out);
        send_file_error(r->id, "cannot write dump file");
        return;
    }
    if (!runner_output_commit(&out, RUNNER_FILE_DELIVERY_DUMP)) {
        send_file_error(r->id, "cannot write dump file");
        return;
    }
    reply_name(r->id, "path", name);
}

void cmd_audio_wav(const CmdRequest* r, CmdResult*) {
    char action[32];
    const ReqStatus got = req_text(r, "action", action, sizeof action);
    if (got == REQ_MISSING) {
        send_err(r->id, "missing action (start/stop/status)");
        return;
    }
    if (got == REQ_BAD) return;
    if (strcmp(action, "start") == 0) {
        char name[256];
        char path[kRunnerPathMax];
        // One capture runs at a time. The command line's (--wav) runs for
        // the whole run and is never cut short by a client.
        if (command_line_capture_runs()) {
            send_err(r->id, kCommandLineCapture);
            return;
        }
        if (!cmd_output_file(r, CMD_FILE_WAV, name, sizeof name, path, sizeof path)) return;
        // A capture this server started ends first (it may be this very
        // file). The new one is written under a temporary name and put in
        // place when it stops, whole. One that failed, now or earlier
        // without the client being told, is answered instead, and nothing
        // starts: the client learns that the earlier file was kept.
        if (audio_wav_active()) audio_wav_stop();
        if (reply_capture_failure(r->id, true)) return;
        // The path lives as long as the capture does.
        static char s_path[kRunnerPathMax];
        snprintf(s_path, sizeof s_path, "%s", path);
        char why[kRunnerWhyMax + 16];
        if (!runner_output_begin(&s_wav_file, s_path, RUNNER_FILE_WAV, "[cmd]", "audio_wav", "when its capture stops",
                                 why, sizeof why)) {
            char msg[kRunnerWhyMax + 48];
            snprintf(msg, sizeof msg, "cannot open wav file: %s", why);
            send_err(r->id, msg);
            return;
        }
        if (audio_wav_start_stream(s_wav_file.file, s_path, finish_capture, &s_wav_file) != 1) {
            // Its reply says so; it is no capture that ended.
            s_capture_failure[0] = 0;
            runner_output_drop_requested(&s_wav_file);
            send_file_error(r->id, "cannot open wav file");
            return;
        }
        s_wav_file.file = nullptr;  // the capture's now, until it stops
        send_ok(r->id);
    } else if (strcmp(action, "stop") == 0) {
        if (command_line_capture_runs()) {
            send_err(r->id, kCommandLineCapture);
            return;
        }
        // A capture whose file did not get all of it, or whose name now holds
        // a file of another kind, was not put in place: so said, whether it
        // stops now or stopped by itself before.
        audio_wav_stop();
        if (reply_capture_failure(r->id, true)) return;
        send_ok(r->id);
    } else if (strcmp(action, "status") == 0) {
        // A capture that stopped by itself on a failure is not simply
        // inactive: the failure is the answer until a stop takes it.
        if (reply_capture_failure(r->id, false)) return;
        char buf[96];
        snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"active\":%d}", r->id, audio_wav_active() ? 1 : 0);
        send_response(buf);
    } else {
        send_err(r->id, "action must be start/stop/status");
    }
}

void cmd_snd_dump(const CmdRequest* r, CmdResult*) {
    char prefix[160];
    if (!req_text_or(r, "prefix", "", prefix, sizeof prefix)) return;
    char name[256];
    snprintf(name, sizeof name, "%schip_ring.txt", prefix);
    if (!cmd_file_name_ok(name, 255)) {
        send_err(r->id, kBadFileNameError);
        return;
    }
    // The sound side's traces are not built into this program: nothing
    // would be written, so the request fails instead of naming files that
    // never appear.
    send_err(r->id, "snd_dump: the sound traces are not compiled into this build; nothing was written");
}

void cmd_fm_state(const CmdRequest* r, CmdResult*) { send_err(r->id, kChipStateRefused); }

void cmd_psg_state(const CmdRequest* r, CmdResult*) { send_err(r->id, kChipStateRefused); }
