// The game-routine bench: runs one routine of the game program (or a short
// program of routines) the way the product runs it, from the state the
// game's start-up leaves, and reports what it did. README.md beside this
// file describes the case format that brmk_routine and the table tests read.
//
// A case runs on the real game fiber under the real scheduler and console
// model: the bench's body calls each routine by address through the
// dispatcher while genesis_sim_step runs whole frames, so interrupts, DMA,
// yields and the interpreter floor behave as in the product. Around it the
// bench supplies the cartridge image (the game's program image with pieces
// laid over it), stand-ins for neighbouring routines (through the test
// adapter's dispatch override), a journal of the stand-ins' calls, and a
// log of writes to chosen addresses.
//
// The bench is test-only; nothing of it is linked into the product. Its
// hooks in the engine are g_recomp_bypass and g_recomp_call_watch
// (recomp_dispatch.h), which it sets for the length of a run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "genesis_runtime.h"

namespace bench {

// ---------------------------------------------------------------------------
// Cases.

// The memories a case patches or dumps. Addresses are 68000 addresses for
// RAM ($FF0000-$FFFFFF) and byte offsets for the others (CRAM and VSRAM
// words big-endian, as the VDP ports see them).
enum class Space { Ram, Vram, Cram, Vsram, Z80Ram };

// One piece of the cartridge image, at a cartridge address: bytes, or 68000
// or Z80 source assembled for that address (sources are assembled once per
// process and kept by their text).
struct Piece {
    uint32_t at = 0;
    std::vector<uint8_t> bytes;
    std::string m68k;
    std::string z80;
};

struct Patch {
    Space space = Space::Ram;
    uint32_t at = 0;
    std::vector<uint8_t> bytes;
};

// Register values to set; members left empty keep what is there. The
// condition-code bits in `flags_set` and `flags_clear` are applied after SR.
struct Registers {
    std::array<std::optional<uint32_t>, 8> d;
    std::array<std::optional<uint32_t>, 8> a;
    std::optional<uint16_t> sr;
    std::optional<uint32_t> usp;
    uint16_t flags_set = 0;
    uint16_t flags_clear = 0;
    void apply(M68KState& cpu) const;
};

// What a stand-in does when the dispatcher reaches its address:
// - Return: returns at once (the caller's JSR takes its return address back);
// - Registers: sets the given registers and flags, then returns;
// - Floor: runs the 68000 code at its address in the image in the bench's
//   floor until it returns to its caller; its calls and jumps reach
//   translations, stand-ins and bypasses as translated code's do, and a jump
//   out of it continues through the dispatcher;
// - Arrive: the case ends there and is reported as arrived.
// Every call of a stand-in is journalled. A stand-in answers only where the
// dispatcher finds no translated routine, or where the case bypasses it,
// however the code reaches the address (by name, by a computed target, by
// running on into it, through an interrupt's RAM jump slot).
enum class StandInKind { Return, Registers, Floor, Arrive };

struct StandIn {
    uint32_t at = 0;
    StandInKind kind = StandInKind::Return;
    Registers set;
};

// One call of the case: a routine run by address through the dispatcher, as
// a JSR at $000F00 would call it (return address $000F06), or, with
// `interrupt`, as an interrupt enters it (the exception frame's PC $000F06
// and SR on the stack; the routine ends with its RTE). `set` is applied to
// the registers left by the previous call (or the start state) first.
struct Call {
    uint32_t at = 0;
    Registers set;
    bool interrupt = false;
    // An entry that its callers reach by a jump, with what the jumping
    // caller left on the stack over its own return address (a loop count,
    // saved registers): these bytes, top of the stack first, pushed after
    // the return address, and handed on as a jump hands them on, so that
    // the routine's return takes them off and comes back to the bench.
    std::vector<uint8_t> stack;
};

constexpr uint32_t kCallerPc = 0x000F00;
constexpr uint32_t kCallerReturn = 0x000F06;

// Writes into [lo, hi] (24-bit addresses, inclusive) are logged in order.
struct Range {
    uint32_t lo = 0;
    uint32_t hi = 0;
};

// Cartridge bytes [lo, hi] that a case reads unlaid on purpose: read by
// any routine, or only by the routine that begins at `routine` (the
// watch's Unlaid::routine).
struct ListedRange {
    uint32_t lo = 0;
    uint32_t hi = 0;
    uint32_t routine = 0;  // 0: any routine
};

struct Dump {
    Space space = Space::Ram;
    uint32_t at = 0;
    uint32_t length = 0;
};

struct Case {
    std::string name;
    std::vector<Piece> image;
    Registers registers;                 // over the start state
    std::vector<Patch> patches;          // over the start state, in order
    std::vector<std::pair<int, uint8_t>> vdp_registers;  // written through the control port
    std::vector<std::array<uint16_t, 2>> pads;  // per frame (the last repeats); GPAD masks
    std::array<uint8_t, 2> pad_types{};  // 0 three-button, 1 six-button
    int start_line = 0;                  // the first call begins at this scanline of frame 0
    // The machine as at power-on instead of the state the game's
    // initialisation leaves: no start-state cells, every register 0 but SR
    // ($2700) and A7 (the long at cartridge address 0), the pads' ports
    // reset; each call is entered as the game start enters the reset entry,
    // by address with no return address pushed.
    bool power_on = false;
    std::vector<StandIn> stand_ins;      // where the dispatcher finds no routine, or bypasses it
    std::vector<uint32_t> bypass;        // translated routines the dispatcher must not run
    // The floor comparison's floor run bypasses these too, besides the called
    // routines: the routines they jump and run into, so that a chain of them
    // runs in the floor whole.
    std::vector<uint32_t> floor_bypass;
    std::vector<Call> calls;
    int frame_limit = 10;
    std::vector<Range> trace;
    std::vector<Dump> dump;
    // A seeded random start state: registers D0-D7, A0-A5 and the condition
    // codes, and work RAM, drawn before the start state's own cells and the
    // case's settings are laid over them. 0: none.
    uint64_t random_seed = 0;
    // The expectations, as written; the bench itself does not read them
    // (check() below does).
    nlohmann::json expect;

