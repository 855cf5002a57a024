// The flow comparison and the fixture cartridge: a fault laid into the
// floor's play of the first flow at a chosen frame shows that the frame by
// frame comparison sees it and describes it; the level loop plays on past
// the dispatcher's runaway limit; the builder refuses data over
// the program's code; the interrupt vectors lead where the translated game
// takes its interrupts; the data the program runs as code or reads as its
// records lies in the image as it must. And the reach's own rules: the list of unreached
// entries, read and held against what the flows entered, and the flows'
// result files. (The flows themselves are fixture_flows_test: flows/.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "fixture_cartridge.h"
#include "fixture_flow.h"
#include "flow_reach.h"
#include "flow_unlaid.h"
#include "recomp_dispatch.h"

namespace {

using fixtureflow::Options;
using fixtureflow::Play;

Options flow_options(bool floor) {
    Options o;
    o.floor = floor;
    o.script = BRMK_FLOW_SCRIPT;
    return o;
}

// One work-RAM byte changed in the floor's run at the end of a frame in the
// logo: the comparison reports that frame, the RAM as what differs, and the
// byte.
TEST(FixtureFlow, AByteChangedInTheFloorIsReportedAtItsFrame) {
    constexpr int kFaultFrame = 150;
    const uint32_t at = brmk::frame_counter + 1;
    Options o = flow_options(true);
    o.frames = kFaultFrame + 2;
    o.fault_frame = kFaultFrame;
    o.fault_addr = at;
    o.fault_xor = 0x40;
    o.capture_frame = kFaultFrame;
    Options a = flow_options(false);
    a.frames = kFaultFrame + 2;
    a.capture_frame = kFaultFrame;
    const Play t = fixtureflow::play(a);
    const Play f = fixtureflow::play(o);
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(fixtureflow::first_difference(t, f), kFaultFrame);
    ASSERT_TRUE(t.captured && f.captured);
    const std::vector<std::string> lines = fixtureflow::describe(kFaultFrame, t, f, *t.captured, *f.captured);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("frame 150: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("differing: ram"), std::string::npos) << lines[0];
    std::string ram;
    for (const std::string& l : lines)
        if (l.rfind("work RAM: ", 0) == 0) ram = l;
    char byte[64];
    std::snprintf(byte, sizeof byte, " $%06X $", at);
    EXPECT_NE(ram.find("work RAM: 1 bytes differ"), std::string::npos) << ram;
    EXPECT_NE(ram.find(byte), std::string::npos) << ram;
}

// The level loop is a loop of jumps: its head and its frame body jump to
// each other every frame, in one dispatcher frame that never returns while
// the level is played. The game fiber gives control back every frame (its
// frame wait polls), and each time it does, the dispatcher's runaway count
// starts again. With the limit lowered to 200 dispatches once level play
// has begun (the game's own chains between two yields stay well below it),
// the first flow plays more level frames in one stay than the limit, twice
// as many dispatches.
TEST(FixtureFlow, TheLevelLoopPlaysPastTheRunawayLimit) {
    constexpr uint32_t kLimit = 200;
    Options o = flow_options(false);
    o.frames = 3000;
    o.each_frame = [](int) {
        if (g_ram[brmk::presentation_state & 0xFFFF] == 1) g_recomp_runaway_dispatches = kLimit;
    };
    const Play p = fixtureflow::play(o);
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.frames.size(), static_cast<size_t>(o.frames));
    // The most level frames played in one stay in the level: each is two
    // dispatches, head to body and body to head.
    int most = 0, stay = 0;
    for (size_t i = 1; i < p.frames.size(); ++i) {
        const fixtureflow::FrameEnd& f = p.frames[i];
        if (f.presentation != 1 || f.level_number == 0) {
            stay = 0;
            continue;
        }
        stay += f.loop_frames != p.frames[i - 1].loop_frames;
        most = std::max(most, stay);
    }
    EXPECT_GT(most, static_cast<int>(kLimit)) << most << " level frames in one stay";
}

// The builder refuses data over code of the program image, which is how an
// entry that a subsystem builds leaves the not-built list.
TEST(FixtureCartridge, RefusesDataOverTheProgramsCode) {
    bench::Case c;
    c.piece_bytes(0x000200, {0x4E, 0x71});  // over the reset entry's first instruction
    std::string error;
    EXPECT_FALSE(fixturecart::lay(c, &error));
    EXPECT_EQ(error, "the fixture's data at $000200 covers code of the program image");
}

// The exception vectors lead to the game's RAM jump slots, through which the
// translated game takes its interrupts, so the floor in force-interpret
// mode, which takes them from the vectors, runs the same handlers.
TEST(FixtureCartridge, InterruptVectorsLeadToTheRamJumpSlots) {
    std::string error;
    const std::vector<uint8_t> image = fixturecart::image(&error);
    ASSERT_EQ(image.size(), 0x200000u) << error;
    auto long_at = [&image](uint32_t a) {
        return static_cast<uint32_t>(image[a] << 24 | image[a + 1] << 16 | image[a + 2] << 8 | image[a + 3]);
    };
    EXPECT_EQ(long_at(0x000004), 0x000200u) << "reset";
    EXPECT_EQ(long_at(0x000070) & 0xFFFFFF, brmk::ram_hblank_vector) << "level 4";
    EXPECT_EQ(long_at(0x000078) & 0xFFFFFF, brmk::ram_vblank_vector) << "level 6";
}

// Every message the game's code opens by its descriptor's address (and the
// special levels' opening messages, through their table) is laid in the
// window's form: the seven header bytes, the text selector and what it
// selects (the text to its zero byte; an end script's long before it; a
// list of text addresses to its negative end mark, each text laid), with a
// box the window's set-up accepts: at least 10 wide with a graphic; at
// least 10 high with the graphic beside the text, 13 with it above; at most
// 512 cells, 836 for the map's message, which map mode shows.
TEST(FixtureCartridge, EveryMessageTheGameOpensIsLaid) {
    bench::Case c;
    std::string error;
    ASSERT_TRUE(fixturecart::lay(c, &error)) << error;
    std::vector<int> laid(0x200000, -1);
    for (const bench::Piece& piece : c.image)
        for (size_t i = 0; i < piece.bytes.size() && piece.at + i < laid.size(); ++i)
            laid[piece.at + i] = piece.bytes[i];
    auto long_at = [&laid](uint32_t a) {
        uint32_t v = 0;
        for (uint32_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint32_t>(laid[a + i] & 0xFF);
        return v;
    };
    // The text from `at` is laid to its zero byte.
    auto text_laid = [&laid](uint32_t at) {
        for (uint32_t a = at; a < laid.size() && a < at + 0x400; ++a) {
            if (laid[a] < 0) return false;
            if (laid[a] == 0) return true;
        }
        return false;
    };
    std::vector<uint32_t> messages = {
        brmk::pause_message,          brmk::map_message,             brmk::level_leave_message,
        brmk::password_message,       brmk::password_rejected_message, brmk::end_message_usual,
        brmk::end_message_alt,        brmk::ending1_message,         brmk::ending1_message_hidden,
        brmk::ending2_message,        brmk::ending3_message,         brmk::level_end_message_a,
        brmk::level_end_message_b,    brmk::level_end_message_c,     brmk::opening_message_header,
        brmk::opening_message_level46, brmk::release_message,        brmk::fuel_empty_message,
        brmk::fuel_pack_message,      brmk::jump_item_message,       brmk::lift_pack_message,
        brmk::station_message,        brmk::capacity_message,        brmk::power_up_message,
        brmk::held_weapon_message,    brmk::extra_life_message,      brmk::follower_message,
        brmk::level_item_message,     brmk::four_set_message,        brmk::single_piece_message_a,
        brmk::single_piece_message_b, brmk::seven_set_first_message, brmk::seven_set_more_message,
        brmk::seven_set_done_message, brmk::five_set_first_message,  brmk::five_set_more_message,
        brmk::five_set_done_message,  brmk::first_catch_message,     brmk::collect_message_123,
        brmk::collect_message_121,    brmk::shield_message_a,        brmk::shield_message_b,
        brmk::carrier_message,
    };
    for (uint32_t k = 0; k < 4; ++k) {
        ASSERT_GE(laid[brmk::opening_message_table + 4 * k + 3], 0) << "opening message table entry " << k;
        messages.push_back(long_at(brmk::opening_message_table + 4 * k) & 0xFFFFFF);
    }
    for (const uint32_t m : messages) {
        SCOPED_TRACE(::testing::Message() << "the message at $" << std::hex << m);
        bool header = true;
        for (uint32_t i = 0; i < 8; ++i) header = header && laid[m + i] >= 0;
        if (!header) {
            ADD_FAILURE() << "its header is not laid";
            continue;
        }
        const int width = laid[m + 2], height = laid[m + 3], graphic = laid[m + 4], style = laid[m + 5],
                  beside = laid[m + 6], selector = laid[m + 7];
        EXPECT_TRUE(!graphic || width >= 10) << "width " << width << " with a graphic";
        EXPECT_TRUE(!beside || height >= 10) << "height " << height << " with the graphic beside the text";
        EXPECT_TRUE(!graphic || beside || height >= 13) << "height " << height << " with the graphic above the text";
        EXPECT_TRUE(style == 0xFE || width * height <= (m == brmk::map_message ? 0x344 : 0x200))
            << width << " x " << height << " cells";
        if (selector == 0) {
            EXPECT_TRUE(text_laid(m + 8)) << "its text is not laid to its end";
        } else if (selector == 0xFF) {
            uint32_t entry = m + 8;
            for (; laid[entry] >= 0 && laid[entry] < 0x80; entry += 4)
                EXPECT_TRUE(text_laid(long_at(entry) & 0xFFFFFF)) << "its text at $" << long_at(entry);
            EXPECT_GE(laid[entry + 3], 0) << "its list's end mark is not laid";
        } else {
            EXPECT_GE(laid[m + 11], 0) << "its end script's address is not laid";
            EXPECT_TRUE(text_laid(m + 12)) << "its text is not laid to its end";
        }
    }
}

// What the program runs of the cartridge's data as code or reads as its
// records, checked in the image the fixture lays.
class FixtureImage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        image_ = new std::vector<uint8_t>(fixturecart::image(&error));
        ASSERT_EQ(image_->size(), 0x200000u) << error;
    }
    static void TearDownTestSuite() {
        delete image_;
        image_ = nullptr;
    }
    static uint16_t word_at(uint32_t a) { return static_cast<uint16_t>((*image_)[a] << 8 | (*image_)[a + 1]); }
    static uint32_t long_at(uint32_t a) { return uint32_t{word_at(a)} << 16 | word_at(a + 2); }
    static std::vector<uint8_t>* image_;
};
std::vector<uint8_t>* FixtureImage::image_ = nullptr;

