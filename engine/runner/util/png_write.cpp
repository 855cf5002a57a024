/*
 * Turns a pixel array into a complete PNG, sent to an open stream or a named file. The path
 * variant only opens and closes the file around the stream variant, which writes the signature and
 * header, builds the filtered rows and then the whole zlib stream in memory, and emits that as a
 * single IDAT chunk before IEND. Every chunk goes through one writer that frames it and computes
 * its CRC. A failed write ends the work with 0, leaving what was already written in place.
 */
#include "png_write.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "crc32.h"

namespace {

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Adler-32 of the zlib stream's uncompressed data: sums modulo 65,521, start 1.
uint32_t adler32(const uint8_t* data, size_t len) {
    uint32_t a = 1, b = 0;
    while (len > 0) {
        // 5,552 bytes is the most that cannot overflow the 32-bit sums.
        size_t n = len < 5552 ? len : 5552;
        len -= n;
        while (n--) {
            a += *data++;
            b += a;
        }
        // Reducing after every run keeps both sums below 65,521 at the start of the next, which
        // the run length relies on.
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

// A stored block's length field has 16 bits, so this is the most one block can hold.
constexpr uint32_t kStoredBlock = 65535;

}  // namespace

int png_write_chunk(FILE* file, const char* type, const uint8_t* data, uint32_t len) {
    uint8_t head[8];
    put_be32(head, len);
    std::memcpy(head + 4, type, 4);
    // The CRC leaves out the length field, so it starts at the type.
    uint32_t crc = crc32_update(0, type, 4);
    if (len) crc = crc32_update(crc, data, len);
    uint8_t tail[4];
    put_be32(tail, crc);
    if (std::fwrite(head, 1, 8, file) != 8) return 0;
    if (len && std::fwrite(data, 1, len, file) != len) return 0;
    return std::fwrite(tail, 1, 4, file) == 4 ? 1 : 0;
}

int png_write_argb_file(FILE* file, const uint32_t* pixels, int width, int height, int stride_px) {
    if (!file || !pixels || width <= 0 || height <= 0) return 0;
    static const uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::fwrite(kSignature, 1, 8, file) != 8) return 0;

    uint8_t ihdr[13];
    put_be32(ihdr, static_cast<uint32_t>(width));
    put_be32(ihdr + 4, static_cast<uint32_t>(height));
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 2;   // colour type RGB
    ihdr[10] = 0;  // compression
    ihdr[11] = 0;  // filter
    ihdr[12] = 0;  // interlace
    if (!png_write_chunk(file, "IHDR", ihdr, 13)) return 0;

    // Raw image: each row is filter byte 0 then R, G, B per pixel.
    const size_t row_bytes = 1 + 3 * static_cast<size_t>(width);
    const size_t raw_len = row_bytes * static_cast<size_t>(height);
    // Rounds up: 100 x 300 pixels give 301 * 300 = 90,300 raw bytes, hence 2 blocks and a stream
    // of 2 + 90,300 + 10 + 4 = 90,316 bytes.
    const size_t blocks = raw_len == 0 ? 1 : (raw_len + kStoredBlock - 1) / kStoredBlock;
    const size_t stream_len = 2 + raw_len + 5 * blocks + 4;
    // PNG limits a chunk's length to 2^31 - 1; this also keeps the later cast to 32 bits lossless.
    if (stream_len > 0x7FFFFFFF) return 0;
    auto* raw = static_cast<uint8_t*>(std::malloc(raw_len));
    auto* stream = static_cast<uint8_t*>(std::malloc(stream_len));
    if (!raw || !stream) {
        std::free(raw);
        std::free(stream);
        return 0;
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* r = raw + row_bytes * static_cast<size_t>(y);
        const uint32_t* src = pixels + static_cast<std::ptrdiff_t>(y) * stride_px;
        *r++ = 0;
        for (int x = 0; x < width; ++x) {
            *r++ = static_cast<uint8_t>(src[x] >> 16);
            *r++ = static_cast<uint8_t>(src[x] >> 8);
            *r++ = static_cast<uint8_t>(src[x]);
        }
    }

    uint8_t* s = stream;
    *s++ = 0x78;
    *s++ = 0x01;
    size_t done = 0;
    for (size_t b = 0; b < blocks; ++b) {
        // Each block has a 5-byte header: the final-block flag, then the length and its
        // complement, both little-endian. For 90,300 bytes the blocks hold 65,535 and 24,765.
        const size_t n = raw_len - done < kStoredBlock ? raw_len - done : kStoredBlock;
        *s++ = b + 1 == blocks ? 1 : 0;
        *s++ = static_cast<uint8_t>(n);
        *s++ = static_cast<uint8_t>(n >> 8);
        *s++ = static_cast<uint8_t>(~n);
        *s++ = static_cast<uint8_t>(~n >> 8);
        std::memcpy(s, raw + done, n);
        s += n;
        done += n;
    }
    // The checksum covers the filter bytes but not the block headers, and is big-endian, unlike
    // the block lengths.
    put_be32(s, adler32(raw, raw_len));
    std::free(raw);

    const int ok = png_write_chunk(file, "IDAT", stream, static_cast<uint32_t>(stream_len)) &&
                   png_write_chunk(file, "IEND", nullptr, 0);
    std::free(stream);
    return ok;
}

int png_write_argb(const char* path, const uint32_t* pixels, int width, int height, int stride_px) {
    if (!path) return 0;
    FILE* f = std::fopen(path, "wb");
    if (!f) return 0;
    const int ok = png_write_argb_file(f, pixels, width, height, stride_px);
    // Buffered data may only reach the disk here, so a failed close also counts as failure.
    return std::fclose(f) == 0 ? ok : 0;
}
