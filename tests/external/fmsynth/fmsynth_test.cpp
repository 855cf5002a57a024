// FM core behaviour the reference vectors cannot show: state bytes, output
// that does not depend on how a run is cut into calls, the block generator
// against the frame-by-frame one, the two chip kinds, port handling, the
// timers and the script runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fmsynth.h"
#include "fmsynth_internal.h"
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

// --- The block generator against the frame-by-frame one -------------------

// Register writes placed in time, built up as a script.
struct ScriptBuilder {
    FmScript script;
    uint32_t at = 0;

    void reg(uint32_t part, uint8_t address, uint8_t value) {
        script.writes.push_back({at, static_cast<uint8_t>(part * 2), address});
        script.writes.push_back({at, static_cast<uint8_t>(part * 2 + 1), value});
    }
    void wait(uint32_t frames) { at += frames; }
    // One channel (0-5): algorithm, feedback, pan/AMS/PMS, frequency, and
    // the same envelope on each operator but for the total level, which
    // makes operator n louder as n grows (the carriers of most algorithms).
    void voice(uint32_t ch, uint8_t alg, uint8_t fb, uint8_t pan, uint8_t block_fnum_hi, uint8_t fnum_lo,
               uint8_t ar, uint8_t d1r, uint8_t d2r, uint8_t sl_rr, uint8_t ssg = 0, uint8_t am = 0) {
        const uint32_t part = ch / 3, c = ch % 3;
        for (uint32_t slot = 0; slot < 4; ++slot) {
            const uint8_t o = static_cast<uint8_t>(slot * 4 + c);
            reg(part, 0x30 + o, static_cast<uint8_t>(0x01 + slot * 0x11 + ch));
            reg(part, 0x40 + o, static_cast<uint8_t>(slot == 3 ? 0x02 : 0x10 + 4 * slot));
            reg(part, 0x50 + o, static_cast<uint8_t>(0x40 | ar));
            reg(part, 0x60 + o, static_cast<uint8_t>(am | d1r));
            reg(part, 0x70 + o, d2r);
            reg(part, 0x80 + o, sl_rr);
            reg(part, 0x90 + o, ssg);
        }
        reg(part, 0xB0 + c, static_cast<uint8_t>(fb << 3 | alg));
        reg(part, 0xB4 + c, pan);
        reg(part, 0xA4 + c, block_fnum_hi);
        reg(part, 0xA0 + c, fnum_lo);
    }
    void key(uint32_t ch, uint8_t ops) {
        reg(0, 0x28, static_cast<uint8_t>(ops << 4 | (ch / 3) << 2 | ch % 3));
    }
};

// Runs a script through the block generator and through the frame-by-frame
// one and compares the frames and the saved state after every block. The
// blocks are of uneven sizes drawn from `seed`, and the block generator takes
// the writes that fall inside a block with it, while the frame-by-frame one
// is stopped at each write's frame. Returns the frames.
std::vector<int32_t> expect_paths_agree(const FmScript& script, FmChipKind kind, bool timers, uint32_t seed,
                                        const std::string& what) {
    FmSynth block, stepped;
    for (FmSynth* chip : {&block, &stepped}) {
        fmsynth_init(chip, kind);
        fmsynth_set_timers_running(chip, timers);
    }
    std::mt19937 rng(seed);
    std::vector<int32_t> a(2 * FM_MAX_GENERATE), b(2 * FM_MAX_GENERATE), frames;
    size_t next_block = 0, next_stepped = 0;
    for (uint32_t done = 0; done < script.frames;) {
        // Now and then a block of no frames, which only takes the writes.
        const uint32_t size = rng() % 3 ? 1 + rng() % FM_MAX_GENERATE : rng() % 5;
        const uint32_t want = std::min<uint32_t>(script.frames - done, size);
        // The writes up to the block's end, framed from its start.
        std::vector<FmTimedWrite> inside;
        for (; next_block < script.writes.size() && script.writes[next_block].frame <= done + want; ++next_block) {
            const FmScriptWrite& w = script.writes[next_block];
            inside.push_back({w.frame - std::min(w.frame, done), w.port, w.value});
        }
        EXPECT_EQ(fmsynth_generate_writes(&block, a.data(), want, inside.data(), static_cast<uint32_t>(inside.size())),
                  want);
        for (uint32_t at = done; at < done + want;) {
            for (; next_stepped < script.writes.size() && script.writes[next_stepped].frame <= at; ++next_stepped)
                fmsynth_write(&stepped, script.writes[next_stepped].port, script.writes[next_stepped].value);
            uint32_t until = done + want;
            if (next_stepped < script.writes.size()) until = std::min(until, script.writes[next_stepped].frame);
            at += fmsynth_detail::fm_generate_stepped(&stepped, b.data() + 2 * (at - done), until - at);
        }
        for (; next_stepped < next_block; ++next_stepped)
            fmsynth_write(&stepped, script.writes[next_stepped].port, script.writes[next_stepped].value);
        for (uint32_t i = 0; i < 2 * want; ++i)
            if (a[i] != b[i]) {
                ADD_FAILURE() << what << ": frame " << done + i / 2 << (i & 1 ? " right " : " left ") << a[i]
                              << " from the block generator, " << b[i] << " frame by frame";
                return frames;
            }
        if (save(block) != save(stepped) || std::memcmp(block.att, stepped.att, sizeof block.att) != 0 ||
            std::memcmp(block.step, stepped.step, sizeof block.step) != 0) {
            ADD_FAILURE() << what << ": chip states part after frame " << done + want;
            return frames;
        }
        frames.insert(frames.end(), a.begin(), a.begin() + 2 * want);
        done += want;
    }
    return frames;
}

