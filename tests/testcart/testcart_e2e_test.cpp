// The executable end to end, headless (SDL's dummy video and audio
// drivers): the command-line and image table with every message and exit
// status, desktop pickers found in PATH, the test cartridge booted from its
// reset vector with its picture and sound checked, and the benchmark line.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "asm.h"
#include "testcart_identity.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

using Result = testasm::Captured;

// Each test gets a private directory that the executable takes for its
// own (through APPIMAGE), an empty PATH (no picker) and the dummy drivers.
class Exe : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testasm::temp_dir();
        bin_ = dir_ + "/bin";
        mkdir(bin_.c_str(), 0755);
        env_ = {{"APPIMAGE", dir_ + "/brmk.AppImage"},
                {"PATH", bin_},
                {"SDL_VIDEODRIVER", "dummy"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"HOME", dir_}};
    }
    Result cart(std::vector<std::string> args) {
        args.insert(args.begin(), BRMK_TESTCART_EXE);
        return testasm::run_captured(args, env_);
    }
    std::string image_copy(const std::string& name) {
        const std::string p = dir_ + "/" + name;
        testasm::write_text(p, testasm::read_text(BRMK_TESTCART_IMAGE));
        return p;
    }
    std::string usage() const {
        return std::string("Usage: ") + BRMK_TESTCART_EXE +
               " <rom.bin>  (or install zenity/kdialog for a file picker)\nWithout <rom.bin>, brmk.md beside the "
               "executable (in " + dir_ + "/) is used when it is there.\n";
    }
    std::string dir_, bin_;
    std::map<std::string, std::string> env_;
};

std::string mismatch_crc(uint32_t got, uint32_t want) {
    char buf[256];
    snprintf(buf, sizeof buf,
             "ROM identity mismatch for Test Cartridge: CRC32=%08X, expected=%08X. Refusing to execute "
             "address-specific recompiled code.\n",
             got, want);
    return buf;
}

