// Where a portable state load (a state file loaded in another session, which
// restarts the game fiber at a main loop instead of resuming its stack) can
// take the game up: the game's sequence, the routines that never return to a
// caller (boot, the front end, the game start, the level flow, map mode, the
// endings), and the map change, which map mode's pass calls and which runs
// for many frames. A state saved while the innermost of them that the game
// is in is a pass of one of the two main loops restarts portably at that
// loop's resume address; saved in any other of them (a start-up screen, the
// title, a level's start-up with its pages, a lost life's restart, a map
// change, an ending), it resumes only in the process that saved it.
//
// Each row gives the routine, the address just past its code and the resume
// address. The saver finds the innermost routine among the game fiber's
// call levels; a new session finds it by the return addresses on the saved
// 68000 stack and the one just below it (glue_stack_resumable_at).
#pragma once

#include <cstdint>

#include "game_spec.h"

constexpr uint32_t kBrmkMapModeLoop = 0x0A1E5E;    // map mode's per-frame loop
constexpr uint32_t kBrmkLevelPlayLoop = 0x0B72C8;  // head of the level-play loop

// Where the message window returns to in the two loops: the level frame and
// map mode's pass each show a pending message, and the level frame's pause
// asks its question. A restart at a loop shows a pending message again.
constexpr uint32_t kBrmkLevelMessageShown = 0x0B74CA;
constexpr uint32_t kBrmkPauseQuestionAnswered = 0x0B7576;
constexpr uint32_t kBrmkMapMessageShown = 0x0A1EEC;

// The message driver's closing, after the text (or a graphic cut short):
// three calls, the vertical closing, a pause of up to 16 frames and the
// horizontal closing, then sequence_pointer cleared and the return. A
// closing under way is found by the return address of the call it was in
// and taken up again at that call (the pause counted again from its start).
struct BrmkWindowClosingStep {
    uint32_t returns_to;  // the driver's return address of the call
    uint32_t resume_at;   // where the driver makes that call
};
inline constexpr BrmkWindowClosingStep kBrmkWindowClosing[] = {
    {0x0A0954, 0x0A0950},  // BSR.W to the vertical closing
    {0x0A095C, 0x0A0954},  // MOVEQ #15,D7 and JSR to the pause
    {0x0A0960, 0x0A095C},  // BSR.W to the horizontal closing
};

inline constexpr GameResumeSite kBrmkResumeSites[] = {
    {kBrmkMapModeLoop, 0x0A1F36, kBrmkMapModeLoop},       // map mode's pass
    {kBrmkLevelPlayLoop, 0x0B731E, kBrmkLevelPlayLoop},   // the level loop's head
    {0x0B731E, 0x0B75DC, kBrmkLevelPlayLoop},             // the level frame body, the pause inline
    {0x000200, 0x00035C, 0},                              // the reset entry and the start-up logo
    {0x001052, 0x001082, 0},                              // the boot hand-off and the start-up page
    {0x09F4B8, 0x09F4CE, 0},                              // the front-end restart
    {0x09F4CE, 0x09F50A, 0},                              // the attract chain
    {0x09F50A, 0x09F510, 0},                              // the title step
    {0x09F846, 0x09F86C, 0},                              // the main menu's new game
    {0x09F86C, 0x09F89A, 0},                              // its options
    {0x09F89A, 0x09F972, 0},                              // its password entry
    {0x0B7042, 0x0B705A, 0},                              // the new game
    {0x0B707C, 0x0B70D2, 0},                              // the password start
    {0x0B70D2, 0x0B71C0, 0},                              // the game start's set-up
    {0x0B7274, 0x0B72C4, 0},                              // the level entry: a level's start-up and its pages
    {0x0B72C4, 0x0B72C8, 0},                              // the loop restart
    {0x0B7234, 0x0B7274, 0},                              // the message sub-loop
    {0x0B71C0, 0x0B7234, 0},                              // the life restart
    {0x0A1D44, 0x0A1E5E, 0},                              // the map start
    {0x0BC1C4, 0x0BC2DA, 0},                              // the map change
    {0x0A0784, 0x0A07A6, 0},                              // the level-end dispatch
    {0x0A07A6, 0x0A07AC, 0},                              // the endings
    {0x0A07AC, 0x0A07B4, 0},
    {0x0A07B4, 0x0A0800, 0},
    {0x0A0800, 0x0A0806, 0},
    {0x0A0806, 0x0A080A, 0},
    {0x0A080A, 0x0A0838, 0},
    {0x0A0838, 0x0A083E, 0},
    {0x0A083E, 0x0A0842, 0},
    {0x0A0842, 0x0A0878, 0},
    {0x0C575E, 0x0C57AA, 0},                              // the closing screen
};
