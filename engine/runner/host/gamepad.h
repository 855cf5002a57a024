// The opened SDL game controllers (one slot per player, filled at start-up
// and on hot-plug), their pad masks and the first controller's shortcuts:
// turbo, quick save and load, and the buttons that open the menus.
#pragma once

#include <cstdint>

union SDL_Event;

enum : uint32_t {
    GP_OVERLAY_BACK = 1,
    GP_OVERLAY_R3 = 2,
    GP_OVERLAY_RB = 4,
    GP_OVERLAY_UP = 8,
    GP_OVERLAY_DOWN = 16,
    GP_OVERLAY_LEFT = 32,
    GP_OVERLAY_RIGHT = 64,
    GP_OVERLAY_A = 128,
    GP_OVERLAY_B = 256,
    GP_OVERLAY_X = 512,
};

// Slots that may be filled: 2 for 0, else at most 6; then opens every
// attached game controller.
void gamepad_init_players(unsigned logical_players);
void gamepad_init();
void gamepad_handle_event(const SDL_Event* event);
uint16_t gamepad_player_mask(int player);
int gamepad_player_connected(int player);
int gamepad_turbo_held();
uint32_t gamepad_overlay_mask();
int gamepad_consume_quicksave();
int gamepad_consume_quickload();
void gamepad_shutdown();
