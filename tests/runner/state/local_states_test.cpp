// Save slots, thumbnails, rewind and the two menu pictures, on a running
// game: the test cartridge (assembled here, interpreted in the floor from
// its reset vector) counts frames and loop passes in its RAM and registers,
// and each frame runs through the simulation step, so state files and
// rollback blobs hold a live game fiber.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "asm.h"
#include "forked_bytes.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "glue_harness.h"
#include "local_states.h"
#include "overlay_draw.h"
#include "picture_check.h"
#include "rb_state.h"
#include "sim_step.h"
#include "state_file.h"
#include "test_adapter.h"

namespace {

using testasm::read_file;
using testasm::write_file;

constexpr int kStride = 512;
constexpr int kPicW = 320;
constexpr int kPicH = 224;
constexpr int kPanel = kLocalPanelWidth * kLocalPanelHeight;

// Counts frames at $FF0002 and its waiting passes in D0.
const std::string kCart = std::string(glue_harness::kCartVectors) + R"(
reset:
    move.w #0x2700,sr
    move.w #0x8164,(0xC00004).l
    move.w #0x2000,sr
main:
    clr.b (0xFF0000).l
1:  addq.l #1,d0
    tst.b (0xFF0000).l
    beq.s 1b
    addq.l #1,(0xFF0002).l
    bra.s main
vblank:
    st (0xFF0000).l
hblank:
ignore:
    rte
)";

// A presented picture whose every pixel tells the frame it belongs to.
std::vector<uint32_t> picture(uint32_t n) {
    std::vector<uint32_t> px(static_cast<size_t>(kStride) * 480, 0);
    for (int y = 0; y < kPicH; ++y) {
        for (int x = 0; x < kPicW; ++x) px[y * kStride + x] = (n << 16) | static_cast<uint32_t>(y << 8 | (x & 0xFF));
    }
    return px;
}

// The thumbnail the module must make of picture(n).
std::vector<uint32_t> thumb_of(uint32_t n) {
    const std::vector<uint32_t> px = picture(n);
    std::vector<uint32_t> t(kThumbPixels);
    for (int r = 0; r < kThumbHeight; ++r) {
        for (int c = 0; c < kThumbWidth; ++c) {
            t[r * kThumbWidth + c] = px[(r * kPicH / 90) * kStride + c * kPicW / 128] | 0xFF000000u;
        }
    }
    return t;
}

uint64_t digest() {
    GenesisRbDigest d;
    genesis_rb_digest(&d);
    return d.master;
}

std::vector<uint8_t> thumb_file(const std::vector<uint32_t>& t) {
    std::vector<uint8_t> b = {'G', 'T', 'H', 'U', 'M', 'B', '1', 0};
    for (uint32_t v : t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return b;
}

std::vector<uint32_t> overlay() {
    const uint32_t* px = nullptr;
    int w = 0, h = 0;
    if (!genesis_local_states_overlay(&px, &w, &h)) return {};
    EXPECT_EQ(w, kLocalPanelWidth);
    EXPECT_EQ(h, kLocalPanelHeight);
    return std::vector<uint32_t>(px, px + kPanel);
}

void expect_panel(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, const char* name) {
    expect_same_picture(got, want, kLocalPanelWidth, kLocalPanelHeight, name);
}

// The expected pictures, drawn with the kit at the places the menus use.
void blit(std::vector<uint32_t>& p, const uint32_t* t, int x, int y, int w, int h) {
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) p[(y + r) * kLocalPanelWidth + x + c] = t[(r * 90 / h) * 128 + c * 128 / w];
    }
}

void text(std::vector<uint32_t>& p, int x, int y, const char* s, uint32_t argb, int scale = 1) {
    gen_ovl_draw_text(p.data(), kLocalPanelWidth, kLocalPanelHeight, x, y, s, argb, scale);
}

struct SlotLook {
    bool exists;
    const uint32_t* thumb;      // null: no valid thumbnail
    bool session_only = false;  // its state resumes only in the session that saved it
};

