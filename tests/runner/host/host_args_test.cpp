// The command line, "debug.ini", the memory-write log's range list, the
// interlace names and the path helpers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "asm.h"
#include "frame_pacer.h"
#include "runner_args.h"
#include "runner_image.h"
#include "runner_paths.h"

namespace {

struct Args {
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit Args(std::vector<std::string> w) : words(std::move(w)) {
        words.insert(words.begin(), "brmk");
        for (auto& s : words) argv.push_back(s.data());
        argv.push_back(nullptr);
    }
    int parse(RunnerOptions* o, const char** err) { return runner_parse_args(static_cast<int>(words.size()), argv.data(), o, err); }
};

struct ErrorCase {
    std::vector<std::string> args;
    const char* message;
};

TEST(CommandLine, Errors) {
    const ErrorCase cases[] = {
        {{"--measure-runtime"}, "--measure-runtime requires a positive frame count\n"},
        {{"--measure-runtime", "0"}, "--measure-runtime requires 1..1000000 frames\n"},
        {{"--measure-runtime", "1000001"}, "--measure-runtime requires 1..1000000 frames\n"},
        {{"--measure-runtime", "12x"}, "--measure-runtime requires 1..1000000 frames\n"},
        {{"--measure-runtime", ""}, "--measure-runtime requires 1..1000000 frames\n"},
        {{"--measure-runtime", "-5"}, "--measure-runtime requires 1..1000000 frames\n"},
        {{"--measure-runtime", "100", "--turbo"},
         "--measure-runtime cannot be combined with --max-frames, --benchmark or --turbo\n"},
        {{"--max-frames", "5", "--measure-runtime", "100"},
         "--measure-runtime cannot be combined with --max-frames, --benchmark or --turbo\n"},
        {{"--benchmark", "10", "--measure-runtime", "100"},
         "--measure-runtime cannot be combined with --max-frames, --benchmark or --turbo\n"},
        {{"--runtime-uncapped"}, "--runtime-uncapped requires --measure-runtime\n"},
        {{"--benchmark"}, "--benchmark requires a positive frame count\n"},
        {{"--benchmark", "0"}, "--benchmark requires a positive frame count\n"},
        {{"--benchmark", "abc"}, "--benchmark requires a positive frame count\n"},
        {{"--benchmark", "-3"}, "--benchmark requires a positive frame count\n"},
        {{"--widescreen"}, "--widescreen requires off, fit, stage, or W:H and a custom renderer\n"},
        {{"--widescreen=fit"}, "--widescreen requires off, fit, stage, or W:H and a custom renderer\n"},
        {{"--port", "4294971678"}, "--port requires a port number 0..65535\n"},
        {{"--port", "65536"}, "--port requires a port number 0..65535\n"},
        {{"--port", "-1"}, "--port requires a port number 0..65535\n"},
        {{"--port", "80x"}, "--port requires a port number 0..65535\n"},
        // Numbers are read whole: decimal digits in the option's range,
        // never a sign, a blank or text after them.
        {{"--benchmark", "10abc"}, "--benchmark requires a positive frame count\n"},
        {{"--benchmark", "+5"}, "--benchmark requires a positive frame count\n"},
        {{"--benchmark", " 7"}, "--benchmark requires a positive frame count\n"},
        {{"--measure-runtime", " 7"}, "--measure-runtime requires 1..1000000 frames\n"},
        {{"--port", "\t80"}, "--port requires a port number 0..65535\n"},
        {{"--max-frames", "abc"}, "--max-frames requires a frame count 0..4294967295\n"},
        {{"--max-frames", "-1"}, "--max-frames requires a frame count 0..4294967295\n"},
        {{"--max-frames", "4294967296"}, "--max-frames requires a frame count 0..4294967295\n"},
        {{"--max-frames", ""}, "--max-frames requires a frame count 0..4294967295\n"},
        {{"--target-fps", "0.5fps"}, "--target-fps requires a frame rate written as a decimal fraction (such as 59.94)\n"},
        {{"--target-fps", "0x3C"}, "--target-fps requires a frame rate written as a decimal fraction (such as 59.94)\n"},
        {{"--target-fps", "+60"}, "--target-fps requires a frame rate written as a decimal fraction (such as 59.94)\n"},
        {{"--snd-dump-frame", "x"}, "--snd-dump-frame requires a frame number 0..4294967295\n"},
        {{"--snd-dump-vint", "+1"}, "--snd-dump-vint requires a count 0..4294967295\n"},
        {{"--psg-vol-div", "4x"}, "--psg-vol-div requires a divisor 1..64\n"},
        {{"--psg-vol-div", "65"}, "--psg-vol-div requires a divisor 1..64\n"},
        {{"--script-start", "-1"}, "--script-start requires a frame number 0..4294967295\n"},
        {{"--script-right", "1.5"}, "--script-right requires a frame number 0..4294967295\n"},
        {{"--hash-frames", "1e3"}, "--hash-frames requires a frame count 0..2147483647\n"},
        {{"--mem-write-log", "0xFF0000@4294967297"},
         "--mem-write-log requires A or A-B ranges (at most 32, separated by ',') and an optional @FRAMES "
         "(0..2147483647)\n"},
        {{"--mem-write-log", "0xFF0000junk"},
         "--mem-write-log requires A or A-B ranges (at most 32, separated by ',') and an optional @FRAMES "
         "(0..2147483647)\n"},
    };
    for (const ErrorCase& k : cases) {
        Args a(k.args);
        RunnerOptions o;
        const char* err = nullptr;
        EXPECT_EQ(a.parse(&o, &err), 0) << k.message;
        EXPECT_STREQ(err, k.message);
    }
}

TEST(CommandLine, Options) {
    Args a({"first.md", "--max-frames", "120", "--port", "5000", "--target-fps", "50.5", "--pacing=accurate",
            "--interlace-display", "raw", "--framelog", "f.txt", "--wav", "o.wav", "--mem-write-log", "0xFF0000",
            "--input-script", "s.txt", "--exec-coverage-out", "c.txt", "--hash-frames", "30", "--hash-on-mode",
            "--snd-dump-frame", "9", "--snd-dump-vint", "4", "--yield-log", "--script-start", "100",
            "--script-right", "40", "--unknown-option", "--launcher", "--no-launcher", "--audio-backend=sdl",
            "--psg-vol-div", "4", "second.md", "--turbo"});
    RunnerOptions o;
    const char* err = nullptr;
    ASSERT_EQ(a.parse(&o, &err), 1) << err;
    EXPECT_STREQ(o.image_path, "second.md");
    EXPECT_EQ(o.max_frames, 120u);
    EXPECT_EQ(o.port, 5000);
    EXPECT_DOUBLE_EQ(o.target_fps, 50.5);
    EXPECT_STREQ(o.pacing, "accurate");
    EXPECT_STREQ(o.interlace, "raw");
    EXPECT_STREQ(o.framelog, "f.txt");
    EXPECT_STREQ(o.wav, "o.wav");
    EXPECT_STREQ(o.mem_write_log, "0xFF0000");
    EXPECT_STREQ(o.input_script, "s.txt");
    EXPECT_STREQ(o.coverage, "c.txt");
    EXPECT_EQ(o.hash_period, 30);
    EXPECT_EQ(o.hash_on_mode, 1);
    EXPECT_EQ(o.snd_dump_frame, 9);
    EXPECT_EQ(o.snd_dump_vint, 4);
    EXPECT_EQ(o.yield_log, 1);
    EXPECT_EQ(o.script_start, 100u);
    EXPECT_EQ(o.script_right, 40u);
    EXPECT_EQ(o.psg_vol_div, 4);
    EXPECT_EQ(o.turbo, 1);
    EXPECT_EQ(o.benchmark_frames, 0);
}

TEST(CommandLine, RunsAndTrailingOptions) {
    {
        Args a({"--benchmark", "300"});
        RunnerOptions o;
        const char* err;
        ASSERT_EQ(a.parse(&o, &err), 1);
        EXPECT_EQ(o.max_frames, 300u);
        EXPECT_EQ(o.turbo, 1);
    }
    {
        Args a({"--measure-runtime", "100", "--runtime-uncapped"});
        RunnerOptions o;
        const char* err;
        ASSERT_EQ(a.parse(&o, &err), 1);
        EXPECT_EQ(o.max_frames, 100u);
        EXPECT_EQ(o.turbo, 0);
        EXPECT_EQ(o.uncapped, 1);
    }
    {
        // A value is never taken for the image path.
        Args a({"game.md", "--max-frames", "7", "--port", "0"});
        RunnerOptions o;
        const char* err;
        ASSERT_EQ(a.parse(&o, &err), 1);
        EXPECT_STREQ(o.image_path, "game.md");
        EXPECT_EQ(o.max_frames, 7u);
        EXPECT_EQ(o.port, 0);
        EXPECT_EQ(o.snd_dump_frame, -1);
    }
}

// What the command line refuses beyond a malformed number, each with the
// message naming its option: every option that takes a value, given as the
// last word without one (a --max-frames that would otherwise be dropped and
// leave the run without an end); a rate that is no number ("nan") or no
// finite one; a memory-write range written from high to low.
TEST(CommandLine, MissingValuesRatesThatAreNoNumberAndBackwardsRangesAreRefused) {
    const std::string mem_log =
        "--mem-write-log requires A or A-B ranges (at most 32, separated by ',') and an optional @FRAMES "
        "(0..2147483647)\n";
    const std::string backwards = "--mem-write-log requires each range A-B written from low to high (A not above B)\n";
    const std::string rate = "--target-fps requires a frame rate written as a decimal fraction (such as 59.94)\n";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"game.md", "--max-frames"}, "--max-frames requires a frame count 0..4294967295\n"},
        {{"--turbo", "--max-frames"}, "--max-frames requires a frame count 0..4294967295\n"},
        {{"--framelog"}, "--framelog requires a path (the frame log to write)\n"},
        {{"--port"}, "--port requires a port number 0..65535\n"},
        {{"--target-fps"}, rate},
        {{"--snd-dump-frame"}, "--snd-dump-frame requires a frame number 0..4294967295\n"},
        {{"--snd-dump-vint"}, "--snd-dump-vint requires a count 0..4294967295\n"},
        {{"--psg-vol-div"}, "--psg-vol-div requires a divisor 1..64\n"},
        {{"--script-start"}, "--script-start requires a frame number 0..4294967295\n"},
        {{"--script-right"}, "--script-right requires a frame number 0..4294967295\n"},
        {{"--mem-write-log"}, mem_log},
        {{"--wav"}, "--wav requires a path (the WAV file to write)\n"},
        {{"--pacing"}, "--pacing requires fiber or accurate\n"},
        {{"--interlace-display"}, "--interlace-display requires tv or raw\n"},
        {{"--hash-frames"}, "--hash-frames requires a frame count 0..2147483647\n"},
        {{"--input-script"}, "--input-script requires a path (the script to run)\n"},
        {{"--exec-coverage-out"}, "--exec-coverage-out requires a path (the coverage file to write)\n"},
        {{"--measure-runtime"}, "--measure-runtime requires a positive frame count\n"},
        {{"--benchmark"}, "--benchmark requires a positive frame count\n"},
        {{"--target-fps", "nan"}, rate},
        {{"--target-fps", "NAN"}, rate},
        {{"--target-fps", "inf"}, rate},
        {{"--target-fps", "-inf"}, rate},
        {{"--target-fps", "infinity"}, rate},
        {{"--target-fps", "1e400"}, rate},  // beyond any double: infinite
        {{"--mem-write-log", "0xFF0010-0xFF0000"}, backwards},
        {{"--mem-write-log", "0xFF0000,100-50@5"}, backwards},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& w : c.args) shown += w + " ";
        SCOPED_TRACE(shown);
        Args a(c.args);
        RunnerOptions o;
        const char* err = nullptr;
        EXPECT_EQ(a.parse(&o, &err), 0);
        EXPECT_EQ(err ? std::string(err) : std::string(), c.message);
    }
    // A rate of 0 or less is the documented way of giving none, and a
    // range of one address is written either way.
    Args a({"--target-fps", "-1", "--mem-write-log", "0xFF0000-0xFF0000,5@2", "--max-frames", "0"});
    RunnerOptions o;
    const char* err = nullptr;
    ASSERT_EQ(a.parse(&o, &err), 1) << err;
    EXPECT_DOUBLE_EQ(o.target_fps, -1.0);
}

