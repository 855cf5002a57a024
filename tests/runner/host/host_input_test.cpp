// Pad input: the default bindings, the priority rules of one frame's input
// (script, scripted presses, command server, devices), controllers under
// SDL's dummy driver (virtual joysticks): masks, dead zone, hot-plug, slot
// limit and the shoulder shortcuts that a six-button pad turns off.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "gamepad.h"
#include "input_map.h"
#include "main_internal.h"

namespace {

// The loop walks the buttons in index order, but a button's bit is not simply 1 shifted by its
// index: A at index 4 is 64, B at 5 is 16 and C at 6 is 32. Code that shifts by the index would
// mix up these three.
TEST(InputMap, DefaultsBitsAndNames) {
    input_map_init_defaults();
    const uint16_t bits[GB_COUNT] = {1, 2, 4, 8, 64, 16, 32, 128, 256, 512, 1024, 2048};
    const char* names[GB_COUNT] = {"Up", "Down", "Left", "Right", "A", "B", "C", "Start", "X", "Y", "Z", "Mode"};
    for (int b = 0; b < GB_COUNT; ++b) {
        EXPECT_EQ(input_button_bit(b), bits[b]);
        EXPECT_STREQ(input_button_name(b), names[b]);
    }
    // Index 12 is one past Mode, the last button at 11, and -1 lies before the first, so both ends
    // of the range are checked.
    EXPECT_EQ(input_button_bit(12), 0);
    EXPECT_STREQ(input_button_name(-1), "?");
    EXPECT_EQ(g_input_map.p[0].device, INPUT_DEV_BOTH);
    EXPECT_EQ(g_input_map.p[1].device, INPUT_DEV_NONE);
    EXPECT_EQ(g_input_map.p[4].device, INPUT_DEV_GAMEPAD);
    EXPECT_EQ(g_input_map.p[3].key[GB_UP], 0);
    EXPECT_EQ(g_input_map.p[5].pad[GB_MODE].code, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(g_input_map.p[0].deadzone_pct, 25);
}

TEST(InputMap, KeyboardMasks) {
    input_map_init_defaults();
    // One byte per scancode, the layout of SDL's own keyboard state, so key presses can be set
    // here without a keyboard or an event.
    std::vector<uint8_t> keys(SDL_NUM_SCANCODES, 0);
    keys[SDL_SCANCODE_Z] = 1;  // player 1's A
    keys[SDL_SCANCODE_I] = 1;  // player 2's Up
    keys[SDL_SCANCODE_D] = 1;  // player 1's Z
    EXPECT_EQ(input_key_mask_from_state(0, keys.data(), SDL_NUM_SCANCODES), GPAD_A | GPAD_Z);
    // Player 2's keys give a mask although its default device is none. This function goes by the
    // key bindings and leaves the device setting to its callers.
    EXPECT_EQ(input_key_mask_from_state(1, keys.data(), SDL_NUM_SCANCODES), GPAD_UP);
    EXPECT_EQ(input_key_mask_from_state(6, keys.data(), SDL_NUM_SCANCODES), 0);
    // A key outside 1-511 is unbound.
    g_input_map.p[0].key[GB_B] = 600;
    // Scancode 0 is held down next, so reading 0 as a real key would add C to the mask. The 600
    // above lies past the end of the vector and must be rejected before it is used as an index.
    g_input_map.p[0].key[GB_C] = 0;
    keys[0] = 1;
    EXPECT_EQ(input_key_mask_from_state(0, keys.data(), SDL_NUM_SCANCODES), GPAD_A | GPAD_Z);
    // Player 2 has no device: its keys count for nothing.
    EXPECT_EQ(input_player_connected(1), 0);
    // Player 1 counts as connected with no controller opened here, because its default device
    // setting includes the keyboard.
    EXPECT_EQ(input_player_connected(0), 1);
    EXPECT_EQ(input_current_mask(-1), 0);
}

// One row of the priority table: the sources, and the pad-0 mask they give.
struct PriorityCase {
    const char* what;
    uint16_t device;
    // Kept apart from the mask below, since a script mask counts for nothing while the script is
    // inactive.
    bool script_active;
    uint16_t script;
    bool tcp;
    uint8_t tcp_keys;
    // Zero turns scripted Start or Right off; other values are the frame where it begins, compared
    // with frame.
    uint32_t script_start, script_right, frame;
    uint16_t expect;
};

// The rows fix the order of the sources. The command server's byte is ORed into the devices, then
// the scripted presses force their own buttons on or off, then an active script is ORed in. With
// scripted Start at 100, frame 50 clears a Start from the server but keeps one from the script.
// Start is down at 101 and up at 102. At 851 the device's B passes beside the scripted A, and a
// device's A is cleared at 860.
TEST(SimInput, PriorityTable) {
    const PriorityCase cases[] = {
        {"devices alone", GPAD_A | GPAD_LEFT, false, 0, false, 0, 0, 0, 5, GPAD_A | GPAD_LEFT},
        {"inactive script ignored", GPAD_B, false, GPAD_C, false, 0, 0, 0, 5, GPAD_B},
        {"script adds to devices", GPAD_B, true, GPAD_C, false, 0, 0, 0, 5, GPAD_B | GPAD_C},
        {"command server byte ORs devices", GPAD_B, false, 0, true, GPAD_UP, 0, 0, 5, GPAD_B | GPAD_UP},
        {"command server with script", 0, true, GPAD_A, true, GPAD_DOWN, 0, 0, 5, GPAD_A | GPAD_DOWN},
        {"scripted Start on its frames", 0, false, 0, false, 0, 100, 0, 101, GPAD_START},
        {"scripted Start released after", GPAD_START, false, 0, false, 0, 100, 0, 102, 0},
        {"scripted Start beats the server", 0, false, 0, true, GPAD_START, 100, 0, 50, 0},
        {"script beats scripted Start", 0, true, GPAD_START, false, 0, 100, 0, 50, GPAD_START},
        {"scripted A at S+750", GPAD_B, false, 0, false, 0, 100, 0, 851, GPAD_A | GPAD_B},
        {"scripted A released between", GPAD_A, false, 0, false, 0, 100, 0, 860, 0},
        {"scripted Right from R", 0, false, 0, false, 0, 0, 40, 40, GPAD_RIGHT},
        {"scripted Right held off before R", GPAD_RIGHT, false, 0, false, 0, 0, 40, 39, 0},
        {"script start without R: Right off", GPAD_RIGHT, false, 0, false, 0, 100, 0, 500, 0},
        {"six-button extras come from devices only", GPAD_X | GPAD_MODE, true, 0xF00, false, 0, 0, 0, 3, 0},
    };
    for (const PriorityCase& k : cases) {
        // The braces zero the other sources, six_button included, so each row starts afresh as a
        // three-button pad. That is why the last row loses even the X and Mode that come from the
        // device.
        SimInputSources src{};
        src.device_mask[0] = k.device;
        src.script_active = k.script_active;
        src.script_mask[0] = k.script;
        src.tcp_active = k.tcp;
        src.tcp_keys = k.tcp_keys;
        src.script_start = k.script_start;
        src.script_right = k.script_right;
        src.frame = k.frame;
        GenesisSimInput in;
        sim_input_combine(src, &in);
        EXPECT_EQ(in.pad[0], k.expect) << k.what;
        EXPECT_EQ(in.pad_type[0], 0) << k.what;
    }
}

TEST(SimInput, SecondPortOtherPlayersAndHumans) {
    SimInputSources src{};
    src.device_mask[1] = GPAD_LEFT;
    src.tcp_active = true;  // the server's byte is player 1's only
    src.tcp_keys = GPAD_UP;
    src.script_start = 10;  // so are the scripted presses
    // Frame 10 is the scripted Start's first frame, so a Start or an Up in pad 1 would mean that
    // player 1's sources had leaked into the second port.
    src.frame = 10;
    src.six_button[1] = true;
    src.device_mask[1] |= GPAD_Y;
    src.script_active = true;
    // 0x1F01 cut to its low eight bits leaves 0x01, which is then ORed with the device's B.
    src.script_mask[3] = 0x1F01;  // players 3-6: low eight bits only
    src.device_mask[3] = GPAD_B;
    // Z gets through here although six_button is not set for this player, unlike X and Mode for
    // player 1 in the table above.
    src.device_mask[5] = GPAD_Z;
    src.connected[0] = true;
    src.script_used[4] = true;
    GenesisSimInput in;
    sim_input_combine(src, &in);
    EXPECT_EQ(in.pad[1], GPAD_LEFT | GPAD_Y);
    EXPECT_EQ(in.pad_type[1], 1);
    EXPECT_EQ(in.pad[3], GPAD_B | 0x01);
    EXPECT_EQ(in.pad[5], GPAD_Z);
    // Bit 0 comes from connected[0] and bit 4 from script_used[4], giving 0x11. Players 2, 4 and 6
    // have input in their masks but no such flag, so their bits stay clear.
    EXPECT_EQ(in.human_mask, 0x11u);
}

// Controllers under the dummy video driver: virtual game controllers.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        input_map_init_defaults();
    }
    void TearDown() override {
        gamepad_shutdown();
        // Detaching a device moves the later ones down an index, so the loop runs from the end;
        // counting upwards would skip devices. The gamepad code is shut down first and SDL itself
        // last.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) SDL_JoystickDetachVirtual(i);
        SDL_Quit();
    }
    // Attaches a virtual controller and delivers its added event; returns
    // its joystick (opened for setting inputs).
    SDL_Joystick* attach() {
        // With one input for each SDL controller axis and button, set_axis and set_button can pass
        // controller constants as raw joystick numbers. The D-pad is four buttons, so no hat is
        // needed.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        pump();
        // SDL counts opens of the same joystick, so this handle is the test's own reference beside
        // any that the gamepad code took during pump.
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr);
        return j;
    }
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) gamepad_handle_event(&e);
    }
    void set_button(SDL_Joystick* j, SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0);
        // The virtual value becomes joystick state and a queued event in this update, and pump
        // then hands the event to the gamepad code. Masks and shortcuts can therefore be checked
        // as soon as set_button returns.
        SDL_JoystickUpdate();
        pump();
    }
    void set_axis(SDL_Joystick* j, SDL_GameControllerAxis a, int v) {
        SDL_JoystickSetVirtualAxis(j, a, static_cast<Sint16>(v));
        SDL_JoystickUpdate();
        pump();
    }
    void detach(SDL_Joystick* j) {
        // The instance ID is read before the close, while the joystick is still valid. It is
        // needed because device indices shift as others come and go, so the index from attach may
        // be stale.
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
        pump();
    }
};

