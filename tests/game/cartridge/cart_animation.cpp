// The animation flow's data (slot 10): level 22, its layouts and palettes,
// the ordinary objects that stand in it, their type descriptors, animation
// records, scripts and display lists, and the pictures their pieces draw.
#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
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


// A picture: a letter in a framed box, 16 x 16 (colour `ink` on `paper`,
// the frame in `edge`), in the order the upload takes the tiles (column by
// column).
std::vector<uint8_t> letter(char ch, uint8_t ink, uint8_t paper, uint8_t edge) {
    const std::array<uint8_t, 7> g = glyph(ch);
    return sprite_tiles(2, 2, [&g, ink, paper, edge](int x, int y) {
        if (x == 0 || y == 0 || x == 15 || y == 15) return edge;
        const int gx = (x - 3) / 2, gy = (y - 1) / 2;
        if (gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && (g[static_cast<size_t>(gy)] & (0x10 >> gx))) return ink;
        return paper;
    });
}

// The pictures of the area, one a character: "A" to "Z", then "0" to "9".
constexpr char kPictureChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
uint32_t pic(char ch) {
    const char* p = kPictureChars;
    uint32_t n = 0;
    while (*p && *p != ch) ++p, ++n;
    return kTiles + 0x80 * n;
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

// The display lists' writer: piece entries laid out on a grid around the
// object's point (12 to a row, 20 pixels apart, rows 20 pixels apart
// upwards), command words and their operands.
class Lists {
public:
    explicit Lists(Blob& b) : b_(b) {}
    void cmd(int k) { b_.word(static_cast<uint16_t>(-4 * k)); }
    // A piece entry at the next place of the grid.
    void piece(uint32_t at, uint8_t slot = 0, uint8_t attr = 0x00) {
        const int i = next_++;
        entry(at, slot, attr, static_cast<int8_t>(-120 + 20 * (i % 12)), static_cast<int8_t>(-16 - 20 * (i / 12)));
    }
    void entry(uint32_t at, uint8_t slot, uint8_t attr, int8_t dx, int8_t dy) {
        b_.lng(static_cast<uint32_t>(slot) << 24 | (at & 0xFFFFFF));
        b_.byte(attr);
        b_.byte(0x11);  // 16 x 16
        b_.byte(static_cast<uint8_t>(dx));
        b_.byte(static_cast<uint8_t>(dy));
    }
    void restart_grid() { next_ = 0; }
    Blob& blob() { return b_; }

private:
    Blob& b_;
    int next_ = 0;
};

}  // namespace

