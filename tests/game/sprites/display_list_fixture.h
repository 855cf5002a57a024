// What the display-list command tests share: the fixture object, player and
// lists in work RAM, the registers a command handler is entered with, the
// interpreter's continuation points (answered by arrivals while a handler is
// tested alone), and runs of whole lists through the game's own
// interpreter.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace dlfix {

// The interpreter's continuation points and the animation step's error trap.
constexpr uint32_t kContinue = 0x0B79F6;  // D7 := 0, the element at A2
constexpr uint32_t kKeepD7 = 0x0B79F8;    // the element at A2, D7 kept
constexpr uint32_t kSkip = 0x0B7B0A;      // A2 += 8, then kContinue
constexpr uint32_t kDraw = 0x0B7B92;      // draw the entry at A2 with the piece value D5
constexpr uint32_t kJumpTail = 0x0B7DF4;  // A2 += D5.w, then kContinue
constexpr uint32_t kErrorTrap = 0x0B784A;
constexpr uint32_t kOffsetPairs = 0x0B7B72;  // the selector's offset pairs (cartridge data: a fixture)
// Where a handler may go on: the continuation points and the error trap.
constexpr std::array<uint32_t, 6> kContinuations = {kContinue, kKeepD7, kSkip, kDraw, kJumpTail, kErrorTrap};

constexpr uint32_t kObject = 0xFF4000;  // the fixture object record
constexpr uint32_t kLinked = 0xFF4100;  // records linked from it through +$78
constexpr uint32_t kList = 0xFF4400;    // lists in work RAM
constexpr uint32_t kPlayerA = brmk::player_record_a & 0xFFFFFF;
constexpr uint32_t kRecord0 = 0xFF5874;
constexpr uint32_t kSlotWord = 300;  // D0, the caller's sprite slot word

// The sign-extended form in which the game holds work-RAM pointers.
constexpr uint32_t ext(uint32_t ram) { return 0xFF000000u | ram; }

// The handler of command k (1-72), from the interpreter's command table.
uint32_t handler(int k);
// The list word of command k.
constexpr uint16_t word(int k) { return static_cast<uint16_t>(-4 * k); }

// Byte-list building: big-endian words and longs, and 8-byte piece entries.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& w(uint16_t v);
    Bytes& l(uint32_t v);
    Bytes& by(uint8_t v);
    Bytes& cmd(int k) { return w(word(k)); }
    // An entry: flags/slot byte, 24-bit piece, attribute byte, size byte, signed X and Y offsets.
    Bytes& entry(uint8_t slot, uint32_t piece, uint8_t attr, uint8_t size, int8_t dx, int8_t dy);
    Bytes& add(const Bytes& o);
    size_t size() const { return b.size(); }
};

// One 18-byte display record as the fill leaves it.
struct Record {
    int16_t x, y;
    uint8_t space;
    uint32_t piece;
    uint16_t attr, slot;
    uint8_t width, height;
    uint16_t bucket;
    bool operator==(const Record&) const = default;
};
std::string to_string(const Record& r);

uint8_t ram8(const bench::Memories& m, uint32_t a);
uint16_t ram16(const bench::Memories& m, uint32_t a);
uint32_t ram32(const bench::Memories& m, uint32_t a);
Record record(const bench::Memories& m, int i);
// The records taken so far (display_record_ptr against record 0).
int records_taken(const bench::Memories& m);

// A case entered at command k's handler as the interpreter's dispatch
// leaves it: A0 = the object, A1 = ram_tile_words, A2 = the list after the
// command word (the command word itself at kList), A3/A4 = the object's
// origin (X + 128, Y + 144), D0 = kSlotWord, D5 = 4k with a marked high
// word, D7 = `d7`. The object stands at (x, y) facing $FF/$FF, `list` holds
// the bytes after the command word. Every continuation point is bypassed and
// answered by an arrival, so the case ends where the handler goes on.
bench::Case command_case(const std::string& name, int k, const Bytes& list, int16_t x = 100, int16_t y = 50,
                         uint32_t d7 = 0x11110000);
// The registers command_case enters with.
bench::Registers entry_registers(int k, int16_t x, int16_t y, uint32_t d7);

// Lets the game's interpreter answer at the continuation points again (the
// arrivals and bypasses command_case set there are dropped; the error trap
// stays an arrival), so a handler's list runs on to its end, and lays the
// selector's offset pairs (1, -1), (2, -2) ... (8, -8).
void use_interpreter(bench::Case& c);

// A flow draws its list through the animation step: a one-frame script in
// work RAM $100 bytes before the list, already the object's running script
// with one frame per entry, so each call of the step sets the origin from
// the object's position, counts the object's idle countdown down, clears the
// selector and runs the list.
constexpr uint32_t kAnimationStep = 0x0B75F6;
void lay_frame_script(bench::Case& c, uint32_t object, uint32_t list);
// The registers for a call of the step for that object and list.
bench::Registers step_registers(uint32_t object, uint32_t list);

// Lays `list` into work RAM at `at`.
void lay_list(bench::Case& c, uint32_t at, const Bytes& list);

// The arrival's checks: arrived at `at`, with the result for further checks.
bench::Result expect_arrival(const bench::Case& c, uint32_t at);
// Every register but D5, A2 and those named in `changes` ("d6 a3", "d4.b"
// for D4's low byte alone) is at the arrival as the handler found it.
void expect_kept(const bench::Result& r, const std::string& changes, const std::string& name);

// A table row of one handler entered as the dispatch leaves it (see
// command_case): where it goes, with which D5 and A2, which other registers
// it may change, and further checks of the result.
struct Row {
    std::string name;
    int k;
    Bytes list;  // after the command word
    std::function<void(bench::Case&)> setup;
    uint32_t arrive;
    std::optional<uint32_t> d5;
    uint32_t a2;
    std::string changes = "";  // registers besides D5 and A2 it may change
    std::function<void(const bench::Result&)> more = nullptr;
};
// Runs each row with `common` (the tables a set of rows needs) laid first.
void run_rows(const std::function<void(bench::Case&)>& common, const std::vector<Row>& rows);

// A setup that patches object and RAM bytes and words.
std::function<void(bench::Case&)> fields(std::vector<std::pair<uint32_t, uint8_t>> bytes,
                                         std::vector<std::pair<uint32_t, uint16_t>> words = {});

// A case run through the game's interpreter to the list's end (records
// from record 0, the attribute mask all ones), with the records it took.
struct Drawn {
    bench::Result r;
    std::vector<Record> records;
};
Drawn draw(bench::Case c);

}  // namespace dlfix
