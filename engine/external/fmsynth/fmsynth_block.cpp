// FM core: the block generator. Between two register writes the chip runs
// with no outside input, and on most frames its control step changes
// nothing but counters: the envelope generator ticks without a due
// operator, the LFO steps with nobody listening, the timers count towards
// an overflow still ahead. Those frames are skipped over in closed form,
// and the control step runs only on the frames where it can change an
// operator. Between two such frames every operator's phase step and
// attenuation hold still, so each channel's network runs over the whole
// stretch as one loop chosen for its algorithm and for which of its
// operators can sound at all; a channel with none sounding costs nothing
// but its feedback's decay. The frames come out as the frame-by-frame
// generator (fm_generate_stepped) makes them, and so does the chip state.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "fmsynth.h"
#include "fmsynth_internal.h"

using namespace fmsynth_detail;

namespace {

constexpr uint32_t kForever = 0xFFFFFFFFu;

// Frames until timer A's next overflow (1: the next frame).
uint32_t timer_a_due(const FmSynth* chip) {
    const uint32_t period = 1024 - ((chip->regs[0x24] << 2) | (chip->regs[0x25] & 3));
    return chip->timer_a_count + 1u >= period ? 1 : period - chip->timer_a_count;
}

// Frames until timer B's next overflow. Its 8-bit counter steps once per 16
// frames and wraps from 255 to 0, so a period of 256 (NB = 0) is never met.
uint32_t timer_b_due(const FmSynth* chip) {
    const uint32_t period = 256 - chip->regs[0x26];
    const uint32_t first = 16 - chip->timer_b_sub;
    const uint32_t after_first = (chip->timer_b_count + 1u) & 0xFF;
    uint32_t steps;
    if (after_first >= period)
        steps = 1;
    else if (period == 256)
        return kForever;
    else
        steps = period - after_first + 1;
    return first + 16 * (steps - 1);
}

void skip_timers(FmSynth* chip, uint32_t frames) {
    const uint8_t mode = chip->regs[0x27];
    if (mode & 1) chip->timer_a_count = static_cast<uint16_t>(chip->timer_a_count + frames);
    if (mode & 2) {
        const uint32_t sub = chip->timer_b_sub + frames;
        chip->timer_b_sub = static_cast<uint8_t>(sub % 16);
        chip->timer_b_count = static_cast<uint8_t>(chip->timer_b_count + sub / 16);
    }
}

// Frames until the LFO's next step, kForever while it is stopped.
uint32_t lfo_due(const FmSynth* chip) {
    const uint8_t lfo = chip->regs[0x22];
    if (!(lfo & 8)) return kForever;
    const uint32_t count = kLfoStepCount[lfo & 7];
    return chip->lfo_sub < count ? count - chip->lfo_sub + 1 : 1;
}

// After its step the LFO's divider restarts at 2, so steps follow every
// count - 1 frames.
void skip_lfo(FmSynth* chip, uint32_t frames) {
    const uint32_t due = lfo_due(chip);
    if (due == kForever) return;
    if (frames < due) {
        chip->lfo_sub = static_cast<uint8_t>(chip->lfo_sub + frames);
        return;
    }
    const uint32_t period = kLfoStepCount[chip->regs[0x22] & 7] - 1u;
    const uint32_t rest = frames - due;
    chip->lfo_counter = static_cast<uint8_t>((chip->lfo_counter + 1 + rest / period) & 0x7F);
    chip->lfo_sub = static_cast<uint8_t>(2 + rest % period);
}

// Frames until an LFO step that changes something. When tremolo reaches an
// operator that sounds, every step counts. Vibrato moves every phase step
// of a channel with PMS set, sounding or not, but only on the steps that
// move the LFO's vibrato position (the counter's top five bits): every
// fourth.
uint32_t lfo_heard_due(const FmSynth* chip) {
    const uint32_t due = lfo_due(chip);
    if (due == kForever) return kForever;
    if (chip->tremolo_heard) return due;
    bool vibrato = false;
    for (const FmChannel& c : chip->ch) vibrato |= c.pms != 0;
    if (!vibrato) return kForever;
    const uint32_t steps = 4 - (chip->lfo_counter & 3u);
    return due + (steps - 1) * (kLfoStepCount[chip->regs[0x22] & 7] - 1u);
}

// Frames until the envelope generator's next tick that has a due operator.
// It ticks on every third frame; an operator filed under z trailing zero
// bits is due on the ticks whose counter is a multiple of 2^z.
uint32_t eg_due(const FmSynth* chip) {
    const uint32_t slots = chip->due_slots & ((1u << kEnvNever) - 1);
    if (!slots) return kForever;
    const uint32_t zeros = static_cast<uint32_t>(std::countr_zero(slots));
    const uint32_t first = 3u - chip->eg_subcount;
    const uint32_t period = 1u << zeros;
    const uint32_t ticks = period - (chip->eg_counter & (period - 1));
    return first + 3 * (ticks - 1);
}

void skip_eg(FmSynth* chip, uint32_t frames) {
    const uint32_t first = 3u - chip->eg_subcount;
    const uint32_t ticks = frames >= first ? 1 + (frames - first) / 3 : 0;
    chip->eg_counter = static_cast<uint16_t>((chip->eg_counter + ticks) & 0xFFF);
    chip->eg_subcount = static_cast<uint8_t>((chip->eg_subcount + frames) % 3);
}

// How many of the next frames (at most `limit`) have a control step that
// changes nothing but the counters. Pending key changes and a running
// SSG-EG act on the very next frame; CSM's key-on lasts one frame.
uint32_t quiet_frames(const FmSynth* chip, uint32_t limit) {
    if (chip->keys_pending || chip->ssg_active) return 0;
    uint32_t due = std::min(eg_due(chip), lfo_heard_due(chip));
    if (chip->run_timers) {
        if (chip->csm_keyon) return 0;
        const uint8_t mode = chip->regs[0x27];
        if (mode & 1) due = std::min(due, timer_a_due(chip));
        if (mode & 2) due = std::min(due, timer_b_due(chip));
    }
    return std::min(limit, due - 1);
}

// Moves the counters over quiet frames as their control steps would, and
// flips the mirrors of idle alternating SSG-EG envelopes once a frame (the
// idle ones that restart their phase instead are settled at the block's
// end).
void skip_quiet(FmSynth* chip, uint32_t frames) {
    if (!frames) return;
    if (chip->run_timers) skip_timers(chip, frames);
    skip_lfo(chip, frames);
    skip_eg(chip, frames);
    for (uint32_t ops = chip->ssg_idle; ops; ops &= ops - 1) {
        const uint32_t k = static_cast<uint32_t>(std::countr_zero(ops));
        FmOperator& o = chip->ch[k / FM_OPERATORS].op[k % FM_OPERATORS];
        o.ssg_inverted ^= ((o.cache.ssg >> 1) & 1) & (frames & 1);
    }
}

// Where a channel's codes go: the two sides' DAC sums of the block, from
// the stretch's first frame, each code through the DAC (less the ladder's
// lift, counted once per frame) and masked by the channel's pan.
struct MixInto {
    int32_t* left;
    int32_t* right;
    int32_t left_mask, right_mask;
    int32_t span;
};

// One channel's network over a stretch with steady phase steps and
// attenuations, added into the sums. Operators outside `Live` sit at
// kAttSilent: they put out 0 and are not looked up. Operator 1's last two
// outputs feed back into it.
template <uint32_t Alg, uint32_t Live>
void run_channel(const FmTables& t, FmChannel& c, const uint32_t* phase, const uint32_t* step, const uint16_t* att,
                 uint32_t frames, const MixInto& mix) {
    // The phases run on in 32 bits; the sine index takes bits 10-19.
    uint32_t p1 = phase[0], p2 = phase[1], p3 = phase[2], p4 = phase[3];
    const uint32_t s1 = step[0], s2 = step[1], s3 = step[2], s4 = step[3];
    const uint32_t a1 = att[0], a2 = att[1], a3 = att[2], a4 = att[3];
    int32_t fb0 = c.feedback[0], fb1 = c.feedback[1];
    const uint32_t fb_shift = c.feedback_shift;
    const int32_t fb_mask = fb_shift ? -1 : 0;  // without feedback the sum is masked to 0
    for (uint32_t i = 0; i < frames; ++i) {
        p1 += s1;
        p2 += s2;
        p3 += s3;
        p4 += s4;
        int32_t o1 = 0;
        if constexpr ((Live & 1) != 0) o1 = fm_op_output(t, p1 >> 10, ((fb0 + fb1) >> fb_shift) & fb_mask, a1);
        fb1 = fb0;
        fb0 = o1;
        const int32_t d = fm_dac_input(fm_network<Alg, Live>(t, o1, p2 >> 10, p3 >> 10, p4 >> 10, a2, a3, a4), mix.span);
        mix.left[i] += d & mix.left_mask;
        mix.right[i] += d & mix.right_mask;
    }
    c.feedback[0] = static_cast<int16_t>(fb0);
    c.feedback[1] = static_cast<int16_t>(fb1);
}

using ChannelRun = void (*)(const FmTables&, FmChannel&, const uint32_t*, const uint32_t*, const uint16_t*, uint32_t,
                            const MixInto&);

template <uint32_t Alg, size_t... Live>
constexpr std::array<ChannelRun, 16> runs_of(std::index_sequence<Live...>) {
    return {&run_channel<Alg, static_cast<uint32_t>(Live)>...};
}

// By algorithm, then by the mask of operators that can sound.
constexpr std::array<std::array<ChannelRun, 16>, 8> kChannelRuns = {
    runs_of<0>(std::make_index_sequence<16>()), runs_of<1>(std::make_index_sequence<16>()),
    runs_of<2>(std::make_index_sequence<16>()), runs_of<3>(std::make_index_sequence<16>()),
    runs_of<4>(std::make_index_sequence<16>()), runs_of<5>(std::make_index_sequence<16>()),
    runs_of<6>(std::make_index_sequence<16>()), runs_of<7>(std::make_index_sequence<16>()),
};

// A channel's stretch of frames over which its operators' phase steps and
// attenuations hold still: where it starts, and its phases there.
struct Stretch {
    uint32_t start;
    uint32_t phase[FM_OPERATORS];
};

// What the DAC adds to each side from a frame on, while it is on.
struct DacSpan {
    uint32_t start;
    int32_t left, right;
};

// The work of one block: the channels' stretches, the DAC's spans and the
// two sides' DAC sums, which start at the ladder's lift once something
// sounds. `settled` is the last frame at which the phases were brought into
// the chip.
struct Block {
    Stretch stretch[FM_CHANNELS];
    uint32_t frames;
    uint32_t settled;
    FmLadder ladder;
    bool mixed;
    uint32_t dac_spans;
    DacSpan dac[FM_MAX_GENERATE + 1];
    int32_t left[FM_MAX_GENERATE], right[FM_MAX_GENERATE];
};

void start_mix(Block& b) {
    if (b.mixed) return;
    for (uint32_t i = 0; i < b.frames; ++i) b.left[i] = b.right[i] = b.ladder.lift;
    b.mixed = true;
}

// The phase an operator of a stretch has reached at frame `at`.
uint32_t phase_at(const Stretch& s, uint32_t op, uint32_t at, uint32_t step) {
    return (s.phase[op] + (at - s.start) * step) & 0xFFFFF;
}

// Runs channel `ch`'s network from its stretch's start up to frame `end`
// with the steps and attenuations given, into the sums. A channel with no
// operator that can sound adds nothing, and its operator 1 feeds back
// zeros; under the DAC, channel 6 only keeps its feedback running.
void sound_stretch(const FmTables& t, FmSynth* chip, Block& b, uint32_t ch, uint32_t end, const uint32_t* step,
                   const uint16_t* att) {
    Stretch& s = b.stretch[ch];
    const uint32_t frames = end - s.start;
    if (!frames) return;
    FmChannel& c = chip->ch[ch];
    uint32_t live = 0;
    for (uint32_t op = 0; op < FM_OPERATORS; ++op) live |= static_cast<uint32_t>(att[op] != kAttSilent) << op;
    const bool dac = ch == FM_CHANNELS - 1 && fm_dac_on(chip);
    if (dac) live &= 1;
    if (!live) {
        c.feedback[1] = frames >= 2 ? 0 : c.feedback[0];
        c.feedback[0] = 0;
        return;
    }
    start_mix(b);
    const MixInto mix = {&b.left[s.start], &b.right[s.start], dac ? 0 : -static_cast<int32_t>(c.pan_left),
                         dac ? 0 : -static_cast<int32_t>(c.pan_right), b.ladder.span};
    kChannelRuns[c.algorithm][live](t, c, s.phase, step, att, frames, mix);
}

// Notes from frame `at` on what the DAC adds to each side: channel 6's code
// from $2A and $2C through the DAC and channel 6's pan, or nothing while it
// is off. A later note for the same frame replaces an earlier one.
void note_dac(const FmSynth* chip, Block& b, uint32_t at) {
    DacSpan span = {at, 0, 0};
    if (fm_dac_on(chip)) {
        const FmChannel& c = chip->ch[FM_CHANNELS - 1];
        const int32_t d = fm_dac_input(fm_dac_code(chip), b.ladder.span);
        span.left = d & -static_cast<int32_t>(c.pan_left);
        span.right = d & -static_cast<int32_t>(c.pan_right);
        start_mix(b);
    }
    if (b.dac_spans && b.dac[b.dac_spans - 1].start == at) --b.dac_spans;
    b.dac[b.dac_spans++] = span;
}

// The block's frames from the sums, the DAC's spans added. With nothing
// sounding every frame is the ladder's lift alone.
void finish_block(const FmTables& t, Block& b, int32_t* out) {
    for (uint32_t n = 0; n < b.dac_spans; ++n) {
        const DacSpan& span = b.dac[n];
        if (!span.left && !span.right) continue;
        const uint32_t end = n + 1 < b.dac_spans ? b.dac[n + 1].start : b.frames;
        for (uint32_t i = span.start; i < end; ++i) {
            b.left[i] += span.left;
            b.right[i] += span.right;
        }
    }
    if (!b.mixed) {
        const int32_t rest = t.output[b.ladder.lift + kDacSumMost];
        for (uint32_t i = 0; i < 2 * b.frames; ++i) out[i] = rest;
        return;
    }
    for (uint32_t i = 0; i < b.frames; ++i) {
        out[2 * i] = t.output[b.left[i] + kDacSumMost];
        out[2 * i + 1] = t.output[b.right[i] + kDacSumMost];
    }
}

// Sounds every channel's stretch up to frame `at` and brings the phases
// into the chip, then (unless the block ends there) starts every stretch
// anew there. An idle SSG-EG envelope that restarts its phase every frame
// has been idle through the frame before (if one ran since the phases were
// last brought in): its phase has run one frame from 0.
void settle(const FmTables& t, FmSynth* chip, Block& b, uint32_t at) {
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        const uint32_t first = ch * FM_OPERATORS;
        Stretch& s = b.stretch[ch];
        sound_stretch(t, chip, b, ch, at, &chip->step[first], &chip->att[first]);
        for (uint32_t op = 0; op < FM_OPERATORS; ++op)
            chip->phase[first + op] = phase_at(s, op, at, chip->step[first + op]);
    }
    if (at > b.settled) {
        for (uint32_t ops = chip->ssg_idle; ops; ops &= ops - 1) {
            const uint32_t k = static_cast<uint32_t>(std::countr_zero(ops));
            if (!(chip->ch[k / FM_OPERATORS].op[k % FM_OPERATORS].cache.ssg & 2))
                chip->phase[k] = chip->step[k] & 0xFFFFF;
        }
    }
    b.settled = at;
    if (at == b.frames) return;
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        Stretch& s = b.stretch[ch];
        s.start = at;
        for (uint32_t op = 0; op < FM_OPERATORS; ++op) s.phase[op] = chip->phase[ch * FM_OPERATORS + op];
    }
}

