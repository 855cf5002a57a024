// FM core: tables, reset, the register interface and the values derived
// from the registers.
#include <cmath>
#include <numbers>
#include <cstring>

#include "fmsynth.h"
#include "fmsynth_internal.h"

namespace fmsynth_detail {

namespace {

// Detune per keycode for detune magnitudes 0 to 3, in units of the 17-bit
// frequency value; the chip adds or subtracts it before the multiple.
constexpr uint8_t kDetune[4][32] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2,
     2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5,
     5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7,
     8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

// Vibrato: the fnum offset is the sum of the top seven fnum bits shifted
// right by two amounts chosen by the depth and the LFO position within a
// quarter wave (a shift of 7 contributes nothing).
constexpr uint8_t kVibratoShift1[8][8] = {
    {7, 7, 7, 7, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7, 7, 7},
    {7, 7, 7, 7, 7, 7, 1, 1}, {7, 7, 7, 7, 1, 1, 1, 1},
    {7, 7, 7, 1, 1, 1, 1, 0}, {7, 7, 1, 1, 0, 0, 0, 0},
    {7, 7, 1, 1, 0, 0, 0, 0}, {7, 7, 1, 1, 0, 0, 0, 0},
};
constexpr uint8_t kVibratoShift2[8][8] = {
    {7, 7, 7, 7, 7, 7, 7, 7}, {7, 7, 7, 7, 2, 2, 2, 2},
    {7, 7, 7, 2, 2, 2, 7, 7}, {7, 7, 2, 2, 7, 7, 2, 2},
    {7, 7, 2, 7, 7, 7, 2, 7}, {7, 7, 7, 2, 7, 7, 2, 1},
    {7, 7, 7, 2, 7, 7, 2, 1}, {7, 7, 7, 2, 7, 7, 2, 1},
};

// Register slot (the order of the $30-$9F registers) of operators 1 to 4.
constexpr uint8_t kOperatorSlot[FM_OPERATORS] = {0, 2, 1, 3};

// Channel 3's per-operator frequency registers ($A8 + n, $AC + n) for
// operators 1 to 3: $A9, $AA and $A8.
constexpr uint8_t kSpecialFreqReg[3] = {1, 2, 0};

// Tremolo depth shifts for AMS 0-3: none, 1.4, 5.9 and 11.8 dB at most.
constexpr uint8_t kAmShift[4] = {8, 3, 1, 0};

FmTables build_tables() {
    FmTables t{};
    uint16_t logsin[256];
    int32_t power[256];
    for (int i = 0; i < 256; ++i) {
        // Attenuation of the sine at the middle of step i of a quarter wave,
        // and the power table entry for an attenuation fraction of i/256.
        const double s = std::sin((i + 0.5) * std::numbers::pi / 512.0);
        logsin[i] = static_cast<uint16_t>(std::lround(-std::log2(s) * 256.0));
        const long mantissa = std::lround((std::exp2((255 - i) / 256.0) - 1.0) * 1024.0);
        power[i] = static_cast<int32_t>((mantissa | 0x400) << 2);
    }
    // The second and fourth quarters run the table backwards.
    for (uint32_t i = 0; i < 1024; ++i) {
        const uint32_t q = (i & 0x100) ? (i & 0xFF) ^ 0xFF : i & 0xFF;
        t.logsin[i] = static_cast<uint16_t>(logsin[q] + (i & 0x200 ? kVolumeHalf : 0));
    }
    for (uint32_t total = 0; total < kVolumeHalf; ++total) {
        const int32_t v = total >= kAttSilent ? 0 : power[total & 0xFF] >> (total >> 8);
        t.volume[total] = static_cast<int16_t>(v);
        t.volume[kVolumeHalf + total] = static_cast<int16_t>(-v);
    }
    for (int32_t sum = -kDacSumMost; sum <= kDacSumMost; ++sum) t.output[sum + kDacSumMost] = fm_output_scale(sum);
    return t;
}

uint32_t keycode_of(uint32_t block, uint32_t fnum) {
    // The two low keycode bits are fnum bit 10 and a rounding of bits 10-7.
    const uint32_t f11 = (fnum >> 10) & 1, f10 = (fnum >> 9) & 1;
    const uint32_t f9 = (fnum >> 8) & 1, f8 = (fnum >> 7) & 1;
    const uint32_t n3 = (f11 & (f10 | f9 | f8)) | ((f11 ^ 1) & f10 & f9 & f8);
    return (block << 2) | (f11 << 1) | n3;
}

// Effective envelope rate: twice the register rate plus the key scaling,
// at most 63; 0 stays 0.
uint8_t effective_rate(uint32_t rate2, uint32_t keycode, uint32_t ks) {
    if (rate2 == 0) return 0;
    const uint32_t r = rate2 + (keycode >> (3 - ks));
    return static_cast<uint8_t>(r > 63 ? 63 : r);
}

}  // namespace

const FmTables& fm_tables() {
    static const FmTables tables = build_tables();
    return tables;
}

uint8_t fm_op_reg(const FmSynth* chip, uint32_t ch, uint32_t op, uint32_t base) {
    const uint32_t part = ch >= 3 ? 0x100 : 0;
    return chip->regs[part + base + kOperatorSlot[op] * 4 + (ch % 3)];
}

uint8_t fm_ch_reg(const FmSynth* chip, uint32_t ch, uint32_t base) {
    const uint32_t part = ch >= 3 ? 0x100 : 0;
    return chip->regs[part + base + (ch % 3)];
}

uint32_t fm_phase_step(uint32_t block, uint32_t fnum2, uint32_t keycode, uint8_t dt_mul) {
    uint32_t freq = ((fnum2 & 0xFFF) << block) >> 2;
    const uint32_t dt = (dt_mul >> 4) & 7;
    const uint32_t det = kDetune[dt & 3][keycode];
    // A negative detune can wrap the 17-bit value to a very high frequency,
    // as it does on the chip.
    freq = (dt & 4 ? freq - det : freq + det) & 0x1FFFF;
    const uint32_t mul = dt_mul & 15;
    return (mul ? freq * mul : freq >> 1) & 0xFFFFF;
}

int32_t fm_vibrato_offset(uint32_t fnum, uint32_t pms, uint32_t position) {
    if (pms == 0) return 0;
    uint32_t idx = position & 7;
    if (position & 8) idx ^= 7;
    const uint32_t hi = fnum >> 4;
    int32_t off = static_cast<int32_t>((hi >> kVibratoShift1[pms][idx]) + (hi >> kVibratoShift2[pms][idx]));
    if (pms > 5) off <<= pms - 5;
    off >>= 2;
    return position & 16 ? -off : off;
}

uint32_t fm_lfo_tremolo(const FmSynth* chip) {
    // A triangle over the 7-bit counter that starts at its deepest point,
    // where a stopped LFO rests: operators with tremolo on are then fully
    // attenuated by it while the LFO is off.
    uint32_t am = chip->lfo_counter & 0x3F;
    if (!(chip->lfo_counter & 0x40)) am ^= 0x3F;
    return am << 1;
}

uint32_t fm_current_step(const FmOperator& o, uint32_t pms, uint32_t vib_pos) {
    const FmOperatorCache& k = o.cache;
    if (!pms) return k.phase_step;
    const int32_t off = fm_vibrato_offset(k.fnum, pms, vib_pos);
    return fm_phase_step(k.block, static_cast<uint32_t>(k.fnum * 2 + off), k.keycode, k.dt_mul);
}

void fm_refresh_operator(FmSynth* chip, uint32_t ch, uint32_t op) {
    uint32_t lo, hi;
    // In channel 3's special and CSM modes operators 1-3 take their own
    // frequencies; operator 4 keeps the channel's.
    if (ch == 2 && (chip->regs[0x27] & 0xC0) != 0 && op != 3) {
        lo = chip->regs[0xA8 + kSpecialFreqReg[op]];
        hi = chip->regs[0xAC + kSpecialFreqReg[op]];
    } else {
        lo = fm_ch_reg(chip, ch, 0xA0);
        hi = fm_ch_reg(chip, ch, 0xA4);
    }
    FmOperatorCache& c = chip->ch[ch].op[op].cache;
    c.block = static_cast<uint8_t>((hi >> 3) & 7);
    c.fnum = static_cast<uint16_t>(((hi & 7) << 8) | lo);
    c.keycode = static_cast<uint8_t>(keycode_of(c.block, c.fnum));
    c.dt_mul = fm_op_reg(chip, ch, op, 0x30);
    c.phase_step = fm_phase_step(c.block, c.fnum * 2u, c.keycode, c.dt_mul);

    c.total_level = static_cast<uint16_t>((fm_op_reg(chip, ch, op, 0x40) & 0x7F) << 3);
    const uint8_t ks_ar = fm_op_reg(chip, ch, op, 0x50);
    const uint8_t am_d1r = fm_op_reg(chip, ch, op, 0x60);
    const uint8_t sl_rr = fm_op_reg(chip, ch, op, 0x80);
    const uint32_t ks = ks_ar >> 6;
    c.rate[FM_ENV_ATTACK] = effective_rate((ks_ar & 31) * 2u, c.keycode, ks);
    c.rate[FM_ENV_DECAY] = effective_rate((am_d1r & 31) * 2u, c.keycode, ks);
    c.rate[FM_ENV_SUSTAIN] = effective_rate((fm_op_reg(chip, ch, op, 0x70) & 31) * 2u, c.keycode, ks);
    c.rate[FM_ENV_RELEASE] = effective_rate((sl_rr & 15) * 4u + 2, c.keycode, ks);
    const uint32_t sl = sl_rr >> 4;
    c.sustain_level = static_cast<uint16_t>((sl == 15 ? 31 : sl) << 5);
    c.am_on = am_d1r >> 7;
    c.ssg = fm_op_reg(chip, ch, op, 0x90) & 15;
    if (!(c.ssg & 8)) chip->ch[ch].op[op].ssg_inverted = 0;

    const FmChannel& chan = chip->ch[ch];
    FmOperator& o = chip->ch[ch].op[op];
    chip->step[ch * 4 + op] = fm_current_step(o, chan.pms, chip->lfo_counter >> 2);
    chip->att[ch * 4 + op] = fm_operator_att(o, fm_lfo_tremolo(chip) >> chan.am_shift);
    fm_track_operator(chip, ch * 4 + op, o, chan.am_shift);
}

void fm_refresh_channel(FmSynth* chip, uint32_t ch) {
    FmChannel& c = chip->ch[ch];
    const uint8_t fb_alg = fm_ch_reg(chip, ch, 0xB0);
    const uint8_t pan = fm_ch_reg(chip, ch, 0xB4);
    const uint32_t fb = (fb_alg >> 3) & 7;
    c.algorithm = fb_alg & 7;
    c.feedback_shift = static_cast<uint8_t>(fb ? 10 - fb : 0);
    c.pan_left = pan >> 7;
    c.pan_right = (pan >> 6) & 1;
    c.am_shift = kAmShift[(pan >> 4) & 3];
    c.pms = pan & 7;
    chip->keys_pending = static_cast<uint8_t>(chip->keys_pending | (1u << ch));
    for (uint32_t op = 0; op < FM_OPERATORS; ++op) fm_refresh_operator(chip, ch, op);
}

void fm_refresh_all(FmSynth* chip) {
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) fm_refresh_channel(chip, ch);
}

}  // namespace fmsynth_detail

