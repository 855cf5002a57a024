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

// What each option that takes a value says when that value is malformed,
// and (all but --measure-runtime, which keeps its own word) when it is
// missing: the message names the option.
constexpr char kMaxFramesError[] = "--max-frames requires a frame count 0..4294967295\n";
constexpr char kMeasureMissing[] = "--measure-runtime requires a positive frame count\n";
constexpr char kMeasureRange[] = "--measure-runtime requires 1..1000000 frames\n";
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
constexpr char kWidescreenRefused[] = "--widescreen requires off, fit, stage, or W:H and a custom renderer\n";

// The parse under way: the options gathered so far and what the checks of
// the combinations need to know.
struct Parse {
    RunnerOptions* o;
    const char** error;
    bool measure_given;
    bool benchmark_given;
    bool turbo_given;
};

// What an option's action asks of the parse.
enum Step : int {
    kRefused = 0,  // `*error` is set: exit status 2
    kGoOn = 1,
    kStop = 2,  // "--help": nothing more is read
};

// How an option takes its value.
enum class Takes {
    kNothing,      // a switch; "--name=value" is not this option
    kValue,        // the next word, or the text after '=' ("--name=value")
    kOptionalEq,   // only after '=', and may be left out ("--widescreen", "--widescreen=fit")
};

// One option: what --help shows of it (its name, its value and one line of
// effect) and what the parser does with it. The parser reads nothing else,
// so what --help lists is what the command line takes.
struct OptionRow {
    RunnerOptionInfo shown;
    Takes takes;
    const char* missing;  // the message for a kValue option given last without its value
    Step (*apply)(Parse& p, const char* v);
};

// An option's number read by `option_number`: kGoOn with it in `*out`.
Step number_into(Parse& p, const char* v, uint64_t lo, uint64_t hi, const char* message, uint64_t* out) {
    return option_number(v, lo, hi, message, out, p.error) ? kGoOn : kRefused;
}

Step refuse(Parse& p, const char* message) {
    *p.error = message;
    return kRefused;
}

