// A small Z80 sound driver of the usual shape, for the benchmarks: a V-blank
// interrupt tick (interrupt mode 1), a mailbox at $1FF0 that the 68000 side
// fills with command bytes, command lookups through a pointer table, and
// per-channel frequency table lookups written to the FM chip's ports
// ($4000-$4003) and the PSG ($7F11). Between commands and ticks it spins on
// its polling loop, as drivers do.
#pragma once

namespace benchz80 {

inline constexpr const char* kDriver = R"(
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

}  // namespace benchz80
