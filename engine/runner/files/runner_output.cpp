#include "runner_output.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner_paths.h"
#include "file_replace.h"

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr off_t kWholeMemoryImage = 65536;
constexpr size_t kHeadBytes = 64;

const char* const kWhat[] = {
    "a state file",       "a PNG picture",      "a RAM or VRAM dump", "an audio delivery dump",
    "a WAV file",         "a memory-write log", "an FM trace",        "a frame log",
    "a coverage file",    "a yield log",        "a runtime frame log", "a sound write dump",
    "a sound applied dump", "raw sound samples this run wrote",
};
static_assert(sizeof kWhat / sizeof kWhat[0] == RUNNER_FILE_RAW_SAMPLES + 1, "one text for each kind");

// Files this process wrote as memory dumps or raw samples (any size),
// which have no mark of their own, so that the same name may be written
// again in the same run. A file is known by more than its inode: the file
// system gives a freed inode (that of a dump replaced by the next one) to
// the next file made, a state file or a picture, which must not pass for
// the dump. The size and the times of the change and of the last write,
// taken right after the file was renamed into place, must all still be the
// same, and it counts only for the kind it was written as.
struct Written {
    RunnerFileKind kind;
    dev_t dev;
    ino_t ino;
    off_t size;
    struct timespec ctime;
    struct timespec mtime;
};
constexpr int kWrittenMax = 64;
Written s_written[kWrittenMax];
int s_written_count;

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool same_inode(const Written& w, const struct stat& st) { return w.dev == st.st_dev && w.ino == st.st_ino; }

bool unchanged(const Written& w, const struct stat& st) {
    return same_inode(w, st) && w.size == st.st_size && same_time(w.ctime, st.st_ctim) &&
           same_time(w.mtime, st.st_mtim);
}

bool starts_with(const uint8_t* head, size_t n, const void* prefix, size_t len) {
    return n >= len && memcmp(head, prefix, len) == 0;
}

bool text_starts_with(const uint8_t* head, size_t n, const char* prefix) {
    return starts_with(head, n, prefix, strlen(prefix));
}

bool written_here(RunnerFileKind kind, const struct stat& st) {
    for (int i = 0; i < s_written_count; ++i) {
        if (s_written[i].kind == kind && unchanged(s_written[i], st)) return true;
    }
    return false;
}

