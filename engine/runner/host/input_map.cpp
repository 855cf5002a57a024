/*
 * Holds the binding table and combines keyboard and controller into one pad mask per player.
 * input_current_mask looks at the player's device bits and merges the keyboard mask made here with
 * the one from gamepad_player_mask. Both sides read g_input_map at each call, so a changed binding
 * takes effect at the next read.
 */
#include "input_map.h"

#include <SDL.h>

#include <cstring>

#include "gamepad.h"

InputMap g_input_map;

namespace {

// This table and the ones below are indexed by GenesisButton, so their entries must keep that
// enum's order.
constexpr uint16_t kButtonBits[GB_COUNT] = {GPAD_UP, GPAD_DOWN, GPAD_LEFT, GPAD_RIGHT, GPAD_A,    GPAD_B,
                                            GPAD_C,  GPAD_START, GPAD_X,   GPAD_Y,     GPAD_Z,    GPAD_MODE};
constexpr const char* kButtonNames[GB_COUNT] = {"Up",    "Down", "Left", "Right", "A", "B",
                                                "C",     "Start", "X",   "Y",     "Z", "Mode"};

constexpr int kP1Keys[GB_COUNT] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
                                   SDL_SCANCODE_Z,  SDL_SCANCODE_X,      SDL_SCANCODE_C,    SDL_SCANCODE_RETURN,
                                   SDL_SCANCODE_A,  SDL_SCANCODE_S,      SDL_SCANCODE_D,    SDL_SCANCODE_BACKSPACE};
constexpr int kP2Keys[GB_COUNT] = {SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_J,     SDL_SCANCODE_L,
                                   SDL_SCANCODE_N, SDL_SCANCODE_M, SDL_SCANCODE_COMMA, SDL_SCANCODE_RSHIFT,
                                   SDL_SCANCODE_U, SDL_SCANCODE_O, SDL_SCANCODE_P,     SDL_SCANCODE_SLASH};
// The console's A, B and C lie on the controller's B, A and X buttons.
constexpr int kPadButtons[GB_COUNT] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,      SDL_CONTROLLER_BUTTON_DPAD_DOWN,    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,   SDL_CONTROLLER_BUTTON_B,            SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_X,            SDL_CONTROLLER_BUTTON_START,        SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_BACK};

bool valid_player(int player) { return player >= 0 && player < INPUT_MAX_PLAYERS; }

}  // namespace

void input_map_init_defaults() {
    // Zero means no key and no device, so players 3 to 6, who get no keys below, are left with
    // unbound keyboards.
    std::memset(&g_input_map, 0, sizeof g_input_map);
    for (int p = 0; p < INPUT_MAX_PLAYERS; ++p) {
        PlayerInput& pi = g_input_map.p[p];
        pi.deadzone_pct = 25;
        pi.pad_type = PAD_3BUTTON;
        // Player 2 receives keys and pad bindings but no device, so none of them count until the
        // device setting is changed.
        pi.device = p == 0 ? INPUT_DEV_BOTH : p == 1 ? INPUT_DEV_NONE : INPUT_DEV_GAMEPAD;
        for (int b = 0; b < GB_COUNT; ++b) {
            if (p == 0) pi.key[b] = kP1Keys[b];
            if (p == 1) pi.key[b] = kP2Keys[b];
            // X, Y, Z and Mode are bound too although the default pad has three buttons; a switch
            // to PAD_6BUTTON then needs no new bindings.
            pi.pad[b] = GamepadBind{GP_BIND_BUTTON, kPadButtons[b], 0};
        }
    }
}

// An index out of range gives 0, which leaves a mask unchanged when OR-ed in.
uint16_t input_button_bit(int b) { return b >= 0 && b < GB_COUNT ? kButtonBits[b] : 0; }

const char* input_button_name(int b) { return b >= 0 && b < GB_COUNT ? kButtonNames[b] : "?"; }

uint16_t input_key_mask_from_state(int player, const uint8_t* state, int numkeys) {
    if (!valid_player(player) || !state) return 0;
    uint16_t mask = 0;
    const PlayerInput& pi = g_input_map.p[player];
    for (int b = 0; b < GB_COUNT; ++b) {
        const int k = pi.key[b];
        // The range tests come before state[k], so an unbound key or a scancode beyond the given
        // array is never used as an index.
        if (k >= kKeyScancodeMin && k <= kKeyScancodeMax && k < numkeys && state[k]) mask |= kButtonBits[b];
    }
    return mask;
}

uint16_t input_map_key_mask(int player) {
    int numkeys = 0;
    // SDL owns this array and refreshes it when events are pumped, so the mask is as recent as the
    // last pump.
    const uint8_t* state = SDL_GetKeyboardState(&numkeys);
    return input_key_mask_from_state(player, state, numkeys);
}

uint16_t input_current_mask(int player) {
    if (!valid_player(player)) return 0;
    const int dev = g_input_map.p[player].device;
    uint16_t mask = 0;
    // The device values work as bits: INPUT_DEV_BOTH is 3, which passes both tests, and a button
    // held on either device is set.
    if (dev & INPUT_DEV_KEYBOARD) mask |= input_map_key_mask(player);
    if (dev & INPUT_DEV_GAMEPAD) mask |= gamepad_player_mask(player);
    return mask;
}

int input_player_enabled(int player) { return valid_player(player) && g_input_map.p[player].device != INPUT_DEV_NONE; }

int input_player_connected(int player) {
    if (!valid_player(player)) return 0;
    const int dev = g_input_map.p[player].device;
    // A keyboard always counts as connected, so a player on INPUT_DEV_BOTH is connected even with
    // no controller in the slot.
    if (dev & INPUT_DEV_KEYBOARD) return 1;
    if (dev & INPUT_DEV_GAMEPAD) return gamepad_player_connected(player);
    return 0;
}
