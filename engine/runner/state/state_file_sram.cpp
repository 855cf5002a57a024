// The cartridge's battery RAM on disk: read once at start-up, watched every
// frame, written 30 frames after the last change (so a burst of writes is
// saved once), at shutdown and before an input-script exit.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "state_file.h"
#include "files/file_replace.h"
#include "files/runner_paths.h"
#include "m68k/game_spec.h"
#include "machine/genesis_bus.h"
#include "machine/genesis_machine.h"
#include "util/fnv1a64.h"

namespace {

int s_sram_active;       // the cartridge has SRAM
char s_sram_path[kRunnerPathMax];
uint64_t s_sram_hash;    // FNV-1a 64 of the SRAM at the last check
int s_sram_dirty;
uint32_t s_sram_dirty_at;  // pass number of the last change

// The file at s_sram_path had the wrong size: it is someone else's (another
// image's, or damaged), so it is kept under a backup name before the first
// flush replaces it.
int s_sram_foreign;

// Failed flushes: reported once until a flush succeeds again, and the watch
// waits longer after each one instead of retrying every frame.
constexpr uint32_t kRetryFirst = 60;
constexpr uint32_t kRetryMax = 3600;
int s_sram_failing;
uint32_t s_sram_retry_at;
uint32_t s_sram_backoff = kRetryFirst;
uint32_t s_sram_watch_frame;  // the pass number the watch last saw

constexpr uint32_t kFlushDelay = 29;  // flush once more than 29 passes passed since the change

uint8_t* sram_bytes() { return gbus_sram_buffer(&g_machine.bus); }
size_t sram_size() { return gbus_sram_size(&g_machine.bus); }

uint64_t sram_hash() { return fnv1a64_update(kFnv1a64Basis, sram_bytes(), sram_size()); }

// "<image base name without its last extension>.srm", at most 255 characters.
void sram_file_name(const char* image_path, char* name, size_t cap) {
    const char* base = image_path ? image_path : "";
    for (const char* p = base; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    size_t stem = std::strlen(base);
    if (const char* dot = std::strrchr(base, '.')) stem = static_cast<size_t>(dot - base);
    if (stem > 251) stem = 251;
    std::snprintf(name, cap, "%.*s.srm", static_cast<int>(stem), base);
}

enum class FlushFailure { Open, Write, KeepForeign };

void flush_failed(FlushFailure why) {
    if (!s_sram_failing) {
        switch (why) {
            case FlushFailure::Open: std::fprintf(stderr, "[SRAM] flush failed to open %s\n", s_sram_path); break;
            case FlushFailure::Write: std::fprintf(stderr, "[SRAM] atomic flush failed: %s\n", s_sram_path); break;
            case FlushFailure::KeepForeign:
                std::fprintf(stderr, "[SRAM] could not keep the earlier %s under a backup name; not replacing it\n",
                             s_sram_path);
                break;
        }
    }
    s_sram_failing = 1;
    s_sram_retry_at = s_sram_watch_frame + s_sram_backoff;
    s_sram_backoff = s_sram_backoff * 2 > kRetryMax ? kRetryMax : s_sram_backoff * 2;
}

// Moves the foreign file out of the way under the first free name of
// "<path>.bak", "<path>.bak1" ... "<path>.bak9"; 1 when it is safe now to
// write the path.
int keep_foreign_file() {
    if (access(s_sram_path, F_OK) != 0) return 1;  // gone meanwhile: nothing to keep
    char backup[sizeof s_sram_path + 8];
    for (int i = 0; i < 10; ++i) {
        if (i == 0) std::snprintf(backup, sizeof backup, "%s.bak", s_sram_path);
        else std::snprintf(backup, sizeof backup, "%s.bak%d", s_sram_path, i);
        if (access(backup, F_OK) == 0) continue;
        if (std::rename(s_sram_path, backup) != 0) return 0;
        std::fprintf(stderr, "[SRAM] kept the earlier %s as %s before replacing it\n", s_sram_path, backup);
        return 1;
    }
    return 0;
}

}  // namespace

void runner_sram_claim_name(const char* image_path) {
    char name[256];
    sram_file_name(image_path, name, sizeof name);
    runner_set_sram_name(name);
}

void runner_sram_setup(const char* image_path) {
    GenesisBus* bus = &g_machine.bus;
    gbus_sram_setup(bus);
    gbus_sram_set_geometry(bus, g_game_spec.sram_start, g_game_spec.sram_end);
    s_sram_active = 0;
    s_sram_dirty = 0;
    s_sram_foreign = 0;
    s_sram_failing = 0;
    s_sram_backoff = kRetryFirst;
    runner_sram_claim_name(image_path);
    size_t size = sram_size();
    if (size == 0) return;

    char name[256];
    sram_file_name(image_path, name, sizeof name);
    if (!exe_relative(name, s_sram_path, sizeof s_sram_path)) {
        std::fprintf(stderr, "[SRAM] no room for the save file's path (%s); SRAM is not kept\n", name);
        return;
    }
    s_sram_active = 1;
    // A regular file only, opened without waiting on it: a FIFO of that name
    // must not hold the start-up.
    if (FILE* f = runner_open_regular(s_sram_path, "rb")) {
        long file_size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
        std::rewind(f);
        if (file_size == static_cast<long>(size)) {
            size_t got = std::fread(sram_bytes(), 1, size, f);
            std::fprintf(stderr, "[SRAM] loaded %zu/%zu bytes from %s\n", got, static_cast<size_t>(file_size),
                         s_sram_path);
        } else {
            std::fprintf(stderr,
                         "[SRAM] IGNORING %s \xE2\x80\x94 file %ld B != cart SRAM %zu B "
                         "(truncated/oversized/foreign); starting fresh\n",
                         s_sram_path, file_size, size);
            s_sram_foreign = 1;
        }
        std::fclose(f);
    } else if (errno == ENOENT) {
        std::fprintf(stderr, "[SRAM] no save file yet (%s) \xE2\x80\x94 starting fresh\n", s_sram_path);
    } else {
        runner_report_unread("[SRAM]", s_sram_path, kRunnerAnySize);
    }
    s_sram_hash = sram_hash();
    s_sram_dirty = 0;
}

void runner_sram_watch(uint32_t frame) {
    if (!s_sram_active) return;
    s_sram_watch_frame = frame;
    uint64_t h = sram_hash();
    if (h != s_sram_hash) {
        s_sram_hash = h;
        s_sram_dirty = 1;
        s_sram_dirty_at = frame;
        return;
    }
    if (!s_sram_dirty || frame - s_sram_dirty_at <= kFlushDelay) return;
    if (s_sram_failing && static_cast<int32_t>(frame - s_sram_retry_at) < 0) return;
    runner_sram_flush();
}

int runner_sram_active() { return s_sram_active; }

int runner_sram_dirty() { return s_sram_dirty; }

void runner_sram_flush() {
    if (!s_sram_active) return;
    if (s_sram_foreign) {
        if (!keep_foreign_file()) {
            flush_failed(FlushFailure::KeepForeign);
            return;
        }
        s_sram_foreign = 0;
    }
    RunnerFileReplace out;
    FILE* f = runner_file_replace_begin(&out, s_sram_path, RUNNER_OWN_SRAM);
    if (!f) {
        flush_failed(FlushFailure::Open);
        return;
    }
    size_t size = sram_size();
    if (std::fwrite(sram_bytes(), 1, size, f) != size) {
        runner_file_replace_abort(&out);
        flush_failed(FlushFailure::Write);
        return;
    }
    if (!runner_file_replace_commit(&out)) {
        flush_failed(FlushFailure::Write);
        return;
    }
    s_sram_dirty = 0;
    s_sram_failing = 0;
    s_sram_backoff = kRetryFirst;
    std::fprintf(stderr, "[SRAM] flushed %zu bytes to %s\n", size, s_sram_path);
}
