/*
 * Opens SDL game controllers into player slots and turns their state into pad masks and shortcut
 * requests. Device events and the start-up scan both go through open_index, and a removal event
 * frees the slot again. Buttons and axes are polled from SDL at the moment of each query, while
 * quick save and load are latched by button events until a consume call takes them. Slots, player
 * limit and latches are plain statics without a lock, and the bindings come from g_input_map.
 */
#include "gamepad.h"

#include <SDL.h>

#include <cstdio>

#include "input_map.h"

// gamepad_player_mask casts binding codes straight to SDL's enums, so the plain numbers 21 and 6
// in input_map.h must match them; an SDL with other counts stops the build here.
static_assert(kGamepadButtonCount == SDL_CONTROLLER_BUTTON_MAX && kGamepadAxisCount == SDL_CONTROLLER_AXIS_MAX,
              "the settings' controller numbers are SDL's");

namespace {

constexpr int kSlots = INPUT_MAX_PLAYERS;

SDL_GameController* s_pad[kSlots];
// -1 marks an empty slot. The list spells out all six entries, since an omitted one would start as
// 0, which SDL can give to a real controller.
SDL_JoystickID s_pad_jid[kSlots] = {-1, -1, -1, -1, -1, -1};
int s_player_limit = 2;
int s_pending_save;
int s_pending_load;

// The shoulder buttons and BACK act as shortcuts only while player 1 has a
// three-button pad; a six-button pad needs them as Y, Z and Mode.
bool shortcuts_enabled() { return g_input_map.p[0].pad_type == PAD_3BUTTON; }

// SDL may have no name for a controller, and a null must not reach the %s of the log lines.
const char* pad_name(SDL_GameController* c) {
    const char* n = c ? SDL_GameControllerName(c) : nullptr;
    return n ? n : "(unnamed)";
}

// Takes an SDL device index, not an instance id. The lowest free slot below the player limit is
// chosen before opening, so with all of them taken the device is not opened at all.
void open_index(int index) {
    int slot = -1;
    for (int i = 0; i < s_player_limit; ++i) {
        if (!s_pad[i]) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) {
        fprintf(stderr, "[gamepad] SDL_GameControllerOpen(%d): %s\n", index, SDL_GetError());
        return;
    }
    const SDL_JoystickID jid = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // The same controller can arrive twice, from the start-up scan and from SDL's added event for
    // it. Without this check one pad would fill two slots and drive two players.
    for (int i = 0; i < kSlots; ++i) {
        // Opening an already opened device hands out the same handle with
        // one more reference; closing drops just that reference.
        if (s_pad[i] && s_pad_jid[i] == jid) {
            SDL_GameControllerClose(c);
            return;
        }
    }
    s_pad[slot] = c;
    s_pad_jid[slot] = jid;
    fprintf(stderr, "[gamepad] P%d: %s\n", slot + 1, pad_name(c));
}

bool held(int slot, SDL_GameControllerButton b) {
    return s_pad[slot] && SDL_GameControllerGetButton(s_pad[slot], b) != 0;
}

}  // namespace

void gamepad_init_players(unsigned logical_players) {
    // The limit is set before the scan because open_index searches only that many slots: 0 gives
    // 2, 4 stays 4, 9 becomes 6.
    s_player_limit = logical_players == 0 ? 2 : logical_players > 6 ? 6 : static_cast<int>(logical_players);
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        if (SDL_IsGameController(i)) open_index(i);
    }
}

void gamepad_init() { gamepad_init_players(2); }

