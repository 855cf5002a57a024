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

}  // namespace

const char* runner_set_exe_dir(const char* argv0) {
    const char* app = getenv("APPIMAGE");
    if (app && *app && set_dir_from(app)) return s_exe_dir;
    char self[kRunnerPathMax];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self);
    if (n > 0 && static_cast<size_t>(n) < sizeof self) {
        self[n] = 0;
        if (set_dir_from(self)) return s_exe_dir;
    }
    if (!argv0 || !set_dir_from(argv0)) strcpy(s_exe_dir, "./");
    return s_exe_dir;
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

bool has_dotdot_part(const char* p) {
    for (const char* c = p; *c;) {
        const char* end = strchr(c, '/');
        const size_t n = end ? static_cast<size_t>(end - c) : strlen(c);
        if (n == 2 && c[0] == '.' && c[1] == '.') return true;
        if (!end) break;
        c = end + 1;
    }
    return false;
}

const char* refuse_path(char* why, size_t cap, const char* text) {
    if (why && cap) snprintf(why, cap, "%s", text);
    return nullptr;
}

// The real path of the deepest part of `path` that exists: `path` itself,
// or it with its last components taken off (they do not exist, so no link
// among them can lead anywhere). False when none resolves.
bool deepest_real(const char* path, char* real) {
    char probe[kRunnerPathMax];
    snprintf(probe, sizeof probe, "%s", path);
    for (;;) {
        if (realpath(probe, real)) return true;
        if (errno != ENOENT && errno != ENOTDIR) return false;
        char* slash = strrchr(probe, '/');
        if (!slash) return false;
        if (slash == probe) {
            probe[1] = 0;  // the root itself
            continue;
        }
        *slash = 0;
    }
}

}  // namespace

const char* runner_confined_path(const char* path, char* buf, size_t cap, char* why, size_t why_cap) {
    if (!path || !*path) return refuse_path(why, why_cap, "is empty");
    if (has_dotdot_part(path)) return refuse_path(why, why_cap, "has a '..' part");
    const char* full = resolve_runner_path(path, buf, cap);
    if (!full) return refuse_path(why, why_cap, "is too long");
    char root[PATH_MAX], real[PATH_MAX];
    if (!realpath(s_exe_dir, root)) return refuse_path(why, why_cap, "cannot be checked (the executable's folder)");
    if (!deepest_real(full, real)) return refuse_path(why, why_cap, "cannot be checked");
    const size_t n = strlen(root);
    const bool inside = strncmp(real, root, n) == 0 && (real[n] == 0 || real[n] == '/' || (n == 1 && root[0] == '/'));
    if (!inside) return refuse_path(why, why_cap, "leads outside the executable's folder");
    if (full != buf) {
        // An absolute path inside the folder is used as it is.
        if (strlen(full) >= cap) return refuse_path(why, why_cap, "is too long");
        memmove(buf, full, strlen(full) + 1);
    }
    return buf;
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
    for (int i = 0; i < s_protected_count; ++i) {
        const ProtectedFile& p = s_protected[i];
        if (p.known && p.dev == target.st_dev && p.ino == target.st_ino) return 1;
        // The file the path names now: settings.ini may have been written
        // since start-up, which gives it a new inode.
        struct stat now;
        if (stat(p.path, &now) == 0 && now.st_dev == target.st_dev && now.st_ino == target.st_ino) return 1;
    }
    return 0;
}

FILE* runner_open_output(const char* path, const char* mode) {
    if (!path || !mode) {
        errno = ENOENT;
        return nullptr;
    }
    const bool append = mode[0] == 'a';
    if (!append && mode[0] != 'w') {
        errno = EINVAL;
        return nullptr;
    }
    if (runner_file_is_protected(path)) {
        errno = EPERM;
        return nullptr;
    }
    // Never through a link, and without blocking: a FIFO with no reader
    // fails at once (ENXIO), one with a reader is refused below, and a
    // device is never opened for long. Nothing is truncated before the file
    // is known to be a regular one.
    const int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0), 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!append && ftruncate(fd, 0) != 0) {
        const int why = errno;
        close(fd);
        errno = why;
        return nullptr;
    }
    FILE* f = fdopen(fd, append ? "a" : "w");
    if (!f) close(fd);
    return f;
}

FILE* runner_open_regular(const char* path, const char* mode) {
    if (!path) {
        errno = ENOENT;
        return nullptr;
    }
    // Opened without blocking, so that a FIFO with no writer or a device
    // does not hold the program up; looked at before anything is read.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = why;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = fdopen(fd, mode);
    if (!f) close(fd);
    return f;
}