using namespace fmsynth_detail;

namespace {

void write_mode_register(FmSynth* chip, uint32_t reg, uint8_t value) {
    const uint8_t old = chip->regs[reg];
    // $28 is an action, not a setting: the key states live in the channels.
    if (reg != 0x28) chip->regs[reg] = value;
    switch (reg) {
    case 0x22:
        // A stopped LFO holds its position at the start of its wave.
        if (!(value & 8)) {
            chip->lfo_counter = 0;
            chip->lfo_sub = 0;
            fm_refresh_all(chip);
        }
        break;
    case 0x27:
        // Bits 0 and 1 start timers A and B (a timer that starts begins a
        // fresh period); bits 4 and 5 clear their overflow flags.
        if ((value & 1) && !(old & 1)) chip->timer_a_count = 0;
        if ((value & 2) && !(old & 2)) {
            chip->timer_b_count = 0;
            chip->timer_b_sub = 0;
        }
        if (value & 0x10) chip->status &= static_cast<uint8_t>(~1u);
        if (value & 0x20) chip->status &= static_cast<uint8_t>(~2u);
        if ((old ^ value) & 0xC0) fm_refresh_channel(chip, 2);
        break;
    case 0x28: {
        // Bits 0-2 pick the channel (0-2 part I, 4-6 part II; 3 and 7 are
        // no channel), bits 4-7 the key state of operators 1-4.
        const uint32_t sel = value & 3;
        if (sel == 3) break;
        const uint32_t ch = sel + (value & 4 ? 3 : 0);
        chip->ch[ch].keyon_live = static_cast<uint8_t>(value >> 4);
        chip->keys_pending = static_cast<uint8_t>(chip->keys_pending | (1u << ch));
        break;
    }
    default:
        break;
    }
}

void write_register(FmSynth* chip, uint32_t reg, uint8_t value) {
    const uint32_t part = reg & 0x100;
    const uint32_t low = reg & 0xFF;
    if (low < 0x30) {
        // Mode registers exist in part I only.
        if (!part && low >= 0x20) write_mode_register(chip, low, value);
        return;
    }
    if ((low & 3) == 3) return;  // no fourth channel in a part
    const uint32_t ch = (low & 3) + (part ? 3 : 0);
    if (low < 0xA0) {
        chip->regs[reg] = value;
        // Operator registers: the slot is (low >> 2) & 3, in the order
        // operators 1, 3, 2, 4.
        static const uint8_t kSlotOperator[4] = {0, 2, 1, 3};
        fm_refresh_operator(chip, ch, kSlotOperator[(low >> 2) & 3]);
        return;
    }
    switch (low & 0xFC) {
    case 0xA0:
        // The fnum's low byte takes the latched high byte with it.
        chip->regs[reg] = value;
        chip->regs[reg + 4] = chip->fnum_latch;
        fm_refresh_channel(chip, ch);
        break;
    case 0xA4:
        chip->fnum_latch = value;
        break;
    case 0xA8:
        if (part) break;  // channel 3's operator frequencies are in part I
        chip->regs[reg] = value;
        chip->regs[reg + 4] = chip->ch3_fnum_latch;
        fm_refresh_channel(chip, 2);
        break;
    case 0xAC:
        if (part) break;
        chip->ch3_fnum_latch = value;
        break;
    case 0xB0:
    case 0xB4:
        chip->regs[reg] = value;
        fm_refresh_channel(chip, ch);
        break;
    default:
        break;
    }
}

}  // namespace

