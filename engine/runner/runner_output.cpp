/*
 * Guards what gets overwritten and keeps track of outputs that fail. One half decides whether an
 * existing path may be replaced, from its file type and its first bytes, or for memory dumps from
 * its size or a table of files dumped earlier in this run. The other half carries a requested
 * output through open, checked writes and close. A failure after opening goes through one helper
 * that reports it, closes the stream and raises the lost count, while a failed open is only
 * reported and returned.
 */
#include "runner_output.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runner_paths.h"
#include "state_file.h"

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr off_t kWholeMemoryImage = 65536;
constexpr size_t kHeadBytes = 64;

// Indexed by RunnerFileKind, so the order must match the enum.
const char* const kWhat[] = {
    "a state file",       "a PNG picture",      "a RAM or VRAM dump", "an audio delivery dump",
    "a WAV file",         "a memory-write log", "an FM trace",
};

// Files this process wrote as memory dumps (any size): the same name may be
// dumped to again in the same run.
struct Written {
    // Device and inode identify the file itself, so another spelling of the same path still
    // matches.
    dev_t dev;
    ino_t ino;
};
constexpr int kWrittenMax = 64;
Written s_written[kWrittenMax];
int s_written_count;

// The length test comes first, so a file shorter than the prefix fails without comparing unread
// bytes.
bool starts_with(const uint8_t* head, size_t n, const void* prefix, size_t len) {
    return n >= len && memcmp(head, prefix, len) == 0;
}

bool text_starts_with(const uint8_t* head, size_t n, const char* prefix) {
    return starts_with(head, n, prefix, strlen(prefix));
}

bool written_here(const struct stat& st) {
    for (int i = 0; i < s_written_count; ++i) {
        if (s_written[i].dev == st.st_dev && s_written[i].ino == st.st_ino) return true;
    }
    return false;
}

bool of_kind(RunnerFileKind kind, const uint8_t* head, size_t n, const struct stat& st) {
    if (st.st_size == 0) return true;
    switch (kind) {
    case RUNNER_FILE_STATE: return starts_with(head, n, kStateFileMagic, sizeof kStateFileMagic);
    case RUNNER_FILE_PNG: return starts_with(head, n, kPngSignature, sizeof kPngSignature);
    case RUNNER_FILE_MEMORY_DUMP: return st.st_size == kWholeMemoryImage || written_here(st);
    case RUNNER_FILE_DELIVERY_DUMP: return text_starts_with(head, n, "# audio delivery rings");
    // Bytes 4 to 7 hold the RIFF size, which varies, so only bytes 0 to 3 and 8 to 11 are
    // compared.
    case RUNNER_FILE_WAV: return n >= 12 && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WAVE", 4) == 0;
    case RUNNER_FILE_MEM_WRITE_LOG: return text_starts_with(head, n, "# wall_frame internal_frame");
    case RUNNER_FILE_FM_TRACE: return text_starts_with(head, n, "# frame master_cycle");
    }
    return false;
}

// File systems whose "files" are the kernel's interfaces (a process's
// memory, its name, the machine's settings): they pass as regular files
// and accept a write as a command, or fail it after the file was opened.
bool kernel_interface(int fd) {
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0) return false;
    // Some of these magic numbers have bit 31 set; the unsigned cast keeps them matching where
    // f_type is a signed 32-bit type.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case HUGETLBFS_MAGIC:
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
    case BINFMTFS_MAGIC:
        return true;
    default:
        return false;
    }
}

unsigned s_lost;

const char* reason(int err) { return err ? strerror(err) : "a write error"; }

// The first failure of an output: said, closed, counted.
void lose(RunnerRequestedOutput* o, const char* what, int err) {
    fprintf(stderr, "%s '%s' (%s) is incomplete: %s (%s)\n", o->tag, o->path, o->option, what, reason(err));
    if (o->file) fclose(o->file);
    o->file = nullptr;
    s_lost += 1;
}

