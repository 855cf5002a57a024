// The password codec on the routine bench: the bit writer and reader, the
// cutter, the compressor and the expander on their worked examples (case
// files); the builder and the decoder against the host model of
// password_model.h over progress fixtures, the lengths of the compressed
// forms, rejection, the front end's hidden codes, the translations against
// the floor, and progress built, overwritten and decoded back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "password_model.h"

namespace {

using pwmodel::Buffer;
using pwmodel::Chars;
using pwmodel::Progress;

// Routines under test.
constexpr uint32_t kBuild = 0x0C2B30;
constexpr uint32_t kDecode = 0x0C2B7A;
constexpr uint32_t kCheck = 0x0C2BBC;
constexpr uint32_t kCut = 0x0C2D66;

constexpr uint32_t kPoke = 0x1FF000;  // a case's own code between calls
constexpr uint32_t kLives = brmk::player_record_a + brmk::player_lives;

constexpr std::array<uint8_t, 3> kTable = pwmodel::kFixtureTable;
// The host model gets the check pair from the program's own symbols and the nibble table from the
// fixture. `lay_table` puts that same table into the case, because builder, decoder and model
// agree only while they share it.
const pwmodel::Params kParams{static_cast<uint8_t>(brmk::password_check_start),
                              static_cast<uint8_t>(brmk::password_check_mask), kTable};

using benchtest::ram8;
using benchtest::ram16;

template <size_t N>
std::array<uint8_t, N> bytes_of(const bench::Memories& m, uint32_t addr) {
    std::array<uint8_t, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = ram8(m, addr + static_cast<uint32_t>(i));
    return out;
}

// Reads back both halves of the progress: `level_number` and `lives`, which a build takes as
// input, and `progress_level` and `start_lives`, which a decode writes. The fields must match
// those of `lay_progress`, or a comparison of the two would fail on a field that was not laid.
Progress progress_of(const bench::Memories& m) {
    Progress p;
    p.flags = bytes_of<pwmodel::kFlags>(m, brmk::level_flag_table);
    p.vars = bytes_of<8>(m, brmk::progress_vars);
    p.level_number = ram16(m, brmk::level_number);
    p.lives = ram16(m, kLives);
    p.progress_level = ram16(m, brmk::progress_level);
    p.start_lives = ram16(m, brmk::start_lives);
    return p;
}

void lay_table(bench::Case& c) { c.piece_bytes(brmk::password_nibble_table, {kTable.begin(), kTable.end()}); }

void lay_progress(bench::Case& c, const Progress& p) {
    c.patches.push_back({bench::Space::Ram, brmk::level_flag_table, {p.flags.begin(), p.flags.end()}});
    c.patches.push_back({bench::Space::Ram, brmk::progress_vars, {p.vars.begin(), p.vars.end()}});
    c.ram16(brmk::level_number, p.level_number).ram16(kLives, p.lives);
    c.ram16(brmk::progress_level, p.progress_level).ram16(brmk::start_lives, p.start_lives);
}

void lay_chars(bench::Case& c, const Chars& chars) {
    c.patches.push_back({bench::Space::Ram, brmk::password_chars, {chars.begin(), chars.end()}});
}

// The progress whose packed bits are `data` (bit 145 ignored).
Progress progress_for(const Buffer& data) {
    Progress p = pwmodel::write_back(data, Progress{});
    // `write_back` works in the decoder's direction and leaves level and lives in `progress_level`
    // and `start_lives`. The builder reads them from `level_number` and `lives`, so they are moved
    // there and the decoder's pair is cleared.
    p.level_number = p.progress_level;
    p.lives = p.start_lives;
    p.progress_level = 0;
    p.start_lives = 0;
    return p;
}

// The fields as the password keeps them: what a decode of P's password
// writes back over `over`.
Progress kept(const Progress& p, Progress over) {
    // A level flag is one bit in the password, the top one: $C0 comes back as $80 and $48 as 0.
    // With 111 flags these are data bits 0-110.
    for (int i = 0; i < pwmodel::kFlags; ++i) over.flags[static_cast<size_t>(i)] = p.flags[static_cast<size_t>(i)] & 0x80;
    over.vars[0] = p.vars[0];
    // The fields after the flags take 8, 7 and 5 bits, three single bits, 7 bits of level and 4 of
    // lives, which ends the data at bit 144. `vars[3]` and `vars[7]` are not stored and keep what
    // `over` had.
    over.vars[1] = p.vars[1] & 0x7F;
    over.vars[2] = p.vars[2] & 0x1F;
    for (size_t i : {4u, 5u, 6u}) over.vars[i] = p.vars[i] & 0x80;
    // The level loses bit 0 and everything above bit 7: $0025 comes back as $0024 and $0142 as
    // $0042. Lives keep four bits, so $0013 comes back as 3.
    over.progress_level = p.level_number & 0xFE;
    over.start_lives = p.lives & 0x0F;
    return over;
}

struct Fixture {
    const char* name;
    Progress progress;
};

// Tests pick fixtures by position (1 is all set, 2 is mixed, 6 is sparse, and one test takes the
// seed modulo 7), so a new fixture belongs at the end and that modulus must follow the count.
std::vector<Fixture> progress_fixtures() {
    Progress zero;
    Progress set;
    set.flags.fill(0xFF);
    set.vars.fill(0xFF);
    set.level_number = set.lives = set.progress_level = set.start_lives = 0xFFFF;
    Progress mixed;
    // The flags carry noise below the top bit: flag 9 is $89 and counts as set, flag 7 is $48 and
    // counts as clear although it is not zero. A builder that tested the whole byte would fail
    // here.
    for (int i = 0; i < pwmodel::kFlags; ++i) mixed.flags[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 3 == 0 ? 0x80 | i : i % 7 == 0 ? 0x48 : 0);
    mixed.vars = {0x5A, 0xC3, 0xE7, 0x11, 0x80, 0x7F, 0x81, 0x22};
    mixed.level_number = 0x0034;
    mixed.lives = 3;
    // The decoder's pair differs from the builder's ($34 and 3), so a build that read the wrong
    // pair would give other characters than the model.
    mixed.progress_level = 0x1234;
    mixed.start_lives = 9;
    Progress odd = mixed;
    odd.level_number = 0x0025;
    Progress high = mixed;
    high.level_number = 0x0142;
    Progress lives = mixed;
    lives.lives = 0x0013;
    // Few flags and small fields: a compressed form.
    Progress sparse;
    sparse.flags[2] = 0x80;
    sparse.flags[40] = 0xC0;
    sparse.vars[0] = 0x05;
    sparse.level_number = 0x000A;
    sparse.lives = 5;
    return {{"all zero", zero}, {"all set", set},           {"mixed", mixed},  {"odd level", odd},
            {"level 256 or more", high}, {"lives 16 or more", lives}, {"sparse", sparse}};
}

// A case that builds the password of `p` over an older password of 22
// characters.
bench::Case build_case(const std::string& name, const Progress& p) {
    bench::Case c;
    c.name = name;
    lay_table(c);
    lay_progress(c, p);
    Chars old;
    // The old characters are not $FF, so any position that a shorter password leaves untouched
    // shows up as $11 instead of empty.
    old.fill(0x11);
    lay_chars(c, old);
    bench::Registers regs;
    // Gives d0-d7 and a0-a5 distinct values ($10101010, $20202020 and so on; $FF1000, $FF1100 and
    // so on), so that a register which is swapped or not restored is seen by `expect_built`.
    for (int i = 0; i < 8; ++i) regs.d[static_cast<size_t>(i)] = 0x10101010u * static_cast<uint32_t>(i + 1);
    for (int i = 0; i < 6; ++i) regs.a[static_cast<size_t>(i)] = 0xFF1000u + 0x100u * static_cast<uint32_t>(i);
    c.call(kBuild, regs);
    return c;
}

// Checks the last call of the run, so the build must come last in the case. An ASSERT here leaves
// this helper alone; the calling test goes on.
void expect_built(const bench::Result& r, const pwmodel::Built& m, const std::string& name) {
    ASSERT_TRUE(r.error.empty()) << r.error;
    const bench::CallResult& call = r.calls.back();
    EXPECT_TRUE(call.returned) << name;
    EXPECT_EQ(call.a7_balance, 0) << name;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(call.out.D[i], call.in.D[i]) << name << ": d" << i;
    // Stops at a6, since a7 is covered by the stack balance above.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(call.out.A[i], call.in.A[i]) << name << ": a" << i;
    EXPECT_EQ((bytes_of<pwmodel::kChars>(r.final, brmk::password_chars)), m.chars) << name;
    EXPECT_EQ((bytes_of<20>(r.final, brmk::password_bits)), m.bits) << name;
    EXPECT_EQ((bytes_of<20>(r.final, brmk::password_text)), m.text) << name;
    // Bit 145 lies between the data (bits 0-144) and the check value (bits 146-153) and belongs to
    // neither; the builder has to leave it clear.
    EXPECT_EQ(pwmodel::bit_at(bytes_of<20>(r.final, brmk::password_bits), 145), 0u) << name;
}

// Counts up to the first $FF, so the result is the password's length only if its empty positions
// are all at the end. With no $FF it gives the full 22.
int characters(const Chars& c) {
    return static_cast<int>(std::find(c.begin(), c.end(), 0xFF) - c.begin());
}

TEST(PasswordCodec, WorkedExamples) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "password_")) benchtest::expect_case_file(file);
}

