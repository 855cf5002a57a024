// A host model of the password format, written from its description alone:
// the progress fields and their bit layout, the check value, the nibble
// code with its three-entry table, the cutting into 7-bit characters, and
// the way back from characters to progress. It is parametrised by the
// check value's two constants and the nibble table, so the tests run it
// with the program's constants and the fixture's table.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pwmodel {

constexpr int kFlags = 111;     // level flag bytes in the password
constexpr int kDataBits = 146;  // bits 0-145; the check value follows
constexpr int kChars = 22;
constexpr int kBufferBytes = 20;

// The nibble table that the tests and the fixture cartridge lay at the
// table's cartridge address: values of our own, entry 0 not 0, so that a
// nibble read back from a code 00 is told from a buffer left clear.
constexpr std::array<uint8_t, 3> kFixtureTable = {0x0A, 0x00, 0x05};

struct Params {
    uint8_t start = 0;
    uint8_t mask = 0;
    std::array<uint8_t, 3> table{};
};

// The RAM fields the builder reads and the decoder writes.
struct Progress {
    std::array<uint8_t, kFlags> flags{};  // level_flag_table, the first 111 bytes
    std::array<uint8_t, 8> vars{};        // progress_vars
    uint16_t level_number = 0;
    uint16_t lives = 0;                   // the lives word of the first player record
    uint16_t progress_level = 0;
    uint16_t start_lives = 0;
    bool operator==(const Progress&) const = default;
};

using Buffer = std::array<uint8_t, kBufferBytes>;
using Chars = std::array<uint8_t, kChars>;

// Bit p of a stream: bit 7 - (p mod 8) of byte p / 8; 0 past its end.
inline unsigned bit_at(const std::vector<uint8_t>& s, int p) {
    const size_t byte = static_cast<size_t>(p / 8);
    return byte < s.size() ? (s[byte] >> (7 - p % 8)) & 1u : 0u;
}
inline unsigned bit_at(const Buffer& b, int p) { return (b[static_cast<size_t>(p / 8)] >> (7 - p % 8)) & 1u; }
inline void set_bit(Buffer& b, int p, unsigned v) {
    const uint8_t m = static_cast<uint8_t>(0x80u >> (p % 8));
    b[static_cast<size_t>(p / 8)] = static_cast<uint8_t>(v ? b[static_cast<size_t>(p / 8)] | m : b[static_cast<size_t>(p / 8)] & ~m);
}
inline unsigned field(const Buffer& b, int from, int width) {
    unsigned v = 0;
    for (int i = 0; i < width; ++i) v = v << 1 | bit_at(b, from + i);
    return v;
}
inline void put_field(Buffer& b, int from, int width, unsigned v) {
    for (int i = 0; i < width; ++i) set_bit(b, from + i, (v >> (width - 1 - i)) & 1u);
}

// Bits 0-145 of the layout (the rest 0).
inline Buffer pack(const Progress& p) {
    Buffer b{};
    for (int i = 0; i < kFlags; ++i) set_bit(b, i, p.flags[static_cast<size_t>(i)] >> 7);
    put_field(b, 111, 8, p.vars[0]);
    put_field(b, 119, 7, p.vars[1] & 0x7Fu);
    put_field(b, 126, 5, p.vars[2] & 0x1Fu);
    put_field(b, 131, 1, p.vars[4] >> 7);
    put_field(b, 132, 1, p.vars[5] >> 7);
    put_field(b, 133, 1, p.vars[6] >> 7);
    put_field(b, 134, 7, (p.level_number & 0xFFu) >> 1);
    put_field(b, 141, 4, p.lives & 0x0Fu);
    return b;
}

struct Check {
    uint8_t sum = 0;    // before the mask
    uint8_t value = 0;  // after it
};

// The 8-bit ones'-complement sum of eighteen bytes and a 2-bit last group.
inline Check check(const Buffer& b, const Params& k) {
    unsigned sum = k.start;
    for (int from = 0; from < kDataBits; from += 8) {
        sum += field(b, from, from + 8 <= kDataBits ? 8 : kDataBits - from);
        if (sum > 0xFF) sum = (sum & 0xFF) + 1;
    }
    return {static_cast<uint8_t>(sum), static_cast<uint8_t>(sum ^ k.mask)};
}

inline Buffer with_check(Buffer b, const Params& k) {
    put_field(b, kDataBits, 8, check(b, k).value);
    return b;
}

// The nibble code of the 20 bytes: its bits, packed from bit 7.
inline std::vector<uint8_t> code_bits(const Buffer& b, const Params& k) {
    std::vector<uint8_t> bits;
    for (int n = 0; n < 2 * kBufferBytes; ++n) {
        const unsigned nib = field(b, 4 * n, 4);
        int index = 3;
        for (int e = 2; e >= 0; --e)
            if (k.table[static_cast<size_t>(e)] == nib) index = e;
        bits.push_back(static_cast<uint8_t>(index >> 1));
        bits.push_back(static_cast<uint8_t>(index & 1));
        if (index == 3)
            for (int i = 3; i >= 0; --i) bits.push_back(static_cast<uint8_t>((nib >> i) & 1u));
    }
    return bits;
}

