// The groups flow: level 21 of the boss level (cart_groups.cpp), where
// object group 3 is placed from the layout: a hover boss whose display lists
// place the boxes of the four members after it in the group's chain, one to
// four links down, mirrored with it. One stomp starts its defeat (its type's
// set-up counted seven hits); it lands and ends the level, and the
// level-end dispatch chooses the ending by the progress bits: the middle one
// with the four high bits, the best one with all eight.
#include <cstdint>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixturecart::kGroupsBoxes;
using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

constexpr uint16_t kLevel = 21;
constexpr uint32_t kProgress = 0xFFFCD6;
constexpr uint32_t kGameStartFlag = 0xFFF88C;  // shared_params +32
constexpr uint32_t kScriptSkipFlag = 0xFFFBDE;
constexpr uint32_t kSequencePointer = 0xFFF99E;
constexpr uint32_t kMiddleEndingMessage = 0x09DB12;
constexpr uint32_t kBestEndingMessage = 0x09DCC8;
constexpr uint16_t kLanded = 0x0C60;

// Record fields.
constexpr uint32_t kFacingX = 0x14, kFacingY = 0x15, kState = 33, kHitPoints = 62, kTypeState = 60, kHits = 81;
constexpr uint32_t kLinkPrev = 116, kLinkNext = 120, kLinkGroup = 124, kLayoutWord = 128;

// The level plays of the flow: the frames where level 21 starts (its
// presentation state becomes 1) and where it ends (0 again).
std::vector<std::pair<int, int>> level_plays(const std::vector<fixtureflow::FrameEnd>& fr) {
    std::vector<std::pair<int, int>> plays;
    int start = -1;
    for (size_t i = 1; i < fr.size(); ++i) {
        if (fr[i].level_number != kLevel) continue;
        if (fr[i - 1].presentation != 1 && fr[i].presentation == 1) start = static_cast<int>(i);
        if (fr[i - 1].presentation == 1 && fr[i].presentation == 0 && start >= 0) {
            plays.push_back({start, static_cast<int>(i)});
            start = -1;
        }
    }
    return plays;
}

// The members' boxes as the boss's lists place them from the boss's
// position: mirrored (the left edge dx + width left of the boss's X) while
// its facing byte is not negative, else dx from it; never mirrored
// vertically here (the vertical facing stays $FF). Each member's X word is
// its box's centre, its Y word its bottom.
void expect_boxes_placed(const std::vector<uint8_t>& ram, uint32_t boss, const char* when) {
    const int16_t x = static_cast<int16_t>(ram_word(ram, boss)), y = static_cast<int16_t>(ram_word(ram, boss + 4));
    const bool mirrored = !(ram_byte(ram, boss + kFacingX) & 0x80);
    ASSERT_EQ(ram_byte(ram, boss + kFacingY), 0xFF) << when;
    uint32_t member = boss;
    for (size_t k = 0; k < kGroupsBoxes.size(); ++k) {
        member = ram_long(ram, member + kLinkNext) & 0xFFFFFF;
        ASSERT_NE(member, 0u) << when << ": the chain ends before member " << k + 2;
        const auto& b = kGroupsBoxes[k];
        const int16_t left = static_cast<int16_t>(mirrored ? x - b.dx - b.width : x + b.dx);
        const int16_t top = static_cast<int16_t>(y + b.dy);
        SCOPED_TRACE(std::string(when) + ", command " + std::to_string(43 + k));
        EXPECT_EQ(ram_word(ram, member + 0x24), b.width);
        EXPECT_EQ(ram_word(ram, member + 0x22), b.width / 2);
        EXPECT_EQ(ram_word(ram, member + 0x26), b.height);
        EXPECT_EQ(static_cast<int16_t>(ram_word(ram, member + 0x0C)), left);
        EXPECT_EQ(static_cast<int16_t>(ram_word(ram, member + 0x0E)), top);
        EXPECT_EQ(static_cast<int16_t>(ram_word(ram, member)), left + b.width / 2);
        EXPECT_EQ(static_cast<int16_t>(ram_word(ram, member + 4)), top + b.height);
    }
}

}  // namespace