void lay_animation(bench::Case& c) {
    // Level 22 (header row 11): layouts 21 and 22, palettes 40-43, music 3,
    // the background at half the camera's speed, no camera path.
    lay_flow_level(c, kSlot, {0, 0, 0, 0, 0, 0, 3}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                   palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0x444, 0x666, 0x0AE, 0xEA0, 0, 0, 0, 0, 0, 0, 0xEEE}),
                   palette({0x420, 0x640, 0x860, 0x0C0, 0xC00, 0x00C, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                   palette({0xEEE, 0xCCC, 0xAAA, 0x8E8, 0xE88, 0x88E, 0, 0, 0, 0, 0, 0, 0, 0, 0x00E})});

    // The pictures.
    std::vector<uint8_t> pictures;
    for (const char* p = kPictureChars; *p; ++p) {
        const std::vector<uint8_t> one = letter(*p, 15, 4, 1);
        pictures.insert(pictures.end(), one.begin(), one.end());
    }
    bytes(c, kTiles, pictures);

    // Type $68, the animator: it stands where its cell places it and does
    // nothing of its own (every routine of its type returns at once); its
    // script, the same in its states 0, 1 and 2, runs every command of the
    // animation step, and its frames draw three display lists that run every
    // display-list command but the linked-object boxes (43-46). At the end
    // of its second pass it places the next animator where it stands and
    // deletes itself.
    const uint8_t type = kAnimatorType;
    Blob o(kObjects);
    o.label("desc");
    o.lng(0);  // no set-up routine
    o.lng(0);
    for (int state = 0; state < 4; ++state) o.lng(kBareReturn);
    o.address_of("records");
    o.address_of("records");
    o.word(0x34C8);  // the bucket word: into bucket 1
    o.word(0);
    o.word(8);
    o.word(16);  // box 16 x 16
    o.word(16);
    for (int i = 42; i < 50; ++i) o.byte(0);
    o.byte(1);  // kept when the pool is full
    o.byte(0);
    o.lng(0x03028000);  // stays and runs off screen, always drawn; no airborne branch
    o.lng(kBareReturn);
    // States 0, 1 and 2 name the same script: the animation selection
    // starts nothing new when the script's own $D4 changes the state.
    o.label("records");
    for (int state = 0; state < 3; ++state) {
        o.offset_from("script", brmk::anim_bank);
        o.byte(kAnimatorFrameTime);
        o.byte(0);
    }

    // The script: the header (the entry area's length, the box's width and
    // height: 16 x 0, so that the next animator is placed at this one's Y),
    // then the entries. f(list) is a frame entry, s(code, n) a command.
    o.label("script");
    o.label("script_len_at");
    o.byte(0);  // patched below
    o.byte(0);
    o.byte(16);
    o.byte(0);
    o.label("entries");
    const auto f = [&o](const std::string& list) { o.offset(list, "script"); };
    const auto s = [&o](uint8_t code, int n = 0) { o.byte(code); o.byte(static_cast<uint8_t>(n)); };
    const auto step = [&o]() { return static_cast<int>(o.here() - o.address("entries")); };
    f("LA");
    s(0xF8, 5);  // the next entry's time: 5 frames
    f("LA");
    s(0xF6, 0);  // a random time
    f("LA");
    // $F4 goes to the $FE, which goes back to the $E8 before it, whose
    // condition (the object's first condition byte zero) holds: it goes on
    // past the $FE.
    const int hold = step() + 4;
    s(0xF4, hold);
    s(0xE8, 4);
    s(0xFE);
    s(0xF2, 2);  // a random branch: either way to the next entry
    s(0xF0, 0);  // the flag byte of entry 0 := $FF
    f("LA");
    s(0xEE, 1);  // that of entry 1 (the same byte) := 1
    f("LA");
    s(0xEC, 2);  // that of entry 2 (the same byte) := 0
    for (uint8_t code : {0xEA, 0xE6, 0xE4}) s(code, 2);
    f("LA");
    s(0xE2, 2);  // the next frame twice
    f("LA");
    for (uint8_t code : {0xE0, 0xDE, 0xDC, 0xDA}) s(code, 2);
    s(0xD8, 4);  // the frame 4 pixels right
    f("LA");
    s(0xD6, -4);  // the frame 4 pixels up
    f("LA");
    for (uint8_t code : {0xD2, 0xD0, 0xCE, 0xCC}) s(code, 2);
    s(0xCA, 0x49);  // variant word +$48 := $00FF
    s(0xC6, 0x46);  // the one-cell piece of command 22 enabled
    s(0xC4, 4);     // state byte +$21 := 4
    s(0xC2, kAnimatorFrameTime);
    s(0xC0, 2);
    s(0xBE, 2);
    f("LB");
    for (uint8_t code : {0xBC, 0xBA, 0xB8, 0xB6, 0xB4}) s(code);
    f("LB");
    s(0xB2, 1);  // the loop's frame twice
    f("LB");
    s(0xB0, -2);
    s(0xAC, kAnimatorSound);
    s(0xAA, kAnimatorSound);
    s(0xC8, 0x49);  // the variant word back to 0
    s(0xD4, 1);  // state 1: the piece selector of the lists 1
    f("LC");
    s(0xD4, 2);
    f("LC");
    // The end of a pass: the first time, +$3D := 1 and the script again
    // from its start; the second time, the next animator and the end.
    s(0xC0, 6);
    s(0xC6, 0x3D);
    s(0xFC);
    s(0xAE, type);
    s(0xFA);
    const int length = step();

    Lists l(o);
    // LA: the flow and origin commands, and the selections of commands 14
    // to 34.
    o.align();
    o.label("LA");
    l.piece(pic('A'));
    for (int k = 2; k <= 13; ++k) {
        l.cmd(k);
        o.word(0);
    }
    l.cmd(16);
    o.word(0);
    l.cmd(18);
    o.word(0);
    o.word(0x1234);
    l.cmd(14);
    l.piece(pic('B'));
    l.cmd(15);
    o.lng(pic('C'));
    l.piece(pic('D'));
    l.cmd(31);
    l.piece(pic('E'));
    l.cmd(32);
    l.cmd(33);
    l.piece(0);
    l.cmd(62);
    o.word(4);
    l.cmd(34);
    l.piece(pic('F'));
    // Commands 17 and 19: the entry, then 4 bytes the list goes on with
    // when the first player record's byte +$20 is not 0 (a jump by 0).
    for (int k : {17, 19}) {
        l.cmd(k);
        l.piece(pic('G'));
        l.cmd(16);
        o.word(0);
    }
    for (int k = 23; k <= 27; ++k) {
        l.cmd(k);
        l.piece(0);
    }
    l.cmd(28);
    l.piece(0, 0x60, 0x20);  // no slot: one hardware sprite of the tile word
    l.cmd(29);
    l.piece(0);
    l.cmd(30);
    l.piece(pic('H'));
    l.cmd(1);

    // LB: the commands of 20 to 72 that need the writes of the script's
    // middle.
    l.restart_grid();
    o.label("LB");
    for (int k : {20, 21}) {
        l.cmd(k);
        l.piece(pic('I'));  // variant 3: the picture three further on, "L"
    }
    l.cmd(22);
    for (int8_t v : {-8, -40, 8, -40, 24, -40, 40, -40}) o.byte(static_cast<uint8_t>(v));
    l.cmd(35);
    o.byte(0x00);
    o.byte(0xD8);  // 40 pixels up
    l.cmd(36);
    l.piece(0);
    l.cmd(37);
    l.cmd(42);
    o.lng(pic('M'));
    l.piece(pic('N'));
    l.cmd(50);
    o.word(0x8000);  // both block words negative: the background draws no block
    o.word(0x8000);
    o.byte(1);
    o.byte(1);
    o.word(0);
    o.word(0);
    o.word(0);
    l.cmd(51);
    o.word(0);
    o.word(0x0055);
    l.cmd(52);
    o.byte(8);
    o.byte(8);
    o.word(0);
    l.piece(pic('O'));
    l.cmd(53);
    o.word(8);
    l.cmd(54);
    o.word(8);
    l.cmd(55);
    l.cmd(56);
    const auto table = [&o](std::initializer_list<char> chs) {
        for (char ch : chs) o.lng(pic(ch));
    };
    l.cmd(57);
    table({'0', '1', '2', '3'});
    l.piece(0);
    l.cmd(58);
    table({'0', '1', '2', '3', '4', '5', '6', '7'});
    l.piece(0);
    l.cmd(59);
    table({'P', 'Q', 'R', 'S', 'T', 'U'});
    l.piece(0);
    l.cmd(61);
    l.piece(pic('V'));
    l.cmd(62);
    o.word(0x1203);
    l.cmd(63);
    o.word(4);
    o.word(0xFFF0);
    l.cmd(64);
    l.piece(0);
    l.cmd(65);
    table({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'W', 'X'});
    l.piece(0);
    l.cmd(66);
    o.byte(4);
    o.byte(2);
    table({'Y', 'Z'});
    l.piece(0);
    l.cmd(67);
    o.word(2);
    l.piece(pic('J'));
    l.cmd(68);
    o.word(4);
    l.piece(pic('K'));
    l.cmd(69);
    o.word(0);
    l.piece(pic('G'));
    l.cmd(70);
    o.word(0);
    l.cmd(71);
    l.piece(pic('H'));
    l.cmd(72);
    o.byte(2);
    o.byte(2);
    table({'8', '9'});
    l.piece(0);
    l.cmd(38);
    l.cmd(39);
    l.entry(pic('B'), 0, 0x00, 8, 8);
    l.cmd(40);
    l.cmd(41);
    l.entry(pic('C'), 0, 0x00, 8, 8);  // at the level's corner: X 8, Y 8
    l.cmd(1);

    // LC: the selections by the piece selector byte (+$3C, the state).
    l.restart_grid();
    o.label("LC");
    l.piece(pic('A'));
    l.cmd(47);
    o.lng(pic('W'));
    l.piece(0);
    l.cmd(48);
    table({'1', '2'});
    l.piece(0);
    l.cmd(49);
    table({'1', '2', '3'});
    l.piece(0);
    l.cmd(60);
    table({'4', '5'});
    l.piece(0);
    l.cmd(1);

    std::vector<uint8_t> block = o.bytes();
    block[o.address("script_len_at") - kObjects] = static_cast<uint8_t>(length);
    if (block.size() > 0x400) throw std::runtime_error("the animation flow's objects exceed their 1 KiB");
    bytes(c, kObjects, block);
    words(c, brmk::type_descriptor_table + 2 * uint32_t{type},
          {static_cast<uint16_t>(o.address("desc") - brmk::type_descriptor_table)});

    bytes(c, kLayoutA, layout_a({{static_cast<uint16_t>(0x0400 | type), kAnimatorCellX}}));
    bytes(c, kLayoutB, layout_b());
}

}  // namespace fixturecart
