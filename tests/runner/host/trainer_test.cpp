// The trainer menu: items and choice row from the adapter's tables, the
// environment presets, navigation, the mask and choice the adapter's hook
// receives, and the menu picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "genesis_machine.h"
#include "glue_harness.h"
#include "overlay_draw.h"
#include "picture_check.h"
#include "test_adapter.h"
#include "trainer.h"

namespace {

const char* const kLabels[] = {"INFINITE LIVES", "INFINITE HEALTH", "INFINITE FROG LIVES",
                               "INFINITE JUMPS", "INFINITE JETPACK FUEL", "INFINITE INVULNERABILITY",
                               "EXIT LEVEL FROM PAUSE", "AMMO TYPE OVERRIDE", nullptr};
const char* const kValues[] = {"APPLE", "STRAWBERRY", "ORANGE", "PUDDING", "CUPCAKE", nullptr};

class Trainer : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("GENESIS_TRAINER_MASK");
        unsetenv("GENESIS_TRAINER_CHOICE");
    }
    void TearDown() override {
        unsetenv("GENESIS_TRAINER_MASK");
        unsetenv("GENESIS_TRAINER_CHOICE");
        testadapter::reset();
    }
    static void full() {
        trainer_init(kLabels, 8);
        trainer_set_choice("AMMO TYPE", kValues, 5);
    }
};

TEST_F(Trainer, ItemCountIsLimitedAndNeedsLabels) {
    const struct {
        const char* const* labels;
        int count, items;
    } cases[] = {{kLabels, 8, 8}, {kLabels, 3, 3}, {kLabels, 12, 8}, {kLabels, -1, 0}, {nullptr, 8, 0}};
    for (const auto& c : cases) {
        trainer_init(c.labels, c.count);
        trainer_menu_set_open(1);
        EXPECT_EQ(trainer_menu_open() != 0, c.items > 0) << c.count;
        // With n items and no choice row, n moves come back to the start,
        // and toggling reaches bit n-1 at most.
        for (int i = 0; i < c.items; ++i) {
            trainer_toggle_selected();
            trainer_menu_move(1);
        }
        EXPECT_EQ(trainer_mask(), c.items ? (1u << c.items) - 1 : 0u) << c.count;
    }
}

TEST_F(Trainer, EnvironmentPresets) {
    const struct {
        const char* mask_env;
        const char* const* labels;
        int count;
        uint32_t mask;
    } masks[] = {
        {"0x1FF", kLabels, 8, 0xFF},  // limited to the eight items
        {"5", kLabels, 8, 5},
        {"010", kLabels, 8, 8},       // octal
        {"0xFF", kLabels, 2, 3},
        {"0xFF", nullptr, 8, 0},      // ignored without labels
    };
    for (const auto& m : masks) {
        setenv("GENESIS_TRAINER_MASK", m.mask_env, 1);
        trainer_init(m.labels, m.count);
        EXPECT_EQ(trainer_mask(), m.mask) << m.mask_env;
    }
    unsetenv("GENESIS_TRAINER_MASK");

    const struct {
        const char* env;
        int count, choice;
    } choices[] = {{"7", 5, 2}, {"3", 5, 3}, {"0x10", 5, 1}, {"4", 0, 0}};
    for (const auto& c : choices) {
        setenv("GENESIS_TRAINER_CHOICE", c.env, 1);
        trainer_init(kLabels, 8);
        trainer_set_choice("AMMO TYPE", kValues, c.count);
        EXPECT_EQ(trainer_choice(), c.choice) << c.env;
    }
    // A choice row needs a title and values; without one the choice is 0.
    trainer_set_choice(nullptr, kValues, 5);
    EXPECT_EQ(trainer_choice(), 0);
    trainer_set_choice("AMMO TYPE", nullptr, 5);
    EXPECT_EQ(trainer_choice(), 0);
}

TEST_F(Trainer, NavigationWrapsAndOnlyTheRightRowsReact) {
    full();
    trainer_menu_move(-1);  // up from the first item: the choice row
    trainer_toggle_selected();  // Return on the choice row: nothing
    EXPECT_EQ(trainer_mask(), 0u);
    trainer_menu_adjust(1);
    EXPECT_EQ(trainer_choice(), 1);
    trainer_menu_adjust(-2);  // wraps below the first value
    EXPECT_EQ(trainer_choice(), 4);
    trainer_menu_adjust(11);
    EXPECT_EQ(trainer_choice(), 0);
    trainer_menu_move(1);  // down from the choice row: the first item
    trainer_menu_adjust(1);  // Left/Right on an item row: nothing
    EXPECT_EQ(trainer_choice(), 0);
    trainer_toggle_selected();
    EXPECT_EQ(trainer_mask(), 1u);
    trainer_menu_move(-11);  // 9 rows: -11 is -2, the last item
    trainer_toggle_selected();
    EXPECT_EQ(trainer_mask(), 0x81u);
    trainer_toggle_selected();
    EXPECT_EQ(trainer_mask(), 0x01u);
}

