// The animation flow: level 22, where the animator (cart_animation.cpp)
// runs every command of the animation step and of the display-list
// interpreter but the linked-object boxes, twice, and then places the
// next animator where it stands and deletes itself. README.md tells the
// flow.
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_word;

constexpr uint16_t kLevel = 22;
constexpr uint32_t kPool = 0xFF46AC;
constexpr uint32_t kRecordSize = 130;
constexpr uint32_t kSpriteTable = 0xFFD340;
constexpr uint32_t kViewX = 0xFFF8B4, kViewY = 0xFFF8B6;
constexpr uint32_t kShake = 0xFFF9C0, kViewOffset = 0xFFF9C2;

struct Sprite {
    int y, size, link, tile, x;
};

// The hardware sprites of the frame, following the links from entry 0.
std::vector<Sprite> sprites(const std::vector<uint8_t>& ram) {
    std::vector<Sprite> out;
    std::set<int> seen;
    for (int i = 0; seen.insert(i).second;) {
        const uint32_t e = kSpriteTable + 8 * static_cast<uint32_t>(i);
        const Sprite s{ram_word(ram, e), ram[(e + 2) & 0xFFFF], ram[(e + 3) & 0xFFFF], ram_word(ram, e + 4),
                       ram_word(ram, e + 6)};
        out.push_back(s);
        if (s.link == 0 || s.link >= 80) break;
        i = s.link;
    }
    return out;
}

// The animator's record: the pool record of its type that is in play.
const uint8_t* animator(const std::vector<uint8_t>& ram) {
    for (uint32_t i = 0; i < 32; ++i) {
        const uint8_t* r = &ram[(kPool + kRecordSize * i) & 0xFFFF];
        const uint16_t spawn_x = static_cast<uint16_t>(r[0x5C] << 8 | r[0x5D]);
        if (r[0x3B] == fixturecart::kAnimatorType && spawn_x != 0xDEAD) return r;
    }
    return nullptr;
}

int16_t word_of(const uint8_t* r, int at) { return static_cast<int16_t>(r[at] << 8 | r[at + 1]); }

}  // namespace

FIXTURE_FLOW(animation, 3500) {
    const auto& fr = run.frames();
    int start = -1;
    for (size_t i = 0; i < fr.size(); ++i)
        if (fr[i].level_number == kLevel && fr[i].presentation == 1) {
            start = static_cast<int>(i);
            break;
        }
    ASSERT_GE(start, 0) << "level 22 never played";
    std::set<int> at;
    for (int f = start; f < static_cast<int>(fr.size()); f += 3) at.insert(f);
    const auto machines = run.machines_at(at);

    std::vector<uint8_t> flag_values;
    int direct = 0, corner = 0, selected = 0, generations = 0, action0 = 0;
    int last_state = -1, last_x = 0, last_y = 0;
    for (const auto& [f, m] : machines) {
        const std::vector<uint8_t>& ram = m.m.ram;
        const uint8_t* r = animator(ram);
        if (r == nullptr && last_state < 0) continue;  // the level's start-up, before the layout places it
        ASSERT_NE(r, nullptr) << "no animator in play at frame " << f;
        // The flag table's entries 0, 1 and 2 all name the node's progress
        // byte: the script's $F0, $EE and $EC, a frame apart, make it $FF,
        // 1 and 0 in turn.
        const uint8_t flag = ram[fixturecart::kAnimFlagByte & 0xFFFF];
        if (flag_values.empty() || flag_values.back() != flag) flag_values.push_back(flag);
        const int x = word_of(r, 0x00), y = word_of(r, 0x04);
        const int vx = static_cast<int16_t>(ram_word(ram, kViewX)), vy = static_cast<int16_t>(ram_word(ram, kViewY));
        const int state = r[0x3C];
        // Frames of a shake (the script's $BC, $BA and $B8 start one) move
        // the views while the frame runs: the pieces' places are checked in
        // the others.
        const bool shaking = ram_word(ram, kShake) != 0 || ram_word(ram, kViewOffset) != 0 ||
                             ram_word(ram, kViewOffset + 2) != 0;
        for (const Sprite& s : sprites(ram)) {
            if (shaking) break;
            // Command 28's piece, with no slot: one hardware sprite whose
            // tile word is the piece value's low word $0687 ORed with the
            // entry's attribute $2000, 16 x 16 (size 5), at the grid place
            // 100 pixels left of and 36 above the drawing origin (the
            // object's point + 128, + 144; 4 pixels right in the frame of
            // $D8 4, 4 up in that of $D6 -4).
            if (s.tile == 0x2687) {
                ++direct;
                EXPECT_EQ(s.size, 0x05) << "frame " << f;
                const int dx = s.x - (x + 128 - 100 - vx), dy = s.y - (y + 144 - 36 - vy);
                EXPECT_TRUE((dx == 0 || dx == 4) && (dy == 0 || dy == -4) && !(dx == 4 && dy == -4))
                    << "frame " << f << ": the direct piece at " << s.x << ", " << s.y;
            }
            // Commands 40 and 41 put the origin at the object's words +$4C,
            // +$4E and +$50, +$52 (all 0): the next piece, 8 right of and 8
            // below it, is at level X 8, Y 8.
            if (s.x == 136 - vx && s.y == 152 - vy && s.size == 0x05) ++corner;
        }
        // Commands 17 and 19 (the player's item byte negative) draw their
        // entries (grid places 6 and 7: 0 and 20 right of the origin, 16
        // above it) and arm the selector's action 0 for each, which writes
        // the record's X - 120 and Y - 136 into the drawing record's words
        // +$DA and +$DC: the last, 19's, gives X + 28 and Y - 8 (in the
        // frames without an offset of $D8 or $D6), the player's Y speed 0
        // raising nothing. The words lie beyond the object's 130 bytes, in
        // the next record, whose own use writes them too.
        if (word_of(r, 0xDA) == x + 28 && word_of(r, 0xDC) == y - 8) ++action0;
        // In state 1 (its third list, in each pass): the loop of $B2 1 and
        // $B0 left +$44 at $FF, command 62 ($1203) of the second list left
        // +$21 at 3.
        if (state == 1) {
            ++selected;
            EXPECT_EQ(r[0x44], 0xFF) << "frame " << f;
            EXPECT_EQ(r[0x21], 0x03) << "frame " << f;
        }
        // The next animator starts in state 0 at the point of the last.
        if (last_state == 2 && state == 0) {
            ++generations;
            EXPECT_EQ(x, last_x);
            EXPECT_EQ(y, last_y);
        }
        last_state = state;
        last_x = x;
        last_y = y;
    }
    bool in_turn = false;
    for (size_t i = 0; i + 2 < flag_values.size(); ++i)
        if (flag_values[i] == 0xFF && flag_values[i + 1] == 0x01 && flag_values[i + 2] == 0x00) in_turn = true;
    EXPECT_TRUE(in_turn) << "the node's progress byte never went $FF, 1, 0";
    EXPECT_GT(direct, 0) << "command 28's piece never drawn";
    EXPECT_GT(corner, 0) << "the piece at the origin of command 41 never drawn";
    EXPECT_GT(selected, 0) << "the animator never reached state 1";
    EXPECT_GT(generations, 0) << "no next animator";
    EXPECT_GT(action0, 0) << "the selector's action 0 never wrote its words";
}
