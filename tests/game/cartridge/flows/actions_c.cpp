// The flow of the script commands (slot 3): from reset through the title
// and the map to level 8, where script slot 0 runs one command list that
// places objects of the kinds 5, 6, 7, 11 and 12 into placeholder cells,
// asks for a fill of a cell that holds no placeholder, runs a routine of the
// program and asks for a message; then the float pack is lost against a
// ledge, and a hit makes the player drop the first and the bouncing item. flows/actions_c.script tells the steps.
#include <cstdint>
#include <map>
#include <set>

#include "brmk_layout.h"
#include "cart_actions.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::Machine;
namespace act = fixturecart::actions;

uint16_t word_at(const Machine& m, uint32_t a) {
    return static_cast<uint16_t>(m.m.ram[a & 0xFFFF] << 8 | m.m.ram[(a + 1) & 0xFFFF]);
}
uint32_t long_at(const Machine& m, uint32_t a) { return uint32_t{word_at(m, a)} << 16 | word_at(m, a + 2); }
// The records holding an object of this kind/type word.
int count_of(const Machine& m, uint16_t kind_type) {
    int n = 0;
    for (uint32_t slot = 0; slot < brmk::object_pool_count; ++slot)
        if (word_at(m, brmk::object_pool + brmk::object_record_size * slot + brmk::object_kind) == kind_type) ++n;
    return n;
}

constexpr uint32_t kSequencePointer = 0xFFF99E;

}  // namespace

FIXTURE_FLOW(actions_c, 4000) {
    // The level's frames, sampled every 8 frames: once the list has run,
    // each of the five objects is in play (the kinds 5-7 by the ordinary
    // place-by-kind entry, 11 and 12 never drawn), and no object of the
    // word asked for the ground's cell; the message descriptor handed to
    // the window, and taken back once A has ended it.
    const auto& fr = run.frames();
    std::set<int> sample;
    for (int f = 0; f < run.exit_frame(); f += 8)
        if (fr[static_cast<size_t>(f)].level_number == act::kLevel) sample.insert(f);
    sample.insert(run.exit_frame());
    const std::map<int, Machine> ms = run.machines_at(sample);
    ASSERT_FALSE(ms.empty());
    const uint16_t placed[] = {static_cast<uint16_t>(0x0500 | fixturecart::kPusherType),
                               static_cast<uint16_t>(0x0600 | fixturecart::kPusherType),
                               static_cast<uint16_t>(0x0700 | fixturecart::kPusherType), 0x0B01, 0x0C02};
    const Machine* all = nullptr;
    bool message = false;
    for (const auto& [f, m] : ms) {
        bool every = true;
        for (uint16_t w : placed) every = every && count_of(m, w) == 1;
        if (every && !all) all = &m;
        message = message || long_at(m, kSequencePointer) == act::kCommandMessage;
    }
    ASSERT_NE(all, nullptr) << "the five objects of the list in play at once";
    EXPECT_EQ(count_of(*all, static_cast<uint16_t>(0x0400 | fixturecart::kPusherType)), 0)
        << "nothing placed in the ground's cell";
    EXPECT_TRUE(message) << "the message asked for";
    EXPECT_EQ(long_at(ms.rbegin()->second, kSequencePointer), 0u) << "the message ended";

    // The float pack lost against the ledge: carry mode 2 while it is held,
    // then 0 by the loss, and no float pack dropped (its object $0820).
    const Machine& end = ms.rbegin()->second;
    EXPECT_EQ(end.m.ram[0xFAD6], 0) << "carry mode";
    EXPECT_EQ(count_of(end, 0x0820), 0) << "no float pack dropped";
    bool carried = false;
    for (const auto& [f, m] : ms) carried = carried || m.m.ram[0xFAD6] == 2;
    EXPECT_TRUE(carried) << "carry mode 2 while the float pack was held";
    // Its loss puffs (effect kind 17) over his hands, the carry mode and
    // the carried type cleared by then; the puff is drawn for 15 frames from
    // its table and ends on its 16th update.
    {
        const int lost = [&ms] {
            for (const auto& [f, m] : ms)
                if (m.m.ram[0xFAD6] == 2) return f;
            return -1;
        }();
        ASSERT_GE(lost, 0);
        std::set<int> frames;
        for (int f = lost; f < lost + 400 && f <= run.exit_frame(); ++f) frames.insert(f);
        bool puffed = false;
        int puff_frames = 0;
        for (const auto& [f, m] : run.machines_at(frames)) {
            const auto& ram = m.m.ram;
            const std::vector<uint32_t> puffs = fixtureflow::effects_of(ram, 17);
            if (puffs.empty()) {
                if (puffed) break;
                continue;
            }
            if (!puffed) {
                EXPECT_EQ(ram[(brmk::player_record_a + brmk::player_carry_mode) & 0xFFFF], 0) << "frame " << f;
                EXPECT_EQ(ram[(brmk::player_record_a + brmk::object_type_index) & 0xFFFF], 0) << "frame " << f;
            }
            puffed = true;
            if (fixtureflow::ram_word(ram, puffs.front() + 12) > 0) ++puff_frames;
        }
        EXPECT_TRUE(puffed) << "the float pack's puff";
        EXPECT_EQ(puff_frames, 15) << "the puff's frames";
    }

    // The hit: health 3 to 2, and the bouncing item ($080D) and the first
    // item ($080C) dropped, their bytes cleared.
    {
        const Machine* dropped = nullptr;
        for (const auto& [f, m] : ms)
            if (!dropped && m.m.ram[0xFAD4] == 0 && m.m.ram[0xFAD5] == 0 && count_of(m, 0x080C) == 1) dropped = &m;
        ASSERT_NE(dropped, nullptr) << "the items dropped";
        EXPECT_EQ(word_at(*dropped, 0xFFFAA0), 2) << "health";
        EXPECT_EQ(count_of(*dropped, 0x080D), 1) << "the bouncing item dropped";
    }
}
