// FM core: the complete chip state as bytes. One field walk serves saving,
// loading and sizing, so the three cannot drift apart. The derived values
// are not saved; a load rebuilds them from the register image.
#include <cstring>

#include "fmsynth.h"
#include "fmsynth_internal.h"

using namespace fmsynth_detail;

namespace {

// fmsynth_load refuses any other magic or version. A change to walk that keeps the total size
// would pass the length check, so only a new version number keeps older states from being misread.
constexpr uint8_t kMagic[4] = {'F', 'M', 'S', 'Y'};
constexpr uint16_t kVersion = 1;

// Walkers: each visits every saved field in order, little-endian.
struct Sizer {
    size_t n = 0;
    void u8(const uint8_t&) { n += 1; }
    void u16(const uint16_t&) { n += 2; }
    void i16(const int16_t&) { n += 2; }
    void u32(const uint32_t&) { n += 4; }
    void bytes(const uint8_t*, size_t len) { n += len; }
};

// Does no bounds check: fmsynth_save compares the capacity with the full size before the walk
// starts.
struct Writer {
    uint8_t* p;
    void u8(const uint8_t& v) { *p++ = v; }
    void u16(const uint16_t& v) {
        *p++ = static_cast<uint8_t>(v);
        *p++ = static_cast<uint8_t>(v >> 8);
    }
    void i16(const int16_t& v) { u16(static_cast<uint16_t>(v)); }
    void u32(const uint32_t& v) {
        for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
    }
    void bytes(const uint8_t* src, size_t len) {
        std::memcpy(p, src, len);
        p += len;
    }
};

// Takes its fields by non-const reference, so a field's type has to match its method exactly or
// the load does not compile. It checks no length itself and relies on fmsynth_load having done so.
struct Reader {
    const uint8_t* p;
    void u8(uint8_t& v) { v = *p++; }
    void u16(uint16_t& v) {
        v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        p += 2;
    }
    void i16(int16_t& v) {
        uint16_t u;
        u16(u);
        // Undoes Writer::i16: -2 was stored as 0xFFFE and comes back as -2.
        v = static_cast<int16_t>(u);
    }
    void u32(uint32_t& v) {
        v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
            static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        p += 4;
    }
    void bytes(uint8_t* dst, size_t len) {
        std::memcpy(dst, p, len);
        p += len;
    }
};

// The header (magic and version) is walked as plain fields so the sizes
// agree; the loader checks it separately.
template <class Io, class Chip, class Bytes>
void walk(Io& io, Chip& s, Bytes& magic, uint16_t& version) {
    // The order and widths of these calls are the saved format. Chip and Bytes are deduced as
    // const when saving and as writable when loading, which lets one body serve both directions.
    io.bytes(magic, 4);
    io.u16(version);
    io.u8(s.kind);
    io.u8(s.run_timers);
    io.u16(s.address);
    io.u8(s.fnum_latch);
    io.u8(s.ch3_fnum_latch);
    io.u8(s.status);
    io.u8(s.csm_keyon);
    io.bytes(s.regs, sizeof s.regs);
    io.u8(s.lfo_sub);
    io.u8(s.lfo_counter);
    io.u8(s.eg_subcount);
    io.u8(s.timer_b_sub);
    io.u16(s.eg_counter);
    io.u16(s.timer_a_count);
    io.u8(s.timer_b_count);
    for (auto& p : s.phase) io.u32(p);
    for (auto& c : s.ch) {
        io.i16(c.feedback[0]);
        io.i16(c.feedback[1]);
        io.u8(c.keyon_live);
        for (auto& o : c.op) {
            io.u16(o.env_att);
            io.u8(o.env_state);
            io.u8(o.key_on);
            io.u8(o.ssg_inverted);
        }
    }
}

// Refuses values the running chip could not hold. Some are used as indexes: fm_env_busy and
// fm_env_due look up cache.rate by env_state, so an oversized one would read outside the table.
bool in_range(const FmSynth& s) {
    if (s.kind > FM_CHIP_YM3438 || s.run_timers > 1 || s.address > 0x1FF || s.status > 3 ||
        s.csm_keyon > 1)
        return false;
    // The LFO divider never passes the longest step count (109).
    if (s.lfo_sub > 109 || s.lfo_counter > 0x7F || s.eg_subcount > 2 || s.timer_b_sub > 15 ||
        s.eg_counter > 0xFFF || s.timer_a_count > 0x3FF)
        return false;
    for (uint32_t p : s.phase)
        if (p > 0xFFFFF) return false;
    for (const auto& c : s.ch) {
        if (c.keyon_live > 15) return false;
        // The range of a 14-bit signed operator output.
        for (int16_t f : c.feedback)
            if (f < -8192 || f > 8191) return false;
        for (const auto& o : c.op)
            if (o.env_att > 0x3FF || o.env_state > FM_ENV_RELEASE || o.key_on > 1 ||
                o.ssg_inverted > 1)
                return false;
    }
    return true;
}

}  // namespace

// Measures by walking an empty chip once and keeps the result; the walk has no conditions, so the
// size is the same for every state.
size_t fmsynth_state_size(void) {
    static const size_t size = [] {
        Sizer io;
        FmSynth s{};
        uint8_t magic[4] = {};
        uint16_t version = 0;
        walk(io, s, magic, version);
        return io.n;
    }();
    return size;
}

// A null dst asks for the size alone; too small a buffer gives 0 with nothing written.
size_t fmsynth_save(const FmSynth* chip, void* dst, size_t cap) {
    const size_t size = fmsynth_state_size();
    if (!dst) return size;
    if (cap < size) return 0;
    Writer io{static_cast<uint8_t*>(dst)};
    // A copy, because walk takes the version by non-const reference and kVersion cannot bind to
    // that.
    uint16_t version = kVersion;
    walk(io, *chip, kMagic, version);
    return size;
}

// Decodes and checks everything in a local chip, so a refused state leaves *chip unchanged.
int fmsynth_load(FmSynth* chip, const void* src, size_t len) {
    if (!src || len != fmsynth_state_size()) return 0;
    FmSynth s;
    // Zeroes the derived fields that the walk does not fill; fm_track_operator, for one, uses the
    // previous due_slot as an index before replacing it.
    std::memset(&s, 0, sizeof s);
    Reader io{static_cast<const uint8_t*>(src)};
    uint8_t magic[4];
    uint16_t version = 0;
    walk(io, s, magic, version);
    if (std::memcmp(magic, kMagic, sizeof magic) != 0 || version != kVersion) return 0;
    // A state belongs to the chip kind that saved it.
    if (!in_range(s) || s.kind != chip->kind) return 0;
    // Runs after the range check and before the copy, so *chip receives registers and derived
    // values that agree.
    fm_refresh_all(&s);
    *chip = s;
    return 1;
}
