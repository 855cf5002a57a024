// Saving and loading one state file. Both run between ticks on the
// scheduler context, so the portable sections and the rollback trailer
// describe the same moment.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "local_states.h"
#include "rb_state.h"
#include "state_file.h"
#include "audio_out/audio.h"
#include "files/runner_output.h"
#include "files/runner_paths.h"
#include "files/file_replace.h"
#include "m68k/game_spec.h"
#include "m68k/genesis_runtime.h"
#include "machine/event_queue.h"
#include "machine/genesis_machine.h"
#include "sound/sn76489.h"
#include "sound/ym2612.h"
#include "util/crc32.h"
#include "util/le_bytes.h"

namespace {

constexpr char kTrailerMagic[8] = {'C', 'F', 'B', 'R', 'B', '1', 0, 0};
constexpr size_t kTrailerHead = 16;  // the magic and the blob's length
constexpr uint64_t kTrailerMax = 0x20000000;  // 512 MiB, the most the format allows
constexpr size_t kRamBytes = 65536;
// The room of the portable sections: some 160 KiB and the FM chip's state,
// which may take up to 1 MiB.
constexpr size_t kPortableRoom = 2u << 20;
// The footer: magic, u64 length, then the image's CRC-32 and the flags.
constexpr char kOriginMagic[8] = {'C', 'F', 'O', 'R', 'G', '1', 0, 0};
constexpr uint64_t kOriginBody = 8;
constexpr size_t kOriginSize = 16 + kOriginBody;
constexpr uint32_t kOriginResumable = 1;

// The most bytes a blob of a state file may declare: what a blob of this
// program can really hold (the game fiber's whole stack at most), and never
// more than the format allows.
uint64_t blob_most() {
    const uint64_t most = genesis_rb_bound_most();
    return most < kTrailerMax ? most : kTrailerMax;
}

// The most bytes a state file can have; a longer file declares more than
// its sections can hold, and is refused without being read.
uint64_t file_most() { return kPortableRoom + kTrailerHead + blob_most() + kOriginSize; }

int s_last_load_exact;

// The cartridge image as the runtime holds it.
uint32_t image_crc() { return crc32_update(0, g_rom, g_rom_size); }

// The address the portable resume restarts the game at for the work RAM
// `ram` (0: it does not restart the game fiber).
uint32_t portable_resume_pc(const uint8_t* ram) {
    const uint32_t mode_at = g_game_layout.game_mode_addr & 0xFFFFFF;
    const uint8_t mode = mode_at >= 0xFF0000 ? ram[mode_at & 0xFFFF] : 0;
    uint32_t pc = 0;
    if (g_game_spec.save_resume_pc) pc = g_game_spec.save_resume_pc(mode);
    if (pc == 0) pc = g_game_spec.resume_main_loop_pc;
    return pc;
}

// Whether the portable resume takes up the game that the work RAM `ram` and
// the stack pointer `sp` hold: the state itself says where the game stood.
bool stack_takes_up(const uint8_t* ram, uint32_t sp) {
    return glue_stack_resumable_at(ram, sp, portable_resume_pc(ram)) != 0;
}

// The footer of a state of the live game. It says the portable resume takes
// the game up only when both the game fiber and the state's own stack say so:
// a new session, which has only the stack, then agrees with it.
void origin_now(uint8_t out[kOriginSize]) {
    std::memcpy(out, kOriginMagic, sizeof kOriginMagic);
    le_put64(out + 8, kOriginBody);
    le_put32(out + 16, image_crc());
    const bool resumable =
        glue_fiber_resumable_at(portable_resume_pc(g_ram)) && stack_takes_up(g_ram, g_cpu.A[7]);
    le_put32(out + 20, resumable ? kOriginResumable : 0);
}

// Reads the footer from `tail`, a file's last kOriginSize bytes (null when
// the file is shorter): 1 with *out when there is one; 0 when the file has
// none (it was written before footers, and *out says so); -1 when its magic
// is there but not the rest of it.
int parse_origin(const uint8_t* tail, StateFileOrigin* out) {
    *out = StateFileOrigin{};
    if (!tail || std::memcmp(tail, kOriginMagic, sizeof kOriginMagic) != 0) return 0;
    const uint32_t flags = le_get32(tail + 20);
    if (le_get64(tail + 8) != kOriginBody || (flags & ~kOriginResumable) != 0) return -1;
    out->present = 1;
    out->image_crc = le_get32(tail + 16);
    out->resumable = (flags & kOriginResumable) ? 1 : 0;
    return 1;
}

// The adapter may declare states unavailable; null when they are available.
const char* unavailable_reason() {
    return g_game_spec.state_unavailable_reason ? g_game_spec.state_unavailable_reason() : nullptr;
}

int write_portable_sections(FILE* f) {
    return std::fwrite(kStateFileMagic, sizeof kStateFileMagic, 1, f) == 1 && glue_save_state(f) &&
           std::fwrite(g_ram, kRamBytes, 1, f) == 1 && machine_save_state(f) && ym2612_save_state(f) &&
           psg_save_state(f);
}

// The portable sections followed by the footer, as bytes (malloc'ed in
// *out, the footer the last kOriginSize of *len): what the file holds but
// its rollback trailer, and what the blob is bound to. 0 when they cannot
// be made.
int state_bytes(char** out, size_t* len) {
    *out = nullptr;
    *len = 0;
    FILE* m = open_memstream(out, len);
    if (!m) return 0;
    uint8_t origin[kOriginSize];
    origin_now(origin);
    const bool ok = write_portable_sections(m) != 0 && std::fwrite(origin, sizeof origin, 1, m) == 1;
    if (std::fclose(m) != 0 || !ok) {
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return 1;
}

// The rollback trailer, bound to the rest of the file (the portable
// sections before it and the footer after it): the blob resumes exactly
// only together with those very bytes. A blob that cannot be made leaves the
// file without one (it then loads with the portable resume); 0 only on a
// write error.
int write_trailer(FILE* f, const void* bound_to, size_t bound_len) {
    size_t bound = genesis_rb_bound();
    void* blob = std::malloc(bound);
    uint64_t len = blob ? genesis_rb_save_bound(blob, bound, bound_to, bound_len) : 0;
    int ok = 1;
    if (len != 0) {
        ok = std::fwrite(kTrailerMagic, sizeof kTrailerMagic, 1, f) == 1 && std::fwrite(&len, 8, 1, f) == 1 &&
             std::fwrite(blob, len, 1, f) == 1;
    }
    std::free(blob);
    return ok;
}

// A state file as a load reads it: its start (the portable sections and
// the head of its trailer, all of it for a file no longer than that), its
// footer, and the file itself for its blob, which is read only when it may
// be this process's (genesis_rb_peek), so that no declared length makes a
// load read or allocate more than a real state holds.
struct StateFileRead {
    FILE* f = nullptr;
    uint64_t size = 0;
    uint8_t* head = nullptr;  // the file's first head_len bytes (malloc)
    size_t head_len = 0;
    uint8_t tail[kOriginSize] = {};  // its last bytes, when it is that long
    void close() {
        if (f) std::fclose(f);
        f = nullptr;
        std::free(head);
        head = nullptr;
    }
};

// Opens the file (a regular file only) and reads its start and its end:
// 1; -1 when the file is larger than a state file can be (its start read
// only far enough to name what it is); 0 when it cannot be read.
int open_state_file(const char* path, StateFileRead* r) {
    // A FIFO or a device is never waited on, nor read; in the executable's
    // folder no link is followed, so the file read is the one checked.
    r->f = runner_open_named_input(path, "rb", kRunnerAnySize);
    if (!r->f) return 0;
    struct stat st;
    if (fstat(fileno(r->f), &st) != 0 || st.st_size < 0) return 0;
    r->size = static_cast<uint64_t>(st.st_size);
    const bool too_large = r->size > file_most();
    const uint64_t want = too_large ? sizeof kStateFileMagic : std::min<uint64_t>(r->size, kPortableRoom + kTrailerHead);
    r->head = static_cast<uint8_t*>(std::malloc(want ? want : 1));
    if (!r->head) return 0;
    r->head_len = std::fread(r->head, 1, want, r->f);
    if (std::ferror(r->f)) return 0;
    if (too_large) return -1;
    errno = 0;
    if (r->size >= sizeof kStateFileMagic + kOriginSize &&
        pread(fileno(r->f), r->tail, kOriginSize, static_cast<off_t>(r->size - kOriginSize)) !=
            static_cast<ssize_t>(kOriginSize)) {
        if (errno == 0) errno = EIO;  // cut short since it was looked at
        return 0;
    }
    return 1;
}

// Reads `n` bytes of the file at `off` (GenesisRbRead, the context a
// StateFileRead and the blob's offset in it): from the start read already
// where it holds them.
struct BlobInFile {
    const StateFileRead* file;
    uint64_t at;
};

bool read_blob_bytes(void* ctx, uint64_t off, void* dst, size_t n) {
    const auto* b = static_cast<const BlobInFile*>(ctx);
    const uint64_t from = b->at + off;
    if (from + n <= b->file->head_len) {
        std::memcpy(dst, b->file->head + from, n);
        return true;
    }
    return pread(fileno(b->file->f), dst, n, static_cast<off_t>(from)) == static_cast<ssize_t>(n);
}

// Reads the portable sections from `m` straight into the live machine; 0
// when one is short or refused. *end is where they end.
int read_portable_sections(FILE* m, size_t* end) {
    if (std::fseek(m, sizeof kStateFileMagic, SEEK_SET) != 0) return 0;
    const bool ok = glue_load_state(m) && std::fread(g_ram, kRamBytes, 1, m) == 1 && machine_load_state(m) &&
                    ym2612_load_state(m) && psg_load_state(m);
    const long at = std::ftell(m);
    if (!ok || at < 0) return 0;
    *end = static_cast<size_t>(at);
    return 1;
}

// The optional trailer, which must end the file: `n` bytes from its start,
// `trailer` its head when it has one (null otherwise). 1 with *len, the
// blob's length (0: no blob); 0 when it is damaged, declares more than a
// blob can hold, or anything follows it.
int read_trailer(const uint8_t* trailer, uint64_t n, uint64_t* len) {
    *len = 0;
    if (n == 0) return 1;
    if (n < kTrailerHead || !trailer || std::memcmp(trailer, kTrailerMagic, sizeof kTrailerMagic) != 0) return 0;
    uint64_t l;
    std::memcpy(&l, trailer + 8, 8);
    if (l > blob_most() || l != n - kTrailerHead) return 0;
    *len = l;
    return 1;
}

// Restarts the game fiber at the adapter's resume address for the loaded
// RAM, since the file's execution state is not usable here.
void portable_resume() {
    audio_event_queue_reset();
    if (g_game_spec.portable_load_fixup) g_game_spec.portable_load_fixup();
    const uint32_t pc = portable_resume_pc(g_ram);
    if (pc != 0) glue_restart_game_fiber(pc);
}

// Loads the blob of a file whose portable sections end at `portable_len`,
// bound as the save bound it: to those sections and, when the file has one,
// its footer. The blob is read only when it may be this process's: one of
// another process, or longer than any this process sealed, is known as such
// from its framing and its tag. GENESIS_RB_LOADED when it resumed the game
// fiber exactly.
GenesisRbLoadResult load_blob(const StateFileRead& file, size_t portable_len, bool footer, uint64_t blob_len) {
    BlobInFile where{&file, portable_len + kTrailerHead};
    GenesisRbLoadResult verdict;
    if (!genesis_rb_peek(read_blob_bytes, &where, blob_len, &verdict)) return verdict;
    // Only a blob no longer than one this process sealed gets here.
    const bool in_head = where.at + blob_len <= file.head_len;
    auto* blob = in_head ? file.head + where.at : static_cast<uint8_t*>(std::malloc(blob_len));
    const size_t bound_len = portable_len + (footer ? kOriginSize : 0);
    auto* bound = static_cast<uint8_t*>(std::malloc(bound_len));
    GenesisRbLoadResult r = GENESIS_RB_REFUSED;
    if (blob && bound && (in_head || read_blob_bytes(&where, 0, blob, blob_len))) {
        std::memcpy(bound, file.head, portable_len);
        if (footer) std::memcpy(bound + portable_len, file.tail, kOriginSize);
        r = genesis_rb_try_load_bound(blob, blob_len, bound, bound_len);
    }
    if (!in_head) std::free(blob);
    std::free(bound);
    return r;
}

// Why a file that loads did not resume exactly where it was saved. Only a
// blob this session sealed that no longer verifies was changed (or spliced
// from another of its files); a blob of another session, an earlier
// version's among them, is simply not this session's to resume.
const char* why_not_exact(bool blob, GenesisRbLoadResult r) {
    if (!blob) return "the file holds no image of the running program";
    switch (r) {
    case GENESIS_RB_ANOTHER_PROCESS: return "saved in another session";
    case GENESIS_RB_CHANGED: return "changed or spliced since this session saved it";
    case GENESIS_RB_MALFORMED: return "its image of the running program is damaged or of another version";
    default: return "its image of the running program was refused";
    }
}

// The name a reply or a script's report gives the file: its last part.
const char* file_name(const char* full) {
    const char* slash = std::strrchr(full, '/');
    return slash ? slash + 1 : full;
}

// A load that did not happen says why: its "[LOAD]" line names the file and
// the reason, and the reason is noted for a reply or a script's report
// (runner_last_file_error): "refused NAME: why" for a file refused for what
// it holds, "cannot load NAME: why" for one that does not load.
void load_refused(const char* full, const char* why) {
    std::fprintf(stderr, "[LOAD] refused %s: %s\n", full, why);
    runner_note_file_error_text("refused", file_name(full), why);
}
void load_failed(const char* full, const char* why) { runner_note_file_error_text("cannot load", file_name(full), why); }

// Puts the machine back as it was before the load began.
void restore_backup(const void* backup, size_t len) {
    if (!genesis_rb_load(backup, len)) {
        std::fputs("[LOAD] fatal: could not restore pre-load state\n", stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
}

}  // namespace

int runner_last_load_exact() { return s_last_load_exact; }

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
    char why[kRunnerWhyMax];
    if (!runner_output_allowed(RUNNER_FILE_STATE, full, why, sizeof why)) {
        std::fprintf(stderr, "[SAVE] refused %s: the path %s\n", full, why);
        return 0;
    }
    char* state = nullptr;
    size_t state_len = 0;
    if (!state_bytes(&state, &state_len)) {
        std::fprintf(stderr, "[SAVE] failed while writing %s\n", full);
        return 0;
    }
    RunnerFileReplace out;
    FILE* f = runner_file_replace_begin(&out, full);
    if (!f) {
        std::free(state);
        std::fprintf(stderr, "[SAVE] failed to open %s\n", full);
        return 0;
    }
    const size_t portable_len = state_len - kOriginSize;
    const bool written = std::fwrite(state, portable_len, 1, f) == 1 && write_trailer(f, state, state_len) &&
                         std::fwrite(state + portable_len, kOriginSize, 1, f) == 1;
    std::free(state);
    if (!written) {
        runner_file_replace_abort(&out);
        std::fprintf(stderr, "[SAVE] failed while writing %s\n", full);
        return 0;
    }
    if (!runner_output_commit(&out, RUNNER_FILE_STATE)) {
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
        load_failed(full, why);
        return 0;
    }
    // A temporary of the program's is no state file, even one that a save
    // is writing into: it is refused as every writer refuses it.
    char temporary[kRunnerWhyMax];
    if (!runner_not_a_temporary(full, temporary, sizeof temporary)) {
        char why[kRunnerWhyMax + 16];
        std::snprintf(why, sizeof why, "the path %s", temporary);
        load_refused(full, why);
        return 0;
    }
    StateFileRead file;
    const int read = open_state_file(full, &file);
    if (read == 0) {
        // A missing file is said as always; anything else there (a folder,
        // a FIFO, a link, an unreadable file) is named for what it is.
        const int err = errno;
        file.close();
        if (err == ENOENT) std::fprintf(stderr, "[LOAD] empty/missing %s\n", full);
        else std::fprintf(stderr, "[LOAD] cannot read %s: %s\n", full, runner_unread_reason(err));
        runner_note_file_error_text("cannot read", file_name(full), runner_unread_reason(err));
        return 0;
    }
    // An empty file, or one that ends before the magic does and holds
    // nothing but its beginning (a state file cut short at its start), holds
    // no state at all, as a missing one.
    if (file.size < sizeof kStateFileMagic && file.head_len == file.size &&
        std::memcmp(file.head, kStateFileMagic, file.head_len) == 0) {
        std::fprintf(stderr, "[LOAD] empty/missing %s\n", full);
        load_failed(full, file.size == 0 ? "the file is empty"
                                         : "the file ends within the 8 bytes every state file begins with");
        file.close();
        return 0;
    }
    if (file.head_len < sizeof kStateFileMagic || std::memcmp(file.head, kStateFileMagic, sizeof kStateFileMagic) != 0) {
        std::fprintf(stderr, "[LOAD] %s is not an own-backend save (old format?)\n", full);
        load_failed(full, "not an own-backend save (old format?)");
        file.close();
        return 0;
    }
    // A file larger than a state file can be (read < 0) is refused here,
    // having been read only far enough to name what it is.
    StateFileOrigin origin;
    const bool has_tail = file.size >= sizeof kStateFileMagic + kOriginSize;
    if (read < 0 || parse_origin(has_tail ? file.tail : nullptr, &origin) < 0) {
        std::fprintf(stderr, "[LOAD] failed/truncated %s\n", full);
        load_failed(full, "failed/truncated");
        file.close();
        return 0;
    }
    if (origin.present && origin.image_crc != image_crc()) {
        char why[80];
        std::snprintf(why, sizeof why, "made with another cartridge image (CRC-32 %08X, this one %08X)",
                      origin.image_crc, image_crc());
        load_refused(full, why);
        file.close();
        return 0;
    }
    const uint64_t body = origin.present ? file.size - kOriginSize : file.size;
    size_t bound = genesis_rb_bound();
    void* backup = std::malloc(bound);
    size_t backup_len = backup ? genesis_rb_save(backup, bound) : 0;
    FILE* m = backup_len ? fmemopen(file.head, std::min<uint64_t>(body, file.head_len), "rb") : nullptr;
    if (!m) {
        file.close();
        std::free(backup);
        std::fprintf(stderr, "[LOAD] could not preserve current state: %s\n", full);
        load_failed(full, "could not preserve current state");
        return 0;
    }

    size_t portable_len = 0;
    uint64_t blob_len = 0;
    bool ok = read_portable_sections(m, &portable_len);
    std::fclose(m);
    const bool trailer_read = ok && portable_len + kTrailerHead <= file.head_len;
    ok = ok && read_trailer(trailer_read ? file.head + portable_len : nullptr, body - portable_len, &blob_len);
    if (!ok) {
        restore_backup(backup, backup_len);
        std::free(backup);
        file.close();
        std::fprintf(stderr, "[LOAD] failed/truncated %s\n", full);
        load_failed(full, "failed/truncated");
        return 0;
    }

    // The blob resumes the fiber exactly, but only in the process that
    // wrote it and only together with the portable sections it was saved
    // with; a blob it refuses has changed nothing, and the portable sections
    // already loaded describe the same moment. Which of the two happened,
    // and why, is said in one line. Without it the game restarts
    // at a main loop, which takes it up only where the save found it in a
    // pass of that loop: the file's own stack must show the game there (its
    // footer's word alone may be forged or cut off), and a footer that says
    // otherwise is believed too. Anywhere else the live game is put back.
    const bool blob = blob_len != 0;
    const GenesisRbLoadResult blob_result =
        blob ? load_blob(file, portable_len, origin.present, blob_len) : GENESIS_RB_MALFORMED;
    const bool exact = blob && blob_result == GENESIS_RB_LOADED;
    file.close();
    if (!exact && (!stack_takes_up(g_ram, g_cpu.A[7]) || (origin.present && !origin.resumable))) {
        restore_backup(backup, backup_len);
        std::free(backup);
        const char* where = origin.present ? "saved during a screen that resumes only in the session that saved it"
                                           : "names no cartridge image and was not saved in a pass of one of the "
                                             "game's main loops";
        // A file this session saved and that was changed since says so
        // first: the change is why it does not resume where it was saved.
        const bool changed = blob_result == GENESIS_RB_CHANGED;
        char why[256];
        std::snprintf(why, sizeof why, "%s%s%s", changed ? why_not_exact(blob, blob_result) : "", changed ? "; " : "",
                      where);
        load_refused(full, why);
        return 0;
    }
    std::free(backup);
    s_last_load_exact = exact ? 1 : 0;
    if (exact) {
        std::fputs("[LOAD] exact fiber resume\n", stderr);
    } else {
        std::fprintf(stderr, "[LOAD] %s: the game restarts at the loop it was in\n", why_not_exact(blob, blob_result));
        portable_resume();
    }

    std::fprintf(stderr, "[LOAD] loaded %s\n", full);
    genesis_local_states_clear();
    if (g_game_spec.on_state_loaded) g_game_spec.on_state_loaded();
    audio_discard_playback();
    return 1;
}

int runner_state_file_origin(const char* full, StateFileOrigin* out) {
    *out = StateFileOrigin{};
    FILE* f = runner_open_regular(full, "rb");
    if (!f) return 0;
    // The magic, the runtime section (its register file first) and work RAM:
    // where the game stood, as a portable load reads it.
    constexpr size_t kHead = sizeof kStateFileMagic + kGlueStateSectionSize + kRamBytes;
    auto* head = static_cast<uint8_t*>(std::malloc(kHead));
    uint8_t tail[kOriginSize];
    struct stat st;
    bool ok = head && fstat(fileno(f), &st) == 0 && std::fread(head, sizeof kStateFileMagic, 1, f) == 1 &&
              std::memcmp(head, kStateFileMagic, sizeof kStateFileMagic) == 0;
    const bool has_tail = ok && static_cast<uint64_t>(st.st_size) >= sizeof kStateFileMagic + kOriginSize;
    if (has_tail) {
        ok = std::fseek(f, st.st_size - static_cast<long>(kOriginSize), SEEK_SET) == 0 &&
             std::fread(tail, sizeof tail, 1, f) == 1;
    }
    ok = ok && parse_origin(has_tail ? tail : nullptr, out) >= 0;
    if (ok && out->present && out->resumable) {
        const bool whole = std::fseek(f, 0, SEEK_SET) == 0 && std::fread(head, kHead, 1, f) == 1;
        const uint8_t* ram = head + sizeof kStateFileMagic + kGlueStateSectionSize;
        const uint32_t sp = le_get32(head + sizeof kStateFileMagic + offsetof(M68KState, A) + 7 * 4);
        out->resumable = whole && stack_takes_up(ram, sp) ? 1 : 0;
    }
    std::fclose(f);
    std::free(head);
    return ok ? 1 : 0;
}

int runner_state_file_session_only(const char* full) {
    StateFileOrigin o;
    return runner_state_file_origin(full, &o) && o.present && !o.resumable ? 1 : 0;
}