TEST(PasswordCodec, BuilderAgreesWithTheModelOverProgressFixtures) {
    bool plain = false;
    bool compressed = false;
    for (const Fixture& f : progress_fixtures()) {
        // A negative `code_bytes` means there is no code. From 19 bytes on the code saves nothing:
        // 152 bits need 22 characters, as many as the plain form, while 18 bytes need 21. Both
        // flags are checked at the end, so the fixtures must go on covering both forms.
        const pwmodel::Built m = pwmodel::build(f.progress, kParams);
        (m.code_bytes >= 0 && m.code_bytes < 19 ? compressed : plain) = true;
        const bench::Result r = bench::run(build_case(f.name, f.progress));
        expect_built(r, m, f.name);
        if (m.code_bytes < 0 || m.code_bytes >= 19) {
            // The plain form: bits 0-153 of the bit buffer, 7 bits a character.
            const Buffer bits = bytes_of<20>(r.final, brmk::password_bits);
            // Characters do not line up with fields: character 20 takes bits 140-146, which are
            // the level's last bit, the four bits of lives, bit 145 and the first check bit, and
            // character 21 takes the other seven check bits.
            for (int i = 0; i < pwmodel::kChars; ++i)
                EXPECT_EQ(ram8(r.final, brmk::password_chars + static_cast<uint32_t>(i)), pwmodel::field(bits, 7 * i, 7))
                    << f.name << ": character " << i;
        }
        // The progress itself is only read.
        EXPECT_EQ(progress_of(r.final), f.progress) << f.name;
    }
    EXPECT_TRUE(plain);
    EXPECT_TRUE(compressed);
}

