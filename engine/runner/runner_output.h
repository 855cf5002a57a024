// What the program's own writers may write over. Every file the program
// writes on request (state files, screenshots, memory dumps, the command
// server's dumps, logs and captures) goes through this check first, so that
// no request, from a client, an input script or the command line, can
// replace one of the program's own files or a user's file of another kind.
#pragma once

#include <cstddef>
#include <cstdio>

enum RunnerFileKind : int {
    RUNNER_FILE_STATE,           // a state file: begins with the state-file magic
    RUNNER_FILE_PNG,             // a screenshot: begins with the PNG signature
    RUNNER_FILE_MEMORY_DUMP,     // raw RAM or VRAM bytes (below)
    RUNNER_FILE_DELIVERY_DUMP,   // the audio delivery report: begins with its heading
    RUNNER_FILE_WAV,             // a WAV capture: a RIFF WAVE header
    RUNNER_FILE_MEM_WRITE_LOG,   // the memory-write log: begins with its header line
    RUNNER_FILE_FM_TRACE,        // the FM trace: begins with its header line
};

// Whether `path` may be written as a file of `kind`: 1 when nothing is there
// yet, or when what is there is a regular file (not a link) of that kind
// and none of the program's own files (runner_file_is_protected). An empty
// file holds nothing to lose and counts for every kind. A memory dump holds
// raw bytes with no mark of its own; an existing file counts as one when
// it has exactly the 65,536 bytes of a whole RAM or VRAM image, or when
// this process wrote it as a dump (runner_output_written). Otherwise 0,
// with the reason (completing "path ...") in `why`.
int runner_output_allowed(RunnerFileKind kind, const char* path, char* why, size_t why_cap);

// Records that this process has just written `path` as a file of `kind`.
void runner_output_written(RunnerFileKind kind, const char* path);

// The files the command line names for the run to write (the WAV capture,
// the frame log, the coverage file). Each is opened before anything starts
// and every write to it is checked: an output that was asked for and did
// not get all that was written to it (a full disk, a write error) is said
// once, naming the file and the option, and the run then ends with status 2
// (runner_outputs_lost).
struct RunnerRequestedOutput {
    FILE* file;          // null when not asked for, handed on, or finished
    const char* path;    // as the command line gives it
    const char* tag;     // "[framelog]"
    const char* option;  // "--framelog"
};

// Opens `path` for writing (`mode` "w" or "wb") as every output is opened
// (runner_open_output), and only when it is a file on a disk: the kernel's
// interface files under /proc, /sys and the like look like regular files
// but take writes as commands. A null `path` opens nothing (1). 0 when it
// cannot be opened, with a message naming it and the option.
int runner_output_open_requested(RunnerRequestedOutput* o, const char* path, const char* mode, const char* tag,
                                 const char* option);

// The result of one write to the output (`ok` false when it did not reach
// the file whole): on the first failure the output is said to be
// incomplete, closed and counted lost. Returns whether it is still open.
bool runner_output_wrote(RunnerRequestedOutput* o, bool ok);

// Flushes and closes the output; a failure is said and counted as for a
// write. True when the output was open and everything written to it
// reached the file.
bool runner_output_close_requested(RunnerRequestedOutput* o);

// Outputs opened here that were not completely written, this run.
unsigned runner_outputs_lost();
