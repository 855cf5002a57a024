// Running an input script: one tick per frame expires timed presses, then
// runs directives until one waits, the script ends or it asks to exit. The
// front end reads the pad masks when it builds the next frame's input and
// takes the file requests the tick left.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input_script_internal.h"
#include "m68k/crash_report.h"
#include "m68k/genesis_runtime.h"
#include "util/fnv1a64.h"

// Runs a parsed input script against the emulated machine, one tick per frame. The tick first lets
// timed presses run out, then steps through the directives from s_pc until one stops it or the
// list ends, changing pad masks, memory or the exit flag on the way. File actions are not carried
// out here: their directive indices are queued, and the front end takes them afterwards together
// with the path text. Everything is shared through the input_script_state globals, so reset_all
// must drop the directives, the paths and the queue together. Paths live in fixed-size blocks and
// are named by a running offset.
size_t PathStore::add(const char* text) {
    const size_t n = std::strlen(text) + 1;
    const uint64_t hash = fnv1a64_update(kFnv1a64Basis, text, n);
    if (!recent_) recent_ = std::make_unique<size_t[]>(kRecent);
    size_t& slot = recent_[hash % kRecent];
    if (slot != 0 && std::strcmp(at(slot - 1), text) == 0) return slot - 1;
    if (blocks_.empty() || used_ + n > kBlockBytes) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
        used_ = 0;
    }
    const size_t place = (blocks_.size() - 1) * kBlockBytes + used_;
    std::memcpy(blocks_.back().get() + used_, text, n);
    used_ += n;
    slot = place + 1;
    return place;
}

// Swapping with an empty vector gives the memory back, which clear() alone would not promise. The
// recent_ table has to go too, since its slots hold offsets into the blocks just freed.
void PathStore::clear() {
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    recent_.reset();
    used_ = 0;
}

namespace input_script_state {

BlockList<ScriptOp, 65536> s_ops;
PathStore s_paths;
int s_op_count;
// Index in s_ops of the next directive to run; it stays put while a memory wait is unmet.
int s_pc;
// Absolute frame number, not a countdown; ticks before it run no directives.
uint64_t s_wait_until_frame;
bool s_active;
int s_parse_player;
bool s_exit_pending;
int s_exit_code;

// One bit per button, bit b matching s_press_until[p][b].
uint8_t s_held_mask[kInputScriptPlayers];
// Set by HOLD and PRESS and kept after the buttons are let go, so it tells whether the script has
// driven this player at all.
uint8_t s_players_used[kInputScriptPlayers];
// Frame at which a timed press ends; 0 means the button has no timer.
uint64_t s_press_until[kInputScriptPlayers][8];

// Indices into s_ops, oldest first, so the directives must outlive the requests waiting here.
std::vector<int> s_pending;

void reset_all() {
    s_ops.clear();
    s_paths.clear();
    std::vector<int>().swap(s_pending);
    s_op_count = 0;
    s_pc = 0;
    s_wait_until_frame = 0;
    s_active = false;
    s_parse_player = 0;
    s_exit_pending = false;
    s_exit_code = 0;
    std::memset(s_held_mask, 0, sizeof s_held_mask);
    std::memset(s_players_used, 0, sizeof s_players_used);
    std::memset(s_press_until, 0, sizeof s_press_until);
}

}  // namespace input_script_state

using namespace input_script_state;

