// A small level on the routine bench: header rows, layer layouts, palettes,
// a tileset with its tables and art, camera script records, routine
// entries, trigger records, item lists, pool-B types and a group, laid over
// the cartridge image at the addresses the level set-up reads them from.
// The neighbours that are not built here have stand-ins: a decompressor
// that copies (a length long, then the bytes), the graphics scan as 68000
// code that follows the game's scan step by step until the game's own is
// built, and returns for the start position and the periodic slot, read
// from the journal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routine_bench.h"

namespace levelfix {

// Routines under test.
constexpr uint32_t kLoader = 0x0BAA74;
constexpr uint32_t kPostScan = 0x0BAEE4;
constexpr uint32_t kLayerRecords = 0x0BAFD8;
constexpr uint32_t kHeader = 0x0BB07E;
constexpr uint32_t kLayouts = 0x0BB1F4;
constexpr uint32_t kOneLayout = 0x0BB212;
constexpr uint32_t kTileset = 0x0BB23E;
constexpr uint32_t kTilesetTables = 0x0BB246;
constexpr uint32_t kBlockSizes = 0x0BB2F2;
constexpr uint32_t kCameraScript = 0x0BB324;
constexpr uint32_t kCellAction = 0x0BB37A;

// Neighbours.
constexpr uint32_t kDecompress = 0x0B6D3E;
constexpr uint32_t kScan = 0x0BABD2;
constexpr uint32_t kStartPosition = 0x0B33D8;
constexpr uint32_t kPeriodicSlot = 0x0B1CF6;

// RAM.
constexpr uint32_t kLayerA = 0xFFF89E;
constexpr uint32_t kLayerB = 0xFFF8CC;
constexpr uint32_t kLayoutArea = 0xFF0000;
constexpr uint32_t kArt = 0xFF3E00;
constexpr uint32_t kBlockTable = 0xFFE400;
constexpr uint32_t kTileMap = 0xFF2800;
constexpr uint32_t kChunkFlags = 0xFF3740;

// Big-endian byte builders.
void put8(std::vector<uint8_t>& v, uint8_t b);
void put16(std::vector<uint8_t>& v, uint16_t w);
void put32(std::vector<uint8_t>& v, uint32_t l);
std::vector<uint8_t> words(std::initializer_list<uint16_t> ws);
std::vector<uint8_t> longs(std::initializer_list<uint32_t> ls);

// A stored ($4D41) layer layout: its tileset byte, limits, and rows of
// entries (type word, X word); limit_y = 16 x rows.
struct Row {
    std::vector<std::pair<uint16_t, uint16_t>> entries;
};
std::vector<uint8_t> stored_layout(uint8_t tileset, uint16_t limit_x, const std::vector<Row>& rows);
// The copy decompressor's packed form of `bytes`.
std::vector<uint8_t> packed(const std::vector<uint8_t>& bytes);

// The copy decompressor at $0B6D3E (bypassed too, so that it keeps
// answering once the game's own is built).
void copy_decompressor(bench::Case& c);
// The graphics scan: the game's own once it is built, else a stand-in at
// $0BABD2 in 68000 code (bypassed) that follows it step by step: the entry
// loop, trigger records, item lists, the chunk loader and the tile
// assignment with its immediate DMA, keeping the item in USP.
bool scan_is_built();
void scan_stand_in(bench::Case& c);

// Header row r (13 bytes) at $0CB895 + 13r.
void header_row(bench::Case& c, int row, const std::vector<uint8_t>& bytes);

// The cartridge's fixed block words (blocks 0-23, two name-table words a
// long; block 0 negative, block 1 two tiles, the last one $FFFF0000), laid
// at fixed_block_words.
constexpr uint32_t kFixedBlocks[48] = {0x80000000, 0x00010002, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0,          0,          0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0,          0,          0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0,          0,          0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF0000};
void lay_fixed_blocks(bench::Case& c);
// The shadow/highlight art: 1024 bytes.
std::vector<uint8_t> shadow_tiles();

// The level of the loader's flow: level 2 (header row 1, shadow/highlight)
// of graphics set 1 with its layouts, tileset, chunks, pool-B types, group,
// trigger records and item lists, the fixed blocks and the shadow art; the
// copy decompressor, the scan (its stand-in until it is built) and a return
// for the start position. Art tile t of the set is filled with (t + 1) x
// $11, tile 6 all zero (the blank one).
void lay_flow_level(bench::Case& c);
std::vector<uint8_t> flow_art();

// Reading results.
uint8_t ram8(const bench::Memories& m, uint32_t addr);
uint16_t ram16(const bench::Memories& m, uint32_t addr);
uint32_t ram32(const bench::Memories& m, uint32_t addr);
uint16_t vram16(const bench::Memories& m, uint32_t addr);
std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at);

}  // namespace levelfix
