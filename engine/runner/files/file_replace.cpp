// Atomic replacement of a file: write a temporary beside it, flush and sync
// it, then rename it over the target. A full disk or any write error leaves
// the target as it was and removes the temporary; a run killed while it
// writes leaves a temporary that nobody holds, which a later start removes
// (runner_remove_stale_temporaries), never a damaged target. Both
// names are used relative to their folder, opened once, so that nothing
// renamed or linked into the path while the file is written can move the
// write or the rename to another folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_replace.h"
#include "util/fnv1a64.h"

namespace {

constexpr char kTmpInfix[] = ".tmp.";
constexpr size_t kMarkDigits = 8;
// Marks a target may have: two runs writing one file at the same moment each
// take one, and a temporary another writer holds is passed over.
constexpr uint32_t kMarks = 16;

// The mark of the temporary number `k` of the file `name`: a hash that only
// this program puts after ".tmp.", so that a file of that form is known for
// one of its temporaries and nothing else.
uint32_t temporary_mark(const char* name, size_t len, uint32_t k) {
    static constexpr char kKey[] = "brmk temporary";
    uint64_t h = fnv1a64_update(kFnv1a64Basis, kKey, sizeof kKey);
    h = fnv1a64_update(h, name, len);
    h = fnv1a64_le(h, k, 4);
    return static_cast<uint32_t>(h) ^ static_cast<uint32_t>(h >> 32);
}

void close_fd(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

void close_dir(RunnerFileReplace* r) {
    close_fd(&r->dir);
    close_fd(&r->lock);
}

// Whether the temporary just made as `fd` is this writer's under `name`:
// locked by it, and still the file of that name. A clean-up of another
// start may find the file before its lock is taken; one that it holds, or
// has removed (its name then gone or another file's), is left to it. A file
// system without locks is written all the same.
bool held_under_name(int dir, const char* name, int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    struct stat mine, named;
    return fstat(fd, &mine) == 0 && fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

// Creates the temporary "<name>.tmp.<mark>" with the first of the marks
// whose name is free, and locks it. Whatever already has one of these
// names (a user's file, a link planted there, a temporary another run
// holds) is never removed, followed or written. The folder is held shared
// while the temporary is made, so that no clean-up begins meanwhile, but
// only when that can be had at once: whoever else holds the folder (a
// clean-up, or any other program) never makes a save wait, and
// held_under_name keeps the writer and a clean-up apart without it. The
// descriptor, or -1 with errno.
int create_temporary(RunnerFileReplace* r) {
    const bool held = flock(r->dir, LOCK_SH | LOCK_NB) == 0;
    int fd = -1;
    int err = EEXIST;
    for (uint32_t k = 0; k < kMarks && fd < 0; ++k) {
        const int n = std::snprintf(r->tmp_name, sizeof r->tmp_name, "%s%s%08x", r->name, kTmpInfix,
                                    temporary_mark(r->name, std::strlen(r->name), k));
        if (n < 0 || static_cast<size_t>(n) >= sizeof r->tmp_name) {
            err = ENAMETOOLONG;
            break;
        }
        fd = openat(r->dir, r->tmp_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        err = errno;
        if (fd < 0 && err != EEXIST) break;
        if (fd >= 0 && !held_under_name(r->dir, r->tmp_name, fd)) {
            close(fd);
            fd = -1;
            err = EEXIST;
        }
    }
    // The lock stays with this descriptor's twin until the temporary is
    // renamed or removed, after the stream itself is closed.
    if (fd >= 0) r->lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held) flock(r->dir, LOCK_UN);
    errno = err;
    return fd;
}

bool is_mark_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool runner_is_temporary_name(const char* name) {
    const size_t n = std::strlen(name);
    const size_t tail = sizeof kTmpInfix - 1 + kMarkDigits;
    if (n <= tail) return false;
    const size_t base = n - tail;
    if (std::memcmp(name + base, kTmpInfix, sizeof kTmpInfix - 1) != 0) return false;
    const char* digits = name + n - kMarkDigits;
    for (size_t i = 0; i < kMarkDigits; ++i) {
        if (!is_mark_digit(digits[i])) return false;
    }
    char want[kMarkDigits + 1];
    for (uint32_t k = 0; k < kMarks; ++k) {
        std::snprintf(want, sizeof want, "%08x", temporary_mark(name, base, k));
        if (std::memcmp(digits, want, kMarkDigits) == 0) return true;
    }
    return false;
}

int runner_remove_stale_temporaries(const char* folder) {
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    // Held exclusively while looking, so that two starts never clean one
    // folder at once and no writer makes a temporary meanwhile. Never
    // waited for: a folder that another program holds keeps its
    // temporaries until a later start finds it free.
    if (flock(dir, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(dir);
        return err == EWOULDBLOCK ? kRunnerFolderBusy : 0;
    }
    const int listing = fcntl(dir, F_DUPFD_CLOEXEC, 0);
    DIR* d = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!d) {
        if (listing >= 0) close(listing);
        close(dir);
        return -1;
    }
    int removed = 0;
    while (const dirent* e = readdir(d)) {
        if (!runner_is_temporary_name(e->d_name)) continue;
        struct stat named;
        if (fstatat(dir, e->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_nlink != 1 || !runner_may_write_at(dir, e->d_name, RUNNER_OWN_NONE))
            continue;
        const int fd = openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened, still;
        // Only the very file looked at, only when no writer holds it, and
        // only while its name is still that file's (a writer that made it
        // and lost it to this clean-up, or let it go, has moved on).
        if (fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && fstatat(dir, e->d_name, &still, AT_SYMLINK_NOFOLLOW) == 0 &&
            still.st_dev == opened.st_dev && still.st_ino == opened.st_ino && unlinkat(dir, e->d_name, 0) == 0)
            removed += 1;
        close(fd);
    }
    closedir(d);
    close(dir);
    return removed;
}

FILE* runner_file_replace_begin(RunnerFileReplace* r, const char* path, RunnerOwnName own) {
    r->file = nullptr;
    r->lock = -1;
    r->name[0] = 0;
    r->tmp_name[0] = 0;
    r->dir = runner_open_folder(path, r->name);
    if (r->dir < 0) {
        runner_note_file_error("cannot open the folder of", path, errno);
        return nullptr;
    }
    if (!runner_may_write_at(r->dir, r->name, own)) {
        runner_note_file_error("refused to replace", r->name, errno);
        close_dir(r);
        return nullptr;
    }
    const int fd = create_temporary(r);
    if (fd < 0) {
        runner_note_file_error("cannot create a temporary file for", r->name, errno);
        r->tmp_name[0] = 0;
        close_dir(r);
        return nullptr;
    }
    r->file = fdopen(fd, "wb");
    if (!r->file) {
        runner_note_file_error("cannot write", r->tmp_name, errno);
        close(fd);
        unlinkat(r->dir, r->tmp_name, 0);
        r->tmp_name[0] = 0;
        close_dir(r);
    }
    return r->file;
}

namespace {

bool same_inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the temporary's name still leads to the file this writer made
// (its lock's twin): nothing else is ever renamed into place.
bool temporary_still_ours(const RunnerFileReplace* r) {
    if (r->lock < 0) return true;
    struct stat mine, named;
    return fstat(r->lock, &mine) == 0 && fstatat(r->dir, r->tmp_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_inode(mine, named);
}

// A file system that cannot rename in these ways says so (EINVAL); the
// plain rename is then all there is.
bool unsupported(int err) { return err == EINVAL || err == ENOSYS || err == ENOTSUP; }

enum class Placed { kDone, kKept, kFailed };

Placed rename_failed(const RunnerFileReplace* r) {
    runner_note_file_error("could not replace", r->name, errno);
    return Placed::kFailed;
}

Placed plain_rename(const RunnerFileReplace* r) {
    return renameat(r->dir, r->tmp_name, r->dir, r->name) == 0 ? Placed::kDone : rename_failed(r);
}

// Puts the temporary at the target's name. Without a check whatever is
// there is replaced. With one, a free name is taken only while it is free
// (RENAME_NOREPLACE), and a file there only when the check takes it: the
// two are swapped in one step (RENAME_EXCHANGE) and what was swapped out
// is removed only when it is the file the check looked at. Anything else,
// put there between the look and the swap (another run saving to the same
// name, say), is swapped back and looked at in its turn: kept when the
// check refuses it, replaced when it takes it. The look is made here, in
// the folder of the rename, after the data is on the disk.
Placed place(RunnerFileReplace* r, const RunnerReplaceCheck* check) {
    if (!check) return plain_rename(r);
    // Each attempt that does not place the file found another file put at
    // the name since its look; a few are plenty for writers that each put
    // their file there once.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (renameat2(r->dir, r->tmp_name, r->dir, r->name, RENAME_NOREPLACE) == 0) return Placed::kDone;
        const bool exchange = errno == EEXIST;
        if (!exchange && !unsupported(errno)) return rename_failed(r);
        struct stat seen{};
        if (!check->may_replace(r->dir, r->name, &seen, check->ctx)) return Placed::kKept;
        if (seen.st_ino == 0) continue;  // gone since: the free name again
        if (!exchange) return plain_rename(r);
        if (renameat2(r->dir, r->tmp_name, r->dir, r->name, RENAME_EXCHANGE) != 0)
            return unsupported(errno) ? plain_rename(r) : rename_failed(r);
        struct stat out;
        if (fstatat(r->dir, r->tmp_name, &out, AT_SYMLINK_NOFOLLOW) == 0 && same_inode(out, seen)) {
            unlinkat(r->dir, r->tmp_name, 0);
            return Placed::kDone;
        }
        if (renameat2(r->dir, r->tmp_name, r->dir, r->name, RENAME_EXCHANGE) != 0) {
            // Both files are still there: the new one at the name, what was
            // put there under the temporary's name, said so that it can be
            // taken back.
            char text[kRunnerNameMax + 64];
            std::snprintf(text, sizeof text, "what was put there is now %s", r->tmp_name);
            runner_note_file_error_text("could not give back", r->name, text);
            return Placed::kFailed;
        }
    }
    runner_note_file_error_text("kept what is at", r->name,
                                "files were put there again and again while it was written");
    return Placed::kKept;
}

}  // namespace

int runner_file_replace_commit(RunnerFileReplace* r, const RunnerReplaceCheck* check) {
    if (!r->file) return 0;
    FILE* f = r->file;
    r->file = nullptr;
    const char* failed = nullptr;
    int err = 0;
    auto fail = [&](const char* what) {
        failed = what;
        err = errno;
    };
    if (std::fflush(f) != 0 || std::ferror(f)) fail("could not write");
    else if (fsync(fileno(f)) != 0) fail("could not sync");
    if (std::fclose(f) != 0 && !failed) fail("could not write");
    if (!failed && !temporary_still_ours(r)) {
        // Another program removed the temporary (nothing of it is left to
        // remove), or the folder with it.
        const bool folder_gone = runner_file_replace_folder_removed(r);
        runner_note_file_error_text("lost the temporary of", r->name,
                                    folder_gone ? "its folder was removed while it was written"
                                                : "another program removed or replaced it");
        close_dir(r);
        return 0;
    }
    // While the names are swapped, what was at the target lies under the
    // temporary's name for a moment: the folder is held shared meanwhile,
    // when that can be had at once, so that no start's clean-up looks at it
    // then (a clean-up holds the folder exclusively).
    const bool held = !failed && check && flock(r->dir, LOCK_SH | LOCK_NB) == 0;
    const Placed placed = failed ? Placed::kFailed : place(r, check);
    if (held) flock(r->dir, LOCK_UN);
    if (placed != Placed::kDone) {
        if (failed) runner_note_file_error(failed, r->name, err);
        if (temporary_still_ours(r)) unlinkat(r->dir, r->tmp_name, 0);
        close_dir(r);
        return 0;
    }
    // Makes the rename itself durable; failure here does not undo it.
    fsync(r->dir);
    close_dir(r);
    return 1;
}

bool runner_file_replace_folder_removed(const RunnerFileReplace* r) {
    struct stat st;
    return r->dir >= 0 && fstat(r->dir, &st) == 0 && st.st_nlink == 0;
}

void runner_file_replace_abort(RunnerFileReplace* r) {
    const int why = errno;
    if (r->file) {
        runner_note_file_error("could not write", r->name, why);
        std::fclose(r->file);
    }
    r->file = nullptr;
    if (r->dir >= 0 && r->tmp_name[0]) unlinkat(r->dir, r->tmp_name, 0);
    close_dir(r);
}

int runner_file_replace_bytes(const char* path, const void* data, size_t size) {
    RunnerFileReplace r;
    FILE* f = runner_file_replace_begin(&r, path);
    if (!f) return 0;
    if (size && std::fwrite(data, 1, size, f) != size) {
        runner_file_replace_abort(&r);
        return 0;
    }
    return runner_file_replace_commit(&r);
}
