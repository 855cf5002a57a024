// The renderer's wide kernels (AVX2) against its plain code: seeded random
// scenes, every row rendered both ways, must give the same bytes, the same
// sprite status flags and the same captured layers. Skipped on a host
// processor without AVX2, where only the plain code runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "genesis_vdp.h"
#include "genesis_vdp_render.h"
#include "vdp_scene.h"

namespace {

struct Rng {
    uint64_t s;
    uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(s >> 33);
    }
};

// What a scene adds to the memories and registers.
enum class Extra { None, ExtensionTiles, PatternBanks, HostSprites };

// A host sprite callback drawing a sparse comb, some of it in host colours.
void host_comb(void*, const GVDPSpriteLayer* l) {
    for (int p = l->line % 7; p < l->total; p += 13) {
        l->index[p] = static_cast<uint8_t>(p % 5 == 0 ? kGvdpHostBase + (p & 31) : (p * 5 + l->line) & 0x3F);
        l->opaque[p] = 1;
        l->high[p] = (p & 4) ? 1 : 0;
    }
}

// Random memories with transparent pixels and repeated name-table entries,
// random registers (plane sizes, scroll modes, window, widths,
// shadow/highlight, interlace) and a sprite chain of up to 80 sprites with
// flips, X = 0 maskers and broken links; row geometry and host extensions
// by the seed.
Extra random_scene(GVDP* v, uint64_t seed) {
    Rng r{seed * 0x9E3779B97F4A7C15ull};
    std::memset(v, 0, sizeof *v);
    for (uint8_t& b : v->vram) {
        const uint32_t x = r.next();
        b = static_cast<uint8_t>(x);
        if ((x >> 8) % 3 == 0) b &= 0x0F;
        if ((x >> 10) % 5 == 0) b &= 0xF0;
        if ((x >> 12) % 7 == 0) b = 0;
    }
    for (uint32_t a = 2; a < 0x10000; a += 2) {
        if (r.next() % 4 == 0) {
            v->vram[a] = v->vram[a - 2];
            v->vram[a + 1] = v->vram[a - 1];
        }
    }
    for (uint16_t& c : v->cram) c = static_cast<uint16_t>(r.next() & 0xEEE);
    for (uint16_t& s : v->vsram) s = static_cast<uint16_t>(r.next() & 0x7FF);
    static const uint8_t kSizes[] = {0x00, 0x01, 0x03, 0x10, 0x11, 0x30, 0x02, 0x20, 0x13, 0x31};
    v->reg[1] = r.next() % 16 ? 0x44 : 0x04;
    for (int reg : {2, 3, 4, 5, 7, 13}) v->reg[reg] = static_cast<uint8_t>(r.next());
    v->reg[11] = static_cast<uint8_t>(r.next() & 7);
    v->reg[12] = static_cast<uint8_t>((r.next() & 1) | (r.next() % 3 == 0 ? 8 : 0) | (r.next() % 6 == 0 ? 6 : 0));
    v->reg[16] = kSizes[r.next() % 10];
    v->reg[17] = r.next() % 3 ? 0 : static_cast<uint8_t>(r.next());
    v->reg[18] = r.next() % 3 ? 0 : static_cast<uint8_t>(r.next());
    const Extra extra = seed % 11 == 0   ? Extra::ExtensionTiles
                        : seed % 13 == 0 ? Extra::PatternBanks
                        : seed % 17 == 0 ? Extra::HostSprites
                                         : Extra::None;
    const uint32_t base = (static_cast<uint32_t>(v->reg[5]) << 9) & 0xFFFF;
    const int chain = static_cast<int>(r.next() % 81);
    for (int i = 0; i < 80; ++i) {
        const uint32_t e = (base + static_cast<uint32_t>(i) * 8) & 0xFFFF;
        const uint16_t y = static_cast<uint16_t>(128 + static_cast<int>(r.next() % 280) - 40);
        const uint16_t x = static_cast<uint16_t>(r.next() % 20 == 0 ? 0 : 128 + static_cast<int>(r.next() % 400) - 40);
        const uint8_t link = static_cast<uint8_t>(i + 1 < chain ? i + 1 : (r.next() % 8 == 0 ? r.next() : 0));
        const uint8_t bytes[] = {static_cast<uint8_t>(y >> 8),
                                 static_cast<uint8_t>(y),
                                 static_cast<uint8_t>(r.next() & (extra == Extra::PatternBanks ? 0xFF : 0x0F)),
                                 link};
        for (uint32_t k = 0; k < 4; ++k) v->vram[(e + k) & 0xFFFF] = bytes[k];
        v->vram[(e + 6) & 0xFFFF] = static_cast<uint8_t>(x >> 8);
        v->vram[(e + 7) & 0xFFFF] = static_cast<uint8_t>(x);
    }
    gvdp_vram_changed();
    gvdp_set_ws_extra(seed % 5 == 0 ? static_cast<int>(r.next() % 140) : 0);
    gvdp_set_ws_canvas(seed % 7 == 0 ? static_cast<int>(r.next() % 560) : 0);
    gvdp_set_ws_bar_black(seed % 3 == 0);
    gvdp_set_bgdiag(seed % 19 == 0);
    gvdp_set_unlimited_sprites(seed % 23 == 0);
    static uint8_t marks[2048];
    static uint8_t patterns[65536];
    for (uint8_t& m : marks) m = static_cast<uint8_t>(r.next() & 3);
    if (extra == Extra::ExtensionTiles) gvdp_set_ext_tiles(marks);
    if (extra == Extra::PatternBanks) {
        for (uint8_t& b : patterns) b = static_cast<uint8_t>(r.next());
        gvdp_set_sprite_patterns_bank(0, patterns, 65536, marks);
        gvdp_set_sprite_patterns_bank(1, patterns, 32768, marks);
    }
    if (extra == Extra::HostSprites) gvdp_set_host_sprites(host_comb, nullptr);
    return extra;
}

