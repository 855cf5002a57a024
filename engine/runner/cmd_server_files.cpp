// Where the command server's file commands may write. A client names its
// files with bare names, and every name is placed in the executable's
// directory: on this system only '/' makes a path absolute, so a name that
// begins with a letter and ':' or with '\' is an ordinary file name there.
//
// Each command writes only its own kind of file: a name with the extension
// of its default name, and over an existing file only when that file is
// already of its kind. The program's own files (the loaded image, the
// executable, "settings.ini", "debug.ini") are never written, whatever name
// or link reaches them. A refused request writes nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cmd_server_internal.h"
#include "runner_paths.h"
#include "state_file.h"

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kVramBytes = 65536;
constexpr size_t kHeadBytes = 64;

struct KindInfo {
    const char* cmd;
    const char* default_name;
    const char* extension;
    const char* what;  // "a PNG picture" and so on, for the refusal
};

const KindInfo kKinds[] = {
    {"save_state", "tcp_save.bin", ".bin", "a state file"},
    {"screenshot", "tcp_screenshot.png", ".png", "a PNG picture"},
    {"dump_vram", "vram_dump.bin", ".bin", "a VRAM dump"},
    {"audio_delivery_dump", "audio_delivery_ring.txt", ".txt", "an audio delivery dump"},
    {"audio_wav", "audio_capture.wav", ".wav", "a WAV file"},
    {"memory_write_log", "mem_write_log_native.log", ".log", "a memory-write log"},
    {"fm_trace", "fm_trace_native.log", ".log", "an FM trace"},
};

const KindInfo& info(CmdFileKind kind) { return kKinds[static_cast<int>(kind)]; }

bool starts_with(const uint8_t* head, size_t n, const void* prefix, size_t len) {
    return n >= len && memcmp(head, prefix, len) == 0;
}

bool text_starts_with(const uint8_t* head, size_t n, const char* prefix) {
    return starts_with(head, n, prefix, strlen(prefix));
}

// Whether an existing file, of `size` bytes beginning with `head`, is of
// the kind. An empty file holds nothing to lose and counts for every kind.
bool of_kind(CmdFileKind kind, const uint8_t* head, size_t n, off_t size) {
    if (size == 0) return true;
    switch (kind) {
    case CMD_FILE_STATE: return starts_with(head, n, kStateFileMagic, sizeof kStateFileMagic);
    case CMD_FILE_PNG: return starts_with(head, n, kPngSignature, sizeof kPngSignature);
    case CMD_FILE_VRAM_DUMP:
        // Raw VRAM bytes carry no mark of their own: a file that a VRAM dump
        // could be (at most 64 KiB) and that is not a state file, the other
        // kind of file with this extension.
        return static_cast<size_t>(size) <= kVramBytes &&
               !starts_with(head, n, kStateFileMagic, sizeof kStateFileMagic);
    case CMD_FILE_DELIVERY_DUMP: return text_starts_with(head, n, "# audio delivery rings");
    case CMD_FILE_WAV: return n >= 12 && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WAVE", 4) == 0;
    case CMD_FILE_MEM_WRITE_LOG: return text_starts_with(head, n, "# wall_frame internal_frame");
    case CMD_FILE_FM_TRACE: return text_starts_with(head, n, "# frame master_cycle");
    }
    return false;
}

bool has_extension(const char* name, const char* ext) {
    const size_t n = strlen(name);
    const size_t e = strlen(ext);
    return n > e && strcmp(name + n - e, ext) == 0;
}

void refuse(int id, const char* subject, const char* why) {
    char msg[256];
    snprintf(msg, sizeof msg, "%s %s; refused", subject, why);
    send_err(id, msg);
}

// Checks that writing `path` is allowed for the kind; sends the refusal
// (naming `subject`) and returns 0 otherwise.
int writable(int id, CmdFileKind kind, const char* subject, const char* path) {
    const KindInfo& k = info(kind);
    // The files written whole go to "<path>.tmp" first, and whatever has
    // that name is removed to make room.
    char tmp[kRunnerPathMax + 8];
    snprintf(tmp, sizeof tmp, "%s.tmp", path);
    if (runner_file_is_protected(tmp)) {
        refuse(id, subject, "names a file whose temporary name is the loaded image, the executable or an ini file");
        return 0;
    }
    struct stat st;
    if (lstat(path, &st) != 0) {
        if (errno == ENOENT) return 1;
        refuse(id, subject, "cannot be checked");
        return 0;
    }
    if (runner_file_is_protected(path)) {
        refuse(id, subject, "names the loaded image, the executable, settings.ini or debug.ini");
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        refuse(id, subject, "names a link or something other than a regular file");
        return 0;
    }
    uint8_t head[kHeadBytes];
    size_t n = 0;
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t got = read(fd, head, sizeof head);
        n = got > 0 ? static_cast<size_t>(got) : 0;
        close(fd);
    }
    if (fd < 0 || !of_kind(kind, head, n, st.st_size)) {
        char why[96];
        snprintf(why, sizeof why, "names an existing file that is not %s", k.what);
        refuse(id, subject, why);
        return 0;
    }
    return 1;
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
    if (!exe_relative(name, path, path_cap)) {
        send_err(r->id, "path is too long");
        return 0;
    }
    return writable(r->id, kind, "path", path);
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
    if (!req_file_name(r, "path", def, name, name_cap)) return 0;
    if (!exe_relative(name, path, path_cap)) {
        send_err(r->id, "path is too long");
        return 0;
    }
    return 1;
}