TEST_F(GamepadTest, ConnectMaskAndDisconnect) {
    gamepad_init_players(0);
    EXPECT_EQ(gamepad_player_connected(0), 0);
    SDL_Joystick* j = attach();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(gamepad_player_connected(0), 1);
    EXPECT_EQ(input_player_connected(2), 0);
    set_button(j, SDL_CONTROLLER_BUTTON_B, true);  // Genesis A
    set_button(j, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    set_button(j, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);  // Z: three-button pads ignore it
    EXPECT_EQ(gamepad_player_mask(0), GPAD_A | GPAD_UP);
    g_input_map.p[0].pad_type = PAD_6BUTTON;
    // The right shoulder has been held since before the type changed, so the mask follows the
    // current pad_type without a new event.
    EXPECT_EQ(gamepad_player_mask(0), GPAD_A | GPAD_UP | GPAD_Z);
    g_input_map.p[0].pad_type = PAD_3BUTTON;
    set_button(j, SDL_CONTROLLER_BUTTON_B, false);
    set_button(j, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    set_button(j, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    EXPECT_EQ(gamepad_player_mask(0), 0);
    testing::internal::CaptureStderr();
    detach(j);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[gamepad] P1 removed: Virtual Controller\n");
    EXPECT_EQ(gamepad_player_connected(0), 0);
    EXPECT_EQ(gamepad_player_mask(0), 0);
    // The next controller takes the freed first slot.
    SDL_Joystick* k = attach();
    EXPECT_EQ(gamepad_player_connected(0), 1);
    detach(k);
}

TEST_F(GamepadTest, SlotLimitAndStartUpOpening) {
    SDL_Joystick* a = attach();  // attached before the slots exist
    // The added event for the first controller was pumped while there were no slots, so this call
    // has to find and open the device itself. An argument of 0 gives two slots, while 3 further
    // down gives a third.
    gamepad_init_players(0);
    EXPECT_EQ(gamepad_player_connected(0), 1);
    SDL_Joystick* b = attach();
    testing::internal::CaptureStderr();
    SDL_Joystick* c = attach();  // a third controller: no free slot among two, no message
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(gamepad_player_connected(1), 1);
    EXPECT_EQ(gamepad_player_connected(2), 0);
    detach(c);
    detach(b);
    detach(a);
    gamepad_shutdown();
    SDL_Joystick* d = attach();
    SDL_Joystick* e = attach();
    SDL_Joystick* f = attach();
    gamepad_init_players(3);
    EXPECT_EQ(gamepad_player_connected(2), 1);
    detach(f);
    detach(e);
    detach(d);
}

struct DeadzoneCase {
    int pct;
    int axis;
    uint16_t expect;
};

// A quarter of the axis range is about 8,192, so 8000 stays neutral while 8300 and -8300 press
// opposite directions.
TEST_F(GamepadTest, DeadzoneClampAndAxisBindings) {
    gamepad_init_players(0);
    SDL_Joystick* j = attach();
    const DeadzoneCase cases[] = {
        {25, 8000, 0}, {25, 8300, GPAD_RIGHT}, {25, -8300, GPAD_LEFT},
        {150, 32767, 0},  // treated as 100: sticks never press
        {-5, 1, GPAD_RIGHT},  // treated as 0: any deflection presses
    };
    for (const DeadzoneCase& k : cases) {
        g_input_map.p[0].deadzone_pct = k.pct;
        set_axis(j, SDL_CONTROLLER_AXIS_LEFTX, k.axis);
        EXPECT_EQ(gamepad_player_mask(0), k.expect) << k.pct << " " << k.axis;
    }
    // The last row left the stick at 1 and the dead zone at -5, which together would add Right to
    // the mask below.
    set_axis(j, SDL_CONTROLLER_AXIS_LEFTX, 0);
    g_input_map.p[0].deadzone_pct = 25;
    // The last member picks the half of the axis that presses: 1 takes positive values, as for the
    // trigger at 20000, and -1 negative ones, as for the right stick at -20000.
    g_input_map.p[0].pad[GB_C] = GamepadBind{GP_BIND_AXIS, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1};
    g_input_map.p[0].pad[GB_B] = GamepadBind{GP_BIND_AXIS, SDL_CONTROLLER_AXIS_RIGHTY, -1};
    set_axis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000);
    set_axis(j, SDL_CONTROLLER_AXIS_RIGHTY, -20000);
    set_axis(j, SDL_CONTROLLER_AXIS_LEFTY, 20000);
    EXPECT_EQ(gamepad_player_mask(0), GPAD_C | GPAD_B | GPAD_DOWN);
    detach(j);
}

TEST_F(GamepadTest, ShortcutsFollowPadType) {
    gamepad_init_players(0);
    SDL_Joystick* j = attach();
    set_button(j, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    set_button(j, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    // A shortcut stays pending after the button is released until it is consumed; the first call
    // returns 1 and clears it, so the second returns 0.
    EXPECT_EQ(gamepad_consume_quicksave(), 1);
    EXPECT_EQ(gamepad_consume_quicksave(), 0);
    set_button(j, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    set_button(j, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    EXPECT_EQ(gamepad_consume_quickload(), 1);
    // BACK + right shoulder opens the slot menu instead of loading.
    set_button(j, SDL_CONTROLLER_BUTTON_BACK, true);
    // Turbo follows BACK while it is held, unlike the shortcuts, which wait to be consumed.
    EXPECT_EQ(gamepad_turbo_held(), 1);
    set_button(j, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    EXPECT_EQ(gamepad_consume_quickload(), 0);
    EXPECT_EQ(gamepad_overlay_mask(), static_cast<uint32_t>(GP_OVERLAY_BACK | GP_OVERLAY_RB));
    set_button(j, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    set_button(j, SDL_CONTROLLER_BUTTON_BACK, false);

    // A six-button pad needs the shoulders and BACK as Y, Z and Mode.
    g_input_map.p[0].pad_type = PAD_6BUTTON;
    set_button(j, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    set_button(j, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    set_button(j, SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(gamepad_consume_quicksave(), 0);
    EXPECT_EQ(gamepad_consume_quickload(), 0);
    EXPECT_EQ(gamepad_turbo_held(), 0);
    EXPECT_EQ(gamepad_player_mask(0), GPAD_Y | GPAD_Z | GPAD_MODE);
    detach(j);
}

}  // namespace