const OptionRow kOptions[] = {
    {{"--help", nullptr, "print this list of options, then exit"}, Takes::kNothing, nullptr,
     [](Parse& p, const char*) {
         p.o->help = 1;
         return kStop;
     }},
    {{"-h", nullptr, "the same as --help"}, Takes::kNothing, nullptr,
     [](Parse& p, const char*) {
         p.o->help = 1;
         return kStop;
     }},
    {{"--max-frames", "N", "stop after N frames (0: no limit), run_frames' frames included"}, Takes::kValue,
     kMaxFramesError,
     [](Parse& p, const char* v) {
         uint64_t n = 0;
         if (!number_into(p, v, 0, kU32Max, kMaxFramesError, &n)) return kRefused;
         p.o->max_frames = static_cast<uint32_t>(n);
         p.o->max_frames_given = 1;
         return kGoOn;
     }},
    {{"--turbo", nullptr, "run as fast as possible, without pacing and without sound"}, Takes::kNothing, nullptr,
     [](Parse& p, const char*) {
         p.o->turbo = 1;
         p.turbo_given = true;
         return kGoOn;
     }},
    {{"--target-fps", "RATE", "pace at RATE frames a second (a decimal fraction; default 59.94)"}, Takes::kValue,
     kTargetFpsError,
     [](Parse& p, const char* v) {
         // "nan" and "inf" read as numbers but are no rate: refused like
         // any other text that is not one.
         if (!decimal_fraction(v, &p.o->target_fps) || !std::isfinite(p.o->target_fps)) {
             return refuse(p, kTargetFpsError);
         }
         return kGoOn;
     }},
    {{"--pacing", "fiber|accurate", "how the game's code is paced against the scanlines (default fiber)"},
     Takes::kValue, "--pacing requires fiber or accurate\n",
     [](Parse& p, const char* v) {
         p.o->pacing = v;
         return kGoOn;
     }},
    {{"--interlace-display", "tv|raw", "how interlaced pictures are shown (default tv)"}, Takes::kValue,
     "--interlace-display requires tv or raw\n",
     [](Parse& p, const char* v) {
         p.o->interlace = v;
         return kGoOn;
     }},
    {{"--input-script", "PATH", "play the input script at PATH (pads, checks, file actions)"}, Takes::kValue,
     "--input-script requires a path (the script to run)\n",
     [](Parse& p, const char* v) {
         p.o->input_script = v;
         return kGoOn;
     }},
    {{"--script-start", "N", "press Start at frame N, then A 700, 750 and 800 frames later (0: none)"}, Takes::kValue, kScriptStartError,
     [](Parse& p, const char* v) {
         uint64_t n = 0;
         if (!number_into(p, v, 0, kU32Max, kScriptStartError, &n)) return kRefused;
         p.o->script_start = static_cast<uint32_t>(n);
         return kGoOn;
     }},
    {{"--script-right", "N", "hold Right from frame N on (0: none)"}, Takes::kValue, kScriptRightError,
     [](Parse& p, const char* v) {
         uint64_t n = 0;
         if (!number_into(p, v, 0, kU32Max, kScriptRightError, &n)) return kRefused;
         p.o->script_right = static_cast<uint32_t>(n);
         return kGoOn;
     }},
    {{"--wav", "PATH", "record the mixed sound into a WAV file (stereo, 16-bit, 223,721 Hz)"}, Takes::kValue,
     "--wav requires a path (the WAV file to write)\n",
     [](Parse& p, const char* v) {
         p.o->wav = v;
         return kGoOn;
     }},
    {{"--framelog", "PATH", "write one line of RAM values per frame (frames 0-9999)"}, Takes::kValue,
     "--framelog requires a path (the frame log to write)\n",
     [](Parse& p, const char* v) {
         p.o->framelog = v;
         return kGoOn;
     }},
    {{"--hash-frames", "N", "print a hash of the picture every N frames (0: never)"}, Takes::kValue,
     kHashFramesError,
     [](Parse& p, const char* v) {
         uint64_t n = 0;
         if (!number_into(p, v, 0, kIntMax, kHashFramesError, &n)) return kRefused;
         p.o->hash_period = static_cast<int>(n);
         return kGoOn;
     }},
    {{"--hash-on-mode", nullptr, "print a hash of the picture whenever the game mode changes"}, Takes::kNothing,
     nullptr,
     [](Parse& p, const char*) {
         p.o->hash_on_mode = 1;
         return kGoOn;
     }},
    {{"--mem-write-log", "LIST", "log 68000 byte writes to LIST: A[-B][,...][@FRAMES], up to 32 ranges"},
     Takes::kValue, kMemWriteLogError,
     [](Parse& p, const char* v) {
         p.o->mem_write_log = v;
         uint32_t lo[kMemWriteMaxRanges], hi[kMemWriteMaxRanges];
         int count = 0, frames = 0;
         const int parsed = runner_parse_mem_write_spec(v, lo, hi, &count, &frames);
         if (parsed != 1) return refuse(p, parsed == kMemWriteSpecBackwards ? kMemWriteLogBackwards : kMemWriteLogError);
         return kGoOn;
     }},
    {{"--exec-coverage-out", "PATH", "write the addresses the interpreter ran when the run ends"}, Takes::kValue,
     "--exec-coverage-out requires a path (the coverage file to write)\n",
     [](Parse& p, const char* v) {
         p.o->coverage = v;
         return kGoOn;
     }},
    {{"--yield-log", nullptr, "write the yield log (yield_log_native.log beside the executable)"}, Takes::kNothing,
     nullptr,
     [](Parse& p, const char*) {
         p.o->yield_log = 1;
         return kGoOn;
     }},
    {{"--port", "N", "the command server's port (with a debug.ini; default 4382)"}, Takes::kValue, kPortError,
     [](Parse& p, const char* v) {
         // A number that is no port would otherwise wrap to some other
         // port; 0 keeps the meaning "not given".
         return port_number(v, 0, &p.o->port) ? kGoOn : refuse(p, kPortError);
     }},
    {{"--benchmark", "N", "run N frames as fast as possible, hidden, then print a benchmark line"}, Takes::kValue,
     kBenchmarkError,
     [](Parse& p, const char* v) {
         // A count that is zero or not a number cannot be run; neither can
         // a negative one.
         uint64_t n = 0;
         if (!number_into(p, v, 1, kIntMax, kBenchmarkError, &n)) return kRefused;
         p.o->benchmark_frames = static_cast<int>(n);
         p.benchmark_given = true;
         return kGoOn;
     }},
    {{"--measure-runtime", "N", "run N paced frames with sound, then print a benchmark line"}, Takes::kValue,
     kMeasureMissing,
     [](Parse& p, const char* v) {
         uint64_t n = 0;
         if (!number_into(p, v, 1, 1000000, kMeasureRange, &n)) return kRefused;
         p.o->measure_frames = static_cast<int>(n);
         p.measure_given = true;
         return kGoOn;
     }},
    {{"--runtime-uncapped", nullptr, "with --measure-runtime: no vsync and no pacing wait"}, Takes::kNothing, nullptr,
     [](Parse& p, const char*) {
         p.o->uncapped = 1;
         return kGoOn;
     }},
    {{"--psg-vol-div", "N", "divide the PSG's volume by N (1-64)"}, Takes::kValue, kPsgVolDivError,
     [](Parse& p, const char* v) {
         uint64_t n = 0;
         if (!number_into(p, v, 1, 64, kPsgVolDivError, &n)) return kRefused;
         p.o->psg_vol_div = static_cast<int>(n);
         audio_set_psg_vol_div(p.o->psg_vol_div);
         fprintf(stderr, "[audio] PSG vol div = %d\n", p.o->psg_vol_div);
         return kGoOn;
     }},
    {{"--snd-dump-frame", "N", "write the sound-chip trace dumps at frame N"}, Takes::kValue, kSndDumpFrameError,
     [](Parse& p, const char* v) {
         uint64_t n = 0;
         if (!number_into(p, v, 0, kU32Max, kSndDumpFrameError, &n)) return kRefused;
         p.o->snd_dump_frame = static_cast<long>(n);
         return kGoOn;
     }},
    {{"--snd-dump-vint", "N", "accepted; no effect with this game"}, Takes::kValue, kSndDumpVintError,
     [](Parse& p, const char* v) {
         uint64_t n = 0;
         if (!number_into(p, v, 0, kU32Max, kSndDumpVintError, &n)) return kRefused;
         p.o->snd_dump_vint = static_cast<long>(n);
         return kGoOn;
     }},
    {{"--fresh-evidence", nullptr, "accepted; no effect in this build"}, Takes::kNothing, nullptr,
     [](Parse& p, const char*) {
         p.o->fresh_evidence = 1;
         runtime_evidence_request_fresh();
         return kGoOn;
     }},
    {{"--launcher", nullptr, "accepted; no effect"}, Takes::kNothing, nullptr, [](Parse&, const char*) { return kGoOn; }},
    {{"--no-launcher", nullptr, "accepted; no effect"}, Takes::kNothing, nullptr,
     [](Parse&, const char*) { return kGoOn; }},
    {{"--audio-backend", "[=NAME]", "obsolete: says so and does nothing else"}, Takes::kOptionalEq, nullptr,
     [](Parse&, const char*) {
         fprintf(stderr, "[audio] --audio-backend is obsolete (one backend)\n");
         return kGoOn;
     }},
    {{"--widescreen", "[=MODE]", "refused (status 2): this game has no widescreen renderer"}, Takes::kOptionalEq,
     nullptr, [](Parse& p, const char*) { return refuse(p, kWidescreenRefused); }},
};