bool varies(const std::vector<int32_t>& frames) {
    return std::any_of(frames.begin(), frames.end(), [&](int32_t v) { return v != frames[0]; });
}

// Each case sounds something, cut by key changes at moments where envelopes
// are attacking, decaying, sustaining, releasing and silent.
struct PathCase {
    std::string what;
    std::function<void(ScriptBuilder&)> build;
    bool timers = false;
};

std::vector<PathCase> path_cases() {
    std::vector<PathCase> cases;
    for (uint8_t alg = 0; alg < 8; ++alg) {
        for (uint8_t fb : {0, 3, 7}) {
            cases.push_back({"algorithm " + std::to_string(alg) + " feedback " + std::to_string(fb),
                             [alg, fb](ScriptBuilder& s) {
                                 s.voice(alg % 6, alg, fb, 0xC0, 0x22, 0x69, 0x1C, 0x08, 0x03, 0x4A);
                                 s.key(alg % 6, 0xF);
                                 s.wait(700);
                                 s.key(alg % 6, 0x0);
                                 s.wait(900);
                                 s.key(alg % 6, 0x5);  // operators 1 and 3 only
                                 s.wait(400);
                             }});
        }
    }
    for (uint8_t ssg = 8; ssg < 16; ++ssg) {
        cases.push_back({"SSG-EG mode " + std::to_string(ssg), [ssg](ScriptBuilder& s) {
                             s.voice(1, 7, 0, 0xC0, 0x1A, 0x40, 0x1F, 0x1A, 0x0C, 0x28, ssg);
                             s.voice(3, 4, 2, 0x80, 0x2C, 0x10, 0x12, 0x1F, 0x1F, 0x1F, ssg);
                             s.key(1, 0xF);
                             s.key(3, 0xF);
                             s.wait(1500);
                             s.key(1, 0x0);
                             s.wait(300);
                             s.key(3, 0x0);
                             s.wait(200);
                         }});
    }
    for (uint8_t lfo : {0x08, 0x0B, 0x0E, 0x0F}) {
        for (uint8_t ams_pms : {0x07, 0x30, 0x12, 0x00}) {
            cases.push_back({"LFO $" + std::to_string(lfo) + " AMS/PMS $" + std::to_string(ams_pms),
                             [lfo, ams_pms](ScriptBuilder& s) {
                                 s.reg(0, 0x22, lfo);
                                 s.voice(0, 2, 5, static_cast<uint8_t>(0xC0 | ams_pms), 0x23, 0x11, 0x1F, 0x04,
                                         0x01, 0x22, 0, 0x80);
                                 s.voice(5, 5, 1, static_cast<uint8_t>(0x40 | ams_pms), 0x32, 0x99, 0x10, 0x02,
                                         0x00, 0x13, 0, 0x80);
                                 s.key(0, 0xF);
                                 s.key(5, 0xF);
                                 s.wait(1200);
                                 s.reg(0, 0x22, 0x00);  // stopped: the LFO rests at the start of its wave
                                 s.wait(300);
                                 s.reg(0, 0x22, lfo);
                                 s.key(0, 0x0);
                                 s.wait(500);
                             }});
        }
    }
    cases.push_back({"released SSG-EG loops under writes", [](ScriptBuilder& s) {
                         // Repeating envelopes released to silence restart
                         // their phases or flip their mirrors every frame;
                         // writes land among them, several to a frame.
                         s.voice(1, 4, 3, 0xC0, 0x22, 0x69, 0x1F, 0x0A, 0x05, 0x4F, 0x08);
                         s.voice(4, 7, 0, 0xC0, 0x1A, 0x30, 0x1F, 0x0A, 0x05, 0x4F, 0x0A);
                         s.voice(0, 2, 1, 0xC0, 0x24, 0x10, 0x1F, 0x02, 0x01, 0x12);
                         s.key(1, 0xF);
                         s.key(4, 0xF);
                         s.key(0, 0xF);
                         s.wait(200);
                         s.key(1, 0x0);
                         s.key(4, 0x0);
                         for (uint32_t n = 0; n < 40; ++n) {
                             s.wait(37 + n % 5);
                             s.reg(0, 0xA5, static_cast<uint8_t>(0x18 + n % 8));  // a new pitch for the idle channel
                             s.reg(0, 0xA1, static_cast<uint8_t>(n * 29));
                             s.reg(0, 0x41, static_cast<uint8_t>(n % 3 ? 0x10 : 0x20));
                             if (n % 7 == 3) s.key(4, 0xF);
                             if (n % 7 == 4) s.key(4, 0x0);
                         }
                         s.wait(100);
                     }});
    cases.push_back({"tremolo at the edge of silence", [](ScriptBuilder& s) {
                         // Modulators so quiet that they sound only while
                         // the tremolo is near its shallowest point.
                         s.reg(0, 0x22, 0x0F);
                         s.voice(1, 7, 0, 0xF0, 0x22, 0x69, 0x1F, 0x00, 0x00, 0x0F, 0, 0x80);
                         for (uint8_t tl : {0x41, 0x45, 0x49}) s.reg(0, tl, 0x67);
                         s.reg(0, 0x6D, 0x00);  // the carrier, tremolo off
                         s.key(1, 0xF);
                         s.wait(2000);
                     }});
    cases.push_back({"channel 3 special mode", [](ScriptBuilder& s) {
                         s.voice(2, 7, 0, 0xC0, 0x22, 0x40, 0x1F, 0x05, 0x02, 0x35);
                         s.reg(0, 0x27, 0x40);
                         for (uint8_t n = 0; n < 3; ++n) {
                             s.reg(0, static_cast<uint8_t>(0xAC + n), static_cast<uint8_t>(0x12 + 8 * n));
                             s.reg(0, static_cast<uint8_t>(0xA8 + n), static_cast<uint8_t>(0x30 + 0x40 * n));
                         }
                         s.key(2, 0xF);
                         s.wait(800);
                         s.reg(0, 0x27, 0x00);
                         s.wait(400);
                         s.key(2, 0x0);
                         s.wait(300);
                     }});
    cases.push_back({"CSM: timer A keys channel 3", [](ScriptBuilder& s) {
                         s.voice(2, 7, 0, 0xC0, 0x22, 0x80, 0x1F, 0x1F, 0x0F, 0x0F);
                         s.reg(0, 0x24, 0xF0);
                         s.reg(0, 0x25, 0x02);
                         s.reg(0, 0x27, 0x85);
                         s.wait(900);
                         s.reg(0, 0x24, 0xFE);  // a period shorter than the count so far
                         s.wait(50);
                         s.reg(0, 0x27, 0x95);
                         s.wait(300);
                     },
                     true});
    cases.push_back({"timers A and B, NB = 0, restarts", [](ScriptBuilder& s) {
                         s.voice(4, 1, 4, 0xC0, 0x1C, 0x20, 0x1F, 0x03, 0x02, 0x26);
                         s.key(4, 0xF);
                         s.reg(0, 0x24, 0x80);
                         s.reg(0, 0x26, 0xF8);
                         s.reg(0, 0x27, 0x0F);
                         s.wait(600);
                         s.reg(0, 0x26, 0x00);  // period 256: the 8-bit counter wraps before it
                         s.reg(0, 0x27, 0x3F);
                         s.wait(5000);
                         s.reg(0, 0x27, 0x00);
                         s.wait(10);
                         s.reg(0, 0x26, 0xFF);
                         s.reg(0, 0x27, 0x0A);
                         s.wait(200);
                     },
                     true});
    cases.push_back({"DAC on channel 6", [](ScriptBuilder& s) {
                         s.voice(5, 0, 7, 0xC0, 0x22, 0x50, 0x1F, 0x01, 0x01, 0x11);
                         s.voice(0, 4, 2, 0x80, 0x1A, 0x50, 0x1F, 0x01, 0x01, 0x11);
                         s.key(5, 0xF);
                         s.key(0, 0xF);
                         s.wait(100);
                         s.reg(0, 0x2B, 0x80);
                         for (uint32_t i = 0; i < 300; ++i) {
                             s.reg(0, 0x2A, static_cast<uint8_t>(i * 37));
                             if (i % 50 == 0) s.reg(0, 0x2C, static_cast<uint8_t>(i % 100 ? 0x08 : 0x00));
                             s.wait(1 + i % 5);
                         }
                         s.reg(0, 0x2B, 0x00);
                         s.wait(300);
                     }});
    return cases;
}