bool is_hex_upper(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Where a line that begins with `lead`, a number of at least `digits`
// digits and `then` goes on; 0 when `head` does not begin so.
size_t numbered_line(const uint8_t* head, size_t n, const char* lead, size_t digits, const char* then) {
    const size_t l = strlen(lead);
    if (!text_starts_with(head, n, lead)) return 0;
    size_t at = l;
    while (at < n && head[at] >= '0' && head[at] <= '9') ++at;
    if (at - l < digits || !text_starts_with(head + at, n - at, then)) return 0;
    return at + strlen(then);
}

// A frame log's first line begins "F" and the frame number (three digits or
// more), " wh=" and the RAM hash (sixteen hexadecimal digits), " mode=".
bool frame_log_head(const uint8_t* head, size_t n) {
    size_t at = numbered_line(head, n, "F", 3, " wh=");
    if (at == 0) return false;
    for (size_t i = 0; i < 16; ++i, ++at) {
        if (at >= n || !is_hex_upper(head[at])) return false;
    }
    return text_starts_with(head + at, n - at, " mode=");
}

bool of_kind(RunnerFileKind kind, const uint8_t* head, size_t n, const struct stat& st) {
    if (st.st_size == 0) return true;
    switch (kind) {
    case RUNNER_FILE_STATE: return starts_with(head, n, kStateFileMagic, sizeof kStateFileMagic);
    case RUNNER_FILE_PNG: return starts_with(head, n, kPngSignature, sizeof kPngSignature);
    case RUNNER_FILE_MEMORY_DUMP: return st.st_size == kWholeMemoryImage || written_here(kind, st);
    case RUNNER_FILE_DELIVERY_DUMP: return text_starts_with(head, n, "# audio delivery rings");
    case RUNNER_FILE_WAV: return n >= 12 && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WAVE", 4) == 0;
    case RUNNER_FILE_MEM_WRITE_LOG: return text_starts_with(head, n, "# wall_frame internal_frame");
    case RUNNER_FILE_FM_TRACE: return text_starts_with(head, n, "# frame master_cycle");
    case RUNNER_FILE_FRAME_LOG: return frame_log_head(head, n);
    case RUNNER_FILE_COVERAGE: return text_starts_with(head, n, kCoverageHeading);
    case RUNNER_FILE_YIELD_LOG: return text_starts_with(head, n, kYieldLogHeading);
    case RUNNER_FILE_RUNTIME_FRAME_LOG: return numbered_line(head, n, "F", 3, " mode=") != 0;
    case RUNNER_FILE_SOUND_WRITE_DUMP: return numbered_line(head, n, "f=", 1, " sl=") != 0;
    case RUNNER_FILE_SOUND_APPLIED_DUMP: return numbered_line(head, n, "f=", 1, " APP ") != 0;
    case RUNNER_FILE_RAW_SAMPLES: return written_here(kind, st);
    }
    return false;
}

// The logs are the program's own files by name, written by their commands.
RunnerOwnName owner_of(RunnerFileKind kind) {
    switch (kind) {
    case RUNNER_FILE_MEM_WRITE_LOG: return RUNNER_OWN_MEM_WRITE_LOG;
    case RUNNER_FILE_FM_TRACE: return RUNNER_OWN_FM_TRACE;
    case RUNNER_FILE_YIELD_LOG: return RUNNER_OWN_YIELD_LOG;
    default: return RUNNER_OWN_NONE;
    }
}

// File systems whose "files" are the kernel's interfaces (a process's
// memory, its name, the machine's settings): they pass as regular files
// and accept a write as a command, or fail it after the file was opened.
bool kernel_interface(int fd) {
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0) return false;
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

// The first failure of an output: said, its temporary removed (what was
// there is kept), counted.
void lose(RunnerRequestedOutput* o, const char* what, int err) {
    fprintf(stderr, "%s '%s' (%s) is incomplete: %s (%s); what was there is kept\n", o->tag, o->path, o->option,
            what, reason(err));
    runner_file_replace_abort(&o->replace);
    o->file = nullptr;
    s_lost += 1;
}

// What a file that is not a regular one is, for a refusal.
const char* not_regular(mode_t mode) {
    if (S_ISLNK(mode)) return "names a symbolic link";
    if (S_ISDIR(mode)) return "names a folder";
    if (S_ISFIFO(mode)) return "names a FIFO";
    return "names something other than a regular file (a device or a socket)";
}

// The slot number of a save slot's state file ("native_save_N.bin") or of
// its thumbnail (`thumb`: the same with ".thumb"); 0 for any other name.
int slot_of(const char* name, bool* thumb) {
    static constexpr char kPrefix[] = "native_save_";
    const size_t p = sizeof kPrefix - 1;
    if (std::strncmp(name, kPrefix, p) != 0 || name[p] < '1' || name[p] > '9') return 0;
    const char* rest = name + p + 1;
    *thumb = std::strcmp(rest, ".bin.thumb") == 0;
    return *thumb || std::strcmp(rest, ".bin") == 0 ? name[p] - '0' : 0;
}

int refuse(char* why, size_t cap, const char* text) {
    if (why && cap) snprintf(why, cap, "%s", text);
    return 0;
}

// A file whose first bytes cannot be read, so that its kind is unknown.
int unreadable(char* why, size_t cap, int err) {
    char text[kRunnerWhyMax];
    snprintf(text, sizeof text, "names an existing file that cannot be read to tell what it is (%s)", strerror(err));
    return refuse(why, cap, text);
}

// Where the file `name` in the open folder `dir` is (RunnerFilePlace).
void place_at(int dir, const char* name, RunnerFilePlace* out) {
    *out = RunnerFilePlace{};
    snprintf(out->name, sizeof out->name, "%s", name);
    struct stat d;
    if (fstat(dir, &d) != 0) return;
    out->known = true;
    out->dir_dev = d.st_dev;
    out->dir_ino = d.st_ino;
    struct stat st;
    if (fstatat(dir, name, &st, 0) == 0) {
        out->exists = true;
        out->dev = st.st_dev;
        out->ino = st.st_ino;
    }
}

// The outputs of the run begun and not yet finished: their names are held.
constexpr int kOpenMax = 16;
RunnerRequestedOutput* s_open[kOpenMax];
int s_open_count;

void hold(RunnerRequestedOutput* o) {
    if (o->held || s_open_count == kOpenMax) return;
    s_open[s_open_count++] = o;
    o->held = true;
}

void release(RunnerRequestedOutput* o) {
    if (!o->held) return;
    o->held = false;
    for (int i = 0; i < s_open_count; ++i) {
        if (s_open[i] != o) continue;
        memmove(s_open + i, s_open + i + 1, sizeof s_open[0] * static_cast<size_t>(s_open_count - i - 1));
        s_open_count -= 1;
        return;
    }
}

// The output of the run that holds the place `p`, or null.
const RunnerRequestedOutput* holder_of(const RunnerFilePlace& p) {
    for (int i = 0; i < s_open_count; ++i) {
        if (runner_same_file(s_open[i]->place, p)) return s_open[i];
    }
    return nullptr;
}

}  // namespace

