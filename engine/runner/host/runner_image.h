// Choosing the cartridge image (the command-line path, else "brmk.md"
// beside the executable, else a desktop file picker), reading it and
// checking it against the identity the game adapter was built for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// One desktop picker: its program and a fixed argument vector (argv[0] is
// the program name, searched in PATH), run without a shell.
struct ImagePicker {
    const char* const* argv;
};

// Runs `argv` (searched in PATH; no shell) with standard error discarded
// and takes its first output line as a path: 1 when the program started,
// printed a non-empty first line (trailing '\n' and '\r' removed) that fits
// in `cap` bytes, and exited with status 0.
int runner_run_picker(const char* const* argv, char* out, size_t cap);

// Tries the desktop pickers in turn ("zenity", "kdialog", "qarma",
// "osascript"); 1 with the first picked path in `out`.
int runner_pick_image(char* out, size_t cap);

// The image path: `cli_path` when given, else "brmk.md" in the executable's
// directory when it opens for reading, else a picker's choice. 0 when none
// (the usage line is printed with `argv0`).
int runner_choose_image(const char* cli_path, const char* argv0, char* out, size_t cap);

// The usage lines: the command form and where "brmk.md" is looked for.
void runner_print_usage(FILE* f, const char* argv0);
// "--help": the usage, every option with its value and effect, then where
// the full reference is.
void runner_print_help(FILE* f, const char* argv0);

// Reads the whole image (1 to 8 MiB). 0 on success with `*data` (malloc'd)
// and `*size` set; otherwise the exit status 1 after its message.
int runner_read_image(const char* path, uint8_t** data, size_t* size);
constexpr size_t kImageMaxBytes = 0x800000;

// The adapter's identity: size first, then the CRC-32 of the whole image.
// 1 when accepted; 0 after the mismatch message.
int runner_check_identity(const uint8_t* data, size_t size);
