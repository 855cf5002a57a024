#include "runner_args.h"

#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings_text.h"
#include "audio_out/audio.h"
#include "files/runner_paths.h"
#include "m68k/runtime_evidence.h"

namespace {

// A whole number as the command line and "debug.ini" must give it: decimal
// digits only (no sign, no blank, nothing after them), at most `max`.
bool decimal(const char* v, uint64_t max, uint64_t* out) {
    if (!v || !*v) return false;
    uint64_t n = 0;
    for (; *v; ++v) {
        if (*v < '0' || *v > '9') return false;
        n = n * 10 + static_cast<uint64_t>(*v - '0');
        if (n > max) return false;
    }
    *out = n;
    return true;
}

// A rate as strtod reads it whole ("59.94", ".5", "-1", "6e1", and the
// words "inf" and "nan", which "debug.ini" then reports as a rate that
// cannot pace): nothing after it, and no leading blank, '+' or hexadecimal
// form.
bool decimal_fraction(const char* v, double* out) {
    if (!v || !*v || isspace(static_cast<unsigned char>(*v)) || *v == '+' || strpbrk(v, "xX")) return false;
    char* end = nullptr;
    const double d = strtod(v, &end);
    if (*end) return false;
    *out = d;
    return true;
}

constexpr uint64_t kU32Max = 0xFFFFFFFFu;
constexpr uint64_t kIntMax = 0x7FFFFFFF;

// A whole decimal number from `lo` to 65535.
bool port_number(const char* v, int lo, int* out) {
    uint64_t n = 0;
    if (!decimal(v, 65535, &n) || n < static_cast<uint64_t>(lo)) return false;
    *out = static_cast<int>(n);
    return true;
}

// An option's number, read by `decimal` with its range; false with `error`
// set to the option's message when it is not.
bool option_number(const char* v, uint64_t lo, uint64_t max, const char* message, uint64_t* out,
                   const char** error) {
    if (decimal(v, max, out) && *out >= lo) return true;
    *error = message;
    return false;
}

bool is_opt(const char* a, const char* name) { return !strcmp(a, name); }

// "--name=value" form: the value after '=' when `a` starts with `prefix`.
const char* eq_value(const char* a, const char* prefix) {
    const size_t n = strlen(prefix);
    return !strncmp(a, prefix, n) ? a + n : nullptr;
}

// What each option that takes a value says when that value is malformed,
// and (all but --measure-runtime, which keeps its own word) when it is
// missing: the message names the option.
constexpr char kMaxFramesError[] = "--max-frames requires a frame count 0..4294967295\n";
constexpr char kMeasureMissing[] = "--measure-runtime requires a positive frame count\n";
constexpr char kBenchmarkError[] = "--benchmark requires a positive frame count\n";
constexpr char kPortError[] = "--port requires a port number 0..65535\n";
constexpr char kTargetFpsError[] =
    "--target-fps requires a frame rate written as a decimal fraction (such as 59.94)\n";
constexpr char kSndDumpFrameError[] = "--snd-dump-frame requires a frame number 0..4294967295\n";
constexpr char kSndDumpVintError[] = "--snd-dump-vint requires a count 0..4294967295\n";
constexpr char kPsgVolDivError[] = "--psg-vol-div requires a divisor 1..64\n";
constexpr char kScriptStartError[] = "--script-start requires a frame number 0..4294967295\n";
constexpr char kScriptRightError[] = "--script-right requires a frame number 0..4294967295\n";
constexpr char kHashFramesError[] = "--hash-frames requires a frame count 0..2147483647\n";
constexpr char kMemWriteLogError[] =
    "--mem-write-log requires A or A-B ranges (at most 32, separated by ',') and an optional @FRAMES "
    "(0..2147483647)\n";
constexpr char kMemWriteLogBackwards[] =
    "--mem-write-log requires each range A-B written from low to high (A not above B)\n";

// The options whose value is the next word. One given as the last word
// has no value: the run would otherwise go on without what it asked for
// (a --max-frames that never ends the run), so it is refused like a
// malformed value.
constexpr struct {
    const char* option;
    const char* missing;
} kValueOptions[] = {
    {"--max-frames", kMaxFramesError},
    {"--measure-runtime", kMeasureMissing},
    {"--benchmark", kBenchmarkError},
    {"--framelog", "--framelog requires a path (the frame log to write)\n"},
    {"--port", kPortError},
    {"--target-fps", kTargetFpsError},
    {"--snd-dump-frame", kSndDumpFrameError},
    {"--snd-dump-vint", kSndDumpVintError},
    {"--psg-vol-div", kPsgVolDivError},
    {"--script-start", kScriptStartError},
    {"--script-right", kScriptRightError},
    {"--mem-write-log", kMemWriteLogError},
    {"--wav", "--wav requires a path (the WAV file to write)\n"},
    {"--pacing", "--pacing requires fiber or accurate\n"},
    {"--interlace-display", "--interlace-display requires tv or raw\n"},
    {"--hash-frames", kHashFramesError},
    {"--input-script", "--input-script requires a path (the script to run)\n"},
    {"--exec-coverage-out", "--exec-coverage-out requires a path (the coverage file to write)\n"},
};

// The message of an option that takes a value, or null.
const char* value_missing_message(const char* a) {
    for (const auto& v : kValueOptions) {
        if (is_opt(a, v.option)) return v.missing;
    }
    return nullptr;
}

}  // namespace

