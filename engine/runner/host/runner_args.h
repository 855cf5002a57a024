// The command line, "debug.ini" and the small option texts of the front end
// (pacing and interlace names, the memory-write log's range list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct RunnerOptions {
    const char* image_path;    // last bare argument; null when none
    uint32_t max_frames;       // 0 = no limit
    int max_frames_given;
    int measure_frames;        // measured run: 1..1,000,000; 0 = none
    int benchmark_frames;      // benchmark run; 0 = none
    int turbo;
    int uncapped;
    int port;
    double target_fps;
    const char* pacing;        // null = not given
    const char* interlace;     // null = not given
    const char* framelog;
    const char* wav;
    const char* mem_write_log;
    const char* input_script;
    const char* coverage;
    int hash_period;
    int hash_on_mode;
    long snd_dump_frame;       // -1 = none
    long snd_dump_vint;        // -1 = none
    int yield_log;
    uint32_t script_start;
    uint32_t script_right;
    int psg_vol_div;           // 0 = not given
    int fresh_evidence;
    int help;                  // "--help": the usage, then exit 0
};

// Reads the command line left to right (options that act at once, such as
// "--psg-vol-div", act here), then checks the combinations. Every option is
// a row of one table, which --help prints: a value follows its option as the
// next word or after '=' ("--max-frames=20"). Every number is read whole:
// decimal digits within the option's range ("--target-fps" a finite
// decimal fraction), never a sign, a blank or other text. An option that
// takes a value and is the last word has none: refused. A word beginning
// with '-' that is no option is passed over (a launcher may add options of
// its own), and one line on standard error names it. 1 on success; 0 with
// `*error` set to the message naming the option (ending in a newline) for
// exit status 2.
int runner_parse_args(int argc, char** argv, RunnerOptions* out, const char** error);

// One option as --help shows it: its name ("--max-frames"), its value
// ("N"; null for an option that takes none; "[=NAME]" for one whose value
// may follow an '=') and one line of what it does.
struct RunnerOptionInfo {
    const char* name;
    const char* value;
    const char* effect;
};
// The i-th option the command line knows, in the order --help lists them;
// null past the last.
const RunnerOptionInfo* runner_option_info(size_t i);
// The list of options as --help prints it, one line each, from the table
// the parser reads.
void runner_print_options(FILE* f);

struct DebugIni {
    int exists;
    int port;
    double target_fps;
    char target_fps_text[32];  // as written; empty when the file has no such line
    int target_fps_malformed;  // the text is no decimal fraction (target_fps is then 0)
    char pacing[32];
    char interlace_display[32];
};

// Reads "debug.ini" at `path`; `exists` tells whether it opened.
void runner_read_debug_ini(const char* path, DebugIni* out);

enum InterlaceDisplayMode : int { INTERLACE_DISPLAY_TV = 0, INTERLACE_DISPLAY_RAW = 1 };

// "tv", "original", "squash" -> TV; "raw", "full", "expanded" -> RAW; 1 when
// the name is known, 0 otherwise (mode TV).
int runner_interlace_from_name(const char* name, InterlaceDisplayMode* out);

// "SPEC[@FRAMES]": ranges "A" or "A-B" separated by ',', numbers decimal,
// 0x hexadecimal or 0 octal, at most 32 ranges and 255 characters; FRAMES
// decimal digits, 0 to 2147483647. A pair is written low, high (a single
// address A is A-A). 1 on success, 0 for a malformed list,
// kMemWriteSpecBackwards for a pair written high, low.
int runner_parse_mem_write_spec(const char* spec, uint32_t* lo, uint32_t* hi, int* count, int* frames);
constexpr int kMemWriteMaxRanges = 32;
constexpr int kMemWriteSpecBackwards = -1;
