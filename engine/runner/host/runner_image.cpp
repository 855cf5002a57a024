/*
 * Settles which cartridge image to run, loads it into memory and decides whether it may run. The
 * choice falls from the command-line path to a default file beside the executable, then to a
 * desktop picker run as a child process whose output comes back through a pipe. The loaded bytes
 * go to the caller, who owns the buffer, and the identity check compares them with g_game_spec. No
 * state is kept between calls. Return values differ: reading gives 0 for success, while choosing
 * and checking give 1.
 */
#include "runner_image.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/runner_paths.h"
#include "runner_args.h"
#include "m68k/game_spec.h"
#include "util/crc32.h"

// The picker child inherits the whole environment through this, which a desktop dialog needs to
// find the display and session.
extern char** environ;

namespace {

// The patterns list both letter cases because glob matching tells them apart. The closing nullptr
// ends the vector, as exec-style calls require.
constexpr const char* kZenity[] = {"zenity", "--file-selection", "--title=Select Genesis/Mega Drive ROM",
                                   "--file-filter=Genesis ROMs | *.bin *.md *.gen *.smd *.BIN *.MD *.GEN *.SMD",
                                   "--file-filter=All files | *", nullptr};
constexpr const char* kQarma[] = {"qarma", "--file-selection", "--title=Select Genesis/Mega Drive ROM", nullptr};
// "choose file" yields an alias, so "POSIX path of" turns it into the slash-separated path that
// the file calls here need.
constexpr const char* kOsascript[] = {"osascript", "-e",
                                      "POSIX path of (choose file with prompt \"Select Genesis ROM\")", nullptr};

// The fallback keeps a null pointer from reaching a %s in the mismatch messages.
const char* display_name() { return g_game_spec.display_name ? g_game_spec.display_name : "game"; }

// Reads the child's whole output (so it never blocks on a full pipe) and
// keeps its first line. 1 when the first line fits in `cap` bytes.
int read_first_line(int fd, char* out, size_t cap) {
    // Stays below `cap` throughout, which leaves room for the terminator; `cap` must therefore be
    // at least 1, as runner_run_picker ensures.
    size_t len = 0;
    bool line_done = false, overflow = false;
    char buf[1024];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // After the first line is settled the outer loop goes on reading, but the bytes are
        // dropped.
        for (ssize_t i = 0; i < n && !line_done; ++i) {
            if (buf[i] == '\n') {
                line_done = true;
            } else if (len + 1 < cap) {
                out[len++] = buf[i];
            } else {
                // With cap 8, seven characters fit and an eighth that is not a newline lands here.
                // The cut-off text stays in `out`, so the caller must heed the result.
                overflow = true;
                line_done = true;
            }
        }
    }
    out[len] = 0;
    while (len > 0 && (out[len - 1] == '\r' || out[len - 1] == '\n')) out[--len] = 0;
    return overflow ? 0 : 1;
}

}  // namespace

int runner_run_picker(const char* const* argv, char* out, size_t cap) {
    if (!out || cap == 0) return 0;
    out[0] = 0;
    int fds[2];
    // Close-on-exec keeps the child from holding the original pipe ends; the copy made on
    // descriptor 1 lacks the flag and survives the exec.
    if (pipe2(fds, O_CLOEXEC) != 0) return 0;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must give up its write end, or the read loop would never see the end of the
    // output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return 0;
    }
    // Reading comes before waitpid: a child blocked on a full pipe would never exit, and both
    // sides would wait for ever.
    const int fits = read_first_line(fds[0], out, cap);
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 0;
    }
    // A non-zero exit, which is how zenity reports a cancelled dialog, voids the output even when
    // a line was printed.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok || !fits || out[0] == 0) {
        if (ok && !fits) fprintf(stderr, "[picker] %s returned a path longer than %zu bytes; ignored\n", argv[0], cap - 1);
        out[0] = 0;
        return 0;
    }
    return 1;
}

// A picker that is not installed, fails or prints nothing counts the same, and the next one is
// tried. Each attempt clears `out` first.
int runner_pick_image(char* out, size_t cap) {
    const char* home = getenv("HOME");
    if (!home || !*home) home = "/";
    const char* const kdialog[] = {"kdialog", "--getopenfilename", home,
                                   "*.bin *.md *.gen *.smd|Genesis/Mega Drive ROMs", nullptr};
    const char* const* pickers[] = {kZenity, kdialog, kQarma, kOsascript};
    for (const char* const* argv : pickers) {
        if (runner_run_picker(argv, out, cap)) return 1;
    }
    return 0;
}

