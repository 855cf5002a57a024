#include "runner_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char s_exe_dir[kRunnerPathMax] = "./";

struct ProtectedFile {
    char path[kRunnerPathMax];
    bool known;  // dev and ino hold the file the path named when registered
    dev_t dev;
    ino_t ino;
};
ProtectedFile s_protected[kRunnerProtectedMax];
int s_protected_count = 0;

// The program's own names, in the order of RunnerOwnName; the SRAM file's
// follows the image and is set at start-up.
char s_sram_name[kRunnerNameMax + 1];
const char* const kOwnNames[RUNNER_OWN_COUNT] = {
    "settings.ini",   "debug.ini",            "brmk.md",
    s_sram_name,      "last_error.log",       "interp_fallbacks.log",
    "yield_log_native.log", "mem_write_log_native.log", "fm_trace_native.log",
};

char s_file_error[512];

// Keeps everything up to and including the last '/' or '\\'; "./" when
// there is none. 0 when `text` does not fit.
int set_dir_from(const char* text) {
    const size_t n = strlen(text);
    size_t cut = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '/' || text[i] == '\\') cut = i + 1;
    }
    if (cut == 0) {
        strcpy(s_exe_dir, "./");
        return 1;
    }
    if (cut >= sizeof s_exe_dir) return 0;
    memcpy(s_exe_dir, text, cut);
    s_exe_dir[cut] = 0;
    return 1;
}

// On this system only '/' makes a path absolute: a name that begins with a
// letter and ':' or with '\' is an ordinary file name.
bool is_absolute(const char* p) { return p[0] == '/'; }

// Where the files live, and what APPIMAGE said about it, for
// runner_say_exe_dir.
char s_self_path[kRunnerPathMax];  // the running executable ("" when unknown)
const char* s_appimage;            // APPIMAGE when it was taken
const char* s_appimage_refused;    // APPIMAGE when it was not
const char* s_appdir;              // the APPDIR that refused it

// Whether the executable at `self` runs from inside the folder `appdir`, as
// a program the AppImage runtime started from its mounted image does.
bool runs_inside(const char* self, const char* appdir) {
    char real[PATH_MAX];
    if (!*self || !realpath(appdir, real)) return false;
    const size_t n = strlen(real);
    return strncmp(self, real, n) == 0 && (self[n] == '/' || (n == 1 && real[0] == '/'));
}

}  // namespace

const char* runner_set_exe_dir(const char* argv0) {
    s_appimage = s_appimage_refused = s_appdir = nullptr;
    s_self_path[0] = 0;
    const ssize_t n = readlink("/proc/self/exe", s_self_path, sizeof s_self_path);
    s_self_path[n > 0 && static_cast<size_t>(n) < sizeof s_self_path ? n : 0] = 0;
    // The AppImage runtime sets APPIMAGE (the image) together with APPDIR
    // (where it mounted it) and runs the program from inside APPDIR. A pair
    // inherited from another program's environment (a terminal opened in
    // an AppImage-packaged editor) names that program's image and mount,
    // which do not hold this executable, and is not taken. APPIMAGE set
    // alone was set by hand, and is taken as it says.
    const char* app = getenv("APPIMAGE");
    const char* appdir = getenv("APPDIR");
    if (app && *app) {
        if (appdir && *appdir && !runs_inside(s_self_path, appdir)) {
            s_appimage_refused = app;
            s_appdir = appdir;
        } else if (set_dir_from(app)) {
            s_appimage = app;
            return s_exe_dir;
        }
    }
    if (s_self_path[0] && set_dir_from(s_self_path)) return s_exe_dir;
    if (!argv0 || !set_dir_from(argv0)) strcpy(s_exe_dir, "./");
    return s_exe_dir;
}

const char* runner_appimage() { return s_appimage; }

