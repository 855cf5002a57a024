// The input-script player: drives the console's pads from a text file of
// timed directives, checks and changes memory between frames, and leaves
// requests for file actions (screenshot, state files, RAM and VRAM dumps) and
// for the end of the run, which the front end carries out. One script at a
// time; everything runs on the main thread between frames.
#pragma once

#include <cstddef>
#include <cstdint>

// Memory access the front end hands to each tick: side-effect-free reads and
// direct writes (glue_peek8 ... glue_poke32).
using input_script_read8_fn = uint8_t (*)(uint32_t addr);
using input_script_read16_fn = uint16_t (*)(uint32_t addr);
using input_script_write8_fn = void (*)(uint32_t addr, uint8_t value);
using input_script_write16_fn = void (*)(uint32_t addr, uint16_t value);
using input_script_write32_fn = void (*)(uint32_t addr, uint32_t value);

// What the program does after a failed assertion has written its crash
// report and before the process ends with status 3: the file actions the
// script left in that tick are carried out (they are still pending), then
// the front end's orderly shutdown (cartridge SRAM written, WAV capture
// closed, logs finished).
using input_script_shutdown_fn = void (*)();

// The most directives a script may hold (a recorded play of many hours has
// far fewer); its memory grows with the directives it holds, some 24 bytes
// each and the text of its paths.
constexpr int kInputScriptMaxDirectives = 1 << 24;
constexpr int kInputScriptPlayers = 6;
constexpr size_t kInputScriptPathCap = 260;
// Longest line, line end not counted. A path holds at most
// kInputScriptPathCap - 1 characters.
constexpr size_t kInputScriptLineMax = 254;
// Exit status of the process after a failed assertion.
constexpr int kInputScriptAssertStatus = 3;
// Exit status of a run in which a file action of the script (state file,
// dump, screenshot) failed, when nothing else gives a non-zero status.
constexpr int kInputScriptLostFileStatus = 4;

// Parses the file (a regular file only: a directory or a FIFO is refused);
// 1 when it loaded (the script becomes active), 0 with a message on standard
// error naming the cause (and the line, for a line that does not parse).
// Every earlier script state is dropped first.
int input_script_load(const char* path);

// One tick after frame `frame` (1 at the first tick). A missing read callback
// reads 0; a missing write callback skips the write.
void input_script_tick(uint64_t frame, input_script_read8_fn read8, input_script_read16_fn read16,
                       input_script_write8_fn write8, input_script_write16_fn write16,
                       input_script_write32_fn write32);

bool input_script_active();
// Pad bits (Up 1 ... Start 128) the script holds for player p (0-5); 0 when
// inactive or p is out of range.
uint8_t input_script_player_mask(int p);
// The script drives player p.
bool input_script_player_used(int p);
// Player 1's held mask.
uint8_t input_script_held_mask();

bool input_script_should_exit();
int input_script_exit_code();

// The file actions a script asks the front end for.
enum InputScriptAction : int {
    INPUT_SCRIPT_SCREENSHOT,
    INPUT_SCRIPT_SAVE_STATE,
    INPUT_SCRIPT_LOAD_STATE,
    INPUT_SCRIPT_DUMP_RAM,
    INPUT_SCRIPT_DUMP_VRAM,
};
// Its keyword ("SAVE_STATE").
const char* input_script_action_name(InputScriptAction action);

// Takes the oldest pending request of any kind, so that the front end
// carries out a tick's file actions in the order the script gives them:
// its kind in *action, the path as the takers below copy it. None pending:
// false.
bool input_script_take_request(InputScriptAction* action, char* out, size_t cap);

// Each takes the oldest pending request of its kind (a tick may leave
// several of one kind; each is kept until taken): copies the path into
// `out` (cut to cap - 1 characters), removes the request and returns true;
// a null `out` or zero `cap` drops the request (true); none pending: false.
bool input_script_take_save_state(char* out, size_t cap);
bool input_script_take_load_state(char* out, size_t cap);
bool input_script_take_ram_dump(char* out, size_t cap);
bool input_script_take_vram_dump(char* out, size_t cap);
bool input_script_take_screenshot(char* out, size_t cap);

// Whether any stored directive writes memory or saves or loads a state.
bool input_script_mutates_state();

// Installs the shutdown run after a failed assertion (null: none).
void input_script_set_shutdown_hook(input_script_shutdown_fn fn);