namespace {

// Not touched by reset_all, so a hook stays installed from one script to the next.
input_script_shutdown_fn s_shutdown_hook;

// Memory access of the running tick.
struct TickMemory {
    // Each of these may be null: a read then counts as 0 and a write is skipped.
    input_script_read8_fn read8;
    input_script_read16_fn read16;
    input_script_write8_fn write8;
    input_script_write16_fn write16;
    input_script_write32_fn write32;
};

unsigned long long ull(uint64_t v) { return static_cast<unsigned long long>(v); }

// A PRESS of 5 frames run at frame 100 sets the timer to 105: the button is down in ticks 100 to
// 104 and is cleared at the start of tick 105. Comparing with <= also catches a timer whose exact
// frame was skipped.
void expire_presses(uint64_t frame) {
    for (int p = 0; p < kInputScriptPlayers; ++p) {
        for (int b = 0; b < 8; ++b) {
            const uint64_t t = s_press_until[p][b];
            if (t != 0 && t <= frame) {
                s_held_mask[p] = static_cast<uint8_t>(s_held_mask[p] & ~(1u << b));
                s_press_until[p][b] = 0;
            }
        }
    }
}

// Clears the timers of the buttons in `mask`.
void cancel_timers(int player, uint8_t mask) {
    for (int b = 0; b < 8; ++b) {
        if (mask & (1u << b)) s_press_until[player][b] = 0;
    }
}

void run_pad_directive(const ScriptOp& op, uint64_t frame) {
    const int p = static_cast<int>(op.arg32);
    const uint8_t m = op.button_mask;
    switch (op.op) {
    case OP_HOLD:
        s_held_mask[p] |= m;
        // Without this, the timer of an earlier PRESS would let go of a button that is now meant
        // to stay down.
        cancel_timers(p, m);
        s_players_used[p] = 1;
        break;
    case OP_RELEASE:
        s_held_mask[p] = static_cast<uint8_t>(s_held_mask[p] & ~m);
        cancel_timers(p, m);
        break;
    default:  // OP_PRESS
        cancel_timers(p, m);
        // A count of 0 lets the buttons go at once. Storing a timer equal to the current frame
        // would instead keep them down until the next tick.
        if (op.arg32b > 0) {
            s_held_mask[p] |= m;
            for (int b = 0; b < 8; ++b) {
                if (m & (1u << b)) s_press_until[p][b] = frame + op.arg32b;
            }
        } else {
            s_held_mask[p] = static_cast<uint8_t>(s_held_mask[p] & ~m);
        }
        s_players_used[p] = 1;
        break;
    }
}

// The assertion did not hold: crash report, the front end's orderly
// shutdown, then the end of the process with status 3.
[[noreturn]] void fail_assertion(const ScriptOp& op, uint32_t got, uint64_t frame) {
    char reason[160];
    if (op.op == OP_ASSERT_RAM8) {
        std::snprintf(reason, sizeof reason, "input_script line %d: ASSERT_RAM8 $%06X expected $%02X got $%02X",
                      op.line_no, op.arg32, op.arg32b & 0xFF, got);
    } else {
        std::snprintf(reason, sizeof reason, "input_script line %d: ASSERT_RAM16 $%06X expected $%04X got $%04X",
                      op.line_no, op.arg32, op.arg32b & 0xFFFF, got);
    }
    crash_report_dump_persistent(reason, &g_cpu, op.arg32, 0, frame);
    if (s_shutdown_hook) s_shutdown_hook();
    std::fflush(nullptr);
    std::exit(kInputScriptAssertStatus);
}

// With no reader the value is 0, so an assertion or wait that expects 0 succeeds.
uint32_t read_value(const ScriptOp& op, const TickMemory& mem) {
    const bool wide = op.op == OP_ASSERT_RAM16 || op.op == OP_WAIT_RAM16;
    if (wide) return mem.read16 ? mem.read16(op.arg32) : 0;
    return mem.read8 ? mem.read8(op.arg32) : 0;
}

// Cuts the operand to the width of the access, so $1FF in an 8-bit directive is compared as $FF.
uint32_t expected_value(const ScriptOp& op) {
    const bool wide = op.op == OP_ASSERT_RAM16 || op.op == OP_WAIT_RAM16;
    return wide ? (op.arg32b & 0xFFFF) : (op.arg32b & 0xFF);
}

void run_write(const ScriptOp& op, const TickMemory& mem, uint64_t frame) {
    switch (op.op) {
    case OP_WRITE_RAM8:
        if (mem.write8) mem.write8(op.arg32, static_cast<uint8_t>(op.arg32b));
        std::fprintf(stderr, "[input_script] WRITE_RAM8 at frame %llu ($%06X=$%02X)\n", ull(frame), op.arg32,
                     op.arg32b & 0xFF);
        break;
    case OP_WRITE_RAM16:
        if (mem.write16) mem.write16(op.arg32, static_cast<uint16_t>(op.arg32b));
        std::fprintf(stderr, "[input_script] WRITE_RAM16 at frame %llu ($%06X=$%04X)\n", ull(frame), op.arg32,
                     op.arg32b & 0xFFFF);
        break;
    default:  // OP_WRITE_RAM32
        if (mem.write32) mem.write32(op.arg32, op.arg32b);
        std::fprintf(stderr, "[input_script] WRITE_RAM32 at frame %llu ($%06X=$%08X)\n", ull(frame), op.arg32,
                     op.arg32b);
        break;
    }
}

// Any other opcode falls through to DUMP_VRAM, so callers pass request opcodes alone.
const char* request_name(OpCode op) {
    switch (op) {
    case OP_SCREENSHOT: return "SCREENSHOT";
    case OP_SAVE_STATE: return "SAVE_STATE";
    case OP_LOAD_STATE: return "LOAD_STATE";
    case OP_DUMP_RAM: return "DUMP_RAM";
    default: return "DUMP_VRAM";
    }
}

// Queues the request of the directive at s_pc: every request is carried
// out, also when several of a kind run in one tick.
void leave_request(const ScriptOp& op, uint64_t frame) {
    // Stores the index rather than a copy, so this must run before step() advances s_pc.
    s_pending.push_back(s_pc);
    std::fprintf(stderr, "[input_script] %s requested at frame %llu (path=%s)\n", request_name(op.op), ull(frame),
                 op_path(op));
}

// Runs the directive at s_pc; false when the tick stops here.
bool step(const TickMemory& mem, uint64_t frame) {
    const ScriptOp& op = s_ops[static_cast<size_t>(s_pc)];
    switch (op.op) {
    case OP_WAIT:
        // Moves past the WAIT before stopping, or the next tick would start the same wait again.
        // WAIT 3 at frame 100 resumes with the following directive at frame 103, while WAIT 0
        // returns true and the tick goes on.
        s_pc += 1;
        s_wait_until_frame = frame + op.arg32;
        return s_wait_until_frame <= frame;
    case OP_HOLD:
    case OP_RELEASE:
    case OP_PRESS:
        run_pad_directive(op, frame);
        break;
    case OP_ASSERT_RAM8:
    case OP_ASSERT_RAM16: {
        const uint32_t got = read_value(op, mem);
        if (got != expected_value(op)) fail_assertion(op, got, frame);
        break;
    }
    case OP_WAIT_RAM8:
    case OP_WAIT_RAM16:
        // Returns without advancing s_pc, so the same comparison is made again on each tick until
        // the value matches.
        if (read_value(op, mem) != expected_value(op)) return false;
        break;
    case OP_WRITE_RAM8:
    case OP_WRITE_RAM16:
    case OP_WRITE_RAM32:
        run_write(op, mem, frame);
        break;
    case OP_SCREENSHOT:
    case OP_SAVE_STATE:
    case OP_LOAD_STATE:
    case OP_DUMP_RAM:
    case OP_DUMP_VRAM:
        leave_request(op, frame);
        break;
    case OP_EXIT:
        s_exit_pending = true;
        s_exit_code = static_cast<int>(op.arg32);
        std::fprintf(stderr, "[input_script] EXIT %d at frame %llu\n", s_exit_code, ull(frame));
        // Advances here because the early return skips the shared increment below; a further tick
        // would otherwise run EXIT again.
        s_pc += 1;
        return false;
    }
    s_pc += 1;
    return true;
}

// A request that is not a file action: any kind.
constexpr OpCode kAnyRequest = OP_EXIT;

// Takes the oldest pending request of kind `op` (kAnyRequest: of any kind);
// its kind in *taken.
bool take(OpCode op, char* out, size_t cap, OpCode* taken = nullptr) {
    for (size_t i = 0; i < s_pending.size(); ++i) {
        const ScriptOp& req = s_ops[static_cast<size_t>(s_pending[i])];
        // Requests of other kinds are passed over and keep their place in the queue.
        if (op != kAnyRequest && req.op != op) continue;
        if (taken) *taken = req.op;
        // A path too long for the buffer is cut and still terminated: with cap 8, seven characters
        // are copied. A null buffer or zero cap skips the copy, yet the request is still consumed.
        if (out && cap > 0) {
            const char* path = op_path(req);
            const size_t n = std::min(std::strlen(path), cap - 1);
            std::memcpy(out, path, n);
            out[n] = '\0';
        }
        s_pending.erase(s_pending.begin() + static_cast<long>(i));
        return true;
    }
    return false;
}

}  // namespace