// A given `cli_path` is final: if it is too long the result is 0 with no fallback, and whether it
// exists is left for runner_read_image to find out.
int runner_choose_image(const char* cli_path, const char* argv0, char* out, size_t cap) {
    if (cli_path) {
        const size_t n = strlen(cli_path);
        if (n >= cap) {
            fprintf(stderr, "ROM path too long (%zu bytes)\n", n);
            return 0;
        }
        memcpy(out, cli_path, n + 1);
        return 1;
    }
    char beside[kRunnerPathMax];
    if (exe_relative(runner_own_name(RUNNER_OWN_DEFAULT_IMAGE), beside, sizeof beside)) {
        // Opened only to learn whether it can be; the image is opened again by path when it is
        // read.
        FILE* f = runner_open_regular(beside, "rb");
        if (f) {
            fclose(f);
            if (strlen(beside) < cap) {
                memcpy(out, beside, strlen(beside) + 1);
                return 1;
            }
        }
    }
    if (runner_pick_image(out, cap)) return 1;
    runner_print_usage(stderr, argv0);
    return 0;
}

void runner_print_usage(FILE* f, const char* argv0) {
    fprintf(f, "Usage: %s <rom.bin>  (or install zenity/kdialog for a file picker)\n", argv0 ? argv0 : "brmk");
    fprintf(f, "Without <rom.bin>, brmk.md beside the executable (in %s) is used when it is there.\n", runner_exe_dir());
}

void runner_print_help(FILE* f, const char* argv0) {
    runner_print_usage(f, argv0);
    fputc('\n', f);
    runner_print_options(f);
    fputs("\nThe full reference is in the docs/ folder of the source tree: docs/command-line.md for every\n"
          "option with its default and conditions, and README.md for the keys, save slots and set-up.\n",
          f);
}

int runner_read_image(const char* path, uint8_t** data, size_t* size) {
    *data = nullptr;
    *size = 0;
    // A directory opens for reading on this system and reports a size that
    // means nothing; name what was given instead.
    struct stat st;
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        fprintf(stderr, "ROM path is not a regular file: %s\n", path);
        return 1;
    }
    FILE* f = runner_open_regular(path, "rb");
    if (!f) {
        perror("fopen");
        return 1;
    }
    // Stays -1 when the seek fails, so the range check below also catches that case.
    long len = -1;
    if (fseek(f, 0, SEEK_END) == 0) len = ftell(f);
    // Testing for less than 1 first keeps a negative length out of the unsigned cast. The limit is
    // inclusive: 8,388,608 bytes pass, one more is refused.
    if (len < 1 || static_cast<unsigned long>(len) > kImageMaxBytes) {
        fprintf(stderr, "ROM size out of range: %ld bytes\n", len);
        fclose(f);
        return 1;
    }
    rewind(f);
    auto* buf = static_cast<uint8_t*>(malloc(static_cast<size_t>(len)));
    if (!buf) {
        fclose(f);
        return 1;
    }
    // An item size of 1 makes the result a byte count, so a short read shows as a plain difference
    // from `len`.
    const size_t got = fread(buf, 1, static_cast<size_t>(len), f);
    fclose(f);
    if (got != static_cast<size_t>(len)) {
        fprintf(stderr, "ROM read error\n");
        free(buf);
        return 1;
    }
    *data = buf;
    *size = got;
    return 0;
}

int runner_check_identity(const uint8_t* data, size_t size) {
    if (size != g_game_spec.expected_rom_size) {
        fprintf(stderr,
                "ROM identity mismatch for %s: size=%u, expected=%u. Refusing to execute address-specific "
                "recompiled code.\n",
                display_name(), static_cast<unsigned>(size), g_game_spec.expected_rom_size);
        return 0;
    }
    const uint32_t crc = crc32_update(0, data, size);
    if (crc != g_game_spec.expected_rom_crc32) {
        fprintf(stderr,
                "ROM identity mismatch for %s: CRC32=%08X, expected=%08X. Refusing to execute address-specific "
                "recompiled code.\n",
                display_name(), crc, g_game_spec.expected_rom_crc32);
        // The adapter's CRC-32 is set when the program is configured; a build
        // that was not given it holds the placeholder 0 and refuses every
        // image, the right one included.
        if (g_game_spec.expected_rom_crc32 == 0) {
            fprintf(stderr,
                    "This build records no expected CRC-32 (the placeholder 00000000): configure it with "
                    "-DBRMK_ROM_CRC32=<the CRC-32 of your own dump of the cartridge> and build again.\n");
        }
        return 0;
    }
    return 1;
}