int refuse(char* why, size_t cap, const char* text) {
    if (why && cap) snprintf(why, cap, "%s", text);
    return 0;
}

}  // namespace

int runner_output_allowed(RunnerFileKind kind, const char* path, char* why, size_t why_cap) {
    if (!path || !*path) return refuse(why, why_cap, "is empty");
    struct stat st;
    // lstat looks at a link itself, so even a dangling link is found here and refused below.
    if (lstat(path, &st) != 0) {
        // Only a missing file leaves the path free; any other error leaves its state unknown and
        // refuses it.
        if (errno == ENOENT) return 1;
        return refuse(why, why_cap, "cannot be checked");
    }
    if (runner_file_is_protected(path))
        return refuse(why, why_cap, "names the loaded image, the executable, settings.ini or debug.ini");
    if (!S_ISREG(st.st_mode)) return refuse(why, why_cap, "names a link or something other than a regular file");
    uint8_t head[kHeadBytes];
    size_t n = 0;
    // O_NOFOLLOW and O_NONBLOCK matter if the path changes after lstat: a link fails to open and a
    // FIFO does not block.
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t got = read(fd, head, sizeof head);
        n = got > 0 ? static_cast<size_t>(got) : 0;
        close(fd);
    }
    // A file that cannot be opened for reading is refused, even an empty one.
    if (fd < 0 || !of_kind(kind, head, n, st)) {
        char text[96];
        snprintf(text, sizeof text, "names an existing file that is not %s", kWhat[kind]);
        return refuse(why, why_cap, text);
    }
    return 1;
}

void runner_output_written(RunnerFileKind kind, const char* path) {
    if (kind != RUNNER_FILE_MEMORY_DUMP || !path) return;
    struct stat st;
    if (stat(path, &st) != 0 || written_here(st)) return;
    // The oldest record gives way once the table is full.
    if (s_written_count == kWrittenMax) {
        // With 64 records, the last 63 move down one place and the new one takes index 63.
        memmove(s_written, s_written + 1, sizeof s_written[0] * (kWrittenMax - 1));
        s_written_count -= 1;
    }
    s_written[s_written_count++] = {st.st_dev, st.st_ino};
}

int runner_output_open_requested(RunnerRequestedOutput* o, const char* path, const char* mode, const char* tag,
                                 const char* option) {
    *o = RunnerRequestedOutput{nullptr, path, tag, option};
    if (!path) return 1;
    FILE* f = runner_open_output(path, mode);
    const char* why = f ? nullptr : strerror(errno);
    // Tested on the open descriptor, so the answer concerns the file actually opened.
    if (f && kernel_interface(fileno(f))) {
        fclose(f);
        f = nullptr;
        why = "a kernel interface, not a file on a disk";
    }
    if (!f) {
        fprintf(stderr, "%s cannot open '%s' (%s) for writing: %s\n", tag, path, option, why);
        return 0;
    }
    o->file = f;
    return 1;
}

bool runner_output_wrote(RunnerRequestedOutput* o, bool ok) {
    if (!o->file) return false;
    // ferror stays set, so an earlier failed write is caught even when this one reports success.
    if (!ok || ferror(o->file)) lose(o, "a write failed; nothing more is written to it", errno);
    return o->file != nullptr;
}

bool runner_output_close_requested(RunnerRequestedOutput* o) {
    if (!o->file) return false;
    // Without this, an error flag left by an earlier write could be reported with an unrelated old
    // errno.
    errno = 0;
    if (fflush(o->file) != 0 || ferror(o->file)) {
        lose(o, "its end could not be written", errno);
        return false;
    }
    FILE* f = o->file;
    // Cleared before fclose, which ends the stream even when it fails; otherwise lose would close
    // it a second time.
    o->file = nullptr;
    if (fclose(f) != 0) {
        lose(o, "it could not be closed", errno);
        return false;
    }
    return true;
}

unsigned runner_outputs_lost() { return s_lost; }