void input_script_tick(uint64_t frame, input_script_read8_fn read8, input_script_read16_fn read16,
                       input_script_write8_fn write8, input_script_write16_fn write16,
                       input_script_write32_fn write32) {
    if (!s_active) return;
    // Comes before the wait check so that presses also run out while the script is waiting.
    expire_presses(frame);
    if (frame < s_wait_until_frame) return;
    const TickMemory mem{read8, read16, write8, write16, write32};
    // Reaching the end leaves s_active set, so held buttons are still reported and running timers
    // still expire on later ticks.
    while (s_pc < s_op_count && step(mem, frame)) {
    }
}

bool input_script_active() { return s_active; }

uint8_t input_script_player_mask(int p) {
    if (!s_active || p < 0 || p >= kInputScriptPlayers) return 0;
    return s_held_mask[p];
}

bool input_script_player_used(int p) {
    if (!s_active || p < 0 || p >= kInputScriptPlayers) return false;
    return s_players_used[p] != 0;
}

uint8_t input_script_held_mask() { return s_active ? s_held_mask[0] : 0; }

// Unlike the pad queries, this does not depend on s_active.
bool input_script_should_exit() { return s_exit_pending; }
int input_script_exit_code() { return s_exit_code; }

const char* input_script_action_name(InputScriptAction action) {
    switch (action) {
    case INPUT_SCRIPT_SCREENSHOT: return request_name(OP_SCREENSHOT);
    case INPUT_SCRIPT_SAVE_STATE: return request_name(OP_SAVE_STATE);
    case INPUT_SCRIPT_LOAD_STATE: return request_name(OP_LOAD_STATE);
    case INPUT_SCRIPT_DUMP_RAM: return request_name(OP_DUMP_RAM);
    case INPUT_SCRIPT_DUMP_VRAM: return request_name(OP_DUMP_VRAM);
    }
    return "";
}

