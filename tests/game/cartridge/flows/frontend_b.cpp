// The second front-end flow: nine status pages after level 8, each taking
// the prize-table entry of the pair the level (or the script's write of
// level_start_mode) names: lives +2 and +3, health +1, +3, +4 and +5, the
// start bonuses 4 and 6 (applied at the next level start), and last a line
// that earns nothing; then the map message, composed from the game's
// progress. flows/frontend_b.script tells the steps.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixture_flows.h"

namespace {

using fixtureflow::Machine;

uint8_t byte_at(const Machine& m, uint32_t a) { return m.m.ram[a & 0xFFFF]; }
uint16_t word_at(const Machine& m, uint32_t a) {
    return static_cast<uint16_t>(m.m.ram[a & 0xFFFF] << 8 | m.m.ram[(a + 1) & 0xFFFF]);
}

constexpr uint32_t kLives = 0xFFFA9E;        // record A +152
constexpr uint32_t kHealth = 0xFFFAA0;       // record A +154
constexpr uint32_t kStartEffect = 0xFFFAE4;  // record A +222
constexpr uint32_t kForm = 0xFFFA26;         // record A +32
constexpr uint32_t kInvulnerable = 0xFFFA9C; // record A +150
constexpr uint32_t kPaletteMode = 0xFFFCF4;
constexpr uint32_t kMenuMode = 0xFFD9BA;
constexpr uint32_t kPrizeTile = 0xFFD9CE;
constexpr uint32_t kPrizeSound = 0xFFD9D0;
constexpr uint32_t kTallyWait = 0xFFD9BE;

// The pages' prizes in the script's order: what the prize adds to the lives
// (at most 9 after it) or the health (at most 5), the start effect it leaves,
// its icon's first tile and its sound.
struct Prize {
    uint16_t lives, health, start_effect, tile, sound;
};
constexpr Prize kPrizes[] = {
    {2, 0, 0, 1, 23}, {3, 0, 0, 1, 23}, {0, 1, 0, 5, 26}, {0, 3, 0, 5, 26}, {0, 4, 0, 5, 26},
    {0, 5, 0, 5, 26}, {0, 0, 4, 13, 68}, {0, 0, 6, 17, 68},
};

}  // namespace