TEST_F(Trainer, OpeningKeepsTheSelectionAndNeedsItems) {
    full();
    trainer_menu_move(2);
    trainer_menu_set_open(1);
    EXPECT_NE(trainer_menu_open(), 0);
    trainer_menu_set_open(0);
    EXPECT_EQ(trainer_menu_open(), 0);
    trainer_menu_set_open(1);
    trainer_toggle_selected();
    EXPECT_EQ(trainer_mask(), 4u);  // still on the third item
    trainer_init(nullptr, 0);
    trainer_menu_set_open(1);
    EXPECT_EQ(trainer_menu_open(), 0);
}

// The frame loop's part, on the test cartridge running in the machine: before
// every frame the adapter's hook receives the mask and choice the menu
// produced, whether the menu is open or not, and pokes the cartridge's RAM.
const std::string& kCart = glue_harness::kFrameCountingCart;

TEST_F(Trainer, TogglesDriveTheAdapterHook) {
    const std::vector<uint8_t> image = glue_harness::boot_cart(kCart);
    const GameSpec& spec = g_game_spec;
    trainer_init(spec.trainer_labels, spec.trainer_item_count);
    trainer_set_choice(spec.trainer_choice_title, spec.trainer_choice_values, spec.trainer_choice_count);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            spec.trainer_apply(trainer_mask(), trainer_choice());
            machine_run_frame(nullptr, nullptr);
        }
    };
    using testadapter::kCartFrameCounter;
    using testadapter::kCartMarker;

    frames(6);
    const uint32_t counted = glue_peek32(kCartFrameCounter);
    EXPECT_GE(counted, 4u);
    EXPECT_EQ(glue_peek8(kCartMarker), 0);

    trainer_menu_set_open(1);
    trainer_toggle_selected();  // FREEZE FRAME COUNTER: zero before every frame
    frames(4);
    EXPECT_EQ(glue_peek32(kCartFrameCounter), 1u);
    EXPECT_EQ(glue_peek8(kCartMarker), 0);

    trainer_menu_move(1);
    trainer_toggle_selected();  // SET MARKER
    trainer_menu_move(1);
    trainer_menu_adjust(-1);    // wraps to TWO
    trainer_menu_set_open(0);   // closed: the cheats stay on
    frames(2);
    EXPECT_EQ(glue_peek8(kCartMarker), 2);
    EXPECT_EQ(glue_peek32(kCartFrameCounter), 1u);

    trainer_menu_set_open(1);
    trainer_menu_move(1);       // from the choice row back to the first item
    trainer_toggle_selected();  // the counter runs again
    trainer_menu_adjust(1);     // not on the choice row: the marker stays
    frames(5);
    EXPECT_EQ(glue_peek32(kCartFrameCounter), 6u);
    EXPECT_EQ(glue_peek8(kCartMarker), 2);
    EXPECT_EQ(trainer_mask(), 2u);
    glue_shutdown();
}

// The menu picture against the layout drawn directly with the kit.
struct Picture {
    int stride, height;
    std::vector<uint32_t> px;
    Picture(int s, int h) : stride(s), height(h), px(static_cast<size_t>(s) * h, 0xFF000000) {}
};

