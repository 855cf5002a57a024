/*
 * Loads a cartridge image from a file into memory and gives big-endian reads over it. Word and
 * long reads share one helper, which takes bytes from a callback when one is set and from the
 * array otherwise. The loader fills a view only after size, read and magic checks pass, then uses
 * those same reads for its header fields. Both checksums are stored but not compared here.
 */
#include "rom_parser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

uint32_t rom_read8(const GenesisRom* rom, uint32_t addr) {
    if (!rom) return 0xFFFFFFFFu;
    // The mask keeps a callback's result to one byte, so on this path the failure value cannot
    // come back.
    if (rom->read8_override) return rom->read8_override(addr, rom->read8_user) & 0xFFu;
    if (!rom->rom_data || addr >= rom->rom_size) return 0xFFFFFFFFu;
    return rom->rom_data[addr];
}

// Reads `n` bytes big-endian; the whole read fails when its last byte is out
// of the image (computed in 64 bits so an address near 4 GiB cannot wrap).
static uint32_t rom_read_be(const GenesisRom* rom, uint32_t addr, int n) {
    if (!rom) return 0xFFFFFFFFu;
    uint32_t v = 0;
    if (rom->read8_override) {
        // The callback is asked for the lowest address first, with no check against rom_size.
        for (int i = 0; i < n; ++i) v = (v << 8) | (rom->read8_override(addr + static_cast<uint32_t>(i), rom->read8_user) & 0xFFu);
        return v;
    }
    if (!rom->rom_data || static_cast<uint64_t>(addr) + static_cast<uint64_t>(n - 1) >= rom->rom_size) return 0xFFFFFFFFu;
    for (int i = 0; i < n; ++i) v = (v << 8) | rom->rom_data[addr + static_cast<uint32_t>(i)];
    return v;
}

uint32_t rom_read16(const GenesisRom* rom, uint32_t addr) { return rom_read_be(rom, addr, 2); }
uint32_t rom_read32(const GenesisRom* rom, uint32_t addr) { return rom_read_be(rom, addr, 4); }

// Copies a fixed-width header text, NUL-terminated, without trailing spaces.
static void header_text(char* out, const uint8_t* src, size_t len) {
    // `out` needs len + 1 bytes: the 48-byte names go into arrays of 49.
    std::memcpy(out, src, len);
    out[len] = '\0';
    while (len > 0 && out[len - 1] == ' ') out[--len] = '\0';
}

int rom_parse(const char* path, GenesisRom* rom) {
    if (!path || !rom) return 0;
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "rom_parser: cannot open %s\n", path);
        return 0;
    }
    // Stays -1 when the seek fails, so the minimum size test below also catches that.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // With 512 bytes present, every fixed header offset used below, up to 0x1F2, lies inside the
    // data.
    if (size < 512) {
        std::fprintf(stderr, "rom_parser: file too small (%ld bytes)\n", size < 0 ? 0L : size);
        std::fclose(f);
        return 0;
    }
    if (size > 0x400000) {
        std::fprintf(stderr, "rom_parser: ROM too large (%ld bytes, max %d)\n", size, 4194304);
        std::fclose(f);
        return 0;
    }
    uint8_t* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (!data || std::fread(data, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
        std::fprintf(stderr, "rom_parser: read failed\n");
        std::free(data);
        std::fclose(f);
        return 0;
    }
    std::fclose(f);
    if (std::memcmp(data + 0x100, "SEGA", 4) != 0) {
        std::fprintf(stderr, "rom_parser: no SEGA magic at $100 - not a Genesis ROM\n");
        std::fprintf(stderr,
                     "rom_parser: refusing to generate code from '%s' (%ld bytes). If this file was downloaded, "
                     "verify it is the raw ROM and not an HTML/error page saved as a .bin file.\n",
                     path, size);
        std::free(data);
        return 0;
    }
    // Must come before the rom_read calls: it clears read8_override, so they read the new array.
    // Until here a failure leaves `rom` untouched; data it already held is not freed.
    std::memset(rom, 0, sizeof *rom);
    rom->rom_data = data;
    rom->rom_size = static_cast<uint32_t>(size);
    rom->initial_sp = rom_read32(rom, 0);
    rom->initial_pc = rom_read32(rom, 4);
    rom->header_checksum = static_cast<uint16_t>(rom_read16(rom, 0x18E));
    uint32_t sum = 0;
    // Sums big-endian words after the header; an odd last byte is left out. With size 0x203, only
    // the word at 0x200 counts.
    for (uint32_t a = 0x200; a + 1 < rom->rom_size; a += 2) sum += static_cast<uint32_t>(data[a] << 8 | data[a + 1]);
    // Keeps the sum modulo 65536: 0xFFFF + 0x0002 gives 0x0001.
    rom->computed_checksum = static_cast<uint16_t>(sum);
    header_text(rom->domestic_name, data + 0x120, 48);
    header_text(rom->overseas_name, data + 0x150, 48);
    std::memcpy(rom->region, data + 0x1F0, 3);
    rom->region[3] = '\0';
    return 1;
}

void rom_free(GenesisRom* rom) {
    if (!rom) return;
    std::free(rom->rom_data);
    // A second call then frees a null pointer, which does nothing.
    rom->rom_data = nullptr;
    rom->rom_size = 0;
}
