// FM core behaviour the reference vectors cannot show: state bytes, output
// that does not depend on how a run is cut into calls, the two chip kinds,
// port handling, the timers and the script runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "fmsynth.h"
#include "fmsynth_script.h"

namespace {

void reg(FmSynth* chip, uint32_t part, uint8_t address, uint8_t value) {
    fmsynth_write(chip, part * 2, address);
    fmsynth_write(chip, part * 2 + 1, value);
}

// Six channels sounding with every feature that carries state between
// frames: feedback, all eight algorithms across the channels, LFO tremolo
// and vibrato, SSG-EG, channel 3's own operator frequencies and the DAC.
void busy_patch(FmSynth* chip) {
    reg(chip, 0, 0x22, 0x0D);  // LFO on, rate 5
    reg(chip, 0, 0x27, 0x40);  // channel 3 special mode
    for (uint32_t ch = 0; ch < 6; ++ch) {
        const uint32_t part = ch / 3, c = ch % 3;
        for (uint32_t slot = 0; slot < 4; ++slot) {
            const uint8_t o = static_cast<uint8_t>(slot * 4 + c);
            reg(chip, part, 0x30 + o, static_cast<uint8_t>(0x11 * (slot + 1) + ch));
            reg(chip, part, 0x40 + o, slot == 3 ? 0x04 : 0x18);
            reg(chip, part, 0x50 + o, static_cast<uint8_t>(0x40 | (18 + ch + slot)));
            reg(chip, part, 0x60 + o, static_cast<uint8_t>(0x80 | (4 + slot)));
            reg(chip, part, 0x70 + o, 0x03);
            reg(chip, part, 0x80 + o, 0x37);
            reg(chip, part, 0x90 + o, slot == 1 ? static_cast<uint8_t>(0x08 + ch % 8) : 0x00);
        }
        reg(chip, part, 0xB0 + c, static_cast<uint8_t>((ch + 2) << 3 | (ch + 2) % 8));
        reg(chip, part, 0xB4 + c, static_cast<uint8_t>(0xC0 | (ch % 4) << 4 | ch));
        reg(chip, part, 0xA4 + c, static_cast<uint8_t>(0x20 + ch * 2));
        reg(chip, part, 0xA0 + c, static_cast<uint8_t>(0x40 + ch * 31));
    }
    reg(chip, 0, 0xAD, 0x1A);
    reg(chip, 0, 0xA9, 0x55);
    reg(chip, 0, 0xAE, 0x22);
    reg(chip, 0, 0xAA, 0x99);
    reg(chip, 0, 0xAC, 0x2C);
    reg(chip, 0, 0xA8, 0x10);
    for (uint8_t ch : {0, 1, 2, 4, 5, 6}) reg(chip, 0, 0x28, static_cast<uint8_t>(0xF0 | ch));
}

std::vector<int32_t> run(FmSynth* chip, uint32_t frames) {
    std::vector<int32_t> out(frames * 2);
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = frames - done < FM_MAX_GENERATE ? frames - done : FM_MAX_GENERATE;
        done += fmsynth_generate(chip, out.data() + done * 2, n);
    }
    return out;
}

std::vector<uint8_t> save(const FmSynth& chip) {
    std::vector<uint8_t> bytes(fmsynth_save(&chip, nullptr, 0));
    EXPECT_EQ(fmsynth_save(&chip, bytes.data(), bytes.size()), bytes.size());
    return bytes;
}

TEST(FmSynthState, RestoredChipContinuesIdentically) {
    FmSynth chip;
    fmsynth_init(&chip, FM_CHIP_YM2612);
    busy_patch(&chip);
    run(&chip, 1500);
    const std::vector<uint8_t> state = save(chip);
    ASSERT_EQ(state.size(), fmsynth_state_size());
    const std::vector<int32_t> expected = run(&chip, 3000);

    // A chip in some other state takes the saved one over completely.
    FmSynth other;
    fmsynth_init(&other, FM_CHIP_YM2612);
    reg(&other, 0, 0x22, 0x0F);
    run(&other, 77);
    ASSERT_EQ(fmsynth_load(&other, state.data(), state.size()), 1);
    EXPECT_EQ(save(other), state);
    EXPECT_EQ(run(&other, 3000), expected);
}