void expected_menu(Picture& p, int x, int y, int items, bool choice_row, int selected, uint32_t mask,
                   const char* value) {
    const uint32_t hi = 0xFFF6C66B, tx = 0xFFF2F1EA;
    const int rows = items + (choice_row ? 1 : 0);
    const int h = 18 * rows + 34;
    uint32_t* b = p.px.data();
    gen_ovl_fill_rect(b, p.stride, p.height, x, y, 288, h, 0xE8101A31);
    gen_ovl_stroke_rect(b, p.stride, p.height, x, y, 288, h, 0xFFB66937);
    gen_ovl_draw_text(b, p.stride, p.height, x + 10, y + 8, "TRAINER", hi, 1);
    for (int i = 0; i < items; ++i) {
        const int ly = y + 26 + 18 * i;
        const bool on = (mask >> i) & 1;
        if (selected == i) gen_ovl_draw_text(b, p.stride, p.height, x + 8, ly, ">", hi, 1);
        gen_ovl_draw_text(b, p.stride, p.height, x + 18, ly, kLabels[i], selected == i ? hi : tx, 1);
        gen_ovl_draw_text(b, p.stride, p.height, x + 238, ly, on ? "(ON)" : "(OFF)", on ? hi : tx, 1);
    }
    if (choice_row) {
        const int ly = y + 26 + 18 * items;
        const uint32_t c = selected == items ? hi : tx;
        const int l = 8 * static_cast<int>(strlen(value));
        if (selected == items) gen_ovl_draw_text(b, p.stride, p.height, x + 8, ly, ">", c, 1);
        gen_ovl_draw_text(b, p.stride, p.height, x + 18, ly, "AMMO TYPE", c, 1);
        gen_ovl_draw_text(b, p.stride, p.height, x + 252 - l, ly, "<", c, 1);
        gen_ovl_draw_text(b, p.stride, p.height, x + 268 - l, ly, value, c, 1);
        gen_ovl_draw_text(b, p.stride, p.height, x + 276, ly, ">", c, 1);
    }
}

TEST_F(Trainer, MenuPictureIsCentredOnThePicture) {
    full();
    trainer_menu_set_open(1);
    trainer_menu_move(1);
    trainer_toggle_selected();  // item 1 on, selected
    Picture got(512, 480), want(512, 480);
    trainer_draw(got.px.data(), 512, 480, 320, 224);
    // Eight items and a choice row: 196 pixels high, at (16, 14).
    expected_menu(want, 16, 14, 8, true, 1, 0x2, "APPLE");
    expect_same_picture(got.px, want.px, got.stride, got.height, "menu");
    EXPECT_EQ(got.px[14 * 512 + 16], 0xFFB66937u);           // the outline's corner
    EXPECT_EQ(got.px[(14 + 195) * 512 + 16 + 287], 0xFFB66937u);
    EXPECT_EQ(got.px[(14 + 196) * 512 + 16], 0xFF000000u);    // below the panel
    EXPECT_EQ(got.px[20 * 512 + 304], 0xFF000000u);           // right of the panel

    // The choice row selected, with a longer value.
    trainer_menu_move(7);
    trainer_menu_adjust(1);
    Picture got2(512, 480), want2(512, 480);
    trainer_draw(got2.px.data(), 512, 480, 320, 224);
    expected_menu(want2, 16, 14, 8, true, 8, 0x2, "STRAWBERRY");
    expect_same_picture(got2.px, want2.px, got2.stride, got2.height, "choice row");
}

TEST_F(Trainer, MenuOnSmallPicturesClipsToTheBuffer) {
    const struct {
        int stride, height, width, x, y;
    } cases[] = {
        {200, 100, 200, 0, 0},   // narrower and lower than the panel
        {290, 230, 287, 0, 17},  // width 287: (287 - 288) / 2 truncates to 0
        {300, 195, 300, 6, 0},   // one pixel lower than the panel: still 0
    };
    for (const auto& c : cases) {
        full();
        trainer_menu_set_open(1);
        Picture got(c.stride, c.height), want(c.stride, c.height);
        trainer_draw(got.px.data(), c.stride, c.height, c.width, c.height);
        expected_menu(want, c.x, c.y, 8, true, 0, 0, "APPLE");
        expect_same_picture(got.px, want.px, c.stride, c.height, "small " + std::to_string(c.stride));
    }
}

TEST_F(Trainer, ClosedOrEmptyMenuDrawsNothing) {
    Picture got(512, 480);
    const std::vector<uint32_t> blank = got.px;
    full();
    trainer_draw(got.px.data(), 512, 480, 320, 224);  // closed
    trainer_init(nullptr, 0);
    trainer_menu_set_open(1);
    trainer_draw(got.px.data(), 512, 480, 320, 224);  // no items
    expect_same_picture(got.px, blank, 512, 480, "nothing");
}

TEST_F(Trainer, ItemsWithoutChoiceRow) {
    trainer_init(kLabels, 3);
    trainer_menu_set_open(1);
    trainer_menu_move(-1);  // three rows: the last item
    trainer_toggle_selected();
    EXPECT_EQ(trainer_mask(), 4u);
    Picture got(512, 480), want(512, 480);
    trainer_draw(got.px.data(), 512, 480, 320, 224);
    expected_menu(want, 16, (224 - 88) / 2, 3, false, 2, 4, "");
    expect_same_picture(got.px, want.px, got.stride, got.height, "menu");
}

}  // namespace
