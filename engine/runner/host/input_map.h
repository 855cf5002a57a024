// Bindings of up to six players from keyboard keys and game-controller
// buttons or axes to the twelve Genesis pad buttons, and the pad mask each
// player holds at this moment.
#pragma once

#include <cstdint>

#include "machine/genesis_bus.h"  // GPAD_ pad-mask bits

enum GenesisButton : int {
    GB_UP = 0,
    GB_DOWN = 1,
    GB_LEFT = 2,
    GB_RIGHT = 3,
    GB_A = 4,
    GB_B = 5,
    GB_C = 6,
    GB_START = 7,
    GB_X = 8,
    GB_Y = 9,
    GB_Z = 10,
    GB_MODE = 11,
    GB_COUNT = 12,
};

enum InputDevice : int {
    INPUT_DEV_NONE = 0,
    INPUT_DEV_KEYBOARD = 1,
    INPUT_DEV_GAMEPAD = 2,
    INPUT_DEV_BOTH = 3,
};

enum PadType : int { PAD_3BUTTON = 0, PAD_6BUTTON = 1 };

enum GamepadBindKind : int { GP_BIND_NONE = 0, GP_BIND_BUTTON = 1, GP_BIND_AXIS = 2 };

struct GamepadBind {
    int kind;      // GamepadBindKind
    int code;      // SDL game-controller button or axis number
    int axis_dir;  // negative: the axis's negative direction, else positive
};

struct PlayerInput {
    int device;        // InputDevice
    int pad_type;      // PadType
    int deadzone_pct;  // 0-100 used
    int key[GB_COUNT];  // SDL scancodes; 0 or outside 1-511 means unbound
    GamepadBind pad[GB_COUNT];
};

constexpr int INPUT_MAX_PLAYERS = 6;
// What the bindings are taken within: a dead zone in percent, a key's SDL
// scancode (0 and anything outside unbound), a controller's button and axis
// numbers (SDL's game-controller numbering).
constexpr int kDeadzoneMaxPct = 100;
constexpr int kKeyScancodeMin = 1;
constexpr int kKeyScancodeMax = 511;
constexpr int kGamepadButtonCount = 21;
constexpr int kGamepadAxisCount = 6;

struct InputMap {
    PlayerInput p[INPUT_MAX_PLAYERS];
};

extern InputMap g_input_map;

void input_map_init_defaults();
uint16_t input_button_bit(int b);
const char* input_button_name(int b);

// The player's mask from its enabled devices, read now.
uint16_t input_current_mask(int player);
// The keyboard part alone, whatever the device says.
uint16_t input_map_key_mask(int player);
int input_player_enabled(int player);
int input_player_connected(int player);

// The keyboard part for a given key-state array (SDL_GetKeyboardState's
// layout, `numkeys` entries); what input_map_key_mask uses.
uint16_t input_key_mask_from_state(int player, const uint8_t* state, int numkeys);