// An effect's display record takes the tile base word of its kind's row as
// its bucket instruction, which the sort executes: the rows of the kinds
// the flows spawn hold one of the six stores move.w A0,(An)+, A1 to A6 -
// the glints of the long invulnerability (kinds 15 and 16) among them.
TEST_F(FixtureImage, EffectRowsHoldABucketStore) {
    for (uint32_t kind : {0u, 1u, 4u, 5u, 15u, 16u, 33u}) {
        const uint16_t store = word_at(brmk::effect_kind_table + 8 * kind + 2);
        EXPECT_TRUE(store == 0x32C8 || store == 0x34C8 || store == 0x36C8 || store == 0x38C8 || store == 0x3AC8 ||
                    store == 0x3CC8)
            << "kind " << kind << ": $" << std::hex << store;
    }
}

// The colour fragments of palette modes 3 and $FF go on with the loop of
// the grey-level routine ($0B6CB2, after its count is set) by their DBF,
// and end with a return.
TEST_F(FixtureImage, ColourFragmentsGoOnWithTheGreyLevelLoop) {
    for (uint32_t fragment : {brmk::grey_fragment_mode3, brmk::grey_fragment_mode_ff}) {
        uint32_t at = fragment;
        while (at < fragment + 0x30 && word_at(at) != 0x51CF) at += 2;
        ASSERT_EQ(word_at(at), 0x51CF) << "no dbf d7 in the fragment at $" << std::hex << fragment;
        const uint32_t target = at + 2 + static_cast<uint32_t>(static_cast<int16_t>(word_at(at + 2)));
        EXPECT_EQ(target, 0x0B6CB2u) << "the fragment at $" << std::hex << fragment;
        EXPECT_EQ(word_at(at + 4), 0x4E75) << "the fragment at $" << std::hex << fragment;
    }
}