FIXTURE_FLOW(frontend_b, 11000) {
    // The level-8 visits and the map-mode stretches after them.
    const auto& fr = run.frames();
    std::vector<std::pair<int, int>> levels, pages;
    for (int i = 1; i < run.exit_frame(); ++i) {
        const uint16_t now = fr[static_cast<size_t>(i)].level_number, was = fr[static_cast<size_t>(i - 1)].level_number;
        if (now == 8 && was != 8) levels.push_back({i, run.exit_frame()});
        if (now != 8 && was == 8) {
            levels.back().second = i;
            pages.push_back({i, run.exit_frame()});
        }
        if (now == 8 && was != 8 && !pages.empty()) pages.back().second = i;
    }
    ASSERT_EQ(pages.size(), 9u) << "nine status pages";
    std::set<int> sample;
    for (const auto& [from, to] : pages)
        for (int f = from; f < to; f += 8) sample.insert(f);
    const std::map<int, Machine> ms = run.machines_at(sample);

    for (size_t p = 0; p < pages.size(); ++p) {
        const Machine* before = nullptr;
        const Machine* after = nullptr;
        for (auto it = ms.lower_bound(pages[p].first); it != ms.end() && it->first < pages[p].second; ++it)
            if (byte_at(it->second, kMenuMode) == 0) {
                if (!before) before = &it->second;
                if (static_cast<int8_t>(byte_at(it->second, kTallyWait)) < 0) after = &it->second;
            }
        ASSERT_NE(before, nullptr) << "status page " << p;
        ASSERT_NE(after, nullptr) << "the tally of page " << p << " ended";
        const uint16_t lives = word_at(*before, kLives), health = word_at(*before, kHealth);
        if (p == std::size(kPrizes)) {
            // Below the threshold: nothing given.
            EXPECT_EQ(word_at(*after, kLives), lives) << "page " << p;
            EXPECT_EQ(word_at(*after, kHealth), health) << "page " << p;
            EXPECT_EQ(word_at(*after, kStartEffect), 0) << "page " << p;
            continue;
        }
        const Prize& want = kPrizes[p];
        EXPECT_EQ(word_at(*after, kLives), want.lives ? std::min<uint16_t>(lives + want.lives, 9) : lives)
            << "page " << p << ": lives " << lives;
        EXPECT_EQ(word_at(*after, kHealth), want.health ? std::min<uint16_t>(health + want.health, 5) : health)
            << "page " << p << ": health " << health;
        EXPECT_EQ(word_at(*after, kStartEffect), want.start_effect) << "page " << p;
        EXPECT_EQ(word_at(*after, kPrizeTile), want.tile) << "page " << p << ": menu_prize_tile";
        EXPECT_EQ(word_at(*after, kPrizeSound), want.sound) << "page " << p << ": menu_prize_sound";
    }

    // The level starts after the bonus pages, 20 frames into each level's
    // loop (its frame count, which starts with the level's play): start
    // bonus 4 made the form byte 1 and the level's palettes the brightened
    // mode 4; start bonus 6 gave 1000 frames of invulnerability, counted
    // down with the loop's frames. Each start effect is consumed.
    ASSERT_EQ(levels.size(), 9u);
    auto in_play = [&](size_t k) {
        int f = levels[k].first;
        while (f < levels[k].second && fr[static_cast<size_t>(f)].loop_frames == 0) ++f;
        return f + 20;
    };
    const int bonus_4 = in_play(7), bonus_6 = in_play(8), plain = in_play(6);
    const std::map<int, Machine> starts = run.machines_at({plain, bonus_4, bonus_6});
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(byte_at(starts.at(bonus_4), kForm), 1);
    EXPECT_EQ(byte_at(starts.at(bonus_4), kPaletteMode), 4);
    EXPECT_EQ(word_at(starts.at(bonus_4), kStartEffect), 0);
    EXPECT_EQ(byte_at(starts.at(plain), kPaletteMode), 0) << "no bonus 4 yet: the plain palettes";
    EXPECT_EQ(word_at(starts.at(bonus_6), kInvulnerable), 1000 - fr[static_cast<size_t>(bonus_6)].loop_frames);
    EXPECT_EQ(word_at(starts.at(bonus_6), kStartEffect), 0);

    // The map message, composed in the frame after A: the counts of lines
    // 2-6 from the progress bytes the script wrote (the three marks; the
    // high and low nibbles of $35; bits 0-4 of $07; bits 0-6 of $7F), and
    // its first lines (the window's set-up uses the buffer's room past
    // them in the same frame): line 1 the one level done (level 8's flag
    // byte), line 2 all 3 of its marks ("ALL"), line 3 two of the four.
    {
        std::set<int> around;
        for (int f = run.exit_frame() - 520; f < run.exit_frame() - 470; ++f) around.insert(f);
        const std::map<int, Machine> composing = run.machines_at(around);
        const Machine* composed = nullptr;
        for (const auto& [f, mf] : composing)
            if (!composed && byte_at(mf, 0xFFDCC8) == 'P') composed = &mf;
        ASSERT_NE(composed, nullptr) << "the map message composed";
        const Machine& m = *composed;
        const uint16_t counts[5] = {3, 2, 2, 3, 7};
        for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(word_at(m, 0xFFF86C + 4 * i), counts[i]) << "line " << i + 2;
        std::string text;
        for (uint32_t a = 0xFFDCC8; a < 0xFFDD50; ++a) text.push_back(static_cast<char>(byte_at(m, a)));
        // Each line 32 columns, its value at the right.
        auto line = [](const std::string& label, const std::string& value) {
            return label + std::string(32 - label.size() - value.size(), ' ') + value;
        };
        EXPECT_EQ(text.substr(0, text.find("\r\x0F")), "PROGRESS\r" + line("LEVELS CLEARED", "1") + "\r" +
                                                            line("KEYS", "ALL") + "\r" + line("CROWNS", "2"));
    }
}
