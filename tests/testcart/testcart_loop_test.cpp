// The frame loop in process with the test cartridge, headless: frames and
// ticks, the trainer menu holding the game (frames go on, the machine does
// not, the trainer's pokes still run, the menu is drawn over the picture,
// no rewind snapshot is taken), the picture size taken from the VDP after
// each tick, and the menu pass driven by key events (F7 slot menu with S
// saving, F8 rewind strip restoring two snapshots back).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "audio.h"
#include "color_lut.h"
#include "crc32.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "local_states.h"
#include "main_internal.h"
#include "mixer.h"
#include "runner_paths.h"
#include "observability.h"
#include "sim_step.h"
#include "asm.h"
#include "test_adapter.h"
#include "trainer.h"

namespace {

void push_key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    SDL_PushEvent(&e);
}

// A key press delivered `ms` milliseconds from now, from SDL's timer
// thread, so that it arrives while a menu pass is waiting for events.
void push_later(Uint32 ms, SDL_Keycode sym) {
    SDL_AddTimer(
        ms,
        [](Uint32, void* param) -> Uint32 {
            push_key(static_cast<SDL_Keycode>(reinterpret_cast<intptr_t>(param)));
            return 0;
        },
        reinterpret_cast<void*>(static_cast<intptr_t>(sym)));
}

TEST(FrameLoop, TicksTrainerHoldAndMenuPasses) {
    const std::vector<uint8_t> image = testasm::read_file(BRMK_TESTCART_IMAGE);
    ASSERT_FALSE(image.empty());
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER), 0) << SDL_GetError();
    testadapter::use_cart(static_cast<uint32_t>(image.size()), crc32_update(0, image.data(), image.size()));

    static RunnerSession s;
    s.window = SDL_CreateWindow("t", 0, 0, 320, 224, SDL_WINDOW_HIDDEN);
    ASSERT_NE(s.window, nullptr);
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(s.renderer, nullptr);
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512, 480);
    ASSERT_NE(s.texture, nullptr);
    color_lut_build(&s.lut, SCREEN_RAW, -1.0);
    s.frequency = SDL_GetPerformanceFrequency();
    frame_pacer_init(&s.pacer, s.frequency, 60000.0 / 1001.0);
    s.opt.turbo = 1;  // no pacing wait
    s.opt.snd_dump_frame = -1;
    s.opt.snd_dump_vint = -1;

    machine_init();
    glue_init(image.data(), image.size());
    trainer_init(g_game_spec.trainer_labels, g_game_spec.trainer_item_count);
    trainer_set_choice(g_game_spec.trainer_choice_title, g_game_spec.trainer_choice_values,
                       g_game_spec.trainer_choice_count);
    audio_mixer_init();
    audio_obs_init();

    const std::string dir = testasm::temp_dir() + "/";
    ASSERT_EQ(runner_set_exe_dir_text(dir.c_str()), 1);
    genesis_local_states_configure(runner_exe_dir(), 1, 60, 1);

    s.opt.max_frames = 10;
    runner_frame_loop(&s);
    EXPECT_EQ(genesis_local_states_snapshot_count(), 10);
    EXPECT_EQ(s.frame, 10u);
    EXPECT_EQ(s.running, 1);
    EXPECT_EQ(genesis_sim_tick_count(), 10u);
    EXPECT_EQ(s_screen_width, 320);
    EXPECT_EQ(s_screen_height, 224);
    const uint32_t counter = glue_peek32(testadapter::kCartFrameCounter);
    EXPECT_GT(counter, 0u);
    EXPECT_EQ(s_framebuf[16 * 512 + 17], 0xFFFFFFFFu);  // the text's first glyph

    // The trainer menu holds the game: frames are counted, no tick runs,
    // the trainer's pokes still happen every frame.
    trainer_menu_set_open(1);
    ASSERT_TRUE(trainer_menu_open());
    trainer_menu_move(1);
    trainer_toggle_selected();  // item 1: write the choice to the marker byte
    trainer_menu_move(1);
    trainer_menu_adjust(2);     // the choice row: "TWO"
    EXPECT_EQ(trainer_mask(), 2u);
    glue_poke8(testadapter::kCartMarker, 0);
    s.opt.max_frames = 15;
    runner_frame_loop(&s);
    EXPECT_EQ(s.frame, 15u);
    EXPECT_EQ(genesis_sim_tick_count(), 10u);
    EXPECT_EQ(glue_peek32(testadapter::kCartFrameCounter), counter);
    EXPECT_EQ(glue_peek8(testadapter::kCartMarker), 2);
    EXPECT_EQ(genesis_local_states_snapshot_count(), 10);  // no capture while the game is held
    // The menu is drawn over the presented copy, never into the picture.
    EXPECT_NE(memcmp(s_present_buf, s_framebuf, sizeof s_framebuf), 0);

    trainer_menu_set_open(0);
    s.opt.max_frames = 20;
    runner_frame_loop(&s);
    EXPECT_EQ(genesis_sim_tick_count(), 15u);
    EXPECT_GT(glue_peek32(testadapter::kCartFrameCounter), counter);
    EXPECT_EQ(genesis_local_states_snapshot_count(), 15);

    // F7 opens the slot menu; keys arriving while it runs save slot 1 (S)
    // and close it (Escape). The menu pass counts no frame.
    push_key(SDLK_F7);
    push_later(150, SDLK_s);
    push_later(300, SDLK_ESCAPE);
    s.opt.max_frames = 21;
    runner_frame_loop(&s);
    EXPECT_EQ(s.quit_requested, 0);
    EXPECT_EQ(s.frame, 21u);
    EXPECT_EQ(genesis_sim_tick_count(), 16u);
    EXPECT_EQ(testasm::read_file(dir + "native_save_1.bin").empty(), false);
    EXPECT_EQ(testasm::read_file(dir + "native_save_1.bin.thumb").size(), 46088u);

    // F8 opens the rewind strip; Left twice and Return restore the snapshot
    // two back from the newest, which becomes the newest.
    const int before = genesis_local_states_snapshot_count();
    const uint32_t counter_before = glue_peek32(testadapter::kCartFrameCounter);
    push_key(SDLK_F8);
    push_later(150, SDLK_LEFT);
    push_later(200, SDLK_LEFT);
    push_later(300, SDLK_RETURN);
    s.opt.max_frames = 22;
    runner_frame_loop(&s);
    EXPECT_EQ(s.quit_requested, 0);
    // Restored two back, then one more frame ran and was captured.
    EXPECT_EQ(genesis_local_states_snapshot_count(), before - 2 + 1);
    EXPECT_LT(glue_peek32(testadapter::kCartFrameCounter), counter_before);
    genesis_local_states_shutdown();

    glue_shutdown();
    SDL_DestroyTexture(s.texture);
    SDL_DestroyRenderer(s.renderer);
    SDL_DestroyWindow(s.window);
    SDL_Quit();
}

}  // namespace
