// Atomic replacement of one file: the state files, the SRAM file, the slot
// thumbnails, screenshots, dumps and every output the run writes at its end.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>

#include "runner_paths.h"

// Both files are reached through their folder, opened once
// (runner_open_folder), so that the temporary and the rename stay in the
// folder that was checked.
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
// removed only when it is the very file the check took: anything else put
// there meanwhile is swapped back and looked at in its turn, kept when the
// check refuses it (its reason noted) and replaced when the check takes it
// (a few times at most: then "files were put there again and again while it
// was written").
int runner_file_replace_commit(RunnerFileReplace* r, const RunnerReplaceCheck* check = nullptr);
// Whether the folder of a replacement begun was removed since (the
// temporary with it): nothing can be put in place there any more.
bool runner_file_replace_folder_removed(const RunnerFileReplace* r);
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
