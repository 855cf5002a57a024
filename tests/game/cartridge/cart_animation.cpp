// The animation flow's data (slot 10): level 22, its layouts and palettes,
// the ordinary objects that stand in it, their type descriptors, animation
// records, scripts and display lists, and the pictures their pieces draw.
#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 10;
constexpr uint32_t kObjects = flow_objects(kSlot);  // descriptors, records, scripts and lists
constexpr uint32_t kArea = flow_area(kSlot);        // layouts, palettes, the pieces' tiles
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x200;
constexpr uint32_t kPalettes = kArea + 0x400;
constexpr uint32_t kTiles = kArea + 0x800;
constexpr uint32_t kBareReturn = 0x0A9482;  // the movers' shared return

// Bytes laid at an address, with labels and the words and longs that name
// them: a script's frame words (offsets from the script's start), a display
// list's jumps (from the end of the command's operands) and the long
// addresses of records.
class Blob {
public:
    explicit Blob(uint32_t at) : at_(at) {}
    uint32_t here() const { return at_ + static_cast<uint32_t>(b_.size()); }
    void label(const std::string& name) { labels_[name] = here(); }
    uint32_t address(const std::string& name) const { return labels_.at(name); }
    void byte(uint8_t v) { b_.push_back(v); }
    void word(uint16_t v) {
        byte(static_cast<uint8_t>(v >> 8));
        byte(static_cast<uint8_t>(v));
    }
    void lng(uint32_t v) {
        word(static_cast<uint16_t>(v >> 16));
        word(static_cast<uint16_t>(v));
    }
    // A word: label - base label (a frame word, an animation record's
    // offset from anim_bank when base is empty).
    void offset(const std::string& target, const std::string& base) { fixes_.push_back({b_.size(), target, base, 0, 0}); word(0); }
    void offset_from(const std::string& target, uint32_t base) { fixes_.push_back({b_.size(), target, "", base, 0}); word(0); }
    // A long: the label's address.
    void address_of(const std::string& target) { fixes_.push_back({b_.size(), target, "", 0, 1}); lng(0); }
    // A display-list jump word: target - (the address after `after` more
    // bytes of operands).
    void jump(const std::string& target, int after = 0) {
        fixes_.push_back({b_.size(), target, "", here() + 2 + static_cast<uint32_t>(after), 0});
        word(0);
    }
    void align() {
        if (b_.size() & 1) byte(0);
    }
    size_t size() const { return b_.size(); }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out = b_;
        for (const Fix& f : fixes_) {
            const uint32_t t = labels_.at(f.target);
            uint32_t v = f.kind == 1 ? t : t - (f.base.empty() ? f.base_at : labels_.at(f.base));
            if (f.kind == 1) {
                for (int i = 0; i < 4; ++i) out[f.at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
            } else {
                out[f.at] = static_cast<uint8_t>(v >> 8);
                out[f.at + 1] = static_cast<uint8_t>(v);
            }
        }
        return out;
    }

private:
    struct Fix {
        size_t at;
        std::string target, base;
        uint32_t base_at;
        int kind;
    };
    uint32_t at_;
    std::vector<uint8_t> b_;
    std::map<std::string, uint32_t> labels_;
    std::vector<Fix> fixes_;
};

// A piece entry: slot byte, piece, attribute high byte, size byte, offsets.
void piece(Blob& l, uint8_t slot, uint32_t at, uint8_t attr, uint8_t size, int8_t dx, int8_t dy) {
    l.lng(static_cast<uint32_t>(slot) << 24 | (at & 0xFFFFFF));
    l.byte(attr);
    l.byte(size);
    l.byte(static_cast<uint8_t>(dx));
    l.byte(static_cast<uint8_t>(dy));
}

// The pictures: a letter in a framed box, 16 x 16 (colour `ink` on
// `paper`, the frame in `edge`), in the order the upload takes the tiles
// (column by column).
std::vector<uint8_t> letter(char ch, uint8_t ink, uint8_t paper, uint8_t edge) {
    const std::array<uint8_t, 7> g = glyph(ch);
    return sprite_tiles(2, 2, [&g, ink, paper, edge](int x, int y) {
        if (x == 0 || y == 0 || x == 15 || y == 15) return edge;
        const int gx = (x - 3) / 2, gy = (y - 1) / 2;
        if (gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && (g[static_cast<size_t>(gy)] & (0x10 >> gx))) return ink;
        return paper;
    });
}

