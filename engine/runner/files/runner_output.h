// What the program's own writers may write over. Every file the program
// writes on request (state files, screenshots, memory dumps, the command
// server's dumps, logs and captures) goes through this check first, so that
// no request, from a client, an input script or the command line, can
// replace one of the program's own files or a user's file of another kind.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

#include "runner_paths.h"
#include "file_replace.h"

enum RunnerFileKind : int {
    RUNNER_FILE_STATE,           // a state file: begins with the state-file magic
    RUNNER_FILE_PNG,             // a screenshot: begins with the PNG signature
    RUNNER_FILE_MEMORY_DUMP,     // raw RAM or VRAM bytes (below)
    RUNNER_FILE_DELIVERY_DUMP,   // the audio delivery report: begins with its heading
    RUNNER_FILE_WAV,             // a WAV capture: a RIFF WAVE header
    RUNNER_FILE_MEM_WRITE_LOG,   // the memory-write log: begins with its header line
    RUNNER_FILE_FM_TRACE,        // the FM trace: begins with its header line
    RUNNER_FILE_FRAME_LOG,       // the frame log: begins with a line "F<frame> wh=<16 hex digits> mode="
    RUNNER_FILE_COVERAGE,        // the executed-PC coverage: begins with kCoverageHeading
    RUNNER_FILE_YIELD_LOG,       // the yield log: begins with its header line
    RUNNER_FILE_RUNTIME_FRAME_LOG,  // GENESIS_FRAME_LOG: begins with a line "F<frame> mode="
    RUNNER_FILE_SOUND_WRITE_DUMP,   // GENESIS_AUDIO_WRITEDUMP: begins with a line "f=<frame> sl="
    RUNNER_FILE_SOUND_APPLIED_DUMP, // GENESIS_AUDIO_APPLIEDDUMP: begins with a line "f=<frame> APP "
    RUNNER_FILE_RAW_SAMPLES,     // GENESIS_AUDIO_PREDRC: raw samples with no mark of their own (below)
};

// The magic at the start of every state file.
constexpr char kStateFileMagic[8] = {'C', 'F', 'O', 'W', 'N', 'S', '2', 0};
// The first words of a coverage file (--exec-coverage-out).
constexpr char kCoverageHeading[] = "# executed-PC coverage from the Tier-3 interpreter";
// The first line of a yield log.
constexpr char kYieldLogHeading[] = "# frame cycle_acc v_vblank_count vbla_routine\n";

// Whether `path` may be written as a file of `kind`: 1 when nothing is there
// yet, or when what is there is a regular file (not a link) of that kind
// and none of the program's own files (runner_file_is_protected). An empty
// file holds nothing to lose and counts for every kind. A memory dump holds
// raw bytes with no mark of its own; an existing file counts as one when
// it has exactly the 65,536 bytes of a whole RAM or VRAM image, or when
// this process wrote it as a dump (runner_output_written); raw samples
// have no mark at all and replace only what this process wrote as such. A
// name that an output of the run holds (the command line's and the
// environment's, below) is no other writer's until the run puts that
// output in place: refused, naming the output. In the
// executable's folder the save slots' names belong to them whether a file
// is there or not: "native_save_N.bin" (N 1-9) only to a state file, its
// thumbnail "native_save_N.bin.thumb" to no output at all. Otherwise 0,
// with the reason (completing "path ...", at most kRunnerWhyMax) in `why`.
// The temporaries the program writes under ("NAME.tmp.XXXXXXXX",
// runner_is_temporary_name) are no writer's but their own's: refused
// (runner_not_a_temporary).
int runner_output_allowed(RunnerFileKind kind, const char* path, char* why, size_t why_cap);

// Whether the file `path` names (its last part) is no temporary of the
// program's: 1 when it is none; 0 with the reason (completing "path ...")
// in `why` when it is one. A temporary belongs to the writer that made it
// and holds it until it is renamed into place (or to a run that was killed
// while writing it): no other writer replaces it and no load reads it, so
// that nothing half written is ever taken for a whole file.
int runner_not_a_temporary(const char* path, char* why, size_t why_cap);

// Puts the temporary of a writer that checked its path with
// runner_output_allowed in place (runner_file_replace_commit), looking once
// more in the rename's folder, after the data is on the disk, at what it
// replaces: only a file that runner_output_allowed takes for `kind`. A file
// of another kind there is kept (noted for runner_last_file_error:
// "kept NAME: the path names ..."). 1 when put in place.
int runner_output_commit(RunnerFileReplace* r, RunnerFileKind kind);

