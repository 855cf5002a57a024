// The object animation step on the routine bench: func_0B75F6 with the
// script step func_0B7690, the 43 command stubs and their handlers, the
// frame entry into the display-list interpreter and the error trap
// func_0B784A. Scripts are laid into the image and run on a fixture object;
// where only the chosen frame matters the interpreter is a journalling
// return, so each call's frame list (A2) and origin (A3, A4) are read from
// the journal. The worked examples as tables, the idle countdown and the
// highlight (through the interpreter itself), deletion and the error trap,
// the step against the floor over random scripts, and five objects over
// 300 frames with the sprite table build.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "sprite_build_fixture.h"

namespace {

using bench::Case;
using bench::Result;

constexpr uint32_t kStep = 0x0B75F6;
constexpr uint32_t kInterpreter = 0x0B79F6;
constexpr uint32_t kTrap = 0x0B784A;
constexpr uint32_t kRandom = 0x0B676A;
constexpr uint32_t kDelete = 0x0A8810;
constexpr uint32_t kSpawn = 0x0A59AE;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kEmptyReport = 0x0C5B50;
constexpr uint32_t kReset = 0x0A3A3A;
constexpr uint32_t kBuild = 0x0A3336;
constexpr uint32_t kDmaQueue = 0x0B5C7C;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kSetFlags = 0x1FFF00;  // anim_cond_flags := D1.w, as an object's update leaves them
constexpr uint32_t kScript = 0x1FF000;    // scripts in the image, their lists after them
// Nothing is laid at this address. It serves as a script pointer in the object that differs from
// kScript, so the step takes the path for another script.
constexpr uint32_t kOtherScript = 0x1FF800;
constexpr uint32_t kObject = 0xFF4800;
constexpr uint32_t kFlagBytes = 0xFF4F00;  // what the fixture flag table points at
// First display record. Records are 18 bytes apart, so record i starts at kRecord0 + 18 * i, and
// an unmoved display_record_ptr equal to this address means that no record was taken.
constexpr uint32_t kRecord0 = 0xFF5874;
// The full value is $ABCD012C. The marked high word makes a D0 that was saved and restored only as
// a word visible to the comparison in run_rows.
constexpr uint32_t kD0 = 0xABCD0000u | 300;  // the caller's slot word, a marked high word
constexpr int16_t kX = 100, kY = 50;

// Registers and pointers in RAM hold work RAM addresses with a top byte of $FF, while the
// constants here are 24-bit: $FF4800 becomes $FFFF4800. Comparing a register with a bare constant
// would fail without this.
uint32_t ext(uint32_t ram) { return 0xFF000000u | ram; }
// The mask keeps the offset within the 64 KB of RAM, so a 24-bit address and its extended form
// from ext() both reach the same byte.
uint8_t ram8(const bench::Memories& m, uint32_t a) { return m.ram[a & 0xFFFF]; }
// The 68000 is big-endian, so the byte at the lower address is the high half. ram32 builds on this
// in the same order.
uint16_t ram16(const bench::Memories& m, uint32_t a) { return static_cast<uint16_t>(ram8(m, a) << 8 | ram8(m, a + 1)); }
uint32_t ram32(const bench::Memories& m, uint32_t a) { return static_cast<uint32_t>(ram16(m, a)) << 16 | ram16(m, a + 2); }
std::string rep(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// Frames are letters: frame 'A' is the list at +$100 from the script's
// start, 'B' at +$120, and so on.
uint16_t frame_offset(char f) { return static_cast<uint16_t>(0x100 + 0x20 * (f - 'A')); }

// An animation script being written: the header (length, box width and
// height) and the entries; the length defaults to the entries' bytes.
struct Script {
    // The words after the four header bytes. An offset into this vector is the same number as the
    // object's animation step, so the second of two plain frames is step 2.
    std::vector<uint8_t> entries;
    // A negative value means that bytes() takes the length from the entries. A row sets it with
    // len() when the script has to end earlier than its entries do.
    int length = -1;
    uint8_t width = 0x18, height = 0x20;
    // Appends one word, high byte first. It returns the script itself so that entries can be
    // chained in the order they run.
    Script& w(uint16_t v) {
        entries.push_back(static_cast<uint8_t>(v >> 8));
        entries.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Script& frame(char f) { return w(frame_offset(f)); }
    // A command word has the code in its high byte and the operand in its low byte: cmd(0xF8, 5)
    // is $F805. The codes used here are all above $7F, which makes the word negative, while the
    // frame offsets are positive.
    Script& cmd(uint8_t code, uint8_t n = 0) { return w(static_cast<uint16_t>(code << 8 | n)); }
    Script& len(int n) {
        length = n;
        return *this;
    }
    // Three plain frames give 06 00 18 20, then 01 00 01 20 01 40. The length is a single byte and
    // does not count the header. Since frame offsets are taken from the script's start and 'A'
    // lies at +$100, header and entries together must stay below $100 bytes, or a list laid there
    // would overwrite them.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b = {static_cast<uint8_t>(length < 0 ? entries.size() : static_cast<size_t>(length)), 0,
                                  width, height};
        b.insert(b.end(), entries.begin(), entries.end());
        return b;
    }
};

// The fixture object's animation fields before the first call.
struct Obj {
    uint32_t script = 0;  // +$1A: 0 (another script) or kScript (the same)
    // A byte offset into the entries, not an index: 2 is the second word.
    uint16_t step = 0;
    // A length of 1 moves on at every call. The idle count of $40 falls by one a call, so a row of
    // up to 64 calls stays clear of the idle roll unless it sets its own count.
    uint8_t timer = 0, length = 1, repeat = 0, idle = 0x40, highlight = 0;
};

// Writes the fields that the step reads or counts, at the fixture object or at another address.
// Width and height are left out because the step copies them from the script's header when the
// script is new to the object; rows that depend on their old contents lay them in their setup.
void lay_object(Case& c, const Obj& o, uint32_t at = kObject) {
    c.ram16(at + brmk::object_x, static_cast<uint16_t>(kX)).ram16(at + brmk::object_y, static_cast<uint16_t>(kY));
    c.ram8(at + brmk::object_facing_x, 0xFF).ram8(at + brmk::object_facing_y, 0xFF);
    c.ram16(at + brmk::object_anim_step, o.step);
    c.ram8(at + brmk::object_frame_timer, o.timer).ram8(at + brmk::object_frame_length, o.length);
    c.ram8(at + brmk::object_repeat_count, o.repeat).ram8(at + brmk::object_idle_count, o.idle);
    c.ram32(at + brmk::object_script, o.script).ram8(at + brmk::object_highlight, o.highlight);
}

// Registers for one call: A0 the object in extended form, A1 the script, D0 the marked slot word.
// D3 and D6 carry patterns that show after a spawn whether the step put them back.
bench::Registers step_in(uint32_t object = kObject, uint32_t script = kScript) {
    bench::Registers r;
    r.a[0] = ext(object);
    r.a[1] = script;
    r.d[0] = kD0;
    r.d[3] = 0x33333333;
    r.d[6] = 0x66666666;
    return r;
}

// What a called routine leaves behind when it does not preserve D0. A step that forgot to save D0
// would pass $DEADBEEF on to the interpreter.
bench::Registers junk_d0() {
    bench::Registers r;
    r.d[0] = 0xDEADBEEF;
    return r;
}

// A case of `calls` steps of the fixture object on `s`: the interpreter is
// a journalling return, the sound call, the spawn and the deletion are
// journalling stand-ins (the sound call and the spawn spoil D0).
Case steps_case(const std::string& name, const Script& s, const Obj& o, int calls) {
    Case c;
    c.name = name;
    c.piece_bytes(kScript, s.bytes());
    lay_object(c, o);
    c.stand_in(kInterpreter, bench::StandInKind::Return);
    c.stand_in(kSound, bench::StandInKind::Registers, junk_d0());
    bench::Registers spoil = junk_d0();
    spoil.d[3] = 0xDEAD0003;
    spoil.d[6] = 0xDEAD0006;
    c.stand_in(kSpawn, bench::StandInKind::Registers, spoil);
    c.stand_in(kDelete, bench::StandInKind::Return);
    c.bypass = {kInterpreter, kSound, kSpawn, kDelete};
    // Registers are loaded afresh for every call, while the object's fields in RAM carry over.
    // That is how the timer, step and counters run on from one call to the next.
    for (int i = 0; i < calls; ++i) c.call(kStep, step_in());
    // A script that ended in the error trap would never return, so the run is cut off after this
    // many frames.
    c.frame_limit = 12;
    return c;
}

// Picks out the entries for one routine and keeps their order, so the result can be read as a
// sequence of calls.
std::vector<bench::JournalEntry> journal_at(const Result& r, uint32_t at) {
    std::vector<bench::JournalEntry> out;
    for (const auto& j : r.journal)
        if (j.at == at) out.push_back(j);
    return out;
}

// The frames drawn, as letters, from the interpreter's journal.
std::string shown(const Result& r) {
    // Each letter comes back from A2 by undoing frame_offset: a list at $1FF140 is $40 past frame
    // 'A', which makes it number 2, 'C'. This holds only for scripts laid at kScript.
    std::string s;
    for (const auto& j : journal_at(r, kInterpreter))
        s += static_cast<char>('A' + static_cast<int>((j.regs.A[2] - kScript - 0x100) / 0x20));
    return s;
}

// A table row: a script run for `calls` steps, the frames it shows and
// the origin of every draw (moved by `dx`, `dy` from X + 128, Y + 144);
// D0 reaches the interpreter as the caller gave it (its low word alone
// where the command keeps only that).
struct Row {
    // The name goes with each failure message, since all rows of a table run inside one test.
    std::string name;
    Script script;
    Obj obj;
    int calls;
    // One letter for each draw, so the string also fixes how many draws there were. A call that
    // drew nothing or drew twice would change its length.
    std::string shown;
    // Runs after the fixture object has been laid, so it can overwrite object fields as well as
    // set seeds, flags and options.
    std::function<void(Case&)> setup = nullptr;
    // Checks of the final RAM or the journal that apply to this row alone.
    std::function<void(const Result&)> more = nullptr;
    int dx = 0, dy = 0;
    uint32_t d0_kept = 0xFFFFFFFF;
};

// Runs each row as a case of its own on a fresh object. The checks common to all rows come first,
// then the row's own.
void run_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        Case c = steps_case(row.name, row.script, row.obj, row.calls);
        if (row.setup) row.setup(c);
        const Result r = benchtest::expect_case(c);
        // A fatal failure leaves run_rows at once, so the remaining rows of the table are not run
        // after a case that could not be carried out.
        ASSERT_TRUE(r.error.empty()) << row.name << ": " << r.error;
        EXPECT_EQ(shown(r), row.shown) << row.name;
        for (const auto& call : r.calls) {
            EXPECT_TRUE(call.returned) << row.name;
            // A balance of 0 means the stack pointer came back to where it was. A command handler
            // that left a return address or a saved register on the stack would show here.
            EXPECT_EQ(call.a7_balance, 0) << row.name;
        }
        // What the interpreter is entered with.
        for (const auto& j : journal_at(r, kInterpreter)) {
            EXPECT_EQ(j.regs.A[0], ext(kObject)) << row.name;
            EXPECT_EQ(j.regs.A[1], ext(brmk::ram_tile_words & 0xFFFFFF)) << row.name;
            // For the fixture object this is 100 + 128 = 228, and the Y origin below is 50 + 144 =
            // 194, before the row's own shift. It is checked on every draw, so a shift must not
            // build up from one call to the next.
            EXPECT_EQ(j.regs.A[3], static_cast<uint32_t>(kX + 128 + row.dx)) << row.name;
            EXPECT_EQ(j.regs.A[4], static_cast<uint32_t>(kY + 144 + row.dy)) << row.name;
            EXPECT_EQ(j.regs.D[0] & row.d0_kept, kD0 & row.d0_kept) << row.name << ": D0 kept";
        }
        if (row.more) row.more(r);
    }
}