    // C++ only: called on the host after every frame (memories readable).
    std::function<void(int frame)> after_frame;
    // C++ only: the pads of each frame, asked on the host just before the
    // frame is stepped (after the previous frame's after_frame); in place of
    // `pads` when set.
    std::function<std::array<uint16_t, 2>(int frame)> pad_input;
    // C++ only: asked on the host after every frame (after after_frame);
    // true ends the run there, as the frame limit would.
    std::function<bool(int frame)> stop_after;
    // Keep the memories at every frame boundary (Result::frame_ends).
    bool keep_frames = false;
    // Watch every call the translated code makes through the dispatcher
    // (and every interrupt handler's call) against the called routine's
    // register contract: a call of a routine with a contract that comes
    // back to its caller with the stack as it found it and nothing unwound
    // (an interrupt handler: through its RTE) must leave every register
    // outside the contract as it found it (Result::contract_breaches).
    bool watch_contracts = false;
    // C++ only: register contracts of the case's own (contract bits, as
    // register_contract() gives them), in place of the program's for these
    // addresses.
    std::map<uint32_t, uint16_t> contracts;
    // Watch the cartridge for bytes nobody laid (Result::unlaid): a data
    // read of a cartridge byte that is neither the program's code nor a
    // byte of the case's pieces (the program image's ILLEGAL filler, or
    // past the image), a DMA whose source lies outside the image and work
    // RAM or on such a byte, and a jump to such a byte. The floor's
    // instruction fetches are not data reads; a data read of the program's
    // code is of laid bytes.
    bool watch_unlaid = false;
    // Cartridge ranges the case reads unlaid on purpose: what the watch
    // meets there (by the range's routine, when it names one) is reported
    // with the range's index (Unlaid::listed).
    std::vector<ListedRange> unlaid_listed;
    // End the run with the frame in which the watch first met something
    // outside those ranges.
    bool stop_at_unlaid = false;

