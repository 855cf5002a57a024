/*
 * Assembles the test cartridge: a list of layers writes data and code pieces into a bench case,
 * which is then rendered to an image and compared with the bare program image. The layers build
 * their tables through the helpers in the middle, which turn words, sprites, scripts, layouts and
 * descriptors into byte vectors and hand them to the case at fixed addresses. After the layers
 * come the stubs of the not-built routines, and only then the overlap checks, since these need
 * everything laid. Failure is reported through the error string, with false or an empty image as
 * the result.
 */
#include "fixture_cartridge.h"

#include <cstdio>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"
#include "packed_block.h"

namespace fixturecart {

// ---------------------------------------------------------------------------
// The layers, in the order they are laid. A new subsystem's data is one
// more row (README.md).
const std::vector<Layer>& layers() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The leading number does not set the order: lay() walks the rows as they stand, so
    // "blocks" with 10 is laid after "present" with 21.
    static const std::vector<Layer> v = {
        {4, "system", lay_system}, {5, "sound", lay_sound},           {6, "boot", lay_boot},
        {6, "front end", lay_front_end}, {7, "level", lay_level}, {7, "status bar", lay_status_bar},
        {8, "sprites", lay_sprites}, {9, "camera", lay_camera}, {9, "background", lay_background},
        {9, "scripts", lay_scripts}, {10, "objects", lay_objects}, {10, "VRAM requests", lay_vram_requests},
        {11, "collision", lay_collision}, {14, "player", lay_player},
        {16, "effects", lay_effects}, {16, "pool B", lay_pool_b}, {18, "behaviours", lay_behaviours},
        {19, "message", lay_message}, {20, "map", lay_map}, {20, "password", lay_password}, {21, "present", lay_present},
        {10, "blocks", lay_blocks}, {18, "bosses", lay_bosses},
        {6, "front end (flow slot 7)", lay_frontend}, {21, "ending (flow slot 6)", lay_ending},
        {6, "front end c (flow slot 7)", lay_frontend_c},
        {8, "animation flow", lay_animation},
        {13, "life flow", lay_life},
        {13, "actions (flow slot 3)", lay_actions},
        {9, "wide level (flow slot 4)", lay_wide}, {9, "tile-object level (flow slot 5)", lay_tiles},
        {16, "pools", lay_pools},
        {18, "families", lay_families},
        {17, "arena (flow slot 12)", lay_arena},
        {18, "jumpers (flow slot 13)", lay_jumpers},
        {18, "patrol (flow slot 14)", lay_patrol},
        {18, "families b (flow slot 15)", lay_families_b},
        {18, "families c (flow slot 15)", lay_families_c},
        {16, "effects flow (slot 16)", lay_effects_flow},
        {16, "effects b (slot 16)", lay_effects_b},
        {7, "levels (flow slot 18)", lay_levels},
        {15, "contacts (flow slot 17)", lay_contacts},
        {17, "kind 8 (flow slot 11)", lay_kind8},
        {11, "slopes (level 40)", lay_slopes},
        {10, "movers (slot 12, level 16)", lay_movers},
        {13, "player b (flow slot 2)", lay_player_b},
        {10, "groups (flow slot 9)", lay_groups},
    };
    return v;
}

// ---------------------------------------------------------------------------
// Pieces.

void bytes(bench::Case& c, uint32_t at, const std::vector<uint8_t>& b) { c.piece_bytes(at, b); }

void words(bench::Case& c, uint32_t at, std::initializer_list<uint16_t> ws) {
    c.piece_bytes(at, be_words(std::vector<uint16_t>(ws)));
}

void longs(bench::Case& c, uint32_t at, std::initializer_list<uint32_t> ls) { c.piece_bytes(at, levelfix::longs(ls)); }

// The closing zero byte is added here, so the string is passed without one; an empty string still
// lays one byte.
void text(bench::Case& c, uint32_t at, const std::string& s) {
    std::vector<uint8_t> b(s.begin(), s.end());
    b.push_back(0);
    c.piece_bytes(at, b);
}