// Lays the whole longword at $FFFC10. Commands and the idle roll read different parts of it:
// $00200000 puts $20 into the byte $FFFC11, and $00001234 puts $1234 into the word $FFFC12.
std::function<void(Case&)> seed(uint32_t v) {
    return [v](Case& c) { c.ram32(brmk::random_seed, v); };
}

// Builds a check of one byte for a row's last step. The values are captured by copy because the
// check runs after the table has been built.
std::function<void(const Result&)> byte_is(uint32_t at, uint8_t v, const std::string& name) {
    return [=](const Result& r) { EXPECT_EQ(ram8(r.final, at), v) << name << std::hex << " at $" << at; };
}

// ---------------------------------------------------------------------------

TEST(AnimationStep, CaseFiles) {
    // Runs each stored case whose file name starts with "anim_", so a new case file with that
    // prefix is picked up without a change here.
    for (const auto& file : benchtest::case_files(BRMK_SPRITES_CASES, "anim_")) benchtest::expect_case_file(file);
}

TEST(AnimationStep, Timers) {
    const Script abc = Script().frame('A').frame('B').frame('C');
    // The same entries under another box. The width $E5 has its top bit set, so halving it as
    // unsigned gives $72 where a signed shift would give $F2.
    Script other = abc;
    other.width = 0xE5;
    other.height = 0x33;
    // The timer is decremented first, and reaching 0 moves the step on and reloads it from +$13.
    // In the second row it goes from 2 to 1 and B stays, then to 0, which brings C for three
    // calls. A reload of 0 wraps to 255 at the next call, hence 256 calls for one frame. Under
    // another script the first call reloads the timer without moving on, so step 2 shows B twice
    // at length 2 and then C.
    run_rows({
        {"+$13 = 3 from a new script: every third call", abc, {.length = 3}, 12, "AAABBBCCCAAA"},
        {"+$13 = 3, the same script again mid-entry", abc, {.script = kScript, .step = 2, .timer = 2, .length = 3}, 8,
         "BCCCAAAB"},
        {"+$13 = 0: every 256th call", abc, {.length = 0}, 257, rep('A', 256) + "B"},
        {"length 6 over four entries: the fourth is never reached",
         Script().frame('A').frame('B').frame('C').frame('D').len(6),
         {},
         7,
         "ABCABCA"},
        {"another script: the timer and repeat count reset, the step kept",
         other,
         {.script = kOtherScript, .step = 2, .timer = 1, .length = 2, .repeat = 3},
         3,
         "BBC",
         [](Case& c) { c.ram16(kObject + brmk::object_width, 0x7700).ram16(kObject + brmk::object_half_width, 0x6600); },
         [](const Result& r) {
             // The object now remembers the script it was called with, which is what lets the next
             // call count down the timer instead of starting over.
             EXPECT_EQ(ram32(r.final, kObject + brmk::object_script), kScript);
             // Only the low byte of the word is written, so the $77 laid in the high byte must
             // survive. The half width below keeps its $66 in the same way.
             EXPECT_EQ(ram16(r.final, kObject + brmk::object_width), 0x77E5);
             EXPECT_EQ(ram16(r.final, kObject + brmk::object_half_width), 0x6672) << "half the width, unsigned";
             EXPECT_EQ(ram8(r.final, kObject + brmk::object_height + 1), 0x33);
             // Step 2 was kept on the change of script and the third call moved it on by one word.
             // A reset to 0 would have left it at 2.
             EXPECT_EQ(ram16(r.final, kObject + brmk::object_anim_step), 4);
             EXPECT_EQ(ram8(r.final, kObject + brmk::object_frame_timer), 2);
         }},
    });
}