std::vector<uint32_t> expected_slot_menu(const SlotLook (&slots)[9], int selected, const char* status) {
    std::vector<uint32_t> p(kPanel, 0xFF101A31);
    const int W = kLocalPanelWidth, H = kLocalPanelHeight;
    gen_ovl_fill_rect(p.data(), W, H, 0, 0, 640, 9, 0xFFB66937);
    text(p, 22, 20, "SAVE STATES", 0xFFF6C66B, 2);
    text(p, 23, 44, "SELECT A SLOT  |  ENTER LOADS  |  S SAVES  |  ESC BACK", 0xFFF2F1EA);
    for (int i = 0; i < 9; ++i) {
        const int x = 20 + 207 * (i % 3), y = 68 + 116 * (i / 3);
        gen_ovl_fill_rect(p.data(), W, H, x, y, 194, 107, 0xFF23324C);
        gen_ovl_stroke_rect(p.data(), W, H, x, y, 194, 107, i == selected ? 0xFFF6C66B : 0xFF556481);
        if (slots[i].exists && slots[i].thumb) {
            blit(p, slots[i].thumb, x + 6, y + 5, 120, 84);
        } else {
            gen_ovl_fill_rect(p.data(), W, H, x + 6, y + 5, 120, 84, 0xFF17243C);
            text(p, x + 43, y + 44, slots[i].exists ? "SAVED" : "EMPTY", 0xFFF2F1EA);
        }
        const std::string label = "SLOT " + std::to_string(i + 1);
        text(p, x + 132, y + 12, label.c_str(), 0xFFF6C66B);
        text(p, x + 132, y + 33, slots[i].exists ? "LOAD" : "NEW", 0xFFF2F1EA);
        if (slots[i].session_only) {
            text(p, x + 132, y + 55, "ITS", 0xFFF6C66B);
            text(p, x + 132, y + 66, "SESSION", 0xFFF6C66B);
            text(p, x + 132, y + 77, "ONLY", 0xFFF6C66B);
        }
        if (i == selected) text(p, x + 8, y + 94, "SELECTED", 0xFFF6C66B);
    }
    if (status) text(p, 22, 421, status, 0xFFF6C66B);
    return p;
}

std::vector<uint32_t> expected_strip(const std::vector<const uint32_t*>& tiles, const std::vector<bool>& selected,
                                     const char* seconds_line) {
    std::vector<uint32_t> p(kPanel, 0);
    const int W = kLocalPanelWidth, H = kLocalPanelHeight;
    gen_ovl_fill_rect(p.data(), W, H, 0, 276, 640, 172, 0xEC101A31);
    gen_ovl_fill_rect(p.data(), W, H, 0, 276, 640, 3, 0xFFF6C66B);
    text(p, 20, 288, "REWIND", 0xFFF6C66B, 2);
    text(p, 20, 313, seconds_line, 0xFFF2F1EA);
    for (size_t k = 0; k < tiles.size(); ++k) {
        const int x = 20 + 153 * static_cast<int>(k);
        blit(p, tiles[k], x, 334, 141, 99);
        gen_ovl_stroke_rect(p.data(), W, H, x, 334, 141, 99, selected[k] ? 0xFFF6C66B : 0xFF7483A0);
    }
    text(p, 20, 436, "ENTER RESTORE  |  ESC CANCEL", 0xFFF2F1EA);
    return p;
}

class LocalStates : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("CARTFORGE_REWIND");
        unsetenv("CARTFORGE_REWIND_DEPTH");
        unsetenv("CARTFORGE_REWIND_INTERVAL");
        image_ = glue_harness::boot_cart(kCart);
        genesis_sim_set_tick_count(0);
        dir_ = testasm::temp_dir() + "/";
        configure(1, 60, 1);
        frame_ = 0;
    }
    void TearDown() override {
        testing::internal::CaptureStderr();
        genesis_local_states_shutdown();
        testing::internal::GetCapturedStderr();
        glue_shutdown();
        testadapter::reset();
    }
    void configure(int enabled, int depth, int interval) {
        testing::internal::CaptureStderr();
        genesis_local_states_configure(dir_.c_str(), enabled, depth, interval);
        log_ = testing::internal::GetCapturedStderr();
    }
    // One presented frame: a tick of the game, then the picture it showed.
    void frame() {
        GenesisSimInput in{};
        genesis_sim_step(&in, nullptr, nullptr);
        ++frame_;
        const std::vector<uint32_t> px = picture(frame_);
        testing::internal::CaptureStderr();
        genesis_local_states_note_frame(px.data(), kStride, kPicW, kPicH);
        log_ += testing::internal::GetCapturedStderr();
    }
    std::string slot_file(int n) const { return dir_ + "native_save_" + std::to_string(n) + ".bin"; }
    int quiet_save() {
        testing::internal::CaptureStderr();
        const int ok = genesis_local_states_save();
        log_ += testing::internal::GetCapturedStderr();
        return ok;
    }
    int quiet_accept() {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int ok = genesis_local_states_accept();
        testing::internal::GetCapturedStdout();
        log_ += testing::internal::GetCapturedStderr();
        return ok;
    }
    void select_slot(int n) {
        genesis_local_states_move(-9);
        genesis_local_states_move(n - 1);
    }

    std::vector<uint8_t> image_;
    std::string dir_;
    std::string log_;
    uint32_t frame_;
};