// The fixed layer record of a ridden pool-B piece names the ride window at
// raster_table, with the masks of a power-of-two count of 128-byte rows
// that holds the window's ten rows.
TEST_F(FixtureImage, RideLayerRecordNamesTheRideWindow) {
    EXPECT_EQ(long_at(brmk::ride_layer_record) & 0xFFFFFF, brmk::raster_table);
    const uint16_t row_mask = word_at(brmk::ride_layer_record + 10);
    const uint16_t y_mask = word_at(brmk::ride_layer_record + 12);
    const uint32_t rows = row_mask / 128u + 1;
    EXPECT_EQ(row_mask % 128, 0) << row_mask;
    EXPECT_EQ(rows & (rows - 1), 0u) << rows;
    EXPECT_GE(rows, 10u);
    EXPECT_EQ(y_mask, (rows - 1) * 16) << y_mask;
}

// Each level's layer layouts cover the level, as the object streaming reads
// them: for every row the streaming places (row r while 2r is below the
// layer's limit Y / 8) the row table holds its two words, every row offset
// of the table is even and lies inside the table (its entries, up to the
// end word), and each row's entries stand in X order within the layer's
// width. The layer's limit Y is its layout's height, or the height the arm
// jumper's main routine gives layer A every frame when the level places a
// jumper (through a layout entry of kinds 4-7 or 22-25, or an object
// group's member). Every header row the fixture lays whole is checked: its
// pair of levels reads it.
class FixtureLayouts : public FixtureImage {
protected:
    struct Layer {
        char name;
        uint32_t at;  // the layout in the cartridge
        uint16_t limit_x, limit_y;
        const char* limit_by;  // what gives the layer its limit Y
    };

