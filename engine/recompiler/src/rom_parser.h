// A view of a cartridge image, and the loader that reads and checks one from
// a file. The decoder reads instruction words through the view; a user that
// has its own memory (the interpreter floor) plugs in a byte fetch instead of
// an array.
#pragma once

#include <cstdint>

// Returns the byte at a 68000 address (0-255), for images without an array.
using GenesisRomRead8Fn = uint32_t (*)(uint32_t addr, void* user);

struct GenesisRom {
    uint8_t* rom_data;  // owned when filled by rom_parse
    uint32_t rom_size;
    GenesisRomRead8Fn read8_override;  // when set, every byte comes from it
    void* read8_user;
    uint32_t initial_sp;
    uint32_t initial_pc;
    uint16_t header_checksum;
    uint16_t computed_checksum;
    char domestic_name[49];
    char overseas_name[49];
    char region[4];
};

// Big-endian reads. Without an override, a byte at or past the end of the
// image, or a word or long whose last byte lies there, reads as 0xFFFFFFFF;
// so does any read of an image without data.
uint32_t rom_read8(const GenesisRom* rom, uint32_t addr);
uint32_t rom_read16(const GenesisRom* rom, uint32_t addr);
uint32_t rom_read32(const GenesisRom* rom, uint32_t addr);

// Loads and checks a cartridge file and fills the header fields; 1 on
// success, 0 with a message on standard error otherwise.
int rom_parse(const char* path, GenesisRom* rom);
// Frees the image's data and empties it.
void rom_free(GenesisRom* rom);