// The second build starts with the bit buffer, the text buffer and the characters left by the
// first, so anything it fails to clear would change the result.
TEST(PasswordCodec, BuildingTwiceGivesTheSameCharacters) {
    const Progress p = progress_fixtures()[2].progress;
    bench::Case once = build_case("once", p);
    bench::Case twice = build_case("twice", p);
    twice.call(kBuild);
    const bench::Result a = bench::run(once);
    const bench::Result b = bench::run(twice);
    ASSERT_TRUE(a.error.empty() && b.error.empty());
    EXPECT_EQ((bytes_of<pwmodel::kChars>(a.final, brmk::password_chars)),
              (bytes_of<pwmodel::kChars>(b.final, brmk::password_chars)));
}

// Data bits (bit 145 clear) whose code takes `bytes` bytes (-1: 160 bits
// or more), found by drawing nibbles from the table and escapes.
Buffer data_with_code_bytes(int bytes) {
    std::mt19937 rng(static_cast<uint32_t>(bytes + 100));
    // The code covers 40 nibbles, at 2 bits for one in the table and 6 for an escape, so k escapes
    // take 80 + 4k bits. For 15 bytes that gives k = 10: 120 bits. From 20 escapes on the code
    // reaches 160 bits; 24 goes clearly past that.
    const int escapes = bytes < 0 ? 24 : 2 * bytes - 20;  // of the data nibbles, about
    // The thirteen nibbles that are not in the fixture's table $A, $0, $5. They must change with
    // the table, or a nibble meant as an escape would get a short code.
    static const uint8_t kOthers[] = {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15};
    for (int attempt = 0; attempt < 100000; ++attempt) {
        Buffer data{};
        std::vector<int> order(36);
        for (int i = 0; i < 36; ++i) order[static_cast<size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), rng);
        // The last four nibbles hold bit 144 and the check value, are not chosen here and can add
        // escapes of their own, so up to three fewer are placed. The lower bound of 0 matters for
        // 10 bytes, where the target is already 0.
        const int k = std::max(0, escapes - static_cast<int>(rng() % 4));
        for (int i = 0; i < 36; ++i) {
            // The first k entries of the shuffled order are the positions that get an escape,
            // which gives k different positions.
            const bool escape = std::find(order.begin(), order.begin() + k, i) != order.begin() + k;
            const unsigned nib = escape ? kOthers[rng() % 13] : kTable[rng() % 3];
            pwmodel::put_field(data, 4 * i, 4, nib);
        }
        pwmodel::put_field(data, 144, 1, rng() & 1);
        // The check value is added before compressing because its nibbles count toward the length.
        // A draw whose check value spoils the length is dropped and another one made.
        const auto code = pwmodel::compress(pwmodel::with_check(data, kParams), kParams);
        if ((bytes < 0 && !code) || (code && static_cast<int>(code->size()) == bytes)) return data;
    }
    // A fatal ASSERT needs a function that returns void, so the failure is recorded here and an
    // empty buffer returned.
    ADD_FAILURE() << "no data bits found for a code of " << bytes << " bytes";
    return {};
}