TEST_F(LocalStates, RestoringThreeBackGivesTheStateOfThreeCapturesAgo) {
    configure(1, 60, 2);
    std::vector<uint64_t> at_capture;
    std::vector<uint32_t> frame_of_capture;
    for (int i = 0; i < 20; ++i) {
        frame();
        if (frame_ % 2 == 0) {
            at_capture.push_back(digest());
            frame_of_capture.push_back(frame_);
        }
    }
    ASSERT_EQ(genesis_local_states_snapshot_count(), 10);
    ASSERT_EQ(at_capture.size(), 10u);
    ASSERT_NE(at_capture[6], at_capture[9]);  // the program changes the state every frame

    ASSERT_EQ(genesis_local_states_open_rewind(), 1);
    genesis_local_states_move(-1);
    genesis_local_states_move(-1);
    genesis_local_states_move(-1);
    EXPECT_EQ(quiet_accept(), 1);
    EXPECT_EQ(genesis_local_states_is_open(), 0);
    EXPECT_EQ(digest(), at_capture[6]);
    EXPECT_EQ(genesis_local_states_snapshot_count(), 7);

    // Reopened, the restored snapshot is the newest and stands selected at
    // the right of the strip.
    ASSERT_EQ(genesis_local_states_open_rewind(), 1);
    const std::vector<uint32_t> strip = overlay();
    const std::vector<uint32_t> t6 = thumb_of(frame_of_capture[6]);
    const std::vector<uint32_t> t5 = thumb_of(frame_of_capture[5]);
    EXPECT_EQ(strip[(334 + 50) * kLocalPanelWidth + 20 + 153 * 3 + 70], t6[(50 * 90 / 99) * 128 + 70 * 128 / 141]);
    EXPECT_EQ(strip[(334 + 50) * kLocalPanelWidth + 20 + 153 * 2 + 70], t5[(50 * 90 / 99) * 128 + 70 * 128 / 141]);
    genesis_local_states_cancel();

    // Play continues from the restored frame exactly as it did the first
    // time, and the next capture comes a full interval later.
    frame();
    EXPECT_EQ(genesis_local_states_snapshot_count(), 7);
    frame();
    EXPECT_EQ(genesis_local_states_snapshot_count(), 8);
    EXPECT_EQ(digest(), at_capture[7]);
}

TEST_F(LocalStates, StripTilesClampAtTheOldest) {
    configure(1, 60, 6);
    std::vector<uint32_t> frame_of_capture;
    for (int i = 0; i < 60; ++i) {
        frame();
        if (frame_ % 6 == 0) frame_of_capture.push_back(frame_);
    }
    ASSERT_EQ(genesis_local_states_snapshot_count(), 10);
    auto thumb_back = [&](int back) { return thumb_of(frame_of_capture[9 - back]); };
    ASSERT_EQ(genesis_local_states_open_rewind(), 1);

    const struct {
        int moves;  // -1 each: one older
        int back[4];
        const char* line;
    } cases[] = {
        {0, {3, 2, 1, 0}, "0.0 SECONDS BACK  |  LEFT OLDER  RIGHT NEWER"},
        {2, {5, 4, 3, 2}, "0.2 SECONDS BACK  |  LEFT OLDER  RIGHT NEWER"},
        {8, {9, 9, 9, 8}, "0.8 SECONDS BACK  |  LEFT OLDER  RIGHT NEWER"},
        {9, {9, 9, 9, 9}, "0.9 SECONDS BACK  |  LEFT OLDER  RIGHT NEWER"},
        {30, {9, 9, 9, 9}, "0.9 SECONDS BACK  |  LEFT OLDER  RIGHT NEWER"},  // clamped at the oldest
    };
    for (const auto& c : cases) {
        genesis_local_states_move(100);  // back to the newest
        for (int i = 0; i < c.moves; ++i) genesis_local_states_move(-1);
        const int sel = c.moves > 9 ? 9 : c.moves;
        std::vector<std::vector<uint32_t>> thumbs;
        std::vector<const uint32_t*> tiles;
        std::vector<bool> selected;
        for (int k = 0; k < 4; ++k) thumbs.push_back(thumb_back(c.back[k]));
        for (int k = 0; k < 4; ++k) {
            tiles.push_back(thumbs[k].data());
            selected.push_back(c.back[k] == sel);
        }
        expect_panel(overlay(), expected_strip(tiles, selected, c.line), c.line);
    }
}