void code(bench::Case& c, uint32_t at, const std::string& source) { c.piece_asm(at, source); }

// The source goes straight into the case's image list as the fourth field of a piece, with both
// fields between address and source left empty, while code() goes through piece_asm.
void z80(bench::Case& c, uint32_t at, const std::string& source) { c.image.push_back({at, {}, {}, source}); }

// Takes the plain bytes and packs them here; the room taken at the address is the packed size,
// which the caller has to leave free.
void packed(bench::Case& c, uint32_t at, const std::vector<uint8_t>& unpacked) {
    c.piece_bytes(at, packtest::encode(unpacked));
}

std::vector<uint8_t> be_words(const std::vector<uint16_t>& ws) {
    std::vector<uint8_t> b;
    for (uint16_t w : ws) levelfix::put16(b, w);
    return b;
}

// Tiles go out column by column, from top to bottom within a column, as the VDP reads a sprite's
// cells. Each tile is 32 bytes, two pixels a byte with the left one in the high nibble. In a
// sprite of 2 x 2 cells, pixel (8, 0) is in the third tile, at byte 64. The callback has to return
// 0-15: a larger value for a right pixel would spill into its left neighbour.
std::vector<uint8_t> sprite_tiles(int cells_w, int cells_h, const std::function<uint8_t(int x, int y)>& colour) {
    std::vector<uint8_t> out;
    for (int cx = 0; cx < cells_w; ++cx)
        for (int cy = 0; cy < cells_h; ++cy)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; x += 2)
                    out.push_back(static_cast<uint8_t>(colour(8 * cx + x, 8 * cy + y) << 4 |
                                                       colour(8 * cx + x + 1, 8 * cy + y)));
    return out;
}

// A 16 x 16 ball of one colour with a letter on it, facing left.
std::vector<uint8_t> ball(uint8_t colour, char letter) {
    const std::array<uint8_t, 7> g = glyph(letter);
    return sprite_tiles(2, 2, [&](int x, int y) {
        // Distances are doubled to stay in integers, as the centre lies between pixels at 7.5.
        // Both are odd, so on row 0 the sum is at least 225 + 1 and the outer rows and columns
        // stay transparent; on row 1 (dy = -13) the pixels 4-11 are drawn.
        const int dx = 2 * x - 15, dy = 2 * y - 15;
        if (dx * dx + dy * dy > 225) return uint8_t{0};
        // The glyph covers x 5-9 and y 4-10, and bit 4 of a glyph row is its leftmost pixel. Its
        // set pixels take colour 15, so a ball of colour 15 would hide its letter.
        const int gx = x - 5, gy = y - 4;
        if (gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && (g[static_cast<size_t>(gy)] >> (4 - gx) & 1)) return uint8_t{15};
        return colour;
    });
}

// A script of one 16 x 16 frame and the given entries: 0 shows the frame,
// anything else is a script command. The frame's list: the command words,
// then the piece.
std::vector<uint8_t> command_script(uint32_t tiles, const std::vector<uint16_t>& entries,
                                    const std::vector<uint16_t>& list_commands) {
    // The first byte is the length of the entry table in bytes, which limits a script to 127
    // entries.
    std::vector<uint8_t> s = {static_cast<uint8_t>(2 * entries.size()), 0, 16, 16};
    // The frame's list follows the four header bytes and the entry table, and its offset counts
    // from the script's start: with two entries it is 4 + 4 = 8. Every 0 entry becomes this
    // offset, so all frames shown share the one list and a literal zero word cannot be passed as
    // an entry.
    const uint16_t list = static_cast<uint16_t>(4 + 2 * entries.size());
    for (uint16_t e : entries) {
        const uint16_t w = e == 0 ? list : e;
        s.push_back(static_cast<uint8_t>(w >> 8));
        s.push_back(static_cast<uint8_t>(w));
    }
    for (uint16_t w : list_commands) levelfix::put16(s, w);
    // The piece's ten bytes. Only the low 24 bits of the tile address are kept, under a zero top
    // byte.
    for (uint8_t b : {uint8_t{0}, static_cast<uint8_t>(tiles >> 16), static_cast<uint8_t>(tiles >> 8),
                      static_cast<uint8_t>(tiles), uint8_t{0x00}, uint8_t{0x11}, static_cast<uint8_t>(-8),
                      static_cast<uint8_t>(-16), uint8_t{0xFF}, uint8_t{0xFC}})
        s.push_back(b);
    return s;
}

