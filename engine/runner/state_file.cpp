// Saving and loading one state file. Both run between ticks on the
// scheduler context, so the portable sections and the rollback trailer
// describe the same moment.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio.h"
#include "event_queue.h"
#include "game_spec.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "local_states.h"
#include "rb_state.h"
#include "runner_output.h"
#include "runner_paths.h"
#include "sn76489.h"
#include "state_file.h"
#include "ym2612.h"

namespace {

constexpr char kTrailerMagic[8] = {'C', 'F', 'B', 'R', 'B', '1', 0, 0};
constexpr uint64_t kTrailerMax = 0x20000000;  // 512 MiB
constexpr size_t kRamBytes = 65536;

// The adapter may declare states unavailable; null when they are available.
const char* unavailable_reason() {
    return g_game_spec.state_unavailable_reason ? g_game_spec.state_unavailable_reason() : nullptr;
}

int write_portable_sections(FILE* f) {
    return std::fwrite(kStateFileMagic, sizeof kStateFileMagic, 1, f) == 1 && glue_save_state(f) &&
           std::fwrite(g_ram, kRamBytes, 1, f) == 1 && machine_save_state(f) && ym2612_save_state(f) &&
           psg_save_state(f);
}

// The rollback trailer. A blob that cannot be made leaves the file without
// one (it then loads with the portable resume); 0 only on a write error.
int write_trailer(FILE* f) {
    size_t bound = genesis_rb_bound();
    void* blob = std::malloc(bound);
    uint64_t len = blob ? genesis_rb_save(blob, bound) : 0;
    int ok = 1;
    if (len != 0) {
        ok = std::fwrite(kTrailerMagic, sizeof kTrailerMagic, 1, f) == 1 && std::fwrite(&len, 8, 1, f) == 1 &&
             std::fwrite(blob, len, 1, f) == 1;
    }
    std::free(blob);
    return ok;
}

// Reads the portable sections straight into the live machine; 0 when one is
// short or refused.
int read_portable_sections(FILE* f) {
    glue_load_state(f);  // unchecked: a file cut short shows at the next read
    return std::fread(g_ram, kRamBytes, 1, f) == 1 && machine_load_state(f) && ym2612_load_state(f) &&
           psg_load_state(f);
}

// Reads the optional trailer to the end of the file: 1 with *blob (malloc,
// or null when the file has none or its length is 0) and *len; 0 when the
// trailer is damaged or anything follows it.
int read_trailer(FILE* f, void** blob, uint64_t* len) {
    *blob = nullptr;
    *len = 0;
    char magic[8];
    size_t got = std::fread(magic, 1, sizeof magic, f);
    if (got != 0) {
        if (got != sizeof magic || std::memcmp(magic, kTrailerMagic, sizeof magic) != 0) return 0;
        uint64_t n = 0;
        if (std::fread(&n, 8, 1, f) != 1 || n > kTrailerMax) return 0;
        if (n != 0) {
            void* p = std::malloc(n);
            if (!p) return 0;
            if (std::fread(p, 1, n, f) != n) {
                std::free(p);
                return 0;
            }
            *blob = p;
            *len = n;
        }
    }
    if (std::fgetc(f) != EOF || std::ferror(f)) {
        std::free(*blob);
        *blob = nullptr;
        return 0;
    }
    return 1;
}

// Restarts the game fiber at the adapter's resume address for the loaded
// RAM, since the file's execution state is not usable here.
void portable_resume() {
    audio_event_queue_reset();
    if (g_game_spec.portable_load_fixup) g_game_spec.portable_load_fixup();
    uint32_t pc = 0;
    if (g_game_spec.save_resume_pc) pc = g_game_spec.save_resume_pc(glue_peek8(g_game_layout.game_mode_addr));
    if (pc == 0) pc = g_game_spec.resume_main_loop_pc;
    if (pc != 0) glue_restart_game_fiber(pc);
}

// Puts the machine back as it was before the load began.
void restore_backup(const void* backup, size_t len) {
    if (!genesis_rb_load(backup, len)) {
        std::fputs("[LOAD] fatal: could not restore pre-load state\n", stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
}

}  // namespace

int runner_save_state_file(const char* path) {
    char buf[kRunnerPathMax];
    const char* full = resolve_runner_path(path, buf, sizeof buf);
    if (full) return runner_save_state_at(full);
    std::fprintf(stderr, "[SAVE] failed to open %s\n", path ? path : "");
    return 0;
}

int runner_save_state_at(const char* full) {
    if (const char* why = unavailable_reason()) {
        std::fprintf(stderr, "[SAVE] unavailable: %s\n", why);
        return 0;
    }
    char why[160];
    if (!runner_output_allowed(RUNNER_FILE_STATE, full, why, sizeof why)) {
        std::fprintf(stderr, "[SAVE] refused %s: the path %s\n", full, why);
        return 0;
    }
    RunnerFileReplace out;
    FILE* f = runner_file_replace_begin(&out, full);
    if (!f) {
        std::fprintf(stderr, "[SAVE] failed to open %s\n", full);
        return 0;
    }
    if (!write_portable_sections(f) || !write_trailer(f)) {
        runner_file_replace_abort(&out);
        std::fprintf(stderr, "[SAVE] failed while writing %s\n", full);
        return 0;
    }
    if (!runner_file_replace_commit(&out)) {
        std::fprintf(stderr, "[SAVE] failed while writing %s\n", full);
        return 0;
    }
    std::fprintf(stderr, "[SAVE] saved %s\n", full);
    return 1;
}

int runner_load_state_file(const char* path) {
    char buf[kRunnerPathMax];
    const char* full = resolve_runner_path(path, buf, sizeof buf);
    if (full) return runner_load_state_at(full);
    std::fprintf(stderr, "[LOAD] empty/missing %s\n", path ? path : "");
    return 0;
}

int runner_load_state_at(const char* full) {
    if (const char* why = unavailable_reason()) {
        std::fprintf(stderr, "[LOAD] unavailable: %s\n", why);
        return 0;
    }
    // A FIFO or a device is never waited on, nor read.
    FILE* f = runner_open_regular(full, "rb");
    if (!f) {
        std::fprintf(stderr, "[LOAD] empty/missing %s\n", full);
        return 0;
    }
    char magic[8];
    if (std::fread(magic, 1, sizeof magic, f) != sizeof magic || std::memcmp(magic, kStateFileMagic, sizeof magic) != 0) {
        std::fprintf(stderr, "[LOAD] %s is not an own-backend save (old format?)\n", full);
        std::fclose(f);
        return 0;
    }
    size_t bound = genesis_rb_bound();
    void* backup = std::malloc(bound);
    size_t backup_len = backup ? genesis_rb_save(backup, bound) : 0;
    if (backup_len == 0) {
        std::fclose(f);
        std::free(backup);
        std::fprintf(stderr, "[LOAD] could not preserve current state: %s\n", full);
        return 0;
    }

    void* blob = nullptr;
    uint64_t blob_len = 0;
    bool ok = read_portable_sections(f) && read_trailer(f, &blob, &blob_len);
    std::fclose(f);
    if (!ok) {
        restore_backup(backup, backup_len);
        std::free(backup);
        std::fprintf(stderr, "[LOAD] failed/truncated %s\n", full);
        return 0;
    }
    std::free(backup);

    // The blob resumes the fiber exactly, but only in the process that
    // wrote it; a blob it refuses has changed nothing, and the portable
    // sections already loaded describe the same moment.
    bool exact = blob && genesis_rb_load(blob, blob_len);
    std::free(blob);
    if (exact) std::fputs("[LOAD] exact fiber resume\n", stderr);
    else portable_resume();

    std::fprintf(stderr, "[LOAD] loaded %s\n", full);
    genesis_local_states_clear();
    if (g_game_spec.on_state_loaded) g_game_spec.on_state_loaded();
    audio_discard_playback();
    return 1;
}