    static std::string hex(uint32_t v, int digits) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "$%0*X", digits, v);
        return buf;
    }
    static uint16_t height(const Layer& l) { return word_at(l.at + brmk::layout_limit_y); }
    static uint16_t row_word(const Layer& l, uint32_t r) { return word_at(l.at + brmk::layout_rows + 2 * r); }

    // The main routine of an object's type.
    static uint32_t routine_of(uint16_t word) {
        const auto offset = static_cast<int16_t>(word_at(brmk::type_descriptor_table + 2 * (word & 0x7Fu)));
        return long_at(brmk::type_descriptor_table + static_cast<uint32_t>(offset) + 8);
    }
    // Whether a layout entry places an object whose type runs `routine`:
    // its own, or a member of its object group.
    static bool places(uint16_t word, uint32_t routine) {
        const unsigned kind = (word >> 8) & 0x7F;
        if ((kind >= 4 && kind <= 7) || (kind >= 22 && kind <= 25)) return routine_of(word) == routine;
        if (kind != 20) return false;
        const auto offset = static_cast<int16_t>(word_at(brmk::object_group_table + 2 * (word & 0xFFu)));
        uint32_t at = brmk::object_group_table + static_cast<uint32_t>(offset);
        const uint16_t first = word_at(at);
        bool found = routine_of(first) == routine;
        for (at += 2; word_at(at) != 0; at += 6)
            found = found || routine_of(word_at(at) & 0x8000 ? first : word_at(at)) == routine;
        return found;
    }
    static bool layout_places(const Layer& l, uint32_t routine) {
        const uint32_t rows = height(l) >> 4;
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t e = row_word(l, r); e < row_word(l, r + 1) && e < row_word(l, rows); e += 4)
                if (places(word_at(l.at + e), routine)) return true;
        return false;
    }

    // What keeps the layer's layout from covering its level, one line each.
    static std::vector<std::string> faults(const std::string& where, const Layer& l) {
        std::vector<std::string> out;
        const uint32_t rows = height(l) >> 4;
        const uint32_t index_end = brmk::layout_rows + 2 * (rows + 1);
        const uint16_t end = row_word(l, rows);
        const uint32_t placed = (l.limit_y >> 3) == 0 ? 0 : (((l.limit_y >> 3) - 1u) >> 1) + 1;
        if (placed > rows)
            out.push_back(where + ": row " + std::to_string(rows) + " of the " + std::to_string(placed) +
                          " its limit Y " + hex(l.limit_y, 4) + " (" + l.limit_by + ") reaches lies past its row " +
                          "table of " + std::to_string(rows) + " rows (height " + hex(height(l), 4) + ")");
        for (uint32_t r = 0; r <= rows; ++r)
            if (row_word(l, r) % 2 != 0 || row_word(l, r) < index_end || row_word(l, r) > end)
                out.push_back(where + ": row " + std::to_string(r) + "'s offset " + hex(row_word(l, r), 4) +
                              " is odd or outside its table (" + hex(index_end, 4) + "-" + hex(end, 4) + ")");
        for (uint32_t r = 0; r < rows; ++r) {
            if (row_word(l, r) > row_word(l, r + 1))
                out.push_back(where + ": row " + std::to_string(r) + " ends before it starts");
            uint16_t last_x = 0;
            for (uint32_t e = row_word(l, r); e + 4 <= row_word(l, r + 1) && e + 4 <= end; e += 4) {
                const uint16_t x = word_at(l.at + e + 2);
                if (x < last_x || x >= l.limit_x)
                    out.push_back(where + ": row " + std::to_string(r) + "'s entry at X " + hex(x, 4) +
                                  " is out of X order or past the layer's width " + hex(l.limit_x, 4));
                last_x = x;
            }
        }
        return out;
    }
};