TEST(PasswordCodec, LengthsOfTheCompressedForms) {
    struct Row {
        int code_bytes;
        int chars;
    };
    // A code of n bytes is cut into 8n/7 characters, rounded up: 80 bits give 12, 120 give 18 and
    // 144 give 21. Ten bytes is the shortest code, 40 nibbles of 2 bits. The rows of 19, 20 and no
    // code take the plain form's 22.
    for (const Row row : {Row{10, 12}, Row{15, 18}, Row{18, 21}, Row{19, 22}, Row{20, 22}, Row{-1, 22}}) {
        const std::string name = "code of " + std::to_string(row.code_bytes) + " bytes";
        const Progress p = progress_for(data_with_code_bytes(row.code_bytes));
        const pwmodel::Built m = pwmodel::build(p, kParams);
        // Makes sure that the data survived the way through a `Progress` and back with its length
        // unchanged, so that the row tests the length it names.
        ASSERT_EQ(m.code_bytes, row.code_bytes) << name;
        const bench::Result r = bench::run(build_case(name, p));
        expect_built(r, m, name);
        const Chars chars = bytes_of<pwmodel::kChars>(r.final, brmk::password_chars);
        EXPECT_EQ(characters(chars), row.chars) << name;
        // Over an older password of 22 characters, the positions after the
        // new one are empty.
        EXPECT_TRUE(std::all_of(chars.begin() + row.chars, chars.end(), [](uint8_t b) { return b == 0xFF; })) << name;
    }
}

TEST(PasswordCodec, CutterNeverMakesSeventeenCharacters) {
    // These are the lengths at which the compressed form is used. 14 bytes are 112 bits and give
    // exactly 16 characters; 15 bytes are 120 bits and already need 18, so no whole number of
    // bytes gives 17.
    for (int bytes = 10; bytes <= 18; ++bytes) {
        bench::Case c;
        c.name = "cut " + std::to_string(bytes) + " bytes";
        Chars empty;
        empty.fill(0xFF);
        lay_chars(c, empty);
        // The stream goes on with nonzero bytes after the length to be cut, so bits taken from
        // beyond it can show in the last character.
        std::vector<uint8_t> stream(20);
        for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(0x3C + 0x15 * i);
        c.patches.push_back({bench::Space::Ram, brmk::password_text, stream});
        bench::Registers regs;
        // The cutter takes the start of the stream in A0 and its length in bytes in D5.
        regs.a[0] = brmk::password_text;
        regs.d[5] = static_cast<uint32_t>(bytes);
        c.call(kCut, regs);
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const Chars chars = bytes_of<pwmodel::kChars>(r.final, brmk::password_chars);
        EXPECT_EQ(chars, pwmodel::cut(stream, bytes)) << c.name;
        EXPECT_EQ(characters(chars), (8 * bytes + 6) / 7) << c.name;
        EXPECT_NE(characters(chars), 17) << c.name;
    }
}