TEST_F(LocalStates, FewSnapshotsGiveFewTiles) {
    configure(1, 60, 1);
    frame();
    EXPECT_EQ(genesis_local_states_open_rewind(), 0);  // one snapshot is not enough
    frame();
    frame();
    ASSERT_EQ(genesis_local_states_open_rewind(), 1);
    const std::vector<uint32_t> t1 = thumb_of(1), t2 = thumb_of(2), t3 = thumb_of(3);
    const char* line = "0.0 SECONDS BACK  |  LEFT OLDER  RIGHT NEWER";
    expect_panel(overlay(), expected_strip({t1.data(), t2.data(), t3.data()}, {false, false, true}, line),
                 "newest");
    genesis_local_states_move(-1);
    expect_panel(overlay(), expected_strip({t1.data(), t1.data(), t2.data()}, {false, false, true}, line),
                 "one back");
    genesis_local_states_move(-1);
    expect_panel(overlay(), expected_strip({t1.data(), t1.data(), t1.data()}, {true, true, true}, line),
                 "oldest");
    genesis_local_states_move(1);
    genesis_local_states_move(1);
    genesis_local_states_move(1);  // clamped at the newest
    expect_panel(overlay(), expected_strip({t1.data(), t2.data(), t3.data()}, {false, false, true}, line),
                 "newest again");
}

TEST_F(LocalStates, CadenceAndHistoryLimits) {
    // Default depth 60 and interval 6: the strip opens from the twelfth frame.
    configure(1, 60, 6);
    EXPECT_NE(log_.find("[rewind] 60 snapshots, interval 6 (6.0 seconds)\n"), std::string::npos) << log_;
    for (int i = 0; i < 11; ++i) frame();
    EXPECT_EQ(genesis_local_states_open_rewind(), 0);
    frame();
    EXPECT_NE(log_.find("[rewind] snapshot size "), std::string::npos) << log_;
    EXPECT_EQ(genesis_local_states_open_rewind(), 1);
    genesis_local_states_cancel();

    // A depth of 4 keeps the newest four.
    configure(1, 2, 1);
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_EQ(genesis_local_states_snapshot_count(), 4);

    // Clearing (after a state-file load) empties the history.
    genesis_local_states_clear();
    EXPECT_EQ(genesis_local_states_snapshot_count(), 0);
    EXPECT_EQ(genesis_local_states_open_rewind(), 0);
    frame();
    frame();
    EXPECT_EQ(genesis_local_states_open_rewind(), 1);
    genesis_local_states_cancel();

    testing::internal::CaptureStderr();
    genesis_local_states_shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[rewind] shutdown: 2 snapshots retained\n");
}