// A branch adds its signed operand to the offset of the command itself, not of the word after it.
// A command at step 2 with $FE therefore goes to step 0, and one at step 0 with 4 skips a single
// frame word.
TEST(AnimationStep, FlowAndTimerCommands) {
    // $E2 2 gives two rounds of four calls. $F6 adds its operand to the seed byte: $10 + $20 =
    // $30, or 48 calls, while $F0 + $20 = $110 no longer fits a byte and gives 256. $B2 2 counts
    // 2, 1, 0 and branches back on the first two decrements; the third reaches $FF and falls
    // through, so the frame is shown three times. $D8 and $D6 take up two words, and the step
    // stays on the command while its frame is shown, so the next entry is 4 bytes on.
    run_rows({
        {"$E2 2 before a frame, +$13 = 4: shown for 8 calls",
         Script().cmd(0xE2, 2).frame('A').frame('B'),
         {.length = 4},
         9,
         rep('A', 8) + "B",
         nullptr,
         byte_is(kObject + brmk::object_repeat_count, 0, "repeat count")},
        {"$F6 $F0 with $FFFC11 = $20: the sum carries, 256 frames",
         Script().frame('A').cmd(0xF6, 0xF0).frame('B').cmd(0xFC),
         {},
         258,
         "A" + rep('B', 256) + "A",
         seed(0x00200000)},
        {"$F6 $10 with $FFFC11 = $20: 48 frames",
         Script().frame('A').cmd(0xF6, 0x10).frame('B').cmd(0xFC),
         {},
         50,
         "A" + rep('B', 48) + "A",
         seed(0x00200000)},
        {"$F8 5: the entry reached next for 5 frames, the one after for +$13",
         Script().frame('A').cmd(0xF8, 5).frame('B').frame('C'),
         {},
         8,
         "ABBBBBCA"},
        {"$B2 2, a frame, $B0 -2: the frame three times",
         Script().cmd(0xB2, 2).frame('A').cmd(0xB0, 0xFE).frame('B'),
         {},
         4,
         "AAAB",
         nullptr,
         byte_is(kObject + brmk::object_loop_count, 0xFF, "loop counter")},
        {"$FE holds the entry before it", Script().frame('A').frame('B').cmd(0xFE), {}, 5, "ABBBB"},
        {"$FC loops", Script().frame('A').frame('B').cmd(0xFC).frame('C'), {}, 5, "ABABA"},
        {"$F4 6: the step := 6", Script().frame('A').cmd(0xF4, 6).frame('B').frame('C'), {}, 4, "ACAC"},
        {"$F2 with a negative seed word after the step: branch", Script().cmd(0xF2, 4).frame('A').frame('B'), {}, 1,
         "B", seed(0x00004000),
         [](const Result& r) { EXPECT_EQ(ram32(r.final, brmk::random_seed), 0x80000000u); }},
        {"$F2 with a positive seed word: next", Script().cmd(0xF2, 4).frame('A').frame('B'), {}, 1, "A",
         seed(0x00008000)},
        {"$D8 5: its frame word drawn with the origin moved right, its 4 bytes stepped over",
         Script().cmd(0xD8, 5).frame('A').frame('B'),
         {},
         1,
         "A",
         nullptr,
         byte_is(kObject + brmk::object_anim_step + 1, 0, "step"),
         5,
         0},
        {"$D8: the advance steps over 4 bytes",
         Script().cmd(0xD8, 0).frame('A').frame('B'),
         {.script = kScript, .timer = 1},
         2,
         "BA"},
        {"$D6 -3: the origin moved up", Script().cmd(0xD6, 0xFD).frame('A').frame('B'), {}, 1, "A", nullptr, nullptr,
         0, -3},
        {"a branch counts from the command's own entry",
         Script().frame('A').cmd(0xE8, 0xFE).frame('B'),
         {.script = kScript, .step = 2, .timer = 2},
         1,
         "A",
         [](Case& c) { c.ram16(brmk::anim_cond_flags, 0); }},
    });
}

