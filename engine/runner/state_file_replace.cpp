// Atomic replacement of a file: write a temporary beside it, flush and sync
// it, then rename it over the target. A crash, a full disk or any write
// error at worst leaves a stray temporary, never a damaged target. Both
// names are used relative to their folder, opened once, so that nothing
// renamed or linked into the path while the file is written can move the
// write or the rename to another folder.
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "state_file.h"

namespace {

void close_dir(RunnerFileReplace* r) {
    if (r->dir >= 0) close(r->dir);
    r->dir = -1;
}

// Creates the temporary: "<name>.tmp" when that name is free, else
// "<name>.tmp.<random>". Whatever already has one of these names (a user's
// file, a link planted there, a temporary left by a run that crashed) is
// never removed, followed or written. The descriptor, or -1 with errno.
int create_temporary(RunnerFileReplace* r) {
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        int n;
        if (attempt == 0) {
            n = std::snprintf(r->tmp_name, sizeof r->tmp_name, "%s.tmp", r->name);
        } else {
            uint32_t suffix = 0;
            if (getrandom(&suffix, sizeof suffix, 0) != static_cast<ssize_t>(sizeof suffix))
                suffix = static_cast<uint32_t>(getpid()) * 2654435761u + static_cast<uint32_t>(attempt);
            n = std::snprintf(r->tmp_name, sizeof r->tmp_name, "%s.tmp.%08x", r->name, suffix);
        }
        if (n < 0 || static_cast<size_t>(n) >= sizeof r->tmp_name) {
            errno = ENAMETOOLONG;
            break;
        }
        fd = openat(r->dir, r->tmp_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

}  // namespace

FILE* runner_file_replace_begin(RunnerFileReplace* r, const char* path, RunnerOwnName own) {
    r->file = nullptr;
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

int runner_file_replace_commit(RunnerFileReplace* r) {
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
    if (!failed && renameat(r->dir, r->tmp_name, r->dir, r->name) != 0) fail("could not replace");
    if (failed) {
        runner_note_file_error(failed, r->name, err);
        unlinkat(r->dir, r->tmp_name, 0);
        close_dir(r);
        return 0;
    }
    // Makes the rename itself durable; failure here does not undo it.
    fsync(r->dir);
    close_dir(r);
    return 1;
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