void runner_say_exe_dir() {
    if (s_appimage_refused) {
        fprintf(stderr,
                "[startup] APPIMAGE names %s, but this program was not started from it (its APPDIR, %s, does not "
                "hold %s); the program's files are beside the executable, in %s\n",
                s_appimage_refused, s_appdir, s_self_path[0] ? s_self_path : "the executable", s_exe_dir);
        return;
    }
    if (!s_appimage) return;
    char self_dir[kRunnerPathMax];
    const char* slash = strrchr(s_self_path, '/');
    const size_t len = slash ? static_cast<size_t>(slash - s_self_path) + 1 : 0;
    memcpy(self_dir, s_self_path, len);
    self_dir[len] = 0;
    if (strcmp(self_dir, s_exe_dir) == 0) return;
    fprintf(stderr, "[startup] the program's files are in %s, the folder of APPIMAGE (%s), not beside the executable\n",
            s_exe_dir, s_appimage);
}

int runner_set_exe_dir_text(const char* dir) {
    const size_t n = strlen(dir);
    if (n >= sizeof s_exe_dir) return 0;
    memcpy(s_exe_dir, dir, n + 1);
    return 1;
}

const char* runner_exe_dir() { return s_exe_dir; }

int runner_join_path(char* buf, size_t cap, const char* dir, const char* name) {
    const size_t a = strlen(dir);
    const size_t b = strlen(name);
    if (!buf || a + b >= cap) return 0;
    memcpy(buf, dir, a);
    memcpy(buf + a, name, b + 1);
    return 1;
}

const char* exe_relative(const char* name, char* buf, size_t cap) {
    return runner_join_path(buf, cap, s_exe_dir, name ? name : "") ? buf : nullptr;
}

const char* resolve_runner_path(const char* path, char* buf, size_t cap) {
    if (!path) path = "";
    if (is_absolute(path)) return path;
    return runner_join_path(buf, cap, s_exe_dir, path) ? buf : nullptr;
}

