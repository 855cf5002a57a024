// Paths of the files the program keeps beside its executable. Every path is
// built in a buffer the caller owns; a path that does not fit is an error
// (null), never shortened into the name of some other file.
//
// Every file the program writes is opened through this module, in the
// folder that holds it: a path that lies in the executable's folder is
// opened one part at a time from that folder, never through a symbolic link
// and never up through "..", so that no link planted there, before or while
// a file is written, leads a write elsewhere.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

// Room for any path these functions build.
constexpr size_t kRunnerPathMax = 4096;
// The longest file name the system takes (one part of a path).
constexpr size_t kRunnerNameMax = 255;
// The longest name a replaced file may have: its temporary,
// "NAME.tmp.XXXXXXXX", must fit the system's limit too.
constexpr size_t kRunnerReplacedNameMax = kRunnerNameMax - sizeof ".tmp.XXXXXXXX" + 1;
// Room for any reason these functions give (`why`), whole.
constexpr size_t kRunnerWhyMax = 256;

// Finds the executable's directory (with its trailing separator): the value
// of APPIMAGE when set and non-empty and the running program came from that
// image, else the target of /proc/self/exe, else `argv0`; "./" when the
// text has no separator. The AppImage runtime sets APPDIR, the folder it
// mounted the image at, beside APPIMAGE: with APPDIR set, APPIMAGE is taken
// only when the executable runs from inside APPDIR (so an APPIMAGE another
// AppImage's program left in the environment is not); set alone it is
// taken as it is. A candidate that does not fit is passed over for the
// next. Returns the directory.
const char* runner_set_exe_dir(const char* argv0);
// The APPIMAGE that runner_set_exe_dir took, or null.
const char* runner_appimage();
// Says on standard error where the program's files live when that is not
// beside the executable (APPIMAGE's folder), and when an APPIMAGE was not
// taken, why.
void runner_say_exe_dir();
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

// The rule for every path a tool names (an input script's file actions, the
// command server's file commands): placed as resolve_runner_path places it,
// it must stay inside the executable's folder: no ".." part, an absolute
// path only below that folder, no symbolic link among its parts (the file
// itself included), and a file name short enough to be replaced (at most
// kRunnerReplacedNameMax characters). Returns the placed path in `buf`, or
// null with the reason (completing "the path ...") in `why`.
const char* runner_confined_path(const char* path, char* buf, size_t cap, char* why, size_t why_cap);

// `dir` followed by `name` in `buf`; 0 when it does not fit.
int runner_join_path(char* buf, size_t cap, const char* dir, const char* name);

// The program's own files beside the executable. Each is written only by
// the part of the program it belongs to (or by none); no other output, of a
// script, a client or a command-line option, may create or replace a file
// of that name in the executable's folder, whether it exists or not.
enum RunnerOwnName : int {
    RUNNER_OWN_NONE = -1,
    RUNNER_OWN_SETTINGS,       // "settings.ini"
    RUNNER_OWN_DEBUG_INI,      // "debug.ini"
    RUNNER_OWN_DEFAULT_IMAGE,  // "brmk.md", the image used when none is named
    RUNNER_OWN_SRAM,           // the cartridge's SRAM file (runner_set_sram_name)
    RUNNER_OWN_ERROR_LOG,      // "last_error.log"
    RUNNER_OWN_INTERP_LOG,     // "interp_fallbacks.log"
    RUNNER_OWN_YIELD_LOG,      // "yield_log_native.log"
    RUNNER_OWN_MEM_WRITE_LOG,  // "mem_write_log_native.log"
    RUNNER_OWN_FM_TRACE,       // "fm_trace_native.log"
    RUNNER_OWN_COUNT,
};
// The file name of one of them ("" for the SRAM file until it is set).
const char* runner_own_name(RunnerOwnName which);
// The SRAM file's name, which follows the image's (at most
// kRunnerNameMax characters; a longer one is not taken).
void runner_set_sram_name(const char* name);
// Which of them `path` names (RUNNER_OWN_NONE when none): a file of one of
// those names in the executable's folder, however the path reaches it.
RunnerOwnName runner_own_name_of(const char* path);