int runner_parse_args(int argc, char** argv, RunnerOptions* o, const char** error) {
    *o = RunnerOptions{};
    o->snd_dump_frame = -1;
    o->snd_dump_vint = -1;
    *error = nullptr;
    bool measure_given = false, benchmark_given = false, turbo_given = false;

    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = nullptr;   // the option's value, the next word
        const char* eq = nullptr;  // the value of an "--option=value" word
        uint64_t n = 0;
        if (a[0] != '-') {
            o->image_path = a;
            continue;
        }
        if (is_opt(a, "--help")) {
            o->help = 1;
            return 1;
        }
        if (const char* missing = value_missing_message(a)) {
            if (i + 1 >= argc) {
                *error = missing;
                return 0;
            }
            v = argv[++i];
        }
        if (is_opt(a, "--max-frames")) {
            if (!option_number(v, 0, kU32Max, kMaxFramesError, &n, error)) return 0;
            o->max_frames = static_cast<uint32_t>(n);
            o->max_frames_given = 1;
        } else if (is_opt(a, "--measure-runtime")) {
            if (!option_number(v, 1, 1000000, "--measure-runtime requires 1..1000000 frames\n", &n, error)) return 0;
            o->measure_frames = static_cast<int>(n);
            measure_given = true;
        } else if (is_opt(a, "--runtime-uncapped")) {
            o->uncapped = 1;
        } else if (is_opt(a, "--benchmark")) {
            // A count that is zero or not a number cannot be run; neither
            // can a negative one.
            if (!option_number(v, 1, kIntMax, kBenchmarkError, &n, error)) return 0;
            o->benchmark_frames = static_cast<int>(n);
            benchmark_given = true;
        } else if (is_opt(a, "--framelog")) {
            o->framelog = v;
        } else if (is_opt(a, "--turbo")) {
            o->turbo = 1;
            turbo_given = true;
        } else if (is_opt(a, "--launcher") || is_opt(a, "--no-launcher")) {
        } else if (is_opt(a, "--port")) {
            // A number that is no port would otherwise wrap to some other
            // port; 0 keeps the meaning "not given".
            if (!port_number(v, 0, &o->port)) {
                *error = kPortError;
                return 0;
            }
        } else if (is_opt(a, "--target-fps")) {
            // "nan" and "inf" read as numbers but are no rate: refused
            // like any other text that is not one.
            if (!decimal_fraction(v, &o->target_fps) || !std::isfinite(o->target_fps)) {
                *error = kTargetFpsError;
                return 0;
            }
        } else if (is_opt(a, "--snd-dump-frame")) {
            if (!option_number(v, 0, kU32Max, kSndDumpFrameError, &n, error)) return 0;
            o->snd_dump_frame = static_cast<long>(n);
        } else if (is_opt(a, "--snd-dump-vint")) {
            if (!option_number(v, 0, kU32Max, kSndDumpVintError, &n, error)) return 0;
            o->snd_dump_vint = static_cast<long>(n);
        } else if (is_opt(a, "--psg-vol-div")) {
            if (!option_number(v, 1, 64, kPsgVolDivError, &n, error)) return 0;
            o->psg_vol_div = static_cast<int>(n);
            audio_set_psg_vol_div(o->psg_vol_div);
            fprintf(stderr, "[audio] PSG vol div = %d\n", o->psg_vol_div);
        } else if (is_opt(a, "--script-start")) {
            if (!option_number(v, 0, kU32Max, kScriptStartError, &n, error)) return 0;
            o->script_start = static_cast<uint32_t>(n);
        } else if (is_opt(a, "--script-right")) {
            if (!option_number(v, 0, kU32Max, kScriptRightError, &n, error)) return 0;
            o->script_right = static_cast<uint32_t>(n);
        } else if (is_opt(a, "--mem-write-log")) {
            o->mem_write_log = v;
            uint32_t lo[kMemWriteMaxRanges], hi[kMemWriteMaxRanges];
            int count = 0, frames = 0;
            const int parsed = runner_parse_mem_write_spec(v, lo, hi, &count, &frames);
            if (parsed != 1) {
                *error = parsed == kMemWriteSpecBackwards ? kMemWriteLogBackwards : kMemWriteLogError;
                return 0;
            }
        } else if (is_opt(a, "--wav")) {
            o->wav = v;
        } else if (is_opt(a, "--pacing")) {
            o->pacing = v;
        } else if ((eq = eq_value(a, "--pacing="))) {
            o->pacing = eq;
        } else if (is_opt(a, "--interlace-display")) {
            o->interlace = v;
        } else if ((eq = eq_value(a, "--interlace-display="))) {
            o->interlace = eq;
        } else if (is_opt(a, "--hash-frames")) {
            if (!option_number(v, 0, kIntMax, kHashFramesError, &n, error)) return 0;
            o->hash_period = static_cast<int>(n);
        } else if (is_opt(a, "--hash-on-mode")) {
            o->hash_on_mode = 1;
        } else if (is_opt(a, "--input-script")) {
            o->input_script = v;
        } else if (is_opt(a, "--exec-coverage-out")) {
            o->coverage = v;
        } else if (is_opt(a, "--yield-log")) {
            o->yield_log = 1;
        } else if (is_opt(a, "--fresh-evidence")) {
            o->fresh_evidence = 1;
            runtime_evidence_request_fresh();
        } else if (eq_value(a, "--audio-backend=")) {
            fprintf(stderr, "[audio] --audio-backend is obsolete (one backend)\n");
        } else if (is_opt(a, "--widescreen") || eq_value(a, "--widescreen=")) {
            *error = "--widescreen requires off, fit, stage, or W:H and a custom renderer\n";
            return 0;
        }
        // Any other argument beginning with '-' is ignored.
    }

    if (!measure_given && o->uncapped) {
        *error = "--runtime-uncapped requires --measure-runtime\n";
        return 0;
    }
    if (measure_given) {
        if (o->max_frames_given || benchmark_given || turbo_given) {
            *error = "--measure-runtime cannot be combined with --max-frames, --benchmark or --turbo\n";
            return 0;
        }
        o->max_frames = static_cast<uint32_t>(o->measure_frames);
        o->turbo = 0;
    } else if (benchmark_given) {
        o->max_frames = static_cast<uint32_t>(o->benchmark_frames);
        o->turbo = 1;
    }
    return 1;
}