    // Building helpers for table tests.
    Case& call(uint32_t at, Registers set = {});
    Case& ram8(uint32_t addr, uint8_t v);
    Case& ram16(uint32_t addr, uint16_t v);
    Case& ram32(uint32_t addr, uint32_t v);
    Case& piece_asm(uint32_t at, std::string source);
    Case& piece_bytes(uint32_t at, std::vector<uint8_t> bytes);
    Case& stand_in(uint32_t at, StandInKind kind, Registers set = {});
};


// ---------------------------------------------------------------------------
// Results.

struct CallResult {
    uint32_t at = 0;
    M68KState in{};       // the registers the routine was entered with
    M68KState out{};      // at its return (or at the stop), the return address taken back
    bool returned = false;
    uint64_t cycles = 0;  // 68000 cycles of the call, interrupt handlers excluded
    int frame_in = 0;     // the frame the call began in and the one it ended in
    int frame_out = 0;
    int32_t a7_balance = 0;  // out A7 - in A7
    int unwound = 0;         // levels the routine returned past the bench's call (an RTE counts 1,
                             // except the one that ends an interrupt call)
    uint64_t poll_yields = 0;  // scanlines given back at interrupt-poll loops
};

struct Miss {
    uint32_t at = 0;
    bool declined = false;    // no capsule ran it to a clean return
    uint32_t halt_pc = 0;     // where the floor stopped, when it did
    uint16_t halt_opcode = 0;
    int halt_status = 0;
    int frame = 0;            // the frame it was first met in
};

struct JournalEntry {
    uint32_t at = 0;
    int frame = 0;
    M68KState regs{};
    StandInKind kind = StandInKind::Return;
    // The host stack at the call (a frame address of the bench's handler):
    // the native nesting of the translated code that reached the stand-in,
    // comparable between calls of one run.
    uintptr_t native_sp = 0;
};

struct Write {
    uint32_t at = 0;
    std::vector<uint8_t> bytes;  // one access: a byte, word or long
    int frame = 0;
    uint32_t cycle = 0;          // g_audio_cycle_counter at the write (frame-relative)
};

// A bypassed routine the bench's floor could not run (the translation's
// stand-in for comparison): where it halted.
struct FloorHalt {
    uint32_t entry = 0;
    uint32_t pc = 0;
    uint16_t opcode = 0;
    int status = 0;
    int frame = 0;  // the frame it halted in
};

struct Memories {
    M68KState cpu{};
    std::vector<uint8_t> ram;
    std::vector<uint8_t> vram;
    std::array<uint16_t, 64> cram{};
    std::array<uint16_t, 40> vsram{};
    std::array<uint8_t, 24> vdp_reg{};
    std::vector<uint8_t> z80_ram;
};

// Calls of one routine that left registers outside its register contract
// changed: the registers over all of them, how many, and the first one.
struct ContractBreach {
    uint32_t routine = 0;
    uint16_t registers = 0;  // contract bits (d0-d7 bits 0-7, a0-a6 bits 8-14, usp bit 15)
    int calls = 0;
    int first_frame = 0;
    bool first_interrupt = false;  // the first was an interrupt handler's call
    M68KState first_in{};          // the registers that call found and left
    M68KState first_out{};
};

// What the unlaid-data watch met (Case::watch_unlaid), one row per kind,
// routine, caller and listed range, in the order first met.
enum class UnlaidKind { Read, Dma, Jump };
struct Unlaid {
    UnlaidKind kind = UnlaidKind::Read;
    uint32_t at = 0;       // the first unlaid address met: a read's byte, a DMA's source, a jump's target
    uint32_t lo = 0, hi = 0;  // the lowest and highest met under this row
    int frame = 0;         // the frame of the first
    uint32_t routine = 0;  // the routine that read, started the DMA or jumped (0: not known)
    uint32_t caller = 0;   // the routine that called it (0: not known)
    uint32_t pc = 0;       // the floor's instruction there, when the floor ran it (else 0)
    uint64_t count = 0;    // bytes read, words moved, jumps
    int listed = -1;       // the index of the Case::unlaid_listed range that names it, or -1
};

enum class End { Returned, Arrived, FrameLimit };

struct Result {
    std::string error;  // the case could not be run (set up): nothing else is valid
    End end = End::Returned;
    uint32_t arrived_at = 0;
    int frames = 0;                 // frames stepped
    uint32_t stop_pc = 0;           // at the frame limit: the floor's PC, when the floor ran
    bool stop_in_floor = false;
    uint32_t stop_routine = 0;      // else the innermost routine the dispatcher ran
    std::vector<CallResult> calls;  // those begun
    M68KState cpu{};                // at the return of the last call, the arrival or the stop
    std::vector<Miss> misses;       // each address once, in order of first miss
    std::vector<JournalEntry> journal;
    std::vector<Write> writes;
    std::vector<std::vector<uint8_t>> dumps;  // in Case::dump order
    std::vector<FloorHalt> floor_halts;
    // The dispatcher's searches of the routine table, by address: what the
    // translated code reached by address (computed targets, interrupts
    // through the RAM jump slots, addresses without a routine) and the
    // bench's own calls. Calls and jumps to routines known by name are not
    // searched.
    std::map<uint32_t, uint64_t> searches;
    // The routine entries of the dispatch table that the dispatcher ran
    // translated (however reached: called, jumped or run into by name or by
    // address, an interrupt, the bench's own calls), ascending.
    std::vector<uint32_t> entered;
    // With Case::watch_contracts: each routine whose calls broke its
    // register contract, once, in the order of the first breach.
    std::vector<ContractBreach> contract_breaches;
    // With Case::watch_unlaid: what the watch met.
    std::vector<Unlaid> unlaid;
    // With Case::watch_contracts: the routines with at least one call the
    // watch held to its contract (that came back to its caller with the
    // stack as it found it, run translated rather than by a stand-in or a
    // bypass), ascending; a routine whose calls broke it is among them.
    std::vector<uint32_t> contracts_checked;
    Memories final;                 // after the last frame
    std::vector<Memories> frame_ends;  // with keep_frames
};

// Runs a case. Cases may run one after another in one process; each starts
// from a cold runtime.
Result run(const Case& c);

// For Case::after_frame: the machine's memories and registers as they are
// now, and the innermost routine the dispatcher ran (called or jumped to,
// by name or by address; 0 when none), which is where translated code is as
// far as the dispatcher knows.
Memories memories_now();
uint32_t innermost_routine();

// The routine whose code holds `addr`, as the translation bounds a routine,
// when `addr` is not its entry: a computed jump there meets no routine (an
// interior-label miss). 0 for an entry and outside every routine's code.
uint32_t routine_holding(uint32_t addr);

// The first `lines` lines of a text (the runtime's lines about a run, for a
// failure's message), with "…" in place of the rest.
std::string first_lines(const std::string& text, int lines);

// The result as brmk_routine prints it.
nlohmann::json result_json(const Case& c, const Result& r);

// The cartridge image a case runs on: the program image with the case's
// pieces laid over it (2 MiB); empty with the reason in `error` when a piece
// does not assemble, does not fit or overlaps another.
std::vector<uint8_t> cartridge_image(const Case& c, std::string* error);

// The register contract of the routine at `addr`, as the program's source
// gives it: the registers it may leave changed (d0-d7 bits 0-7, a0-a6 bits
// 8-14, usp bit 15); none when the routine has no contract.
std::optional<uint16_t> register_contract(uint32_t addr);
// Whether that contract holds only for the arguments the callers keep in
// range (the routine jumps by an argument that nothing bounds): from a
// random state the routine runs whatever code lies past its table.
bool contract_in_range_only(uint32_t addr);

// The registers a call left changed, in the contract's bits.
uint16_t changed_registers(const CallResult& call);

// A contract breach in one line: "func_0B0486: 2 calls came back changing
// a0, which its register contract keeps; the first in frame 0: a0
// $FFFF1234 -> $FFFF5678".
std::string describe_breach(const ContractBreach& b);

// ---------------------------------------------------------------------------
// Case files.

// Reads a case from its JSON form; on a malformed case returns false with
// one message naming the field ("image[2].at: not an address").
bool parse_case(const nlohmann::json& j, Case* out, std::string* error);
bool load_case_file(const std::string& path, Case* out, std::string* error);
bool parse_case_text(const std::string& text, Case* out, std::string* error);

// An address as a case writes it: "$0B676A", "0x0B676A", a number, a
// routine's name ("func_0B676A"), or a name of the game's layout
// ("random_seed", "random_seed+2").
std::optional<uint32_t> parse_address(const nlohmann::json& j);

// The differences between a result and the case's expect block, one line
// each ("calls[0].registers.d0: expected $2B411D87, got $00000000"); empty
// when the result meets every expectation.
std::vector<std::string> check(const Case& c, const Result& r);

// ---------------------------------------------------------------------------
// The floor comparison: the case run with the translation, then again with
// the called routines bypassed, so that the bench's floor runs their own
// 68000 code from the program image. The floor's clock is kept on the timing
// tables' figures (its estimate corrected after every instruction, a call's
// figure charged when the call returns, as translated code does), so both
// runs see the same time and the floor's cycles are the tables' figures
// along its path.
struct Comparison {
    Result translated;
    Result floor;
    bool cycles_compared = false;  // false when a call waited at an interrupt-poll loop
    std::vector<std::string> differences;
};
Comparison compare_with_floor(const Case& c);

// Names of the registers, "d0".."d7", "a0".."a7".
const char* register_name(int i);

}  // namespace bench