// Every option's name, from the table the parser reads.
std::set<std::string> known_options() {
    std::set<std::string> names;
    for (size_t i = 0; const RunnerOptionInfo* o = runner_option_info(i); ++i) names.insert(o->name);
    return names;
}

std::string read_file_text(const std::string& path) {
    std::ifstream f(path);
    std::stringstream text;
    text << f.rdbuf();
    return text.str();
}

// What --help prints.
std::string help_text() {
    FILE* f = tmpfile();
    runner_print_help(f, "brmk");
    std::string text(static_cast<size_t>(ftell(f)), '\0');
    rewind(f);
    EXPECT_EQ(fread(text.data(), 1, text.size(), f), text.size());
    fclose(f);
    return text;
}

// The options --help lists: the first word of each line that begins with
// two blanks and '-', up to a '[' ("--widescreen[=MODE]").
std::set<std::string> help_options(const std::string& help) {
    std::set<std::string> names;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        std::string word = line.substr(2, line.find(' ', 2) - 2);
        names.insert(word.substr(0, word.find('[')));
    }
    return names;
}

// The options the reference lists: the names in backquotes in the first
// cell of each row of the table under "## Options" of docs/command-line.md.
std::set<std::string> reference_options(const std::string& page) {
    std::set<std::string> names;
    const size_t from = page.find("\n## Options\n");
    const size_t to = page.find("\n## ", from + 1);
    EXPECT_NE(from, std::string::npos) << "docs/command-line.md has no \"## Options\"";
    std::istringstream lines(page.substr(from, to - from));
    const std::regex name("`(-[^`]*)`");
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| `-", 0) != 0) continue;
        const std::string first = line.substr(1, line.find('|', 1) - 1);
        for (std::sregex_iterator m(first.begin(), first.end(), name), end; m != end; ++m) names.insert((*m)[1]);
    }
    return names;
}

// What parsing `words` says on standard error.
std::string parse_said(const std::vector<std::string>& words, RunnerOptions* o, int* status) {
    Args a(words);
    const char* err = nullptr;
    testing::internal::CaptureStderr();
    *status = a.parse(o, &err);
    return testing::internal::GetCapturedStderr();
}

// The options the parser knows are those --help lists and those the
// reference lists, each way round, so none of the three can drift from
// the others. The parser's own text names no option outside its table (a
// word compared outside it would be an option --help never shows).
TEST(CommandLine, EveryOptionIsInTheHelpAndTheReferenceAndNoOther) {
    const std::set<std::string> known = known_options();
    ASSERT_GT(known.size(), 20u);
    const std::string help = help_text();
    EXPECT_EQ(help_options(help), known) << help;
    const std::string page = read_file_text(std::string(BRMK_SOURCE_DIR) + "/docs/command-line.md");
    EXPECT_EQ(reference_options(page), known);
    for (const std::string& option : known) {
        SCOPED_TRACE(option);
        RunnerOptions o;
        int status = 0;
        const std::string said = parse_said({option, "1"}, &o, &status);
        EXPECT_EQ(said.find("[options] ignored"), std::string::npos) << said;
    }
    // The code of runner_args.cpp without its comments: every text in it
    // that begins with '-' begins with an option of the table.
    const std::string source = std::regex_replace(
        read_file_text(std::string(BRMK_SOURCE_DIR) + "/engine/runner/host/runner_args.cpp"), std::regex("//[^\n]*"),
        "");
    const std::regex literal("\"(-[-a-z]*)");
    for (std::sregex_iterator m(source.begin(), source.end(), literal), end; m != end; ++m) {
        EXPECT_TRUE(known.count((*m)[1])) << (*m)[1] << " is named in runner_args.cpp but is no option of its table";
    }
    // --help ends with where the full reference is.
    EXPECT_NE(help.find("docs/command-line.md"), std::string::npos) << help;
}

// "--name=value" is "--name value" for every option that takes a value; an
// option that takes none, given one, and a word that is no option are
// ignored, each named on standard error, and the run goes on.
TEST(CommandLine, ValuesAfterAnEqualsSignAndOptionsNotListed) {
    const std::string max_frames = "--max-frames requires a frame count 0..4294967295\n";
    const struct {
        std::vector<std::string> words;
        int status;
        std::string error;  // when refused
        std::string said;   // on standard error
    } cases[] = {
        {{"--max-frames=20"}, 1, "", ""},
        {{"--port=5000", "--target-fps=50.5", "--wav=o.wav", "--input-script=s.txt"}, 1, "", ""},
        {{"--mem-write-log=0xFF0000-0xFF00FF@5", "--hash-frames=30", "--pacing=accurate"}, 1, "", ""},
        {{"--max-frames=abc"}, 0, max_frames, ""},
        {{"--max-frames="}, 0, max_frames, ""},
        {{"--max-frames=4294967296"}, 0, max_frames, ""},
        {{"--widescreen=fit"}, 0, "--widescreen requires off, fit, stage, or W:H and a custom renderer\n", ""},
        {{"--turbo=1"}, 1, "", "[options] ignored --turbo=1: --turbo takes no value\n"},
        {{"--max-frame", "20", "game.md"}, 1, "",
         "[options] ignored --max-frame: not an option of this program (--help lists them)\n"},
        {{"-x", "--maxframes=3", "game.md"}, 1, "",
         "[options] ignored -x: not an option of this program (--help lists them)\n"
         "[options] ignored --maxframes=3: not an option of this program (--help lists them)\n"},
        {{"--audio-backend"}, 1, "", "[audio] --audio-backend is obsolete (one backend)\n"},
        // A word is named printably, and cut when long.
        {{"--\x1b[2Jclear"}, 1, "",
         "[options] ignored --\\x1B[2Jclear: not an option of this program (--help lists them)\n"},
        {{"--" + std::string(200, 'x')}, 1, "",
         "[options] ignored --" + std::string(94, 'x') + "...: not an option of this program (--help lists them)\n"},
        {{"-h", "--widescreen"}, 1, "", ""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& w : c.words) shown += w + " ";
        SCOPED_TRACE(shown);
        Args a(c.words);
        RunnerOptions o;
        const char* err = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_EQ(a.parse(&o, &err), c.status);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(err ? std::string(err) : std::string(), c.error);
    }
    Args a({"--max-frames=20", "--port=5000", "--target-fps=50.5", "--wav=o.wav", "--mem-write-log=7@5",
            "--turbo=1", "--max-frame", "9", "game.md"});
    RunnerOptions o;
    const char* err = nullptr;
    testing::internal::CaptureStderr();
    ASSERT_EQ(a.parse(&o, &err), 1) << err;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(o.max_frames, 20u);
    EXPECT_EQ(o.max_frames_given, 1);
    EXPECT_EQ(o.port, 5000);
    EXPECT_DOUBLE_EQ(o.target_fps, 50.5);
    EXPECT_STREQ(o.wav, "o.wav");
    EXPECT_STREQ(o.mem_write_log, "7@5");
    EXPECT_EQ(o.turbo, 0);
    EXPECT_STREQ(o.image_path, "game.md");
    Args h({"-h"});
    ASSERT_EQ(h.parse(&o, &err), 1);
    EXPECT_EQ(o.help, 1);
}

// "debug.ini" at `path` written with `text` and read: what the reading said.
std::string read_debug_ini_text(const std::string& path, const std::string& text, DebugIni* ini) {
    testasm::write_text(path, text);
    testing::internal::CaptureStderr();
    runner_read_debug_ini(path.c_str(), ini);
    return testing::internal::GetCapturedStderr();
}

TEST(DebugIni, Keys) {
    const std::string dir = testasm::temp_dir();
    const std::string path = dir + "/debug.ini";
    DebugIni ini;
    runner_read_debug_ini(path.c_str(), &ini);
    EXPECT_EQ(ini.exists, 0);
    FILE* f = fopen(path.c_str(), "w");
    fputs("  port  =  6000\t\r\nno equals here\ntarget_fps=50\npacing = accurate   \n"
          "interlace_display = " "abcdefghijklmnopqrstuvwxyz0123456789\nother = 1\n",
          f);
    fclose(f);
    runner_read_debug_ini(path.c_str(), &ini);
    EXPECT_EQ(ini.exists, 1);
    EXPECT_EQ(ini.port, 6000);
    EXPECT_DOUBLE_EQ(ini.target_fps, 50.0);
    EXPECT_STREQ(ini.pacing, "accurate");
    EXPECT_STREQ(ini.interlace_display, "abcdefghijklmnopqrstuvwxyz01234");  // 31 characters kept
}

// Malformed lines and values that are no port are refused one by one (with
// a message for a bad port, as for the other bad values), and the line
// after each is read as it is; reading changes none of the program's files.
TEST(DebugIni, MalformedLinesAndPortsAreRefused) {
    const std::string dir = testasm::temp_dir();
    const std::string own_dir = dir + "/own";
    ASSERT_EQ(mkdir(own_dir.c_str(), 0755), 0);
    const auto own = testasm::make_protected_files(own_dir);
    const auto before = testasm::file_hashes(own);
    const std::string path = dir + "/debug.ini";
    const struct {
        const char* what;
        std::string text;
        int port;
        const char* message;
    } cases[] = {
        {"a port above 2^32", "port = 4294971678\npacing = accurate\n", 0,
         "[debug.ini] port=4294971678 is not a port number (1-65535); ignored\n"},
        {"a port of 65536", "port = 65536\npacing = accurate\n", 0,
         "[debug.ini] port=65536 is not a port number (1-65535); ignored\n"},
        {"a negative port", "port = -1\npacing = accurate\n", 0,
         "[debug.ini] port=-1 is not a port number (1-65535); ignored\n"},
        {"a port with trailing text", "port = 6000 # dev\npacing = accurate\n", 0,
         "[debug.ini] port=6000 # dev is not a port number (1-65535); ignored\n"},
        {"a good port", "port = 65535\npacing = accurate\n", 65535, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DebugIni ini;
        EXPECT_EQ(read_debug_ini_text(path, c.text, &ini), c.message);
        EXPECT_EQ(ini.exists, 1);
        EXPECT_EQ(ini.port, c.port);
        EXPECT_STREQ(ini.pacing, "accurate");  // the next line is read
        EXPECT_EQ(testasm::file_hashes(own), before);
    }
    // A FIFO or a directory in its place is no "debug.ini" (and is never
    // waited on).
    testasm::run({"rm", "-f", path});
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    DebugIni ini;
    runner_read_debug_ini(path.c_str(), &ini);
    EXPECT_EQ(ini.exists, 0);
}

// A "debug.ini" that is not text (binary bytes, UTF-16, a NUL in a line)
// is ignored whole, as a file that is not there: said once, and no server
// runs. Lines it does not take are said one by one with their numbers.
TEST(DebugIni, AFileThatIsNotTextIsIgnoredAndLinesNotTakenAreSaid) {
    const std::string dir = testasm::temp_dir();
    const std::string path = dir + "/debug.ini";
    std::string utf16 = "\xFF\xFE";
    for (char ch : std::string("port = 6000\n")) utf16 += std::string{ch, '\0'};
    const std::string ignored = "; the whole file is ignored (no command server runs, as without the file)\n";
    const struct {
        const char* what;
        std::string text;
        int exists;
        std::string message;
    } cases[] = {
        {"a NUL in a line", std::string("port = 6\0000\npacing = accurate\n", 29), 0,
         "not read: it is not text (a NUL byte on line 1)" + ignored},
        {"binary bytes", "pacing = accurate\n\x7F\x45\x4C\x46\x02\x01", 0,
         "not read: it is not text (a control character 0x7F on line 2)" + ignored},
        {"UTF-16", utf16, 0, "not read: it is UTF-16 text, which this program does not read (save it as UTF-8)" + ignored},
        {"an unknown key", "prot = 6000\npacing = accurate\n", 1,
         "line 1: prot is not a setting (port, target_fps, pacing, interlace_display); the line is ignored\n"},
        {"a line without '='", "port 6000\npacing = accurate\n", 1,
         "line 1 is not a key = value line (port 6000); the line is ignored\n"},
        {"a line too long", "port = " + std::string(300, '6') + "\npacing = accurate\n", 1,
         "line 1 is longer than 255 characters (port = 66666666666666666...); the line is ignored\n"},
        {"comments and blank lines", "# the server\n\n; port = 1\npacing = accurate\n", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DebugIni ini;
        EXPECT_EQ(read_debug_ini_text(path, c.text, &ini), c.message.empty() ? "" : "[debug.ini] " + (c.exists ? "" : path + " ") + c.message);
        EXPECT_EQ(ini.exists, c.exists);
        EXPECT_EQ(ini.port, 0);
        EXPECT_STREQ(ini.pacing, c.exists ? "accurate" : "");
        EXPECT_EQ(testasm::read_text(path), c.text);
    }
}

// Rates found by fuzzing "debug.ini", and rates with other text: one that
// is not read whole as a number is no rate (start-up says so), and one that
// cannot pace frames (not finite, or so low that a frame's period in
// counter ticks overflows) takes the default rate like a missing one.
TEST(DebugIni, TargetRatesThatCannotPaceTakeTheDefault) {
    const std::string dir = testasm::temp_dir();
    const std::string path = dir + "/debug.ini";
    struct Case {
        const char* text;
        double picked;  // 0: the default rate
        int malformed;
    };
    const Case cases[] = {
        {"1e-300", 0, 0}, {"4.9e-324", 0, 0}, {"inf", 0, 0},      {"nan", 0, 0},       {"-nan", 0, 0},
        {"1e-11", 0, 0},  {"-5", 0, 0},       {"1e300", 1e300, 0}, {"59.94", 59.94, 0}, {".5", 0.5, 0},
        {"0.5fps", 0, 1}, {"0x3C", 0, 1},     {"+50", 0, 1},      {"50 ", 50, 0},      {"5e", 0, 1},
    };
    for (const Case& c : cases) {
        testasm::write_text(path, std::string("target_fps = ") + c.text + "\n");
        DebugIni ini;
        runner_read_debug_ini(path.c_str(), &ini);
        EXPECT_EQ(ini.target_fps_malformed, c.malformed) << c.text;
        const double want = c.picked != 0 ? c.picked : kFramePacerDefaultRate;
        EXPECT_EQ(frame_pacer_pick_rate(0, ini.target_fps, 1000000000ull), want) << c.text;
        // The command line's rate falls back the same way, to the file's.
        EXPECT_EQ(frame_pacer_pick_rate(ini.target_fps, 50.0, 1000000000ull), c.picked != 0 ? c.picked : 50.0)
            << c.text;
    }
}

struct InterlaceCase {
    const char* name;
    int known;
    InterlaceDisplayMode mode;
};

TEST(Interlace, Names) {
    const InterlaceCase cases[] = {
        {"tv", 1, INTERLACE_DISPLAY_TV},     {"original", 1, INTERLACE_DISPLAY_TV},
        {"squash", 1, INTERLACE_DISPLAY_TV}, {"raw", 1, INTERLACE_DISPLAY_RAW},
        {"full", 1, INTERLACE_DISPLAY_RAW},  {"expanded", 1, INTERLACE_DISPLAY_RAW},
        {"TV", 0, INTERLACE_DISPLAY_TV},     {"bogus", 0, INTERLACE_DISPLAY_TV},
    };
    for (const InterlaceCase& k : cases) {
        InterlaceDisplayMode m = INTERLACE_DISPLAY_RAW;
        EXPECT_EQ(runner_interlace_from_name(k.name, &m), k.known) << k.name;
        EXPECT_EQ(m, k.mode) << k.name;
    }
}

struct SpecCase {
    const char* spec;
    int ok;
    int count;
    uint32_t lo0, hi0, lo_last, hi_last;
    int frames;
};

TEST(MemWriteSpec, Ranges) {
    const SpecCase cases[] = {
        {"0xFF0000", 1, 1, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0},
        {"0xFF0000-0xFF00FF@600", 1, 1, 0xFF0000, 0xFF00FF, 0xFF0000, 0xFF00FF, 600},
        {"50-100,010,0x20-0x30@5", 1, 3, 50, 100, 0x20, 0x30, 5},  // decimal, octal, hex
        {"100-50,010", kMemWriteSpecBackwards, 0, 0, 0, 0, 0, 0},   // a pair is written low, high
        {"0x10,0x30-0x20@5", kMemWriteSpecBackwards, 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0, 0},
        {"xyz", 0, 0, 0, 0, 0, 0, 0},
        {"0x10-", 0, 0, 0, 0, 0, 0, 0},
        {"0x10@", 0, 0, 0, 0, 0, 0, 0},
        {"0x10,,0x20", 0, 0, 0, 0, 0, 0, 0},
        {"0x10junk", 0, 0, 0, 0, 0, 0, 0},
        {"0x10@4294967297", 0, 0, 0, 0, 0, 0, 0},  // would wrap to 1
        {"0x10@2147483648", 0, 0, 0, 0, 0, 0, 0},
        {"0x10@+5", 0, 0, 0, 0, 0, 0, 0},
        {"0x10@ 5", 0, 0, 0, 0, 0, 0, 0},
        {"0x10@2147483647", 1, 1, 0x10, 0x10, 0x10, 0x10, 2147483647},
    };
    for (const SpecCase& k : cases) {
        uint32_t lo[kMemWriteMaxRanges], hi[kMemWriteMaxRanges];
        int n = -1, frames = -1;
        ASSERT_EQ(runner_parse_mem_write_spec(k.spec, lo, hi, &n, &frames), k.ok) << k.spec;
        if (k.ok != 1) continue;
        EXPECT_EQ(n, k.count) << k.spec;
        EXPECT_EQ(lo[0], k.lo0) << k.spec;
        EXPECT_EQ(hi[0], k.hi0) << k.spec;
        EXPECT_EQ(lo[n - 1], k.lo_last) << k.spec;
        EXPECT_EQ(hi[n - 1], k.hi_last) << k.spec;
        EXPECT_EQ(frames, k.frames) << k.spec;
    }
    // 32 ranges are the most; 256 characters are too many.
    std::string many;
    for (int i = 0; i < 32; ++i) many += (i ? "," : "") + std::to_string(i + 1);
    uint32_t lo[kMemWriteMaxRanges], hi[kMemWriteMaxRanges];
    int n, frames;
    EXPECT_EQ(runner_parse_mem_write_spec(many.c_str(), lo, hi, &n, &frames), 1);
    EXPECT_EQ(n, 32);
    EXPECT_EQ(runner_parse_mem_write_spec((many + ",33").c_str(), lo, hi, &n, &frames), 0);
    const std::string longer = "1" + std::string(255, '0');
    EXPECT_EQ(runner_parse_mem_write_spec(longer.c_str(), lo, hi, &n, &frames), 0);
}

TEST(Paths, ResolveAndExeRelative) {
    ASSERT_EQ(runner_set_exe_dir_text("/opt/brmk/"), 1);
    char buf[64];
    EXPECT_STREQ(exe_relative("settings.ini", buf, sizeof buf), "/opt/brmk/settings.ini");
    EXPECT_STREQ(resolve_runner_path("native_save_1.bin", buf, sizeof buf), "/opt/brmk/native_save_1.bin");
    EXPECT_STREQ(resolve_runner_path("", buf, sizeof buf), "/opt/brmk/");
    const char* abs = "/tmp/x.png";
    EXPECT_EQ(resolve_runner_path(abs, buf, sizeof buf), abs);
    // Only '/' makes a path absolute here: these are names.
    EXPECT_STREQ(resolve_runner_path("\\share\\x", buf, sizeof buf), "/opt/brmk/\\share\\x");
    EXPECT_STREQ(resolve_runner_path("C:x", buf, sizeof buf), "/opt/brmk/C:x");
    // Too long for the caller's buffer: an error, never a shortened name.
    char small[16];
    EXPECT_EQ(exe_relative("settings.ini", small, sizeof small), nullptr);
    EXPECT_EQ(resolve_runner_path("native_save_1.bin", small, sizeof small), nullptr);
    char exact[sizeof("/opt/brmk/abc")];
    EXPECT_STREQ(exe_relative("abc", exact, sizeof exact), "/opt/brmk/abc");
    // Two callers' paths live side by side.
    char a[64], b[64];
    const char* pa = exe_relative("a.bin", a, sizeof a);
    const char* pb = exe_relative("b.bin", b, sizeof b);
    EXPECT_STREQ(pa, "/opt/brmk/a.bin");
    EXPECT_STREQ(pb, "/opt/brmk/b.bin");
}

// APPIMAGE places the program's files in its folder only when the running
// program came from that image: the AppImage runtime sets APPDIR, where it
// mounted the image, and runs the program from inside it. An APPIMAGE that
// another AppImage's program left in the environment, with its APPDIR, is
// not taken, and the run says so; one set alone is taken, and the run says
// where its files are. A folder holds the program only by whole names: the
// one beside the program's folder whose name is the start of its name
// (".../hos" beside ".../host") does not.
TEST(Paths, ExecutableDirectory) {
    unsetenv("APPIMAGE");
    unsetenv("APPDIR");
    const std::string self = runner_set_exe_dir("ignored");
    EXPECT_EQ(self.back(), '/');
    EXPECT_NE(self, "./");
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string elsewhere = testasm::temp_dir();
    const std::string own_folder = self.substr(0, self.size() - 1);
    ASSERT_GT(own_folder.size() - own_folder.rfind('/'), 2u) << "a folder name of two letters or more";
    const std::string beside = own_folder.substr(0, own_folder.size() - 1);
    const bool made = mkdir(beside.c_str(), 0700) == 0;
    ASSERT_TRUE(made || errno == EEXIST) << beside;
    const struct {
        const char* appimage;
        std::string appdir;  // empty: unset
        std::string dir;     // where the files go
        std::string said;    // what start-up says
    } cases[] = {
        {"/apps/Brinemark.AppImage", "", "/apps/",
         "[startup] the program's files are in /apps/, the folder of APPIMAGE (/apps/Brinemark.AppImage), not beside "
         "the executable\n"},
        {"/apps/Brinemark.AppImage", self, "/apps/",
         "[startup] the program's files are in /apps/, the folder of APPIMAGE (/apps/Brinemark.AppImage), not beside "
         "the executable\n"},
        {"/apps/Editor.AppImage", elsewhere, self,
         "[startup] APPIMAGE names /apps/Editor.AppImage, but this program was not started from it (its APPDIR, " +
             elsewhere + ", does not hold " + exe + "); the program's files are beside the executable, in " + self +
             "\n"},
        {"/apps/Editor.AppImage", beside, self,
         "[startup] APPIMAGE names /apps/Editor.AppImage, but this program was not started from it (its APPDIR, " +
             beside + ", does not hold " + exe + "); the program's files are beside the executable, in " + self + "\n"},
        {"", elsewhere, self, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.appimage) + " in " + c.appdir);
        setenv("APPIMAGE", c.appimage, 1);
        if (c.appdir.empty()) unsetenv("APPDIR");
        else setenv("APPDIR", c.appdir.c_str(), 1);
        EXPECT_EQ(runner_set_exe_dir("ignored"), c.dir);
        EXPECT_EQ(runner_appimage() != nullptr, c.dir == "/apps/");
        testing::internal::CaptureStderr();
        runner_say_exe_dir();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
    if (made) rmdir(beside.c_str());
    unsetenv("APPIMAGE");
    unsetenv("APPDIR");
}

}  // namespace