TEST(PasswordCodec, CheckValueAgreesWithTheModel) {
    std::mt19937 rng(7);
    for (int n = 0; n < 8; ++n) {
        Buffer bits{};
        for (uint8_t& b : bits) b = static_cast<uint8_t>(rng());
        bench::Case c;
        c.name = "check " + std::to_string(n);
        c.patches.push_back({bench::Space::Ram, brmk::password_bits, {bits.begin(), bits.end()}});
        c.call(kCheck);
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const pwmodel::Check m = pwmodel::check(bits, kParams);
        EXPECT_EQ(r.cpu.D[1] & 0xFF, m.value) << c.name;
        EXPECT_EQ(r.cpu.D[4] & 0xFF, m.sum) << c.name;
        EXPECT_EQ(r.cpu.A[0], brmk::password_bits + 18) << c.name;  // at bit 146
        // D0 is the bit number within the byte at A0, counted from the low end: in byte 18, bit 7
        // is data bit 144, bit 6 is 145 and bit 5 is 146, where the check value starts.
        EXPECT_EQ(r.cpu.D[0] & 0xFFFF, 5u) << c.name;
    }
}

// A case that decodes `chars` over the progress `p`.
bench::Case decode_case(const std::string& name, const Chars& chars, const Progress& p) {
    bench::Case c;
    c.name = name;
    lay_table(c);
    lay_progress(c, p);
    lay_chars(c, chars);
    c.call(kDecode);
    return c;
}

// The negative and zero bits of the 68000's condition codes.
constexpr uint16_t kN = 0x08;
constexpr uint16_t kZ = 0x04;

void expect_verdict(const bench::Result& r, bool accepted, const std::string& name) {
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_FALSE(r.calls.empty());
    const bench::CallResult& call = r.calls.back();
    EXPECT_TRUE(call.returned) << name;
    EXPECT_EQ(call.a7_balance, 0) << name;
    // The verdict is given twice: D0 is 0 with Z set for an accepted password, and -1 with N set
    // for a rejected one. The flags must agree with D0 on return, so a caller can branch on
    // either.
    EXPECT_EQ(call.out.D[0], accepted ? 0u : 0xFFFFFFFFu) << name;
    EXPECT_EQ(call.out.SR & (kN | kZ), accepted ? kZ : kN) << name;
}

// Two passwords worked out by hand, with the program's check pair ($5A, $C3)
// and the fixture's nibble table ($A, $0, $5), so that a change to either
// shows here. Level 10, lives 3 and nothing else: the data bits are 0 but
// bytes 17 ($29) and 18 (top bit), the sum $5A + $29 + 2 = $85, the check
// value $46; the code is 35 nibbles 0 (01) and five escapes (2, 9, 9, 1,
// 8): 100 bits, 13 bytes, 15 characters that alternate $2A, $55 while the
// zeros last. Every third level flag set, progress_vars $5A $C3 $E7 -
// $80 $7F $81, level $34, lives 9: too many escapes to compress (the code
// takes 160 bits or more), so the 22 characters of the plain form, check
// value $01. Each decodes back (accepted, the fields as the password keeps
// them).
TEST(PasswordCodec, LiteralPasswordsOfTwoProgressStates) {
    Progress few;
    // Level 10 is stored as 10 / 2 = 5, 0000101 at bits 134-140, and lives 3 as 0011 at bits
    // 141-144. Bits 136-143 then read 00101001, the $29 of byte 17, and the last bit of lives is
    // the top bit of byte 18.
    few.level_number = 10;
    few.lives = 3;
    Progress many;
    // Seven flags make one character of the plain form, so the pattern repeats after three
    // characters: 1001001, 0010010, 0100100, or $49, $12, $24.
    for (int i = 0; i < pwmodel::kFlags; i += 3) many.flags[static_cast<size_t>(i)] = 0x80;
    many.vars = {0x5A, 0xC3, 0xE7, 0x11, 0x80, 0x7F, 0x81, 0x22};
    many.level_number = 0x34;
    many.lives = 9;
    const struct {
        const char* name;
        Progress progress;
        std::vector<uint8_t> chars;
        uint8_t check;
    } rows[] = {
        {"level 10, lives 3", few, {0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x57, 0x17, 0x1E, 0x38, 0x78, 0x20}, 0x46},
        {"every third flag", many,
         {0x49, 0x12, 0x24, 0x49, 0x12, 0x24, 0x49, 0x12, 0x24, 0x49, 0x12,
          0x24, 0x49, 0x12, 0x24, 0x48, 0x5A, 0x43, 0x1E, 0x4D, 0x24, 0x01},
         0x01},
    };
    for (const auto& row : rows) {
        const bench::Result r = bench::run(build_case(row.name, row.progress));
        ASSERT_TRUE(r.error.empty()) << r.error;
        Chars want;
        want.fill(0xFF);
        std::copy(row.chars.begin(), row.chars.end(), want.begin());
        EXPECT_EQ((bytes_of<pwmodel::kChars>(r.final, brmk::password_chars)), want) << row.name;
        const Buffer bits = bytes_of<20>(r.final, brmk::password_bits);
        // For the first row the sum $85 exclusive-or $C3 gives $46. In the second row's plain form
        // the check value is split: $24 is 0100100, which ends with lives 1001, bit 145 and the
        // first check bit, and the last character $01 holds the other seven.
        EXPECT_EQ(pwmodel::field(bits, 146, 8), row.check) << row.name;

        const bench::Result d = bench::run(decode_case(std::string(row.name) + ", decoded", want, Progress{}));
        ASSERT_TRUE(d.error.empty()) << d.error;
        EXPECT_EQ(d.calls.back().out.D[0], 0u) << row.name;
        EXPECT_EQ(progress_of(d.final), kept(row.progress, Progress{})) << row.name;
    }
}

