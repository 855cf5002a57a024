// The frame loop's hot keys as a table, including the function-key mapping
// that keeps all nine slots reachable while F7 and F8 open the menus.
#include <gtest/gtest.h>

#include "main_internal.h"

namespace {

struct KeyCase {
    SDL_Keycode sym;
    Uint16 mod;
    bool repeat;
    bool trainer;
    HotKeyAction action;
    int arg;
};

TEST(HotKeys, Table) {
    const KeyCase cases[] = {
        // Menus: F7 and F8 without Shift or Ctrl, never on a repeat.
        {SDLK_F7, KMOD_NONE, false, false, HOTKEY_SLOT_MENU, 0},
        {SDLK_F8, KMOD_NONE, false, false, HOTKEY_REWIND, 0},
        {SDLK_F8, KMOD_LALT, false, false, HOTKEY_REWIND, 0},
        {SDLK_F7, KMOD_NONE, true, false, HOTKEY_NONE, 0},
        {SDLK_F8, KMOD_NONE, true, false, HOTKEY_NONE, 0},
        // Every slot can be saved (Shift, repeats too) and loaded (Ctrl, or
        // no modifier for the slots whose key is not a menu key).
        {SDLK_F1, KMOD_NONE, false, false, HOTKEY_LOAD_SLOT, 1},
        {SDLK_F6, KMOD_NONE, true, false, HOTKEY_LOAD_SLOT, 6},
        {SDLK_F9, KMOD_NONE, false, false, HOTKEY_LOAD_SLOT, 9},
        {SDLK_F3, KMOD_LSHIFT, false, false, HOTKEY_SAVE_SLOT, 3},
        {SDLK_F3, KMOD_LSHIFT, true, false, HOTKEY_SAVE_SLOT, 3},
        {SDLK_F7, KMOD_RSHIFT, false, false, HOTKEY_SAVE_SLOT, 7},
        {SDLK_F8, KMOD_LSHIFT, true, false, HOTKEY_SAVE_SLOT, 8},
        {SDLK_F7, KMOD_LCTRL, false, false, HOTKEY_LOAD_SLOT, 7},
        {SDLK_F8, KMOD_RCTRL, false, false, HOTKEY_LOAD_SLOT, 8},
        {SDLK_F2, KMOD_LCTRL, false, false, HOTKEY_LOAD_SLOT, 2},
        {SDLK_F8, KMOD_LCTRL | KMOD_LSHIFT, false, false, HOTKEY_SAVE_SLOT, 8},
        // Quit, fullscreen, dumps.
        {SDLK_ESCAPE, KMOD_NONE, false, false, HOTKEY_QUIT, 0},
        {SDLK_RETURN, KMOD_LALT, false, false, HOTKEY_FULLSCREEN, 0},
        {SDLK_RETURN, KMOD_NONE, false, false, HOTKEY_NONE, 0},
        {SDLK_f, KMOD_LCTRL, false, false, HOTKEY_FULLSCREEN, 0},
        {SDLK_f, KMOD_LGUI, false, false, HOTKEY_FULLSCREEN, 0},
        {SDLK_f, KMOD_NONE, false, false, HOTKEY_NONE, 0},
        {SDLK_F11, KMOD_NONE, false, false, HOTKEY_FULLSCREEN, 0},
        {SDLK_F12, KMOD_NONE, false, false, HOTKEY_CHIP_DUMP, 0},
        // The trainer menu: T toggles (no modifier, no repeat); while open
        // only its keys act and Escape closes it instead of quitting.
        {SDLK_t, KMOD_NONE, false, false, HOTKEY_TRAINER_TOGGLE, 0},
        {SDLK_t, KMOD_NONE, false, true, HOTKEY_TRAINER_TOGGLE, 0},
        {SDLK_t, KMOD_NONE, true, false, HOTKEY_NONE, 0},
        {SDLK_t, KMOD_LSHIFT, false, false, HOTKEY_NONE, 0},
        {SDLK_RETURN, KMOD_NONE, false, true, HOTKEY_TRAINER_TOGGLE_ITEM, 0},
        {SDLK_SPACE, KMOD_NONE, false, true, HOTKEY_TRAINER_TOGGLE_ITEM, 0},
        {SDLK_ESCAPE, KMOD_NONE, false, true, HOTKEY_TRAINER_CLOSE, 0},
        {SDLK_RIGHT, KMOD_NONE, false, true, HOTKEY_TRAINER_ADJUST, 1},
        {SDLK_LEFT, KMOD_NONE, false, true, HOTKEY_TRAINER_ADJUST, -1},
        {SDLK_DOWN, KMOD_NONE, false, true, HOTKEY_TRAINER_MOVE, 1},
        {SDLK_UP, KMOD_NONE, false, true, HOTKEY_TRAINER_MOVE, -1},
        {SDLK_F7, KMOD_NONE, false, true, HOTKEY_NONE, 0},
        {SDLK_F3, KMOD_LSHIFT, false, true, HOTKEY_NONE, 0},
        {SDLK_F11, KMOD_NONE, false, true, HOTKEY_NONE, 0},
        {SDLK_RETURN, KMOD_LALT, false, true, HOTKEY_TRAINER_TOGGLE_ITEM, 0},
    };
    for (const KeyCase& k : cases) {
        const HotKey h = runner_hot_key(k.sym, k.mod, k.repeat, k.trainer);
        EXPECT_EQ(h.action, k.action) << SDL_GetKeyName(k.sym) << " mod " << k.mod << " repeat " << k.repeat
                                      << " trainer " << k.trainer;
        EXPECT_EQ(h.arg, k.arg) << SDL_GetKeyName(k.sym);
    }
}

TEST(HotKeys, EverySlotSavesAndLoads) {
    for (int n = 1; n <= 9; ++n) {
        const SDL_Keycode sym = static_cast<SDL_Keycode>(SDLK_F1 + n - 1);
        const HotKey save = runner_hot_key(sym, KMOD_LSHIFT, false, false);
        const HotKey load = runner_hot_key(sym, KMOD_LCTRL, false, false);
        EXPECT_EQ(save.action, HOTKEY_SAVE_SLOT);
        EXPECT_EQ(save.arg, n);
        EXPECT_EQ(load.action, HOTKEY_LOAD_SLOT);
        EXPECT_EQ(load.arg, n);
    }
}

}  // namespace
