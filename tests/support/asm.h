// Assembles small 68000 and Z80 programs at test time with Debian's
// binutils-m68k-linux-gnu and z80asm, so tests carry readable source instead
// of opaque bytes. The 68000 assembler and linker run with the build's own
// command lines (m68k_toolchain.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testasm {

// Assembles 68000 source (GNU as syntax, Motorola mnemonics) for a plain
// 68000 and returns the bytes of its text section, placed at `origin`
// (the first byte returned is the byte at `origin`). Fails the running test
// and returns an empty vector when the assembler reports an error.
std::vector<uint8_t> m68k(const std::string& source, uint32_t origin = 0);

// Assembles Z80 source with z80asm and returns the binary (origin 0 unless
// the source says otherwise with ORG, in which case the bytes start there).
std::vector<uint8_t> z80(const std::string& source);

// The same two without the test framework, for programs and libraries that
// report errors themselves: on failure an empty result with the assembler's
// messages in `log` (left untouched on success). `include_dirs` are searched
// by the source's .include.
std::vector<uint8_t> assemble_m68k(const std::string& source, uint32_t origin,
                                   const std::vector<std::string>& include_dirs, std::string* log);
std::vector<uint8_t> assemble_z80(const std::string& source, std::string* log);

// Runs a program with a fixed argument vector (no shell) and returns its exit
// status, or -1 when it could not be started. Output goes to `out` if given.
int run(const std::vector<std::string>& argv, std::string* out = nullptr);

// What a program run with run_captured() left: its exit status (128 + the
// signal when one ended it, -1 when it could not be started) and its
// standard output and standard error apart.
struct Captured {
    int status = -1;
    std::string out;
    std::string err;
    double seconds_after_signal = -1;  // from the signal to the end of the program
    // The signals the program caught (a handler of its own: bit N-1 for
    // signal N, as /proc shows them) when the signal was sent.
    uint64_t caught_when_signalled = 0;
};

// A signal sent to the program `after_ms` milliseconds after it started, or
// after `armed` became true when it is given, or after its standard error
// first held `err_text` when that is given (number 0: none), or at the
// latest half a minute after the start. A slow start on a loaded machine
// then cannot make the signal come before the program is ready for it.
// With `hold_fifo` (a FIFO the program, or a library it loads, opens for
// reading and reads to its end at some moment), the signal is sent once
// the program waits there, and the FIFO is let go (its writing end closed)
// once the signal has reached the program: the signal comes at that very
// moment, however fast or slow the program is.
struct Signal {
    int number = 0;
    int after_ms = 0;
    const std::atomic<bool>* armed = nullptr;
    const char* err_text = nullptr;
    const char* hold_fifo = nullptr;
};

// Runs a program with a fixed argument vector (no shell) in `dir` (the
// current directory when empty), with this process's environment changed by
// `env`: a name with a value is set, a name with an empty value is removed.
Captured run_captured(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                      const std::string& dir = {}, const Signal& signal = {});

// Runs a program the way a pipeline into a reader that has already quit
// runs it (`prog 2>&1 >/dev/null | head -c 0`): its standard error is a
// pipe nobody reads, SIGPIPE at its default, its standard output goes to
// /dev/null. Returns its exit status (128 + the signal when one ended it,
// -1 when it could not be started).
int run_with_stderr_unread(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);

// Whether the WAV file at `path` holds sound and a finished header: its
// RIFF and data sizes describe the file as it is.
bool wav_is_finished(const std::string& path);

// A fresh private directory under the system's temporary directory (TMPDIR,
// else /tmp), removed with everything in it when the test program ends,
// whether its tests passed or failed; a program that was killed leaves it
// to the next test program to remove.
std::string temp_dir();

// The whole content of a file (empty when it cannot be read), and a file
// written with exactly `bytes`.
std::vector<uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
// The same for text; `executable` also marks the written file executable.
std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text, bool executable = false);

// Every entry of a directory: a link by its target, a file by its inode and
// contents; two snapshots compare equal when nothing in it was created,
// removed, replaced or changed.
std::map<std::string, std::string> dir_snapshot(const std::string& dir);

// Whether a temporary of the file at `path` is beside it: a file of its
// folder whose name is the file's own followed by ".tmp" (and anything).
bool has_temporary(const std::string& path);

// The program's own files, which no tool of it may write over: an image
// ("cart.bin"), the executable as APPIMAGE names it ("brmk.AppImage"),
// "settings.ini" and "debug.ini", made in `dir` with small distinct
// contents (an existing file is kept). Returns their paths in that order.
std::vector<std::string> make_protected_files(const std::string& dir);
// Each file's FNV-1a 64 over its inode number and its bytes ("missing" when
// it does not exist): equal maps mean that none was replaced or changed.
std::map<std::string, std::string> file_hashes(const std::vector<std::string>& paths);

// A loopback TCP port that was free a moment ago, for a server the test starts.
int free_port();

// While it lives, a call that waits for ever (an open or a read of a FIFO
// nobody writes to) ends the test process with SIGALRM after `seconds`
// instead of hanging it: the run fails loudly.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 30);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace testasm