// Where a path leads: the folder that holds it and the name in it, and the
// file that is there (its identity, links followed) when there is one. Two
// paths that lead to one place, or to one file by two names, name one
// file.
struct RunnerFilePlace {
    bool known;   // the folder could be opened
    dev_t dir_dev;
    ino_t dir_ino;
    char name[kRunnerNameMax + 1];
    bool exists;  // a file is there: dev and ino
    dev_t dev;
    ino_t ino;
};
// Fills *out for `path` (out->known false when its folder cannot be
// opened, then nothing can be said).
void runner_file_place(const char* path, RunnerFilePlace* out);
bool runner_same_file(const RunnerFilePlace& a, const RunnerFilePlace& b);

// Records that this process has just written `path` as a file of `kind`.
void runner_output_written(RunnerFileKind kind, const char* path);

// The files the command line names for the run to write (the WAV capture,
// the frame log, the coverage file) and the logs the environment names
// (GENESIS_YIELD_LOG, GENESIS_FRAME_LOG, ...). Each follows the rule of
// every other output (runner_output_allowed for its kind): the command
// line's are refused before anything starts, a log of the environment is
// refused where it opens and the run goes on without it. The run writes
// each under a temporary name beside it (runner_file_replace_begin), and
// it is put in place, over an earlier file of its kind, only when the run
// ends and it is whole: until then, and whenever it was not completely
// written, what was there is kept. From its start to its end its name is
// held: no other writer of the program (a script, a client, another
// output) makes or replaces a file there, and when it is put in place what
// is there is looked at again, in the folder the rename acts on and once
// the output is on the disk, so that a file of another kind that
// something put there meanwhile is never replaced. Every write to it is
// checked: an output that was asked for and did not get all that was
// written to it (a full disk, a write error), or that could not be put in
// place, is said once, naming the file and the option, and the run then
// ends with status 2 (runner_outputs_lost).
struct RunnerRequestedOutput {
    FILE* file;                 // the temporary; null when not asked for, handed on, or finished
    RunnerFileReplace replace;  // the temporary and the file it replaces
    const char* path;           // as the command line gives it
    const char* tag;            // "[framelog]"
    const char* option;         // "--framelog", or the environment variable naming it
    const char* until;          // when it is put in place: "when the run ends"
    RunnerFileKind kind;
    RunnerFilePlace place;      // where it is put in place, held from its start to its end
    bool held;
    bool kept;                  // not put in place: what was there is kept
};

// Begins the output `path` of `kind` as every output is begun, and only
// when it is a file on a disk (the kernel's interface files under /proc,
// /sys and the like look like regular files but take writes as commands)
// with no second name. A null `path` begins nothing (1). 0 when it cannot
// be begun, with a message naming it, the option and why.
int runner_output_open_requested(RunnerRequestedOutput* o, const char* path, RunnerFileKind kind, const char* tag,
                                 const char* option);
// The same without a word: 0 with why (completing "... for writing: ") in
// `why`. Its name is held as "the file OPTION writes UNTIL" (`until`, such
// as "when its capture stops"), for a writer begun on request and put in
// place before the run ends (a client's capture).
int runner_output_begin(RunnerRequestedOutput* o, const char* path, RunnerFileKind kind, const char* tag,
                        const char* option, const char* until, char* why, size_t why_cap);

// The result of one write to the output (`ok` false when it did not reach
// the file whole): on the first failure the output is said to be
// incomplete, its temporary removed (the earlier file is kept) and it is
// counted lost. Returns whether it is still open.
bool runner_output_wrote(RunnerRequestedOutput* o, bool ok);

// Flushes and syncs the output and puts it in place; a failure is said and
// counted as for a write. True when the output was open and everything
// written to it reached the file.
bool runner_output_close_requested(RunnerRequestedOutput* o);

// Drops the output unwritten (the run did not start): its temporary is
// removed, nothing is replaced.
void runner_output_drop_requested(RunnerRequestedOutput* o);

// The log that the environment variable `variable` names (its value a
// path; nothing when it is unset or empty), begun as
// runner_output_open_requested begins an output; the run goes on without
// it when it is refused. Its file, or null.
FILE* runner_env_log_open(RunnerRequestedOutput* o, const char* variable, RunnerFileKind kind, const char* tag);

// Every output still open at the end of the run: put in place
// (`put_in_place`) or dropped unwritten (the run did not start). A stream
// handed on to another writer is that writer's to finish.
void runner_outputs_end(bool put_in_place);

// Finishes an output handed on to another writer (the WAV capture, which
// calls it when it stops), `ctx` being its RunnerRequestedOutput: a whole
// one (`ok` non-zero) is put in place as runner_output_close_requested puts
// it (its name looked at again first), and said when it is not; one that is
// not whole is removed with the earlier file kept. 1 when it was put in
// place.
int runner_output_finish_requested(FILE* f, int ok, void* ctx);

// Outputs opened here that were not completely written, this run.
unsigned runner_outputs_lost();