void gamepad_handle_event(const SDL_Event* e) {
    if (!e) return;
    switch (e->type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added event `which` is a device index; for the removed event below it is an
        // instance id, hence the comparison with s_pad_jid there.
        if (SDL_IsGameController(e->cdevice.which)) open_index(e->cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (int i = 0; i < kSlots; ++i) {
            if (s_pad[i] && s_pad_jid[i] == e->cdevice.which) {
                fprintf(stderr, "[gamepad] P%d removed: %s\n", i + 1, pad_name(s_pad[i]));
                SDL_GameControllerClose(s_pad[i]);
                s_pad[i] = nullptr;
                s_pad_jid[i] = -1;
            }
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (s_pad[0] && e->cbutton.which == s_pad_jid[0] && shortcuts_enabled()) {
            if (e->cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) {
                s_pending_save = 1;
            } else if (e->cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER &&
                       !held(0, SDL_CONTROLLER_BUTTON_BACK)) {
                s_pending_load = 1;
            }
        }
        break;
    default:
        break;
    }
}

uint16_t gamepad_player_mask(int player) {
    if (player < 0 || player >= kSlots || !s_pad[player]) return 0;
    SDL_GameController* c = s_pad[player];
    const PlayerInput& pi = g_input_map.p[player];
    int dz = pi.deadzone_pct < 0 ? 0 : pi.deadzone_pct > kDeadzoneMaxPct ? kDeadzoneMaxPct : pi.deadzone_pct;
    // The dead zone in axis units: 25 percent gives 25 * 32767 / 100 = 8191, so a reading of 8191
    // is still at rest and 8192 counts. At 0 percent the slightest deflection counts.
    const int t = dz * 32767 / 100;
    const bool six = pi.pad_type == PAD_6BUTTON;
    uint16_t mask = 0;
    for (int b = 0; b < GB_COUNT; ++b) {
        // X, Y, Z and Mode are the last four indices (8 to 11), so this one comparison keeps their
        // bindings off a three-button pad.
        if (b >= GB_X && !six) continue;
        const GamepadBind& bind = pi.pad[b];
        bool on = false;
        if (bind.kind == GP_BIND_BUTTON) {
            on = SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(bind.code)) != 0;
        } else if (bind.kind == GP_BIND_AXIS) {
            const int v = SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(bind.code));
            on = bind.axis_dir < 0 ? v < -t : v > t;
        }
        if (on) mask |= input_button_bit(b);
    }
    // The left stick acts as a d-pad in addition to the bindings, with the same threshold. Both
    // axes are tested separately, so a diagonal sets two bits.
    const int lx = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const int ly = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (lx < -t) mask |= GPAD_LEFT;
    if (lx > t) mask |= GPAD_RIGHT;
    if (ly < -t) mask |= GPAD_UP;
    if (ly > t) mask |= GPAD_DOWN;
    return mask;
}

int gamepad_player_connected(int player) {
    if (player < 0 || player >= kSlots || !s_pad[player]) return 0;
    // The slot stays filled until the removal event is handled, so SDL is asked whether the device
    // is still there.
    return SDL_GameControllerGetAttached(s_pad[player]) ? 1 : 0;
}

int gamepad_turbo_held() { return shortcuts_enabled() && held(0, SDL_CONTROLLER_BUTTON_BACK) ? 1 : 0; }

uint32_t gamepad_overlay_mask() {
    if (!s_pad[0]) return 0;
    uint32_t m = 0;
    if (held(0, SDL_CONTROLLER_BUTTON_BACK)) m |= GP_OVERLAY_BACK;
    if (held(0, SDL_CONTROLLER_BUTTON_RIGHTSTICK)) m |= GP_OVERLAY_R3;
    if (held(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) m |= GP_OVERLAY_RB;
    if (held(0, SDL_CONTROLLER_BUTTON_DPAD_UP)) m |= GP_OVERLAY_UP;
    if (held(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) m |= GP_OVERLAY_DOWN;
    if (held(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) m |= GP_OVERLAY_LEFT;
    if (held(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) m |= GP_OVERLAY_RIGHT;
    if (held(0, SDL_CONTROLLER_BUTTON_A)) m |= GP_OVERLAY_A;
    if (held(0, SDL_CONTROLLER_BUTTON_B)) m |= GP_OVERLAY_B;
    if (held(0, SDL_CONTROLLER_BUTTON_X)) m |= GP_OVERLAY_X;
    return m;
}

// Reading clears the latch: several presses before one call yield a single save.
int gamepad_consume_quicksave() {
    const int v = s_pending_save;
    s_pending_save = 0;
    return v;
}

int gamepad_consume_quickload() {
    const int v = s_pending_load;
    s_pending_load = 0;
    return v;
}

void gamepad_shutdown() {
    for (int i = 0; i < kSlots; ++i) {
        if (s_pad[i]) SDL_GameControllerClose(s_pad[i]);
        s_pad[i] = nullptr;
        s_pad_jid[i] = -1;
    }
    s_pending_save = 0;
    s_pending_load = 0;
    s_player_limit = 2;
}