TEST(FmSynthState, RefusesAStateItDidNotWrite) {
    FmSynth chip;
    fmsynth_init(&chip, FM_CHIP_YM2612);
    busy_patch(&chip);
    run(&chip, 500);
    const std::vector<uint8_t> good = save(chip);

    FmSynth ym3438;
    fmsynth_init(&ym3438, FM_CHIP_YM3438);
    const std::vector<uint8_t> other_kind = save(ym3438);

    // Offsets into the layout: the magic (0), the version (4), the envelope
    // generator's subcount (528, 0-2), the first operator phase (535, 20
    // bits) and operator 1 of channel 1's envelope phase (638, 0-3).
    struct Case {
        const char* what;
        size_t len_change;  // bytes removed (1) or added (2)
        size_t offset;
        uint8_t value;
    };
    const Case cases[] = {
        {"one byte short", 1, 0, 0},  {"one byte long", 2, 0, 0},    {"bad magic", 0, 0, 'X'},
        {"bad version", 0, 4, 9},     {"subcount 3", 0, 528, 3},     {"phase past 20 bits", 0, 538, 0x10},
        {"envelope phase 4", 0, 638, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.len_change == 1) bytes.pop_back();
        if (c.len_change == 2) bytes.push_back(0);
        if (c.len_change == 0) bytes[c.offset] = c.value;
        EXPECT_EQ(fmsynth_load(&chip, bytes.data(), bytes.size()), 0) << c.what;
        EXPECT_EQ(save(chip), good) << c.what;
    }
    EXPECT_EQ(fmsynth_load(&chip, nullptr, good.size()), 0);
    EXPECT_EQ(fmsynth_load(&chip, good.data(), 0), 0);
    EXPECT_EQ(fmsynth_load(&chip, other_kind.data(), other_kind.size()), 0) << "state of the other kind";
    EXPECT_EQ(save(chip), good);
    EXPECT_EQ(fmsynth_save(&chip, std::vector<uint8_t>(good.size()).data(), good.size() - 1), 0u);
}

// Frames come out the same however a run is cut into calls: the core works
// a call's frames in batches, and nothing may hang on where a batch ends.
// The run keys channel 1 off until it falls silent and on again, so batches
// also start and end with the channel sounding, fading and silent.
TEST(FmSynthGenerate, OutputDoesNotDependOnHowFramesAreAsked) {
    constexpr uint32_t kFrames = 2400, kKeyOff = 900, kKeyOn = 1500, kMax = FM_MAX_GENERATE;
    FmSynth whole, pieces;
    for (FmSynth* chip : {&whole, &pieces}) {
        fmsynth_init(chip, FM_CHIP_YM2612);
        busy_patch(chip);
    }
    const uint32_t sizes[] = {1, 2, 3, 64, 5, 63, 17, 100, 4};
    std::vector<int32_t> expected(kFrames * 2), got(kFrames * 2);
    uint32_t next = 0;
    for (uint32_t done = 0; done < kFrames;) {
        // Both chips take the key writes at the same frame.
        const uint32_t stop = done < kKeyOff ? kKeyOff : done < kKeyOn ? kKeyOn : kFrames;
        for (uint32_t at = done; at < stop;) {
            const uint32_t n = std::min(stop - at, kMax);
            at += fmsynth_generate(&whole, expected.data() + at * 2, n);
        }
        for (uint32_t at = done; at < stop;) {
            const uint32_t want = std::min(stop - at, sizes[next++ % std::size(sizes)]);
            const uint32_t made = fmsynth_generate(&pieces, got.data() + at * 2, want);
            ASSERT_EQ(made, std::min(want, kMax));
            at += made;
        }
        if (stop == kKeyOn) {
            // The key-off stretch has run channel 1 down to silence.
            for (const FmOperator& o : whole.ch[0].op) ASSERT_EQ(o.env_att, 0x3FF);
        }
        const uint8_t key = done < kKeyOff ? 0x00 : 0xF0;
        for (FmSynth* chip : {&whole, &pieces}) {
            // The fastest release, so the key-off stretch ends in silence.
            for (uint8_t slot = 0; slot < 4; ++slot) reg(chip, 0, static_cast<uint8_t>(0x80 + slot * 4), 0x3F);
            reg(chip, 0, 0x28, key);
        }
        done = stop;
    }
    EXPECT_EQ(got, expected);
}

// The output scale: one DAC code step is 4096/195 units, truncated.
int32_t scaled(int32_t codes) {
    return codes * 4096 / 195;
}