uint32_t crc32_of(const std::string& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

struct CliCase {
    std::vector<std::string> args;  // "@" + name: a file of that name in the test directory
    std::string file;               // contents of the file named in args, if any
    int status;
    std::string message;            // expected standard error (whole)
};

TEST_F(Exe, CommandLineAndImageTable) {
    const std::string zeros(0x200000, '\0');
    const std::string range = "--measure-runtime requires 1..1000000 frames\n";
    const std::string combo = "--measure-runtime cannot be combined with --max-frames, --benchmark or --turbo\n";
    const std::vector<CliCase> cases = {
        {{}, "", 1, usage()},
        {{"@folder"}, "", 1, "ROM path is not a regular file: " + dir_ + "/folder\n"},
        {{"@missing.md"}, "", 1, "fopen: No such file or directory\n"},
        {{"@zeros.md"}, zeros, 1, mismatch_crc(crc32_of(zeros), kTestCartCrc32)},
        {{"@big.md"}, std::string(0x200001, '\0'), 1,
         "ROM identity mismatch for Test Cartridge: size=2097153, expected=2097152. Refusing to execute "
         "address-specific recompiled code.\n"},
        {{"@small.md"}, std::string(1000, '\0'), 1,
         "ROM identity mismatch for Test Cartridge: size=1000, expected=2097152. Refusing to execute "
         "address-specific recompiled code.\n"},
        {{"@huge.md"}, std::string(9 * 1024 * 1024, '\0'), 1, "ROM size out of range: 9437184 bytes\n"},
        {{"@empty.md"}, "", 1, "ROM size out of range: 0 bytes\n"},
        {{"--measure-runtime"}, "", 2, "--measure-runtime requires a positive frame count\n"},
        {{"--measure-runtime", "0"}, "", 2, range},
        {{"--measure-runtime", "1000001"}, "", 2, range},
        {{"--measure-runtime", "12x"}, "", 2, range},
        {{"--measure-runtime", "100", "--turbo"}, "", 2, combo},
        {{"--max-frames", "3", "--measure-runtime", "100"}, "", 2, combo},
        {{"--runtime-uncapped"}, "", 2, "--runtime-uncapped requires --measure-runtime\n"},
        {{"--benchmark"}, "", 2, "--benchmark requires a positive frame count\n"},
        {{"--benchmark", "0"}, "", 2, "--benchmark requires a positive frame count\n"},
        {{"--widescreen"}, "", 2, "--widescreen requires off, fit, stage, or W:H and a custom renderer\n"},
    };
    for (const CliCase& k : cases) {
        std::vector<std::string> args;
        for (const std::string& a : k.args) {
            if (a[0] != '@') {
                args.push_back(a);
                continue;
            }
            const std::string p = dir_ + "/" + a.substr(1);
            if (a == "@folder") mkdir(p.c_str(), 0755);
            else if (a != "@missing.md") testasm::write_text(p, k.file);
            args.push_back(p);
        }
        const Result r = cart(args);
        EXPECT_EQ(r.status, k.status) << k.message;
        EXPECT_EQ(r.err, k.message);
        EXPECT_EQ(r.out, "");
    }
    // --help and -h: the usage on standard output, every option with its
    // value and effect, and where the full reference is; status 0, nothing
    // started.
    for (const char* word : {"--help", "-h"}) {
        const Result help = cart({word, "--widescreen"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.substr(0, usage().size()), usage());
        EXPECT_NE(help.out.find("\n  --max-frames N "), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("\n  --wav PATH "), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("docs/command-line.md"), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
    }
}

TEST_F(Exe, ImageChoiceAndOptions) {
    // "brmk.md" beside the executable when no path is given.
    image_copy("brmk.md");
    Result r = cart({"--max-frames", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[DONE] 2 frames completed\n"), std::string::npos) << r.err;
    // A later bare argument replaces an earlier one; unknown options are
    // ignored; "debug.ini" gives the target rate when --target-fps is 0.
    testasm::write_text(dir_ + "/debug.ini", "target_fps = 50\npacing = sideways\n");
    const std::string img = image_copy("cart.bin");
    r = cart({dir_ + "/missing.md", "--no-such-option", img, "--max-frames", "1", "--target-fps", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[pacer] target frame rate: 50.0000 fps\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[pacing] unknown mode 'sideways' \xE2\x80\x94 using compiled default\n[pacing] mode=fiber\n"),
              std::string::npos)
        << r.err;
    // A value after '=' is the option's value, for every option that takes
    // one; a misspelt option is named on standard error and the run goes on.
    r = cart({img, "--max-frames=20", "--turbo"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[DONE] 20 frames completed\n"), std::string::npos) << r.err;
    r = cart({"--max-frame", "5", img, "--max-frames", "2", "--turbo"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[options] ignored --max-frame: not an option of this program (--help lists them)\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[DONE] 2 frames completed\n"), std::string::npos) << r.err;
    r = cart({img, "--max-frames", "1", "--target-fps", "30", "--interlace-display=odd", "--pacing", "accurate"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[pacer] target frame rate: 30.0000 fps\n"), std::string::npos);
    EXPECT_NE(r.err.find("[display] unknown interlace_display=odd (use tv|raw); using tv\n[display] interlace_display=tv\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("[pacing] mode=accurate\n"), std::string::npos);
    // A rate that cannot pace counts as not given: the file's, then the default.
    r = cart({img, "--max-frames", "1", "--target-fps", "1e-300"});
    EXPECT_NE(r.err.find("[pacer] target frame rate: 50.0000 fps\n"), std::string::npos) << r.err;
    testasm::write_text(dir_ + "/debug.ini", "target_fps = nan\n");
    r = cart({img, "--max-frames", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[pacer] target frame rate: 59.9401 fps\n"), std::string::npos) << r.err;
    // On the command line a rate that is no finite number is no rate at all.
    r = cart({img, "--max-frames", "1", "--target-fps", "inf"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("--target-fps requires a frame rate written as a decimal fraction (such as 59.94)\n"),
              std::string::npos)
        << r.err;
}

TEST_F(Exe, PickersFromPath) {
    // Cancelled picker and a picker printing nothing: the usage line.
    testasm::write_text(bin_ + "/zenity", "#!/bin/sh\nexit 1\n", true);
    testasm::write_text(bin_ + "/kdialog", "#!/bin/sh\necho\nexit 0\n", true);
    Result r = cart({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Usage: "), std::string::npos);
    // A picked name with spaces, quotes and command substitutions is a
    // name, nothing more.
    const std::string name = "my cart 'x' \"y\" $(touch PWNED) `touch PWNED2`.md";
    image_copy(name);
    testasm::write_text(dir_ + "/picked.txt", dir_ + "/" + name + "\n");
    testasm::write_text(bin_ + "/qarma", "#!/bin/sh\n/bin/cat '" + dir_ + "/picked.txt'\n", true);
    r = cart({"--max-frames", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists(dir_ + "/PWNED"));
    EXPECT_FALSE(exists(dir_ + "/PWNED2"));
    EXPECT_FALSE(exists("PWNED"));
}

// The picture the test cartridge draws, from its own description: text,
// two blocks, a flipped glyph in palette 1, a plane-B tile, the backdrop.
std::string expected_picture() {
    const uint8_t kBackdrop[3] = {0, 0, 119};
    const uint8_t kColours[6][3] = {{0, 0, 119},   {255, 255, 255}, {255, 0, 0},
                                    {0, 255, 0},   {255, 255, 0},   {255, 0, 255}};
    std::vector<int> px(320 * 224, -1);
    auto put = [&](int x, int y, int c) { px[y * 320 + x] = c; };
    const std::map<char, std::vector<uint8_t>> font = {
        {' ', {0, 0, 0, 0, 0, 0, 0, 0}},
        {'B', {0x3F, 0x66, 0x66, 0x3E, 0x66, 0x66, 0x3F, 0x00}},
        {'E', {0x7F, 0x06, 0x06, 0x3E, 0x06, 0x06, 0x7F, 0x00}},
        {'K', {0x67, 0x66, 0x36, 0x1E, 0x36, 0x66, 0x67, 0x00}},
        {'M', {0x63, 0x77, 0x7F, 0x7F, 0x6B, 0x63, 0x63, 0x00}},
        {'R', {0x3F, 0x66, 0x66, 0x3E, 0x36, 0x66, 0x67, 0x00}},
        {'S', {0x1E, 0x33, 0x07, 0x0E, 0x38, 0x33, 0x1E, 0x00}},
        {'T', {0x3F, 0x2D, 0x0C, 0x0C, 0x0C, 0x0C, 0x1E, 0x00}},
    };
    const std::string text = "BRMK TEST";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto& g = font.at(text[i]);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (g[y] >> x & 1) put(16 + 8 * static_cast<int>(i) + x, 16 + y, 1);
    }
    for (int y = 48; y < 80; ++y) {
        for (int x = 32; x < 96; ++x) put(x, y, 2);
        for (int x = 112; x < 176; ++x) put(x, y, ((x + y) & 1) ? 4 : 3);
    }
    const auto& r = font.at('R');
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (r[y] >> (7 - x) & 1) put(32 + x, 96 + y, 5);
    for (int y = 112; y < 120; ++y)
        for (int x = 160; x < 168; ++x) put(x, y, ((x + y) & 1) ? 4 : 3);
    std::string rgb;
    for (int c : px) {
        const uint8_t* v = c < 0 ? kBackdrop : kColours[c];
        rgb.append(reinterpret_cast<const char*>(v), 3);
    }
    return rgb;
}

struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
};

Wav read_wav(const std::string& path) {
    const std::string d = testasm::read_text(path);
    Wav w;
    if (d.size() < 44 || d.compare(0, 4, "RIFF") || d.compare(8, 4, "WAVE")) return w;
    size_t pos = 12;
    while (pos + 8 <= d.size()) {
        uint32_t len;
        memcpy(&len, d.data() + pos + 4, 4);
        const std::string id = d.substr(pos, 4);
        if (id == "fmt ") {
            uint16_t ch;
            memcpy(&ch, d.data() + pos + 10, 2);
            memcpy(&w.rate, d.data() + pos + 12, 4);
            w.channels = ch;
        } else if (id == "data") {
            const size_t n = std::min<size_t>(len, d.size() - pos - 8) / 2;
            w.samples.resize(n);
            memcpy(w.samples.data(), d.data() + pos + 8, n * 2);
        }
        pos += 8 + len + (len & 1);
    }
    return w;
}

// Power of one frequency in the left channel (Goertzel), per sample.
double tone_power(const Wav& w, size_t from, size_t count, double freq) {
    const double k = 2.0 * std::cos(2.0 * M_PI * freq / w.rate);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + count; ++i) {
        const double s0 = w.samples[i * w.channels] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / (static_cast<double>(count) * count);
}

TEST_F(Exe, TestCartridgeBootsDrawsAndSounds) {
    const std::string img = image_copy("cart.bin");
    const std::string shot = dir_ + "/shot.png";
    const std::string wav = dir_ + "/out.wav";
    env_["GENESIS_SCREENSHOT_AT_EXIT"] = shot;
    const Result r = cart({img, "--max-frames", "120", "--wav", wav, "--hash-frames", "60"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[DONE] 120 frames completed\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[FBHASH] frame=120 w=320 h=224 hash=0x"), std::string::npos) << r.err;

    std::string decoded;
    const std::string rgb = dir_ + "/shot.rgb";
    ASSERT_EQ(testasm::run({"python3", BRMK_PNG_DECODE, shot, rgb}, &decoded), 0) << decoded;
    EXPECT_EQ(decoded, "320 224 215290\n");
    const std::string got = testasm::read_text(rgb);
    const std::string want = expected_picture();
    ASSERT_EQ(got.size(), want.size());
    size_t diff = 0;
    for (size_t i = 0; i < got.size(); i += 3) diff += got.compare(i, 3, want, i, 3) != 0;
    EXPECT_EQ(diff, 0u) << "pixels differ; picture in " << shot;

    const Wav w = read_wav(wav);
    ASSERT_EQ(w.channels, 2);
    ASSERT_EQ(w.rate, 223721);
    const size_t frames = w.samples.size() / 2;
    ASSERT_GT(frames, 223721u);  // more than a second of sound
    const size_t from = frames / 2, count = 223721 / 2;  // half a second well after the start
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(w.samples[i * 2]) * w.samples[i * 2];
    EXPECT_GT(std::sqrt(sum / count), 300.0) << "silent";
    const double fm = tone_power(w, from, count, 440.14);
    const double psg = tone_power(w, from, count, 3579545.0 / (32 * 127));
    const double off1 = tone_power(w, from, count, 600.0);
    const double off2 = tone_power(w, from, count, 1300.0);
    EXPECT_GT(fm, 20 * off1) << "the FM note's pitch is missing";
    EXPECT_GT(fm, 20 * off2);
    EXPECT_GT(psg, 20 * off1) << "the PSG tone's pitch is missing";
    EXPECT_GT(psg, 20 * off2);
}

TEST_F(Exe, BenchmarkLine) {
    const std::string img = image_copy("cart.bin");
    const Result r = cart({img, "--benchmark", "300"});
    ASSERT_EQ(r.status, 0) << r.err;
    size_t lines = 0;
    std::string line;
    for (size_t p = 0; (p = r.out.find("CARTFORGE_BENCHMARK {", p)) != std::string::npos; ++p) {
        ++lines;
        line = r.out.substr(p, r.out.find('\n', p) - p);
    }
    EXPECT_EQ(lines, 1u) << r.out;
    const size_t at = r.out.find("CARTFORGE_BENCHMARK {");
    EXPECT_TRUE(at == 0 || r.out[at - 1] == '\n') << "the line must start a line";
    EXPECT_NE(line.find("\"game\":\"TEST\",\"frames\":300,"), std::string::npos) << line;
    EXPECT_NE(line.find("\"workload_scope\":\"uncapped-core\",\"requested_frames\":300,\"complete\":true,"),
              std::string::npos)
        << line;
    EXPECT_NE(r.err.find("CARTFORGE_BENCHMARK_RENDERER name="), std::string::npos);
    printf("%s\n", line.c_str());
}

// The pacer sleeps in short steps: at any frame rate the program answers
// SIGTERM and SIGINT within half a second with its orderly end.
TEST_F(Exe, SignalsEndTheRunAtAnyFrameRate) {
    const std::string img = image_copy("cart.bin");
    const auto own = testasm::make_protected_files(dir_);
    const auto before = testasm::file_hashes(own);
    const struct {
        int signal;
        const char* fps;
    } cases[] = {{SIGTERM, "1e-5"}, {SIGINT, "1e-5"}, {SIGTERM, "0.05"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " at " + c.fps + " fps");
        const Result r = testasm::run_captured({BRMK_TESTCART_EXE, img, "--target-fps", c.fps}, env_, dir_,
                                               {c.signal, 500, nullptr, "[pacer] target frame rate"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_LT(r.seconds_after_signal, 0.5) << r.err;
        EXPECT_NE(r.err.find("[rewind] shutdown:"), std::string::npos) << r.err;  // the orderly end ran
        EXPECT_EQ(testasm::file_hashes(own), before);
    }
}

TEST_F(Exe, InputScriptActionsAndExit) {
    const std::string img = image_copy("cart.bin");
    const std::string script = dir_ + "/run.txt";
    testasm::write_text(script, "WAIT 30\nWRITE_RAM8 FF0010 5A\nWAIT 1\nASSERT_RAM8 FF0010 5A\nSAVE_STATE " + dir_ +
                           "/st.bin\nWAIT 1\nWRITE_RAM8 FF0010 11\nWAIT 1\nLOAD_STATE " + dir_ +
                           "/st.bin\nWAIT 1\nASSERT_RAM8 FF0010 5A\nSCREENSHOT " + dir_ + "/s.png\nDUMP_RAM " +
                           dir_ + "/ram.bin\nWAIT 1\nEXIT 7\n");
    const Result r = cart({img, "--input-script", script, "--turbo"});
    EXPECT_EQ(r.status, 7) << r.err;
    EXPECT_NE(r.err.find("[input_script] exiting per script directive (code=7)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[SAVE] saved " + dir_ + "/st.bin\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[LOAD] loaded " + dir_ + "/st.bin\n"), std::string::npos) << r.err;
    EXPECT_TRUE(exists(dir_ + "/s.png"));
    const std::string ram = testasm::read_text(dir_ + "/ram.bin");
    ASSERT_EQ(ram.size(), 0x10000u);
    EXPECT_EQ(static_cast<uint8_t>(ram[0x10]), 0x5A);
    // A script that does not load ends the run before it starts.
    testasm::write_text(script, "WAIT\n");
    EXPECT_EQ(cart({img, "--input-script", script, "--max-frames", "5"}).status, 2);
    EXPECT_EQ(cart({img, "--input-script", dir_ + "/none.txt", "--max-frames", "5"}).status, 2);
}

// A script whose file actions fail goes on running, and the run then ends,
// after the orderly shutdown, with status 4 (unless something else gave it a
// non-zero one).
TEST_F(Exe, InputScriptLostFilesEndWithStatusFour) {
    const std::string img = image_copy("cart.bin");
    const std::string script = dir_ + "/run.txt";
    const std::string lost = dir_ + "/no/such/dir";
    struct Case {
        std::string tail;  // what follows the failing actions
        std::vector<std::string> args;
        int status;
        bool shutdown;  // the normal end's report lines
    };
    const Case cases[] = {
        {"", {"--max-frames", "5"}, 4, true},
        {"WAIT 1\nEXIT 0\n", {}, 4, false},
        {"WAIT 1\nEXIT 7\n", {}, 7, false},
    };
    for (const Case& c : cases) {
        testasm::write_text(script, "WAIT 1\nSAVE_STATE " + lost + "/st.bin\nDUMP_VRAM " + lost +
                                        "/v.bin\nSCREENSHOT " + dir_ + "/ok.png\n" + c.tail);
        std::vector<std::string> args = {img, "--input-script", script, "--turbo"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = cart(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find("[SAVE] failed to open " + lost + "/st.bin\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[VRAMDUMP] failed to open " + lost + "/v.bin\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[input_script] 2 requested file action(s) failed\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("[session] loop ended: running=1 frame=5\n") != std::string::npos, c.shutdown) << r.err;
        EXPECT_TRUE(exists(dir_ + "/ok.png"));
    }
    // Without a failed action the same run ends with 0.
    testasm::write_text(script, "WAIT 1\nSCREENSHOT " + dir_ + "/ok.png\n");
    EXPECT_EQ(cart({img, "--input-script", script, "--turbo", "--max-frames", "5"}).status, 0);
}

// Extra frames asked for by the command server run the input script's
// per-frame work: a script that waits 300 frames and then dumps RAM and
// exits does so inside a request for 1,000 extra frames, with the
// cartridge's frame counter near 300, not after all 1,000 have run.
TEST_F(Exe, ExtraFramesRunTheScriptEachFrame) {
    const std::string img = image_copy("cart.bin");
    const int port = testasm::free_port();
    testasm::write_text(dir_ + "/debug.ini", "port = " + std::to_string(port) + "\n");
    const std::string script = dir_ + "/run.txt";
    testasm::write_text(script, "WAIT 300\nDUMP_RAM " + dir_ + "/ram.bin\nEXIT 9\n");
    Result r;
    std::thread exe([&] { r = cart({img, "--input-script", script}); });
    int fd = -1;
    for (int i = 0; i < 250 && fd < 0; ++i) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            fd = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_GE(fd, 0);
    const std::string req = "{\"id\":1,\"cmd\":\"run_frames\",\"count\":1000}\n";
    EXPECT_EQ(send(fd, req.data(), req.size(), MSG_NOSIGNAL), static_cast<ssize_t>(req.size()));
    exe.join();
    close(fd);
    EXPECT_EQ(r.status, 9) << r.err;
    const std::string ram = testasm::read_text(dir_ + "/ram.bin");
    ASSERT_EQ(ram.size(), 0x10000u);
    const uint32_t counter = static_cast<uint8_t>(ram[2]) << 24 | static_cast<uint8_t>(ram[3]) << 16 |
                             static_cast<uint8_t>(ram[4]) << 8 | static_cast<uint8_t>(ram[5]);
    EXPECT_GT(counter, 250u);
    EXPECT_LT(counter, 400u);
}

TEST(ProductionExe, RefusesOtherImages) {
    const std::string dir = testasm::temp_dir();
    const std::string p = dir + "/zeros.md";
    testasm::write_text(p, std::string(0x200000, '\0'));
    const Result r = testasm::run_captured({BRMK_EXE, p}, {{"APPIMAGE", dir + "/brmk"}, {"PATH", dir}, {"SDL_VIDEODRIVER", "dummy"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("ROM identity mismatch for Brinemark 3: Tidereach: CRC32=8D89877E, expected=", 0), 0u)
        << r.err;
    // A build configured without the image's CRC-32 says so and how to set it.
    const bool placeholder = r.err.find("expected=00000000. ") != std::string::npos;
    EXPECT_EQ(r.err.find("\nThis build records no expected CRC-32 (the placeholder 00000000): configure it with "
                         "-DBRMK_ROM_CRC32=") != std::string::npos,
              placeholder)
        << r.err;
}

}  // namespace
