// State of the input-script player shared by its loader (input_script_parse)
// and its runner (input_script).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "input_script.h"

enum OpCode : uint8_t {
    OP_WAIT = 0,
    OP_HOLD = 1,
    OP_RELEASE = 2,
    OP_PRESS = 3,
    OP_ASSERT_RAM8 = 4,
    OP_WAIT_RAM8 = 5,
    OP_ASSERT_RAM16 = 6,
    OP_WAIT_RAM16 = 7,
    OP_WRITE_RAM8 = 8,
    OP_WRITE_RAM16 = 9,
    OP_WRITE_RAM32 = 10,
    OP_SCREENSHOT = 11,
    OP_SAVE_STATE = 12,
    OP_LOAD_STATE = 13,
    OP_DUMP_RAM = 14,
    OP_DUMP_VRAM = 15,
    OP_EXIT = 16,
};

// One directive, in file order. A file directive's path lives in the
// script's path store (s_paths), so that a directive costs a few bytes and a
// script's memory grows with what it holds.
struct ScriptOp {
    OpCode op;
    uint8_t button_mask;   // pad bits of the button; $FF = every button (RELEASE alone)
    int line_no;           // 1-based source line
    uint32_t arg32;        // frames (WAIT), player 0-5 (HOLD/RELEASE/PRESS), address, exit code
    uint32_t arg32b;       // frames (PRESS), expected or written value
    size_t path;           // a file directive's path: its place in s_paths
};

// "RELEASE" without a button.
constexpr uint8_t kAllButtons = 0xFF;

// A sequence kept in blocks of a fixed number of items. Growing it never
// moves what it holds, so a script of millions of directives is loaded in
// the memory it keeps, not in twice that while a copy is made.
template <typename T, size_t kPerBlock>
class BlockList {
public:
    void push_back(const T& item) {
        if (size_ == blocks_.size() * kPerBlock) blocks_.push_back(std::make_unique_for_overwrite<T[]>(kPerBlock));
        (*this)[size_++] = item;
    }
    T& operator[](size_t i) { return blocks_[i / kPerBlock][i % kPerBlock]; }
    const T& operator[](size_t i) const { return blocks_[i / kPerBlock][i % kPerBlock]; }
    size_t size() const { return size_; }
    // Empties it and gives its memory back.
    void clear() {
        std::vector<std::unique_ptr<T[]>>().swap(blocks_);
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};

// The paths of the file directives, each ended by a NUL, in blocks that
// never move (a path never spans two of them). A path that was stored a
// moment ago (a script that saves or dumps to the same few names again and
// again) is stored once and shared.
class PathStore {
public:
    static constexpr size_t kBlockBytes = size_t{1} << 20;
    // Stores `text` (at most kInputScriptPathCap - 1 characters) and returns
    // its place.
    size_t add(const char* text);
    const char* at(size_t place) const { return blocks_[place / kBlockBytes].get() + place % kBlockBytes; }
    void clear();

private:
    static constexpr size_t kRecent = 4096;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0;  // bytes used in the last block
    // Places of recently stored paths by hash, plus 1 (0: none).
    std::unique_ptr<size_t[]> recent_;
};

namespace input_script_state {

// The directives in file order, 64 Ki of them to a block.
extern BlockList<ScriptOp, 65536> s_ops;
extern PathStore s_paths;
extern int s_op_count;
extern int s_pc;
extern uint64_t s_wait_until_frame;
extern bool s_active;
extern int s_parse_player;
extern bool s_exit_pending;
extern int s_exit_code;

extern uint8_t s_held_mask[kInputScriptPlayers];
extern uint8_t s_players_used[kInputScriptPlayers];
extern uint64_t s_press_until[kInputScriptPlayers][8];

// File requests left by ticks and not yet taken, in the order they were
// made: indices of their directives in s_ops. Every directive runs at most
// once, so the queue never holds more than the script has directives.
extern std::vector<int> s_pending;

// Drops the script, its players, timers, exit request and requests, and
// gives back their memory.
void reset_all();
// A file directive's path.
inline const char* op_path(const ScriptOp& op) { return s_paths.at(op.path); }

}  // namespace input_script_state