TEST(FmSynthKinds, LadderFreeVariantDiffersOnlyInTheDac) {
    FmSynth ym2612, ym3438;
    fmsynth_init(&ym2612, FM_CHIP_YM2612);
    fmsynth_init(&ym3438, FM_CHIP_YM3438);
    // Silence: every channel's code is 0, which the YM2612 puts out 4 high.
    EXPECT_EQ(run(&ym2612, 1), (std::vector<int32_t>{scaled(24), scaled(24)}));
    EXPECT_EQ(run(&ym3438, 1), (std::vector<int32_t>{0, 0}));

    // One channel through every code from -256 to 255 and back: the YM2612's
    // output is the YM3438's with the channel's code 4 high when 0 or above
    // and 3 low when negative, and the five silent channels 4 high each.
    for (FmSynth* chip : {&ym2612, &ym3438}) {
        reg(chip, 0, 0xB0, 0x07);
        reg(chip, 0, 0x3C, 0x01);
        reg(chip, 0, 0x5C, 0x1F);
        for (uint8_t tl : {0x40, 0x44, 0x48, 0x4C}) reg(chip, 0, tl, 0x7F);
        reg(chip, 0, 0x4C, 0x00);
        reg(chip, 0, 0xA4, 0x12);
        reg(chip, 0, 0xA0, 0x34);
        reg(chip, 0, 0x28, 0x80);
    }
    const std::vector<int32_t> with_ladder = run(&ym2612, 2000);
    const std::vector<int32_t> linear = run(&ym3438, 2000);
    int negatives = 0;
    for (size_t i = 0; i < linear.size(); ++i) {
        int32_t code = -300;
        while (code <= 300 && scaled(code) != linear[i]) ++code;
        ASSERT_LE(code, 300) << "frame " << i / 2;
        negatives += code < 0;
        const int32_t codes = (code >= 0 ? code + 4 : code - 3) + 5 * 4;
        ASSERT_EQ(with_ladder[i], scaled(codes)) << "frame " << i / 2;
    }
    EXPECT_GT(negatives, 100);

    // The synthesis state is the same but for the kind.
    std::vector<uint8_t> a = save(ym2612), b = save(ym3438);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a[6], b[6]);
    a[6] = b[6];
    EXPECT_EQ(a, b);
}

TEST(FmSynthPorts, WritesThatReachNoRegisterChangeNothing) {
    FmSynth chip;
    fmsynth_init(&chip, FM_CHIP_YM2612);
    busy_patch(&chip);
    run(&chip, 10);
    const std::vector<uint8_t> before = save(chip);
    struct Case {
        const char* what;
        uint32_t port_a;
        uint8_t address;
        uint32_t port_d;
        uint8_t value;
    };
    const Case cases[] = {
        {"port 4", 4, 0x28, 5, 0x00},
        {"part I address, part II data", 0, 0x28, 3, 0x00},
        {"part II address, part I data", 2, 0xB0, 1, 0x00},
        {"key register in part II", 2, 0x28, 3, 0x00},
        {"LFO register in part II", 2, 0x22, 3, 0x00},
        {"fourth channel slot", 0, 0x33, 1, 0x7F},
        {"key on for channel select 3", 0, 0x28, 1, 0x03},
    };
    for (const Case& c : cases) {
        fmsynth_write(&chip, 0, 0x30);  // a harmless latched address to start from
        fmsynth_write(&chip, c.port_a, c.address);
        fmsynth_write(&chip, c.port_d, c.value);
        std::vector<uint8_t> after = save(chip);
        // The address latch itself moves; nothing else may.
        std::memcpy(after.data() + 8, before.data() + 8, 2);
        EXPECT_EQ(after, before) << c.what;
    }
}

TEST(FmSynthTimers, RunOnlyWhenAllowed) {
    FmSynth chip;
    fmsynth_init(&chip, FM_CHIP_YM2612);
    reg(&chip, 0, 0x24, 0xFF);  // timer A: 1024 - 1021 = 3 frames
    reg(&chip, 0, 0x25, 0x01);
    reg(&chip, 0, 0x26, 0xFE);  // timer B: 2 x 16 frames
    reg(&chip, 0, 0x27, 0x0F);  // load and enable both
    run(&chip, 100);
    EXPECT_EQ(fmsynth_read_status(&chip), 0) << "held timers never overflow";

    fmsynth_set_timers_running(&chip, 1);
    run(&chip, 2);
    EXPECT_EQ(fmsynth_read_status(&chip), 0);
    run(&chip, 1);
    EXPECT_EQ(fmsynth_read_status(&chip), 1);
    reg(&chip, 0, 0x27, 0x1F);  // clear A's flag
    EXPECT_EQ(fmsynth_read_status(&chip), 0);
    run(&chip, 29);
    EXPECT_EQ(fmsynth_read_status(&chip) & 2, 2);
}

TEST(FmSynthTimers, CsmModeKeysChannel3OnTimerA) {
    for (int running : {0, 1}) {
        FmSynth chip;
        fmsynth_init(&chip, FM_CHIP_YM3438);
        fmsynth_set_timers_running(&chip, running);
        reg(&chip, 0, 0xB2, 0x07);
        for (uint8_t slot : {0x32, 0x36, 0x3A, 0x3E}) reg(&chip, 0, slot, 0x01);
        for (uint8_t slot : {0x52, 0x56, 0x5A, 0x5E}) reg(&chip, 0, slot, 0x1F);
        for (uint8_t slot : {0x82, 0x86, 0x8A, 0x8E}) reg(&chip, 0, slot, 0x0F);
        for (uint8_t a : {0xA6, 0xAC, 0xAD, 0xAE}) reg(&chip, 0, a, 0x22);
        for (uint8_t a : {0xA2, 0xA8, 0xA9, 0xAA}) reg(&chip, 0, a, 0x80);
        reg(&chip, 0, 0x24, 0xF0);  // timer A period 64 frames
        reg(&chip, 0, 0x27, 0x85);  // CSM mode, timer A loaded and flagged
        int32_t loudest = 0;
        for (int32_t v : run(&chip, 400)) loudest = std::max(loudest, v < 0 ? -v : v);
        if (running)
            EXPECT_GT(loudest, 1000);
        else
            EXPECT_EQ(loudest, 0);
    }
}