// The compressed form: its bytes, or nothing when the code takes 160 bits
// or more.
inline std::optional<std::vector<uint8_t>> compress(const Buffer& b, const Params& k) {
    const std::vector<uint8_t> bits = code_bits(b, k);
    if (bits.size() >= 8u * kBufferBytes) return std::nullopt;
    std::vector<uint8_t> out((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) out[i / 8] = static_cast<uint8_t>(out[i / 8] | 0x80u >> (i % 8));
    return out;
}

// Characters of a stream of `bytes` bytes: 8 x bytes bits, at most 154, in
// 7-bit characters (at least one), the rest of the store empty.
inline Chars cut(const std::vector<uint8_t>& stream, int bytes) {
    Chars c;
    c.fill(0xFF);
    const int bits = std::min(8 * bytes, 154);
    for (int i = 0; i == 0 || 7 * i < bits; ++i) {
        unsigned v = 0;
        for (int j = 0; j < 7; ++j) v = v << 1 | bit_at(stream, 7 * i + j);
        c[static_cast<size_t>(i)] = static_cast<uint8_t>(v);
    }
    return c;
}

struct Built {
    Buffer bits{};
    Buffer text{};
    Chars chars{};
    int code_bytes = -1;  // -1: the code did not fit
};

// The characters of a string of data bits (bit 145 as given).
inline Built build_bits(const Buffer& data, const Params& k) {
    Built r;
    r.bits = with_check(data, k);
    // The code's bytes are stored as they fill, also when it turns out not
    // to fit: then the text holds its first 20 bytes.
    const std::vector<uint8_t> bits = code_bits(r.bits, k);
    for (size_t i = 0; i < std::min<size_t>(bits.size(), 8u * kBufferBytes); ++i)
        if (bits[i]) r.text[i / 8] = static_cast<uint8_t>(r.text[i / 8] | 0x80u >> (i % 8));
    if (const auto code = compress(r.bits, k)) r.code_bytes = static_cast<int>(code->size());
    if (r.code_bytes >= 0 && r.code_bytes < 19)
        r.chars = cut(std::vector<uint8_t>(r.text.begin(), r.text.end()), r.code_bytes);
    else
        r.chars = cut(std::vector<uint8_t>(r.bits.begin(), r.bits.end()), kChars);
    return r;
}

inline Built build(const Progress& p, const Params& k) { return build_bits(pack(p), k); }

// The progress that an accepted string writes over `before`.
inline Progress write_back(const Buffer& b, Progress before) {
    for (int i = 0; i < kFlags; ++i) before.flags[static_cast<size_t>(i)] = static_cast<uint8_t>(bit_at(b, i) << 7);
    before.vars[0] = static_cast<uint8_t>(field(b, 111, 8));
    before.vars[1] = static_cast<uint8_t>(field(b, 119, 7));
    before.vars[2] = static_cast<uint8_t>(field(b, 126, 5));
    before.vars[4] = static_cast<uint8_t>(field(b, 131, 1) << 7);
    before.vars[5] = static_cast<uint8_t>(field(b, 132, 1) << 7);
    before.vars[6] = static_cast<uint8_t>(field(b, 133, 1) << 7);
    before.progress_level = static_cast<uint16_t>(2 * field(b, 134, 7));
    before.start_lives = static_cast<uint16_t>(field(b, 141, 4));
    return before;
}

struct Decoded {
    bool accepted = false;
    int count = 0;  // characters entered
    Buffer bits{};
    Buffer text{};
    Progress progress;  // written back when accepted, else as before
};

inline Decoded decode(const Chars& chars, const Params& k, const Progress& before) {
    Decoded d;
    std::vector<uint8_t> packed(kBufferBytes, 0);
    for (uint8_t c : chars) {
        if (c & 0x80) continue;
        for (int j = 0; j < 7; ++j)
            if ((c >> (6 - j)) & 1) packed[static_cast<size_t>((7 * d.count + j) / 8)] |= static_cast<uint8_t>(0x80u >> ((7 * d.count + j) % 8));
        ++d.count;
    }
    std::copy(packed.begin(), packed.end(), d.text.begin());
    if (d.count >= kChars) {
        d.bits = d.text;
    } else {
        int pos = 0;
        auto read = [&](int width) {
            unsigned v = 0;
            for (int i = 0; i < width; ++i) v = v << 1 | bit_at(packed, pos++);
            return v;
        };
        for (int n = 0; n < 2 * kBufferBytes; ++n) {
            const unsigned code = read(2);
            const unsigned nib = code == 3 ? read(4) : k.table[code];
            put_field(d.bits, 4 * n, 4, nib & 0x0Fu);
        }
    }
    d.accepted = check(d.bits, k).value == field(d.bits, kDataBits, 8);
    d.progress = d.accepted ? write_back(d.bits, before) : before;
    return d;
}

}  // namespace pwmodel
