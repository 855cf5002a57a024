// Where the command server's file commands may write and read. A client
// names its files with bare names, and every name is placed in the
// executable's directory: on this system only '/' makes a path absolute, so
// a name that begins with a letter and ':' or with '\' is an ordinary file
// name there. The name then passes the rule an input script's paths pass
// (runner_confined_path): no symbolic link, and short enough that its
// temporary name fits the system's limit, so that what is refused to a
// script is refused to a client too.
//
// Each command writes only its own kind of file: a name with the extension
// of its default name, and over an existing file only when that file is
// already of its kind (runner_output_allowed). The program's own files (the
// loaded image, the executable, "settings.ini", "debug.ini") are never
// written, whatever name or link reaches them. A refused request writes
// nothing.
#include <cstdio>
#include <cstring>

#include "cmd_server_internal.h"
#include "files/runner_output.h"
#include "files/runner_paths.h"

namespace {

struct KindInfo {
    const char* cmd;
    const char* default_name;
    const char* extension;
    RunnerFileKind kind;
};

const KindInfo kKinds[] = {
    {"save_state", "tcp_save.bin", ".bin", RUNNER_FILE_STATE},
    {"screenshot", "tcp_screenshot.png", ".png", RUNNER_FILE_PNG},
    {"dump_vram", "vram_dump.bin", ".bin", RUNNER_FILE_MEMORY_DUMP},
    {"audio_delivery_dump", "audio_delivery_ring.txt", ".txt", RUNNER_FILE_DELIVERY_DUMP},
    {"audio_wav", "audio_capture.wav", ".wav", RUNNER_FILE_WAV},
    {"memory_write_log", "mem_write_log_native.log", ".log", RUNNER_FILE_MEM_WRITE_LOG},
    {"fm_trace", "fm_trace_native.log", ".log", RUNNER_FILE_FM_TRACE},
};

const KindInfo& info(CmdFileKind kind) { return kKinds[static_cast<int>(kind)]; }

bool has_extension(const char* name, const char* ext) {
    const size_t n = strlen(name);
    const size_t e = strlen(ext);
    return n > e && strcmp(name + n - e, ext) == 0;
}

// Checks that writing `path` is allowed for the kind; sends the refusal
// (naming `subject`) and returns 0 otherwise.
int writable(int id, CmdFileKind kind, const char* subject, const char* path) {
    char why[kRunnerWhyMax];
    if (runner_output_allowed(info(kind).kind, path, why, sizeof why)) return 1;
    char msg[kRunnerWhyMax + 64];
    snprintf(msg, sizeof msg, "%s %s; refused", subject, why);
    send_err(id, msg);
    return 0;
}

// Places the bare name `name` beside the executable under the confined
// rule; sends the refusal and returns 0 otherwise.
int placed(int id, const char* name, char* path, size_t path_cap) {
    char why[kRunnerWhyMax];
    if (runner_confined_path(name, path, path_cap, why, sizeof why)) return 1;
    char msg[kRunnerWhyMax + 64];
    snprintf(msg, sizeof msg, "path %s; refused", why);
    send_err(id, msg);
    return 0;
}

}  // namespace

const char* cmd_file_default_name(CmdFileKind kind) { return info(kind).default_name; }

int cmd_output_file(const CmdRequest* r, CmdFileKind kind, char* name, size_t name_cap, char* path, size_t path_cap) {
    const KindInfo& k = info(kind);
    if (!req_file_name(r, "path", k.default_name, name, name_cap)) return 0;
    if (!has_extension(name, k.extension)) {
        char msg[128];
        snprintf(msg, sizeof msg, "path must end in %s (%s writes only %s files)", k.extension, k.cmd, k.extension);
        send_err(r->id, msg);
        return 0;
    }
    return placed(r->id, name, path, path_cap) && writable(r->id, kind, "path", path);
}

int cmd_output_fixed(int id, CmdFileKind kind, char* path, size_t path_cap) {
    const KindInfo& k = info(kind);
    if (!exe_relative(k.default_name, path, path_cap)) {
        send_err(id, "path is too long");
        return 0;
    }
    return writable(id, kind, k.default_name, path);
}

int cmd_input_file(const CmdRequest* r, const char* def, char* name, size_t name_cap, char* path, size_t path_cap) {
    return req_file_name(r, "path", def, name, name_cap) && placed(r->id, name, path, path_cap);
}

void send_file_error(int id, const char* what) {
    const char* why = runner_last_file_error();
    if (!*why) {
        send_err(id, what);
        return;
    }
    char msg[640];
    snprintf(msg, sizeof msg, "%s: %s", what, why);
    send_err(id, msg);
}