TEST(PasswordCodec, RejectedPasswordWritesNothingButTheBuffers) {
    const Progress p = progress_fixtures()[2].progress;
    const pwmodel::Built built = pwmodel::build(p, kParams);
    // The first character changed so that the check no longer matches.
    Chars changed = built.chars;
    // Flips one bit of the fourth character, starting from the built password again on each try,
    // until the model rejects the result.
    for (int bit = 0; bit < 7; ++bit) {
        changed = built.chars;
        changed[3] = static_cast<uint8_t>(changed[3] ^ (1 << bit));
        if (!pwmodel::decode(changed, kParams, p).accepted) break;
    }
    ASSERT_FALSE(pwmodel::decode(changed, kParams, p).accepted);
    // Two different random backgrounds, so that a stray write which happens to store the value
    // already there in one run is likely to show in the other.
    for (uint64_t seed : {3u, 4u}) {
        bench::Case c = decode_case("rejected, seed " + std::to_string(seed), changed, p);
        c.random_seed = seed;
        // The same case with the decode replaced by a bare return gives work RAM as it stood
        // before decoding, to compare against.
        bench::Case before = c;
        before.calls.clear();
        before.piece_asm(kPoke, "        rts\n");
        before.call(kPoke);
        const bench::Result r = bench::run(c);
        const bench::Result b = bench::run(before);
        expect_verdict(r, false, c.name);
        ASSERT_TRUE(b.error.empty()) << b.error;
        const uint32_t sp = r.calls.back().in.A[7];
        for (uint32_t a = 0xFF0000; a <= 0xFFFFFF; ++a) {
            const bool buffers = a >= brmk::password_bits && a < brmk::password_text + 20;
            // The routine may use the stack, so the 64 bytes below the entry stack pointer are
            // left out. The mask is needed because the stack pointer can be sign-extended:
            // $FFFF8000 stands for $FF8000, and $FF7FC0-$FF7FFF are skipped.
            const bool stack = ((a - (sp - 64)) & 0xFFFFFF) < 64;  // below the caller's stack pointer
            if (!buffers && !stack) {
                // Stops at the first difference instead of reporting up to 64K of them.
                ASSERT_EQ(ram8(r.final, a), ram8(b.final, a)) << c.name << ": $" << std::hex << a;
            }
        }
        // The two buffers are written even for a rejected password, and what is left in them must
        // match the model as well.
        const pwmodel::Decoded m = pwmodel::decode(changed, kParams, p);
        EXPECT_EQ((bytes_of<20>(r.final, brmk::password_bits)), m.bits) << c.name;
        EXPECT_EQ((bytes_of<20>(r.final, brmk::password_text)), m.text) << c.name;
    }
}