// A write that takes effect before frame `at`. Selecting a register changes
// nothing that sounds, and the DAC's data ($2A, and $2C's low bit) only what
// the DAC adds; any other register may change any operator, so the
// stretches end there and start again with what the write leaves.
void block_write(const FmTables& t, FmSynth* chip, Block& b, uint32_t at, uint8_t port, uint8_t value) {
    const bool data = port == 1 || port == 3;
    const bool dac_data = port == 1 && (chip->address == 0x2A || chip->address == 0x2C);
    if (data && !dac_data) settle(t, chip, b, at);
    fmsynth_write(chip, port, value);
    if (data) note_dac(chip, b, at);
}

// A phase no operator can have (they are 20 bits): set before a control
// step, it tells which phases the step restarted.
constexpr uint32_t kNoPhase = 0xFFFFFFFFu;

// The control step of frame `at` and what it does to the channels' stretches.
// A channel whose sounding operators it changed (phase step, attenuation or
// a restarted phase) sounds its stretch so far with the values it had and
// starts a new one. Changes to operators that are silent before and after
// leave the stretch running, its start phases set back so that it ends
// where theirs now lead.
void control_frame(const FmTables& t, FmSynth* chip, Block& b, uint32_t at) {
    uint32_t step[FM_CHANNELS * FM_OPERATORS];
    uint16_t att[FM_CHANNELS * FM_OPERATORS];
    std::memcpy(step, chip->step, sizeof step);
    std::memcpy(att, chip->att, sizeof att);
    for (uint32_t& p : chip->phase) p = kNoPhase;
    const uint32_t touched = fm_control_frame(chip);
    static constexpr uint32_t kUntouched[FM_OPERATORS] = {kNoPhase, kNoPhase, kNoPhase, kNoPhase};
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        if (!((touched >> ch) & 1)) continue;
        const uint32_t first = ch * FM_OPERATORS;
        if (std::memcmp(&chip->phase[first], kUntouched, sizeof kUntouched) == 0 &&
            std::memcmp(&chip->step[first], &step[first], FM_OPERATORS * sizeof *step) == 0 &&
            std::memcmp(&chip->att[first], &att[first], FM_OPERATORS * sizeof *att) == 0)
            continue;
        Stretch& s = b.stretch[ch];
        uint32_t now[FM_OPERATORS];
        bool moved[FM_OPERATORS];
        bool heard = false;
        for (uint32_t op = 0; op < FM_OPERATORS; ++op) {
            const uint32_t k = first + op;
            const bool restarted = chip->phase[k] != kNoPhase;
            now[op] = restarted ? chip->phase[k] : phase_at(s, op, at, step[k]);
            moved[op] = restarted || step[k] != chip->step[k];
            const bool changed = moved[op] || att[k] != chip->att[k];
            heard |= changed && (att[k] != kAttSilent || chip->att[k] != kAttSilent);
        }
        if (heard) {
            sound_stretch(t, chip, b, ch, at, &step[first], &att[first]);
            s.start = at;
            for (uint32_t op = 0; op < FM_OPERATORS; ++op) s.phase[op] = now[op];
            continue;
        }
        for (uint32_t op = 0; op < FM_OPERATORS; ++op)
            if (moved[op]) s.phase[op] = (now[op] - (at - s.start) * chip->step[first + op]) & 0xFFFFF;
    }
}

}  // namespace