// The first colour given lands in entry 1 and entry 0 stays 0. Entries not given are 0 and colours
// past the fifteenth are dropped, so a line has 16 words whatever the list's length, as the
// 32-byte spacing of the palette addresses needs.
std::vector<uint16_t> palette(std::initializer_list<uint16_t> colours) {
    std::vector<uint16_t> p(16, 0);
    size_t i = 1;
    for (uint16_t c : colours)
        if (i < 16) p[i++] = c;
    return p;
}

// Lays a flow slot's header row, its table entries and its palette lines; the two layouts
// themselves are the caller's to lay at the addresses given. The six bytes built here and the
// seven of rest make the 13-byte row. Slot 4 takes row 5, at offset 65.
void lay_flow_level(bench::Case& c, int slot, const std::array<uint8_t, 7>& rest, uint32_t layout_a,
                    uint32_t layout_b, uint32_t palettes, const std::array<std::vector<uint16_t>, 4>& lines) {
    const uint8_t layout = flow_layout(slot), palette0 = flow_palette(slot);
    std::vector<uint8_t> row = {layout,
                                static_cast<uint8_t>(layout + 1),
                                palette0,
                                static_cast<uint8_t>(palette0 + 1),
                                static_cast<uint8_t>(palette0 + 2),
                                static_cast<uint8_t>(palette0 + 3)};
    row.insert(row.end(), rest.begin(), rest.end());
    bytes(c, brmk::level_header_rows + 13 * static_cast<uint32_t>(slot + 1), row);
    longs(c, brmk::layout_addresses + 4 * uint32_t{layout}, {layout_a, layout_b});
    longs(c, brmk::level_palette_table + 4 * uint32_t{palette0}, {palettes, palettes + 32, palettes + 64, palettes + 96});
    std::vector<uint16_t> words_of_lines;
    // The lines are joined without padding, so each must have exactly 16 words or the later ones
    // no longer start at the addresses just written to the palette table.
    for (const std::vector<uint16_t>& line : lines) words_of_lines.insert(words_of_lines.end(), line.begin(), line.end());
    bytes(c, palettes, be_words(words_of_lines));
}

// Registers a set by writing its entry in five tables; the data at the four addresses is laid
// separately. The address tables hold longs and the last one words, so set 4 is at offset 16 in
// the former and 8 in the latter.
void lay_graphics_set(bench::Case& c, uint8_t set, uint32_t block_data, uint32_t block_attrs, uint32_t art,
                      uint32_t block_tiles) {
    longs(c, brmk::tileset_block_data + 4 * uint32_t{set}, {block_data});
    longs(c, brmk::tileset_block_attrs + 4 * uint32_t{set}, {block_attrs});
    longs(c, brmk::tileset_art + 4 * uint32_t{set}, {art});
    longs(c, brmk::tileset_block_tiles + 4 * uint32_t{set}, {block_tiles});
    words(c, brmk::tileset_art_words + 2 * uint32_t{set}, {1});
}