TEST(FmSynthBlock, SameFramesAndStateAsFrameByFrame) {
    for (const PathCase& c : path_cases()) {
        ScriptBuilder s;
        c.build(s);
        s.script.frames = s.at + 1;
        for (FmChipKind kind : {FM_CHIP_YM2612, FM_CHIP_YM3438}) {
            const std::string what = c.what + (kind == FM_CHIP_YM2612 ? " (YM2612)" : " (YM3438)");
            const std::vector<int32_t> frames = expect_paths_agree(s.script, kind, c.timers, 1, what);
            EXPECT_TRUE(varies(frames)) << what << " makes no sound";
        }
    }
}

// Released SSG-EG loops restart their phases every frame without sounding.
// Writes inside a block that start or stop such a loop (an SSG-EG mode
// written to a released operator), several to a frame, or in a block of no
// frames at all, must leave the phases where frame-by-frame running does.
TEST(FmSynthBlock, WritesThatStartAndStopReleasedSsgLoops) {
    // SSG-EG registers of channel 2's four operators, and its operator 1's total level.
    const uint8_t ssg[] = {0x91, 0x95, 0x99, 0x9D};
    const struct {
        const char* what;
        uint8_t operator3_ssg;  // before the note
        uint32_t frames;
        std::vector<FmTimedWrite> writes;
    } cases[] = {
        {"loops stop at frame 20", 0x08, 50, {{20, 0, ssg[0]}, {20, 1, 0x00}, {20, 0, ssg[2]}, {20, 1, 0x00}}},
        {"a loop starts and stops within frame 20",
         0x00,
         50,
         {{20, 0, ssg[1]}, {20, 1, 0x08}, {20, 0, 0x41}, {20, 1, 0x30}, {20, 0, ssg[1]}, {20, 1, 0x00}}},
        {"a new pitch and level in a block of no frames",
         0x08,
         0,
         {{0, 0, 0xA5}, {0, 1, 0x1C}, {0, 0, 0xA1}, {0, 1, 0x33}, {0, 0, 0x41}, {0, 1, 0x20}}},
        {"a new pitch and level at the first frame",
         0x08,
         30,
         {{0, 0, 0xA5}, {0, 1, 0x1C}, {0, 0, 0xA1}, {0, 1, 0x33}, {0, 0, 0x41}, {0, 1, 0x20}}},
    };
    for (const auto& c : cases) {
        ScriptBuilder s;
        s.voice(1, 4, 3, 0xC0, 0x22, 0x69, 0x1F, 0x0A, 0x05, 0x4F, 0x08);
        s.reg(0, ssg[1], c.operator3_ssg);
        s.key(1, 0xF);
        FmSynth block, stepped;
        for (FmSynth* chip : {&block, &stepped}) {
            fmsynth_init(chip, FM_CHIP_YM2612);
            for (const FmScriptWrite& w : s.script.writes) fmsynth_write(chip, w.port, w.value);
            run(chip, 300);
            reg(chip, 0, 0x28, 0x01);  // key off: the loops release to silence
            run(chip, 800);
        }
        ASSERT_NE(block.ssg_idle, 0u) << c.what;
        ASSERT_EQ(block.ch[1].op[2].env_att, 0x3FF) << c.what;
        std::vector<int32_t> a(2 * FM_MAX_GENERATE), b(2 * FM_MAX_GENERATE);
        EXPECT_EQ(fmsynth_generate_writes(&block, a.data(), c.frames, c.writes.data(),
                                          static_cast<uint32_t>(c.writes.size())),
                  c.frames);
        size_t next = 0;
        for (uint32_t at = 0; at < c.frames;) {
            for (; next < c.writes.size() && c.writes[next].frame <= at; ++next)
                fmsynth_write(&stepped, c.writes[next].port, c.writes[next].value);
            const uint32_t until = next < c.writes.size() ? std::min(c.frames, c.writes[next].frame) : c.frames;
            at += fmsynth_detail::fm_generate_stepped(&stepped, b.data() + 2 * at, until - at);
        }
        for (; next < c.writes.size(); ++next) fmsynth_write(&stepped, c.writes[next].port, c.writes[next].value);
        EXPECT_EQ(a, b) << c.what;
        EXPECT_EQ(save(block), save(stepped)) << c.what;
    }
}

