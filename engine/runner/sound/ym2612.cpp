// The YM2612 wrapper: owns the one FM chip, clocks it in whole output frames
// of 1,008 master cycles (144 cycles of the 68000 clock), scales its channel
// sums to 16-bit range and smooths them with a one-pole low-pass that has a
// zero at half the frame rate. The chip's timers are held: the timer status
// the game polls is modelled on the bus, so this chip never interrupts.
//
// The frames that clocking owes and the writes between them are noted, not
// run at once: the chip runs them, each write at its frame, when something
// asks for its output or state. A frame's sound then goes through the chip
// in blocks that writes do not cut, which is the same as running each
// stretch between two writes on its own.
#include "ym2612.h"
#include "util/le_bytes.h"

#include <cstring>
#include <vector>

#include "fmsynth.h"
#include "util/sound_hash.h"

namespace {

constexpr uint32_t kCpuClockHz = 7670453;  // master / 7
constexpr uint32_t kFmRateBeforeChip = 53267;

FmSynth s_chip;
bool s_chip_exists = false;
bool s_inited = false;
uint32_t s_master_accum = 0;  // master cycles not yet turned into a frame
int32_t s_fm_lpf_prev[2] = {0, 0};  // last scaled input, left and right
int32_t s_fm_lpf_out[2] = {0, 0};   // last filter output, left and right
int16_t s_scratch[kFmBufferFrames * 2];
size_t s_scratch_read = 0;
size_t s_scratch_write = 0;
int32_t s_chunk[FM_MAX_GENERATE * 2];
// Frames owed to the buffer, and the writes noted among them (each placed
// at the owed frame before which it takes effect).
uint32_t s_owed = 0;
constexpr size_t kNotedWrites = 4096;
FmTimedWrite s_noted[kNotedWrites];
size_t s_noted_count = 0;

void ensure_init() {
    if (!s_inited) ym2612_init();
}

int16_t clamp16(int64_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return (int16_t)v;
}

// The chip's sum scaled to 16-bit range, truncating toward zero.
int32_t fm_scale(int32_t v) { return (int32_t)((int64_t)v * 195 / 256); }

// One step of the output filter from its last output, last input and this
// input, before the clamp.
int64_t fm_lpf_step(int64_t y, int64_t x_prev, int64_t x) { return (46568 * y + 9484 * (x + x_prev)) / 65536; }

// The filter of one side over a block of chip frames (every second int32 of
// `raw`, into every second int16 of `dst`; into both sides of `dst` with
// `Both`), its state carried in and out. The chip's sums stay within
// +-32768 (six channels of at most 264 DAC steps plus the ladder's lift, at
// 4096/195 units a step), and from a state within 16-bit range the filter's
// next output stays within 32,000, so the clamp is needed only after a load
// has put something else in the state. A constant input drives the filter
// to a fixed point, where every further output is the same.
template <bool Both>
void fm_lpf_side(int side, const int32_t* raw, int16_t* dst, uint32_t n, bool constant, bool bounded) {
    int64_t y = s_fm_lpf_out[side];
    int64_t x_prev = s_fm_lpf_prev[side];
    raw += side;
    dst += Both ? 0 : side;
    const auto put = [dst](uint32_t i, int64_t v) {
        dst[2 * i] = (int16_t)v;
        if (Both) dst[2 * i + 1] = (int16_t)v;
    };
    uint32_t i = 0;
    if (constant) {
        const int64_t x = fm_scale(raw[0]);
        for (; i < n; i++) {
            const int64_t next = clamp16(fm_lpf_step(y, x_prev, x));
            if (next == y && x_prev == x) break;
            put(i, next);
            y = next;
            x_prev = x;
        }
        if (Both) {
            // Both sides at once: one 32-bit pattern per frame.
            const uint32_t pair = (uint32_t)(uint16_t)y * 0x10001u;
            for (; i < n; i++) memcpy(dst + 2 * i, &pair, sizeof pair);
        }
        for (; i < n; i++) put(i, y);
    } else if (bounded && y >= -32768 && y <= 32767 && x_prev >= -32768 && x_prev <= 32768) {
        for (; i < n; i++) {
            const int64_t x = fm_scale(raw[2 * i]);
            y = fm_lpf_step(y, x_prev, x);
            put(i, y);
            x_prev = x;
        }
    } else {
        for (; i < n; i++) {
            const int64_t x = fm_scale(raw[2 * i]);
            y = clamp16(fm_lpf_step(y, x_prev, x));
            put(i, y);
            x_prev = x;
        }
    }
    s_fm_lpf_out[side] = (int32_t)y;
    s_fm_lpf_prev[side] = (int32_t)x_prev;
}

// Scales and filters a block of chip frames into the buffer. What the block
// looks like is settled once for all its frames: whether either side holds
// one value throughout (silence, or a held DAC), whether both sides carry
// the same values from the same filter state (a channel panned to the
// middle), so that one side's filtering serves both.
void fm_lpf_block(const int32_t* raw, int16_t* dst, uint32_t n) {
    // A frame as one 64-bit word (left in the low half): what varies from
    // the first frame, and where the two sides part.
    uint64_t first, varies = 0, parts = 0;
    memcpy(&first, raw, sizeof first);
    for (uint32_t i = 0; i < n; i++) {
        uint64_t frame;
        memcpy(&frame, raw + 2 * i, sizeof frame);
        varies |= frame ^ first;
        parts |= frame ^ (frame << 32 | frame >> 32);
    }
    // The magnitude bits of every sum (one's complement of the negative
    // ones): all within 15 bits keeps the unclamped filter in range.
    uint32_t magnitude = 0;
    for (uint32_t j = 0; j < 2 * n; j++) magnitude |= (uint32_t)(raw[j] ^ (raw[j] >> 31));
    const bool bounded = magnitude < 32768;
    const bool left_held = (uint32_t)varies == 0, right_held = (varies >> 32) == 0;
    if (parts == 0 && s_fm_lpf_out[0] == s_fm_lpf_out[1] && s_fm_lpf_prev[0] == s_fm_lpf_prev[1]) {
        fm_lpf_side<true>(0, raw, dst, n, left_held, bounded);
        s_fm_lpf_out[1] = s_fm_lpf_out[0];
        s_fm_lpf_prev[1] = s_fm_lpf_prev[0];
        return;
    }
    fm_lpf_side<false>(0, raw, dst, n, left_held, bounded);
    fm_lpf_side<false>(1, raw, dst, n, right_held, bounded);
}

// Runs the owed frames into the buffer in chunks, each with the noted
// writes that fall inside it, then the writes noted after the last frame.
void catch_up() {
    size_t next = 0;
    for (uint32_t done = 0; done < s_owed;) {
        const uint32_t chunk = s_owed - done < FM_MAX_GENERATE ? s_owed - done : FM_MAX_GENERATE;
        const size_t first = next;
        for (; next < s_noted_count && s_noted[next].frame < done + chunk; next++) s_noted[next].frame -= done;
        const uint32_t made =
            fmsynth_generate_writes(&s_chip, s_chunk, chunk, s_noted + first, (uint32_t)(next - first));
        fm_lpf_block(s_chunk, s_scratch + 2 * s_scratch_write, made);
        s_scratch_write += made;
        done += made;
    }
    for (; next < s_noted_count; next++) fmsynth_write(&s_chip, s_noted[next].port, s_noted[next].value);
    s_owed = 0;
    s_noted_count = 0;
}

// The wrapper's own fields after the chip bytes: accumulator, filter inputs,
// filter outputs (20 bytes).
constexpr size_t kTailSize = 20;

void write_tail(uint8_t* p) {
    le_put32(p, s_master_accum);
    le_put32(p + 4, (uint32_t)s_fm_lpf_prev[0]);
    le_put32(p + 8, (uint32_t)s_fm_lpf_prev[1]);
    le_put32(p + 12, (uint32_t)s_fm_lpf_out[0]);
    le_put32(p + 16, (uint32_t)s_fm_lpf_out[1]);
}

void read_tail(const uint8_t* p) {
    s_master_accum = le_get32(p);
    s_fm_lpf_prev[0] = (int32_t)le_get32(p + 4);
    s_fm_lpf_prev[1] = (int32_t)le_get32(p + 8);
    s_fm_lpf_out[0] = (int32_t)le_get32(p + 12);
    s_fm_lpf_out[1] = (int32_t)le_get32(p + 16);
}

// The chip's state bytes (L = the core's state size).
std::vector<uint8_t> chip_bytes() {
    std::vector<uint8_t> bytes(fmsynth_state_size());
    fmsynth_save(&s_chip, bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

void ym2612_init() {
    if (!s_chip_exists) {
        fmsynth_init(&s_chip, FM_CHIP_YM2612);
        s_chip_exists = true;
    }
    fmsynth_reset(&s_chip);
    s_scratch_read = 0;
    s_scratch_write = 0;
    s_owed = 0;
    s_noted_count = 0;
    s_master_accum = 0;
    s_fm_lpf_prev[0] = s_fm_lpf_prev[1] = 0;
    s_fm_lpf_out[0] = s_fm_lpf_out[1] = 0;
    s_inited = true;
}

void ym2612_write(uint8_t port, uint8_t value) {
    ensure_init();
    if (port > 3) return;
    if (s_owed > 0 && s_noted_count == kNotedWrites) catch_up();
    if (s_owed == 0) {
        fmsynth_write(&s_chip, port, value);
        return;
    }
    s_noted[s_noted_count++] = {s_owed, port, value};
}

// Frames beyond the buffer's room are dropped and the chip is not clocked for
// them; the mixer empties the buffer every frame.
void ym2612_advance(uint32_t cycles_master) {
    if (cycles_master == 0) return;
    ensure_init();
    uint64_t total = (uint64_t)cycles_master + s_master_accum;
    s_master_accum = (uint32_t)(total % kFmMasterCyclesPerFrame);
    uint64_t frames = total / kFmMasterCyclesPerFrame;
    const size_t room = kFmBufferFrames - s_scratch_write - s_owed;
    s_owed += (uint32_t)(frames < room ? frames : room);
}

size_t ym2612_render(int16_t* out, size_t sample_count) {
    if (!out || sample_count == 0) return 0;
    size_t n = ym2612_samples_available();
    if (n > sample_count) n = sample_count;
    memcpy(out, s_scratch + 2 * s_scratch_read, n * 2 * sizeof *out);
    s_scratch_read += n;
    if (s_scratch_read == s_scratch_write) {
        s_scratch_read = 0;
        s_scratch_write = 0;
    }
    return n;
}

size_t ym2612_samples_available() {
    if (s_owed || s_noted_count) catch_up();
    return s_scratch_write - s_scratch_read;
}

uint32_t ym2612_sample_rate() {
    if (!s_chip_exists) return kFmRateBeforeChip;
    return kCpuClockHz / (fmsynth_clock_prescale(&s_chip) * 24);
}

int ym2612_save_state(FILE* f) {
    ensure_init();
    catch_up();
    std::vector<uint8_t> chip = chip_bytes();
    uint8_t len[4];
    le_put32(len, (uint32_t)chip.size());
    uint8_t tail[kTailSize];
    write_tail(tail);
    return fwrite(len, 1, 4, f) == 4 && fwrite(chip.data(), 1, chip.size(), f) == chip.size() &&
           fwrite(tail, 1, kTailSize, f) == kTailSize;
}

// The whole section is read and checked before anything changes, so a short
// or foreign section leaves the chip as it was.
int ym2612_load_state(FILE* f) {
    ensure_init();
    catch_up();
    uint8_t len[4];
    if (fread(len, 1, 4, f) != 4) return 0;
    uint32_t l = le_get32(len);
    if (l > kFmMaxChipStateBytes) return 0;
    std::vector<uint8_t> chip(l);
    if (fread(chip.data(), 1, l, f) != l) return 0;
    uint8_t tail[kTailSize];
    if (fread(tail, 1, kTailSize, f) != kTailSize) return 0;
    if (!fmsynth_load(&s_chip, chip.data(), chip.size())) return 0;  // chip untouched on refusal
    read_tail(tail);
    s_scratch_read = 0;
    s_scratch_write = 0;
    return 1;
}

size_t ym2612_rb_most() {
    ensure_init();
    return 28 + fmsynth_state_size() + 4 * kFmBufferFrames;
}

size_t ym2612_rb_save(void* dst, size_t cap) {
    ensure_init();
    catch_up();
    size_t l = fmsynth_state_size();
    size_t n = ym2612_samples_available();
    size_t size = 28 + l + 4 * n;
    if (!dst) return size;
    if (cap < size) return 0;
    uint8_t* d = static_cast<uint8_t*>(dst);
    le_put32(d, (uint32_t)l);
    if (fmsynth_save(&s_chip, d + 4, l) != l) return 0;
    write_tail(d + 4 + l);
    le_put32(d + 24 + l, (uint32_t)n);
    uint8_t* frames = d + 28 + l;
    for (size_t i = 0; i < 2 * n; i++) le_put16(frames + 2 * i, (uint16_t)s_scratch[2 * s_scratch_read + i]);
    return size;
}

int ym2612_rb_load(const void* src, size_t len) {
    ensure_init();
    catch_up();
    if (!src || len < 4) return 0;
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint32_t l = le_get32(s);
    if (l > kFmMaxChipStateBytes || len < (size_t)l + 28) return 0;
    uint32_t n = le_get32(s + 24 + l);
    if (n > kFmBufferFrames || len != 28 + (size_t)l + 4 * (size_t)n) return 0;
    // The core refuses a state of any length but its own, so a short or
    // foreign chip image cannot be read past its end.
    if (!fmsynth_load(&s_chip, s + 4, l)) return 0;
    read_tail(s + 4 + l);
    const uint8_t* frames = s + 28 + l;
    for (size_t i = 0; i < 2 * (size_t)n; i++) s_scratch[i] = (int16_t)le_get16(frames + 2 * i);
    s_scratch_read = 0;
    s_scratch_write = n;
    return 1;
}

uint64_t ym2612_cosim_hash() {
    ensure_init();
    catch_up();
    std::vector<uint8_t> chip = chip_bytes();
    uint64_t h = snd_hash_bytes(kSndHashBasis, chip.data(), chip.size());
    uint8_t tail[kTailSize];
    write_tail(tail);
    return snd_hash_bytes(h, tail, kTailSize);
}