void runner_read_debug_ini(const char* path, DebugIni* out) {
    *out = DebugIni{};
    // A file that is there but not read (not a regular file, too large, not
    // text) is no switch either: the server runs only on a file it can read.
    SettingsText text;
    if (!settings_text_open(&text, path, "[debug.ini]", "debug.ini", "no command server runs, as without the file"))
        return;
    out->exists = 1;
    char line[256];
    char shown[96];
    while (settings_text_line(&text, line, sizeof line)) {
        char* key = line;
        while (*key == ' ' || *key == '\t') ++key;
        if (*key == 0 || *key == '\r' || *key == '#' || *key == ';') continue;
        char* eq = strchr(key, '=');
        if (!eq) {
            settings_text_say(&text, "line %d is not a key = value line (%s); the line is ignored", text.line,
                              settings_text_excerpt(key, 64, shown, sizeof shown));
            continue;
        }
        *eq = 0;
        size_t kn = strlen(key);
        while (kn > 0 && (key[kn - 1] == ' ' || key[kn - 1] == '\t')) key[--kn] = 0;
        char* val = eq + 1;
        while (*val == ' ' || *val == '\t') ++val;
        size_t vn = strlen(val);
        while (vn > 0 && (val[vn - 1] == ' ' || val[vn - 1] == '\t' || val[vn - 1] == '\r' || val[vn - 1] == '\n')) {
            val[--vn] = 0;
        }
        if (!strcmp(key, "port")) {
            // Read whole: a value that is no port is refused like the other
            // bad values, not wrapped into some other port.
            int port = 0;
            if (port_number(val, 1, &port)) out->port = port;
            else settings_text_say(&text, "port=%s is not a port number (1-65535); ignored", val);
        } else if (!strcmp(key, "target_fps")) {
            // Read whole: "0.5fps" is no rate (start-up says so, with the
            // rate used instead).
            out->target_fps = 0;
            out->target_fps_malformed = !decimal_fraction(val, &out->target_fps);
            snprintf(out->target_fps_text, sizeof out->target_fps_text, "%s", val);
        } else if (!strcmp(key, "pacing")) {
            snprintf(out->pacing, sizeof out->pacing, "%s", val);
        } else if (!strcmp(key, "interlace_display")) {
            snprintf(out->interlace_display, sizeof out->interlace_display, "%s", val);
        } else if (*key == 0) {
            settings_text_say(&text, "line %d has no key before its '='; the line is ignored", text.line);
        } else {
            settings_text_say(&text,
                              "line %d: %s is not a setting (port, target_fps, pacing, interlace_display); the line "
                              "is ignored",
                              text.line, settings_text_excerpt(key, 64, shown, sizeof shown));
        }
    }
    settings_text_close(&text);
}

