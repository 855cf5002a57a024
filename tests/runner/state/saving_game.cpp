/*
 * Builds a small 68000 cartridge in memory, boots it on the emulated machine and advances it one
 * simulation step per frame, so that tests have a state that keeps changing. The pad input of each
 * frame is computed from the tick count alone, which lets a loaded state replay the same frames.
 * The digest helpers then compare states and name the parts that differ. A test calls start first,
 * then run or the digest functions, and stop at the end.
 */
#include "saving_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "asm.h"
#include "event_queue.h"
#include "genesis_machine.h"
#include "glue_harness.h"
#include "mixer.h"
#include "sim_step.h"
#include "test_adapter.h"

namespace saving_game {

namespace {

// The xorshift state in d7 must start non-zero, since zero would only ever yield zero. Masking
// with 0x7FFE keeps the word writes even and at or below 0xFF7FFE, clear of the handler's words at
// 0xFFF000 and 0xFFF010 and of the stack under 0xFFFE00. A pass repeats until d6 is a multiple of
// 32, then spins until the handler sets 0xFFF010.
const char* kProgram = R"(
        bra.s   start
loop:   bsr.s   pass                        | one pass a frame
        bra.s   loop
start:  move.w  #0x2700,%sr
        lea     0xC00004,%a5
        lea     0xC00000,%a6
        move.w  #0x8164,(%a5)               | display and V-interrupt on
        move.w  #0x8F02,(%a5)               | auto-increment 2
        move.l  #0x40000000,(%a5)           | VRAM write from 0
        move.l  #0x12345678,%d7
        move.w  #0x2000,%sr
        bra.s   loop
pass:   move.l  %d7,%d0                     | xorshift32 in d7
        moveq   #13,%d1
        lsl.l   %d1,%d0
        eor.l   %d0,%d7
        move.l  %d7,%d0
        moveq   #17,%d1
        lsr.l   %d1,%d0
        eor.l   %d0,%d7
        move.l  %d7,%d0
        lsl.l   #5,%d0
        eor.l   %d0,%d7
        move.l  %d7,%d0
        andi.l  #0x7FFE,%d0
        movea.l %d0,%a0
        adda.l  #0xFF0000,%a0
        move.w  %d7,(%a0)                   | somewhere in the first half of RAM
        move.w  %d7,(%a6)                   | the next VRAM word
        move.b  0xA10003,%d0                | pad 1
        add.l   %d0,%d5
        addq.l  #1,%d6
        move.l  %d6,%d0
        andi.w  #31,%d0
        bne.s   pass
        move.b  %d7,0xC00011                | PSG
        move.b  #0x28,0xA04000              | FM key on/off
        move.b  %d6,%d0
        andi.b  #0xF7,%d0
        move.b  %d0,0xA04001
wait:   tst.w   0xFFF010
        beq.s   wait
        clr.w   0xFFF010
        rts
)";

// The V-blank handler: counts frames, releases the wait, and sets a PSG
// attenuation from the count.
const char* kVBlank = R"(
        addq.w  #1,0xFFF000
        move.w  #1,0xFFF010
        move.b  0xFFF001,%d0
        ori.b   #0x90,%d0
        move.b  %d0,0xC00011
        rte
)";
// The main program at 0x200 has 0x600 bytes before it would run into the handler, which image()
// copies in second.
constexpr uint32_t kVBlankAt = 0x800;

// Stores big-endian, as the 68000 reads it: 0x00FFFE00 becomes 00 FF FE 00.
void put32(std::vector<uint8_t>& rom, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) rom[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

std::vector<uint8_t> image(uint32_t sram_bytes) {
    std::vector<uint8_t> rom(0x1000, 0);
    put32(rom, 0x00, 0x00FFFE00);  // initial stack pointer
    put32(rom, 0x04, 0x000200);    // reset entry
    put32(rom, 0x78, kVBlankAt);   // level 6
    if (sram_bytes) {
        rom[0x1B0] = 'R';
        rom[0x1B1] = 'A';
        put32(rom, 0x1B4, 0x200001);
        // The end address is inclusive: 512 bytes give 0x2001FF.
        put32(rom, 0x1B8, 0x200000 + sram_bytes - 1);
    }
    auto code = testasm::m68k(kProgram, 0x200);
    std::copy(code.begin(), code.end(), rom.begin() + 0x200);
    auto vbl = testasm::m68k(kVBlank, kVBlankAt);
    std::copy(vbl.begin(), vbl.end(), rom.begin() + kVBlankAt);
    return rom;
}

void start(uint32_t sram_bytes) {
    std::vector<uint8_t> rom = image(sram_bytes);
    glue_harness::start(rom);
    // The test cartridge's adapter: entry, resume and handlers interpreted
    // from the exception vectors (the fiber has not run yet).
    testadapter::use_cart(static_cast<uint32_t>(rom.size()), 0);
    machine_init();
    audio_mixer_init();
    audio_event_queue_reset();
    // run() derives its input from this count, so starting at zero gives every test the same pads.
    genesis_sim_set_tick_count(0);
    GenesisSimInput none{};
    genesis_sim_input_restore(&none);
}

void stop() { glue_harness::stop(); }

void run(int n) {
    for (int i = 0; i < n; ++i) {
        GenesisSimInput in{};
        // Taken from the simulation, not from i, so a load that brings back the count brings back
        // the input too. At tick 30, pad 0 is 1110 & 0xFF = 0x56 and pad 1 is 14.
        uint32_t t = genesis_sim_tick_count();
        in.pad[0] = static_cast<uint16_t>((t * 37u) & 0xFF);
        in.pad[1] = static_cast<uint16_t>(t & 0x0F);
        in.human_mask = 1;
        genesis_sim_step(&in, nullptr, nullptr);
    }
}

GenesisRbDigest digest() {
    GenesisRbDigest d;
    genesis_rb_digest(&d);
    return d;
}

std::vector<GenesisRbDigest> run_digests(int n) {
    std::vector<GenesisRbDigest> out;
    for (int i = 0; i < n; ++i) {
        run(1);
        out.push_back(digest());
    }
    return out;
}

bool same(const GenesisRbDigest& a, const GenesisRbDigest& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Joins differing parts with commas, so a test expecting a single name also proves that no other
// part changed.
std::string diff(const GenesisRbDigest& a, const GenesisRbDigest& b) {
    std::string s;
    for (int p = 0; p < GENESIS_RB_PART_COUNT; ++p)
        if (a.part[p] != b.part[p]) s += std::string(s.empty() ? "" : ",") + genesis_rb_part_name(p);
    return s.empty() ? (a.master == b.master ? "none" : "master only") : s;
}

}  // namespace saving_game