TEST(PasswordCodec, FrontEndHiddenCodesAreRejected) {
    auto chars_of = [](uint32_t code, std::vector<uint8_t> more) {
        Chars c;
        c.fill(0xFF);
        // The code's top byte is the first character. The positions after the four characters and
        // the extra ones stay empty.
        for (int i = 0; i < 4; ++i) c[static_cast<size_t>(i)] = static_cast<uint8_t>(code >> (24 - 8 * i));
        std::copy(more.begin(), more.end(), c.begin() + 4);
        return c;
    };
    const std::vector<uint8_t> options = {
        brmk::special_char_fd01, brmk::special_char_fcfc, brmk::special_char_fcfd,
        brmk::special_char_fcfe, brmk::special_char_fcff, brmk::special_char_fd02,
        brmk::special_char_fd03, brmk::special_char_fd04, brmk::special_char_fd05};
    struct Row {
        const char* name;
        Chars chars;
    };
    const Row rows[] = {
        {"the first code", chars_of(brmk::special_code_first, {})},
        {"the first code with its fifth character", chars_of(brmk::special_code_first, {brmk::special_code_first_fifth})},
        {"the second code", chars_of(brmk::special_code_second, {})},
        {"the second code with its nine option characters", chars_of(brmk::special_code_second, options)},
    };
    const Progress p = progress_fixtures()[2].progress;
    for (const Row& row : rows) {
        // The model is asked first, so the rejection follows from the password format and not just
        // from what the routine returns.
        EXPECT_FALSE(pwmodel::decode(row.chars, kParams, p).accepted) << row.name;
        const bench::Result r = bench::run(decode_case(row.name, row.chars, p));
        expect_verdict(r, false, row.name);
        EXPECT_EQ(progress_of(r.final), p) << row.name;
    }
}

TEST(PasswordCodec, DecoderAgreesWithTheModel) {
    std::mt19937 rng(11);
    // Starts from the progress with all bits set, so that fields the decoder clears, and those it
    // must leave alone such as `vars[3]` and `vars[7]`, can be told apart.
    const Progress before = progress_fixtures()[1].progress;
    for (int n = 0; n < 12; ++n) {
        Chars chars;
        if (n % 2 == 0) {
            Progress p;
            for (uint8_t& f : p.flags) f = static_cast<uint8_t>(rng() % 5 == 0 ? 0x80 : 0);
            for (uint8_t& v : p.vars) v = static_cast<uint8_t>(rng());
            p.level_number = static_cast<uint16_t>(rng() & 0xFF);
            p.lives = static_cast<uint16_t>(rng() & 0xF);
            chars = pwmodel::build(p, kParams).chars;
        } else {
            // About a quarter of the characters have the top bit set, with values other than $FF
            // among them. Whether such a string is accepted is left to the model; acceptance is
            // demanded only of the built passwords in the even cases.
            for (uint8_t& c : chars) c = static_cast<uint8_t>(rng() % 4 == 0 ? 0x80 | rng() : rng() & 0x7F);
        }
        const std::string name = "decode " + std::to_string(n);
        const pwmodel::Decoded m = pwmodel::decode(chars, kParams, before);
        const bench::Result r = bench::run(decode_case(name, chars, before));
        expect_verdict(r, m.accepted, name);
        EXPECT_EQ((bytes_of<20>(r.final, brmk::password_bits)), m.bits) << name;
        EXPECT_EQ((bytes_of<20>(r.final, brmk::password_text)), m.text) << name;
        EXPECT_EQ(progress_of(r.final), m.progress) << name;
        EXPECT_EQ((bytes_of<pwmodel::kChars>(r.final, brmk::password_chars)), chars) << name;
        if (n % 2 == 0) {
            EXPECT_TRUE(m.accepted) << name;
        }
    }
}

TEST(PasswordCodec, BuilderAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        bench::Case c;
        c.name = "build from random state " + std::to_string(seed);
        // The seed also fills the progress and the buffers at random; the nibble table is laid
        // separately since the program reads it as cartridge data.
        c.random_seed = seed;
        lay_table(c);
        c.call(kBuild);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(PasswordCodec, DecoderAgreesWithTheFloor) {
    std::mt19937 rng(5);
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        Chars chars;
        // Random characters with about one in five empty. Even seeds replace them with a built
        // password (fixtures 2, 4, 6 and 1 for seeds 2, 4, 6 and 8), so that decodes of valid
        // passwords are compared too.
        for (uint8_t& c : chars) c = static_cast<uint8_t>(rng() % 5 == 0 ? 0xFF : rng() & 0x7F);
        if (seed % 2 == 0) chars = pwmodel::build(progress_fixtures()[seed % 7].progress, kParams).chars;
        bench::Case c;
        c.name = "decode from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_table(c);
        lay_chars(c, chars);
        c.call(kDecode);
        benchtest::expect_floor_agrees(c);
    }
}