namespace {

// runner_output_allowed for the file `name` in the open folder `dir`,
// filling `seen` with the identity of the file it looked at (st_ino 0 when
// nothing is there).
int allowed_at(RunnerFileKind kind, int dir, const char* name, char* why, size_t why_cap, struct stat* seen) {
    *seen = {};
    if (!runner_not_a_temporary(name, why, why_cap)) return 0;
    if (!runner_may_write_at(dir, name, owner_of(kind))) {
        return refuse(why, why_cap,
                      "names one of the program's own files (the image, the executable, the input script, "
                      "settings.ini, debug.ini, brmk.md, the SRAM file or a log it writes)");
    }
    bool thumb = false;
    if (runner_folder_is_exe_dir(dir) && slot_of(name, &thumb) && (thumb || kind != RUNNER_FILE_STATE)) {
        return refuse(why, why_cap,
                      thumb ? "names a save slot's thumbnail, which only the slot writes"
                            : "names a save slot, which holds only a state file");
    }
    RunnerFilePlace place;
    place_at(dir, name, &place);
    if (const RunnerRequestedOutput* holder = holder_of(place)) {
        char text[kRunnerWhyMax];
        snprintf(text, sizeof text, "is the file %s writes %s", holder->option, holder->until);
        return refuse(why, why_cap, text);
    }
    struct stat st;
    if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 1 : refuse(why, why_cap, "cannot be checked");
    if (!S_ISREG(st.st_mode)) return refuse(why, why_cap, not_regular(st.st_mode));
    // What is judged is the very file opened, by its own first bytes, and it
    // is the one a replacement may remove (`seen`). Another writer of this
    // name (a second run saving to it) may rename its own whole file over
    // it between the look above and the opening: that file is judged for
    // itself, never refused for having changed.
    const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return 1;  // gone since: the name is free
        if (err == ELOOP) return refuse(why, why_cap, not_regular(S_IFLNK));
        return unreadable(why, why_cap, err);
    }
    struct stat opened;
    if (fstat(fd, &opened) != 0) {
        close(fd);
        return refuse(why, why_cap, "cannot be checked");
    }
    if (!S_ISREG(opened.st_mode)) {
        close(fd);
        return refuse(why, why_cap, not_regular(opened.st_mode));
    }
    uint8_t head[kHeadBytes];
    const ssize_t got = pread(fd, head, sizeof head, 0);
    const int read_err = errno;
    close(fd);
    if (got < 0) return unreadable(why, why_cap, read_err);
    if (!of_kind(kind, head, static_cast<size_t>(got), opened)) {
        char text[kRunnerWhyMax];
        snprintf(text, sizeof text, "names an existing file that is not %s", kWhat[kind]);
        return refuse(why, why_cap, text);
    }
    *seen = opened;
    return 1;
}

// The last look of a replacement of a file of one kind (RunnerReplaceCheck):
// what runner_output_allowed takes, looked at in the rename's folder.
struct FinalLook {
    RunnerFileKind kind;
    bool refused;
    char why[kRunnerWhyMax];
};

bool final_look(int dir, const char* name, struct stat* seen, void* ctx) {
    auto* look = static_cast<FinalLook*>(ctx);
    if (allowed_at(look->kind, dir, name, look->why, sizeof look->why, seen)) return true;
    look->refused = true;
    char text[kRunnerWhyMax + 16];
    snprintf(text, sizeof text, "the path %s", look->why);
    runner_note_file_error_text("kept what is at", name, text);
    return false;
}

