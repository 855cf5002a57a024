// State files and the cartridge's battery RAM on disk.
//
// A state file ("native_save_%d.bin" for the slots) holds the machine twice:
// the portable sections (magic "CFOWNS2", runtime section, work RAM, machine,
// FM, PSG), enough to restart the game at its resume address, and a rollback
// blob as trailer ("CFBRB1", u64 length, the blob) from which this same
// process resumes the game fiber exactly where it was. A footer ends the
// file: "CFORG1" and two zero bytes, u64 length 8, the CRC-32 of the
// cartridge image the state was made with (u32) and flags (u32; bit 0: the
// game stood where the portable resume takes it up, in a pass of one of its
// main loops; no other bit is set).
//
// The blob is bound to the rest of the file (the portable sections before
// it and the footer after it): it resumes exactly only when it and they are,
// byte for byte, what this process saved. Any other file resumes portably
// from its sections, or is refused with the machine unchanged: a file made
// with another image before anything changes, and a state that was saved
// elsewhere in the game (a start-up screen, the title, a level's start-up,
// a map change...), since only the process that saved it can resume it.
// Where the game stood is read from the state itself, from the return
// addresses on its 68000 stack (glue_stack_resumable_at), and the footer's
// flag can only narrow that: a flag set on any other state, a footer cut
// off, a state of another program, are all refused. A file written before
// footers existed has none: nothing in it names its image, and it resumes
// only when its own stack shows the game in a pass of a main loop; a reader
// of that time refuses a file with a footer as damaged, with its machine
// unchanged.
//
// Every file these functions write replaces the previous one atomically: the
// new content goes to a temporary file created for it beside the target
// ("<name>.tmp.<mark>", below), is flushed and synced, and is renamed over
// the old file only when complete, so a failed write leaves the old file as
// it was and no existing file but the target is ever touched.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "runner_paths.h"

// 1 saved / 0 failed (the previous file at that path is then unchanged).
// `path` is resolved with resolve_runner_path.
int runner_save_state_file(const char* path);
// 1 loaded / 0 failed (the live machine is then exactly as before the call;
// the reason its "[LOAD]" line gives is noted for runner_last_file_error:
// "refused NAME: ...", "cannot load NAME: ..." or "cannot read NAME: ...").
int runner_load_state_file(const char* path);
// The same at a path that is used as it is (already placed by the caller).
int runner_save_state_at(const char* full_path);
int runner_load_state_at(const char* full_path);
// 1 when the last load that succeeded resumed the game fiber exactly, 0
// when it resumed portably.
int runner_last_load_exact();

// What a state file's footer says.
struct StateFileOrigin {
    int present;         // 0: a file from before footers (then nothing else is known)
    uint32_t image_crc;  // CRC-32 of the cartridge image it was made with
    int resumable;       // a portable load (in another session) takes the game up:
                         // the footer says so and the state's own stack agrees
};
// Reads the magic and the footer of the state file at `full_path`, and,
// when the footer says it resumes, its registers and work RAM: 1 with *out,
// 0 when it is no state file or cannot be read.
int runner_state_file_origin(const char* full_path, StateFileOrigin* out);
// 1 when the state file at `full_path` resumes only in the session that
// saved it (a portable load refuses it).
int runner_state_file_session_only(const char* full_path);

// The magic at the start of every state file.
constexpr char kStateFileMagic[8] = {'C', 'F', 'O', 'W', 'N', 'S', '2', 0};

// Cartridge SRAM: the window from the image header and the ".srm" file named
// after `image_path` beside the executable, loaded when present and of the
// right size.
void runner_sram_setup(const char* image_path);
// The SRAM file's name that `image_path` gives is the program's own
// (runner_set_sram_name) whether or not the cartridge keeps SRAM: no tool
// may make a file of that name. runner_sram_setup claims it too; the
// start-up claims it as soon as the image is chosen, before any output opens.
void runner_sram_claim_name(const char* image_path);
// The per-frame watch: `frame` is the pass number (frame + 1). Flushes 30
// frames after the last change; after a failed flush, retries back off.
void runner_sram_watch(uint32_t frame);
int runner_sram_active();
int runner_sram_dirty();
// Writes the SRAM file now (nothing without SRAM).
void runner_sram_flush();