// Each channel keeps its own stretch: a control step that changes one
// channel's operators (an SSG-EG loop, a due envelope) ends that channel's
// stretch only, and the others run on. The phases live in the stretches
// while the block runs and go back to the chip at its end.
uint32_t fmsynth_generate(FmSynth* chip, int32_t* out, uint32_t frames) {
    return fmsynth_generate_writes(chip, out, frames, nullptr, 0);
}

// Writes split the block into parts; in each the control steps run on the
// frames where they can change something. The phases live in the
// stretches while the block runs and go back to the chip at its end.
uint32_t fmsynth_generate_writes(FmSynth* chip, int32_t* out, uint32_t frames, const FmTimedWrite* writes,
                                 uint32_t count) {
    if (frames > FM_MAX_GENERATE) frames = FM_MAX_GENERATE;
    const FmTables& t = fm_tables();
    Block b;
    b.frames = frames;
    b.settled = 0;
    b.ladder = fm_ladder(chip);
    b.mixed = false;
    b.dac_spans = 0;
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        Stretch& s = b.stretch[ch];
        s.start = 0;
        for (uint32_t op = 0; op < FM_OPERATORS; ++op) s.phase[op] = chip->phase[ch * FM_OPERATORS + op];
    }
    note_dac(chip, b, 0);
    uint32_t done = 0, next = 0;
    for (;;) {
        for (; next < count && writes[next].frame <= done && done < frames; ++next)
            block_write(t, chip, b, done, writes[next].port, writes[next].value);
        if (done == frames) break;
        const uint32_t until = next < count && writes[next].frame < frames ? writes[next].frame : frames;
        uint32_t quiet = quiet_frames(chip, until - done);
        skip_quiet(chip, quiet);
        done += quiet;
        while (done < until) {
            control_frame(t, chip, b, done);
            quiet = quiet_frames(chip, until - done - 1);
            skip_quiet(chip, quiet);
            done += 1 + quiet;
        }
    }
    settle(t, chip, b, frames);
    finish_block(t, b, out);
    // Writes at or past the block's end follow it.
    for (; next < count; ++next) fmsynth_write(chip, writes[next].port, writes[next].value);
    return frames;
}
