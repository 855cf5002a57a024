/*
 * Builds bench cases for display-list commands, runs them and reads back what they left in work
 * RAM. A case either enters one command's handler directly and ends by arrival at the point where
 * the handler goes on, or has those points handed back to the game's interpreter so that the list
 * runs to its end. Table rows take the first path, through command_case, expect_arrival and
 * expect_kept; draw takes the second, through use_interpreter, and decodes the records taken. Both
 * paths depend on the fixed RAM addresses in the header.
 */
#include "display_list_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

namespace dlfix {

namespace {

// Indexed by command number, with a 0 in place 0 because commands start at 1. Commands may share a
// handler (17 and 19, 20 and 21), so an address does not identify its command.
constexpr std::array<uint32_t, 73> kHandlers = {
    0,        0x0B7CC8, 0x0B7CCA, 0x0B7CD8, 0x0B7CE6, 0x0B7CF4, 0x0B7D02, 0x0B7D10, 0x0B7D1E, 0x0B7D2C, 0x0B7D3A,
    0x0B7D48, 0x0B7D56, 0x0B7D64, 0x0B7D72, 0x0B7D80, 0x0B7D90, 0x0B7D96, 0x0B7DE4, 0x0B7D96, 0x0B7DFA, 0x0B7DFA,
    0x0B7E16, 0x0B7E7C, 0x0B7EA6, 0x0B7EBE, 0x0B7ED6, 0x0B7EEE, 0x0B7F10, 0x0B7F1A, 0x0B7F46, 0x0B7F5E, 0x0B7F72,
    0x0B7F7E, 0x0B7FB2, 0x0B801A, 0x0B80DC, 0x0B8124, 0x0B8114, 0x0B8128, 0x0B8132, 0x0B813C, 0x0B8146, 0x0B8158,
    0x0B81C8, 0x0B81D4, 0x0B81E6, 0x0B81FC, 0x0B820A, 0x0B822A, 0x0B822E, 0x0B82C2, 0x0B82D6, 0x0B8358, 0x0B8366,
    0x0B836E, 0x0B8382, 0x0B8396, 0x0B83AE, 0x0B83BC, 0x0B83D0, 0x0B83E2, 0x0B8422, 0x0B842C, 0x0B8436, 0x0B8468,
    0x0B8476, 0x0B84A2, 0x0B84BA, 0x0B84C0, 0x0B84EE, 0x0B84FC, 0x0B8506};

}  // namespace

// The checked at() throws for k above 72, and for a negative k too, which the cast turns into a
// huge index.
uint32_t handler(int k) { return kHandlers.at(static_cast<size_t>(k)); }

Bytes& Bytes::w(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
    return *this;
}
Bytes& Bytes::l(uint32_t v) { return w(static_cast<uint16_t>(v >> 16)).w(static_cast<uint16_t>(v)); }
Bytes& Bytes::by(uint8_t v) {
    b.push_back(v);
    return *this;
}
Bytes& Bytes::entry(uint8_t slot, uint32_t piece, uint8_t attr, uint8_t size, int8_t dx, int8_t dy) {
    // The mask keeps a pointer's top byte out of the slot byte: slot $45 with piece $FF123456
    // gives 45 12 34 56.
    l(static_cast<uint32_t>(slot) << 24 | (piece & 0xFFFFFF));
    by(attr).by(size).by(static_cast<uint8_t>(dx)).by(static_cast<uint8_t>(dy));
    return *this;
}
Bytes& Bytes::add(const Bytes& o) {
    b.insert(b.end(), o.b.begin(), o.b.end());
    return *this;
}

std::string to_string(const Record& r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "{x %d y %d space %02X piece %08X attr %04X slot %04X w %u h %u bucket %04X}", r.x,
                  r.y, r.space, r.piece, r.attr, r.slot, r.width, r.height, r.bucket);
    return buf;
}