// Atomic replacement of one file, shared by the state files, the SRAM file,
// the slot thumbnails, screenshots and dumps. Both files are reached
// through their folder, opened once (runner_open_folder), so that the
// temporary and the rename stay in the folder that was checked.
//
// A temporary is named "<name>.tmp.<mark>", the mark being eight hexadecimal
// digits that only this program gives that name (a hash of the name and a
// number 0-15, so that two runs writing one file at once each have one),
// and its writer holds an exclusive lock (flock) on it until it is renamed
// or removed. A run killed while writing leaves its temporary behind,
// unlocked; runner_remove_stale_temporaries removes such files at a later
// start. No lock is ever waited for: a writer that finds the temporary it
// just made locked by a clean-up, or gone, makes another, and a clean-up
// that finds the folder busy leaves its temporaries to a later start, so
// that no other program holding a lock there can stop a save or the start.
struct RunnerFileReplace {
    FILE* file;                         // open on the temporary file while writing
    int dir;                            // the folder of both files; -1 when none is open
    int lock;                           // holds the temporary's lock until it is renamed; -1 when none
    char name[kRunnerNameMax + 1];      // the file to replace, in `dir`
    char tmp_name[kRunnerNameMax + 1];  // name + ".tmp." + the mark
};
// Creates the temporary file (exclusively: never an existing name) and
// opens it for writing; null when that fails (nothing changed). Refused
// (EPERM) when the target is one of the program's own files other than
// `own`'s (runner_may_write_at). A failure is noted for
// runner_last_file_error.
FILE* runner_file_replace_begin(RunnerFileReplace* r, const char* path, RunnerOwnName own = RUNNER_OWN_NONE);
// The last look at what a replacement would put its file over, made in the
// very folder the rename acts on (`dir`, the one opened at the start) once
// the new file is whole on the disk. Called only when a file is at `name`:
// true when it may be replaced, with the identity of the file it looked at
// in `seen` (its st_ino 0 when nothing was there after all); false keeps
// it, the reason noted by the check (runner_note_file_error_text).
struct RunnerReplaceCheck {
    bool (*may_replace)(int dir, const char* name, struct stat* seen, void* ctx);
    void* ctx;
};
// Flushes, syncs and closes the temporary file and renames it over the
// target; 1 on success. On any failure (a write error seen by the stream
// included) the temporary file is removed and the target is unchanged.
// With a `check`, only what the check looked at and took is replaced: a
// name with nothing at it is taken without replacing anything that appears
// meanwhile, and a file there is swapped with the new one in one step and
// removed only when it is the very file the check took (anything else put
// there meanwhile is swapped back and kept, noted as "a file was put there
// while it was written").
int runner_file_replace_commit(RunnerFileReplace* r, const RunnerReplaceCheck* check = nullptr);
// Abandons the write: closes and removes the temporary file.
void runner_file_replace_abort(RunnerFileReplace* r);
// The whole sequence for `size` bytes; 1 on success.
int runner_file_replace_bytes(const char* path, const void* data, size_t size);
// Whether `name` is a temporary this program makes: "<target>.tmp.<mark>"
// with the mark of that target's name.
bool runner_is_temporary_name(const char* name);
// Removes from the folder `folder` the temporaries (runner_is_temporary_name)
// that no running writer holds: those of a run that was killed while it
// wrote them. A file of any other name, a link, a file with a second name,
// or a temporary whose lock a live writer holds is never touched. The
// folder itself is locked (flock, exclusively) while it is looked at, so
// that two starts never clean one folder at once; when that lock cannot be
// had at once (another start cleaning, or any other program holding a lock
// on the folder) nothing is removed and nothing waits. Returns how many
// were removed, kRunnerFolderBusy for a busy folder, -1 when the folder
// cannot be opened.
constexpr int kRunnerFolderBusy = -2;
int runner_remove_stale_temporaries(const char* folder);