TEST_F(FixtureLayouts, EveryLevelsLayoutsCoverTheLevel) {
    constexpr uint32_t kRowSize = 13;
    constexpr uint32_t kJumperMain = 0x0AAD80;  // the arm jumper's main routine: it holds layer A's height
    bench::Case c;
    std::string error;
    ASSERT_TRUE(fixturecart::lay(c, &error)) << error;
    std::vector<bool> laid(image_->size());
    for (const bench::Piece& p : c.image)
        for (size_t i = 0; i < p.bytes.size() && p.at + i < laid.size(); ++i) laid[p.at + i] = true;

    std::vector<uint32_t> rows_laid;
    for (uint32_t row = 0; row < (brmk::level_trigger_lists - brmk::level_header_rows) / kRowSize; ++row) {
        const auto header = laid.begin() + brmk::level_header_rows + kRowSize * row;
        if (std::all_of(header, header + kRowSize, [](bool b) { return b; })) rows_laid.push_back(row);
    }
    ASSERT_FALSE(rows_laid.empty()) << "no header row laid whole";
    for (uint32_t row : rows_laid) {
        const uint32_t header = brmk::level_header_rows + kRowSize * row;
        std::vector<Layer> layers;
        for (char name : {'A', 'B'}) {
            const uint8_t index = (*image_)[header + static_cast<uint32_t>(name - 'A')];
            const uint32_t at = long_at(brmk::layout_addresses + 4u * index) & 0xFFFFFF;
            ASSERT_TRUE(laid[brmk::layout_addresses + 4u * index] && at + brmk::layout_rows < laid.size() && laid[at])
                << "header row " << row << ", layer " << name << ": layout " << int{index} << " is not laid";
            ASSERT_EQ(word_at(at), brmk::layout_form_stored)
                << "header row " << row << ", layer " << name << ": the check reads layouts stored unpacked";
            layers.push_back(
                {name, at, word_at(at + brmk::layout_limit_x), word_at(at + brmk::layout_limit_y), "its height"});
        }
        if ((layout_places(layers[0], kJumperMain) || layout_places(layers[1], kJumperMain)) &&
            brmk::jumper_y_limit > layers[0].limit_y)
            layers[0] = {'A', layers[0].at, layers[0].limit_x, brmk::jumper_y_limit, "the arm jumper's"};
        for (const Layer& l : layers) {
            const std::string where = "levels " + std::to_string(2 * row) + " and " + std::to_string(2 * row + 1) +
                                      " (header row " + std::to_string(row) + "), layer " + l.name +
                                      " (layout at " + hex(l.at, 6) + ")";
            for (const std::string& fault : faults(where, l)) ADD_FAILURE() << fault;
        }
    }
}