TEST_F(LocalStates, EnvironmentOverridesTheSettings) {
    const struct {
        const char* on;
        const char* depth;
        const char* interval;
        const char* message;  // null: rewind off
    } cases[] = {
        {nullptr, "1000", nullptr, "[rewind] 240 snapshots, interval 6 (24.0 seconds)\n"},
        {nullptr, nullptr, "0", "[rewind] 60 snapshots, interval 1 (1.0 seconds)\n"},
        {nullptr, "2", "99", "[rewind] 4 snapshots, interval 60 (4.0 seconds)\n"},
        {nullptr, "", "", "[rewind] 60 snapshots, interval 6 (6.0 seconds)\n"},  // empty: not set
        {"", nullptr, nullptr, "[rewind] 60 snapshots, interval 6 (6.0 seconds)\n"},
        {"1", nullptr, nullptr, "[rewind] 60 snapshots, interval 6 (6.0 seconds)\n"},
        {"0", nullptr, nullptr, nullptr},
        {"0ff", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto set = [](const char* name, const char* v) {
            if (v) setenv(name, v, 1);
            else unsetenv(name);
        };
        set("CARTFORGE_REWIND", c.on);
        set("CARTFORGE_REWIND_DEPTH", c.depth);
        set("CARTFORGE_REWIND_INTERVAL", c.interval);
        configure(1, 60, 6);
        if (c.message) {
            EXPECT_NE(log_.find(c.message), std::string::npos) << log_;
        } else {
            EXPECT_EQ(log_.find("snapshots, interval"), std::string::npos) << log_;
            for (int i = 0; i < 20; ++i) frame();
            EXPECT_EQ(genesis_local_states_snapshot_count(), 0);
            EXPECT_EQ(genesis_local_states_open_rewind(), 0);
            EXPECT_EQ(genesis_local_states_open_menu(), 1);  // the slot menu still works
            genesis_local_states_cancel();
        }
    }
    unsetenv("CARTFORGE_REWIND");
    unsetenv("CARTFORGE_REWIND_DEPTH");
    unsetenv("CARTFORGE_REWIND_INTERVAL");
    configure(0, 60, 6);  // off by the settings
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(genesis_local_states_snapshot_count(), 0);
}

TEST_F(LocalStates, LiveThumbnailSamplesThePresentedFrame) {
    configure(0, 60, 6);
    frame();
    const std::vector<uint32_t> want = thumb_of(1);
    EXPECT_EQ(std::vector<uint32_t>(genesis_local_states_live_thumb(),
                                    genesis_local_states_live_thumb() + kThumbPixels), want);
    // Pictures the thumbnail cannot be taken from leave it as it was.
    const std::vector<uint32_t> px = picture(7);
    genesis_local_states_note_frame(nullptr, kStride, kPicW, kPicH);
    genesis_local_states_note_frame(px.data(), 100, kPicW, kPicH);
    genesis_local_states_note_frame(px.data(), kStride, 0, kPicH);
    genesis_local_states_note_frame(px.data(), kStride, kPicW, -1);
    // And so does any frame noted while a menu is open.
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    genesis_local_states_note_frame(px.data(), kStride, kPicW, kPicH);
    genesis_local_states_cancel();
    EXPECT_EQ(std::vector<uint32_t>(genesis_local_states_live_thumb(),
                                    genesis_local_states_live_thumb() + kThumbPixels), want);
}

TEST_F(LocalStates, MenuOpensOneAtATime) {
    configure(1, 60, 1);
    frame();
    frame();
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    EXPECT_EQ(genesis_local_states_is_open(), LOCAL_MENU_SLOTS);
    EXPECT_EQ(genesis_local_states_open_rewind(), 0);
    EXPECT_EQ(genesis_local_states_open_menu(), 0);
    // While a menu is open no snapshot is taken.
    frame();
    EXPECT_EQ(genesis_local_states_snapshot_count(), 2);
    genesis_local_states_cancel();
    EXPECT_EQ(genesis_local_states_is_open(), 0);
    EXPECT_EQ(genesis_local_states_accept(), 0);
    EXPECT_EQ(genesis_local_states_save(), 0);
    const uint32_t* px = nullptr;
    EXPECT_EQ(genesis_local_states_overlay(&px, nullptr, nullptr), 0);
    EXPECT_EQ(px, nullptr);
    ASSERT_EQ(genesis_local_states_open_rewind(), 1);
    EXPECT_EQ(genesis_local_states_save(), 0);  // saving belongs to the slot menu
}

TEST_F(LocalStates, SlotGridNavigationClamps) {
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    const struct {
        int from, step, to;
    } cases[] = {
        {2, -3, 1},   // up from slot 2: clamped at the first slot
        {3, 1, 4},    // right from slot 3: into the next row
        {8, 3, 9},    // down from slot 8: clamped at the last
        {5, -1, 4}, {5, 3, 8}, {1, -1, 1}, {9, 1, 9}, {4, -3, 1}, {6, 3, 9},
    };
    for (const auto& c : cases) {
        select_slot(c.from);
        ASSERT_EQ(genesis_local_states_selected_slot(), c.from);
        genesis_local_states_move(c.step);
        EXPECT_EQ(genesis_local_states_selected_slot(), c.to) << c.from << " " << c.step;
    }
}

TEST_F(LocalStates, SlotSavedAndLoadedRestoresTheState) {
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    select_slot(5);
    GenesisRbDigest saved;
    genesis_rb_digest(&saved);
    const std::vector<uint8_t> saved_ram(g_ram, g_ram + kRamSize);
    const uint32_t saved_d0 = g_cpu.D[0];
    ASSERT_EQ(quiet_save(), 1);
    EXPECT_EQ(genesis_local_states_is_open(), LOCAL_MENU_SLOTS);  // the menu stays open

    // The thumbnail file: magic, then the live thumbnail little-endian.
    const std::vector<uint8_t> thumb = read_file(slot_file(5) + ".thumb");
    EXPECT_EQ(thumb, thumb_file(thumb_of(5)));
    ASSERT_EQ(thumb.size(), 46088u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(thumb.data())), "GTHUMB1");
    EXPECT_EQ(thumb[7], 0);
    EXPECT_EQ(thumb[8 + 3], 0xFF);  // alpha of the first pixel, little-endian

    // The menu shows the slot with its thumbnail and the status line.
    SlotLook looks[9] = {};
    const std::vector<uint32_t> t5 = thumb_of(5);
    looks[4] = {true, t5.data()};
    expect_panel(overlay(), expected_slot_menu(looks, 4, "SLOT 5 SAVED"), "after save");
    genesis_local_states_cancel();

    for (int i = 0; i < 7; ++i) frame();
    ASSERT_NE(digest(), saved.master);
    ASSERT_NE(g_cpu.D[0], saved_d0);

    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    select_slot(5);
    EXPECT_EQ(quiet_accept(), 1);
    EXPECT_EQ(genesis_local_states_is_open(), 0);
    // Everything is as saved, but for the count of loads that the adapter's
    // state-loaded hook keeps in the cartridge's RAM.
    EXPECT_EQ(g_cpu.D[0], saved_d0);
    GenesisRbDigest loaded;
    genesis_rb_digest(&loaded);
    for (int part = 0; part < GENESIS_RB_PART_COUNT; ++part) {
        if (part == GENESIS_RB_PART_RAM) continue;
        EXPECT_EQ(loaded.part[part], saved.part[part]) << genesis_rb_part_name(part);
    }
    EXPECT_EQ(glue_peek8(testadapter::kCartLoadCount), 1);
    std::vector<uint8_t> ram(g_ram, g_ram + kRamSize);
    ram[testadapter::kCartLoadCount & 0xFFFF] = 0;
    EXPECT_TRUE(ram == saved_ram);
    // The load cleared the rewind history.
    EXPECT_EQ(genesis_local_states_snapshot_count(), 0);
}