// Files that no tool of the program may write over wherever they are: the
// loaded image, the executable, "settings.ini" and "debug.ini". Each is
// known by its path and by the file it named when it was registered, so
// that a second name or a link reaches it too. At most kRunnerProtectedMax;
// 0 when the table is full.
constexpr int kRunnerProtectedMax = 8;
int runner_protect_file(const char* path);
void runner_protect_clear();
// 1 when `path` reaches one of those files (the same device and inode, links
// followed); 0 when it does not or does not exist.
int runner_file_is_protected(const char* path);

// Opens the folder that holds `path` (for the *at calls) and copies the
// file's own name into `name` (kRunnerNameMax + 1 bytes). A path in the
// executable's folder is opened from there one part at a time: a symbolic
// link among its folders fails with ELOOP, a ".." part with EPERM. Any other
// path's folder is opened as the system finds it. The name may not be
// empty, "." or ".." (EISDIR). The descriptor, or -1 with errno.
int runner_open_folder(const char* path, char* name);
// Whether the open folder `dir` is the executable's folder.
int runner_folder_is_exe_dir(int dir);
// Whether a file called `name` in the open folder `dir` may be created or
// replaced by the writer that owns `own`: 0 (errno EPERM) when it is
// another of the program's own files by name, or one of the protected files
// by identity.
int runner_may_write_at(int dir, const char* name, RunnerOwnName own);

// Opens a file for writing (`mode` "w", "wb": created or emptied; "a",
// "ab": created or appended to) the way every output of the program is
// opened, in its folder (runner_open_folder): refused (null) when it is one
// of the program's own files and not `own`'s (errno EPERM), when it is a
// symbolic link (ELOOP), when it is not a regular file (EINVAL; a FIFO
// without a reader: ENXIO) or when it has more than one name (a hard link,
// which would carry the writes to its other name: EMLINK), without ever
// blocking on it. Nothing is emptied before the checks pass.
FILE* runner_open_output(const char* path, const char* mode, RunnerOwnName own = RUNNER_OWN_NONE);

// Opens for reading a file a tool named (an input script's LOAD_STATE, the
// command server's load_state) the way outputs are opened: a path in the
// executable's folder is opened one part at a time from that folder, the
// file itself included, never through a symbolic link (ELOOP) nor up
// through ".." (EPERM), so that a link swapped in after the path was
// checked cannot lead the read elsewhere. Any other path is opened as the
// system finds it. What was opened is then looked at on its descriptor, as
// runner_open_regular looks: only a regular file of at most `max_bytes` is
// read (EISDIR for a folder, EINVAL for anything else, EFBIG when larger).
// Never blocks on a FIFO. Null on failure.
FILE* runner_open_named_input(const char* path, const char* mode, long long max_bytes);
// What a read of a file refused by runner_open_named_input or
// runner_open_regular with `err` met, for a message: "no such file",
// "a folder", "a FIFO", "a symbolic link", "not a regular file", or the
// system's text for `err`.
const char* runner_unread_reason(int err);

// No size limit for runner_open_regular.
constexpr long long kRunnerAnySize = -1;
// The largest settings.ini or debug.ini the program reads.
constexpr long long kRunnerSettingsFileMax = 1 << 20;

// Opens an existing file for reading (`mode` as for fopen, "r" or "rb")
// without blocking on it, and only when it is a regular file of at most
// `max_bytes` (kRunnerAnySize: any size): a FIFO, a device or a directory
// is refused (errno EINVAL or EISDIR), a larger file too (EFBIG), before
// anything is read. Null on failure.
FILE* runner_open_regular(const char* path, const char* mode, long long max_bytes = kRunnerAnySize);
// Says on standard error, after `tag`, why runner_open_regular could not
// open `path` for reading (its errno, when the file is there but was
// refused: not a regular file, larger than `max_bytes`, unreadable); says
// nothing when the file does not exist.
void runner_report_unread(const char* tag, const char* path, long long max_bytes);

// The reason the last file write of the program failed (where and the
// system's error), for a reply that says why; "" when none was noted since
// runner_clear_file_error.
const char* runner_last_file_error();
void runner_clear_file_error();
// Notes why a write failed: "`what` `name`: <the system's text for err>".
void runner_note_file_error(const char* what, const char* name, int err);
// The same with a reason of its own in place of the system's text.
void runner_note_file_error_text(const char* what, const char* name, const char* text);