FIXTURE_FLOW(groups, 3600) {
    const auto& fr = run.frames();
    const std::vector<std::pair<int, int>> plays = level_plays(fr);
    ASSERT_EQ(plays.size(), 2u) << "level 21 should be played to its end twice";

    // The group 10 frames into the first play (the boss waiting, facing the
    // player), the frames around the end of each play, and a frame after
    // the boss has landed.
    const int waiting = plays[0].first + 10;
    const int ended = plays[0].second, best = plays[1].second;
    const int landed = ended - 50;
    const auto m = run.machines_at({waiting, landed, ended - 1, ended, best - 1, best});

    // The group's placement: the boss heads the chain and holds the layout
    // entry's word (kind 20, group 3); each further member follows the one
    // before it and names the boss as its group's first.
    const std::vector<uint8_t>& w = m.at(waiting).m.ram;
    const std::vector<uint32_t> bosses = fixtureflow::kind4_records(w, fixturecart::kGroupsBossType);
    ASSERT_EQ(bosses.size(), 1u);
    const uint32_t boss = bosses[0];
    EXPECT_EQ(ram_word(w, boss + kLayoutWord), 0x1400 | fixturecart::kGroupsGroup);
    EXPECT_EQ(ram_long(w, boss + kLinkPrev), 0u);
    EXPECT_EQ(ram_long(w, boss + kLinkGroup), 0u);
    uint32_t before = boss;
    for (int k = 0; k < 4; ++k) {
        const uint32_t member = ram_long(w, before + kLinkNext) & 0xFFFFFF;
        ASSERT_NE(member, 0u);
        EXPECT_EQ(ram_byte(w, member + 31), fixturecart::kGroupsPartType);
        EXPECT_EQ(ram_long(w, member + kLinkPrev) & 0xFFFFFF, before);
        EXPECT_EQ(ram_long(w, member + kLinkGroup) & 0xFFFFFF, boss);
        before = member;
    }
    EXPECT_EQ(ram_long(w, before + kLinkNext), 0u) << "the fourth member ends the chain";

    // Waiting, the boss has counted its type's seven hits and faces the
    // player on its right (facing 0): its lists place the boxes mirrored.
    EXPECT_EQ(ram_byte(w, boss + kHits), 7);
    EXPECT_EQ(ram_byte(w, boss + kState), 0);
    EXPECT_EQ(ram_byte(w, boss + kFacingX), 0);
    expect_boxes_placed(w, boss, "waiting");

    // Landed: the stomp was the eighth hit (defeat: state 3, mode $83, then
    // $84 on the ground); the defeat faces it left ($FF), so the boxes are
    // placed as drawn, at Y 3168.
    const std::vector<uint8_t>& l = m.at(landed).m.ram;
    EXPECT_EQ(ram_byte(l, boss + kHits), 8);
    EXPECT_EQ(ram_byte(l, boss + kState), 3);
    EXPECT_EQ(ram_byte(l, boss + kTypeState), 0x84);
    EXPECT_EQ(ram_byte(l, boss + kHitPoints), 100);
    EXPECT_EQ(ram_word(l, boss + 4), kLanded);
    EXPECT_EQ(ram_byte(l, boss + kFacingX), 0xFF);
    expect_boxes_placed(l, boss, "landed");

    // The dispatch: with the four high bits the middle ending from the level
    // end (its game-start flag 0, its message; the skip flag untouched);
    // with all eight the best ending (the skip flag set, its own message,
    // the hidden option being off).
    const struct {
        int frame;
        uint8_t progress;
        uint32_t message;
        uint8_t skip;
    } endings[] = {{ended, 0xF0, kMiddleEndingMessage, 0x00}, {best, 0xFF, kBestEndingMessage, 0xFF}};
    for (const auto& e : endings) {
        SCOPED_TRACE("the level end of frame " + std::to_string(e.frame));
        const std::vector<uint8_t>& before_end = m.at(e.frame - 1).m.ram;
        const std::vector<uint8_t>& at_end = m.at(e.frame).m.ram;
        EXPECT_EQ(ram_long(before_end, kSequencePointer) & 0xFFFFFF, 0u);
        EXPECT_EQ(ram_byte(at_end, kProgress), e.progress);
        EXPECT_EQ(ram_byte(at_end, brmk::option_bytes), 0);
        EXPECT_EQ(ram_long(at_end, kSequencePointer), e.message);
        EXPECT_EQ(ram_byte(at_end, kGameStartFlag), 0);
        EXPECT_EQ(ram_byte(at_end, kScriptSkipFlag), e.skip);
    }
}