TEST_F(LocalStates, HotkeySaveWritesTheThumbnail) {
    frame();
    frame();
    testing::internal::CaptureStderr();
    ASSERT_EQ(runner_save_state_file(slot_file(2).c_str()), 1);
    testing::internal::GetCapturedStderr();
    genesis_local_states_slot_saved(2);
    EXPECT_EQ(read_file(slot_file(2) + ".thumb"), thumb_file(thumb_of(2)));
    // Numbers outside 1-9 are ignored.
    genesis_local_states_slot_saved(0);
    genesis_local_states_slot_saved(10);
    struct stat st;
    EXPECT_NE(stat((slot_file(0) + ".thumb").c_str(), &st), 0);
    EXPECT_NE(stat((slot_file(10) + ".thumb").c_str(), &st), 0);
}

TEST_F(LocalStates, DamagedThumbnailIsShownAsSaved) {
    testasm::HangGuard guard;
    frame();
    const std::vector<uint8_t> good = thumb_file(thumb_of(1));
    std::vector<uint8_t> wrong_magic = good;
    wrong_magic[6] = '2';
    std::vector<uint8_t> longer = good;
    longer.push_back(0x55);
    const struct {
        const char* name;
        const std::vector<uint8_t>* bytes;  // null: no thumbnail file
        bool shown;
    } cases[] = {
        {"absent", nullptr, false},
        {"empty", nullptr, false},
        {"one byte short", nullptr, false},
        {"magic only", nullptr, false},
        {"wrong magic", &wrong_magic, false},
        {"a FIFO, not waited on", nullptr, false},
        {"extra bytes ignored", &longer, true},
        {"good", &good, true},
    };
    const std::vector<uint8_t> empty;
    const std::vector<uint8_t> short_one(good.begin(), good.end() - 1);
    const std::vector<uint8_t> magic_only(good.begin(), good.begin() + 8);
    testing::internal::CaptureStderr();
    ASSERT_EQ(runner_save_state_file(slot_file(3).c_str()), 1);
    testing::internal::GetCapturedStderr();
    const std::vector<uint32_t> t1 = thumb_of(1);
    for (const auto& c : cases) {
        const std::string path = slot_file(3) + ".thumb";
        remove(path.c_str());
        const std::string name = c.name;
        if (name == "empty") write_file(path, empty);
        else if (name == "one byte short") write_file(path, short_one);
        else if (name == "magic only") write_file(path, magic_only);
        else if (name == "a FIFO, not waited on") ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else if (c.bytes) write_file(path, *c.bytes);
        ASSERT_EQ(genesis_local_states_open_menu(), 1);
        SlotLook looks[9] = {};
        looks[2] = {true, c.shown ? t1.data() : nullptr};
        expect_panel(overlay(), expected_slot_menu(looks, 0, nullptr), c.name);
        genesis_local_states_cancel();
    }
}

