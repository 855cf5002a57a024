// The pools flow: the object level of slot 11 with pool-B entities of each
// motion type, block groups, ordinary objects of every layout kind,
// never-drawn objects, object groups, kind-8 objects and kind-9 blocks of
// each action struck by the player, walked through; at its end the player
// lands on a pool-B entity.
#include <algorithm>
#include <set>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

uint16_t w16(const std::vector<uint8_t>& ram, uint32_t a) {
    return static_cast<uint16_t>(ram[a & 0xFFFF] << 8 | ram[(a + 1) & 0xFFFF]);
}
uint32_t w32(const std::vector<uint8_t>& ram, uint32_t a) {
    return static_cast<uint32_t>(w16(ram, a)) << 16 | w16(ram, a + 2);
}

constexpr uint32_t kPlayer = 0xFFFA06;
constexpr uint32_t kObjectPool = 0xFF46AC;
constexpr uint32_t kObjectSize = 130;
constexpr uint32_t kPoolB = 0xFFDBC0;
constexpr uint32_t kPoolBSize = 204;
constexpr uint32_t kRideWindow = 0xFFCE40;

// The live objects' addresses.
std::vector<uint32_t> live_objects(const std::vector<uint8_t>& ram) {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < 32; ++i)
        if (!(ram[(kObjectPool + kObjectSize * i + 30) & 0xFFFF] & 0x80)) v.push_back(kObjectPool + kObjectSize * i);
    return v;
}

}  // namespace

FIXTURE_FLOW(pools, 8000) {
    const auto& fr = run.frames();
    const int exit = run.exit_frame();
    ASSERT_GT(exit, 4000);
    // The frames: the strikes' end (the blocks' picture), the walk past the
    // first block groups (the player's X beyond 4000), and the fall onto
    // the ridden entity (its picture 240 frames after the write).
    const int ride = exit - 64, blocks = ride - 240 - 30 - 2900 - 600;
    std::vector<int> groups;
    for (int f = blocks, x = 3000; f < ride && x < 7000; ++f)
        if (fr[static_cast<size_t>(f)].x_a >= x) {
            groups.push_back(f);
            x += 100;
        }
    ASSERT_EQ(groups.size(), 40u) << "the walk through the block groups";
    std::set<int> asked = {blocks};
    asked.insert(groups.begin(), groups.end());
    for (int f = ride - 230; f < ride - 200; ++f) asked.insert(f);
    const auto m = run.machines_at(asked);

    // The struck blocks (each at X 8 right of its cell): the dispensers of
    // one piece end as the empty block at their first strike, the bursts
    // as $094E, the showers as $094D, the upgrade and the random contents
    // hand out their piece and end empty; the breakable block, struck by
    // the player (his byte +32 is 0), stays as it is, and so does the
    // block without content; the script triggers end as $0948; the block
    // that throws its content ends as the empty block too.
    {
        const auto& ram = m.at(blocks).m.ram;
        const uint16_t expected[fixturecart::kActionBlocks] = {0x094C, 0x094C, 0x094E, 0x094E, 0x094C, 0x094D,
                                                               0x094D, 0x0957, 0x094C, 0x094C, 0x095A,
                                                               0x0948, 0x0948, 0x0948, 0x0948, 0x094C};
        for (int k = 0; k < fixturecart::kActionBlocks; ++k) {
            const uint16_t x = static_cast<uint16_t>(fixturecart::kActionBlockX + 32 * k + 8);
            uint16_t kind = 0;
            for (uint32_t o : live_objects(ram))
                if (ram[(o + 30) & 0xFFFF] == 9 && w16(ram, o) == x) kind = w16(ram, o + 30);
            EXPECT_EQ(kind, expected[k]) << "the block of action content " << k;
        }
        // The upgrade handed the player's piece, $0809 (his byte +119 is
        // not 9), owned by its block: contact state 8.
        int upgrades = 0;
        for (uint32_t o : live_objects(ram))
            if (w16(ram, o + 30) == 0x0809 && ram[(o + 58) & 0xFFFF] == 8) ++upgrades;
        EXPECT_EQ(upgrades, 1);
        // The swinging chain (type 0) started at its first step: its length
        // the end piece's Y offset as built (16), two parts after the
        // first, the pivot (part 1) at the entity's corner.
        bool chain = false;
        for (uint32_t i = 0; i < 8; ++i) {
            const uint32_t p = kPoolB + kPoolBSize * i;
            if (w16(ram, p + 14) != 0x0A00) continue;
            chain = true;
            EXPECT_EQ(w16(ram, p + 42), 16);
            EXPECT_EQ(w16(ram, p + 44), 2);
            EXPECT_EQ(w16(ram, p + 64 + 14), 0);
            EXPECT_EQ(w16(ram, p + 64 + 14 + 4), 0);
            EXPECT_GE(w16(ram, p + 46), 128);
            EXPECT_LE(w16(ram, p + 46), 384);
        }
        EXPECT_TRUE(chain) << "the chain in play";
        // The counted items ($081D, contact kind 29) the player caught
        // under the blocks: each adds 1 to the pickup count and pays 50
        // points. The dispenser's one comes down on him; the showers'
        // pieces meet the block map (the kind-8 type flags' bit 7), and of
        // them only one of the first shower's reaches him.
        EXPECT_EQ(w16(ram, brmk::score_thresholds), 2) << "the status bar's counter";
        EXPECT_EQ(w32(ram, brmk::score), 100u) << "the status bar's score";
    }

    // The block groups' entities (the bobbing type 6) keep their group's
    // word as their saved word, so that freeing one gives its layout cell
    // the group back: group k's entity, met in the walk, holds $15kk.
    std::set<uint16_t> saved;
    for (int g : groups) {
        const auto& ram = m.at(g).m.ram;
        for (uint32_t i = 0; i < 8; ++i) {
            const uint32_t p = kPoolB + kPoolBSize * i;
            if (w16(ram, p + 14) == 0x0A06) saved.insert(w16(ram, p + 16));
        }
    }
    std::set<uint16_t> all_groups;
    for (uint16_t k = 0; k < 27; ++k) all_groups.insert(static_cast<uint16_t>(0x1500 | k));
    EXPECT_EQ(saved, all_groups);

    // The landing on the entity that circles while ridden (type 17, one
    // rectangle of chunk 0: 32 x 16): the player record ties to it, and the
    // ridden-piece window holds its two cells at (1, 1) and (2, 1) with
    // empty cells around them.
    int landed = -1;
    for (int f = ride - 230; f < ride - 200 && landed < 0; ++f)
        if (w16(m.at(f).m.ram, kPlayer + 160) == 1) landed = f;
    ASSERT_GE(landed, 0) << "the player never landed on the entity";
    const auto& ram = m.at(landed).m.ram;
    const uint32_t entity = w32(ram, kPlayer + 162);
    EXPECT_EQ(w16(ram, entity + 14), 0x0A11) << "the ridden entity";
    EXPECT_EQ(w32(ram, kPlayer + 166), 0u);
    EXPECT_EQ(w16(ram, kPlayer + 170), 32);
    EXPECT_EQ(w16(ram, kPlayer + 172), 16);
    EXPECT_EQ(w16(ram, kRideWindow + 130), 0x4018);
    EXPECT_EQ(w16(ram, kRideWindow + 132), 0x4019);
    for (uint32_t at : {0u, 2u, 128u, 134u, 256u, 258u, 260u, 262u})
        EXPECT_EQ(w16(ram, kRideWindow + at), 0) << "the window's border at +" << at;
}