int runner_interlace_from_name(const char* name, InterlaceDisplayMode* out) {
    *out = INTERLACE_DISPLAY_TV;
    if (!name) return 0;
    if (!strcmp(name, "tv") || !strcmp(name, "original") || !strcmp(name, "squash")) return 1;
    if (!strcmp(name, "raw") || !strcmp(name, "full") || !strcmp(name, "expanded")) {
        *out = INTERLACE_DISPLAY_RAW;
        return 1;
    }
    return 0;
}

namespace {

// One number (decimal, 0x hexadecimal or 0 octal) ending at one of `ends`.
bool parse_number(const char*& p, const char* ends, uint32_t* out) {
    if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long v = strtoul(p, &end, 0);
    if (errno || end == p || v > 0xFFFFFFFFul || (*end && !strchr(ends, *end))) return false;
    *out = static_cast<uint32_t>(v);
    p = end;
    return true;
}

}  // namespace

int runner_parse_mem_write_spec(const char* spec, uint32_t* lo, uint32_t* hi, int* count, int* frames) {
    *count = 0;
    *frames = 0;
    if (!spec || strlen(spec) > 255 || !*spec) return 0;
    const char* p = spec;
    for (;;) {
        if (*count >= kMemWriteMaxRanges) return 0;
        uint32_t a = 0, b = 0;
        if (!parse_number(p, ",-@", &a)) return 0;
        b = a;
        if (*p == '-') {
            ++p;
            if (!parse_number(p, ",@", &b)) return 0;
            if (b < a) return kMemWriteSpecBackwards;
        }
        lo[*count] = a;
        hi[*count] = b;
        *count += 1;
        if (*p == ',') {
            ++p;
            continue;
        }
        break;
    }
    if (*p == '@') {
        uint64_t f = 0;
        if (!decimal(p + 1, kIntMax, &f)) return 0;
        *frames = static_cast<int>(f);
    } else if (*p) {
        return 0;
    }
    return 1;
}