// Only the low 16 bits index the RAM array, so $FF4000 and its sign-extended form $FFFF4000 read
// the same byte.
uint8_t ram8(const bench::Memories& m, uint32_t a) { return m.ram[a & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t a) { return static_cast<uint16_t>(ram8(m, a) << 8 | ram8(m, a + 1)); }
uint32_t ram32(const bench::Memories& m, uint32_t a) {
    return static_cast<uint32_t>(ram16(m, a)) << 16 | ram16(m, a + 2);
}

Record record(const bench::Memories& m, int i) {
    // Records lie 18 bytes apart, so record 2 is at $FF5874 + 36 = $FF5898. The index is not
    // checked against the buffer's size.
    const uint32_t a = kRecord0 + 18u * static_cast<uint32_t>(i);
    return {static_cast<int16_t>(ram16(m, a)),
            static_cast<int16_t>(ram16(m, a + 2)),
            ram8(m, a + 4),
            ram32(m, a + 6),
            ram16(m, a + 10),
            ram16(m, a + 12),
            ram8(m, a + 14),
            ram8(m, a + 15),
            ram16(m, a + 16)};
}

int records_taken(const bench::Memories& m) {
    // The pointer is held sign-extended, so it is cut to 24 bits before the subtraction: $FFFF5886
    // becomes $FF5886, 18 bytes past record 0, which is one record.
    return static_cast<int>((ram32(m, brmk::display_record_ptr) & 0xFFFFFF) - kRecord0) / 18;
}

bench::Registers entry_registers(int k, int16_t x, int16_t y, uint32_t d7) {
    bench::Registers r;
    r.a[0] = ext(kObject);
    r.a[1] = ext(brmk::ram_tile_words & 0xFFFFFF);
    r.a[2] = ext(kList + 2);
    // The sum is cut to 16 bits and then sign-extended, as a word load into an address register
    // does: x = 100 gives 228, x = -200 gives $FFFFFFB8.
    r.a[3] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(x + 128)));
    r.a[4] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(y + 144)));
    r.a[5] = ext(kRecord0 + 18 * 40);  // the record taken before
    // The data registers get distinct, non-zero patterns, high words included, so that expect_kept
    // notices a handler that changes one.
    r.d[0] = 0x00AB0000u | kSlotWord;
    r.d[1] = 0x11111111;
    r.d[2] = 0x22222222;
    r.d[3] = 0x33333333;
    r.d[4] = 0x44444444;
    r.d[5] = 0x5A5A0000u | static_cast<uint32_t>(4 * k);
    r.d[6] = 0x66666666;
    r.d[7] = d7;
    return r;
}

void lay_frame_script(bench::Case& c, uint32_t object, uint32_t list) {
    // The closing word $0100 equals the distance from the script to the list. step_registers
    // derives A1 from the same distance, so the two functions must change together.
    lay_list(c, list - 0x100, Bytes().by(2).by(0).by(0).by(0).w(0x0100));
    c.ram8(object + brmk::object_frame_timer, 1).ram8(object + brmk::object_frame_length, 1);
    c.ram32(object + brmk::object_script, ext(list - 0x100));
}

bench::Registers step_registers(uint32_t object, uint32_t list) {
    bench::Registers r;
    r.a[0] = ext(object);
    r.a[1] = ext(list - 0x100);
    r.d[0] = 0x00AB0000u | kSlotWord;
    return r;
}

void lay_list(bench::Case& c, uint32_t at, const Bytes& list) { c.patches.push_back({bench::Space::Ram, at, list.b}); }

bench::Case command_case(const std::string& name, int k, const Bytes& list, int16_t x, int16_t y, uint32_t d7) {
    bench::Case c;
    c.name = name;
    lay_list(c, kList, Bytes().cmd(k).add(list));
    // The position goes into the object here and into A3 and A4 through entry_registers. A later
    // setup that patches only the object's X or Y leaves those registers at the old origin.
    c.ram16(kObject + brmk::object_x, static_cast<uint16_t>(x))
        .ram16(kObject + brmk::object_y, static_cast<uint16_t>(y));
    c.ram8(kObject + brmk::object_facing_x, 0xFF).ram8(kObject + brmk::object_facing_y, 0xFF);
    for (uint32_t at : kContinuations) {
        c.stand_in(at, bench::StandInKind::Arrive);
        c.bypass.push_back(at);
    }
    c.call(handler(k), entry_registers(k, x, y, d7));
    c.frame_limit = 2;
    return c;
}

void use_interpreter(bench::Case& c) {
    const auto continuation = [](uint32_t at) {
        // The error trap is in kContinuations too and has to be excluded, or a list that ends
        // there would no longer stop as an arrival.
        return at != kErrorTrap && std::find(kContinuations.begin(), kContinuations.end(), at) != kContinuations.end();
    };
    std::erase_if(c.stand_ins, [&](const bench::StandIn& s) { return continuation(s.at); });
    std::erase_if(c.bypass, continuation);
    c.piece_bytes(kOffsetPairs, {1, 0xFF, 2, 0xFE, 3, 0xFD, 4, 0xFC, 5, 0xFB, 6, 0xFA, 7, 0xF9, 8, 0xF8});
}