// Six patterned tiles and a blank seventh, 224 bytes unpacked. The two bytes of a pair alternate
// along a row and swap on the next: the first tile has rows 11 12 11 12 and 12 11 12 11 in turn.
std::vector<uint8_t> patterned_art() {
    std::vector<uint8_t> a;
    const uint8_t fills[6][2] = {{0x11, 0x12}, {0x21, 0x22}, {0x33, 0x30}, {0x44, 0x04}, {0x55, 0x50}, {0x66, 0x06}};
    for (const auto& f : fills)
        for (int row = 0; row < 8; ++row)
            for (int i = 0; i < 4; ++i) a.push_back(f[(row + i) & 1]);
    a.insert(a.end(), 32, 0);
    return a;
}

// Marks stand on rows 2, 6, 10 and so on, 128 pixels apart. Each marked row starts 32 pixels
// further right than the one before, at X 0, 32, 64 and 96, then at 0 again from row 18, so that
// the pattern repeats every 16 rows.
std::vector<uint8_t> marks_layout(uint8_t graphics_set, uint16_t width, int rows, uint16_t mark) {
    std::vector<levelfix::Row> layout(static_cast<size_t>(rows));
    for (int r = 2; r < rows; r += 4)
        for (uint16_t x = static_cast<uint16_t>(0x20 * ((r / 4) % 4)); x < width; x += 0x80)
            layout[static_cast<size_t>(r)].entries.push_back({mark, x});
    return levelfix::stored_layout(graphics_set, width, layout);
}

// Four zero bytes, the piece count, one offset word a piece counted from the table's start, then
// the pieces, each with two size bytes before its words. Pieces of two and three words get the
// offsets 10 and 16, in a table of 24 bytes. The size bytes are n, 1, or 1, n with columns set; n
// is a single byte, so a piece has at most 255 words.
std::vector<uint8_t> piece_table(const std::vector<std::vector<uint16_t>>& pieces, bool columns) {
    std::vector<uint8_t> table = {0, 0, 0, 0};
    levelfix::put16(table, static_cast<uint16_t>(pieces.size()));
    uint16_t at = static_cast<uint16_t>(6 + 2 * pieces.size());
    for (const auto& p : pieces) {
        levelfix::put16(table, at);
        // Has to advance by exactly what the second loop writes for the piece: two size bytes and
        // two bytes a word.
        at = static_cast<uint16_t>(at + 2 + 2 * p.size());
    }
    for (const auto& p : pieces) {
        const auto n = static_cast<uint8_t>(p.size());
        table.push_back(columns ? 1 : n);
        table.push_back(columns ? n : 1);
        for (uint16_t w : p) levelfix::put16(table, w);
    }
    return table;
}

// Starts from zeros and writes the fields at fixed offsets, high byte first; offsets not written
// stay 0. The put helper does not check bounds, so a new field has to end within
// kKind4DescriptorSize.
std::vector<uint8_t> kind4_descriptor(const Kind4Type& t) {
    std::vector<uint8_t> d(kKind4DescriptorSize, 0);
    const auto put = [&d](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) d[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
    };
    put(0, t.set_up, 4);
    put(4, t.second_set_up, 4);
    put(8, t.routine, 4);
    for (size_t state = 0; state < 3; ++state) put(12 + 4 * state, t.states[state], 4);
    put(24, t.records, 4);
    // The second records field repeats the first address when the flag is set, and is 0 otherwise.
    if (t.records_b) put(28, t.records, 4);
    put(32, 0x34C8, 2);
    put(36, t.look_ahead, 2);
    put(38, t.size, 2);
    put(40, t.height ? t.height : t.size, 2);
    put(46, t.points, 2);
    // A height of 0 means a square object: the size is used for both.
    put(50, t.hit_points, 1);
    put(51, t.flags_b, 1);
    put(52, t.flags, 4);
    put(56, t.post, 4);
    return d;
}

// Maps the shorter description onto a Kind4Type with the second records field switched on; fields
// not set here keep that type's defaults. A height of 0 passes through and becomes the width.
std::vector<uint8_t> type_descriptor(const TypeDescriptor& t) {
    Kind4Type k{t.routine, t.records, t.flags};
    k.size = t.width;
    k.height = t.height;
    k.points = t.points;
    k.hit_points = t.hit_points;
    k.flags_b = t.flags_b;
    k.records_b = true;
    return kind4_descriptor(k);
}