int commit_looking(RunnerFileReplace* r, FinalLook* look) {
    const RunnerReplaceCheck check{final_look, look};
    return runner_file_replace_commit(r, &check);
}

}  // namespace

int runner_not_a_temporary(const char* path, char* why, size_t why_cap) {
    const char* slash = path ? strrchr(path, '/') : nullptr;
    const char* name = slash ? slash + 1 : path;
    if (!name || !runner_is_temporary_name(name)) return 1;
    return refuse(why, why_cap,
                  "names a temporary file of the program's (NAME.tmp.XXXXXXXX), which only the writer that made it "
                  "uses");
}

int runner_output_allowed(RunnerFileKind kind, const char* path, char* why, size_t why_cap) {
    if (!path || !*path) return refuse(why, why_cap, "is empty");
    char name[kRunnerNameMax + 1];
    const int dir = runner_open_folder(path, name);
    if (dir < 0) {
        // A folder that is not there holds nothing to lose: the write fails
        // on its own and says so.
        if (errno == ENOENT || errno == ENOTDIR) return 1;
        if (errno == ELOOP) return refuse(why, why_cap, "has a symbolic link among its folders");
        return refuse(why, why_cap, "cannot be checked");
    }
    struct stat seen;
    const int ok = allowed_at(kind, dir, name, why, why_cap, &seen);
    close(dir);
    return ok;
}

int runner_output_commit(RunnerFileReplace* r, RunnerFileKind kind) {
    FinalLook look{kind, false, {}};
    return commit_looking(r, &look);
}

void runner_output_written(RunnerFileKind kind, const char* path) {
    if ((kind != RUNNER_FILE_MEMORY_DUMP && kind != RUNNER_FILE_RAW_SAMPLES) || !path) return;
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) return;
    // A record of the same inode is of a file that is gone (its inode given
    // out again): the new one takes its place.
    int at = 0;
    while (at < s_written_count && !same_inode(s_written[at], st)) ++at;
    if (at == s_written_count) {
        // The oldest record gives way once the table is full.
        if (s_written_count == kWrittenMax) {
            memmove(s_written, s_written + 1, sizeof s_written[0] * (kWrittenMax - 1));
            s_written_count -= 1;
        }
        at = s_written_count++;
    }
    s_written[at] = {kind, st.st_dev, st.st_ino, st.st_size, st.st_ctim, st.st_mtim};
}

void runner_file_place(const char* path, RunnerFilePlace* out) {
    char name[kRunnerNameMax + 1];
    const int dir = runner_open_folder(path, name);
    if (dir < 0) {
        *out = RunnerFilePlace{};
        return;
    }
    place_at(dir, name, out);
    close(dir);
}

bool runner_same_file(const RunnerFilePlace& a, const RunnerFilePlace& b) {
    if (!a.known || !b.known) return false;
    if (a.dir_dev == b.dir_dev && a.dir_ino == b.dir_ino && std::strcmp(a.name, b.name) == 0) return true;
    return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
}

namespace {

// Why the output `path` cannot be begun beyond what runner_output_allowed
// says: a kernel interface for a folder, or a file with a second name
// (whose other name would keep what this one replaced, unlike what its
// user meant). Null when neither.
const char* requested_refusal(const char* path) {
    char name[kRunnerNameMax + 1];
    const int dir = runner_open_folder(path, name);
    if (dir < 0) return nullptr;
    const char* why = nullptr;
    struct stat st;
    if (kernel_interface(dir)) why = "a kernel interface, not a file on a disk";
    else if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
        why = "the path names a file with a second name (a hard link)";
    close(dir);
    return why;
}

}  // namespace

int runner_output_begin(RunnerRequestedOutput* o, const char* path, RunnerFileKind kind, const char* tag,
                        const char* option, const char* until, char* why, size_t why_cap) {
    release(o);
    *o = RunnerRequestedOutput{};
    o->path = path;
    o->tag = tag;
    o->option = option;
    o->until = until;
    o->kind = kind;
    o->replace.dir = -1;
    o->replace.lock = -1;
    if (!path) return 1;
    char text[kRunnerWhyMax];
    const char* refused = requested_refusal(path);
    if (!refused && !runner_output_allowed(kind, path, text, sizeof text)) {
        snprintf(why, why_cap, "the path %s", text);
        return 0;
    }
    if (!refused) {
        runner_clear_file_error();
        o->file = runner_file_replace_begin(&o->replace, path, owner_of(kind));
        if (!o->file) refused = runner_last_file_error();
    }
    if (refused) {
        snprintf(why, why_cap, "%s", refused);
        return 0;
    }
    // Held where the temporary was made: the folder its rename acts on.
    place_at(o->replace.dir, o->replace.name, &o->place);
    hold(o);
    return 1;
}