// *action is written when a request was taken and left alone when the result is false. Requests
// come out in the order they were queued, whatever their kind.
bool input_script_take_request(InputScriptAction* action, char* out, size_t cap) {
    OpCode op = kAnyRequest;
    if (!take(kAnyRequest, out, cap, &op)) return false;
    switch (op) {
    case OP_SCREENSHOT: *action = INPUT_SCRIPT_SCREENSHOT; break;
    case OP_SAVE_STATE: *action = INPUT_SCRIPT_SAVE_STATE; break;
    case OP_LOAD_STATE: *action = INPUT_SCRIPT_LOAD_STATE; break;
    case OP_DUMP_RAM: *action = INPUT_SCRIPT_DUMP_RAM; break;
    default: *action = INPUT_SCRIPT_DUMP_VRAM; break;
    }
    return true;
}

// These take the oldest request of one kind, so it may overtake older requests of other kinds.
bool input_script_take_save_state(char* out, size_t cap) { return take(OP_SAVE_STATE, out, cap); }
bool input_script_take_load_state(char* out, size_t cap) { return take(OP_LOAD_STATE, out, cap); }
bool input_script_take_ram_dump(char* out, size_t cap) { return take(OP_DUMP_RAM, out, cap); }
bool input_script_take_vram_dump(char* out, size_t cap) { return take(OP_DUMP_VRAM, out, cap); }
bool input_script_take_screenshot(char* out, size_t cap) { return take(OP_SCREENSHOT, out, cap); }

// Looks through the whole script, not just the part already run, so the answer is known before the
// first tick. SAVE_STATE counts as well; pad directives, dumps and screenshots do not.
bool input_script_mutates_state() {
    for (size_t i = 0; i < s_ops.size(); ++i) {
        switch (s_ops[i].op) {
        case OP_WRITE_RAM8:
        case OP_WRITE_RAM16:
        case OP_WRITE_RAM32:
        case OP_SAVE_STATE:
        case OP_LOAD_STATE:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Replaces any earlier hook; null means that a failed assertion exits without calling one.
void input_script_set_shutdown_hook(input_script_shutdown_fn fn) { s_shutdown_hook = fn; }