// The row of the word `a` ("--name" or "--name=value"), with the value
// after '=' in `*eq` (null without one); null when no option has that name.
const OptionRow* find_option(const char* a, const char** eq) {
    const char* sign = strchr(a, '=');
    const size_t n = sign ? static_cast<size_t>(sign - a) : strlen(a);
    *eq = sign ? sign + 1 : nullptr;
    for (const OptionRow& row : kOptions) {
        if (strlen(row.shown.name) == n && !strncmp(a, row.shown.name, n)) return &row;
    }
    return nullptr;
}

}  // namespace

const RunnerOptionInfo* runner_option_info(size_t i) {
    return i < sizeof kOptions / sizeof kOptions[0] ? &kOptions[i].shown : nullptr;
}

void runner_print_options(FILE* f) {
    fputs("Options (a value follows its option as the next word, or after '=': --max-frames=20):\n", f);
    for (const OptionRow& row : kOptions) {
        char form[64];
        const char* value = row.shown.value;
        snprintf(form, sizeof form, "%s%s%s", row.shown.name,
                 !value ? "" : row.takes == Takes::kOptionalEq ? "" : " ", value ? value : "");
        fprintf(f, "  %-27s %s\n", form, row.shown.effect);
    }
    fputs("An option not listed is ignored, and standard error names it.\n", f);
}

int runner_parse_args(int argc, char** argv, RunnerOptions* o, const char** error) {
    *o = RunnerOptions{};
    o->snd_dump_frame = -1;
    o->snd_dump_vint = -1;
    *error = nullptr;
    Parse p{o, error, false, false, false};

    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (a[0] != '-') {
            o->image_path = a;
            continue;
        }
        const char* eq = nullptr;  // the value of an "--option=value" word
        const OptionRow* row = find_option(a, &eq);
        if (!row || (eq && row->takes == Takes::kNothing)) {
            // A launcher may pass options of its own, so a word this
            // program does not take is passed over; it is named (written
            // out printably, and cut when long), so that a misspelt option
            // does not go unseen.
            char cut[128], shown[512];
            settings_text_printable(settings_text_excerpt(a, 96, cut, sizeof cut), shown, sizeof shown);
            if (row) fprintf(stderr, "[options] ignored %s: %s takes no value\n", shown, row->shown.name);
            else fprintf(stderr, "[options] ignored %s: not an option of this program (--help lists them)\n", shown);
            continue;
        }
        const char* v = eq;
        if (row->takes == Takes::kValue && !eq) {
            // One given as the last word has no value: the run would
            // otherwise go on without what it asked for (a --max-frames
            // that never ends the run), so it is refused like a malformed
            // value.
            if (i + 1 >= argc) return refuse(p, row->missing);
            v = argv[++i];
        }
        const Step step = row->apply(p, v);
        if (step == kRefused) return 0;
        if (step == kStop) return 1;
    }

    if (!p.measure_given && o->uncapped) return refuse(p, "--runtime-uncapped requires --measure-runtime\n");
    if (p.measure_given) {
        if (o->max_frames_given || p.benchmark_given || p.turbo_given) {
            return refuse(p, "--measure-runtime cannot be combined with --max-frames, --benchmark or --turbo\n");
        }
        o->max_frames = static_cast<uint32_t>(o->measure_frames);
        o->turbo = 0;
    } else if (p.benchmark_given) {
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