// A list's text with one fault each, and how that fault begins.
struct ListFault {
    const char* text;
    const char* fault;
};

// Each text, read alone by `read` (a list's reader), gives one fault, the
// one its row names.
template <typename Read>
void expect_one_fault_each(std::initializer_list<ListFault> rows, Read read) {
    for (const ListFault& row : rows) {
        std::vector<std::string> faults;
        read(row.text, &faults);
        ASSERT_EQ(faults.size(), 1u) << row.text;
        EXPECT_EQ(faults[0].rfind(row.fault, 0), 0u) << faults[0];
    }
}

// The list of unreached entries: one "func_XXXXXX  reason" a line,
// ascending; comments and blank lines skipped; each fault named with its
// line.
TEST(FixtureReachRules, TheUnreachedListIsReadLineByLine) {
    std::vector<std::string> faults;
    const auto list = fixtureflow::read_unreached(
        "# comment\n"
        "func_0A0010  cartridge data only\n"
        "\n"
        "func_0A0020\tnot reached by any flow yet\n",
        &faults);
    EXPECT_TRUE(faults.empty());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].at, 0x0A0010u);
    EXPECT_EQ(list[0].reason, "cartridge data only");
    EXPECT_EQ(list[1].at, 0x0A0020u);
    EXPECT_EQ(list[1].reason, "not reached by any flow yet");

    expect_one_fault_each(
        {
            {"func_0A0010\n", "unreached.txt line 1: func_0A0010 has no reason"},
            {"func_0a0010  lower case\n", "unreached.txt line 1: \"func_0a0010\" is not a routine's name"},
            {"0A0010  no name\n", "unreached.txt line 1: \"0A0010\" is not a routine's name"},
            {"func_0A0020  b\nfunc_0A0010  a\n", "unreached.txt line 2: func_0A0010 is out of order"},
            {"func_0A0010  a\nfunc_0A0010  a\n", "unreached.txt line 2: func_0A0010 is out of order"},
        },
        [](const std::string& text, std::vector<std::string>* f) { fixtureflow::read_unreached(text, f); });
}