// A slot's state file that is a FIFO is no state file: the menu opens at
// once and shows the slot empty.
TEST_F(LocalStates, ASlotFileThatIsAFifoIsNotWaitedOn) {
    testasm::HangGuard guard;
    frame();
    ASSERT_EQ(mkfifo(slot_file(5).c_str(), 0600), 0);
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    SlotLook looks[9] = {};
    expect_panel(overlay(), expected_slot_menu(looks, 0, nullptr), "a FIFO");
    genesis_local_states_cancel();
}

TEST_F(LocalStates, EmptySlotDoesNothingAndFailuresShowInTheStatusLine) {
    frame();
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    select_slot(4);
    EXPECT_EQ(genesis_local_states_accept(), 0);  // empty: nothing happens
    EXPECT_EQ(genesis_local_states_is_open(), LOCAL_MENU_SLOTS);
    SlotLook looks[9] = {};
    expect_panel(overlay(), expected_slot_menu(looks, 3, nullptr), "empty slot");

    // A state file that is not one: the load fails and says so.
    write_file(slot_file(4), {'N', 'O', 'P', 'E'});
    genesis_local_states_cancel();
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    select_slot(4);
    const uint64_t before = digest();
    EXPECT_EQ(quiet_accept(), 0);
    EXPECT_EQ(digest(), before);
    EXPECT_EQ(genesis_local_states_is_open(), LOCAL_MENU_SLOTS);
    looks[3] = {true, nullptr};
    expect_panel(overlay(), expected_slot_menu(looks, 3, "LOAD FAILED"), "load failed");
    genesis_local_states_cancel();
}