TEST(AnimationStep, ConditionalCommands) {
    // Each condition over a zero, a positive and a negative byte; the other
    // condition bytes hold a value that would give the other answer.
    enum Byte { Flag0, Flag1, Airborne };
    // One row for each command: its code, the byte it tests and the condition under which it
    // branches.
    struct Cond {
        uint8_t code;
        Byte byte;
        // Takes a signed byte, since $80 has to count as -128 for the two comparisons with 0. With
        // an unsigned type "less or equal" would be the same as "zero".
        std::function<bool(int8_t)> taken;
    };
    auto nonzero = [](int8_t v) { return v != 0; };
    auto zero = [](int8_t v) { return v == 0; };
    auto le = [](int8_t v) { return v <= 0; };
    auto gt = [](int8_t v) { return v > 0; };
    const std::vector<Cond> conds = {
        {0xEA, Flag0, nonzero}, {0xE8, Flag0, zero}, {0xE6, Flag1, nonzero}, {0xE4, Flag1, zero},
        {0xE0, Flag0, le},      {0xDE, Flag1, le},   {0xDC, Flag0, gt},      {0xDA, Flag1, gt},
        {0xD2, Flag0, zero},    {0xD0, Flag0, nonzero}, {0xCE, Flag1, zero}, {0xCC, Flag1, nonzero},
        {0xC0, Airborne, nonzero}, {0xBE, Airborne, zero},
    };
    std::vector<Row> rows;
    for (const Cond& cond : conds) {
        // These three values tell the four conditions apart: 0 against 1 separates zero from
        // nonzero, and $80 separates "greater than 0" from "nonzero".
        for (uint8_t v : {0x00, 0x01, 0x80}) {
            const bool taken = cond.taken(static_cast<int8_t>(v));
            // The last of the three values that gives the opposite answer. For "zero" over 1 it is
            // 0, for "greater than 0" over 1 it is $80. Each condition is true for at least one of
            // them and false for another, so the search finds one every time.
            uint8_t other = 0;
            for (uint8_t o : {0x00, 0x01, 0x80})
                if (cond.taken(static_cast<int8_t>(o)) != taken) other = o;
            char name[64];
            std::snprintf(name, sizeof name, "$%02X over $%02X", cond.code, v);
            const Byte b = cond.byte;
            // The command is at step 0, A at 2 and B at 4. A branch of 4 lands on B, and a
            // condition that fails goes on to A.
            rows.push_back({name, Script().cmd(cond.code, 4).frame('A').frame('B'), {}, 1, taken ? "B" : "A",
                            [=](Case& c) {
                                // The tested byte gets v and the other two get the opposite value,
                                // so a handler that read the wrong flag byte, or the whole word,
                                // would pick the wrong frame.
                                c.ram8(brmk::anim_cond_flags, b == Flag0 ? v : other);
                                c.ram8(brmk::anim_cond_flags + 1, b == Flag1 ? v : other);
                                c.ram8(kObject + brmk::object_airborne, b == Airborne ? v : other);
                            }});
        }
    }
    run_rows(rows);
}

TEST(AnimationStep, FieldAndFlagCommands) {
    // Marks the bytes on both sides of the target. A handler that wrote a word or missed by one
    // would change $11 or $22.
    auto neighbours = [](uint32_t at) {
        return [at](Case& c) { c.ram8(at - 1, 0x11).ram8(at, 0x5A).ram8(at + 1, 0x22); };
    };
    // Goes with neighbours() and with_table(), which lay the same two marks around the target. It
    // must be given the same address as they were.
    auto written = [](uint32_t at, uint8_t v) {
        return [=](const Result& r) {
            EXPECT_EQ(ram8(r.final, at), v);
            EXPECT_EQ(ram8(r.final, at - 1), 0x11);
            EXPECT_EQ(ram8(r.final, at + 1), 0x22);
        };
    };
    // Lays nine longword pointers, high byte first, to flag bytes two apart. Entry 2 holds
    // $FFFF4F04, the extended address of kFlagBytes + 4. The odd bytes belong to no entry, so
    // those at +3 and +5 can carry the marks.
    auto with_table = [](Case& c) {
        std::vector<uint8_t> t;
        for (uint32_t i = 0; i < 9; ++i)
            for (int s = 24; s >= 0; s -= 8) t.push_back(static_cast<uint8_t>(ext(kFlagBytes + 2 * i) >> s));
        c.piece_bytes(brmk::anim_flag_table, t);
        c.ram8(kFlagBytes + 3, 0x11).ram8(kFlagBytes + 4, 0x5A).ram8(kFlagBytes + 5, 0x22);
    };
    // The operand of $CA, $C8 and $C6 is an offset from the start of the object, so $30 names this
    // address.
    const uint32_t offset = kObject + 0x30;
    auto one = [](uint8_t code, uint8_t n) { return Script().cmd(code, n).frame('A'); };
    // The rows for $B6 and $B4 start from values with other bits set, since those commands must
    // change bit 6 alone: $81 becomes $C1 and $FF becomes $BF.
    run_rows({
        {"$CA $30: the byte := $FF", one(0xCA, 0x30), {}, 1, "A", neighbours(offset), written(offset, 0xFF)},
        {"$C8 $30: the byte := 0", one(0xC8, 0x30), {}, 1, "A", neighbours(offset), written(offset, 0x00)},
        {"$C6 $30: the byte := 1", one(0xC6, 0x30), {}, 1, "A", neighbours(offset), written(offset, 0x01)},
        {"$F0 2: flag entry 2 := $FF", one(0xF0, 2), {}, 1, "A", with_table, written(kFlagBytes + 4, 0xFF)},
        {"$EE 2: flag entry 2 := 1", one(0xEE, 2), {}, 1, "A", with_table, written(kFlagBytes + 4, 0x01)},
        {"$EC 2: flag entry 2 := 0", one(0xEC, 2), {}, 1, "A", with_table, written(kFlagBytes + 4, 0x00)},
        {"$D4 $5A: the piece selector", one(0xD4, 0x5A), {}, 1, "A", neighbours(kObject + brmk::object_piece_select),
         written(kObject + brmk::object_piece_select, 0x5A)},
        {"$C4 7: the state byte", one(0xC4, 7), {}, 1, "A", neighbours(kObject + brmk::object_state),
         written(kObject + brmk::object_state, 7)},
        {"$C2 9: the player's byte +$95", one(0xC2, 9), {}, 1, "A", neighbours(kObject + brmk::player_script_byte),
         written(kObject + brmk::player_script_byte, 9)},
        {"$B6: bit 6 of +$5A set", one(0xB6, 0), {}, 1, "A",
         [](Case& c) { c.ram8(kObject + brmk::object_anim_bits, 0x81); },
         byte_is(kObject + brmk::object_anim_bits, 0xC1, "+$5A")},
        {"$B4: bit 6 of +$5A cleared", one(0xB4, 0), {}, 1, "A",
         [](Case& c) { c.ram8(kObject + brmk::object_anim_bits, 0xFF); },
         byte_is(kObject + brmk::object_anim_bits, 0xBF, "+$5A")},
    });
}

