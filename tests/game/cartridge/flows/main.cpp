// The first flow: from reset through the start-up logo to the title, Start
// on its first entry, the new game, map mode's start-up, the level's
// start-up and its loop with a pause, the level's end with the status page,
// the level started again and left with its message, a last visit in which
// ordinary objects run, the game over and the title's password entry, and a
// new game into the level once more, where both player records' animations
// run (the main character at a protection level), the player climbs,
// carries with a thrust and strikes two kind-9 blocks (one starts the
// extending row, the other hands out its content), takes the later pickups,
// meets four more behaviours and the second character's station. It plays
// on past the script's EXIT to its last frame. README.md tells the flow.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_cartridge.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::FrameEnd;

constexpr uint32_t kStatusLine3 = 0x0BCCF4;  // the status page's fourth line
constexpr uint16_t kTitleRasterHandler = 0xFA16;  // low word of $09FA16
constexpr uint16_t kLevel = 2;
constexpr int kLoopFramesAtLeast = 600;
constexpr int kPauseBannerFrames = 48;
constexpr int kLogoFrames = 404;  // the start-up logo's animation, before the game's initialisation

}  // namespace

FIXTURE_FLOW_PAST_EXIT(main, 13000) {
    const fixtureflow::Play& t = run.play();
    // The path: the title ran after the logo (its raster handler in the
    // H-blank slot), map mode started the level three times (after the new
    // game, after the pause's leave answer and after each of the level's two
    // ends: Start on the map's level node, the level of node 0 taken from
    // level 0 to level 2 in the three level words), the level's loop ran a
    // frame body a frame for at least 600 frames, and once held still for
    // the pause's banner.
    const auto& fr = t.frames;
    auto is_title = [](const FrameEnd& e) { return e.hblank_target_low == kTitleRasterHandler; };
    const auto title = std::find_if(fr.begin(), fr.end(), is_title);
    ASSERT_NE(title, fr.end()) << "the title never ran";
    EXPECT_GE(title - fr.begin(), kLogoFrames) << "the title came before the logo had played";
    int map_to_level = 0;
    for (size_t i = 1; i < fr.size(); ++i)
        if (fr[i - 1].level_number == 0 && fr[i].level_number == kLevel) ++map_to_level;
    EXPECT_EQ(map_to_level, 5)
        << "after the new game, the pause's leave answer, the level's two ends and the new game after the password entry";
    int loop_frames = 0, still = 0, longest_still = 0;
    for (size_t i = 1; i < fr.size(); ++i) {
        if (fr[i].level_number != kLevel || fr[i].presentation != 1 || fr[i - 1].level_number != kLevel) continue;
        if (fr[i].loop_frames == static_cast<uint16_t>(fr[i - 1].loop_frames + 1)) {
            ++loop_frames;
            still = 0;
        } else if (fr[i].loop_frames == fr[i - 1].loop_frames) {
            longest_still = std::max(longest_still, ++still);
        }
    }
    EXPECT_GE(loop_frames, kLoopFramesAtLeast) << "frames of the level loop";
    EXPECT_GE(longest_still, kPauseBannerFrames) << "the pause held the level still for its banner";

    // The status page after the level's first end: its tally went through
    // its four lines (the fourth, the cartridge's own, once; the script
    // waits for the tally's end, and the level started again clears its
    // step), gave record A the prize of the level's keys (a life: 4 after
    // the new game's 3) and counted the energy left, 7 (two lives of 3 and
    // the health 1 that the script left: 7000 points), into the score. The
    // leaving message goes straight to map mode: no second page, so the
    // fourth visit starts with the same lives and score. Each read from the
    // machine at the last frame of a visit, before the game over and the
    // front end cleared the level's RAM.
    std::vector<size_t> last_of_visit;
    int visit = 0;
    for (size_t i = 1; i < fr.size(); ++i) {
        if (fr[i - 1].level_number == 0 && fr[i].level_number == kLevel) ++visit;
        if (fr[i].level_number != kLevel || fr[i].presentation != 1) continue;
        last_of_visit.resize(static_cast<size_t>(visit));
        last_of_visit[static_cast<size_t>(visit) - 1] = i;
    }
    ASSERT_EQ(last_of_visit.size(), 5u);
    // The frames whose machines the checks below read, found first, so
    // that the flow is played again once for all of them: the password
    // entry's last frame before the script's leave, the fifth visit's
    // start, the last frame of its protection-level stretch, the last
    // frame on the pushing item's spot and the move to the station.
    size_t leave = last_of_visit[3] + 1;
    while (leave < fr.size() && !is_title(fr[leave])) ++leave;
    for (size_t i = leave; i < fr.size() && is_title(fr[i]); ++i)
        if (fr[i].loop_frames > fr[leave].loop_frames) leave = i;
    ASSERT_LT(leave, fr.size()) << "the password entry";
    size_t fifth = 0;
    for (size_t i = 1, n = 0; i < fr.size() && n < 5; ++i)
        if (fr[i - 1].level_number == 0 && fr[i].level_number == kLevel && ++n == 5) fifth = i;
    ASSERT_GT(fifth, last_of_visit[3]);
    size_t protected_last = fifth;
    for (size_t i = fifth; i < fr.size(); ++i)
        if (fr[i].script_a == brmk::prot_still_script) protected_last = i;
    size_t push_spot = fifth;
    for (size_t i = fifth; i < fr.size(); ++i)
        if (fr[i].x_a == 64) push_spot = i;
    ASSERT_GT(push_spot, protected_last) << "the pushing item's spot";
    size_t station_move = push_spot;
    while (station_move < fr.size() && fr[station_move].x_a != fixturecart::kBehaviourPlayerX) ++station_move;
    while (station_move < fr.size() && fr[station_move].x_a == fixturecart::kBehaviourPlayerX) ++station_move;
    ASSERT_LT(station_move, fr.size()) << "the move to the station";
    const std::map<int, fixtureflow::Machine> machines =
        run.machines_at({static_cast<int>(last_of_visit[2]), static_cast<int>(last_of_visit[3]),
                         static_cast<int>(leave - 1), static_cast<int>(protected_last), static_cast<int>(push_spot),
                         static_cast<int>(station_move - 2), t.exit_frame});
    auto machine_at = [&machines](size_t frame) {
        auto m = machines.find(static_cast<int>(frame));
        return m != machines.end() ? m->second.m.ram : std::vector<uint8_t>(0x10000);
    };
    const std::vector<uint8_t> second = machine_at(last_of_visit[2]);
    const std::vector<uint8_t> ram = machine_at(last_of_visit[3]);
    auto word_of = [](const std::vector<uint8_t>& m, uint32_t a) {
        return static_cast<uint16_t>(m[a & 0xFFFF] << 8 | m[(a + 1) & 0xFFFF]);
    };
    auto score_of = [&word_of](const std::vector<uint8_t>& m) {
        return (uint32_t{word_of(m, brmk::score)} << 16) | word_of(m, brmk::score + 2);
    };
    EXPECT_EQ(std::count_if(t.result.journal.begin(), t.result.journal.end(),
                            [](const bench::JournalEntry& e) { return e.at == kStatusLine3; }),
              1);
    EXPECT_EQ(word_of(second, brmk::player_record_a + brmk::player_lives), 4);
    EXPECT_EQ(word_of(second, brmk::exit_level_number), kLevel);
    EXPECT_EQ(score_of(second), 7000u);
    EXPECT_EQ(word_of(ram, brmk::player_record_a + brmk::player_lives), 4);
    EXPECT_EQ(word_of(ram, brmk::exit_level_number), kLevel);
    EXPECT_EQ(score_of(ram), 7000u);

    // The level-end question was composed from its template at the pause of
    // the first visit, whose start (its node not completed yet: bit 7 of
    // the level's level_flag_table byte clear) asks for no extra line; the
    // placements of the two visits after the level's ends, the node
    // completed, set level_start_flag.
    EXPECT_EQ(second[brmk::level_start_flag & 0xFFFF], 0xFF);
    EXPECT_EQ(ram[brmk::level_start_flag & 0xFFFF], 0xFF);
    std::string want = std::string("\x05\x09\x1E\x0A\x01\x01\x01\0", 8) + "LEAVE THE LEVEL?\rYES   NO";
    want.push_back('\0');
    const auto at = second.begin() + (brmk::level_end_message_buffer & 0xFFFF);
    EXPECT_EQ(std::string(at, at + static_cast<std::ptrdiff_t>(want.size())), want) << "the composed level-end question";

    // The fourth visit's objects, read at its last frame, placed from the ground row's cells with
    // the player standing at X 176 on it: the walking gunner (record 0)
    // still where it was placed, at X 96, as it saw the player in front
    // from the start and never walked; the rising walker (record 1) risen
    // 12 pixels from Y 200, turned back at the level's left edge and
    // walking right; the watch-and-charge walker (record 2), placed 112
    // pixels to his right, charging to and fro about him;
    // a shot of the gunner's in flight to the right, 8 pixels above the
    // ground row.
    auto record = [](int slot) { return brmk::object_pool + brmk::object_record_size * static_cast<uint32_t>(slot); };
    auto word = [&word_of, &ram](uint32_t a) { return word_of(ram, a); };
    auto byte = [&ram](uint32_t a) { return ram[a & 0xFFFF]; };
    const uint16_t gunner = static_cast<uint16_t>(0x0400 | fixturecart::kGunnerType);
    const uint16_t walker = static_cast<uint16_t>(0x0400 | fixturecart::kRisingWalkerType);
    EXPECT_EQ(word(record(0) + brmk::object_kind), gunner);
    EXPECT_EQ(word(record(0) + brmk::object_x), 96);
    EXPECT_EQ(word(record(0) + brmk::object_y), fixturecart::kGroundRowY);
    EXPECT_EQ(word(record(1) + brmk::object_kind), walker);
    EXPECT_EQ(word(record(1) + brmk::object_rise_count), 12);
    EXPECT_EQ(word(record(1) + brmk::object_y), 200 - 12);
    EXPECT_EQ(byte(record(1) + brmk::object_x_dir), 0) << "walking right";
    EXPECT_EQ(word(record(2) + brmk::object_kind), static_cast<uint16_t>(0x0400 | fixturecart::kChargerType));
    EXPECT_EQ(byte(record(2) + brmk::object_state), 3) << "charging";
    EXPECT_LT(std::abs(word(record(2) + brmk::object_x) - 176), 32) << "about the player";
    int shots = 0;
    for (int slot = 0; slot < static_cast<int>(brmk::object_pool_count); ++slot)
        if (word(record(slot) + brmk::object_kind) == (0x0400 | fixturecart::kShotType)) {
            ++shots;
            EXPECT_GT(word(record(slot) + brmk::object_x), 96);
            EXPECT_EQ(word(record(slot) + brmk::object_y), fixturecart::kGroundRowY - 8);
            EXPECT_EQ(byte(record(slot) + brmk::object_x_dir), 0) << "flying right";
        }
    EXPECT_EQ(shots, 1) << "the gunner's shot in flight";
    // The two placed after the last picture, found by their kind: the
    // pacing shooter, placed at X 40, walked off its cell and went on
    // through its first pose steps (none of them lets it fire: those that
    // do come later in the cycle, so no shot of its type is alive); the
    // closing-in walker,
    // placed at X 312, walked at the player, still closing in.
    // The first record of a kind word (kind and type) in machine RAM m; 0
    // when none holds it.
    auto find_in = [&word_of, &record](const std::vector<uint8_t>& m, uint16_t kind) {
        for (int slot = 0; slot < static_cast<int>(brmk::object_pool_count); ++slot)
            if (word_of(m, record(slot) + brmk::object_kind) == kind) return record(slot);
        return uint32_t{0};
    };
    auto find_of_kind = [&find_in, &ram](uint8_t kind, uint8_t type) {
        return find_in(ram, static_cast<uint16_t>(kind << 8 | type));
    };
    auto find = [&find_of_kind](uint8_t type) { return find_of_kind(4, type); };
    const uint32_t pacer = find(fixturecart::kPacerType);
    const uint32_t closing = find(fixturecart::kClosingWalkerType);
    ASSERT_NE(pacer, 0u) << "the pacing shooter";
    ASSERT_NE(closing, 0u) << "the closing-in walker";
    EXPECT_EQ(word(pacer + brmk::object_x), 78) << "38 pixels walked right";
    EXPECT_EQ(byte(pacer + brmk::object_pose_step), 3) << "in its fourth pose step";
    EXPECT_EQ(word(pacer + brmk::object_fire_delay), 0) << "its fire delay run out and held at 0";
    EXPECT_EQ(find(static_cast<uint8_t>(brmk::pacer_shot_type)), 0u) << "no shot fired";
    EXPECT_EQ(word(closing + brmk::object_x), 290) << "22 pixels walked at the player";
    EXPECT_EQ(word(closing + brmk::object_y), fixturecart::kGroundRowY);
    EXPECT_EQ(byte(closing + brmk::object_state), 0) << "not armed: the player still more than 16 pixels off";
    EXPECT_EQ(byte(closing + brmk::object_x_dir), 0xFF) << "walking left, at the player";
    // The homing chaser, placed at X 376 on the ground row, a pixel a frame
    // along its heading: that started at 0 (straight up) and turned toward
    // the player on its left, now at 25 (left, a step up), its turn rate
    // swinging back within 128; it faces left all the while.
    const uint32_t chaser = find(fixturecart::kChaserType);
    ASSERT_NE(chaser, 0u) << "the homing chaser";
    EXPECT_EQ(word(chaser + brmk::object_x), 359) << "17 pixels toward the player";
    EXPECT_EQ(word(chaser + brmk::object_y), 180) << "12 pixels up";
    EXPECT_EQ(byte(chaser + brmk::object_heading), 25) << "heading left, a step up";
    EXPECT_EQ(word(chaser + brmk::object_turn_rate), 0xFFC0) << "turning back by 64";
    EXPECT_EQ(byte(chaser + brmk::object_facing_x), 0xFF) << "facing left";
    // The two pushers, placed at X 112 and 128 and set off toward the
    // player (right) a pixel a frame: while their boxes overlapped, the
    // push-apart pass, their type's common routine, turned the left one
    // left; it walked away to the left, the right one on to the right.
    uint32_t pushers[2] = {0, 0};
    for (int slot = 0; slot < static_cast<int>(brmk::object_pool_count); ++slot)
        if (word(record(slot) + brmk::object_kind) == (0x0400 | fixturecart::kPusherType))
            pushers[word(record(slot) + brmk::object_start_x) == 112 ? 0 : 1] = record(slot);
    ASSERT_NE(pushers[0], 0u) << "the left pusher";
    ASSERT_NE(pushers[1], 0u) << "the right pusher";
    EXPECT_EQ(byte(pushers[0] + brmk::object_x_dir), 0xFF) << "turned left";
    EXPECT_EQ(byte(pushers[1] + brmk::object_x_dir), 0) << "still walking right";
    EXPECT_EQ(word(pushers[0] + brmk::object_x), 86) << "a step right, then 27 pixels left";
    EXPECT_EQ(word(pushers[1] + brmk::object_x), 158) << "30 pixels right";

    // The health pickup placed last, over the ground row under the standing
    // player: its first update (still: the type step sets its box) found
    // his contact box over its box, and the resolution, the dispatch by
    // contact kind and the health handler gave him one health more (the 1
    // the script left) and deleted it; the other objects above went on as
    // they did without it.
    EXPECT_EQ(word(brmk::player_record_a + brmk::player_health), 2) << "one health more";
    EXPECT_EQ(find_of_kind(8, fixturecart::kPickupType), 0u) << "the pickup gone";

    // After the game over, the title's password entry: the two characters
    // typed ("A", glyph 0, and "B", glyph 1) replaced the first two of the
    // progress's password, the end key's decoder refused the entry and the
    // rejection message was shown and closed, the screen still running.
    // Read before the script's leave: in the title's run of frames (its
    // raster handler in the H-blank slot from the title through the entry
    // screen, until the leave hands the slot over), the screen's loop count
    // ($FFE392) stops rising at the first frame after the write, which
    // comes at the end of the frame before.
    const std::vector<uint8_t> end = machine_at(leave - 1);
    EXPECT_EQ(end[brmk::password_chars & 0xFFFF], 0x00);
    EXPECT_EQ(end[(brmk::password_chars + 1) & 0xFFFF], 0x01);
    EXPECT_EQ(end[brmk::password_entry_index & 0xFFFF], 2);
    EXPECT_EQ(end[brmk::password_leave_flag & 0xFFFF], 0);
    EXPECT_EQ(end[brmk::password_companion_state & 0xFFFF], 4) << "staying at the marker";

    // The fifth visit, after the script's writes gave record A protection
    // level 1 and brought the second record into play. The scripts each
    // record played, in the order they came (the fixture's own scripts of
    // the protection-level tables, found through those tables): record A's
    // animation, handed over to the protection-level mode, played the still
    // script, then, pushed to the right, a skid and the moving script, the
    // push to the left a skid and the moving script again, the jump the
    // rising and then the falling script, and the still script again after
    // the landing; record B's own animation, running every frame, played
    // its scripts in the air (its fall from the start point: level, then
    // moving down) and then its idle script on the ground.
    std::string error;
    const std::vector<uint8_t> image = fixturecart::image(&error);
    ASSERT_EQ(image.size(), 0x200000u) << error;
    auto image_long = [&image](uint32_t a) {
        return static_cast<uint32_t>(image[a] << 24 | image[a + 1] << 16 | image[a + 2] << 8 | image[a + 3]);
    };
    const uint32_t prot_moving = image_long(brmk::prot_move_ptrs), prot_skid = image_long(brmk::prot_skid_ptrs);
    auto played = [&fr, fifth](uint32_t FrameEnd::*script) {
        std::vector<uint32_t> seq;
        for (size_t i = fifth; i < fr.size(); ++i)
            if (seq.empty() || seq.back() != fr[i].*script) seq.push_back(fr[i].*script);
        return seq;
    };
    auto in_order = [](const std::vector<uint32_t>& seq, const std::vector<uint32_t>& want) {
        size_t k = 0;
        for (uint32_t s : seq)
            if (k < want.size() && s == want[k]) ++k;
        return k == want.size();
    };
    const std::vector<uint32_t> a_scripts = played(&FrameEnd::script_a);
    const std::vector<uint8_t>& last = t.result.final.ram;
    EXPECT_TRUE(in_order(a_scripts, {brmk::prot_still_script, prot_skid, prot_moving, prot_skid, prot_moving,
                                     brmk::prot_rise_script, brmk::prot_fall_script,
                                     brmk::prot_still_script}))
        << "record A's scripts in the fifth visit";
    EXPECT_TRUE(in_order(played(&FrameEnd::script_b),
                         {brmk::b_air_level_script, brmk::b_air_down_script, brmk::b_idle_script}))
        << "record B's scripts in the fifth visit";
    // Read at the last frame of that stretch (the last of record A's still
    // script): record A still holds protection level 1 (no landing broke
    // it); the second record still takes part and stands idle.
    const std::vector<uint8_t> protected_end = machine_at(protected_last);
    EXPECT_EQ(protected_end[(brmk::player_record_a + brmk::player_protect_count) & 0xFFFF], 1);
    EXPECT_EQ(protected_end[brmk::second_record_active & 0xFFFF], 0xFF);
    EXPECT_EQ(fr[protected_last].script_b, brmk::b_idle_script);

    // Then, the protection level taken back, the climb through the cells
    // the script made climbable: up 2 pixels a frame for 30 frames from the
    // ground (Y 192) and down 10, the climbing script all the while at X
    // 176; the jump action launched the player off it straight up (X
    // still 176, the script of the air at a climb's top) 66 pixels above
    // the point it left, Y 152. Falling, carry mode 3: the thrust held (its
    // script) braked the fall a little and used fuel; let go (the mode's
    // other script), the player landed, and Right held pushed him along
    // in the carry mode, until the mode was taken back.
    EXPECT_TRUE(in_order(a_scripts, {brmk::prot_still_script, brmk::script_climb, brmk::script_climb_end,
                                     brmk::script_carry_3_thrust, brmk::script_carry_3}))
        << "record A's scripts after the protection level";
    int16_t top = 0x7FFF, bottom_after_top = 0, launch_top = 0x7FFF;
    int climbing = 0, launched = 0;
    size_t first_climb = fr.size();
    for (size_t i = protected_last; i < fr.size() && fr[i].script_a != brmk::script_carry_3_thrust; ++i) {
        if (fr[i].script_a == brmk::script_climb) {
            ++climbing;
            first_climb = std::min(first_climb, i);
            EXPECT_EQ(fr[i].x_a, 176) << "frame " << i;
            if (fr[i].y_a < top) top = fr[i].y_a, bottom_after_top = fr[i].y_a;
            bottom_after_top = std::max(bottom_after_top, fr[i].y_a);
        } else if (fr[i].script_a == brmk::script_climb_end && climbing) {
            ++launched;
            EXPECT_EQ(fr[i].x_a, 176) << "frame " << i;
            launch_top = std::min(launch_top, fr[i].y_a);
        }
    }
    ASSERT_LT(first_climb, fr.size()) << "the climb";
    EXPECT_EQ(fr[first_climb].y_a, 192) << "the climb starts on the ground";
    EXPECT_EQ(top, 192 - 2 * 30) << "30 frames up";
    EXPECT_EQ(bottom_after_top, top + 2 * 10) << "10 frames down";
    EXPECT_GT(launched, 0) << "launched off the climb";
    EXPECT_EQ(launch_top, bottom_after_top - 66) << "the launch's height";
    int16_t pushed_to = 0;
    for (size_t i = protected_last; i < fr.size(); ++i)
        if (fr[i].script_a == brmk::script_carry_3 && fr[i].y_a == 192) pushed_to = std::max(pushed_to, fr[i].x_a);
    EXPECT_GT(pushed_to, 176 + 32) << "pushed along while carrying";
    // The fuel used is read before the fuel refill at the end of the flow
    // (the last frame with the player on the pushing item's spot, X 64).
    const std::vector<uint8_t> before_refill = machine_at(push_spot);
    EXPECT_EQ(before_refill[(brmk::player_record_a + brmk::object_fuel_used) & 0xFFFF], 4) << "the thrust's fuel";
    EXPECT_EQ(last[(brmk::player_record_a + brmk::player_carry_mode) & 0xFFFF], 0);

    // Last, the kind-9 block that the script slot placed in the
    // placeholder cell of row 9 (its box from X 320, its bottom at Y 160):
    // the first strike from below showed it as its next type, the visible
    // one with the row-start content; the second ran that content, action
    // 4, which started the extending row from the block's X (328) and 8
    // pixels above its bottom (Y 152, row 9), toward the player's facing
    // (right). Every 10th update of the block the row placed a block in
    // the next cell to the right, X 344, 360 and 376, until the next one,
    // X 392, held the ledge of the layout; the row's end wrote its own
    // block at the start and the block was removed.
    auto cell = [&word_of, &last](uint16_t x, uint16_t y) {
        return word_of(last, brmk::level_map + ((x & 0x3F0u) >> 3) + ((y & 0x3F0u) << 3));
    };
    EXPECT_EQ(cell(328, 144), 0x4E08) << "the row's end";
    for (uint16_t x : {344, 360, 376}) EXPECT_EQ(cell(x, 144), 0x4E09) << "the row's block at X " << x;
    EXPECT_NE(cell(392, 144), 0x4E09) << "the ledge, which ended the row";
    auto record_of = [&find_in, &last](uint16_t kind) { return find_in(last, kind); };
    EXPECT_EQ(record_of(0x0900 | fixturecart::kRowBlockType), 0u) << "the row's block removed";
    EXPECT_EQ(record_of(0x0900 | fixturecart::kHiddenBlockType), 0u);
    // The second block, placed into the placeholder cell at X 192 of row 9
    // (its bottom centre at X 200, Y 160) and struck twice: it handed out
    // its content, the health pickup, a kind-8 object at the block, which
    // owns it (it rose with the block and came to rest 15 pixels above the
    // block's bottom), and became the empty block with the look after the
    // visible one.
    const uint32_t emptied = record_of(brmk::kind9_empty_type);
    ASSERT_NE(emptied, 0u) << "the emptied block";
    EXPECT_EQ(word_of(last, emptied + brmk::object_x), 200);
    EXPECT_EQ(word_of(last, emptied + brmk::object_y), 160);
    EXPECT_EQ(word_of(last, emptied + brmk::object_anim_index), 3);
    EXPECT_EQ(word_of(last, emptied + brmk::object_struck_word), 0) << "no content left";
    EXPECT_EQ(record_of(0x0900 | fixturecart::kContentBlockType), 0u);
    const uint32_t content = record_of(0x0800 | fixturecart::kPickupType);
    ASSERT_NE(content, 0u) << "the handed-out health pickup";
    EXPECT_EQ(word_of(last, content + brmk::object_x), 200);
    EXPECT_EQ(word_of(last, content + brmk::object_y), 145);

    // Last, the later pickups, each placed from its own cell of row 11 over
    // the player put below it and taken in its first update: the dispatch
    // by contact kind handed each to its handler, which removed it. The big
    // points (50000), the counted item (50) and the bonus (1000000, its
    // progress byte set by the script) went through the points display,
    // which credits the values its table holds: the score, 0 after the new
    // game, is their sum. The extra life gave record A its fourth life; the
    // counted item counted one on the pickup count and the level's second
    // counter; the third single piece set bit 2 of its byte and the first
    // piece of the four-piece set bit 0 of its own. The pushing item gave
    // the player the item (its fuel icon) and the action $F0, and its push
    // slid him from X 64 to the right until it died away; there the fuel
    // refill, with the pushing item held, cleared the fuel used (4, of the
    // thrust before).
    auto byte_of = [&last](uint32_t a) { return last[a & 0xFFFF]; };
    EXPECT_EQ(score_of(last), 50000u + 50u + 1000000u);
    EXPECT_EQ(word_of(last, brmk::player_record_a + brmk::player_lives), 4) << "the extra life";
    EXPECT_EQ(word_of(last, brmk::score_thresholds), 1) << "the counted item";
    EXPECT_EQ(word_of(last, brmk::level_counters + 2), 1) << "the counted item";
    EXPECT_EQ(byte_of(brmk::progress_vars + 3), 0x04) << "the third single piece";
    EXPECT_EQ(byte_of(brmk::progress_vars + 7), 0x01) << "the first piece of the four-piece set";
    EXPECT_EQ(byte_of(brmk::player_record_a + brmk::player_fuel_icon), 0xFF) << "the pushing item";
    EXPECT_EQ(byte_of(brmk::player_record_a + brmk::player_action), 0xF0) << "the pushing item";
    int16_t slid_to = 0;
    // (up to the behaviours' stretch after it, where the script puts him
    // at X 340)
    for (size_t i = push_spot; i < fr.size() && fr[i].x_a != fixturecart::kBehaviourPlayerX; ++i)
        slid_to = std::max(slid_to, fr[i].x_a);
    EXPECT_EQ(slid_to, 316) << "pushed from X 64";
    EXPECT_EQ(byte_of(brmk::player_record_a + brmk::object_fuel_used), 0) << "the fuel refill";
    for (uint8_t type : fixturecart::kLatePickupTypes) EXPECT_EQ(record_of(0x0800 | type), 0u) << "type " << int{type};

    // The behaviours' four, read at the last frame of their stretch (the
    // frame before the script moves the player on to the station), 120
    // frames after the slot placed them with the player standing at X 340
    // on the ground row. The pouncer, 100 pixels to his left, saw him
    // within its watch and is alert (look 1), out of its jump's reach.
    const std::vector<uint8_t> behaviours_end = machine_at(station_move - 2);  // (a frame of WAIT before it)
    EXPECT_EQ(word_of(behaviours_end, brmk::player_record_a + brmk::object_x), fixturecart::kBehaviourPlayerX)
        << "the player stood where the script put him";
    auto kind4_at_end = [&find_in, &behaviours_end](uint8_t type) {
        return find_in(behaviours_end, static_cast<uint16_t>(0x0400 | type));
    };
    const uint32_t pouncer = kind4_at_end(fixturecart::kPouncerType);
    ASSERT_NE(pouncer, 0u) << "the pouncer";
    EXPECT_EQ(word_of(behaviours_end, pouncer + brmk::object_x), 240);
    EXPECT_EQ(word_of(behaviours_end, pouncer + brmk::object_y), fixturecart::kGroundRowY);
    EXPECT_EQ(behaviours_end[(pouncer + brmk::object_state) & 0xFFFF], 1) << "alert";
    EXPECT_EQ(behaviours_end[(pouncer + brmk::object_type_state) & 0xFFFF], 0x81) << "look 1";
    EXPECT_EQ(behaviours_end[(pouncer + brmk::object_facing_x) & 0xFFFF], 0xFF) << "facing left";
    // The slider, from X 288 with its start speed of a pixel a frame toward
    // him, braked by 1/16 pixel a frame: 7 pixels on, stopped, its slide
    // flag cleared.
    const uint32_t slider = kind4_at_end(fixturecart::kSliderType);
    ASSERT_NE(slider, 0u) << "the slider";
    EXPECT_EQ(word_of(behaviours_end, slider + brmk::object_x), 295);
    EXPECT_EQ(word_of(behaviours_end, slider + brmk::object_x_speed), 0);
    EXPECT_EQ(word_of(behaviours_end, slider + brmk::object_x_speed + 2), 0);
    EXPECT_EQ(behaviours_end[(slider + brmk::object_slide_flag) & 0xFFFF], 0) << "no longer sliding";
    // The leaper, placed at X 304 and Y 160, keeps Y 208 as its hiding
    // level; 36 pixels from him it leaps up at 12 pixels a frame each time
    // it is back there, and at the EXIT it is falling back, 11 pixels a
    // frame, 3 pixels above that level.
    const uint32_t leaper = kind4_at_end(fixturecart::kLeaperType);
    ASSERT_NE(leaper, 0u) << "the leaper";
    EXPECT_EQ(behaviours_end[(leaper + brmk::object_set_up) & 0xFFFF], 0xFF);
    EXPECT_EQ(word_of(behaviours_end, leaper + brmk::object_hide_y), fixturecart::kLeaperCellY + 48);
    EXPECT_EQ(word_of(behaviours_end, leaper + brmk::object_x), 304);
    EXPECT_EQ(word_of(behaviours_end, leaper + brmk::object_y), 205);
    EXPECT_EQ(behaviours_end[(leaper + brmk::object_y_dir) & 0xFFFF], 0) << "falling";
    EXPECT_EQ(word_of(behaviours_end, leaper + brmk::object_y_speed), 11);
    // The hovering chaser, placed 44 pixels to his right on his row, started
    // its chase at once and flew at the point 48 pixels above his head (X
    // 340, Y 144); within 8 pixels of it, it hangs there, its chase still
    // counting down: 500 steps from its start, less the 118 frames since.
    const uint32_t hover = kind4_at_end(fixturecart::kHoverChaserType);
    ASSERT_NE(hover, 0u) << "the hovering chaser";
    EXPECT_EQ(word_of(behaviours_end, hover + brmk::object_x), 344);
    EXPECT_EQ(word_of(behaviours_end, hover + brmk::object_y), 148);
    EXPECT_EQ(behaviours_end[(hover + brmk::object_chase_state) & 0xFFFF], 1) << "chasing";
    EXPECT_EQ(word_of(behaviours_end, hover + brmk::object_chase_count), 382);
    EXPECT_EQ(behaviours_end[(hover + brmk::object_facing_x) & 0xFFFF], 0xFF) << "facing left";

    // Last, the second character's station, placed from its cell of row 11
    // (X 423, Y 192) with the player put over it at X 424: its contact, the
    // first-time message marked as shown by the script and the second
    // character not yet allowed, leaves everything as it was. It stays in
    // play as it was placed, turned over to the kind-8 script at its type's
    // entry (step 4 x 19), which draws nothing; no message was asked for and
    // no character changed. Read at the script's EXIT, 60 frames after it
    // was placed, before its entry's frame runs out (255 frames).
    const std::vector<uint8_t> at_exit_frame = machine_at(static_cast<size_t>(t.exit_frame));
    const uint32_t station = find_in(at_exit_frame, static_cast<uint16_t>(0x0800 | fixturecart::kStationType));
    ASSERT_NE(station, 0u) << "the station";
    EXPECT_EQ(word_of(at_exit_frame, brmk::player_record_a + brmk::object_x), fixturecart::kStationCellX + 8);
    EXPECT_EQ(word_of(at_exit_frame, station + brmk::object_x), fixturecart::kStationCellX + 7);
    EXPECT_EQ(word_of(at_exit_frame, station + brmk::object_y), fixturecart::kGroundRowY);
    EXPECT_EQ(static_cast<uint32_t>(word_of(at_exit_frame, station + brmk::object_anim_script)) << 16 |
                  word_of(at_exit_frame, station + brmk::object_anim_script + 2),
              brmk::kind8_anim_script);
    EXPECT_EQ(word_of(at_exit_frame, station + brmk::object_anim_step), 4 * fixturecart::kStationType);
    EXPECT_EQ(at_exit_frame[brmk::first_time_station & 0xFFFF], 0xFF);
    EXPECT_EQ(word_of(at_exit_frame, brmk::sequence_pointer), 0) << "no message";
    EXPECT_EQ(word_of(at_exit_frame, brmk::sequence_pointer + 2), 0) << "no message";
    EXPECT_EQ(at_exit_frame[brmk::alt_character_flag & 0xFFFF], 0) << "the main character kept";
}