// The list of unlaid reads: one "FLOW  $LOWEST-$HIGHEST  reason" a line, a
// single address for a range of one byte, and a routine's name before the
// reason for that routine's reads alone; comments and blank lines skipped;
// each fault named with its line.
TEST(FixtureReachRules, TheUnlaidListIsReadLineByLine) {
    std::vector<std::string> faults;
    const auto list = fixtureflow::read_listed_reads(
        "# comment\n"
        "main  $097790-$097791  a table the flow reads\n"
        "\n"
        "free_play\t$097790-$0A778F\tfunc_09F510\tthe title's read\n"
        "level6_life  $0A0001  one byte\n",
        &faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    ASSERT_EQ(list.size(), 3u);
    struct Want {
        const char* flow;
        uint32_t lo, hi, routine;
        const char* reason;
    };
    const Want want[] = {{"main", 0x097790, 0x097791, 0, "a table the flow reads"},
                         {"free_play", 0x097790, 0x0A778F, 0x09F510, "the title's read"},
                         {"level6_life", 0x0A0001, 0x0A0001, 0, "one byte"}};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].flow, want[i].flow);
        EXPECT_EQ(list[i].range.lo, want[i].lo);
        EXPECT_EQ(list[i].range.hi, want[i].hi);
        EXPECT_EQ(list[i].range.routine, want[i].routine);
        EXPECT_EQ(list[i].reason, want[i].reason);
    }

    expect_one_fault_each(
        {
            {"main  $097790-$097791\n", "unlaid.txt line 1: main $097790-$097791 has no reason"},
            {"main  $097790-$097791  func_09F510\n", "unlaid.txt line 1: main $097790-$097791 has no reason"},
            {"main  $097790-$097791  func_09f510  lower case\n",
             "unlaid.txt line 1: func_09f510 is not a routine's name"},
            {"main  $097790-$097791  func_9F510  five digits\n",
             "unlaid.txt line 1: func_9F510 is not a routine's name"},
            {"main  $097791-$097790  descending\n", "unlaid.txt line 1: not \"FLOW  $LOWEST-$HIGHEST  reason\""},
            {"\nmain  097790  no dollar\n", "unlaid.txt line 2: not \"FLOW  $LOWEST-$HIGHEST  reason\""},
        },
        [](const std::string& text, std::vector<std::string>* f) { fixtureflow::read_listed_reads(text, f); });
}

// Every entry of the table is entered by a flow or listed, never both, and
// the list names entries of the table only: an entry removed from the list
// while no flow enters it fails, and so does one left in it once a flow
// enters it.
TEST(FixtureReachRules, EveryEntryIsEnteredOrListedNeverBoth) {
    const std::vector<uint32_t> entries = {0x000200, 0x0A0010, 0x0A0020};
    std::map<uint32_t, std::vector<std::string>> entered = {{0x000200, {"main"}}, {0x0A0020, {"life", "main"}}};
    EXPECT_TRUE(fixtureflow::reach_faults(entries, entered, {{0x0A0010, "not reached by any flow yet"}}).empty());

    auto faults = fixtureflow::reach_faults(entries, entered, {});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "func_0A0010 is entered by no flow: a flow must reach it, or unreached.txt name it with "
                         "its reason");
    faults = fixtureflow::reach_faults(entries, entered, {{0x0A0010, "x"}, {0x0A0020, "x"}});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "func_0A0020 is entered by the flows life, main: remove it from unreached.txt");
    faults = fixtureflow::reach_faults(entries, entered, {{0x0A0010, "x"}, {0x0A0012, "x"}});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "func_0A0012 is listed in unreached.txt but is no routine entry of the dispatch table: "
                         "remove it from the list");
}

// A flow's result file reads back as written; a cut-off one does not read.
TEST(FixtureReachRules, AFlowsResultReadsBackWholeOnly) {
    fixtureflow::FlowResult r{"life", "123:4.5", "00FF", {0x000200, 0x0B5FF0}};
    const std::string text = fixtureflow::result_text(r);
    fixtureflow::FlowResult back;
    ASSERT_TRUE(fixtureflow::parse_result(text, &back));
    EXPECT_EQ(back.flow, "life");
    EXPECT_EQ(back.program, "123:4.5");
    EXPECT_EQ(back.script, "00FF");
    EXPECT_EQ(back.entered, r.entered);
    EXPECT_FALSE(fixtureflow::parse_result(text.substr(0, text.size() - 4), &back));
    EXPECT_FALSE(fixtureflow::parse_result("", &back));
}

}  // namespace
