// CRC-32 and the stored-deflate PNG writer: known check values, and a file
// taken apart chunk by chunk and block by block.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "asm.h"
#include "crc32.h"
#include "png_write.h"

namespace {

// The most significant byte comes first, the order PNG uses for its integers. Only p[0] needs the
// cast: as an int, a byte of 0x80 or more shifted by 24 would run into the sign bit.
uint32_t be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

TEST(Crc32, KnownValuesAndChaining) {
    EXPECT_EQ(crc32_update(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_update(0, "", 0), 0u);
    EXPECT_EQ(crc32_update(crc32_update(0, "1234", 4), "56789", 5), 0xCBF43926u);
    // The CRC of an empty IEND chunk, as every PNG ends with it.
    EXPECT_EQ(crc32_update(0, "IEND", 4), 0xAE426082u);
    // Eight bytes at a time give what the polynomial gives bit by bit, at
    // every length and alignment and from any starting CRC.
    const auto bitwise = [](uint32_t crc, const uint8_t* p, size_t n) {
        // The running value is kept inverted and inverted back on return, so a returned CRC can be
        // passed in again to carry on.
        uint32_t c = ~crc;
        for (size_t i = 0; i < n; ++i) {
            c ^= p[i];
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return ~c;
    };
    uint8_t bytes[80];
    // 37 is odd, so all 80 bytes differ and a byte read from the wrong place changes the CRC.
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    for (size_t at = 0; at < 8; ++at)
        for (size_t n = 0; n + at <= sizeof bytes; ++n)
            ASSERT_EQ(crc32_update(0x1234u * n, bytes + at, n), bitwise(0x1234u * n, bytes + at, n)) << at << " " << n;
}

using testasm::read_file;

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Splits a PNG into chunks, checking each chunk's CRC on the way.
std::vector<Chunk> chunks(const std::vector<uint8_t>& file) {
    std::vector<Chunk> out;
    size_t p = 8;
    // An empty chunk takes 12 bytes: length, type and CRC of four each.
    while (p + 12 <= file.size()) {
        const uint32_t len = be32(&file[p]);
        Chunk c;
        c.type.assign(reinterpret_cast<const char*>(&file[p + 4]), 4);
        c.data.assign(file.begin() + static_cast<long>(p + 8), file.begin() + static_cast<long>(p + 8 + len));
        // The CRC covers the type and the data but not the length field, hence the start at p + 4
        // and the four extra bytes.
        EXPECT_EQ(be32(&file[p + 8 + len]), crc32_update(0, &file[p + 4], len + 4)) << c.type;
        out.push_back(c);
        p += 12 + len;
    }
    EXPECT_EQ(p, file.size());
    return out;
}

// Both sums are reduced after each byte, so neither can overflow. Empty input gives 1, and a
// single zero byte gives 0x00010001.
uint32_t adler_reference(const std::vector<uint8_t>& d) {
    uint32_t a = 1, b = 0;
    for (uint8_t x : d) {
        a = (a + x) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

TEST(PngWrite, StoredDeflateRgbFile) {
    // The raw data is h * (1 + 3 * w) bytes, cut into blocks of at most 65535. That is 20 bytes in
    // one block, 215264 in four, and 65536 in two, the last holding a single byte. The first two
    // cases have a stride wider than the picture.
    struct Case {
        int w, h, stride;
        size_t blocks;
    } cases[] = {{3, 2, 5, 1}, {320, 224, 512, 4}, {21845, 1, 21845, 2}};
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(static_cast<size_t>(c.stride * c.h));
        // The top bit keeps the alpha byte non-zero, and the padding beyond the width is filled
        // too, so either one leaking into the file shows in the comparison.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x80000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        const std::string path = "png_write_test_" + std::to_string(c.w) + ".png";
        ASSERT_EQ(png_write_argb(path.c_str(), pixels.data(), c.w, c.h, c.stride), 1);
        const std::vector<uint8_t> file = read_file(path);
        // Removed before the content checks, because a failing ASSERT leaves the test at once.
        std::remove(path.c_str());
        ASSERT_GE(file.size(), 8u);
        const uint8_t sig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
        EXPECT_EQ(0, std::memcmp(file.data(), sig, 8));
        const std::vector<Chunk> cs = chunks(file);
        ASSERT_EQ(cs.size(), 3u);
        EXPECT_EQ(cs[0].type, "IHDR");
        ASSERT_EQ(cs[0].data.size(), 13u);
        EXPECT_EQ(be32(&cs[0].data[0]), static_cast<uint32_t>(c.w));
        EXPECT_EQ(be32(&cs[0].data[4]), static_cast<uint32_t>(c.h));
        EXPECT_EQ(cs[0].data[8], 8);
        // Colour type 2 is RGB without alpha.
        EXPECT_EQ(cs[0].data[9], 2);
        EXPECT_EQ(cs[0].data[10] | cs[0].data[11] | cs[0].data[12], 0);
        EXPECT_EQ(cs[1].type, "IDAT");
        EXPECT_EQ(cs[2].type, "IEND");
        EXPECT_TRUE(cs[2].data.empty());

        // zlib stream: header, stored blocks, Adler-32.
        const std::vector<uint8_t>& z = cs[1].data;
        ASSERT_GE(z.size(), 6u);
        EXPECT_EQ(z[0], 0x78);
        EXPECT_EQ(z[1], 0x01);
        std::vector<uint8_t> raw;
        size_t p = 2, blocks = 0;
        for (;;) {
            // A stored block starts with five bytes: the final flag, then the length and its
            // complement, both low byte first.
            ASSERT_LE(p + 5, z.size());
            const uint8_t final_block = z[p];
            const uint16_t len = static_cast<uint16_t>(z[p + 1] | z[p + 2] << 8);
            const uint16_t nlen = static_cast<uint16_t>(z[p + 3] | z[p + 4] << 8);
            EXPECT_EQ(static_cast<uint16_t>(~len), nlen);
            raw.insert(raw.end(), z.begin() + static_cast<long>(p + 5), z.begin() + static_cast<long>(p + 5 + len));
            p += 5 + len;
            ++blocks;
            if (final_block) break;
            // Only reached for blocks before the last, which must be full.
            EXPECT_EQ(len, 65535);
        }
        EXPECT_EQ(blocks, c.blocks);
        ASSERT_EQ(p + 4, z.size());
        // The checksum is taken over the unpacked bytes and, unlike the block lengths, is stored
        // high byte first.
        EXPECT_EQ(be32(&z[p]), adler_reference(raw));

        std::vector<uint8_t> want;
        for (int y = 0; y < c.h; ++y) {
            // Each row starts with its filter type, 0 for unfiltered.
            want.push_back(0);
            for (int x = 0; x < c.w; ++x) {
                const uint32_t px = pixels[static_cast<size_t>(y * c.stride + x)];
                want.push_back(static_cast<uint8_t>(px >> 16));
                want.push_back(static_cast<uint8_t>(px >> 8));
                want.push_back(static_cast<uint8_t>(px));
            }
        }
        EXPECT_EQ(raw, want);
    }
}

TEST(PngWrite, Failures) {
    const uint32_t px = 0;
    EXPECT_EQ(png_write_argb("/nonexistent-dir/x.png", &px, 1, 1, 1), 0);
    EXPECT_EQ(png_write_argb("png_write_empty.png", &px, 0, 1, 1), 0);
    // Clears away the file in case the refused call had created it; the result is ignored, as
    // there may be none.
    std::remove("png_write_empty.png");
    EXPECT_EQ(png_write_argb(nullptr, &px, 1, 1, 1), 0);
}

}  // namespace