TEST(AnimationStep, SpawnAndSoundCommands) {
    // Compares the whole list of requests, so an extra sound or a wrong order fails too, and an
    // empty list demands silence. The default shake of -1 leaves the shake index unchecked.
    auto sounds = [](std::vector<uint16_t> want, int16_t shake = -1) {
        return [=](const Result& r) {
            std::vector<uint16_t> got;
            // Only the low word of D0 is the effect number. The high word may still hold part of
            // the caller's marked value.
            for (const auto& j : journal_at(r, kSound)) got.push_back(static_cast<uint16_t>(j.regs.D[0]));
            EXPECT_EQ(got, want);
            if (shake >= 0) {
                EXPECT_EQ(ram16(r.final, brmk::shake_index_b), shake);
            }
        };
    };
    auto option = [](uint8_t v) { return [v](Case& c) { c.ram8(brmk::sound_option, v); }; };
    auto one = [](uint8_t code, uint8_t n) { return Script().cmd(code, n).frame('A'); };
    // The $AE row uses the same script and a timer of 2. A new script would copy the header's
    // height of $20 over the 21 laid in the setup, and the spawn height would no longer come from
    // it.
    run_rows({
        {"$AE 7: kind 4, type 7 at X and Y less half the height, D0, D3 and D6 kept",
         one(0xAE, 7),
         {.script = kScript, .timer = 2},
         1,
         "A",
         [](Case& c) { c.ram16(kObject + brmk::object_height, 21); },
         [](const Result& r) {
             const auto spawn = journal_at(r, kSpawn);
             ASSERT_EQ(spawn.size(), 1u);
             // Kind and type share one word, the kind 4 in the high byte and the operand 7 in the
             // low byte.
             EXPECT_EQ(spawn[0].regs.D[0] & 0xFFFF, 0x0407u);
             EXPECT_EQ(spawn[0].regs.D[3] & 0xFFFF, static_cast<uint32_t>(kX));
             // Half of 21 is rounded down to 10, so the spawn is asked for at Y = 50 - 10 = 40.
             EXPECT_EQ(spawn[0].regs.D[6] & 0xFFFF, static_cast<uint32_t>(kY - 10));
             const auto drawn = journal_at(r, kInterpreter);
             ASSERT_EQ(drawn.size(), 1u);
             EXPECT_EQ(drawn[0].regs.D[3], 0x33333333u);
             EXPECT_EQ(drawn[0].regs.D[6], 0x66666666u);
         }},
        {"$AC $21: effect $21, the low word of D0 kept", one(0xAC, 0x21), {}, 1, "A", nullptr, sounds({0x21}), 0, 0,
         0xFFFF},
        {"$AA $21 with sound_option 0: no sound", one(0xAA, 0x21), {}, 1, "A", option(0), sounds({})},
        {"$AA $21 with sound_option 1", one(0xAA, 0x21), {}, 1, "A", option(1), sounds({0x21}), 0, 0, 0xFFFF},
        {"$AA $21 with sound_option 2: no sound", one(0xAA, 0x21), {}, 1, "A", option(2), sounds({})},
        {"$BC: effect 57, shake 16", one(0xBC, 0), {}, 1, "A", nullptr, sounds({57}, 16)},
        {"$BA: effect 57, shake 27", one(0xBA, 0), {}, 1, "A", nullptr, sounds({57}, 27)},
        {"$B8: effect 57, shake 32", one(0xB8, 0), {}, 1, "A", nullptr, sounds({57}, 32)},
    });
}

TEST(AnimationStep, IdleCountdown) {
    const Script one = Script().frame('A');
    // Checks the idle count after the last call and how often the random step was entered. The
    // second figure separates a roll that steps the seed first from one that uses it as it stands.
    auto rolled = [](uint8_t want, size_t random_calls) {
        return [=](const Result& r) {
            EXPECT_EQ(ram8(r.final, kObject + brmk::object_idle_count), want);
            EXPECT_EQ(journal_at(r, kRandom).size(), random_calls);
        };
    };
    // With bit 4 of $FFFC10 set the random step runs first: a stand-in that
    // spoils D0 and leaves the seed, so the roll reads the seed laid here.
    auto stepped = [](uint32_t v) {
        return [v](Case& c) {
            c.ram32(brmk::random_seed, v);
            c.stand_in(kRandom, bench::StandInKind::Registers, junk_d0());
            c.bypass.push_back(kRandom);
        };
    };
    // The count is decremented first and rolled when the result is negative as a byte. $80 becomes
    // $7F and is kept, while $82 becomes $81 and is rolled. The roll takes the low seven bits plus
    // 75: $34 is 52 and gives 127, $37 is 55 and gives 130, $10 is 16 and gives 91. Since 130 is
    // $82, the call after such a roll rolls again, which is why the last row sees two random
    // steps.
    run_rows({
        {"5 counts down to 4", one, {.idle = 5}, 1, "A", seed(0x10000000), rolled(4, 0)},
        {"$80 counts down to $7F", one, {.idle = 0x80}, 1, "A", seed(0x10000000), rolled(0x7F, 0)},
        {"0 passes 0: (word $FFFC12 & $7F) + 75", one, {.idle = 0}, 1, "A", seed(0x00001234), rolled(127, 0)},
        {"the lowest roll, 75", one, {.idle = 0}, 1, "A", seed(0x00000080), rolled(75, 0)},
        {"the highest roll, 202", one, {.idle = 0}, 1, "A", seed(0x000000FF), rolled(202, 0)},
        {"bit 4 of $FFFC10 set: one random step first, D0 kept", one, {.idle = 0}, 1, "A", stepped(0x10000037),
         rolled(130, 1)},
        {"130 ($82) is negative after the next decrement and rolled again", one, {.idle = 0x82}, 1, "A",
         stepped(0x10000010), rolled(91, 1)},
        {"a roll of 130 in each of two calls", one, {.idle = 0}, 2, "AA", stepped(0x10000037), rolled(130, 2)},
    });
}

// ---------------------------------------------------------------------------
// Through the interpreter itself.

// A one-piece list: slot byte 0, piece $012340, attribute 0, 8 x 8.
std::vector<uint8_t> one_piece_list(uint32_t piece = 0x012340) {
    // The piece address takes three bytes, high byte first: 01 23 40. The word $FFFC closes the
    // list, as it does every list laid in these tests.
    return {0x00, static_cast<uint8_t>(piece >> 16), static_cast<uint8_t>(piece >> 8), static_cast<uint8_t>(piece),
            0x00, 0x00, 0x00, 0x00, 0xFF, 0xFC};
}

Case drawn_case(const std::string& name, const Script& s, const Obj& o, int calls,
                const std::vector<uint8_t>& list = one_piece_list()) {
    Case c;
    c.name = name;
    c.piece_bytes(kScript, s.bytes());
    c.piece_bytes(kScript + frame_offset('A'), list);
    lay_object(c, o);
    // The interpreter writes its records from this pointer onwards and moves it, so it has to be
    // laid before the first call. Its final value tells how many records were taken.
    c.ram16(brmk::display_attr_word, 0xFFFF).ram32(brmk::display_record_ptr, ext(kRecord0));
    for (int i = 0; i < calls; ++i) c.call(kStep, step_in());
    return c;
}

// The count falls before the list is drawn, so a value of 8 is seen as 7 on the first draw and 0
// on the eighth. A value of 1 is already 0 at its only draw.
TEST(AnimationStep, HighlightCountsDownOnceADraw) {
    const struct {
        const char* name;
        uint8_t highlight;
        int calls;
        std::vector<uint16_t> attrs;
        uint8_t after;
    } rows[] = {
        {"+$29 = 8: highlighted at 7, 6, 5 and 4, not at 3, 2, 1 and 0", 8, 8,
         {0x6000, 0x6000, 0x6000, 0x6000, 0, 0, 0, 0}, 0},
        {"+$29 = 1: 0 before the list, no highlight", 1, 1, {0}, 0},
        {"negative: not counted", 0xFE, 1, {0x6000}, 0xFE},
    };
    for (const auto& row : rows) {
        Case c = drawn_case(row.name, Script().frame('A'), {.highlight = row.highlight}, row.calls);
        c.ram16(brmk::frame_counter, 1);  // the steady blink's bit (the calls end before the blank)
        const Result r = benchtest::expect_case(c);
        // The distance the pointer moved, in records of 18 bytes, is the number of draws. It must
        // be right before the loop below reads one attribute word, at +10, from each record.
        ASSERT_EQ((ram32(r.final, brmk::display_record_ptr) - ext(kRecord0)) / 18, row.attrs.size()) << row.name;
        for (size_t i = 0; i < row.attrs.size(); ++i)
            EXPECT_EQ(ram16(r.final, kRecord0 + 18 * static_cast<uint32_t>(i) + 10), row.attrs[i])
                << row.name << ": draw " << i;
        EXPECT_EQ(ram8(r.final, kObject + brmk::object_highlight), row.after) << row.name;
    }
}

