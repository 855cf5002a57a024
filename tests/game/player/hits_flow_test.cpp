// Hits and lives over frames: once a frame the physics (counting the
// invulnerability down), the hurt timer counted down as the control does in
// the air, the death check, then a hit on the current player. The first hit
// is taken and the next frames' hits are ignored; once the hurt timer and
// the invulnerability have run out a hit at health 1 leaves 0, and the next
// frame's death check loses a life with the jingle, where the game frame's
// lost-life states take over (the loop ends).
#include <gtest/gtest.h>

#include <vector>

#include "player_bench.h"

namespace {

constexpr uint32_t kLoop = 0x1FF000;
constexpr uint32_t kFrames = 203;
constexpr uint32_t kResults = 0xFF8002;  // the hit's D0.b, then the death check's

const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        lea     (player_record_a).w,a0\n"
    "        jsr     (0x0B419A).l\n"
    "        lea     (player_record_a).w,a0\n"
    "        tst.b   player_hurt_timer(a0)\n"
    "        beq.s   2f\n"
    "        subq.b  #1,player_hurt_timer(a0)\n"
    "2:      jsr     (0x0B361C).l\n"
    "        move.b  d0,(0x00FF8003).l\n"
    "        jsr     (0x0B356A).l\n"
    "        move.b  d0,(0x00FF8002).l\n"
    "        tst.b   (0x00FF8003).l\n"
    "        bne.s   3f\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "3:      rts\n";

struct Frame {
    int8_t hit = 0;
    int8_t death = 0;
    uint16_t health = 0;
    uint16_t lives = 0;
    uint16_t invuln = 0;
    uint8_t hurt = 0;
};

TEST(HitsFlow, HitIgnoredWhileHurtThenTheLastHealthLosesALife) {
    const uint32_t a = brmk::player_record_a;
    bench::Case c;
    c.name = "hits and lives over frames";
    c.frame_limit = kFrames + 4;
    c.piece_asm(kLoop, kFrameLoop);
    c.stand_in(kLoop, bench::StandInKind::Floor);
    player::stand_in_for_the_physics_neighbours(c);  // the music start among them
    for (uint32_t at : {0x1FD922u, 0x0B52D4u, 0x0B5346u, 0x0B530Eu, 0x0A4DECu, 0x0A5BFAu})
        c.stand_in(at, bench::StandInKind::Return);
    for (uint32_t at : {0x1FD922u, 0x0B52D4u, 0x0B5346u, 0x0B530Eu, 0x0A4DECu, 0x0A5BFAu}) c.bypass.push_back(at);
    c.ram16(0xFF8000, kFrames);
    c.ram32(brmk::player_object_ptr, player::sx(a));
    c.ram16(a + brmk::player_health, 2);
    c.ram16(a + brmk::player_lives, 3);
    c.ram32(a + brmk::player_layer, player::sx(brmk::layer_a));
    c.call(kLoop);
    std::vector<Frame> frames;
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        Frame f;
        f.hit = static_cast<int8_t>(benchtest::ram8(m, kResults));
        f.death = static_cast<int8_t>(benchtest::ram8(m, kResults + 1));
        f.health = benchtest::ram16(m, a + brmk::player_health);
        f.lives = benchtest::ram16(m, a + brmk::player_lives);
        f.invuln = benchtest::ram16(m, a + brmk::object_invuln_timer);
        f.hurt = benchtest::ram8(m, a + brmk::player_hurt_timer);
        frames.push_back(f);
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_GE(frames.size(), 3u);

    // Frame 0: taken, with the strong knock-back.
    EXPECT_EQ(frames[0].hit, 0);
    EXPECT_EQ(frames[0].health, 1);
    EXPECT_EQ(frames[0].invuln, 100);
    EXPECT_EQ(frames[0].hurt, 200);
    // Ignored while the hurt timer runs; the invulnerability runs out on the way.
    int ignored = 0;
    size_t k = 1;
    for (; k < frames.size() && frames[k].hit == -1 && frames[k].health == 1; ++k) ++ignored;
    EXPECT_EQ(ignored, 199) << "ignored until the hurt timer runs out";
    ASSERT_EQ(k + 2, frames.size()) << "the loop ends in the frame the life is lost";
    // Health 1 taken: 0 left, no knock-back; the death check of that frame
    // ran before the hit and found health 1.
    EXPECT_EQ(frames[k].hit, 0);
    EXPECT_EQ(frames[k].death, 0);
    EXPECT_EQ(frames[k].health, 0);
    EXPECT_EQ(frames[k].invuln, 0);
    // The next frame's death check loses a life; that frame's hit is ignored.
    EXPECT_EQ(frames[k + 1].death, 1);
    EXPECT_EQ(frames[k + 1].hit, -1);
    EXPECT_EQ(frames[k + 1].lives, 2);
    EXPECT_EQ(frames[k + 1].hurt, 0);
    const bench::Memories& m = r.final;
    EXPECT_EQ(benchtest::ram8(m, a + brmk::player_lives_held), 1);
    EXPECT_EQ(benchtest::ram16(m, brmk::life_lost_timer), 378);
    EXPECT_EQ(benchtest::ram8(m, brmk::life_lost_flag), 0xFF);

    // The sounds, the music and the knock-backs in their frames.
    std::vector<std::pair<uint32_t, int>> seen;
    for (const bench::JournalEntry& e : r.journal) {
        if (e.at == 0x1FD922) seen.push_back({e.regs.D[0] & 0xFFFF, e.frame});
        if (e.at == 0x1FD83C) seen.push_back({0x10000 | (e.regs.D[0] & 0xFFFF), e.frame});
        if (e.at == 0x0B510E) seen.push_back({0xB510E, e.frame});
    }
    const int taken = frames.size() > k ? static_cast<int>(k) : -1;
    const std::vector<std::pair<uint32_t, int>> want = {
        {44, 0}, {0xB510E, 0}, {44, taken}, {0xB510E, taken + 1}, {0x10002, taken + 1}};
    EXPECT_EQ(seen, want);
}

}  // namespace
