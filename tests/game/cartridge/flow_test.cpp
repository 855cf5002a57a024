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
#include <map>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "fixture_cartridge.h"
#include "fixture_flow.h"
#include "flow_reach.h"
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

    struct Row {
        const char* text;
        const char* fault;
    };
    const Row rows[] = {
        {"func_0A0010\n", "unreached.txt line 1: func_0A0010 has no reason"},
        {"func_0a0010  lower case\n", "unreached.txt line 1: \"func_0a0010\" is not a routine's name"},
        {"0A0010  no name\n", "unreached.txt line 1: \"0A0010\" is not a routine's name"},
        {"func_0A0020  b\nfunc_0A0010  a\n", "unreached.txt line 2: func_0A0010 is out of order"},
        {"func_0A0010  a\nfunc_0A0010  a\n", "unreached.txt line 2: func_0A0010 is out of order"},
    };
    for (const Row& row : rows) {
        faults.clear();
        fixtureflow::read_unreached(row.text, &faults);
        ASSERT_EQ(faults.size(), 1u) << row.text;
        EXPECT_EQ(faults[0].rfind(row.fault, 0), 0u) << faults[0];
    }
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