// A slot saved where no restart takes the game up (here: anywhere in the
// cartridge's program) is marked as resuming only in its own session: it
// loads in the session that saved it, and without what only that session
// has (its rollback blob) the load is refused and play goes on unchanged.
TEST_F(LocalStates, SlotsThatResumeOnlyInTheirSessionAreMarked) {
    const GameResumeSite nowhere[] = {{glue_peek32(4) & 0xFFFFFF, 0x400000, 0}};
    testadapter::spec.resume_sites = nowhere;
    testadapter::spec.resume_site_count = 1;
    frame();
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    select_slot(2);
    ASSERT_EQ(quiet_save(), 1);
    testadapter::spec.resume_sites = nullptr;
    testadapter::spec.resume_site_count = 0;
    select_slot(3);
    ASSERT_EQ(quiet_save(), 1);
    const std::vector<uint32_t> t1 = thumb_of(1);
    SlotLook looks[9] = {};
    looks[1] = {true, t1.data(), true};
    looks[2] = {true, t1.data()};
    expect_panel(overlay(), expected_slot_menu(looks, 2, "SLOT 3 SAVED"), "marked");
    genesis_local_states_cancel();

    // The same slot saved by another process (a forked child, another
    // session as far as its blob goes) is refused here.
    testadapter::spec.resume_sites = nowhere;
    testadapter::spec.resume_site_count = 1;
    const std::vector<uint8_t> theirs = forked::bytes_from_a_fork([&] {
        freopen("/dev/null", "w", stderr);
        return runner_save_state_file(slot_file(2).c_str()) == 1 ? read_file(slot_file(2)) : std::vector<uint8_t>();
    });
    ASSERT_FALSE(theirs.empty());
    frame();
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    select_slot(2);
    const uint64_t before = digest();
    EXPECT_EQ(quiet_accept(), 0);
    EXPECT_EQ(digest(), before);
    EXPECT_NE(log_.find("saved during a screen that resumes only in the session that saved it"), std::string::npos)
        << log_;
    // The menu asks each file what a new session would do with it, now that
    // the whole program is a screen no restart takes up: slot 3 resumes only
    // in its session too.
    looks[1] = {true, t1.data(), true};
    looks[2] = {true, t1.data(), true};
    expect_panel(overlay(), expected_slot_menu(looks, 1, "LOAD FAILED"), "refused");
    genesis_local_states_cancel();
}

// A save that cannot be completed leaves the slot's previous state file and
// thumbnail as they were; a thumbnail that cannot follow a completed save is
// removed rather than left showing an older moment.
TEST_F(LocalStates, FailedSavesKeepOrDropTheFilesSoundly) {
    frame();
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    select_slot(6);
    ASSERT_EQ(quiet_save(), 1);
    const std::vector<uint8_t> state = read_file(slot_file(6));
    const std::vector<uint8_t> thumb = read_file(slot_file(6) + ".thumb");
    ASSERT_EQ(thumb, thumb_file(thumb_of(1)));
    SlotLook looks[9] = {};
    const std::vector<uint32_t> t1 = thumb_of(1);
    looks[5] = {true, t1.data()};

    // The state file cannot be replaced (its name holds a directory that is
    // not empty): the save fails and both files stay as they were.
    genesis_local_states_cancel();
    frame();
    const std::string moved = slot_file(6) + ".kept";
    ASSERT_EQ(rename(slot_file(6).c_str(), moved.c_str()), 0);
    ASSERT_EQ(mkdir(slot_file(6).c_str(), 0700), 0);
    write_file(slot_file(6) + "/inside", {1});
    ASSERT_EQ(genesis_local_states_open_menu(), 1);
    select_slot(6);
    EXPECT_EQ(quiet_save(), 0);
    EXPECT_TRUE(read_file(slot_file(6) + ".thumb") == thumb);
    // Meanwhile the slot's name holds a folder, which is no state file.
    looks[5] = {false, nullptr};
    expect_panel(overlay(), expected_slot_menu(looks, 5, "SAVE FAILED"), "save failed");
    looks[5] = {true, t1.data()};
    ASSERT_EQ(unlink((slot_file(6) + "/inside").c_str()), 0);
    ASSERT_EQ(rmdir(slot_file(6).c_str()), 0);
    ASSERT_EQ(rename(moved.c_str(), slot_file(6).c_str()), 0);
    EXPECT_TRUE(read_file(slot_file(6)) == state);

    // The thumbnail cannot be replaced (a directory that is not empty holds
    // its name): the state is saved and no stale picture is shown.
    const std::string thumb_path = slot_file(6) + ".thumb";
    ASSERT_EQ(unlink(thumb_path.c_str()), 0);
    ASSERT_EQ(mkdir(thumb_path.c_str(), 0700), 0);
    write_file(thumb_path + "/inside", {1});
    EXPECT_EQ(quiet_save(), 1);
    EXPECT_FALSE(read_file(slot_file(6)) == state);
    looks[5] = {true, nullptr};
    expect_panel(overlay(), expected_slot_menu(looks, 5, "SLOT 6 SAVED"), "thumbnail failed");
}

}  // namespace
