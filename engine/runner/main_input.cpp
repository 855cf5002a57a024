// One frame's pad input from every source. For the two console ports each
// of the eight three-button buttons comes from the first source that has a
// say: the input script, then the command-line scripted presses, then the
// command server's pad byte (player 1 only), then the player's devices.
#include <cstring>

#include "input_map.h"
#include "main_internal.h"
#include "runtime_services.h"

uint32_t s_script_start_frame;
uint32_t s_script_right_frame;
int s_tcp_input_active;
uint8_t s_tcp_input_keys;
uint32_t s_current_frame_for_input;

namespace {

constexpr uint16_t kThreeButtonBits[8] = {GPAD_UP, GPAD_DOWN, GPAD_LEFT, GPAD_RIGHT,
                                          GPAD_B,  GPAD_C,    GPAD_A,    GPAD_START};
constexpr uint16_t kSixButtonExtra = GPAD_X | GPAD_Y | GPAD_Z | GPAD_MODE;

bool in_window(uint32_t f, uint32_t start) { return f >= start && f < start + 2; }

// Rules 2 and 3 (port 0): 1 pressed, 0 released, -1 no say.
int scripted_press(uint16_t bit, uint32_t f) {
    const uint32_t s = s_script_start_frame;
    const uint32_t r = s_script_right_frame;
    if (s != 0) {
        if (bit == GPAD_START) return in_window(f, s) ? 1 : 0;
        if (bit == GPAD_A) {
            return in_window(f, s + 700) || in_window(f, s + 750) || in_window(f, s + 800) ? 1 : 0;
        }
    }
    if ((s != 0 || r != 0) && bit == GPAD_RIGHT) return r != 0 && f >= r ? 1 : 0;
    return -1;
}

}  // namespace

void collect_sim_input(GenesisSimInput* in) {
    std::memset(in, 0, sizeof *in);
    const bool script = input_script_active() != 0;
    const uint32_t f = s_current_frame_for_input;
    for (int p = 0; p < 2; ++p) {
        const PlayerInput& pi = g_input_map.p[p];
        const bool six = pi.pad_type == PAD_6BUTTON;
        in->pad_type[p] = six ? 1 : 0;
        const uint16_t devices = input_current_mask(p);
        const uint16_t script_mask = script ? input_script_player_mask(p) : 0;
        uint16_t mask = 0;
        for (uint16_t bit : kThreeButtonBits) {
            bool on;
            int say = -1;
            if (script && (script_mask & bit)) {
                on = true;
            } else if (p == 0 && (say = scripted_press(bit, f)) >= 0) {
                on = say == 1;
            } else if (p == 0 && s_tcp_input_active) {
                on = (s_tcp_input_keys & bit) || (devices & bit);
            } else {
                on = (devices & bit) != 0;
            }
            if (on) mask |= bit;
        }
        if (six) mask |= devices & kSixButtonExtra;
        in->pad[p] = mask;
    }
    for (int p = 2; p < 6; ++p) {
        const uint16_t script_mask = script ? input_script_player_mask(p) : 0;
        in->pad[p] = input_current_mask(p) | (script_mask & 0xFF);
    }
    for (int p = 0; p < 6; ++p) {
        if (input_player_connected(p) || input_script_player_used(p)) in->human_mask |= 1u << p;
    }
}
