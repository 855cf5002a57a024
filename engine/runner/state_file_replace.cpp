// Atomic replacement of a file: write a temporary beside it, flush and sync
// it, then rename it over the target. A crash, a full disk or any write
// error at worst leaves a stray temporary, never a damaged target.
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "state_file.h"

namespace {

// Makes the rename itself durable; failure here does not undo it.
void sync_directory_of(const char* path) {
    char dir[kFileReplacePathMax];
    std::snprintf(dir, sizeof dir, "%s", path);
    char* slash = std::strrchr(dir, '/');
    if (slash == dir) slash[1] = 0;
    else if (slash) *slash = 0;
    else std::snprintf(dir, sizeof dir, ".");
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

FILE* runner_file_replace_begin(RunnerFileReplace* r, const char* path) {
    r->file = nullptr;
    r->tmp_path[0] = 0;
    size_t n = std::strlen(path);
    if (n >= sizeof r->path) return nullptr;
    std::memcpy(r->path, path, n + 1);
    // The temporary is always a file this call creates: "<path>.tmp" when
    // that name is free, else "<path>.tmp.<random>". Whatever already has
    // one of these names (a user's file, a link planted there, a temporary
    // left by a run that crashed) is never removed, followed or written.
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        if (attempt == 0) {
            std::snprintf(r->tmp_path, sizeof r->tmp_path, "%s.tmp", path);
        } else {
            uint32_t suffix = 0;
            if (getrandom(&suffix, sizeof suffix, 0) != static_cast<ssize_t>(sizeof suffix))
                suffix = static_cast<uint32_t>(getpid()) * 2654435761u + static_cast<uint32_t>(attempt);
            std::snprintf(r->tmp_path, sizeof r->tmp_path, "%s.tmp.%08x", path, suffix);
        }
        fd = open(r->tmp_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        r->tmp_path[0] = 0;
        return nullptr;
    }
    r->file = fdopen(fd, "wb");
    if (!r->file) {
        close(fd);
        std::remove(r->tmp_path);
        r->tmp_path[0] = 0;
    }
    return r->file;
}

int runner_file_replace_commit(RunnerFileReplace* r) {
    if (!r->file) return 0;
    FILE* f = r->file;
    r->file = nullptr;
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    ok = ok && fsync(fileno(f)) == 0;
    ok = (std::fclose(f) == 0) && ok;
    ok = ok && std::rename(r->tmp_path, r->path) == 0;
    if (!ok) {
        std::remove(r->tmp_path);
        return 0;
    }
    sync_directory_of(r->path);
    return 1;
}

void runner_file_replace_abort(RunnerFileReplace* r) {
    if (r->file) std::fclose(r->file);
    r->file = nullptr;
    if (r->tmp_path[0]) std::remove(r->tmp_path);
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
