// One frame's pad input from every source. For the two console ports each
// of the eight three-button buttons comes from the first source that has a
// say: the input script, then the command-line scripted presses, then the
// command server's pad byte with player 1's devices, then the player's
// devices.
#include <cstring>

#include "input_map.h"
#include "main_internal.h"
#include "input_scripts/input_script.h"

uint32_t s_script_start_frame;
uint32_t s_script_right_frame;
int s_tcp_input_active;
uint8_t s_tcp_input_keys;
uint32_t s_current_frame_for_input;

namespace {

constexpr uint16_t kThreeButtonBits[8] = {GPAD_UP, GPAD_DOWN, GPAD_LEFT, GPAD_RIGHT,
                                          GPAD_B,  GPAD_C,    GPAD_A,    GPAD_START};
// These four bits stay out of the priority chain: sim_input_combine takes them from the devices
// alone, and only for a port set to six buttons.
constexpr uint16_t kSixButtonExtra = GPAD_X | GPAD_Y | GPAD_Z | GPAD_MODE;

// A scripted press lasts two frames: a start of 100 covers frames 100 and 101.
bool in_window(uint32_t f, uint32_t start) { return f >= start && f < start + 2; }

// Scripted presses of port 0: 1 pressed, 0 released, -1 no say.
int scripted_press(const SimInputSources& src, uint16_t bit) {
    const uint32_t s = src.script_start, r = src.script_right, f = src.frame;
    if (s != 0) {
        if (bit == GPAD_START) return in_window(f, s) ? 1 : 0;
        // With a start of 100, START is down on frames 100-101 and A on 800-801, 850-851 and
        // 900-901. On other frames the answer is 0, which releases the button even if a device
        // holds it.
        if (bit == GPAD_A) return in_window(f, s + 700) || in_window(f, s + 750) || in_window(f, s + 800) ? 1 : 0;
    }
    // A start without a right frame still claims RIGHT and keeps it released; with a right frame,
    // RIGHT goes down then and stays down.
    if ((s != 0 || r != 0) && bit == GPAD_RIGHT) return r != 0 && f >= r ? 1 : 0;
    return -1;
}

}  // namespace

void sim_input_combine(const SimInputSources& src, GenesisSimInput* in) {
    std::memset(in, 0, sizeof *in);
    for (int p = 0; p < 2; ++p) {
        in->pad_type[p] = src.six_button[p] ? 1 : 0;
        const uint16_t devices = src.device_mask[p];
        const uint16_t script_mask = src.script_active ? src.script_mask[p] : 0;
        uint16_t mask = 0;
        for (uint16_t bit : kThreeButtonBits) {
            bool on;
            int say = -1;
            // The script can only press: a clear bit in its mask is no say and falls through to
            // the later sources.
            if (script_mask & bit) on = true;
            else if (p == 0 && (say = scripted_press(src, bit)) >= 0) on = say == 1;
            else if (p == 0 && src.tcp_active) on = (src.tcp_keys & bit) || (devices & bit);
            else on = (devices & bit) != 0;
            if (on) mask |= bit;
        }
        if (src.six_button[p]) mask |= devices & kSixButtonExtra;
        in->pad[p] = mask;
    }
    for (int p = 2; p < 6; ++p) {
        const uint16_t script_mask = src.script_active ? src.script_mask[p] : 0;
        // Ports 2 to 5 have no priority order: the low byte of the script's mask is added to
        // whatever the devices hold.
        in->pad[p] = src.device_mask[p] | (script_mask & 0xFF);
    }
    for (int p = 0; p < 6; ++p) {
        // A port counts when a device is connected or the script uses it, so ports 0 and 2 alone
        // give 0x05.
        if (src.connected[p] || src.script_used[p]) in->human_mask |= 1u << p;
    }
}

void collect_sim_input(GenesisSimInput* in) {
    SimInputSources src{};
    src.script_active = input_script_active() != 0;
    src.frame = s_current_frame_for_input;
    src.script_start = s_script_start_frame;
    src.script_right = s_script_right_frame;
    src.tcp_active = s_tcp_input_active != 0;
    src.tcp_keys = s_tcp_input_keys;
    for (int p = 0; p < 6; ++p) {
        src.device_mask[p] = input_current_mask(p);
        src.script_mask[p] = src.script_active ? input_script_player_mask(p) : 0;
        src.connected[p] = input_player_connected(p) != 0;
        src.script_used[p] = input_script_player_used(p) != 0;
    }
    for (int p = 0; p < 2; ++p) src.six_button[p] = g_input_map.p[p].pad_type == PAD_6BUTTON;
    sim_input_combine(src, in);
}
