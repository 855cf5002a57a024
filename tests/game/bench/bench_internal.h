// What the bench's source files share: the case in flight, the image
// builder, the layout's names and the bench's floor.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "routine_bench.h"

namespace bench::detail {

constexpr uint32_t kAddrMask = 0xFFFFFF;
constexpr uint32_t kImageSize = 0x200000;
constexpr uint32_t kRamBase = 0xFF0000;

// The cartridge image of a case; `id` changes with the content, so an image
// already in g_rom is not copied again.
struct Image {
    std::vector<uint8_t> bytes;
    uint64_t id = 0;
    std::vector<std::pair<uint32_t, uint32_t>> pieces;  // where the case's pieces lie: [from, to), ascending
    // One byte per image byte: 1 where the program's code or a piece lies,
    // 0 on the program image's ILLEGAL filler that no piece covers.
    std::vector<uint8_t> laid;
};
std::shared_ptr<const Image> build_image(const Case& c, std::string* error);

// The names of the game's layout definitions (game/layout/*.def) and their
// values as defined (addresses 24-bit).
const std::map<std::string, uint32_t>& layout_names();

// One open call level of a run of the bench's floor: the routine it is in,
// the stack slot holding its return address, the figure of the call that
// opened it and the address after that call.
struct FloorLevel {
    uint32_t routine;
    uint32_t slot;
    uint32_t call_figure;
    uint32_t ret;  // the return address its call pushed (0 for the run's own level)
    // The calls of levels a continuation dropped, charged one by one when
    // this one ends, innermost first, as the translation's JSR templates
    // charge them while the unwind passes them.
    std::vector<uint32_t> deferred;
};

// The case in flight, reachable from the adapter's hooks and the game fiber.
// What it holds outlives the game fiber's stack, which a run stopped at the
// frame limit abandons.
struct Run {
    const Case* c = nullptr;
    Result* r = nullptr;
    const Image* image = nullptr;
    std::vector<StandIn> stand_ins;  // sorted by address
    std::vector<uint32_t> bypass;    // sorted
    M68KState start{};
    int frame = 0;                   // the frame being stepped
    uint64_t clock_base = 0;         // cycles of the frames already ended
    uint64_t handler_cycles = 0;     // cycles interrupt handlers ran
    bool done = false;               // returned or arrived: the host stops after this frame
    int floor_runs = 0;              // the bench's floor runs in progress
    uint32_t threshold = 0;          // g_vblank_threshold as the runtime keeps it
    bool floor_stepping = false;     // a floor step with its check held back is under way
    std::deque<std::vector<FloorLevel>> floor_levels;  // one list per floor run in progress
    // The routine entries the dispatcher ran translated: one bit per even
    // address.
    std::vector<uint64_t> entered;
    // The calls under way that the contract watch follows, innermost last,
    // and the next call being an interrupt handler's.
    struct WatchedCall {
        const void* frame;
        uint32_t routine;
        bool interrupt;
        M68KState in;
        // What interrupt handlers that ran inside the call changed (the
        // raster handler keeps its place in USP from line to line): not
        // the call's own doing.
        uint16_t by_interrupts = 0;
    };
    std::vector<WatchedCall> watched;
    bool interrupt_call_next = false;
    std::map<uint32_t, size_t> breach_of;  // routine -> its row of Result::contract_breaches
    uint32_t floor_pc = 0;           // the instruction the bench's floor is stepping
    // The unlaid-data watch's rows (Result::unlaid) by kind, routine,
    // caller and listed range.
    std::map<std::tuple<int, uint32_t, uint32_t, int>, size_t> unlaid_of;
};
extern Run* g_run;

// The 68000 time of the game's own code so far, interrupt handlers
// excluded; continuous across frames.
uint64_t clock();

const StandIn* stand_in_at(uint32_t addr);
// Whether `addr` lies in one of the case's pieces of the image.
bool in_piece(uint32_t addr);
bool bypassed(uint32_t addr);
// Journals the stand-in's call and does what it does; an arrival on the
// game fiber never returns.
void take_stand_in(const StandIn& s, uint32_t addr);
// The journal's entry for a call of the stand-in.
void journal_stand_in(const StandIn& s, uint32_t addr);
// What a stand-in other than `floor` does once journalled.
void answer_stand_in(const StandIn& s, uint32_t addr);
// The miss path for `addr`, recorded in the result.
void miss(uint32_t addr);

// Runs the translated routine at `addr` in the floor instead, from its own
// 68000 code in the image (its return address on top of the stack), as the
// dispatcher would have run the translation: the adapter's instruction
// hooks, the stand-ins and the miss path answer where the translation's
// calls and jumps would have met them. A halt is recorded and the registers
// are put back.
void floor_run(uint32_t addr);

// Runs a `floor` stand-in reached through the dispatcher: the 68000 code at
// its address in the image, in the floor, reaching other routines as
// translated code reaches them: a call or jump to a translated routine the
// case does not bypass runs its translation, a stand-in answers for its
// address, a bypassed routine without one runs in the floor, the rest goes
// the dispatcher's way. A jump out of the stand-in's own level becomes the
// dispatcher's tail call. A halt is recorded and the registers are put back.
void floor_stand_in(uint32_t addr);

// The unlaid-data watch (Case::watch_unlaid): the cartridge read watch and
// the DMA source watch installed for the run, and taken away again.
void unlaid_watch_install();
void unlaid_watch_remove();
// Whether the watch is on and `addr` (24-bit) is a cartridge byte nobody
// laid.
bool unlaid_byte(uint32_t addr);
// Where the game is, for the watch's rows: the routine running and its
// caller. In the bench's floor, the open call levels (the `skip` innermost
// left out) and the instruction being stepped; in translated code, the
// dispatcher's frames (those running `skip_addr` left out).
struct Where {
    uint32_t routine = 0, caller = 0, pc = 0;
};
Where floor_where(size_t skip);
Where where_now(uint32_t skip_addr);
// What the watch met: `count` accesses of `kind` from `addr` on.
void unlaid_met(UnlaidKind kind, uint32_t addr, uint64_t count, const Where& w);

// Entries of the table that lie inside another instruction's bytes: they
// do not end the routine around them.
bool inner_entry(uint32_t addr);
// Whether the branch at `pc` is the back edge of a loop that waits for an
// interrupt (a POLL note of the program), where the translation gives the
// rest of the scanline back at every pass; false where a case's piece
// replaced the program's code.
bool poll_site(uint32_t pc);

// The end of the program's CODE block that holds `addr` (past the top of
// the address space when none does).
uint32_t code_block_end(uint32_t addr);

// The routine table's addresses, ascending, without the entries inside
// other instructions, and the end of the routine that starts at `entry`:
// the next of them or the end of its CODE block, whichever comes first, as
// the translation bounds a routine.
const std::vector<uint32_t>& routine_entries();
uint32_t routine_end(uint32_t entry);

std::string hex(uint32_t v, int digits);

// The bytes a patch or a memory expectation gives: "bytes" (hex), "byte",
// "word", "long" (big-endian) or "text"; false with "path.field: fault".
bool bytes_of(const nlohmann::json& j, const std::string& path, std::vector<uint8_t>* out, std::string* error);

// `length` bytes of one memory from `at` (RAM by 68000 address).
std::vector<uint8_t> read_memory(const Memories& m, Space space, uint32_t at, uint32_t length);

}  // namespace bench::detail

namespace bench {
// A value as a case writes it (numbers, "$hex", "0xhex", layout names).
std::optional<uint32_t> parse_case_value(const nlohmann::json& j);
}  // namespace bench
