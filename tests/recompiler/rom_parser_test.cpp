// The image view's reads at the edges of an image, and the cartridge loader's
// checks and header fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "asm.h"
#include "rom_parser.h"

namespace {

// The view borrows the vector's storage, so the vector must outlive it and must not be resized
// while it is in use. Zeroing the rest leaves the read override null.
GenesisRom view_of(std::vector<uint8_t>& bytes) {
    GenesisRom r;
    std::memset(&r, 0, sizeof r);
    r.rom_data = bytes.data();
    r.rom_size = static_cast<uint32_t>(bytes.size());
    return r;
}

TEST(RomParser, ReadsStopAtTheEndOfTheImage) {
    std::vector<uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A};
    GenesisRom r = view_of(bytes);
    // A read that runs past the end fails whole: of these five bytes, a 16-bit read at 3 takes the
    // last two, while one at 4 would need a sixth. The last two addresses catch a bounds check
    // that wraps: 0xFFFFFFFE + 4 is 2 in 32 bits, which looks inside the image.
    const struct { uint32_t (*fn)(const GenesisRom*, uint32_t); uint32_t addr; uint32_t want; } rows[] = {
        {rom_read8, 0, 0x12}, {rom_read8, 4, 0x9A}, {rom_read8, 5, 0xFFFFFFFF},
        {rom_read16, 0, 0x1234}, {rom_read16, 3, 0x789A}, {rom_read16, 4, 0xFFFFFFFF},
        {rom_read32, 0, 0x12345678}, {rom_read32, 1, 0x3456789A}, {rom_read32, 2, 0xFFFFFFFF},
        {rom_read32, 0xFFFFFFFE, 0xFFFFFFFF}, {rom_read16, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& row : rows) EXPECT_EQ(row.fn(&r, row.addr), row.want) << row.addr;
    // The size stays 5 here, so the null data pointer alone has to make the read fail.
    r.rom_data = nullptr;
    EXPECT_EQ(rom_read8(&r, 0), 0xFFFFFFFFu);
    EXPECT_EQ(rom_read16(nullptr, 0), 0xFFFFFFFFu);
}

TEST(RomParser, OverrideSuppliesEveryByteHighFirst) {
    GenesisRom r;
    std::memset(&r, 0, sizeof r);
    std::vector<uint32_t> asked;
    r.read8_user = &asked;
    // A lambda that captures nothing converts to a plain function pointer, so the list of
    // addresses has to come in through the user pointer. Returning the address's low byte makes
    // the byte order visible in the result.
    r.read8_override = [](uint32_t addr, void* user) -> uint32_t {
        static_cast<std::vector<uint32_t>*>(user)->push_back(addr);
        return addr & 0xFF;
    };
    EXPECT_EQ(rom_read32(&r, 0x10), 0x10111213u);
    EXPECT_EQ(asked, (std::vector<uint32_t>{0x10, 0x11, 0x12, 0x13}));
    // Address 0xFF gives 0xFF and 0x100 gives 0x00. This read appends to the list too, so it comes
    // after the comparison of the addresses.
    EXPECT_EQ(rom_read16(&r, 0xFF), 0xFF00u);
}

// The temporary stream closes at the end of its statement, so the bytes are in the file before the
// path is returned.
std::string write_file(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(RomParser, RefusesBadFilesWithTheirMessages) {
    const std::string dir = testasm::temp_dir();
    GenesisRom r;
    std::memset(&r, 0, sizeof r);
    struct Row { std::string path; std::string message; };
    std::vector<uint8_t> nosega(1024, 0);
    const std::string big = dir + "/big.bin";
    { std::ofstream(big, std::ios::binary).put(0); }
    // Growing the one-byte file gives 4194305 bytes, one over the limit, without building them in
    // memory.
    std::filesystem::resize_file(big, 0x400001);
    const Row rows[] = {
        {dir + "/missing.bin", "rom_parser: cannot open " + dir + "/missing.bin\n"},
        {write_file(dir, "small.bin", std::vector<uint8_t>(511, 0)), "rom_parser: file too small (511 bytes)\n"},
        {big, "rom_parser: ROM too large (4194305 bytes, max 4194304)\n"},
        {write_file(dir, "nosega.bin", nosega),
         "rom_parser: no SEGA magic at $100 - not a Genesis ROM\nrom_parser: refusing to generate code from '" + dir +
             "/nosega.bin' (1024 bytes). If this file was downloaded, verify it is the raw ROM and not an HTML/error "
             "page saved as a .bin file.\n"},
    };
    for (const auto& row : rows) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(rom_parse(row.path.c_str(), &r), 0) << row.path;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message);
        // One view serves all rows, so a refused load must leave no data behind for the next.
        EXPECT_EQ(r.rom_data, nullptr);
    }
    std::filesystem::remove_all(dir);
}

TEST(RomParser, FillsTheHeaderFields) {
    std::vector<uint8_t> img(0x205, 0);
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) img[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i)); };
    put32(0, 0x00FFFE00);
    put32(4, 0x00000200);
    std::memcpy(&img[0x100], "SEGA MEGA DRIVE ", 16);
    const char* dom = "BRINEMARK 3                                     ";  // 48 characters
    std::memcpy(&img[0x120], dom, 48);
    std::memcpy(&img[0x150], "TIDEREACH  ", 11);
    std::memset(&img[0x15B], ' ', 48 - 11);
    std::memcpy(&img[0x1F0], "JUE", 3);
    // The stored checksum differs from the computed one on purpose: the load still succeeds and
    // reports both.
    img[0x18E] = 0xAB;
    img[0x18F] = 0xCD;
    img[0x200] = 0x80; img[0x201] = 0x01;
    img[0x202] = 0x90; img[0x203] = 0x02;
    img[0x204] = 0x77;  // a final odd byte is not summed
    const std::string dir = testasm::temp_dir();
    GenesisRom r;
    std::memset(&r, 0, sizeof r);
    ASSERT_EQ(rom_parse(write_file(dir, "ok.bin", img).c_str(), &r), 1);
    EXPECT_EQ(r.rom_size, 0x205u);
    EXPECT_EQ(r.initial_sp, 0x00FFFE00u);
    EXPECT_EQ(r.initial_pc, 0x200u);
    EXPECT_EQ(r.header_checksum, 0xABCD);
    // The sum of the words from 0x200 is 0x11003, kept to 16 bits as 0x1003.
    EXPECT_EQ(r.computed_checksum, static_cast<uint16_t>(0x8001 + 0x9002));
    EXPECT_STREQ(r.domestic_name, "BRINEMARK 3");
    EXPECT_STREQ(r.overseas_name, "TIDEREACH");
    EXPECT_STREQ(r.region, "JUE");
    EXPECT_EQ(r.read8_override, nullptr);
    rom_free(&r);
    EXPECT_EQ(r.rom_data, nullptr);
    EXPECT_EQ(r.rom_size, 0u);
    std::filesystem::remove_all(dir);
}

}  // namespace