// A random register sequence: writes to any register at random moments,
// keys flipping, the mode registers changing under running notes.
FmScript random_script(uint32_t seed) {
    std::mt19937 rng(seed);
    ScriptBuilder s;
    const auto byte = [&] { return static_cast<uint8_t>(rng()); };
    for (uint32_t ch = 0; ch < 6; ++ch)
        s.voice(ch, static_cast<uint8_t>(rng() % 8), static_cast<uint8_t>(rng() % 8), static_cast<uint8_t>(0xC0 | (rng() % 64)),
                static_cast<uint8_t>(rng() % 64), byte(), static_cast<uint8_t>(rng() % 32), static_cast<uint8_t>(rng() % 32),
                static_cast<uint8_t>(rng() % 32), byte(), rng() % 3 ? 0 : static_cast<uint8_t>(8 + rng() % 8),
                static_cast<uint8_t>(rng() & 0x80));
    for (uint32_t n = 0; n < 200; ++n) {
        const uint32_t gap = rng() % 4;
        s.wait(gap == 0 ? 0 : gap == 1 ? rng() % 4 : gap == 2 ? rng() % 40 : rng() % 400);
        const uint32_t part = rng() % 2;
        switch (rng() % 10) {
        case 0:
        case 1: s.key(rng() % 6, static_cast<uint8_t>(rng() % 16)); break;
        case 2: s.reg(part, static_cast<uint8_t>(0x30 + rng() % 0x70), byte()); break;
        case 3:
            s.reg(part, static_cast<uint8_t>(0xA4 + rng() % 3), static_cast<uint8_t>(rng() % 64));
            s.reg(part, static_cast<uint8_t>(0xA0 + rng() % 3), byte());
            break;
        case 4:
            s.reg(0, static_cast<uint8_t>(0xAC + rng() % 3), static_cast<uint8_t>(rng() % 64));
            s.reg(0, static_cast<uint8_t>(0xA8 + rng() % 3), byte());
            break;
        case 5: s.reg(part, static_cast<uint8_t>(0xB0 + rng() % 3 + 4 * (rng() % 2)), byte()); break;
        case 6: s.reg(0, 0x22, static_cast<uint8_t>(rng() % 16)); break;
        case 7: s.reg(0, 0x27, byte()); break;
        case 8: s.reg(0, static_cast<uint8_t>(0x24 + rng() % 3), byte()); break;
        default: s.reg(0, static_cast<uint8_t>(0x2A + rng() % 3), byte()); break;
        }
    }
    s.script.frames = s.at + 200;
    return s.script;
}

TEST(FmSynthBlock, SameFramesAndStateOnRandomRegisterSequences) {
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        const FmScript script = random_script(seed);
        expect_paths_agree(script, seed % 2 ? FM_CHIP_YM2612 : FM_CHIP_YM3438, seed % 3 == 0, seed,
                           "random sequence " + std::to_string(seed));
    }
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
