// What the program's own writers may write over. Every file the program
// writes on request (state files, screenshots, memory dumps, the command
// server's dumps, logs and captures) goes through this check first, so that
// no request, from a client, an input script or the command line, can
// replace one of the program's own files or a user's file of another kind.
#pragma once

#include <cstddef>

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