TEST(FmScript, RejectsMalformedLines) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 0: missing \"frames N\""},
        {"0 0 34\n", "line 1: expected \"frames N\""},
        {"frames 10\n0 4 34\n", "line 2: expected \"FRAME PORT VALUE\" with port 0-3, value 0-255"},
        {"frames 10\n\n0 1 256\n", "line 3: expected \"FRAME PORT VALUE\" with port 0-3, value 0-255"},
        {"frames 10\n0 1 2 3\n", "line 2: expected \"FRAME PORT VALUE\" with port 0-3, value 0-255"},
        {"frames ten\n", "line 1: expected \"frames N\""},
    };
    for (const auto& c : cases) {
        FmScript script;
        std::string error;
        EXPECT_EQ(fmscript_parse(c.text, &script, &error), 0) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Scripts and raw outputs on disk: a round trip of the output format, and
// the reasons given for a file that is missing, cut short or malformed.
TEST(FmScript, FilesRoundTripAndNameWhatIsWrongWithThem) {
    const std::string dir = ::testing::TempDir();
    const std::string out_path = dir + "fmscript_out.bin";
    const std::vector<int32_t> frames = {1, -1, 0x12345678, -0x7FFFFFFF - 1};
    std::string error;
    ASSERT_EQ(fmscript_save_output(out_path.c_str(), frames, &error), 1) << error;
    std::vector<int32_t> back;
    ASSERT_EQ(fmscript_load_output(out_path.c_str(), &back, &error), 1) << error;
    EXPECT_EQ(back, frames);

    const std::string script_path = dir + "fmscript_script.txt";
    auto write = [](const std::string& path, const std::string& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    write(script_path, "frames 3\n0 0 34\n");
    FmScript script;
    ASSERT_EQ(fmscript_load(script_path.c_str(), &script, &error), 1) << error;
    EXPECT_EQ(script.frames, 3u);
    EXPECT_EQ(script.writes.size(), 1u);

    const std::string missing = dir + "fmscript_missing";
    EXPECT_EQ(fmscript_load(missing.c_str(), &script, &error), 0);
    EXPECT_EQ(error, missing + ": No such file or directory");
    EXPECT_EQ(fmscript_load_output(missing.c_str(), &back, &error), 0);
    EXPECT_EQ(error, missing + ": No such file or directory");

    write(out_path, std::string(12, '\0'));
    EXPECT_EQ(fmscript_load_output(out_path.c_str(), &back, &error), 0);
    EXPECT_EQ(error, out_path + ": not a whole number of frames");

    write(script_path, "frames ten\n");
    EXPECT_EQ(fmscript_load(script_path.c_str(), &script, &error), 0);
    EXPECT_EQ(error, script_path + ": line 1: expected \"frames N\"");
    std::remove(out_path.c_str());
    std::remove(script_path.c_str());
}

TEST(FmScript, AWriteBackInTimeStopsTheQueue) {
    const char* head =
        "frames 300\n0 0 178\n0 1 7\n0 0 62\n0 1 1\n0 0 94\n0 1 31\n0 0 78\n0 1 0\n"
        "0 0 166\n0 1 34\n0 0 162\n0 1 0\n0 0 40\n0 1 242\n";
    const std::string tail = "200 0 40\n100 1 2\n250 0 40\n250 1 242\n";
    FmScript full, cut;
    std::string error;
    ASSERT_EQ(fmscript_parse(std::string(head) + tail, &full, &error), 1) << error;
    ASSERT_EQ(fmscript_parse(std::string(head) + "200 0 40\n", &cut, &error), 1) << error;
    EXPECT_EQ(full.writes.size(), 18u);
    EXPECT_EQ(fmscript_reachable_writes(full), 15u);
    const std::vector<int32_t> out = fmscript_render(full, FM_CHIP_YM2612);
    EXPECT_EQ(out, fmscript_render(cut, FM_CHIP_YM2612));
    int32_t loudest = 0;
    for (int32_t v : out) loudest = std::max(loudest, v);
    EXPECT_GT(loudest, 4000) << "the note keyed at frame 0 sounds throughout";
}

}  // namespace