int runner_output_open_requested(RunnerRequestedOutput* o, const char* path, RunnerFileKind kind, const char* tag,
                                 const char* option) {
    char why[kRunnerWhyMax + 16];
    if (runner_output_begin(o, path, kind, tag, option, "when the run ends", why, sizeof why)) return 1;
    fprintf(stderr, "%s cannot open '%s' (%s) for writing: %s\n", tag, path, option, why);
    return 0;
}

FILE* runner_env_log_open(RunnerRequestedOutput* o, const char* variable, RunnerFileKind kind, const char* tag) {
    if (o->file) return o->file;  // begun already: it goes on
    const char* path = getenv(variable);
    if (!path || !*path) path = nullptr;
    runner_output_open_requested(o, path, kind, tag, variable);
    return o->file;
}

bool runner_output_wrote(RunnerRequestedOutput* o, bool ok) {
    if (!o->file) return false;
    if (!ok || ferror(o->file)) lose(o, "a write failed; nothing more is written to it", errno);
    return o->file != nullptr;
}

namespace {

// Puts the whole temporary of `o` in place. Its name is let go first, and
// what is there now is looked at again in the folder the rename acts on,
// once the output is on the disk: a file of another kind that was put there
// during the run (by another program, or by a path this run could not tell
// for the same) is kept, and the output is not put in place; so is
// anything put there between that look and the rename. Says why when it is
// not put in place; true when it is.
bool put_in_place(RunnerRequestedOutput* o) {
    release(o);
    runner_clear_file_error();
    if (runner_file_replace_folder_removed(&o->replace)) {
        // Another program removed the folder (and the temporary in it):
        // there is nowhere to put it, nor anything left there to keep.
        fprintf(stderr, "%s '%s' (%s) is not put in place: its folder was removed during the run\n", o->tag, o->path,
                o->option);
        runner_file_replace_abort(&o->replace);
        runner_note_file_error_text("lost", o->replace.name, "its folder was removed during the run");
        o->kept = true;
        errno = ENOENT;
        return false;
    }
    FinalLook look{o->kind, false, {}};
    if (commit_looking(&o->replace, &look)) {
        runner_output_written(o->kind, o->path);
        return true;
    }
    o->kept = true;
    if (look.refused) {
        fprintf(stderr, "%s '%s' (%s) is not put in place: the path %s; what is there is kept\n", o->tag, o->path,
                o->option, look.why);
    } else {
        fprintf(stderr, "%s '%s' (%s) is incomplete: it could not be put in place (%s); what was there is kept\n",
                o->tag, o->path, o->option, runner_last_file_error());
    }
    errno = EEXIST;
    return false;
}

}  // namespace

bool runner_output_close_requested(RunnerRequestedOutput* o) {
    if (!o->file) return false;
    errno = 0;
    if (fflush(o->file) != 0 || ferror(o->file)) {
        release(o);
        lose(o, "its end could not be written", errno);
        return false;
    }
    o->file = nullptr;
    if (!put_in_place(o)) {
        s_lost += 1;
        return false;
    }
    return true;
}

void runner_output_drop_requested(RunnerRequestedOutput* o) {
    release(o);
    if (o->replace.file) runner_file_replace_abort(&o->replace);
    o->file = nullptr;
}

void runner_outputs_end(bool put) {
    // Each call takes the output out of the list.
    while (s_open_count > 0) {
        RunnerRequestedOutput* o = s_open[0];
        if (!o->file) release(o);  // handed on: its writer finishes it
        else if (put) runner_output_close_requested(o);
        else runner_output_drop_requested(o);
    }
}

int runner_output_finish_requested(FILE* f, int ok, void* ctx) {
    auto* o = static_cast<RunnerRequestedOutput*>(ctx);
    if (!o || o->replace.file != f) return 0;
    if (ok) return put_in_place(o) ? 1 : 0;
    release(o);
    runner_file_replace_abort(&o->replace);
    return 0;
}

unsigned runner_outputs_lost() { return s_lost; }
