// Cartridge data that the boot tests lay over the program image: the Z80
// program and PSG bytes of the game initialisation and a power-on
// parameter table for the reset entry.
#pragma once

#include <cstdint>
#include <vector>

namespace boottest {

// The Z80 program of the initialisation (DI, JR $, then marker bytes).
inline std::vector<uint8_t> z80_stub() {
    std::vector<uint8_t> b{0xF3, 0x18, 0xFE};
    for (uint8_t i = 0; b.size() < 38; ++i) b.push_back(static_cast<uint8_t>(0x40 + i));
    return b;
}

// The PSG bytes after it: the four channels silenced.
inline const std::vector<uint8_t> kPsgBytes{0x9F, 0xBF, 0xDF, 0xFF};

// A power-on parameter table: the whole of work RAM cleared, the usual
// register values, a VRAM fill command, the Z80 program of z80_stub(), the
// colour and vertical-scroll commands and the PSG bytes.
inline std::vector<uint8_t> power_on_table() {
    std::vector<uint8_t> table{0x80, 0x00, 0x3F, 0xFF, 0x01, 0x00};
    for (uint32_t p : {0xA00000u, 0xA11100u, 0xA11200u, 0xC00000u, 0xC00004u})
        for (int i = 3; i >= 0; --i) table.push_back(static_cast<uint8_t>(p >> (8 * i)));
    for (uint8_t v : {0x04, 0x14, 0x30, 0x3C, 0x07, 0x6C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
                      0x81, 0x37, 0x00, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80})
        table.push_back(v);
    for (uint8_t v : {0x40, 0x00, 0x00, 0x80}) table.push_back(v);
    const std::vector<uint8_t> program = z80_stub();
    table.insert(table.end(), program.begin(), program.end());
    for (uint8_t v : {0x81, 0x04, 0x8F, 0x02, 0xC0, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x10}) table.push_back(v);
    table.insert(table.end(), kPsgBytes.begin(), kPsgBytes.end());
    return table;
}

// A piece for $1FF000 that clears the pads' control registers, as after
// power-on (the bench starts with them set, as the initialisation leaves
// them).
inline const char* const kPowerOnPorts =
    "        clr.b   (io_ctrl_port_1).l\n"
    "        clr.b   (io_ctrl_port_2).l\n"
    "        rts\n";

}  // namespace boottest