bench::Result expect_arrival(const bench::Case& c, uint32_t at) {
    bench::Result r = bench::run(c);
    // These checks are non-fatal, so the result is still returned after a failure and run_rows
    // goes on to its remaining rows.
    EXPECT_TRUE(r.error.empty()) << c.name << ": " << r.error;
    EXPECT_EQ(r.end, bench::End::Arrived) << c.name;
    EXPECT_EQ(r.arrived_at, at) << c.name << std::hex << ": arrived at $" << r.arrived_at;
    return r;
}

void run_rows(const std::function<void(bench::Case&)>& common, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        bench::Case c = command_case(row.name, row.k, row.list);
        // The shared tables go in before the row's own setup, so a row can build on them.
        if (common) common(c);
        if (row.setup) row.setup(c);
        const bench::Result r = expect_arrival(c, row.arrive);
        // A row without a D5 value leaves D5 unchecked altogether, since expect_kept skips it; A2
        // is compared for each row.
        if (row.d5) {
            EXPECT_EQ(r.cpu.D[5], *row.d5) << row.name << std::hex << ": d5 $" << r.cpu.D[5];
        }
        EXPECT_EQ(r.cpu.A[2], row.a2) << row.name << std::hex << ": a2 $" << r.cpu.A[2];
        expect_kept(r, row.changes, row.name);
        if (row.more) row.more(r);
    }
}

std::function<void(bench::Case&)> fields(std::vector<std::pair<uint32_t, uint8_t>> bytes,
                                         std::vector<std::pair<uint32_t, uint16_t>> words) {
    // The vectors are captured by copy because the returned function outlives the parameters.
    return [bytes, words](bench::Case& c) {
        for (const auto& [at, v] : bytes) c.ram8(at, v);
        for (const auto& [at, v] : words) c.ram16(at, v);
    };
}

Drawn draw(bench::Case c) {
    use_interpreter(c);
    c.ram16(brmk::display_attr_word, 0xFFFF);
    // records_taken counts from record 0, so the pointer has to start there for the count to cover
    // this run alone.
    c.ram32(brmk::display_record_ptr, ext(kRecord0));
    Drawn d{bench::run(c), {}};
    EXPECT_TRUE(d.r.error.empty()) << c.name << ": " << d.r.error;
    // A run that reaches the error trap ends as an arrival and fails here.
    EXPECT_EQ(d.r.end, bench::End::Returned) << c.name;
    for (int i = 0; i < records_taken(d.r.final); ++i) d.records.push_back(record(d.r.final, i));
    return d;
}

void expect_kept(const bench::Result& r, const std::string& changes, const std::string& name) {
    ASSERT_FALSE(r.calls.empty()) << name;
    // The baseline is the register state at entry to the first call, so this suits cases that make
    // a single call.
    const M68KState& in = r.calls[0].in;
    std::istringstream words(changes);
    std::vector<std::string> changed;
    for (std::string w; words >> w;) changed.push_back(w);
    auto named = [&](const std::string& reg) {
        return std::find(changed.begin(), changed.end(), reg) != changed.end();
    };
    for (int i = 0; i < 8; ++i) {
        const std::string d = "d" + std::to_string(i), a = "a" + std::to_string(i);
        if (i != 5 && !named(d)) {
            // With "d4.b" only the upper 24 bits are compared: $44444444 may become $444444FF but
            // not $44444544. Names match as whole words, so "d4.b" does not release all of D4, and
            // no other register has a byte form.
            const uint32_t mask = i == 4 && named("d4.b") ? 0xFFFFFF00u : 0xFFFFFFFFu;
            EXPECT_EQ(r.cpu.D[i] & mask, in.D[i] & mask) << name << ": " << d << std::hex << " $" << r.cpu.D[i];
        }
        // At an arrival the bench's return address is still on the stack.
        if (i != 2 && !named(a)) {
            EXPECT_EQ(r.cpu.A[i], in.A[i] - (i == 7 ? 4 : 0)) << name << ": " << a << std::hex << " $" << r.cpu.A[i];
        }
    }
}

}  // namespace dlfix
