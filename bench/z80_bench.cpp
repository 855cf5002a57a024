// Z80 core speed on a small sound driver of the usual shape: a V-blank
// interrupt tick, a mailbox that the 68000 side fills with command bytes,
// command lookups through a pointer table, and per-channel frequency table
// lookups written to the FM chip's ports and the PSG. The memory map is the
// console's as the sound CPU sees it: 8 KB of RAM seen twice, the FM chip at
// $4000-$4003, the PSG at $7F11.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "asm.h"
#include "z80.h"

namespace {

const char* kDriver = R"(
mailbox:    equ 0x1ff0
tick:       equ 0x1ff1
last_tick:  equ 0x1ff2
chans:      equ 0x1f00

            org 0
            di
            im 1
            ld sp,0x1f00
            jp main

            defs 0x38 - $           ; pad to the mode-1 interrupt entry
            push af                 ; V-blank: count frames
            ld a,(tick)
            inc a
            ld (tick),a
            pop af
            ei
            reti

main:       ei
loop:       ld a,(mailbox)          ; poll the 68000's command byte
            or a
            call nz,command
            ld a,(tick)             ; once per frame, step the channels
            ld hl,last_tick
            cp (hl)
            jr z,loop
            ld (hl),a
            call update
            jp loop

command:    and 3                   ; command -> register/value list
            add a,a
            ld e,a
            ld d,0
            ld hl,commands
            add hl,de
            ld e,(hl)
            inc hl
            ld d,(hl)
            ex de,hl
            xor a
            ld (mailbox),a
            ld b,4
write:      ld a,(hl)
            ld (0x4000),a           ; FM address
            inc hl
            ld a,(hl)
            ld (0x4001),a           ; FM data
            inc hl
            djnz write
            ret

update:     ld ix,chans             ; step six channels through a frequency table
            ld b,6
channel:    ld a,(ix+0)
            inc a
            and 0x1f
            ld (ix+0),a
            ld e,a
            ld d,0
            ld hl,frequencies
            add hl,de
            add hl,de
            ld a,0xa4
            ld (0x4000),a
            ld a,(hl)
            ld (0x4001),a
            inc hl
            ld a,(ix+1)
            add a,(hl)
            ld (ix+1),a
            rrca
            and 0x0f
            or 0x90
            ld (0x7f11),a           ; PSG volume
            ld de,4
            add ix,de
            djnz channel
            ret

commands:   defw seq0, seq1, seq2, seq3
seq0:       defb 0x28, 0xf0, 0x30, 0x71, 0x40, 0x23, 0xb0, 0x32
seq1:       defb 0x28, 0x00, 0x34, 0x0d, 0x44, 0x2d, 0xb4, 0xc0
seq2:       defb 0x28, 0xf1, 0x38, 0x33, 0x48, 0x26, 0xa4, 0x22
seq3:       defb 0x28, 0x01, 0x3c, 0x01, 0x4c, 0x00, 0xa0, 0x69
frequencies:
            defw 644, 682, 723, 766, 811, 859, 910, 964
            defw 1021, 1081, 1146, 1214, 1286, 1362, 1443, 1529
            defw 1620, 1716, 1818, 1926, 2040, 2162, 2290, 2427
            defw 2571, 2724, 2886, 3057, 3239, 3432, 3636, 3852
)";

struct SoundBus {
    uint8_t ram[0x2000] = {};
    uint32_t fm_writes = 0, psg_writes = 0;
};

uint8_t bus_read(void* u, uint16_t a) {
    auto* b = static_cast<SoundBus*>(u);
    if (a < 0x4000) return b->ram[a & 0x1FFF];
    if (a < 0x6000) return 0;  // FM status: never busy
    return 0xFF;
}

void bus_write(void* u, uint16_t a, uint8_t v) {
    auto* b = static_cast<SoundBus*>(u);
    if (a < 0x4000) b->ram[a & 0x1FFF] = v;
    else if (a < 0x6000) b->fm_writes++;
    else if (a == 0x7F11) b->psg_writes++;
}

uint8_t port_in(Z80Core*, uint8_t) { return 0xFF; }
void port_out(Z80Core*, uint8_t, uint8_t) {}

// One iteration is one video frame: 262 lines of 228 Z80 cycles, the
// V-blank request raised once, a new command in the mailbox. Between the
// command and the tick the driver spins on its polling loop, as drivers do.
void BM_Z80SoundDriverFrame(benchmark::State& state) {
    std::vector<uint8_t> image = testasm::z80(kDriver);
    if (image.empty()) {
        state.SkipWithError("driver did not assemble");
        return;
    }
    SoundBus bus;
    for (size_t k = 0; k < image.size() && k < sizeof bus.ram; ++k) bus.ram[k] = image[k];
    Z80Core z;
    z80_init(&z);
    z.read_byte = bus_read, z.write_byte = bus_write, z.port_in = port_in, z.port_out = port_out;
    z.userdata = &bus;

    uint64_t instructions = 0;
    uint8_t command = 1;
    int64_t debt = 0;
    for (auto _ : state) {
        bus.ram[0x1FF0] = command;
        command = uint8_t(command % 4 + 1);
        for (int line = 0; line < 262; ++line) {
            z.cyc = 0;
            while (debt < 228) {
                uint64_t before = z.cyc;
                z80_step(&z);
                debt += int64_t(z.cyc - before);
                ++instructions;
            }
            debt -= 228;
            if (line == 224) z.int_pending = 1;
        }
    }
    benchmark::DoNotOptimize(bus.fm_writes);
    state.SetItemsProcessed(int64_t(instructions));
    state.counters["instructions_per_second"] =
        benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
    state.counters["fm_writes_per_frame"] = double(bus.fm_writes) / double(state.iterations());
    state.counters["psg_writes_per_frame"] = double(bus.psg_writes) / double(state.iterations());
}
BENCHMARK(BM_Z80SoundDriverFrame);

}  // namespace
