// Paths of the files the program keeps beside its executable. Every path is
// built in a buffer the caller owns; a path that does not fit is an error
// (null), never shortened into the name of some other file.
#pragma once

#include <cstddef>
#include <cstdio>

// Room for any path these functions build.
constexpr size_t kRunnerPathMax = 4096;

// Finds the executable's directory (with its trailing separator): the value
// of APPIMAGE when set and non-empty, else the target of /proc/self/exe,
// else `argv0`; "./" when the text has no separator. A candidate that does
// not fit is passed over for the next. Returns the directory.
const char* runner_set_exe_dir(const char* argv0);
// Sets the directory directly (tests); 0 when it does not fit.
int runner_set_exe_dir_text(const char* dir);
const char* runner_exe_dir();

// The executable's directory followed by `name`, in `buf`; null when it
// does not fit in `cap` bytes.
const char* exe_relative(const char* name, char* buf, size_t cap);
// A path beginning with '/' is returned as it is; any other (including
// empty, and names such as "C:x" or "\x", which are plain file names on
// this system) is placed under the executable's directory in `buf`. Null
// when the result does not fit.
const char* resolve_runner_path(const char* path, char* buf, size_t cap);

// A path placed as resolve_runner_path places it, when it stays inside the
// executable's directory: no ".." part, and the deepest part of it that
// exists resolves (links followed) to that directory or a folder inside
// it. Returns the placed path in `buf`, or null with the reason (completing
// "the path ...") in `why`.
const char* runner_confined_path(const char* path, char* buf, size_t cap, char* why, size_t why_cap);

// `dir` followed by `name` in `buf`; 0 when it does not fit.
int runner_join_path(char* buf, size_t cap, const char* dir, const char* name);

// Files that no tool of the program may write over: the loaded image, the
// executable, "settings.ini" and "debug.ini". Each is known by its path and
// by the file it named when it was registered, so that a second name or a
// link reaches it too. At most kRunnerProtectedMax; 0 when the table is full.
constexpr int kRunnerProtectedMax = 8;
int runner_protect_file(const char* path);
void runner_protect_clear();
// 1 when `path` reaches one of those files (the same device and inode, links
// followed); 0 when it does not or does not exist.
int runner_file_is_protected(const char* path);

// Opens a file for writing (`mode` "w", "wb": created or emptied; "a",
// "ab": created or appended to) the way every output of the program is
// opened: refused (null) when `path` reaches one of the program's own files
// (errno EPERM), when its last component is a symbolic link (ELOOP), or
// when it is not a regular file (EINVAL; a FIFO without a reader: ENXIO),
// without ever blocking on it. Nothing is emptied before the checks pass.
FILE* runner_open_output(const char* path, const char* mode);

// Opens an existing file for reading (`mode` as for fopen, "r" or "rb")
// without blocking on it, and only when it is a regular file: a FIFO, a
// device or a directory is refused (errno EINVAL or EISDIR) before anything
// is read. Null on failure.
FILE* runner_open_regular(const char* path, const char* mode);