namespace {

// Calls `part(text, length)` for each part of `p` between separators, empty
// parts and "." left out; false as soon as a call returns false.
template <typename Fn>
bool each_part(const char* p, Fn&& part) {
    for (const char* c = p; *c;) {
        const char* end = strchr(c, '/');
        const size_t n = end ? static_cast<size_t>(end - c) : strlen(c);
        if (n > 0 && !(n == 1 && c[0] == '.') && !part(c, n)) return false;
        if (!end) break;
        c = end + 1;
    }
    return true;
}

bool is_dotdot(const char* c, size_t n) { return n == 2 && c[0] == '.' && c[1] == '.'; }

bool has_dotdot_part(const char* p) {
    return !each_part(p, [](const char* c, size_t n) { return !is_dotdot(c, n); });
}

const char* refuse_path(char* why, size_t cap, const char* text) {
    if (why && cap) snprintf(why, cap, "%s", text);
    return nullptr;
}

// The part of `full` below the executable's folder, or null when `full`
// does not begin with that folder.
const char* below_exe_dir(const char* full) {
    const size_t n = strlen(s_exe_dir);
    return strncmp(full, s_exe_dir, n) == 0 ? full + n : nullptr;
}

int open_exe_dir() { return open(s_exe_dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// One folder inside `at`, never through a symbolic link (ELOOP, which the
// system reports as ENOTDIR when a folder is asked for).
int open_dir_at(int at, const char* name) {
    const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOTDIR) {
        struct stat st;
        if (fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) errno = ELOOP;
        else errno = ENOTDIR;
    }
    return fd;
}

// Walks the folders `folders` (a path relative to the open folder `dir`)
// one part at a time. Takes `dir` over: the folder reached, or -1 with
// errno (ELOOP for a link, EPERM for "..").
int walk_folders(int dir, const char* folders) {
    char part[kRunnerNameMax + 1];
    const bool ok = each_part(folders, [&](const char* c, size_t n) {
        if (is_dotdot(c, n)) errno = EPERM;
        else if (n > kRunnerNameMax) errno = ENAMETOOLONG;
        if (is_dotdot(c, n) || n > kRunnerNameMax) return false;
        memcpy(part, c, n);
        part[n] = 0;
        const int next = open_dir_at(dir, part);
        const int why = errno;
        close(dir);
        dir = next;
        errno = why;
        return dir >= 0;
    });
    if (!ok && dir >= 0) {
        const int why = errno;
        close(dir);
        errno = why;
        return -1;
    }
    return dir;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// One of the protected files by identity: as registered, or as its path
// names it now (settings.ini may have been written since start-up, which
// gives it a new inode).
bool is_protected_identity(const struct stat& target) {
    for (int i = 0; i < s_protected_count; ++i) {
        const ProtectedFile& p = s_protected[i];
        if (p.known && p.dev == target.st_dev && p.ino == target.st_ino) return true;
        struct stat now;
        if (stat(p.path, &now) == 0 && same_file(now, target)) return true;
    }
    return false;
}

bool is_exe_dir(int dir) {
    struct stat d, e;
    return fstat(dir, &d) == 0 && stat(s_exe_dir, &e) == 0 && same_file(d, e);
}

// Where the confined rule finds a symbolic link among the parts of `rel`
// (relative to the executable's folder): true when one is there. Parts
// that do not exist end the look (the action itself then fails).
bool has_link_part(const char* rel) {
    int dir = open_exe_dir();
    if (dir < 0) return false;
    bool link = false;
    char part[kRunnerNameMax + 1];
    each_part(rel, [&](const char* c, size_t n) {
        if (n > kRunnerNameMax) return false;
        memcpy(part, c, n);
        part[n] = 0;
        struct stat st;
        if (fstatat(dir, part, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (S_ISLNK(st.st_mode)) {
            link = true;
            return false;
        }
        if (!S_ISDIR(st.st_mode)) return false;
        const int next = open_dir_at(dir, part);
        close(dir);
        dir = next;
        return dir >= 0;
    });
    if (dir >= 0) close(dir);
    return link;
}

}  // namespace

const char* runner_confined_path(const char* path, char* buf, size_t cap, char* why, size_t why_cap) {
    if (!path || !*path) return refuse_path(why, why_cap, "is empty");
    if (has_dotdot_part(path)) return refuse_path(why, why_cap, "has a '..' part");
    const char* full = resolve_runner_path(path, buf, cap);
    if (!full) return refuse_path(why, why_cap, "is too long");
    if (full != buf) {
        // An absolute path inside the folder is used as it is.
        if (strlen(full) >= cap) return refuse_path(why, why_cap, "is too long");
        memmove(buf, full, strlen(full) + 1);
    }
    const char* rel = below_exe_dir(buf);
    if (!rel) return refuse_path(why, why_cap, "leads outside the executable's folder");
    const char* slash = strrchr(buf, '/');
    const size_t leaf = strlen(slash ? slash + 1 : buf);
    if (leaf == 0) return refuse_path(why, why_cap, "names a folder");
    if (leaf > kRunnerReplacedNameMax) {
        char text[kRunnerWhyMax];
        snprintf(text, sizeof text,
                 "has a file name longer than %zu bytes (its temporary name NAME.tmp.XXXXXXXX must fit the "
                 "system's limit of %zu bytes)",
                 kRunnerReplacedNameMax, kRunnerNameMax);
        return refuse_path(why, why_cap, text);
    }
    if (has_link_part(rel)) return refuse_path(why, why_cap, "has a symbolic link among its parts");
    return buf;
}

const char* runner_own_name(RunnerOwnName which) {
    if (which < 0 || which >= RUNNER_OWN_COUNT) return "";
    return kOwnNames[which];
}

void runner_set_sram_name(const char* name) {
    if (!name || strlen(name) > kRunnerNameMax) return;
    snprintf(s_sram_name, sizeof s_sram_name, "%s", name);
}

int runner_protect_file(const char* path) {
    if (!path || s_protected_count >= kRunnerProtectedMax || strlen(path) >= kRunnerPathMax) return 0;
    ProtectedFile& p = s_protected[s_protected_count++];
    strcpy(p.path, path);
    struct stat st;
    p.known = stat(path, &st) == 0;
    p.dev = p.known ? st.st_dev : 0;
    p.ino = p.known ? st.st_ino : 0;
    return 1;
}

void runner_protect_clear() { s_protected_count = 0; }

int runner_file_is_protected(const char* path) {
    struct stat target;
    if (!path || stat(path, &target) != 0) return 0;
    return is_protected_identity(target) ? 1 : 0;
}

int runner_open_folder(const char* path, char* name) {
    if (!path) {
        errno = ENOENT;
        return -1;
    }
    const char* slash = strrchr(path, '/');
    const char* leaf = slash ? slash + 1 : path;
    const size_t n = strlen(leaf);
    if (n == 0 || strcmp(leaf, ".") == 0 || strcmp(leaf, "..") == 0) {
        errno = EISDIR;
        return -1;
    }
    if (n > kRunnerNameMax) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(name, leaf, n + 1);
    char folders[kRunnerPathMax];
    if (const char* rel = below_exe_dir(path)) {
        const size_t len = static_cast<size_t>(leaf - rel);
        memcpy(folders, rel, len);
        folders[len] = 0;
        const int dir = open_exe_dir();
        return dir < 0 ? -1 : walk_folders(dir, folders);
    }
    // Elsewhere (a path given on the command line or in the environment):
    // the folder as its user named it.
    if (!slash) return open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const size_t len = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (len >= sizeof folders) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(folders, path, len);
    folders[len] = 0;
    return open(folders, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int runner_folder_is_exe_dir(int dir) { return is_exe_dir(dir) ? 1 : 0; }

int runner_may_write_at(int dir, const char* name, RunnerOwnName own) {
    if (is_exe_dir(dir)) {
        for (int k = 0; k < RUNNER_OWN_COUNT; ++k) {
            const auto which = static_cast<RunnerOwnName>(k);
            const char* own_name = runner_own_name(which);
            if (which != own && *own_name && strcmp(name, own_name) == 0) {
                errno = EPERM;
                return 0;
            }
        }
    }
    struct stat st;
    if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && is_protected_identity(st)) {
        errno = EPERM;
        return 0;
    }
    return 1;
}

namespace {

int fail_with(int fd, int err) {
    if (fd >= 0) close(fd);
    errno = err;
    return -1;
}

FILE* fail_file(int fd, int err) {
    fail_with(fd, err);
    return nullptr;
}

// An open descriptor of a regular file with no other name, checked before
// anything is written; takes `fd` over (-1 with errno when refused).
int checked_output(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return fail_with(fd, errno);
    if (!S_ISREG(st.st_mode)) return fail_with(fd, EINVAL);
    if (is_protected_identity(st)) return fail_with(fd, EPERM);
    if (st.st_nlink > 1) return fail_with(fd, EMLINK);
    return fd;
}

void clear_nonblock(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// A descriptor opened for reading, looked at before anything is read: a
// regular file of at most `max_bytes` becomes a stream (`mode`); a folder
// is refused with EISDIR, a FIFO with `fifo_errno`, anything else with
// EINVAL, a larger file with EFBIG. Takes `fd` over.
FILE* checked_input(int fd, const char* mode, long long max_bytes, int fifo_errno) {
    struct stat st;
    if (fstat(fd, &st) != 0) return fail_file(fd, errno);
    if (S_ISDIR(st.st_mode)) return fail_file(fd, EISDIR);
    if (S_ISFIFO(st.st_mode)) return fail_file(fd, fifo_errno);
    if (!S_ISREG(st.st_mode)) return fail_file(fd, EINVAL);
    if (max_bytes >= 0 && st.st_size > max_bytes) return fail_file(fd, EFBIG);
    clear_nonblock(fd);
    FILE* f = fdopen(fd, mode);
    if (!f) close(fd);
    return f;
}

}  // namespace

FILE* runner_open_output(const char* path, const char* mode, RunnerOwnName own) {
    if (!path || !mode) {
        errno = ENOENT;
        return nullptr;
    }
    const bool append = mode[0] == 'a';
    if (!append && mode[0] != 'w') {
        errno = EINVAL;
        return nullptr;
    }
    char name[kRunnerNameMax + 1];
    const int dir = runner_open_folder(path, name);
    if (dir < 0) return nullptr;
    if (!runner_may_write_at(dir, name, own)) {
        close(dir);
        errno = EPERM;
        return nullptr;
    }
    // Never through a link, and without blocking: a FIFO with no reader
    // fails at once (ENXIO), one with a reader is refused below, and a
    // device is never opened for long. Nothing is truncated before the file
    // is known to be a regular one with no second name.
    int fd = openat(dir, name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0),
                    0666);
    const int open_errno = errno;
    close(dir);
    if (fd < 0) {
        errno = open_errno;
        return nullptr;
    }
    fd = checked_output(fd);
    if (fd < 0) return nullptr;
    clear_nonblock(fd);
    if (!append && ftruncate(fd, 0) != 0) return fail_file(fd, errno);
    FILE* f = fdopen(fd, append ? "a" : "w");
    if (!f) close(fd);
    return f;
}

FILE* runner_open_regular(const char* path, const char* mode, long long max_bytes) {
    if (!path) {
        errno = ENOENT;
        return nullptr;
    }
    // Opened without blocking, so that a FIFO with no writer or a device
    // does not hold the program up; looked at before anything is read. A
    // read follows the path as it is named (an image, a script or the
    // settings may well be reached through a link); the paths a tool names
    // have passed runner_confined_path first.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return checked_input(fd, mode, max_bytes, EINVAL);
}

FILE* runner_open_named_input(const char* path, const char* mode, long long max_bytes) {
    if (!path) {
        errno = ENOENT;
        return nullptr;
    }
    if (!below_exe_dir(path)) return runner_open_regular(path, mode, max_bytes);
    char name[kRunnerNameMax + 1];
    const int dir = runner_open_folder(path, name);
    if (dir < 0) return nullptr;
    // The file itself is never followed either: a link there fails with
    // ELOOP. A FIFO is opened without blocking and refused below.
    const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int open_errno = errno;
    close(dir);
    if (fd < 0) return fail_file(-1, open_errno);
    return checked_input(fd, mode, max_bytes, ESPIPE);
}

const char* runner_unread_reason(int err) {
    switch (err) {
    case ENOENT: return "no such file";
    case EISDIR: return "a folder";
    case ESPIPE: return "a FIFO";
    case ELOOP: return "a symbolic link";
    case EINVAL: return "not a regular file";
    default: return strerror(err);
    }
}

void runner_report_unread(const char* tag, const char* path, long long max_bytes) {
    const int err = errno;
    if (err == ENOENT) return;
    char why[128];
    if (err == EFBIG) snprintf(why, sizeof why, "larger than %lld bytes", max_bytes);
    else if (err == EINVAL) snprintf(why, sizeof why, "not a regular file");
    else snprintf(why, sizeof why, "%s", strerror(err));
    fprintf(stderr, "%s %s not read: %s\n", tag, path ? path : "", why);
}

const char* runner_last_file_error() { return s_file_error; }

void runner_clear_file_error() { s_file_error[0] = 0; }

void runner_note_file_error(const char* what, const char* name, int err) {
    runner_note_file_error_text(what, name, strerror(err));
}

void runner_note_file_error_text(const char* what, const char* name, const char* text) {
    snprintf(s_file_error, sizeof s_file_error, "%s %s: %s", what, name ? name : "", text);
}