// Level 22's layer A: 20 blocks wide and 14 rows high, ground on the last
// two rows; the start marker of the pair's even level and the objects.
std::vector<uint8_t> layout_a(const std::vector<std::pair<uint16_t, uint16_t>>& objects) {
    std::vector<levelfix::Row> rows(14);
    rows[11].entries = {{0x1100, 0x0010}};
    for (uint16_t x = 0; x < 0x0140; x += 0x0020) {
        rows[12].entries.push_back({0x0000, x});
        rows[13].entries.push_back({0x0001, x});
    }
    for (const auto& o : objects) rows[12].entries.push_back(o);
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(0, 0x0140, rows);
}

std::vector<uint8_t> layout_b() {
    std::vector<levelfix::Row> rows(14);
    for (uint16_t x = 0; x < 0x0140; x += 0x0020) rows[13].entries.push_back({0x0001, x});
    return levelfix::stored_layout(0, 0x0140, rows);
}

}  // namespace

void lay_animation(bench::Case& c) {
    // Level 22 (header row 11): layouts 21 and 22, palettes 40-43, music 3,
    // the background at half the camera's speed, no camera path.
    bytes(c, brmk::level_header_rows + 13 * 11, {flow_layout(kSlot), static_cast<uint8_t>(flow_layout(kSlot) + 1),
                                                 flow_palette(kSlot), static_cast<uint8_t>(flow_palette(kSlot) + 1),
                                                 static_cast<uint8_t>(flow_palette(kSlot) + 2),
                                                 static_cast<uint8_t>(flow_palette(kSlot) + 3), 0, 0, 0, 0, 0, 0, 3});
    longs(c, brmk::layout_addresses + 4 * uint32_t{flow_layout(kSlot)}, {kLayoutA, kLayoutB});
    longs(c, brmk::level_palette_table + 4 * uint32_t{flow_palette(kSlot)},
          {kPalettes, kPalettes + 32, kPalettes + 64, kPalettes + 96});
    std::vector<uint16_t> lines;
    for (const auto& p : {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                                   0xAA4, 0x666, 0xEEE}),
                          palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0x444, 0x666, 0x0AE, 0xEA0, 0, 0, 0, 0, 0, 0, 0xEEE}),
                          palette({0x420, 0x640, 0x860, 0x0C0, 0xC00, 0x00C, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                          palette({0xEEE, 0xCCC, 0xAAA, 0x8E8, 0xE88, 0x88E, 0, 0, 0, 0, 0, 0, 0, 0, 0x00E})})
        lines.insert(lines.end(), p.begin(), p.end());
    bytes(c, kPalettes, be_words(lines));

    // Pieces.
    const uint32_t piece_a = kTiles;
    bytes(c, piece_a, letter('A', 15, 4, 1));

    // Type $68: stands still; records, script and list.
    const uint8_t type = flow_kind4_type(kSlot);
    Blob o(kObjects);
    o.label("desc");
    for (int i = 0; i < 8; ++i) o.byte(0);
    o.lng(kBareReturn);
    for (int i = 12; i < 24; ++i) o.byte(0);
    o.address_of("records");
    o.address_of("records");
    o.word(0x34C8);
    o.word(0);
    o.word(8);
    o.word(16);
    o.word(16);
    for (int i = 42; i < 50; ++i) o.byte(0);
    o.byte(1);     // kept when the pool is full
    o.byte(0);
    o.lng(0x03028000);  // stays and runs off screen, always drawn; no airborne branch
    o.lng(kBareReturn);
    o.label("records");
    o.offset_from("s0", brmk::anim_bank);
    o.byte(8);
    o.byte(0);
    o.label("s0");
    o.byte(2);
    o.byte(0);
    o.byte(16);
    o.byte(16);
    o.offset("l0", "s0");
    o.label("l0");
    piece(o, 0, piece_a, 0x00, 0x11, -8, -16);
    o.word(0xFFFC);
    bytes(c, kObjects, o.bytes());
    words(c, brmk::type_descriptor_table + 2 * uint32_t{type},
          {static_cast<uint16_t>(o.address("desc") - brmk::type_descriptor_table)});

    bytes(c, kLayoutA, layout_a({{static_cast<uint16_t>(0x0400 | type), 0x00A0}}));
    bytes(c, kLayoutB, layout_b());
}

}  // namespace fixturecart
