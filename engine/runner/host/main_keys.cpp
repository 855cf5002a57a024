// Hot keys of the frame loop and the modal pass that runs the slot menu or
// the rewind strip over the frozen game.
//
// Function keys: F7 opens the slot menu and F8 the rewind strip (without
// Shift or Ctrl, not on a key repeat); Shift+F1..F9 saves slot n (repeats
// save again); F1..F6 and F9 load their slot; Ctrl+F1..F9 loads slot n, which
// is the way to load slots 7 and 8 by key. While the trainer menu is open
// only T and the menu's own keys act.
#include <cstdio>

#include "app_config.h"
#include "gamepad.h"
#include "main_internal.h"
#include "trainer.h"
#include "audio_out/audio.h"
#include "state/state_file.h"
#include "m68k/game_spec.h"
#include "machine/genesis_machine.h"
#include "state/local_states.h"

namespace {

constexpr int kMenuW = 640;
constexpr int kMenuH = 448;
constexpr Uint32 kRepeatFirstMs = 350;
constexpr Uint32 kRepeatNextMs = 90;

// Caps Lock and Num Lock are also reported in `mod`; leaving them out of the test keeps T working
// while they are on.
bool no_modifier(Uint16 mod) { return (mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0; }

void slot_path(int n, char* buf, size_t cap) { snprintf(buf, cap, "native_save_%d.bin", n); }

void save_slot(int n) {
    char path[32];
    slot_path(n, path, sizeof path);
    // The slot menu's side is told only after the file was written, so a failed save is not
    // announced as a new one.
    if (runner_save_state_file(path)) genesis_local_states_slot_saved(n);
}

void load_slot(int n) {
    char path[32];
    slot_path(n, path, sizeof path);
    runner_load_state_file(path);
}

// Key presses while a menu is open (slot menu mode 2, rewind strip mode 1).
void menu_key(const SDL_KeyboardEvent& k) {
    // The mode is read before the key acts, because accepting may close the menu and the test for
    // a rewind restore needs the mode it had while open.
    const int mode = genesis_local_states_is_open();
    const bool repeat = k.repeat != 0;
    switch (k.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_F7:
    case SDLK_F8:
        if (!repeat) genesis_local_states_cancel();
        break;
    case SDLK_LEFT: genesis_local_states_move(-1); break;
    case SDLK_RIGHT: genesis_local_states_move(1); break;
    case SDLK_UP:
        // Up and down step by three entries and only in the slot menu; the rewind strip moves left
        // and right alone.
        if (mode == 2) genesis_local_states_move(-3);
        break;
    case SDLK_DOWN:
        if (mode == 2) genesis_local_states_move(3);
        break;
    case SDLK_RETURN:
    case SDLK_SPACE:
        if (!repeat && genesis_local_states_accept() && mode == 1) {
            // A slot load runs these itself; a rewind restore does not.
            if (g_game_spec.on_state_loaded) g_game_spec.on_state_loaded();
            audio_discard_playback();
        }
        break;
    case SDLK_s:
        if (!repeat && mode == 2) genesis_local_states_save();
        break;
    default: break;
    }
}

// Pad buttons act on their press edge, one action a pass; directions then
// repeat while the same set stays held.
struct PadMenuState {
    uint32_t prev;
    // The directions held at the last pass; a change in this set restarts the repeat delay.
    uint32_t dir_set;
    Uint32 next_repeat;
};

// One move per repeat: with several directions held, left wins over right, then up, then down.
void pad_dir_move(uint32_t held) {
    const int mode = genesis_local_states_is_open();
    if (held & GP_OVERLAY_LEFT) genesis_local_states_move(-1);
    else if (held & GP_OVERLAY_RIGHT) genesis_local_states_move(1);
    else if ((held & GP_OVERLAY_UP) && mode == 2) genesis_local_states_move(-3);
    else if ((held & GP_OVERLAY_DOWN) && mode == 2) genesis_local_states_move(3);
}

// Works on the mask of held buttons, not on events, so it has to be called on every pass for edges
// and repeats to be seen. When several buttons go down in the same pass only the first in the
// chain acts, cancel before accept, and the others are lost because `prev` already holds them.
void pad_menu_step(PadMenuState& st, uint32_t now_mask, Uint32 now_ms) {
    const uint32_t edge = now_mask & ~st.prev;
    st.prev = now_mask;
    const int mode = genesis_local_states_is_open();
    if (edge & GP_OVERLAY_B) {
        genesis_local_states_cancel();
    } else if (edge & GP_OVERLAY_A) {
        if (genesis_local_states_accept() && mode == 1) {
            if (g_game_spec.on_state_loaded) g_game_spec.on_state_loaded();
            audio_discard_playback();
        }
    } else if (edge & GP_OVERLAY_X) {
        if (mode == 2) genesis_local_states_save();
    } else if (edge & GP_OVERLAY_LEFT) {
        genesis_local_states_move(-1);
    } else if (edge & GP_OVERLAY_RIGHT) {
        genesis_local_states_move(1);
    } else if (edge & GP_OVERLAY_UP) {
        if (mode == 2) genesis_local_states_move(-3);
    } else if (edge & GP_OVERLAY_DOWN) {
        if (mode == 2) genesis_local_states_move(3);
    }
    const uint32_t dirs = now_mask & (GP_OVERLAY_LEFT | GP_OVERLAY_RIGHT | GP_OVERLAY_UP | GP_OVERLAY_DOWN);
    // The press itself moved the cursor above, so here only the timer starts. A direction pressed
    // at 1000 ms moves then, again at about 1350, and from there about every 90 ms while the set
    // stays the same.
    if (dirs != st.dir_set) {
        st.dir_set = dirs;
        st.next_repeat = now_ms + kRepeatFirstMs;
    } else if (dirs && static_cast<Sint32>(now_ms - st.next_repeat) >= 0) {
        pad_dir_move(dirs);
        st.next_repeat = now_ms + kRepeatNextMs;
    }
}

// Waits (16 ms steps) until the keys and buttons that close a menu are
// released, so the closing press does not reach the game. 0 on quit.
int wait_release(RunnerSession* s) {
    // BACK, R3 and RB are here because they form the chords that open the menus in open_menus; A
    // and B accept and cancel.
    constexpr uint32_t kPadKeys = GP_OVERLAY_BACK | GP_OVERLAY_R3 | GP_OVERLAY_RB | GP_OVERLAY_A | GP_OVERLAY_B;
    for (;;) {
        runner_post_end_signals();
        SDL_Event e;
        // Key presses taken from the queue here are dropped, so the frame loop does not see them
        // later as hot keys.
        while (SDL_PollEvent(&e)) {
            gamepad_handle_event(&e);
            if (e.type == SDL_QUIT) {
                s->quit_requested = 1;
                return 0;
            }
        }
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        const bool keys = k && (k[SDL_SCANCODE_RETURN] || k[SDL_SCANCODE_SPACE] || k[SDL_SCANCODE_S] ||
                                k[SDL_SCANCODE_F7] || k[SDL_SCANCODE_F8]);
        if (!keys && (gamepad_overlay_mask() & kPadKeys) == 0) return 1;
        SDL_Delay(16);
    }
}

}  // namespace

void runner_toggle_fullscreen(RunnerSession* s) {
    const Uint32 flags = SDL_GetWindowFlags(s->window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        SDL_SetWindowFullscreen(s->window, 0);
    } else {
        SDL_SetWindowFullscreen(s->window, g_app_config.fullscreen == 2 ? SDL_WINDOW_FULLSCREEN
                                                                         : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // The window's size has changed, so the renderer's logical size is worked out again at once
    // instead of at the next present.
    update_render_logical_size(s->renderer);
}

HotKey runner_hot_key(SDL_Keycode sym, Uint16 mod, bool repeat, bool trainer_open) {
    // Tested before the open-menu branch, so that the same key also closes the trainer menu.
    if (sym == SDLK_t && !repeat && no_modifier(mod)) return {HOTKEY_TRAINER_TOGGLE, 0};
    if (trainer_open) {
        switch (sym) {
        case SDLK_RETURN:
        case SDLK_SPACE: return {HOTKEY_TRAINER_TOGGLE_ITEM, 0};
        case SDLK_ESCAPE: return {HOTKEY_TRAINER_CLOSE, 0};
        case SDLK_RIGHT: return {HOTKEY_TRAINER_ADJUST, 1};
        case SDLK_LEFT: return {HOTKEY_TRAINER_ADJUST, -1};
        case SDLK_DOWN: return {HOTKEY_TRAINER_MOVE, 1};
        case SDLK_UP: return {HOTKEY_TRAINER_MOVE, -1};
        default: return {HOTKEY_NONE, 0};
        }
    }
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    if ((sym == SDLK_F7 || sym == SDLK_F8) && !shift && !ctrl) {
        // A repeat has to end here: falling through would reach the F1..F9 case and load slot 7 or
        // 8 while the key is held.
        if (repeat) return {HOTKEY_NONE, 0};
        return {sym == SDLK_F7 ? HOTKEY_SLOT_MENU : HOTKEY_REWIND, 0};
    }
    if (sym == SDLK_ESCAPE) return {HOTKEY_QUIT, 0};
    if ((sym == SDLK_RETURN && (mod & KMOD_ALT)) || (sym == SDLK_f && (mod & (KMOD_CTRL | KMOD_GUI))) ||
        sym == SDLK_F11) {
        return {HOTKEY_FULLSCREEN, 0};
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F9) {
        // The key codes of F1 to F9 are consecutive, so F3 gives 3. Shift is what selects saving,
        // and it wins when Ctrl is held too.
        const int n = static_cast<int>(sym - SDLK_F1) + 1;
        return {shift ? HOTKEY_SAVE_SLOT : HOTKEY_LOAD_SLOT, n};
    }
    if (sym == SDLK_F12) return {HOTKEY_CHIP_DUMP, 0};
    return {HOTKEY_NONE, 0};
}

void runner_handle_key(RunnerSession* s, const SDL_KeyboardEvent& k) {
    const HotKey h = runner_hot_key(k.keysym.sym, k.keysym.mod, k.repeat != 0, trainer_menu_open() != 0);
    switch (h.action) {
    case HOTKEY_NONE: break;
    case HOTKEY_TRAINER_TOGGLE: trainer_menu_set_open(!trainer_menu_open()); break;
    case HOTKEY_TRAINER_TOGGLE_ITEM: trainer_toggle_selected(); break;
    case HOTKEY_TRAINER_CLOSE: trainer_menu_set_open(0); break;
    case HOTKEY_TRAINER_ADJUST: trainer_menu_adjust(h.arg); break;
    case HOTKEY_TRAINER_MOVE: trainer_menu_move(h.arg); break;
    // Menus are only requested here: open_menus runs them after the loop has drained its events,
    // and clears both requests whether or not a menu opens.
    case HOTKEY_SLOT_MENU: s->slot_menu_request = 1; break;
    case HOTKEY_REWIND: s->rewind_request = 1; break;
    case HOTKEY_QUIT: s->quit_requested = 1; break;
    case HOTKEY_FULLSCREEN: runner_toggle_fullscreen(s); break;
    case HOTKEY_SAVE_SLOT: save_slot(h.arg); break;
    case HOTKEY_LOAD_SLOT: load_slot(h.arg); break;
    case HOTKEY_CHIP_DUMP:
        chip_trace_dump("chip_ring.txt");
        snd_trace_dump("snd_ring.txt");
        break;
    }
}

int runner_menu_pass(RunnerSession* s, int mode_request) {
    const int opened = mode_request == 1 ? genesis_local_states_open_rewind() : genesis_local_states_open_menu();
    if (!opened) return 0;
    SDL_Texture* overlay = SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             kMenuW, kMenuH);
    if (!overlay) {
        // Without a texture there is nothing to show, so the menu is cancelled, but the sound, the
        // pad state and the release wait below are still handled.
        genesis_local_states_cancel();
    } else {
        SDL_SetTextureBlendMode(overlay, SDL_BLENDMODE_BLEND);
    }
    audio_set_playback_enabled(0);
    // Starting from the buttons held now keeps the chord that opened the menu from counting as a
    // fresh press inside it.
    PadMenuState pad{gamepad_overlay_mask(), 0, 0};
    while (genesis_local_states_is_open()) {
        runner_post_end_signals();
        SDL_Event e;
        // The wait of up to 16 ms paces this loop while no events arrive; the rest of the queue is
        // then drained in one go.
        if (SDL_WaitEventTimeout(&e, 16)) {
            do {
                gamepad_handle_event(&e);
                if (e.type == SDL_QUIT) {
                    s->quit_requested = 1;
                    genesis_local_states_cancel();
                    if (overlay) SDL_DestroyTexture(overlay);
                    return -1;
                }
                if (e.type == SDL_KEYDOWN) menu_key(e.key);
            } while (SDL_PollEvent(&e));
        }
        // A key may just have closed the menu; the pad must not act on it after that.
        if (!genesis_local_states_is_open()) break;
        pad_menu_step(pad, gamepad_overlay_mask(), SDL_GetTicks());
        const uint32_t* pixels = nullptr;
        int w = 0, h = 0;
        if (!genesis_local_states_overlay(&pixels, &w, &h)) break;
        // A null rectangle updates the whole texture, so the overlay picture has to supply 640 x
        // 448 pixels.
        SDL_UpdateTexture(overlay, nullptr, pixels, w * 4);
        SDL_RenderClear(s->renderer);
        const SDL_Rect game{0, 0, s_screen_width, s_screen_height};
        // The game's texture still holds the last picture presented, so it is redrawn as the
        // frozen background on each pass.
        SDL_RenderCopy(s->renderer, s->texture, &game, nullptr);
        const int lw = s_screen_width;
        int lh = s_screen_height;
        if (lh > 240 && s_interlace_display_mode == INTERLACE_DISPLAY_TV) lh = (lh + 1) / 2;
        // The overlay keeps its 640:448 shape at full height unless the picture is narrower. At
        // 320 x 224 it fills the width; at 400 x 224 it is 320 wide and starts at x 40; at 256 x
        // 224 it is squeezed to 256.
        const int ow = lw < lh * kMenuW / kMenuH ? lw : lh * kMenuW / kMenuH;
        const SDL_Rect dst{(lw - ow) / 2, 0, ow, lh};
        SDL_RenderCopy(s->renderer, overlay, nullptr, &dst);
        SDL_RenderPresent(s->renderer);
    }
    if (overlay) SDL_DestroyTexture(overlay);
    // Quick save and load requests made with the pad during the menu are thrown away, or step 6 of
    // the frame loop would carry them out.
    gamepad_consume_quicksave();
    gamepad_consume_quickload();
    if (!wait_release(s)) return -1;
    if (!(s->opt.turbo)) audio_set_playback_enabled(1);
    // The loop's edge test starts from the buttons held now, so one still down does not open a
    // menu again.
    s->prev_overlay_mask = gamepad_overlay_mask();
    return 1;
}