// The table holds word offsets from its own start, not addresses, so the descriptor has to lie
// after the table and less than 64 KB from its start; the cast would cut a larger distance.
void lay_type_descriptor(bench::Case& c, uint8_t type, uint32_t at, const std::vector<uint8_t>& descriptor) {
    words(c, brmk::type_descriptor_table + 2 * uint32_t{type}, {static_cast<uint16_t>(at - brmk::type_descriptor_table)});
    bytes(c, at, descriptor);
}

std::vector<uint8_t> family_descriptor(const std::array<uint32_t, 4>& slots, uint32_t flags, uint16_t size,
                                       uint32_t records, uint32_t post) {
    // The first slot is the main routine and the other three the states, in order. The points are
    // fixed at 100.
    Kind4Type k{slots[0], records, flags};
    k.states = {slots[1], slots[2], slots[3]};
    k.size = size;
    k.points = 100;
    k.post = post;
    return kind4_descriptor(k);
}

// ---------------------------------------------------------------------------
// The whole fixture.

namespace {

// The program image holds ILLEGAL words ($4AFC) wherever it has no code.
bool filler(const std::vector<uint8_t>& program, uint32_t at) {
    // An odd address is tested by the whole word it belongs to, so a lone $FC in the low byte of
    // real code does not pass as filler.
    const uint32_t w = at & ~1u;
    return program[w] == 0x4A && program[w + 1] == 0xFC;
}

}  // namespace

// Fills the case and then checks it; the case keeps its pieces even when the result is false. The
// error pointer must not be null, as both checks write through it.
bool lay(bench::Case& c, std::string* error) {
    for (const Layer& l : layers()) l.lay(c);
    for (const NotBuilt& n : not_built()) {
        // An entry with stub source is assembled at its address; one with an empty stub gets a
        // bare return, so a call to it comes straight back.
        if (*n.stub) code(c, n.at, n.stub);
        else bytes(c, n.at, {0x4E, 0x75});  // RTS
        c.stand_in(n.at, bench::StandInKind::Floor);
    }
    // Every byte the fixture changes must be filler in the program image:
    // code there means the fixture's data or stub now covers a routine.
    const std::vector<uint8_t> program = bench::cartridge_image(bench::Case{}, error);
    // Two images are built, one from an empty case and one from the filled case, so a difference
    // between them is something the fixture laid.
    const std::vector<uint8_t> mine = bench::cartridge_image(c, error);
    if (program.empty() || mine.empty()) return false;
    // Checked apart from the byte comparison below, which would miss a stub whose bytes equal the
    // code now there, such as a routine that starts with RTS. It also gives the message that names
    // the list to change.
    for (const NotBuilt& n : not_built()) {
        if (!filler(program, n.at)) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "$%06X is built now: remove it from the not-built list", n.at);
            *error = buf;
            return false;
        }
    }
    // Starts after the first long, which the 68000 reads as its initial stack pointer. Bytes the
    // fixture leaves equal to the program's pass even over code, and the first conflict ends the
    // search. The filled image must be at least as long as the bare one, since both are read at
    // the same index.
    for (uint32_t a = 4; a < program.size(); ++a) {
        if (mine[a] != program[a] && !filler(program, a)) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "the fixture's data at $%06X covers code of the program image", a);
            *error = buf;
            return false;
        }
    }
    return true;
}

// Builds the fixture in a case of its own, so nothing carries over between calls. An empty vector
// means that laying or checking failed, with the reason in the error string where a check found a
// conflict.
std::vector<uint8_t> image(std::string* error) {
    bench::Case c;
    if (!lay(c, error)) return {};
    return bench::cartridge_image(c, error);
}

}  // namespace fixturecart