// Every row of the scene and what it leaves behind, as bytes: the row, the
// status flags after it, and now and then a captured row and its
// composition. The sprite table changes once mid-frame.
std::vector<uint8_t> render_all(uint64_t seed, bool wide) {
    auto v = std::make_unique<GVDP>();
    random_scene(v.get(), seed);
    gvdp_set_wide_rows(wide ? 1 : 0);
    std::vector<uint8_t> got;
    const int rows = (v->reg[12] & 6) == 6 ? 480 : 240;
    uint8_t out[kGvdpMaxRow];
    // Odd rows are drawn with their colours too; whether every colour is
    // the palette's for its index is kept with the row.
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | static_cast<uint32_t>(i) * 0x00010307u;
    uint32_t pixels[kGvdpMaxRow];
    for (int line = 0; line < rows; ++line) {
        int w;
        if (line & 1) {
            std::fill(std::begin(pixels), std::end(pixels), 0u);
            w = gvdp_render_scanline_argb(v.get(), line, out, pixels, palette);
            int mismatches = 0;
            for (int i = 0; i < w; ++i) mismatches += pixels[i] != palette[out[i]];
            got.push_back(mismatches == 0 ? 1 : 0);
        } else {
            w = gvdp_render_scanline(v.get(), line, out);
        }
        got.insert(got.end(), out, out + w);
        got.push_back(v->sprite_overflow);
        got.push_back(v->sprite_collision);
        if (line % 37 == 0) v->sprite_overflow = v->sprite_collision = 0;
        if (line % 53 == 0) {
            auto row = std::make_unique<GVDPRasterRow>();
            if (gvdp_capture_scanline(v.get(), line, row.get())) {
                const uint8_t* raw = reinterpret_cast<const uint8_t*>(row.get());
                got.insert(got.end(), raw, raw + sizeof *row);
                const int cw = gvdp_compose_captured(row.get(), out);
                got.insert(got.end(), out, out + (cw > 0 ? cw : 0));
            }
        }
        if (line == 100) {
            v->vram[((static_cast<uint32_t>(v->reg[5]) << 9) + 7) & 0xFFFF] ^= 0x11;
            gvdp_vram_changed();
        }
    }
    scene::reset_renderer();
    return got;
}

// The first differing byte of two renderings, for the failure message.
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " + std::to_string(b[i]);
    return "none";
}

class VdpWideRows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gvdp_set_wide_rows(1)) GTEST_SKIP() << "the host processor has no AVX2";
    }
    void TearDown() override {
        gvdp_set_wide_rows(1);
        scene::reset_renderer();
    }
};

TEST_F(VdpWideRows, GiveThePlainRowsOverRandomScenes) {
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        const std::vector<uint8_t> wide = render_all(seed, true);
        const std::vector<uint8_t> plain = render_all(seed, false);
        ASSERT_TRUE(wide == plain) << "seed " << seed << ": first difference at " << first_difference(wide, plain);
    }
}

TEST_F(VdpWideRows, MapRowsThroughThePaletteAsThePlainCode) {
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203);
    Rng r{7};
    for (int width : {0, 1, 7, 8, 9, 255, 256, 320, 511, 512}) {
        uint8_t indices[kGvdpMaxRow];
        for (uint8_t& i : indices) i = static_cast<uint8_t>(r.next() % 3 ? r.next() : 17);
        uint32_t wide[kGvdpMaxRow] = {}, plain[kGvdpMaxRow] = {};
        gvdp_set_wide_rows(1);
        gvdp_map_row(indices, wide, width, palette);
        gvdp_set_wide_rows(0);
        gvdp_map_row(indices, plain, width, palette);
        for (int i = 0; i < width; ++i) ASSERT_EQ(wide[i], palette[indices[i]]) << "width " << width << ", pixel " << i;
        EXPECT_EQ(std::memcmp(wide, plain, sizeof wide), 0) << "width " << width;
    }
}

}  // namespace