// Every progress field and the level and lives turned over: a progress that
// shares no bit with the one before.
const char* const kTurnOver = R"(
        lea     (level_flag_table).w,a0
        moveq   #110,d0
1:      not.b   (a0)+
        dbf     d0,1b
        not.l   (progress_vars).w
        not.l   (progress_vars+4).w
        not.w   (level_number).w
        not.w   (player_record_a+player_lives).w
        not.w   (progress_level).w
        not.w   (start_lives).w
        rts
)";

TEST(PasswordCodec, ProgressBuiltOverwrittenAndDecodedComesBack) {
    const std::vector<Fixture> fixtures = progress_fixtures();
    // One fixture for each form: sparse gives a compressed password, mixed a plain one. The
    // assertion below fails if a change to a fixture moves it to the other form.
    for (const auto& [f, compressed] : {std::pair{fixtures[6], true}, std::pair{fixtures[2], false}}) {
        const pwmodel::Built m = pwmodel::build(f.progress, kParams);
        ASSERT_EQ(characters(m.chars) < pwmodel::kChars, compressed) << f.name;
        bench::Case c = build_case(std::string("round trip of ") + f.name, f.progress);
        c.piece_asm(kPoke, kTurnOver);
        // Build, turn-over and decode run in one case, so the decoder works on the characters the
        // builder left in work RAM.
        c.call(kPoke).call(kDecode);
        const bench::Result r = bench::run(c);
        expect_verdict(r, true, c.name);
        // Does on the host what `kTurnOver` does in the run. Fields the password does not carry
        // must stay turned over: for sparse, `level_number` stays $FFF5 while `progress_level`
        // becomes $000A.
        Progress turned = f.progress;
        for (uint8_t& b : turned.flags) b = static_cast<uint8_t>(~b);
        for (uint8_t& b : turned.vars) b = static_cast<uint8_t>(~b);
        turned.level_number = static_cast<uint16_t>(~turned.level_number);
        turned.lives = static_cast<uint16_t>(~turned.lives);
        turned.progress_level = static_cast<uint16_t>(~turned.progress_level);
        turned.start_lives = static_cast<uint16_t>(~turned.start_lives);
        EXPECT_EQ(progress_of(r.final), kept(f.progress, turned)) << c.name;
        EXPECT_EQ((bytes_of<pwmodel::kChars>(r.final, brmk::password_chars)), m.chars) << c.name;
    }
}

TEST(PasswordCodec, EmptyPositionsAndBit145DoNotChangeTheProgress) {
    const Progress p = progress_fixtures()[6].progress;
    const pwmodel::Built built = pwmodel::build(p, kParams);
    // The shift below drops the last position, so that position has to be empty or a character
    // would be lost.
    ASSERT_LT(characters(built.chars), pwmodel::kChars);
    Chars gap = built.chars;
    // Moves the characters from position 2 on one place up, working from the end because source
    // and target overlap, to open a gap inside the password.
    std::copy_backward(gap.begin() + 2, gap.end() - 1, gap.end());
    gap[2] = 0xFF;
    Buffer data145 = pwmodel::pack(p);
    // The bit is set before the password is built, so the check value matches the changed data.
    // The characters therefore differ from the normal ones, yet the password must still be
    // accepted.
    pwmodel::set_bit(data145, 145, 1);
    const Chars with145 = pwmodel::build_bits(data145, kParams).chars;
    ASSERT_NE(with145, built.chars);
    const Progress over = progress_fixtures()[1].progress;
    const bench::Result plain = bench::run(decode_case("as built", built.chars, over));
    expect_verdict(plain, true, "as built");
    for (const auto& [name, chars] : {std::pair{"an empty position inserted", gap}, std::pair{"bit 145 set", with145}}) {
        const bench::Result r = bench::run(decode_case(name, chars, over));
        expect_verdict(r, true, name);
        // Compares with the decode of the untouched password and, separately, with the expected
        // fields, so an error common to both decodes would still be seen.
        EXPECT_EQ(progress_of(r.final), progress_of(plain.final)) << name;
        EXPECT_EQ(progress_of(r.final), kept(p, over)) << name;
    }
}

}  // namespace