// A frame follows the command, so a step that carried on after the deletion would draw it and take
// a record.
TEST(AnimationStep, DeletionReturnsAtOnceWithoutDrawing) {
    Case c = drawn_case("$FA", Script().cmd(0xFA).frame('A'), {}, 1);
    c.stand_in(kDelete, bench::StandInKind::Return);
    c.bypass = {kDelete};
    c.expect = {{"a7_balance", 0}, {"clobbers", {"d1", "d5", "a3", "a4"}}};
    const Result r = benchtest::expect_case(c);
    // The deletion is the only routine journalled here, and the single entry shows that it was
    // asked for once.
    ASSERT_EQ(r.journal.size(), 1u);
    EXPECT_EQ(r.journal[0].at, kDelete);
    EXPECT_EQ(r.journal[0].regs.A[0], ext(kObject));
    // With the real interpreter in place, a draw of frame 'A' would have moved this pointer by 18.
    EXPECT_EQ(ram32(r.final, brmk::display_record_ptr), ext(kRecord0)) << "no record taken";
}

TEST(AnimationStep, ErrorTrapHoldsTheGameAndKeepsItsFrames) {
    // $D8 and $D6 with a negative frame word, and display-list command 43
    // drawn for an object without a link: the trap reports, again and
    // again, while the frames go on.
    const struct {
        const char* name;
        Script script;
        std::vector<uint8_t> list;
        // The shift expected in the origin when the trap is reached. For $D8 5 with a negative
        // frame word it is 5 in both directions.
        int dx, dy;
    } rows[] = {
        {"$D8 5 with a negative frame word: the origin moved down as well", Script().cmd(0xD8, 5).w(0x8000),
         one_piece_list(), 5, 5},
        {"$D6 -3 with a negative frame word", Script().cmd(0xD6, 0xFD).w(0xFFFF), one_piece_list(), 0, -3},
        {"command 43 without a link", Script().frame('A'), {0xFF, 0x54, 32, 16, 0, 8, 0, 0, 0xFF, 0xFC}, 0, 0},
    };
    for (const auto& row : rows) {
        Case c = drawn_case(row.name, row.script, {}, 1, row.list);
        // The trap does not return, so reaching this limit is the expected end of the case and not
        // a failure. It also leaves enough kept frames for the comparison below.
        c.frame_limit = 4;
        c.keep_frames = true;
        c.expect = {{"end", "frame_limit"}};
        const Result r = benchtest::expect_case(c);
        EXPECT_EQ(r.frames, 4) << c.name << ": the host keeps its frames";
        // The run may be cut off in the trap's own loop or in the report routine it calls, so
        // either address is accepted.
        EXPECT_TRUE(r.stop_routine == kTrap || r.stop_routine == kEmptyReport)
            << c.name << std::hex << ": stopped in $" << r.stop_routine;
        EXPECT_EQ(ram32(r.final, brmk::routine_hook), 0x0C5B52u) << c.name;
        // The origin was computed before the trap was entered, and the trap must leave it in A3
        // and A4. The registers are read at the point where the run was stopped.
        EXPECT_EQ(r.cpu.A[3], static_cast<uint32_t>(kX + 128 + row.dx)) << c.name;
        EXPECT_EQ(r.cpu.A[4], static_cast<uint32_t>(kY + 144 + row.dy)) << c.name;
        // Nothing changes from one frame in the trap to the next but what the
        // vertical blank keeps.
        ASSERT_GE(r.frame_ends.size(), 3u);
        // The first kept frame is passed over, because the step and the entry into the trap fall
        // before its end. The next two lie wholly inside the trap.
        const auto& a = r.frame_ends[1].ram;
        const auto& b = r.frame_ends[2].ram;
        // All 64 KB are compared byte by byte. The two bytes of the frame counter are the only
        // ones allowed to differ, since the vertical blank goes on counting.
        for (uint32_t i = 0; i < 0x10000; ++i) {
            const uint32_t at = 0xFF0000 + i;
            if (at == brmk::frame_counter || at == brmk::frame_counter + 1) continue;
            EXPECT_EQ(a[i], b[i]) << c.name << std::hex << ": $" << at;
        }
        // Even in the row where the interpreter had begun a list before the error, no record may
        // have been taken.
        EXPECT_EQ(ram32(r.final, brmk::display_record_ptr), ext(kRecord0)) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Against the floor: the step's timers, repeat and advance over random
// scripts of frames and timer commands.

TEST(AnimationStep, TimersRepeatAndAdvanceAgreeWithTheFloor) {
    // A fixed seed makes the same 24 scripts on every run, so a failing case can be found again by
    // its name. An added or reordered rng() call changes all the scripts after it.
    std::mt19937 rng(37);
    for (uint64_t s = 1; s <= 24; ++s) {
        Script script;
        // The first entry is a plain frame. $FC and the wrap at the script's end both come back to
        // it, so no script can run round through commands without ever drawing.
        script.frame('A');
        // Offsets at which an entry begins. The starting step is drawn from these, because $D8 and
        // $D6 take up two words and an arbitrary even offset could fall on the second.
        std::vector<uint16_t> starts = {0};
        // Between 3 and 8 entries, the opening frame included.
        const int n = 3 + static_cast<int>(rng() % 6);
        for (int i = 1; i < n; ++i) {
            starts.push_back(static_cast<uint16_t>(script.entries.size()));
            // Drawn before the switch even when the entry has no frame, so each pass uses up this
            // random number whatever the case.
            const char f = static_cast<char>('A' + rng() % 6);
            switch (rng() % 8) {
                case 0: script.cmd(0xF8, static_cast<uint8_t>(rng() % 6)); break;
                case 1: script.cmd(0xF6, static_cast<uint8_t>(rng())); break;
                case 2: script.cmd(0xE2, static_cast<uint8_t>(rng() % 4)); break;
                case 3: script.cmd(0xD8, static_cast<uint8_t>(rng())).frame(f); break;
                case 4: script.cmd(0xD6, static_cast<uint8_t>(rng())).frame(f); break;
                case 5: script.cmd(0xFC); break;
                default: script.frame(f); break;
            }
        }
        // About a third of the scripts get a length of their own. It is at least 2, which keeps
        // the opening frame inside the script, and it may be odd or cut an entry in two.
        if (rng() % 3 == 0) script.len(static_cast<int>(2 + rng() % script.entries.size()));
        Case c;
        c.name = "random script " + std::to_string(s);
        c.random_seed = s;
        c.piece_bytes(kScript, script.bytes());
        c.stand_in(kInterpreter, bench::StandInKind::Return);
        c.bypass = {kInterpreter};
        // About half of the objects already hold the script and go on with the timer and repeat
        // count given here. The others meet it as new, which resets both but keeps the step. The
        // lengths include 0, the 256-call case.
        Obj o{.script = rng() % 2 ? kScript : 0,
              .step = starts[rng() % starts.size()],
              .timer = static_cast<uint8_t>(rng() % 4),
              .length = static_cast<uint8_t>(rng() % 5),
              .repeat = static_cast<uint8_t>(rng() % 3),
              .idle = static_cast<uint8_t>(rng()),
              .highlight = static_cast<uint8_t>(rng())};
        lay_object(c, o);
        for (int i = 0; i < 40; ++i) c.call(kStep, step_in());
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_EQ(cmp.translated.end, bench::End::Returned) << c.name;
        // Every one of the 40 calls must draw exactly once, whichever commands it passed on the
        // way.
        EXPECT_EQ(journal_at(cmp.translated, kInterpreter).size(), 40u) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Five objects over 300 frames: the object loop's draw step played by the
// case's calls (each object's update leaves its condition bytes, then the
// animation step), then the sprite table build.

constexpr int kFlowFrames = 300;
constexpr int kFlowObjects = 5;

// The objects are $100 bytes apart and the scripts below $200 apart, which leaves room for the
// lists of A, B and C at +$100, +$120 and +$140 of each script.
uint32_t flow_object(int i) { return 0xFF4000 + 0x100u * static_cast<uint32_t>(i); }
uint32_t flow_script(int i) { return 0x1FE000 + 0x200u * static_cast<uint32_t>(i); }
// Each object and frame has its own address: object 2 showing B uses $0A2100. A record's piece
// address is therefore enough to tell which object drew which frame.
uint32_t flow_piece(int i, char f) { return 0x0A0000u + (static_cast<uint32_t>(i) << 12) + (static_cast<uint32_t>(f - 'A') << 8); }

// The five scripts and their frame lengths:
// 0 loops A, B, C (4 frames each);
// 1 shows B while condition byte 0 is set, else A, chosen every frame;
// 2 repeats A (twice 3 frames), then B (3 frames);
// 3 plays effect $21 entering B and effect 57 (shake 16) entering C, 5 frames each;
// 4 shows A for two passes of a counted loop, B with the origin moved right
//   by 8, then plays $2A (sound_option 1) and holds C for 10 frames.
const Script kFlowScripts[kFlowObjects] = {
    Script().frame('A').frame('B').frame('C').cmd(0xFC),
    Script().cmd(0xEA, 6).frame('A').cmd(0xFC).frame('B').cmd(0xFC),
    Script().cmd(0xE2, 2).frame('A').frame('B').cmd(0xFC),
    Script().frame('A').cmd(0xAC, 0x21).frame('B').cmd(0xBC).frame('C').cmd(0xFC),
    Script().cmd(0xB2, 1).frame('A').cmd(0xB0, 0xFE).cmd(0xD8, 8).frame('B').cmd(0xAA, 0x2A).cmd(0xF8, 10).frame('C').cmd(0xFC),
};
// Object 1 has length 1, so it evaluates its condition again on every frame. The other lengths set
// the periods that flow_state works with.
constexpr uint8_t kFlowLengths[kFlowObjects] = {4, 1, 3, 5, 2};
// Objects 0 and 4 share one value and objects 1 and 3 another, so the table build is given equal
// as well as different buckets.
constexpr uint16_t kBuckets[kFlowObjects] = {0x32C8, 0x34C8, 0x36C8, 0x34C8, 0x32C8};

// True on frames 0 to 2 of every seven. The test uses it to set the condition byte and flow_state
// to predict the frame, so both follow the same pattern.
bool flow_condition(int f) { return f % 7 < 3; }

// What object i shows on frame f, its step, timer and one more field.
struct FlowState {
    // The state after the object's step on that frame, as the snapshot at the end of the frame
    // shows it. The timer has just been reloaded on the first frame of an entry, so it starts at
    // the full length.
    char frame;
    uint16_t step;
    uint8_t timer;
    int dx = 0;
};
// Works out the expected state from the frame number alone, without carrying anything from frame
// to frame. An object that slips by one frame therefore keeps failing from that point on.
FlowState flow_state(int i, int f) {
    switch (i) {
        case 0: {
            // On frame 5 this gives 5 / 4 = 1, so B at step 2 with the timer at 3.
            const int e = f / 4 % 3;
            return {static_cast<char>('A' + e), static_cast<uint16_t>(2 * e), static_cast<uint8_t>(4 - f % 4)};
        }
        case 1:
            // The branch at step 0 with operand 6 goes to B at step 6; otherwise A at step 2 is
            // next. Both are followed by $FC, which brings the step back to the condition.
            return flow_condition(f) ? FlowState{'B', 6, 1} : FlowState{'A', 2, 1};
        case 2: {
            // The period is 2 * 3 frames of A and 3 of B. On frame 4 it is the second round of A,
            // with the timer at 2.
            const int p = f % 9;
            return p < 6 ? FlowState{'A', 2, static_cast<uint8_t>(3 - p % 3)}
                         : FlowState{'B', 4, static_cast<uint8_t>(3 - p % 3)};
        }
        case 3: {
            // Five frames for each of A, B and C. A sound command sits between them, so the frames
            // lie 4 bytes apart, at steps 0, 4 and 8.
            const int p = f % 15;
            return {static_cast<char>('A' + p / 5), static_cast<uint16_t>(4 * (p / 5)), static_cast<uint8_t>(5 - p % 5)};
        }
        default: {
            // The period is 4 frames of A in two passes, 2 of B and 10 of C. The step for B is 6,
            // that of its $D8 command, and C is at 14 behind the sound and timer commands.
            const int p = f % 16;
            if (p < 4) return {'A', 2, static_cast<uint8_t>(2 - p % 2)};
            if (p < 6) return {'B', 6, static_cast<uint8_t>(2 - p % 2), 8};
            return {'C', 14, static_cast<uint8_t>(10 - (p - 6))};
        }
    }
}

TEST(AnimationFlow, FiveObjectsOverThreeHundredFrames) {
    Case c;
    c.name = "five objects, 300 frames";
    c.piece_asm(brmk::record_bucket_code_rom, spritefix::kBucketRoutine);
    // Stands for the object's own update: it stores one word, so condition byte 0 comes from the
    // high half of D1.w and byte 1 from the low half.
    c.piece_asm(kSetFlags, "        move.w  d1,(anim_cond_flags).w\n        rts\n");
    c.stand_in(kSound, bench::StandInKind::Registers, junk_d0());
    c.stand_in(kDmaQueue, bench::StandInKind::Return);
    c.bypass = {kSound, kDmaQueue};
    // The sound option has to be 1 here, or object 4's $AA command would request nothing and the
    // list of sounds at the end would not match.
    c.ram16(brmk::sprite_tile_offset, 64).ram16(brmk::display_attr_word, 0xFFFF).ram8(brmk::sound_option, 1);
    for (int i = 0; i < kFlowObjects; ++i) {
        c.piece_bytes(flow_script(i), kFlowScripts[i].bytes());
        for (char f : {'A', 'B', 'C'}) {
            // Direct-mode pieces (slot byte $60), one 8 x 8 cell at the origin.
            const uint32_t p = flow_piece(i, f);
            c.piece_bytes(flow_script(i) + frame_offset(f), {0x60, static_cast<uint8_t>(p >> 16),
                                                             static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 0x20,
                                                             0x00, 0x00, 0x00, 0xFF, 0xFC});
        }
        const uint32_t o = flow_object(i);
        // Each object has its own position, so a record filled from the wrong object shows in X
        // and in Y.
        c.ram16(o + brmk::object_x, static_cast<uint16_t>(40 * i)).ram16(o + brmk::object_y, static_cast<uint16_t>(20 + i));
        c.ram8(o + brmk::object_facing_x, 0xFF).ram8(o + brmk::object_facing_y, 0xFF);
        c.ram8(o + brmk::object_space, 0x80).ram16(o + brmk::object_bucket, kBuckets[i]);
        c.ram8(o + brmk::object_frame_length, kFlowLengths[i]).ram8(o + brmk::object_idle_count, 0x40);
        c.ram32(o + brmk::object_anim_script, flow_script(i));
        // Falls by 8 from object to object: 324 for object 0 and 292 for object 4. The loop below
        // passes the same number in D0.
        c.ram16(o + brmk::object_slot_word, static_cast<uint16_t>(76 + 8 * (31 - i)));
    }
    // This case lays no record pointer by hand, unlike drawn_case, so the reset has to come before
    // the first draw.
    c.call(kReset);
    for (int f = 0; f < kFlowFrames; ++f) {
        // Waiting first ties each round of calls to one frame. Within the round the order matters:
        // the condition bytes are set before the step that reads them, and the build comes after
        // all five objects have drawn.
        c.call(kFrameWait);
        for (int i = 0; i < kFlowObjects; ++i) {
            bench::Registers update;
            // $0100 sets byte 0 and clears byte 1, $0001 does the reverse. The flags are shared,
            // so they are written again before every object's step.
            update.d[1] = i == 1 && flow_condition(f) ? 0x0100u : 0x0001u;  // byte 0 only for object 1
            c.call(kSetFlags, update);
            bench::Registers in;
            in.a[0] = ext(flow_object(i));
            in.a[1] = flow_script(i);
            in.d[0] = 76u + 8u * (31u - static_cast<uint32_t>(i));
            c.call(kStep, in);
        }
        c.call(kBuild);
    }
    // Two frames more than the loop needs, so that the limit does not cut off the last rounds.
    c.frame_limit = kFlowFrames + 2;
    c.keep_frames = true;
    const Result r = benchtest::expect_case(c);
    ASSERT_GE(r.frame_ends.size(), static_cast<size_t>(kFlowFrames));

    for (int f = 0; f < kFlowFrames; ++f) {
        const bench::Memories& m = r.frame_ends[static_cast<size_t>(f)];
        // A counter of f + 1 confirms that snapshot f belongs to round f. All the checks below
        // rely on this, so a mismatch ends the test.
        ASSERT_EQ(ram16(m, brmk::frame_counter), f + 1) << "frame " << f;
        ASSERT_EQ(ram32(m, brmk::display_record_ptr), ext(kRecord0)) << "frame " << f << ": the build ran";
        // The bucket word of the sixth record, one past the last object's, must be 0.
        EXPECT_EQ(ram16(m, kRecord0 + 18 * kFlowObjects + 16), 0) << "frame " << f << ": the list's end";
        for (int i = 0; i < kFlowObjects; ++i) {
            const FlowState s = flow_state(i, f);
            const uint32_t o = flow_object(i), rec = kRecord0 + 18u * static_cast<uint32_t>(i);
            EXPECT_EQ(ram16(m, o + brmk::object_anim_step), s.step) << "frame " << f << " object " << i;
            EXPECT_EQ(ram8(m, o + brmk::object_frame_timer), s.timer) << "frame " << f << " object " << i;
            // The piece address names both object and frame, so this one comparison shows that
            // record i came from object i and holds the frame expected.
            EXPECT_EQ(ram32(m, rec + 6), flow_piece(i, s.frame)) << "frame " << f << " object " << i;
            // For object 4 showing B this is 160 + 128 + 8 = 296. On its other frames it is 288,
            // so the shift must apply to that one frame only.
            EXPECT_EQ(static_cast<int16_t>(ram16(m, rec)), 40 * i + 128 + s.dx) << "frame " << f << " object " << i;
            EXPECT_EQ(static_cast<int16_t>(ram16(m, rec + 2)), 20 + i + 144) << "frame " << f << " object " << i;
            EXPECT_EQ(ram16(m, rec + 12), 0xFFFF) << "frame " << f << " object " << i;
            EXPECT_EQ(ram16(m, rec + 16), kBuckets[i]) << "frame " << f << " object " << i;
        }
        // The count is 2 during the first round of A and 1 during the second, and it is down to 0
        // while B is shown.
        EXPECT_EQ(ram8(m, flow_object(2) + brmk::object_repeat_count), f % 9 < 3 ? 2 : f % 9 < 6 ? 1 : 0) << "frame " << f;
        // Loaded with 1, the counter reaches 0 for the second pass and $FF when the loop ends. It
        // stays there until the script starts again 16 frames later.
        EXPECT_EQ(ram8(m, flow_object(4) + brmk::object_loop_count), f % 16 < 2 ? 1 : f % 16 < 4 ? 0 : 0xFF)
            << "frame " << f;
    }
    // The sound requests: $21 and 57 from object 3 on entering B and C,
    // $2A from object 4 on entering C.
    std::vector<std::pair<int, uint16_t>> want, got;
    // Object 3 steps before object 4, so its request must come first when both fall on one frame.
    // On frame 70 the order is 57, then $2A; on frame 230 it is $21, then $2A.
    for (int f = 0; f < kFlowFrames; ++f) {
        if (f % 15 == 5) want.push_back({f, 0x21});
        if (f % 15 == 10) want.push_back({f, 57});
        if (f % 16 == 6) want.push_back({f, 0x2A});
    }
    for (const auto& j : journal_at(r, kSound)) got.push_back({j.frame, static_cast<uint16_t>(j.regs.D[0])});
    EXPECT_EQ(got, want);
    // Left by object 3's $BC command, which last runs on frame 295.
    EXPECT_EQ(ram16(r.final, brmk::shake_index_b), 16);
}

}  // namespace