void fmsynth_init(FmSynth* chip, FmChipKind kind) {
    std::memset(chip, 0, sizeof *chip);
    chip->kind = kind == FM_CHIP_YM3438 ? FM_CHIP_YM3438 : FM_CHIP_YM2612;
    fmsynth_reset(chip);
}

void fmsynth_reset(FmSynth* chip) {
    const uint8_t kind = chip->kind;
    const uint8_t run_timers = chip->run_timers;
    std::memset(chip, 0, sizeof *chip);
    chip->kind = kind;
    chip->run_timers = run_timers;
    for (uint32_t part = 0; part < 0x200; part += 0x100)
        for (uint32_t c = 0; c < 3; ++c) chip->regs[part + 0xB4 + c] = 0xC0;
    chip->regs[0x2A] = 0x80;  // the DAC's mid-scale code
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        for (uint32_t op = 0; op < FM_OPERATORS; ++op) {
            FmOperator& o = chip->ch[ch].op[op];
            o.env_att = 0x3FF;
            o.env_state = FM_ENV_RELEASE;
        }
    }
    fm_refresh_all(chip);
}

void fmsynth_write(FmSynth* chip, uint32_t port, uint8_t value) {
    switch (port) {
    case 0:
        chip->address = value;
        break;
    case 2:
        chip->address = static_cast<uint16_t>(0x100 | value);
        break;
    case 1:
    case 3:
        // The data port of one part does not reach an address latched
        // through the other part's address port.
        if (((port >> 1) & 1) == ((chip->address >> 8) & 1)) write_register(chip, chip->address, value);
        break;
    default:
        break;
    }
}

uint8_t fmsynth_read_status(const FmSynth* chip) {
    return chip->status & 3;
}

void fmsynth_set_timers_running(FmSynth* chip, int on) {
    chip->run_timers = on ? 1 : 0;
}

uint32_t fmsynth_clock_prescale(const FmSynth*) {
    return FM_CLOCK_PRESCALE;
}

uint32_t fmsynth_sample_rate(uint32_t input_clock_hz) {
    return input_clock_hz / FM_CLOCKS_PER_FRAME;
}
